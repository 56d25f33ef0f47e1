#include "EventWaits.h"
#include "MainWindowTests.h"
#include "ManualDueClock.h"
#include "NotificationTests.h"

#include "UAppSettings.h"
#include "UDeliveryStatusModalQueues.h"
#include "UFrameCurrentOrderDetailMain.h"
#include "UFrameCurrentOrders.h"
#include "UFrmMain.h"
#include "UFrmStatusMessage.h"
#include "UFrmWidget.h"
#include "UOrderLists.h"
#include "UOrderNotificationHandlers.h"
#include "UOrders.h"
#include "UProgramMain.h"
#include "USingleInstances.h"
#include "USystemTimes.h"
#include "UWindowMessageQueue.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

// The main window's attention signals on the demo store: the timed order notifications that
// fall due on a pinned clock reach the status popup (with its sound) and the widget, the taskbar
// alert starts and stops with the orders that asked for it, and the window's activation is told
// apart by where it came from.

namespace {

constexpr double kSecond = 1.0 / (24 * 60 * 60);

class Attention : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        AppSettings().Default().SetUseWidget(true);
        AppSettings().Default().SetAlwaysWidget(false);
        AppSettings().Default().SetEnableOrderDeliveryAlarm(true);
    }
    void TearDown() override
    {
        TFrmStatusMessage::FreeStatus();
        TFrmWidget::FreeWidget();
        TMainWindowTest::TearDown();
    }
    TRecordedSounds Sounds;
};

TEST_F(Attention, ADueNotificationReachesTheStatusPopupAndTheWidget)
{
    // The notices are looked at once a second of the program's clock.
    TManualDueClock due;
    const auto secondPasses = [&due] { due.Advance(TOrderNotificationHandler::kCheckIntervalMs); };
    TFrmMain main;
    ShowDemoWindow(main);
    ASSERT_TRUE(main.CurrentOrders().Count() > 0);
    // The program goes to the background: the widget takes over.
    QWidget other;
    ASSERT_TRUE(ToBackground(main, other));
    TFrmWidget *widget = TFrmWidget::Instance();
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible());
    EXPECT_EQ(widget->OrderCounts().WaitingReceipt + widget->OrderCounts().Receipted
                      + widget->OrderCounts().Allocated + widget->OrderCounts().PickedUp
                  > 0,
              true);

    // The demo board's own notices, as the board's rules scheduled them: a rider coming for
    // pickup, and a platform order a minute before its platform rejects it.
    TOrderNotificationHandler &notices = OrderNotificationHandler();
    const TOrderNotificationObject *pickupNotice = nullptr;
    const TOrderNotificationObject *rejectNotice = nullptr;
    TDateTime first = 0;
    for (int i = 0; i < notices.Count(); ++i) {
        const TOrderNotificationObject &notice = notices.GetByIndex(i);
        if (notice.NotifyType == TOrderNotifyType::ontPickupTimeImminent && !pickupNotice)
            pickupNotice = &notice;
        if (notice.NotifyType == TOrderNotifyType::ontBeforeOneMinuteAutoReject && !rejectNotice)
            rejectNotice = &notice;
        if (first == 0 || notice.NotifyAt < first)
            first = notice.NotifyAt;
    }
    ASSERT_NE(pickupNotice, nullptr);
    ASSERT_NE(rejectNotice, nullptr);
    const double pickupOrderId = pickupNotice->OrderId;
    const double pickupDeliveryId = pickupNotice->DeliveryId;
    const TDateTime pickupAt = pickupNotice->NotifyAt;
    const TDateTime rejectWarningAt = rejectNotice->NotifyAt;
    widget->ClearAlarmMessages();
    DeliveryStatusModalQueueHandler().ClearQueue();
    Sounds.Played.clear();

    // The pinned clock is the PC's; the notices run on the server's time. Each step puts the
    // server's time at AServerTime with the server's offset as it stands then: a reply that
    // arrives between two steps (a read the board started earlier) sets the offset anew.
    TScopedLocalClock clock(LocalNow());
    const auto setServerTime = [&clock](TDateTime AServerTime) {
        clock.Set(AServerTime - SystemTime()->TimeSpan());
    };

    // Nothing before its time.
    setServerTime(first - kSecond);
    secondPasses();
    EXPECT_EQ(widget->AlarmMessages().Count(), 0);
    EXPECT_EQ(DeliveryStatusModalQueueHandler().Count(), 0);

    // The pickup: the status popup shows the order with the pickup sound.
    setServerTime(pickupAt + kSecond / 10);
    secondPasses();
    const auto &queued = DeliveryStatusModalQueueHandler().Items();
    const auto pickup = std::find_if(queued.begin(), queued.end(), [&](const auto &AEvent) {
        return AEvent.OrderId == pickupOrderId;
    });
    ASSERT_NE(pickup, queued.end());
    EXPECT_EQ(pickup->DeliveryId, pickupDeliveryId);
    EXPECT_EQ(pickup->ActionMessage, UmShowCurrentOrderDetail::Id);
    EXPECT_EQ(pickup->Title, QStringLiteral("픽업 임박"));
    EXPECT_TRUE(pickup->Message.contains(QStringLiteral("5분"))) << pickup->Message.toStdString();
    EXPECT_EQ(pickup->TitleColor, kStatusGreen);
    ASSERT_NE(TFrmStatusMessage::Instance(), nullptr);
    EXPECT_EQ(TFrmStatusMessage::Instance()->OrderId(), queued.front().OrderId);
    EXPECT_EQ(std::count(Sounds.Played.begin(), Sounds.Played.end(),
                         TSoundEffectType::sftDeliveryPickupImminent),
              1);

    // A minute before the platform rejects it: the widget's message.
    ASSERT_TRUE(widget->isVisible());
    setServerTime(std::max(pickupAt, rejectWarningAt) + kSecond / 10);
    secondPasses();
    ASSERT_GE(widget->AlarmMessages().Count(), 1);
    EXPECT_EQ(widget->AlarmMessages().Item(0)->Message().MessageType,
              TWidgetMessageType::wmtOrderCancelBeforeOneMin);
    EXPECT_TRUE(widget->AlarmMessages().Item(0)->isVisible());

    // The pickup of an order no longer on the board shows nothing.
    DeliveryStatusModalQueueHandler().ClearQueue();
    UmOrderNotification gone;
    gone.OrderId = 987654321;
    gone.NotifyType = TOrderNotifyType::ontPickupTimeImminent;
    WindowMessages::Send(gone);
    EXPECT_EQ(DeliveryStatusModalQueueHandler().Count(), 0);

    // A click on the widget's message brings the window back to the board: the widget and its
    // messages go.
    ASSERT_GE(widget->AlarmMessages().Count(), 1);
    ClickOn(widget->AlarmMessages().Item(0)->Text());
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.isActiveWindow(); }));
    EXPECT_TRUE(main.MainFormActivated());
    EXPECT_FALSE(widget->isVisible());
    EXPECT_EQ(widget->AlarmMessages().Count(), 0);
}

