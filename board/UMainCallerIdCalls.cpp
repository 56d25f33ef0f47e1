/*
 * Starts the caller-ID boxes, turns what they report into entries of the call list and raises an
 * alarm when a box is out of reach. Start gives the devices two callbacks: a reported text goes to
 * ShowCall, a lost box to BoxDisconnected. ShowCall may arm the restart timer, whose posted
 * message asks for the boxes to be started afresh; Stop disarms it.
 */
#include "UMainCallerIdCalls.h"

#include "UAppSettings.h"
#include "UCidCallRules.h"
#include "UCidDevicesHandlers.h"
#include "UDueTimers.h"
#include "UFrmShowCidCallOrders.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "USheetRules.h"
#include "UStoreCustomerAddresses.h"
#include "UStringUtils.h"
#include "UTypes.Messages.h"
#include "UWindowMessageQueue.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace {

// A box that appended something to a number is started again this long after.
constexpr int kReinitializeCidDelayMs = 500;

} // namespace

TMainCallerIdCalls::TMainCallerIdCalls(THost AHost)
    : FHost(std::move(AHost)), FCalls(std::make_unique<TStoreCustomerAddresses>()),
      FRestart(std::make_unique<TDueTimer>([] { WindowMessages::Post(UmReinitializeCid()); }))
{
}

TMainCallerIdCalls::~TMainCallerIdCalls() = default;

bool TMainCallerIdCalls::IsTerminating() const
{
    return FHost.IsTerminating && FHost.IsTerminating();
}

void TMainCallerIdCalls::Start()
{
    if (IsTerminating())
        return;
    TCidDevicesHandler &devices = CidDevicesHandler();
    // Boxes from an earlier start are let go first, so a repeated Start does not build on open
    // connections.
    devices.DisconnectAllDevices();
    // The callbacks hold this token by value and ask it before they touch the object, as the
    // devices may outlive it.
    const TLifetimeToken alive = FLifetime.Token();
    devices.InitializeDevices(
        FSeonpoCid,
        [this, alive](TCidDeviceHandlerBase *, int, const QString &APhoneNum) {
            if (alive.IsAlive())
                ShowCall(APhoneNum);
        },
        [this, alive](TCidDeviceHandlerBase *) {
            if (alive.IsAlive())
                BoxDisconnected();
        });
    const bool connected = devices.ConnectAllDevices();
    LoggerHandler().Info(
        QStringLiteral("CID_DEVICES_STARTED"), QStringLiteral("the caller-ID boxes were started"),
        nlohmann::ordered_json{{"devices", devices.Count()}, {"connected", connected}});
    // Without a connection the alarm is raised only where the settings say caller ID is used;
    // other stores are not bothered.
    if (AppSettings().Default().UseCid() && !connected)
        BoxDisconnected();
}

void TMainCallerIdCalls::Stop()
{
    // The timer goes first: a restart still due would ask for the boxes again after they were
    // stopped.
    FRestart->Stop();
    CidDevicesHandler().DisconnectAllDevices();
}

void TMainCallerIdCalls::ShowCall(const QString &AText)
{
    if (IsTerminating() || !FHost.HasStore())
        return;
    const QString number = MatchCallerNumber(AText);
    if (number.isEmpty()) {
        // Not a caller's number (a box's own message, a withheld number): nothing to order.
        LoggerHandler().Info(QStringLiteral("CID_CALL_IGNORED"),
                             QStringLiteral("a caller-ID text that is no caller's number"),
                             nlohmann::ordered_json{{"length", AText.size()}});
        return;
    }
    // With 11 characters matched out of a 13-character text, 11 < 13 arms the restart; the call
    // itself is still shown below.
    if (number.size() < AText.size()) {
        // The box sent more than the number: it is started again shortly.
        FRestart->Start(kReinitializeCidDelayMs);
    }
    LoggerHandler().Info(
        QStringLiteral("CID_CALL_RECEIVED"), QStringLiteral("a call came in"),
        nlohmann::ordered_json{
            {"phone", StringUtil().AsSeparatedPhoneNumber(DigitsOf(number)).toStdString()}});
    // The same FCalls is passed for each call, so a new one joins those still waiting.
    TFrmShowCidCallOrders::Execute(FHost.Window, nullptr, number, *FCalls);
}

void TMainCallerIdCalls::BoxDisconnected()
{
    if (IsTerminating())
        return;
    UmAddAlarm alarm;
    alarm.AlarmId = QStringLiteral("ALARMID_CID_NOT_CONNECTED");
    alarm.AlarmType = TAlarmType::atWarning;
    alarm.Title = LocaleText(QStringLiteral("text.Commons.TitleFailedConnectCid"));
    alarm.Text = LocaleText(QStringLiteral("text.Commons.DescFailedConnectCid"));
    alarm.ActionMessage = UmShowSettingsMenu::Id;
    alarm.Identifier = QStringLiteral("4");
    alarm.SoundType = TSoundEffectType::sftAlarm;
    alarm.Toggle = false;
    WindowMessages::Send(alarm);
    // Staff looking at the boxes' tab see the box's state as it is now, and its retry.
    FHost.BoxesChanged();
}
