#pragma once

#include "UTypes.Base.h"

#include <array>
#include <set>
#include <unordered_map>
#include <vector>

class TOrder;
class TOrderList;

// The main window's figures of the current orders: how many wait for acceptance, how many the
// left menu's badge counts (to accept, to request a delivery for, or whose delivery stopped) and
// how many the board counts on its "all" tab and on each of its other tabs (the first tab whose
// rule holds; the widget shows the first four). A recount walks the list; an update after replies
// about named orders takes each named order's old share off and its new share on, so a reply
// costs what it changed, not a walk over the board. An update whose list does not hold the orders
// counted, in their places (an order came or went, named or not), recounts, as the board counts
// its tabs again then: what changed with time alone (an order whose acceptance time ran out and
// that its platform took back) leaves the badge, the title and the tabs at once, so they never
// tell different figures. Otherwise it waits for the next recount. It keeps the acceptance
// deadlines of the orders it counts as awaiting acceptance, so that its owner recounts when the
// first of them passes: an order leaves the figures at its deadline, whether or not its card
// counts it down on screen. GUI thread only.
class TCurrentOrderTally final
{
public:
    void Recount(const TOrderList &AOrders);
    // AOrderIds: the orders whose content changed since the last recount or update (an id the
    // list no longer holds takes its share off). False when it had to recount: orders came or
    // went, and whatever else is kept per order must be brought up to date in full too.
    bool Update(const TOrderList &AOrders, const std::vector<double> &AOrderIds);
    void Clear();

    [[nodiscard]] int AcceptableCount() const { return FAcceptable; }
    [[nodiscard]] int BadgeCount() const { return FBadge; }
    [[nodiscard]] int CountedCount() const { return FCounted; }
    // ATab from 1 to 5, as the board's tabs.
    [[nodiscard]] int TabCount(int ATab) const;
    // The earliest acceptance deadline of the orders counted as awaiting acceptance (the
    // server-synchronised clock's time); 0 when none is counted so.
    [[nodiscard]] TDateTime EarliestAcceptDeadline() const;

private:
    struct TShare
    {
        bool NeedAccept = false;
        // The order's acceptance deadline, while it awaits acceptance.
        TDateTime AcceptDeadline = 0;
        bool Badge = false;
        // The board's tab that counts the order, 0 for none.
        int CountedTab = 0;
    };
    [[nodiscard]] static TShare ShareOf(const TOrder &AOrder);
    void Apply(const TShare &AShare, int ASign);

    std::unordered_map<double, TShare> FShares;
    // The orders counted, in the list's places: an update on another list recounts.
    std::vector<const TOrder *> FCountedOrders;
    int FAcceptable = 0;
    int FBadge = 0;
    int FCounted = 0;
    std::array<int, 6> FTabCounts{};
    // The deadlines of the orders counted as awaiting acceptance, one for each.
    std::multiset<TDateTime> FAcceptDeadlines;
};
