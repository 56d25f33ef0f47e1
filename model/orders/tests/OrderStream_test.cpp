// The board's text read: the reply is read as a stream straight into the orders. It must give
// exactly what the read of the parsed reply gives, the same whichever parser the text goes
// through, and stay bounded like every outside input.

#include "UFendixModel.JsonText.h"
#include "UJsonDocuments.h"
#include "UJsonLimits.h"
#include "UOrderLists.h"
#include "USystemTimes.h"
#include "support/OrderSnapshots.h"
#include "support/OrdersTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace orders_test;

// Two orders with every child the board reads, values of odd kinds included (numbers as text,
// nulls, a reservation, a delivery list with an additional delivery, local values).
json RichBoard()
{
    const std::int64_t at = UnixMs(At(2024, 6, 1, 10, 0));
    json first = {
        {"orderId", 7001},
        {"orderAgencyId", "marvento"},
        {"status", "ACCEPTED"},
        {"actualPayPrice", "23000"},
        {"totalPayPrice", 23000},
        {"ordererName", "김민수"},
        {"ordererPhone", nullptr},
        {"pickupLocation", {{"latitude", "37.498095"}, {"longitude", 127.02761}}},
        {"dropLocation", nullptr},
        {"isReservation", false},
        {"createdAt", at},
        {"updatedAt", "null"},
        {"unknownKey", {{"nested", json::array({1, 2, {{"x", nullptr}}})}}},
        {"deliveries",
         json::array({DeliveryJson(
                          81, "ALLOCATED", at + 60000,
                          {{"extraCharges", json::array({{{"type", "DISTANCE"}, {"charge", 500}}})},
                           {"deliveryStatuses",
                            json::array({{{"deliveryStatusId", 1}, {"status", "ACCEPTED"}}})},
                           {"deliveryMessages", json::array({{{"deliveryMessageId", 3},
                                                              {"message", "곧 도착"},
                                                              {"createdAt", at + 120000}}})}}),
                      DeliveryJson(82, "ACCEPTED", at + 300000, {{"additionType", "OVERLOAD"}})})},
        {"orderProducts",
         json::array(
             {{{"orderProductId", 1},
               {"name", "양념치킨"},
               {"unitPrice", 8000},
               {"quantity", 2},
               {"orderProductOptions",
                json::array({{{"orderProductOptionId", 5}, {"name", "치즈"}}})}},
              {{"orderProductId", 2}, {"name", "콜라"}, {"orderProductOptions", nullptr}}})},
        {"orderStatuses", json::array({{{"orderStatusId", 9}, {"status", "CREATED"}}})},
        {"payments", json::array({{{"paymentId", 4}, {"charge", 23000}}})},
        {"orderPreparedNotificationHistories", json::array()},
        {"orderTimelines", nullptr},
        {"preDeliveryPossible",
         {{"isPossible", true},
          {"extraCharges", json::array({{{"type", "WEATHER"}, {"charge", 500}}})}}},
        {"orderDropAddress", {{"siDo", "서울특별시"}, {"mainLandNumber", "737"}}},
        {"reorderRelation", {{"parentOrderId", 7000}, {"limitReorderTime", "1717210800000"}}},
        {"cacheFileName", "Order_20240601100000000.json"},
        {"isCidOrder", "TRUE"},
        {"cidRoadAddress", "테헤란로 152"},
        {"addressSearchType", "SIMPLE"},
    };
    json reservation = {{"orderId", 7002},
                        {"orderAgencyId", "marvento"},
                        {"status", "CREATED"},
                        {"isReservation", true},
                        {"dropWishAt", UnixMs(At(2024, 6, 1, 12, 30, 45))},
                        {"createdAt", at},
                        {"deliveries", json::array()}};
    return json::array({first, reservation});
}

// A cleared order stamps its creation time from the clock: reads compared with each other run on
// a clock that stands still.
class OrderStreamTest : public ::testing::Test
{
protected:
    void SetUp() override { UseOrderChannels(); }

    TScopedLocalClock FClock{At(2024, 6, 1, 12, 0)};
};

