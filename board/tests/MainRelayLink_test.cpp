// The main window's relay link on a connector of its own, without a main window: the alarms of a
// failed and a lost link, the question once the retries ran out answered each way (an answer
// given after its signed-in period ended acts no more), and a link gone before its connector's
// answer arrives.

#include "MainWindowDouble.h"
#include "MainWindowTests.h"
#include "WindowTests.h"

#include "UAppSettings.h"
#include "UFendixButtons.h"
#include "UFrmShowHalvoDisconnected.h"
#include "UHalvoDllServices.h"
#include "UMainRelayLinks.h"
#include "UTypes.Messages.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <ostream>

namespace {

// The connector's attempts: none connects (the app does not run) unless told otherwise, and each
// read of the retry clock moves it 11 seconds (unless told otherwise), so the 30 seconds of
// retries end after two. The main window tests' data folder holds the settings; no main window
// is made.
class MainRelayLink : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        AppSettings().Default().SetUseHalvo(true);
        Window.resize(1024, 728);
        Window.show();
        Connector.SetRetryTiming(
            [this] {
                ++ClockReads;
                return static_cast<double>(Clock += ClockStep);
            },
            0);
        Connector.SetConnectionAttempt([this](const QString &, THalvoDllService::TEvents AEvents) {
            ++Attempts;
            Events = std::move(AEvents);
            return Connects ? THalvoConnectionResult::bcrSuccess
                            : THalvoConnectionResult::bcrAppNotRunning;
        });
        MakeLink();
    }
    void TearDown() override
    {
        Link.reset();
        Connector.Disconnect();
        AppSettings().Default().SetUseHalvo(false);
        TMainWindowTest::TearDown();
    }

    void MakeLink()
    {
        TMainRelayLink::THost host;
        host.Window = &Window;
        host.IsTerminating = [this] { return Terminating; };
        host.SessionsEnded = [this] { return SessionsEnded; };
        host.StateChanged = [this] { ++StateChanges; };
        host.OpenOrderSheet = [this](const THalvoNewOrder &) { ++SheetsOpened; };
        Link = std::make_unique<TMainRelayLink>(std::move(host), Connector);
    }

    TWindowKit Kit;
    TMainWindowDouble Main;
    QWidget Window;
    THalvoDllServiceHelper Connector;
    std::atomic<int> ClockReads{0};
    std::atomic<int> ClockStep{11};
    std::atomic<int> Clock{0};
    std::atomic<bool> Connects{false};
    std::atomic<int> Attempts{0};
    THalvoDllService::TEvents Events;
    std::unique_ptr<TMainRelayLink> Link;
    bool Terminating = false;
    int SessionsEnded = 0;
    int StateChanges = 0;
    int SheetsOpened = 0;
};

// How staff answer the question once the retries ran out, and what follows.
enum class TAnswer { aReconnect, aStop, aReconnectAfterTheSessionEnded, aSessionEnds };

struct TQuestionCase
{
    const char *Name;
    TAnswer Answer;
    bool ConnectAsked; // UmConnectRelayService is posted
    bool LinkStaysOn;  // the setting keeps the link on
};

void PrintTo(const TQuestionCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class MainRelayLinkQuestion : public MainRelayLink,
                              public ::testing::WithParamInterface<TQuestionCase>
{
};

} // namespace

