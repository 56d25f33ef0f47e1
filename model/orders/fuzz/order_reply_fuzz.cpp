// The order records reading a server reply: a board of orders (from the text as a stream, and from
// the parsed reply, which must read the same orders), one order read whole and merged, a delivery
// and the order's quote, then the rules and texts the board asks of what was read. The text reads
// go through both parsers, which must leave the same records or refuse the same way; a board read
// into a list that holds orders already (kept and reused records) must leave what a read into an
// empty list leaves; a reply read into an order held, as a whole (ReadRecordWhole), must leave
// what a read into a whole copy of the order, taken only when read, leaves.

#include "../tests/support/OrderSnapshots.h"
#include "UFendixModel.JsonText.h"
#include "UJsonLimits.h"
#include "ULoggers.h"
#include "UOrderLists.h"
#include "USystemTimes.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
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
    (void)AOrder.IsInvalidStatusOrder();
    (void)AOrder.CanPrepareForNotification();
    (void)AOrder.orderClosedAt();
    (void)AOrder.GetShortDropAddressSub(TAddressType::atRoad);
    (void)AOrder.GetShortDropAddressMain(TAddressType::atJibun);
    (void)AOrder.Deliveries().GetListSortedByStatus();
    (void)AOrder.ToJson();
}

constexpr TJsonTextParser kParsers[] = {TJsonTextParser::Simdjson, TJsonTextParser::Nlohmann};

void ExpectSame(const std::string &AFirst, const std::string &ASecond, const char *AWhat)
{
    if (AFirst == ASecond)
        return;
    std::fprintf(stderr, "two reads differ on %s:\n%s\n%s\n", AWhat, AFirst.c_str(),
                 ASecond.c_str());
    std::abort();
}

// The board's own road: the text read as a stream, any bytes, by both parsers (and simdjson
// element by element, the road of a large board).
void ReadBoards(std::string_view AText)
{
    constexpr TJsonTextParser parsers[] = {TJsonTextParser::Simdjson, TJsonTextParser::Nlohmann,
                                           TJsonTextParser::SimdjsonByElement};
    std::string outcomes[3];
    std::string snapshots[3];
    for (int i = 0; i < 3; ++i) {
        TOrderList board;
        outcomes[i] = orders_test::ReadOutcome(
            [&] { ReadListJsonText(*board.JsonTarget(), AText, parsers[i]); });
        std::string snapshot;
        snapshots[i] = orders_test::ReadOutcome([&] {
            for (TOrder *order : board)
                Ask(*order);
            snapshot = orders_test::BoardSnapshot(board);
        });
        snapshots[i] += " " + snapshot;
    }
    for (int i = 1; i < 3; ++i) {
        ExpectSame(outcomes[0], outcomes[i], "the board's outcome");
        ExpectSame(snapshots[0], snapshots[i], "the board's orders");
    }
}

// A board the list holds before the text is read again into it: orders the texts of the corpus
// bring too (5001, 5004), with children, and one the text never brings.
constexpr std::string_view kHeldBoard =
    R"([{"orderId":5001,"status":"CREATED","totalPayPrice":21000,"updatedAt":1717210800000,)"
    R"("deliveries":[{"deliveryId":1,"status":"ALLOCATED","createdAt":1717210800000,)"
    R"("deliveryStatuses":[{"deliveryStatusId":1,"status":"ALLOCATED"}]}],)"
    R"("orderProducts":[{"orderProductId":1,"name":"x","orderProductOptions":[{"name":"y"}]}],)"
    R"("preDeliveryPossible":{"isPossible":true,"extraCharges":[{"type":"RAIN","charge":500}]}},)"
    R"({"orderId":5004,"status":"ACCEPTED","payments":[{"paymentId":1,"charge":3000}]},)"
    R"({"orderId":77,"isCidOrder":"true","cidRoadAddress":"r"}])";

// The board read into a list that holds kHeldBoard, twice (the second read reuses the records
// the first one replaced), against the read into an empty list.
void ReadBoardsAgain(std::string_view AText)
{
    TOrderList fresh;
    const std::string freshOutcome =
        orders_test::ReadOutcome([&] { ReadListJsonText(*fresh.JsonTarget(), AText); });
    const std::string freshBoard = orders_test::BoardSnapshot(fresh);
    TOrderList held;
    held.FromJsonText(kHeldBoard);
    for (int round = 0; round < 2; ++round) {
        const std::string before = orders_test::BoardSnapshot(held);
        const std::string outcome =
            orders_test::ReadOutcome([&] { ReadListJsonText(*held.JsonTarget(), AText); });
        ExpectSame(freshOutcome, outcome, "a board read again's outcome");
        ExpectSame(outcome == "read" ? freshBoard : before, orders_test::BoardSnapshot(held),
                   "a board read again");
    }
}

