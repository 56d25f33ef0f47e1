#include "UDataAccess.SocketIOFrames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A server frame: unmasked, FIN as given.
QByteArray ServerFrame(std::uint8_t opcode, const QByteArray &payload, bool isFinal = true)
{
    QByteArray frame;
    frame += char((isFinal ? 0x80 : 0x00) | opcode);
    const qsizetype n = payload.size();
    if (n <= 125) {
        frame += char(n);
    } else if (n <= 0xFFFF) {
        frame += char(126);
        frame += char(n >> 8);
        frame += char(n & 0xFF);
    } else {
        frame += char(127);
        for (int shift = 56; shift >= 0; shift -= 8)
            frame += char((quint64(n) >> shift) & 0xFF);
    }
    return frame + payload;
}

QByteArray Unmask(const QByteArray &frame, qsizetype headerBytes)
{
    const QByteArray mask = frame.mid(headerBytes - 4, 4);
    QByteArray payload = frame.mid(headerBytes);
    for (qsizetype i = 0; i < payload.size(); ++i)
        payload[i] = char(payload[i] ^ mask[i % 4]);
    return payload;
}

std::vector<TWebSocketMessage> ReadAll(TWebSocketFrameReader &reader)
{
    std::vector<TWebSocketMessage> messages;
    TWebSocketMessage message;
    while (reader.Next(message) == TWebSocketFrameReader::rsMessage)
        messages.push_back(message);
    return messages;
}

} // namespace

TEST(WebSocketFrames, EncodeUsesTheShortestLengthCode)
{
    struct TCase
    {
        qsizetype PayloadBytes;
        int LengthCode;
        qsizetype HeaderBytes;
    };
    for (const TCase &c : {TCase{0, 0, 6}, TCase{125, 125, 6}, TCase{126, 126, 8},
                           TCase{65535, 126, 8}, TCase{65536, 127, 14}}) {
        SCOPED_TRACE(c.PayloadBytes);
        const QByteArray payload(c.PayloadBytes, 'a');
        const QByteArray frame = EncodeFrame(payload, TWebSocketFrameKind::wfkText, 0x01020304u);
        ASSERT_EQ(frame.size(), c.PayloadBytes + c.HeaderBytes);
        EXPECT_EQ(quint8(frame[0]), 0x81);
        EXPECT_EQ(quint8(frame[1]) & 0x80, 0x80) << "client frames are masked";
        EXPECT_EQ(quint8(frame[1]) & 0x7F, c.LengthCode);
        if (c.LengthCode == 126)
            EXPECT_EQ((quint8(frame[2]) << 8) | quint8(frame[3]), c.PayloadBytes);
        EXPECT_EQ(frame.mid(c.HeaderBytes - 4, 4), QByteArray("\x01\x02\x03\x04", 4));
        EXPECT_EQ(Unmask(frame, c.HeaderBytes), payload);
    }
}

TEST(WebSocketFrames, KoreanTextIsSentAsUtf8CountedInBytes)
{
    const QString text = QStringLiteral("주문 접수 완료");
    const QByteArray utf8 = text.toUtf8();
    const QByteArray frame = EncodeFrame(QByteArrayView(utf8), TWebSocketFrameKind::wfkText);
    EXPECT_EQ(quint8(frame[1]) & 0x7F, utf8.size());
    EXPECT_EQ(Unmask(frame, 6), utf8);
}

TEST(WebSocketFrames, CloseFrameHasOpcode8)
{
    const QByteArray frame = EncodeFrame(QByteArray(), TWebSocketFrameKind::wfkClose, 0);
    ASSERT_EQ(frame.size(), 6);
    EXPECT_EQ(quint8(frame[0]), 0x88);
    EXPECT_EQ(quint8(frame[1]), 0x80);
}

