// The main window's signed-in period against the stand-in: a lost live-event connection and its
// way back, the session's end (the refresh token, the server-error block) and every way of
// leaving the program (logout, close, the system's request to end).

#include "MainWindowTests.h"
#include "NotificationTests.h"

#include "EventWaits.h"
#include "ManualDueClock.h"
#include "TestPaths.h"
#include "UAppSettings.h"
#include "UClientSyncMessages.h"
#include "UConstants.h"
#include "UCredentialStores.h"
#include "UDataAccess.GraphQLModules.h"
#include "UDataAccess.SocketIOClients.h"
#include "UDeliveryStatusModalQueues.h"
#include "UDueTimers.h"
#include "UEventQueues.h"
#include "UFendixButtons.h"
#include "UFrameCurrentOrderList.h"
#include "UFrameCurrentOrders.h"
#include "UFrmAlarmMessages.h"
#include "UFrmBlockInternalServerError.h"
#include "UFrmLogOutUserByRefreshTokenExpired.h"
#include "UFrmMain.h"
#include "UFrmPopupMessage.h"
#include "UFrmReconnectSocket.h"
#include "UFrmResynchronizeInformation.h"
#include "UFrmStatusMessage.h"
#include "UHandOvers.h"
#include "UNotificationPresentations.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "UProgramMain.h"
#include "USingleInstances.h"
#include "USleepWatches.h"
#include "USocketReconnections.h"
#include "USystemTimes.h"
#include "UTerminationSignals.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::ordered_json;
using namespace ModalResults;

constexpr qint64 kMinute = 60 * 1000;
const std::vector<std::string> kNamespaces = {"ORDER_INFO", "STORE_INFO", "NOTICE",
                                              "CLIENT_MESSAGE"};

class SessionTest : public TMainWindowTest
{
protected:
    // The rooms of the demo store that are joined now, as the stand-in recorded the joins and
    // leaves since the last clear ("NAMESPACE/room").
    std::set<std::string> RoomsHeld()
    {
        std::set<std::string> held;
        for (const auto &entry : Server->Control("socketio.roomLog")) {
            const std::string room =
                entry["namespace"].get<std::string>() + "/" + entry["room"].get<std::string>();
            if (entry["joined"].get<bool>())
                held.insert(room);
            else
                held.erase(room);
        }
        return held;
    }
    // The namespaces whose store room was left since the room log was cleared.
    std::set<std::string> NamespacesLeft()
    {
        std::set<std::string> left;
        for (const auto &entry : Server->Control("socketio.roomLog"))
            if (!entry["joined"].get<bool>())
                left.insert(entry["namespace"].get<std::string>());
        return left;
    }
    // Whether the stand-in has seen every namespace left: the leaves reach it some time after the
    // program sent them, so this waits for them.
    bool AllRoomsLeft()
    {
        return ProcessEventsUntil([&] { return NamespacesLeft() == FAllNamespaces; });
    }
    // The demo window with its rooms joined and the room log cleared; its login window (which
    // signs nobody in) and the end of its message loop are counted.
    void ShowCounted(TFrmMain &AMain)
    {
        // The update check after a restoration has its own tests; here it would follow whatever
        // target and server an earlier suite of the process left, and could open the mandatory
        // update notice over the resynchronisation.
        AMain.UpdateSettings = nullptr;
        AMain.RunLoginWindow = [this] {
            ++FLogins;
            return false;
        };
        AMain.EndMessageLoop = [this] { ++FEnded; };
        ShowDemoWindow(AMain);
        Server->Control("socketio.roomLog", {{"clear", true}});
    }
    int Renewals() { return Server->Control("stats")["renewals"].get<int>(); }
    // The single-order reads the stand-in was asked for one order.
    static int SingleReadsOf(double AOrderId)
    {
        return static_cast<int>(std::ranges::count(RequestedIds("order"), AOrderId));
    }
    // The store the settings file names for the next start.
    static int SavedStoreId()
    {
        QFile file(QDir(ProgramDataPath()).filePath(QStringLiteral("appSettings.json")));
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const json settings = json::parse(file.readAll().toStdString(), nullptr, false);
        if (!settings.contains("user") || !settings["user"].contains("store-id"))
            return 0;
        return settings["user"]["store-id"].get<int>();
    }

    // Staff would wait; the clock is moved to each due try of the reconnect popup, each
    // resynchronisation step, each new try of the board read after a restoration (whose waits
    // are noted) and the announcement after a read owed to left-out events, and while a try
    // runs they go on (a try that never ends meets its
    // time-out).
    static void DriveRestoration(TFrmMain &AMain, TManualDueClock &AClock,
                                 std::vector<qint64> *AReadWaits = nullptr)
    {
        constexpr qint64 kTickMs = 100;
        // A new try of the read goes first, alone: moving the clock for a popup first would
        // make its wait look shorter than it is.
        TDueTimer &retry = AMain.RestorationReadRetry();
        if (retry.IsActive()) {
            const qint64 wait = retry.DueAtMs() - AClock.NowMs();
            // The short pauses while single reads hold the read back are not waits after a
            // failure.
            if (AReadWaits && wait >= 1000)
                AReadWaits->push_back(wait);
            AClock.Advance(wait);
            return;
        }
        // The orders a read owed to left-out events brought are announced a moment after it.
        if (TDueTimer &announcement = AMain.RestorationAnnouncement(); announcement.IsActive()) {
            AClock.Advance(announcement.DueAtMs() - AClock.NowMs());
            return;
        }
        if (VisibleTopLevel<TFrmReconnectSocket>() != nullptr) {
            TSocketReconnection &reconnection = AMain.Reconnection();
            if (reconnection.IsTrying() || reconnection.IsTokenRenewing())
                AClock.Advance(kTickMs);
            else
                AClock.Advance(reconnection.NextTryAtMs() - AClock.NowMs());
        }
        if (VisibleTopLevel<TFrmResynchronizeInformation>() != nullptr)
            AClock.Advance(TResynchronizeSteps::kMinPauseMs + TResynchronizeSteps::kPauseSpreadMs);
    }

    const std::set<std::string> FAllNamespaces{kNamespaces.begin(), kNamespaces.end()};
    int FLogins = 0;
    int FEnded = 0;
};

// The server refuses the connection for ten minutes on the hand-moved clock, during which an
// order is made and the access token expires: the popup tries with growing waits and never
// gives up, Esc and a press on the dimmed area leave it trying, the token is renewed once; once
// the server accepts, every room is joined again, the board is read again and the order made
// during the outage is on it, read once as its live event would have had it read.
TEST_F(SessionTest, AnOutageIsRiddenOutAndTheOrderMadeDuringItShowsOnce)
{
    TManualDueClock clock;
    TRecordedSounds sounds;
    TFrmMain main;
    main.UpdateSettings = nullptr;
    int ended = 0;
    main.EndMessageLoop = [&ended] { ++ended; };
    ShowDemoWindow(main);
    TSocketReconnection &reconnection = main.Reconnection();
    reconnection.SetRandom([](int) { return 0; });
    const int readsBefore = main.FullReadsDone();
    const int renewalsBefore = Renewals();
    Server->Control("socketio.roomLog", {{"clear", true}});
    Server->Control("gqlVariables", {{"clear", true}});

    std::vector<qint64> waits;
    bool stillOpen = false;
    bool connectedInTime = false;
    double missed = 0;
    int popups = 0;
    // Resynchronisation pauses pass at once.
    TWindowWatch resync([&] {
        if (VisibleTopLevel<TFrmResynchronizeInformation>() != nullptr)
            clock.Advance(TResynchronizeSteps::kMinPauseMs + TResynchronizeSteps::kPauseSpreadMs);
    });
    WhenShown<TFrmReconnectSocket>(
        [&](TFrmReconnectSocket *APopup) {
            ++popups;
            const qint64 lostAt = clock.NowMs();
            missed = PushOrder();
            Server->Control("expireTokens");
            // Refused tries: each one ends by itself, and the wait before the next grows. Each
            // step waits for the end of the try it made due, which a renewal of the token may
            // put off (the try starts once the renewal has ended).
            int triesEnded = 0;
            const QObject counting;
            QObject::connect(&reconnection, &TSocketReconnection::TryEnded, &counting,
                             [&triesEnded](bool) { ++triesEnded; });
            constexpr std::size_t kMostTries = 100;
            while (clock.NowMs() - lostAt < 10 * kMinute) {
                const qint64 wait = reconnection.NextTryAtMs() - clock.NowMs();
                waits.push_back(wait);
                if (wait <= 0 || waits.size() > kMostTries) {
                    ADD_FAILURE() << "a try fell due without a wait after " << waits.size() - 1
                                  << " tries";
                    return;
                }
                const int ended = triesEnded;
                clock.Advance(wait);
                if (!ProcessEventsUntil([&] { return triesEnded > ended; }, 20000)) {
                    ADD_FAILURE() << "a refused try never ended";
                    return;
                }
            }
            PressKey(APopup, Qt::Key_Escape);
            ClickDimming(APopup);
            ProcessEventsFor(50);
            stillOpen = APopup->isVisible();
            // The server takes connections again: the first try meets the expired token and
            // renews it, the next one connects.
            Server->Control("socketio.outage", {{"refuseMs", 0}});
            connectedInTime = ProcessEventsUntil(
                [&] {
                    if (!reconnection.IsReconnecting())
                        return true;
                    if (!reconnection.IsTrying() && !reconnection.IsTokenRenewing())
                        clock.Advance(reconnection.NextTryAtMs() - clock.NowMs());
                    return false;
                },
                30000);
        },
        10000);
    Server->Control("socketio.outage", {{"refuseMs", 60 * kMinute}});
    ASSERT_TRUE(ProcessEventsUntil([&] { return popups == 1; }, 20000)) << DumpLogs();
    ASSERT_TRUE(connectedInTime) << DumpLogs();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(main.IsTerminating());
    ASSERT_GE(waits.size(), 10U);
    // 2, 12, 22, 32, 42 seconds, then 42 seconds each.
    EXPECT_EQ(waits[0], 2000);
    EXPECT_EQ(waits[1], 12000);
    EXPECT_EQ(waits[4], 42000);
    EXPECT_EQ(waits.back(), 42000);

    ASSERT_TRUE(WaitForRooms(kBoardStoreId, kNamespaces));
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return main.FullReadsDone() > readsBefore && OnBoard(main, missed)
               && !main.RefreshingOneOrder()
               && VisibleTopLevel<TFrmResynchronizeInformation>() == nullptr;
    })) << DumpLogs();
    ProcessEventsFor(200);
    EXPECT_EQ(Renewals(), renewalsBefore + 1);
    EXPECT_EQ(LogCount(QStringLiteral("MAINWINDOW_SOCKET_RESTORED")), 1);
    EXPECT_EQ(LogCount(QStringLiteral("MAINWINDOW_MISSED_ORDERS")), 1) << DumpLogs();
    EXPECT_EQ(SingleReadsOf(missed), 1);
    EXPECT_EQ(RoomsHeld().size(), kNamespaces.size());
}

