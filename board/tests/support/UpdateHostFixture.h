#pragma once

#include "TestServer.h"
#include "UUpdateHandlers.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The plain SHA-256 of ABytes in lower-case hexadecimal.
[[nodiscard]] QString Sha256Hex(const QByteArray &ABytes);

// The handler's check, its installer's download, and the download with the start, as the
// program runs them (off the GUI thread, the answer on it), waited for on the GUI thread.
[[nodiscard]] TUpdateCheck CheckNow(const TUpdateHandler &AHandler);
[[nodiscard]] TUpdateHandler::TInstallResult
DownloadNow(const TUpdateHandler &AHandler, const TUpdateCheck &ACheck, const QString &ADestPath);
[[nodiscard]] TUpdateHandler::TInstallResult DownloadAndStartNow(const TUpdateHandler &AHandler,
                                                                 const TUpdateCheck &ACheck,
                                                                 const QString &ADestPath,
                                                                 const QStringList &AArguments);

// The stand-in's update host for one suite and a program folder for each test: the program's
// two files, an installer script that leaves a marker file when it runs, and a manifest that
// the stand-in signs with the test key the development builds trust.
class TUpdateHostFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    struct TPublication
    {
        QString Target = QStringLiteral("qc"); // the manifest's and the folder's on the host
        QString Version = QStringLiteral("1.5.0");
        QString ProgramDigest;          // empty: the program's own (no update)
        const char *Signature = "test"; // "test", "other" or "none"
        QByteArray Installer;           // empty: kInstaller
        QString InstallerDigest;        // empty: the installer's own
        bool InstallerServed = true;    // false: the host answers 404 for it
        int ThrottleChunkBytes = 0;     // above 0: the installer comes in chunks
        int ThrottleDelayMs = 0;
        int ThrottleHoldAfterBytes = 0; // above 0: the chunks stop there and the reply never ends
    };
    void Publish(const TPublication &APublication);
    // A publication whose program differs from the local one, so an update is needed.
    [[nodiscard]] static TPublication NewProgram();

    // The settings of a program of the target "qc" (or ATarget) built with the test key.
    [[nodiscard]] TUpdateHandler::TSettings
    Settings(const QString &ATarget = QStringLiteral("qc")) const;
    [[nodiscard]] TUpdateHandler Handler() const { return TUpdateHandler(Settings()); }
    [[nodiscard]] QString InstallerPath() const;
    [[nodiscard]] bool InstallerRan() const;

    inline static std::shared_ptr<TTestServer> Server;
    inline static const QByteArray kProgramBytes = QByteArrayLiteral("program \x80\xff bytes");
    inline static const QByteArray kLibraryBytes = QByteArrayLiteral("library bytes");
    inline static const QByteArray kInstaller =
        QByteArrayLiteral("#!/bin/sh\ntouch \"$DALVENOR_TEST_INSTALLER_MARKER\"\n");
    QTemporaryDir FProgram;
    QTemporaryDir FData;
    QString FMarker;
};
