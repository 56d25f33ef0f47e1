#pragma once

// The GraphQL client: the definitions of every operation the program knows, the request and
// its reply, token renewal through the main window, the server-error limit and the server clock.
//
// Threads: Query and Mutation run on the calling thread; QueryAsync and MutationAsync run the
// request on the program's hand-over pool (TGqlThread, UHandOvers.h) and call back on the main
// thread. The definitions are only read after construction. The server-error counter and the
// token renewal are shared by all requests and guarded.

#include "UDataAccess.Types.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

// A request's HTTP outcome (PostRequest).
struct TGqlHttpReply
{
    bool Received = false; // an HTTP reply arrived (any status)
    int StatusCode = -1;
    QString Text; // the body, or the failure text when nothing arrived
};

class TGraphQLModule final
{
public:
    // Loads the definitions from the program's "graphql" resource.
    TGraphQLModule();
    // Loads the definitions from the given text ({"queries": [...], "mutations": [...]}).
    explicit TGraphQLModule(const QString &ADefinitionsText);
    ~TGraphQLModule();

    TGraphQLModule(const TGraphQLModule &) = delete;
    TGraphQLModule &operator=(const TGraphQLModule &) = delete;

    // Run one operation on the calling thread. AContent: the result's JSON text on success, else
    // the reply or failure text. Throw Exception when the id is not defined.
    bool Query(const QString &AUrl, const QString &AToken, const QString &AQueryId,
               const QString &AVariables, QString &AContent, TGqlErrors &AErrors);
    bool Mutation(const QString &AUrl, const QString &AToken, const QString &AQueryId,
                  const QString &AVariables, QString &AContent, TGqlErrors &AErrors);

    // Start one operation on a new request thread; ACallback runs on the main thread with
    // AModel as sender, unless AModel was destroyed meanwhile (the reply is then dropped) or
    // shutdown began (WaitForGqlThreads). GUI thread only. Throw Exception when the id is not
    // defined.
    void QueryAsync(TObject *AModel, const QString &AUrl, const QString &AToken,
                    const QString &AQueryId, const QString &AVariables,
                    TOnGqlQueryCompletedRef ACallback);
    void MutationAsync(TObject *AModel, const QString &AUrl, const QString &AToken,
                       const QString &AQueryId, const QString &AVariables,
                       TOnGqlQueryCompletedRef ACallback);

    // The request routine behind every call. Never throws.
    void ExecuteRequest(const QString &AUrl, const QString &AToken, const TGraphqlObject &AOperator,
                        const QString &AVariables, bool &ASucceed, QString &AContent,
                        TGqlErrors &AErrors);

    // The request body for one operation (UTF-8).
    [[nodiscard]] static QByteArray BuildRequestBody(const TGraphqlObject &AOperator,
                                                     const QString &AVariables);

    // Definitions by id (any letter case); nullptr when missing.
    [[nodiscard]] const TGraphqlObject *FindQuery(const QString &AQueryId) const;
    [[nodiscard]] const TGraphqlObject *FindMutation(const QString &AQueryId) const;
    [[nodiscard]] int QueryCount() const { return static_cast<int>(FQueries.size()); }
    [[nodiscard]] int MutationCount() const { return static_cast<int>(FMutations.size()); }

    // Consecutive replies with a status of 500 or more.
    [[nodiscard]] int ServerErrorCount() const { return FServerErrorCount.load(); }
    // Puts the counter back to 0 (tests; the program never does).
    void ResetServerErrorCount() { FServerErrorCount = 0; }

    // The largest reply (after decoding) a request accepts; a larger one fails with
    // "REQUEST_FAIL" and nothing of it is parsed.
    void SetMaxReplyBytes(qint64 ABytes) { FMaxReplyBytes = ABytes; }
    [[nodiscard]] qint64 MaxReplyBytes() const { return FMaxReplyBytes.load(); }
    static constexpr qint64 kDefaultMaxReplyBytes = 32 * 1024 * 1024;

    // Whether requests keep their connection for later ones (on by default).
    void SetConnectionReuse(bool AReuse) { FReuseConnections = AReuse; }
    [[nodiscard]] bool ConnectionReuse() const { return FReuseConnections.load(); }

    // Shutdown: aborts transfers in flight, drops callbacks not yet delivered and waits (bounded)
    // for the running request threads. Later async calls send nothing and never call back.
    void WaitForThreads();
    [[nodiscard]] bool IsShuttingDown() const { return FShuttingDown->load(); }
    // Requests registered whose callback has not run (or been dropped) yet.
    [[nodiscard]] int RunningThreadCount() const;

