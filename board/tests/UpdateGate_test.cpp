// The update gate against the stand-in's update host: signed manifests, digests, versions, and
// an installer that runs only when its bytes are the manifest's.

#include "MainWindowDouble.h"
#include "TestServer.h"
#include "UDataAccess.CurlClients.h"
#include "UUpdateHandlers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::ordered_json;

struct TVersionCase
{
    const char *Name;
    const char *Left;
    const char *Right;
    std::optional<int> Expected;
};

void PrintTo(const TVersionCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class VersionOrder : public ::testing::TestWithParam<TVersionCase>
{
};

TEST_P(VersionOrder, ComparesNumberByNumber)
{
    EXPECT_EQ(CompareVersions(QString::fromLatin1(GetParam().Left),
                              QString::fromLatin1(GetParam().Right)),
              GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionOrder,
    ::testing::Values(TVersionCase{"numeric_not_text", "1.10", "1.9", 1},
                      TVersionCase{"missing_parts_are_zero", "1.0", "1.0.0.0", 0},
                      TVersionCase{"older", "1.0.0", "1.0.1", -1},
                      TVersionCase{"leading_zeros", "01.002", "1.2", 0},
                      TVersionCase{"huge_numbers", "1.99999999999999999999", "1.9", 1},
                      TVersionCase{"empty_is_none", "", "1.0", std::nullopt},
                      TVersionCase{"text_is_none", "1.0-beta", "1.0", std::nullopt}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

QString Sha256(const QByteArray &ABytes)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(ABytes, QCryptographicHash::Sha256).toHex());
}

class UpdateGateServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Server = TTestServer::Shared(); }
    static void TearDownTestSuite() { Server.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(Server->IsRunning()) << Server->Error().toStdString();
        TCurlClient::SetExtraCaFile(TTestServer::CaFile());
        Server->Control("updates.requests", {{"clear", true}});
        WriteFile(QStringLiteral("Dalvenor"), kProgramBytes);
        WriteFile(QStringLiteral("lib/libtasquin.so"), kLibraryBytes);
        FMarker = FData.filePath(QStringLiteral("installer-ran"));
        qputenv("DALVENOR_TEST_INSTALLER_MARKER", FMarker.toUtf8());
    }

    void WriteFile(const QString &APath, const QByteArray &ABytes)
    {
        const QString path = QDir(FProgram.path()).filePath(APath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ABytes);
    }

    // Publishes a manifest of the two program files; AProgramDigest replaces the program's.
    void Publish(const QString &AVersion, const QString &AProgramDigest, const char *ASignature,
                 const QByteArray &AInstaller, const QString &AInstallerDigest)
    {
        const json manifest = {
            {"target", "qc"},
            {"version", AVersion.toStdString()},
            {"files",
             {{{"fileName", "Dalvenor"},
               {"path", "Dalvenor"},
               {"hashValue", AProgramDigest.toStdString()}},
              {{"fileName", "libtasquin.so"},
               {"path", "lib/libtasquin.so"},
               {"hashValue", Sha256(kLibraryBytes).toUpper().toStdString()}}}},
            {"installer",
             {{"fileName", "Setup_Dalvenor"}, {"hashValue", AInstallerDigest.toStdString()}}}};
        Server->Control("updates.publish",
                        {{"target", "qc"},
                         {"manifest", manifest},
                         {"signature", ASignature},
                         {"files", {{"Setup_Dalvenor", AInstaller.toBase64().toStdString()}}}});
    }

    [[nodiscard]] TUpdateHandler Handler() const
    {
        TUpdateHandler::TSettings settings;
        settings.BaseUrl = Server->BaseUrl() + QStringLiteral("/static/updates/qc/");
        settings.Target = QStringLiteral("qc");
        settings.CurrentVersion = QStringLiteral("1.4.0.0");
        settings.ProgramFolder = FProgram.path();
        settings.ExecutableName = QStringLiteral("Dalvenor");
        settings.PublicKey = BuiltInUpdatePublicKey();
        return TUpdateHandler(settings);
    }

    [[nodiscard]] bool InstallerRequested() const
    {
        for (const auto &request : Server->Control("updates.requests"))
            if (request["path"].get<std::string>().ends_with("/Setup_Dalvenor"))
                return true;
        return false;
    }

    inline static std::shared_ptr<TTestServer> Server;
    inline static const QByteArray kProgramBytes = QByteArrayLiteral("program \x80\xff bytes");
    inline static const QByteArray kLibraryBytes = QByteArrayLiteral("library bytes");
    inline static const QByteArray kInstaller =
        QByteArrayLiteral("#!/bin/sh\ntouch \"$DALVENOR_TEST_INSTALLER_MARKER\"\n");
    QTemporaryDir FProgram;
    QTemporaryDir FData;
    QString FMarker;
};

