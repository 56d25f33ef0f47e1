// The program's start by itself: its command line, the single-instance lock let go before the
// new process starts, and a real detached start of a small stand-in executable.

#include "CapturingLogger.h"
#include "EventWaits.h"
#include "UProgramRestarts.h"
#include "USingleInstances.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks MakeRestartCommand by a table of cases and RestartProgram against a real lock in a
// temporary folder. The fixture tests share one path: acquire a TSingleInstance, build a command,
// hand both to RestartProgram, then look at what was started and logged. One test passes a
// callback in place of the process start, so it can look at the lock at that very moment; the
// others leave the start to RestartProgram itself.
struct TRestartLineCase
{
    const char *Name;
    QStringList Arguments;
    QStringList Expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type; a failing case then shows its name instead of raw bytes.
void PrintTo(const TRestartLineCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class RestartCommandLine : public ::testing::TestWithParam<TRestartLineCase>
{
};

TEST_P(RestartCommandLine, KeepsTheArgumentsAndAddsRestartOnce)
{
    const TRestartCommand command = MakeRestartCommand(
        QStringLiteral("/opt/Dalvenor/Dalvenor"), GetParam().Arguments, QStringLiteral("/home/s"));
    EXPECT_EQ(command.Program, QStringLiteral("/opt/Dalvenor/Dalvenor"));
    EXPECT_EQ(command.WorkingDirectory, QStringLiteral("/home/s"));
    EXPECT_EQ(command.Arguments, GetParam().Expected);
}

// An earlier switch is taken out and a new one goes last: {"--restart", "--x"} becomes {"--x",
// "--restart"}, so repeated restarts don't pile up switches. The names become test names, so they
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RestartCommandLine,
    ::testing::Values(
        TRestartLineCase{"none", {}, {"--restart"}},
        TRestartLineCase{
            "development_switches_kept_in_order",
            {"--server=https://127.0.0.1:8443", "--ca-file=/tmp/a b/ca.pem"},
            {"--server=https://127.0.0.1:8443", "--ca-file=/tmp/a b/ca.pem", "--restart"}},
        TRestartLineCase{"restarted_before", {"--restart", "--x"}, {"--x", "--restart"}},
        // The restart runs the update check again.
        TRestartLineCase{"skip_update_dropped", {"--skip-update"}, {"--restart"}}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

class ProgramRestartTest : public ::testing::Test
{
protected:
    QTemporaryDir FData;
    TScopedCapturingLogger FLogs;
};

TEST_F(ProgramRestartTest, TheLockIsLetGoBeforeTheNewProcessStarts)
{
    TSingleInstance running(FData.path());
    ASSERT_EQ(running.Acquire(0), TSingleInstance::TAcquireResult::arAcquired);
    const TRestartCommand command =
        MakeRestartCommand(QStringLiteral("/opt/Dalvenor/Dalvenor"), {}, FData.path());

    std::vector<TRestartCommand> started;
    // Starts as a failure, so a callback that never runs can't pass the check below.
    TSingleInstance::TAcquireResult seenByNewOne = TSingleInstance::TAcquireResult::arNotAcquired;
    EXPECT_TRUE(RestartProgram(running, command, [&](const TRestartCommand &ACommand) {
        // What the new instance meets the moment it starts: a free lock, taken at once.
        TSingleInstance next(FData.path());
        // The 0 leaves no wait for a holder to let go: if `running` still held the lock here, the
        // result would not be arAcquired.
        seenByNewOne = next.Acquire(0, 200);
        started.push_back(ACommand);
        return true;
    }));
    EXPECT_EQ(seenByNewOne, TSingleInstance::TAcquireResult::arAcquired);
    // Must stop the test on failure, as started[0] is read next.
    ASSERT_EQ(started.size(), 1U);
    EXPECT_EQ(started[0].Arguments, QStringList{QStringLiteral("--restart")});
    EXPECT_FALSE(running.IsAcquired());
}

TEST_F(ProgramRestartTest, StartsADetachedProcessWithTheArgumentsInTheFolder)
{
    // A stand-in for the program: writes its folder and arguments and ends.
    const QString out = FData.filePath(QStringLiteral("started.txt"));
    // The shell takes the "sh" after the script as $0, so "$@" holds only --server=x and
    // --restart. printf repeats its format for each, which with the pwd line makes three lines.
    const QString script = QStringLiteral("pwd > '%1'; printf '%s\\n' \"$@\" >> '%1'").arg(out);
    TRestartCommand command = MakeRestartCommand(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), script, QStringLiteral("sh"), QStringLiteral("--server=x")},
        FData.path());
    TSingleInstance running(FData.filePath(QStringLiteral("data")));
    ASSERT_EQ(running.Acquire(0), TSingleInstance::TAcquireResult::arAcquired);

    ASSERT_TRUE(RestartProgram(running, command));
    // The process is detached, so its output is polled; the third newline tells that the last
    // argument is written whole.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            QFile file(out);
            return file.open(QIODevice::ReadOnly) && file.readAll().count('\n') == 3;
        },
        10000));
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Both sides are made canonical because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QFileInfo(lines.value(0)).canonicalFilePath(),
              QFileInfo(FData.path()).canonicalFilePath());
    // The split leaves an empty entry after the last newline; mid(1, 2) takes just the two
    // arguments.
    EXPECT_EQ(lines.mid(1, 2),
              QStringList({QStringLiteral("--server=x"), QStringLiteral("--restart")}));
    EXPECT_EQ(FLogs.Logger().Count(QStringLiteral("PROGRAM_RESTART")), 1);
}

TEST_F(ProgramRestartTest, AProgramThatCannotStartIsLoggedAndTheLockIsStillLetGo)
{
    TSingleInstance running(FData.path());
    ASSERT_EQ(running.Acquire(0), TSingleInstance::TAcquireResult::arAcquired);
    // The folder "gone" is never created, so the start fails on every machine.
    EXPECT_FALSE(
        RestartProgram(running, MakeRestartCommand(FData.filePath(QStringLiteral("gone/Dalvenor")),
                                                   {}, FData.path())));
    EXPECT_FALSE(running.IsAcquired());
    EXPECT_EQ(FLogs.Logger().Count(QStringLiteral("PROGRAM_RESTART_FAILED")), 1);
}

} // namespace
