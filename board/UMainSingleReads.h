#pragma once

// The reads of single orders of the board (a live event's order, an order an action changed):
// one read per order at a time, the asks made while it runs folded into one more read after it,
// the asks for an order an action works on held until the action's own read, an order the list
// does not hold yet read whole and put on the board, and the receipts waiting for an order fed
// with what its read brought.
//
// The main window owns it and answers for it through THost only; a reply of a read begun before
// the last store switch, or after it is gone, changes nothing. GUI thread only.

#include "ULifetimes.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class TOrder;
class TOrderList;
class TOrderReadWait;

class TMainSingleReads final
{
public:
    struct THost
    {
        // The program ends: no read is asked again.
        std::function<bool()> IsTerminating;
        // The board's current orders.
        TOrderList *Orders = nullptr;
        // The current store's generation: a reply of an earlier store's read is dropped.
        std::function<quint64()> StoreGeneration;
        // An ask for an order an action works on: the board is only recounted.
        std::function<void()> Recount;
        // A reply reached the board: AOrderId's card follows it (0: every card).
        std::function<void(double AOrderId)> Replied;
        // An order the list did not hold was put on the board by its read.
        std::function<void(const TOrder &AOrder)> OrderAdded;
        // The read of an order the list did not hold failed: the board owes a full read, whatever
        // page is on top.
        std::function<void()> NewOrderNotRead;
        // A read failed (after its reply was taken up).
        std::function<void()> Failed;
        // A read ended: a full read owed meanwhile may go now.
        std::function<void()> Ended;
    };

    explicit TMainSingleReads(THost AHost);
    ~TMainSingleReads();
    TMainSingleReads(const TMainSingleReads &) = delete;
    TMainSingleReads &operator=(const TMainSingleReads &) = delete;

    [[nodiscard]] bool Running() const { return !FReads.empty(); }

    // Reads AOrderId with AQueryId (empty: the whole order). AWaits (receipts of the order) are
    // fed the order this read brings, which is then read whole; a read that cannot feed them
    // (none starts, it fails) drops them and they read the order by themselves.
    void Read(double AOrderId, const QString &AQueryId,
              std::vector<std::shared_ptr<TOrderReadWait>> AWaits = {});
    // A full read replaced the list: the reads begun on orders the list held are over (an order
    // that stayed may still take its reply); those that bring a new order go on.
    void ListReplaced();
    // A store switch or the window's end: every read and every held ask is forgotten.
    void Clear();

private:
    struct TRead
    {
        double OrderId = 0;
        quint64 ListGeneration = 0;
        std::unique_ptr<TOrder> NewOrder; // the order read when the list did not hold it yet
        // Asks for the same order while this read runs are folded into one more read after it
        // (its reply may predate what they announced); the document covers all of them.
        bool ReadAgain = false;
        QString AgainQuery;
        // What waits for the order the read after this one brings.
        std::vector<std::shared_ptr<TOrderReadWait>> AgainWaits;
    };

    THost FHost;
    // A full read replaces the list; replies of single reads begun on the replaced orders are
    // dropped.
    quint64 FListGeneration = 0;
    quint64 FNextReadId = 0;
    std::map<quint64, TRead> FReads;
    // What was asked to be read of orders while an action worked on them (only recounted then),
    // by order: the read after the action reads it too.
    std::map<double, QString> FAskedWhileProcessing;
    // Last: its tokens expire first when the reads go.
    TLifetime FLifetime;
};
