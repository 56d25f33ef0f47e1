/*
 * Checks how a delivery, its statuses, messages and charges, and a list of deliveries are read
 * from JSON, written back, and questioned about status, price and display order. Builder functions
 * make the JSON, and the tests pass it through the model's own readers before querying the
 * objects, so most values arrive by parsing and a few by setters. Times are minute offsets from
 * one fixed moment, and those offsets decide what counts as newest or oldest. Each test builds its
 * own objects; those that count log lines install a capturing logger for their scope.
 */
#include "CapturingLogger.h"
#include "UDeliveries.h"
#include "UFendixModel.JsonStream.h"
#include "USystemTimes.h"
#include "support/OrdersTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using namespace orders_test;

const std::int64_t kAt1000 = UnixMs(At(2024, 6, 1, 10, 0));
const std::int64_t kMinute = 60000;

json StatusJson(int AId, double ADeliveryId, const char *AStatus, std::int64_t AChangedAt)
{
    return {{"deliveryStatusId", AId},
            {"deliveryId", ADeliveryId},
            {"status", AStatus},
            {"changedAt", AChangedAt}};
}

json MessageJson(double AId, const char *ASender, const char *AText, std::int64_t ACreatedAt)
{
    return {{"deliveryMessageId", AId}, {"deliveryId", 7001}, {"riderId", "R-1"},
            {"sender", ASender},        {"message", AText},   {"riderName", "박라이더"},
            {"createdAt", ACreatedAt}};
}

// Shared sample whose children are uneven in ways the tests rely on: one charge amount is a
// string, one charge type is in lower case, the latest status entry belongs to delivery 7002, and
// the messages are out of time order, at 3, 5 and 4 minutes. Changing an amount, id or offset
// shifts expected values in several tests below.
json FullDelivery()
{
    return DeliveryJson(
        7001, "ALLOCATED", kAt1000,
        {{"orderId", 5001},
         {"deliveryAgencyId", "marvento"},
         {"deliveryType", "AGENCY"},
         {"totalDeliveryPrice", 4000},
         {"deliveryPrice", 3500},
         {"VATPrice", 400},
         {"driverName", "박라이더"},
         {"driverPhone", "010-9999-0000"},
         {"pickupExpectedAt", kAt1000 + 15 * kMinute},
         {"parentDeliveryId", 0},
         {"additionType", ""},
         {"createType", "DEFAULT"},
         {"paymentCashPrice", 5000},
         {"paymentCardPrice", 0},
         {"prepaidPrice", 0},
         {"cancelType", "BAD_WEATHER"},
         {"extraCharges", json::array({{{"type", "DISTANCE"}, {"charge", 1000}},
                                       {{"type", "distance"}, {"charge", 70}},
                                       {{"type", "WEATHER"}, {"charge", "500"}}})},
         {"deliveryStatuses",
          json::array({StatusJson(1, 7001, "ACCEPTED", kAt1000),
                       StatusJson(2, 7001, "ALLOCATED", kAt1000 + kMinute),
                       StatusJson(3, 7001, "ALLOCATION_CHANGED", kAt1000 + 2 * kMinute),
                       StatusJson(4, 7002, "ALLOCATED", kAt1000 + 9 * kMinute)})},
         {"deliveryMessages",
          json::array({MessageJson(1, "RIDER", "출발합니다", kAt1000 + 3 * kMinute),
                       MessageJson(2, "STORE", "빨리 와주세요", kAt1000 + 5 * kMinute),
                       MessageJson(3, "RIDER", "네", kAt1000 + 4 * kMinute)})}});
}

std::vector<double> MessageIds(const TDeliveryMessageList &AList)
{
    std::vector<double> ids;
    for (const TDeliveryMessage *message : AList)
        ids.push_back(message->GetDeliveryMessageId());
    return ids;
}

