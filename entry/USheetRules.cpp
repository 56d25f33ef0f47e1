/*
 * Decides what a new-order sheet may do and show, without changing the order it reads.
 * SheetActions derives the enabled controls, ValidateSheet gives the first reason against
 * creating, and smaller functions answer single questions on cups, memo, phone, pickup time,
 * quotes and address labels. Typed digits are read by AmountOfDigits, so their limits match those
 * of the price computation. Moments are compared through AtMs, in whole milliseconds.
 */
#include "USheetRules.h"

#include "UConvertUtils.h"
#include "UDeliveryAgencyStores.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UOrderDropAddress.h"
#include "UOrders.h"
#include "USheetPrices.h"
#include "UStores.h"
#include "UStringUtils.h"
#include "UTimeTextHelpers.h"

#include <cmath>

namespace {

QString Key(const char *AKey)
{
    return LocaleText(QLatin1String(AKey));
}

// A TDateTime counts days as a floating-point number, so the same moment computed in two ways can
// differ in its last bits; rounding to milliseconds removes that noise before a comparison.
std::int64_t AtMs(TDateTime AValue)
{
    return std::llround(AValue * kMSecsPerDay);
}

int StorePrepareTime(const TStore *AStore)
{
    if (AStore == nullptr || AStore->GetProductPrepareTime() < 0)
        return 10;
    return AStore->GetProductPrepareTime();
}

} // namespace

// ---- Action enablement

TSheetActions SheetActions(const TSheetActionInput &AInput)
{
    TSheetActions actions;
    const bool zero = AInput.AmountDigits.isEmpty() || AInput.AmountDigits == QLatin1String("0");
    // The digits' value, 0 for "0" or nothing. An amount that cannot be read (more digits than
    // the editor takes) is no amount at all: never a typed 0 that an order could be created
    // with, since its computation left the sheet's amounts at 0.
    std::int64_t value = 0;
    bool readable = true;
    if (!zero) {
        try {
            value = AmountOfDigits(AInput.AmountDigits);
        } catch (const std::exception &) {
            readable = false;
        }
    }
    // A typed 0 needs no payment method, a positive amount does. Empty digits also leave value at
    // 0, so they are excluded by name here.
    const bool paid = (value > 0 && AInput.PaymentChecked)
                      || (!AInput.AmountDigits.isEmpty() && readable && value == 0);
    // A delivery needs an address and a settled amount: 12000 without a checked payment is not
    // ready, a typed 0 is. A packing sheet needs neither address nor payment, just a readable
    // amount.
    actions.Ready = !AInput.Busy && AInput.HasSheet && AInput.PhoneHasText && AInput.PickupChosen
                    && ((!AInput.IsPacking && AInput.MainAddressHasText && paid)
                        || (AInput.IsPacking && AInput.AmountHasText && readable));
    actions.Confirmed = actions.Ready && (!AInput.ConfirmVisible || AInput.ConfirmChecked);
    actions.Primary = actions.Confirmed && AInput.CanRequestDelivery;
    // Self delivery needs no agency, so it stays possible when the last quote failed and does not
    // depend on CanRequestDelivery.
    actions.Secondary = actions.Confirmed;
    actions.SecondaryVisible = !AInput.IsPacking;
    actions.PackingEnabled = !AInput.Busy && !AInput.ConfirmVisible;
    actions.EditorsEnabled = !AInput.Busy;
    actions.AddressEnabled = !AInput.Busy && !AInput.IsPacking;
    actions.PaymentsEnabled =
        !AInput.Busy && !AInput.IsPacking && !AInput.AmountDigits.isEmpty() && value > 0;
    actions.PickupEnabled = AInput.CanChangePickupWishAt && !AInput.Busy;
    actions.UntactEnabled = !AInput.Busy && (!AInput.IsPacking || AInput.UntactChecked);
    actions.ReservationEnabled = !AInput.Busy && (!AInput.IsPacking || AInput.ReservationChecked);
    actions.ReservationEditEnabled = !AInput.Busy && !AInput.IsPacking;
    return actions;
}

// ---- Validation before creation

