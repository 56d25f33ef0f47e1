#include "UCidCallQueues.h"

#include "UGuiThreadCalls.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct TCidCallQueue::TState
{
    std::function<void(const TCidCall &)> Deliver;
    std::chrono::milliseconds Interval{1000};
    TGuiCallGate Gate;

    mutable std::mutex Lock;
    std::condition_variable Wake;
    std::deque<TCidCall> Calls;
    bool IsWorkerRunning = false;
    std::thread Worker;
    std::atomic<bool> IsStopping{false};
    // Set on the GUI thread while a call of this queue is being handled.
    std::atomic<bool> IsDelivering{false};
};

namespace {

void RunWorker(const std::shared_ptr<TCidCallQueue::TState> &AState)
{
    for (;;) {
        TCidCall call;
        {
            std::unique_lock lock(AState->Lock);
            AState->Wake.wait_for(lock, AState->Interval,
                                  [&AState] { return AState->IsStopping.load(); });
            // The last look for waiting calls and the end flag are one step under the lock
            // that Enqueue takes, so a call that arrives now starts a new worker.
            if (AState->IsStopping || AState->Calls.empty()) {
                AState->IsWorkerRunning = false;
                return;
            }
            call = std::move(AState->Calls.front());
            AState->Calls.pop_front();
        }
        AState->Gate.CallBlocking([AState, call] {
            if (AState->IsStopping)
                return;
            AState->IsDelivering = true;
            AState->Deliver(call);
            AState->IsDelivering = false;
        });
    }
}

} // namespace

TCidCallQueue::TCidCallQueue(std::function<void(const TCidCall &ACall)> ADeliver, int AIntervalMs)
    : FState(std::make_shared<TState>())
{
    FState->Deliver = std::move(ADeliver);
    FState->Interval = std::chrono::milliseconds(AIntervalMs);
}

TCidCallQueue::~TCidCallQueue()
{
    Stop();
}

void TCidCallQueue::Enqueue(int AChannel, const QString &APhone)
{
    std::thread finished;
    {
        std::lock_guard lock(FState->Lock);
        if (FState->IsStopping)
            return;
        if (FState->Calls.size() >= kMaxWaitingCalls)
            FState->Calls.pop_front();
        FState->Calls.push_back(TCidCall{AChannel, APhone});
        if (FState->IsWorkerRunning)
            return;
        // The worker that ended is joined outside the lock (it has left its loop already).
        finished = std::move(FState->Worker);
        FState->IsWorkerRunning = true;
        FState->Worker = std::thread(RunWorker, FState);
    }
    if (finished.joinable())
        finished.join();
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
    std::thread worker;
    {
        std::lock_guard lock(FState->Lock);
        FState->IsStopping = true;
        FState->Calls.clear();
        worker = std::move(FState->Worker);
    }
    FState->Wake.notify_all();
    // Releases a worker waiting for the GUI thread; its call is not delivered.
    FState->Gate.Close();
    if (!worker.joinable())
        return;
    if (FState->IsDelivering && TGuiCallGate::IsGuiThread()) {
        // Called from inside this queue's own delivery: the worker waits for us to return. It
        // ends by itself right after (it keeps the state alive).
        worker.detach();
        return;
    }
    worker.join();
}
