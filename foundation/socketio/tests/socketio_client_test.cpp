/*
 * Drives a real Socket.IO client against a local test server, each case once over ws and once over
 * wss. The fixture picks a server, resets its state and wraps it in a harness; a test then steers
 * the server through Control calls, pumps the event loop until the harness has recorded enough,
 * and compares the records. StartServer has to come before ConnectAndJoin, and both are wrapped in
 * ASSERT_NO_FATAL_FAILURE because a fatal assertion returns only from the helper it stands in. A
 * separate suite at the end covers refused certificates, over TLS only.
 */
#include "support/SocketIoTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using TJson = nlohmann::ordered_json;

// AccessTokenIsNeverLoggedOrShown searches log entries and messages for this text, so it has to
// stay distinctive: a short or common word could match by accident.
const QString kClientToken = QStringLiteral("at-socket-test-token-7f3a9c");

// Runs every case over ws and wss.
class SocketIoClientTest : public ::testing::TestWithParam<bool>
{
protected:
    // Tests with the server's default options share one server per transport, started as new
    // for each test; the others (their own ping timing, a server they kill) start their own.
    void StartServer(int pingIntervalMs = -1, int pingTimeoutMs = -1, QStringList extraArgs = {},
                     bool AOwn = false)
    {
        TTestServer::TOptions options;
        options.Plain = GetParam();
        options.PingIntervalMs = pingIntervalMs;
        options.PingTimeoutMs = pingTimeoutMs;
        options.ExtraArgs = extraArgs;
        // A negative ping value means the server's own default. Whatever differs from the defaults
        // forces a private server, as a shared one would carry the setting into later tests:
        // StartServer(200, 2000) gets its own, StartServer() shares.
        if (AOwn || pingIntervalMs >= 0 || pingTimeoutMs >= 0 || !extraArgs.isEmpty()) {
            Server = std::make_shared<TTestServer>(options);
        } else {
            std::shared_ptr<TTestServer> &shared = SharedServers[options.Plain ? 1 : 0];
            // A shared server that has stopped is replaced, so its loss does not fail the tests
            // that follow.
            if (!shared || !shared->IsRunning())
                shared = std::make_shared<TTestServer>(options);
            Server = shared;
        }
        ASSERT_TRUE(Server->IsRunning()) << Server->Error().toStdString();
        // Tests leave state behind on a shared server, such as refused upgrades or an expired
        // token, and do not undo it themselves. This reset is the only step between that state and
        // the next test's connection.
        Server->Control("socketio.reset");
        Harness = std::make_unique<TSocketIoHarness>(*Server);
    }

    // Runs once after the last test of the suite, ws and wss together, since both parameters
    // belong to one instantiated suite. Without it the static pointers would hold the servers
    // until static destruction at exit.
    static void TearDownTestSuite()
    {
        for (auto &server : SharedServers)
            server.reset();
    }

    // Connect returning true says only that the attempt has begun: it does so for a refused
    // upgrade too. WaitJoined is what proves the connection; if it fails, the server's error
    // output is printed with it.
    void ConnectAndJoin()
    {
        ASSERT_TRUE(Harness->Connect(kClientToken));
        ASSERT_TRUE(Harness->WaitJoined()) << Server->StdErr().toStdString();
    }

    void TearDown() override
    {
        // The harness goes first, so that its client is gone before a private server stops. For a
        // shared server the second reset only drops this test's reference.
        Harness.reset();
        Server.reset();
    }

    // The only owner of a private server, or one of two owners beside SharedServers. Resetting it
    // therefore stops the server only if StartServer made a private one.
    std::shared_ptr<TTestServer> Server;
    std::unique_ptr<TSocketIoHarness> Harness;
    // Slot 0 holds the wss server and slot 1 the ws server, each made by the first test that needs
    // it.
    inline static std::shared_ptr<TTestServer> SharedServers[2];
};

// Repeats a sentence of 40 UTF-8 bytes until the minimum is reached, then adds one three-byte
// character, so the result is longer than asked for: 60 gives 2 * 40 + 3 = 83 bytes, 200 gives 5 *
// 40 + 3 = 203.
QString KoreanText(int minimumUtf8Bytes)
{
    const QString unit = QStringLiteral("배달 주문이 접수되었습니다. ");
    const qsizetype unitBytes = unit.toUtf8().size();
    QString text;
    for (qsizetype bytes = 0; bytes < minimumUtf8Bytes; bytes += unitBytes)
        text += unit;
    // A multi-byte character last, where a split decoder would break it.
    return text + QStringLiteral("끝");
}

