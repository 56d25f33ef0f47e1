#include "UModifyOrderChains.h"

#include "UClientSyncMessages.h"
#include "UCommonOrderActionsUIHandler.h"
#include "UDeliveries.h"
#include "UFrameModifyOrder.h"
#include "UFrmToastMessage.h"
#include "ULoggers.h"
#include "UModifyOrderRules.h"
#include "UOrderActionMessages.h"
#include "UOrderOperations.h"
#include "UOrders.h"
#include "USystemTimes.h"
#include "UTypes.Messages.h"
#include "UTypes.Model.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QPointer>

#include <nlohmann/json.hpp>

#include <exception>
#include <memory>

namespace {

using json = nlohmann::ordered_json;

json StepNames(const QList<TModifyStep> &ASteps)
{
    json names = json::array();
    for (const TModifyStep step : ASteps)
        names.push_back(ModifyStepName(step));
    return names;
}

// One save, from the press to the page shown again. It keeps itself alive through the
// callbacks of the operation it waits for.
class TModifyOrderChain final : public std::enable_shared_from_this<TModifyOrderChain>
{
public:
    TModifyOrderChain(TFrameModifyOrder &APage, TDeliveriesDeliveryType ADeliveryType)
        : FPage(&APage), FDeliveryType(ADeliveryType)
    {
    }

    void Start();

private:
    // The page's order while the page shows it (nullptr once the page or the order is gone).
    [[nodiscard]] TOrder *PageOrder() const;
    void RunStep(int AIndex);
    void SendStep(TModifyStep AStep, int AIndex);
    void StepFailed(TModifyStep AStep, const TGqlErrors &AErrors);
    void ShowAfterFailure(const TOrder *AServerOrder);
    void Completed();
    void RequestDeliveryAgain();
    void DeliveryRequested();
    void DeliveryRequestFailed(const QString &AContent, const TGqlErrors &AErrors);
    void Finish(TClientSyncEvent AEvent, double ADeliveryId);

