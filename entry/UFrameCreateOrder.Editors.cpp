// The handlers of the order sheet's editors: what each edit writes into the sheet, when the
// price is computed again and when the sheet is saved.

#include "UFrameCreateOrder.h"

#include "UAddressSimpleSearches.h"
#include "UAppSettings.h"
#include "UDeliveryAgencyStores.h"
#include "UDeliveryPossibleRules.h"
#include "UDeliveryQuoteSchedulers.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixDropDownControls.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixMemoEdits.h"
#include "UFendixPanels.h"
#include "UFrameDeliveryAgencyInfo.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UOrderAddressChoices.h"
#include "UOrders.h"
#include "UPredefinedOrderMemos.h"
#include "USheetPrices.h"
#include "USheetRules.h"
#include "USheetWindows.h"
#include "UStores.h"
#include "UStringUtils.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QPointer>

// ---- Phone

void TFrameCreateOrder::PhoneChanged()
{
    // Runs before the FFilling test, so it also handles text that the program itself puts into the
    // editor.
    PhoneEdited(edtCustomerPhone);
    if (FFilling)
        return;
    if (TOrder *sheet = Sheet()) {
        // The sheet takes each keystroke in memory here; saving waits for PhoneExited.
        sheet->SetOrdererPhone(DigitsOf(edtCustomerPhone->Text()));
        // A quote asked for the former number no longer fits the sheet.
        ReloadDeliveryCharges(false, false);
    }
    UpdateActions();
}

void TFrameCreateOrder::PhoneExited()
{
    TOrder *sheet = Sheet();
    if (sheet == nullptr || FFilling)
        return;
    // Read before SeparatePhoneNumber works on the editor, so the sheet gets the digits as they
    // were typed.
    const QString digits = DigitsOf(edtCustomerPhone->Text());
    SeparatePhoneNumber(edtCustomerPhone, FFilling);
    sheet->SetOrdererPhone(digits);
    SaveSheetAndRefreshTab();
}

// ---- Address

void TFrameCreateOrder::OpenAddressSearch()
{
    TOrder *sheet = Sheet();
    if (sheet == nullptr || FDataUpdating || sheet->GetServeType() == TOrdersServeType::ostPacking)
        return;
    // The frame may be destroyed, or its sheet replaced, while the search is open. The QPointer
    // turns null in the first case, and the lambda asks for the current sheet anew at each call.
    const QPointer<TFrameCreateOrder> self(this);
    const TAddressChoice choice = ChooseOrderAddress(
        MainForm(), this, [self]() -> TOrder * { return self ? self->Sheet() : nullptr; });
    // Has to come before any use of a member: after this point the code relies on the frame still
    // being there.
    if (choice.Gone)
        return;
    if (choice.Refresh) {
        RefreshAddressLabels();
        ReloadDeliveryCharges(true);
        SaveSheetAndRefreshTab();
    }
    if (edtDetailAddress->isEnabled())
        edtDetailAddress->InnerEdit()->setFocus(Qt::OtherFocusReason);
    UpdateActions();
}

void TFrameCreateOrder::DetailChanged()
{
    if (FFilling)
        return;
    if (TOrder *sheet = Sheet()) {
        // Typing changes the sheet in memory and asks for a new quote; DetailExited does the
        // saving.
        sheet->SetDropAddressDetail(edtDetailAddress->Text());
        ReloadDeliveryCharges(false, false);
    }
}

void TFrameCreateOrder::DetailExited()
{
    if (Sheet() != nullptr && !FFilling)
        SaveSheetAndRefreshTab();
}

// ---- Amount

QString TFrameCreateOrder::PriceDigits() const
{
    // Works for both forms the box takes: "1,234,567원" and the bare "1234567" give the same
    // digits.
    return DigitsOf(edtProductPrice->Text());
}

std::int64_t TFrameCreateOrder::PriceValue() const
{
    try {
        return AmountOfDigits(PriceDigits());
    } catch (const std::exception &) {
        // More digits than an amount takes (a sheet kept from elsewhere): no amount.
        return 0;
    }
}

