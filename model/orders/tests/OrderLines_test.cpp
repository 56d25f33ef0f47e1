/*
 * Checks the prices, JSON form and list operations of order lines and their options. Changing a
 * price, a quantity or an option recomputes the line's total, while reading JSON keeps the total
 * it was given, and a list adds up the stored totals of its lines. Amounts are 64-bit and stop at
 * the bounds, with a log entry that the tests count through a capturing logger. The last test
 * picks store records again to see that a matching line or option is reused.
 */
#include "CapturingLogger.h"
#include "UOrderProducts.h"
#include "UStoreProductOptions.h"
#include "UStoreProducts.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using json = nlohmann::ordered_json;

// Fills the option before it joins the line, so the line sees a finished option. The returned
// pointer lets a test change the option later, while it sits in the line's list.
TOrderProductOption *AddOption(TOrderProduct &ALine, int AStoreOptionId, std::int64_t APrice,
                               int AQuantity)
{
    auto *option = new TOrderProductOption();
    option->SetStoreProductOptionId(AStoreOptionId);
    option->SetUnitPrice(APrice);
    option->SetQuantity(AQuantity);
    ALine.OrderProductOptions().AddItem(option);
    return option;
}

// An option's quantity is per unit of the line, so it is multiplied by the line's quantity too.
TEST(OrderProduct, TheTotalFollowsPriceQuantityAndOptions)
{
    TOrderProduct line;
    line.SetUnitPrice(8000);
    line.SetQuantity(2);
    TOrderProductOption *cheese = AddOption(line, 21, 500, 1);
    AddOption(line, 22, 1000, 2);
    EXPECT_EQ(line.GetTotalPrice(), 21000); // 8000 x 2 + 1 x 2 x 500 + 2 x 2 x 1000
    line.SetQuantity(3);
    // 8000 x 3 + 1 x 3 x 500 + 2 x 3 x 1000 = 31500: a new line quantity scales the options as
    // well.
    EXPECT_EQ(line.GetTotalPrice(), 31500);
    // The change is made on the option alone, yet the line's total follows: 24000 + 2 x 3 x 500 +
    // 6000 = 33000.
    cheese->SetQuantity(2);
    EXPECT_EQ(line.GetTotalPrice(), 33000);
    // Removing the option takes its 6000 off the total at once. A second removal finds nothing and
    // returns false.
    EXPECT_TRUE(line.OrderProductOptions().DeleteFromStoreProductOption(22));
    EXPECT_EQ(line.GetTotalPrice(), 27000);
    EXPECT_FALSE(line.OrderProductOptions().ExistFromStoreProductOption(22));
    EXPECT_FALSE(line.OrderProductOptions().DeleteFromStoreProductOption(22));
    EXPECT_TRUE(line.Edited());
}

TEST(OrderProduct, TotalsBeyond32BitsAreKeptWhole)
{
    // Created before the line, so that whatever the setters log is captured.
    TScopedCapturingLogger logs;
    TOrderProduct line;
    line.SetUnitPrice(std::numeric_limits<int>::max());
    line.SetQuantity(3);
    // 3 x 2147483647 = 6442450941 is beyond an int but well inside 64 bits, so nothing is logged.
    EXPECT_EQ(logs.Logger().Count(QStringLiteral("ORDER_PRICE_OUT_OF_RANGE")), 0);
    EXPECT_EQ(line.CalculateTotalPrice(), 3LL * std::numeric_limits<int>::max());
    EXPECT_EQ(line.GetTotalPrice(), 3LL * std::numeric_limits<int>::max());
    EXPECT_EQ(line.ToJson()["totalPrice"], 3LL * std::numeric_limits<int>::max());
    TOrderProductList list;
    for (int i = 0; i < 3; ++i) {
        auto *copy = new TOrderProduct();
        // Only the total is set, because the list sums stored totals and does not work them out
        // from price and quantity.
        copy->SetTotalPrice(std::numeric_limits<int>::max());
        list.AddItem(copy);
    }
    EXPECT_EQ(list.TotalPrice(), 3LL * std::numeric_limits<int>::max());
}

