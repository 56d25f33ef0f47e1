/*
 * Checks how deposit history pages, deposit totals, surtax periods and extra charge summaries are
 * read from JSON, written to JSON and fetched from a test server. The plain tests feed JSON or
 * items straight into the records and look at the getters. The DepositHistoryServer tests issue an
 * asynchronous call, wait on a TCallbacks and only then read the record, because the call returns
 * before its answer has been read. Several of them depend on order: a failure or a hold is set up
 * before the request it should hit, and a sign-out comes between the request and the wait. The
 * history and total records are local to each test, while the surtax reads go through the one list
 * that Surtaxes() returns.
 */
#include "DepositsTestSupport.h"
#include "UConvertUtils.h"
#include "UDeliveryAgencyDepositHistories.h"
#include "UDeliveryAgencyDepositTotals.h"
#include "UExtraChargeSummary.h"
#include "USurtaxes.h"

#include <gtest/gtest.h>

using namespace DepositsTest;

namespace {

// 2025-12-01 00:00 and 2025-12-03 00:00 local time; the fixture's 26 rows lie between.
const TDateTime kFrom = TConvertUtil::UnixToDateTime(1764547200000) - 1.0;
// TDateTime counts in days, so the - 1.0 and + 2.0 make a window exactly three days wide.
const TDateTime kTo = TConvertUtil::UnixToDateTime(1764547200000) + 2.0;

// Allocates with new and keeps no pointer. The tests pass each result straight to Add and never
// delete it themselves.
TExtraChargeSummaryItem *Item(TExtraChargeApplyType AApply, TExtraChargeType AType,
                              TExtraChargeChangeType AChange)
{
    auto *item = new TExtraChargeSummaryItem;
    item->ApplyType = AApply;
    item->ChargeType = AType;
    item->ChangeType = AChange;
    return item;
}

} // namespace

TEST(DepositHistoryVariables, CategoriesGoInOrdinalOrderAndDatesAsUnixMilliseconds)
{
    // Withdrawal is named before delivery fee on purpose: the filters must come out the other way
    // round, which shows that the order given by the caller does not reach the request. 45292.0 is
    // 2024-01-01 00:00 and 45293.5 is 2024-01-02 12:00, so the end also covers a fraction of a
    // day.
    const json variables = TDeliveryAgencyDepositHistory::HistoryVariables(
        QStringLiteral("qorvan"), 101, 2, 20, 45292.0, 45293.5,
        TDepositCategories{TDepositCategory::dcWithdrawal, TDepositCategory::dcDeliveryFee},
        TSortType::stDescend);
    const json &c = variables.at("conditions");
    EXPECT_EQ(c.at("filters"), (json{"DELIVERY_FEE", "WITHDRAWAL"}));
    EXPECT_EQ(c.at("sortType"), "DESC");
    EXPECT_EQ(c.at("pageNumber"), 2);
    EXPECT_EQ(c.at("limit"), 20);
    EXPECT_EQ(c.at("startAt"), TConvertUtil::DateTimeToUnix(45292.0));
    // The comparison above would also accept a float of equal value, since the JSON library
    // compares numbers across types. This line pins the integer type.
    EXPECT_TRUE(c.at("startAt").is_number_integer());
    EXPECT_EQ(c.at("endAt"), TConvertUtil::DateTimeToUnix(45293.5));
    // No categories gives an empty array, not null. dcNone is not skipped: it takes an entry of
    // its own.
    EXPECT_EQ(DepositCategoryFilters({}), json::array());
    EXPECT_EQ(DepositCategoryFilters({TDepositCategory::dcNone, TDepositCategory::dcEtc}),
              (json{"", "ETC"}));
}

