#pragma once

// The delivery popups the program has, as the order actions reach them (IDeliveryPopups): the
// request popup, the additional delivery's question and request, the rider chat and the
// detail of one delivery; every other popup is still answered by its stand-in. The main window
// installs them for its lifetime. GUI thread only.

#include "UDeliveryPopups.h"

class TOrderDeliveryPopups final : public TDeliveryPopupStandIns
{
public:
    TModalResult RequestDelivery(TFendixFormAnalytic *ACaller, TOrder &AOrder,
                                 TDelivery &ADelivery) override;
    TModalResult CreateAdditionDeliveries(TOrder &AOrder, TDelivery &ADelivery) override;
    TModalResult RequestDeliveryAddition(TOrder &AOrder, TDelivery &ADelivery) override;
    TModalResult ShowRiderMessage(const TOrder &AOrder, double ADeliveryId) override;
    TModalResult ShowDeliveryDetail(TFendixFormAnalytic *ACaller, TOrder &AOrder,
                                    TDelivery &ADelivery, bool AReadOnly) override;
};

// The program's popups (one for the process).
[[nodiscard]] TOrderDeliveryPopups &OrderDeliveryPopups();
