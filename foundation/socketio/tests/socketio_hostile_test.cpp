#include "support/SocketIoTestSupport.h"

#include "AllocationWatch.h"
#include "HostileSocketPeer.h"
#include "LiveEventTexts.h"
#include "TestCertificates.h"
#include "UDataAccess.SocketIOConnections.h"
#include "UDataAccess.SocketIOFrames.h"
#include "UGuiThreadCalls.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using TJson = nlohmann::ordered_json;

const QString kHostileToken = QStringLiteral("at-hostile-token");
const QString kEndedText = QStringLiteral("Socket : WebSocket data thread has terminated!");

quint16 CloseCodeOf(const QByteArray &payload)
{
    return payload.size() < 2 ? 0 : quint16((quint8(payload[0]) << 8) | quint8(payload[1]));
}

// The client against a server that breaks the rules on purpose (testsupport/HostileSocketPeer).
class SocketIoHostileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Peer = std::make_unique<THostileSocketPeer>();
        ASSERT_TRUE(Peer->IsListening());
        Harness = std::make_unique<TSocketIoHarness>(Peer->Port());
        Harness->IsAutoJoin = false;
    }

    void TearDown() override
    {
        Harness.reset();
        Peer.reset();
    }

    // Forgets what the client raised so far, connects and lets the peer take the connection and
    // its upgrade request.
    void ConnectAndAccept()
    {
        Harness->Records.clear();
        Harness->Ends.clear();
        ASSERT_TRUE(Harness->Connect(kHostileToken));
        ASSERT_TRUE(Peer->Accept());
    }

    // ConnectAndAccept, then the peer answers the upgrade and opens the session; waits for the
    // client's connected event.
    void ConnectAndOpen(int pingIntervalMs = 25000, int pingTimeoutMs = 20000)
    {
        ConnectAndAccept();
        Peer->OpenSession(pingIntervalMs, pingTimeoutMs);
        ASSERT_TRUE(
            ProcessEventsUntil([&] { return Harness->Count(TSocketRecord::rkConnected) >= 1; }));
    }

    // The client ended the connection by itself, once: it sent a close frame with ACloseCode,
    // closed the TCP connection and told the main window.
    void ExpectFailedWith(quint16 closeCode)
    {
        QByteArray payload;
        EXPECT_TRUE(Peer->WaitForClose(payload)) << "a close frame before the end";
        EXPECT_EQ(CloseCodeOf(payload), closeCode);
        EXPECT_TRUE(Peer->WaitClosed());
        ASSERT_TRUE(Harness->WaitEnded());
        ProcessEventsUntil([] { return false; }, 100);
        EXPECT_EQ(Harness->Ends.size(), 1u);
        EXPECT_EQ(Harness->Ends[0].Message, kEndedText);
        EXPECT_FALSE(TSocketIoClient::GetLastErrorMessage().isEmpty());
        EXPECT_FALSE(Harness->Client->Connected());
    }

    // A new peer and client on a plain or a TLS connection (the client trusts the peer's CA).
    void UseTransport(bool isTls)
    {
        Harness.reset();
        if (!isTls) {
            Peer = std::make_unique<THostileSocketPeer>();
            Harness = std::make_unique<TSocketIoHarness>(Peer->Port());
        } else {
            if (!Certificates) {
                Certificates = TTestCertificates::Make({QStringLiteral("IP:127.0.0.1")});
                CaFile = std::make_unique<QTemporaryFile>();
                ASSERT_TRUE(CaFile->open());
                CaFile->write(Certificates->CaCertPem);
                CaFile->close();
            }
            Peer = std::make_unique<THostileSocketPeer>(Certificates->ServerCertPem,
                                                        Certificates->ServerKeyPem);
            Harness = std::make_unique<TSocketIoHarness>(Peer->Port(), CaFile->fileName());
        }
        ASSERT_TRUE(Peer->IsListening());
        Harness->IsAutoJoin = false;
    }

    std::unique_ptr<THostileSocketPeer> Peer;
    std::unique_ptr<TSocketIoHarness> Harness;
    std::optional<TTestCertificates> Certificates;
    std::unique_ptr<QTemporaryFile> CaFile;
};

TEST_F(SocketIoHostileTest, UpgradeAnswers)
{
    struct TCase
    {
        const char *Name;
        // Built from the request's accept value.
        std::function<QByteArray(const QByteArray &accept)> Answer;
        QString Error; // empty: the connection opens
    };
    const QByteArray upgrade = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                               "Connection: Upgrade\r\n";
    const std::vector<TCase> cases = {
        {"right accept",
         [&](const QByteArray &a) { return upgrade + "Sec-WebSocket-Accept: " + a + "\r\n\r\n"; },
         QString()},
        // A gateway may drop the header or its value.
        {"no accept", [&](const QByteArray &) { return upgrade + "\r\n"; }, QString()},
        {"empty accept",
         [&](const QByteArray &) { return upgrade + "Sec-WebSocket-Accept:\r\n\r\n"; }, QString()},
        {"wrong accept",
         [&](const QByteArray &) { return upgrade + "Sec-WebSocket-Accept: AAAA\r\n\r\n"; },
         kUnexpectedAcceptText},
        {"status 401",
         [](const QByteArray &) {
             return QByteArray("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n");
         },
         QStringLiteral("401 Unauthorized")},
        {"status 1010 with the upgrade's headers",
         [&](const QByteArray &a) {
             return "HTTP/1.1 1010 Mandatory Extension\r\nUpgrade: websocket\r\n"
                    "Connection: Upgrade\r\nSec-WebSocket-Accept: "
                    + a + "\r\n\r\n";
         },
         QStringLiteral("1010 Mandatory Extension")},
        {"extension not offered",
         [&](const QByteArray &a) {
             return upgrade + "Sec-WebSocket-Accept: " + a
                    + "\r\nSec-WebSocket-Extensions: permessage-deflate\r\n\r\n";
         },
         kInvalidUpgradeResponseText},
        {"subprotocol not offered",
         [&](const QByteArray &a) {
             return upgrade + "Sec-WebSocket-Accept: " + a
                    + "\r\nSec-WebSocket-Protocol: chat\r\n\r\n";
         },
         kInvalidUpgradeResponseText},
        {"header without end",
         [](const QByteArray &) { return "HTTP/1.1 101 OK\r\n" + QByteArray(40000, 'x'); },
         kInvalidUpgradeResponseText},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ConnectAndAccept();
        Peer->SendRaw(c.Answer(Peer->AcceptValue()));
        if (c.Error.isEmpty()) {
            Peer->SendText(R"(0{"sid":"s","pingInterval":25000,"pingTimeout":20000})");
            ASSERT_TRUE(ProcessEventsUntil(
                [&] { return Harness->Count(TSocketRecord::rkConnected) == 1; }));
            EXPECT_TRUE(Harness->Client->WebSocketUpgraded());
            Harness->Client->Disconnect();
            continue;
        }
        ASSERT_TRUE(Harness->WaitEnded());
        EXPECT_EQ(Harness->Ends[0].Message, c.Error);
        EXPECT_EQ(TSocketIoClient::GetLastErrorMessage(), c.Error);
        const auto refusals = Harness->Of(TSocketRecord::rkWebSocketError);
        ASSERT_EQ(refusals.size(), 1u);
        EXPECT_EQ(refusals[0].Data, c.Error);
        EXPECT_EQ(Harness->Count(TSocketRecord::rkConnected), 0);
        EXPECT_TRUE(Peer->WaitClosed());
    }
}

