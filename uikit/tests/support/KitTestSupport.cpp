#include "KitTestSupport.h"

#include "UFendixPaint.h"
#include "UFendixStyles.h"

#include <QDir>
#include <QFile>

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
    const QString dir = qEnvironmentVariable("DALVENOR_SOURCE_DIR", QStringLiteral(DALVENOR_TEST_SOURCE_DIR));
    QFile file(QDir(dir).filePath(QStringLiteral("resources/styles/style_%1.json").arg(ASetName)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void AddShippedStyles(TTestKitHost &AHost)
{
    AHost.FResources.insert(QStringLiteral("style_default"), ShippedStyleText(QStringLiteral("default")));
    AHost.FResources.insert(QStringLiteral("style_dark"), ShippedStyleText(QStringLiteral("dark")));
}

TColorStatusType TTestPaintedControl::CurrentStatus() const
{
    if (!isEnabled())
        return cstDisabled;
    if (IsPressed())
        return cstPressed;
    if (IsHovered())
        return cstHovered;
    if (hasFocus())
        return cstFocused;
    return cstNormal;
}

void TTestPaintedControl::DrawControl(QPainter &APainter)
{
    const TColorStatusType status = CurrentStatus();
    PaintRoundedBox(APainter, QRectF(rect()), ScaledBorderRoundRadius(),
                    ColorsBack().Color(status), ColorsBorder().Color(status), BorderWidth());
}