TEST(DepositHistory, ReadsMetaAndRowsByTheirRules)
{
    TDeliveryAgencyDepositHistory history;
    json rows = json::array();
    // Only row 1 has its category in upper case. The other 19 are valid apart from their case, so
    // they show what an unrecognised category does to a row.
    for (int i = 1; i <= 20; ++i)
        rows.push_back(
            {{"id", i}, {"category", i == 1 ? "CASH_IN" : "cash_in"}, {"type", "DEPOSIT"}});
    // 41 entries at 20 a page make 3 pages (20 + 20 + 1). The totals come from meta and not from
    // the rows, which number only 20 here.
    ASSERT_TRUE(history.FromJson(
        json{{"meta", {{"totalCount", 41}, {"totalPageCount", 3}}}, {"rows", rows}}));
    EXPECT_EQ(history.GetTotalCount(), 41);
    EXPECT_EQ(history.GetTotalPageCount(), 3);
    ASSERT_EQ(history.listInfo().Count(), 20);
    EXPECT_EQ(history.listInfo().Items(19)->GetId(), 20);
    EXPECT_EQ(history.listInfo().Items(0)->GetCategory(), TDepositCategory::dcCashIn);
    EXPECT_EQ(history.listInfo().Items(1)->GetCategory(),
              TDepositCategory::dcNone); // wire strings compare exactly

    // Meta without rows: new counts, old rows.
    ASSERT_TRUE(history.FromJson(json{{"meta", {{"totalCount", 5}, {"totalPageCount", 1}}}}));
    EXPECT_EQ(history.GetTotalCount(), 5);
    EXPECT_EQ(history.listInfo().Count(), 20);
    // No meta: the record is emptied, rows and all.
    EXPECT_FALSE(history.FromJson(json{{"rows", rows}}));
    EXPECT_EQ(history.GetTotalCount(), 0);
    EXPECT_EQ(history.listInfo().Count(), 0);

    // Writing a row turns a none value into null, whereas DepositCategoryFilters writes dcNone as
    // a string. The two paths must not be swapped.
    TDeliveryAgencyDepositHistoryDetail detail;
    detail.SetCategory(TDepositCategory::dcWithdrawal);
    EXPECT_EQ(detail.ToJson().at("category"), "WITHDRAWAL");
    detail.SetCategory(TDepositCategory::dcNone);
    detail.SetDeliveryAgencyDepositType(TDeliveryAgencyDepositType::dadtNone);
    EXPECT_TRUE(detail.ToJson().at("category").is_null());
    EXPECT_TRUE(detail.ToJson().at("type").is_null());
}

// Each case changes only the middle one of three rows. A reader that stopped at that row or
// dropped it would fail the count or the checks on its neighbours.
TEST(DepositHistory, RowsWithoutAnOrderOrDeliveryKeepThePage)
{
    // A transaction that belongs to no order or delivery carries 0 or less there; it reads as
    // belonging to none (0 or less, WantOrderId 0), and the page keeps every row.
    struct TCase
    {
        const char *Name;
        json OrderId;
        json DeliveryId;
        // 0 means "expect none" and is not compared exactly: the checks below then accept any
        // value of 0 or less, so a reader may keep -1 or turn it into 0.
        double WantOrderId;
        double WantDeliveryId;
    };
    // -1 and -1.0 are separate cases because the JSON library stores integers and floats as
    // different types, and a reader may treat them differently.
    const TCase cases[] = {
        {"minus one", -1, -1, 0, 0},
        {"minus one as float", -1.0, -1.0, 0, 0},
        {"far below zero", -9005, -7005, 0, 0},
        {"zero", 0, 0, 0, 0},
        {"null", nullptr, nullptr, 0, 0},
        {"an order without delivery", 9005, -1, 9005, 0},
    };
    for (const TCase &c : cases) {
        // Puts the case name into any failure message. A failed ASSERT in the loop leaves the
        // whole test, so later cases would not run.
        SCOPED_TRACE(c.Name);
        TDeliveryAgencyDepositHistory history;
        // The third row has neither orderId nor deliveryId, so absent keys are covered next to the
        // null case.
        const json rows = json::array(
            {{{"id", 1}, {"category", "DELIVERY_FEE"}, {"orderId", 9010}, {"deliveryId", 7010}},
             {{"id", 2},
              {"category", "CASH_IN"},
              {"transactionAmount", 50000},
              {"balanceAmount", 150000},
              {"orderId", c.OrderId},
              {"deliveryId", c.DeliveryId}},
             {{"id", 3}, {"category", "WITHDRAWAL"}, {"transactionAmount", -20000}}});
        EXPECT_TRUE(history.FromJson(
            json{{"meta", {{"totalCount", 3}, {"totalPageCount", 1}}}, {"rows", rows}}));
        // Has to be fatal, because Items(1) and Items(2) are read below.
        ASSERT_EQ(history.listInfo().Count(), 3);
        const TDeliveryAgencyDepositHistoryDetail *row = history.listInfo().Items(1);
        EXPECT_EQ(row->GetId(), 2);
        if (c.WantOrderId > 0)
            EXPECT_EQ(row->GetOrderId(), c.WantOrderId);
        else
            EXPECT_LE(row->GetOrderId(), 0);
        if (c.WantDeliveryId > 0)
            EXPECT_EQ(row->GetDeliveryId(), c.WantDeliveryId);
        else
            EXPECT_LE(row->GetDeliveryId(), 0);
        EXPECT_EQ(history.listInfo().Items(0)->GetOrderId(), 9010);
        EXPECT_EQ(row->GetTransactionAmount(), 50000.0);
        EXPECT_EQ(history.listInfo().Items(2)->GetTransactionAmount(), -20000.0);
    }
}

