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

// An answer waiting for the GUI thread: it runs there unless its receiver went first; the work
// counts as pending until the answer has run or was dropped (and is destroyed: Piece goes last).
struct THandOverPool::TReadyAnswer
{
    TPendingWork::TPiece Piece;
    TLifetimeToken Receiver;
    std::function<void()> Answer;
};

// The answers ready for the GUI thread, and what runs once a batch of them has run. Shared with
// the workers (a test's pool may go while a worker finishes).
struct THandOverPool::TAnswers
{
    std::mutex Lock; // guards Ready and IsDrainQueued
    std::deque<TReadyAnswer> Ready;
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

TPendingWork::TPiece &TPendingWork::TPiece::operator=(TPiece &&AOther) noexcept
{
    if (this != &AOther) {
        Release();
        FState = std::move(AOther.FState);
    }
    return *this;
}

TPendingWork::TPiece::~TPiece()
{
    Release();
}

void TPendingWork::TPiece::Release() noexcept
{
    if (!FState)
        return;
    {
        std::lock_guard lock(FState->Lock);
        --FState->Count;
    }
    FState->None.notify_all();
    FState.reset();
}

TPendingWork::TPendingWork() : FState(std::make_shared<TState>()) {}

TPendingWork::TPiece TPendingWork::Add() const
{
    {
        std::lock_guard lock(FState->Lock);
        ++FState->Count;
    }
    return TPiece(FState);
}

std::shared_ptr<void> TPendingWork::Track() const
{
    return std::make_shared<TPiece>(Add());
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
    std::deque<TReadyAnswer> dropped;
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

void THandOverPool::Start(TLifetimeToken AReceiver, std::function<std::function<void()>()> AJob)
{
    if (FGate.IsClosed())
        return;
    // Whatever happens to the job and its answer (run, dropped by a closed gate or for want of
    // an application), the pending count drops when the piece goes: with the answer once the job
    // has made one, otherwise with the runnable. The job (and what the work captured) goes first.
    auto finished = std::make_shared<TPendingWork::TPiece>(FPending.Add());
    const TGuiCallGate gate = FGate;
    // The pool waits for its workers before it goes, so a worker may queue through it.
    auto queue = [this](TReadyAnswer AAnswer) { Queue(std::move(AAnswer)); };
    FPool->start(QRunnable::create(
        [gate, queue, finished, receiver = std::move(AReceiver), job = std::move(AJob)]() mutable {
            std::function<void()> answer;
            // Shut down while it waited in the queue: the work never starts.
            if (!gate.IsClosed()) {
                try {
                    answer = job();
                } catch (...) {
                    // The job catches what the work throws; only building the answer can fail here
                    // (out of memory): nothing can be delivered then.
                    answer = nullptr;
                }
            }
            job = nullptr;
            if (answer)
                queue(TReadyAnswer{std::move(*finished), std::move(receiver), std::move(answer)});
        }));
}

void THandOverPool::Deliver(TLifetimeToken AReceiver, std::function<void()> AAnswer)
{
    if (FGate.IsClosed())
        return;
    Queue(TReadyAnswer{FPending.Add(), std::move(AReceiver), std::move(AAnswer)});
}

void THandOverPool::Queue(TReadyAnswer AAnswer)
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
    if (gate.CallQueued([answers, gate] { Drain(answers, gate); }))
        return;
    // No application runs the answers (none yet, or it ended): they are dropped, outside the
    // lock, so the pending count falls and a later answer posts afresh.
    std::deque<TReadyAnswer> dropped;
    std::lock_guard lock(answers->Lock);
    answers->IsDrainQueued = false;
    dropped.swap(answers->Ready);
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
        TReadyAnswer answer;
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
        if (answer.Receiver.IsAlive())
            RunAnswer(answer.Answer);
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