TEST_F(MainRelayLink, AFailedAttemptRaisesItsAlarmAndALostLinkItsOwnWithTheWidgetsMessage)
{
    QStringList added;
    QStringList removed;
    Main.On<UmAddAlarm>([&added](UmAddAlarm &AMsg) { added.append(AMsg.AlarmId); });
    Main.On<UmRemoveAlarm>([&removed](UmRemoveAlarm &AMsg) { removed.append(AMsg.AlarmId); });
    // The retries go on until the app answers.
    ClockStep = 0;
    ASSERT_EQ(Link->Connect(), 1);
    // A second ask while the first runs asks nothing more.
    EXPECT_EQ(Link->Connect(), 0);
    ASSERT_TRUE(ProcessEventsUntil([&added] { return !added.isEmpty(); }));
    EXPECT_EQ(added, QStringList{QStringLiteral("ALARMID_HALVO_APP_CANNOT_CONNECT")});
    EXPECT_GE(StateChanges, 1);
    // The retries connect: the warning goes, the connected alarm comes.
    Connects = true;
    ASSERT_TRUE(ProcessEventsUntil([&added] { return added.size() == 2; }));
    EXPECT_EQ(added.back(), QStringLiteral("ALARMID_HALVO_APP_CONNECTED"));
    EXPECT_EQ(removed, QStringList{QStringLiteral("ALARMID_HALVO_APP_CANNOT_CONNECT")});
    // The app ends the link: its alarm, the widget's message, and the retries again.
    removed.clear();
    const int widgetMessages = Main.Count(UmAddWidgetMessage::Id);
    Connects = false;
    ASSERT_TRUE(Events.OnDisconnected);
    Events.OnDisconnected();
    ASSERT_TRUE(ProcessEventsUntil([&added] { return added.size() == 3; }));
    EXPECT_EQ(added.back(), QStringLiteral("ALARMID_HALVO_APP_CANNOT_CONNECT"));
    EXPECT_EQ(removed, QStringList{QStringLiteral("ALARMID_HALVO_APP_CONNECTED")});
    EXPECT_EQ(Main.Count(UmAddWidgetMessage::Id), widgetMessages + 1);
    Connects = true;
    ASSERT_TRUE(ProcessEventsUntil([&added] { return added.size() == 4; }));
    EXPECT_EQ(added.back(), QStringLiteral("ALARMID_HALVO_APP_CONNECTED"));
}

TEST_F(MainRelayLink, NothingIsAskedOrShownWhileTheProgramEnds)
{
    Terminating = true;
    EXPECT_EQ(Link->Connect(), 0);
    EXPECT_EQ(Connector.ConnectionStatus(), THalvoDllConnectionStatus::bcsNotConnected);
}

TEST_F(MainRelayLink, AnswersQueuedForALinkThatWentReachNothing)
{
    bool asked = false;
    WhenShown<TFrmShowHalvoDisconnected>([&asked](TFrmShowHalvoDisconnected *APopup) {
        asked = true;
        APopup->EndWithSession();
    });
    ASSERT_EQ(Link->Connect(), 1);
    // The link goes before any of its connector's answers reached the GUI thread: the first
    // attempt's failure, the retries' end.
    Link.reset();
    ASSERT_TRUE(ProcessEventsUntil([this] {
        return Attempts >= 2
               && Connector.ConnectionStatus() == THalvoDllConnectionStatus::bcsNotConnected;
    }));
    ProcessEventsFor(50);
    EXPECT_FALSE(asked);
    EXPECT_EQ(StateChanges, 0);
    EXPECT_EQ(Main.Count(UmAddAlarm::Id), 0);
}

TEST_P(MainRelayLinkQuestion, TheQuestionAfterTheRetriesActsOnlyForItsOwnSession)
{
    const TQuestionCase &question = GetParam();
    bool shown = false;
    WhenShown<TFrmShowHalvoDisconnected>(
        [this, &question, &shown](TFrmShowHalvoDisconnected *APopup) {
            shown = true;
            switch (question.Answer) {
            case TAnswer::aReconnect:
                ClickOn(APopup->ConfirmButton());
                break;
            case TAnswer::aStop:
                ClickOn(APopup->StopButton());
                break;
            case TAnswer::aReconnectAfterTheSessionEnded:
                ++SessionsEnded;
                ClickOn(APopup->ConfirmButton());
                break;
            case TAnswer::aSessionEnds:
                ++SessionsEnded;
                Link->EndSession();
                break;
            }
        });
    ASSERT_EQ(Link->Connect(), 1);
    ASSERT_TRUE(ProcessEventsUntil([&shown] { return shown; }));
    ASSERT_TRUE(
        ProcessEventsUntil([] { return VisibleTopLevel<TFrmShowHalvoDisconnected>() == nullptr; }));
    ProcessEventsUntil([] { return false; }, 20);
    EXPECT_EQ(Main.PostedCount(UmConnectRelayService::Id), question.ConnectAsked ? 1 : 0);
    EXPECT_EQ(AppSettings().Default().UseHalvo(), question.LinkStaysOn);
    EXPECT_EQ(SheetsOpened, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MainRelayLinkQuestion,
    ::testing::Values(TQuestionCase{"reconnect", TAnswer::aReconnect, true, true},
                      TQuestionCase{"stop", TAnswer::aStop, false, false},
                      TQuestionCase{"reconnect_after_the_session_ended",
                                    TAnswer::aReconnectAfterTheSessionEnded, false, true},
                      TQuestionCase{"the_session_ends", TAnswer::aSessionEnds, false, true}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });
