#include "UConvertUtils.h"
#include "UOrderStatuses.h"
#include "UOrderTimelines.h"
#include "UPayments.h"
#include "UReorderRelations.h"
#include "support/OrdersTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace orders_test;

TEST(OrderStatusList, TheLatestEntryOfTheOrderWinsAndTheFirstOfEqualTimes)
{
    const auto at1000 = UnixMs(At(2024, 6, 1, 10, 0));
    const auto at1003 = UnixMs(At(2024, 6, 1, 10, 3));
    TOrderStatusList list;
    ASSERT_TRUE(list.FromJson(json::array({
        {{"orderStatusId", 1}, {"orderId", 5001}, {"status", "ACCEPTED"}, {"changedAt", at1000}},
        {{"orderStatusId", 2}, {"orderId", 5001}, {"status", "ACCEPTED"}, {"changedAt", at1003}},
        {{"orderStatusId", 3},
         {"orderId", 5002},
         {"status", "ACCEPTED"},
         {"changedAt", at1003 + 60000}},
        {{"orderStatusId", 4}, {"orderId", 5001}, {"status", "CANCELED"}, {"changedAt", at1003}},
        {{"orderStatusId", 5}, {"orderId", 5001}, {"status", "CANCELED"}, {"changedAt", at1003}},
        {{"orderStatusId", 6}, {"orderId", 5001}, {"status", "FINISHED"}, {"changedAt", nullptr}},
    })));
    ASSERT_NE(list.GetLastOrderAccepted(5001), nullptr);
    EXPECT_EQ(list.GetLastOrderAccepted(5001)->GetOrderStatusId(), 2);
    EXPECT_EQ(list.GetLastOrderCanceled(5001)->GetOrderStatusId(), 4);
    EXPECT_EQ(list.GetLastOrderFinished(5001), nullptr); // no time: never the latest
    EXPECT_EQ(list.GetLastOrderCreated(5001), nullptr);
    EXPECT_EQ(list.GetLastOrderPrepared(5001), nullptr);
}

TEST(PaymentList, CancelledPaymentsCountButDoNotSum)
{
    TPaymentList list;
    ASSERT_TRUE(list.FromJson(json::array({
        {{"paymentId", 1},
         {"paymentMethod", "CARD"},
         {"charge", 10000},
         {"isCanceled", true},
         {"cancelReason", "고객 취소"}},
        {{"paymentId", 2}, {"paymentMethod", "CARD"}, {"charge", 8000}, {"isCanceled", false}},
        {{"paymentId", 3}, {"paymentMethod", "MARVO_MONEY"}, {"charge", 2147483647}},
        {{"paymentId", 4}, {"paymentMethod", "MARVO_MONEY"}, {"charge", 2147483647}},
    })));
    EXPECT_EQ(list.TotalCardPaid(), 8000);
    EXPECT_EQ(list.PaidCardCount(), 2);
    EXPECT_TRUE(list.HasPaidCard());
    EXPECT_FALSE(list.HasPaidCash());
    EXPECT_EQ(list.TotalCashPaid(), 0);
    // Sums do not wrap.
    EXPECT_EQ(list.TotalMarvoMoneyPaid(), 2LL * 2147483647);
    EXPECT_EQ(list.TotalPaid(), 8000 + 2LL * 2147483647);
    EXPECT_EQ(list[0]->ToJson()["cancelReason"], "고객 취소");
    EXPECT_FALSE(list[0]->ToJson().contains("createdAt"));
}

TEST(OrderTimelines, OnlyTheSystemFinishesAnOrderByItself)
{
    struct TCase
    {
        const char *Editor;
        const char *Reason;
        bool AutoCompleted;
    };
    const TCase cases[] = {
        {"STORE_USER", "automatic finish of unfinished order", false},
        {"INTERNAL_SYSTEM", "automatic finish of unfinished order", true},
        {"INTERNAL_SYSTEM", "complete untouched accepted order by system", true},
        {"INTERNAL_SYSTEM", "complete untouched self-delivery by system", true},
        {"INTERNAL_SYSTEM", "Automatic finish of unfinished order", false},
    };
    for (const TCase &c : cases) {
        TOrderTimelines timelines;
        ASSERT_TRUE(timelines.FromJson(json::array(
            {{{"orderTimelineId", 1}, {"editorType", "STORE_USER"}, {"changeReason", "memo"}},
             {{"orderTimelineId", 2}, {"editorType", c.Editor}, {"changeReason", c.Reason}}})));
        EXPECT_EQ(timelines.IsAutoCompleted(), c.AutoCompleted) << c.Editor << " " << c.Reason;
    }
}

TEST(ReorderRelation, TheLimitTravelsAsUnixMillisecondsAndZeroRoundTrips)
{
    TReorderRelation relation;
    const TDateTime limit = At(2024, 6, 1, 11, 30);
    ASSERT_TRUE(relation.FromJson({{"orderId", 6001},
                                   {"parentOrderId", 5001},
                                   {"reorderType", "MISSOUT_PRODUCT"},
                                   {"limitReorderTime", UnixMs(limit)}}));
    EXPECT_DOUBLE_EQ(relation.LimitReorderTime(), limit);
    EXPECT_EQ(relation.GetReorderType(), TOrdersReorderType::ortMissoutProduct);
    EXPECT_EQ(relation.ToJson()["limitReorderTime"], UnixMs(limit));

    ASSERT_TRUE(relation.FromJson({{"orderId", 6001}, {"parentOrderId", 0}}));
    EXPECT_EQ(relation.LimitReorderTime(), 0);
    const json written = relation.ToJson();
    EXPECT_EQ(written["limitReorderTime"], TConvertUtil::DateTimeToUnix(0));
    TReorderRelation back;
    ASSERT_TRUE(back.FromJson(written));
    EXPECT_EQ(back.LimitReorderTime(), 0);

    EXPECT_THROW(relation.FromJson({{"limitReorderTime", "soon"}}), EConvertError);

    TReorderRelation copy;
    relation.SetLimitReorderTime(limit);
    copy.FromModel(relation, TAssignOp::aoCopy);
    EXPECT_DOUBLE_EQ(copy.LimitReorderTime(), limit);
}

} // namespace
