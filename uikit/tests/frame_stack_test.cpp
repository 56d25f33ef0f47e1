/*
 * Drives the shared frame stack through pushes, pops and clears, and checks which pages are
 * visible, how they fill their hosts and when the veto is asked. The fixture builds a shown main
 * window with three host areas, registers one default page for each, and routes the veto to the
 * page in the top set's content area. Tests push left, title and content pages, then read the
 * stack and the widgets directly. The stack outlives a test, so the fixture has to empty and
 * detach it before its own widgets die.
 */
#include "support/KitTestSupport.h"

#include "UFendixFormBases.h"
#include "UFrameStacks.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

class TPage final : public TFendixContentFrame
{
    Q_OBJECT
public:
    explicit TPage(const QString &AName) { setObjectName(AName); }
    // Read after WhileAsked has run, so the callback can still change the answer.
    bool AllowLeave = true;
    // Runs once while the page is asked, as a confirmation popup's own event loop would let
    // other work run.
    std::function<void()> WhileAsked;
    bool CanRemoveFrame() override
    {
        if (WhileAsked) {
            // The callback is moved out before it runs, so a nested pop that asks this page again
            // finds it empty and does not recurse. The local copy also keeps the callable alive
            // during the call.
            const std::function<void()> run = std::exchange(WhileAsked, nullptr);
            run();
        }
        return AllowLeave;
    }
};

