// The create-orders page in the signed-in main window on the stand-in, offscreen with real clicks
// and keys: the left menu opens it on one empty sheet, a typed sheet is kept in its cache file
// and counted on the left menu, add keeps a typed sheet and replaces an untouched one, a tab's
// close cross removes its sheet and its file, the tabs page, and a new main window on the same
// data folder restores the sheets once.

#include "MainWindowTests.h"
#include "TestCaseNames.h"

#include "EventWaits.h"
#include "WindowTests.h"

#include "UAppSettings.h"
#include "UConstants.h"
#include "UDataAccess.GraphQLModules.h"
#include "UFendixButtons.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixEdits.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixMemoEdits.h"
#include "UFendixPanels.h"
#include "UFendixScrollBoxes.h"
#include "UFendixTabControls.h"
#include "UFrameCreateOrder.h"
#include "UFrameCreateOrdersMain.h"
#include "UFrameCurrentOrders.h"
#include "UFrameLeftMenu.h"
#include "UFrameNewOrderItem.h"
#include "UFrameNewOrderList.h"
#include "UFrmAlarmMessages.h"
#include "UFrmMain.h"
#include "UFrmToastMessage.h"
#include "UFrmWidget.h"
#include "ULocales.h"
#include "UNewOrderSheetCaches.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "UStoreCustomerAddresses.h"
#include "USystemTimes.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

class CreateOrdersPage : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        // The data folder is the process's: the sheets of earlier tests go first.
        CacheFolder().removeRecursively();
    }

    static QDir CacheFolder()
    {
        return QDir(
            QDir(ProgramDataPath()).filePath(QStringLiteral("Temps/%1").arg(kBoardStoreId)));
    }
    static QStringList CacheFiles()
    {
        return CacheFolder().entryList({QStringLiteral("Order_*.json")}, QDir::Files, QDir::Name);
    }

    // Opens the page through the left menu's tab, as staff do.
    static void OpenPage(TFrmMain &AMain)
    {
        TFendixTabHeader *tabs = AMain.LeftMenu()->TabHeader();
        ClickOn(tabs, tabs->SlotRect(0).center().toPoint());
        ASSERT_TRUE(ProcessEventsUntil([&] {
            return AMain.CreateOrdersPage() != nullptr && AMain.CreateOrdersPage()->isVisible();
        }));
    }

    // Types APhone into the shown sheet and leaves the box (the sheet is kept then).
    static void TypePhone(TFrmMain &AMain, const QString &APhone)
    {
        TFendixEdit *phone = AMain.CreateOrdersPage()->Editor()->CustomerPhone();
        TypeInto(phone, APhone);
        LeaveBox(phone);
    }

    // A click on a tab where it shows, through the window as the mouse clicks.
    static void ClickTab(TFrmMain &AMain, TFrameNewOrderItem *ATab)
    {
        ClickWindowAt(AMain.windowHandle(), ATab->mapTo(&AMain, ATab->rect().center()));
    }

    static QList<TFrameNewOrderItem *> ShownTabs(TFrmMain &AMain)
    {
        QList<TFrameNewOrderItem *> shown;
        for (TFrameNewOrderItem *item : AMain.CreateOrdersPage()->Tabs()->Items())
            if (item->isVisible())
                shown.append(item);
        return shown;
    }
};

