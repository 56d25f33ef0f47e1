#pragma once

// The main window's one live-event connection: its namespaces and the current store's rooms in
// them, the emits held while it is not joined, the events handed to the event queue, its loss
// (the reconnect popup) and restoration (the resynchronisation popup and an update check), and
// the quiet reconnection after the computer slept.
//
// The main window owns it and answers for it through THost only; the socket delivers on the GUI
// thread and nothing of it reaches the window once DropConnection ran. GUI thread only.

#include "ULifetimes.h"
#include "UTypes.Messages.h"
#include "UUpdateHandlers.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TJsonPayload;
class TSocketIoClient;
class TSleepWatch;
class TSocketReconnection;

class TMainLiveEvents final
{
public:
    struct THost
    {
        // The window the reconnect and resynchronisation popups stand over.
        QWidget *Window = nullptr;
        // The program ends: nothing more is connected, asked or shown.
        std::function<bool()> IsTerminating;
        // The current store's order and sync rooms are an approved store's only.
        std::function<bool()> IsStoreApproved;
        // The current store's order room was joined. ARestoring: a restoration or a quiet
        // reconnection under way reads the board anyway once every namespace is joined.
        std::function<void(bool ARestoring)> OrderRoomJoined;
        // The token a try would connect with is one the server refused; a namespace refused the
        // current one; a renewal is asked for.
        std::function<bool()> TokenRefused;
        std::function<void()> CurrentTokenRefused;
        std::function<void()> RenewToken;
        // The connection was lost. AStartsRestoration: the first loss of a restoration, signed in
        // with a store (the board's orders are noted then).
        std::function<void(bool AStartsRestoration)> Lost;
        // Every namespace was joined again after a loss, or after a quiet reconnection.
        std::function<void()> Restored;
        // The connection is made afresh after the computer slept, with a store current: the
        // board's orders are noted (what came meanwhile is announced once the board is read
        // again). None: nothing to do.
        std::function<void()> ReconnectingQuietly;
        // Every namespace was joined on a connection that is neither a restoration nor a quiet
        // reconnection (none: nothing to do).
        std::function<void()> Joined;
        // A live event arrived, before it waits in the queue (none: nothing to do).
        std::function<void(const TJsonPayload &APayload)> EventReceived;
        // A live event was left out: what it told is missing until the board is read again
        // (none: nothing to do).
        std::function<void()> EventLeftOut;
        // Where the update check of a restored connection looks (the owner's, which may change;
        // none or empty: no check).
        const std::function<TUpdateHandler::TSettings()> *UpdateSettings = nullptr;
    };

    explicit TMainLiveEvents(THost AHost);
    ~TMainLiveEvents();
    TMainLiveEvents(const TMainLiveEvents &) = delete;
    TMainLiveEvents &operator=(const TMainLiveEvents &) = delete;

    [[nodiscard]] TSocketIoClient &Socket() { return *FSocket; }
    // The restoration of the connection after a loss.
    [[nodiscard]] TSocketReconnection &Reconnection() { return *FReconnection; }
    [[nodiscard]] bool Connected() const;
    // The namespaces joined since the last connect, all four.
    [[nodiscard]] bool AllNamespacesJoined() const;
    // A reconnection after a resume runs (until every namespace is joined again).
    [[nodiscard]] bool QuietReconnecting() const { return FQuietReconnect; }
    // Quiet reconnections begun since the connection was made.
    [[nodiscard]] int QuietReconnects() const { return FQuietReconnects; }

    // Connected (true), or a connection made now; one that cannot be made is lost at once.
    bool Connect();
    // The store's rooms in the namespaces joined on the connection (the others join the current
    // store's room when their join is answered); a store not approved leaves its order and sync
    // rooms.
    void JoinStoreRooms(int AStoreId, bool AApproved);
    void LeaveStoreRooms(int AStoreId);
    // The end of a signed-in period: no restoration, nothing held, the store's rooms left and
    // the connection ended.
    void LeaveAndDisconnect(int AStoreId);
    // UmSocketEmit: sent at once while every namespace is joined, else held for the current
    // store until they are again.
    void Emit(const TSocketEmitParams &AParams);
    // UmSocketDisconnected (a lost connection, one that could not be made, a resume).
    void ConnectionLost(const TSocketErrorParams *AParams);
    // The computer is back from sleep: the connection is made afresh, quietly (no loss counted,
    // no popup) unless a restoration runs; the board is read again once it is joined, as after a
    // restoration (the orders that came while the computer slept are announced).
    void ReconnectQuietly();
    // Listens to AWatch for the computer's suspend and resume: each is logged while a store is
    // current, and a resume then reconnects quietly.
    void WatchSleep(std::unique_ptr<TSleepWatch> AWatch);
    // The window goes: nothing the connection still delivers reaches it.
    void DropConnection();

private:
    [[nodiscard]] bool IsTerminating() const;
    // Starts a connection; the namespaces count as not joined until this one joins them.
    bool StartConnection();
    [[nodiscard]] bool NamespaceJoined(const QString &ANamespace) const;
    void SocketConnected();
    void NamespaceJoinAnswered(const QString &ANamespace);
    void EventReceived(const QString &ANamespace, const QString &AEventName,
                       const TJsonPayload &AMessage);
    void EventLeftOut(const QString &ANamespace, const QString &AMessage);
    void ErrorReceived(const QString &AMessage);
    void SendHeldEmits();
    void JoinedAgain();
    void ShowReconnectPopup();
    // The update check of a restored connection: one at a time; an update that is needed shows
    // the mandatory-update notice.
    void CheckUpdates();
    void SystemResumed();

    THost FHost;
    std::unique_ptr<TSocketIoClient> FSocket;
    std::unique_ptr<TSocketReconnection> FReconnection;
    bool FOrderInfoJoined = false;
    bool FStoreInfoJoined = false;
    bool FNoticeJoined = false;
    bool FClientMessageJoined = false;
    // Emits asked while the connection was being made or was down: sent once every namespace
    // is joined again (a packet for a namespace not joined yet ends the whole connection), and
    // only while the store they were asked in is still the current one (its rooms are joined).
    struct THeldEmit
    {
        int StoreId = 0;
        TSocketEmitParams Params;
    };
    std::vector<THeldEmit> FHeldEmits;
    bool FReconnectPopupOpen = false;
    bool FQuietReconnect = false;
    int FQuietReconnects = 0;
    bool FUpdateCheckRunning = false;
    std::unique_ptr<TSleepWatch> FSleepWatch;
    // Last: its tokens expire first when the connection goes.
    TLifetime FLifetime;
};
