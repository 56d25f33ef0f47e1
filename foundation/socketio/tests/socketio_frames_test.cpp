/*
 * Checks the WebSocket layer on plain bytes, without a network: the encoding of client frames, the
 * incremental frame reader and the HTTP upgrade handshake. Reader tests build server frames, hand
 * them over with Append or ReadWith, and call Next until it gives no more messages. A payload is a
 * view into the reader, so it has to be used or copied before the reader is called again. A
 * protocol error is final, which is why every broken stream gets a reader of its own.
 */
#include "UDataAccess.SocketIOFrames.h"

#include "AllocationWatch.h"
#include "HostileSocketPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A server frame: unmasked, FIN as given.
QByteArray ServerFrame(std::uint8_t opcode, const QByteArray &payload, bool isFinal = true)
{
    return THostileSocketPeer::Frame(opcode, payload, isFinal);
}

// The mask is the last four bytes of the header, so for a 6-byte header it is bytes 2 to 5. XOR
// with the same mask both masks and unmasks, byte i using mask byte i % 4.
QByteArray Unmask(const QByteArray &frame, qsizetype headerBytes)
{
    const QByteArray mask = frame.mid(headerBytes - 4, 4);
    QByteArray payload = frame.mid(headerBytes);
    for (qsizetype i = 0; i < payload.size(); ++i)
        payload[i] = char(payload[i] ^ mask[i % 4]);
    return payload;
}

using enum TWebSocketFrameKind;

// A message copied out of the reader (its view lasts until the reader's next call).
struct TReadMessage
{
    TWebSocketFrameKind Kind;
    QByteArray Payload;
};

std::vector<TReadMessage> ReadAll(TWebSocketFrameReader &reader)
{
    std::vector<TReadMessage> messages;
    TWebSocketMessage message;
    // Ends alike when more bytes are needed and when the stream is broken, so callers check the
    // number of messages or the error text.
    while (reader.Next(message) == TWebSocketFrameReader::rsMessage)
        messages.push_back({message.Kind, message.Payload.toByteArray()});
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
    // The sizes sit on both sides of each switch of the length code. A header is 2 bytes and a
    // 4-byte mask, 6 in all; code 126 adds a 16-bit length (8) and code 127 a 64-bit one (14).
    for (const TCase &c : {TCase{0, 0, 6}, TCase{125, 125, 6}, TCase{126, 126, 8},
                           TCase{65535, 126, 8}, TCase{65536, 127, 14}}) {
        SCOPED_TRACE(c.PayloadBytes);
        const QByteArray payload(c.PayloadBytes, 'a');
        const QByteArray frame = EncodeFrame(payload, TWebSocketFrameKind::wfkText, 0x01020304u);
        ASSERT_EQ(frame.size(), c.PayloadBytes + c.HeaderBytes);
        // 0x80 marks the final frame and 0x01 is the text opcode.
        EXPECT_EQ(quint8(frame[0]), 0x81);
        EXPECT_EQ(quint8(frame[1]) & 0x80, 0x80) << "client frames are masked";
        EXPECT_EQ(quint8(frame[1]) & 0x7F, c.LengthCode);
        if (c.LengthCode == 126) {
            // The extended length is in network order, high byte first.
            EXPECT_EQ((quint8(frame[2]) << 8) | quint8(frame[3]), c.PayloadBytes);
        }
        // The mask value is written high byte first too, so 0x01020304 appears as 01 02 03 04.
        EXPECT_EQ(frame.mid(c.HeaderBytes - 4, 4), QByteArray("\x01\x02\x03\x04", 4));
        EXPECT_EQ(Unmask(frame, c.HeaderBytes), payload);
    }
}

TEST(WebSocketFrames, KoreanTextIsSentAsUtf8CountedInBytes)
{
    const QString text = QStringLiteral("주문 접수 완료");
    const QByteArray utf8 = text.toUtf8();
    const QByteArray frame = EncodeFrame(QByteArrayView(utf8), TWebSocketFrameKind::wfkText);
    // Six Korean characters of 3 bytes and two spaces make 20 bytes, while the QString has 8
    // units. A length taken from the QString would cut the text short.
    EXPECT_EQ(quint8(frame[1]) & 0x7F, utf8.size());
    EXPECT_EQ(Unmask(frame, 6), utf8);
}

