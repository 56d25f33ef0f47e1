#pragma once

#include "UGuiThreadCalls.h"

#include <QList>
#include <QObject>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <memory>

using TWorkValueParams = QVariantList;
// Objects handed through to the handlers; the worker does not own them.
using TWorkObjectParams = QList<QObject *>;

using TOnStartWork =
    std::function<void(const TWorkValueParams &AParams, const TWorkObjectParams &AObjects,
                       TWorkValueParams &AResultValues, TWorkObjectParams &AResultObjects)>;
using TOnWorkCompleted =
    std::function<void(const TWorkValueParams &AResults, const TWorkObjectParams &AObjects)>;
using TOnWorkCanceled = TOnWorkCompleted;
using TOnWorkProgressChanged =
    std::function<void(const TWorkValueParams &AValues, const TWorkObjectParams &AObjects)>;

// One run of a TBackgroundWorker, executed on the program's hand-over pool (UHandOvers.h). Runs
// OnStartWork once; an exception puts its message into the first result value.
class TUBackgroundThread final
{
public:
    TUBackgroundThread(TOnStartWork AOnStartWork, TWorkValueParams AParams,
                       TWorkObjectParams AObjects);

    // Worker thread.
    void Execute();
    void RequestStop() { FStopRequested = true; }

    // Read on the GUI thread after the run has ended.
    [[nodiscard]] const TWorkValueParams &ResultValues() const { return FResultValues; }
    [[nodiscard]] const TWorkObjectParams &ResultObjects() const { return FResultObjects; }

private:
    friend class TBackgroundWorker;
    TOnStartWork FOnStartWork;
    TWorkValueParams FParams;
    TWorkObjectParams FObjects;
    TWorkValueParams FResultValues;
    TWorkObjectParams FResultObjects;
    std::atomic<bool> FStopRequested{false};
};

// Runs one piece of work on a worker thread and reports its end on the GUI thread.
// Driven from the GUI thread. OnStartWork runs on a worker thread and must not touch windows;
// OnWorkCompleted, OnWorkCanceled and OnWorkProgressChanged run on the GUI thread.
//
// Waiting for a run's end (RunWorker while one runs, CancelWorker) keeps the GUI thread's events
// flowing, so a worker blocked in ReportProgress can finish. Destroying the worker while a run is
// going does not wait: the run finishes on its own and its end is not reported.
class TBackgroundWorker final : public QObject
{
    Q_OBJECT
public:
    explicit TBackgroundWorker(QObject *AOwner = nullptr);
    ~TBackgroundWorker() override;

    TOnStartWork OnStartWork;
    TOnWorkCompleted OnWorkCompleted;
    TOnWorkCanceled OnWorkCanceled;
    TOnWorkProgressChanged OnWorkProgressChanged;

    // Asks an earlier run to stop and waits for its end (its end is reported first), then starts
    // a new run. Always true.
    bool RunWorker(const TWorkValueParams &AParams, const TWorkObjectParams &AObjects);
    // Marks the run canceled, asks it to stop and waits for its end, which is reported through
    // OnWorkCanceled. Nothing happens when no run is going.
    void CancelWorker();
    // From inside OnStartWork: runs OnWorkProgressChanged on the GUI thread and waits for it.
    void ReportProgress(const TWorkValueParams &AValues, const TWorkObjectParams &AObjects);

    // From inside OnStartWork: true once the run was asked to stop (a new run, a cancel or the
    // worker's end). A run that does not ask simply runs to its end.
    [[nodiscard]] static bool IsStopRequested();

    [[nodiscard]] bool IsRunning() const { return FIsRunning; }

private:
    void WorkEnded(const std::shared_ptr<TUBackgroundThread> &ARun);
    // ARun by value: callers pass FThread, which the end of the run resets.
    void WaitUntilReleased(std::shared_ptr<TUBackgroundThread> ARun);

    std::shared_ptr<TUBackgroundThread> FThread;
    bool FIsRunning = false;
    bool FCanceled = false;
    // The road of ReportProgress; closed when the worker goes, which releases a waiting run.
    TGuiCallGate FProgressGate;
};
