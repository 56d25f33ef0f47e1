#include "UOrderActionSites.h"

#include "UAppSettings.h"
#include "UCommonOrderActionsUIHandler.h"
#include "UOrderActionMessages.h"
#include "UOrderPrepareFlows.h"
#include "UOrders.h"
#include "USelfDeliveryStatusFlows.h"
#include "UStores.h"
#include "UUsers.h"

#include <utility>

namespace {

const QString kDeliveriesQuery = QStringLiteral("order_deliveries.gql");
const QString kStatusesQuery = QStringLiteral("order_statuses.gql");

// The site's busy state and its end, once: the first end frees the site, a later one does
// nothing.
struct TSiteBusy
{
    TOrderActionSite Site;
    std::shared_ptr<TOrder> Copy;
    bool Busy = false;

    void Begin()
    {
        if (Busy)
            return;
        Busy = true;
        if (Site.ShowBusy)
            Site.ShowBusy(*Copy, true);
    }
    void End()
    {
        if (!Busy)
            return;
        Busy = false;
        if (Site.ShowBusy)
            Site.ShowBusy(*Copy, false);
    }
    // The site's own read beyond the board.
    void ReadAgain(const QString &AQueryId, bool AForce) const
    {
        if (Site.ReadAgain)
            Site.ReadAgain(Copy->GetOrderId(), AQueryId, AForce);
    }
    // The order read again where the site shows it after an action other than the accept: on
    // the board with ABoardQuery (a card), and by the site itself, whole.
    void ShowOutcome(const QString &ABoardQuery) const
    {
        if (Site.ShowsBoardOrder)
            RefreshOrderWith(Copy->GetOrderId(), ABoardQuery);
        ReadAgain(QString(), false);
    }
};

using TBusy = std::shared_ptr<TSiteBusy>;

bool RunAccept(const TBusy &ABusy, std::shared_ptr<TOrderActionMark> AMark)
{
    const double orderId = ABusy->Copy->GetOrderId();
    TAcceptOrderCallbacks callbacks;
    callbacks.OnPopupConfirmed = [busy = ABusy, orderId, AMark] {
        if (busy->Busy)
            return;
        busy->Begin();
        RefreshOrderWith(orderId, QStringLiteral("order.gql"));
    };
    callbacks.OnCompleted = [busy = ABusy, orderId, AMark](TOrder &) {
        busy->End();
        RefreshOrderWith(orderId, kDeliveriesQuery, true);
        busy->ReadAgain(kDeliveriesQuery, true);
        RefreshStoreDeposit();
    };
    // The order may have been accepted, rejected or cancelled elsewhere: the board and the site
    // show it as the server has it, not as the popup left the copy.
    callbacks.OnAcceptFailed = [busy = ABusy, orderId, AMark](TOrder &AOrder, const QString &,
                                                              const TGqlErrors &) {
        AOrder.DiscardChanges();
        busy->End();
        RefreshOrderWith(orderId, kDeliveriesQuery);
        busy->ReadAgain(kDeliveriesQuery, false);
    };
    callbacks.OnRequestDeliveryFailed =
        [busy = ABusy, orderId, AMark](TOrder &, TDelivery &, const QString &, const TGqlErrors &) {
            busy->End();
            RefreshOrderWith(orderId, kDeliveriesQuery);
            busy->ReadAgain(kDeliveriesQuery, false);
        };
    // Closed without accepting: nothing changed on the server; a site busy since the press
    // shows the order afresh.
    callbacks.OnPopupAborted = [busy = ABusy, AMark](TOrder &, TDelivery &) {
        if (!busy->Busy)
            return;
        busy->End();
        busy->ReadAgain(kDeliveriesQuery, false);
    };
    return CommonOrderActionsUIHandler().HandleAcceptOrder(ABusy->Site.Caller, ABusy->Copy,
                                                           std::move(callbacks));
}

bool RunRequestDelivery(const TBusy &ABusy, TDelivery *ADelivery,
                        std::shared_ptr<TOrderActionMark> AMark)
{
    // Done or closed alike: the popup may have changed the delivery before it closed.
    auto outcome = [busy = ABusy, AMark](TOrder &, TDelivery &) {
        busy->ShowOutcome(kDeliveriesQuery);
    };
    return CommonOrderActionsUIHandler().HandleRequestDelivery(ABusy->Site.Caller, ABusy->Copy,
                                                               ADelivery, outcome, outcome);
}

bool RunResolveDelivery(const TBusy &ABusy, TDelivery *ADelivery,
                        std::shared_ptr<TOrderActionMark> AMark)
{
    auto resolved = [busy = ABusy, AMark](TOrder &, TDelivery &) {
        busy->End();
        busy->ShowOutcome(kDeliveriesQuery);
    };
    auto orderCancelled = [busy = ABusy, AMark](TOrder &) {
        busy->End();
        if (busy->Site.Leave)
            busy->Site.Leave();
        else
            busy->ShowOutcome(kDeliveriesQuery);
    };
    // Closed (or ended by the modify page's new request): a site busy since the press shows the
    // order afresh.
    auto closed = [busy = ABusy, AMark](TOrder &, TDelivery &) {
        if (!busy->Busy)
            return;
        busy->End();
        busy->ReadAgain(QString(), false);
    };
    return CommonOrderActionsUIHandler().HandleResolveDelivery(
        ABusy->Site.Caller, ABusy->Copy, ADelivery, resolved, orderCancelled, closed);
}

bool RunCancelDelivery(const TBusy &ABusy, TDelivery *ADelivery,
                       std::shared_ptr<TOrderActionMark> AMark)
{
    return CommonOrderActionsUIHandler().HandleCancelDelivery(
        ABusy->Copy, ADelivery,
        [busy = ABusy, AMark](TOrder &, TDelivery &) { busy->ShowOutcome(kDeliveriesQuery); },
        [AMark](TOrder &, TDelivery &) {});
}

// The flows without a popup: worked on from the press to their end.
void BeginAtPress(const TBusy &ABusy)
{
    ABusy->Begin();
    if (ABusy->Site.ShowWorkedOn)
        ABusy->Site.ShowWorkedOn(*ABusy->Copy);
}

bool RunSelfDeliveryStatus(const TBusy &ABusy, TDelivery *ADelivery, TDeliveriesStatus AStatus,
                           std::shared_ptr<TOrderActionMark> AMark)
{
    if (ADelivery == nullptr)
        return false;
    BeginAtPress(ABusy);
    RunSelfDeliveryStatusFlow(ABusy->Copy, ADelivery, AStatus, [busy = ABusy, AMark](bool) {
        busy->End();
        const double orderId = busy->Copy->GetOrderId();
        if (busy->Site.ShowsBoardOrder)
            RefreshOrderWith(orderId, kDeliveriesQuery);
        if (busy->Site.RefreshHost)
            busy->Site.RefreshHost(*busy->Copy);
        else
            busy->ReadAgain(QString(), false);
    });
    return true;
}

bool RunPrepared(const TBusy &ABusy, std::shared_ptr<TOrderActionMark> AMark)
{
    TPrepareOrderOptions options;
    if (const TStore *store = CurrentUser()->CurrentStore())
        options.BrisdeckStore = store->GetStoreType() == TStoreType::stBrisdeck;
    options.MainAddressType = AppSettings().Default().MainAddressType();
    BeginAtPress(ABusy);
    RunPrepareOrderFlow(ABusy->Copy, options, [busy = ABusy, AMark] {
        busy->End();
        busy->ShowOutcome(kStatusesQuery);
    });
    return true;
}

} // namespace

