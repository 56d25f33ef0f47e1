// The main window's attention signals without a main window: the taskbar alert runs while any
// order still asks for it, and each timed order notification that falls due gives its alarm,
// widget message or pickup popup (the last only for an order still on the board).

#include "MainWindowDouble.h"
#include "NotificationTests.h"
#include "WindowTests.h"

#include "UDeliveryStatusModalQueues.h"
#include "UFrmStatusMessage.h"
#include "UMainAttention.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "UTypes.Messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The only order the fixture puts on the board, so any other id, such as kOrderOnBoard + 1 (7002),
// stands for an order that is gone.
constexpr double kOrderOnBoard = 7001;

class MainAttention : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *order = new TOrder();
        order->SetOrderId(kOrderOnBoard);
        Orders.AddItem(order);
        Window.show();
        FlashTaskbar = [this](bool AFlash) { Alerts.push_back(AFlash); };
        TMainAttention::THost host;
        host.Window = &Window;
        host.IsTerminating = [] { return false; };
        // The host gets the addresses of FlashTaskbar and Orders, so both members must outlive
        // Attention. They do, because Attention is declared after them and members are destroyed
        // in reverse order.
        host.FlashTaskbar = &FlashTaskbar;
        host.Orders = &Orders;
        host.PageOverBoard = [] { return false; };
        Attention = std::make_unique<TMainAttention>(std::move(host));
    }
    void TearDown() override
    {
        // The queue and the status window are reached through global access, not through the
        // fixture. A popup left queued here would be counted by the next case, which compares the
        // queue's exact count.
        DeliveryStatusModalQueueHandler().ClearQueue();
        TFrmStatusMessage::FreeStatus();
    }

    TWindowKit Kit;
    TKitMainForm Window;
    TRecordedSounds Sounds;
    TMainWindowDouble Main;
    TOrderList Orders;
    std::function<void(bool)> FlashTaskbar;
    // One entry per call of the alert, in order, so a repeated start or a missing stop shows up as
    // well as the last state.
    std::vector<bool> Alerts;
    std::unique_ptr<TMainAttention> Attention;
};

// A notification that fell due, and what it gives.
struct TDueCase
{
    const char *Name;
    TOrderNotifyType Type;
    double OrderId;
    // These four are exact counts, so a 0 requires that the signal was not given.
    int Alarms;
    int StopsFlashing;
    int WidgetMessages;
    int PickupPopups;
};

void PrintTo(const TDueCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class MainAttentionDue : public MainAttention, public ::testing::WithParamInterface<TDueCase>
{
};

} // namespace

TEST_F(MainAttention, TheTaskbarAlertRunsWhileAnyOrderStillAsksForIt)
{
    Attention->StartFlashing(1);
    Attention->StartFlashing(2);
    EXPECT_EQ(Alerts, (std::vector<bool>{true, true}));
    EXPECT_EQ(Attention->FlashOrders(), (std::vector<double>{1, 2}));
    Attention->StopFlashing(1);
    // An order that never asked stops nothing.
    Attention->StopFlashing(3);
    EXPECT_EQ(Alerts, (std::vector<bool>{true, true}));
    // Order 2 is the last one still asking, so only this stop empties the list and adds the single
    // false.
    Attention->StopFlashing(2);
    EXPECT_EQ(Alerts, (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(Attention->FlashOrders().empty());
}

TEST_P(MainAttentionDue, EachNotificationGivesItsOwnSignal)
{
    const TDueCase &due = GetParam();
    UmOrderNotification notification;
    notification.OrderId = due.OrderId;
    notification.NotifyType = due.Type;
    // The counts below are read with no event processing in between, so each signal has to be
    // given before this call returns.
    Attention->OrderNotificationDue(notification);
    EXPECT_EQ(Main.Count(UmAddAlarm::Id), due.Alarms);
    EXPECT_EQ(Main.Count(UmStopFlashing::Id), due.StopsFlashing);
    EXPECT_EQ(Main.Count(UmAddWidgetMessage::Id), due.WidgetMessages);
    EXPECT_EQ(DeliveryStatusModalQueueHandler().Count(), due.PickupPopups);
    // The guard keeps front() from being called on an empty list, which is undefined.
    if (due.PickupPopups > 0)
        EXPECT_EQ(DeliveryStatusModalQueueHandler().Items().front().OrderId, due.OrderId);
}

// The last two cases differ only in the order id: 7001 is on the board and gives one popup, 7002
// is not and gives none.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MainAttentionDue,
    ::testing::Values(
        TDueCase{"auto_rejected", TOrderNotifyType::ontAutoRejected, kOrderOnBoard, 1, 1, 0, 0},
        TDueCase{"a_minute_before_auto_rejection", TOrderNotifyType::ontBeforeOneMinuteAutoReject,
                 kOrderOnBoard, 0, 0, 1, 0},
        TDueCase{"pickup_imminent", TOrderNotifyType::ontPickupTimeImminent, kOrderOnBoard, 0, 0, 0,
                 1},
        TDueCase{"pickup_imminent_of_an_order_gone", TOrderNotifyType::ontPickupTimeImminent,
                 kOrderOnBoard + 1, 0, 0, 0, 0}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });
