#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// A call that falls due after a delay, on the program's clock (UMonotonicClocks.h): the steady
// clock in the program, a hand-moved clock in tests. The program's one way to wait until a
// moment (a popup's five seconds on screen, an alarm's minute count, the spread reload after
// reservations open, the next reconnection try, a resynchronisation step, the order
// notifications' check each second) without a sleep in any test.
//
// A QTimer wakes the program up when the time should be due; the call runs only once the clock
// says so. Tests move the clock with TManualDueClock, which calls CheckAllDue: every started
// timer whose time has come runs, in the order of its due time (timers due at one moment in the
// order they were set). GUI thread only.
class TDueTimer final : public QObject
{
    Q_OBJECT
public:
    explicit TDueTimer(std::function<void()> AOnDue, QObject *AParent = nullptr);
    ~TDueTimer() override;
    TDueTimer(const TDueTimer &) = delete;
    TDueTimer &operator=(const TDueTimer &) = delete;

    // (Re)starts the wait: due ADelayMs from now (0 or less: due at the next check).
    void Start(qint64 ADelayMs);
    void Stop();
    [[nodiscard]] bool IsActive() const { return FActive; }
    // When it falls due, on the clock (only while active).
    [[nodiscard]] qint64 DueAtMs() const { return FDueAtMs; }

    // Checks every started timer (tests, after moving their clock), earliest first; a timer
    // started by a call that ran here is checked too when it is already due.
    static void CheckAllDue();

private:
    // Runs the call once its time has come (it stops first, so the call may start it again);
    // otherwise waits on for the rest.
    void CheckDue();
    void Schedule();

    std::function<void()> FOnDue;
    QTimer FTimer;
    bool FActive = false;
    qint64 FDueAtMs = 0;
};
