// Easy handles are kept from one request to the next (waiting calls and the transfer thread each
// keep theirs): a request never carries anything of the one its handle served before. And the
// reply's headers as a response keeps them. The transfer thread answers every request once,
// whichever thread sends it and whether the thread is asleep, busy or just handed answers on.

#include "UDataAccess.CurlClients.h"

#include "TestCertificates.h"
#include "TestHttpServer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct TSentCase
{
    THttpMethod Method;
    QByteArray Wire;
    QByteArray Body;   // sent with POST, PUT and PATCH only
    QByteArray Header; // a header of this request only ("x-<name>")
    QByteArray Path;
};

// One after another on the same kept handle: bodies, methods, headers and paths in every order
// (a path as the last request's, or another).
const TSentCase kSequence[] = {
    {THttpMethod::hmPost, "POST", "{\"a\":1}", "first", "/kept"},
    {THttpMethod::hmDelete, "DELETE", {}, "second", "/kept"},
    {THttpMethod::hmGet, "GET", {}, {}, "/other"},
    {THttpMethod::hmPut, "PUT", "put body", "fourth", "/other"},
    {THttpMethod::hmGet, "GET", {}, "fifth", "/kept"},
    {THttpMethod::hmPatch, "PATCH", "p", {}, "/kept/longer"},
    {THttpMethod::hmPost, "POST", "", {}, "/kept"},
    {THttpMethod::hmDelete, "DELETE", {}, {}, "/kept"},
};

THttpRequest RequestOf(const TTestHttpServer &AServer, const TSentCase &ACase)
{
    THttpRequest request;
    request.Method = ACase.Method;
    request.Url = AServer.BaseUrl().toUtf8() + ACase.Path;
    request.Body = ACase.Body;
    if (!ACase.Header.isEmpty())
        request.Headers.emplace_back("X-" + ACase.Header, "yes");
    return request;
}

