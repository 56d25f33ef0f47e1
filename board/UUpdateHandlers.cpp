/*
 * Decides whether a signed manifest calls for an update, then fetches, checks, saves and starts
 * the installer it names. CheckUpdatesAsync fetches the manifest and its signature one after the
 * other and leaves the verdict to CheckFetched, whose TUpdateCheck carries the installer's name
 * and digest on to DownloadInstallerAsync and StartInstaller. The checks form a chain: the public
 * key vouches for the manifest's bytes, and the manifest for the installer's SHA-256. The
 * asynchronous steps work on copies of the handler, so the original may go away while a transfer
 * runs.
 */
#include "UUpdateHandlers.h"

#include "UDataAccess.CurlClients.h"
#include "UDataAccess.Endpoints.h"
#include "UEnvironments.h"
#include "UHandOvers.h"
#include "UJsonLimits.h"
#include "ULoggers.h"
#include "USystemUtils.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include <openssl/evp.h>

#include <memory>

#if !defined(DALVENOR_UPDATE_PUBLIC_KEY) || !defined(DALVENOR_UPDATE_TEST_PUBLIC_KEY)
#error "the update public keys are build settings (DALVENOR_UPDATE_PUBLIC_KEY)"
#endif

namespace {

// What the store is told when the update server cannot be reached.
QString UpdateServerUnreachableText()
{
    return QStringLiteral("업데이트 서버에 연결할 수 없습니다.");
}

using json = nlohmann::ordered_json;

// KeepInstaller gets the installer's reply whole in memory, so this cap of 536870912 bytes is also
// a cap on that memory.
constexpr qint64 kMaxInstallerBytes = 512LL * 1024 * 1024;
// An Ed25519 signature of 64 bytes is 88 characters in Base64, so this leaves room for white space
// around it.
constexpr qint64 kMaxSignatureBytes = 1024;

// Gives an empty string for a missing key, a value of another type or an AObject that is no
// object, so the parser needs no error path per field. The tests must stay in this order:
// operator[] on a const json has undefined behaviour when the key is absent.
QString StringMember(const json &AObject, const char *AKey)
{
    if (!AObject.is_object() || !AObject.contains(AKey) || !AObject[AKey].is_string())
        return {};
    return QString::fromStdString(AObject[AKey].get<std::string>());
}

// 64 hex digits are the 32 bytes of a SHA-256. An empty text fails, which StartInstaller relies
// on.
bool IsHexDigest(const QString &AText)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    return pattern.match(AText).hasMatch();
}

void LogUpdate(const QString &ACode, const QString &AMessage)
{
    LoggerHandler().Info(ACode, AMessage);
}

THttpRequest FetchRequest(const QString &AUrl, qint64 AMaxBytes)
{
    THttpRequest request;
    request.Method = THttpMethod::hmGet;
    request.Url = QUrl(AUrl).toEncoded();
    request.MaxReplyBytes = AMaxBytes;
    return request;
}

// The installer's GET with its progress: no whole-call time-out (a large file on a slow line
// takes long), but a transfer that stalls for kStallSeconds ends; AProgress.Abort ends it at
// once. AProgress must outlive the transfer.
THttpRequest InstallerRequest(const QString &AUrl, TUpdateHandler::TDownloadProgress &AProgress)
{
    constexpr int kStallSeconds = 30;
    THttpRequest request;
    request.Method = THttpMethod::hmGet;
    request.Url = QUrl(AUrl).toEncoded();
    request.Headers = {{QByteArrayLiteral("Content-Encoding"), QByteArrayLiteral("ascii")}};
    request.Timeouts = THttpTimeouts{10000, 0};
    request.MaxReplyBytes = kMaxInstallerBytes;
    request.StallSeconds = kStallSeconds;
    request.Abort = &AProgress.Abort;
    request.Progress = &AProgress;
    return request;
}

} // namespace

