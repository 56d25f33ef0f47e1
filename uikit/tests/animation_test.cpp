/*
 * Checks animation timing without real waiting, by stepping a manual clock. The plain tests cover
 * the arithmetic of a single action and the rules of the queue. The ManualDriver tests send
 * synthetic Qt events to a painted control, advance the clock, then look at which action heads the
 * queue and whether the control is still joined to the driver. The later ones apply the same
 * stepping to animated values and to the glide of pooled rows. The recurring rule is that a client
 * is joined only while something of it moves.
 */
#include "support/KitTestSupport.h"

#include "TestCaseNames.h"
#include "UAnimatedValues.h"
#include "UAnimationDriver.h"
#include "UAnimations.h"
#include "UFendixPooledRows.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// The driver on a hand-stepped clock, its timer off.
class ManualDriver : public ::testing::Test
{
protected:
    // ATimes separate ticks of AMs each: Step(10, 5) is 50 ms in five ticks. Tests that count step
    // callbacks depend on that split.
    void Step(int AMs, int ATimes = 1) { Clock.Step(AMs, ATimes); }
    void Mouse(QEvent::Type AType, QPoint APos = QPoint(20, 10))
    {
        // Qt reports the buttons still down after the event, so a release names the left button as
        // its cause but carries no pressed buttons.
        QMouseEvent e(AType, APos, Control->mapToGlobal(APos), Qt::LeftButton,
                      AType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        // sendEvent delivers synchronously, so a test can inspect the queue on its next line.
        QCoreApplication::sendEvent(Control, &e);
    }
    // An empty queue gives aatNone, which lets tests compare the result without a null check.
    [[nodiscard]] TAnimationActionType Head() const
    {
        const IAnimationActionInfo head = Control->AnimationQueue().GetFirst();
        return head ? head->AnimationActionType() : TAnimationActionType::aatNone;
    }

    // Members are destroyed in reverse order, so Parent deletes the control while the clock, its
    // driver and the test host still exist. Keep these three groups in this order.
    TScopedTestHost Scope;
    TManualAnimationClock Clock;
    TAnimationDriver &Driver = Clock.Driver;
    QWidget Parent;
    // Owned by Parent through the Qt object tree; the raw pointer is for access.
    TTestPaintedControl *Control = [this] {
        auto *c = new TTestPaintedControl(&Parent);
        c->resize(100, 40);
        c->AnimationSettings().Enabled = true;
        return c;
    }();
};

// One row of the easing table: the elapsed Tick of a 100 ms action and the progress expected
// there.
struct TEasingCase
{
    const char *Name;
    TAnimationEasing Easing;
    quint32 Tick;
    double Delta;
};

class Easing : public ::testing::TestWithParam<TEasingCase>
{
};

TEST_P(Easing, ProgressFollowsTheEasing)
{
    IAnimationActionInfo a = TAnimationActionInfo::Create();
    a->SetDuration(100);
    a->SetEasing(GetParam().Easing);
    a->SetTick(GetParam().Tick);
    EXPECT_DOUBLE_EQ(a->Delta(), GetParam().Delta);
}

// At a quarter of the time linear gives 0.25 and the fast start 0.5, the square root. At half the
// time the slow start gives 0.25, the square. A tick of 250 out of 100 is capped at 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, Easing,
    ::testing::Values(TEasingCase{"linear", TAnimationEasing::aeLinear, 25, 0.25},
                      TEasingCase{"fast_start", TAnimationEasing::aeLogarithmically, 25, 0.5},
                      TEasingCase{"slow_start", TAnimationEasing::aeExponentially, 50, 0.25},
                      TEasingCase{"past_the_end", TAnimationEasing::aeLinear, 250, 1.0}),
    NamedCase<TEasingCase>);

