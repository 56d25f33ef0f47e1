#pragma once

#include "UCidFrames.h"

#include <functional>
#include <memory>

// The calls of one caller-ID device on their way to the main window: filled on the GUI thread,
// emptied by a worker of the queue's own that hands one call at a time to the GUI thread and
// waits until it was handled. The first call goes out one interval after it arrived, every
// further one an interval after the previous one; the worker exists only while calls wait.
//
// Stop (and the destructor) empties the queue, wakes the worker and closes its road to the GUI
// thread, so a worker waiting for the GUI thread is released at once. It waits for the worker
// only when that cannot deadlock: never from inside the queue's own delivery.
class TCidCallQueue final
{
public:
    // ADeliver runs on the GUI thread, once per call, in arrival order.
    TCidCallQueue(std::function<void(const TCidCall &ACall)> ADeliver, int AIntervalMs);
    ~TCidCallQueue();
    TCidCallQueue(const TCidCallQueue &) = delete;
    TCidCallQueue &operator=(const TCidCallQueue &) = delete;

    // Any thread. Ignored after Stop.
    void Enqueue(int AChannel, const QString &APhone);
    [[nodiscard]] int Count() const;
    // Drops the waiting calls (a call being delivered is finished).
    void Clear();
    void Stop();

    // At most this many calls wait; a box that floods the line loses the oldest.
    static constexpr int kMaxWaitingCalls = 64;

    // Shared by the queue and its worker (the worker keeps it alive until it has ended).
    struct TState;

private:
    std::shared_ptr<TState> FState;
};
