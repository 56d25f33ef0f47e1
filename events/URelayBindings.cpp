#include "URelayBindings.h"

#include "UEnumWire.h"
#include "ULoggers.h"

#include <nlohmann/json.hpp>

namespace {

class TRelayStatusStandIn final : public IRelayStatusPush
{
public:
    bool UpdateDeliveryStatus(double AOrderId, double ADeliveryId, const QString &,
                              TDeliveriesStatus ADeliveryStatus, const QString &, const QString &,
                              TDateTime) override
    {
        const QString status = EnumToWire(ADeliveryStatus);
        LoggerHandler().Info(
            QStringLiteral("RELAY_STATUS_NOT_SENT"),
            QStringLiteral("delivery status %1 of order %2 was not forwarded to the relay "
                           "library; the relay binding is not built yet")
                .arg(status, QString::number(AOrderId, 'f', 0)),
            nlohmann::ordered_json{{"orderId", AOrderId},
                                   {"deliveryId", ADeliveryId},
                                   {"status", status.toStdString()}});
        return false;
    }
};

IRelayStatusPush *&Installed()
{
    static IRelayStatusPush *installed = nullptr;
    return installed;
}

} // namespace

IRelayStatusPush &RelayStatusPush()
{
    static TRelayStatusStandIn standIn;
    IRelayStatusPush *installed = Installed();
    return installed != nullptr ? *installed : standIn;
}

IRelayStatusPush *InstallRelayStatusPush(IRelayStatusPush *APush)
{
    IRelayStatusPush *previous = Installed();
    Installed() = APush;
    return previous;
}