// The board read from the text's parsed value, as the operations that judge a reply before they
// read it read it: its numbers as written (TJsonLiteralScope), so where both roads read the
// board they read the same orders. A name an object gives twice counts with its last value on
// both (a parsed value holds only that one).
void ReadParsedBoard(std::string_view AText, const TLiteralJson &AParsed)
{
    TOrderList byText;
    const std::string textOutcome =
        orders_test::ReadOutcome([&] { ReadListJsonText(*byText.JsonTarget(), AText); });
    const TJsonLiteralScope literals(AParsed);
    TOrderList byValue;
    const std::string valueOutcome =
        orders_test::ReadOutcome([&] { byValue.FromReplyJson(AParsed.Value()); });
    if (textOutcome == "read" && valueOutcome == "read")
        ExpectSame(orders_test::BoardSnapshot(byText), orders_test::BoardSnapshot(byValue),
                   "a board read from its parsed value");
}

// One order read whole, then merged, by both parsers.
void ReadOrders(std::string_view AText)
{
    TOrder orders[2];
    for (const bool merge : {false, true}) {
        std::string ends[2];
        for (int i = 0; i < 2; ++i) {
            std::string result;
            std::string snapshot;
            ends[i] = orders_test::ReadOutcome([&] {
                result =
                    ReadRecordJsonText(orders[i], AText, merge, kParsers[i]) ? "true" : "false";
            });
            ends[i] += orders_test::ReadOutcome(
                [&] { snapshot = orders_test::OrderSnapshot(orders[i]).dump(); });
            ends[i] += " " + result + " " + snapshot;
        }
        ExpectSame(ends[0], ends[1], merge ? "a merged order" : "an order");
    }
    (void)orders_test::ReadOutcome([&] { Ask(orders[0]); });
}

// AReply read into the first order of kHeldBoard, whole and merged, as a whole (ReadRecordWhole,
// whose copy leaves out the children no read keeps) and into a whole copy of the order that the
// order takes only when it was read: both leave the same order, or refuse it alike.
void ReadIntoHeldOrder(const json &AReply)
{
    static const json held = json::parse(kHeldBoard)[0];
    for (const bool merge : {false, true}) {
        std::string ends[2];
        for (int i = 0; i < 2; ++i) {
            TOrder order;
            order.FromJson(held);
            order.SetIsProcessing(true);
            std::string result;
            ends[i] = orders_test::ReadOutcome([&] {
                bool isRead = false;
                if (i == 0) {
                    isRead = ReadRecordWhole(order, AReply, merge);
                } else {
                    TOrder copy;
                    copy.FromModel(order, TAssignOp::aoCopy);
                    isRead = merge ? copy.MergeFromJson(AReply) : copy.FromJson(AReply);
                    if (isRead)
                        order.TakeContent(copy);
                }
                result = isRead ? "true" : "false";
            });
            std::string snapshot;
            ends[i] += orders_test::ReadOutcome(
                [&] { snapshot = orders_test::WholeOrderSnapshot(order); });
            ends[i] += " " + result + " " + snapshot;
        }
        ExpectSame(ends[0], ends[1],
                   merge ? "a reply merged into a held order" : "a reply read into a held order");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    // Unknown texts are logged; nowhere here (no file, no server). A cleared order stamps its
    // creation time from the clock, which stands still so that the two parsers' records compare.
    static const bool quiet = [] {
        SetLoggerConfigurationSource([] { return json::array(); });
        SystemTime()->SetLocalClock([] { return TDateTime(45444.5); });
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char *>(AData), ASize);
    ReadBoards(text);
    ReadBoardsAgain(text);
    ReadOrders(text);
    std::unique_ptr<const TLiteralJson> parsed;
    try {
        parsed = std::make_unique<const TLiteralJson>(text);
    } catch (const std::exception &) {
        return 0; // no JSON
    }
    ReadParsedBoard(text, *parsed);
    const TJsonLiteralScope literals(*parsed);
    const json &reply = parsed->Value();
    // Records throw on replies they cannot read; the operations turn that into an error.
    try {
        TOrderList board;
        board.FromJson(reply);
        for (TOrder *order : board)
            Ask(*order);
    } catch (const std::exception &) {
    }
    ReadIntoHeldOrder(reply);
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
