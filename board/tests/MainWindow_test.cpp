// The main window against the stand-in: the sign-in from a settings file, the store choice, the
// live-event rooms, the board's reads, and the events that name a store.

#include "MainWindowTests.h"
#include "NotificationTests.h"

#include "CapturingLogger.h"
#include "MainWindowDouble.h"
#include "ManualDueClock.h"
#include "TestServer.h"
#include "UAdvertisementHandler.h"
#include "UAppSettings.h"
#include "UConstants.h"
#include "UCredentialStores.h"
#include "UCurrentOrderTallies.h"
#include "UDataAccess.CurlClients.h"
#include "UDataAccess.GraphQLModules.h"
#include "UDataAccess.SocketIOClients.h"
#include "UDeliveries.h"
#include "UDeliveryAgencies.h"
#include "UDeliveryStatusModalQueues.h"
#include "UEventQueues.h"
#include "UEventSounds.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixEdits.h"
#include "UFendixGlyphButtons.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFendixStyleApply.h"
#include "UFendixTabControls.h"
#include "UFrameCreateOrder.h"
#include "UFrameCreateOrdersMain.h"
#include "UFrameCurrentOrderDetailMain.h"
#include "UFrameCurrentOrderList.h"
#include "UFrameCurrentOrders.h"
#include "UFrameDeliveryAgencyStores.h"
#include "UFrameLeftMenu.h"
#include "UFrameManageStores.h"
#include "UFrameOrderDetail.h"
#include "UFrameOrderGroup.h"
#include "UFrmAlarmMessages.h"
#include "UFrmCustomerService.h"
#include "UFrmFailRefreshStore.h"
#include "UFrmMain.h"
#include "UFrmOrderFinishedAutoCompleted.h"
#include "UFrmPopupMessage.h"
#include "UFrmReconnectSocket.h"
#include "UFrmRefreshAgenciesInfo.h"
#include "UFrmResynchronizeInformation.h"
#include "UFrmShowDeliveryAgency.h"
#include "UFrmShowMandatoryUpdates.h"
#include "UFrmStatusMessage.h"
#include "UFrmToastMessage.h"
#include "UHandOvers.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UMonotonicClocks.h"
#include "UOrderAgencies.h"
#include "UOrderCardPresentations.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "UProgramMain.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::ordered_json;

class MainWindowServerTest : public TMainWindowTest
{
protected:
    // Waits until stores were entered ATimes since the test began (each entry with its notices
    // reads the store's banner notices for the title bar).
    bool WaitForStoreEntries(long ATimes)
    {
        return ProcessEventsUntil(
            [&] { return static_cast<long>(Variables("bannerNotices").size()) == ATimes; }, 10000);
    }
    // The demo board's self delivery (DEMO-6) with its rider's next step pressed on its card,
    // the stand-in holding that step until "release": the board's order, being worked on.
    TOrder *HoldSelfDeliveryStep(TFrmMain &AMain)
    {
        const double orderId = DemoOrderId(AMain, QStringLiteral("DEMO-6"));
        EXPECT_GT(orderId, 0);
        const TFrameOrderDetail *card = CardIn(AMain, TOrderGroupType::ogtAllocated, orderId);
        if (card == nullptr) {
            ADD_FAILURE() << "no card of the self delivery";
            return nullptr;
        }
        Server->Control("delay", {{"operationName", "updateDeliveryStatus"}, {"hold", true}});
        PressCardButton(*card);
        TOrder *order = AMain.CurrentOrders().GetOrder(orderId);
        EXPECT_TRUE(order != nullptr && order->IsProcessing());
        return order;
    }
    // A main window shown on one screen whose work area is AArea; the screen stays installed
    // until the window is gone.
    struct TScreenWindow
    {
        explicit TScreenWindow(const QRect &AArea) : Screen(AArea) {}
        TScopedScreen Screen;
        std::unique_ptr<TFrmMain> Main; // goes before the screen
    };
    // The demo store's board of AOrders orders in a window shown on a screen of AArea, which
    // chooses the store itself and has read the board.
    std::unique_ptr<TScreenWindow> ShowOnScreen(const QRect &AArea, int AOrders)
    {
        Server->Control("demo.seed", {{"count", AOrders}});
        SignIn();
        auto shown = std::make_unique<TScreenWindow>(AArea);
        shown->Main = std::make_unique<TFrmMain>();
        shown->Main->show(); // chooses the store once it has been shown
        EXPECT_TRUE(ProcessEventsUntil([&] { return BoardComplete(*shown->Main); }));
        return shown;
    }

    // The ids the stand-in's single-order reads were asked for, in order.
    static std::vector<double> SingleReadIds() { return RequestedIds("order"); }
    static bool Contains(const std::vector<double> &AIds, double AId)
    {
        return std::find(AIds.begin(), AIds.end(), AId) != AIds.end();
    }
    // Starts a full read that the stand-in answers only after Server->Control("release"),
    // however long the events sent meanwhile take to arrive.
    void StartHeldFullRead(TFrmMain &AMain)
    {
        Server->Control("delay", {{"operationName", "orders"}, {"hold", true}});
        StartFullRead(AMain);
    }
    // Starts a full read: the live events are held meanwhile.
    void StartFullRead(TFrmMain &AMain)
    {
        const int done = AMain.FullReadsDone();
        WindowMessages::Send(UmRefreshOrders());
        ASSERT_EQ(AMain.FullReadsDone(), done);
        ASSERT_FALSE(SocketIoQueueHandler().CanProcessing());
    }

    // Publishes a signed manifest of a program whose one file differs from AProgramFolder's, and
    // points the window's update check at it.
    void PublishNewProgram(TFrmMain &AMain, const QString &AProgramFolder)
    {
        QFile program(QDir(AProgramFolder).filePath(QStringLiteral("Dalvenor")));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("the running version");
        const std::string nextDigest =
            QCryptographicHash::hash("the next version", QCryptographicHash::Sha256)
                .toHex()
                .toStdString();
        const json manifest = {
            {"target", "qc"},
            {"version", "1.5.0"},
            {"files",
             {{{"fileName", "Dalvenor"}, {"path", "Dalvenor"}, {"hashValue", nextDigest}}}}};
        Server->Control("updates.publish",
                        {{"target", "qc"}, {"manifest", manifest}, {"signature", "test"}});
        Server->Control("updates.requests", {{"clear", true}});
        AMain.UpdateSettings = [base = Server->BaseUrl(), AProgramFolder] {
            TUpdateHandler::TSettings settings;
            settings.BaseUrl = base + QStringLiteral("/static/updates/qc/");
            settings.Target = QStringLiteral("qc");
            settings.CurrentVersion = QStringLiteral("1.4.0");
            settings.ProgramFolder = AProgramFolder;
            settings.ExecutableName = QStringLiteral("Dalvenor");
            settings.PublicKey = BuiltInUpdatePublicKey();
            return settings;
        };
    }
    [[nodiscard]] int ManifestRequests() const
    {
        int count = 0;
        for (const auto &request : Server->Control("updates.requests"))
            count += request["path"].get<std::string>().ends_with("/ApplicationFiles.json") ? 1 : 0;
        return count;
    }
};

TEST_F(MainWindowServerTest, StartsSignedInFromTheSettingsChoosesTheStoreJoinsAndReadsTheBoard)
{
    SignIn();
    // The old digest was traded for a session token and is gone from the settings file.
    QFile settings(QDir(ProgramDataPath()).filePath(QStringLiteral("appSettings.json")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_FALSE(settings.readAll().contains(kFixturePasswordDigest.toUtf8()));
    EXPECT_TRUE(CredentialStore().Load(kFixtureLoginId).has_value());

    TFrmMain main;
    StartWindow(main);
    EXPECT_TRUE(main.AllNamespacesJoined());
    EXPECT_GT(main.CurrentOrders().Count(), 0);
    for (TOrder *order : main.CurrentOrders())
        EXPECT_NE(order->GetOrderId(), 5101.0) << "an order of another store";
    EXPECT_EQ(AppSettings().Default().UsedStoreId(), kBoardStoreId);

    // The next start signs in with the stored session token alone.
    CurrentUser()->ForceLogout();
    ASSERT_TRUE(SignInAtStart());
    EXPECT_TRUE(CurrentUser()->LoggedIn());
}

// The start asks for the board's orders before the board's page shows (its empty pane's reads,
// its guide) and before the notices: until the read has answered the page shows its skeleton,
// never the empty pane, and the empty pane's reads are made only for a board without orders.
struct TStartReadCase
{
    const char *Name;
    bool NoOrders;
};

class MainWindowStartReadTest : public MainWindowServerTest,
                                public ::testing::WithParamInterface<TStartReadCase>
{
};

TEST_P(MainWindowStartReadTest, TheBoardShowsItsSkeletonUntilItsFirstReadHasAnswered)
{
    const TStartReadCase &c = GetParam();
    if (c.NoOrders)
        Server->Control("seedOrders", {{"orders", json::array()}});
    SignIn();
    Server->Control("delay", {{"operationName", "orders"}, {"hold", true}});
    TFrmMain main;
    main.ChooseCurrentStore();
    // The read is held; the rest of the start goes on, the notices read too.
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return Server->Control("held")["held"] == 1 && !Variables("bannerNotices").empty()
               && !Variables("newNoticeCount").empty();
    }));
    TFrameCurrentOrders *page = main.CurrentOrdersPage();
    ASSERT_TRUE(main.BoardShown());
    EXPECT_TRUE(main.FullReadRunning());
    EXPECT_TRUE(page->SkeletonPane()->isVisibleTo(page));
    EXPECT_FALSE(page->EmptyPane()->isVisibleTo(page));
    EXPECT_TRUE(Variables("storeProducts").empty());

    Server->Control("release");
    ASSERT_TRUE(ProcessEventsUntil([&] { return BoardComplete(main); }));
    EXPECT_EQ(page->EmptyPane()->isVisibleTo(page), c.NoOrders);
    EXPECT_EQ(main.CurrentOrders().Count() == 0, c.NoOrders);
    if (c.NoOrders) {
        // The empty pane, raised over the skeleton, reads what it suggests.
        EXPECT_TRUE(ProcessEventsUntil([&] { return !Variables("storeProducts").empty(); }));
    } else {
        EXPECT_FALSE(page->SkeletonPane()->isVisibleTo(page));
        EXPECT_TRUE(Variables("storeProducts").empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, MainWindowStartReadTest,
                         ::testing::Values(TStartReadCase{"WithOrders", false},
                                           TStartReadCase{"WithoutOrders", true}),
                         [](const auto &AInfo) { return std::string(AInfo.param.Name); });

// The left menu's store button enters the store again and leaves the orders to the store
// administration page; while that page does not take the board's place, the board is read
// again instead of staying empty.
TEST_F(MainWindowServerTest, TheStoreButtonLeavesTheBoardReadWhileTheBoardStaysInView)
{
    SignIn();
    TFrmMain main;
    StartWindow(main);
    const int before = main.CurrentOrders().Count();
    ASSERT_GT(before, 0);
    ASSERT_NE(main.LeftMenu(), nullptr);
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.LeftMenu()->StoreButton()->isEnabled(); }));
    ClickOn(main.LeftMenu()->StoreButton());
    EXPECT_TRUE(ProcessEventsUntil([&] {
        return main.CurrentOrders().Count() == before && BoardComplete(main);
    })) << main.CurrentOrders().Count()
        << " of " << before;
}

// The store button enters the store again under the store administration page, which leaves the
// orders unread: the store's orders stay counted meanwhile (the board's tabs, the left menu's
// badge, the widget's groups), and an order arriving then is counted with them, not alone.
TEST_F(MainWindowServerTest, TheStorePageKeepsTheStoresOrdersCountedWhenAnOrderArrives)
{
    TFrmMain main;
    ShowDemoWindow(main);
    const TCurrentOrderCounts counts = CountCurrentOrders(main.CurrentOrders());
    const int orders = main.CurrentOrders().Count();
    const int badge = main.LeftMenu()->AcceptableOrderCount();
    ASSERT_GT(counts[0], 1);
    ASSERT_GT(badge, 0);
    const auto allTab = [](int ACount) {
        return LocaleText(QStringLiteral("text.Orders.Commons.statuses.all")) + QStringLiteral(" ")
               + QString::number(ACount);
    };
    ASSERT_EQ(main.CurrentOrdersPage()->TabText(0), allTab(counts[0]));
    const std::size_t entries = Variables("bannerNotices").size();
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.LeftMenu()->StoreButton()->isEnabled(); }));
    ClickOn(main.LeftMenu()->StoreButton());
    ASSERT_TRUE(main.IsTopPage(main.ManageStoresPage()));
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return Variables("bannerNotices").size() > entries
               && main.LeftMenu()->StoreButton()->isEnabled();
    })) << DumpLogs();
    EXPECT_EQ(main.CurrentOrders().Count(), orders);
    EXPECT_EQ(main.LeftMenu()->AcceptableOrderCount(), badge);
    EXPECT_EQ(main.CurrentOrdersPage()->TabText(0), allTab(counts[0]));

    const double pushed = PushOrder();
    // Counted once the order has been read.
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return main.CurrentOrders().Exists(pushed)
               && main.CurrentOrdersPage()->TabText(0) != allTab(counts[0]);
    }));
    ASSERT_TRUE(main.IsTopPage(main.ManageStoresPage()));
    EXPECT_EQ(main.CurrentOrders().Count(), orders + 1);
    // The new order waits for acceptance: one more on the badge and on the board's first tabs.
    EXPECT_EQ(main.LeftMenu()->AcceptableOrderCount(), badge + 1);
    EXPECT_EQ(main.CurrentOrdersPage()->TabText(0), allTab(counts[0] + 1));
    EXPECT_EQ(CountCurrentOrders(main.CurrentOrders())[1], counts[1] + 1);
}

