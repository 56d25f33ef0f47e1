#include "UHandOvers.h"

#include "UChecks.h"
#include "UGuiThreadCalls.h"

#include <QRunnable>
#include <QThreadPool>

#include <condition_variable>
#include <cxxabi.h>
#include <mutex>
#include <string>
#include <typeinfo>

struct TPendingWork::TState
{
    mutable std::mutex Lock;
    mutable std::condition_variable None;
    int Count = 0;
};

namespace {

QString Demangled(const std::type_info &AType)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> name(
        abi::__cxa_demangle(AType.name(), nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : AType.name());
}

// Runs one answer on the GUI thread. An exception must not escape into the event loop.
void RunAnswer(const std::function<void()> &AAnswer) noexcept
{
    try {
        AAnswer();
    } catch (...) {
        const std::string text = "an answer handed over to the GUI thread threw: "
                                 + THandOverPool::CurrentError().Message.toStdString();
        ReportCheckFailure(TCheckFailure{text, __FILE__, __LINE__});
    }
}

} // namespace

TPendingWork::TPendingWork() : FState(std::make_shared<TState>()) {}

std::shared_ptr<void> TPendingWork::Track() const
{
    {
        std::lock_guard lock(FState->Lock);
        ++FState->Count;
    }
    return std::shared_ptr<void>(nullptr, [state = FState](void *) {
        {
            std::lock_guard lock(state->Lock);
            --state->Count;
        }
        state->None.notify_all();
    });
}

int TPendingWork::Count() const
{
    std::lock_guard lock(FState->Lock);
    return FState->Count;
}

bool TPendingWork::WaitForNone(int ATimeoutMs) const
{
    std::unique_lock lock(FState->Lock);
    return FState->None.wait_for(lock, std::chrono::milliseconds(ATimeoutMs),
                                 [this] { return FState->Count == 0; });
}

THandOverPool::THandOverPool(int AMaxThreads) : FPool(std::make_unique<QThreadPool>())
{
    FPool->setMaxThreadCount(AMaxThreads > 0 ? AMaxThreads : 1);
}

THandOverPool::~THandOverPool()
{
    Shutdown();
    FPool->waitForDone();
}

void THandOverPool::Shutdown()
{
    FGate.Close();
}

bool THandOverPool::IsShutDown() const
{
    return FGate.IsClosed();
}

int THandOverPool::Pending() const
{
    return FPending.Count();
}

bool THandOverPool::WaitForIdle(int ATimeoutMs) const
{
    return FPending.WaitForNone(ATimeoutMs);
}

TWorkError THandOverPool::CurrentError()
{
    try {
        throw;
    } catch (const std::exception &e) {
        return TWorkError{QString::fromUtf8(e.what()), Demangled(typeid(e))};
    } catch (...) {
        return TWorkError{QStringLiteral("unknown error"), QString()};
    }
}

void THandOverPool::Start(std::function<std::function<void()>()> AJob)
{
    if (FGate.IsClosed())
        return;
    // Whatever happens to the job and its answer (run, dropped by a closed gate, lost with the
    // application), the pending count drops when the last copy of this goes.
    std::shared_ptr<void> finished = FPending.Track();
    const TGuiCallGate gate = FGate;
    FPool->start(QRunnable::create([gate, finished, job = std::move(AJob)]() mutable {
        if (gate.IsClosed())
            return; // shut down while it waited in the queue: the work never starts
        std::function<void()> answer;
        try {
            answer = job();
        } catch (...) {
            // The job catches what the work throws; only building the answer can fail here
            // (out of memory): nothing can be delivered then.
            return;
        }
        gate.CallQueued(
            [finished = std::move(finished), answer = std::move(answer)] { RunAnswer(answer); });
    }));
}

void THandOverPool::Deliver(TLifetimeToken AReceiver, std::function<void()> AAnswer)
{
    if (FGate.IsClosed())
        return;
    std::shared_ptr<void> finished = FPending.Track();
    FGate.CallQueued([finished = std::move(finished), receiver = std::move(AReceiver),
                      answer = std::move(AAnswer)] {
        if (receiver.IsAlive())
            RunAnswer(answer);
    });
}

THandOverPool &HandOverPool()
{
    static auto *pool = new THandOverPool(kHandOverThreads);
    return *pool;
}
