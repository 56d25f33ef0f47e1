#pragma once

// WebSocket (RFC 6455) client framing and the HTTP upgrade handshake, as plain classes without
// sockets: the I/O thread of the Socket.IO client feeds them the bytes it reads and writes the
// bytes they give. Not thread-safe; one instance belongs to one connection.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

// Opcodes, in the order of the wire values 0x0, 0x1, 0x2, 0x8, 0x9, 0xA.
enum class TWebSocketFrameKind { wfkContinuation, wfkText, wfkBinary, wfkClose, wfkPing, wfkPong };

// Close status codes this client sends (RFC 6455 7.4.1).
namespace WebSocketCloseCode {
constexpr quint16 kNormal = 1000;
constexpr quint16 kProtocolError = 1002;
constexpr quint16 kInvalidPayload = 1007; // a text message that is not UTF-8
constexpr quint16 kTooBig = 1009;
constexpr quint16 kTryAgainLater = 1013; // the client cannot keep up with the server
} // namespace WebSocketCloseCode

// Largest message (all fragments together) accepted from the server. A larger one fails the
// connection instead of growing a buffer without bound.
constexpr qint64 kMaxWebSocketMessageBytes = 16 * 1024 * 1024;

// Largest upgrade response header accepted.
constexpr qsizetype kMaxHandshakeResponseBytes = 16 * 1024;

[[nodiscard]] std::uint8_t WebSocketOpcode(TWebSocketFrameKind kind);

// One client frame: FIN set, RSV clear, masked with AMaskKey (most significant byte first).
[[nodiscard]] QByteArray EncodeFrame(QByteArrayView payload, TWebSocketFrameKind kind,
                                     std::uint32_t maskKey);
// The same with a fresh random masking key. Any thread.
[[nodiscard]] QByteArray EncodeFrame(QByteArrayView payload, TWebSocketFrameKind kind);

// The payload of a close frame: the status code, most significant byte first.
[[nodiscard]] QByteArray ClosePayload(quint16 code);

// A byte buffer whose data is always followed by at least kPaddingBytes readable bytes, so that
// a vectorised reader may look past the end of a message held in it.
class TPaddedBuffer final
{
public:
    static constexpr qsizetype kPaddingBytes = 64;

    // Never null: an empty buffer without memory of its own points at zeroed padding.
    [[nodiscard]] const char *Data() const
    {
        static const char noData[kPaddingBytes] = {};
        return FData ? FData.get() + FBegin : noData;
    }
    [[nodiscard]] qsizetype Size() const { return FEnd - FBegin; }
    [[nodiscard]] bool IsEmpty() const { return FEnd == FBegin; }
    // Room for ABytes more at the end; write into it, then Commit what was written. A buffer
    // that grows for it takes twice its room while that is small, a step of kGrowthStepBytes
    // beyond.
    [[nodiscard]] char *Space(qsizetype bytes);
    void Commit(qsizetype bytes) { FEnd += bytes; }
    void Append(const char *data, qsizetype bytes);
    void Consume(qsizetype bytes);
    // Room for ABytes of data in all (what it holds included), exactly that when it grows.
    void Reserve(qsizetype bytes);
    // A buffer with more room than AKeptBytes whose data fits in AKeptBytes moves it into that
    // much room and gives the rest back.
    void ShrinkTo(qsizetype keptBytes);
    // Empties the buffer; a large one gives its memory back.
    void Clear();

    static constexpr qsizetype kGrowthStepBytes = 1024 * 1024;

private:
    // Moves the data to the start of ACapacity bytes of new memory.
    void Move(qsizetype capacity);

    std::unique_ptr<char[]> FData;
    qsizetype FCapacity = 0;
    qsizetype FBegin = 0;
    qsizetype FEnd = 0;
};

struct TWebSocketMessage
{
    // wfkText, wfkBinary (a whole message, fragments joined), wfkClose, wfkPing or wfkPong.
    TWebSocketFrameKind Kind = TWebSocketFrameKind::wfkText;
    // Valid until the next call of the reader; at least TPaddedBuffer::kPaddingBytes readable
    // bytes follow it. A text message is valid UTF-8; a close payload is empty or a valid status
    // code with a UTF-8 reason.
    QByteArrayView Payload;
};