TEST_F(CreateOrdersPage, TheLeftMenuOpensItAndTypedSheetsAreKeptAndCounted)
{
    TFrmMain main;
    ShowDemoWindow(main);
    OpenPage(main);
    TFrameCreateOrdersMain *page = main.CreateOrdersPage();
    EXPECT_TRUE(main.IsTopPage(page));
    EXPECT_TRUE(page->TimerRunning());
    ASSERT_EQ(main.NewOrders().Count(), 1);
    EXPECT_EQ(page->Editor()->Sheet(), main.NewOrders().First());
    // An untouched sheet is neither kept nor counted.
    EXPECT_TRUE(CacheFiles().isEmpty());
    EXPECT_EQ(main.LeftMenu()->CreatingOrderCount(), 0);
    ASSERT_EQ(ShownTabs(main).size(), 1);
    EXPECT_EQ(ShownTabs(main)[0]->Address()->Text(),
              LocaleText(QStringLiteral("text.Orders.CreateOrders.NewOrderSheet")));

    TypePhone(main, QStringLiteral("01012345678"));
    EXPECT_EQ(CacheFiles().size(), 1);
    EXPECT_EQ(main.LeftMenu()->CreatingOrderCount(), 1);

    // Add keeps the typed sheet (and says so) and shows a second, empty one.
    ClickOn(page->Tabs()->AddButton());
    EXPECT_EQ(TFrmToastMessage::Instance() != nullptr ? TFrmToastMessage::Instance()->Message()
                                                      : QString(),
              LocaleText(QStringLiteral("text.Orders.CreateOrders.OrderDataSaved")));
    ASSERT_EQ(main.NewOrders().Count(), 2);
    EXPECT_EQ(main.SelectedSheet(), main.NewOrders().GetItem(1));
    EXPECT_EQ(page->Editor()->Sheet(), main.NewOrders().GetItem(1));
    EXPECT_EQ(main.LeftMenu()->CreatingOrderCount(), 2);
    // Add on the untouched second sheet replaces it: still two.
    ClickOn(page->Tabs()->AddButton());
    EXPECT_EQ(main.NewOrders().Count(), 2);

    // A tab's click shows its sheet; its close cross removes it with its file.
    QList<TFrameNewOrderItem *> tabs = ShownTabs(main);
    ASSERT_EQ(tabs.size(), 2);
    ClickTab(main, tabs[0]);
    EXPECT_EQ(page->Editor()->Sheet(), main.NewOrders().First());
    EXPECT_EQ(page->Editor()->CustomerPhone()->Text(), QStringLiteral("010-1234-5678"));
    EXPECT_TRUE(tabs[0]->Selected());
    ClickOn(tabs[0]->CloseImage());
    EXPECT_EQ(main.NewOrders().Count(), 1);
    EXPECT_TRUE(CacheFiles().isEmpty());
    EXPECT_EQ(page->Editor()->Sheet(), main.NewOrders().First());
    // Closing the only sheet leaves none selected; the page shows a new empty one.
    ClickOn(ShownTabs(main)[0]->CloseImage());
    EXPECT_EQ(main.NewOrders().Count(), 1);
    EXPECT_TRUE(main.NewOrders().First()->IsEmpty());

    // Leaving the page stops the elapsed times.
    TFendixTabHeader *menu = main.LeftMenu()->TabHeader();
    ClickOn(menu, menu->SlotRect(1).center().toPoint());
    EXPECT_TRUE(main.IsTopPage(main.CurrentOrdersPage()));
    EXPECT_FALSE(page->TimerRunning());
}

TEST_F(CreateOrdersPage, TheTabsPageAfterTheAddButtonsPage)
{
    TFrmMain main;
    ShowDemoWindow(main);
    OpenPage(main);
    TFrameCreateOrdersMain *page = main.CreateOrdersPage();
    constexpr int kSheets = 8;
    for (int i = 0; i < kSheets; ++i) {
        if (i > 0)
            ClickOn(page->Tabs()->AddButton());
        TypePhone(main, QStringLiteral("0101234%1").arg(1000 + i));
    }
    ASSERT_EQ(main.NewOrders().Count(), kSheets);
    TFrameNewOrderList *row = page->Tabs();
    // The last sheet is selected: its page is shown, the last one.
    ASSERT_GE(row->PageCount(), 2);
    EXPECT_EQ(row->PageIndex(), row->PageCount() - 1);
    EXPECT_FALSE(row->NextButton()->isEnabled());
    while (row->PageIndex() > 0)
        ClickOn(row->PrevButton());
    // The first page: the add button and the first tabs after it; each later page starts where
    // the add button stands, and every sheet has its tab on exactly one page.
    EXPECT_TRUE(row->AddButton()->isVisible());
    EXPECT_FALSE(row->PrevButton()->isEnabled());
    const int addLeft = row->AddButton()->x();
    int seen = 0;
    for (int p = 0; p < row->PageCount(); ++p) {
        if (p > 0) {
            ClickOn(row->NextButton());
            EXPECT_FALSE(row->AddButton()->isVisible());
        }
        ASSERT_EQ(row->PageIndex(), p);
        const QList<TFrameNewOrderItem *> tabs = ShownTabs(main);
        ASSERT_FALSE(tabs.isEmpty());
        if (p > 0) {
            EXPECT_EQ(tabs[0]->x(), addLeft);
        }
        for (const TFrameNewOrderItem *tab : tabs) {
            EXPECT_LE(tab->x() + tab->width(), row->ItemsPanel()->width());
            EXPECT_EQ(tab->Order(), main.NewOrders().GetItem(seen++));
        }
    }
    EXPECT_EQ(seen, kSheets);
    // Turning the pages keeps the selection.
    EXPECT_EQ(page->Editor()->Sheet(), main.NewOrders().Last());
}

