#include "UDataAccess.CurlClients.h"

#include "UChecks.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace {

// How long the transfer thread sleeps at most while transfers run (it looks at their abort flags
// when it wakes) and while none runs (a new transfer wakes it at once).
constexpr int kBusyWaitMs = 100;
constexpr int kIdleWaitMs = 60000;
// How long after the last transfer ended the transfer thread still waits kBusyWaitMs at most (a
// request sent meanwhile then starts without waking it).
constexpr int kBusyAfterEndMs = 1000;
// Easy handles kept for later transfers, of the transfer thread and of waiting callers each.
constexpr std::size_t kIdleHandleLimit = 16;
// Connections the transfer thread's multi handle keeps for later transfers.
constexpr long kConnectionCacheSize = 32;
// How long a connection the multi handle keeps counts as open for a sender's start: a server
// closes an idle connection after some seconds (five is common), and a sender that found it
// closed would open a new one itself.
constexpr int kKeptConnectionTrustMs = 4000;
// Room made for a reply's headers up front (more still fit).
constexpr qsizetype kExpectedHeaderBytes = 512;

struct TCurlEasyDeleter
{
    void operator()(CURL *AHandle) const { curl_easy_cleanup(AHandle); }
};
struct TSlistDeleter
{
    void operator()(curl_slist *AList) const { curl_slist_free_all(AList); }
};

// True for a folder of certificates named by their subject hash ("1a2b3c4d.0"), which OpenSSL
// can look a certificate up in when a connection needs it.
bool IsHashedCertificateFolder(const QByteArray &APath)
{
    if (APath.isEmpty())
        return false;
    static const QRegularExpression hashed(QStringLiteral("^[0-9a-f]{8}\\.[0-9]+$"));
    QDirIterator it(QString::fromLocal8Bit(APath), QDir::Files | QDir::System);
    while (it.hasNext()) {
        it.next();
        if (hashed.match(it.fileName()).hasMatch())
            return true;
    }
    return false;
}

