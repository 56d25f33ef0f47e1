/*
 * Turns a host, a path, parameters and headers into one HTTP request, gives it to TCurlClient and
 * reduces the outcome to a status number and a text. The blocking operations go through Execute,
 * which answers through its reference parameters. Those ending in Async go through StartAsync and
 * ExecuteAsync, where the reply passes from the transfer's callback to the hand-over pool and on
 * to the caller's callback. Both ways share BuildUrl, MakeRequest and Answer. The one member,
 * FRunning, counts asynchronous calls; blocking ones do not appear in it.
 */
#include "UDataAccess.RestApiModules.h"

#include "UHandOvers.h"
#include "ULoggers.h"

#include <QCoreApplication>
#include <QUrl>

#include <chrono>

namespace {

const QString kAcceptAll = QStringLiteral("*/*");
// Declared by Get and Delete, which carry no body; the other operations declare JSON.
const QString kFormContent = QStringLiteral("application/x-www-form-urlencoded");
const QString kJsonContent = QStringLiteral("application/json");

// Characters a path keeps as they are; everything else is percent-encoded.
const QByteArray kPathSafe = QByteArrayLiteral("/!$&'()*+,;=:@-._~");

QByteArray HostPart(const QString &AHost, QByteArray &AHostPath)
{
    const QUrl url(AHost.trimmed(), QUrl::TolerantMode);
    // Text without a scheme or a host name goes back trimmed but otherwise unchanged. AHostPath is
    // emptied then, because the returned text still contains whatever path was typed.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        AHostPath.clear();
        return AHost.trimmed().toUtf8();
    }
    QByteArray result = url.scheme().toLower().toLatin1() + "://";
    if (!url.userInfo().isEmpty())
        result += url.userInfo(QUrl::FullyEncoded).toUtf8() + '@';
    // toAce returns an empty array for a name it cannot convert; the lower-cased UTF-8 name is
    // used then, so the URL does not lose its host.
    const QByteArray ace = QUrl::toAce(url.host().toLower());
    result += ace.isEmpty() ? url.host().toLower().toUtf8() : ace;
    if (url.port() != -1)
        result += ':' + QByteArray::number(url.port());
    AHostPath = url.path(QUrl::FullyEncoded).toUtf8();
    return result;
}

} // namespace

QByteArray TRestApiModule::BuildUrl(const QString &AHost, const QString &APath,
                                    const TQueryParameters &AParameters, bool ADoubleEncodeValues)
{
    QByteArray hostPath;
    QByteArray url = HostPart(AHost, hostPath);
    QByteArray path = QUrl::toPercentEncoding(APath, kPathSafe);
    if (!path.isEmpty() && !path.startsWith('/'))
        path.prepend('/');
    // Both halves bring a slash here; without the cut "/v1/" and "/orders/7" would meet as
    // "/v1//orders/7".
    if (hostPath.endsWith('/') && path.startsWith('/'))
        hostPath.chop(1);
    path = hostPath + path;
    if (path.isEmpty())
        path = "/";
    url += path;
    // An empty list adds no "?". Otherwise the parameters keep their order, and repeated keys are
    // all written.
    if (!AParameters.empty()) {
        url += '?';
        bool first = true;
        for (const auto &parameter : AParameters) {
            if (!first)
                url += '&';
            first = false;
            // An "&", "=" or "+" inside a value is encoded, so it cannot be taken for a separator
            // or a blank. With ADoubleEncodeValues "a b" becomes "a%20b" and then "a%2520b"; keys
            // are encoded once in either case.
            QByteArray value = QUrl::toPercentEncoding(parameter.Value);
            if (ADoubleEncodeValues)
                value = QUrl::toPercentEncoding(QString::fromLatin1(value));
            url += QUrl::toPercentEncoding(parameter.Key) + '=' + value;
        }
    }
    return url;
}