TEST(Delivery, ReadsItsChildrenAndWritesThemBackWhole)
{
    TDelivery delivery;
    ASSERT_TRUE(delivery.FromJson(FullDelivery()));
    EXPECT_EQ(delivery.GetStatus(), TDeliveriesStatus::dsAllocated);
    EXPECT_EQ(delivery.GetCancelType(), TDeliveriesCancelType::dctBadWeather);
    ASSERT_EQ(delivery.ExtraCharges().size(), 3);
    EXPECT_EQ(delivery.ExtraCharges()[2].Charge, 500);
    // The entry of delivery 7002 is kept: reading does not filter by delivery id, the lookups do.
    EXPECT_EQ(delivery.DeliveryStatuses().Count(), 4);
    // The newest message is copied, and the list is left newest first.
    EXPECT_EQ(delivery.LastMessage().GetDeliveryMessageId(), 2);
    // Offsets of 5, 4 and 3 minutes give ids 2, 3, 1, although the input order was 1, 2, 3.
    EXPECT_EQ(MessageIds(delivery.DeliveryMessages()), (std::vector<double>{2, 3, 1}));

    const json written = delivery.ToJson();
    TDelivery back;
    ASSERT_TRUE(back.FromJson(written));
    // Catches a field written in a form the reader does not take back. A field that is not written
    // at all would go unnoticed here and needs an expectation of its own.
    EXPECT_EQ(back.ToJson(), written);
    EXPECT_EQ(back.LastMessage().GetMsg(), QStringLiteral("빨리 와주세요"));
    // The last message is derived from the message list on reading, so the second delivery has it
    // without a key for it.
    EXPECT_FALSE(written.contains("lastMessage"));
}

// The same partial object is first merged and then read whole, because the two treat a missing or
// null key differently. Merging keeps both lists; a whole read empties them, the null statuses and
// the absent messages alike. The charges follow another rule: without their key even a whole read
// keeps them, and here it takes Clear to drop them.
TEST(Delivery, AbsentAndNullChildrenByReadKind)
{
    TDelivery delivery;
    ASSERT_TRUE(delivery.FromJson(FullDelivery()));
    const json partial = {
        {"deliveryId", 7001}, {"deliveryStatuses", nullptr}, {"status", "PICKUP_FINISHED"}};
    ASSERT_TRUE(delivery.MergeFromJson(partial));
    EXPECT_EQ(delivery.DeliveryStatuses().Count(), 4);
    EXPECT_EQ(delivery.DeliveryMessages().Count(), 3);
    EXPECT_EQ(delivery.ExtraCharges().size(), 3); // no key: kept
    ASSERT_TRUE(delivery.FromJson(partial));
    EXPECT_EQ(delivery.DeliveryStatuses().Count(), 0);
    EXPECT_EQ(delivery.DeliveryMessages().Count(), 0);
    EXPECT_EQ(delivery.ExtraCharges().size(), 3);
    EXPECT_TRUE(delivery.LastMessage().GetMsg().isEmpty());
    delivery.Clear();
    EXPECT_TRUE(delivery.ExtraCharges().isEmpty());
    const json cleared = delivery.ToJson();
    // Empty charges lose their key while the empty lists are written as []. As a missing key keeps
    // the charges, a whole read of this JSON into another delivery would leave that one's charges
    // in place.
    EXPECT_FALSE(cleared.contains("extraCharges"));
    EXPECT_EQ(cleared["deliveryStatuses"], json::array());
    EXPECT_EQ(cleared["deliveryMessages"], json::array());
}

// Read on its own, a delivery lets the conversion error out to the caller; inside a list the same
// error costs just that element, as the next test shows.
TEST(Delivery, AChargeThatIsNotAnIntegerRaises)
{
    TDelivery delivery;
    EXPECT_THROW(delivery.FromJson(
                     {{"extraCharges", json::array({{{"type", "AREA"}, {"charge", "a lot"}}})}}),
                 EConvertError);
}

