#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

// Runs the GUI thread's events until ADone answers true (true) or ATimeoutMs passed (false).
inline bool WaitUntil(const std::function<bool()> &ADone, int ATimeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!ADone()) {
        if (timer.elapsed() > ATimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}
