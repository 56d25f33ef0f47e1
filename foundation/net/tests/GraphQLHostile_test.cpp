// The GraphQL client against a hostile HTTPS peer on loopback: replies that nest deep, expand
// without bound, lie about their status, forge the clock or say nothing useful.

#include "CapturingLogger.h"
#include "EventWaits.h"
#include "MainWindowDouble.h"
#include "TestCaseNames.h"
#include "TestCertificates.h"
#include "TestHttpServer.h"
#include "UDataAccess.CurlClients.h"
#include "UDataAccess.GraphQLModules.h"
#include "UHandOvers.h"
#include "UJsonUtils.h"
#include "USystemTimes.h"
#include "UTypes.Messages.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

using TReply = TTestHttpServer::TReply;

// The one definition the module under test knows: query id "menu.gql" with result key "menu".
// Replies therefore have to carry {"data":{"menu":...}} to count as a result. Because
// isAccessTokenRequired is false, a request goes out even while the fixture's Token is empty.
const QString kDefinitions = QStringLiteral(
    R"({"queries":[{"queryId":"menu.gql","operationName":"menu","objectType":"QUERY",)"
    R"("resultTypeName":"menu","isAccessTokenRequired":false,"code":"query menu { menu }"}]})");

// Gives valid JSON whose depth equals ADepth, so Nested(3) is "[[[]]]". The depth of the parse is
// what gets tested, not broken syntax.
QByteArray Nested(int ADepth)
{
    return QByteArray(ADepth, '[') + QByteArray(ADepth, ']');
}

// The content type is JSON whatever the body holds, so the HTML page and the run of '<' further
// down also reach the client labelled as JSON.
TReply Json(int AStatus, const QByteArray &ABody)
{
    TReply reply;
    reply.Status = AStatus;
    reply.Body = ABody;
    reply.ContentType = "application/json";
    return reply;
}

// Sets the header and compresses nothing itself: the caller passes bytes that are gzip data
// already.
TReply Gzipped(const QByteArray &ACompressed)
{
    TReply reply = Json(200, ACompressed);
    reply.Headers.emplace_back("Content-Encoding", "gzip");
    return reply;
}

// Each test gets its own server, module, logger and window double, while the certificates and the
// CA file are shared by the suite. A test sets the server's handler through Answer, then sends
// "menu.gql" with Query on the calling thread or with QueryAsync, whose answer arrives in a
// TAnswer.
class GraphQLHostileTest : public ::testing::Test
{
protected:
    // GoogleTest runs this once for each suite built on the fixture, the derived ones included, so
    // every suite makes new certificates and a new directory and drops them in TearDownTestSuite.
    static void SetUpTestSuite()
    {
        Certificates = std::make_unique<TTestCertificates>(
            TTestCertificates::Make({QStringLiteral("IP:127.0.0.1")}));
        CaDir = std::make_unique<QTemporaryDir>();
        QFile ca(CaDir->filePath(QStringLiteral("ca.pem")));
        ASSERT_TRUE(ca.open(QIODevice::WriteOnly));
        // The file is flushed and closed when ca goes out of scope at the end of this function,
        // which is before any test hands its path to the client.
        ca.write(Certificates->CaCertPem);
    }
    static void TearDownTestSuite()
    {
        Certificates.reset();
        CaDir.reset();
    }

    void SetUp() override
    {
        // The extra CA file and the clock offset belong to the process, not to the module. The
        // former value is kept and put back in TearDown, and the offset is zeroed on both sides,
        // so neither leaks into another test.
        FSavedCaFile = TCurlClient::ExtraCaFile();
        TCurlClient::SetExtraCaFile(CaDir->filePath(QStringLiteral("ca.pem")));
        SystemTime()->SetTimeSpan(0);
    }
    void TearDown() override
    {
        // Requests still under way are ended first, before the CA file is put back and before the
        // server, the window double and the logger go.
        Module.WaitForThreads();
        TCurlClient::SetExtraCaFile(FSavedCaFile);
        SystemTime()->SetTimeSpan(0);
    }

    void Answer(std::function<TReply(const TTestHttpServer::TRequest &)> AHandler)
    {
        Server.SetHandler(std::move(AHandler));
    }

    // Blocks the calling thread until the answer is there. Token is read at the moment of the
    // call, so a test chooses the token by assigning the member beforehand.
    bool Query(QString &AContent, TGqlErrors &AErrors)
    {
        return Module.Query(Server.BaseUrl() + QStringLiteral("/graphql"), Token,
                            QStringLiteral("menu.gql"), {}, AContent, AErrors);
    }

    // Content, Errors and Succeed mean something only once Done is true. The asynchronous callback
    // fills it while the test processes events; a worker thread fills it under FWorkerLock.
    struct TAnswer
    {
        bool Done = false;
        bool Succeed = false;
        QString Content;
        TGqlErrors Errors;
    };

