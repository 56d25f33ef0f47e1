/*
 * Shows one current order in full and runs the buttons that belong to the page itself. ShowOrder
 * builds a view from the shown order and hands the order to the info panels, the option buttons,
 * the action bar, the title bar and the open popups. The panels and the bar share one busy state
 * with the page, so work started in one place holds the buttons in the others. The delivery flows
 * started here work on a copy and then ask by message for the order to be read again, which brings
 * the result back to the page.
 */
#include "UFrameCurrentOrderDetailMain.h"

#include "UCommonOrderActionsUIHandler.h"
#include "UDeliveries.h"
#include "UDeliveryPopups.h"
#include "UFendixButtons.h"
#include "UFrameCurrentOrderActions.h"
#include "UFrameOrderDeliveriesInfo.h"
#include "UFrameOrderDeliveryInfo.h"
#include "UFrameOrderNonDeliveryInfo.h"
#include "UFrameOrderOrderInfo.h"
#include "UFrameTitleBarCurrentOrderDetail.h"
#include "UFrmCreateReorder.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UOrderDetailPresentations.h"
#include "UOrderNotificationHandlers.h"
#include "UOrders.h"
#include "UTypes.Messages.h"
#include "UTypes.Model.h"
#include "UWindowMessageQueue.h"

#include <nlohmann/json.hpp>

TFrameCurrentOrderDetailMain::TFrameCurrentOrderDetailMain(QWidget *AParent,
                                                           std::uintptr_t AOwnerHandle)
    : TOrderDetailPage(AParent, AOwnerHandle, "panelDeliveryOption"),
      FBusy(this, [this](bool ABusy) {
          // The list of several deliveries holds its items' buttons while the page is busy.
          DeliveriesInfo()->SetDataUpdating(ABusy);
          UpdateActionsEnabled();
      })
{
    setObjectName(QStringLiteral("FrameCurrentOrderDetailMain"));
    // The same state object goes to the order and delivery panels here and to the action bar
    // below. The deliveries list gets no share of it and is told by the FBusy callback instead.
    OrderInfo()->ShareBusyState(FBusy.State());
    DeliveryInfo()->ShareBusyState(FBusy.State());

    // Created without a caption because this button serves two purposes; ShowOrder gives it the
    // text for an additional delivery or for a reorder.
    btnCreateAdditionDelivery = AddOptionButton("btnCreateAdditionDelivery", nullptr, nullptr);
    btnRiderMessage = AddOptionButton("btnRiderMessage", nullptr, "라이더 메시지");
    btnRequestDelivery =
        AddOptionButton("btnRequestDelivery", "text.Orders.Commons.requestDelivery", nullptr);
    // FExtraIsReorder is read at the click, so the action follows the caption that ShowOrder set
    // last.
    connect(btnCreateAdditionDelivery, &TFendixControl::Clicked, this, [this] {
        if (FExtraIsReorder)
            actReorderExecute();
        else
            actCreateAdditionDeliveryExecute();
    });
    connect(btnRiderMessage, &TFendixControl::Clicked, this,
            &TFrameCurrentOrderDetailMain::actRiderMessageExecute);
    connect(btnRequestDelivery, &TFendixControl::Clicked, this,
            &TFrameCurrentOrderDetailMain::actRequestDeliveryExecute);

    // Along the right column's foot.
    FFrameActions = TFrameCurrentOrderActions::Attach(panelRight, this);
    FFrameActions->ShareBusyState(FBusy.State());
    // A strip that appears or goes changes the room left for the content above the bar, so the
    // page is laid out again.
    connect(FFrameActions, &TFrameCurrentOrderActions::HeightChanged, this,
            &TFrameCurrentOrderDetailMain::LayOut);

    FinishPage();
}

TFrameCurrentOrderDetailMain *TFrameCurrentOrderDetailMain::Attach(QWidget *AParent,
                                                                   std::uintptr_t AOwnerHandle)
{
    return AttachPage<TFrameCurrentOrderDetailMain>(AParent, AOwnerHandle);
}

