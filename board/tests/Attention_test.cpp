#include "EventWaits.h"
#include "MainWindowTests.h"
#include "ManualDueClock.h"
#include "NotificationTests.h"
#include "WindowTests.h"

#include "UAppSettings.h"
#include "UDeliveryStatusModalQueues.h"
#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFendixTabControls.h"
#include "UFrameCreateOrder.h"
#include "UFrameCreateOrdersMain.h"
#include "UFrameCurrentOrderActions.h"
#include "UFrameCurrentOrderDetailMain.h"
#include "UFrameCurrentOrderList.h"
#include "UFrameCurrentOrders.h"
#include "UFrameLeftMenu.h"
#include "UFrameOrderDetail.h"
#include "UFrameOrderGroup.h"
#include "UFrmAcceptOrder.h"
#include "UFrmAlarmMessages.h"
#include "UFrmComplexPayment.h"
#include "UFrmMain.h"
#include "UFrmStatusMessage.h"
#include "UFrmToastMessage.h"
#include "UFrmWidget.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UMonotonicClocks.h"
#include "UOrderLists.h"
#include "UOrderNotificationHandlers.h"
#include "UOrders.h"
#include "UPressSettles.h"
#include "UProgramMain.h"
#include "USingleInstances.h"
#include "USystemTimes.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QApplication>
#include <QImage>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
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
    // The create-orders page opened from the left menu, its sheet given an amount (its payment
    // buttons take presses then); no strip or delivery-status popup left from before.
    static TFrameCreateOrder *OpenASheetWithAnAmount(TFrmMain &AMain)
    {
        TFrmStatusMessage::Discard();
        DeliveryStatusModalQueueHandler().ClearQueue();
        TFendixTabHeader *tabs = AMain.LeftMenu()->TabHeader();
        ClickOn(tabs, tabs->SlotRect(0).center().toPoint());
        if (!ProcessEventsUntil([&AMain] {
                return AMain.CreateOrdersPage() != nullptr && AMain.CreateOrdersPage()->isVisible();
            }))
            return nullptr;
        TFrameCreateOrder *editor = AMain.CreateOrdersPage()->Editor();
        TypeInto(editor->ProductPrice(), QStringLiteral("18000"));
        LeaveBox(editor->ProductPrice());
        return editor;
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

// The widget's counts are the current store's: a switch to a store whose orders are not read
// (its link not approved yet) shows none of the store left, while the program stays in the
// background; back on the first store, its orders are counted again.
TEST_F(Attention, TheWidgetsCountsFollowTheStoreSwitchedTo)
{
    TFrmMain main;
    ShowDemoWindow(main);
    QWidget other;
    ASSERT_TRUE(ToBackground(main, other));
    TFrmWidget *widget = TFrmWidget::Instance();
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible());
    const auto figures = [widget] {
        const TWidgetOrderCounts &counts = widget->OrderCounts();
        return std::vector<int>{counts.WaitingReceipt, counts.Receipted, counts.Allocated,
                                counts.PickedUp};
    };
    const std::vector<int> boardStore = figures();
    ASSERT_NE(boardStore, std::vector<int>(4, 0));

    constexpr int kUnapprovedStoreId = kBoardStoreId + 1;
    const auto switchTo = [](int AStoreId) {
        UmChangeCurrentStore change;
        static_cast<TCurrentStoreParams &>(change) = StoreEntryParams(AStoreId);
        EXPECT_EQ(WindowMessages::Send(change), 1);
        return ProcessEventsUntil(
            [AStoreId] { return CurrentUser()->CurrentStoreId() == AStoreId; });
    };
    ASSERT_TRUE(switchTo(kUnapprovedStoreId)) << DumpLogs();
    EXPECT_EQ(main.CurrentOrders().Count(), 0);
    EXPECT_EQ(figures(), std::vector<int>(4, 0));

    ASSERT_TRUE(switchTo(kBoardStoreId)) << DumpLogs();
    ASSERT_TRUE(ProcessEventsUntil([&] { return figures() == boardStore; })) << DumpLogs();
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
    rejected.OrderAgencyId = QStringLiteral("marvento");
    rejected.NotifyType = TOrderNotifyType::ontAutoRejected;
    WindowMessages::Send(rejected);
    EXPECT_EQ(main.FlashOrders(), (std::vector<double>{5}));
    // Its alarm names the platform as the order cards do, not by the server's name for it.
    const TFrmAlarmMessage *alarm =
        main.AlarmMessages().FindAlarm(QStringLiteral("ALARMID_ACCEPT_ORDER_TIME_EXPIRED"), {});
    ASSERT_NE(alarm, nullptr);
    EXPECT_EQ(
        alarm->Desc()->Text(),
        FormatLocaleTexts(
            LocaleText(QStringLiteral("messages.accept-time-over.desc-time-over")),
            {LocaleText(QStringLiteral("agencies.orderAgencies.marvento")), QStringLiteral("4")}));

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
    // The widget, shown for the program in the background, no longer stands above the window
    // that is the active one now.
    const TFrmWidget *widget = TFrmWidget::Instance();
    ASSERT_TRUE(widget != nullptr && widget->isVisible() && widget->windowHandle() != nullptr);
    EXPECT_FALSE(widget->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));

    // The widget's click brings it forward and counts.
    ASSERT_TRUE(Activate(other));
    WindowMessages::Send(UmActivateMainWindow());
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.isActiveWindow(); }));
    EXPECT_TRUE(main.MainFormActivated());
    // A click on the widget while the window is in front puts it away.
    WindowMessages::Send(UmActivateMainWindow());
    EXPECT_TRUE(main.isMinimized());
}

