#include "UNewOrderTimers.h"

#include "UMonotonicClocks.h"

#include <algorithm>

TNewOrderTimer::TNewOrderTimer(std::function<void()> AOnDue, TClock AClock)
    : FOnDue(std::move(AOnDue))
{
    SetClock(std::move(AClock));
    FTimer.setSingleShot(true);
    FTimer.setTimerType(Qt::PreciseTimer);
    connect(&FTimer, &QTimer::timeout, this, &TNewOrderTimer::CheckDue);
}

void TNewOrderTimer::SetClock(TClock AClock)
{
    FClock = AClock ? std::move(AClock) : TClock(&MonotonicNowMs);
}

void TNewOrderTimer::Recount(int APreviousCount, int ACount)
{
    if (ACount <= 0) {
        Stop();
        return;
    }
    if (ACount > APreviousCount || !FActive)
        Start();
}

void TNewOrderTimer::Stop()
{
    FActive = false;
    FTimer.stop();
}

void TNewOrderTimer::Start()
{
    FActive = true;
    FDueAtMs = FClock() + kIntervalMs;
    Schedule();
}

void TNewOrderTimer::Schedule()
{
    FTimer.start(static_cast<int>(std::clamp<qint64>(FDueAtMs - FClock(), 0, kIntervalMs)));
}

void TNewOrderTimer::CheckDue()
{
    if (!FActive)
        return;
    const qint64 now = FClock();
    if (now < FDueAtMs) {
        // Woken early (or asked before the time): wait for the rest.
        Schedule();
        return;
    }
    // The next reminder is 60 s after this one, unless the recount that follows restarts or
    // stops it.
    FDueAtMs = now + kIntervalMs;
    Schedule();
    if (FOnDue)
        FOnDue();
}
