/*
 * Asks the connector for a link to the relay app and turns what it reports into alarms, log
 * entries, popups and order sheets. Connect and ConnectionClosed start the attempts, each with its
 * own set from Handlers, and the results come back later through those handlers. The
 * cannot-connect alarm stands from a first failure or a lost link until Connected or
 * ConnectFinallyFailed removes it. The two handlers that wait on a popup check the link's
 * lifetime, the program's end and the session count again before they act on the answer.
 */
#include "UMainRelayLinks.h"

#include "UAppSettings.h"
#include "UEnumWire.h"
#include "UEnvironments.h"
#include "UFrameFailCreateHalvoOrder.h"
#include "UFrmShowHalvoDisconnected.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UOrderAgencies.h"
#include "UTypes.Messages.h"
#include "UUsers.h"

#include <QWidget>

#include <utility>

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
    // Connected passes no text key: an empty one gives an empty text and is not looked up.
    alarm.Text = ATextKey.isEmpty() ? QString() : LocaleText(ATextKey);
    alarm.ActionMessage = UmShowManageStores::Id;
    // RemoveRelayAlarm names an alarm by its id and this same identifier, so the two must change
    // together.
    alarm.Identifier = QStringLiteral("1");
    alarm.SoundType = TSoundEffectType::sftAlarm;
    alarm.Toggle = false;
    return alarm;
}

void AddRelayAlarm(const TAlarmParams &AAlarm)
{
    UmAddAlarm message;
    // The cast assigns the alarm's fields as a whole to the TAlarmParams part of the message.
    static_cast<TAlarmParams &>(message) = AAlarm;
    WindowMessages::Send(message);
}

void RemoveRelayAlarm(const QString &AAlarmId)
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
    // Every other result gets the text of a reconnection being tried.
    default:
        return QStringLiteral("messages.halvoDllConnection.descTryingToReconnect");
    }
}

} // namespace

TMainRelayLink::TMainRelayLink(THost AHost)
    : TMainRelayLink(std::move(AHost), HalvoDllServiceHelper())
{
}

TMainRelayLink::TMainRelayLink(THost AHost, THalvoDllServiceHelper &AConnector)
    : FHost(std::move(AHost)), FConnector(AConnector)
{
}

bool TMainRelayLink::IsTerminating() const
{
    // Without this callback the program counts as running on; the host's other callbacks are
    // called unchecked and must be set.
    return FHost.IsTerminating && FHost.IsTerminating();
}

THalvoDllServiceHelper::THandlers TMainRelayLink::Handlers()
{
    // The connector queues each handler for the GUI thread; the link may be gone by then.
    const TLifetimeToken alive = FLifetime.Token();
    THalvoDllServiceHelper::THandlers handlers;
    handlers.OnFirstAttemptFailed = [this, alive](THalvoConnectionResult AResult) {
        if (alive.IsAlive())
            FirstAttemptFailed(AResult);
    };
    handlers.OnConnected = [this, alive] {
        if (alive.IsAlive())
            Connected();
    };
    handlers.OnFirstAttemptConnected = [this, alive] {
        if (alive.IsAlive())
            FHost.StateChanged();
    };
    // A failed retry changes no alarm: the warning from the first failure or the lost link still
    // stands.
    handlers.OnConnectFailed = [this, alive](THalvoConnectionResult) {
        if (alive.IsAlive())
            FHost.StateChanged();
    };
    handlers.OnConnectFinallyFailed = [this, alive](THalvoConnectionResult AResult) {
        if (alive.IsAlive())
            ConnectFinallyFailed(AResult);
    };
    handlers.OnConnectionClosed = [this, alive] {
        if (alive.IsAlive())
            ConnectionClosed();
    };
    handlers.OnNewOrderHandled = [this, alive](const THalvoOrderOutcome &AOutcome) {
        if (alive.IsAlive())
            OrderNotCreated(AOutcome);
    };
    return handlers;
}

TLResult TMainRelayLink::Connect()
{
    if (IsTerminating())
        return 0;
    if (FConnector.ConnectionStatus() != THalvoDllConnectionStatus::bcsNotConnected)
        return 0;
    // The attempt can take seconds: it runs on the connector's thread.
    FConnector.ConnectAsync(RelayApiKey(), kRelayRetrySeconds, Handlers());
    // Says only that the attempt was asked for; how it went comes through the handlers.
    return 1;
}

void TMainRelayLink::Disconnect()
{
    FConnector.Disconnect();
}

void TMainRelayLink::EndSession()
{
    FConnector.Disconnect();
    // Ending the popup lets the Execute that ConnectFinallyFailed waits on return. findChildren
    // gives a list of its own, so a popup that goes during the loop does not disturb it.
    // FHost.Window must be set here.
    for (TFrmShowHalvoDisconnected *popup :
         FHost.Window->findChildren<TFrmShowHalvoDisconnected *>())
        popup->EndWithSession();
}