// A new order that arrives while staff press the sheet's card button leaves the press to the
// button: a press begun before its popup came completes on the button, and a press made where
// the popup now stands, in its first moments, goes to the button beneath. The sheet stays, the
// new order does not open. The presses go to the window on top at the screen point, as the
// window system sends them.
TEST_F(Attention, ANewOrderArrivingDuringAPressOnTheSheetsPaymentButtonLeavesThePressToIt)
{
    TFrmMain main;
    ShowDemoWindow(main);
    TManualDueClock due(MonotonicNowMs());
    TFrameCreateOrder *editor = OpenASheetWithAnAmount(main);
    ASSERT_NE(editor, nullptr);
    TFendixButton *card = editor->Card();
    ASSERT_TRUE(ProcessEventsUntil([card] { return card->isEnabled(); }));
    // The card button at the foot of the sheet's columns, where the popups rise to (the window
    // at its smallest height: the columns scroll).
    main.resize(main.width(), main.minimumHeight());
    ProcessEventsFor(20);
    TFendixScrollBox *columns = editor->Columns();
    const int cardBottom = card->mapTo(columns->widget(), QPoint(0, card->height())).y();
    columns->verticalScrollBar()->setValue(cardBottom - columns->viewport()->height());
    ProcessEventsFor(20);

    double pushed = 0;
    // The slide runs on the animation driver's own clock; the popup's due time moves along with
    // it, but never by more than the slide lasts, however often this is asked while it slides:
    // a fast machine asks many times, and the presses below must come in the popup's first
    // moments on the due clock.
    double advancedFor = 0;
    qint64 advancedMs = 0;
    const auto popupShown = [&pushed, &due, &advancedFor, &advancedMs] {
        const TFrmStatusMessage *popup = TFrmStatusMessage::Instance();
        if (popup == nullptr || !popup->isVisible() || popup->OrderId() != pushed)
            return false;
        if (advancedFor != pushed) {
            advancedFor = pushed;
            advancedMs = 0;
        }
        if (popup->Phase() == TFrmStatusMessage::TPhase::SlidingIn
            && advancedMs < TFrmStatusMessage::kTransitionDurationMs) {
            due.Advance(10);
            advancedMs += 10;
        }
        return popup->Phase() == TFrmStatusMessage::TPhase::Shown;
    };
    // Gone, and a moment later: a press on its place in its last moments was aimed at it.
    const auto letItGo = [&due] {
        TFrmStatusMessage::HideStatus();
        ASSERT_TRUE(ProcessEventsUntil([] { return !TFrmStatusMessage::Instance()->isVisible(); }));
        due.Advance(TPressSettle::kPressSettleMs);
    };
    // Where the popup stands over the card button.
    pushed = PushOrder();
    ASSERT_TRUE(ProcessEventsUntil(popupShown));
    const QRect over = TFrmStatusMessage::Instance()->ScreenRect().intersected(
        QRect(card->mapToGlobal(QPoint(0, 0)), card->size()));
    ASSERT_FALSE(over.isEmpty()) << "the popup stands clear of the card button";
    const QPoint at = over.center();
    letItGo();

    // Pressed before the order came, released after: the card is chosen.
    ClickOn(editor->Cash());
    ASSERT_FALSE(card->Checked());
    QWindow *pressed = WindowOnTopAt(at);
    ASSERT_EQ(pressed, main.windowHandle());
    PressWindowAt(pressed, at);
    pushed = PushOrder();
    ASSERT_TRUE(ProcessEventsUntil(popupShown));
    ReleaseWindowAt(pressed, at);
    ProcessEventsFor(20);
    EXPECT_TRUE(card->Checked());
    EXPECT_TRUE(main.IsTopPage(main.CreateOrdersPage()));
    letItGo();

    // Pressed where the popup has just come to stand: the card beneath is chosen.
    ClickOn(editor->Cash());
    ASSERT_FALSE(card->Checked());
    pushed = PushOrder();
    ASSERT_TRUE(ProcessEventsUntil(popupShown));
    ASSERT_TRUE(TFrmStatusMessage::Instance()->ScreenRect().contains(at));
    pressed = WindowOnTopAt(at);
    ASSERT_NE(pressed, nullptr);
    PressWindowAt(pressed, at);
    ReleaseWindowAt(pressed, at);
    ProcessEventsFor(20);
    EXPECT_TRUE(card->Checked());
    EXPECT_TRUE(main.IsTopPage(main.CreateOrdersPage()));
    EXPECT_TRUE(TFrmStatusMessage::Instance()->isVisible());
}

