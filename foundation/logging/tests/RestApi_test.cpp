/*
 * Drives TRestApiModule against a local HTTP server and checks both what goes over the wire and
 * what comes back as status and text. Synchronous calls block the test and fill two output
 * variables; asynchronous ones report through a callback, so those tests run the event loop until
 * a flag or counter changes. Handlers script the server's replies, and holding the server fixes
 * the order of events. Time-outs and the reply limit are static settings of TCurlClient, shared by
 * the whole program, so a test that changes them has to put them back.
 */
#include "UDataAccess.RestApiModules.h"

#include "TestCaseNames.h"
#include "TestHttpServer.h"
#include "UHandOvers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include "EventWaits.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

struct TAsyncResult
{
    bool Called = false;
    QObject *Sender = nullptr;
    int Status = 0;
    QString Text;
};

// Runs the main thread's events until ADone holds or the deadline passes.
class RestApiTest : public ::testing::Test
{
protected:
    // Asynchronous calls may still be running when a test body ends; they have to finish before
    // the members they use are destroyed.
    void TearDown() override { EXPECT_TRUE(FModule.WaitForIdle(30000)); }

    // Declared before FModule and therefore destroyed after it, so the server outlives the module
    // that calls it.
    TTestHttpServer FServer;
    TRestApiModule FModule;
};

TEST_F(RestApiTest, SyncGetReturnsStatusAndBodyAndSendsHeadersAndQuery)
{
    // The body holds characters outside ASCII, so comparing the text below also checks that the
    // reply is decoded as UTF-8.
    FServer.SetHandler([](const TTestHttpServer::TRequest &) {
        return TTestHttpServer::TReply{200, QStringLiteral("{\"점포\":1}").toUtf8()};
    });
    int status = 0;
    QString text;
    EXPECT_TRUE(FModule.Get(FServer.BaseUrl(), QStringLiteral("/api/items"),
                            {{QStringLiteral("x-api-key"), QStringLiteral("k")},
                             {QStringLiteral("x-empty"), QString()}},
                            {{QStringLiteral("q"), QStringLiteral("a b&c+d")}}, status, text));
    EXPECT_EQ(status, 200);
    EXPECT_EQ(text, QStringLiteral("{\"점포\":1}"));
    // Requests() returns a copy of the list, so the entry is copied out of that temporary before
    // it goes away.
    const auto request = FServer.Requests().at(0);
    EXPECT_EQ(request.Method, "GET");
    EXPECT_EQ(request.Path(), "/api/items");
    // Sent unencoded, the ampersand would end the parameter after "a b" and the plus could be read
    // as a space.
    EXPECT_EQ(request.QueryValue("q"), "a b&c+d");
    EXPECT_EQ(request.Header("accept"), "*/*");
    EXPECT_EQ(request.Header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.Header("x-api-key"), "k");
    // A header given with a null value is left out altogether rather than sent empty.
    EXPECT_FALSE(request.HasHeader("x-empty"));
}

TEST_F(RestApiTest, A404IsAFailureWithStatusAndBody)
{
    FServer.SetHandler([](const TTestHttpServer::TRequest &) {
        return TTestHttpServer::TReply{404, "missing"};
    });
    int status = 0;
    QString text;
    EXPECT_FALSE(FModule.Get(FServer.BaseUrl(), QStringLiteral("/x"), {}, {}, status, text));
    EXPECT_EQ(status, 404);
    EXPECT_EQ(text, QStringLiteral("missing"));

    TAsyncResult result;
    // No caller object is given here, and the callback is still expected to run.
    FModule.GetAsync(nullptr, FServer.BaseUrl(), QStringLiteral("/x"), {}, {},
                     [&](QObject *, int AStatus, const QString &AText) {
                         result = {true, nullptr, AStatus, AText};
                     });
    // The callback is delivered through the main thread's events, so they must be processed here;
    // ASSERT ends the test before unset fields are compared.
    ASSERT_TRUE(ProcessEventsUntil([&] { return result.Called; }));
    EXPECT_EQ(result.Status, 404);
    EXPECT_EQ(result.Text, QStringLiteral("missing"));
}

