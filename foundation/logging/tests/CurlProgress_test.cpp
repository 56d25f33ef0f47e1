// A call's progress figures and its end by the caller's abort flag, told apart from a time-out.

#include "UDataAccess.CurlClients.h"

#include "TestCaseNames.h"
#include "TestHttpServer.h"

#include <gtest/gtest.h>

#include <atomic>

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

} // namespace
