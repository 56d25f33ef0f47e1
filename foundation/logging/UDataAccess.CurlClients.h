#pragma once

#include <QByteArray>
#include <QString>

#include <curl/curl.h>

#include <atomic>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The one libcurl set-up of the program's HTTP clients (REST, GraphQL, server logger, image
// download): TLS 1.2 or later with certificate and host verification always on, the system's CA
// store plus an optional extra CA bundle (the stand-in server's test CA), connect and whole-call
// time-outs, an abort flag, and one share handle for DNS entries and TLS sessions.
// The trusted certificates are read once into one store that every connection shares (reading
// the system bundle for each new connection would cost most of its set-up time); the store is
// built again only when the extra bundle changes. Where the system keeps its certificates in a
// hashed folder, the store looks a certificate up there when a connection needs it, so building
// it reads nothing but the extra bundle.
//
// Threads: PerformAsync runs its transfer on the one transfer thread of libcurl's multi
// interface, however many there are at once: waiting on a slow or silent server takes no thread
// of its own, and one transfer never waits for another. (A request that finds that thread asleep
// and a connection kept open to its server is sent by its caller before PerformAsync returns, so
// that the thread wakes once, for the reply; one that needs a new connection wakes the thread,
// which connects, so the caller does not wait for a connect or a TLS handshake (unless the
// server closed a connection this side still counts as kept: libcurl then opens the new one on
// the caller's thread). Everything after,
// the completion included, runs on the transfer thread.) Perform runs
// its transfer on the calling thread, which waits for it anyway. Both keep connections for later
// requests (the transfer thread's, and those of the handles waiting callers share); TLS sessions
// and DNS entries are shared by all. Any thread may call (Perform not from a completion of
// PerformAsync).

enum class THttpMethod { hmGet, hmPost, hmPut, hmDelete, hmPatch };

using THttpHeaderList = std::vector<std::pair<QByteArray, QByteArray>>;

struct THttpTimeouts
{
    int ConnectMs = 10000;
    int TotalMs = 30000;
};

// The figures of a transfer while it runs: written on the transfer's thread, read on any.
struct THttpProgress
{
    std::atomic<qint64> ReceivedBytes{0};
    std::atomic<qint64> TotalBytes{0}; // 0 while the size is not known
};

struct THttpRequest
{
    THttpMethod Method = THttpMethod::hmGet;
    QByteArray Url; // fully encoded URL
    // Sent in order; a header with an empty name or value, or with a line break or a zero byte
    // in either, is not sent.
    THttpHeaderList Headers;
    QByteArray Body; // sent with POST, PUT and PATCH (Content-Length = its size)
    std::optional<THttpTimeouts> Timeouts;    // default: TCurlClient::DefaultTimeouts()
    std::optional<qint64> MaxReplyBytes;      // default: TCurlClient::DefaultMaxReplyBytes()
    const std::atomic<bool> *Abort = nullptr; // when it becomes true, the call ends (error)
    THttpProgress *Progress = nullptr;        // when set, follows the reply's body as it comes
    // Above 0: a transfer that receives nothing for that many seconds ends (for calls without a
    // whole-call time-out, such as a large download on a slow line).
    int StallSeconds = 0;
    // A new connection that is closed after the reply (no connection of another request is used
    // and this one is kept for none).
    bool IsFreshConnection = false;
};

// Allocated bytes kept after a reply's body (see TReplyBody).
inline constexpr qsizetype kHttpReplySpareBytes = 64;

struct THttpResponse
{
    int StatusCode = -1; // HTTP status of the final reply, or -1 when none arrived
    QByteArray Body;
    // The headers of the final reply, one "name:value\n" line each, names lower-case (one block:
    // a reply's dozen headers cost one allocation, not two each).
    QByteArray HeaderLines;
    QString ErrorText;       // why no reply arrived (StatusCode -1)
    bool IsTooLarge = false; // the reply was refused for its size (StatusCode -1)
    bool IsAborted = false;  // the request's Abort flag ended the call (StatusCode -1)

    [[nodiscard]] bool IsSuccess() const { return StatusCode >= 200 && StatusCode < 300; }
    // Whether at least kHttpReplySpareBytes allocated bytes follow the body (a JSON parser that
    // reads in blocks then reads it where it is).
    [[nodiscard]] bool HasSpareBytes() const
    {
        return Body.capacity() - Body.size() >= kHttpReplySpareBytes;
    }
    // The first header of that name (compared without regard to letter case), or empty.
    [[nodiscard]] QByteArray Header(const QByteArray &AName) const;
};

