#include "UDeliveryPopups.h"

#include "UDeliveries.h"
#include "ULoggers.h"
#include "UOrders.h"

#include <nlohmann/json.hpp>

namespace {

// Every popup answers "closed" and says in the log that it was asked for.
class TDeliveryPopupStandIns final : public IDeliveryPopups
{
public:
    TModalResult RequestDelivery(TFendixFormAnalytic *, TOrder &AOrder,
                                 TDelivery &ADelivery) override
    {
        return NotBuilt("TFrmRequestDelivery", AOrder, ADelivery);
    }
    TModalResult ChangeDelivery(TFendixFormAnalytic *, TOrder &AOrder,
                                TDelivery &ADelivery) override
    {
        return NotBuilt("TFrmChangeDelivery", AOrder, ADelivery);
    }
    TModalResult CancelDelivery(TOrder &AOrder, TDelivery &ADelivery) override
    {
        return NotBuilt("TFrmCancelDelivery", AOrder, ADelivery);
    }
    TModalResult CancelDeliveryForForDelivery(TOrder &AOrder, TDelivery &ADelivery) override
    {
        return NotBuilt("TFrmCancelDeliveryForForDelivery", AOrder, ADelivery);
    }
    TModalResult ChangeToSelfDelivery(TOrder &AOrder, TDelivery &ADelivery) override
    {
        return NotBuilt("TFrmChangeToSelfDelivery", AOrder, ADelivery);
    }
    TModalResult ResolveDelivery(TOrder &AOrder, TDelivery &ADelivery) override
    {
        return NotBuilt("TFrmResolveDelivery", AOrder, ADelivery);
    }

private:
    static TModalResult NotBuilt(const char *APopup, const TOrder &AOrder,
                                 const TDelivery &ADelivery)
    {
        const double orderId = AOrder.GetOrderId();
        const double deliveryId = ADelivery.GetDeliveryId();
        LoggerHandler().Info(
            QStringLiteral("DELIVERY_POPUP_NOT_BUILT"),
            QStringLiteral("%1 was asked for order %2; not built yet, answered as closed")
                .arg(QLatin1String(APopup), QString::number(orderId, 'f', 0)),
            nlohmann::ordered_json{
                {"popup", APopup}, {"orderId", orderId}, {"deliveryId", deliveryId}});
        return ModalResults::mrCancel;
    }
};

IDeliveryPopups *&Installed()
{
    static IDeliveryPopups *installed = nullptr;
    return installed;
}

} // namespace

IDeliveryPopups &DeliveryPopups()
{
    static TDeliveryPopupStandIns standIns;
    IDeliveryPopups *installed = Installed();
    return installed != nullptr ? *installed : standIns;
}

IDeliveryPopups *InstallDeliveryPopups(IDeliveryPopups *APopups)
{
    IDeliveryPopups *previous = Installed();
    Installed() = APopups;
    return previous;
}
