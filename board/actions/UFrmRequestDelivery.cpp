/*
 * Asks the server for a rider and follows the request to its end. The first show calls
 * RefreshOrderPopup, which hands the held copies to the delivery-possible box; a button press then
 * goes through Request to RequestSucceeded and RequestDone, or to RequestFailed. FRequestRunning
 * spans that whole path, including the extra notification and the printing, and UpdateBusy joins
 * it with the box's own busy state. Server and print callbacks test a lifetime token before they
 * use the popup.
 */
#include "UFrmRequestDelivery.h"

#include "UClientSyncMessages.h"
#include "UCommonOrderActionsUIHandler.h"
#include "UDeliveries.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFrameHandleDeliveryPossibleMain.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UOrderActionMessages.h"
#include "UOrderActionRules.h"
#include "UOrderReceiptPrints.h"
#include "UOrders.h"
#include "UTypes.Model.h"
#include "UUsers.h"

#include <nlohmann/json.hpp>

// The base has already made both buttons when btnPrimary and btnSecondary are set, so they are
// second names for the same objects.
TFrmRequestDelivery::TFrmRequestDelivery(const TCreateArgs &AArgs, const TOrder *AOrder,
                                         const TDelivery *ADelivery)
    : TDeliveryPossiblePopup(AArgs, "btnSecondary", "btnPrimary"), btnPrimary(FPrimaryButton),
      btnSecondary(FSecondaryButton)
{
    // Copies only: a request's answer fills the held delivery, never the opener's.
    if (AOrder != nullptr) {
        FOrder = std::make_unique<TOrder>();
        FOrder->FromModel(*AOrder, TAssignOp::aoCopy);
    }
    // Made even when no delivery is given, so the other methods can use FDelivery without a null
    // test; FOrder may stay null and is tested.
    FDelivery = std::make_unique<TDelivery>();
    if (ADelivery != nullptr)
        FDelivery->FromModel(*ADelivery, TAssignOp::aoCopy);

    lblTitle->SetTextLocaleId(QStringLiteral("text.Orders.CurrentOrders.RequestDelivery"));
    lblTitle->SetText(QStringLiteral("배달 요청"));
    lblDesc->SetText(QStringLiteral("라이더 픽업 예상 시간에 맞춰 상품을 준비해주세요."));
    btnSecondary->SetText(QStringLiteral("취소"));
    btnPrimary->SetTextLocaleId(QStringLiteral("text.Orders.CurrentOrders.RequestDelivery"));
    btnPrimary->SetText(QStringLiteral("배달 요청"));

    // The box starts and ends its quotes on its own, so its signal is what brings the popup's
    // buttons up to date.
    connect(FFrameDeliveryPossible, &TFrameHandleDeliveryPossibleMain::DataUpdatingChanged, this,
            [this](bool) { UpdateBusy(); });
    connect(btnPrimary, &TFendixButton::Clicked, this, [this] { Request(true); });
    connect(btnSecondary, &TFendixButton::Clicked, this, [this] { SecondaryPressed(); });
    connect(btnClose, &TFendixButton::Clicked, this, [this] {
        if (!DataUpdating())
            SetModalResult(ModalResults::mrCancel);
    });
    UpdateActions();
}

// The box belongs to the base and outlives this class's members, and RefreshContents gave it plain
// pointers to them. This body runs before the members are freed.
TFrmRequestDelivery::~TFrmRequestDelivery()
{
    // The box forgets the copies before they go.
    FFrameDeliveryPossible->ClearContents();
}

TModalResult TFrmRequestDelivery::Execute(TFendixFormAnalytic *ACaller, const TOrder &AOrder,
                                          const TDelivery &ADelivery)
{
    const TOrder *order = &AOrder;
    const TDelivery *delivery = &ADelivery;
    return ExecuteMade(ParentForm(), ACaller, {},
                       [order, delivery](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmRequestDelivery(AArgs, order, delivery);
                       });
}

void TFrmRequestDelivery::showEvent(QShowEvent *AEvent)
{
    TOrderPopupForm::showEvent(AEvent);
    // A later show must not refresh again, as that would ask for another quote.
    if (FStarted)
        return;
    FStarted = true;
    RefreshOrderPopup({}, {});
}

