/*
 * Edits one option on a working record that the form and the server calls share. RefreshOption
 * replaces the record, reads it or leaves it blank, and FillForm copies it into the two edits;
 * typing flows back through the Changed handlers, and the record's own edited flag then decides
 * HasChanges and the save button. Save and Delete send that same record and, once the server
 * agrees, let it go and tell other windows through a message. FDataUpdating marks a running call
 * and FFilling marks text set by code, and the Changed handlers ignore both. Replies arrive later,
 * so each one first checks that the editor still exists.
 */
#include "UFrameEditStoreProductOption.h"

#include "UFendixButtons.h"
#include "UFendixEditInputs.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"
#include "UFrmStoreProductQuestions.h"
#include "ULifetimes.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UStoreProductEditorParts.h"
#include "UStoreProductEditorRules.h"
#include "UStoreProductOptions.h"
#include "UTypes.Messages.h"
#include "UWindowMessageQueue.h"

#include <QEvent>
#include <QScopedValueRollback>

namespace {

// Gives an empty text for a name that passes the check; the validator asks for a hint only after a
// failed one.
QString OptionNameHint(StoreProductEditors::TNameCheck ACheck)
{
    using StoreProductEditors::TNameCheck;
    if (ACheck == TNameCheck::ncEmpty)
        return LocaleText(QStringLiteral("text.Stores.StoreProducts.Options.EmptyOptionName"));
    if (ACheck == TNameCheck::ncTooLong)
        return FormatLocaleTexts(
            LocaleText(QStringLiteral("text.Stores.StoreProducts.Options.OptionNameMustBeWithin")),
            {QString::number(StoreProductEditors::kNameMaxLength)});
    return {};
}

} // namespace

TFrameEditStoreProductOption::TFrameEditStoreProductOption(QWidget *AParent)
    : TStoreRecordEditor(AParent, "FrameEditStoreProductOption",
                         "text.Stores.StoreProducts.Options.TitleOptionName", "옵션명",
                         "text.Stores.StoreProducts.Commons.Price"),
      FOption(std::make_unique<TStoreProductOption>())
{
    using namespace StoreProductEditorParts;
    BuildButtons();

    edtName->OnValidate = [this](QObject *, const QString &AText, bool &AValid) {
        const StoreProductEditors::TNameCheck check = StoreProductEditors::CheckOptionName(AText);
        AValid = check == StoreProductEditors::TNameCheck::ncValid;
        if (!AValid)
            edtName->SetHintLabelInvalid(
                TitledHint(QStringLiteral("text.Stores.StoreProducts.Options.TitleOptionName"),
                           OptionNameHint(check)));
    };
    edtPrice->OnValidate = [](QObject *, const QString &AText, bool &AValid) {
        AValid = StoreProductEditors::PriceOf(AText).has_value();
    };
    connect(edtName, &TFendixEdit::Changed, this, [this] {
        // Without this guard, text put in by FillForm would be written back to the record as if
        // the user had typed it, and could count as an unsaved change.
        if (FDataUpdating || FFilling)
            return;
        const QString text = edtName->Text();
        // The limit counts graphemes, not QChars, so the cut can't split a character built from
        // several code units. FFilling keeps the inner SetText from re-entering this handler,
        // which then goes on to store the shortened text.
        if (GraphemeCount(text) > StoreProductEditors::kNameMaxLength) {
            const QScopedValueRollback filling(FFilling, true);
            edtName->SetText(GraphemeHead(text, StoreProductEditors::kNameMaxLength));
        }
        edtName->ForceValidState();
        FOption->SetName(edtName->Text());
        UpdateActions();
    });
    connect(edtPrice, &TFendixEdit::Changed, this, [this] {
        if (FDataUpdating || FFilling)
            return;
        // The record follows the price even while it is half typed; Save overwrites this with the
        // strict PriceOf result.
        FOption->SetPrice(StoreProductEditors::PriceWhileTyping(edtPrice->Text()));
        UpdateActions();
    });
    UpdateActions();
}

TFrameEditStoreProductOption::~TFrameEditStoreProductOption() = default;

bool TFrameEditStoreProductOption::HasChanges() const
{
    return FOption->GetEdited();
}

void TFrameEditStoreProductOption::RefreshOption(int AOptionId)
{
    // A refusal leaves the shown option, its id and the read serial untouched. The same happens
    // while a save or delete is running, since ConfirmDiscard then returns false.
    if (HasChanges() && !ConfirmDiscard())
        return;
    FOptionId = AOptionId;
    // Tells the newest opening from older ones: if option 5 is opened with serial 8 and option 7
    // with serial 9, a late reply for 5 still carries 8 and is dropped instead of filling the form
    // of 7.
    const quint64 serial = ++FReadSerial;
    // Each opening reads into a record of its own: nothing of the option shown before stays.
    ClearRecord();
    if (FOptionId == 0) {
        FEditType = TEditType::edtCreate;
        FillForm();
        return;
    }
    SetDataUpdating(true);
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FOption->ReadStoreProductOptionAsync(
        StoreProductEditorParts::CurrentStoreId(), FOptionId,
        [this, alive, serial](TObject *) {
            // The lifetime test must come first, because FReadSerial may be read only while the
            // editor exists.
            if (!alive.IsAlive() || serial != FReadSerial)
                return;
            // Set before FillForm, which picks the price text by it; Delete also works only in
            // this mode.
            FEditType = TEditType::edtModify;
            FillForm();
            SetDataUpdating(false);
        },
        [this, alive, serial](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive() || serial != FReadSerial)
                return;
            SetDataUpdating(false);
            hide();
            StoreProductEditorParts::Toast(QStringLiteral("errors.store-option.read-error"),
                                           TToastType::totWarning);
        });
}

