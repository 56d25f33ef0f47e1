/*
 * Hands an order's delivery to the agency through a chain of server calls, each started from the
 * answer to the one before: the store's cancel of a delivery under way, the new request and, for
 * an order with earlier prepared notices, one more notice. FRunning goes on at the press and stays
 * on until Finish, RequestFailed or CancelFailed ends the chain. The popup counts as busy while
 * either FRunning or the box's own quote is on, and the buttons follow that. The first showing
 * fills the box from the held copies; RefreshOrderPopup later replaces those copies and fills it
 * again.
 */
#include "UFrmChangeDelivery.h"

#include "UClientSyncMessages.h"
#include "UCommonOrderActionsUIHandler.h"
#include "UDeliveries.h"
#include "UDeliveryChangeRules.h"
#include "UDeliveryPopups.h"
#include "UDeliveryQuestionPopups.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFrameHandleDeliveryPossibleMain.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "UOrderActionMessages.h"
#include "UOrderOperations.h"
#include "UOrders.h"
#include "UUsers.h"

#include <nlohmann/json.hpp>

// btnPrimary and btnSecondary are the base class's two buttons under other names, so a change to
// one here shows on the base's button too.
TFrmChangeDelivery::TFrmChangeDelivery(const TCreateArgs &AArgs, const TOrder *AOrder,
                                       const TDelivery *ADelivery)
    : TDeliveryPossiblePopup(AArgs, "btnSecondary", "btnPrimary"), btnPrimary(FPrimaryButton),
      btnSecondary(FSecondaryButton)
{
    // Copies only: the answers fill the held delivery, never the opener's.
    if (AOrder != nullptr)
        FOrder = OrderWorkingCopy(*AOrder);
    // Made even when ADelivery is null, because later code dereferences FDelivery without a test.
    // FOrder may stay null instead: then nothing is quoted or sent and the primary button stays
    // off.
    FDelivery = std::make_shared<TDelivery>();
    if (ADelivery != nullptr)
        FDelivery->FromModel(*ADelivery, TAssignOp::aoCopy);

    lblTitle->SetTextLocaleId(QStringLiteral("text.Orders.DeliveryPopups.RequestAgencyDelivery"));
    lblTitle->SetText(QStringLiteral("배달대행 요청"));
    lblDesc->SetTextLocaleId(QStringLiteral("text.Orders.DeliveryPopups.DescChangeToAgency"));
    lblDesc->SetText(QStringLiteral("배달대행으로 변경합니다."));
    btnSecondary->SetText(QStringLiteral("취소"));
    btnPrimary->SetTextLocaleId(QStringLiteral("text.Orders.DeliveryPopups.RequestAgencyDelivery"));
    btnPrimary->SetText(QStringLiteral("배달대행 요청"));

    // The signal's own value is ignored: UpdateBusy reads both busy sources afresh, so a quote
    // that ends during a running change does not free the buttons.
    connect(FFrameDeliveryPossible, &TFrameHandleDeliveryPossibleMain::DataUpdatingChanged, this,
            [this](bool) { UpdateBusy(); });
    connect(btnPrimary, &TFendixButton::Clicked, this, [this] { ChangeToAgency(); });
    for (TFendixButton *button : {btnSecondary, btnClose})
        connect(button, &TFendixButton::Clicked, this, [this] {
            // An answer that comes after the popup has gone is dropped. Leaving between the cancel
            // and the new request would therefore leave the delivery cancelled and no agency
            // asked.
            if (!DataUpdating())
                SetModalResult(ModalResults::mrCancel);
        });
    UpdateActions();
}

TFrmChangeDelivery::~TFrmChangeDelivery()
{
    // The box forgets the copies before they go.
    FFrameDeliveryPossible->ClearContents();
}

TModalResult TFrmChangeDelivery::Execute(TFendixFormAnalytic *ACaller, const TOrder &AOrder,
                                         const TDelivery &ADelivery)
{
    const TOrder *order = &AOrder;
    const TDelivery *delivery = &ADelivery;
    // The constructor copies what the two pointers lead to, so the popup does not lean on the
    // caller's records once it is made.
    return ExecuteMade(ParentForm(), ACaller, {},
                       [order, delivery](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmChangeDelivery(AArgs, order, delivery);
                       });
}

void TFrmChangeDelivery::showEvent(QShowEvent *AEvent)
{
    TOrderPopupForm::showEvent(AEvent);
    // A widget can get several show events; the box is filled on the first one alone, so a later
    // showing keeps what was chosen in it.
    if (FStarted)
        return;
    FStarted = true;
    // Empty lists skip the copying and go straight to filling the box from the held records.
    RefreshOrderPopup({}, {});
}

