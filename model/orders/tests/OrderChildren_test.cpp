/*
 * Checks how the records that hang off an order are read from JSON, queried and written back. The
 * first tests load JSON values straight through FromJson and ask the lists and records for derived
 * answers. The later ones build text and send it through ReadRecordJsonText once per
 * TJsonTextParser, and the charge suites also replay a parsed value through FromJson, expecting
 * the same outcome by each road. Those suites splice a case's members into a fixed text, read it,
 * and compare the charges flattened to strings. A record that already held values is usually read
 * over, so leftovers show up.
 */
#include "UConvertUtils.h"
#include "UFendixModel.JsonText.h"
#include "UOrderStatuses.h"
#include "UOrderTimelines.h"
#include "UOrders.h"
#include "UPayments.h"
#include "UReorderRelations.h"
#include "support/OrdersTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace orders_test;

// Of the ACCEPTED entries for order 5001, id 2 is three minutes later than id 1 and wins. Id 3 is
// later still but belongs to order 5002, so the lookup has to filter by order before it compares
// times. Ids 4 and 5 share one time, and the earlier in the list is kept, which a "later or equal"
// comparison would break.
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
    // Asserted rather than expected, because the next line dereferences the result.
    ASSERT_NE(list.GetLastOrderAccepted(5001), nullptr);
    EXPECT_EQ(list.GetLastOrderAccepted(5001)->GetOrderStatusId(), 2);
    EXPECT_EQ(list.GetLastOrderCanceled(5001)->GetOrderStatusId(), 4);
    EXPECT_EQ(list.GetLastOrderFinished(5001), nullptr); // no time: never the latest
    // A status with no entry for the order gives a null pointer, so callers must check before use.
    EXPECT_EQ(list.GetLastOrderCreated(5001), nullptr);
    EXPECT_EQ(list.GetLastOrderPrepared(5001), nullptr);
}

// Payment 1 is cancelled: its 10000 is missing from the card total, yet it still raises the card
// count to 2. Payments 3 and 4 carry no isCanceled key and are summed, so a missing flag reads as
// not cancelled.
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
    // With no cash payment in the list the answers are false and 0, not an error.
    EXPECT_FALSE(list.HasPaidCash());
    EXPECT_EQ(list.TotalCashPaid(), 0);
    // Sums do not wrap.
    EXPECT_EQ(list.TotalMarvoMoneyPaid(), 2LL * 2147483647);
    // 8000 + 4294967294 = 4294975294, more than 32 bits hold. The 2LL keeps the expected value
    // itself from overflowing as an int product.
    EXPECT_EQ(list.TotalPaid(), 8000 + 2LL * 2147483647);
    // The Korean reason has to come back unchanged from the UTF-8 round trip, and a time that was
    // never given is left out of the output rather than written as null.
    EXPECT_EQ(list[0]->ToJson()["cancelReason"], "고객 취소");
    EXPECT_FALSE(list[0]->ToJson().contains("createdAt"));
}

// An order counts as finished by itself when one entry has both the system editor and one of the
// known reasons. Neither is enough alone.
TEST(OrderTimelines, OnlyTheSystemFinishesAnOrderByItself)
{
    struct TCase
    {
        const char *Editor;
        const char *Reason;
        bool AutoCompleted;
    };
    // The first row has a known reason but a store user as editor. The last differs from the
    // second only in its capital A, so the reason is compared with case.
    const TCase cases[] = {
        {"STORE_USER", "automatic finish of unfinished order", false},
        {"INTERNAL_SYSTEM", "automatic finish of unfinished order", true},
        {"INTERNAL_SYSTEM", "complete untouched accepted order by system", true},
        {"INTERNAL_SYSTEM", "complete untouched self-delivery by system", true},
        {"INTERNAL_SYSTEM", "Automatic finish of unfinished order", false},
    };
    for (const TCase &c : cases) {
        TOrderTimelines timelines;
        // The plain memo entry comes first, so the answer cannot be taken from the first entry
        // alone.
        ASSERT_TRUE(timelines.FromJson(json::array(
            {{{"orderTimelineId", 1}, {"editorType", "STORE_USER"}, {"changeReason", "memo"}},
             {{"orderTimelineId", 2}, {"editorType", c.Editor}, {"changeReason", c.Reason}}})));
        EXPECT_EQ(timelines.IsAutoCompleted(), c.AutoCompleted) << c.Editor << " " << c.Reason;
    }
}