TFrameTitleBarCurrentOrderDetail *TFrameCurrentOrderDetailMain::DetailTitleBar() const
{
    // Null when the title area is empty or holds another kind of title bar, which is why callers
    // test the result.
    return qobject_cast<TFrameTitleBarCurrentOrderDetail *>(TitleBarArea());
}

void TFrameCurrentOrderDetailMain::ClearContents()
{
    SetDataUpdating(false);
    TOrderDetailPage::ClearContents();
    // The bar only borrows the order, so it must let go of it when the page is cleared.
    // RefreshContents drops the old pointers without reading through them, so this may come after
    // the base class has cleared.
    FFrameActions->RefreshContents(nullptr, nullptr, true, false);
    FFrameActions->hide();
    if (TFrameTitleBarCurrentOrderDetail *title = DetailTitleBar())
        title->RefreshOrders(nullptr, false);
    UpdateActionsEnabled();
}

bool TFrameCurrentOrderDetailMain::CanRemoveFrame()
{
    // Asking has a side effect: the four info panels are hidden. The answer is always yes.
    OrderInfo()->hide();
    DeliveryInfo()->hide();
    DeliveriesInfo()->hide();
    NonDeliveryInfo()->hide();
    return true;
}

TCurrentOrderActionsHostKind TFrameCurrentOrderDetailMain::ActionsHostKind() const
{
    return TCurrentOrderActionsHostKind::ahkDetailPage;
}

void TFrameCurrentOrderDetailMain::RefreshActionsHost(const TOrder &AOrder, bool AReadOnly)
{
    // The bar's operation may end after the store opened another order here: that order stays.
    if (AOrder.GetOrderId() != OrderId())
        return;
    RefreshOrders(AOrder.GetOrderId(), 0, false, AReadOnly);
}

void TFrameCurrentOrderDetailMain::CloseActionsHost(TModalResult AResult)
{
    // A page is not closed by its bar.
    Q_UNUSED(AResult);
}

void TFrameCurrentOrderDetailMain::UpdateActionsEnabled()
{
    // Depends on the order and on the busy state, so it is called again after either changes. The
    // click handlers test the same condition themselves.
    const bool ready = HasOrder() && !FBusy.IsBusy();
    for (TFendixButton *button : {btnCreateAdditionDelivery, btnRiderMessage, btnRequestDelivery})
        button->setEnabled(ready);
}

void TFrameCurrentOrderDetailMain::RefreshOrders(double AOrderId, double ADeliveryId,
                                                 bool AIsShowRiderMessage, bool AReadOnly)
{
    // Runs only while the page lives, with the order shown.
    ReadOrder(AOrderId, AReadOnly, [this, ADeliveryId, AIsShowRiderMessage] {
        // The delivery id matters only with this flag set; an id of 0 or less then opens nothing,
        // because OpenRiderMessage returns early.
        if (AIsShowRiderMessage)
            OpenRiderMessage(ADeliveryId);
    });
}

void TFrameCurrentOrderDetailMain::OrderTaken()
{
    // Needs a shown order, since the pointer is dereferenced without a test.
    OrderNotificationHandler().SynchronizeCurrentOrder(*ShownOrder());
}

