/*
 * Builds the command for the program's next run and launches it as a separate process. The command
 * is made first, from the current arguments; launching then gives up the single-instance lock and
 * reports the outcome in the log and the result.
 */
#include "UProgramRestarts.h"

#include "ULoggers.h"
#include "USingleInstances.h"

#include <QProcess>

TRestartCommand MakeRestartCommand(const QString &AProgram, const QStringList &AArguments,
                                   const QString &AWorkingDirectory)
{
    TRestartCommand command;
    command.Program = AProgram;
    command.WorkingDirectory = AWorkingDirectory;
    for (const QString &argument : AArguments) {
        if (argument != QLatin1String("--restart") && argument != QLatin1String("--skip-update"))
            command.Arguments.append(argument);
    }
    // Dropped above and added once here, so repeated restarts do not pile it up: "--restart
    // --skip-update --server=x" becomes "--server=x --restart".
    command.Arguments.append(QStringLiteral("--restart"));
    return command;
}

bool RestartProgram(TSingleInstance &AInstance, const TRestartCommand &ACommand,
                    const TDetachedStarter &AStart)
{
    // The lock is not taken back when the start fails, so the caller must be about to end either
    // way.
    AInstance.Release();
    const bool started = AStart ? AStart(ACommand)
                                : QProcess::startDetached(ACommand.Program, ACommand.Arguments,
                                                          ACommand.WorkingDirectory);
    if (started) {
        LoggerHandler().Info(QStringLiteral("PROGRAM_RESTART"),
                             QStringLiteral("the program starts again: ") + ACommand.Program);
    } else {
        LoggerHandler().Error(QStringLiteral("PROGRAM_RESTART_FAILED"),
                              QStringLiteral("the program could not start again: ")
                                  + ACommand.Program);
    }
    return started;
}
