/*
 * Runs the GraphQL module's synchronous and asynchronous calls over HTTPS and checks definitions,
 * request bodies, token renewal, error counting, certificates, the clock, shutdown and the log.
 * One server is shared by the suite and steered by Control commands, so it is reset before each
 * test, while module, log capture and window double are new. A test usually arranges a fault,
 * makes a call and compares the answer with the server's own record of requests. Asynchronous
 * answers and posted window messages need a running event loop, so tests process events before
 * they look at them.
 */
#include "TestCertificates.h"
#include "TestHttpServer.h"
#include "UDataAccess.CurlClients.h"
#include "UDataAccess.GraphQLModules.h"
#include "USystemTimes.h"
#include "UTypes.Messages.h"
#include "support/NetTestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

namespace {

using json = nlohmann::ordered_json;

// Plays the object on whose behalf an asynchronous call is made. It needs no members: what matters
// is whether it still exists when the reply arrives.
class TRecordDouble final : public TObject
{
};

// Filled by the callback of StartStoreUsers. The other fields keep their defaults until Done is
// true, and a callback that never runs leaves Done false, which some tests check for.
struct TCallResult
{
    bool Done = false;
    bool Succeed = false;
    QString Content;
    TGqlErrors Errors;
    QString QueryName;
};

// A module of the test's own against the suite's stand-in (reset before each test).
class GraphQLModuleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Server = TTestServer::Shared(); }
    static void TearDownTestSuite() { Server.reset(); }

    void SetUp() override
    {
        // A failed ASSERT here skips the test body, but GoogleTest still calls TearDown. Module is
        // null in that case, hence the check there.
        ASSERT_TRUE(Server->IsRunning()) << Server->Error().toStdString();
        Server->Control("reset");
        TCurlClient::SetExtraCaFile(TTestServer::CaFile());
        SystemTime()->SetTimeSpan(0);
        // A new module each time, so the count of server errors and the remembered renewals start
        // from nothing.
        Module = std::make_unique<TGraphQLModule>(GeneratedDefinitionsText());
        Url = Server->GraphqlUrl();
    }

    void TearDown() override
    {
        if (Module)
            Module->WaitForThreads();
    }

    // Reads the server's record, not the module's, so it also proves that a call sent nothing. A
    // sign-in made by the test counts too, unless the record was cleared after it.
    int GraphqlRequestCount()
    {
        return static_cast<int>(Server->Control("requests", {{"path", "/graphql"}}).size());
    }

    // The window double's renewal: a synchronous generateAccessToken on the GUI thread.
    void AnswerRenewalWithServerToken()
    {
        // Tokens is read when the message arrives, so the test has to sign in before a token
        // expires. The inner mutation is sent without an access token, and a failure of it becomes
        // the answer 0, a refused renewal.
        Window.On<UmAccessTokenExpired>([this](UmAccessTokenExpired &AMessage) -> TLResult {
            QString content;
            TGqlErrors errors;
            const QString variables =
                QStringLiteral(R"({"refreshToken":"%1"})").arg(Tokens.RefreshToken);
            if (!Module->Mutation(Url, {}, QStringLiteral("generateAccessToken.gql"), variables,
                                  content, errors))
                return 0;
            const auto reply = json::parse(content.toStdString());
            AMessage.AccessToken =
                QString::fromStdString(reply.at("accessToken").get<std::string>());
            return 1;
        });
    }

    // The callback shares ownership of the result, so it may run after the caller has let go of
    // it. AModel has to stay alive for as long as the answer is wanted.
    std::shared_ptr<TCallResult> StartStoreUsers(TObject *AModel, const QString &AToken)
    {
        auto result = std::make_shared<TCallResult>();
        Module->QueryAsync(AModel, Url, AToken, QStringLiteral("storeUsers.gql"), QString(),
                           [result](TObject *, const QString &AName, const QString &, bool ASucceed,
                                    const QString &AContent, const TGqlErrors &AErrors) {
                               result->Done = true;
                               result->Succeed = ASucceed;
                               result->Content = AContent;
                               result->Errors = AErrors;
                               result->QueryName = AName;
                           });
        return result;
    }

    // Module is declared after Logs and Window and is therefore destroyed before them.
    inline static std::shared_ptr<TTestServer> Server;
    TScopedCapturingLogger Logs;
    TMainWindowDouble Window;
    std::unique_ptr<TGraphQLModule> Module;
    QString Url;
    TTokens Tokens;
};

