/*
 * Turns finished and canceled orders into what the store's order history shows: the period to ask
 * for, the status tabs with their counts, the texts of the list cells, and the rows of the two
 * sales summaries. The functions take orders, counts and sums as const references and return plain
 * values or locale texts, so nothing is written back to an order. Times are day numbers whose
 * fraction is the time of day, which is why whole-day arithmetic and a floor are enough. A period
 * first goes through CheckSelectDate, whose verdict SelectDateErrorText puts into words. In the
 * cells the cancel and serve type tests come before the deliveries are read, because they decide
 * whether the deliveries count at all.
 */
#include "UCompletedOrderRules.h"

#include "UConvertUtils.h"
#include "UDeliveries.h"
#include "UEnumWire.h"
#include "UFinishedOrderStats.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UOrderStatusesCount.h"
#include "UOrders.h"

#include <cmath>

namespace CompletedOrders {

namespace {

QString L(const char *AKey)
{
    return LocaleText(QLatin1String(AKey));
}

// Dropping the fraction leaves the start of the day: 45000.75 (18:00) becomes 45000.0.
TDateTime Midnight(TDateTime AValue)
{
    return std::floor(AValue);
}

// Dividing by 24.0 keeps the result a fraction of a day; seven o'clock is about 0.2917.
constexpr TDateTime kSettlementOffset = kSettlementHour / 24.0;

// A value that cannot be decoded gives year 0, so two such values compare as the same year.
int YearOf(TDateTime AValue)
{
    TDateTimeParts parts;
    return DecodeDateTime(AValue, parts) ? parts.Year : 0;
}

} // namespace

// From this midnight to the next one, the end being the start of the following day.
TPeriod DefaultPeriod(TDateTime ANow)
{
    const TDateTime today = Midnight(ANow);
    return {today, today + 1};
}

// Works out the start and end for a period button. On the calendar basis days begin at midnight,
// on the settlement basis at the settlement hour. The buttons other than the date selection count
// back from the day ANow falls in, and ACustom is read for the date selection alone.
TPeriod PeriodOf(TPeriodButton AButton, TStandardTime ABasis, TDateTime ANow,
                 const TPeriod &ACustom)
{
    const bool settlement = ABasis == TStandardTime::stSettlement;
    if (AButton == TPeriodButton::pbSelectDate) {
        const TDateTime shift = settlement ? kSettlementOffset : 0;
        // Both ends lose their time of day and move by the same shift, so the length stays whole
        // days. The end is taken as given, with no day added: the 3rd to the 4th covers one day.
        return {Midnight(ACustom.From) + shift, Midnight(ACustom.To) + shift};
    }
    TDateTime from = Midnight(ANow);
    // Before seven the settlement day is still yesterday's.
    if (settlement) {
        from += kSettlementOffset;
        // At 03:00 on the 10th, from is the 10th at 07:00 and still ahead, so it steps back to the
        // 9th at 07:00 and the period ends on the 10th at 07:00.
        if (ANow < from)
            from -= 1;
    }
    // The end is fixed before the start moves back, so the current day stays inside: six days back
    // makes a week of seven days, thirty back makes 31 days.
    const TDateTime to = from + 1;
    if (AButton == TPeriodButton::pbOneWeek)
        from -= 6;
    else if (AButton == TPeriodButton::pbOneMonth)
        from -= 30;
    return {from, to};
}

// Today counts as one of the allowed days, hence the + 1: with a limit of 90 the earliest day is
// today - 89.
TDateTime EarliestSelectableDay(TDateTime AToday, int ALimitDays)
{
    return Midnight(AToday) - ALimitDays + 1;
}

// The length is tested before the start, so a range that is both too long and too early is
// reported as too long. Times of day are cut off first and play no part.
TSelectDateCheck CheckSelectDate(TDateTime AFrom, TDateTime ATo, TDateTime AToday, int ALimitDays)
{
    const TDateTime from = Midnight(AFrom);
    const TDateTime to = Midnight(ATo);
    // Whole days apart: the values are midnights, so a rounding never moves a day.
    if (std::llround(to - from) > kLongestRangeDays)
        return TSelectDateCheck::sdcTooLong;
    // The small tolerance keeps a start that equals the earliest day from being refused over a
    // floating point remainder.
    if (from < EarliestSelectableDay(AToday, ALimitDays) - 1e-9)
        return TSelectDateCheck::sdcTooEarly;
    return TSelectDateCheck::sdcAccepted;
}

// An accepted range gives an empty text. For a start that is too early, the locale text serves as
// the date pattern for the earliest day, and the limit is put straight before it without a space,
// so any spacing has to come from that text.
QString SelectDateErrorText(TSelectDateCheck ACheck, TDateTime AFrom, TDateTime AToday,
                            int ALimitDays)
{
    switch (ACheck) {
    case TSelectDateCheck::sdcAccepted:
        return {};
    case TSelectDateCheck::sdcTooLong:
        return L("text.Orders.CompletedOrders.TooLongPeriod");
    case TSelectDateCheck::sdcTooEarly:
        break;
    }
    const TDateTime earliest = EarliestSelectableDay(AToday, ALimitDays);
    // The wording depends on whether the chosen start lies in the current year, not on the year of
    // the earliest day.
    const char *key = YearOf(AFrom) == YearOf(AToday) ? "text.Orders.CompletedOrders.InvalidDate"
                                                      : "text.Orders.CompletedOrders.InvalidYear";
    return QString::number(ALimitDays)
           + FormatDateTimeWith(L(key), earliest, QLatin1Char('-'), QLatin1Char(':'));
}

QString PeriodText(TDateTime AFrom, TDateTime ATo)
{
    // In this pattern nn stands for the minutes, since MM is the month.
    const QString pattern = QStringLiteral("yyyy-MM-dd HH:nn");
    return FormatLocaleTexts(
        L("text.Orders.CompletedOrders.periodCompletedOrders"),
        {FormatDateTimeWith(pattern, AFrom, QLatin1Char('-'), QLatin1Char(':')),
         FormatDateTimeWith(pattern, ATo, QLatin1Char('-'), QLatin1Char(':'))});
}

// The page for all means finished and canceled together, not every status an order can have.
TOrdersStatuses StatusesOf(TStatusPage APage)
{
    switch (APage) {
    case TStatusPage::spFinished:
        return {TOrdersStatus::osFinished};
    case TStatusPage::spCanceled:
        return {TOrdersStatus::osCanceled};
    case TStatusPage::spAll:
        break;
    }
    return {TOrdersStatus::osFinished, TOrdersStatus::osCanceled};
}

// For the page for all this takes the list's own total, while TabCaption adds the finished and
// canceled counts itself.
std::int64_t CountOf(TStatusPage APage, const TOrderStatusesCountList &ACounts)
{
    switch (APage) {
    case TStatusPage::spFinished:
        return ACounts.GetFiltterCount(TOrdersStatus::osFinished);
    case TStatusPage::spCanceled:
        return ACounts.GetFiltterCount(TOrdersStatus::osCanceled);
    case TStatusPage::spAll:
        break;
    }
    return ACounts.TotalCount();
}

int PageCountOf(std::int64_t ACount)
{
    if (ACount <= 0)
        return 0;
    // Rounds up: kItemCount orders fill one page, and one more gives 2 * kItemCount / kItemCount =
    // 2 pages.
    return static_cast<int>((ACount + kItemCount - 1) / kItemCount);
}

// The number is added when the list holds an entry for the status, even one that counts 0. Without
// an entry the caption stays bare, so a count that is not there is not shown as zero.
QString TabCaption(TStatusPage APage, const TOrderStatusesCountList &ACounts)
{
    const auto has = [&ACounts](TOrdersStatus AStatus) {
        // The entries carry their status as wire text, so the enum value is converted once before
        // the comparison.
        const QString wire = EnumToWire(AStatus);
        for (const TOrderStatusesCount *entry : ACounts)
            if (entry->GetStatus() == wire)
                return true;
        return false;
    };
    QString text;
    bool counted = false;
    std::int64_t count = 0;
    switch (APage) {
    case TStatusPage::spFinished:
        text = L("text.Orders.CompletedOrders.CompletedCountText");
        counted = has(TOrdersStatus::osFinished);
        count = ACounts.GetFiltterCount(TOrdersStatus::osFinished);
        break;
    case TStatusPage::spCanceled:
        text = L("text.Orders.CompletedOrders.CancelCountText");
        counted = has(TOrdersStatus::osCanceled);
        count = ACounts.GetFiltterCount(TOrdersStatus::osCanceled);
        break;
    case TStatusPage::spAll:
        text = L("text.Orders.CompletedOrders.TotalCountText");
        // One of the two entries is enough to show the sum of both.
        counted = has(TOrdersStatus::osFinished) || has(TOrdersStatus::osCanceled);
        count = ACounts.GetFiltterCount(TOrdersStatus::osFinished)
                + ACounts.GetFiltterCount(TOrdersStatus::osCanceled);
        break;
    }
    return counted ? text + QLatin1Char(' ') + QString::number(count) : text;
}

// Maps the position of a selected item to a payment type. The array order must match the item
// order, and the bound of 5 must follow the array's length. An index outside it, such as -1 for no
// selection, gives pytNone.
TPaymentType PaymentTypeOfItem(int AIndex)
{
    static constexpr TPaymentType kTypes[] = {TPaymentType::pytNone, TPaymentType::pytPrePaid,
                                              TPaymentType::pytCash, TPaymentType::pytCard,
                                              TPaymentType::pytComplex};
    return AIndex >= 0 && AIndex < 5 ? kTypes[AIndex] : TPaymentType::pytNone;
}

// Position 1 is agency and 2 is self; 0 and anything else give ddtNone.
TDeliveriesDeliveryType DeliveryTypeOfItem(int AIndex)
{
    if (AIndex == 1)
        return TDeliveriesDeliveryType::ddtAgency;
    if (AIndex == 2)
        return TDeliveriesDeliveryType::ddtSelf;
    return TDeliveriesDeliveryType::ddtNone;
}

// ---- Cells ------------------------------------------------------------------------------------

namespace {

bool IsCanceled(const TOrder &AOrder)
{
    return AOrder.GetStatus() == TOrdersStatus::osCanceled;
}

// By the serve type alone: the board's rules ask for an open order, a finished one is not.
bool IsHall(const TOrder &AOrder)
{
    return AOrder.GetServeType() == TOrdersServeType::ostHall;
}

bool IsPacking(const TOrder &AOrder)
{
    return AOrder.GetServeType() == TOrdersServeType::ostPacking;
}

bool IsHallOrPacking(const TOrder &AOrder)
{
    return IsHall(AOrder) || IsPacking(AOrder);
}

} // namespace

// An order that is not canceled gets a default QColor, which is invalid rather than black, so a
// caller can tell that no tint is wanted.
QColor RowBackColor(const TOrder &AOrder, bool ADarkSet)
{
    if (!IsCanceled(AOrder))
        return {};
    return ADarkSet ? QColor(74, 42, 46) : QColor(255, 235, 235);
}

// Canceled orders show a dash. Hall and packing orders show the order's own price, and the rest
// show the sum from their deliveries. If the order says 20000 and an active delivery brought
// 18000, the cell reads "* " and the 18000. With no active delivery the star is left out even when
// the sums differ.
QString PayPriceText(const TOrder &AOrder)
{
    if (IsCanceled(AOrder))
        return QStringLiteral("-");
    if (IsHallOrPacking(AOrder))
        return CurrencyText(AOrder.GetActualPayPrice());
    const TDeliveryList &deliveries = AOrder.Deliveries();
    const std::int64_t finished = deliveries.FinishedPayPrices();
    const QString text = CurrencyText(finished);
    // Staff see at once that the riders took another amount than the order says.
    if (deliveries.ActiveCount() > 0 && finished != AOrder.GetActualPayPrice())
        return QStringLiteral("* ") + text;
    return text;
}

// The order of the tests matters: several active deliveries show their completed total before the
// self delivery label is considered, and a single one shows its own price. When nothing fits, the
// cell shows a zero amount, not the dash kept for hall, packing and canceled orders.
QString DeliveryChargeText(const TOrder &AOrder)
{
    if (IsHallOrPacking(AOrder) || IsCanceled(AOrder))
        return QStringLiteral("-");
    const TDeliveryList &deliveries = AOrder.Deliveries();
    const int active = deliveries.ActiveCount();
    if (active > 1)
        return CurrencyText(deliveries.CompletedDeliveryPrice());
    const TDelivery &current = AOrder.CurrentDelivery();
    // The current delivery is a reference, so an id of 0 is what marks that there is none.
    if (current.GetDeliveryId() != 0
        && current.GetDeliveryType() == TDeliveriesDeliveryType::ddtSelf)
        return L("text.Orders.CompletedOrders.SelfDelivery");
    // The status test is a range over the enum, so it depends on the declared order from
    // dsAccepted to dsDropFinished. Deliveries with a parent are passed over.
    if (active == 1) {
        // The one that went: a delivery that ended without a ride may stand beside it.
        for (const TDelivery *delivery : deliveries)
            if (delivery->GetParentDeliveryId() == 0
                && delivery->GetStatus() >= TDeliveriesStatus::dsAccepted
                && delivery->GetStatus() <= TDeliveriesStatus::dsDropFinished)
                return CurrencyText(delivery->GetTotalDeliveryPrice());
    }
    return CurrencyText(0);
}

QString PaymentTypeText(TPaymentType AType)
{
    switch (AType) {
    case TPaymentType::pytCard:
        return L("text.Commons.DeferredCard");
    case TPaymentType::pytCash:
        return L("text.Commons.DeferredCash");
    case TPaymentType::pytPrePaid:
        return L("text.Commons.PrePaid");
    case TPaymentType::pytComplex:
        return L("text.Commons.ComplexPayment");
    case TPaymentType::pytNone:
        break;
    }
    return QStringLiteral("-");
}

// Main is the payment type of the current delivery, and Sub appears when a delivery order was to
// be paid another way. An order set to cash but delivered on card shows card in Main and "(cash ‣
// card)" in Sub. With no delivery, a delivery order shows a dash and other orders show their own
// payment type.
TPaymentCell PaymentCellOf(const TOrder &AOrder)
{
    const TDelivery &current = AOrder.CurrentDelivery();
    const bool hasDelivery = current.GetDeliveryId() != 0;
    if (!hasDelivery) {
        if (AOrder.GetServeType() == TOrdersServeType::ostDelivery)
            return {QStringLiteral("-"), {}};
        return {PaymentTypeText(AOrder.PaymentType()), {}};
    }
    const TPaymentType delivery = current.PaymentType();
    TPaymentCell cell{PaymentTypeText(delivery), {}};
    if (AOrder.GetServeType() == TOrdersServeType::ostDelivery && delivery != AOrder.PaymentType())
        cell.Sub = QStringLiteral("(") + PaymentTypeText(AOrder.PaymentType())
                   + QStringLiteral(" \u2023 ") + cell.Main + QStringLiteral(")");
    return cell;
}

// An empty channel, or "ETC" in any letter case, names no agency, so the order's agency id is
// returned unchanged. Other channels are lowered, "ABC" becoming "abc".
QString ChannelAgencyIdOf(const TOrder &AOrder)
{
    const QString channel = AOrder.GetOrderChannel();
    if (channel.isEmpty() || channel.toUpper() == QLatin1String("ETC"))
        return AOrder.GetOrderAgencyId();
    return channel.toLower();
}

// The badges come out in the order of the tests, with the cancel badge first. Packing and hall
// exclude each other, while the others can stand side by side.
QStringList BadgesOf(const TOrder &AOrder)
{
    QStringList badges;
    if (IsCanceled(AOrder))
        badges << L("text.Commons.Cancel");
    if (IsPacking(AOrder))
        badges << L("text.Orders.Commons.Packing");
    else if (IsHall(AOrder))
        badges << L("text.Orders.Commons.Hall");
    if (AOrder.GetIsReservation())
        badges << L("text.Orders.Commons.Reservation");
    const TReorderRelation &reorder = AOrder.ReorderRelation();
    // The wire name of the reorder type completes the locale key, so a new type needs a text under
    // that name.
    if (reorder.GetParentOrderId() > 0)
        badges << FormatLocaleTexts(L("text.Orders.Commons.reorderType"),
                                    {LocaleText(QStringLiteral("text.Orders.Commons.reorderTypes.")
                                                + EnumToWire(reorder.GetReorderType()))});
    if (!AOrder.Deliveries().isOnlyOneDelivery())
        badges << L("text.Orders.Commons.additionDelivery");
    if (AOrder.OrderTimelines().IsAutoCompleted())
        badges << L("text.Orders.Commons.autoCompleted");
    return badges;
}

// An empty result means the order has no daily number, and AddressCellOf relies on that to leave
// out the prefix.
QString WaitingNumberText(const TOrder &AOrder)
{
    const QString daily = AOrder.GetOrderAgencyDailyOrderId();
    if (daily.isEmpty())
        return {};
    return QStringLiteral("[") + L("text.Orders.Commons.WaitingNumber") + QLatin1Char(' ') + daily
           + L("text.Commons.Number") + QStringLiteral("]");
}

TAddressCell AddressCellOf(const TOrder &AOrder, TAddressType AMainType, TAddressType ASubType)
{
    TAddressCell cell;
    cell.Main = AOrder.GetShortDropAddressMain(AMainType);
    // The detail goes behind the address before the waiting number goes in front, giving number,
    // address, detail. Sub gets neither.
    if (!AOrder.GetDropAddressDetail().isEmpty())
        cell.Main += QLatin1Char(' ') + AOrder.GetDropAddressDetail();
    if (const QString number = WaitingNumberText(AOrder); !number.isEmpty())
        cell.Main = number + QLatin1Char(' ') + cell.Main;
    cell.Sub = AOrder.GetShortDropAddressSub(ASubType);
    return cell;
}

} // namespace CompletedOrders