// Changing the store never holds up the window: while the stand-in holds the store list, the
// window answers input (a card's click opens its detail), the store button is off and a second
// press sends nothing; the store is entered once the list comes.
TEST_F(MainWindowServerTest, AStoreSwitchLeavesTheWindowAnsweringWhileTheStoreListIsRead)
{
    TFrmMain main;
    ShowDemoWindow(main);
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.LeftMenu()->StoreButton()->isEnabled(); }));
    const auto storeListReads = [] { return Variables("storeUsers").size(); };
    const auto held = [] { return Server->Control("held")["held"].get<int>(); };
    const std::size_t readsBefore = storeListReads();
    const double orderId = DemoOrderId(main, QStringLiteral("DEMO-1"));
    const TFrameOrderDetail *card = CardOf(main, orderId);
    ASSERT_NE(card, nullptr);
    Server->Control("delay", {{"operationName", "storeUsers"}, {"hold", true}});

    ClickOn(main.LeftMenu()->StoreButton());
    ASSERT_TRUE(ProcessEventsUntil([&] { return held() == 1; }, 10000)) << DumpLogs();
    EXPECT_FALSE(main.LeftMenu()->StoreButton()->isEnabled());
    ClickOn(main.LeftMenu()->StoreButton());
    // The store button opened the store administration: the board comes back at once.
    EXPECT_TRUE(main.IsTopPage(main.ManageStoresPage()));
    EXPECT_EQ(WindowMessages::Send(UmShowCurrentOrderMenu()), 1);
    ClickCard(*card);
    EXPECT_TRUE(main.IsTopPage(main.CurrentOrderDetailPage()));
    EXPECT_EQ(held(), 1);
    EXPECT_EQ(CurrentUser()->CurrentStoreId(), kBoardStoreId);

    Server->Control("release");
    ASSERT_TRUE(WaitForStoreEntries(2)) << DumpLogs();
    EXPECT_EQ(storeListReads(), readsBefore + 1);
    EXPECT_EQ(CurrentUser()->CurrentStoreId(), kBoardStoreId);
    EXPECT_TRUE(ProcessEventsUntil([&] { return main.LeftMenu()->StoreButton()->isEnabled(); }));
}

// The agency lists that could not be read when the store was chosen are read again from their
// popup without holding up the window: while the stand-in holds both reads the popup is busy and
// a second press sends nothing; once both are in, the popup closes and the store is entered.
TEST_F(MainWindowServerTest, TheAgencyRetryReadsWithoutHoldingUpTheWindow)
{
    SignIn();
    TFrmMain main;
    const auto held = [] { return Server->Control("held")["held"].get<int>(); };
    Server->Control("fail", {{"operationName", "orderAgencies"}, {"status", 500}});
    int popups = 0;
    bool busyWhileHeld = false;
    int heldAfterSecondPress = 0;
    WhenShown<TFrmRefreshAgenciesInfo>(
        [&](TFrmRefreshAgenciesInfo *APopup) {
            ++popups;
            Server->Control("delay", {{"operationName", "orderAgencies"}, {"hold", true}});
            Server->Control("delay", {{"operationName", "deliveryAgencies"}, {"hold", true}});
            ClickOn(APopup->ReconnectButton());
            if (!ProcessEventsUntil([&] { return held() == 2; }, 10000))
                return;
            busyWhileHeld = !APopup->ReconnectButton()->isEnabled()
                            && !APopup->CloseApplicationButton()->isEnabled();
            ClickOn(APopup->ReconnectButton());
            heldAfterSecondPress = held();
            Server->Control("release");
        },
        20000);
    main.ChooseCurrentStore();
    ASSERT_TRUE(
        ProcessEventsUntil([] { return CurrentUser()->CurrentStoreId() == kBoardStoreId; }, 20000))
        << DumpLogs();
    EXPECT_EQ(popups, 1);
    EXPECT_TRUE(busyWhileHeld);
    EXPECT_EQ(heldAfterSecondPress, 2);
    EXPECT_TRUE(OrderAgencies().Loaded());
    EXPECT_TRUE(DeliveryAgencies().Loaded());
    EXPECT_FALSE(main.IsTerminating());
}

// A store list the server denies signs the user in again (without holding up the window), and
// the store is entered with the list read after it.
TEST_F(MainWindowServerTest, ADeniedStoreListSignsInAgainAndEntersTheStore)
{
    SignIn();
    TFrmMain main;
    StartWindow(main);
    CurrentUser()->SetPassword(kFixturePasswordDigest);
    const std::size_t logins = Variables("loginUser").size();
    Server->Control(
        "fail",
        {{"status", 200},
         {"operationName", "storeUsers"},
         {"body",
          R"({"data":null,"errors":[{"message":"denied","extensions":{"code":"AUTHORIZATION_DENY"}}]})"}});
    UmChangeCurrentStore change;
    static_cast<TCurrentStoreParams &>(change) = StoreEntryParams(kBoardStoreId);
    WindowMessages::Send(change);
    ASSERT_TRUE(WaitForStoreEntries(2)) << DumpLogs();
    EXPECT_EQ(Variables("loginUser").size(), logins + 1);
    EXPECT_EQ(CurrentUser()->CurrentStoreId(), kBoardStoreId);
    EXPECT_TRUE(CurrentUser()->LoggedIn());
    EXPECT_EQ(LogCount(QStringLiteral("MAINWINDOW_STORE_SWITCH_FAILED")), 0);
}

// A store list that answers after its window has gone changes nothing: the user's links stay as
// they were.
TEST_F(MainWindowServerTest, AStoreListThatAnswersAfterTheWindowHasGoneChangesNothing)
{
    SignIn();
    const int links = CurrentUser()->StoreUserList().Count();
    ASSERT_GT(links, 1);
    {
        TFrmMain main;
        StartWindow(main);
        Server->Control("delay", {{"operationName", "storeUsers"}, {"hold", true}});
        UmChangeCurrentStore change;
        static_cast<TCurrentStoreParams &>(change) = StoreEntryParams(kBoardStoreId);
        WindowMessages::Send(change);
        ASSERT_TRUE(ProcessEventsUntil(
            [] { return Server->Control("held")["held"].get<int>() == 1; }, 10000));
        // The server has dropped all but one link meanwhile.
        Server->Control("seed", {{"storeUsers", json::array({{{"userId", 1},
                                                              {"storeId", kBoardStoreId},
                                                              {"status", "APPROVED"},
                                                              {"createdAt", 1709251200000},
                                                              {"updatedAt", 1709251200000}}})}});
    }
    Server->Control("release");
    ProcessEventsUntil([] { return GraphQLModule().RunningThreadCount() == 0; });
    ProcessEventsUntil([] { return HandOverPool().Pending() == 0; }, 2000);
    EXPECT_EQ(CurrentUser()->StoreUserList().Count(), links);
}

// A user whose only store link still waits for approval gets that store, without its board:
// no orders are read and only the store's own rooms are joined (the order rooms wait for the
// approval); the window turns to the store administration page.
TEST_F(MainWindowServerTest, AStoreWhoseLinkAwaitsApprovalOpensWithoutTheBoard)
{
    Server->Control("seed", {{"storeUsers", json::array({{{"userId", 1},
                                                          {"storeId", kBoardStoreId},
                                                          {"status", "CREATED"},
                                                          {"createdAt", 1709251200000},
                                                          {"updatedAt", 1709251200000}}})}});
    SignIn();
    TFrmMain main;
    main.ChooseCurrentStore();
    ASSERT_TRUE(
        ProcessEventsUntil([] { return CurrentUser()->CurrentStoreId() == kBoardStoreId; }));
    EXPECT_TRUE(WaitForRooms(kBoardStoreId, {"STORE_INFO", "NOTICE"}));
    // The store administration on its store tab, the only one such a store may open.
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.ManageStoresPage() != nullptr; }))
        << DumpLogs();
    EXPECT_TRUE(main.IsTopPage(main.ManageStoresPage()));
    EXPECT_EQ(main.ManageStoresPage()->GetCurrentTabIndex(), 0);
    EXPECT_FALSE(main.ManageStoresPage()->TabHeader()->Tabs().Items(2)->Visible());
    EXPECT_EQ(main.FullReadsDone(), 0);
    EXPECT_EQ(main.CurrentOrders().Count(), 0);
}

// Shown, the window is scaled to its monitor: no part of the board lies below the screen's edge.
TEST_F(MainWindowServerTest, TheShownWindowFitsTheHeightOfItsScreen)
{
    TDesignSizeScreens monitors;
    monitors.Screens.FScreens = {TScreenInfo{QRect(0, 0, 1920, 1080), 96}};
    SignIn();
    TFrmMain main;
    main.show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.FullReadsDone() >= 1; }));
    // With the frame the window system adds, it fills the screen's height.
    EXPECT_EQ(main.frameGeometry().height(), 1080);
    EXPECT_LE(main.frameGeometry().width(), 1920);
    // The board inside is scaled once, as the window is.
    EXPECT_NEAR(ScaleFactorOf(main.CurrentOrdersPage()), 1519.0 / 1024, 0.01);
}

TEST_F(MainWindowServerTest, SingleReadsAddNewOrdersAndAFailedOneAddsNothing)
{
    SignIn();
    TFrmMain main;
    StartWindow(main);
    const int before = main.CurrentOrders().Count();
    const double known = main.CurrentOrders().First()->GetOrderId();

    // An order the list holds is read again in place.
    UmRefreshOrders again;
    again.OrderId = known;
    WindowMessages::Send(again);
    EXPECT_TRUE(main.RefreshingOneOrder());
    ASSERT_TRUE(ProcessEventsUntil([&] { return !main.RefreshingOneOrder(); }));
    EXPECT_EQ(main.CurrentOrders().Count(), before);

    // A read that fails leaves no blank order behind.
    Server->Control("fail", {{"operationName", "order"}, {"status", 500}});
    UmRefreshOrders missing;
    missing.OrderId = 987654;
    WindowMessages::Send(missing);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !main.RefreshingOneOrder(); }));
    EXPECT_EQ(main.CurrentOrders().Count(), before);
    EXPECT_FALSE(main.CurrentOrders().Exists(987654));
    EXPECT_GE(LogCount(QStringLiteral("MAINWINDOW_TOAST")), 1);
}

// A new order whose own read fails is not left off the board: the board is read in full after
// it, and the order shows (no other event or page change comes to read it).
TEST_F(MainWindowServerTest, ANewOrderWhoseReadFailsIsReadWithTheBoard)
{
    SignIn();
    TFrmMain main;
    StartWindow(main);
    const int reads = main.FullReadsDone();
    Server->Control("fail", {{"operationName", "order"}, {"status", 500}, {"count", 1}});
    const double pushed = PushOrder();
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.CurrentOrders().Exists(pushed); }, 10000))
        << DumpLogs();
    EXPECT_EQ(main.FullReadsDone(), reads + 1);
}

// Reads of one order that name the parts they refresh: an order the board does not hold is
// read whole, and a read that cannot start holds back no later full read.
TEST_F(MainWindowServerTest, PartialReadsMergeAndNeverHoldTheBoardBack)
{
    SignIn();
    TFrmMain main;
    StartWindow(main);
    TOrder *first = main.CurrentOrders().First();
    const double known = first->GetOrderId();
    const QString address = first->GetDropRoadAddress();
    ASSERT_FALSE(address.isEmpty());

    // The parts named are read into the order the board holds; the rest of it stays.
    for (const char *query : {"order_statuses.gql", "order_deliveries.gql"}) {
        UmRefreshOrders partial;
        partial.OrderId = known;
        partial.QueryId = QString::fromLatin1(query);
        WindowMessages::Send(partial);
        ASSERT_TRUE(ProcessEventsUntil([&] { return !main.RefreshingOneOrder(); })) << query;
        ASSERT_TRUE(main.CurrentOrders().Exists(known)) << query;
        EXPECT_EQ(main.CurrentOrders().GetOrder(known)->GetDropRoadAddress(), address) << query;
    }

    // An order the board lost comes back whole, not with its deliveries alone.
    main.CurrentOrders().DeleteItem(main.CurrentOrders().GetOrder(known));
    UmRefreshOrders missing;
    missing.OrderId = known;
    missing.QueryId = QStringLiteral("order_deliveries.gql");
    WindowMessages::Send(missing);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !main.RefreshingOneOrder(); }));
    ASSERT_TRUE(main.CurrentOrders().Exists(known));
    EXPECT_EQ(main.CurrentOrders().GetOrder(known)->GetDropRoadAddress(), address);

    // An operation the program does not know fails at once and is told.
    UmRefreshOrders unknown;
    unknown.OrderId = known;
    unknown.QueryId = QStringLiteral("no_such_read.gql");
    WindowMessages::Send(unknown);
    EXPECT_FALSE(main.RefreshingOneOrder());
    EXPECT_EQ(LogCount(QStringLiteral("MAINWINDOW_ORDER_READ_NOT_STARTED")), 1);
    const int fullReads = main.FullReadsDone();
    WindowMessages::Send(UmRefreshOrders());
    EXPECT_TRUE(ProcessEventsUntil([&] { return main.FullReadsDone() == fullReads + 1; }));
}

// Live events ask for the same order again and again: while its read runs the asks are folded
// into one more read after it, which covers every part they named.
// A read of every order asked while one order is being read is not dropped: the board is
// recounted at once and read in full once that order's read has ended.
TEST_F(MainWindowServerTest, AFullReadAskedWhileAnOrderIsReadFollowsIt)
{
    SignIn();
    TFrmMain main;
    StartWindow(main);
    const int reads = main.FullReadsDone();
    Server->Control("delay", {{"operationName", "order"}, {"hold", true}});
    UmRefreshOrders one;
    one.OrderId = main.CurrentOrders().First()->GetOrderId();
    WindowMessages::Send(one);
    ASSERT_TRUE(main.RefreshingOneOrder());
    ASSERT_TRUE(
        ProcessEventsUntil([] { return Server->Control("held")["held"].get<int>() == 1; }, 10000));

    WindowMessages::Send(UmRefreshOrders());
    EXPECT_EQ(main.FullReadsDone(), reads);
    EXPECT_TRUE(SocketIoQueueHandler().CanProcessing()) << "no full read runs yet";

    Server->Control("release");
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.FullReadsDone() == reads + 1; }, 10000))
        << DumpLogs();
    EXPECT_FALSE(main.RefreshingOneOrder());
}

