// The store-management page in the signed-in main window on the stand-in: each tab opened by its
// index (a tab the store may not open falls back to the store tab), the retry frame in place of a
// tab whose read failed and the way back through it, and a store switch that fails and is given
// up, which leaves the program running on its store.

#include "MainWindowTests.h"
#include "StoreTestLinks.h"

#include "EventWaits.h"
#include "WindowTests.h"

#include "UAppSettings.h"
#include "UFendixButtons.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixDropDownControls.h"
#include "UFendixLabels.h"
#include "UFendixMemoEdits.h"
#include "UFendixScreens.h"
#include "UFendixTabControls.h"
#include "UFrameLeftMenu.h"
#include "UFrameManageStoreIngredientOrigins.h"
#include "UFrameManageStoreListTabs.h"
#include "UFrameManageStoreOrderMemos.h"
#include "UFrameManageStoreProducts.h"
#include "UFrameManageStoreSubPages.h"
#include "UFrameManageStores.h"
#include "UFrameTryRefresh.h"
#include "UFrmFailRefreshStore.h"
#include "UFrmMain.h"
#include "UFrmPopupMessage.h"
#include "UFrmReconnectSocket.h"
#include "UManageStoreRules.h"
#include "USocketReconnections.h"
#include "UStores.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using ManageStores::TStoreTab;

// ---- The decisions ---------------------------------------------------------------------------

TEST(ManageStoreRules, OnlyAnApprovedStoreWithAnApprovedLinkOpensMoreThanTheStoreTab)
{
    struct TCase
    {
        TStoresStatus Store;
        std::optional<TStoreUsersStatus> Link;
        bool AllTabs;
    };
    const TCase cases[] = {
        {TStoresStatus::ssApproved, TStoreUsersStatus::susApproved, true},
        {TStoresStatus::ssApproved, TStoreUsersStatus::susCreated, false},
        {TStoresStatus::ssApproved, std::nullopt, false},
        {TStoresStatus::ssCreated, TStoreUsersStatus::susApproved, false},
        {TStoresStatus::ssEnd, TStoreUsersStatus::susApproved, false},
        {TStoresStatus::ssRejected, TStoreUsersStatus::susApproved, false},
    };
    for (const TCase &c : cases) {
        const ManageStores::TTabVisibility visible = ManageStores::VisibleTabs(c.Store, c.Link);
        EXPECT_TRUE(visible[0]);
        for (int i = 1; i < ManageStores::kTabCount; ++i)
            EXPECT_EQ(visible[static_cast<std::size_t>(i)], c.AllTabs)
                << static_cast<int>(c.Store) << " tab " << i;
        // A request for the menu tab ends on the store tab when the menu may not open.
        EXPECT_EQ(ManageStores::TabToOpen(2, visible),
                  c.AllTabs ? TStoreTab::stProducts : TStoreTab::stStore);
    }
    ManageStores::TTabVisibility all{};
    all.fill(true);
    EXPECT_EQ(ManageStores::TabToOpen(-3, all), TStoreTab::stStore);
    EXPECT_EQ(ManageStores::TabToOpen(6, all), TStoreTab::stStore);
    EXPECT_EQ(ManageStores::TabToOpen(5, all), TStoreTab::stRiderMessages);
    EXPECT_EQ(ManageStores::StoreItemText(QStringLiteral("분식"), TStoresStatus::ssEnd,
                                          QStringLiteral("[종료]")),
              QStringLiteral("[종료] 분식"));
    EXPECT_EQ(ManageStores::StoreItemText(QStringLiteral("분식"), TStoresStatus::ssApproved,
                                          QStringLiteral("[종료]")),
              QStringLiteral("분식"));
}

// ---- The page in the main window -------------------------------------------------------------

class ManageStoresPage : public TMainWindowTest
{
protected:
    static TLResult Open(int ATab)
    {
        UmShowManageStores open;
        open.MainContentIdentifier = ATab;
        return WindowMessages::Send(open);
    }
    static int DropDownIndexOf(TFrameManageStores *APage, int AStoreId)
    {
        const TDropDownItemCollection &items = APage->StoreDropDown()->Items();
        for (int i = 0; i < items.Count(); ++i)
            if (items.Items(i)->Data().isValid() && items.Items(i)->Data().toInt() == AStoreId)
                return i;
        return -1;
    }
    static TFrameManageStoreSubPage *Shown(TFrameManageStores *APage)
    {
        for (int i = 0; i < ManageStores::kTabCount; ++i)
            if (APage->SubPage(static_cast<TStoreTab>(i))->isVisible())
                return APage->SubPage(static_cast<TStoreTab>(i));
        return nullptr;
    }
};

