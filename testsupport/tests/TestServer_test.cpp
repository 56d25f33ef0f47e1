#include "TestServer.h"

#include <gtest/gtest.h>

TEST(TestServer, StartsOnAFreePortAndAnswersControls)
{
    TTestServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Error().toStdString();
    EXPECT_GT(server.Port(), 0);
    EXPECT_TRUE(server.BaseUrl().startsWith(QStringLiteral("https://127.0.0.1:")));
    EXPECT_EQ(server.Control("ping")["ok"], true);
}

TEST(TestServer, TwoServersRunSideBySide)
{
    TTestServer first;
    TTestServer::TOptions plain;
    plain.Plain = true;
    TTestServer second(plain);
    // ASSERT ends the test here, so the ports are compared only once both servers are up.
    ASSERT_TRUE(first.IsRunning() && second.IsRunning());
    EXPECT_NE(first.Port(), second.Port());
    EXPECT_EQ(second.Control("ping")["ok"], true);
}

TEST(TestServer, UnknownControlThrows)
{
    TTestServer server;
    ASSERT_TRUE(server.IsRunning());
    EXPECT_THROW(server.Control("no-such-control"), std::runtime_error);
}
