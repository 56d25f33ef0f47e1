// The main window's attention signals: the taskbar alert for new orders while the window is not
// the active one, the timed order notifications that fell due, whether the window is the active
// one (the widget stands in for it while it is not), and the widget's click.

#include "UFrmMain.h"

#include "UAppSettings.h"
#include "UDeliveryStatusModalQueues.h"
#include "UFrameCurrentOrders.h"
#include "UFrmWidget.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UOrderAgencies.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "UTypes.Messages.h"
#include "UTypes.Windows.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>

namespace {

// The taskbar alert is renewed while it is wanted: Qt ends an alert only when the window is
// activated, so an alert that must stop earlier (its last order was rejected meanwhile) is given
// in short spells, and a stop ends it within one.
constexpr int kAlertSpellMs = 1500;
constexpr int kAlertRenewMs = 2000;

bool UseWidget()
{
    return AppSettings().Default().UseWidget();
}

} // namespace

void TFrmMain::RegisterAttentionMessages()
{
    FlashTaskbar = [this](bool AFlash) { ProgramTaskbarAlert(AFlash); };
    FReceiver.On<UmStartFlashing>([this](UmStartFlashing &AMsg) { StartFlashing(AMsg.OrderId); });
    FReceiver.On<UmStopFlashing>([this](UmStopFlashing &AMsg) { StopFlashing(AMsg.OrderId); });
    FReceiver.On<UmActivateMainWindow>(
        [this](UmActivateMainWindow &AMsg) { ActivateFromOutside(AMsg.PageChosen); });
    FReceiver.On<UmAddWidgetMessage>([](UmAddWidgetMessage &AMsg) {
        if (UseWidget()) {
            const TAddWidgetParams copy = AMsg;
            FrmWidget().AddWidgetMessage(copy);
        }
    });
    FReceiver.On<UmOrderNotification>(
        [this](UmOrderNotification &AMsg) { OrderNotificationDue(AMsg); });
    // The focus window before an activation tells where the activation came from; Qt announces
    // the new one after the windows have seen their activation change.
    FFocusWindow = QGuiApplication::focusWindow();
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *AWindow) {
        FFocusWindow = AWindow;
        // The notification windows never take the focus where the window system keeps to
        // their flags; where it does not, they do not bring the program back either.
        if (AWindow != nullptr && !AWindow->flags().testFlag(Qt::WindowDoesNotAcceptFocus))
            FProgramInBackground = false;
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState AState) {
                if (AState != Qt::ApplicationActive)
                    ApplicationDeactivated();
            });
}

// ---- The taskbar alert -----------------------------------------------------------------------

void TFrmMain::StartFlashing(double AOrderId)
{
    if (FTerminating || FMainFormActivated || AOrderId <= 0)
        return;
    FFlashOrders.push_back(AOrderId);
    if (FlashTaskbar)
        FlashTaskbar(true);
}

void TFrmMain::StopFlashing(double AOrderId)
{
    if (FTerminating || FMainFormActivated || AOrderId <= 0)
        return;
    const auto found = std::find(FFlashOrders.rbegin(), FFlashOrders.rend(), AOrderId);
    if (found == FFlashOrders.rend())
        return;
    FFlashOrders.erase(std::next(found).base());
    if (FFlashOrders.empty() && FlashTaskbar)
        FlashTaskbar(false);
}

void TFrmMain::AskForAttention()
{
    if (FTerminating)
        return;
    // In front already, the alert ends at once: nothing more is asked of the store.
    if (FlashTaskbar)
        FlashTaskbar(true);
}

void TFrmMain::ProgramTaskbarAlert(bool AFlash)
{
    if (!FFlashTimer) {
        FFlashTimer = new QTimer(this);
        FFlashTimer->setInterval(kAlertRenewMs);
        connect(FFlashTimer, &QTimer::timeout, this, [this] {
            if (isActiveWindow())
                FFlashTimer->stop();
            else
                QApplication::alert(this, kAlertSpellMs);
        });
    }
    if (!AFlash) {
        FFlashTimer->stop();
        return;
    }
    if (!FFlashTimer->isActive()) {
        QApplication::alert(this, kAlertSpellMs);
        FFlashTimer->start();
    }
}

// ---- Activation ------------------------------------------------------------------------------

void TFrmMain::changeEvent(QEvent *AEvent)
{
    TFendixVirtualKeyboardContainerForm::changeEvent(AEvent);
    // Back from another program: no window of ours had the focus.
    if (AEvent->type() == QEvent::ActivationChange && isActiveWindow())
        MainWindowActivated(FProgramInBackground ? nullptr : FFocusWindow.data());
    if (AEvent->type() == QEvent::WindowStateChange)
        WindowStateShown();
}

void TFrmMain::MainWindowActivated(const QWindow *APrevious)
{
    if (FTerminating)
        return;
    const bool fromWidget = std::exchange(FActivationFromWidget, false);
    // Counted as the store's own return to the window: a click on it, the widget's click, or an
    // activation from another program (no window of ours had the focus) while the widget shows
    // no message. A window of the program's own handing the activation back is not.
    const bool clicked = QGuiApplication::mouseButtons() != Qt::NoButton;
    TFrmWidget *widget = TFrmWidget::Instance();
    const QWidgetList windows = QApplication::topLevelWidgets();
    const bool fromWidgetWindow =
        widget != nullptr && APrevious != nullptr
        && (APrevious == widget->windowHandle()
            || std::any_of(windows.cbegin(), windows.cend(), [&](QWidget *AWindow) {
                   return AWindow->windowHandle() == APrevious && widget->HasFocusedAlarm(AWindow);
               }));
    const bool noneWithoutMessages =
        APrevious == nullptr && (widget == nullptr || widget->AlarmMessages().Count() == 0);
    if (!(clicked || fromWidget || fromWidgetWindow || noneWithoutMessages)) {
        // Not the store's return (the window system handed the activation back, after a window
        // move begun by a short press, say, while the widget held messages), yet the window is
        // the active one now: the widget keeps its messages but stands beneath it, never above.
        if (widget != nullptr && widget->isVisible())
            widget->StandBeneathMainWindow();
        return;
    }
    FMainFormActivated = true;
    if (UseWidget())
        FrmWidget().RefreshWidget(true);
    if (FlashTaskbar)
        FlashTaskbar(false);
    FFlashOrders.clear();
}