TEST(Surtaxes, AValidPeriodIncludesBothEnds)
{
    TSurtaxList list;
    // 2024-06-01 00:00:00 to 2024-06-10 23:59:59 local time.
    const TDateTime start = 45444.0;
    // 45453.0 is midnight on 2024-06-10, and 86399/86400 of a day adds 23:59:59.
    const TDateTime end = 45453.0 + 86399.0 / 86400.0;
    ASSERT_TRUE(list.FromJson(json::array({{{"vatReportDownloadPeriodId", 1},
                                            {"startAt", TConvertUtil::DateTimeToUnix(start)},
                                            {"endAt", TConvertUtil::DateTimeToUnix(end)},
                                            {"createdAt", TConvertUtil::DateTimeToUnix(start)}}})));
    // With a zero time span, the moments tested below are those given to the scoped clock.
    SystemTime()->SetTimeSpan(0);
    TScopedLocalClock clock(end);
    EXPECT_TRUE(list.IsValidPeriod());
    // One second past the end is 2024-06-11 00:00:00, the first moment outside the period.
    clock.AdvanceSeconds(1);
    EXPECT_FALSE(list.IsValidPeriod());
    clock.Set(start);
    EXPECT_TRUE(list.IsValidPeriod());
    // One millisecond before the start is enough to be outside, so the lower bound is not rounded
    // to whole seconds or days.
    clock.AdvanceSeconds(-0.001);
    EXPECT_FALSE(list.IsValidPeriod());
    // A list without periods is never valid, whatever the time.
    EXPECT_FALSE(TSurtaxList().IsValidPeriod());
}

TEST(ExtraChargeSummary, ChangeTypeAndLookUps)
{
    TExtraChargeSummary summary;
    // An empty summary counts as cleared.
    EXPECT_EQ(summary.ChangeType(), TExtraChargeChangeType::ecctClear);
    summary.Add(Item(TExtraChargeApplyType::ecatAddition, TExtraChargeType::ectWeather,
                     TExtraChargeChangeType::ecctApply));
    summary.Add(Item(TExtraChargeApplyType::ecatNpne, TExtraChargeType::ectNone,
                     TExtraChargeChangeType::ecctNone));
    // The ecctNone item was added last and does not hide the ecctApply before it.
    EXPECT_EQ(summary.ChangeType(), TExtraChargeChangeType::ecctApply);
    summary.Add(Item(TExtraChargeApplyType::ecatSetting, TExtraChargeType::ectPeakTime,
                     TExtraChargeChangeType::ecctChange));
    summary.Add(Item(TExtraChargeApplyType::ecatAddition, TExtraChargeType::ectWeather,
                     TExtraChargeChangeType::ecctApply));
    // The items now carry apply, none, change, apply. One change outweighs the applies on both
    // sides of it, so neither the first nor the last item decides.
    EXPECT_EQ(summary.ChangeType(), TExtraChargeChangeType::ecctChange);

    EXPECT_EQ(summary.GetExtraChargeSummaryItemByChargeType(TExtraChargeType::ectPeakTime),
              nullptr); // a setting, not an addition
    // Items 0 and 3 are both weather additions. The lookup returns the first, compared by pointer
    // and not by content.
    EXPECT_EQ(summary.GetExtraChargeSummaryItemByChargeType(TExtraChargeType::ectWeather),
              summary.Items(0));
    EXPECT_EQ(summary.GetExtraChargeSummaryItemByApplyType(TExtraChargeApplyType::ecatSetting),
              summary.Items(2));
    EXPECT_EQ(summary.GetExtraChargeSummaryItemByApplyType(TExtraChargeApplyType::ecatNpne),
              summary.Items(1));

    EXPECT_EQ(TExtraChargeSummary::GetTypeFromString(QStringLiteral("PEAK_TIME")),
              TExtraChargeType::ectPeakTime);
    // Names match exactly, case included. Anything else, a null string too, gives ectNone and no
    // error.
    EXPECT_EQ(TExtraChargeSummary::GetTypeFromString(QStringLiteral("peak_time")),
              TExtraChargeType::ectNone);
    EXPECT_EQ(TExtraChargeSummary::GetTypeFromString(QString()), TExtraChargeType::ectNone);
    summary.ClearList();
    EXPECT_EQ(summary.Count(), 0);

    // A summary holding nothing but an ecctNone item gives the same answer as an empty one.
    TExtraChargeSummary none;
    none.Add(Item(TExtraChargeApplyType::ecatNpne, TExtraChargeType::ectNone,
                  TExtraChargeChangeType::ecctNone));
    EXPECT_EQ(none.ChangeType(), TExtraChargeChangeType::ecctClear);
}

