#pragma once

// The end of the main window's signed-in period: the close with its question, the logout (the
// server's, or a forced one) and the login window after it, the restart, the program's end once
// the server operations have ended, the popups closed on the way with what waits for their modal
// runs to end, and the server's refusals (the sign-in can no longer be renewed, too many server
// errors).
//
// The main window owns it and answers for it through THost only: its pages, its parts and its
// message table stay the window's. GUI thread only.

#include "ULifetimes.h"
#include "UTypes.Messages.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QTimer;
class QWidget;

class TMainSessionEnd final
{
public:
    struct THost
    {
        // The main window: the popups closed are its own, the questions stand over it, and it
        // hides as the period ends.
        QWidget *Window = nullptr;
        // The store current (0 for none).
        std::function<int()> CurrentStoreId;
        // A logout: what a store change still awaits and the store's data go.
        std::function<void()> ForgetStore;
        // A logout: the window's parts end the period (the rider messages, the relay link, the
        // caller-ID boxes).
        std::function<void()> EndSessionParts;
        // A logout: the alarms, the pages and the page-view session go.
        std::function<void()> ClearPopupsAndPages;
        // The store's rooms are left and the live-event connection is closed.
        std::function<void(int AStoreId)> LeaveStore;
        // The close: the sheets in writing go (their cache files stay), and the relay link and
        // the caller-ID boxes end.
        std::function<void()> ClearSheets;
        std::function<void()> CloseLinks;
        // No reconnection of the live-event connection any more.
        std::function<void()> FinishReconnection;
        // The program ends: nobody waits for a token renewal any more.
        std::function<void()> GiveUpRenewal;
        // Signed in again after a logout: the store is chosen anew once the window shows.
        std::function<void()> ChooseStoreAnew;
        // The warning toast with the text of the locale key AKey.
        std::function<void(const QString &AKey)> WarningToast;
        // Server operations still run (GraphQL requests, hand-overs): the end waits for them.
        std::function<bool()> ServerOperationsRunning;
        // The login window after a logout, true when a user signed in (the owner's, which tests
        // replace; empty: the program's own), and the end of the message loop (the owner's).
        const std::function<bool()> *RunLoginWindow = nullptr;
        const std::function<void()> *EndMessageLoop = nullptr;
    };

    explicit TMainSessionEnd(THost AHost);
    ~TMainSessionEnd();
    TMainSessionEnd(const TMainSessionEnd &) = delete;
    TMainSessionEnd &operator=(const TMainSessionEnd &) = delete;

    // The program ends (Terminate ran): nothing new starts.
    [[nodiscard]] bool IsTerminating() const { return FTerminating; }
    // Logouts and closes asked for so far (each counted once it has done its work).
    [[nodiscard]] int LogoutsDone() const { return FLogoutsDone; }
    // A restart was asked for: the program's main block starts the program again once the
    // message loop has ended.
    [[nodiscard]] bool RestartRequested() const { return FRestartRequested; }

    // The close button and every other close of the window: the close question, then
    // CloseWithoutQuestion. A close asked while the question is open asks nothing more.
    void CloseWithQuestion();
    // Logout and close (settings saved, rooms left, the relay link ended), then the end.
    void CloseWithoutQuestion();
    // UmRestartApplication: the same close, the restart noted for the main block.
    void Restart();
    // UmLogOut: a forced logout at once; otherwise the server lets the user go first (a logout
    // asked while that runs does nothing), and a refusal leaves the session as it is.
    void LogOut(const TLogOutParams &AParams);
    // UmCloseApplication: the close's steps, then the end.
    void CloseApplication(const TLogOutParams &AParams);
    // The program cannot go on: it closes (UmCloseApplication) without a logout.
    void EndProgram();

    // Ends the program: the window hides, the server operations still running are waited for
    // (without holding up the event loop, at most kCloseWaitMs), then the message loop ends.
    void Terminate();
    static constexpr int kCloseWaitMs = 10000;
    // The end of Terminate: once no server operation runs any more, or ADeadline has expired,
    // the message loop ends.
    void WaitForServerOperations(QDeadlineTimer ADeadline);

    // Closes every popup of the window that lets itself be closed. AOnAllModalClosed runs once
    // no modal run is left, at once when none was open; what an earlier call waits to run
    // still runs, before it.
    void CloseAllPopups(std::function<void()> AOnAllModalClosed = {});

    // UmRefreshTokenExpired: the sign-in can no longer be renewed; staff are asked once each
    // signed-in period to log out (after the popups are closed).
    void RefreshTokenExpired();
    // A new signed-in period: its own forced logout may be asked.
    void NewSignIn() { FForcedLogoutAsked = false; }
    // UmServerErrorLimitExceeded: the blocking popup, then the close without a logout.
    void ServerErrorLimitExceeded();

private:
    [[nodiscard]] TLogOutParams CloseParams() const;
    // The steps of a logout once the server (or nobody) has let the user go.
    void LoggedOut(const TLogOutParams &AParams);
    void ShowLoginAfterLogout(const TLogOutParams &AParams);
    void StopSessionServices();
    void PrepareClose(int AStoreId);
    void WhenNoModalRuns();

    THost FHost;
    bool FTerminating = false;
    bool FCloseQuestionOpen = false;
    bool FLoggingOut = false;
    bool FForcedLogoutAsked = false;
    bool FRestartRequested = false;
    int FLogoutsDone = 0;
    // The store logged out of while the login window after a logout shows (0 otherwise): a
    // close meanwhile keeps it as the next start's store.
    int FLoggedOutStoreId = 0;
    std::function<void()> FOnAllModalClosed;
    std::unique_ptr<QTimer> FModalWatch;
    // The context of what runs later and the receiver of the server's answers. Last: what it
    // holds is dropped first when the session end goes.
    QObject FContext;
};
