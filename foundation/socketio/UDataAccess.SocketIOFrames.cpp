/*
 * Speaks the client side of the WebSocket protocol on bytes that the caller moves: it builds the
 * HTTP upgrade request, checks the answer, then encodes and decodes frames. The upgrade runs in
 * order: key and request first, then the response is collected up to its blank line, then its
 * lines are checked against the expected accept value. Bytes that arrived behind the header are
 * the first frame data. The frame reader gathers input in one padded buffer, joins fragments in a
 * second, and hands out messages as views that last only until it is next fed or asked. Its first
 * error is final.
 */
#include "UDataAccess.SocketIOFrames.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <simdjson.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint8_t kFinBit = 0x80;
constexpr std::uint8_t kRsvBits = 0x70;
// Same value as kFinBit but for another byte: FIN tops a frame's first byte, the mask bit its
// second, above the 7-bit length.
constexpr std::uint8_t kMaskBit = 0x80;
// The largest length the 7-bit field can state itself; 126 and 127 announce a 2-byte or 8-byte
// length instead.
constexpr qint64 kMaxControlPayload = 125;
// A buffer emptied of more than this gives its memory back.
constexpr qsizetype kKeptBufferBytes = 256 * 1024;

// Returns false and leaves kind untouched for opcodes 0x3 to 0x7 and 0xB to 0xF; the frame reader
// turns that into a protocol error.
bool KindFromOpcode(std::uint8_t opcode, TWebSocketFrameKind &kind)
{
    switch (opcode) {
    case 0x0:
        kind = TWebSocketFrameKind::wfkContinuation;
        return true;
    case 0x1:
        kind = TWebSocketFrameKind::wfkText;
        return true;
    case 0x2:
        kind = TWebSocketFrameKind::wfkBinary;
        return true;
    case 0x8:
        kind = TWebSocketFrameKind::wfkClose;
        return true;
    case 0x9:
        kind = TWebSocketFrameKind::wfkPing;
        return true;
    case 0xA:
        kind = TWebSocketFrameKind::wfkPong;
        return true;
    default:
        return false;
    }
}

QByteArray HeaderValue(const QList<QByteArray> &lines, QByteArrayView name, bool &found)
{
    found = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        if (line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            found = true;
            return line.mid(colon + 1).trimmed();
        }
    }
    return {};
}

} // namespace

std::uint8_t WebSocketOpcode(TWebSocketFrameKind kind)
{
    switch (kind) {
    case TWebSocketFrameKind::wfkContinuation:
        return 0x0;
    case TWebSocketFrameKind::wfkText:
        return 0x1;
    case TWebSocketFrameKind::wfkBinary:
        return 0x2;
    case TWebSocketFrameKind::wfkClose:
        return 0x8;
    case TWebSocketFrameKind::wfkPing:
        return 0x9;
    case TWebSocketFrameKind::wfkPong:
        return 0xA;
    }
    // Reached only by a value outside the enum, which then goes out as text.
    return 0x1;
}

