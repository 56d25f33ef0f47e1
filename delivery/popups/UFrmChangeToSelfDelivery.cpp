/*
 * Switches an agency's delivery to the store's own rider, from the popup's confirm button or from
 * a caller without a popup. Both go through the static ChangeToSelfDelivery, which keeps its state
 * in one shared TSelfSwitch handed from callback to callback: busy on, the store's cancel when the
 * delivery is under way, the new request, then the messages and Finish. The popup reads the
 * outcome in its completion callback and sets its result there. Cancelling without a switch takes
 * another path, the base class's CancelByStore.
 */
#include "UFrmChangeToSelfDelivery.h"

#include "UClientSyncMessages.h"
#include "UDeliveries.h"
#include "UDeliveryPopups.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "UOrderActionMessages.h"
#include "UOrderOperations.h"
#include "UOrders.h"
#include "UStores.h"
#include "USystemTimes.h"
#include "UUsers.h"

#include <nlohmann/json.hpp>

TFrmChangeToSelfDelivery::TFrmChangeToSelfDelivery(const TCreateArgs &AArgs, const TOrder *AOrder,
                                                   const TDelivery *ADelivery)
    : TDeliveryQuestionPopup(AArgs, AOrder, ADelivery,
                             "text.Orders.DeliveryPopups.TitleChangeToSelfDelivery",
                             "text.Orders.DeliveryPopups.CancelDeliveryOnly",
                             "text.Orders.DeliveryPopups.ChangeToSelfDelivery")
{
    lblDesc01 =
        AddDescription("lblDesc01", "text.Orders.DeliveryPopups.DescChangeToSelfDelivery01");
    lblDesc02 =
        AddDescription("lblDesc02", "text.Orders.DeliveryPopups.DescChangeToSelfDelivery02");
    lblAlert = AddDescription("lblAlert", "text.Orders.DeliveryPopups.CancelFee",
                              "labels-captions-regular-red");
    AddCloseCross();
}

TModalResult TFrmChangeToSelfDelivery::Execute(const TOrder &AOrder, const TDelivery &ADelivery)
{
    const TOrder *order = &AOrder;
    const TDelivery *delivery = &ADelivery;
    return ExecuteMade(ParentForm(), nullptr, {},
                       [order, delivery](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmChangeToSelfDelivery(AArgs, order, delivery);
                       });
}

void TFrmChangeToSelfDelivery::showEvent(QShowEvent *AEvent)
{
    // Three cases: a road shop hides the fee line, another store shows it, and when the kind of
    // store is not known the line stays as it was.
    if (const std::optional<bool> roadShop = CurrentStoreIsRoadShop())
        lblAlert->setVisible(!*roadShop);
    TDeliveryQuestionPopup::showEvent(AEvent);
}

void TFrmChangeToSelfDelivery::Confirm()
{
    // The busy test drops a second press while a switch is still running.
    if (!HasOrder() || DataUpdating())
        return;
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // Passing this as AFrm lets the switch keep the popup busy. The callback holds a lifetime
    // token because the switch can outlast the popup.
    ChangeToSelfDelivery(FOrder, FDelivery, this, [this, alive](bool, TDeliveryChangeKind AKind) {
        if (!alive.IsAlive())
            return;
        // dckFailed matches neither branch, so the popup stays open for another try.
        if (AKind == TDeliveryChangeKind::dckDone)
            SetModalResult(ModalResults::mrOk);
        else if (AKind == TDeliveryChangeKind::dckRejected)
            SetModalResult(ModalResults::mrDeliveryActionRejected);
    });
}

// The two statuses come from different records: the switch cancels FDelivery itself, while the
// order's current delivery may still show the state from before. That is why both are tested.
void TFrmChangeToSelfDelivery::CancelPressed()
{
    // A delivery not under way has nothing to cancel here, nor has the one that a switch of
    // this popup cancelled before its new request failed.
    if (!HasOrder() || IsRequestableAtOnce(FOrder->CurrentDelivery().GetStatus())
        || FDelivery->GetStatus() == TDeliveriesStatus::dsCanceled)
        return;
    CancelByStore();
}

// ---- The switch

namespace {

// One switch's state, kept alive by its callbacks until AOnCompleted has run.
struct TSelfSwitch
{
    std::shared_ptr<TOrder> Order;
    std::shared_ptr<TDelivery> Delivery;
    // A bare pointer that does not keep the popup alive; SetBusy tests PopupAlive before using it.
    TFrmChangeToSelfDelivery *Popup = nullptr;
    TLifetimeToken PopupAlive;
    TOnDeliveryChangeCompleted OnCompleted;
    // Taken once at the start, so the cancel and the request go to the same store even if the
    // user's current store changes in between.
    int StoreId = 0;
    double OrderId = 0;
    // The delivery was cancelled first: the deposit may have changed.
    bool Cancelled = false;

