// The products table of the store products page.

#include "UFrameStoreProducts.h"

#include "UEntryPictures.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPaginations.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixTableViews.h"
#include "UFrameNoResult.h"
#include "UFrameNotificationParts.h"
#include "UFrameParts.h"
#include "UFrmStoreProductGroups.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UProductTableParts.h"
#include "UStoreProductEditorParts.h"
#include "UStoreProductGroups.h"
#include "UStoreProductPages.h"
#include "UStoreProductPictures.h"
#include "UStoreProducts.h"
#include "UStores.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

namespace {

// Design sizes at 96 DPI.
constexpr int kProductsSide = 16;
constexpr int kProductsTitleTop = 16;
constexpr int kProductsTitleHeight = 32;
constexpr int kProductsTitleMaxWidth = 230;
constexpr int kProductsGroupButton = 32;
constexpr int kProductsAddWidth = 112;
constexpr int kProductsRowHeight = 44;
constexpr int kProductsPagesHeight = 48;

TFendixButton *GroupButton(QWidget *AParent, const char *AName, int AImage)
{
    auto *button = FrameParts::Make<TFendixButton>(AParent, "buttons-noborder", AName);
    button->SetImageCollection(StoreProductPictures());
    button->SetImageIndex(AImage);
    button->SetImageAlignment(TImageAlignment::iaCenter);
    return button;
}

// The frame does not reload itself after a group was edited or deleted; it posts the id to show
// next, with no product preselected, and leaves the reload to the receiver of the message.
void SendRefreshGroups(int AGroupId)
{
    UmRefreshStoreProductGroups message;
    message.GroupId = AGroupId;
    message.SelectedProductId = 0;
    WindowMessages::Send(message);
}

} // namespace

// The columns take 16 + 270 + 40 + 74 + 16 = 416 design pixels; the two margin columns have no
// caption and just keep the text off the table's edges. The group buttons start hidden because no
// group is known until ShowResult has run.
TFrameShowStoreProducts::TFrameShowStoreProducts(QWidget *AParent)
    : TFrameProductTable(
        AParent, "FrameShowStoreProducts", kProductsRowHeight, StoreProductPages::kRowsPerPage,
        {{"margin-left", nullptr, 16, TAlignment::taLeftJustify},
         {"name", "text.Stores.StoreProducts.Products.ProductName", 270, TAlignment::taLeftJustify},
         {"optionCount", "text.Stores.StoreProducts.Commons.Option", 40, TAlignment::taCenter},
         {"price", "text.Stores.StoreProducts.Products.ProductPrice", 74,
          TAlignment::taRightJustify},
         {"margin-right", nullptr, 16, TAlignment::taLeftJustify}})
{
    using FrameParts::Make;
    lblTitle->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    // The row of the product in the editor stands out.
    FArea->Table()->SetUseShowRowFocus(true);
    btnModifyGroup = GroupButton(this, "btnModifyGroup", StoreProductPicture::kRename);
    btnDeleteGroup = GroupButton(this, "btnDeleteGroup", StoreProductPicture::kDelete);
    btnModifyGroup->hide();
    btnDeleteGroup->hide();
    btnAddProduct = Make<TFendixButton>(this, "buttons-outlined-medium-primary", "btnAddProduct");
    btnAddProduct->SetTextLocaleId(QStringLiteral("text.Stores.StoreProducts.Products.AddMenu"));
    btnAddProduct->SetText(QStringLiteral("메뉴 추가"));
    connect(btnAddProduct, &TFendixControl::Clicked, this, [this] {
        if (!FDataUpdating)
            EditProduct(0);
    });
    connect(btnModifyGroup, &TFendixControl::Clicked, this, [this] { ModifyGroup(); });
    connect(btnDeleteGroup, &TFendixControl::Clicked, this, [this] { DeleteGroup(); });
}

TFrameShowStoreProducts::~TFrameShowStoreProducts() = default;

TFrameShowStoreProducts *TFrameShowStoreProducts::Attach(QWidget *AParent)
{
    return CreateForm<TFrameShowStoreProducts>(AParent);
}

// Drops the shown rows before the products behind them, then the title and the group. FGroupId,
// FKeyword and FSelectedProductId keep their values, so a caller that wants others sets them
// afterwards.
void TFrameShowStoreProducts::ClearContents()
{
    ClearTable();
    FProducts->ClearList();
    lblTitle->SetText({});
    btnModifyGroup->hide();
    btnDeleteGroup->hide();
    FGroup.reset();
}

void TFrameShowStoreProducts::ShowSkeleton()
{
    FArea->ShowSkeleton();
}

