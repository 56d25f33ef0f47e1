#pragma once

// The departure and the arrival of a store's own (self) delivery, as the card's and the action
// bar's buttons ask: one flow for every caller.
//
// The delivery's status goes to PICKUP_FINISHED (departure) or DROP_FINISHED (arrival) on the
// server. Done: the sync message tells the store's other PCs, and an order the relay library
// handed over ("halvo_delivery", with the relay in use) tells the relay too. Refused: the
// warning toast "errors.deliveries.cannot-change", shown after AOnEnded so that the caller's
// screen is refreshed under it.
//
// AOnEnded runs once with the outcome. ADelivery belongs to AOrder, which the flow keeps alive
// until it ends. GUI thread only.

#include "UTypes.Orders.h"

#include <functional>
#include <memory>

class TDelivery;
class TOrder;

void RunSelfDeliveryStatusFlow(std::shared_ptr<TOrder> AOrder, TDelivery *ADelivery,
                               TDeliveriesStatus AStatus, std::function<void(bool)> AOnEnded);