TEST_F(GraphQLModuleTest, DefinitionsAreFoundInAnyLetterCaseAndOnlyInTheirKind)
{
    // Letter case does not matter in either lookup, but queries and mutations are kept apart:
    // "loginUser.gql" exists as a mutation and is still not found as a query.
    EXPECT_NE(Module->FindQuery(QStringLiteral("STORE.gql")), nullptr);
    EXPECT_NE(Module->FindMutation(QStringLiteral("LOGINUSER.GQL")), nullptr);
    EXPECT_EQ(Module->FindQuery(QStringLiteral("loginUser.gql")), nullptr);
    QString content;
    TGqlErrors errors;
    // An unknown id is reported by an exception, not through the errors argument. FAIL() returns
    // from the test if none is thrown. The texts of the two calls differ in the letter case of
    // "Query", so each is compared exactly.
    try {
        Module->Query(Url, {}, QStringLiteral("loginUser.gql"), {}, content, errors);
        FAIL() << "a mutation id was found as a query";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Cannot find GraphQL Query definition :loginUser.gql"));
    }
    try {
        // The asynchronous call also throws on the calling thread, before anything is started; the
        // callback may therefore be left empty here.
        Module->QueryAsync(nullptr, Url, {}, QStringLiteral("nothing.gql"), {}, {});
        FAIL();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot find GraphQL query definition :nothing.gql"));
    }
    EXPECT_THROW(Module->MutationAsync(nullptr, Url, {}, QStringLiteral("store.gql"), {}, {}),
                 Exception);
    EXPECT_EQ(GraphqlRequestCount(), 0);
}

// Ids that differ in letter case only name one definition, the last loaded, however the caller
// writes the id.
TEST(GraphQLModuleIdsTest, IdsDifferingInLetterCaseNameTheLastLoadedDefinition)
{
    // "Store.gql" and "store.gql" fall on the same key, so "second" replaces "first". The mutation
    // with that id is left alone and stays "third", since the two kinds do not share their ids.
    const TGraphQLModule module(QStringLiteral(
        R"({"queries": [{"queryId": "Store.gql", "operationName": "first", "code": "query first { a }"},)"
        R"( {"queryId": "store.gql", "operationName": "second", "code": "query second { a }"}],)"
        R"( "mutations": [{"queryId": "Store.gql", "operationName": "third", "code": "mutation third { a }"}]})"));
    for (const QString &id :
         {QStringLiteral("Store.gql"), QStringLiteral("store.gql"), QStringLiteral("STORE.GQL")}) {
        const TGraphqlObject *query = module.FindQuery(id);
        ASSERT_NE(query, nullptr) << id.toStdString();
        EXPECT_EQ(query->OperationName, QStringLiteral("second")) << id.toStdString();
        const TGraphqlObject *mutation = module.FindMutation(id);
        ASSERT_NE(mutation, nullptr) << id.toStdString();
        EXPECT_EQ(mutation->OperationName, QStringLiteral("third")) << id.toStdString();
    }
}

