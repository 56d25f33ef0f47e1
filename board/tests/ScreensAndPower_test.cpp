// The main window's screens and power: the room it makes for the on-screen keyboard (a table),
// the move to the monitor left when the chosen one is removed, and the quiet reconnection after
// the computer resumes (the login manager's signal on a private bus).

#include "EventWaits.h"
#include "MainWindowTests.h"
#include "WindowTests.h"

#include "UAppSettings.h"
#include "UDataAccess.SocketIOClients.h"
#include "UFendixScreens.h"
#include "UFrmMain.h"
#include "UFrmReconnectSocket.h"
#include "UKeyboardRooms.h"
#include "USleepWatches.h"
#include "USocketReconnections.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

struct TKeyboardRoomCase
{
    const char *Name;
    QRect Control;
    bool Shrinks;
    int ContainerHeight;
    int ScrollSize;
};

class KeyboardRoomCases : public ::testing::TestWithParam<TKeyboardRoomCase>
{
};

// The content starts at 56 and is 700 high; the keyboard covers 500 to 768.
TEST_P(KeyboardRoomCases, ShrinksOnlyForACoveredControlAndClearsItBy80Pixels)
{
    const TKeyboardRoomCase &c = GetParam();
    const TKeyboardRoom room = KeyboardRoom(c.Control, QRect(0, 500, 1024, 268), 56, 700);
    EXPECT_EQ(room.Shrinks, c.Shrinks);
    EXPECT_EQ(room.ContainerHeight, c.ContainerHeight);
    EXPECT_EQ(room.ScrollSize, c.ScrollSize);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyboardRoomCases,
    ::testing::Values(
        // Bottom 640: the content, 444 high, scrolls 640 - 444 - 56 + 80.
        TKeyboardRoomCase{"InTheLowerThird", QRect(100, 600, 200, 40), true, 444, 220},
        TKeyboardRoomCase{"JustCovered", QRect(100, 480, 200, 21), true, 444, 81},
        TKeyboardRoomCase{"AboveTheKeyboard", QRect(100, 300, 200, 40), false, 0, 0},
        TKeyboardRoomCase{"EndingWhereTheKeyboardBegins", QRect(100, 460, 200, 40), false, 0, 0}),
    [](const ::testing::TestParamInfo<TKeyboardRoomCase> &AInfo) {
        return std::string(AInfo.param.Name);
    });

class ScreensAndPower : public TMainWindowTest
{
};

// The window stands on the second monitor, chosen in the settings; the monitor is removed: it
// moves to the one left, and the setting follows. (Xvfb cannot take a screen away while it runs,
// and the offscreen platform neither: the kit's screens stand for the system's, and the removal
// comes as the window system's signal would bring it.)
TEST_F(ScreensAndPower, AMonitorRemovedMovesTheWindowToTheOneLeft)
{
    TTestScreens screens;
    screens.FScreens = {TScreenInfo{QRect(0, 0, 1920, 1040), 96},
                        TScreenInfo{QRect(1920, 0, 1600, 860), 96}};
    IFendixScreens *previous = InstallKitScreens(&screens);
    TFrmMain main;
    ShowDemoWindow(main);
    AppSettings().Default().SetMonitorIndex(1);
    UmMonitorChanged moved;
    moved.Index = 1;
    WindowMessages::Send(moved);
    ASSERT_GE(main.x(), 1920);

    screens.FScreens.removeLast();
    main.ScreensChanged();
    EXPECT_LE(main.x() + main.width(), 1920);
    EXPECT_GE(main.x(), 0);
    EXPECT_EQ(AppSettings().Default().MonitorIndex(), 0);
    InstallKitScreens(previous);
}

