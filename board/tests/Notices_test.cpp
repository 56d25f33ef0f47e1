// The main window's notices on the stand-in: the bell and the new-notices alarm at the store's
// entry, the notifications window the bell opens and what its close tells the server, a new
// notice announced on the notice room, and the banner strip of the title bar.

#include "EventWaits.h"
#include "MainWindowTests.h"
#include "NotificationTests.h"
#include "WindowTests.h"

#include "UAppSettings.h"
#include "UDataAccess.GraphQLModules.h"
#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixGlyphButtons.h"
#include "UFendixLabels.h"
#include "UFendixScaling.h"
#include "UFendixTabControls.h"
#include "UFrameCreateOrder.h"
#include "UFrameCreateOrdersMain.h"
#include "UFrameLeftMenu.h"
#include "UFrameModifyOrder.h"
#include "UFrameShowNotices.h"
#include "UFrameTitleBarBannerNotices.h"
#include "UFrmAlarmMessages.h"
#include "UFrmMain.h"
#include "UFrmShowNotifications.h"
#include "UFrmStatusMessage.h"
#include "UHandOvers.h"
#include "UHistoryHandlers.h"
#include "UNotices.h"
#include "UOrderLists.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

class MainWindowNotices : public TMainWindowTest
{
protected:
    // The new-notices alarm on screen (none: null).
    static TFrmAlarmMessage *NewNoticesAlarm(TFrmMain &AMain)
    {
        return AMain.AlarmMessages().FindAlarm(QStringLiteral("ALARMID_EXISTS_NEW_NOTICES"),
                                               QStringLiteral("0"));
    }
};

// A user who is not new enters the store with twenty notices never loaded: the bell shows new
// items and the alarm counts them. The bell opens the notices; their view clears the bell, and
// the close tells the server the newest notice loaded, so the next count finds nothing new.
TEST_F(MainWindowNotices, TheBellCountsNewNoticesOpensThemAndTheCloseMarksThemLoaded)
{
    SignIn();
    AppSettings().Default().SetIsNewbie(false);
    TFrmMain main;
    ShowDemoWindow(main);
    ASSERT_TRUE(ProcessEventsUntil([&] { return NewNoticesAlarm(main) != nullptr; }, 20000))
        << DumpLogs();
    EXPECT_EQ(main.NotificationImage(), 1);
    EXPECT_TRUE(NewNoticesAlarm(main)->Desc()->Text().contains(QStringLiteral("20")))
        << NewNoticesAlarm(main)->Desc()->Text().toStdString();
    // The title bar's strip reads the store's three banners.
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return main.BannerNotices()->Notices().Count() == 3; }, 10000));
    EXPECT_TRUE(main.BannerNotices()->IsBannerShown());

    bool opened = false;
    WhenShown<TFrmShowNotifications>([&](TFrmShowNotifications *AWindow) {
        opened = true;
        ASSERT_TRUE(
            ProcessEventsUntil([&] { return !AWindow->NoticesFrame()->IsLoading(); }, 10000));
        EXPECT_EQ(AWindow->ActiveTabIndex(), TFrmShowNotifications::ttNotices);
        EXPECT_FALSE(AWindow->IsDetailShown());
        EXPECT_EQ(main.NotificationImage(), 0);
        ClickOn(AWindow->CloseButton());
    });
    ClickOn(main.NotificationsButton());
    EXPECT_TRUE(opened);
    const std::vector<nlohmann::ordered_json> sent = Variables("updateUserLastNoticeId");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["data"]["lastNoticeId"], 20);

    // The next count (the store entered again) finds nothing new.
    main.AlarmMessages().ClearAlarm();
    UmRefreshNotices refresh;
    refresh.ShowAlarm = true;
    WindowMessages::Send(refresh);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Variables("newNoticeCount").size() == 2; }));
    ProcessEventsUntil([] { return false; }, 200);
    EXPECT_EQ(main.NotificationImage(), 0);
    EXPECT_EQ(NewNoticesAlarm(main), nullptr);
}

