#pragma once

// The recount and redraw of the board after single reads' replies: replies that reach the GUI
// thread together (a flood of live events) recount and redraw the board once, when the last of
// them has run, still in the same turn; a lone reply does so at once.
//
// The main window owns it and answers for it through THost only. GUI thread only.

#include "ULifetimes.h"

#include <functional>
#include <vector>

class TMainReplyRescans final
{
public:
    struct THost
    {
        // The program ends: nothing is redrawn.
        std::function<bool()> IsTerminating;
        // Recounts and redraws the board: ATargetOrderId's card first (0: none); the orders
        // AChangedOrderIds names changed (empty: any order may have changed).
        std::function<void(double ATargetOrderId, const std::vector<double> &AChangedOrderIds)>
            Rescan;
        // AOrderId's card is filled again where it stands.
        std::function<void(double AOrderId)> RefreshCard;
    };

    explicit TMainReplyRescans(THost AHost);
    TMainReplyRescans(const TMainReplyRescans &) = delete;
    TMainReplyRescans &operator=(const TMainReplyRescans &) = delete;

    // A single read's reply about ATargetOrderId (0: any order) reached the board.
    void Replied(double ATargetOrderId);

private:
    THost FHost;
    // A recount is due at the end of the replies being delivered, for these orders' cards (or
    // every card).
    bool FPending = false;
    bool FAll = false;
    std::vector<double> FTargets;
    // Last: its tokens expire first when it goes.
    TLifetime FLifetime;
};
