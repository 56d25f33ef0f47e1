// The WebSocket side of what a server sends: the upgrade answer, then frames, in pieces of any
// size. The first byte chooses the piece size and whether an upgrade answer comes first.

#include "UDataAccess.SocketIOFrames.h"

#include <cstdint>
#include <cstdlib>

namespace {

// A small cap, so that messages over it are reached too.
constexpr qint64 kFuzzMessageCap = 64 * 1024;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void ReadFrames(TWebSocketFrameReader &reader)
{
    TWebSocketMessage message;
    for (;;) {
        const TWebSocketFrameReader::TReadStatus status = reader.Next(message);
        if (status == TWebSocketFrameReader::rsNeedMore)
            return;
        if (status == TWebSocketFrameReader::rsError) {
            Check(!reader.ErrorText().isEmpty() && reader.CloseCode() >= 1000);
            return;
        }
        Check(message.Payload.size() <= kFuzzMessageCap);
        // Every byte of the payload and of the padding after it is readable.
        volatile char sink = 0;
        for (qsizetype i = 0; i < message.Payload.size() + TPaddedBuffer::kPaddingBytes; ++i)
            sink = sink ^ message.Payload.data()[i];
        if (message.Kind == TWebSocketFrameKind::wfkText)
            Check(IsValidUtf8(message.Payload));
        if (message.Kind == TWebSocketFrameKind::wfkClose && !message.Payload.isEmpty())
            Check(message.Payload.size() >= 2);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t mode = data[0];
    const qsizetype piece = 1 + (mode & 0x3F) * 7;
    const bool hasUpgrade = (mode & 0x80) != 0;
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    const qsizetype length = qsizetype(size - 1);

    TWebSocketFrameReader reader(kFuzzMessageCap);
    TWebSocketHandshakeReader handshake;
    bool isUpgraded = !hasUpgrade;
    for (qsizetype at = 0; at < length; at += piece) {
        const QByteArrayView chunk(bytes + at, std::min(piece, length - at));
        if (isUpgraded) {
            reader.Append(chunk);
            ReadFrames(reader);
            continue;
        }
        handshake.Append(chunk);
        const TWebSocketHandshakeReader::THandshakeStatus status = handshake.Parse();
        if (status == TWebSocketHandshakeReader::hsError)
            return 0;
        if (status == TWebSocketHandshakeReader::hsComplete) {
            (void)CheckHandshakeHeaders(handshake.Lines(), WebSocketAcceptFor("fuzz"));
            isUpgraded = true;
            reader.Append(handshake.TakeRemainder());
            ReadFrames(reader);
        }
    }
    return 0;
}
