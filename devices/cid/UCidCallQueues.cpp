/*
 * Paces calls with a single chain of timers. The Enqueue that finds FIsScheduled false starts the
 * chain, each DeliverNext hands over one call and plans the next, and the run that finds nothing
 * waiting ends it. FLock guards the deque and that flag, and is released before logging or
 * delivering, so a handler may call back into the queue without a deadlock.
 */
#include "UCidCallQueues.h"

#include "ULoggers.Secrets.h"
#include "ULoggers.h"

#include <QCoreApplication>
#include <QTimer>

#include <optional>

TCidCallQueue::TCidCallQueue(std::function<void(const TCidCall &ACall)> ADeliver, int AIntervalMs)
    : FDeliver(std::move(ADeliver)), FIntervalMs(AIntervalMs), FAlive(FLifetime.Token())
{
}

TCidCallQueue::~TCidCallQueue()
{
    Stop();
    FLifetime.Expire();
}

void TCidCallQueue::ScheduleNext()
{
    QTimer::singleShot(FIntervalMs, QCoreApplication::instance(), [this, alive = FAlive] {
        if (alive.IsAlive())
            DeliverNext();
    });
}

void TCidCallQueue::DeliverNext()
{
    if (FIsStopping)
        return;
    TCidCall call;
    {
        std::lock_guard lock(FLock);
        if (FCalls.empty()) {
            // Cleared under the lock Enqueue takes, so a call arriving now is either seen by this
            // run or starts a new chain.
            FIsScheduled = false;
            return;
        }
        call = std::move(FCalls.front());
        FCalls.pop_front();
    }
    // The handler may destroy the queue (the main window re-initialises the boxes from a call):
    // it runs from a copy, and the queue is touched afterwards only when it is still there.
    const TLifetimeToken alive = FAlive;
    const auto deliver = FDeliver;
    deliver(call);
    if (alive.IsAlive() && !FIsStopping)
        ScheduleNext();
}

void TCidCallQueue::Enqueue(int AChannel, const QString &APhone)
{
    std::optional<TCidCall> dropped;
    bool schedule = false;
    {
        std::lock_guard lock(FLock);
        // Stop sets the flag before it empties the deque under this lock, so a racing call is
        // either refused here or removed there.
        if (FIsStopping)
            return;
        // With 64 calls waiting, the oldest leaves before the new one enters, and the count stays
        // at 64.
        if (FCalls.size() >= kMaxWaitingCalls) {
            dropped = std::move(FCalls.front());
            FCalls.pop_front();
        }
        FCalls.push_back(TCidCall{AChannel, APhone});
        schedule = !FIsScheduled;
        FIsScheduled = true;
    }
    if (dropped)
        LoggerHandler().Warn(
            QStringLiteral("CID_CALL_DROPPED"),
            QStringLiteral("caller-ID call on channel %1 : %2 dropped: %3 newer calls wait")
                .arg(dropped->Channel)
                .arg(TLogSecrets::MaskPhone(dropped->Phone))
                .arg(kMaxWaitingCalls));
    if (!schedule)
        return;
    if (TGuiCallGate::IsGuiThread()) {
        ScheduleNext();
        return;
    }
    CallLater(QCoreApplication::instance(), [this, alive = FAlive] {
        if (alive.IsAlive() && !FIsStopping)
            ScheduleNext();
    });
}

int TCidCallQueue::Count() const
{
    std::lock_guard lock(FLock);
    return static_cast<int>(FCalls.size());
}

void TCidCallQueue::Clear()
{
    std::lock_guard lock(FLock);
    FCalls.clear();
}

std::vector<TCidCall> TCidCallQueue::TakeWaiting()
{
    std::lock_guard lock(FLock);
    std::vector<TCidCall> waiting(std::make_move_iterator(FCalls.begin()),
                                  std::make_move_iterator(FCalls.end()));
    // Removes the moved-from entries. A pending timer then finds the deque empty and ends the
    // chain.
    FCalls.clear();
    return waiting;
}

void TCidCallQueue::Stop()
{
    FIsStopping = true;
    {
        std::lock_guard lock(FLock);
        FCalls.clear();
    }
}
