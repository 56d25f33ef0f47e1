#pragma once

#include "UDueTimers.h"

#include <functional>

// The main window's new-order reminder: while orders await acceptance it falls due every 60 s,
// counted from the last time their number grew, so that the reminder of a second new order
// comes 60 s after that order and not after the first. With none waiting it is off. Time is the
// program's clock (a due timer: tests move the clock). GUI thread only.
class TNewOrderTimer final
{
public:
    static constexpr qint64 kIntervalMs = 60000;

    // AOnDue runs each time the reminder falls due.
    explicit TNewOrderTimer(std::function<void()> AOnDue);

    // After each recount: a grown number starts the 60 s afresh; any waiting order keeps the
    // reminder on (as it was); none turns it off.
    void Recount(int APreviousCount, int ACount);
    void Stop() { FTimer.Stop(); }

    [[nodiscard]] bool IsActive() const { return FTimer.IsActive(); }
    // When it falls due next, on the clock (only while active).
    [[nodiscard]] qint64 DueAtMs() const { return FTimer.DueAtMs(); }

private:
    std::function<void()> FOnDue;
    TDueTimer FTimer;
};