TEST_F(CreateOrdersPage, ANewWindowOnTheSameDataRestoresTheSheetsOnce)
{
    {
        TFrmMain main;
        ShowDemoWindow(main);
        OpenPage(main);
        TypePhone(main, QStringLiteral("01011112222"));
        ClickOn(main.CreateOrdersPage()->Tabs()->AddButton());
        TypePhone(main, QStringLiteral("0212345678"));
        EXPECT_EQ(CacheFiles().size(), 2);
    }
    TFrmMain main;
    ShowDemoWindow(main);
    // The store's switch restored them already; opening the page twice adds nothing.
    OpenPage(main);
    TFendixTabHeader *menu = main.LeftMenu()->TabHeader();
    ClickOn(menu, menu->SlotRect(1).center().toPoint());
    OpenPage(main);
    ASSERT_EQ(main.NewOrders().Count(), 2);
    QStringList phones;
    for (const TOrder *sheet : main.NewOrders())
        phones.append(sheet->GetOrdererPhone());
    phones.sort();
    EXPECT_EQ(phones, (QStringList{QStringLiteral("01011112222"), QStringLiteral("0212345678")}));
    EXPECT_EQ(main.LeftMenu()->CreatingOrderCount(), 2);
    EXPECT_EQ(CacheFiles().size(), 2);
}

// An order made for a store staff have left meanwhile: its sheet's cache file goes from that
// store's folder, and the current store's files stay.
TEST_F(CreateOrdersPage, ASheetsFileIsDeletedFromTheStoreItWasMadeFor)
{
    TFrmMain main;
    ShowDemoWindow(main);
    constexpr int kLeftStoreId = kBoardStoreId + 1;
    const TNewOrderSheetCache cache;
    QDir(cache.StoreFolder(kLeftStoreId)).removeRecursively();
    const auto cached = [&cache](int AStoreId, const QString &APhone) {
        std::unique_ptr<TOrder> sheet = NewOrderSheet();
        sheet->SetOrdererPhone(APhone);
        cache.Write(AStoreId, *sheet, LocalNow());
        return sheet;
    };
    const std::unique_ptr<TOrder> left = cached(kLeftStoreId, QStringLiteral("01011112222"));
    const std::unique_ptr<TOrder> here = cached(kBoardStoreId, QStringLiteral("0212345678"));
    TOrder gone;
    gone.SetCacheFileName(left->CacheFileName());
    UmDeleteSavedNewOrder deleteFile;
    deleteFile.Order = &gone;
    deleteFile.StoreId = kLeftStoreId;
    WindowMessages::Send(deleteFile);
    EXPECT_FALSE(QDir(cache.StoreFolder(kLeftStoreId)).exists(left->CacheFileName()));
    EXPECT_EQ(CacheFiles(), QStringList{here->CacheFileName()});
    // Without a store the message means the current one.
    gone.SetCacheFileName(here->CacheFileName());
    deleteFile.StoreId = 0;
    WindowMessages::Send(deleteFile);
    EXPECT_TRUE(CacheFiles().isEmpty());
}

