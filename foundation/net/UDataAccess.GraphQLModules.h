#pragma once

// The GraphQL client: the definitions of every operation the program knows, the request and
// its reply, token renewal through the main window, the server-error limit and the server clock.
//
// Threads: Query and Mutation wait for their reply on the calling thread; QueryAsync and
// MutationAsync (TGqlThread) wait on the program's transfer thread (UDataAccess.CurlClients.h),
// read the reply on the hand-over pool (UHandOvers.h), renew an expired token and call back on
// the main thread: no thread waits for the network on their behalf. The definitions are only
// read after construction. The server-error counter and the token renewal are shared by all
// requests and guarded.

#include "UDataAccess.Types.h"
#include "ULifetimes.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class TJsonValueText; // UJsonDocuments.h
struct THttpRequest;
struct THttpResponse;

// What one reply (or its absence) makes of a request, before any renewal.
struct TGqlOutcome
{
    bool Succeed = false;
    QString Content; // empty on success when a TGqlResultTextReader read the result
    TGqlErrors Errors;
    // The server said "EXPIRED_TOKEN" and a main window can renew the token: the request is
    // repeated with a new one, or fails with "TOKEN_REGENERATE_FAILED".
    bool IsTokenExpired = false;
};

// Reads a successful reply's result (its JSON text, UTF-8, and the reply's parsed element of it
// where the reply was parsed: valid during the call) where the reply is read, off the main
// thread, before the callback is handed to the main thread; the outcome's Content then stays
// empty. It touches nothing the main thread uses and throws nothing: what it made, or why it
// failed, it keeps for the callback. It may run again when the request is sent again.
using TGqlResultTextReader = std::function<void(const TJsonValueText &AResult)>;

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
    // defined. AReadResultText, when given, reads the result before the callback runs.
    void QueryAsync(TObject *AModel, const QString &AUrl, const QString &AToken,
                    const QString &AQueryId, const QString &AVariables,
                    TOnGqlQueryCompletedRef ACallback, TGqlResultTextReader AReadResultText = {});
    void MutationAsync(TObject *AModel, const QString &AUrl, const QString &AToken,
                       const QString &AQueryId, const QString &AVariables,
                       TOnGqlQueryCompletedRef ACallback,
                       TGqlResultTextReader AReadResultText = {});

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

    // The answer to a renewal: true with the new token, or false.
    using TRenewalAnswer = std::function<void(bool ARenewed, const QString &AToken)>;
    // Asks for a token in place of AExpiredToken, which the server (or the live-event
    // connection) called expired, without waiting for it: AAnswer runs once, at once when the
    // answer is known, else on the thread that ends the renewal (the main thread as a rule); a
    // caller hands it over where it needs it. One renewal runs at a time, for every thread:
    // whoever meets it waits for its answer. Any thread.
    void RenewAccessTokenAsync(const QString &AExpiredToken, TRenewalAnswer AAnswer);
    // How long a renewal may take: its request's time limit and the main window's hand-over.
    // Past it the renewal counts as refused for all its waiters, and the next request asks
    // again.
    static constexpr int kRenewalLimitMs = 130000;
    // Another limit for the renewals that start from now on (tests).
    void SetRenewalLimitMs(int AMs) { FRenewalLimitMs = AMs; }

