/*
 * Turns an order, and where needed a point in time, into texts, flags and icon codes ready for the
 * widgets to show. The functions only read the order with its product lines, deliveries and status
 * history, and keep no state between calls, so a result that depends on the clock must be asked
 * for again. RejectCountdown and PickupStatus tell the caller how to do that, with a first
 * interval and a timer flag. Locale keys are resolved through Text, and spans stay in milliseconds
 * until they are turned into minutes for display. Parts that do not apply keep their defaults: an
 * empty text, a false flag or no icon.
 */
#include "UOrderInfoPresentations.h"

#include "UAppSettings.Default.h"
#include "UAppSettings.h"
#include "UConvertUtils.h"
#include "UDeliveries.h"
#include "UDeliveryInfoPresentations.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UOrderActionRules.h"
#include "UOrderAgencies.h"
#include "UOrderAmounts.h"
#include "UOrderProductOptions.h"
#include "UOrderProducts.h"
#include "UOrders.h"
#include "UStringUtils.h"
#include "UTimeTextHelpers.h"

#include <cmath>

namespace {

QString Text(const char *AKey)
{
    return LocaleText(QLatin1String(AKey));
}

constexpr std::int64_t kMsPerMinute = 60000;
// How long after the wished pickup time the order still counts as being picked up.
constexpr std::int64_t kPickupGraceMs = 5 * kMsPerMinute;

bool HasPhone(const QString &APhone)
{
    return !APhone.trimmed().isEmpty() && !StringUtil().IsEmptyCellNumber(APhone);
}

QString Phone(const QString &APhone)
{
    return StringUtil().AsSeparatedPhoneNumber(APhone.trimmed());
}

// Minutes of AMs rounded up to whole minutes.
std::int64_t UpMinutes(std::int64_t AMs)
{
    // The division is done in double because an integer division would drop the remainder before
    // ceil sees it: 60000 gives 1, 61000 gives 2.
    return static_cast<std::int64_t>(std::ceil(static_cast<double>(AMs) / kMsPerMinute));
}

// The cup deposit counts for the order while no delivery carries another one.
bool DepositCounts(const TOrder &AOrder)
{
    const std::int64_t deposit = AOrder.GetTaxFreePayPrice();
    if (deposit <= 0)
        return false;
    // With deliveries present, the current one must carry the same deposit: an order with 1000
    // whose current delivery has 500 does not count, one with 1000 on both does.
    return AOrder.Deliveries().Count() == 0
           || AOrder.CurrentDelivery().GetTaxFreePayPrice() == deposit;
}

QString HourMinute(TDateTime AValue)
{
    // The minutes are "nn" as in Delphi-style formats, where "mm" can mean the month.
    return FormatDateTimeWith(QStringLiteral("hh:nn"), AValue, QLatin1Char('-'), QLatin1Char(':'));
}

} // namespace

// ---- The countdown

QString RemainingTimeText(std::int64_t ARemainingMs)
{
    // Seconds are cut, not rounded: 125900 ms gives 2 minutes and 5 seconds.
    return FormatLocaleText(Text("formats.minute-second-short"),
                            {ARemainingMs / kMsPerMinute, (ARemainingMs % kMsPerMinute) / 1000});
}

TRejectCountdown RejectCountdown(const TOrder &AOrder, TDateTime ANow)
{
    TRejectCountdown countdown;
    countdown.RemainingMs = AcceptRemainingMs(AOrder, ANow);
    countdown.Expired = countdown.RemainingMs <= 0;
    // Once expired, the text stays empty and the interval keeps its default, so callers must look
    // at Expired before they start a timer.
    if (countdown.Expired)
        return countdown;
    // With 90250 ms left the first tick comes after 250 ms, at exactly 90000, and one-second ticks
    // then stay on whole seconds. A remainder of 0 must become 1000, or the first tick would fire
    // at once without any time having passed.
    const auto remainder = static_cast<int>(countdown.RemainingMs % 1000);
    countdown.FirstIntervalMs = remainder == 0 ? 1000 : remainder;
    countdown.TimeLeftText = RemainingTimeText(countdown.RemainingMs);
    return countdown;
}