void TFrmMain::ApplicationDeactivated()
{
    if (FTerminating)
        return;
    FMainFormActivated = false;
    FProgramInBackground = true;
    if (UseWidget()) {
        FrmWidget().RefreshOrders(FCurrentOrders.get());
        FrmWidget().RefreshWidget(false);
    }
}

void TFrmMain::ActivateFromOutside(bool APageChosen)
{
    if (FTerminating)
        return;
    if (FMainFormActivated && isActiveWindow()) {
        // In front already: the click puts it away.
        showMinimized();
        return;
    }
    FActivationFromWidget = true;
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
    // Already the active window without being counted (the window system handed it the focus
    // while the widget showed messages): the click counts now, no activation will follow.
    if (isActiveWindow())
        MainWindowActivated(nullptr);
    // Through Qt only, never by faked input. Where the window system refuses to hand over the
    // focus, the taskbar alert asks the store to come; an activation ends it at once.
    QApplication::alert(this, 0);
    // Back on the board, unless a popup is open, the board shows already, or the click opened
    // a page of its own (a widget message's order).
    if (!APageChosen && FCurrentOrdersPage != nullptr && PageCount() > 0
        && !IsTopPage(FCurrentOrdersPage) && TFendixFormBase::ModalRunCount() == 0) {
        WindowMessages::Send(UmShowCurrentOrderMenu());
        UmRefreshOrders refresh;
        refresh.OrderId = 0;
        refresh.ForceRefresh = false;
        WindowMessages::Send(refresh);
    }
}

// ---- The widget ------------------------------------------------------------------------------

void TFrmMain::ActivateWidgetAfterStart()
{
    if (FTerminating || !UseWidget())
        return;
    FrmWidget().ActivateWidget();
    FrmWidget().RefreshOrders(FCurrentOrders.get());
    FrmWidget().RefreshWidget(isActiveWindow() || FMainFormActivated);
}

void TFrmMain::RefreshWidgetOrders()
{
    if (!UseWidget() || TFrmWidget::Instance() == nullptr)
        return;
    // The widget's groups are the board's first four tabs: the tally keeps them.
    TWidgetOrderCounts counts;
    counts.WaitingReceipt = FOrderTally.TabCount(1);
    counts.Receipted = FOrderTally.TabCount(2);
    counts.Allocated = FOrderTally.TabCount(3);
    counts.PickedUp = FOrderTally.TabCount(4);
    FrmWidget().RefreshOrderCounts(counts);
}

// ---- The timed order notifications -----------------------------------------------------------

void TFrmMain::OrderNotificationDue(const TOrderNotificationParams &AParams)
{
    if (FTerminating || AParams.OrderId <= 0)
        return;
    const QString orderId = QString::number(AParams.OrderId, 'f', 0);
    switch (AParams.NotifyType) {
    case TOrderNotifyType::ontAutoRejected: {
        // The platform rejected the order: an alarm names the platform and the order.
        const TOrderAgency *agency = OrderAgencies().GetOrderAgency(AParams.OrderAgencyId);
        UmAddAlarm alarm;
        alarm.AlarmId = QStringLiteral("ALARMID_ACCEPT_ORDER_TIME_EXPIRED");
        alarm.AlarmType = TAlarmType::atWarning;
        alarm.Title = LocaleText(QStringLiteral("messages.accept-time-over.title-time-over"));
        alarm.Text = FormatLocaleTexts(
            LocaleText(QStringLiteral("messages.accept-time-over.desc-time-over")),
            {agency != nullptr ? agency->AgencyName() : QString(), orderId});
        alarm.ActionMessage = 0;
        alarm.SoundType = TSoundEffectType::sftAlarm;
        alarm.Toggle = false;
        WindowMessages::Send(alarm);
        UmStopFlashing stop;
        stop.OrderId = AParams.OrderId;
        WindowMessages::Send(stop);
        return;
    }
    case TOrderNotifyType::ontBeforeOneMinuteAutoReject: {
        UmAddWidgetMessage widget;
        widget.MessageType = TWidgetMessageType::wmtOrderCancelBeforeOneMin;
        WindowMessages::Send(widget);
        return;
    }
    case TOrderNotifyType::ontPickupTimeImminent: {
        // Only for an order still on the board: the pickup popup with its sound.
        const TOrder *order = FCurrentOrders->GetOrder(AParams.OrderId);
        if (order == nullptr)
            return;
        DeliveryStatusModalQueueHandler().Enqueue(
            UmShowCurrentOrderDetail::Id, AParams.OrderId, AParams.DeliveryId, QString(),
            order->CurrentDelivery().GetDeliveryAgencyId(), TDeliveriesStatus::dsNone,
            LocaleText(QStringLiteral("text.Commons.TitlePickupImminent")),
            FormatLocaleTexts(LocaleText(QStringLiteral("text.Commons.DescPickupImminent")),
                              {QString::number(5)}),
            order->GetDropRoadAddress(), order->GetDropJibunAddress(),
            order->GetOrderDropAddress().GetBuildingName(), order->GetDropAddressDetail(),
            kStatusGreen, TSoundEffectType::sftDeliveryPickupImminent);
        return;
    }
    }
}
