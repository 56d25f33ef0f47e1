// The demo helpers that scripts/run uses (scripts/lib/demo.sh), run as the script runs them.

#include "TestServer.h"
#include "UAppSettings.Default.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TShellResult
{
    int ExitCode = -1;
    QString Output;
};

// Runs AScript in bash from the source folder with the demo helpers sourced.
TShellResult RunDemoShell(const QString &AScript, const QStringList &AArguments = {})
{
    QProcess shell;
    shell.setWorkingDirectory(TTestServer::SourceDir());
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.start(QStringLiteral("bash"),
                QStringList{QStringLiteral("-c"),
                            QStringLiteral("source scripts/lib/demo.sh\n") + AScript,
                            QStringLiteral("demo")}
                    + AArguments);
    TShellResult result;
    if (!shell.waitForFinished(30000)) {
        shell.kill();
        shell.waitForFinished();
        result.Output = QStringLiteral("timed out");
        return result;
    }
    result.ExitCode = shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1;
    result.Output = QString::fromUtf8(shell.readAll());
    return result;
}

QByteArray ReadFile(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString &APath, const QByteArray &ABytes)
{
    QFile file(APath);
    return file.open(QIODevice::WriteOnly) && file.write(ABytes) == ABytes.size();
}

} // namespace

// The demo session is written into the settings file the program saved (it begins with a
// byte-order mark): the sign-in settings change, everything the user set stays.
TEST(DemoSession, KeepsTheUsersOwnSettingsAndNeverTheDigest)
{
    const std::shared_ptr<TTestServer> server = TTestServer::Shared();
    ASSERT_TRUE(server->IsRunning()) << server->Error().toStdString();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString file = home.filePath(QStringLiteral("appSettings.json"));
    {
        TDefaultAppSetting settings(file);
        settings.SetStyleName(QStringLiteral("dark"));
        settings.SetUserId(QStringLiteral("someone"));
        settings.SetPassword(kFixturePasswordDigest);
        settings.SaveSettingFile();
    }
    ASSERT_TRUE(ReadFile(file).startsWith("\xEF\xBB\xBF"));

    const TShellResult run =
        RunDemoShell(QStringLiteral("prepare_demo_session \"$1\" \"$2\" \"$3\""),
                     {server->BaseUrl(), TTestServer::CaFile(), home.path()});
    ASSERT_EQ(run.ExitCode, 0) << run.Output.toStdString();

    TDefaultAppSetting settings(file);
    EXPECT_EQ(settings.StyleName(), QStringLiteral("dark"));
    EXPECT_TRUE(settings.AutoLogin());
    EXPECT_TRUE(settings.AccountCreated());
    EXPECT_EQ(settings.UserId(), kFixtureLoginId);
    EXPECT_TRUE(settings.Password().isEmpty());
    EXPECT_FALSE(ReadFile(file).contains(kFixturePasswordDigest.toUtf8()));
    // The session waits in the credential file only the user can read.
    const QDir credentials(home.filePath(QStringLiteral("credentials")));
    const QStringList tokens = credentials.entryList(QDir::Files);
    ASSERT_EQ(tokens.size(), 1);
    EXPECT_EQ(QFile::permissions(credentials.filePath(tokens.first()))
                  & (QFile::ReadGroup | QFile::ReadOther),
              QFile::Permissions());
}

TEST(DemoSession, ASettingsFileThatIsNoObjectIsLeftAsItIs)
{
    const std::shared_ptr<TTestServer> server = TTestServer::Shared();
    ASSERT_TRUE(server->IsRunning()) << server->Error().toStdString();
    QTemporaryDir home;
    const QString file = home.filePath(QStringLiteral("appSettings.json"));
    const QByteArray broken("\xEF\xBB\xBF{\"user\": {\"style-name\": \"dark\"");
    ASSERT_TRUE(WriteFile(file, broken));
    const TShellResult run =
        RunDemoShell(QStringLiteral("prepare_demo_session \"$1\" \"$2\" \"$3\""),
                     {server->BaseUrl(), TTestServer::CaFile(), home.path()});
    EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
    EXPECT_TRUE(run.Output.contains(QStringLiteral("left as it is"))) << run.Output.toStdString();
    EXPECT_EQ(ReadFile(file), broken);
}

// Starting at the login window switches the automatic sign-in off that an earlier run left on,
// and nothing else.
TEST(DemoSession, TheLoginWindowChoiceOnlySwitchesTheAutomaticSignInOff)
{
    QTemporaryDir home;
    const QString file = home.filePath(QStringLiteral("appSettings.json"));
    {
        TDefaultAppSetting settings(file);
        settings.SetStyleName(QStringLiteral("dark"));
        settings.SetUserId(kFixtureLoginId);
        settings.SetAccountCreated(true);
        settings.SetAutoLogin(true);
        settings.SaveSettingFile();
    }
    const TShellResult run =
        RunDemoShell(QStringLiteral("prepare_login_window \"$1\""), {home.path()});
    ASSERT_EQ(run.ExitCode, 0) << run.Output.toStdString();
    TDefaultAppSetting settings(file);
    EXPECT_FALSE(settings.AutoLogin());
    EXPECT_EQ(settings.StyleName(), QStringLiteral("dark"));
    EXPECT_EQ(settings.UserId(), kFixtureLoginId);
    EXPECT_TRUE(settings.AccountCreated());
}