// Alarms of things that stay as they were come once: a short deposit is alarmed once until it
// recovers, and the new notices once for their count, however often staff enter the store page
// (the store button enters the store again) or the balance history (which reads the balances
// again).
TEST_F(MainWindowNotices, AnUnchangedDepositAndNoticeCountAreAlarmedOnceAcrossPageVisits)
{
    GiveTheAgencyAShortDeposit();
    SignIn();
    AppSettings().Default().SetIsNewbie(false);
    const QString depositAlarm =
        QStringLiteral("ALARMID_DELIVERY_AGENCY_INSUFFICIENT_DEPOSIT_UNDER_USER_SETTING");
    const auto entries = [](const QString &AAlarmId) {
        const TAlarmHistoryHandler &history = HistoryHandlers().AlarmHandler();
        int count = 0;
        for (int i = 0; i < history.Count(); ++i)
            count += history.GetAlarmHistory(i)->AlarmId() == AAlarmId ? 1 : 0;
        return count;
    };
    const int depositBefore = entries(depositAlarm);
    const int noticesBefore = entries(QStringLiteral("ALARMID_EXISTS_NEW_NOTICES"));
    TFrmMain main;
    ShowDemoWindow(main);
    TFrameLeftMenu *menu = main.LeftMenu();
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            return NewNoticesAlarm(main) != nullptr
                   && main.AlarmMessages().FindAlarm(depositAlarm, QStringLiteral("sennit"))
                   && !menu->DataUpdating();
        },
        20000))
        << DumpLogs();

    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        const std::size_t counts = Variables("newNoticeCount").size();
        const std::size_t deposits = Variables("storeDeposit").size();
        ClickOn(menu->StoreButton());
        ASSERT_TRUE(ProcessEventsUntil(
            [&] {
                return Variables("newNoticeCount").size() > counts
                       && Variables("storeDeposit").size() > deposits && !menu->DataUpdating();
            },
            10000));
        const std::size_t reads = Variables("storeDeposit").size();
        UmShowStoreDepositMenu history;
        history.Day = 0;
        ASSERT_EQ(WindowMessages::Send(history), 1);
        ASSERT_TRUE(ProcessEventsUntil(
            [&] { return Variables("storeDeposit").size() > reads && !menu->DataUpdating(); },
            10000));
        ProcessEventsFor(100);
    }
    EXPECT_EQ(entries(depositAlarm) - depositBefore, 1);
    EXPECT_EQ(entries(QStringLiteral("ALARMID_EXISTS_NEW_NOTICES")) - noticesBefore, 1);
}

// A notice published while the store works: the bell shows new items at once, with the alarm
// for a user who is not new and without it for a new one; a hub's notice opens on its own page.
TEST_F(MainWindowNotices, ANewNoticeEventLightsTheBellAndAHubsNoticeOpensAtOnce)
{
    SignIn();
    AppSettings().Default().SetIsNewbie(true);
    TFrmMain main;
    ShowDemoWindow(main);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Variables("newNoticeCount").empty(); }));
    ProcessEventsUntil([] { return false; }, 200);
    EXPECT_EQ(NewNoticesAlarm(main), nullptr) << "a new user is not alarmed";
    WindowMessages::Send(UmSetNotificationIcon{});
    ASSERT_EQ(main.NotificationImage(), 0);

    UmRefreshNotices published;
    published.IsNewNotice = true;
    published.ShowAlarm = false;
    WindowMessages::Send(published);
    EXPECT_EQ(main.NotificationImage(), 1);
    EXPECT_EQ(NewNoticesAlarm(main), nullptr);
    published.ShowAlarm = true;
    WindowMessages::Send(published);
    ASSERT_NE(NewNoticesAlarm(main), nullptr);

    bool detail = false;
    WhenShown<TFrmShowNotifications>([&](TFrmShowNotifications *AWindow) {
        detail = AWindow->IsDetailShown();
        ASSERT_TRUE(
            ProcessEventsUntil([&] { return AWindow->DetailFrame()->IsContentShown(); }, 10000));
        EXPECT_EQ(AWindow->DetailFrame()->Args().NoticeId, 5);
        ClickOn(AWindow->DetailFrame()->CloseButton());
    });
    UmShowNotice hub;
    hub.NoticeId = 5;
    hub.Title = QStringLiteral("공지 5");
    hub.PublisherType = TNoticePublisherType::nptSennitHub;
    WindowMessages::Send(hub);
    EXPECT_TRUE(detail);
}