TEST(AnimationAction, ZeroDurationIsFinalAtOnceWithoutDividing)
{
    IAnimationActionInfo a = TAnimationActionInfo::Create();
    int finished = 0;
    a->OnAnimationFinished = [&](const IAnimationActionInfo &) { ++finished; };
    a->SetEasing(TAnimationEasing::aeLogarithmically);
    a->SetTick(0);
    // Tick 0 of duration 0 would be 0/0, so the progress has to be settled before any division.
    EXPECT_DOUBLE_EQ(a->Delta(), 1.0);
    EXPECT_TRUE(a->DurationFinished());
    a->SetTick(10);
    EXPECT_EQ(finished, 2); // fires on every call at the end
}

TEST(AnimationAction, DeltaColourAndPositionPerChannel)
{
    IAnimationActionInfo a = TAnimationActionInfo::Create();
    a->SetStartColor(0x64D2D2D2);
    a->SetEndColor(0x00D2D2D2);
    a->SetStartPosition(QPoint(0, 10));
    a->SetEndPosition(QPoint(100, 20));
    a->SetDuration(150);
    a->SetTick(75);
    // Halfway through, alpha goes from 0x64 (100) toward 0 and reads 50, which is 0x32. The other
    // channels are equal at both ends and must stay unchanged.
    EXPECT_EQ(a->GetDeltaColor(), 0x32D2D2D2u);
    EXPECT_EQ(a->GetDeltaPosition(), QPoint(50, 15));
}

TEST(AnimationQueueOps, EnqueueDequeueRemoveByReference)
{
    TAnimationQueue queue;
    QList<IAnimationActionInfo> dequeued;
    queue.OnDequeued = [&](TAnimationQueue *, const IAnimationActionInfo &A) {
        dequeued.append(A);
    };
    IAnimationActionInfo a = TAnimationActionInfo::Create();
    IAnimationActionInfo b = TAnimationActionInfo::Create();
    queue.Enqueue(a);
    queue.Enqueue(b);
    EXPECT_EQ(queue.IndexOf(b), 1);
    // An index past the end gives null.
    EXPECT_EQ(queue.Get(2), nullptr);
    queue.Remove(TAnimationActionInfo::Create()); // another object: nothing happens
    EXPECT_EQ(queue.Count(), 2);
    // Remove does not report through OnDequeued; the list checked at the end has no entry for a.
    queue.Remove(a);
    EXPECT_EQ(queue.GetFirst(), b);
    EXPECT_EQ(queue.Dequeue(), b);
    // Dequeuing an empty queue returns null and still calls the handler, which is why the final
    // list holds b followed by nullptr.
    EXPECT_EQ(queue.Dequeue(), nullptr);
    EXPECT_EQ(dequeued, (QList<IAnimationActionInfo>{b, nullptr}));
}

TEST(AnimationQueueOps, ExceptionInEnqueueHandlerIsLoggedNotRaised)
{
    TScopedTestHost scope;
    TAnimationQueue queue;
    queue.OnEnqueued = [](TAnimationQueue *, const IAnimationActionInfo &) {
        throw std::runtime_error("handler failed");
    };
    // The handler's exception must stop inside the queue; the entry in the test host's log is the
    // evidence that it was thrown.
    EXPECT_NO_THROW(queue.Enqueue(TAnimationActionInfo::Create()));
    ASSERT_EQ(scope.Host.FLog.size(), 1);
    EXPECT_EQ(scope.Host.FLog[0].Level, TKitLogLevel::Error);
    EXPECT_EQ(scope.Host.FLog[0].Code, QStringLiteral("UIKIT_ANIMATION_ERROR"));
    EXPECT_EQ(scope.Host.FLog[0].Message, QStringLiteral("handler failed"));
}

