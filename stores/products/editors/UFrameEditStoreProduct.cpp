/*
 * Edits one product of the current store in a working record, FProduct, which is replaced when
 * another product is opened or the changes are discarded. RefreshProduct reads the groups, the
 * categories if needed and then the product, and FillForm copies the record into the boxes. From
 * there the change handlers write the user's input back into the record, and UpdateActions decides
 * whether it can be saved. Save reads the products again, validates the boxes and sends the
 * record. FFilling marks changes made by the program, FReadSerial tells a current read from an
 * outdated one, and FSaving keeps ConfirmDiscard from dropping a record being saved.
 */
#include "UFrameEditStoreProduct.h"

#include "UCategories.h"
#include "UFendixButtons.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixEditInputs.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"
#include "UFrameStoreProductOptionsAreas.h"
#include "UFrmStoreProductQuestions.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UStoreProductEditorParts.h"
#include "UStoreProductEditorRules.h"
#include "UStoreProductGroups.h"
#include "UStoreProducts.h"
#include "UStoreUsers.h"
#include "UStores.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QEvent>
#include <QScopedValueRollback>

namespace {

using namespace StoreProductEditors;
using namespace StoreProductEditorParts;

// The options area keeps room for its title, one row and its page buttons (design pixels).
constexpr int kOptionsAreaMinimum = 40 + 45 + 40;

TFendixDropDownItemBox *ProductEditorChoice(QWidget *AParent, const char *AName,
                                            const char *ATitleKey, const char *ADesignTitle)
{
    auto *box = FrameParts::Make<TFendixDropDownItemBox>(AParent, "dropdownboxes-large", AName);
    box->SetTitleLocaleId(QLatin1String(ATitleKey));
    box->SetTitleLabel(QString::fromUtf8(ADesignTitle));
    box->SetTitleLabelPosition(TEditTitleLabelPosition::etlpIn);
    // A refusal is shown on the title label and not on a hint label of its own, which is why the
    // validators of these boxes build it with TitledHint.
    box->SetShowHintLabel(false);
    box->SetHintOnTitleLabel(true);
    return box;
}

// Turns the result of the name check into the text for the user. The length text takes its number
// from kNameMaxLength, the same limit NameChanged cuts at; a valid name gives an empty text.
QString ProductNameHint(TNameCheck ACheck)
{
    switch (ACheck) {
    case TNameCheck::ncEmpty:
        return LocaleText(QStringLiteral("text.Stores.StoreProducts.Products.EmptyProductName"));
    case TNameCheck::ncTooLong:
        return FormatLocaleTexts(LocaleText(QStringLiteral(
                                     "text.Stores.StoreProducts.Products.ProductNameMustBeWithin")),
                                 {QString::number(kNameMaxLength)});
    case TNameCheck::ncDuplicated:
        return LocaleText(
            QStringLiteral("text.Stores.StoreProducts.Products.DuplicatedProductName"));
    case TNameCheck::ncValid:
        break;
    }
    return {};
}

} // namespace

