/*
 * Tests handing work to the GUI thread, through a gate that can be closed and through CallLater,
 * which ties the work to a context object. The test thread acts as the GUI thread and processes
 * events only where a test says so, which lets a test close the gate or delete the context before
 * queued work gets its turn.
 */
#include "MainWindowDouble.h"
#include "UGuiThreadCalls.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(GuiThreadCalls, BlockingCallFromAWorkerRunsOnTheGuiThread)
{
    TGuiCallGate gate;
    std::atomic<int> state{0}; // 0 running, 1 ran, 2 refused
    std::atomic<bool> onGui{false};
    std::thread worker([&] {
        const bool ran = gate.CallBlocking([&] { onGui = TGuiCallGate::IsGuiThread(); });
        state = ran ? 1 : 2;
    });
    // The worker stays blocked until this thread processes events, so joining it before this loop
    // would deadlock.
    ASSERT_TRUE(ProcessEventsUntil([&] { return state.load() != 0; }));
    worker.join();
    EXPECT_EQ(state.load(), 1);
    EXPECT_TRUE(onGui.load());
}

TEST(GuiThreadCalls, ClosingReleasesAWaitingCallerAndTheWorkNeverRuns)
{
    TGuiCallGate gate;
    std::atomic<bool> ran{false};
    std::atomic<int> answer{-1};
    std::thread worker([&] { answer = gate.CallBlocking([&] { ran = true; }) ? 1 : 0; });
    // Wait until the call is registered: a gate closed earlier would refuse the call at once, and
    // the release of a waiting caller would go untested.
    while (gate.WaitingCalls() == 0)
        QThread::yieldCurrentThread();
    gate.Close();
    worker.join();
    EXPECT_EQ(answer.load(), 0);
    // The condition never holds, so events are processed until the limit of 50 runs out, which
    // gives a leftover call its chance to run.
    ProcessEventsUntil([] { return false; }, 50);
    EXPECT_FALSE(ran.load());
    EXPECT_FALSE(gate.CallBlocking([&] { ran = true; }));
    EXPECT_FALSE(gate.CallQueued([&] { ran = true; }));
    EXPECT_FALSE(ran.load());
}

TEST(GuiThreadCalls, QueuedWorkIsDroppedWhenTheGateClosesFirst)
{
    TGuiCallGate gate;
    int runs = 0;
    ASSERT_TRUE(gate.CallQueued([&] { ++runs; }));
    ASSERT_TRUE(gate.CallQueued([&] { ++runs; }));
    ASSERT_TRUE(ProcessEventsUntil([&] { return runs == 2; }));
    ASSERT_TRUE(gate.CallQueued([&] { ++runs; }));
    gate.Close();
    ProcessEventsUntil([] { return false; }, 50);
    EXPECT_EQ(runs, 2);
}

TEST(DeferredCalls, RunLaterInTheOrderTheyWereMadeAfterTheCallerReturned)
{
    QObject context;
    std::vector<int> order;
    ASSERT_TRUE(CallLater(&context, [&] { order.push_back(1); }));
    ASSERT_TRUE(CallLater(&context, [&] {
        order.push_back(2);
        // A call made while one runs waits for the next turn.
        CallLater(&context, [&] { order.push_back(4); });
        order.push_back(3);
    }));
    EXPECT_TRUE(order.empty());
    ASSERT_TRUE(ProcessEventsUntil([&] { return order.size() == 4; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST(DeferredCalls, AreDroppedWhenTheirContextGoesFirst)
{
    int runs = 0;
    auto *context = new QObject;
    ASSERT_TRUE(CallLater(context, [&] { ++runs; }));
    delete context;
    QObject other;
    bool otherRan = false;
    // This call is a marker: it was queued after the dropped one, so once it has run, the first
    // would have had its turn.
    ASSERT_TRUE(CallLater(&other, [&] { otherRan = true; }));
    ASSERT_TRUE(ProcessEventsUntil([&] { return otherRan; }));
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(CallLater(nullptr, [&] { ++runs; }));
}

TEST(DeferredCalls, FromAWorkerRunOnTheContextsThread)
{
    QObject context;
    std::atomic<bool> onGui{false};
    std::atomic<bool> ran{false};
    std::thread worker([&] {
        CallLater(&context, [&] {
            onGui = TGuiCallGate::IsGuiThread();
            // Set last, so that onGui is already written when the waiting thread sees ran.
            ran = true;
        });
    });
    worker.join();
    ASSERT_TRUE(ProcessEventsUntil([&] { return ran.load(); }));
    EXPECT_TRUE(onGui.load());
}