void TFrameCreateOrder::SetPriceText(const QString &AText, bool AEditing)
{
    // Typing takes at most kMaxAmountDigits digits; the amount shown as currency takes more
    // characters ("1,234,567원"), which the editor's length rule would cut.
    const bool filling = FFilling;
    // Keeps PriceChanged from taking the program's text for an edit. The former value is put back
    // afterwards, not plain false, so a caller that is itself filling stays protected.
    FFilling = true;
    // The limit is set before the text: if the typing limit were still in force, the currency text
    // would be cut. 0 lifts the limit.
    edtProductPrice->SetMaxLength(AEditing ? kMaxAmountDigits : 0);
    edtProductPrice->SetText(AText);
    FFilling = filling;
}

void TFrameCreateOrder::PriceEntered()
{
    // The starting point for PriceChanged, which compares digits with it to tell a real edit from
    // a mere change of format. It keeps "0" even though the box is then shown empty for typing.
    FPrevPriceStr = PriceDigits();
    // An amount of more digits than the editor takes (a sheet kept from elsewhere) is typed
    // anew, never cut to a smaller one.
    const bool typable =
        FPrevPriceStr.size() <= kMaxAmountDigits && FPrevPriceStr != QLatin1String("0");
    SetPriceText(typable ? FPrevPriceStr : QString(), true);
    panelMenuPrice->SetStyleId(QStringLiteral("panels-outlined-primary"));
    ApplyStyle(panelMenuPrice, {});
    lblTitleMenuPrice->SetStyleId(QStringLiteral("labels-gothic-primary"));
    ApplyStyle(lblTitleMenuPrice, {});
}

void TFrameCreateOrder::PriceChanged()
{
    if (FFilling)
        return;
    const QString digits = PriceDigits();
    // Going from "5,000원" to "5000" leaves the digits equal, so the payment and the quote survive.
    if (digits != FPrevPriceStr) {
        // The payment and the split flag are cleared first because CalculatePrice reads both.
        CheckPayment(TSheetPayment::spNone);
        FIsComplexPayment = false;
        CalculatePrice(false);
        RefreshMenuButton();
        FPrevPriceStr = digits;
        // A new amount needs a new quote (and, above 0, a new payment first).
        ReloadDeliveryCharges(false, false);
    }
    UpdateActions();
}

void TFrameCreateOrder::PriceExited()
{
    TOrder *sheet = Sheet();
    if (sheet != nullptr && !FFilling) {
        const QString digits = PriceDigits();
        const int lines = sheet->OrderProducts().Count();
        // An empty box on a sheet without lines stays empty. With lines, or with digits typed, the
        // box is rewritten as a currency amount.
        if (!digits.isEmpty() || lines > 0) {
            const std::int64_t value = PriceValue();
            SetPriceText(CurrencyText(value), false);
            // When the amount equals the lines' total there is no discount to tell of, so the
            // notes panel stays up only for a delivery tip.
            if (value != 0 && value == sheet->OrderProducts().TotalPrice())
                panelPriceAddInfo->setVisible(sheet->OrderProducts().HasDeliveryTip());
        }
        // Typing asked for the quote of the new amount already: leaving only sends one that still
        // waits for the typing pause. An amount left as it was keeps its quote, and with it the
        // agency button a press on it left the box for.
        if (FQuotes->Waiting())
            ReloadDeliveryCharges(false);
        // This only warns: the amount is kept and the sheet is saved below all the same.
        if (sheet->GetActualPayPrice() < sheet->GetTaxFreePayPrice())
            ShowToast(
                AmountText(QStringLiteral(
                               "text.Orders.CreateOrders.ToastMessageMenuPriceOverTaxFreePayPrice"),
                           {sheet->GetTaxFreePayPrice()}),
                true);
    }
    panelMenuPrice->SetStyleId(QStringLiteral("edits"));
    ApplyStyle(panelMenuPrice, {});
    lblTitleMenuPrice->SetStyleId(QStringLiteral("labels-gothic-grey"));
    ApplyStyle(lblTitleMenuPrice, {});
    if (sheet != nullptr && !FFilling)
        SaveSheet();
    UpdateActions();
}

