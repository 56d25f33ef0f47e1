/*
 * Passes a failed check to the installed sink and falls back to Qt's log when there is none or it
 * throws. The sink is a single atomic pointer, so it can be swapped while other threads report.
 */
#include "UChecks.h"

#include <QtGlobal>

#include <atomic>

namespace {

std::atomic<TCheckSink> gSink{nullptr};

void ReportToQt(const TCheckFailure &AFailure)
{
    qCritical("check failed: %.*s at %.*s:%d", static_cast<int>(AFailure.Condition.size()),
              AFailure.Condition.data(), static_cast<int>(AFailure.File.size()),
              AFailure.File.data(), AFailure.Line);
}

} // namespace

TCheckSink InstallCheckSink(TCheckSink ASink)
{
    // Returns the previous sink, so a caller can put it back.
    return gSink.exchange(ASink);
}

void ReportCheckFailure(const TCheckFailure &AFailure) noexcept
{
    const TCheckSink sink = gSink.load();
    bool reported = false;
    if (sink) {
        try {
            sink(AFailure);
            reported = true;
        } catch (...) {
            // The sink itself failed (logging is broken): Qt's handler still hears of it.
        }
    }
    if (!reported)
        ReportToQt(AFailure);
#ifndef NDEBUG
    // Comes last, because it may abort the process.
    Q_ASSERT_X(false, "DALVENOR_CHECK", "a check failed; see the report above");
#endif
}