TEST_P(SocketIoClientTest, ConnectsWithTheTokenAndJoinsNamespacesAndRoom)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(ConnectAndJoin());
    EXPECT_TRUE(Harness->Client->Connected());
    EXPECT_TRUE(Harness->Client->WebSocketUpgraded());
    EXPECT_EQ(Harness->Client->UseSSL(), !GetParam());
    EXPECT_FALSE(Harness->Client->SessionId().isEmpty());
    // The last error is static, not tied to one client, so a successful connection has to leave it
    // empty even where an earlier test ended in an error.
    EXPECT_TRUE(TSocketIoClient::GetLastErrorMessage().isEmpty());
    ASSERT_EQ(Harness->Count(TSocketRecord::rkConnected), 1);
    QStringList joined;
    for (const TSocketRecord &r : Harness->Of(TSocketRecord::rkJoined)) {
        joined << r.Namespace;
        EXPECT_TRUE(r.IsOnGuiThread);
    }
    // The namespaces may be joined in any order, so both lists are sorted and only their content
    // is compared.
    joined.sort();
    QStringList expected = kNamespaces;
    expected.sort();
    EXPECT_EQ(joined, expected);

    // The server's list is read once, without polling, so this relies on WaitJoined returning only
    // after the room joins have reached the server.
    const TJson received = Server->Control("socketio.received");
    int roomJoins = 0;
    for (const auto &r : received)
        if (r["event"] == "ROOM_JOIN" && r["data"] == TJson{{"room", 15}})
            ++roomJoins;
    EXPECT_EQ(roomJoins, 4);
    EXPECT_TRUE(Harness->Ends.empty());
}

TEST_P(SocketIoClientTest, EventsArriveInOrderOnTheGuiThread)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(ConnectAndJoin());
    TJson events = TJson::array();
    const int count = 600;
    for (int i = 0; i < count; ++i)
        events.push_back({{"event", "ORDER_CREATE_FOR_ORDER"}, {"data", {{"orderId", i}}}});
    // Two namespaces interleaved on one connection.
    Server->Control("socketio.emitList",
                    {{"namespace", "ORDER_INFO"}, {"room", "15"}, {"events", events}});
    Server->Control(
        "socketio.emit",
        {{"namespace", "NOTICE"}, {"event", "NOTICE_CREATED"}, {"data", {{"noticeId", 7}}}});
    // One more than count, for the notice emitted after the list.
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return Harness->Count(TSocketRecord::rkEvent) >= count + 1; }));
    const auto received = Harness->Of(TSocketRecord::rkEvent);
    ASSERT_EQ(received.size(), size_t(count + 1));
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(received[i].IsOnGuiThread);
        EXPECT_EQ(received[i].Namespace, "ORDER_INFO");
        EXPECT_EQ(received[i].EventName, "ORDER_CREATE_FOR_ORDER");
        // A fatal assertion, so that one lost or swapped event stops the test instead of failing
        // for every event after it. The text is compared exactly, compact JSON without spaces.
        ASSERT_EQ(received[i].Data, QStringLiteral("{\"orderId\":%1}").arg(i));
    }
    // The notice was emitted after the whole list, so it has to be the last record, at index 600.
    EXPECT_EQ(received[count].Namespace, "NOTICE");
    EXPECT_EQ(received[count].Data, "{\"noticeId\":7}");
}

TEST_P(SocketIoClientTest, KoreanPayloadsOfEveryFrameLength)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(ConnectAndJoin());
    // The 65536 and 300000 cases are beyond 65535, the most a 16-bit frame length can state, so
    // such a message does not fit one frame without the 64-bit length.
    const std::vector<int> sizes = {60, 126, 200, 65536, 300000};
    for (int size : sizes) {
        const TJson data = {{"message", KoreanText(size).toStdString()}, {"size", size}};
        Server->Control("socketio.emit", {{"namespace", "CLIENT_MESSAGE"},
                                          {"room", "15"},
                                          {"event", "RIDER_MESSAGE"},
                                          {"data", data}});
    }
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return Harness->Count(TSocketRecord::rkEvent) >= int(sizes.size()); }));
    const auto received = Harness->Of(TSocketRecord::rkEvent);
    for (size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(sizes[i]);
        // Rebuilt with the keys in the order they were sent. ordered_json keeps that order in
        // dump(), which the comparison as text below depends on.
        const TJson expected = {{"message", KoreanText(sizes[i]).toStdString()},
                                {"size", sizes[i]}};
        EXPECT_EQ(received[i].EventName, "RIDER_MESSAGE");
        EXPECT_EQ(received[i].Data, QString::fromStdString(expected.dump()));
    }
}

TEST_P(SocketIoClientTest, AnswersServerPingsAndStaysConnected)
{
    ASSERT_NO_FATAL_FAILURE(StartServer(200, 2000));
    ASSERT_NO_FATAL_FAILURE(ConnectAndJoin());
    // The test gives the client only a token, so these values must have come from the server,
    // which was started with them.
    EXPECT_EQ(Harness->Client->PingInterval(), 200);
    EXPECT_EQ(Harness->Client->PingTimeOut(), 2000);
    // The server counts the pongs and drops a client that misses one for 2 s; ten answered
    // pings later the connection is still the first one.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return Server->Control("socketio.heartbeats")["heartbeats"].get<int>() >= 10; }));
    Server->Control(
        "socketio.emit",
        {{"namespace", "STORE_INFO"}, {"event", "STORE_CHANGED"}, {"data", {{"storeId", 15}}}});
    // An event that still arrives shows that the connection carries data, not merely that no end
    // was recorded.
    ASSERT_TRUE(ProcessEventsUntil([&] { return Harness->Count(TSocketRecord::rkEvent) == 1; }));
    EXPECT_TRUE(Harness->Ends.empty());
    EXPECT_EQ(Harness->Count(TSocketRecord::rkConnected), 1);
}

TEST_P(SocketIoClientTest, AnswersWebSocketPingFrames)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(ConnectAndJoin());
    // A ping frame with the payload "hi" and one with none.
    Server->Control("socketio.rawFrame", {{"hex", "890268698900"}});
    // Waiting for two pongs makes sure that the ping without a payload is answered as well.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return Server->Control("socketio.wsPongs")["wsPongs"].get<int>() >= 2; }));
    Server->Control("socketio.emit", {{"namespace", "NOTICE"}, {"event", "N"}, {"data", 1}});
    ASSERT_TRUE(ProcessEventsUntil([&] { return Harness->Count(TSocketRecord::rkEvent) == 1; }));
    // The payload is a bare number, not an object, and is handed on as its JSON text.
    EXPECT_EQ(Harness->Of(TSocketRecord::rkEvent)[0].Data, "1");
    EXPECT_TRUE(Harness->Ends.empty());
}

TEST_P(SocketIoClientTest, WatchdogEndsAConnectionWithoutPings)
{
    ASSERT_NO_FATAL_FAILURE(StartServer(200, 2000));
    ASSERT_NO_FATAL_FAILURE(ConnectAndJoin());
    // The connection itself stays open, so only the client's own timing can end it. In Engine.IO 4
    // the limit is the ping interval plus the timeout, here 200 + 2000 = 2200 ms.
    Server->Control("socketio.stopPings");
    ASSERT_TRUE(Harness->WaitEnded());
    EXPECT_EQ(TSocketIoClient::GetLastErrorMessage(), "ping timeout");
    // The end names no namespace because the whole connection is over. Its message is a general
    // text; the actual cause is in the last error.
    EXPECT_TRUE(Harness->Ends[0].Namespace.isEmpty());
    EXPECT_EQ(Harness->Ends[0].Message, "Socket : WebSocket data thread has terminated!");
    EXPECT_FALSE(Harness->Client->Connected());
}

TEST_P(SocketIoClientTest, KilledServerIsReported)
{
    // A private server is needed here: with a shared one, the reset below would drop a reference
    // and leave the server running.
    ASSERT_NO_FATAL_FAILURE(StartServer(-1, -1, {}, true));
    ASSERT_NO_FATAL_FAILURE(ConnectAndJoin());
    Server.reset();
    ASSERT_TRUE(Harness->WaitEnded());
    EXPECT_EQ(Harness->Ends.size(), 1u);
    EXPECT_FALSE(Harness->Client->Connected());
    EXPECT_FALSE(TSocketIoClient::GetLastErrorMessage().isEmpty());
}

TEST_P(SocketIoClientTest, ServerSideDisconnectIsReported)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    struct TCase
    {
        const char *Name;
        TJson Body;
    };
    // A closed connection, and one namespace ended while the connection stays.
    for (const TCase &c : {TCase{"whole connection", {{"close", true}}},
                           TCase{"one namespace", {{"namespace", "ORDER_INFO"}}}}) {
        SCOPED_TRACE(c.Name);
        // Both cases use the same client. An end left over from the first would satisfy WaitEnded
        // at once in the second.
        Harness->Records.clear();
        Harness->Ends.clear();
        ASSERT_NO_FATAL_FAILURE(ConnectAndJoin());
        Server->Control("socketio.disconnect", c.Body);
        ASSERT_TRUE(Harness->WaitEnded());
        EXPECT_FALSE(Harness->Client->Connected());
        // The condition is never true, so this pumps events for the whole time given and lets a
        // second report of the same end show up.
        ProcessEventsUntil([] { return false; }, 300);
        EXPECT_EQ(Harness->Ends.size(), 1u) << "reported once";
    }
}

TEST_P(SocketIoClientTest, ExpiredTokenRaisesTheErrorAndEndsTheConnection)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    Server->Control("socketio.expireToken", {{"token", kClientToken.toStdString()}});
    ASSERT_TRUE(Harness->Connect(kClientToken));
    ASSERT_TRUE(Harness->WaitEnded());
    const auto errors = Harness->Of(TSocketRecord::rkError);
    // One error in total, not one for each namespace the token is refused for.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Namespace, "ORDER_INFO");
    EXPECT_EQ(errors[0].Data, "expired token");
    EXPECT_TRUE(errors[0].IsOnGuiThread);
    EXPECT_EQ(Harness->Count(TSocketRecord::rkJoined), 0);
    // The error comes before the end.
    EXPECT_EQ(Harness->Records.back().Kind, TSocketRecord::rkError);
}

TEST_P(SocketIoClientTest, EmitsReachTheServer)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(ConnectAndJoin());
    // Drops the room joins recorded while connecting, so that index 0 is the first Emit below.
    Server->Control("socketio.received", {{"clear", true}});
    Harness->Client->Emit("CLIENT_MESSAGE", "SYNC_MESSAGE",
                          QStringLiteral(R"({"eventName":"DELIVERY_REQUEST_SUCCEED","orderId":12,)"
                                         R"("memo":"문 앞에 놓아주세요"})"));
    // Text that is not JSON must not be sent. LeaveRoom follows it, so finding ROOM_LEAVE as the
    // second entry shows that this one was dropped and is not just late.
    Harness->Client->Emit("CLIENT_MESSAGE", "SYNC_MESSAGE", QStringLiteral("{not json"));
    Harness->Client->LeaveRoom("ORDER_INFO", 15);
    TJson received;
    ASSERT_TRUE(ProcessEventsUntil([&] {
        received = Server->Control("socketio.received");
        return received.size() >= 2;
    }));
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0]["namespace"], "CLIENT_MESSAGE");
    EXPECT_EQ(received[0]["event"], "SYNC_MESSAGE");
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(received[0]["data"], (TJson{{"eventName", "DELIVERY_REQUEST_SUCCEED"},
                                          {"orderId", 12},
                                          {"memo", "문 앞에 놓아주세요"}}));
    EXPECT_EQ(received[1]["event"], "ROOM_LEAVE");
    EXPECT_EQ(received[1]["data"], (TJson{{"room", 15}}));
}

TEST_P(SocketIoClientTest, BrokenServerFramesFailTheConnection)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    struct TCase
    {
        const char *Name;
        const char *Hex;
    };
    // In the first frame the length byte 0x82 is the mask bit plus length 2; a server must not
    // mask. The second announces 0x01000001 bytes, 16 MB and one, and sends none of them, so the
    // header alone has to end the connection.
    for (const TCase &c : {TCase{"masked text frame", "8182010203043331"},
                           TCase{"frame over 16 MB", "817f0000000001000001"},
                           TCase{"length beyond 2^63", "817fffffffffffffffff"}}) {
        SCOPED_TRACE(c.Name);
        Harness->Records.clear();
        Harness->Ends.clear();
        ASSERT_NO_FATAL_FAILURE(ConnectAndJoin());
        Server->Control("socketio.rawFrame", {{"hex", c.Hex}});
        ASSERT_TRUE(Harness->WaitEnded());
        EXPECT_FALSE(TSocketIoClient::GetLastErrorMessage().isEmpty());
    }
}

TEST_P(SocketIoClientTest, RefusedUpgradeIsReportedWithItsStatus)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    Server->Control("socketio.refuseUpgrades", {{"refuse", true}});
    // Still true: the refusal arrives later, as a WebSocket error record and an end with the same
    // status text.
    ASSERT_TRUE(Harness->Connect(kClientToken));
    ASSERT_TRUE(Harness->WaitEnded());
    EXPECT_EQ(Harness->Ends[0].Message, "400 Bad Request");
    EXPECT_EQ(TSocketIoClient::GetLastErrorMessage(), "400 Bad Request");
    const auto refusals = Harness->Of(TSocketRecord::rkWebSocketError);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].Data, "400 Bad Request");
    EXPECT_EQ(Harness->Count(TSocketRecord::rkConnected), 0);
    EXPECT_FALSE(Harness->Client->Connected());
    EXPECT_FALSE(Harness->Client->WebSocketUpgraded());
}