TEST_F(UpdateGateServerTest, AGoodManifestOfTheSameFilesIsNoUpdate)
{
    // Digests in any letter case; the program's bytes above 0x7F are hashed as they are.
    Publish(QStringLiteral("1.5.0"), Sha256(kProgramBytes).toUpper(), "test", kInstaller,
            Sha256(kInstaller));
    const TUpdateCheck check = Handler().CheckUpdates();
    EXPECT_FALSE(check.NeedUpdate);
    EXPECT_TRUE(check.Message.isEmpty()) << check.Message.toStdString();
    EXPECT_EQ(check.Hash, Sha256(kProgramBytes));
}

TEST_F(UpdateGateServerTest, AGoodManifestWithANewProgramRunsTheCheckedInstaller)
{
    Publish(QStringLiteral("1.5.0"), Sha256("the next version"), "test", kInstaller,
            Sha256(kInstaller));
    const TUpdateHandler handler = Handler();
    const TUpdateCheck check = handler.CheckUpdates();
    ASSERT_TRUE(check.NeedUpdate);
    const QString destination = FData.filePath(QStringLiteral("Setup_Dalvenor"));
    EXPECT_EQ(handler.DownloadAndStartInstaller(check, destination, {QStringLiteral("/SILENT")}),
              TUpdateHandler::TInstallResult::irStarted);
    EXPECT_TRUE(ProcessEventsUntil([this] { return QFileInfo::exists(FMarker); }, 10000));
}

TEST_F(UpdateGateServerTest, AManifestSignedByAnotherKeyOrNotAtAllIsIgnored)
{
    for (const char *signature : {"other", "none"}) {
        SCOPED_TRACE(signature);
        Publish(QStringLiteral("9.0.0"), Sha256("the next version"), signature, kInstaller,
                Sha256(kInstaller));
        const TUpdateCheck check = Handler().CheckUpdates();
        EXPECT_FALSE(check.NeedUpdate);
        EXPECT_FALSE(check.Message.isEmpty());
    }
    EXPECT_FALSE(InstallerRequested());
}

TEST_F(UpdateGateServerTest, AnInstallerThatIsNotTheManifestsNeverRuns)
{
    Publish(QStringLiteral("1.5.0"), Sha256("the next version"), "test", kInstaller,
            Sha256("another installer"));
    const TUpdateHandler handler = Handler();
    const TUpdateCheck check = handler.CheckUpdates();
    ASSERT_TRUE(check.NeedUpdate);
    const QString destination = FData.filePath(QStringLiteral("Setup_Dalvenor"));
    EXPECT_EQ(handler.DownloadAndStartInstaller(check, destination, {}),
              TUpdateHandler::TInstallResult::irDigestMismatch);
    EXPECT_FALSE(QFileInfo::exists(destination));
    ProcessEventsUntil([] { return false; }, 200);
    EXPECT_FALSE(QFileInfo::exists(FMarker));
}

TEST_F(UpdateGateServerTest, AnOlderOrEmptyVersionIsNeverAnUpdate)
{
    for (const QString &version : {QStringLiteral("1.3.9"), QString(), QStringLiteral("abc")}) {
        SCOPED_TRACE(version.toStdString());
        Publish(version, Sha256("an older program"), "test", kInstaller, Sha256(kInstaller));
        EXPECT_FALSE(Handler().CheckUpdates().NeedUpdate);
    }
}

TEST_F(UpdateGateServerTest, AMissingFileIsAnUpdate)
{
    QFile::remove(QDir(FProgram.path()).filePath(QStringLiteral("lib/libtasquin.so")));
    Publish(QStringLiteral("1.4.0.0"), Sha256(kProgramBytes), "test", kInstaller,
            Sha256(kInstaller));
    EXPECT_TRUE(Handler().CheckUpdates().NeedUpdate);
}

} // namespace