// A list of deliveries as a reply holds it, read as a stream and element by element from a parsed
// reply: the delivery in the middle, which its own rules refuse (its charges) or a field cannot
// hold, is left out with its line for the log, the others read, on either reader alike.
TEST(DeliveryList, ADeliveryRefusedCostsOnlyItselfOnEveryListReader)
{
    struct TCase
    {
        const char *Name;
        const char *Members; // the middle delivery's first members, as written
        const char *Problem; // in its log line
    };
    const TCase cases[] = {
        {"a charge that is no integer",
         R"("deliveryId":7002,"extraCharges":[{"type":"AREA","charge":"a lot"}])",
         "'a lot' is not a valid integer value"},
        {"a charge with a fraction", R"("deliveryId":7002,"extraCharges":[{"charge":1.5}])",
         "'1.5' is not a valid integer value"},
        {"charges that are no array", R"("deliveryId":7002,"extraCharges":"x")", "extraCharges"},
        {"an id with a fraction a double loses", R"("deliveryId":7002.0000000000000001)",
         "\"deliveryId\" cannot hold 7002.0000000000000001"},
    };
    // Works on text because a parsed 7002.0000000000000001 would already be rounded to 7002:
    // doubles of that size are about 9e-13 apart. For the middle delivery the default id is
    // removed and the raw members go in at position 1, just after the opening brace; the comma
    // fits because other members follow.
    const auto deliveryText = [](double AId, const std::string &AMembers) {
        json delivery = DeliveryJson(AId, "ALLOCATED", kAt1000, {{"orderId", 5001}});
        std::string text = delivery.dump();
        if (!AMembers.empty()) {
            delivery.erase("deliveryId");
            text = delivery.dump();
            text.insert(1, AMembers + ",");
        }
        return text;
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string text = "[" + deliveryText(7001, "") + "," + deliveryText(0, c.Members)
                                 + "," + deliveryText(7003, "") + "]";
        for (const bool isStream : {true, false}) {
            SCOPED_TRACE(isStream ? "as a stream" : "element by element");
            (void)TakeJsonReadRefusals();
            TDeliveryList list;
            if (isStream) {
                ASSERT_NO_THROW(ReadListJsonText(*list.JsonTarget(), text));
            } else {
                const TLiteralJson parsed(text);
                // Has to be alive while FromReplyJson runs, so that the element reader can still
                // see a number as it was written.
                const TJsonLiteralScope literals(parsed);
                ASSERT_NO_THROW(list.FromReplyJson(parsed.Value()));
            }
            ASSERT_EQ(list.Count(), 2);
            EXPECT_EQ(list[0]->GetDeliveryId(), 7001);
            EXPECT_EQ(list[1]->GetDeliveryId(), 7003);
            const TJsonReadRefusals refusals = TakeJsonReadRefusals();
            ASSERT_EQ(refusals.Count, 1);
            // The index is the position in the reply, counted from 0, and not in the resulting
            // list, where 7003 has moved up to 1.
            EXPECT_TRUE(refusals.Texts[0].startsWith(QStringLiteral("#1 UDeliveries.TDelivery: ")))
                << refusals.Texts[0].toStdString();
            EXPECT_TRUE(refusals.Texts[0].contains(QString::fromUtf8(c.Problem)))
                << refusals.Texts[0].toStdString();
        }
    }
}

TEST(Delivery, ANewDeliveryIsCreatedNowAndUnedited)
{
    // A fixed clock and a zero time span make the creation time exactly 10:00, however long the
    // test takes.
    TScopedLocalClock clock(At(2024, 6, 1, 10, 0));
    SystemTime()->SetTimeSpan(0);
    const TDelivery delivery;
    EXPECT_DOUBLE_EQ(delivery.GetCreatedAt(), At(2024, 6, 1, 10, 0));
    EXPECT_FALSE(delivery.Edited());
    EXPECT_TRUE(delivery.Added());
    EXPECT_TRUE(delivery.IsEmpty());
}

// A lookup takes the newest entry by time among those of the given delivery and kind. For 7001 the
// candidates are entry 2 at one minute and entry 3 at two, so 3 wins; entry 4 is later still but
// belongs to 7002. When nothing fits the result is null, so callers must check it before use.
TEST(DeliveryStatusList, TheLatestOfAKindAndTheChangedAllocationsView)
{
    TDelivery delivery;
    ASSERT_TRUE(delivery.FromJson(FullDelivery()));
    const TDeliveryStatusList &statuses = delivery.DeliveryStatuses();
    // ALLOCATION_CHANGED counts as an allocation when it is the newer one.
    ASSERT_NE(statuses.GetLastDeliveryAllocated(7001), nullptr);
    EXPECT_EQ(statuses.GetLastDeliveryAllocated(7001)->GetDeliveryStatusId(), 3);
    EXPECT_EQ(statuses.GetLastDeliveryAllocated(7002)->GetDeliveryStatusId(), 4);
    EXPECT_EQ(statuses.GetLastDeliveryAccepted(7001)->GetDeliveryStatusId(), 1);
    EXPECT_EQ(statuses.GetlastDeliveryCanceled(7001), nullptr);
    {
        // The view is a second list over the same entries and ends with this block; if it owned
        // them, the checks after it would read freed memory.
        const auto view = statuses.AllocationChangedList();
        ASSERT_EQ(view->Count(), 1);
        EXPECT_EQ(view->GetItem(0)->GetDeliveryStatusId(), 3);
    }
    EXPECT_EQ(statuses.Count(), 4); // freeing the view freed no entry (sanitizers watch)
    EXPECT_EQ(statuses.GetItem(2)->GetDeliveryStatusId(), 3);

    // With equal times the entry that comes first wins; a comparison that also replaced on equal
    // would return 11.
    TDeliveryStatusList tie;
    ASSERT_TRUE(tie.FromJson(json::array(
        {StatusJson(10, 1, "CANCELED", kAt1000), StatusJson(11, 1, "CANCELED", kAt1000)})));
    EXPECT_EQ(tie.GetlastDeliveryCanceled(1)->GetDeliveryStatusId(), 10);
}