TSheetValidation ValidateSheet(const TSheetValidationInput &AInput)
{
    const auto refuse = [](QString AToast) { return TSheetValidation{false, std::move(AToast)}; };
    if (!AInput.PhoneValid)
        return refuse({});
    const TPaymentType payment = AInput.PaymentType;
    if (AInput.IsUntact
        && (payment == TPaymentType::pytCard || payment == TPaymentType::pytCash
            || payment == TPaymentType::pytComplex))
        return refuse(Key("text.Orders.Commons.ErrorUntactOrderCreate"));
    const TDateTime earliest = AInput.Now + kReservationLeadSeconds / kSecsPerDay;
    // The test is strict, so a wish exactly at the earliest moment passes. The toast is filled
    // with that moment, not with the chosen one.
    if (AInput.IsReservation && AtMs(AInput.DropWishAt) < AtMs(earliest))
        return refuse(TConvertUtil::DateTimeToStr(
            earliest, Key("text.Orders.Commons.ErrorReservationDateTime"), QLatin1Char('-'),
            QLatin1Char(':')));
    if (AInput.TaxFreeApplied) {
        const std::int64_t deposit = AInput.TaxFreePayPrice;
        if (deposit > 0 && payment == TPaymentType::pytPrePaid)
            return refuse(
                Key("text.Orders.CreateOrders.ToastMessageSingleCupDepositNotAblePrepaid"));
        if (AInput.ActualPayPrice < deposit)
            return refuse(AmountText(
                QStringLiteral("text.Orders.CreateOrders.ToastMessageMenuPriceOverTaxFreePayPrice"),
                {deposit}));
        // One of the two amounts at the door has to cover the deposit alone. For a deposit of 600,
        // cash 500 and card 500 are refused although they sum to 1000; cash 600 with card 0
        // passes.
        if (deposit > 0 && AInput.PaymentCashPrice < deposit && AInput.PaymentCardPrice < deposit)
            return refuse(AmountText(
                QStringLiteral(
                    "text.Orders.CreateOrders.ToastMessageDefferedPriceOverTaxFreePayPrice"),
                {deposit}));
    }
    // Also catches a sheet without a usable split: CalculateSheetPrice leaves all three parts at 0
    // when it drops a split or a delivery has no method, and that passes only for an amount of 0.
    if (AInput.PaymentCardPrice + AInput.PaymentCashPrice + AInput.PrepaidPrice
        != AInput.ActualPayPrice)
        return refuse(Key("text.Orders.CreateOrders.ToastMessagePaymentSplitMismatch"));
    return {};
}

// ---- Cup counter

TCupStep AddCup(int ACount, std::int64_t AAmount)
{
    TCupStep step{ACount, false, {}};
    // The deposit includes the cup about to be added: from 2 cups it is 3 * 300 = 900, so an
    // amount of 900 allows the step and 899 does not. The amount is tested before the maximum, so
    // at 99 cups an amount below 30000 gives the amount's toast.
    const std::int64_t deposit = (static_cast<std::int64_t>(ACount) + 1) * kCupDepositWon;
    if (AAmount < deposit)
        step.Toast = AmountText(
            QStringLiteral("text.Orders.CreateOrders.ToastMessageSingleCupDepositOverMenuPrice"),
            {deposit});
    else if (ACount >= kMaxCups)
        step.Toast = Key("text.Orders.CreateOrders.ToastMessageSingleCupDepositMaxCount");
    else
        step = {ACount + 1, true, {}};
    return step;
}

TCupStep RemoveCup(int ACount)
{
    if (ACount <= 0)
        return {0, false, {}};
    return {ACount - 1, true, {}};
}

// ---- Memo

QString AppendPredefinedMemo(const QString &ACurrent, const QString &AContent)
{
    const QString memo =
        ACurrent.isEmpty() ? AContent : ACurrent + QStringLiteral(" // ") + AContent;
    // The cut takes from the end, so a long current memo pushes out the text just chosen.
    return memo.trimmed().left(kMaxMemoLength);
}

QString PredefinedMemoItemText(const QString &AContent, bool AIsUntact)
{
    return AIsUntact ? AContent + QStringLiteral(" [비대면]") : AContent;
}

// ---- Phone

TPhoneCheck CheckSheetPhone(const QString &AText)
{
    const QString title = Key("text.Orders.CreateOrders.PhoneNumber");
    if (AText.isEmpty())
        return {false, title + QStringLiteral(" - ") + Key("text.Orders.Commons.EmptyPhoneNumber")};
    if (!StringUtil().IsValidPhoneNumber(AText))
        return {false,
                title + QStringLiteral(" - ") + Key("text.Orders.Commons.InvalidPhoneNumber")};
    return {true, title};
}

// ---- Pickup minutes

int DefaultPickupChoiceAfterLoading(const QList<int> &AChoices, const TStore *AStore)
{
    int minimum = 0;
    if (AStore != nullptr)
        if (const TDeliveryAgencyStore *active = AStore->ActiveDeliveryAgencyStore())
            minimum = active->DeliveryCondition().PickupMinimumMinute();
    // The minimum is still 0 without a store or an active agency; an agency minimum that is not
    // positive is treated the same way.
    if (minimum <= 0)
        minimum = StorePrepareTime(AStore);
    return FirstChoiceFrom(AChoices, minimum);
}

int DefaultPickupChoiceAfterQuote(const QList<int> &AChoices, const TStore *AStore,
                                  const QString &ADeliveryAgencyId)
{
    // Without a choice of at least the minimum the sheet chooses none (the popups' box takes
    // the first, DefaultPickupChoiceOfBox).
    const int minimum = QuotePickupMinimum(AStore, ADeliveryAgencyId);
    if (minimum <= 0)
        return AChoices.isEmpty() ? -1 : 0;
    return FirstChoiceFrom(AChoices, minimum);
}

