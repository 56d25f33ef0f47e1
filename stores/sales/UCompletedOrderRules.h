#pragma once

// What the completed-orders page and the sales page decide, as plain functions: the period of a
// period button on the operation (00:00) or settlement (07:00) basis, the date-range popup's
// check, the status tabs' sets and counts, the table's cell texts and which rows of the sales
// page show. GUI thread only where a function reads the locale table.

#include "UTypes.Accounts.h"
#include "UTypes.Base.h"
#include "UTypes.Orders.h"

#include <QColor>
#include <QString>

#include <QStringList>

#include <cstdint>
#include <vector>

class TDeliveryPriceInfo;
class TOrder;
class TOrderSalesInfo;
class TOrderStatusesCountList;

namespace CompletedOrders {

// Rows of one page of the table.
inline constexpr int kItemCount = 10;
// How far back the date-range popup lets the store look, and the longest range (days).
inline constexpr int kSelectDateLimitDays = 180;
inline constexpr int kLongestRangeDays = 30;

// The day's start of the settlement basis.
inline constexpr int kSettlementHour = 7;

enum class TStandardTime { stOperation, stSettlement };
enum class TPeriodButton { pbToday, pbOneWeek, pbOneMonth, pbSelectDate };
// The status tabs: all, finished, canceled.
enum class TStatusPage { spAll, spFinished, spCanceled };

struct TPeriod
{
    TDateTime From = 0;
    TDateTime To = 0; // exclusive
};

// The period of AButton at ANow (the server-synchronised clock) on the basis ABasis. For the
// custom button ACustom holds the chosen days (To exclusive: the day after the last one).
[[nodiscard]] TPeriod PeriodOf(TPeriodButton AButton, TStandardTime ABasis, TDateTime ANow,
                               const TPeriod &ACustom = {});
// Today's and tomorrow's midnight, the default period of a first opening.
[[nodiscard]] TPeriod DefaultPeriod(TDateTime ANow);

// The date-range popup's answer to Apply.
enum class TSelectDateCheck { sdcAccepted, sdcTooLong, sdcTooEarly };
// AFrom and ATo are the chosen days (ATo inclusive); AToday the server clock's now.
[[nodiscard]] TSelectDateCheck CheckSelectDate(TDateTime AFrom, TDateTime ATo, TDateTime AToday,
                                               int ALimitDays);
// The earliest day the popup accepts: midnight of today minus the limit plus one day.
[[nodiscard]] TDateTime EarliestSelectableDay(TDateTime AToday, int ALimitDays);
// The popup's error text for ACheck (empty when accepted).
[[nodiscard]] QString SelectDateErrorText(TSelectDateCheck ACheck, TDateTime AFrom,
                                          TDateTime AToday, int ALimitDays);

// The label of a period: "periodCompletedOrders" with both ends as "yyyy-MM-dd HH:mm".
[[nodiscard]] QString PeriodText(TDateTime AFrom, TDateTime ATo);

[[nodiscard]] TOrdersStatuses StatusesOf(TStatusPage APage);
// The orders a tab counts: every entry, the FINISHED or the CANCELED ones.
[[nodiscard]] std::int64_t CountOf(TStatusPage APage, const TOrderStatusesCountList &ACounts);
[[nodiscard]] int PageCountOf(std::int64_t ACount);
// A tab's caption: its text, a blank and its count ("완료 23"); no number without an entry.
[[nodiscard]] QString TabCaption(TStatusPage APage, const TOrderStatusesCountList &ACounts);

// The drop-downs' items in order.
[[nodiscard]] TPaymentType PaymentTypeOfItem(int AIndex);
[[nodiscard]] TDeliveriesDeliveryType DeliveryTypeOfItem(int AIndex);

// ---- The table's cells ---------------------------------------------------------------------

// A canceled order's row is tinted red (a dark red on the dark set); other rows keep the table's
// own row colour (an invalid colour).
[[nodiscard]] QColor RowBackColor(const TOrder &AOrder, bool ADarkSet);
// "결제 금액": "-" for a canceled order, the order's amount for hall and packing, else what the
// finished deliveries took ("* " before it when it differs from the order's).
[[nodiscard]] QString PayPriceText(const TOrder &AOrder);
// "배달": the agencies' charge of the order.
[[nodiscard]] QString DeliveryChargeText(const TOrder &AOrder);
// The payment kind's short text ("-" for none).
[[nodiscard]] QString PaymentTypeText(TPaymentType AType);
struct TPaymentCell
{
    QString Main;
    QString Sub; // "(order ‣ delivery)" in grey under Main; empty when the kinds agree
};
[[nodiscard]] TPaymentCell PaymentCellOf(const TOrder &AOrder);
// The order platform whose logo the channel column shows.
[[nodiscard]] QString ChannelAgencyIdOf(const TOrder &AOrder);
// The badges before the address, in order (their texts).
[[nodiscard]] QStringList BadgesOf(const TOrder &AOrder);
// The daily number in brackets ("[대기번호 12번]"), or "" when the order has none.
[[nodiscard]] QString WaitingNumberText(const TOrder &AOrder);
struct TAddressCell
{
    QString Main; // the waiting number when there is one, the short address and its detail
    QString Sub;  // in grey and parentheses after Main: the address of the other kind, or ""
};
// The address column of a delivery order with the settings' main and sub address kinds.
[[nodiscard]] TAddressCell AddressCellOf(const TOrder &AOrder, TAddressType AMainType,
                                         TAddressType ASubType);

} // namespace CompletedOrders

namespace SalesDetail {

// One row of a customer block or the delivery-fee block.
struct TRow
{
    const char *Panel;
    const char *TitleKey;
    bool HasCount = true;
    std::int64_t Count = 0;
    std::int64_t Amount = 0;
    bool Visible = true;
};

// The rows of one serve type's block: every row for delivery, prepaid, total and tax-free for
// hall and packing; the tax-free row only with the store's tax-free setting or a count.
[[nodiscard]] std::vector<TRow> OrderRows(TOrdersServeType AServeType, const TOrderSalesInfo &AInfo,
                                          bool ATaxFreeApplied);
// The delivery-fee rows in their stacking order; hidden rows stay in the list.
[[nodiscard]] std::vector<TRow> DeliveryRows(const TDeliveryPriceInfo &AInfo);

} // namespace SalesDetail
