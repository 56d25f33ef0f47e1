#pragma once

// The board's read that a restored live-event connection owes, and the orders that arrived while
// the connection was down: the board's orders are noted at the loss, the board is read again in
// full once every namespace is joined again (tried again with growing waits while the connection
// stays up, until one read succeeds), and then each order that came meanwhile is announced as
// its live event would have come, once. A live event left out (too costly to read) owes the
// same read, at once: the board is noted, read again, and the order the event told of is
// announced. An order named by a live event that did arrive came while connected, whenever that
// event is handled: it is never announced.
//
// The main window owns it and answers for it through THost only. GUI thread only.

#include "UTypes.Base.h"

#include <QString>
#include <QtGlobal>

#include <deque>
#include <functional>
#include <memory>
#include <set>

class TDueTimer;
class TJsonPayload;
class TOrderList;

class TMainRestorationRead final
{
public:
    struct THost
    {
        // The program ends: nothing more is read.
        std::function<bool()> IsTerminating;
        // The board's current orders.
        TOrderList *Orders = nullptr;
        // A read has brought the current store's orders: before it, the board is no measure of
        // what came without its event, and nothing is announced.
        std::function<bool()> BoardCounted;
        // The current store's generation: a read begun for another store is not waited for.
        std::function<quint64()> StoreGeneration;
        // The connection is up with every namespace joined.
        std::function<bool()> ConnectionJoined;
        // The connection was lost again and is being restored.
        std::function<bool()> Reconnecting;
        // Single reads of orders run: a full read now would be passed over.
        std::function<bool()> SingleReadsRunning;
        // Reads the board in full: AOnSucceeded or AOnFailed once it ends (neither when a store
        // switch drops it).
        std::function<void(std::function<void()> AOnSucceeded, std::function<void()> AOnFailed)>
            ReadBoard;
        // The board read succeeded: it is recounted and redrawn.
        std::function<void()> Rescan;
        // An order of the current store that arrived while the connection was down (or whose
        // live event was left out), as its live event AEvent of the order namespace would have
        // come.
        std::function<void(const QString &AEvent, const TJsonPayload &APayload)> Announce;
    };

    explicit TMainRestorationRead(THost AHost);
    ~TMainRestorationRead();
    TMainRestorationRead(const TMainRestorationRead &) = delete;
    TMainRestorationRead &operator=(const TMainRestorationRead &) = delete;

    // A restored connection's read of the board has not succeeded yet.
    [[nodiscard]] bool IsOwed() const { return FOwed; }
    // That read's failures since the restoration, and the wait before its next try.
    [[nodiscard]] int Failures() const { return FFailures; }
    [[nodiscard]] TDueTimer &Retry() const { return *FRetry; }

    // The connection was lost (or is made afresh after the computer slept). AStartsRestoration:
    // the first loss of a restoration, signed in with a store; the board's orders are noted then.
    void Lost(bool AStartsRestoration);
    // Every namespace was joined again after a loss (or a quiet reconnection): the read is owed,
    // with its waits begun afresh.
    void Restored();
    // The owed read, unless one runs or the connection is not up.
    void Read();
    // A live event came (while connected): the orders it names are never announced as missed,
    // also when the event waits for the read to be handled.
    void EventReceived(const TJsonPayload &APayload);
    // A live event was left out: the board is read again as after a lost connection, unless a
    // restoration under way reads it anyway; after a short wait (the rest of a burst is left out
    // meanwhile, and one read answers them all), or after the read under way.
    void EventLeftOut();
    // No read is owed any more (a new store or sign-in).
    void Forget();
    // The same store was entered again with its orders kept: a read owed stays owed, and one
    // that ran (dropped with the store's reads) is asked again.
    void StoreEnteredAgain();
    // A new signed-in period: nothing noted or announced before it counts.
    void NewSignIn();

private:
    [[nodiscard]] bool IsTerminating() const;
    // The board's orders are the measure of what an event would have told.
    void NoteBoard();
    // The read is owed from now on, in a new round.
    void Owe();
    void ReadEnded(quint64 ARound, bool ASucceeded);
    void AnnounceMissedOrders();

    THost FHost;
    // The orders on the board when the connection was lost, and those whose missed events were
    // announced after a restoration (this store only).
    std::set<double> FOrdersBeforeLoss;
    // The board had been read when it was noted: the orders it lacked may be announced.
    bool FBoardNoted = false;
    std::set<double> FAnnounced;
    // The orders the latest live events named, the oldest forgotten first.
    std::set<double> FTold;
    std::deque<double> FToldInOrder;
    bool FOwed = false;
    TDateTime FRestoredAt = 0;
    // Each restoration is a round; the round of the read running (0: none) and its store.
    quint64 FRound = 0;
    quint64 FReadRound = 0;
    quint64 FReadStore = 0;
    int FFailures = 0;
    std::unique_ptr<TDueTimer> FRetry;
};