// The connection is lost while the access token has expired. A token the server has refused
// already (a request met it and its renewal failed) is renewed before the first try connects;
// one the first try learns about (the live-event server refuses it) is renewed and the next try
// follows at once. Either way the window is back after the first wait alone (2 s on the
// hand-moved clock), never after the wait of a failed try as well.
struct TExpiredReconnectCase
{
    const char *Name;
    bool KnownBeforeTheLoss;
    int Tries; // tries until connected
};

void PrintTo(const TExpiredReconnectCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class SessionExpiredReconnectTest : public SessionTest,
                                    public ::testing::WithParamInterface<TExpiredReconnectCase>
{
};

TEST_P(SessionExpiredReconnectTest, RenewsBeforeItWaitsForAnotherTry)
{
    TManualDueClock clock;
    TFrmMain main;
    ShowCounted(main);
    TSocketReconnection &reconnection = main.Reconnection();
    reconnection.SetRandom([](int) { return 0; });
    // The board's delivery quotes, read in the background, would meet the expired token and
    // renew it before the test's step does: they wait until the end.
    ASSERT_TRUE(ProcessEventsUntil([] { return GraphQLModule().RunningThreadCount() == 0; }));
    Server->Control("delay",
                    {{"operationName", "preDeliveryPossible"}, {"hold", true}, {"count", 1000}});
    const int renewalsBefore = Renewals();
    if (GetParam().KnownBeforeTheLoss) {
        Server->Control("expireTokens");
        Server->Control("fail", {{"operationName", "generateAccessToken"}, {"status", 503}});
        WindowMessages::Send(UmRefreshOrders());
        ASSERT_TRUE(ProcessEventsUntil([&] {
            return LogCount(QStringLiteral("MAINWINDOW_TOKEN_RENEWAL")) == 1;
        })) << DumpLogs();
    } else {
        Server->Control("socketio.expireToken",
                        {{"token", CurrentUser()->GetAccessToken().toStdString()}});
    }
    int tries = 0;
    qint64 downForMs = -1;
    QObject::connect(&reconnection, &TSocketReconnection::TryEnded, &main, [&](bool AConnected) {
        ++tries;
        if (AConnected)
            downForMs = reconnection.LostForMs();
    });
    // Staff wait for each due try; the clock moves for nothing else while the popup is up (a
    // try or a renewal under way stops it), and the resynchronisation afterwards passes at once.
    TWindowWatch drive([&] {
        if (VisibleTopLevel<TFrmReconnectSocket>() != nullptr && reconnection.IsReconnecting()
            && !reconnection.IsTrying() && !reconnection.IsTokenRenewing())
            clock.Advance(std::max<qint64>(0, reconnection.NextTryAtMs() - clock.NowMs()));
        if (VisibleTopLevel<TFrmResynchronizeInformation>() != nullptr)
            clock.Advance(TResynchronizeSteps::kMinPauseMs + TResynchronizeSteps::kPauseSpreadMs);
    });
    Server->Control("socketio.outage", {{"refuseMs", 0}});
    ASSERT_TRUE(ProcessEventsUntil([&] { return downForMs >= 0; }, 30000)) << DumpLogs();
    EXPECT_EQ(downForMs, TSocketReconnection::kFirstWaitMs);
    EXPECT_EQ(tries, GetParam().Tries);
    EXPECT_EQ(Renewals(), renewalsBefore + 1);
    EXPECT_TRUE(WaitForRooms(kBoardStoreId, kNamespaces));
    Server->Control("release");
}

INSTANTIATE_TEST_SUITE_P(Tokens, SessionExpiredReconnectTest,
                         ::testing::Values(TExpiredReconnectCase{"KnownBeforeTheLoss", true, 1},
                                           TExpiredReconnectCase{"LearntByTheFirstTry", false, 2}),
                         [](const auto &AInfo) { return std::string(AInfo.param.Name); });

// A server that restarts as the program reads its board again fails that read (here the proxy
// in front of it answers 502): the read is tried again, after 1 s and then 2 s, while the
// connection stays up, until the board holds the order made during the outage; that order is
// announced once, and a later restoration starts the waits afresh.
TEST_F(SessionTest, ARestorationsReadCutShortIsTriedAgainUntilTheBoardIsCurrent)
{
    TManualDueClock clock;
    TFrmMain main;
    ShowCounted(main);
    main.Reconnection().SetRandom([](int) { return 0; });
    std::vector<qint64> waits;
    TWindowWatch drive([&] { DriveRestoration(main, clock, &waits); });

    Server->Control("fail", {{"operationName", "orders"}, {"status", 502}, {"count", 2}});
    Server->Control("socketio.outage", {{"refuseMs", 0}});
    const double missed = PushOrder();
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            return LogCount(QStringLiteral("MAINWINDOW_SOCKET_RESTORED")) == 1
                   && !main.IsBoardReadOwed()
                   && VisibleTopLevel<TFrmResynchronizeInformation>() == nullptr;
        },
        30000))
        << DumpLogs();
    EXPECT_TRUE(OnBoard(main, missed));
    EXPECT_EQ(main.RestorationReadFailures(), 2);
    EXPECT_EQ(waits, (std::vector<qint64>{1000, 2000}));
    EXPECT_EQ(LogCount(QStringLiteral("MAINWINDOW_MISSED_ORDERS")), 1) << DumpLogs();
    // The announcement reads the order once; that read may start a turn after the log line.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return SingleReadsOf(missed) >= 1 && !main.RefreshingOneOrder(); }));
    ProcessEventsFor(200);
    EXPECT_EQ(SingleReadsOf(missed), 1);

    // The next restoration's read fails once: its wait starts again at 1 s.
    waits.clear();
    Server->Control("fail", {{"operationName", "orders"}, {"status", 502}, {"count", 1}});
    Server->Control("socketio.outage", {{"refuseMs", 0}});
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            return LogCount(QStringLiteral("MAINWINDOW_SOCKET_RESTORED")) == 2
                   && !main.IsBoardReadOwed();
        },
        30000))
        << DumpLogs();
    EXPECT_EQ(main.RestorationReadFailures(), 1);
    EXPECT_EQ(waits, (std::vector<qint64>{1000}));
    EXPECT_EQ(LogCount(QStringLiteral("MAINWINDOW_MISSED_ORDERS")), 1);
}

// The connection drops again while the board is being read after its return, and that read
// answers while the connection is still down: the orders made during either outage are
// announced, each once, when the connection is back for good; none of the orders the board
// showed before the first loss is announced (each would sound and open its popup again).
TEST_F(SessionTest, ALossDuringTheRestorationsReadAnnouncesOnlyTheOrdersMissed)
{
    TManualDueClock clock;
    TFrmMain main;
    ShowCounted(main);
    main.Reconnection().SetRandom([](int) { return 0; });
    Server->Control("gqlVariables", {{"clear", true}});
    // The popups run modally: each step is taken from the watch, inside their loops.
    enum class TStep { tFirstReturn, tSecondLoss, tReadAnswered, tSecondReturn };
    TStep step = TStep::tFirstReturn;
    double second = 0;
    int readsBefore = 0;
    TWindowWatch drive([&] {
        switch (step) {
        case TStep::tFirstReturn:
            // The board's read after the first return is held; the connection drops again.
            if (LogCount(QStringLiteral("MAINWINDOW_SOCKET_RESTORED")) == 1
                && main.FullReadRunning()) {
                readsBefore = main.FullReadsDone();
                Server->Control("socketio.outage", {{"refuseMs", 60 * kMinute}});
                second = PushOrder();
                step = TStep::tSecondLoss;
            }
            break;
        case TStep::tSecondLoss:
            // Noticed: the held read answers while the connection is down.
            if (main.Reconnection().IsReconnecting()) {
                Server->Control("release");
                step = TStep::tReadAnswered;
            }
            break;
        case TStep::tReadAnswered:
            if (main.FullReadsDone() > readsBefore && !main.RefreshingOneOrder()) {
                Server->Control("socketio.outage", {{"refuseMs", 0}});
                step = TStep::tSecondReturn;
            }
            break;
        case TStep::tSecondReturn:
            break;
        }
        DriveRestoration(main, clock);
    });

    Server->Control("delay", {{"operationName", "orders"}, {"hold", true}, {"count", 1}});
    Server->Control("socketio.outage", {{"refuseMs", 0}});
    const double first = PushOrder();
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            return step == TStep::tSecondReturn
                   && LogCount(QStringLiteral("MAINWINDOW_SOCKET_RESTORED")) == 2
                   && !main.IsBoardReadOwed() && !main.RefreshingOneOrder()
                   && VisibleTopLevel<TFrmResynchronizeInformation>() == nullptr
                   && VisibleTopLevel<TFrmReconnectSocket>() == nullptr;
        },
        60000))
        << DumpLogs();
    ProcessEventsFor(200);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !main.RefreshingOneOrder(); }));
    EXPECT_TRUE(OnBoard(main, first));
    EXPECT_TRUE(OnBoard(main, second));
    int announced = 0;
    const auto entries = Logs->Logger().Entries();
    for (std::size_t i = FLogStart; i < entries.size(); ++i)
        if (entries[i].Code == QLatin1String("MAINWINDOW_MISSED_ORDERS"))
            announced += entries[i].Message.section(QLatin1Char(' '), 0, 0).toInt();
    EXPECT_EQ(announced, 2) << DumpLogs();
    // An announcement reads its order, as the order's own live event would have had it read.
    std::vector<double> readAlone = RequestedIds("order");
    std::ranges::sort(readAlone);
    EXPECT_EQ(readAlone, (std::vector<double>{std::min(first, second), std::max(first, second)}));
}

