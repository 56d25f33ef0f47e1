/*
 * Asks the store whether to cancel an order and cancels it on the server. The popup works on a
 * copy of the order, Confirm hands that copy to CancelOrder, and CancelOrder makes another one for
 * the request, so neither depends on the caller's record. After a success the receipt, the sync
 * message and the deposit refresh come before the caller's callback; a failure is logged and
 * passed on. The popup's callbacks check a lifetime token before they touch it.
 */
#include "UFrmCancelOrder.h"

#include "UClientSyncMessages.h"
#include "UCommonOrderActionsUIHandler.h"
#include "UFendixLabels.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "UOrderActionMessages.h"
#include "UOrderActionRules.h"
#include "UOrderOperations.h"
#include "UOrderReceiptPrints.h"
#include "UOrders.h"
#include "UUsers.h"

// ---- The cancellation

void TFrmCancelOrder::CancelOrder(const TOrder *AOrder, double AOrderId,
                                  std::function<void()> AOnCompleted, TOnCancelFailed AOnFailed)
{
    // Neither callback runs in this case, so a caller must not wait for one.
    if (AOrder == nullptr)
        return;
    // The operation's own copy: the caller's record may go before the answer comes.
    std::shared_ptr<TOrder> order = OrderWorkingCopy(*AOrder);
    // The callbacks hold the copy, which keeps it alive until the answer and lets the success
    // print from it.
    order->CancelOrderAsync(
        CurrentUser()->CurrentStoreId(), AOrderId,
        [order, AOrderId, AOnCompleted](TObject *) {
            PrintOrderReceiptsInBackground(*order, true, false);
            TClientSyncData data;
            data.OrderId = AOrderId;
            SendClientSyncMessage(TClientSyncEvent::cseOrderCancelSucceed, data);
            RefreshStoreDeposit();
            if (AOnCompleted)
                AOnCompleted();
        },
        [order, AOrderId, AOnFailed](TObject *, int, const TGqlErrors &AErrors,
                                     const QString &AContent) {
            LogOrderFailure(QStringLiteral("ORDER_CANCEL_FAILED"), AOrderId, AErrors);
            if (AOnFailed)
                AOnFailed(AContent, AErrors);
        });
}

// ---- The popups

TOrderCancelPopup::TOrderCancelPopup(const TCreateArgs &AArgs, const TOrder *AOrder,
                                     const char *ATitleKey, const char *ACancelKey,
                                     const char *AConfirmKey)
    : TOrderQuestionPopup(AArgs, ATitleKey, ACancelKey, AConfirmKey)
{
    if (AOrder != nullptr) {
        FOrder = OrderWorkingCopy(*AOrder);
        FOrderId = FOrder->GetOrderId();
    }
}

TOrderCancelPopup::~TOrderCancelPopup() = default;

void TOrderCancelPopup::RefreshOrderPopup(const QVariantList &, const QList<TObject *> &AObjects)
{
    if (FOrder == nullptr || AObjects.isEmpty())
        return;
    // Anything but a record of the same order is ignored; a match is copied into the existing
    // object, so a pointer from Order() stays valid.
    const auto *order = dynamic_cast<const TOrder *>(AObjects.first());
    if (order == nullptr || order->GetOrderId() != FOrderId)
        return;
    FOrder->FromModel(*order, TAssignOp::aoCopy);
    FOrderId = FOrder->GetOrderId();
}

void TOrderCancelPopup::Confirm()
{
    SetDataUpdating(true);
    // The answer may come after the popup is gone. The token is captured beside this and asked
    // first, because the popup's members must not be touched once it has been freed.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    TFrmCancelOrder::CancelOrder(
        FOrder.get(), FOrderId,
        [this, alive] {
            if (!alive.IsAlive())
                return;
            SetDataUpdating(false);
            SetModalResult(ModalResults::mrOk);
        },
        [this, alive](const QString &, const TGqlErrors &AErrors) {
            if (!alive.IsAlive())
                return;
            SetDataUpdating(false);
            // CancelOrderFailure decides from the errors whether the popup closes; the toast is
            // shown in both cases.
            const TOrderPopupFailure failure = CancelOrderFailure(AErrors);
            if (failure.ClosePopup)
                SetModalResult(ModalResults::mrCancel);
            ShowOrderToastText(failure.ToastText, TToastType::totWarning);
        });
}

TFrmCancelOrder::TFrmCancelOrder(const TCreateArgs &AArgs, const TOrder *AOrder)
    : TOrderCancelPopup(AArgs, AOrder, "text.Orders.CurrentOrders.TitleCancelOrder",
                        "text.Commons.No", "text.Commons.Yes")
{
    lblDesc = AddDescription("lblDesc", "text.Orders.CurrentOrders.DescCancelOrder");
}

TModalResult TFrmCancelOrder::Execute(TFendixFormAnalytic *ACaller, const TOrder &AOrder,
                                      const QVariantList &AData)
{
    const TOrder *order = &AOrder;
    return ExecuteMade(ParentForm(), ACaller, AData,
                       [order](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmCancelOrder(AArgs, order);
                       });
}

void TFrmCancelOrder::showEvent(QShowEvent *AEvent)
{
    // Only a delivery has a running delivery to cancel with the order.
    lblDesc->setVisible(FOrder != nullptr
                        && FOrder->GetServeType() == TOrdersServeType::ostDelivery);
    TOrderCancelPopup::showEvent(AEvent);
}
