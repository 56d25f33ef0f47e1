/*
 * Runs the form that divides an order's amount over three parts and writes it back on confirm.
 * FillOnShow copies the order's figures into the fields and members. After that AmountChanged and
 * SplitChanged answer typing, and Left tidies a field and takes over the amount once it loses the
 * focus. FIsValid carries the verdict of the last change to UpdateActions and Confirm, while
 * FRewriting and FFormShown keep the form's own writes from being taken for typing. The order
 * itself is written in Confirm alone, after a last check of the split.
 */
#include "UFrmComplexPayment.h"

#include "UAmountEdits.h"
#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"
#include "UFrmToastMessage.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UOrders.h"
#include "USheetPrices.h"
#include "USheetRules.h"
#include "UStores.h"
#include "UUsers.h"

#include <QEvent>
#include <QLineEdit>

namespace {

// Design sizes at 96 DPI.
constexpr int kComplexWidth = 400;
constexpr int kComplexSide = 24;
constexpr int kComplexTitleTop = 28;
constexpr int kComplexTitleHeight = 28;
constexpr int kComplexGap = 12;
constexpr int kComplexCaptionHeight = 20;
constexpr int kComplexEditHeight = 56;
constexpr int kComplexPartGap = 6; // between the three parts' boxes
constexpr int kComplexNoteHeight = 20;
constexpr int kComplexRemainHeight = 32;
constexpr int kComplexErrorHeight = 24;
constexpr int kComplexButtonsHeight = 72;
constexpr int kComplexButtonHeight = 56;
constexpr int kComplexButtonGap = 8;
constexpr int kComplexButtonSide = 16;

// Adds up the blocks that LayOut stacks, so a block or gap changed there must be changed here too.
// The sum is 540: 468 down to the last gap, then 72 for the button strip.
int ComplexDesignHeight()
{
    return kComplexTitleTop + kComplexTitleHeight + kComplexGap + kComplexCaptionHeight
           + kComplexEditHeight + 2 * kComplexNoteHeight + kComplexGap + 3 * kComplexEditHeight
           + 2 * kComplexPartGap + 2 * kComplexGap + kComplexRemainHeight + kComplexErrorHeight
           + kComplexGap + kComplexButtonsHeight;
}

} // namespace

TFrmComplexPaymnet::TFrmComplexPaymnet(const TCreateArgs &AArgs, TOrder *AOrder)
    : TPricePopup(AArgs, AOrder)
{
    resize(kComplexWidth, ComplexDesignHeight());
    BuildAmount("text.Commons.ComplexPayment", "복합결제", "lblTitleActualPrice");
    BuildSplit(panelMain, true);
    // The unit is a label of its own, so LayOut can pin it to the right edge and end the remainder
    // to the left of it.
    lblUnit = FrameParts::Label(panelRemain, "labels-body2-medium-black", "lblUnit", nullptr, "원");
    lblUnit->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    BuildButtons("text.Commons.Cancel", "취소");
    // FIsValid is still false here, so confirm starts out disabled.
    UpdateActions();
}

bool TFrmComplexPaymnet::Execute(TFendixFormAnalytic *ACaller, TOrder &AOrder)
{
    return ExecuteOn<TFrmComplexPaymnet>(ACaller, AOrder);
}

// Made anew for each check, so it carries the amount last stored by FillOnShow or Left, not one
// still being typed. Without a current store the tax-free rule counts as not applied.
TComplexContext TFrmComplexPaymnet::Context() const
{
    const TStore *store = CurrentUser()->CurrentStore();
    return {FActualPayPrice, FTaxFreePayPrice,
            store != nullptr && store->GetIsTaxFreePayPriceApplied()};
}

