#pragma once

// The server-synchronised clock. The offset between the server's time and the PC's is set from
// the "timestamp" header of every successful GraphQL reply (worker threads) and read by
// SystemNow (main, notification and logger threads); one lock guards it.
//
// The PC clock itself is injectable: tests pin "now" with SetLocalClock (or the
// TScopedLocalClock guard) instead of sleeping.

#include "UTypes.Base.h"

#include <atomic>
#include <functional>
#include <memory>

class TSystemTime final
{
public:
    using TClock = std::function<TDateTime()>;

    TSystemTime() = default;
    TSystemTime(const TSystemTime &) = delete;
    TSystemTime &operator=(const TSystemTime &) = delete;

    // Offset := ASystemTime - the PC's local time. ASystemTime is the server's time as a local
    // date-time.
    void Synchrorize(TDateTime ASystemTime);
    // Sets the offset directly (0 puts the clock back on the PC's time).
    void SetTimeSpan(TDateTime ATimeSpan);
    // Server time minus the PC's local time, in days.
    [[nodiscard]] TDateTime TimeSpan() const;
    // The PC's local time plus the offset.
    [[nodiscard]] TDateTime Now() const;
    // The PC's local time (through the injected clock when one is set).
    [[nodiscard]] TDateTime LocalNow() const;

    // Replaces the PC clock; an empty function restores it.
    void SetLocalClock(TClock AClock);
};

// The single clock, made on first use; any thread.
[[nodiscard]] TSystemTime *SystemTime();
// The server-synchronised local now; never fails.
[[nodiscard]] TDateTime SystemNow();
// The PC's local now (injectable); use it where the PC's own time is meant.
[[nodiscard]] TDateTime LocalNow();

// Pins the PC clock for the lifetime of the guard (tests).
class TScopedLocalClock final
{
public:
    explicit TScopedLocalClock(TSystemTime::TClock AClock);
    // A clock that stands still at ANow until moved with Set/Advance.
    explicit TScopedLocalClock(TDateTime ANow);
    ~TScopedLocalClock();
    TScopedLocalClock(const TScopedLocalClock &) = delete;
    TScopedLocalClock &operator=(const TScopedLocalClock &) = delete;

    void Set(TDateTime ANow);
    void AdvanceSeconds(double ASeconds);

private:
    std::shared_ptr<std::atomic<double>> FNow;
};