TEST_F(RestApiTest, BodyMethodsSendJsonBodyWithItsLength)
{
    struct Case
    {
        THttpMethod Method;
        QByteArray Wire;
    };
    const QString body = QStringLiteral("{\"name\":\"김밥\"}");
    for (const Case &c : {Case{THttpMethod::hmPost, "POST"}, Case{THttpMethod::hmPut, "PUT"},
                          Case{THttpMethod::hmPatch, "PATCH"}}) {
        int status = 0;
        QString text;
        if (c.Method == THttpMethod::hmPost)
            FModule.Post(FServer.BaseUrl(), QStringLiteral("/b"), {}, body, status, text);
        else if (c.Method == THttpMethod::hmPut)
            FModule.Put(FServer.BaseUrl(), QStringLiteral("/b"), {}, body, status, text);
        else
            FModule.Patch(FServer.BaseUrl(), QStringLiteral("/b"), {}, body, status, text);
        EXPECT_EQ(status, 200) << c.Wire.constData();
        // Each call is synchronous, so the newest recorded request belongs to the method under
        // test in this round.
        const auto request = FServer.Requests().back();
        EXPECT_EQ(request.Method, c.Wire);
        EXPECT_EQ(request.Body, body.toUtf8());
        EXPECT_EQ(request.Header("content-type"), "application/json");
        // The length counts UTF-8 bytes, not characters: this body has 13 characters, but its two
        // Hangul syllables take three bytes each, which makes 17.
        EXPECT_EQ(request.Header("content-length"), QByteArray::number(body.toUtf8().size()));
    }
    int status = 0;
    QString text;
    EXPECT_TRUE(FModule.Delete(FServer.BaseUrl(), QStringLiteral("/b/1"), {}, status, text));
    EXPECT_EQ(FServer.Requests().back().Method, "DELETE");
}

TEST_F(RestApiTest, PostWithParametersSendsNoBodyAndTheParametersInTheQuery)
{
    int status = 0;
    QString text;
    // Naming the type TQueryParameters selects the overload that takes parameters instead of the
    // one that takes a body string.
    EXPECT_TRUE(FModule.Post(FServer.BaseUrl(), QStringLiteral("/p"), {},
                             TQueryParameters{{QStringLiteral("a"), QStringLiteral("1 2")}}, status,
                             text));
    const auto request = FServer.Requests().at(0);
    EXPECT_EQ(request.Method, "POST");
    EXPECT_TRUE(request.Body.isEmpty());
    // An explicit zero is expected, not a missing header.
    EXPECT_EQ(request.Header("content-length"), "0");
    EXPECT_EQ(request.QueryValue("a"), "1 2");
}

TEST_F(RestApiTest, AsyncGetEncodesValuesOnceAndAsyncPostWithParametersTwice)
{
    int done = 0;
    auto count = [&](QObject *, int, const QString &) { ++done; };
    const TQueryParameters parameters = {{QStringLiteral("q"), QStringLiteral("a b&c")}};
    FModule.GetAsync(nullptr, FServer.BaseUrl(), QStringLiteral("/g"), {}, parameters, count);
    // Waiting for the GET before starting the POST guarantees that requests[0] is the GET and
    // requests[1] the POST.
    ASSERT_TRUE(ProcessEventsUntil([&] { return done == 1; }));
    FModule.PostAsync(nullptr, FServer.BaseUrl(), QStringLiteral("/p"), {}, parameters, count);
    ASSERT_TRUE(ProcessEventsUntil([&] { return done == 2; }));
    const auto requests = FServer.Requests();
    EXPECT_EQ(requests[0].QueryValue("q"), "a b&c");
    // The POST value "a b&c" becomes "a%20b%26c" and, encoded again, "a%2520b%2526c". QueryValue
    // undoes one layer, so a second decoding is needed to get the original back.
    EXPECT_EQ(QByteArray::fromPercentEncoding(requests[1].QueryValue("q")), "a b&c");
    EXPECT_NE(requests[1].QueryValue("q"), "a b&c");
}

