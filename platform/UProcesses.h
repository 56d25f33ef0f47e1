#pragma once

#include <QList>
#include <QString>

#include <optional>

// The processes of the machine, read from /proc. Callable from any thread.

struct TProcessEntry
{
    qint64 ProcessId = 0;
    // File name of the executable ("dalvenor"); from the executable link when readable, else
    // from the process's first argument.
    QString ExeName;
    // Full path of the executable; empty when the process belongs to another user.
    QString ExePath;
    // Owner of the process; -1 when unknown.
    qint64 UserId = -1;
};

// Every process, in ascending id order.
[[nodiscard]] QList<TProcessEntry> ProcessSnapshot();

[[nodiscard]] qint64 CurrentProcessId();
[[nodiscard]] qint64 CurrentUserId();
// Full path of the running program's executable.
[[nodiscard]] QString CurrentExecutablePath();

// Full path of the process's executable; nothing when the process is gone or not readable.
[[nodiscard]] std::optional<QString> ProcessExecutablePath(qint64 AProcessId);

// Kills the process, but only when at the moment of the kill it still belongs to AUserId and
// runs the executable AExePath (the process is pinned first, so a reused id is never hit).
// True when the process was signalled.
[[nodiscard]] bool TerminateProcessOf(qint64 AProcessId, qint64 AUserId, const QString &AExePath);
