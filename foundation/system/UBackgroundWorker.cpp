#include "UBackgroundWorker.h"

#include "UHandOvers.h"
#include "ULifetimes.h"

#include <QCoreApplication>
#include <QThread>

#include <exception>

namespace {

constexpr int kWaitStepMs = 10;

// The run executing on this worker thread (nullptr elsewhere).
thread_local const TUBackgroundThread *tCurrentRun = nullptr;

} // namespace

TUBackgroundThread::TUBackgroundThread(TOnStartWork AOnStartWork, TWorkValueParams AParams,
                                       TWorkObjectParams AObjects)
    : FOnStartWork(std::move(AOnStartWork)), FParams(std::move(AParams)),
      FObjects(std::move(AObjects))
{
}

void TUBackgroundThread::Execute()
{
    FResultValues.clear();
    FResultObjects.clear();
    if (!FOnStartWork)
        return;
    struct TCurrent
    {
        explicit TCurrent(const TUBackgroundThread *ARun) { tCurrentRun = ARun; }
        ~TCurrent() { tCurrentRun = nullptr; }
    } current(this);
    try {
        FOnStartWork(FParams, FObjects, FResultValues, FResultObjects);
    } catch (...) {
        FResultValues = {THandOverPool::CurrentError().Message};
    }
}

TBackgroundWorker::TBackgroundWorker(QObject *AOwner) : QObject(AOwner) {}

TBackgroundWorker::~TBackgroundWorker()
{
    // The run finishes on its own; its end is dropped (the lifetime token expires with this).
    if (FThread)
        FThread->RequestStop();
    FProgressGate.Close();
}

bool TBackgroundWorker::IsStopRequested()
{
    return tCurrentRun && tCurrentRun->FStopRequested.load();
}

bool TBackgroundWorker::RunWorker(const TWorkValueParams &AParams,
                                  const TWorkObjectParams &AObjects)
{
    FIsRunning = true;
    if (FThread) {
        FThread->RequestStop();
        WaitUntilReleased(FThread);
    }
    FIsRunning = true;

    auto run = std::make_shared<TUBackgroundThread>(OnStartWork, AParams, AObjects);
    FCanceled = false;
    FThread = run;
    HandOverPool().Run(
        TLifetimeToken::Of(this), [run] { run->Execute(); }, [this, run] { WorkEnded(run); },
        // Execute answers every exception itself; this only runs when even that failed.
        [this, run](const TWorkError &AError) {
            run->FResultValues = {AError.Message};
            WorkEnded(run);
        });
    return true;
}

void TBackgroundWorker::CancelWorker()
{
    if (!FThread)
        return;
    FCanceled = true;
    FThread->RequestStop();
    WaitUntilReleased(FThread);
    FIsRunning = false;
}

void TBackgroundWorker::ReportProgress(const TWorkValueParams &AValues,
                                       const TWorkObjectParams &AObjects)
{
    if (!OnWorkProgressChanged)
        return;
    // A direct call on the GUI thread; from the run, a hand-over that the worker's end releases.
    FProgressGate.CallBlocking([this, &AValues, &AObjects] {
        if (OnWorkProgressChanged)
            OnWorkProgressChanged(AValues, AObjects);
    });
}

void TBackgroundWorker::WorkEnded(const std::shared_ptr<TUBackgroundThread> &ARun)
{
    if (FThread != ARun)
        return;
    // Released before the handlers run, so a handler may start the next run.
    FThread.reset();
    FIsRunning = false;
    const TWorkValueParams values = ARun->ResultValues();
    const TWorkObjectParams objects = ARun->ResultObjects();
    if (FCanceled) {
        if (OnWorkCanceled)
            OnWorkCanceled(values, objects);
    } else if (OnWorkCompleted) {
        OnWorkCompleted(values, objects);
    }
}

void TBackgroundWorker::WaitUntilReleased(std::shared_ptr<TUBackgroundThread> ARun)
{
    // The end is a queued answer on this (GUI) thread: keep events flowing until it has run and
    // released the run. The token keeps the wait safe if a handler destroys this worker.
    // A pool that shut down (the program ends) never answers: stop waiting then.
    const TLifetimeToken self = TLifetimeToken::Of(this);
    while (FThread == ARun && !HandOverPool().IsShutDown()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, kWaitStepMs);
        if (!self.IsAlive())
            return;
        if (FThread == ARun)
            QThread::msleep(1);
    }
}
