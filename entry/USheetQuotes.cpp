/*
 * Holds back quote requests until the timer runs out and lets one run at a time. Request and
 * Cancel raise FWanted, the ticket passed to FSend, so Finish can tell whether an answer is still
 * the newest. A request due during a running quote is remembered and sent by Finish, which must
 * therefore be called for each accepted send.
 */
#include "USheetQuotes.h"

TSheetQuoteScheduler::TSheetQuoteScheduler(QObject *AParent) : QObject(AParent)
{
    FTimer.setSingleShot(true);
    FTimer.setInterval(kQuoteDebounceMs);
    connect(&FTimer, &QTimer::timeout, this, &TSheetQuoteScheduler::TimerFired);
}

void TSheetQuoteScheduler::Request(bool ASetDefaultPickup, bool AAtOnce)
{
    ++FWanted;
    FSetDefault = FSetDefault || ASetDefaultPickup;
    if (AAtOnce) {
        FTimer.stop();
        TimerFired();
        return;
    }
    FTimer.start();
}

void TSheetQuoteScheduler::Cancel()
{
    // Raising the ticket makes the answer of a quote still running count as outdated.
    ++FWanted;
    FTimer.stop();
    FSendWhenFree = false;
    FSetDefault = false;
}

bool TSheetQuoteScheduler::Finish(std::uint64_t ATicket)
{
    FRunning = false;
    const bool newest = ATicket == FWanted;
    if (FSendWhenFree) {
        FSendWhenFree = false;
        SendNow();
    }
    return newest;
}

void TSheetQuoteScheduler::TimerFired()
{
    if (FRunning) {
        FSendWhenFree = true;
        return;
    }
    SendNow();
}

void TSheetQuoteScheduler::SendNow()
{
    if (!FSend)
        return;
    // Running before the send: an answer may come back within it (a refusal made on the spot)
    // and finish it.
    FRunning = true;
    if (FSend(FWanted, FSetDefault))
        ++FSentCount;
    else
        FRunning = false;
}
