#include "NotificationTests.h"

#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFrmToastMessage.h"
#include "USoundEffects.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using TPhase = TFrmToastMessage::TPhase;

class TToastParentForm final : public TFendixFormBase
{
public:
    TToastParentForm() { resize(600, 400); }
};

// The toast over a parent form, the slides on a hand-stepped clock, the sounds recorded. The
// show phase runs on a real timer of a few milliseconds.
class Toasts : public ::testing::Test
{
protected:
    Toasts()
    {
        AddShippedStyles(Scope.Host);
        Parent.move(100, 120);
        Parent.show();
    }
    ~Toasts() override { TFrmToastMessage::FreeToast(); }
    void Show(const QString &AText, TToastType AType = TToastType::totInfo,
              QWidget *AParent = nullptr)
    {
        TFrmToastMessage::ShowToast(AParent ? AParent : &Parent, AText, AType, kShowMs, 150, 255);
    }
    [[nodiscard]] static TFrmToastMessage *Toast() { return TFrmToastMessage::Instance(); }
    // The toast stands in the parent: its place in the parent's coordinates.
    [[nodiscard]] int ParentBottom() const { return Parent.height(); }
    // The opacity it shows at (0..255).
    [[nodiscard]] static int Alpha()
    {
        const auto *effect = qobject_cast<QGraphicsOpacityEffect *>(Toast()->graphicsEffect());
        return qRound((effect != nullptr ? effect->opacity() : 1.0) * 255);
    }
    [[nodiscard]] int VisibleHeight() const { return ShownRectIn(&Parent, Toast()).height(); }

    static constexpr int kShowMs = 20;
    TScopedTestHost Scope;
    TDesignSizeScreens Screens;
    TManualAnimationClock Clock;
    TToastParentForm Parent;
    TRecordedSounds Sounds;
};

TEST_F(Toasts, RisesOutOfTheParentsBottomEdgeStaysThenSinksBack)
{
    Show(QStringLiteral("주문을 접수했습니다"));
    TFrmToastMessage *toast = Toast();
    ASSERT_NE(toast, nullptr);
    const int height = toast->ToastHeight();
    EXPECT_EQ(height, 48);
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->Phase(), TPhase::SlidingIn);
    EXPECT_EQ(toast->geometry(), QRect(0, ParentBottom(), Parent.width(), height));
    EXPECT_EQ(Alpha(), 0);

    Clock.Step(10, 7); // 70 of 150 ms
    EXPECT_EQ(Alpha(), 255 * 70 / 150);
    EXPECT_EQ(toast->y(), ParentBottom() - int(70.0 / 150 * height));
    EXPECT_EQ(VisibleHeight(), int(70.0 / 150 * height)); // nothing below the parent's edge

    Clock.Step(10, 8);
    EXPECT_EQ(toast->Phase(), TPhase::Shown);
    EXPECT_EQ(Alpha(), 255);
    EXPECT_EQ(toast->y(), ParentBottom() - height);
    EXPECT_EQ(VisibleHeight(), height);
    EXPECT_EQ(toast->Label()->Text(), QStringLiteral("주문을 접수했습니다"));

    QTRY_COMPARE_WITH_TIMEOUT(toast->Phase(), TPhase::SlidingOut, 2000);
    Clock.Step(10, 5);
    EXPECT_EQ(toast->y(), ParentBottom() - height + int(50.0 / 150 * height));
    EXPECT_EQ(Alpha(), 255 - 255 * 50 / 150);
    Clock.Step(10, 10);
    EXPECT_FALSE(toast->isVisible());
    EXPECT_EQ(toast->Phase(), TPhase::Hidden);
}

struct TKindCase
{
    const char *Name;
    TToastType Type;
    const char *PanelStyle;
    TSoundEffectType Sound;
};

class ToastKinds : public Toasts, public ::testing::WithParamInterface<TKindCase>
{
};

