#pragma once

// What the window benchmark programs share: the program's kit host with a user signed in to
// store 101, frames shown offscreen, and the program around the benchmarks (an offscreen
// application with a home of its own, the fixture made before the runs, the figures printed
// after them).

#include "BenchReporter.h"
#include "UFendixKitHost.h"
#include "UFendixKitProgramHost.h"
#include "UUsers.h"

#include <QApplication>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// The store the benchmarks sign in to.
inline constexpr int kBenchStoreId = 101;

// The program's kit host and a user signed in to store 101, its current store.
inline void SignInBenchStore()
{
    InstallKitHost(&ProgramKitHost());
    (void)CurrentUser()->StoreUserList().FromJsonString(QStringLiteral(
        R"([{"userId":1,"storeId":101,"status":"APPROVED","store":{"storeId":101,"status":"APPROVED","productPrepareTime":10,"updatedAt":0}}])"));
    CurrentUser()->SetCurrentStore(CurrentUser()->StoreUserList().GetStore(kBenchStoreId));
}

// AFrame shown offscreen, at ASize when one is given (a popup keeps its own).
inline void ShowOffscreen(QWidget &AFrame, QSize ASize = QSize())
{
    AFrame.setAttribute(Qt::WA_DontShowOnScreen);
    if (ASize.isValid())
        AFrame.resize(ASize);
    AFrame.show();
}

// The benchmark program: an offscreen application (unless the caller chose a platform) with a
// home of its own (the program's settings and files never touch the user's), AFixture made
// before the runs and dropped after them, AReport printing the figures once all ran. AFlags go
// before the command line's own flags, which may override them (e.g.
// "--benchmark_repetitions=5").
template <class TFixture>
int RunBenchProgram(int argc, char **argv, std::unique_ptr<TFixture> &AFixture,
                    const std::function<void(const TBenchReporter &)> &AReport,
                    std::initializer_list<const char *> AFlags = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    QApplication app(argc, argv);
    AFixture = std::make_unique<TFixture>();
    std::vector<std::string> flags(AFlags.begin(), AFlags.end());
    std::vector<char *> args(argv, argv + argc);
    for (std::size_t i = 0; i < flags.size(); ++i)
        args.insert(args.begin() + 1 + static_cast<std::ptrdiff_t>(i), flags[i].data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    TBenchReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    AReport(reporter);
    benchmark::Shutdown();
    AFixture.reset();
    return 0;
}
