// The caller-ID calls in the signed-in main window on the stand-in: a box on a pseudo-terminal
// reports calls, the call list grows with each (a known caller with the address, a new one as a
// first-time customer), "later" keeps the calls as sheets without leaving the board, "write now"
// replaces an untouched sheet and opens the call's sheet, the close button drops the calls, a
// number with something after it starts the boxes again half a second later, and a box that
// cannot be reached raises its alarm.

#include "MainWindowTests.h"

#include "EventWaits.h"
#include "ManualDueClock.h"
#include "PseudoTerminals.h"
#include "WindowTests.h"

#include "UAppSettings.h"
#include "UCidDevicesHandlers.h"
#include "UConstants.h"
#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFrameCreateOrder.h"
#include "UFrameCreateOrdersMain.h"
#include "UFrameCurrentOrders.h"
#include "UFrameLeftMenu.h"
#include "UFrameNewOrderItem.h"
#include "UFrameNewOrderList.h"
#include "UFrameSettingsCID.h"
#include "UFrameSettingsMain.h"
#include "UFrameShowCidCallOrderItem.h"
#include "UFrmAlarmMessages.h"
#include "UFrmMain.h"
#include "UFrmShowCidCallOrders.h"
#include "ULocales.h"
#include "UNewOrderSheetCaches.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "UStoreCustomerAddresses.h"
#include "USystemTimes.h"
#include "UWindowMessageQueue.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

class CallerIdTest : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        RemoveCachedSheets();
    }
    // The sheets the calls left are not the next test's.
    void TearDown() override
    {
        RemoveCachedSheets();
        TMainWindowTest::TearDown();
    }
    static void RemoveCachedSheets()
    {
        QDir(QDir(ProgramDataPath()).filePath(QStringLiteral("Temps/%1").arg(kBoardStoreId)))
            .removeRecursively();
    }

    // The demo window with the box connected.
    void StartWithBox(TFrmMain &AMain)
    {
        ShowDemoWindow(AMain);
        WindowMessages::Send(UmReinitializeCid());
        ASSERT_TRUE(CidDevicesHandler().Connected());
        ASSERT_EQ(CidDevicesHandler().Count(), 1);
    }

    // The call list once it shows ACalls calls, their lookups done.
    static TFrmShowCidCallOrders *ListWith(int ACalls)
    {
        TFrmShowCidCallOrders *calls = nullptr;
        EXPECT_TRUE(ProcessEventsUntil(
            [&] {
                calls = TFrmShowCidCallOrders::CidCallOrdersForm();
                return calls != nullptr && !calls->Loading()
                       && calls->ShownItems().size() == ACalls;
            },
            15000));
        return calls;
    }

    TScopedPtyCallerIdBox Box;
};

TEST_F(CallerIdTest, EachCallJoinsTheListAndLaterKeepsThemAsSheets)
{
    TFrmMain main;
    StartWithBox(main);
    ASSERT_TRUE(Box.Call("0212345678")); // a caller the store has no address for
    TFrmShowCidCallOrders *calls = ListWith(1);
    ASSERT_NE(calls, nullptr);
    EXPECT_EQ(calls->Title()->Text(),
              LocaleText(QStringLiteral("text.Orders.CreateOrders.TitleCidCallOrder01")));
    EXPECT_TRUE(calls->ShownItems()[0]->FirstCall()->isVisible());
    EXPECT_EQ(calls->ShownItems()[0]->PhoneNumber()->Text(), QStringLiteral("02-1234-5678"));

    ASSERT_TRUE(Box.Call("01011112222"));
    calls = ListWith(2);
    ASSERT_NE(calls, nullptr);
    EXPECT_EQ(calls->Title()->Text(), QStringLiteral("전화가 2통 왔습니다"));
    EXPECT_TRUE(calls->ShownItems()[1]->FirstCall()->isHidden());
    EXPECT_TRUE(calls->ShownItems()[1]->AddressPanel()->isVisible());

    ClickOn(calls->DoLaterButton());
    EXPECT_EQ(TFrmShowCidCallOrders::CidCallOrdersForm(), nullptr);
    // The board stays; both calls are sheets now, kept and counted.
    EXPECT_TRUE(main.IsTopPage(main.CurrentOrdersPage()));
    ASSERT_EQ(main.NewOrders().Count(), 2);
    const TOrder *unknown = main.NewOrders().GetItem(0);
    EXPECT_EQ(unknown->GetOrdererPhone(), QStringLiteral("0212345678"));
    EXPECT_TRUE(unknown->GetDropRoadAddress().isEmpty());
    EXPECT_TRUE(unknown->IsCidOrder());
    const TOrder *known = main.NewOrders().GetItem(1);
    EXPECT_EQ(known->GetDropRoadAddress(), QStringLiteral("서울특별시 강남구 논현로 508"));
    EXPECT_EQ(known->GetDropAddressDetail(), QStringLiteral("301호"));
    EXPECT_EQ(known->CidRoadAddress(), known->GetDropRoadAddress());
    EXPECT_EQ(main.CallerAddresses().Count(), 0);
    EXPECT_EQ(main.LeftMenu()->CreatingOrderCount(), 2);
    EXPECT_EQ(QDir(QDir(ProgramDataPath()).filePath(QStringLiteral("Temps/101")))
                  .entryList({QStringLiteral("Order_*.json")}, QDir::Files)
                  .size(),
              2);
    // The decision is logged with masked numbers only.
    EXPECT_EQ(LogCount(QStringLiteral("CID_CREATE_ORDER_LATER")), 1);
    const std::string logs = DumpLogs();
    EXPECT_EQ(logs.find("01011112222"), std::string::npos);
    EXPECT_EQ(logs.find("논현로"), std::string::npos);
}