TEST_F(SocketIoHostileTest, AServerThatFallsSilentBeforeTheOpenPacketTimesOut)
{
    Harness->Client->SetConnectTimeOut(300);
    struct TCase
    {
        const char *Name;
        bool IsUpgraded;
    };
    for (const TCase &c : {TCase{"no upgrade answer", false}, TCase{"no open packet", true}}) {
        SCOPED_TRACE(c.Name);
        ConnectAndAccept();
        if (c.IsUpgraded)
            Peer->AnswerUpgrade();
        ASSERT_TRUE(Harness->WaitEnded());
        EXPECT_EQ(TSocketIoClient::GetLastErrorMessage(),
                  "Timed out while connecting to the socket server");
        EXPECT_TRUE(Peer->WaitClosed());
        EXPECT_EQ(Harness->Count(TSocketRecord::rkConnected), 0);
        EXPECT_FALSE(Harness->Client->Connected());
    }
}

TEST_F(SocketIoHostileTest, BrokenFramesCloseWithTheirStatus)
{
    QByteArray masked = THostileSocketPeer::Frame(0x1, "42");
    masked[1] = char(masked[1] | 0x80);
    QByteArray reserved = THostileSocketPeer::Frame(0x1, "42");
    reserved[0] = char(reserved[0] | 0x20);
    struct TCase
    {
        const char *Name;
        QByteArray Bytes;
        quint16 CloseCode;
    };
    const std::vector<TCase> cases = {
        {"masked frame", masked, WebSocketCloseCode::kProtocolError},
        {"reserved bit", reserved, WebSocketCloseCode::kProtocolError},
        {"unknown opcode", THostileSocketPeer::Frame(0x5, "x"), WebSocketCloseCode::kProtocolError},
        {"fragmented ping", THostileSocketPeer::Frame(0x9, "x", false),
         WebSocketCloseCode::kProtocolError},
        {"lone continuation", THostileSocketPeer::Frame(0x0, "x"),
         WebSocketCloseCode::kProtocolError},
        {"text that is not UTF-8", THostileSocketPeer::Frame(0x1, "42/N,[\"\xC3\x28\"]"),
         WebSocketCloseCode::kInvalidPayload},
        {"close with status 1005", THostileSocketPeer::Frame(0x8, "\x03\xED"),
         WebSocketCloseCode::kProtocolError},
        {"close with one byte", THostileSocketPeer::Frame(0x8, "\x03"),
         WebSocketCloseCode::kProtocolError},
        {"message over 16 MB", QByteArray("\x81\x7F\x00\x00\x00\x00\x01\x00\x00\x01", 10),
         WebSocketCloseCode::kTooBig},
        {"length with the top bit", QByteArray("\x81\x7F\x80\x00\x00\x00\x00\x00\x00\x01", 10),
         WebSocketCloseCode::kProtocolError},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ConnectAndOpen();
        Peer->SendRaw(c.Bytes);
        ExpectFailedWith(c.CloseCode);
        EXPECT_EQ(Harness->Count(TSocketRecord::rkEvent), 0);
    }
}

TEST_F(SocketIoHostileTest, ServerCloseIsAnsweredWithItsStatusAndReported)
{
    ConnectAndOpen();
    Peer->SendFrame(0x8, "\x03\xE9" + QStringLiteral("점검").toUtf8());
    ExpectFailedWith(1001);
    EXPECT_EQ(TSocketIoClient::GetLastErrorMessage(),
              QStringLiteral("The server closed the connection (1001: 점검)"));
}

// The GUI thread's emit that comes while the client answers the server's close goes no more
// straight into the wire: nothing follows the answer.
TEST_F(SocketIoHostileTest, NoEmitLeavesBehindTheAnswerToTheServersClose)
{
    std::atomic<int> directResult{-1};
    TSocketIoSession::SetCloseEchoHookForTesting([&directResult](TSocketIoChannel &channel,
                                                                 quint64 generation) {
        // As the client's Emit does it, from the thread that emits.
        QByteArray frame =
            EncodeFrame(QByteArrayView(R"(42/NOTICE,["LATE",{}])"), TWebSocketFrameKind::wfkText);
        const TSocketIoWire::TDirectResult result = channel.WriteDirect(generation, frame);
        directResult = int(result);
        if (result != TSocketIoWire::drNotTaken)
            return;
        TSocketIoCommand send = TSocketIoCommand::Of(TSocketIoCommand::ckSend, generation);
        send.Frame = std::move(frame);
        channel.PutCommand(std::move(send));
    });
    const auto clearHook = qScopeGuard([] { TSocketIoSession::SetCloseEchoHookForTesting({}); });
    ConnectAndOpen();
    Peer->SendFrame(0x8, "\x03\xE9");
    QByteArray payload;
    ASSERT_TRUE(Peer->WaitForClose(payload));
    EXPECT_EQ(CloseCodeOf(payload), 1001);
    THostileSocketPeer::TFrame frame;
    EXPECT_FALSE(Peer->ReadFrame(frame))
        << "a frame after the close: " << frame.Payload.toStdString();
    EXPECT_TRUE(Peer->WaitClosed());
    EXPECT_EQ(directResult.load(), int(TSocketIoWire::drNotTaken));
    ASSERT_TRUE(Harness->WaitEnded());
}

TEST_F(SocketIoHostileTest, PingsAreAnsweredWithTheirPayload)
{
    ConnectAndOpen();
    Peer->SendFrame(0x9, "hi");
    THostileSocketPeer::TFrame frame;
    ASSERT_TRUE(Peer->ReadFrame(frame));
    EXPECT_EQ(frame.Opcode, 0xA);
    EXPECT_TRUE(frame.IsMasked);
    EXPECT_EQ(frame.Payload, "hi");
    Peer->SendText("2");
    EXPECT_TRUE(Peer->WaitForText("3"));
    Peer->SendText("2probe");
    EXPECT_TRUE(Peer->WaitForText("3probe"));
    // A pong nobody asked for and a binary frame change nothing.
    Peer->SendFrame(0xA, "x");
    Peer->SendFrame(0x2, "\xFF\x00");
    Peer->SendText(R"(42/NOTICE,["N",1])");
    ASSERT_TRUE(ProcessEventsUntil([&] { return Harness->Count(TSocketRecord::rkEvent) == 1; }));
    EXPECT_TRUE(Harness->Ends.empty());
}