TEST(WebSocketFrameReader, ReadsFramesSplitAtEveryByte)
{
    const QString korean = QString(200, QChar(0xD55C)); // 600 UTF-8 bytes, ends on a multi-byte
    const QByteArray big(70000, 'x');
    QByteArray stream = ServerFrame(0x1, "42/ORDER_INFO,[\"a\",1]") + ServerFrame(0x1, korean.toUtf8())
                        + ServerFrame(0x1, big) + ServerFrame(0x1, "");
    TWebSocketFrameReader reader;
    std::vector<TWebSocketMessage> messages;
    for (char byte : stream) {
        reader.Append(QByteArrayView(&byte, 1));
        for (auto &m : ReadAll(reader))
            messages.push_back(m);
    }
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].Payload, "42/ORDER_INFO,[\"a\",1]");
    EXPECT_EQ(QString::fromUtf8(messages[1].Payload), korean);
    EXPECT_EQ(messages[2].Payload, big);
    EXPECT_TRUE(messages[3].Payload.isEmpty());
    EXPECT_EQ(reader.BufferedBytes(), 0);
}

TEST(WebSocketFrameReader, JoinsFragmentsAndPassesControlFramesBetweenThem)
{
    const QByteArray stream = ServerFrame(0x1, "42/NOTICE,", false) + ServerFrame(0x9, "hi")
                              + ServerFrame(0x0, "[\"x\",", false) + ServerFrame(0x0, "2]");
    TWebSocketFrameReader reader;
    reader.Append(stream);
    const auto messages = ReadAll(reader);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].Kind, TWebSocketFrameKind::wfkPing);
    EXPECT_EQ(messages[0].Payload, "hi");
    EXPECT_EQ(messages[1].Kind, TWebSocketFrameKind::wfkText);
    EXPECT_EQ(messages[1].Payload, "42/NOTICE,[\"x\",2]");
}

