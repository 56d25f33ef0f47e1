/*
 * Moves a wizard between its pages and checks which page is visible, where it stands and how often
 * it was announced as shown. Pages are numbered in the order they are added; a move either
 * switches at once or slides both pages on the animation driver, and in a slide the page index
 * changes when the slide ends. The fixture steps the driver's clock by hand, so no test waits for
 * real time. The monitor tests build their own wizard for each case, since screens and host
 * settings must be in place before the form is created.
 */
#include "support/KitTestSupport.h"

#include "UAnimationDriver.h"
#include "UFendixButtons.h"
#include "UFendixPanels.h"
#include "UFrmPageWizard.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

namespace {

// A page that counts its PageShown signals, so a test can tell that it was announced once, again
// after a return, or not yet during a slide.
class TStep final : public TFendixPageForm
{
    Q_OBJECT
public:
    explicit TStep(const QString &AName)
    {
        setObjectName(AName);
        Button = new TFendixButton(this);
        Button->setGeometry(10, 10, 80, 30);
        connect(this, &TFendixPageForm::PageShown, this, [this] { ++Shown; });
    }
    TFendixButton *Button;
    int Shown = 0;
};

// A second class with its own meta-object, so that its class name differs from TStep in the search
// by class name.
class TOtherStep final : public TFendixPageForm
{
    Q_OBJECT
};

// A wizard at design size with four pages, the driver on a hand-stepped clock.
class PageWizard : public ::testing::Test
{
protected:
    PageWizard()
    {
        Wizard.reset(TFendixFormBase::CreateForm<TFrmPageWizard>());
        // The order gives the indexes used below: A is 0, B is 1, C is 2 and D is 3.
        for (TStep *page : {A, B, C, D})
            Wizard->AddPage(page);
        Wizard->show();
    }
    // The wizard goes while the clock is still there, since a slide in progress is registered with
    // that clock's driver.
    ~PageWizard() override { Wizard.reset(); }
    void Step(int AMs, int ATimes = 1) { Clock.Step(AMs, ATimes); }