TEST_F(GraphQLModuleTest, RequestBodyHasTheExactShape)
{
    // The code is escaped as a JSON string: line breaks, the carriage return, quotes and the
    // backslash turn into two characters each. The variables are inserted as they are, so the
    // caller has to pass valid JSON.
    TGraphqlObject op;
    op.Code = QStringLiteral("query a($x: Int) {\n  a(x: $x) { \"b\" \\ }\r\n}");
    op.OperationName = QStringLiteral("a");
    EXPECT_EQ(QString::fromUtf8(TGraphQLModule::BuildRequestBody(op, QStringLiteral(R"({"x":1})"))),
              QStringLiteral(R"({ "query": "query a($x: Int) {\n  a(x: $x) { \"b\" \\ }\r\n}", )"
                             R"("operationName":"a", "variables": {"x":1} })"));
    // With neither an operation name nor variables, both members are left out altogether rather
    // than sent empty.
    op.OperationName.clear();
    op.Code = QStringLiteral("{ a }");
    EXPECT_EQ(TGraphQLModule::BuildRequestBody(op, {}), QByteArray(R"({ "query": "{ a }" })"));
}

TEST_F(GraphQLModuleTest, SignsInWithAPasswordDigestAndReadsStoreUsersAndAStore)
{
    Tokens = SignInFixtureUser(*Module, Url);
    EXPECT_FALSE(Tokens.AccessToken.isEmpty());

    QString content;
    TGqlErrors errors;
    ASSERT_TRUE(Module->Query(Url, Tokens.AccessToken, QStringLiteral("storeUsers.gql"),
                              QStringLiteral(R"({"orderOption":["status","createdAt"]})"), content,
                              errors))
        << content.toStdString();
    // The content is the value under the result key, here a bare array, so it is parsed without a
    // "data" level around it.
    const auto links = json::parse(content.toStdString());
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[2]["store"]["name"], "달베노 치킨 본점");

    ASSERT_TRUE(Module->Query(Url, Tokens.AccessToken, QStringLiteral("store.gql"),
                              QStringLiteral(R"({"conditions":{"storeId":101}})"), content,
                              errors));
    EXPECT_EQ(json::parse(content.toStdString())["deliveryAgencyStores"].size(), 3u);

    // The bearer token went with the store read; the sign-in went without one.
    const auto requests = Server->Control("requests", {{"path", "/graphql"}});
    // The indexes follow the order of sending: 0 is the sign-in, 1 the store users, 2 the store.
    EXPECT_FALSE(requests[0]["headers"].contains("authorization"));
    EXPECT_EQ(requests[2]["headers"]["authorization"],
              ("Bearer " + Tokens.AccessToken).toStdString());
}

TEST_F(GraphQLModuleTest, TokenRequiredButMissingSendsNothing)
{
    QString content;
    TGqlErrors errors;
    // A missing token is an ordinary failure, unlike an unknown id: the call returns false with
    // one error, and the check comes before anything is sent.
    EXPECT_FALSE(Module->Query(Url, {}, QStringLiteral("store.gql"), {}, content, errors));
    ASSERT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors.GetError(0).Category, QStringLiteral("REQUEST_FAIL"));
    EXPECT_EQ(errors.GetError(0).Code, QStringLiteral("REQUEST_FAIL_ACCESSTOKEN_ISNULL"));
    EXPECT_EQ(GraphqlRequestCount(), 0);
}

TEST_F(GraphQLModuleTest, ExpiredTokenIsRenewedOnceAndTheCallRepeated)
{
    Tokens = SignInFixtureUser(*Module, Url);
    AnswerRenewalWithServerToken();
    Server->Control("expireTokens");
    // Drops the sign-in from the record, so that the indexes below start at the first call with
    // the expired token.
    Server->Control("requests", {{"clear", true}});

    TRecordDouble record;
    auto result = StartStoreUsers(&record, Tokens.AccessToken);
    ASSERT_TRUE(ProcessEventsUntil([&] { return result->Done; }));
    EXPECT_TRUE(result->Succeed) << result->Content.toStdString();
    // The callback gets the operation name, without the ".gql" of the id that was passed in.
    EXPECT_EQ(result->QueryName, QStringLiteral("storeUsers"));
    EXPECT_EQ(Window.Count(UmAccessTokenExpired::Id), 1);
    EXPECT_EQ(Server->Control("stats")["renewals"], 1);
    // storeUsers, generateAccessToken, storeUsers again with the new token.
    const auto requests = Server->Control("requests", {{"path", "/graphql"}});
    ASSERT_EQ(requests.size(), 3u);
    // The repeat must carry another token than the first attempt, or it would have met the same
    // refusal.
    EXPECT_NE(requests[2]["headers"]["authorization"], requests[0]["headers"]["authorization"]);
}