// Writes one complete masked frame, always with FIN set, so outgoing messages are never
// fragmented. A 300-byte payload needs a 2-byte length: the second byte is the mask bit plus 126,
// then come 0x01 0x2C, the 4 key bytes and the payload, 308 bytes in all.
QByteArray EncodeFrame(QByteArrayView payload, TWebSocketFrameKind kind, std::uint32_t maskKey)
{
    const auto length = static_cast<std::uint64_t>(payload.size());
    const qsizetype extra = length <= 125 ? 0 : (length <= 0xFFFF ? 2 : 8);
    QByteArray frame(2 + extra + 4 + payload.size(), Qt::Uninitialized);
    auto *out = reinterpret_cast<std::uint8_t *>(frame.data());
    qsizetype at = 0;
    out[at++] = kFinBit | WebSocketOpcode(kind);
    if (extra == 0) {
        out[at++] = kMaskBit | static_cast<std::uint8_t>(length);
    } else if (extra == 2) {
        out[at++] = kMaskBit | 126;
        out[at++] = static_cast<std::uint8_t>(length >> 8);
        out[at++] = static_cast<std::uint8_t>(length);
    } else {
        out[at++] = kMaskBit | 127;
        for (int shift = 56; shift >= 0; shift -= 8)
            out[at++] = static_cast<std::uint8_t>(length >> shift);
    }
    // The key goes out high byte first, and the payload must be masked with the bytes in that same
    // order.
    const std::uint8_t mask[4] = {
        static_cast<std::uint8_t>(maskKey >> 24), static_cast<std::uint8_t>(maskKey >> 16),
        static_cast<std::uint8_t>(maskKey >> 8), static_cast<std::uint8_t>(maskKey)};
    std::memcpy(out + at, mask, 4);
    at += 4;
    const auto *in = reinterpret_cast<const std::uint8_t *>(payload.data());
    std::uint8_t *dst = out + at;
    const qsizetype n = payload.size();
    // Eight bytes at a time with the key repeated twice, then the tail.
    std::uint64_t wide = 0;
    // Filled byte by byte through memory, so the XOR below gives the same bytes on little-endian
    // and big-endian machines.
    for (int i = 0; i < 8; ++i)
        reinterpret_cast<std::uint8_t *>(&wide)[i] = mask[i & 3];
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, in + i, 8);
        chunk ^= wide;
        std::memcpy(dst + i, &chunk, 8);
    }
    // The wide loop stops at a multiple of 8, so i & 3 carries on at the right key byte.
    for (; i < n; ++i)
        dst[i] = in[i] ^ mask[i & 3];
    return frame;
}

QByteArray EncodeFrame(QByteArrayView payload, TWebSocketFrameKind kind)
{
    // Each frame gets its own random mask key; pass a key to the other overload when the output
    // must be reproducible.
    return EncodeFrame(payload, kind, QRandomGenerator::global()->generate());
}

// High byte first: 1000 is 0x03E8 and becomes the bytes 03 E8, the order in which Deliver reads a
// received status.
QByteArray ClosePayload(quint16 code)
{
    QByteArray payload(2, Qt::Uninitialized);
    payload[0] = char(code >> 8);
    payload[1] = char(code & 0xFF);
    return payload;
}

// Codes such as 1005, 1006 and 1015 fail here because they are reserved for local reporting and
// must not appear in a close frame.
bool IsValidCloseCode(quint16 code)
{
    if (code >= 3000 && code <= 4999)
        return true;
    switch (code) {
    case 1000:
    case 1001:
    case 1002:
    case 1003:
    case 1007:
    case 1008:
    case 1009:
    case 1010:
    case 1011:
    case 1012:
    case 1013:
    case 1014:
        return true;
    default:
        return false;
    }
}

bool IsValidUtf8(QByteArrayView bytes)
{
    return simdjson::validate_utf8(bytes.data(), static_cast<size_t>(bytes.size()));
}

// Returns room for the given bytes with kPaddingBytes still free behind them. It uses the tail if
// that suffices, else slides the live bytes to the front, else allocates. The last two move the
// data, so pointers taken earlier into the buffer become invalid.
char *TPaddedBuffer::Space(qsizetype bytes)
{
    const qsizetype used = FEnd - FBegin;
    if (FEnd + bytes + kPaddingBytes <= FCapacity)
        return FData.get() + FEnd;
    if (used + bytes + kPaddingBytes <= FCapacity && FBegin > 0) {
        std::memmove(FData.get(), FData.get() + FBegin, size_t(used));
        FBegin = 0;
        FEnd = used;
    } else {
        // Capacity doubles while it is below kGrowthStepBytes and then grows by that step, unless
        // the request itself needs more.
        Move(std::max(used + bytes + kPaddingBytes,
                      FCapacity + std::min(FCapacity, kGrowthStepBytes)));
    }
    return FData.get() + FEnd;
}

void TPaddedBuffer::Reserve(qsizetype bytes)
{
    if (bytes + kPaddingBytes > FCapacity)
        Move(bytes + kPaddingBytes);
}

// Does nothing if the live bytes and their padding would not fit into keptBytes, so no data is
// lost.
void TPaddedBuffer::ShrinkTo(qsizetype keptBytes)
{
    if (FCapacity > keptBytes && Size() + kPaddingBytes <= keptBytes)
        Move(keptBytes);
}

