#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// The system asks the program to end (SIGTERM at shutdown or from a service manager, SIGHUP
// when the session ends, SIGINT from a terminal): while an object of this class lives, such a
// signal runs AOnSignal on the GUI thread, once the event loop gets there, instead of killing
// the program on the spot, so that the program's own close path runs. The signal handler only
// writes the signal's number to a pipe that the event loop watches. One object at a time; the
// previous handlers come back when it goes. GUI thread only.
class TTerminationSignals final : public QObject
{
    Q_OBJECT
public:
    explicit TTerminationSignals(std::function<void(int ASignal)> AOnSignal,
                                 QObject *AParent = nullptr);
    ~TTerminationSignals() override;
    TTerminationSignals(const TTerminationSignals &) = delete;
    TTerminationSignals &operator=(const TTerminationSignals &) = delete;

    // False when the pipe or a handler could not be set up (the signals then end the program
    // as before).
    [[nodiscard]] bool IsActive() const { return FActive; }

private:
    void Readable();

    std::function<void(int)> FOnSignal;
    QSocketNotifier *FNotifier = nullptr;
    bool FActive = false;
};