// Returns nothing for empty, oversized or unparsable bytes, for a root that is no object and for
// "files" that is no array. Smaller gaps pass as empty strings: CheckFetched skips a file entry
// without a path or digest, and RefuseInstaller ends the download when the installer's name or
// digest is missing.
std::optional<TUpdateManifest> ParseUpdateManifest(const QByteArray &ABytes)
{
    if (ABytes.isEmpty() || ABytes.size() > kMaxManifestBytes)
        return std::nullopt;
    const json root = ParseBoundedJson(std::string_view(ABytes.constData(), ABytes.size()), 8);
    if (root.is_discarded() || !root.is_object())
        return std::nullopt;
    TUpdateManifest manifest;
    manifest.Target = StringMember(root, "target");
    manifest.Version = StringMember(root, "version");
    // Without "files" the list stays empty, and CheckFetched then finds nothing to update.
    if (root.contains("files")) {
        if (!root["files"].is_array())
            return std::nullopt;
        for (const json &entry : root["files"]) {
            TUpdateManifestFile file;
            file.FileName = StringMember(entry, "fileName");
            file.Path = StringMember(entry, "path");
            // Lower case, because toHex in FileSha256 writes lower case and CheckFetched compares
            // the two texts exactly.
            file.HashValue = StringMember(entry, "hashValue").toLower();
            manifest.Files.push_back(file);
        }
    }
    if (root.contains("installer")) {
        manifest.InstallerName = StringMember(root["installer"], "fileName");
        manifest.InstallerHash = StringMember(root["installer"], "hashValue").toLower();
    }
    return manifest;
}

// Checks a detached Ed25519 signature over exactly the bytes of AData. Malformed input and OpenSSL
// failures give false, the same answer as a wrong signature.
bool VerifyEd25519(const QByteArray &AData, const QByteArray &ASignatureBase64,
                   const QByteArray &APublicKey)
{
    if (APublicKey.size() != 32)
        return false;
    // Trimmed first, because strict decoding fails on a line break such as one at the end of a
    // signature file.
    const auto decoded = QByteArray::fromBase64Encoding(ASignatureBase64.trimmed(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != 64)
        return false;
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(APublicKey.constData()),
                                    static_cast<size_t>(APublicKey.size())),
        &EVP_PKEY_free);
    if (!key)
        return false;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          &EVP_MD_CTX_free);
    // Ed25519 does its own hashing, so OpenSSL wants no digest here, and the data must go through
    // the one-shot EVP_DigestVerify instead of separate update calls.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Only 1 means a match. 0 is a mismatch and a negative value an error, so a plain truth test
    // would take an error for a match.
    return EVP_DigestVerify(context.get(),
                            reinterpret_cast<const unsigned char *>(decoded.decoded.constData()),
                            static_cast<size_t>(decoded.decoded.size()),
                            reinterpret_cast<const unsigned char *>(AData.constData()),
                            static_cast<size_t>(AData.size()))
           == 1;
}

