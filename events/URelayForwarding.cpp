/*
 * Keeps one replaceable forwarder and passes relay delivery statuses to it, or logs them while
 * none is installed.
 */
#include "URelayForwarding.h"

#include "UEnumWire.h"
#include "ULoggers.h"

#include <utility>

namespace {

// Created on first use, so installing works even during static initialisation.
TRelayDeliveryStatusForwarder &InstalledForwarder()
{
    static TRelayDeliveryStatusForwarder forwarder;
    return forwarder;
}

} // namespace

TRelayDeliveryStatusForwarder
InstallRelayDeliveryStatusForwarder(TRelayDeliveryStatusForwarder AForwarder)
{
    // Returning the previous forwarder lets the caller put it back later.
    return std::exchange(InstalledForwarder(), std::move(AForwarder));
}

void ForwardRelayDeliveryStatus(const QString &AOrderAgencyOrderId, TDeliveriesStatus AStatus,
                                TDateTime ADropExpectedAt, const QString &ARiderName,
                                const QString &ARiderId)
{
    // An empty function tests false, so a removed forwarder leads to the log line below.
    if (const TRelayDeliveryStatusForwarder &forwarder = InstalledForwarder()) {
        forwarder(AOrderAgencyOrderId, AStatus, ADropExpectedAt, ARiderName, ARiderId);
        return;
    }
    LoggerHandler().Info(QStringLiteral("SOCKET_EVENT_NOT_HANDLED"),
                         QStringLiteral("the delivery status %1 of relay order %2 is not sent "
                                        "back; not built yet: the relay binding")
                             .arg(EnumToWire(AStatus), AOrderAgencyOrderId));
}
