#pragma once

#include "UReceiptOrders.h"
#include "UTypes.Accounts.h"

class TOrder;
class TOrderAgencyList;
class TStore;

// The receipt values of an order, taken on the GUI thread when a print request starts: the
// platform's display name from AAgencies, the ingredient-origin text of AStore (none without a
// store) and the addresses of AMainAddressType.
[[nodiscard]] TReceiptOrder MakeReceiptOrder(const TOrder &AOrder,
                                             const TOrderAgencyList &AAgencies,
                                             const TStore *AStore, TAddressType AMainAddressType);
