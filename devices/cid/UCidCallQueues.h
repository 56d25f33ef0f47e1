#pragma once

#include "UCidFrames.h"
#include "UGuiThreadCalls.h"
#include "ULifetimes.h"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

// The calls of one caller-ID device on their way to the main window: filled on any thread,
// handed to the GUI thread one call at a time. The first call goes out one interval after it
// arrived, every further one an interval after the previous one was handled. No thread of its
// own: a single-shot timer on the GUI thread paces the calls, so nothing ever waits for the GUI
// thread and Stop never has anything to join, from inside a delivery either.
//
// Stop (and the destructor) empties the queue; no call is delivered after it. The queue is
// destroyed on the GUI thread (a delivery may destroy it); its pending timer and hand-over then
// find its lifetime ended and do nothing.
class TCidCallQueue final
{
public:
    // ADeliver runs on the GUI thread, once per call, in arrival order.
    TCidCallQueue(std::function<void(const TCidCall &ACall)> ADeliver, int AIntervalMs);
    ~TCidCallQueue();
    TCidCallQueue(const TCidCallQueue &) = delete;
    TCidCallQueue &operator=(const TCidCallQueue &) = delete;

    // Any thread. Ignored after Stop. A call beyond kMaxWaitingCalls pushes out the oldest
    // waiting one, which is logged (its number masked).
    void Enqueue(int AChannel, const QString &APhone);
    [[nodiscard]] int Count() const;
    // Drops the waiting calls (a call being delivered is finished).
    void Clear();
    // Hands over the waiting calls, oldest first, and leaves the queue empty.
    [[nodiscard]] std::vector<TCidCall> TakeWaiting();
    void Stop();

    // At most this many calls wait; a box that floods the line loses the oldest.
    static constexpr int kMaxWaitingCalls = 64;

private:
    // GUI thread.
    void ScheduleNext();
    void DeliverNext();

    const std::function<void(const TCidCall &)> FDeliver;
    const int FIntervalMs;
    TLifetime FLifetime;
    // Made on the GUI thread with the queue; copied by the timer and the deferred call.
    const TLifetimeToken FAlive;

    mutable std::mutex FLock;
    std::deque<TCidCall> FCalls;
    // Under FLock: a delivery is due (its timer runs) or in progress.
    bool FIsScheduled = false;
    std::atomic<bool> FIsStopping{false};
};
