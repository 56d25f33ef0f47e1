#pragma once

// The delivery popups the program has, as the order actions reach them (IDeliveryPopups): the
// request popup, the change popups (to the agency and to the store's own rider), the two cancel
// confirmations, the resolve guide, the extra-charge question, the additional delivery's
// question and request, the rider chat and the detail of one delivery. The main window installs
// them for its lifetime. GUI thread only.

#include "UDeliveryPopups.h"

class TOrderDeliveryPopups final : public IDeliveryPopups
{
public:
    TModalResult RequestDelivery(TFendixFormAnalytic *ACaller, TOrder &AOrder,
                                 TDelivery &ADelivery) override;
    TModalResult ChangeDelivery(TFendixFormAnalytic *ACaller, TOrder &AOrder,
                                TDelivery &ADelivery) override;
    TModalResult CancelDelivery(TOrder &AOrder, TDelivery &ADelivery) override;
    TModalResult CancelDeliveryForForDelivery(TOrder &AOrder, TDelivery &ADelivery) override;
    TModalResult ChangeToSelfDelivery(TOrder &AOrder, TDelivery &ADelivery) override;
    TModalResult ResolveDelivery(TOrder &AOrder, TDelivery &ADelivery) override;
    TModalResult ShowExtraCharge(TFendixFormAnalytic *ACaller, TOrder &AOrder) override;
    TModalResult CreateAdditionDeliveries(TOrder &AOrder, TDelivery &ADelivery) override;
    TModalResult RequestDeliveryAddition(TOrder &AOrder, TDelivery &ADelivery) override;
    TModalResult ShowRiderMessage(const TOrder &AOrder, double ADeliveryId) override;
    TModalResult ShowDeliveryDetail(TFendixFormAnalytic *ACaller, TOrder &AOrder,
                                    TDelivery &ADelivery, bool AReadOnly) override;
};

// The program's popups (one for the process).
[[nodiscard]] TOrderDeliveryPopups &OrderDeliveryPopups();
