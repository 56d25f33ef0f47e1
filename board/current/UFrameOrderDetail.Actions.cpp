// The order card's button: accept (whose outcomes UOrderActionSites decides for the card and the
// detail page's bar alike), request delivery and resolve through the common order actions, and
// departure, arrival and prepared, which the card runs itself.
//
// Every action works on a copy of the card's order that its callbacks keep alive, and holds the
// order's action mark until it ends, so a second press starts nothing. The board's own order
// carries the working flag while the action runs (the card shows it as being worked on). Cards
// are pooled: an action's end may find its card showing another order, or gone; it then acts on
// the board's order alone (by its lifetime token) and asks the main window to read it again,
// never on the card.

#include "UFrameOrderDetail.h"

#include "UCommonOrderActionsUIHandler.h"
#include "UOrderActionMessages.h"
#include "UOrderActionSites.h"
#include "UOrderLists.h"
#include "UOrderPrepareFlows.h"
#include "UOrders.h"
#include "USelfDeliveryStatusFlows.h"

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

} // namespace

void TFrameOrderDetail::RunAction(TOrderCardAction AAction)
{
    if (!FHasOrder)
        return;
    // Nothing starts while the order's last action has not ended.
    std::shared_ptr<TOrderActionMark> mark = TOrderActionMark::TakeForPress(
        FOrder->GetOrderId(), QStringLiteral("ORDER_CARD_ACTION_BUSY"),
        QStringLiteral("the press"));
    if (!mark)
        return;
    switch (AAction) {
    case TOrderCardAction::actAccept:
        AcceptOrder(std::move(mark));
        return;
    case TOrderCardAction::actRequestDelivery:
        RequestDelivery(std::move(mark));
        return;
    case TOrderCardAction::actResolveDelivery:
        ResolveDelivery(std::move(mark));
        return;
    case TOrderCardAction::actDepature:
    case TOrderCardAction::actArrived:
        ChangeSelfDeliveryStatus(AAction, std::move(mark));
        return;
    case TOrderCardAction::actPrepared:
        PrepareOrder(std::move(mark));
        return;
    case TOrderCardAction::ocaNone:
        return;
    }
}

TFrameOrderDetail::TBoardOrder TFrameOrderDetail::BoardOrderOf(double AOrderId) const
{
    TBoardOrder board;
    if (FOrderList != nullptr)
        if (TOrder *order = FOrderList->GetOrder(AOrderId))
            board = TBoardOrder{order, order->LifetimeToken()};
    return board;
}

TFrameOrderDetail::TBoardOrder TFrameOrderDetail::ShowProcessing(TOrder &ACopy)
{
    ACopy.SetIsProcessing(true);
    const TBoardOrder board = BoardOrderOf(ACopy.GetOrderId());
    SyncProcessing(ACopy);
    RefreshOrders(ACopy, FOrderList);
    return board;
}

void TFrameOrderDetail::SyncProcessing(const TOrder &AOrder)
{
    if (FOrderList == nullptr)
        return;
    if (TOrder *order = FOrderList->GetOrder(AOrder.GetOrderId()))
        CopyProcessingFlags(AOrder, *order);
}

std::function<void()> TFrameOrderDetail::EndAction(std::shared_ptr<TOrder> ACopy,
                                                   TBoardOrder ABoardOrder, const QString &AQuery)
{
    // The flag is cleared on the board's order itself: by now it may have left the group list
    // the card showed it from (another tab, a recount), and the card may show another order or
    // be gone. A full read since keeps the board's record with its flags, so the flag is
    // cleared there too; a record the board has dropped is left alone (its token has ended).
    return [copy = std::move(ACopy), board = std::move(ABoardOrder), AQuery] {
        copy->SetIsProcessing(false);
        if (board.Order != nullptr && board.Token.IsAlive())
            CopyProcessingFlags(*copy, *board.Order);
        RefreshOrderWith(copy->GetOrderId(), AQuery);
    };
}

// ---- Through the common order actions

void TFrameOrderDetail::AcceptOrder(std::shared_ptr<TOrderActionMark> AMark)
{
    std::shared_ptr<TOrder> copy = OrderWorkingCopy(*FOrder);
    const TBoardOrder board = BoardOrderOf(copy->GetOrderId());
    TOrderActionSite site;
    site.Caller = CallerOf(this);
    // The board's own order shows as being worked on, from the confirmed popup to the end; the
    // board's reads show the outcome.
    site.ShowBusy = [board](TOrder &ACopy, bool ABusy) {
        ACopy.SetIsProcessing(ABusy);
        if (board.Order != nullptr && board.Token.IsAlive())
            CopyProcessingFlags(ACopy, *board.Order);
    };
    RunAcceptOrder(std::move(site), std::move(copy), std::move(AMark));
}

void TFrameOrderDetail::RequestDelivery(std::shared_ptr<TOrderActionMark> AMark)
{
    std::shared_ptr<TOrder> copy = OrderWorkingCopy(*FOrder);
    auto refresh = [AMark](TOrder &AOrder, TDelivery &) {
        RefreshOrderWith(AOrder.GetOrderId(), QStringLiteral("order_deliveries.gql"));
    };
    CommonOrderActionsUIHandler().HandleRequestDelivery(CallerOf(this), copy,
                                                        &copy->CurrentDelivery(), refresh, refresh);
}

void TFrameOrderDetail::ResolveDelivery(std::shared_ptr<TOrderActionMark> AMark)
{
    std::shared_ptr<TOrder> copy = OrderWorkingCopy(*FOrder);
    auto refresh = [AMark](TOrder &AOrder) {
        RefreshOrderWith(AOrder.GetOrderId(), QStringLiteral("order_deliveries.gql"));
    };
    CommonOrderActionsUIHandler().HandleResolveDelivery(
        CallerOf(this), copy, &copy->CurrentDelivery(),
        [refresh](TOrder &AOrder, TDelivery &) { refresh(AOrder); }, refresh,
        [AMark](TOrder &, TDelivery &) {});
}

// ---- The card's own actions

void TFrameOrderDetail::ChangeSelfDeliveryStatus(TOrderCardAction AAction,
                                                 std::shared_ptr<TOrderActionMark> AMark)
{
    const bool departure = AAction == TOrderCardAction::actDepature;
    const TDeliveriesStatus status =
        departure ? TDeliveriesStatus::dsPickupFinished : TDeliveriesStatus::dsDropFinished;
    std::shared_ptr<TOrder> copy = OrderWorkingCopy(*FOrder);
    const TBoardOrder board = ShowProcessing(*copy);
    auto finish = EndAction(copy, board, QStringLiteral("order_deliveries.gql"));
    RunSelfDeliveryStatusFlow(copy, &copy->CurrentDelivery(), status,
                              [finish, AMark](bool) { finish(); });
}

void TFrameOrderDetail::PrepareOrder(std::shared_ptr<TOrderActionMark> AMark)
{
    std::shared_ptr<TOrder> copy = OrderWorkingCopy(*FOrder);
    const TBoardOrder board = ShowProcessing(*copy);
    auto finish = EndAction(copy, board, QStringLiteral("order_statuses.gql"));
    const TOrderCardContext context = TOrderCardContext::Current();
    TPrepareOrderOptions options;
    options.BrisdeckStore = context.IsBrisdeckStore;
    options.MainAddressType = context.MainAddressType;
    RunPrepareOrderFlow(copy, options, [finish, AMark] { finish(); });
}
