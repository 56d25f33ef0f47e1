#pragma once

// The save of the modify-order page: up to six updates sent one after another (payment, drop
// address, memo, phone, pickup wish time, store expected drop time), each only when its fields
// differ from the order as it was read, then either the order-updated sync message and back, or
// (for an immediate re-request) the delivery requested again.
//
// The server takes each update on its own, so a refusal in the middle leaves the earlier ones
// saved. After a refusal the order is read again: the page then shows the server's order with
// the edits that were not saved put back on it, and names which updates were saved and which
// not. A later save sends only what still differs. When the read fails too, the page counts the
// updates the server confirmed as saved.
//
// Every server call runs off the GUI thread (the model's asynchronous operations); the page is
// busy from the press until the chain ends, and a press while it is busy starts nothing. The
// chain owns its copies of the order; an answer that arrives after the page or its order is gone
// changes nothing. GUI thread only.

#include "UTypes.Orders.h"

class TFrameModifyOrder;

// Saves the page's order; ADeliveryType is the type of the delivery requested again after an
// immediate re-request (the agency's for the primary button, the store's own for the secondary).
void StartModifyOrderChain(TFrameModifyOrder &APage, TDeliveriesDeliveryType ADeliveryType);
