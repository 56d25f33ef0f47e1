/*
 * Answers the modify-order page's questions from plain order records: what may be edited, which
 * minute rows to offer, which updates a save needs and what texts to show. The functions keep no
 * state between calls; they read the orders passed in and return values, and only CopyStepFields
 * writes to an order. The minute lists are built in layers: the pickup and drop lists each work
 * out a starting minute, raise it with NextFiveAbove and append the same pattern of rows. The
 * update functions all turn on TModifyStep, so a field added to one step has to be handled both
 * where it is compared and where it is copied.
 */
#include "UModifyOrderRules.h"

#include "UDeliveries.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UOrderProducts.h"
#include "UOrders.h"
#include "UTimeTextHelpers.h"
#include "UTypes.Model.h"

#include <cmath>

namespace {

QString ModifyKey(const char *AKey)
{
    // The key is read as Latin-1, so keys passed here must stay plain literals without Korean
    // text.
    return LocaleText(QString::fromLatin1(AKey));
}

QString MinutesText(int AMinutes)
{
    return FormatLocaleText(ModifyKey("formats.minutes"), {AMinutes});
}

// The rows of a list whose first minute row is AFirst: first, +5, +10, +15, then every ten.
void AddMinuteRows(TMinuteList &AList, int AFirst)
{
    // Eight rows come out of each call. With AFirst 15 they are 15, 20, 25, 30, 40, 50, 60 and 70
    // minutes.
    for (const int step : {0, 5, 10, 15, 25, 35, 45, 55}) {
        // Text and number are appended together, because a row's index is also the index of its
        // minutes.
        AList.Rows << MinutesText(AFirst + step);
        AList.Minutes << AFirst + step;
    }
}

} // namespace

// ---- Edit permissions

bool CanChangePickupWishAt(const TOrder &AOrder, TOrderModifyType AModifyType)
{
    // Every path that could allow the change ends in this value, so a reservation is refused
    // whatever its status or modify type.
    const bool notReservation = !AOrder.GetIsReservation();
    const TOrdersStatus status = AOrder.GetStatus();
    const TDelivery &delivery = AOrder.CurrentDelivery();
    // A normal edit needs an agency delivery and a status from created to prepared. The range test
    // relies on the declared order of the status values.
    if (AModifyType == TOrderModifyType::omtNormal && status >= TOrdersStatus::osCreated
        && status <= TOrdersStatus::osPrepared
        && delivery.GetDeliveryType() == TDeliveriesDeliveryType::ddtAgency) {
        if (delivery.IsBeforeAllocated())
            return notReservation;
        // Here the current delivery is no longer before allocation. The time may still change when
        // the order has other deliveries too and none of them counts as past allocation.
        if ((status == TOrdersStatus::osAccepted || status == TOrdersStatus::osPrepared)
            && !AOrder.Deliveries().isOnlyOneDelivery()
            && AOrder.Deliveries().AfterAllocatedCount() == 0)
            return notReservation;
        return false;
    }
    // A normal edit that failed the outer test also arrives here and gets false; only an immediate
    // re-request can pass.
    return AModifyType == TOrderModifyType::omtRequestDeliveryImmediatly && notReservation;
}

TModifyPermissions PermissionsForCancelType(TDeliveriesCancelType ACancelType)
{
    using C = TDeliveriesCancelType;
    // Starts with everything editable and no warning; the cases below only take permissions away.
    // A cancel type without a case therefore leaves the page fully open.
    TModifyPermissions result;
    switch (ACancelType) {
    case C::dctWrongReceiverInfo:
    case C::dctWrongRequest:
        // Either the receiver or the request may be wrong, so no field is locked and only the
        // warning is added.
        result.ToastKey = QStringLiteral("text.Orders.CurrentOrders.ErrorWrongOrderInfo");
        break;
    case C::dctInvalidAddress:
    case C::dctInvalidArea:
    case C::dctTooLongDeliveryDistance:
        // The address is the one thing left to edit.
        result.CanEditCustomerPhone = false;
        result.CanEditPayment = false;
        result.CanEditMemo = false;
        result.CanChangeUntact = false;
        result.ToastKey = QStringLiteral("text.Orders.CurrentOrders.ErrorEditAddress");
        break;
    case C::dctInvalidGoodsPayTypeOnlyPrepaid:
    case C::dctInvalidGoodsPayTypeOnlyPrepaidOrCard:
        // Payment stays editable, and so does the contact-free flag, which is sent in the same
        // update as the payment.
        result.CanEditCustomerPhone = false;
        result.CanEditAddress = false;
        result.CanEditMemo = false;
        result.ToastKey = QStringLiteral("text.Orders.CurrentOrders.ErrorEditPayment");
        break;
    default:
        break;
    }
    return result;
}