// Parses server frames out of the bytes appended to it. Server frames must be unmasked and
// use no extension (none is negotiated); control frames are at most 125 bytes and never
// fragmented; fragmented messages are joined; text messages and close reasons must be UTF-8.
// A large frame is read into room made for it once its header is in (its length, and one read
// beyond), and the room goes again once the frame is done with, so a large message costs its
// size about once, and only while it is read.
// Any violation, and any message larger than the cap, breaks the stream for good: Next()
// answers rsError from then on and CloseCode() gives the status to close the connection with.
class TWebSocketFrameReader final
{
public:
    enum TReadStatus { rsMessage, rsNeedMore, rsError };

    explicit TWebSocketFrameReader(qint64 maxMessageBytes = kMaxWebSocketMessageBytes);

    void Append(QByteArrayView bytes);
    // Reads at most AMaxBytes through ARead(char *into, qint64 maxBytes) straight into the
    // buffer; what ARead answers (the count read, 0 for nothing, -1 on error), -1 without
    // calling it once the stream is broken.
    template <typename TRead> qint64 ReadWith(TRead &&read, qint64 maxBytes)
    {
        char *into = PrepareRead(maxBytes);
        if (into == nullptr)
            return -1;
        const qint64 count = read(into, maxBytes);
        if (count > 0)
            FBuffer.Commit(count);
        return count;
    }
    // The next complete message, rsNeedMore when the buffered bytes hold none yet.
    [[nodiscard]] TReadStatus Next(TWebSocketMessage &message);

    [[nodiscard]] const QString &ErrorText() const { return FErrorText; }
    [[nodiscard]] quint16 CloseCode() const { return FCloseCode; }
    [[nodiscard]] qsizetype BufferedBytes() const { return FBuffer.Size(); }

private:
    TReadStatus Fail(quint16 closeCode, const QString &text);
    TReadStatus Deliver(TWebSocketFrameKind kind, const char *payload, qsizetype bytes,
                        TWebSocketMessage &message);

    qint64 FMaxMessageBytes;
    // Room for AMaxBytes at the buffer's end; null once the stream is broken.
    char *PrepareRead(qint64 maxBytes);

    TPaddedBuffer FBuffer;
    // Consumed from FBuffer once the message handed out last is done with.
    qsizetype FPendingConsume = 0;
    // The bytes from the buffer's start that the frame begun there takes, header included;
    // 0 while its header is not in.
    qsizetype FFrameBytes = 0;
    bool FInFragmentedMessage = false;
    TWebSocketFrameKind FFragmentKind = TWebSocketFrameKind::wfkText;
    TPaddedBuffer FFragments;
    bool FHasDeliveredFragments = false;
    QString FErrorText;
    quint16 FCloseCode = 0;
};

// True for a close status code a peer may send (RFC 6455 7.4 and the IANA registry).
[[nodiscard]] bool IsValidCloseCode(quint16 code);
// True when ABytes are well-formed UTF-8.
[[nodiscard]] bool IsValidUtf8(QByteArrayView bytes);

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
    qsizetype FSearchedBytes = 0;
    QList<QByteArray> FLines;
    QString FErrorText;
    bool FComplete = false;
};

// Checks the response lines of an upgrade: status 101, "Connection: upgrade", "Upgrade:
// websocket", no extension and no subprotocol (none was offered) and Sec-WebSocket-Accept, which
// must hold the expected value when it is given; a gateway may drop the header, so a missing or
// empty one is accepted. Returns an empty text when the upgrade is accepted, else the reason: the
// status and reason phrase of an answer other than 101, or a fixed text.
[[nodiscard]] QString CheckHandshakeHeaders(const QList<QByteArray> &lines,
                                            const QByteArray &expectedAccept);

inline const QString kInvalidUpgradeResponseText =
    QStringLiteral("URL is not from an valid websocket server, not a valid response header found");
inline const QString kUnexpectedAcceptText =
    QStringLiteral("Unexpected return key on Sec-WebSocket-Accept in handshake");
