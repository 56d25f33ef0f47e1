// The Engine.IO / Socket.IO side of what a server sends: one text message, as the frame reader
// hands it over (valid UTF-8, padding after it), parsed into a packet; the same text's lines as
// the messages of one read, whose events share one block of data as the I/O thread builds them,
// each held to its reading alone; the JSON reader on its own, held to nlohmann's reading of the
// same text; the stream reader of long events, held to the document reader of the same text, as
// an event and on any text by itself; and the payload readers, held to simdjson's document
// reader of the same text (an event's body to the packet JSON reader, a payload to the document
// reader with the same depth limits). Each reads a text refused whole for one bad value as a
// browser reads it (UJsonTextMends.h).

#include "UDataAccess.SocketIOFrames.h"
#include "UDataAccess.SocketIOJsonStreams.h"
#include "UDataAccess.SocketIOPackets.h"
#include "UJsonDocuments.h"
#include "UJsonLimits.h"

#include <nlohmann/json.hpp>

#include <cmath>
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

// Equal values of equal kinds: nlohmann's == takes 1 and 1.0 as one value. Whole numbers are
// one kind (whether one is kept signed follows from its sign).
bool IsSame(const TJson &a, const TJson &b)
{
    if (a.is_number_integer() && b.is_number_integer())
        return a == b;
    // A payload keeps a 0 written -0 as its literal, a number of the floating kind.
    if (a.is_number() && b.is_number() && a == 0 && b == 0)
        return true;
    if (a.type() != b.type())
        return false;
    if (a.is_array()) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!IsSame(a[i], b[i]))
                return false;
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size())
            return false;
        for (auto ai = a.begin(), bi = b.begin(); ai != a.end(); ++ai, ++bi)
            if (ai.key() != bi.key() || !IsSame(ai.value(), bi.value()))
                return false;
        return true;
    }
    return a == b;
}

// AValue as nlohmann's writer prints it: a number beyond the doubles (read as a browser reads
// it, infinite) as null.
TJson AsPrinted(const TJson &value)
{
    if (value.is_number_float() && !std::isfinite(value.get<double>()))
        return nullptr;
    if (!value.is_structured())
        return value;
    TJson printed = value;
    for (auto it = printed.begin(); it != printed.end(); ++it)
        *it = AsPrinted(*it);
    return printed;
}

