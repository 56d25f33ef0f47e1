/*
 * Drives a Socket.IO client against a local test server and checks what its owner is told when the
 * connection is stopped, dropped or destroyed. The fixture gives each test a new server and a
 * harness, which holds the client and collects the records and ends that the tests count. Tests
 * act on the client or send the server a control command, then run ProcessEventsUntil or a harness
 * wait before they look at the results. A drop by the server must add one entry to Ends, while a
 * stop or destruction by the owner must add none.
 */
#include "support/SocketIoTestSupport.h"

#include <gtest/gtest.h>

#include <QTcpServer>

#include <memory>

namespace {

using TJson = nlohmann::ordered_json;

const QString kLifecycleToken = QStringLiteral("at-lifecycle-token");

// Lifecycle of the client and its I/O thread, run under the sanitizers: stopping at every stage,
// reconnecting after drops and going away while events are still queued.
class SocketIoLifecycleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TTestServer::TOptions options;
        options.Plain = true;
        Server = std::make_unique<TTestServer>(options);
        // A fatal failure here skips the test body but not TearDown, which then resets a Harness
        // that is still null.
        ASSERT_TRUE(Server->IsRunning()) << Server->Error().toStdString();
        Harness = std::make_unique<TSocketIoHarness>(*Server);
    }

    void TearDown() override
    {
        // The harness was built on *Server, so it has to go first.
        Harness.reset();
        Server.reset();
    }

    std::unique_ptr<TTestServer> Server;
    std::unique_ptr<TSocketIoHarness> Harness;
};

TEST_F(SocketIoLifecycleTest, StopWhileConnecting)
{
    // A listener that accepts but never answers keeps the client inside its upgrade.
    QTcpServer silent;
    // With no port given the system picks a free one, hence serverPort() below.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(
            Harness->Client->Connect("http://127.0.0.1", "", silent.serverPort(), kLifecycleToken));
        ProcessEventsUntil([&] { return silent.hasPendingConnections(); }, 5000);
        Harness->Client->Disconnect();
        // Checked with no event processing in between: Disconnect must take effect for the caller
        // at once.
        EXPECT_FALSE(Harness->Client->Connected());
    }
    // Straight to the real server: an upgrade right after a Connect replaces the previous one.
    ASSERT_TRUE(
        Harness->Client->Connect("http://127.0.0.1", "", silent.serverPort(), kLifecycleToken));
    ASSERT_TRUE(Harness->Connect(kLifecycleToken));
    ASSERT_TRUE(Harness->WaitJoined());
    // Destroyed while connecting, both before the thread took the request and after.
    Harness->Client->Connect("http://127.0.0.1", "", silent.serverPort(), kLifecycleToken);
    Harness->Client.reset();
    Harness->Client = std::make_unique<TSocketIoClient>();
    Harness->Client->Connect("http://127.0.0.1", "", silent.serverPort(), kLifecycleToken);
    ProcessEventsUntil([&] { return silent.hasPendingConnections(); }, 5000);
    Harness->Client.reset();
    // The condition is never true, so this runs for the full 200 ms and gives a late report time
    // to arrive.
    ProcessEventsUntil([] { return false; }, 200);
    EXPECT_TRUE(Harness->Ends.empty()) << "stopping by the owner is never reported";
}

TEST_F(SocketIoLifecycleTest, DropAndReconnect)
{
    // The main window's answer to a drop: disconnect when still connected, then connect again.
    Harness->Window.On<UmSocketDisconnected>([this](UmSocketDisconnected &AMessage) {
        Harness->Ends.push_back(AMessage);
        if (Harness->Client->Connected())
            Harness->Client->Disconnect();
        // Connects from inside the report's own handler. The result is not looked at here; a
        // failed attempt shows up in WaitJoined below.
        Harness->Connect(kLifecycleToken);
    });
    ASSERT_TRUE(Harness->Connect(kLifecycleToken));
    ASSERT_TRUE(Harness->WaitJoined());
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        // Must come before the drop, so that nothing from the new connection is wiped. If round
        // 1's event were still there, round 2's wait for a count of 1 would end at once and
        // compare orderId 1 with 2.
        Harness->Records.clear();
        // Rounds 1 and 3 pass close as true, round 2 as false.
        Server->Control("socketio.disconnect", {{"close", round % 2 == 1}});
        // Ends is not cleared between rounds, so the round number is also the total expected so
        // far.
        ASSERT_TRUE(Harness->WaitEnded(round));
        ASSERT_TRUE(Harness->WaitJoined());
        Server->Control("socketio.emit", {{"namespace", "ORDER_INFO"},
                                          {"room", "15"},
                                          {"event", "ORDER_CREATE_FOR_ORDER"},
                                          {"data", {{"orderId", round}}}});
        ASSERT_TRUE(
            ProcessEventsUntil([&] { return Harness->Count(TSocketRecord::rkEvent) == 1; }));
        EXPECT_EQ(Harness->Of(TSocketRecord::rkEvent)[0].Data,
                  QStringLiteral("{\"orderId\":%1}").arg(round));
    }
    EXPECT_EQ(Harness->Ends.size(), 3u);
}

