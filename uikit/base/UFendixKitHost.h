#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <exception>

// What the kit needs from the program: the style-set name, resource texts, translated texts,
// a few settings and the logger. The program installs one host at start-up (before the first
// form); tests install their own. Without an installed host the kit uses a silent default
// (style set "default", no resources, empty texts, logs dropped).
//
// GUI thread only.

enum class TKitLogLevel { Trace, Debug, Info, Warn, Error, Fatal };

class IFendixKitHost
{
public:
    virtual ~IFendixKitHost() = default;

    // The setting "general.styleName": the style set of all forms.
    [[nodiscard]] virtual QString StyleName() const = 0;
    // Names of the program's data resources (all of them; the kit picks those it reads).
    [[nodiscard]] virtual QStringList ResourceNames() const = 0;
    // The data resource AName as text, deciphered; empty text on any error.
    [[nodiscard]] virtual QString LoadResourceText(const QString &AName) const = 0;
    // The current locale's text for the dotted key; empty when absent.
    [[nodiscard]] virtual QString LocaleText(const QString &AKey) const = 0;
    virtual void Log(TKitLogLevel ALevel, const QString &ACode, const QString &AMessage,
                     const nlohmann::ordered_json &AData) = 0;

    // The setting "screen.scale": the user's extra zoom of all windows.
    [[nodiscard]] virtual double ScreenScale() const { return 1.0; }
    // The setting "screen.monitor-index"; -1 means the primary monitor.
    [[nodiscard]] virtual int MonitorIndex() const { return -1; }
    // The setting "general.low-performance-mode": switches off animations.
    [[nodiscard]] virtual bool LowPerformanceMode() const { return false; }
    // The setting "general.use-virtual-keyboard": entering an edit shows the on-screen keyboard.
    [[nodiscard]] virtual bool UseVirtualKeyboard() const { return false; }
    // True while the signed-in user has agreed to the privacy policy: page sessions are
    // recorded and logged only then.
    [[nodiscard]] virtual bool SendPatternData() const { return false; }
    // The server-synchronised clock.
    [[nodiscard]] virtual QDateTime Now() const { return QDateTime::currentDateTime(); }
};

// The installed host (a silent default until one is installed). The kit does not own it.
[[nodiscard]] IFendixKitHost &KitHost();
// Installs AHost (nullptr restores the silent default); returns the previous one.
IFendixKitHost *InstallKitHost(IFendixKitHost *AHost);

// Logs an exception that the kit swallows (the place goes into the entry's data), at ALevel.
void KitLogSwallowed(const QString &ACode, const QString &APlace, const std::exception *AError,
                     TKitLogLevel ALevel = TKitLogLevel::Error);
