#pragma once

// The outcomes of an order action, decided once for every place the store presses it: a card of
// the board or the action bar of the order's detail page. The place (the site) only says how it
// shows the order being worked on and how it reads the order again where it shows it; what
// follows each outcome (a discard, the end of the busy state, which reads) is decided here, so
// the card and the bar cannot drift apart.
//
// The site's functions are called after the site may have gone (a pooled card shows another
// order, the page was left): each captures what it needs by value and checks its own lifetime.
// GUI thread only.

#include <QString>

#include <functional>
#include <memory>

class TFendixFormAnalytic;
class TOrder;
class TOrderActionMark;

struct TOrderActionSite
{
    // The popups' caller.
    TFendixFormAnalytic *Caller = nullptr;
    // Busy from the press on (the bar: its buttons wait while the popup is open), or only once
    // the popup is confirmed (a card: the board shows the order being worked on while the server
    // works, and reads it at once so that it does).
    bool BusyFromPress = false;
    // The order of ACopy shows as being worked on (true) or no longer (false).
    std::function<void(TOrder &ACopy, bool ABusy)> ShowBusy;
    // The site reads order AOrderId again where it shows it, beyond the board (AQueryId names the
    // part that changed; AForce reads it even where a quiet refresh would be skipped). Empty: the
    // site shows only what the board reads.
    std::function<void(double AOrderId, const QString &AQueryId, bool AForce)> ReadAgain;
};

// Accepts ACopy (a working copy of the site's order) through the common accept flow, holding
// AMark until the flow ends. Every end frees the site: confirmed and completed, or failed (the
// copy's unsaved changes are discarded), the board and the site read the order again; an
// aborted popup reads it again where the site was busy. False when the flow refused to start
// (the site is free again).
bool RunAcceptOrder(TOrderActionSite ASite, std::shared_ptr<TOrder> ACopy,
                    std::shared_ptr<TOrderActionMark> AMark);