    // The callback shares ownership of the answer, so a reply that comes after the test has
    // dropped its own pointer still writes to a live object. No model object is passed, so no
    // object's lifetime limits the delivery.
    std::shared_ptr<TAnswer> QueryAsync(const QString &ABaseUrl)
    {
        auto answer = std::make_shared<TAnswer>();
        Module.QueryAsync(nullptr, ABaseUrl + QStringLiteral("/graphql"), Token,
                          QStringLiteral("menu.gql"), {},
                          [answer](TObject *, const QString &, const QString &, bool ASucceed,
                                   const QString &AContent, const TGqlErrors &AErrors) {
                              answer->Done = true;
                              answer->Succeed = ASucceed;
                              answer->Content = AContent;
                              answer->Errors = AErrors;
                          });
        return answer;
    }

    static inline std::unique_ptr<TTestCertificates> Certificates;
    static inline std::unique_ptr<QTemporaryDir> CaDir;

    // Members are destroyed in reverse order of declaration: Module goes before Server, Window and
    // Logs, and so never outlives what its requests may still reach. Keep Module below them.
    TScopedCapturingLogger Logs;
    TMainWindowDouble Window;
    // Runs for each test object, so SetUpTestSuite must have filled Certificates by then.
    TTestHttpServer Server{Certificates->ServerCertPem, Certificates->ServerKeyPem};
    TGraphQLModule Module{kDefinitions};
    QString Token;
    QString FSavedCaFile;
};

// Reply is a function rather than a finished reply, so the bodies of several megabytes are built
// when their case runs and not when the cases are registered.
struct HostileCase
{
    const char *Name;
    std::function<TReply()> Reply;
    const char *Code;         // the one error's code
    const char *MessageStart; // how its message begins
};

