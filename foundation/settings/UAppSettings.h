#pragma once

#include "UAppSettings.Default.h"

#include <memory>

// Holds the program's settings. Made on the first call of AppSettings() (which loads and converts
// the settings file and saves it at once); freed when the program ends, without saving.
class TAppSettings final
{
public:
    TAppSettings();
    // The settings on the file at ASettingPath instead of the program's data folder.
    explicit TAppSettings(const QString &ASettingPath);
    ~TAppSettings();
    TAppSettings(const TAppSettings &) = delete;
    TAppSettings &operator=(const TAppSettings &) = delete;

    [[nodiscard]] TDefaultAppSetting &Default() { return *FDefaultSetting; }

private:
    std::unique_ptr<TDefaultAppSetting> FDefaultSetting;
};

// The program's settings singleton; created thread-safely on first use.
[[nodiscard]] TAppSettings &AppSettings();
