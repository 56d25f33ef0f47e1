// The time rules and board predicates of an order on a pinned clock.

#include "UOrders.h"
#include "USystemTimes.h"
#include "support/OrdersTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>

namespace {

using namespace orders_test;

// Pins time at noon on 1 June 2024, builds orders from small JSON overrides and checks what they
// answer about acceptance, reservations, age, board groups, payment kinds and addresses. An
// override passes through Order, which lays it over a set of defaults and has TOrder parse the
// result. The time rules are then asked, in some tests again after Clock has moved, because their
// answers follow the current time and not the time of parsing. Channel settings and the time span
// are prepared before each test, since the expected minutes depend on them.
class OrderRulesTest : public ::testing::Test
{
protected:
    // Runs after Clock has been constructed, so the time is already pinned here. Zeroing the span
    // keeps an offset set elsewhere out of the expected minutes.
    void SetUp() override
    {
        UseOrderChannels();
        SystemTime()->SetTimeSpan(0);
    }

    // An order read from AJson on top of the given defaults.
    static std::unique_ptr<TOrder> Order(const json &AJson)
    {
        // A freshly created delivery order on the marvento channel, without createdAt, prices or
        // deliveries. Tests that name no other channel rely on its 8 minutes to accept and 30
        // minutes of display.
        json in = {{"orderId", 1},
                   {"orderAgencyId", "marvento"},
                   {"status", "CREATED"},
                   {"orderType", "FOR_ORDER"},
                   {"serveType", "DELIVERY"}};
        // Top-level keys are replaced whole, not merged deeper: a deliveries array from a test is
        // the entire list. An explicit null is passed on as null, not dropped.
        for (auto it = AJson.begin(); it != AJson.end(); ++it)
            in[it.key()] = it.value();
        auto order = std::make_unique<TOrder>();
        // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used
        // in a function that returns one. A failed parse is recorded, yet the order still goes
        // back to the test.
        EXPECT_TRUE(order->FromJson(in));
        return order;
    }

