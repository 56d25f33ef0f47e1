#include "UHandOvers.h"

#include "UChecks.h"
#include "UGuiThreadCalls.h"

#include <QRunnable>
#include <QThreadPool>

#include <condition_variable>
#include <cxxabi.h>
#include <deque>
#include <mutex>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

struct TPendingWork::TState
{
    mutable std::mutex Lock;
    mutable std::condition_variable None;
    int Count = 0;
};

// The answers ready for the GUI thread, and what runs once a batch of them has run. Shared with
// the workers (a test's pool may go while a worker finishes).
struct THandOverPool::TAnswers
{
    std::mutex Lock; // guards Ready and IsDrainQueued
    std::deque<std::function<void()>> Ready;
    bool IsDrainQueued = false;
    // GUI thread only.
    int Depth = 0;
    std::vector<std::pair<TLifetimeToken, std::function<void()>>> AtEnd;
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

THandOverPool::THandOverPool(int AMaxThreads)
    : FAnswers(std::make_shared<TAnswers>()), FPool(std::make_unique<QThreadPool>())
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
    // The answers not run yet are dropped (their work counts as ended), outside the lock.
    std::deque<std::function<void()>> dropped;
    std::lock_guard lock(FAnswers->Lock);
    dropped.swap(FAnswers->Ready);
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
    // The pool waits for its workers before it goes, so a worker may queue through it.
    auto queue = [this](std::function<void()> AAnswer) { Queue(std::move(AAnswer)); };
    FPool->start(QRunnable::create([gate, queue, finished, job = std::move(AJob)]() mutable {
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
        queue([finished = std::move(finished), answer = std::move(answer)] { RunAnswer(answer); });
    }));
}

void THandOverPool::Deliver(TLifetimeToken AReceiver, std::function<void()> AAnswer)
{
    if (FGate.IsClosed())
        return;
    std::shared_ptr<void> finished = FPending.Track();
    Queue([finished = std::move(finished), receiver = std::move(AReceiver),
           answer = std::move(AAnswer)] {
        if (receiver.IsAlive())
            RunAnswer(answer);
    });
}

void THandOverPool::Queue(std::function<void()> AAnswer)
{
    const std::shared_ptr<TAnswers> answers = FAnswers;
    {
        std::lock_guard lock(answers->Lock);
        // Checked under the lock: Shutdown drops what is queued after closing the gate.
        if (FGate.IsClosed())
            return;
        answers->Ready.push_back(std::move(AAnswer));
        if (answers->IsDrainQueued)
            return;
        answers->IsDrainQueued = true;
    }
    const TGuiCallGate gate = FGate;
    gate.CallQueued([answers, gate] { Drain(answers, gate); });
}

void THandOverPool::Drain(const std::shared_ptr<TAnswers> &AAnswers, const TGuiCallGate &AGate)
{
    // One turn runs the answers ready when it began. Those that become ready meanwhile queue the
    // next turn themselves (Queue), so a stream of answers never keeps the event loop from going
    // on, and an answer running a nested event loop (a modal window that waits for a read) still
    // gets the answers it waits for.
    ++AAnswers->Depth;
    size_t left = 0;
    {
        std::lock_guard lock(AAnswers->Lock);
        AAnswers->IsDrainQueued = false;
        left = AAnswers->Ready.size();
    }
    for (; left > 0; --left) {
        std::function<void()> answer;
        {
            std::lock_guard lock(AAnswers->Lock);
            if (AAnswers->Ready.empty())
                break; // a nested turn ran them
            answer = std::move(AAnswers->Ready.front());
            AAnswers->Ready.pop_front();
            // The answers behind this one would wait for it if it ran a nested event loop: the
            // next turn is queued first, and runs inside that loop.
            if (!AAnswers->Ready.empty() && !AAnswers->IsDrainQueued) {
                AAnswers->IsDrainQueued = true;
                AGate.CallQueued([AAnswers, AGate] { Drain(AAnswers, AGate); });
            }
        }
        answer();
    }
    --AAnswers->Depth;
    // The batch has run: what it asked to be done once is done now (also at the end of a turn
    // nested in an answer's modal loop, so nothing waits for the modal window to close).
    std::vector<std::pair<TLifetimeToken, std::function<void()>>> atEnd;
    atEnd.swap(AAnswers->AtEnd);
    for (auto &[receiver, work] : atEnd) {
        if (receiver.IsAlive())
            RunAnswer(work);
    }
}

void THandOverPool::AtAnswersEnd(TLifetimeToken AReceiver, std::function<void()> AWork)
{
    if (FAnswers->Depth == 0) {
        if (AReceiver.IsAlive())
            RunAnswer(AWork);
        return;
    }
    FAnswers->AtEnd.emplace_back(std::move(AReceiver), std::move(AWork));
}

bool THandOverPool::IsDeliveringAnswers() const
{
    return FAnswers->Depth > 0;
}

THandOverPool &HandOverPool()
{
    static auto *pool = new THandOverPool(kHandOverThreads);
    return *pool;
}
