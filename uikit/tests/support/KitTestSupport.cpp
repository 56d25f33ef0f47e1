#include "KitTestSupport.h"

#include "UFendixFormBases.h"
#include "UFendixPaint.h"
#include "UFendixStyles.h"

#include <QDir>
#include <QFile>

#include <cctype>

TScopedTestHost::TScopedTestHost() : FPrevious(InstallKitHost(&Host))
{
    FreeFendixStyles();
}

TScopedTestHost::~TScopedTestHost()
{
    FreeFendixStyles();
    InstallKitHost(FPrevious);
}

QString ShippedStyleText(const QString &ASetName)
{
    const QString dir =
        qEnvironmentVariable("DALVENOR_SOURCE_DIR", QStringLiteral(DALVENOR_TEST_SOURCE_DIR));
    QFile file(QDir(dir).filePath(QStringLiteral("resources/styles/style_%1.json").arg(ASetName)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void AddShippedStyles(TTestKitHost &AHost)
{
    AHost.FResources.insert(QStringLiteral("style_default"),
                            ShippedStyleText(QStringLiteral("default")));
    AHost.FResources.insert(QStringLiteral("style_dark"), ShippedStyleText(QStringLiteral("dark")));
}

void TTestPaintedControl::DrawControl(QPainter &APainter)
{
    PaintFace(APainter, ColorStatus());
}

TDesignSizeScreens::TDesignSizeScreens() : FPrevious(InstallKitScreens(&Screens))
{
    Screens.FScreens = {TScreenInfo{QRect(0, 0, kDesignWidth, kDesignHeight), 96}};
    TFendixFormBase::SetMainForm(nullptr);
}

TDesignSizeScreens::~TDesignSizeScreens()
{
    TFendixFormBase::SetMainForm(nullptr);
    InstallKitScreens(FPrevious);
}

TManualAnimationClock::TManualAnimationClock()
{
    Driver.SetTimerEnabled(false);
    Driver.SetClock([this] { return NowMs; });
}

TManualAnimationClock::~TManualAnimationClock()
{
    Driver.SetJumpToEnd(false);
    Driver.ResetClock();
    Driver.SetTimerEnabled(true);
}

void TManualAnimationClock::Step(int AMs, int ATimes)
{
    for (int i = 0; i < ATimes; ++i) {
        NowMs += AMs;
        Driver.Tick();
    }
}