// Process-wide curl state. Created once and never destroyed, so a thread that is still running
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
        // Connections live in the transfer thread's multi handle, not here.
        curl_share_setopt(FShare, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(FShare, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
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

    // The trusted store of every connection: the system's certificates and the extra bundle,
    // read once per extra-bundle setting.
    [[nodiscard]] std::shared_ptr<X509_STORE> TrustStore()
    {
        std::lock_guard lock(FConfigLock);
        if (!FStore) {
            FStore = BuildStore();
            ++FStoreBuilds;
        }
        return FStore;
    }

    // Whether a new connection finds the store built (it would wait for the build otherwise).
    // Never waits itself: while the lock is held (a build under way) the store counts as not
    // built.
    [[nodiscard]] bool IsTrustStoreReady() const
    {
        std::unique_lock lock(FConfigLock, std::try_to_lock);
        return lock.owns_lock() && FStore != nullptr;
    }

    [[nodiscard]] int StoreBuilds() const
    {
        std::lock_guard lock(FConfigLock);
        return FStoreBuilds;
    }

private:
    // Under FConfigLock.
    [[nodiscard]] std::shared_ptr<X509_STORE> BuildStore()
    {
        std::shared_ptr<X509_STORE> store(X509_STORE_new(), &X509_STORE_free);
        if (!store)
            return nullptr;
        if (!FSystemFolderChecked) {
            FSystemFolderChecked = true;
            FIsSystemFolderHashed = IsHashedCertificateFolder(FSystemCaPath);
        }
        // A hashed folder holds what the system's bundle holds, and is read only for the
        // certificates a connection needs: the bundle (hundreds of certificates, most of a first
        // connection's cost) is read only when there is no such folder.
        if (FIsSystemFolderHashed) {
            X509_STORE_load_path(store.get(), FSystemCaPath.constData());
        } else {
            if (!FSystemCaFile.isEmpty())
                X509_STORE_load_file(store.get(), FSystemCaFile.constData());
            if (!FSystemCaPath.isEmpty())
                X509_STORE_load_path(store.get(), FSystemCaPath.constData());
            if (FSystemCaFile.isEmpty() && FSystemCaPath.isEmpty())
                X509_STORE_set_default_paths(store.get());
        }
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
    bool FSystemFolderChecked = false;
    bool FIsSystemFolderHashed = false;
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

// What a transfer reports to and asks of its caller while it runs.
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

// Spaces and tabs (and the line's CR LF) around a header's name and value.
constexpr bool IsHeaderSpace(char AChar)
{
    return AChar == ' ' || AChar == '\t' || AChar == '\r' || AChar == '\n';
}

size_t CollectHeader(char *AData, size_t ASize, size_t ACount, void *AUser)
{
    auto *lines = static_cast<QByteArray *>(AUser);
    const size_t bytes = ASize * ACount;
    // The line without the spaces around it, in one pass from each end.
    const char *begin = AData;
    const char *end = AData + bytes;
    while (begin < end && IsHeaderSpace(*begin))
        ++begin;
    while (end > begin && IsHeaderSpace(end[-1]))
        --end;
    const auto length = static_cast<std::size_t>(end - begin);
    if (length >= 5 && std::memcmp(begin, "HTTP/", 5) == 0) {
        // A new reply (after 100-continue or a redirect) starts over, in the room already made
        // (clear() would give it back, and every header would then grow the block again).
        lines->truncate(0);
    } else if (const auto *colon = static_cast<const char *>(std::memchr(begin, ':', length));
               colon && colon > begin) {
        // The line starts with neither a space nor the colon: the name is not empty.
        const char *nameEnd = colon;
        while (IsHeaderSpace(nameEnd[-1]))
            --nameEnd;
        const char *valueBegin = colon + 1;
        while (valueBegin < end && IsHeaderSpace(*valueBegin))
            ++valueBegin;
        const std::string_view name(begin, static_cast<std::size_t>(nameEnd - begin));
        const std::string_view value(valueBegin, static_cast<std::size_t>(end - valueBegin));
        const qsizetype start = lines->size();
        lines->resize(start + static_cast<qsizetype>(name.size() + value.size() + 2));
        char *out = lines->data() + start;
        for (const char c : name) // lower-case as it is copied
            *out++ = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        *out++ = ':';
        out = std::copy(value.begin(), value.end(), out);
        *out = '\n';
    }
    return bytes;
}

// "Accept-Encoding: ..." naming every encoding this libcurl decodes, as libcurl itself writes it
// for CURLOPT_ACCEPT_ENCODING "" (its list, in its order). Made once: libcurl would print it
// anew for every request, at a few thousand instructions (its printf goes byte by byte).
const std::string &AcceptEncodingLine()
{
    static const std::string line = [] {
        const curl_version_info_data *version = curl_version_info(CURLVERSION_NOW);
        const int features = version ? version->features : 0;
        std::string encodings;
        const auto add = [&encodings](const char *AName) {
            if (!encodings.empty())
                encodings += ", ";
            encodings += AName;
        };
        if ((features & CURL_VERSION_LIBZ) != 0) {
            add("deflate");
            add("gzip");
        }
        if ((features & CURL_VERSION_BROTLI) != 0)
            add("br");
        if ((features & CURL_VERSION_ZSTD) != 0)
            add("zstd");
        return "Accept-Encoding: " + (encodings.empty() ? std::string("identity") : encodings);
    }();
    return line;
}

// Whether AText stays within its header line: libcurl sends a line as it is given, so a line
// break in a value (a token from a server's reply, say) would start a header of the text's
// choosing, and a zero byte would cut the line short.
bool IsOneHeaderLine(const QByteArray &AText)
{
    return !AText.contains('\r') && !AText.contains('\n') && !AText.contains('\0');
}

// A request's header lines as libcurl takes them, made from its headers. The decodable
// encodings are asked for here, unless the request names its own: libcurl then writes no
// Accept-Encoding line of its own (it still decodes the reply, CURLOPT_ACCEPT_ENCODING being set).
struct THeaderLines final
{
    explicit THeaderLines(const THttpHeaderList &AHeaders) : Headers(AHeaders)
    {
        curl_slist *lines = nullptr;
        std::string line; // one buffer for every line
        bool isEncodingNamed = false;
        for (const auto &[name, value] : AHeaders) {
            if (name.isEmpty() || value.isEmpty() || !IsOneHeaderLine(name)
                || !IsOneHeaderLine(value))
                continue;
            isEncodingNamed =
                isEncodingNamed || name.compare("Accept-Encoding", Qt::CaseInsensitive) == 0;
            line.assign(name.constData(), static_cast<std::size_t>(name.size()));
            line.append(": ");
            line.append(value.constData(), static_cast<std::size_t>(value.size()));
            lines = curl_slist_append(lines, line.c_str());
        }
        if (!isEncodingNamed)
            lines = curl_slist_append(lines, AcceptEncodingLine().c_str());
        // libcurl would add "Expect: 100-continue" to larger bodies; servers need not support it.
        lines = curl_slist_append(lines, "Expect:");
        List.reset(lines);
    }

    THttpHeaderList Headers;
    std::unique_ptr<curl_slist, TSlistDeleter> List;
};

// The header lines of the last few kinds of request: most requests carry the headers of one
// before them (a GraphQL request those of every other), and libcurl only reads the lines, so
// transfers share them instead of making the same list, line by line, each time. Any thread.
class THeaderLinesCache final
{
public:
    [[nodiscard]] std::shared_ptr<const THeaderLines> For(const THttpHeaderList &AHeaders)
    {
        {
            std::lock_guard lock(FLock);
            for (const auto &lines : FLines) {
                if (lines && lines->Headers == AHeaders)
                    return lines;
            }
        }
        auto lines = std::make_shared<const THeaderLines>(AHeaders);
        std::lock_guard lock(FLock);
        FLines[FNext] = lines;
        FNext = (FNext + 1) % FLines.size();
        return lines;
    }

private:
    std::mutex FLock;
    std::array<std::shared_ptr<const THeaderLines>, 4> FLines;
    std::size_t FNext = 0;
};

THeaderLinesCache &HeaderLinesCache()
{
    static THeaderLinesCache cache;
    return cache;
}

// An easy handle, and what it was last set to of the options most requests set alike: those are
// set again only where a request differs (each setting is a pass through libcurl's option
// switch, the URL a copy as well).
struct TKeptHandle final
{
    struct TSettings
    {
        long ConnectMs = -1; // -1: not set yet
        long TotalMs = -1;
        long StallSeconds = -1;
        long IsFreshConnection = -1;
        bool IsUrlSet = false;
        QByteArray Url; // its own copy
        // The list the handle points at, kept while it does.
        std::shared_ptr<const THeaderLines> Headers;
    };

    // Declared first, it goes last: the handle is cleaned up while its header list still lives.
    TSettings Settings;
    std::unique_ptr<CURL, TCurlEasyDeleter> Handle;
    bool IsKept = false; // the shared settings are there (SetUp ran on it, then Forget)
};

// One request on the transfer thread: what libcurl reads and writes while it runs.
struct TTransfer final
{
    TTransfer(THttpRequest ARequest, TCurlClient::TOnHttpDone AOnDone)
        : Request(std::move(ARequest)),
          Body(Request.MaxReplyBytes.value_or(TCurlClient::DefaultMaxReplyBytes())),
          Watch{Request.Abort, Request.Progress}, OnDone(std::move(AOnDone))
    {
        HeaderLines.reserve(kExpectedHeaderBytes);
    }

    THttpRequest Request; // its URL and body stay here while libcurl uses them
    TReplyBody Body;
    QByteArray HeaderLines; // as THttpResponse keeps them
    TTransferWatch Watch;
    char ErrorBuffer[CURL_ERROR_SIZE] = {};
    TCurlClient::TOnHttpDone OnDone;
    TKeptHandle Handle; // while the transfer runs on the transfer thread
};

// Sets the handle up for the transfer. A new handle gets the shared settings first; a handle kept
// from an earlier transfer (SetUp, then Forget) has them already, and everything that may differ
// from one request to the next is set here (where the handle's settings say it differs from the
// last request's, or every time), so nothing of the earlier request stays (libcurl's reset and
// the shared settings again would cost a tenth of a small request).
void SetUp(TKeptHandle &AHandle, TTransfer &ATransfer)
{
    CURL *const curl = AHandle.Handle.get();
    TKeptHandle::TSettings &set = AHandle.Settings;
    const THttpRequest &request = ATransfer.Request;
    // The defaults (under a lock) only when the request names none (value_or would read them
    // every time).
    const THttpTimeouts timeouts =
        request.Timeouts ? *request.Timeouts : TCurlClient::DefaultTimeouts();
    if (!AHandle.IsKept) {
        TCurlClient::ConfigureHandle(curl, timeouts, nullptr);
        set.ConnectMs = timeouts.ConnectMs;
        set.TotalMs = timeouts.TotalMs;
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &WatchTransfer);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CollectHeader);
    }
    const auto setLong = [curl](CURLoption AOption, long AValue, long &ASet) {
        if (ASet != AValue) {
            curl_easy_setopt(curl, AOption, AValue);
            ASet = AValue;
        }
    };
    setLong(CURLOPT_CONNECTTIMEOUT_MS, timeouts.ConnectMs, set.ConnectMs);
    setLong(CURLOPT_TIMEOUT_MS, timeouts.TotalMs, set.TotalMs);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &ATransfer.Watch);
    const long stallSeconds = request.StallSeconds > 0 ? request.StallSeconds : 0;
    if (set.StallSeconds != stallSeconds) {
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, stallSeconds > 0 ? 1L : 0L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, stallSeconds);
        set.StallSeconds = stallSeconds;
    }
    const long isFresh = request.IsFreshConnection ? 1L : 0L;
    if (set.IsFreshConnection != isFresh) {
        curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, isFresh);
        curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, isFresh);
        set.IsFreshConnection = isFresh;
    }
    if (!set.IsUrlSet || set.Url != request.Url) {
        curl_easy_setopt(curl, CURLOPT_URL, request.Url.constData());
        set.Url = request.Url;
        set.Url.detach(); // the request's bytes may be lent (fromRawData)
        set.IsUrlSet = true;
    }

    // The handle's settings keep the list alive while libcurl reads it.
    std::shared_ptr<const THeaderLines> headers = HeaderLinesCache().For(request.Headers);
    if (set.Headers != headers) {
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers->List.get());
        set.Headers = std::move(headers);
    }

    switch (request.Method) {
    case THttpMethod::hmGet:
    case THttpMethod::hmDelete:
        // No body (Forget took the last one's away); GET sets the method after that.
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST,
                         request.Method == THttpMethod::hmDelete ? "DELETE" : nullptr);
        break;
    case THttpMethod::hmPost:
    case THttpMethod::hmPut:
    case THttpMethod::hmPatch:
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.Body.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.Body.size()));
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST,
                         request.Method == THttpMethod::hmPut     ? "PUT"
                         : request.Method == THttpMethod::hmPatch ? "PATCH"
                                                                  : nullptr);
        break;
    }

    ATransfer.Body.Attach(curl);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &ATransfer.HeaderLines);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, ATransfer.ErrorBuffer);
}

