// A call's progress figures and its end by the caller's abort flag, told apart from a time-out,
// for a waiting call and for one on the transfer thread.

#include "UDataAccess.CurlClients.h"

#include "TestCaseNames.h"
#include "TestHttpServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

TEST(CurlProgressTest, FollowsTheBodyToItsAnnouncedSize)
{
    TTestHttpServer server;
    const QByteArray body(256 * 1024, 'b');
    server.SetHandler([body](const TTestHttpServer::TRequest &) {
        TTestHttpServer::TReply reply;
        reply.Body = body;
        return reply;
    });
    THttpProgress progress;
    THttpRequest request;
    request.Url = server.BaseUrl().toUtf8() + "/installer";
    request.Progress = &progress;
    const THttpResponse response = TCurlClient::Perform(request);
    ASSERT_TRUE(response.IsSuccess()) << response.ErrorText.toStdString();
    EXPECT_EQ(response.Body, body);
    EXPECT_EQ(progress.ReceivedBytes.load(), body.size());
    EXPECT_EQ(progress.TotalBytes.load(), body.size());
    EXPECT_FALSE(response.IsAborted);
}

struct TSilentEndCase
{
    const char *Name;
    bool AbortSet;
    bool Aborted; // what the reply says
};

class CurlSilentEnd : public ::testing::TestWithParam<TSilentEndCase>
{
};