// GoogleTest finds this by overload to print a parameter. Without it a failing case would be shown
// as the raw bytes of the struct.
void PrintTo(const HostileCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class GraphQLHostileReplyTest : public GraphQLHostileTest,
                                public ::testing::WithParamInterface<HostileCase>
{
};

TEST_P(GraphQLHostileReplyTest, FailsWithOneBoundedErrorThatSaysWhy)
{
    // Built once here and captured by value, so the handler owns its copy and needs nothing from
    // this function's stack.
    const TReply reply = GetParam().Reply();
    Answer([reply](const auto &) { return reply; });
    QString content;
    TGqlErrors errors;
    EXPECT_FALSE(Query(content, errors));
    // Has to be an ASSERT: the checks below read error 0. The texts printed on failure are cut
    // with left(), since some of these replies run to megabytes.
    ASSERT_EQ(errors.Count(), 1) << content.left(200).toStdString();
    EXPECT_EQ(errors.GetError(0).Code, QString::fromUtf8(GetParam().Code))
        << errors.GetError(0).Message.left(300).toStdString();
    EXPECT_TRUE(errors.GetError(0).Message.startsWith(QString::fromUtf8(GetParam().MessageStart)))
        << errors.GetError(0).Message.left(200).toStdString();
    EXPECT_LT(errors.GetError(0).Message.size(), 4096);
    // The limits hold for the log as well as for the error: a reply of 10 MB may leave no entry
    // with a message of 16384 characters or data of 65536.
    for (const auto &entry : Logs.Logger().Entries()) {
        EXPECT_LT(entry.Message.size(), 16 * 1024) << entry.Code.toStdString();
        EXPECT_LT(entry.Data.size(), 64 * 1024) << entry.Code.toStdString();
    }
}

// GoogleTest allows only letters, digits and underscores in a case name and wants each name once,
// which the names given here have to respect. Nested(100000) becomes a level or two deeper through
// the objects around it, far beyond the 256 that the message names.
INSTANTIATE_TEST_SUITE_P(
    Replies, GraphQLHostileReplyTest,
    ::testing::Values(
        HostileCase{"DeepNestingInTheErrors",
                    [] { return Json(200, "{\"errors\":" + Nested(100000) + "}"); },
                    "CLIENT_EXCEPTION", "the reply nests deeper than 256 levels"},
        HostileCase{"DeepNestingInTheData",
                    [] { return Json(200, "{\"data\":{\"menu\":" + Nested(100000) + "}}"); },
                    "CLIENT_EXCEPTION", "the reply nests deeper than 256 levels"},
        // 64 MB of zeros in 64 KB: past the 32 MB the client accepts once decoded.
        HostileCase{"ADecompressionBomb",
                    [] { return Gzipped(TTestHttpServer::GzipOfZeros(64LL * 1024 * 1024)); },
                    "REQUEST_FAIL", "the reply is larger than 32 MB"},
        HostileCase{"ARedirectWithData",
                    [] {
                        // The expected error names status 302 itself, so neither the data in the
                        // body nor the target in Location may decide the outcome.
                        TReply reply = Json(302, R"({"data":{"menu":["forged"]}})");
                        reply.Headers.emplace_back("Location", "https://127.0.0.1:1/");
                        return reply;
                    },
                    "REQUEST_FAIL", "the server answered with HTTP status 302"},
        HostileCase{"NotFoundWithData", [] { return Json(404, R"({"data":{"menu":["forged"]}})"); },
                    "REQUEST_FAIL", "the server answered with HTTP status 404"},
        HostileCase{"NotFoundAsAnHtmlPage",
                    [] { return Json(404, "<html><body>not here</body></html>"); }, "REQUEST_FAIL",
                    "the server answered with HTTP status 404"},
        HostileCase{"ForbiddenWithErrorsAndData",
                    [] {
                        // Where a refused reply brings its own GraphQL errors, their code and
                        // message win over the general text about the HTTP status. The data beside
                        // them is still not taken as a result, although the key "menu" is there.
                        return Json(403, R"({"errors":[{"message":"no","extensions":)"
                                         R"({"code":"AUTHORIZATION_DENY"}}],"data":{"menu":[1]}})");
                    },
                    "AUTHORIZATION_DENY", "no"},
        HostileCase{"NeitherDataNorErrors", [] { return Json(200, "{}"); }, "INVALID_RESPONSE",
                    "the reply holds no result \"menu\""},
        HostileCase{"DataNullWithoutErrors", [] { return Json(200, R"({"data":null})"); },
                    "INVALID_RESPONSE", "the reply holds no result \"menu\""},
        HostileCase{"TheWrongResultWithoutErrors",
                    [] { return Json(200, R"({"data":{"other":1}})"); }, "INVALID_RESPONSE",
                    "the reply holds no result \"menu\""},
        HostileCase{"TenMegabytesOfErrorText",
                    [] {
                        // A status of 500 is reported by its reason text, with the body quoted as
                        // it came: the expected message starts with the raw JSON, not with the
                        // "xxx" inside it. The 10 MB have to be cut to fewer than 4096 characters.
                        return Json(500, "{\"errors\":[{\"message\":\""
                                             + QByteArray(10 * 1024 * 1024, 'x') + "\"}]}");
                    },
                    "Internal Server Error", "{\"errors\":[{\"message\":\"xxx"},
        HostileCase{"NotJsonAtAll", [] { return Json(200, QByteArray(3 * 1024 * 1024, '<')); },
                    "CLIENT_EXCEPTION", "cannot parse json string => <<<"}),
    [](const auto &AInfo) { return NamedCase(AInfo); });

TEST_F(GraphQLHostileTest, ALongErrorListIsReadButLoggedInShort)
{
    // Each entry is 542 bytes, so the list comes to about 2.2 MB. That is well under the 32 MB
    // limit: the reply is read whole, and the shortening happens in the error list and in the log.
    QByteArray errors = "[";
    for (int i = 0; i < 4000; ++i)
        errors += (i ? "," : "") + QByteArray(R"({"message":")") + QByteArray(500, 'e')
                  + R"(","extensions":{"code":"BAD"}})";
    errors += "]";
    Answer([errors](const auto &) { return Json(200, "{\"errors\":" + errors + "}"); });
    QString content;
    TGqlErrors read;
    EXPECT_FALSE(Query(content, read));
    // The first errors are kept, the others counted.
    EXPECT_EQ(read.Count(), kMaxKeptGqlErrors);
    EXPECT_EQ(read.GetError(0).Code, QStringLiteral("BAD"));
    ASSERT_EQ(Logs.Logger().Count(QStringLiteral("GQL_REQUEST_ERROR")), 1);
    // The loop covers every entry, not just the GQL_REQUEST_ERROR one, so a further log line from
    // this query that lacks the two phrases would fail the test. "4000 errors" is the full number
    // received, not the number kept.
    for (const auto &entry : Logs.Logger().Entries()) {
        EXPECT_LT(entry.Message.size(), 16 * 1024);
        EXPECT_LT(entry.Data.size(), 64 * 1024);
        EXPECT_TRUE(entry.Message.contains(QStringLiteral("more characters)")));
        EXPECT_TRUE(entry.Message.contains(QStringLiteral("4000 errors")));
    }
}

TEST_F(GraphQLHostileTest, AnHonestCompressedReplyIsDecoded)
{
    Answer([](const auto &) {
        return Gzipped(TTestHttpServer::Gzip(R"({"data":{"menu":["김밥","라면"]}})"));
    });
    QString content;
    TGqlErrors errors;
    ASSERT_TRUE(Query(content, errors)) << content.toStdString();
    // The content is the value under the result key, not the whole reply. The Korean text shows
    // that UTF-8 survives the decoding.
    EXPECT_EQ(content, QStringLiteral(R"(["김밥","라면"])"));
}

