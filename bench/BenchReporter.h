#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The calling thread's CPU time in nanoseconds.
[[nodiscard]] inline std::int64_t ThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The value at AFraction (0.5 the median, 0.99 the p99) of samples that are not empty.
[[nodiscard]] inline double Percentile(std::vector<double> AValues, double AFraction)
{
    std::sort(AValues.begin(), AValues.end());
    const auto index =
        static_cast<std::size_t>(AFraction * static_cast<double>(AValues.size() - 1) + 0.5);
    return AValues.at(std::min(index, AValues.size() - 1));
}

// Prints like the console reporter and keeps each benchmark's figures for the ratio lines a
// benchmark program prints at its end. A benchmark run several times (--benchmark_repetitions or
// Repetitions) answers the median of its repetitions, under its name without "/repeats:N".
class TBenchReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &AReports) override
    {
        for (const Run &run : AReports) {
            if (run.iterations <= 0 || run.run_type != Run::RT_Iteration)
                continue;
            benchmark::BenchmarkName name = run.run_name;
            name.repetitions.clear();
            TSamples &samples = FSamples[name.str()];
            samples.Time.push_back(run.GetAdjustedRealTime());
            samples.Seconds.push_back(run.real_accumulated_time
                                      / static_cast<double>(run.iterations));
            const auto rate = run.counters.find("items_per_second");
            samples.Rate.push_back(rate == run.counters.end() ? 0.0 : rate->second.value);
        }
        ConsoleReporter::ReportRuns(AReports);
    }

    // Real time per iteration in the benchmark's own unit; 0 when it did not run.
    [[nodiscard]] double Time(const std::string &AName) const { return MedianOf(Find(AName).Time); }
    // Real time per iteration in seconds; 0 when it did not run.
    [[nodiscard]] double Seconds(const std::string &AName) const
    {
        return MedianOf(Find(AName).Seconds);
    }
    // Items per second of the first benchmark whose name starts with APrefix; 0 when none ran.
    [[nodiscard]] double Rate(const std::string &APrefix) const
    {
        for (const auto &[name, samples] : FSamples) {
            if (name.rfind(APrefix, 0) == 0)
                return MedianOf(samples.Rate);
        }
        return 0.0;
    }
    // How many times the benchmark ran, and the least and the greatest of its times.
    [[nodiscard]] std::size_t Repetitions(const std::string &AName) const
    {
        return Find(AName).Time.size();
    }
    [[nodiscard]] std::pair<double, double> TimeSpread(const std::string &AName) const
    {
        const std::vector<double> &times = Find(AName).Time;
        if (times.empty())
            return {0.0, 0.0};
        const auto [least, greatest] = std::minmax_element(times.begin(), times.end());
        return {*least, *greatest};
    }

private:
    struct TSamples
    {
        std::vector<double> Time;
        std::vector<double> Seconds;
        std::vector<double> Rate;
    };
    [[nodiscard]] const TSamples &Find(const std::string &AName) const
    {
        static const TSamples kNone;
        const auto it = FSamples.find(AName);
        return it == FSamples.end() ? kNone : it->second;
    }
    [[nodiscard]] static double MedianOf(const std::vector<double> &AValues)
    {
        return AValues.empty() ? 0.0 : Percentile(AValues, 0.5);
    }

    std::map<std::string, TSamples> FSamples;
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
        if (AReporter.Repetitions(name) > 1) {
            const auto [least, greatest] = AReporter.TimeSpread(name);
            std::printf(", median of %zu runs (%.2f-%.2f)", AReporter.Repetitions(name), least,
                        greatest);
        }
        if (floor > 0)
            std::printf(", %.2fx %s", time / floor, AFloorText);
        std::printf("\n");
    }
#if defined(__SANITIZE_ADDRESS__)
    std::printf("(a sanitizer build: the 16 ms target is for optimised builds)\n");
#endif
}
