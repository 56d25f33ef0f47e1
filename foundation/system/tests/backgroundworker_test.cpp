/*
 * Runs a worker's callbacks for real and checks on which thread, in which order and with which
 * values they are called. Each test sets the callbacks, starts a run with RunWorker and then pumps
 * the main thread's event loop through ProcessEventsUntil, since completion and progress reports
 * are handed over to that thread. The work either ends by itself or polls the stop request, which
 * CancelWorker, a second RunWorker or the worker's destruction raises. Flags polled while the work
 * may still write them are atomic or guarded by a mutex.
 */
#include "UBackgroundWorker.h"
#include "UHandOvers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "EventWaits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>

namespace {

bool Interrupted()
{
    // IsStopRequested is static, so a work callback can poll it without capturing the worker.
    return TBackgroundWorker::IsStopRequested();
}

// Blocks the work until the run is asked to stop.
void WaitForInterruption()
{
    // The loop has no time limit: a run that nobody cancels, replaces or destroys would stay here.
    // The short sleep keeps the polling from using up a core.
    while (!Interrupted())
        QThread::msleep(1);
}

} // namespace

TEST(BackgroundWorker, WorkRunsOnAWorkerThreadAndCompletesOnTheMainThread)
{
    TBackgroundWorker worker;
    // Plain variables are enough here, as the checks read them only after the wait for the run's
    // end.
    QThread *workThread = nullptr;
    QThread *completedThread = nullptr;
    TWorkValueParams results;
    worker.OnStartWork = [&](const TWorkValueParams &AParams, const TWorkObjectParams &AObjects,
                             TWorkValueParams &AResultValues, TWorkObjectParams &AResultObjects) {
        workThread = QThread::currentThread();
        // 21 goes in and 42 must come out, which proves that the parameters reach the work and its
        // results reach the completion callback.
        AResultValues = {AParams.at(0).toInt() * 2};
        AResultObjects = AObjects;
    };
    worker.OnWorkCompleted = [&](const TWorkValueParams &AResults,
                                 const TWorkObjectParams &AObjects) {
        completedThread = QThread::currentThread();
        results = AResults;
        EXPECT_EQ(AObjects, TWorkObjectParams{&worker});
    };
    EXPECT_TRUE(worker.RunWorker({21}, {&worker}));
    // Completion is delivered through the event loop, which has not been pumped yet, so the run
    // still counts as running even if the work is already done.
    EXPECT_TRUE(worker.IsRunning());
    ASSERT_TRUE(ProcessEventsUntil([&] { return !worker.IsRunning(); }));
    EXPECT_EQ(results, TWorkValueParams{42});
    EXPECT_NE(workThread, QCoreApplication::instance()->thread());
    EXPECT_EQ(completedThread, QCoreApplication::instance()->thread());
}

TEST(BackgroundWorker, ExceptionInTheWorkBecomesTheFirstResult)
{
    TBackgroundWorker worker;
    TWorkValueParams results;
    bool completed = false;
    worker.OnStartWork = [](const TWorkValueParams &, const TWorkObjectParams &,
                            TWorkValueParams &AResults, TWorkObjectParams &) {
        // These values must not survive the throw: the expected list holds the exception's text
        // alone, not 1, 2 and the text.
        AResults = {1, 2};
        throw std::runtime_error("work failed");
    };
    worker.OnWorkCompleted = [&](const TWorkValueParams &AResults, const TWorkObjectParams &) {
        completed = true;
        results = AResults;
    };
    worker.RunWorker({}, {});
    ASSERT_TRUE(ProcessEventsUntil([&] { return completed; }));
    EXPECT_EQ(results, TWorkValueParams{QStringLiteral("work failed")});
}

TEST(BackgroundWorker, RunningAgainReportsTheEarlierRunFirst)
{
    TBackgroundWorker worker;
    // The work records its start on the worker thread while the main thread polls the list, so
    // both take this lock.
    std::mutex lock;
    QStringList events;
    const auto record = [&](const QString &AEvent) {
        const std::lock_guard<std::mutex> guard(lock);
        events.append(AEvent);
    };
    worker.OnStartWork = [&](const TWorkValueParams &AParams, const TWorkObjectParams &,
                             TWorkValueParams &AResults, TWorkObjectParams &) {
        record(QStringLiteral("start ") + AParams.at(0).toString());
        // Run 1 blocks until it is asked to stop; run 2 goes straight through and ends by itself.
        if (AParams.at(0).toInt() == 1)
            WaitForInterruption();
        AResults = AParams;
    };
    worker.OnWorkCompleted = [&](const TWorkValueParams &AResults, const TWorkObjectParams &) {
        record(QStringLiteral("completed ") + AResults.at(0).toString());
    };
    worker.RunWorker({1}, {});
    // Run 1 must have recorded its start before it is replaced, or "start 1" could be missing from
    // the list.
    ASSERT_TRUE(ProcessEventsUntil([&] {
        const std::lock_guard<std::mutex> guard(lock);
        return !events.isEmpty();
    }));
    // Starting again while run 1 blocks must raise its stop request, report it through
    // OnWorkCompleted and only then begin run 2, hence "completed 1" before "start 2".
    worker.RunWorker({2}, {});
    ASSERT_TRUE(ProcessEventsUntil([&] { return !worker.IsRunning(); }));
    EXPECT_EQ(events, (QStringList{QStringLiteral("start 1"), QStringLiteral("completed 1"),
                                   QStringLiteral("start 2"), QStringLiteral("completed 2")}));
}