// Events of tiny values at the largest size the client takes, each too costly to read: left out
// with a log entry and told to the owner in its place among the events (it reads the server's
// state again), the connection kept, the event after each delivered. While such an event is read
// and left out, the client's memory rises by a small multiple of its size at most.
TEST_F(SocketIoHostileTest, ALargeEventOfTinyValuesIsLeftOutAndTheConnectionStays)
{
    ConnectAndOpen();
    ClearLoggedEntries();
    struct TShape
    {
        const char *Name;
        QByteArray Element;
    };
    // Each value's node takes more than three times its share of the text (kMaxEventFormTimesText).
    const TShape shapes[] = {{"nested empty arrays", "[[]]"},
                             {"zeros", "0"},
                             {"objects of an empty name", "{\"\":0}"},
                             {"arrays of an empty string", "[\"\"]"}};
    constexpr double kMaxPeakTimesText = 4;
    int delivered = 0;
    for (const TShape &shape : shapes) {
        SCOPED_TRACE(shape.Name);
        const QByteArray head = "42/ORDER_INFO,[\"E\",[" + shape.Element;
        QByteArray text;
        text.reserve(kMaxWebSocketMessageBytes);
        text += head;
        const QByteArray more = ',' + shape.Element;
        while (text.size() + more.size() + 2 <= kMaxWebSocketMessageBytes)
            text += more;
        text += "]]";
        QByteArray frame = THostileSocketPeer::Frame(0x1, text);
        text.clear();
        text.squeeze();
        const TAllocationWatch memory;
        ASSERT_TRUE(Peer->SendRaw(frame));
        Peer->SendText(R"(42/ORDER_INFO,["AFTER",1])");
        ASSERT_TRUE(ProcessEventsUntil(
            [&] { return Harness->Count(TSocketRecord::rkEvent) == delivered + 1; }));
        ++delivered;
        EXPECT_EQ(Harness->Of(TSocketRecord::rkEvent).back().EventName, "AFTER");
        ASSERT_GE(Harness->Records.size(), 2U);
        const TSocketRecord &leftOut = Harness->Records[Harness->Records.size() - 2];
        EXPECT_EQ(leftOut.Kind, TSocketRecord::rkLeftOut);
        EXPECT_EQ(leftOut.Namespace, "ORDER_INFO");
        EXPECT_TRUE(leftOut.Data.contains(QStringLiteral("left out")))
            << leftOut.Data.toStdString();
        if (TAllocationWatch::IsAvailable()) {
            std::cout << "[ figures  ] " << shape.Name << ": " << frame.size() << " bytes, peak +"
                      << memory.PeakBytes() << " ("
                      << double(memory.PeakBytes()) / double(frame.size()) << " times)\n";
            EXPECT_LE(double(memory.PeakBytes()), kMaxPeakTimesText * double(frame.size()));
        }
    }
    EXPECT_TRUE(Harness->Ends.empty());
    EXPECT_TRUE(Harness->Client->Connected());
    int logged = 0;
    for (const TLoggedEntry &e : LoggedEntries())
        logged += e.Code == "SOCKETIO_EVENT_REFUSED" && e.Message.contains("ORDER_INFO") ? 1 : 0;
    EXPECT_EQ(logged, int(std::size(shapes)));
}

// Events the client reads, of each kind at the largest cost beside its text that it accepts, and
// orders as the server sends them: long ones (read as a stream) and ones read whole by the
// document reader (which grew to such an event before). Reading one, from its frame to its
// delivery, raises the client's memory by at most four times its text, the frame's room included.
TEST_F(SocketIoHostileTest, ReadingAnAcceptedEventTakesAtMostFourTimesItsText)
{
    ConnectAndOpen(60000, 60000);
    int delivered = 0;
    Harness->Client->OnSocketIoEvent = [&](TSocketIoClient *, const QString &, const QString &,
                                           const TJsonPayload &) { ++delivered; };
    constexpr qsizetype kLongBytes = 2 * 1024 * 1024;
    struct TShape
    {
        const char *Name;
        QByteArray Text;
    };
    const TShape shapes[] = {
        {"empty arrays", RepeatedElementEvent("[]", kLongBytes)},
        {"empty arrays read whole", RepeatedElementEvent("[]", kMaxDocumentEventBytes / 2)},
        {"empty objects", RepeatedElementEvent("{}", kLongBytes)},
        {"empty strings", RepeatedElementEvent(R"("")", kLongBytes)},
        {"numbers of two digits", RepeatedElementEvent("10", kLongBytes)},
        {"an order", OrderEvent(kLongBytes)},
        {"an order read whole", OrderEvent(200 * 1024)},
    };
    Peer->SendText(OrderEvent(kMaxDocumentEventBytes));
    ASSERT_TRUE(ProcessEventsUntil([&] { return delivered == 1; }));
    constexpr double kMaxPeakTimesText = 4;
    for (const TShape &shape : shapes) {
        SCOPED_TRACE(shape.Name);
        const QByteArray frame = THostileSocketPeer::Frame(0x1, shape.Text);
        // A small event first: the room the event before took is given back before the count.
        Peer->SendText(R"(42/ORDER_INFO,["SMALL",1])");
        ASSERT_TRUE(
            ProcessEventsUntil([&, expected = delivered + 1] { return delivered == expected; }));
        const int before = delivered;
        const TAllocationWatch memory;
        ASSERT_TRUE(Peer->SendRaw(frame));
        ASSERT_TRUE(ProcessEventsUntil([&] { return delivered == before + 1; }))
            << "the event was not delivered";
        if (TAllocationWatch::IsAvailable()) {
            std::cout << "[ figures  ] " << shape.Name << ": " << shape.Text.size()
                      << " bytes, peak +" << memory.PeakBytes() << " ("
                      << double(memory.PeakBytes()) / double(shape.Text.size()) << " times)\n";
            EXPECT_LE(double(memory.PeakBytes()), kMaxPeakTimesText * double(shape.Text.size()));
        }
    }
    EXPECT_TRUE(Harness->Ends.empty());
}

TEST_F(SocketIoHostileTest, PacketsThatBreakTheProtocolEndTheConnection)
{
    struct TCase
    {
        const char *Name;
        bool IsOpenedFirst;
        QByteArray Text;
    };
    const std::vector<TCase> cases = {
        {"event before the open packet", false, R"(42/NOTICE,["E",1])"},
        {"ping before the open packet", false, "2"},
        {"open packet that is no JSON", false, "0{\"sid\":"},
        {"second open packet", true, R"(0{"sid":"again"})"},
        {"Engine.IO close", true, "1"},
        {"event with broken JSON", true, R"(42/NOTICE,["E",{"a":])"},
        {"event without an array", true, R"(42/NOTICE,{"a":1})"},
        {"event whose name is no text", true, R"(42/NOTICE,[7,{}])"},
        {"event without a payload", true, "42/NOTICE"},
        {"event nested too deep", true, "42/NOTICE,[\"E\"," + QByteArray(10000, '[') + "]"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ConnectAndAccept();
        if (c.IsOpenedFirst) {
            Peer->OpenSession();
            ASSERT_TRUE(ProcessEventsUntil(
                [&] { return Harness->Count(TSocketRecord::rkConnected) == 1; }));
        } else {
            Peer->AnswerUpgrade();
        }
        Peer->SendText(c.Text);
        // A good event after the bad packet is not delivered: the connection is over.
        Peer->SendText(R"(42/NOTICE,["AFTER",1])");
        ExpectFailedWith(WebSocketCloseCode::kNormal);
        EXPECT_EQ(Harness->Count(TSocketRecord::rkEvent), 0);
        EXPECT_LE(Harness->Count(TSocketRecord::rkConnected), 1);
    }
}

TEST_F(SocketIoHostileTest, ConnectErrorsOfAnyShapeGiveABoundedMessage)
{
    struct TCase
    {
        const char *Name;
        QByteArray Payload;
    };
    const std::vector<TCase> cases = {
        {"nested ten thousand levels", QByteArray(10000, '[') + QByteArray(10000, ']')},
        {"nested and cut short", QByteArray(10000, '{')},
        {"a message of a megabyte", R"({"message":")" + QByteArray(1024 * 1024, 'm') + "\"}"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ConnectAndOpen();
        Peer->SendText("44/ORDER_INFO," + c.Payload);
        ExpectFailedWith(WebSocketCloseCode::kNormal);
        const auto errors = Harness->Of(TSocketRecord::rkError);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].Namespace, "ORDER_INFO");
        EXPECT_FALSE(errors[0].Data.isEmpty());
        EXPECT_LE(errors[0].Data.size(), kMaxPacketTextChars + 3);
        EXPECT_LE(TSocketIoClient::GetLastErrorMessage().size(), kMaxPacketTextChars + 3);
    }
}