// Reallocates and puts the live bytes at the front. The capacity must cover those bytes, and the
// rest of the new block stays uninitialized.
void TPaddedBuffer::Move(qsizetype capacity)
{
    const qsizetype used = FEnd - FBegin;
    auto data = std::make_unique_for_overwrite<char[]>(size_t(capacity));
    if (used > 0)
        std::memcpy(data.get(), FData.get() + FBegin, size_t(used));
    FData = std::move(data);
    FCapacity = capacity;
    FBegin = 0;
    FEnd = used;
}

// The source must not lie in this same buffer, since Space may move or free the block before the
// copy.
void TPaddedBuffer::Append(const char *data, qsizetype bytes)
{
    if (bytes <= 0)
        return;
    std::memcpy(Space(bytes), data, size_t(bytes));
    Commit(bytes);
}

// Only advances the start index, so the consumed bytes stay readable until the buffer is next
// written or moved. The count must not exceed Size().
void TPaddedBuffer::Consume(qsizetype bytes)
{
    FBegin += bytes;
    // Once empty, restarting at the front gives the next write the whole capacity without a
    // memmove.
    if (FBegin == FEnd)
        FBegin = FEnd = 0;
}

void TPaddedBuffer::Clear()
{
    FBegin = FEnd = 0;
    if (FCapacity > kKeptBufferBytes) {
        FData.reset();
        FCapacity = 0;
    }
}

TWebSocketFrameReader::TWebSocketFrameReader(qint64 maxMessageBytes)
    : FMaxMessageBytes(maxMessageBytes)
{
}

void TWebSocketFrameReader::Append(QByteArrayView bytes)
{
    // An empty append returns before the pending consume, so it leaves the last delivered payload
    // view intact.
    if (FCloseCode != 0 || bytes.isEmpty())
        return;
    FBuffer.Consume(FPendingConsume);
    FPendingConsume = 0;
    FBuffer.Append(bytes.data(), bytes.size());
}

// Gives the caller a place to read straight into, or nullptr once the reader has failed. Like
// Append, it first drops the frame delivered last, which ends the life of that message's view.
char *TWebSocketFrameReader::PrepareRead(qint64 maxBytes)
{
    if (FCloseCode != 0)
        return nullptr;
    FBuffer.Consume(FPendingConsume);
    FPendingConsume = 0;
    // A frame begun gets its room, and a read beyond it, at once; between frames the buffer
    // keeps no more than a small one's room.
    if (FFrameBytes > 0)
        FBuffer.Reserve(FFrameBytes + maxBytes);
    else
        FBuffer.ShrinkTo(kKeptBufferBytes);
    return FBuffer.Space(maxBytes);
}

// Records the close code, which from then on makes Append drop input, PrepareRead return nullptr
// and Next return rsError. Both buffers are emptied, so payload pointers must not be used after
// this call.
TWebSocketFrameReader::TReadStatus TWebSocketFrameReader::Fail(quint16 closeCode,
                                                               const QString &text)
{
    FErrorText = text;
    FCloseCode = closeCode;
    FBuffer.Clear();
    FFragments.Clear();
    FPendingConsume = 0;
    return rsError;
}

// Checks a whole message and fills in the view without copying. Text must be UTF-8; a close
// payload may be empty, or else needs a valid 2-byte status and a UTF-8 reason. On failure message
// is left unchanged.
TWebSocketFrameReader::TReadStatus TWebSocketFrameReader::Deliver(TWebSocketFrameKind kind,
                                                                  const char *payload,
                                                                  qsizetype bytes,
                                                                  TWebSocketMessage &message)
{
    if (kind == TWebSocketFrameKind::wfkText && !IsValidUtf8(QByteArrayView(payload, bytes)))
        return Fail(WebSocketCloseCode::kInvalidPayload,
                    QStringLiteral("The server sent a text message that is not UTF-8"));
    if (kind == TWebSocketFrameKind::wfkClose && bytes > 0) {
        if (bytes < 2)
            return Fail(WebSocketCloseCode::kProtocolError,
                        QStringLiteral("The server sent a close frame with a broken status"));
        // The quint8 casts matter where char is signed: a byte of 0x80 or more would otherwise
        // sign-extend and spoil the code.
        const auto code = static_cast<quint16>((quint8(payload[0]) << 8) | quint8(payload[1]));
        if (!IsValidCloseCode(code))
            return Fail(WebSocketCloseCode::kProtocolError,
                        QStringLiteral("The server sent the invalid close status %1").arg(code));
        if (!IsValidUtf8(QByteArrayView(payload + 2, bytes - 2)))
            return Fail(WebSocketCloseCode::kInvalidPayload,
                        QStringLiteral("The server sent a close reason that is not UTF-8"));
    }
    message.Kind = kind;
    message.Payload = QByteArrayView(payload, bytes);
    return rsMessage;
}

