/*
 * Gets the delivery quotes of the board's orders one after another through a queue, and carries
 * recent ones over a new read of the order list. KeepFreshQuotes has to run while the old orders
 * are still listed, QuoteMissing once the new ones are; a Clear in between drops what was kept.
 * Read handles one order and then calls Dequeue to let the next one have its turn.
 */
#include "UMainDeliveryQuotes.h"

#include "UEventQueues.h"
#include "UMonotonicClocks.h"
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

TMainDeliveryQuotes::~TMainDeliveryQuotes() = default;

void TMainDeliveryQuotes::Clear()
{
    PreDeliveryPossibleQueueHandler().ClearQueue();
    // Reads under way are not cancelled: their answers carry the old round number, and finish
    // drops them.
    ++FRound;
    FReads.clear();
    FKept.clear();
}

void TMainDeliveryQuotes::KeepFreshQuotes()
{
    const qint64 now = MonotonicNowMs();
    std::map<double, qint64> quotedAtMs;
    for (const TOrder *order : *FHost.Orders) {
        const double id = order->GetOrderId();
        const auto quoted = FQuotedAtMs.find(id);
        // The age limit is exclusive: a quote exactly kFreshQuoteMs old already counts as stale,
        // and its time is forgotten.
        if (quoted == FQuotedAtMs.end() || now - quoted->second >= kFreshQuoteMs)
            continue;
        // Only the orders on the board are remembered: the times stay as few as its orders.
        quotedAtMs.insert(*quoted);
        if (NeedsQuote(*order))
            continue;
        // A copy of its own, since the order holding the original may be gone by the time
        // QuoteMissing looks for it.
        auto kept = std::make_unique<TPreDeliveryPossible>();
        if (kept->FromModel(order->PreDeliveryPossible(), TAssignOp::aoCopy))
            FKept[id] = std::move(kept);
    }
    FQuotedAtMs = std::move(quotedAtMs);
}

void TMainDeliveryQuotes::QuoteMissing()
{
    TPreDeliveryPossibleQueueHandler &quotes = PreDeliveryPossibleQueueHandler();
    // Taken out of the member, so kept quotes serve one pass only; those no order claims are freed
    // on return.
    std::map<double, std::unique_ptr<TPreDeliveryPossible>> kept = std::exchange(FKept, {});
    for (TOrder *order : *FHost.Orders) {
        if (!NeedsQuote(*order))
            continue;
        // Read again without its quote: the fresh one kept aside is its quote still.
        if (const auto found = kept.find(order->GetOrderId()); found != kept.end()) {
            order->PreDeliveryPossible().SwapContent(*found->second);
            continue;
        }
        quotes.Enqueue(order->GetOrderId());
    }
    // Started once, after all the missing orders are queued.
    quotes.Dequeue();
}

void TMainDeliveryQuotes::OrderAdded(const TOrder &AOrder)
{
    TPreDeliveryPossibleQueueHandler &quotes = PreDeliveryPossibleQueueHandler();
    // An order being read or already waiting is not queued a second time.
    if (!NeedsQuote(AOrder) || FReads.contains(AOrder.GetOrderId())
        || quotes.Holds(AOrder.GetOrderId()))
        return;
    quotes.Enqueue(AOrder.GetOrderId());
    // Alone in the queue, the order is started here; a longer queue moves on as each read ends.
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
        // A skipped order passes its turn on, or the orders behind it would wait.
        PreDeliveryPossibleQueueHandler().Dequeue();
        return;
    }
    // Marked before the read begins, so OrderAdded and a second Read of this order are turned away
    // until finish removes it.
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
        CurrentUser()->CurrentStoreId(), AOrderId,
        [this, alive, finish, AOrderId](TObject *) {
            // Only a successful read notes a time; a failed one logs its errors, yet still
            // finishes and lets the queue go on.
            if (alive.IsAlive())
                FQuotedAtMs[AOrderId] = MonotonicNowMs();
            finish();
        },
        [finish, AOrderId](TObject *, int, const TGqlErrors &AErrors, const QString &) {
            LogOrderFailure(QStringLiteral("PRE_DELIVERY_POSSIBLE_NOT_READ"), AOrderId, AErrors);
            finish();
        });
}