// ---- The minute lists

int MinutesUntil(TDateTime AAt, TDateTime ANow)
{
    // The difference is a fraction of a day, hence 24 times 60. Rounding goes to the nearest
    // minute on both sides of zero: 12 min 40 s left gives 13, 40 s past gives -1, and 20 s past
    // gives 0.
    return static_cast<int>(std::lround((AAt - ANow) * 24.0 * 60.0));
}

int NextFiveAbove(int AMinutes)
{
    const int from = AMinutes < 0 ? 0 : AMinutes;
    // The integer division drops the remainder before one step is added, so a multiple of five
    // also moves on: 12 gives 15, 15 gives 20, and both 0 and -3 give 5.
    return (from / 5 + 1) * 5;
}

QString NoChangeRowText(int AMinutesLeft)
{
    // Zero takes the "after" wording. A negative count is negated because the "before" wording
    // already carries the direction.
    const QString left =
        AMinutesLeft >= 0
            ? FormatLocaleText(ModifyKey("text.Orders.Commons.MinutesAfter"), {AMinutesLeft})
            : FormatLocaleText(ModifyKey("text.Orders.Commons.MinutesBefore"), {-AMinutesLeft});
    return left + QLatin1Char('(') + ModifyKey("text.Orders.Commons.NoChanges") + QLatin1Char(')');
}

bool IsNoChangeRow(const QString &ARowText)
{
    // An empty text is contained in every string, so without the emptiness test a blank locale
    // entry would turn each row into a no-change row.
    const QString noChange = ModifyKey("text.Orders.Commons.NoChanges");
    return !noChange.isEmpty() && ARowText.contains(noChange);
}

TMinuteList PickupMinuteList(int AMinutesLeft)
{
    TMinuteList list;
    list.HasNoChangeRow = true;
    list.Rows << NoChangeRowText(AMinutesLeft);
    list.Minutes << AMinutesLeft;
    // With 12 minutes left the list reads 12 (no change), 15, 20, 25, 30, 40, 50, 60, 70. With -3
    // the first row keeps -3 and the choices start at 5.
    AddMinuteRows(list, NextFiveAbove(AMinutesLeft));
    return list;
}

TMinuteList DropMinuteList(const TDropListInput &AInput)
{
    // Here a becomes the minute the choices start above, and d is the expected drop: the stored
    // one, or 15 minutes after pickup when none is stored.
    int a = AInput.PickupMinutes.value_or(0);
    int d = a + 15;
    if (AInput.MinutesToExpectedDrop)
        d = *AInput.MinutesToExpectedDrop;
    // Only an agency delivery with a pickup choice ties the drop to the pickup. With an unchanged
    // pickup, or a drop not before the new pickup, the list starts from the drop. A drop before
    // the pickup is replaced by the next multiple of ten above pickup plus 15: pickup 32 and drop
    // 20 give 32 + 25 - 7 = 50, so the rows start at 55.
    if (AInput.HasAgencyDelivery && AInput.PickupMinutes) {
        if (AInput.PickupUnchanged)
            a = d;
        else if (d < a)
            a = a + 25 - ((a + 15) % 10);
        else
            a = d < 0 ? 10 : d;
    } else {
        a = d;
    }
    TMinuteList list;
    // The stored time is offered only when the start still equals it. In the case of pickup 32 and
    // drop 20, a is 50 and d is 20, so keeping the old drop is not a choice.
    if (a == d && AInput.MinutesToExpectedDrop) {
        list.HasNoChangeRow = true;
        list.Rows << NoChangeRowText(*AInput.MinutesToExpectedDrop);
        list.Minutes << *AInput.MinutesToExpectedDrop;
    }
    // This must follow the comparison above. A stored drop 4 minutes past keeps its no-change row
    // of -4, and only then does the start become 10, which makes the first real choice 15.
    if (a < 0)
        a = 10;
    AddMinuteRows(list, NextFiveAbove(a));
    return list;
}