// ---- Order info rows

QString OrderChannelKey(const TOrder &AOrder)
{
    const QString channel = AOrder.GetOrderChannel();
    // "ETC" is matched in any letter case. The agency id that replaces it is passed on as it
    // stands, only the channel itself is lowered.
    QString key = channel.isEmpty() || channel.toUpper() == QLatin1String("ETC")
                      ? AOrder.GetOrderAgencyId()
                      : channel.toLower();
    return key.isEmpty() ? QStringLiteral("unknown") : key;
}

bool IsProxyOrderChannel(const QString &AChannelKey)
{
    // The comparison is exact, so the key has to be in lower case already, as OrderChannelKey
    // makes it from a channel.
    return AChannelKey == QLatin1String("marvento_hub")
           || AChannelKey == QLatin1String("qorvan_hub");
}

QString WaitingNumberText(const TOrder &AOrder)
{
    const QString daily = AOrder.GetOrderAgencyDailyOrderId();
    if (daily.isEmpty())
        return {};
    return QLatin1Char('[') + Text("text.Orders.Commons.WaitingNumber") + QLatin1Char(' ') + daily
           + Text("text.Commons.Number") + QLatin1Char(']');
}

// Fills the orderer's slot first: a receiver's number that stands alone goes there without the
// receiver label, and if neither number is usable the slot holds a placeholder text. The
// receiver's slot is filled only when both numbers are usable and their digits differ.
TPhoneRow PhoneRow(const TOrder &AOrder)
{
    const QString orderer = AOrder.GetOrdererPhone();
    const QString receiver = AOrder.GetReceiverPhone();
    const bool hasOrderer = HasPhone(orderer);
    const bool hasReceiver = HasPhone(receiver);
    TPhoneRow row;
    // The same number written with or without dashes is one phone.
    if (hasOrderer && hasReceiver
        && StringUtil().RemoveNonNumeric(orderer) != StringUtil().RemoveNonNumeric(receiver)) {
        row.Orderer = Phone(orderer);
        row.Receiver = QStringLiteral("(") + Text("text.Orders.Commons.Receiver")
                       + QStringLiteral(" : ") + Phone(receiver) + QStringLiteral(")");
    } else if (hasOrderer) {
        row.Orderer = Phone(orderer);
    } else if (hasReceiver) {
        row.Orderer = Phone(receiver);
    } else {
        row.Orderer = Text("text.Orders.Commons.emptyOrdererPhone");
    }
    return row;
}

QString MainAddressText(const TOrder &AOrder)
{
    const TAddressType type = AppSettings().Default().MainAddressType();
    // The outer trim also removes the joining space when either part is empty, so an order without
    // an address gives an empty text.
    return (AOrder.GetShortDropAddressMain(type).trimmed() + QLatin1Char(' ')
            + AOrder.GetDropAddressDetail())
        .trimmed();
}

QString NoAddressText(const TOrder &AOrder)
{
    // The order's own channel is checked here, not OrderChannelKey, so an agency id standing in
    // for an empty channel has no effect.
    const QString channel = AOrder.GetOrderChannel().toLower();
    if (channel == QLatin1String("marvento_hub") || channel == QLatin1String("marvento_hq")
        || channel == QLatin1String("marvento_store"))
        return Text("text.Orders.Commons.emptyDropAddressBecauseOfProxyOrder");
    return QStringLiteral("-");
}

