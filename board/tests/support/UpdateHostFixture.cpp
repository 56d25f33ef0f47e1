/*
 * Provides a local program and an update host that offers it a new version, and turns the
 * handler's asynchronous calls into ones that a test can wait for. SetUp writes the program's
 * files and clears the host; the test then describes a TPublication, Publish sends it to the host,
 * and Settings points a handler at the same target. The waiting functions run the GUI thread's
 * events until the answer comes. The server is shared by the suite, while the folders and the
 * marker that shows an installer ran belong to one test.
 */
#include "UpdateHostFixture.h"

#include "EventWaits.h"
#include "MainWindowDouble.h"
#include "UDataAccess.CurlClients.h"
#include "UHandOvers.h"
#include "ULifetimes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

TUpdateCheck CheckNow(const TUpdateHandler &AHandler)
{
    // Shared: an answer later than the wait must not write to this frame.
    const auto answer = std::make_shared<std::optional<TUpdateCheck>>();
    AHandler.CheckUpdatesAsync(TLifetimeToken(),
                               [answer](const TUpdateCheck &ACheck) { *answer = ACheck; });
    EXPECT_TRUE(ProcessEventsUntil([&] { return answer->has_value(); })) << "no check answered";
    // After a wait that ran out, the test has already failed and goes on with an empty check
    // rather than reading a missing value.
    return answer->value_or(TUpdateCheck());
}

TUpdateHandler::TInstallResult DownloadNow(const TUpdateHandler &AHandler,
                                           const TUpdateCheck &ACheck, const QString &ADestPath)
{
    const auto answer = std::make_shared<std::optional<TUpdateHandler::TInstallResult>>();
    AHandler.DownloadInstallerAsync(
        TLifetimeToken(), ACheck, ADestPath, nullptr,
        [answer](TUpdateHandler::TInstallResult AResult) { *answer = AResult; },
        [answer](const TWorkError &AError) {
            // An error also stores a result, so that the wait below ends at once instead of
            // running to its limit.
            ADD_FAILURE() << AError.Message.toStdString();
            *answer = TUpdateHandler::TInstallResult::irSaveFailed;
        });
    EXPECT_TRUE(ProcessEventsUntil([&] { return answer->has_value(); })) << "no download answered";
    return answer->value_or(TUpdateHandler::TInstallResult::irDownloadFailed);
}

TUpdateHandler::TInstallResult DownloadAndStartNow(const TUpdateHandler &AHandler,
                                                   const TUpdateCheck &ACheck,
                                                   const QString &ADestPath,
                                                   const QStringList &AArguments)
{
    // Nothing is started unless the download succeeded; its own result is returned otherwise.
    const TUpdateHandler::TInstallResult downloaded = DownloadNow(AHandler, ACheck, ADestPath);
    if (downloaded != TUpdateHandler::TInstallResult::irDownloaded)
        return downloaded;
    return AHandler.StartInstaller(ACheck, ADestPath, AArguments);
}

QString Sha256Hex(const QByteArray &ABytes)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(ABytes, QCryptographicHash::Sha256).toHex());
}

void TUpdateHostFixture::SetUpTestSuite()
{
    Server = TTestServer::Shared();
}

void TUpdateHostFixture::TearDownTestSuite()
{
    Server.reset();
}

void TUpdateHostFixture::SetUp()
{
    ASSERT_TRUE(Server->IsRunning()) << Server->Error().toStdString();
    TCurlClient::SetExtraCaFile(TTestServer::CaFile());
    // The server outlives the single test, so its state and its list of requests are cleared
    // before each one.
    Server->Control("reset");
    Server->Control("updates.requests", {{"clear", true}});
    for (const auto &[path, bytes] :
         {std::pair{QStringLiteral("Dalvenor"), kProgramBytes},
          std::pair{QStringLiteral("lib/libtasquin.so"), kLibraryBytes}}) {
        const QString file = QDir(FProgram.path()).filePath(path);
        // Opening a file for writing does not create its folder, and "lib" is not there yet.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }
    FMarker = FData.filePath(QStringLiteral("installer-ran"));
    // The installer script inherits the environment of this process and reads the marker's path
    // from it.
    qputenv("DALVENOR_TEST_INSTALLER_MARKER", FMarker.toUtf8());
}

TUpdateHostFixture::TPublication TUpdateHostFixture::NewProgram()
{
    TPublication publication;
    // Only the digest matters: it matches no local file, so the check sees a changed program.
    publication.ProgramDigest = Sha256Hex("the next version");
    return publication;
}

void TUpdateHostFixture::Publish(const TPublication &APublication)
{
    using json = nlohmann::ordered_json;
    const QByteArray installer =
        APublication.Installer.isEmpty() ? kInstaller : APublication.Installer;
    const QString programDigest = APublication.ProgramDigest.isEmpty() ? Sha256Hex(kProgramBytes)
                                                                       : APublication.ProgramDigest;
    // Taken from the bytes really served, so a padded installer stays valid unless the test sets a
    // digest itself.
    const QString installerDigest = APublication.InstallerDigest.isEmpty()
                                        ? Sha256Hex(installer)
                                        : APublication.InstallerDigest;
    // The paths are those that SetUp writes below the program folder. The library's digest is in
    // upper case on purpose, while Sha256Hex gives lower case.
    const json manifest = {
        {"target", APublication.Target.toStdString()},
        {"version", APublication.Version.toStdString()},
        {"files",
         {{{"fileName", "Dalvenor"},
           {"path", "Dalvenor"},
           {"hashValue", programDigest.toStdString()}},
          {{"fileName", "libtasquin.so"},
           {"path", "lib/libtasquin.so"},
           {"hashValue", Sha256Hex(kLibraryBytes).toUpper().toStdString()}}}},
        {"installer",
         {{"fileName", "Setup_Dalvenor"}, {"hashValue", installerDigest.toStdString()}}}};
    json control = {{"target", APublication.Target.toStdString()},
                    {"manifest", manifest},
                    {"signature", APublication.Signature}};
    // Base64 because a JSON string cannot carry arbitrary bytes.
    if (APublication.InstallerServed)
        control["files"] = {{"Setup_Dalvenor", installer.toBase64().toStdString()}};
    // The delay and the hold travel with the chunk size, so without chunks they have no effect.
    if (APublication.ThrottleChunkBytes > 0)
        control["throttle"] = {{"chunkBytes", APublication.ThrottleChunkBytes},
                               {"delayMs", APublication.ThrottleDelayMs},
                               {"holdAfterBytes", APublication.ThrottleHoldAfterBytes}};
    Server->Control("updates.publish", control);
}

TUpdateHandler::TSettings TUpdateHostFixture::Settings(const QString &ATarget) const
{
    TUpdateHandler::TSettings settings;
    settings.BaseUrl =
        Server->BaseUrl() + QStringLiteral("/static/updates/") + ATarget + QLatin1Char('/');
    settings.Target = ATarget;
    settings.CurrentVersion = QStringLiteral("1.4.0.0");
    settings.ProgramFolder = FProgram.path();
    settings.ExecutableName = QStringLiteral("Dalvenor");
    settings.PublicKey = BuiltInUpdatePublicKey();
    return settings;
}

QString TUpdateHostFixture::InstallerPath() const
{
    // The name has to match the installer's fileName in the manifest.
    return FData.filePath(QStringLiteral("Setup_Dalvenor"));
}

bool TUpdateHostFixture::InstallerRan() const
{
    return QFileInfo::exists(FMarker);
}