// A server that never answers: the abort flag ends the call as aborted, a time-out does not.
TEST_P(CurlSilentEnd, SaysWhetherTheAbortFlagEndedTheCall)
{
    TTestHttpServer server;
    server.SetHandler([](const TTestHttpServer::TRequest &) {
        TTestHttpServer::TReply reply;
        reply.Silent = true;
        return reply;
    });
    std::atomic<bool> abort{GetParam().AbortSet};
    THttpProgress progress;
    THttpRequest request;
    request.Url = server.BaseUrl().toUtf8() + "/silent";
    request.Timeouts = THttpTimeouts{5000, 300};
    request.Abort = &abort;
    request.Progress = &progress;
    const THttpResponse response = TCurlClient::Perform(request);
    EXPECT_EQ(response.StatusCode, -1);
    EXPECT_EQ(response.IsAborted, GetParam().Aborted) << response.ErrorText.toStdString();
    EXPECT_FALSE(response.ErrorText.isEmpty());
    EXPECT_EQ(progress.ReceivedBytes.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ends, CurlSilentEnd,
                         ::testing::Values(TSilentEndCase{"AbortFlag", true, true},
                                           TSilentEndCase{"TimeOut", false, false}),
                         [](const auto &AInfo) { return NamedCase(AInfo); });

class CurlSilentEndOnTheTransferThread : public ::testing::TestWithParam<TSilentEndCase>
{
};

// The same on the transfer thread, for a request that finds it idle (nothing ended for a while:
// it sleeps long then, and the request is started by its sender on a kept connection, whose reply
// alone would wake it): a flag set once the request is on its way, or the request's time-out,
// still ends it (a thread left asleep would answer only after a minute, past the test's bound).
TEST_P(CurlSilentEndOnTheTransferThread, SaysWhetherTheAbortFlagEndedTheCall)
{
    TTestHttpServer server;
    server.SetHandler([](const TTestHttpServer::TRequest &ARequest) {
        TTestHttpServer::TReply reply;
        reply.Silent = ARequest.Path() == "/silent";
        return reply;
    });
    auto first = std::make_shared<std::promise<THttpResponse>>();
    std::future<THttpResponse> firstAnswer = first->get_future();
    THttpRequest opening;
    opening.Url = server.BaseUrl().toUtf8() + "/first";
    TCurlClient::PerformAsync(std::move(opening), [first](THttpResponse &&AResponse) {
        first->set_value(std::move(AResponse));
    });
    ASSERT_EQ(firstAnswer.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    ASSERT_TRUE(firstAnswer.get().IsSuccess());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the thread goes idle
    auto abort = std::make_shared<std::atomic<bool>>(false);
    THttpRequest request;
    request.Url = server.BaseUrl().toUtf8() + "/silent";
    request.Timeouts = GetParam().AbortSet ? THttpTimeouts{5000, 30000} : THttpTimeouts{5000, 300};
    request.Abort = abort.get();
    auto done = std::make_shared<std::promise<THttpResponse>>();
    std::future<THttpResponse> answer = done->get_future();
    TCurlClient::PerformAsync(std::move(request), [done, abort](THttpResponse &&AResponse) {
        done->set_value(std::move(AResponse));
    });
    ASSERT_TRUE(server.WaitForRequests(2, 20000));
    if (GetParam().AbortSet)
        abort->store(true);
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const THttpResponse response = answer.get();
    EXPECT_EQ(response.StatusCode, -1);
    EXPECT_EQ(response.IsAborted, GetParam().Aborted) << response.ErrorText.toStdString();
    EXPECT_FALSE(response.ErrorText.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Ends, CurlSilentEndOnTheTransferThread,
                         ::testing::Values(TSilentEndCase{"AbortFlag", true, true},
                                           TSilentEndCase{"TimeOut", false, false}),
                         [](const auto &AInfo) { return NamedCase(AInfo); });

} // namespace

namespace {

// A reply whose length is declared, one that is not (read to the connection's end, or in
// chunks) and one whose declared length is that of its encoded form: each comes whole, with
// room after it for reading it in place.
struct TReplyBodyCase
{
    const char *Name;
    QByteArray (*Raw)(const QByteArray &ABody); // the whole reply; null: the server's own
};

QByteArray ReplyToTheEnd(const QByteArray &ABody)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n" + ABody;
}

QByteArray ChunkedReply(const QByteArray &ABody)
{
    QByteArray raw =
        "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (qsizetype at = 0; at < ABody.size(); at += 7000) {
        const QByteArray chunk = ABody.mid(at, 7000);
        raw += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }
    return raw + "0\r\n\r\n";
}

QByteArray DeflatedReply(const QByteArray &ABody)
{
    const QByteArray deflated = qCompress(ABody).mid(4); // the zlib stream without Qt's prefix
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Encoding: deflate\r\n"
           "Content-Length: "
           + QByteArray::number(deflated.size()) + "\r\n\r\n" + deflated;
}

class CurlReplyBody : public ::testing::TestWithParam<TReplyBodyCase>
{
};

TEST_P(CurlReplyBody, ComesWholeWithRoomAfterIt)
{
    QByteArray body;
    for (int i = 0; body.size() < 300 * 1024; ++i)
        body += "{\"order\":" + QByteArray::number(i) + "},";
    TTestHttpServer server;
    const TReplyBodyCase tc = GetParam();
    server.SetHandler([body, tc](const TTestHttpServer::TRequest &) {
        TTestHttpServer::TReply reply;
        if (tc.Raw != nullptr)
            reply.Raw = tc.Raw(body);
        else
            reply.Body = body;
        return reply;
    });
    THttpRequest request;
    request.Url = server.BaseUrl().toUtf8() + "/board";
    const THttpResponse waited = TCurlClient::Perform(request);
    ASSERT_TRUE(waited.IsSuccess()) << waited.ErrorText.toStdString();
    EXPECT_EQ(waited.Body, body);
    EXPECT_TRUE(waited.HasSpareBytes());

    std::atomic<bool> done{false};
    THttpResponse answered;
    TCurlClient::PerformAsync(request, [&](THttpResponse &&AResponse) {
        answered = std::move(AResponse);
        done = true;
        done.notify_all();
    });
    done.wait(false);
    ASSERT_TRUE(answered.IsSuccess()) << answered.ErrorText.toStdString();
    EXPECT_EQ(answered.Body, body);
    EXPECT_TRUE(answered.HasSpareBytes());
}

INSTANTIATE_TEST_SUITE_P(Lengths, CurlReplyBody,
                         ::testing::Values(TReplyBodyCase{"Declared", nullptr},
                                           TReplyBodyCase{"ToTheEnd", &ReplyToTheEnd},
                                           TReplyBodyCase{"InChunks", &ChunkedReply},
                                           TReplyBodyCase{"Deflated", &DeflatedReply}),
                         NamedCase<TReplyBodyCase>);

} // namespace
