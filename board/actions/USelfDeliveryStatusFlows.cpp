/*
 * Sends the new status through the delivery's own server call and spreads it once accepted: first
 * to the store's other PCs, then, for a relay order, to the relay. Both success and refusal report
 * through the one ended wrapper, which tolerates an empty AOnEnded.
 */
#include "USelfDeliveryStatusFlows.h"

#include "UAppSettings.h"
#include "UClientSyncMessages.h"
#include "UDeliveries.h"
#include "UFrmToastMessage.h"
#include "UOrderActionMessages.h"
#include "UOrders.h"
#include "URelayBindings.h"
#include "UUsers.h"

void RunSelfDeliveryStatusFlow(std::shared_ptr<TOrder> AOrder, TDelivery *ADelivery,
                               TDeliveriesStatus AStatus, std::function<void(bool)> AOnEnded)
{
    auto ended = [AOnEnded](bool ADone) {
        if (AOnEnded)
            AOnEnded(ADone);
    };
    // Without an order or a delivery nothing is sent and no toast appears; AOnEnded gets false
    // before this function returns, so the caller must be ready for it by then.
    if (!AOrder || ADelivery == nullptr) {
        ended(false);
        return;
    }
    // ADelivery is a raw pointer, so both callbacks capture AOrder, even the refusal's, which
    // never reads it: the copy keeps the order alive until the answer.
    ADelivery->UpdateDeliveryStatusAsync(
        CurrentUser()->CurrentStoreId(), AStatus,
        [AOrder, ADelivery, AStatus, ended](TObject *) {
            TClientSyncData data;
            data.OrderId = AOrder->GetOrderId();
            data.DeliveryId = ADelivery->GetDeliveryId();
            SendClientSyncMessage(TClientSyncEvent::cseChangeDeliveryStatusSucceed, data);
            // An order the relay library handed over learns it too.
            if (AOrder->GetOrderAgencyId() == QLatin1String("halvo_delivery")
                && AppSettings().Default().UseHalvo())
                RelayStatusPush().UpdateDeliveryStatus(
                    AOrder->GetOrderId(), ADelivery->GetDeliveryId(),
                    AOrder->GetOrderAgencyOrderId(), AStatus, ADelivery->GetDriverPhone(),
                    ADelivery->GetDriverName(), ADelivery->GetDropExpectedAt());
            ended(true);
        },
        [AOrder, ended](TObject *, int, const TGqlErrors &, const QString &) {
            ended(false);
            ShowOrderToast(QStringLiteral("errors.deliveries.cannot-change"),
                           TToastType::totWarning);
        });
}
