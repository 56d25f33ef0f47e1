#include "UGuiThreadCalls.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace {

enum class TCallState { Queued, Running, Done, Dropped };

struct TBlockingCall
{
    TCallState State = TCallState::Queued;
};

// The application object work is posted to. A worker thread may post while the GUI thread
// destroys the application (the last answer of a test or of the program): the post and the
// application's end are ordered through Lock. Its destructor runs the post routines before
// the instance is cleared, so once Ended names an application nothing is posted to it again.
struct TApplicationWatch
{
    std::mutex Lock;
    const QCoreApplication *Watched = nullptr;
    const QCoreApplication *Ended = nullptr;
};

TApplicationWatch &ApplicationWatch()
{
    static auto *watch = new TApplicationWatch; // used by workers until the process ends
    return *watch;
}

void ApplicationEnds()
{
    TApplicationWatch &watch = ApplicationWatch();
    std::lock_guard lock(watch.Lock);
    watch.Ended = QCoreApplication::instance();
    watch.Watched = nullptr;
}

// A queued call is a posted event of its context: it goes with the context's other posted events
// when the context is destroyed first. The event holds AWork itself (no std::function around a
// gate's own wrapper: one allocation less for each queued call).
template <class TWork> bool Post(const QObject *AContext, TWork &&AWork)
{
    return QMetaObject::invokeMethod(const_cast<QObject *>(AContext), std::forward<TWork>(AWork),
                                     Qt::QueuedConnection);
}

// Caller holds the watch's lock. Posts AWork to the application unless there is none or it is
// ending.
template <class TWork> bool PostToApplicationLocked(TApplicationWatch &AWatch, TWork &&AWork)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || app == AWatch.Ended)
        return false;
    if (AWatch.Watched != app) {
        qAddPostRoutine(ApplicationEnds);
        AWatch.Watched = app;
    }
    return Post(app, std::forward<TWork>(AWork));
}

template <class TWork> bool PostToApplication(TWork &&AWork)
{
    TApplicationWatch &watch = ApplicationWatch();
    std::lock_guard lock(watch.Lock);
    return PostToApplicationLocked(watch, std::forward<TWork>(AWork));
}

} // namespace

bool CallLater(const QObject *AContext, std::function<void()> AWork)
{
    if (!AContext)
        return false;
    // A worker may name the application while it ends: the application is only compared here,
    // and posted to through the application watch.
    TApplicationWatch &watch = ApplicationWatch();
    std::unique_lock lock(watch.Lock);
    if (AContext == watch.Ended)
        return false;
    if (AContext == QCoreApplication::instance())
        return PostToApplicationLocked(watch, std::move(AWork));
    lock.unlock();
    return Post(AContext, std::move(AWork));
}

struct TGuiCallGate::TState
{
    std::mutex Lock;
    std::condition_variable Changed;
    // Set under Lock (a blocking caller waits for it there); read without it where a snapshot is
    // enough (whether to queue, whether queued work still runs).
    std::atomic<bool> Closed{false};
    int Waiting = 0;

    // Caller holds Lock.
    void Leave(TBlockingCall &ACall, TCallState ANext)
    {
        if (ACall.State == TCallState::Queued)
            --Waiting;
        ACall.State = ANext;
    }
};

TGuiCallGate::TGuiCallGate() : FState(std::make_shared<TState>()) {}

bool TGuiCallGate::IsGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool TGuiCallGate::CallBlocking(const std::function<void()> &AWork) const
{
    if (IsGuiThread()) {
        if (IsClosed())
            return false;
        AWork();
        return true;
    }
    auto call = std::make_shared<TBlockingCall>();
    {
        std::lock_guard lock(FState->Lock);
        if (FState->Closed)
            return false;
        ++FState->Waiting;
    }
    // The caller waits below until the work is done or dropped, so AWork outlives its use.
    const std::function<void()> *work = &AWork;
    const bool posted = PostToApplication([state = FState, call, work] {
        {
            std::lock_guard lock(state->Lock);
            if (call->State != TCallState::Queued)
                return;
            if (state->Closed) {
                state->Leave(*call, TCallState::Dropped);
                state->Changed.notify_all();
                return;
            }
            state->Leave(*call, TCallState::Running);
        }
        struct TFinish
        {
            TState &State;
            TBlockingCall &Call;
            ~TFinish()
            {
                {
                    std::lock_guard lock(State.Lock);
                    Call.State = TCallState::Done;
                }
                State.Changed.notify_all();
            }
        } finish{*state, *call};
        (*work)();
    });
    if (!posted) {
        std::lock_guard lock(FState->Lock);
        FState->Leave(*call, TCallState::Dropped);
        return false;
    }

    std::unique_lock lock(FState->Lock);
    FState->Changed.wait(lock, [&] {
        return call->State == TCallState::Done || call->State == TCallState::Dropped
               || (call->State == TCallState::Queued && FState->Closed);
    });
    if (call->State == TCallState::Queued)
        FState->Leave(*call, TCallState::Dropped);
    return call->State == TCallState::Done;
}

bool TGuiCallGate::CallQueued(std::function<void()> AWork) const
{
    if (IsClosed())
        return false;
    return PostToApplication([state = FState, work = std::move(AWork)] {
        if (state->Closed.load())
            return;
        work();
    });
}

void TGuiCallGate::Close() const
{
    {
        std::lock_guard lock(FState->Lock);
        FState->Closed = true;
    }
    FState->Changed.notify_all();
}

bool TGuiCallGate::IsClosed() const
{
    return FState->Closed.load();
}

int TGuiCallGate::WaitingCalls() const
{
    std::lock_guard lock(FState->Lock);
    return FState->Waiting;
}