TEST_F(SocketIoHostileTest, ReadingGoesOnAfterAnEventOfSeveralMegabytes)
{
    // Larger than the hand-over's high-water mark by itself.
    const std::string large(3 * 1024 * 1024, 'L');
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ConnectAndOpen();
        Peer->SendText(R"(42/ORDER_INFO,["BIG",{"text":")" + QByteArray::fromStdString(large)
                       + "\"}]");
        QByteArray small;
        for (int i = 0; i < 50; ++i)
            small += THostileSocketPeer::Frame(0x1, R"(42/ORDER_INFO,["SMALL",{"i":)"
                                                        + QByteArray::number(i) + "}]");
        Peer->SendRaw(small);
        ASSERT_TRUE(
            ProcessEventsUntil([&] { return Harness->Count(TSocketRecord::rkEvent) == 51; }));
        const auto events = Harness->Of(TSocketRecord::rkEvent);
        EXPECT_EQ(events[0].Json["text"], large);
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(events[size_t(i) + 1].Json["i"], i);
        // Pings are still read and answered, so the connection stays.
        Peer->SendText("2");
        EXPECT_TRUE(Peer->WaitForText("3"));
        EXPECT_TRUE(Harness->Ends.empty());
        // The same client connects again (the second round).
        Harness->Client->Disconnect();
    }
}

// A live event with one bad value, short (read whole) or long (read as a stream), is delivered
// with the rest of its values: a text cut between the two halves of an emoji reads with U+FFFD,
// a number beyond the doubles as written. The connection stays and the event after them is
// delivered too.
TEST_F(SocketIoHostileTest, AnEventWithABadValueIsDeliveredAndTheConnectionStays)
{
    ConnectAndOpen();
    const QByteArray longMemo(kMaxDocumentEventBytes, 'm');
    Peer->SendText(R"(42/ORDER_INFO,["CUT",{"orderId":1,"memo":"치킨 \ud83d"}])");
    Peer->SendText(R"(42/ORDER_INFO,["AMOUNT",{"orderId":2,"amount":1e400}])");
    Peer->SendText(R"(42/ORDER_INFO,["LONG",{"orderId":3,"memo":"\udc00)" + longMemo
                   + R"(","amount":-1e400}])");
    Peer->SendText(R"(42/ORDER_INFO,["AFTER",{"orderId":4}])");
    ASSERT_TRUE(ProcessEventsUntil([&] { return Harness->Count(TSocketRecord::rkEvent) == 4; }));
    const auto events = Harness->Of(TSocketRecord::rkEvent);
    EXPECT_EQ(events[0].EventName, "CUT");
    EXPECT_EQ(events[0].Json["memo"], "치킨 \xEF\xBF\xBD");
    EXPECT_EQ(events[1].EventName, "AMOUNT");
    EXPECT_EQ(events[1].Data, R"({"orderId":2,"amount":1e400})");
    EXPECT_EQ(events[2].EventName, "LONG");
    EXPECT_EQ(events[2].Json["memo"], "\xEF\xBF\xBD" + longMemo.toStdString());
    EXPECT_EQ(events[2].Json["amount"], -std::numeric_limits<double>::infinity());
    EXPECT_EQ(events[3].EventName, "AFTER");
    EXPECT_EQ(events[3].Json["orderId"], 4);
    EXPECT_TRUE(Harness->Ends.empty());
    EXPECT_TRUE(Harness->Client->Connected());
}

// A burst of events far beyond what the GUI thread takes at once, with pings between and behind
// them, while the GUI thread handles nothing (this test's thread waits on the peer): the I/O
// thread reads on past the waiting events, answers every ping and keeps the connection, and the
// events are all delivered afterwards, in order.
TEST_F(SocketIoHostileTest, PingsBehindABacklogOfEventsAreAnswered)
{
    // No ping for 10 s ends the connection: more than the delivery below takes on a slow machine,
    // since the peer sends no ping while this thread handles the events.
    ConnectAndOpen(5000, 5000);
    constexpr int kEvents = 12000;
    constexpr int kPingEvery = 1000;
    QByteArray burst = THostileSocketPeer::Frame(0x1, "2");
    for (int i = 0; i < kEvents; ++i) {
        burst += THostileSocketPeer::Frame(0x1, R"(42/ORDER_INFO,["E",{"i":)"
                                                    + QByteArray::number(i) + "}]");
        if ((i + 1) % kPingEvery == 0)
            burst += THostileSocketPeer::Frame(0x1, "2");
    }
    ASSERT_TRUE(Peer->SendRaw(burst));
    for (int ping = 0; ping <= kEvents / kPingEvery; ++ping)
        ASSERT_TRUE(Peer->WaitForText("3", 5000)) << "ping " << ping << " was not answered";
    EXPECT_EQ(Harness->Count(TSocketRecord::rkEvent), 0) << "the GUI thread has handled nothing";

    ASSERT_TRUE(
        ProcessEventsUntil([&] { return Harness->Count(TSocketRecord::rkEvent) == kEvents; }));
    const auto events = Harness->Of(TSocketRecord::rkEvent);
    for (int i = 0; i < kEvents; ++i)
        ASSERT_EQ(events[size_t(i)].Json["i"], i);
    EXPECT_TRUE(Harness->Ends.empty());
    EXPECT_TRUE(Harness->Client->Connected());
}

// The most a loopback connection's buffers may hold between a writer and a reader that falls
// behind: the largest send buffer and the largest receive buffer the system grows them to (8 MB
// when the system does not say).
qint64 SystemSocketBufferLimit()
{
    const auto largest = [](const char *APath) -> qint64 {
        QFile file(QString::fromLatin1(APath));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> sizes = file.readAll().simplified().split(' ');
        return sizes.size() == 3 ? sizes[2].toLongLong() : 0;
    };
    const qint64 limit =
        largest("/proc/sys/net/ipv4/tcp_wmem") + largest("/proc/sys/net/ipv4/tcp_rmem");
    return limit > 0 ? limit : qint64(8) * 1024 * 1024;
}