// ---- The six updates

const char *ModifyStepName(TModifyStep AStep)
{
    // These names also form the end of the locale keys built by ModifyStepTextKey, so renaming one
    // here changes the key that is looked up.
    switch (AStep) {
    case TModifyStep::mstPaymentInfo:
        return "paymentInfo";
    case TModifyStep::mstDropInfo:
        return "dropInfo";
    case TModifyStep::mstOrdererMemo:
        return "storeOrderMemo";
    case TModifyStep::mstPhoneInfo:
        return "phoneInfo";
    case TModifyStep::mstPickupWishAt:
        return "pickupWishAt";
    case TModifyStep::mstDropExpectedAt:
        return "storeDropExpectedAt";
    }
    return "";
}

QString ModifyStepTextKey(TModifyStep AStep)
{
    return QStringLiteral("text.Orders.CurrentOrders.modifySteps.")
           + QLatin1String(ModifyStepName(AStep));
}

bool StepChanged(TModifyStep AStep, const TOrder &AEdited, const TOrder &AOriginal)
{
    switch (AStep) {
    case TModifyStep::mstPaymentInfo:
        // The contact-free flag and the product lines belong to this step, so changing either one
        // alone is enough to send the payment update.
        return AEdited.GetTotalPayPrice() != AOriginal.GetTotalPayPrice()
               || AEdited.GetActualPayPrice() != AOriginal.GetActualPayPrice()
               || AEdited.GetPrepaidPrice() != AOriginal.GetPrepaidPrice()
               || AEdited.GetPaymentCashPrice() != AOriginal.GetPaymentCashPrice()
               || AEdited.GetPaymentCardPrice() != AOriginal.GetPaymentCardPrice()
               || AEdited.GetTaxFreePayPrice() != AOriginal.GetTaxFreePayPrice()
               || AEdited.GetPrepaidMethod() != AOriginal.GetPrepaidMethod()
               || AEdited.GetIsUntact() != AOriginal.GetIsUntact()
               || !AEdited.OrderProducts().Equals(&AOriginal.OrderProducts());
    case TModifyStep::mstDropInfo:
        // The three address texts alone decide. The address record, location and search type are
        // carried along by CopyStepFields but do not trigger the step.
        return AEdited.GetDropRoadAddress() != AOriginal.GetDropRoadAddress()
               || AEdited.GetDropJibunAddress() != AOriginal.GetDropJibunAddress()
               || AEdited.GetDropAddressDetail() != AOriginal.GetDropAddressDetail();
    case TModifyStep::mstOrdererMemo:
        return AEdited.GetStoreOrderMemo() != AOriginal.GetStoreOrderMemo();
    case TModifyStep::mstPhoneInfo:
        return AEdited.GetOrdererPhone() != AOriginal.GetOrdererPhone();
    case TModifyStep::mstPickupWishAt:
        return !AEdited.GetIsReservation()
               && AEdited.GetPickupWishAt() != AOriginal.GetPickupWishAt();
    case TModifyStep::mstDropExpectedAt:
        return AEdited.GetOrderType() == TOrdersOrderType::ootForOrder
               && AEdited.GetStoreDropExpectedAt() != AOriginal.GetStoreDropExpectedAt();
    }
    return false;
}