void TFrmRequestDelivery::RefreshOrderPopup(const QVariantList &AData,
                                            const QList<TObject *> &AObjects)
{
    Q_UNUSED(AData);
    if (!FOrder)
        return;
    // The records are refilled first, because the box, the description and the secondary button
    // below are all derived from them.
    RefillHeldRecords(AObjects, *FOrder, FDelivery.get());
    FFrameDeliveryPossible->RefreshContents(FOrder.get(), FDelivery.get());
    lblDesc->SetText(LocaleText(RequestDeliveryDescKey(FOrder->GetOrderType())));
    // The delivery type decides the button's caption and its tag together; SecondaryPressed goes
    // by the tag, so the two must be set as a pair.
    const TRequestSecondaryButton secondary = RequestSecondaryButton(FDelivery->GetDeliveryType());
    btnSecondary->SetText(LocaleText(secondary.TextKey));
    btnSecondary->SetTagString(secondary.Tag);
    Rearrange();
}

// ---- Requests

void TFrmRequestDelivery::SecondaryPressed()
{
    // With any tag other than "self" the button is a plain cancel, which waits while the popup is
    // busy.
    if (btnSecondary->TagString() != QLatin1String(kRequestSecondarySelf)) {
        if (!DataUpdating())
            SetModalResult(ModalResults::mrCancel);
        return;
    }
    Request(false);
}

void TFrmRequestDelivery::Request(bool AAgency)
{
    // The busy test also stops a second press from sending the request twice.
    if (!FOrder || DataUpdating())
        return;
    // Only the agency's rider depends on the quote; the store's own rider can be requested without
    // it.
    if (AAgency && !FFrameDeliveryPossible->DeliveryPossible())
        return;
    const int storeId = CurrentUser()->CurrentStoreId();
    const double orderId = FOrder->GetOrderId();
    FRequestRunning = true;
    UpdateBusy();
    // Counted before the request and passed along, so a refresh of FOrder while the request runs
    // cannot change the later decision on the notification.
    const int prepared = FOrder->OrderPreparedNotificationHistories().Count();

    // The store's expected drop time goes to the server beside the request; the request does not
    // wait for it and its outcome changes nothing here.
    const bool dropTime = AAgency ? FFrameDeliveryPossible->CanChangeStoreDropExpectedAt()
                                  : FOrder->GetOrderType() == TOrdersOrderType::ootForOrder;
    // For the agency the box decides; for the store's own rider the order type does, so an
    // ootForOrder order sends the time even if the box does not let it be changed.
    if (dropTime) {
        // A separate copy keeps this answer away from FOrder. Both handlers hold the shared
        // pointer, so the copy lives until the answer has come, even if the popup closes first.
        auto side = std::make_shared<TOrder>();
        side->FromModel(*FOrder, TAssignOp::aoCopy);
        side->UpdateOrderStoreDropExpectedAtAsync(
            storeId, orderId, FFrameDeliveryPossible->GetSelectedStoreDropExpectedAt(),
            [side](TObject *) {}, [side](TObject *, int, const TGqlErrors &, const QString &) {});
    }
    // Written into the held order before GetIsUntact is read below, so the request carries the
    // box's choice; otherwise the order's own value is sent.
    if (FFrameDeliveryPossible->CanChangeIsUntact())
        FOrder->SetIsUntact(FFrameDeliveryPossible->IsUntact());

    const TDeliveriesDeliveryType type =
        AAgency ? TDeliveriesDeliveryType::ddtAgency : TDeliveriesDeliveryType::ddtSelf;
    // Decided before sending, because the answer fills FDelivery and the same test could then come
    // out differently.
    const bool newDelivery = RequestsNewDelivery(*FOrder, *FDelivery);
    const TDateTime pickupWishAt = FFrameDeliveryPossible->GetSelectedPickupWishAt();
    const bool untact = FOrder->GetIsUntact();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    TOnQueryCompletedRef done = [this, alive, AAgency, newDelivery, prepared](TObject *) {
        if (alive.IsAlive())
            RequestSucceeded(AAgency, newDelivery, prepared);
    };
    TOnQueryErrorRef failed = [this, alive](TObject *, int, const TGqlErrors &AErrors,
                                            const QString &AContent) {
        if (alive.IsAlive())
            RequestFailed(AContent, AErrors);
    };
    // A repeated request names the held delivery by its id; a new one has none to name.
    if (newDelivery)
        FDelivery->RequestDeliveryAsync(storeId, orderId, type, pickupWishAt, untact, false,
                                        std::move(done), std::move(failed));
    else
        FDelivery->ReRequestDeliveryAsync(storeId, orderId, FDelivery->GetDeliveryId(), type,
                                          pickupWishAt, untact, false, std::move(done),
                                          std::move(failed));
}