TFrameEditStoreProduct::TFrameEditStoreProduct(QWidget *AParent)
    : TStoreRecordEditor(AParent, "FrameEditStoreProduct",
                         "text.Stores.StoreProducts.Products.ProductName", "메뉴명",
                         "text.Stores.StoreProducts.Products.ProductPrice"),
      FProduct(std::make_unique<TStoreProduct>()),
      FGroups(std::make_unique<TStoreProductGroupList>()),
      FAllProducts(std::make_unique<TStoreProductList>())
{
    using FrameParts::Make;
    TFendixPanel *panelFields = FColumn.Fields();
    dropGroup = ProductEditorChoice(panelFields, "dropGroup",
                                    "text.Stores.StoreProducts.Commons.Group", "그룹");
    dropCategory =
        ProductEditorChoice(panelFields, "dropCategory",
                            "text.Stores.StoreProducts.Commons.SelectCategory", "카테고리 선택");
    panelOptions = Make<TFendixPanel>(panelFields, "panels-background", "panelOptions");
    FFrameAddStoreProductOptions = CreateForm<TFrameAddStoreProductOptions>(panelOptions);
    FFrameModifyStoreProductOptions = CreateForm<TFrameModifyStoreProductOptions>(panelOptions);
    FFrameAddStoreProductOptions->hide();
    FFrameModifyStoreProductOptions->hide();
    BuildButtons();

    // FAllProducts is filled by the read in Save, so the comparison with other products is up to
    // date only there. FProductId tells the check which product the name belongs to.
    edtName->OnValidate = [this](QObject *, const QString &AText, bool &AValid) {
        const TNameCheck check = CheckProductName(AText, *FAllProducts, FProductId);
        AValid = check == TNameCheck::ncValid;
        if (!AValid)
            edtName->SetHintLabelInvalid(
                TitledHint(QStringLiteral("text.Stores.StoreProducts.Products.ProductName"),
                           ProductNameHint(check)));
    };
    edtPrice->OnValidate = [](QObject *, const QString &AText, bool &AValid) {
        AValid = PriceOf(AText).has_value();
    };
    dropGroup->OnValidate = [this](QObject *, const QString &, bool &AValid) {
        AValid = dropGroup->SelectedIndex() >= 0;
        if (!AValid)
            dropGroup->SetHintLabelInvalid(TitledHint(
                QStringLiteral("text.Stores.StoreProducts.Commons.Group"),
                LocaleText(QStringLiteral("text.Stores.StoreProducts.Products.EmptyGroupName"))));
    };
    dropCategory->OnValidate = [this](QObject *, const QString &, bool &AValid) {
        AValid = dropCategory->SelectedIndex() >= 0;
        if (!AValid)
            dropCategory->SetHintLabelInvalid(
                TitledHint(QStringLiteral("text.Stores.StoreProducts.Commons.SelectCategory"),
                           LocaleText(QStringLiteral(
                               "text.Stores.StoreProducts.Products.EmptyCategoryName"))));
    };

    connect(edtName, &TFendixEdit::Changed, this, [this] { NameChanged(); });
    connect(edtPrice, &TFendixEdit::Changed, this, [this] { PriceChanged(); });
    // FillForm selects entries too, and those choices must not be taken as the user's; FFilling
    // tells them apart. The entry's data is the group id that FillForm stored with it.
    connect(dropGroup, &TFendixDropDownItemBox::DropDownItemSelected, this,
            [this](int, TDropDownCollectionItem *AItem) {
                if (FDataUpdating || FFilling || AItem == nullptr)
                    return;
                FProduct->SetGroupId(AItem->Data().toInt());
                dropGroup->ForceValidState();
                UpdateActions();
            });
    connect(dropCategory, &TFendixDropDownItemBox::DropDownItemSelected, this,
            [this](int, TDropDownCollectionItem *AItem) {
                if (FDataUpdating || FFilling || AItem == nullptr)
                    return;
                dropCategory->ForceValidState();
                // The category entries carry a caption only, so the id is found by going back
                // through the same listed categories.
                FProduct->SetCategoryId(CategoryIdOf(AItem->Text()));
                UpdateActions();
            });
    for (TFrameStoreProductOptionsArea *area :
         {static_cast<TFrameStoreProductOptionsArea *>(FFrameAddStoreProductOptions),
          static_cast<TFrameStoreProductOptionsArea *>(FFrameModifyStoreProductOptions)}) {
        connect(area, &TFrameStoreProductOptionsArea::OptionsSelected, this,
                [this] { RefreshProductOptions(); });
        // The options read is the editor's server call too: the page waits with it.
        connect(area, &TFrameStoreProductOptionsArea::ReadingChanged, this,
                [this](bool AReading) { SetDataUpdating(AReading); });
    }
    UpdateActions();
}

TFrameEditStoreProduct::~TFrameEditStoreProduct() = default;

void TFrameEditStoreProduct::BusyChanged(bool AValue)
{
    // No options are chosen while the editor waits for the server: a save or a read answering
    // would replace the product the selection popup works on.
    panelOptions->setEnabled(!AValue);
}

