/*
 * Shows one ended order and runs the actions still open on it: reorder, rider messages, delivery
 * photo and payments. RefreshOrder starts the read through the base page, and ShowOrder fills the
 * sections from the flags of BuildCompletedDetailView. LayOut must follow the visibility changes,
 * because LayOutFoot reserves room for the payments section only while it is not hidden. The
 * actions test HasOrder before they use the shown order, and those that open a popup and then go
 * on first check that the page still exists.
 */
#include "UFrameCompletedOrderDetailMain.h"

#include "UCommonOrderActionsUIHandler.h"
#include "UCompletedOrderPresentations.h"
#include "UDeliveries.h"
#include "UDeliveryPopups.h"
#include "UFendixButtons.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameCurrentOrderDetailMain.h"
#include "UFrameOrderDeliveriesInfo.h"
#include "UFrameOrderDeliveryInfo.h"
#include "UFrameOrderNonDeliveryInfo.h"
#include "UFrameOrderOrderInfo.h"
#include "UFrameOrderPaymentsInfo.h"
#include "UFrameTitleBarOrderInfo.h"
#include "UFrmCannotReorder.h"
#include "UFrmCreateReorder.h"
#include "UFrmShowUntactImage.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "UOrders.h"
#include "USystemTimes.h"
#include "UTypes.Messages.h"
#include "UWindowMessageQueue.h"

#include <memory>

TFrameCompletedOrderDetailMain::TFrameCompletedOrderDetailMain(QWidget *AParent,
                                                               std::uintptr_t AOwnerHandle)
    : TOrderDetailPage(AParent, AOwnerHandle, "panelReorder")
{
    setObjectName(QStringLiteral("FrameCompletedOrderDetailMain"));
    btnReorder = AddOptionButton("btnReorder", "text.Orders.Commons.reorder", nullptr);
    btnRiderMessage = AddOptionButton("btnRiderMessage", nullptr, "라이더 메시지");
    btnIsUntact = AddOptionButton("btnIsUntact", "text.Orders.Commons.DropImage", nullptr);
    connect(btnReorder, &TFendixControl::Clicked, this,
            &TFrameCompletedOrderDetailMain::actReorderExecute);
    connect(btnRiderMessage, &TFendixControl::Clicked, this,
            &TFrameCompletedOrderDetailMain::actRiderMessageExecute);
    connect(btnIsUntact, &TFendixControl::Clicked, this,
            &TFrameCompletedOrderDetailMain::actDropImageExecute);

    // The payments stay at the right column's foot.
    FFramePaymentsInfo = TFrameOrderPaymentsInfo::Attach(panelRight);
    connect(FFramePaymentsInfo, &TFrameOrderPaymentsInfo::ShowPaymentsDetail, this,
            &TFrameCompletedOrderDetailMain::actShowPaymentsExecute);

    FinishPage();
}

TFrameCompletedOrderDetailMain *TFrameCompletedOrderDetailMain::Attach(QWidget *AParent,
                                                                       std::uintptr_t AOwnerHandle)
{
    return AttachPage<TFrameCompletedOrderDetailMain>(AParent, AOwnerHandle);
}

// The cast gives null when the title bar area is absent or of another class, so callers test the
// result.
TFrameTitleBarOrderInfo *TFrameCompletedOrderDetailMain::OrderTitleBar() const
{
    return qobject_cast<TFrameTitleBarOrderInfo *>(TitleBarArea());
}

bool TFrameCompletedOrderDetailMain::CanRemoveFrame()
{
    if (TFrameTitleBarOrderInfo *title = OrderTitleBar())
        title->HideToolTip();
    return TFendixContentFrame::CanRemoveFrame();
}

void TFrameCompletedOrderDetailMain::ClearContents()
{
    TOrderDetailPage::ClearContents();
    FFramePaymentsInfo->HideContents();
    if (TFrameTitleBarOrderInfo *title = OrderTitleBar())
        title->RefreshOrders(nullptr);
}

void TFrameCompletedOrderDetailMain::RefreshOrder(double AOrderId, bool AReadOnly)
{
    ReadOrder(AOrderId, AReadOnly);
}

