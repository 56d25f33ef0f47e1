// Easy handles are kept from one request to the next (waiting calls and the transfer thread each
// keep theirs): a request never carries anything of the one its handle served before. And the
// reply's headers as a response keeps them.

#include "UDataAccess.CurlClients.h"

#include "TestHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

namespace {

struct TSentCase
{
    THttpMethod Method;
    QByteArray Wire;
    QByteArray Body;   // sent with POST, PUT and PATCH only
    QByteArray Header; // a header of this request only ("x-<name>")
};

// One after another on the same kept handle: bodies, methods and headers in every order.
const TSentCase kSequence[] = {
    {THttpMethod::hmPost, "POST", "{\"a\":1}", "first"},
    {THttpMethod::hmDelete, "DELETE", {}, "second"},
    {THttpMethod::hmGet, "GET", {}, {}},
    {THttpMethod::hmPut, "PUT", "put body", "fourth"},
    {THttpMethod::hmGet, "GET", {}, "fifth"},
    {THttpMethod::hmPatch, "PATCH", "p", {}},
    {THttpMethod::hmPost, "POST", "", {}},
    {THttpMethod::hmDelete, "DELETE", {}, {}},
};

THttpRequest RequestOf(const TTestHttpServer &AServer, const TSentCase &ACase)
{
    THttpRequest request;
    request.Method = ACase.Method;
    request.Url = AServer.BaseUrl().toUtf8() + "/kept";
    request.Body = ACase.Body;
    if (!ACase.Header.isEmpty())
        request.Headers.emplace_back("X-" + ACase.Header, "yes");
    return request;
}

void ExpectSentAsAsked(const TTestHttpServer::TRequest &ASent, const TSentCase &ACase)
{
    EXPECT_EQ(ASent.Method, ACase.Wire);
    EXPECT_EQ(ASent.Body, ACase.Body) << ACase.Wire.constData();
    for (const TSentCase &other : kSequence) {
        if (!other.Header.isEmpty())
            EXPECT_EQ(ASent.HasHeader("x-" + other.Header), other.Header == ACase.Header)
                << ACase.Wire.constData() << " x-" << other.Header.constData();
    }
    if (ACase.Method == THttpMethod::hmGet || ACase.Method == THttpMethod::hmDelete)
        EXPECT_TRUE(ASent.Header("content-length").isEmpty()
                    || ASent.Header("content-length") == "0")
            << ACase.Wire.constData();
}

TEST(CurlHandlesTest, AWaitingCallCarriesNothingOfTheLastRequestOnItsHandle)
{
    TTestHttpServer server;
    for (const TSentCase &sent : kSequence) {
        const THttpResponse response = TCurlClient::Perform(RequestOf(server, sent));
        ASSERT_TRUE(response.IsSuccess()) << response.ErrorText.toStdString();
        ExpectSentAsAsked(server.Requests().back(), sent);
    }
}

TEST(CurlHandlesTest, ATransferCarriesNothingOfTheLastRequestOnItsHandle)
{
    TTestHttpServer server;
    for (const TSentCase &sent : kSequence) {
        auto done = std::make_shared<std::promise<THttpResponse>>();
        std::future<THttpResponse> answer = done->get_future();
        TCurlClient::PerformAsync(RequestOf(server, sent), [done](THttpResponse &&AResponse) {
            done->set_value(std::move(AResponse));
        });
        ASSERT_EQ(answer.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        const THttpResponse response = answer.get();
        ASSERT_TRUE(response.IsSuccess()) << response.ErrorText.toStdString();
        ExpectSentAsAsked(server.Requests().back(), sent);
    }
}

// A request with a short whole-call time-out, then one without: the second has the default time-out
// (the first's would end it before its slow reply is through).
TEST(CurlHandlesTest, ATimeOutIsNotKeptForTheNextRequest)
{
    TTestHttpServer server;
    server.SetHandler([](const TTestHttpServer::TRequest &ARequest) {
        TTestHttpServer::TReply reply;
        reply.Body = "abc";
        if (ARequest.Path() == "/slow")
            reply.DripIntervalMs = 250;
        return reply;
    });
    THttpRequest quick;
    quick.Url = server.BaseUrl().toUtf8() + "/quick";
    quick.Timeouts = THttpTimeouts{5000, 300};
    quick.StallSeconds = 1;
    const THttpResponse first = TCurlClient::Perform(quick);
    ASSERT_TRUE(first.IsSuccess()) << first.ErrorText.toStdString();
    THttpRequest slow;
    slow.Url = server.BaseUrl().toUtf8() + "/slow";
    const THttpResponse second = TCurlClient::Perform(slow);
    EXPECT_TRUE(second.IsSuccess()) << second.ErrorText.toStdString();
    EXPECT_EQ(second.Body, "abc");
}

TEST(CurlHandlesTest, AReplysHeadersAreFoundByNameInAnyLetterCase)
{
    TTestHttpServer server;
    server.SetHandler([](const TTestHttpServer::TRequest &) {
        TTestHttpServer::TReply reply;
        reply.Headers = {{"X-Mixed-Case", "a:b: c"},
                         {"Twice", "first"},
                         {"twice", "second"},
                         {"X-Empty", ""},
                         {"X-Spaced", "  inner  space  "}};
        return reply;
    });
    THttpRequest request;
    request.Url = server.BaseUrl().toUtf8() + "/headers";
    const THttpResponse response = TCurlClient::Perform(request);
    ASSERT_TRUE(response.IsSuccess()) << response.ErrorText.toStdString();
    EXPECT_EQ(response.Header("x-mixed-case"), "a:b: c");
    EXPECT_EQ(response.Header("X-MIXED-CASE"), "a:b: c");
    EXPECT_EQ(response.Header("twice"), "first");
    EXPECT_EQ(response.Header("x-spaced"), "inner  space");
    EXPECT_EQ(response.Header("content-type"), "text/plain; charset=utf-8");
    EXPECT_TRUE(response.Header("x-empty").isEmpty());
    EXPECT_TRUE(response.Header("x-mixed").isEmpty());
    EXPECT_TRUE(response.Header("absent").isEmpty());
}

} // namespace