TEST_F(ManageStoresPage, EachTabOpensByItsIndexWithTheStoresInTheDropDown)
{
    LinkBrisdeckStore(*Server);
    SignIn();
    TFrmMain main;
    ShowDemoWindow(main);
    ASSERT_EQ(Open(0), 1);
    TFrameManageStores *page = main.ManageStoresPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(main.IsTopPage(page));
    EXPECT_TRUE(page->isVisible());
    for (int tab = 0; tab < ManageStores::kTabCount; ++tab) {
        EXPECT_EQ(Open(tab), 1);
        EXPECT_EQ(main.ManageStoresPage(), page);
        EXPECT_EQ(page->GetCurrentTabIndex(), tab);
        EXPECT_EQ(Shown(page), page->SubPage(static_cast<TStoreTab>(tab))) << tab;
        EXPECT_FALSE(page->TryRefreshFrame()->isVisible());
    }
    // The captions are texts only: two tabs may share one, the index still tells them apart.
    page->TabHeader()->Tabs().Items(4)->SetText(page->TabHeader()->Tabs().Items(3)->Text());
    EXPECT_EQ(Open(4), 1);
    EXPECT_EQ(Shown(page), page->SubPage(TStoreTab::stOrderMemos));

    // The user's stores, the ended one after the end text, then the add-store entry without a
    // store; the current store is the chosen entry.
    const TDropDownItemCollection &items = page->StoreDropDown()->Items();
    ASSERT_EQ(items.Count(), CurrentUser()->StoreUserList().Count() + 1);
    EXPECT_FALSE(items.Items(items.Count() - 1)->Data().isValid());
    const int ended = DropDownIndexOf(page, 103);
    ASSERT_GE(ended, 0);
    EXPECT_TRUE(items.Items(ended)->Text().endsWith(QStringLiteral(" 달베노 분식")));
    EXPECT_FALSE(items.Items(ended)->Text().startsWith(QStringLiteral("달베노")));
    EXPECT_EQ(page->StoreDropDown()->SelectedIndex(), DropDownIndexOf(page, kBoardStoreId));

    // -1 keeps the active tab and shows it afresh.
    page->RefreshStore(CurrentUser()->CurrentStore(), -1);
    EXPECT_EQ(page->GetCurrentTabIndex(), 4);
    // The memos tab holds the memos page, which read the store's memos when it showed.
    auto *memos = dynamic_cast<TFrameManageStoreListTab *>(page->SubPage(TStoreTab::stOrderMemos));
    ASSERT_NE(memos, nullptr);
    auto *memoPage = dynamic_cast<TFrameManageStoreOrderMemos *>(memos->Page());
    ASSERT_NE(memoPage, nullptr);
    EXPECT_TRUE(ProcessEventsUntil([memoPage] { return memoPage->ReadsEnded() > 0; }));
    EXPECT_EQ(LogCount(QStringLiteral("ORDER_MEMOS_NOT_BUILT")), 0);
    const std::vector<QString> unhandled = UnhandledMessages();
    EXPECT_EQ(std::count(unhandled.begin(), unhandled.end(), QStringLiteral("UmShowManageStores")),
              0);
}

