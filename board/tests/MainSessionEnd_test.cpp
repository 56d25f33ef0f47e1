// The end of the signed-in period on the stand-in, without a main window: a logout asked while
// one runs is not asked again and the server's answer decides what follows, the login window
// after a logout is the owner's of that moment, the close asks first, the program's end waits
// for the server operations at most until its deadline and ends the message loop once, what
// waits for the modal runs to end runs once none is left (an earlier waiter first), and a
// sign-in that can no longer be renewed asks staff once to log out.

#include "MainWindowDouble.h"
#include "MainWindowTests.h"
#include "WindowTests.h"

#include "UDataAccess.GraphQLModules.h"
#include "UFendixButtons.h"
#include "UFrmBlockInternalServerError.h"
#include "UFrmLogOutUserByRefreshTokenExpired.h"
#include "UFrmPopupMessage.h"
#include "UHandOvers.h"
#include "UMainSessionEnds.h"
#include "UTypes.Messages.h"
#include "UUsers.h"

#include <QDeadlineTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

bool SessionServerIdle()
{
    return GraphQLModule().RunningThreadCount() == 0 && HandOverPool().Pending() == 0;
}

// A logout or a close as the window's message table hears it.
std::string DescribedSessionEnd(const char *AName, const TLogOutParams &AParams)
{
    return std::string(AName) + " " + std::to_string(AParams.StoreId)
           + (AParams.ForceLogout ? " forced" : "") + (AParams.ExitAfterLogout ? " exit" : "");
}

// The window's part of the period's end is recorded as steps; its messages reach a stand-in of
// the main window. The login window and the end of the message loop are the fixture's, given
// after the session end is made, as a test gives them to the main window.
class MainSessionEnd : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(SignInToTheBoardStore());
        Window.resize(1024, 728);
        Window.show();
        TMainSessionEnd::THost host;
        host.Window = &Window;
        host.CurrentStoreId = [] { return kBoardStoreId; };
        host.ForgetStore = [this] { Steps.push_back("forget store"); };
        host.EndSessionParts = [this] { Steps.push_back("end parts"); };
        host.ClearPopupsAndPages = [this] { Steps.push_back("clear pages"); };
        host.LeaveStore = [this](int AStoreId) {
            Steps.push_back("leave " + std::to_string(AStoreId));
        };
        host.ClearSheets = [this] { Steps.push_back("clear sheets"); };
        host.CloseLinks = [this] { Steps.push_back("close links"); };
        host.FinishReconnection = [this] { Steps.push_back("finish reconnection"); };
        host.GiveUpRenewal = [this] { Steps.push_back("give up renewal"); };
        host.ChooseStoreAnew = [this] { Steps.push_back("choose store"); };
        host.WarningToast = [this](const QString &AKey) { Toasts.push_back(AKey); };
        host.ServerOperationsRunning = [this] {
            ++Polls;
            return Busy;
        };
        host.RunLoginWindow = &RunLoginWindow;
        host.EndMessageLoop = &EndMessageLoop;
        RunLoginWindow = [] {
            ADD_FAILURE() << "the login window given before the session end was made ran";
            return false;
        };
        SessionEnd = std::make_unique<TMainSessionEnd>(std::move(host));
        EndMessageLoop = [this] { ++Ended; };
        Main.On<UmLogOut>(
            [this](UmLogOut &AMsg) { Sent.push_back(DescribedSessionEnd("logout", AMsg)); });
        Main.On<UmCloseApplication>([this](UmCloseApplication &AMsg) {
            Sent.push_back(DescribedSessionEnd("close", AMsg));
        });
    }
    void TearDown() override
    {
        SessionEnd.reset();
        TMainWindowTest::TearDown();
    }

    [[nodiscard]] static TLogOutParams StoreLogOut(bool AForce, bool AExitAfterLogout)
    {
        TLogOutParams params;
        params.UserId = CurrentUser()->GetUserId();
        params.StoreId = kBoardStoreId;
        params.ForceLogout = AForce;
        params.ExitAfterLogout = AExitAfterLogout;
        return params;
    }
    // The logout requests the stand-in received (they carry no variables).
    [[nodiscard]] static std::size_t LogoutsAsked()
    {
        return Server->Control("gqlVariables", {{"operationName", "logoutUser"}}).size();
    }
    [[nodiscard]] int StepCount(const std::string &AStep) const
    {
        return static_cast<int>(std::count(Steps.begin(), Steps.end(), AStep));
    }

    TWindowKit Kit;
    TMainWindowDouble Main;
    QWidget Window;
    std::function<bool()> RunLoginWindow;
    std::function<void()> EndMessageLoop;
    std::unique_ptr<TMainSessionEnd> SessionEnd;
    std::vector<std::string> Steps;
    std::vector<QString> Toasts;
    std::vector<std::string> Sent;
    bool Busy = false;
    int Polls = 0;
    int Ended = 0;
};