// A banner notice published while the store works (the stand-in adds it and announces it on the
// notice room): the title bar's strip reads the banners again and holds it, without a store
// switch, the bell or a retry.
TEST_F(MainWindowNotices, ABannerNoticePublishedDuringServiceReachesTheStrip)
{
    SignIn();
    TFrmMain main;
    ShowDemoWindow(main);
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return main.BannerNotices()->Notices().Count() == 3; }, 10000));
    const std::size_t reads = Variables("bannerNotices").size();
    Server->Control("notices.publish", {{"title", "긴급: 폭설로 배달 지연"}});
    const auto holdsIt = [&] {
        for (const TNotice *notice : main.BannerNotices()->Notices())
            if (notice->GetTitle() == QStringLiteral("긴급: 폭설로 배달 지연"))
                return true;
        return false;
    };
    ASSERT_TRUE(ProcessEventsUntil(holdsIt, 10000)) << DumpLogs();
    EXPECT_EQ(Variables("bannerNotices").size(), reads + 1);
    EXPECT_EQ(main.BannerNotices()->Notices().Count(), 4);
    EXPECT_TRUE(main.BannerNotices()->IsBannerShown());
}

// The title bar at 1366 x 768 with a banner notice and alarms folded into its "알림 n" button:
// the banner's notice reads whole, and nothing of the bar moves or narrows as the button comes.
TEST_F(MainWindowNotices, TheFoldedAlarmsButtonMovesNothingOfTheTitleBarAndTheBannerReadsWhole)
{
    SignIn();
    TFrmMain main;
    ShowDemoWindow(main);
    main.resize(1366, 768);
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return main.BannerNotices()->Notices().Count() == 3; }, 10000));
    Server->Control("notices.publish", {{"title", "긴급: 폭설로 배달 지연"}});
    const TNotice *urgent = nullptr;
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            for (const TNotice *notice : main.BannerNotices()->Notices())
                if (notice->GetTitle() == QStringLiteral("긴급: 폭설로 배달 지연"))
                    urgent = notice;
            return urgent != nullptr;
        },
        10000))
        << DumpLogs();
    main.BannerNotices()->TopItem()->RefreshItem(urgent);
    ProcessEventsFor(20);
    const TFendixLabel *title = main.BannerNotices()->TopItem()->TitleLabel();
    std::vector<const QWidget *> parts = {main.BannerNotices(), title, main.NotificationsButton()};
    for (const char *name : {"btnMinimize", "btnMaximize", "btnClose"})
        parts.push_back(main.findChild<QWidget *>(QLatin1String(name)));
    const auto places = [&] {
        std::vector<QRect> rects;
        for (const QWidget *part : parts)
            rects.push_back(part != nullptr ? RectIn(&main, part) : QRect());
        return rects;
    };
    const auto readsWhole = [title] {
        return title->isVisible()
               && title->fontMetrics().horizontalAdvance(title->Text()) <= title->width();
    };
    EXPECT_TRUE(readsWhole()) << title->width();
    const std::vector<QRect> before = places();

    RaiseAlarm(main, 0);
    RaiseAlarm(main, 1);
    main.AlarmMessages().Fold();
    ProcessEventsFor(20);
    ASSERT_TRUE(main.FoldedAlarmsButton()->isVisible());
    EXPECT_TRUE(StandsWhole(&main, main.FoldedAlarmsButton()));
    EXPECT_EQ(places(), before);
    EXPECT_TRUE(readsWhole()) << title->width();
    main.AlarmMessages().ClearAlarm();
}