void CopyStepFields(TModifyStep AStep, const TOrder &AFrom, TOrder &ATo)
{
    // Each case has to copy at least what StepChanged compares for that step; a field left out
    // would still count as an edit after the copy.
    switch (AStep) {
    case TModifyStep::mstPaymentInfo:
        ATo.SetTotalPayPrice(AFrom.GetTotalPayPrice());
        ATo.SetActualPayPrice(AFrom.GetActualPayPrice());
        ATo.SetPrepaidPrice(AFrom.GetPrepaidPrice());
        ATo.SetPaymentCashPrice(AFrom.GetPaymentCashPrice());
        ATo.SetPaymentCardPrice(AFrom.GetPaymentCardPrice());
        ATo.SetTaxFreePayPrice(AFrom.GetTaxFreePayPrice());
        ATo.SetPrepaidMethod(AFrom.GetPrepaidMethod());
        ATo.SetIsUntact(AFrom.GetIsUntact());
        ATo.OrderProducts().FromModel(AFrom.OrderProducts(), TAssignOp::aoCopy);
        return;
    case TModifyStep::mstDropInfo:
        ATo.SetDropRoadAddress(AFrom.GetDropRoadAddress());
        ATo.SetDropJibunAddress(AFrom.GetDropJibunAddress());
        ATo.SetDropAddressDetail(AFrom.GetDropAddressDetail());
        // The record is copied into the one ATo already has, along with the texts, so that address
        // and record describe the same place.
        ATo.GetOrderDropAddress().FromModel(AFrom.GetOrderDropAddress(), TAssignOp::aoCopy);
        ATo.SetDropLocation(AFrom.GetDropLocation());
        ATo.SetAddressSearchType(AFrom.AddressSearchType());
        return;
    case TModifyStep::mstOrdererMemo:
        ATo.SetStoreOrderMemo(AFrom.GetStoreOrderMemo());
        return;
    case TModifyStep::mstPhoneInfo:
        ATo.SetOrdererPhone(AFrom.GetOrdererPhone());
        return;
    case TModifyStep::mstPickupWishAt:
        ATo.SetPickupWishAt(AFrom.GetPickupWishAt());
        return;
    case TModifyStep::mstDropExpectedAt:
        ATo.SetStoreDropExpectedAt(AFrom.GetStoreDropExpectedAt());
        return;
    }
}

bool OrderEdited(const TOrder &AEdited, const TOrder &AOriginal)
{
    // Stops at the first step that differs. A step absent from kModifySteps would go unnoticed
    // here.
    for (const TModifyStep step : kModifySteps)
        if (StepChanged(step, AEdited, AOriginal))
            return true;
    return false;
}

QString ModifyRefusalText(const TGqlErrors &AErrors)
{
    // The order of the tests is the priority when several codes are present: NOT_ALLOW_EXTERNAL
    // together with INVALID_STATUS gives the general text.
    if (AErrors.HasCode(QStringLiteral("NOT_ALLOW_EXTERNAL")))
        return ModifyKey("errors.orders.cannot-update");
    // Both codes share one message, made of two locale texts joined without a separator.
    if (AErrors.HasCode(QStringLiteral("INVALID_STATUS"))
        || AErrors.HasCode(QStringLiteral("NOT_ALLOW")))
        return ModifyKey("messages.failed-change-delivery.INVALID_STATUS")
               + ModifyKey("messages.failed-change-delivery.failed-change-delivery");
    if (AErrors.HasCode(QStringLiteral("MAINTENANCE_TIME")))
        return ModifyKey("text.Orders.CurrentOrders.errorMaintenanceTime");
    if (AErrors.HasCode(QStringLiteral("INVALID_ADDRESS")))
        return ModifyKey("messages.deliveryRejected.INVALID_ADDRESS");
    // Any other code is looked up by the first error alone. The count is tested first because the
    // list may be empty; an empty list or a code without a text falls back to the general refusal.
    const QString text =
        AErrors.Count() > 0 ? LocaleTextWithCode(QStringLiteral("messages.updateOrderPaymentInfo."),
                                                 AErrors.GetError(0).Code)
                            : QString();
    return text.isEmpty() ? ModifyKey("errors.orders.cannot-update") : text;
}

QString UntactPaymentRefusalKey(const TOrder &AOrder)
{
    // A mixed payment is refused even when part of it is prepaid. An order with no payment type
    // passes, as does a fully prepaid one.
    const TPaymentType payment = AOrder.PaymentType();
    if (AOrder.GetIsUntact()
        && (payment == TPaymentType::pytCard || payment == TPaymentType::pytCash
            || payment == TPaymentType::pytComplex))
        return QStringLiteral("text.Orders.Commons.ErrorUntactOrderCreate");
    return {};
}

// ---- The price summary