// How the server answers the logout.
struct TSessionLogOutCase
{
    const char *Name;
    bool Refused;
};

void PrintTo(const TSessionLogOutCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class MainSessionEndLogOuts : public MainSessionEnd,
                              public ::testing::WithParamInterface<TSessionLogOutCase>
{
};

// Whether the close question is answered yes.
struct TSessionCloseCase
{
    const char *Name;
    bool Confirmed;
};

void PrintTo(const TSessionCloseCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class MainSessionEndCloses : public MainSessionEnd,
                             public ::testing::WithParamInterface<TSessionCloseCase>
{
};

// Whether staff sign in again in the login window after a logout.
struct TSessionLoginCase
{
    const char *Name;
    bool SignsIn;
};

void PrintTo(const TSessionLoginCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class MainSessionEndLogins : public MainSessionEnd,
                             public ::testing::WithParamInterface<TSessionLoginCase>
{
};

} // namespace

TEST_P(MainSessionEndLogOuts, ALogoutAskedWhileOneRunsIsNotAskedAgainAndTheAnswerDecides)
{
    const bool refused = GetParam().Refused;
    if (refused)
        Server->Control("fail", {{"operationName", "logoutUser"}, {"status", 503}});
    const std::size_t asked = LogoutsAsked();
    SessionEnd->LogOut(StoreLogOut(false, true));
    SessionEnd->LogOut(StoreLogOut(false, true));
    ASSERT_TRUE(ProcessEventsUntil([this] {
        return SessionEnd->LogoutsDone() > 0 || !Toasts.empty();
    })) << DumpLogs();
    ASSERT_TRUE(ProcessEventsUntil(SessionServerIdle));
    EXPECT_EQ(LogoutsAsked(), asked + 1);
    EXPECT_EQ(SessionEnd->LogoutsDone(), refused ? 0 : 1);
    EXPECT_EQ(CurrentUser()->LoggedIn(), refused);
    if (refused) {
        // The session goes on as it was, and a logout is asked again.
        EXPECT_EQ(Toasts, std::vector<QString>{QStringLiteral("text.Commons.FailLogout")});
        EXPECT_TRUE(Steps.empty());
        SessionEnd->LogOut(StoreLogOut(false, true));
        ASSERT_TRUE(ProcessEventsUntil([this] { return SessionEnd->LogoutsDone() == 1; }))
            << DumpLogs();
        EXPECT_EQ(LogoutsAsked(), asked + 2);
    }
    EXPECT_EQ(Steps, (std::vector<std::string>{"forget store", "end parts", "clear pages",
                                               "leave " + std::to_string(kBoardStoreId)}));
    EXPECT_EQ(CurrentUser()->CurrentStore(), nullptr);
    EXPECT_TRUE(Window.isVisible()) << "a logout before the close leaves the window to it";
}

INSTANTIATE_TEST_SUITE_P(Answers, MainSessionEndLogOuts,
                         ::testing::Values(TSessionLogOutCase{"let_go", false},
                                           TSessionLogOutCase{"refused", true}),
                         [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST_P(MainSessionEndLogins, TheLoginWindowAfterALogoutIsTheOwnersOfThatMoment)
{
    const bool signsIn = GetParam().SignsIn;
    int logins = 0;
    bool hiddenAtLogin = false;
    RunLoginWindow = [&] {
        ++logins;
        hiddenAtLogin = !Window.isVisible();
        if (signsIn)
            SignInToTheBoardStore();
        return signsIn;
    };
    SessionEnd->LogOut(StoreLogOut(true, false));
    EXPECT_EQ(SessionEnd->LogoutsDone(), 1);
    EXPECT_EQ(logins, 0) << "the login window waits until the logout's sender has its answer";
    ASSERT_TRUE(ProcessEventsUntil([&] { return logins == 1; }));
    ProcessEventsUntil([&] { return !Sent.empty() || StepCount("choose store") > 0; });
    EXPECT_TRUE(hiddenAtLogin);
    EXPECT_EQ(Window.isVisible(), signsIn);
    EXPECT_EQ(StepCount("choose store"), signsIn ? 1 : 0);
    // Not signed in: the close goes on with the logout's store as the next start's.
    EXPECT_EQ(Sent, signsIn ? std::vector<std::string>{}
                            : std::vector<std::string>{"close 101 forced exit"});
    EXPECT_TRUE(ProcessEventsUntil(SessionServerIdle));
}

INSTANTIATE_TEST_SUITE_P(Logins, MainSessionEndLogins,
                         ::testing::Values(TSessionLoginCase{"signed_in_again", true},
                                           TSessionLoginCase{"cancelled", false}),
                         [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST_P(MainSessionEndCloses, TheCloseAsksFirstThenLogsOutAndCloses)
{
    const bool confirmed = GetParam().Confirmed;
    int questions = 0;
    WhenShown<TFrmPopupMessage>([&](TFrmPopupMessage *AQuestion) {
        ++questions;
        ClickOn(confirmed ? AQuestion->Button2() : AQuestion->Button1());
    });
    SessionEnd->CloseWithQuestion();
    EXPECT_EQ(questions, 1);
    const std::vector<std::string> closed = {"logout 101 forced exit", "close 101 forced exit"};
    EXPECT_EQ(Sent, confirmed ? closed : std::vector<std::string>{});
    EXPECT_EQ(SessionEnd->IsTerminating(), confirmed);
    if (confirmed)
        EXPECT_TRUE(ProcessEventsUntil([this] { return Ended == 1; }));
}

INSTANTIATE_TEST_SUITE_P(Answers, MainSessionEndCloses,
                         ::testing::Values(TSessionCloseCase{"confirmed", true},
                                           TSessionCloseCase{"cancelled", false}),
                         [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST_F(MainSessionEnd, TheEndWaitsForTheServerOperationsThenEndsTheMessageLoopOnce)
{
    Busy = true;
    SessionEnd->Terminate();
    SessionEnd->Terminate();
    EXPECT_TRUE(SessionEnd->IsTerminating());
    ASSERT_TRUE(ProcessEventsUntil([this] { return Polls >= 3; }));
    EXPECT_EQ(Ended, 0);
    Busy = false;
    ASSERT_TRUE(ProcessEventsUntil([this] { return Ended > 0; }));
    EXPECT_EQ(Ended, 1);
    EXPECT_EQ(LogCount(QStringLiteral("MAINWINDOW_CLOSE_WAIT_OVER")), 0);
    EXPECT_EQ(Steps, (std::vector<std::string>{"finish reconnection", "give up renewal"}));
    // Nothing is asked of an ending program any more.
    SessionEnd->LogOut(StoreLogOut(true, true));
    SessionEnd->CloseWithoutQuestion();
    EXPECT_EQ(SessionEnd->LogoutsDone(), 0);
    EXPECT_TRUE(Sent.empty());
}

TEST_F(MainSessionEnd, AnEndPastItsDeadlineEndsTheMessageLoopWithTheOperationsStillRunning)
{
    Busy = true;
    SessionEnd->WaitForServerOperations(QDeadlineTimer(0));
    EXPECT_EQ(Ended, 1);
    EXPECT_EQ(LogCount(QStringLiteral("MAINWINDOW_CLOSE_WAIT_OVER")), 1);
}

TEST_F(MainSessionEnd, WhatWaitsForTheModalRunsRunsOnceNoneIsLeftEarlierFirst)
{
    std::vector<int> ran;
    SessionEnd->CloseAllPopups([&ran] { ran.push_back(0); });
    EXPECT_EQ(ran, std::vector<int>{0}) << "nothing open: at once";
    std::size_t ranDuringTheRun = 0;
    WhenShown<TFrmBlockInternalServerError>([&](TFrmBlockInternalServerError *APopup) {
        // The block lets only its own button end it: it stays, and its run goes on.
        SessionEnd->CloseAllPopups([&ran] { ran.push_back(1); });
        SessionEnd->CloseAllPopups();
        SessionEnd->CloseAllPopups([&ran] { ran.push_back(2); });
        ranDuringTheRun = ran.size();
        ClickOn(APopup->Button());
    });
    EXPECT_EQ(TFrmBlockInternalServerError::ExecuteWith(&Window), ModalResults::mrOk);
    ASSERT_TRUE(ProcessEventsUntil([&ran] { return ran.size() >= 3; }));
    EXPECT_EQ(ranDuringTheRun, 1U);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
}

TEST_F(MainSessionEnd, ASignInThatCanNoLongerBeRenewedAsksOnceForEachSignedInPeriod)
{
    // Staff log out in every question that shows.
    TWindowWatch answer([] {
        if (auto *question = VisibleTopLevel<TFrmLogOutUserByRefreshTokenExpired>())
            ClickOn(question->Button());
    });
    for (int i = 0; i < 3; ++i)
        SessionEnd->RefreshTokenExpired();
    EXPECT_EQ(Sent, std::vector<std::string>{"logout 101 forced"});
    EXPECT_EQ(StepCount("finish reconnection"), 1);
    SessionEnd->NewSignIn();
    SessionEnd->RefreshTokenExpired();
    EXPECT_EQ(Sent.size(), 2U);
}