TEST_P(ToastKinds, PaintTheirPanelAndPlayTheirSound)
{
    Show(QStringLiteral("알림"), GetParam().Type);
    EXPECT_EQ(Toast()->Panel()->StyleId(), QLatin1String(GetParam().PanelStyle));
    EXPECT_EQ(Toast()->Label()->StyleId(), QStringLiteral("labels-body2-medium-white"));
    EXPECT_EQ(Sounds.Played, std::vector<TSoundEffectType>{GetParam().Sound});
}

INSTANTIATE_TEST_SUITE_P(
    Toasts, ToastKinds,
    ::testing::Values(TKindCase{"Info", TToastType::totInfo, "panels-toast-green",
                                TSoundEffectType::sftToastInfo},
                      TKindCase{"Warning", TToastType::totWarning, "panels-toast-red",
                                TSoundEffectType::sftToastWarning}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST_F(Toasts, ASecondToastReplacesTheFirstAndRestartsItsCycle)
{
    Show(QStringLiteral("첫 번째"));
    Clock.Step(10, 15);
    ASSERT_EQ(Toast()->Phase(), TPhase::Shown);
    TFrmToastMessage *first = Toast();

    Show(QStringLiteral("두 번째"), TToastType::totWarning);
    EXPECT_EQ(Toast(), first); // one window, not a queue
    EXPECT_EQ(Toast()->Phase(), TPhase::SlidingIn);
    EXPECT_EQ(Toast()->y(), ParentBottom());
    EXPECT_EQ(Toast()->Label()->Text(), QStringLiteral("두 번째"));
    EXPECT_EQ(Sounds.Played.size(), 2u);
    Clock.Step(10, 15);
    // The full show duration again, not the rest of the first one's.
    EXPECT_EQ(Toast()->Phase(), TPhase::Shown);
}

// The pixels where two pictures of one size differ by more than a trace of smoothing.
int DifferingPixels(const QImage &AOne, const QImage &AOther)
{
    const QImage one = AOne.convertToFormat(QImage::Format_RGB32);
    const QImage other = AOther.convertToFormat(QImage::Format_RGB32);
    if (one.size() != other.size())
        return one.width() * one.height();
    int count = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x) {
            const QRgb a = one.pixel(x, y);
            const QRgb b = other.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
                    + std::abs(qBlue(a) - qBlue(b))
                > 48)
                ++count;
        }
    return count;
}

// What the screen shows, not what the toast would draw: the window rises under a growing mask,
// and what the mask reveals is the window's earlier picture unless the toast paints it anew. A
// refusal shown in the green of the last success, or with its text, reads as the success.
TEST_F(Toasts, EachToastShowsItsOwnTextAndColourOnTheScreen)
{
    struct TShown
    {
        QString Text;
        TToastType Type;
        bool SinksBack; // it goes before the next comes; else the next replaces it as it shows
    };
    const TShown toasts[] = {
        {QStringLiteral("즐겨찾는 주소에 담았습니다."), TToastType::totInfo, true},
        {QStringLiteral("예치금이 부족해 배차를 요청하지 못했습니다."), TToastType::totWarning,
         false},
        {QStringLiteral("메뉴를 변경했어요."), TToastType::totInfo, true},
    };
    // Each step of a slide reaches the window system before the next, as on the program's own
    // timer.
    const auto slide = [this] {
        for (int step = 0; step < 15; ++step) {
            (void)ScreenPictureOf(Toast());
            Clock.Step(10);
        }
    };
    QImage before;
    for (const TShown &shown : toasts) {
        // A stay long enough for the picture, on a toast made by the first call.
        TFrmToastMessage::ShowToast(&Parent, shown.Text, shown.Type, 60000, 150, 255);
        slide();
        ASSERT_EQ(Toast()->Phase(), TPhase::Shown);
        const QImage screen = ScreenPictureOf(Toast());
        ASSERT_FALSE(screen.isNull());
        const QImage drawn = RenderOf(Toast());
        const int area = drawn.width() * drawn.height();
        EXPECT_LT(DifferingPixels(screen, drawn), area / 100) << shown.Text.toStdString();
        // Each toast differs from the one before in colour, so the check above tells them apart.
        if (!before.isNull())
            EXPECT_GT(DifferingPixels(drawn, before), area / 2) << shown.Text.toStdString();
        before = drawn;
        if (shown.SinksBack) {
            TFrmToastMessage::HideToast();
            slide();
            ASSERT_EQ(Toast()->Phase(), TPhase::Hidden);
        }
    }
}