    // Built anew with the fixture for each test, so moving it in one test does not carry over to
    // the next. Literal times in the tests are chosen relative to this noon.
    TScopedLocalClock Clock{At(2024, 6, 1, 12, 0)};
};

// The two predicates are not opposites. Exactly at the reject time, 5 minutes here, both are
// false, and on the self channel both stay false at 1 minute and at 60, so neither may be written
// as the negation of the other.
TEST_F(OrderRulesTest, TheAcceptanceWindowClosesAtTheRejectTime)
{
    struct TCase
    {
        const char *Channel;
        double SecondsAgo;
        bool NeedAccept;
        bool Expired;
    };
    const TCase cases[] = {
        {"unknown", 4.9 * 60, true, false}, {"unknown", 5.1 * 60, false, true},
        {"unknown", 5 * 60, false, false},  {"slow", 4.9 * 60, true, false}, // stored 0 reads as 5
        {"slow", 5.1 * 60, false, true},    {"marvento", 7.9 * 60, true, false},
        {"self", 1 * 60, false, false},     {"self", 60 * 60, false, false},
    };
    for (const TCase &c : cases) {
        // TDateTime counts in days, hence the division. For 4.9 minutes, 294 seconds come off noon
        // and the order is created at 11:55:06, six seconds inside a 5 minute window.
        const TDateTime created = At(2024, 6, 1, 12, 0) - c.SecondsAgo / kSecsPerDay;
        auto order = Order({{"orderAgencyId", c.Channel}, {"createdAt", UnixMs(created)}});
        EXPECT_EQ(order->IsNeedAccept(), c.NeedAccept) << c.Channel << " " << c.SecondsAgo;
        EXPECT_EQ(order->IsAcceptExpired(), c.Expired) << c.Channel << " " << c.SecondsAgo;
    }
    // A delivery behind the order closes the window.
    auto delivered =
        Order({{"createdAt", UnixMs(At(2024, 6, 1, 11, 59))},
               {"deliveries",
                json::array({DeliveryJson(1, "ACCEPTED", UnixMs(At(2024, 6, 1, 11, 59)))})}});
    // Created one minute ago on a channel with 8 minutes to accept, so time alone would still
    // leave the window open; the accepted delivery is what makes this false.
    EXPECT_FALSE(delivered->IsNeedAccept());
}

TEST_F(OrderRulesTest, TheAcceptDeadlineCountsFromTheProceedTime)
{
    // Reject time 8 minutes, display time 30: a plain order's window closes 8 minutes after it
    // was created, a reservation's 8 minutes after it became due (not after it was created).
    auto plain = Order({{"createdAt", UnixMs(At(2024, 6, 1, 11, 55))}});
    // 11:55 plus 8 minutes. Both sides are compared as whole milliseconds, so rounding in the day
    // fractions cannot fail the check.
    EXPECT_EQ(UnixMs(plain->AcceptDeadline()), UnixMs(At(2024, 6, 1, 12, 3)));
    auto reservation = Order({{"createdAt", UnixMs(At(2024, 6, 1, 9, 0))},
                              {"isReservation", true},
                              {"dropWishAt", UnixMs(At(2024, 6, 1, 13, 0))}});
    // 13:00 less 30 minutes of display is 12:30, and 8 more minutes give 12:38. Counting from
    // creation would give 9:08.
    EXPECT_EQ(UnixMs(reservation->AcceptDeadline()), UnixMs(At(2024, 6, 1, 12, 38)));
    // The window the rules test closes at the same moment.
    Clock.Set(At(2024, 6, 1, 12, 2, 59));
    // The order parsed earlier is asked again after the clock moved, so the answer has to be
    // worked out on each call. The two moments lie one second either side of 12:03.
    EXPECT_TRUE(plain->IsNeedAccept());
    Clock.Set(At(2024, 6, 1, 12, 3, 1));
    EXPECT_FALSE(plain->IsNeedAccept());
}

TEST_F(OrderRulesTest, AReservationIsDueFromItsDisplayMoment)
{
    // Display time 60 minutes: due from 18:00:00 for a wish of 19:00:30.
    auto order = Order(
        {{"orderAgencyId", "slow"},
         {"status", "ACCEPTED"},
         {"isReservation", true},
         {"dropWishAt", UnixMs(At(2024, 6, 1, 19, 0, 30))},
         {"deliveries", json::array({DeliveryJson(1, "ACCEPTED", UnixMs(At(2024, 6, 1, 11, 0)),
                                                  {{"deliveryType", "AGENCY"}})})}});
    // 19:00:30 less 60 minutes is 18:00:30, and the seconds are cut to give 18:00:00. Without that
    // cut the order would not yet proceed at the second moment tested below.
    Clock.Set(At(2024, 6, 1, 17, 59, 59));
    EXPECT_FALSE(order->IsReservationProceedingOrder());
    EXPECT_TRUE(order->IsFutureReservationOrder());
    EXPECT_TRUE(order->IsReservationStatus());
    EXPECT_FALSE(order->IsShowProgressTime());
    // The accepted agency delivery would otherwise put the order among the receipted ones; until
    // the display moment the reservation holds it back.
    EXPECT_FALSE(order->IsReceipted());
    Clock.Set(At(2024, 6, 1, 18, 0, 0));
    EXPECT_TRUE(order->IsReservationProceedingOrder());
    EXPECT_FALSE(order->IsFutureReservationOrder());
    EXPECT_FALSE(order->IsReservationStatus());
    EXPECT_TRUE(order->IsShowProgressTime());
    EXPECT_TRUE(order->IsReceipted());
    // The acceptance window runs from the display moment too.
    EXPECT_DOUBLE_EQ(order->GetOrderProceedAt(), At(2024, 6, 1, 18, 0));
}

TEST_F(OrderRulesTest, AReservationWithoutAWishTimeNeverProceeds)
{
    auto order = Order({{"isReservation", true}, {"dropWishAt", nullptr}});
    // Years past any plausible wish time, to show that a missing wish is not read as an early date
    // that has already come.
    Clock.Set(At(2030, 1, 1, 0, 0));
    EXPECT_FALSE(order->IsReservationProceedingOrder());
    EXPECT_TRUE(order->IsReservationStatus());
    EXPECT_FALSE(order->IsFutureReservationOrder()); // no current delivery either
}

// The limit is strict: at exactly 24 hours the order is still valid, one second later it is not.
// FAILED counts as left open, while FINISHED and CANCELED exempt an order however old it is.
TEST_F(OrderRulesTest, AnOrderLeftOpenForMoreThanADayIsInvalid)
{
    const auto created = UnixMs(At(2024, 5, 31, 12, 0));
    EXPECT_FALSE(Order({{"createdAt", created}})->IsInvalidStatusOrder()); // exactly 24 hours
    // The clock stays advanced for the remaining checks, so the closed orders below are also older
    // than a day and pass on their status alone.
    Clock.AdvanceSeconds(1);
    EXPECT_TRUE(Order({{"createdAt", created}})->IsInvalidStatusOrder());
    EXPECT_TRUE(Order({{"createdAt", created}, {"status", "FAILED"}})->IsInvalidStatusOrder());
    EXPECT_FALSE(Order({{"createdAt", created}, {"status", "FINISHED"}})->IsInvalidStatusOrder());
    EXPECT_FALSE(Order({{"createdAt", created}, {"status", "CANCELED"}})->IsInvalidStatusOrder());
}

// A time a server sends at the far ends of the 64-bit milliseconds is still a time in the past
// or the future: the rules answer as for any such time, and the minutes passed keep their sign.
TEST_F(OrderRulesTest, TimesAtTheEndsOfTheMillisecondRangeKeepTheirSide)
{
    struct TCase
    {
        const char *Name;
        std::int64_t CreatedAtMs;
        bool Past;
    };
    // The two far rows sit just inside the 64-bit limits and the other two exactly on them, where
    // negating the minimum or adding to the maximum would overflow.
    const TCase cases[] = {
        {"earliest", std::numeric_limits<std::int64_t>::min(), true},
        {"far past", -9'000'000'000'000'000'000, true},
        {"far future", 9'000'000'000'000'000'000, false},
        {"latest", std::numeric_limits<std::int64_t>::max(), false},
    };
    for (const TCase &c : cases) {
        auto order = Order({{"createdAt", c.CreatedAtMs}});
        // Only the sign is checked, not the amount. An overflow in the subtraction could wrap and
        // turn a far past time into a future one, flipping all four answers.
        EXPECT_EQ(order->ElapsedMinutes() > 0, c.Past) << c.Name;
        EXPECT_EQ(order->IsNeedAccept(), !c.Past) << c.Name;
        EXPECT_EQ(order->IsAcceptExpired(), c.Past) << c.Name;
        EXPECT_EQ(order->IsInvalidStatusOrder(), c.Past) << c.Name;
        // A reservation proceeds from its wished time (seconds cut), far away as it is.
        auto reservation = Order({{"isReservation", true}, {"dropWishAt", c.CreatedAtMs}});
        EXPECT_EQ(reservation->ElapsedMinutes() > 0, c.Past) << c.Name;
        // The 30 minutes of display taken off the wish are negligible at this distance, so the
        // result must stay on the wish's own side of noon.
        EXPECT_EQ(reservation->GetOrderProceedAt() < At(2024, 6, 1, 12, 0), c.Past) << c.Name;
    }
}

// Which board group an order falls in, by its kind, status and deliveries.
struct TGroupCase
{
    const char *Name;
    json Order;
    const char *Group; // waiting, receipted, allocated, pickup, reserved, none
};

// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const TGroupCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

// Takes WithParamInterface and not TestWithParam, since the fixture already derives from Test and
// a second Test base would be ambiguous. Each row thus runs with the same pinned noon and
// channels.
class BoardGroupTest : public OrderRulesTest, public ::testing::WithParamInterface<TGroupCase>
{
};

// Asks all five predicates without stopping at the first match, so an overlap shows up as joined
// names such as "waiting+reserved". The order of the checks fixes the order of the names an
// expected value must use.
QString GroupOf(const TOrder &AOrder)
{
    QStringList groups;
    if (AOrder.IsWaitingReceiptStatus())
        groups << QStringLiteral("waiting");
    if (AOrder.IsReceipted())
        groups << QStringLiteral("receipted");
    if (AOrder.IsAllocatedStatus())
        groups << QStringLiteral("allocated");
    if (AOrder.IsPickupStatus())
        groups << QStringLiteral("pickup");
    if (AOrder.IsReservationStatus())
        groups << QStringLiteral("reserved");
    return groups.isEmpty() ? QStringLiteral("none") : groups.join(QLatin1Char('+'));
}

TEST_P(BoardGroupTest, ReportsTheGroupsOfTheOrder)
{
    auto order = Order(GetParam().Order);
    EXPECT_EQ(GroupOf(*order), QString::fromUtf8(GetParam().Group));
}

// AMinute sets both the id and the time after 11:00, so two deliveries of one order need different
// minutes: minute 1 gives id 2 at 11:01.
json Delivery(const char *AStatus, const char *AType, int AMinute = 0, const char *AAddition = "")
{
    return DeliveryJson(AMinute + 1, AStatus, UnixMs(At(2024, 6, 1, 11, AMinute)),
                        {{"deliveryType", AType}, {"additionType", AAddition}});
}

// Two minutes before the pinned noon, well inside the 8 minutes to accept. It is initialised
// outside any fixture and so uses a fixed time, not one read from Clock.
const std::int64_t kRecently = UnixMs(At(2024, 6, 1, 11, 58));

// With several deliveries, one that is still allocated keeps the order in allocated even if
// another was picked up; pickup needs both to have left. When one is finished and the other
// cancelled, none is under way and the accepted order is waiting again. Hall and packing orders
// count as pickup with no delivery at all. An unaccepted order 60 minutes old is past its window
// and falls in no group.
INSTANTIATE_TEST_SUITE_P(
    Groups, BoardGroupTest,
    ::testing::Values(
        TGroupCase{"NeedsAcceptance", {{"createdAt", kRecently}}, "waiting"},
        TGroupCase{"AcceptanceExpired", {{"createdAt", UnixMs(At(2024, 6, 1, 11, 0))}}, "none"},
        TGroupCase{"AcceptedWithoutDelivery", {{"status", "ACCEPTED"}}, "waiting"},
        TGroupCase{
            "RequestFailed",
            {{"status", "ACCEPTED"}, {"deliveries", json::array({Delivery("REJECTED", "AGENCY")})}},
            "waiting"},
        TGroupCase{
            "DeliveryCancelled",
            {{"status", "PREPARED"}, {"deliveries", json::array({Delivery("CANCELED", "AGENCY")})}},
            "waiting"},
        TGroupCase{
            "AgencyAccepted",
            {{"status", "ACCEPTED"}, {"deliveries", json::array({Delivery("ACCEPTED", "AGENCY")})}},
            "receipted"},
        TGroupCase{"AgencyAllocated",
                   {{"status", "ACCEPTED"},
                    {"deliveries", json::array({Delivery("ALLOCATED", "AGENCY")})}},
                   "allocated"},
        TGroupCase{"AgencyPickedUp",
                   {{"status", "PREPARED"},
                    {"deliveries", json::array({Delivery("PICKUP_FINISHED", "AGENCY")})}},
                   "pickup"},
        TGroupCase{"SelfRiderHasIt",
                   {{"orderAgencyId", "self"},
                    {"orderType", "STORE_ORDER"},
                    {"status", "ACCEPTED"},
                    {"deliveries", json::array({Delivery("ALLOCATED", "SELF")})}},
                   "allocated"},
        TGroupCase{"SelfRiderLeft",
                   {{"orderAgencyId", "self"},
                    {"orderType", "STORE_ORDER"},
                    {"status", "ACCEPTED"},
                    {"deliveries", json::array({Delivery("PICKUP_FINISHED", "SELF")})}},
                   "pickup"},
        TGroupCase{"DeliveryOnlyOrderAllocated",
                   {{"orderType", "FOR_DELIVERY"},
                    {"status", "CREATED"},
                    {"deliveries", json::array({Delivery("ARRIVED", "AGENCY")})}},
                   "allocated"},
        TGroupCase{"Hall",
                   {{"orderAgencyId", "self"},
                    {"orderType", "STORE_ORDER"},
                    {"status", "ACCEPTED"},
                    {"serveType", "HALL"}},
                   "pickup"},
        TGroupCase{"Packing",
                   {{"orderAgencyId", "self"},
                    {"orderType", "STORE_ORDER"},
                    {"status", "ACCEPTED"},
                    {"serveType", "PACKING"}},
                   "pickup"},
        TGroupCase{"SeveralDeliveriesUnderWay",
                   {{"status", "ACCEPTED"},
                    {"deliveries", json::array({Delivery("PICKUP_FINISHED", "AGENCY", 0),
                                                Delivery("ALLOCATED", "AGENCY", 1, "ETC")})}},
                   "allocated"},
        TGroupCase{"SeveralDeliveriesPickedUp",
                   {{"status", "ACCEPTED"},
                    {"deliveries", json::array({Delivery("PICKUP_FINISHED", "AGENCY", 0),
                                                Delivery("PICKUP_FINISHED", "AGENCY", 1, "ETC")})}},
                   "pickup"},
        TGroupCase{"SeveralDeliveriesAllDone",
                   {{"status", "ACCEPTED"},
                    {"deliveries", json::array({Delivery("DROP_FINISHED", "AGENCY", 0),
                                                Delivery("CANCELED", "AGENCY", 1, "ETC")})}},
                   "waiting"},
        TGroupCase{"FutureReservation",
                   {{"status", "ACCEPTED"},
                    {"isReservation", true},
                    {"dropWishAt", UnixMs(At(2024, 6, 1, 15, 0))}},
                   "waiting+reserved"},
        TGroupCase{"Finished",
                   {{"status", "FINISHED"},
                    {"deliveries", json::array({Delivery("DROP_FINISHED", "AGENCY")})}},
                   "none"}),
    [](const ::testing::TestParamInfo<TGroupCase> &AInfo) {
        // The row's name becomes part of the test name, so it must be unique in the list and hold
        // only letters, digits or underscores.
        return std::string(AInfo.param.Name);
    });

TEST_F(OrderRulesTest, ThePreparedNotificationIsSentOnce)
{
    auto before = Order(
        {{"status", "ACCEPTED"}, {"deliveries", json::array({Delivery("ALLOCATED", "AGENCY")})}});
    EXPECT_TRUE(before->CanPrepareForNotification());
    // Differs from the order above only by its history, so a single entry there is enough to stop
    // another notification.
    auto sent = Order({{"status", "ACCEPTED"},
                       {"deliveries", json::array({Delivery("ALLOCATED", "AGENCY")})},
                       {"orderPreparedNotificationHistories",
                        json::array({{{"orderPreparedNotificationHistoryId", 1}}})}});
    EXPECT_FALSE(sent->CanPrepareForNotification());
    auto picked = Order({{"status", "ACCEPTED"},
                         {"deliveries", json::array({Delivery("PICKUP_FINISHED", "AGENCY")})}});
    EXPECT_FALSE(picked->CanPrepareForNotification());
    auto self = Order(
        {{"status", "ACCEPTED"}, {"deliveries", json::array({Delivery("ALLOCATED", "SELF")})}});
    EXPECT_FALSE(self->CanPrepareForNotification());
    // One rider has left but the other has only arrived, so there is still someone to notify. A
    // picked up delivery blocks the notification only when no other is still to leave.
    auto several = Order({{"status", "ACCEPTED"},
                          {"deliveries", json::array({Delivery("PICKUP_FINISHED", "AGENCY", 0),
                                                      Delivery("ARRIVED", "AGENCY", 1, "ETC")})}});
    EXPECT_TRUE(several->CanPrepareForNotification());
}

// CANCELED at 10:05 and FINISHED at 10:10 are both final, and the later one wins. The entries are
// given out of time order, so the result cannot come from their position in the list.
TEST_F(OrderRulesTest, ClosedAtIsTheLatestFinalStatus)
{
    auto order =
        Order({{"orderStatuses", json::array({{{"orderStatusId", 3},
                                               {"status", "FINISHED"},
                                               {"changedAt", UnixMs(At(2024, 6, 1, 10, 10))}},
                                              {{"orderStatusId", 1},
                                               {"status", "CREATED"},
                                               {"changedAt", UnixMs(At(2024, 6, 1, 10, 0))}},
                                              {{"orderStatusId", 2},
                                               {"status", "CANCELED"},
                                               {"changedAt", UnixMs(At(2024, 6, 1, 10, 5))}}})}});
    EXPECT_DOUBLE_EQ(order->orderClosedAt(), At(2024, 6, 1, 10, 10));
    EXPECT_EQ(order->OrderStatuses()[0]->GetOrderStatusId(), 1); // left sorted by time
    // The empty braces add no keys, so the order has no status history; the result is then 0,
    // which callers must not take for a real date.
    EXPECT_EQ(Order({})->orderClosedAt(), 0);
}

TEST_F(OrderRulesTest, PaymentKinds)
{
    // Two kinds of payment with an amount make the order complex, whatever their proportion; with
    // no amounts at all the kind is none.
    EXPECT_EQ(Order({{"paymentCashPrice", 5000}, {"paymentCardPrice", 3000}})->PaymentType(),
              TPaymentType::pytComplex);
    EXPECT_EQ(Order({})->PaymentType(), TPaymentType::pytNone);
    EXPECT_EQ(Order({{"prepaidPrice", 9000}})->PaymentType(), TPaymentType::pytPrePaid);
}

TEST_F(OrderRulesTest, PaymentKindsHoldForAmountsBeyondThirtyTwoBits)
{
    // Amounts are 64-bit: one that does not fit 32 bits is still the amount it is.
    struct TCase
    {
        const char *Name;
        json Prices;
        TPaymentType Expected;
    };
    // Cut to 32 bits, 2^32 becomes 0 and the cash would vanish: the first row would read as none
    // and the last as card. 3e9 would turn negative, -1294967296, and fail a test for a positive
    // amount.
    const TCase cases[] = {
        {"cash of 2^32", {{"paymentCashPrice", 4294967296LL}}, TPaymentType::pytCash},
        {"card of 3e9", {{"paymentCardPrice", 3000000000LL}}, TPaymentType::pytCard},
        {"prepaid of 2^32 + 5000", {{"prepaidPrice", 4294972296LL}}, TPaymentType::pytPrePaid},
        {"cash of 2^32 and card 1000",
         {{"paymentCashPrice", 4294967296LL}, {"paymentCardPrice", 1000}},
         TPaymentType::pytComplex},
    };
    for (const TCase &c : cases) {
        auto order = Order(c.Prices);
        EXPECT_EQ(order->PaymentType(), c.Expected) << c.Name;
        // A delivery reads the same price keys and must reach the same kind as the order, so a
        // change to one rule has to be made in both.
        TDelivery delivery;
        ASSERT_TRUE(delivery.FromJson(c.Prices)) << c.Name;
        EXPECT_EQ(delivery.PaymentType(), c.Expected) << c.Name;
    }
}

TEST_F(OrderRulesTest, ShortDropAddressesPreferTheStructuredParts)
{
    auto order = Order({{"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
                        {"dropJibunAddress", "서울특별시 강남구 역삼동 737"},
                        {"orderDropAddress",
                         {{"eupMyeonDong", "역삼동"},
                          {"mainLandNumber", "737"},
                          {"subLandNumber", "1"},
                          {"roadName", "테헤란로"},
                          {"mainBuildingNumber", "152"},
                          {"buildingName", "타워"}}}});
    // Joins road name, main number and building name; with no sub-building number no dash is
    // added. The land form below has both numbers and writes them as 737-1.
    EXPECT_EQ(order->GetShortDropAddressMain(TAddressType::atRoad),
              QStringLiteral("테헤란로 152 타워"));
    EXPECT_EQ(order->GetShortDropAddressMain(TAddressType::atJibun),
              QStringLiteral("역삼동 737-1 타워"));
    // The sub line leaves out the building name that the main line carries.
    EXPECT_EQ(order->GetShortDropAddressSub(TAddressType::atRoad), QStringLiteral("테헤란로 152"));
    EXPECT_TRUE(order->GetShortDropAddressMain(TAddressType::atNone).isEmpty());
    // The refined address comes from the full text, not the parts, which is why it ends in 737
    // without the -1.
    EXPECT_EQ(order->GetRefinedDropAddress(TAddressType::atJibun),
              QStringLiteral("서울특별시 강남구 역삼동 737"));

    // Only the texts: their short forms; the same for both kinds gives no second line.
    auto texts = Order({{"dropRoadAddress", "서울특별시 강남구 테헤란로 152"}});
    // No land address is given, so the road text stands in for it, shortened by dropping the city
    // and district in front.
    EXPECT_EQ(texts->GetShortDropAddressMain(TAddressType::atJibun),
              QStringLiteral("테헤란로 152"));
    EXPECT_TRUE(texts->GetShortDropAddressSub(TAddressType::atRoad).isEmpty());
    EXPECT_EQ(texts->GetRefinedDropAddress(TAddressType::atJibun),
              QStringLiteral("서울특별시 강남구 테헤란로 152"));

    // A lone sub-building number makes a road form of its own.
    auto odd = Order({{"orderDropAddress", {{"subBuildingNumber", "5"}}}});
    // The dash is written before the sub number even when the main number is empty, and the result
    // still counts as a usable form.
    EXPECT_EQ(odd->GetShortDropAddressMain(TAddressType::atRoad), QStringLiteral("-5"));
}

} // namespace
