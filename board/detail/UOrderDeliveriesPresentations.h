#pragma once

// What the block of several deliveries shows, apart from its widgets: the title with the counts
// and the total price, which deliveries a page holds, and for each
// delivery its status text and which of its buttons show. Plain functions, tested by tables.

#include "UTypes.Orders.h"

#include <QString>

class TDelivery;
class TOrder;

// Deliveries a page of the block holds.
inline constexpr int kDeliveriesPerPage = 2;

struct TDeliveriesPage
{
    int PageCount = 0;
    // The page shown: APageIndex kept within the pages.
    int PageIndex = 0;
    // The first delivery of the page in the display list, and how many the page shows.
    int First = 0;
    int Count = 0;
};
[[nodiscard]] TDeliveriesPage DeliveriesPage(int ADeliveryCount, int APageIndex);

struct TDeliveriesTitle
{
    QString Title;  // "배달 정보 n건"
    QString Counts; // the non-zero counts: waiting, under way, done, cancelled
    QString Total;  // the delivery price of the deliveries that ran or run
};
// The title of AOrder's deliveries.
[[nodiscard]] TDeliveriesTitle BuildDeliveriesTitle(const TOrder &AOrder);

// The step a self delivery's button takes.
enum class TMultiDeliveryAction { None, Departure, Arrived };

struct TMultiDeliveryItemView
{
    QString StatusKey;
    bool IsSelf = false;
    TMultiDeliveryAction Action = TMultiDeliveryAction::None;
    bool ShowRiderMessage = false;
    bool ShowDropImage = false;
    // The compact line and the agency's progress graph (else the self graph).
    bool ShowAgencyParts = false;
};
[[nodiscard]] TMultiDeliveryItemView BuildMultiDeliveryItemView(const TDelivery &ADelivery,
                                                                bool AReadOnly);
