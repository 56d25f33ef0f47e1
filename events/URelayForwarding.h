#pragma once

#include "UTypes.Base.h"
#include "UTypes.Orders.h"

#include <QString>

#include <functional>

// Where the delivery statuses of relay orders go back to the order platform's local app: the
// relay binding installs its forwarder when it is made. Until one is installed a status is only
// logged. GUI thread only.
using TRelayDeliveryStatusForwarder = std::function<void(
    const QString &AOrderAgencyOrderId, TDeliveriesStatus AStatus, TDateTime ADropExpectedAt,
    const QString &ARiderName, const QString &ARiderId)>;

// Installs AForwarder (an empty one removes it); returns the previous one.
TRelayDeliveryStatusForwarder
InstallRelayDeliveryStatusForwarder(TRelayDeliveryStatusForwarder AForwarder);

// Hands one status to the installed forwarder.
void ForwardRelayDeliveryStatus(const QString &AOrderAgencyOrderId, TDeliveriesStatus AStatus,
                                TDateTime ADropExpectedAt, const QString &ARiderName,
                                const QString &ARiderId);