TEST_P(SocketIoClientTest, AccessTokenIsNeverLoggedOrShown)
{
    // Private, because this test stops the server partway through.
    ASSERT_NO_FATAL_FAILURE(StartServer(-1, -1, {}, true));
    ClearLoggedEntries();
    Server->Control("socketio.expireToken", {{"token", kClientToken.toStdString()}});
    ASSERT_TRUE(Harness->Connect(kClientToken));
    // The ends are not cleared between the attempts, so the number waited for is the running
    // total: 1, 2, then 3.
    ASSERT_TRUE(Harness->WaitEnded(1));
    Server->Control("socketio.refuseUpgrades", {{"refuse", true}});
    ASSERT_TRUE(Harness->Connect(kClientToken));
    ASSERT_TRUE(Harness->WaitEnded(2));
    Harness->Client->Disconnect();
    // Read before the reset, after which Server is null. The third attempt then goes to a port
    // whose server has gone, a failure without any HTTP answer.
    const int port = Server->Port();
    Server.reset();
    ASSERT_TRUE(Harness->Client->Connect(Harness->Host(), QString(), port, kClientToken));
    ASSERT_TRUE(Harness->WaitEnded(3));
    const std::vector<TLoggedEntry> entries = LoggedEntries();
    // Without entries the loop below would pass having checked nothing.
    EXPECT_FALSE(entries.empty());
    for (const TLoggedEntry &e : entries) {
        EXPECT_FALSE(e.Message.contains(kClientToken)) << e.Message.toStdString();
        EXPECT_FALSE(e.Data.contains(kClientToken));
    }
    for (const TSocketErrorParams &p : Harness->Ends)
        EXPECT_FALSE(p.Message.contains(kClientToken)) << p.Message.toStdString();
    for (const TSocketRecord &r : Harness->Records)
        EXPECT_FALSE(r.Data.contains(kClientToken));
}

// True becomes options.Plain in StartServer, hence the name "ws" for it.
INSTANTIATE_TEST_SUITE_P(Transports, SocketIoClientTest, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "ws" : "wss"; });

// TLS stays verified: the stand-in's certificate is accepted only through the CA setting and
// only for its own host name.
class SocketIoTlsTest : public ::testing::Test
{
};

TEST_F(SocketIoTlsTest, UntrustedOrWrongHostCertificatesAreRefused)
{
    struct TCase
    {
        const char *Name;
        QString CaFile;
        QStringList ServerArgs;
    };
    // Each case breaks one link only: no extra CA, a CA that did not sign the certificate, and the
    // right CA with a certificate for another host name.
    const std::vector<TCase> cases = {
        {"no test CA", QString(), {}},
        {"unrelated CA", TTestServer::OtherCaFile(), {}},
        {"certificate for another host", TTestServer::CaFile(), {"--wrong-host-cert"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TTestServer::TOptions options;
        options.ExtraArgs = c.ServerArgs;
        TTestServer server(options);
        ASSERT_TRUE(server.IsRunning());
        TSocketIoHarness harness(server);
        // A new client takes the place of the harness's own, so the only CA file it is given here
        // is that of the case.
        harness.Client = std::make_unique<TSocketIoClient>();
        harness.Client->SetName(QStringLiteral("Socket"));
        if (!c.CaFile.isEmpty()) {
            ASSERT_TRUE(harness.Client->SetCaCertificatesFile(c.CaFile));
        }
        bool connected = false;
        harness.Client->OnSocketIoConnected = [&](TSocketIoClient *) { connected = true; };
        ASSERT_TRUE(harness.Connect(kClientToken));
        // Only a hang is caught: a refused handshake may take long on a loaded machine.
        ASSERT_TRUE(harness.WaitEnded(1, 120000));
        EXPECT_FALSE(connected);
        EXPECT_FALSE(harness.Ends[0].Message.isEmpty());
        // Only the two CA cases also ask the server, which must list no client.
        if (c.ServerArgs.isEmpty()) {
            EXPECT_TRUE(server.Control("socketio.clients").empty());
        }
    }
}

} // namespace