// An order announced while the board's read after a restored connection waits on the server
// came while connected: it is on the board right after that read, with no further read, and it
// is never announced again as an order that arrived while the connection was down. The server's
// clock runs a minute ahead of the time written on its orders (the platform stamped the order
// before the server told of it), so that the order looks older than the connection's return.
TEST_F(SessionTest, AnOrderToldWhileTheRestorationsReadWaitsShowsAfterItAndIsNeverMissed)
{
    TManualDueClock clock;
    TFrmMain main;
    ShowCounted(main);
    main.Reconnection().SetRandom([](int) { return 0; });
    Server->Control("clock", {{"offsetMs", kMinute}});
    TWindowWatch drive([&] { DriveRestoration(main, clock); });

    Server->Control("delay", {{"operationName", "orders"}, {"hold", true}, {"count", 1}});
    Server->Control("socketio.outage", {{"refuseMs", 0}});
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            return LogCount(QStringLiteral("MAINWINDOW_SOCKET_RESTORED")) == 1
                   && Server->Control("held")["held"] == 1;
        },
        30000))
        << DumpLogs();
    ASSERT_TRUE(main.FullReadRunning());
    const int reads = main.FullReadsDone();
    const std::size_t asked = Variables("orders").size();
    const int queued = SocketIoQueueHandler().Count();
    const double told = PushOrder();
    ASSERT_TRUE(ProcessEventsUntil([&] { return SocketIoQueueHandler().Count() > queued; }))
        << DumpLogs();
    Server->Control("release");
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.FullReadsDone() > reads; })) << DumpLogs();
    ASSERT_TRUE(ProcessEventsUntil([&] { return OnBoard(main, told); })) << DumpLogs();
    EXPECT_EQ(main.FullReadsDone(), reads + 1);
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            return !main.IsBoardReadOwed() && !main.RefreshingOneOrder()
                   && SocketIoQueueHandler().Count() == 0
                   && VisibleTopLevel<TFrmResynchronizeInformation>() == nullptr;
        },
        30000))
        << DumpLogs();
    ProcessEventsFor(200);
    EXPECT_EQ(LogCount(QStringLiteral("MAINWINDOW_MISSED_ORDERS")), 0) << DumpLogs();
    EXPECT_EQ(Variables("orders").size(), asked);
    // Read once, for its own event.
    EXPECT_EQ(SingleReadsOf(told), 1);
}

// The computer sleeps and wakes: the connection made afresh quietly reads the board again, and
// an order made while the computer slept (its live event went to the connection that died) is
// announced once, as after a lost connection, without the reconnect popup.
TEST_F(SessionTest, AnOrderMadeWhileTheComputerSleptIsAnnouncedAfterTheQuietReconnection)
{
    TFrmMain main;
    ShowCounted(main);
    // A watch that hears no bus: the test announces the sleep itself.
    auto watch = std::make_unique<TSleepWatch>(QStringLiteral("unix:path=/nonexistent"), nullptr);
    TSleepWatch *sleep = watch.get();
    main.WatchSleep(std::move(watch));
    int popups = 0;
    TWindowWatch popupWatch([&popups] {
        if (VisibleTopLevel<TFrmReconnectSocket>() != nullptr)
            ++popups;
    });
    emit sleep->Suspending();
    const double missed = PushOrder(false);
    emit sleep->Resumed();
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            return main.QuietReconnects() == 1 && main.AllNamespacesJoined()
                   && OnBoard(main, missed) && !main.IsBoardReadOwed() && !main.FullReadRunning()
                   && SingleReadsOf(missed) >= 1 && !main.RefreshingOneOrder();
        },
        30000))
        << DumpLogs();
    ProcessEventsFor(200);
    EXPECT_EQ(LogCount(QStringLiteral("MAINWINDOW_MISSED_ORDERS")), 1) << DumpLogs();
    EXPECT_EQ(SingleReadsOf(missed), 1);
    EXPECT_EQ(popups, 0);
    EXPECT_EQ(LogCount(QStringLiteral("SOCKETIO_DISCONNECTED")), 0);
}

// The store is entered again (a server event asks for it) while the board's read after a
// restored connection waits on the server: that read is owed all the same, and the order made
// while the connection was down is announced after it, once.
TEST_F(SessionTest, AStoreEnteredAgainDuringTheRestorationsReadStillAnnouncesTheOrderMissed)
{
    TManualDueClock clock;
    TFrmMain main;
    ShowCounted(main);
    main.Reconnection().SetRandom([](int) { return 0; });
    TWindowWatch drive([&] { DriveRestoration(main, clock); });
    const double missed = PushOrder(false);
    Server->Control("delay", {{"operationName", "orders"}, {"hold", true}, {"count", 1}});
    Server->Control("socketio.outage", {{"refuseMs", 0}});
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            return LogCount(QStringLiteral("MAINWINDOW_SOCKET_RESTORED")) == 1
                   && Server->Control("held")["held"] == 1;
        },
        30000))
        << DumpLogs();
    UmChangeCurrentStore again;
    static_cast<TCurrentStoreParams &>(again) = StoreReentryParams(kBoardStoreId);
    ASSERT_EQ(WindowMessages::Send(again), 1);
    Server->Control("release");
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            return OnBoard(main, missed) && !main.IsBoardReadOwed() && !main.FullReadRunning()
                   && VisibleTopLevel<TFrmResynchronizeInformation>() == nullptr
                   && SingleReadsOf(missed) >= 1 && !main.RefreshingOneOrder();
        },
        30000))
        << DumpLogs();
    ProcessEventsFor(200);
    EXPECT_EQ(LogCount(QStringLiteral("MAINWINDOW_MISSED_ORDERS")), 1) << DumpLogs();
    EXPECT_EQ(SingleReadsOf(missed), 1);
}

// A new order whose live event the program leaves out: the board is read again as after a lost
// connection, the order is on it and is announced once, as its event would have had it. A burst
// of events left out costs one read. Each way an event may be left out is a case.
struct TLeftOutCase
{
    const char *Name;
    // The events the server sends in one go for the order AOrderId, on the store's order room.
    json (*Events)(double AOrderId);
    // The connection stays (else it ends and is restored, which reads the board), and so many
    // events are left out.
    bool ConnectionKept;
    int LeftOut;
    // The server's replies tell a time this much earlier than its orders' creation times say:
    // the program's clock, which follows the replies, is behind the server's.
    qint64 ClockBehindMs = 0;
};