void TFrmComplexPaymnet::FillOnShow()
{
    // Setting texts can fire the fields' change handlers. With this flag up they return at once;
    // otherwise showing the amount would run AmountChanged and zero the split just read from the
    // order.
    FRewriting = true;
    lblTaxFreePayPrice->SetText({});
    lblDeliveryTip->SetText({});
    lblDiscount->SetText({});
    panelError->hide();
    FActualPayPrice = FOrder->GetActualPayPrice();
    FSplit = {FOrder->GetPrepaidPrice(), FOrder->GetPaymentCardPrice(),
              FOrder->GetPaymentCashPrice()};
    FTaxFreePayPrice = FOrder->GetTaxFreePayPrice();
    if (FTaxFreePayPrice > 0)
        lblTaxFreePayPrice->SetText(
            AmountText(QStringLiteral("formats.OrderIncludeTaxFreePayPrice"), {FTaxFreePayPrice}));
    ShowAmount(edtPayPrice, FActualPayPrice);
    ShowNotes(FActualPayPrice, false);
    ShowAmount(edtPrepaid, FSplit.Prepaid);
    ShowAmount(edtCard, FSplit.Card);
    ShowAmount(edtCash, FSplit.Cash);
    // With 20000 to pay, 5000 prepaid and 15000 on card, the remainder shown is 0.
    ShowRemainder(FActualPayPrice - FSplit.Sum());
    // The focus goes to the last part that holds an amount.
    TFendixEdit *focus = nullptr;
    // Each later test overrides the one before: with prepaid 5000 and cash 3000 the focus goes to
    // cash. If all three are zero, no focus is set here.
    if (FSplit.Prepaid > 0)
        focus = edtPrepaid;
    if (FSplit.Card > 0)
        focus = edtCard;
    if (FSplit.Cash > 0)
        focus = edtCash;
    FFormShown = true;
    FIsValid = false; // nothing to confirm before an edit
    FRewriting = false;
    if (focus != nullptr) {
        focus->InnerEdit()->setFocus(Qt::OtherFocusReason);
        // Puts the caret behind the last character, so typing continues the amount.
        focus->SetSelStart(static_cast<int>(focus->Text().size()));
    }
    UpdateActions();
}

void TFrmComplexPaymnet::ShowAmount(TFendixEdit *AEdit, std::int64_t AValue)
{
    // The old flag is put back instead of false, because FillOnShow calls this with the flag
    // already up and needs it to stay up for its remaining writes.
    const bool rewriting = FRewriting;
    FRewriting = true;
    ShowAmountIn(AEdit, AValue);
    FRewriting = rewriting;
}

void TFrmComplexPaymnet::ShowRemainder(std::int64_t ARemainder)
{
    lblDeferredPrice->SetText(ComplexRemainderText(ARemainder));
}

void TFrmComplexPaymnet::ShowNotes(std::int64_t AAmount, bool AAmountTyped)
{
    // The base is named because this class's two-argument ShowNotes hides the base method of the
    // same name.
    TPricePopup::ShowNotes(ComplexPaymentNotes(*FOrder, AAmount, AAmountTyped));
    LayOut();
}

// Typing 20000 shows a remainder of 20000 and three empty parts. FActualPayPrice is not touched
// yet: Left stores it when the field is left.
void TFrmComplexPaymnet::AmountChanged()
{
    if (!FFormShown || FRewriting)
        return;
    const std::int64_t value = AmountIn(edtPayPrice);
    // A new amount starts the split over.
    ShowRemainder(value);
    FSplit = {};
    for (TFendixEdit *edit : {edtPrepaid, edtCard, edtCash})
        ShowAmount(edit, 0);
    ShowNotes(value, true);
    // Zeroed parts have not been checked against the new amount, so confirm stays off until
    // SplitChanged brings a valid split.
    FIsValid = false;
    UpdateActions();
}

// Runs for an edit in one of the three parts and lets ChangeComplexSplit work out the other parts,
// the remainder, the verdict and the error text from the typed value and the previous split.
void TFrmComplexPaymnet::SplitChanged(TComplexEditor AEditor)
{
    if (!FFormShown || FRewriting)
        return;
    TFendixEdit *typed = SplitEdit(AEditor);
    const TComplexSplitChange change =
        ChangeComplexSplit(AEditor, AmountIn(typed), FSplit, Context());
    // The parts the store did not type show what the change made of them.
    const auto show = [typed, this](TFendixEdit *AEdit, std::int64_t AValue, std::int64_t ABefore) {
        // The typed field is left alone so that its text is not rewritten under the caret; Left
        // formats it later. Unchanged parts are skipped as well.
        if (AEdit != typed && AValue != ABefore)
            ShowAmount(AEdit, AValue);
    };
    show(edtPrepaid, change.Split.Prepaid, FSplit.Prepaid);
    show(edtCard, change.Split.Card, FSplit.Card);
    show(edtCash, change.Split.Cash, FSplit.Cash);
    // Stored only after the three show calls, which compare the new parts with the old ones still
    // held in FSplit.
    FSplit = change.Split;
    ShowRemainder(change.Remainder);
    FIsValid = change.Valid;
    ShowError(change.ErrorText);
    UpdateActions();
}