// The group is compared apart from the record's own edited flag: FGroupId is the group the product
// was opened in, so opening in group 5 and choosing group 7 is a change by itself.
bool TFrameEditStoreProduct::HasChanges() const
{
    return FProduct->GetEdited() || FGroupId != FProduct->GroupId();
}

void TFrameEditStoreProduct::RefreshProduct(int AProductId, int AGroupId)
{
    // Whoever opens another product asks first; an opening that did not keeps what is typed.
    if (HasChanges() && !ConfirmDiscard())
        return;
    FProductId = AProductId;
    // The opening starts from a record of its own, so that nothing asked for the product shown
    // before (a read, the options popup) lands in it, and takes the group once the product is
    // shown: an opening still reading, or one that failed, holds nothing to ask about.
    FGroupId = 0;
    ClearRecord();
    // Each opening takes the next number, and its replies act only while it is still the latest.
    // With product A opened as 1 and B as 2, a late reply for A finds 2 and is dropped, whether it
    // succeeded or failed.
    const quint64 serial = ++FReadSerial;
    SetDataUpdating(true);
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    const auto current = [this, alive, serial] { return alive.IsAlive() && serial == FReadSerial; };
    const auto failed = [this, current](TObject *, int, const TGqlErrors &, const QString &) {
        if (!current())
            return;
        // Nothing was opened: no form stands for the record left blank.
        hide();
        SetDataUpdating(false);
        Toast(QStringLiteral("errors.store-product.read-error"), TToastType::totWarning);
    };
    const auto readProduct = [this, current, failed, AGroupId] {
        // Id 0 stands for a new product, which has nothing to read. FEditType and FGroupId are set
        // before FillForm because it uses both, for the price and for the group box.
        if (FProductId == 0) {
            FEditType = TEditType::edtCreate;
            FGroupId = AGroupId;
            FillForm();
            SetDataUpdating(false);
            return;
        }
        FProduct->ReadStoreProductAsync(
            FProductId,
            [this, current, AGroupId](TObject *) {
                if (!current())
                    return;
                FEditType = TEditType::edtModify;
                FGroupId = AGroupId;
                FillForm();
                SetDataUpdating(false);
            },
            failed);
    };
    // The reads run one after another, groups, categories, then the product, since FillForm needs
    // all three; the first to fail ends the opening through the same handler.
    FGroups->ReadStoreProductGroupsAsync(
        CurrentStoreId(),
        [current, failed, readProduct](TObject *) {
            if (!current())
                return;
            // The categories are the same for every store: read once, when first needed.
            if (Categories().Initialized()) {
                readProduct();
                return;
            }
            // The product read waits inside this callback. The serial is checked again, as another
            // product may have been opened while the categories loaded.
            Categories().Initialize(
                [current, failed, readProduct](bool ASucceeded, const TGqlErrors &AErrors) {
                    if (!current())
                        return;
                    if (ASucceeded)
                        readProduct();
                    else
                        failed(nullptr, 0, AErrors, QString());
                });
        },
        failed);
}

void TFrameEditStoreProduct::ClearRecord()
{
    // A fresh record: a late reply for the old one finds it gone. The options area shows the
    // working copy, never a freed one.
    FProduct = std::make_unique<TStoreProduct>();
    FFrameAddStoreProductOptions->RefreshProduct(FProduct.get());
    FFrameModifyStoreProductOptions->RefreshOptions(FProduct.get(), 0);
}

// The reverse of FillCategories, over the same list, so a caption offered in the box leads back to
// its category. Should two share a caption, the first one wins; a caption not listed gives 0.
int TFrameEditStoreProduct::CategoryIdOf(const QString &ACaption) const
{
    for (const TCategory *category : ListedCategories(Categories()))
        if (CategoryCaption(category->GetCode()) == ACaption)
            return category->GetCategoryId();
    return 0;
}

