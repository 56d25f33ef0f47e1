// The main window's live-event connection on the stand-in, without a main window: the current
// store's rooms joined as the namespaces are (the order and sync rooms an approved store's only)
// and left again; an emit held while the connection is not joined going out once it is, only
// for the store it was told in; a loss noting the board once per restoration, its popup
// never reaching a connection that went; and the computer's resume reconnecting quietly only
// while a store is current.

#include "MainWindowDouble.h"
#include "MainWindowTests.h"
#include "WindowTests.h"

#include "UClientSyncMessages.h"
#include "UDataAccess.SocketIOClients.h"
#include "UFrmReconnectSocket.h"
#include "UMainLiveEvents.h"
#include "USleepWatches.h"
#include "USocketReconnections.h"
#include "UStoreUsers.h"
#include "UTypes.Messages.h"
#include "UUsers.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kEveryRoom = {"ORDER_INFO", "STORE_INFO", "NOTICE",
                                             "CLIENT_MESSAGE"};

class MainLiveEvents : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        SignIn();
        EnterStore(kBoardStoreId);
        Window.resize(1024, 728);
        Window.show();
        TMainLiveEvents::THost host;
        host.Window = &Window;
        host.IsTerminating = [] { return false; };
        host.IsStoreApproved = [this] { return Approved; };
        host.OrderRoomJoined = [this](bool ARestoring) { RoomJoins.push_back(ARestoring); };
        host.TokenRefused = [] { return false; };
        host.CurrentTokenRefused = [] {};
        host.RenewToken = [] {};
        host.Lost = [this](bool AStartsRestoration) { Losses.push_back(AStartsRestoration); };
        host.Restored = [] {};
        Events = std::make_unique<TMainLiveEvents>(std::move(host));
        Main.On<UmSocketEmit>([this](UmSocketEmit &AMsg) { Events->Emit(AMsg); });
    }
    void TearDown() override
    {
        if (Events)
            Events->LeaveAndDisconnect(CurrentUser()->CurrentStoreId());
        Events.reset();
        TMainWindowTest::TearDown();
    }
    static void EnterStore(int AStoreId)
    {
        CurrentUser()->SetCurrentStore(CurrentUser()->StoreUserList().GetStore(AStoreId));
        ASSERT_EQ(CurrentUser()->CurrentStoreId(), AStoreId);
    }
    [[nodiscard]] bool Joined() const
    {
        return ProcessEventsUntil(
            [this] { return Events->Connected() && Events->AllNamespacesJoined(); });
    }
    // Tells the store AStoreId's PCs of its update; returns the message's text.
    static std::string Tell(int AStoreId)
    {
        TClientSyncData data;
        data.StoreId = AStoreId;
        SendClientSyncMessage(TClientSyncEvent::cseStoreUpdateSucceed, data);
        return ClientSyncMessageText(TClientSyncEvent::cseStoreUpdateSucceed, data).toStdString();
    }
    // The messages the stand-in heard, once it heard a message told now (every one told before
    // on the connection has arrived then).
    std::vector<std::string> HeardUpTo(const std::string &ALater)
    {
        EXPECT_TRUE(ProcessEventsUntil([&ALater] {
            const std::vector<std::string> heard = SyncData();
            return std::find(heard.begin(), heard.end(), ALater) != heard.end();
        })) << DumpLogs();
        return SyncData();
    }

    TWindowKit Kit;
    TMainWindowDouble Main;
    QWidget Window;
    std::unique_ptr<TMainLiveEvents> Events;
    bool Approved = true;
    std::vector<bool> RoomJoins;
    std::vector<bool> Losses;
};

struct TRoomsCase
{
    const char *Name;
    bool Approved;
    std::vector<std::string> Rooms;
};

