// The Engine.IO / Socket.IO side of what a server sends: one text message, as the frame reader
// hands it over (valid UTF-8, padding after it), parsed into a packet; the same text's lines as
// the messages of one read, whose events share one block of data as the I/O thread builds them,
// each held to its reading alone; and the JSON reader on its own, held to nlohmann's reading of
// the same text.

#include "UDataAccess.SocketIOFrames.h"
#include "UDataAccess.SocketIOPackets.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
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
        if (packet.Kind == TSocketIoPacketKind::spkEvent) {
            // The payload read in place is the value its own text reads back to.
            const std::string printed = packet.Data.Dump();
            Check(TJson::parse(printed) == packet.Data.ToJson());
            const std::optional<TJsonPayload> again = TJsonPayload::Parse(printed, 100000);
            Check(again && again->ToJson() == packet.Data.ToJson());
        }
    }

    if (IsValidUtf8(text)) {
        // Up to eight lines as the messages of one read, into one block and one name cache.
        TSocketIoParseTarget target{std::make_shared<TJsonPayloadBlock>(), nullptr};
        TSocketIoNames names;
        target.Names = &names;
        std::vector<TSocketIoPacket> shared;
        std::vector<TSocketIoPacket> alone;
        qsizetype at = 0;
        for (int line = 0; line < 8 && at <= text.size(); ++line) {
            qsizetype end = text.indexOf('\n', at);
            if (end < 0)
                end = text.size();
            std::vector<char> padded(size_t(end - at) + TPaddedBuffer::kPaddingBytes, ' ');
            if (end > at)
                std::memcpy(padded.data(), text.data() + at, size_t(end - at));
            const QByteArrayView message(padded.data(), end - at);
            shared.push_back(ParseSocketIoText(message, true, target));
            alone.push_back(ParseSocketIoText(message, true));
            at = end + 1;
        }
        for (size_t i = 0; i < shared.size(); ++i) {
            Check(shared[i].Kind == alone[i].Kind);
            Check(shared[i].Namespace == alone[i].Namespace);
            Check(shared[i].EventName == alone[i].EventName);
            Check(shared[i].Data.ToJson() == alone[i].Data.ToJson());
        }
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