// The on-screen keyboard comes up over a control low on the board: the content shrinks to the
// keyboard's top and scrolls the control 80 pixels clear of it as the keyboard slides in; a
// control above the keyboard changes nothing; the keyboard's leave gives the room back.
TEST_F(ScreensAndPower, TheKeyboardShrinksTheContentAndScrollsTheControlClear)
{
    TFrmMain main;
    ShowDemoWindow(main);
    QScrollArea *contents = main.ContentsScrollArea();
    const int fullHeight = contents->height();
    const QPoint contentTop = contents->mapToGlobal(QPoint(0, 0));
    const QRect keyboard(contentTop.x(), contentTop.y() + fullHeight / 2, contents->width(),
                         fullHeight / 2);
    // A control in the lower third, and one near the top.
    auto *low = new QWidget(contents->widget());
    low->setGeometry(20, fullHeight * 3 / 4, 200, 30);
    auto *high = new QWidget(contents->widget());
    high->setGeometry(20, 10, 200, 30);
    low->show();
    high->show();

    bool transition = true;
    bool handled = false;
    main.OnActivatingVirtualKeyboard(nullptr, high, keyboard, transition, handled);
    EXPECT_TRUE(handled);
    EXPECT_FALSE(transition);
    EXPECT_EQ(main.KeyboardScrollSize(), 0);

    main.OnActivatingVirtualKeyboard(nullptr, low, keyboard, transition, handled);
    ASSERT_TRUE(transition);
    QCoreApplication::sendPostedEvents();
    ProcessEventsUntil([&] { return contents->height() <= fullHeight / 2 + 1; }, 5000);
    EXPECT_NEAR(contents->height(), fullHeight / 2, 1);
    main.OnTransitionInTargetContainer(nullptr, 1.0, handled);
    const int lowBottom = low->mapToGlobal(QPoint(0, low->height())).y();
    EXPECT_NEAR(keyboard.top() - lowBottom, kKeyboardClearancePx, 2);

    main.OnDeactivatingVirtualKeyboard(nullptr, nullptr, keyboard, transition, handled);
    EXPECT_FALSE(transition);
    ProcessEventsUntil([&] { return contents->height() == fullHeight; }, 5000);
    EXPECT_EQ(contents->height(), fullHeight);
    EXPECT_EQ(contents->verticalScrollBar()->value(), 0);
    delete low;
    delete high;
}

// A bus of the test's own, on which the test speaks for the login manager.
class TPrivateBus
{
public:
    TPrivateBus()
    {
        FDaemon.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        if (!FDaemon.waitForStarted(10000))
            return;
        ProcessEventsUntil([this] { return FDaemon.canReadLine(); }, 10000);
        Address = QString::fromUtf8(FDaemon.readLine()).trimmed();
        FBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(Address, QStringLiteral("test-login-manager")));
        if (!FBus->isConnected()
            || !FBus->registerService(QStringLiteral("org.freedesktop.login1")))
            Address.clear();
    }
    ~TPrivateBus()
    {
        FBus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("test-login-manager"));
        FDaemon.kill();
        FDaemon.waitForFinished(5000);
    }
    void PrepareForSleep(bool AStart)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"));
        signal << AStart;
        FBus->send(signal);
    }
    QString Address;

private:
    QProcess FDaemon;
    std::unique_ptr<QDBusConnection> FBus;
};

std::set<std::string> SocketClientIds(TTestServer &AServer)
{
    std::set<std::string> ids;
    for (const auto &client : AServer.Control("socketio.clients"))
        ids.insert(client["id"].get<std::string>());
    return ids;
}

// The computer sleeps and wakes: the window connects afresh, joins every room again and reads
// the board again, without the reconnect popup and without counting a lost connection.
TEST_F(ScreensAndPower, AResumeReconnectsQuietlyJoinsTheRoomsAndReadsTheBoardAgain)
{
    TPrivateBus bus;
    ASSERT_FALSE(bus.Address.isEmpty()) << "dbus-daemon did not start";
    SignIn();
    TFrmMain main;
    StartWindow(main);
    auto watch = std::make_unique<TSleepWatch>(bus.Address, nullptr);
    ASSERT_TRUE(watch->IsListening());
    main.WatchSleep(std::move(watch));
    const std::set<std::string> before = SocketClientIds(*Server);
    ASSERT_EQ(before.size(), 4u);
    const int reads = main.FullReadsDone();
    const int reconnections = main.Reconnection().ReconnectionCount();

    int popups = 0;
    TWindowWatch popupWatch([&popups] {
        if (VisibleTopLevel<TFrmReconnectSocket>() != nullptr)
            ++popups;
    });
    bus.PrepareForSleep(true);
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return LogCount(QStringLiteral("SYSTEM_POWER_SUSPENDED")) == 1;
    })) << DumpLogs();
    bus.PrepareForSleep(false);
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return main.QuietReconnects() == 1 && main.AllNamespacesJoined()
               && main.FullReadsDone() > reads;
    })) << DumpLogs();
    ASSERT_TRUE(
        WaitForRooms(kBoardStoreId, {"ORDER_INFO", "STORE_INFO", "NOTICE", "CLIENT_MESSAGE"}));
    const std::set<std::string> after = SocketClientIds(*Server);
    EXPECT_EQ(after.size(), 4u);
    for (const std::string &id : after)
        EXPECT_FALSE(before.contains(id)) << "the old connection is still there: " << id;
    EXPECT_EQ(LogCount(QStringLiteral("SYSTEM_POWER_RESUMED")), 1);
    EXPECT_EQ(main.Reconnection().ReconnectionCount(), reconnections);
    EXPECT_FALSE(main.Reconnection().IsReconnecting());
    EXPECT_EQ(LogCount(QStringLiteral("SOCKETIO_DISCONNECTED")), 0);
    EXPECT_EQ(popups, 0);
}

} // namespace