TEST(ReorderRelation, TheLimitTravelsAsUnixMillisecondsAndZeroRoundTrips)
{
    // The same object is read into several times below, so each step also shows what a read does
    // to values left by the one before.
    TReorderRelation relation;
    const TDateTime limit = At(2024, 6, 1, 11, 30);
    ASSERT_TRUE(relation.FromJson({{"orderId", 6001},
                                   {"parentOrderId", 5001},
                                   {"reorderType", "MISSOUT_PRODUCT"},
                                   {"limitReorderTime", UnixMs(limit)}}));
    // The time is a floating-point value that went through whole milliseconds and back, hence the
    // comparison with a tolerance.
    EXPECT_DOUBLE_EQ(relation.LimitReorderTime(), limit);
    EXPECT_EQ(relation.GetReorderType(), TOrdersReorderType::ortMissoutProduct);
    EXPECT_EQ(relation.ToJson()["limitReorderTime"], UnixMs(limit));

    // This JSON has no limit key, and the limit from the read above must not survive it: a missing
    // key clears the field to 0.
    ASSERT_TRUE(relation.FromJson({{"orderId", 6001}, {"parentOrderId", 0}}));
    EXPECT_EQ(relation.LimitReorderTime(), 0);
    const json written = relation.ToJson();
    // Zero, which stands for no limit, is not left out but written as whatever DateTimeToUnix
    // gives for it. The reader has to turn that same number back into exactly 0, otherwise an
    // order without a limit would gain one after being saved.
    EXPECT_EQ(written["limitReorderTime"], TConvertUtil::DateTimeToUnix(0));
    TReorderRelation back;
    ASSERT_TRUE(back.FromJson(written));
    EXPECT_EQ(back.LimitReorderTime(), 0);

    // Text that is no number is refused with an exception, not taken as no limit.
    EXPECT_THROW(relation.FromJson({{"limitReorderTime", "soon"}}), EConvertError);

    TReorderRelation copy;
    // The limit was cleared by the second read, so it is set again to give FromModel something
    // other than the default to copy.
    relation.SetLimitReorderTime(limit);
    copy.FromModel(relation, TAssignOp::aoCopy);
    EXPECT_DOUBLE_EQ(copy.LimitReorderTime(), limit);
}

// A reorder limit read from text by either parser: null counts as a missing key (no limit), and
// of a key given twice the last value counts, null or not.
TEST(ReorderRelation, ANullLimitIsNoneAndTheLastOfTwiceGivenCounts)
{
    const std::int64_t limitMs = UnixMs(At(2024, 6, 1, 11, 30));
    const std::string limit = std::to_string(limitMs);
    struct TCase
    {
        // Placed right after the orderId and its comma, so it must hold at least one member and
        // must not start with a comma.
        std::string Members;
        bool IsRead;
        // Zero means no limit. Not looked at when IsRead is false.
        TDateTime Expected;
    };
    // The last two rows hold the same two values in opposite order. "soon" followed by null reads
    // well, null followed by "soon" throws, so a value may only be converted once it is known to
    // be the last for its key.
    const TCase cases[] = {
        {R"("limitReorderTime":null)", true, 0},
        {R"("limitReorderTime":)" + limit, true, At(2024, 6, 1, 11, 30)},
        {R"("limitReorderTime":)" + limit + R"(,"limitReorderTime":null)", true, 0},
        {R"("limitReorderTime":null,"limitReorderTime":)" + limit, true, At(2024, 6, 1, 11, 30)},
        {R"("limitReorderTime":"soon","limitReorderTime":null)", true, 0},
        {R"("limitReorderTime":null,"limitReorderTime":"soon")", false, 0},
    };
    for (const TCase &c : cases) {
        for (const TJsonTextParser parser :
             {TJsonTextParser::Simdjson, TJsonTextParser::Nlohmann}) {
            SCOPED_TRACE(c.Members);
            TReorderRelation relation;
            // Starts from a limit that matches no expected result, so a read that leaves the field
            // untouched fails the test instead of passing by luck.
            relation.SetLimitReorderTime(At(2024, 1, 1, 9, 0));
            const std::string text = R"({"orderId":6001,)" + c.Members + "}";
            if (!c.IsRead) {
                // Both parsers have to report the bad value by throwing the same exception type,
                // not by returning false.
                EXPECT_THROW(ReadRecordJsonText(relation, text, false, parser), EConvertError);
                continue;
            }
            EXPECT_TRUE(ReadRecordJsonText(relation, text, false, parser));
            EXPECT_DOUBLE_EQ(relation.LimitReorderTime(), c.Expected);
        }
    }
}