// A main window with its three host areas and default frames.
class FrameStacks : public ::testing::Test
{
protected:
    FrameStacks()
    {
        Main.resize(800, 600);
        Left = new QWidget(&Main);
        Left->setGeometry(0, 0, 200, 600);
        Title = new QWidget(&Main);
        Title->setGeometry(200, 0, 600, 60);
        Content = new QWidget(&Main);
        Content->setGeometry(200, 60, 600, 540);
        Stack.Initialize(&Main, Left, Title, Content, &DefaultLeft, &DefaultTitle, &DefaultContent);
        // ACanRemove is left as passed in when the content area is not a TPage, for example null
        // after the page was destroyed. The destroyed-frame test relies on that leaving the pop
        // allowed.
        Stack.OnBeforeRemoveFrame = [this](TFrameSet *ASet, bool &ACanRemove) {
            ++VetoAsked;
            // The main window asks the top content page.
            if (auto *page = qobject_cast<TPage *>(ASet->ContentArea()))
                ACanRemove = page->CanRemoveFrame();
        };
        Stack.OnAfterRemoveFrame = [this](TFrameSet *ATop) { AfterRemove.append(ATop); };
        // isVisible() needs visible ancestors, so without this the visibility expectations below
        // would fail.
        Main.show();
    }
    ~FrameStacks() override
    {
        // The stack must drop its pages while they and the hosts still exist. The handlers capture
        // this fixture and the stack holds its widgets, so both are cleared before the members are
        // destroyed.
        Stack.RemoveAllStacks();
        Stack.OnBeforeRemoveFrame = nullptr;
        Stack.OnAfterRemoveFrame = nullptr;
        Stack.Initialize(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }

    TScopedTestHost Scope;
    TDesignSizeScreens Screens; // pages initialise (and scale) when first shown
    TFrameStack &Stack = FrameStack();
    // Declared before the pages, so it is destroyed after them. A page that was parented to a host
    // then leaves its parent first, and Main does not try to delete a member object as a child.
    QWidget Main;
    QWidget *Left;
    QWidget *Title;
    QWidget *Content;
    TPage DefaultLeft{QStringLiteral("defaultLeft")};
    TPage DefaultTitle{QStringLiteral("defaultTitle")};
    TPage DefaultContent{QStringLiteral("defaultContent")};
    TPage MenuA{QStringLiteral("menuA")};
    TPage ContentA{QStringLiteral("contentA")};
    TPage ContentB{QStringLiteral("contentB")};
    TPage TitleB{QStringLiteral("titleB")};
    int VetoAsked = 0;
    // Kept for comparing pointers; a set may no longer exist once it is popped, so entries are not
    // dereferenced.
    QList<TFrameSet *> AfterRemove;
};

TEST_F(FrameStacks, PushShowsTheNewPageOverTheOneBelowAndLinksItsFrames)
{
    Stack.StackFrame(&MenuA, nullptr, &ContentA);
    EXPECT_EQ(Stack.Count(), 1);
    EXPECT_TRUE(MenuA.isVisible());
    EXPECT_TRUE(DefaultTitle.isVisible()); // a missing frame is the area's default
    EXPECT_EQ(DefaultTitle.parentWidget(), Title);
    // Page geometry is relative to the host, hence rect() with its origin at 0,0 and not the
    // host's own geometry().
    EXPECT_EQ(MenuA.geometry(), Left->rect());
    EXPECT_EQ(ContentA.geometry(), Content->rect());
    EXPECT_EQ(ContentA.LeftArea(), &MenuA);
    EXPECT_EQ(ContentA.TitleBarArea(), &DefaultTitle);
    Stack.StackFrame(nullptr, &TitleB, &ContentB);
    EXPECT_EQ(Stack.Count(), 2);
    EXPECT_FALSE(ContentA.isVisible());
    EXPECT_FALSE(MenuA.isVisible());
    EXPECT_TRUE(DefaultLeft.isVisible());
    EXPECT_TRUE(TitleB.isVisible());
    EXPECT_TRUE(ContentB.isVisible());
    EXPECT_EQ(Stack.LastFrame()->ContentArea(), &ContentB);
}

TEST_F(FrameStacks, PopAsksTheVetoFirstAndShowsThePageBelow)
{
    Stack.StackFrame(&MenuA, nullptr, &ContentA);
    Stack.StackFrame(nullptr, &TitleB, &ContentB);
    ContentB.AllowLeave = false;
    EXPECT_FALSE(Stack.RemoveLastFrame());
    EXPECT_EQ(VetoAsked, 1);
    EXPECT_EQ(Stack.Count(), 2);
    EXPECT_TRUE(ContentB.isVisible());
    ContentB.AllowLeave = true;
    // The host was resized while page A was hidden: it fills it again.
    Content->resize(640, 500);
    EXPECT_TRUE(Stack.RemoveLastFrame());
    EXPECT_EQ(Stack.Count(), 1);
    EXPECT_FALSE(ContentB.isVisible());
    EXPECT_TRUE(ContentA.isVisible());
    EXPECT_EQ(ContentA.geometry(), QRect(0, 0, 640, 500));
    EXPECT_TRUE(MenuA.isVisible());
    // One entry after two attempts: the refused pop reports nothing, and the successful one passes
    // the set that is now on top.
    EXPECT_EQ(AfterRemove, QList<TFrameSet *>{Stack.LastFrame()});
    // The bottom page is never popped, even when the veto allows it; the veto is asked first.
    EXPECT_FALSE(Stack.RemoveLastFrame());
    // Three questions: the refused pop, the allowed pop and this attempt on the bottom page.
    EXPECT_EQ(VetoAsked, 3);
    EXPECT_EQ(Stack.Count(), 1);
    EXPECT_TRUE(ContentA.isVisible());
}

TEST_F(FrameStacks, APageLeftWhileItWasAskedIsNotFollowedByAnotherPop)
{
    // One back asks the top page; when that page is gone by the time it answers, the back is
    // spent: the page now on top was never asked and stays.
    struct TCase
    {
        const char *Name;
        std::function<void()> WhileAsked;
        TPage *Top;
        int Count;
    };
    TPage contentC{QStringLiteral("contentC")};
    TPage contentD{QStringLiteral("contentD")};
    const TCase cases[] = {
        {"a second back while the first is asked", [this] { EXPECT_TRUE(Stack.RemoveLastFrame()); },
         &ContentB, 2},
        {"another menu opened while the page is asked",
         [this, &contentD] {
             Stack.ClearStack();
             Stack.StackFrame(&MenuA, nullptr, &ContentA);
             Stack.StackFrame(nullptr, nullptr, &contentD);
         },
         &contentD, 2},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Stack.ClearStack();
        Stack.StackFrame(&MenuA, nullptr, &ContentA);
        Stack.StackFrame(nullptr, &TitleB, &ContentB);
        Stack.StackFrame(nullptr, nullptr, &contentC);
        contentC.WhileAsked = c.WhileAsked;
        // contentC allows leaving, so false comes from the page having gone meanwhile and not from
        // a veto. In the first case the nested pop takes the count from 3 to 2, and a second pop
        // by the outer call would leave 1.
        EXPECT_FALSE(Stack.RemoveLastFrame());
        EXPECT_EQ(Stack.Count(), c.Count);
        ASSERT_NE(Stack.LastFrame(), nullptr);
        EXPECT_EQ(Stack.LastFrame()->ContentArea(), c.Top);
        EXPECT_TRUE(c.Top->isVisible());
    }
    // contentC and contentD are locals, so the stack has to let go of them before they go out of
    // scope.
    Stack.RemoveAllStacks();
}

TEST_F(FrameStacks, LeftAndTitleFramesKeepFillingTheirHosts)
{
    Stack.StackFrame(&MenuA, &TitleB, &ContentA);
    Left->resize(240, 700);
    Title->resize(500, 70);
    EXPECT_EQ(MenuA.geometry(), QRect(0, 0, 240, 700));
    EXPECT_EQ(TitleB.geometry(), QRect(0, 0, 500, 70));
}

TEST_F(FrameStacks, TheShownPageFollowsItsResizedHostAndAPageBelowFitsWhenItShowsAgain)
{
    Stack.StackFrame(nullptr, nullptr, &ContentA);
    Stack.StackFrame(nullptr, &TitleB, &ContentB);
    // ContentB must follow at once, while the hidden ContentA may stay stale until the pop shows
    // it. The resize after the pop checks that following has passed to ContentA.
    Content->resize(700, 640);
    EXPECT_EQ(ContentB.geometry(), QRect(0, 0, 700, 640));
    EXPECT_TRUE(Stack.RemoveLastFrame());
    EXPECT_EQ(ContentA.geometry(), QRect(0, 0, 700, 640));
    Content->resize(650, 500);
    EXPECT_EQ(ContentA.geometry(), QRect(0, 0, 650, 500));
}

TEST_F(FrameStacks, AfterAClearTheDefaultPageHidesUnderThePagePushedNext)
{
    // Three nulls make a set of default pages only, so DefaultContent has been shown once before
    // the clear.
    Stack.StackFrame(nullptr, nullptr, nullptr);
    Stack.ClearStack();
    Stack.StackFrame(nullptr, nullptr, &ContentA);
    EXPECT_TRUE(ContentA.isVisible());
    EXPECT_FALSE(DefaultContent.isVisible());
    EXPECT_TRUE(DefaultLeft.isVisible()); // part of the set
}

TEST_F(FrameStacks, ClearLeavesTheAreasEmptyUntilTheNextPush)
{
    Stack.StackFrame(&MenuA, nullptr, &ContentA);
    Stack.StackFrame(nullptr, &TitleB, &ContentB);
    Stack.ClearStack();
    EXPECT_EQ(Stack.Count(), 0);
    EXPECT_EQ(Stack.LastFrame(), nullptr);
    for (TPage *page :
         {&MenuA, &ContentA, &ContentB, &TitleB, &DefaultLeft, &DefaultTitle, &DefaultContent})
        EXPECT_FALSE(page->isVisible()) << page->objectName().toStdString();
    EXPECT_TRUE(Stack.CanRemoveFrame()); // an empty stack has nothing to veto
    // Neither the clear nor the question on an empty stack reached the handler.
    EXPECT_EQ(VetoAsked, 0);
    // A popped page can be stacked again.
    Stack.StackFrame(nullptr, nullptr, &ContentB);
    EXPECT_TRUE(ContentB.isVisible());
}

TEST_F(FrameStacks, AFrameDestroyedWhileStackedIsSkipped)
{
    auto *doomed = new TPage(QStringLiteral("doomed"));
    Stack.StackFrame(&MenuA, nullptr, &ContentA);
    Stack.StackFrame(nullptr, nullptr, doomed);
    // Deleted while its set is still on the stack; the set must then report a null content area,
    // and popping it must still reveal ContentA.
    delete doomed;
    EXPECT_EQ(Stack.LastFrame()->ContentArea(), nullptr);
    EXPECT_TRUE(Stack.RemoveLastFrame());
    EXPECT_TRUE(ContentA.isVisible());
    Stack.StackFrame(nullptr, nullptr, &ContentB);
    Stack.ClearStack();
}

} // namespace

#include "frame_stack_test.moc"