// A new order arriving while staff split the sheet's payment in its popup: the strip stands in
// the main window beneath the popup's dimming (on the screen, where the strip stands, the dimming
// shows darker than the strip itself), and a press on it, as it comes or once it has stood, leaves
// the popup open with the split typed so far.
TEST_F(Attention, ANewOrderArrivingWhileAPopupIsOpenStandsBeneathItsDimmingAndLeavesItOpen)
{
    TFrmMain main;
    ShowDemoWindow(main);
    TManualDueClock due(MonotonicNowMs());
    TFrameCreateOrder *editor = OpenASheetWithAnAmount(main);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(ProcessEventsUntil([editor] { return editor->SplitPayment()->isEnabled(); }));

    std::vector<std::string> seen;
    WhenShown<TFrmComplexPaymnet>([&](TFrmComplexPaymnet *APopup) {
        TypeInto(APopup->CardEdit(), QStringLiteral("8000"));
        const double pushed = PushOrder();
        const auto shown = [&] {
            const TFrmStatusMessage *strip = TFrmStatusMessage::Instance();
            if (strip == nullptr || !strip->isVisible() || strip->OrderId() != pushed)
                return false;
            if (strip->Phase() == TFrmStatusMessage::TPhase::SlidingIn)
                due.Advance(10);
            return strip->Phase() == TFrmStatusMessage::TPhase::Shown;
        };
        if (!ProcessEventsUntil(shown, 10000)) {
            seen.push_back("no strip");
            APopup->SetModalResult(ModalResults::mrCancel);
            return;
        }
        TFrmStatusMessage *strip = TFrmStatusMessage::Instance();
        if (strip->window() != &main)
            seen.push_back("the strip stands outside the main window");
        const QRect rect = strip->ScreenRect();
        const QPoint centre = rect.center();
        TPopupBackForm *back = APopup->BackForm();
        // The dimming takes the window's picture again a moment after it changed: the strip on
        // the screen comes out darker than the strip's own picture once it did.
        const auto dimmed = [&] {
            const QImage screen = ScreenPictureOf(back);
            const QImage own = strip->grab().toImage();
            const QColor onScreen = screen.pixelColor(back->mapFromGlobal(centre));
            const QColor itself = own.pixelColor(strip->mapFromGlobal(centre));
            return onScreen.lightness() < itself.lightness() || itself.lightness() == 0;
        };
        if (!ProcessEventsUntil(dimmed))
            seen.push_back("the strip shows undimmed");
        // A press on it in the popup's first moments and one once the strip has stood.
        QWindow *pressed = WindowOnTopAt(centre);
        QTest::mouseClick(pressed, Qt::LeftButton, {}, pressed->mapFromGlobal(centre));
        due.Advance(TPressSettle::kPressSettleMs);
        pressed = WindowOnTopAt(centre);
        PressWindowAt(pressed, centre);
        ReleaseWindowAt(pressed, centre);
        ProcessEventsFor(20);
        if (APopup->ModalResult() != ModalResults::mrNone)
            seen.push_back("the popup closed");
        QString split = APopup->CardEdit()->Text();
        split.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        if (split != QStringLiteral("8000"))
            seen.push_back("the split was lost");
        ClickOn(APopup->CancelButton());
    });
    ClickOn(editor->SplitPayment());
    EXPECT_EQ(seen, std::vector<std::string>{});
}