TDateTime PickupWishAtOf(const QString &AChoiceText, TDateTime ANow)
{
    const QString digits = DigitsOf(AChoiceText);
    bool ok = false;
    // Six digits fit an int; an empty text fails the conversion and gives the 5 minutes. Digits
    // are joined across the whole text, so a choice must hold a single number: "10-20" would read
    // as 1020.
    int minutes = digits.left(6).toInt(&ok);
    if (!ok)
        minutes = 5;
    return ANow + minutes * 60.0 / kSecsPerDay;
}

// ---- Delivery quote

bool QuoteAllowed(const TQuoteConditions &AConditions)
{
    // The pickup must lie strictly after now. A negative amount meets neither payment branch and
    // is refused.
    return AConditions.PickupValid && AConditions.HasAddress
           && AtMs(AConditions.PickupWishAt) > AtMs(AConditions.Now)
           && (AConditions.ActualPayPrice == 0
               || (AConditions.ActualPayPrice > 0
                   && AConditions.PaymentType != TPaymentType::pytNone));
}

bool QuoteFitsSheet(const TOrder &AAsked, const TOrder &ASheet)
{
    // A single difference makes the quote stale. Fields outside this list, such as the payment
    // split, may change without doing so.
    return AAsked.GetOrdererPhone() == ASheet.GetOrdererPhone()
           && AAsked.GetDropRoadAddress() == ASheet.GetDropRoadAddress()
           && AAsked.GetDropJibunAddress() == ASheet.GetDropJibunAddress()
           && AAsked.GetDropAddressDetail() == ASheet.GetDropAddressDetail()
           && AAsked.GetActualPayPrice() == ASheet.GetActualPayPrice()
           && AtMs(AAsked.GetPickupWishAt()) == AtMs(ASheet.GetPickupWishAt());
}

bool QuoteFailureForOtherAddress(const TOrder &AAsked, const TOrder &ASheet)
{
    // Both address forms must differ, unlike in QuoteFitsSheet where one is enough: while either
    // form is unchanged, the failure still counts for this sheet's address.
    return AAsked.GetDropRoadAddress() != ASheet.GetDropRoadAddress()
           && AAsked.GetDropJibunAddress() != ASheet.GetDropJibunAddress();
}

TQuotePickupText QuotePickupText(bool AIsReservation, TDateTime APickupExpectedAt, TDateTime ANow)
{
    return {AIsReservation ? Key("text.Orders.Commons.descCanBeDifferentActualDropExpectedAt")
                           : Key("text.Orders.Commons.DescPrepareProductUntilPickupExpectedAt"),
            QuotedPickupText(AIsReservation, APickupExpectedAt, ANow)};
}

// ---- Address labels and small texts

TSheetAddressLabels SheetAddressLabels(const TOrder &ASheet, TAddressType AMain)
{
    const TAddressType sub =
        AMain == TAddressType::atJibun ? TAddressType::atRoad : TAddressType::atJibun;
    const auto badge = [](TAddressType AType) {
        return AType == TAddressType::atJibun ? Key("text.Settings.SettingsGeneral.JibunAddress")
                                              : Key("text.Settings.SettingsGeneral.RoadAddress");
    };
    TSheetAddressLabels labels;
    labels.Main = ASheet.GetShortDropAddressMain(AMain);
    labels.Sub = ASheet.GetShortDropAddressSub(sub);
    TAddressType mainBadge = AMain;
    // With no sub address the main text may be of the other kind than asked for, so the badge
    // follows the text itself; a text whose kind is not found keeps AMain's badge.
    if (labels.Sub.isEmpty()) {
        const TAddressType found = TAddressUtil::GetAddressType(labels.Main);
        if (found != TAddressType::atNone)
            mainBadge = found;
    }
    labels.MainBadge = labels.Main.isEmpty() ? QString() : badge(mainBadge);
    labels.SubBadge = labels.Sub.isEmpty() ? QString() : badge(sub);
    labels.MapVisible = !labels.Main.isEmpty();
    return labels;
}

QString ReorderBadgeText(const TOrder &ASheet)
{
    if (ASheet.ReorderRelation().GetParentOrderId() == 0)
        return {};
    // The wire name of the reorder type completes the locale key, so a new type needs a text under
    // that name in reorderTypes.
    return FormatLocaleTexts(Key("text.Orders.Commons.reorderType"),
                             {LocaleText(QStringLiteral("text.Orders.Commons.reorderTypes.")
                                         + EnumToWire(ASheet.ReorderRelation().GetReorderType()))});
}

QString DigitsOf(const QString &AText)
{
    return StringUtil().RemoveNonNumeric(AText);
}
