/*
 * Lists the processes found under /proc and kills one by id after checking its owner and
 * executable. The list and the check before a kill read through the same helpers, and nothing is
 * cached. A process can end between two reads, so a failed read comes back as -1, no value or an
 * empty string, and the callers decide what that means.
 */
#include "UProcesses.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

namespace {

const QString kProcRoot = QStringLiteral("/proc");

QString ProcPath(qint64 AProcessId, const char *AEntry)
{
    return kProcRoot + QLatin1Char('/') + QString::number(AProcessId) + QLatin1Char('/')
           + QLatin1String(AEntry);
}

// The executable link, without the marker the kernel adds when the file was replaced.
std::optional<QString> ReadExeLink(qint64 AProcessId)
{
    // An empty target covers both a process that is gone and a link that may not be read; callers
    // cannot tell the two apart.
    const QString target = QFile::symLinkTarget(ProcPath(AProcessId, "exe"));
    if (target.isEmpty())
        return std::nullopt;
    static const QString kDeleted = QStringLiteral(" (deleted)");
    // "/opt/app/prog (deleted)" becomes "/opt/app/prog", so a process whose file was replaced by
    // an update still compares equal to its path.
    if (target.endsWith(kDeleted))
        return target.chopped(kDeleted.size());
    return target;
}

qint64 OwnerOf(qint64 AProcessId)
{
    struct stat info
    {
    };
    const QByteArray path =
        QFile::encodeName(kProcRoot + QLatin1Char('/') + QString::number(AProcessId));
    if (::stat(path.constData(), &info) != 0)
        return -1;
    return static_cast<qint64>(info.st_uid);
}

// The file name of the first command-line argument (readable for every process).
QString NameFromCommandLine(qint64 AProcessId)
{
    QFile file(ProcPath(AProcessId, "cmdline"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = file.read(4096);
    // Arguments are separated by zero bytes: "/usr/bin/prog", zero, "-x" gives "/usr/bin/prog"
    // here and "prog" as the file name.
    const QByteArray first = line.left(line.indexOf('\0'));
    return QFileInfo(QFile::decodeName(first)).fileName();
}

} // namespace

QList<TProcessEntry> ProcessSnapshot()
{
    QList<TProcessEntry> entries;
    const QStringList names = QDir(kProcRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        bool isNumber = false;
        const qint64 id = name.toLongLong(&isNumber);
        // /proc also holds directories that are not processes, such as "sys"; only names that are
        // whole numbers are ids.
        if (!isNumber)
            continue;
        TProcessEntry entry;
        entry.ProcessId = id;
        entry.UserId = OwnerOf(id);
        if (const std::optional<QString> path = ReadExeLink(id)) {
            entry.ExePath = *path;
            entry.ExeName = QFileInfo(*path).fileName();
        } else {
            entry.ExeName = NameFromCommandLine(id);
        }
        // Both signs are needed to drop an entry: a process with a known owner but no readable
        // name, such as a kernel thread, stays in the list with an empty ExeName.
        if (entry.UserId < 0 && entry.ExeName.isEmpty())
            continue; // ended while we looked
        entries.append(entry);
    }
    // The directory listing is ordered by name, which would put "10" before "9".
    std::sort(entries.begin(), entries.end(), [](const TProcessEntry &a, const TProcessEntry &b) {
        return a.ProcessId < b.ProcessId;
    });
    return entries;
}

qint64 CurrentProcessId()
{
    return static_cast<qint64>(::getpid());
}

qint64 CurrentUserId()
{
    return static_cast<qint64>(::getuid());
}

QString CurrentExecutablePath()
{
    return ReadExeLink(CurrentProcessId()).value_or(QCoreApplication::applicationFilePath());
}

std::optional<QString> ProcessExecutablePath(qint64 AProcessId)
{
    return ReadExeLink(AProcessId);
}

bool TerminateProcessOf(qint64 AProcessId, qint64 AUserId, const QString &AExePath)
{
    // To kill(), id 0 means the caller's process group and negative ids mean groups or everything,
    // so only positive ids may pass.
    if (AProcessId <= 0 || AProcessId == CurrentProcessId())
        return false;
    // An unreadable link yields no value, which equals no string, not even an empty AExePath, so
    // such a process is refused.
    const auto matches = [&] {
        return OwnerOf(AProcessId) == AUserId && ReadExeLink(AProcessId) == AExePath;
    };
#ifdef SYS_pidfd_open
    // Pin the process first: once the descriptor is open the id cannot be reused under us.
    const long fd = ::syscall(SYS_pidfd_open, static_cast<pid_t>(AProcessId), 0);
    // A negative result, for example from a kernel without this call, leads to the kill by id
    // below.
    if (fd >= 0) {
        bool killed = false;
        // Checked after the open, so an id that was reused before it shows the new process's owner
        // and path and is refused.
        if (matches())
            killed =
                ::syscall(SYS_pidfd_send_signal, static_cast<int>(fd), SIGKILL, nullptr, 0) == 0;
        ::close(static_cast<int>(fd));
        return killed;
    }
#endif
    if (!matches())
        return false;
    return ::kill(static_cast<pid_t>(AProcessId), SIGKILL) == 0;
}