void TFrameShowStoreProducts::HideSkeleton()
{
    FArea->HideSkeleton();
}

// Locks the controls while a read runs. The signal goes out just on a real change: a second read
// started during the first sets true over true and emits nothing, so listeners see one start and
// one end.
void TFrameShowStoreProducts::SetDataUpdating(bool AValue)
{
    const bool changed = FDataUpdating != AValue;
    FDataUpdating = AValue;
    btnModifyGroup->setEnabled(!AValue);
    btnDeleteGroup->setEnabled(!AValue);
    btnAddProduct->setEnabled(!AValue);
    FArea->Table()->setEnabled(!AValue);
    FArea->Pager()->setEnabled(!AValue);
    if (changed)
        emit DataUpdatingChanged(AValue);
}

// Starts a read and fills the table when its reply comes. AGroup is copied, so it need not outlive
// the call, but it must not be the object FGroup holds, because ClearContents releases that before
// the copy is made. Without a current store the table stays empty and nothing is read.
void TFrameShowStoreProducts::RefreshProducts(int AGroupId, const TStoreProductGroup *AGroup,
                                              int APageIndex, const QString &AKeyword,
                                              int ASelectedProductId)
{
    ClearContents();
    ShowSkeleton();
    FGroupId = AGroupId;
    if (AGroup != nullptr) {
        FGroup = std::make_unique<TStoreProductGroup>();
        FGroup->FromModel(*AGroup, TAssignOp::aoCopy);
    }
    FKeyword = AKeyword;
    FSelectedProductId = ASelectedProductId;
    const TStore *store = CurrentUser()->CurrentStore();
    if (store == nullptr) {
        HideSkeleton();
        return;
    }
    // The number marks this read as the latest. If read 4 starts while read 3 is under way, the
    // reply to 3 finds FReadSerial at 4 and is dropped.
    const quint64 serial = ++FReadSerial;
    SetDataUpdating(true);
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // A group id below zero is sent as 0: -1 reads with 0, 7 reads with 7. FGroupId keeps the id
    // as it was given.
    FProducts->ReadStoreProductsAsync(
        store->GetStoreId(), {}, 0, AGroupId > 0 ? AGroupId : 0, {QStringLiteral("storeProductId")},
        {true},
        [this, alive, serial, APageIndex](TObject *) {
            // The lifetime check has to come first, since FReadSerial may be touched only while
            // the frame exists. An overtaken reply leaves skeleton and lock alone; they belong to
            // the newer read.
            if (!alive.IsAlive() || serial != FReadSerial)
                return;
            ShowResult(APageIndex);
            HideSkeleton();
            SetDataUpdating(false);
        },
        [this, alive, serial](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive() || serial != FReadSerial)
                return;
            // After a failure the table stays empty and ShowResult is not run, so an error is not
            // taken for an empty store and opens no editor.
            ClearContents();
            HideSkeleton();
            TFrmToastMessage::ShowToast(
                nullptr, LocaleText(QStringLiteral("errors.store-product.read-error")),
                TToastType::totWarning);
            SetDataUpdating(false);
        });
}

// Shows a list the caller already holds, without a read. The dropped reply will no longer remove
// the skeleton or the lock, so both are undone here. FGroup stays null, which means the title
// shows a count or the search result and the group buttons remain hidden.
void TFrameShowStoreProducts::ShowProducts(const TStoreProductList &AProducts, int AGroupId,
                                           const QString &AKeyword)
{
    ++FReadSerial; // a read under way is dropped
    ClearContents();
    HideSkeleton();
    SetDataUpdating(false);
    FGroupId = AGroupId;
    FKeyword = AKeyword;
    FProducts->FromModel(AProducts, TAssignOp::aoCopy);
    ShowResult(0);
}

