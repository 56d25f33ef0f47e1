#include "UStackTraces.Hook.h"
#include "UStackTraces.h"
#include "UStopWatches.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace {

[[gnu::noinline]] void ThrowFromHere()
{
    throw std::runtime_error("boom");
}

// Records a stack for AObject the way the throw hook does (one frame between the thrower and
// the recording).
[[gnu::noinline]] void RecordAsTheThrowHookDoes(void *AObject)
{
    StackTraceHook::Record(AObject);
    asm volatile("" ::: "memory");
}

// The two throwers differ in what they do after the recording: with equal bodies an optimising
// build may fold them into one function at one address, and the traces could not tell them apart.
// The store after the call also keeps each thrower's frame on the stack (no tail call).
volatile int lastThrower = 0;

[[gnu::noinline]] void RecordedByTheEarlierThrower(void *AObject)
{
    RecordAsTheThrowHookDoes(AObject);
    lastThrower = 1;
}

[[gnu::noinline]] void RecordedByTheLaterThrower(void *AObject)
{
    RecordAsTheThrowHookDoes(AObject);
    lastThrower = 2;
}

TEST(StackTraces, AThrownExceptionCarriesTheStackOfItsThrower)
{
    ASSERT_TRUE(StackTraceHooksInstalled());
    try {
        ThrowFromHere();
        FAIL();
    } catch (const std::exception &e) {
        const QString trace = GetExceptionStackTrace(e);
        EXPECT_TRUE(trace.contains(QStringLiteral("ThrowFromHere"))) << trace.toStdString();
        EXPECT_TRUE(trace.startsWith(QStringLiteral("#00 0x")));
        EXPECT_EQ(GetCurrentExceptionStackTrace(), trace);
    }
}

TEST(StackTraces, ExceptionsThrownInsideTheRuntimeAreCaughtToo)
{
    std::vector<int> values;
    try {
        (void)values.at(3);
        FAIL();
    } catch (const std::out_of_range &e) {
        EXPECT_FALSE(GetExceptionStackTrace(e).isEmpty());
    }
}

TEST(StackTraces, AnExceptionFromAnotherThrowHasNoBorrowedTrace)
{
    const std::runtime_error never("never thrown");
    EXPECT_TRUE(GetExceptionStackTrace(never).isEmpty());
}

TEST(StackTraces, AnAddressThrownAgainGetsTheLaterThrowersTrace)
{
    // The runtime hands a freed exception's memory to the next throw: the trace of the newest
    // throw at an address is the one that belongs to it.
    std::runtime_error reused("reused");
    RecordedByTheEarlierThrower(&reused);
    RecordedByTheLaterThrower(&reused);
    const QString trace = GetExceptionStackTrace(reused);
    EXPECT_TRUE(trace.contains(QStringLiteral("RecordedByTheLaterThrower"))) << trace.toStdString();
    EXPECT_FALSE(trace.contains(QStringLiteral("RecordedByTheEarlierThrower")))
        << trace.toStdString();
}

TEST(StackTraces, RemovedHooksRecordNothing)
{
    RemoveStackTraceHooks();
    try {
        ThrowFromHere();
    } catch (const std::exception &e) {
        EXPECT_TRUE(GetExceptionStackTrace(e).isEmpty());
    }
    InstallStackTraceHooks();
}

TEST(StackTraces, ATraceFromBeforeTheHooksWereRemovedIsNotLentToALaterThrow)
{
    // A throw while the hooks are off is not recorded and may reuse the address of one that was.
    std::runtime_error reused("reused");
    RecordedByTheEarlierThrower(&reused);
    RemoveStackTraceHooks();
    EXPECT_TRUE(GetExceptionStackTrace(reused).isEmpty());
    InstallStackTraceHooks();
    EXPECT_TRUE(GetExceptionStackTrace(reused).isEmpty());
    // A throw after the hooks are back is found again.
    RecordedByTheLaterThrower(&reused);
    EXPECT_TRUE(
        GetExceptionStackTrace(reused).contains(QStringLiteral("RecordedByTheLaterThrower")));
}

TEST(StackTraces, ThreadsRecordTheirOwnThrows)
{
    std::vector<std::thread> threads;
    std::atomic<int> withTrace{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                try {
                    ThrowFromHere();
                } catch (const std::exception &e) {
                    if (GetExceptionStackTrace(e).contains(QStringLiteral("ThrowFromHere")))
                        ++withTrace;
                }
            }
        });
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(withTrace.load(), 400);
}

TEST(StopWatch, KeepsCheckpointsInOrderUntilCleared)
{
    TStopWatch::Clear();
    TStopWatch::Check(QStringLiteral("start"));
    TStopWatch::Check(QStringLiteral("end"));
    ASSERT_EQ(TStopWatch::Count(), 2);
    EXPECT_EQ(TStopWatch::GetStopWatchInterval(0).Desc, QStringLiteral("start"));
    EXPECT_EQ(TStopWatch::GetStopWatchInterval(1).Desc, QStringLiteral("end"));
    EXPECT_LE(TStopWatch::GetStopWatchInterval(0).Time, TStopWatch::GetStopWatchInterval(1).Time);
    EXPECT_TRUE(TStopWatch::GetStopWatchInterval(2).Desc.isEmpty());
    TStopWatch::Clear();
    EXPECT_EQ(TStopWatch::Count(), 0);
}

} // namespace
