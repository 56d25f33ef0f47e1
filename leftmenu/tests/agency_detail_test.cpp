// The delivery-agency detail popup's decisions: which sections show for a deposit that failed
// to load, an agency that does not deliver now (with its reason, or the fallback for a reason
// without a text), a delay, a deposit with and without its account, the road shop's branch line;
// and the extra-charge lines, one per charge type with its amount and rate together.

#include "UDeliveryAgencyDetails.h"
#include "UDeliveryAgencyStores.h"
#include "UDeliveryConditions.h"
#include "ULocales.h"
#include "UStoreDeposits.h"
#include "WindowTests.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::ordered_json;

// Builds the JSON record of a condition read whose error field stays null, so the cases vary only
// the delay, the stop with its reason, and the charges. AReason is a json value so that a case can
// pass either a code or null.
json DetailCondition(bool APossible, int ADelay, const json &AReason, const json &ACharges)
{
    return {{"deliveryAgencyId", "sennit"},
            {"delayTime", ADelay},
            {"isDeliveryPossible", APossible},
            {"reason", AReason},
            {"extraCharges", ACharges},
            {"hubDrivingStatus", nullptr},
            {"error", nullptr}};
}

// AAccount is a json value so that nullptr becomes a JSON null, a deposit without an account. The
// bank name is fixed here and comes back in the account text that the test expects.
json DetailDeposit(int AAmount, const json &AAccount, const json &AError = nullptr)
{
    return {{"deliveryAgencyId", "sennit"}, {"deposit", AAmount},  {"bank", "신한은행"},
            {"accountNumber", AAccount},    {"depositor", "센닛"}, {"error", AError}};
}

// The explicit json::array keeps this a list, as the extraCharges field needs, although it holds a
// single charge.
const json kWeather = json::array({{{"dataType", "FIXED"}, {"type", "WEATHER"}, {"charge", 500}}});

