// The main window's side of the store's links to order platforms: a link that changed (the
// store administration's own changes and the server's events) refreshes the store, closes an
// open coupling-code popup and raises the alarm of the two coupling-code platforms, and the
// integrations tab follows the relay's connection.

#include "UFrmMain.h"

#include "UFendixFormBases.h"
#include "UFrameManageStores.h"
#include "ULocales.h"
#include "UStores.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QApplication>

namespace {

const QString kHalvoV2 = QStringLiteral("halvo_v2");
const QString kAngelsoft = QStringLiteral("angelsoft");

// The alarm of a coupling-code platform's new link status.
TAlarmParams MappingAlarm(const QString &AOrderAgencyId, const QString &AMappingStatus)
{
    TAlarmParams alarm;
    alarm.ActionMessage = UmShowManageStores::Id;
    alarm.Identifier = QStringLiteral("1");
    alarm.SoundType = TSoundEffectType::sftAlarm;
    alarm.Toggle = false;
    alarm.AlarmType = TAlarmType::atInfo;
    if (AOrderAgencyId == kAngelsoft) {
        alarm.AlarmId = QStringLiteral("ALARMID_ANGELSOFT_MAPPING_SUCCESS");
        alarm.Title =
            LocaleText(QStringLiteral("text.Stores.StoreAgencies.Angelsoft.IntegrationTitle"));
        alarm.Text =
            LocaleText(QStringLiteral("text.Stores.StoreAgencies.Angelsoft.DescAngelsoft"));
        return alarm;
    }
    alarm.AlarmId = QStringLiteral("HALVO_V2_STATUS_UPDATE");
    if (AMappingStatus == QLatin1String("DONE")) {
        alarm.Title =
            LocaleText(QStringLiteral("text.Stores.StoreAgencies.HalvoV2.AlarmTitleDone"));
        alarm.Text = LocaleText(QStringLiteral("text.Stores.StoreAgencies.HalvoV2.AlarmDescDone"));
    } else if (AMappingStatus == QLatin1String("PAUSED")) {
        alarm.AlarmType = TAlarmType::atWarning;
        alarm.Title =
            LocaleText(QStringLiteral("text.Stores.StoreAgencies.HalvoV2.AlarmTitlePaused"));
        alarm.Text =
            LocaleText(QStringLiteral("text.Stores.StoreAgencies.HalvoV2.AlarmDescPaused"));
    }
    return alarm;
}

} // namespace

void TFrmMain::RegisterIntegrationMessages()
{
    FReceiver.On<UmAgencyMappingChanged>(
        [this](UmAgencyMappingChanged &AMsg) { AgencyMappingChanged(AMsg); });
}

void TFrmMain::AgencyMappingChanged(const TUpdateOrderAgencyMappingStatusParams &AParams)
{
    const TStore *store = CurrentUser()->CurrentStore();
    if (IsTerminating() || store == nullptr)
        return;
    const QString orderAgencyId = AParams.OrderAgencyId;
    const bool isCouplingPlatform = (orderAgencyId == kHalvoV2 || orderAgencyId == kAngelsoft)
                                    && !AParams.MappingStatus.isEmpty();
    // The store read again (its links with it), nothing else of a store entry; the page follows
    // once the store is in.
    TCurrentStoreParams refresh;
    refresh.StoreId = store->GetStoreId();
    refresh.KeepsStoreOnFailure = true;
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FStoreEntry->Changes().Enter(refresh, [this, alive, orderAgencyId, isCouplingPlatform](bool) {
        if (!alive.IsAlive() || IsTerminating() || !isCouplingPlatform
            || FPages.ManageStores == nullptr || !IsTopPage(FPages.ManageStores))
            return;
        if (orderAgencyId == kHalvoV2)
            FPages.ManageStores->RefreshHalvoV2();
        else
            FPages.ManageStores->RefreshAngelsoft();
    });
    if (!isCouplingPlatform)
        return;
    // The platform's program took the code: the coupling-code popup has done its work.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("FrmGenerateCouplingCode"))
            if (auto *popup = dynamic_cast<TFendixFormBase *>(widget); popup && popup->InModalRun())
                popup->SetModalResult(ModalResults::mrOk);
    UmAddAlarm alarm;
    static_cast<TAlarmParams &>(alarm) = MappingAlarm(orderAgencyId, AParams.MappingStatus);
    WindowMessages::Send(alarm);
}
