/*
 * Waits run the event loop in short slices, each ended by an event or a one-shot timer, until a
 * condition holds or a deadline passes. Event handlers therefore run inside these calls, on the
 * calling thread.
 */
#include "EventWaits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace {

// Delivers what is pending, then sleeps until an event arrives or AMaxMs passed.
void WaitForEvents(int AMaxMs)
{
    // Without this timer WaitForMoreEvents could block for good when no other event arrives.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(AMaxMs);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents();
}

} // namespace

bool ProcessEventsUntil(const std::function<bool()> &APredicate, int ATimeoutMs)
{
    const QDeadlineTimer deadline(ATimeoutMs);
    while (!APredicate()) {
        if (deadline.hasExpired())
            return APredicate();
        WaitForEvents(static_cast<int>(
            std::min<qint64>(kEventWaitStepMs, std::max<qint64>(deadline.remainingTime(), 0))));
    }
    return true;
}

void ProcessEventsFor(int AMs)
{
    const QDeadlineTimer deadline(AMs);
    // The body comes first, so even AMs 0 gives the loop one turn.
    do
        WaitForEvents(static_cast<int>(
            std::min<qint64>(kEventWaitStepMs, std::max<qint64>(deadline.remainingTime(), 0))));
    while (!deadline.hasExpired());
}

bool GuiThreadAnswers()
{
    bool fired = false;
    QTimer::singleShot(0, QCoreApplication::instance(), [&fired] { fired = true; });
    return ProcessEventsUntil([&fired] { return fired; });
}