TEST_F(GraphQLHostileTest, TheReplyLimitIsTheClientsOwn)
{
    // The reply is 2020 bytes: 17 before the text, 2000 of text and 3 after it. It breaks a limit
    // of 1024 and fits one of 4096.
    Module.SetMaxReplyBytes(1024);
    Answer([](const auto &) {
        return Json(200, "{\"data\":{\"menu\":\"" + QByteArray(2000, 'm') + "\"}}");
    });
    QString content;
    TGqlErrors errors;
    EXPECT_FALSE(Query(content, errors));
    // Compares the first line of the message alone, as section() cuts at the first "\r\n". A limit
    // of 1024 is written out in bytes, where the default one appears as "32 MB".
    EXPECT_EQ(errors.GetError(0).Message.section(QStringLiteral("\r\n"), 0, 0),
              QStringLiteral("the reply is larger than 1024 bytes"));
    // The new limit applies to the next request of the same module, and the refused reply before
    // it leaves nothing behind that would fail this one.
    Module.SetMaxReplyBytes(4096);
    EXPECT_TRUE(Query(content, errors));
}

TEST_F(GraphQLHostileTest, PooledConnectionsFollowAChangeOfTheTrustedBundle)
{
    // This first request leaves a connection that was verified against ca.pem, the one the last
    // query must not reuse.
    Answer([](const auto &) { return Json(200, R"({"data":{"menu":[]}})"); });
    QString content;
    TGqlErrors errors;
    ASSERT_TRUE(Query(content, errors)) << content.toStdString();

    // A second CA for the same address: the two servers differ in who signed them, so only the
    // bundle in force can decide which is accepted.
    const auto other = TTestCertificates::Make({QStringLiteral("IP:127.0.0.1")});
    TTestHttpServer otherServer(other.ServerCertPem, other.ServerKeyPem);
    otherServer.SetHandler([](const auto &) { return Json(200, R"({"data":{"menu":[2]}})"); });
    // A file of its own, since ca.pem is shared with the suite's other tests and must keep its
    // content.
    QFile ca(CaDir->filePath(QStringLiteral("other.pem")));
    ASSERT_TRUE(ca.open(QIODevice::WriteOnly));
    ca.write(other.CaCertPem);
    // Closed here because the client reads the file within this same function; otherwise the bytes
    // could still sit in the buffer.
    ca.close();
    TCurlClient::SetExtraCaFile(ca.fileName());
    // Proves that the new bundle is in use before the refusal below is read as a result of the
    // change.
    EXPECT_TRUE(Module.Query(otherServer.BaseUrl() + QStringLiteral("/graphql"), {},
                             QStringLiteral("menu.gql"), {}, content, errors))
        << content.toStdString();
    // Back to the first server, whose CA is missing from other.pem. Reusing the connection opened
    // under the old bundle would let this succeed.
    EXPECT_FALSE(Query(content, errors));
    EXPECT_TRUE(errors.GetError(0).Message.contains(QStringLiteral("certificate")))
        << errors.GetError(0).Message.toStdString();
}

// Value is the header text exactly as sent, in milliseconds since the epoch where it is a number.
// Moves says whether the clock offset is expected to differ from zero afterwards.
struct ClockCase
{
    const char *Name;
    QByteArray Value; // the "timestamp" header
    bool Moves;
};

class GraphQLClockTest : public GraphQLHostileTest, public ::testing::WithParamInterface<ClockCase>
{
};

TEST_P(GraphQLClockTest, MovesOnlyForAFiniteTimeInsideThePlausibleWindow)
{
    const QByteArray value = GetParam().Value;
    Answer([value](const auto &) {
        TReply reply = Json(200, R"({"data":{"menu":[]}})");
        reply.Headers.emplace_back("timestamp", value);
        return reply;
    });
    QString content;
    TGqlErrors errors;
    // The request succeeds in every case: a timestamp that is turned down costs the clock
    // correction, not the reply.
    ASSERT_TRUE(Query(content, errors));
    // SetUp put the offset at zero, so any other value means that the header was taken.
    EXPECT_EQ(SystemTime()->TimeSpan() != 0.0, GetParam().Moves) << SystemTime()->TimeSpan();
    EXPECT_TRUE(std::isfinite(SystemTime()->TimeSpan()));
}

// Evaluated when the cases are registered, not when the test runs. The offset found is therefore a
// little under an hour, which is why the test asks only whether it differs from zero.
QByteArray InOneHour()
{
    return QByteArray::number(QDateTime::currentMSecsSinceEpoch() + 3600 * 1000);
}