// A flood of events, with pings among them, against a window far slower than the server: here
// the GUI thread handles nothing at all while the peer floods and counts the pongs. The client
// reads on past its backlog of parsed events, keeping the next ones as text, and answers every
// ping it reads, for far longer than parsed events would let it, in bounded memory. Once even the
// texts reach their bound it ends the connection itself (a log entry, and 1013) rather than
// leave the server to drop a client gone silent; the owner's reconnection and full read bring
// what was left. The events it parsed are then delivered in order, none missing between them,
// in batches between which the GUI thread returns to its event loop.
TEST_F(SocketIoHostileTest, AFloodThatOutrunsTheWindowIsReadOnThenEndedByTheClient)
{
    ConnectAndOpen(1000, 60000);
    ClearLoggedEntries();
    int delivered = 0;
    int outOfOrder = 0;
    int deliveredBeforeTheLoopTurned = -1;
    Harness->Client->OnSocketIoEvent = [&](TSocketIoClient *, const QString &, const QString &,
                                           const TJsonPayload &data) {
        const std::optional<TJsonPayload> i = data.Find("i");
        outOfOrder += i && i->GetDouble() == delivered % 1000 ? 0 : 1;
        ++delivered;
        if (delivered == 1)
            CallLater(Harness->Client.get(), [&] { deliveredBeforeTheLoopTurned = delivered; });
    };
    constexpr int kChunkEvents = 1000;
    const QByteArray text(60, 't');
    QByteArray chunk;
    for (int i = 0; i < kChunkEvents; ++i)
        chunk +=
            THostileSocketPeer::Frame(0x1, R"(42/ORDER_INFO,["E",{"i":)" + QByteArray::number(i)
                                               + R"(,"t":")" + text + R"("}])");
    chunk += THostileSocketPeer::Frame(0x1, "2");
    // Before: the parsed events' bound stopped reading after about 12 MB of such a flood.
    constexpr qint64 kFarLonger = 32 * 1024 * 1024;
    const TAllocationWatch memory;
    Peer->StartFlood(chunk, true);
    ASSERT_TRUE(Peer->WaitFloodEnded(300000))
        << "flooded " << Peer->FloodedBytes() << " bytes, " << Peer->FloodPongs()
        << " pongs, and the client neither kept reading nor ended the connection";
    const qint64 flooded = Peer->StopFlood();
    const qint64 pings = flooded / chunk.size();
    EXPECT_GT(flooded, kFarLonger);
    // The texts' bound, the parsed events', and the system's buffers on both sides.
    EXPECT_LT(flooded, TSocketIoSession::kMaxDeferredBytes + 2 * TSocketIoChannel::kMaxParsedBytes);
    // Every ping read was answered: those still in the buffers when the client ended are not.
    // The system grows those buffers with the reading's pace, up to its configured maximums.
    const qint64 buffered = SystemSocketBufferLimit();
    EXPECT_GT(Peer->FloodPongs(), pings - buffered / chunk.size())
        << "of " << pings << " pings, " << buffered << " bytes of socket buffers";
    // The close frame says why, when it comes through: the client closes with the flood unread
    // in its buffers, so the reset of its close may overtake the frame.
    if (Peer->HasFloodSeenClose()) {
        EXPECT_EQ(CloseCodeOf(Peer->FloodClosePayload()), WebSocketCloseCode::kTryAgainLater);
    }
    if (TAllocationWatch::IsAvailable()) {
        EXPECT_LT(memory.PeakBytes(),
                  TSocketIoSession::kMaxDeferredBytes + 2 * TSocketIoChannel::kMaxParsedBytes);
    }

    ASSERT_TRUE(Harness->WaitEnded(1, 120000));
    EXPECT_EQ(Harness->Ends[0].Message, kEndedText);
    EXPECT_EQ(TSocketIoClient::GetLastErrorMessage(), kEventsOverflowText);
    EXPECT_GT(delivered, 0);
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(deliveredBeforeTheLoopTurned, int(TSocketIoChannel::kMaxTakenItems))
        << "one batch, then the event loop";
    bool isLogged = false;
    for (const TLoggedEntry &e : LoggedEntries())
        isLogged = isLogged || e.Code == "SOCKETIO_EVENTS_OVERFLOW";
    EXPECT_TRUE(isLogged);
}

// A burst beyond the backlog of parsed events but within the bound of those kept as text, while
// the GUI thread handles nothing: the ping behind it is answered, and once the GUI thread takes
// the events the rest are parsed and delivered, every one, in order, on the same connection.
TEST_F(SocketIoHostileTest, EventsKeptAsTextAreDeliveredInOrderOnceTheWindowCatchesUp)
{
    // The only ping is the one behind the burst: the watchdog must outlast the wait for its pong.
    ConnectAndOpen(1000, 230000);
    int delivered = 0;
    int outOfOrder = 0;
    Harness->Client->OnSocketIoEvent = [&](TSocketIoClient *, const QString &, const QString &,
                                           const TJsonPayload &data) {
        const std::optional<TJsonPayload> i = data.Find("i");
        outOfOrder += i && i->GetDouble() == delivered ? 0 : 1;
        ++delivered;
    };
    const QByteArray text(60, 't');
    QByteArray burst;
    int events = 0;
    // About three times what the parsed events' bound holds of such events.
    while (burst.size() < 8 * 1024 * 1024) {
        burst += THostileSocketPeer::Frame(0x1, R"(42/ORDER_INFO,["E",{"i":)"
                                                    + QByteArray::number(events++) + R"(,"t":")"
                                                    + text + R"("}])");
    }
    burst += THostileSocketPeer::Frame(0x1, "2");
    ASSERT_TRUE(Peer->SendRaw(burst));
    ASSERT_TRUE(Peer->WaitForText("3", 240000)) << "the ping behind the events was not answered";
    EXPECT_EQ(delivered, 0) << "the GUI thread has handled nothing";

    ASSERT_TRUE(ProcessEventsUntil([&] { return delivered == events; }, 120000))
        << delivered << " of " << events;
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_TRUE(Harness->Ends.empty());
    EXPECT_TRUE(Harness->Client->Connected());
    Peer->SendText("2");
    EXPECT_TRUE(Peer->WaitForText("3"));
}

// A burst of orders of about 200 KB each (read whole by the document reader), more than the
// parsed events' bound holds, arriving while the window is busy: the GUI thread takes nothing
// until the client has read the last of them. Each event is counted against the bound before it
// is parsed, also those parsed once the window takes the first ones, so what the client holds
// beside the events' texts stays within the bound; every event arrives, in order.
TEST_F(SocketIoHostileTest, ABurstOfLargeOrdersWhileTheWindowIsBusyStaysWithinTheParsedBound)
{
    ConnectAndOpen(60000, 60000);
    int delivered = 0;
    int outOfOrder = 0;
    constexpr qint64 kFirstId = 6000;
    Harness->Client->OnSocketIoEvent = [&](TSocketIoClient *, const QString &, const QString &,
                                           const TJsonPayload &data) {
        const std::optional<TJsonPayload> id = data.Find("orderId");
        outOfOrder += id && id->GetDouble() == double(kFirstId + delivered) ? 0 : 1;
        ++delivered;
    };
    constexpr qsizetype kOrderBytes = 200 * 1024;
    // The I/O thread's reader and buffers grow to such an event once, before the burst.
    Peer->SendText(OrderEvent(kOrderBytes, kFirstId));
    ASSERT_TRUE(ProcessEventsUntil([&] { return delivered == 1; }));
    constexpr int kOrders = 100;
    QByteArray burst;
    for (int i = 1; i <= kOrders; ++i)
        burst += THostileSocketPeer::Frame(0x1, OrderEvent(kOrderBytes, kFirstId + i));
    burst += THostileSocketPeer::Frame(0x1, "2");
    ASSERT_GT(burst.size(), TSocketIoChannel::kMaxParsedBytes);

    const TAllocationWatch memory;
    ASSERT_TRUE(Peer->SendRaw(burst));
    ASSERT_TRUE(Peer->WaitForText("3")) << "the ping behind the orders was not answered";
    EXPECT_EQ(delivered, 1) << "the GUI thread has handled nothing";
    ASSERT_TRUE(ProcessEventsUntil([&] { return delivered == kOrders + 1; }))
        << delivered - 1 << " of " << kOrders;
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_TRUE(Harness->Ends.empty());
    if (TAllocationWatch::IsAvailable()) {
        std::cout << "[ figures  ] " << kOrders << " orders, " << burst.size()
                  << " bytes of text: peak +" << memory.PeakBytes() << "\n";
        // The texts kept while the parsing waits, besides the parsed events' bound, and room for
        // the batches' vectors and the texts' last chunk.
        constexpr qint64 kRoom = 2 * 1024 * 1024;
        EXPECT_LE(memory.PeakBytes(), burst.size() + TSocketIoChannel::kMaxParsedBytes + kRoom);
    }
}