TAmountRow AmountRow(const TOrder &AOrder)
{
    TAmountRow row;
    const std::int64_t actual = AOrder.GetActualPayPrice();
    const std::int64_t tips = AOrder.OrderProducts().TotalDeliveryTipPrice();
    // What counts is whether a tip line exists, not its amount, so a tip of 0 is still shown.
    bool hasTipLines = false;
    for (int i = 0; i < AOrder.OrderProducts().Count(); ++i)
        hasTipLines =
            hasTipLines
            || AOrder.OrderProducts()[i]->GetProductType() == TOrderProductsType::optDeliveryTip;
    const bool deposit = DepositCounts(AOrder);
    row.ActualPay = CurrencyText(actual);
    // The tax-free icon belongs to the deposit standing alone. When tips and deposit share one
    // line, that line has its own visibility flag and DeliveryTip stays empty.
    if (hasTipLines && deposit) {
        row.TipAndDepositVisible = true;
        row.TipAndDeposit = AmountText(QStringLiteral("formats.deliveryTip-taxFreePayPrice"),
                                       {tips, AOrder.GetTaxFreePayPrice()});
    } else if (hasTipLines) {
        row.DeliveryTip = AmountText(QStringLiteral("formats.delivery-tip-price"), {tips});
    } else if (deposit) {
        row.DeliveryTip = AmountText(QStringLiteral("formats.orderTaxFreePayPrice"),
                                     {AOrder.GetTaxFreePayPrice()});
        row.TaxFreeIconVisible = true;
    }
    row.PaymentImage = PaymentIconIndex(AOrder.PaymentType());
    row.PaymentText = PaymentText(AOrder.PaymentType());
    // What was paid beyond the tips and the menu: 21000 paid with 3000 tips and a menu of 17000
    // leaves 1000. A negative difference is shown too, only 0 hides the text.
    const std::int64_t difference =
        SubtractAmounts(SubtractAmounts(actual, tips), AOrder.OrderProducts().MenuPrice());
    if (difference != 0)
        row.DeferredPrice = AmountText(QStringLiteral("formats.diff-price"), {difference});
    return row;
}

QString OrderLineName(const TOrderProduct &AProduct)
{
    // A summary line stands for its name alone, so no count is added.
    if (AProduct.GetProductType() == TOrderProductsType::optSummary)
        return AProduct.GetName();
    return AProduct.GetName() + QLatin1Char(' ')
           + AmountText(QStringLiteral("formats.count"), {AProduct.GetQuantity()});
}

QString OrderLineTotal(const TOrderProduct &AProduct)
{
    return CurrencyText(AProduct.CalculateTotalPrice());
}

QString OrderOptionPrice(const TOrderProductOption &AOption)
{
    return QStringLiteral("+ ")
           + CurrencyText(MultiplyAmounts(AOption.GetUnitPrice(), AOption.GetQuantity()));
}

// ---- Hall and packing progress

QString PickupWishText(TDateTime APickupWishAt, TDateTime ANow)
{
    // Positive while the wished time lies ahead, zero or negative once it is reached.
    const std::int64_t untilMs = SpanMs(ANow, APickupWishAt);
    if (untilMs > 0)
        return AmountText(QStringLiteral("formats.packing-pickupwishAt-before"),
                          {UpMinutes(untilMs)});
    // Runs from the wished time itself to just under five minutes after it. At exactly five
    // minutes late the next text takes over and says 5.
    if (-untilMs < kPickupGraceMs)
        return Text("formats.packing-pickupwishAt-ing");
    return AmountText(QStringLiteral("formats.packing-pickupwishAt-after"), {UpMinutes(-untilMs)});
}

TPickupStatus PickupStatus(const TOrder &AOrder, TDateTime ANow)
{
    TPickupStatus status;
    switch (AOrder.GetStatus()) {
    case TOrdersStatus::osCanceled:
        break;
    // A finished order shows the fixed time from its last creation to its last finish, so the
    // timer stays off. If either entry is missing from the history, the text stays empty.
    case TOrdersStatus::osFinished: {
        const double id = AOrder.GetOrderId();
        const TOrderStatus *created = AOrder.OrderStatuses().GetLastOrderCreated(id);
        const TOrderStatus *finished = AOrder.OrderStatuses().GetLastOrderFinished(id);
        if (created != nullptr && finished != nullptr)
            status.Text =
                AmountText(QStringLiteral("formats.packing-completed-minutes"),
                           {UpMinutes(SpanMs(created->GetChangedAt(), finished->GetChangedAt()))});
        break;
    }
    default:
        // Without a wished time there is nothing to count against, so neither text nor timer is
        // set.
        if (AOrder.GetPickupWishAt() > 0) {
            status.Text = PickupWishText(AOrder.GetPickupWishAt(), ANow);
            status.TimerOn = true;
        }
        break;
    }
    return status;
}