// The lower bound is part of the window: 1577836800000 moves the clock and 1577836799999, one
// millisecond earlier, does not. "1e400" is written like a number but exceeds the range of a
// double, so it has to be caught as an infinity.
INSTANTIATE_TEST_SUITE_P(
    Headers, GraphQLClockTest,
    ::testing::Values(ClockCase{"AnHourAhead", InOneHour(), true},
                      ClockCase{"TheFirstPlausibleMoment", "1577836800000", true},
                      ClockCase{"NotANumber", "nan", false}, ClockCase{"Infinity", "inf", false},
                      ClockCase{"MinusInfinity", "-inf", false},
                      ClockCase{"OverflowsToInfinity", "1e400", false},
                      ClockCase{"Negative", "-1", false}, ClockCase{"TheEpoch", "0", false},
                      ClockCase{"BeforeTheWindow", "1577836799999", false},
                      ClockCase{"TheYear2100", "4102444800000", false},
                      ClockCase{"FarFuture", "99999999999999999999", false}),
    [](const auto &AInfo) { return NamedCase(AInfo); });

TEST_F(GraphQLHostileTest, AFailedRenewalDoesNotSpoilLaterRequestsWithTheSameToken)
{
    Token = QStringLiteral("expired-token");
    // The authorization header alone decides the reply. Expiry is reported with status 200 and the
    // code EXPIRED_TOKEN, so the client has to recognise it from the errors and not from the HTTP
    // status.
    Answer([](const TTestHttpServer::TRequest &ARequest) {
        if (ARequest.Header("authorization") == "Bearer fresh-token")
            return Json(200, R"({"data":{"menu":["ok"]}})");
        return Json(200,
                    R"({"errors":[{"message":"expired","extensions":{"code":"EXPIRED_TOKEN"}}]})");
    });
    int asked = 0;
    // The return value is the answer to the renewal: 0 means no token was obtained, 1 means
    // AccessToken holds the new one.
    Window.On<UmAccessTokenExpired>([&asked](UmAccessTokenExpired &AMessage) -> TLResult {
        // The first renewal fails (the network was down); the next one works.
        if (++asked == 1)
            return 0;
        AMessage.AccessToken = QStringLiteral("fresh-token");
        return 1;
    });
    QString content;
    TGqlErrors errors;
    // The first query meets the expired token, asked becomes 1 and the renewal is refused. The
    // second asks again, asked becomes 2, and the request is repeated with "fresh-token". Token
    // itself still holds "expired-token" all along.
    EXPECT_FALSE(Query(content, errors));
    EXPECT_EQ(errors.GetError(0).Code, QStringLiteral("TOKEN_REGENERATE_FAILED"));
    EXPECT_TRUE(Query(content, errors)) << content.toStdString();
    EXPECT_EQ(content, QStringLiteral(R"(["ok"])"));
    EXPECT_EQ(asked, 2);
    // Once renewed, the expired token is answered from the renewal without asking again.
    EXPECT_TRUE(Query(content, errors));
    EXPECT_EQ(asked, 2);
}

// The server takes only "fresh-token"; the main window double renews later, when the test
// says, as the main window does (answer 2 and the answer through OnRenewed).
class GraphQLRenewalTest : public GraphQLHostileTest
{
protected:
    // The base SetUp comes first because it installs the CA file without which no request would
    // reach the handler.
    void SetUp() override
    {
        GraphQLHostileTest::SetUp();
        Token = QStringLiteral("expired-token");
        Answer([](const TTestHttpServer::TRequest &ARequest) {
            if (ARequest.Header("authorization") == "Bearer fresh-token")
                return Json(200, R"({"data":{"menu":["ok"]}})");
            return Json(
                200, R"({"errors":[{"message":"expired","extensions":{"code":"EXPIRED_TOKEN"}}]})");
        });
        Window.On<UmAccessTokenExpired>([this](UmAccessTokenExpired &AMessage) -> TLResult {
            ++Asked;
            HadCallback = bool(AMessage.OnRenewed);
            // Copied out because the test gives the answer long after this handler has returned.
            // The 2 returned below says that the answer follows through this function.
            Renewed = AMessage.OnRenewed;
            return 2;
        });
    }
    // A synchronous request on a thread of its own (joined when it goes).
    std::jthread QueryOnWorker(std::shared_ptr<TAnswer> AAnswer)
    {
        // The query runs into locals and the lock is taken afterwards, so WorkerDone never waits
        // for a blocked request. The thread uses the fixture and reads Token, so it has to end
        // within the test body and Token must stay unchanged meanwhile.
        return std::jthread([this, AAnswer] {
            QString content;
            TGqlErrors errors;
            const bool succeed = Query(content, errors);
            std::lock_guard lock(FWorkerLock);
            AAnswer->Succeed = succeed;
            AAnswer->Content = content;
            AAnswer->Errors = errors;
            AAnswer->Done = true;
        });
    }
    bool WorkerDone(const std::shared_ptr<TAnswer> &AAnswer)
    {
        std::lock_guard lock(FWorkerLock);
        return AAnswer->Done;
    }
    // Counts the requests sent with the renewed token, which tells repeats apart from first
    // attempts.
    int FreshRequests() const
    {
        int count = 0;
        for (const auto &request : Server.Requests())
            count += request.Header("authorization") == "Bearer fresh-token" ? 1 : 0;
        return count;
    }