TEST_F(SocketIoHostileTest, AServerThatNeverReadsIsNotAnsweredWithoutBound)
{
    // Pings of both kinds flood in while the server reads none of the answers. The client stops
    // reading once its unsent answers pile up, so the flood stalls, no more pings are read and
    // the ping watchdog ends the connection.
    QByteArray chunk;
    for (int i = 0; i < 64; ++i)
        chunk += THostileSocketPeer::Frame(0x9, QByteArray(125, 'p'))
                 + THostileSocketPeer::Frame(0x1, "2");
    ConnectAndAccept();
    // The watchdog fires after 2 s without a ping read.
    Peer->OpenSession(1000, 1000);
    Peer->StartFlood(chunk);
    ASSERT_TRUE(Harness->WaitEnded(1, 30000))
        << "flooded " << Peer->FloodedBytes() << " bytes without the connection ending";
    const qint64 flooded = Peer->StopFlood();
    EXPECT_EQ(TSocketIoClient::GetLastErrorMessage(), "ping timeout");
    // Kernel buffers on both sides plus the client's own cap; the flood of an unbounded client
    // goes on for as long as it is let.
    EXPECT_LT(flooded, 64 * 1024 * 1024);
}

// The server goes while the client writes to it: the client meets the end in a write into the
// connection the server reset (a pong, a namespace join) or in its next read, and ends the
// session at once, on either kind of socket, long before its ping watchdog (85 s here).
TEST_F(SocketIoHostileTest, AServerThatGoesWhileTheClientWritesEndsTheSessionAtOnce)
{
    const TTestCertificates certificates =
        TTestCertificates::Make({QStringLiteral("IP:127.0.0.1")});
    QTemporaryFile caFile;
    ASSERT_TRUE(caFile.open());
    caFile.write(certificates.CaCertPem);
    caFile.close();
    QByteArray pings;
    for (int i = 0; i < 256; ++i)
        pings += THostileSocketPeer::Frame(0x1, "2");
    struct TCase
    {
        const char *Name;
        bool IsTls;
        bool IsDuringPings; // else right after the open packet, while the client joins
    };
    const std::vector<TCase> cases = {
        {"plain, during a stream of pings", false, true},
        {"TLS, during a stream of pings", true, true},
        {"plain, right after the open packet", false, false},
        {"TLS, right after the open packet", true, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Harness.reset();
        if (c.IsTls) {
            Peer = std::make_unique<THostileSocketPeer>(certificates.ServerCertPem,
                                                        certificates.ServerKeyPem);
            Harness = std::make_unique<TSocketIoHarness>(Peer->Port(), caFile.fileName());
        } else {
            Peer = std::make_unique<THostileSocketPeer>();
            Harness = std::make_unique<TSocketIoHarness>(Peer->Port());
        }
        ASSERT_TRUE(Peer->IsListening());
        Harness->IsAutoJoin = !c.IsDuringPings;
        ConnectAndOpen(25000, 60000);
        if (c.IsDuringPings) {
            Peer->StartFlood(pings);
            ASSERT_TRUE(ProcessEventsUntil([&] { return Peer->FloodedBytes() > 256 * 1024; }));
        }
        // Answers the peer never read are still in its buffer: the close resets the connection.
        Peer->CloseConnection();
        ASSERT_TRUE(Harness->WaitEnded(1, 20000)) << "the end was not noticed";
        EXPECT_EQ(Harness->Ends[0].Message, kEndedText);
        EXPECT_FALSE(Harness->Client->Connected());
    }
}

TEST_F(SocketIoHostileTest, DestroyedWhileTheServerNeverReads)
{
    ConnectAndOpen(200, 60000);
    QByteArray chunk;
    for (int i = 0; i < 64; ++i)
        chunk += THostileSocketPeer::Frame(0x9, QByteArray(125, 'p'));
    Peer->StartFlood(chunk);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Peer->FloodedBytes() > 1024 * 1024; }));
    QElapsedTimer timer;
    timer.start();
    Harness->Client.reset();
    EXPECT_LT(timer.elapsed(), 5000) << "the I/O thread stops without waiting for the server";
    EXPECT_TRUE(Peer->WaitClosed());
    EXPECT_TRUE(Harness->Ends.empty());
}

TEST_F(SocketIoHostileTest, EmitsLeaveAsGivenAndBrokenOnesNotAtAll)
{
    ConnectAndOpen();
    ClearLoggedEntries();
    // Text that is JSON already is sent as it is, blanks and pair order included.
    Harness->Client->Emit("NOTICE", "E", QStringLiteral(R"({"b":1, "a":["한글"]})"));
    EXPECT_TRUE(
        Peer->WaitForText(QStringLiteral(R"(42/NOTICE,["E",{"b":1, "a":["한글"]}])").toUtf8()));
    Harness->Client->Emit("NOTICE", "E", QStringLiteral("{not json"));
    Harness->Client->Emit("NOTICE", "E", TJson{{"z", 1}, {"y", nullptr}});
    EXPECT_TRUE(Peer->WaitForText(R"(42/NOTICE,["E",{"z":1,"y":null}])"));
    bool isLogged = false;
    for (const TLoggedEntry &e : LoggedEntries())
        isLogged =
            isLogged || (e.Code == "SOCKETIO_EMIT_FAILED" && e.Message.startsWith("Socket "));
    EXPECT_TRUE(isLogged);
}

// Emits leave in the order they were made and whole: one made before the open, a frame the
// system takes only in part, and the client's own pongs between them, on
// either transport.
TEST_F(SocketIoHostileTest, EmitsLeaveInOrderAndWholeBehindAFrameTakenInPart)
{
    for (const bool isTls : {false, true}) {
        SCOPED_TRACE(isTls ? "TLS" : "plain");
        UseTransport(isTls);
        Harness->Records.clear();
        ASSERT_TRUE(Harness->Connect(kHostileToken));
        Harness->Client->Emit("NOTICE", "BEFORE_OPEN", TJson{{"i", -1}});
        ASSERT_TRUE(Peer->Accept());
        Peer->OpenSession(25000, 60000);
        ASSERT_TRUE(
            ProcessEventsUntil([&] { return Harness->Count(TSocketRecord::rkConnected) >= 1; }));
        // Far more than the system buffers while the peer reads nothing: the system takes a part.
        const std::string large(8 * 1024 * 1024, 'L');
        Harness->Client->Emit("NOTICE", "LARGE", TJson{{"text", large}});
        constexpr int kSmall = 100;
        for (int i = 0; i < kSmall; ++i) {
            Harness->Client->Emit("NOTICE", "SMALL", TJson{{"i", i}});
            if (i == kSmall / 2) {
                ASSERT_TRUE(Peer->SendRaw(THostileSocketPeer::Frame(0x1, "2")));
            }
        }
        std::vector<QByteArray> texts;
        int pongs = 0;
        THostileSocketPeer::TFrame frame;
        while (int(texts.size()) < kSmall + 2 && Peer->ReadFrame(frame, 60000)) {
            ASSERT_EQ(frame.Opcode, 0x1);
            if (frame.Payload == "3")
                ++pongs;
            else
                texts.push_back(frame.Payload);
        }
        ASSERT_EQ(int(texts.size()), kSmall + 2);
        EXPECT_EQ(texts[0], R"(42/NOTICE,["BEFORE_OPEN",{"i":-1}])");
        EXPECT_EQ(texts[1],
                  R"(42/NOTICE,["LARGE",{"text":")" + QByteArray::fromStdString(large) + R"("}])");
        for (int i = 0; i < kSmall; ++i)
            EXPECT_EQ(texts[size_t(i) + 2],
                      R"(42/NOTICE,["SMALL",{"i":)" + QByteArray::number(i) + "}]")
                << i;
        // The pong may still be behind the last emit.
        if (pongs == 0) {
            EXPECT_TRUE(Peer->WaitForText("3"));
        }
        EXPECT_TRUE(Harness->Ends.empty());
    }
}

