// The window kit's steps that wait for a window end with the test that asked for them: a step
// whose window never showed does not run in a later test (its captures went with the test that
// asked, and it would take the later test's window). The two tests run in the order written.

#include "EventWaits.h"
#include "WindowTests.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

class TProbeWindow final : public QWidget
{
};

int StaleSteps = 0;

} // namespace

TEST(WindowKitPolls, AStepWhoseWindowNeverShowedIsLeftWaiting)
{
    WhenShown<TProbeWindow>([](TProbeWindow *) { ++StaleSteps; });
}

TEST(WindowKitPolls, ALaterTestsWindowTakesNoStepOfAnEarlierTest)
{
    bool own = false;
    WhenShown<TProbeWindow>([&own](TProbeWindow *) { own = true; });
    TProbeWindow window;
    window.show();
    ASSERT_TRUE(ProcessEventsUntil([&own] { return own; }));
    ProcessEventsFor(50);
    EXPECT_EQ(StaleSteps, 0);
}