// A widget message about an order (its delivery was cancelled) opens that order's detail, and
// the window comes forward on it: the activation that follows the click does not put the board
// back over it. A click on the widget itself still brings the board.
TEST_F(Attention, AWidgetMessageForAnOrderLandsOnItsDetail)
{
    TFrmMain main;
    ShowDemoWindow(main);
    ASSERT_GT(main.CurrentOrders().Count(), 0);
    const double orderId = main.CurrentOrders().First()->GetOrderId();
    QWidget other;
    ASSERT_TRUE(ToBackground(main, other));
    TFrmWidget *widget = TFrmWidget::Instance();
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible());

    UmAddWidgetMessage cancelled;
    cancelled.MessageType = TWidgetMessageType::wmtDeliveryCancel;
    cancelled.OrderId = orderId;
    WindowMessages::Send(cancelled);
    ASSERT_EQ(widget->AlarmMessages().Count(), 1);
    ClickOn(widget->AlarmMessages().Item(0)->Text());
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.isActiveWindow(); }, 5000));
    ASSERT_NE(main.CurrentOrderDetailPage(), nullptr);
    EXPECT_TRUE(main.IsTopPage(main.CurrentOrderDetailPage()));
    EXPECT_EQ(main.CurrentOrderDetailPage()->OrderId(), orderId);

    // Away again, and back through the widget itself: the board.
    ASSERT_TRUE(ToBackground(main, other));
    ASSERT_TRUE(widget->isVisible());
    WindowMessages::Send(UmActivateMainWindow());
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.isActiveWindow(); }, 5000));
    EXPECT_TRUE(main.IsTopPage(main.CurrentOrdersPage()));
}