TEST_F(OrderStreamTest, TheTextReadGivesWhatTheParsedReadGives)
{
    const json board = RichBoard();
    TOrderList parsed;
    ASSERT_TRUE(parsed.FromJson(board));
    TOrderList streamed;
    ASSERT_TRUE(streamed.FromJsonText(board.dump()));
    EXPECT_EQ(BoardSnapshot(streamed), BoardSnapshot(parsed));

    // And what both give is the whole order, not an equally empty one.
    ASSERT_EQ(streamed.Count(), 2);
    const TOrder &order = *streamed[0];
    EXPECT_EQ(order.GetActualPayPrice(), 23000);
    EXPECT_EQ(order.GetPickupLocation().ToString(), QStringLiteral("37.498095;127.02761"));
    EXPECT_EQ(order.Deliveries().Count(), 2);
    EXPECT_EQ(order.CurrentDelivery().GetDeliveryId(), 81);
    EXPECT_EQ(order.CurrentDelivery().ExtraCharges().size(), 1);
    EXPECT_EQ(order.Deliveries()[1]->DeliveryMessages().Count(), 1);
    EXPECT_EQ(order.OrderProducts()[0]->OrderProductOptions().Count(), 1);
    EXPECT_EQ(order.OrderStatuses().Count(), 1);
    EXPECT_EQ(order.Payments().Count(), 1);
    EXPECT_TRUE(order.PreDeliveryPossible().GetIsPossible());
    EXPECT_EQ(order.GetOrderDropAddress().GetMainLandNumber(), QStringLiteral("737"));
    EXPECT_GT(order.ReorderRelation().LimitReorderTime(), 0);
    EXPECT_EQ(order.CacheFileName(), QStringLiteral("Order_20240601100000000.json"));
    EXPECT_TRUE(order.IsCidOrder());
    EXPECT_EQ(order.AddressSearchType(), TAddressSearchType::astSimpleSearch);
    EXPECT_FALSE(order.Added());
    EXPECT_EQ(streamed[1]->GetOrderProceedAt(), At(2024, 6, 1, 12, 0, 0));
}

// RichBoard as the server sends it later: values changed, keys and children gone or null, a
// child list longer and one shorter, the orders in another order, one order new.
json ChangedRichBoard()
{
    json board = RichBoard();
    json &first = board[0];
    first["status"] = "PREPARED";
    first.erase("ordererName");
    first["actualPayPrice"] = 23500;
    first["pickupLocation"] = nullptr;
    first["dropLocation"] = {{"latitude", "37.5"}, {"longitude", "127.1"}};
    first["deliveries"].erase(1);
    first["deliveries"][0]["status"] = "PICKUP_FINISHED";
    first["deliveries"][0]["extraCharges"] = json::array();
    first["deliveries"][0]["deliveryStatuses"].push_back({{"deliveryStatusId", 2}});
    first["orderProducts"][0]["orderProductOptions"] = json::array();
    first["orderProducts"][1]["name"] = "사이다";
    first.erase("preDeliveryPossible");
    first["orderDropAddress"] = nullptr;
    first["reorderRelation"] = {{"reorderType", "REORDER"}};
    first.erase("cacheFileName");
    first["isCidOrder"] = "false";
    json &reservation = board[1];
    reservation["ordererName"] = "이영희";
    reservation["preDeliveryPossible"] = {{"isPossible", false}, {"reason", "거리 초과"}};
    json added = reservation;
    added["orderId"] = 7003;
    return json::array({board[1], board[0], added});
}

// A board read into the records of earlier reads (the orders that stay, the spares of the
// records the reads replaced) leaves exactly what a read into an empty list leaves, on the text
// road and on the road away from the list, whatever the records held before.
TEST_F(OrderStreamTest, ABoardReadIntoTheRecordsOfEarlierReadsLeavesWhatAFreshReadLeaves)
{
    const std::string before = RichBoard().dump();
    const std::string after = ChangedRichBoard().dump();
    const auto freshSnapshot = [](const std::string &AText) {
        TOrderList fresh;
        ReadListJsonText(*fresh.JsonTarget(), AText);
        return BoardSnapshot(fresh);
    };
    const auto readText = [](TOrderList &AList, const std::string &AText) {
        ReadListJsonText(*AList.JsonTarget(), AText);
    };
    const auto readAway = [](TOrderList &AList, const std::string &AText) {
        auto read = AList.ReadAway();
        read->ReadValue(TJsonValueText(AText));
        read->CommitTo(AList);
    };
    for (const auto &read : {std::function<void(TOrderList &, const std::string &)>(readText),
                             std::function<void(TOrderList &, const std::string &)>(readAway)}) {
        TOrderList board;
        for (const std::string *text : {&before, &before, &after, &after, &before, &after}) {
            read(board, *text);
            EXPECT_EQ(BoardSnapshot(board), freshSnapshot(*text));
        }
    }
}