// Walks the steps in order and stops at the first one not reached, so a later step is never shown
// as done over a gap. A cancellation marks the step after the last one reached.
TProgressSteps ProgressSteps(const TOrder &AOrder)
{
    TProgressSteps steps;
    const double id = AOrder.GetOrderId();
    const TOrderStatusList &list = AOrder.OrderStatuses();
    const TOrderStatus *created = list.GetLastOrderCreated(id);
    const TOrderStatus *prepared = list.GetLastOrderPrepared(id);
    const TOrderStatus *finished = list.GetLastOrderFinished(id);
    const TOrderStatus *canceled = list.GetLastOrderCanceled(id);
    // AStep must not be null; each call below comes after its step was checked. A cancellation at
    // the very same time as the step does not count as later.
    const auto canceledAfter = [canceled](const TOrderStatus *AStep) {
        return canceled != nullptr && canceled->GetChangedAt() > AStep->GetChangedAt();
    };
    if (created == nullptr) {
        steps.Icons[0] = TProgressSteps::Canceled;
        return steps;
    }
    steps.Icons[0] = TProgressSteps::Done;
    steps.Times[0] = HourMinute(created->GetChangedAt());
    // A finish entry without a prepared one is ignored, and the third step stays without an icon.
    if (prepared == nullptr) {
        if (canceledAfter(created))
            steps.Icons[1] = TProgressSteps::Canceled;
        return steps;
    }
    steps.Icons[1] = TProgressSteps::Done;
    steps.Times[1] = HourMinute(prepared->GetChangedAt());
    steps.LastDone = 1;
    if (finished != nullptr) {
        // A cancellation after the handover replaces the done icon, and the progress line ends at
        // the second step.
        if (canceledAfter(finished)) {
            steps.Icons[2] = TProgressSteps::Canceled;
        } else {
            steps.Icons[2] = TProgressSteps::Done;
            steps.Times[2] = HourMinute(finished->GetChangedAt());
            steps.LastDone = 2;
        }
    } else if (canceledAfter(prepared)) {
        steps.Icons[2] = TProgressSteps::Canceled;
    }
    return steps;
}

// ---- Order identifiers

QString PlainNumber(double AValue)
{
    // The default number format would write 12345678 as 1.23457e+07, hence the fixed notation
    // without decimals.
    return QString::number(AValue, 'f', 0);
}

bool HasOtherIdentifiers(const TOrder &AOrder)
{
    // Decides by the kind of order alone; OrderIdentifiers may still find nothing to show for an
    // order that passes here.
    return !(AOrder.GetOrderType() == TOrdersOrderType::ootStoreOrder
             && (AOrder.GetServeType() == TOrdersServeType::ostHall
                 || AOrder.GetServeType() == TOrdersServeType::ostPacking));
}

TOrderIdentifiers OrderIdentifiers(const TOrder &AOrder)
{
    TOrderIdentifiers ids;
    const QString agencyOrderId = AOrder.GetOrderAgencyOrderId();
    // The store's own orders ("self") get no agency line, even if they carry an agency order id.
    if (!agencyOrderId.isEmpty() && AOrder.GetOrderAgencyId() != QLatin1String("self")) {
        ids.AgencyVisible = true;
        ids.AgencyOrderId = agencyOrderId;
        const TOrderAgency *agency = OrderAgencies().GetOrderAgency(AOrder.GetOrderAgencyId());
        // An agency missing from the list leaves the name empty, but the order id is still shown
        // and can be copied.
        ids.AgencyText = FormatLocaleTexts(
            Text("formats.order-agency-order-id"),
            {agencyOrderId, agency != nullptr ? agency->AgencyName() : QString()});
    }
    const double deliveryId = AOrder.CurrentDelivery().GetDeliveryId();
    // Both conditions are needed: the order must be served by delivery and its current delivery
    // must have a real id above 0.
    if (AOrder.GetServeType() == TOrdersServeType::ostDelivery && deliveryId > 0) {
        ids.DeliveryVisible = true;
        ids.DeliveryId = PlainNumber(deliveryId);
        ids.DeliveryText = FormatLocaleTexts(Text("formats.delivery-id"), {ids.DeliveryId});
    }
    return ids;
}