// Collects the state of the widgets, lets CalculateSheetPrice work on the sheet, then shows the
// result. Returns false only when that calculation failed; without a sheet it returns true.
bool TFrameCreateOrder::CalculatePrice(bool AKeepPayments)
{
    bool computed = true;
    const bool filling = FFilling;
    FFilling = true; // the editor's change handler stays out of the computation
    lblDefferedPrice->SetText({});
    lblAppliedDeliveryTipPrice->SetText({});
    TOrder *sheet = Sheet();
    if (sheet != nullptr) {
        TSheetPriceInput input;
        input.Digits = PriceDigits();
        input.Checked = CheckedPayment();
        input.KeepPayments = AKeepPayments;
        input.IsComplexPayment = FIsComplexPayment;
        input.CupCount = CupCountShown();
        input.TaxFreeApplied = TaxFreeApplied();
        input.PseudoName = LocaleText(QStringLiteral("text.Orders.Commons.PseudoProduct"));
        const TSheetPriceResult result = CalculateSheetPrice(*sheet, input);
        ShowPriceNotes(result);
        // A dropped split unchecks the payment as a failure does, but still counts as computed.
        if (result.Failed || result.SplitDropped) {
            CheckPayment(TSheetPayment::spNone);
            FIsComplexPayment = false;
        }
        computed = !result.Failed;
    }
    FFilling = filling;
    return computed;
}

// ---- Payment

void TFrameCreateOrder::PaymentPressed(TSheetPayment APayment)
{
    TOrder *sheet = Sheet();
    if (sheet == nullptr)
        return;
    // Pressing a single payment ends a split. The flag and the checked button must be set before
    // CalculatePrice, which takes both as input.
    FIsComplexPayment = false;
    CheckPayment(APayment);
    CalculatePrice(false);
    // Contact-free delivery goes with prepaid orders, so another payment takes the mark off.
    if (APayment != TSheetPayment::spPrePaid)
        chkIsUntact->SetChecked(false);
    ReloadDeliveryCharges(false);
    SaveSheet();
    UpdateActions();
}

void TFrameCreateOrder::SplitPaymentClicked()
{
    TOrder *sheet = Sheet();
    if (sheet == nullptr || FDataUpdating)
        return;
    const std::int64_t value = PriceValue();
    // A split needs an amount to divide, so with 0 the popup stays closed and the reason appears
    // both at the editor and in the notes.
    if (value == 0) {
        edtProductPrice->SetHintLabelInvalid(
            LocaleText(QStringLiteral("text.Orders.Commons.MustInputPriceFirst")));
        edtProductPrice->Validate();
        lblDefferedPrice->SetText(
            LocaleText(QStringLiteral("text.Orders.Commons.MustInputPriceFirst")));
        panelPriceAddInfo->show();
        return;
    }
    const QPointer<TFrameCreateOrder> self(this);
    // The order of the tests matters: the popup runs first, then self is tested, and only then may
    // Sheet() be called on this frame. The last test stops the code when another sheet became
    // current meanwhile.
    if (!SheetWindows().EditComplexPayment(MainForm(), this, *sheet) || !self || Sheet() != sheet)
        return;
    // Several buttons can be checked at once: 3,000 by card and 2,000 in cash checks both of these
    // and leaves prepaid off.
    btnCard->SetChecked(sheet->GetPaymentCardPrice() > 0);
    btnCash->SetChecked(sheet->GetPaymentCashPrice() > 0);
    btnPrePaid->SetChecked(sheet->GetPrepaidPrice() > 0);
    FIsComplexPayment = sheet->PaymentType() == TPaymentType::pytComplex;
    if (sheet->PaymentType() != TPaymentType::pytPrePaid)
        chkIsUntact->SetChecked(false);
    SetPriceText(CurrencyText(sheet->GetActualPayPrice()),
                 edtProductPrice->InnerEdit()->hasFocus());
    // Makes the popup's amount the new starting point. With the old digits, the next PriceChanged
    // would see an edit and drop the split just confirmed.
    FPrevPriceStr = PriceDigits();
    const std::int64_t actual = sheet->GetActualPayPrice();
    const std::int64_t total = sheet->GetTotalPayPrice();
    // The difference is shown as a negative number: a total of 10,000 with 9,000 to pay gives
    // -1,000.
    lblDefferedPrice->SetText(
        total > actual ? AmountText(QStringLiteral("formats.diff-price"), {actual - total})
                       : QString());
    panelPriceAddInfo->setVisible(!lblDefferedPrice->Text().isEmpty());
    lblTotalPayPrice->SetText(CurrencyText(actual));
    ReloadDeliveryCharges(false);
    SaveSheet();
    UpdateActions();
}

// ---- Cup deposit

int TFrameCreateOrder::CupCountShown() const
{
    // The label itself holds the count. Text that is not a number reads as 0.
    return lblTaxFreePayPriceCount->Text().toInt();
}