void ExpectSentAsAsked(const TTestHttpServer::TRequest &ASent, const TSentCase &ACase)
{
    EXPECT_EQ(ASent.Method, ACase.Wire);
    EXPECT_EQ(ASent.Path(), ACase.Path) << ACase.Wire.constData();
    EXPECT_EQ(ASent.Body, ACase.Body) << ACase.Wire.constData();
    for (const TSentCase &other : kSequence) {
        if (!other.Header.isEmpty()) {
            EXPECT_EQ(ASent.HasHeader("x-" + other.Header), other.Header == ACase.Header)
                << ACase.Wire.constData() << " x-" << other.Header.constData();
        }
    }
    if (ACase.Method == THttpMethod::hmGet || ACase.Method == THttpMethod::hmDelete) {
        EXPECT_TRUE(ASent.Header("content-length").isEmpty()
                    || ASent.Header("content-length") == "0")
            << ACase.Wire.constData();
    }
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

// Every request asks for the encodings libcurl decodes, in one Accept-Encoding line: the one
// libcurl writes itself on a handle with the shared settings, or the request's own.
TEST(CurlHandlesTest, ARequestAsksForTheDecodableEncodingsInOneLine)
{
    TTestHttpServer server;
    CURL *own = curl_easy_init();
    ASSERT_NE(own, nullptr);
    TCurlClient::ConfigureHandle(own, THttpTimeouts{}, nullptr);
    const QByteArray ownUrl = server.BaseUrl().toUtf8() + "/libcurl";
    curl_easy_setopt(own, CURLOPT_URL, ownUrl.constData());
    curl_write_callback discard = [](char *, size_t ASize, size_t ACount, void *) {
        return ASize * ACount;
    };
    curl_easy_setopt(own, CURLOPT_WRITEFUNCTION, discard);
    const CURLcode code = curl_easy_perform(own);
    curl_easy_cleanup(own);
    ASSERT_EQ(code, CURLE_OK);
    const QByteArray libcurls = server.Requests().back().Header("accept-encoding");
    ASSERT_FALSE(libcurls.isEmpty());

    struct TCase
    {
        const char *Name;
        bool IsAsync;
        QByteArray OwnName; // the request's own Accept-Encoding header, if any
    };
    const TCase cases[] = {{"waiting call", false, {}},
                           {"transfer thread", true, {}},
                           {"waiting call, its own", false, "Accept-Encoding"},
                           {"transfer thread, its own in other letters", true, "accept-ENCODING"}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        THttpRequest request;
        request.Url = server.BaseUrl().toUtf8() + "/ours";
        if (!c.OwnName.isEmpty())
            request.Headers.emplace_back(c.OwnName, "identity");
        THttpResponse response;
        if (c.IsAsync) {
            auto done = std::make_shared<std::promise<THttpResponse>>();
            std::future<THttpResponse> answer = done->get_future();
            TCurlClient::PerformAsync(std::move(request), [done](THttpResponse &&AResponse) {
                done->set_value(std::move(AResponse));
            });
            ASSERT_EQ(answer.wait_for(std::chrono::seconds(20)), std::future_status::ready);
            response = answer.get();
        } else {
            response = TCurlClient::Perform(request);
        }
        ASSERT_TRUE(response.IsSuccess()) << response.ErrorText.toStdString();
        const TTestHttpServer::TRequest sent = server.Requests().back();
        EXPECT_EQ(
            std::count_if(sent.Headers.begin(), sent.Headers.end(),
                          [](const auto &AHeader) { return AHeader.first == "accept-encoding"; }),
            1);
        EXPECT_EQ(sent.Header("accept-encoding"),
                  c.OwnName.isEmpty() ? libcurls : QByteArray("identity"));
    }
}

// A header's name or value (a token read from a server's reply, say) never adds a line of its
// own to the request: a header holding a line break or a zero byte is not sent, the others are.
TEST(CurlHandlesTest, AHeaderHoldingALineBreakIsNotSent)
{
    struct TCase
    {
        const char *Name;
        QByteArray HeaderName;
        QByteArray Value;
    };
    const TCase cases[] = {
        {"CR LF in the value", "X-Token", "t\r\nX-Injected: crlf"},
        {"LF in the value", "X-Token", "t\nX-Injected: lf"},
        {"CR in the value", "X-Token", "t\rX-Injected: cr"},
        {"CR LF at the value's end", "X-Token", "t\r\n"},
        {"CR LF in the name", "X-Injected: name\r\nX-Token", "t"},
        {"a zero byte in the value", "X-Token", QByteArray("t\0X-Injected: nul", 17)},
    };
    TTestHttpServer server;
    for (const bool isAsync : {false, true}) {
        for (const TCase &c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (isAsync ? ", transfer thread" : ", waiting call"));
            THttpRequest request;
            request.Url = server.BaseUrl().toUtf8() + "/headers";
            request.Headers = {{"X-Before", "kept"}, {c.HeaderName, c.Value}, {"X-After", "kept"}};
            THttpResponse response;
            if (isAsync) {
                auto done = std::make_shared<std::promise<THttpResponse>>();
                std::future<THttpResponse> answer = done->get_future();
                TCurlClient::PerformAsync(std::move(request), [done](THttpResponse &&AResponse) {
                    done->set_value(std::move(AResponse));
                });
                ASSERT_EQ(answer.wait_for(std::chrono::seconds(20)), std::future_status::ready);
                response = answer.get();
            } else {
                response = TCurlClient::Perform(request);
            }
            ASSERT_TRUE(response.IsSuccess()) << response.ErrorText.toStdString();
            const TTestHttpServer::TRequest sent = server.Requests().back();
            EXPECT_FALSE(sent.HasHeader("x-injected"));
            EXPECT_FALSE(sent.HasHeader("x-token"));
            EXPECT_EQ(sent.Header("x-before"), "kept");
            EXPECT_EQ(sent.Header("x-after"), "kept");
        }
    }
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

// The answers of requests numbered 0..n-1 ("/n/<i>", answered with their own path): each must
// come once, with its own body.
class TAnswerTally final
{
public:
    explicit TAnswerTally(int ACount) : FCounts(static_cast<std::size_t>(ACount), 0) {}

    static THttpRequest RequestOf(const TTestHttpServer &AServer, int AIndex)
    {
        THttpRequest request;
        request.Url = AServer.BaseUrl().toUtf8() + PathOf(AIndex);
        return request;
    }

    void Add(int AIndex, const THttpResponse &AResponse)
    {
        {
            std::lock_guard lock(FLock);
            ++FTotal;
            if (AResponse.IsSuccess() && AResponse.Body == PathOf(AIndex))
                ++FCounts[static_cast<std::size_t>(AIndex)];
        }
        FChanged.notify_all();
    }

    // Whether every request was answered (a lost wake-up leaves the transfer thread asleep for a
    // minute: the bound ends the wait long before).
    bool WaitForAll()
    {
        std::unique_lock lock(FLock);
        return FChanged.wait_for(lock, std::chrono::seconds(20),
                                 [this] { return FTotal >= static_cast<int>(FCounts.size()); });
    }

    // Requests not answered exactly once with their own reply.
    [[nodiscard]] int WrongCount() const
    {
        std::lock_guard lock(FLock);
        int wrong = FTotal - static_cast<int>(FCounts.size());
        for (const int count : FCounts)
            wrong += count == 1 ? 0 : 1;
        return wrong;
    }

private:
    static QByteArray PathOf(int AIndex) { return "/n/" + QByteArray::number(AIndex); }

    mutable std::mutex FLock;
    std::condition_variable FChanged;
    std::vector<int> FCounts;
    int FTotal = 0;
};

TTestHttpServer::THandler EchoPath()
{
    return [](const TTestHttpServer::TRequest &ARequest) {
        TTestHttpServer::TReply reply;
        reply.Body = ARequest.Path();
        return reply;
    };
}

// Each answer sends the next request from its completion, on the transfer thread itself (which
// therefore is awake when the request arrives, and must not sleep on it).
TEST(CurlTransferThreadTest, ARequestSentFromACompletionIsAnswered)
{
    constexpr int kCount = 40;
    TTestHttpServer server;
    server.SetHandler(EchoPath());
    auto tally = std::make_shared<TAnswerTally>(kCount);
    auto send = std::make_shared<std::function<void(int)>>();
    *send = [&server, tally, weakSend = std::weak_ptr(send)](int AIndex) {
        TCurlClient::PerformAsync(TAnswerTally::RequestOf(server, AIndex),
                                  [tally, weakSend, AIndex](THttpResponse &&AResponse) {
                                      tally->Add(AIndex, AResponse);
                                      EXPECT_TRUE(TCurlClient::IsTransferThread());
                                      const auto next = weakSend.lock();
                                      if (next && AIndex + 1 < kCount)
                                          (*next)(AIndex + 1);
                                  });
    };
    (*send)(0);
    EXPECT_TRUE(tally->WaitForAll());
    EXPECT_EQ(tally->WrongCount(), 0);
    send.reset();
}

// Threads that each send a request as soon as their last one was answered (the program's main
// thread does so from an answer): a request meets the transfer thread asleep (and is started by
// its sender), busy with another thread's transfer, or just after it handed answers on, or
// another sender starting its own. Every completion runs on the transfer thread; none is left
// waiting for the next request.
struct TSenderCase
{
    const char *Name;
    int Threads;
    int PerThread;
    int AtOnce; // requests a thread sends before it waits for their answers
};

class CurlTransferSenders : public ::testing::TestWithParam<TSenderCase>
{
};

TEST_P(CurlTransferSenders, AnswerEveryRequestOnce)
{
    const TSenderCase tc = GetParam();
    TTestHttpServer server;
    server.SetHandler(EchoPath());
    const int count = tc.Threads * tc.PerThread;
    auto tally = std::make_shared<TAnswerTally>(count);
    std::vector<std::thread> senders;
    for (int t = 0; t < tc.Threads; ++t) {
        senders.emplace_back([&server, tally, tc, first = t * tc.PerThread] {
            for (int sent = 0; sent < tc.PerThread;) {
                const int group = std::min(tc.AtOnce, tc.PerThread - sent);
                auto left = std::make_shared<std::atomic<int>>(group);
                auto done = std::make_shared<std::promise<void>>();
                std::future<void> answered = done->get_future();
                for (int i = 0; i < group; ++i, ++sent) {
                    const int index = first + sent;
                    TCurlClient::PerformAsync(
                        TAnswerTally::RequestOf(server, index),
                        [tally, left, done, index](THttpResponse &&AResponse) {
                            tally->Add(index, AResponse);
                            EXPECT_TRUE(TCurlClient::IsTransferThread());
                            if (--*left == 0)
                                done->set_value();
                        });
                }
                if (answered.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
                    return; // the tally says what is missing
            }
        });
    }
    for (std::thread &sender : senders)
        sender.join();
    EXPECT_TRUE(tally->WaitForAll());
    EXPECT_EQ(tally->WrongCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Senders, CurlTransferSenders,
                         ::testing::Values(TSenderCase{"OneThreadOneAtATime", 1, 60, 1},
                                           TSenderCase{"FourThreadsOneAtATime", 4, 30, 1},
                                           TSenderCase{"OneThreadTwentyAtOnce", 1, 60, 20},
                                           TSenderCase{"ThreeThreadsFiveAtOnce", 3, 30, 5}),
                         [](const ::testing::TestParamInfo<TSenderCase> &AInfo) {
                             return AInfo.param.Name;
                         });

// What the program sends while the transfer thread sleeps in its long wait: the sender starts the
// request itself, and nothing but that sender can wake the thread for the rest of the transfer
// (a lost wake-up leaves it asleep for a minute, well past the bound every answer is awaited
// with). Each kind is answered once, with its own reply, on the transfer thread.
struct TAsleepCase
{
    const char *Name;
    THttpMethod Method;
    int BodyBytes;
    bool IsTls;
    bool IsKeptConnection; // the server keeps the connections (the warm-up request's among them)
    bool IsFreshConnection;
    bool ByName;            // the URL names "localhost", which is looked up
    bool IsFromAnswer;      // the answer to the first request sends a second one (thread awake)
    bool IsRefused = false; // nothing listens on the port: the answer is the failure, at once
    // Above 0: the server answers the warm-up request only, and the call ends at this whole-call
    // time-out (libcurl's timer, set while the sender holds the multi handle, must bring the
    // thread back in time: on a kept connection no socket of the call wakes it).
    int TimeOutMs = 0;

    [[nodiscard]] bool IsFailure() const { return IsRefused || TimeOutMs > 0; }
};

class CurlTransferAsleep : public ::testing::TestWithParam<TAsleepCase>
{
protected:
    void SetUp() override
    {
        FSavedCaFile = TCurlClient::ExtraCaFile();
        FSavedTimeouts = TCurlClient::DefaultTimeouts();
        // Handshakes under the sanitizers on a loaded machine can pass the usual ten seconds.
        TCurlClient::SetDefaultTimeouts({120000, 120000});
        // The long wait comes right after the last transfer, not a second later.
        TCurlClient::SetBriefWaitAfterEndMs(0);
    }
    void TearDown() override
    {
        TCurlClient::SetBriefWaitAfterEndMs(1000);
        TCurlClient::SetExtraCaFile(FSavedCaFile);
        TCurlClient::SetDefaultTimeouts(FSavedTimeouts);
    }

    QString WriteCa(const QByteArray &APem)
    {
        const QString path = FDir.filePath(QStringLiteral("ca.pem"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(APem);
        return path;
    }

private:
    QTemporaryDir FDir;
    QString FSavedCaFile;
    THttpTimeouts FSavedTimeouts;
};

// The answer a test waits for, once.
struct TAwaitedAnswer
{
    std::promise<THttpResponse> Answer;
    std::atomic<int> Count{0};
    std::atomic<bool> IsOnTransferThread{true};

    TCurlClient::TOnHttpDone Receiver()
    {
        return [this](THttpResponse &&AResponse) {
            IsOnTransferThread = IsOnTransferThread && TCurlClient::IsTransferThread();
            if (++Count == 1)
                Answer.set_value(std::move(AResponse));
        };
    }
};

TEST_P(CurlTransferAsleep, ARequestSentWhileTheThreadSleepsIsAnswered)
{
    const TAsleepCase tc = GetParam();
    std::unique_ptr<TTestHttpServer> server;
    if (tc.IsTls) {
        const auto certs = TTestCertificates::Make(
            {QStringLiteral("IP:127.0.0.1"), QStringLiteral("DNS:localhost")});
        server = std::make_unique<TTestHttpServer>(certs.ServerCertPem, certs.ServerKeyPem);
        TCurlClient::SetExtraCaFile(WriteCa(certs.CaCertPem));
    } else {
        server = std::make_unique<TTestHttpServer>();
    }
    server->SetHandler([keep = tc.IsKeptConnection,
                        silent = tc.TimeOutMs > 0](const TTestHttpServer::TRequest &ARequest) {
        TTestHttpServer::TReply reply;
        reply.Silent = silent && ARequest.Path() != "/warm-up";
        reply.Body = ARequest.Method + " " + ARequest.Path() + " "
                     + QByteArray::number(ARequest.Body.size());
        reply.KeepAlive = keep;
        return reply;
    });
    QByteArray base = server->BaseUrl().toUtf8();
    if (tc.IsRefused)
        base = "http://127.0.0.1:" + QByteArray::number(TTestHttpServer::UnusedPort());
    if (tc.ByName)
        base.replace("127.0.0.1", "localhost");
    const auto request = [&](const QByteArray &APath) {
        THttpRequest result;
        result.Method = tc.Method;
        result.Url = base + APath;
        result.Body = QByteArray(tc.BodyBytes, 'b');
        result.IsFreshConnection = tc.IsFreshConnection;
        if (tc.TimeOutMs > 0)
            result.Timeouts = THttpTimeouts{120000, tc.TimeOutMs};
        result.Headers.emplace_back("Content-Type", "application/json");
        return result;
    };
    const bool hasBody = tc.Method == THttpMethod::hmPost;
    const QByteArray sentBytes = " " + QByteArray::number(hasBody ? tc.BodyBytes : 0);
    const QByteArray method = hasBody ? "POST " : "GET ";

    // A first request opens the connection (the kept one, where the server keeps it) and has
    // the trusted store built, so that the sender may start the next one itself.
    TAwaitedAnswer warmUp;
    TCurlClient::PerformAsync(request("/warm-up"), warmUp.Receiver());
    auto warmUpAnswer = warmUp.Answer.get_future();
    ASSERT_EQ(warmUpAnswer.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    ASSERT_EQ(warmUpAnswer.get().StatusCode, tc.IsRefused ? -1 : 200);
    const int connections = server->ConnectionCount();

    ASSERT_TRUE(TCurlClient::WaitForIdleTransferThread(30000));
    TAwaitedAnswer first;
    TAwaitedAnswer second;
    if (tc.IsFromAnswer) {
        auto receiver = first.Receiver();
        TCurlClient::PerformAsync(
            request("/first"), [&, receiver](THttpResponse &&AResponse) mutable {
                TCurlClient::PerformAsync(request("/second"), second.Receiver());
                receiver(std::move(AResponse));
            });
    } else {
        TCurlClient::PerformAsync(request("/first"), first.Receiver());
    }
    auto firstAnswer = first.Answer.get_future();
    ASSERT_EQ(firstAnswer.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const THttpResponse answer = firstAnswer.get();
    if (tc.IsFailure()) {
        EXPECT_EQ(answer.StatusCode, -1);
        EXPECT_FALSE(answer.ErrorText.isEmpty());
    } else {
        EXPECT_EQ(answer.StatusCode, 200) << answer.ErrorText.toStdString();
        EXPECT_EQ(answer.Body, method + "/first" + sentBytes);
    }
    EXPECT_TRUE(first.IsOnTransferThread);
    if (tc.IsFromAnswer) {
        auto secondAnswer = second.Answer.get_future();
        ASSERT_EQ(secondAnswer.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        const THttpResponse next = secondAnswer.get();
        EXPECT_EQ(next.StatusCode, tc.IsFailure() ? -1 : 200);
        if (!tc.IsFailure()) {
            EXPECT_EQ(next.Body, method + "/second" + sentBytes);
        }
        EXPECT_TRUE(second.IsOnTransferThread);
        EXPECT_EQ(second.Count, 1);
    }
    if (tc.IsKeptConnection) {
        // A fresh connection is asked for: the kept one stays unused.
        EXPECT_EQ(server->ConnectionCount(), connections + (tc.IsFreshConnection ? 1 : 0));
    }
    EXPECT_TRUE(TCurlClient::WaitForIdleTransferThread(30000));
    EXPECT_EQ(first.Count, 1);
    EXPECT_EQ(warmUp.Count, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CurlTransferAsleep,
    ::testing::Values(
        // name, method, body bytes, TLS, kept connection, fresh connection, by name, from answer
        TAsleepCase{"SmallPost", THttpMethod::hmPost, 600, false, false, false, false, false},
        TAsleepCase{"LargePost", THttpMethod::hmPost, 4500, false, false, false, false, false},
        TAsleepCase{"PostOfManyWrites", THttpMethod::hmPost, 3 << 20, false, false, false, false,
                    false},
        TAsleepCase{"Get", THttpMethod::hmGet, 0, false, false, false, false, false},
        TAsleepCase{"OnKeptConnection", THttpMethod::hmPost, 4500, false, true, false, false,
                    false},
        TAsleepCase{"OnFreshConnection", THttpMethod::hmPost, 600, false, true, true, false, false},
        TAsleepCase{"ByName", THttpMethod::hmPost, 600, false, false, false, true, false},
        TAsleepCase{"FromAnAnswer", THttpMethod::hmPost, 4500, false, true, false, false, true},
        TAsleepCase{"TlsNewConnection", THttpMethod::hmPost, 4500, true, false, false, false,
                    false},
        TAsleepCase{"TlsKeptConnection", THttpMethod::hmPost, 4500, true, true, false, false,
                    false},
        TAsleepCase{"TlsByNameFromAnAnswer", THttpMethod::hmPost, 600, true, true, false, true,
                    true},
        TAsleepCase{"ToAClosedPort", THttpMethod::hmPost, 600, false, false, false, false, false,
                    true},
        TAsleepCase{"ToAClosedPortFromAnAnswer", THttpMethod::hmGet, 0, false, false, false, false,
                    true, true},
        TAsleepCase{"TimesOutOnASilentServer", THttpMethod::hmPost, 4500, false, true, false, false,
                    false, false, 300},
        TAsleepCase{"TlsTimesOutOnASilentServer", THttpMethod::hmPost, 600, true, true, false,
                    false, false, false, 300}),
    [](const ::testing::TestParamInfo<TAsleepCase> &AInfo) { return AInfo.param.Name; });

// A server that closes the connection after its reply without saying so: libcurl keeps the
// connection for the next request, and its socket, closed at the far end, would be ready for
// reading at once and for good. It leaves the transfer thread's wait when its transfer ends, so
// the thread sleeps on (it is not woken again and again by a socket nobody reads), and each later
// request is answered, on a new connection that may get the closed one's number.
class CurlTransferClosedWhileIdle : public CurlTransferAsleep
{
};

TEST_P(CurlTransferClosedWhileIdle, EveryLaterRequestIsAnsweredAndTheThreadSleepsOn)
{
    constexpr int kRounds = 4;
    const bool isTls = GetParam().IsTls;
    std::unique_ptr<TTestHttpServer> server;
    if (isTls) {
        const auto certs = TTestCertificates::Make({QStringLiteral("IP:127.0.0.1")});
        server = std::make_unique<TTestHttpServer>(certs.ServerCertPem, certs.ServerKeyPem);
        TCurlClient::SetExtraCaFile(WriteCa(certs.CaCertPem));
    } else {
        server = std::make_unique<TTestHttpServer>();
    }
    server->SetHandler([](const TTestHttpServer::TRequest &ARequest) {
        TTestHttpServer::TReply reply;
        const QByteArray body = ARequest.Path();
        reply.Raw = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: "
                    + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        reply.KeepAlive = false; // closed after the reply
        return reply;
    });
    for (int round = 0; round < kRounds; ++round) {
        const QByteArray path = "/round-" + QByteArray::number(round);
        THttpRequest request;
        request.Method = THttpMethod::hmPost;
        request.Url = server->BaseUrl().toUtf8() + path;
        request.Body = "{}";
        TAwaitedAnswer awaited;
        TCurlClient::PerformAsync(std::move(request), awaited.Receiver());
        auto answer = awaited.Answer.get_future();
        ASSERT_EQ(answer.wait_for(std::chrono::seconds(30)), std::future_status::ready) << round;
        const THttpResponse response = answer.get();
        EXPECT_EQ(response.StatusCode, 200) << round << " " << response.ErrorText.toStdString();
        EXPECT_EQ(response.Body, path);
        ASSERT_TRUE(TCurlClient::WaitForIdleTransferThread(30000)) << round;
        // The close wakes the thread once at most (it may have come before the thread slept);
        // a socket left ready in the wait would wake it at once, time after time.
        const int wakeUps = TCurlClient::TransferThreadWakeUps();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_LE(TCurlClient::TransferThreadWakeUps() - wakeUps, 2) << round;
        EXPECT_EQ(awaited.Count, 1);
    }
    EXPECT_EQ(server->ConnectionCount(), kRounds);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CurlTransferClosedWhileIdle,
    ::testing::Values(
        // name, method, body bytes, TLS (the rest unused)
        TAsleepCase{"Plain", THttpMethod::hmPost, 2, false, true, false, false, false},
        TAsleepCase{"Tls", THttpMethod::hmPost, 2, true, true, false, false, false}),
    [](const ::testing::TestParamInfo<TAsleepCase> &AInfo) { return AInfo.param.Name; });

// The thread counts as asleep while the completions of a turn run: it is idle only once they have
// returned, so that a caller waiting for it finds what they did done.
class CurlTransferIdle : public CurlTransferAsleep
{
};

TEST_F(CurlTransferIdle, IsNotIdleWhileACompletionRuns)
{
    TTestHttpServer server;
    server.SetHandler([](const TTestHttpServer::TRequest &) {
        TTestHttpServer::TReply reply;
        reply.Body = "ok";
        return reply;
    });
    THttpRequest request;
    request.Method = THttpMethod::hmPost;
    request.Url = server.BaseUrl().toUtf8() + "/slow-completion";
    request.Body = "{}";
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    TCurlClient::PerformAsync(std::move(request), [&entered, released](THttpResponse &&) {
        entered.set_value();
        released.wait();
    });
    auto inCompletion = entered.get_future();
    ASSERT_EQ(inCompletion.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_FALSE(TCurlClient::WaitForIdleTransferThread(100));
    EXPECT_EQ(TCurlClient::TransfersInFlight(), 1);
    release.set_value();
    EXPECT_TRUE(TCurlClient::WaitForIdleTransferThread(30000));
    EXPECT_EQ(TCurlClient::TransfersInFlight(), 0);
}

} // namespace
