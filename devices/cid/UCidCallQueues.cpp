#include "UCidCallQueues.h"

#include "UGuiThreadCalls.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <deque>
#include <mutex>

struct TCidCallQueue::TState
{
    std::function<void(const TCidCall &)> Deliver;
    int IntervalMs = 1000;

    mutable std::mutex Lock;
    std::deque<TCidCall> Calls;
    // Under Lock: a delivery is due (its timer runs) or in progress.
    bool IsScheduled = false;
    std::atomic<bool> IsStopping{false};
};

namespace {

using TStateRef = std::shared_ptr<TCidCallQueue::TState>;

void DeliverNext(const std::weak_ptr<TCidCallQueue::TState> &AState);

// GUI thread. The timer holds the state weakly: a queue destroyed meanwhile delivers nothing.
void ScheduleNext(const TStateRef &AState)
{
    std::weak_ptr<TCidCallQueue::TState> state = AState;
    QTimer::singleShot(AState->IntervalMs, QCoreApplication::instance(),
                       [state] { DeliverNext(state); });
}

void DeliverNext(const std::weak_ptr<TCidCallQueue::TState> &AState)
{
    // Keeps the state alive while the call is handled, even if the handler destroys the queue.
    const TStateRef state = AState.lock();
    if (!state || state->IsStopping)
        return;
    TCidCall call;
    {
        std::lock_guard lock(state->Lock);
        if (state->Calls.empty()) {
            state->IsScheduled = false;
            return;
        }
        call = std::move(state->Calls.front());
        state->Calls.pop_front();
    }
    state->Deliver(call);
    if (!state->IsStopping)
        ScheduleNext(state);
}

} // namespace

TCidCallQueue::TCidCallQueue(std::function<void(const TCidCall &ACall)> ADeliver, int AIntervalMs)
    : FState(std::make_shared<TState>())
{
    FState->Deliver = std::move(ADeliver);
    FState->IntervalMs = AIntervalMs;
}

TCidCallQueue::~TCidCallQueue()
{
    Stop();
}

void TCidCallQueue::Enqueue(int AChannel, const QString &APhone)
{
    {
        std::lock_guard lock(FState->Lock);
        if (FState->IsStopping)
            return;
        if (FState->Calls.size() >= kMaxWaitingCalls)
            FState->Calls.pop_front();
        FState->Calls.push_back(TCidCall{AChannel, APhone});
        if (FState->IsScheduled)
            return;
        FState->IsScheduled = true;
    }
    if (TGuiCallGate::IsGuiThread()) {
        ScheduleNext(FState);
        return;
    }
    std::weak_ptr<TState> state = FState;
    CallLater(QCoreApplication::instance(), [state] {
        if (const TStateRef alive = state.lock(); alive && !alive->IsStopping)
            ScheduleNext(alive);
    });
}

int TCidCallQueue::Count() const
{
    std::lock_guard lock(FState->Lock);
    return static_cast<int>(FState->Calls.size());
}

void TCidCallQueue::Clear()
{
    std::lock_guard lock(FState->Lock);
    FState->Calls.clear();
}

void TCidCallQueue::Stop()
{
    FState->IsStopping = true;
    {
        std::lock_guard lock(FState->Lock);
        FState->Calls.clear();
    }
}