// A delivery quote's charges inside an order, whichever way the order's text is read (each
// parser, or a parsed value replayed): an array is read charge by charge; no charges when the key
// is missing, null or holds no array; an array with a charge that cannot be read fails the
// order's read and leaves the quote empty. A key given twice counts with its last value.
struct TQuoteChargesCase
{
    // Also becomes the suffix of the test's name, so it must be unique in the suite and made of
    // letters, digits or underscores.
    const char *Name;
    std::string Members; // the quote's members after its agency
    // The expected result of the whole order's read. It also decides whether the quote's agency
    // should be filled or empty.
    bool OrderRead;
    std::vector<std::string> Charges; // "type charge dataType"
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of a
// dump of its bytes.
void PrintTo(const TQuoteChargesCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

// ACase.Members must be empty or start with a comma, as it follows directly on the agency. The
// status stands after the quote, so a reader has to get past the charges to reach it.
std::string QuoteChargesText(const TQuoteChargesCase &ACase)
{
    return R"({"orderId":1,"preDeliveryPossible":{"deliveryAgencyId":"qorvan")" + ACase.Members
           + R"(},"status":"CREATED"})";
}

// Flattens the charges, in list order, to strings that a case can spell out. A charge read without
// a dataType shows as NONE, for example "DISTANCE 300 NONE".
std::vector<std::string> ChargesOf(const TOrder &AOrder)
{
    std::vector<std::string> charges;
    for (const TDeliveryExtraCharge *charge : AOrder.PreDeliveryPossible().ExtraCharges())
        charges.push_back(EnumToWire(charge->GetChargeType()).toStdString() + " "
                          + std::to_string(charge->GetCharge()) + " "
                          + EnumToWire(charge->GetDataType()).toStdString());
    return charges;
}

class QuoteCharges : public ::testing::TestWithParam<TQuoteChargesCase>
{
};

TEST_P(QuoteCharges, AreReadFromAnArrayAndOnlyFromOne)
{
    const TQuoteChargesCase &tc = GetParam();
    const std::string text = QuoteChargesText(tc);
    // Shared by the three roads so that they are held to identical results. The trace adds the
    // road to a failure, which the line number alone would not tell.
    const auto check = [&](const TOrder &AOrder, bool ARead, const char *ARoad) {
        SCOPED_TRACE(ARoad);
        EXPECT_EQ(ARead, tc.OrderRead);
        EXPECT_EQ(ChargesOf(AOrder), tc.Charges);
        // The quote's own fields are read, or emptied with its charges when the order failed.
        EXPECT_EQ(AOrder.PreDeliveryPossible().GetDeliveryAgencyId(),
                  tc.OrderRead ? QStringLiteral("qorvan") : QString());
    };
    for (const TJsonTextParser parser : {TJsonTextParser::Simdjson, TJsonTextParser::Nlohmann}) {
        // Each read goes into an order that held two other charges before.
        TOrder order;
        // The seed case gives only the members that QuoteChargesText uses; its other fields play
        // no part.
        ASSERT_TRUE(order.FromJson(json::parse(QuoteChargesText(
            {"",
             R"(,"extraCharges":[{"type":"AREA","charge":1},{"type":"NIGHT","charge":2}])",
             true,
             {}}))));
        // Without this check an empty list after the read could mean that the seed never held
        // anything.
        ASSERT_EQ(order.PreDeliveryPossible().ExtraCharges().Count(), 2);
        // A charge that cannot be read makes the order's read return false rather than throw, so
        // the result is kept and compared.
        const bool read = ReadRecordJsonText(order, text, false, parser);
        check(order, read, parser == TJsonTextParser::Simdjson ? "simdjson" : "nlohmann");
    }
    // This order starts empty, so the replay road checks what is read but not that older charges
    // are dropped.
    TOrder replayed;
    const bool read = replayed.FromJson(json::parse(text));
    check(replayed, read, "replayed");
}

// A charge given as the text "300" reads like a number, while 1.5 fails. An object or a text in
// place of the array only means no charges, but a 5 inside an array fails the order. In the last
// case the good AREA charge of the first array must not show up after the second one fails.
INSTANTIATE_TEST_SUITE_P(
    Texts, QuoteCharges,
    ::testing::Values(
        TQuoteChargesCase{
            "AnArray",
            R"(,"extraCharges":[{"dataType":"FIXED","type":"WEATHER","charge":500},{"type":"DISTANCE","charge":"300"}])",
            true,
            {"WEATHER 500 FIXED", "DISTANCE 300 NONE"}},
        TQuoteChargesCase{"Missing", "", true, {}},
        TQuoteChargesCase{"Null", R"(,"extraCharges":null)", true, {}},
        TQuoteChargesCase{"Empty", R"(,"extraCharges":[])", true, {}},
        TQuoteChargesCase{"AnObject", R"(,"extraCharges":{"type":"AREA","charge":1})", true, {}},
        TQuoteChargesCase{"AText", R"(,"extraCharges":"AREA")", true, {}},
        TQuoteChargesCase{
            "AChargeThatIsNoObject", R"(,"extraCharges":[{"type":"AREA"},5])", false, {}},
        TQuoteChargesCase{
            "AFractionalCharge", R"(,"extraCharges":[{"type":"AREA","charge":1.5}])", false, {}},
        TQuoteChargesCase{"AnArrayThenText",
                          R"(,"extraCharges":[{"type":"AREA","charge":1}],"extraCharges":"x")",
                          true,
                          {}},
        TQuoteChargesCase{"TextThenAnArray",
                          R"(,"extraCharges":"x","extraCharges":[{"type":"AREA","charge":1}])",
                          true,
                          {"AREA 1 NONE"}},
        TQuoteChargesCase{
            "AnArrayThenAFailingOne",
            R"(,"extraCharges":[{"type":"AREA","charge":1}],"extraCharges":[{"charge":true},7])",
            false,
            {}}),
    [](const ::testing::TestParamInfo<TQuoteChargesCase> &AInfo) {
        // The returned text ends the test's full name, as in
        // Texts/QuoteCharges.AreReadFromAnArrayAndOnlyFromOne/AnArray, which is what a test filter
        // matches.
        return std::string(AInfo.param.Name);
    });

// A delivery's charges, whichever way its text is read (each parser, or a parsed value
// replayed), on its own and inside an order: types and amounts as the text gives them (a
// number's or an object's text for a type); an element that is no object is a charge with
// nothing in it; a missing or null key leaves the charges the delivery held, an empty array
// empties them. A key that holds no array, or an amount that is no whole number of an int, fails
// the read: a throw from the delivery's own read, the order's read false. A key given twice counts
// with its last value.
struct TDeliveryChargesCase
{
    const char *Name;
    std::string Members; // the delivery's members after its status
    // When false, Charges is ignored: the delivery's own read must throw and the order must hold
    // no delivery.
    bool IsRead;
    std::vector<std::string> Charges; // "type charge", when read; the two held before: kept
};

void PrintTo(const TDeliveryChargesCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

// Both the state each delivery starts from and the mark for "kept". The order check turns this
// exact value into an empty list, so no case may use the same two charges as something newly read.
const std::vector<std::string> kHeldCharges = {"AREA 1", "NIGHT 2"};

// AMembers must be empty or start with a comma, as it follows directly on the status.
std::string DeliveryChargesText(const std::string &AMembers)
{
    return R"({"deliveryId":7,"orderId":1,"status":"ALLOCATED")" + AMembers + "}";
}

// The type is kept as text here, not as an enum, so types such as BUSY or the text of a JSON
// object come through as they were given.
std::vector<std::string> ChargesOf(const TDelivery &ADelivery)
{
    std::vector<std::string> charges;
    for (const TExtraCharge &charge : ADelivery.ExtraCharges())
        charges.push_back(charge.ChargeType.toStdString() + " " + std::to_string(charge.Charge));
    return charges;
}

class DeliveryCharges : public ::testing::TestWithParam<TDeliveryChargesCase>
{
};

// Each text is read over a delivery that already holds two charges, and then as the only delivery
// of an order. The two differ for a missing or null key, where only the first has anything to
// keep.
TEST_P(DeliveryCharges, AreReadAsTheirTextGivesThem)
{
    const TDeliveryChargesCase &tc = GetParam();
    const std::string text = DeliveryChargesText(tc.Members);
    const std::string held = DeliveryChargesText(
        R"(,"extraCharges":[{"type":"AREA","charge":1},{"type":"NIGHT","charge":2}])");
    // Takes the read as a function so that both parsers and the replay share the checks. A failed
    // ASSERT returns from this lambda only, so the remaining roads still run.
    const auto readAlone = [&](const std::function<bool(TDelivery &)> &ARead, const char *ARoad) {
        SCOPED_TRACE(ARoad);
        TDelivery delivery;
        ASSERT_TRUE(ReadRecordJsonText(delivery, held, false));
        // Proves the starting state, without which "kept" and "newly read" could not be told
        // apart.
        ASSERT_EQ(ChargesOf(delivery), kHeldCharges);
        if (!tc.IsRead) {
            EXPECT_THROW(ARead(delivery), EConvertError);
            return;
        }
        EXPECT_TRUE(ARead(delivery));
        EXPECT_EQ(ChargesOf(delivery), tc.Charges);
        // The delivery's other fields must still be read, whatever became of the charges.
        EXPECT_EQ(delivery.GetStatus(), TDeliveriesStatus::dsAllocated);
    };
    const std::string orderText = R"({"orderId":1,"status":"CREATED","deliveries":[)" + text + "]}";
    for (const TJsonTextParser parser : {TJsonTextParser::Simdjson, TJsonTextParser::Nlohmann}) {
        const char *road = parser == TJsonTextParser::Simdjson ? "simdjson" : "nlohmann";
        readAlone(
            [&](TDelivery &ADelivery) {
                return ReadRecordJsonText(ADelivery, text, false, parser);
            },
            road);
        // Inside an order, the delivery is a new one: charges it kept are none.
        SCOPED_TRACE(road);
        TOrder order;
        EXPECT_EQ(ReadRecordJsonText(order, orderText, false, parser), tc.IsRead);
        if (tc.IsRead) {
            ASSERT_EQ(order.Deliveries().Count(), 1);
            EXPECT_EQ(ChargesOf(*order.Deliveries()[0]),
                      tc.Charges == kHeldCharges ? std::vector<std::string>() : tc.Charges);
        } else {
            // A delivery whose charges fail is not left half filled in the order's list.
            EXPECT_EQ(order.Deliveries().Count(), 0);
        }
    }
    // Outside the loop because no text parser is chosen here: the value is already parsed when the
    // delivery sees it.
    readAlone([&](TDelivery &ADelivery) { return ADelivery.FromJson(json::parse(text)); },
              "replayed");
}

// The amount " 300 " is trimmed and read, but "" fails, and so does 500.0 although it is whole;
// 2147483648 is one more than an int holds. A null amount is 0. Elements that are no objects give
// " 0": an empty type, a blank and a zero. In AnArrayThenNull the result is the held charges, not
// BUSY 1, so a first array must not be applied before a later value of the same key has been seen.
INSTANTIATE_TEST_SUITE_P(
    Texts, DeliveryCharges,
    ::testing::Values(
        TDeliveryChargesCase{"AnArray",
                             R"(,"extraCharges":[{"type":"DISTANCE","charge":500},)"
                             R"({"charge":" 300 ","type":"WEATHER","dataType":"FIXED"}])",
                             true,
                             {"DISTANCE 500", "WEATHER 300"}},
        TDeliveryChargesCase{"Missing", "", true, kHeldCharges},
        TDeliveryChargesCase{"Null", R"(,"extraCharges":null)", true, kHeldCharges},
        TDeliveryChargesCase{"Empty", R"(,"extraCharges":[])", true, {}},
        TDeliveryChargesCase{
            "AnObject", R"(,"extraCharges":{"type":"AREA","charge":1})", false, {}},
        TDeliveryChargesCase{"AText", R"(,"extraCharges":"AREA")", false, {}},
        TDeliveryChargesCase{"ANumber", R"(,"extraCharges":3)", false, {}},
        TDeliveryChargesCase{
            "ElementsThatAreNoObjects",
            R"(,"extraCharges":[5,null,"x",[1,{"type":"B"}],{"type":"C","charge":-3},false])",
            true,
            {" 0", " 0", " 0", " 0", "C -3", " 0"}},
        TDeliveryChargesCase{
            "MembersOfOtherKinds",
            R"(,"extraCharges":[{"type":7,"charge":null},{"type":null},{"type":{"b":[1,true],"a":null}},)"
            R"({"type":true,"charge":"-4"},{"type":2.5,"other":{"charge":9}},{"type":"","charge":0}])",
            true,
            {"7 0", " 0", R"({"b":[1,true],"a":null} 0)", "true -4", "2.5 0", " 0"}},
        TDeliveryChargesCase{
            "AFractionalCharge", R"(,"extraCharges":[{"type":"AREA","charge":1.5}])", false, {}},
        TDeliveryChargesCase{
            "AWholeChargeWrittenAsAFraction", R"(,"extraCharges":[{"charge":500.0}])", false, {}},
        TDeliveryChargesCase{"ABooleanCharge", R"(,"extraCharges":[{"charge":true}])", false, {}},
        TDeliveryChargesCase{
            "AnObjectCharge", R"(,"extraCharges":[{"charge":{"v":1}}])", false, {}},
        TDeliveryChargesCase{
            "AChargeBeyondAnInt", R"(,"extraCharges":[{"charge":2147483648}])", false, {}},
        TDeliveryChargesCase{"AnEmptyTextCharge", R"(,"extraCharges":[{"charge":""}])", false, {}},
        TDeliveryChargesCase{"AGoodChargeThenABadOne",
                             R"(,"extraCharges":[{"type":"AREA","charge":1},{"charge":"x"}])",
                             false,
                             {}},
        TDeliveryChargesCase{
            "AMemberGivenTwice",
            R"(,"extraCharges":[{"type":"AREA","charge":1,"type":"NIGHT","charge":2}])",
            true,
            {"NIGHT 2"}},
        TDeliveryChargesCase{"AnArrayThenNull",
                             R"(,"extraCharges":[{"type":"BUSY","charge":1}],"extraCharges":null)",
                             true, kHeldCharges},
        TDeliveryChargesCase{"AnArrayThenText",
                             R"(,"extraCharges":[{"type":"BUSY","charge":1}],"extraCharges":"x")",
                             false,
                             {}},
        TDeliveryChargesCase{"TextThenAnArray",
                             R"(,"extraCharges":"x","extraCharges":[{"type":"BUSY","charge":1}])",
                             true,
                             {"BUSY 1"}},
        TDeliveryChargesCase{
            "AnArrayThenAnother",
            R"(,"extraCharges":[{"type":"BUSY","charge":1}],)"
            R"("extraCharges":[{"type":"PEAK","charge":2},{"type":"RAIN","charge":3}])",
            true,
            {"PEAK 2", "RAIN 3"}}),
    [](const ::testing::TestParamInfo<TDeliveryChargesCase> &AInfo) {
        return std::string(AInfo.param.Name);
    });

// Read on its own, a quote whose charges cannot be read throws as a list read does, and keeps
// no charges.
TEST(PreDeliveryPossible, ChargesThatCannotBeReadFailItsRead)
{
    // The quote starts with one charge, so the count of 0 at the end shows that a failed read
    // drops the old charges as well.
    TPreDeliveryPossible quote;
    ASSERT_TRUE(quote.FromJson(json::parse(R"({"extraCharges":[{"type":"AREA","charge":1}]})")));
    ASSERT_EQ(quote.ExtraCharges().Count(), 1);
    // The quote's own read reports the fraction as EInvalidOperation, whereas a delivery's own
    // read throws EConvertError. Code that catches one does not thereby handle the other.
    EXPECT_THROW(quote.FromJson(json::parse(R"({"extraCharges":[{"charge":0.5}]})")),
                 EInvalidOperation);
    EXPECT_EQ(quote.ExtraCharges().Count(), 0);
}

} // namespace
