#pragma once

// What the store menu benchmarks share: the signed-in store 101 on the program's kit host, a
// menu's groups as the server sends them, frames shown offscreen, a scroll step of an option
// popup, and the program around the benchmarks (an offscreen application with a home of its
// own, the fixture made before the runs, the figures printed after them).

#include "BenchReporter.h"
#include "UFendixKitHost.h"
#include "UFendixKitProgramHost.h"
#include "UUsers.h"

#include <QApplication>
#include <QImage>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace ProductsBench {

using json = nlohmann::ordered_json;

inline constexpr int kStoreId = 101;

// The program's kit host and a user signed in to store 101, its current store.
inline void SignInStore()
{
    InstallKitHost(&ProgramKitHost());
    (void)CurrentUser()->StoreUserList().FromJsonString(QStringLiteral(
        R"([{"userId":1,"storeId":101,"status":"APPROVED","store":{"storeId":101,"status":"APPROVED","productPrepareTime":10,"updatedAt":0}}])"));
    CurrentUser()->SetCurrentStore(CurrentUser()->StoreUserList().GetStore(kStoreId));
}

// The store's groups 1 .. ACount, named "그룹 <n>" and sorted by number; with AMarkDefault the
// first is the store's default group.
[[nodiscard]] inline QString GroupsReply(int ACount, bool AMarkDefault)
{
    json groups = json::array();
    for (int g = 1; g <= ACount; ++g) {
        json group = {{"storeProductGroupId", g},
                      {"storeId", kStoreId},
                      {"name", "그룹 " + std::to_string(g)},
                      {"sort", g}};
        if (AMarkDefault)
            group["isDefault"] = g == 1;
        groups.push_back(group);
    }
    return QString::fromStdString(groups.dump());
}

// AFrame shown offscreen, at ASize when one is given (a popup keeps its own).
inline void ShowOffscreen(QWidget &AFrame, QSize ASize = QSize())
{
    AFrame.setAttribute(Qt::WA_DontShowOnScreen);
    if (ASize.isValid())
        AFrame.resize(ASize);
    AFrame.show();
}

// A scroll step of AStepPx through an option popup's list (back to the top at the end), then
// the repaint into AFrame.
template <class TChooser>
void ScrollChooserFrames(benchmark::State &AState, TChooser &AChooser, QImage &AFrame, int AStepPx)
{
    for (auto _ : AState) {
        const int next = AChooser.ScrollPosition() >= AChooser.ScrollRange()
                             ? 0
                             : AChooser.ScrollPosition() + AStepPx;
        AChooser.ScrollTo(next);
        AChooser.render(&AFrame);
        benchmark::DoNotOptimize(AFrame.constBits());
    }
}

// How many group buttons and option rows the frames made: only the shown ones.
template <class TMenu, class TChooser>
void PrintMadeCounts(int AGroups, const TMenu &AMenu, int AOptions, const TChooser &AChooser)
{
    std::printf("group buttons made for %d groups: %d (%d shown a page); option rows made for %d "
                "options: %d\n",
                AGroups, AMenu.MadeButtonCount(), AMenu.GroupsPerPage(), AOptions,
                AChooser.MadeRowCount());
}

// The benchmark program: an offscreen application (unless the caller chose a platform) with a
// home of its own, AFixture made before the runs and dropped after them, AReport printing the
// figures once all ran.
template <class TFixture>
int Run(int argc, char **argv, std::unique_ptr<TFixture> &AFixture,
        const std::function<void(const TBenchReporter &)> &AReport)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    QApplication app(argc, argv);
    AFixture = std::make_unique<TFixture>();
    benchmark::Initialize(&argc, argv);
    TBenchReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    AReport(reporter);
    benchmark::Shutdown();
    AFixture.reset();
    return 0;
}

} // namespace ProductsBench