TEST_F(MainWindowServerTest, AsksForAnOrderBeingReadFoldIntoOneReadAfterIt)
{
    SignIn();
    TFrmMain main;
    StartWindow(main);
    const double known = main.CurrentOrders().First()->GetOrderId();
    const auto reads = [&](const char *AOperation) {
        return static_cast<int>(std::ranges::count(RequestedIds(AOperation), known));
    };
    const int whole = reads("order");
    const int statuses = reads("orderStatuses");
    const int deliveries = reads("orderDeliveries");

    Server->Control("delay", {{"operationName", "orderStatuses"}, {"delayMs", 400}});
    for (const char *query : {"order_statuses.gql", "order_statuses.gql", "order_deliveries.gql",
                              "order_statuses.gql"}) {
        UmRefreshOrders ask;
        ask.OrderId = known;
        ask.QueryId = QString::fromLatin1(query);
        WindowMessages::Send(ask);
    }
    ASSERT_TRUE(ProcessEventsUntil([&] { return !main.RefreshingOneOrder(); }));
    ASSERT_TRUE(ProcessEventsUntil([] { return GraphQLModule().RunningThreadCount() == 0; }));
    EXPECT_EQ(reads("orderStatuses"), statuses + 1) << "the first ask is read at once";
    EXPECT_EQ(reads("orderDeliveries"), deliveries) << "folded into the whole order";
    EXPECT_EQ(reads("order"), whole + 1) << "the asks of other parts read the whole order once";

    // Asks for the same part are read again with that part alone.
    Server->Control("delay", {{"operationName", "orderDeliveries"}, {"delayMs", 400}});
    for (int i = 0; i < 3; ++i) {
        UmRefreshOrders ask;
        ask.OrderId = known;
        ask.QueryId = QStringLiteral("order_deliveries.gql");
        WindowMessages::Send(ask);
    }
    ASSERT_TRUE(ProcessEventsUntil([&] { return !main.RefreshingOneOrder(); }));
    EXPECT_EQ(reads("orderDeliveries"), deliveries + 2);
    EXPECT_EQ(reads("order"), whole + 1);
    EXPECT_TRUE(main.CurrentOrders().Exists(known));
}

TEST_F(MainWindowServerTest, ASingleReadOutlivedByAStoreSwitchIsDropped)
{
    SignIn();
    TFrmMain main;
    StartWindow(main);
    // Take one order away, then ask for it again with a slow reply.
    TOrder *order = main.CurrentOrders().First();
    const double orderId = order->GetOrderId();
    main.CurrentOrders().DeleteItem(order);
    ASSERT_FALSE(main.CurrentOrders().Exists(orderId));
    Server->Control("delay", {{"operationName", "order"}, {"hold", true}});
    UmRefreshOrders read;
    read.OrderId = orderId;
    WindowMessages::Send(read);
    ASSERT_TRUE(main.RefreshingOneOrder());

    // The store changes before the reply: the reply must not land on the new store's board.
    UmChangeCurrentStore change;
    change.StoreId = 103;
    change.RejoinSocketRooms = true;
    EXPECT_EQ(WindowMessages::Send(change), 1);
    ASSERT_TRUE(ProcessEventsUntil([] { return CurrentUser()->CurrentStoreId() == 103; }));
    EXPECT_FALSE(main.RefreshingOneOrder());
    Server->Control("release");
    ProcessEventsUntil([] { return GraphQLModule().RunningThreadCount() == 0; });
    EXPECT_FALSE(main.CurrentOrders().Exists(orderId));
}

TEST_F(MainWindowServerTest, AStoreEventNamingAnotherStoreNeverSwitchesThisOne)
{
    SignIn();
    TFrmMain main;
    StartWindow(main);
    Server->Control("requests", {{"clear", true}});

    Server->Control("socketio.emit", {{"namespace", "STORE_INFO"},
                                      {"room", std::to_string(kBoardStoreId)},
                                      {"event", "STORE_INFO_CHANGED"},
                                      {"data", {{"storeId", 102}}}});
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return LogCount(QStringLiteral("SOCKET_EVENT_OTHER_STORE_IGNORED")) == 1; }));
    EXPECT_EQ(CurrentUser()->CurrentStore()->GetStoreId(), kBoardStoreId);

    // The same news for this store re-reads it and stays on it.
    Server->Control(
        "socketio.emit",
        {{"namespace", "CLIENT_MESSAGE"},
         {"room", std::to_string(kBoardStoreId)},
         {"event", "SYNC_DATA"},
         {"data", {{"eventName", "STORE_UPDATE_SUCCEED"}, {"storeId", kBoardStoreId}}}});
    ASSERT_TRUE(ProcessEventsUntil([&] {
        for (const auto &request : Server->Control("requests", {{"path", "/graphql"}}))
            if (request.dump().find("storeUsers") != std::string::npos)
                return true;
        return false;
    }));
    EXPECT_EQ(CurrentUser()->CurrentStore()->GetStoreId(), kBoardStoreId);
    EXPECT_EQ(LogCount(QStringLiteral("SOCKET_EVENT_OTHER_STORE_IGNORED")), 1);
}

// The store's live-event rooms: left only when another store is really entered. A store event
// or a sync message for the current store re-reads it and keeps its rooms, also when that
// re-read fails (which is said); a refused or unknown store id changes nothing.
// The demo store the window starts on (the suite's kBoardStoreId).
constexpr int kDemoStoreId = 101;

struct TRoomCase
{
    const char *Name;
    // What happens to the window after its start on store 101.
    std::function<void(TTestServer &AServer)> Action;
    bool FailReRead;
    int ExpectedStore;
    std::vector<std::string> LeftNamespaces; // the rooms of store 101 the window leaves
};
void PrintTo(const TRoomCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

void EmitToBoardStore(TTestServer &AServer, const char *ANamespace, const char *AEvent,
                      const json &AData)
{
    AServer.Control("socketio.emit", {{"namespace", ANamespace},
                                      {"room", std::to_string(kDemoStoreId)},
                                      {"event", AEvent},
                                      {"data", AData}});
}

void ChangeStoreTo(int AStoreId)
{
    UmChangeCurrentStore change;
    change.StoreId = AStoreId;
    change.ShowNotices = true;
    change.RejoinSocketRooms = true;
    change.RefreshOrders = true;
    change.RefreshLeftMenu = true;
    WindowMessages::Send(change);
}

class MainWindowRoomTest : public MainWindowServerTest,
                           public ::testing::WithParamInterface<TRoomCase>
{
protected:
    static_assert(kDemoStoreId == kBoardStoreId);
    // The namespaces in which the window left store 101's room, in the order it left them.
    std::vector<std::string> LeftBoardRooms()
    {
        std::vector<std::string> left;
        for (const auto &packet : Server->Control("socketio.received"))
            if (packet["event"] == "ROOM_LEAVE" && packet["data"].value("room", 0) == kDemoStoreId)
                left.push_back(packet["namespace"].get<std::string>());
        return left;
    }
};

TEST_P(MainWindowRoomTest, RoomsAreLeftOnlyWhenAnotherStoreIsEntered)
{
    const TRoomCase &param = GetParam();
    SignIn();
    TFrmMain main;
    StartWindow(main);
    FLogStart = Logs->Logger().Entries().size();
    Server->Control("socketio.received", {{"clear", true}});
    int popups = 0;
    if (param.FailReRead) {
        Server->Control("fail", {{"operationName", "storeUsers"}, {"status", 500}});
        // The store cannot be entered again: the store-refresh popup asks; the stand-in fails
        // the read once, so its retry reads the stores and re-enters the same store.
        WhenShown<TFrmFailRefreshStore>(
            [&popups](TFrmFailRefreshStore *APopup) {
                ++popups;
                ClickOn(APopup->ReconnectButton());
            },
            20000);
    }

    // The first entry's read of the banner notices has reached the stand-in.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Variables("bannerNotices").empty(); }));
    const std::size_t bannerReadsBefore = Variables("bannerNotices").size();
    param.Action(*Server);
    // The switch has ended once the notices were asked for (a success: the title bar reads the
    // banner notices) or the failure was said.
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return LogCount(QStringLiteral("MAINWINDOW_STORE_NOT_REREAD")) > 0
               || LogCount(QStringLiteral("FAIL_SET_CURRENTSTORE")) > 0
               || Variables("bannerNotices").size() > bannerReadsBefore;
    })) << DumpLogs();
    // A failed re-read's store-refresh popup runs once the failure has returned (at the loop's
    // next turn, after the log above): its retry has ended before anything below is looked at.
    if (param.FailReRead) {
        ASSERT_TRUE(ProcessEventsUntil([&] { return popups == 1; })) << DumpLogs();
    }
    // Whatever the window sent before this mark has reached the stand-in once the mark has.
    UmSocketEmit mark;
    mark.Namespace = QStringLiteral("CLIENT_MESSAGE");
    mark.EventName = QStringLiteral("TEST_MARK");
    mark.Message = QStringLiteral("{}");
    WindowMessages::Send(mark);
    ASSERT_TRUE(ProcessEventsUntil([&] {
        for (const auto &packet : Server->Control("socketio.received"))
            if (packet["event"] == "TEST_MARK")
                return true;
        return false;
    }));

    EXPECT_EQ(CurrentUser()->CurrentStoreId(), param.ExpectedStore);
    EXPECT_EQ(LeftBoardRooms(), param.LeftNamespaces);
    if (param.ExpectedStore == kDemoStoreId) {
        EXPECT_TRUE(
            WaitForRooms(kDemoStoreId, {"ORDER_INFO", "STORE_INFO", "NOTICE", "CLIENT_MESSAGE"}));
    } else {
        // Store 103 has ended: only its store and notice rooms.
        EXPECT_TRUE(WaitForRooms(param.ExpectedStore, {"STORE_INFO", "NOTICE"}));
    }
    EXPECT_EQ(LogCount(QStringLiteral("MAINWINDOW_STORE_NOT_REREAD")), param.FailReRead ? 1 : 0);
    EXPECT_EQ(popups, param.FailReRead ? 1 : 0);
    EXPECT_FALSE(main.IsTerminating());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainWindowRoomTest,
    ::testing::Values(
        TRoomCase{"StoreChangedAndTheReReadFails",
                  [](TTestServer &AServer) {
                      EmitToBoardStore(AServer, "STORE_INFO", "STORE_INFO_CHANGED",
                                       {{"storeId", kDemoStoreId}});
                  },
                  true,
                  kDemoStoreId,
                  {}},
        TRoomCase{"SyncMessageOfThisStore",
                  [](TTestServer &AServer) {
                      EmitToBoardStore(
                          AServer, "CLIENT_MESSAGE", "SYNC_DATA",
                          {{"eventName", "STORE_UPDATE_SUCCEED"}, {"storeId", kDemoStoreId}});
                  },
                  false,
                  kDemoStoreId,
                  {}},
        TRoomCase{
            "UnknownStore", [](TTestServer &) { ChangeStoreTo(999); }, false, kDemoStoreId, {}},
        TRoomCase{"AnotherStore",
                  [](TTestServer &) { ChangeStoreTo(103); },
                  false,
                  103,
                  {"ORDER_INFO", "STORE_INFO", "NOTICE", "CLIENT_MESSAGE"}}),
    [](const ::testing::TestParamInfo<TRoomCase> &AInfo) { return std::string(AInfo.param.Name); });

// A store id of 0 cannot be entered: the store-refresh popup opens over the board, its retry
// fails again and says so while the board's store stays current, and closing it ends the
// program.
TEST_F(MainWindowServerTest, AStoreIdOfZeroAsksThroughTheStoreRefreshPopupWhoseCloseEndsTheProgram)
{
    SignIn();
    TFrmMain main;
    int ended = 0;
    main.EndMessageLoop = [&ended] { ++ended; };
    StartWindow(main);
    FLogStart = Logs->Logger().Entries().size();
    int popups = 0;
    bool retryFailed = false;
    int storeDuringPopup = -1;
    WhenShown<TFrmFailRefreshStore>(
        [&](TFrmFailRefreshStore *APopup) {
            ++popups;
            ClickOn(APopup->ReconnectButton());
            retryFailed = APopup->RetryFailed() && APopup->isVisible();
            storeDuringPopup = CurrentUser()->CurrentStoreId();
            ClickOn(APopup->CloseApplicationButton());
        },
        20000);
    ChangeStoreTo(0);
    ASSERT_TRUE(ProcessEventsUntil([&] { return ended == 1; }, 20000)) << DumpLogs();
    EXPECT_EQ(popups, 1);
    EXPECT_TRUE(retryFailed);
    EXPECT_EQ(storeDuringPopup, kDemoStoreId);
    EXPECT_TRUE(main.IsTerminating());
    EXPECT_EQ(LogCount(QStringLiteral("FAIL_SET_CURRENTSTORE")), 2);
}

// The new-order reminder: while orders await acceptance the new-order sound repeats every 60 s,
// counted from the last time their number grew; the setting silences it; when none waits it
// stops. The program's clock is moved by hand.
TEST_F(MainWindowServerTest, TheNewOrderSoundRepeatsWhileOrdersAwaitAcceptance)
{
    TRecordedSounds sounds;
    Server->Control("demo.seed", {{"count", 12}});
    SignIn(); // before the settings are read: it writes them
    const bool soundSetting = AppSettings().Default().EnableSoundOrderCreated();
    AppSettings().Default().SetEnableSoundOrderCreated(true);
    TManualDueClock clock(0);
    TFrmMain main;
    StartWindow(main);
    ASSERT_GT(main.AcceptableOrderCount(), 0);
    TNewOrderTimer &reminder = main.NewOrderTimer();
    ASSERT_TRUE(reminder.IsActive());
    EXPECT_EQ(reminder.DueAtMs(), 60000);
    // The new-order sounds played by then (the store's entry may also sound its new-notices
    // alarm).
    const auto at = [&](qint64 AMs) {
        clock.Advance(AMs - clock.NowMs());
        return static_cast<std::size_t>(std::count(sounds.Played.begin(), sounds.Played.end(),
                                                   TSoundEffectType::sftOrderCreated));
    };
    EXPECT_EQ(at(30000), 0U);

    // A second order awaiting acceptance 50 s in: the next sound comes 60 s after it.
    clock.Advance(50000 - clock.NowMs());
    const int waiting = main.AcceptableOrderCount();
    PushOrder();
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.AcceptableOrderCount() == waiting + 1; }));
    // The new order's status popup sounded once on its arrival; what follows is the reminder.
    EXPECT_EQ(
        std::count(sounds.Played.begin(), sounds.Played.end(), TSoundEffectType::sftOrderCreated),
        1);
    sounds.Played.clear();
    EXPECT_EQ(reminder.DueAtMs(), 110000);
    EXPECT_EQ(at(60000), 0U);
    EXPECT_EQ(at(110000), 1U);
    EXPECT_EQ(sounds.Played.back(), TSoundEffectType::sftOrderCreated);
    EXPECT_EQ(at(169999), 1U);
    EXPECT_EQ(at(170000), 2U);

    // Silenced by the setting: it still recounts, but plays nothing.
    AppSettings().Default().SetEnableSoundOrderCreated(false);
    EXPECT_EQ(at(230000), 2U);
    EXPECT_TRUE(reminder.IsActive());
    AppSettings().Default().SetEnableSoundOrderCreated(true);

    // Every order accepted: the next recount stops it, and nothing more sounds.
    for (TOrder *order : main.CurrentOrders())
        if (order->IsNeedAccept())
            order->SetStatus(TOrdersStatus::osAccepted);
    EXPECT_EQ(at(290000), 2U);
    EXPECT_FALSE(reminder.IsActive());
    EXPECT_EQ(at(400000), 2U);

    AppSettings().Default().SetEnableSoundOrderCreated(soundSetting);
}