private:
    friend class TGqlThread;

    // A request renews an expired token at most this often.
    static constexpr int kMaxTokenRenewals = 1;

    void Load(const QString &ADefinitionsText);
    // The checks before anything is sent (a token where one is required, the server-error
    // limit). False with the error in AErrors when the request must not be sent.
    bool MaySend(const TGraphqlObject &AOperator, const QString &AToken, TGqlErrors &AErrors);
    // The HTTP request of one operation; false (with the outcome filled) when the module is
    // shutting down and nothing may be sent.
    bool MakeRequest(const QString &AUrl, const QString &AToken, const TGraphqlObject &AOperator,
                     const QString &AVariables, THttpRequest &ARequest, TGqlOutcome &AOutcome);
    // Reads a transfer's reply: the error counter, the clock, the logs, and the result through
    // AReadResultText when one is given. Any thread; never throws.
    void Interpret(const THttpResponse &AResponse, const TGraphqlObject &AOperator,
                   const QString &AVariables, TGqlOutcome &AOutcome,
                   const TGqlResultTextReader &AReadResultText = {});
    // The outcome of a request whose expired token could not be renewed.
    static void RefuseRenewal(TGqlOutcome &AOutcome);

    // Renewals finished so far: a request notes it when it is made (RenewalMark).
    [[nodiscard]] std::uint64_t RenewalMark();
    // A new token for a request made at AMadeAt (RenewalMark) whose token AExpiredToken the
    // server called expired. A renewal that ended after the request was made answers it: a
    // refusal answers every such request, a new token those that carried the token it replaced.
    // Otherwise the main window is asked; requests that meet a renewal in progress wait for it.
    // The synchronous form waits on the calling thread, up to the renewal's deadline; on the
    // main thread, which delivers the renewal's answer, it never waits: a renewal not answered
    // at once refuses it. False when no token was obtained.
    bool RenewAccessToken(const QString &AExpiredToken, std::uint64_t AMadeAt, QString &ANewToken);
    void RenewAccessTokenAsync(const QString &AExpiredToken, std::uint64_t AMadeAt,
                               TRenewalAnswer AAnswer);
    // The renewal a request waits for: Serial 0 when it was answered already.
    struct TJoinedRenewal
    {
        std::uint64_t Serial = 0;
        std::chrono::steady_clock::time_point Deadline;
    };
    // Joins the renewal in progress, starts one, or answers at once from the last one.
    TJoinedRenewal JoinRenewal(const QString &AExpiredToken, std::uint64_t AMadeAt,
                               TRenewalAnswer AAnswer);
    // Ends the renewal ASerial as refused ALimitMs from now, should it still be in progress.
    void EndRenewalAtDeadline(std::uint64_t ASerial, int ALimitMs);
    // Asks the main window for the renewal ASerial; its answer (now or later) ends it.
    void AskMainWindow(std::uint64_t ASerial, const QString &AExpiredToken);
    // Ends the renewal ASerial (when it is still the one in progress) and answers its waiters;
    // false when it had ended already.
    bool FinishRenewal(std::uint64_t ASerial, bool ARenewed, const QString &AToken);
    void StartThread(TObject *AModel, const QString &AUrl, const QString &AToken,
                     std::shared_ptr<const TGraphqlObject> AOperator, const QString &AVariables,
                     TOnGqlQueryCompletedRef ACallback, TGqlResultTextReader AReadResultText);
    // The definition of AQueryId in ADefinitions (by lower-case id) or AAsWritten (by id as
    // written), as held there (valid until the next reload); nullptr when there is none.
    [[nodiscard]] static const std::shared_ptr<TGraphqlObject> *
    Find(const QHash<QString, std::shared_ptr<TGraphqlObject>> &ADefinitions,
         const QHash<QString, std::shared_ptr<TGraphqlObject>> &AAsWritten,
         const QString &AQueryId);
    // The same; throws Exception(AMissingText + id) when there is none.
    [[nodiscard]] static std::shared_ptr<const TGraphqlObject>
    Lookup(const QHash<QString, std::shared_ptr<TGraphqlObject>> &ADefinitions,
           const QHash<QString, std::shared_ptr<TGraphqlObject>> &AAsWritten,
           const QString &AQueryId, const QString &AMissingText);

    // The body's start ("query" and "operationName") and end ("variables") of one request.
    [[nodiscard]] static QByteArray RequestBodyStart(const TGraphqlObject &AOperator);
    [[nodiscard]] static QByteArray RequestBodyEnd(const QString &AVariables);

    // Definitions by lower-case id, and the same by their ids as written (a caller names an
    // operation as it is written: found without a lower-case copy of the id).
    QHash<QString, std::shared_ptr<TGraphqlObject>> FQueries;
    QHash<QString, std::shared_ptr<TGraphqlObject>> FMutations;
    QHash<QString, std::shared_ptr<TGraphqlObject>> FQueriesAsWritten;
    QHash<QString, std::shared_ptr<TGraphqlObject>> FMutationsAsWritten;
    // Each definition's RequestBodyStart, made when the definitions are loaded.
    QHash<const TGraphqlObject *, QByteArray> FBodyStarts;

    std::atomic<int> FServerErrorCount{0};
    std::atomic<bool> FReuseConnections{true};
    std::atomic<qint64> FMaxReplyBytes{kDefaultMaxReplyBytes};
    std::atomic<int> FRenewalCount{0};
    std::atomic<int> FRenewalLimitMs{kRenewalLimitMs};
    // Shared with transfers in flight as their abort flag.
    std::shared_ptr<std::atomic<bool>> FShuttingDown = std::make_shared<std::atomic<bool>>(false);

    // The last renewal (or the one in progress) and those waiting for its answer.
    struct TRenewal
    {
        QString From;
        QString To;
        bool InProgress = false;
        bool Ok = false;
        std::uint64_t Serial = 0;
        std::chrono::steady_clock::time_point Deadline;
        std::vector<TRenewalAnswer> Waiters;
    };
    std::mutex FRenewalLock;
    TRenewal FRenewal;
    std::uint64_t FRenewalsFinished = 0;

    struct TRegistry;
    std::shared_ptr<TRegistry> FRegistry;
    // For the main thread's deadline timers, which may outlive a module (tests make several).
    TLifetime FLifetime;
    TLifetimeToken FAlive;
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
    // Of the server's errors the first kMaxKeptGqlErrors are kept; the others are only counted.
    TGqlErrors Errors;
    bool HasServerErrors = false; // the reply carried a non-empty "errors" array
    int ServerErrorCount = 0;     // its elements, kept or not
    // That array as compact JSON, cut after kMaxGqlErrorsTextChars characters (for log lines).
    QString ServerErrorsText;
};