bool RunOrderAction(TOrderActionKind AKind, TOrderActionSite ASite, std::shared_ptr<TOrder> ACopy,
                    TDelivery *ADelivery, std::shared_ptr<TOrderActionMark> AMark)
{
    const bool busyFromPress = ASite.BusyFromPress;
    auto busy = std::make_shared<TSiteBusy>(TSiteBusy{std::move(ASite), std::move(ACopy)});
    bool started = false;
    switch (AKind) {
    case TOrderActionKind::oakAccept:
        if (busyFromPress)
            busy->Begin();
        started = RunAccept(busy, std::move(AMark));
        break;
    case TOrderActionKind::oakRequestDelivery:
        started = RunRequestDelivery(busy, ADelivery, std::move(AMark));
        break;
    case TOrderActionKind::oakResolveDelivery:
        if (busyFromPress)
            busy->Begin();
        started = RunResolveDelivery(busy, ADelivery, std::move(AMark));
        break;
    case TOrderActionKind::oakCancelDelivery:
        started = RunCancelDelivery(busy, ADelivery, std::move(AMark));
        break;
    case TOrderActionKind::oakDeparture:
        started = RunSelfDeliveryStatus(busy, ADelivery, TDeliveriesStatus::dsPickupFinished,
                                        std::move(AMark));
        break;
    case TOrderActionKind::oakArrival:
        started = RunSelfDeliveryStatus(busy, ADelivery, TDeliveriesStatus::dsDropFinished,
                                        std::move(AMark));
        break;
    case TOrderActionKind::oakPrepared:
        started = RunPrepared(busy, std::move(AMark));
        break;
    }
    // A flow that refuses to start calls nothing back.
    if (!started)
        busy->End();
    return started;
}