// Orders the server completed by itself: the board reads them again (one order, or all of them
// when several were named), and the notice tells staff unless they asked not to see it again;
// only its two buttons end it.
struct TAutoCompletedCase
{
    const char *Name;
    int OrderCount; // how many of the board's orders the event names
    bool NoticeOn;  // the setting before
    bool Confirm;   // tick the box and confirm, else close
    bool NoticeOnAfter;
};
void PrintTo(const TAutoCompletedCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class MainWindowAutoCompletedTest : public MainWindowServerTest,
                                    public ::testing::WithParamInterface<TAutoCompletedCase>
{
};

TEST_P(MainWindowAutoCompletedTest, TheOrdersAreReadAgainAndTheNoticeShown)
{
    const TAutoCompletedCase &param = GetParam();
    TRecordedSounds sounds;
    Server->Control("demo.seed", {{"count", 12}});
    SignIn(); // before the settings are read: it writes them
    const bool noticeSetting = AppSettings().Default().NoticeFinishAutoCompleted();
    AppSettings().Default().SetNoticeFinishAutoCompleted(param.NoticeOn);
    TFrmMain main;
    StartWindow(main);
    // The store's entry counted the notices never loaded and sounded their alarm.
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.NotificationImage() == 1; }));
    sounds.Played.clear();
    json ids = json::array();
    for (int i = 0; i < param.OrderCount; ++i)
        ids.push_back(main.CurrentOrders().GetItem(i)->GetOrderId());
    const std::size_t singleReads = SingleReadIds().size();
    const int fullReads = main.FullReadsDone();

    int noticesSeen = 0;
    bool confirmEnabledUnticked = true;
    bool refusedEsc = false;
    TWindowWatch watcher([&] {
        auto *notice = VisibleTopLevel<TFrmOrderFinishedAutoCompleted>();
        if (!notice || noticesSeen > 0)
            return;
        ++noticesSeen;
        confirmEnabledUnticked = notice->ConfirmButton()->isEnabled();
        PressKey(notice, Qt::Key_Escape);
        refusedEsc = notice->isVisible();
        if (param.Confirm) {
            ClickOn(notice->DoNotShowBox());
            ClickOn(notice->ConfirmButton());
        } else {
            ClickOn(notice->CloseButton());
        }
    });
    EmitToBoardStore(*Server, "ORDER_INFO", "ORDER_STATUS_FINISHED_UNTOUCHED_UPDATE",
                     {{"orderIds", ids}});
    if (param.OrderCount == 1) {
        ASSERT_TRUE(ProcessEventsUntil([&] { return SingleReadIds().size() > singleReads; }));
        EXPECT_EQ(SingleReadIds().back(), ids.front().get<double>());
    } else {
        ASSERT_TRUE(ProcessEventsUntil([&] { return main.FullReadsDone() > fullReads; }));
    }
    ProcessEventsUntil(
        [&] { return !main.RefreshingOneOrder() && SocketIoQueueHandler().Count() == 0; });
    EXPECT_EQ(noticesSeen, param.NoticeOn ? 1 : 0);
    if (param.NoticeOn) {
        EXPECT_FALSE(confirmEnabledUnticked) << "confirm waits for the box";
        EXPECT_TRUE(refusedEsc) << "only its buttons end it";
    }
    EXPECT_EQ(AppSettings().Default().NoticeFinishAutoCompleted(), param.NoticeOnAfter);
    EXPECT_TRUE(sounds.Played.empty());

    AppSettings().Default().SetNoticeFinishAutoCompleted(noticeSetting);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainWindowAutoCompletedTest,
    ::testing::Values(TAutoCompletedCase{"OneOrderConfirmed", 1, true, true, false},
                      TAutoCompletedCase{"SeveralOrdersClosed", 2, true, false, true},
                      TAutoCompletedCase{"NoticeOff", 1, false, false, false}),
    [](const ::testing::TestParamInfo<TAutoCompletedCase> &AInfo) {
        return std::string(AInfo.param.Name);
    });

// A new order announced by the stand-in comes through the live-event queue: held while the
// board is read in full, then read on its own and shown as a card.
TEST_F(MainWindowServerTest, ANewOrderEventReachesTheBoardThroughTheQueueAfterAFullRead)
{
    SignIn();
    TFrmMain main;
    StartWindow(main);
    StartHeldFullRead(main);

    const double orderId = PushOrder();
    ASSERT_TRUE(ProcessEventsUntil([] { return SocketIoQueueHandler().Count() == 1; }));
    EXPECT_FALSE(Contains(SingleReadIds(), orderId)) << "dispatched during the full read";
    Server->Control("release");

    ASSERT_TRUE(ProcessEventsUntil([&] { return Contains(SingleReadIds(), orderId); }));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !main.RefreshingOneOrder(); }));
    EXPECT_TRUE(SocketIoQueueHandler().CanProcessing());
    EXPECT_EQ(SocketIoQueueHandler().Count(), 0);
    EXPECT_TRUE(main.CurrentOrders().Exists(orderId));
    EXPECT_TRUE(OnBoard(main, orderId));
    // Its arrival is logged in one short line: the event, not the signed-in user again.
    int received = 0;
    const auto entries = Logs->Logger().Entries();
    for (std::size_t i = FLogStart; i < entries.size(); ++i) {
        if (entries[i].Code != QLatin1String("SOCKETIO_MESSAGE_RECEIVED"))
            continue;
        ++received;
        EXPECT_TRUE(entries[i].Data.contains(QStringLiteral("ORDER_CREATE_FOR_ORDER")));
        EXPECT_FALSE(entries[i].Data.contains(QStringLiteral("userInfo")))
            << entries[i].Data.toStdString();
        EXPECT_LT(entries[i].Data.size(), 200);
    }
    EXPECT_EQ(received, 1);

    // An order event that names another store is not applied to this board.
    Server->Control("socketio.emit", {{"namespace", "ORDER_INFO"},
                                      {"room", std::to_string(kBoardStoreId)},
                                      {"event", "ORDER_CREATE_FOR_ORDER"},
                                      {"data", {{"orderId", 5101}, {"storeId", 102}}}});
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return LogCount(QStringLiteral("SOCKET_EVENT_OTHER_STORE_IGNORED")) == 1; }));
    EXPECT_FALSE(Contains(SingleReadIds(), 5101));
    EXPECT_FALSE(main.CurrentOrders().Exists(5101));
}

// Events of the old store still queued when the store changes are dropped: the new store's
// board never reads the old store's orders.
TEST_F(MainWindowServerTest, AStoreSwitchDropsTheOldStoresQueuedEvents)
{
    SignIn();
    TFrmMain main;
    StartWindow(main);
    StartHeldFullRead(main);
    const double first = PushOrder();
    const double second = PushOrder();
    ASSERT_TRUE(ProcessEventsUntil([] { return SocketIoQueueHandler().Count() == 2; }));

    UmChangeCurrentStore change;
    change.StoreId = 103;
    change.RejoinSocketRooms = true;
    ASSERT_EQ(WindowMessages::Send(change), 1);
    ASSERT_TRUE(ProcessEventsUntil([] { return CurrentUser()->CurrentStoreId() == 103; }));
    EXPECT_EQ(SocketIoQueueHandler().Count(), 0);
    EXPECT_TRUE(SocketIoQueueHandler().CanProcessing()) << "the dropped read must not hold events";
    Server->Control("release");

    ProcessEventsUntil([] { return GraphQLModule().RunningThreadCount() == 0; });
    ProcessEventsUntil([] { return HandOverPool().Pending() == 0; }, 2000);
    const std::vector<double> reads = SingleReadIds();
    EXPECT_FALSE(Contains(reads, first));
    EXPECT_FALSE(Contains(reads, second));
    // Nor does the old store's full read, answered after the switch, fill the new store's list.
    EXPECT_EQ(main.CurrentOrders().Count(), 0);
    EXPECT_EQ(CurrentUser()->CurrentStore()->GetStoreId(), 103);
}

// The program's end with events still queued and the queue held: nothing waits, nothing is
// dispatched afterwards.
TEST_F(MainWindowServerTest, FreeingTheQueuesWithEventsPendingDoesNotHang)
{
    SignIn();
    TFrmMain main;
    StartWindow(main);
    StartHeldFullRead(main);
    Server->Control("demo.pushOrder", {{"count", 3}});
    ASSERT_TRUE(ProcessEventsUntil([] { return SocketIoQueueHandler().Count() == 3; }));
    const std::vector<double> before = SingleReadIds();

    FreeEventQueues();
    Server->Control("release");
    ProcessEventsUntil([] { return GraphQLModule().RunningThreadCount() == 0; });
    ProcessEventsUntil([] { return HandOverPool().Pending() == 0; }, 2000);
    EXPECT_EQ(SingleReadIds().size(), before.size());
    EXPECT_EQ(SocketIoQueueHandler().Count(), 0); // a fresh queue
}

// Each return to the board reads the advertisement guide again and places the left menu's
// advertisement; nothing of it is left unhandled.
TEST_F(MainWindowServerTest, ReturningToTheBoardPlacesTheLeftMenusAdvertisement)
{
    SignIn();
    TFrmMain main;
    StartWindow(main); // the start shows the board once
    const int fetched = AdvertisementSlots().FetchesEnded();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(WindowMessages::Send(UmShowCurrentOrderMenu()), 1);
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return AdvertisementSlots().FetchesEnded() >= fetched + 3; }));
    ProcessEventsFor(20); // the posted UmShowAdvertisements
    EXPECT_EQ(main.LeftMenu()->TabHeader()->ActiveTabIndex(),
              LeftMenuTabIndex(TLeftMenuType::lmtCurrentOrder));
    // The guide's running advertisement of the left menu's slot.
    EXPECT_EQ(main.LeftMenu()->AdvertisementLandingUrl(),
              QStringLiteral("https://example.invalid/landing"));
    EXPECT_TRUE(main.LeftMenu()->AdvertisementImage()->isVisibleTo(&main));

    int missing = 0;
    const auto entries = Logs->Logger().Entries();
    for (std::size_t i = FLogStart; i < entries.size(); ++i) {
        if (entries[i].Code == QStringLiteral("MAINWINDOW_MESSAGE_NOT_HANDLED")
            && (entries[i].Message.startsWith(QStringLiteral("UmShowCurrentOrderMenu"))
                || entries[i].Message.startsWith(QStringLiteral("UmShowAdvertisements"))))
            ++missing;
    }
    EXPECT_EQ(missing, 0);
}

// The current-orders menu answers "done" only when it shows the board.
TEST_F(MainWindowServerTest, TheOrdersMenuAnswersDoneOnlyWhenItShowsTheBoard)
{
    SignIn();
    TFrmMain main;
    int ended = 0;
    main.EndMessageLoop = [&ended] { ++ended; };
    StartWindow(main);
    EXPECT_EQ(WindowMessages::Send(UmShowCurrentOrderMenu()), 1);

    TStore *store = CurrentUser()->CurrentStore();
    CurrentUser()->SetCurrentStore(nullptr);
    EXPECT_EQ(WindowMessages::Send(UmShowCurrentOrderMenu()), 0) << "no store";
    CurrentUser()->SetCurrentStore(store);

    main.Terminate();
    EXPECT_EQ(WindowMessages::Send(UmShowCurrentOrderMenu()), 0) << "the program ends";
    ASSERT_TRUE(ProcessEventsUntil([&] { return ended == 1; }));
}

