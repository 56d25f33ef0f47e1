#pragma once

#include <QApplication>

// The busy cursor of a page that waits for the server: put up once however often it is asked
// for, taken back when the page says so or ends. GUI thread only.
class TWaitCursor final
{
public:
    TWaitCursor() = default;
    ~TWaitCursor() { Set(false); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;

    void Set(bool AOn)
    {
        if (AOn == FOn)
            return;
        FOn = AOn;
        if (AOn)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
    [[nodiscard]] bool IsOn() const { return FOn; }

private:
    bool FOn = false;
};