// Calls kept "later" together become sheets in one go, within one millisecond: each keeps a
// cache file of its own, so that all of them come back after a restart.
TEST_F(CallerIdTest, CallsKeptTogetherInOneMillisecondEachKeepTheirCachedSheet)
{
    TFrmMain main;
    ShowDemoWindow(main);
    const TScopedLocalClock clock(LocalNow());
    const QStringList phones = {QStringLiteral("0212345678"), QStringLiteral("01011112222"),
                                QStringLiteral("0311234567")};
    for (const QString &phone : phones) {
        auto *call = new TStoreCustomerAddress();
        call->SetPhone(phone);
        main.CallerAddresses().AddItem(call);
    }
    UmCreateCidOrders later;
    later.WriteNow = false;
    WindowMessages::Send(later);
    ASSERT_EQ(main.NewOrders().Count(), phones.size());
    const QDir folder(
        QDir(ProgramDataPath()).filePath(QStringLiteral("Temps/%1").arg(kBoardStoreId)));
    EXPECT_EQ(folder.entryList({QStringLiteral("Order_*.json")}, QDir::Files).size(),
              phones.size());
    // Each sheet's file holds that sheet.
    for (const TOrder *sheet : main.NewOrders()) {
        SCOPED_TRACE(sheet->GetOrdererPhone().toStdString());
        QFile file(folder.filePath(sheet->CacheFileName()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        TOrder cached;
        ASSERT_TRUE(ReadSheetCacheBytes(file.readAll(), cached));
        EXPECT_EQ(cached.GetOrdererPhone(), sheet->GetOrdererPhone());
    }
}

TEST_F(CallerIdTest, WriteNowReplacesAnUntouchedSheetAndTheCloseButtonDropsTheCalls)
{
    TFrmMain main;
    StartWithBox(main);
    WindowMessages::Send(UmShowCreateOrderMenu());
    ASSERT_EQ(main.NewOrders().Count(), 1);
    ASSERT_TRUE(Box.Call("01011112222"));
    TFrmShowCidCallOrders *calls = ListWith(1);
    ASSERT_NE(calls, nullptr);
    ClickOn(calls->CloseButton());
    EXPECT_EQ(TFrmShowCidCallOrders::CidCallOrdersForm(), nullptr);
    EXPECT_EQ(main.CallerAddresses().Count(), 0);
    EXPECT_EQ(main.NewOrders().Count(), 1);

    ASSERT_TRUE(Box.Call("01011112222"));
    calls = ListWith(1);
    ASSERT_NE(calls, nullptr);
    ClickOn(calls->WriteNowButton());
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return main.CreateOrdersPage()->Editor()->Sheet() == main.NewOrders().First(); }));
    EXPECT_EQ(main.NewOrders().Count(), 1);
    EXPECT_EQ(main.NewOrders().First()->GetOrdererPhone(), QStringLiteral("01011112222"));
    EXPECT_TRUE(main.IsTopPage(main.CreateOrdersPage()));
}

