#include "UDataAccess.SocketIOFrames.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <cstring>

namespace {

constexpr std::uint8_t kFinBit = 0x80;
constexpr std::uint8_t kRsvBits = 0x70;
constexpr std::uint8_t kMaskBit = 0x80;
constexpr qint64 kMaxControlPayload = 125;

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
    default: return false;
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
    return 0x1;
}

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
    const std::uint8_t mask[4] = {static_cast<std::uint8_t>(maskKey >> 24),
                                  static_cast<std::uint8_t>(maskKey >> 16),
                                  static_cast<std::uint8_t>(maskKey >> 8),
                                  static_cast<std::uint8_t>(maskKey)};
    std::memcpy(out + at, mask, 4);
    at += 4;
    const auto *in = reinterpret_cast<const std::uint8_t *>(payload.data());
    for (qsizetype i = 0; i < payload.size(); ++i)
        out[at + i] = in[i] ^ mask[i & 3];
    return frame;
}

QByteArray EncodeFrame(QByteArrayView payload, TWebSocketFrameKind kind)
{
    return EncodeFrame(payload, kind, QRandomGenerator::global()->generate());
}

TWebSocketFrameReader::TWebSocketFrameReader(qint64 maxMessageBytes)
    : FMaxMessageBytes(maxMessageBytes)
{
}

void TWebSocketFrameReader::Append(QByteArrayView bytes)
{
    if (!FErrorText.isEmpty() || bytes.isEmpty())
        return;
    // Drop what was consumed before growing the buffer, so it holds at most one frame's bytes
    // beyond what the last read brought.
    if (FPosition > 0 && (FPosition == FBuffer.size() || FPosition >= 64 * 1024)) {
        FBuffer.remove(0, FPosition);
        FPosition = 0;
    }
    FBuffer.append(bytes.data(), bytes.size());
}

TWebSocketFrameReader::TReadStatus TWebSocketFrameReader::Fail(const QString &text)
{
    FErrorText = text;
    FBuffer.clear();
    FFragments.clear();
    FPosition = 0;
    return rsError;
}

TWebSocketFrameReader::TReadStatus TWebSocketFrameReader::Next(TWebSocketMessage &message)
{
    if (!FErrorText.isEmpty())
        return rsError;
    for (;;) {
        const qsizetype available = FBuffer.size() - FPosition;
        if (available < 2)
            return rsNeedMore;
        const auto *p = reinterpret_cast<const std::uint8_t *>(FBuffer.constData()) + FPosition;
        const bool isFinal = (p[0] & kFinBit) != 0;
        const std::uint8_t opcode = p[0] & 0x0F;
        if ((p[0] & kRsvBits) != 0)
            return Fail(QStringLiteral("The server sent a frame with reserved bits set"));
        if ((p[1] & kMaskBit) != 0)
            return Fail(QStringLiteral("The server sent a masked frame"));
        TWebSocketFrameKind kind;
        if (!KindFromOpcode(opcode, kind))
            return Fail(QStringLiteral("The server sent a frame with the unknown opcode %1")
                            .arg(opcode));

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
        }

        const bool isControl = opcode >= 0x8;
        if (isControl && (!isFinal || length > kMaxControlPayload))
            return Fail(QStringLiteral("The server sent an invalid control frame"));
        // Both sides of the sum are at most the cap here, so it cannot overflow.
        if (length > std::uint64_t(FMaxMessageBytes)
            || (!isControl
                && std::uint64_t(FFragments.size()) + length > std::uint64_t(FMaxMessageBytes)))
            return Fail(QStringLiteral("The server sent a message larger than %1 bytes")
                            .arg(FMaxMessageBytes));
        const auto payloadBytes = static_cast<qsizetype>(length);
        if (available - headerBytes < payloadBytes)
            return rsNeedMore;

        const char *payload = FBuffer.constData() + FPosition + headerBytes;
        FPosition += headerBytes + payloadBytes;

        if (isControl) {
            message.Kind = kind;
            message.Payload = QByteArray(payload, payloadBytes);
            return rsMessage;
        }
        if (kind == TWebSocketFrameKind::wfkContinuation) {
            if (!FInFragmentedMessage)
                return Fail(QStringLiteral("The server sent a continuation frame outside a "
                                           "fragmented message"));
            FFragments.append(payload, payloadBytes);
            if (!isFinal)
                continue;
            FInFragmentedMessage = false;
            message.Kind = FFragmentKind;
            message.Payload = std::move(FFragments);
            FFragments = QByteArray();
            return rsMessage;
        }
        if (FInFragmentedMessage)
            return Fail(QStringLiteral("The server started a message inside a fragmented one"));
        if (!isFinal) {
            FInFragmentedMessage = true;
            FFragmentKind = kind;
            FFragments = QByteArray(payload, payloadBytes);
            continue;
        }
        message.Kind = kind;
        message.Payload = QByteArray(payload, payloadBytes);
        return rsMessage;
    }
}

TWebSocketKey MakeWebSocketKey()
{
    QByteArray raw(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), 4);
    TWebSocketKey key;
    key.Key = raw.toBase64();
    key.ExpectedAccept = WebSocketAcceptFor(key.Key);
    return key;
}

QByteArray WebSocketAcceptFor(QByteArrayView key)
{
    QCryptographicHash sha1(QCryptographicHash::Sha1);
    sha1.addData(key);
    sha1.addData(QByteArrayView("258EAFA5-E914-47DA-95CA-C5AB0DC85B11"));
    return sha1.result().toBase64();
}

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

TWebSocketHandshakeReader::THandshakeStatus TWebSocketHandshakeReader::Parse()
{
    if (FComplete)
        return hsComplete;
    if (!FErrorText.isEmpty())
        return hsError;
    const qsizetype end = FBuffer.indexOf("\r\n\r\n");
    if (end < 0) {
        if (FBuffer.size() > kMaxHandshakeResponseBytes) {
            FErrorText = kInvalidUpgradeResponseText;
            return hsError;
        }
        return hsNeedMore;
    }
    if (end > kMaxHandshakeResponseBytes) {
        FErrorText = kInvalidUpgradeResponseText;
        return hsError;
    }
    FLines.clear();
    for (const QByteArray &line : FBuffer.left(end).split('\n'))
        FLines.append(line.trimmed());
    FBuffer.remove(0, end + 4);
    FComplete = true;
    return hsComplete;
}

QByteArray TWebSocketHandshakeReader::TakeRemainder()
{
    QByteArray rest = std::move(FBuffer);
    FBuffer = QByteArray();
    return rest;
}

QString CheckHandshakeHeaders(const QList<QByteArray> &lines, const QByteArray &expectedAccept)
{
    if (lines.isEmpty())
        return kInvalidUpgradeResponseText;
    const QByteArray &status = lines.first();
    if (!status.startsWith("HTTP/1.1 101")) {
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
    for (const QByteArray &token : HeaderValue(lines, "Connection", found).split(','))
        hasUpgradeToken = hasUpgradeToken || token.trimmed().toLower() == "upgrade";
    if (!hasUpgradeToken)
        return kInvalidUpgradeResponseText;
    if (HeaderValue(lines, "Upgrade", found).toLower() != "websocket")
        return kInvalidUpgradeResponseText;
    const QByteArray accept = HeaderValue(lines, "Sec-WebSocket-Accept", found);
    if (accept != expectedAccept)
        return kUnexpectedAcceptText;
    (void)HeaderValue(lines, "Sec-WebSocket-Extensions", found);
    if (found)
        return kInvalidUpgradeResponseText;
    return {};
}
