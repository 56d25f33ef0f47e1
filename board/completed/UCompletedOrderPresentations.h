#pragma once

// What the completed-order detail page and its payments section show for an order, apart from
// their widgets: which sections and buttons appear, whether a reorder may still be made, the sum
// of the card and branded-balance payments and the rows of the payments popup. Plain functions
// over the order, tested by tables. GUI thread only (locale texts).

#include "UTypes.Base.h"

#include <QString>

#include <vector>

class TOrder;

struct TCompletedDetailView
{
    bool ShowDeliveryInfo = false;    // the single delivery's section
    bool ShowDeliveriesList = false;  // the list of several deliveries
    bool ShowNonDeliveryInfo = false; // hall and packing progress
    bool ShowRiderMessage = false;
    bool ShowDropImage = false;
    bool ShowPayments = false;
    bool ShowReorder = false;
};

[[nodiscard]] TCompletedDetailView BuildCompletedDetailView(const TOrder &AOrder, bool AReadOnly);

// A reorder may be made until three hours after the order last finished and three hours after
// it was last cancelled (each counts only when the order has such a status).
[[nodiscard]] bool ReorderWindowOpen(const TOrder &AOrder, TDateTime ANow);

// The sum of the card and branded-balance payments not cancelled.
struct TPaymentSummaryView
{
    // The locale key of the kind ("text.Commons.ComplexPayment" ...), empty when the order has
    // neither kind.
    QString KindKey;
    std::int64_t Total = 0;
    // The total with its thousands grouped, or "-" for none.
    QString TotalText;
    // The total is what the rider was to collect (primary colour), else it shows in red.
    bool MatchesDeferred = false;
};
[[nodiscard]] TPaymentSummaryView BuildPaymentSummary(const TOrder &AOrder);

// One row of the payments popup: a card or branded-balance payment, newest approval first.
struct TPaymentRowView
{
    int PaymentIndex = -1; // in the order's payments
    bool Card = false;
    bool Canceled = false;
    QString KindText;   // paid or cancelled, card or balance
    QString ChargeText; // "formats.currency"
    QString TimeText;   // "yyyy-MM-dd hh:mm:ss"
    QString CardText;   // company, a blank, number (card rows)
    QString ApprovalNumber;
    QString RiderPhone; // the driver of the payment's delivery, separated
};
[[nodiscard]] std::vector<TPaymentRowView> BuildPaymentRows(const TOrder &AOrder);
// Payments other than card and balance stand before the first row: it starts lower then.
[[nodiscard]] bool PaymentRowsSkipFirst(const TOrder &AOrder);
