#pragma once

// The order actions that a card of the board and the action bar of the order's detail page both
// run, dispatched once for every place the store presses them (the site). The site only says
// how it shows the order being worked on, where it reads the order again and how it leaves an
// order that is gone; what follows each outcome of each action (a discard, the end of the busy
// state, which reads with which operation) is decided here, so the card and the bar cannot
// drift apart.
//
// When a site is busy: a flow without a popup (departure, arrival, prepared) shows the order
// being worked on from the press at every site; a flow with a popup (accept, resolve) from the
// press where the site says so (BusyFromPress: the bar holds every button of its page while the
// popup is open), else only once the accept popup is confirmed (a card: the board shows the
// order being worked on while the server works); request and cancel of a delivery leave the
// site free (the popup is modal). Every end frees the site.
//
// The site's functions are called after the site may have gone (a pooled card shows another
// order, the page was left): each captures what it needs by value and checks its own lifetime.
// GUI thread only.

#include <QString>

#include <functional>
#include <memory>

class TDelivery;
class TFendixFormAnalytic;
class TOrder;
class TOrderActionMark;

enum class TOrderActionKind {
    oakAccept,
    oakRequestDelivery,
    oakResolveDelivery,
    oakCancelDelivery,
    oakDeparture,
    oakArrival,
    oakPrepared
};

struct TOrderActionSite
{
    // The popups' caller.
    TFendixFormAnalytic *Caller = nullptr;
    // Busy from the press on in the flows with a popup (see above).
    bool BusyFromPress = false;
    // The order of ACopy shows as being worked on (true) or no longer (false).
    std::function<void(TOrder &ACopy, bool ABusy)> ShowBusy;
    // Called at the press of a flow without a popup, after ShowBusy: the site shows ACopy being
    // worked on at once (a card redraws itself from it). May be empty.
    std::function<void(TOrder &ACopy)> ShowWorkedOn;
    // The site shows the order from the board's reads (a card): every end reads it on the board
    // with the operation of the part the action changed.
    bool ShowsBoardOrder = false;
    // The site reads order AOrderId again where it shows it, beyond the board (AQueryId names
    // the part that changed, empty the whole order; AForce reads it even where a quiet refresh
    // would be skipped). Empty: the site shows only what the board reads.
    std::function<void(double AOrderId, const QString &AQueryId, bool AForce)> ReadAgain;
    // The site's host shows the order again by itself after a self delivery's status change
    // (instead of ReadAgain), given the flow's copy, which holds what the server answered (the
    // delivery's new status once the change went through). May be empty.
    std::function<void(const TOrder &ACopy)> RefreshHost;
    // The order has left the store's work (cancelled from the resolve guide): the site goes back
    // to where the store came from, instead of reading it again. May be empty.
    std::function<void()> Leave;
};

// Runs AKind on ACopy (a working copy of the site's order) and ADelivery (the copy's delivery
// the action is about), holding AMark until the flow ends. Accept: confirmed and completed, or
// failed (the copy's unsaved changes are discarded), the board and the site read the order
// again; an aborted popup reads it again where the site was busy. False when the flow refused
// to start (the site is free again): a departure or arrival without a delivery, a flow whose
// handler refused.
bool RunOrderAction(TOrderActionKind AKind, TOrderActionSite ASite, std::shared_ptr<TOrder> ACopy,
                    TDelivery *ADelivery, std::shared_ptr<TOrderActionMark> AMark);