struct TBadText
{
    const char *Name;
    std::string Text;
    bool IsConvertError; // else: an element that cannot be read
};

void PrintTo(const TBadText &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

// An order whose unknown key nests ADepth levels in all (the board's array and the order count).
std::string NestedBoard(int ADepth)
{
    const int inner = ADepth - 2;
    return R"([{"orderId":1,"x":)" + std::string(static_cast<std::size_t>(inner), '[')
           + std::string(static_cast<std::size_t>(inner), ']') + "}]";
}

class OrderStreamRefusals : public ::testing::TestWithParam<TBadText>
{
};

TEST_P(OrderStreamRefusals, ARefusedReplyKeepsTheBoard)
{
    UseOrderChannels();
    TOrderList board;
    ASSERT_TRUE(board.FromJsonText(R"([{"orderId":1},{"orderId":2}])"));
    const TOrder *first = board[0];
    if (GetParam().IsConvertError)
        EXPECT_THROW(board.FromJsonText(GetParam().Text), EConvertError);
    else
        EXPECT_THROW(board.FromJsonText(GetParam().Text), EInvalidOperation);
    ASSERT_EQ(board.Count(), 2);
    EXPECT_EQ(board[0], first);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OrderStreamRefusals,
    ::testing::Values(TBadText{"TooDeep", NestedBoard(kMaxJsonDepth + 1), true},
                      TBadText{"NotJson", R"([{"orderId":3},{"orderId":)", true},
                      TBadText{"TrailingText", R"([{"orderId":3}] x)", true},
                      TBadText{"AnObject", R"({"orderId":3})", true},
                      TBadText{"AnElementThatIsNoObject", R"([{"orderId":3},7])", false},
                      TBadText{"AChildRecordThatIsText",
                               R"([{"orderId":3,"orderDropAddress":"x"}])", false},
                      TBadText{"ADeliveryListThatIsAnObject",
                               R"([{"orderId":3,"deliveries":{"deliveryId":1}}])", false}),
    [](const ::testing::TestParamInfo<TBadText> &AInfo) { return std::string(AInfo.param.Name); });

TEST_F(OrderStreamTest, NestingUpToTheLimitIsRead)
{
    TOrderList board;
    ASSERT_TRUE(board.FromJsonText(NestedBoard(kMaxJsonDepth)));
    ASSERT_EQ(board.Count(), 1);
    EXPECT_EQ(board[0]->GetOrderId(), 1);
}

TEST_F(OrderStreamTest, OneOrderReadFromTextRefusesWhatTheBoardRefuses)
{
    TOrder order;
    ASSERT_TRUE(
        ReadRecordJsonText(order, R"({"orderId":5,"deliveries":[{"deliveryId":1}]})", false));
    EXPECT_EQ(order.Deliveries().Count(), 1);
    const std::string deep = R"({"orderId":6,"x":)" + std::string(kMaxJsonDepth, '[')
                             + std::string(kMaxJsonDepth, ']') + "}";
    EXPECT_FALSE(ReadRecordJsonText(order, deep, false));
    EXPECT_TRUE(order.Deliveries().IsEmpty());
    EXPECT_EQ(order.GetOrderId(), 0);
}

// A child list whose read failed half-way holds, at its next read, only what that read brought:
// nothing the failed read took in comes back.
TEST_F(OrderStreamTest, AChildListReadAfterAFailedOneHoldsOnlyItsOwnRecords)
{
    TOrder order;
    EXPECT_FALSE(ReadRecordJsonText(
        order, R"({"orderId":5,"orderProducts":[{"orderProductId":1},{"orderProductId":2},7]})",
        false));
    EXPECT_TRUE(order.OrderProducts().IsEmpty());
    ASSERT_TRUE(ReadRecordJsonText(
        order, R"({"orderId":5,"orderProducts":[{"orderProductId":3,"orderProductOptions":[]}]})",
        false));
    ASSERT_EQ(order.OrderProducts().Count(), 1);
    EXPECT_EQ(order.OrderProducts()[0]->GetOrderProductId(), 3);
    EXPECT_EQ(order.OrderProducts().RawCount(), 1);
}

// ---------------------------------------------------------------------------------------------
// The two parsers: one table of texts, each read as a board and as one order by both.

constexpr const char *kOtherOrder =
    R"({"orderId":99,"status":"CREATED","createdAt":1717210800000})";

// How a board read of a text ends.
// How a board holding the order and another one ends: read, refused whole as no JSON array, left
// without the order (a value it cannot take), or failed whole (an order of the wrong shape).
enum class TBoardEnd { Read, Refused, ElementLeftOut, ElementFailed };

struct TParserCase
{
    const char *Name;
    std::string Order; // one order's text; the board is "[" + Order + "," + kOtherOrder + "]"
    TBoardEnd Board;
    bool OrderRead;         // ReadRecordJsonText's result
    const char *Shows = ""; // text the board's snapshot holds when it was read
};

void PrintTo(const TParserCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

// An order whose unknown key nests so that the order nests ADepth levels in all.
std::string NestedOrder(int ADepth)
{
    const auto inner = static_cast<std::size_t>(ADepth - 1);
    return R"({"orderId":1,"x":)" + std::string(inner, '[') + std::string(inner, ']') + "}";
}

std::string RichOrderText()
{
    return RichBoard()[0].dump();
}

struct TBoardRead
{
    std::string Outcome;
    std::string Snapshot;
};

TBoardRead ReadBoardText(const std::string &AText, TJsonTextParser AParser)
{
    TOrderList board;
    EXPECT_TRUE(board.FromJsonText(R"([{"orderId":1},{"orderId":2}])"));
    TBoardRead read;
    read.Outcome = ReadOutcome([&] { ReadListJsonText(*board.JsonTarget(), AText, AParser); });
    read.Snapshot = BoardSnapshot(board);
    return read;
}

struct TOrderRead
{
    bool Result = false;
    std::string Snapshot;
};

// The order starts from an earlier read, so that a merge has something to keep.
TOrderRead ReadOrderText(const std::string &AText, bool AMerge, TJsonTextParser AParser)
{
    TOrder order;
    EXPECT_TRUE(ReadRecordJsonText(order, RichOrderText(), false, AParser));
    TOrderRead read;
    read.Result = ReadRecordJsonText(order, AText, AMerge, AParser);
    read.Snapshot = OrderSnapshot(order).dump();
    return read;
}

// Boards of odd shapes (strings holding brackets, commas, quotes and backslashes; spaces; missing
// or extra commas and brackets; zero bytes, at which nlohmann's parser ends its text): every
// parser reads them alike, element by element or whole.
TEST(OrderTextArrays, EveryParserReadsTheSameBoard)
{
    UseOrderChannels();
    TScopedLocalClock clock(At(2024, 6, 1, 12, 0));
    const std::string a = R"({"orderId":1,"ordererName":"a,]}[{\"\\","status":"CREATED"})";
    const std::string b =
        R"({"orderId":2,"storeOrderMemo":"\\\\","orderStatuses":[{"status":"x"}]})";
    const std::string texts[] = {"[]",
                                 " \t[ \r\n] \n",
                                 "[" + a + "]",
                                 "[\n" + a + "\n,\n" + b + "\n]",
                                 "[" + a + "," + b + ",]",
                                 "[," + a + "]",
                                 "[" + a + "]]",
                                 "[[" + a + "]]",
                                 "[" + a + " " + b + "]",
                                 "[" + a,
                                 "[" + a + ",5]",
                                 "[" + a + ",null]",
                                 "[\"x\\\"]\"]",
                                 "\xEF\xBB\xBF[" + a + "]",
                                 "[" + a + "]x",
                                 "[{\"orderId\":3,\"x\":[1,{\"y\":\"]\"}]}]",
                                 "[{]",
                                 "[{\"orderId\":4}}]",
                                 "[" + a + ",{\"orderId\":18446744073709551616}]",
                                 "[" + a + std::string(3, '\0') + "," + b + "]",
                                 "[" + a + "," + b + std::string(1, '\0') + "]",
                                 "[" + a + "]" + std::string(1, '\0')};
    for (const std::string &text : texts) {
        SCOPED_TRACE(text);
        const TBoardRead fast = ReadBoardText(text, TJsonTextParser::Simdjson);
        const TBoardRead streamed = ReadBoardText(text, TJsonTextParser::Nlohmann);
        const TBoardRead byElement = ReadBoardText(text, TJsonTextParser::SimdjsonByElement);
        EXPECT_EQ(fast.Outcome, streamed.Outcome);
        EXPECT_EQ(fast.Outcome, byElement.Outcome);
        EXPECT_EQ(fast.Snapshot, streamed.Snapshot);
        EXPECT_EQ(fast.Snapshot, byElement.Snapshot);
    }
}

