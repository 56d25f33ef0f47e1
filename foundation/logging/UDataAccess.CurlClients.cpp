#include "UDataAccess.CurlClients.h"

#include <QFile>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <array>
#include <memory>
#include <mutex>

namespace {

// Process-wide curl state. Created once and never destroyed, so a worker that is still running
// while the program ends never meets a freed share handle.
class TCurlGlobal final
{
public:
    TCurlGlobal()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        FShare = curl_share_init();
        curl_share_setopt(FShare, CURLSHOPT_LOCKFUNC, &TCurlGlobal::Lock);
        curl_share_setopt(FShare, CURLSHOPT_UNLOCKFUNC, &TCurlGlobal::Unlock);
        curl_share_setopt(FShare, CURLSHOPT_USERDATA, this);
        // Connections are not shared: libcurl does not support sharing them across threads.
        curl_share_setopt(FShare, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(FShare, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        if (const QByteArray env = qgetenv("DALVENOR_CA_FILE"); !env.isEmpty())
            FCaFile = QString::fromLocal8Bit(env);
        // Where libcurl itself would look for the system's certificates.
        if (CURL *probe = curl_easy_init()) {
            char *file = nullptr;
            char *path = nullptr;
            curl_easy_getinfo(probe, CURLINFO_CAINFO, &file);
            curl_easy_getinfo(probe, CURLINFO_CAPATH, &path);
            FSystemCaFile = file ? QByteArray(file) : QByteArray();
            FSystemCaPath = path ? QByteArray(path) : QByteArray();
            curl_easy_cleanup(probe);
        }
    }

    [[nodiscard]] CURLSH *Share() const { return FShare; }

    void SetCaFile(const QString &APath)
    {
        std::lock_guard lock(FConfigLock);
        FCaFile = APath;
        FStore.reset(); // connections already set up keep their reference to the old store
    }

    [[nodiscard]] QString CaFile() const
    {
        std::lock_guard lock(FConfigLock);
        return FCaFile;
    }

    void SetTimeouts(const THttpTimeouts &ATimeouts)
    {
        std::lock_guard lock(FConfigLock);
        FTimeouts = ATimeouts;
    }

    [[nodiscard]] THttpTimeouts Timeouts() const
    {
        std::lock_guard lock(FConfigLock);
        return FTimeouts;
    }

    void SetMaxReplyBytes(qint64 ABytes) { FMaxReplyBytes = ABytes; }
    [[nodiscard]] qint64 MaxReplyBytes() const { return FMaxReplyBytes.load(); }

    // The trusted store of every connection: the system's bundle (and certificate folder) and
    // the extra bundle, read once per extra-bundle setting.
    [[nodiscard]] std::shared_ptr<X509_STORE> TrustStore()
    {
        std::lock_guard lock(FConfigLock);
        if (!FStore) {
            FStore = BuildStore();
            ++FStoreBuilds;
        }
        return FStore;
    }

    [[nodiscard]] int StoreBuilds() const
    {
        std::lock_guard lock(FConfigLock);
        return FStoreBuilds;
    }

private:
    // Under FConfigLock.
    [[nodiscard]] std::shared_ptr<X509_STORE> BuildStore() const
    {
        std::shared_ptr<X509_STORE> store(X509_STORE_new(), &X509_STORE_free);
        if (!store)
            return nullptr;
        if (!FSystemCaFile.isEmpty())
            X509_STORE_load_file(store.get(), FSystemCaFile.constData());
        if (!FSystemCaPath.isEmpty())
            X509_STORE_load_path(store.get(), FSystemCaPath.constData());
        if (FSystemCaFile.isEmpty() && FSystemCaPath.isEmpty())
            X509_STORE_set_default_paths(store.get());
        if (!FCaFile.isEmpty()) {
            QFile file(FCaFile);
            if (file.open(QIODevice::ReadOnly)) {
                const QByteArray pem = file.readAll();
                BIO *bio = BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size()));
                while (X509 *cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
                    X509_STORE_add_cert(store.get(), cert); // a duplicate is refused harmlessly
                    X509_free(cert);
                }
                BIO_free(bio);
            }
        }
        // The flags libcurl sets on the store of each connection, set once here: its own
        // setting then writes what is already there.
        X509_STORE_set_flags(store.get(), X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
        ERR_clear_error();
        return store;
    }

    static void Lock(CURL *, curl_lock_data AData, curl_lock_access, void *AUser)
    {
        static_cast<TCurlGlobal *>(AUser)->FShareLocks[LockIndex(AData)].lock();
    }
    static void Unlock(CURL *, curl_lock_data AData, void *AUser)
    {
        static_cast<TCurlGlobal *>(AUser)->FShareLocks[LockIndex(AData)].unlock();
    }
    static std::size_t LockIndex(curl_lock_data AData)
    {
        const auto index = static_cast<std::size_t>(AData);
        return index < kLockCount ? index : 0;
    }