// The GUI thread's emits and the I/O thread's pongs, written at the same time into one wire
// (with TLS: one encrypted stream), reach the server as whole frames: every emit in the order
// made, every ping answered once.
TEST_F(SocketIoHostileTest, EmitsAndPongsWrittenTogetherStayWholeFramesInOrder)
{
    constexpr int kEmits = 2000;
    constexpr int kPingsEach = 100; // sent after every hundredth emit
    QByteArray pings;
    for (int i = 0; i < kPingsEach; ++i)
        pings += THostileSocketPeer::Frame(0x1, "2");
    for (const bool isTls : {false, true}) {
        SCOPED_TRACE(isTls ? "TLS" : "plain");
        UseTransport(isTls);
        ConnectAndOpen(25000, 60000);
        int pingsSent = 0;
        for (int i = 0; i < kEmits; ++i) {
            Harness->Client->Emit("NOTICE", "E", TJson{{"i", i}});
            if (i % 100 == 0) {
                ASSERT_TRUE(Peer->SendRaw(pings));
                pingsSent += kPingsEach;
            }
        }
        int next = 0;
        int pongs = 0;
        THostileSocketPeer::TFrame frame;
        while ((next < kEmits || pongs < pingsSent) && Peer->ReadFrame(frame, 60000)) {
            ASSERT_EQ(frame.Opcode, 0x1) << "after " << next << " emits and " << pongs << " pongs";
            if (frame.Payload == "3") {
                ++pongs;
                continue;
            }
            ASSERT_EQ(frame.Payload, R"(42/NOTICE,["E",{"i":)" + QByteArray::number(next) + "}]");
            ++next;
        }
        EXPECT_EQ(next, kEmits);
        EXPECT_EQ(pongs, pingsSent);
        EXPECT_TRUE(Harness->Ends.empty());
    }
}

// Emits made while the connection ends: the server resets it between them, or the owner
// disconnects while the system has taken only a part of an emit. The end is reported once (or
// not at all when the owner asked for it), and a disconnect still sends what the owner emitted
// before it, whole, ahead of the close.
TEST_F(SocketIoHostileTest, EmitsWhileTheConnectionEnds)
{
    const std::string large(8 * 1024 * 1024, 'L');
    const QByteArray largeText =
        R"(42/NOTICE,["LARGE",{"text":")" + QByteArray::fromStdString(large) + R"("}])";
    for (const bool isTls : {false, true}) {
        SCOPED_TRACE(isTls ? "TLS" : "plain");
        {
            SCOPED_TRACE("the server resets the connection between emits");
            UseTransport(isTls);
            ConnectAndOpen(25000, 60000);
            for (int i = 0; i < 200; ++i) {
                Harness->Client->Emit("NOTICE", "E", TJson{{"i", i}});
                if (i == 50)
                    Peer->CloseConnection();
                if (i % 10 == 0)
                    QCoreApplication::processEvents();
            }
            ASSERT_TRUE(Harness->WaitEnded(1, 20000)) << "the end was not noticed";
            ProcessEventsUntil([] { return false; }, 100);
            EXPECT_EQ(Harness->Ends.size(), 1u);
            EXPECT_EQ(Harness->Ends[0].Message, kEndedText);
            EXPECT_FALSE(Harness->Client->Connected());
        }
        {
            SCOPED_TRACE("the owner disconnects while an emit is taken in part");
            UseTransport(isTls);
            ConnectAndOpen(25000, 60000);
            Harness->Client->Emit("NOTICE", "LARGE", TJson{{"text", large}});
            Harness->Client->Emit("NOTICE", "SMALL", TJson{{"i", 1}});
            Harness->Client->Disconnect();
            std::vector<QByteArray> texts;
            THostileSocketPeer::TFrame frame;
            while (Peer->ReadFrame(frame, 30000) && frame.Opcode != 0x8) {
                ASSERT_EQ(frame.Opcode, 0x1);
                texts.push_back(frame.Payload);
            }
            ASSERT_EQ(frame.Opcode, 0x8) << "a close frame after the emits";
            EXPECT_EQ(CloseCodeOf(frame.Payload), WebSocketCloseCode::kNormal);
            ASSERT_EQ(texts.size(), 3u);
            EXPECT_TRUE(texts[0] == largeText) << "the large emit arrived broken";
            EXPECT_EQ(texts[1], R"(42/NOTICE,["SMALL",{"i":1}])");
            EXPECT_EQ(texts[2], "1");
            ProcessEventsUntil([] { return false; }, 100);
            EXPECT_TRUE(Harness->Ends.empty());
        }
        {
            SCOPED_TRACE("the client ends the connection while an emit is taken in part");
            // The server sends no ping: the client ends the connection itself, which it does
            // without reading (it reads nothing while so much waits to leave). The ping window
            // runs from the open; when making the emit took the client longer than the window
            // (a slow machine), the end came first and the emit was rightly not sent: the case
            // is run again with a wider window, as the case needs the end after the emit.
            for (int windowMs = 1000;; windowMs *= 4) {
                SCOPED_TRACE(windowMs);
                UseTransport(isTls);
                ConnectAndOpen(windowMs, windowMs);
                Harness->Client->Emit("NOTICE", "LARGE", TJson{{"text", large}});
                // The peer reads only once the client ended: what waits in the wire then, the
                // rest of the emit and the close frame behind it, still leaves whole.
                ASSERT_TRUE(Harness->WaitEnded(1, 20000 + 2 * windowMs));
                THostileSocketPeer::TFrame frame;
                ASSERT_TRUE(Peer->ReadFrame(frame, 30000));
                if (frame.Opcode == 0x8 && windowMs < 64000)
                    continue;
                EXPECT_EQ(frame.Opcode, 0x1);
                EXPECT_TRUE(frame.Payload == largeText) << "the large emit arrived broken";
                ASSERT_TRUE(Peer->ReadFrame(frame, 30000)) << "a close frame after the emit";
                EXPECT_EQ(frame.Opcode, 0x8);
                EXPECT_EQ(CloseCodeOf(frame.Payload), WebSocketCloseCode::kNormal);
                EXPECT_TRUE(Peer->WaitClosed());
                EXPECT_EQ(TSocketIoClient::GetLastErrorMessage(), QStringLiteral("ping timeout"));
                break;
            }
        }
    }
}

// An emit made right after Connect, while the previous connection is still open on the I/O
// thread, goes to the new connection once it opens, never to the old one.
TEST_F(SocketIoHostileTest, AnEmitAfterReconnectingGoesToTheNewConnection)
{
    for (const bool isTls : {false, true}) {
        SCOPED_TRACE(isTls ? "TLS" : "plain");
        UseTransport(isTls);
        ConnectAndOpen(25000, 60000);
        // The old connection is open for certain: it answered a ping.
        Peer->SendText("2");
        ASSERT_TRUE(Peer->WaitForText("3"));
        ASSERT_TRUE(Harness->Connect(kHostileToken));
        Harness->Client->Emit("NOTICE", "AFTER", TJson{{"i", 1}});
        std::vector<QByteArray> oldTexts;
        THostileSocketPeer::TFrame frame;
        while (Peer->ReadFrame(frame, 30000) && frame.Opcode != 0x8)
            oldTexts.push_back(frame.Payload);
        EXPECT_EQ(frame.Opcode, 0x8) << "the old connection is closed";
        EXPECT_EQ(oldTexts, std::vector<QByteArray>{"1"});
        ASSERT_TRUE(Peer->Accept());
        Peer->OpenSession(25000, 60000);
        EXPECT_TRUE(Peer->WaitForText(R"(42/NOTICE,["AFTER",{"i":1}])"));
    }
}

