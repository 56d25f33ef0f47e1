// The board's text read: the reply is read as a stream straight into the orders. It must give
// exactly what the read of the parsed reply gives, and stay bounded like every outside input.

#include "UJsonLimits.h"
#include "UOrderLists.h"
#include "support/OrdersTestSupport.h"

#include <gtest/gtest.h>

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

std::string Dumped(const TOrderList &AList)
{
    json all = json::array();
    for (const TOrder *order : AList) {
        json entry = order->ToJson();
        entry["orderProceedAt"] = order->GetOrderProceedAt();
        entry["currentDelivery"] = order->CurrentDelivery().GetDeliveryId();
        entry["flags"] = {order->Added(), order->Edited(), order->Deleted()};
        all.push_back(std::move(entry));
    }
    return all.dump();
}

class OrderStreamTest : public ::testing::Test
{
protected:
    void SetUp() override { UseOrderChannels(); }
};

TEST_F(OrderStreamTest, TheTextReadGivesWhatTheParsedReadGives)
{
    const json board = RichBoard();
    TOrderList parsed;
    ASSERT_TRUE(parsed.FromJson(board));
    TOrderList streamed;
    ASSERT_TRUE(streamed.FromJsonText(board.dump()));
    EXPECT_EQ(Dumped(streamed), Dumped(parsed));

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
                      TBadText{"ACoordinateThatIsText", R"([{"orderId":3,"dropLocation":"x"}])",
                               false},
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

} // namespace