    int Asked = 0;
    bool HadCallback = false;
    std::function<void(bool, const QString &)> Renewed;
    std::mutex FWorkerLock;
};

// An asynchronous request that meets the expired token leaves the main thread free while the
// renewal runs (nothing answers it meanwhile), and is sent again once the renewal answers; a
// refusal answers it as refused.
TEST_F(GraphQLRenewalTest, AnAsynchronousRequestWaitsForTheRenewalWithoutHoldingTheMainThread)
{
    for (const bool renewed : {true, false}) {
        SCOPED_TRACE(renewed ? "renewed" : "refused");
        Asked = 0;
        const auto answer = QueryAsync(Server.BaseUrl());
        ASSERT_TRUE(ProcessEventsUntil([&] { return Asked == 1; }));
        EXPECT_TRUE(HadCallback) << "the main window had to renew on the spot";
        bool ticked = false;
        // A timer of zero length fires as soon as events are processed, so it shows that the main
        // thread is free while the renewal is open. The 50 ms after it give a premature answer
        // time to show up.
        QTimer::singleShot(0, [&ticked] { ticked = true; });
        ASSERT_TRUE(ProcessEventsUntil([&] { return ticked; }));
        ProcessEventsFor(50);
        EXPECT_FALSE(answer->Done);
        ASSERT_TRUE(Renewed);
        // Emptied before the call, so each answer is given once, and the check on Renewed in the
        // next round passes only if a new renewal has stored its own function. A refusal hands
        // over an empty token.
        std::exchange(Renewed, {})(renewed, renewed ? QStringLiteral("fresh-token") : QString());
        ASSERT_TRUE(ProcessEventsUntil([&] { return answer->Done; }));
        EXPECT_EQ(answer->Succeed, renewed);
        if (renewed)
            EXPECT_EQ(answer->Content, QStringLiteral(R"(["ok"])"));
        else
            EXPECT_EQ(answer->Errors.GetError(0).Code, QStringLiteral("TOKEN_REGENERATE_FAILED"));
        EXPECT_EQ(Asked, 1);
        // The next round starts from a token the last renewal did not replace.
        Token = QStringLiteral("expired-token-%1").arg(renewed);
    }
}

// A worker's renewal under way is the one renewal for every thread: an asynchronous request
// waits for it instead of starting its own (a server that rotates refresh tokens would end the
// session on a second renewal). A synchronous request on the main thread does not wait for it:
// the renewal's answer comes on that very thread, and waiting there would run the thread's
// events inside a caller that does not expect them. It is refused at once, asks nothing more,
// and the renewal goes on for the others.
TEST_F(GraphQLRenewalTest, OneRenewalServesEveryThreadAndTheMainThreadRunsNothingWhileItWaits)
{
    // Bounded, should the main thread wait for the renewal after all.
    Module.SetRenewalLimitMs(20000);
    const auto onWorker = std::make_shared<TAnswer>();
    std::jthread worker = QueryOnWorker(onWorker);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Asked == 1; }));
    const auto async = QueryAsync(Server.BaseUrl());
    // Both first attempts, the worker's and the asynchronous one, have reached the server.
    // Processing events for a while then lets the expired reply join the open renewal.
    ASSERT_TRUE(Server.WaitForRequests(2, 10000));
    ProcessEventsFor(50);

    bool ranInside = false;
    // Queued but not yet run: it can fire only if the synchronous query below processes events, so
    // the flag shows whether that happened. It runs harmlessly later, while the flag is still in
    // scope.
    QTimer::singleShot(0, [&ranInside] { ranInside = true; });
    QString content;
    TGqlErrors errors;
    EXPECT_FALSE(Query(content, errors));
    EXPECT_EQ(errors.GetError(0).Code, QStringLiteral("TOKEN_REGENERATE_FAILED"));
    EXPECT_FALSE(ranInside) << "the main thread ran its events inside a waiting request";
    EXPECT_EQ(Asked, 1);
    EXPECT_FALSE(async->Done);
    EXPECT_FALSE(WorkerDone(onWorker));

    ASSERT_TRUE(Renewed);
    std::exchange(Renewed, {})(true, QStringLiteral("fresh-token"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return async->Done && WorkerDone(onWorker); }));
    // Joined before the worker's answer is read without the lock.
    worker.join();
    EXPECT_TRUE(onWorker->Succeed) << onWorker->Content.toStdString();
    EXPECT_TRUE(async->Succeed) << async->Content.toStdString();
    EXPECT_EQ(Asked, 1);
    EXPECT_EQ(Module.RenewalCount(), 1);
    // Two repeats, the worker's and the asynchronous one. The main thread's query was refused and
    // must not be among them.
    EXPECT_EQ(FreshRequests(), 2);
    // With the renewal done, the main thread's next request goes through with the new token.
    EXPECT_TRUE(Query(content, errors)) << content.toStdString();
    EXPECT_EQ(Asked, 1);
}