// Write now over the board with more sheets than one page of tabs holds, their row left on its
// first page: the page opens on the call's sheet with its tab shown and marked, filled once with
// it (the sheet chosen before never shows on the way).
TEST_F(CallerIdTest, WriteNowOpensThePageOnTheCallsTab)
{
    TFrmMain main;
    StartWithBox(main);
    WindowMessages::Send(UmShowCreateOrderMenu());
    TFrameCreateOrdersMain *page = main.CreateOrdersPage();
    ASSERT_TRUE(main.IsTopPage(page));
    TFrameNewOrderList *row = page->Tabs();
    // Sheets typed on (an untouched one would be replaced), until the row has two pages.
    for (int i = 0; i < 16 && row->PageCount() < 2; ++i) {
        if (i > 0)
            ClickOn(row->AddButton());
        TFendixEdit *phone = page->Editor()->CustomerPhone();
        TypeInto(phone, QStringLiteral("0101234%1").arg(1000 + i));
        LeaveBox(phone);
    }
    ASSERT_GE(row->PageCount(), 2);
    while (row->PageIndex() > 0)
        ClickOn(row->PrevButton());
    WindowMessages::Send(UmShowCurrentOrderMenu());
    ASSERT_TRUE(main.IsTopPage(main.CurrentOrdersPage()));
    const int sheets = main.NewOrders().Count();

    ASSERT_TRUE(Box.Call("01011112222"));
    TFrmShowCidCallOrders *calls = ListWith(1);
    ASSERT_NE(calls, nullptr);
    QStringList phonesShown;
    QObject::connect(page->Editor()->CustomerPhone()->InnerEdit(), &QLineEdit::textChanged,
                     [&](const QString &AText) {
                         if (!AText.isEmpty())
                             phonesShown.append(AText);
                     });
    ClickOn(calls->WriteNowButton());
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.IsTopPage(page); }));
    ASSERT_EQ(main.NewOrders().Count(), sheets + 1);
    TOrder *call = main.NewOrders().Last();
    EXPECT_EQ(call->GetOrdererPhone(), QStringLiteral("01011112222"));
    EXPECT_EQ(page->Editor()->Sheet(), call);
    ASSERT_FALSE(phonesShown.isEmpty());
    for (const QString &phone : phonesShown)
        EXPECT_EQ(QString(phone).remove(u'-').toStdString(), "01011112222");
    EXPECT_EQ(row->PageIndex(), row->PageCount() - 1);
    const TFrameNewOrderItem *tab = nullptr;
    for (const TFrameNewOrderItem *item : row->Items()) {
        if (item->Order() == call)
            tab = item;
    }
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->isVisible());
    EXPECT_TRUE(tab->Selected());
}

TEST_F(CallerIdTest, ANumberWithMoreAfterItStartsTheBoxesAgainHalfASecondLater)
{
    TFrmMain main;
    StartWithBox(main);
    TManualDueClock clock;
    const int starts = LogCount(QStringLiteral("CID_DEVICES_STARTED"));
    ASSERT_TRUE(Box.Call("01011112222#9"));
    TFrmShowCidCallOrders *calls = ListWith(1);
    ASSERT_NE(calls, nullptr);
    // The list shows the number alone.
    EXPECT_EQ(main.CallerAddresses().First()->GetPhone(), QStringLiteral("01011112222"));
    ASSERT_TRUE(main.ReinitializeCidTimer().IsActive());
    clock.Advance(499);
    ProcessEventsUntil([] { return false; }, 50);
    EXPECT_EQ(LogCount(QStringLiteral("CID_DEVICES_STARTED")), starts);
    clock.Advance(1);
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return LogCount(QStringLiteral("CID_DEVICES_STARTED")) == starts + 1; }, 5000));
    EXPECT_TRUE(CidDevicesHandler().Connected());
    ClickOn(calls->CloseButton());
}

TEST_F(CallerIdTest, ABoxThatCannotBeReachedRaisesItsAlarm)
{
    TFrmMain main;
    ShowDemoWindow(main);
    AppSettings().Default().GetCidDeviceSetting(0).SetPort(QStringLiteral("/dev/no-such-box"));
    WindowMessages::Send(UmReinitializeCid());
    EXPECT_NE(main.AlarmMessages().FindAlarm(QStringLiteral("ALARMID_CID_NOT_CONNECTED"),
                                             QStringLiteral("4")),
              nullptr);
}

