#pragma once

// Setting an order prepared, as the card's and the action bar's prepared buttons ask: one flow,
// its steps in one order for every caller.
//
// 1. The rider's notification: a server call, made only while the order has one to send (an
//    agency delivery before pickup that was not notified yet). Refused: a warning toast with the
//    refusal's code; the flow ends.
// 2. When a notification went out: the status-history entry of it.
// 3. A Brisdeck store marks the order prepared on the server too (its toast says whether that
//    worked, and that the rider was told only when a notification went out). Any other store
//    shows that the rider was told, or, with nothing to notify, that nothing was sent: no
//    message is claimed that was not sent.
//
// The sync message that tells the store's other PCs to read the order again goes out once,
// after the flow's last change on the server: after the notification in any other store, after
// the mark in a Brisdeck store (with or without a notification), or after a refused mark when a
// notification went out. A flow that changed nothing (nothing to notify, or every step refused)
// sends none.
//
// AOnEnded runs once when the flow ends, whichever way (the caller unflags and re-reads the
// order). The flow keeps AOrder alive until then: its server answers are delivered to it.
// Logs carry ids only. GUI thread only.

#include "UTypes.Accounts.h"

#include <functional>
#include <memory>

class TOrder;

struct TPrepareOrderOptions
{
    bool BrisdeckStore = false;
    // The drop address's main form in the history entry.
    TAddressType MainAddressType = TAddressType::atRoad;
};

void RunPrepareOrderFlow(std::shared_ptr<TOrder> AOrder, const TPrepareOrderOptions &AOptions,
                         std::function<void()> AOnEnded);