// Whether the screen shows AAbove's picture over ABeneath where the two windows overlap (screen
// coordinates): of the points where their own pictures differ, most show AAbove's. On a real
// display (xcb) the screen's pixels; elsewhere each window's own picture, which shows nothing of
// another window, so never.
bool ShowsAbove(QWidget *AAbove, QWidget *ABeneath)
{
    const QRect part = AAbove->geometry().intersected(ABeneath->geometry());
    if (!AAbove->isVisible() || part.isEmpty())
        return false;
    const QImage screen = ScreenPictureOf(ABeneath);
    const QImage above = AAbove->grab().toImage();
    const QImage beneath = ABeneath->grab().toImage();
    const auto near = [](const QColor &A, const QColor &B) {
        return std::abs(A.red() - B.red()) + std::abs(A.green() - B.green())
                   + std::abs(A.blue() - B.blue())
               <= 24;
    };
    int apart = 0;
    int showingAbove = 0;
    for (int y = part.top(); y <= part.bottom(); y += 2)
        for (int x = part.left(); x <= part.right(); x += 2) {
            const QPoint at(x, y);
            const QColor a = above.pixelColor(AAbove->mapFromGlobal(at));
            const QColor b = beneath.pixelColor(ABeneath->mapFromGlobal(at));
            if (near(a, b))
                continue;
            ++apart;
            if (near(screen.pixelColor(ABeneath->mapFromGlobal(at)), a))
                ++showingAbove;
        }
    return apart > 0 && showingAbove * 2 > apart;
}

// The widget stands for the program only while none of its windows is the active one. Staff came
// back from another program while the widget held a message; with the sheet's payment popup
// active, a new order and a toast arrive, and once it closed another order: the widget stays
// beneath the program, its messages out of sight, and on the screen (xcb) the popup, then the
// window, shows its own picture where the widget stands.
TEST_F(Attention, TheWidgetStaysBeneathAnActivePopupOfTheProgramWhateverArrives)
{
    TFrmMain main;
    ShowDemoWindow(main);
    TFrameCreateOrder *editor = OpenASheetWithAnAmount(main);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(ProcessEventsUntil([editor] { return editor->SplitPayment()->isEnabled(); }));
    // The widget stands over the window's middle, where the popup comes.
    const QPoint middle = main.geometry().center();
    AppSettings().Default().SetWidgetLeft(middle.x() - 135);
    AppSettings().Default().SetWidgetTop(middle.y() - 64);

    // In the background a new order leaves its message on the widget.
    QWidget other;
    ASSERT_TRUE(ToBackground(main, other));
    TFrmWidget *widget = TFrmWidget::Instance();
    ASSERT_TRUE(widget != nullptr && widget->isVisible());
    const double first = PushOrder();
    ASSERT_TRUE(ProcessEventsUntil([&] { return OnBoard(main, first); }));
    ASSERT_TRUE(ProcessEventsUntil([widget] { return widget->AlarmMessages().Count() > 0; }));
    // Back in the program: the window is the active one.
    ASSERT_TRUE(Activate(main));

    std::vector<std::string> seen;
    const auto look = [&](QWidget *AWindow, const char *AWhen) {
        const std::string when = AWhen;
        if (!widget->isVisible())
            return;
        if (widget->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint))
            seen.push_back(when + ": the widget is kept above the windows");
        for (int i = 0; i < widget->AlarmMessages().Count(); ++i)
            if (widget->AlarmMessages().Item(i)->isVisible())
                seen.push_back(when + ": a message of the widget shows");
        if (ShowsAbove(widget, AWindow))
            seen.push_back(when + ": the widget covers the program");
    };
    WhenShown<TFrmComplexPaymnet>([&](TFrmComplexPaymnet *APopup) {
        ProcessEventsUntil([APopup] { return PopupSettled(APopup); });
        TypeInto(APopup->CardEdit(), QStringLiteral("8000"));
        look(APopup, "the popup open");
        const double pushed = PushOrder();
        if (!ProcessEventsUntil([&] { return OnBoard(main, pushed); }))
            seen.push_back("no new order");
        ProcessEventsFor(50);
        look(APopup, "a new order");
        TFrmToastMessage::ShowToast(&main, QStringLiteral("주문이 취소되었습니다."),
                                    TToastType::totWarning);
        ProcessEventsFor(50);
        look(APopup, "a toast");
        ClickOn(APopup->CancelButton());
    });
    ClickOn(editor->SplitPayment());
    // The popup closed: the window it stood over is in front again when the next order comes.
    const double last = PushOrder();
    if (!ProcessEventsUntil([&] { return OnBoard(main, last); }))
        seen.push_back("no new order");
    ProcessEventsFor(50);
    look(&main, "after the popup, a new order");
    EXPECT_EQ(seen, std::vector<std::string>{});
}