// The style set chosen for a demo run is the one the program reads; nothing else changes, and a
// name the program has no set for changes nothing at all.
TEST(DemoSession, TheChosenStyleSetIsTheOneTheProgramReads)
{
    QTemporaryDir home;
    const QString file = home.filePath(QStringLiteral("appSettings.json"));
    {
        TDefaultAppSetting settings(file);
        settings.SetUserId(kFixtureLoginId);
        settings.SetAutoLogin(true);
        settings.SaveSettingFile();
    }
    const TShellResult dark =
        RunDemoShell(QStringLiteral("choose_demo_style \"$1\" dark"), {home.path()});
    ASSERT_EQ(dark.ExitCode, 0) << dark.Output.toStdString();
    {
        TDefaultAppSetting settings(file);
        EXPECT_EQ(settings.StyleName(), QStringLiteral("dark"));
        EXPECT_TRUE(settings.AutoLogin());
        EXPECT_EQ(settings.UserId(), kFixtureLoginId);
    }
    const QByteArray before = ReadFile(file);
    const TShellResult unknown =
        RunDemoShell(QStringLiteral("choose_demo_style \"$1\" blue"), {home.path()});
    EXPECT_NE(unknown.ExitCode, 0);
    EXPECT_EQ(ReadFile(file), before);
}

// A second run of the same build folder, or one on a port already taken, stops with a clear
// word and touches none of the first run's files.
// The program of a demo run finds every per-user folder of the desktop's rules inside the demo
// folder: its autostart entry and Qt's own settings file (the file dialogs') are written there,
// never into the user's configuration; the session bus stays out.
TEST(DemoRun, TheProgramsFoldersLieInTheDemoFolder)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const TShellResult run = RunDemoShell(
        QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=/nowhere run_in_demo_home \"$1\" env"),
        {home.path()});
    ASSERT_EQ(run.ExitCode, 0) << run.Output.toStdString();
    const QStringList lines = run.Output.split(QLatin1Char('\n'));
    for (const QString &expected :
         {QStringLiteral("XDG_DATA_HOME=") + home.path(),
          QStringLiteral("XDG_CONFIG_HOME=") + home.path() + QStringLiteral("/config"),
          QStringLiteral("XDG_CACHE_HOME=") + home.path() + QStringLiteral("/cache"),
          QStringLiteral("XDG_STATE_HOME=") + home.path() + QStringLiteral("/state")})
        EXPECT_TRUE(lines.contains(expected)) << expected.toStdString();
    EXPECT_FALSE(run.Output.contains(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")));
    EXPECT_TRUE(QDir(home.filePath(QStringLiteral("config"))).exists());
}

TEST(DemoRun, ASecondRunSaysTheFirstOneRunsAndTouchesNothingOfIt)
{
    QTemporaryDir build;
    ASSERT_TRUE(build.isValid());
    const QString log = build.filePath(QStringLiteral("standin.log"));
    ASSERT_TRUE(WriteFile(log, "the first run's log\n"));

    QProcess first;
    first.setWorkingDirectory(TTestServer::SourceDir());
    first.start(QStringLiteral("bash"),
                {QStringLiteral("-c"),
                 QStringLiteral("source scripts/lib/demo.sh && claim_build_folder \"$1\" run && "
                                "echo claimed && { read -r _ || true; }"),
                 QStringLiteral("demo"), build.path()});
    ASSERT_TRUE(first.waitForReadyRead(10000));
    ASSERT_EQ(first.readAllStandardOutput().trimmed(), QByteArray("claimed"));

    const TShellResult second =
        RunDemoShell(QStringLiteral("claim_build_folder \"$1\" run || exit 1\n"
                                    "start_standin 1 0 0 \"$1/standin.log\""),
                     {build.path()});
    EXPECT_EQ(second.ExitCode, 1);
    EXPECT_TRUE(second.Output.contains(QStringLiteral("another run already uses")))
        << second.Output.toStdString();
    EXPECT_EQ(ReadFile(log), QByteArray("the first run's log\n"));

    first.closeWriteChannel();
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitCode(), 0);
    // Once the first run has ended the folder is free again.
    EXPECT_EQ(
        RunDemoShell(QStringLiteral("claim_build_folder \"$1\" run"), {build.path()}).ExitCode, 0);
}

TEST(DemoRun, APortAlreadyTakenIsNamedAndTheLogIsLeftAlone)
{
    const std::shared_ptr<TTestServer> server = TTestServer::Shared();
    ASSERT_TRUE(server->IsRunning()) << server->Error().toStdString();
    QTemporaryDir build;
    const QString log = build.filePath(QStringLiteral("standin.log"));
    ASSERT_TRUE(WriteFile(log, "another run's log\n"));
    const TShellResult run = RunDemoShell(QStringLiteral("start_standin \"$1\" 0 0 \"$2\""),
                                          {QString::number(server->Port()), log});
    EXPECT_NE(run.ExitCode, 0);
    EXPECT_TRUE(
        run.Output.contains(QStringLiteral("port %1 is already in use").arg(server->Port())))
        << run.Output.toStdString();
    EXPECT_EQ(ReadFile(log), QByteArray("another run's log\n"));
}
