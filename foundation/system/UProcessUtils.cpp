/*
 * Finds processes and windows by scanning a snapshot taken at the time of the call, and ends
 * processes chosen from it. The kill methods without a path fill in the running program's own,
 * then the path is made canonical, KillCandidates filters the snapshot, and the chosen ids go to
 * TerminateProcessOf. A process id can be reused once its process has ended, so the user id and
 * path are handed over along with it.
 */
#include "UProcessUtils.h"

#include <QFileInfo>

namespace {

QString CanonicalPath(const QString &APath)
{
    // Qt returns an empty canonical path for a file that does not exist; the given text is then
    // kept. Links and ".." must be resolved here because KillCandidates compares paths as exact
    // text.
    const QString canonical = QFileInfo(APath).canonicalFilePath();
    return canonical.isEmpty() ? APath : canonical;
}

// The processes that may be ended right now.
QList<qint64> CandidatesNow(const QString &AProcessName, const QString &AExePath)
{
    return TProcessUtil::KillCandidates(ProcessSnapshot(), AProcessName, AExePath, CurrentUserId(),
                                        CurrentProcessId());
}

} // namespace

bool TProcessUtil::IsRunningProcess(const QString &AProcessName) const
{
    const QString name = AProcessName.trimmed();
    const QList<TProcessEntry> processes = ProcessSnapshot();
    for (const TProcessEntry &process : processes) {
        if (process.ExeName.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool TProcessUtil::KillAllProcesses(const QString &AProcessName) const
{
    return KillAllProcesses(AProcessName, CurrentExecutablePath());
}

bool TProcessUtil::KillAllProcesses(const QString &AProcessName, const QString &AExePath) const
{
    const QString exePath = CanonicalPath(AExePath);
    bool allEnded = true;
    for (const qint64 id : CandidatesNow(AProcessName, exePath)) {
        // A failure is only remembered, so the loop goes on to the remaining candidates.
        if (!TerminateProcessOf(id, CurrentUserId(), exePath))
            allEnded = false;
    }
    return allEnded;
}

bool TProcessUtil::KillProcess(const QString &AProcessName) const
{
    return KillProcess(AProcessName, CurrentExecutablePath());
}

bool TProcessUtil::KillProcess(const QString &AProcessName, const QString &AExePath) const
{
    const QString exePath = CanonicalPath(AExePath);
    const QList<qint64> candidates = CandidatesNow(AProcessName, exePath);
    // The emptiness test must come first, since first() may not be called on an empty list.
    return !candidates.isEmpty()
           && TerminateProcessOf(candidates.first(), CurrentUserId(), exePath);
}

TWindowHandle TProcessUtil::FindWindowHandle(const QString &APartialTitle) const
{
    // Both sides are upper-cased to ignore case. An empty text is contained in any title, so it
    // yields the first window listed.
    const QString part = APartialTitle.toUpper();
    const QList<TTopLevelWindow> windows = TopLevelWindows();
    for (const TTopLevelWindow &window : windows) {
        if (window.Title.toUpper().contains(part))
            return window.Handle;
    }
    return 0;
}

QList<qint64> TProcessUtil::KillCandidates(const QList<TProcessEntry> &ASnapshot,
                                           const QString &AProcessName, const QString &AExePath,
                                           qint64 AUserId, qint64 ASelfId)
{
    const QString name = AProcessName.trimmed();
    QList<qint64> ids;
    // An empty path would equal the ExePath of any entry whose path is empty, so it selects
    // nothing.
    if (AExePath.isEmpty())
        return ids;
    for (const TProcessEntry &process : ASnapshot) {
        // All four conditions must hold. The path is compared with regard to case, the name
        // without.
        if (process.ProcessId != ASelfId && process.UserId == AUserId && process.ExePath == AExePath
            && process.ExeName.compare(name, Qt::CaseInsensitive) == 0)
            ids.append(process.ProcessId);
    }
    return ids;
}

TProcessUtil &ProcessUtil()
{
    // Function-local static: created once, thread-safely, on first use.
    static TProcessUtil instance;
    return instance;
}
