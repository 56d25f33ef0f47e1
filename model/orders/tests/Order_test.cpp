/*
 * Tests how an order is read from JSON, written back, copied, cleared and summed. Most tests start
 * from one full JSON order, read it into a TOrder, change or re-read it, and then check the
 * fields, the child lists and two values derived on reading: the proceed time and the current
 * delivery. The derived values depend on the channel catalogue and the clock, which are shared
 * state, so the fixture sets both up before a test body runs. Several tests pair a replacing read
 * with a merging one, because they treat children missing from the input differently.
 */
#include "UOrderAgencies.h"
#include "UOrderStatusesCount.h"
#include "UOrders.h"
#include "USystemTimes.h"
#include "support/OrderSnapshots.h"
#include "support/OrdersTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace orders_test;

// Milliseconds, the unit of the UnixMs values it is added to; 64-bit, so the products are 64-bit
// as well.
const std::int64_t kMinute = 60000;

// Holds the local time at noon on 1 June 2024 for the length of each test. Clock is a member, so
// it is already in place when SetUp runs and is released with the fixture.
class OrderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The catalogue outlives a single test, and some tests below empty it or load it
        // differently, so it has to be loaded again here for each one.
        UseOrderChannels();
        // A new order's creation time is compared with noon exactly, so the shared system time
        // must start with a span of 0.
        SystemTime()->SetTimeSpan(0);
    }
    TScopedLocalClock Clock{At(2024, 6, 1, 12, 0)};
};

