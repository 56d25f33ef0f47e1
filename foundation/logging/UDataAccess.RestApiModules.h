#pragma once

#include "UDataAccess.CurlClients.h"
#include "UHandOvers.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

struct TCustomHeader
{
    QString Key;
    QString Value;
};
using TCustomHeaders = std::vector<TCustomHeader>;

struct TQueryParameter
{
    QString Key;
    QString Value;
};
using TQueryParameters = std::vector<TQueryParameter>;

// Completion of an asynchronous REST call, on the main thread: the caller given to the call,
// the HTTP status (-1 when no reply arrived) and the reply text (or the failure's text).
using TOnRestApiRequestCompletedRef =
    std::function<void(QObject *ASender, int AStatusCode, const QString &AResponse)>;

// The answer of an asynchronous call on the main thread: the HTTP status (-1 when no reply
// arrived) and the reply text (or the failure's text).
using TOnRestApiAnswer = std::function<void(int AStatusCode, const QString &AResponse)>;

// The REST client. It builds the URL from a host (scheme and name, e.g. "https://api.example"),
// a path and query parameters, sends one request and returns the status and the reply text.
// It interprets nothing. Synchronous calls block the calling thread (at most the time-outs of
// TCurlClient); asynchronous ones wait on the transfer thread (no worker of the hand-over pool
// waits for the network) and answer exactly once on the main thread, unless their receiver has
// gone (the answer is dropped then).
class TRestApiModule final
{
public:
    TRestApiModule() = default;
    TRestApiModule(const TRestApiModule &) = delete;
    TRestApiModule &operator=(const TRestApiModule &) = delete;

    bool Get(const QString &AHost, const QString &APath, const TCustomHeaders &ACustomHeaders,
             const TQueryParameters &AParameters, int &AStatusCode, QString &AResponse);
    void GetAsync(QObject *ACaller, const QString &AHost, const QString &APath,
                  const TCustomHeaders &ACustomHeaders, const TQueryParameters &AParameters,
                  TOnRestApiRequestCompletedRef AOnRequestCompleted);

    bool Post(const QString &AHost, const QString &APath, const TCustomHeaders &ACustomHeaders,
              const QString &ARequestBody, int &AStatusCode, QString &AResponse);
    void PostAsync(QObject *ACaller, const QString &AHost, const QString &APath,
                   const TCustomHeaders &ACustomHeaders, const QString &ARequestBody,
                   TOnRestApiRequestCompletedRef AOnRequestCompleted);
    // POST without a body, the parameters in the query string.
    bool Post(const QString &AHost, const QString &APath, const TCustomHeaders &ACustomHeaders,
              const TQueryParameters &AParameters, int &AStatusCode, QString &AResponse);
    // POST without a body; each parameter value is URL-encoded before it joins the query, so the
    // server receives it encoded twice (the peer decodes the second layer itself).
    void PostAsync(QObject *ACaller, const QString &AHost, const QString &APath,
                   const TCustomHeaders &ACustomHeaders, const TQueryParameters &AParameters,
                   TOnRestApiRequestCompletedRef AOnRequestCompleted);

    bool Put(const QString &AHost, const QString &APath, const TCustomHeaders &ACustomHeaders,
             const QString &ARequestBody, int &AStatusCode, QString &AResponse);
    void PutAsync(QObject *ACaller, const QString &AHost, const QString &APath,
                  const TCustomHeaders &ACustomHeaders, const QString &ARequestBody,
                  TOnRestApiRequestCompletedRef AOnRequestCompleted);

    bool Delete(const QString &AHost, const QString &APath, const TCustomHeaders &ACustomHeaders,
                int &AStatusCode, QString &AResponse);
    void DeleteAsync(QObject *ACaller, const QString &AHost, const QString &APath,
                     const TCustomHeaders &ACustomHeaders,
                     TOnRestApiRequestCompletedRef AOnRequestCompleted);

    bool Patch(const QString &AHost, const QString &APath, const TCustomHeaders &ACustomHeaders,
               const QString &ARequestBody, int &AStatusCode, QString &AResponse);
    void PatchAsync(QObject *ACaller, const QString &AHost, const QString &APath,
                    const TCustomHeaders &ACustomHeaders, const QString &ARequestBody,
                    TOnRestApiRequestCompletedRef AOnRequestCompleted);

    // The request routine of every call: true for a 2xx reply. AStatusCode and AResponse are
    // filled in every case (-1 and the failure's text when no reply arrived). AAbort, when set,
    // ends the call early. Never throws.
    static bool Execute(THttpMethod AMethod, const QString &AAccept, const QString &AContentType,
                        const QByteArray &AUrl, const TCustomHeaders &ACustomHeaders,
                        const QString &ARequestBody, int &AStatusCode, QString &AResponse,
                        const std::atomic<bool> *AAbort = nullptr) noexcept;

    // The asynchronous form of Execute, for records: AOnAnswer runs on the main thread while
    // AReceiver lives. Any thread.
    void ExecuteAsync(TLifetimeToken AReceiver, THttpMethod AMethod, const QString &AAccept,
                      const QString &AContentType, QByteArray AUrl, TCustomHeaders AHeaders,
                      QString ABody, TOnRestApiAnswer AOnAnswer);

    // Host (lower-cased, international names in their ASCII form) + path ("/" when both are
    // empty) + "?" and the parameters as name=value joined by "&", percent-encoded.
    // ADoubleEncodeValues encodes each value once more first.
    [[nodiscard]] static QByteArray BuildUrl(const QString &AHost, const QString &APath,
                                             const TQueryParameters &AParameters,
                                             bool ADoubleEncodeValues = false);

    // Asynchronous calls still running (on the network or waiting to reach the main thread).
    [[nodiscard]] int RunningCount() const;
    // Waits until no asynchronous call runs; false when ATimeoutMs passed first.
    bool WaitForIdle(int ATimeoutMs) const;

private:
    [[nodiscard]] static THttpRequest MakeRequest(THttpMethod AMethod, const QString &AAccept,
                                                  const QString &AContentType,
                                                  const QByteArray &AUrl,
                                                  const TCustomHeaders &ACustomHeaders,
                                                  const QString &ARequestBody);
    // Status and text of a reply (the failure's text when none arrived); true for a 2xx reply.
    static bool Answer(const THttpResponse &AResponse, int &AStatusCode, QString &AText);
    void StartAsync(QObject *ACaller, THttpMethod AMethod, const QString &AContentType,
                    QByteArray AUrl, TCustomHeaders AHeaders, QString ABody,
                    TOnRestApiRequestCompletedRef ACallback);

    struct TRestReply
    {
        int StatusCode = -1;
        QString Text;
    };
    TPendingWork FRunning;
};

// The program's REST client, created thread-safely on first use; lives until the program ends.
[[nodiscard]] TRestApiModule &RestApiModule();
