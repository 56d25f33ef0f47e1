// The Engine.IO / Socket.IO side of what a server sends: one text message, as the frame reader
// hands it over (valid UTF-8, padding after it), parsed into a packet; and the JSON reader on its
// own, held to nlohmann's reading of the same text.

#include "UDataAccess.SocketIOFrames.h"
#include "UDataAccess.SocketIOPackets.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using TJson = nlohmann::ordered_json;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char *>(data), qsizetype(size));
    if (IsValidUtf8(text)) {
        std::vector<char> padded(size + TPaddedBuffer::kPaddingBytes, ' ');
        if (size > 0)
            std::memcpy(padded.data(), data, size);
        const TSocketIoPacket packet =
            ParseSocketIoText(QByteArrayView(padded.data(), qsizetype(size)), true);
        Check(packet.Message.size() <= kNamespaceParseErrorPrefix.size() + kMaxPacketTextChars + 3);
        if (packet.Kind == TSocketIoPacketKind::spkEvent)
            (void)packet.Data.dump();
    }

    TJson value;
    const bool isRead = ParsePacketJson(text, value);
    Check(isRead == IsPacketJson(text));
    if (!isRead)
        return 0;
    // What was read prints and reads back to the same value.
    const std::string printed = value.dump();
    TJson again;
    Check(ParsePacketJson(QByteArrayView(printed.data(), qsizetype(printed.size())), again));
    Check(again == value);
    // nlohmann's own reader agrees wherever it reads the text too.
    try {
        const TJson reference = TJson::parse(text.begin(), text.end());
        Check(reference == value);
    } catch (const std::exception &) {
    }
    return 0;
}
