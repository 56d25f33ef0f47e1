// The main window's side of the relay link to the order platform's local app: the connection
// request, its alarms and retries, the popup when the retries ran out, and the orders the app
// handed over that could not be created. GUI thread only.

#include "UFrmMain.h"

#include "UAppSettings.h"
#include "UEnumWire.h"
#include "UEnvironments.h"
#include "UFrameFailCreateHalvoOrder.h"
#include "UFrmPopupMessage.h"
#include "UFrmShowHalvoDisconnected.h"
#include "UHalvoDllServices.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UOrderAgencies.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "USystemTimes.h"
#include "UUsers.h"

#include <QApplication>

namespace {

// How long the retries run after a failed connection or a lost link.
constexpr int kRelayRetrySeconds = 30;

const QString kAlarmCannotConnect = QStringLiteral("ALARMID_HALVO_APP_CANNOT_CONNECT");
const QString kAlarmConnected = QStringLiteral("ALARMID_HALVO_APP_CONNECTED");

QString RelayApiKey()
{
    return Environment().GetValue(QStringLiteral("halvo-api-key"));
}

// Both relay alarms open the store administration when clicked.
TAlarmParams RelayAlarm(const QString &AAlarmId, TAlarmType AType, const char *ATitleKey,
                        const QString &ATextKey)
{
    TAlarmParams alarm;
    alarm.AlarmId = AAlarmId;
    alarm.AlarmType = AType;
    alarm.Title = LocaleText(QString::fromLatin1(ATitleKey));
    alarm.Text = ATextKey.isEmpty() ? QString() : LocaleText(ATextKey);
    alarm.ActionMessage = UmShowManageStores::Id;
    alarm.Identifier = QStringLiteral("1");
    alarm.SoundType = TSoundEffectType::sftAlarm;
    alarm.Toggle = false;
    return alarm;
}

void AddAlarm(const TAlarmParams &AAlarm)
{
    UmAddAlarm message;
    static_cast<TAlarmParams &>(message) = AAlarm;
    WindowMessages::Send(message);
}

void RemoveAlarm(const QString &AAlarmId)
{
    UmRemoveAlarm message;
    message.AlarmId = AAlarmId;
    message.Identifier = QStringLiteral("1");
    WindowMessages::Send(message);
}

QString RelayConnectFailedText(THalvoConnectionResult AResult)
{
    switch (AResult) {
    case THalvoConnectionResult::bcrAppNotInstalled:
        return QStringLiteral("messages.halvoDllConnection.descNotInstalled");
    case THalvoConnectionResult::bcrAppNotRunning:
        return QStringLiteral("messages.halvoDllConnection.descNotRunning");
    default:
        return QStringLiteral("messages.halvoDllConnection.descTryingToReconnect");
    }
}

} // namespace

void TFrmMain::RegisterRelayMessages()
{
    FReceiver.On<UmConnectRelayService>(
        [this](UmConnectRelayService &) { return ConnectRelayService(); });
}

THalvoDllServiceHelper::THandlers TFrmMain::RelayHandlers()
{
    // The connector queues each handler for the GUI thread; the window may be gone by then.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    THalvoDllServiceHelper::THandlers handlers;
    handlers.OnFirstAttemptFailed = [this, alive](THalvoConnectionResult AResult) {
        if (alive.IsAlive())
            RelayFirstAttemptFailed(AResult);
    };
    handlers.OnConnected = [this, alive] {
        if (alive.IsAlive())
            RelayConnected();
    };
    handlers.OnFirstAttemptConnected = [this, alive] {
        if (alive.IsAlive())
            RefreshRelayState();
    };
    handlers.OnConnectFailed = [this, alive](THalvoConnectionResult) {
        if (alive.IsAlive())
            RefreshRelayState();
    };
    handlers.OnConnectFinallyFailed = [this, alive](THalvoConnectionResult AResult) {
        if (alive.IsAlive())
            RelayConnectFinallyFailed(AResult);
    };
    handlers.OnConnectionClosed = [this, alive] {
        if (alive.IsAlive())
            RelayConnectionClosed();
    };
    handlers.OnNewOrderHandled = [this, alive](const THalvoOrderOutcome &AOutcome) {
        if (alive.IsAlive())
            RelayOrderNotCreated(AOutcome);
    };
    return handlers;
}

TLResult TFrmMain::ConnectRelayService()
{
    if (FTerminating)
        return 0;
    THalvoDllServiceHelper &relay = HalvoDllServiceHelper();
    if (relay.ConnectionStatus() != THalvoDllConnectionStatus::bcsNotConnected)
        return 0;
    // The attempt can take seconds: it runs on the connector's thread.
    relay.ConnectAsync(RelayApiKey(), kRelayRetrySeconds, RelayHandlers());
    return 1;
}

