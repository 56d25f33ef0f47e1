#include "support/KitTestSupport.h"

#include "UAnimationDriver.h"
#include "UFendixButtons.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixFormBases.h"
#include "UPressSettles.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A popup with an OK button after a plain one; it records what it was made with.
class TAskPopup final : public TFendixPopupForm
{
public:
    explicit TAskPopup(const TCreateArgs &AArgs) : TFendixPopupForm(AArgs)
    {
        resize(200, 120);
        Other = new TFendixButton(this);
        Other->setGeometry(10, 70, 80, 32);
        Ok = new TFendixButton(this);
        Ok->setGeometry(110, 70, 80, 32);
        Ok->SetModalResultUse(true);
        Ok->SetModalResult(ModalResults::mrOk);
        connect(Ok, &TFendixControl::Clicked, this, [this] { SetModalResult(Ok->ModalResult()); });
        connect(this, &TFendixPopupForm::TransitionInFinished, this,
                [this] { PaintsAtFinish = Paints; });
        Last = this;
    }
    ~TAskPopup() override { Last = nullptr; }
    TFendixButton *Other;
    TFendixButton *Ok;
    int Paints = 0;
    int PaintsAtFinish = -1;
    static inline TAskPopup *Last = nullptr;

protected:
    void paintEvent(QPaintEvent *AEvent) override
    {
        ++Paints;
        TFendixPopupForm::paintEvent(AEvent);
    }
};

// A popup with a drop-down box (a store's prepare time).
class TListPopup final : public TFendixPopupForm
{
public:
    explicit TListPopup(const TCreateArgs &AArgs) : TFendixPopupForm(AArgs)
    {
        resize(240, 260);
        Box = new TFendixDropDownItemBox(this);
        Box->setGeometry(10, 10, 200, 40);
        for (const char *text : {"10분", "20분", "30분"})
            Box->Items().Add(QString::fromUtf8(text));
    }
    TFendixDropDownItemBox *Box;
};

// A popup that places itself (a fixed place on the screen) instead of being centred.
class TPlacedPopup final : public TFendixPopupForm
{
public:
    explicit TPlacedPopup(const TCreateArgs &AArgs) : TFendixPopupForm(AArgs)
    {
        resize(200, 120);
        move(600, 300);
    }
};

class TParentForm final : public TFendixFormAnalytic
{
public:
    TParentForm()
    {
        resize(400, 300);
        Button = new TFendixButton(this);
        Button->setGeometry(10, 10, 100, 40);
    }
    TFendixButton *Button;
};

// The driver on a hand-stepped clock while a popup runs.
class Popups : public ::testing::Test
{
protected:
    Popups()
    {
        Parent.move(100, 100);
        Parent.show();
    }
    void Step(int AMs, int ATimes = 1) { Clock.Step(AMs, ATimes); }
    // Runs AStep inside the popup's modal run.
    // Where a popup opened over the parent now comes to rest.
    QRect FreshPopupGeometry()
    {
        QRect fresh;
        WhileRunning([&](TAskPopup *APopup) {
            Step(10, 10);
            fresh = APopup->geometry();
            APopup->SetModalResult(ModalResults::mrOk);
        });
        EXPECT_TRUE(TFendixPopupForm::Execute<TAskPopup>(&Parent, &Parent));
        return fresh;
    }
    static void WhileRunning(std::function<void(TAskPopup *)> AStep)
    {
        WhenShown<TAskPopup>([AStep = std::move(AStep)](TAskPopup *APopup) {
            ASSERT_EQ(APopup, TAskPopup::Last);
            AStep(APopup);
        });
    }

    TScopedTestHost Scope;
    TDesignSizeScreens Screens; // the popup's slide is 10 pixels
    TManualAnimationClock Clock;
    TAnimationDriver &Driver = Clock.Driver;
    TParentForm Parent;
};