// An order with every child and every local value the local order cache keeps.
json FullOrder()
{
    // The other times are offsets from 10:00: pickup wished at 10:20, drop expected at 10:40,
    // reorder limit at 11:00, created at the agency at 9:59.
    const std::int64_t at = UnixMs(At(2024, 6, 1, 10, 0));
    // Tests below rely on these values, such as delivery 7001, parent order 4001, quantity 2 and
    // the single entry in each child list. isCidOrder has to stay true, since the cid address is
    // dropped on reading when it is false. There is no orderProceedAt, because that value is
    // derived and not stored.
    return {
        {"orderId", 5001},
        {"orderAgencyId", "marvento"},
        {"orderAgencyOrderId", "M-1"},
        {"orderAgencyDailyOrderId", "A1"},
        {"status", "ACCEPTED"},
        {"actualPayPrice", 21000},
        {"prepaidPrice", 21000},
        {"totalPayPrice", 21000},
        {"prepaidMethod", "CARD"},
        {"paymentCashPrice", 0},
        {"paymentCardPrice", 0},
        {"taxFreePayPrice", 0},
        {"orderAgencyStoreId", "H-101"},
        {"storeId", 101},
        {"ordererName", "김민수"},
        {"ordererPhone", "050-1234-5678"},
        {"receiverName", "김민수"},
        {"receiverPhone", "050-1234-5678"},
        {"storeOrderMemo", "젓가락 2개"},
        {"ordererOrderMemo", "문 앞"},
        {"pickupLocation", {{"latitude", "37.498095"}, {"longitude", "127.02761"}}},
        {"pickupJibunAddress", "서울특별시 강남구 역삼동 825"},
        {"pickupAddressDetail", "1층"},
        {"dropLocation", {{"latitude", "37.500622"}, {"longitude", "127.036456"}}},
        {"dropJibunAddress", "서울특별시 강남구 역삼동 737"},
        {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
        {"dropAddressDetail", "12층"},
        {"cancelReason", nullptr},
        {"cancelType", nullptr},
        {"orderType", "FOR_ORDER"},
        {"serveType", "DELIVERY"},
        {"orderChannel", "APP"},
        {"pickupWishAt", at + 20 * kMinute},
        {"dropWishAt", nullptr},
        {"storeDropExpectedAt", at + 40 * kMinute},
        {"isReservation", false},
        {"isUntact", true},
        {"isMasked", false},
        {"orderAgencyOrderCreatedAt", at - kMinute},
        {"manageOrderAgencyId", "marvento"},
        {"createdAt", at},
        {"updatedAt", at + kMinute},
        {"orderProducts",
         json::array({{{"name", "양념치킨"},
                       {"totalPrice", 21000},
                       {"unitPrice", 8000},
                       {"quantity", 2},
                       {"type", "FOOD"},
                       {"storeProductId", 11},
                       {"orderProductOptions", json::array({{{"group", "소스"},
                                                             {"name", "치즈"},
                                                             {"unitPrice", 500},
                                                             {"quantity", 1},
                                                             {"storeProductOptionId", 21}}})}}})},
        {"deliveries",
         json::array({DeliveryJson(
             7001, "ALLOCATED", at + 5 * kMinute,
             {{"deliveryType", "AGENCY"},
              {"deliveryAgencyId", "marvento"},
              {"extraCharges", json::array({{{"type", "DISTANCE"}, {"charge", 500}}})},
              {"deliveryStatuses", json::array({{{"deliveryStatusId", 1},
                                                 {"deliveryId", 7001},
                                                 {"status", "ALLOCATED"},
                                                 {"changedAt", at + 6 * kMinute}}})},
              {"deliveryMessages", json::array({{{"deliveryMessageId", 1},
                                                 {"deliveryId", 7001},
                                                 {"sender", "RIDER"},
                                                 {"message", "곧 도착"},
                                                 {"createdAt", at + 7 * kMinute}}})}})})},
        {"orderStatuses", json::array({{{"orderStatusId", 1},
                                        {"orderId", 5001},
                                        {"status", "CREATED"},
                                        {"changedAt", at}}})},
        {"payments", json::array({{{"paymentId", 1},
                                   {"orderId", 5001},
                                   {"paymentMethod", "CARD"},
                                   {"charge", 21000},
                                   {"cancelReason", nullptr},
                                   {"isCanceled", false}}})},
        {"orderPreparedNotificationHistories",
         json::array(
             {{{"orderPreparedNotificationHistoryId", 3}, {"orderId", 5001}, {"createdAt", at}}})},
        {"orderTimelines",
         json::array(
             {{{"orderTimelineId", 1}, {"editorType", "STORE_USER"}, {"changeReason", "memo"}}})},
        {"preDeliveryPossible",
         {{"deliveryAgencyId", "qorvan"},
          {"isPossible", true},
          {"deliveryPrice", 3500},
          {"extraCharges",
           json::array({{{"dataType", "FIXED"}, {"type", "WEATHER"}, {"charge", 500}}})}}},
        {"orderDropAddress",
         {{"orderDropAddressId", 9001},
          {"siDo", "서울특별시"},
          {"siGunGu", "강남구"},
          {"eupMyeonDong", "역삼동"},
          {"location", {{"latitude", "37.5"}, {"longitude", "127.03"}}}}},
        {"reorderRelation",
         {{"orderId", 5001},
          {"parentOrderId", 4001},
          {"reorderType", "OVERLOAD"},
          {"limitReorderTime", at + 60 * kMinute}}},
        {"cacheFileName", "Order_20240601100000000.json"},
        {"isCidOrder", true},
        {"cidRoadAddress", "서울 강남구 테헤란로 152"},
        {"cidJibunAddress", ""},
        {"cidAddressDetail", "12층"},
        {"addressSearchType", "VEXA"},
    };
}

// The creation time can be compared exactly only because the fixture fixes the clock. The proceed
// time is still 0, as it is worked out when JSON is read and nothing has been read yet.
TEST_F(OrderTest, ANewOrderIsAnUneditedDeliveryOrderOfNow)
{
    const TOrder order;
    EXPECT_TRUE(order.Added());
    EXPECT_FALSE(order.Edited());
    EXPECT_EQ(order.GetServeType(), TOrdersServeType::ostDelivery);
    EXPECT_FALSE(order.GetIsMasked());
    EXPECT_DOUBLE_EQ(order.GetCreatedAt(), At(2024, 6, 1, 12, 0));
    EXPECT_EQ(order.GetOrderProceedAt(), 0);
    EXPECT_TRUE(order.CurrentDelivery().IsEmpty());
    EXPECT_TRUE(order.IsEmpty());
}

// A sheet is empty only while the store has written nothing in it: a memo or a reservation
// alone is work that a call turned into sheets, or a reorder, must not throw away.
TEST_F(OrderTest, ASheetWithAnythingWrittenIsNotEmpty)
{
    // Each case fills in one thing only, so that thing alone has to make the sheet count as
    // written.
    const std::vector<std::pair<const char *, std::function<void(TOrder &)>>> cases = {
        {"Phone", [](TOrder &A) { A.SetOrdererPhone(QStringLiteral("01012345678")); }},
        {"Detail", [](TOrder &A) { A.SetDropAddressDetail(QStringLiteral("12층")); }},
        {"Amount", [](TOrder &A) { A.SetActualPayPrice(12000); }},
        {"Memo", [](TOrder &A) { A.SetStoreOrderMemo(QStringLiteral("벨 누르지 마세요")); }},
        {"Reservation",
         [](TOrder &A) {
             // The flag and the wish time are set together, so this case does not tell which of
             // the two makes the sheet non-empty.
             A.SetIsReservation(true);
             A.SetDropWishAt(At(2024, 6, 1, 18, 0));
         }},
    };
    for (const auto &[name, write] : cases) {
        // A fresh sheet for each case; with a shared one, the first write would hide a later one
        // that has no effect.
        TOrder sheet;
        write(sheet);
        EXPECT_FALSE(sheet.IsEmpty()) << name;
    }
    TOrder blank;
    blank.SetStoreOrderMemo(QStringLiteral("  "));
    EXPECT_TRUE(blank.IsEmpty()) << "blanks are no memo";
}

TEST_F(OrderTest, TheLocalCacheRoundTripKeepsEverything)
{
    TOrder order;
    ASSERT_TRUE(order.FromJson(FullOrder()));
    // Set before writing so that the check on the second order shows this flag is not carried by
    // the JSON.
    order.SetIsPreOrder(true);
    const json written = order.ToJson();
    EXPECT_FALSE(written.contains("orderProceedAt"));
    TOrder back;
    ASSERT_TRUE(back.FromJson(written));
    // Comparing the two written forms covers every field at once, but a value lost in the first
    // read would be missing from both sides. The getters below check chosen values against the
    // input to catch that.
    EXPECT_EQ(back.ToJson(), written);
    EXPECT_FALSE(back.IsPreOrder());
    EXPECT_EQ(back.CacheFileName(), QStringLiteral("Order_20240601100000000.json"));
    EXPECT_TRUE(back.IsCidOrder());
    EXPECT_EQ(back.CidAddressDetail(), QStringLiteral("12층"));
    EXPECT_EQ(back.AddressSearchType(), TAddressSearchType::astVexaSearch);
    // The input holds the coordinates as strings and they are compared here as numbers. The outer
    // parentheses are needed because the macro would otherwise split its arguments at the comma
    // inside the braces.
    EXPECT_EQ(back.GetDropLocation(), (TCoordinate{37.500622, 127.036456}));
    EXPECT_EQ(back.CurrentDelivery().GetDeliveryId(), 7001);
    EXPECT_EQ(back.CurrentDelivery().LastMessage().GetMsg(), QStringLiteral("곧 도착"));
    EXPECT_EQ(back.Deliveries()[0]->ExtraCharges().size(), 1);
    EXPECT_EQ(back.PreDeliveryPossible().ExtraCharges().Count(), 1);
    EXPECT_DOUBLE_EQ(back.ReorderRelation().LimitReorderTime(),
                     order.ReorderRelation().LimitReorderTime());
    EXPECT_EQ(back.OrderProducts()[0]->OrderProductOptions().Count(), 1);
    // The proceed time was left out of the JSON and is worked out again on reading. This order is
    // no reservation, so it equals the creation time, 10:00.
    EXPECT_DOUBLE_EQ(back.GetOrderProceedAt(), back.GetCreatedAt());
    EXPECT_FALSE(back.Edited());
}

TEST_F(OrderTest, WritingLeavesOutWhatIsEmptyAndTheProceedTime)
{
    TOrder order;
    const json written = order.ToJson();
    EXPECT_FALSE(written.contains("cacheFileName"));
    EXPECT_FALSE(written.contains("isCidOrder"));
    EXPECT_FALSE(written.contains("orderProceedAt"));
    // Unlike the cache file name and the cid flag, the search type is written even when there is
    // none, as an empty string.
    EXPECT_EQ(written["addressSearchType"], "");
    json in = FullOrder();
    // A proceed time in the input is ignored: the order ends up with its creation time and not
    // with 1.
    in["orderProceedAt"] = 1;
    ASSERT_TRUE(order.FromJson(in));
    EXPECT_DOUBLE_EQ(order.GetOrderProceedAt(), order.GetCreatedAt());
}

TEST_F(OrderTest, ReplaceEmptiesAbsentChildrenAndMergeKeepsThem)
{
    TOrder order;
    ASSERT_TRUE(order.FromJson(FullOrder()));
    // The first partial reply lacks the deliveries key and the second has it as null. Both must
    // act alike: a merge keeps the children already held, and a plain read empties them.
    for (const json &partial :
         {json{{"orderId", 5001}}, json{{"orderId", 5001}, {"deliveries", nullptr}}}) {
        TOrder merged;
        ASSERT_TRUE(merged.FromJson(FullOrder()));
        ASSERT_TRUE(merged.MergeFromJson(partial));
        EXPECT_EQ(merged.Deliveries().Count(), 1);
        EXPECT_EQ(merged.CurrentDelivery().GetDeliveryId(), 7001);
        EXPECT_EQ(merged.OrderProducts().Count(), 1);
        TOrder replaced;
        ASSERT_TRUE(replaced.FromJson(FullOrder()));
        ASSERT_TRUE(replaced.FromJson(partial));
        EXPECT_EQ(replaced.Deliveries().Count(), 0);
        EXPECT_TRUE(replaced.CurrentDelivery().IsEmpty());
        EXPECT_EQ(replaced.OrderProducts().Count(), 0);
        EXPECT_FALSE(replaced.GetOrderDropAddress().IsNotNull());
    }
}

// A reply read into an order the program holds as a whole (ReadRecordWhole, as every operation
// reads its reply) leaves exactly what the same read leaves in place, whichever children it
// brings: a whole read empties those it does not bring, a merge keeps them as the same objects.
// A refused reply leaves the order as it was.
TEST_F(OrderTest, AWholeReadLeavesWhatTheReadInPlaceLeaves)
{
    // Changes one value in the order itself and one in each of several children, and drops a local
    // value, so a read that skips a level shows up in the snapshot.
    json changed = FullOrder();
    changed["status"] = "PREPARED";
    changed["ordererName"] = "새 이름";
    changed["deliveries"][0]["status"] = "PICKUP_FINISHED";
    changed["orderProducts"][0]["quantity"] = 3;
    changed["orderDropAddress"]["siDo"] = "경기도";
    changed.erase("isCidOrder");
    // Equal to the first reply except for a fractional amount in a whole-number field. Everything
    // else in it could be applied, so a half-applied reply would differ from the snapshot taken
    // before.
    json refused = changed;
    refused["taxFreePayPrice"] = 1.5;
    const std::vector<std::pair<const char *, json>> replies = {
        {"every child", changed},
        {"no child", {{"orderId", 5001}, {"status", "PREPARED"}}},
        {"null children",
         {{"orderId", 5001},
          {"deliveries", nullptr},
          {"orderProducts", nullptr},
          {"orderDropAddress", nullptr},
          {"preDeliveryPossible", nullptr}}},
        {"some children",
         {{"orderId", 5001},
          {"payments", json::array()},
          {"reorderRelation", {{"parentOrderId", 4002}}},
          {"cacheFileName", "Order_20240601110000000.json"}}},
        {"refused", refused},
    };
    // Brings an order into the state both reads start from, including a local edit and flags that
    // the reply does not carry. It returns nothing because the ASSERT macros need a void function;
    // a failed one leaves only this lambda, not the test.
    const auto held = [](TOrder &AOrder) {
        ASSERT_TRUE(AOrder.FromJson(FullOrder()));
        AOrder.SetStoreOrderMemo(QStringLiteral("edited here"));
        AOrder.SetIsProcessing(true);
        AOrder.SetIsPreOrder(true);
        // Asking for the current delivery here makes sure it has been handed out before the reply
        // arrives, so the read has to refresh it.
        EXPECT_EQ(AOrder.CurrentDelivery().GetDeliveryId(), 7001);
    };
    // Five replies read in two modes give ten runs, each on two newly filled orders.
    for (const bool merge : {false, true}) {
        for (const auto &[name, reply] : replies) {
            SCOPED_TRACE(std::string(name) + (merge ? ", merged" : ", whole"));
            TOrder whole;
            held(whole);
            TOrder inPlace;
            held(inPlace);
            // The snapshot and the delivery's address must be taken before the read, as they are
            // the yardstick for a refused reply and for a merge that keeps its objects.
            const std::string before = WholeOrderSnapshot(whole);
            const TDelivery *delivery = whole.Deliveries()[0];
            const bool isRead = ReadRecordWhole(whole, reply, merge);
            // The same reply goes into the second order by the ordinary read, and both ways must
            // agree on success as well as on content.
            EXPECT_EQ(isRead, merge ? inPlace.MergeFromJson(reply) : inPlace.FromJson(reply));
            EXPECT_EQ(WholeOrderSnapshot(whole), isRead ? WholeOrderSnapshot(inPlace) : before);
            // The same delivery object must survive a refused reply, and a merge that has no
            // deliveries key. A null value still counts as containing the key, so the identity of
            // the object is not checked for that reply.
            if (!isRead || (merge && !reply.contains("deliveries"))) {
                ASSERT_EQ(whole.Deliveries().Count(), 1);
                EXPECT_EQ(whole.Deliveries()[0], delivery);
            }
        }
    }
}

TEST_F(OrderTest, AFailingChildStopsTheLaterOnes)
{
    json in = FullOrder();
    // Text where a list is expected makes this child fail. Children are read in a fixed order:
    // deliveries come before the statuses and are kept, while payments and the drop address come
    // after and stay empty.
    in["orderStatuses"] = "broken";
    TOrder order;
    EXPECT_FALSE(order.FromJson(in));
    EXPECT_EQ(order.Deliveries().Count(), 1); // read before
    EXPECT_EQ(order.Payments().Count(), 0);   // after: emptied, not read
    EXPECT_FALSE(order.GetOrderDropAddress().IsNotNull());
    // With the statuses repaired to an empty list, the one bad value left is a time inside the
    // nested reorder relation, which must fail the whole read too.
    in["reorderRelation"]["limitReorderTime"] = "soon";
    in["orderStatuses"] = json::array();
    EXPECT_FALSE(order.FromJson(in));
}

TEST_F(OrderTest, TheCurrentDeliveryIsTheNewestMainOne)
{
    const std::int64_t at1000 = UnixMs(At(2024, 6, 1, 10, 0));
    TOrder order;
    // Delivery 2 is five minutes newer but has an addition type, so it is not a main delivery and
    // delivery 1 is chosen.
    ASSERT_TRUE(order.FromJson(
        {{"deliveries", json::array({DeliveryJson(1, "ALLOCATED", at1000),
                                     DeliveryJson(2, "ACCEPTED", at1000 + 5 * kMinute,
                                                  {{"additionType", "ETC"}})})}}));
    EXPECT_EQ(order.CurrentDelivery().GetDeliveryId(), 1);
    EXPECT_EQ(order.Deliveries()[0]->GetDeliveryId(), 2); // left newest first
    // After sorting, delivery 1 is at index 1. The current delivery holds its values but is a
    // separate object, so changing one does not change the other.
    EXPECT_NE(&order.CurrentDelivery(), order.Deliveries()[1]);
    // With only an additional delivery in the list there is no main one, and the current delivery
    // falls back to an empty record.
    ASSERT_TRUE(order.FromJson(
        {{"deliveries",
          json::array({DeliveryJson(2, "ACCEPTED", at1000, {{"additionType", "ETC"}})})}}));
    EXPECT_TRUE(order.CurrentDelivery().IsEmpty());
}

// However late the current delivery is first asked for, it is the newest main delivery as the
// last read or copy left it: later changes to the deliveries do not reach it, a read or copy
// refreshes it, and once handed out it stays the same object.
TEST_F(OrderTest, TheCurrentDeliveryIsTheOneReadWheneverItIsAskedFor)
{
    const std::int64_t at = UnixMs(At(2024, 6, 1, 10, 0));
    const json read = {{"deliveries", json::array({DeliveryJson(1, "ALLOCATED", at)})}};
    const json later = {
        {"deliveries", json::array({DeliveryJson(3, "PICKUP_FINISHED", at + kMinute)})}};
    TOrder other;
    ASSERT_TRUE(other.FromJson(later));
    struct TCase
    {
        const char *Name;
        std::function<void(TOrder &)> Change;
        double DeliveryId;
        TDeliveriesStatus Status;
    };
    // The first five changes leave delivery 1 as it was read. Reading or copying in another order
    // brings delivery 3, and clearing leaves an empty record with id 0.
    const TCase cases[] = {
        {"unchanged", [](TOrder &) {}, 1, TDeliveriesStatus::dsAllocated},
        {"element edited",
         [](TOrder &AOrder) {
             AOrder.Deliveries()[0]->SetStatus(TDeliveriesStatus::dsPickupFinished);
         },
         1, TDeliveriesStatus::dsAllocated},
        {"list emptied", [](TOrder &AOrder) { AOrder.Deliveries().ClearList(); }, 1,
         TDeliveriesStatus::dsAllocated},
        {"changes accepted", [](TOrder &AOrder) { AOrder.AcceptChanges(); }, 1,
         TDeliveriesStatus::dsAllocated},
        {"merged without deliveries",
         [](TOrder &AOrder) {
             ASSERT_TRUE(AOrder.MergeFromJson({{"status", "ACCEPTED"}}));
         },
         1, TDeliveriesStatus::dsAllocated},
        {"read again", [&](TOrder &AOrder) { ASSERT_TRUE(AOrder.FromJson(later)); }, 3,
         TDeliveriesStatus::dsPickupFinished},
        {"copied", [&](TOrder &AOrder) { ASSERT_TRUE(AOrder.FromModel(other, TAssignOp::aoCopy)); },
         3, TDeliveriesStatus::dsPickupFinished},
        {"cleared", [](TOrder &AOrder) { AOrder.Clear(); }, 0, TDeliveriesStatus::dsNone},
    };
    for (const TCase &c : cases) {
        TOrder order;
        ASSERT_TRUE(order.FromJson(read));
        // The change is made before the current delivery is first asked for. If it were simply
        // built from the list at that moment, the edited and the emptied list would give wrong
        // answers.
        c.Change(order);
        EXPECT_EQ(order.CurrentDelivery().GetDeliveryId(), c.DeliveryId) << c.Name;
        EXPECT_EQ(order.CurrentDelivery().GetStatus(), c.Status) << c.Name;
    }

    TOrder order;
    ASSERT_TRUE(order.FromJson(read));
    // Callers may hold on to this address, so a new read and a clear must refill or empty the same
    // object instead of replacing it.
    TDelivery *handedOut = &order.CurrentDelivery();
    handedOut->SetStatus(TDeliveriesStatus::dsArrived); // the copy is the caller's to change
    EXPECT_EQ(order.Deliveries()[0]->GetStatus(), TDeliveriesStatus::dsAllocated);
    ASSERT_TRUE(order.FromJson(later));
    EXPECT_EQ(&order.CurrentDelivery(), handedOut);
    EXPECT_EQ(handedOut->GetDeliveryId(), 3);
    order.Clear();
    EXPECT_EQ(&order.CurrentDelivery(), handedOut);
    EXPECT_TRUE(handedOut->IsEmpty());
}

TEST_F(OrderTest, AReservationProceedsAtItsDisplayMoment)
{
    TOrder order;
    // The channel shows reservations 30 minutes ahead and the seconds are dropped while the
    // milliseconds stay: 12:30:45.120 becomes 12:00:45.120 and then 12:00:00.120.
    const TDateTime wish = At(2024, 6, 1, 12, 30, 45, 120);
    ASSERT_TRUE(order.FromJson({{"orderAgencyId", "marvento"},
                                {"isReservation", true},
                                {"dropWishAt", UnixMs(wish)},
                                {"createdAt", UnixMs(At(2024, 6, 1, 9, 0))}}));
    EXPECT_NEAR(order.GetOrderProceedAt(), At(2024, 6, 1, 12, 0, 0, 120), 1e-9);
    EXPECT_FALSE(order.Edited());
    // The proceed time is fixed when the order is read; moving the wish time to 15:00 afterwards
    // does not shift it.
    order.SetDropWishAt(At(2024, 6, 1, 15, 0));
    EXPECT_NEAR(order.GetOrderProceedAt(), At(2024, 6, 1, 12, 0, 0, 120), 1e-9);
    // Without a reservation the order proceeds at its creation time, 9:00.
    TOrder plain;
    ASSERT_TRUE(plain.FromJson({{"createdAt", UnixMs(At(2024, 6, 1, 9, 0))}}));
    EXPECT_DOUBLE_EQ(plain.GetOrderProceedAt(), At(2024, 6, 1, 9, 0));
}

TEST_F(OrderTest, AChannelMissingFromTheCatalogueGetsTheDefaultTimes)
{
    // Loaded this way the catalogue gives no entry for the channel, so the built-in defaults
    // apply: 5 minutes to reject and 0 minutes of early display. The order therefore proceeds at
    // the wished 12:30 itself.
    UseOrderChannels(false);
    TOrder order;
    ASSERT_TRUE(order.FromJson({{"orderAgencyId", "nowhere"},
                                {"isReservation", true},
                                {"dropWishAt", UnixMs(At(2024, 6, 1, 12, 30))}}));
    EXPECT_EQ(order.ChannelTimes().RejectTimeMinutes, 5);
    EXPECT_EQ(order.ChannelTimes().ReservedDisplayMinutes, 0);
    EXPECT_DOUBLE_EQ(order.GetOrderProceedAt(), At(2024, 6, 1, 12, 30));
    UseOrderChannels(true);
    EXPECT_EQ(order.ChannelTimes().RejectTimeMinutes, 5); // "unknown" stands in
    ASSERT_TRUE(order.FromJson({{"orderAgencyId", "slow"}}));
    EXPECT_EQ(order.ChannelTimes().RejectTimeMinutes, 5); // a stored 0 reads as 5
    EXPECT_EQ(order.ChannelTimes().ReservedDisplayMinutes, 60);
}

TEST_F(OrderTest, OffTheGuiThreadOnlyTheCapturedSnapshotIsRead)
{
    TOrder captured;
    // The snapshot has to be taken here, on the main thread and while the catalogue is still
    // loaded. The second order gets none, to show what the worker falls back to.
    captured.SetChannelTimes(TOrderChannelTimesSnapshot::Capture());
    TOrder uncaptured;
    const json in = {{"orderAgencyId", "marvento"},
                     {"isReservation", true},
                     {"dropWishAt", UnixMs(At(2024, 6, 1, 12, 30))}};
    std::thread worker([&] {
        captured.FromJson(in);
        uncaptured.FromJson(in);
    });
    // Waiting for the worker first keeps the checks, and the emptying of the catalogue, from
    // running alongside its reads.
    worker.join();
    // The catalogue changes afterwards: the snapshot does not.
    OrderAgencies().ClearList();
    // With the snapshot the 30 minutes of early display apply, so 12:30 becomes 12:00; the order
    // without one uses 0 minutes and stays at 12:30.
    EXPECT_DOUBLE_EQ(captured.GetOrderProceedAt(), At(2024, 6, 1, 12, 0));
    EXPECT_DOUBLE_EQ(uncaptured.GetOrderProceedAt(), At(2024, 6, 1, 12, 30)); // the defaults
}

TEST_F(OrderTest, LocalValuesFromJson)
{
    TOrder order;
    // The flag is accepted as text, whereas the search type must match in upper case: "vexa" reads
    // as none, without failing the read.
    ASSERT_TRUE(order.FromJson(
        {{"isCidOrder", "TRUE"}, {"cidRoadAddress", "a"}, {"addressSearchType", "vexa"}}));
    EXPECT_TRUE(order.IsCidOrder());
    EXPECT_EQ(order.CidRoadAddress(), QStringLiteral("a"));
    EXPECT_EQ(order.AddressSearchType(), TAddressSearchType::astNone);
    TOrder other;
    // The cid address is kept only along with a true flag, so "b" is dropped here although it is
    // present in the input.
    ASSERT_TRUE(other.FromJson(
        {{"isCidOrder", false}, {"cidRoadAddress", "b"}, {"addressSearchType", "SIMPLE"}}));
    EXPECT_FALSE(other.IsCidOrder());
    EXPECT_TRUE(other.CidRoadAddress().isEmpty());
    EXPECT_EQ(other.AddressSearchType(), TAddressSearchType::astSimpleSearch);
}

TEST_F(OrderTest, CopiesCarryChildrenLocalValuesAndTheDerivedDelivery)
{
    TOrder source;
    ASSERT_TRUE(source.FromJson(FullOrder()));
    // This flag is not part of the JSON read above, so seeing it in the copy shows that copying
    // carries more than the stored fields.
    source.SetIsProcessing(true);
    TOrder copy;
    // Copying as new marks the copy as added although its source was read from JSON, while the
    // children and the current delivery come along unchanged.
    ASSERT_TRUE(copy.FromModel(source, TAssignOp::aoNew));
    EXPECT_TRUE(copy.Added());
    EXPECT_TRUE(copy.IsProcessing());
    EXPECT_EQ(copy.CurrentDelivery().GetDeliveryId(), 7001);
    EXPECT_EQ(copy.OrderProducts().Count(), 1);
    EXPECT_EQ(copy.ReorderRelation().GetParentOrderId(), 4001);
    EXPECT_EQ(copy.CacheFileName(), source.CacheFileName());
}

TEST_F(OrderTest, AcceptAndDiscardReachTheChildren)
{
    TOrder order;
    ASSERT_TRUE(order.FromJson(FullOrder()));
    order.SetStoreOrderMemo(QStringLiteral("changed"));
    // One edit is made in the order and one in a child, so discarding has to restore both: the
    // memo as read, and the quantity back from 3 to 2.
    order.OrderProducts()[0]->SetQuantity(3);
    EXPECT_TRUE(order.Edited());
    order.DiscardChanges();
    EXPECT_EQ(order.GetStoreOrderMemo(), QStringLiteral("젓가락 2개"));
    EXPECT_EQ(order.OrderProducts()[0]->GetQuantity(), 2);
    order.OrderProducts()[0]->SetQuantity(4);
    // Accepting makes 4 the quantity's new settled value, so the product no longer counts as
    // edited.
    order.AcceptChanges();
    EXPECT_FALSE(order.OrderProducts()[0]->Edited());
    EXPECT_EQ(order.OrderProducts()[0]->GetQuantity(), 4);
}

} // namespace

