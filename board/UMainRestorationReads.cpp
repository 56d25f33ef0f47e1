#include "UMainRestorationReads.h"

#include "UDeliveries.h"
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
    : FHost(std::move(AHost)), FRetry(std::make_unique<TDueTimer>([this] { Read(); })),
      FAnnouncement(std::make_unique<TDueTimer>([this] { AnnounceLeftOutOrders(); }))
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
    // the connection was down are announced after that read. Its waits begin afresh.
    FRestorationOwed = true;
    Owe();
    FFailures = 0;
    FRetry->Stop();
}

void TMainRestorationRead::Owe()
{
    // A read owed already is this one's now; one running now was asked before and is followed
    // by this one's.
    FOwed = true;
    FRestoredAt = SystemNow();
    ++FRound;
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
    const qint64 now = MonotonicNowMs();
    // Left-out events stopped for a while: the next ones gather over the first window again.
    if (FLastLeftOutAtMs && now - *FLastLeftOutAtMs >= kLeftOutCalmMs)
        FLeftOutWindowMs = kLeftOutFirstWindowMs;
    FLastLeftOutAtMs = now;
    // The board as it was before the first of them is the measure: an order a read brought
    // since (one of an earlier round) was told by no event either.
    if (!FOwed) {
        NoteBoard();
        FRestorationOwed = false;
        FFailures = 0;
    }
    FLeftOut = true;
    Owe();
    // A read under way may have been answered before the event: its end asks the next one.
    if (FReadRound != 0 && FReadStore == FHost.StoreGeneration())
        return;
    // A wait under way (a burst's, a failed read's longer one, a pause for single reads) answers
    // this event too: it is neither cut short nor put off.
    if (FRetry->IsActive() || FAwaitingLiveEvents)
        return;
    FRetry->Start(LeftOutWaitMs(now));
}

qint64 TMainRestorationRead::LeftOutWaitMs(qint64 ANowMs) const
{
    qint64 dueAtMs = ANowMs + kLeftOutFirstWindowMs;
    if (FLeftOutReadEndedAtMs)
        dueAtMs = std::max(dueAtMs, *FLeftOutReadEndedAtMs + FLeftOutWindowMs);
    return dueAtMs - ANowMs;
}

void TMainRestorationRead::Read()
{
    FRetry->Stop();
    if (IsTerminating() || !FOwed || !CurrentUser()->LoggedIn() || !CurrentUser()->CurrentStore())
        return;
    // One read at a time: the running one ends in a retry or in the announcement.
    if (FReadRound != 0 && FReadStore == FHost.StoreGeneration())
        return;
    if (!FHost.AfterLiveEvents) {
        StartRead();
        return;
    }
    // The live events the last read held go first: a new order they tell is announced before
    // the board holds them again.
    if (FAwaitingLiveEvents)
        return;
    FAwaitingLiveEvents = true;
    const TLifetimeToken alive = FLifetime.Token();
    FHost.AfterLiveEvents([this, alive] {
        if (!alive.IsAlive())
            return;
        FAwaitingLiveEvents = false;
        StartRead();
    });
}

void TMainRestorationRead::StartRead()
{
    if (IsTerminating() || !FOwed || !CurrentUser()->LoggedIn() || !CurrentUser()->CurrentStore())
        return;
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
    FRetry->Stop();
    const quint64 round = FRound;
    FReadRound = round;
    FReadStore = FHost.StoreGeneration();
    // Owed to left-out events: the next such read waits twice as long.
    FReadLeftOut = FLeftOut;
    if (FReadLeftOut)
        FLeftOutWindowMs = std::min(kLeftOutMaxWindowMs, FLeftOutWindowMs * 2);
    FHost.ReadBoard([this, round] { ReadEnded(round, true); },
                    [this, round] { ReadEnded(round, false); }, FLeftOut && !FRestorationOwed);
}

void TMainRestorationRead::ReadEnded(quint64 ARound, bool ASucceeded)
{
    FReadRound = 0;
    const qint64 now = MonotonicNowMs();
    if (std::exchange(FReadLeftOut, false))
        FLeftOutReadEndedAtMs = now;
    if (ASucceeded)
        FHost.Rescan();
    if (!FOwed || IsTerminating())
        return;
    if (!ASucceeded) {
        // Cut short (a server restarting drops its connections): tried again after a wait that
        // doubles with each failure, while the connection stays up. Events left out meanwhile
        // wait for it too, and it waits for their window.
        qint64 wait =
            std::min<qint64>(kRestorationReadMaxWaitMs,
                             qint64{kRestorationReadFirstWaitMs} << std::min(FFailures, 16));
        ++FFailures;
        LoggerHandler().Warn(QStringLiteral("MAINWINDOW_RESTORATION_READ_FAILED"),
                             QStringLiteral("the board could not be read after the connection "
                                            "came back (%1 times); tried again in %2 ms")
                                 .arg(FFailures)
                                 .arg(wait));
        if (FLeftOut)
            wait = std::max(wait, LeftOutWaitMs(now));
        FRetry->Start(wait);
        return;
    }
    if (ARound != FRound) {
        // A later restoration, or an event left out while this read ran, owes its own read:
        // after the live events this one held (Read), and for left-out events once their window
        // has passed.
        FRetry->Start(FLeftOut ? LeftOutWaitMs(now) : 0);
        return;
    }
    // Lost again before the read answered: the orders made until the connection is back are
    // not on the board yet; the next restoration's read announces them with these.
    if (!FHost.Reconnecting())
        AnnounceMissedOrders();
}