void TFrameCurrentOrderDetailMain::ShowOrder()
{
    TOrder *order = ShownOrder();
    const bool readOnly = ReadOnly();
    // Each visibility choice below comes from this view, so a new display rule belongs in
    // BuildDetailPageView rather than here.
    const TDetailPageView view = BuildDetailPageView(*order, readOnly);
    OrderInfo()->RefreshContents(order, readOnly);
    OrderInfo()->show();
    // The delivery and non-delivery panels are only shown here; a false flag leaves them as they
    // are, unlike the list below, which is hidden explicitly.
    if (view.ShowDeliveryInfo) {
        DeliveryInfo()->RefreshContents(order, &order->CurrentDelivery(), readOnly);
        DeliveryInfo()->show();
    }
    if (view.ShowNonDeliveryInfo) {
        NonDeliveryInfo()->RefreshContents(order, readOnly);
        NonDeliveryInfo()->show();
    }
    if (view.ShowDeliveriesList) {
        DeliveriesInfo()->show();
        DeliveriesInfo()->RefreshContents(order, -1, readOnly);
    } else {
        DeliveriesInfo()->HideContents();
    }
    btnRiderMessage->setVisible(view.ShowRiderMessage);
    btnRequestDelivery->setVisible(view.ShowRequestDelivery);
    // Must be set together with the caption: the click handler decides by this flag which of the
    // two actions runs.
    FExtraIsReorder = view.ExtraButton == TDetailExtraButton::Reorder;
    btnCreateAdditionDelivery->setVisible(view.ExtraButton != TDetailExtraButton::None);
    if (view.ExtraButton != TDetailExtraButton::None) {
        const QString key = FExtraIsReorder
                                ? QStringLiteral("text.Orders.Commons.reorder")
                                : QStringLiteral("text.Orders.Commons.additionDelivery");
        // The key is stored along with the text, so the button does not keep the key of its other
        // purpose.
        btnCreateAdditionDelivery->SetTextLocaleId(key);
        btnCreateAdditionDelivery->SetText(LocaleText(key));
    }
    // The row stays as long as at least one of its three buttons is shown.
    SetOptionRowVisible(view.ShowRiderMessage || view.ShowRequestDelivery
                        || view.ExtraButton != TDetailExtraButton::None);
    // A null delivery makes the bar show the order as a whole. Both pointers stay the page's, so
    // the bar has to be refilled whenever the page takes another order.
    FFrameActions->RefreshContents(
        order, view.ActionsWithDelivery ? &order->CurrentDelivery() : nullptr, true, readOnly);
    FFrameActions->setVisible(view.ShowActions);
    if (TFrameTitleBarCurrentOrderDetail *title = DetailTitleBar())
        title->RefreshOrders(order, readOnly);
    UpdateActionsEnabled();
    // HeightChanged alone is not enough here: a bar that keeps its height of 72 but is hidden by
    // the view sends no signal, yet its foot space drops to 0.
    LayOut();

    // The open order popups take the fresh order and its current delivery.
    UmRefreshPopups popups;
    popups.ClassNames = {QStringLiteral("TFrmModifyOrderByAgency"),
                         QStringLiteral("TFrmChangeDelivery"),
                         QStringLiteral("TFrmChangeToSelfDelivery"),
                         QStringLiteral("TFrmResolveDelivery"),
                         QStringLiteral("TFrmHideOrder"),
                         QStringLiteral("TFrmCancelOrder"),
                         QStringLiteral("TFrmRejectOrder")};
    popups.Handle = 0;
    // These are pointers into the page's own order, not into a copy: first the order, then its
    // current delivery.
    popups.Objects = {order, &order->CurrentDelivery()};
    WindowMessages::Send(popups);
}

void TFrameCurrentOrderDetailMain::actRiderMessageExecute()
{
    if (!HasOrder() || FBusy.IsBusy())
        return;
    // One id serves both the read mark and the popup, so the two cannot concern different
    // deliveries.
    const double deliveryId = ShownOrder()->CurrentDelivery().GetDeliveryId();
    // The delivery's messages count as read from here on.
    UmUpdateNewRiderMessages read;
    read.DeliveryId = deliveryId;
    read.IsNew = false;
    WindowMessages::Send(read);
    OpenRiderMessage(deliveryId);
}

void TFrameCurrentOrderDetailMain::OpenRiderMessage(double ADeliveryId)
{
    // An id of 0 stands for no delivery, as RefreshActionsHost passes it. The order is tested too,
    // because it is dereferenced below.
    if (ADeliveryId <= 0 || !HasOrder())
        return;
    DeliveryPopups().ShowRiderMessage(*ShownOrder(), ADeliveryId);
}

