/*
 * Holds a popup's own copies of an order and a delivery, keeps them current and runs the store's
 * cancel on them. RefreshOrderPopup refills the copies in place when records with the same ids
 * arrive. CancelByStore starts an asynchronous request whose callbacks may come after the popup is
 * gone, so they work from captured values and touch the popup only after asking its lifetime
 * token.
 */
#include "UDeliveryQuestionPopups.h"

#include "UClientSyncMessages.h"
#include "UCommonOrderActionsUIHandler.h"
#include "UDeliveries.h"
#include "UDeliveryChangeRules.h"
#include "UDeliveryPopups.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "UOrderActionMessages.h"
#include "UOrderOperations.h"
#include "UOrders.h"
#include "UStores.h"
#include "UUsers.h"

#include <nlohmann/json.hpp>

TDeliveryQuestionPopup::TDeliveryQuestionPopup(const TCreateArgs &AArgs, const TOrder *AOrder,
                                               const TDelivery *ADelivery, const char *ATitleKey,
                                               const char *ACancelKey, const char *AConfirmKey)
    : TOrderQuestionPopup(AArgs, ATitleKey, ACancelKey, AConfirmKey)
{
    if (AOrder != nullptr)
        FOrder = OrderWorkingCopy(*AOrder);
    if (ADelivery != nullptr) {
        FDelivery = std::make_shared<TDelivery>();
        FDelivery->FromModel(*ADelivery, TAssignOp::aoCopy);
    }
}

TDeliveryQuestionPopup::~TDeliveryQuestionPopup() = default;

void TDeliveryQuestionPopup::RefreshOrderPopup(const QVariantList &,
                                               const QList<TObject *> &AObjects)
{
    // Expects the order at index 0 and the delivery at index 1; a shorter list changes nothing.
    if (!FOrder || AObjects.size() < 2)
        return;
    const auto *order = dynamic_cast<const TOrder *>(AObjects.at(0));
    if (order == nullptr || order->GetOrderId() != FOrder->GetOrderId())
        return;
    // The order is refilled even when the delivery that came with it is another one; the delivery
    // copy then stays as it was.
    FOrder->FromModel(*order, TAssignOp::aoCopy);
    if (const auto *delivery = dynamic_cast<const TDelivery *>(AObjects.at(1));
        delivery != nullptr && FDelivery && delivery->GetDeliveryId() == FDelivery->GetDeliveryId())
        FDelivery->FromModel(*delivery, TAssignOp::aoCopy);
}

void TDeliveryQuestionPopup::CancelByStore()
{
    if (!HasOrder() || DataUpdating())
        return;
    // Set before the request starts, so a second confirmation meanwhile stops at the DataUpdating
    // test above.
    SetDataUpdating(true);
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // The callbacks capture this shared pointer, which keeps the record alive until the request
    // has ended, even if the popup drops its own. The ids are copied for the same reason.
    const std::shared_ptr<TDelivery> delivery = FDelivery;
    const double orderId = FOrder->GetOrderId();
    const double deliveryId = FDelivery->GetDeliveryId();
    delivery->CancelDeliveryAsync(
        CurrentUser()->CurrentStoreId(), TDeliveriesCancelRequestType::dcrtCancelByStore,
        QString::fromUtf8(kReasonCancelDelivery),
        [this, alive, delivery, orderId, deliveryId](TObject *) {
            // The message, the deposits and the toast concern the whole program, so they come
            // before the lifetime test and happen even when the popup has been closed.
            TClientSyncData data;
            data.OrderId = orderId;
            data.DeliveryId = deliveryId;
            SendClientSyncMessage(TClientSyncEvent::cseDeliveryCancelSucceed, data);
            RefreshStoreDeposit();
            ShowOrderToast(QStringLiteral("messages.deliveryCanceled.CANCEL_BY_STORE"),
                           TToastType::totInfo);
            if (!alive.IsAlive())
                return;
            SetDataUpdating(false);
            SetModalResult(ModalResults::mrOk);
        },
        [this, alive, delivery, orderId, deliveryId](TObject *, int, const TGqlErrors &AErrors,
                                                     const QString &) {
            const TDeliveryCancelFailure failure =
                CancelDeliveryFailure(AErrors, TDeliveryCancelPurpose::dcpCancel);
            LogOrderFailure(QStringLiteral("DELIVERY_CANCEL_FAILED"), orderId, AErrors,
                            {{"deliveryId", deliveryId}, {"rejected", failure.Rejected}});
            ShowOrderToastText(failure.ToastText, TToastType::totWarning);
            if (!alive.IsAlive())
                return;
            SetDataUpdating(false);
            // Only a refusal closes the popup; after other failures it is merely no longer busy,
            // and the store can confirm again.
            if (failure.Rejected)
                SetModalResult(ModalResults::mrDeliveryActionRejected);
        });
}

std::optional<bool> CurrentStoreIsRoadShop()
{
    const TStore *store = CurrentUser()->CurrentStore();
    // An empty result keeps "no store" apart from "not a road shop", so callers can leave their
    // fee line alone.
    if (store == nullptr)
        return std::nullopt;
    return store->IsRoadShop();
}