TEST(BackgroundWorker, CancelReportsThroughOnWorkCanceled)
{
    TBackgroundWorker worker;
    std::atomic<bool> started{false};
    bool canceled = false;
    bool completed = false;
    worker.OnStartWork = [&](const TWorkValueParams &, const TWorkObjectParams &,
                             TWorkValueParams &AResults, TWorkObjectParams &) {
        started = true;
        WaitForInterruption();
        // Results set after the stop request still count: OnWorkCanceled must receive them.
        AResults = {QStringLiteral("partial")};
    };
    worker.OnWorkCanceled = [&](const TWorkValueParams &AResults, const TWorkObjectParams &) {
        canceled = true;
        EXPECT_EQ(AResults, TWorkValueParams{QStringLiteral("partial")});
    };
    worker.OnWorkCompleted = [&](const TWorkValueParams &, const TWorkObjectParams &) {
        completed = true;
    };
    worker.RunWorker({}, {});
    ASSERT_TRUE(ProcessEventsUntil([&] { return started.load(); }));
    worker.CancelWorker();
    // No events are pumped between CancelWorker and these checks, so the call itself has to wait
    // for the work to end and deliver the report.
    EXPECT_TRUE(canceled);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(worker.IsRunning());
    worker.CancelWorker(); // no run: nothing happens
}

TEST(BackgroundWorker, ProgressRunsOnTheMainThreadAndCancelDoesNotDeadlockWithIt)
{
    TBackgroundWorker worker;
    QList<int> progress;
    bool onMainThread = true;
    worker.OnStartWork = [&](const TWorkValueParams &, const TWorkObjectParams &,
                             TWorkValueParams &, TWorkObjectParams &) {
        // Reports without a pause until the stop request, so that one is likely to be under way
        // when CancelWorker is called. If each thread then waited for the other, the test would
        // hang.
        for (int i = 0; !Interrupted(); ++i)
            worker.ReportProgress({i}, {});
    };
    worker.OnWorkProgressChanged = [&](const TWorkValueParams &AValues, const TWorkObjectParams &) {
        // Once false, the flag stays false, so a single call on another thread is enough to fail
        // the test.
        onMainThread =
            onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        progress.append(AValues.at(0).toInt());
    };
    worker.RunWorker({}, {});
    ASSERT_TRUE(ProcessEventsUntil([&] { return progress.size() >= 3; }));
    worker.CancelWorker();
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_TRUE(onMainThread);
    // How many reports arrive depends on timing, so only the first three are compared; they must
    // come in order and without gaps.
    EXPECT_EQ(progress.mid(0, 3), (QList<int>{0, 1, 2}));
}

TEST(BackgroundWorker, DestroyingTheWorkerDuringARunIsSafe)
{
    // Declared outside the inner block because the work may still write them after the worker is
    // gone.
    std::atomic<bool> started{false};
    std::atomic<bool> stopSeen{false};
    std::atomic<bool> ended{false};
    bool reported = false;
    {
        TBackgroundWorker worker;
        worker.OnStartWork = [&](const TWorkValueParams &, const TWorkObjectParams &,
                                 TWorkValueParams &, TWorkObjectParams &) {
            started = true;
            WaitForInterruption();
            // Set before ended, so the main thread is sure to see this value once it has seen
            // ended.
            stopSeen = true;
            ended = true;
        };
        worker.OnWorkCompleted = [&](const TWorkValueParams &, const TWorkObjectParams &) {
            reported = true;
        };
        worker.RunWorker({}, {});
        ASSERT_TRUE(ProcessEventsUntil([&] { return started.load(); }));
    }
    // The run is asked to stop, ends on its own, and its end reaches nobody.
    ASSERT_TRUE(ProcessEventsUntil([&] { return ended.load() && HandOverPool().Pending() == 0; }));
    EXPECT_TRUE(stopSeen.load());
    EXPECT_FALSE(reported);
}