    // Renewals of the access token that reached the main window (diagnostics, tests).
    [[nodiscard]] int RenewalCount() const { return FRenewalCount.load(); }

private:
    friend class TGqlThread;

    void Load(const QString &ADefinitionsText);
    void ExecuteRequestOnce(const QString &AUrl, const QString &AToken,
                            const TGraphqlObject &AOperator, const QString &AVariables,
                            bool &ASucceed, QString &AContent, TGqlErrors &AErrors,
                            int ARenewalsLeft);
    TGqlHttpReply PostRequest(const QString &AUrl, const QString &AToken, const QByteArray &ABody);
    // Asks the main window for a token to replace AExpiredToken; concurrent askers with the
    // same expired token share one renewal. False when none was obtained.
    bool RenewAccessToken(const QString &AExpiredToken, QString &ANewToken);
    void StartThread(TObject *AModel, const QString &AUrl, const QString &AToken,
                     std::shared_ptr<const TGraphqlObject> AOperator, const QString &AVariables,
                     TOnGqlQueryCompletedRef ACallback);
    // The definition of AQueryId; throws Exception(AMissingText + id) when there is none.
    [[nodiscard]] std::shared_ptr<const TGraphqlObject>
    Lookup(const QHash<QString, std::shared_ptr<TGraphqlObject>> &ADefinitions,
           const QString &AQueryId, const QString &AMissingText) const;

    QHash<QString, std::shared_ptr<TGraphqlObject>> FQueries;
    QHash<QString, std::shared_ptr<TGraphqlObject>> FMutations;

    std::atomic<int> FServerErrorCount{0};
    std::atomic<bool> FReuseConnections{true};
    std::atomic<qint64> FMaxReplyBytes{kDefaultMaxReplyBytes};
    std::atomic<int> FRenewalCount{0};
    // Shared with transfers in flight as their abort flag.
    std::shared_ptr<std::atomic<bool>> FShuttingDown = std::make_shared<std::atomic<bool>>(false);

    struct TRenewal
    {
        QString From;
        QString To;
        bool InProgress = false;
        bool Ok = false;
    };
    std::mutex FRenewalLock;
    std::condition_variable FRenewalDone;
    TRenewal FRenewal;

    struct TRegistry;
    std::shared_ptr<TRegistry> FRegistry;
};

// The program's GraphQL module, created thread-safely on first use (which loads the
// definitions). It lives until the program ends.
[[nodiscard]] TGraphQLModule &GraphQLModule();

// At shutdown: see TGraphQLModule::WaitForThreads; afterwards the program's hand-over pool is
// shut down too (no answer of any work reaches the main thread any more). A second call does
// nothing more.
void WaitForGqlThreads();

// What one GraphQL reply says, read without side effects (no renewal, no log entry, no clock).
struct TGqlReplyReading
{
    bool Succeed = false; // a 2xx reply whose "data" holds the result key
    QString Content;      // the result's JSON text on success, else the whole reply text
    // The server's errors; when the reply failed without any, the one error that says why:
    // "INVALID_RESPONSE" (2xx without the result) or "REQUEST_FAIL" (another status).
    TGqlErrors Errors;
    bool HasServerErrors = false; // the reply carried a non-empty "errors" array
    QString ServerErrorsText;     // that array as compact JSON
};

// Reads the text and status of a reply below 500 for the operation whose result key is
// AResultTypeName. Throws Exception for a 2xx reply that is not JSON, and for any reply nesting
// deeper than kMaxJsonDepth (messages quote at most the reply's first 2000 characters).
[[nodiscard]] TGqlReplyReading ReadGqlReply(const QString &AText, int AStatusCode,
                                            const QString &AResultTypeName);

// The window of server times that may move the server clock: 2020-01-01 to 2100-01-01 UTC.
inline constexpr double kEarliestServerTimeMs = 1577836800000.0;
inline constexpr double kLatestServerTimeMs = 4102444800000.0;
// True for a finite Unix-millisecond time inside that window.
[[nodiscard]] bool IsPlausibleServerTimeMs(double AUnixMs);

// Reason phrase of an HTTP status of 500 or more ("Internal Server Error"); empty for others.
[[nodiscard]] QString ServerErrorReason(int AStatusCode);
