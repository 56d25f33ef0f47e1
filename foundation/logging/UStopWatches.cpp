/*
 * Keeps timed checkpoints in one list shared by all threads, with a mutex held around each access
 * and entries addressed by their position.
 */
#include "UStopWatches.h"

#include <QLoggingCategory>

#include <mutex>
#include <vector>

Q_LOGGING_CATEGORY(lcStopWatch, "dalvenor.stopwatch", QtInfoMsg)

namespace {

std::mutex gLock;
std::vector<TStopWatchInterval> gIntervals;

} // namespace

void TStopWatch::Check(const QString &ADesc)
{
    // Taken before the lock, so waiting for another thread does not shift the time; entries of
    // competing threads may therefore stand slightly out of time order.
    const QDateTime now = QDateTime::currentDateTime();
    qsizetype index = 0;
    {
        std::lock_guard lock(gLock);
        gIntervals.push_back({now, ADesc});
        // Read under the same lock as the append, so it is this entry's own position.
        index = static_cast<qsizetype>(gIntervals.size()) - 1;
    }
    qCDebug(lcStopWatch).noquote() << QStringLiteral("%1 : %2(%3)")
                                          .arg(now.toString(QStringLiteral("HH:mm:ss:zzz")))
                                          .arg(index)
                                          .arg(ADesc);
}

void TStopWatch::Clear()
{
    std::lock_guard lock(gLock);
    gIntervals.clear();
}

int TStopWatch::Count()
{
    std::lock_guard lock(gLock);
    return static_cast<int>(gIntervals.size());
}

TStopWatchInterval TStopWatch::GetStopWatchInterval(int AIndex)
{
    std::lock_guard lock(gLock);
    if (AIndex < 0 || AIndex >= static_cast<int>(gIntervals.size()))
        return {};
    return gIntervals[static_cast<std::size_t>(AIndex)];
}
