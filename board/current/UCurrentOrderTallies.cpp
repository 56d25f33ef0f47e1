/*
 * Keeps running totals over the current orders: those to accept, those that raise the badge, those
 * under each tab, and the accept deadlines. What each order added is stored as a share under its
 * id, so Update can take the old share off and add a new one for the given ids alone. If the list
 * no longer matches the one counted, Recount starts again from zero.
 */
#include "UCurrentOrderTallies.h"

#include "UDeliveries.h"
#include "UFrameCurrentOrderList.h"
#include "UOrderLists.h"
#include "UOrders.h"

#include <algorithm>

TCurrentOrderTally::TShare TCurrentOrderTally::ShareOf(const TOrder &AOrder)
{
    TShare share;
    share.NeedAccept = AOrder.IsNeedAccept();
    if (share.NeedAccept)
        share.AcceptDeadline = AOrder.AcceptDeadline();
    share.Badge = share.NeedAccept || AOrder.IsCanRequestDelivery()
                  || (AOrder.Deliveries().ActiveCount() <= 1
                      && (AOrder.IsDeliveryRequestFailed() || AOrder.IsDeliveryCanceled()));
    share.CountedTab = TOrderBoardState::Of(AOrder).CountedTab;
    return share;
}

// ASign is 1 to add and -1 to take off. Taking off needs the share as it was added, since the
// order itself may have changed meanwhile.
void TCurrentOrderTally::Apply(const TShare &AShare, int ASign)
{
    FAcceptable += AShare.NeedAccept ? ASign : 0;
    FBadge += AShare.Badge ? ASign : 0;
    FCounted += AShare.CountedTab != 0 ? ASign : 0;
    FTabCounts[static_cast<std::size_t>(AShare.CountedTab)] += ASign;
    if (!AShare.NeedAccept)
        return;
    if (ASign > 0) {
        FAcceptDeadlines.insert(AShare.AcceptDeadline);
    } else if (const auto counted = FAcceptDeadlines.find(AShare.AcceptDeadline);
               counted != FAcceptDeadlines.end()) {
        // Erasing through the iterator removes one entry; erasing by value would also drop other
        // orders with the same deadline.
        FAcceptDeadlines.erase(counted);
    }
}

int TCurrentOrderTally::TabCount(int ATab) const
{
    // Slot 0 collects orders without a tab, so asking for tab 0 gives 0.
    return ATab >= 1 && ATab < static_cast<int>(FTabCounts.size())
               ? FTabCounts[static_cast<std::size_t>(ATab)]
               : 0;
}

TDateTime TCurrentOrderTally::EarliestAcceptDeadline() const
{
    return FAcceptDeadlines.empty() ? 0 : *FAcceptDeadlines.begin();
}

void TCurrentOrderTally::Clear()
{
    FShares.clear();
    FAcceptDeadlines.clear();
    FCountedOrders.clear();
    FAcceptable = 0;
    FBadge = 0;
    FCounted = 0;
    FTabCounts.fill(0);
}

void TCurrentOrderTally::Recount(const TOrderList &AOrders)
{
    Clear();
    FShares.reserve(static_cast<std::size_t>(AOrders.Count()));
    FCountedOrders.assign(AOrders.begin(), AOrders.end());
    for (const TOrder *order : AOrders) {
        const TShare share = ShareOf(*order);
        // An id the list holds twice counts twice, as a walk over the list counts it; the
        // shares then no longer match the list, and each update recounts.
        FShares[order->GetOrderId()] = share;
        Apply(share, 1);
    }
}

bool TCurrentOrderTally::Update(const TOrderList &AOrders, const std::vector<double> &AOrderIds)
{
    // Another list than the one counted (an order added, taken off or replaced): everything is
    // counted again, as the board's tabs are.
    if (!std::equal(AOrders.begin(), AOrders.end(), FCountedOrders.begin(), FCountedOrders.end())) {
        Recount(AOrders);
        return false;
    }
    for (const double id : AOrderIds) {
        const auto known = FShares.find(id);
        if (known != FShares.end()) {
            Apply(known->second, -1);
            FShares.erase(known);
        }
        if (const TOrder *order = AOrders.GetOrder(id)) {
            const TShare share = ShareOf(*order);
            FShares.emplace(id, share);
            Apply(share, 1);
        }
    }
    // Two orders with one id leave one share against a count of 2, which forces the recount.
    if (FShares.size() == static_cast<std::size_t>(AOrders.Count()))
        return true;
    Recount(AOrders);
    return false;
}
