#include "UDueTimers.h"

#include "UMonotonicClocks.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {

// The started timers (GUI thread only).
std::vector<TDueTimer *> &StartedTimers()
{
    static std::vector<TDueTimer *> timers;
    return timers;
}

void Forget(TDueTimer *ATimer)
{
    std::erase(StartedTimers(), ATimer);
}

} // namespace

TDueTimer::TDueTimer(std::function<void()> AOnDue, QObject *AParent)
    : QObject(AParent), FOnDue(std::move(AOnDue))
{
    // The registry is made before the first timer: a timer that lives until the process ends (a
    // function-local static) is then destroyed before it, still started.
    (void)StartedTimers();
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TDueTimer::CheckDue);
}

TDueTimer::~TDueTimer()
{
    Forget(this);
}

void TDueTimer::Start(qint64 ADelayMs)
{
    FDueAtMs = MonotonicNowMs() + std::max<qint64>(0, ADelayMs);
    // Timers due at one moment run in the order they were set (CheckAllDue takes the first of
    // them): a restart goes behind the timers set meanwhile, as the event loop's timers do.
    if (FActive)
        Forget(this);
    FActive = true;
    StartedTimers().push_back(this);
    Schedule();
}

void TDueTimer::Stop()
{
    if (!FActive)
        return;
    FActive = false;
    FTimer.stop();
    Forget(this);
}

void TDueTimer::CheckDue()
{
    if (!FActive)
        return;
    if (MonotonicNowMs() < FDueAtMs) {
        Schedule();
        return;
    }
    Stop();
    if (FOnDue)
        FOnDue();
}

void TDueTimer::Schedule()
{
    const qint64 rest = std::max<qint64>(0, FDueAtMs - MonotonicNowMs());
    FTimer.start(static_cast<int>(std::min<qint64>(rest, std::numeric_limits<int>::max())));
}

void TDueTimer::CheckAllDue()
{
    // A call may stop, start or destroy other timers: each round takes the earliest due timer
    // of those started now, until none is due.
    for (;;) {
        std::vector<TDueTimer *> &started = StartedTimers();
        const qint64 now = MonotonicNowMs();
        TDueTimer *earliest = nullptr;
        for (TDueTimer *timer : started)
            if (timer->FDueAtMs <= now && (!earliest || timer->FDueAtMs < earliest->FDueAtMs))
                earliest = timer;
        if (!earliest)
            return;
        earliest->CheckDue();
    }
}