// The store button pressed while the live connection is still joining its namespaces (just
// after the start, or a reconnection) enters the store again without a packet on a namespace
// whose join is unanswered, for which the server would end the whole connection: the one
// connection stays, and each namespace joins the store's room once its join is answered.
TEST_F(ManageStoresPage, TheStoreButtonWhileTheNamespacesJoinKeepsTheLiveConnection)
{
    const auto holdJoins = [](bool AHold) {
        return Server->Control("socketio.holdJoins", {{"hold", AHold}})["held"].get<int>();
    };
    holdJoins(true);
    // The next test's joins are answered, however this one ends.
    const auto release = qScopeGuard([&holdJoins] { holdJoins(false); });
    // A connection ended meanwhile would be restored through the reconnect popup, which runs
    // modally until its try has joined: that try gets its joins answered.
    WhenShown<TFrmReconnectSocket>([holdJoins](TFrmReconnectSocket *) { holdJoins(false); });
    Server->Control("socketio.attempts", {{"clear", true}});
    TFrmMain main;
    ShowDemoBoard(main);
    ASSERT_TRUE(ProcessEventsUntil([&] { return holdJoins(true) == 4; })) << DumpLogs();
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.LeftMenu()->StoreButton()->isEnabled(); }));

    ClickOn(main.LeftMenu()->StoreButton());
    ASSERT_TRUE(main.IsTopPage(main.ManageStoresPage()));
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.LeftMenu()->StoreButton()->isEnabled(); }));
    // The connection answers a ping after everything the entry sent on it has been read.
    EXPECT_EQ(Server->Control("socketio.pingAll")["answered"], 1);

    holdJoins(false);
    EXPECT_TRUE(
        WaitForRooms(kBoardStoreId, {"ORDER_INFO", "STORE_INFO", "NOTICE", "CLIENT_MESSAGE"}));
    EXPECT_EQ(Server->Control("socketio.attempts").size(), 1u);
    EXPECT_EQ(LogCount(QStringLiteral("SOCKETIO_DISCONNECTED")), 0) << DumpLogs();
    EXPECT_FALSE(main.Reconnection().IsReconnecting());
}

// A store linked while the page is open (on the server, from another PC) is listed once the
// store is entered again (the store button, a store event), without a restart.
TEST_F(ManageStoresPage, AStoreLinkedMeanwhileIsListedOnceTheStoreIsEnteredAgain)
{
    SignIn();
    TFrmMain main;
    ShowDemoWindow(main);
    ASSERT_EQ(Open(0), 1);
    TFrameManageStores *page = main.ManageStoresPage();
    ASSERT_EQ(DropDownIndexOf(page, 104), -1);
    LinkBrisdeckStore(*Server);
    // What the store button sends: the page, and the current store entered again.
    ASSERT_EQ(Open(0), 1);
    UmChangeCurrentStore change;
    static_cast<TCurrentStoreParams &>(change) = StoreEntryParams(kBoardStoreId);
    WindowMessages::Send(change);
    ASSERT_TRUE(ProcessEventsUntil([&] { return DropDownIndexOf(page, 104) >= 0; }, 20000))
        << DumpLogs();
    const TDropDownItemCollection &items = page->StoreDropDown()->Items();
    EXPECT_EQ(items.Count(), CurrentUser()->StoreUserList().Count() + 1);
    EXPECT_FALSE(items.Items(items.Count() - 1)->Data().isValid());
    EXPECT_EQ(page->StoreDropDown()->SelectedIndex(), DropDownIndexOf(page, kBoardStoreId));
    EXPECT_EQ(CurrentUser()->CurrentStoreId(), kBoardStoreId);
}

TEST_F(ManageStoresPage, ATabWhoseReadFailedShowsTheRetryFrameWhichOpensTheSameTabAgain)
{
    TFrmMain main;
    ShowDemoWindow(main);
    ASSERT_EQ(Open(5), 1);
    TFrameManageStores *page = main.ManageStoresPage();
    TFrameManageStoreSubPage *messages = page->SubPage(TStoreTab::stRiderMessages);
    ASSERT_TRUE(messages->isVisible());
    // Another tab's late failure changes nothing.
    emit page->SubPage(TStoreTab::stIntegrations)->ReadFailed();
    EXPECT_FALSE(page->TryRefreshFrame()->isVisible());
    emit messages->ReadFailed();
    TFrameTryRefresh *retry = page->TryRefreshFrame();
    ASSERT_TRUE(retry->isVisible());
    EXPECT_FALSE(messages->isVisible());
    EXPECT_EQ(retry->Title()->Text(), QStringLiteral("메시지 관리"));
    EXPECT_EQ(retry->TabIndex(), 5);
    ClickOn(retry->RefreshButton());
    EXPECT_FALSE(retry->isVisible());
    EXPECT_TRUE(messages->isVisible());
    EXPECT_EQ(page->GetCurrentTabIndex(), 5);

    // A frame never given a tab asks for the store tab.
    TFrameTryRefresh fresh(nullptr);
    EXPECT_EQ(fresh.TabIndex(), 0);
}