// A box that goes away while staff look at the caller-ID tab of the settings: the tab shows it
// not connected (with its retry), as the alarm says, instead of the state it had.
TEST_F(CallerIdTest, ABoxLostWhileItsSettingsTabShowsIsShownNotConnected)
{
    TFrmMain main;
    StartWithBox(main);
    UmShowSettingsMenu open;
    open.Index = static_cast<int>(GeneralSettings::TSettingsTab::stCid);
    ASSERT_EQ(WindowMessages::Send(open), 1);
    TFrameSettingsMain *page = main.SettingsPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(main.IsTopPage(page));
    ASSERT_EQ(page->ActiveTab(), GeneralSettings::TSettingsTab::stCid);
    const auto *tab = page->TabAs<TFrameSettingsCID>(GeneralSettings::TSettingsTab::stCid);
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->Rows().size(), 1U);
    ASSERT_TRUE(tab->Rows().front()->ShowsConnected());

    // The box's port reports it gone, as an unplugged box does.
    TCidDeviceHandlerBase *box = CidDevicesHandler().GetCidDevice(0);
    ASSERT_NE(box, nullptr);
    box->Disconnect();
    EXPECT_NE(main.AlarmMessages().FindAlarm(QStringLiteral("ALARMID_CID_NOT_CONNECTED"),
                                             QStringLiteral("4")),
              nullptr);
    EXPECT_FALSE(tab->Rows().front()->ShowsConnected());
}

// The call list over the main window at its smallest and filling a large screen, in both style
// sets ("board_shot_cid_calls_<size>_<set>.png" in the build folder, to be looked at under Xvfb).
class CallerIdWindow : public CallerIdTest, public ::testing::WithParamInterface<TMainWindowShot>
{
};

// The list stands on the window whatever its size: at the smallest it is taller than the window
// was, and its title and close button went off the screen's top, its buttons below the window.
// The calls' box gives way and scrolls; the title, the close button and both buttons stay whole.
TEST_P(CallerIdWindow, TheCallListStandsWholeOnTheWindow)
{
    const TMainWindowShot &shot = GetParam();
    const std::unique_ptr<TFrmMain> shown = ShowShotWindow(shot);
    TFrmMain &main = *shown;
    WindowMessages::Send(UmReinitializeCid());
    ASSERT_TRUE(CidDevicesHandler().Connected());
    // A known caller, a new one, and the known one again.
    for (const char *phone : {"01011112222", "0212345678", "01011112222"})
        ASSERT_TRUE(Box.Call(phone));
    TFrmShowCidCallOrders *calls = ListWith(3);
    ASSERT_NE(calls, nullptr);
    ASSERT_TRUE(ProcessEventsUntil([calls] { return !calls->IsTransitionRunning(); }));
    const QRect window(main.mapToGlobal(QPoint(0, 0)), main.size());
    const QRect list(calls->mapToGlobal(QPoint(0, 0)), calls->size());
    EXPECT_TRUE(window.contains(list));
    for (const QWidget *part : {static_cast<const QWidget *>(calls->Title()),
                                static_cast<const QWidget *>(calls->CloseButton()),
                                static_cast<const QWidget *>(calls->DoLaterButton()),
                                static_cast<const QWidget *>(calls->WriteNowButton())})
        EXPECT_TRUE(calls->rect().contains(RectIn(calls, part)))
            << part->objectName().toStdString();
    // The box keeps at least its first call whole; the rest scrolls into it.
    const QList<TFrameShowCidCallOrderItem *> items = calls->ShownItems();
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(calls->ItemsBox()->rect().contains(items.first()->geometry()));
    const int below = items.last()->geometry().bottom() - calls->ItemsBox()->height();
    if (below > 0) {
        EXPECT_TRUE(calls->ScrollBar()->isVisible());
    }
    ShootShot(QStringLiteral("board"), QStringLiteral("cid_calls"), shot, calls);
    ClickOn(calls->DoLaterButton());
    EXPECT_EQ(main.NewOrders().Count(), 3);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CallerIdWindow, MainWindowShots(), MainWindowShotName);

} // namespace
