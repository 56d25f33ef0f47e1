/*
 * Turns the message number and identifier text kept with an alarm or popup into a typed window
 * message and queues it. SendAlarmAction picks the record by number and parses the text as that
 * record needs; SendOrderAction lets through order details alone. Both reach OpenOrder for orders,
 * so the check of the order id sits in one place. False means nothing was queued; unknown numbers
 * are also logged.
 */
#include "UActionMessages.h"

#include "UConvertUtils.h"
#include "UEventQueues.h"
#include "ULoggers.h"
#include "UTypes.Messages.h"

#include <QDateTime>

namespace {

// The queue keeps a pointer to the record and sends it before EnqueueMessage returns, so a local
// of the caller lives long enough. True tells that it went through the queue, not that a window
// acted on it.
template <class TMsg> bool Queue(TMsg &AMessage)
{
    WindowsMessageQueueHandler().EnqueueMessage(AMessage);
    return true;
}

// The one way a notice opens its order: the current or the completed order's detail, through the
// window-message queue.
bool OpenOrder(TMessageId AAction, double AOrderId, double ADeliveryId, bool AIsRiderMessage)
{
    if (AOrderId <= 0)
        return false;
    if (AAction == UmShowCompletedOrderDetail::Id) {
        UmShowCompletedOrderDetail message;
        message.OrderId = AOrderId;
        return Queue(message);
    }
    // Any action but the completed one ends here, so callers must rule out other numbers first.
    UmShowCurrentOrderDetail message;
    message.OrderId = AOrderId;
    message.DeliveryId = ADeliveryId;
    message.IsShowRiderMessage = AIsRiderMessage;
    return Queue(message);
}

int IntegerOf(const QString &AText)
{
    // Empty, non-numeric or overflowing text gives 0: " 3 " is 3, "3a" is 0.
    bool ok = false;
    const int value = AText.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

QString DateIdentifier(TDateTime ALocal)
{
    return QString::number(TConvertUtil::DateTimeToUnix(ALocal));
}

std::optional<TDateTime> DateFromIdentifier(const QString &AIdentifier)
{
    const QString text = AIdentifier.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool isNumber = false;
    const qint64 unixMs = text.toLongLong(&isNumber);
    // Dates between 1900 and 2400 (Unix milliseconds of either side of that).
    constexpr qint64 kLimitMs = 13'569'465'600'000LL;
    // A number is never retried as ISO text: 20240101 is read as milliseconds, some 5.6 hours into
    // 1 January 1970 UTC. Both limits count as valid.
    if (isNumber)
        return unixMs >= -2'208'988'800'000LL && unixMs <= kLimitMs
                   ? std::optional<TDateTime>(TConvertUtil::UnixToDateTime(unixMs))
                   : std::nullopt;
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(text, Qt::ISODate);
    if (!at.isValid())
        return std::nullopt;
    // Text with an offset is moved to this machine's zone, 00:00Z becoming 09:00 at UTC+9; text
    // without one is local already.
    return QDateTimeToDateTime(at.toLocalTime());
}

bool SendAlarmAction(TMessageId AAction, const QString &AIdentifier, double ADeliveryId,
                     bool AIsRiderMessage)
{
    switch (AAction) {
    // No action set: refused without the warning that unknown numbers get.
    case 0:
        return false;
    case UmShowManageStores::Id: {
        UmShowManageStores message;
        message.MainContentIdentifier = IntegerOf(AIdentifier);
        return Queue(message);
    }
    case UmShowCurrentOrderDetail::Id: {
        if (AIdentifier.isEmpty())
            return false;
        bool ok = false;
        const double orderId = AIdentifier.toDouble(&ok);
        return ok && OpenOrder(UmShowCurrentOrderDetail::Id, orderId, ADeliveryId, AIsRiderMessage);
    }
    case UmShowSettingsMenu::Id: {
        UmShowSettingsMenu message;
        message.Index = IntegerOf(AIdentifier);
        return Queue(message);
    }
    case UmShowStoreDepositMenu::Id: {
        // A day that cannot be read opens the page on its own filters.
        UmShowStoreDepositMenu message;
        message.Day = DateFromIdentifier(AIdentifier).value_or(0);
        return Queue(message);
    }
    case UmShowNotice::Id: {
        UmShowNotice message;
        message.NoticeId = 0;
        message.TabIndex = IntegerOf(AIdentifier);
        return Queue(message);
    }
    case UmShowDeliveryAgency::Id: {
        UmShowDeliveryAgency message;
        message.AgencyId = AIdentifier;
        return Queue(message);
    }
    case UmShowUpdates::Id: {
        UmShowUpdates message;
        return Queue(message);
    }
    case UmShowMandatoryUpdates::Id: {
        UmShowMandatoryUpdates message;
        return Queue(message);
    }
    case UmShowCurrentOrderMenu::Id: {
        UmShowCurrentOrderMenu message;
        return Queue(message);
    }
    case UmShowCreateOrderMenu::Id: {
        UmShowCreateOrderMenu message;
        return Queue(message);
    }
    default:
        LoggerHandler().Warn(
            QStringLiteral("ALARM_ACTION_UNKNOWN"),
            QStringLiteral("an alarm's action %1 is no message of the main window").arg(AAction));
        return false;
    }
}

bool SendOrderAction(TMessageId AAction, double AOrderId)
{
    // OpenOrder would take any other number for the current order, so it is stopped here.
    if (AAction != UmShowCurrentOrderDetail::Id && AAction != UmShowCompletedOrderDetail::Id) {
        LoggerHandler().Warn(
            QStringLiteral("ALARM_ACTION_UNKNOWN"),
            QStringLiteral("a status popup's action %1 is no order message").arg(AAction));
        return false;
    }
    return OpenOrder(AAction, AOrderId, 0, false);
}
