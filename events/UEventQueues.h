#pragma once

#include "ULifetimes.h"
#include "UPreDeliveryPossible.h"
#include "UWindowMessageQueue.h"

#include <QString>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// The queues that bring work arriving in bursts to the main thread one item at a time:
// - TSocketIoQueueHandler: every live event of the socket, dispatched in arrival order to the
//   main window (UmSocketEvent), each in an event-loop turn of its own; it can be paused while
//   the board reloads, and flushed at sign-out and at a store switch so that none of the old
//   store's events raises a popup or a sound.
// - TWindowsMessageQueueHandler: window messages sent in the order they were queued, also when a
//   handler queues another.
// - TPreDeliveryPossibleQueueHandler: order ids whose delivery quote is still to be read, one at
//   a time (UmReadPreDeliveryPossible).
// Each is reached through an accessor that makes the program's one on first use; tests make
// their own.

// One received live event; immutable.
class TSocketIoEvent final
{
public:
    TSocketIoEvent(QString ANamespace, QString AEvent, QString AMessage)
        : FNamespace(std::move(ANamespace)), FEvent(std::move(AEvent)),
          FMessage(std::move(AMessage))
    {
    }
    [[nodiscard]] const QString &Namespace() const { return FNamespace; }
    [[nodiscard]] const QString &Event() const { return FEvent; }
    [[nodiscard]] const QString &Message() const { return FMessage; }

private:
    QString FNamespace;
    QString FEvent;
    QString FMessage;
};

// The live-event queue. Enqueue, pause, flush and dispatch run on the GUI thread; the head event
// is taken off the queue by a worker of the hand-over pool, which hands it back to the GUI thread
// through the hand-over's answer. Only one worker is in flight at a time, so events reach the
// main window strictly one after another and in arrival order. Nothing here ever waits: the
// worker does not wait for the GUI thread and the GUI thread never waits for the worker (the
// destructor drops a worker's late answer through the lifetime token).
//
// An event taken by a worker before a pause or a flush is checked again when its answer
// arrives: paused, it goes back to the head of the queue; flushed (its generation is gone), it is
// dropped. Events arriving while nobody is signed in wait in the queue.
class TSocketIoQueueHandler final
{
public:
    using TSignedIn = std::function<bool()>;
    // Where the events go; the program's sends UmSocketEvent to the main window (dropped when
    // there is none).
    using TDispatch = std::function<void(const TSocketIoEvent &)>;

    // Empty functions take the program's: the current user's sign-in and the main window.
    explicit TSocketIoQueueHandler(TSignedIn ASignedIn = {}, TDispatch ADispatch = {});
    // Drops the queued events without dispatching them; a worker's late answer is dropped.
    ~TSocketIoQueueHandler();
    TSocketIoQueueHandler(const TSocketIoQueueHandler &) = delete;
    TSocketIoQueueHandler &operator=(const TSocketIoQueueHandler &) = delete;

    // GUI thread. Appends the event and starts a worker when none runs and a user is signed in.
    void Enqueue(const QString &ANamespace, const QString &AEvent, const QString &AMessage);
    // GUI thread. Starts the drain when there is work, no worker, no pause and a signed-in user.
    void StartThread();
    // GUI thread. Removes every queued event without dispatching it.
    void ClearQueue();
    // GUI thread. At sign-out and at a store switch: removes every queued event and drops the one
    // a worker may be handing over, so nothing of the old store is dispatched.
    void Flush();

    // False pauses the queue before its next event; true resumes it. GUI thread (writer).
    [[nodiscard]] bool CanProcessing() const { return FCanProcessing.load(); }
    void SetCanProcessing(bool AValue);

    // Any thread.
    [[nodiscard]] int Count() const;
    // GUI thread: a worker has the head event in hand or is about to take it.
    [[nodiscard]] bool IsDraining() const { return FDraining; }

private:
    struct TShared
    {
        std::mutex Lock;
        std::deque<std::unique_ptr<TSocketIoEvent>> Queue;
        quint64 Generation = 0; // raised by every flush
    };
    struct TTaken
    {
        std::shared_ptr<TSocketIoEvent> Event; // null: nothing taken
        quint64 Generation = 0;
    };

    void Delivered(TTaken ATaken);

    std::shared_ptr<TShared> FShared = std::make_shared<TShared>();
    std::atomic<bool> FCanProcessing{true};
    bool FDraining = false;
    TSignedIn FSignedIn;
    TDispatch FDispatch;
    TLifetime FLifetime;
};

// Window messages sent in the order they were queued. GUI thread only.
//
// EnqueueMessage appends the message and sends every queued one before it returns; a handler
// that queues another message sees it sent inside its own call. The caller's record is sent as
// it is (the handler may write back into it) and must live until the call returns, which it
// does on the caller's stack.
class TWindowsMessageQueueHandler final
{
public:
    template <WindowMessageType TMsg> void EnqueueMessage(TMsg &AMessage)
    {
        FQueue.push_back([record = &AMessage] { WindowMessages::Send(*record); });
        ProcessMessages();
    }
    void ProcessMessages();
    [[nodiscard]] int Count() const { return static_cast<int>(FQueue.size()); }

private:
    std::deque<std::function<void()>> FQueue;
};

// Order ids whose delivery-possible quote is still to be read. GUI thread only.
class TPreDeliveryPossibleQueueHandler final
{
public:
    void Enqueue(double AOrderId);
    // Removes the head id and sends UmReadPreDeliveryPossible for it; nothing on an empty queue.
    void Dequeue();
    // Removes every id without sending anything.
    void ClearQueue();
    [[nodiscard]] int Count() const { return static_cast<int>(FQueue.size()); }
    [[nodiscard]] TPreDeliveryPossible &PreDeliveryPossible() { return FPreDeliveryPossible; }

private:
    std::deque<double> FQueue;
    TPreDeliveryPossible FPreDeliveryPossible;
};

// The program's queues, made on first use (GUI thread) and freed by FreeEventQueues.
[[nodiscard]] TSocketIoQueueHandler &SocketIoQueueHandler();
[[nodiscard]] TWindowsMessageQueueHandler &WindowsMessageQueueHandler();
[[nodiscard]] TPreDeliveryPossibleQueueHandler &PreDeliveryPossibleQueueHandler();
// At sign-out and at a store switch (GUI thread): the live events and the pending quote reads
// of the old store are dropped.
void FlushEventQueues();
// At the program's end (GUI thread), with the event dispatcher; never waits for a worker.
void FreeEventQueues();