// However many errors a reply lists, a reading keeps this many (each with its element's text)
// and the start of the list's text: a reply of a million empty errors costs what its bytes cost
// to parse, not a million error records.
inline constexpr int kMaxKeptGqlErrors = 100;
inline constexpr qsizetype kMaxGqlErrorsTextChars = 4000;

// Reads the text and status of a reply below 500 for the operation whose result key is
// AResultTypeName. Throws Exception for a 2xx reply that is not JSON, and for any reply nesting
// deeper than kMaxJsonDepth (messages quote at most the reply's first 2000 characters).
// Linear in the reply's size, also where objects hold many names.
[[nodiscard]] TGqlReplyReading ReadGqlReply(const QString &AText, int AStatusCode,
                                            const QString &AResultTypeName);
// The same for the reply's bytes (UTF-8) as they came.
[[nodiscard]] TGqlReplyReading ReadGqlReply(std::string_view AUtf8, int AStatusCode,
                                            const QString &AResultTypeName);
// The same, handing a successful reading's result to AReadResult before it returns, with what
// was read of the reply so far (its errors); the reading's Content stays empty then. The result
// comes as the element of the reply's parsed document where simdjson parsed the reply (nothing
// of it is parsed again), else as its text. AHasSpareBytes: at least
// kHttpReplySpareBytes readable bytes follow AUtf8 (THttpResponse::HasSpareBytes), so the
// reply is parsed where it is instead of copied first.
using TGqlResultRead =
    std::function<void(const TGqlReplyReading &AReading, const TJsonValueText &AResult)>;
[[nodiscard]] TGqlReplyReading ReadGqlReply(std::string_view AUtf8, int AStatusCode,
                                            const QString &AResultTypeName,
                                            const TGqlResultRead &AReadResult,
                                            bool AHasSpareBytes = false);

// The window of server times that may move the server clock: 2020-01-01 to 2100-01-01 UTC.
inline constexpr double kEarliestServerTimeMs = 1577836800000.0;
inline constexpr double kLatestServerTimeMs = 4102444800000.0;
// True for a finite Unix-millisecond time inside that window.
[[nodiscard]] bool IsPlausibleServerTimeMs(double AUnixMs);

// Reason phrase of an HTTP status of 500 or more ("Internal Server Error"); empty for others.
[[nodiscard]] QString ServerErrorReason(int AStatusCode);