// A renewal nobody answers ends at its deadline even when no later request comes to notice it:
// an asynchronous request alone is answered then.
TEST_F(GraphQLRenewalTest, AnAsynchronousRequestAloneIsAnsweredAtTheRenewalsDeadline)
{
    // The double never calls Renewed here, so the deadline of 300 ms is all that can end the wait;
    // the 10 seconds below only bound a failing test.
    Module.SetRenewalLimitMs(300);
    const auto async = QueryAsync(Server.BaseUrl());
    ASSERT_TRUE(ProcessEventsUntil([&] { return async->Done; }, 10000))
        << "nothing ended the renewal";
    EXPECT_FALSE(async->Succeed);
    EXPECT_EQ(async->Errors.GetError(0).Code, QStringLiteral("TOKEN_REGENERATE_FAILED"));
    EXPECT_EQ(Asked, 1);
}

// At shutdown a renewal under way is refused at once: a worker waiting for it does not wait
// out its deadline while the program ends.
TEST_F(GraphQLRenewalTest, ShutdownRefusesTheRenewalUnderWay)
{
    // A long limit, so that a worker which ends soon was released by the shutdown and not by the
    // deadline.
    Module.SetRenewalLimitMs(20000);
    const auto onWorker = std::make_shared<TAnswer>();
    std::jthread worker = QueryOnWorker(onWorker);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Asked == 1; }));
    // Called while the worker is still blocked inside Query. TearDown calls it once more, so a
    // second call has to be harmless.
    Module.WaitForThreads();
    ASSERT_TRUE(ProcessEventsUntil([&] { return WorkerDone(onWorker); }));
    worker.join();
    EXPECT_FALSE(onWorker->Succeed);
    EXPECT_EQ(onWorker->Errors.GetError(0).Code, QStringLiteral("TOKEN_REGENERATE_FAILED"));
}

// A renewal that never answers ends at its own deadline for every waiter, the one that asked
// and one that joined it, each refused once; an answer after the deadline changes nothing and
// the next request asks again.
TEST_F(GraphQLRenewalTest, ARenewalThatNeverAnswersEndsAtItsDeadlineForEveryWaiter)
{
    Module.SetRenewalLimitMs(300);
    const auto first = std::make_shared<TAnswer>();
    const auto second = std::make_shared<TAnswer>();
    std::jthread asking = QueryOnWorker(first);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Asked == 1; }));
    // Both join the renewal that the first worker started. Asked staying at 1 below is the proof
    // that neither began its own.
    std::jthread joining = QueryOnWorker(second);
    const auto async = QueryAsync(Server.BaseUrl());
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return WorkerDone(first) && WorkerDone(second) && async->Done; }, 10000));
    asking.join();
    joining.join();
    for (const auto &answer : {first, second, async}) {
        EXPECT_FALSE(answer->Succeed);
        EXPECT_EQ(answer->Errors.GetError(0).Code, QStringLiteral("TOKEN_REGENERATE_FAILED"));
    }
    EXPECT_EQ(Asked, 1);
    ASSERT_TRUE(Renewed);
    std::exchange(Renewed, {})(true, QStringLiteral("fresh-token"));
    ProcessEventsFor(50);

    // Back to the normal limit, so the renewal started next cannot run out after 300 ms before the
    // test answers it.
    Module.SetRenewalLimitMs(TGraphQLModule::kRenewalLimitMs);
    // Uses the same expired token. Had the late answer been stored, this request would be served
    // from it and Asked would stay at 1; reaching 2 shows that the answer was dropped.
    const auto later = QueryAsync(Server.BaseUrl());
    ASSERT_TRUE(ProcessEventsUntil([&] { return Asked == 2; }));
    std::exchange(Renewed, {})(true, QStringLiteral("fresh-token"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return later->Done; }));
    EXPECT_TRUE(later->Succeed);
}

