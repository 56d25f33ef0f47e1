#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// The first visible top-level window of type T, or null.
template <class T> T *VisibleTopLevel()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<T *>(w); found && found->isVisible())
            return found;
    return nullptr;
}

// Looks every few milliseconds for what a modal run shows and acts on it (the run blocks the
// test's own code). Stops with the object.
class TWatcher
{
public:
    explicit TWatcher(std::function<void()> AOnTick)
    {
        QObject::connect(&FTimer, &QTimer::timeout, &FTimer, std::move(AOnTick));
        FTimer.start(5);
    }

private:
    QTimer FTimer;
};
