/*
 * Checks a store's contracts with delivery agencies, along with the delivery condition, deposit
 * and hub phone that belong to each contract. The first tests work on JSON alone: look-ups by
 * agency and status, sorting, and the rules by which rows are read, copied and written. The later
 * ones start asynchronous loads for a store and wait for the callback before they look at the
 * contracts. A reply's rows are matched to contracts by agency, store and status, so the tests mix
 * these on purpose. Failures and special replies are prepared before the load that meets them.
 */
#include "DepositsTestSupport.h"
#include "UConvertUtils.h"
#include "UDeliveryAgencyStores.h"

#include <gtest/gtest.h>

#include <limits>

using namespace DepositsTest;

namespace {

// 2024-01-0N 00:00 local time.
TDateTime Day(int ADay)
{
    // A TDateTime counts days, so whole days are added: Day(1) is 45292.0 and Day(3) is 45294.0. A
    // fraction adds a time of day, as in Day(10) + 0.5 for noon.
    return 45292.0 + (ADay - 1);
}

// The status is passed as text so that a test can also send one that does not exist. ADay sets the
// creation time, which the sorting tests rely on.
json AgencyStoreJson(const QString &AAgencyId, const QString &AStatus, int ADay,
                     const QString &AId = {}, int AStoreId = 101)
{
    // Without an id of its own the contract is named after agency and day, for example "qorvan-1",
    // which keeps ids distinct as long as an agency's days differ.
    return {{"deliveryAgencyStoreId",
             (AId.isEmpty() ? AAgencyId + QStringLiteral("-") + QString::number(ADay) : AId)
                 .toStdString()},
            {"deliveryAgencyId", AAgencyId.toStdString()},
            {"storeId", AStoreId},
            {"mappingStatus", AStatus.toStdString()},
            {"createdAt", TConvertUtil::DateTimeToUnix(Day(ADay))}};
}

// ASSERT needs a function returning void. A failure ends this helper and not the test that called
// it, so such a test goes on with a list that may be incomplete.
void Fill(TDeliveryAgencyStoreList &AList, const json &AArray)
{
    ASSERT_TRUE(AList.FromJson(AArray));
}

// Ids in list order, to compare a whole sorting result at once.
QStringList Order(const TDeliveryAgencyStoreList &AList)
{
    QStringList ids;
    for (const TDeliveryAgencyStore *store : AList)
        ids << store->GetDeliveryAgencyStoreId();
    return ids;
}

// Agency stores of store 101 in several states: two DONE qorvan contracts, DONE sennit, PAUSED
// marvento and an unrelated DONE agency.
json SeveralAgencyStores()
{
    // The tests address these contracts by position: 0 and 3 are qorvan, 1 sennit, 2 the paused
    // marvento, 4 hanbit. Inserting or moving an entry changes what they check.
    return json::array({AgencyStoreJson("qorvan", "DONE", 1, "QV-1"),
                        AgencyStoreJson("sennit", "DONE", 2, "SN-1"),
                        AgencyStoreJson("marvento", "PAUSED", 3, "MV-1"),
                        AgencyStoreJson("qorvan", "DONE", 4, "QV-2"),
                        AgencyStoreJson("hanbit", "DONE", 5, "HB-1")});
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Records and list look-ups

TEST(DeliveryAgencyStoreList, LooksUpTheActiveContractAndTheWithdrawalContract)
{
    TDeliveryAgencyStoreList list;
    // Each agency has a different mix: qorvan PAUSED and DONE, sennit a single PAUSED, marvento
    // two PAUSED, hanbit a status that is not recognised.
    Fill(list, json::array({AgencyStoreJson("qorvan", "PAUSED", 1, "QV-P"),
                            AgencyStoreJson("qorvan", "DONE", 2, "QV-D"),
                            AgencyStoreJson("sennit", "PAUSED", 3, "SN-P"),
                            AgencyStoreJson("marvento", "PAUSED", 4, "MV-1"),
                            AgencyStoreJson("marvento", "PAUSED", 5, "MV-2"),
                            AgencyStoreJson("hanbit", "done", 6, "HB")}));

    // The paused qorvan contract comes first in the list, so returning the DONE one proves that
    // the status is examined and not just the first match taken.
    ASSERT_NE(list.GetDeliveryAgencyStore(QStringLiteral("qorvan")), nullptr);
    EXPECT_EQ(list.GetDeliveryAgencyStore(QStringLiteral("qorvan"))->GetDeliveryAgencyStoreId(),
              QStringLiteral("QV-D"));
    EXPECT_EQ(list.GetDeliveryAgencyStore(QStringLiteral("Qorvan")),
              nullptr); // ids compare exactly
    // Only PAUSED: not active, but the withdrawal goes there.
    EXPECT_EQ(list.GetDeliveryAgencyStore(QStringLiteral("sennit")), nullptr);
    // The withdrawal look-up takes a DONE contract if there is one, and otherwise a PAUSED one
    // provided that it is the only one.
    ASSERT_NE(list.GetDeliveryAgencyForWithdraw(QStringLiteral("sennit")), nullptr);
    EXPECT_EQ(
        list.GetDeliveryAgencyForWithdraw(QStringLiteral("sennit"))->GetDeliveryAgencyStoreId(),
        QStringLiteral("SN-P"));
    EXPECT_EQ(
        list.GetDeliveryAgencyForWithdraw(QStringLiteral("qorvan"))->GetDeliveryAgencyStoreId(),
        QStringLiteral("QV-D"));
    // Two PAUSED and no DONE: no withdrawal contract.
    EXPECT_EQ(list.GetDeliveryAgencyForWithdraw(QStringLiteral("marvento")), nullptr);
    // "done" in lower case is no mapping status: it reads as NONE and is not active.
    EXPECT_EQ(list.GetDeliveryAgencyStore(QStringLiteral("hanbit")), nullptr);
    EXPECT_EQ(list.Items(5)->GetMappingStatus(), TAgencyMappingStatus::amsNone);

    // Of the six contracts QV-D alone has the status DONE.
    EXPECT_EQ(list.ActiveCount(), 1);
    EXPECT_TRUE(
        list.HasDeliveryAgencyStore(QStringLiteral("marvento"), {TAgencyMappingStatus::amsPaused}));
    // The contract's status must be among those given. Both marvento contracts are PAUSED, so
    // asking for DONE or NONE finds nothing.
    EXPECT_FALSE(
        list.HasDeliveryAgencyStore(QStringLiteral("marvento"), {TAgencyMappingStatus::amsDone,
                                                                 TAgencyMappingStatus::amsNone}));
    EXPECT_TRUE(
        list.HasDeliveryAgencyStore(QStringLiteral("hanbit"), {TAgencyMappingStatus::amsNone}));
}

// marvento has two contracts with different statuses; the id is listed once, at its first place,
// whatever the status.
TEST(DeliveryAgencyStoreList, ListsEachAgencyOnceInOrderOfFirstAppearance)
{
    TDeliveryAgencyStoreList list;
    Fill(list,
         json::array({AgencyStoreJson("marvento", "DONE", 1), AgencyStoreJson("qorvan", "DONE", 2),
                      AgencyStoreJson("marvento", "PAUSED", 3)}));
    EXPECT_EQ(list.DeliveryAgencyIds(),
              (QStringList{QStringLiteral("marvento"), QStringLiteral("qorvan")}));
}

// The agency group decides first: marvento, sennit, qorvan, then the others. Creation time orders
// contracts within a group, so other1 comes last although its day 1 is the earliest, and marvento2
// goes before marvento5.
TEST(DeliveryAgencyStoreList, SortsOwnAgenciesFirstEachByCreationTime)
{
    TDeliveryAgencyStoreList list;
    Fill(list, json::array({AgencyStoreJson("qorvan", "DONE", 3, "qorvan3"),
                            AgencyStoreJson("marvento", "DONE", 5, "marvento5"),
                            AgencyStoreJson("hanbit", "DONE", 1, "other1"),
                            AgencyStoreJson("sennit", "DONE", 4, "sennit4"),
                            AgencyStoreJson("marvento", "DONE", 2, "marvento2")}));
    list.SortDeliveryAgency();
    EXPECT_EQ(Order(list), (QStringList{QStringLiteral("marvento2"), QStringLiteral("marvento5"),
                                        QStringLiteral("sennit4"), QStringLiteral("qorvan3"),
                                        QStringLiteral("other1")}));
}

TEST(DeliveryAgencyStoreList, ReferListSortsByAnyFieldBothWays)
{
    TDeliveryAgencyStoreList list;
    Fill(list,
         json::array({AgencyStoreJson("b", "DONE", 3, "x3"), AgencyStoreJson("a", "DONE", 1, "x1"),
                      AgencyStoreJson("c", "DONE", 2, "x2")}));
    TDeliveryAgencyStoreReferList refer;
    // Takes over the pointers held by the list, so both see the same records. The list is declared
    // first and therefore outlives the refer list.
    refer.assign(list.begin(), list.end());
    // False sorts downwards: creation days 3, 2, 1 give x3, x2, x1.
    refer.Sort(QStringLiteral("createdAt"), false);
    ASSERT_EQ(refer.size(), 3u);
    EXPECT_EQ(refer[0]->GetDeliveryAgencyStoreId(), QStringLiteral("x3"));
    EXPECT_EQ(refer[2]->GetDeliveryAgencyStoreId(), QStringLiteral("x1"));
    // True sorts upwards, here by agency id. The second call orders afresh and keeps nothing of
    // the order by date.
    refer.Sort(QStringLiteral("deliveryAgencyId"), true);
    EXPECT_EQ(refer[0]->GetDeliveryAgencyId(), QStringLiteral("a"));
    EXPECT_EQ(refer[2]->GetDeliveryAgencyId(), QStringLiteral("c"));
}

TEST(DeliveryExtraCharges, AnswersTheLookUpsOfACondition)
{
    // The three charges differ in dataType, and that decides which look-ups see them: NONE marks
    // the setting charge, RATE and FIXED count as additions.
    TDeliveryCondition condition;
    ASSERT_TRUE(condition.FromJson(
        json{{"deliveryAgencyId", "qorvan"},
             {"extraCharges",
              {{{"dataType", "NONE"}, {"type", "WEATHER"}, {"charge", 500}},
               {{"dataType", "RATE"}, {"type", "PEAK_TIME"}, {"charge", 10}},
               {{"dataType", "FIXED"}, {"type", "DISTANCE"}, {"charge", 1000}}}}}));
    const TDeliveryExtraCharges &charges = condition.extraCharges();
    ASSERT_EQ(charges.Count(), 3);
    // The look-ups answer with pointers into the condition's own charges, so these may be used
    // while the condition lives and its charges stay unchanged.
    EXPECT_EQ(charges.SettingCharge(), charges.Items(0));
    // The weather charge exists but is of kind NONE. The look-up for additions passes over it,
    // while the general one below finds it.
    EXPECT_EQ(charges.GetAdditionExtraCharge(TExtraChargeType::ectWeather), nullptr);
    EXPECT_EQ(charges.GetExtraCharge(TExtraChargeType::ectWeather), charges.Items(0));
    EXPECT_EQ(charges.GetAdditionExtraCharge(TExtraChargeType::ectDistance), charges.Items(2));
    EXPECT_TRUE(charges.HasAdditionCharge());
    EXPECT_EQ(charges.CountWithoutNone(), 2);
    // Adds up RATE charges alone, hence 10; the amounts 500 and 1000 belong to other kinds and
    // stay out.
    EXPECT_EQ(condition.TotalExtraChargeRate(), 10);
    // Weather and peak time both differ from distance; the one that comes first in the row is
    // reported.
    EXPECT_EQ(condition.ExtraChargeExceptDistance(), TExtraChargeType::ectWeather);
    EXPECT_TRUE(condition.IsApplyingSettingExtraCharge());

    // A condition without charges answers with "none" and false, so callers need no separate check
    // for an empty list.
    TDeliveryCondition none;
    EXPECT_EQ(none.ExtraChargeExceptDistance(), TExtraChargeType::ectNone);
    EXPECT_FALSE(none.IsApplyingSettingExtraCharge());
    EXPECT_FALSE(none.extraCharges().HasAdditionCharge());
}

// The same record is read several times on purpose: a row must replace the whole state and leave
// nothing behind from the row before.
TEST(DeliveryCondition, ReadsRowsByTheirRules)
{
    TDeliveryCondition condition;
    EXPECT_TRUE(condition.GetIsDeliveryPossible()); // possible from creation on

    ASSERT_TRUE(condition.FromJson(
        json{{"deliveryAgencyId", "sennit"}, {"isDeliveryPossible", false}, {"reason", "비"}}));
    EXPECT_FALSE(condition.GetIsDeliveryPossible());
    EXPECT_EQ(condition.GetReason(), QStringLiteral("비"));

    // A row without the flag leaves delivery possible; the old reason is gone.
    ASSERT_TRUE(condition.FromJson(json{{"deliveryAgencyId", "sennit"}, {"delayTime", 20}}));
    // The row before had set this to false, so true shows that the default is restored on each
    // read.
    EXPECT_TRUE(condition.GetIsDeliveryPossible());
    EXPECT_TRUE(condition.GetReason().isEmpty());
    EXPECT_EQ(condition.GetDelayTime(), 20);
    EXPECT_FALSE(condition.IsError());

    // The waiting count is sent as the string "4" and the driving count as the number 9; both are
    // accepted as integers.
    ASSERT_TRUE(condition.FromJson(
        json{{"deliveryAgencyId", "sennit"},
             {"hubDrivingStatus",
              {{"enabled", true}, {"data", {{"waitingCount", "4"}, {"drivingCount", 9}}}}},
             {"error", {{"errorCode", "MAINTENANCE_TIME"}, {"message", "점검"}}}}));
    EXPECT_TRUE(condition.hubDrivingStatus().GetEnabled());
    EXPECT_EQ(condition.hubDrivingStatus().watingCount(), 4);
    EXPECT_EQ(condition.hubDrivingStatus().drivingCount(), 9);
    EXPECT_TRUE(condition.IsError());
    EXPECT_EQ(condition.error().ErrorCode, QStringLiteral("MAINTENANCE_TIME"));

    // Hub data without a count, or an error without a message, cannot be read.
    EXPECT_THROW(condition.FromJson(json{
                     {"deliveryAgencyId", "x"},
                     {"hubDrivingStatus", {{"enabled", false}, {"data", {{"drivingCount", 1}}}}}}),
                 EConvertError);
    // EConvertError is what a caller has to expect from an incomplete row: FromJson throws here
    // and does not return false.
    EXPECT_THROW(
        condition.FromJson(json{{"deliveryAgencyId", "x"}, {"error", {{"errorCode", "E"}}}}),
        EConvertError);

    // ToJson: the hub's fields only, the error only when it has a code.
    ASSERT_TRUE(
        condition.FromJson(json{{"deliveryAgencyId", "qorvan"},
                                {"hubDrivingStatus", {{"enabled", false}, {"data", nullptr}}}}));
    // The row had data null and no error. The hub is written with its flag alone, as the text
    // "false", and the error is left out completely.
    const json written = condition.ToJson();
    EXPECT_EQ(written.at("hubDrivingStatus"), (json{{"enabled", "false"}}));
    EXPECT_FALSE(written.contains("error"));
    // The row brought no charges, yet the key is written with an array, so a reader can rely on
    // its type.
    EXPECT_TRUE(written.at("extraCharges").is_array());
}

TEST(DeliveryCondition, PickupMinimumMinuteIsCountedFromTheServerClockWhenRead)
{
    // Stops the local clock at noon of day 10, so the minute count does not depend on when the
    // test runs.
    TScopedLocalClock clock(Day(10) + 0.5);
    // With a time span of 0 the server clock and the stopped local clock agree.
    SystemTime()->SetTimeSpan(0);
    TDeliveryCondition condition;
    // A day has 1440 minutes, so 10.0 / 1440.0 is ten minutes after noon.
    const auto pickupAt = TConvertUtil::DateTimeToUnix(Day(10) + 0.5 + 10.0 / 1440.0);
    ASSERT_TRUE(
        condition.FromJson(json{{"deliveryAgencyId", "qorvan"}, {"pickupMinimumAt", pickupAt}}));
    EXPECT_EQ(condition.PickupMinimumMinute(), 10);
    // 300 seconds are 5 minutes, so a count worked out at each call would now be 5.
    clock.AdvanceSeconds(300); // fixed at reading time
    EXPECT_EQ(condition.PickupMinimumMinute(), 10);
    ASSERT_TRUE(
        condition.FromJson(json{{"deliveryAgencyId", "qorvan"}, {"pickupMinimumAt", nullptr}}));
    // A null time does not reset the count: the 10 of the previous row remains.
    EXPECT_EQ(condition.PickupMinimumMinute(), 10);
}

TEST(DeliveryCondition, PickupMinimumMinuteBeyondAnIntegerKeepsTheLastCount)
{
    // Minutes from now to the earliest pickup; a time so far away that its minutes do not fit
    // the count leaves the count read last.
    struct TCase
    {
        const char *Name;
        json PickupAt;
        int Want;
    };
    TScopedLocalClock clock(Day(10) + 0.5);
    SystemTime()->SetTimeSpan(0);
    // In milliseconds, as the cases show: 20 * 60000 is twenty minutes.
    const auto now = TConvertUtil::DateTimeToUnix(Day(10) + 0.5);
    // The year 3000 is 356467.5 days after the stopped clock, and 356467.5 * 1440 = 513313200
    // minutes still fits 32 bits. The year 300000 gives about 150 billion minutes and does not, so
    // the count stays 10. A time in the past is valid and gives a negative count.
    const TCase cases[] = {
        {"twenty minutes ahead", now + 20 * 60000, 20},
        {"five minutes ago", now - 5 * 60000, -5},
        {"year 3000", TConvertUtil::DateTimeToUnix(401769.0), 513313200},
        {"year 300000", std::int64_t{9'000'000'000'000'000}, 10},
        {"the last millisecond of 64 bits", std::numeric_limits<std::int64_t>::max(), 10},
        {"as a float far ahead", 9.0e15, 10},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TDeliveryCondition condition;
        // Sets the count to 10 first, so the cases that are too far away have a known value to
        // keep, one that differs from an untouched record.
        ASSERT_TRUE(condition.FromJson(
            json{{"deliveryAgencyId", "qorvan"}, {"pickupMinimumAt", now + 10 * 60000}}));
        ASSERT_EQ(condition.PickupMinimumMinute(), 10);
        condition.FromJson(json{{"deliveryAgencyId", "qorvan"}, {"pickupMinimumAt", c.PickupAt}});
        EXPECT_EQ(condition.PickupMinimumMinute(), c.Want);
        // A copy counts the same way.
        TDeliveryCondition copy;
        // The copy starts with 10 as well. Results such as 20 or -5 can then only have come over
        // with FromModel.
        ASSERT_TRUE(copy.FromJson(
            json{{"deliveryAgencyId", "qorvan"}, {"pickupMinimumAt", now + 10 * 60000}}));
        copy.FromModel(condition, TAssignOp::aoCopy);
        EXPECT_EQ(copy.PickupMinimumMinute(), c.Want);
    }
}

TEST(StoreDeposit, WritesItsErrorOnlyWhenItHasACodeAndKeepsTheAlarmFlags)
{
    TStoreDeposit deposit;
    // The alarm flag is no part of the row. It is set before the first read to show that neither
    // reading nor Clear touches it.
    deposit.SetAlarmedDefaultAmount(true);
    ASSERT_TRUE(deposit.FromJson(
        json{{"deliveryAgencyId", "qorvan"}, {"deposit", 15000}, {"error", nullptr}}));
    // An error sent as null counts as no error, so no key is written for it.
    EXPECT_FALSE(deposit.ToJson().contains("error"));
    EXPECT_TRUE(deposit.AlarmedDefaultAmount());
    ASSERT_TRUE(
        deposit.FromJson(json{{"deliveryAgencyId", "qorvan"},
                              {"error", {{"errorCode", "MAINTENANCE_TIME"}, {"message", "m"}}}}));
    EXPECT_EQ(deposit.ToJson().at("error"),
              (json{{"errorCode", "MAINTENANCE_TIME"}, {"message", "m"}}));
    // The second row had no deposit. The earlier 15000 is replaced by 0 and not kept, so an amount
    // of 0 has to be looked at together with IsError.
    EXPECT_EQ(deposit.GetDeposit(), 0);
    // Clear removes the error but leaves the alarm flag set, so a caller who wants the flag reset
    // must do that separately.
    deposit.Clear();
    EXPECT_TRUE(deposit.AlarmedDefaultAmount());
    EXPECT_FALSE(deposit.IsError());
}

TEST(DeliveryAgencyStore, MaintenanceOnTheDepositAloneCountsAndCopiesCarryTheChildren)
{
    TDeliveryAgencyStore store;
    ASSERT_TRUE(store.FromJson(AgencyStoreJson("qorvan", "DONE", 1)));
    EXPECT_FALSE(store.IsMaintenanceTime());
    // The error is set on the deposit while the condition has none; either of the two is enough
    // for IsMaintenanceTime.
    store.StoreDeposit().error().ErrorCode = QStringLiteral("MAINTENANCE_TIME");
    EXPECT_TRUE(store.IsMaintenanceTime());
    store.DeliveryCondition().FromJson(json{{"deliveryAgencyId", "qorvan"}, {"delayTime", 30}});
    store.DeliveryAgencyCallCenterHubPhone().SetCallCenterHubPhone(QStringLiteral("1588-1234"));
    store.WithdrawalAccount().SetGuaranteeAmount(5000);

    TDeliveryAgencyStore copy;
    // Copying a contract takes its condition, deposit and withdrawal account along, while the hub
    // phone stays behind and must be read again for the copy.
    ASSERT_TRUE(copy.FromModel(store, TAssignOp::aoCopy));
    EXPECT_EQ(copy.GetDeliveryAgencyId(), QStringLiteral("qorvan"));
    EXPECT_TRUE(copy.IsMaintenanceTime());
    EXPECT_EQ(copy.DeliveryCondition().GetDelayTime(), 30);
    EXPECT_EQ(copy.WithdrawalAccount().GetGuaranteeAmount(), 5000);
    EXPECT_TRUE(
        copy.DeliveryAgencyCallCenterHubPhone().GetCallCenterHubPhone().isEmpty()); // not copied
    // ToJson writes the four fields without JsonIgnore, no children.
    EXPECT_EQ(store.ToJson().size(), 4u);
}

// ---------------------------------------------------------------------------------------------
// Loads against the stand-in

class DeliveryAgencyStoreLoads : public TServerTest
{
protected:
    // The base fixture is set up first, and then the list gets its five contracts, so each test
    // starts with conditions and deposits that have not been loaded.
    void SetUp() override
    {
        TServerTest::SetUp();
        Fill(FList, SeveralAgencyStores());
    }
    // Gives the contract at a position in SeveralAgencyStores; the list keeps ownership.
    TDeliveryAgencyStore *Store(int AIndex) { return FList.Items(AIndex); }

    TDeliveryAgencyStoreList FList;
};

// One row can serve several contracts. Its agency and the status DONE decide, so the single qorvan
// row reaches positions 0 and 3.
TEST_F(DeliveryAgencyStoreLoads, ConditionRowsReachEveryDoneContractOfTheirAgency)
{
    // Declared before the load and kept until Wait returns, because the reply arrives after the
    // call has come back.
    TCallbacks callbacks;
    FList.LoadDeliveryConditionAsync(101, QString(), callbacks.OnCompleted, callbacks.OnError);
    const TOutcome &outcome = callbacks.Wait();
    ASSERT_TRUE(outcome.Completed) << outcome.FirstCode().toStdString();
    EXPECT_EQ(outcome.Sender, &FList);
    // Only "storeId" is sent when no agency is named.
    EXPECT_EQ(LastVariables("deliveryCondition"), (json{{"storeId", 101}}));

    for (int index : {0, 3}) { // both DONE qorvan contracts read the qorvan row
        const TDeliveryCondition &condition = Store(index)->DeliveryCondition();
        EXPECT_EQ(condition.GetDelayTime(), 15);
        EXPECT_EQ(condition.extraCharges().Count(), 3);
        EXPECT_EQ(condition.hubDrivingStatus().drivingCount(), 7);
        EXPECT_EQ(condition.PickupMinimumMinute(), 10);
    }
    // The sennit row reports that delivery is not possible and gives a reason, which shows that
    // each agency gets its own row and not the first one.
    EXPECT_FALSE(Store(1)->DeliveryCondition().GetIsDeliveryPossible());
    EXPECT_FALSE(Store(1)->DeliveryCondition().GetReason().isEmpty());
    // The PAUSED marvento contract ignores its row; the agency without a row keeps its state.
    EXPECT_EQ(Store(2)->DeliveryCondition().GetDelayTime(), 0);
    // hanbit is DONE but the reply has no row for it. The empty agency id shows that nothing was
    // written to its condition.
    EXPECT_TRUE(Store(4)->DeliveryCondition().GetDeliveryAgencyId().isEmpty());
}

TEST_F(DeliveryAgencyStoreLoads, OneAgencyIsAskedByItsId)
{
    TCallbacks callbacks;
    FList.LoadDeliveryConditionAsync(101, QStringLiteral("sennit"), callbacks.OnCompleted,
                                     callbacks.OnError);
    ASSERT_TRUE(callbacks.Wait().Completed);
    EXPECT_EQ(LastVariables("deliveryCondition"),
              (json{{"storeId", 101}, {"deliveryAgencyId", "sennit"}}));
    EXPECT_FALSE(Store(1)->DeliveryCondition().GetIsDeliveryPossible());
    // qorvan was not asked for and keeps the delay of an unread condition.
    EXPECT_EQ(Store(0)->DeliveryCondition().GetDelayTime(), 0);
}

// A failed condition load is shown on the contracts: each DONE one gets the first error's code and
// message, and the PAUSED one loses any old error.
TEST_F(DeliveryAgencyStoreLoads, FailedConditionLoadCopiesTheFirstErrorIntoDoneContractsOnly)
{
    Store(2)->DeliveryCondition().error().ErrorCode = QStringLiteral("OLD"); // PAUSED: cleared
    FailNext("deliveryCondition", 503);
    TCallbacks callbacks;
    FList.LoadDeliveryConditionAsync(101, QString(), callbacks.OnCompleted, callbacks.OnError);
    const TOutcome &outcome = callbacks.Wait();
    ASSERT_FALSE(outcome.Completed);
    ASSERT_FALSE(outcome.Errors.IsEmpty());
    EXPECT_EQ(outcome.Sender, &FList);
    // One contract has room for one error, so the others in the reply are not copied.
    const TGqlError first = outcome.Errors.GetError(0);
    // Position 4 is included although a successful load brings hanbit no row: a failed load
    // concerns every DONE contract of the store.
    for (int index : {0, 1, 3, 4}) {
        EXPECT_EQ(Store(index)->DeliveryCondition().error().ErrorCode, first.Code) << index;
        EXPECT_EQ(Store(index)->DeliveryCondition().error().ErrorMessage, first.Message) << index;
        EXPECT_TRUE(Store(index)->DeliveryCondition().IsError());
    }
    EXPECT_FALSE(Store(2)->DeliveryCondition().IsError());
}

TEST_F(DeliveryAgencyStoreLoads, ServerMaintenanceCodeReachesIsMaintenanceTime)
{
    // The HTTP status is 200, so the transport succeeds and the failure is found in the reply's
    // errors. The code is taken from the error's extensions.
    Server().Control(
        "fail",
        {{"status", 200},
         {"operationName", "deliveryCondition"},
         {"contentType", "application/json"},
         {"body",
          json{{"data", nullptr},
               {"errors", {{{"message", "점검"}, {"extensions", {{"code", "MAINTENANCE_TIME"}}}}}}}
              .dump()}});
    TCallbacks callbacks;
    FList.LoadDeliveryConditionAsync(101, QString(), callbacks.OnCompleted, callbacks.OnError);
    ASSERT_EQ(callbacks.Wait().FirstCode(), QStringLiteral("MAINTENANCE_TIME"));
    EXPECT_TRUE(Store(0)->IsMaintenanceTime());
    // The paused contract gets no copy of the error and so does not report maintenance.
    EXPECT_FALSE(Store(2)->IsMaintenanceTime());
}

TEST_F(DeliveryAgencyStoreLoads, FailureWithoutErrorsClearsEveryConditionError)
{
    // An error from an earlier load is put in place, to see whether it outlives a failure that
    // brings no new one.
    Store(0)->DeliveryCondition().error().ErrorCode = QStringLiteral("MAINTENANCE_TIME");
    TCallbacks callbacks;
    FList.LoadDeliveryConditionAsync(101, QString(), callbacks.OnCompleted, callbacks.OnError);
    // Signed out before the reply arrives: it is not read, and no errors come with it.
    ASSERT_TRUE(CurrentUser()->ForceLogout());
    // The logout has to come after the load was started and before this wait; at any other moment
    // the test would meet a different case.
    const TOutcome &outcome = callbacks.Wait();
    ASSERT_FALSE(outcome.Completed);
    EXPECT_TRUE(outcome.Errors.IsEmpty());
    // With no first error to copy, the old code is emptied, so the contract no longer reports
    // maintenance.
    EXPECT_FALSE(Store(0)->DeliveryCondition().IsError());
}

// Here the load itself succeeds and the error is inside the agency's row. IsMaintenanceTime has to
// react to it as it does to a failed load.
TEST_F(DeliveryAgencyStoreLoads, MaintenanceRowMarksTheContract)
{
    TDeliveryAgencyStoreList list;
    Fill(list, json::array({AgencyStoreJson("sennit", "DONE", 1, {}, 102)}));
    TCallbacks callbacks;
    list.LoadDeliveryConditionAsync(102, QString(), callbacks.OnCompleted, callbacks.OnError);
    ASSERT_TRUE(callbacks.Wait().Completed);
    EXPECT_TRUE(list.Items(0)->DeliveryCondition().IsError());
    EXPECT_TRUE(list.Items(0)->IsMaintenanceTime());
}

// The reply for store 103 arrives but its row cannot be converted. This ends in the error callback
// with a single CLIENT_EXCEPTION and one log entry.
TEST_F(DeliveryAgencyStoreLoads, UnreadableRowIsReportedAsClientExceptionAndLogged)
{
    TDeliveryAgencyStoreList list;
    Fill(list, json::array({AgencyStoreJson("qorvan", "DONE", 1, {}, 103)}));
    TCallbacks callbacks;
    list.LoadDeliveryConditionAsync(103, QString(), callbacks.OnCompleted, callbacks.OnError);
    const TOutcome &outcome = callbacks.Wait();
    EXPECT_EQ(outcome.FirstCode(), QStringLiteral("CLIENT_EXCEPTION"));
    EXPECT_EQ(outcome.Errors.Count(), 1);
    EXPECT_EQ(Logs().Count(QStringLiteral("MODEL_GQL_ERROR")), 1);
    EXPECT_TRUE(Logs().AllText().contains(QStringLiteral(
        "Exception occurred at TDeliveryAgencyStoreList.LoadDeliveryConditionAsync : ")));
    // A reply that could not be read is not a failed load: no error is copied.
    EXPECT_FALSE(list.Items(0)->DeliveryCondition().IsError());
}

TEST_F(DeliveryAgencyStoreLoads, DepositRowsAreDistributedAndAFailureChangesNoDeposit)
{
    TCallbacks callbacks;
    FList.LoadStoreDepositAsync(101, QString(), callbacks.OnCompleted, callbacks.OnError);
    ASSERT_TRUE(callbacks.Wait().Completed);
    // The qorvan row reaches both DONE contracts: the amount is checked on the first and the bank
    // on the second.
    EXPECT_EQ(Store(0)->StoreDeposit().GetDeposit(), 150000);
    EXPECT_EQ(Store(3)->StoreDeposit().GetBank(), QStringLiteral("국민은행"));
    // The sennit row carries an error in place of an amount; the load as a whole still completes.
    EXPECT_TRUE(Store(1)->StoreDeposit().IsError());
    EXPECT_TRUE(Store(1)->IsMaintenanceTime());          // the deposit's error alone
    EXPECT_EQ(Store(2)->StoreDeposit().GetDeposit(), 0); // PAUSED

    FailNext("storeDeposit");
    TCallbacks failed;
    FList.LoadStoreDepositAsync(101, QStringLiteral("qorvan"), failed.OnCompleted, failed.OnError);
    ASSERT_FALSE(failed.Wait().Completed);
    EXPECT_EQ(failed.Outcome->Errors.GetError(0).Category, QStringLiteral("INTERNAL_SERVER_ERROR"));
    // A failed deposit load leaves the contracts alone, unlike a failed condition load, which
    // writes its error into them. The amount and sennit's own error both stay.
    EXPECT_EQ(Store(0)->StoreDeposit().GetDeposit(), 150000);
    EXPECT_TRUE(Store(1)->StoreDeposit().IsError());
}

// A row with a value its record cannot hold (a fraction of a won, an amount beyond the field's
// bits) is not read as an empty deposit or condition: the load fails with CLIENT_EXCEPTION and
// every contract keeps what it showed (no deposit of 0 raises a low-deposit alarm, no condition
// shows delivery as possible, no row before the bad one is taken).
TEST_F(DeliveryAgencyStoreLoads, ARowThatCannotBeReadFailsTheLoad)
{
    // Both loads succeed first, so that the contracts hold real values that a bad reply could
    // damage.
    TCallbacks deposits;
    FList.LoadStoreDepositAsync(101, QString(), deposits.OnCompleted, deposits.OnError);
    ASSERT_TRUE(deposits.Wait().Completed);
    TCallbacks conditions;
    FList.LoadDeliveryConditionAsync(101, QString(), conditions.OnCompleted, conditions.OnError);
    ASSERT_TRUE(conditions.Wait().Completed);
    // A snapshot of what each contract shows: deposit, condition and the minute count. Comparing
    // it as a whole also catches a change in a contract the bad row was not meant for.
    const auto shown = [this] {
        json contracts = json::array();
        for (int i = 0; i < FList.Count(); ++i)
            contracts.push_back({Store(i)->StoreDeposit().ToJson(),
                                 Store(i)->DeliveryCondition().ToJson(),
                                 Store(i)->DeliveryCondition().PickupMinimumMinute()});
        return contracts;
    };
    const json before = shown();
    // Confirms that sennit starts out in a state unlike that of an empty record. If it did not,
    // replacing it by an empty one could go unnoticed.
    ASSERT_FALSE(Store(1)->DeliveryCondition().GetIsDeliveryPossible());
    ASSERT_TRUE(Store(1)->StoreDeposit().IsError());

    struct TCase
    {
        const char *Name;
        const char *Operation;
        json Row;
        json Before = nullptr; // a readable row ahead of it, in the same reply
    };
    // 3000000000 is above 2147483647, the largest signed 32-bit value, and 5000000000 exceeds the
    // unsigned range too. 150000.5 and 20.5 have a fraction that an integer field would lose.
    const std::vector<TCase> cases = {
        {"deposit with a fraction",
         "storeDeposit",
         {{"deliveryAgencyId", "sennit"}, {"deposit", 150000.5}}},
        {"deposit beyond 32 bits",
         "storeDeposit",
         {{"deliveryAgencyId", "sennit"}, {"deposit", 3000000000LL}}},
        {"condition delay with a fraction",
         "deliveryCondition",
         {{"deliveryAgencyId", "sennit"}, {"isDeliveryPossible", false}, {"delayTime", 20.5}}},
        {"condition charge beyond 32 bits",
         "deliveryCondition",
         {{"deliveryAgencyId", "sennit"},
          {"isDeliveryPossible", false},
          {"totalExtraCharge", 5000000000LL}}},
        {"deposit after a readable one",
         "storeDeposit",
         {{"deliveryAgencyId", "sennit"}, {"deposit", 150000.5}},
         {{"deliveryAgencyId", "qorvan"}, {"deposit", 7}}},
        {"condition after a readable one",
         "deliveryCondition",
         {{"deliveryAgencyId", "sennit"}, {"isDeliveryPossible", false}, {"delayTime", 20.5}},
         {{"deliveryAgencyId", "qorvan"}, {"isDeliveryPossible", true}, {"delayTime", 99}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        json rows = json::array({c.Row});
        // The readable row goes first, so the load has already met good data when it reaches the
        // bad row.
        if (!c.Before.is_null())
            rows.insert(rows.begin(), c.Before);
        ScriptReply(c.Operation, rows);
        TCallbacks callbacks;
        // A reply with rows of two agencies belongs to a request for all of them, so no agency is
        // named then; otherwise sennit is asked for alone.
        const QString agency = c.Before.is_null() ? QStringLiteral("sennit") : QString();
        // Compared as a std::string, because == on two char pointers would compare addresses and
        // not text.
        if (std::string(c.Operation) == "storeDeposit")
            FList.LoadStoreDepositAsync(101, agency, callbacks.OnCompleted, callbacks.OnError);
        else
            FList.LoadDeliveryConditionAsync(101, agency, callbacks.OnCompleted, callbacks.OnError);
        const TOutcome &outcome = callbacks.Wait();
        EXPECT_FALSE(outcome.Completed);
        EXPECT_EQ(outcome.FirstCode(), QStringLiteral("CLIENT_EXCEPTION"));
        // The deposit of 7 and the delay of 99 in the readable rows would appear here if rows were
        // assigned one by one. The whole reply has to be converted before the first contract is
        // changed.
        EXPECT_EQ(shown(), before);
    }
}

// The list may hold another store's contracts when a reply comes (the current store is one
// record that a store switch copies into): rows read for a store go to its contracts only.
TEST_F(DeliveryAgencyStoreLoads, RowsReadForAStoreGoOnlyToThatStoresContracts)
{
    struct TCase
    {
        const char *Name;
        int ContractStoreId;
        bool Taken;
    };
    // The load always asks for store 101 and only the contract's own store id varies. An id of 0
    // means that none is known, and such a contract accepts the rows.
    const TCase cases[] = {
        {"the store read for", 101, true},
        {"another store", 103, false},
        {"a contract without a store id", 0, true},
    };
    for (const TCase &c : cases) {
        TDeliveryAgencyStoreList list;
        Fill(list, json::array({AgencyStoreJson("qorvan", "DONE", 1, {}, c.ContractStoreId)}));
        TCallbacks deposits;
        list.LoadStoreDepositAsync(101, QString(), deposits.OnCompleted, deposits.OnError);
        ASSERT_TRUE(deposits.Wait().Completed) << c.Name;
        // The qorvan deposit of store 101 is not 0, so a value other than 0 means that the row was
        // taken.
        EXPECT_EQ(list.Items(0)->StoreDeposit().GetDeposit() != 0, c.Taken) << c.Name;
        // The rule holds for failures too: the error of a load for store 101 must not appear on a
        // contract of store 103.
        FailNext("deliveryCondition");
        TCallbacks conditions;
        list.LoadDeliveryConditionAsync(101, QString(), conditions.OnCompleted, conditions.OnError);
        ASSERT_FALSE(conditions.Wait().Completed) << c.Name;
        EXPECT_EQ(list.Items(0)->DeliveryCondition().IsError(), c.Taken) << c.Name;
    }
}

TEST_F(DeliveryAgencyStoreLoads, HubPhoneIsReadRefusedOrLostInTransport)
{
    // A reference into the contract's own record, so the three reads below work on the same object
    // and show what each leaves behind.
    TDeliveryAgencyCallCenterHubPhone &phone = Store(0)->DeliveryAgencyCallCenterHubPhone();
    TCallbacks read;
    phone.ReadDeliveryAgencyCallCenterHubPhoneAsync(101, QStringLiteral("qorvan"), read.OnCompleted,
                                                    read.OnError);
    ASSERT_TRUE(read.Wait().Completed);
    EXPECT_EQ(read.Outcome->Sender, &phone);
    EXPECT_EQ(phone.GetCallCenterHubPhone(), QStringLiteral("1588-1234"));
    // This query wraps its variables in "conditions", while the condition load sends them at the
    // top level.
    EXPECT_EQ(LastVariables("deliveryAgencyCallCenterHubPhone"),
              (json{{"conditions", {{"storeId", 101}, {"deliveryAgencyId", "qorvan"}}}}));

    TCallbacks refused;
    // The server answers this request and refuses it with a code of its own, unlike the next read,
    // which is made to fail by FailNext.
    phone.ReadDeliveryAgencyCallCenterHubPhoneAsync(101, QStringLiteral("hanbit"),
                                                    refused.OnCompleted, refused.OnError);
    EXPECT_EQ(refused.Wait().FirstCode(), QStringLiteral("NOT_FOUND_RESOURCE"));

    FailNext("deliveryAgencyCallCenterHubPhone");
    TCallbacks lost;
    phone.ReadDeliveryAgencyCallCenterHubPhoneAsync(101, QStringLiteral("qorvan"), lost.OnCompleted,
                                                    lost.OnError);
    ASSERT_FALSE(lost.Wait().Completed);
    // Even a failed request must report exactly once; a second call would reach a caller that has
    // already finished.
    EXPECT_EQ(lost.Outcome->Calls, 1);
    // The number from the first read outlasts both the refusal and the failed read, since neither
    // clears it.
    EXPECT_EQ(phone.GetCallCenterHubPhone(), QStringLiteral("1588-1234"));
}
