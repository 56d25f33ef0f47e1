#pragma once

// The last guard of the GUI thread: the application object's delivery of every event (a timer, a
// queued call, a click) catches what the event's handlers let escape and hands it to the
// program's handler, so that one handler's mistake does not end the program in the middle of a
// store's day. The program makes its application object a TGuardedApplication<QApplication> and
// installs the handler (the exception window) at start.

#include <QCoreApplication>

#include <functional>

// Runs inside the guard's catch block on the GUI thread: std::current_exception() is the
// exception. It must not throw (what it throws is dropped).
using TUnhandledExceptionHandler = std::function<void()>;

// Installs AHandler (an empty one removes it). Without a handler the exception goes on as if no
// guard were there (the program ends through std::terminate). GUI thread.
void SetUnhandledExceptionHandler(TUnhandledExceptionHandler AHandler);
[[nodiscard]] bool HasUnhandledExceptionHandler();

// Inside a catch block: hands the exception being handled to the handler; false when there is
// none.
bool HandleUnhandledException() noexcept;

template <class TBase> class TGuardedApplication final : public TBase
{
public:
    TGuardedApplication(int &AArgc, char **AArgv) : TBase(AArgc, AArgv) {}

    bool notify(QObject *AReceiver, QEvent *AEvent) override
    {
        try {
            return TBase::notify(AReceiver, AEvent);
        } catch (...) {
            if (!HandleUnhandledException())
                throw;
            return false;
        }
    }
};
