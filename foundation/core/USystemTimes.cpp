#include "USystemTimes.h"

#include "UConvertUtils.h"

#include <QDateTime>

#include <limits>
#include <memory>
#include <mutex>

namespace {

// One lock for the offset and the injected clock.
std::mutex &ClockLock()
{
    static std::mutex lock;
    return lock;
}

TDateTime gTimeSpan = 0;
std::shared_ptr<const TSystemTime::TClock> gClock;

// The PC's local time: its UTC time plus the local offset. Asking the system for the local time
// whole reads the time zone each time (a file status at least), which made a cleared record (a
// new order stamps its creation time) cost more than the rest of its reading. The offset only
// changes at whole seconds, so each thread looks it up once per second.
TDateTime PcLocalNow()
{
    constexpr qint64 kMsPerDay = 86400000;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    thread_local qint64 offsetSecond = std::numeric_limits<qint64>::min();
    thread_local qint64 offsetMs = 0;
    if (second != offsetSecond) {
        offsetMs = 1000LL * QDateTime::fromMSecsSinceEpoch(second * 1000).offsetFromUtc();
        offsetSecond = second;
    }
    // As a date and a time of day, the way a local date-time encodes.
    const qint64 local = ms + offsetMs;
    const qint64 days = local >= 0 ? local / kMsPerDay : (local - kMsPerDay + 1) / kMsPerDay;
    const qint64 dayMs = local - days * kMsPerDay;
    const auto day = static_cast<double>(days) + kUnixDateDelta;
    const double time = static_cast<double>(dayMs) / static_cast<double>(kMsPerDay);
    return day >= 0 ? day + time : day - time;
}

TDateTime PcNow()
{
    std::shared_ptr<const TSystemTime::TClock> clock;
    {
        std::lock_guard guard(ClockLock());
        clock = gClock;
    }
    if (clock && *clock)
        return (*clock)();
    return PcLocalNow();
}

} // namespace

void TSystemTime::Synchrorize(TDateTime ASystemTime)
{
    const TDateTime pcNow = PcNow();
    std::lock_guard guard(ClockLock());
    gTimeSpan = ASystemTime - pcNow;
}

void TSystemTime::SetTimeSpan(TDateTime ATimeSpan)
{
    std::lock_guard guard(ClockLock());
    gTimeSpan = ATimeSpan;
}

TDateTime TSystemTime::TimeSpan() const
{
    std::lock_guard guard(ClockLock());
    return gTimeSpan;
}

TDateTime TSystemTime::Now() const
{
    const TDateTime pcNow = PcNow();
    return pcNow + TimeSpan();
}

TDateTime TSystemTime::LocalNow() const
{
    return PcNow();
}

void TSystemTime::SetLocalClock(TClock AClock)
{
    auto clock = AClock ? std::make_shared<const TClock>(std::move(AClock)) : nullptr;
    std::lock_guard guard(ClockLock());
    gClock = std::move(clock);
}

TSystemTime *SystemTime()
{
    static TSystemTime instance;
    return &instance;
}

TDateTime SystemNow()
{
    return SystemTime()->Now();
}

TDateTime LocalNow()
{
    return SystemTime()->LocalNow();
}

TScopedLocalClock::TScopedLocalClock(TSystemTime::TClock AClock)
{
    SystemTime()->SetLocalClock(std::move(AClock));
}

TScopedLocalClock::TScopedLocalClock(TDateTime ANow)
    : FNow(std::make_shared<std::atomic<double>>(ANow))
{
    std::weak_ptr<std::atomic<double>> now = FNow;
    SystemTime()->SetLocalClock([now]() -> TDateTime {
        const auto value = now.lock();
        return value ? value->load() : 0;
    });
}

TScopedLocalClock::~TScopedLocalClock()
{
    SystemTime()->SetLocalClock({});
}

void TScopedLocalClock::Set(TDateTime ANow)
{
    if (FNow)
        FNow->store(ANow);
}

void TScopedLocalClock::AdvanceSeconds(double ASeconds)
{
    if (FNow)
        FNow->store(FNow->load() + ASeconds / kSecsPerDay);
}