// The handle keeps no pointer into a transfer that goes now (those SetUp sets again for the next
// one are never used before it does; its header list is its own, kept with it).
void Forget(CURL *AHandle)
{
    curl_easy_setopt(AHandle, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(AHandle, CURLOPT_POSTFIELDS, nullptr);
    curl_easy_setopt(AHandle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(-1));
}

// Easy handles kept for later transfers: their set-up is reused, and a handle that a waiting
// caller drives itself keeps its connections for the next one. Any thread; a handle is used by
// one thread at a time.
class THandleShelf final
{
public:
    // A kept handle (as SetUp and Forget left it, its connections kept) or a new one (no
    // handle when none could be made).
    TKeptHandle Acquire()
    {
        {
            std::lock_guard lock(FLock);
            if (!FIdle.empty()) {
                TKeptHandle handle = std::move(FIdle.back());
                FIdle.pop_back();
                return handle;
            }
        }
        TKeptHandle handle;
        handle.Handle.reset(curl_easy_init());
        return handle;
    }

    // A handle SetUp ran on: kept for a later request, or cleaned up.
    void Release(TKeptHandle AHandle, bool AKeep)
    {
        if (AKeep) {
            AHandle.IsKept = true;
            std::lock_guard lock(FLock);
            if (FIdle.size() < kIdleHandleLimit) {
                FIdle.push_back(std::move(AHandle));
                return;
            }
        }
    }

private:
    std::mutex FLock;
    std::vector<TKeptHandle> FIdle;
};

// The reply of a finished transfer.
THttpResponse ResponseOf(CURL *ACurl, TTransfer &ATransfer, CURLcode ACode)
{
    THttpResponse response;
    if (ACode != CURLE_OK) {
        response.IsTooLarge = ATransfer.Body.IsTooLarge(ACode);
        response.IsAborted = ACode == CURLE_ABORTED_BY_CALLBACK && ATransfer.Request.Abort
                             && ATransfer.Request.Abort->load();
        if (response.IsTooLarge) {
            response.ErrorText = ATransfer.Body.TooLargeText();
            return response;
        }
        response.ErrorText = QString::fromUtf8(curl_easy_strerror(ACode));
        if (ATransfer.ErrorBuffer[0] != '\0')
            response.ErrorText += QStringLiteral(": ") + QString::fromUtf8(ATransfer.ErrorBuffer);
        return response;
    }
    long status = 0;
    curl_easy_getinfo(ACurl, CURLINFO_RESPONSE_CODE, &status);
    response.StatusCode = static_cast<int>(status);
    response.Body = std::move(ATransfer.Body.Bytes);
    response.HeaderLines = std::move(ATransfer.HeaderLines);
    return response;
}

THttpResponse FailedResponse(const QString &AText)
{
    THttpResponse response;
    response.ErrorText = AText;
    return response;
}

// The transfer thread: one multi handle drives every transfer, told by libcurl which sockets to
// watch (an epoll set) and when to look again. Transfers come in through an inbox under a lock
// (any thread). While the thread sleeps in its wait it holds nothing of libcurl's: a request that
// comes then on a connection kept open is started by its sender, which takes the multi handle's
// lock, sends it and adds its socket to the set the thread waits on, so the thread wakes once,
// for the reply (a request that needs a new connection wakes the thread instead, and one that
// finds the thread awake is left in the inbox, which the thread reads before it sleeps again).
// Completions always run on the transfer thread. It runs until the program ends: an exit handler
// stops it before the TLS library cleans up after itself, so no transfer touches that library
// afterwards.
class TTransferLoop final
{
public:
    TTransferLoop()
    {
        FMulti = curl_multi_init();
        curl_multi_setopt(FMulti, CURLMOPT_MAXCONNECTS, kConnectionCacheSize);
        curl_multi_setopt(FMulti, CURLMOPT_SOCKETFUNCTION, &TTransferLoop::WatchSocket);
        curl_multi_setopt(FMulti, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(FMulti, CURLMOPT_TIMERFUNCTION, &TTransferLoop::SetTimer);
        curl_multi_setopt(FMulti, CURLMOPT_TIMERDATA, this);
        FPoll = epoll_create1(EPOLL_CLOEXEC);
        FWakeUp = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (FPoll >= 0 && FWakeUp >= 0) {
            epoll_event event{};
            event.events = EPOLLIN;
            event.data.fd = FWakeUp;
            FIsReady = epoll_ctl(FPoll, EPOLL_CTL_ADD, FWakeUp, &event) == 0;
        }
        const curl_version_info_data *version = curl_version_info(CURLVERSION_NOW);
        FMaySendersStart = version && (version->features & CURL_VERSION_ASYNCHDNS) != 0;
        FThread = std::thread([this] {
            if (FIsReady)
                Run();
            else
                RefuseAll();
        });
    }

    void Submit(std::unique_ptr<TTransfer> ATransfer)
    {
        bool isAsleep = false;
        {
            std::lock_guard lock(FLock);
            if (FStopping)
                return; // the program ends: never answered
            FInbox.push_back(std::move(ATransfer));
            ++FInFlight;
            // A completion's request: the thread reads the inbox once its completions have run.
            isAsleep = FIsAsleep && !FIsWakeUpSent && !IsLoopThread();
        }
        if (!FIsReady) {
            FInboxChanged.notify_one();
            return;
        }
        if (!isAsleep)
            return; // awake, the thread finds the inbox before it sleeps again
        // A sender starts a request only where that cannot make it wait: for a name lookup (one
        // of libcurl's own threads does it) or for the trusted store's build. (Only a request
        // that finds a kept connection: see StartArrivals.)
        if (!FMaySendersStart || !Global().IsTrustStoreReady()) {
            WakeUpOnce();
            return;
        }
        std::unique_lock multi(FMultiLock, std::try_to_lock);
        if (!multi.owns_lock()) {
            // The thread is between its wait and the multi handle, or another sender starts its
            // request: the thread reads the inbox once it has the handle.
            WakeUpOnce();
            return;
        }
        // The thread waits without the multi handle: the request starts here.
        if (StartArrivals() == TDriven::dWakeUpNeeded) {
            multi.unlock();
            WakeUpOnce();
        }
    }

    void Stop()
    {
        {
            std::lock_guard lock(FLock);
            if (FStopping)
                return;
            FStopping = true;
        }
        FInboxChanged.notify_all();
        WakeUp();
        if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id())
            FThread.join();
    }

    [[nodiscard]] bool IsLoopThread() const { return std::this_thread::get_id() == FThreadId; }

    [[nodiscard]] int InFlight() const
    {
        std::lock_guard lock(FLock);
        return FInFlight;
    }

    bool WaitForIdle(int ATimeoutMs)
    {
        std::unique_lock lock(FLock);
        return FSleptIdle.wait_for(lock, std::chrono::milliseconds(ATimeoutMs), [this] {
            return FIsAsleep && FIsIdle && !FIsWakeUpSent && FInbox.empty() && FInFlight == 0;
        });
    }

    void SetBusyAfterEndMs(int AMs) { FBusyAfterEndMs = AMs; }

    [[nodiscard]] int WakeUps() const { return FWakeUps.load(std::memory_order_relaxed); }

private:
    enum class TDriven { dAsleepStill, dWakeUpNeeded };
    using TClock = std::chrono::steady_clock;

    // An origin's connections the multi handle keeps idle (as far as this side knows: a server
    // may have closed them since), and when the last of them was last used.
    struct TKeptConnections
    {
        int Idle = 0;
        TClock::time_point LastEnd;
    };

    // Without its wait (no descriptors were left for it) the thread answers every request with
    // the failure, as a transfer's completion would.
    void RefuseAll()
    {
        FThreadId = std::this_thread::get_id();
        for (;;) {
            std::vector<std::unique_ptr<TTransfer>> arrived;
            {
                std::unique_lock lock(FLock);
                FInboxChanged.wait(lock, [this] { return FStopping || !FInbox.empty(); });
                if (FStopping)
                    return;
                arrived.swap(FInbox);
            }
            for (auto &transfer : arrived)
                Answer(transfer->OnDone,
                       FailedResponse(QStringLiteral("cannot wait for HTTP transfers")));
        }
    }

    void Run()
    {
        FThreadId = std::this_thread::get_id();
        std::array<epoll_event, 32> events{};
        int ready = 0;
        for (;;) {
            int waitMs = 0;
            {
                std::lock_guard multi(FMultiLock);
                {
                    std::lock_guard lock(FLock);
                    if (FStopping)
                        return; // transfers not answered stay where they are: the program ends
                    FIsAsleep = false;
                    FIsIdle = false;
                }
                // What the wait saw goes first: a request started now may reuse the number of a
                // socket the wait saw closing.
                for (int i = 0; i < ready; ++i)
                    Act(events[static_cast<std::size_t>(i)]);
                (void)StartArrivals();
                RunDueTimer();
                AnswerFinished();
                // A flag set while its transfer waits on a silent peer ends it here.
                for (auto it = FActive.begin(); it != FActive.end();) {
                    const std::atomic<bool> *abort = it->second->Request.Abort;
                    CURL *handle = it->first;
                    ++it;
                    if (abort && abort->load())
                        Finish(handle, CURLE_ABORTED_BY_CALLBACK);
                }
                waitMs = WaitMs();
                std::lock_guard lock(FLock);
                if (FStopping)
                    return;
                if (!FInbox.empty() || !FStartFailures.empty()) {
                    waitMs = 0;
                } else {
                    FIsAsleep = true;
                    FIsWakeUpSent = false;
                    FWakeAt = TClock::now() + std::chrono::milliseconds(waitMs);
                    FIsIdle = waitMs == kIdleWaitMs && FActive.empty();
                    if (FIsIdle && FCompleted.empty())
                        FSleptIdle.notify_all();
                }
            }
            // The completions run last, holding nothing, right before the wait: the thread they
            // wake (the main thread, which sends its next request from the answer) finds this
            // one about to sleep, not busy with the rest of its turn (it would take its core or
            // wait for it), and starts that request itself, the thread still counting as asleep.
            if (!FCompleted.empty()) {
                RunCompletions();
                std::lock_guard lock(FLock);
                if (FStopping || !FInbox.empty() || !FStartFailures.empty()) {
                    // A completion sent a request (to the inbox, not started on this thread):
                    // it starts on the next turn, at once. Stopping, the next turn ends the
                    // thread once it holds the multi handle: a sender that started its request
                    // while the completions ran (the thread counted as asleep) is out of libcurl
                    // by then.
                    waitMs = 0;
                    FIsAsleep = false;
                    FIsIdle = false;
                } else if (FIsAsleep) {
                    // The wait still ends when it was said to (a sender compares with that).
                    const auto left =
                        std::chrono::ceil<std::chrono::milliseconds>(FWakeAt - TClock::now());
                    waitMs = static_cast<int>(std::clamp<long long>(left.count(), 0, waitMs));
                    if (FIsIdle)
                        FSleptIdle.notify_all();
                }
            }
            ready = epoll_wait(FPoll, events.data(), static_cast<int>(events.size()), waitMs);
            ready = std::max(ready, 0); // EINTR: nothing ready
            FWakeUps.fetch_add(1, std::memory_order_relaxed);
        }
    }

    // Under FMultiLock (the transfer thread, or a sender while the thread sleeps): starts what
    // is in the inbox and runs libcurl's timer. On a sender, says whether the sleeping thread
    // must wake (a finished transfer to answer, or an earlier time to look again).
    TDriven StartArrivals()
    {
        // Swapped with the inbox, whose next requests then go into its room instead of a new
        // block each time (emptied first: it may hold what the last call moved away, or what
        // an exception left there).
        std::vector<std::unique_ptr<TTransfer>> &arrived = FArrived;
        arrived.clear();
        {
            std::lock_guard lock(FLock);
            // Once the program ends nothing more touches libcurl (the thread may be gone).
            if (FStopping)
                return TDriven::dAsleepStill;
            arrived.swap(FInbox);
        }
        if (arrived.empty())
            return TDriven::dAsleepStill;
        const bool isSender = !IsLoopThread();
        // A sender starts only what goes on a kept connection: a new one's connect and TLS start
        // would run on the sender (the GUI thread, most often), for a millisecond or more. The
        // others wait for the thread, which the sender wakes.
        std::vector<std::unique_ptr<TTransfer>> forThread;
        for (auto &transfer : arrived) {
            if (!TakeKeptConnection(*transfer, isSender))
                forThread.push_back(std::move(transfer));
            else
                Start(std::move(transfer));
        }
        if (!forThread.empty()) {
            std::lock_guard lock(FLock);
            FInbox.insert(FInbox.begin(), std::make_move_iterator(forThread.begin()),
                          std::make_move_iterator(forThread.end()));
        }
        RunDueTimer();
        if (!isSender)
            return TDriven::dAsleepStill;
        // A sender: what finished at once is answered on the thread.
        int left = 0;
        while (CURLMsg *message = curl_multi_info_read(FMulti, &left)) {
            if (message->msg == CURLMSG_DONE)
                FFinished.emplace_back(message->easy_handle, message->data.result);
        }
        std::lock_guard lock(FLock);
        const auto lookAt = TClock::now() + std::chrono::milliseconds(WaitMs());
        return !FFinished.empty() || !FStartFailures.empty() || !FInbox.empty() || lookAt < FWakeAt
                   ? TDriven::dWakeUpNeeded
                   : TDriven::dAsleepStill;
    }

    // Under FMultiLock: how long the thread may wait. While transfers run it looks at their abort
    // flags every kBusyWaitMs; for a while after the last one ended too, so that a request sent
    // meanwhile need not wake it for that.
    [[nodiscard]] int WaitMs() const
    {
        const auto now = TClock::now();
        const bool isBusy =
            !FActive.empty() || now - FLastEnd < std::chrono::milliseconds(FBusyAfterEndMs.load());
        auto waitMs = static_cast<long long>(isBusy ? kBusyWaitMs : kIdleWaitMs);
        if (FTimerAt) {
            const auto untilTimer = std::chrono::ceil<std::chrono::milliseconds>(*FTimerAt - now);
            waitMs = std::clamp<long long>(untilTimer.count(), 0, waitMs);
        }
        return static_cast<int>(waitMs);
    }

    // Under FMultiLock: libcurl's timer, while it is due (a few rounds at most: what stays due is
    // run after the next wait, which is then none).
    void RunDueTimer()
    {
        for (int round = 0; round < 4 && FTimerAt && *FTimerAt <= TClock::now(); ++round) {
            FTimerAt.reset();
            int running = 0;
            curl_multi_socket_action(FMulti, CURL_SOCKET_TIMEOUT, 0, &running);
        }
    }

    // Transfer thread, under FMultiLock: a socket libcurl watches is ready.
    void Act(const epoll_event &AEvent)
    {
        if (AEvent.data.fd == FWakeUp) {
            std::uint64_t count = 0;
            (void)!::read(FWakeUp, &count, sizeof(count));
            return;
        }
        // An error or hang-up is told as readable: libcurl finds it when it reads, and an event
        // meant for a socket whose number a sender has given out again costs a look, not the
        // new transfer.
        int mask = 0;
        if ((AEvent.events & (EPOLLIN | EPOLLERR | EPOLLHUP)) != 0)
            mask |= CURL_CSELECT_IN;
        if ((AEvent.events & EPOLLOUT) != 0)
            mask |= CURL_CSELECT_OUT;
        int running = 0;
        curl_multi_socket_action(FMulti, AEvent.data.fd, mask, &running);
    }

    // Transfer thread, under FMultiLock: answers the transfers that ended.
    void AnswerFinished()
    {
        std::vector<std::pair<std::unique_ptr<TTransfer>, THttpResponse>> failures;
        {
            std::lock_guard lock(FLock);
            failures.swap(FStartFailures);
        }
        for (auto &[transfer, response] : failures)
            FCompleted.emplace_back(std::move(transfer), std::move(response));
        int left = 0;
        while (CURLMsg *message = curl_multi_info_read(FMulti, &left)) {
            if (message->msg == CURLMSG_DONE)
                FFinished.emplace_back(message->easy_handle, message->data.result);
        }
        // Both keep their room for the next transfers.
        std::vector<std::pair<CURL *, CURLcode>> &finished = FFinishing;
        finished.clear();
        finished.swap(FFinished);
        for (const auto &[handle, code] : finished)
            Finish(handle, code);
    }

    // libcurl, under FMultiLock: which events of a socket to wait for.
    static int WatchSocket(CURL *, curl_socket_t ASocket, int AWhat, void *ALoop, void *ASocketData)
    {
        auto *loop = static_cast<TTransferLoop *>(ALoop);
        const bool isWatched = ASocketData != nullptr;
        if (AWhat == CURL_POLL_REMOVE) {
            if (isWatched) {
                epoll_ctl(loop->FPoll, EPOLL_CTL_DEL, ASocket, nullptr);
                curl_multi_assign(loop->FMulti, ASocket, nullptr);
            }
            return 0;
        }
        epoll_event event{};
        event.events = (AWhat == CURL_POLL_IN || AWhat == CURL_POLL_INOUT ? EPOLLIN : 0u)
                       | (AWhat == CURL_POLL_OUT || AWhat == CURL_POLL_INOUT ? EPOLLOUT : 0u);
        event.data.fd = ASocket;
        if (epoll_ctl(loop->FPoll, isWatched ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, ASocket, &event) != 0
            && errno == (isWatched ? ENOENT : EEXIST))
            // A socket closed and its number reused, unseen: set it as it is now.
            epoll_ctl(loop->FPoll, isWatched ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, ASocket, &event);
        if (!isWatched)
            curl_multi_assign(loop->FMulti, ASocket, loop);
        return 0;
    }

    // libcurl, under FMultiLock: when to run its timer (-1: never).
    static int SetTimer(CURLM *, long ATimeoutMs, void *ALoop)
    {
        auto *loop = static_cast<TTransferLoop *>(ALoop);
        if (ATimeoutMs < 0)
            loop->FTimerAt.reset();
        else
            loop->FTimerAt = TClock::now() + std::chrono::milliseconds(ATimeoutMs);
        return 0;
    }

    // Any thread: the transfer thread's wait ends.
    void WakeUp()
    {
        const std::uint64_t one = 1;
        (void)!::write(FWakeUp, &one, sizeof(one));
    }

    // Any thread: the wait ends, once for every request that comes while it lasts.
    void WakeUpOnce()
    {
        {
            std::lock_guard lock(FLock);
            if (FIsWakeUpSent)
                return;
            FIsWakeUpSent = true;
        }
        WakeUp();
    }

    // "scheme://host:port" of a URL: the connections libcurl keeps serve their origin only. The
    // bytes stay AUrl's (no copy): a key kept beyond the call is copied (KeepConnection).
    static std::string_view OriginOf(const QByteArray &AUrl)
    {
        const std::string_view url(AUrl.constData(), static_cast<std::size_t>(AUrl.size()));
        const std::size_t scheme = url.find("://");
        if (scheme == std::string_view::npos)
            return url;
        std::size_t end = scheme + 3;
        while (end < url.size() && url[end] != '/' && url[end] != '?' && url[end] != '#')
            ++end;
        return url.substr(0, end);
    }

    // Under FMultiLock: what is counted for AOrigin, or null. A few origins at most (the
    // servers of one program): a look along them costs less than a hash of the key.
    TKeptConnections *KeptConnectionsOf(std::string_view AOrigin)
    {
        for (auto &[origin, kept] : FKeptConnections) {
            if (origin == AOrigin)
                return &kept;
        }
        return nullptr;
    }

    // Under FMultiLock: whether ATransfer may start here. On the thread every transfer may; it
    // takes one of its origin's idle kept connections when there is one. A sender's transfer
    // starts only on such a connection, known open (kept after a transfer that ended well, not
    // idle longer than a server would keep it) and not taken by another transfer since.
    bool TakeKeptConnection(const TTransfer &ATransfer, bool AIsSender)
    {
        if (ATransfer.Request.IsFreshConnection)
            return !AIsSender;
        TKeptConnections *found = KeptConnectionsOf(OriginOf(ATransfer.Request.Url));
        if (!found)
            return !AIsSender;
        TKeptConnections &kept = *found;
        const bool isOpen =
            TClock::now() - kept.LastEnd < std::chrono::milliseconds(kKeptConnectionTrustMs);
        if (kept.Idle > 0 && (isOpen || !AIsSender)) {
            --kept.Idle;
            return true;
        }
        return !AIsSender;
    }

    // Transfer thread, under FMultiLock, before the handle leaves the multi handle: counts the
    // connection of a transfer that ended as idle and kept when libcurl keeps it.
    void KeepConnection(CURL *AHandle, const TTransfer &ATransfer, CURLcode ACode)
    {
        if (ATransfer.Request.IsFreshConnection)
            return;
        curl_socket_t socket = CURL_SOCKET_BAD;
        const bool isKept =
            ACode == CURLE_OK
            && curl_easy_getinfo(AHandle, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK
            && socket != CURL_SOCKET_BAD;
        const std::string_view origin = OriginOf(ATransfer.Request.Url);
        if (!isKept) {
            // Gone, or never made: whatever was counted for the origin may be gone too.
            std::erase_if(FKeptConnections,
                          [origin](const auto &AEntry) { return AEntry.first == origin; });
            return;
        }
        TKeptConnections *found = KeptConnectionsOf(origin);
        if (!found)
            found = &FKeptConnections.emplace_back(std::string(origin), TKeptConnections()).second;
        TKeptConnections &kept = *found;
        kept.Idle = std::min(kept.Idle + 1, static_cast<int>(kConnectionCacheSize));
        kept.LastEnd = TClock::now();
    }

    // Under FMultiLock.
    void Start(std::unique_ptr<TTransfer> ATransfer)
    {
        TKeptHandle kept = FIdleHandles.Acquire();
        if (!kept.Handle) {
            StartFailed(std::move(ATransfer), QStringLiteral("cannot create an HTTP client"));
            return;
        }
        SetUp(kept, *ATransfer);
        CURL *handle = kept.Handle.get();
        if (curl_multi_add_handle(FMulti, handle) != CURLM_OK) {
            StartFailed(std::move(ATransfer), QStringLiteral("cannot start an HTTP transfer"));
            return; // the handle is cleaned up
        }
        ATransfer->Handle = std::move(kept);
        FActive.emplace(handle, std::move(ATransfer));
    }

    // Under FMultiLock: answered on the transfer thread.
    void StartFailed(std::unique_ptr<TTransfer> ATransfer, const QString &AText)
    {
        std::lock_guard lock(FLock);
        FStartFailures.emplace_back(std::move(ATransfer), FailedResponse(AText));
    }

    // Transfer thread, under FMultiLock.
    void Finish(CURL *AHandle, CURLcode ACode)
    {
        const auto it = FActive.find(AHandle);
        if (it == FActive.end())
            return;
        std::unique_ptr<TTransfer> transfer = std::move(it->second);
        FActive.erase(it);
        KeepConnection(AHandle, *transfer, ACode);
        curl_multi_remove_handle(FMulti, AHandle);
        FLastEnd = TClock::now();
        THttpResponse response = ResponseOf(AHandle, *transfer, ACode);
        Forget(AHandle);
        // Its connection stays in the multi handle's cache either way.
        FIdleHandles.Release(std::move(transfer->Handle), true);
        FCompleted.emplace_back(std::move(transfer), std::move(response));
    }

    // Transfer thread, holding no lock: the completions of the transfers that ended, in the order
    // they ended. Each transfer goes before its completion runs, so that what the completion
    // wakes finds little left to do here.
    void RunCompletions()
    {
        std::vector<std::pair<std::unique_ptr<TTransfer>, THttpResponse>> &completed = FCompleting;
        completed.clear();
        completed.swap(FCompleted);
        for (auto &[transfer, response] : completed) {
            TCurlClient::TOnHttpDone onDone = std::move(transfer->OnDone);
            transfer.reset();
            Answer(onDone, std::move(response));
        }
        completed.clear();
    }

    // The transfer counts as in flight until its completion has returned: the thread counts
    // as asleep while its completions run, and being idle means their work is done too.
    void Answer(const TCurlClient::TOnHttpDone &AOnDone, THttpResponse &&AResponse)
    {
        if (AOnDone) {
            try {
                AOnDone(std::move(AResponse));
            } catch (...) {
                ReportCheckFailure(TCheckFailure{
                    "an exception escaped an HTTP transfer's completion", __FILE__, __LINE__});
            }
        }
        std::lock_guard lock(FLock);
        --FInFlight;
    }

    mutable std::mutex FLock;              // guards the ten below
    std::condition_variable FInboxChanged; // without the wait: a request came, or the end
    std::vector<std::unique_ptr<TTransfer>> FInbox;
    bool FStopping = false;
    int FInFlight = 0;
    bool FIsAsleep = false;     // the thread waits without the multi handle (or is about to)
    bool FIsWakeUpSent = false; // since it went to sleep
    bool FIsIdle = false;       // asleep in its long wait, no transfer running
    std::condition_variable FSleptIdle;
    TClock::time_point FWakeAt; // when its wait ends at the latest
    std::vector<std::pair<std::unique_ptr<TTransfer>, THttpResponse>> FStartFailures;

    // The multi handle and what goes with it: the transfer thread's while it is awake, a
    // sender's while it starts its request.
    std::mutex FMultiLock;
    CURLM *FMulti = nullptr;
    std::unordered_map<CURL *, std::unique_ptr<TTransfer>> FActive;
    THandleShelf FIdleHandles;
    std::optional<TClock::time_point> FTimerAt; // libcurl's timer
    TClock::time_point FLastEnd;                // of the last transfer
    std::atomic<int> FBusyAfterEndMs{kBusyAfterEndMs};
    std::atomic<int> FWakeUps{0};                        // the waits that ended
    std::vector<std::pair<CURL *, CURLcode>> FFinished;  // read, not yet answered
    std::vector<std::pair<CURL *, CURLcode>> FFinishing; // being answered (room kept)
    std::vector<std::unique_ptr<TTransfer>> FArrived;    // taken from the inbox (room kept)
    // Transfer thread only: ended, their completions not run yet; being run (room kept).
    std::vector<std::pair<std::unique_ptr<TTransfer>, THttpResponse>> FCompleted;
    std::vector<std::pair<std::unique_ptr<TTransfer>, THttpResponse>> FCompleting;
    // What is counted for each origin (scheme, host and port) that has had connections kept.
    std::vector<std::pair<std::string, TKeptConnections>> FKeptConnections;

    int FPoll = -1;                // epoll set: libcurl's sockets and the wake-up counter
    int FWakeUp = -1;              // an event counter
    bool FIsReady = false;         // the wait is set up (otherwise the thread refuses all)
    bool FMaySendersStart = false; // libcurl looks names up without waiting
    std::thread FThread;
    std::atomic<std::thread::id> FThreadId;
};

// The program's HTTP state: the curl set-up, the transfer thread and the trusted store's
// preparation. Never destroyed; the transfer thread is stopped by the exit handler.
struct THttpMachinery
{
    THttpMachinery()
    {
        Global(); // first: the TLS library is set up (and its clean-up registered) before ...
        Loop = new TTransferLoop();
        std::atexit(&THttpMachinery::AtExit); // ... this handler, which thus runs before it
    }

    static void AtExit();

    TTransferLoop *Loop = nullptr;
    THandleShelf WaitingHandles; // of the callers that wait for their reply (Perform)
    std::mutex PrepareLock;
    std::thread Preparer;
};

THttpMachinery &Machinery()
{
    static auto *machinery = new THttpMachinery();
    return *machinery;
}

void THttpMachinery::AtExit()
{
    THttpMachinery &machinery = Machinery();
    machinery.Loop->Stop();
    std::lock_guard lock(machinery.PrepareLock);
    if (machinery.Preparer.joinable())
        machinery.Preparer.join();
}

} // namespace

QByteArray THttpResponse::Header(const QByteArray &AName) const
{
    // The names kept are lower-case: AName is compared as if it were (no lower-case copy made).
    const auto isName = [&AName](std::string_view AKept) {
        if (AKept.size() != static_cast<std::size_t>(AName.size()))
            return false;
        for (std::size_t i = 0; i < AKept.size(); ++i) {
            const char c = AName[static_cast<qsizetype>(i)];
            if (AKept[i] != (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c))
                return false;
        }
        return true;
    };
    const std::string_view lines(HeaderLines.constData(),
                                 static_cast<std::size_t>(HeaderLines.size()));
    for (std::size_t start = 0; start < lines.size();) {
        std::size_t end = lines.find('\n', start);
        if (end == std::string_view::npos)
            end = lines.size();
        const std::string_view line = lines.substr(start, end - start);
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos && isName(line.substr(0, colon))) {
            const std::string_view value = line.substr(colon + 1);
            return QByteArray(value.data(), static_cast<qsizetype>(value.size()));
        }
        start = end + 1;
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
    FHandle = AHandle;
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
    if (body->Bytes.capacity() == 0) {
        // The first bytes: room for the whole body as declared (an encoded reply's length is a
        // first guess, the body grows from there), never more than the limit.
        curl_off_t declared = -1;
        if (body->FHandle == nullptr
            || curl_easy_getinfo(body->FHandle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared)
                   != CURLE_OK
            || declared < 0)
            declared = 0;
        const qint64 expected = std::min<qint64>(
            std::max<qint64>(declared, static_cast<qint64>(bytes)), body->FMaxBytes);
        body->Bytes.reserve(static_cast<qsizetype>(expected) + kHttpReplySpareBytes);
    } else if (body->Bytes.size() + static_cast<qsizetype>(bytes) + kHttpReplySpareBytes
               > body->Bytes.capacity()) {
        // Beyond the declared length: grown as QByteArray grows, with the spare bytes after it.
        body->Bytes.reserve(
            std::max(body->Bytes.capacity() * 2, body->Bytes.size() + static_cast<qsizetype>(bytes))
            + kHttpReplySpareBytes);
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
    // A call that ends (time-out, abort) while its name lookup still runs goes at once: libcurl
    // would wait for the lookup's thread, which a slow name server keeps for many seconds, past
    // the call's time-out and, on the transfer thread, holding up every other transfer. The
    // lookup's thread ends on its own when the lookup returns.
    curl_easy_setopt(AHandle, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(AHandle, CURLOPT_ACCEPT_ENCODING, ""); // gzip and deflate replies
    if (AAbort) {
        curl_easy_setopt(AHandle, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(AHandle, CURLOPT_XFERINFOFUNCTION, &AbortCheck);
        curl_easy_setopt(AHandle, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool> *>(AAbort));
    }
}

THttpResponse TCurlClient::Perform(const THttpRequest &ARequest) noexcept
{
    try {
        THttpMachinery &machinery = Machinery();
        DALVENOR_CHECK(!machinery.Loop->IsLoopThread(),
                       return FailedResponse(QStringLiteral(
                           "a request cannot wait for its reply on the transfer thread")));
        // The caller waits anyway: it drives its transfer itself, on a handle that keeps its
        // connection for the next waiting call (a trip through the transfer thread would cost two
        // thread switches a request).
        TKeptHandle kept = machinery.WaitingHandles.Acquire();
        if (!kept.Handle)
            return FailedResponse(QStringLiteral("cannot create an HTTP client"));
        TTransfer transfer(ARequest, nullptr);
        SetUp(kept, transfer);
        CURL *handle = kept.Handle.get();
        const CURLcode code = curl_easy_perform(handle);
        THttpResponse response = ResponseOf(handle, transfer, code);
        Forget(handle);
        machinery.WaitingHandles.Release(std::move(kept),
                                         code == CURLE_OK && !ARequest.IsFreshConnection);
        return response;
    } catch (const std::exception &e) {
        return FailedResponse(QString::fromUtf8(e.what()));
    } catch (...) {
        return FailedResponse(QStringLiteral("unknown error"));
    }
}

void TCurlClient::PerformAsync(THttpRequest ARequest, TOnHttpDone AOnDone)
{
    Machinery().Loop->Submit(std::make_unique<TTransfer>(std::move(ARequest), std::move(AOnDone)));
}

int TCurlClient::TransfersInFlight()
{
    return Machinery().Loop->InFlight();
}

bool TCurlClient::IsTransferThread()
{
    return Machinery().Loop->IsLoopThread();
}

bool TCurlClient::WaitForIdleTransferThread(int ATimeoutMs)
{
    return Machinery().Loop->WaitForIdle(ATimeoutMs);
}

void TCurlClient::SetBriefWaitAfterEndMs(int AMs)
{
    Machinery().Loop->SetBusyAfterEndMs(AMs);
}

int TCurlClient::TransferThreadWakeUps()
{
    return Machinery().Loop->WakeUps();
}

void TCurlClient::PrepareTrustStore()
{
    THttpMachinery &machinery = Machinery();
    std::lock_guard lock(machinery.PrepareLock);
    // An earlier preparation has ended, or ends soon (it only builds the store).
    if (machinery.Preparer.joinable())
        machinery.Preparer.join();
    machinery.Preparer = std::thread([] { (void)Global().TrustStore(); });
}