TEST_F(GraphQLModuleTest, ATokenExpiredAgainAfterRenewalIsNotRenewedTwice)
{
    Tokens = SignInFixtureUser(*Module, Url);
    // The renewal hands out a token the server already regards as expired.
    Window.On<UmAccessTokenExpired>([this](UmAccessTokenExpired &AMessage) -> TLResult {
        AMessage.AccessToken = Tokens.AccessToken;
        return 1;
    });
    Server->Control("expireTokens");
    QString content;
    TGqlErrors errors;
    // The first attempt is refused as expired, the renewal returns the same token, and the repeat
    // is refused again. The call has to stop there, as a second renewal could go on without end.
    EXPECT_FALSE(Module->Query(Url, Tokens.AccessToken, QStringLiteral("storeUsers.gql"), {},
                               content, errors));
    ASSERT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors.GetError(0).Code, QStringLiteral("TOKEN_REGENERATE_FAILED"));
    EXPECT_EQ(Window.Count(UmAccessTokenExpired::Id), 1);
    EXPECT_EQ(GraphqlRequestCount(), 3); // sign-in, first try, one repeat
}

TEST_F(GraphQLModuleTest, RefusedRenewalFailsWithTokenRegenerateFailed)
{
    Tokens = SignInFixtureUser(*Module, Url);
    // The answer 0 means that no token could be had. The asynchronous call then delivers exactly
    // one error of the module's own in place of the server's reply.
    Window.On<UmAccessTokenExpired>([](UmAccessTokenExpired &) -> TLResult { return 0; });
    Server->Control("expireTokens");
    TRecordDouble record;
    auto result = StartStoreUsers(&record, Tokens.AccessToken);
    ASSERT_TRUE(ProcessEventsUntil([&] { return result->Done; }));
    EXPECT_FALSE(result->Succeed);
    ASSERT_EQ(result->Errors.Count(), 1);
    EXPECT_EQ(result->Errors.GetError(0).Code, QStringLiteral("TOKEN_REGENERATE_FAILED"));
    EXPECT_EQ(result->Errors.GetError(0).Message,
              QStringLiteral("Failed to obtain a new access token."));
}

TEST_F(GraphQLModuleTest, ConcurrentExpiredRepliesShareOneRenewal)
{
    Tokens = SignInFixtureUser(*Module, Url);
    AnswerRenewalWithServerToken();
    Server->Control("expireTokens");
    constexpr int kCalls = 6;
    std::vector<std::shared_ptr<TCallResult>> results;
    TRecordDouble record;
    // All six calls carry the same expired token. Whether an expired reply comes while the renewal
    // runs or after it, the one result has to serve it.
    for (int i = 0; i < kCalls; ++i)
        results.push_back(StartStoreUsers(&record, Tokens.AccessToken));
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return std::all_of(results.begin(), results.end(), [](const auto &r) { return r->Done; });
    }));
    for (const auto &r : results)
        EXPECT_TRUE(r->Succeed) << r->Content.toStdString();
    EXPECT_EQ(Window.Count(UmAccessTokenExpired::Id), 1);
    // The module's own count, checked beside the messages that reached the window double: both
    // have to show a single renewal.
    EXPECT_EQ(Module->RenewalCount(), 1);
}