void PrintTo(const TLeftOutCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

// The order's creation event as the server sends it, with AExtra's keys added.
json OrderCreated(double AOrderId, const json &AExtra)
{
    json data = {{"orderId", AOrderId},
                 {"storeId", 101},
                 {"orderAgencyId", "marvento"},
                 {"orderChannel", "ETC"},
                 {"dropRoadAddress", "서울 강남구 테헤란로 1"}};
    data.update(AExtra);
    return {{"event", "ORDER_CREATE_FOR_ORDER"}, {"data", data}};
}

// Over 64 KB of tiny values, whose reading would take over three times their text.
json TinyValues()
{
    return json::array_t(40000, json(0));
}

// Values nested deeper than the client reads.
json TooDeep()
{
    json value = json::array();
    for (int depth = 0; depth < 200; ++depth)
        value = json::array({value});
    return value;
}

class SessionLeftOutTest : public SessionTest, public ::testing::WithParamInterface<TLeftOutCase>
{
};

TEST_P(SessionLeftOutTest, TheBoardIsReadAgainAndTheOrderShows)
{
    const TLeftOutCase &c = GetParam();
    TManualDueClock clock;
    TFrmMain main;
    ShowCounted(main);
    main.Reconnection().SetRandom([](int) { return 0; });
    // Staff wait; the clock moves once every event of the burst has arrived.
    TWindowWatch drive([&] {
        if (LogCount(QStringLiteral("MAINWINDOW_EVENT_LEFT_OUT")) >= c.LeftOut)
            DriveRestoration(main, clock);
    });
    if (c.ClockBehindMs > 0) {
        Server->Control("clock", {{"offsetMs", -c.ClockBehindMs}});
        // A reply with the new time sets the program's clock.
        const int before = main.FullReadsDone();
        UmRefreshOrders refresh;
        refresh.ForceRefresh = true;
        WindowMessages::Send(refresh);
        ASSERT_TRUE(ProcessEventsUntil([&] {
            return main.FullReadsDone() > before && !main.FullReadRunning();
        })) << DumpLogs();
    }
    const int reads = main.FullReadsDone();
    const double order = PushOrder(false);
    Server->Control(
        "socketio.emitList",
        {{"namespace", "ORDER_INFO"}, {"room", kBoardStoreId}, {"events", c.Events(order)}});
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            return OnBoard(main, order) && !main.IsBoardReadOwed() && !main.FullReadRunning()
                   && !main.Reconnection().IsReconnecting()
                   && VisibleTopLevel<TFrmResynchronizeInformation>() == nullptr
                   && LogCount(QStringLiteral("MAINWINDOW_MISSED_ORDERS")) == 1;
        },
        30000))
        << DumpLogs();
    // The announcement reads the order, as its own event would have.
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return SingleReadsOf(order) == 1 && !main.RefreshingOneOrder();
    })) << DumpLogs();
    if (c.ConnectionKept) {
        EXPECT_EQ(main.FullReadsDone(), reads + 1);
        EXPECT_EQ(LogCount(QStringLiteral("MAINWINDOW_EVENT_LEFT_OUT")), c.LeftOut);
        EXPECT_EQ(LogCount(QStringLiteral("SOCKETIO_DISCONNECTED")), 0) << DumpLogs();
    }
    ProcessEventsFor(200);
    EXPECT_EQ(LogCount(QStringLiteral("MAINWINDOW_MISSED_ORDERS")), 1) << DumpLogs();
    EXPECT_EQ(SingleReadsOf(order), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SessionLeftOutTest,
    ::testing::Values(
        TLeftOutCase{"TooCostlyToRead",
                     [](double AOrderId) {
                         return json::array({OrderCreated(AOrderId, {{"extra", TinyValues()}})});
                     },
                     true, 1},
        TLeftOutCase{"ABurstTooCostlyToRead",
                     [](double AOrderId) {
                         json events = json::array();
                         for (int i = 0; i < 3; ++i)
                             events.push_back(
                                 OrderCreated(i == 1 ? AOrderId : 0, {{"extra", TinyValues()}}));
                         return events;
                     },
                     true, 3},
        TLeftOutCase{"TooCostlyToReadWithTheServersClockAhead",
                     [](double AOrderId) {
                         return json::array({OrderCreated(AOrderId, {{"extra", TinyValues()}})});
                     },
                     true, 1, 3000},
        TLeftOutCase{"TooDeep",
                     [](double AOrderId) {
                         return json::array({OrderCreated(AOrderId, {{"extra", TooDeep()}})});
                     },
                     false, 0}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

// What the stand-in sends into the room AStoreId of ANamespace: a live event left out (too costly
// to read; it names no order).
json LeftOutEmit(int AStoreId, const char *ANamespace = "ORDER_INFO")
{
    return {{"namespace", ANamespace},
            {"room", AStoreId},
            {"events", json::array({OrderCreated(0, {{"extra", TinyValues()}})})}};
}

// The ids of the orders the board shows, and of those the server has for it now.
std::set<double> BoardIds(TFrmMain &AMain)
{
    std::set<double> ids;
    for (const TOrder *order : AMain.CurrentOrders())
        ids.insert(order->GetOrderId());
    return ids;
}

std::set<double> ServerBoardIds(int AStoreId)
{
    TOrderList orders;
    bool ended = false;
    const TDateTime now = SystemNow();
    orders.ReadAsync(
        AStoreId, {TOrdersStatus::osCreated, TOrdersStatus::osAccepted, TOrdersStatus::osPrepared},
        now - 1, now + 1.0 / (24 * 60), now - 1, now + 60, [&ended](TObject *) { ended = true; },
        [&ended](TObject *, int, const TGqlErrors &, const QString &) { ended = true; });
    EXPECT_TRUE(ProcessEventsUntil([&ended] { return ended; }));
    std::set<double> ids;
    for (const TOrder *order : orders)
        ids.insert(order->GetOrderId());
    return ids;
}

// Reads owed to left-out events take longer than the gap between those events (the server holds
// each), and a new order is told with its live event while the first one runs: the events left
// out during a read cost one read after it, the live events it held are handled before that read
// begins (the new order is announced, once, while the next read still waits on the server), and
// the board ends as the server has it.
TEST_F(SessionTest, TheLiveEventsHeldByAReadOwedToLeftOutEventsGoBeforeTheNextRead)
{
    TManualDueClock clock;
    TRecordedSounds sounds;
    TFrmMain main;
    ShowCounted(main);
    TWindowWatch drive([&] { DriveRestoration(main, clock); });
    const auto orderSounds = [&sounds] {
        return std::ranges::count(sounds.Played, TSoundEffectType::sftOrderCreated);
    };
    const int reads = main.FullReadsDone();
    const auto held = [] { return Server->Control("held")["held"].get<int>(); };
    Server->Control("delay", {{"operationName", "orders"}, {"hold", true}, {"count", 1}});
    Server->Control("socketio.emitList", LeftOutEmit(kBoardStoreId));
    ASSERT_TRUE(ProcessEventsUntil([&] { return held() == 1; }, 20000)) << DumpLogs();
    const double told = PushOrder();
    Server->Control("socketio.emitList", LeftOutEmit(kBoardStoreId, "STORE_INFO"));
    Server->Control("socketio.emitList", LeftOutEmit(kBoardStoreId, "NOTICE"));
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return LogCount(QStringLiteral("MAINWINDOW_EVENT_LEFT_OUT")) == 3
               && SocketIoQueueHandler().Count() > 0;
    })) << DumpLogs();
    EXPECT_EQ(orderSounds(), 0);

    // The first read answers; the one its events owe is held in its turn.
    Server->Control("release");
    Server->Control("delay", {{"operationName", "orders"}, {"hold", true}, {"count", 1}});
    ASSERT_TRUE(ProcessEventsUntil([&] { return held() == 1; }, 20000)) << DumpLogs();
    EXPECT_TRUE(OnBoard(main, told));
    EXPECT_EQ(SingleReadsOf(told), 1);
    EXPECT_EQ(orderSounds(), 1);
    EXPECT_EQ(main.FullReadsDone(), reads + 1);

    Server->Control("release");
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return !main.IsBoardReadOwed() && !main.FullReadRunning() && !main.RefreshingOneOrder()
               && SocketIoQueueHandler().Count() == 0;
    })) << DumpLogs();
    ProcessEventsFor(200);
    EXPECT_EQ(main.FullReadsDone(), reads + 2);
    EXPECT_EQ(orderSounds(), 1);
    EXPECT_EQ(SingleReadsOf(told), 1);
    EXPECT_EQ(LogCount(QStringLiteral("MAINWINDOW_MISSED_ORDERS")), 0) << DumpLogs();
    EXPECT_EQ(BoardIds(main), ServerBoardIds(kBoardStoreId));
}

// A read owed to a left-out event is a read in the background: the board keeps its orders in
// view (no skeleton) without the hourglass while it waits on the server, and the delivery quotes
// read a moment ago are not asked again.
TEST_F(SessionTest, AReadOwedToALeftOutEventIsQuiet)
{
    TManualDueClock clock;
    TFrmMain main;
    ShowCounted(main);
    TWindowWatch drive([&] { DriveRestoration(main, clock); });
    const auto quotesAsked = [] { return Variables("preDeliveryPossible").size(); };
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return quotesAsked() > 0 && PreDeliveryPossibleQueueHandler().Count() == 0;
    })) << DumpLogs();
    ProcessEventsFor(300);
    const std::size_t asked = quotesAsked();
    const int shown = main.CurrentOrdersPage()->OrderList()->FilteredOrders().Count();
    ASSERT_GT(shown, 0);
    const int reads = main.FullReadsDone();

    Server->Control("delay", {{"operationName", "orders"}, {"hold", true}, {"count", 1}});
    Server->Control("socketio.emitList", LeftOutEmit(kBoardStoreId));
    ASSERT_TRUE(ProcessEventsUntil([] { return Server->Control("held")["held"] == 1; }, 20000))
        << DumpLogs();
    EXPECT_TRUE(main.FullReadRunning());
    EXPECT_FALSE(SocketIoQueueHandler().CanProcessing());
    EXPECT_FALSE(main.CurrentOrdersPage()->SkeletonPane()->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(main.CurrentOrdersPage()->OrderList()->FilteredOrders().Count(), shown);

    Server->Control("release");
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return main.FullReadsDone() > reads && !main.FullReadRunning() && !main.IsBoardReadOwed();
    })) << DumpLogs();
    ProcessEventsFor(300);
    EXPECT_EQ(quotesAsked(), asked);
    EXPECT_EQ(main.CurrentOrdersPage()->OrderList()->FilteredOrders().Count(), shown);
}