void TFrameCreateOrder::SetCupCount(int ACount)
{
    lblTaxFreePayPriceCount->SetText(QString::number(ACount));
}

void TFrameCreateOrder::CupMinusPressed()
{
    TOrder *sheet = Sheet();
    if (sheet == nullptr)
        return;
    const TCupStep step = RemoveCup(CupCountShown());
    if (step.Changed) {
        SetCupCount(step.Count);
        // The deposit is worked out anew from the count rather than lowered by one step, so it
        // cannot drift from the number shown.
        sheet->SetTaxFreePayPrice(static_cast<int>(step.Count * kCupDepositWon));
        if (step.Count == 0)
            lblTotalPayPriceSingleCupDeposit->hide();
    }
    SaveSheetAndRefreshTab();
    LayOut();
}

void TFrameCreateOrder::CupPlusPressed()
{
    TOrder *sheet = Sheet();
    if (sheet == nullptr)
        return;
    const TCupStep step = AddCup(CupCountShown(), PriceValue());
    // Passed on before Changed is looked at, so a message also gets through when no cup was added.
    ShowToast(step.Toast, true);
    if (step.Changed) {
        lblTotalPayPriceSingleCupDeposit->show();
        SetCupCount(step.Count);
        sheet->SetTaxFreePayPrice(static_cast<int>(step.Count * kCupDepositWon));
    }
    SaveSheetAndRefreshTab();
    LayOut();
}

// ---- Memo

void TFrameCreateOrder::MemoChosen(int AIndex, QString &AText)
{
    // AText is the way back to the control. Without a matching memo it gets the present text, so
    // that the choice changes nothing.
    const TPredefinedOrderMemo *memo = ChosenStoreMemo(memoStoreOrderMemo, AIndex, *FMemos);
    if (memo == nullptr) {
        AText = memoStoreOrderMemo->Text();
        return;
    }
    AText = AppendPredefinedMemo(memoStoreOrderMemo->Text(), memo->GetContent());
    // Tells MemoChanged that the next change comes from a chosen memo.
    FMemoAdded = true;
    TOrder *sheet = Sheet();
    if (sheet == nullptr)
        return;
    sheet->SetStoreOrderMemo(AText);
    // A contact-free memo asks for a contact-free delivery; a packing sheet has none.
    if (sheet->PaymentType() == TPaymentType::pytPrePaid
        && sheet->GetServeType() != TOrdersServeType::ostPacking)
        chkIsUntact->SetChecked(memo->GetIsUntact());
    SaveSheet();
}

void TFrameCreateOrder::MemoChanged()
{
    // The flag works once: the cursor jumps to the end after a memo was appended, while ordinary
    // typing leaves it where it is.
    if (!FMemoAdded)
        return;
    FMemoAdded = false;
    memoStoreOrderMemo->SetSelStart(static_cast<int>(memoStoreOrderMemo->Text().size()));
}

void TFrameCreateOrder::MemoExited()
{
    TOrder *sheet = Sheet();
    if (sheet == nullptr || FFilling)
        return;
    sheet->SetStoreOrderMemo(memoStoreOrderMemo->Text());
    SaveSheet();
}

// ---- Options

void TFrameCreateOrder::PackingChanged()
{
    TOrder *sheet = Sheet();
    if (FFilling || sheet == nullptr || CurrentStore() == nullptr)
        return;
    if (chkIsPacking->Checked()) {
        sheet->SetServeType(TOrdersServeType::ostPacking);
        FAddress.Clear();
        // Keeps DetailChanged from answering the emptied box with a request for a quote. Setting
        // it back to false is right, as the handler returned above if it was already set.
        FFilling = true;
        edtDetailAddress->SetText({});
        FFilling = false;
        sheet->SetDropRoadAddress({});
        sheet->SetDropJibunAddress({});
        sheet->SetDropAddressDetail({});
        sheet->GetOrderDropAddress().Clear();
        CheckPayment(TSheetPayment::spNone);
        FDelivery.FrameAgencyInfo->hide();
        FQuote.panelCharge->hide();
        // A pickup needs no delivery quote, so a pending one is dropped and the order may be
        // accepted at once.
        FQuotes->Cancel();
        FCanRequestDelivery = true;
        // Cleared before CalculatePrice, which would otherwise be told of a split that has just
        // lost its payment.
        FIsComplexPayment = false;
        CalculatePrice(false);
        FDelivery.lblDeliveryTitle->SetText(
            LocaleText(QStringLiteral("text.Orders.CreateOrders.PickupInfo")));
        FButtons.btnPrimary->SetText(
            LocaleText(QStringLiteral("text.Orders.Commons.ReceiptOrder")));
    } else {
        // The address cleared by ticking the box is not brought back; the sheet becomes a delivery
        // with whatever address it holds now.
        sheet->SetServeType(TOrdersServeType::ostDelivery);
        FButtons.btnPrimary->SetText(
            LocaleText(QStringLiteral("text.Orders.CurrentOrders.RequestDelivery")));
        FDelivery.lblDeliveryTitle->SetText(
            LocaleText(QStringLiteral("text.Orders.Commons.TitleDeliveryInfo")));
        ReloadDeliveryCharges(false);
    }
    RefreshPickupTitle();
    SaveSheetAndRefreshTab();
    LayOut();
    UpdateActions();
}