TEST_F(RestApiTest, ARefusedConnectionGivesMinusOneAndTheReason)
{
    const QString host = QStringLiteral("http://127.0.0.1:%1").arg(TTestHttpServer::UnusedPort());
    // Starts at 0 so that the -1 expected below must have been written by the call.
    int status = 0;
    QString text;
    EXPECT_FALSE(
        FModule.Post(host, QStringLiteral("/log"), {}, QStringLiteral("{}"), status, text));
    // Without an HTTP reply there is no status code, so -1 marks the failure and the text carries
    // the reason.
    EXPECT_EQ(status, -1);
    EXPECT_FALSE(text.isEmpty());

    TAsyncResult result;
    FModule.PostAsync(nullptr, host, QStringLiteral("/log"), {}, QStringLiteral("{}"),
                      [&](QObject *, int AStatus, const QString &AText) {
                          result = {true, nullptr, AStatus, AText};
                      });
    ASSERT_TRUE(ProcessEventsUntil([&] { return result.Called; }));
    EXPECT_EQ(result.Status, -1);
}

TEST_F(RestApiTest, ASilentServerEndsInATimeOut)
{
    // The defaults are static, so the old values are kept to be restored for the tests that
    // follow.
    const THttpTimeouts saved = TCurlClient::DefaultTimeouts();
    TCurlClient::SetDefaultTimeouts({1000, 500});
    FServer.SetHandler([](const TTestHttpServer::TRequest &) {
        TTestHttpServer::TReply reply;
        reply.Silent = true;
        return reply;
    });
    int status = 0;
    QString text;
    const bool ok = FModule.Get(FServer.BaseUrl(), QStringLiteral("/slow"), {}, {}, status, text);
    // Restored right after the call and ahead of the checks, so nothing that follows runs with the
    // short limits.
    TCurlClient::SetDefaultTimeouts(saved);
    EXPECT_FALSE(ok);
    EXPECT_EQ(status, -1);
    // The first letter is left out so that both "Timeout" and "timeout" match; the second search
    // covers the other wording of the message.
    EXPECT_TRUE(text.contains(QStringLiteral("imeout"))
                || text.contains(QStringLiteral("timed out")))
        << text.toStdString();
}

TEST_F(RestApiTest, TheDefaultTimeOutsAreTenSecondsToConnectAndThirtyInAll)
{
    EXPECT_EQ(TCurlClient::DefaultTimeouts().ConnectMs, 10000);
    EXPECT_EQ(TCurlClient::DefaultTimeouts().TotalMs, 30000);
}

TEST_F(RestApiTest, TheDefaultReplyLimitIsSixteenMegabytes)
{
    EXPECT_EQ(TCurlClient::DefaultMaxReplyBytes(), 16 * 1024 * 1024);
}

TEST_F(RestApiTest, AnAbortFlagEndsTheCallEarly)
{
    FServer.SetHandler([](const TTestHttpServer::TRequest &) {
        TTestHttpServer::TReply reply;
        reply.Silent = true;
        return reply;
    });
    // The flag is set before the call begins, so the call has to notice it by itself while the
    // server stays silent.
    std::atomic<bool> abort{true};
    int status = 0;
    QString text;
    // Execute is static and runs without FModule; the flag is passed by address and must stay
    // alive until the call returns.
    EXPECT_FALSE(TRestApiModule::Execute(
        THttpMethod::hmGet, QStringLiteral("*/*"), QStringLiteral("text/plain"),
        TRestApiModule::BuildUrl(FServer.BaseUrl(), {}, {}), {}, {}, status, text, &abort));
    EXPECT_EQ(status, -1);
}

TEST_F(RestApiTest, ACallbackWhoseCallerIsGoneIsDropped)
{
    // Holding the reply keeps the call unfinished until the caller has been destroyed.
    FServer.Hold();
    auto caller = std::make_unique<QObject>();
    bool called = false;
    FModule.GetAsync(caller.get(), FServer.BaseUrl(), QStringLiteral("/g"), {}, {},
                     [&](QObject *, int, const QString &) { called = true; });
    // This wait comes before the reset so that the request is known to be under way when its
    // caller disappears.
    ASSERT_TRUE(FServer.WaitForRequests(1, 20000));
    caller.reset();
    FServer.Release();
    // Running the events until no call is left gives a wrongly kept callback its chance to fire
    // before the check below.
    ASSERT_TRUE(ProcessEventsUntil([&] { return FModule.RunningCount() == 0; }));
    EXPECT_FALSE(called);
}

