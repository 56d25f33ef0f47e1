#pragma once

#include "TestCaseNames.h"

#include "UAnimationDriver.h"
#include "UFendixControls.h"
#include "UFendixKitHost.h"
#include "UFendixScreens.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

// A host the tests fill in: resources, locale texts and settings by hand; log entries recorded.
class TTestKitHost final : public IFendixKitHost
{
public:
    struct TEntry
    {
        TKitLogLevel Level;
        QString Code;
        QString Message;
        nlohmann::ordered_json Data;
    };

    QString FStyleName = QStringLiteral("default");
    QHash<QString, QString> FResources;
    QHash<QString, QString> FLocale;
    QList<TEntry> FLog;
    double FScreenScale = 1.0;
    int FMonitorIndex = -1;
    bool FLowPerformance = false;
    bool FUseVirtualKeyboard = false;
    bool FSendPatternData = false;
    QDateTime FNow = QDateTime(QDate(2026, 3, 1), QTime(12, 0));

    [[nodiscard]] QString StyleName() const override { return FStyleName; }
    [[nodiscard]] QStringList ResourceNames() const override { return FResources.keys(); }
    [[nodiscard]] QString LoadResourceText(const QString &AName) const override
    {
        return FResources.value(AName);
    }
    [[nodiscard]] QString LocaleText(const QString &AKey) const override
    {
        return FLocale.value(AKey);
    }
    void Log(TKitLogLevel ALevel, const QString &ACode, const QString &AMessage,
             const nlohmann::ordered_json &AData) override
    {
        FLog.append(TEntry{ALevel, ACode, AMessage, AData});
    }
    [[nodiscard]] double ScreenScale() const override { return FScreenScale; }
    [[nodiscard]] int MonitorIndex() const override { return FMonitorIndex; }
    [[nodiscard]] bool LowPerformanceMode() const override { return FLowPerformance; }
    [[nodiscard]] bool UseVirtualKeyboard() const override { return FUseVirtualKeyboard; }
    [[nodiscard]] bool SendPatternData() const override { return FSendPatternData; }
    [[nodiscard]] QDateTime Now() const override { return FNow; }
};

// Installs a test host for the lifetime of the object and frees the style registry around it.
class TScopedTestHost
{
public:
    TScopedTestHost();
    ~TScopedTestHost();
    TTestKitHost Host;

private:
    IFendixKitHost *FPrevious;
};

// Screens the tests choose.
class TTestScreens final : public IFendixScreens
{
public:
    QList<TScreenInfo> FScreens{TScreenInfo{QRect(0, 0, 1920, 1080), 96}};
    int FPrimary = 0;

    bool ScreenOf(const QWidget *, TScreenInfo &AInfo) const override
    {
        if (FScreens.isEmpty())
            return false;
        AInfo = FScreens[FPrimary];
        return true;
    }
    int Count() const override { return static_cast<int>(FScreens.size()); }
    TScreenInfo Screen(int AIndex) const override { return FScreens[AIndex]; }
    TScreenInfo Primary() const override { return FScreens[FPrimary]; }
};

// Forms at their design size for the object's lifetime: one 1024 x 728 monitor at 96 DPI and
// no main form yet.
class TDesignSizeScreens
{
public:
    TDesignSizeScreens();
    ~TDesignSizeScreens();
    TTestScreens Screens;

private:
    IFendixScreens *FPrevious;
};

// The animation driver on a hand-stepped clock, its timer off, for the object's lifetime.
class TManualAnimationClock
{
public:
    TManualAnimationClock();
    ~TManualAnimationClock();
    // ATimes steps of AMs milliseconds, each one a tick of the driver.
    void Step(int AMs, int ATimes = 1);
    TAnimationDriver &Driver = TAnimationDriver::Instance();
    qint64 NowMs = 1000;
};

// The text of a shipped style source ("default" or "dark").
[[nodiscard]] QString ShippedStyleText(const QString &ASetName);
// Loads both shipped sets into the host's resources under their resource names.
void AddShippedStyles(TTestKitHost &AHost);
// Puts every text of the shipped Korean locale table into the host's locale texts.
void AddShippedKoreanTexts(TTestKitHost &AHost);

// Saves AImage as uikit_shot_<name>_<set>.png in the build folder to be looked at and, for the
// default set, compares it with tests/golden/<name>.png with a tolerance for font rasterising
// (DALVENOR_UPDATE_GOLDEN=1 rewrites the golden image).
void CheckControlShot(const QString &AName, const QString &ASet, const QImage &AImage);

// AWidget and its children drawn on ABackground.
[[nodiscard]] QImage RenderOf(QWidget *AWidget, const QColor &ABackground = Qt::white);

// A plain styled control that paints its back and border colours by state, like the kit's
// controls do.
class TTestPaintedControl : public TFendixAnimationControl
{
    Q_OBJECT
public:
    using TFendixAnimationControl::TFendixAnimationControl;

protected:
    void DrawControl(QPainter &APainter) override;
};