void TFrameEditStoreProductOption::ClearRecord()
{
    // Destroys the former record, so a reference obtained earlier from Option() must not be used
    // afterwards.
    FOption = std::make_unique<TStoreProductOption>();
}

void TFrameEditStoreProductOption::FillForm()
{
    const QScopedValueRollback filling(FFilling, true);
    edtName->SetText(FOption->GetName());
    // A new option starts with a blank price rather than a zero, and CanSave holds back saving
    // until one is entered.
    edtPrice->SetText(FEditType == TEditType::edtCreate ? QString()
                                                        : CurrencyText(FOption->GetPrice()));
    for (TFendixEdit *edit : {edtName, edtPrice})
        edit->ForceValidState();
    ShowForm(QStringLiteral("text.Stores.StoreProducts.Options.TitleAddNewOption"),
             FOption->GetName());
}

bool TFrameEditStoreProductOption::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == edtPrice->InnerEdit() && !FDataUpdating) {
        // Text changed by the focus handling is not an edit by the user, so the Changed handler
        // must not see it as one. The event still goes on to the base class.
        const QScopedValueRollback filling(FFilling, true);
        StoreProductEditorParts::PriceFocusChanged(edtPrice, AEvent);
    }
    return TStoreRecordEditor::eventFilter(AWatched, AEvent);
}

bool TFrameEditStoreProductOption::CanSave() const
{
    // Needs a visible, idle editor with changes. A name of blanks alone fails, and the price must
    // parse as well as pass its own validity state.
    if (FDataUpdating || isHidden() || !HasChanges())
        return false;
    if (edtName->Text().trimmed().isEmpty() || !edtName->IsValid())
        return false;
    return !edtPrice->Text().trimmed().isEmpty() && edtPrice->IsValid()
           && StoreProductEditors::PriceOf(edtPrice->Text()).has_value();
}

void TFrameEditStoreProductOption::UpdateActions()
{
    btnDeleteProduct->setEnabled(!FDataUpdating);
    btnConfirm->setEnabled(CanSave());
}

void TFrameEditStoreProductOption::Save()
{
    // A second press while the first save runs sends nothing.
    if (!CanSave())
        return;
    SetDataUpdating(true);
    const bool nameValid = edtName->Validate();
    // The price is validated on the left of && so that a bad name can't skip it; both fields get
    // checked in one press.
    const bool valid = edtPrice->Validate() && nameValid;
    if (!valid) {
        SetDataUpdating(false);
        return;
    }
    // From here until the call is settled, ConfirmDiscard refuses to leave the editor.
    FSaving = true;
    FOption->SetName(edtName->Text().trimmed());
    FOption->SetPrice(StoreProductEditors::PriceOf(edtPrice->Text()).value_or(0));
    // Copied because the reply must report the kind of save that was sent, whatever FEditType
    // holds by then.
    const TEditType editType = FEditType;
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FOption->UpdateStoreProductOptionAsync(
        StoreProductEditorParts::CurrentStoreId(),
        [this, alive, editType](TObject *) {
            if (!alive.IsAlive())
                return;
            StoreProductEditorParts::Toast(
                editType == TEditType::edtModify
                    ? QStringLiteral("text.Stores.StoreProducts.Options.UpdateOption")
                    : QStringLiteral("text.Stores.StoreProducts.Options.CreateOption"),
                TToastType::totInfo);
            // Taken before LetGo, while FOption is still the saved record.
            const int optionId = FOption->GetStoreProductOptionId();
            LetGo();
            SetDataUpdating(false);
            UmRefreshStoreProducts refresh;
            refresh.GroupId = -1;
            refresh.SelectedProductId = optionId;
            WindowMessages::Send(refresh);
        },
        [this, alive, editType](TObject *, int, const TGqlErrors &, const QString &) {
            if (alive.IsAlive())
                ServerCallFailed(QStringLiteral("errors.store-option.")
                                 + (editType == TEditType::edtModify
                                        ? QStringLiteral("update-error")
                                        : QStringLiteral("create-error")));
        });
}

void TFrameEditStoreProductOption::Delete()
{
    // An option that was never saved has nothing to delete on the server.
    if (FDataUpdating || FEditType != TEditType::edtModify)
        return;
    // The busy flag is tested again because another call may have started while the question was
    // open.
    if (!TFrmDeleteStoreProduct::Execute(nullptr, FOption->GetName()) || FDataUpdating)
        return;
    SetDataUpdating(true);
    FSaving = true;
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FOption->DeleteStoreProductOptionAsync(
        [this, alive](TObject *) {
            if (!alive.IsAlive())
                return;
            LetGo();
            UmRefreshStoreProductGroups refresh;
            refresh.GroupId = -1;
            WindowMessages::Send(refresh);
            SetDataUpdating(false);
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (alive.IsAlive())
                ServerCallFailed(QStringLiteral("errors.store-option.delete-error"));
        });
}

bool TFrameEditStoreProductOption::ConfirmDiscard()
{
    if (FSaving)
        return false;
    // The question appears only when there are changes; declining it keeps form and record as they
    // are.
    if (HasChanges()
        && !TFrmConfirmDiscardChanges::Execute(
            nullptr, LocaleText(QStringLiteral("text.Stores.StoreProducts.Commons.OnOption"))))
        return false;
    // The option is let go, and the form with it (see the product editor).
    hide();
    // Dropping the record also drops its edits, so the next RefreshOption doesn't ask about them
    // again.
    ClearRecord();
    UpdateActions();
    return true;
}

void TFrameEditStoreProductOption::LayOut()
{
    FColumn.LayOut(lblTitle, {edtName, edtPrice}, nullptr, 0, btnDeleteProduct, btnConfirm);
}
