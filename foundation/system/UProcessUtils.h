#pragma once

#include "UProcesses.h"
#include "UWindowLookups.h"

#include <QList>
#include <QString>

// Finding and ending processes, finding windows by title. Keeps no state: callable from any
// thread (FindWindowHandle on the GUI thread).
//
// Ending processes is restricted to the program's own kind: only processes of the current user
// that run the same executable file as the given path (by default the running program's own)
// are ever touched, and never the calling process itself.
class TProcessUtil final
{
public:
    // True as soon as a process's executable name equals AProcessName, trimmed, ignoring case
    // (the calling program counts).
    [[nodiscard]] bool IsRunningProcess(const QString &AProcessName) const;
    // Ends every other process named AProcessName (ignoring case) that belongs to the current
    // user and runs the running program's executable. True when each of them was ended (also
    // when there was none); false when at least one failed (the others are still tried).
    bool KillAllProcesses(const QString &AProcessName) const;
    // The same, for processes running the executable AExePath.
    bool KillAllProcesses(const QString &AProcessName, const QString &AExePath) const;
    // Ends the first such process; false when none was found or ending it failed.
    bool KillProcess(const QString &AProcessName) const;
    bool KillProcess(const QString &AProcessName, const QString &AExePath) const;
    // The first top-level window (z-order) whose title contains APartialTitle, ignoring case;
    // 0 when none.
    [[nodiscard]] TWindowHandle FindWindowHandle(const QString &APartialTitle) const;

    // The ids of the processes of ASnapshot that the kill operations may end: named
    // AProcessName (trimmed, ignoring case), owned by AUserId, running AExePath, not ASelfId.
    [[nodiscard]] static QList<qint64> KillCandidates(const QList<TProcessEntry> &ASnapshot,
                                                      const QString &AProcessName,
                                                      const QString &AExePath, qint64 AUserId,
                                                      qint64 ASelfId);
};

// The shared instance, created on first use (thread-safe).
[[nodiscard]] TProcessUtil &ProcessUtil();
