// The withdrawal chain's decisions: the banks' maintenance window as one rule for every step
// (windows over midnight and within a day, each edge from both sides), the amount's limits, the
// agencies offered, and the program's lock after five wrong codes on the program's clock.

#include "ManualDueClock.h"

#include "UConvertUtils.h"
#include "UDeliveryAgencyStoreWithdrawalAccounts.h"
#include "UDeliveryAgencyStores.h"
#include "UWithdrawRules.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using namespace Withdraw;

// Dereferences the optional unchecked, so ATime must be a time SecondOfDay can read. A row's Now
// may therefore not be empty or malformed, unlike its Start and End.
int At(const char *ATime)
{
    return *SecondOfDay(QString::fromLatin1(ATime));
}

TEST(WithdrawMaintenance, BothEdgesBelongToTheWindowOverMidnightOrWithinADay)
{
    struct TCase
    {
        const char *Start;
        const char *End;
        const char *Now;
        bool Maintenance;
    };
    // The rows that sit exactly on an edge guard the inclusive comparisons, since a strict one
    // would change only them. With 23:30:00 as 84600 and 00:30:00 as 1800, the 00:30:01 row is
    // 1801 and misses both halves of the window.
    const TCase cases[] = {
        // Over midnight.
        {"23:30:00", "00:30:00", "23:29:59", false},
        {"23:30:00", "00:30:00", "23:30:00", true},
        {"23:30:00", "00:30:00", "23:30:01", true},
        {"23:30:00", "00:30:00", "23:59:59", true},
        {"23:30:00", "00:30:00", "00:00:00", true},
        {"23:30:00", "00:30:00", "00:29:59", true},
        {"23:30:00", "00:30:00", "00:30:00", true},
        {"23:30:00", "00:30:00", "00:30:01", false},
        {"23:30:00", "00:30:00", "12:00:00", false},
        // Within one day, also written without seconds.
        {"12:00", "13:00", "11:59:59", false},
        {"12:00", "13:00", "12:00:00", true},
        {"12:00", "13:00", "12:30:00", true},
        {"12:00", "13:00", "13:00:00", true},
        {"12:00", "13:00", "13:00:01", false},
        {"12:00", "13:00", "00:00:00", false},
        // No readable window: the agency decides.
        {"", "00:30:00", "00:00:00", false},
        {"23:30", "later", "23:45:00", false},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(
            IsBankMaintenance(At(c.Now), QString::fromLatin1(c.Start), QString::fromLatin1(c.End)),
            c.Maintenance)
            << c.Start << "~" << c.End << " at " << c.Now;
}

TEST(WithdrawMaintenance, TheTimeOfDayOfANowIsItsWholeSecond)
{
    EXPECT_EQ(SecondOfDay(EncodeDateTime(2026, 12, 15, 23, 30, 0, 0)), At("23:30:00"));
    // The last millisecond before the window stays in the earlier second: 84599999 ms / 1000 is
    // 84599. Rounding to whole seconds would give 84600 and open the window early.
    EXPECT_EQ(SecondOfDay(EncodeDateTime(2026, 12, 15, 23, 29, 59, 999)), At("23:29:59"));
    EXPECT_EQ(SecondOfDay(EncodeDateTime(2026, 12, 16, 0, 0, 0, 0)), 0);
    // The one-digit hour is accepted and comes back padded, and the seconds are dropped from the
    // text.
    EXPECT_EQ(MaintenanceWindowText(QStringLiteral("23:30:00"), QStringLiteral("0:30")),
              QStringLiteral("23:30 ~ 00:30"));
    EXPECT_EQ(MaintenanceWindowText(QStringLiteral("23:30"), {}), QString());
    // Has the right shape but fails the range check on the hour.
    EXPECT_FALSE(SecondOfDay(QStringLiteral("24:00")));
}

TEST(WithdrawAmount, TheMinimumTheWithdrawableAmountAndEveryRemainingLimit)
{
    TDeliveryAgencyStoreWithdrawalAccount account;
    account.SetWithdrawalPossibleAmount(300000);
    account.SetDailyRemainingLimitAmount(100000);
    account.SetMonthlyRemainingLimitAmount(150000);
    account.SetCountRemainingLimitAmount(2);
    struct TCase
    {
        std::optional<qint64> Amount;
        double Possible;
        double Daily;
        double Monthly;
        double Count;
        TAmountCheck Check;
    };
    // In the first rows the daily remainder of 100000 is the tightest limit, so 100000 passes and
    // 100001 does not. Each later refusal lowers a single value, so that only this value can cause
    // it.
    const TCase cases[] = {
        {std::nullopt, 300000, 100000, 150000, 2, TAmountCheck::acEmpty},
        {2299, 300000, 100000, 150000, 2, TAmountCheck::acBelowMinimum},
        {2300, 300000, 100000, 150000, 2, TAmountCheck::acOk},
        {100000, 300000, 100000, 150000, 2, TAmountCheck::acOk},
        {100001, 300000, 100000, 150000, 2, TAmountCheck::acOverLimit},
        // The monthly remainder below the daily one.
        {60000, 300000, 100000, 50000, 2, TAmountCheck::acOverLimit},
        // The withdrawable amount below both limits.
        {40000, 30000, 100000, 150000, 2, TAmountCheck::acOverLimit},
        {30000, 30000, 100000, 150000, 2, TAmountCheck::acOk},
        // The count counts withdrawals: the last one may still take any amount, none left none.
        {50000, 300000, 100000, 150000, 1, TAmountCheck::acOk},
        {2300, 300000, 100000, 150000, 0, TAmountCheck::acOverLimit},
    };
    for (const TCase &c : cases) {
        // All four values are set again for each row, so a lowered limit cannot carry over into
        // the next one.
        account.SetWithdrawalPossibleAmount(c.Possible);
        account.SetDailyRemainingLimitAmount(c.Daily);
        account.SetMonthlyRemainingLimitAmount(c.Monthly);
        account.SetCountRemainingLimitAmount(c.Count);
        // An empty amount shows as -1 in a failure message.
        EXPECT_EQ(CheckAmount(c.Amount, account), c.Check) << c.Amount.value_or(-1);
    }
}

TEST(WithdrawAgencies, OnlyTheMakersAgencyAndItsSisterAreOfferedEachOnce)
{
    TDeliveryAgencyStoreList stores;
    const auto row = [](const char *AAgency, const char *AStatus) {
        return nlohmann::ordered_json{{"deliveryAgencyId", AAgency}, {"mappingStatus", AStatus}};
    };
    // Asserts instead of expecting, because the checks below mean nothing if the list was not
    // read.
    ASSERT_TRUE(stores.FromJson(
        nlohmann::ordered_json::array({row("sennit", "DONE"), row("marvento", "PAUSED"),
                                       row("qorvan", "DONE"), row("marvento", "DONE")})));
    // The sennit row is filtered out and the second marvento row adds nothing; marvento leads
    // because its first row precedes qorvan's.
    EXPECT_EQ(WithdrawAgencies(stores),
              (QStringList{QStringLiteral("marvento"), QStringLiteral("qorvan")}));
    // The round trip includes sennit, which has an answer of its own although WithdrawAgencies
    // does not offer it.
    for (const QString &agency : {kMarvento, kQorvan, kSennit})
        EXPECT_EQ(AgencyOfResult(ResultOfAgency(agency)), agency);
    EXPECT_EQ(ResultOfAgency(kMarvento), 710);
    EXPECT_EQ(ResultOfAgency(kSennit), 712);
    EXPECT_EQ(AgencyOfResult(ModalResults::mrCancel), QString());
}

TEST(WithdrawLock, ThreeMinutesOnTheProgramsClockWithTheMinutesLeftRoundedUp)
{
    // Made before the lock is set, since the lock's end is stored as a clock reading plus 180000
    // ms and must later be compared with the same clock.
    TManualDueClock clock;
    // The table is static and lives as long as the process, so locks from an earlier test could
    // otherwise still be in it.
    ClearVerificationLocks();
    EXPECT_EQ(VerificationLockRemainingMs(101, kMarvento), 0);
    LockVerification(101, kMarvento);
    EXPECT_EQ(VerificationLockRemainingMs(101, kMarvento), 180000);
    // Another store or agency is not locked.
    EXPECT_EQ(VerificationLockRemainingMs(102, kMarvento), 0);
    EXPECT_EQ(VerificationLockRemainingMs(101, kQorvan), 0);
    clock.Advance(50000);
    EXPECT_EQ(MinutesLeft(VerificationLockRemainingMs(101, kMarvento)), 3); // 2:10 left
    clock.Advance(70000);
    // After 120000 ms in all, 60000 are left: (60000 + 59999) / 60000 = 1, so an exact minute is
    // not pushed up to 2.
    EXPECT_EQ(MinutesLeft(VerificationLockRemainingMs(101, kMarvento)), 1); // 1:00 left
    clock.Advance(59999);
    // A single millisecond left still shows as one minute, so the text does not reach 0 while the
    // lock holds.
    EXPECT_EQ(MinutesLeft(VerificationLockRemainingMs(101, kMarvento)), 1);
    clock.Advance(1);
    EXPECT_EQ(VerificationLockRemainingMs(101, kMarvento), 0);
    ClearVerificationLocks();
}

} // namespace
