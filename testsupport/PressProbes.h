#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>

#include <string>
#include <vector>

// The widgets a press or a double click from the window system reaches while the probe lives, in
// order, as "ClassName objectName" (what the program sends itself is left out). GUI thread only.
class TPressProbe final : public QObject
{
public:
    TPressProbe() { qApp->installEventFilter(this); }
    ~TPressProbe() override { qApp->removeEventFilter(this); }
    TPressProbe(const TPressProbe &) = delete;
    TPressProbe &operator=(const TPressProbe &) = delete;

    std::vector<std::string> Reached;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if ((AEvent->type() == QEvent::MouseButtonPress
             || AEvent->type() == QEvent::MouseButtonDblClick)
            && AWatched->isWidgetType() && AEvent->spontaneous())
            Reached.push_back(std::string(AWatched->metaObject()->className()) + " "
                              + AWatched->objectName().toStdString());
        return false;
    }
};
