/*
 * Checks how running processes are found by name, path and id, which of them may be ended, and how
 * windows are looked up. The choice of processes to end is tested on a hand-written snapshot,
 * while real kills run against copies of the sleep program. The fixture makes these copies in
 * SetUp, a test starts the ones it needs, and TearDown ends whatever is still running. The window
 * test installs its own window list, which both utilities then search, and removes it at its end.
 */
#include "UProcessUtils.h"
#include "USystemUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <system_error>

namespace {

// Taken from the path of the running executable, so the tests hold whatever the test binary is
// called.
QString OwnName()
{
    return QFileInfo(CurrentExecutablePath()).fileName();
}

// Copies of "sleep" under a name of our own, so that the kill tests touch nothing else.
class ProbeProcesses : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, but TearDown still runs, then with an
        // empty FProcesses.
        ASSERT_TRUE(FDir.isValid());
        // Each test gets its own name: tests of this file may run side by side.
        FName =
            QStringLiteral("dalvenor_probe_")
            + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
                  .left(8)
                  .toLower();
        // findExecutable searches the PATH and returns an empty string when it finds nothing,
        // which the next line turns into a failure.
        const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        ASSERT_FALSE(sleep.isEmpty());
        // Both folders get a file of the same name, for example a/dalvenor_probe_killalle and
        // b/dalvenor_probe_killalle, so that only the path tells the two programs apart.
        for (const char *sub : {"a", "b"}) {
            ASSERT_TRUE(QDir(FDir.path()).mkdir(QLatin1String(sub)));
            const QString copy = FDir.filePath(QLatin1String(sub) + QLatin1Char('/') + FName);
            ASSERT_TRUE(QFile::copy(sleep, copy));
            // The owner needs the execute bit to start the copy; group and others get no access.
            QFile::setPermissions(copy, QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
        }
    }

    void TearDown() override
    {
        // kill() does not wait for the end, so waitForFinished follows, for at most five seconds,
        // before the QProcess objects and the folder go. For a process that a test has already
        // ended, the wait returns at once.
        for (const auto &process : FProcesses) {
            process->kill();
            process->waitForFinished(5000);
        }
    }

    // The canonical path has its symbolic links resolved, so it can be compared with the path the
    // system reports for a running program. It is empty if the copy does not exist.
    QString ProbePath(const char *ASub) const
    {
        return QFileInfo(FDir.filePath(QLatin1String(ASub) + QLatin1Char('/') + FName))
            .canonicalFilePath();
    }

    // The argument makes the copy sleep for 60 seconds, well beyond the five-second waits of the
    // tests. FProcesses owns the process; the returned pointer stays valid when the vector grows,
    // because only the unique_ptr moves. The start is checked with EXPECT_TRUE because ASSERT_TRUE
    // cannot be used in a function that returns a value.
    QProcess *Start(const char *ASub)
    {
        auto process = std::make_unique<QProcess>();
        process->start(ProbePath(ASub), {QStringLiteral("60")});
        EXPECT_TRUE(process->waitForStarted(5000));
        FProcesses.push_back(std::move(process));
        return FProcesses.back().get();
    }

    // Declared before FProcesses and therefore destroyed after it: the folder is removed once the
    // processes started from it are gone.
    QTemporaryDir FDir;
    QString FName;
    std::vector<std::unique_ptr<QProcess>> FProcesses;
};

TEST(ProcessUtil, RunningProcessIsFoundByTrimmedNameIgnoringCase)
{
    EXPECT_TRUE(ProcessUtil().IsRunningProcess(OwnName()));
    EXPECT_TRUE(ProcessUtil().IsRunningProcess(QStringLiteral("  ") + OwnName().toUpper()
                                               + QStringLiteral(" ")));
    EXPECT_TRUE(SystemUtil().IsRunningProcess(OwnName()));
    EXPECT_FALSE(ProcessUtil().IsRunningProcess(QStringLiteral("no-such-program-4711")));
}

TEST(ProcessUtil, PathAndIdLookupsFindTheRunningProgram)
{
    EXPECT_EQ(SystemUtil().GetPathFromPID(CurrentProcessId()), CurrentExecutablePath());
    // An id without a process is reported by an exception, not by an empty path.
    EXPECT_THROW((void)SystemUtil().GetPathFromPID(0x7ffffff0), std::system_error);
    // Another test of the same executable may run beside us: the id found runs our path, unless
    // that other test has ended since.
    const qint64 id = SystemUtil().GetProcessIdByFilePath(CurrentExecutablePath().toUpper());
    // The path was passed in upper case, so a hit also shows that the comparison ignores case.
    // Zero is the answer for "not found".
    ASSERT_NE(id, 0);
    if (const std::optional<QString> path = ProcessExecutablePath(id)) {
        EXPECT_EQ(*path, CurrentExecutablePath());
    }
    EXPECT_EQ(SystemUtil().GetProcessIdByFilePath(QStringLiteral("/no/such/program")), 0);
}

