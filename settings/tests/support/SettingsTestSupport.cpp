/*
 * Puts a settings page test on a known footing and lets it compare the page with what was really
 * saved. The fixture moves to a temporary home, resets and saves the program's settings, then
 * attaches the page to the main form, and Open shows it on one tab. SettingsFile reads the disk
 * afresh on each call, and ValueAt picks single values out of the result.
 */
#include "support/SettingsTestSupport.h"

#include "UAlarmSettingRules.h"
#include "UAppSettings.h"
#include "UFrmToastMessage.h"
#include "UFrmWidget.h"

#include <QFile>

namespace SettingsTests {

nlohmann::ordered_json SettingsFile()
{
    QFile file(TDefaultAppSetting::DefaultSettingPath());
    if (!file.open(QIODevice::ReadOnly))
        return nlohmann::ordered_json::object();
    // With exceptions off, broken JSON gives a discarded value. That is no object, so ValueAt
    // answers null for it and the test does not end in a throw.
    return nlohmann::ordered_json::parse(file.readAll().toStdString(), nullptr, false);
}

nlohmann::ordered_json ValueAt(const nlohmann::ordered_json &ADocument, const char *APath)
{
    const nlohmann::ordered_json *at = &ADocument;
    // For {"a":{"b":1}} the path "a.b" steps to the inner object and then to 1, while "a.b.c"
    // gives null because 1 is no object.
    for (const QString &part : QString::fromLatin1(APath).split(u'.')) {
        if (!at->is_object())
            return nullptr;
        const auto found = at->find(part.toStdString());
        if (found == at->end())
            return nullptr;
        at = &*found;
    }
    return *at;
}

void ResetSettings()
{
    TDefaultAppSetting &settings = AppSettings().Default();
    settings.SetScreenScale(1.0);
    settings.SetMonitorIndex(0);
    settings.SetLowPerformanceMode(false);
    settings.SetAutoLogin(false);
    settings.SetPassword(QString());
    settings.SetUseVirtualKeyboard(false);
    settings.SetUseProgramAutoExecute(false);
    settings.SetUsePrinter(false);
    settings.ClearPrinterSettings();
    settings.SetNotPrintOrderAgencyIds({});
    settings.SetUseCid(false);
    // Deleting index 0 until the count is zero avoids stepping an index through a shrinking list.
    while (settings.CidDeviceCount() > 0)
        settings.DeleteCidDeviceSetting(0);
    settings.SetEnableOrderDeliveryAlarm(true);
    settings.SetSoundEffectVolume(AlarmSettings::kMaxVolume);
    settings.SetAdditionalAlarmAmount(static_cast<int>(AlarmSettings::kAmountSuggested));
    for (const AlarmSettings::TSoundToggle &toggle : AlarmSettings::SoundToggles())
        (settings.*toggle.Write)(true);
    settings.SetMainAddressType(TAddressType::atRoad);
    settings.SetAddressSearchType(TAddressSearchType::astVexaSearch);
    settings.SetUseWidget(true);
    settings.SetWidgetType(TWidgetType::wtDetail);
    settings.SetAlwaysWidget(false);
    settings.SetWidgetStyleName(QStringLiteral("default"));
    settings.SaveSettingFile();
}

} // namespace SettingsTests

SettingsPageFixture::SettingsPageFixture(const QString &ASet) : Kit(ASet)
{
    // The home has to change first: ResetSettings saves, and would otherwise write into the
    // settings of whoever runs the tests.
    UseTemporaryHome();
    SettingsTests::ResetSettings();
    Main.show();
    Page = TFrameSettingsMain::Attach(&Main);
}

SettingsPageFixture::~SettingsPageFixture()
{
    TFrmToastMessage::FreeToast();
    TFrmWidget::FreeWidget();
    // Deleted here because the members, Main among them, are destroyed only after this body has
    // run.
    delete Page;
}

void SettingsPageFixture::Open(GeneralSettings::TSettingsTab ATab)
{
    Page->setGeometry(Main.rect());
    Page->show();
    Page->Initialize();
    Page->RefreshSettings(static_cast<int>(ATab), false);
}