TEST_F(ManageStoresPage, AStoreThatMayNotOpenTheMenuFallsBackToTheStoreTab)
{
    TFrmMain main;
    ShowDemoWindow(main);
    ASSERT_EQ(Open(2), 1);
    TFrameManageStores *page = main.ManageStoresPage();
    EXPECT_EQ(page->GetCurrentTabIndex(), 2);
    // The store not approved yet, shown as the page shows a store: only the store tab.
    TStore pending;
    pending.FromModel(*CurrentUser()->CurrentStore(), TAssignOp::aoCopy);
    pending.SetStatus(TStoresStatus::ssCreated);
    page->RefreshStore(&pending, 2);
    EXPECT_EQ(page->GetCurrentTabIndex(), 0);
    for (int tab = 1; tab < ManageStores::kTabCount; ++tab)
        EXPECT_FALSE(page->TabHeader()->Tabs().Items(tab)->Visible()) << tab;
    // Without a store only the drop-down is filled again.
    page->RefreshStore(nullptr, 3);
    EXPECT_EQ(page->GetCurrentTabIndex(), 0);
    EXPECT_EQ(page->SelectedStoreId(), 0);
}

TEST_F(ManageStoresPage, ASwitchThatFailsAndIsGivenUpLeavesTheProgramRunningOnItsStore)
{
    LinkBrisdeckStore(*Server);
    SignIn();
    TFrmMain main;
    ShowDemoWindow(main);
    ASSERT_EQ(Open(0), 1);
    TFrameManageStores *page = main.ManageStoresPage();
    const int other = DropDownIndexOf(page, 104);
    ASSERT_GE(other, 0);
    // The switch's read of the store links fails every time.
    Server->Control("fail", {{"operationName", "storeUsers"}, {"status", 503}, {"count", 20}});
    bool retried = false;
    bool told = false;
    WhenShown<TFrmFailRefreshStore>([&](TFrmFailRefreshStore *APopup) {
        retried = true;
        // Not the end of the program: the button cancels the switch.
        EXPECT_EQ(APopup->CloseApplicationButton()->Text(), QStringLiteral("취소"));
        WhenShown<TFrmPopupMessage>([&](TFrmPopupMessage *AMessage) {
            told = true;
            AMessage->close();
        });
        ClickOn(APopup->CloseApplicationButton());
    });
    page->StoreDropDown()->SetSelectedIndex(other);
    ASSERT_TRUE(ProcessEventsUntil([&] { return told && !page->SwitchRunning(); }, 20000))
        << DumpLogs();
    EXPECT_TRUE(retried);
    EXPECT_FALSE(main.IsTerminating());
    EXPECT_EQ(CurrentUser()->CurrentStore()->GetStoreId(), kBoardStoreId);
    EXPECT_EQ(page->SelectedStoreId(), kBoardStoreId);
    EXPECT_EQ(page->StoreDropDown()->SelectedIndex(), DropDownIndexOf(page, kBoardStoreId));
    EXPECT_EQ(LogCount(QStringLiteral("MAINWINDOW_STORE_SWITCH_ABANDONED")), 1);
}

TEST_F(ManageStoresPage, ASwitchEntersTheChosenStoreAndMakesTheRelayLinkWhereItLacksOne)
{
    LinkBrisdeckStore(*Server);
    SignIn();
    TFrmMain main;
    ShowDemoWindow(main);
    ASSERT_EQ(Open(0), 1);
    TFrameManageStores *page = main.ManageStoresPage();
    const bool relay = AppSettings().Default().UseHalvo();
    AppSettings().Default().SetUseHalvo(true);
    // Store 104 has its relay link: no new one is made for it.
    page->StoreDropDown()->SetSelectedIndex(DropDownIndexOf(page, 104));
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            return !page->SwitchRunning() && CurrentUser()->CurrentStore()->GetStoreId() == 104;
        },
        20000))
        << DumpLogs();
    EXPECT_EQ(page->SelectedStoreId(), 104);
    EXPECT_EQ(page->StoreDropDown()->SelectedIndex(), DropDownIndexOf(page, 104));
    EXPECT_EQ(page->GetCurrentTabIndex(), 0);
    EXPECT_TRUE(Variables("createOrderAgencyHalvoDeliveryMapping").empty());
    // The demo store lacks it: the switch back asks the server for it.
    page->StoreDropDown()->SetSelectedIndex(DropDownIndexOf(page, kBoardStoreId));
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return Variables("createOrderAgencyHalvoDeliveryMapping").size() == 1; }, 20000))
        << DumpLogs();
    EXPECT_EQ(Variables("createOrderAgencyHalvoDeliveryMapping")[0]["data"]["storeId"],
              kBoardStoreId);
    EXPECT_EQ(CurrentUser()->CurrentStore()->GetStoreId(), kBoardStoreId);
    AppSettings().Default().SetUseHalvo(relay);
    AppSettings().Default().SaveSettingFile();
}