void TFrameCreateOrder::UntactChanged()
{
    TOrder *sheet = Sheet();
    if (FFilling || sheet == nullptr)
        return;
    sheet->SetIsUntact(chkIsUntact->Checked());
    ReloadDeliveryCharges(false);
    SaveSheetAndRefreshTab();
    UpdateActions();
}

void TFrameCreateOrder::ReservationChanged()
{
    TOrder *sheet = Sheet();
    if (FFilling || FSettingReservation || sheet == nullptr)
        return;
    bool reserved = false;
    // Leaving the popup without a reservation keeps reserved false and so takes the same path as
    // unticking the box.
    if (chkIsReservation->Checked()) {
        const QPointer<TFrameCreateOrder> self(this);
        reserved = SheetWindows().EditReservation(MainForm(), this, *sheet);
        if (!self || Sheet() != sheet)
            return;
    }
    if (reserved) {
        sheet->SetIsReservation(true);
        // Times count in days, so 1200 seconds are 20 minutes: a drop wished at 18:30 sets the
        // pickup to 18:10.
        sheet->SetPickupWishAt(sheet->GetDropWishAt() - 1200.0 / kSecsPerDay);
    } else {
        // Unticking the box from code could call this handler again; the flag makes such a call
        // return at once.
        FSettingReservation = true;
        chkIsReservation->SetChecked(false);
        FSettingReservation = false;
        sheet->SetIsReservation(false);
    }
    // Reads the reservation mark and the drop time from the sheet, so it has to follow both
    // branches.
    ShowReservationTime();
    SaveSheetAndRefreshTab();
    FCanChangePickupWishAt = !sheet->GetIsReservation();
    RefreshPickupTitle();
    ReloadDeliveryCharges(false);
    UpdateActions();
}

void TFrameCreateOrder::EditReservationClicked()
{
    TOrder *sheet = Sheet();
    if (sheet == nullptr || FDataUpdating)
        return;
    const QPointer<TFrameCreateOrder> self(this);
    // A cancelled popup leaves the reservation as it was, unlike in ReservationChanged, where it
    // removes it.
    if (!SheetWindows().EditReservation(MainForm(), this, *sheet) || !self || Sheet() != sheet)
        return;
    ShowReservationTime();
    // The pickup time has to follow the edited drop time, and the quote is asked for after both
    // are set.
    sheet->SetPickupWishAt(sheet->GetDropWishAt() - 1200.0 / kSecsPerDay);
    SaveSheetAndRefreshTab();
    ReloadDeliveryCharges(false);
}

void TFrameCreateOrder::ShowReservationTime()
{
    const TOrder *sheet = FOrder;
    const bool reserved = sheet != nullptr && sheet->GetIsReservation();
    lblDropWishAt->SetText(
        reserved ? QStringLiteral(": ") + ReservationTimeText(sheet->GetDropWishAt()) : QString());
    linkEditReservation->setVisible(reserved);
    LayOut();
}

void TFrameCreateOrder::MenuButtonPressed()
{
    if (Sheet() == nullptr)
        return;
    UmShowOrderProductsPicker message;
    // The message carries the address of the frame's own field, not a copy, so the field must
    // outlive any use of that pointer.
    message.OrderRef = &FPickerOrderRef;
    message.EditType = TEditType::edtCreate;
    message.ModifyType = FModifyType;
    WindowMessages::Send(message);
}
