#include "EventWaits.h"
#include "ManualDueClock.h"
#include "UDueTimers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// On the hand-moved clock a timer runs exactly when its time has come, never before, and the
// calls of several timers come in the order of their due times.
TEST(DueTimers, RunWhenTheirTimeHasComeInTheOrderOfTheirDueTimes)
{
    TManualDueClock clock;
    std::vector<int> ran;
    TDueTimer later([&] { ran.push_back(2); });
    TDueTimer sooner([&] { ran.push_back(1); });
    later.Start(5000);
    sooner.Start(100);
    clock.Advance(99);
    EXPECT_TRUE(ran.empty());
    clock.Advance(4900);
    EXPECT_EQ(ran, (std::vector<int>{1}));
    EXPECT_FALSE(sooner.IsActive());
    EXPECT_TRUE(later.IsActive());
    clock.Advance(1);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

// A restart pushes the due time back (the spread reload after a burst of events); a stopped or
// destroyed timer never runs; a timer the call starts again runs again (the minute count).
TEST(DueTimers, RestartPushesBackStopAndDestructionCancel)
{
    TManualDueClock clock;
    int runs = 0;
    TDueTimer timer([&] { ++runs; });
    timer.Start(1000);
    clock.Advance(900);
    timer.Start(1000);
    clock.Advance(900);
    EXPECT_EQ(runs, 0);
    clock.Advance(100);
    EXPECT_EQ(runs, 1);

    timer.Start(10);
    timer.Stop();
    auto gone = std::make_unique<TDueTimer>([&] { runs += 100; });
    gone->Start(10);
    gone.reset();
    clock.Advance(1000);
    EXPECT_EQ(runs, 1);

    int minutes = 0;
    std::unique_ptr<TDueTimer> minute;
    minute = std::make_unique<TDueTimer>([&] {
        ++minutes;
        minute->Start(60000);
    });
    minute->Start(60000);
    for (int i = 0; i < 3; ++i)
        clock.Advance(60000);
    EXPECT_EQ(minutes, 3);
}

// With the program's clock the event loop's timer runs the call once the time has passed.
TEST(DueTimers, TheSteadyClockRunsTheCallFromTheEventLoop)
{
    bool ran = false;
    TDueTimer timer([&] { ran = true; });
    timer.Start(5);
    EXPECT_TRUE(ProcessEventsUntil([&] { return ran; }));
}

namespace {

// Timers due at one moment run in the order their due times were set: a timer started again
// counts from its new start, behind those set meanwhile, as the event loop's timers do.
struct TSameMomentCase
{
    const char *Name;
    // Sets the timers a, b and c (in that order of making); all fall due at 1000 ms.
    std::function<void(TDueTimer &, TDueTimer &, TDueTimer &)> Set;
    std::string Order;
};

void PrintTo(const TSameMomentCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class DueTimersSameMoment : public ::testing::TestWithParam<TSameMomentCase>
{
};

TEST_P(DueTimersSameMoment, RunInTheOrderTheyWereSet)
{
    TManualDueClock clock;
    std::string ran;
    TDueTimer a([&] { ran += 'a'; });
    TDueTimer b([&] { ran += 'b'; });
    TDueTimer c([&] { ran += 'c'; });
    GetParam().Set(a, b, c);
    clock.Advance(999);
    EXPECT_EQ(ran, "");
    clock.Advance(1);
    EXPECT_EQ(ran, GetParam().Order);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, DueTimersSameMoment,
    ::testing::Values(TSameMomentCase{"InTheOrderStarted",
                                      [](TDueTimer &a, TDueTimer &b, TDueTimer &c) {
                                          c.Start(1000);
                                          a.Start(1000);
                                          b.Start(1000);
                                      },
                                      "cab"},
                      TSameMomentCase{"ARestartGoesBehindThoseSetMeanwhile",
                                      [](TDueTimer &a, TDueTimer &b, TDueTimer &c) {
                                          a.Start(5000);
                                          b.Start(1000);
                                          c.Start(1000);
                                          a.Start(1000);
                                      },
                                      "bca"},
                      TSameMomentCase{"ARestartAfterAStopGoesBehindToo",
                                      [](TDueTimer &a, TDueTimer &b, TDueTimer &c) {
                                          a.Start(1000);
                                          b.Start(1000);
                                          a.Stop();
                                          c.Start(1000);
                                          a.Start(1000);
                                      },
                                      "bca"}),
    [](const ::testing::TestParamInfo<TSameMomentCase> &AInfo) {
        return std::string(AInfo.param.Name);
    });

// A call that starts its own timer again for the moment another timer is due runs after that
// one, and a call that starts another timer already due has it run in the same check.
TEST(DueTimers, TimersSetByARunningCallTakeTheirTurnBehind)
{
    TManualDueClock clock;
    std::string ran;
    std::unique_ptr<TDueTimer> a;
    TDueTimer c([&] { ran += 'c'; });
    TDueTimer b([&] { ran += 'b'; });
    a = std::make_unique<TDueTimer>([&] {
        ran += 'a';
        if (ran.size() == 1) {
            a->Start(500);
            c.Start(0);
        }
    });
    a->Start(1000);
    b.Start(1500);
    clock.Advance(1000);
    EXPECT_EQ(ran, "ac");
    clock.Advance(500);
    EXPECT_EQ(ran, "acba");
}

} // namespace