// A logout while a switch from the drop-down waits for the server: in the next sign-in the
// drop-down switches again.
TEST_F(ManageStoresPage, TheDropDownSwitchesAgainAfterALogoutDuringASwitch)
{
    LinkBrisdeckStore(*Server);
    SignIn();
    TFrmMain main;
    int logins = 0;
    main.RunLoginWindow = [&logins] {
        SignIn();
        ++logins;
        return true;
    };
    ShowDemoWindow(main);
    ASSERT_EQ(Open(0), 1);
    TFrameManageStores *page = main.ManageStoresPage();
    Server->Control("delay", {{"operationName", "storeUsers"}, {"hold", true}});
    page->StoreDropDown()->SetSelectedIndex(DropDownIndexOf(page, 104));
    ASSERT_TRUE(ProcessEventsUntil([] { return Server->Control("held")["held"] == 1; }));
    ASSERT_TRUE(page->SwitchRunning());
    UmLogOut logOut;
    logOut.UserId = CurrentUser()->GetUserId();
    logOut.StoreId = kBoardStoreId;
    WindowMessages::Send(logOut);
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return logins == 1 && CurrentUser()->CurrentStore() != nullptr
               && !main.StoreChangeRunning();
    })) << DumpLogs();
    Server->Control("release");
    EXPECT_FALSE(page->SwitchRunning());

    ASSERT_EQ(Open(0), 1);
    page = main.ManageStoresPage();
    page->StoreDropDown()->SetSelectedIndex(DropDownIndexOf(page, 104));
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            return !page->SwitchRunning() && CurrentUser()->CurrentStore()->GetStoreId() == 104;
        },
        20000))
        << DumpLogs();
    EXPECT_EQ(page->StoreDropDown()->SelectedIndex(), DropDownIndexOf(page, 104));
}

// The store being left asks to be entered again while a switch waits for the server (its live
// event of a platform's link): the switch's store stays current, as the drop-down shows.
TEST_F(ManageStoresPage, AReentryOfTheStoreLeftDuringASwitchKeepsTheChosenStore)
{
    LinkBrisdeckStore(*Server);
    SignIn();
    TFrmMain main;
    ShowDemoWindow(main);
    ASSERT_EQ(Open(0), 1);
    TFrameManageStores *page = main.ManageStoresPage();
    Server->Control("delay", {{"operationName", "storeUsers"}, {"hold", true}});
    page->StoreDropDown()->SetSelectedIndex(DropDownIndexOf(page, 104));
    ASSERT_TRUE(ProcessEventsUntil([] { return Server->Control("held")["held"] == 1; }));
    UmChangeCurrentStore reentry;
    static_cast<TCurrentStoreParams &>(reentry) = StoreReentryParams(kBoardStoreId);
    EXPECT_EQ(WindowMessages::Send(reentry), 1);
    Server->Control("release");
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return !page->SwitchRunning() && !main.StoreChangeRunning(); }, 20000))
        << DumpLogs();
    EXPECT_EQ(CurrentUser()->CurrentStore()->GetStoreId(), 104);
    EXPECT_EQ(page->StoreDropDown()->SelectedIndex(), DropDownIndexOf(page, 104));
}

// On a full HD monitor (scale 1.48) the origins, memos and rider-message tabs are scaled once,
// with the page: their labels draw at the page's scale.
TEST_F(ManageStoresPage, OnAFullHdMonitorTheListTabsAreScaledOnce)
{
    TDesignSizeScreens monitors;
    monitors.Screens.FScreens = {TScreenInfo{QRect(0, 0, 1920, 1080), 96}};
    SignIn();
    TFrmMain main;
    main.show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return BoardComplete(main); }));
    for (const TStoreTab tab :
         {TStoreTab::stIngredientOrigins, TStoreTab::stOrderMemos, TStoreTab::stRiderMessages}) {
        SCOPED_TRACE(static_cast<int>(tab));
        ASSERT_EQ(Open(static_cast<int>(tab)), 1);
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        TFrameManageStores *page = main.ManageStoresPage();
        const double scale = ScaleFactorOf(page);
        int labels = 0;
        for (const TFendixLabel *label : page->SubPage(tab)->findChildren<TFendixLabel *>()) {
            if (!label->isVisible())
                continue;
            ++labels;
            EXPECT_NEAR(ScaleFactorOf(label), scale, 0.01) << label->objectName().toStdString();
        }
        EXPECT_GT(labels, 0);
    }
}