// ---------------------------------------------------------------------------------------------

using DepositHistoryServer = TServerTest;

TEST_F(DepositHistoryServer, ReadsAPageOfTheFilteredHistoryAndItsTotal)
{
    TDeliveryAgencyDepositHistory history;
    TCallbacks page;
    history.DeliveryAgencyDepositHistoryAsync(QStringLiteral("qorvan"), 101, 1, 10, kFrom, kTo, {},
                                              TSortType::stDescend, page.OnCompleted, page.OnError);
    // Wait must come before any read of the record. If the call failed, the first error code is
    // printed with the failure.
    ASSERT_TRUE(page.Wait().Completed) << page.Outcome->FirstCode().toStdString();
    EXPECT_EQ(page.Outcome->Sender, &history);
    EXPECT_EQ(history.GetTotalCount(), 26);
    // 26 rows at 10 a page make 3 pages (10 + 10 + 6).
    EXPECT_EQ(history.GetTotalPageCount(), 3);
    ASSERT_EQ(history.listInfo().Count(), 10);
    EXPECT_EQ(history.listInfo().Items(0)->GetId(), 26); // newest first
    // A row whose category and type both read as none still keeps its place at the top of the
    // page.
    EXPECT_EQ(history.listInfo().Items(0)->GetCategory(), TDepositCategory::dcNone);
    EXPECT_EQ(history.listInfo().Items(0)->GetDeliveryAgencyDepositType(),
              TDeliveryAgencyDepositType::dadtNone);
    // Looks at what was really sent: no categories travel as an empty array, and the count of 26
    // above shows that this selects every row.
    EXPECT_EQ(LastVariables("deliveryAgencyDepositHistory").at("conditions").at("filters"),
              json::array());

    // The same record is used again, so the second answer must replace the count and rows of the
    // first. A limit of 50 leaves room for all 10 matches on one page.
    TCallbacks filtered;
    history.DeliveryAgencyDepositHistoryAsync(
        QStringLiteral("qorvan"), 101, 1, 50, kFrom, kTo,
        {TDepositCategory::dcWithdrawal, TDepositCategory::dcDeliveryFee}, TSortType::stAscend,
        filtered.OnCompleted, filtered.OnError);
    ASSERT_TRUE(filtered.Wait().Completed);
    EXPECT_EQ(history.GetTotalCount(), 10);
    const TDeliveryAgencyDepositHistoryDetail *first = history.listInfo().Items(0);
    EXPECT_EQ(first->GetCategory(), TDepositCategory::dcWithdrawal);
    EXPECT_EQ(first->GetDeliveryAgencyDepositType(), TDeliveryAgencyDepositType::dadtWithdrawal);
    EXPECT_EQ(first->GetTransactionAmount(), -50000.0);

    TDeliveryAgencyDepositTotal total;
    TCallbacks sum;
    total.DeliveryAgencyDepositTotalTransactionAsync(QStringLiteral("qorvan"), 101, kFrom, kTo,
                                                     {TDepositCategory::dcWithdrawal},
                                                     sum.OnCompleted, sum.OnError);
    ASSERT_TRUE(sum.Wait().Completed);
    // The sum is signed like the rows: withdrawals count as negative amounts.
    EXPECT_EQ(total.GetDepositTotalTransaction(), -250000.0);
}

