#pragma once

// The delivery popups the program has, as the order actions reach them (IDeliveryPopups): the
// request popup; every other popup is still answered by its stand-in. The main window installs
// them for its lifetime. GUI thread only.

#include "UDeliveryPopups.h"

class TOrderDeliveryPopups final : public TDeliveryPopupStandIns
{
public:
    TModalResult RequestDelivery(TFendixFormAnalytic *ACaller, TOrder &AOrder,
                                 TDelivery &ADelivery) override;
};

// The program's popups (one for the process).
[[nodiscard]] TOrderDeliveryPopups &OrderDeliveryPopups();
