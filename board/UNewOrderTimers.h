#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// The main window's new-order reminder: while orders await acceptance it falls due every 60 s,
// counted from the last time their number grew, so that the reminder of a second new order
// comes 60 s after that order and not after the first. With none waiting it is off.
//
// Time comes from an injectable monotonic clock (tests move it by hand and then call
// CheckDue); a QTimer wakes the program up when the time is due. GUI thread only.
class TNewOrderTimer final : public QObject
{
    Q_OBJECT
public:
    // Milliseconds on a clock that never goes back.
    using TClock = std::function<qint64()>;

    static constexpr qint64 kIntervalMs = 60000;

    // AOnDue runs each time the reminder falls due. An empty clock takes the program's clock
    // (UMonotonicClocks.h).
    explicit TNewOrderTimer(std::function<void()> AOnDue, TClock AClock = {});

    // After each recount: a grown number starts the 60 s afresh; any waiting order keeps the
    // reminder on (as it was); none turns it off.
    void Recount(int APreviousCount, int ACount);
    void Stop();

    [[nodiscard]] bool IsActive() const { return FActive; }
    // When it falls due next, on the clock (only while active).
    [[nodiscard]] qint64 DueAtMs() const { return FDueAtMs; }
    // Runs the reminder when its time has come and schedules the next one (the QTimer calls it;
    // tests call it after moving their clock).
    void CheckDue();

    void SetClock(TClock AClock);

private:
    void Start();
    void Schedule();

    std::function<void()> FOnDue;
    TClock FClock;
    QTimer FTimer;
    bool FActive = false;
    qint64 FDueAtMs = 0;
};