void TFrmChangeDelivery::RefreshOrderPopup(const QVariantList &, const QList<TObject *> &AObjects)
{
    if (!FOrder)
        return;
    // The records are taken by position, the order at 0 and the delivery at 1. A shorter list
    // copies nothing, yet the box is still filled again below.
    if (AObjects.size() >= 2) {
        if (const auto *order = dynamic_cast<const TOrder *>(AObjects.at(0));
            order != nullptr && order->GetOrderId() == FOrder->GetOrderId()) {
            FOrder->FromModel(*order, TAssignOp::aoCopy);
            // The order read again knows its delivery's state itself.
            FCancelled = false;
        }
        // Tested apart from the order: either record may be copied in without the other. A null
        // entry or one of another type fails the cast and is passed over.
        if (const auto *delivery = dynamic_cast<const TDelivery *>(AObjects.at(1));
            delivery != nullptr && delivery->GetDeliveryId() == FDelivery->GetDeliveryId())
            FDelivery->FromModel(*delivery, TAssignOp::aoCopy);
    }
    FFrameDeliveryPossible->RefreshContents(FOrder.get(), FDelivery.get());
    // Whichever text the button shows, its press ends with mrCancel.
    btnSecondary->SetText(
        LocaleText(FDelivery->GetDeliveryType() == TDeliveriesDeliveryType::ddtAgency
                       ? QStringLiteral("text.Orders.CurrentOrders.SelfDelivery")
                       : QStringLiteral("text.Commons.Cancel")));
    Rearrange();
}

// ---- The change

void TFrmChangeDelivery::ChangeToAgency()
{
    if (!FOrder || DataUpdating() || !FFrameDeliveryPossible->DeliveryPossible())
        return;
    // Set before the first call goes out: it locks the box, so the choices read from it below and
    // later in RequestAgency cannot be edited meanwhile.
    SetRunning(true);
    // Written to the held order because RequestAgency reads the value from there, also on a later
    // try.
    if (FFrameDeliveryPossible->CanChangeIsUntact())
        FOrder->SetIsUntact(FFrameDeliveryPossible->IsUntact());
    const int storeId = CurrentUser()->CurrentStoreId();
    // The store's expected drop time goes to the server beside the change; the change does not
    // wait for it and its outcome changes nothing here.
    if (FFrameDeliveryPossible->CanChangeStoreDropExpectedAt()) {
        // The side update has its own copy of the order, kept alive by the callbacks that capture
        // it, so it can finish after the popup has closed.
        std::shared_ptr<TOrder> side = OrderWorkingCopy(*FOrder);
        side->UpdateOrderStoreDropExpectedAtAsync(
            storeId, side->GetOrderId(), FFrameDeliveryPossible->GetSelectedStoreDropExpectedAt(),
            [side](TObject *) {}, [side](TObject *, int, const TGqlErrors &, const QString &) {});
    }
    // Only the store's own rider is handed over to the agency here.
    if (FDelivery->GetDeliveryType() != TDeliveriesDeliveryType::ddtSelf) {
        SetRunning(false);
        return;
    }
    // A try again after the cancel went through only asks for the new delivery.
    if (FCancelled || IsRequestableAtOnce(FOrder->CurrentDelivery().GetStatus())) {
        RequestAgency();
        return;
    }
    // The callbacks may run after the popup is destroyed, so they test this token before touching
    // any member. They also hold the delivery, which keeps the record alive until its answer is
    // in.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    const std::shared_ptr<TDelivery> delivery = FDelivery;
    delivery->CancelDeliveryAsync(
        storeId, TDeliveriesCancelRequestType::dcrtCancelByStore,
        QString::fromUtf8(kReasonChangeToAgency),
        [this, alive, delivery](TObject *) {
            if (!alive.IsAlive())
                return;
            // Must be set before the request. FOrder is a separate copy that may still show the
            // delivery under way, and without the flag a second try would cancel again.
            FCancelled = true;
            RequestAgency();
        },
        [this, alive, delivery](TObject *, int, const TGqlErrors &AErrors, const QString &) {
            if (alive.IsAlive())
                CancelFailed(AErrors);
        });
}