// Condition, Deposit, RoadShop and HubPhone are the input; the fields from DepositError on are
// what the view must show. The rows hold text keys, not texts, because googletest builds them
// before a fixture with its host exists.
struct TDetailCase
{
    // Also the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *Name;
    json Condition;
    json Deposit;
    bool RoadShop;
    // Null leaves the store's branch phone unread.
    const char *HubPhone;
    bool DepositError;
    bool Stop;
    const char *NotPossibleKey; // the reason's text key; null: none shown
    const char *Delay;          // the badge's text; null: no badge
    bool Account;
    bool Conditions;
    const char *HubText; // null: no branch line
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TDetailCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const TDetailCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class AgencyDetailTest : public ::testing::TestWithParam<TDetailCase>
{
protected:
    // A member, so that it is set up before the test body and lives until the last LocaleText call
    // in it.
    TScopedProgramKitHost FHost{[] { return QStringLiteral("default"); }};
};

TEST_P(AgencyDetailTest, TheSectionsFollowTheDepositAndTheCondition)
{
    const TDetailCase &c = GetParam();
    TDeliveryAgencyStore store;
    store.SetDeliveryAgencyId(QStringLiteral("sennit"));
    store.SetMappingStatus(TAgencyMappingStatus::amsDone);
    // A record that is refused ends the test here; otherwise the checks below would run on a store
    // without the case's data.
    ASSERT_TRUE(store.DeliveryCondition().FromJson(c.Condition));
    ASSERT_TRUE(store.StoreDeposit().FromJson(c.Deposit));
    if (c.HubPhone != nullptr) {
        ASSERT_TRUE(store.DeliveryAgencyCallCenterHubPhone().FromJson(
            {{"callCenterHubPhone", c.HubPhone}}));
    }

    const TAgencyDetailView view = BuildAgencyDetailView(store, c.RoadShop);
    EXPECT_FALSE(view.AgencyName.isEmpty());
    EXPECT_EQ(view.DepositError, c.DepositError);
    // The deposit and its error exclude each other: one of the two shows in each case.
    EXPECT_EQ(view.ShowDeposit, !c.DepositError);
    EXPECT_EQ(view.ShowStop, c.Stop);
    // QString compares a null and an empty string as equal, so a null key only asks for a text
    // without characters.
    EXPECT_EQ(view.NotPossibleText,
              c.NotPossibleKey ? LocaleText(QLatin1String(c.NotPossibleKey)) : QString());
    EXPECT_EQ(view.ShowDelay, c.Delay != nullptr);
    EXPECT_EQ(view.DelayText, c.Delay ? QString::fromUtf8(c.Delay) : QString());
    EXPECT_EQ(view.ShowAccount, c.Account);
    if (c.Account) {
        // The number is written out here, so a case that expects an account must pass
        // "110-123-456789" to DetailDeposit.
        EXPECT_EQ(view.AccountText, LocaleText(QStringLiteral("text.Commons.DepositBankAccount"))
                                        + QStringLiteral(" : 신한은행 110-123-456789"));
    }
    EXPECT_EQ(view.ShowConditions, c.Conditions);
    EXPECT_EQ(view.ShowHubPhone, c.HubText != nullptr);
    EXPECT_EQ(view.HubPhoneText, c.HubText ? QString::fromUtf8(c.HubText) : QString());
    // A percent sign left in the text would be a placeholder that was never filled in.
    EXPECT_FALSE(view.CustomerCenterText.contains(QLatin1Char('%')));
}

// The fallback text, expected both for a reason code without a text of its own and for a null
// reason.
const char *const kEtcReason =
    "messages.delivery-agency-status.desc-delivery-agency-sentence-reason.ETC";

// DepositNotLoaded has a delay of 10 minutes and still expects no delay badge: a deposit that
// failed to load hides it. A stop leaves the account line in place, as
// StoppedForAReasonWithoutText shows. The two branch cases pass the same phone and differ in the
// road shop flag, which alone decides whether the line shows; the digits 0212345678 are regrouped
// to 02-1234-5678.
INSTANTIATE_TEST_SUITE_P(
    States, AgencyDetailTest,
    ::testing::Values(
        TDetailCase{"DelayedWithAccount", DetailCondition(true, 15, nullptr, kWeather),
                    DetailDeposit(45000, "110-123-456789"), false, nullptr, false, false, nullptr,
                    "15분 지연", true, true, nullptr},
        TDetailCase{"OnTimeWithoutAccountOrCharges",
                    DetailCondition(true, 0, nullptr, json::array()), DetailDeposit(45000, nullptr),
                    false, nullptr, false, false, nullptr, nullptr, false, false, nullptr},
        TDetailCase{"StoppedForAReasonWithoutText",
                    DetailCondition(false, 0, "HUB_CLOSED", json::array()),
                    DetailDeposit(45000, "110-123-456789"), false, nullptr, false, true, kEtcReason,
                    nullptr, true, false, nullptr},
        TDetailCase{"StoppedWithoutReason", DetailCondition(false, 0, nullptr, json::array()),
                    DetailDeposit(45000, nullptr), false, nullptr, false, true, kEtcReason, nullptr,
                    false, false, nullptr},
        TDetailCase{"DepositNotLoaded", DetailCondition(true, 10, nullptr, json::array()),
                    DetailDeposit(0, nullptr,
                                  {{"errorCode", "INTERNAL_SERVER_ERROR"}, {"message", "실패"}}),
                    false, nullptr, true, false, nullptr, nullptr, false, false, nullptr},
        TDetailCase{"RoadShopWithItsBranch", DetailCondition(true, 0, nullptr, json::array()),
                    DetailDeposit(45000, nullptr), true, "0212345678", false, false, nullptr,
                    nullptr, false, false, "담당 지사 고객센터 02-1234-5678"},
        TDetailCase{"BranchOnlyForARoadShop", DetailCondition(true, 0, nullptr, json::array()),
                    DetailDeposit(45000, nullptr), false, "0212345678", false, false, nullptr,
                    nullptr, false, false, nullptr}),
    [](const ::testing::TestParamInfo<TDetailCase> &AInfo) { return AInfo.param.Name; });

// Six charge records must fold into four lines, since the three WEATHER records share one. The
// lines are expected in the order in which their types first appear: ETC, WEATHER, LATE_NIGHT,
// AREA.
TEST(AgencyDetailLines, OneLinePerChargeTypeWithItsAmountAndRate)
{
    // Has to outlive the whole test, because the expected texts are looked up as well as the built
    // ones.
    const TScopedProgramKitHost host([] { return QStringLiteral("default"); });
    TDeliveryCondition condition;
    ASSERT_TRUE(condition.FromJson(
        DetailCondition(true, 0, nullptr,
                        json::array({{{"dataType", "NONE"}, {"type", "ETC"}, {"charge", 0}},
                                     {{"dataType", "FIXED"}, {"type", "WEATHER"}, {"charge", 300}},
                                     {{"dataType", "RATE"}, {"type", "WEATHER"}, {"charge", 10}},
                                     {{"dataType", "FIXED"}, {"type", "WEATHER"}, {"charge", 1500}},
                                     {{"dataType", "RATE"}, {"type", "LATE_NIGHT"}, {"charge", 5}},
                                     {{"dataType", "FIXED"}, {"type", "AREA"}, {"charge", 0}}}))));
    const std::vector<TExtraChargeText> lines = ExtraChargeLines(condition);
    const auto text = [](const char *AKey) { return LocaleText(QLatin1String(AKey)); };
    // Asserted, not just expected: the indexing below would run past the end of a shorter list.
    ASSERT_EQ(lines.size(), 4U);
    // The NONE record of type ETC takes the SETTING title and the "applying" text in place of its
    // amount of 0.
    EXPECT_EQ(lines[0].TitleText, QStringLiteral("- ") + text("messages.extraCharges.SETTING"));
    EXPECT_EQ(lines[0].ChargeText, text("text.Commons.Applying"));
    // A later fixed amount of the same type replaces the earlier one; the rate stays beside it.
    EXPECT_EQ(lines[1].TitleText, QStringLiteral("- ") + text("messages.extraCharges.WEATHER"));
    // The 300 is dropped and not added, which would give 1,800. The amount comes first and the
    // rate second, although the rate was read before the final amount.
    EXPECT_EQ(lines[1].ChargeText, QStringLiteral("1,500원, 10%"));
    EXPECT_EQ(lines[2].ChargeType, TExtraChargeType::ectLateNight);
    EXPECT_EQ(lines[2].ChargeText, QStringLiteral("5%"));
    // A type without an amount or a rate shows its title only.
    EXPECT_EQ(lines[3].ChargeType, TExtraChargeType::ectArea);
    // AREA does have a FIXED record, but its charge is 0, which counts as no amount and must not
    // appear as a zero sum.
    EXPECT_TRUE(lines[3].ChargeText.isEmpty());
}

} // namespace