void TFrameCurrentOrderDetailMain::actRequestDeliveryExecute()
{
    if (!HasOrder() || FBusy.IsBusy())
        return;
    // The flow works on its own copy: this page reads the order again afterwards.
    std::shared_ptr<TOrder> order = OrderWorkingCopy(*ShownOrder());
    const double orderId = ShownOrder()->GetOrderId();
    // Captures the id by value and not the page, so it can still run after the page is gone or
    // shows another order.
    const auto refresh = [orderId] {
        UmRefreshCurrentOrderDetail detail;
        detail.OrderId = orderId;
        WindowMessages::Send(detail);
    };
    // Both callbacks have the order read again; the first also refreshes the store deposit in the
    // left menu.
    CommonOrderActionsUIHandler().HandleChangeDelivery(
        this, order, &order->CurrentDelivery(),
        [refresh](TOrder &, TDelivery &) {
            refresh();
            UmRefreshLeftMenu menu;
            menu.RefreshDeliveryCondition = false;
            menu.RefreshStoreDeposit = true;
            WindowMessages::Send(menu);
        },
        [refresh](TOrder &, TDelivery &) { refresh(); });
}

void TFrameCurrentOrderDetailMain::actCreateAdditionDeliveryExecute()
{
    if (!HasOrder() || FBusy.IsBusy())
        return;
    // This reference points into the page's order, so it is used up in the next statement, before
    // a popup opens.
    const TReorderRelation &relation = ShownOrder()->ReorderRelation();
    // Both conditions are needed: with a parent id of 0 the order counts as an ordinary one,
    // whatever its reorder type.
    const bool isReorder =
        relation.GetParentOrderId() > 0 && relation.GetReorderType() != TOrdersReorderType::ortNone;
    // The popups work on their own copy: this page reads the order again afterwards.
    std::shared_ptr<TOrder> order = OrderWorkingCopy(*ShownOrder());
    // A reference into the copy; the local shared pointer keeps it valid while the popups are
    // open.
    TDelivery &delivery = order->CurrentDelivery();
    const double orderId = order->GetOrderId();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // A reorder takes another rider at once; any other order asks first which of the two.
    const TModalResult choice = isReorder
                                    ? ModalResults::mrAdditionDelivery
                                    : DeliveryPopups().CreateAdditionDeliveries(*order, delivery);
    // The page may have been destroyed while the popup was open, and the reorder path below passes
    // this on.
    if (!alive.IsAlive())
        return;
    if (choice == ModalResults::mrReorderInstead) {
        // The order as pressed: the page may be reading its order again by now.
        TFrmCreateReorder::AskAndSendReorder(this, *order);
        return;
    }
    // Any other result, such as a closed popup, ends the flow without a request.
    if (choice != ModalResults::mrAdditionDelivery)
        return;
    // From here on only locals are used, so the page may go away during this popup and the message
    // can still be sent.
    if (DeliveryPopups().RequestDeliveryAddition(*order, delivery) == ModalResults::mrOk) {
        UmRefreshCurrentOrderDetail detail;
        detail.OrderId = orderId;
        WindowMessages::Send(detail);
    }
}

void TFrameCurrentOrderDetailMain::actReorderExecute()
{
    // The test also protects the dereference of ShownOrder() below.
    if (!HasOrder() || FBusy.IsBusy())
        return;
    TFrmCreateReorder::AskAndSendReorder(this, *ShownOrder());
}

// Gives the room to keep free at the foot, in real pixels rather than design units. The null test
// covers a layout that runs before the constructor has attached the bar. isHidden is true only for
// a bar that is itself hidden, so its height still counts while the whole page is off screen.
int TFrameCurrentOrderDetailMain::LayOutFoot(int, int, int)
{
    // The action bar keeps to the column's foot by itself (it comes last in the constructor).
    return FFrameActions == nullptr || FFrameActions->isHidden() ? 0 : FFrameActions->height();
}