TEST(OrderProduct, ATotalBeyondTheIntegerRangeStopsAtTheBoundInsteadOfWrapping)
{
    TScopedCapturingLogger logs;
    TOrderProduct line;
    // Half the maximum still fits; the quantity of 3 then takes the product past it, which gives
    // the single log entry.
    line.SetUnitPrice(std::numeric_limits<std::int64_t>::max() / 2);
    line.SetQuantity(3);
    EXPECT_EQ(logs.Logger().Count(QStringLiteral("ORDER_PRICE_OUT_OF_RANGE")), 1);
    EXPECT_EQ(line.GetTotalPrice(), std::numeric_limits<std::int64_t>::max());
    AddOption(line, 21, std::numeric_limits<std::int64_t>::min(), 2);
    // The total is bounded as a whole. Bounding the line's part to the maximum and the option's
    // part to the minimum first, and then adding them, would give -1.
    EXPECT_EQ(line.GetTotalPrice(), std::numeric_limits<std::int64_t>::min());
}

TEST(OrderProduct, ReadingDoesNotRecomputeAndWritingLeavesOutTheIds)
{
    // The given total of 999 does not match its parts on purpose: 8000 x 2 + 1 x 2 x 500 would be
    // 17000, so any recomputation while reading would show.
    TOrderProduct line;
    ASSERT_TRUE(line.FromJsonString(QStringLiteral(
        R"({"orderProductId":7,"orderId":5001,"name":"치킨","totalPrice":999,"unitPrice":8000,"quantity":2,
            "type":"","storeProductId":11,"createdAt":1700000000000,
            "orderProductOptions":[{"orderProductOptionId":1,"orderProductId":7,"group":"소스","name":"치즈",
                                    "unitPrice":500,"quantity":1,"storeProductOptionId":21}]})")));
    EXPECT_EQ(line.GetTotalPrice(), 999);
    EXPECT_FALSE(line.Edited());
    const json written = line.ToJson();
    EXPECT_EQ(
        written.dump(),
        R"({"name":"치킨","totalPrice":999,"unitPrice":8000,"quantity":2,"type":"FOOD","storeProductId":11,)"
        R"("orderProductOptions":[{"group":"소스","name":"치즈","unitPrice":500,"quantity":1,"storeProductOptionId":21}]})");
    // An empty type is written as FOOD, but writing does not change the type held in memory.
    EXPECT_EQ(line.GetProductType(), TOrderProductsType::optNone);

    // Read back, the line equals the original but for the ids that are never written.
    TOrderProduct back;
    ASSERT_TRUE(back.FromJson(written));
    EXPECT_FALSE(back.Equals(&line));
    back.SetOrderProductId(7);
    back.SetOrderId(5001);
    back.OrderProductOptions()[0]->SetOrderProductOptionId(1);
    back.OrderProductOptions()[0]->SetOrderProductId(7);
    // The written FOOD was read back as a real type, so this has to be undone as well before the
    // lines can be equal.
    back.SetProductType(TOrderProductsType::optNone);
    EXPECT_EQ(back.GetTotalPrice(), 17000); // an option changed: the line recomputed its total
    // Puts back the total that the option setters replaced. It has to come after them, or they
    // would overwrite it again.
    back.SetTotalPrice(999);
    EXPECT_TRUE(back.Equals(&line));
}

TEST(OrderProduct, AnAbsentOrNullOptionListKeepsTheOptions)
{
    TOrderProduct line;
    AddOption(line, 1, 100, 1);
    EXPECT_TRUE(line.FromJsonString(QStringLiteral(R"({"name":"a","orderProductOptions":null})")));
    EXPECT_TRUE(line.FromJsonString(QStringLiteral(R"({"name":"b"})")));
    EXPECT_EQ(line.OrderProductOptions().Count(), 1);
    // Only an array that is present replaces the options, and an empty one removes them all.
    EXPECT_TRUE(line.FromJsonString(QStringLiteral(R"({"name":"c","orderProductOptions":[]})")));
    EXPECT_EQ(line.OrderProductOptions().Count(), 0);
}

TEST(OrderProductList, TemporaryLinesTipsAndSums)
{
    TOrderProductList list;
    // An empty list answers true here, so callers cannot take true as proof that there are lines.
    EXPECT_TRUE(list.IsProductTypeAllSummary());
    ASSERT_TRUE(list.FromJsonString(QStringLiteral(
        R"([{"name":"a","totalPrice":10000,"type":"FOOD"},{"name":"tip","totalPrice":3000,"type":"DELIVERY_TIP"},
            {"name":"b","totalPrice":2000,"type":""}])")));
    TOrderProduct *temporary = list.AddPsuedoProduct(5001, QStringLiteral("기타"), 3000);
    EXPECT_EQ(temporary->GetProductType(), TOrderProductsType::optTemporary);
    EXPECT_EQ(temporary->GetUnitPrice(), 3000);
    EXPECT_EQ(temporary->GetTotalPrice(), 3000);
    EXPECT_EQ(temporary->GetQuantity(), 1);
    EXPECT_TRUE(list.HasPsuedoProduct());
    EXPECT_EQ(list.PsuedoProduct(), temporary);
    EXPECT_EQ(list.MenuCount(), 3); // the line of empty type counts
    // 10000 + 2000 + 3000 for the temporary line, without the tip. The 15000 further down is a
    // different sum: the tip is in and the temporary line is out.
    EXPECT_EQ(list.MenuPrice(), 15000);
    EXPECT_EQ(list.TotalPrice(), 18000);
    EXPECT_TRUE(list.HasDeliveryTip());
    EXPECT_EQ(list.TotalDeliveryTipPrice(), 3000);
    EXPECT_EQ(list.TotalPriceExceptPsuedoProduct(), 15000);
    EXPECT_FALSE(list.IsProductTypeAllSummary());
}

TEST(OrderProductList, EqualityComparesVisibleLinesInOrder)
{
    const QString text =
        QStringLiteral(R"([{"name":"a","totalPrice":1},{"name":"b","totalPrice":2}])");
    TOrderProductList left;
    TOrderProductList right;
    ASSERT_TRUE(left.FromJsonString(text));
    ASSERT_TRUE(right.FromJsonString(text));
    EXPECT_TRUE(left.Equals(&right));
    // The same two lines in another order are no longer equal.
    right.MoveItem(right[1], 0);
    EXPECT_FALSE(left.Equals(&right));
    TOrderProductOptionList options;
    // A list of another type compares as unequal.
    EXPECT_FALSE(left.Equals(&options));
}

// A line or option the server sent at the largest quantity stays there when the same menu record
// is picked again: the count never wraps to a negative quantity and a negative amount.
TEST(OrderProductList, PickingAgainAtTheLargestQuantityKeepsIt)
{
    constexpr int kLargest = std::numeric_limits<int>::max();
    TStoreProduct chicken;
    ASSERT_TRUE(
        chicken.FromJson(json{{"storeProductId", 11}, {"name", "chicken"}, {"price", 8000}}));
    TStoreProductOption cheese;
    ASSERT_TRUE(
        cheese.FromJson(json{{"storeProductOptionId", 21}, {"name", "cheese"}, {"price", 500}}));

    // The first line is itself at the largest quantity. The second has quantity 1 and an option at
    // the largest, so its total is 9000 + 1 x 2147483647 x 500.
    TOrderProductList lines;
    ASSERT_TRUE(lines.FromJson(
        json::array({{{"name", "chicken"},
                      {"storeProductId", 11},
                      {"unitPrice", 8000},
                      {"quantity", kLargest},
                      {"totalPrice", 8000LL * kLargest},
                      {"type", "FOOD"}},
                     {{"name", "chicken"},
                      {"storeProductId", 12},
                      {"unitPrice", 9000},
                      {"quantity", 1},
                      {"totalPrice", 9000 + 500LL * kLargest},
                      {"type", "FOOD"},
                      {"orderProductOptions", json::array({{{"name", "cheese"},
                                                            {"storeProductOptionId", 21},
                                                            {"unitPrice", 500},
                                                            {"quantity", kLargest}}})}}})));
    ASSERT_EQ(lines.Count(), 2);

    // The line with the same store product id is found and returned instead of a second one being
    // added. One more on its quantity would overflow an int.
    TOrderProduct *line = lines.AddFromStoreProduct(chicken);
    ASSERT_EQ(line, lines[0]);
    EXPECT_EQ(line->GetQuantity(), kLargest);
    EXPECT_EQ(line->GetTotalPrice(), 8000LL * kLargest);

    TOrderProduct *withOption = lines[1];
    TOrderProductOption *option =
        withOption->OrderProductOptions().AddFromStoreProductOption(cheese);
    // The same rule one level down: the existing cheese option is reused, and the total of the
    // line that holds it stays as it was.
    ASSERT_EQ(option, withOption->OrderProductOptions()[0]);
    EXPECT_EQ(option->GetQuantity(), kLargest);
    EXPECT_EQ(withOption->GetTotalPrice(), 9000 + 500LL * kLargest);
    EXPECT_GT(lines.TotalPrice(), 0);
}

} // namespace