    static constexpr std::size_t kLockCount = CURL_LOCK_DATA_LAST;
    std::array<std::mutex, kLockCount> FShareLocks;
    CURLSH *FShare = nullptr;

    mutable std::mutex FConfigLock;
    QString FCaFile;
    QByteArray FSystemCaFile;
    QByteArray FSystemCaPath;
    std::shared_ptr<X509_STORE> FStore;
    int FStoreBuilds = 0;
    THttpTimeouts FTimeouts;
    std::atomic<qint64> FMaxReplyBytes{TCurlClient::kDefaultMaxReplyBytes};
};

TCurlGlobal &Global()
{
    static auto *global = new TCurlGlobal();
    return *global;
}

// Gives the new TLS context the shared trusted store (libcurl loads no certificates itself).
CURLcode UseTrustStore(CURL *, void *ASslCtx, void *)
{
    const std::shared_ptr<X509_STORE> store = Global().TrustStore();
    if (!store)
        return CURLE_SSL_CACERT_BADFILE;
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX *>(ASslCtx), store.get());
    return CURLE_OK;
}

int AbortCheck(void *AFlag, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *flag = static_cast<const std::atomic<bool> *>(AFlag);
    return flag && flag->load() ? 1 : 0;
}

// What Perform's transfer reports to and asks of its caller while it runs.
struct TTransferWatch
{
    const std::atomic<bool> *Abort = nullptr;
    THttpProgress *Progress = nullptr;
};

int WatchTransfer(void *AWatch, curl_off_t ATotal, curl_off_t ANow, curl_off_t, curl_off_t)
{
    const auto *watch = static_cast<const TTransferWatch *>(AWatch);
    if (watch->Progress) {
        watch->Progress->TotalBytes.store(static_cast<qint64>(ATotal));
        watch->Progress->ReceivedBytes.store(static_cast<qint64>(ANow));
    }
    return watch->Abort && watch->Abort->load() ? 1 : 0; // non-zero ends the transfer
}

