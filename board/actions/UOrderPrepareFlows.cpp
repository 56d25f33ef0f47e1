#include "UOrderPrepareFlows.h"

#include "UClientSyncMessages.h"
#include "UFrmToastMessage.h"
#include "UHistoryHandlers.h"
#include "ULocales.h"
#include "UOrderActionMessages.h"
#include "UOrderOperations.h"
#include "UOrders.h"
#include "UUsers.h"

namespace {

const QString kSentKey = QStringLiteral("text.Orders.CurrentOrders.preparedMessageSent");
const QString kSentToRiderKey =
    QStringLiteral("text.Orders.CurrentOrders.preparedMessageSentToRider");

// The status-history entry of a notification that went out.
void WriteHistory(const TOrder &AOrder, TAddressType AMain, const QString &ATitleKey)
{
    const bool roadMain = AMain == TAddressType::atRoad;
    const QString road = roadMain ? AOrder.GetShortDropAddressMain(TAddressType::atRoad)
                                  : AOrder.GetShortDropAddressSub(TAddressType::atRoad);
    const QString jibun = roadMain ? AOrder.GetShortDropAddressSub(TAddressType::atJibun)
                                   : AOrder.GetShortDropAddressMain(TAddressType::atJibun);
    HistoryHandlers().StatusHandler().CreateStatusHistory(
        AOrder.GetStoreId(), AOrder.GetOrderId(), 0, QString(), QString(),
        TDeliveriesStatus::dsNone, LocaleText(ATitleKey), QString(), road, jibun,
        AOrder.GetOrderDropAddress().GetBuildingName(), AOrder.GetDropAddressDetail(), 0x111111);
}

} // namespace

void RunPrepareOrderFlow(std::shared_ptr<TOrder> AOrder, const TPrepareOrderOptions &AOptions,
                         std::function<void()> AOnEnded)
{
    auto ended = [AOnEnded] {
        if (AOnEnded)
            AOnEnded();
    };
    if (!AOrder) {
        ended();
        return;
    }
    const int storeId = CurrentUser()->CurrentStoreId();
    const double orderId = AOrder->GetOrderId();

    // The other PCs of the store read the order again once the flow changed it on the server.
    auto sync = [orderId] {
        TClientSyncData data;
        data.OrderId = orderId;
        SendClientSyncMessage(TClientSyncEvent::cseOrderPrepareNotificationSucceed, data);
    };

    // Step 3, after the notification (or without one).
    auto finish = [AOrder, AOptions, storeId, orderId, ended, sync](bool ANotified) {
        if (!AOptions.BrisdeckStore) {
            ShowOrderToast(
                ANotified ? kSentKey
                          : QStringLiteral("text.Orders.CurrentOrders.preparedNothingToNotify"),
                TToastType::totInfo);
            ended();
            return;
        }
        AOrder->PrepareOrderAsync(
            storeId, orderId,
            [AOrder, ANotified, ended, sync](TObject *) {
                sync();
                // Without a notification no rider was told: the order is only marked prepared.
                ShowOrderToast(ANotified
                                   ? kSentKey
                                   : QStringLiteral("text.Orders.CurrentOrders.preparedMarked"),
                               TToastType::totInfo);
                ended();
            },
            [AOrder, ANotified, orderId, ended, sync](TObject *, int, const TGqlErrors &AErrors,
                                                      const QString &) {
                LogOrderFailure(QStringLiteral("ORDER_PREPARE_FAILED"), orderId, AErrors);
                // The notification changed the order all the same.
                if (ANotified)
                    sync();
                ShowOrderToast(
                    QStringLiteral("text.Orders.CurrentOrders.preparedMessageSendFailed"),
                    TToastType::totWarning);
                ended();
            });
    };

    if (!AOrder->CanPrepareForNotification()) {
        finish(false);
        return;
    }
    AOrder->PrepareOrderForNotificationAsync(
        storeId, orderId,
        [AOrder, AOptions, finish, sync](TObject *) {
            // A Brisdeck store tells the other PCs after its mark, the flow's last change.
            if (!AOptions.BrisdeckStore)
                sync();
            WriteHistory(*AOrder, AOptions.MainAddressType,
                         AOptions.BrisdeckStore ? kSentToRiderKey : kSentKey);
            finish(true);
        },
        [orderId, ended](TObject *, int, const TGqlErrors &AErrors, const QString &) {
            LogOrderFailure(QStringLiteral("ORDER_PREPARE_NOTIFICATION_FAILED"), orderId, AErrors);
            // The refusal's own text; one the table does not know reads as a failed notice.
            const QString prefix = QStringLiteral("errors.prepareOrderForNotification.");
            QString text = LocaleTextWithCode(prefix, FirstErrorCode(AErrors));
            if (text.isEmpty())
                text = LocaleText(prefix + QStringLiteral("ETC"));
            ShowOrderToastText(text, TToastType::totWarning);
            ended();
        });
}