// The program never ends without a word: signed out, or without a store, it says why in the
// error popup first.
struct TEndCase
{
    const char *Name;
    std::function<void()> Prepare; // after the sign-in
    const char *TitleKey;
    const char *TextKey;
};
void PrintTo(const TEndCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class MainWindowEndTest : public MainWindowServerTest,
                          public ::testing::WithParamInterface<TEndCase>
{
};

TEST_P(MainWindowEndTest, TheErrorPopupComesBeforeTheEnd)
{
    const TEndCase &param = GetParam();
    TRecordedSounds sounds;
    SignIn();
    param.Prepare();
    TFrmMain main;
    int ended = 0;
    main.EndMessageLoop = [&ended] { ++ended; };
    QString title;
    QString text;
    bool errorKind = false;
    int endedWhileShown = -1;
    TWindowWatch watcher([&] {
        if (auto *popup = VisibleTopLevel<TFrmPopupMessage>(); popup && title.isEmpty()) {
            title = popup->Title()->Text();
            text = popup->Description()->Text();
            errorKind = popup->PopupType() == TPopupMsgType::pmtError;
            endedWhileShown = ended;
            ClickOn(popup->Button1());
        }
    });
    main.ChooseCurrentStore();
    EXPECT_EQ(title, LocaleText(QLatin1String(param.TitleKey)));
    EXPECT_EQ(text, LocaleText(QLatin1String(param.TextKey)));
    EXPECT_FALSE(text.isEmpty());
    EXPECT_TRUE(errorKind);
    EXPECT_EQ(sounds.Played, std::vector<TSoundEffectType>{TSoundEffectType::sftPopup});
    EXPECT_EQ(endedWhileShown, 0) << "the popup comes first";
    EXPECT_TRUE(main.IsTerminating());
    EXPECT_TRUE(ProcessEventsUntil([&] { return ended == 1; }));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainWindowEndTest,
    ::testing::Values(TEndCase{"NotSignedIn", [] { CurrentUser()->ForceLogout(); },
                               "errors.account.FailLogin", "text.Commons.InvalidAppRunning"},
                      TEndCase{"NoStore", [] { CurrentUser()->StoreUserList().ClearList(); },
                               "text.Commons.Error", "text.Commons.ErrorNoConnectedStore"}),
    [](const ::testing::TestParamInfo<TEndCase> &AInfo) { return std::string(AInfo.param.Name); });

// The label above the board counts what the board counts: an order rejected when its time ran
// out stays in the list until it is read again, but is no longer on the board.
TEST_F(MainWindowServerTest, TheStoreLabelCountsTheBoardsOrders)
{
    Server->Control("demo.seed", {{"count", 12}});
    SignIn();
    TFrmMain main;
    StartWindow(main);
    const int total = main.CurrentOrders().Count();
    ASSERT_GE(total, 2);
    TOrder *rejected = nullptr;
    for (TOrder *order : main.CurrentOrders())
        if (order->IsNeedAccept())
            rejected = order;
    ASSERT_NE(rejected, nullptr);
    rejected->SetStatus(TOrdersStatus::osRejected);
    // A recount without a read: a one-order refresh of an order being worked on.
    TOrder *busy = main.CurrentOrders().First() == rejected ? main.CurrentOrders().GetItem(1)
                                                            : main.CurrentOrders().First();
    busy->SetIsProcessing(true);
    UmRefreshOrders recount;
    recount.OrderId = busy->GetOrderId();
    WindowMessages::Send(recount);
    busy->SetIsProcessing(false);

    const int onBoard = CountCurrentOrders(main.CurrentOrders())[0];
    EXPECT_EQ(onBoard, total - 1);
    EXPECT_TRUE(main.StoreLabelText().endsWith(QStringLiteral(" ") + QString::number(onBoard)))
        << main.StoreLabelText().toStdString();
    EXPECT_EQ(main.CurrentOrdersPage()->TabText(0),
              LocaleText(QStringLiteral("text.Orders.Commons.statuses.all")) + QStringLiteral(" ")
                  + QString::number(onBoard));
}

// The left menu's badge follows what the replies about single orders change, as a full recount
// counts it: a reply that changes the badge refreshes the menu, one that changes nothing of it
// leaves the menu as it is.
TEST_F(MainWindowServerTest, TheLeftMenusBadgeFollowsTheRepliesAboutSingleOrders)
{
    Server->Control("demo.seed", {{"count", 12}});
    SignIn();
    TFrmMain main;
    StartWindow(main);
    TOrder *waiting = nullptr;
    TOrder *other = nullptr;
    for (TOrder *order : main.CurrentOrders()) {
        if (order->IsNeedAccept() && waiting == nullptr)
            waiting = order;
        else if (!order->IsNeedAccept() && other == nullptr)
            other = order;
    }
    ASSERT_NE(waiting, nullptr);
    ASSERT_NE(other, nullptr);
    const double waitingId = waiting->GetOrderId();
    const double otherId = other->GetOrderId();
    const int badge = main.NewOrderBadgeCount();
    ASSERT_GT(badge, 0);
    const auto recountedBadge = [&main] {
        TCurrentOrderTally tally;
        tally.Recount(main.CurrentOrders());
        return tally.BadgeCount();
    };

    // Rejected here (its time ran out), and counted again without a read (a one-order refresh
    // of an order being worked on recounts the whole board).
    waiting->SetStatus(TOrdersStatus::osRejected);
    waiting->SetIsProcessing(true);
    UmRefreshOrders recount;
    recount.OrderId = waitingId;
    WindowMessages::Send(recount);
    waiting->SetIsProcessing(false);
    ASSERT_EQ(main.NewOrderBadgeCount(), badge - 1);
    EXPECT_EQ(main.LeftMenu()->AcceptableOrderCount(), badge - 1);

    // The server still has it waiting: its reply alone brings the badge back.
    for (const double id : {waitingId, otherId}) {
        UmRefreshOrders read;
        read.OrderId = id;
        WindowMessages::Send(read);
        ASSERT_TRUE(ProcessEventsUntil([&] { return !main.RefreshingOneOrder(); }));
        EXPECT_EQ(main.NewOrderBadgeCount(), badge);
        EXPECT_EQ(recountedBadge(), badge);
        EXPECT_EQ(main.LeftMenu()->AcceptableOrderCount(), badge);
    }
}

// The label names the store entered at once, and counts only what a full read of its orders
// brought: a store switch never leaves the old store's name, and an order read alone while the
// board is not read (another page on top) is not the store's count.
TEST_F(MainWindowServerTest, TheStoreLabelNamesTheStoreEnteredAndCountsOnlyAFullRead)
{
    Server->Control("demo.seed", {{"count", 12}});
    SignIn();
    TFrmMain main;
    StartWindow(main);
    const QString home = QStringLiteral("달베노 치킨 본점");
    ASSERT_TRUE(main.StoreLabelText().startsWith(home + QStringLiteral(" · ")))
        << main.StoreLabelText().toStdString();

    // Another store (ended: its orders are not read).
    UmChangeCurrentStore away;
    static_cast<TCurrentStoreParams &>(away) = StoreEntryParams(103);
    ASSERT_EQ(WindowMessages::Send(away), 1);
    ASSERT_TRUE(ProcessEventsUntil([] { return CurrentUser()->CurrentStoreId() == 103; }));
    EXPECT_EQ(main.StoreLabelText(), QStringLiteral("달베노 분식"));

    // Back, with the store administration on top: the board is not read meanwhile.
    UmShowManageStores manage;
    manage.MainContentIdentifier = 0;
    ASSERT_EQ(WindowMessages::Send(manage), 1);
    UmChangeCurrentStore back;
    static_cast<TCurrentStoreParams &>(back) = StoreEntryParams(kBoardStoreId);
    ASSERT_EQ(WindowMessages::Send(back), 1);
    ASSERT_TRUE(
        ProcessEventsUntil([] { return CurrentUser()->CurrentStoreId() == kBoardStoreId; }));
    ASSERT_TRUE(
        WaitForRooms(kBoardStoreId, {"ORDER_INFO", "STORE_INFO", "NOTICE", "CLIENT_MESSAGE"}));
    EXPECT_EQ(main.StoreLabelText(), home);
    const double pushed = PushOrder();
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.CurrentOrders().Exists(pushed); }));
    ASSERT_EQ(main.CurrentOrders().Count(), 1);
    EXPECT_EQ(main.StoreLabelText(), home) << "one order read alone is not the store's count";

    // The board again: read in full and counted.
    ASSERT_EQ(WindowMessages::Send(UmShowCurrentOrderMenu()), 1);
    WindowMessages::Send(UmRefreshOrders());
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.CurrentOrders().Count() > 1; }));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !main.StoreLabelText().endsWith(home); }));
    EXPECT_EQ(main.StoreLabelText(),
              home + QStringLiteral(" · ")
                  + QString::number(CountCurrentOrders(main.CurrentOrders())[0]));
}

// A restart logs out and closes as the close button does, then ends the message loop once; the
// main block starts the program again afterwards.
TEST_F(MainWindowServerTest, ARestartLogsOutClosesAndEndsTheLoopOnce)
{
    SignIn();
    TFrmMain main;
    int ended = 0;
    main.EndMessageLoop = [&ended] { ++ended; };
    StartWindow(main);
    FLogStart = Logs->Logger().Entries().size();

    WindowMessages::Send(UmRestartApplication());
    EXPECT_TRUE(main.RestartRequested());
    ASSERT_TRUE(ProcessEventsUntil([&] { return ended == 1; }, 20000)) << DumpLogs();
    EXPECT_TRUE(main.IsTerminating());
    EXPECT_EQ(main.LogoutsDone(), 1);
    EXPECT_TRUE(UnhandledMessages().empty());

    // A second request while the program ends does nothing more.
    WindowMessages::Send(UmRestartApplication());
    ProcessEventsFor(50);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(main.LogoutsDone(), 1);
}

// A restored live-event connection checks for updates once; a needed one shows the mandatory
// notice, whose only button restarts the program. The first connection checks nothing.
TEST_F(MainWindowServerTest, ARestoredConnectionChecksForUpdatesAndShowsTheMandatoryNotice)
{
    TRecordedSounds sounds;
    QTemporaryDir programFolder;
    // The reconnect popup's tries wait on this clock, which stands still: only the store entered
    // again below connects. The resynchronisation's pauses pass at once.
    TManualDueClock clock;
    SignIn();
    TFrmMain main;
    int ended = 0;
    main.EndMessageLoop = [&ended] { ++ended; };
    PublishNewProgram(main, programFolder.path());
    StartWindow(main);
    ProcessEventsUntil([] { return HandOverPool().Pending() == 0; }, 500);
    EXPECT_EQ(ManifestRequests(), 0) << "the first connection is no restoration";

    // The store is entered again while the reconnect popup waits for its first try: the
    // connection comes back that way, and the popup ends with the restoration.
    int noticesSeen = 0;
    bool reconnectPopupShown = false;
    bool reconnectPopupLeftOpen = false;
    TWindowWatch watcher([&] {
        if (auto *popup = VisibleTopLevel<TFrmReconnectSocket>();
            popup && LogCount(QStringLiteral("MAINWINDOW_SOCKET_RESTORED")) > 0) {
            reconnectPopupLeftOpen = true;
            ClickOn(popup->RestartButton());
        }
        if (VisibleTopLevel<TFrmResynchronizeInformation>() != nullptr)
            clock.Advance(TResynchronizeSteps::kMinPauseMs + TResynchronizeSteps::kPauseSpreadMs);
        if (auto *notice = VisibleTopLevel<TFrmShowMandatoryUpdates>()) {
            ++noticesSeen;
            ClickOn(notice->RestartButton());
        }
    });
    WhenShown<TFrmReconnectSocket>([&](TFrmReconnectSocket *) {
        reconnectPopupShown = true;
        Server->Control("socketio.roomLog", {{"clear", true}});
        UmChangeCurrentStore again;
        again.StoreId = kBoardStoreId;
        again.RejoinSocketRooms = true;
        EXPECT_EQ(WindowMessages::Send(again), 1);
    });
    Server->Control("socketio.disconnect", {{"close", true}});
    // The restart may come inside the popups of the restoration and leave the rooms before this
    // test looks again: their joins are looked for in the stand-in's record.
    ASSERT_TRUE(ProcessEventsUntil([&] { return ended == 1; })) << DumpLogs();
    EXPECT_TRUE(reconnectPopupShown);
    EXPECT_FALSE(reconnectPopupLeftOpen) << "the reconnect popup stayed over a restored board";
    const auto joinedAgain = [] {
        std::set<std::string> joined;
        for (const auto &entry : Server->Control("socketio.roomLog"))
            if (entry["joined"].get<bool>() && entry["room"] == std::to_string(kBoardStoreId))
                joined.insert(entry["namespace"].get<std::string>());
        return joined;
    };
    EXPECT_TRUE(ProcessEventsUntil([&] {
        return joinedAgain()
               == std::set<std::string>{"CLIENT_MESSAGE", "NOTICE", "ORDER_INFO", "STORE_INFO"};
    }));
    EXPECT_EQ(noticesSeen, 1);
    EXPECT_TRUE(main.RestartRequested());
    EXPECT_EQ(ManifestRequests(), 1);
    EXPECT_EQ(LogCount(QStringLiteral("MAINWINDOW_SOCKET_RESTORED")), 1);
}

// The demo store's board as scripts/run shows it: every order is counted under one tab and every
// tab has orders.
TEST_F(MainWindowServerTest, TheDemoBoardFillsEveryTab)
{
    Server->Control("demo.seed", {{"count", 44}});
    SignIn();
    TFrmMain main;
    StartWindow(main);
    ASSERT_EQ(main.CurrentOrders().Count(), 44);
    // All; waiting receipt (new, to request, refused by the agency); waiting for a rider;
    // allocated (agency and self); picked up and hall; reservations.
    EXPECT_EQ(CountCurrentOrders(main.CurrentOrders()), (TCurrentOrderCounts{44, 14, 8, 11, 8, 3}));
}

// The demo store's board holds the ways a shop is paid and asked for a rider: an order paid at
// the door by card, one paid partly ahead with the balance in cash at the door, a delivery-only
// order of the store's POS; the delivery the agency refused names a reason the program knows.
TEST_F(MainWindowServerTest, TheDemoBoardHoldsEveryWayOfPaying)
{
    // The program's style set, for the pictures.
    const TScopedProgramKitHost host{[] { return QStringLiteral("default"); }};
    Server->Control("demo.seed", {{"count", 12}});
    SignIn();
    TFrmMain main;
    StartWindow(main);
    bool card = false;
    bool balance = false;
    bool deliveryOnly = false;
    int refused = 0;
    for (TOrder *order : main.CurrentOrders()) {
        card = card || (order->PaymentType() == TPaymentType::pytCard);
        balance = balance
                  || (order->PaymentType() == TPaymentType::pytComplex
                      && order->GetPrepaidPrice() > 0 && order->GetPaymentCashPrice() > 0);
        deliveryOnly = deliveryOnly || order->GetOrderType() == TOrdersOrderType::ootForDelivery;
        const TDelivery &delivery = order->CurrentDelivery();
        if (delivery.GetStatus() == TDeliveriesStatus::dsRejected) {
            ++refused;
            EXPECT_EQ(delivery.GetCancelType(), TDeliveriesCancelType::dctAllocationFailed);
        }
    }
    EXPECT_TRUE(card);
    EXPECT_TRUE(balance);
    EXPECT_TRUE(deliveryOnly);
    EXPECT_EQ(refused, 1);

    // Their detail pages, to be looked at.
    for (const char *name : {"DEMO-4", "DEMO-10", "POS-5"}) {
        UmShowCurrentOrderDetail open;
        open.OrderId = DemoOrderId(main, QLatin1String(name));
        ASSERT_GT(open.OrderId, 0) << name;
        WindowMessages::Send(open);
        TFrameCurrentOrderDetailMain *page = main.CurrentOrderDetailPage();
        ASSERT_TRUE(ProcessEventsUntil([&] { return page != nullptr && page->ContentShown(); }))
            << name;
        ProcessEventsFor(50);
        SaveShot(QStringLiteral("board"), QStringLiteral("demo_detail_%1").arg(QLatin1String(name)),
                 QStringLiteral("default"), main.grab().toImage());
    }
}