TEST(ProcessUtil, KillCandidatesAreOtherProcessesOfTheSameUserAndExecutable)
{
    const QString path = QStringLiteral("/opt/dalvenor/dalvenor");
    // Each entry holds the process id, the name, the executable path and the user id. All but 11
    // and 12 break at least one condition for being ended.
    const QList<TProcessEntry> snapshot = {
        {10, QStringLiteral("dalvenor"), path, 1000}, // the caller itself
        {11, QStringLiteral("dalvenor"), path, 1000}, // another instance
        {12, QStringLiteral("DALVENOR"), path, 1000}, // name differs in case only
        {13, QStringLiteral("dalvenor"), path, 0},    // another user's instance
        {14, QStringLiteral("dalvenor"), QStringLiteral("/tmp/dalvenor"), 1000}, // other file
        {15, QStringLiteral("dalvenor"), QString(), 1000},                       // path unreadable
        {16, QStringLiteral("other"), QStringLiteral("/usr/bin/other"), 1000},
    };
    // The name is trimmed and compared without case, so " Dalvenor " matches 10 to 15. Of these,
    // 10 is the caller, 13 has user 0, and 14 and 15 have another or no path, which leaves 11 and
    // 12.
    EXPECT_EQ(TProcessUtil::KillCandidates(snapshot, QStringLiteral(" Dalvenor "), path, 1000, 10),
              (QList<qint64>{11, 12}));
    // An empty path selects nothing. If it were compared like any other, it would equal the empty
    // path of entry 15 and select a process whose executable is unknown.
    EXPECT_TRUE(
        TProcessUtil::KillCandidates(snapshot, QStringLiteral("dalvenor"), QString(), 1000, 10)
            .isEmpty());
}

TEST_F(ProbeProcesses, KillAllEndsOnlyProcessesOfTheGivenExecutable)
{
    QProcess *a1 = Start("a");
    QProcess *a2 = Start("a");
    QProcess *b = Start("b");
    EXPECT_TRUE(ProcessUtil().IsRunningProcess(FName.toUpper()));
    // Name and path must both match: a1 and a2 end, while b has the same name but another path and
    // keeps running.
    EXPECT_TRUE(ProcessUtil().KillAllProcesses(FName.toUpper(), ProbePath("a")));
    EXPECT_TRUE(a1->waitForFinished(5000));
    EXPECT_TRUE(a2->waitForFinished(5000));
    EXPECT_EQ(b->state(), QProcess::Running);

    EXPECT_TRUE(ProcessUtil().KillProcess(FName, ProbePath("b")));
    // The process has to be gone before the second call, which must find nothing to end and so
    // return false.
    EXPECT_TRUE(b->waitForFinished(5000));
    EXPECT_FALSE(ProcessUtil().KillProcess(FName, ProbePath("b")));
}

// With nothing to end, KillAllProcesses returns true, whereas KillProcess returns false in that
// case.
TEST(ProcessUtil, KillAllWithTheProgramsOwnNameSparesTheCaller)
{
    // Restricted to an executable nobody runs, so no sibling test process is touched either.
    EXPECT_TRUE(ProcessUtil().KillAllProcesses(OwnName(), QStringLiteral("/no/such/dalvenor")));
    // The single entry matches in name, path and user, so only the caller's id keeps it out of the
    // result.
    EXPECT_TRUE(TProcessUtil::KillCandidates(
                    {{CurrentProcessId(), OwnName(), CurrentExecutablePath(), CurrentUserId()}},
                    OwnName(), CurrentExecutablePath(), CurrentUserId(), CurrentProcessId())
                    .isEmpty());
    // The last step refuses the caller's own id as well, even with the right user and path;
    // otherwise the test run would end here.
    EXPECT_FALSE(TerminateProcessOf(CurrentProcessId(), CurrentUserId(), CurrentExecutablePath()));
}

TEST_F(ProbeProcesses, WindowLookupsSearchTheInstalledWindowList)
{
    // The lookups by program name must tie a window's process id to a running program, so a real
    // process is needed although the windows are made up.
    QProcess *probe = Start("a");
    const qint64 probeId = probe->processId();
    // Each entry holds the handle, the process id, the title and whether the window is visible.
    // The id is captured by value, as the function is kept beyond this statement.
    SetTopLevelWindowSource([probeId] {
        return QList<TTopLevelWindow>{
            {1, probeId, QStringLiteral("Hidden"), false},
            {2, probeId, QStringLiteral("  Dalvenor  "), true},
            {3, 999999, QStringLiteral("Dalvenor Settings"), true},
            {4, probeId, QString(300, QLatin1Char('x')), true},
        };
    });
    // Program name and window title are both trimmed before the comparison, so "  Dalvenor  "
    // matches and gives handle 2.
    EXPECT_EQ(SystemUtil().FindHandleBy(QLatin1Char(' ') + FName + QLatin1Char(' '),
                                        QStringLiteral("Dalvenor")),
              2u);
    // Unlike the program name, the title is compared with its case.
    EXPECT_EQ(SystemUtil().FindHandleBy(FName, QStringLiteral("dalvenor")), 0u);
    // Window 1 has this title and process but is not visible, so the search passes over it.
    EXPECT_EQ(SystemUtil().FindHandleBy(QStringLiteral("Hidden"), probeId), 0u);
    // The window's title has 300 characters and is found by its first 255, so longer titles are
    // cut to that length before they are compared.
    EXPECT_EQ(SystemUtil().FindHandleBy(QString(255, QLatin1Char('x')), probeId), 4u);
    EXPECT_EQ(
        SystemUtil().FindHandleBy(QStringLiteral("no_such_program"), QStringLiteral("Dalvenor")),
        0u);
    // The main window may be a hidden one: window 1 is returned although it is not visible.
    EXPECT_EQ(SystemUtil().GetMainWindowHandle(probeId), 1u);
    EXPECT_EQ(SystemUtil().GetMainWindowHandle(123), 0u);
    // Here a part of the title is enough, case is ignored and the process does not matter:
    // "settings" finds "Dalvenor Settings" of process 999999.
    EXPECT_EQ(ProcessUtil().FindWindowHandle(QStringLiteral("settings")), 3u);
    EXPECT_EQ(ProcessUtil().FindWindowHandle(QStringLiteral("nothing")), 0u);
    // The source outlives the test unless it is reset, and later tests in the same run would see
    // these windows.
    SetTopLevelWindowSource({});
    EXPECT_EQ(ProcessUtil().FindWindowHandle(QStringLiteral("settings")), 0u);
}

} // namespace