// Needs an order already read, since ShownOrder is dereferenced without a test. The payments
// section is only ever shown here; ClearContents is what hides it again.
void TFrameCompletedOrderDetailMain::ShowOrder()
{
    TOrder *order = ShownOrder();
    const TCompletedDetailView view = BuildCompletedDetailView(*order, ReadOnly());
    OrderInfo()->RefreshContents(order, ReadOnly());
    OrderInfo()->show();
    if (TFrameTitleBarOrderInfo *title = OrderTitleBar())
        title->RefreshOrders(order);
    if (view.ShowDeliveryInfo) {
        DeliveryInfo()->RefreshContents(order, &order->CurrentDelivery(), true);
        DeliveryInfo()->show();
    }
    if (view.ShowNonDeliveryInfo) {
        NonDeliveryInfo()->RefreshContents(order, true);
        NonDeliveryInfo()->show();
    }
    if (view.ShowDeliveriesList) {
        DeliveriesInfo()->show();
        DeliveriesInfo()->RefreshContents(order, -1, true);
    } else {
        DeliveriesInfo()->HideContents();
    }
    btnRiderMessage->setVisible(view.ShowRiderMessage);
    btnIsUntact->setVisible(view.ShowDropImage);
    btnReorder->setVisible(view.ShowReorder);
    // The row of buttons stays as long as at least one of its three buttons is visible.
    SetOptionRowVisible(view.ShowRiderMessage || view.ShowDropImage || view.ShowReorder);
    if (view.ShowPayments) {
        FFramePaymentsInfo->RefreshContents(order);
        FFramePaymentsInfo->show();
    }
    LayOut();
}

bool TFrameCompletedOrderDetailMain::CheckReorderWindow(const TOrder &AOrder)
{
    if (ReorderWindowOpen(AOrder, SystemNow()))
        return true;
    // The popup may outlast the page, so the token is taken before it opens and tested before any
    // member is used again. The answer is false either way.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    TFrmCannotReorder::Execute();
    // The reorder button is hidden on a read-only page, so a page that got here is reread with
    // read-only off.
    if (alive.IsAlive())
        RefreshOrder(ShownOrder()->GetOrderId(), false);
    return false;
}

void TFrameCompletedOrderDetailMain::actReorderExecute()
{
    // The order of the tests matters: HasOrder must pass before ShownOrder is dereferenced.
    if (!HasOrder() || !CheckReorderWindow(*ShownOrder()))
        return;
    // The answer is for the order pressed on: while the question is open the page may read an
    // order again, and is then still reading or shows another one.
    const std::shared_ptr<const TOrder> pressed = OrderWorkingCopy(*ShownOrder());
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // The callback checks the limit a second time. For an order finished at 10:00, a press at
    // 12:59 passes the first check, but a callback run at 13:01 returns false. The life test
    // stands first, so CheckReorderWindow is not called on a deleted page, and the shared copy
    // keeps the pressed order alive for as long as the callback exists.
    TFrmCreateReorder::AskAndSendReorder(this, *pressed, [this, alive, pressed] {
        return alive.IsAlive() && CheckReorderWindow(*pressed);
    });
}

void TFrameCompletedOrderDetailMain::actRiderMessageExecute()
{
    if (!HasOrder())
        return;
    OpenRiderMessage(*ShownOrder(), ShownOrder()->CurrentDelivery().GetDeliveryId());
}

void TFrameCompletedOrderDetailMain::actDropImageExecute()
{
    if (!HasOrder())
        return;
    // The photo button is visible only when ShowOrder found a non-empty picture address for this
    // same delivery.
    const TDelivery &delivery = ShownOrder()->CurrentDelivery();
    TFrmShowUntactImage::Execute(this, delivery.GetDeliveryId(), delivery.GetDropImageUrl(),
                                 delivery.GetCreatedAt());
}

void TFrameCompletedOrderDetailMain::actShowPaymentsExecute()
{
    // The popup takes its own copy of the order, so a later read by the page does not change its
    // rows.
    if (HasOrder())
        TFrmShowPayments::Execute(this, *ShownOrder());
}

int TFrameCompletedOrderDetailMain::LayOutFoot(int AWidth, int AHeight, int ASide)
{
    // The pointer is null until the constructor has attached the section, so a layout run earlier
    // reserves no foot.
    if (FFramePaymentsInfo == nullptr || FFramePaymentsInfo->isHidden())
        return 0;
    const int height = ScaledPixels(this, TFrameOrderPaymentsInfo::DesignHeight());
    FFramePaymentsInfo->setGeometry(ASide, AHeight - height, AWidth - 2 * ASide, height);
    // The result includes the margin below the rest of the column. At 96 DPI with ASide 16, the
    // section is 64 high and 80 is returned; a column 400 wide gives it 368.
    return height + ASide;
}