void TFrmMain::RelayFirstAttemptFailed(THalvoConnectionResult AResult)
{
    if (FTerminating)
        return;
    AddAlarm(RelayAlarm(kAlarmCannotConnect, TAlarmType::atWarning,
                        "messages.halvoDllConnection.titleHalvoNotConnected",
                        RelayConnectFailedText(AResult)));
    LoggerHandler().Info(QStringLiteral("HALVO_DLL_CONNECT_FAILED"),
                         QStringLiteral("Failed to connect Halvo dll service. ")
                             + EnumToWire(AResult));
    RefreshRelayState();
}

void TFrmMain::RelayConnected()
{
    if (FTerminating)
        return;
    RemoveAlarm(kAlarmCannotConnect);
    AddAlarm(RelayAlarm(kAlarmConnected, TAlarmType::atInfo,
                        "messages.halvoDllConnection.titleConnected", QString()));
    RefreshRelayState();
}

void TFrmMain::RelayConnectFinallyFailed(THalvoConnectionResult AResult)
{
    if (FTerminating)
        return;
    RemoveAlarm(kAlarmCannotConnect);
    const TOrderAgency *agency = OrderAgencies().GetOrderAgency(QStringLiteral("halvo_delivery"));
    const QString phone = agency != nullptr ? agency->GetOrderAgencyPhone() : QString();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // Its own buttons end the popup, and the end of its session (a logout, a forced one coming
    // while it waits), which answers nothing: the next session decides on the link by its own
    // user's setting.
    const int logoutsBefore = FLogoutsDone;
    const TModalResult answer = TFrmShowHalvoDisconnected::Execute(this, AResult, phone);
    if (!alive.IsAlive() || FTerminating || FLogoutsDone != logoutsBefore)
        return;
    if (answer == ModalResults::mrOk) {
        WindowMessages::Post(UmConnectRelayService());
        return;
    }
    if (answer != ModalResults::mrStopIntegration)
        return;
    // Staff turned the link off: it stays off until they switch it on again.
    TDefaultAppSetting &settings = AppSettings().Default();
    settings.SetUseHalvo(false);
    settings.SaveSettingFile();
    LoggerHandler().Info(QStringLiteral("HALVO_DLL_SWITCHED_OFF"),
                         QStringLiteral("the relay link was switched off after its retries"));
    RefreshRelayState();
}

void TFrmMain::RelayConnectionClosed()
{
    if (FTerminating)
        return;
    RemoveAlarm(kAlarmConnected);
    AddAlarm(RelayAlarm(kAlarmCannotConnect, TAlarmType::atWarning,
                        "messages.halvoDllConnection.titleHalvoDllDisconnected",
                        QStringLiteral("messages.halvoDllConnection.descTryingToReconnect")));
    UmAddWidgetMessage widget;
    widget.MessageType = TWidgetMessageType::wmtDisconnectHalvo;
    WindowMessages::Send(widget);
    LoggerHandler().Info(QStringLiteral("HALVO_DLL_CONNECTION_CLOSED"),
                         QStringLiteral("Halvo dll service connection closed."));
    HalvoDllServiceHelper().TryConnectAsync(RelayApiKey(), kRelayRetrySeconds, RelayHandlers());
    RefreshRelayState();
}

void TFrmMain::RelayOrderNotCreated(const THalvoOrderOutcome &AOutcome)
{
    if (FTerminating || !CurrentUser()->CurrentStore())
        return;
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // The order is the session's: answered after a logout (the next session may have begun
    // under the popup), it opens no sheet for another user or store.
    const int logoutsBefore = FLogoutsDone;
    const bool confirmed = TFrameFailCreateHalvoOrder::Execute();
    if (!alive.IsAlive() || FTerminating || confirmed || FLogoutsDone != logoutsBefore
        || !CurrentUser()->CurrentStore())
        return;
    OpenRelayOrderSheet(AOutcome.Order);
}

void TFrmMain::OpenRelayOrderSheet(const THalvoNewOrder &AOrder)
{
    // What came over that the sheet can take; staff complete the address and the products.
    TOrder *sheet = AddNewOrderSheet();
    sheet->SetOrderAgencyOrderId(AOrder.OrderAgencyOrderId);
    sheet->SetCreatedAt(SystemNow());
    sheet->SetOrdererPhone(AOrder.OrdererPhone);
    switch (AOrder.PaymentType) {
    case 0:
        sheet->SetPrepaidPrice(AOrder.Amount);
        break;
    case 1:
        sheet->SetPaymentCardPrice(AOrder.Amount);
        break;
    case 2:
        sheet->SetPaymentCashPrice(AOrder.Amount);
        break;
    default:
        break;
    }
    sheet->SetActualPayPrice(AOrder.Amount);
    sheet->SetStoreOrderMemo(AOrder.OrdererOrderMemo);
    MakeCreateOrdersPage();
    UmSaveNewOrders save;
    save.Order = sheet;
    WindowMessages::Send(save);
    ShowCreateOrderPageWith(sheet);
}