// A sheet let go while its order was made came back from its file when the store was entered
// again: once the order is made, that sheet goes with the file and cannot be sent a second time.
TEST_F(CreateOrdersPage, ASheetBackFromTheFileOfAMadeOrderGoesWithIt)
{
    {
        TFrmMain first;
        ShowDemoWindow(first);
        OpenPage(first);
        TypePhone(first, QStringLiteral("01011112222"));
        ClickOn(first.CreateOrdersPage()->Tabs()->AddButton());
        TypePhone(first, QStringLiteral("0212345678"));
        ASSERT_EQ(CacheFiles().size(), 2);
    }
    TFrmMain main;
    ShowDemoWindow(main);
    OpenPage(main);
    ASSERT_EQ(main.NewOrders().Count(), 2);
    const TOrder *made = nullptr;
    for (const TOrder *sheet : main.NewOrders())
        if (sheet->GetOrdererPhone() == QStringLiteral("01011112222"))
            made = sheet;
    ASSERT_NE(made, nullptr);
    TOrder gone;
    gone.SetCacheFileName(made->CacheFileName());
    UmDeleteSavedNewOrder deleteFile;
    deleteFile.Order = &gone;
    deleteFile.StoreId = kBoardStoreId;
    WindowMessages::Send(deleteFile);
    ASSERT_EQ(main.NewOrders().Count(), 1);
    EXPECT_EQ(main.NewOrders().First()->GetOrdererPhone(), QStringLiteral("0212345678"));
    EXPECT_EQ(CacheFiles(), QStringList{main.NewOrders().First()->CacheFileName()});
    EXPECT_EQ(main.CreateOrdersPage()->Editor()->Sheet(), main.NewOrders().First());
}

// The store entered again (another PC saved the store's information, a link changed): the
// sheets in writing stay as they are, the one not in a cache file yet too, with the sheet shown,
// and so do the calls waiting in the caller-ID list.
TEST_F(CreateOrdersPage, TheStoreEnteredAgainKeepsTheSheetsInWritingAndTheCalls)
{
    TFrmMain main;
    ShowDemoWindow(main);
    OpenPage(main);
    TypePhone(main, QStringLiteral("01011112222"));
    ClickOn(main.CreateOrdersPage()->Tabs()->AddButton());
    ASSERT_EQ(main.NewOrders().Count(), 2);
    // Chosen products only, no phone or address yet: not in a cache file.
    TOrder *typed = main.NewOrders().GetItem(1);
    typed->SetStoreOrderMemo(QStringLiteral("two cokes"));
    ASSERT_EQ(CacheFiles().size(), 1);
    const TOrder *kept = main.NewOrders().First();
    auto *call = new TStoreCustomerAddress();
    call->SetPhone(QStringLiteral("0212345678"));
    main.CallerAddresses().AddItem(call);

    const std::size_t entries = Variables("bannerNotices").size();
    UmChangeCurrentStore again;
    static_cast<TCurrentStoreParams &>(again) = StoreReentryParams(kBoardStoreId);
    ASSERT_EQ(WindowMessages::Send(again), 1);
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return Variables("bannerNotices").size() > entries; }, 10000))
        << DumpLogs();
    QCoreApplication::processEvents();
    EXPECT_EQ(CurrentUser()->CurrentStoreId(), kBoardStoreId);
    ASSERT_EQ(main.NewOrders().Count(), 2);
    EXPECT_EQ(main.NewOrders().First(), kept);
    EXPECT_EQ(main.NewOrders().GetItem(1), typed);
    EXPECT_EQ(typed->GetStoreOrderMemo(), QStringLiteral("two cokes"));
    EXPECT_EQ(main.SelectedSheet(), typed);
    EXPECT_EQ(main.CreateOrdersPage()->Editor()->Sheet(), typed);
    EXPECT_EQ(main.CallerAddresses().Count(), 1);
    EXPECT_EQ(CacheFiles().size(), 1);
}