// A name an object gives twice counts with its last value, as if that one alone had come, on
// every reader: the board's text by each parser, a page's parsed reply, one order read from text
// or from a parsed value (into an order that holds values already). A value a field cannot hold
// costs nothing when a value it holds follows; a number given twice with a word last holds what
// it held before the object; a field's last value it cannot hold refuses the order.
TEST(OrderTextArrays, ANameGivenTwiceCountsWithItsLastValueOnEveryReader)
{
    UseOrderChannels();
    TScopedLocalClock clock(At(2024, 6, 1, 12, 0));
    struct TCase
    {
        const char *Name;
        const char *Members; // after "orderId":5 in the order's object
        bool IsRead;
        const char *Key;   // the field the order read holds ...
        json Expected;     // ... this JSON value in (read from nothing)
        json ExpectedHeld; // ... and this one, read into an order that held RichOrderText
    };
    const std::vector<TCase> cases = {
        {"an amount with a fraction, then a whole one",
         R"("totalPayPrice":1.5,"totalPayPrice":100)", true, "totalPayPrice", 100, 100},
        {"a whole amount, then one with a fraction", R"("totalPayPrice":100,"totalPayPrice":1.5)",
         false, "totalPayPrice", nullptr, nullptr},
        {"a whole amount, then a word", R"("totalPayPrice":100,"totalPayPrice":"abc")", true,
         "totalPayPrice", nullptr, 23000},
        {"a word, then the id", R"("orderId":"x","orderId":6)", true, "orderId", 6, 6},
        {"the id, then null", R"("orderId":null)", false, "orderId", nullptr, nullptr},
        {"a coordinate's text, then the coordinate",
         R"("dropLocation":"x","dropLocation":{"latitude":1,"longitude":2})",
         true,
         "dropLocation",
         {{"latitude", "1"}, {"longitude", "2"}},
         {{"latitude", "1"}, {"longitude", "2"}}},
        {"a text, then a number", R"("ordererName":"a","ordererName":7)", true, "ordererName", "7",
         "7"},
        {"a line list that fails, then one that does not",
         R"("orderProducts":[{"totalPrice":1.5}],"orderProducts":[])", true, "orderProducts",
         json::array(), json::array()},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string order = std::string(R"({"orderId":5,)") + c.Members + "}";
        const std::string board = "[" + order + "," + kOtherOrder + "]";
        // The board's text by every parser, and the parsed reply as a page reads it.
        std::vector<std::string> boards;
        for (const TJsonTextParser parser : {TJsonTextParser::Simdjson, TJsonTextParser::Nlohmann,
                                             TJsonTextParser::SimdjsonByElement}) {
            TOrderList list;
            EXPECT_EQ(ReadOutcome([&] { ReadListJsonText(*list.JsonTarget(), board, parser); }),
                      "read");
            boards.push_back(BoardSnapshot(list));
        }
        const TLiteralJson parsed(board);
        const TJsonLiteralScope literals(parsed);
        TOrderList page;
        page.FromReplyJson(parsed.Value());
        boards.push_back(BoardSnapshot(page));
        for (const std::string &read : boards)
            EXPECT_EQ(read, boards.front());
        const json boardRead = json::parse(boards.front());
        ASSERT_EQ(boardRead.size(), c.IsRead ? 2U : 1U);
        if (c.IsRead)
            EXPECT_EQ(boardRead[0][c.Key], c.Expected) << boardRead[0].dump();
        // One order, read from text by each parser and from the parsed value, fresh and held.
        for (const bool isHeld : {false, true}) {
            SCOPED_TRACE(isHeld ? "held" : "fresh");
            std::vector<std::string> reads;
            for (int road = 0; road < 3; ++road) {
                TOrder one;
                if (isHeld)
                    EXPECT_TRUE(
                        ReadRecordJsonText(one, RichOrderText(), false, TJsonTextParser::Simdjson));
                const TLiteralJson value(order);
                const TJsonLiteralScope scope(value);
                const bool read = road == 2
                                      ? one.FromJson(value.Value())
                                      : ReadRecordJsonText(one, order, false,
                                                           road == 0 ? TJsonTextParser::Simdjson
                                                                     : TJsonTextParser::Nlohmann);
                reads.push_back(std::string(read ? "read " : "refused ")
                                + OrderSnapshot(one).dump());
                if (read && c.IsRead)
                    EXPECT_EQ(OrderSnapshot(one)[c.Key], isHeld ? c.ExpectedHeld : c.Expected);
            }
            EXPECT_EQ(reads[0], reads[1]);
            EXPECT_EQ(reads[0], reads[2]);
        }
    }
}

