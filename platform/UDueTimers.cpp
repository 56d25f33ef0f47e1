#include "UDueTimers.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>
#include <vector>

namespace {

TDueTimer::TClock &InstalledClock()
{
    static TDueTimer::TClock clock;
    return clock;
}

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
    // The registry and the clock are made before the first timer: a timer that lives until the
    // process ends (a function-local static) is then destroyed before them, still started.
    (void)StartedTimers();
    (void)InstalledClock();
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TDueTimer::CheckDue);
}

TDueTimer::~TDueTimer()
{
    Forget(this);
}

TDueTimer::TClock TDueTimer::InstallClock(TClock AClock)
{
    return std::exchange(InstalledClock(), std::move(AClock));
}

qint64 TDueTimer::NowMs()
{
    if (const TClock &clock = InstalledClock())
        return clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void TDueTimer::Start(qint64 ADelayMs)
{
    FDueAtMs = NowMs() + std::max<qint64>(0, ADelayMs);
    if (!FActive) {
        FActive = true;
        StartedTimers().push_back(this);
    }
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
    if (NowMs() < FDueAtMs) {
        Schedule();
        return;
    }
    Stop();
    if (FOnDue)
        FOnDue();
}

void TDueTimer::Schedule()
{
    const qint64 rest = std::max<qint64>(0, FDueAtMs - NowMs());
    FTimer.start(static_cast<int>(std::min<qint64>(rest, std::numeric_limits<int>::max())));
}

void TDueTimer::CheckAllDue()
{
    // A call may stop, start or destroy other timers: each round takes the earliest due timer
    // of those started now, until none is due.
    for (;;) {
        std::vector<TDueTimer *> &started = StartedTimers();
        const qint64 now = NowMs();
        TDueTimer *earliest = nullptr;
        for (TDueTimer *timer : started)
            if (timer->FDueAtMs <= now && (!earliest || timer->FDueAtMs < earliest->FDueAtMs))
                earliest = timer;
        if (!earliest)
            return;
        earliest->CheckDue();
    }
}
