#pragma once

// The full reads of the board: the current store's open orders read into the board's list, the
// live events held while the list is replaced (with the hourglass), a full read asked while
// single reads run owed until the last of them ends, and the read owed to the order room's join
// (an order made between the board's read and the join came neither with the read nor as an
// event). A quiet read (in the background) that fails leaves the orders in view, and says so once
// until a read succeeds.
//
// The main window owns it and answers for it through THost only; a read of an earlier store, or
// after it is gone, changes nothing. GUI thread only.

#include "ULifetimes.h"

#include <QtGlobal>

#include <functional>

class TOrderList;

class TMainFullReads final
{
public:
    struct THost
    {
        // The program ends: nothing more is read.
        std::function<bool()> IsTerminating;
        // The board's current orders, replaced by each read.
        TOrderList *Orders = nullptr;
        // The current store's generation: a read of an earlier store is dropped.
        std::function<quint64()> StoreGeneration;
        // Single reads of orders run (a full read now only lets them end).
        std::function<bool()> SingleReadsRunning;
        // A read begins. ABoardStays: the board shows the store's orders and stays in view (a
        // read owed to the join only adds to it). AQuiet: a read in the background, whose fresh
        // delivery quotes stay.
        std::function<void(bool ABoardStays, bool AQuiet)> Started;
        // The read was asked: the board prepares its cards while the server answers.
        std::function<void()> Asked;
        // The read replaced the list. AJoinReadFollows: the read owed to the join follows at
        // once (and quotes its own orders).
        std::function<void(bool AJoinReadFollows)> Replaced;
        // After the read's own completion: the board is filled.
        std::function<void()> Filled;
        // The read failed (before the read's own failure). AOrdersStay: a quiet read over orders
        // in view, which stay there (no error pane; the read that asked it tries again).
        // ATellStaff: staff are told (every failure that shows the error pane; of those whose
        // orders stay, the first since a read succeeded).
        std::function<void(bool AOrdersStay, bool ATellStaff)> Failed;
    };

    explicit TMainFullReads(THost AHost);
    // A read cut short does not leave the live events held nor the hourglass.
    ~TMainFullReads();
    TMainFullReads(const TMainFullReads &) = delete;
    TMainFullReads &operator=(const TMainFullReads &) = delete;

    [[nodiscard]] bool Running() const { return FRunning; }
    // Reads finished (successful or not).
    [[nodiscard]] int Done() const { return FDone; }
    // A read has brought the current store's orders since it was entered.
    [[nodiscard]] bool BoardCounted() const { return FBoardCounted; }
    // The store's order room was joined after its board had been read: the read after the join
    // has not been asked yet.
    [[nodiscard]] bool JoinReadOwed() const { return FJoinReadOwed; }

    // Reads the board: AOnCompleted after a successful read (at once while single reads run),
    // AOnFailed after a failed one; neither when a store switch drops it. AQuiet: a read in the
    // background (owed to live events left out): a board that shows the store's orders stays
    // in view, without the hourglass, also when the read fails; the live events wait all the
    // same.
    void Read(std::function<void()> AOnCompleted, std::function<void()> AOnFailed = {},
              bool AQuiet = false);
    // A read asked while single reads run (AForced: whatever page is on top): asked again once
    // the last of them has ended (ReadOwed).
    void Owe(bool AForced);
    void ReadOwed();
    // The current store's order room was joined. ABoardReadAnyway: the connection reads the
    // board anyway once it is joined again (a restoration, a quiet reconnection, a read owed by
    // one): nothing more is owed then.
    void OrderRoomJoined(bool ABoardReadAnyway);
    // A new store or sign-in: nothing is owed or counted, and a read running is let go.
    void Forget();

private:
    void SetRunning(bool ARunning, bool AQuiet = false);
    // Asks the read owed to the order room's join, unless a read runs (its end asks it).
    void ReadOwedToJoin();

    THost FHost;
    bool FRunning = false;
    // The hourglass shows for the reads running.
    bool FCursorShown = false;
    quint64 FSerial = 0;
    int FDone = 0;
    // A full read was asked while single reads ran (forced: whatever page is on top).
    bool FOwed = false;
    bool FOwedForced = false;
    bool FBoardCounted = false;
    // A read of the current store has been asked since it was entered.
    bool FBoardReadAsked = false;
    // The store's order room was joined after a read of its board had been asked: that read may
    // have been answered before the server put the connection in the room, and an order made in
    // between came neither with the read nor as an event. A read asked from here on covers it.
    bool FJoinReadOwed = false;
    // The last read to fail showed the error pane, and no read has succeeded since: a quiet read
    // begun now has no orders in view to keep.
    bool FErrorShown = false;
    // A quiet read whose orders stayed has failed since the last read that succeeded, and staff
    // were told: the reads that fail after it, until one succeeds, say nothing more.
    bool FStayingFailureTold = false;
    // Last: its tokens expire first when the reads go.
    TLifetime FLifetime;
};