TEST_F(GraphQLModuleTest, SixServerErrorsThenRefusalAndTheMainWindowIsTold)
{
    // The server fails exactly six requests. The module stops sending after six errors in a row,
    // so the server's count and the module's limit meet at the same call.
    Server->Control("fail", {{"status", 500}, {"count", 6}, {"body", "boom"}});
    QString content;
    TGqlErrors errors;
    for (int i = 1; i <= 6; ++i) {
        EXPECT_FALSE(
            Module->Query(Url, {}, QStringLiteral("termsAndPolicies.gql"), {}, content, errors));
        ASSERT_EQ(errors.Count(), 1);
        EXPECT_EQ(errors.GetError(0).Category, QStringLiteral("INTERNAL_SERVER_ERROR"));
        EXPECT_EQ(errors.GetError(0).Code, QStringLiteral("Internal Server Error"));
        EXPECT_EQ(errors.GetError(0).Message, QStringLiteral("boom"));
        EXPECT_EQ(Module->ServerErrorCount(), i);
        // The condition never holds, so this simply runs the event loop for 10 ms and gives a
        // posted message the chance to arrive. The window may hear of the limit at the sixth error
        // and not before.
        ProcessEventsUntil([] { return false; }, 10);
        EXPECT_EQ(Window.Count(UmServerErrorLimitExceeded::Id), i == 6 ? 1 : 0)
            << "after error " << i;
    }
    // The seventh call sends nothing and tells the main window again.
    EXPECT_FALSE(
        Module->Query(Url, {}, QStringLiteral("termsAndPolicies.gql"), {}, content, errors));
    ASSERT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors.GetError(0).Code, QStringLiteral("INTERNAL_SERVER_ERROR_LIMIT_EXCEEDED"));
    // Still six: the seventh call was refused before it reached the network. It posts the second
    // message, which the wait below looks for.
    EXPECT_EQ(GraphqlRequestCount(), 6);
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return Window.PostedCount(UmServerErrorLimitExceeded::Id) == 2; }));
}

TEST_F(GraphQLModuleTest, AReplyBelow500ResetsTheServerErrorCount)
{
    struct TCase
    {
        int Status;
        const char *Reason;
    };
    // Five failures, one fewer than the six after which the module stops sending. With a sixth
    // entry the request of status 400 below would be refused unsent and could not reset the count.
    // Status 507 has an empty reason, so an empty code is expected.
    const TCase cases[] = {{502, "Bad Gateway"},
                           {503, "Service Unavailable"},
                           {504, "Gateway Time-out"},
                           {507, ""},
                           {500, "Internal Server Error"}};
    QString content;
    TGqlErrors errors;
    for (const auto &c : cases) {
        Server->Control("fail", {{"status", c.Status}});
        EXPECT_FALSE(
            Module->Query(Url, {}, QStringLiteral("termsAndPolicies.gql"), {}, content, errors));
        EXPECT_EQ(errors.GetError(0).Code, QString::fromUtf8(c.Reason));
    }
    EXPECT_EQ(Module->ServerErrorCount(), 5);
    // A refusal of status 400 still shows a server that answers properly, so it ends the run of
    // failures: the count goes from 5 to 0.
    Server->Control("fail", {{"status", 400}, {"body", "{}"}});
    Module->Query(Url, {}, QStringLiteral("termsAndPolicies.gql"), {}, content, errors);
    EXPECT_EQ(Module->ServerErrorCount(), 0);
}

TEST_F(GraphQLModuleTest, TheServerErrorCountIsExactUnderConcurrentReplies)
{
    // Kept below six, so that no call is refused unsent and all five replies really reach the
    // counter.
    constexpr int kCalls = 5;
    Server->Control("fail", {{"status", 503}, {"count", kCalls}});
    std::vector<std::thread> workers;
    for (int i = 0; i < kCalls; ++i) {
        // Each thread has its own content and errors. The module, and with it the counter, is what
        // they share, so a lost update would show as a count below five.
        workers.emplace_back([this] {
            QString content;
            TGqlErrors errors;
            Module->Query(Url, {}, QStringLiteral("termsAndPolicies.gql"), {}, content, errors);
        });
    }
    // No ASSERT may stand between starting and joining: leaving the function with a joinable
    // std::thread ends the whole program.
    for (auto &w : workers)
        w.join();
    EXPECT_EQ(Module->ServerErrorCount(), kCalls);
}