// A reply body collected up to a limit on its size after decoding (gzip, deflate, brotli): a
// larger body ends the transfer, so a small compressed reply cannot grow without bound. A
// declared length over the limit ends it before the body is read.
// A declared length (up to the limit) is room made once, before the first byte is stored, so a
// large reply is neither copied as it grows nor touches fresh memory twice; kHttpReplySpareBytes
// more stay allocated after it, so that a JSON parser that reads in blocks can read the body in
// place.
class TReplyBody final
{
public:
    explicit TReplyBody(qint64 AMaxBytes) : FMaxBytes(AMaxBytes) {}
    TReplyBody(const TReplyBody &) = delete;
    TReplyBody &operator=(const TReplyBody &) = delete;

    // Points the handle's write callback at this body; it must outlive the transfer.
    void Attach(CURL *AHandle);
    // After the transfer: whether AResult (the transfer's code) came from the limit.
    [[nodiscard]] bool IsTooLarge(CURLcode AResult) const;
    // "the reply is larger than 16 MB"
    [[nodiscard]] QString TooLargeText() const;

    QByteArray Bytes;

private:
    static size_t Write(char *AData, size_t ASize, size_t ACount, void *AUser);

    qint64 FMaxBytes;
    bool FOverflowed = false;
    CURL *FHandle = nullptr;
};

class TCurlClient final
{
public:
    TCurlClient() = delete;

    // Sends one request on the calling thread and waits for the reply. Never throws. Called from
    // a completion of PerformAsync it fails at once: it would hold every other transfer up.
    [[nodiscard]] static THttpResponse Perform(const THttpRequest &ARequest) noexcept;

    // Starts one request and returns at once; AOnDone gets the reply on the transfer thread, once,
    // unless the program ends first. It must return quickly (hand the reply on: every transfer
    // waits while it runs) and must not wait for another transfer. The request's Abort and
    // Progress must stay valid until then. An exception escaping AOnDone is a programmer error
    // (reported, then ignored).
    using TOnHttpDone = std::function<void(THttpResponse &&AResponse)>;
    static void PerformAsync(THttpRequest ARequest, TOnHttpDone AOnDone);

    // Transfers started and not yet answered (diagnostics, tests).
    [[nodiscard]] static int TransfersInFlight();
    [[nodiscard]] static bool IsTransferThread();
    // Tests: waits until the transfer thread sleeps in its long wait with nothing to do (the next
    // request is then started by its sender, and only that sender can wake the thread); false
    // when ATimeoutMs passed first.
    [[nodiscard]] static bool WaitForIdleTransferThread(int ATimeoutMs);
    // Tests: how long after the last transfer ended the transfer thread still waits briefly
    // (1000 ms unless set), so that a test need not wait a second for its long wait.
    static void SetBriefWaitAfterEndMs(int AMs);
    // Tests: how often the transfer thread's wait has ended so far (a request, a reply, a timer,
    // a connection's news).
    [[nodiscard]] static int TransferThreadWakeUps();

    // Applies the shared settings (TLS, verification, extra CA, time-outs, share handle, abort
    // flag, no signals) to an easy handle a caller drives itself. AAbort may be null; it must
    // outlive the transfer.
    static void ConfigureHandle(CURL *AHandle, const THttpTimeouts &ATimeouts,
                                const std::atomic<bool> *AAbort);

    // A PEM bundle whose certificates are trusted besides the system's CA store. Empty (until
    // set) trusts the system store only. The program sets it only from "--ca-file", which it
    // refuses outside the development targets: nothing else can add a trusted certificate.
    static void SetExtraCaFile(const QString &APath);
    [[nodiscard]] static QString ExtraCaFile();

    static void SetDefaultTimeouts(const THttpTimeouts &ATimeouts);
    [[nodiscard]] static THttpTimeouts DefaultTimeouts();

    // The decoded size of a reply that Perform accepts when the request names none.
    static void SetDefaultMaxReplyBytes(qint64 ABytes);
    [[nodiscard]] static qint64 DefaultMaxReplyBytes();
    static constexpr qint64 kDefaultMaxReplyBytes = 16 * 1024 * 1024;

    // Trusted-store builds so far (diagnostics and tests: one per extra-bundle setting).
    [[nodiscard]] static int TrustStoreBuildCount();
    // Starts building the trusted store on a thread of its own, so that the next new connection
    // finds it ready (a system whose certificates come only as one bundle pays for reading it
    // there). A connection that comes first waits for that build; the store is built once either
    // way. Any thread.
    static void PrepareTrustStore();
};