    void SetBusy(bool ABusy) const
    {
        if (Popup != nullptr && PopupAlive.IsAlive())
            Popup->SetDataUpdating(ABusy);
    }
    void Finish(bool ASucceeded, TDeliveryChangeKind AKind) const
    {
        // Idle comes before the callback, which may close the popup or start something that needs
        // it idle.
        SetBusy(false);
        if (OnCompleted)
            OnCompleted(ASucceeded, AKind);
    }
};

void SendChangeSync(const TSelfSwitch &ASwitch, bool ASucceeded)
{
    TClientSyncData data;
    data.OrderId = ASwitch.OrderId;
    // A failure names the order alone. This is called from the answers to the new request, so a
    // failed cancel sends no sync message.
    if (ASucceeded)
        data.DeliveryId = ASwitch.Delivery->GetDeliveryId();
    SendClientSyncMessage(ASucceeded ? TClientSyncEvent::cseChangeDeliveryTypeSucceed
                                     : TClientSyncEvent::cseChangeDeliveryTypeFailed,
                          data);
}

void RequestSelf(const std::shared_ptr<TSelfSwitch> &ASwitch, TDateTime APickupWishAt)
{
    // The status before the answer: a delivery the agency refused keeps its refusal's text.
    const TDeliveriesStatus status = ASwitch->Delivery->GetStatus();
    ASwitch->Delivery->ReRequestDeliveryAsync(
        ASwitch->StoreId, ASwitch->OrderId, ASwitch->Delivery->GetDeliveryId(),
        TDeliveriesDeliveryType::ddtSelf, APickupWishAt, ASwitch->Order->GetIsUntact(), false,
        [ASwitch](TObject *) {
            // Finish comes last because its callback may close the popup; the message and the
            // deposit are dealt with by then.
            SendChangeSync(*ASwitch, true);
            if (ASwitch->Cancelled)
                RefreshStoreDeposit();
            ASwitch->Finish(true, TDeliveryChangeKind::dckDone);
        },
        [ASwitch, status](TObject *, int, const TGqlErrors &AErrors, const QString &) {
            SendChangeSync(*ASwitch, false);
            // Needed on failure too: the cancel before this request stands even though the request
            // did not go through.
            if (ASwitch->Cancelled)
                RefreshStoreDeposit();
            const TDeliveryCancelFailure failure = SelfRequestFailure(AErrors, status);
            LogOrderFailure(QStringLiteral("DELIVERY_CHANGE_TO_SELF_FAILED"), ASwitch->OrderId,
                            AErrors, {{"step", "request"}, {"cancelled", ASwitch->Cancelled}});
            ShowOrderToastText(failure.ToastText, TToastType::totWarning);
            // Rejected decides the popup's fate: dckRejected closes it, dckFailed leaves it open.
            ASwitch->Finish(false, failure.Rejected ? TDeliveryChangeKind::dckRejected
                                                    : TDeliveryChangeKind::dckFailed);
        });
}

} // namespace

void TFrmChangeToSelfDelivery::ChangeToSelfDelivery(std::shared_ptr<TOrder> AOrder,
                                                    std::shared_ptr<TDelivery> ADelivery,
                                                    TFrmChangeToSelfDelivery *AFrm,
                                                    TOnDeliveryChangeCompleted AOnCompleted)
{
    // Neither this return nor the next one calls AOnCompleted, so a caller must not wait for an
    // outcome when the popup is busy or a record is null.
    if (AFrm != nullptr && AFrm->DataUpdating())
        return;
    if (!AOrder || !ADelivery)
        return;
    auto change = std::make_shared<TSelfSwitch>();
    // The arguments are moved from here on and empty afterwards; the code below must go through
    // change.
    change->Order = std::move(AOrder);
    change->Delivery = std::move(ADelivery);
    change->Popup = AFrm;
    change->PopupAlive = TLifetimeToken::Of(AFrm);
    change->OnCompleted = std::move(AOnCompleted);
    change->StoreId = CurrentUser()->CurrentStoreId();
    change->OrderId = change->Order->GetOrderId();
    // Busy before the first call, so a second press finds DataUpdating() true and does nothing.
    change->SetBusy(true);

    const TStore *store = CurrentUser()->CurrentStore();
    // Worked out once, before any cancel, so the time the cancel takes does not shift it. Without
    // a current store the prepare time counts as 0.
    const TDateTime pickupWishAt =
        SelfPickupWishAt(SystemNow(), store != nullptr ? store->GetProductPrepareTime() : 0);
    if (IsRequestableAtOnce(change->Delivery->GetStatus())) {
        RequestSelf(change, pickupWishAt);
        return;
    }
    change->Delivery->CancelDeliveryAsync(
        change->StoreId, TDeliveriesCancelRequestType::dcrtCancelByStore,
        QString::fromUtf8(kReasonChangeToSelf),
        [change, pickupWishAt](TObject *) {
            // Set before the request, whose answers read it to decide on the deposit refresh and
            // to fill the log.
            change->Cancelled = true;
            RequestSelf(change, pickupWishAt);
        },
        [change](TObject *, int, const TGqlErrors &AErrors, const QString &) {
            // The switch ends here without a new request. Cancelled is still false and the deposit
            // is not read again.
            const TDeliveryCancelFailure failure =
                CancelDeliveryFailure(AErrors, TDeliveryCancelPurpose::dcpChange);
            LogOrderFailure(QStringLiteral("DELIVERY_CHANGE_TO_SELF_FAILED"), change->OrderId,
                            AErrors, {{"step", "cancel"}, {"rejected", failure.Rejected}});
            ShowOrderToastText(failure.ToastText, TToastType::totWarning);
            change->Finish(false, failure.Rejected ? TDeliveryChangeKind::dckRejected
                                                   : TDeliveryChangeKind::dckFailed);
        });
}
