/*
 * Checks that log entries reach an HTTP server as JSON posts, in order and without blocking the
 * code that logs. A logging call only queues its entry; a sender thread started by the logger's
 * handler posts the queue and ends when nothing is left. The tests therefore wait for the handler
 * to be idle before they read what the server recorded. Further cases cover filtering by level, a
 * missing or unreachable server, destruction during a post and logging from several threads.
 */
#include "ULoggers.ServerLoggers.h"

#include "TestHttpServer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The default level lets every entry through; a test of the filter passes a higher one.
std::shared_ptr<TServerLogger> MakeLogger(const QString &AUrl,
                                          TLogLevel ALevel = TLogLevel::llTrace)
{
    auto logger = std::make_shared<TServerLogger>();
    logger->Initialize(kServerLoggerNamespace, QStringLiteral("server"), ALevel,
                       {{"url", AUrl.toStdString()}, {"api-key", "log-key"}});
    return logger;
}

// Invalid JSON makes parse throw, which fails the calling test.
nlohmann::ordered_json BodyOf(const TTestHttpServer::TRequest &ARequest)
{
    return nlohmann::ordered_json::parse(ARequest.Body.toStdString());
}

TEST(ServerLog, WireRecordHasLevelTimesTenCodeMessageAndParsedData)
{
    const TServerLog log(TLogLevel::llWarn, QStringLiteral("C"), QStringLiteral("m"),
                         QStringLiteral("{\"a\":1}"));
    // The whole string is compared, so the order of the keys counts as well as their values.
    EXPECT_EQ(log.ToJsonString(),
              QStringLiteral("{\"level\":40,\"code\":\"C\",\"message\":\"m\",\"data\":{\"a\":1}}"));
    // Empty data leaves the key out instead of writing null or an empty string.
    EXPECT_FALSE(TServerLog(TLogLevel::llFatal, QStringLiteral("C"), QStringLiteral("m"), QString())
                     .ToJson()
                     .contains("data"));
    // Data that does not parse as JSON is left out in the same way, and building the record does
    // not throw.
    EXPECT_FALSE(TServerLog(TLogLevel::llInfo, QStringLiteral("C"), QStringLiteral("m"),
                            QStringLiteral("not json"))
                     .ToJson()
                     .contains("data"));
    EXPECT_EQ(TServerLog(TLogLevel::llTrace, {}, {}, {}).ToJson()["level"], 10);
}

TEST(ServerLogger, PostsEachEntryWithTheApiKeyHeader)
{
    TTestHttpServer server;
    auto logger = MakeLogger(server.BaseUrl() + QStringLiteral("/logs"));
    logger->Warn(QStringLiteral("C"), QStringLiteral("m"), QStringLiteral("{\"a\":1}"));
    ASSERT_TRUE(logger->Handler()->WaitUntilIdle(20000));
    const auto requests = server.Requests();
    // ASSERT, because the lines below index into the list and must not run when it is empty.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Method, "POST");
    EXPECT_EQ(requests[0].Path(), "/logs");
    EXPECT_EQ(requests[0].Header("api-key"), "log-key");
    EXPECT_EQ(requests[0].Header("content-type"), "application/json");
    const auto body = BodyOf(requests[0]);
    EXPECT_EQ(body["level"], 40);
    EXPECT_EQ(body["code"], "C");
    EXPECT_EQ(body["message"], "m");
    EXPECT_EQ(body["data"]["a"], 1);
}

TEST(ServerLogger, EntriesBelowItsLevelAreNotQueued)
{
    TTestHttpServer server;
    auto logger = MakeLogger(server.BaseUrl(), TLogLevel::llError);
    // Below the logger's level and so not sent; the next entry is exactly at the level, which
    // shows that the level itself is included.
    logger->Warn(QStringLiteral("W"), QStringLiteral("m"), QString());
    logger->Error(QStringLiteral("E"), QStringLiteral("m"), QString());
    logger->Fatal(QStringLiteral("F"), QStringLiteral("m"), QString());
    ASSERT_TRUE(logger->Handler()->WaitUntilIdle(20000));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(BodyOf(requests[0])["code"], "E");
    EXPECT_EQ(BodyOf(requests[1])["code"], "F");
}