TEST_F(GraphQLHostileTest, AnExpiredTokenReplyToARequestSentWithoutATokenAsksForNoRenewal)
{
    // The renewal itself is sent without an access token: were it renewed in turn, a server
    // answering "EXPIRED_TOKEN" to everything would have it renew itself without end.
    Token.clear();
    Answer([](const auto &) {
        return Json(200,
                    R"({"errors":[{"message":"expired","extensions":{"code":"EXPIRED_TOKEN"}}]})");
    });
    int asked = 0;
    // Hands out a token at once, so a renewal that did start would show in asked and in a repeated
    // request.
    Window.On<UmAccessTokenExpired>([&asked](UmAccessTokenExpired &AMessage) -> TLResult {
        ++asked;
        AMessage.AccessToken = QStringLiteral("fresh-token");
        return 1;
    });
    QString content;
    TGqlErrors errors;
    EXPECT_FALSE(Query(content, errors));
    EXPECT_EQ(errors.GetError(0).Code, QStringLiteral("TOKEN_REGENERATE_FAILED"));
    const auto answer = QueryAsync(Server.BaseUrl());
    ASSERT_TRUE(ProcessEventsUntil([&] { return answer->Done; }));
    EXPECT_FALSE(answer->Succeed);
    EXPECT_EQ(answer->Errors.GetError(0).Code, QStringLiteral("TOKEN_REGENERATE_FAILED"));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Server.RequestCount(), 2); // none was sent again
}

TEST_F(GraphQLHostileTest, ServersThatDripTheirRepliesHoldNoWorkerThatOtherWorkNeeds)
{
    // A reply of 2.5 bytes a second: fast enough for the read time-out, slow enough to last
    // (two minutes).
    Answer([](const auto &) {
        // The trailing spaces are valid JSON whitespace: they stretch the reply to 326 bytes
        // without changing its result.
        TReply reply = Json(200, R"({"data":{"menu":["slow"]}})" + QByteArray(300, ' '));
        reply.DripIntervalMs = 400;
        return reply;
    });
    TTestHttpServer healthy(Certificates->ServerCertPem, Certificates->ServerKeyPem);
    healthy.SetHandler([](const auto &) { return Json(200, R"({"data":{"menu":["fast"]}})"); });

    // More slow requests than the hand-over pool has workers: all of them are on the wire.
    constexpr int kSlow = kHandOverThreads * 2;
    std::vector<std::shared_ptr<TAnswer>> slow;
    for (int i = 0; i < kSlow; ++i)
        slow.push_back(QueryAsync(Server.BaseUrl()));
    // If each request held a worker of the pool, only half of them could be sent, and this wait
    // would run out.
    ASSERT_TRUE(Server.WaitForRequests(kSlow, 20000)) << Server.RequestCount() << " sent";

    // Meanwhile a request to a healthy server and other work of the pool are answered.
    const auto fast = QueryAsync(healthy.BaseUrl());
    bool isHandedOver = false;
    // An empty job on the same pool: its completion shows that a worker was free to take it.
    HandOverPool().Run(
        TLifetimeToken(), [] {}, [&isHandedOver] { isHandedOver = true; },
        [](const TWorkError &) {});
    ASSERT_TRUE(ProcessEventsUntil([&] { return fast->Done && isHandedOver; }));
    EXPECT_TRUE(fast->Succeed) << fast->Content.toStdString();
    EXPECT_EQ(fast->Content, QStringLiteral(R"(["fast"])"));
    // All the slow replies must still be open, otherwise the fast answers could have come from
    // workers freed in the meantime.
    for (const auto &answer : slow)
        EXPECT_FALSE(answer->Done) << "a dripping reply ended early";
}

TEST_F(GraphQLHostileTest, ARefusedRenewalAnswersEveryRequestThatMetTheExpiredToken)
{
    Token = QStringLiteral("expired-token");
    Answer([](const auto &) {
        return Json(200,
                    R"({"errors":[{"message":"expired","extensions":{"code":"EXPIRED_TOKEN"}}]})");
    });
    int asked = 0;
    Window.On<UmAccessTokenExpired>([&asked](UmAccessTokenExpired &) -> TLResult {
        ++asked;
        return 0;
    });
    constexpr int kRequests = 50;
    std::vector<std::shared_ptr<TAnswer>> answers;
    for (int i = 0; i < kRequests; ++i)
        answers.push_back(QueryAsync(Server.BaseUrl()));
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return std::all_of(answers.begin(), answers.end(), [](const auto &a) { return a->Done; });
    }));
    for (const auto &answer : answers) {
        EXPECT_FALSE(answer->Succeed);
        ASSERT_EQ(answer->Errors.Count(), 1);
        EXPECT_EQ(answer->Errors.GetError(0).Code, QStringLiteral("TOKEN_REGENERATE_FAILED"));
    }
    // One refusal answers all 50, including those whose expired reply is handled after it came.
    // Asking once per request would make this 50.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Server.RequestCount(), kRequests); // none was sent again

    // A request made after the refusal asks again.
    QString content;
    TGqlErrors errors;
    EXPECT_FALSE(Query(content, errors));
    EXPECT_EQ(asked, 2);
}

} // namespace
