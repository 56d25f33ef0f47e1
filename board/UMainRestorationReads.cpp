#include "UMainRestorationReads.h"

#include "UDueTimers.h"
#include "UJsonPayloads.h"
#include "UJsonUtils.h"
#include "ULoggers.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "USystemTimes.h"
#include "UTypes.Orders.h"
#include "UUsers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

// The wait after the read's first failure, doubled after each further one up to the longest;
// and the pause while single reads hold it back.
constexpr int kRestorationReadFirstWaitMs = 1000;
constexpr int kRestorationReadMaxWaitMs = 30000;
constexpr int kRestorationReadPauseMs = 200;

// The live event that announces an order of this kind.
QString CreateEventOf(const TOrder &AOrder)
{
    const std::string_view kind =
        TEnumWire<TOrdersOrderType>::Strings.at(static_cast<std::size_t>(AOrder.GetOrderType()));
    if (kind.empty())
        return QStringLiteral("ORDER_CREATE_FOR_ORDER");
    return QStringLiteral("ORDER_CREATE_")
           + QString::fromLatin1(kind.data(), static_cast<qsizetype>(kind.size()));
}

} // namespace

TMainRestorationRead::TMainRestorationRead(THost AHost)
    : FHost(std::move(AHost)), FRetry(std::make_unique<TDueTimer>([this] { Read(); }))
{
}

TMainRestorationRead::~TMainRestorationRead() = default;

bool TMainRestorationRead::IsTerminating() const
{
    return FHost.IsTerminating && FHost.IsTerminating();
}

void TMainRestorationRead::Lost(bool AStartsRestoration)
{
    // A read owed by a restoration waits for the next one.
    FRetry->Stop();
    if (!AStartsRestoration)
        return;
    // Lost again before the board was read after the last loss: what the board had before
    // that loss stays the measure, with the orders made since the connection came back (they
    // came with their own events); an order of that outage that an event put on the board since
    // has not been announced yet.
    if (!FOwed)
        FOrdersBeforeLoss.clear();
    for (const TOrder *order : *FHost.Orders)
        if (!FOwed || order->GetCreatedAt() >= FRestoredAt)
            FOrdersBeforeLoss.insert(order->GetOrderId());
}

void TMainRestorationRead::Restored()
{
    // The board is read again in full by the resynchronisation; the orders that arrived while
    // the connection was down are announced after that read. A read owed by an earlier
    // restoration is this one's now, with its waits begun afresh.
    FOwed = true;
    FRestoredAt = SystemNow();
    ++FRound;
    FFailures = 0;
    FRetry->Stop();
}

void TMainRestorationRead::Read()
{
    FRetry->Stop();
    if (IsTerminating() || !FOwed || !CurrentUser()->LoggedIn() || !CurrentUser()->CurrentStore())
        return;
    // One read at a time: the running one ends in a retry or in the announcement.
    if (FReadRound != 0 && FReadStore == FHost.StoreGeneration())
        return;
    // Only while the connection is up: the next restoration starts the read again.
    if (!FHost.ConnectionJoined())
        return;
    // A full read asked while single reads run is passed over: it is asked again after them.
    if (FHost.SingleReadsRunning()) {
        FRetry->Start(kRestorationReadPauseMs);
        return;
    }
    const quint64 round = FRound;
    FReadRound = round;
    FReadStore = FHost.StoreGeneration();
    FHost.ReadBoard([this, round] { ReadEnded(round, true); },
                    [this, round] { ReadEnded(round, false); });
}

void TMainRestorationRead::ReadEnded(quint64 ARound, bool ASucceeded)
{
    FReadRound = 0;
    if (ASucceeded)
        FHost.Rescan();
    if (!FOwed || IsTerminating())
        return;
    if (ARound != FRound) {
        // A later restoration owes its own read, which waited for this one.
        Read();
        return;
    }
    if (ASucceeded) {
        // Lost again before the read answered: the orders made until the connection is back
        // are not on the board yet; the next restoration's read announces them with these.
        if (!FHost.Reconnecting())
            AnnounceMissedOrders();
        return;
    }
    // Cut short (a server restarting drops its connections): tried again after a wait that
    // doubles with each failure, while the connection stays up.
    const qint64 wait = std::min<qint64>(
        kRestorationReadMaxWaitMs, qint64{kRestorationReadFirstWaitMs} << std::min(FFailures, 16));
    ++FFailures;
    LoggerHandler().Warn(QStringLiteral("MAINWINDOW_RESTORATION_READ_FAILED"),
                         QStringLiteral("the board could not be read after the connection came "
                                        "back (%1 times); tried again in %2 ms")
                             .arg(FFailures)
                             .arg(wait));
    FRetry->Start(wait);
}

void TMainRestorationRead::Forget()
{
    FOwed = false;
    FReadRound = 0;
    FFailures = 0;
    FRetry->Stop();
}

void TMainRestorationRead::NewSignIn()
{
    FOrdersBeforeLoss.clear();
    FAnnounced.clear();
    FOwed = false;
}

void TMainRestorationRead::AnnounceMissedOrders()
{
    FOwed = false;
    int announced = 0;
    for (TOrder *order : *FHost.Orders) {
        const double id = order->GetOrderId();
        // Orders the board had before the loss, or announced after an earlier loss, had their
        // events; an order created since the connection is back has its own.
        if (FOrdersBeforeLoss.contains(id) || FAnnounced.contains(id)
            || order->GetCreatedAt() >= FRestoredAt)
            continue;
        FAnnounced.insert(id);
        const nlohmann::ordered_json payload = {
            {"orderId", id},
            {"storeId", CurrentUser()->CurrentStoreId()},
            {"orderAgencyId", order->GetOrderAgencyId().toStdString()},
            {"createdAt", DateTimeToUnixMs(order->GetCreatedAt())}};
        FHost.Announce(CreateEventOf(*order), TJsonPayload::FromJson(payload));
        ++announced;
    }
    FOrdersBeforeLoss.clear();
    if (announced > 0)
        LoggerHandler().Info(
            QStringLiteral("MAINWINDOW_MISSED_ORDERS"),
            QStringLiteral("%1 orders arrived while the connection was down").arg(announced));
}