// A read of the board fails: one owed to a left-out event (quiet, tried again after the waits
// that follow failed reads), over the demo board or over an empty one, or one that staff's
// refresh asked. A quiet read's failures leave the orders in view, without the error pane, and
// tell staff once for the whole run of failed tries; over an empty board, and for a read that
// is not quiet, every failure shows the error pane and its toast, as always.
struct TFailedBoardReadCase
{
    const char *Name;
    // The store has no orders.
    bool NoOrders;
    // A live event left out asks the read (else a refresh, not quiet).
    bool LeftOut;
    // The reads that fail before one succeeds (a refresh is not tried again by itself: one).
    int Failures;
    // The error pane showed at some moment, and the toasts shown.
    bool ErrorPane;
    int Toasts;
};

void PrintTo(const TFailedBoardReadCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class SessionFailedReadTest : public SessionTest,
                              public ::testing::WithParamInterface<TFailedBoardReadCase>
{
};

TEST_P(SessionFailedReadTest, OnlyAQuietReadsFailureLeavesTheOrdersInViewAndTellsOnce)
{
    const TFailedBoardReadCase &c = GetParam();
    TManualDueClock clock;
    TFrmMain main;
    ShowCounted(main);
    if (c.NoOrders) {
        Server->Control("seedOrders", {{"orders", json::array()}});
        const int before = main.FullReadsDone();
        UmRefreshOrders refresh;
        refresh.ForceRefresh = true;
        WindowMessages::Send(refresh);
        ASSERT_TRUE(ProcessEventsUntil([&] {
            return main.FullReadsDone() > before && !main.FullReadRunning();
        })) << DumpLogs();
    }
    ASSERT_EQ(main.CurrentOrders().Count() == 0, c.NoOrders);
    const TFrameCurrentOrders *page = main.CurrentOrdersPage();
    const auto shown = [page] { return page->OrderList()->FilteredOrders().Count(); };
    const int shownBefore = shown();
    const int reads = main.FullReadsDone();
    const int toasts = LogCount(QStringLiteral("MAINWINDOW_TOAST"));
    // What staff see at each moment, before the clock moves to the next try.
    bool errorPane = false;
    int fewestShown = shownBefore;
    std::vector<qint64> waits;
    // Every read fails until the board's has failed so often (the empty pane's own read of the
    // orders finished today may take a failure meanwhile); the next try succeeds.
    bool failing = true;
    TWindowWatch drive([&] {
        errorPane = errorPane || page->ErrorPane()->isVisibleTo(page);
        fewestShown = std::min(fewestShown, shown());
        const int failures =
            c.LeftOut ? main.RestorationReadFailures() : main.FullReadsDone() - reads;
        if (failing && failures >= c.Failures) {
            Server->Control("clearFaults");
            failing = false;
        }
        DriveRestoration(main, clock, &waits);
    });

    Server->Control("fail", {{"operationName", "orders"}, {"status", 502}, {"count", 1000}});
    if (c.LeftOut) {
        Server->Control("socketio.emitList", LeftOutEmit(kBoardStoreId));
    } else {
        UmRefreshOrders refresh;
        refresh.ForceRefresh = true;
        WindowMessages::Send(refresh);
    }
    const int readsAsked = c.LeftOut ? c.Failures + 1 : 1;
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            return main.FullReadsDone() >= reads + readsAsked && !main.FullReadRunning()
                   && !main.IsBoardReadOwed();
        },
        30000))
        << DumpLogs();
    ProcessEventsFor(100);
    EXPECT_EQ(errorPane, c.ErrorPane);
    EXPECT_EQ(LogCount(QStringLiteral("MAINWINDOW_TOAST")) - toasts, c.Toasts) << DumpLogs();
    if (c.LeftOut) {
        // The orders stayed in view throughout, and the tries kept their waits.
        if (!c.NoOrders)
            EXPECT_EQ(fewestShown, shownBefore);
        std::vector<qint64> expected;
        for (int failure = 0; failure < c.Failures; ++failure)
            expected.push_back(qint64{1000} << failure);
        EXPECT_EQ(waits, expected);
        EXPECT_EQ(main.RestorationReadFailures(), c.Failures);
    } else {
        EXPECT_TRUE(page->ErrorPane()->isVisibleTo(page));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reads, SessionFailedReadTest,
    ::testing::Values(TFailedBoardReadCase{"QuietOverOrders", false, true, 3, false, 1},
                      TFailedBoardReadCase{"QuietOverAnEmptyBoard", true, true, 2, true, 2},
                      TFailedBoardReadCase{"NotQuiet", false, false, 1, true, 1}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

// An order made while the connection was down is announced once the connection is back, as its
// live event would have been: its strip shows the order's drop address.
TEST_F(SessionTest, TheStripOfAnOrderMissedWhileTheConnectionWasDownShowsItsAddress)
{
    TManualDueClock clock;
    TFrmMain main;
    ShowCounted(main);
    main.Reconnection().SetRandom([](int) { return 0; });
    double missed = 0;
    QString shown;
    TWindowWatch drive([&] {
        if (const TFrmStatusMessage *strip = TFrmStatusMessage::Instance();
            missed > 0 && strip != nullptr && strip->isVisible() && strip->OrderId() == missed)
            shown = strip->BottomMessage()->Text();
        DriveRestoration(main, clock);
    });
    Server->Control("socketio.outage", {{"refuseMs", 0}});
    missed = PushOrder();
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            return LogCount(QStringLiteral("MAINWINDOW_SOCKET_RESTORED")) == 1
                   && !main.IsBoardReadOwed() && !shown.isEmpty();
        },
        30000))
        << DumpLogs();
    const TOrder *order = main.CurrentOrders().GetOrder(missed);
    ASSERT_NE(order, nullptr);
    ASSERT_FALSE(order->GetDropRoadAddress().isEmpty());
    EXPECT_EQ(shown, StatusAddressLine(AppSettings().Default().MainAddressType(),
                                       order->GetDropRoadAddress(), order->GetDropJibunAddress(),
                                       order->GetOrderDropAddress().GetBuildingName(),
                                       order->GetDropAddressDetail()));
}

// The connection comes back and is lost again before the reconnect popup has gone (the server
// ends it right after the joins, in the same turn): the popup shows again and tries until the
// connection is back for good. The program is never left without a connection and without
// anybody trying to restore it.
TEST_F(SessionTest, AConnectionLostAgainAsItComesBackIsTriedUntilItIsBack)
{
    TManualDueClock clock;
    TFrmMain main;
    ShowCounted(main);
    TSocketReconnection &reconnection = main.Reconnection();
    reconnection.SetRandom([](int) { return 0; });
    int lossesAsItCameBack = 0;
    const QObject context;
    QObject::connect(&reconnection, &TSocketReconnection::Restored, &context, [&] {
        if (lossesAsItCameBack > 0)
            return;
        ++lossesAsItCameBack;
        UmSocketDisconnected lost;
        lost.Message = QStringLiteral("the server ended the connection");
        WindowMessages::Send(lost);
    });
    int popupsShown = 0;
    const TFrmReconnectSocket *lastPopup = nullptr;
    TWindowWatch drive([&] {
        const TFrmReconnectSocket *popup = VisibleTopLevel<TFrmReconnectSocket>();
        if (popup != nullptr && popup != lastPopup)
            ++popupsShown;
        lastPopup = popup;
        DriveRestoration(main, clock);
    });

    Server->Control("socketio.disconnect", {{"close", true}});
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            return LogCount(QStringLiteral("MAINWINDOW_SOCKET_RESTORED")) == 2
                   && !reconnection.IsReconnecting()
                   && VisibleTopLevel<TFrmReconnectSocket>() == nullptr
                   && VisibleTopLevel<TFrmResynchronizeInformation>() == nullptr;
        },
        30000))
        << "restorations " << LogCount(QStringLiteral("MAINWINDOW_SOCKET_RESTORED"))
        << ", reconnecting " << reconnection.IsReconnecting() << ", popups " << popupsShown
        << DumpLogs();
    EXPECT_EQ(lossesAsItCameBack, 1);
    EXPECT_EQ(popupsShown, 2);
    EXPECT_TRUE(WaitForRooms(kBoardStoreId, kNamespaces));
    EXPECT_EQ(FEnded, 0);
}

// The board's read answers at the start while the live-event namespaces' joins wait on the
// server: an order made then is announced to a room this PC is not in yet, and comes with no
// read. Once the rooms are joined the board is read again, once, and the order is on it.
TEST_F(SessionTest, AnOrderMadeBeforeTheOrderRoomIsJoinedIsReadOntoTheBoard)
{
    const auto holdJoins = [](bool AHold) {
        return Server->Control("socketio.holdJoins", {{"hold", AHold}})["held"].get<int>();
    };
    holdJoins(true);
    // The next test's joins are answered, however this one ends.
    const auto release = qScopeGuard([&holdJoins] { holdJoins(false); });
    // A connection ended meanwhile comes back through the reconnect popup, whose try gets its
    // joins answered.
    WhenShown<TFrmReconnectSocket>([holdJoins](TFrmReconnectSocket *) { holdJoins(false); });
    TFrmMain main;
    main.UpdateSettings = nullptr;
    ShowDemoBoard(main);
    ASSERT_TRUE(ProcessEventsUntil([&] { return holdJoins(true) == 4; })) << DumpLogs();
    ASSERT_EQ(main.FullReadsDone(), 1);
    const double missed = PushOrder();
    ASSERT_FALSE(main.CurrentOrders().Exists(missed));

    // The read after the joins waits on the server: meanwhile the board keeps showing its
    // orders, not the skeleton of a first read.
    Server->Control("delay", {{"operationName", "orders"}, {"hold", true}});
    holdJoins(false);
    ASSERT_TRUE(WaitForRooms(kBoardStoreId, kNamespaces));
    ASSERT_TRUE(ProcessEventsUntil([] { return Server->Control("held")["held"] == 1; }))
        << DumpLogs();
    const TFrameCurrentOrders *page = main.CurrentOrdersPage();
    EXPECT_TRUE(main.FullReadRunning());
    EXPECT_FALSE(page->SkeletonPane()->isVisibleTo(page));
    EXPECT_FALSE(main.CurrentOrders().Exists(missed));
    Server->Control("release");
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.CurrentOrders().Exists(missed); }))
        << DumpLogs();
    ASSERT_TRUE(ProcessEventsUntil([&] { return BoardSettled(main); })) << DumpLogs();
    EXPECT_TRUE(OnBoard(main, missed));
    EXPECT_EQ(main.FullReadsDone(), 2);
    EXPECT_EQ(Variables("orders").size(), 2U);
    EXPECT_FALSE(main.Reconnection().IsReconnecting());
}

