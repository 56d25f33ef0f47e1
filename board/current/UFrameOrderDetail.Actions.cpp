// The order card's button: accept, request delivery, resolve, departure, arrival and prepared,
// run by the order actions' one dispatch (UOrderActionSites), with the card as the site.
//
// Every action works on a copy of the card's order that its callbacks keep alive, and holds the
// order's action mark until it ends, so a second press starts nothing. The board's own order
// carries the working flag while the action runs (the card shows it as being worked on). Cards
// are pooled: an action's end may find its card showing another order, or gone; it then acts on
// the board's order alone (by its lifetime token) and asks the main window to read it again,
// never on the card.

#include "UFrameOrderDetail.h"

#include "UCommonOrderActionsUIHandler.h"
#include "UOrderActionSites.h"
#include "UOrderLists.h"
#include "UOrders.h"

#include <memory>

namespace {

// The pre-order and processing flags of AFrom onto ATo.
void CopyProcessingFlags(const TOrder &AFrom, TOrder &ATo)
{
    ATo.SetIsPreOrder(AFrom.IsPreOrder());
    ATo.SetIsProcessing(AFrom.IsProcessing());
}

// The page the card lies on: the popups' caller.
TFendixFormAnalytic *CallerOf(QWidget *AWidget)
{
    for (QWidget *w = AWidget; w != nullptr; w = w->parentWidget())
        if (auto *form = qobject_cast<TFendixFormAnalytic *>(w))
            return form;
    return nullptr;
}

// The card's action as the dispatch names it.
TOrderActionKind ActionKindOf(TOrderCardAction AAction)
{
    switch (AAction) {
    case TOrderCardAction::actAccept:
        return TOrderActionKind::oakAccept;
    case TOrderCardAction::actRequestDelivery:
        return TOrderActionKind::oakRequestDelivery;
    case TOrderCardAction::actResolveDelivery:
        return TOrderActionKind::oakResolveDelivery;
    case TOrderCardAction::actDepature:
        return TOrderActionKind::oakDeparture;
    case TOrderCardAction::actArrived:
        return TOrderActionKind::oakArrival;
    case TOrderCardAction::actPrepared:
    case TOrderCardAction::ocaNone: // never pressed (RunAction)
        break;
    }
    return TOrderActionKind::oakPrepared;
}

} // namespace

void TFrameOrderDetail::RunAction(TOrderCardAction AAction)
{
    if (!FHasOrder || AAction == TOrderCardAction::ocaNone)
        return;
    // Nothing starts while the order's last action has not ended.
    std::shared_ptr<TOrderActionMark> mark = TOrderActionMark::TakeForPress(
        FOrder->GetOrderId(), QStringLiteral("ORDER_CARD_ACTION_BUSY"),
        QStringLiteral("the press"));
    if (!mark)
        return;
    std::shared_ptr<TOrder> copy = OrderWorkingCopy(*FOrder);
    const TBoardOrder board = BoardOrderOf(copy->GetOrderId());
    TOrderActionSite site;
    site.Caller = CallerOf(this);
    // The board's own order shows as being worked on; the board's reads show the outcome.
    site.ShowBusy = [board](TOrder &ACopy, bool ABusy) {
        ACopy.SetIsProcessing(ABusy);
        if (board.Order != nullptr && board.Token.IsAlive())
            CopyProcessingFlags(ACopy, *board.Order);
    };
    // Called within the press, while the card still shows the order.
    site.ShowWorkedOn = [this, alive = TLifetimeToken::Of(this)](TOrder &ACopy) {
        if (alive.IsAlive())
            RefreshOrders(ACopy, FOrderList);
    };
    site.ShowsBoardOrder = true;
    TDelivery *delivery = &copy->CurrentDelivery();
    RunOrderAction(ActionKindOf(AAction), std::move(site), std::move(copy), delivery,
                   std::move(mark));
}

TFrameOrderDetail::TBoardOrder TFrameOrderDetail::BoardOrderOf(double AOrderId) const
{
    TBoardOrder board;
    if (FOrderList != nullptr)
        if (TOrder *order = FOrderList->GetOrder(AOrderId))
            board = TBoardOrder{order, order->LifetimeToken()};
    return board;
}

void TFrameOrderDetail::SyncProcessing(const TOrder &AOrder)
{
    if (FOrderList == nullptr)
        return;
    if (TOrder *order = FOrderList->GetOrder(AOrder.GetOrderId()))
        CopyProcessingFlags(AOrder, *order);
}