    QPointer<TFrameModifyOrder> FPage;
    TDeliveriesDeliveryType FDeliveryType;
    TOrderModifyType FModifyType = TOrderModifyType::omtNone;
    int FStoreId = 0;
    double FOrderId = 0;
    // The edited order as the press found it: every step reads its values from it.
    std::unique_ptr<TOrder> FWork;
    // The order as it was read: a step is sent only where the working copy differs from it.
    std::unique_ptr<TOrder> FOriginal;
    // The record the running step sends; the server's answer is read into it.
    std::shared_ptr<TOrder> FSender;
    QList<TModifyStep> FSaved;
    TModifyStep FFailed = TModifyStep::mstPaymentInfo;
};

TOrder *TModifyOrderChain::PageOrder() const
{
    return FPage.isNull() ? nullptr : FPage->Order();
}

void TModifyOrderChain::Start()
{
    TOrder *order = PageOrder();
    if (order == nullptr || FPage->DataUpdating() || FPage->OrgOrder() == nullptr)
        return;
    FPage->SetDataUpdating(true);
    FModifyType = FPage->ModifyType();
    FOrderId = order->GetOrderId();
    const TUser *user = CurrentUser();
    if (user == nullptr || !user->LoggedIn() || user->CurrentStore() == nullptr) {
        FPage->SetDataUpdating(false);
        return;
    }
    FStoreId = user->CurrentStoreId();
    // A reservation's rider comes at its pickup wish time too (twenty minutes before the drop):
    // once it has passed the page refuses, not the server.
    if (FModifyType == TOrderModifyType::omtRequestDeliveryImmediatly
        && order->GetPickupWishAt() > 0 && order->GetPickupWishAt() < SystemNow()) {
        ShowOrderToast(QStringLiteral("errors.orders.over-pickupWishAt"), TToastType::totWarning);
        FPage->SetDataUpdating(false);
        return;
    }
    try {
        FWork = std::make_unique<TOrder>();
        FWork->FromModel(*order, TAssignOp::aoCopy);
        FOriginal = std::make_unique<TOrder>();
        FOriginal->FromModel(*FPage->OrgOrder(), TAssignOp::aoCopy);
    } catch (const std::exception &AError) {
        // Ids only: the order's values hold the customer's phone and address.
        LoggerHandler().Error(QStringLiteral("ORDER_MODIFY_ERROR"),
                              QStringLiteral("the save could not start: ")
                                  + QString::fromUtf8(AError.what()),
                              json{{"orderId", FOrderId}, {"storeId", FStoreId}});
        FWork.reset();
        FOriginal.reset();
        FPage->SetDataUpdating(false);
        return;
    }
    RunStep(0);
}

void TModifyOrderChain::RunStep(int AIndex)
{
    if (PageOrder() == nullptr)
        return; // the page went away: what was sent stays sent, nothing more goes out
    for (int i = AIndex; i < kModifyStepCount; ++i) {
        const TModifyStep step = kModifySteps[static_cast<std::size_t>(i)];
        if (StepChanged(step, *FWork, *FOriginal)) {
            SendStep(step, i);
            return;
        }
    }
    Completed();
}

void TModifyOrderChain::SendStep(TModifyStep AStep, int AIndex)
{
    FSender = std::make_shared<TOrder>();
    FSender->FromModel(*FWork, TAssignOp::aoCopy);
    auto self = shared_from_this();
    TOnQueryCompletedRef done = [self, AStep, AIndex](TObject *) {
        self->FSaved << AStep;
        self->RunStep(AIndex + 1);
    };
    TOnQueryErrorRef failed = [self, AStep](TObject *, int, const TGqlErrors &AErrors,
                                            const QString &) { self->StepFailed(AStep, AErrors); };
    switch (AStep) {
    case TModifyStep::mstPaymentInfo:
        FSender->UpdateOrderPaymentInfoAsync(FStoreId, std::move(done), std::move(failed));
        return;
    case TModifyStep::mstDropInfo:
        FSender->UpdateOrderDropInfoAsync(FStoreId, std::move(done), std::move(failed));
        return;
    case TModifyStep::mstOrdererMemo:
        FSender->UpdateOrderStoreOrderMemoAsync(FStoreId, std::move(done), std::move(failed));
        return;
    case TModifyStep::mstPhoneInfo:
        FSender->UpdateOrderPhoneInfoAsync(FStoreId, std::move(done), std::move(failed));
        return;
    case TModifyStep::mstPickupWishAt:
        FSender->UpdateOrderPickupWishAtAsync(FStoreId, FWork->GetPickupWishAt(), std::move(done),
                                              std::move(failed));
        return;
    case TModifyStep::mstDropExpectedAt:
        FSender->UpdateOrderStoreDropExpectedAtAsync(FStoreId, FOrderId,
                                                     FWork->GetStoreDropExpectedAt(),
                                                     std::move(done), std::move(failed));
        return;
    }
}

void TModifyOrderChain::StepFailed(TModifyStep AStep, const TGqlErrors &AErrors)
{
    FFailed = AStep;
    LogOrderFailure(
        QStringLiteral("ORDER_MODIFY_ERROR"), FOrderId, AErrors,
        json{{"storeId", FStoreId}, {"step", ModifyStepName(AStep)}, {"saved", StepNames(FSaved)}});
    ShowOrderToastText(ModifyRefusalText(AErrors), TToastType::totWarning);
    if (PageOrder() == nullptr)
        return;
    if (FSaved.isEmpty()) {
        // Nothing reached the server: the page keeps the edits as they are.
        ShowAfterFailure(nullptr);
        return;
    }
    // What the server holds now decides what the page counts as saved.
    auto reader = std::make_shared<TOrder>();
    reader->FromModel(*FOriginal, TAssignOp::aoCopy);
    auto self = shared_from_this();
    reader->ReadOrderAsync(
        FStoreId, FOrderId, false,
        [self, reader](TObject *) { self->ShowAfterFailure(reader.get()); },
        [self](TObject *, int, const TGqlErrors &AReadErrors, const QString &) {
            LogOrderFailure(QStringLiteral("ORDER_MODIFY_READ_FAILED"), self->FOrderId,
                            AReadErrors);
            self->ShowAfterFailure(nullptr);
        });
}

void TModifyOrderChain::ShowAfterFailure(const TOrder *AServerOrder)
{
    if (PageOrder() == nullptr)
        return;
    // Without a read, the updates the server confirmed count as saved.
    TOrder fallback;
    if (AServerOrder == nullptr) {
        fallback.FromModel(*FOriginal, TAssignOp::aoCopy);
        for (const TModifyStep step : FSaved)
            CopyStepFields(step, *FWork, fallback);
        AServerOrder = &fallback;
    }
    FPage->ShowFailedSave(*AServerOrder, *FWork, FSaved, FFailed);
}

void TModifyOrderChain::Completed()
{
    TOrder *order = PageOrder();
    if (order == nullptr)
        return;
    FPage->SetModifyCompleted(true);
    if (order->GetIsReservation())
        order->SetPickupWishAt(FWork->GetPickupWishAt());
    if (FModifyType != TOrderModifyType::omtRequestDeliveryImmediatly) {
        // Nothing sent, nothing for the store's other PCs to read again.
        if (FSaved.isEmpty()) {
            FPage->SetDataUpdating(false);
            WindowMessages::Send(UmGoBack());
            return;
        }
        Finish(TClientSyncEvent::cseOrderUpdateSucceed, 0);
        return;
    }
    // The updates are saved whatever the request's answer: a refused request pressed again
    // sends only the request.
    FPage->CountAsSaved(*FWork, FSaved);
    RequestDeliveryAgain();
}

void TModifyOrderChain::RequestDeliveryAgain()
{
    FSender = std::make_shared<TOrder>();
    FSender->FromModel(*FWork, TAssignOp::aoCopy);
    auto self = shared_from_this();
    TDelivery &delivery = FSender->CurrentDelivery();
    delivery.ReRequestDeliveryAsync(
        FStoreId, FOrderId, delivery.GetDeliveryId(), FDeliveryType, FWork->GetPickupWishAt(),
        FWork->GetIsUntact(), FWork->AddressSearchType() == TAddressSearchType::astSimpleSearch,
        [self](TObject *) { self->DeliveryRequested(); },
        [self](TObject *, int, const TGqlErrors &AErrors, const QString &AContent) {
            self->DeliveryRequestFailed(AContent, AErrors);
        });
}

void TModifyOrderChain::DeliveryRequested()
{
    // The request makes a new delivery: the answer names it, and the store's other PCs read that
    // one.
    const double answered = FSender->CurrentDelivery().GetDeliveryId();
    const double deliveryId = answered > 0 ? answered : FWork->CurrentDelivery().GetDeliveryId();
    if (FDeliveryType != TDeliveriesDeliveryType::ddtAgency
        || FWork->OrderPreparedNotificationHistories().Count() == 0) {
        Finish(TClientSyncEvent::cseDeliveryRequestSucceed, deliveryId);
        return;
    }
    auto self = shared_from_this();
    FSender->PrepareOrderForNotificationAsync(
        FStoreId, FOrderId,
        [self, deliveryId](TObject *) {
            self->Finish(TClientSyncEvent::cseDeliveryRequestSucceed, deliveryId);
        },
        [self, deliveryId](TObject *, int, const TGqlErrors &, const QString &) {
            ShowOrderToast(QStringLiteral("text.Orders.CurrentOrders.preparedMessageSendFailed"),
                           TToastType::totWarning);
            self->Finish(TClientSyncEvent::cseDeliveryRequestSucceed, deliveryId);
        });
}

void TModifyOrderChain::DeliveryRequestFailed(const QString &AContent, const TGqlErrors &AErrors)
{
    TClientSyncData data;
    data.OrderId = FOrderId;
    SendClientSyncMessage(TClientSyncEvent::cseDeliveryRequestFailed, data);
    if (FPage.isNull())
        return;
    FPage->SetDataUpdating(false);
    CommonOrderActionsUIHandler().HandleRequestDeliveryFailed(*FWork, FWork->CurrentDelivery(),
                                                              AContent, AErrors, FPage.data());
}

void TModifyOrderChain::Finish(TClientSyncEvent AEvent, double ADeliveryId)
{
    TClientSyncData data;
    data.OrderId = FOrderId;
    data.DeliveryId = ADeliveryId;
    SendClientSyncMessage(AEvent, data);
    if (FPage.isNull())
        return;
    FPage->SetDataUpdating(false);
    WindowMessages::Send(UmGoBack());
}

} // namespace

void StartModifyOrderChain(TFrameModifyOrder &APage, TDeliveriesDeliveryType ADeliveryType)
{
    std::make_shared<TModifyOrderChain>(APage, ADeliveryType)->Start();
}