// The store's rooms joined again on a connection that is up, or on one that comes back, add no
// read of the board: a store entered again joins its rooms before it reads, and a restored
// connection reads the board after its joins.
struct TRejoinCase
{
    const char *Name;
    // Joins the rooms of the store again, on the stand-in AServer.
    std::function<void(TTestServer &AServer, int AStoreId)> Rejoin;
};

void PrintTo(const TRejoinCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class SessionRejoinTest : public SessionTest, public ::testing::WithParamInterface<TRejoinCase>
{
};

TEST_P(SessionRejoinTest, ReadsTheBoardOnlyAsOftenAsTheWayBackDoes)
{
    TManualDueClock clock;
    TFrmMain main;
    ShowCounted(main);
    main.Reconnection().SetRandom([](int) { return 0; });
    TWindowWatch drive([&] { DriveRestoration(main, clock); });
    const int reads = main.FullReadsDone();
    const std::size_t asked = Variables("orders").size();

    GetParam().Rejoin(*Server, kBoardStoreId);
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return !main.Reconnection().IsReconnecting() && !main.IsBoardReadOwed()
               && VisibleTopLevel<TFrmResynchronizeInformation>() == nullptr
               && main.FullReadsDone() > reads && BoardSettled(main);
    })) << DumpLogs();
    ASSERT_TRUE(WaitForRooms(kBoardStoreId, kNamespaces));
    EXPECT_EQ(main.FullReadsDone(), reads + 1);
    EXPECT_EQ(Variables("orders").size(), asked + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SessionRejoinTest,
    ::testing::Values(TRejoinCase{"StoreEnteredAgain",
                                  [](TTestServer &, int AStoreId) {
                                      UmChangeCurrentStore again;
                                      static_cast<TCurrentStoreParams &>(again) =
                                          StoreReentryParams(AStoreId);
                                      EXPECT_EQ(WindowMessages::Send(again), 1);
                                  }},
                      TRejoinCase{"ConnectionRestored",
                                  [](TTestServer &AServer, int) {
                                      AServer.Control("socketio.outage", {{"refuseMs", 0}});
                                  }}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

// What this PC tells its store's other PCs while the connection is down goes out once every
// namespace is joined again (also when told while a try is connecting, before its joins), and
// only while the store it was told in is still current: after a switch to another store, that
// store's room never hears it. The message is told and the store
// switched while the reconnect popup stands; once the stand-in hears a later message (sent at
// once, on the same connection), everything sent before it has arrived.
struct THeldMessageCase
{
    const char *Name;
    int StoreAtReturn;
    // The namespaces whose store room is joined (the order and sync rooms wait for approval).
    std::vector<std::string> Rooms;
    bool Heard;
    // Told once a try of the popup has started connecting, before its namespaces are joined.
    bool ToldWhileATryConnects = false;
};

void PrintTo(const THeldMessageCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class SessionHeldMessageTest : public SessionTest,
                               public ::testing::WithParamInterface<THeldMessageCase>
{
};

TEST_P(SessionHeldMessageTest, GoesOutOnlyToTheStoreItWasToldIn)
{
    const THeldMessageCase &c = GetParam();
    TManualDueClock clock;
    TFrmMain main;
    ShowCounted(main);
    main.Reconnection().SetRandom([](int) { return 0; });
    Server->Control("socketio.syncData", {{"clear", true}});
    const auto tell = [](TClientSyncEvent AEvent, double AOrderId, int AStoreId) {
        TClientSyncData data;
        data.OrderId = AOrderId;
        data.StoreId = AStoreId;
        SendClientSyncMessage(AEvent, data);
        return ClientSyncMessageText(AEvent, data).toStdString();
    };
    std::string held;
    bool popupShown = false;
    // Staff wait for the connection only once the message is told (and the store switched).
    bool waiting = false;
    WhenShown<TFrmReconnectSocket>(
        [&](TFrmReconnectSocket *) {
            popupShown = true;
            EXPECT_FALSE(main.Socket().Connected());
            if (c.ToldWhileATryConnects) {
                Server->Control("socketio.outage", {{"refuseMs", 0}});
                TSocketReconnection &reconnection = main.Reconnection();
                clock.Advance(reconnection.NextTryAtMs() - clock.NowMs());
                EXPECT_TRUE(reconnection.IsTrying());
            }
            held = tell(TClientSyncEvent::cseStoreUpdateSucceed, 0, kBoardStoreId);
            if (c.StoreAtReturn != kBoardStoreId) {
                UmChangeCurrentStore change;
                static_cast<TCurrentStoreParams &>(change) = StoreEntryParams(c.StoreAtReturn);
                EXPECT_EQ(WindowMessages::Send(change), 1);
                EXPECT_TRUE(ProcessEventsUntil([&] {
                    return CurrentUser()->CurrentStoreId() == c.StoreAtReturn;
                })) << DumpLogs();
            }
            Server->Control("socketio.outage", {{"refuseMs", 0}});
            waiting = true;
        },
        10000);
    TWindowWatch drive([&] {
        if (waiting)
            DriveRestoration(main, clock);
    });
    Server->Control("socketio.outage", {{"refuseMs", 60 * kMinute}});
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            return popupShown && main.Socket().Connected() && main.AllNamespacesJoined()
                   && VisibleTopLevel<TFrmReconnectSocket>() == nullptr;
        },
        30000))
        << DumpLogs();
    ASSERT_EQ(CurrentUser()->CurrentStoreId(), c.StoreAtReturn);
    ASSERT_TRUE(WaitForRooms(c.StoreAtReturn, c.Rooms)) << DumpLogs();

    const std::string later = tell(TClientSyncEvent::cseDeliveryRequestSucceed, 7, 0);
    ASSERT_TRUE(ProcessEventsUntil([&] {
        const std::vector<std::string> heard = SyncData();
        return std::find(heard.begin(), heard.end(), later) != heard.end();
    })) << DumpLogs();
    const std::vector<std::string> expected =
        c.Heard ? std::vector<std::string>{held, later} : std::vector<std::string>{later};
    EXPECT_EQ(SyncData(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, SessionHeldMessageTest,
    ::testing::Values(THeldMessageCase{"TheSameStore", 101, kNamespaces, true},
                      THeldMessageCase{
                          "AnotherStoreSinceThen", 103, {"STORE_INFO", "NOTICE"}, false},
                      THeldMessageCase{"ToldWhileATryConnects", 101, kNamespaces, true, true}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

// The session ends: staff see the forced-logout popup once, which neither Esc nor anything
// but its button ends; its button logs out (the rooms are left) and the login window follows.
// However many requests find the session over; and also when the session ends while a popup is
// open and the popups are closed once more (a close of the child windows without anything to
// run afterwards) before that popup's run has ended.
struct TSessionEndCase
{
    const char *Name;
    void (*End)(TFrmMain &AMain);
};

void PrintTo(const TSessionEndCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class SessionEndTest : public SessionTest, public ::testing::WithParamInterface<TSessionEndCase>
{
};

TEST_P(SessionEndTest, AsksOnceThenShowsTheLoginWindow)
{
    TFrmMain main;
    main.UpdateSettings = nullptr;
    ShowCounted(main);
    int shown = 0;
    TWindowWatch watch([&] {
        if (auto *popup = VisibleTopLevel<TFrmLogOutUserByRefreshTokenExpired>()) {
            ++shown;
            PressKey(popup, Qt::Key_Escape);
            ClickOn(popup->Button());
        }
    });
    GetParam().End(main);
    ASSERT_TRUE(ProcessEventsUntil([&] { return FLogins == 1; })) << DumpLogs();
    ProcessEventsFor(100);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(FLogins, 1);
    EXPECT_EQ(main.LogoutsDone(), 1);
    EXPECT_FALSE(main.Socket().Connected());
    EXPECT_TRUE(AllRoomsLeft());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SessionEndTest,
    ::testing::Values(TSessionEndCase{"ManyRequestsFindItOver",
                                      [](TFrmMain &) {
                                          for (int i = 0; i < 3; ++i)
                                              WindowMessages::Post(UmRefreshTokenExpired());
                                      }},
                      TSessionEndCase{"ThePopupsAreClosedAgainMeanwhile",
                                      [](TFrmMain &AMain) {
                                          WhenShown<TFrmPopupMessage>([](TFrmPopupMessage *) {
                                              WindowMessages::Send(UmRefreshTokenExpired());
                                              WindowMessages::Send(UmCloseChildForms());
                                          });
                                          TFrmPopupMessage::ShowPopup(
                                              &AMain, nullptr, QStringLiteral("팝업"), QString(),
                                              {ModalResults::mrOk}, ModalResults::mrOk,
                                              TPopupMsgType::pmtInfo);
                                      }}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

// The server-error block: only its button ends it, and the program then closes.
TEST_F(SessionTest, TheServerErrorBlockClosesTheProgram)
{
    SignIn();
    TFrmMain main;
    main.UpdateSettings = nullptr;
    int ended = 0;
    main.EndMessageLoop = [&ended] { ++ended; };
    StartWindow(main);
    bool stayed = false;
    WhenShown<TFrmBlockInternalServerError>([&](TFrmBlockInternalServerError *APopup) {
        PressKey(APopup, Qt::Key_Escape);
        APopup->close();
        stayed = APopup->isVisible();
        ClickOn(APopup->Button());
    });
    WindowMessages::Send(UmServerErrorLimitExceeded());
    ASSERT_TRUE(ProcessEventsUntil([&] { return ended == 1; }));
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(main.IsTerminating());
}

// Every way of leaving takes the same path: the settings name the store for the next start, the
// store's rooms are left as the stand-in records, the connection is closed and the message loop
// ends once.
struct TLeaveCase
{
    const char *Name;
    std::function<void(TFrmMain &)> Leave;
};
void PrintTo(const TLeaveCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class SessionLeaveTest : public SessionTest, public ::testing::WithParamInterface<TLeaveCase>
{
};

TEST_P(SessionLeaveTest, SavesTheSettingsLeavesTheRoomsAndEndsOnce)
{
    TFrmMain main;
    main.UpdateSettings = nullptr;
    ShowCounted(main);
    AppSettings().Default().SetUsedStoreId(0);
    AppSettings().Default().SaveSettingFile();
    ASSERT_EQ(SavedStoreId(), 0);

    GetParam().Leave(main);
    ASSERT_TRUE(ProcessEventsUntil([&] { return FEnded == 1; })) << DumpLogs();
    EXPECT_EQ(SavedStoreId(), kBoardStoreId) << DumpLogs();
    EXPECT_FALSE(main.Socket().Connected());
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(AllRoomsLeft());
    // Once whatever the close started has ended, the loop has still ended once.
    EXPECT_TRUE(ProcessEventsUntil(
        [] { return GraphQLModule().RunningThreadCount() == 0 && HandOverPool().Pending() == 0; }));
    EXPECT_EQ(FEnded, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SessionLeaveTest,
    ::testing::Values(
        // The window system's close (its button, Alt+F4): the close question, answered yes.
        TLeaveCase{"CloseEvent",
                   [](TFrmMain &AMain) {
                       WhenShown<TFrmPopupMessage>(
                           [](TFrmPopupMessage *AQuestion) { ClickOn(AQuestion->Button2()); });
                       AMain.close();
                   }},
        // The system's request to end: no question.
        TLeaveCase{"Sigterm",
                   [](TFrmMain &AMain) {
                       auto handlers = std::make_shared<TTerminationSignals>(
                           [&AMain](int) { AMain.CloseWithoutQuestion(); });
                       ASSERT_TRUE(handlers->IsActive());
                       std::raise(SIGTERM);
                       ASSERT_TRUE(ProcessEventsUntil([&] { return AMain.IsTerminating(); }));
                   }},
        TLeaveCase{"Restart",
                   [](TFrmMain &AMain) {
                       WindowMessages::Send(UmRestartApplication());
                       EXPECT_TRUE(AMain.RestartRequested());
                   }}),
    [](const ::testing::TestParamInfo<TLeaveCase> &AInfo) {
        return std::string(AInfo.param.Name);
    });

// After a logout the login window shows; the program ended while it shows (the system's request
// to end, the exception window's restart) keeps the store logged out of as the next start's
// store, as closing that window does.
class SessionLeaveAtLoginTest : public SessionTest, public ::testing::WithParamInterface<TLeaveCase>
{
};

TEST_P(SessionLeaveAtLoginTest, KeepsTheStoreLoggedOutOfForTheNextStart)
{
    TFrmMain main;
    ShowCounted(main);
    bool endedInLogin = false;
    main.RunLoginWindow = [&] {
        ++FLogins;
        GetParam().Leave(main);
        endedInLogin = main.IsTerminating();
        return false;
    };
    AppSettings().Default().SetUsedStoreId(0);
    AppSettings().Default().SaveSettingFile();

    UmLogOut logOut;
    logOut.UserId = CurrentUser()->GetUserId();
    logOut.StoreId = kBoardStoreId;
    WindowMessages::Send(logOut);
    ASSERT_TRUE(ProcessEventsUntil([&] { return FLogins == 1 && FEnded == 1; })) << DumpLogs();
    EXPECT_TRUE(endedInLogin);
    EXPECT_EQ(SavedStoreId(), kBoardStoreId) << DumpLogs();
    EXPECT_TRUE(ProcessEventsUntil(
        [] { return GraphQLModule().RunningThreadCount() == 0 && HandOverPool().Pending() == 0; }));
    EXPECT_EQ(FEnded, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SessionLeaveAtLoginTest,
    ::testing::Values(TLeaveCase{"Sigterm",
                                 [](TFrmMain &AMain) {
                                     auto handlers = std::make_shared<TTerminationSignals>(
                                         [&AMain](int) { AMain.CloseWithoutQuestion(); });
                                     ASSERT_TRUE(handlers->IsActive());
                                     std::raise(SIGTERM);
                                     ASSERT_TRUE(
                                         ProcessEventsUntil([&] { return AMain.IsTerminating(); }));
                                 }},
                      TLeaveCase{"Restart",
                                 [](TFrmMain &AMain) {
                                     WindowMessages::Send(UmRestartApplication());
                                     EXPECT_TRUE(AMain.RestartRequested());
                                 }}),
    [](const ::testing::TestParamInfo<TLeaveCase> &AInfo) {
        return std::string(AInfo.param.Name);
    });

// A restart: this program saves its settings, leaves its rooms and ends its server work; the new
// program, started with "--restart" while this one still holds the single-instance lock, waits
// for it, then signs in by itself on the store and joins its rooms. Asked to end, it ends
// cleanly (under the sanitizers: nothing leaked, no thread left running into the exit). The
// server rotates refresh tokens and the session was renewed before the restart: the new program
// signs in with the token that renewal handed out, the one it spent being refused.
TEST_F(SessionTest, ARestartedProgramWaitsForTheOldOneThenTakesOver)
{
    TSingleInstance instance(ProgramDataPath());
    ASSERT_EQ(instance.Acquire(0), TSingleInstance::TAcquireResult::arAcquired);
    Server->Control("rotateRefreshTokens");
    TFrmMain main;
    ShowCounted(main);
    const int renewals = Renewals();
    const int reads = main.FullReadsDone();
    Server->Control("expireTokens");
    WindowMessages::Send(UmRefreshOrders());
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.FullReadsDone() > reads; })) << DumpLogs();
    ASSERT_EQ(Renewals(), renewals + 1);
    EXPECT_EQ(CredentialStore().Load(kFixtureLoginId).value_or(QString()).toStdString(),
              CurrentUser()->GetRefreshToken().toStdString());
    const auto storeClients = [] {
        int joined = 0;
        for (const auto &client : Server->Control("socketio.clients"))
            for (const auto &room : client["rooms"])
                joined += room == std::to_string(kBoardStoreId) ? 1 : 0;
        return joined;
    };

    WindowMessages::Send(UmRestartApplication());
    ASSERT_TRUE(ProcessEventsUntil([&] { return FEnded == 1; })) << DumpLogs();
    EXPECT_TRUE(main.RestartRequested());
    EXPECT_EQ(SavedStoreId(), kBoardStoreId);
    EXPECT_TRUE(AllRoomsLeft());
    EXPECT_TRUE(ProcessEventsUntil([] { return GraphQLModule().RunningThreadCount() == 0; }));
    ASSERT_TRUE(ProcessEventsUntil([&] { return storeClients() == 0; }));

    // The new program comes up before this one has let go.
    QProcess next;
    next.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    next.start(TestProgramFile(), {QStringLiteral("--restart"), QStringLiteral("--skip-update"),
                                   QStringLiteral("--server=") + Server->BaseUrl(),
                                   QStringLiteral("--ca-file=") + TTestServer::CaFile()});
    ASSERT_TRUE(next.waitForStarted(10000));
    ProcessEventsFor(500);
    EXPECT_EQ(next.state(), QProcess::Running);
    EXPECT_EQ(storeClients(), 0) << "it went on while the old program held the lock";

    instance.Release();
    const bool tookOver = ProcessEventsUntil(
        [&] {
            return storeClients() == static_cast<int>(kNamespaces.size())
                   || next.state() == QProcess::NotRunning;
        },
        60000);
    EXPECT_TRUE(tookOver);
    EXPECT_EQ(storeClients(), static_cast<int>(kNamespaces.size()));
    next.terminate();
    ASSERT_TRUE(ProcessEventsUntil([&] { return next.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(next.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(next.exitCode(), 0);
    EXPECT_EQ(storeClients(), 0);
}

// A logout asks the server first, leaves every room of the store, forgets the automatic
// sign-in and shows the login window. Nothing of the store stays over that window: its alarms
// with their "+n" counter and its status popups with theirs went with the board. Closing the
// login window ends the program with the store it was logged out of as the next start's store.
TEST_F(SessionTest, ALogoutLeavesTheRoomsAndShowsTheLoginWindow)
{
    TFrmMain main;
    main.UpdateSettings = nullptr;
    ShowCounted(main);
    for (int i = 0; i < 7; ++i) {
        UmAddAlarm alarm;
        alarm.AlarmId = QStringLiteral("ALARMID_DELIVERY_AGENCY_OPENED");
        alarm.Identifier = QString::number(i);
        alarm.Title = QStringLiteral("열림");
        WindowMessages::Send(alarm);
    }
    for (int i = 1; i <= 3; ++i)
        DeliveryStatusModalQueueHandler().Enqueue(
            0, i, i, QStringLiteral("marvento"), QStringLiteral("sennit"),
            TDeliveriesStatus::dsAllocated, QStringLiteral("배차"), QString(), QString(), QString(),
            QString(), QString(), QColor(), TSoundEffectType::sftNone);
    ASSERT_TRUE(ProcessEventsUntil([] {
        return TFrmAdditionalAlarmMessages::Instance()
               && TFrmAdditionalAlarmMessages::Instance()->isVisible()
               && TFrmAdditionalStatusMessage::Instance()
               && TFrmAdditionalStatusMessage::Instance()->isVisible();
    }));
    AppSettings().Default().SetUsedStoreId(0);
    AppSettings().Default().SaveSettingFile();
    std::vector<std::string> leftOver;
    main.RunLoginWindow = [&] {
        ++FLogins;
        if (main.AlarmMessages().Count() > 0)
            leftOver.push_back("alarms");
        if (TFrmAdditionalAlarmMessages::Instance()
            && TFrmAdditionalAlarmMessages::Instance()->isVisible())
            leftOver.push_back("the alarms' counter");
        if (TFrmStatusMessage::Instance() && TFrmStatusMessage::Instance()->isVisible())
            leftOver.push_back("a status popup");
        if (TFrmAdditionalStatusMessage::Instance()
            && TFrmAdditionalStatusMessage::Instance()->isVisible())
            leftOver.push_back("the status popups' counter");
        if (DeliveryStatusModalQueueHandler().Count() > 0)
            leftOver.push_back("status popups waiting");
        return false;
    };

    UmLogOut logOut;
    logOut.UserId = CurrentUser()->GetUserId();
    logOut.StoreId = kBoardStoreId;
    WindowMessages::Send(logOut);
    ASSERT_TRUE(ProcessEventsUntil([&] { return FLogins == 1 && FEnded == 1; })) << DumpLogs();
    EXPECT_EQ(leftOver, std::vector<std::string>{});
    EXPECT_EQ(main.LogoutsDone(), 1);
    EXPECT_FALSE(CurrentUser()->LoggedIn());
    EXPECT_FALSE(AppSettings().Default().AutoLogin());
    EXPECT_FALSE(main.Socket().Connected());
    EXPECT_TRUE(AllRoomsLeft());
    EXPECT_EQ(SavedStoreId(), kBoardStoreId);
}

// The logout time is recorded with the token the user still has: the server lets the user go
// only once the record has been answered, even when the record's request is slow.
TEST_F(SessionTest, ALogoutRecordsItsTimeBeforeTheServerLetsTheUserGo)
{
    TFrmMain main;
    ShowCounted(main);
    Server->Control("delay", {{"operationName", "createStoreClientInfoHistory"}, {"hold", true}});

    UmLogOut logOut;
    logOut.UserId = CurrentUser()->GetUserId();
    logOut.StoreId = kBoardStoreId;
    WindowMessages::Send(logOut);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Server->Control("held")["held"] == 1; }));
    const auto logoutsAsked = [] {
        int asked = 0;
        for (const json &request : Server->Control("requests", {{"path", "/graphql"}}))
            asked +=
                request.at("body").get<std::string>().find("\"logoutUser\"") != std::string::npos
                    ? 1
                    : 0;
        return asked;
    };
    // Time for a logout sent meanwhile to arrive: none may.
    ProcessEventsFor(300);
    EXPECT_EQ(logoutsAsked(), 0);
    EXPECT_EQ(FLogins, 0);
    Server->Control("release");
    ASSERT_TRUE(ProcessEventsUntil([&] { return FLogins == 1 && FEnded == 1; })) << DumpLogs();
    EXPECT_TRUE(ProcessEventsUntil([] { return GraphQLModule().RunningThreadCount() == 0; }));
    EXPECT_EQ(DumpLogs().find("createStoreClientInfoHistory"), std::string::npos) << DumpLogs();
    EXPECT_EQ(logoutsAsked(), 1);
    EXPECT_FALSE(CurrentUser()->LoggedIn());
}

// The stand-in killed and started again while orders are made: before each kill one arrives
// live, after each start one is made before the program is back. Afterwards the board holds
// exactly the orders the server lists for it, each once. The waits pass on the hand-moved
// clocks; the figures go to standard output. Five restarts by default; DALVENOR_SOAK_RESTARTS
// asks for more (100 by hand).
TEST_F(SessionTest, TheBoardEqualsTheServersListAfterRepeatedServerRestarts)
{
    constexpr int kDefaultRestarts = 5;
    const int restarts = qEnvironmentVariableIsSet("DALVENOR_SOAK_RESTARTS")
                             ? std::max(1, qEnvironmentVariableIntValue("DALVENOR_SOAK_RESTARTS"))
                             : kDefaultRestarts;
    QTemporaryDir stateFolder;
    TTestServer::TOptions options;
    options.StateFile = stateFolder.filePath(QStringLiteral("standin.json"));
    TTestServer server(options);
    ASSERT_TRUE(server.IsRunning()) << server.Error().toStdString();
    TProgramOptions programOptions;
    programOptions.ServerBase = server.BaseUrl();
    programOptions.CaFile = TTestServer::CaFile();
    ApplyDevelopmentOptions(programOptions);
    server.Control("demo.seed", {{"count", 12}});

    TManualDueClock clock;
    SignIn();
    TFrmMain main;
    main.UpdateSettings = nullptr;
    int ended = 0;
    main.EndMessageLoop = [&ended] { ++ended; };
    int readRetries = 0;
    TWindowWatch drive([&] {
        std::vector<qint64> waits;
        DriveRestoration(main, clock, &waits);
        readRetries += static_cast<int>(waits.size());
    });

    main.Reconnection().SetRandom([](int) { return 0; });
    main.resize(1366, 900);
    main.show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.FullReadsDone() >= 1; }));
    const auto roomsJoined = [&] {
        std::size_t joined = 0;
        for (const auto &client : server.Control("socketio.clients"))
            for (const auto &room : client["rooms"])
                joined += room == std::to_string(kBoardStoreId) ? 1 : 0;
        return joined == kNamespaces.size();
    };
    ASSERT_TRUE(ProcessEventsUntil(roomsJoined)) << DumpLogs();
    // The read after the rooms' join is done before the restarts count reads: it would otherwise
    // pass for a restoration's read and let a restart end before its own read.
    ASSERT_TRUE(ProcessEventsUntil([&] { return BoardSettled(main); })) << DumpLogs();
    std::set<double> made;
    QElapsedTimer elapsed;
    elapsed.start();
    qint64 longestMs = 0;
    for (int i = 0; i < restarts; ++i) {
        QElapsedTimer cycle;
        cycle.start();
        const int readsBefore = main.FullReadsDone();
        const double live = server.Control("demo.pushOrder")["orderIds"].at(0).get<double>();
        made.insert(live);
        ASSERT_TRUE(ProcessEventsUntil([&] { return OnBoard(main, live); })) << i << DumpLogs();
        // Killed and started again before the program looks: a wait for the loss in between
        // would run under the reconnect popup's modal run, which waits for the server.
        server.Kill();
        ASSERT_TRUE(server.Start()) << server.Error().toStdString();
        made.insert(server.Control("demo.pushOrder")["orderIds"].at(0).get<double>());
        ASSERT_TRUE(ProcessEventsUntil(
            [&] {
                return !main.Reconnection().IsReconnecting() && main.FullReadsDone() > readsBefore
                       && !main.IsBoardReadOwed() && !main.RefreshingOneOrder()
                       && VisibleTopLevel<TFrmResynchronizeInformation>() == nullptr;
            },
            30000))
            << i << DumpLogs();
        ASSERT_TRUE(ProcessEventsUntil(roomsJoined)) << i;
        longestMs = std::max(longestMs, cycle.elapsed());
    }
    ProcessEventsUntil([&] { return !main.RefreshingOneOrder(); });

    // The server's list as the last full read asked for it.
    const json reads = server.Control("gqlVariables", {{"operationName", "orders"}});
    ASSERT_FALSE(reads.empty()) << "the last server was never asked for the board";
    const json asked = json::parse(reads.back().get<std::string>());
    const json &conditions = asked["conditions"];
    std::multiset<double> expected;
    for (const auto &order : server.Control("orders")) {
        if (order["storeId"] != kBoardStoreId)
            continue;
        const json &statuses = conditions.value("orderStatus", json::array());
        if (!statuses.empty()
            && std::find(statuses.begin(), statuses.end(), order["status"]) == statuses.end())
            continue;
        expected.insert(order["orderId"].get<double>());
    }
    std::multiset<double> board;
    for (const TOrder *order : main.CurrentOrders())
        board.insert(order->GetOrderId());
    EXPECT_EQ(board, expected);
    for (const double id : made)
        EXPECT_EQ(board.count(id), 1U) << id;
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(LogCount(QStringLiteral("MAINWINDOW_SOCKET_RESTORED")), restarts);
    std::printf("soak: %d server restarts, %zu orders made, board %zu orders, %.1f s in all, "
                "longest restart %lld ms, %d board reads tried again\n",
                restarts, made.size(), board.size(), elapsed.elapsed() / 1000.0,
                static_cast<long long>(longestMs), readRetries);
    main.hide();
}

} // namespace
