#pragma once

#include "UDataAccess.CurlClients.h"
#include "USystemUtils.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TLifetimeToken;
struct TWorkError;

// The update gate: the update host's manifest "ApplicationFiles.json" names the program's
// version, its files with their SHA-256 digests, and the installer with its digest. The manifest
// is trusted only with a valid Ed25519 signature ("ApplicationFiles.json.sig", Base64) by the
// public key the program is built with, and fetched over verified TLS. A version that is empty,
// unreadable or older than the running one is never an update. A downloaded installer runs only
// when its bytes have the manifest's digest. A program built with the stand-in's test key (whose
// private half is in the source tree) installs nothing outside the development targets.

struct TUpdateManifestFile
{
    QString FileName;
    QString Path;      // relative to the program's folder
    QString HashValue; // SHA-256, hexadecimal (letter case ignored)
};

struct TUpdateManifest
{
    QString Target;  // empty: any target
    QString Version; // "1.2.3"
    std::vector<TUpdateManifestFile> Files;
    QString InstallerName;
    QString InstallerHash;
};

// Reads manifest bytes (at most kMaxManifestBytes, bounded nesting); nothing when they are not a
// manifest object. Never throws.
inline constexpr qsizetype kMaxManifestBytes = 1024 * 1024;
[[nodiscard]] std::optional<TUpdateManifest> ParseUpdateManifest(const QByteArray &ABytes);

// Whether ASignatureBase64 is a valid Ed25519 signature of AData by the 32-byte APublicKey.
[[nodiscard]] bool VerifyEd25519(const QByteArray &AData, const QByteArray &ASignatureBase64,
                                 const QByteArray &APublicKey);

// The plain SHA-256 of a file's bytes as 64 lower-case hexadecimal digits; empty when the file
// cannot be read.
[[nodiscard]] QString FileSha256(const QString &APath);

struct TUpdateCheck
{
    bool NeedUpdate = false;
    QString Message; // for the user when the check failed; empty otherwise
    QString Hash;    // the running executable's digest in the manifest
    QString InstallerName;
    QString InstallerHash;
};

class TUpdateHandler final
{
public:
    struct TSettings
    {
        QString BaseUrl;        // ends with "/"; empty: no update host for this target
        QString Target;         // the environment's current target
        QString CurrentVersion; // the running program's version
        QString ProgramFolder;  // where the program's files are
        QString ExecutableName; // the running executable's file name
        QByteArray PublicKey;   // Ed25519, 32 bytes
    };

    explicit TUpdateHandler(TSettings ASettings);

    // The update check: the manifest and its signature are fetched on the transfer thread, one
    // after the other, and only what is checked after them runs on a worker
    // of the hand-over pool. Hands the result to AOnCompleted on the GUI thread, unless
    // AReceiver's lifetime ended first. A check that threw completes with a message for the user
    // and no update.
    void CheckUpdatesAsync(const TLifetimeToken &AReceiver,
                           std::function<void(const TUpdateCheck &)> AOnCompleted) const;

    enum class TInstallResult {
        irDownloaded, // saved and checked, not started
        irStarted,    // saved, checked and started
        irDownloadFailed,
        irDigestMismatch,
        irSaveFailed,
        irStartFailed,
        irCancelled,
        irKeyRefused // built with the stand-in's test key outside the development targets
    };

    // Shared by a download and the window that shows it: the download's thread writes the
    // figures, the GUI thread reads them and may ask for the end.
    struct TDownloadProgress : THttpProgress
    {
        std::atomic<bool> Abort{false};
    };

    // Downloads the installer named by ACheck, checks its bytes against the manifest's digest
    // and only then saves them to ADestPath (irDownloaded). A download that AProgress->Abort
    // ends gives irCancelled and leaves no file. The download runs on the transfer thread, the
    // digest and the save on a worker of the hand-over pool; the result goes to AOnDone (what
    // that work threw to AOnFailed) on the GUI thread, unless AReceiver's lifetime ended first.
    // AProgress may be null. Any thread.
    void DownloadInstallerAsync(const TLifetimeToken &AReceiver, const TUpdateCheck &ACheck,
                                const QString &ADestPath,
                                std::shared_ptr<TDownloadProgress> AProgress,
                                std::function<void(TInstallResult)> AOnDone,
                                std::function<void(const TWorkError &)> AOnFailed) const;
    // Starts the installer saved at ADestPath with AArguments, only when its bytes on disk
    // still have the manifest's digest (a file changed after the download never runs).
    [[nodiscard]] TInstallResult StartInstaller(const TUpdateCheck &ACheck,
                                                const QString &ADestPath,
                                                const QStringList &AArguments) const;

    [[nodiscard]] const TSettings &Settings() const { return FSettings; }

private:
    // The check's end before anything is fetched (no update host, a refused key); nothing when
    // the host is to be asked.
    [[nodiscard]] std::optional<TUpdateCheck> CheckBeforeFetch() const;
    [[nodiscard]] THttpRequest ManifestRequest() const;
    [[nodiscard]] THttpRequest SignatureRequest() const;
    // The check of the two replies: signature, manifest, version, the program's files' digests.
    [[nodiscard]] TUpdateCheck CheckFetched(const THttpResponse &AManifestReply,
                                            const THttpResponse &ASignatureReply) const;
    // The download's end before it starts (a refused key, an unsafe name or digest).
    [[nodiscard]] std::optional<TInstallResult> RefuseInstaller(const TUpdateCheck &ACheck) const;
    [[nodiscard]] QString InstallerUrl(const TUpdateCheck &ACheck) const;
    // What the installer's reply comes to: checked against the digest, then saved to ADestPath.
    [[nodiscard]] TInstallResult KeepInstaller(const TUpdateCheck &ACheck, const QString &ADestPath,
                                               const THttpResponse &AReply) const;
    // True, logged, when the key is the stand-in's test key and the target no development one.
    [[nodiscard]] bool IsKeyRefused() const;

    TSettings FSettings;
};

// What the store is told when the updates cannot be trusted (an unsigned manifest, a test key).
[[nodiscard]] QString UpdateNotVerifiableText();

// The public key the program is built with (hexadecimal build setting).
[[nodiscard]] QByteArray BuiltInUpdatePublicKey();
// The stand-in's test key: whatever its private half, which is in the source tree, signs.
[[nodiscard]] QByteArray StandInUpdatePublicKey();
// Whether manifests signed for APublicKey may update the program in ATarget: the stand-in's test
// key in the development targets only, any other key in every target.
[[nodiscard]] bool IsUpdateKeyTrusted(const QByteArray &APublicKey, const QString &ATarget);
// The update host of the current target: the static host + "/updates/<target>/".
[[nodiscard]] QString UpdateBaseUrl();
// The settings of the running program: its host, target, version, folder, name and key.
[[nodiscard]] TUpdateHandler::TSettings ProgramUpdateSettings();