// Rewrites the field as a formatted amount. Only the amount field goes further, since the parts
// were already taken over by SplitChanged.
void TFrmComplexPaymnet::Left(TFendixEdit *AEdit)
{
    const std::int64_t value = AmountIn(AEdit);
    ShowAmount(AEdit, value);
    if (AEdit != edtPayPrice)
        return;
    FActualPayPrice = value;
    const TComplexContext context = Context();
    // An amount equal to the tax-free part passes. With 5000 tax-free, 4000 gives the warning and
    // switches confirm off, though the typed amount stays in the field and in FActualPayPrice.
    if (context.TaxFreeApplied && value < FTaxFreePayPrice) {
        FIsValid = false;
        TFrmToastMessage::ShowToast(
            nullptr,
            AmountText(
                QStringLiteral("text.Orders.CreateOrders.ToastMessageMenuPriceOverTaxFreePayPrice"),
                {FTaxFreePayPrice}),
            TToastType::totWarning);
        UpdateActions();
    }
}

void TFrmComplexPaymnet::Confirm()
{
    if (!FIsValid || FOrder == nullptr)
        return;
    // Read from the fields once more, so what is checked and written is what the store sees.
    const TComplexSplit split{AmountIn(edtPrepaid), AmountIn(edtCard), AmountIn(edtCash)};
    const QString refusal = ComplexConfirmRefusal(split, Context());
    // A refusal leaves the popup open and the order unchanged, so the split can be corrected.
    if (!refusal.isEmpty()) {
        TFrmToastMessage::ShowToast(nullptr, refusal, TToastType::totWarning);
        return;
    }
    ApplyComplexPayment(*FOrder, split, AmountIn(edtPayPrice),
                        LocaleText(QStringLiteral("text.Orders.Commons.PseudoProduct")));
    SetModalResult(ModalResults::mrOk);
}

// Must follow every change of FIsValid, or the button keeps its earlier state.
void TFrmComplexPaymnet::UpdateActions()
{
    btnConfirm->setEnabled(FIsValid);
}

// Stacks the blocks from the top with y in scaled pixels, while the button strip hangs from the
// bottom edge.
void TFrmComplexPaymnet::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    const int side = px(kComplexSide);
    const int inner = w - 2 * side;
    panelMain->setGeometry(rect());
    int y = px(kComplexTitleTop);
    lblTitle->setGeometry(side, y, inner, px(kComplexTitleHeight));
    y += px(kComplexTitleHeight) + px(kComplexGap);
    y = LayOutAmount(side, y, inner, kComplexNoteHeight) + px(kComplexGap);
    for (TFendixEdit *edit : {edtPrepaid, edtCard, edtCash}) {
        edit->setGeometry(side, y, inner, px(kComplexEditHeight));
        y += px(kComplexEditHeight) + px(kComplexPartGap);
    }
    // The loop left a part gap below the last field; this swaps it for the wider block gap, 6 for
    // 12 in design sizes.
    y += px(kComplexGap) - px(kComplexPartGap);
    panelRemain->setGeometry(side, y, inner, px(kComplexRemainHeight));
    const int pad = px(12);
    const int unitWidth = FrameParts::TextWidth(lblUnit);
    const int descWidth = FrameParts::TextWidth(lblDescRemainPrice);
    lblDescRemainPrice->setGeometry(pad, 0, descWidth, px(kComplexRemainHeight));
    lblUnit->setGeometry(inner - pad - unitWidth, 0, unitWidth, px(kComplexRemainHeight));
    // The remainder gets what the description and unit leave over. With inner 352, a description
    // of 60 and a unit of 14 that is 352 - 24 - 60 - 14 - 4 = 250; qMax keeps wide texts from
    // giving a negative width.
    lblDeferredPrice->setGeometry(pad + descWidth, 0,
                                  qMax(0, inner - 2 * pad - descWidth - unitWidth - px(4)),
                                  px(kComplexRemainHeight));
    y += px(kComplexRemainHeight) + px(kComplexGap);
    panelError->setGeometry(side, y, inner, px(kComplexErrorHeight));
    lblError->setGeometry(0, 0, inner, px(kComplexErrorHeight));

    const int buttons = px(kComplexButtonsHeight);
    const int buttonSide = px(kComplexButtonSide);
    // Two equal buttons share the row: at width 400 each gets (400 - 32 - 8) / 2 = 180.
    const int half = (w - 2 * buttonSide - px(kComplexButtonGap)) / 2;
    const int buttonTop = height() - buttons;
    btnCancel->setGeometry(buttonSide, buttonTop, half, px(kComplexButtonHeight));
    btnConfirm->setGeometry(buttonSide + half + px(kComplexButtonGap), buttonTop, half,
                            px(kComplexButtonHeight));
}
