#pragma once

// What the store menu benchmarks share beside the program around them (BenchProgram.h): a
// menu's groups as the server sends them, a scroll step of an option popup, and the counts of
// what the frames made.

#include "BenchProgram.h"

#include <QImage>
#include <QString>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

namespace ProductsBench {

using json = nlohmann::ordered_json;

inline constexpr int kStoreId = kBenchStoreId;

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

} // namespace ProductsBench
