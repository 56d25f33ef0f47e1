#include "UBackgroundWorker.h"

#include <QCoreApplication>
#include <QPointer>

#include <exception>

namespace {

constexpr unsigned long kWaitStepMs = 10;

} // namespace

TUBackgroundThread::TUBackgroundThread(TOnStartWork AOnStartWork, TWorkValueParams AParams,
                                       TWorkObjectParams AObjects)
    : FOnStartWork(std::move(AOnStartWork)), FParams(std::move(AParams)),
      FObjects(std::move(AObjects))
{
}

void TUBackgroundThread::run()
{
    FResultValues.clear();
    FResultObjects.clear();
    if (!FOnStartWork)
        return;
    try {
        FOnStartWork(FParams, FObjects, FResultValues, FResultObjects);
    } catch (const std::exception &error) {
        FResultValues = {QString::fromUtf8(error.what())};
    } catch (...) {
        FResultValues = {QStringLiteral("unknown exception")};
    }
}

TBackgroundWorker::TBackgroundWorker(QObject *AOwner) : QObject(AOwner) {}

TBackgroundWorker::~TBackgroundWorker()
{
    // The run finishes on its own; the thread deletes itself (connected in RunWorker).
    if (FThread)
        FThread->requestInterruption();
    FThread = nullptr;
}

bool TBackgroundWorker::RunWorker(const TWorkValueParams &AParams,
                                  const TWorkObjectParams &AObjects)
{
    FIsRunning = true;
    if (FThread) {
        FThread->requestInterruption();
        WaitUntilReleased(FThread);
    }
    FIsRunning = true;

    auto *thread = new TUBackgroundThread(OnStartWork, AParams, AObjects);
    FCanceled = false;
    FThread = thread;
    // The thread object lives on the GUI thread; its end is handled there, in order.
    connect(thread, &QThread::finished, this, [this, thread] { WorkEnded(thread); });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return true;
}

void TBackgroundWorker::CancelWorker()
{
    if (!FThread)
        return;
    FCanceled = true;
    FThread->requestInterruption();
    WaitUntilReleased(FThread);
    FIsRunning = false;
}

void TBackgroundWorker::ReportProgress(const TWorkValueParams &AValues,
                                       const TWorkObjectParams &AObjects)
{
    if (!OnWorkProgressChanged)
        return;
    if (QThread::currentThread() == thread()) {
        OnWorkProgressChanged(AValues, AObjects);
        return;
    }
    // Dropped (and the worker thread released) when the worker is gone before it runs.
    QMetaObject::invokeMethod(
        this,
        [this, AValues, AObjects] {
            if (OnWorkProgressChanged)
                OnWorkProgressChanged(AValues, AObjects);
        },
        Qt::BlockingQueuedConnection);
}

void TBackgroundWorker::WorkEnded(TUBackgroundThread *AThread)
{
    if (FThread != AThread)
        return;
    // Released before the handlers run, so a handler may start the next run.
    FThread = nullptr;
    FIsRunning = false;
    const TWorkValueParams values = AThread->ResultValues();
    const TWorkObjectParams objects = AThread->ResultObjects();
    if (FCanceled) {
        if (OnWorkCanceled)
            OnWorkCanceled(values, objects);
    } else if (OnWorkCompleted) {
        OnWorkCompleted(values, objects);
    }
}

void TBackgroundWorker::WaitUntilReleased(TUBackgroundThread *AThread)
{
    // The end notification is a queued call on this (GUI) thread: keep events flowing until it
    // has run and released the thread. A guard keeps the wait safe if a handler deletes us.
    const QPointer<TBackgroundWorker> guard(this);
    while (guard && FThread == AThread) {
        AThread->wait(kWaitStepMs);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}
