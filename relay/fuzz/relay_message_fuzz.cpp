// The message parser of the relay link: a deciphered text read as an incoming message, its
// delivery request or status change, and as a handshake reply.

#include "URelayMessages.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    const std::string_view text(reinterpret_cast<const char *>(AData), ASize);
    const auto message = Tasquin::ReadIncomingMessage(text);
    if (message.Kind == Tasquin::TIncomingMessage::TKind::imData) {
        // The order number keys the message's place among the workers' work.
        (void)Tasquin::JsonPairText(message.Data, "orderNo");
        // The reader hands the data object to its action as JSON text, read again there.
        (void)Tasquin::ParseJsonObject(message.Data.dump());
        const auto delivery = Tasquin::ReadNewDelivery(message.Data);
        if (const auto *accepted = std::get_if<Tasquin::TNewDelivery>(&delivery))
            (void)Tasquin::BuildNewDeliveryReply(accepted->OrderNo, true);
        (void)Tasquin::ReadStatusChange(message.Data);
    }
    (void)Tasquin::ReadHandshakeReply(text);
    return 0;
}
