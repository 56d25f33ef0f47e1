#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

// Prints like the console reporter and keeps each benchmark's figures for the ratio lines a
// benchmark program prints at its end.
class TBenchReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &AReports) override
    {
        for (const Run &run : AReports) {
            if (run.iterations <= 0 || run.run_type != Run::RT_Iteration)
                continue;
            TFigures &figures = FFigures[run.benchmark_name()];
            figures.Time = run.GetAdjustedRealTime();
            figures.Seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            const auto rate = run.counters.find("items_per_second");
            figures.Rate = rate == run.counters.end() ? 0.0 : rate->second.value;
        }
        ConsoleReporter::ReportRuns(AReports);
    }

    // Real time per iteration in the benchmark's own unit; 0 when it did not run.
    [[nodiscard]] double Time(const std::string &AName) const { return Find(AName).Time; }
    // Real time per iteration in seconds; 0 when it did not run.
    [[nodiscard]] double Seconds(const std::string &AName) const { return Find(AName).Seconds; }
    // Items per second of the first benchmark whose name starts with APrefix; 0 when none ran.
    [[nodiscard]] double Rate(const std::string &APrefix) const
    {
        for (const auto &[name, figures] : FFigures) {
            if (name.rfind(APrefix, 0) == 0)
                return figures.Rate;
        }
        return 0.0;
    }

private:
    struct TFigures
    {
        double Time = 0.0;
        double Seconds = 0.0;
        double Rate = 0.0;
    };
    [[nodiscard]] TFigures Find(const std::string &AName) const
    {
        const auto it = FFigures.find(AName);
        return it == FFigures.end() ? TFigures{} : it->second;
    }

    std::map<std::string, TFigures> FFigures;
};

// The frame-time lines of a screen benchmark: for each of AFrames that ran, its time per frame
// in milliseconds against the 16 ms target and its ratio to the floor AFloor (described by
// AFloorText, e.g. "the plain text grid"). Times are in the benchmarks' unit, milliseconds.
inline void PrintFrameTimes(const TBenchReporter &AReporter,
                            std::initializer_list<const char *> AFrames, const char *AFloor,
                            const char *AFloorText)
{
    constexpr double kFrameTargetMs = 16.0;
    const double floor = AReporter.Time(AFloor);
    for (const char *name : AFrames) {
        const double time = AReporter.Time(name);
        if (time <= 0)
            continue;
        std::printf("%s: %.2f ms per frame (target under %.0f ms: %s)", name, time, kFrameTargetMs,
                    time < kFrameTargetMs ? "met" : "MISSED");
        if (floor > 0)
            std::printf(", %.2fx %s", time / floor, AFloorText);
        std::printf("\n");
    }
#if defined(__SANITIZE_ADDRESS__)
    std::printf("(a sanitizer build: the 16 ms target is for optimised builds)\n");
#endif
}

// The value at AFraction (0.5 the median, 0.99 the p99) of samples that are not empty.
[[nodiscard]] inline double Percentile(std::vector<double> AValues, double AFraction)
{
    std::sort(AValues.begin(), AValues.end());
    const auto index =
        static_cast<std::size_t>(AFraction * static_cast<double>(AValues.size() - 1) + 0.5);
    return AValues.at(std::min(index, AValues.size() - 1));
}