namespace SalesDetail {

// Builds the rows for one serve type in display order, then decides which are visible. Rows
// without a count of their own pass false and 0.
std::vector<TRow> OrderRows(TOrdersServeType AServeType, const TOrderSalesInfo &AInfo,
                            bool ATaxFreeApplied)
{
    using I = TOrderSalesInfo;
    const auto v = [&AInfo](int AIndex) { return static_cast<std::int64_t>(AInfo.Value(AIndex)); };
    std::vector<TRow> rows = {
        {"panelDeferredPrice", "text.Orders.CompletedOrders.finishedOrderStat.postPaid", true,
         v(I::kCountPostpaidPrice), v(I::kSumPostpaidPrice)},
        {"panelDeferredPriceCard", "text.Orders.CompletedOrders.finishedOrderStats.subItemCard",
         true, v(I::kCountPaymentCardPrice), v(I::kSumPaymentCardPrice)},
        {"panelDeferredPriceCash", "text.Orders.CompletedOrders.finishedOrderStats.subItemCash",
         true, v(I::kCountPaymentCashPrice), v(I::kSumPaymentCashPrice)},
        {"panelPrepaid", "text.Orders.Commons.Prepaid", true, v(I::kCountPrepaidPrice),
         v(I::kSumPrepaidPrice)},
        {"panelComplex", "text.Orders.CompletedOrders.finishedOrderStats.mixedPayment", true,
         v(I::kCountPaymentMixedPrice), v(I::kSumPaymentMixedPrice)},
        {"panelComplexPrepaid", "text.Orders.CompletedOrders.finishedOrderStats.subItemPrePaidCard",
         true, v(I::kCountPrepaidPaymentCardInMixedPrice),
         v(I::kSumPrepaidPaymentCardInMixedPrice)},
        {"panelComplexCard", "text.Orders.CompletedOrders.finishedOrderStats.subItemDeferredCard",
         true, v(I::kCountPostpaidPaymentCardInMixedPrice),
         v(I::kSumPostpaidPaymentCardInMixedPrice)},
        {"panelComplexCash", "text.Orders.CompletedOrders.finishedOrderStats.subItemDeferredCash",
         true, v(I::kCountPostpaidPaymentCashInMixedPrice),
         v(I::kSumPostpaidPaymentCashInMixedPrice)},
        {"panelTotal", "text.Orders.Commons.Total", false, 0,
         v(I::kSumPostpaidPrice) + v(I::kSumPrepaidPrice) + v(I::kSumPaymentMixedPrice)},
        {"panelTotalTaxFree", "text.Orders.CompletedOrders.finishedOrderStat.taxFreePayPrice", true,
         v(I::kCountTaxFreePayPrice), v(I::kSumTaxFreePayPrice)},
    };
    // The tax-free row follows its own rule for every serve type: it shows when the flag is set or
    // its count is above 0. Of the other rows, hall and packing keep the prepaid and total rows.
    // QLatin1String makes these comparisons by text rather than by pointer.
    const bool delivery = AServeType == TOrdersServeType::ostDelivery;
    for (TRow &row : rows) {
        const QLatin1String panel(row.Panel);
        if (panel == QLatin1String("panelTotalTaxFree"))
            row.Visible = ATaxFreeApplied || row.Count > 0;
        else if (!delivery)
            row.Visible =
                panel == QLatin1String("panelPrepaid") || panel == QLatin1String("panelTotal");
    }
    return rows;
}

// Builds the delivery side: basic price, extra charges, one row per listed charge kind, the rest
// under etc, then commission, VAT, maintenance fee and the summary. The first row takes the
// charges with distance and the second those without, so distance is not shown in both.
std::vector<TRow> DeliveryRows(const TDeliveryPriceInfo &AInfo)
{
    using I = TDeliveryPriceInfo;
    const auto v = [&AInfo](int AIndex) { return static_cast<std::int64_t>(AInfo.Value(AIndex)); };
    const TExtraChargeSummaryItems &charges = AInfo.ExtraCharges();
    std::vector<TRow> rows = {
        {"panelDeliveryPrice", "text.Orders.CompletedOrders.finishedOrderStats.basicDeliveryPrice",
         true, v(I::kCountDeliveryPrice), AInfo.DeliveryChargesWithDistance()},
        {"panelSummaryExtraCharges", "text.Orders.CompletedOrders.finishedOrderStats.extraCharge",
         true, AInfo.ExtraChargeCountWithoutDistance(), AInfo.ExtraChargesWithoutDistance()},
    };
    struct TKind
    {
        const char *Panel;
        const char *Key;
        TExtraChargeType Type;
    };
    static constexpr TKind kKinds[] = {
        {"panelWeather", "weather", TExtraChargeType::ectWeather},
        {"panelArea", "area", TExtraChargeType::ectArea},
        {"panelTime", "time", TExtraChargeType::ectTime},
        {"panelValuable", "valuable", TExtraChargeType::ectValuable},
        {"panelOverload", "overload", TExtraChargeType::ectOverload},
        {"panelHoliday", "holiday", TExtraChargeType::ectHoliday},
        {"panelLateNight", "lateNight", TExtraChargeType::ectLateNight},
        {"panelBusy", "busy", TExtraChargeType::ectBusy},
        {"panelAdmin", "admin", TExtraChargeType::ectAdmin},
    };
    static const QByteArray kPrefix = "text.Orders.CompletedOrders.finishedOrderStat.";
    // The rows hold bare pointers into these byte arrays. The list is static and filled once, so
    // the pointers stay valid after the function returns; a local list would leave them dangling.
    static std::vector<QByteArray> keys;
    if (keys.empty())
        for (const TKind &kind : kKinds)
            keys.push_back(kPrefix + kind.Key);
    for (std::size_t i = 0; i < std::size(kKinds); ++i) {
        // A kind missing from the summary gives a null item; its row is still added, with zeros
        // and hidden, so the number of rows stays the same.
        const TExtraChargeSummaryItem *item = charges.GetExtraCharge(kKinds[i].Type);
        rows.push_back({kKinds[i].Panel, keys[i].constData(), true, item ? item->GetCount() : 0,
                        item ? item->GetCharge() : 0, item != nullptr});
    }
    // The kinds without a row of their own add up under "etc".
    static constexpr TExtraChargeType kEtc[] = {TExtraChargeType::ectNone,
                                                TExtraChargeType::ectEtc,
                                                TExtraChargeType::ectPromotion,
                                                TExtraChargeType::ectPeakTime,
                                                TExtraChargeType::ectIncreaseDropDistance,
                                                TExtraChargeType::ectPickupArea};
    // Each item matches at most one entry of kEtc, so nothing is added twice. A kind found in
    // neither list gets no row, so a new kind has to be entered in one of them.
    std::int64_t etcCount = 0;
    std::int64_t etcCharge = 0;
    for (const TExtraChargeSummaryItem *item : charges)
        for (TExtraChargeType type : kEtc)
            if (item->GetChargeType() == type) {
                etcCount += item->GetCount();
                etcCharge += item->GetCharge();
            }
    rows.push_back({"panelEtc", "text.Orders.CompletedOrders.finishedOrderStat.etc", true, etcCount,
                    etcCharge, etcCount > 0});
    rows.push_back({"panelCommission", "text.Orders.CompletedOrders.finishedOrderStats.commission",
                    true, v(I::kCountCommission), v(I::kSumCommission)});
    rows.push_back({"panelVAT", "text.Orders.CompletedOrders.VAT", false, 0, v(I::kSumVATPrice)});
    rows.push_back({"panelMaintenanceFee",
                    "text.Orders.CompletedOrders.finishedOrderStats.maintenanceFee", true,
                    v(I::kCountMaintenanceFee), v(I::kSumMaintenanceFee)});
    // This row has a null key, so code that looks up the captions must test for it first.
    rows.push_back({"panelDeliverySummary", nullptr, false, 0, v(I::kSumTotalDeliveryPrice)});
    return rows;
}

} // namespace SalesDetail