// An alarm that arrives while staff type into the sheet neither moves the page nor takes the
// keys: the box keeps its place and the focus, and what is typed after the alarm lands in it.
// A press on the page then folds the alarms into the title bar's button, whose click shows them
// again.
TEST_F(CreateOrdersPage, AnAlarmArrivingWhileTheSheetIsTypedIntoLeavesTheBoxAndTheKeys)
{
    TFrmMain main;
    ShowDemoWindow(main);
    OpenPage(main);
    TFrameCreateOrder *editor = main.CreateOrdersPage()->Editor();
    TFendixEdit *phone = editor->CustomerPhone();
    // The alarms of the start go first: the press below would fold them, and a folded stack
    // stays folded as new alarms come.
    main.AlarmMessages().ClearAlarm();
    ClickIntoBox(phone);
    QTest::keyClicks(phone->InnerEdit(), QStringLiteral("010"));
    const QRect box = RectIn(&main, phone);
    const QRect page = RectIn(&main, main.CreateOrdersPage());

    RaiseAlarm(main, 0);
    RaiseAlarm(main, 1);
    ASSERT_FALSE(main.AlarmMessages().IsFolded());
    ASSERT_GE(main.AlarmMessages().VisibleCount(), 2);
    EXPECT_EQ(RectIn(&main, phone), box);
    EXPECT_EQ(RectIn(&main, main.CreateOrdersPage()), page);
    EXPECT_EQ(QApplication::focusWidget(), phone->InnerEdit());
    QTest::keyClicks(phone->InnerEdit(), QStringLiteral("12345678"));
    QString digits = phone->Text();
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    EXPECT_EQ(digits, QStringLiteral("01012345678"));

    // A press on the page: the alarms fold out of its way, their count in the title bar.
    EXPECT_FALSE(main.FoldedAlarmsButton()->isVisible());
    ClickIntoBox(editor->DetailAddress());
    EXPECT_TRUE(main.AlarmMessages().IsFolded());
    for (int i = 0; i < main.AlarmMessages().Count(); ++i)
        EXPECT_FALSE(main.AlarmMessages().Alarm(i)->isVisible());
    EXPECT_TRUE(main.FoldedAlarmsButton()->isVisible());
    EXPECT_TRUE(
        main.FoldedAlarmsButton()->Text().endsWith(QString::number(main.AlarmMessages().Count())));
    EXPECT_EQ(RectIn(&main, main.CreateOrdersPage()), page);
    ClickOn(main.FoldedAlarmsButton());
    EXPECT_FALSE(main.AlarmMessages().IsFolded());
    EXPECT_GE(main.AlarmMessages().VisibleCount(), 2);
    EXPECT_TRUE(main.AlarmMessages().Alarm(0)->isVisible());
    EXPECT_FALSE(main.FoldedAlarmsButton()->isVisible());
}

// What comes by itself while staff type a detail address on the sheet (its phone already typed):
// an event of the server raising an alarm (every kind), the new-order strip, a status popup, a
// notice, the board or the store read again, a toast, the widget. Whatever it is, the box keeps
// the focus and every key typed after it, and the sheet's other boxes stay as they were.
struct TArrivalCase
{
    const char *Name;
    const char *Event;   // a server event of the stand-in's fixtures; empty: Arrive
    const char *AlarmId; // the alarm it raises (the sign it was handled); empty: none
    std::function<void(TFrmMain &)> Arrive;
};

class ArrivalsWhileTyping : public CreateOrdersPage,
                            public ::testing::WithParamInterface<TArrivalCase>
{
protected:
    static bool HasAlarm(TFrmMain &AMain, const QString &AAlarmId)
    {
        for (int i = 0; i < AMain.AlarmMessages().Count(); ++i)
            if (AMain.AlarmMessages().Alarm(i)->AlarmId() == AAlarmId)
                return true;
        return false;
    }
};