// The ids of the delivery quotes the stand-in was asked for, in order.
std::vector<double> QuoteReadIds(TTestServer &AServer)
{
    std::vector<double> ids;
    for (const auto &text :
         AServer.Control("gqlVariables", {{"operationName", "preDeliveryPossible"}}))
        ids.push_back(json::parse(text.get<std::string>())["conditions"].value("orderId", 0.0));
    return ids;
}

// The card that shows AOrderId in the waiting-receipt group, or none.
const TFrameOrderDetail *WaitingCard(TFrmMain &AMain, double AOrderId)
{
    TFrameCurrentOrderList *list = AMain.CurrentOrdersPage()->OrderList();
    const auto &orders = list->GroupList(TOrderGroupType::ogtWaitingReceipt).Orders();
    for (int i = 0; i < static_cast<int>(orders.size()); ++i) {
        if (orders[i]->GetOrderId() == AOrderId)
            return list->Group(TOrderGroupType::ogtWaitingReceipt)->CardOfOrder(i);
    }
    return nullptr;
}

// A single read begun during a full read may answer after it with a later state of its order.
// The order stays on the board through the full read, so its card follows that answer.
TEST_F(MainWindowServerTest, ASingleReadAnsweredAfterAFullReadStillReachesItsCard)
{
    SignIn();
    TFrmMain main;
    StartWindow(main);
    TFrameCurrentOrderList *list = main.CurrentOrdersPage()->OrderList();
    const auto &waiting = list->GroupList(TOrderGroupType::ogtWaitingReceipt).Orders();
    ASSERT_FALSE(waiting.empty());
    const double orderId = waiting.front()->GetOrderId();
    json later;
    for (const auto &order : Server->Control("orders"))
        if (order["orderId"].get<double>() == orderId)
            later = order;
    ASSERT_TRUE(later.is_object());
    later["actualPayPrice"] = 54321;
    later["updatedAt"] = later["updatedAt"].get<std::int64_t>() + 60000;
    const int fullReads = main.FullReadsDone();
    StartFullRead(main);
    // The single read is held at the stand-in until the full read has been taken.
    Server->Control("delay", {{"operationName", "order"}, {"hold", true}});
    Server->Control("fail", {{"operationName", "order"},
                             {"status", 200},
                             {"contentType", "application/json"},
                             {"body", json{{"data", json{{"order", later}}}}.dump()}});
    UmRefreshOrders read;
    read.OrderId = orderId;
    WindowMessages::Send(read);
    ASSERT_TRUE(main.RefreshingOneOrder());
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.FullReadsDone() == fullReads + 1; }));
    ASSERT_NE(WaitingCard(main, orderId), nullptr);
    ASSERT_NE(WaitingCard(main, orderId)->View().PriceText, CurrencyText(54321));
    Server->Control("release");
    ASSERT_TRUE(ProcessEventsUntil([] { return GraphQLModule().RunningThreadCount() == 0; }));
    ASSERT_EQ(main.CurrentOrders().GetOrder(orderId)->GetActualPayPrice(), 54321);
    EXPECT_TRUE(ProcessEventsUntil([&] {
        const TFrameOrderDetail *card = WaitingCard(main, orderId);
        return card && card->View().PriceText == CurrencyText(54321);
    }));
    EXPECT_FALSE(main.RefreshingOneOrder());
}

// After a full read the quotes of the orders without a delivery are read one after another,
// each once, and their cards stop showing the loading text; a failed quote says so on its card
// and the next one is still read.
TEST_F(MainWindowServerTest, DeliveryQuotesAreReadOnceEachAndShownOnTheCards)
{
    SignIn();
    TFrmMain main;
    main.resize(1366, 900);
    Server->Control("demo.seed", {{"count", 12}});
    StartWindow(main);
    // The quotes of the start's reads have been read; the board is read again, and the first
    // quote of that read fails.
    ASSERT_TRUE(ProcessEventsUntil([] {
        return PreDeliveryPossibleQueueHandler().Count() == 0
               && GraphQLModule().RunningThreadCount() == 0;
    }));
    const std::vector<double> readBefore = QuoteReadIds(*Server);
    const auto readSince = [&] {
        const std::vector<double> all = QuoteReadIds(*Server);
        return std::vector<double>(all.begin() + static_cast<std::ptrdiff_t>(readBefore.size()),
                                   all.end());
    };
    Server->Control("fail", {{"operationName", "preDeliveryPossible"}, {"status", 500}});
    const int fullReads = main.FullReadsDone();
    UmRefreshOrders again;
    again.ForceRefresh = true;
    WindowMessages::Send(again);
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.FullReadsDone() == fullReads + 1; }));

    // The demo orders come without a quote.
    std::vector<double> waiting;
    for (TOrder *order : main.CurrentOrders()) {
        if (order->Deliveries().Count() == 0)
            waiting.push_back(order->GetOrderId());
    }
    ASSERT_GE(waiting.size(), 2u);
    ASSERT_TRUE(ProcessEventsUntil([&] { return readSince().size() >= waiting.size(); }));
    ProcessEventsUntil([] { return GraphQLModule().RunningThreadCount() == 0; });
    EXPECT_EQ(readSince(), waiting) << "each order once, in the list's order";

    // The first read failed, the others were read.
    const TOrder *failed = main.CurrentOrders().GetOrder(waiting[0]);
    EXPECT_TRUE(failed->PreDeliveryPossible().IsError());
    for (std::size_t i = 1; i < waiting.size(); ++i)
        EXPECT_FALSE(main.CurrentOrders()
                         .GetOrder(waiting[i])
                         ->PreDeliveryPossible()
                         .GetDeliveryAgencyId()
                         .isEmpty())
            << waiting[i];

    // The cards of the new orders and of those whose delivery is still to be requested show
    // the quote, or that it could not be read.
    int cards = 0;
    for (const double orderId : waiting) {
        const TFrameOrderDetail *card = WaitingCard(main, orderId);
        if (!card)
            continue; // the hall order has no agency column
        ++cards;
        const TOrderCardAgencyColumn &agency = card->View().Agency;
        EXPECT_TRUE(agency.Visible) << orderId;
        EXPECT_FALSE(agency.Loading) << orderId;
        EXPECT_EQ(agency.Error, orderId == waiting[0]) << orderId;
        if (orderId != waiting[0]) {
            EXPECT_FALSE(agency.Name.isEmpty()) << orderId;
        }
    }
    EXPECT_GE(cards, 2);
    EXPECT_GE(LogCount(QStringLiteral("PRE_DELIVERY_POSSIBLE_NOT_READ")), 1);
}

// A quote asked for again while its read is still running is not read a second time.
TEST_F(MainWindowServerTest, AQuoteBeingReadIsNotReadAgain)
{
    SignIn();
    TFrmMain main;
    StartWindow(main);
    ProcessEventsUntil([] { return GraphQLModule().RunningThreadCount() == 0; });
    double orderId = 0;
    for (TOrder *order : main.CurrentOrders()) {
        if (order->GetStatus() == TOrdersStatus::osAccepted)
            orderId = order->GetOrderId();
    }
    ASSERT_GT(orderId, 0);
    const std::size_t before = QuoteReadIds(*Server).size();
    // The first read is held at the stand-in while it is asked for again.
    Server->Control("delay", {{"operationName", "preDeliveryPossible"}, {"hold", true}});
    UmReadPreDeliveryPossible read;
    read.OrderId = orderId;
    WindowMessages::Send(read);
    WindowMessages::Send(read);
    ASSERT_TRUE(ProcessEventsUntil([] { return Server->Control("held")["held"] == 1; }));
    WindowMessages::Send(read);
    Server->Control("release");
    ASSERT_TRUE(ProcessEventsUntil([] { return GraphQLModule().RunningThreadCount() == 0; }));
    EXPECT_EQ(QuoteReadIds(*Server).size(), before + 1);
    // Once it has ended, the quote may be read again.
    WindowMessages::Send(read);
    ASSERT_TRUE(ProcessEventsUntil([&] { return QuoteReadIds(*Server).size() == before + 2; }));
}

// The main window on screens as shops have them: scaled to the work area's height, it never
// reaches past the work area, and the board with its cards fits inside it.
struct TWorkArea
{
    const char *Name;
    QRect Area;
};
void PrintTo(const TWorkArea &AArea, std::ostream *AOut)
{
    *AOut << AArea.Name;
}

class MainWindowScreenTest : public MainWindowServerTest,
                             public ::testing::WithParamInterface<TWorkArea>
{
};

TEST_P(MainWindowScreenTest, TheWindowAndTheBoardFitTheWorkArea)
{
    const std::unique_ptr<TScreenWindow> shown = ShowOnScreen(GetParam().Area, 44);
    TFrmMain &main = *shown->Main;
    const QRect area = GetParam().Area;
    const QRect window = main.frameGeometry();
    EXPECT_TRUE(area.contains(window)) << "window at " << window.x() << "," << window.y() << " "
                                       << window.width() << "x" << window.height();
    // The window's height takes the work area's, as the scale intends.
    EXPECT_GE(window.height(), area.height() - 2);

    TFrameCurrentOrders *page = main.CurrentOrdersPage();
    const QPoint pageRight = page->mapTo(&main, QPoint(page->width(), 0));
    EXPECT_LE(pageRight.x(), main.width());
    TFrameOrderGroup *group = page->OrderList()->Group(TOrderGroupType::ogtWaitingReceipt);
    const TFrameOrderDetail *card = group->CardOfOrder(0);
    ASSERT_NE(card, nullptr);
    EXPECT_LE(card->mapTo(&main, QPoint(card->width(), 0)).x(), main.width());
    EXPECT_GE(card->width(), page->width() / 2) << "the card takes the board's width";
}

INSTANTIATE_TEST_SUITE_P(Screens, MainWindowScreenTest,
                         ::testing::Values(TWorkArea{"Wide1366", QRect(0, 0, 1366, 728)},
                                           TWorkArea{"Full1366", QRect(0, 0, 1366, 768)},
                                           TWorkArea{"Wide1480", QRect(0, 0, 1480, 870)},
                                           TWorkArea{"Full1480", QRect(0, 0, 1480, 900)},
                                           TWorkArea{"Square1280", QRect(0, 0, 1280, 984)},
                                           TWorkArea{"Square1280Full", QRect(0, 0, 1280, 1024)}),
                         [](const ::testing::TestParamInfo<TWorkArea> &AInfo) {
                             return std::string(AInfo.param.Name);
                         });

// The left menu of the shown window: the demo store's name, the current-orders tab with the
// board's count, the active agency's card with the condition and the short deposit read from the
// stand-in, and the deposit's alarm in the window's corner. Picture
// "board_shot_main_left_menu_<set>".
class MainWindowLeftMenuTest : public MainWindowServerTest,
                               public ::testing::WithParamInterface<const char *>
{
};

TEST_P(MainWindowLeftMenuTest, TheMenuShowsTheStoreItsCountsAndTheAgencyCard)
{
    const QString set = QString::fromLatin1(GetParam());
    const TScopedProgramKitHost host([set] { return set; });
    Server->Control(
        "agencyRows",
        {{"storeId", kBoardStoreId},
         {"deliveryAgencyId", "sennit"},
         {"condition",
          {{"delayTime", 20},
           {"isDeliveryPossible", true},
           {"extraCharges",
            json::array({{{"dataType", "FIXED"}, {"type", "WEATHER"}, {"charge", 500}}})},
           {"hubDrivingStatus",
            {{"enabled", true}, {"data", {{"waitingCount", 4}, {"drivingCount", 9}}}}},
           {"error", nullptr}}},
         {"deposit",
          {{"deposit", 25000},
           {"bank", "신한은행"},
           {"accountNumber", "110-123-456789"},
           {"error", nullptr}}}});
    const std::unique_ptr<TScreenWindow> shown = ShowOnScreen(QRect(0, 0, 1366, 768), 44);
    TFrmMain &main = *shown->Main;
    main.setGeometry(QRect(0, 0, 1366, 768));
    TFrameLeftMenu *menu = main.LeftMenu();
    const auto cardShown = [menu] {
        const auto cards = menu->AgencyCards()->ShownCards();
        return !menu->DataUpdating() && cards.size() == 1 && !cards.front()->IsLoading();
    };
    ASSERT_TRUE(ProcessEventsUntil(cardShown));

    EXPECT_EQ(menu->StoreButton()->Text(), CurrentUser()->CurrentStore()->GetName());
    EXPECT_EQ(menu->TabHeader()->ActiveTabIndex(),
              LeftMenuTabIndex(TLeftMenuType::lmtCurrentOrder));
    EXPECT_GT(main.NewOrderBadgeCount(), 0);
    EXPECT_EQ(menu->AcceptableOrderCount(), main.NewOrderBadgeCount());
    const TFrameDeliveryAgencyStoreItem *card = menu->AgencyCards()->ShownCards().front();
    EXPECT_EQ(card->DepositSection()->DepositLabel()->Text(), CurrencyText(25000));
    EXPECT_TRUE(card->ConditionSection()->View().DelayVisible);
    EXPECT_NE(main.AlarmMessages().FindAlarm(
                  QStringLiteral("ALARMID_DELIVERY_AGENCY_INSUFFICIENT_DEPOSIT_UNDER_USER_SETTING"),
                  QStringLiteral("sennit")),
              nullptr);
    // The lower area reaches the column's bottom edge and never covers a tab.
    const QRect lower(menu->LowerArea()->mapTo(&main, QPoint(0, 0)), menu->LowerArea()->size());
    EXPECT_GE(lower.bottom(), main.height() - 1);
    EXPECT_GE(lower.top(), menu->TabHeader()->mapTo(&main, QPoint(0, 0)).y()
                               + kLeftMenuTabCount * ScaledPixels(menu, 64));
    const auto settled = [&main] {
        const TAlarmMessages &alarms = main.AlarmMessages();
        for (int i = 0; i < alarms.Count(); ++i)
            if (alarms.Alarm(i)->IsSliding())
                return false;
        return true;
    };
    ProcessEventsFor(50);
    ASSERT_TRUE(ProcessEventsUntil(settled));
    ShootWindow(QStringLiteral("board"), QStringLiteral("main_left_menu"), set, &main);
    // At the window's minimum, the menu scrolled to its end.
    main.resize(main.minimumSize());
    ProcessEventsFor(50);
    menu->ScrollTo(menu->height() * 10);
    ASSERT_TRUE(ProcessEventsUntil(settled));
    ShootWindow(QStringLiteral("board"), QStringLiteral("main_left_menu_minimum_end"), set, &main);
    // The column's bar draws in the style set's colours like the kit's other bars: its track
    // (above the thumb, scrolled to the end) in the back colour, dark in the dark set.
    ExpectKitScrollBar(&main, menu->ScrollBar(), set);
    menu->ScrollTo(0);
    main.setGeometry(QRect(0, 0, 1366, 768));
    ProcessEventsFor(50);

    // A click on the card opens the agency's detail popup over the main window.
    bool agencyShown = false;
    WhenShown<TFrmShowDeliveryAgency>([&](TFrmShowDeliveryAgency *APopup) {
        agencyShown = true;
        ShootWindow(QStringLiteral("board"), QStringLiteral("main_agency_popup"), set, APopup);
        ClickOn(APopup->CloseButton());
    });
    ClickOn(const_cast<TFrameDeliveryAgencyStoreItem *>(card),
            QPoint(card->width() / 3, card->height() / 2));
    EXPECT_TRUE(agencyShown);
    EXPECT_EQ(LogCount(QStringLiteral("LEFTMENU_WINDOW_NOT_BUILT")), 0);
}

