/*
 * Serves the time from an installed function or, when that function is empty, from the steady
 * clock in whole milliseconds. Replacing the clock hands back the old one, which the scoped guard
 * keeps and reinstalls when it ends.
 */
#include "UMonotonicClocks.h"

#include <chrono>

namespace {

qint64 SteadyNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TMonotonicClock &Clock()
{
    static TMonotonicClock clock;
    return clock;
}

} // namespace

qint64 MonotonicNowMs()
{
    const TMonotonicClock &clock = Clock();
    return clock ? clock() : SteadyNowMs();
}

TMonotonicClock SetMonotonicClock(TMonotonicClock AClock)
{
    TMonotonicClock previous = std::move(Clock());
    Clock() = std::move(AClock);
    return previous;
}

// The installed function captures this object's address, so nested guards must end in reverse
// order of creation.
TScopedMonotonicClock::TScopedMonotonicClock(qint64 AStartMs)
    : FNowMs(AStartMs), FPrevious(SetMonotonicClock([this] { return FNowMs; }))
{
}

TScopedMonotonicClock::~TScopedMonotonicClock()
{
    SetMonotonicClock(std::move(FPrevious));
}