void TFrmRequestDelivery::RequestSucceeded(bool AAgency, bool ANewDelivery,
                                           int APreparedNotifications)
{
    if (!ResendsPreparedNotification(ANewDelivery, AAgency, APreparedNotifications)) {
        RequestDone();
        return;
    }
    // The new rider is told that the goods are ready; the request itself has succeeded
    // whatever this answers.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // Both answers end in RequestDone, so a failed notification costs a warning but the popup
    // still closes with mrOk.
    FOrder->PrepareOrderForNotificationAsync(
        CurrentUser()->CurrentStoreId(), FOrder->GetOrderId(),
        [this, alive](TObject *) {
            if (alive.IsAlive())
                RequestDone();
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            ShowOrderToast(QStringLiteral("text.Orders.CurrentOrders.preparedMessageSendFailed"),
                           TToastType::totWarning);
            RequestDone();
        });
}

void TFrmRequestDelivery::RequestDone()
{
    // The request may have used the deposit.
    RefreshStoreDeposit();
    // Shared by the direct end and the end after printing. It uses the popup itself, so a delayed
    // caller has to test the lifetime token first.
    const auto finish = [this] {
        FRequestRunning = false;
        UpdateBusy();
        SetModalResult(ModalResults::mrOk);
    };
    if (!RequestSyncsAndPrints(FOrder->GetOrderType())) {
        finish();
        return;
    }
    // Built after the request was answered, so the delivery id is the one FDelivery holds now.
    TClientSyncData data;
    data.OrderId = FOrder->GetOrderId();
    data.DeliveryId = FDelivery->GetDeliveryId();
    SendClientSyncMessage(TClientSyncEvent::cseDeliveryRequestSucceed, data);
    // A printer problem never keeps the popup open: it ends once the print has ended (or at
    // once when nothing prints).
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    PrintOrderReceiptsInBackground(*FOrder, false, false, [alive, finish] {
        if (alive.IsAlive())
            finish();
    });
}

void TFrmRequestDelivery::RequestFailed(const QString &AContent, const TGqlErrors &AErrors)
{
    // FRequestRunning is still set while the handler works, so the buttons stay disabled until it
    // returns. A result of 0 keeps the popup open for another try.
    const TModalResult result = CommonOrderActionsUIHandler().HandleRequestDeliveryFailed(
        *FOrder, *FDelivery, AContent, AErrors, this);
    TClientSyncData data;
    data.OrderId = FOrder->GetOrderId();
    SendClientSyncMessage(TClientSyncEvent::cseDeliveryRequestFailed, data);
    FRequestRunning = false;
    UpdateBusy();
    if (result != 0)
        SetModalResult(result);
}

// ---- State and layout

void TFrmRequestDelivery::UpdateBusy()
{
    // The box's own busy state ends with its quote; a request of the popup keeps it busy on.
    FFrameDeliveryPossible->setEnabled(!FRequestRunning);
    // Either source is enough: a quote that ends during a request leaves the popup busy, and so
    // does a quote still running when a request ends. The box is disabled for a request only, not
    // for its own quote.
    SetDataUpdating(FRequestRunning || FFrameDeliveryPossible->DataUpdating());
    UpdateActions();
}

void TFrmRequestDelivery::UpdateActions()
{
    const bool idle = !DataUpdating();
    // Asking for the agency's rider needs an order and a quote that allows it; the other two
    // buttons wait only for the popup to be idle.
    btnPrimary->setEnabled(FOrder != nullptr && idle && FFrameDeliveryPossible != nullptr
                           && FFrameDeliveryPossible->DeliveryPossible());
    btnSecondary->setEnabled(idle);
    btnClose->setEnabled(idle);
}
