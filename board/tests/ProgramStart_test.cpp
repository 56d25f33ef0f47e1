// The program's start: switches, default data files, the photo purge, the single instance
// across processes and the credential file.

#include "MainWindowDouble.h"
#include "TestPaths.h"
#include "UAppSettings.h"
#include "UCredentialStores.h"
#include "UFendixFormBases.h"
#include "UProgramInitializers.h"
#include "UProgramMain.h"
#include "USingleInstances.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <thread>

#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

struct TOptionCase
{
    const char *Name;
    QStringList Arguments;
    bool Restart;
    bool SkipUpdate;
    QStringList SerialPorts = {};
};

void PrintTo(const TOptionCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class ProgramOptions : public ::testing::TestWithParam<TOptionCase>
{
};

TEST_P(ProgramOptions, SwitchesAreExactAndMayStandAnywhere)
{
    const TProgramOptions options = ParseProgramOptions(GetParam().Arguments);
    EXPECT_EQ(options.Restart, GetParam().Restart);
    EXPECT_EQ(options.SkipUpdate, GetParam().SkipUpdate);
    EXPECT_EQ(options.SerialPorts, GetParam().SerialPorts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramOptions,
    ::testing::Values(
        TOptionCase{"none", {"Dalvenor"}, false, false},
        TOptionCase{"restart", {"Dalvenor", "--restart"}, true, false},
        TOptionCase{"both_any_order", {"Dalvenor", "--skip-update", "x", "--restart"}, true, true},
        TOptionCase{"case_matters", {"Dalvenor", "--Restart", "--SKIP-UPDATE"}, false, false},
        TOptionCase{"no_prefix_match", {"Dalvenor", "--restarted"}, false, false},
        TOptionCase{
            "serial_ports",
            {"Dalvenor", "--serial-port=/dev/pts/3", "--restart", "--serial-port=/dev/pts/4"},
            true,
            false,
            {"/dev/pts/3", "/dev/pts/4"}}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

// The start gives the forms the on-screen keyboard when the settings ask for it, and only then.
class ProgramKeyboard : public ::testing::TestWithParam<bool>
{
};

TEST_P(ProgramKeyboard, IsInstalledWhenTheSettingAsksForIt)
{
    IFendixVirtualKeyboard *previous = InstallKitVirtualKeyboard(nullptr);
    const bool saved = AppSettings().Default().UseVirtualKeyboard();
    AppSettings().Default().SetUseVirtualKeyboard(GetParam());
    InstallOnScreenKeyboard();
    EXPECT_EQ(KitVirtualKeyboard() != nullptr, GetParam());
    AppSettings().Default().SetUseVirtualKeyboard(saved);
    InstallKitVirtualKeyboard(previous);
}

INSTANTIATE_TEST_SUITE_P(Setting, ProgramKeyboard, ::testing::Values(false, true),
                         [](const auto &AInfo) { return std::string(AInfo.param ? "on" : "off"); });

TEST(ProgramInitializer, WritesMissingDefaultsAndNeverOverwrites)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Marvento/Dalvenor"));
    QDir().mkpath(folder);
    QFile existing(QDir(folder).filePath(QStringLiteral("bookmark.json")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("[{\"mine\":1}]");
    existing.close();

    TProgramInitializer initializer(folder);
    EXPECT_TRUE(initializer.InitializeResources());

    for (const char *name : {"appSettings.json", "storeMessages.json"}) {
        QFile file(QDir(folder).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        EXPECT_FALSE(file.readAll().trimmed().isEmpty()) << name;
    }
    QFile bookmark(QDir(folder).filePath(QStringLiteral("bookmark.json")));
    ASSERT_TRUE(bookmark.open(QIODevice::ReadOnly));
    EXPECT_EQ(bookmark.readAll(), QByteArray("[{\"mine\":1}]"));
}

TEST(ProgramInitializer, PurgesPhotosFromThirtyTwoDaysOn)
{
    QTemporaryDir dir;
    TProgramInitializer initializer(dir.path());
    const QString photos = dir.filePath(QStringLiteral("Temps/7/dropImage"));
    QDir().mkpath(photos);
    const QDate today(2026, 3, 10);
    const auto name = [&](int ADaysAgo, const char *AExtension) {
        return QStringLiteral("9001_%1%2")
            .arg(today.addDays(-ADaysAgo).toString(QStringLiteral("yyyy-MM-dd")),
                 QString::fromLatin1(AExtension));
    };
    const QStringList kept = {name(31, ".png"), name(40, ".JPG"), name(40, ".gif"),
                              QStringLiteral("notes.txt")};
    const QStringList deleted = {name(32, ".png"), name(90, ".jpg"), name(33, ".jpeg")};
    for (const QString &file : kept + deleted) {
        QFile f(QDir(photos).filePath(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Midnight of the day, as the dates in the names are read.
    const TDateTime now = static_cast<TDateTime>(QDate(1899, 12, 30).daysTo(today));
    EXPECT_TRUE(initializer.InitializeAccountData(7, now));
    for (const QString &file : kept)
        EXPECT_TRUE(QFileInfo::exists(QDir(photos).filePath(file))) << file.toStdString();
    for (const QString &file : deleted)
        EXPECT_FALSE(QFileInfo::exists(QDir(photos).filePath(file))) << file.toStdString();
}

// The program runs as a second process on its own data folder (XDG_DATA_HOME).
class SingleInstanceProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FHome.isValid());
        FDataFolder = FHome.filePath(QStringLiteral("Marvento/Dalvenor"));
    }
    void TearDown() override
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished(5000);
        }
    }
    void Start(const QStringList &AArguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), FHome.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        FProcess.setProcessEnvironment(env);
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.start(TestProgramFile(), AArguments);
        ASSERT_TRUE(FProcess.waitForStarted(10000));
    }
    bool WaitForExit(int ATimeoutMs = 30000)
    {
        return ProcessEventsUntil([this] { return FProcess.state() == QProcess::NotRunning; },
                                  ATimeoutMs);
    }
    [[nodiscard]] bool SettingsWritten() const
    {
        return QFileInfo::exists(QDir(FDataFolder).filePath(QStringLiteral("appSettings.json")));
    }

    QTemporaryDir FHome;
    QString FDataFolder;
    QProcess FProcess;
};

TEST_F(SingleInstanceProcess, SecondStartBringsTheFirstForwardAndEnds)
{
    TSingleInstance first(FDataFolder);
    ASSERT_EQ(first.Acquire(0), TSingleInstance::TAcquireResult::arAcquired);
    int activations = 0;
    first.OnActivateRequested = [&] { ++activations; };

    Start({QStringLiteral("--skip-update")});
    ASSERT_TRUE(WaitForExit());
    EXPECT_EQ(FProcess.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(FProcess.exitCode(), 0);
    EXPECT_TRUE(ProcessEventsUntil([&] { return activations == 1; }));
    // It ended before doing anything of its own, and the first instance still holds the lock.
    EXPECT_FALSE(SettingsWritten());
    EXPECT_TRUE(first.IsAcquired());
}

TEST_F(SingleInstanceProcess, RestartWaitsForTheOldInstanceToLetGo)
{
    TSingleInstance old(FDataFolder);
    ASSERT_EQ(old.Acquire(0), TSingleInstance::TAcquireResult::arAcquired);
    int activations = 0;
    old.OnActivateRequested = [&] { ++activations; };

    Start({QStringLiteral("--restart"), QStringLiteral("--skip-update")});
    // While the old instance holds on, the restarted one waits and does nothing else.
    ProcessEventsUntil([] { return false; }, 400);
    EXPECT_EQ(FProcess.state(), QProcess::Running);
    EXPECT_FALSE(SettingsWritten());

    old.Release();
    // A whole program's start under the sanitizers: on a loaded machine it takes longer than
    // the usual wait.
    EXPECT_TRUE(ProcessEventsUntil([this] { return SettingsWritten(); }, 60000));
    // It went on to start (its login window now waits for a user): the test ends it.
    FProcess.kill();
    ASSERT_TRUE(WaitForExit());
    EXPECT_EQ(activations, 0);
}

TEST(SingleInstance, ALockWhoseProcessDiedIsTakenOver)
{
    QTemporaryDir dir;
    // A lock file naming a process that does not exist.
    QFile stale(QDir(dir.path()).filePath(QStringLiteral("Dalvenor.lock")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("999999999\nDalvenor\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();
    TSingleInstance instance(dir.path());
    EXPECT_EQ(instance.Acquire(0, 500), TSingleInstance::TAcquireResult::arAcquired);
}

// What the running instance does with a connection, by what the connection sends: only the
// request line brings it forward and is answered; every connection is closed, the silent one
// after the time-out.
struct TInstanceClientCase
{
    const char *Name;
    QByteArray Sent;
    bool Activates;
};
void PrintTo(const TInstanceClientCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class SingleInstanceClient : public ::testing::TestWithParam<TInstanceClientCase>
{
};

TEST_P(SingleInstanceClient, EveryConnectionIsClosedAndOnlyTheRequestIsAnswered)
{
    QTemporaryDir dir;
    TSingleInstance instance(dir.path());
    instance.SetRequestTimeoutMs(50);
    ASSERT_EQ(instance.Acquire(0), TSingleInstance::TAcquireResult::arAcquired);
    int activations = 0;
    instance.OnActivateRequested = [&] { ++activations; };

    QLocalSocket client;
    client.connectToServer(instance.ServerName());
    ASSERT_TRUE(ProcessEventsUntil([&] { return client.state() == QLocalSocket::ConnectedState; }));
    if (!GetParam().Sent.isEmpty())
        client.write(GetParam().Sent);
    QByteArray answer;
    EXPECT_TRUE(ProcessEventsUntil([&] {
        answer += client.readAll();
        return client.state() == QLocalSocket::UnconnectedState;
    }));
    answer += client.readAll();
    EXPECT_EQ(activations, GetParam().Activates ? 1 : 0);
    EXPECT_EQ(answer, GetParam().Activates ? QByteArray("ok\n") : QByteArray());
}

INSTANTIATE_TEST_SUITE_P(Cases, SingleInstanceClient,
                         ::testing::Values(TInstanceClientCase{"Request", "activate\n", true},
                                           TInstanceClientCase{"Silent", {}, false},
                                           TInstanceClientCase{"HalfALine", "activ", false},
                                           TInstanceClientCase{"OtherLine", "hello\n", false},
                                           TInstanceClientCase{"TooLong", QByteArray(100, 'a'),
                                                               false}),
                         [](const auto &AInfo) { return std::string(AInfo.param.Name); });

// The start's waits run the event loop: the running instance answers a second start made in
// the same thread, and a restart takes the lock as soon as a timer of this thread lets it go.
TEST(SingleInstance, WaitsRunTheEventLoop)
{
    QTemporaryDir dir;
    TSingleInstance running(dir.path());
    ASSERT_EQ(running.Acquire(0), TSingleInstance::TAcquireResult::arAcquired);
    int activations = 0;
    running.OnActivateRequested = [&] { ++activations; };
    {
        TSingleInstance second(dir.path());
        EXPECT_EQ(second.Acquire(0, 3000), TSingleInstance::TAcquireResult::arForwarded);
    }
    EXPECT_EQ(activations, 1);

    QTimer::singleShot(30, [&] { running.Release(); });
    TSingleInstance restarted(dir.path());
    EXPECT_EQ(restarted.Acquire(3000), TSingleInstance::TAcquireResult::arAcquired);
    EXPECT_FALSE(running.IsAcquired());
}

// A second start while the first is ending: the first no longer answers (its event loop is over)
// but still holds the lock for a moment. The second start takes the lock once it is let go
// instead of ending without a word.
TEST(SingleInstance, AStartWhileTheRunningOneEndsTakesTheLockItLeaves)
{
    QTemporaryDir dir;
    TSingleInstance ending(dir.path());
    ASSERT_EQ(ending.Acquire(0), TSingleInstance::TAcquireResult::arAcquired);
    int activations = 0;
    ending.OnActivateRequested = [&] { ++activations; };
    // What the ending instance's socket does now: it accepts, reads nothing and answers nothing.
    QLocalServer::removeServer(ending.ServerName());
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(ending.ServerName()));
    // The first lets go right after the second has reached it.
    QObject::connect(&silent, &QLocalServer::newConnection, &silent, [&] { ending.Release(); });

    TSingleInstance second(dir.path());
    EXPECT_EQ(second.Acquire(0, 1000), TSingleInstance::TAcquireResult::arAcquired);
    EXPECT_TRUE(second.IsAcquired());
    EXPECT_FALSE(ending.IsAcquired());
    EXPECT_EQ(activations, 0);
}

// A listening socket made by another user (a thread's own user changes with the raw system call
// only, not the process's); -1 when it could not be made.
int ListenAsAnotherUser(const QString &APath, uid_t AUser)
{
    int listening = -1;
    std::thread([&] {
        if (::syscall(SYS_setresuid, AUser, AUser, AUser) != 0)
            return;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(APath);
        if (fd < 0 || path.size() >= static_cast<qsizetype>(sizeof(address.sun_path)))
            return;
        std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
        if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
            || ::listen(fd, 4) != 0) {
            ::close(fd);
            return;
        }
        listening = fd;
    }).join();
    return listening;
}

// Another user put a socket under the running instance's name first: a second start tells it
// nothing and does not take its answer for the running instance's.
TEST(SingleInstance, ASocketOfAnotherUserIsNotTheRunningInstance)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making another user's socket needs the administrator";
    QTemporaryDir dir;
    TSingleInstance running(dir.path());
    ASSERT_EQ(running.Acquire(0), TSingleInstance::TAcquireResult::arAcquired);
    int activations = 0;
    running.OnActivateRequested = [&] { ++activations; };

    QLocalServer::removeServer(running.ServerName());
    const QString path = QDir(QDir::tempPath()).filePath(running.ServerName());
    const int listening = ListenAsAnotherUser(path, 65534);
    ASSERT_GE(listening, 0);
    QLocalServer stranger;
    ASSERT_TRUE(stranger.listen(listening));
    // The stranger answers as the running instance would.
    QByteArray heard;
    QObject::connect(&stranger, &QLocalServer::newConnection, &stranger, [&] {
        while (QLocalSocket *peer = stranger.nextPendingConnection()) {
            QObject::connect(peer, &QLocalSocket::readyRead, peer, [&heard, peer] {
                heard += peer->readAll();
                peer->write("ok\n");
            });
        }
    });

    TSingleInstance second(dir.path());
    EXPECT_EQ(second.Acquire(0, 300), TSingleInstance::TAcquireResult::arNotAcquired);
    EXPECT_TRUE(heard.isEmpty()) << heard.toStdString();
    EXPECT_EQ(activations, 0);
    stranger.close();
    QFile::remove(path);
}

// Another user's process asks the running instance to come forward: it is not heard.
TEST(SingleInstance, AnotherUsersRequestIsNotHeard)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs the administrator";
    QTemporaryDir dir;
    TSingleInstance running(dir.path());
    ASSERT_EQ(running.Acquire(0), TSingleInstance::TAcquireResult::arAcquired);
    int activations = 0;
    running.OnActivateRequested = [&] { ++activations; };
    const QByteArray path =
        QFile::encodeName(QDir(QDir::tempPath()).filePath(running.ServerName()));
    int connected = -1;
    std::thread([&] {
        if (::syscall(SYS_setresuid, 65534, 65534, 65534) != 0)
            return;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0
            && ::write(fd, "activate\n", 9) == 9)
            connected = fd;
        else
            ::close(fd);
    }).join();
    // Whether the socket file let it in or the instance refused it: once the connection (if any)
    // is closed, nothing was activated.
    if (connected >= 0) {
        EXPECT_TRUE(ProcessEventsUntil([&] {
            char byte = 0;
            return ::recv(connected, &byte, 1, MSG_DONTWAIT) == 0;
        }));
        ::close(connected);
    }
    EXPECT_EQ(activations, 0);
}

TEST(CredentialFile, KeptForTheUserAloneAndRefusedOnceOthersCanRead)
{
    QTemporaryDir dir;
    TFileCredentialStore store(dir.filePath(QStringLiteral("credentials")));
    ASSERT_TRUE(store.Save(QStringLiteral("store01"), QStringLiteral("refresh-1")));
    ASSERT_TRUE(store.Save(QStringLiteral("store01"), QStringLiteral("refresh-2")));
    const QString path = store.FilePath(QStringLiteral("store01"));
    EXPECT_FALSE(path.contains(QStringLiteral("store01")));
    EXPECT_EQ(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(store.Load(QStringLiteral("store01")),
              std::optional<QString>(QStringLiteral("refresh-2")));
    EXPECT_EQ(store.Load(QStringLiteral("other")), std::nullopt);

    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    EXPECT_EQ(store.Load(QStringLiteral("store01")), std::nullopt);
    store.Remove(QStringLiteral("store01"));
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A restart overlapping the old process's last renewal: two stores on one folder save the same
// login's token again and again while a third reads it. Every save succeeds, every read finds a
// whole token of one of them (never none, never a torn one), and the folder keeps the token's
// file alone.
TEST(CredentialFile, TwoSaversAtOnceLeaveAWholeTokenAndNoStrayFile)
{
    constexpr int kSaves = 300;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("credentials"));
    const QString login = QStringLiteral("store01");
    // Longer than one write of the file system takes at once, and a whole one is told by its end.
    const QString pad(6000, QLatin1Char('t'));
    const auto token = [&](const QString &AWho, int AIndex) {
        return AWho + QString::number(AIndex) + pad + QStringLiteral("end");
    };
    ASSERT_TRUE(TFileCredentialStore(folder).Save(login, token(QStringLiteral("first"), -1)));

    std::atomic<int> failedSaves{0};
    const auto saveAgainAndAgain = [&](const QString &AWho) {
        TFileCredentialStore store(folder);
        for (int i = 0; i < kSaves; ++i)
            if (!store.Save(login, token(AWho, i)))
                ++failedSaves;
    };
    std::atomic<bool> isDone{false};
    std::atomic<int> reads{0};
    std::atomic<int> missing{0};
    std::atomic<int> torn{0};
    const QRegularExpression whole(QStringLiteral("^(first|second)-?[0-9]+$"));
    std::thread reader([&] {
        TFileCredentialStore store(folder);
        while (!isDone.load()) {
            const std::optional<QString> read = store.Load(login);
            ++reads;
            if (!read)
                ++missing;
            else if (!read->endsWith(pad + QStringLiteral("end"))
                     || !whole.match(read->chopped(pad.size() + 3)).hasMatch())
                ++torn;
        }
    });
    std::thread second([&] { saveAgainAndAgain(QStringLiteral("second")); });
    saveAgainAndAgain(QStringLiteral("first"));
    second.join();
    isDone.store(true);
    reader.join();

    EXPECT_EQ(failedSaves.load(), 0);
    EXPECT_EQ(missing.load(), 0) << "of " << reads.load() << " reads";
    EXPECT_EQ(torn.load(), 0) << "of " << reads.load() << " reads";
    const QString file = QFileInfo(TFileCredentialStore(folder).FilePath(login)).fileName();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{file});
    const std::optional<QString> last = TFileCredentialStore(folder).Load(login);
    EXPECT_TRUE(last == token(QStringLiteral("first"), kSaves - 1)
                || last == token(QStringLiteral("second"), kSaves - 1));
}

} // namespace