TEST_P(ArrivalsWhileTyping, TheBoxKeepsTheFocusAndTheKeys)
{
    const TArrivalCase &c = GetParam();
    TFrmMain main;
    ShowDemoWindow(main);
    OpenPage(main);
    TFrameCreateOrder *editor = main.CreateOrdersPage()->Editor();
    TypePhone(main, QStringLiteral("01012345678"));
    TFendixEdit *detail = editor->DetailAddress();
    ClickIntoBox(detail);
    QTest::keyClicks(detail->InnerEdit(), QStringLiteral("10"));
    const QString phone = editor->CustomerPhone()->Text();
    const QString price = editor->ProductPrice()->Text();
    const QString memo = editor->Memo()->Text();

    const int received = LogCount(QStringLiteral("SOCKETIO_MESSAGE_RECEIVED"));
    if (c.Event[0] != '\0')
        Server->Control("socketio.emitFixture", {{"event", c.Event}});
    if (c.Arrive)
        c.Arrive(main);
    if (c.Event[0] != '\0')
        ASSERT_TRUE(ProcessEventsUntil(
            [&] { return LogCount(QStringLiteral("SOCKETIO_MESSAGE_RECEIVED")) > received; },
            10000));
    if (c.AlarmId[0] != '\0')
        ASSERT_TRUE(ProcessEventsUntil(
            [&] { return HasAlarm(main, QString::fromLatin1(c.AlarmId)); }, 10000))
            << DumpLogs();
    // What the arrival read or asked for (the board, the store, a quote) comes back: what it
    // queued runs first, then its reads end.
    ASSERT_TRUE(GuiThreadAnswers());
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return GraphQLModule().RunningThreadCount() == 0 && !main.CreateOrdersPage()->DataUpdating()
               && !main.FullReadRunning() && !main.RefreshingOneOrder();
    })) << DumpLogs();

    // A window of its own that came (a toast, the widget) asks the window system never to be
    // activated; the offscreen platform activates every window it shows all the same, which no
    // desktop does: the main window is given the keyboard back as a desktop would have kept it.
    if (QWindow *active = QGuiApplication::focusWindow(); active != main.windowHandle()) {
        ASSERT_NE(active, nullptr);
        EXPECT_TRUE(active->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->windowHandle() == active)
                EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
        ASSERT_TRUE(Activate(main));
    }
    EXPECT_EQ(QApplication::focusWidget(), detail->InnerEdit());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3 101"));
    EXPECT_EQ(detail->Text(), QStringLiteral("103 101"));
    EXPECT_EQ(editor->CustomerPhone()->Text(), phone);
    EXPECT_EQ(editor->ProductPrice()->Text(), price);
    EXPECT_EQ(editor->Memo()->Text(), memo);
    AppSettings().Default().SetAlwaysWidget(false);
    TFrmWidget::FreeWidget();
}

const TArrivalCase kArrivalCases[] = {
    {"AgencyStopped", "DELIVERY_AGENCY_DELIVERY_DISABLE", "ALARMID_DELIVERY_AGENCY_CLOSED", {}},
    {"AgencyResumed", "DELIVERY_AGENCY_DELIVERY_ENABLE", "ALARMID_DELIVERY_AGENCY_OPENED", {}},
    {"DelayChanged", "DELAY_TIME_CHANGED", "", {}},
    {"ExtraCharge", "EXTRA_CHARGE_CHANGED", "", {}},
    {"DepositMade", "STORE_DEPOSIT_UPDATE", "ALARMID_DELIVERY_AGENCY_MADE_DEPOSIT", {}},
    {"Withdrawal", "WITHDRAWAL_STATUS_CHANGED", "ALARMID_DELIVERY_AGENCY_WITHDRAW_RESULT", {}},
    {"MarvoMoney", "PAYMENTS_UPDATED_MARVO_MONEY", "ALARMID_DELIVERY_MARVOMONEY_UPDATE", {}},
    {"RiderMessage", "DELIVERY_MESSAGE_CREATED", "", {}},
    {"NewVersion", "CLIENT_UPDATE", "ALARMID_EXISTS_OPTIONAL_UPDATES", {}},
    {"Notice", "NOTICE_CREATE", "", {}},
    {"NewOrderStrip", "ORDER_CREATE_FOR_ORDER", "", {}},
    {"RiderAllocated", "DELIVERY_STATUS_ALLOCATED_UPDATE", "", {}},
    {"StoreChanged", "STORE_INFO_CHANGED", "", {}},
    {"OtherPcSynced", "SYNC_DATA", "", {}},
    {"PrinterAlarm", "", "ALARMID_PRINTER_NOT_CONNECTED",
     [](TFrmMain &) {
         UmAddAlarm alarm;
         alarm.AlarmId = QStringLiteral("ALARMID_PRINTER_NOT_CONNECTED");
         alarm.AlarmType = TAlarmType::atWarning;
         alarm.Title = QStringLiteral("영수증 프린터 연결 안 됨");
         alarm.ActionMessage = UmShowSettingsMenu::Id;
         alarm.Identifier = QStringLiteral("3");
         WindowMessages::Send(alarm);
     }},
    {"Toast", "", "",
     [](TFrmMain &AMain) {
         TFrmToastMessage::ShowToast(&AMain, QStringLiteral("저장했습니다."), TToastType::totInfo);
     }},
    {"BoardReadAgain", "", "",
     [](TFrmMain &) {
         UmRefreshOrders refresh;
         refresh.OrderId = 0;
         WindowMessages::Send(refresh);
     }},
    {"Widget", "", "",
     [](TFrmMain &) {
         AppSettings().Default().SetUseWidget(true);
         AppSettings().Default().SetAlwaysWidget(true);
         FrmWidget().ActivateWidget();
         FrmWidget().RefreshWidget(true);
         UmAddWidgetMessage message;
         message.MessageType = TWidgetMessageType::wmtNewOrder;
         WindowMessages::Send(message);
     }},
};