// AText as simdjson's document reader reads it into a payload of at most AMaxDepth levels;
// discarded when it is refused. A text refused whole for one value (a lone half of a surrogate
// pair, bytes that are no UTF-8, a number beyond 64 bits or beyond the doubles) is read as a
// browser reads it: mended, where the document reader reads the mended text, its values as
// nlohmann's reader reads them there (numbers from their literals).
TJson ReadAsDocument(std::string_view text, int maxDepth)
{
    TJson value;
    TJsonValueBuilder builder(value, maxDepth);
    std::string scratch;
    bool isParsed = false;
    const simdjson::error_code error =
        WithJsonDocument(text, false, maxDepth + 1, [&](simdjson::dom::element root) {
            isParsed = true;
            return SendJsonDocumentEvents(root, builder, scratch) ? simdjson::SUCCESS
                                                                  : simdjson::DEPTH_ERROR;
        });
    if (error == simdjson::SUCCESS)
        return value;
    const std::optional<TJsonTextMend> mend = isParsed ? std::nullopt : TJsonTextMend::Of(text);
    if (mend && WithMendedJsonDocument(*mend, maxDepth + 1, [](simdjson::dom::element) {
                    return simdjson::SUCCESS;
                }) == simdjson::SUCCESS) {
        TJson slow;
        TJsonValueBuilder slowBuilder(slow, maxDepth);
        try {
            if (mend->SaxParse(slowBuilder) && slowBuilder.Depth() == 0)
                return slow;
        } catch (const std::exception &) {
        }
    }
    return TJson::value_t::discarded;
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
            // The payload read in place is the value its own text reads back to (a number
            // beyond the doubles as a browser reads it).
            const std::string printed = packet.Data.Dump();
            Check(ParseBoundedJson(printed, 100000) == packet.Data.ToJson());
            const std::optional<TJsonPayload> again = TJsonPayload::Parse(printed, 100000);
            Check(again && again->ToJson() == packet.Data.ToJson());
        }
        // The stream reader of long events reads every text as the document reader does.
        TSocketIoParseTarget streamed;
        streamed.MaxDocumentBytes = 0;
        const TSocketIoPacket asStream =
            ParseSocketIoText(QByteArrayView(padded.data(), qsizetype(size)), true, streamed);
        Check(asStream.Kind == packet.Kind);
        Check(asStream.Namespace == packet.Namespace);
        Check(asStream.EventName == packet.EventName);
        Check(IsSame(asStream.Data.ToJson(), packet.Data.ToJson()));
        // Numbers as they were written, the same from either reader.
        Check(asStream.Data.Dump() == packet.Data.Dump());
        Check(asStream.Data.BlockBytes() <= 9 * qint64(size) + 512);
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

    // Payloads read in one pass, with the limit of live events and a small one; and the stream
    // reader by itself, which reads any text as the document reader does.
    const std::string_view view(text.data(), size_t(text.size()));
    for (const int depth : {kMaxJsonDepth, 3}) {
        const TJson expected = ReadAsDocument(view, depth);
        const std::optional<TJsonPayload> payload = TJsonPayload::Parse(view, depth);
        Check(payload.has_value() == !expected.is_discarded());
        if (payload)
            Check(IsSame(payload->ToJson(), expected));
        // (nlohmann's reader, the reference's for long integers, ends a text at a zero byte.)
        const bool hasZeroByte = view.find('\0') != std::string_view::npos;
        TJson streamed;
        TJsonValueBuilder builder(streamed, depth);
        const bool isStreamed = TJsonStreamReader(view).Read(builder) && builder.Depth() == 0;
        Check(isStreamed == (!expected.is_discarded() && !hasZeroByte));
        if (isStreamed)
            Check(IsSame(streamed, expected));
    }

    TJson value;
    const bool isRead = ParsePacketJson(text, value);
    Check(isRead == IsPacketJson(text));

    // The text as an event's body (where no acknowledgement id or namespace comes first), with
    // closing brackets after it where a reader that ran over its end would find them: an event
    // exactly when it is an array that starts with a string, its second element the data.
    if (!text.isEmpty() && text.front() != '/' && (text.front() < '0' || text.front() > '9')
        && IsValidUtf8(text)) {
        std::vector<char> message(size + 2 + TPaddedBuffer::kPaddingBytes, ']');
        message[0] = '4';
        message[1] = '2';
        std::memcpy(message.data() + 2, data, size);
        const TSocketIoPacket packet =
            ParseSocketIoText(QByteArrayView(message.data(), qsizetype(size + 2)), true);
        if (packet.Kind == TSocketIoPacketKind::spkRefused) {
            // Only a long event of many tiny values is too costly to read.
            Check(isRead && value.is_array() && size > size_t(kMinCountedEventBytes));
        } else if (isRead && value.is_array() && !value.empty() && value[0].is_string()) {
            Check(packet.Kind == TSocketIoPacketKind::spkEvent);
            Check(packet.EventName
                  == QString::fromStdString(value[0].get_ref<const std::string &>()));
            Check(IsSame(packet.Data.ToJson(), value.size() > 1 ? value[1] : TJson()));
        } else {
            Check(packet.Kind == TSocketIoPacketKind::spkInvalid);
        }
    }

    if (!isRead)
        return 0;
    // What was read prints and reads back to the same value.
    const std::string printed = value.dump();
    TJson again;
    Check(ParsePacketJson(QByteArrayView(printed.data(), qsizetype(printed.size())), again));
    Check(again == AsPrinted(value));
    // nlohmann's own reader agrees wherever it reads the text too.
    try {
        const TJson reference = TJson::parse(text.begin(), text.end());
        Check(reference == value);
    } catch (const std::exception &) {
    }
    return 0;
}