void TFrameEditStoreProduct::FillCategories()
{
    // The box's text follows its last choice until told there is none.
    dropCategory->SetSelectedIndex(-1);
    dropCategory->Items().Clear();
    dropCategory->SetText(QString());
    for (const TCategory *category : ListedCategories(Categories()))
        dropCategory->Items().Add()->SetText(CategoryCaption(category->GetCode()));
}

// Empties the boxes first and then loads them from FProduct, so nothing of the former product
// stays behind where the new one has no value. FFilling is on throughout and gets its old value
// back on leaving.
void TFrameEditStoreProduct::FillForm()
{
    const QScopedValueRollback filling(FFilling, true);
    // Stays hidden unless a group is found below and is not the default one.
    dropGroup->hide();
    dropGroup->SetSelectedIndex(-1);
    dropGroup->Items().Clear();
    dropGroup->SetText(QString());
    for (const TStoreProductGroup *group : *FGroups)
        dropGroup->Items().Add(group->GetName(), -1, group->GetStoreProductGroupId());
    edtName->SetText(QString());
    edtPrice->SetText(QString());
    FillCategories();
    for (TFendixEdit *edit : {edtName, edtPrice})
        edit->ForceValidState();
    for (TFendixDropDownItemBox *box : {dropGroup, dropCategory})
        box->ForceValidState();

    if (const TStoreProductGroup *group = FGroups->GetStoreProductGroup(FGroupId);
        FGroupId > 0 && group != nullptr) {
        // The default group is selected even though its box is hidden: Save finds the group by the
        // box's text, and CanSave asks for a choice only while the box is shown.
        dropGroup->setVisible(!group->GetIsDefault());
        for (int i = 0; i < dropGroup->Items().Count(); ++i)
            if (dropGroup->Items().Items(i)->Text() == group->GetName()) {
                dropGroup->SetSelectedIndex(i);
                break;
            }
        // Makes the two ids that HasChanges compares equal, so opening a product does not count as
        // moving it.
        FProduct->SetGroupId(FGroupId);
    }
    edtName->SetText(FProduct->GetName());
    // A new product keeps the price box blank, so CanSave asks for a price instead of accepting a
    // ready 0.
    if (FEditType == TEditType::edtModify)
        edtPrice->SetText(CurrencyText(FProduct->GetPrice()));
    // A category of a code the program does not know is not offered: none is shown chosen.
    if (const TCategory *category = Categories().GetCategory(FProduct->GetCategoryId());
        category != nullptr && category->HasKnownCode()) {
        const QString caption = CategoryCaption(category->GetCode());
        for (int i = 0; i < dropCategory->Items().Count(); ++i)
            if (dropCategory->Items().Items(i)->Text() == caption) {
                dropCategory->SetSelectedIndex(i);
                break;
            }
    }
    ShowOptions();
    ShowForm(QStringLiteral("text.Stores.StoreProducts.Products.TitleAddNewMenu"),
             FProduct->GetName());
}

// A product with at least one option mapping gets the modify area, one with none the add area. The
// shown area is given FProduct again each time, as the record may have been replaced since.
void TFrameEditStoreProduct::ShowOptions()
{
    if (FProduct->OptionMappings().Count() > 0) {
        FFrameAddStoreProductOptions->hide();
        FFrameModifyStoreProductOptions->show();
        FFrameModifyStoreProductOptions->RefreshOptions(FProduct.get(), 0);
    } else {
        FFrameModifyStoreProductOptions->hide();
        FFrameAddStoreProductOptions->show();
        FFrameAddStoreProductOptions->RefreshProduct(FProduct.get());
    }
}

void TFrameEditStoreProduct::RefreshProductOptions()
{
    ShowOptions();
    UpdateActions();
}

void TFrameEditStoreProduct::NameChanged()
{
    if (FDataUpdating || FFilling)
        return;
    const QString text = edtName->Text();
    // The box takes whole characters up to the limit; an emoji is never cut in half.
    if (GraphemeCount(text) > kNameMaxLength) {
        // Writing the cut text back can raise Changed again; FFilling makes that inner call return
        // at once.
        const QScopedValueRollback filling(FFilling, true);
        edtName->SetText(GraphemeHead(text, kNameMaxLength));
    }
    edtName->ForceValidState();
    // Taken from the box and not from the local text, which may be the longer one from before the
    // cut.
    FProduct->SetName(edtName->Text());
    UpdateActions();
}

