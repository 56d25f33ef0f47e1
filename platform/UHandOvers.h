#pragma once

#include "UGuiThreadCalls.h"
#include "ULifetimes.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class QThreadPool;

// The one way to run work off the GUI thread and bring its answer back.
//
//     HandOverPool().Run(record.LifetimeToken(),
//         [url] { return Download(url); },              // worker thread of the pool
//         [](QByteArray AData) { ... },                  // GUI thread: the work's result
//         [](const TWorkError &AError) { ... });         // GUI thread: what the work threw
//
// Exactly one of the two answers runs, once, on the GUI thread, unless the receiver's lifetime
// ended first, the pool shut down before the answer was delivered or there was no application
// to deliver it to (none yet, or it ended): then neither runs. An
// exception thrown by the work is an answer (the error one). An exception escaping an answer is
// a programmer error and goes to the check sink (UChecks.h).
//
// The answer is queued for the GUI thread's event loop: the worker is free as soon as the work
// returned, and nothing here ever waits for the GUI thread, so the GUI thread may wait for work
// (WaitForIdle) without a deadlock as long as it does not wait for an answer to run.
//
// Answers run in batches: the answers that are ready when the GUI thread takes its turn run one
// after another in that turn, in the order they became ready. Work that many answers ask for
// (the board redrawn after each order's read) is done once for the batch with AtAnswersEnd,
// still in that turn. An answer that runs a nested event loop (a modal window) does not hold
// back the answers behind it: they run inside that loop.

// What work threw: the exception's text and its class name (both describe something that is no
// std::exception as "unknown error" without a class).
struct TWorkError
{
    QString Message;
    QString ClassName;
};

// Counts work in flight for those who wait for it to end (shutdown, tests). Track() counts one
// piece more until the last copy of the token it returns is gone, wherever that happens (after
// the answer ran, with a dropped answer, with work that never started). Any thread.
class TPendingWork final
{
private:
    struct TState;

public:
    // One piece counted until it goes: moved, never copied (Track() is the form that copies
    // share). An empty piece (default, or moved from) counts nothing.
    class TPiece final
    {
    public:
        TPiece() = default;
        TPiece(TPiece &&AOther) noexcept = default;
        TPiece &operator=(TPiece &&AOther) noexcept;
        TPiece(const TPiece &) = delete;
        TPiece &operator=(const TPiece &) = delete;
        ~TPiece();

    private:
        friend class TPendingWork;
        explicit TPiece(std::shared_ptr<TState> AState) : FState(std::move(AState)) {}
        void Release() noexcept;

        std::shared_ptr<TState> FState;
    };

    TPendingWork();
    [[nodiscard]] TPiece Add() const;
    [[nodiscard]] std::shared_ptr<void> Track() const;
    [[nodiscard]] int Count() const;
    // False when ATimeoutMs passed before the count reached 0.
    bool WaitForNone(int ATimeoutMs) const;

private:
    std::shared_ptr<TState> FState;
};

class THandOverPool final
{
public:
    // At most AMaxThreads workers run at once; more work waits in the pool's queue.
    explicit THandOverPool(int AMaxThreads);
    // Shuts down and waits for the work already running (tests' own pools; the program's pool
    // is never destroyed).
    ~THandOverPool();
    THandOverPool(const THandOverPool &) = delete;
    THandOverPool &operator=(const THandOverPool &) = delete;

    // Any thread; the answers run on the GUI thread. TWork returns a value or nothing; TDone
    // takes that value (or nothing); TFailed takes const TWorkError &.
    template <class TWork, class TDone, class TFailed>
    void Run(TLifetimeToken AReceiver, TWork AWork, TDone AOnDone, TFailed AOnFailed)
    {
        using TResult = std::invoke_result_t<TWork &>;
        Start(std::move(AReceiver),
              [work = std::move(AWork), done = std::move(AOnDone),
               failed = std::move(AOnFailed)]() mutable -> std::function<void()> {
                  std::optional<TWorkError> error;
                  if constexpr (std::is_void_v<TResult>) {
                      try {
                          work();
                      } catch (...) {
                          error = CurrentError();
                      }
                      return [done = std::move(done), failed = std::move(failed),
                              error = std::move(error)]() mutable {
                          if (error)
                              failed(*error);
                          else
                              done();
                      };
                  } else {
                      std::optional<TResult> result;
                      try {
                          result.emplace(work());
                      } catch (...) {
                          error = CurrentError();
                      }
                      return [done = std::move(done), failed = std::move(failed),
                              error = std::move(error), result = std::move(result)]() mutable {
                          if (error)
                              failed(*error);
                          else
                              done(std::move(*result));
                      };
                  }
              });
    }

    // The answer of work that ran on a thread of its own (a network transfer's completion): it
    // runs on the GUI thread as Run's answers do, once, unless AReceiver's lifetime ended or the
    // pool shut down first. Any thread.
    void Deliver(TLifetimeToken AReceiver, std::function<void()> AAnswer);

    // Answers not yet delivered are dropped and later ones never made; work not yet started never
    // starts. Work already running finishes on its worker. Any thread.
    void Shutdown();
    [[nodiscard]] bool IsShutDown() const;

    // Work queued or running whose answer has not been delivered or dropped yet.
    [[nodiscard]] int Pending() const;
    // Waits until nothing is pending; false when ATimeoutMs passed first. On the GUI thread this
    // only ends once the answers were delivered, which needs the event loop: there, process
    // events instead (tests) or Shutdown first.
    bool WaitForIdle(int ATimeoutMs) const;

    // The error of the exception being handled (call inside a catch block).
    [[nodiscard]] static TWorkError CurrentError();

    // GUI thread. While this pool delivers a batch of answers: AWork runs once the batch has run
    // (before the event loop goes on; for a batch run inside an answer's nested loop, at that
    // batch's end), unless AReceiver's lifetime ended by then. Outside a batch it runs at once.
    // Each call adds one run: a caller that wants one run per batch keeps its own flag.
    void AtAnswersEnd(TLifetimeToken AReceiver, std::function<void()> AWork);
    // GUI thread: a batch of this pool's answers is being delivered.
    [[nodiscard]] bool IsDeliveringAnswers() const;

private:
    struct TAnswers;
    struct TReadyAnswer;

    // AJob runs on a worker and returns the answer to run on the GUI thread while AReceiver lives.
    void Start(TLifetimeToken AReceiver, std::function<std::function<void()>()> AJob);
    // Any thread: queues the answer for the next batch.
    void Queue(TReadyAnswer AAnswer);
    // GUI thread: runs the ready answers, then what the batch asked for at its end.
    static void Drain(const std::shared_ptr<TAnswers> &AAnswers, const TGuiCallGate &AGate);

    TGuiCallGate FGate;
    TPendingWork FPending;
    std::shared_ptr<TAnswers> FAnswers;
    std::unique_ptr<QThreadPool> FPool;
};

// The program's pool, created thread-safely on first use and never destroyed (a worker still
// running at exit must not be joined). Its size is kHandOverThreads.
inline constexpr int kHandOverThreads = 16;
[[nodiscard]] THandOverPool &HandOverPool();
