// The order records reading a server reply: a board of orders (from the text as a stream, and from
// the parsed reply), one order read whole and merged, a delivery and the order's quote, then the
// rules and texts the board asks of what was read.

#include "UJsonLimits.h"
#include "ULoggers.h"
#include "UOrderLists.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using json = nlohmann::ordered_json;

void Ask(TOrder &AOrder)
{
    (void)AOrder.IsWaitingReceiptStatus();
    (void)AOrder.IsReceipted();
    (void)AOrder.IsAllocatedStatus();
    (void)AOrder.IsPickupStatus();
    (void)AOrder.IsReservationStatus();
    (void)AOrder.IsAcceptExpired();
    (void)AOrder.CanPrepareForNotification();
    (void)AOrder.orderClosedAt();
    (void)AOrder.GetShortDropAddressSub(TAddressType::atRoad);
    (void)AOrder.GetShortDropAddressMain(TAddressType::atJibun);
    (void)AOrder.Deliveries().GetListSortedByStatus();
    (void)AOrder.ToJson();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    // Unknown texts are logged; nowhere here (no file, no server).
    static const bool quiet = [] {
        SetLoggerConfigurationSource([] { return json::array(); });
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char *>(AData), ASize);
    // The board's own road: the text read as a stream, any bytes.
    try {
        TOrderList board;
        board.FromJsonText(text);
        for (TOrder *order : board)
            Ask(*order);
    } catch (const std::exception &) {
    }
    try {
        TOrder order;
        ReadRecordJsonText(order, text, false);
        ReadRecordJsonText(order, text, true);
        Ask(order);
    } catch (const std::exception &) {
    }
    const json reply = ParseBoundedJson(text);
    if (reply.is_discarded())
        return 0;
    // Records throw on replies they cannot read; the operations turn that into an error.
    try {
        TOrderList board;
        board.FromJson(reply);
        for (TOrder *order : board)
            Ask(*order);
    } catch (const std::exception &) {
    }
    try {
        TOrder order;
        order.FromJson(reply);
        order.MergeFromJson(reply);
        Ask(order);
        TOrder copy;
        copy.FromModel(order, TAssignOp::aoNew);
    } catch (const std::exception &) {
    }
    try {
        TDelivery delivery;
        delivery.FromJson(reply);
        (void)delivery.PaymentType();
        (void)delivery.CanShowDeliveryMessage();
        TPreDeliveryPossible quote;
        quote.FromJson(reply);
    } catch (const std::exception &) {
    }
    (void)TAddressUtil::GetMaskingAddress(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return 0;
}