TEST_F(ManageStoresPage, UnsavedOriginTextIsAskedAboutBeforeAnotherTabOrStoreTakesItsPlace)
{
    LinkBrisdeckStore(*Server);
    SignIn();
    TFrmMain main;
    ShowDemoWindow(main);
    ASSERT_EQ(Open(3), 1);
    TFrameManageStores *page = main.ManageStoresPage();
    auto *tab =
        dynamic_cast<TFrameManageStoreListTab *>(page->SubPage(TStoreTab::stIngredientOrigins));
    ASSERT_NE(tab, nullptr);
    auto *origins = dynamic_cast<TFrameManageStoreIngredientOrigins *>(tab->Page());
    ASSERT_NE(origins, nullptr);
    const QString stored = CurrentUser()->CurrentStore()->GetCountryOfOrigin();
    ClickOn(origins->ModifyButton());
    TypeInto(origins->OriginsEdit(), QStringLiteral("쌀: 국내산"));
    // The header's choice as a click makes it (the memo tab may sit on the header's next page).
    TFendixTabHeader *header = page->TabHeader();
    const auto clickTab = [header](int ATab) { header->SetActiveTabIndex(ATab); };
    int asked = 0;
    const auto answer = [&asked](bool ADiscard) {
        WhenShown<TFrmPopupMessage>([&asked, ADiscard](TFrmPopupMessage *APopup) {
            ++asked;
            ClickOn(ADiscard ? APopup->Button2() : APopup->Button1());
        });
    };
    const auto keptEditing = [&] {
        EXPECT_EQ(page->GetCurrentTabIndex(), 3);
        EXPECT_TRUE(tab->isVisible());
        EXPECT_TRUE(origins->IsEditing());
        EXPECT_EQ(origins->OriginsEdit()->Text(), QStringLiteral("쌀: 국내산"));
    };

    // "취소" keeps the tab and the text: for another tab, the same tab and another store.
    answer(false);
    clickTab(4);
    EXPECT_EQ(asked, 1);
    keptEditing();
    answer(false);
    clickTab(3);
    EXPECT_EQ(asked, 2);
    keptEditing();
    answer(false);
    page->StoreDropDown()->SetSelectedIndex(DropDownIndexOf(page, 104));
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(page->SwitchRunning());
    EXPECT_EQ(page->StoreDropDown()->SelectedIndex(), DropDownIndexOf(page, kBoardStoreId));
    keptEditing();

    // Discarding opens the chosen tab; nothing was saved.
    answer(true);
    clickTab(4);
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(page->GetCurrentTabIndex(), 4);
    EXPECT_TRUE(page->SubPage(TStoreTab::stOrderMemos)->isVisible());
    EXPECT_FALSE(origins->IsEditing());
    EXPECT_EQ(CurrentUser()->CurrentStore()->GetCountryOfOrigin(), stored);
    EXPECT_TRUE(Variables("updateStore").empty());
    // Back on the origins tab without an edit: nothing is asked.
    clickTab(3);
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(origins->OriginsEdit()->Text(), stored);
}

} // namespace