// Filters the read products by the keyword and picks the title: a keyword wins over a group's
// name, and without either the product count is shown.
void TFrameShowStoreProducts::ShowResult(int APageIndex)
{
    FFilteredList = ProductPages::FilterProducts(*FProducts, FKeyword);

    QString title;
    const bool isGroup = FGroupId != 0 && FGroup != nullptr;
    if (!FKeyword.isEmpty()) {
        title = FormatLocaleTexts(
            LocaleText(QStringLiteral("text.Stores.StoreProducts.Commons.SearchResult")),
            {FKeyword, QString::number(FFilteredList.size())});
    } else if (isGroup) {
        title = FGroup->GetName();
    } else {
        title = FormatLocaleTexts(LocaleText(QStringLiteral("formats.all-product-count")),
                                  {QString::number(FFilteredList.size())});
    }
    lblTitle->SetText(title);
    // The default group can be neither renamed nor deleted, and a search hides the buttons too.
    // isGroup is tested before FGroup is used because the pointer may be null.
    const bool groupButtons = FKeyword.isEmpty() && isGroup && !FGroup->GetIsDefault();
    btnModifyGroup->setVisible(groupButtons);
    btnDeleteGroup->setVisible(groupButtons);

    // This tests the unfiltered list. With 0 products read the editor opens; with 12 read and none
    // matching the keyword, the no-result view below appears instead. EditProduct is called
    // directly because the add button's handler would ignore the request while the read still
    // holds the lock.
    if (FProducts->Count() == 0) {
        // Nothing at all: the editor opens for a new product at once.
        LayOut();
        EditProduct(0);
        return;
    }
    if (FFilteredList.isEmpty()) {
        FArea->ShowNoResult(FKeyword);
        LayOut();
        return;
    }
    const int count = static_cast<int>(FFilteredList.size());
    FPageCount = StoreProductPages::PageCount(count);
    // The selected product's row is looked up in the filtered list, as the pages are cut from that
    // list and not from FProducts.
    ShowPage(StoreProductPages::PageToShow(
        APageIndex, count, ProductPages::RowOfProduct(FFilteredList, FSelectedProductId)));
}

void TFrameShowStoreProducts::ClickRow(int ARow)
{
    const TStoreProduct *product = FArea->Product(ARow);
    if (FDataUpdating || product == nullptr)
        return;
    EditProduct(product->GetStoreProductId());
}

// Asks for the editor to open on a product, 0 standing for a new one. The ids are gathered in
// table order so that an id can be matched to its row. Without an OnEditProduct handler the
// request counts as accepted. The id that comes back becomes the selection.
void TFrameShowStoreProducts::EditProduct(int AProductId)
{
    QList<int> rows;
    for (const TStoreProduct *product : FArea->Products())
        rows.append(product->GetStoreProductId());
    FSelectedProductId = StoreProductEditorParts::EditFromTable(
        FArea->Table(), rows, AProductId, FSelectedProductId,
        [this](int AId) { return !OnEditProduct || OnEditProduct(FGroupId, AId); });
}

// The dialog works on a copy, so cancelling leaves FGroup as it was. After a confirmed edit FGroup
// is not updated here either; the message asks for the refresh.
void TFrameShowStoreProducts::ModifyGroup()
{
    if (FDataUpdating || FGroup == nullptr || FGroup->GetIsDefault())
        return;
    TStoreProductGroup group;
    group.FromModel(*FGroup, TAssignOp::aoCopy);
    if (TFrmEditStoreProductGroup::Execute(MainForm(), nullptr, TEditType::edtModify, group))
        SendRefreshGroups(group.GetStoreProductGroupId());
}

// Sends 0 after the deletion, because the id of the deleted group can no longer be shown.
void TFrameShowStoreProducts::DeleteGroup()
{
    if (FDataUpdating || FGroup == nullptr || FGroup->GetIsDefault())
        return;
    TStoreProductGroup group;
    group.FromModel(*FGroup, TAssignOp::aoCopy);
    if (TFrmDeleteStoreProductGroup::Execute(MainForm(), nullptr, group))
        SendRefreshGroups(0);
}

// At 96 DPI and a width of 600, inner is 568 and the add button starts at 16 + 568 - 112 = 472. A
// title at its limit of 230 ends at 246, which puts the group buttons at 254 and 286. The table
// area begins at 16 + 32 + 12 = 60. The buttons follow the title's width, so a new title text
// needs a new layout.
void TFrameShowStoreProducts::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int side = px(kProductsSide);
    // Keeps the width from going negative while the frame is narrower than its two margins.
    const int inner = qMax(0, width() - 2 * side);
    const int titleTop = px(kProductsTitleTop);
    const int titleHeight = px(kProductsTitleHeight);
    // A long title is cut at its room with an ellipsis; a short one keeps its width.
    const int titleWidth = qMin(FrameParts::TextWidth(lblTitle), px(kProductsTitleMaxWidth));
    lblTitle->setGeometry(side, titleTop, titleWidth, titleHeight);
    const int button = px(kProductsGroupButton);
    const int buttonTop = titleTop + (titleHeight - button) / 2;
    btnModifyGroup->setGeometry(side + titleWidth + px(8), buttonTop, button, button);
    btnDeleteGroup->setGeometry(side + titleWidth + px(8) + button, buttonTop, button, button);
    const int addWidth = px(kProductsAddWidth);
    btnAddProduct->setGeometry(side + inner - addWidth, titleTop, addWidth, titleHeight);
    FArea->LayOut(side, titleTop + titleHeight + px(12), inner, height(), px(kProductsPagesHeight));
}