TEST_F(DepositHistoryServer, RefusalAndTransportFailureReachTheErrorCallback)
{
    TDeliveryAgencyDepositHistory history;
    TCallbacks refused;
    history.DeliveryAgencyDepositHistoryAsync(QStringLiteral("qorvan"), 999, 1, 10, kFrom, kTo, {},
                                              TSortType::stAscend, refused.OnCompleted,
                                              refused.OnError);
    // A refusal by the server is told apart by its error code, while the transport failure below
    // is recognised by its category.
    EXPECT_EQ(refused.Wait().FirstCode(), QStringLiteral("NOT_FOUND_RESOURCE"));

    // Must be armed before the request, as it applies to the next call of the named operation.
    FailNext("deliveryAgencyDepositTotalTransaction");
    TDeliveryAgencyDepositTotal total;
    TCallbacks lost;
    total.DeliveryAgencyDepositTotalTransactionAsync(QStringLiteral("qorvan"), 101, kFrom, kTo, {},
                                                     lost.OnCompleted, lost.OnError);
    ASSERT_FALSE(lost.Wait().Completed);
    EXPECT_EQ(lost.Outcome->Errors.GetError(0).Category, QStringLiteral("INTERNAL_SERVER_ERROR"));

    // The history has no sign-in check: a reply after sign-out is still read.
    TCallbacks page;
    history.DeliveryAgencyDepositHistoryAsync(QStringLiteral("qorvan"), 101, 1, 5, kFrom, kTo, {},
                                              TSortType::stAscend, page.OnCompleted, page.OnError);
    // Signing out after the request is issued and before Wait makes the reply arrive without a
    // user.
    ASSERT_TRUE(CurrentUser()->ForceLogout());
    ASSERT_TRUE(page.Wait().Completed);
    EXPECT_EQ(history.listInfo().Count(), 5);
}

// Page 1 is asked, then page 2 before page 1 answered; page 1 answers last. The record keeps
// the page asked last (a window shows its rows under the page it asked for), and each request
// still gets its one answer.
TEST_F(DepositHistoryServer, APageAnsweringAfterALaterRequestDoesNotReplaceIt)
{
    TDeliveryAgencyDepositHistory history;
    // The hold catches only one request. The second call uses the same operation and still
    // completes while the first is waiting.
    Server().Control("delay", {{"operationName", "deliveryAgencyDepositHistory"}, {"hold", true}});
    TCallbacks first;
    history.DeliveryAgencyDepositHistoryAsync(QStringLiteral("qorvan"), 101, 1, 5, kFrom, kTo, {},
                                              TSortType::stDescend, first.OnCompleted,
                                              first.OnError);
    // Page 2 may be asked only once the server holds page 1. Otherwise the hold could catch the
    // wrong request and the answers would come in the usual order.
    ASSERT_TRUE(
        ProcessEventsUntil([] { return Server().Control("held", json::object())["held"] == 1; }));

    TCallbacks second;
    history.DeliveryAgencyDepositHistoryAsync(QStringLiteral("qorvan"), 101, 2, 5, kFrom, kTo, {},
                                              TSortType::stDescend, second.OnCompleted,
                                              second.OnError);
    ASSERT_TRUE(second.Wait().Completed) << second.Outcome->FirstCode().toStdString();
    ASSERT_EQ(history.listInfo().Count(), 5);
    // Newest first at 5 a page, page 1 holds ids 26 to 22 and page 2 holds 21 to 17, so the first
    // id tells which page the record shows.
    EXPECT_EQ(history.listInfo().Items(0)->GetId(), 21);
    // Proves that the first request is still open, without which the release below would test
    // nothing.
    EXPECT_FALSE(first.Outcome->Done);

    Server().Control("release", json::object());
    // Whether the overtaken request ends as completed or as an error is left open. Only its single
    // callback is required.
    first.Wait();
    EXPECT_EQ(first.Outcome->Calls, 1);
    EXPECT_EQ(second.Outcome->Calls, 1);
    EXPECT_EQ(history.GetTotalCount(), 26);
    ASSERT_EQ(history.listInfo().Count(), 5);
    EXPECT_EQ(history.listInfo().Items(0)->GetId(), 21);
    EXPECT_EQ(history.listInfo().Items(4)->GetId(), 17);

    // A page asked on its own afterwards is read as before.
    TCallbacks third;
    history.DeliveryAgencyDepositHistoryAsync(QStringLiteral("qorvan"), 101, 1, 5, kFrom, kTo, {},
                                              TSortType::stDescend, third.OnCompleted,
                                              third.OnError);
    ASSERT_TRUE(third.Wait().Completed);
    // Id 26 on top shows that dropping the late answer did not stop the record from taking page 1
    // again.
    EXPECT_EQ(history.listInfo().Items(0)->GetId(), 26);
}