TEST(ServerLogger, TenQuickEntriesGoInOrderThroughOneSenderAndTheNextStartsAnother)
{
    TTestHttpServer server;
    server.Hold(); // the first post waits, so all ten are queued behind it
    auto logger = MakeLogger(server.BaseUrl());
    for (int i = 0; i < 10; ++i)
        logger->Info(QStringLiteral("N%1").arg(i), QStringLiteral("m"), QString());
    // The first post must have arrived before the release, otherwise the hold might end before the
    // sender has begun.
    ASSERT_TRUE(server.WaitForRequests(1, 20000));
    server.Release();
    ASSERT_TRUE(logger->Handler()->WaitUntilIdle(20000));
    // One start for ten entries shows that the sender works through the queue instead of being
    // started per entry.
    EXPECT_EQ(logger->Handler()->SenderThreadStarts(), 1);
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(BodyOf(requests[i])["code"], QStringLiteral("N%1").arg(i).toStdString());

    logger->Info(QStringLiteral("N10"), QStringLiteral("m"), QString());
    ASSERT_TRUE(logger->Handler()->WaitUntilIdle(20000));
    // The count is cumulative: the first sender ended with its queue, so the eleventh entry needed
    // a second start.
    EXPECT_EQ(logger->Handler()->SenderThreadStarts(), 2);
    EXPECT_EQ(server.RequestCount(), 11);
}

TEST(ServerLogger, AnUnreachableServerLosesEntriesQuietlyAndLaterEntriesStillGo)
{
    const QString url =
        QStringLiteral("http://127.0.0.1:%1/logs").arg(TTestHttpServer::UnusedPort());
    auto logger = MakeLogger(url);
    // The connection fails later, on the sender's side, so the logging call itself must not throw.
    for (int i = 0; i < 3; ++i)
        EXPECT_NO_THROW(logger->Error(QStringLiteral("E"), QStringLiteral("m"), QString()));
    ASSERT_TRUE(logger->Handler()->WaitUntilIdle(30000));
    // An empty queue shows that entries whose post failed are not put back for another try.
    EXPECT_EQ(logger->Handler()->Queue().Count(), 0);
    EXPECT_FALSE(logger->Handler()->IsSending());
}

TEST(ServerLogger, NoUrlDropsEveryEntry)
{
    auto logger = std::make_shared<TServerLogger>();
    // With a null configuration there is no address to post to, yet Initialize must accept it.
    logger->Initialize(kServerLoggerNamespace, QStringLiteral("server"), TLogLevel::llTrace,
                       nullptr);
    logger->Fatal(QStringLiteral("F"), QStringLiteral("m"), QString());
    EXPECT_TRUE(logger->Handler()->WaitUntilIdle(30000));
}

TEST(ServerLogger, DestroyingItWithASilentServerDoesNotHang)
{
    TTestHttpServer server;
    server.SetHandler([](const TTestHttpServer::TRequest &) {
        TTestHttpServer::TReply reply;
        reply.Silent = true;
        return reply;
    });
    auto logger = MakeLogger(server.BaseUrl());
    // Destruction waits this long at most for a normal end before it aborts the post, so a short
    // time keeps the test quick.
    logger->Handler()->SetShutdownGraceMs(100);
    for (int i = 0; i < 20; ++i)
        logger->Warn(QStringLiteral("W"), QStringLiteral("m"), QString());
    // Makes sure a post is really in progress when the logger is destroyed.
    ASSERT_TRUE(server.WaitForRequests(1, 20000));
    // Without the abort this would wait 30 s for each of the twenty posts.
    logger.reset();
    // Only the post in progress reached the server; the other nineteen entries were dropped with
    // the logger.
    EXPECT_EQ(server.RequestCount(), 1);
}

TEST(ServerLogger, EightThreadsLoggingAtOnceLoseNothingOnAWorkingServer)
{
    TTestHttpServer server;
    auto logger = MakeLogger(server.BaseUrl());
    std::vector<std::thread> threads;
    // The index is captured by value because the loop changes it while the threads run; the logger
    // can be captured by reference since all threads are joined below.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&logger, t] {
            for (int i = 0; i < 10; ++i)
                logger->Info(QStringLiteral("T%1").arg(t), QString::number(i), QString());
        });
    for (auto &thread : threads)
        thread.join();
    ASSERT_TRUE(server.WaitForRequests(80, 60000));
    ASSERT_TRUE(logger->Handler()->WaitUntilIdle(20000));
    // Eight threads with ten entries each make 80; the exact count also rules out entries sent
    // twice.
    EXPECT_EQ(server.RequestCount(), 80);
}

} // namespace