class OrderTextParsers : public ::testing::TestWithParam<TParserCase>
{
protected:
    void SetUp() override { UseOrderChannels(); }

    TScopedLocalClock FClock{At(2024, 6, 1, 12, 0)};
};

TEST_P(OrderTextParsers, BothParsersLeaveTheSameRecords)
{
    const TParserCase &tc = GetParam();
    const std::string boardText = "[" + tc.Order + "," + kOtherOrder + "]";

    const TBoardRead fast = ReadBoardText(boardText, TJsonTextParser::Simdjson);
    const TBoardRead streamed = ReadBoardText(boardText, TJsonTextParser::Nlohmann);
    const TBoardRead byElement = ReadBoardText(boardText, TJsonTextParser::SimdjsonByElement);
    EXPECT_EQ(fast.Outcome, streamed.Outcome);
    EXPECT_EQ(fast.Snapshot, streamed.Snapshot);
    EXPECT_EQ(fast.Outcome, byElement.Outcome);
    EXPECT_EQ(fast.Snapshot, byElement.Snapshot);
    switch (tc.Board) {
    case TBoardEnd::Read:
        EXPECT_EQ(fast.Outcome, "read");
        EXPECT_NE(fast.Snapshot.find(tc.Shows), std::string::npos) << fast.Snapshot;
        EXPECT_NE(fast.Snapshot.find(R"("orderId":99)"), std::string::npos);
        break;
    case TBoardEnd::Refused:
        EXPECT_EQ(fast.Outcome, "EConvertError: JSON array expected");
        break;
    case TBoardEnd::ElementLeftOut:
        EXPECT_EQ(fast.Outcome, "read");
        // Only the other order.
        EXPECT_EQ(fast.Snapshot.rfind(R"([{"orderId":99,)", 0), 0U) << fast.Snapshot;
        EXPECT_EQ(fast.Snapshot.find(R"(},{"orderId":)"), std::string::npos) << fast.Snapshot;
        break;
    case TBoardEnd::ElementFailed:
        EXPECT_EQ(fast.Outcome.rfind("EInvalidOperation: ", 0), 0U) << fast.Outcome;
        break;
    }

    for (const bool merge : {false, true}) {
        SCOPED_TRACE(merge ? "merged" : "replaced");
        const TOrderRead one = ReadOrderText(tc.Order, merge, TJsonTextParser::Simdjson);
        const TOrderRead other = ReadOrderText(tc.Order, merge, TJsonTextParser::Nlohmann);
        EXPECT_EQ(one.Result, tc.OrderRead);
        EXPECT_EQ(other.Result, tc.OrderRead);
        EXPECT_EQ(one.Snapshot, other.Snapshot);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, OrderTextParsers,
    ::testing::Values(
        TParserCase{"RichOrder", RichOrderText(), TBoardEnd::Read, true, "양념치킨"},
        TParserCase{
            "Escapes",
            R"({"orderId":1,"ordererName":"a\"b\\c\/d\b\f\n\r\t","storeOrderMemo":"\u0041\u00e9\u4e2d\u0000x"})",
            TBoardEnd::Read, true, R"(a\"b\\c/d\b\f\n\r\t)"},
        TParserCase{"SurrogatePairsAndEmoji",
                    R"({"orderId":1,"ordererOrderMemo":"\ud83d\ude00 😀 \uD834\uDD1E 문 앞"})",
                    TBoardEnd::Read, true, "😀 😀 𝄞 문 앞"},
        TParserCase{"AnEscapedKey", R"({"order\u0049d":7,"\u0073tatus":"ACCEPTED"})",
                    TBoardEnd::Read, true, R"("orderId":7,)"},
        // A lone half of a surrogate pair, and bytes that are no UTF-8, read as U+FFFD.
        TParserCase{"ALoneHighSurrogate", R"({"orderId":1,"ordererName":"\ud83d"})",
                    TBoardEnd::Read, true, "\"ordererName\":\"\xEF\xBF\xBD\""},
        TParserCase{"ALowSurrogateFirst", R"({"orderId":1,"ordererName":"\ude00\ud83d"})",
                    TBoardEnd::Read, true, "\"ordererName\":\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        TParserCase{"InvalidUtf8", "{\"orderId\":1,\"ordererName\":\"\xff\xfe\"}", TBoardEnd::Read,
                    true, "\"ordererName\":\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        TParserCase{
            "IntegersUpTo64Bits",
            R"({"orderId":9007199254740994,"actualPayPrice":9223372036854775807,"totalPayPrice":-9223372036854775808,"storeId":2147483647,"deliveries":[{"deliveryId":9223372036854775808,"delayTime":2147483647,"totalPayPrice":18000000000}]})",
            TBoardEnd::Read, true, R"("actualPayPrice":9223372036854775807,)"},
        TParserCase{
            "BeyondTheFieldsBits",
            R"({"orderId":5,"storeId":99999999999,"deliveries":[{"deliveryId":1,"delayTime":2147483648}]})",
            TBoardEnd::ElementLeftOut, false},
        TParserCase{
            "AnAmountBeyond64Bits",
            R"({"orderId":5,"actualPayPrice":18446744073709551615,"createdAt":123456789012345678901234567890})",
            TBoardEnd::ElementLeftOut, false},
        TParserCase{"ANegativeAmountBeyond64Bits",
                    R"({"orderId":5,"prepaidPrice":-9223372036854775809})",
                    TBoardEnd::ElementLeftOut, false},
        TParserCase{"AFractionalAmount", R"({"orderId":5,"prepaidPrice":12.5})",
                    TBoardEnd::ElementLeftOut, false},
        TParserCase{"AnAmountAsNumberText",
                    R"({"orderId":5,"prepaidPrice":"5000000000","taxFreePayPrice":" 12 "})",
                    TBoardEnd::Read, true, R"("prepaidPrice":5000000000,)"},
        TParserCase{"AnAmountAsTextBeyond64Bits",
                    R"({"orderId":5,"prepaidPrice":"99999999999999999999"})",
                    TBoardEnd::ElementLeftOut, false},
        TParserCase{
            "NegativeAndWhole",
            R"({"orderId":5,"actualPayPrice":-23000,"paymentCardPrice":-0,"taxFreePayPrice":-0.0,"totalPayPrice":1.5e3,"createdAt":1717210800000.0,"updatedAt":-1,"pickupLocation":{"latitude":37.4980950000001,"longitude":-127.5e-3}})",
            // A coordinate's part is its number's text as written.
            TBoardEnd::Read, true, R"("longitude":"-127.5e-3")"},
        TParserCase{"TinyNumbers", R"({"orderId":5,"prepaidPrice":0e-324})", TBoardEnd::Read, true,
                    R"("prepaidPrice":0,)"},
        // An order without its id would stand under the id 0 beside every other such order.
        TParserCase{"AnIdOfTinyZero", R"({"orderId":0e-400})", TBoardEnd::ElementLeftOut, true},
        // A number no double holds apart from 0 is still no whole number: no id.
        TParserCase{"ATinyId", R"({"orderId":1e-400})", TBoardEnd::ElementLeftOut, false},
        TParserCase{"ATinyFractionalAmount", R"({"orderId":1,"prepaidPrice":4.9e-324})",
                    TBoardEnd::ElementLeftOut, false},
        TParserCase{"ANumberBeyondDouble", R"({"orderId":1,"actualPayPrice":1e400})",
                    TBoardEnd::ElementLeftOut, false},
        TParserCase{
            "Nulls",
            R"({"orderId":6,"status":null,"ordererName":null,"createdAt":null,"isReservation":null,"pickupLocation":null,"deliveries":null,"orderProducts":null,"preDeliveryPossible":null,"orderDropAddress":null,"reorderRelation":null})",
            TBoardEnd::Read, true, R"("orderId":6,"orderAgencyId":null,)"},
        TParserCase{"ANullId", R"({"orderId":null,"status":"CREATED"})", TBoardEnd::ElementLeftOut,
                    true},
        // Each value right after one of another kind: nothing of the value before (its text,
        // number or truth) reaches the field of the next.
        TParserCase{
            "EachKindAfterAnother",
            R"({"orderId":1,"ordererName":"a","ordererPhone":null,"storeId":7,"receiverPhone":null,"isReservation":true,"isUntact":null,"isMasked":"x","totalPayPrice":1.5e3,"actualPayPrice":null,"deliveries":[{"deliveryId":9223372036854775808,"delayTime":null}],"orderAgencyDailyOrderId":12,"createdAt":1717210800000,"updatedAt":null,"prepaidPrice":"7","paymentCardPrice":null,"cancelReason":false,"cancelType":null})",
            TBoardEnd::Read, true, R"("ordererName":"a")"},
        TParserCase{"NoMembers", "{}", TBoardEnd::ElementLeftOut, true},
        TParserCase{
            "CoordinateParts",
            R"({"orderId":1,"pickupLocation":{"latitude":1,"x":{"latitude":3},"latitude":null,"longitude":"127.5"},"dropLocation":{"longitude":[1,{"a":null}],"latitude":-0.5}})",
            TBoardEnd::Read, true, R"("pickupLocation":{"latitude":"0","longitude":"127.5"})"},
        TParserCase{
            "WrongKindsOfValues",
            R"({"orderId":"12","status":5,"isReservation":"true","createdAt":"abc","actualPayPrice":true,"ordererName":7,"storeOrderMemo":{"a":[1,"b"]},"orderStatuses":[]})",
            TBoardEnd::Read, true, R"("ordererName":"7")"},
        TParserCase{"AChildListThatIsText", R"({"orderId":1,"deliveries":"x"})",
                    TBoardEnd::ElementFailed, false},
        TParserCase{"ACoordinateThatIsText", R"({"orderId":1,"dropLocation":"x"})",
                    TBoardEnd::ElementLeftOut, false},
        TParserCase{"NotAnObject", "7", TBoardEnd::ElementFailed, false},
        TParserCase{"DuplicateKeys",
                    R"({"orderId":1,"orderId":2,"deliveries":[{"deliveryId":1}],"deliveries":[]})",
                    TBoardEnd::Read, true, R"("orderId":2,)"},
        TParserCase{"NestingToTheLimit", NestedOrder(kMaxJsonDepth - 1), TBoardEnd::Read, true},
        TParserCase{"NestingOneBeyondTheBoardsLimit", NestedOrder(kMaxJsonDepth),
                    TBoardEnd::Refused, true},
        TParserCase{"NestingBeyondTheLimit", NestedOrder(kMaxJsonDepth + 1), TBoardEnd::Refused,
                    false},
        TParserCase{"Truncated", RichOrderText().substr(0, 400), TBoardEnd::Refused, false},
        TParserCase{"AByteOrderMark",
                    "\xEF\xBB\xBF"
                    R"({"orderId":3})",
                    TBoardEnd::Refused, true},
        TParserCase{"NoText", "", TBoardEnd::Refused, false}),
    [](const ::testing::TestParamInfo<TParserCase> &AInfo) {
        return std::string(AInfo.param.Name);
    });

} // namespace
