#pragma once

#include <functional>
#include <memory>

class QObject;

// Which way for which call. One way for each need; do not reach for QTimer::singleShot(0, ...),
// a queued QMetaObject::invokeMethod or a gate of your own.
//
// - A message to the main window: the typed window messages (UWindowMessages.h), Send<T> to have
//   it handled now (from a worker: a blocking hand-over), Post<T> to have it handled later. They
//   are for the main window's message table only, never for a call of your own.
// - Work off the GUI thread whose result or error comes back: the hand-over pool
//   (UHandOvers.h), with the receiver's lifetime token (ULifetimes.h).
// - "Run this later", without an answer: CallLater below. On the GUI thread it is the deferred
//   step (after the current event, the pending layout or a signal's sender has returned); from a
//   worker or to another thread's object it is the hop to that object's thread.
// - TGuiCallGate is the mechanism beneath Send/Post and the hand-over pool; other code does not
//   use it for a deferred call.

// Runs AWork on AContext's thread at a later turn of its event loop, after the events already
// queued there, unless AContext is destroyed first (the work is then dropped, never run). Call
// it on AContext's thread, or on another thread that keeps AContext alive during the call; a
// worker that has no object of the GUI thread at hand passes QCoreApplication::instance(). False
// when nothing was queued (no context, no application, or the application is ending).
bool CallLater(const QObject *AContext, std::function<void()> AWork);

// Hands work from any thread to the GUI thread (the thread of the QCoreApplication).
//
// A gate is a shared handle (copies share one state). While it is open, CallBlocking runs the
// work on the GUI thread and waits for it, CallQueued queues it. Closing the gate (at shutdown,
// or when the receiver goes) drops queued work that has not started and releases every caller
// still waiting; work that already runs on the GUI thread is finished first. After Close the
// gate never runs anything again.
class TGuiCallGate final
{
public:
    TGuiCallGate();

    // Runs AWork on the GUI thread and returns when it has returned: a direct call on the GUI
    // thread itself. False when the gate was closed before the work ran (or there is no
    // application object); the work then never runs.
    bool CallBlocking(const std::function<void()> &AWork) const;
    // Queues AWork for the GUI thread's event loop, also when called on the GUI thread.
    // False when the gate is closed; queued work is dropped if the gate closes before it runs.
    bool CallQueued(std::function<void()> AWork) const;

    void Close() const;
    [[nodiscard]] bool IsClosed() const;
    // Blocking calls queued and not yet started (diagnostics, tests).
    [[nodiscard]] int WaitingCalls() const;

    [[nodiscard]] static bool IsGuiThread();

private:
    struct TState;
    std::shared_ptr<TState> FState;
};
