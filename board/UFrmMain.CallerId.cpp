// The main window's caller-ID boxes: their start and restart, each reported number checked
// against the callers' number rule and shown in the call list with the caller's known address,
// the alarm of a box that cannot be reached, and the calls turned into new-order sheets.

#include "UFrmMain.h"

#include "UAppSettings.h"
#include "UCidCallRules.h"
#include "UCidDevicesHandlers.h"
#include "UDueTimers.h"
#include "UFrameCreateOrdersMain.h"
#include "UFrameSettingsMain.h"
#include "UFrmShowCidCallOrders.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UNewOrderSheetCaches.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "USheetRules.h"
#include "UStoreCustomerAddresses.h"
#include "UStringUtils.h"
#include "UTypes.Windows.h"
#include "UUsers.h"

#include <nlohmann/json.hpp>

namespace {

// A box that appended something to a number is started again this long after.
constexpr int kReinitializeCidDelayMs = 500;

} // namespace

void TFrmMain::RegisterCallerIdMessages()
{
    FReceiver.On<UmReinitializeCid>([this](UmReinitializeCid &) { ReinitializeCid(); });
    FReceiver.On<UmCreateCidOrders>([this](UmCreateCidOrders &AMsg) { CreateCidOrders(AMsg); });
}

void TFrmMain::ReinitializeCid()
{
    if (FTerminating)
        return;
    TCidDevicesHandler &devices = CidDevicesHandler();
    devices.DisconnectAllDevices();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    devices.InitializeDevices(
        FSeonpoCid,
        [this, alive](TCidDeviceHandlerBase *, int, const QString &APhoneNum) {
            if (alive.IsAlive())
                ShowCidCallOrders(APhoneNum);
        },
        [this, alive](TCidDeviceHandlerBase *) {
            if (alive.IsAlive())
                CidDisconnected();
        });
    const bool connected = devices.ConnectAllDevices();
    LoggerHandler().Info(
        QStringLiteral("CID_DEVICES_STARTED"), QStringLiteral("the caller-ID boxes were started"),
        nlohmann::ordered_json{{"devices", devices.Count()}, {"connected", connected}});
    if (AppSettings().Default().UseCid() && !connected)
        CidDisconnected();
}

void TFrmMain::ShowCidCallOrders(const QString &AText)
{
    if (FTerminating || !CurrentUser()->CurrentStore())
        return;
    const QString number = MatchCallerNumber(AText);
    if (number.isEmpty()) {
        // Not a caller's number (a box's own message, a withheld number): nothing to order.
        LoggerHandler().Info(QStringLiteral("CID_CALL_IGNORED"),
                             QStringLiteral("a caller-ID text that is no caller's number"),
                             nlohmann::ordered_json{{"length", AText.size()}});
        return;
    }
    if (number.size() < AText.size()) {
        // The box sent more than the number: it is started again shortly.
        FReinitializeCid->Start(kReinitializeCidDelayMs);
    }
    LoggerHandler().Info(
        QStringLiteral("CID_CALL_RECEIVED"), QStringLiteral("a call came in"),
        nlohmann::ordered_json{
            {"phone", StringUtil().AsSeparatedPhoneNumber(DigitsOf(number)).toStdString()}});
    TFrmShowCidCallOrders::Execute(this, nullptr, number, *FStoreCustomerAddresses);
}

void TFrmMain::CidDisconnected()
{
    if (FTerminating)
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
    if (IsTopPage(FFrameSettingsMain))
        FFrameSettingsMain->RefreshCidFrame();
}

void TFrmMain::CreateCidOrders(TCidOrdersParams &AParams)
{
    if (FTerminating || !CurrentUser()->CurrentStore())
        return;
    MakeCreateOrdersPage();
    if (FNewOrders->Count() == 1 && FNewOrders->First()->IsEmpty()) {
        SelectSheet(nullptr);
        FNewOrders->ClearList();
    }
    TOrder *first = nullptr;
    for (const TStoreCustomerAddress *address : *FStoreCustomerAddresses) {
        TOrder *sheet = AddNewOrderSheet();
        sheet->SetOrdererPhone(address->GetPhone());
        sheet->SetReceiverPhone(address->GetPhone());
        sheet->SetDropRoadAddress(address->GetRoadAddress());
        sheet->SetDropJibunAddress(address->GetJibunAddress());
        sheet->SetDropAddressDetail(address->GetDetailAddress());
        sheet->SetDropLocation(address->GetLocation());
        sheet->GetOrderDropAddress().SetLocation(address->GetLocation());
        sheet->GetOrderDropAddress().SetBuildingName(address->GetBuildingName());
        sheet->SetIsCidOrder(true);
        sheet->SetCidRoadAddress(address->GetRoadAddress());
        sheet->SetCidJibunAddress(address->GetJibunAddress());
        sheet->SetCidAddressDetail(address->GetDetailAddress());
        if (first == nullptr)
            first = sheet;
        UmSaveNewOrders save;
        save.Order = sheet;
        WindowMessages::Send(save);
    }
    WindowMessages::Send(UmRefreshLeftMenu());
    if (AParams.WriteNow && first != nullptr) {
        AParams.SelectedOrder = first;
        const TLifetimeToken alive = first->LifetimeToken();
        CloseAllPopups([this, first, alive] {
            if (alive.IsAlive())
                ShowCreateOrderPageWith(first);
        });
    } else if (IsTopPage(FFrameCreateOrdersMain)) {
        WindowMessages::Send(UmShowCreateOrders());
    }
    FStoreCustomerAddresses->ClearList();
}
