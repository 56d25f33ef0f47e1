#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

// The kit's one animation driver. It owns the only animation timer and runs it only while some
// control has a moving animation. Controls join when an animation starts and leave when it
// stops (and in their destructor), so a deleted control is never ticked.
//
// The time source is injected: a monotonic clock in the program, a hand-stepped clock in tests
// (which also switch the timer off and call Tick themselves). With JumpToEnd on, an animation
// runs to its end as soon as it joins.
//
// GUI thread only.

class IAnimationClient
{
public:
    virtual ~IAnimationClient() = default;
    // Advances the client's animation by AElapsedMs.
    virtual void AnimationTick(quint32 AElapsedMs) = 0;
};

class TAnimationDriver final : public QObject
{
    Q_OBJECT
public:
    using TClock = std::function<qint64()>; // milliseconds, monotonic

    [[nodiscard]] static TAnimationDriver &Instance();

    static constexpr int kIntervalMs = 10;

    // (Re)starts AClient: its elapsed time counts from now.
    void Join(IAnimationClient *AClient);
    void Leave(IAnimationClient *AClient);
    [[nodiscard]] bool IsJoined(const IAnimationClient *AClient) const;
    [[nodiscard]] int ClientCount() const { return static_cast<int>(FClients.size()); }
    [[nodiscard]] bool IsTimerActive() const { return FTimer.isActive(); }

    // Advances every joined client by the time since its last tick.
    void Tick();

    // The driver's clock now (milliseconds): the kit's time, moved by hand in tests.
    [[nodiscard]] qint64 NowMs() const { return FClock(); }
    void SetClock(TClock AClock);
    void ResetClock();
    // Off: no timer runs and the owner calls Tick (tests).
    void SetTimerEnabled(bool AEnabled);
    void SetJumpToEnd(bool AJumpToEnd) { FJumpToEnd = AJumpToEnd; }
    [[nodiscard]] bool JumpToEnd() const { return FJumpToEnd; }

private:
    TAnimationDriver();
    void UpdateTimer();

    struct TClient
    {
        IAnimationClient *Client;
        qint64 LastMs;
    };
    std::vector<TClient> FClients;
    QTimer FTimer;
    TClock FClock;
    bool FTimerEnabled = true;
    bool FJumpToEnd = false;
};
