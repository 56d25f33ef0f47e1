#pragma once

// The delivery quotes of the board's orders that have no delivery yet, read one after another:
// each read's end starts the next. A full read of the board or a store switch begins a new
// round; the answers of an older round only fill their order and start nothing.
//
// The main window owns it and answers for it through THost only; the reads go through the
// program's quote queue, which hands each order back as UmReadPreDeliveryPossible. GUI thread
// only.

#include "ULifetimes.h"

#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>
#include <set>

class TOrder;
class TOrderList;
class TPreDeliveryPossible;

class TMainDeliveryQuotes final
{
public:
    // A quote read this long ago is still fresh: a read of the board in the background keeps it
    // rather than ask it again.
    static constexpr qint64 kFreshQuoteMs = 60000;

    struct THost
    {
        // The program ends: nothing more is read.
        std::function<bool()> IsTerminating;
        // The board's current orders.
        TOrderList *Orders = nullptr;
        // The read of AOrderId's quote ended (whichever way): its card shows what it has now.
        std::function<void(double AOrderId)> Quoted;
    };

    explicit TMainDeliveryQuotes(THost AHost);
    ~TMainDeliveryQuotes();
    TMainDeliveryQuotes(const TMainDeliveryQuotes &) = delete;
    TMainDeliveryQuotes &operator=(const TMainDeliveryQuotes &) = delete;

    // A new round: nothing queued is read, and the answers of the reads running start nothing.
    // The quotes kept aside are dropped.
    void Clear();
    // Before a read of the board in the background: the fresh quotes of its orders are kept
    // aside, and QuoteMissing gives them back to the orders the read brings again without one.
    void KeepFreshQuotes();
    // Queues every order of the board that needs its quote and starts the first read.
    void QuoteMissing();
    // An order read alone (put on the board, or read again: the order's reply carries no quote)
    // that needs its quote: read now, or in its turn; nothing when it is queued or read already.
    void OrderAdded(const TOrder &AOrder);
    // UmReadPreDeliveryPossible: reads the quote of AOrderId, unless the order left the board, is
    // past the quote's use, or its quote is being read already (the next in line then).
    void Read(double AOrderId);

private:
    THost FHost;
    quint64 FRound = 0;
    // The orders whose quote is being read in this round.
    std::set<double> FReads;
    // When each order's quote was last read (the program's clock), and the fresh ones kept aside.
    std::map<double, qint64> FQuotedAtMs;
    std::map<double, std::unique_ptr<TPreDeliveryPossible>> FKept;
    // Last: its tokens expire first when the quotes go.
    TLifetime FLifetime;
};