TEST(WebSocketFrameReader, BreaksOnProtocolViolations)
{
    QByteArray masked = ServerFrame(0x1, "abc");
    masked[1] = char(masked[1] | 0x80);
    QByteArray reserved = ServerFrame(0x1, "abc");
    reserved[0] = char(reserved[0] | 0x40);
    QByteArray hugeLength("\x81\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 10);
    QByteArray overCap("\x81\x7F\x00\x00\x00\x00\x01\x00\x00\x01", 10); // 16 MB + 1
    struct TCase
    {
        const char *Name;
        QByteArray Stream;
    };
    const std::vector<TCase> cases = {
        {"masked", masked},
        {"reserved bits", reserved},
        {"unknown opcode", ServerFrame(0x3, "x")},
        {"length with the top bit", hugeLength},
        {"over the cap", overCap},
        {"fragmented ping", ServerFrame(0x9, "x", false)},
        {"long ping", ServerFrame(0x9, QByteArray(126, 'p'))},
        {"lone continuation", ServerFrame(0x0, "x")},
        {"text inside a fragmented message",
         ServerFrame(0x1, "a", false) + ServerFrame(0x1, "b")},
        {"fragments over the cap", ServerFrame(0x1, QByteArray(600, 'a'), false)
                                       + ServerFrame(0x0, QByteArray(600, 'b'))},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TWebSocketFrameReader reader(1000);
        if (std::string(c.Name) == "over the cap")
            reader = TWebSocketFrameReader();
        reader.Append(c.Stream);
        TWebSocketMessage message;
        EXPECT_EQ(reader.Next(message), TWebSocketFrameReader::rsError);
        EXPECT_FALSE(reader.ErrorText().isEmpty());
        reader.Append(ServerFrame(0x1, "after"));
        EXPECT_EQ(reader.Next(message), TWebSocketFrameReader::rsError) << "stays broken";
    }
}

TEST(WebSocketFrameReader, MessageOfExactlyTheCapIsAccepted)
{
    TWebSocketFrameReader reader(1000);
    reader.Append(ServerFrame(0x1, QByteArray(1000, 'a')));
    TWebSocketMessage message;
    ASSERT_EQ(reader.Next(message), TWebSocketFrameReader::rsMessage);
    EXPECT_EQ(message.Payload.size(), 1000);
}

TEST(WebSocketHandshake, KeyAndAcceptFollowTheRfcExample)
{
    EXPECT_EQ(WebSocketAcceptFor("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
    const TWebSocketKey key = MakeWebSocketKey();
    EXPECT_EQ(key.Key.size(), 24);
    EXPECT_EQ(QByteArray::fromBase64(key.Key).size(), 16);
    EXPECT_EQ(key.ExpectedAccept, WebSocketAcceptFor(key.Key));
    EXPECT_NE(MakeWebSocketKey().Key, key.Key);
}

TEST(WebSocketHandshake, UpgradeRequestOffersNoCompression)
{
    const QByteArray request =
        BuildUpgradeRequest(QStringLiteral("h.example"), "/socket.io/?EIO=4", "KEY");
    EXPECT_TRUE(request.startsWith("GET /socket.io/?EIO=4 HTTP/1.1\r\nHost: h.example\r\n"));
    EXPECT_TRUE(request.contains("\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"));
    EXPECT_TRUE(request.contains("\r\nSec-WebSocket-Key: KEY\r\nSec-WebSocket-Version: 13\r\n\r\n"));
    EXPECT_FALSE(request.contains("Sec-WebSocket-Extensions"));
    EXPECT_TRUE(request.endsWith("\r\n\r\n"));
}

TEST(WebSocketHandshake, ReaderKeepsTheBytesAfterTheHeader)
{
    TWebSocketHandshakeReader reader;
    const QByteArray response = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                                "Connection: Upgrade\r\n\r\n";
    reader.Append(response.left(20));
    EXPECT_EQ(reader.Parse(), TWebSocketHandshakeReader::hsNeedMore);
    reader.Append(response.mid(20) + "\x81\x01" "2");
    ASSERT_EQ(reader.Parse(), TWebSocketHandshakeReader::hsComplete);
    EXPECT_EQ(reader.Lines().size(), 3);
    EXPECT_EQ(reader.Lines().first(), "HTTP/1.1 101 Switching Protocols");
    EXPECT_EQ(reader.TakeRemainder(), QByteArray("\x81\x01" "2"));
}

TEST(WebSocketHandshake, ReaderRefusesAnEndlessHeader)
{
    TWebSocketHandshakeReader reader;
    reader.Append(QByteArray(kMaxHandshakeResponseBytes + 1, 'a'));
    EXPECT_EQ(reader.Parse(), TWebSocketHandshakeReader::hsError);
}

TEST(WebSocketHandshake, CheckHeaders)
{
    const QByteArray accept = WebSocketAcceptFor("dGhlIHNhbXBsZSBub25jZQ==");
    const QByteArray ok101 = "HTTP/1.1 101 Switching Protocols";
    struct TCase
    {
        const char *Name;
        QList<QByteArray> Lines;
        QString Expected;
    };
    const std::vector<TCase> cases = {
        {"accepted",
         {ok101, "Upgrade: websocket", "Connection: Upgrade", "Sec-WebSocket-Accept: " + accept},
         QString()},
        {"names and values in any case",
         {ok101, "upgrade: WebSocket", "CONNECTION: keep-alive, Upgrade",
          "sec-websocket-accept:" + accept},
         QString()},
        {"status 401", {"HTTP/1.1 401 Unauthorized", "Content-Length: 0"},
         QStringLiteral("401 Unauthorized")},
        {"status 400 of HTTP/1.0", {"HTTP/1.0 400 Bad Request"}, QStringLiteral("400 Bad Request")},
        {"no upgrade header", {ok101, "Connection: Upgrade", "Sec-WebSocket-Accept: " + accept},
         kInvalidUpgradeResponseText},
        {"wrong connection header",
         {ok101, "Upgrade: websocket", "Connection: close", "Sec-WebSocket-Accept: " + accept},
         kInvalidUpgradeResponseText},
        {"missing accept", {ok101, "Upgrade: websocket", "Connection: Upgrade"},
         kUnexpectedAcceptText},
        {"wrong accept",
         {ok101, "Upgrade: websocket", "Connection: Upgrade", "Sec-WebSocket-Accept: abc="},
         kUnexpectedAcceptText},
        {"extension not offered",
         {ok101, "Upgrade: websocket", "Connection: Upgrade", "Sec-WebSocket-Accept: " + accept,
          "Sec-WebSocket-Extensions: permessage-deflate"},
         kInvalidUpgradeResponseText},
        {"garbage", {"hello"}, kInvalidUpgradeResponseText},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(CheckHandshakeHeaders(c.Lines, accept), c.Expected);
    }
}