// Returns the next message, or rsNeedMore with a partial frame left in the buffer, so its header
// is parsed again on the next call. Non-final fragments are absorbed in the loop; control frames
// arriving between them are delivered at once and leave the collected fragments alone.
TWebSocketFrameReader::TReadStatus TWebSocketFrameReader::Next(TWebSocketMessage &message)
{
    if (FCloseCode != 0)
        return rsError;
    // The frame delivered last is dropped only now, because the caller's view pointed into it
    // until this call.
    FBuffer.Consume(FPendingConsume);
    FPendingConsume = 0;
    FFrameBytes = 0;
    if (FHasDeliveredFragments) {
        FHasDeliveredFragments = false;
        FFragments.Clear();
    }
    for (;;) {
        const qsizetype available = FBuffer.Size();
        if (available < 2)
            return rsNeedMore;
        // Taken afresh on each turn, since shrinking the buffer after a fragment can move the
        // data.
        const auto *p = reinterpret_cast<const std::uint8_t *>(FBuffer.Data());
        const bool isFinal = (p[0] & kFinBit) != 0;
        const std::uint8_t opcode = p[0] & 0x0F;
        if ((p[0] & kRsvBits) != 0)
            return Fail(WebSocketCloseCode::kProtocolError,
                        QStringLiteral("The server sent a frame with reserved bits set"));
        if ((p[1] & kMaskBit) != 0)
            return Fail(WebSocketCloseCode::kProtocolError,
                        QStringLiteral("The server sent a masked frame"));
        TWebSocketFrameKind kind;
        if (!KindFromOpcode(opcode, kind))
            return Fail(
                WebSocketCloseCode::kProtocolError,
                QStringLiteral("The server sent a frame with the unknown opcode %1").arg(opcode));

        qsizetype headerBytes = 2;
        std::uint64_t length = p[1] & 0x7F;
        if (length == 126) {
            if (available < 4)
                return rsNeedMore;
            length = (std::uint64_t(p[2]) << 8) | p[3];
            headerBytes = 4;
        } else if (length == 127) {
            if (available < 10)
                return rsNeedMore;
            length = 0;
            for (int i = 2; i < 10; ++i)
                length = (length << 8) | p[i];
            headerBytes = 10;
            // Such a length would turn negative in the signed qsizetype used below.
            if ((length >> 63) != 0)
                return Fail(WebSocketCloseCode::kProtocolError,
                            QStringLiteral("The server sent a frame length with the top bit set"));
        }

        // Opcodes from 0x8 up are control frames, which must come whole and short.
        const bool isControl = opcode >= 0x8;
        if (isControl && (!isFinal || length > kMaxControlPayload))
            return Fail(WebSocketCloseCode::kProtocolError,
                        QStringLiteral("The server sent an invalid control frame"));
        if (!isControl) {
            if (kind == TWebSocketFrameKind::wfkContinuation && !FInFragmentedMessage)
                return Fail(WebSocketCloseCode::kProtocolError,
                            QStringLiteral("The server sent a continuation frame outside a "
                                           "fragmented message"));
            if (kind != TWebSocketFrameKind::wfkContinuation && FInFragmentedMessage)
                return Fail(WebSocketCloseCode::kProtocolError,
                            QStringLiteral("The server started a message inside a fragmented "
                                           "one"));
            // Both sides of the sum are at most the cap here, so it cannot overflow.
            if (length > std::uint64_t(FMaxMessageBytes)
                || std::uint64_t(FFragments.Size()) + length > std::uint64_t(FMaxMessageBytes))
                return Fail(WebSocketCloseCode::kTooBig,
                            QStringLiteral("The server sent a message larger than %1 bytes")
                                .arg(FMaxMessageBytes));
        }
        const auto payloadBytes = static_cast<qsizetype>(length);
        if (available - headerBytes < payloadBytes) {
            // Remembers the full frame size so that PrepareRead can reserve it in one step instead
            // of growing repeatedly.
            FFrameBytes = headerBytes + payloadBytes;
            return rsNeedMore;
        }

        const char *payload = FBuffer.Data() + headerBytes;
        if (isControl) {
            FPendingConsume = headerBytes + payloadBytes;
            return Deliver(kind, payload, payloadBytes, message);
        }
        if (kind == TWebSocketFrameKind::wfkContinuation) {
            // The copy must come before ShrinkTo, which may free the block that payload points
            // into.
            FFragments.Append(payload, payloadBytes);
            FBuffer.Consume(headerBytes + payloadBytes);
            // The fragment's room goes: the message stands joined in the fragments.
            FBuffer.ShrinkTo(kKeptBufferBytes);
            if (!isFinal)
                continue;
            FInFragmentedMessage = false;
            FHasDeliveredFragments = true;
            // A continuation frame does not carry the message type, so the first fragment's kind
            // is used. UTF-8 is checked on the joined text because a character may be split
            // between two fragments.
            return Deliver(FFragmentKind, FFragments.Data(), FFragments.Size(), message);
        }
        if (!isFinal) {
            FInFragmentedMessage = true;
            FFragmentKind = kind;
            FFragments.Append(payload, payloadBytes);
            FBuffer.Consume(headerBytes + payloadBytes);
            FBuffer.ShrinkTo(kKeptBufferBytes);
            continue;
        }
        // An unfragmented message is served straight from the input buffer, so its bytes are
        // consumed at the next call.
        FPendingConsume = headerBytes + payloadBytes;
        return Deliver(kind, payload, payloadBytes, message);
    }
}

