#include "UMainRestorationReads.h"

#include "UDueTimers.h"
#include "UJsonPayloads.h"
#include "UJsonUtils.h"
#include "ULoggers.h"
#include "UMonotonicClocks.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "USocketEvents.h"
#include "USystemTimes.h"
#include "UTypes.Orders.h"
#include "UUsers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The wait after the read's first failure, doubled after each further one up to the longest;
// and the pause while single reads hold it back.
constexpr int kRestorationReadFirstWaitMs = 1000;
constexpr int kRestorationReadMaxWaitMs = 30000;
constexpr int kRestorationReadPauseMs = 200;
// The wait before the read owed to a live event left out: the rest of a burst is left out before
// it, and one read answers them all.
constexpr qint64 kLeftOutGatherMs = 200;
// The orders named by live events that are kept: far more than a store gets between a loss and
// the read after it.
constexpr std::size_t kMaxToldOrders = 4096;

// The orders a live event names: its "orderId", or each of its "orderIds" (reservations that
// open); none when the payload names none readably.
std::vector<double> OrdersNamed(const TJsonPayload &APayload)
{
    std::vector<double> ids;
    if (!APayload.IsObject())
        return ids;
    try {
        TEventPayload payload(APayload);
        if (const double id = payload.Id("orderId"); id > 0)
            ids.push_back(id);
        const std::optional<TJsonPayload> list = payload.Value("orderIds");
        if (list && list->IsArray()) {
            for (const TJsonPayload &element : list->Elements()) {
                // As written, as the event's own reader takes an id: 5001.0000000000000001 is
                // no id, though its double is 5001's.
                const std::optional<double> id = JsonWrittenId(element);
                if (id && *id > 0)
                    ids.push_back(*id);
            }
        }
    } catch (const std::exception &) {
        // An id that is none names no order.
    }
    return ids;
}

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
    if (AStartsRestoration)
        NoteBoard();
}

void TMainRestorationRead::NoteBoard()
{
    // Noted again before the board was read after the last time: what the board had then stays
    // the measure, with the orders made since the read was owed (they came with their own
    // events); an order missed then that an event put on the board since has not been announced
    // yet.
    if (!FOwed) {
        FOrdersBeforeLoss.clear();
        FBoardNoted = FHost.BoardCounted();
    }
    for (const TOrder *order : *FHost.Orders)
        if (!FOwed || order->GetCreatedAt() >= FRestoredAt)
            FOrdersBeforeLoss.insert(order->GetOrderId());
}

void TMainRestorationRead::Restored()
{
    // The board is read again in full by the resynchronisation; the orders that arrived while
    // the connection was down are announced after that read.
    Owe();
}

void TMainRestorationRead::Owe()
{
    // A read owed already is this one's now, with its waits begun afresh; one running now was
    // asked before and is followed by this one's.
    FOwed = true;
    FRestoredAt = SystemNow();
    ++FRound;
    FFailures = 0;
    FRetry->Stop();
}

void TMainRestorationRead::EventReceived(const TJsonPayload &APayload)
{
    for (const double id : OrdersNamed(APayload)) {
        if (!FTold.insert(id).second)
            continue;
        FToldInOrder.push_back(id);
        if (FToldInOrder.size() > kMaxToldOrders) {
            FTold.erase(FToldInOrder.front());
            FToldInOrder.pop_front();
        }
    }
}

void TMainRestorationRead::EventLeftOut()
{
    if (IsTerminating() || !CurrentUser()->LoggedIn() || !CurrentUser()->CurrentStore())
        return;
    // The connection is being restored: its read follows its return, and the board was noted
    // at the loss.
    if (FHost.Reconnecting())
        return;
    // A wait under way (a burst's, or a failed read's longer one) ends a moment from now at the
    // latest.
    const qint64 waitMs = FOwed && FRetry->IsActive()
                              ? std::min(FRetry->DueAtMs() - MonotonicNowMs(), kLeftOutGatherMs)
                              : kLeftOutGatherMs;
    const bool reading = FReadRound != 0 && FReadStore == FHost.StoreGeneration();
    NoteBoard();
    Owe();
    // A read under way may have been answered before the event: its end asks the next one.
    if (!reading)
        FRetry->Start(waitMs);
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

void TMainRestorationRead::StoreEnteredAgain()
{
    // The read that ran was dropped with the store's reads (neither of its ends comes); the read
    // owed goes once the store is current again.
    FReadRound = 0;
    if (FOwed)
        FRetry->Start(0);
}

void TMainRestorationRead::NewSignIn()
{
    FOrdersBeforeLoss.clear();
    FAnnounced.clear();
    FTold.clear();
    FToldInOrder.clear();
    FOwed = false;
}

void TMainRestorationRead::AnnounceMissedOrders()
{
    FOwed = false;
    // A board noted before its first read lacked every order: none is announced (each would
    // sound, show its popup and print its receipts again).
    if (!FBoardNoted) {
        FOrdersBeforeLoss.clear();
        return;
    }
    int announced = 0;
    for (TOrder *order : *FHost.Orders) {
        const double id = order->GetOrderId();
        // Orders the board had before the loss, or announced after an earlier loss, had their
        // events; so had an order a live event named (it came while connected, and may wait
        // for this read to be handled); an order created since the connection is back has its
        // own.
        if (FOrdersBeforeLoss.contains(id) || FAnnounced.contains(id) || FTold.contains(id)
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
            QStringLiteral("%1 orders arrived without their live events").arg(announced));
}