// Custom headers are appended, not merged: a caller's own "Accept" becomes a second entry beside
// the one set here. Abort is left alone; Execute sets it afterwards.
THttpRequest TRestApiModule::MakeRequest(THttpMethod AMethod, const QString &AAccept,
                                         const QString &AContentType, const QByteArray &AUrl,
                                         const TCustomHeaders &ACustomHeaders,
                                         const QString &ARequestBody)
{
    THttpRequest request;
    request.Method = AMethod;
    request.Url = AUrl;
    request.Headers.emplace_back("Accept", AAccept.toUtf8());
    request.Headers.emplace_back("Content-Type", AContentType.toUtf8());
    for (const auto &header : ACustomHeaders)
        request.Headers.emplace_back(header.Key.toUtf8(), header.Value.toUtf8());
    // A body travels with these three methods only; text given with a GET or DELETE is not put
    // into the request.
    if (AMethod == THttpMethod::hmPost || AMethod == THttpMethod::hmPut
        || AMethod == THttpMethod::hmPatch)
        request.Body = ARequestBody.toUtf8();
    return request;
}

// Static and without shared state, because asynchronous calls run it on the hand-over pool. A 404
// and a failed transfer both give false; the status tells them apart, and the text is the server's
// body for the first and the client's error text for the second.
bool TRestApiModule::Answer(const THttpResponse &AResponse, int &AStatusCode, QString &AText)
{
    AStatusCode = AResponse.StatusCode;
    AText = AResponse.StatusCode == -1 ? AResponse.ErrorText : QString::fromUtf8(AResponse.Body);
    return AResponse.IsSuccess();
}

// Blocks until the transfer has ended. The request is given the pointer AAbort itself, so the flag
// must outlive this call.
bool TRestApiModule::Execute(THttpMethod AMethod, const QString &AAccept,
                             const QString &AContentType, const QByteArray &AUrl,
                             const TCustomHeaders &ACustomHeaders, const QString &ARequestBody,
                             int &AStatusCode, QString &AResponse,
                             const std::atomic<bool> *AAbort) noexcept
{
    // An exception leaving a noexcept function would end the program, so a failure while the
    // request is built or sent is reported like a transfer without a reply.
    try {
        THttpRequest request =
            MakeRequest(AMethod, AAccept, AContentType, AUrl, ACustomHeaders, ARequestBody);
        request.Abort = AAbort;
        return Answer(TCurlClient::Perform(request), AStatusCode, AResponse);
    } catch (const std::exception &e) {
        AStatusCode = -1;
        AResponse = QString::fromUtf8(e.what());
    } catch (...) {
        AStatusCode = -1;
        AResponse = QStringLiteral("unknown error");
    }
    return false;
}

// Works in three stages: the transfer's callback receives the response, the pool makes a
// TRestReply from it, and one of the last two lambdas passes the reply or the pool's error to
// AOnAnswer. The request itself is built on the calling thread, before the transfer starts.
void TRestApiModule::ExecuteAsync(TLifetimeToken AReceiver, THttpMethod AMethod,
                                  const QString &AAccept, const QString &AContentType,
                                  QByteArray AUrl, TCustomHeaders AHeaders, QString ABody,
                                  TOnRestApiAnswer AOnAnswer)
{
    // The call counts as running until its answer ran or was dropped: the last copy of this goes
    // with the answer (or with the transfer, when the program ends first).
    std::shared_ptr<void> finished = FRunning.Track();
    // Two lambdas need the callback though one of them runs; sharing it spares a copy of the
    // function and all it captured.
    auto onAnswer = std::make_shared<TOnRestApiAnswer>(std::move(AOnAnswer));
    // The transfer waits on the network without a worker; only the reply's text is made on the
    // hand-over pool.
    TCurlClient::PerformAsync(
        MakeRequest(AMethod, AAccept, AContentType, AUrl, AHeaders, ABody),
        [receiver = std::move(AReceiver), onAnswer, finished](THttpResponse &&AResponse) {
            // The response is moved into the work, since AResponse belongs to a callback that
            // returns before the work need have run.
            HandOverPool().Run(
                receiver,
                [response = std::move(AResponse)] {
                    TRestReply reply;
                    Answer(response, reply.StatusCode, reply.Text);
                    return reply;
                },
                [onAnswer, finished](const TRestReply &AReply) {
                    // An empty callback is allowed: the request is still sent and counted, but
                    // nobody is told the result.
                    if (*onAnswer)
                        (*onAnswer)(AReply.StatusCode, AReply.Text);
                },
                [onAnswer, finished](const TWorkError &AError) {
                    // Making the reply's text failed, not the transfer. The receiver sees -1
                    // although the server may have carried out the request, which matters before
                    // repeating a POST.
                    if (*onAnswer)
                        (*onAnswer)(-1, AError.Message);
                });
        });
}

