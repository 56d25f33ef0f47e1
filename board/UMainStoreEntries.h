#pragma once

// The main window's store choice and entry: the store a sign-in starts on (the agency tables read
// first), each store change of the queue entered step by step (the store links read again, the
// store made current, its orders, menu and rooms), a denied read signed in again a few times, a
// failure offered the store-refresh popup's retry, and what belonged to the store left dropped.
// Nothing here waits for the server: the window goes on answering meanwhile, and an answer of an
// earlier sign-in, or one that comes after it is gone, changes nothing.
//
// The main window owns it and answers for it through THost only; it owns the queue of the store
// changes. GUI thread only.

#include "ULifetimes.h"
#include "UMainStoreChanges.h"
#include "UTypes.Messages.h"
#include "UWindowMessageQueue.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class QWidget;
class TStore;
class TStoreUser;
struct TGqlErrors;

class TMainStoreEntry final
{
public:
    // Reads the agency lists; ADone(both came from the server).
    using TAgencyRead = std::function<void(std::function<void(bool ALoaded)> ADone)>;
    // Enters AStoreId again with every step; ADone(entered).
    using TStoreRetry = std::function<void(int AStoreId, std::function<void(bool AEntered)> ADone)>;

    struct THost
    {
        // The window the popups stand over; what runs after a reply's delivery runs in its turn.
        QWidget *Window = nullptr;
        // The program ends: nothing more is entered.
        std::function<bool()> IsTerminating;
        // A new sign-in: the window's state of the last one (the connection's losses, the forced
        // logout asked, the board's read owed) starts afresh.
        std::function<void()> NewSignIn;
        // What was queued and shown for the store left goes: its events, alarms, rider messages.
        std::function<void()> ForgetStoreEvents;
        // What the window holds of the current store goes (see ClearStore).
        std::function<void(bool AKeepOrderList, bool AKeepSheets)> ClearStore;
        // The title bar's store label shows the store current now.
        std::function<void()> ShowStoreLabel;
        // The live-event connection: made, or one made now (false: it could not be); the
        // current store's rooms joined or left.
        std::function<bool()> Connected;
        std::function<bool()> Connect;
        std::function<void(int AStoreId, bool AApproved)> JoinRooms;
        std::function<void(int AStoreId)> LeaveRooms;
        // The board, or an order's detail over it, is the page on top.
        std::function<bool()> BoardInView;
        // The board's orders counted again, as after a read.
        std::function<void()> Recount;
        // The store's sheets in writing restored (and the create-orders page shown again when it
        // is on top).
        std::function<void()> RestoreSheets;
        // The store list was read again: the store-management page lists what it holds now.
        std::function<void()> StoreListRead;
        // The VAT periods were read (or their read failed): the left menu shows its button.
        std::function<void()> SurtaxPeriodsRead;
        // A switch staff asked for ended (entered, or the current store kept).
        std::function<void(bool AEntered)> SwitchEnded;
        // The first store of a sign-in was entered and its first page asked.
        std::function<void()> FirstStoreEntered;
        // A change began (true) or the last one ended (false): the store button and the agency
        // cards' refresh send nothing more meanwhile.
        std::function<void(bool ABusy)> BusyChanged;
        // The warning toast of that locale key.
        std::function<void(const QString &AKey)> Warn;
        // The program cannot go on: the error popup, then the end; the close without a logout;
        // the end at once.
        std::function<void(const QString &ACode, const QString &ATitleKey, const QString &ATextKey)>
            EndWithError;
        std::function<void()> EndProgram;
        std::function<void()> Terminate;
        // The popups that ask for a retry, run modally: the agency lists' (true once both were
        // read) and the store-refresh popup's (true once the store was entered; AKeepsStore: its
        // close keeps the current store).
        std::function<bool(TAgencyRead ARead)> AskAgencyRetry;
        std::function<bool(int AStoreId, TStoreRetry ARetry, bool AKeepsStore)> AskStoreRetry;
    };

    explicit TMainStoreEntry(THost AHost);
    TMainStoreEntry(const TMainStoreEntry &) = delete;
    TMainStoreEntry &operator=(const TMainStoreEntry &) = delete;

    // The queue of the store changes (one at a time).
    [[nodiscard]] TMainStoreChanges &Changes() { return FChanges; }
    [[nodiscard]] const TMainStoreChanges &Changes() const { return FChanges; }
    // Each store choice (a sign-in) and each logout is a new serial: answers of an older one are
    // dropped.
    [[nodiscard]] quint64 SignInSerial() const { return FSignInSerial; }
    // Each store (and each sign-in) is a generation; replies of an older one are dropped.
    [[nodiscard]] quint64 StoreGeneration() const { return FStoreGeneration; }

    // The store choice of a fresh sign-in: resets the per-login state, picks the store, reads the
    // agency lists, switches to the store (socket connect and rooms included) and asks its first
    // page.
    void Choose();
    // UmChangeCurrentStore, UmRefreshCurrentStore: the entry taken up (1), or refused while the
    // program ends (0).
    TLResult Change(const TCurrentStoreParams &AParams);
    // A logout: what a store change still awaits is dropped, and so is what belonged to the store.
    void SignedOut();

private:
    // What belongs to the current store goes, and replies of its reads are dropped from here on.
    // AKeepOrderList: the same store is entered again, and its orders stay counted until they are
    // read again (the page on top may not read them). AKeepSheets: the same store is entered
    // again, and the sheets in writing and the calls waiting in the caller-ID list are still its
    // own.
    void ClearStore(bool AKeepOrderList = false, bool AKeepSheets = false);
    // Both lists read, with the local agency table merged in: ADone(both came from the server).
    void ReadAgencyListsAsync(std::function<void(bool ALoaded)> ADone);
    // The first store of a sign-in: entered, then its first page and the start-up steps.
    void EnterFirstStore(int AStoreId);
    // One store change of the queue: a failure asks the store-refresh popup, whose refusal ends
    // the program; entered once the store is current and saved as the last used.
    void Run(const TCurrentStoreParams &AParams);
    // The store-refresh popup's retry: every step, signed in again when denied (a few times).
    void Retry(int AStoreId, std::function<void(bool AEntered)> ADone, int ATry = 0);
    void Entered(const TCurrentStoreParams &AParams);
    // Says that the switch to AStoreId failed and the current store stays.
    void KeptAfterFailedSwitch(int AStoreId);
    // The store's notices and banner notices, read and shown.
    static void ShowNotices();
    // Reads the store links again and makes AParams.StoreId current: ADone(1) entered, (0) not,
    // (2) signed in again after a denial, to be tried once more.
    void RefreshAsync(const TCurrentStoreParams &AParams,
                      std::function<void(TLResult AResult)> ADone);
    void StoreUsersNotRead(const TGqlErrors &AErrors, std::function<void(TLResult)> ADone);
    // The steps once the links are read: the store current, its orders, menu, rooms.
    TLResult ApplyStoreUsers(const TCurrentStoreParams &AParams);
    [[nodiscard]] bool IsTerminating() const;

    THost FHost;
    TMainStoreChanges FChanges;
    // The server's denials of the store list in a row (signed in again after each, a few times).
    int FAuthorizationDeny = 0;
    quint64 FSignInSerial = 0;
    quint64 FStoreGeneration = 0;
    // Last: its tokens expire first when the entry goes.
    TLifetime FLifetime;
};
