#pragma once

#include <QList>
#include <QString>

#include <functional>

// The program's top-level windows, for the process and window look-ups of the system utilities.
// The windowing layer installs the source at start-up; without one there are no windows.
// Only the program's own windows are visible here (other processes' windows are not).

using TWindowHandle = quintptr;

struct TTopLevelWindow
{
    TWindowHandle Handle = 0;
    qint64 ProcessId = 0;
    QString Title;
    bool Visible = false;
};

// Lists the top-level windows in z-order, topmost first. Called on the GUI thread.
using TTopLevelWindowSource = std::function<QList<TTopLevelWindow>()>;

// Installs (or, with an empty function, removes) the source. GUI thread.
void SetTopLevelWindowSource(TTopLevelWindowSource ASource);
// The windows the installed source lists; empty without a source. GUI thread.
[[nodiscard]] QList<TTopLevelWindow> TopLevelWindows();