TEST_F(SocketIoHostileTest, EventsThatArriveWhileAHandlerRunsTheEventLoopFollowIt)
{
    // A handler that opens a modal window runs the GUI thread's event loop inside the delivery:
    // what arrives meanwhile waits for the handler, and is then delivered, not left behind.
    ConnectAndOpen(25000, 60000);
    QStringList names;
    bool isSecondHandedOver = true;
    Harness->Client->OnSocketIoEvent = [&](TSocketIoClient *, const QString &,
                                           const QString &AEventName, const TJsonPayload &) {
        names.push_back(AEventName);
        if (AEventName != QLatin1String("FIRST"))
            return;
        Peer->SendText(R"(42/ORDER_INFO,["SECOND",{"orderId":2}])");
        // Two pings answered one after the other: the client has read the event before the
        // second and handed it to this thread.
        for (int i = 0; i < 2; ++i) {
            Peer->SendText("2");
            isSecondHandedOver = isSecondHandedOver && Peer->WaitForText("3");
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(names.size(), 1) << "nothing is delivered inside the handler";
    };
    Peer->SendText(R"(42/ORDER_INFO,["FIRST",{"orderId":1}])");
    ASSERT_TRUE(ProcessEventsUntil([&] { return !names.empty(); }));
    ASSERT_TRUE(isSecondHandedOver);
    EXPECT_TRUE(ProcessEventsUntil([&] { return names.size() >= 2; }, 20000))
        << "the event that came during the handler was never delivered";
    EXPECT_EQ(names, QStringList({QStringLiteral("FIRST"), QStringLiteral("SECOND")}));
    // And the ones after it too.
    Peer->SendText(R"(42/ORDER_INFO,["THIRD",{"orderId":3}])");
    EXPECT_TRUE(ProcessEventsUntil([&] { return names.size() >= 3; }, 20000));
    EXPECT_TRUE(Harness->Ends.empty());
}

TEST_F(SocketIoHostileTest, DisconnectClosesWithEngineIoAndWebSocketClose)
{
    ConnectAndOpen();
    Harness->Client->Disconnect();
    EXPECT_TRUE(Peer->WaitForText("1"));
    QByteArray payload;
    ASSERT_TRUE(Peer->WaitForClose(payload));
    EXPECT_EQ(CloseCodeOf(payload), WebSocketCloseCode::kNormal);
    // The server answers the close; the client then closes the TCP connection.
    Peer->SendFrame(0x8, payload);
    EXPECT_TRUE(Peer->WaitClosed());
    ProcessEventsUntil([] { return false; }, 100);
    EXPECT_TRUE(Harness->Ends.empty());
}

// A broken frame where the server should answer the owner's close ends the connection at
// once: the I/O thread does not wake again and again for a stream it can no longer read.
TEST_F(SocketIoHostileTest, ABrokenFrameWhileClosingEndsTheConnection)
{
    QByteArray masked = THostileSocketPeer::Frame(0x1, "42");
    masked[1] = char(masked[1] | 0x80);
    const std::vector<std::pair<const char *, QByteArray>> frames = {
        {"masked frame", masked},
        {"message over 16 MB", QByteArray("\x81\x7F\x00\x00\x00\x00\x01\x00\x00\x01", 10)},
    };
    for (const bool isTls : {false, true}) {
        for (const auto &[name, bytes] : frames) {
            SCOPED_TRACE(std::string(isTls ? "TLS, " : "plain, ") + name);
            UseTransport(isTls);
            ConnectAndOpen();
            Harness->Client->Disconnect();
            QByteArray payload;
            ASSERT_TRUE(Peer->WaitForClose(payload));
            const qint64 wakesBefore = TSocketIoSession::ReadWakesForTesting();
            // Bytes behind the frame that one read does not take keep the connection readable.
            Peer->SendRaw(bytes + QByteArray(256 * 1024, 'x'));
            EXPECT_TRUE(Peer->WaitClosed());
            // The read that met the frame, and perhaps one for its last bytes; a session that
            // spins until its close wait runs out wakes thousands of times.
            EXPECT_LE(TSocketIoSession::ReadWakesForTesting() - wakesBefore, 8);
            ProcessEventsUntil([] { return false; }, 50);
            EXPECT_TRUE(Harness->Ends.empty());
        }
    }
}

TEST_F(SocketIoHostileTest, StopsAndEndsAreLogged)
{
    auto codes = [] {
        QStringList list;
        for (const TLoggedEntry &e : LoggedEntries())
            if (e.Code.startsWith("SOCKETIO_"))
                list << e.Code + " " + e.Message;
        return list;
    };
    const QString dataStopped = "SOCKETIO_THREAD_FORCE_TERMINATED Socket : data thread has been "
                                "force terimnated.";
    const QString pingStopped = "SOCKETIO_THREAD_FORCE_TERMINATED Socket : ping thread has been "
                                "force terimnated.";
    const QString ended = "SOCKETIO_DATA_THREAD_TERMINATED " + kEndedText;
    const QString disconnected = "SOCKETIO_DISCONNECTED websocket disconnected.";
    struct TCase
    {
        const char *Name;
        TSocketIoVersion Version;
        bool IsEndedByServer;
        QStringList Expected;
    };
    const std::vector<TCase> cases = {
        {"Engine.IO 4, owner disconnects",
         TSocketIoVersion::siv4,
         false,
         {dataStopped, disconnected}},
        {"Engine.IO 3, owner disconnects",
         TSocketIoVersion::siv2,
         false,
         {pingStopped, dataStopped, disconnected}},
        {"Engine.IO 4, server ends", TSocketIoVersion::siv4, true, {ended}},
        {"Engine.IO 3, server ends", TSocketIoVersion::siv2, true, {ended, pingStopped}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Harness->Client->SetSocketIoVersion(c.Version);
        ConnectAndOpen();
        ClearLoggedEntries();
        if (c.IsEndedByServer) {
            Peer->CloseConnection();
            ASSERT_TRUE(Harness->WaitEnded());
        } else {
            Harness->Client->Disconnect();
        }
        EXPECT_EQ(codes(), c.Expected);
    }
}

// The peer itself: a burst larger than every buffer between the two sides reaches a client that
// reads nothing for a while (a loaded machine), whole, and the peer says it sent it. It once gave
// up after a second without room and dropped the rest, the ping at the end of a burst included,
// so that a test waited for a pong to a ping never sent.
TEST(HostileSocketPeerTest, ABurstReachesAClientThatReadsNothingForAWhile)
{
    THostileSocketPeer peer;
    ASSERT_TRUE(peer.IsListening());
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(client, 0);
    const int smallBuffer = 32 * 1024;
    ::setsockopt(client, SOL_SOCKET, SO_RCVBUF, &smallBuffer, sizeof(smallBuffer));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(peer.Port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(client, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
    const QByteArray request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_EQ(::send(client, request.constData(), size_t(request.size()), MSG_NOSIGNAL),
              request.size());
    ASSERT_TRUE(peer.Accept());

    // More than the largest send and receive buffers the system gives a loopback connection.
    const QByteArray burst(16 * 1024 * 1024, 'b');
    qint64 received = 0;
    std::thread reader([&] {
        // Reads only once the peer has waited a whole slice for room in vain.
        while (peer.EmptyRoomWaits() == 0) {
            pollfd none{-1, 0, 0};
            ::poll(&none, 1, 5);
        }
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t read = ::recv(client, buffer, sizeof(buffer), 0);
            if (read <= 0)
                return;
            received += read;
        }
    });
    const bool isSent = peer.SendRaw(burst);
    peer.CloseConnection();
    reader.join();
    ::close(client);
    EXPECT_TRUE(isSent);
    EXPECT_EQ(received, burst.size());
}

} // namespace
