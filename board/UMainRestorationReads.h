#pragma once

// The board's read that a restored live-event connection owes, and the orders that arrived while
// the connection was down: the board's orders are noted at the loss, the board is read again in
// full once every namespace is joined again (tried again with growing waits while the connection
// stays up, until one read succeeds), and then each order that came meanwhile is announced as
// its live event would have come, once. A live event left out (too costly to read, a value no
// record holds) owes the same read, quietly and at a bounded rate: the left-out events gather
// over a window that grows while they keep coming, a read under way answers those that come
// during it (one read after it at most), the live events it held are handled before the next
// read begins, and a wait after failed reads is never cut short. The order the event told of is
// announced once the events in flight had their moment to tell it. An order named by a live
// event that did arrive came while connected, whenever that event is handled: it is never
// announced.
//
// The main window owns it and answers for it through THost only. GUI thread only.

#include "ULifetimes.h"
#include "UTypes.Base.h"

#include <QString>
#include <QtGlobal>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class TDueTimer;
class TJsonPayload;
class TOrder;
class TOrderList;

class TMainRestorationRead final
{
public:
    // The reads owed to live events left out. The first event of a burst waits
    // kLeftOutFirstWindowMs for the rest of it; each such read doubles the window, up to
    // kLeftOutMaxWindowMs, and the next one begins no sooner than that window after the last one
    // ended; once no event was left out for kLeftOutCalmMs the window is the first one again.
    // However often the server sends such events, at most one read falls in each window: after
    // six reads one every ten seconds, plus the read's own time.
    static constexpr qint64 kLeftOutFirstWindowMs = 200;
    static constexpr qint64 kLeftOutMaxWindowMs = 10000;
    static constexpr qint64 kLeftOutCalmMs = 30000;
    // An order such a read brought without any live event naming it is announced this long
    // after the read, unless an event in flight names it meanwhile (it was made while the read
    // ran, and tells itself).
    static constexpr qint64 kLeftOutAnnounceDelayMs = 1000;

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
        // switch drops it). AQuiet: owed to live events left out only, the board stays in view
        // (no skeleton over its orders, no wait cursor) and fresh delivery quotes are kept.
        std::function<void(std::function<void()> AOnSucceeded, std::function<void()> AOnFailed,
                           bool AQuiet)>
            ReadBoard;
        // Runs AWork once the live events waiting have been handled (at once when none waits;
        // none: at once).
        std::function<void(std::function<void()> AWork)> AfterLiveEvents;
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
    // The announcement of the orders a read owed to left-out events brought, due a moment after
    // it; and the window the next such read waits for.
    [[nodiscard]] TDueTimer &Announcement() const { return *FAnnouncement; }
    [[nodiscard]] qint64 LeftOutWindowMs() const { return FLeftOutWindowMs; }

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
    // A live event was left out: the board is read again, quietly, unless a restoration under
    // way reads it anyway; once the window of left-out events has passed (the rest of a burst is
    // left out meanwhile, and one read answers them all), or after the read under way, or when a
    // wait after failed reads ends (never sooner).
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
    // The read itself, once the live events waiting were handled.
    void StartRead();
    // The wait before the next read owed to left-out events, from ANowMs.
    [[nodiscard]] qint64 LeftOutWaitMs(qint64 ANowMs) const;
    void ReadEnded(quint64 ARound, bool ASucceeded);
    void AnnounceMissedOrders();
    // The orders a read owed to left-out events brought that no live event has named since.
    void AnnounceLeftOutOrders();
    void Announce(const TOrder &AOrder);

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
    // A connection restored since the read became owed; a live event left out since then.
    bool FRestorationOwed = false;
    bool FLeftOut = false;
    // The read running is owed to left-out events.
    bool FReadLeftOut = false;
    // The read waits for the live events to be handled.
    bool FAwaitingLiveEvents = false;
    qint64 FLeftOutWindowMs = kLeftOutFirstWindowMs;
    std::optional<qint64> FLastLeftOutAtMs;
    std::optional<qint64> FLeftOutReadEndedAtMs;
    // The orders to announce once FAnnouncement falls due.
    std::vector<double> FToAnnounce;
    std::unique_ptr<TDueTimer> FAnnouncement;
    // Last: its tokens expire first when the reads go.
    TLifetime FLifetime;
};
