#pragma once

// The main window's relay link to the order platform's local app: the connection asked for, its
// alarms and retries, the popup once the retries ran out, and the orders the app handed over
// that could not be made (offered as a sheet to complete).
//
// The main window owns it and answers for it through THost only. The connector calls back
// queued on the GUI thread; nothing reaches a link that is gone (its lifetime), and an answer
// given after its signed-in period ended acts no more. GUI thread only.

#include "UHalvoDllServices.h"
#include "ULifetimes.h"
#include "UWindowMessageQueue.h"

#include <functional>

class QWidget;

class TMainRelayLink final
{
public:
    struct THost
    {
        // The window the link's popups stand over.
        QWidget *Window = nullptr;
        // The program ends: the link asks and shows nothing more.
        std::function<bool()> IsTerminating;
        // The signed-in periods ended so far (logouts): an answer given after its period ended
        // acts no more.
        std::function<int()> SessionsEnded;
        // The link's state changed (the store page's integrations tab follows it).
        std::function<void()> StateChanged;
        // A handed-over order that could not be made, as a new sheet for staff to complete.
        std::function<void(const THalvoNewOrder &)> OpenOrderSheet;
    };

    // AConnector: the program's relay connector unless a test gives its own.
    explicit TMainRelayLink(THost AHost);
    TMainRelayLink(THost AHost, THalvoDllServiceHelper &AConnector);
    TMainRelayLink(const TMainRelayLink &) = delete;
    TMainRelayLink &operator=(const TMainRelayLink &) = delete;

    // UmConnectRelayService: a connection asked for (1), or none while one runs or is made, or
    // while the program ends (0). The attempt runs on the connector's thread.
    TLResult Connect();
    // The program's close: the link ends (the library is finalised on the connector's thread).
    void Disconnect();
    // The end of a signed-in period: the link ends, and the question after the retries closes
    // unanswered (answered in the next period, it would act there).
    void EndSession();

private:
    [[nodiscard]] bool IsTerminating() const;
    [[nodiscard]] THalvoDllServiceHelper::THandlers Handlers();
    void FirstAttemptFailed(THalvoConnectionResult AResult);
    void Connected();
    void ConnectFinallyFailed(THalvoConnectionResult AResult);
    void ConnectionClosed();
    void OrderNotCreated(const THalvoOrderOutcome &AOutcome);

    THost FHost;
    THalvoDllServiceHelper &FConnector;
    // Last: its tokens expire first when the link goes.
    TLifetime FLifetime;
};
