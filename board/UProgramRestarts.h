#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TSingleInstance;

// The program started again by itself: the same executable, in the same folder, with the
// arguments it was started with and "--restart", which lets the new instance wait for this
// one's single-instance lock instead of asking it to come forward. "--skip-update" is not
// passed on: a restart runs the update check of the start again (that is how a waiting update
// gets installed).
struct TRestartCommand
{
    QString Program;
    QStringList Arguments;
    QString WorkingDirectory;
};

// AArguments without the program's own name.
[[nodiscard]] TRestartCommand MakeRestartCommand(const QString &AProgram,
                                                 const QStringList &AArguments,
                                                 const QString &AWorkingDirectory);

// Starts a command as a process of its own that outlives this one; true when it started.
using TDetachedStarter = std::function<bool(const TRestartCommand &)>;

// Lets go of AInstance first (so the new instance takes the lock at once), then starts ACommand
// with AStart (QProcess::startDetached when empty). False, logged, when it could not start.
// GUI thread, at the very end of the program.
bool RestartProgram(TSingleInstance &AInstance, const TRestartCommand &ACommand,
                    const TDetachedStarter &AStart = {});