size_t CollectHeader(char *AData, size_t ASize, size_t ACount, void *AUser)
{
    auto *headers = static_cast<THttpHeaderList *>(AUser);
    const QByteArray line = QByteArray(AData, static_cast<qsizetype>(ASize * ACount)).trimmed();
    if (line.startsWith("HTTP/")) {
        headers->clear(); // a new reply (after 100-continue or a redirect) starts over
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        headers->emplace_back(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    return ASize * ACount;
}

struct TCurlEasyDeleter
{
    void operator()(CURL *AHandle) const { curl_easy_cleanup(AHandle); }
};
struct TSlistDeleter
{
    void operator()(curl_slist *AList) const { curl_slist_free_all(AList); }
};

} // namespace

QByteArray THttpResponse::Header(const QByteArray &AName) const
{
    const QByteArray name = AName.toLower();
    for (const auto &[key, value] : Headers) {
        if (key == name)
            return value;
    }
    return {};
}

void TCurlClient::SetExtraCaFile(const QString &APath)
{
    Global().SetCaFile(APath);
}
QString TCurlClient::ExtraCaFile()
{
    return Global().CaFile();
}
void TCurlClient::SetDefaultTimeouts(const THttpTimeouts &ATimeouts)
{
    Global().SetTimeouts(ATimeouts);
}
THttpTimeouts TCurlClient::DefaultTimeouts()
{
    return Global().Timeouts();
}
void TCurlClient::SetDefaultMaxReplyBytes(qint64 ABytes)
{
    Global().SetMaxReplyBytes(ABytes);
}
qint64 TCurlClient::DefaultMaxReplyBytes()
{
    return Global().MaxReplyBytes();
}
int TCurlClient::TrustStoreBuildCount()
{
    return Global().StoreBuilds();
}

// --- TReplyBody ---------------------------------------------------------------------------------

void TReplyBody::Attach(CURL *AHandle)
{
    curl_easy_setopt(AHandle, CURLOPT_WRITEFUNCTION, &TReplyBody::Write);
    curl_easy_setopt(AHandle, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(AHandle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(FMaxBytes));
}

size_t TReplyBody::Write(char *AData, size_t ASize, size_t ACount, void *AUser)
{
    auto *body = static_cast<TReplyBody *>(AUser);
    const size_t bytes = ASize * ACount;
    if (body->Bytes.size() + static_cast<qint64>(bytes) > body->FMaxBytes) {
        body->FOverflowed = true;
        return 0; // ends the transfer with CURLE_WRITE_ERROR
    }
    body->Bytes.append(AData, static_cast<qsizetype>(bytes));
    return bytes;
}

bool TReplyBody::IsTooLarge(CURLcode AResult) const
{
    return AResult == CURLE_FILESIZE_EXCEEDED || (AResult == CURLE_WRITE_ERROR && FOverflowed);
}

QString TReplyBody::TooLargeText() const
{
    if (FMaxBytes >= 1024 * 1024 && FMaxBytes % (1024 * 1024) == 0)
        return QStringLiteral("the reply is larger than %1 MB").arg(FMaxBytes / (1024 * 1024));
    return QStringLiteral("the reply is larger than %1 bytes").arg(FMaxBytes);
}

void TCurlClient::ConfigureHandle(CURL *AHandle, const THttpTimeouts &ATimeouts,
                                  const std::atomic<bool> *AAbort)
{
    TCurlGlobal &global = Global();
    curl_easy_setopt(AHandle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(AHandle, CURLOPT_SHARE, global.Share());
    curl_easy_setopt(AHandle, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(AHandle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(AHandle, CURLOPT_SSL_VERIFYHOST, 2L);
    // Certificates come from the shared store only: nothing is read per connection.
    curl_easy_setopt(AHandle, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(AHandle, CURLOPT_CAPATH, nullptr);
    // libcurl's own cache of a store would hand a reused handle the store of an earlier
    // extra-bundle setting.
    curl_easy_setopt(AHandle, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    curl_easy_setopt(AHandle, CURLOPT_SSL_CTX_FUNCTION, &UseTrustStore);
    curl_easy_setopt(AHandle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(ATimeouts.ConnectMs));
    curl_easy_setopt(AHandle, CURLOPT_TIMEOUT_MS, static_cast<long>(ATimeouts.TotalMs));
    curl_easy_setopt(AHandle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(AHandle, CURLOPT_ACCEPT_ENCODING, ""); // gzip and deflate replies
    if (AAbort) {
        curl_easy_setopt(AHandle, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(AHandle, CURLOPT_XFERINFOFUNCTION, &AbortCheck);
        curl_easy_setopt(AHandle, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool> *>(AAbort));
    }
}

THttpResponse TCurlClient::Perform(const THttpRequest &ARequest) noexcept
{
    THttpResponse response;
    try {
        std::unique_ptr<CURL, TCurlEasyDeleter> handle(curl_easy_init());
        if (!handle) {
            response.ErrorText = QStringLiteral("cannot create an HTTP client");
            return response;
        }
        CURL *curl = handle.get();
        ConfigureHandle(curl, ARequest.Timeouts.value_or(DefaultTimeouts()), nullptr);
        const TTransferWatch watch{ARequest.Abort, ARequest.Progress};
        if (watch.Abort || watch.Progress) {
            curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &WatchTransfer);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<TTransferWatch *>(&watch));
        }
        if (ARequest.StallSeconds > 0) {
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME,
                             static_cast<long>(ARequest.StallSeconds));
        }

        const QByteArray url = ARequest.Url;
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());

        curl_slist *rawHeaders = nullptr;
        for (const auto &[name, value] : ARequest.Headers) {
            if (name.isEmpty() || value.isEmpty())
                continue;
            const QByteArray line = name + ": " + value;
            rawHeaders = curl_slist_append(rawHeaders, line.constData());
        }
        // libcurl would add "Expect: 100-continue" to larger bodies; servers need not support it.
        rawHeaders = curl_slist_append(rawHeaders, "Expect:");
        std::unique_ptr<curl_slist, TSlistDeleter> headers(rawHeaders);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());

        switch (ARequest.Method) {
        case THttpMethod::hmGet:
            curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
            break;
        case THttpMethod::hmDelete:
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
            break;
        case THttpMethod::hmPost:
        case THttpMethod::hmPut:
        case THttpMethod::hmPatch:
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, ARequest.Body.constData());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(ARequest.Body.size()));
            if (ARequest.Method == THttpMethod::hmPut)
                curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
            else if (ARequest.Method == THttpMethod::hmPatch)
                curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PATCH");
            break;
        }

        TReplyBody body(ARequest.MaxReplyBytes.value_or(DefaultMaxReplyBytes()));
        body.Attach(curl);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CollectHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response.Headers);
        char errorBuffer[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);

        const CURLcode code = curl_easy_perform(curl);
        if (code != CURLE_OK) {
            response.StatusCode = -1;
            response.Body.clear();
            response.Headers.clear();
            response.IsTooLarge = body.IsTooLarge(code);
            response.IsAborted =
                code == CURLE_ABORTED_BY_CALLBACK && ARequest.Abort && ARequest.Abort->load();
            if (response.IsTooLarge) {
                response.ErrorText = body.TooLargeText();
                return response;
            }
            response.ErrorText = QString::fromUtf8(curl_easy_strerror(code));
            if (errorBuffer[0] != '\0')
                response.ErrorText += QStringLiteral(": ") + QString::fromUtf8(errorBuffer);
            return response;
        }
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        response.StatusCode = static_cast<int>(status);
        response.Body = std::move(body.Bytes);
    } catch (const std::exception &e) {
        response = THttpResponse();
        response.ErrorText = QString::fromUtf8(e.what());
    } catch (...) {
        response = THttpResponse();
        response.ErrorText = QStringLiteral("unknown error");
    }
    return response;
}
