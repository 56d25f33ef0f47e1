#pragma once

#include <QDateTime>
#include <QString>

// One checkpoint of the stop watch.
struct TStopWatchInterval
{
    QDateTime Time;
    QString Desc;
};

// A process-wide list of timed checkpoints for ad-hoc measurements. Any thread may use it.
class TStopWatch final
{
public:
    TStopWatch() = delete;

    // Appends {now, ADesc} and writes "HH:mm:ss:zzz : <index>(<ADesc>)" to the debug output
    // (the "dalvenor.stopwatch" logging category, off unless enabled).
    static void Check(const QString &ADesc);
    static void Clear();
    [[nodiscard]] static int Count();
    // Checkpoint AIndex (0 <= AIndex < Count()); an empty one outside that range.
    [[nodiscard]] static TStopWatchInterval GetStopWatchInterval(int AIndex);
};
