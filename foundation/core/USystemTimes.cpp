#include "USystemTimes.h"

#include "UConvertUtils.h"

#include <QDateTime>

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

TDateTime PcNow()
{
    std::shared_ptr<const TSystemTime::TClock> clock;
    {
        std::lock_guard guard(ClockLock());
        clock = gClock;
    }
    if (clock && *clock)
        return (*clock)();
    return QDateTimeToDateTime(QDateTime::currentDateTime());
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
