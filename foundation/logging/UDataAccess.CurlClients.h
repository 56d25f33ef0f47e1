#pragma once

#include <QByteArray>
#include <QString>

#include <curl/curl.h>

#include <atomic>
#include <optional>
#include <utility>
#include <vector>

// The one libcurl set-up of the program's HTTP clients (REST, GraphQL, server logger):
// TLS 1.2 or later with certificate and host verification always on, the system's CA store plus
// an optional extra CA bundle (the stand-in server's test CA), connect and whole-call time-outs,
// an abort flag, and one share handle for DNS entries and TLS sessions.
// Every call runs on the calling thread with its own easy handle; any thread may call.

enum class THttpMethod { hmGet, hmPost, hmPut, hmDelete, hmPatch };

using THttpHeaderList = std::vector<std::pair<QByteArray, QByteArray>>;

struct THttpTimeouts
{
    int ConnectMs = 10000;
    int TotalMs = 30000;
};

struct THttpRequest
{
    THttpMethod Method = THttpMethod::hmGet;
    QByteArray Url;          // fully encoded URL
    THttpHeaderList Headers; // sent in order; a header with an empty name or value is not sent
    QByteArray Body;         // sent with POST, PUT and PATCH (Content-Length = its size)
    std::optional<THttpTimeouts> Timeouts;    // default: TCurlClient::DefaultTimeouts()
    const std::atomic<bool> *Abort = nullptr; // when it becomes true, the call ends (error)
};

struct THttpResponse
{
    int StatusCode = -1; // HTTP status of the final reply, or -1 when none arrived
    QByteArray Body;
    THttpHeaderList Headers; // headers of the final reply, names lower-case
    QString ErrorText;       // why no reply arrived (StatusCode -1)

    [[nodiscard]] bool IsSuccess() const { return StatusCode >= 200 && StatusCode < 300; }
    // The first header of that name (compared without regard to letter case), or empty.
    [[nodiscard]] QByteArray Header(const QByteArray &AName) const;
};

class TCurlClient final
{
public:
    TCurlClient() = delete;

    // Sends one request and waits for the reply. Never throws.
    [[nodiscard]] static THttpResponse Perform(const THttpRequest &ARequest) noexcept;

    // Applies the shared settings (TLS, verification, extra CA, time-outs, share handle, abort
    // flag, no signals) to an easy handle a caller drives itself. AAbort may be null; it must
    // outlive the transfer.
    static void ConfigureHandle(CURL *AHandle, const THttpTimeouts &ATimeouts,
                                const std::atomic<bool> *AAbort);

    // A PEM bundle whose certificates are trusted besides the system's CA store. Empty trusts the
    // system store only. Until set, the environment variable DALVENOR_CA_FILE is used.
    static void SetExtraCaFile(const QString &APath);
    [[nodiscard]] static QString ExtraCaFile();

    static void SetDefaultTimeouts(const THttpTimeouts &ATimeouts);
    [[nodiscard]] static THttpTimeouts DefaultTimeouts();
};
