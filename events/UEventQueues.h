#pragma once

#include "UGuiThreadCalls.h"
#include "UJsonPayloads.h"
#include "ULifetimes.h"
#include "UPreDeliveryPossible.h"
#include "UWindowMessageQueue.h"

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

// The queues that bring work arriving in bursts to the main thread one item at a time:
// - TSocketIoQueueHandler: every live event of the socket, dispatched in arrival order to the
//   main window (UmSocketEvent), each in an event-loop turn of its own; it can be paused while
//   the board reloads, and cleared at sign-out and at a store switch so that none of the old
//   store's events raises a popup or a sound.
// - TWindowsMessageQueueHandler: window messages sent in the order they were queued, also when a
//   handler queues another.
// - TPreDeliveryPossibleQueueHandler: order ids whose delivery quote is still to be read, one at
//   a time (UmReadPreDeliveryPossible).
// Each is reached through an accessor that makes the program's one on first use; tests make
// their own.

// One received live event; immutable. Its payload is the parsed form the Socket.IO client hands
// over, read in place by the event's handler.
class TSocketIoEvent final
{
public:
    TSocketIoEvent(QString ANamespace, QString AEvent, TJsonPayload AMessage)
        : FNamespace(std::move(ANamespace)), FEvent(std::move(AEvent)),
          FMessage(std::move(AMessage))
    {
    }
    [[nodiscard]] const QString &Namespace() const { return FNamespace; }
    [[nodiscard]] const QString &Event() const { return FEvent; }
    [[nodiscard]] const TJsonPayload &Message() const { return FMessage; }

private:
    QString FNamespace;
    QString FEvent;
    TJsonPayload FMessage;
};

// The live-event queue. GUI thread only: events are appended as the Socket.IO client hands them
// over and dispatched one per event-loop turn, so the window stays responsive during a burst and
// events reach the main window strictly one after another, in arrival order. An event arriving
// while a handler runs (in the nested event loop of a modal window the handler opened) waits
// until that handler has returned. Nothing here waits for another thread.
//
// A paused queue (CanProcessing false) or one without a signed-in user keeps its events; they
// go on, first in line, when the pause ends or once a user is signed in and another event
// arrives.
class TSocketIoQueueHandler final
{
public:
    using TSignedIn = std::function<bool()>;
    // Where the events go; the program's sends UmSocketEvent to the main window (dropped when
    // there is none).
    using TDispatch = std::function<void(const TSocketIoEvent &)>;

    // Empty functions take the program's: the current user's sign-in and the main window.
    explicit TSocketIoQueueHandler(TSignedIn ASignedIn = {}, TDispatch ADispatch = {});
    // Drops the queued events without dispatching them, and the turn scheduled for the next.
    ~TSocketIoQueueHandler();
    TSocketIoQueueHandler(const TSocketIoQueueHandler &) = delete;
    TSocketIoQueueHandler &operator=(const TSocketIoQueueHandler &) = delete;

    // Appends the event and starts draining when a user is signed in.
    void Enqueue(const QString &ANamespace, const QString &AEvent, const TJsonPayload &AMessage);
    // Starts draining: schedules the turn that dispatches the head event, unless one is scheduled
    // or a handler runs, the queue is paused or empty, or nobody is signed in. No thread of its
    // own: the turns run on the GUI thread.
    void StartThread();
    // At sign-out and at a store switch: removes every queued event without dispatching it, so
    // nothing of the old store is dispatched (also when called by a handler).
    void ClearQueue();

    // False pauses the queue before its next event; true resumes it.
    [[nodiscard]] bool CanProcessing() const { return FCanProcessing; }
    void SetCanProcessing(bool AValue);

    [[nodiscard]] int Count() const { return static_cast<int>(FQueue.size()); }
    // A dispatch turn is scheduled or a handler runs.
    [[nodiscard]] bool IsDraining() const { return FDraining; }
    // Runs AWork once no event is left to dispatch: after the last handler of the burst under
    // way returns (before anything else of the loop runs), or at once when the queue is not
    // draining. What each event of a burst asks for (the left menu's reads) thus runs once for
    // the burst. Works run in the order asked; one asked by a work runs at once.
    void AtQueueEnd(std::function<void()> AWork);

private:
    void DispatchNext();
    void RunQueueEnd();

    std::deque<TSocketIoEvent> FQueue;
    bool FCanProcessing = true;
    bool FDraining = false;
    TSignedIn FSignedIn;
    TDispatch FDispatch;
    std::vector<std::function<void()>> FAtQueueEnd;
    QObject FTurns; // the context of the dispatch turns: one scheduled goes with the queue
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
    // AOrderId waits in the queue.
    [[nodiscard]] bool Holds(double AOrderId) const;
    [[nodiscard]] TPreDeliveryPossible &PreDeliveryPossible() { return FPreDeliveryPossible; }

private:
    std::deque<double> FQueue;
    TPreDeliveryPossible FPreDeliveryPossible;
};

// The program's queues, made on first use (GUI thread) and freed by FreeEventQueues.
[[nodiscard]] TSocketIoQueueHandler &SocketIoQueueHandler();
[[nodiscard]] TWindowsMessageQueueHandler &WindowsMessageQueueHandler();
[[nodiscard]] TPreDeliveryPossibleQueueHandler &PreDeliveryPossibleQueueHandler();
// At sign-out and at a store switch (GUI thread): the live events, the pending quote reads, the
// waiting and shown status popups and a pending reservation reload of the old store are dropped.
void FlushEventQueues();
// At the program's end (GUI thread); waits for no worker but the history file writer, which
// never waits for the GUI thread. The status popup and the alarm counter windows go too.
void FreeEventQueues();
