/*
 * Lets the store accept a platform order before its acceptance window closes, with an agency's
 * delivery or its own. The first show asks the delivery box for a quote and starts a timer; each
 * tick compares the remaining time with a margin and either arms the next tick or closes the popup
 * as cancelled. Accept writes the choice into the opener's order and ends with mrOk. While the box
 * reports that it is updating, Accept does nothing and both buttons are disabled.
 */
#include "UFrmAcceptOrder.h"

#include "UDeliveries.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFrameHandleDeliveryPossibleMain.h"
#include "UOrderActionRules.h"
#include "UOrders.h"
#include "USystemTimes.h"

namespace {

constexpr int kAcceptTickMs = 1000;

} // namespace

TFrmAcceptOrder::TFrmAcceptOrder(const TCreateArgs &AArgs, TOrder *AOrder)
    : TDeliveryPossiblePopup(AArgs, "btnSelfDelivery", "btnConfirm"), FOrder(AOrder),
      FTimeOverOrder(std::make_unique<TOrder>()), FDelivery(std::make_unique<TDelivery>()),
      tmrAcceptTimer([this] { Tick(); }), btnConfirm(FPrimaryButton),
      btnSelfDelivery(FSecondaryButton)
{
    // The countdown reads its own copy of the order; without an order that copy stays empty and
    // both ways to accept stay disabled.
    if (FOrder != nullptr)
        FTimeOverOrder->FromModel(*FOrder, TAssignOp::aoCopy);
    lblTitle->SetText(QStringLiteral("주문 수락"));
    lblDesc->SetTextLocaleId(
        QStringLiteral("text.Orders.Commons.DescPrepareProductUntilPickupExpectedAt"));
    btnSelfDelivery->SetTextLocaleId(QStringLiteral("text.Orders.CurrentOrders.SelfDelivery"));
    btnSelfDelivery->SetText(QStringLiteral("직접 배달"));
    btnConfirm->SetTextLocaleId(QStringLiteral("text.Orders.CurrentOrders.RequestDelivery"));
    btnConfirm->SetText(QStringLiteral("배달 요청"));

    connect(FFrameDeliveryPossible, &TFrameHandleDeliveryPossibleMain::DataUpdatingChanged, this,
            &TFrmAcceptOrder::SetDataUpdating);
    connect(btnConfirm, &TFendixButton::Clicked, this, [this] { Accept(false); });
    connect(btnSelfDelivery, &TFendixButton::Clicked, this, [this] { Accept(true); });
    // The countdown goes on: the popup refuses to close while its quote is read, and the
    // platform's deadline still closes it then.
    connect(btnClose, &TFendixButton::Clicked, this,
            [this] { SetModalResult(ModalResults::mrCancel); });

    UpdateActions();
}

TFrmAcceptOrder::~TFrmAcceptOrder()
{
    // The box forgets the order and the delivery before they go.
    FFrameDeliveryPossible->ClearContents();
}

bool TFrmAcceptOrder::Execute(TFendixFormAnalytic *ACaller, TOrder &AOrder)
{
    TOrder *order = &AOrder;
    return ExecuteMade(ParentForm(), ACaller, {},
                       [order](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmAcceptOrder(AArgs, order);
                       })
           == ModalResults::mrOk;
}

void TFrmAcceptOrder::showEvent(QShowEvent *AEvent)
{
    TOrderPopupForm::showEvent(AEvent);
    // A later show must not ask for another quote or restart the timer.
    if (FStarted)
        return;
    FStarted = true;
    RefreshOrderPopup({}, {});
    tmrAcceptTimer.Start(kAcceptTickMs);
}

void TFrmAcceptOrder::RefreshOrderPopup(const QVariantList &AData, const QList<TObject *> &AObjects)
{
    Q_UNUSED(AData);
    if (FOrder != nullptr && !AObjects.isEmpty()) {
        const auto *order = dynamic_cast<const TOrder *>(AObjects.first());
        // A record of another order is ignored, but the quote is read again either way. The
        // countdown's copy is refilled too, so that the deadline follows the new record.
        if (order != nullptr && order->GetOrderId() == FOrder->GetOrderId()) {
            FOrder->FromModel(*order, TAssignOp::aoCopy);
            FTimeOverOrder->FromModel(*FOrder, TAssignOp::aoCopy);
        }
    }
    FDelivery->Clear();
    // The countdown goes on: a new quote is no new acceptance window.
    FFrameDeliveryPossible->RefreshContents(FOrder, FDelivery.get());
    Rearrange();
}

void TFrmAcceptOrder::Tick()
{
    const std::int64_t remaining = AcceptRemainingMs(*FTimeOverOrder, SystemNow());
    if (remaining > kAcceptCloseMarginMs) {
        tmrAcceptTimer.Start(kAcceptTickMs);
        return;
    }
    // The platform rejects the order now: the popup closes as cancelled, a quote still being
    // read included.
    tmrAcceptTimer.Stop();
    FFrameDeliveryPossible->ClearContents();
    // The updating state ends before the result is set, since the popup refuses to close while a
    // quote is being read.
    SetDataUpdating(false);
    SetModalResult(ModalResults::mrCancel);
}

void TFrmAcceptOrder::Accept(bool ASelfDelivery)
{
    if (FOrder == nullptr || DataUpdating())
        return;
    // Self-delivery needs no quote, so a delivery the agency cannot take blocks just the other
    // button.
    if (!ASelfDelivery && !FFrameDeliveryPossible->DeliveryPossible())
        return;
    // The choice goes straight into the opener's order, so it must be written before mrOk lets the
    // opener go on with it.
    FOrder->SetPickupWishAt(FFrameDeliveryPossible->GetSelectedPickupWishAt());
    FOrder->SetStoreDropExpectedAt(FFrameDeliveryPossible->GetSelectedStoreDropExpectedAt());
    FOrder->SetStatus(TOrdersStatus::osAccepted);
    FOrder->CurrentDelivery().SetDeliveryType(ASelfDelivery ? TDeliveriesDeliveryType::ddtSelf
                                                            : TDeliveriesDeliveryType::ddtAgency);
    // A tick after this point could replace mrOk with mrCancel.
    tmrAcceptTimer.Stop();
    SetModalResult(ModalResults::mrOk);
}

void TFrmAcceptOrder::UpdateActions()
{
    const bool ready = FOrder != nullptr && !DataUpdating();
    btnConfirm->setEnabled(ready && FFrameDeliveryPossible != nullptr
                           && FFrameDeliveryPossible->DeliveryPossible());
    btnSelfDelivery->setEnabled(ready);
}
