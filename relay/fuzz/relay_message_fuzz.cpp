// The message parser of the relay link: a deciphered text read as an incoming message, its
// delivery request or status change, and as a handshake reply. A text refused whole for one bad
// value (a lone half of a surrogate pair, bytes that are no UTF-8, a number beyond the doubles)
// is read mended, as a browser reads it.

#include "URelayMessages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    const std::string_view text(reinterpret_cast<const char *>(AData), ASize);
    const auto message = Tasquin::ReadIncomingMessage(text);
    if (message.Kind == Tasquin::TIncomingMessage::TKind::imData) {
        // The order number keys the message's place among the workers' work.
        (void)Tasquin::JsonPairText(message.Data, "orderNo");
        // The reader hands the data object to its action as JSON text, read again there, to the
        // same object: a value read as a browser reads it (U+FFFD, a number's literal) prints.
        const auto again = Tasquin::ParseJsonObject(message.Data.dump());
        if (!again || *again != message.Data)
            std::abort();
        const auto delivery = Tasquin::ReadNewDelivery(message.Data);
        if (const auto *accepted = std::get_if<Tasquin::TNewDelivery>(&delivery))
            (void)Tasquin::BuildNewDeliveryReply(accepted->OrderNo, true);
        (void)Tasquin::ReadStatusChange(message.Data);
    }
    (void)Tasquin::ReadHandshakeReply(text);
    return 0;
}
