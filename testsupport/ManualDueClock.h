#pragma once

#include "UDueTimers.h"
#include "UMonotonicClocks.h"

// The program's clock moved by hand for the object's lifetime: AdvanceMs only moves it, Advance
// moves it and runs every due timer's call that fell due meanwhile, earliest first (UDueTimers.h).
// GUI thread only.
class TManualDueClock : public TScopedMonotonicClock
{
public:
    using TScopedMonotonicClock::TScopedMonotonicClock;

    void Advance(qint64 AMs)
    {
        AdvanceMs(AMs);
        TDueTimer::CheckAllDue();
    }
};