// A popup of the program stays above the main window with its dimming when the widget's click
// brings the window forward: on the screen (xcb, where no window manager keeps a window's popups
// above it) the window shows dimmed beside the popup, and the popup shows its own picture.
TEST_F(Attention, AnOpenPopupAndItsDimmingStayAboveTheWindowTheWidgetBringsForward)
{
    TFrmMain main;
    ShowDemoWindow(main);
    TFrameCreateOrder *editor = OpenASheetWithAnAmount(main);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(ProcessEventsUntil([editor] { return editor->SplitPayment()->isEnabled(); }));

    std::vector<std::string> seen;
    WhenShown<TFrmComplexPaymnet>([&](TFrmComplexPaymnet *APopup) {
        ProcessEventsUntil([APopup] { return PopupSettled(APopup); });
        // The widget's click: the main window is not the active one.
        WindowMessages::Send(UmActivateMainWindow());
        ProcessEventsUntil([] { return QGuiApplication::focusWindow() != nullptr; });
        ProcessEventsFor(50);
        TPopupBackForm *back = APopup->BackForm();
        // Beside the popup, in the window's title bar.
        const QPoint beside = main.mapToGlobal(QPoint(main.width() / 2, 10));
        const QImage screen = ScreenPictureOf(back);
        const QImage own = main.grab().toImage();
        const QColor onScreen = screen.pixelColor(back->mapFromGlobal(beside));
        const QColor itself = own.pixelColor(main.mapFromGlobal(beside));
        if (onScreen.lightness() >= itself.lightness() && itself.lightness() > 0)
            seen.push_back("the window shows undimmed");
        if (ShowsAbove(&main, APopup))
            seen.push_back("the popup is covered");
        ClickOn(APopup->CancelButton());
    });
    ClickOn(editor->SplitPayment());
    EXPECT_EQ(seen, std::vector<std::string>{});
}