TEST_F(Toasts, KeepTheGeometryOfTheLastCallAndFollowAnotherParent)
{
    Show(QStringLiteral("알림"));
    Clock.Step(10, 15);
    const QRect shown = Toast()->geometry();
    Parent.move(300, 50);
    Parent.resize(700, 500);
    // It goes with the parent it stands in; its place there is the one its call gave it.
    EXPECT_EQ(Toast()->geometry(), shown);

    TToastParentForm other;
    other.setGeometry(20, 30, 300, 200);
    other.show();
    Show(QStringLiteral("다른 창"), TToastType::totInfo, &other);
    Clock.Step(10, 15);
    EXPECT_EQ(Toast()->window(), &other);
    EXPECT_EQ(Toast()->geometry(), QRect(0, other.height() - 48, other.width(), 48));
}

TEST_F(Toasts, AClickOnTheTextStartsTheSlideOutAtOnce)
{
    Show(QStringLiteral("알림"));
    Clock.Step(10, 15);
    ClickOn(Toast()->Label());
    EXPECT_EQ(Toast()->Phase(), TPhase::SlidingOut);
    Clock.Step(10, 15);
    EXPECT_FALSE(Toast()->isVisible());

    // During the slide-in too: the slide-in stops and the toast leaves.
    Show(QStringLiteral("알림"));
    Clock.Step(10, 5);
    TFrmToastMessage::HideToast();
    EXPECT_EQ(Toast()->Phase(), TPhase::SlidingOut);
    Clock.Step(10, 15);
    EXPECT_FALSE(Toast()->isVisible());
}

TEST_F(Toasts, LowPerformanceModeShowsAndHidesWithoutSliding)
{
    Scope.Host.FLowPerformance = true;
    Show(QStringLiteral("알림"));
    TFrmToastMessage *toast = Toast();
    EXPECT_EQ(toast->Phase(), TPhase::Shown);
    EXPECT_EQ(Alpha(), 255);
    EXPECT_EQ(toast->y(), ParentBottom() - toast->ToastHeight());
    QTRY_VERIFY_WITH_TIMEOUT(!toast->isVisible(), 2000);

    // A click hides it at once, also here.
    Show(QStringLiteral("알림"));
    ASSERT_TRUE(toast->isVisible());
    ClickOn(toast->Label());
    EXPECT_FALSE(toast->isVisible());
}

TEST_F(Toasts, KeepTheDurationsOfTheCallThatMadeTheWindow)
{
    Show(QStringLiteral("알림"));
    TFrmToastMessage::ShowToast(&Parent, QStringLiteral("알림"), TToastType::totInfo, 5000, 400,
                                100);
    EXPECT_EQ(Toast()->ShowDuration(), kShowMs);
    EXPECT_EQ(Toast()->TransitionDuration(), 150);
    Clock.Step(10, 15);
    EXPECT_EQ(Alpha(), 255);

    // A closed toast is freed; the next call makes a new one with its own values.
    Toast()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Toast(), nullptr);
    TFrmToastMessage::ShowToast(&Parent, QStringLiteral("알림"), TToastType::totInfo, 5000, 400,
                                100);
    EXPECT_EQ(Toast()->ShowDuration(), 5000);
    EXPECT_EQ(Toast()->TransitionDuration(), 400);
}

