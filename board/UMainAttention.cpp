#include "UMainAttention.h"

#include "UAppSettings.h"
#include "UDeliveryStatusModalQueues.h"
#include "UFendixFormBases.h"
#include "UFrmWidget.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UOrderAgencies.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "UTypes.Windows.h"
#include "UWindowMessageQueue.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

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

TMainAttention::TMainAttention(THost AHost) : FHost(std::move(AHost))
{
    // The focus window before an activation tells where the activation came from; Qt announces
    // the new one after the windows have seen their activation change.
    FFocusWindow = QGuiApplication::focusWindow();
    QObject::connect(
        qApp, &QGuiApplication::focusWindowChanged, &FContext, [this](QWindow *AWindow) {
            FFocusWindow = AWindow;
            // The notification windows never take the focus where the window
            // system keeps to their flags; where it does not, they do not bring the
            // program back either.
            if (AWindow != nullptr && !AWindow->flags().testFlag(Qt::WindowDoesNotAcceptFocus))
                FProgramInBackground = false;
        });
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &FContext,
                     [this](Qt::ApplicationState AState) {
                         if (AState != Qt::ApplicationActive)
                             ApplicationDeactivated();
                     });
}

TMainAttention::~TMainAttention() = default;

bool TMainAttention::IsTerminating() const
{
    return FHost.IsTerminating && FHost.IsTerminating();
}

void TMainAttention::Flash(bool AFlash)
{
    if (FHost.FlashTaskbar != nullptr && *FHost.FlashTaskbar)
        (*FHost.FlashTaskbar)(AFlash);
}

// ---- The taskbar alert -----------------------------------------------------------------------

void TMainAttention::StartFlashing(double AOrderId)
{
    if (IsTerminating() || FActivated || AOrderId <= 0)
        return;
    FFlashOrders.push_back(AOrderId);
    Flash(true);
}

void TMainAttention::StopFlashing(double AOrderId)
{
    if (IsTerminating() || FActivated || AOrderId <= 0)
        return;
    const auto found = std::find(FFlashOrders.rbegin(), FFlashOrders.rend(), AOrderId);
    if (found == FFlashOrders.rend())
        return;
    FFlashOrders.erase(std::next(found).base());
    if (FFlashOrders.empty())
        Flash(false);
}

void TMainAttention::AskForAttention()
{
    if (IsTerminating())
        return;
    // In front already, the alert ends at once: nothing more is asked of the store.
    Flash(true);
}

void TMainAttention::TaskbarAlert(bool AFlash)
{
    QWidget *window = FHost.Window;
    if (!FFlashTimer) {
        FFlashTimer = std::make_unique<QTimer>();
        FFlashTimer->setInterval(kAlertRenewMs);
        QObject::connect(FFlashTimer.get(), &QTimer::timeout, &FContext, [this, window] {
            if (window->isActiveWindow())
                FFlashTimer->stop();
            else
                QApplication::alert(window, kAlertSpellMs);
        });
    }
    if (!AFlash) {
        FFlashTimer->stop();
        return;
    }
    if (!FFlashTimer->isActive()) {
        QApplication::alert(window, kAlertSpellMs);
        FFlashTimer->start();
    }
}

// ---- Activation ------------------------------------------------------------------------------

void TMainAttention::WindowActivated()
{
    // Back from another program: no window of ours had the focus.
    CountActivation(FProgramInBackground ? nullptr : FFocusWindow.data());
}

void TMainAttention::CountActivation(const QWindow *APrevious)
{
    if (IsTerminating())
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
        // the active one now: the widget keeps its messages but stands beneath the windows,
        // never above.
        if (widget != nullptr)
            widget->StandBeneathProgram();
        return;
    }
    FActivated = true;
    if (UseWidget())
        FrmWidget().RefreshWidget(true);
    Flash(false);
    FFlashOrders.clear();
}

void TMainAttention::ApplicationDeactivated()
{
    if (IsTerminating())
        return;
    FActivated = false;
    FProgramInBackground = true;
    if (UseWidget()) {
        FrmWidget().RefreshOrders(FHost.Orders);
        FrmWidget().RefreshWidget(false);
    }
}

void TMainAttention::ActivateFromOutside(bool APageChosen)
{
    if (IsTerminating())
        return;
    QWidget *window = FHost.Window;
    if (FActivated && window->isActiveWindow()) {
        // In front already: the click puts it away.
        window->showMinimized();
        return;
    }
    FActivationFromWidget = true;
    if (window->isMinimized())
        window->showNormal();
    window->show();
    // With the popups open over it, which stay above it.
    RaiseWithItsWindows(window);
    window->activateWindow();
    // Already the active window without being counted (the window system handed it the focus
    // while the widget showed messages): the click counts now, no activation will follow.
    if (window->isActiveWindow())
        CountActivation(nullptr);
    // Through Qt only, never by faked input. Where the window system refuses to hand over the
    // focus, the taskbar alert asks the store to come; an activation ends it at once.
    QApplication::alert(window, 0);
    // Back on the board, unless a popup is open, the board shows already, or the click opened
    // a page of its own (a widget message's order).
    if (!APageChosen && FHost.PageOverBoard() && TFendixFormBase::ModalRunCount() == 0) {
        WindowMessages::Send(UmShowCurrentOrderMenu());
        UmRefreshOrders refresh;
        refresh.OrderId = 0;
        refresh.ForceRefresh = false;
        WindowMessages::Send(refresh);
    }
}

// ---- The widget ------------------------------------------------------------------------------

void TMainAttention::ActivateWidgetAfterStart()
{
    if (IsTerminating() || !UseWidget())
        return;
    FrmWidget().ActivateWidget();
    FrmWidget().RefreshOrders(FHost.Orders);
    FrmWidget().RefreshWidget(FHost.Window->isActiveWindow() || FActivated);
}

void TMainAttention::ShowOrderCounts(const TWidgetOrderCounts &ACounts)
{
    if (!UseWidget() || TFrmWidget::Instance() == nullptr)
        return;
    FrmWidget().RefreshOrderCounts(ACounts);
}

// ---- The timed order notifications -----------------------------------------------------------

void TMainAttention::OrderNotificationDue(const TOrderNotificationParams &AParams)
{
    if (IsTerminating() || AParams.OrderId <= 0)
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
        const TOrder *order = FHost.Orders->GetOrder(AParams.OrderId);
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
