/*
 * Moves ten times from the login window to the sign-up wizard and back inside one RunSignInFlow
 * call, checking at each arrival that the earlier window is gone and its event loop has ended. The
 * script clicks the windows' own buttons, and closing the last login window ends the flow.
 */
#include "support/SignInTestSupport.h"

#include "UFendixButtons.h"
#include "UFendixLinkLabels.h"
#include "UFrameLogin.h"
#include "UFrameSignUp.h"
#include "UFrmLoginMain.h"
#include "UPageFirstStart.h"

#include <QApplication>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Gives null both when no wizard is visible and when it shows a page of another type, so it can
// serve as a step condition.
template <class T> T *ShownPage()
{
    auto *wizard = VisibleTopLevel<TFrmPageWizard>();
    return wizard ? qobject_cast<T *>(wizard->CurrentPage()) : nullptr;
}

} // namespace

// Going back and forth between the login window and the wizard runs each window once, one
// after the other: twenty moves leave one window and one modal run at any time.
TEST_F(SignInTest, TwentyMovesBetweenLoginWindowAndWizardLeaveOneWindowAndOneLoop)
{
    int baseLevel = -1;
    int moves = 0;
    const auto check = [&] {
        int windows = 0;
        // topLevelWidgets() lists hidden windows too, so an old window that was merely hidden
        // would be counted.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (qobject_cast<TFrmLoginMain *>(widget) || qobject_cast<TFrmPageWizard *>(widget))
                ++windows;
        EXPECT_EQ(windows, 1) << "move " << moves;
        // The first arrival sets the base. A window opened from within the previous one's modal
        // run would raise the level with each move.
        const int level = QThread::currentThread()->loopLevel();
        if (baseLevel < 0)
            baseLevel = level;
        EXPECT_EQ(level, baseLevel) << "move " << moves;
        ++moves;
    };
    TUiScript script;
    for (int i = 0; i < 10; ++i) {
        script
            .Then(
                QStringLiteral("the login window %1").arg(i),
                [] {
                    auto *window = VisibleTopLevel<TFrmLoginMain>();
                    return window && window->InModalRun() && window->FrameLogin()
                           && window->FrameLogin()->isVisible();
                },
                [&] {
                    // The check comes before the click, which starts the next move.
                    check();
                    ClickOn(VisibleTopLevel<TFrmLoginMain>()->FrameLogin()->linkSignUp);
                })
            .Then(
                QStringLiteral("the sign-up wizard %1").arg(i),
                [] {
                    auto *wizard = VisibleTopLevel<TFrmPageWizard>();
                    return wizard && wizard->InModalRun() && ShownPage<TFrameSignUp>();
                },
                [&] {
                    check();
                    ClickOn(VisibleTopLevel<TFrmPageWizard>()->PrevButton());
                });
    }
    script.Then(
        QStringLiteral("the last login window"),
        [] {
            auto *window = VisibleTopLevel<TFrmLoginMain>();
            return window && window->InModalRun();
        },
        [] { ClickOn(VisibleTopLevel<TFrmLoginMain>()->btnClose); });
    script.Start();
    EXPECT_FALSE(
        RunSignInFlow(TSignInStep::Login(TLoginType::ltNormal), TFrmLoginMain::Windows(*Settings)));
    EXPECT_TRUE(script.Finished()) << script.Stuck().toStdString();
    // Ten rounds with two checks each; the closing step makes none.
    EXPECT_EQ(moves, 20);
    EXPECT_EQ(baseLevel, 1);
}