TEST_F(ManualDriver, ShortClickGrowsTheCircleThenFadesAfterIt)
{
    Mouse(QEvent::MouseButtonPress);
    EXPECT_EQ(Head(), TAnimationActionType::aatSpreadCircleIn);
    EXPECT_TRUE(Driver.IsJoined(Control));
    Step(10, 5); // 50 ms press
    // Holding a reference here lets the test read the final tick after the queue has let go of the
    // circle.
    const IAnimationActionInfo circle = Control->AnimationQueue().GetFirst();
    EXPECT_EQ(circle->Tick(), 50u);
    // The click circle uses the slow start: a third of the time squared is about 0.111.
    EXPECT_NEAR(circle->Delta(), (50.0 / 150) * (50.0 / 150), 1e-9);
    Mouse(QEvent::MouseButtonRelease);
    EXPECT_EQ(Control->AnimationQueue().Count(), 2);
    // 50 + 90 = 140 ms, one tick short of the circle's 150.
    Step(10, 9); // the fade waits for the circle
    EXPECT_EQ(Head(), TAnimationActionType::aatSpreadCircleIn);
    Step(10); // the circle reaches 150 ms and gives way to its fade
    EXPECT_EQ(circle->Tick(), 150u);
    EXPECT_EQ(Head(), TAnimationActionType::aatSpreadCircleOut);
    const IAnimationActionInfo fade = Control->AnimationQueue().GetFirst();
    // The tick that ends the circle gives no time to the fade, which starts from zero.
    EXPECT_EQ(fade->Tick(), 0u);
    Step(10, 7);
    EXPECT_EQ(fade->Tick(), 70u);
    // The top byte is alpha, so the fade must still be visible at 70 of its 150 ms.
    EXPECT_GT(fade->GetDeltaColor() >> 24, 0u);
    Step(10, 8);
    EXPECT_EQ(Control->AnimationQueue().Count(), 0);
    EXPECT_FALSE(Driver.IsJoined(Control));
}

TEST_F(ManualDriver, HeldCircleStopsTickingUntilReleased)
{
    Mouse(QEvent::MouseButtonPress);
    // 200 ms is past the circle's 150, yet without a release it stays at the head of the queue.
    Step(10, 20);
    EXPECT_EQ(Head(), TAnimationActionType::aatSpreadCircleIn);
    EXPECT_FALSE(Driver.IsJoined(Control)); // held at its last frame: nothing moves
    Mouse(QEvent::MouseButtonRelease);
    // The release has to join the control again, or the held circle would get no further tick to
    // give way to its fade.
    EXPECT_TRUE(Driver.IsJoined(Control));
    Step(10);
    EXPECT_EQ(Head(), TAnimationActionType::aatSpreadCircleOut);
}

TEST_F(ManualDriver, DoubleClickStartsOneCircle)
{
    Mouse(QEvent::MouseButtonPress);
    const IAnimationActionInfo first = Control->AnimationQueue().GetFirst();
    Mouse(QEvent::MouseButtonRelease);
    // Qt delivers the second press of a double click as MouseButtonDblClick, not as another press.
    // The queue must still hold just the first circle and its fade.
    Mouse(QEvent::MouseButtonDblClick);
    EXPECT_EQ(Control->AnimationQueue().GetFirst(), first);
    EXPECT_EQ(Control->AnimationQueue().Count(), 2);
}

TEST_F(ManualDriver, LeavingBeforeTheVeilFinishesFadesAfterIt)
{
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(Control, &enter);
    EXPECT_EQ(Head(), TAnimationActionType::aatBrightenIn);
    Step(10, 5);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(Control, &leave);
    // 50 + 90 = 140 ms: the veil is still brightening although the pointer has left. The next tick
    // completes 150 ms and hands over to the fade, which takes 15 more.
    Step(10, 9);
    EXPECT_EQ(Head(), TAnimationActionType::aatBrightenIn);
    Step(10);
    EXPECT_EQ(Head(), TAnimationActionType::aatBrightenOut);
    Step(10, 15);
    EXPECT_EQ(Control->AnimationQueue().Count(), 0);
}

