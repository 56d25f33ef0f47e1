#pragma once

// The main window's caller-ID calls: the boxes started (and started again after a box sent more
// than a number), each reported number checked against the callers' number rule and shown in the
// call list with the caller's known address, and the alarm of a box that cannot be reached. The
// calls wait in the list until staff make sheets of them or close it.
//
// The main window owns it and answers for it through THost only; a box's report after the calls
// are gone reaches nothing. GUI thread only.

#include "ULifetimes.h"

#include <QString>

#include <functional>
#include <memory>

class ISeonPoCidControl;
class QWidget;
class TDueTimer;
class TStoreCustomerAddresses;

class TMainCallerIdCalls final
{
public:
    struct THost
    {
        // The window the call list stands over.
        QWidget *Window = nullptr;
        // The program ends: the boxes are not started, nothing is shown.
        std::function<bool()> IsTerminating;
        // A store is current: only then is a call shown.
        std::function<bool()> HasStore;
        // A box's state changed (the settings page's caller-ID tab follows it).
        std::function<void()> BoxesChanged;
    };

    explicit TMainCallerIdCalls(THost AHost);
    ~TMainCallerIdCalls();
    TMainCallerIdCalls(const TMainCallerIdCalls &) = delete;
    TMainCallerIdCalls &operator=(const TMainCallerIdCalls &) = delete;

    // The calls of the call list, each with the caller's known address.
    [[nodiscard]] TStoreCustomerAddresses &Calls() { return *FCalls; }
    // The start of the boxes again, due after a box sent more than a number.
    [[nodiscard]] TDueTimer &RestartTimer() const { return *FRestart; }

    // UmReinitializeCid: every box disconnected and started again.
    void Start();
    // The end of a signed-in period, the program's close: the boxes stop.
    void Stop();
    // A box reported a call: AText from its start, checked against the callers' number rule.
    void ShowCall(const QString &AText);

private:
    [[nodiscard]] bool IsTerminating() const;
    void BoxDisconnected();

    THost FHost;
    std::unique_ptr<TStoreCustomerAddresses> FCalls;
    std::unique_ptr<TDueTimer> FRestart;
    // The USB box's control (none on this system unless a device node stands in for it).
    ISeonPoCidControl *FSeonpoCid = nullptr;
    // Last: its tokens expire first when the calls go.
    TLifetime FLifetime;
};