INSTANTIATE_TEST_SUITE_P(Arrivals, ArrivalsWhileTyping, ::testing::ValuesIn(kArrivalCases),
                         NamedCase<TArrivalCase>);

// The sheet editor in a window of the size staff run it at and at the window's smallest, with an
// alarm standing over the page's top-right corner, in both style sets: saved as
// "board_shot_create_orders_<size>_<set>.png" to be looked at (under Xvfb for the real fonts).
class CreateOrdersPageWindow : public CreateOrdersPage,
                               public ::testing::WithParamInterface<TMainWindowShot>
{
};

TEST_P(CreateOrdersPageWindow, UnderAnAlarmEveryLineStandsClearOfTheCreateButtons)
{
    const TMainWindowShot &shown = GetParam();
    Server->Control("demo.seed", {{"count", 12}});
    const std::unique_ptr<TFrmMain> window = ShowShotWindow(shown);
    TFrmMain &main = *window;
    RaiseAlarm(main);
    OpenPage(main);
    ProcessEventsFor(50);
    TFrameCreateOrder *editor = main.CreateOrdersPage()->Editor();
    ShootShot(QStringLiteral("board"), QStringLiteral("create_orders"), shown, &main);

    // The create buttons stand whole, nothing over them; the columns' shown part ends above them.
    const QRect editorRect = RectIn(&main, editor);
    for (const TFendixButton *button : {editor->Secondary(), editor->Primary()}) {
        EXPECT_TRUE(editorRect.contains(RectIn(&main, button))) << button->Text().toStdString();
        EXPECT_TRUE(StandsWhole(&main, button)) << button->Text().toStdString();
    }
    const QRect buttons =
        RectIn(&main, editor->Secondary()).united(RectIn(&main, editor->Primary()));
    TFendixScrollBox *columns = editor->Columns();
    EXPECT_FALSE(RectIn(&main, columns->viewport()).intersects(buttons));
    // A column higher than its room scrolls, and says so with its bar.
    const int content = columns->widget()->height();
    EXPECT_EQ(editor->ColumnsBar()->isVisible(), content > columns->viewport()->height());
    // Every line of the sheet can be brought into view whole, the pickup line among them (the
    // smallest window under two alarms leaves less room than the memo is high: its top shows).
    ASSERT_TRUE(columns->widget()
                    ->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)
                    .contains(editor->PickupWishAt()));
    ExpectEveryLineScrollsWhole(&main, columns);
    columns->ensureWidgetVisible(editor->PickupWishAt(), 0, 0);
    ShootWindow(QStringLiteral("board"),
                QStringLiteral("create_orders_%1_scrolled").arg(QLatin1String(shown.Size)),
                QString::fromLatin1(shown.Set), &main);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CreateOrdersPageWindow, WorkingWindowShots(), MainWindowShotName);

} // namespace