TEST_F(ManualDriver, DisabledAnimationsQueueNothing)
{
    Control->AnimationSettings().Enabled = false;
    Mouse(QEvent::MouseButtonPress);
    Mouse(QEvent::MouseButtonRelease);
    EXPECT_EQ(Control->AnimationQueue().Count(), 0);
    EXPECT_FALSE(Driver.IsJoined(Control));
}

TEST_F(ManualDriver, ShakeIsTimedLikeTheOthers)
{
    Control->AnimationSettings().OnClick().AnimationType = TAnimationType::atShake;
    Mouse(QEvent::MouseButtonPress);
    EXPECT_EQ(Head(), TAnimationActionType::aatShake);
    Step(10, 15);
    // No release was sent, so the finished shake is still at the head and its tick can be read.
    EXPECT_EQ(Control->AnimationQueue().GetFirst()->Tick(), 150u);
}

TEST_F(ManualDriver, DeletedControlLeavesTheDriver)
{
    Mouse(QEvent::MouseButtonPress);
    ASSERT_TRUE(Driver.IsJoined(Control));
    // Deleting a child takes it out of Parent's list, so Parent will not delete it again. Control
    // dangles from here on, and the checks below ask only the driver.
    delete Control;
    EXPECT_EQ(Driver.ClientCount(), 0);
    Step(10, 3); // nothing is ticked
}

TEST_F(ManualDriver, JumpToEndFinishesAtOnce)
{
    Driver.SetJumpToEnd(true);
    Mouse(QEvent::MouseButtonPress);
    // No clock step has run: the jump happens during the press itself. The circle still waits for
    // the release, which then clears both it and its fade.
    EXPECT_EQ(Control->AnimationQueue().GetFirst()->Tick(), 150u); // held at its end
    Mouse(QEvent::MouseButtonRelease);
    EXPECT_EQ(Control->AnimationQueue().Count(), 0);
    EXPECT_FALSE(Driver.IsJoined(Control));
}

TEST_F(ManualDriver, FocusLossDropsAHeldAction)
{
    Mouse(QEvent::MouseButtonPress);
    Step(10, 20);
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(Control, &out);
    // The held circle goes without a release and without queuing a fade.
    EXPECT_EQ(Control->AnimationQueue().Count(), 0);
}

TEST_F(ManualDriver, ZeroDurationAnimationDoesNotStall)
{
    Control->AnimationSettings().OnClick().Duration = 0;
    Mouse(QEvent::MouseButtonPress);
    Mouse(QEvent::MouseButtonRelease);
    // 30 ms is well below the usual 150, so an empty queue shows that neither the circle nor its
    // fade ran at the default length.
    Step(10, 3);
    EXPECT_EQ(Control->AnimationQueue().Count(), 0);
}

TEST_F(ManualDriver, TheTimerRunsOnlyWhileSomethingMoves)
{
    // The fixture normally keeps the timer off; it is switched on here to watch it start with the
    // press and stop once the circle is held.
    Driver.SetTimerEnabled(true);
    EXPECT_FALSE(Driver.IsTimerActive());
    Mouse(QEvent::MouseButtonPress);
    EXPECT_TRUE(Driver.IsTimerActive());
    Step(10, 20);
    EXPECT_FALSE(Driver.IsTimerActive()); // held
    Driver.SetTimerEnabled(false);
}

TEST_F(ManualDriver, ActionQueuedBehindAHeldOneMovesWhenFocusLossDropsIt)
{
    Mouse(QEvent::MouseButtonPress);
    Step(10, 20); // the circle is held at its end; the control left the driver
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(Control, &enter); // the veil waits behind the held circle
    Step(10, 2);
    ASSERT_EQ(Head(), TAnimationActionType::aatSpreadCircleIn);
    // Only the head of the queue moves, so queuing the veil behind a held circle must not join the
    // control again.
    ASSERT_FALSE(Driver.IsJoined(Control));
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(Control, &out);
    ASSERT_EQ(Head(), TAnimationActionType::aatBrightenIn);
    // Dropping the head has to rejoin the driver, or the veil would stay at the head without ever
    // being ticked.
    EXPECT_TRUE(Driver.IsJoined(Control));
    Step(10, 5);
    // Five ticks since the drop make 50 ms; the 20 ms spent waiting do not count.
    EXPECT_EQ(Control->AnimationQueue().GetFirst()->Tick(), 50u);
}

