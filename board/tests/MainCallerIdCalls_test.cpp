// The main window's caller-ID calls with a box on a pseudo-terminal, without a main window: what
// a box sends is taken as a call only when it is a caller's number (the boxes start again when
// something came after it), only while a store is current; a box that cannot be reached raises
// its alarm and tells the settings; and a call reported after the calls went reaches nothing.

#include "MainWindowDouble.h"
#include "MainWindowTests.h"
#include "ManualDueClock.h"
#include "PseudoTerminals.h"
#include "WindowTests.h"

#include "UAppSettings.h"
#include "UCidCallQueues.h"
#include "UCidDevices.h"
#include "UCidDevicesHandlers.h"
#include "UDueTimers.h"
#include "UFendixButtons.h"
#include "UFrmShowCidCallOrders.h"
#include "UMainCallerIdCalls.h"
#include "UStoreCustomerAddresses.h"
#include "UStoreUsers.h"
#include "UTypes.Messages.h"
#include "UUsers.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

class MainCallerIdCalls : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(SignInToTheBoardStore());
        Window.resize(1024, 728);
        Window.show();
        TMainCallerIdCalls::THost host;
        host.Window = &Window;
        host.IsTerminating = [] { return false; };
        host.HasStore = [this] { return HasStore; };
        host.BoxesChanged = [this] { ++BoxesChanged; };
        Calls = std::make_unique<TMainCallerIdCalls>(std::move(host));
    }
    void TearDown() override
    {
        if (TFrmShowCidCallOrders *list = TFrmShowCidCallOrders::CidCallOrdersForm())
            list->HideList();
        Calls.reset();
        // A call still waiting would go on to the next test's boxes.
        for (int i = 0; i < CidDevicesHandler().Count(); ++i)
            CidDevicesHandler().GetCidDevice(i)->Queue().Clear();
        CidDevicesHandler().DisconnectAllDevices();
        TMainWindowTest::TearDown();
    }
    // The box's call, once the box's device took it (ALogsBefore: the log's count of calls
    // before), has been handed on by the device's queue.
    void WaitUntilHandedOn(int ALogsBefore)
    {
        ASSERT_TRUE(ProcessEventsUntil(
            [&] { return LogCount(QStringLiteral("CID_CALL_RECEIVED")) > ALogsBefore; }));
        ASSERT_TRUE(ProcessEventsUntil([] {
            TCidDeviceHandlerBase *box = CidDevicesHandler().GetCidDevice(0);
            return box == nullptr || box->Queue().Count() == 0;
        }));
    }

    TWindowKit Kit;
    TMainWindowDouble Main;
    QWidget Window;
    std::unique_ptr<TMainCallerIdCalls> Calls;
    bool HasStore = true;
    int BoxesChanged = 0;
};

// What a box sends, and what comes of it.
struct TCallCase
{
    const char *Name;
    const char *Sent;
    bool StoreCurrent;
    const char *Call;  // the number on the list, empty: no call
    bool BoxesRestart; // the boxes are started again shortly
};

void PrintTo(const TCallCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class MainCallerIdCallCases : public MainCallerIdCalls,
                              public ::testing::WithParamInterface<TCallCase>
{
};

} // namespace

TEST_P(MainCallerIdCallCases, OnlyACallersNumberIsACall)
{
    const TCallCase &call = GetParam();
    HasStore = call.StoreCurrent;
    // The boxes' restart stays due while the test looks.
    TManualDueClock clock;
    TScopedPtyCallerIdBox box;
    Calls->Start();
    ASSERT_TRUE(CidDevicesHandler().Connected());
    const int received = LogCount(QStringLiteral("CID_CALL_RECEIVED"));
    ASSERT_TRUE(box.Call(QByteArray(call.Sent)));
    WaitUntilHandedOn(received);
    const QString number = QString::fromLatin1(call.Call);
    if (!number.isEmpty()) {
        ASSERT_EQ(Calls->Calls().Count(), 1);
        EXPECT_EQ(Calls->Calls().First()->GetPhone(), number);
        EXPECT_NE(TFrmShowCidCallOrders::CidCallOrdersForm(), nullptr);
    } else {
        EXPECT_EQ(Calls->Calls().Count(), 0);
        EXPECT_EQ(TFrmShowCidCallOrders::CidCallOrdersForm(), nullptr);
    }
    // What a box sent that is no caller's number is told in the log; without a store nothing
    // at all is.
    EXPECT_EQ(LogCount(QStringLiteral("CID_CALL_IGNORED")),
              call.StoreCurrent && number.isEmpty() ? 1 : 0);
    EXPECT_EQ(Calls->RestartTimer().IsActive(), call.BoxesRestart);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainCallerIdCallCases,
    ::testing::Values(TCallCase{"a_number", "01011112222", true, "01011112222", false},
                      TCallCase{"a_number_and_more", "01011112222#9", true, "01011112222", true},
                      TCallCase{"no_callers_number", "P", true, "", false},
                      TCallCase{"no_store", "01011112222", false, "", false}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST_F(MainCallerIdCalls, ABoxThatCannotBeReachedRaisesItsAlarmAndTellsTheSettings)
{
    QStringList alarms;
    Main.On<UmAddAlarm>([&alarms](UmAddAlarm &AMsg) { alarms.append(AMsg.AlarmId); });
    TScopedPtyCallerIdBox box;
    AppSettings().Default().GetCidDeviceSetting(0).SetPort(QStringLiteral("/dev/no-such-box"));
    Calls->Start();
    EXPECT_EQ(alarms, QStringList{QStringLiteral("ALARMID_CID_NOT_CONNECTED")});
    EXPECT_EQ(BoxesChanged, 1);
}

TEST_F(MainCallerIdCalls, ACallReportedAfterTheCallsWentReachesNothing)
{
    TScopedPtyCallerIdBox box;
    Calls->Start();
    ASSERT_TRUE(CidDevicesHandler().Connected());
    Calls.reset();
    const int received = LogCount(QStringLiteral("CID_CALL_RECEIVED"));
    ASSERT_TRUE(box.Call("01011112222"));
    WaitUntilHandedOn(received);
    EXPECT_EQ(TFrmShowCidCallOrders::CidCallOrdersForm(), nullptr);
    EXPECT_EQ(LogCount(QStringLiteral("CID_CALL_RECEIVED")), received + 1);
}
