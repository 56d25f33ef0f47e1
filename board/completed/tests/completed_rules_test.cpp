/*
 * Builds orders from small JSON pieces and passes them to the functions that decide what the
 * completed-order page shows, with no page or server reply involved. Finished gives the base
 * order, while Status, Payment and Delivery make the parts a case lays over it. MakeOrder turns
 * the result into an order, and the tests compare the returned views field by field. Times are
 * minutes relative to a fixed clock, which is what allows exact limits and literal time texts in
 * the expectations.
 */
#include "support/OrderWindowTestSupport.h"

#include "UCompletedOrderPresentations.h"
#include "UOrders.h"

#include <gtest/gtest.h>

#include <limits>

// What the completed-order page decides without its widgets: the three hours of the reorder
// after the order's end, which sections and buttons show, and the sum and rows of the card and
// balance payments.

using namespace order_window_test;

namespace {

// The fields of AMore win over the ones here, so a case can also replace the status or the serve
// type, as the packing and cancelled cases do.
json Finished(const json &AMore = json::object())
{
    return With({{"orderId", 6101},
                 {"orderAgencyId", "marvento"},
                 {"orderType", "FOR_ORDER"},
                 {"status", "FINISHED"},
                 {"serveType", "DELIVERY"},
                 {"createdAt", UnixMs(MinutesFromNow(-300))},
                 {"totalPayPrice", 20000},
                 {"actualPayPrice", 20000}},
                AMore);
}

// The status id is the same in every entry, even when a list has two, so what tells the entries
// apart is the status and its time.
json Status(const char *AStatus, double AMinutes)
{
    return {
        {"orderStatusId", 1}, {"status", AStatus}, {"changedAt", UnixMs(MinutesFromNow(AMinutes))}};
}

// A delivery id of 0 matches none of the deliveries seeded here; pass a real one when the row is
// to show a rider. A cancelled payment is cancelled 5 minutes after its approval.
json Payment(int AId, const char *AMethod, std::int64_t ACharge, double AApprovalMinutes,
             bool ACanceled = false, double ADeliveryId = 0)
{
    return {{"paymentId", AId},
            {"orderId", 6101},
            {"storeId", 101},
            {"deliveryAgencyId", "qorvan"},
            {"deliveryId", ADeliveryId},
            {"paymentMethod", AMethod},
            {"cardCompany", "국민카드"},
            {"cardNumber", "1234-56**-****-7890"},
            {"vanCompany", "KIS"},
            {"approvalNumber", "30012345"},
            {"approvalAt", UnixMs(MinutesFromNow(AApprovalMinutes))},
            {"instalment", 0},
            {"charge", ACharge},
            {"canceledAt", ACanceled ? json(UnixMs(MinutesFromNow(AApprovalMinutes + 5))) : json()},
            {"cancelReason", nullptr},
            {"isCanceled", ACanceled},
            {"createdAt", UnixMs(MinutesFromNow(AApprovalMinutes))},
            {"updatedAt", UnixMs(MinutesFromNow(AApprovalMinutes))}};
}

// ADeferred is what the rider was to collect at the door, the amount the payments' total is
// measured against in MatchesDeferred.
json Delivery(double AId, std::int64_t ADeferred = 0)
{
    return {{"deliveryId", AId},
            {"deliveryAgencyId", "qorvan"},
            {"deliveryType", "AGENCY"},
            {"status", "DROP_FINISHED"},
            {"driverPhone", "01098765432"},
            {"paymentCashPrice", ADeferred}};
}

using CompletedRules = OrderWindowTest;

TEST_F(CompletedRules, TheReorderIsAllowedForThreeHoursAfterTheOrderEnded)
{
    struct TCase
    {
        const char *Name;
        json Statuses;
        bool Open;
    };
    // The limit is inclusive: 180 minutes is still open and 181 is not. Of several finishes the
    // last one counts, so 300 and 60 minutes ago is open. A cancellation outweighs a later finish:
    // cancelled 190 minutes ago and finished 60 ago is closed. An order with no end yet stays open
    // however old its statuses are.
    const TCase cases[] = {
        {"finished 2 h 59 min ago", json::array({Status("FINISHED", -179)}), true},
        {"finished 3 h 1 min ago", json::array({Status("FINISHED", -181)}), false},
        {"finished exactly 3 h ago", json::array({Status("FINISHED", -180)}), true},
        {"cancelled exactly 3 h ago", json::array({Status("CANCELED", -180)}), true},
        {"cancelled 4 h ago, never finished", json::array({Status("CANCELED", -240)}), false},
        {"finished twice, the last 1 h ago",
         json::array({Status("FINISHED", -300), Status("FINISHED", -60)}), true},
        {"finished 1 h ago but cancelled 3 h 10 min ago",
         json::array({Status("CANCELED", -190), Status("FINISHED", -60)}), false},
        {"not ended", json::array({Status("ACCEPTED", -600)}), true},
    };
    for (const TCase &c : cases) {
        const auto order = MakeOrder(Finished({{"orderStatuses", c.Statuses}}));
        // The moment is passed in, and the cases at exactly three hours hold because the clock has
        // not moved since the statuses were built.
        EXPECT_EQ(ReorderWindowOpen(*order, Now()), c.Open) << c.Name;
    }
}

TEST_F(CompletedRules, TheSectionsAndButtonsFollowTheOrder)
{
    struct TCase
    {
        const char *Name;
        json More;
        bool ReadOnly;
        TCompletedDetailView Expected;
    };
    const json delivered = json::array({Delivery(8101)});
    const json card = json::array({Payment(1, "CARD", 20000, -100)});
    const json cash = json::array({Payment(1, "CASH", 20000, -100)});
    // The expected flags are positional, in the order the view declares them: the first is the
    // single delivery, the second the list of deliveries, the third a hand-over that is not a
    // delivery, the fifth the photo, the sixth the payments and the last the reorder. The reorder
    // needs a delivery order that is not read-only, masked or a reservation; being cancelled does
    // not rule it out. Adding a field to the view in the middle shifts these lists.
    const TCase cases[] = {
        {"a delivery paid by card",
         {{"deliveries", delivered}, {"payments", card}},
         false,
         {true, false, false, false, false, true, true}},
        {"read-only: no reorder",
         {{"deliveries", delivered}},
         true,
         {true, false, false, false, false, false, false}},
        {"masked",
         {{"deliveries", delivered}, {"isMasked", true}},
         false,
         {true, false, false, false, false, false, false}},
        {"a reservation",
         {{"deliveries", delivered}, {"isReservation", true}},
         false,
         {true, false, false, false, false, false, false}},
        {"paid in cash only",
         {{"deliveries", delivered}, {"payments", cash}},
         false,
         {true, false, false, false, false, false, true}},
        {"a packing order with a card payment",
         {{"serveType", "PACKING"}, {"payments", card}},
         false,
         {false, false, false, false, false, true, false}},
        {"a photo at the door",
         {{"deliveries",
           json::array({With(Delivery(8101), {{"dropImageUrl", "https://127.0.0.1/p/1.jpg"}})})}},
         false,
         {true, false, false, false, true, false, true}},
        // A second rider sent after the first: the list of both, with their own buttons.
        {"several deliveries",
         {{"deliveries",
           json::array({With(Delivery(8101), {{"dropImageUrl", "https://127.0.0.1/p/1.jpg"}}),
                        With(Delivery(8102), {{"additionType", "OVERLOAD"}})})}},
         false,
         {false, true, false, false, false, false, true}},
        // An added delivery that was refused never counts: the order is one delivery.
        {"an added delivery refused",
         {{"deliveries",
           json::array({Delivery(8101), With(Delivery(8102), {{"additionType", "OVERLOAD"},
                                                              {"status", "REJECTED"}})})}},
         false,
         {true, false, false, false, false, false, true}},
        {"a packing order handed over by a rider",
         {{"serveType", "PACKING"}, {"deliveries", delivered}},
         false,
         {false, false, true, false, false, false, false}},
        {"a cancelled delivery",
         {{"status", "CANCELED"},
          {"deliveries", json::array({With(Delivery(8101), {{"status", "CANCELED"}})})}},
         false,
         {true, false, false, false, false, false, true}},
    };
    for (const TCase &c : cases) {
        const auto order = MakeOrder(Finished(c.More));
        const TCompletedDetailView view = BuildCompletedDetailView(*order, c.ReadOnly);
        // Compared one by one, so a failure names both the flag and the case.
        EXPECT_EQ(view.ShowDeliveryInfo, c.Expected.ShowDeliveryInfo) << c.Name;
        EXPECT_EQ(view.ShowDeliveriesList, c.Expected.ShowDeliveriesList) << c.Name;
        EXPECT_EQ(view.ShowNonDeliveryInfo, c.Expected.ShowNonDeliveryInfo) << c.Name;
        EXPECT_EQ(view.ShowDropImage, c.Expected.ShowDropImage) << c.Name;
        EXPECT_EQ(view.ShowPayments, c.Expected.ShowPayments) << c.Name;
        EXPECT_EQ(view.ShowReorder, c.Expected.ShowReorder) << c.Name;
    }
}

// The sum is 10000 by card plus 5000 from the balance, 15000, the same as the delivery was to
// collect. Counting the cancelled 10000 or the 3000 in cash would break both the total and the
// match. Two kinds paid together give the complex kind.
TEST_F(CompletedRules, ThePaymentsAddUpWhatWasPaidAndListTheNewestFirst)
{
    // A cancelled card payment of 10000 beside a paid one, and a balance payment: the paid ones
    // count, every one is listed, newest approval first; cash is neither counted nor listed.
    const auto order =
        MakeOrder(Finished({{"deliveries", json::array({Delivery(8101, 15000)})},
                            {"payments", json::array({Payment(1, "CARD", 10000, -120, true, 8101),
                                                      Payment(2, "CASH", 3000, -10),
                                                      Payment(3, "CARD", 10000, -90, false, 8101),
                                                      Payment(4, "MARVO_MONEY", 5000, -60)})}}));
    const TPaymentSummaryView sum = BuildPaymentSummary(*order);
    EXPECT_EQ(sum.KindKey, QStringLiteral("text.Commons.ComplexPayment"));
    EXPECT_EQ(sum.Total, 15000);
    EXPECT_EQ(sum.TotalText, QStringLiteral("15,000"));
    EXPECT_TRUE(sum.MatchesDeferred);

    // Approvals lie 60, 90 and 120 minutes back for payments 4, 3 and 2 places earlier in line,
    // payment 1, so the rows come out as balance, card, cancelled card. The clock stands at 12:00:
    // the card paid 90 minutes ago reads 10:30, and the cancelled one, approved at 10:00, reads
    // 10:05.
    const std::vector<TPaymentRowView> rows = BuildPaymentRows(*order);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(PaymentRowsSkipFirst(*order)); // the cash payment is the newest
    EXPECT_EQ(rows[0].KindText, T("text.Commons.addedMarvoMoney"));
    EXPECT_FALSE(rows[0].Card);
    EXPECT_EQ(rows[1].KindText, T("text.Orders.Commons.CardApproved"));
    // Found through delivery id 8101, which the card payments carry and the balance payment does
    // not.
    EXPECT_EQ(rows[1].RiderPhone, QStringLiteral("010-9876-5432"));
    EXPECT_EQ(rows[1].CardText, QStringLiteral("국민카드 1234-56**-****-7890"));
    EXPECT_EQ(rows[2].KindText, T("text.Orders.Commons.CardApprovalCanceled"));
    EXPECT_TRUE(rows[2].Canceled);
    // A cancelled payment shows when it was cancelled.
    EXPECT_EQ(rows[2].TimeText, QStringLiteral("2026-03-14 10:05:00"));
    EXPECT_EQ(rows[1].TimeText, QStringLiteral("2026-03-14 10:30:00"));
    EXPECT_EQ(rows[2].ChargeText, QStringLiteral("10,000원"));
}

// Adding 5000 to the largest 64-bit value would overflow, which is undefined for signed integers
// in C++. The sum has to stop at the largest value instead, and then it does not match the 15000
// to be collected.
TEST_F(CompletedRules, ThePaymentsTotalStaysAtTheLimitWhenCardAndBalanceTogetherPassIt)
{
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    const auto order = MakeOrder(
        Finished({{"deliveries", json::array({Delivery(8101, 15000)})},
                  {"payments", json::array({Payment(1, "CARD", largest, -100, false, 8101),
                                            Payment(2, "MARVO_MONEY", 5000, -60)})}}));
    const TPaymentSummaryView sum = BuildPaymentSummary(*order);
    EXPECT_EQ(sum.Total, largest);
    EXPECT_FALSE(sum.MatchesDeferred);
}

// With nothing left standing the text is a dash, yet the kind still says card and the cancelled
// payment keeps its row. The match depends on the amount to collect alone: 0 agrees with nothing
// paid, 8000 does not.
TEST_F(CompletedRules, EveryPaymentCancelledSumsToADashInRedUnlessNothingWasToBeCollected)
{
    for (const std::int64_t deferred : {std::int64_t(0), std::int64_t(8000)}) {
        const auto order = MakeOrder(
            Finished({{"deliveries", json::array({Delivery(8101, deferred)})},
                      {"payments", json::array({Payment(1, "CARD", 8000, -100, true)})}}));
        const TPaymentSummaryView sum = BuildPaymentSummary(*order);
        EXPECT_EQ(sum.TotalText, QStringLiteral("-"));
        EXPECT_EQ(sum.KindKey, QStringLiteral("text.Commons.paymentPaidByCard"));
        EXPECT_EQ(sum.MatchesDeferred, deferred == 0) << deferred;
        EXPECT_EQ(BuildPaymentRows(*order).size(), 1u);
    }
}

} // namespace
