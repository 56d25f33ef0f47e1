#include "UMainDeliveryQuotes.h"

#include "UEventQueues.h"
#include "UOrderLists.h"
#include "UOrderOperations.h"
#include "UOrders.h"
#include "UPreDeliveryPossible.h"
#include "UUsers.h"

#include <utility>

namespace {

// An order without a delivery whose quote is not known yet.
bool NeedsQuote(const TOrder &AOrder)
{
    return AOrder.Deliveries().Count() == 0
           && AOrder.PreDeliveryPossible().GetDeliveryAgencyId().isEmpty();
}

} // namespace

TMainDeliveryQuotes::TMainDeliveryQuotes(THost AHost) : FHost(std::move(AHost)) {}

void TMainDeliveryQuotes::Clear()
{
    PreDeliveryPossibleQueueHandler().ClearQueue();
    ++FRound;
    FReads.clear();
}

void TMainDeliveryQuotes::QuoteMissing()
{
    TPreDeliveryPossibleQueueHandler &quotes = PreDeliveryPossibleQueueHandler();
    for (TOrder *order : *FHost.Orders) {
        if (NeedsQuote(*order))
            quotes.Enqueue(order->GetOrderId());
    }
    quotes.Dequeue();
}

void TMainDeliveryQuotes::OrderAdded(const TOrder &AOrder)
{
    TPreDeliveryPossibleQueueHandler &quotes = PreDeliveryPossibleQueueHandler();
    if (!NeedsQuote(AOrder) || FReads.contains(AOrder.GetOrderId())
        || quotes.Holds(AOrder.GetOrderId()))
        return;
    quotes.Enqueue(AOrder.GetOrderId());
    if (quotes.Count() == 1)
        quotes.Dequeue();
}

void TMainDeliveryQuotes::Read(double AOrderId)
{
    if (FHost.IsTerminating && FHost.IsTerminating())
        return;
    TOrder *order = FHost.Orders->GetOrder(AOrderId);
    const TOrdersStatus status = order ? order->GetStatus() : TOrdersStatus::osNone;
    // An order that left the list, was accepted past the quote's use, or whose quote is being
    // read already is skipped.
    if (!order || (status != TOrdersStatus::osCreated && status != TOrdersStatus::osAccepted)
        || FReads.contains(AOrderId) || !CurrentUser()->CurrentStore()) {
        PreDeliveryPossibleQueueHandler().Dequeue();
        return;
    }
    FReads.insert(AOrderId);
    const quint64 round = FRound;
    const TLifetimeToken alive = FLifetime.Token();
    auto finish = [this, alive, round, AOrderId] {
        if (!alive.IsAlive() || round != FRound)
            return;
        FReads.erase(AOrderId);
        FHost.Quoted(AOrderId);
        PreDeliveryPossibleQueueHandler().Dequeue();
    };
    order->PreDeliveryPossible().ReadPreDeliveryPossibleAsync(
        CurrentUser()->CurrentStoreId(), AOrderId, [finish](TObject *) { finish(); },
        [finish, AOrderId](TObject *, int, const TGqlErrors &AErrors, const QString &) {
            LogOrderFailure(QStringLiteral("PRE_DELIVERY_POSSIBLE_NOT_READ"), AOrderId, AErrors);
            finish();
        });
}