TModifyPriceSummary ModifyPriceSummary(const TOrder &AOrder)
{
    TModifyPriceSummary result;
    const TOrderProductList &lines = AOrder.OrderProducts();
    const std::int64_t total = AOrder.GetTotalPayPrice();
    const std::int64_t actual = AOrder.GetActualPayPrice();
    result.MenuPrice = CurrencyText(total);
    result.TotalPrice = CurrencyText(actual);
    result.MenuCount = lines.Count() == 0
                           ? ModifyKey("text.Orders.CreateOrders.ChooseMenu")
                           : FormatLocaleText(ModifyKey("formats.menu-count"), {lines.Count()});
    // The tip line is prepared once and added in one of two places: in the no-payment case below,
    // or after the switch for the other payment types.
    const bool hasTip = lines.HasDeliveryTip();
    const QString tipLine =
        FormatLocaleTexts(ModifyKey("text.Orders.CurrentOrders.IncludeDeliveryTip"),
                          {GroupedDigits(lines.TotalDeliveryTipPrice())});
    const auto deferred = [](std::int64_t APrice) {
        return FormatLocaleTexts(ModifyKey("text.Orders.CurrentOrders.DeferredPriceLine"),
                                 {CurrencyText(APrice)});
    };
    const auto prepaid = [](std::int64_t APrice) {
        return FormatLocaleTexts(ModifyKey("text.Orders.CurrentOrders.PrePaidPriceLine"),
                                 {CurrencyText(APrice)});
    };
    const std::int64_t card = AOrder.GetPaymentCardPrice();
    const std::int64_t cash = AOrder.GetPaymentCashPrice();
    const std::int64_t pre = AOrder.GetPrepaidPrice();
    switch (AOrder.PaymentType()) {
    case TPaymentType::pytNone:
        // Pseudo lines are left out of this sum, so an order holding nothing but a delivery tip
        // still gets the zero-price alert, in its wording for a tip.
        if (lines.TotalPriceExceptPsuedoProduct() == 0)
            result.Lines << ModifyKey(
                hasTip ? "text.Orders.CreateOrders.AlertPriceUnderZeroWithDeliveryTip"
                       : "text.Orders.CreateOrders.AlertPriceUnderZero");
        else if (hasTip)
            result.Lines << tipLine;
        break;
    case TPaymentType::pytCard:
        result.Lines << deferred(card);
        result.PaymentType = ModifyKey("text.Orders.Commons.paymentTypeIncluedeCard");
        break;
    case TPaymentType::pytCash:
        result.Lines << deferred(cash);
        result.PaymentType = ModifyKey("text.Orders.Commons.paymentTypeIncluedeCash");
        break;
    case TPaymentType::pytPrePaid:
        result.Lines << prepaid(pre);
        result.PaymentType = ModifyKey("text.Commons.PrePaid");
        break;
    case TPaymentType::pytComplex:
        // Card and cash share one deferred line while the type text names them apart. Prepaid
        // 5000, card 3000 and cash 2000 give a prepaid line of 5000, a deferred line of 5000 and
        // the text for all three.
        if (pre > 0)
            result.Lines << prepaid(pre);
        if (card > 0 || cash > 0)
            result.Lines << deferred(card + cash);
        // The three-way test comes first, since the prepaid and card test would also match it. An
        // order without a prepaid part ends at the last text.
        result.PaymentType =
            pre > 0 && card > 0 && cash > 0
                ? ModifyKey("text.Orders.Commons.paymentTypeIncluedePrePaidCardCash")
            : pre > 0 && card > 0 ? ModifyKey("text.Orders.Commons.paymentTypeIncluedePrePaidCard")
            : pre > 0 && cash > 0 ? ModifyKey("text.Orders.Commons.paymentTypeIncluedePrePaidCash")
                                  : ModifyKey("text.Orders.Commons.paymentTypeIncluedeCardCash");
        break;
    }
    if (AOrder.PaymentType() != TPaymentType::pytNone && actual > 0 && hasTip)
        result.Lines << tipLine;
    // A total of 20000 with 18000 actually payable adds a line of minus 2000.
    if (total != actual)
        result.Lines << QStringLiteral("-") + CurrencyText(total - actual);
    if (AOrder.GetTaxFreePayPrice() > 0)
        result.Lines << FormatLocaleTexts(
            ModifyKey("text.Orders.CurrentOrders.DescTaxFreePayPrice"),
            {CurrencyText(AOrder.GetTaxFreePayPrice())});
    return result;
}