// Stands after the unnamed namespace but can still use the fixture and helpers, as their names
// stay visible in the rest of this source file.
TEST_F(OrderTest, SumsOfAmountsBeyondSixtyFourBitsHoldAtTheLimit)
{
    // Every amount a reply carries is a 64-bit number; a sum of several never overflows into a
    // wrong sign (nor stops a checked build), it stays at the nearest limit.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // Fits in 64 bits alone, but twice it does not: 12 * 10^18 against a limit of about 9.22 *
    // 10^18. Two entries of a kind are thus enough to pass the limit.
    constexpr std::int64_t kBig = 6000000000000000000LL;
    // Two food lines and two tips, so the menu sum and the tip sum each pass the limit on their
    // own, as does the total of all four.
    const json lines = json::array({{{"totalPrice", kBig}, {"type", "FOOD"}},
                                    {{"totalPrice", kBig}, {"type", "FOOD"}},
                                    {{"totalPrice", kBig}, {"type", "DELIVERY_TIP"}},
                                    {{"totalPrice", kBig}, {"type", "DELIVERY_TIP"}}});
    const json payments = json::array({{{"paymentMethod", "CARD"}, {"charge", kBig}},
                                       {{"paymentMethod", "CARD"}, {"charge", kBig}}});
    // The delivery prices are negative so that their sum of -12 * 10^18 passes the lower limit,
    // while the collected amounts and the VAT pass the upper one.
    const json deliveries = json::array({{{"deliveryId", 1},
                                          {"status", "DROP_FINISHED"},
                                          {"totalDeliveryPrice", -kBig},
                                          {"actualPayPrice", kBig},
                                          {"VATPrice", kBig}},
                                         {{"deliveryId", 2},
                                          {"status", "DROP_FINISHED"},
                                          {"totalDeliveryPrice", -kBig},
                                          {"actualPayPrice", kBig},
                                          {"VATPrice", kBig}}});
    TOrder order;
    ASSERT_TRUE(order.FromJson(
        {{"orderProducts", lines}, {"payments", payments}, {"deliveries", deliveries}}));
    // Covers sums within a single delivery. The price starts at the upper limit, so even the
    // distance charge of 1000 would take it over; the card and cash prices are negative, to reach
    // the lower limit.
    TDelivery delivery;
    ASSERT_TRUE(delivery.FromJson({{"totalDeliveryPrice", kMax},
                                   {"VATPrice", kBig},
                                   {"paymentCardPrice", kMin},
                                   {"paymentCashPrice", -kBig},
                                   {"deliveryPrice", kMax},
                                   {"extraCharges", {{{"type", "DISTANCE"}, {"charge", 1000}}}}}));
    TOrderStatusesCountList counts;
    // Both statuses count towards the revenue. If the cancelled one were left out, the sum would
    // be 6 * 10^18 and not the limit.
    ASSERT_TRUE(counts.FromJson(json::array({{{"status", "FINISHED"}, {"totalRevenue", kBig}},
                                             {{"status", "CANCELED"}, {"totalRevenue", kBig}}})));
    struct TCase
    {
        const char *Name;
        std::function<std::int64_t()> Sum;
        std::int64_t Expected;
    };
    // The cases below call through these references, so the order has to live until the loop has
    // run.
    const TOrderProductList &products = order.OrderProducts();
    const TPaymentList &paid = order.Payments();
    const TDeliveryList &list = std::as_const(order).Deliveries();
    // Each sum is held as a function and runs only in the loop, where a mismatch is reported under
    // its name.
    const TCase cases[] = {
        {"lines", [&] { return products.TotalPrice(); }, kMax},
        {"menu lines", [&] { return products.MenuPrice(); }, kMax},
        {"tips", [&] { return products.TotalDeliveryTipPrice(); }, kMax},
        {"lines but the temporary one", [&] { return products.TotalPriceExceptPsuedoProduct(); },
         kMax},
        {"paid", [&] { return paid.TotalPaid(); }, kMax},
        {"paid by card", [&] { return paid.TotalCardPaid(); }, kMax},
        {"completed deliveries", [&] { return list.CompletedDeliveryPrice(); }, kMin},
        {"current deliveries", [&] { return list.CurrentDeliveryPrice(); }, kMin},
        {"collected at the door", [&] { return list.FinishedPayPrices(); }, kMax},
        {"VAT", [&] { return list.TotalVatPrice(); }, kMax},
        {"delivery with VAT", [&] { return delivery.TotalDeliveryPriceWithVAT(); }, kMax},
        {"deferred", [&] { return delivery.DefferedPrice(); }, kMin},
        {"distance charge", [&] { return delivery.BasicDistanceCharge(); }, kMax},
        {"revenue", [&] { return counts.TotalRevenue(); }, kMax},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(c.Sum(), c.Expected) << c.Name;
}
