#include "MainWindowDouble.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <algorithm>

TMainWindowDouble::TMainWindowDouble()
{
    WindowMessages::SetMainWindow(this);
}

TMainWindowDouble::~TMainWindowDouble()
{
    WindowMessages::ClearMainWindow(this);
}

TLResult TMainWindowDouble::HandleWindowMessage(const TWindowMessage &AMessage)
{
    FMessages.push_back(AMessage);
    if (OnMessage)
        OnMessage(AMessage);
    if (AMessage.Msg == UmAccessTokenExpired && OnAccessTokenExpired)
        return OnAccessTokenExpired(AMessage);
    return 0;
}

int TMainWindowDouble::Count(TMessageId AMsg) const
{
    return static_cast<int>(
        std::count_if(FMessages.begin(), FMessages.end(),
                      [AMsg](const TWindowMessage &m) { return m.Msg == AMsg; }));
}

int TMainWindowDouble::PostedCount(TMessageId AMsg) const
{
    return static_cast<int>(
        std::count_if(FMessages.begin(), FMessages.end(),
                      [AMsg](const TWindowMessage &m) { return m.Msg == AMsg && m.IsPosted; }));
}

bool ProcessEventsUntil(const std::function<bool()> &APredicate, int ATimeoutMs)
{
    QDeadlineTimer deadline(ATimeoutMs);
    while (!APredicate()) {
        if (deadline.hasExpired())
            return APredicate();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents();
    }
    return true;
}