    TScopedTestHost Scope;
    TDesignSizeScreens Screens;
    TManualAnimationClock Clock;
    TAnimationDriver &Driver = Clock.Driver;
    // The fixture holds plain pointers and does not delete the pages; each is handed to the wizard
    // by AddPage, which becomes its owner form.
    TStep *A = new TStep(QStringLiteral("a"));
    TStep *B = new TStep(QStringLiteral("b"));
    TStep *C = new TStep(QStringLiteral("c"));
    TStep *D = new TStep(QStringLiteral("d"));
    std::unique_ptr<TFrmPageWizard> Wizard;
};

TEST_F(PageWizard, ShowsTheFirstPageInThePageAreaAndKeepsEachPageOnce)
{
    EXPECT_EQ(Wizard->size(), QSize(688, 468));
    // One pixel is left free at the left, right and bottom: 1 + 686 + 1 = 688 across, and 48 + 419
    // + 1 = 468 down, with the top 48 rows above the page.
    EXPECT_EQ(Wizard->PageArea(), QRect(1, 48, 686, 419));
    EXPECT_EQ(Wizard->PageCount(), 4);
    // Adding a page it already has changes neither the count nor the page shown.
    Wizard->AddPage(B);
    EXPECT_EQ(Wizard->PageCount(), 4);
    EXPECT_EQ(Wizard->PageIndex(), 0);
    EXPECT_TRUE(A->isVisible());
    EXPECT_FALSE(B->isVisible());
    EXPECT_EQ(A->geometry(), Wizard->PageArea());
    EXPECT_EQ(A->OwnerForm(), Wizard.get());
    EXPECT_EQ(C->PageIndex(), 2);
    EXPECT_EQ(A->Shown, 1);
}

TEST_F(PageWizard, PageIndexIsClampedToThePages)
{
    Wizard->SetPageIndex(99);
    EXPECT_EQ(Wizard->PageIndex(), 3);
    EXPECT_TRUE(D->isVisible());
    Wizard->SetPageIndex(-5);
    EXPECT_EQ(Wizard->PageIndex(), 0);
    EXPECT_TRUE(A->isVisible());
    EXPECT_FALSE(D->isVisible());
}

// The way is A, B, C. Going back from C leads to B and makes C the page to go back to, so a second
// step back returns to C and not to A. C is thus shown twice.
TEST_F(PageWizard, BackRemembersOneStep)
{
    Wizard->MovePage(B, false);
    Wizard->MovePage(C, false);
    Wizard->MoveToPrevPage(false);
    EXPECT_EQ(Wizard->CurrentPage(), B);
    Wizard->MoveToPrevPage(false);
    EXPECT_EQ(Wizard->CurrentPage(), C);
    EXPECT_EQ(C->Shown, 2);
}

TEST_F(PageWizard, BackButtonAsksFirstAndARefusalKeepsThePage)
{
    Wizard->SetShowPrevButton(true);
    Wizard->MovePage(B, false);
    Wizard->MovePage(C, false);
    QList<QPair<int, int>> asked;
    // Captured by reference, so the test can change the handler's answer between two presses
    // without setting a new handler.
    bool allow = false;
    Wizard->OnPrevButtonClick = [&](TFrmPageWizard *, int APrev, int ACurrent, bool &ACanMove) {
        asked.append({APrev, ACurrent});
        ACanMove = allow;
    };
    ASSERT_TRUE(Wizard->PrevButton()->isVisible());
    QTest::mouseClick(Wizard->PrevButton(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(Wizard->CurrentPage(), C);
    // The handler receives the index of the page being left first, 2 for C, and then the one it
    // would go to, 1 for B. It is asked once for each press.
    EXPECT_EQ(asked, (QList<QPair<int, int>>{{2, 1}}));
    allow = true;
    QTest::mouseClick(Wizard->PrevButton(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(Wizard->CurrentPage(), B);
    Wizard->SetShowPrevButton(false);
    EXPECT_FALSE(Wizard->PrevButton()->isVisible());
}

// 688 pixels over 200 ms: about 34 pixels a 10 ms tick, page B exactly in place at the end.
TEST_F(PageWizard, SlideMovesThePagesTickByTickOnTheDriversClock)
{
    const QRect area = Wizard->PageArea();
    // Index overload: from page 0 to page 1, with a slide.
    Wizard->MovePage(0, 1, true);
    EXPECT_TRUE(Wizard->IsSliding());
    // During a slide the two disagree on purpose: the index still names the page being left, while
    // CurrentPage already gives the one coming in.
    EXPECT_EQ(Wizard->PageIndex(), 0); // until the slide ends
    EXPECT_EQ(Wizard->CurrentPage(), B);
    EXPECT_TRUE(A->isVisible());
    EXPECT_TRUE(B->isVisible());
    EXPECT_FALSE(A->Button->isEnabled()); // the pages' controls wait
    // B starts a full wizard width to the right, at 1 + 688 = 689, although the page area is 686
    // wide.
    EXPECT_EQ(B->x(), area.x() + 688);
    // Stops one tick short of the end, because the twentieth tick also hides A, enables the
    // controls and announces B, which is checked apart.
    for (int tick = 1; tick <= 19; ++tick) {
        Step(10);
        // Worked out from the start for each tick, so rounding does not add up: tick 1 gives 34.4,
        // so 34, and tick 19 gives 653.6, so 654. At tick 1 A stands at -33 and B at 655.
        const int offset = KitRound(688.0 * tick / 20);
        ASSERT_EQ(A->x(), area.x() - offset) << tick;
        ASSERT_EQ(B->x(), area.x() + 688 - offset) << tick;
        ASSERT_EQ(B->y(), area.y());
    }
    EXPECT_EQ(B->Shown, 0);
    Step(10);
    EXPECT_FALSE(Wizard->IsSliding());
    EXPECT_EQ(Wizard->PageIndex(), 1);
    EXPECT_EQ(B->geometry(), area);
    EXPECT_FALSE(A->isVisible());
    EXPECT_TRUE(A->Button->isEnabled());
    EXPECT_TRUE(B->Button->isEnabled());
    EXPECT_EQ(B->Shown, 1);
}

TEST_F(PageWizard, BackwardSlideMovesRightAndDestroyingTheWizardStopsIt)
{
    Wizard->MovePage(C, false);
    Wizard->MovePage(2, 0, true);
    // 50 ms is a quarter of the slide, so C has left its place to the right but is less than a
    // full width away.
    Step(10, 5);
    EXPECT_GT(A->x(), Wizard->PageArea().x() - 2 * 688);
    EXPECT_LT(C->x(), Wizard->PageArea().x() + 688);
    EXPECT_GT(C->x(), Wizard->PageArea().x());
    // Destroyed in mid-slide. The 300 ms stepped afterwards are more than the slide had left, so a
    // client still registered with the driver would be ticked after its wizard is gone.
    Wizard.reset();
    Step(10, 30);
    EXPECT_EQ(Driver.ClientCount(), 0);
}

// Four pages are of class TStep and the first added is returned. The name is compared with its
// case, and an index out of range gives null here, where SetPageIndex would clamp it.
TEST_F(PageWizard, FindPageGivesTheFirstOfAClass)
{
    auto *other = new TOtherStep;
    Wizard->AddPage(other);
    EXPECT_EQ(Wizard->FindPage(QStringLiteral("TStep")), A);
    EXPECT_EQ(Wizard->FindPage(QStringLiteral("TOtherStep")), other);
    EXPECT_EQ(Wizard->FindPage(QStringLiteral("tstep")), nullptr);
    EXPECT_EQ(Wizard->GetPage(9), nullptr);
    EXPECT_EQ(Wizard->IndexOf(other), 4);
}

TEST_F(PageWizard, CloseButtonEndsTheWizardWithCancel)
{
    // The fixture has already shown the wizard without a modal run; hidden first, it is shown anew
    // by ShowModal, and the click armed below comes during that run.
    Wizard->hide();
    WhenShown<TFrmPageWizard>([this](TFrmPageWizard *) {
        QTest::mouseClick(Wizard->CloseButton(), Qt::LeftButton, {}, QPoint(10, 10));
    });
    EXPECT_EQ(Wizard->ShowModal(), ModalResults::mrCancel);
}

// At its first showing the wizard stands centred on its monitor's work area, at the size the
// monitor's scaling gave it; the back and close buttons stand inside the title strip, whose top
// border line runs whole above them. Pictures: uikit_shot_page_wizard_on_<width>_<set>.png.
TEST(PageWizardOnAMonitor, StandsCentredWithItsButtonsInsideTheTitleStrip)
{
    for (const char *set : {"default", "dark"}) {
        for (const QRect &area :
             {QRect(0, 0, 1024, 728), QRect(0, 0, 1366, 768), QRect(0, 40, 1920, 1160)}) {
            SCOPED_TRACE(std::string(set) + " " + std::to_string(area.width()));
            TWindowKit kit{QString::fromLatin1(set)};
            TScopedScreen screen(area);
            TFendixFormBase::SetMainForm(nullptr);
            std::unique_ptr<TFrmPageWizard> wizard(TFendixFormBase::CreateForm<TFrmPageWizard>());
            wizard->AddPage(new TStep(QStringLiteral("a")));
            wizard->AddPage(new TStep(QStringLiteral("b")));
            wizard->SetShowPrevButton(true);
            wizard->show();
            wizard->MovePage(0, 1, false);
            const QRect placed = wizard->frameGeometry();
            // One pixel of play, as a centre between two pixels has to fall on one side.
            EXPECT_LE(std::abs(placed.center().x() - area.center().x()), 1) << placed.x();
            EXPECT_LE(std::abs(placed.center().y() - area.center().y()), 1) << placed.y();

            const QImage image = wizard->grab().toImage();
            SaveShot(QStringLiteral("uikit"), QStringLiteral("page_wizard_on_%1").arg(area.width()),
                     QString::fromLatin1(set), image);
            const TFendixPanel *strip = wizard->TopPanel();
            // The strip's top row at its middle, away from the buttons, gives the line's colour.
            // The same row above each button's centre must match it; a button reaching up over the
            // line would show its own colour there.
            const QColor line = image.pixelColor(strip->x() + strip->width() / 2, strip->y());
            for (const TFendixButton *button : {wizard->PrevButton(), wizard->CloseButton()}) {
                ASSERT_TRUE(button->isVisible());
                EXPECT_EQ(
                    image.pixelColor(strip->x() + button->geometry().center().x(), strip->y()),
                    line)
                    << button->objectName().toStdString();
            }
        }
    }
}

// On two monitors the wizard stands centred on the one the program stands on, the one chosen in
// the settings, as the login window it switches with does, whichever monitor is the primary; a
// choice of a monitor that is gone, or none, leaves it on the primary.
TEST(PageWizardOnAMonitor, StandsCentredOnTheChosenMonitor)
{
    // All three are positions in the monitor list below. A Chosen of -1 is no choice, and 2 is a
    // monitor that is gone, since the list has 0 and 1; both fall back to Primary.
    struct TCase
    {
        int Primary;
        int Chosen;
        int Expected;
    };
    const QList<TScreenInfo> monitors{TScreenInfo{QRect(0, 0, 1920, 1040), 96},
                                      TScreenInfo{QRect(1920, 120, 1366, 728), 96}};
    for (const TCase c :
         {TCase{0, 1, 1}, TCase{1, 0, 0}, TCase{0, 0, 0}, TCase{1, -1, 1}, TCase{0, 2, 0}}) {
        SCOPED_TRACE(std::to_string(c.Primary) + " " + std::to_string(c.Chosen));
        TWindowKit kit;
        // Screens and choice are set before the form is created, so that its placing already sees
        // them.
        kit.Screens.Screens.FScreens = monitors;
        kit.Screens.Screens.FPrimary = c.Primary;
        kit.Scope.Host.FMonitorIndex = c.Chosen;
        std::unique_ptr<TFrmPageWizard> wizard(TFendixFormBase::CreateForm<TFrmPageWizard>());
        wizard->AddPage(new TStep(QStringLiteral("a")));
        wizard->show();
        const QRect area = monitors[c.Expected].WorkArea;
        const QRect placed = wizard->frameGeometry();
        EXPECT_TRUE(area.contains(placed)) << placed.x() << " " << placed.y();
        EXPECT_LE(std::abs(placed.center().x() - area.center().x()), 1) << placed.x();
        EXPECT_LE(std::abs(placed.center().y() - area.center().y()), 1) << placed.y();
    }
}

// A fast double press on a page's button that moves the wizard on (without a slide): the
// second press lands on the next page, which came under it, and presses nothing there.
TEST_F(PageWizard, TheSecondPressOfADoublePressOnNextPressesNothingOnTheNextPage)
{
    int pressed = 0;
    // Each page's button leads to the next page: A to B, B to C. The target is captured by an
    // initialiser, as C++17 does not let a lambda capture a structured binding by name.
    for (auto [page, next] : {std::pair{A, B}, std::pair{B, C}})
        QObject::connect(page->Button, &TFendixControl::Clicked, Wizard.get(),
                         [this, next = next, &pressed] {
                             ++pressed;
                             Wizard->MovePage(next, false);
                         });
    // The point is taken once, from A's button. B's button has the same place on its page, so the
    // second press falls right on it; if it were accepted, the wizard would be on C and the count
    // 2.
    TDoublePress press(A->Button->mapToGlobal(A->Button->rect().center()));
    press.First();
    ASSERT_EQ(Wizard->CurrentPage(), B);
    press.Second();
    EXPECT_EQ(Wizard->CurrentPage(), B);
    EXPECT_EQ(pressed, 1);
}

} // namespace

#include "page_wizard_test.moc"
