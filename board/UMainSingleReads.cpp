#include "UMainSingleReads.h"

#include "ULoggers.h"
#include "UOrderLists.h"
#include "UOrderReadWaits.h"
#include "UOrders.h"
#include "UUsers.h"

#include <exception>
#include <utility>

TMainSingleReads::TMainSingleReads(THost AHost) : FHost(std::move(AHost)) {}

TMainSingleReads::~TMainSingleReads() = default;

void TMainSingleReads::ListReplaced()
{
    ++FListGeneration;
    std::erase_if(FReads, [](const auto &AEntry) { return !AEntry.second.NewOrder; });
}

void TMainSingleReads::Clear()
{
    ++FListGeneration;
    FReads.clear();
    FAskedWhileProcessing.clear();
}

void TMainSingleReads::Read(double AOrderId, const QString &AQueryId,
                            std::vector<std::shared_ptr<TOrderReadWait>> AWaits)
{
    // A receipt needs the whole order: the read it shares with the board is a whole one.
    QString asked = AQueryId.isEmpty() || !AWaits.empty() ? QStringLiteral("order.gql") : AQueryId;
    // Two asks of different parts are covered by one read of the whole order.
    const auto fold = [](const QString &AHeld, const QString &AAsked) {
        return AHeld == AAsked ? AAsked : QStringLiteral("order.gql");
    };
    TOrder *order = FHost.Orders->GetOrder(AOrderId);
    if (order && order->IsProcessing()) {
        // No read: what waits for the order reads it by itself. The read that follows the
        // action (of the part the action changed) covers what this ask was for as well: a
        // change told meanwhile (a memo, an address) is not left out of the board.
        const auto [held, isFirst] = FAskedWhileProcessing.try_emplace(AOrderId, asked);
        if (!isFirst)
            held->second = fold(held->second, asked);
        FHost.Recount();
        return;
    }
    if (const auto held = FAskedWhileProcessing.find(AOrderId);
        held != FAskedWhileProcessing.end()) {
        asked = fold(held->second, asked);
        FAskedWhileProcessing.erase(held);
    }
    // One read per order at a time: a later ask waits for the running read and reads once more
    // after it, whatever number of asks came meanwhile.
    for (auto &[id, running] : FReads) {
        if (running.OrderId != AOrderId)
            continue;
        running.AgainQuery = running.ReadAgain ? fold(running.AgainQuery, asked) : asked;
        running.ReadAgain = true;
        for (std::shared_ptr<TOrderReadWait> &wait : AWaits) {
            wait->Take();
            running.AgainWaits.push_back(std::move(wait));
        }
        return;
    }
    const quint64 readId = ++FNextReadId;
    TRead &read = FReads[readId];
    read.OrderId = AOrderId;
    read.ListGeneration = FListGeneration;
    if (!order) {
        read.NewOrder = std::make_unique<TOrder>();
        read.NewOrder->SetOrderId(AOrderId);
        order = read.NewOrder.get();
    }
    // An order the list does not hold yet is read whole: a partial read would put an order with
    // only its statuses or deliveries on the board.
    const QString query = read.NewOrder ? QStringLiteral("order.gql") : asked;
    const bool merge = query != QLatin1String("order.gql");
    const TLifetimeToken alive = FLifetime.Token();
    for (const std::shared_ptr<TOrderReadWait> &wait : AWaits)
        wait->Take();
    // Fed once, with the order this read brought; dropped unfed with the read's callbacks.
    auto waits = std::make_shared<std::vector<std::shared_ptr<TOrderReadWait>>>(std::move(AWaits));
    const auto feed = [waits](const TOrder &AOrder) {
        for (const std::shared_ptr<TOrderReadWait> &wait : *waits)
            wait->Feed(AOrder);
        waits->clear();
    };
    // The reply is taken up only while this read is still known: a store switch forgets every
    // read, and a full read forgets those begun on orders the list held.
    auto finish = [this, alive, readId, AOrderId, feed, waits,
                   generation = FHost.StoreGeneration()](bool ASucceeded) {
        if (!alive.IsAlive())
            return;
        auto found = FReads.find(readId);
        if (found == FReads.end()) {
            // A full read ended this read, but the order stayed on the board and took this
            // answer where it was the later state: its card follows.
            if (ASucceeded && generation == FHost.StoreGeneration()) {
                if (const TOrder *shown = FHost.Orders->GetOrder(AOrderId)) {
                    feed(*shown);
                    FHost.Replied(AOrderId);
                }
            }
            return;
        }
        TRead read = std::move(found->second);
        FReads.erase(found);
        const bool listReplaced = read.ListGeneration != FListGeneration;
        // The asks folded into this read are read now; a full read that ended after them
        // brought what they announced already.
        const bool readAgain =
            read.ReadAgain && !listReplaced && !(FHost.IsTerminating && FHost.IsTerminating());
        if (ASucceeded) {
            // The order as this read brought it (a new one before the list may take it). Most
            // reads have nothing waiting on them: the list is not searched for their order then.
            if (read.NewOrder)
                feed(*read.NewOrder);
            else if (const TOrder *shown =
                         !waits->empty() ? FHost.Orders->GetOrder(read.OrderId) : nullptr)
                feed(*shown);
        }
        if (ASucceeded && read.NewOrder) {
            // A full read that already brought this order wins over the single read.
            if (!FHost.Orders->Exists(read.OrderId)) {
                TOrder *added = read.NewOrder.release();
                FHost.Orders->AddItem(added);
                FHost.OrderAdded(*added);
            }
        }
        if (!ASucceeded) {
            // A failed read adds nothing: a blank order on the board would be worse than none.
            // The order is still owed to the board: it is read in full once the single reads
            // have ended, whatever page is on top.
            if (read.NewOrder)
                FHost.NewOrderNotRead();
            FHost.Replied(0);
            FHost.Failed();
        } else {
            FHost.Replied(listReplaced ? 0 : read.OrderId);
        }
        if (readAgain)
            Read(read.OrderId, read.AgainQuery, std::move(read.AgainWaits));
        FHost.Ended();
    };
    try {
        order->ReadOrderAsync(
            query, CurrentUser()->CurrentStoreId(), AOrderId, merge,
            [finish](TObject *) { finish(true); },
            [finish](TObject *, int, const TGqlErrors &, const QString &) { finish(false); });
    } catch (const std::exception &AError) {
        // A read that cannot even start (an unknown operation) ends as a failed one: left
        // behind, it would hold back every later full read.
        LoggerHandler().Error(
            QStringLiteral("MAINWINDOW_ORDER_READ_NOT_STARTED"),
            QStringLiteral("order %1 with %2: %3")
                .arg(QString::number(AOrderId, 'f', 0), query, QString::fromUtf8(AError.what())));
        finish(false);
    }
}
