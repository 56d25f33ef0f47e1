#pragma once

#include <QtGlobal>

#include <functional>

// The program's clock for waits and countdowns: milliseconds that never go back (the steady
// clock), injectable so that tests move time by hand instead of sleeping. Whatever waits on it
// waits through a due timer (UDueTimers.h), one for each wait; a test moves the clock with
// TManualDueClock (testsupport), which runs every due timer whose time has come, and calls
// nothing else. GUI thread only.

using TMonotonicClock = std::function<qint64()>;

[[nodiscard]] qint64 MonotonicNowMs();
// Replaces the clock; an empty function restores the steady clock. Returns the one it replaced.
TMonotonicClock SetMonotonicClock(TMonotonicClock AClock);

// A clock that stands still at its start until moved, for the lifetime of the guard (tests).
class TScopedMonotonicClock
{
public:
    explicit TScopedMonotonicClock(qint64 AStartMs = 1000000);
    ~TScopedMonotonicClock();
    TScopedMonotonicClock(const TScopedMonotonicClock &) = delete;
    TScopedMonotonicClock &operator=(const TScopedMonotonicClock &) = delete;

    void AdvanceMs(qint64 AMs) { FNowMs += AMs; }
    [[nodiscard]] qint64 NowMs() const { return FNowMs; }

private:
    qint64 FNowMs;
    TMonotonicClock FPrevious;
};