// Reads the file in pieces rather than whole. An empty result means it could not be opened or
// read, so callers must not compare it with a digest that may itself be empty.
QString FileSha256(const QString &APath)
{
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

TUpdateHandler::TUpdateHandler(TSettings ASettings) : FSettings(std::move(ASettings)) {}

// An answer here ends the check before any request is sent; nullopt tells CheckUpdatesAsync to go
// on. An empty BaseUrl gives a check without a message, a refused key one with a message.
std::optional<TUpdateCheck> TUpdateHandler::CheckBeforeFetch() const
{
    LoggerHandler().Debug(QStringLiteral("UPDATE_CURRENT_TARGET"),
                          QStringLiteral("Current Target = ") + FSettings.Target);
    if (FSettings.BaseUrl.isEmpty())
        return TUpdateCheck();
    if (IsKeyRefused()) {
        TUpdateCheck check;
        check.Message = UpdateNotVerifiableText();
        return check;
    }
    return std::nullopt;
}

THttpRequest TUpdateHandler::ManifestRequest() const
{
    return FetchRequest(FSettings.BaseUrl + QStringLiteral("ApplicationFiles.json"),
                        kMaxManifestBytes);
}

THttpRequest TUpdateHandler::SignatureRequest() const
{
    return FetchRequest(FSettings.BaseUrl + QStringLiteral("ApplicationFiles.json.sig"),
                        kMaxSignatureBytes);
}

// Judges the two replies in a fixed order: reachable, signed, readable, right target, version,
// then the files on disk. Nothing in the manifest is parsed until the signature holds. Some early
// returns set a Message for the user, the others end quietly.
TUpdateCheck TUpdateHandler::CheckFetched(const THttpResponse &AManifestReply,
                                          const THttpResponse &ASignatureReply) const
{
    TUpdateCheck check;
    // -1 stands for a transfer that brought no HTTP status; one such reply of the two is enough to
    // end the check.
    if (AManifestReply.StatusCode == -1 || ASignatureReply.StatusCode == -1) {
        check.Message = UpdateServerUnreachableText();
        return check;
    }
    // A server that answers but has no manifest, with a 404 for example, ends the check without a
    // message.
    if (!AManifestReply.IsSuccess() || AManifestReply.Body.isEmpty())
        return check;
    // With a manifest present, a missing signature counts the same as a wrong one.
    if (!ASignatureReply.IsSuccess()
        || !VerifyEd25519(AManifestReply.Body, ASignatureReply.Body, FSettings.PublicKey)) {
        LoggerHandler().Warn(QStringLiteral("UPDATE_MANIFEST_SIGNATURE_INVALID"),
                             QStringLiteral("the update manifest is not signed by the program's "
                                            "update key; it is ignored"));
        check.Message = UpdateNotVerifiableText();
        return check;
    }
    const std::optional<TUpdateManifest> manifest = ParseUpdateManifest(AManifestReply.Body);
    if (!manifest)
        return check;
    // A manifest that names no target is accepted for the current one; otherwise the names must be
    // equal, case included.
    if (!manifest->Target.isEmpty() && manifest->Target != FSettings.Target) {
        check.Message =
            QStringLiteral("업데이트 target 이 맞지 않습니다. 관리자에게 문의하여 주세요.");
        return check;
    }
    const std::optional<int> order = CompareVersions(manifest->Version, FSettings.CurrentVersion);
    // An equal version (0) goes on to the file comparison, so a changed or missing program file is
    // still found at the same version. A result below 0, or none at all, ends the check, which
    // keeps an older manifest with a valid signature from rolling the program back.
    if (!order || *order < 0) {
        LogUpdate(QStringLiteral("UPDATE_VERSION_NOT_NEWER"),
                  QStringLiteral("the manifest's version \"%1\" is no update of %2")
                      .arg(manifest->Version, FSettings.CurrentVersion));
        return check;
    }
    // Picks the manifest's digest of the program's own executable, which InstallerUrl puts into
    // its query. The loop does not break, so the last matching entry counts.
    for (const TUpdateManifestFile &file : manifest->Files) {
        if (file.FileName == FSettings.ExecutableName && !file.Path.isEmpty()
            && !file.HashValue.isEmpty())
            check.Hash = file.HashValue;
    }
    // Set before the comparison below, because that loop returns at the first difference and the
    // download needs both values.
    check.InstallerName = manifest->InstallerName;
    check.InstallerHash = manifest->InstallerHash;
    const QDir folder(FSettings.ProgramFolder);
    for (const TUpdateManifestFile &file : manifest->Files) {
        if (file.Path.isEmpty() || file.HashValue.isEmpty())
            continue;
        // A relative path starts from the program folder, not from the working directory:
        // "lib/../a.so" becomes a.so in the program folder.
        const QString local = QDir::cleanPath(folder.absoluteFilePath(file.Path));
        if (!QFileInfo::exists(local)) {
            LogUpdate(QStringLiteral("UPDATE_INFO_FILE_DOWNLOAD_ERROR"),
                      local + QStringLiteral(" does not exist."));
            check.NeedUpdate = true;
            return check;
        }
        // An unreadable file gives an empty digest, which differs from the non-empty HashValue and
        // so calls for an update.
        const QString digest = FileSha256(local);
        if (digest != file.HashValue) {
            LoggerHandler().Debug(
                QStringLiteral("UPDATE_HASH_VALUE_DIFFERENT"),
                QStringLiteral("** Update notification: %1 hash value is different = (Source = "
                               "%2, Target = %3)")
                    .arg(file.FileName, file.HashValue, digest));
            check.NeedUpdate = true;
            return check;
        }
    }
    return check;
}

// nullopt lets the download go on. The name becomes part of the URL, so characters with a meaning
// there are turned down: "setup-1.2.bin" passes, "a/b" and "a?b" do not.
std::optional<TUpdateHandler::TInstallResult>
TUpdateHandler::RefuseInstaller(const TUpdateCheck &ACheck) const
{
    static const QRegularExpression safeName(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    if (IsKeyRefused())
        return TInstallResult::irKeyRefused;
    if (!safeName.match(ACheck.InstallerName).hasMatch() || !IsHexDigest(ACheck.InstallerHash))
        return TInstallResult::irDownloadFailed;
    return std::nullopt;
}

// The query holds the executable's digest, not the installer's; the downloaded body is checked
// against InstallerHash instead. Name setup.bin and Hash 12ab give the base followed by
// "setup.bin?hash=12ab", so the base must bring its own closing slash.
QString TUpdateHandler::InstallerUrl(const TUpdateCheck &ACheck) const
{
    return FSettings.BaseUrl + ACheck.InstallerName + QStringLiteral("?hash=") + ACheck.Hash;
}

// An early refusal goes to AOnDone through the hand-over pool, like the result of a finished
// download. A bad reply is a TInstallResult too, not a case for AOnFailed.
void TUpdateHandler::DownloadInstallerAsync(const TLifetimeToken &AReceiver,
                                            const TUpdateCheck &ACheck, const QString &ADestPath,
                                            std::shared_ptr<TDownloadProgress> AProgress,
                                            std::function<void(TInstallResult)> AOnDone,
                                            std::function<void(const TWorkError &)> AOnFailed) const
{
    if (std::optional<TInstallResult> refused = RefuseInstaller(ACheck)) {
        HandOverPool().Deliver(AReceiver,
                               [done = std::move(AOnDone), result = *refused] { done(result); });
        return;
    }
    // The request below points into this object, so one is made even when the caller passes none.
    if (!AProgress)
        AProgress = std::make_shared<TDownloadProgress>();
    THttpRequest request = InstallerRequest(InstallerUrl(ACheck), *AProgress);
    // The download waits on the transfer thread; the digest and the save take a pool worker.
    // The completion keeps the progress (the request's abort flag) alive until it ran.
    TCurlClient::PerformAsync(
        std::move(request),
        [handler = *this, receiver = AReceiver, check = ACheck, dest = ADestPath,
         progress = std::move(AProgress), done = std::move(AOnDone),
         failed = std::move(AOnFailed)](THttpResponse &&AReply) mutable {
            HandOverPool().Run(
                std::move(receiver),
                [handler = std::move(handler), check = std::move(check), dest = std::move(dest),
                 reply = std::move(AReply)] { return handler.KeepInstaller(check, dest, reply); },
                std::move(done), std::move(failed));
        });
}

// Turns the reply into a file at ADestPath or a reason why not. The digest is taken from the bytes
// in memory before anything is written, so a body that does not match is not saved.
TUpdateHandler::TInstallResult TUpdateHandler::KeepInstaller(const TUpdateCheck &ACheck,
                                                             const QString &ADestPath,
                                                             const THttpResponse &AReply) const
{
    // Tested first, so that a cancelled transfer is reported as cancelled and not as a failed
    // download.
    if (AReply.IsAborted) {
        LogUpdate(QStringLiteral("UPDATE_SETUP_FILE_DOWNLOAD_CANCELLED"),
                  QStringLiteral("the installer download was cancelled"));
        return TInstallResult::irCancelled;
    }
    if (!AReply.IsSuccess()) {
        const QString reason = AReply.StatusCode == -1
                                   ? AReply.ErrorText
                                   : QStringLiteral("HTTP %1").arg(AReply.StatusCode);
        LoggerHandler().Error(QStringLiteral("UPDATE_SETUP_FILE_DOWNLOAD_ERROR"),
                              QStringLiteral("TFrmDownloadUpdates.bwUpdateStartWork Exception, "
                                             "E.Message : ")
                                  + reason);
        return TInstallResult::irDownloadFailed;
    }
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(AReply.Body, QCryptographicHash::Sha256).toHex());
    if (digest != ACheck.InstallerHash.toLower()) {
        LoggerHandler().Error(QStringLiteral("UPDATE_SETUP_FILE_DIGEST_MISMATCH"),
                              QStringLiteral("the downloaded installer does not match the "
                                             "manifest; it is not run"));
        return TInstallResult::irDigestMismatch;
    }
    QDir().mkpath(QFileInfo(ADestPath).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place in commit, so a failed write
    // leaves an earlier file at ADestPath as it was. A folder that mkpath could not make shows up
    // here as a failed open.
    QSaveFile file(ADestPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(AReply.Body) != AReply.Body.size()
        || !file.commit()) {
        LoggerHandler().Warn(QStringLiteral("UPDATE_SETUP_FILE_SAVE_ERROR"),
                             QStringLiteral("TFrmDownloadUpdates.bwUpdateStartWork Exception, "
                                            "E.Message : ")
                                 + file.errorString());
        return TInstallResult::irSaveFailed;
    }
    // The owner needs the execute right, because StartInstaller runs this file directly.
    QFile::setPermissions(ADestPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return TInstallResult::irDownloaded;
}

// Meant to follow irDownloaded, with the same ACheck and ADestPath. IsHexDigest must come before
// the comparison: FileSha256 returns an empty text for an unreadable file, and that would equal an
// empty InstallerHash.
TUpdateHandler::TInstallResult TUpdateHandler::StartInstaller(const TUpdateCheck &ACheck,
                                                              const QString &ADestPath,
                                                              const QStringList &AArguments) const
{
    if (IsKeyRefused())
        return TInstallResult::irKeyRefused;
    // Checked again as it is on disk, right before it runs.
    if (!IsHexDigest(ACheck.InstallerHash)
        || FileSha256(ADestPath) != ACheck.InstallerHash.toLower()) {
        LoggerHandler().Error(QStringLiteral("UPDATE_SETUP_FILE_DIGEST_MISMATCH"),
                              QStringLiteral("the saved installer does not match the manifest; "
                                             "it is not run"));
        return TInstallResult::irDigestMismatch;
    }
    // Detached, so the installer keeps running when this program ends. irStarted says only that
    // the process began, not that the installation succeeded.
    return QProcess::startDetached(ADestPath, AArguments) ? TInstallResult::irStarted
                                                          : TInstallResult::irStartFailed;
}

void TUpdateHandler::CheckUpdatesAsync(const TLifetimeToken &AReceiver,
                                       std::function<void(const TUpdateCheck &)> AOnCompleted) const
{
    // Shared, since both the success and the failure callback below need it, and a std::function
    // can be moved into only one of them.
    auto completed =
        std::make_shared<std::function<void(const TUpdateCheck &)>>(std::move(AOnCompleted));
    if (std::optional<TUpdateCheck> ended = CheckBeforeFetch()) {
        HandOverPool().Deliver(AReceiver, [completed, check = *ended] { (*completed)(check); });
        return;
    }
    // The manifest's fetch, then the signature's, wait on the transfer thread; only the checks of
    // what came (signature, manifest, the program's files) take a pool worker, so an update host
    // that holds its replies holds up no other work.
    TCurlClient::PerformAsync(ManifestRequest(), [handler = *this, receiver = AReceiver,
                                                  completed](THttpResponse &&AManifest) mutable {
        // Built in its own statement, because the capture below moves handler away and the order
        // in which a call's arguments are evaluated is not fixed.
        THttpRequest signatureRequest = handler.SignatureRequest();
        TCurlClient::PerformAsync(
            std::move(signatureRequest),
            [handler = std::move(handler), receiver = std::move(receiver),
             completed = std::move(completed),
             manifest = std::move(AManifest)](THttpResponse &&ASignature) mutable {
                HandOverPool().Run(
                    std::move(receiver),
                    [handler = std::move(handler), manifest = std::move(manifest),
                     signature = std::move(ASignature)] {
                        return handler.CheckFetched(manifest, signature);
                    },
                    [completed](const TUpdateCheck &ACheck) { (*completed)(ACheck); },
                    [completed](const TWorkError &AError) {
                        LoggerHandler().Error(QStringLiteral("UPDATE_CHECK_ERROR"),
                                              QStringLiteral("the update check failed: ")
                                                  + AError.Message);
                        // A failed job still calls the completion, so a caller that waits for the
                        // check gets an answer.
                        TUpdateCheck check;
                        check.Message = UpdateServerUnreachableText();
                        (*completed)(check);
                    });
            });
    });
}

// Shown both for a refused key and for a manifest whose signature does not hold.
QString UpdateNotVerifiableText()
{
    return QStringLiteral("업데이트 정보를 확인할 수 없습니다. 관리자에게 문의하여 주세요.");
}

// Asked before the check, the download and the start, so none of them depends on an earlier step
// having asked. Each refusal writes its own log entry.
bool TUpdateHandler::IsKeyRefused() const
{
    if (IsUpdateKeyTrusted(FSettings.PublicKey, FSettings.Target))
        return false;
    LoggerHandler().Error(QStringLiteral("UPDATE_TEST_KEY_REFUSED"),
                          QStringLiteral("the program was built with the stand-in's test update "
                                         "key, whose private half is public; in the target \"%1\" "
                                         "no update it signs is installed (a build for this "
                                         "target sets DALVENOR_UPDATE_PUBLIC_KEY)")
                              .arg(FSettings.Target));
    return true;
}

// The build setting is hex text: 64 digits give the 32 bytes that VerifyEd25519 demands.
QByteArray BuiltInUpdatePublicKey()
{
    return QByteArray::fromHex(QByteArrayLiteral(DALVENOR_UPDATE_PUBLIC_KEY));
}

QByteArray StandInUpdatePublicKey()
{
    return QByteArray::fromHex(QByteArrayLiteral(DALVENOR_UPDATE_TEST_PUBLIC_KEY));
}

// False only for the test key outside a development target. The key's length is not looked at
// here; VerifyEd25519 does that.
bool IsUpdateKeyTrusted(const QByteArray &APublicKey, const QString &ATarget)
{
    return APublicKey != StandInUpdatePublicKey() || TEnvironment::IsDevelopmentTarget(ATarget);
}

// Returns an empty text when the host or the target is unknown, and CheckBeforeFetch then ends the
// check. Host H and target T give H/updates/T/; the closing slash is needed because file names are
// appended directly.
QString UpdateBaseUrl()
{
    const QString target = Environment().CurrentTarget();
    const QString host = ServerEndpoint(QStringLiteral("host-cloudfront"));
    if (host.isEmpty() || target.isEmpty())
        return {};
    return host + QStringLiteral("/updates/") + target + QLatin1Char('/');
}

TUpdateHandler::TSettings ProgramUpdateSettings()
{
    TUpdateHandler::TSettings settings;
    settings.BaseUrl = UpdateBaseUrl();
    settings.Target = Environment().CurrentTarget();
    settings.CurrentVersion =
        SystemUtil().GetVersionString(QCoreApplication::applicationFilePath());
    settings.ProgramFolder = QCoreApplication::applicationDirPath();
    // The bare file name without its folder, since CheckFetched compares it with the manifest's
    // fileName.
    settings.ExecutableName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    settings.PublicKey = BuiltInUpdatePublicKey();
    return settings;
}