TEST(WebSocketFrames, CloseFrameHasOpcode8)
{
    const QByteArray frame = EncodeFrame(QByteArray(), TWebSocketFrameKind::wfkClose, 0);
    // Even with nothing to mask, a client frame carries the mask bit and four mask bytes: 2 + 4 =
    // 6.
    ASSERT_EQ(frame.size(), 6);
    EXPECT_EQ(quint8(frame[0]), 0x88);
    EXPECT_EQ(quint8(frame[1]), 0x80);
}

TEST(WebSocketFrameReader, ReadsFramesSplitAtEveryByte)
{
    const QString korean = QString(200, QChar(0xD55C)); // 600 UTF-8 bytes, ends on a multi-byte
    const QByteArray big(70000, 'x');
    // 600 bytes do not fit the 7-bit length and 70000 not the 16-bit one, so the split also falls
    // inside extended lengths. The empty frame comes last: it is complete with its header, with no
    // payload byte to trigger it.
    QByteArray stream = ServerFrame(0x1, "42/ORDER_INFO,[\"a\",1]")
                        + ServerFrame(0x1, korean.toUtf8()) + ServerFrame(0x1, big)
                        + ServerFrame(0x1, "");
    TWebSocketFrameReader reader;
    std::vector<TReadMessage> messages;
    for (char byte : stream) {
        // Next is called after every byte, so the reader has to keep its place through each
        // partial header and payload.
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
    // The protocol lets control frames stand between the fragments of a message. Opcode 0
    // continues the text begun with opcode 1, and only the last fragment is marked final.
    const QByteArray stream = ServerFrame(0x1, "42/NOTICE,", false) + ServerFrame(0x9, "hi")
                              + ServerFrame(0x0, "[\"x\",", false) + ServerFrame(0x0, "2]");
    TWebSocketFrameReader reader;
    reader.Append(stream);
    const auto messages = ReadAll(reader);
    ASSERT_EQ(messages.size(), 2u);
    // The ping comes out first although the text began earlier, since messages are delivered when
    // they are complete. It must not end up in the joined text.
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
    // This bit has a meaning only if an extension was negotiated, and the upgrade request offers
    // none.
    reserved[0] = char(reserved[0] | 0x40);
    QByteArray hugeLength("\x81\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 10);
    // The size 10 is given because the header contains zero bytes, at which a plain C string would
    // end.
    QByteArray overCap("\x81\x7F\x00\x00\x00\x00\x01\x00\x00\x01", 10); // 16 MB + 1
    const quint16 protocol = WebSocketCloseCode::kProtocolError;
    const quint16 invalid = WebSocketCloseCode::kInvalidPayload;
    const quint16 tooBig = WebSocketCloseCode::kTooBig;
    struct TCase
    {
        const char *Name;
        QByteArray Stream;
        quint16 CloseCode;
        // A small cap keeps the case of two fragments short: each has 600 bytes and fits, but
        // together they are 1200 and pass 1000.
        qint64 Cap = 1000;
    };
    // The close code tells the kinds of failure apart: broken framing, a message that is too big,
    // and text that is not UTF-8. Over-long messages are judged by the announced length, as the 16
    // MB case has a header and no payload. UTF-8 is judged on the joined message: EA in one
    // fragment and 28 80 in the next fail together. A close payload is either empty or a two-byte
    // status, high byte first, then a UTF-8 reason; 03 ED is 1005, which is reserved for local use
    // and never sent.
    const std::vector<TCase> cases = {
        {"masked", masked, protocol},
        {"reserved bits", reserved, protocol},
        {"unknown opcode", ServerFrame(0x3, "x"), protocol},
        {"unknown control opcode", ServerFrame(0xB, "x"), protocol},
        {"length with the top bit", hugeLength, protocol},
        {"over the cap", overCap, tooBig, kMaxWebSocketMessageBytes},
        {"fragmented ping", ServerFrame(0x9, "x", false), protocol},
        {"long ping", ServerFrame(0x9, QByteArray(126, 'p')), protocol},
        {"lone continuation", ServerFrame(0x0, "x"), protocol},
        {"text inside a fragmented message", ServerFrame(0x1, "a", false) + ServerFrame(0x1, "b"),
         protocol},
        {"fragments over the cap",
         ServerFrame(0x1, QByteArray(600, 'a'), false) + ServerFrame(0x0, QByteArray(600, 'b')),
         tooBig},
        {"text that is not UTF-8", ServerFrame(0x1, "ok \xC3\x28"), invalid},
        {"overlong UTF-8", ServerFrame(0x1, "\xC0\xAF"), invalid},
        {"UTF-16 surrogate in UTF-8", ServerFrame(0x1, "\xED\xA0\x80"), invalid},
        {"text cut inside a character", ServerFrame(0x1, "\xEA\xB0"), invalid},
        {"fragments that are not UTF-8 together",
         ServerFrame(0x1, "\xEA", false) + ServerFrame(0x0, "\x28\x80"), invalid},
        {"close with one byte", ServerFrame(0x8, "\x03"), protocol},
        {"close with status 1005", ServerFrame(0x8, "\x03\xED"), protocol},
        {"close with status 999", ServerFrame(0x8, "\x03\xE7"), protocol},
        {"close with status 2000", ServerFrame(0x8, "\x07\xD0"), protocol},
        {"close with status 5000", ServerFrame(0x8, "\x13\x88"), protocol},
        {"close reason that is not UTF-8", ServerFrame(0x8, "\x03\xE8\xFF"), invalid},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TWebSocketFrameReader reader(c.Cap);
        reader.Append(c.Stream);
        TWebSocketMessage message;
        EXPECT_EQ(reader.Next(message), TWebSocketFrameReader::rsError);
        EXPECT_FALSE(reader.ErrorText().isEmpty());
        EXPECT_EQ(reader.CloseCode(), c.CloseCode);
        // Once framing is lost, the start of the next frame is unknown, so even a valid frame must
        // not bring the reader back.
        reader.Append(ServerFrame(0x1, "after"));
        EXPECT_EQ(reader.Next(message), TWebSocketFrameReader::rsError) << "stays broken";
    }
}

TEST(WebSocketFrameReader, AcceptsWhatTheProtocolAllows)
{
    struct TCase
    {
        const char *Name;
        QByteArray Stream;
        TWebSocketFrameKind Kind;
        QByteArray Payload;
    };
    const QByteArray korean = QStringLiteral("배달").toUtf8();
    // These are the counterparts of the refused streams. 13 87 is 4999, the last status allowed,
    // and 125 bytes is the most a control frame may carry. Korean.left(1) cuts a three-byte
    // character, so neither fragment is valid UTF-8 alone, yet the message is. Binary payloads are
    // not checked as text. A length of 5 in the 8-byte form is accepted although a shorter form
    // exists.
    const std::vector<TCase> cases = {
        {"close without status", ServerFrame(0x8, ""), wfkClose, ""},
        {"close 1000 with a reason", ServerFrame(0x8, "\x03\xE8" + korean), wfkClose,
         "\x03\xE8" + korean},
        {"close 4999", ServerFrame(0x8, "\x13\x87"), wfkClose, "\x13\x87"},
        {"binary that is not UTF-8", ServerFrame(0x2, "\xFF\xFE"), wfkBinary, "\xFF\xFE"},
        {"unsolicited pong", ServerFrame(0xA, "x"), wfkPong, "x"},
        {"character split over fragments",
         ServerFrame(0x1, korean.left(1), false) + ServerFrame(0x0, korean.mid(1)), wfkText,
         korean},
        {"length 5 written with 8 bytes", QByteArray("\x81\x7F\0\0\0\0\0\0\0\x05", 10) + "hello",
         wfkText, "hello"},
        {"ping of 125 bytes", ServerFrame(0x9, QByteArray(125, 'p')), wfkPing,
         QByteArray(125, 'p')},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TWebSocketFrameReader reader;
        reader.Append(c.Stream);
        const auto messages = ReadAll(reader);
        // Fatal, because messages[0] is read next; the reader's error text says why a stream was
        // refused.
        ASSERT_EQ(messages.size(), 1u) << reader.ErrorText().toStdString();
        EXPECT_EQ(messages[0].Kind, c.Kind);
        EXPECT_EQ(messages[0].Payload, c.Payload);
    }
}

TEST(WebSocketFrameReader, PayloadsLeavePaddingForTheJsonReader)
{
    // Every message view is followed by readable bytes, also right after a compaction and for
    // an empty message joined from empty fragments.
    TWebSocketFrameReader reader;
    // The value -1 stands for an empty message made of two empty fragments, for which a payload
    // size of 0 is expected.
    for (int size : {0, 1, 125, 126, 5000, 70000, -1}) {
        SCOPED_TRACE(size);
        if (size < 0)
            reader.Append(ServerFrame(0x1, "", false) + ServerFrame(0x0, ""));
        else
            reader.Append(ServerFrame(0x1, QByteArray(size, 'a')));
        TWebSocketMessage message;
        ASSERT_EQ(reader.Next(message), TWebSocketFrameReader::rsMessage);
        ASSERT_EQ(message.Payload.size(), std::max(size, 0));
        // An empty view could have a null pointer, and then there would be no padding behind it to
        // read.
        ASSERT_NE(message.Payload.data(), nullptr);
        // Being volatile, it keeps the compiler from dropping the reads. A build with
        // AddressSanitizer then stops at a byte outside the reader's memory.
        volatile char sink = 0;
        for (qsizetype i = 0; i < TPaddedBuffer::kPaddingBytes; ++i)
            sink = sink ^ message.Payload.data()[message.Payload.size() + i];
    }
}

// A large message read as the I/O thread reads it, a chunk at a time, whole or in fragments:
// the reader holds it about once (no room that doubles as it fills), and once the next message
// is read the room goes again, so the largest message does not stay in memory.
TEST(WebSocketFrameReader, ALargeMessageTakesItsSizeOnceAndOnlyWhileItIsRead)
{
    if (!TAllocationWatch::IsAvailable())
        GTEST_SKIP() << "counts through the sanitizer's allocator";
    // The extra 12345 bytes keep the size from being a multiple of the chunk, so the end of the
    // message and the start of the next one share a read.
    constexpr qsizetype kMessageBytes = 3 * 1024 * 1024 + 12345;
    constexpr qint64 kChunkBytes = 64 * 1024;
    const QByteArray payload(kMessageBytes, 'm');
    const QByteArray whole = ServerFrame(0x1, payload);
    const qsizetype half = kMessageBytes / 2;
    const QByteArray fragmented =
        ServerFrame(0x1, payload.first(half), false) + ServerFrame(0x0, payload.sliced(half));
    for (const QByteArray *stream : {&whole, &fragmented}) {
        SCOPED_TRACE(stream == &whole ? "whole" : "in two fragments");
        // The small message after the large one is what makes the reader move on and give up the
        // large room.
        const QByteArray after = *stream + ServerFrame(0x1, "small");
        TWebSocketFrameReader reader;
        // Created after the test's own copies of the payload, several times 3 MB, so that the
        // limits below apply to what is allocated from here on.
        const TAllocationWatch memory;
        qsizetype at = 0;
        std::vector<TReadMessage> messages;
        while (at < after.size()) {
            // The reader offers its own memory and the callback returns how much it filled, so no
            // second buffer for incoming bytes counts towards the peak.
            const qint64 count = reader.ReadWith(
                [&](char *into, qint64 maxBytes) {
                    const qint64 bytes = std::min<qint64>(maxBytes, after.size() - at);
                    std::copy_n(after.constData() + at, bytes, into);
                    at += bytes;
                    return bytes;
                },
                kChunkBytes);
            // A read of nothing would leave the position where it is and the loop would never end.
            ASSERT_GT(count, 0);
            // The large payload is recorded as a short marker, since a copy of it would add
            // another 3 MB to the peak being measured.
            TWebSocketMessage message;
            while (reader.Next(message) == TWebSocketFrameReader::rsMessage)
                messages.push_back({message.Kind, message.Payload.size() == kMessageBytes
                                                      ? QByteArray("large")
                                                      : message.Payload.toByteArray()});
        }
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0].Payload, "large");
        EXPECT_EQ(messages[1].Payload, "small");
        // The message and a chunk beyond it (and the chunk read before its header told its size);
        // joined from fragments, besides the message, the last fragment as it is added and the
        // room of those before it, moved into the message's.
        const qint64 roomBytes = 2 * kChunkBytes + (stream == &whole ? 0 : kMessageBytes);
        // For the whole message the limit is 3158073 + 131072 + 4096 = 3293241 bytes, which a
        // buffer that had doubled to 4 MB would exceed. Two fragments are allowed one more message
        // size, 6451314 in all. The last 4096 leave room for small allocations such as the list of
        // messages.
        EXPECT_LE(memory.PeakBytes(), kMessageBytes + roomBytes + 4096);
        // What a small message needs stays: at most a chunk and its padding.
        reader.ReadWith([](char *, qint64) { return qint64(0); }, kChunkBytes);
        // The read of zero bytes above is one more call on the reader, after which the view of the
        // last message has ended. What may remain is 266240 bytes, less than a tenth of the large
        // message.
        EXPECT_LE(memory.LiveBytes(), 256 * 1024 + 4096);
    }
}

