#include "EventWaits.h"
#include "ManualDueClock.h"
#include "UDueTimers.h"

#include <gtest/gtest.h>

#include <memory>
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