void TMainRestorationRead::Forget()
{
    FOwed = false;
    FReadRound = 0;
    FReadLeftOut = false;
    FFailures = 0;
    FRestorationOwed = false;
    FLeftOut = false;
    FAwaitingLiveEvents = false;
    FRetry->Stop();
    FToAnnounce.clear();
    FAnnouncement->Stop();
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
    FToAnnounce.clear();
    FAnnouncement->Stop();
}

void TMainRestorationRead::AnnounceMissedOrders()
{
    FOwed = false;
    // Owed to an event left out: an order's creation time (on the server's clock, which ours
    // follows only roughly) says nothing about whether its event came.
    const bool leftOut = std::exchange(FLeftOut, false);
    FRestorationOwed = false;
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
        // for this read to be handled).
        if (FOrdersBeforeLoss.contains(id) || FAnnounced.contains(id) || FTold.contains(id))
            continue;
        if (leftOut) {
            // Its event may still be on its way (the order was made while the read ran): it
            // has a moment to tell the order itself.
            if (std::ranges::find(FToAnnounce, id) == FToAnnounce.end())
                FToAnnounce.push_back(id);
            continue;
        }
        // An order created since the connection is back has its own event.
        if (order->GetCreatedAt() >= FRestoredAt)
            continue;
        Announce(*order);
        ++announced;
    }
    FOrdersBeforeLoss.clear();
    if (!FToAnnounce.empty() && !FAnnouncement->IsActive())
        FAnnouncement->Start(kLeftOutAnnounceDelayMs);
    if (announced > 0)
        LoggerHandler().Info(
            QStringLiteral("MAINWINDOW_MISSED_ORDERS"),
            QStringLiteral("%1 orders arrived without their live events").arg(announced));
}

void TMainRestorationRead::AnnounceLeftOutOrders()
{
    if (IsTerminating() || !CurrentUser()->LoggedIn() || !CurrentUser()->CurrentStore())
        return;
    int announced = 0;
    for (const double id : std::exchange(FToAnnounce, {})) {
        const TOrder *order = FHost.Orders->GetOrder(id);
        if (order == nullptr || FAnnounced.contains(id) || FTold.contains(id))
            continue;
        Announce(*order);
        ++announced;
    }
    if (announced > 0)
        LoggerHandler().Info(
            QStringLiteral("MAINWINDOW_MISSED_ORDERS"),
            QStringLiteral("%1 orders arrived without their live events").arg(announced));
}

void TMainRestorationRead::Announce(const TOrder &AOrder)
{
    const double id = AOrder.GetOrderId();
    FAnnounced.insert(id);
    // What the order's creation event carries: the strip shows the drop address and the
    // channel's logo, and an order with its delivery the delivery's agency.
    nlohmann::ordered_json payload = {
        {"orderId", id},
        {"storeId", CurrentUser()->CurrentStoreId()},
        {"orderAgencyId", AOrder.GetOrderAgencyId().toStdString()},
        {"orderChannel", AOrder.GetOrderChannel().toStdString()},
        {"createdAt", DateTimeToUnixMs(AOrder.GetCreatedAt())},
        {"dropRoadAddress", AOrder.GetDropRoadAddress().toStdString()},
        {"dropJibunAddress", AOrder.GetDropJibunAddress().toStdString()},
        {"dropAddressDetail", AOrder.GetDropAddressDetail().toStdString()},
        {"dropBuildingName", AOrder.GetOrderDropAddress().GetBuildingName().toStdString()}};
    // The delivery orders' events tell a reservation, with its drop time.
    const TOrdersOrderType kind = AOrder.GetOrderType();
    if (kind == TOrdersOrderType::ootForDelivery || kind == TOrdersOrderType::ootAdminForDelivery) {
        payload["isReservation"] = AOrder.GetIsReservation();
        if (AOrder.GetIsReservation() && AOrder.GetDropWishAt() > 0)
            payload["dropWishAt"] = DateTimeToUnixMs(AOrder.GetDropWishAt());
    }
    if (AOrder.Deliveries().Count() > 0) {
        const TDelivery &delivery = AOrder.CurrentDelivery();
        payload["deliveryId"] = delivery.GetDeliveryId();
        payload["deliveryAgencyId"] = delivery.GetDeliveryAgencyId().toStdString();
    }
    FHost.Announce(CreateEventOf(AOrder), TJsonPayload::FromJson(payload));
}