TEST(WebSocketFrameReader, MessageOfExactlyTheCapIsAccepted)
{
    // The cap is inclusive: 1000 bytes pass at a cap of 1000, so a comparison with >= in the
    // reader would fail here.
    TWebSocketFrameReader reader(1000);
    reader.Append(ServerFrame(0x1, QByteArray(1000, 'a')));
    TWebSocketMessage message;
    ASSERT_EQ(reader.Next(message), TWebSocketFrameReader::rsMessage);
    EXPECT_EQ(message.Payload.size(), 1000);
}

TEST(WebSocketHandshake, KeyAndAcceptFollowTheRfcExample)
{
    // The accept value is the Base64 form of a SHA-1 over the key and a GUID fixed by RFC 6455, so
    // a known pair checks the whole computation.
    EXPECT_EQ(WebSocketAcceptFor("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
    const TWebSocketKey key = MakeWebSocketKey();
    // Sixteen bytes in Base64 take six groups of four characters, the last one padded: 24.
    EXPECT_EQ(key.Key.size(), 24);
    EXPECT_EQ(QByteArray::fromBase64(key.Key).size(), 16);
    EXPECT_EQ(key.ExpectedAccept, WebSocketAcceptFor(key.Key));
    // Each handshake needs a fresh random key, so two calls must not give the same one.
    EXPECT_NE(MakeWebSocketKey().Key, key.Key);
}

TEST(WebSocketHandshake, UpgradeRequestOffersNoCompression)
{
    const QByteArray request =
        BuildUpgradeRequest(QStringLiteral("h.example"), "/socket.io/?EIO=4", "KEY");
    EXPECT_TRUE(request.startsWith("GET /socket.io/?EIO=4 HTTP/1.1\r\nHost: h.example\r\n"));
    EXPECT_TRUE(request.contains("\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"));
    EXPECT_TRUE(
        request.contains("\r\nSec-WebSocket-Key: KEY\r\nSec-WebSocket-Version: 13\r\n\r\n"));
    // With compression agreed, a server could send frames with a reserved bit set, which the frame
    // reader refuses as a protocol error.
    EXPECT_FALSE(request.contains("Sec-WebSocket-Extensions"));
    EXPECT_TRUE(request.endsWith("\r\n\r\n"));
}

TEST(WebSocketHandshake, ReaderKeepsTheBytesAfterTheHeader)
{
    TWebSocketHandshakeReader reader;
    const QByteArray response = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                                "Connection: Upgrade\r\n\r\n";
    // The cut after 20 bytes falls inside the status line, so the reader must ask for more instead
    // of judging half a line.
    reader.Append(response.left(20));
    EXPECT_EQ(reader.Parse(), TWebSocketHandshakeReader::hsNeedMore);
    // A server may send its first frame together with the header. The literal is in two parts
    // because "\x012" would be read as a single hex escape.
    reader.Append(response.mid(20)
                  + "\x81\x01"
                    "2");
    ASSERT_EQ(reader.Parse(), TWebSocketHandshakeReader::hsComplete);
    // The status line and two headers; the empty line that ends the header is not counted.
    EXPECT_EQ(reader.Lines().size(), 3);
    EXPECT_EQ(reader.Lines().first(), "HTTP/1.1 101 Switching Protocols");
    // These bytes belong to the frame reader. If the handshake reader kept or dropped them, the
    // first message would be lost.
    EXPECT_EQ(reader.TakeRemainder(), QByteArray("\x81\x01"
                                                 "2"));
}

TEST(WebSocketHandshake, ReaderRefusesAnEndlessHeader)
{
    TWebSocketHandshakeReader reader;
    // One byte over the limit and no line end in it. Without a limit the reader would go on asking
    // for more and its buffer would grow with whatever the server sends.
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
        // Empty when the upgrade is accepted, otherwise the error text. For a refused status that
        // is the status line without the HTTP version, such as "401 Unauthorized".
        QString Expected;
    };
    // Header names and the values of Upgrade and Connection match in any case, Connection is
    // searched as a list ("keep-alive, Upgrade"), and the space after the colon is optional. An
    // empty accept value counts as a missing one, while a different value is an error. The status
    // is judged before the headers: 1010 and 101x are refused with their own text even though the
    // upgrade headers are there.
    const std::vector<TCase> cases = {
        {"accepted",
         {ok101, "Upgrade: websocket", "Connection: Upgrade", "Sec-WebSocket-Accept: " + accept},
         QString()},
        {"names and values in any case",
         {ok101, "upgrade: WebSocket", "CONNECTION: keep-alive, Upgrade",
          "sec-websocket-accept:" + accept},
         QString()},
        {"status 401",
         {"HTTP/1.1 401 Unauthorized", "Content-Length: 0"},
         QStringLiteral("401 Unauthorized")},
        {"status 400 of HTTP/1.0", {"HTTP/1.0 400 Bad Request"}, QStringLiteral("400 Bad Request")},
        // Only the status 101 itself upgrades, not a code that begins with its digits.
        {"status 1010",
         {"HTTP/1.1 1010 Mandatory Extension", "Upgrade: websocket", "Connection: Upgrade"},
         QStringLiteral("1010 Mandatory Extension")},
        {"status 101 run into more characters",
         {"HTTP/1.1 101x", "Upgrade: websocket", "Connection: Upgrade"},
         QStringLiteral("101x")},
        {"status 101 without a reason",
         {"HTTP/1.1 101", "Upgrade: websocket", "Connection: Upgrade"},
         QString()},
        {"no upgrade header",
         {ok101, "Connection: Upgrade", "Sec-WebSocket-Accept: " + accept},
         kInvalidUpgradeResponseText},
        {"wrong connection header",
         {ok101, "Upgrade: websocket", "Connection: close", "Sec-WebSocket-Accept: " + accept},
         kInvalidUpgradeResponseText},
        // A gateway may drop the header.
        {"missing accept", {ok101, "Upgrade: websocket", "Connection: Upgrade"}, QString()},
        {"empty accept",
         {ok101, "Upgrade: websocket", "Connection: Upgrade", "Sec-WebSocket-Accept:"},
         QString()},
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