void PrintTo(const TRoomsCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class MainLiveEventRooms : public MainLiveEvents, public ::testing::WithParamInterface<TRoomsCase>
{
};

struct THeldCase
{
    const char *Name;
    int StoreWhenJoined;
    bool Heard;
};

void PrintTo(const THeldCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class MainLiveEventHeld : public MainLiveEvents, public ::testing::WithParamInterface<THeldCase>
{
};

} // namespace

TEST_P(MainLiveEventRooms, TheStoresRoomsAreJoinedAsItsNamespacesAreAndLeftAtTheEnd)
{
    const TRoomsCase &rooms = GetParam();
    Approved = rooms.Approved;
    ASSERT_TRUE(Events->Connect());
    ASSERT_TRUE(Joined());
    ASSERT_TRUE(WaitForRooms(kBoardStoreId, rooms.Rooms)) << DumpLogs();
    // The board is read again after the order room's join, not owed to a restoration.
    EXPECT_EQ(RoomJoins, rooms.Approved ? std::vector<bool>{false} : std::vector<bool>{});
    Events->LeaveAndDisconnect(kBoardStoreId);
    EXPECT_FALSE(Events->Connected());
    EXPECT_TRUE(WaitForRooms(kBoardStoreId, {}));
}

INSTANTIATE_TEST_SUITE_P(Stores, MainLiveEventRooms,
                         ::testing::Values(TRoomsCase{"approved", true, kEveryRoom},
                                           TRoomsCase{
                                               "not_approved", false, {"STORE_INFO", "NOTICE"}}),
                         [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST_P(MainLiveEventHeld, AnEmitHeldWhileNotJoinedGoesOutOnceJoinedOnlyForItsStore)
{
    const THeldCase &held = GetParam();
    Server->Control("socketio.syncData", {{"clear", true}});
    const std::string told = Tell(kBoardStoreId);
    EnterStore(held.StoreWhenJoined);
    ASSERT_TRUE(Events->Connect());
    ASSERT_TRUE(Joined());
    const std::string later = Tell(held.StoreWhenJoined);
    const std::vector<std::string> expected =
        held.Heard ? std::vector<std::string>{told, later} : std::vector<std::string>{later};
    EXPECT_EQ(HeardUpTo(later), expected);
}

INSTANTIATE_TEST_SUITE_P(Stores, MainLiveEventHeld,
                         ::testing::Values(THeldCase{"the_same_store", 101, true},
                                           THeldCase{"another_store_since_then", 103, false}),
                         [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST_F(MainLiveEvents, ALossNotesTheBoardOncePerRestorationAndAskedForByAGoneConnectionShowsNothing)
{
    bool asked = false;
    WhenShown<TFrmReconnectSocket>(
        [&asked](TFrmReconnectSocket *APopup) {
            asked = true;
            APopup->close();
        },
        1000);
    ASSERT_TRUE(Events->Connect());
    ASSERT_TRUE(Joined());
    TSocketErrorParams lost;
    lost.Message = QStringLiteral("the server went away");
    Events->ConnectionLost(&lost);
    Events->ConnectionLost(&lost);
    EXPECT_EQ(Losses, (std::vector<bool>{true, false}));
    EXPECT_TRUE(Events->Reconnection().IsReconnecting());
    // The popup the loss asked for comes after the loss's delivery; the connection goes first.
    Events.reset();
    ProcessEventsFor(100);
    EXPECT_FALSE(asked);
}

// The computer sleeps and wakes: with a store current both are logged and the connection is made
// afresh and joined again, quietly; signed in without a store, nothing happens.
TEST_F(MainLiveEvents, AResumeReconnectsQuietlyOnlyWhileAStoreIsCurrent)
{
    ASSERT_TRUE(Events->Connect());
    ASSERT_TRUE(Joined());
    // A watch that hears no bus: the test announces the sleep itself.
    auto watch = std::make_unique<TSleepWatch>(QStringLiteral("unix:path=/nonexistent"), nullptr);
    TSleepWatch *sleep = watch.get();
    Events->WatchSleep(std::move(watch));

    CurrentUser()->SetCurrentStore(nullptr);
    emit sleep->Suspending();
    emit sleep->Resumed();
    EXPECT_EQ(Events->QuietReconnects(), 0);
    EXPECT_EQ(LogCount(QStringLiteral("SYSTEM_POWER_SUSPENDED")), 0);
    EXPECT_EQ(LogCount(QStringLiteral("SYSTEM_POWER_RESUMED")), 0);

    EnterStore(kBoardStoreId);
    emit sleep->Suspending();
    emit sleep->Resumed();
    EXPECT_EQ(Events->QuietReconnects(), 1);
    EXPECT_EQ(LogCount(QStringLiteral("SYSTEM_POWER_SUSPENDED")), 1);
    EXPECT_EQ(LogCount(QStringLiteral("SYSTEM_POWER_RESUMED")), 1);
    EXPECT_TRUE(Joined());
    EXPECT_TRUE(Losses.empty());
}