// A new order comes in at the top of the orders awaiting acceptance and pushes the cards down: a
// press made on the first card's "수락" just after it came was aimed at the order that stood
// there, and accepts nothing; a moment later the card's button takes presses again, for the order
// it shows.
TEST_F(Attention, APressOnACardJustAfterANewOrderPushedItDownAcceptsNothing)
{
    TFrmMain main;
    ShowDemoWindow(main);
    // The kit's clock stands while the test presses: the press below comes as the order does.
    TManualAnimationClock kit;
    kit.Driver.SetJumpToEnd(true);
    TFrameCurrentOrderList *list = main.CurrentOrdersPage()->OrderList();
    TFrameOrderGroup *waiting = list->Group(TOrderGroupType::ogtWaitingReceipt);
    const auto &orders = list->GroupList(TOrderGroupType::ogtWaitingReceipt).Orders();
    ASSERT_FALSE(orders.empty());
    const double aimedAt = orders.front()->GetOrderId();
    const TFrameOrderDetail *first = waiting->CardOfOrder(0);
    ASSERT_NE(first, nullptr);
    // Where the store aims: the first card's "수락".
    const TFendixButton *button = first->findChild<TFendixButton *>(QStringLiteral("btnAction"));
    ASSERT_TRUE(button != nullptr && button->isVisible());
    const QPoint at = button->mapTo(&main, button->rect().center());
    // An accept popup that opens is closed once it settled (it refuses while it reads).
    auto popups = std::make_shared<int>(0);
    WhenReady<TFrmAcceptOrder>(PopupSettled<TFrmAcceptOrder>, [popups](TFrmAcceptOrder *APopup) {
        ++*popups;
        ClickOn(APopup->CloseButton());
    });

    const double pushed = PushOrder();
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return !orders.empty() && orders.front()->GetOrderId() == pushed;
    })) << "the new order did not come in at the top";
    ProcessEventsFor(20);
    std::vector<double> requested;
    for (int i = 0; i < waiting->PoolSize(); ++i)
        QObject::connect(
            waiting->PoolCard(i), &TFrameOrderDetail::ActionRequested, &main,
            [&requested](double AOrderId, TOrderCardAction) { requested.push_back(AOrderId); });
    QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, at);
    ProcessEventsFor(100);
    EXPECT_EQ(requested, std::vector<double>{});
    EXPECT_EQ(*popups, 0);

    // Pressed as staff do, once the card has stood a moment.
    ClickWindowAt(main.windowHandle(), at);
    ProcessEventsUntil([&popups] { return *popups > 0; }, 5000);
    EXPECT_EQ(requested, std::vector<double>{pushed});
    EXPECT_NE(pushed, aimedAt);
    EXPECT_EQ(*popups, 1);
}

QRect GlobalRect(const QWidget *AWidget)
{
    return {AWidget->mapToGlobal(QPoint(0, 0)), AWidget->size()};
}

// A new order's strip that came on the board follows the page staff open while it stands: over an
// order's detail it stands above the action bar ("주문 수정", "배달 취소"), not where it stood on
// the board.
TEST_F(Attention, TheNewOrdersStripFollowsThePageOpenedUnderIt)
{
    TFrmMain main;
    ShowDemoWindow(main);
    main.resize(main.width(), main.minimumHeight());
    TManualDueClock due(MonotonicNowMs());
    TFrmStatusMessage::Discard();
    DeliveryStatusModalQueueHandler().ClearQueue();
    const double pushed = PushOrder();
    ASSERT_TRUE(ProcessEventsUntil([&] {
        const TFrmStatusMessage *strip = TFrmStatusMessage::Instance();
        if (strip == nullptr || !strip->isVisible() || strip->OrderId() != pushed)
            return false;
        if (strip->Phase() == TFrmStatusMessage::TPhase::SlidingIn)
            due.Advance(10);
        return strip->Phase() == TFrmStatusMessage::TPhase::Shown;
    }));
    TFrmStatusMessage *strip = TFrmStatusMessage::Instance();
    const QRect onBoard = strip->ScreenRect();

    UmShowCurrentOrderDetail open;
    open.OrderId = DemoOrderId(main, QStringLiteral("DEMO-0"));
    WindowMessages::Send(open);
    TFrameCurrentOrderDetailMain *page = main.CurrentOrderDetailPage();
    ASSERT_TRUE(ProcessEventsUntil([&] { return page != nullptr && page->ContentShown(); }));
    ASSERT_TRUE(page->Actions()->isVisible());
    ASSERT_TRUE(GlobalRect(page->Actions()).intersects(onBoard))
        << "the action bar stands clear of the strip's place on the board";
    ProcessEventsFor(50);
    ASSERT_TRUE(strip->isVisible());
    EXPECT_FALSE(strip->ScreenRect().intersects(GlobalRect(page->Actions())));
}

// The status popup of a new order over the detail page of an order awaiting acceptance, in a
// window of the size staff run it at and at the window's smallest, in both style sets
// ("board_shot_status_over_detail_<size>_<set>.png").
class AttentionWindow : public Attention, public ::testing::WithParamInterface<TMainWindowShot>
{
};