struct TValueCase
{
    const char *Name;
    TAnimationEasing Easing;
    int StepsOf10Ms;
    double Expected; // from 100 to 300 over 200 ms
};

// ManualDriver already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class AnimatedValueSteps : public ManualDriver, public ::testing::WithParamInterface<TValueCase>
{
};

TEST_P(AnimatedValueSteps, FollowsElapsedTimeAndEasing)
{
    const TValueCase &c = GetParam();
    TAnimatedValue value;
    int steps = 0;
    value.OnStep = [&] { ++steps; };
    value.Start(100, 300, 200, c.Easing);
    EXPECT_DOUBLE_EQ(value.Value(), 100);
    Step(10, c.StepsOf10Ms);
    EXPECT_NEAR(value.Value(), c.Expected, 1e-9);
    // One callback per tick until the 200 ms are used up: 25 ticks still give 20 calls, after
    // which the value has left the driver.
    EXPECT_EQ(steps, std::min(c.StepsOf10Ms, 20));
    EXPECT_EQ(value.IsRunning(), c.StepsOf10Ms < 20);
    EXPECT_EQ(Driver.IsJoined(&value), c.StepsOf10Ms < 20);
}

// The expected value is 100 + 200 × progress. Ten steps are half the time: 200 when linear, 150
// when squared. Five steps are a quarter, whose square root 0.5 gives 200.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatedValueSteps,
    ::testing::Values(TValueCase{"linear_half", TAnimationEasing::aeLinear, 10, 200},
                      TValueCase{"slow_start_half", TAnimationEasing::aeExponentially, 10, 150},
                      TValueCase{"fast_start_quarter", TAnimationEasing::aeLogarithmically, 5, 200},
                      TValueCase{"past_the_end_is_final", TAnimationEasing::aeLinear, 25, 300}),
    NamedCase<TValueCase>);

TEST_F(ManualDriver, AnimatedValueOfZeroDurationIsFinalAtOnce)
{
    TAnimatedValue value;
    int finished = 0;
    value.OnFinished = [&] { ++finished; };
    // OnFinished fires inside Start, before any tick, so a handler must be set beforehand.
    value.Start(0, 255, 0);
    EXPECT_FALSE(value.IsRunning());
    EXPECT_DOUBLE_EQ(value.Value(), 255);
    EXPECT_DOUBLE_EQ(value.Progress(), 1.0);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(Driver.IsJoined(&value));
}

TEST_F(ManualDriver, AnimatedValueJumpsToItsEndWhenTheSwitchIsOn)
{
    Driver.SetJumpToEnd(true);
    TAnimatedValue value;
    int finished = 0;
    value.OnFinished = [&] { ++finished; };
    // A falling range, so the end value is below the start.
    value.Start(10, -10, 100, TAnimationEasing::aeExponentially);
    EXPECT_DOUBLE_EQ(value.Value(), -10);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(Driver.IsJoined(&value));
}

TEST_F(ManualDriver, AnimatedValueFinishAndCancel)
{
    TAnimatedValue value;
    int finished = 0;
    value.OnFinished = [&] { ++finished; };
    value.Start(0, 10, 100);
    Step(10, 3);
    // Cancel ends the run without calling OnFinished, and the value can be started again
    // afterwards.
    value.Cancel();
    EXPECT_EQ(finished, 0);
    EXPECT_DOUBLE_EQ(value.Value(), 10); // idle reads the final value
    EXPECT_FALSE(Driver.IsJoined(&value));
    value.Start(0, 10, 100);
    value.Finish();
    value.Finish(); // once
    EXPECT_EQ(finished, 1);
}

