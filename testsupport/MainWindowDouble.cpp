/*
 * Records arrivals through an observer on the receiver, then counts them by message number on
 * request.
 */
#include "MainWindowDouble.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <algorithm>

TMainWindowDouble::TMainWindowDouble()
{
    FReceiver.SetObserver([this](TMessageId AId, bool AIsPosted) {
        // Recorded first, so a count taken inside OnArrival includes this message. The reference
        // passed on holds only until the list grows or is cleared.
        FArrivals.push_back(TArrival{AId, AIsPosted});
        if (OnArrival)
            OnArrival(FArrivals.back());
    });
}

int TMainWindowDouble::Count(TMessageId AId) const
{
    return static_cast<int>(std::count_if(FArrivals.begin(), FArrivals.end(),
                                          [AId](const TArrival &a) { return a.Id == AId; }));
}

int TMainWindowDouble::PostedCount(TMessageId AId) const
{
    return static_cast<int>(
        std::count_if(FArrivals.begin(), FArrivals.end(),
                      [AId](const TArrival &a) { return a.Id == AId && a.IsPosted; }));
}
