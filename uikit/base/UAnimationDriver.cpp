/*
 * Keeps a list of animation clients, each with the time of its last tick, and shares one timer
 * among them. Join and Leave edit the list, Tick hands each client the time that has passed for
 * it, and UpdateTimer then matches the timer to the list. Clients are held as raw pointers and
 * compared by address, so each must leave before it dies.
 */
#include "UAnimationDriver.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

qint64 MonotonicMs()
{
    // The count begins at the first call, so only differences between readings carry meaning.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

// Long enough to finish any animation in one step.
constexpr quint32 kJumpMs = 1u << 24;
// Steps a jumping client may take (finish its head, drop it, start the next...).
constexpr int kJumpSteps = 16;

} // namespace

TAnimationDriver &TAnimationDriver::Instance()
{
    // The driver is never deleted, so Leave still finds it however late a client is destroyed.
    static TAnimationDriver *driver = new TAnimationDriver;
    return *driver;
}

TAnimationDriver::TAnimationDriver() : FClock(MonotonicMs)
{
    FTimer.setInterval(kIntervalMs);
    FTimer.setTimerType(Qt::PreciseTimer);
    connect(&FTimer, &QTimer::timeout, this, &TAnimationDriver::Tick);
}

void TAnimationDriver::Join(IAnimationClient *AClient)
{
    if (!AClient)
        return;
    const qint64 now = FClock();
    auto it = std::find_if(FClients.begin(), FClients.end(),
                           [AClient](const TClient &C) { return C.Client == AClient; });
    // Joining twice keeps a single entry and only restarts its time, so a client is not ticked
    // twice per round.
    if (it == FClients.end())
        FClients.push_back(TClient{AClient, now});
    else
        it->LastMs = now;

    if (FJumpToEnd) {
        // IsJoined only compares addresses, so the loop ends properly even when the tick destroyed
        // the client. The step limit stops a client that keeps rejoining.
        for (int i = 0; i < kJumpSteps && IsJoined(AClient); ++i)
            AClient->AnimationTick(kJumpMs);
    }
    UpdateTimer();
}

void TAnimationDriver::Leave(IAnimationClient *AClient)
{
    FClients.erase(std::remove_if(FClients.begin(), FClients.end(),
                                  [AClient](const TClient &C) { return C.Client == AClient; }),
                   FClients.end());
    UpdateTimer();
}

bool TAnimationDriver::IsJoined(const IAnimationClient *AClient) const
{
    return std::any_of(FClients.begin(), FClients.end(),
                       [AClient](const TClient &C) { return C.Client == AClient; });
}

void TAnimationDriver::Tick()
{
    const qint64 now = FClock();
    // A client may leave (or others join) while it is ticked: walk a snapshot and check that
    // each one is still there.
    const std::vector<TClient> snapshot = FClients;
    for (const TClient &entry : snapshot) {
        auto it = std::find_if(FClients.begin(), FClients.end(),
                               [&entry](const TClient &C) { return C.Client == entry.Client; });
        if (it == FClients.end())
            continue;
        const qint64 elapsed = now - it->LastMs;
        // LastMs stays as it was, so no time is lost. This also skips a client that joined during
        // this round at a later clock reading.
        if (elapsed <= 0)
            continue;
        // Stored before the call, because the client may change FClients and invalidate the
        // iterator. A client joined at 1000 and ticked at 1010 and 1027 receives 10 and then 17.
        it->LastMs = now;
        entry.Client->AnimationTick(static_cast<quint32>(elapsed));
    }
    UpdateTimer();
}

void TAnimationDriver::SetClock(TClock AClock)
{
    // An empty clock falls back to the monotonic one. Joined clients keep the LastMs taken from
    // the previous clock, so change clocks while none is joined.
    FClock = AClock ? std::move(AClock) : TClock(MonotonicMs);
}

void TAnimationDriver::ResetClock()
{
    FClock = MonotonicMs;
}

void TAnimationDriver::SetTimerEnabled(bool AEnabled)
{
    FTimerEnabled = AEnabled;
    UpdateTimer();
}

void TAnimationDriver::UpdateTimer()
{
    const bool wanted = FTimerEnabled && !FClients.empty();
    // Starting an active QTimer would restart its interval, so a running one is left alone.
    if (wanted && !FTimer.isActive())
        FTimer.start();
    else if (!wanted && FTimer.isActive())
        FTimer.stop();
}
