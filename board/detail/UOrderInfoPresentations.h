#pragma once

// What the current-order detail's sections show, apart from their widgets: the countdown to the
// automatic rejection, the order channel, phones, amounts and lines of the order info, the
// pickup text and progress steps of a hall or packing order, and the identifiers of the
// order-number title. Plain functions of an order and a time, tested by tables. GUI thread only:
// the locale tables and the order-platform list are read.

#include "UTypes.Base.h"

#include <QString>

#include <array>
#include <cstdint>

class TOrder;
class TOrderProduct;
class TOrderProductOption;

// ---- The countdown to the automatic rejection

// Where an order that awaits acceptance stands at ANow.
struct TRejectCountdown
{
    std::int64_t RemainingMs = 0;
    // The deadline passed: the order counts as rejected and nothing counts down.
    bool Expired = false;
    // The first tick's interval, so that every tick falls on a whole second of the deadline.
    int FirstIntervalMs = 1000;
    // "m분 s초" of the time left (empty once expired).
    QString TimeLeftText;
};
[[nodiscard]] TRejectCountdown RejectCountdown(const TOrder &AOrder, TDateTime ANow);
// "formats.minute-second-short" with the whole minutes and the seconds after them.
[[nodiscard]] QString RemainingTimeText(std::int64_t ARemainingMs);

// ---- Order info rows

// The key of the order's channel: the channel in lower case, the platform for an empty or "ETC"
// channel, "unknown" for neither.
[[nodiscard]] QString OrderChannelKey(const TOrder &AOrder);
// Channels whose orders are taken by proxy: their name is red and tagged.
[[nodiscard]] bool IsProxyOrderChannel(const QString &AChannelKey);
// "[대기번호 12번]", or empty without a daily number.
[[nodiscard]] QString WaitingNumberText(const TOrder &AOrder);

struct TPhoneRow
{
    QString Orderer;
    QString Receiver; // "(수령인 : 010-...)" when the receiver's phone differs; else empty
};
[[nodiscard]] TPhoneRow PhoneRow(const TOrder &AOrder);

// The drop address's main text ("<short address> <detail>", trimmed), empty without one.
[[nodiscard]] QString MainAddressText(const TOrder &AOrder);
// What the address label shows when there is no address.
[[nodiscard]] QString NoAddressText(const TOrder &AOrder);

struct TAmountRow
{
    QString ActualPay;
    // Tips and the cup deposit on one line, with its info icon.
    bool TipAndDepositVisible = false;
    QString TipAndDeposit;
    QString DeliveryTip; // the tip line, or the deposit alone; empty: hidden
    bool TaxFreeIconVisible = false;
    int PaymentImage = -1; // none
    QString PaymentText;
    QString DeferredPrice; // empty: hidden
};
[[nodiscard]] TAmountRow AmountRow(const TOrder &AOrder);

// An order line's name with its count, and its total.
[[nodiscard]] QString OrderLineName(const TOrderProduct &AProduct);
[[nodiscard]] QString OrderLineTotal(const TOrderProduct &AProduct);
// An option's price on its line: "+ " and its unit price times its count.
[[nodiscard]] QString OrderOptionPrice(const TOrderProductOption &AOption);

// ---- Hall and packing progress

// The pickup text of an open order at ANow against its pickupWishAt (before, around, after).
[[nodiscard]] QString PickupWishText(TDateTime APickupWishAt, TDateTime ANow);
struct TPickupStatus
{
    QString Text;
    bool TimerOn = false; // the text follows the clock, once a second
};
[[nodiscard]] TPickupStatus PickupStatus(const TOrder &AOrder, TDateTime ANow);

// The three steps: order received, prepared, handed over.
struct TProgressSteps
{
    enum TIcon : int { None = -1, Done = 0, Canceled = 1 };
    std::array<int, 3> Icons{None, None, None};
    std::array<QString, 3> Times; // "HH:mm"; empty: hidden
    int LastDone = 0;             // the step the progress line reaches (0: none drawn)
};
[[nodiscard]] TProgressSteps ProgressSteps(const TOrder &AOrder);

// ---- Order identifiers

// A number written plainly ("1234567", no grouping, no decimals), as copied to the clipboard.
[[nodiscard]] QString PlainNumber(double AValue);
// Whether the order-number title offers the identifiers tooltip (hall and packing store orders
// have no other identifier).
[[nodiscard]] bool HasOtherIdentifiers(const TOrder &AOrder);

struct TOrderIdentifiers
{
    bool AgencyVisible = false;
    QString AgencyText;
    QString AgencyOrderId; // what a click copies
    bool DeliveryVisible = false;
    QString DeliveryText;
    QString DeliveryId;
};
[[nodiscard]] TOrderIdentifiers OrderIdentifiers(const TOrder &AOrder);