// Filling the view picks by sender and sorts by ascending time: message 1 at three minutes and 3
// at four remain, and the store's message 2 drops out. The source keeps its count and its own
// newest message after the view is gone.
TEST(DeliveryMessageList, TheRiderViewIsOldestFirstAndOwnsNothing)
{
    TDelivery delivery;
    ASSERT_TRUE(delivery.FromJson(FullDelivery()));
    {
        TDeliveryMessageList riders;
        riders.SetRiderMessageList(delivery.DeliveryMessages());
        EXPECT_EQ(MessageIds(riders), (std::vector<double>{1, 3}));
    }
    EXPECT_EQ(delivery.DeliveryMessages().Count(), 3);
    EXPECT_EQ(delivery.DeliveryMessages().LastMessage()->GetDeliveryMessageId(), 2);
    TDeliveryMessageList empty;
    // Unlike the status lookups, which return null when nothing fits, this raises on an empty
    // list.
    EXPECT_THROW((void)empty.LastMessage(), EArgumentOutOfRangeException);
}

// ---------------------------------------------------------------------------------------------
// Predicates, counts and the display order

struct TDeliverySpec
{
    const char *Status;
    const char *Type = "AGENCY";
    const char *Addition = "";
    // Id of the delivery this one is added to, or 0 for a main delivery. Fill numbers from 1, so
    // the value is a position in the list counted from 1.
    double Parent = 0;
};

// Gives the deliveries ids 1, 2, 3 and so on with creation times a minute apart, so a higher id is
// also newer. The read replaces what the list held, which lets a test fill one list several times.
void Fill(TDeliveryList &AList, const std::vector<TDeliverySpec> &ASpecs)
{
    json array = json::array();
    double id = 1;
    for (const TDeliverySpec &spec : ASpecs) {
        array.push_back(DeliveryJson(id, spec.Status,
                                     kAt1000 + static_cast<std::int64_t>(id) * kMinute,
                                     {{"deliveryType", spec.Type},
                                      {"additionType", spec.Addition},
                                      {"parentDeliveryId", spec.Parent},
                                      {"totalDeliveryPrice", 1000},
                                      {"actualPayPrice", 20000},
                                      {"VATPrice", 100}}));
        ++id;
    }
    // A failure here returns from Fill and not from the calling test, which then goes on with
    // whatever the list holds.
    ASSERT_TRUE(AList.FromJson(array));
}

std::vector<double> DeliveryIds(const TDeliveryList &AList)
{
    std::vector<double> ids;
    for (const TDelivery *delivery : AList)
        ids.push_back(delivery->GetDeliveryId());
    return ids;
}

// CANCELED and FAILED also count as before allocation and before pickup, so a caller that wants
// live deliveries must ask IsDeliveryCanceled as well. ALLOCATION_CANCELED is not a cancelled
// delivery. Empty and unknown texts answer false to all three questions.
TEST(Delivery, StatusPredicatesFollowTheDeclaredOrder)
{
    TScopedCapturingLogger logs; // an unknown status is logged
    struct TCase
    {
        const char *Status;
        bool BeforeAllocated;
        bool BeforePickup;
        bool Canceled;
    };
    const TCase cases[] = {
        {"", false, false, false},
        {"CREATED", true, true, false},
        {"ALLOCATION_CANCELED", true, true, false},
        {"ALLOCATED", false, true, false},
        {"ARRIVED", false, true, false},
        {"PICKUP_FINISHED", false, false, false},
        {"DROP_FINISHED", false, false, false},
        {"CANCELED", true, true, true},
        {"FAILED", true, true, true},
        {"SOMETHING_NEW", false, false, false},
    };
    for (const TCase &c : cases) {
        TDelivery delivery;
        ASSERT_TRUE(delivery.FromJson({{"deliveryId", 1}, {"status", c.Status}}));
        EXPECT_EQ(delivery.IsBeforeAllocated(), c.BeforeAllocated) << c.Status;
        EXPECT_EQ(delivery.IsBeforePickupFinished(), c.BeforePickup) << c.Status;
        EXPECT_EQ(delivery.IsDeliveryCanceled(), c.Canceled) << c.Status;
    }
}