// The popup keeps its place centred near the window's bottom edge, but never over the buttons
// of a detail page's action bar: it stands above the bar while it would cover one, and a click on
// it still opens the new order. On the board it stands its gap above the bottom edge.
TEST_P(AttentionWindow, TheNewOrdersStatusPopupLeavesTheActionBarFree)
{
    const TMainWindowShot &shown = GetParam();
    Server->Control("demo.seed", {{"count", 12}});
    const std::unique_ptr<TFrmMain> window = ShowShotWindow(shown);
    TFrmMain &main = *window;
    // The pushed orders are announced in the store's rooms.
    ASSERT_TRUE(
        WaitForRooms(kBoardStoreId, {"ORDER_INFO", "STORE_INFO", "NOTICE", "CLIENT_MESSAGE"}));
    // From here the popup stays while the test looks: its five seconds are on a pinned clock.
    TManualDueClock due(MonotonicNowMs());
    // What the board's start announced goes first: the popups of the orders pushed here show.
    TFrmStatusMessage::Discard();
    DeliveryStatusModalQueueHandler().ClearQueue();
    double pushed = 0;
    // The slide runs on the pinned clock too: it moves on while the popup rises.
    const auto popupShown = [&pushed, &due] {
        const TFrmStatusMessage *popup = TFrmStatusMessage::Instance();
        if (popup == nullptr || !popup->isVisible() || popup->OrderId() != pushed)
            return false;
        if (popup->Phase() == TFrmStatusMessage::TPhase::SlidingIn)
            due.Advance(10);
        return popup->Phase() == TFrmStatusMessage::TPhase::Shown;
    };
    const auto gapAboveBottom = [&main](const TFrmStatusMessage *APopup) {
        return main.frameGeometry().bottom() - APopup->ScreenRect().bottom();
    };

    // On the board: where it always stands.
    const double first = PushOrder();
    pushed = first;
    ASSERT_TRUE(ProcessEventsUntil(popupShown));
    TFrmStatusMessage *popup = TFrmStatusMessage::Instance();
    const int boardGap = gapAboveBottom(popup);
    EXPECT_EQ(boardGap, ScaledPixels(popup, TFrmStatusMessage::kFinalGap));
    TFrmStatusMessage::HideStatus();
    ASSERT_TRUE(ProcessEventsUntil([] { return !TFrmStatusMessage::Instance()->isVisible(); }));

    // Over the detail of an order awaiting acceptance, its action bar at the column's foot.
    UmShowCurrentOrderDetail open;
    open.OrderId = DemoOrderId(main, QStringLiteral("DEMO-0"));
    WindowMessages::Send(open);
    TFrameCurrentOrderDetailMain *page = main.CurrentOrderDetailPage();
    ASSERT_TRUE(ProcessEventsUntil([&] { return page != nullptr && page->ContentShown(); }));
    ASSERT_TRUE(page->Actions()->isVisible());
    const double second = PushOrder();
    pushed = second;
    ASSERT_TRUE(ProcessEventsUntil(popupShown));
    ProcessEventsFor(50);
    // The window with the popup where it stands over it.
    const QImage picture = main.grab().toImage();
    SaveShot(QStringLiteral("board"),
             QStringLiteral("status_over_detail_%1").arg(QLatin1String(shown.Size)),
             QString::fromLatin1(shown.Set), picture);
    const QRect at = popup->ScreenRect();
    const QRect bar = GlobalRect(page->Actions());
    EXPECT_FALSE(at.intersects(bar));
    // Still centred on the window, inside it, and no lower than on the board.
    EXPECT_LE(std::abs(at.center().x() - main.frameGeometry().center().x()), 1);
    EXPECT_TRUE(main.frameGeometry().contains(at));
    EXPECT_GE(gapAboveBottom(popup), boardGap);

    // Its click opens the new order.
    ClickOn(popup->Title());
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return main.CurrentOrderDetailPage() != nullptr
               && main.CurrentOrderDetailPage()->OrderId() == second;
    }));
    EXPECT_NE(first, second);
}

INSTANTIATE_TEST_SUITE_P(Sizes, AttentionWindow, WorkingWindowShots(), MainWindowShotName);

} // namespace
