#pragma once

#include "UDueTimers.h"

// The due timers' clock moved by hand for the object's lifetime (UDueTimers.h): Advance moves
// it and runs every call that fell due meanwhile, earliest first. GUI thread only.
class TManualDueClock
{
public:
    TManualDueClock() : FPrevious(TDueTimer::InstallClock([this] { return NowMs; })) {}
    ~TManualDueClock() { TDueTimer::InstallClock(FPrevious); }
    TManualDueClock(const TManualDueClock &) = delete;
    TManualDueClock &operator=(const TManualDueClock &) = delete;

    void Advance(qint64 AMs)
    {
        NowMs += AMs;
        TDueTimer::CheckAllDue();
    }

    qint64 NowMs = 1000000;

private:
    TDueTimer::TClock FPrevious;
};