TEST_F(GraphQLModuleTest, AServerSignedByAnotherCaIsRefused)
{
    // The stand-in's CA is trusted; this server's certificate comes from another one. (A server
    // of its own: a connection to the stand-in pooled by an earlier test would not be verified
    // again.)
    const auto other = TTestCertificates::Make({QStringLiteral("IP:127.0.0.1")});
    TTestHttpServer untrusted(other.ServerCertPem, other.ServerKeyPem);
    QString content;
    TGqlErrors errors;
    EXPECT_FALSE(Module->Query(untrusted.BaseUrl() + QStringLiteral("/graphql"), {},
                               QStringLiteral("termsAndPolicies.gql"), {}, content, errors));
    ASSERT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors.GetError(0).Code, QStringLiteral("REQUEST_FAIL"));
    EXPECT_TRUE(
        errors.GetError(0).Message.contains(QStringLiteral("certificate"), Qt::CaseInsensitive))
        << errors.GetError(0).Message.toStdString();
    // No HTTP status was received, so this does not count as a server error. The request count of
    // zero shows that the connection was given up before any request was sent.
    EXPECT_EQ(Module->ServerErrorCount(), 0);
    EXPECT_EQ(untrusted.RequestCount(), 0);
}

TEST_F(GraphQLModuleTest, AServerWhoseCertificateNamesAnotherHostIsRefused)
{
    // A certificate of a trusted CA, made for another host name than the one dialled.
    const auto certificates = TTestCertificates::Make({QStringLiteral("DNS:wrong.invalid")});
    QTemporaryDir caDir;
    QFile ca(caDir.filePath(QStringLiteral("ca.pem")));
    ASSERT_TRUE(ca.open(QIODevice::WriteOnly));
    ca.write(certificates.CaCertPem);
    ca.close();
    // Makes this CA trusted, so the host name remains the only reason to refuse the server. The
    // file disappears with caDir, and the next SetUp sets the path again.
    TCurlClient::SetExtraCaFile(ca.fileName());
    TTestHttpServer wrongHost(certificates.ServerCertPem, certificates.ServerKeyPem);
    QString content;
    TGqlErrors errors;
    EXPECT_FALSE(Module->Query(wrongHost.BaseUrl() + QStringLiteral("/graphql"), {},
                               QStringLiteral("termsAndPolicies.gql"), {}, content, errors));
    ASSERT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors.GetError(0).Code, QStringLiteral("REQUEST_FAIL"));
    EXPECT_EQ(wrongHost.RequestCount(), 0);
}

TEST_F(GraphQLModuleTest, ANoReplyFailureLeavesTheCounterAndSaysWhy)
{
    Server->Control("fail", {{"status", 500}});
    QString content;
    TGqlErrors errors;
    Module->Query(Url, {}, QStringLiteral("termsAndPolicies.gql"), {}, content, errors);
    // Starting from 1 rather than 0 lets the last check catch both mistakes: a failed connection
    // must neither raise the count nor reset it.
    ASSERT_EQ(Module->ServerErrorCount(), 1);
    const QString closedUrl = QStringLiteral("https://127.0.0.1:%1/graphql")
                                  .arg(TTestHttpServer::UnusedPort()); // nothing listens there
    EXPECT_FALSE(
        Module->Query(closedUrl, {}, QStringLiteral("termsAndPolicies.gql"), {}, content, errors));
    EXPECT_EQ(errors.GetError(0).Code, QStringLiteral("REQUEST_FAIL"));
    // What failed, in one line: an expected failure carries no stack trace.
    EXPECT_FALSE(content.isEmpty());
    // Without a reply body, the content repeats the error message, so a caller that shows only the
    // content still has the reason.
    EXPECT_EQ(errors.GetError(0).Message, content);
    EXPECT_FALSE(content.contains(QLatin1Char('\n'))) << content.toStdString();
    EXPECT_EQ(Module->ServerErrorCount(), 1);
}

// A refused connection is one short log line: what failed, not a stack trace.
TEST_F(GraphQLModuleTest, ARefusedConnectionLogsOneLine)
{
    const QString closedUrl = QStringLiteral("https://127.0.0.1:%1/graphql")
                                  .arg(TTestHttpServer::UnusedPort()); // nothing listens there
    QString content;
    TGqlErrors errors;
    // Remembers how much was logged so far, so the loop below looks only at what this one call
    // added.
    const std::size_t before = Logs.Logger().Entries().size();
    EXPECT_FALSE(
        Module->Query(closedUrl, {}, QStringLiteral("termsAndPolicies.gql"), {}, content, errors));
    int failed = 0;
    const auto entries = Logs.Logger().Entries();
    for (std::size_t i = before; i < entries.size(); ++i) {
        if (entries[i].Code != QLatin1String("GQL_REQEUST_FAILED"))
            continue;
        ++failed;
        EXPECT_FALSE(entries[i].Message.contains(QLatin1Char('\n')))
            << entries[i].Message.toStdString();
        // Message is searched for a real line break, Data for the two characters backslash and n,
        // the form a line break takes inside JSON text.
        EXPECT_FALSE(entries[i].Data.contains(QStringLiteral("\\n")))
            << entries[i].Data.toStdString();
    }
    EXPECT_EQ(failed, 1);
}

