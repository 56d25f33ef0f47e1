#include "UDeliveryPopups.h"

#include "UDeliveries.h"
#include "ULoggers.h"
#include "UOrders.h"
#include "UTypes.Messages.h"
#include "UWindowMessageQueue.h"

#include <nlohmann/json.hpp>

TModalResult TDeliveryPopupStandIns::RequestDelivery(TFendixFormAnalytic *, TOrder &AOrder,
                                                     TDelivery &ADelivery)
{
    return NotInstalled("TFrmRequestDelivery", AOrder, ADelivery);
}

TModalResult TDeliveryPopupStandIns::ChangeDelivery(TFendixFormAnalytic *, TOrder &AOrder,
                                                    TDelivery &ADelivery)
{
    return NotInstalled("TFrmChangeDelivery", AOrder, ADelivery);
}

TModalResult TDeliveryPopupStandIns::CancelDelivery(TOrder &AOrder, TDelivery &ADelivery)
{
    return NotInstalled("TFrmCancelDelivery", AOrder, ADelivery);
}

TModalResult TDeliveryPopupStandIns::CancelDeliveryForForDelivery(TOrder &AOrder,
                                                                  TDelivery &ADelivery)
{
    return NotInstalled("TFrmCancelDeliveryForForDelivery", AOrder, ADelivery);
}

TModalResult TDeliveryPopupStandIns::ChangeToSelfDelivery(TOrder &AOrder, TDelivery &ADelivery)
{
    return NotInstalled("TFrmChangeToSelfDelivery", AOrder, ADelivery);
}

TModalResult TDeliveryPopupStandIns::ResolveDelivery(TOrder &AOrder, TDelivery &ADelivery)
{
    return NotInstalled("TFrmResolveDelivery", AOrder, ADelivery);
}

TModalResult TDeliveryPopupStandIns::ShowExtraCharge(TFendixFormAnalytic *, TOrder &AOrder)
{
    // No delivery is passed in here, so the order's current one supplies the delivery id for the
    // log.
    return NotInstalled("TFrmShowExtraCharge", AOrder, AOrder.CurrentDelivery());
}

TModalResult TDeliveryPopupStandIns::CreateAdditionDeliveries(TOrder &AOrder, TDelivery &ADelivery)
{
    return NotInstalled("TFrmCreateAdditionDeliveries", AOrder, ADelivery);
}

TModalResult TDeliveryPopupStandIns::RequestDeliveryAddition(TOrder &AOrder, TDelivery &ADelivery)
{
    return NotInstalled("TFrmRequestDeliveryAddition", AOrder, ADelivery);
}

TModalResult TDeliveryPopupStandIns::ShowRiderMessage(const TOrder &AOrder, double ADeliveryId)
{
    // Only the delivery's id is at hand, so this goes straight to the overload that takes ids.
    return NotInstalled("TFrmShowRiderMessage", AOrder.GetOrderId(), ADeliveryId);
}

TModalResult TDeliveryPopupStandIns::ShowDeliveryDetail(TFendixFormAnalytic *, TOrder &AOrder,
                                                        TDelivery &ADelivery, bool)
{
    return NotInstalled("TFrmShowDeliveryDetail", AOrder, ADelivery);
}

// Reduces the order and delivery to their ids, so nothing else of them can reach the log.
TModalResult TDeliveryPopupStandIns::NotInstalled(const char *APopup, const TOrder &AOrder,
                                                  const TDelivery &ADelivery)
{
    return NotInstalled(APopup, AOrder.GetOrderId(), ADelivery.GetDeliveryId());
}

TModalResult TDeliveryPopupStandIns::NotInstalled(const char *APopup, double AOrderId,
                                                  double ADeliveryId)
{
    const double orderId = AOrderId;
    const double deliveryId = ADeliveryId;
    // The ids are doubles: format 'f' with no decimals writes 1234567 in full, where the default
    // format would give 1.23457e+06. The delivery id appears only in the structured fields.
    LoggerHandler().Info(
        QStringLiteral("DELIVERY_POPUP_NOT_INSTALLED"),
        QStringLiteral("%1 was asked for order %2; no popups are installed, answered as closed")
            .arg(QLatin1String(APopup), QString::number(orderId, 'f', 0)),
        nlohmann::ordered_json{
            {"popup", APopup}, {"orderId", orderId}, {"deliveryId", deliveryId}});
    return ModalResults::mrCancel;
}

namespace {

IDeliveryPopups *&Installed()
{
    static IDeliveryPopups *installed = nullptr;
    return installed;
}

} // namespace

TModalResult OpenRiderMessage(const TOrder &AOrder, double ADeliveryId)
{
    // Without a real delivery id nothing is announced and no chat opens; the caller sees the same
    // result as for a closed popup.
    if (ADeliveryId <= 0)
        return ModalResults::mrCancel;
    // The delivery's messages count as read from here on.
    UmUpdateNewRiderMessages read;
    read.DeliveryId = ADeliveryId;
    read.IsNew = false;
    // Sent before the chat because the popup is modal: afterwards, the delivery would stay marked
    // as new for as long as the chat is open.
    WindowMessages::Send(read);
    return DeliveryPopups().ShowRiderMessage(AOrder, ADeliveryId);
}

// The choice is made anew on each call, so a reference kept across InstallDeliveryPopups would
// still lead to the earlier popups.
IDeliveryPopups &DeliveryPopups()
{
    static TDeliveryPopupStandIns standIns;
    IDeliveryPopups *installed = Installed();
    return installed != nullptr ? *installed : standIns;
}

IDeliveryPopups *InstallDeliveryPopups(IDeliveryPopups *APopups)
{
    // Read before the overwrite, so that a caller can install its own popups for a while and then
    // put these back. The installed object must outlive its installation, as only its address is
    // kept.
    IDeliveryPopups *previous = Installed();
    Installed() = APopups;
    return previous;
}

IDeliveryPopups *InstalledDeliveryPopups()
{
    return Installed();
}