void TMainRelayLink::FirstAttemptFailed(THalvoConnectionResult AResult)
{
    if (IsTerminating())
        return;
    AddRelayAlarm(RelayAlarm(kAlarmCannotConnect, TAlarmType::atWarning,
                             "messages.halvoDllConnection.titleHalvoNotConnected",
                             RelayConnectFailedText(AResult)));
    LoggerHandler().Info(QStringLiteral("HALVO_DLL_CONNECT_FAILED"),
                         QStringLiteral("Failed to connect Halvo dll service. ")
                             + EnumToWire(AResult));
    FHost.StateChanged();
}

void TMainRelayLink::Connected()
{
    if (IsTerminating())
        return;
    RemoveRelayAlarm(kAlarmCannotConnect);
    AddRelayAlarm(RelayAlarm(kAlarmConnected, TAlarmType::atInfo,
                             "messages.halvoDllConnection.titleConnected", QString()));
    FHost.StateChanged();
}

void TMainRelayLink::ConnectFinallyFailed(THalvoConnectionResult AResult)
{
    if (IsTerminating())
        return;
    // The warning may still say that a reconnection is being tried, which is over by now; the
    // popup takes its place.
    RemoveRelayAlarm(kAlarmCannotConnect);
    const TOrderAgency *agency = OrderAgencies().GetOrderAgency(QStringLiteral("halvo_delivery"));
    const QString phone = agency != nullptr ? agency->GetOrderAgencyPhone() : QString();
    const TLifetimeToken alive = FLifetime.Token();
    // Its own buttons end the popup, and the end of its session (a logout, a forced one coming
    // while it waits), which answers nothing: the next session decides on the link by its own
    // user's setting.
    const int sessionsBefore = FHost.SessionsEnded();
    const TModalResult answer = TFrmShowHalvoDisconnected::Execute(FHost.Window, AResult, phone);
    // The lifetime is asked first, since the other checks read members. With a count of 2 before
    // the popup and 3 after it, a session ended in between and the answer is dropped, whichever it
    // was.
    if (!alive.IsAlive() || IsTerminating() || FHost.SessionsEnded() != sessionsBefore)
        return;
    if (answer == ModalResults::mrOk) {
        // Posted rather than sent, so that the new attempt is asked for after this handler has
        // ended.
        WindowMessages::Post(UmConnectRelayService());
        return;
    }
    // Any other answer leaves the setting as it is and starts no attempt.
    if (answer != ModalResults::mrStopIntegration)
        return;
    // Staff turned the link off: it stays off until they switch it on again.
    TDefaultAppSetting &settings = AppSettings().Default();
    settings.SetUseHalvo(false);
    settings.SaveSettingFile();
    LoggerHandler().Info(QStringLiteral("HALVO_DLL_SWITCHED_OFF"),
                         QStringLiteral("the relay link was switched off after its retries"));
    FHost.StateChanged();
}

void TMainRelayLink::ConnectionClosed()
{
    if (IsTerminating())
        return;
    RemoveRelayAlarm(kAlarmConnected);
    AddRelayAlarm(RelayAlarm(kAlarmCannotConnect, TAlarmType::atWarning,
                             "messages.halvoDllConnection.titleHalvoDllDisconnected",
                             QStringLiteral("messages.halvoDllConnection.descTryingToReconnect")));
    UmAddWidgetMessage widget;
    widget.MessageType = TWidgetMessageType::wmtDisconnectHalvo;
    WindowMessages::Send(widget);
    LoggerHandler().Info(QStringLiteral("HALVO_DLL_CONNECTION_CLOSED"),
                         QStringLiteral("Halvo dll service connection closed."));
    // Unlike Connect, this does not look at the connection status first: the loss itself is the
    // reason to try, with the same 30 seconds of retries and a new set of handlers.
    FConnector.TryConnectAsync(RelayApiKey(), kRelayRetrySeconds, Handlers());
    FHost.StateChanged();
}

void TMainRelayLink::OrderNotCreated(const THalvoOrderOutcome &AOutcome)
{
    if (IsTerminating() || !CurrentUser()->CurrentStore())
        return;
    const TLifetimeToken alive = FLifetime.Token();
    // The order is the session's: answered after a logout (the next session may have begun
    // under the popup), it opens no sheet for another user or store.
    const int sessionsBefore = FHost.SessionsEnded();
    const bool confirmed = TFrameFailCreateHalvoOrder::Execute();
    // A true answer ends the matter; only a false one goes on to the sheet. The store is asked for
    // again because it may have gone while the popup stood.
    if (!alive.IsAlive() || IsTerminating() || confirmed || FHost.SessionsEnded() != sessionsBefore
        || !CurrentUser()->CurrentStore())
        return;
    FHost.OpenOrderSheet(AOutcome.Order);
}