TEST_F(GraphQLModuleTest, TheTimestampHeaderOf2xxRepliesMovesTheServerClock)
{
    SystemTime()->SetTimeSpan(0);
    // The header is announced as "TimeStamp" here and as "timestamp" further down: its name is
    // matched in any letter case.
    Server->Control("clock", {{"offsetMs", 3600 * 1000}, {"headerName", "TimeStamp"}});
    QString content;
    TGqlErrors errors;
    ASSERT_TRUE(
        Module->Query(Url, {}, QStringLiteral("termsAndPolicies.gql"), {}, content, errors));
    // The span is kept in days: an offset of 3,600,000 ms is 1/24 of a day, and times 24 gives 1.0
    // hour. The tolerance of 0.01 hour leaves 36 seconds for the request itself.
    EXPECT_NEAR(SystemTime()->TimeSpan() * 24.0, 1.0, 0.01);

    // A reply of status 400 carrying the header leaves the clock alone.
    SystemTime()->SetTimeSpan(0);
    Server->Control("fail",
                    {{"status", 400}, {"body", "{}"}, {"headers", {{"timestamp", "1000"}}}});
    Module->Query(Url, {}, QStringLiteral("termsAndPolicies.gql"), {}, content, errors);
    EXPECT_EQ(SystemTime()->TimeSpan(), 0.0);
    // A value that is no number leaves it alone too.
    Server->Control("fail", {{"status", 200},
                             {"body", R"({"data":{"termsAndPolicies":[]}})"},
                             {"headers", {{"timestamp", "soon"}}}});
    EXPECT_TRUE(
        Module->Query(Url, {}, QStringLiteral("termsAndPolicies.gql"), {}, content, errors));
    EXPECT_EQ(SystemTime()->TimeSpan(), 0.0);
}

TEST_F(GraphQLModuleTest, ARecordFreedBeforeItsReplyArrivesNeverHearsOfIt)
{
    // Both replies are held back for 300 ms, so the record is freed while its request is still
    // under way. The token need not be valid, since the test asks whether the callback ran and not
    // whether the call succeeded.
    Server->Control("delay", {{"delayMs", 300}, {"count", 2}});
    auto freed = std::make_unique<TRecordDouble>();
    TRecordDouble kept;
    auto lost = StartStoreUsers(freed.get(), QStringLiteral("any-token"));
    auto delivered = StartStoreUsers(&kept, QStringLiteral("any-token"));
    freed.reset();
    // Waiting for the thread count to reach zero makes sure that the lost call has ended as well.
    // The 50 ms after it let a callback that was already queued run, so that Done staying false
    // means something.
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return delivered->Done && Module->RunningThreadCount() == 0; }));
    ProcessEventsUntil([] { return false; }, 50);
    EXPECT_FALSE(lost->Done);
}

TEST_F(GraphQLModuleTest, NoCallbackRunsOnceShutdownBegan)
{
    Server->Control("delay", {{"delayMs", 5000}});
    TRecordDouble record;
    auto pending = StartStoreUsers(&record, QStringLiteral("any-token"));
    // Waits until the server has recorded the request, so that the shutdown meets a call on the
    // wire and not one still to be sent.
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return Server->Control("requests", {{"path", "/graphql"}}).size() == 1;
    }));
    const auto started = std::chrono::steady_clock::now();
    Module->WaitForThreads();
    // Below the five seconds of the delay: the shutdown has to break off the request instead of
    // waiting for its reply.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
    // A call made after the shutdown is dropped quietly: no exception, no callback, and the
    // server's count stays at one.
    auto late = StartStoreUsers(&record, QStringLiteral("any-token"));
    ProcessEventsUntil([] { return false; }, 200);
    EXPECT_FALSE(pending->Done);
    EXPECT_FALSE(late->Done);
    EXPECT_EQ(GraphqlRequestCount(), 1);
}

