#include "WindowTests.h"

#include "TestPaths.h"

#include "UFendixFormBases.h"
#include "UFendixKitProgramHost.h"
#include "UFendixStyles.h"
#include "UGuiThreadCalls.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

// ---- The kit's host and screens --------------------------------------------------------------

TScopedTestHost::TScopedTestHost() : FPrevious(InstallKitHost(&Host))
{
    FreeFendixStyles();
}

TScopedTestHost::~TScopedTestHost()
{
    FreeFendixStyles();
    InstallKitHost(FPrevious);
}

void UseTemporaryHome()
{
    static QTemporaryDir home;
    static const bool set = [] {
        qputenv("HOME", home.path().toUtf8());
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
        return true;
    }();
    (void)set;
}

TScopedProgramKitHost::TScopedProgramKitHost(std::function<QString()> AStyleName)
{
    TFendixKitProgramHost::TSettingReaders readers;
    readers.StyleName = std::move(AStyleName);
    ProgramKitHost().SetSettingReaders(std::move(readers));
    FPrevious = InstallKitHost(&ProgramKitHost());
}

TScopedProgramKitHost::~TScopedProgramKitHost()
{
    InstallKitHost(FPrevious);
    ProgramKitHost().SetSettingReaders({});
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

QString ShippedStyleText(const QString &ASetName)
{
    QFile file(QDir(TestSourceDir())
                   .filePath(QStringLiteral("resources/styles/style_%1.json").arg(ASetName)));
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
    QFile file(
        QDir(TestSourceDir()).filePath(QStringLiteral("resources/locales/locales_kokr.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    AddLocaleLeaves(AHost.FLocale, QJsonDocument::fromJson(file.readAll()).object(), {});
}

TWindowKit::TWindowKit(const QString &ASet)
{
    AddShippedStyles(Scope.Host);
    AddShippedKoreanTexts(Scope.Host);
    Scope.Host.FStyleName = ASet;
}

QString TWindowKit::Text(const char *AKey) const
{
    return Scope.Host.FLocale.value(QString::fromLatin1(AKey));
}

// ---- Pictures --------------------------------------------------------------------------------

std::string StyleSetName(const ::testing::TestParamInfo<const char *> &AInfo)
{
    return std::string(AInfo.param);
}

void SaveShot(const QString &AFolder, const QString &AName, const QString &ASet,
              const QImage &AImage)
{
    const QString outDir = qEnvironmentVariable("DALVENOR_BINARY_DIR", QDir::tempPath());
    const QString path =
        QDir(outDir).filePath(QStringLiteral("%1_shot_%2_%3.png").arg(AFolder, AName, ASet));
    EXPECT_FALSE(AImage.isNull()) << path.toStdString();
    EXPECT_TRUE(AImage.save(path)) << path.toStdString();
}

QImage ShootWindow(const QString &AFolder, const QString &AName, const QString &ASet,
                   QWidget *AWidget)
{
    const QImage image = AWidget->grab().toImage();
    SaveShot(AFolder, AName, ASet, image);
    return image;
}

QImage RenderOf(QWidget *AWidget, const QColor &ABackground)
{
    QImage image(AWidget->size(), QImage::Format_ARGB32);
    image.fill(ABackground);
    AWidget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

int CountColor(const QImage &AImage, const QRect &ARect, const QColor &AColor, int ATolerance)
{
    int count = 0;
    const QRect r = ARect.intersected(AImage.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = AImage.pixelColor(x, y);
            if (ATolerance == 0 ? c == AColor
                                : qAbs(c.red() - AColor.red()) <= ATolerance
                                      && qAbs(c.green() - AColor.green()) <= ATolerance
                                      && qAbs(c.blue() - AColor.blue()) <= ATolerance)
                ++count;
        }
    return count;
}

// ---- Modal runs ------------------------------------------------------------------------------

namespace {

constexpr int kPollIntervalMs = 5;

} // namespace

namespace {

struct TPoll
{
    std::function<bool()> Try;
    QDeadlineTimer Deadline;
};

void Attempt(const std::shared_ptr<TPoll> &APoll)
{
    if (APoll->Try() || APoll->Deadline.hasExpired())
        return;
    QTimer::singleShot(kPollIntervalMs, qApp, [APoll] { Attempt(APoll); });
}

} // namespace

void PollUntil(std::function<bool()> ATry, int ATimeoutMs)
{
    // The first try comes after what is queued now (a modal run started right after this call
    // has shown its window by then); the next ones come every few milliseconds. The calls belong
    // to the application, so they run in any loop and outlive the caller's frame.
    auto poll = std::make_shared<TPoll>(TPoll{std::move(ATry), QDeadlineTimer(ATimeoutMs)});
    CallLater(qApp, [poll] { Attempt(poll); });
}

TWindowWatch::TWindowWatch(std::function<void()> AOnTick)
{
    QObject::connect(&FTimer, &QTimer::timeout, &FTimer, std::move(AOnTick));
    FTimer.start(kPollIntervalMs);
}

// ---- Real input ------------------------------------------------------------------------------

void ClickOn(QWidget *AWidget, QPoint APos)
{
    QTest::mouseClick(AWidget, Qt::LeftButton, {}, APos);
}

void ClickWindowAt(QWindow *AWindow, QPoint APos)
{
    QTest::mouseClick(AWindow, Qt::LeftButton, {}, APos);
}

void PressKey(QWidget *AWidget, Qt::Key AKey, Qt::KeyboardModifiers AModifiers)
{
    QTest::keyClick(AWidget, AKey, AModifiers);
}

void PressKey(QWindow *AWindow, Qt::Key AKey, Qt::KeyboardModifiers AModifiers)
{
    QTest::keyClick(AWindow, AKey, AModifiers);
}
