#include "UMainFullReads.h"

#include "UEventQueues.h"
#include "UOrderLists.h"
#include "UStartupReports.h"
#include "USystemTimes.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QApplication>

#include <utility>

namespace {

constexpr TDateTime kFullReadMinute = 1.0 / (24 * 60);

} // namespace

TMainFullReads::TMainFullReads(THost AHost) : FHost(std::move(AHost)) {}

TMainFullReads::~TMainFullReads()
{
    if (FRunning)
        SetRunning(false);
}

void TMainFullReads::Read(std::function<void()> AOnCompleted, std::function<void()> AOnFailed,
                          bool AQuiet)
{
    if ((FHost.IsTerminating && FHost.IsTerminating()) || !CurrentUser()->LoggedIn()
        || !CurrentUser()->CurrentStore())
        return;
    if (FHost.SingleReadsRunning()) {
        if (AOnCompleted)
            AOnCompleted();
        return;
    }
    FOwed = false;
    FOwedForced = false;
    // Asked after the order room's join (if any), this read brings what the join may have
    // missed. The read owed to the join, and a quiet one, only add to a board that shows the
    // store's orders: the board stays in view meanwhile.
    const bool boardStays = (FJoinReadOwed || AQuiet) && FBoardCounted;
    // A quiet read is nobody's request: when it fails, the orders in view are still what the
    // store works with, and no error pane covers them. A board without orders, or one that shows
    // the error pane of an earlier read, shows the error pane as any read's failure does.
    const bool ordersStay = AQuiet && boardStays && !FErrorShown && FHost.Orders->Count() > 0;
    FBoardReadAsked = true;
    FJoinReadOwed = false;
    // Live events wait until the list has been replaced: none is applied to the list that is
    // going away.
    SetRunning(true, AQuiet);
    FHost.Started(boardStays, AQuiet);
    const quint64 generation = FHost.StoreGeneration();
    const quint64 readSerial = ++FSerial;
    const TDateTime now = SystemNow();
    const TLifetimeToken alive = FLifetime.Token();
    // One ending for the read, whichever way it ends.
    auto finish = [this, alive, generation, readSerial, ordersStay, AOnCompleted,
                   AOnFailed](bool ASucceeded) {
        // A store switch has dropped this read (and resumed the events) already.
        if (!alive.IsAlive() || generation != FHost.StoreGeneration())
            return;
        ++FDone;
        StartupReport::Mark("orders-read");
        if (ASucceeded) {
            FBoardCounted = true;
            FErrorShown = false;
            FStayingFailureTold = false;
            FHost.Replaced(FJoinReadOwed);
            if (AOnCompleted)
                AOnCompleted();
            FHost.Filled();
        } else if (ordersStay) {
            // Tried again by the read that asked it, after its waits: staff hear of the failures
            // once until a read succeeds.
            FHost.Failed(true, !std::exchange(FStayingFailureTold, true));
        } else {
            FErrorShown = true;
            FHost.Failed(false, true);
        }
        // Only the last read asked for resumes the events.
        if (readSerial == FSerial)
            SetRunning(false);
        if (!ASucceeded && AOnFailed)
            AOnFailed();
        // The order room was joined while this read ran. A failed read is asked again anyway
        // (the board's retries), after the join.
        if (ASucceeded)
            ReadOwedToJoin();
    };
    StartupReport::Mark("orders-requested");
    FHost.Orders->ReadAsync(
        CurrentUser()->CurrentStoreId(),
        {TOrdersStatus::osCreated, TOrdersStatus::osAccepted, TOrdersStatus::osPrepared}, now - 1,
        now + kFullReadMinute, now - 1, now + 60, [finish](TObject *) { finish(true); },
        [finish](TObject *, int, const TGqlErrors &, const QString &) { finish(false); });
    FHost.Asked();
}

void TMainFullReads::SetRunning(bool ARunning, bool AQuiet)
{
    SocketIoQueueHandler().SetCanProcessing(!ARunning);
    FRunning = ARunning;
    // A read that is not quiet shows the hourglass, also when it joins a quiet one.
    if (ARunning && !AQuiet && !FCursorShown) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FCursorShown = true;
    } else if (!ARunning && std::exchange(FCursorShown, false)) {
        QApplication::restoreOverrideCursor();
    }
}

void TMainFullReads::Owe(bool AForced)
{
    FOwed = true;
    FOwedForced = FOwedForced || AForced;
}

void TMainFullReads::ReadOwed()
{
    if (!FOwed || FHost.SingleReadsRunning() || (FHost.IsTerminating && FHost.IsTerminating()))
        return;
    UmRefreshOrders orders;
    orders.OrderId = 0;
    orders.ForceRefresh = std::exchange(FOwedForced, false);
    FOwed = false;
    WindowMessages::Send(orders);
}

void TMainFullReads::OrderRoomJoined(bool ABoardReadAnyway)
{
    // A restored or renewed connection reads the board once its namespaces are joined again,
    // and a read not asked yet comes after the join: neither owes one more.
    if (!FBoardReadAsked || ABoardReadAnyway)
        return;
    FJoinReadOwed = true;
    ReadOwedToJoin();
}

void TMainFullReads::ReadOwedToJoin()
{
    // A read running now was asked before the join: the owed one follows its end, once.
    if (!FJoinReadOwed || FRunning || (FHost.IsTerminating && FHost.IsTerminating()))
        return;
    // Whatever page is on top: the order missed belongs to the list (the badge, the reminder).
    UmRefreshOrders orders;
    orders.OrderId = 0;
    orders.ForceRefresh = true;
    WindowMessages::Send(orders);
}

void TMainFullReads::Forget()
{
    FOwed = false;
    FOwedForced = false;
    FBoardCounted = false;
    FBoardReadAsked = false;
    FJoinReadOwed = false;
    FErrorShown = false;
    FStayingFailureTold = false;
    if (FRunning)
        SetRunning(false);
}