// A hub's notice that arrives on the notice room opens the notifications window by itself, maybe
// while nobody is at the counter: the live events after it go on meanwhile, so an order made
// while the window stands open reaches the board at once, not when somebody closes the window.
TEST_F(MainWindowNotices, AHubsNoticeOpenedByItsEventHoldsBackNoLaterEvent)
{
    SignIn();
    TFrmMain main;
    ShowDemoWindow(main);
    bool opened = false;
    bool orderOnBoardWhileOpen = false;
    WhenShown<TFrmShowNotifications>(
        [&](TFrmShowNotifications *AWindow) {
            opened = true;
            EXPECT_TRUE(AWindow->IsDetailShown());
            const double order = PushOrder();
            orderOnBoardWhileOpen =
                ProcessEventsUntil([&] { return main.CurrentOrders().Exists(order); }, 5000);
            ClickOn(AWindow->DetailFrame()->CloseButton());
        },
        20000);
    Server->Control("socketio.emit", {{"namespace", "NOTICE"},
                                      {"room", std::to_string(kBoardStoreId)},
                                      {"event", "NOTICE_CREATE"},
                                      {"data",
                                       {{"noticeId", 7},
                                        {"type", "GENERAL"},
                                        {"title", "허브 공지"},
                                        {"isBannerDisplay", false},
                                        {"publisherName", "허브"},
                                        {"noticedAt", 1765843200000LL},
                                        {"publisherType", "SENNIT_HUB"},
                                        {"contentsHtml", "<p>공지</p>"}}}});
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return opened && VisibleTopLevel<TFrmShowNotifications>() == nullptr; }, 20000))
        << DumpLogs();
    EXPECT_TRUE(orderOnBoardWhileOpen) << DumpLogs();
}

// A count read that was asked before something newer happened to the bell, and answers after it.
struct TLateCountCase
{
    const char *Name;
    bool NewNoticeMeanwhile; // else: the notices were looked at meanwhile (the bell cleared)
    bool CountsNothing;      // the late read answers 0 (else the stand-in's 20 never loaded)
    int Expected;
};

