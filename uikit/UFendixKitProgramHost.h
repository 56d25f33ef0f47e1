#pragma once

#include "UFendixKitHost.h"

#include <functional>

// The program's kit host: resources from the program's enciphered resources, texts from the
// current locale table, entries to the logger handler (the kit's data blocks after the
// program's common log metadata), time from the server-synchronised clock.
// The settings come through readers the program sets from its settings file; until it does,
// each reads its documented default ("default", 1, the primary monitor, off, off).
//
// Install once at start-up, before the first form: InstallKitHost(&ProgramKitHost()).
class TFendixKitProgramHost final : public IFendixKitHost
{
public:
    struct TSettingReaders
    {
        std::function<QString()> StyleName;       // "general.styleName"
        std::function<double()> ScreenScale;      // "screen.scale"
        std::function<int()> MonitorIndex;        // "screen.monitor-index"
        std::function<bool()> LowPerformanceMode; // "general.low-performance-mode"
        std::function<bool()> UseVirtualKeyboard; // "general.use-virtual-keyboard"
        std::function<bool()> SendPatternData;    // the user agreed to the privacy policy
    };

    void SetSettingReaders(TSettingReaders AReaders) { FReaders = std::move(AReaders); }

    [[nodiscard]] QString StyleName() const override;
    [[nodiscard]] QStringList ResourceNames() const override;
    [[nodiscard]] QString LoadResourceText(const QString &AName) const override;
    [[nodiscard]] QString LocaleText(const QString &AKey) const override;
    void Log(TKitLogLevel ALevel, const QString &ACode, const QString &AMessage,
             const nlohmann::ordered_json &AData) override;
    [[nodiscard]] double ScreenScale() const override;
    [[nodiscard]] int MonitorIndex() const override;
    [[nodiscard]] bool LowPerformanceMode() const override;
    [[nodiscard]] bool UseVirtualKeyboard() const override;
    [[nodiscard]] bool SendPatternData() const override;
    [[nodiscard]] QDateTime Now() const override;

private:
    TSettingReaders FReaders;
};

// The one program host.
[[nodiscard]] TFendixKitProgramHost &ProgramKitHost();
