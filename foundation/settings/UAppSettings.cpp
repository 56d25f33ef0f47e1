/*
 * Both constructors differ only in the file the owned TDefaultAppSetting works on; if the first
 * AppSettings() call throws, the next retries.
 */
#include "UAppSettings.h"

TAppSettings::TAppSettings() : FDefaultSetting(std::make_unique<TDefaultAppSetting>()) {}

TAppSettings::TAppSettings(const QString &ASettingPath)
    : FDefaultSetting(std::make_unique<TDefaultAppSetting>(ASettingPath))
{
}

TAppSettings::~TAppSettings() = default;

TAppSettings &AppSettings()
{
    static TAppSettings instance;
    return instance;
}