TEST_F(ManualDriver, OwnerDestroyedByItsOwnAnimationIsNotTouchedAgain)
{
    struct TOwner
    {
        TAnimatedValue Fade;
        TAnimatedValue Slide;
    };
    // Allocated with new because the fade's own callback deletes it.
    auto *owner = new TOwner;
    // The counter lives outside the owner, so it can be read after the deletion.
    int slideSteps = 0;
    owner->Slide.OnStep = [&] { ++slideSteps; };
    owner->Fade.OnFinished = [&] { delete owner; };
    owner->Fade.Start(0, 1, 30);
    owner->Slide.Start(0, 1, 100);
    Step(10, 3); // the fade ends and deletes both values inside its own callback
    EXPECT_EQ(Driver.ClientCount(), 0);
    // Whether Slide gets its third step before the deletion depends on the driver's order, so the
    // count is sampled here instead of being fixed in the test.
    const int stepsAtDeletion = slideSteps;
    Step(10, 5);
    EXPECT_EQ(slideSteps, stepsAtDeletion);
}

// A long list of pooled rows: a flick glides on after the release, on the driver, each step
// moving the rows by the velocity and halving it (toward zero) until it is 5 or less; a list
// at its end stops gliding.
TEST_F(ManualDriver, PooledRowsGlideOnTheDriverHalvingTheirSpeed)
{
    // The box belongs to Parent and therefore outlives rows, a local destroyed when the test
    // returns.
    auto *box = new QWidget(&Parent);
    box->resize(200, 100);
    TFendixPooledRows rows(
        box, nullptr, [](QWidget *ABox) { return new QWidget(ABox); }, [](QWidget *, int, bool) {});
    rows.SetGeometry(0, 20, 0);
    rows.Arrange(100); // 2000 px of rows in a box of 100
    // Sends a press, the given moves and a release at the last y, all straight to the box. No
    // clock step falls between them, so any later movement comes from the glide.
    const auto flick = [box](int AFromY, std::initializer_list<int> AMovesTo) {
        const auto send = [box](QEvent::Type AType, int AY) {
            const QPoint at(20, AY);
            QMouseEvent e(AType, at, box->mapToGlobal(at), Qt::LeftButton,
                          AType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
            QCoreApplication::sendEvent(box, &e);
        };
        send(QEvent::MouseButtonPress, AFromY);
        int y = AFromY;
        for (const int to : AMovesTo)
            send(QEvent::MouseMove, y = to);
        send(QEvent::MouseButtonRelease, y);
    };
    // Three moves of 10 up: a velocity of 30.
    flick(90, {80, 70, 60});
    EXPECT_EQ(rows.ScrollPosition(), 0) << "the rows move at the glide's steps";
    Step(10);
    EXPECT_EQ(rows.ScrollPosition(), 30);
    // Halving drops the remainder: 30, 15, 7, then 3, which is at or below 5 and adds no movement.
    Step(10, 10);
    // 30 + 15 + 7: a velocity of 3 ends it.
    EXPECT_EQ(rows.ScrollPosition(), 52);
    EXPECT_FALSE(Driver.IsJoined(&rows));

    // Near the end, a flick goes as far as the end and stops there.
    rows.ScrollTo(rows.ScrollRange() - 10);
    // The drag covers 60 px while 10 are left, so the glide must be cut off at the end of the
    // range.
    flick(90, {60, 30});
    Step(10, 10);
    EXPECT_EQ(rows.ScrollPosition(), rows.ScrollRange());
    EXPECT_FALSE(Driver.IsJoined(&rows));
    // The speed is cleared on reaching the end, not left to halve away.
    EXPECT_EQ(rows.Inertia().Velocity(), 0);
}

} // namespace