// The periods of one store are asked, then another store's (a switch of store) before the first
// answered; the first answers last. The list keeps the periods of the store asked last, and each
// request still gets its one answer.
TEST_F(DepositHistoryServer, VatPeriodsAnsweringAfterALaterReadDoNotReplaceIt)
{
    // Store 103 gets a single period with id 7, while store 101 has two, so both the count and the
    // id reveal whose periods the list holds. The null updatedAt must not keep the period from
    // being read.
    Server().Control("vatPeriods", {{"storeId", 103},
                                    {"periods", json::array({{{"vatReportDownloadPeriodId", 7},
                                                              {"startAt", 1751295600000},
                                                              {"endAt", 1752159599000},
                                                              {"createdAt", 1751000000000},
                                                              {"updatedAt", nullptr}}})}});
    Server().Control("delay", {{"operationName", "vatReportDownloadPeriods"}, {"hold", true}});
    TCallbacks first;
    Surtaxes()->ReadSurtaxAsync(101, first.OnCompleted, first.OnError);
    // As with the pages, the first read must be held before the second is sent.
    ASSERT_TRUE(
        ProcessEventsUntil([] { return Server().Control("held", json::object())["held"] == 1; }));

    TCallbacks second;
    Surtaxes()->ReadSurtaxAsync(103, second.OnCompleted, second.OnError);
    ASSERT_TRUE(second.Wait().Completed) << second.Outcome->FirstCode().toStdString();
    ASSERT_EQ(Surtaxes()->Count(), 1);

    Server().Control("release", json::object());
    first.Wait();
    EXPECT_EQ(first.Outcome->Calls, 1);
    EXPECT_EQ(second.Outcome->Calls, 1);
    // A late answer from store 101 would make this 2.
    ASSERT_EQ(Surtaxes()->Count(), 1);
    EXPECT_EQ(Surtaxes()->Items(0)->GetVatReportDownloadPeriodId(), 7);
}

TEST_F(DepositHistoryServer, VatPeriodsAreReadOnlyWhileSignedIn)
{
    TCallbacks read;
    Surtaxes()->ReadSurtaxAsync(101, read.OnCompleted, read.OnError);
    ASSERT_TRUE(read.Wait().Completed);
    EXPECT_EQ(read.Outcome->Sender, Surtaxes());
    ASSERT_EQ(Surtaxes()->Count(), 2);
    EXPECT_EQ(Surtaxes()->Items(1)->GetVatReportDownloadPeriodId(), 2);

    FailNext("vatReportDownloadPeriods");
    TCallbacks lost;
    Surtaxes()->ReadSurtaxAsync(101, lost.OnCompleted, lost.OnError);
    ASSERT_FALSE(lost.Wait().Completed);
    // A failed read leaves the periods from the last good read in place.
    EXPECT_EQ(Surtaxes()->Count(), 2);

    TCallbacks refused;
    Surtaxes()->ReadSurtaxAsync(999, refused.OnCompleted, refused.OnError);
    EXPECT_EQ(refused.Wait().FirstCode(), QStringLiteral("NOT_FOUND_RESOURCE"));

    TCallbacks signedOut;
    Surtaxes()->ReadSurtaxAsync(101, signedOut.OnCompleted, signedOut.OnError);
    // Unlike the deposit history, a surtax read whose reply comes after sign-out must not
    // complete, although the same store was read successfully above.
    ASSERT_TRUE(CurrentUser()->ForceLogout());
    ASSERT_FALSE(signedOut.Wait().Completed);
}
