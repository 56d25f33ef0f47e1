// The window kit's steps that wait for a window end with the test that asked for them: a step
// whose window never showed does not run in a later test (its captures went with the test that
// asked, and it would take the later test's window). The two tests run in the order written; the
// second alone (a filter, a shuffle) checks nothing.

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
    // A step left waiting polls every few milliseconds: given a tenth of a second, it would have
    // run. A busy machine can only make this pass where it should fail, never the other way.
    EXPECT_FALSE(ProcessEventsUntil([] { return StaleSteps > 0; }, 100));
    EXPECT_EQ(StaleSteps, 0);
}
