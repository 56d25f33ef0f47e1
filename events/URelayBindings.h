#pragma once

// The status push to the relay library (the order platform's local app learns that a rider
// picked up or delivered an order it handed over), as the order actions reach it. The relay
// binding installs itself once it is there; until then a stand-in logs that a status was not
// forwarded (the order and delivery ids only: the rider's name and phone stay out of the log).
// GUI thread only.

#include "UTypes.Base.h"
#include "UTypes.Orders.h"

#include <QString>

class IRelayStatusPush
{
public:
    virtual ~IRelayStatusPush() = default;
    // True when the library took the status. AOrderId and ADeliveryId name the order for the
    // log; the library knows the order by its platform number AOrderAgencyOrderId.
    virtual bool UpdateDeliveryStatus(double AOrderId, double ADeliveryId,
                                      const QString &AOrderAgencyOrderId,
                                      TDeliveriesStatus ADeliveryStatus, const QString &ARiderId,
                                      const QString &ARiderName, TDateTime ADropExpectedAt) = 0;
};

// The installed binding, else the stand-in.
[[nodiscard]] IRelayStatusPush &RelayStatusPush();
// Installs APush (not owned; null puts the stand-in back) and returns the previous one.
IRelayStatusPush *InstallRelayStatusPush(IRelayStatusPush *APush);