// Adapts the public callback, which also wants the caller, to the answer of ExecuteAsync. ACaller
// is captured as a bare pointer; the token made from the same object decides whether the callback
// runs, so the two must always name the same object.
void TRestApiModule::StartAsync(QObject *ACaller, THttpMethod AMethod, const QString &AContentType,
                                QByteArray AUrl, TCustomHeaders AHeaders, QString ABody,
                                TOnRestApiRequestCompletedRef ACallback)
{
    // A call without a caller answers whatever happens; one with a caller only while it lives.
    TLifetimeToken receiver = ACaller ? TLifetimeToken::Of(ACaller) : TLifetimeToken();
    ExecuteAsync(
        receiver, AMethod, kAcceptAll, AContentType, std::move(AUrl), std::move(AHeaders),
        std::move(ABody),
        [ACaller, callback = std::move(ACallback)](int AStatusCode, const QString &AResponse) {
            if (!callback)
                return;
            // An exception from the caller's code ends here as a log entry and does not unwind
            // into the code that delivers answers.
            try {
                callback(ACaller, AStatusCode, AResponse);
            } catch (const std::exception &e) {
                LoggerHandler().Error(QStringLiteral("RESTAPI_REQUEST_ERROR"),
                                      QStringLiteral("An error occured on requesting rest API = ")
                                          + QString::fromUtf8(e.what()));
            } catch (...) {
                LoggerHandler().Error(QStringLiteral("RESTAPI_REQUEST_ERROR"),
                                      QStringLiteral("An error occured on requesting rest API = "
                                                     "unknown error"));
            }
        });
}

int TRestApiModule::RunningCount() const
{
    return FRunning.Count();
}

// A call leaves the count only after its answer ran or was dropped, so true also means that the
// callbacks of those calls are over.
bool TRestApiModule::WaitForIdle(int ATimeoutMs) const
{
    return FRunning.WaitForNone(ATimeoutMs);
}

// --- operations ---------------------------------------------------------------------------------

bool TRestApiModule::Get(const QString &AHost, const QString &APath,
                         const TCustomHeaders &ACustomHeaders, const TQueryParameters &AParameters,
                         int &AStatusCode, QString &AResponse)
{
    // Like the other blocking operations this passes no abort flag; a caller who must be able to
    // stop a request uses Execute directly.
    return Execute(THttpMethod::hmGet, kAcceptAll, kFormContent,
                   BuildUrl(AHost, APath, AParameters), ACustomHeaders, {}, AStatusCode, AResponse);
}

void TRestApiModule::GetAsync(QObject *ACaller, const QString &AHost, const QString &APath,
                              const TCustomHeaders &ACustomHeaders,
                              const TQueryParameters &AParameters,
                              TOnRestApiRequestCompletedRef AOnRequestCompleted)
{
    // URL and headers are copied into the call here, so the caller's references need to last only
    // until this returns.
    StartAsync(ACaller, THttpMethod::hmGet, kFormContent, BuildUrl(AHost, APath, AParameters),
               ACustomHeaders, {}, std::move(AOnRequestCompleted));
}

bool TRestApiModule::Post(const QString &AHost, const QString &APath,
                          const TCustomHeaders &ACustomHeaders, const QString &ARequestBody,
                          int &AStatusCode, QString &AResponse)
{
    return Execute(THttpMethod::hmPost, kAcceptAll, kJsonContent, BuildUrl(AHost, APath, {}),
                   ACustomHeaders, ARequestBody, AStatusCode, AResponse);
}

void TRestApiModule::PostAsync(QObject *ACaller, const QString &AHost, const QString &APath,
                               const TCustomHeaders &ACustomHeaders, const QString &ARequestBody,
                               TOnRestApiRequestCompletedRef AOnRequestCompleted)
{
    StartAsync(ACaller, THttpMethod::hmPost, kJsonContent, BuildUrl(AHost, APath, {}),
               ACustomHeaders, ARequestBody, std::move(AOnRequestCompleted));
}

