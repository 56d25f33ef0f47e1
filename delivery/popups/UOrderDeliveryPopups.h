#pragma once

// The delivery popups the program has, as the order actions reach them (IDeliveryPopups): the
// request popup, the change popups (to the agency and to the store's own rider), the two cancel
// confirmations, the resolve guide and the extra-charge question. The main window installs them
// for its lifetime. GUI thread only.

#include "UDeliveryPopups.h"

class TOrderDeliveryPopups final : public TDeliveryPopupStandIns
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
};

// The program's popups (one for the process).
[[nodiscard]] TOrderDeliveryPopups &OrderDeliveryPopups();
