/*
 * Checks the values behind the left menu and its agency card on plain records, mostly through
 * tables of cases that each run as a test of their own. Badge, tab and alarm cases pass plain
 * numbers and flags straight to the functions. Card and toast cases write JSON records, let a
 * store parse them with FromJson and compare what is worked out from that store. The alarm runs
 * are the one place where order matters: the flags of each decision go into the next. The badge is
 * also painted into an image and checked by its pixels.
 */
#include "UDeliveryAgencyStores.h"
#include "ULeftMenuPresentations.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UStores.h"
#include "WindowTests.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <vector>

namespace left_menu_presentations_test {

using json = nlohmann::ordered_json;
using A = TDepositAlarmAction;

// Looks up the expected text by its key, so the card tests hold no wording and follow the locale
// in use.
QString T(const char *AKey)
{
    return LocaleText(QLatin1String(AKey));
}

// ---- Badges

struct TBadgeCase
{
    // Becomes part of the test's name, so it must be unique within the table and without spaces or
    // dashes.
    const char *Name;
    TLeftMenuType Tab;
    // Both counts are passed for every tab, which lets a case prove that a tab ignores the count
    // that is not its own.
    int Acceptable;
    int Creating;
    int Count; // 0: no badge
    const char *Text;
    // In design pixels at scale 1.0; not read when Count is 0.
    double Width;
};

class LeftMenuBadgeTest : public ::testing::TestWithParam<TBadgeCase>
{
};

TEST_P(LeftMenuBadgeTest, TheTabsCountFromTheBoardAndTheSheets)
{
    const TBadgeCase &c = GetParam();
    // The index is taken from the menu type, so the cases do not depend on where a tab stands.
    const int count = LeftMenuBadgeCount(LeftMenuTabIndex(c.Tab), c.Acceptable, c.Creating);
    EXPECT_EQ(count, c.Count);
    // Without a count there is no badge to measure; the Text and Width of such rows are only
    // fillers.
    if (count == 0)
        return;
    EXPECT_EQ(LeftMenuBadgeText(count), QString::fromUtf8(c.Text));
    // A tab that does not start at the top, so that a badge placed without the tab's own offset
    // would be noticed. Its top is 64 + (64 - 16) / 2 = 88; at 150 % it is 96 + (96 - 24) / 2 =
    // 132, with the left edge at 114 x 1.5 = 171.
    const QRectF tab(0, 64, 200, 64);
    const QRectF badge = LeftMenuBadgeRect(tab, count, 1.0);
    EXPECT_EQ(badge, QRectF(114, 88, c.Width, 16));
    // At 150 % every length grows with the menu.
    EXPECT_EQ(LeftMenuBadgeRect(QRectF(0, 96, 300, 96), count, 1.5),
              QRectF(171, 132, c.Width * 1.5, 24));
}

// 9 keeps the narrow badge of 16, 42 takes the wide one of 28, 99 is still written out and 250
// becomes "99+". CurrentNone has 5 sheets being entered and CreateNone has 12 orders, yet neither
// shows a badge, as each tab looks at its own count only.
INSTANTIATE_TEST_SUITE_P(
    Counts, LeftMenuBadgeTest,
    ::testing::Values(
        TBadgeCase{"CurrentSeven", TLeftMenuType::lmtCurrentOrder, 7, 0, 7, "7", 16},
        TBadgeCase{"CurrentNine", TLeftMenuType::lmtCurrentOrder, 9, 3, 9, "9", 16},
        TBadgeCase{"CurrentFortyTwo", TLeftMenuType::lmtCurrentOrder, 42, 0, 42, "42", 28},
        TBadgeCase{"CurrentNinetyNine", TLeftMenuType::lmtCurrentOrder, 99, 0, 99, "99", 28},
        TBadgeCase{"CurrentTwoHundredFifty", TLeftMenuType::lmtCurrentOrder, 250, 0, 250, "99+",
                   28},
        TBadgeCase{"CurrentNone", TLeftMenuType::lmtCurrentOrder, 0, 5, 0, "", 0},
        TBadgeCase{"CreateOne", TLeftMenuType::lmtCreateOrder, 12, 1, 1, "1", 16},
        TBadgeCase{"CreateNone", TLeftMenuType::lmtCreateOrder, 12, 0, 0, "", 0},
        TBadgeCase{"CompletedNever", TLeftMenuType::lmtCompletedOrder, 12, 3, 0, "", 0},
        TBadgeCase{"DepositNever", TLeftMenuType::lmtStoreDeposit, 12, 3, 0, "", 0},
        TBadgeCase{"SettingsNever", TLeftMenuType::lmtSettings, 12, 3, 0, "", 0}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST(LeftMenuBadgeDrawing, ARedBadgeRightOfTheCaptionAndNothingForNoCount)
{
    // Room for two tabs of 64 pixels, one above the other: the upper gets a count of 42, the lower
    // a count of 0.
    QImage image(200, 128, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the white checks below need this fill.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read, so that the painting is
        // finished by then.
        QPainter painter(&image);
        DrawLeftMenuBadge(painter, QRectF(0, 0, 200, 64), 42, 1.0);
        DrawLeftMenuBadge(painter, QRectF(0, 64, 200, 64), 0, 1.0);
    }
    // Inside the badge's edge (the count's white text lies in its middle).
    EXPECT_EQ(image.pixelColor(116, 32), QColor(242, 13, 75));
    // The badge of 42 is 28 wide and spans x 114 to 142 and y 24 to 40. The probes at 116 and 140
    // lie two pixels inside its edges, those at 112 and 144 two pixels outside, all at half
    // height, where the rounded corners do not matter.
    EXPECT_EQ(image.pixelColor(140, 32), QColor(242, 13, 75));
    EXPECT_EQ(image.pixelColor(112, 32), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(144, 32), QColor(Qt::white));
    // Row 96 is the middle of the lower tab, and x 100 to 159 covers the whole width a badge could
    // take there. The assert stops at the first coloured pixel instead of reporting each one.
    for (int x = 100; x < 160; ++x)
        ASSERT_EQ(image.pixelColor(x, 96), QColor(Qt::white)) << x;
}

// ---- Tabs

struct TVisibilityCase
{
    const char *Name;
    bool Approved;
    bool DepositAgency;
    // In tab order: create order, current orders, completed orders, deposit history, settings.
    std::array<bool, kLeftMenuTabCount> Visible;
};

class LeftMenuTabsTest : public ::testing::TestWithParam<TVisibilityCase>
{
};

TEST_P(LeftMenuTabsTest, ShowOnlyWhatTheStoreMayUse)
{
    const TVisibilityCase &c = GetParam();
    EXPECT_EQ(LeftMenuTabsVisible(c.Approved, c.DepositAgency), c.Visible);
}

// NotApproved has a deposit agency and still loses the deposit history: approval is needed first,
// and the agency only counts after it. The settings tab stays in each case, so the menu is never
// empty.
INSTANTIATE_TEST_SUITE_P(
    Stores, LeftMenuTabsTest,
    ::testing::Values(
        TVisibilityCase{"ApprovedWithDepositAgency", true, true, {true, true, true, true, true}},
        TVisibilityCase{
            "ApprovedWithoutDepositAgency", true, false, {true, true, true, false, true}},
        TVisibilityCase{"NotApproved", false, true, {false, false, false, false, true}}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST(LeftMenuTabs, AreKnownByTheirIndexInTheirOrder)
{
    // The order is spelled out again here on purpose: code that addresses tabs by index breaks
    // when the table is rearranged, and this list then fails.
    const TLeftMenuType order[] = {TLeftMenuType::lmtCreateOrder, TLeftMenuType::lmtCurrentOrder,
                                   TLeftMenuType::lmtCompletedOrder, TLeftMenuType::lmtStoreDeposit,
                                   TLeftMenuType::lmtSettings};
    // Checks both directions, from type to index and from index to type, so that the lookup and
    // the table cannot drift apart.
    for (int i = 0; i < kLeftMenuTabCount; ++i) {
        EXPECT_EQ(LeftMenuTabIndex(order[i]), i);
        EXPECT_EQ(LeftMenuTabs()[static_cast<std::size_t>(i)].MenuType, order[i]);
    }
    EXPECT_EQ(LeftMenuTabIndex(TLeftMenuType::lmtNone), -1);
}

// ---- Deposit alarms

struct TAlarmStep
{
    int Deposit;
    // Compared as a vector, so the order of the actions counts too.
    std::vector<A> Actions;
    // The two flags as they stand after this step, not before it.
    bool AlarmedDefault;
    bool AlarmedUser;
};

// The steps of a run depend on each other: each starts from the alarms the former one left, so
// moving or removing a step changes what the later ones must give.
struct TAlarmRun
{
    const char *Name;
    int UserAmount;
    std::vector<TAlarmStep> Steps;
};

class DepositAlarmTest : public ::testing::TestWithParam<TAlarmRun>
{
};

TEST_P(DepositAlarmTest, EachThresholdRaisesItsAlarmOnceAndClearsItWhenReached)
{
    const TAlarmRun &run = GetParam();
    // A run starts with no alarm standing.
    bool alarmedDefault = false;
    bool alarmedUser = false;
    for (const TAlarmStep &step : run.Steps) {
        const TDepositAlarmDecision decision =
            DecideDepositAlarms(step.Deposit, run.UserAmount, alarmedDefault, alarmedUser);
        EXPECT_EQ(decision.Actions, step.Actions) << "deposit " << step.Deposit;
        EXPECT_EQ(decision.AlarmedDefaultAmount, step.AlarmedDefault) << "deposit " << step.Deposit;
        EXPECT_EQ(decision.AlarmedUserSettingAmount, step.AlarmedUser)
            << "deposit " << step.Deposit;
        // The flags are carried over from the decision itself, not from the expected values, just
        // as a caller would keep them between two reads. After a mismatch the following steps may
        // therefore fail as well.
        alarmedDefault = decision.AlarmedDefaultAmount;
        alarmedUser = decision.AlarmedUserSettingAmount;
    }
}

// With 30000 set, 25000 raises the user's alarm and 24000 does not raise it again, while the
// removal of the fixed alarm is sent at each read from 10000 up, even when none stands. 8000
// raises the fixed alarm and 7000 sends nothing. At 12000 only the fixed alarm clears; 40000
// clears both, so the next 25000 raises again. An amount exactly met counts as reached. With a
// user amount of 0, a deposit of 5000 first removes the user's alarm, then raises the fixed one,
// which sets both flags.
INSTANTIATE_TEST_SUITE_P(
    Runs, DepositAlarmTest,
    ::testing::Values(
        TAlarmRun{"UserAmount30000",
                  30000,
                  {{25000, {A::daaRemoveDefault, A::daaAddUserSetting}, false, true},
                   {24000, {A::daaRemoveDefault}, false, true},
                   {8000, {A::daaAddDefault}, true, true},
                   {7000, {}, true, true},
                   {12000, {A::daaRemoveDefault}, false, true},
                   {40000, {A::daaRemoveDefault, A::daaRemoveUserSetting}, false, false},
                   {25000, {A::daaRemoveDefault, A::daaAddUserSetting}, false, true}}},
        TAlarmRun{"ExactlyTheAmounts",
                  30000,
                  {{30000, {A::daaRemoveDefault, A::daaRemoveUserSetting}, false, false},
                   {29999, {A::daaRemoveDefault, A::daaAddUserSetting}, false, true},
                   {9999, {A::daaAddDefault}, true, true},
                   {10000, {A::daaRemoveDefault}, false, true}}},
        TAlarmRun{"UserAmountZero",
                  0,
                  {{5000, {A::daaRemoveUserSetting, A::daaAddDefault}, true, true},
                   {20000, {A::daaRemoveDefault, A::daaRemoveUserSetting}, false, false}}}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

// Raising and removing must use the same id, since a removal can only find its alarm by it. The
// ids are also compared as whole strings, so renaming one is noticed here.
TEST(DepositAlarms, EachThresholdHasItsOwnAlarmId)
{
    EXPECT_EQ(DepositAlarmId(A::daaAddDefault), DepositAlarmId(A::daaRemoveDefault));
    EXPECT_EQ(DepositAlarmId(A::daaAddUserSetting), DepositAlarmId(A::daaRemoveUserSetting));
    EXPECT_EQ(DepositAlarmId(A::daaAddDefault),
              QStringLiteral("ALARMID_DELIVERY_AGENCY_INSUFFICIENT_DEPOSIT_UNDER_10000"));
    EXPECT_EQ(DepositAlarmId(A::daaAddUserSetting),
              QStringLiteral("ALARMID_DELIVERY_AGENCY_INSUFFICIENT_DEPOSIT_UNDER_USER_SETTING"));
}

// ---- Agency card states

struct TCardCase
{
    const char *Name;
    json Condition;
    json Deposit;
    int UserAmount;
    // Expected.
    bool ReadFail;
    // When set, the test expects the counts of kHub, 3 waiting and 7 driving.
    bool HubStatus;
    const char *DisableKey; // nullptr: hidden
    int DelayMinutes;       // 0: hidden
    bool ExtraCharges;
    const char *DepositText; // "" for none, "fail" for the fail text, else the amount
    // Expected even when the deposit has no text: the maintenance cases still ask for the grey
    // style.
    const char *DepositStyle;
    bool Account;
    // In design pixels before scaling, with the sections of this case shown.
    int Height;
};

class AgencyCardTest : public ::testing::TestWithParam<TCardCase>
{
protected:
    // Lives as long as the test, because both the view and the expected texts are looked up in the
    // body.
    TScopedProgramKitHost FHost{[] { return QStringLiteral("default"); }};
};

// Starts from a contract that delivers on time, without charges, hub status or error, and lays the
// fields of AMore over it. A case therefore names only what differs, and an empty AMore leaves the
// row as it is.
json Condition(const json &AMore)
{
    json row = {{"deliveryAgencyId", "sennit"}, {"delayTime", 0},
                {"isDeliveryPossible", true},   {"extraCharges", json::array()},
                {"hubDrivingStatus", nullptr},  {"error", nullptr}};
    // Assigning by key replaces a field that is there and adds one that is not; nested values are
    // replaced whole, not merged.
    for (auto it = AMore.begin(); it != AMore.end(); ++it)
        row[it.key()] = it.value();
    return row;
}

// A null AAccount has to become a JSON null explicitly, because a json string cannot be made from
// a null pointer.
json Deposit(int AAmount, const char *AAccount, const json &AError = nullptr)
{
    return {{"deliveryAgencyId", "sennit"},
            {"deposit", AAmount},
            {"bank", "신한은행"},
            {"accountNumber", AAccount ? json(AAccount) : json(nullptr)},
            {"depositor", "센닛"},
            {"error", AError}};
}

// The error code separates this from kFailure: maintenance shows its own text and no read-fail
// line, while the other error shows that line or the fail text.
const json kMaintenance = {{"errorCode", "MAINTENANCE_TIME"}, {"message", "점검 중"}};
const json kFailure = {{"errorCode", "INTERNAL_SERVER_ERROR"}, {"message", "실패"}};
// The test body repeats these two counts as literals, so both places must change together.
const json kHub = {{"enabled", true}, {"data", {{"waitingCount", 3}, {"drivingCount", 7}}}};
const json kOneCharge =
    json::array({{{"dataType", "FIXED"}, {"type", "WEATHER"}, {"charge", 500}}});

TEST_P(AgencyCardTest, TheSectionsShowTheConditionAndTheDeposit)
{
    const TCardCase &c = GetParam();
    TDeliveryAgencyStore store;
    store.SetDeliveryAgencyId(QStringLiteral("sennit"));
    store.SetMappingStatus(TAgencyMappingStatus::amsDone);
    ASSERT_TRUE(store.DeliveryCondition().FromJson(c.Condition));
    ASSERT_TRUE(store.StoreDeposit().FromJson(c.Deposit));

    // One call builds all three sections, so each case also checks that they do not disturb each
    // other and that the height adds up.
    const TAgencyCardView view = BuildAgencyCardView(store, c.UserAmount);
    EXPECT_EQ(view.Hub.ReadFailVisible, c.ReadFail);
    EXPECT_EQ(view.Hub.StatusVisible, c.HubStatus);
    if (c.HubStatus) {
        EXPECT_EQ(view.Hub.WaitingCount, 3);
        EXPECT_EQ(view.Hub.DrivingCount, 7);
    }
    EXPECT_EQ(view.Condition.DisableVisible, c.DisableKey != nullptr);
    if (c.DisableKey) {
        EXPECT_EQ(view.Condition.DisableText, T(c.DisableKey));
    }
    EXPECT_EQ(view.Condition.DelayVisible, c.DelayMinutes > 0);
    if (c.DelayMinutes > 0) {
        EXPECT_EQ(view.Condition.DelayText,
                  FormatLocaleTexts(T("formats.minutes"), {QString::number(c.DelayMinutes)}));
    }
    EXPECT_EQ(view.Condition.ExtraChargesVisible, c.ExtraCharges);
    // The column holds a marker, not the shown text: empty and "fail" are handled apart, and
    // anything else is read as a number and formatted as currency.
    const QString depositText = QString::fromUtf8(c.DepositText);
    if (depositText == QLatin1String("fail"))
        EXPECT_EQ(view.Deposit.Text, T("text.Commons.FailStoreDepost"));
    else if (depositText.isEmpty())
        EXPECT_TRUE(view.Deposit.Text.isEmpty());
    else
        EXPECT_EQ(view.Deposit.Text, CurrencyText(depositText.toLongLong()));
    EXPECT_EQ(view.Deposit.StyleId, QString::fromUtf8(c.DepositStyle));
    EXPECT_EQ(view.AccountVisible, c.Account);
    EXPECT_EQ(view.HeightPx(), c.Height);
}

// Red marks a deposit that is too low, black one that is enough, and grey one whose read came back
// with an error.
constexpr const char *kRed = "labels-body2-medium-red";
constexpr const char *kBlack = "labels-body2-medium-black";
constexpr const char *kGrey = "labels-body2-medium-grey";

// A condition panel adds its 24 plus a gap of 4, so 28. Stopped deliveries give 37 + 28 + 22 + 37
// = 124. A failed condition read adds both its own line and a panel: 37 + 22 + 28 + 22 + 37 = 146.
// In maintenance the deposit takes no room: 37 + 28 + 8 = 73. The style turns red just below the
// user's amount, 29999 against 30000; with an amount of 0 the fixed limit still holds, so 9999 is
// red and 10000 black.
INSTANTIATE_TEST_SUITE_P(
    States, AgencyCardTest,
    ::testing::Values(
        // info 37 + hub 22 + delay and charges 2 x 28 + deposit 22 + account 37
        TCardCase{"DelayedWithChargesAndHub",
                  Condition({{"delayTime", 15},
                             {"extraCharges", kOneCharge},
                             {"hubDrivingStatus", kHub}}),
                  Deposit(29999, "110-123"), 30000, false, true, nullptr, 15, true, "29999", kRed,
                  true, 174},
        // No account line: 8 more instead of its 37.
        TCardCase{"NoDelayNoAccount", Condition({}), Deposit(30000, nullptr), 30000, false, false,
                  nullptr, 0, false, "30000", kBlack, false, 67},
        TCardCase{"StoppedDeliveries", Condition({{"isDeliveryPossible", false}}),
                  Deposit(50000, "110-123"), 30000, false, false, "text.Commons.StopDelivery", 0,
                  false, "50000", kBlack, true, 124},
        TCardCase{"Maintenance", Condition({{"error", kMaintenance}}),
                  Deposit(0, nullptr, kMaintenance), 30000, false, false,
                  "text.Commons.MaintenanceTime", 0, false, "", kGrey, false, 73},
        TCardCase{"ConditionReadFailed", Condition({{"error", kFailure}}),
                  Deposit(40000, "110-123"), 30000, true, false, "text.Commons.Error", 0, false,
                  "40000", kBlack, true, 146},
        TCardCase{"DepositReadFailed", Condition({}), Deposit(0, nullptr, kFailure), 30000, false,
                  false, nullptr, 0, false, "fail", kGrey, false, 67},
        TCardCase{"DepositMaintenanceOnly", Condition({{"delayTime", 5}}),
                  Deposit(0, nullptr, kMaintenance), 30000, false, false, nullptr, 5, false, "",
                  kGrey, false, 73},
        TCardCase{"UserAmountZeroBelowTenThousand", Condition({}), Deposit(9999, nullptr), 0, false,
                  false, nullptr, 0, false, "9999", kRed, false, 67},
        TCardCase{"UserAmountZeroAtTenThousand", Condition({}), Deposit(10000, nullptr), 0, false,
                  false, nullptr, 0, false, "10000", kBlack, false, 67}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

// ---- The read-error toast

struct TToastCase
{
    const char *Name;
    json Condition; // of the active contract ("sennit")
    // Read into the same active contract as the condition.
    json Deposit;
    const char *MarventoStatus; // "DONE" makes "marvento" the active contract
    bool Toast;
};

class AgencyReadErrorTest : public ::testing::TestWithParam<TToastCase>
{
};

TEST_P(AgencyReadErrorTest, IsToldOnlyForAFailureOutsideMaintenance)
{
    const TToastCase &c = GetParam();
    const json sennit = {{"deliveryAgencyStoreId", "SN-1"},
                         {"deliveryAgencyId", "sennit"},
                         {"storeId", 101},
                         {"mappingStatus", "DONE"}};
    // "PAUSED" leaves "sennit" as the only contract that is done, which makes it the active one.
    const json marvento = {{"deliveryAgencyStoreId", "MV-1"},
                           {"deliveryAgencyId", "marvento"},
                           {"storeId", 101},
                           {"mappingStatus", c.MarventoStatus}};
    TStore store;
    ASSERT_TRUE(store.FromJson(
        {{"storeId", 101}, {"deliveryAgencyStores", json::array({marvento, sennit})}}));
    TDeliveryAgencyStore *active = store.ActiveDeliveryAgencyStore();
    // Asserted because the lines below dereference the pointer.
    ASSERT_NE(active, nullptr);
    // The records are read into the store through this pointer, so the check on the store sees
    // them.
    ASSERT_TRUE(active->DeliveryCondition().FromJson(c.Condition));
    ASSERT_TRUE(active->StoreDeposit().FromJson(c.Deposit));
    EXPECT_EQ(IsAgencyReadErrorShown(store), c.Toast);
}

// One failed read is enough for the toast, whether it is the condition or the deposit. A
// maintenance error is an error too, but must keep the toast away, even when, as in
// ActiveAgencyInMaintenance, only the deposit carries it.
INSTANTIATE_TEST_SUITE_P(
    Cases, AgencyReadErrorTest,
    ::testing::Values(
        TToastCase{"NoError", Condition({}), Deposit(40000, nullptr), "PAUSED", false},
        TToastCase{"ConditionFailed", Condition({{"error", kFailure}}), Deposit(40000, nullptr),
                   "PAUSED", true},
        TToastCase{"DepositFailed", Condition({}), Deposit(0, nullptr, kFailure), "PAUSED", true},
        TToastCase{"ActiveAgencyInMaintenance", Condition({}), Deposit(0, nullptr, kMaintenance),
                   "PAUSED", false},
        TToastCase{"MarventoInMaintenance", Condition({{"error", kMaintenance}}),
                   Deposit(0, nullptr, kMaintenance), "DONE", false}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

// Info, loading and account line take 37 each. Without the account the card is 74 high and gets
// none of the 8 pixels of padding that a loaded card has in its place. The plain numbers make a
// changed height constant show up here.
TEST(AgencyCardLoading, TheLoadingCardKeepsTheAccountLine)
{
    EXPECT_EQ(AgencyCardLoadingHeightPx(true), 37 + 37 + 37);
    EXPECT_EQ(AgencyCardLoadingHeightPx(false), 37 + 37);
}

} // namespace left_menu_presentations_test