// A second start of the program, answered as the program answers it: the window only asks for
// attention (the taskbar alert). In front it stays in front and is not minimised; behind another
// window it stays behind; the page shown (an order's detail) stays. The second start ends.
TEST_F(Attention, ASecondStartOnlyAsksForAttention)
{
    TFrmMain main;
    std::vector<bool> alerts;
    main.FlashTaskbar = [&](bool AFlash) { alerts.push_back(AFlash); };
    ShowDemoWindow(main);
    UmShowCurrentOrderDetail open;
    open.OrderId = main.CurrentOrders().First()->GetOrderId();
    WindowMessages::Send(open);
    ASSERT_TRUE(main.IsTopPage(main.CurrentOrderDetailPage()));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TSingleInstance running(folder.path());
    ASSERT_EQ(running.Acquire(0), TSingleInstance::TAcquireResult::arAcquired);
    running.OnActivateRequested = AnswerSecondStart;
    const auto secondStart = [&folder] {
        TSingleInstance second(folder.path());
        return second.Acquire(0, 5000);
    };

    ASSERT_TRUE(Activate(main));
    alerts.clear();
    EXPECT_EQ(secondStart(), TSingleInstance::TAcquireResult::arForwarded);
    EXPECT_EQ(alerts, (std::vector<bool>{true}));
    EXPECT_FALSE(main.isMinimized());
    EXPECT_TRUE(main.isActiveWindow());
    EXPECT_TRUE(main.IsTopPage(main.CurrentOrderDetailPage()));

    QWidget other;
    ASSERT_TRUE(ToBackground(main, other));
    alerts.clear();
    EXPECT_EQ(secondStart(), TSingleInstance::TAcquireResult::arForwarded);
    EXPECT_EQ(alerts, (std::vector<bool>{true}));
    EXPECT_FALSE(main.isActiveWindow());
    EXPECT_FALSE(main.MainFormActivated());
    EXPECT_TRUE(main.IsTopPage(main.CurrentOrderDetailPage()));
}

TEST_F(Attention, TheTaskbarAlertFollowsTheOrdersThatAskedForItUntilTheWindowIsActivated)
{
    TFrmMain main;
    std::vector<bool> alerts;
    main.FlashTaskbar = [&](bool AFlash) { alerts.push_back(AFlash); };
    ShowDemoWindow(main);
    ASSERT_TRUE(Activate(main));
    ASSERT_TRUE(main.MainFormActivated());
    const auto flash = [](double AOrderId, bool AStart) {
        if (AStart) {
            UmStartFlashing start;
            start.OrderId = AOrderId;
            WindowMessages::Send(start);
        } else {
            UmStopFlashing stop;
            stop.OrderId = AOrderId;
            WindowMessages::Send(stop);
        }
    };
    // While the window is active nothing flashes and nothing is remembered.
    alerts.clear();
    flash(1, true);
    EXPECT_TRUE(main.FlashOrders().empty());
    EXPECT_TRUE(alerts.empty());

    // In the background: two new orders flash, the auto-rejection of one leaves the other
    // flashing, and the last one's end stops it.
    QWidget other;
    ASSERT_TRUE(ToBackground(main, other));
    EXPECT_FALSE(main.MainFormActivated());
    flash(1, true);
    flash(2, true);
    EXPECT_EQ(main.FlashOrders(), (std::vector<double>{1, 2}));
    EXPECT_EQ(alerts, (std::vector<bool>{true, true}));
    flash(3, false); // never asked: nothing
    flash(1, false);
    EXPECT_EQ(main.FlashOrders(), (std::vector<double>{2}));
    EXPECT_EQ(alerts.size(), 2u);
    flash(2, false);
    EXPECT_TRUE(main.FlashOrders().empty());
    EXPECT_EQ(alerts.back(), false);

    // The auto-rejection notice stops that order's alert too.
    flash(4, true);
    flash(5, true);
    UmOrderNotification rejected;
    rejected.OrderId = 4;
    rejected.NotifyType = TOrderNotifyType::ontAutoRejected;
    WindowMessages::Send(rejected);
    EXPECT_EQ(main.FlashOrders(), (std::vector<double>{5}));

    // Activating the window stops it at once and forgets every order.
    alerts.clear();
    ASSERT_TRUE(Activate(main));
    EXPECT_TRUE(main.MainFormActivated());
    EXPECT_TRUE(main.FlashOrders().empty());
    EXPECT_EQ(alerts, (std::vector<bool>{false}));
}

TEST_F(Attention, OnlyAnActivationFromOutsideOrFromTheWidgetCounts)
{
    TFrmMain main;
    main.FlashTaskbar = [](bool) {};
    ShowDemoWindow(main);
    ASSERT_TRUE(Activate(main));
    ASSERT_TRUE(main.MainFormActivated());

    // Back from another program through a window of its own, which hands the activation on:
    // not the store's own return to the main window.
    main.ApplicationDeactivated();
    QWidget other;
    other.resize(200, 100);
    other.show();
    ASSERT_TRUE(Activate(other));
    ASSERT_TRUE(Activate(main));
    EXPECT_FALSE(main.MainFormActivated());

    // The widget's click brings it forward and counts.
    ASSERT_TRUE(Activate(other));
    WindowMessages::Send(UmActivateMainWindow());
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.isActiveWindow(); }));
    EXPECT_TRUE(main.MainFormActivated());
    // A click on the widget while the window is in front puts it away.
    WindowMessages::Send(UmActivateMainWindow());
    EXPECT_TRUE(main.isMinimized());
}

} // namespace
