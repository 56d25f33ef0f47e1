#include "UDeliveryQuoteSchedulers.h"

TDeliveryQuoteScheduler::TDeliveryQuoteScheduler(QObject *AParent) : QObject(AParent)
{
    FTimer.setSingleShot(true);
    FTimer.setInterval(kQuoteDebounceMs);
    connect(&FTimer, &QTimer::timeout, this, &TDeliveryQuoteScheduler::TimerFired);
}

void TDeliveryQuoteScheduler::Request(bool ASetDefaultPickup, bool AAtOnce)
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

void TDeliveryQuoteScheduler::Cancel()
{
    ++FWanted;
    FTimer.stop();
    FSendWhenFree = false;
    FSetDefault = false;
}

bool TDeliveryQuoteScheduler::Finish(std::uint64_t ATicket)
{
    FRunning = false;
    const bool newest = ATicket == FWanted;
    if (FSendWhenFree) {
        FSendWhenFree = false;
        SendNow();
    }
    return newest;
}

void TDeliveryQuoteScheduler::TimerFired()
{
    if (FRunning) {
        FSendWhenFree = true;
        return;
    }
    SendNow();
}

void TDeliveryQuoteScheduler::SendNow()
{
    // The newest state goes out: a pause of the typing still counting would send it again.
    FTimer.stop();
    FSendWhenFree = false;
    if (!FSend)
        return;
    // Running before the send: an answer may come back within it (a refusal made on the spot)
    // and finish it.
    FRunning = true;
    if (FSend(FWanted))
        ++FSentCount;
    else
        FRunning = false;
}