namespace {

// ---- Pictures --------------------------------------------------------------------------------

class ManageStoresShots : public ManageStoresPage,
                          public ::testing::WithParamInterface<TMainWindowShot>
{
};

TEST_P(ManageStoresShots, TheTabsTheStoreListAndTheRetryFrame)
{
    const TMainWindowShot &shot = GetParam();
    {
        const std::unique_ptr<TFrmMain> shown = ShowShotWindow(shot);
        TFrmMain &main = *shown;
        ASSERT_EQ(Open(4), 1);
        TFrameManageStores *page = main.ManageStoresPage();
        ProcessEventsFor(50);
        const QString size = QLatin1String(shot.Size);
        const QString set = QString::fromLatin1(shot.Set);
        ShootWindow(QStringLiteral("stores"), QStringLiteral("manage_tab4_") + size, set, &main);
        // The page fills the content area beside the left menu; its tab header shows the open
        // tab, on the smallest window a page of tabs past the first.
        EXPECT_EQ(page->geometry(), page->parentWidget()->rect());
        EXPECT_TRUE(ShowsActiveTab(*page->TabHeader()));
        emit page->SubPage(TStoreTab::stOrderMemos)->ReadFailed();
        ProcessEventsFor(50);
        ShootWindow(QStringLiteral("stores"), QStringLiteral("manage_retry_") + size, set, &main);
        // The store list open over the page.
        page->StoreDropDown()->SetOpened(true);
        ProcessEventsFor(300);
        ShootWindow(QStringLiteral("stores"), QStringLiteral("manage_stores_") + size, set, &main);
        page->StoreDropDown()->SetOpened(false);
        // The menu tab's summary of the store's products.
        ASSERT_EQ(Open(2), 1);
        auto *menu =
            dynamic_cast<TFrameManageStoreProducts *>(page->SubPage(TStoreTab::stProducts));
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(ProcessEventsUntil([&] { return menu->GroupsShown(); }, 10000));
        ProcessEventsFor(50);
        ShootWindow(QStringLiteral("stores"), QStringLiteral("menu_tab_") + size, set, &main);
        EXPECT_TRUE(ShowsActiveTab(*page->TabHeader()));
    }
}

// The store list open with the pointer over one of its entries: the add-store entry is written
// in the box's focus colour, the stores in the list's own, and the entry under the pointer takes
// the list's hover colour whichever it is. Saved as
// "stores_shot_store_list_hover_<entry>_<size>_<set>.png".
TEST_P(ManageStoresShots, TheAddStoreEntryIsWrittenInTheFocusColourAndTakesTheHoverLikeTheStores)
{
    const TMainWindowShot &shot = GetParam();
    const std::unique_ptr<TFrmMain> shown = ShowShotWindow(shot);
    TFrmMain &main = *shown;
    ASSERT_EQ(Open(0), 1);
    TFendixDropDownItemBox *box = main.ManageStoresPage()->StoreDropDown();
    box->SetOpened(true);
    ProcessEventsFor(300);
    TFendixDropDownItemsContainer *rows = box->DropDownPanel()->ItemsContainer();
    ASSERT_TRUE(rows->isVisible());
    const int add = box->Items().Count() - 1;
    ASSERT_GE(add, 1);
    const QColor accent = box->ColorsBorder().Focused();
    const QColor hovered = rows->ColorsBack().Hovered();
    ASSERT_NE(hovered, rows->ColorsBack().Normal());
    const auto rowRect = [rows](int ARow) { return rows->RowRect(ARow).toAlignedRect(); };
    for (const int pointer : {0, add}) {
        SCOPED_TRACE(pointer);
        // The pointer moves onto the entry as staff move it.
        QMouseEvent move(QEvent::MouseMove, rowRect(pointer).center(),
                         rows->mapToGlobal(rowRect(pointer).center()), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(rows, &move);
        ASSERT_EQ(box->DropDownPanel()->HoveredIndex(), pointer);
        ProcessEventsFor(50);
        ShootShot(QStringLiteral("stores"),
                  QStringLiteral("store_list_hover_")
                      + (pointer == add ? QStringLiteral("add") : QStringLiteral("store")),
                  shot, &main);
        const QImage image = RenderOf(rows);
        for (int row = 0; row <= add; ++row) {
            const QRect rect = rowRect(row);
            // The row's back at its left end, where no text stands.
            EXPECT_EQ(QColor(image.pixel(rect.left() + 2, rect.center().y())),
                      row == pointer                        ? hovered
                      : box->Items().Items(row)->Selected() ? rows->ColorsBack().Focused()
                                                            : rows->ColorsBack().Normal())
                << row;
            const int accentPixels = CountColor(image, rect, accent, 24);
            if (row == add)
                EXPECT_GE(accentPixels, 30) << "the add-store entry in the focus colour";
            else
                EXPECT_EQ(accentPixels, 0) << row;
        }
    }
    box->SetOpened(false);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ManageStoresShots, MainWindowShots(), MainWindowShotName);

} // namespace