INSTANTIATE_TEST_SUITE_P(Sets, MainWindowLeftMenuTest, ::testing::Values("default", "dark"),
                         [](const ::testing::TestParamInfo<const char *> &AInfo) {
                             return std::string(AInfo.param);
                         });

// The main window on a counter's 1366 x 768 screen (with a taskbar, and without): with the
// frame a window system adds it fits the screen at its minimum size, everything the left menu
// holds can be scrolled into view and used there, and the alarms stand where they cover nothing
// of the title bar or the page, however many there are.
struct TCounterScreen
{
    const char *Name;
    QRect Area;
    bool Minimum; // the window at its minimum size, else filling the screen
};
void PrintTo(const TCounterScreen &AScreen, std::ostream *AOut)
{
    *AOut << AScreen.Name;
}

class MainWindowCounterScreenTest : public MainWindowServerTest,
                                    public ::testing::WithParamInterface<TCounterScreen>
{
protected:
    // A window window systems would frame: 8 px borders and a caption of 31 px (Windows 10).
    static constexpr QSize kFrame{16, 39};

    void CheckAlarmsCoverNothing(const TCounterScreen &AScreen);
};

TEST_P(MainWindowCounterScreenTest, TheWindowFitsAndTheLeftMenuScrollsToItsEnd)
{
    const TCounterScreen &screen = GetParam();
    // A short deposit: the card shows the line to the deposit account.
    GiveTheAgencyAShortDeposit();
    const std::unique_ptr<TScreenWindow> shown = ShowOnScreen(screen.Area, 12);
    TFrmMain &main = *shown->Main;
    EXPECT_LE(main.minimumWidth() + kFrame.width(), screen.Area.width());
    EXPECT_LE(main.minimumHeight() + kFrame.height(), screen.Area.height());
    if (screen.Minimum)
        main.resize(main.minimumSize());
    TFrameLeftMenu *menu = main.LeftMenu();
    ASSERT_TRUE(ProcessEventsUntil([menu, &main] {
        const auto cards = menu->AgencyCards()->ShownCards();
        return !menu->DataUpdating() && cards.size() == 1 && !cards.front()->IsLoading()
               && menu->height() == main.height();
    }));
    const QWidget *card = menu->AgencyCards()->ShownCards().front();
    ASSERT_TRUE(menu->AgencyCards()->ShownCards().front()->AccountLineVisible());
    QWidget *customerService = menu->CustomerServiceButton();
    QWidget *banner =
        menu->BannerImage()->isVisibleTo(menu) ? menu->BannerImage() : menu->AdvertisementImage();
    // Down to the end: the card with its account line, the contact-centre button and the
    // banner stand whole inside the column.
    TurnWheelOn(menu, -40);
    const QRect column = menu->rect();
    for (const QWidget *holding : {card, static_cast<const QWidget *>(customerService),
                                   static_cast<const QWidget *>(banner)})
        EXPECT_TRUE(column.contains(RectIn(menu, holding))) << holding->objectName().toStdString();
    // The contact-centre button works there: its popup opens.
    bool contactCentre = false;
    WhenShown<TFrmCustomerService>([&contactCentre](TFrmCustomerService *APopup) {
        contactCentre = true;
        ClickOn(APopup->CloseImage());
    });
    ClickOn(customerService);
    EXPECT_TRUE(ProcessEventsUntil([&contactCentre] { return contactCentre; }));
    // Back up: the store button and every tab.
    TurnWheelOn(menu, 40);
    EXPECT_TRUE(column.contains(RectIn(menu, menu->StoreButton())));
    EXPECT_TRUE(column.contains(RectIn(menu, menu->TabHeader())));
}

// The alarms on AScreen's window, one and then seven, stand over the page's top-right corner
// under the title bar, clear of its buttons, and never move the page or shrink it; a press on
// the page folds them (the counter of further alarms included) into the title bar's button, and
// then nothing of the page is covered.
void MainWindowCounterScreenTest::CheckAlarmsCoverNothing(const TCounterScreen &AScreen)
{
    const std::unique_ptr<TScreenWindow> shown = ShowOnScreen(AScreen.Area, 12);
    TFrmMain &main = *shown->Main;
    if (AScreen.Minimum)
        main.resize(main.minimumSize());
    TFrameCurrentOrders *page = main.CurrentOrdersPage();
    const QWidget *list = page->OrderList();
    ProcessEventsFor(20);
    const QRect pageBefore = RectIn(&main, page);
    const QRect listBefore = RectIn(&main, list);
    const QWidget *titleArea = main.findChild<QWidget *>(QStringLiteral("panelTitleBarArea"));
    for (const int count : {1, 7}) {
        SCOPED_TRACE(count);
        while (main.AlarmMessages().Count() < count)
            RaiseAlarm(main, main.AlarmMessages().Count());
        const TAlarmMessages &alarms = main.AlarmMessages();
        // Folded by the press below, they stay folded as more come: staff show them again.
        if (alarms.IsFolded()) {
            ClickOn(main.FoldedAlarmsButton());
            ProcessEventsFor(20);
        }
        ASSERT_FALSE(alarms.IsFolded());
        QList<QRect> covered;
        for (int i = 0; i < alarms.Count(); ++i)
            if (alarms.Alarm(i)->isVisible())
                covered.append(alarms.Alarm(i)->geometry());
        ASSERT_GE(covered.size(), 1);
        if (count > covered.size()) {
            const TFrmAdditionalAlarmMessages *counter = TFrmAdditionalAlarmMessages::Instance();
            ASSERT_TRUE(counter != nullptr && counter->isVisible());
            covered.append(RectIn(&main, counter));
        }
        // The page where it stood, as large; the title bar and its buttons clear.
        EXPECT_EQ(RectIn(&main, page), pageBefore);
        EXPECT_EQ(RectIn(&main, list), listBefore);
        for (const QRect &rect : covered)
            for (const QWidget *part :
                 {titleArea, static_cast<const QWidget *>(main.NotificationsButton())})
                EXPECT_FALSE(rect.intersects(RectIn(&main, part)))
                    << part->objectName().toStdString();

        // A press on the page folds them: nothing of it is covered any more.
        QTest::mousePress(page, Qt::LeftButton, {}, QPoint(1, 1));
        QTest::mouseRelease(page, Qt::LeftButton, {}, QPoint(1, 1));
        EXPECT_TRUE(alarms.IsFolded());
        for (int i = 0; i < alarms.Count(); ++i)
            EXPECT_FALSE(alarms.Alarm(i)->isVisible());
        const TFrmAdditionalAlarmMessages *counter = TFrmAdditionalAlarmMessages::Instance();
        EXPECT_TRUE(counter == nullptr || !counter->isVisible());
        EXPECT_TRUE(main.FoldedAlarmsButton()->isVisible());
        EXPECT_TRUE(StandsWhole(&main, main.FoldedAlarmsButton()));
        for (const QWidget *part : {static_cast<const QWidget *>(page->TabFilters()),
                                    static_cast<const QWidget *>(page->SortButton()), list})
            EXPECT_TRUE(StandsWhole(&main, part)) << part->objectName().toStdString();
        EXPECT_EQ(RectIn(&main, page), pageBefore);
    }
    // The page keeps its tab row and a whole card.
    EXPECT_GE(list->height(), qRound(112 * ScaleFactorOf(page)));
}