// The record's price is provisional while typing; Save sets it again from PriceOf, and CanSave
// refuses a text PriceOf cannot read.
void TFrameEditStoreProduct::PriceChanged()
{
    if (FDataUpdating || FFilling)
        return;
    FProduct->SetPrice(PriceWhileTyping(edtPrice->Text()));
    UpdateActions();
}

bool TFrameEditStoreProduct::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == edtPrice->InnerEdit() && !FDataUpdating) {
        // Anything PriceFocusChanged writes into the box is the program's own change, and
        // PriceChanged must not store it as typed. The event then goes on to the base class.
        const QScopedValueRollback filling(FFilling, true);
        PriceFocusChanged(edtPrice, AEvent);
    }
    return TStoreRecordEditor::eventFilter(AWatched, AEvent);
}

bool TFrameEditStoreProduct::CanSave() const
{
    // isHidden() asks whether this widget itself was hidden, not whether a parent is, so an editor
    // on a page out of sight can still count as open; the same holds for dropGroup below.
    if (FDataUpdating || isHidden() || !HasChanges())
        return false;
    if (!dropGroup->isHidden() && (!dropGroup->IsValid() || dropGroup->SelectedIndex() < 0))
        return false;
    if (edtName->Text().trimmed().isEmpty() || !edtName->IsValid())
        return false;
    if (edtPrice->Text().trimmed().isEmpty() || !edtPrice->IsValid()
        || !PriceOf(edtPrice->Text()).has_value())
        return false;
    return dropCategory->IsValid() && dropCategory->SelectedIndex() >= 0;
}

void TFrameEditStoreProduct::UpdateActions()
{
    btnDeleteProduct->setEnabled(!FDataUpdating);
    btnConfirm->setEnabled(CanSave());
}

void TFrameEditStoreProduct::Save()
{
    // A second press while the first save runs sends nothing.
    if (!CanSave())
        return;
    SetDataUpdating(true);
    FSaving = true;
    // Kept apart so that the messages match the save that was started, whatever FEditType holds
    // when the reply comes.
    const TEditType editType = FEditType;
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    const auto failed = [this, alive, editType](TObject *, int, const TGqlErrors &,
                                                const QString &) {
        if (alive.IsAlive())
            ServerCallFailed(QStringLiteral("errors.store-product.")
                             + (editType == TEditType::edtModify ? QStringLiteral("update-error")
                                                                 : QStringLiteral("create-error")));
    };
    // The list is read before validating, because the name rule compares with FAllProducts and a
    // product may have been added elsewhere since the last read.
    FAllProducts->ReadStoreProductsAsync(
        CurrentStoreId(), {}, 0, 0, {}, {},
        [this, alive, editType, failed](TObject *) {
            if (!alive.IsAlive())
                return;
            bool valid = true;
            // Validate() stands left of && so that it runs for each field even after one has
            // failed, and all wrong fields are marked together.
            if (!dropGroup->isHidden())
                valid = dropGroup->Validate() && valid;
            valid = edtName->Validate() && valid;
            valid = edtPrice->Validate() && valid;
            valid = dropCategory->Validate() && valid;
            if (!valid) {
                // Cleared so that ConfirmDiscard lets the user leave again; the typed values stay
                // for correction.
                FSaving = false;
                SetDataUpdating(false);
                return;
            }
            const TStoreProductGroup *group = nullptr;
            if (dropGroup->SelectedIndex() >= 0 || FGroupId > 0)
                for (const TStoreProductGroup *candidate : *FGroups)
                    if (candidate->GetName() == dropGroup->Text()) {
                        group = candidate;
                        break;
                    }
            // A shown box counts with any group, a hidden one only with the default group, so a
            // leftover text in a hidden box cannot link the product to some other group.
            if (group != nullptr && (!dropGroup->isHidden() || group->GetIsDefault())) {
                // A product already in the group is not linked to it twice.
                if (!FProduct->GroupMappings().HasGroup(group->GetStoreProductGroupId()))
                    FProduct->GroupMappings().AddGroup(FProduct->GetStoreProductId(), *group);
                FProduct->SetGroupId(group->GetStoreProductGroupId());
            }
            FProduct->SetName(edtName->Text());
            FProduct->SetPrice(PriceOf(edtPrice->Text()).value_or(0));
            FProduct->SetProductType(TStoreProductType::sptFood);
            FProduct->SetCategoryId(CategoryIdOf(dropCategory->Text()));
            const int groupId = group != nullptr ? group->GetStoreProductGroupId() : 0;
            // One call serves new and changed products alike; editType chooses only the messages.
            FProduct->UpdateStoreProductAsync(
                CurrentStoreId(),
                [this, alive, editType, groupId](TObject *) {
                    if (!alive.IsAlive())
                        return;
                    Toast(editType == TEditType::edtModify
                              ? QStringLiteral("text.Stores.StoreProducts.Products.UpdateProduct")
                              : QStringLiteral("text.Stores.StoreProducts.Products.CreateProduct"),
                          TToastType::totInfo);
                    // Taken before LetGo, which gives up the record that holds it.
                    const int productId = FProduct->GetStoreProductId();
                    // The form goes with the record it showed (as after a delete or a discard).
                    LetGo();
                    FGroupId = 0;
                    SetDataUpdating(false);
                    UmRefreshStoreProductGroups refresh;
                    refresh.GroupId = groupId;
                    refresh.SelectedProductId = productId;
                    WindowMessages::Send(refresh);
                },
                failed);
        },
        failed);
}

