#include "KitTestSupport.h"

#include "UFendixFormBases.h"
#include "UFendixPaint.h"
#include "UFendixStyles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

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

namespace {

void AddLocaleLeaves(QHash<QString, QString> &ATable, const QJsonObject &AObject,
                     const QString &APath)
{
    for (auto it = AObject.begin(); it != AObject.end(); ++it) {
        const QString key = APath.isEmpty() ? it.key() : APath + u'.' + it.key();
        if (it->isObject())
            AddLocaleLeaves(ATable, it->toObject(), key);
        else if (it->isString())
            ATable.insert(key, it->toString());
    }
}

} // namespace

void AddShippedKoreanTexts(TTestKitHost &AHost)
{
    const QString dir =
        qEnvironmentVariable("DALVENOR_SOURCE_DIR", QStringLiteral(DALVENOR_TEST_SOURCE_DIR));
    QFile file(QDir(dir).filePath(QStringLiteral("resources/locales/locales_kokr.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    AddLocaleLeaves(AHost.FLocale, QJsonDocument::fromJson(file.readAll()).object(), {});
}

namespace {

// Pixels whose channels differ by more than 48, as a share of all pixels; 1 for a size change.
double DifferentShare(const QImage &AActual, const QImage &AGolden)
{
    if (AActual.size() != AGolden.size())
        return 1.0;
    const QImage a = AActual.convertToFormat(QImage::Format_ARGB32);
    const QImage g = AGolden.convertToFormat(QImage::Format_ARGB32);
    qint64 different = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = g.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) > 48 || qAbs(qGreen(p) - qGreen(q)) > 48
                || qAbs(qBlue(p) - qBlue(q)) > 48)
                ++different;
        }
    return double(different) / double(a.width() * a.height());
}

} // namespace

QImage RenderOf(QWidget *AWidget, const QColor &ABackground)
{
    QImage image(AWidget->size(), QImage::Format_ARGB32);
    image.fill(ABackground);
    AWidget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void CheckControlShot(const QString &AName, const QString &ASet, const QImage &AImage)
{
    const QString outDir = qEnvironmentVariable("DALVENOR_BINARY_DIR", QDir::tempPath());
    const QString shot =
        QDir(outDir).filePath(QStringLiteral("uikit_shot_%1_%2.png").arg(AName, ASet));
    EXPECT_TRUE(AImage.save(shot)) << shot.toStdString();
    if (ASet != QStringLiteral("default"))
        return;
    const QString sourceDir =
        qEnvironmentVariable("DALVENOR_SOURCE_DIR", QStringLiteral(DALVENOR_TEST_SOURCE_DIR));
    const QString golden =
        QDir(sourceDir).filePath(QStringLiteral("uikit/tests/golden/%1.png").arg(AName));
    if (qEnvironmentVariableIsSet("DALVENOR_UPDATE_GOLDEN")) {
        EXPECT_TRUE(AImage.save(golden)) << golden.toStdString();
        return;
    }
    const QImage expected(golden);
    ASSERT_FALSE(expected.isNull()) << "no golden image " << golden.toStdString();
    EXPECT_LE(DifferentShare(AImage, expected), 0.02) << AName.toStdString();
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