// The toast is no window of its own above the others: it stands in its form's window, so it goes
// with that window when it is minimised and another program's window over the form covers it.
// It never takes the focus.
TEST_F(Toasts, NeverTakeTheFocusAndStandInTheirFormsWindow)
{
    Parent.activateWindow();
    QApplication::setActiveWindow(&Parent);
    Show(QStringLiteral("알림"));
    Clock.Step(10, 15);
    const QPoint centre = Toast()->mapToGlobal(Toast()->rect().center());
    EXPECT_EQ(WindowOnTopAt(centre), Parent.windowHandle());
    EXPECT_EQ(Toast()->window(), &Parent);
    EXPECT_EQ(QApplication::activeWindow(), &Parent);
    EXPECT_EQ(Toast()->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(Toast()->isAncestorOf(QApplication::focusWidget()));

    // Minimised with its window and shown again, it goes on where it was: no second sound, and it
    // leaves when its time is up.
    Parent.showMinimized();
    QApplication::processEvents();
    Parent.showNormal();
    QApplication::processEvents();
    EXPECT_EQ(Sounds.Played.size(), 1u);
    QTRY_VERIFY_WITH_TIMEOUT(Toast()->Phase() == TPhase::SlidingOut, 2000);
}

// A toast whose window is hidden (the main window as a session ends, a form closed) goes with it:
// when the window shows again later, what it told is long past, and it is neither shown nor heard
// again.
TEST_F(Toasts, GoWithTheirWindowWhenItIsHiddenAndDoNotComeBackWithIt)
{
    Show(QStringLiteral("주문서를 저장했습니다."));
    Clock.Step(10, 15);
    ASSERT_NE(Toast(), nullptr);
    ASSERT_TRUE(Toast()->isVisible());
    ASSERT_EQ(Sounds.Played.size(), 1u);
    Parent.hide();
    QApplication::processEvents();
    Parent.show();
    QApplication::processEvents();
    Clock.Step(10, 15);
    EXPECT_TRUE(Toast() == nullptr || !Toast()->isVisible());
    EXPECT_EQ(Sounds.Played.size(), 1u);

    // The next toast comes as any other.
    Show(QStringLiteral("배달대행사 연결이 끊어졌습니다."), TToastType::totWarning);
    Clock.Step(10, 15);
    ASSERT_NE(Toast(), nullptr);
    EXPECT_TRUE(Toast()->isVisible());
    EXPECT_EQ(Toast()->Label()->Text(), QStringLiteral("배달대행사 연결이 끊어졌습니다."));
    EXPECT_EQ(Sounds.Played.size(), 2u);
}

// A toast freed with its window as it rises or sinks leaves nothing running behind it: the
// clock's next steps reach no freed toast, and the next toast is a new one.
TEST_F(Toasts, FreedWithTheirWindowMidSlideLeaveNothingRunning)
{
    for (const bool sinking : {false, true}) {
        SCOPED_TRACE(sinking ? "sinking" : "rising");
        auto *form = new TToastParentForm;
        form->show();
        Show(QStringLiteral("알림"), TToastType::totInfo, form);
        Clock.Step(10, 5);
        ASSERT_NE(Toast(), nullptr);
        if (sinking) {
            Clock.Step(10, 15);
            TFrmToastMessage::HideToast();
            Clock.Step(10, 5);
            ASSERT_EQ(Toast()->Phase(), TPhase::SlidingOut);
        } else {
            ASSERT_EQ(Toast()->Phase(), TPhase::SlidingIn);
        }
        delete form;
        EXPECT_EQ(Toast(), nullptr);
        Clock.Step(10, 30);
        QApplication::processEvents();
    }
    Show(QStringLiteral("다음 알림"));
    Clock.Step(10, 15);
    ASSERT_NE(Toast(), nullptr);
    EXPECT_EQ(Toast()->window(), &Parent);
    EXPECT_TRUE(Toast()->isVisible());
}

TEST_F(Toasts, WithoutAFormToDockToNothingIsShown)
{
    TFendixFormBase::SetMainForm(nullptr);
    TFrmToastMessage::ShowToast(nullptr, QStringLiteral("알림"), TToastType::totInfo);
    EXPECT_EQ(Toast(), nullptr);
    EXPECT_TRUE(Sounds.Played.empty());
}

// A toast stands in its form's window: for a form that is not shown (the main window hidden as a
// session ends) it is neither shown nor heard, and it does not come when the form shows later.
TEST_F(Toasts, ForAFormNotShownNothingIsShownThenOrLater)
{
    TToastParentForm hidden;
    hidden.setGeometry(20, 30, 300, 200);
    Show(QStringLiteral("주문서를 저장하지 못했습니다."), TToastType::totWarning, &hidden);
    Clock.Step(10, 15);
    hidden.show();
    QApplication::processEvents();
    Clock.Step(10, 15);
    EXPECT_TRUE(Toast() == nullptr || !Toast()->isVisible());
    EXPECT_TRUE(Sounds.Played.empty());
}

// Where the toast's text goes when a popup hides part of the toast (1100 x 48, a line 20 high):
// the whole toast, else the free rows when they hold a line, else the wider free side.
struct TTextRectCase
{
    const char *Name;
    QRect Covered;
    QRect Text;
};

class ToastTextRects : public ::testing::TestWithParam<TTextRectCase>
{
};

TEST_P(ToastTextRects, KeepToWhatThePopupLeavesFree)
{
    EXPECT_EQ(ToastTextRect(QSize(1100, 48), GetParam().Covered, 20), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Covers, ToastTextRects,
    ::testing::Values(
        TTextRectCase{"Nothing", QRect(), QRect(0, 0, 1100, 48)},
        TTextRectCase{"AboveTheToast", QRect(340, -600, 420, 600), QRect(0, 0, 1100, 48)},
        TTextRectCase{"ItsTopRows", QRect(340, -572, 420, 600), QRect(0, 28, 1100, 20)},
        TTextRectCase{"ItsBottomRows", QRect(340, 26, 420, 600), QRect(0, 0, 1100, 26)},
        TTextRectCase{"AllButALowStrip", QRect(340, -560, 420, 600), QRect(0, 0, 340, 48)},
        TTextRectCase{"ItsHeightLeftOfTheMiddle", QRect(300, -100, 420, 600),
                      QRect(720, 0, 380, 48)}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

// The program's end after a toast: the toast's sound goes through the program's own player,
// whose sound objects are Qt objects. They must be gone before the application object is; one
// left for the static destructors posts to an application that no longer exists. The test runs
// itself again as a child that shows a toast and ends like the program does: a leak or a crash
// at the child's end fails it.
TEST(ToastExit, AToastWithItsSoundLeavesNothingBehindWhenTheProgramEnds)
{
    constexpr const char *kChildVariable = "DALVENOR_TOAST_EXIT_CHILD";
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        TScopedTestHost scope;
        AddShippedStyles(scope.Host);
        TDesignSizeScreens screens;
        // The program's player itself: its sound-name table is there, so the toast's sound is
        // really played through it.
        ASSERT_FALSE(SoundEffectHandler().Items().empty());
        auto *parent = new TToastParentForm;
        parent->show();
        TFrmToastMessage::ShowToast(parent, QStringLiteral("주문을 접수했습니다"),
                                    TToastType::totInfo);
        // The whole toast, as staff see it: it rises, stays and sinks back; then the window
        // closes.
        ASSERT_TRUE(ProcessEventsUntil(
            [] { return TFrmToastMessage::Instance()->Phase() == TPhase::Hidden; }));
        parent->close();
        delete parent;
        // What the program's main block does once its message loop has ended.
        TFrmToastMessage::FreeToast();
        return;
    }
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ToastExit.*")});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("Sanitizer"))) << errors.toStdString();
    EXPECT_TRUE(QString::fromLocal8Bit(child.readAllStandardOutput())
                    .contains(QStringLiteral("[  PASSED  ] 1 test")));
}

} // namespace