TEST_F(SocketIoLifecycleTest, DisconnectDeliversReceivedEventsButNoReport)
{
    ASSERT_TRUE(Harness->Connect(kLifecycleToken));
    ASSERT_TRUE(Harness->WaitJoined());
    int delivered = 0;
    Harness->Client->OnSocketIoEvent = [&](TSocketIoClient *sender, const QString &,
                                           const QString &, const TJsonPayload &) {
        // The first event makes the owner disconnect; the ones already received still come.
        if (++delivered == 1)
            sender->Disconnect();
    };
    Server->Control(
        "socketio.emit",
        {{"namespace", "NOTICE"}, {"event", "N"}, {"data", {{"i", 1}}}, {"times", 200}});
    ASSERT_TRUE(ProcessEventsUntil([&] { return delivered >= 1; }));
    // The result is ignored: how many of the 200 were received before the disconnect depends on
    // timing.
    ProcessEventsUntil([&] { return delivered >= 200; }, 1000);
    EXPECT_FALSE(Harness->Client->Connected());
    // A drop after the owner's own disconnect must not be reported either.
    Server->Control("socketio.disconnect", {{"close", true}});
    ProcessEventsUntil([] { return false; }, 300);
    EXPECT_TRUE(Harness->Ends.empty());
}

TEST_F(SocketIoLifecycleTest, DestroyWithEventsPending)
{
    struct TCase
    {
        const char *Name;
        bool IsInsideHandler;
    };
    for (const TCase &c :
         {TCase{"after the first event", false}, TCase{"inside the event handler", true}}) {
        SCOPED_TRACE(c.Name);
        // A new client for each pass, so its handlers are set again, before Connect.
        Harness->Client = std::make_unique<TSocketIoClient>();
        Harness->Client->OnSocketIoConnected = [](TSocketIoClient *sender) {
            for (const QString &ns : kNamespaces)
                sender->JoinNamespace(ns, kLifecycleToken);
        };
        int joined = 0;
        Harness->Client->OnSocketIoNamespaceJoined = [&](TSocketIoClient *, const QString &) {
            ++joined;
        };
        int delivered = 0;
        Harness->Client->OnSocketIoEvent = [&](TSocketIoClient *, const QString &, const QString &,
                                               const TJsonPayload &) {
            ++delivered;
            // The client holds this lambda, so its captures must not be used after the reset; the
            // counting comes first.
            if (c.IsInsideHandler)
                Harness->Client.reset();
        };
        ASSERT_TRUE(Harness->Connect(kLifecycleToken));
        // Tied to kNamespaces, as each of its entries is joined above.
        ASSERT_TRUE(ProcessEventsUntil([&] { return joined == 4; }));
        // About 3 MB of text in 5000 events, so that many can still be queued when the client
        // goes.
        Server->Control("socketio.emit", {{"namespace", "ORDER_INFO"},
                                          {"event", "E"},
                                          {"data", {{"text", std::string(600, 'x')}}},
                                          {"times", 5000}});
        ASSERT_TRUE(ProcessEventsUntil([&] { return delivered >= 1; }));
        const int deliveredBefore = delivered;
        // Does nothing in the second case, where the handler has already destroyed the client.
        Harness->Client.reset();
        ProcessEventsUntil([] { return false; }, 200);
        EXPECT_EQ(delivered, deliveredBefore) << "nothing reaches a destroyed client";
        // Only this case has a fixed count; in the other, one wait may deliver several events
        // before it returns.
        if (c.IsInsideHandler) {
            EXPECT_EQ(delivered, 1);
        }
    }
    EXPECT_TRUE(Harness->Ends.empty());
}

} // namespace