TEST_F(RestApiTest, TheCallbackRunsOnTheMainThreadWithItsCaller)
{
    QObject caller;
    TAsyncResult result;
    Qt::HANDLE thread = nullptr;
    FModule.DeleteAsync(&caller, FServer.BaseUrl(), QStringLiteral("/d"), {},
                        [&](QObject *ASender, int AStatus, const QString &AText) {
                            result = {true, ASender, AStatus, AText};
                            thread = QThread::currentThreadId();
                        });
    ASSERT_TRUE(ProcessEventsUntil([&] { return result.Called; }));
    EXPECT_EQ(result.Sender, &caller);
    EXPECT_EQ(result.Status, 200);
    // The test body runs on the main thread, so its own thread id is the one the callback must
    // have seen.
    EXPECT_EQ(thread, QThread::currentThreadId());
}

TEST_F(RestApiTest, ServersThatDripTheirRepliesHoldNoWorkerThatOtherCallsNeed)
{
    // The slow calls end by their time-out when the test ends.
    const THttpTimeouts saved = TCurlClient::DefaultTimeouts();
    TCurlClient::SetDefaultTimeouts(THttpTimeouts{5000, 5000});
    FServer.SetHandler([](const TTestHttpServer::TRequest &) {
        TTestHttpServer::TReply reply;
        reply.Body = QByteArray(100, 's');
        reply.DripIntervalMs = 400;
        return reply;
    });
    // A second server, because the dripping handler applies to every request that FServer
    // receives.
    TTestHttpServer healthy;
    // One more slow call than there are hand-over threads: if each of them occupied a thread until
    // its end, none would be free for the fast call.
    constexpr int kSlow = kHandOverThreads + 1;
    int slowEnded = 0;
    for (int i = 0; i < kSlow; ++i)
        FModule.GetAsync(nullptr, FServer.BaseUrl(), QStringLiteral("/slow"), {}, {},
                         [&slowEnded](QObject *, int, const QString &) { ++slowEnded; });
    std::optional<int> fastStatus;
    // Starts at -1 so that a fast callback that did not run cannot pass for one that saw zero slow
    // calls ended.
    int slowEndedBeforeFast = -1;
    FModule.GetAsync(nullptr, healthy.BaseUrl(), QStringLiteral("/fast"), {}, {},
                     [&](QObject *, int AStatus, const QString &) {
                         fastStatus = AStatus;
                         // Both callbacks run on the main thread, so the plain counter needs no
                         // lock and shows how many slow calls had ended at this moment.
                         slowEndedBeforeFast = slowEnded;
                     });
    // EXPECT instead of ASSERT: even after a failure the test must go on to wait for the slow
    // calls and restore the time-outs.
    EXPECT_TRUE(ProcessEventsUntil([&] { return fastStatus.has_value(); }));
    EXPECT_EQ(fastStatus.value_or(0), 200);
    EXPECT_EQ(slowEndedBeforeFast, 0) << "the healthy call waited for slow ones";
    // The slow callbacks refer to the local slowEnded, so they have to run before this function
    // returns.
    EXPECT_TRUE(ProcessEventsUntil([&] { return slowEnded == kSlow; }));
    TCurlClient::SetDefaultTimeouts(saved);
}

struct SizeCase
{
    const char *Name;
    // A function rather than a finished reply, so that the large bodies are built when the case
    // runs and not when the suite is registered.
    std::function<TTestHttpServer::TReply()> Reply;
    bool Accepted;
};

// A limit of 1 MB keeps the accepted case small; the default is 16 MB.
constexpr qint64 kTestLimit = 1024 * 1024;

class RestApiReplySizeTest : public RestApiTest, public ::testing::WithParamInterface<SizeCase>
{
protected:
    void SetUp() override { TCurlClient::SetDefaultMaxReplyBytes(kTestLimit); }
    // This override replaces the base version, so it has to call it explicitly to keep the wait
    // for running calls.
    void TearDown() override
    {
        TCurlClient::SetDefaultMaxReplyBytes(TCurlClient::kDefaultMaxReplyBytes);
        RestApiTest::TearDown();
    }
};