TEST(Delivery, AnUnknownStatusReadsAsNoneAndIsLoggedOnce)
{
    TScopedCapturingLogger logs;
    TDelivery delivery;
    ASSERT_TRUE(delivery.FromJson({{"status", "TELEPORTED"}}));
    EXPECT_EQ(delivery.GetStatus(), TDeliveriesStatus::dsNone);
    // Asked a second time on purpose of the count below: the repeated call must not log the same
    // text again.
    EXPECT_EQ(delivery.GetStatus(), TDeliveriesStatus::dsNone);
    EXPECT_EQ(logs.Logger().Count(QStringLiteral("MODEL_UNKNOWN_ENUM_TEXT")), 1);
    EXPECT_TRUE(logs.Logger().AllText().contains(QStringLiteral("TDelivery.status: TELEPORTED")));
}

// An enumeration field read from its text: an empty text is the member whose wire text is empty,
// a known text its member, and an unknown one (ASCII or not, short or long) the fallback, logged
// once; a missing value is the fallback and not logged.
TEST(Delivery, TheAdditionTypeReadsFromEveryKindOfText)
{
    TScopedCapturingLogger logs;
    struct TCase
    {
        json Value;
        TDeliveriesAdditionType Expected;
        const char *Logged; // the text of the log line, or null
    };
    const TCase cases[] = {
        {"", TDeliveriesAdditionType::datNone, nullptr},
        {"OVERLOAD", TDeliveriesAdditionType::datOverload, nullptr},
        {"ETC", TDeliveriesAdditionType::datEtc, nullptr},
        {nullptr, TDeliveriesAdditionType::datNone, nullptr},
        {"BY_AIR", TDeliveriesAdditionType::datNone, "TDelivery.additionType: BY_AIR"},
        {"추가", TDeliveriesAdditionType::datNone, "TDelivery.additionType: 추가"},
        {"OVERLOAD_OF_THE_WHOLE_STORE", TDeliveriesAdditionType::datNone,
         "TDelivery.additionType: OVERLOAD_OF_THE_WHOLE_STORE"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Value.dump());
        TDelivery delivery;
        ASSERT_TRUE(delivery.FromJsonText(json({{"additionType", c.Value}}).dump()));
        // Counted after the read but before the first GetAdditionType: the extra line is expected
        // from the getter, so the text is turned into its member on access and not while parsing.
        // The count is relative because the cases share one logger.
        const int logged = logs.Logger().Count(QStringLiteral("MODEL_UNKNOWN_ENUM_TEXT"));
        EXPECT_EQ(delivery.GetAdditionType(), c.Expected);
        EXPECT_EQ(delivery.GetAdditionType(), c.Expected);
        EXPECT_EQ(logs.Logger().Count(QStringLiteral("MODEL_UNKNOWN_ENUM_TEXT")),
                  logged + (c.Logged != nullptr ? 1 : 0));
        if (c.Logged != nullptr) {
            EXPECT_TRUE(logs.Logger().AllText().contains(QString::fromUtf8(c.Logged)));
        }
    }
}