void PrintTo(const TLateCountCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class MainWindowLateNoticeCount : public MainWindowNotices,
                                  public ::testing::WithParamInterface<TLateCountCase>
{
};

// The late answer tells of the notices as they were when it was asked: it never undoes the bell
// of a notice published since, nor lights again a bell the notices window cleared since.
TEST_P(MainWindowLateNoticeCount, NeverReplacesWhatTheBellLearntSince)
{
    const TLateCountCase &item = GetParam();
    SignIn();
    AppSettings().Default().SetIsNewbie(true);
    TFrmMain main;
    ShowDemoWindow(main);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Variables("newNoticeCount").empty(); }));
    ASSERT_TRUE(ProcessEventsUntil([] { return GraphQLModule().RunningThreadCount() == 0; }));
    Server->Control("delay", {{"operationName", "newNoticeCount"}, {"hold", true}});
    if (item.CountsNothing)
        Server->Control("fail", {{"operationName", "newNoticeCount"},
                                 {"status", 200},
                                 {"body", {{"data", {{"newNoticeCount", 0}}}}}});
    UmRefreshNotices refresh;
    refresh.ShowAlarm = false;
    WindowMessages::Send(refresh);
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return Server->Control("held").value("held", 0) == 1; }, 10000));

    if (item.NewNoticeMeanwhile) {
        UmRefreshNotices published;
        published.IsNewNotice = true;
        published.ShowAlarm = false;
        WindowMessages::Send(published);
    } else {
        WindowMessages::Send(UmSetNotificationIcon{});
    }
    ASSERT_EQ(main.NotificationImage(), item.Expected);

    Server->Control("release");
    ASSERT_TRUE(ProcessEventsUntil([] { return GraphQLModule().RunningThreadCount() == 0; }));
    ASSERT_TRUE(ProcessEventsUntil([] { return HandOverPool().Pending() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(main.NotificationImage(), item.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainWindowLateNoticeCount,
    ::testing::Values(TLateCountCase{"NothingNewAfterAPublishedNotice", true, true, 1},
                      TLateCountCase{"TwentyNewAfterTheNoticesWereSeen", false, false, 0}),
    [](const ::testing::TestParamInfo<TLateCountCase> &AInfo) {
        return std::string(AInfo.param.Name);
    });

// Alarms and a new order arriving at 1366 x 768 on the board, the sheet being typed into and the
// store page, in both style sets: saved as "board_shot_arrivals_<page>_small_<set>.png" to be
// looked at. The alarms follow the style set; folded, only the title bar's button stands.
class MainWindowArrivalShots : public MainWindowNotices,
                               public ::testing::WithParamInterface<const char *>
{
};

TEST_P(MainWindowArrivalShots, AlarmsAndTheStripOnTheBoardTheSheetAndTheStorePage)
{
    const TMainWindowShot shot{"small", QSize(1366, 768), GetParam()};
    const std::unique_ptr<TFrmMain> window = ShowShotWindow(shot);
    TFrmMain &main = *window;
    RaiseAlarm(main, 0);
    RaiseAlarm(main, 1);
    PushOrder();
    ASSERT_TRUE(ProcessEventsUntil([] {
        const TFrmStatusMessage *strip = TFrmStatusMessage::Instance();
        return strip != nullptr && strip->isVisible()
               && strip->Phase() == TFrmStatusMessage::TPhase::Shown;
    }));
    ShootShot(QStringLiteral("board"), QStringLiteral("arrivals_board"), shot, &main);
    // The alarms draw on the set's own alarm colours.
    const QImage alarm = main.AlarmMessages().Alarm(0)->grab().toImage();
    const QColor back = alarm.pixelColor(alarm.width() / 2, alarm.height() - 4);
    EXPECT_EQ(back.lightness() < 128, QLatin1String(shot.Set) == QLatin1String("dark"))
        << back.name().toStdString();
    TFrmStatusMessage::HideStatus();

    TFendixTabHeader *tabs = main.LeftMenu()->TabHeader();
    ClickOn(tabs, tabs->SlotRect(0).center().toPoint());
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return main.CreateOrdersPage() != nullptr && main.CreateOrdersPage()->isVisible();
    }));
    TFendixEdit *phone = main.CreateOrdersPage()->Editor()->CustomerPhone();
    ClickIntoBox(phone);
    QTest::keyClicks(phone->InnerEdit(), QStringLiteral("0101234"));
    RaiseAlarm(main, 2);
    ProcessEventsFor(50);
    ShootShot(QStringLiteral("board"), QStringLiteral("arrivals_sheet"), shot, &main);
    EXPECT_TRUE(main.AlarmMessages().IsFolded());
    EXPECT_TRUE(StandsWhole(&main, main.FoldedAlarmsButton()));

    UmShowManageStores store;
    store.MainContentIdentifier = 0;
    WindowMessages::Send(store);
    RaiseAlarm(main, 3);
    ProcessEventsFor(300);
    ShootShot(QStringLiteral("board"), QStringLiteral("arrivals_store"), shot, &main);
    main.AlarmMessages().Unfold();
    ProcessEventsFor(300);
    ShootShot(QStringLiteral("board"), QStringLiteral("arrivals_store_unfolded"), shot, &main);
}

INSTANTIATE_TEST_SUITE_P(Sets, MainWindowArrivalShots, StyleSets(), StyleSetName);