// The reply is measured after decoding: a few kilobytes of gzip cannot become gigabytes.
TEST_P(RestApiReplySizeTest, AcceptsRepliesUpToTheLimitOnceDecoded)
{
    const TTestHttpServer::TReply reply = GetParam().Reply();
    // The reply is captured by value because the handler runs on the server's thread.
    FServer.SetHandler([reply](const TTestHttpServer::TRequest &) { return reply; });
    int status = 0;
    QString text;
    const bool ok = FModule.Get(FServer.BaseUrl(), QStringLiteral("/big"), {}, {}, status, text);
    // Only the first 200 characters are printed, since an accepted text is about a million
    // characters long.
    EXPECT_EQ(ok, GetParam().Accepted) << text.left(200).toStdString();
    if (GetParam().Accepted) {
        // Each zero byte decodes to one character, so the text length equals the decoded byte
        // count of 1,048,576.
        EXPECT_EQ(text.size(), kTestLimit);
    } else {
        EXPECT_EQ(status, -1);
        // The message gives the limit in megabytes: 1,048,576 bytes make 1 MB.
        EXPECT_EQ(text, QStringLiteral("the reply is larger than 1 MB"));
    }
}

// The Content-Encoding header is what makes the client unpack the body; without it the small
// compressed bytes would be measured.
TTestHttpServer::TReply GzipOfZeros(qint64 ABytes)
{
    TTestHttpServer::TReply reply;
    reply.Body = TTestHttpServer::GzipOfZeros(ABytes);
    reply.Headers.emplace_back("Content-Encoding", "gzip");
    return reply;
}

// The first two cases sit on either side of the limit, 1,048,576 and 1,048,577 bytes once decoded,
// so the limit itself is still allowed. The last case sends its extra byte uncompressed.
INSTANTIATE_TEST_SUITE_P(
    Replies, RestApiReplySizeTest,
    ::testing::Values(
        SizeCase{"ExactlyTheLimit", [] { return GzipOfZeros(kTestLimit); }, true},
        SizeCase{"OneByteOverOnceDecoded", [] { return GzipOfZeros(kTestLimit + 1); }, false},
        SizeCase{"ABombOfAGigabyte", [] { return GzipOfZeros(1024LL * 1024 * 1024); }, false},
        SizeCase{"ADeclaredLengthOverTheLimit",
                 [] {
                     TTestHttpServer::TReply reply;
                     reply.Body = QByteArray(kTestLimit + 1, 'x');
                     return reply;
                 },
                 false}),
    [](const auto &AInfo) { return NamedCase(AInfo); });

struct UrlCase
{
    const char *Host;
    const char *Path;
    const char *Expected;
};

class RestApiUrlTest : public ::testing::TestWithParam<UrlCase>
{
};

TEST_P(RestApiUrlTest, BuildsHostPathAndQuery)
{
    const UrlCase &c = GetParam();
    // The empty third argument means no query, so no question mark may appear in the result.
    EXPECT_EQ(TRestApiModule::BuildUrl(QString::fromUtf8(c.Host), QString::fromUtf8(c.Path), {}),
              QByteArray(c.Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Urls, RestApiUrlTest,
    ::testing::Values(
        UrlCase{"https://API.Example.com", "", "https://api.example.com/"},
        UrlCase{"https://api.example.com", "/v1/items", "https://api.example.com/v1/items"},
        UrlCase{"https://api.example.com/", "/v1", "https://api.example.com/v1"},
        UrlCase{"https://log.example.com/v1/logs", "", "https://log.example.com/v1/logs"},
        UrlCase{"http://127.0.0.1:8080", "a b", "http://127.0.0.1:8080/a%20b"},
        UrlCase{"https://점포.kr", "/x", "https://xn--xy5by0t.kr/x"}),
    [](const auto &AInfo) {
        // Host and path together describe the case, as several cases differ only in one of them.
        return CaseName(std::string(AInfo.param.Host) + AInfo.param.Path, AInfo.index);
    });

} // namespace
