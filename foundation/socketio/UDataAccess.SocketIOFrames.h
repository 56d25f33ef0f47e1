#pragma once

// WebSocket (RFC 6455) client framing and the HTTP upgrade handshake, as plain classes without
// sockets: the I/O thread of the Socket.IO client feeds them the bytes it reads and writes the
// bytes they give. Not thread-safe; one instance belongs to one connection.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstdint>

// Opcodes, in the order of the wire values 0x0, 0x1, 0x2, 0x8, 0x9, 0xA.
enum class TWebSocketFrameKind { wfkContinuation, wfkText, wfkBinary, wfkClose, wfkPing, wfkPong };

// Largest message (all fragments together) accepted from the server. A larger one fails the
// connection instead of growing a buffer without bound.
constexpr qint64 kMaxWebSocketMessageBytes = 16 * 1024 * 1024;

// Largest upgrade response header accepted.
constexpr qsizetype kMaxHandshakeResponseBytes = 16 * 1024;

[[nodiscard]] std::uint8_t WebSocketOpcode(TWebSocketFrameKind kind);

// One client frame: FIN set, RSV clear, masked with AMaskKey (most significant byte first).
[[nodiscard]] QByteArray EncodeFrame(QByteArrayView payload, TWebSocketFrameKind kind,
                                     std::uint32_t maskKey);
// The same with a fresh random masking key.
[[nodiscard]] QByteArray EncodeFrame(QByteArrayView payload, TWebSocketFrameKind kind);

struct TWebSocketMessage
{
    // wfkText, wfkBinary (a whole message, fragments joined), wfkClose, wfkPing or wfkPong.
    TWebSocketFrameKind Kind = TWebSocketFrameKind::wfkText;
    QByteArray Payload;
};

// Parses server frames out of the bytes appended to it. Server frames must be unmasked and
// use no extension (none is negotiated); control frames are at most 125 bytes and never
// fragmented; fragmented messages are joined. Any violation, and any message larger than the
// cap, breaks the stream for good: Next() answers rsError from then on.
class TWebSocketFrameReader final
{
public:
    enum TReadStatus { rsMessage, rsNeedMore, rsError };

    explicit TWebSocketFrameReader(qint64 maxMessageBytes = kMaxWebSocketMessageBytes);

    void Append(QByteArrayView bytes);
    // The next complete message, rsNeedMore when the buffered bytes hold none yet.
    [[nodiscard]] TReadStatus Next(TWebSocketMessage &message);

    [[nodiscard]] const QString &ErrorText() const { return FErrorText; }
    [[nodiscard]] qsizetype BufferedBytes() const { return FBuffer.size() - FPosition; }

private:
    TReadStatus Fail(const QString &text);

    qint64 FMaxMessageBytes;
    QByteArray FBuffer;
    qsizetype FPosition = 0;
    bool FInFragmentedMessage = false;
    TWebSocketFrameKind FFragmentKind = TWebSocketFrameKind::wfkText;
    QByteArray FFragments;
    QString FErrorText;
};

struct TWebSocketKey
{
    QByteArray Key;            // Base64 of 16 random bytes, sent as Sec-WebSocket-Key
    QByteArray ExpectedAccept; // what the server must answer in Sec-WebSocket-Accept
};

[[nodiscard]] TWebSocketKey MakeWebSocketKey();
[[nodiscard]] QByteArray WebSocketAcceptFor(QByteArrayView key);

// The upgrade request: request line with APathAndQuery, then the header lines, CR LF each, and
// the empty line. The host goes into "Host" without the port.
[[nodiscard]] QByteArray BuildUpgradeRequest(const QString &host, const QByteArray &pathAndQuery,
                                             const QByteArray &key);

// Collects the upgrade response up to its empty line. Bytes after it belong to the first frames
// and are kept for the frame reader.
class TWebSocketHandshakeReader final
{
public:
    enum THandshakeStatus { hsComplete, hsNeedMore, hsError };

    void Append(QByteArrayView bytes);
    // hsComplete once the header block is whole; Lines() then holds its lines without CR LF.
    [[nodiscard]] THandshakeStatus Parse();
    [[nodiscard]] const QList<QByteArray> &Lines() const { return FLines; }
    [[nodiscard]] QByteArray TakeRemainder();
    [[nodiscard]] const QString &ErrorText() const { return FErrorText; }

private:
    QByteArray FBuffer;
    QList<QByteArray> FLines;
    QString FErrorText;
    bool FComplete = false;
};

// Checks the response lines of an upgrade: status 101, "Connection: upgrade", "Upgrade:
// websocket", the expected Sec-WebSocket-Accept and no extension (none was offered). Returns
// an empty text when the upgrade is accepted, else the reason: the status and reason phrase of
// an answer other than 101, or a fixed text.
[[nodiscard]] QString CheckHandshakeHeaders(const QList<QByteArray> &lines,
                                            const QByteArray &expectedAccept);

inline const QString kInvalidUpgradeResponseText = QStringLiteral(
    "URL is not from an valid websocket server, not a valid response header found");
inline const QString kUnexpectedAcceptText =
    QStringLiteral("Unexpected return key on Sec-WebSocket-Accept in handshake");