// The banner strip takes the room its notices read whole in, as far as the title bar has it:
// beside the store's name on the board, and on the modify page, whose back button narrows the
// bar; what the strip cannot have, the name keeps (it reads whole, and nothing is left beside
// it). Pictures: "board_shot_banner_<page>_<size>_<set>.png".
class MainWindowBannerRoom : public MainWindowNotices,
                             public ::testing::WithParamInterface<TMainWindowShot>
{
protected:
    // The strip's notice with ATitle (none: null); the strip's list is replaced at each read.
    static const TNotice *Held(TFrmMain &AMain, const QString &ATitle)
    {
        for (const TNotice *notice : AMain.BannerNotices()->Notices())
            if (notice->GetTitle() == ATitle)
                return notice;
        return nullptr;
    }
    // The strip shows the notice with ATitle: whether its title reads whole, or else the store's
    // name left the strip no room to spare.
    static ::testing::AssertionResult ReadsWholeOrNoRoomLeft(TFrmMain &AMain, const QString &ATitle)
    {
        const TNotice *notice = Held(AMain, ATitle);
        if (notice == nullptr)
            return ::testing::AssertionFailure() << "the strip holds no such notice";
        AMain.BannerNotices()->TopItem()->RefreshItem(notice);
        ProcessEventsFor(20);
        const TFendixLabel *title = AMain.BannerNotices()->TopItem()->TitleLabel();
        if (!title->isVisible())
            return ::testing::AssertionFailure() << "the banner's title is hidden";
        const int needed = title->fontMetrics().horizontalAdvance(title->Text());
        if (needed <= title->width())
            return ::testing::AssertionSuccess();
        const QWidget *name = AMain.findChild<QWidget *>(QStringLiteral("lblStore"));
        const int spare = name->width() - name->minimumWidth();
        if (spare <= 1)
            return ::testing::AssertionSuccess() << "no room left beside the name";
        return ::testing::AssertionFailure()
               << title->Text().toStdString() << " needs " << needed << " px in " << title->width()
               << " px, while the name has " << spare << " px to spare";
    }
    // The title of the notice shown reads whole.
    static bool ShownWhole(TFrmMain &AMain)
    {
        const TFendixLabel *title = AMain.BannerNotices()->TopItem()->TitleLabel();
        return title->fontMetrics().horizontalAdvance(title->Text()) <= title->width();
    }
};

TEST_P(MainWindowBannerRoom, TheStripTakesTheRoomItsNoticesReadWholeIn)
{
    Server->Control("demo.seed", {{"count", 12}});
    const std::unique_ptr<TFrmMain> window = ShowShotWindow(GetParam());
    TFrmMain &main = *window;
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return main.BannerNotices()->Notices().Count() == 3; }, 10000));
    const QString shortTitle = QStringLiteral("긴급: 폭설로 배달 지연");
    const QString longTitle =
        QStringLiteral("긴급: 폭설로 배달 지연, 강남 전 지역 배달이 30분 늦어집니다");
    for (const QString &title : {shortTitle, longTitle}) {
        Server->Control("notices.publish", {{"title", title.toStdString()}});
        ASSERT_TRUE(ProcessEventsUntil([&] { return Held(main, title) != nullptr; }, 10000))
            << DumpLogs();
    }
    const bool large = QLatin1String(GetParam().Size) == QLatin1String("large");

    EXPECT_TRUE(ReadsWholeOrNoRoomLeft(main, shortTitle));
    EXPECT_TRUE(ReadsWholeOrNoRoomLeft(main, longTitle));
    if (large) {
        EXPECT_TRUE(ShownWhole(main)) << "a large window's board cuts the long notice";
        // At a new scale the texts take other widths: the strip takes the room they need now.
        const double scale = ScaleFactorOf(&main);
        main.RearrangeScale(scale, scale * 1.25);
        ProcessEventsFor(20);
        EXPECT_TRUE(ReadsWholeOrNoRoomLeft(main, longTitle));
        main.RearrangeScale(scale * 1.25, scale);
        ProcessEventsFor(20);
    }
    ShootShot(QStringLiteral("board"), QStringLiteral("banner_board"), GetParam(), &main);

    UmModifyOrderDetails modify;
    modify.OrderId = DemoOrderId(main, QStringLiteral("DEMO-2"));
    modify.ModifyType = TOrderModifyType::omtNormal;
    modify.ReadOrderFirst = true;
    WindowMessages::Send(modify);
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return main.ModifyOrderPage() != nullptr && main.IsTopPage(main.ModifyOrderPage())
               && !main.ModifyOrderPage()->DataUpdating();
    }));
    ASSERT_TRUE(main.BannerNotices()->IsBannerShown());
    EXPECT_TRUE(ReadsWholeOrNoRoomLeft(main, longTitle));
    EXPECT_TRUE(ReadsWholeOrNoRoomLeft(main, shortTitle));
    EXPECT_TRUE(ShownWhole(main)) << "the modify page cuts a short notice";
    ShootShot(QStringLiteral("board"), QStringLiteral("banner_modify"), GetParam(), &main);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MainWindowBannerRoom, MainWindowShots(), MainWindowShotName);

} // namespace