TWebSocketKey MakeWebSocketKey()
{
    QByteArray raw(16, Qt::Uninitialized);
    // Four 32-bit values fill the 16 bytes, which become 24 characters of base64.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), 4);
    TWebSocketKey key;
    key.Key = raw.toBase64();
    key.ExpectedAccept = WebSocketAcceptFor(key.Key);
    return key;
}

// Hashes the base64 text of the key, not the 16 raw bytes, followed by the protocol's fixed GUID.
QByteArray WebSocketAcceptFor(QByteArrayView key)
{
    QCryptographicHash sha1(QCryptographicHash::Sha1);
    sha1.addData(key);
    sha1.addData(QByteArrayView("258EAFA5-E914-47DA-95CA-C5AB0DC85B11"));
    return sha1.result().toBase64();
}

// The path goes in as given, so it must already be encoded. The key must be the one whose
// ExpectedAccept is later used to check the response.
QByteArray BuildUpgradeRequest(const QString &host, const QByteArray &pathAndQuery,
                               const QByteArray &key)
{
    // No Sec-WebSocket-Extensions line: the reader decodes no compressed frames, so none is
    // offered.
    QByteArray request;
    request.reserve(512 + pathAndQuery.size());
    request += "GET " + pathAndQuery + " HTTP/1.1\r\n";
    request += "Host: " + host.toUtf8() + "\r\n";
    request += "User-Agent: Mozilla/5.0 (compatible; Dalvenor simple WebSocket client)\r\n";
    request += "Accept-Encoding: gzip, deflate, br\r\n";
    request += "Accept-Language: ko-KR,ko;q=0.9,en-US;q=0.8,en;q=0.7\r\n";
    request += "Cache-Control: no-cache\r\n";
    request += "Connection: Upgrade\r\n";
    request += "Upgrade: websocket\r\n";
    request += "Pragma: no-cache\r\n";
    request += "Sec-WebSocket-Key: " + key + "\r\n";
    request += "Sec-WebSocket-Version: 13\r\n";
    request += "\r\n";
    return request;
}

