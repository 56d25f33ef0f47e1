#pragma once

// The board's counts and the new-order reminder: the figures of the current orders (those
// awaiting acceptance, the left menu's badge, the title's count, the widget's groups), counted
// again after each change of the orders, and the reminder that repeats the new-order sound while
// orders await acceptance. An order awaiting acceptance leaves the figures at its deadline:
// the counts are made again when the earliest deadline among the orders counted passes (the
// cards count down only the orders shown; the reminder recounts only once a minute).
//
// The main window owns it; the board, the store label, the order notifications and the widget
// stay the window's and are told through THost only. GUI thread only.

#include "UCurrentOrderTallies.h"
#include "UDueTimers.h"
#include "UNewOrderTimers.h"

#include <functional>
#include <vector>

class TOrderList;
struct TWidgetOrderCounts;

class TMainOrderCounts final
{
public:
    struct THost
    {
        // The program ends: the reminder neither counts nor sounds.
        std::function<bool()> IsTerminating;
        // The board's current orders.
        TOrderList *Orders = nullptr;
        // The store label shows the count again.
        std::function<void()> ShowCount;
        // The board shows the orders again: ATargetOrderId's card first (0: none), the orders
        // AChangedOrderIds names changed (empty: any order may have changed).
        std::function<void(double ATargetOrderId, const std::vector<double> &AChangedOrderIds)>
            RefreshBoard;
        // The order notifications follow the orders AChangedOrderIds names (empty: every order).
        std::function<void(const std::vector<double> &AChangedOrderIds)> SynchronizeNotifications;
        // The widget shows the board's counts.
        std::function<void(const TWidgetOrderCounts &ACounts)> ShowWidgetCounts;
        // Called after each rescan (the owner's, which may change; optional).
        const std::function<void(double ATargetOrderId)> *Rescanned = nullptr;
    };

    explicit TMainOrderCounts(THost AHost);
    TMainOrderCounts(const TMainOrderCounts &) = delete;
    TMainOrderCounts &operator=(const TMainOrderCounts &) = delete;

    // Recounts the current orders and refreshes the board, the left menu, the order
    // notifications and the widget from them. AChangedOrderIds: the orders replies changed since
    // the last rescan, whose shares alone are counted again; empty: any order may have changed,
    // and every one is counted again.
    void Rescan(double ATargetOrderId, const std::vector<double> &AChangedOrderIds = {});
    // The counting part of the rescan: the figures from the orders AChangedOrderIds names (empty:
    // every order), the left menu told when its badge changed, the count shown. True when every
    // order was counted.
    bool Recount(const std::vector<double> &AChangedOrderIds);
    // The store's orders are gone: every figure is 0 (the widget shows it) and the reminder
    // stops.
    void Clear();

    [[nodiscard]] int AcceptableCount() const { return FTally.AcceptableCount(); }
    [[nodiscard]] int BadgeCount() const { return FTally.BadgeCount(); }
    // The orders the board's "all" tab counts.
    [[nodiscard]] int CountedCount() const { return FTally.CountedCount(); }
    [[nodiscard]] TNewOrderTimer &Reminder() { return FReminder; }

private:
    // The reminder fell due: recount, and sound it while orders still await acceptance.
    void ReminderDue();
    // Waits for the earliest acceptance deadline among the orders counted (none: no wait).
    void WatchAcceptDeadline();
    // That deadline passed: everything is counted again.
    void AcceptDeadlineDue();
    void ShowWidgetCounts();

    THost FHost;
    TCurrentOrderTally FTally;
    TNewOrderTimer FReminder{[this] { ReminderDue(); }};
    TDueTimer FAcceptDeadline{[this] { AcceptDeadlineDue(); }};
};
