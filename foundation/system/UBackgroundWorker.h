#pragma once

#include <QList>
#include <QObject>
#include <QThread>
#include <QVariantList>

#include <atomic>
#include <functional>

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

// The thread of one run of a TBackgroundWorker. Runs OnStartWork once; an exception puts its
// message into the first result value. Deletes itself (deleteLater) after it ended.
class TUBackgroundThread final : public QThread
{
    Q_OBJECT
public:
    TUBackgroundThread(TOnStartWork AOnStartWork, TWorkValueParams AParams,
                       TWorkObjectParams AObjects);

    // Read on the GUI thread after the thread has finished.
    [[nodiscard]] const TWorkValueParams &ResultValues() const { return FResultValues; }
    [[nodiscard]] const TWorkObjectParams &ResultObjects() const { return FResultObjects; }

protected:
    void run() override;

private:
    TOnStartWork FOnStartWork;
    TWorkValueParams FParams;
    TWorkObjectParams FObjects;
    TWorkValueParams FResultValues;
    TWorkObjectParams FResultObjects;
};

// Runs one piece of work on a worker thread and reports its end on the GUI thread.
// Driven from the GUI thread. OnStartWork runs on the worker thread and must not touch windows;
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

    // Waits for an earlier run to end (its end is reported first), then starts a new run.
    // Always true.
    bool RunWorker(const TWorkValueParams &AParams, const TWorkObjectParams &AObjects);
    // Marks the run canceled, asks its thread to stop and waits for its end, which is reported
    // through OnWorkCanceled. Nothing happens when no run is going.
    void CancelWorker();
    // From inside OnStartWork: runs OnWorkProgressChanged on the GUI thread and waits for it.
    void ReportProgress(const TWorkValueParams &AValues, const TWorkObjectParams &AObjects);

    [[nodiscard]] bool IsRunning() const { return FIsRunning; }

private:
    void WorkEnded(TUBackgroundThread *AThread);
    void WaitUntilReleased(TUBackgroundThread *AThread);

    TUBackgroundThread *FThread = nullptr;
    bool FIsRunning = false;
    std::atomic<bool> FCanceled{false};
};