TEST_F(Popups, EscapeAbortsAndExecuteAnswersFalse)
{
    WhileRunning(
        [](TAskPopup *APopup) { QTest::keyClick(APopup->windowHandle(), Qt::Key_Escape); });
    EXPECT_EQ(TFendixPopupForm::ExecuteWith<TAskPopup>(&Parent, &Parent), ModalResults::mrAbort);
    EXPECT_EQ(TAskPopup::Last, nullptr); // freed with its dimming window
    WhileRunning(
        [](TAskPopup *APopup) { QTest::keyClick(APopup->windowHandle(), Qt::Key_Escape); });
    EXPECT_FALSE(TFendixPopupForm::Execute<TAskPopup>(&Parent, &Parent));
}

// Esc with the list of a box open closes the list only; the next Esc closes the popup.
TEST_F(Popups, EscapeWithAListOpenClosesOnlyTheList)
{
    bool listClosedPopupKept = false;
    WhenShown<TListPopup>([&](TListPopup *APopup) {
        QTest::mouseClick(APopup->Box, Qt::LeftButton);
        // The click gave the box the focus: the keys go to it first.
        EXPECT_EQ(APopup->focusWidget(), APopup->Box);
        const bool opened = APopup->Box->Opened() && APopup->Box->DropDownPanel()->isVisible();
        EXPECT_TRUE(opened);
        QTest::keyClick(APopup->focusWidget(), Qt::Key_Escape);
        listClosedPopupKept = opened && !APopup->Box->Opened()
                              && !APopup->Box->DropDownPanel()->isVisible()
                              && APopup->ModalResult() == ModalResults::mrNone;
        if (APopup->ModalResult() == ModalResults::mrNone)
            QTest::keyClick(APopup->focusWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(TFendixPopupForm::ExecuteWith<TListPopup>(&Parent, &Parent), ModalResults::mrAbort);
    EXPECT_TRUE(listClosedPopupKept);
}

// A press on the dimmed area, delivered to the dimming window as the window system would,
// cancels the popup; but not in the popup's first moments: a fast double press on the button
// that opens it lands its second press on the dimming as the popup comes, which is no request to
// close it.
TEST_F(Popups, PressOnTheDimmedAreaCancelsButNotTheSecondPressOfTheOpeningOne)
{
    QPointer<TPopupBackForm> back;
    std::vector<bool> openAfter;
    TModalResult result = ModalResults::mrNone;
    QObject::connect(Parent.Button, &TFendixControl::Clicked, &Parent,
                     [&] { result = TFendixPopupForm::ExecuteWith<TAskPopup>(&Parent, &Parent); });
    WhileRunning([&](TAskPopup *APopup) {
        back = APopup->BackForm();
        ASSERT_TRUE(back && back->isVisible());
        const QPoint at = back->mapFromGlobal(Parent.Button->mapToGlobal(QPoint(5, 5)));
        QTest::mouseDClick(back->windowHandle(), Qt::LeftButton, {}, at);
        openAfter.push_back(APopup->ModalResult() == ModalResults::mrNone);
        Step(TPressSettle::kPressSettleMs - 10);
        QTest::mouseClick(back->windowHandle(), Qt::LeftButton, {}, at);
        openAfter.push_back(APopup->ModalResult() == ModalResults::mrNone);
        Step(10);
        QTest::mouseClick(back->windowHandle(), Qt::LeftButton, {}, at);
        openAfter.push_back(APopup->ModalResult() == ModalResults::mrNone);
    });
    QTest::mouseClick(Parent.Button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(openAfter, std::vector<bool>({true, true, false}));
    EXPECT_EQ(result, ModalResults::mrCancel);
    EXPECT_TRUE(back.isNull());
}

TEST_F(Popups, TheDimmedParentTakesNoInputWhileThePopupDoes)
{
    int parentClicks = 0;
    QObject::connect(Parent.Button, &TFendixControl::Clicked, Parent.Button,
                     [&] { ++parentClicks; });
    WhileRunning([&](TAskPopup *APopup) {
        QTest::mouseClick(Parent.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
        EXPECT_EQ(parentClicks, 0);
        ClickWindowAt(APopup->windowHandle(), APopup->Ok->geometry().center());
    });
    EXPECT_EQ(TFendixPopupForm::ExecuteWith<TAskPopup>(&Parent, &Parent), ModalResults::mrOk);
    EXPECT_EQ(parentClicks, 0);
}

TEST_F(Popups, DimmingCoversTheParentsClientAreaAndTheOkButtonHasTheFocus)
{
    WhileRunning([&](TAskPopup *APopup) {
        TPopupBackForm *back = APopup->BackForm();
        EXPECT_EQ(back->geometry(), QRect(Parent.mapToGlobal(QPoint(0, 0)), Parent.size()));
        EXPECT_EQ(back->AlphaBlend(), 120);
        EXPECT_EQ(back->palette().color(QPalette::Window), QColor(10, 20, 30));
        EXPECT_EQ(APopup->focusWidget(), APopup->Ok);
        EXPECT_EQ(APopup->Data(), (QVariantList{42, QStringLiteral("주문")}));
        EXPECT_EQ(APopup->Objects(), QList<QObject *>{&Parent});
        APopup->SetModalResult(7);
    });
    EXPECT_EQ(TFendixPopupForm::ExecuteWith<TAskPopup>(
                  &Parent, &Parent, QVariantList{42, QStringLiteral("주문")},
                  QList<QObject *>{&Parent}, QColor(10, 20, 30), 120, 100),
              7);
}

// The dimming shows the parent darkened, as a see-through window over it would on a desktop
// with a compositing window manager; without one such a window shows opaque, the parent gone.
TEST_F(Popups, TheDimmingShowsTheParentDarkenedOnEveryDesktop)
{
    // A red patch of the parent clear of the popup, centred over the parent.
    QWidget patch(&Parent);
    patch.setAutoFillBackground(true);
    QPalette red = patch.palette();
    red.setColor(QPalette::Window, QColor(255, 0, 0));
    patch.setPalette(red);
    patch.setGeometry(20, 230, 60, 50);
    patch.show();
    const QColor dim(10, 20, 30);
    constexpr int alpha = 120;
    const auto blend = [](int AUnder, int AOver) {
        return (AUnder * (255 - alpha) + AOver * alpha) / 255;
    };
    QColor seen;
    WhileRunning([&](TAskPopup *APopup) {
        const QImage shown = ScreenPictureOf(APopup->BackForm());
        seen = shown.pixelColor(patch.geometry().center());
        APopup->SetModalResult(ModalResults::mrCancel);
    });
    TFendixPopupForm::ExecuteWith<TAskPopup>(&Parent, &Parent, {}, {}, dim, alpha, 100);
    ASSERT_TRUE(seen.isValid());
    EXPECT_NEAR(seen.red(), blend(255, dim.red()), 3);
    EXPECT_NEAR(seen.green(), blend(0, dim.green()), 3);
    EXPECT_NEAR(seen.blue(), blend(0, dim.blue()), 3);
}

TEST_F(Popups, FadesInAndSlidesUpOverTheDuration)
{
    WhileRunning([&](TAskPopup *APopup) {
        int finished = 0;
        QObject::connect(APopup, &TFendixPopupForm::TransitionInFinished, APopup,
                         [&] { ++finished; });
        const int startY = APopup->y();
        EXPECT_EQ(APopup->DurationMs(), 100); // 0 from the opener becomes 100
        EXPECT_DOUBLE_EQ(APopup->windowOpacity(), 0.0);
        Step(10, 5);
        EXPECT_NEAR(APopup->windowOpacity(), 128 / 255.0, 0.01);
        EXPECT_EQ(APopup->y(), startY - 5);
        Step(10, 5);
        EXPECT_EQ(finished, 1);
        EXPECT_DOUBLE_EQ(APopup->windowOpacity(), 1.0);
        EXPECT_EQ(APopup->y(), startY - 10);
        APopup->SetModalResult(ModalResults::mrOk);
    });
    EXPECT_TRUE(
        TFendixPopupForm::Execute<TAskPopup>(&Parent, &Parent, {}, {}, QColor(0, 0, 0), 153, 0));
}

TEST_F(Popups, LowPerformanceModeShowsAtOnceWithoutFade)
{
    Scope.Host.FLowPerformance = true;
    WhileRunning([&](TAskPopup *APopup) {
        EXPECT_EQ(APopup->DurationMs(), 0);
        EXPECT_FALSE(APopup->IsTransitionRunning());
        EXPECT_EQ(APopup->PaintsAtFinish, 0); // announced before the first paint
        EXPECT_DOUBLE_EQ(APopup->windowOpacity(), 1.0);
        APopup->SetModalResult(ModalResults::mrOk);
    });
    EXPECT_EQ(TFendixPopupForm::ExecuteWith<TAskPopup>(&Parent, &Parent), ModalResults::mrOk);
}

TEST_F(Popups, WithoutAParentThereIsNoDimming)
{
    WhileRunning([&](TAskPopup *APopup) {
        ASSERT_NE(APopup->BackForm(), nullptr);
        EXPECT_FALSE(APopup->BackForm()->isVisible());
        EXPECT_TRUE(APopup->isModal());
        APopup->SetModalResult(ModalResults::mrCancel);
    });
    EXPECT_EQ(TFendixPopupForm::ExecuteWith<TAskPopup>(nullptr, nullptr), ModalResults::mrCancel);
}

// Destroyed while it fades in: the fade is never ticked again and the run ends.
TEST_F(Popups, DestroyedDuringItsFadeIsNotTouchedAgain)
{
    WhileRunning([&](TAskPopup *APopup) {
        Step(10, 2);
        ASSERT_TRUE(APopup->IsTransitionRunning());
        delete APopup;
        Step(10, 20);
        EXPECT_EQ(Driver.ClientCount(), 0);
    });
    EXPECT_EQ(TFendixPopupForm::ExecuteWith<TAskPopup>(&Parent, &Parent), ModalResults::mrCancel);
}

// Over a window smaller than itself in the screen's corner the popup stays whole on the work
// area, where its slide ends too; over a window in the middle it is centred as before.
TEST_F(Popups, StaysOnTheWorkAreaOverASmallWindowInItsCorner)
{
    const QRect area(0, 0, 1024, 728);
    Screens.Screens.FScreens = {TScreenInfo{area, 96}};
    // Where the popup's slide ends over a parent form of that geometry, and that parent's client
    // area on the screen.
    const auto endsOver = [&](const QRect &AParent, QRect &AClient) {
        Parent.setGeometry(AParent);
        QTest::qWait(0);
        AClient = QRect(Parent.mapToGlobal(QPoint(0, 0)), Parent.size());
        QRect ended;
        WhileRunning([&](TAskPopup *APopup) {
            Step(10, 10);
            ended = APopup->geometry();
            APopup->SetModalResult(ModalResults::mrOk);
        });
        EXPECT_TRUE(TFendixPopupForm::Execute<TAskPopup>(&Parent, &Parent, {}, {}, QColor(0, 0, 0),
                                                         153, 100));
        return ended;
    };
    QRect client;
    const QRect topLeft = endsOver(QRect(0, 0, 100, 60), client);
    EXPECT_EQ(topLeft.topLeft(), area.topLeft());
    const QRect bottomRight = endsOver(QRect(970, 690, 50, 30), client);
    EXPECT_EQ(bottomRight.right(), area.right());
    EXPECT_EQ(bottomRight.bottom(), area.bottom() - 10); // lifted by its slide
    const QRect middle = endsOver(QRect(100, 100, 400, 300), client);
    EXPECT_NEAR(middle.center().x(), client.center().x(), 1); // whole pixels either side
    EXPECT_NEAR(middle.center().y(), client.center().y() - 10, 1);
    for (const QRect &ended : {topLeft, bottomRight, middle})
        EXPECT_TRUE(area.contains(ended)) << ended.x() << "," << ended.y();
}

// A popup open while the program's scale changes (its window rescaled first, as the main
// window is) comes to stand where a popup opened at the new scale stands: centred over its
// window again and whole on the work area, also when the change comes during its slide, without
// slides, and by way of another scale. The dimming covers the grown window again.
TEST_F(Popups, RescaledWhileOpenStandsWhereAFreshPopupStands)
{
    const QRect area(0, 0, 1024, 728);
    Screens.Screens.FScreens = {TScreenInfo{area, 96}};
    struct TCase
    {
        const char *Name;
        QRect ParentGeometry;
        int SlideStepsBefore; // 10 ms steps of the slide before the change (10 ends it)
        bool LowPerformance;
        double Via = 0; // a scale rescaled to first
    };
    const TCase cases[] = {
        {"middle", QRect(100, 100, 400, 300), 10, false},
        {"middle, during the slide", QRect(100, 100, 400, 300), 4, false},
        {"bottom right corner", QRect(800, 560, 200, 150), 10, false},
        {"middle, without slides", QRect(100, 100, 400, 300), 0, true},
        {"top left corner, without slides", QRect(0, 0, 100, 60), 0, true},
        {"middle, by way of 1.1", QRect(100, 100, 400, 300), 10, false, 1.1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Scope.Host.FLowPerformance = c.LowPerformance;
        Parent.setGeometry(c.ParentGeometry);
        QTest::qWait(0);
        QRect rescaled;
        QRect dimming;
        WhileRunning([&](TAskPopup *APopup) {
            Step(10, c.SlideStepsBefore);
            double scale = 1.0;
            if (c.Via > 0) {
                Parent.RearrangeScale(scale, c.Via);
                APopup->RearrangeScale(scale, c.Via);
                scale = c.Via;
            }
            Parent.RearrangeScale(scale, 1.25);
            APopup->RearrangeScale(scale, 1.25);
            Step(10, 10);
            rescaled = APopup->geometry();
            dimming = APopup->BackForm()->geometry();
            APopup->SetModalResult(ModalResults::mrOk);
        });
        EXPECT_TRUE(TFendixPopupForm::Execute<TAskPopup>(&Parent, &Parent));
        const QRect parentNow(Parent.mapToGlobal(QPoint(0, 0)), Parent.size());
        EXPECT_EQ(dimming, parentNow);
        const QRect fresh = FreshPopupGeometry();
        EXPECT_EQ(fresh.size(), QSize(250, 150));
        EXPECT_EQ(rescaled, fresh);
        EXPECT_TRUE(area.contains(rescaled));
        Parent.RearrangeScale(1.25, 1.0);
    }
    Scope.Host.FLowPerformance = false;
}

// A popup the user dragged away stays where it was dragged: a rescale grows or shrinks it about
// its own centre, a change that leaves its size (the display changed, not the scale) leaves it
// where it is, and a later rescale does not centre it again either.
TEST_F(Popups, ADraggedPopupIsNotCentredAgainWhenRescaled)
{
    Screens.Screens.FScreens = {TScreenInfo{QRect(0, 0, 1024, 728), 96}};
    struct TCase
    {
        const char *Name;
        std::vector<double> Scales; // each a rescale from the one before, from 1
        bool LowPerformance;
        QRect Expected;
    };
    const TCase cases[] = {
        {"grown", {2.0}, false, QRect(500, 240, 400, 240)},
        {"same size", {1.0}, false, QRect(600, 300, 200, 120)},
        {"same size, without slides", {1.0}, true, QRect(600, 300, 200, 120)},
        {"same size, then grown", {1.0, 2.0}, false, QRect(500, 240, 400, 240)},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Scope.Host.FLowPerformance = c.LowPerformance;
        QRect after;
        WhileRunning([&](TAskPopup *APopup) {
            Step(10, 10);
            ASSERT_FALSE(APopup->IsTransitionRunning());
            APopup->move(600, 300); // the user's drag
            double scale = 1.0;
            for (const double next : c.Scales) {
                APopup->RearrangeScale(scale, next);
                scale = next;
            }
            after = APopup->geometry();
            APopup->SetModalResult(ModalResults::mrOk);
        });
        EXPECT_TRUE(TFendixPopupForm::Execute<TAskPopup>(&Parent, &Parent));
        EXPECT_EQ(after, c.Expected);
    }
    Scope.Host.FLowPerformance = false;
}

// A popup that placed itself grows about its own centre when rescaled, and stays whole on the
// work area.
TEST_F(Popups, APopupPlacedByItselfGrowsAboutItsCentreWhenRescaled)
{
    Screens.Screens.FScreens = {TScreenInfo{QRect(0, 0, 1024, 728), 96}};
    QRect before;
    QRect after;
    WhenShown<TPlacedPopup>([&](TPlacedPopup *APopup) {
        Step(10, 10);
        before = APopup->geometry();
        APopup->RearrangeScale(1.0, 2.0);
        after = APopup->geometry();
        APopup->SetModalResult(ModalResults::mrOk);
    });
    EXPECT_TRUE(TFendixPopupForm::Execute<TPlacedPopup>(&Parent, &Parent));
    EXPECT_EQ(before, QRect(600, 290, 200, 120)); // lifted by its slide
    EXPECT_EQ(after, QRect(500, 230, 400, 240));
    // At four times its size it would reach past the right edge: it stops at the edge.
    WhenShown<TPlacedPopup>([&](TPlacedPopup *APopup) {
        Step(10, 10);
        APopup->RearrangeScale(1.0, 4.0);
        after = APopup->geometry();
        APopup->SetModalResult(ModalResults::mrOk);
    });
    EXPECT_TRUE(TFendixPopupForm::Execute<TPlacedPopup>(&Parent, &Parent));
    EXPECT_EQ(after, QRect(224, 110, 800, 480));
}

} // namespace

// The parent moved while its popup shows (a window manager places the main window once it is
// mapped, after the first start's notices showed over it): the dimming covers the parent where it
// stands, and a popup still where its centring put it stands where a fresh one over the parent
// stands; one the user dragged stays where it was dragged.
TEST_F(Popups, TheDimmingAndACentredPopupFollowTheParentWhenItMoves)
{
    Screens.Screens.FScreens = {TScreenInfo{QRect(0, 0, 1024, 728), 96}};
    const struct
    {
        const char *Name;
        bool Dragged;
    } cases[] = {{"centred", false}, {"dragged", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Parent.move(100, 100);
        QTest::qWait(0);
        QRect dimming;
        QRect after;
        WhileRunning([&](TAskPopup *APopup) {
            Step(10, 10);
            if (c.Dragged)
                APopup->move(600, 300);
            Parent.move(300, 200);
            dimming = APopup->BackForm()->geometry();
            after = APopup->geometry();
            APopup->SetModalResult(ModalResults::mrOk);
        });
        EXPECT_TRUE(TFendixPopupForm::Execute<TAskPopup>(&Parent, &Parent));
        EXPECT_EQ(dimming, QRect(Parent.mapToGlobal(QPoint(0, 0)), Parent.size()));
        const QRect fresh = FreshPopupGeometry();
        EXPECT_EQ(after, c.Dragged ? QRect(QPoint(600, 300), fresh.size()) : fresh);
    }
}