void TFrmChangeDelivery::RequestAgency()
{
    // Read before the request and carried to its answer, so a RefreshOrderPopup in between cannot
    // change whether the notice is sent.
    const int prepared = FOrder->OrderPreparedNotificationHistories().Count();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    const std::shared_ptr<TDelivery> delivery = FDelivery;
    delivery->ReRequestDeliveryAsync(
        CurrentUser()->CurrentStoreId(), FOrder->GetOrderId(), delivery->GetDeliveryId(),
        TDeliveriesDeliveryType::ddtAgency, FFrameDeliveryPossible->GetSelectedPickupWishAt(),
        FOrder->GetIsUntact(), false,
        [this, alive, delivery, prepared](TObject *) {
            if (alive.IsAlive())
                RequestSucceeded(prepared);
        },
        [this, alive, delivery](TObject *, int, const TGqlErrors &AErrors,
                                const QString &AContent) {
            if (alive.IsAlive())
                RequestFailed(AContent, AErrors);
        });
}

void TFrmChangeDelivery::RequestSucceeded(int APreparedNotifications)
{
    // With a count of 0 the change ends here; 1 or more sends a single further notice, however
    // many there were.
    if (APreparedNotifications <= 0) {
        Finish();
        return;
    }
    // The agency's rider is told that the goods are ready; the change has succeeded whatever
    // this answers.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    const std::shared_ptr<TOrder> order = FOrder;
    order->PrepareOrderForNotificationAsync(
        CurrentUser()->CurrentStoreId(), order->GetOrderId(),
        [this, alive, order](TObject *) {
            if (alive.IsAlive())
                Finish();
        },
        [this, alive, order](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            ShowOrderToast(QStringLiteral("text.Orders.CurrentOrders.preparedMessageSendFailed"),
                           TToastType::totWarning);
            Finish();
        });
}

void TFrmChangeDelivery::Finish()
{
    // Success names both the order and the delivery; the failure message in RequestFailed names
    // the order alone.
    TClientSyncData data;
    data.OrderId = FOrder->GetOrderId();
    data.DeliveryId = FDelivery->GetDeliveryId();
    SendClientSyncMessage(TClientSyncEvent::cseChangeDeliveryTypeSucceed, data);
    SetRunning(false);
    SetModalResult(ModalResults::mrOk);
}

void TFrmChangeDelivery::RequestFailed(const QString &AContent, const TGqlErrors &AErrors)
{
    // The popup is idle again before the failure is handled. If the cancel had already gone
    // through, FCancelled stays true and the next press goes straight to RequestAgency.
    SetRunning(false);
    TClientSyncData data;
    data.OrderId = FOrder->GetOrderId();
    SendClientSyncMessage(TClientSyncEvent::cseChangeDeliveryTypeFailed, data);
    const TModalResult result = CommonOrderActionsUIHandler().HandleRequestDeliveryFailed(
        *FOrder, *FDelivery, AContent, AErrors, this);
    // A result of 0 means stay open for another try; any other value closes the popup with it.
    if (result != 0)
        SetModalResult(result);
}

void TFrmChangeDelivery::CancelFailed(const TGqlErrors &AErrors)
{
    // Reached when the cancel itself failed, so FCancelled is still false and another try starts
    // with the cancel again. No sync message is sent on this path.
    SetRunning(false);
    const TDeliveryCancelFailure failure =
        CancelDeliveryFailure(AErrors, TDeliveryCancelPurpose::dcpChange);
    LogOrderFailure(QStringLiteral("DELIVERY_CHANGE_TO_AGENCY_FAILED"), FOrder->GetOrderId(),
                    AErrors,
                    {{"deliveryId", FDelivery->GetDeliveryId()}, {"rejected", failure.Rejected}});
    ShowOrderToastText(failure.ToastText, TToastType::totWarning);
    if (failure.Rejected)
        SetModalResult(ModalResults::mrDeliveryActionRejected);
}

// ---- State

void TFrmChangeDelivery::SetRunning(bool ARunning)
{
    FRunning = ARunning;
    UpdateBusy();
}

void TFrmChangeDelivery::UpdateBusy()
{
    // The box's own busy state ends with its quote; the popup's own work keeps it busy on.
    FFrameDeliveryPossible->setEnabled(!FRunning);
    SetDataUpdating(FRunning || FFrameDeliveryPossible->DataUpdating());
    // Comes after SetDataUpdating, since UpdateActions reads DataUpdating() to set the buttons.
    UpdateActions();
}

void TFrmChangeDelivery::UpdateActions()
{
    const bool idle = !DataUpdating();
    // The primary button also needs an order and a box that allows the delivery; the two closing
    // buttons below need an idle popup and nothing else, so a refused quote can still be left.
    btnPrimary->setEnabled(FOrder != nullptr && idle && FFrameDeliveryPossible != nullptr
                           && FFrameDeliveryPossible->DeliveryPossible());
    btnSecondary->setEnabled(idle);
    btnClose->setEnabled(idle);
}
