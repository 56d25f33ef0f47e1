// Creating and styling a form of 300 kit controls, beside creating 300 plain QWidgets in the same
// run. Prints the ratio kit / plain.

#include "BenchReporter.h"
#include "UFendixControls.h"
#include "UFendixFormBases.h"
#include "UFendixKitHost.h"
#include "UFendixScreens.h"
#include "UFendixStyles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

// main installs a host and a screen source that live on its stack, loads the styles, and only then
// lets the benchmark library run the two timed loops. The kit loop builds a TBenchForm through the
// form base's factory; the plain loop gives bare QWidgets the same count and geometry, so the two
// differ in the kit's own work. The reporter collects both times under the benchmark functions'
// names, and main divides them. The host and the screens are uninstalled before they go out of
// scope.
constexpr int kControlCount = 300;

// Handed out in turn by control index: ten ids over 300 controls give 30 controls of each, and
// control 23 gets entry 3, "edits".
const char *const kStyleIds[] = {"buttons-depressed-large-primary",
                                 "buttons-outlined-small-normal",
                                 "labels-body1-regular-black",
                                 "edits",
                                 "panels-rounded",
                                 "checkboxes",
                                 "toggle-switches",
                                 "dropdownboxes",
                                 "tabs-sub-navigation",
                                 "bevels-grey"};

// A file that can't be opened gives an empty string and no message, so a wrong root is not
// reported here.
QString ReadStyle(const char *ASet)
{
    // The style sources sit beside this file's folder in the source tree.
    const QString root = qEnvironmentVariable(
        "DALVENOR_SOURCE_DIR", QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + "/..");
    QFile file(QDir(root).filePath(QStringLiteral("resources/styles/style_%1.json").arg(ASet)));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Both style texts are read once in the constructor and then served from memory, so later lookups
// touch no file.
class TBenchHost final : public IFendixKitHost
{
public:
    TBenchHost()
    {
        FResources.insert({QStringLiteral("style_default"), ReadStyle("default")});
        FResources.insert({QStringLiteral("style_dark"), ReadStyle("dark")});
    }
    QString StyleName() const override { return QStringLiteral("default"); }
    QStringList ResourceNames() const override
    {
        QStringList names;
        for (const auto &entry : FResources)
            names.append(entry.first);
        return names;
    }
    QString LoadResourceText(const QString &AName) const override
    {
        // An unknown name gives a null string, not an error.
        const auto it = FResources.find(AName);
        return it == FResources.end() ? QString() : it->second;
    }
    QString LocaleText(const QString &AKey) const override { return AKey; }
    // Discards every entry, so log output adds nothing to the measured time.
    void Log(TKitLogLevel, const QString &, const QString &,
             const nlohmann::ordered_json &) override
    {
    }

private:
    std::map<QString, QString> FResources;
};

// One fixed screen, whatever widget or index is asked for, keeps the form's geometry independent
// of the machine's monitors.
class TFixedScreens final : public IFendixScreens
{
public:
    bool ScreenOf(const QWidget *, TScreenInfo &AInfo) const override
    {
        AInfo = Primary();
        return true;
    }
    int Count() const override { return 1; }
    TScreenInfo Screen(int) const override { return Primary(); }
    TScreenInfo Primary() const override { return TScreenInfo{QRect(0, 0, 1920, 1080), 96}; }
};

class TBenchForm final : public TFendixFormBase
{
public:
    TBenchForm()
    {
        resize(1024, 728);
        for (int i = 0; i < kControlCount; ++i) {
            auto *control = new TFendixAnimationControl(this);
            // Twenty to a row, in steps of 50 x 48: control 299 lands in column 19, row 14, at
            // (950, 672), and ends at (998, 712), still inside the 1024 x 728 form.
            control->setGeometry((i % 20) * 50, (i / 20) * 48, 48, 40);
            control->SetStyleId(QString::fromLatin1(kStyleIds[i % std::size(kStyleIds)]));
            control->SetTextLocaleId(QStringLiteral("text.Commons.ok"));
            control->AnimationSettings().Enabled = true;
        }
    }
};

void BM_KitFormCreateAndStyle(benchmark::State &AState)
{
    for (auto _ : AState) {
        // Each pass starts without a main form, so none is carried over from the pass before.
        TFendixFormBase::SetMainForm(nullptr);
        // The form is freed at the end of each pass, so the time covers destroying it and its
        // child controls as well as creating them.
        std::unique_ptr<TBenchForm> form(TFendixFormBase::CreateForm<TBenchForm>());
        benchmark::DoNotOptimize(form.get());
    }
}
BENCHMARK(BM_KitFormCreateAndStyle)->Unit(benchmark::kMicrosecond);

void BM_PlainWidgetsCreate(benchmark::State &AState)
{
    for (auto _ : AState) {
        auto form = std::make_unique<QWidget>();
        form->resize(1024, 728);
        for (int i = 0; i < kControlCount; ++i) {
            // The parent owns the child, so freeing the form frees all 300, inside the timing just
            // as in the kit loop.
            auto *w = new QWidget(form.get());
            w->setGeometry((i % 20) * 50, (i / 20) * 48, 48, 40);
        }
        benchmark::DoNotOptimize(form.get());
    }
}
BENCHMARK(BM_PlainWidgetsCreate)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform plugin when constructed. A value
    // already set from outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TBenchHost host;
    InstallKitHost(&host);
    TFixedScreens screens;
    InstallKitScreens(&screens);
    (void)FendixStyles(); // the style sets load once per program, outside the timed loop

    benchmark::Initialize(&argc, argv);
    TBenchReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double kit = reporter.Time("BM_KitFormCreateAndStyle");
    const double plain = reporter.Time("BM_PlainWidgetsCreate");
    // Guards the division: without a positive time for both there is no ratio to print.
    if (kit > 0 && plain > 0)
        std::printf("kit form of %d styled controls / %d plain QWidgets: %.2fx\n", kControlCount,
                    kControlCount, kit / plain);
    benchmark::Shutdown();
    TFendixFormBase::SetMainForm(nullptr);
    InstallKitScreens(nullptr);
    InstallKitHost(nullptr);
    return 0;
}
