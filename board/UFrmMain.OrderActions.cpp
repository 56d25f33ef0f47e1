// The main window's messages of the order actions: the timed order notifications that fall due
// and the refresh of the open popups with new records.

#include "UFrmMain.h"

#include "ULocaleFormats.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UOrderAgencies.h"
#include "UOrderLists.h"
#include "UOrderPopupForms.h"
#include "UTypes.Messages.h"
#include "UTypes.Windows.h"

#include <QApplication>
#include <QPointer>

#include <nlohmann/json.hpp>

void TFrmMain::RegisterOrderActionMessages()
{
    FReceiver.On<UmOrderNotification>(
        [this](UmOrderNotification &AMsg) { OrderNotificationDue(AMsg); });
    FReceiver.On<UmRefreshPopups>([this](UmRefreshPopups &AMsg) { RefreshPopups(AMsg); });
}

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
            {agency != nullptr ? agency->GetOrderAgencyName() : QString(), orderId});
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
    case TOrderNotifyType::ontPickupTimeImminent:
        // Only for an order still on the board; the pickup popup comes with the delivery-status
        // popups.
        if (!FCurrentOrders->Exists(AParams.OrderId))
            return;
        LoggerHandler().Info(QStringLiteral("MAINWINDOW_MESSAGE_NOT_HANDLED"),
                             QStringLiteral("UmOrderNotification arrived for the pickup of order "
                                            "%1; not built yet: the delivery-status popups")
                                 .arg(orderId));
        return;
    }
}

void TFrmMain::RefreshPopups(const TRefreshContentsParams &AParams)
{
    if (AParams.ClassNames.isEmpty() && AParams.Handle == 0)
        return;
    QList<QPointer<TFendixPopupForm>> popups;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *popup = qobject_cast<TFendixPopupForm *>(window))
            popups.append(popup);
    // The newest window first; a popup that closes on its refresh is not refreshed again.
    for (auto it = popups.crbegin(); it != popups.crend(); ++it) {
        TFendixPopupForm *popup = *it;
        if (popup == nullptr)
            continue;
        const auto refresh = [&AParams, popup] {
            if (auto *orderPopup = qobject_cast<TOrderPopupForm *>(popup))
                orderPopup->RefreshOrderPopup(AParams.Data, AParams.Objects);
            else
                popup->RefreshPopup(AParams.Data, {});
        };
        if (AParams.ClassNames.isEmpty()) {
            if (static_cast<std::uintptr_t>(popup->winId()) == AParams.Handle) {
                refresh();
                return;
            }
            continue;
        }
        const QString className = QString::fromLatin1(popup->metaObject()->className());
        const QPointer<TFendixPopupForm> alive(popup);
        for (const QString &name : AParams.ClassNames)
            if (alive && name == className)
                refresh();
    }
}
