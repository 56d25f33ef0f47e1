#include "MainWindowDouble.h"
#include "TestCaseNames.h"
#include "UChecks.h"
#include "UGuiThreadCalls.h"
#include "UHandOvers.h"

#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

class EStoreClosed : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

enum class TWorkOutcome { Value, ThrowsStd, ThrowsOther };

struct TAnswerCase
{
    const char *Name;
    TWorkOutcome Outcome;
    bool ReceiverGoes; // the receiver is destroyed before the answer can run
    int Done;
    int Failed;
    const char *Error;
    const char *ErrorClass;
};

class HandOverAnswers : public ::testing::TestWithParam<TAnswerCase>
{
};

// Counts what reached the GUI thread.
struct TAnswers
{
    int Done = 0;
    int Failed = 0;
    int Value = 0;
    bool OnGuiThread = true;
    TWorkError Error;
};

TEST_P(HandOverAnswers, EveryPathAnswersExactlyOnceOrNotAtAllWhenTheReceiverWent)
{
    const TAnswerCase &c = GetParam();
    THandOverPool pool(2);
    TAnswers answers;
    auto receiver = std::make_unique<QObject>();
    std::atomic<bool> release{false};
    pool.Run(
        TLifetimeToken::Of(receiver.get()),
        [&]() -> int {
            while (!release)
                QThread::yieldCurrentThread();
            switch (c.Outcome) {
            case TWorkOutcome::ThrowsStd:
                throw EStoreClosed("the store is closed");
            case TWorkOutcome::ThrowsOther:
                throw 42;
            case TWorkOutcome::Value:
                break;
            }
            return 7;
        },
        [&](int AValue) {
            ++answers.Done;
            answers.Value = AValue;
            answers.OnGuiThread = answers.OnGuiThread && TGuiCallGate::IsGuiThread();
        },
        [&](const TWorkError &AError) {
            ++answers.Failed;
            answers.Error = AError;
            answers.OnGuiThread = answers.OnGuiThread && TGuiCallGate::IsGuiThread();
        });
    if (c.ReceiverGoes)
        receiver.reset();
    release = true;
    ASSERT_TRUE(ProcessEventsUntil([&] { return pool.Pending() == 0; }));
    ProcessEventsUntil([] { return false; }, 20); // nothing more may arrive
    EXPECT_EQ(answers.Done, c.Done);
    EXPECT_EQ(answers.Failed, c.Failed);
    EXPECT_TRUE(answers.OnGuiThread);
    if (c.Done == 1) {
        EXPECT_EQ(answers.Value, 7);
    }
    if (c.Failed == 1) {
        EXPECT_EQ(answers.Error.Message, QString::fromUtf8(c.Error));
        EXPECT_EQ(answers.Error.ClassName, QString::fromUtf8(c.ErrorClass));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, HandOverAnswers,
    ::testing::Values(
        TAnswerCase{"result", TWorkOutcome::Value, false, 1, 0, "", ""},
        TAnswerCase{"std exception", TWorkOutcome::ThrowsStd, false, 0, 1, "the store is closed",
                    "(anonymous namespace)::EStoreClosed"},
        TAnswerCase{"other exception", TWorkOutcome::ThrowsOther, false, 0, 1, "unknown error", ""},
        TAnswerCase{"result, receiver gone", TWorkOutcome::Value, true, 0, 0, "", ""},
        TAnswerCase{"exception, receiver gone", TWorkOutcome::ThrowsStd, true, 0, 0, "", ""}),
    [](const auto &AInfo) { return NamedCase(AInfo); });

TEST(HandOvers, WorkWithoutAValueAnswersWithoutOne)
{
    THandOverPool pool(1);
    int done = 0;
    int failed = 0;
    pool.Run(
        TLifetimeToken(), [] {}, [&] { ++done; }, [&](const TWorkError &) { ++failed; });
    ASSERT_TRUE(ProcessEventsUntil([&] { return pool.Pending() == 0; }));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(failed, 0);
}

// Once the work's answer runs, the worker holds nothing the work captured (a caller that waits
// for no pending work may then free what those captures point into).
TEST(HandOvers, WhatTheWorkCapturedIsGoneWhenItsAnswerRuns)
{
    THandOverPool pool(1);
    auto held = std::make_shared<int>(7);
    const std::weak_ptr<int> watch = held;
    int value = 0;
    bool isHeldGone = false;
    pool.Run(
        TLifetimeToken(), [held = std::move(held)] { return *held; },
        [&](int AValue) {
            value = AValue;
            isHeldGone = watch.expired();
        },
        [](const TWorkError &) {});
    ASSERT_TRUE(ProcessEventsUntil([&] { return pool.Pending() == 0; }));
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(isHeldGone);
}

TEST(HandOvers, ShutdownDropsAnswersNotYetDeliveredAndStartsNothingMore)
{
    THandOverPool pool(1);
    std::atomic<bool> release{false};
    std::atomic<int> started{0};
    int answers = 0;
    const auto work = [&] {
        ++started;
        while (!release)
            QThread::yieldCurrentThread();
    };
    pool.Run(
        TLifetimeToken(), work, [&] { ++answers; }, [&](const TWorkError &) { ++answers; });
    pool.Run(
        TLifetimeToken(), work, [&] { ++answers; }, [&](const TWorkError &) { ++answers; });
    while (started.load() == 0)
        QThread::yieldCurrentThread();
    pool.Shutdown(); // the first runs on, the second waits in the queue
    release = true;
    ASSERT_TRUE(ProcessEventsUntil([&] { return pool.Pending() == 0; }));
    pool.Run(
        TLifetimeToken(), work, [&] { ++answers; }, [&](const TWorkError &) { ++answers; });
    ProcessEventsUntil([] { return false; }, 20);
    EXPECT_EQ(started.load(), 1);
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(pool.Pending(), 0);
}

TEST(HandOvers, ThePoolRunsNoMoreWorkAtOnceThanItsBound)
{
    constexpr int kBound = 2;
    THandOverPool pool(kBound);
    std::mutex lock;
    std::condition_variable changed;
    int running = 0;
    int mostAtOnce = 0;
    int finished = 0;
    bool release = false;
    for (int i = 0; i < 6; ++i) {
        pool.Run(
            TLifetimeToken(),
            [&] {
                std::unique_lock guard(lock);
                mostAtOnce = std::max(mostAtOnce, ++running);
                changed.notify_all();
                changed.wait(guard, [&] { return release; });
                --running;
            },
            [&] { ++finished; }, [](const TWorkError &) {});
    }
    {
        std::unique_lock guard(lock);
        ASSERT_TRUE(
            changed.wait_for(guard, std::chrono::seconds(20), [&] { return running == kBound; }));
        release = true;
        changed.notify_all();
    }
    ASSERT_TRUE(ProcessEventsUntil([&] { return finished == 6; }));
    EXPECT_EQ(mostAtOnce, kBound);
}

std::atomic<int> gCheckReports{0};

void CountCheckFailure(const TCheckFailure &)
{
    ++gCheckReports;
}

TEST(HandOvers, AnAnswerThatThrowsIsReportedAndTheNextAnswersStillRun)
{
    const TCheckSink previous = InstallCheckSink(&CountCheckFailure);
    gCheckReports = 0;
    THandOverPool pool(1);
    int second = 0;
    pool.Run(
        TLifetimeToken(), [] {}, [] { throw std::runtime_error("handler bug"); },
        [](const TWorkError &) {});
    pool.Run(
        TLifetimeToken(), [] {}, [&] { ++second; }, [](const TWorkError &) {});
    ASSERT_TRUE(ProcessEventsUntil([&] { return pool.Pending() == 0; }));
    InstallCheckSink(previous);
    EXPECT_EQ(gCheckReports.load(), 1);
    EXPECT_EQ(second, 1);
}

// A piece of pending work counts once however often it is moved, and stops counting when its
// last holder goes; Track's tokens count until their last copy goes.
TEST(PendingWork, EachPieceCountsOnceUntilItGoes)
{
    TPendingWork pending;
    {
        TPendingWork::TPiece first = pending.Add();
        TPendingWork::TPiece moved = std::move(first);
        EXPECT_EQ(pending.Count(), 1);
        first = pending.Add(); // a moved-from piece takes a new one
        EXPECT_EQ(pending.Count(), 2);
        moved = std::move(first); // the piece it held ends
        EXPECT_EQ(pending.Count(), 1);
        TPendingWork::TPiece &same = moved;
        moved = std::move(same); // onto itself: still the one piece
        EXPECT_EQ(pending.Count(), 1);
        std::shared_ptr<void> token = pending.Track();
        const std::shared_ptr<void> copy = token;
        EXPECT_EQ(pending.Count(), 2);
        token.reset();
        EXPECT_EQ(pending.Count(), 2);
        EXPECT_FALSE(pending.WaitForNone(1));
    }
    EXPECT_EQ(pending.Count(), 0);
    EXPECT_TRUE(pending.WaitForNone(0));
}

// A delivered answer (a transfer's completion) runs once on the GUI thread while its receiver
// lives, never once the receiver went; either way it stops counting as pending.
TEST(HandOvers, ADeliveredAnswerRunsOnceOnlyWhileItsReceiverLives)
{
    for (const bool receiverGoes : {false, true}) {
        SCOPED_TRACE(receiverGoes ? "receiver gone" : "receiver alive");
        THandOverPool pool(1);
        auto receiver = std::make_unique<QObject>();
        std::atomic<int> runs{0};
        std::atomic<bool> onGui{true};
        std::thread transfer([&, token = TLifetimeToken::Of(receiver.get())] {
            pool.Deliver(token, [&] {
                ++runs;
                onGui = onGui && TGuiCallGate::IsGuiThread();
            });
        });
        transfer.join();
        EXPECT_EQ(pool.Pending(), 1);
        if (receiverGoes)
            receiver.reset();
        ASSERT_TRUE(ProcessEventsUntil([&] { return pool.Pending() == 0; }));
        ProcessEventsUntil([] { return false; }, 20); // nothing more may arrive
        EXPECT_EQ(runs.load(), receiverGoes ? 0 : 1);
        EXPECT_TRUE(onGui.load());
    }
}

// Answers ready together run in one turn, in the order they became ready; what they ask to be
// done once for the batch runs once, after the last of them and before the loop goes on.
TEST(HandOvers, AnswersReadyTogetherRunAsOneBatchWithOneEnd)
{
    THandOverPool pool(1);
    std::vector<std::string> seen;
    QObject receiver;
    bool endAsked = false;
    // All three are ready before the GUI thread takes its turn (handed over at once).
    for (int i = 0; i < 3; ++i) {
        pool.Deliver(TLifetimeToken(), [&, i] {
            EXPECT_TRUE(pool.IsDeliveringAnswers());
            seen.push_back("answer " + std::to_string(i));
            if (!endAsked) {
                endAsked = true;
                pool.AtAnswersEnd(TLifetimeToken::Of(&receiver), [&] { seen.push_back("end"); });
            }
        });
    }
    ASSERT_TRUE(ProcessEventsUntil([&] { return pool.Pending() == 0; }));
    ProcessEventsUntil([&] { return seen.size() > 4; }, 20);
    const std::vector<std::string> expected = {"answer 0", "answer 1", "answer 2", "end"};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(pool.IsDeliveringAnswers());
    // Outside a batch the work runs at once; a receiver that went drops it.
    bool atOnce = false;
    pool.AtAnswersEnd(TLifetimeToken(), [&] { atOnce = true; });
    EXPECT_TRUE(atOnce);
}

// An answer that runs a nested event loop (a modal window) does not hold back the answers behind
// it: they run inside that loop, whether they were ready with it or their work starts inside the
// loop (the modal window's own read).
TEST(HandOvers, AnAnswerInANestedLoopLetsTheNextAnswersRun)
{
    for (const bool startedInside : {false, true}) {
        SCOPED_TRACE(startedInside ? "started inside the loop" : "ready with it");
        THandOverPool pool(2);
        bool secondRan = false;
        bool secondRanInsideTheLoop = false;
        const auto runSecond = [&] {
            pool.Run(
                TLifetimeToken(), [] {}, [&] { secondRan = true; }, [](const TWorkError &) {});
        };
        pool.Run(
            TLifetimeToken(), [] {},
            [&] {
                if (startedInside)
                    runSecond();
                secondRanInsideTheLoop = ProcessEventsUntil([&] { return secondRan; });
            },
            [](const TWorkError &) {});
        if (!startedInside)
            runSecond();
        ASSERT_TRUE(ProcessEventsUntil([&] { return pool.Pending() == 0; }, 10000));
        EXPECT_TRUE(secondRanInsideTheLoop);
    }
}

} // namespace