// Encodes each value once, whereas PostAsync with the same arguments encodes it twice; changing a
// call from one to the other alters what the server receives. A bare {} as fourth argument fits
// both Post overloads and does not compile.
bool TRestApiModule::Post(const QString &AHost, const QString &APath,
                          const TCustomHeaders &ACustomHeaders, const TQueryParameters &AParameters,
                          int &AStatusCode, QString &AResponse)
{
    return Execute(THttpMethod::hmPost, kAcceptAll, kJsonContent,
                   BuildUrl(AHost, APath, AParameters), ACustomHeaders, {}, AStatusCode, AResponse);
}

void TRestApiModule::PostAsync(QObject *ACaller, const QString &AHost, const QString &APath,
                               const TCustomHeaders &ACustomHeaders,
                               const TQueryParameters &AParameters,
                               TOnRestApiRequestCompletedRef AOnRequestCompleted)
{
    StartAsync(ACaller, THttpMethod::hmPost, kJsonContent,
               BuildUrl(AHost, APath, AParameters, true), ACustomHeaders, {},
               std::move(AOnRequestCompleted));
}

// The body is sent as UTF-8 and declared as JSON without a look at its syntax, so well-formed text
// is the caller's duty; Post and Patch work alike.
bool TRestApiModule::Put(const QString &AHost, const QString &APath,
                         const TCustomHeaders &ACustomHeaders, const QString &ARequestBody,
                         int &AStatusCode, QString &AResponse)
{
    return Execute(THttpMethod::hmPut, kAcceptAll, kJsonContent, BuildUrl(AHost, APath, {}),
                   ACustomHeaders, ARequestBody, AStatusCode, AResponse);
}

void TRestApiModule::PutAsync(QObject *ACaller, const QString &AHost, const QString &APath,
                              const TCustomHeaders &ACustomHeaders, const QString &ARequestBody,
                              TOnRestApiRequestCompletedRef AOnRequestCompleted)
{
    StartAsync(ACaller, THttpMethod::hmPut, kJsonContent, BuildUrl(AHost, APath, {}),
               ACustomHeaders, ARequestBody, std::move(AOnRequestCompleted));
}

bool TRestApiModule::Delete(const QString &AHost, const QString &APath,
                            const TCustomHeaders &ACustomHeaders, int &AStatusCode,
                            QString &AResponse)
{
    return Execute(THttpMethod::hmDelete, kAcceptAll, kFormContent, BuildUrl(AHost, APath, {}),
                   ACustomHeaders, {}, AStatusCode, AResponse);
}

// An HTTP error arrives through the same callback as a success, so the callback has to look at the
// status.
void TRestApiModule::DeleteAsync(QObject *ACaller, const QString &AHost, const QString &APath,
                                 const TCustomHeaders &ACustomHeaders,
                                 TOnRestApiRequestCompletedRef AOnRequestCompleted)
{
    StartAsync(ACaller, THttpMethod::hmDelete, kFormContent, BuildUrl(AHost, APath, {}),
               ACustomHeaders, {}, std::move(AOnRequestCompleted));
}

bool TRestApiModule::Patch(const QString &AHost, const QString &APath,
                           const TCustomHeaders &ACustomHeaders, const QString &ARequestBody,
                           int &AStatusCode, QString &AResponse)
{
    return Execute(THttpMethod::hmPatch, kAcceptAll, kJsonContent, BuildUrl(AHost, APath, {}),
                   ACustomHeaders, ARequestBody, AStatusCode, AResponse);
}

void TRestApiModule::PatchAsync(QObject *ACaller, const QString &AHost, const QString &APath,
                                const TCustomHeaders &ACustomHeaders, const QString &ARequestBody,
                                TOnRestApiRequestCompletedRef AOnRequestCompleted)
{
    StartAsync(ACaller, THttpMethod::hmPatch, kJsonContent, BuildUrl(AHost, APath, {}),
               ACustomHeaders, ARequestBody, std::move(AOnRequestCompleted));
}

// All users of this instance share one FRunning, so RunningCount and WaitForIdle speak for all
// their calls together.
TRestApiModule &RestApiModule()
{
    // Never destroyed: detached workers may still use it while the program ends.
    static auto *module = new TRestApiModule();
    return *module;
}
