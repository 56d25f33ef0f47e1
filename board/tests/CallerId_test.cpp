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
#include "UFendixLabels.h"
#include "UFrameCreateOrder.h"
#include "UFrameCreateOrdersMain.h"
#include "UFrameCurrentOrders.h"
#include "UFrameLeftMenu.h"
#include "UFrameShowCidCallOrderItem.h"
#include "UFrmAlarmMessages.h"
#include "UFrmMain.h"
#include "UFrmShowCidCallOrders.h"
#include "ULocales.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "UStoreCustomerAddresses.h"
#include "UWindowMessageQueue.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

class CallerIdTest : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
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

} // namespace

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