void TFrameEditStoreProduct::Delete()
{
    if (FDataUpdating || FEditType != TEditType::edtModify)
        return;
    // A read or save may have started while the question was open, so FDataUpdating is checked
    // again after the user has agreed.
    if (!TFrmDeleteStoreProduct::Execute(nullptr, FProduct->GetName()) || FDataUpdating)
        return;
    SetDataUpdating(true);
    FSaving = true;
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FProduct->DeleteStoreProductAsync(
        [this, alive](TObject *) {
            if (!alive.IsAlive())
                return;
            // Copied before it is reset: the refresh message tells its receiver which group the
            // product was deleted from.
            const int groupId = FGroupId;
            FGroupId = 0;
            LetGo();
            UmRefreshStoreProductGroups refresh;
            refresh.GroupId = groupId;
            WindowMessages::Send(refresh);
            SetDataUpdating(false);
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (alive.IsAlive())
                ServerCallFailed(QStringLiteral("errors.store-product.delete-error"));
        });
}

// Returns true only when the record has been let go, so a caller that gets false has to stay.
// Without changes it asks nothing but still hides the form and clears the record.
bool TFrameEditStoreProduct::ConfirmDiscard()
{
    // A save under way must find its editor: leaving waits for the reply.
    if (FSaving)
        return false;
    if (HasChanges()
        && !TFrmConfirmDiscardChanges::Execute(
            nullptr, LocaleText(QStringLiteral("text.Stores.StoreProducts.Commons.OnProduct"))))
        return false;
    // The product is let go, and the form with it: a form left showing a cleared record would
    // save what is typed next as a new product.
    hide();
    ClearRecord();
    FGroupId = 0;
    UpdateActions();
    return true;
}

void TFrameEditStoreProduct::LayOut()
{
    FColumn.LayOut(lblTitle, {edtName, edtPrice, dropGroup, dropCategory}, panelOptions,
                   kOptionsAreaMinimum, btnDeleteProduct, btnConfirm);
    // Both areas fill the panel, the hidden one too, so ShowOptions can swap them without a new
    // layout.
    for (QWidget *area : {static_cast<QWidget *>(FFrameAddStoreProductOptions),
                          static_cast<QWidget *>(FFrameModifyStoreProductOptions)})
        area->setGeometry(panelOptions->rect());
}