TEST(Delivery, PricesAndPaymentKinds)
{
    TDelivery delivery;
    ASSERT_TRUE(delivery.FromJson(FullDelivery()));
    EXPECT_EQ(delivery.TotalDeliveryPriceWithVAT(), 4400);
    EXPECT_EQ(delivery.DefferedPrice(), 5000);
    // The delivery price of 3500 plus the DISTANCE charge of 1000; the WEATHER charge of 500 is
    // left out too.
    EXPECT_EQ(delivery.BasicDistanceCharge(), 4500); // "distance" in lower case is not counted
    struct TCase
    {
        int Cash;
        int Card;
        int Prepaid;
        TPaymentType Expected;
    };
    // A single positive amount names its kind. Two amounts, or a lone negative one, give the
    // complex kind, and three zeros give none.
    const TCase cases[] = {
        {5000, 0, 0, TPaymentType::pytCash},     {0, 5000, 0, TPaymentType::pytCard},
        {0, 0, 5000, TPaymentType::pytPrePaid},  {5000, 1000, 0, TPaymentType::pytComplex},
        {0, -1000, 0, TPaymentType::pytComplex}, {0, 0, 0, TPaymentType::pytNone},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(PaymentTypeOf(c.Cash, c.Card, c.Prepaid), c.Expected)
            << c.Cash << "/" << c.Card << "/" << c.Prepaid;
    // The sum must be widened before the addition: two maximal ints make 4294967294, which does
    // not fit in a signed 32-bit int.
    delivery.SetTotalDeliveryPrice(std::numeric_limits<int>::max());
    delivery.SetVATPrice(std::numeric_limits<int>::max());
    EXPECT_EQ(delivery.TotalDeliveryPriceWithVAT(), 2LL * std::numeric_limits<int>::max());
}

TEST(Delivery, RiderMessagesShowOnlyForAllocatedDeliveriesOfTheChatAgencies)
{
    TDelivery delivery;
    ASSERT_TRUE(delivery.FromJson(FullDelivery()));
    EXPECT_TRUE(delivery.CanShowDeliveryMessage());
    delivery.SetDeliveryType(TDeliveriesDeliveryType::ddtSelf);
    EXPECT_FALSE(delivery.CanShowDeliveryMessage());
    // The type is set back first, so that the next false comes from the agency id and not from the
    // self type.
    delivery.SetDeliveryType(TDeliveriesDeliveryType::ddtAgency);
    delivery.SetDeliveryAgencyId(QStringLiteral("sennit"));
    EXPECT_FALSE(delivery.CanShowDeliveryMessage());
    delivery.SetDeliveryAgencyId(QStringLiteral("qorvan"));
    EXPECT_TRUE(delivery.CanShowDeliveryMessage());
}

// With no deliveries the sums are 0, the minimum status is none, and conditions over all
// deliveries hold because nothing contradicts them. A caller that acts on "finished" must
// therefore tell an empty list apart itself.
TEST(DeliveryList, AnEmptyListIsFinishedOnlyAndDeletable)
{
    TDeliveryList list;
    EXPECT_EQ(list.ActiveCount() + list.WaitingCount() + list.InProgressCount()
                  + list.CompletedCount(),
              0);
    EXPECT_EQ(list.CurrentDeliveryPrice() + list.TotalVatPrice(), 0);
    EXPECT_EQ(list.MinimunStatus(), TDeliveriesStatus::dsNone);
    EXPECT_TRUE(list.isOnlyOneDelivery());
    EXPECT_TRUE(list.IsDeliveriesFinishedStatus());
    EXPECT_TRUE(list.IsBeforeAllocatedAllAdditionalDeliveries());
    EXPECT_TRUE(list.CanDeleteDeliveryStatus());
    EXPECT_FALSE(list.HasAnyBeforePickupFinishedDeliveries());
    EXPECT_EQ(list.GetListSortedByStatus()->Count(), 0);
}

TEST(DeliveryList, CountsAndSumsByKindAndStatus)
{
    TDeliveryList list;
    // Ids run from 1 to 6 in this order, and 4 is an additional delivery of 2. Each has a price of
    // 1000, VAT of 100 and a payment of 20000, so dividing a sum by that tells how many deliveries
    // it took in: the current price of 4000 is 1, 2, 3 and 5.
    Fill(list, {{"ALLOCATED", "SELF"},
                {"ALLOCATED"},
                {"DROP_FINISHED"},
                {"CANCELED", "AGENCY", "ETC", 2},
                {"ACCEPTED"},
                {"CREATED"}});
    EXPECT_EQ(list.WaitingCount(), 2);    // the self delivery in ALLOCATED, the agency one ACCEPTED
    EXPECT_EQ(list.InProgressCount(), 1); // the agency delivery in ALLOCATED
    EXPECT_EQ(list.AfterAllocatedCount(), 2);
    EXPECT_EQ(list.CompletedCount(), 1);
    EXPECT_EQ(list.CanceledCount(), 1);
    EXPECT_EQ(list.AdditionalCanceledCount(), 1);
    EXPECT_EQ(list.ActiveCount(), 5); // 1..5: statuses, parent and child; CREATED is not
    EXPECT_EQ(list.CompletedDeliveryPrice(), 1000);
    EXPECT_EQ(list.CurrentDeliveryPrice(), 4000); // none of created, cancelled
    EXPECT_EQ(list.FinishedPayPrices(), 20000);
    // Covers all six, the created and the cancelled one included, unlike the price above.
    EXPECT_EQ(list.TotalVatPrice(), 600);
    EXPECT_FALSE(list.isOnlyOneDelivery()); // a cancelled additional delivery still counts
    EXPECT_TRUE(list.IsBeforeAllocatedAllAdditionalDeliveries());
    EXPECT_FALSE(list.CanDeleteDeliveryStatus());
    EXPECT_EQ(list.MinimunStatus(), TDeliveriesStatus::dsCreated);
    EXPECT_EQ(list.GetDelivery(3)->GetStatus(), TDeliveriesStatus::dsDropFinished);
    EXPECT_EQ(list.GetDelivery(99), nullptr);
}

TEST(DeliveryList, TheMinimumStatusLeavesEndedDeliveriesOut)
{
    TDeliveryList list;
    // CANCELED counts as before allocation and would come out lowest if it took part; without it,
    // ALLOCATED is the minimum. With ended deliveries alone the answer is none, as for an empty
    // list.
    Fill(list, {{"PICKUP_FINISHED"}, {"CANCELED"}, {"ALLOCATED"}});
    EXPECT_EQ(list.MinimunStatus(), TDeliveriesStatus::dsAllocated);
    Fill(list, {{"CANCELED"}, {"FAILED"}});
    EXPECT_EQ(list.MinimunStatus(), TDeliveriesStatus::dsNone);
    // Rejected and failed additional deliveries do not count against being the only one, whereas a
    // cancelled one does in the test before.
    Fill(list, {{"REJECTED", "AGENCY", "ETC", 1}, {"FAILED", "AGENCY", "OVERLOAD", 1}});
    EXPECT_TRUE(list.isOnlyOneDelivery());
}

// An ended main delivery gives way to a newer main one: cancelled 1 vanishes behind allocated 2,
// and of two ended ones the newer stays. Among additional deliveries REJECTED and CREATED are left
// out while CANCELED is kept. In the last case accepted 4 leads, arrived 5 and allocated 3 share a
// bucket newest first, then come picked up 2 and finished 1.
TEST(DeliveryList, TheDisplayOrderShowsOneEndedMainDeliveryOnlyWhenItIsNewest)
{
    struct TCase
    {
        const char *Name;
        std::vector<TDeliverySpec> Deliveries; // created a minute apart, in this order
        std::vector<double> Expected;
    };
    const TCase cases[] = {
        {"cancelled then allocated", {{"CANCELED"}, {"ALLOCATED"}}, {2}},
        {"allocated then cancelled", {{"ALLOCATED"}, {"CANCELED"}}, {2, 1}},
        {"two ended mains", {{"FAILED"}, {"CANCELED"}}, {2}},
        {"additional: rejected hidden, cancelled shown",
         {{"DROP_FINISHED"}, {"REJECTED", "AGENCY", "ETC", 1}, {"CANCELED", "AGENCY", "ETC", 1}},
         {3, 1}},
        {"buckets newest first",
         {{"DROP_FINISHED"},
          {"PICKUP_FINISHED", "AGENCY", "ETC", 1},
          {"ALLOCATED", "AGENCY", "ETC", 1},
          {"ACCEPTED", "AGENCY", "ETC", 1},
          {"ARRIVED", "AGENCY", "ETC", 1},
          {"CREATED", "AGENCY", "ETC", 1}},
         {4, 5, 3, 2, 1}},
    };
    for (const TCase &c : cases) {
        TDeliveryList list;
        Fill(list, c.Deliveries);
        list.MoveItem(list.Last(), 0); // the display order does not depend on the list's order
        EXPECT_EQ(DeliveryIds(*list.GetListSortedByStatus()), c.Expected) << c.Name;
        // MoveItem had put the last delivery in front, so finding 1 here means the sorting call
        // reordered the list itself. Code must not keep positions in the list across that call.
        EXPECT_EQ(list.First()->GetDeliveryId(), 1) << c.Name; // the list is left oldest first
    }
}

} // namespace