TEST_P(MainWindowCounterScreenTest, TheAlarmsCoverNothingOfTheTitleBarOrThePage)
{
    CheckAlarmsCoverNothing(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Screens, MainWindowCounterScreenTest,
    ::testing::Values(TCounterScreen{"Full", QRect(0, 0, 1366, 768), false},
                      TCounterScreen{"Taskbar", QRect(0, 0, 1366, 728), false},
                      TCounterScreen{"FullAtMinimum", QRect(0, 0, 1366, 768), true},
                      TCounterScreen{"TaskbarAtMinimum", QRect(0, 0, 1366, 728), true}),
    [](const ::testing::TestParamInfo<TCounterScreen> &AInfo) {
        return std::string(AInfo.param.Name);
    });

// Pictures of the order sheet on a 1366 x 768 screen with two alarms standing over the page and
// a new order's popup shown, then with the alarms folded by a press on the page, in both style
// sets: "board_shot_sheet_notices_<set>.png" and "board_shot_sheet_notices_folded_<set>.png"
// (under Xvfb for the real fonts).
TEST_F(MainWindowServerTest, TheSheetUnderAlarmsAndANewOrdersPopupIsPictured)
{
    for (const char *set : {"default", "dark"}) {
        SCOPED_TRACE(set);
        const QString name = QString::fromLatin1(set);
        const TScopedProgramKitHost host([name] { return name; });
        const std::unique_ptr<TScreenWindow> shown = ShowOnScreen(QRect(0, 0, 1366, 768), 12);
        TFrmMain &main = *shown->Main;
        ASSERT_TRUE(
            WaitForRooms(kBoardStoreId, {"ORDER_INFO", "STORE_INFO", "NOTICE", "CLIENT_MESSAGE"}));
        TFendixTabHeader *tabs = main.LeftMenu()->TabHeader();
        ClickOn(tabs, tabs->SlotRect(0).center().toPoint());
        ASSERT_TRUE(ProcessEventsUntil([&] {
            return main.CreateOrdersPage() != nullptr && main.CreateOrdersPage()->isVisible();
        }));
        main.AlarmMessages().ClearAlarm();
        const std::pair<const char *, const char *> alarms[] = {
            {"ALARMID_ACCEPT_ORDER_TIME_EXPIRED",
             "마르벤토 주문(6088)을 수락하지 않아 자동으로 거절되었습니다."},
            {"ALARMID_EXISTS_NEW_NOTICES", "읽지 않은 공지사항이 20개 있습니다."}};
        for (const auto &[id, text] : alarms) {
            UmAddAlarm alarm;
            alarm.AlarmId = QString::fromLatin1(id);
            alarm.AlarmType = TAlarmType::atWarning;
            alarm.Title = QStringLiteral("알림");
            alarm.Text = QString::fromUtf8(text);
            WindowMessages::Send(alarm);
        }
        TManualDueClock due(MonotonicNowMs());
        TFrmStatusMessage::Discard();
        DeliveryStatusModalQueueHandler().ClearQueue();
        const double pushed = PushOrder();
        ASSERT_TRUE(ProcessEventsUntil([&] {
            const TFrmStatusMessage *popup = TFrmStatusMessage::Instance();
            if (popup == nullptr || !popup->isVisible() || popup->OrderId() != pushed)
                return false;
            if (popup->Phase() == TFrmStatusMessage::TPhase::SlidingIn)
                due.Advance(10);
            bool sliding = false;
            for (int i = 0; i < main.AlarmMessages().Count(); ++i)
                sliding = sliding || main.AlarmMessages().Alarm(i)->IsSliding();
            return !sliding && popup->Phase() == TFrmStatusMessage::TPhase::Shown;
        }));
        ASSERT_EQ(main.AlarmMessages().VisibleCount(), 2);
        ProcessEventsFor(50);
        ShootWindow(QStringLiteral("board"), QStringLiteral("sheet_notices"), name, &main);
        // On a real display also the screen as the window system composed it (under a window
        // manager: where it placed the windows).
        if (QGuiApplication::platformName() == QStringLiteral("xcb"))
            SaveShot(QStringLiteral("board"), QStringLiteral("sheet_notices_screen"), name,
                     QGuiApplication::primaryScreen()->grabWindow(0).toImage());
        ClickOn(main.CreateOrdersPage()->Editor()->DetailAddress()->InnerEdit());
        ASSERT_TRUE(main.AlarmMessages().IsFolded());
        ProcessEventsFor(50);
        ShootWindow(QStringLiteral("board"), QStringLiteral("sheet_notices_folded"), name, &main);
        TFrmStatusMessage::FreeStatus();
    }
}

// A window closed at its smallest on a large screen in the other style set, with the counter of
// further alarms up, leaves nothing of its alarms to the next window.
class MainWindowCounterAfterAWindowTest : public MainWindowCounterScreenTest
{
};

TEST_P(MainWindowCounterAfterAWindowTest, TheNextWindowsAlarmsCoverNothing)
{
    {
        // The program's own kit host, on the other style set, for that window only.
        const TScopedProgramKitHost host([] { return QStringLiteral("dark"); });
        const std::unique_ptr<TScreenWindow> before = ShowOnScreen(QRect(0, 0, 1920, 1080), 12);
        TFrmMain &smallest = *before->Main;
        smallest.resize(smallest.minimumSize());
        const TAlarmMessages &alarms = smallest.AlarmMessages();
        while (alarms.Count() < 7 && alarms.VisibleCount() == alarms.Count())
            RaiseAlarm(smallest, alarms.Count());
        ASSERT_LT(alarms.VisibleCount(), alarms.Count());
        const TFrmAdditionalAlarmMessages *counter = TFrmAdditionalAlarmMessages::Instance();
        ASSERT_TRUE(counter != nullptr && counter->isVisible());
    }
    CheckAlarmsCoverNothing(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Screens, MainWindowCounterAfterAWindowTest,
                         ::testing::Values(TCounterScreen{"Full", QRect(0, 0, 1366, 768), false},
                                           TCounterScreen{"TaskbarAtMinimum",
                                                          QRect(0, 0, 1366, 728), true}),
                         [](const ::testing::TestParamInfo<TCounterScreen> &AInfo) {
                             return std::string(AInfo.param.Name);
                         });

// Pictures of the main window with the demo store's board, in both style sets, at its minimum
// size on a large screen and filling screens 800, 1024, 1366 and 1920 wide: saved in the build
// folder as "board_main_<size>_<set>.png" to be looked at (under Xvfb for the real fonts).
struct TMainShot
{
    const char *Name;
    QRect WorkArea;
    bool Minimum; // the window at its minimum size, else filling the work area
    const char *Set;
};
void PrintTo(const TMainShot &AShot, std::ostream *AOut)
{
    *AOut << AShot.Name << "_" << AShot.Set;
}

class MainWindowShotTest : public MainWindowServerTest,
                           public ::testing::WithParamInterface<TMainShot>
{
};

TEST_P(MainWindowShotTest, TheBoardStaysWholeAtEverySize)
{
    const TMainShot &shot = GetParam();
    const TScopedProgramKitHost host([set = QString::fromLatin1(shot.Set)] { return set; });
    const std::unique_ptr<TScreenWindow> shown = ShowOnScreen(shot.WorkArea, 44);
    TFrmMain &main = *shown->Main;
    if (shot.Minimum)
        main.resize(main.minimumSize());
    else
        main.setGeometry(shot.WorkArea); // maximised
    ProcessEventsFor(50);
    ShootWindow(QStringLiteral("board"), QStringLiteral("main_") + QString::fromLatin1(shot.Name),
                QString::fromLatin1(shot.Set), &main);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, MainWindowShotTest,
    ::testing::Values(TMainShot{"minimum", QRect(0, 0, 1920, 1080), true, "default"},
                      TMainShot{"minimum", QRect(0, 0, 1920, 1080), true, "dark"},
                      TMainShot{"minimum_w1366", QRect(0, 0, 1366, 768), true, "default"},
                      TMainShot{"minimum_w1366", QRect(0, 0, 1366, 768), true, "dark"},
                      TMainShot{"w800", QRect(0, 0, 800, 600), false, "default"},
                      TMainShot{"w800", QRect(0, 0, 800, 600), false, "dark"},
                      TMainShot{"w1024", QRect(0, 0, 1024, 768), false, "default"},
                      TMainShot{"w1024", QRect(0, 0, 1024, 768), false, "dark"},
                      TMainShot{"w1366", QRect(0, 0, 1366, 768), false, "default"},
                      TMainShot{"w1366", QRect(0, 0, 1366, 768), false, "dark"},
                      TMainShot{"w1920", QRect(0, 0, 1920, 1080), false, "default"},
                      TMainShot{"w1920", QRect(0, 0, 1920, 1080), false, "dark"}),
    [](const ::testing::TestParamInfo<TMainShot> &AInfo) {
        return std::string(AInfo.param.Name) + "_" + AInfo.param.Set;
    });

// Whatever size staff give the window on a large screen, it keeps at least its minimum, and
// the board stays whole: the tabs end before the sort button, and a card's columns stand side
// by side, the address column wide enough to read.
struct TWindowSize
{
    const char *Name;
    QSize Size;
};
void PrintTo(const TWindowSize &ASize, std::ostream *AOut)
{
    *AOut << ASize.Name;
}

class MainWindowSizeTest : public MainWindowServerTest,
                           public ::testing::WithParamInterface<TWindowSize>
{
};

TEST_P(MainWindowSizeTest, TheBoardStaysWholeDownToTheMinimum)
{
    const std::unique_ptr<TScreenWindow> shown = ShowOnScreen(QRect(0, 0, 1920, 1080), 12);
    TFrmMain &main = *shown->Main;
    main.resize(GetParam().Size);
    ProcessEventsFor(20);
    const double scale = ScaleFactorOf(main.CurrentOrdersPage());
    EXPECT_GE(main.width(), main.minimumWidth());
    EXPECT_GE(main.height(), main.minimumHeight());
    EXPECT_LE(main.minimumWidth(), 1920);

    TFrameCurrentOrders *page = main.CurrentOrdersPage();
    const auto rectIn = [&](const QWidget *AWidget) {
        return QRect(AWidget->mapTo(&main, QPoint(0, 0)), AWidget->size());
    };
    EXPECT_LE(rectIn(page->TabFilters()).right(), rectIn(page->SortButton()).left());
    EXPECT_LE(rectIn(page).right(), main.width() - 1);

    const TFrameOrderDetail *card =
        page->OrderList()->Group(TOrderGroupType::ogtWaitingReceipt)->CardOfOrder(0);
    ASSERT_NE(card, nullptr);
    QList<QRect> columns;
    for (const char *name : {"panelStatus", "panelOrderDetail", "panelRiderInfo", "btnAction"}) {
        const auto *column = card->findChild<QWidget *>(QLatin1String(name));
        ASSERT_NE(column, nullptr) << name;
        if (column->isVisibleTo(card))
            columns.append(rectIn(column));
    }
    ASSERT_GE(columns.size(), 2);
    for (qsizetype i = 1; i < columns.size(); ++i)
        EXPECT_LE(columns[i - 1].right(), columns[i].left()) << "column " << i;
    const QWidget *detail = card->findChild<QWidget *>(QStringLiteral("panelOrderDetail"));
    EXPECT_GE(detail->width(), qRound(200 * scale));
    EXPECT_LE(rectIn(card).right(), rectIn(page->OrderList()->ScrollBar()).left());
}

INSTANTIATE_TEST_SUITE_P(Sizes, MainWindowSizeTest,
                         ::testing::Values(TWindowSize{"FullScreen", QSize(1920, 1080)},
                                           TWindowSize{"w1366", QSize(1366, 768)},
                                           TWindowSize{"w1024", QSize(1024, 700)},
                                           TWindowSize{"w800", QSize(800, 600)}),
                         [](const ::testing::TestParamInfo<TWindowSize> &AInfo) {
                             return std::string(AInfo.param.Name);
                         });

// A self delivery departs and arrives from its card: the server has the new status, the board
// reads the order again and shows the next step; a refused change says so and leaves the order
// as it was, never stuck in the working state.
TEST_F(MainWindowServerTest, ASelfDeliveryDepartsFromItsCardAndARefusalIsShown)
{
    TFrmMain main;
    ShowDemoWindow(main);
    const double orderId = DemoOrderId(main, QStringLiteral("DEMO-6")); // the self delivery
    ASSERT_GT(orderId, 0);
    const TFrameOrderDetail *card = CardIn(main, TOrderGroupType::ogtAllocated, orderId);
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->View().Button.Action, TOrderCardAction::actDepature);

    PressCardButton(*card);
    EXPECT_EQ(card->PresentType(), TOrderPresentType::optProcessing); // at once
    const auto deliveryStatus = [&] {
        return main.CurrentOrders().GetOrder(orderId)->CurrentDelivery().GetStatus();
    };
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return deliveryStatus() == TDeliveriesStatus::dsPickupFinished;
    })) << DumpLogs();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !main.RefreshingOneOrder(); }));
    EXPECT_FALSE(main.CurrentOrders().GetOrder(orderId)->IsProcessing());
    card = CardIn(main, TOrderGroupType::ogtPickuped, orderId);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->View().Button.Action, TOrderCardAction::actArrived);

    // The server refuses the arrival.
    const QString refused = LocaleText(QStringLiteral("errors.deliveries.cannot-change"));
    ASSERT_FALSE(refused.isEmpty());
    Server->Control("fail", {{"operationName", "updateDeliveryStatus"}, {"status", 500}});
    PressCardButton(*card);
    ASSERT_TRUE(ProcessEventsUntil([&] { return ShownToast() == refused; }));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !main.RefreshingOneOrder(); }));
    EXPECT_EQ(deliveryStatus(), TDeliveriesStatus::dsPickupFinished);
    EXPECT_FALSE(main.CurrentOrders().GetOrder(orderId)->IsProcessing());
    card = CardIn(main, TOrderGroupType::ogtPickuped, orderId);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->View().Button.Action, TOrderCardAction::actArrived);
    TFrmToastMessage::FreeToast();
}

// An order being worked on leaves its card's group while the work runs (staff chose another
// tab): when the work ends the order itself is unflagged, so it is read again and not skipped.
TEST_F(MainWindowServerTest, AnOrderThatLeftItsGroupDuringAnActionIsNotLeftBusy)
{
    TFrmMain main;
    ShowDemoWindow(main);
    // The stand-in holds the action until the order has left its group.
    TOrder *order = HoldSelfDeliveryStep(main);
    ASSERT_TRUE(order != nullptr && order->IsProcessing());
    const double orderId = order->GetOrderId();

    // The reservations tab; its full read fails, so the board keeps its orders and only
    // regroups them at the next recount.
    Server->Control("fail", {{"operationName", "orders"}, {"status", 500}});
    main.CurrentOrdersPage()->TabFilters()->SetActiveTabIndex(5);
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return main.CurrentOrdersPage()->ErrorPane()->isVisible(); }));
    UmRefreshOrders recount; // an order being worked on is only recounted
    recount.OrderId = orderId;
    WindowMessages::Send(recount);
    ASSERT_FALSE(main.CurrentOrdersPage()->OrderList()->FilteredOrders().Exists(orderId));
    ASSERT_EQ(main.CurrentOrders().GetOrder(orderId), order);

    // The read that ends the action: of the deliveries, or of the whole order when something
    // asked for a read meanwhile (the recount above did).
    const auto deliveryReads = [&] {
        return Variables("orderDeliveries").size() + Variables("order").size();
    };
    const std::size_t readsBefore = deliveryReads();
    ASSERT_TRUE(order->IsProcessing());
    Server->Control("release");
    ASSERT_TRUE(ProcessEventsUntil([&] { return !order->IsProcessing(); })) << DumpLogs();
    // And the read that ends the action is made, not skipped.
    ASSERT_TRUE(ProcessEventsUntil([&] { return deliveryReads() > readsBefore; }));
    ProcessEventsUntil([&] { return !main.RefreshingOneOrder(); });
    EXPECT_EQ(main.CurrentOrders().GetOrder(orderId)->CurrentDelivery().GetStatus(),
              TDeliveriesStatus::dsPickupFinished);
    TFrmToastMessage::FreeToast();
}

// A change told while an action works on the order (only recounted then: another PC changed the
// memo) is read with the read that ends the action, though that read is of the deliveries.
TEST_F(MainWindowServerTest, AChangeToldDuringAnActionIsReadWhenTheActionEnds)
{
    TFrmMain main;
    ShowDemoWindow(main);
    TOrder *order = HoldSelfDeliveryStep(main);
    ASSERT_TRUE(order != nullptr && order->IsProcessing());
    const double orderId = order->GetOrderId();

    const QString memo = QStringLiteral("벨 누르지 말아 주세요");
    TOrder other;
    other.FromModel(*order, TAssignOp::aoCopy);
    other.SetStoreOrderMemo(memo);
    bool saved = false;
    other.UpdateOrderStoreOrderMemoAsync(
        CurrentUser()->CurrentStoreId(), [&saved](TObject *) { saved = true; },
        [](TObject *, int, const TGqlErrors &, const QString &) {});
    ASSERT_TRUE(ProcessEventsUntil([&] { return saved; }));
    UmRefreshOrders told; // as the memo's event asks
    told.OrderId = orderId;
    told.QueryId = QStringLiteral("order_drop_address.gql");
    WindowMessages::Send(told);
    ASSERT_NE(order->GetStoreOrderMemo(), memo);

    Server->Control("release");
    ASSERT_TRUE(ProcessEventsUntil([&] { return !order->IsProcessing(); })) << DumpLogs();
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return !main.RefreshingOneOrder()
               && main.CurrentOrders().GetOrder(orderId)->CurrentDelivery().GetStatus()
                      == TDeliveriesStatus::dsPickupFinished;
    }));
    EXPECT_EQ(main.CurrentOrders().GetOrder(orderId)->GetStoreOrderMemo(), memo);
    TFrmToastMessage::FreeToast();
}

// The prepared button tells the rider through the server and says so; a second press for the
// same order is refused by the server and the refusal is shown.
TEST_F(MainWindowServerTest, ThePreparedButtonNotifiesTheRider)
{
    TFrmMain main;
    ShowDemoWindow(main);
    const double orderId = DemoOrderId(main, QStringLiteral("DEMO-2")); // waits for a rider
    ASSERT_GT(orderId, 0);
    const TFrameOrderDetail *card = CardIn(main, TOrderGroupType::ogtReceipted, orderId);
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->View().Button.Action, TOrderCardAction::actPrepared);

    const QString sent =
        LocaleText(QStringLiteral("text.Orders.CurrentOrders.preparedMessageSent"));
    ASSERT_FALSE(sent.isEmpty());
    PressCardButton(*card);
    EXPECT_EQ(card->PresentType(), TOrderPresentType::optProcessing); // at once
    ASSERT_TRUE(ProcessEventsUntil([&] { return ShownToast() == sent; }));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !main.RefreshingOneOrder(); }));
    json order;
    for (const json &candidate : Server->Control("orders"))
        if (candidate.value("orderId", 0.0) == orderId)
            order = candidate;
    EXPECT_EQ(order["orderPreparedNotificationHistories"].size(), 1u);
    EXPECT_FALSE(main.CurrentOrders().GetOrder(orderId)->IsProcessing()) << DumpLogs();
    TFrmToastMessage::FreeToast();
}

// The store's rejection (and every other sender) reaches the main window's popup closing
// through UmCloseChildForms, not a "not built" stand-in registered after it.
TEST_F(MainWindowServerTest, CloseChildFormsReachesThePopupClosing)
{
    TFrmMain main;
    const int notHandled = LogCount(QStringLiteral("MAINWINDOW_MESSAGE_NOT_HANDLED"));
    WindowMessages::Send(UmCloseChildForms());
    EXPECT_EQ(LogCount(QStringLiteral("MAINWINDOW_MESSAGE_NOT_HANDLED")), notHandled);
    EXPECT_EQ(UnhandledMessages().size(), 0u);
}

} // namespace
