#pragma once

// The status push to the relay library (the order platform's local app learns that a rider
// was assigned, picked up or delivered an order it handed over), as the order actions and the
// live events reach it: one way for both. The relay connector (UHalvoDllServices.h) is it.
// GUI thread only.

#include "UTypes.Base.h"
#include "UTypes.Orders.h"

#include <QString>

class IRelayStatusPush
{
public:
    virtual ~IRelayStatusPush() = default;
    // True when the status was handed on to be sent (it goes without waiting for the app, and
    // only while the link is connected). AOrderId and ADeliveryId name the order for the
    // log; the library knows the order by its platform number AOrderAgencyOrderId. ARiderId is
    // the rider's phone and ARiderName the rider's name: personal data, never logged.
    virtual bool UpdateDeliveryStatus(double AOrderId, double ADeliveryId,
                                      const QString &AOrderAgencyOrderId,
                                      TDeliveriesStatus ADeliveryStatus, const QString &ARiderId,
                                      const QString &ARiderName, TDateTime ADropExpectedAt) = 0;
};

[[nodiscard]] IRelayStatusPush &RelayStatusPush();