void TWebSocketHandshakeReader::Append(QByteArrayView bytes)
{
    FBuffer.append(bytes.data(), bytes.size());
}

// Can be called after every Append: it returns hsNeedMore until the blank line arrives, and a
// result of hsComplete or hsError then stays.
TWebSocketHandshakeReader::THandshakeStatus TWebSocketHandshakeReader::Parse()
{
    if (FComplete)
        return hsComplete;
    if (!FErrorText.isEmpty())
        return hsError;
    // Only the bytes not searched yet (and the three before them) can complete the end mark.
    const qsizetype end = FBuffer.indexOf("\r\n\r\n", std::max<qsizetype>(0, FSearchedBytes - 3));
    // If 100 bytes ended in the first three of the mark's four, the next search starts at 97 and
    // still finds it.
    FSearchedBytes = FBuffer.size();
    if (end < 0) {
        if (FBuffer.size() > kMaxHandshakeResponseBytes) {
            FErrorText = kInvalidUpgradeResponseText;
            return hsError;
        }
        return hsNeedMore;
    }
    // The limit covers the header alone; frame bytes that came in the same read do not count
    // towards it.
    if (end > kMaxHandshakeResponseBytes) {
        FErrorText = kInvalidUpgradeResponseText;
        return hsError;
    }
    FLines.clear();
    // Splitting at the line feed leaves a carriage return on the lines, which trimmed() removes.
    for (const QByteArray &line : FBuffer.left(end).split('\n'))
        FLines.append(line.trimmed());
    // What stays in the buffer is the data behind the header, kept for TakeRemainder.
    FBuffer.remove(0, end + 4);
    FComplete = true;
    return hsComplete;
}

// Call it after hsComplete; before that the buffer still holds header bytes. A second call returns
// nothing.
QByteArray TWebSocketHandshakeReader::TakeRemainder()
{
    QByteArray rest = std::move(FBuffer);
    FBuffer = QByteArray();
    return rest;
}

// An empty result means the upgrade is accepted; otherwise the text says why not, taken from the
// server's status line where it has one.
QString CheckHandshakeHeaders(const QList<QByteArray> &lines, const QByteArray &expectedAccept)
{
    if (lines.isEmpty())
        return kInvalidUpgradeResponseText;
    const QByteArray &status = lines.first();
    // The status code is the three digits after the version, and it must be 101 itself: "1010"
    // or "101x" is another answer.
    const bool isSwitching = status == "HTTP/1.1 101" || status.startsWith("HTTP/1.1 101 ");
    if (!isSwitching) {
        // "HTTP/1.1 401 Unauthorized" gives "401 Unauthorized".
        if (status.startsWith("HTTP/")) {
            const qsizetype space = status.indexOf(' ');
            if (space > 0)
                return QString::fromUtf8(status.mid(space + 1)).trimmed();
        }
        return kInvalidUpgradeResponseText;
    }
    bool found = false;
    bool hasUpgradeToken = false;
    // Connection is a list, so "keep-alive, Upgrade" passes through its second token.
    for (const QByteArray &token : HeaderValue(lines, "Connection", found).split(','))
        hasUpgradeToken = hasUpgradeToken || token.trimmed().toLower() == "upgrade";
    if (!hasUpgradeToken)
        return kInvalidUpgradeResponseText;
    if (HeaderValue(lines, "Upgrade", found).toLower() != "websocket")
        return kInvalidUpgradeResponseText;
    // A gateway may drop the accept header; a value that is given must be the right one.
    const QByteArray accept = HeaderValue(lines, "Sec-WebSocket-Accept", found);
    if (!accept.isEmpty() && accept != expectedAccept)
        return kUnexpectedAcceptText;
    // Neither an extension nor a subprotocol was asked for, so the server may choose none.
    for (const QByteArrayView name : {"Sec-WebSocket-Extensions", "Sec-WebSocket-Protocol"}) {
        (void)HeaderValue(lines, name, found);
        // Presence alone is enough to refuse, even with an empty value, so found is tested and not
        // the text.
        if (found)
            return kInvalidUpgradeResponseText;
    }
    return {};
}
