#pragma once

#include <functional>
#include <memory>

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