TEST_F(GraphQLModuleTest, ReplyShapesDecideSuccess)
{
    Tokens = SignInFixtureUser(*Module, Url);
    QString content;
    TGqlErrors errors;

    // Errors beside data with the result key: success, the errors stay.
    Server->Control("denyStoreUsers");
    // Success depends on the result key being present in the data, so a caller has to look at the
    // errors even after a true return.
    EXPECT_TRUE(Module->Query(Url, Tokens.AccessToken, QStringLiteral("storeUsers.gql"), {},
                              content, errors));
    EXPECT_TRUE(errors.HasCode(QStringLiteral("AUTHORIZATION_DENY")));
    EXPECT_EQ(content, QStringLiteral("[]"));

    // data null: failure with the whole reply.
    const QString wrong = QStringLiteral(R"({"loginId":"store01","password":"00"})");
    // With data null there is no value to hand out, so the content is the reply as received and
    // the errors are still read from it.
    EXPECT_FALSE(
        Module->Mutation(Url, {}, QStringLiteral("loginUser.gql"), wrong, content, errors));
    EXPECT_TRUE(errors.HasCode(QStringLiteral("LOGIN_FAIL_WARNING")));
    EXPECT_TRUE(content.startsWith(QStringLiteral("{\"errors\"")));

    // An HTML page with status 200.
    Server->Control("fail", {{"status", 200}, {"body", "<html>maintenance</html>"}});
    // A good status does not make a page a reply: the text fails to parse, and the error is the
    // client's own, with the start of the body quoted in its message.
    EXPECT_FALSE(
        Module->Query(Url, {}, QStringLiteral("termsAndPolicies.gql"), {}, content, errors));
    ASSERT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors.GetError(0).Code, QStringLiteral("CLIENT_EXCEPTION"));
    EXPECT_TRUE(
        errors.GetError(0).Message.startsWith(QStringLiteral("cannot parse json string => ")));
    EXPECT_FALSE(errors.GetError(0).Content.isEmpty());
}

TEST_F(GraphQLModuleTest, TheGraphqlLogBlockHidesPasswordsAndTokens)
{
    Tokens = SignInFixtureUser(*Module, Url);
    QString content;
    TGqlErrors errors;
    // The password sent is the digest with an "x" appended: wrong, so the failure is logged, yet
    // still containing the digest that must not turn up in the log.
    Module->Mutation(
        Url, {}, QStringLiteral("loginUser.gql"),
        QStringLiteral(R"({"loginId":"store01","password":"%1x"})").arg(kFixturePasswordDigest),
        content, errors);
    // Makes the next mutation fail too, so that a request with the refresh token in its variables
    // also gets written to the log.
    Server->Control("revokeRefreshTokens");
    EXPECT_FALSE(Module->Mutation(
        Url, {}, QStringLiteral("generateAccessToken.gql"),
        QStringLiteral(R"({"refreshToken":"%1"})").arg(Tokens.RefreshToken), content, errors));
    EXPECT_TRUE(errors.HasCode(QStringLiteral("NOT_FOUND_RESOURCE")));
    // Taken after both failures and over everything captured, so a secret in any entry counts, not
    // just in the error entries.
    const QString logged = Logs.Logger().AllText();
    EXPECT_TRUE(logged.contains(QStringLiteral("GQL_REQUEST_ERROR")));
    EXPECT_FALSE(logged.contains(kFixturePasswordDigest));
    EXPECT_FALSE(logged.contains(Tokens.RefreshToken));
    // The variables stay readable, the login ID only by its first character.
    EXPECT_TRUE(logged.contains(QStringLiteral("s******"))) << logged.toStdString();
    EXPECT_FALSE(logged.contains(QStringLiteral("\"loginId\":\"store01\"")))
        << logged.toStdString();
}

} // namespace
