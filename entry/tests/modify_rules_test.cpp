/*
 * Compares the rule functions with tables of expected results, naming each row through
 * SCOPED_TRACE so that a failure tells which one broke. The minute tests give a time left, or a
 * pickup and drop choice, and read back a TMinuteList whose Rows and Minutes run side by side,
 * with an optional first row that keeps the present time. The last test edits a copy of an order
 * and asks StepChanged, step by step, which update the edit calls for; CopyStepFields then undoes
 * the edit and OrderEdited confirms that nothing is left.
 */
#include "support/EntryTestSupport.h"

#include "UModifyOrderRules.h"
#include "UOrders.h"
#include "UTypes.Model.h"

#include <gtest/gtest.h>

// The modify-order page's decisions without a widget: the pickup and drop minute lists, what a
// cancelled reservation leaves editable, the text of a refused update, and which of the six
// updates a save sends.

using namespace entry_test;

namespace {

// Lets the tests compare the offered times alone; the kept time in the first row is checked on its
// own, as it follows no step.
QList<int> MinuteRows(const TMinuteList &AList)
{
    // The minutes of the rows after the no-change row.
    return AList.HasNoChangeRow ? AList.Minutes.mid(1) : AList.Minutes;
}

struct TPickupCase
{
    const char *Name;
    // Negative once the pickup time has passed.
    int MinutesLeft;
    QList<int> Rows;
};

struct TDropCase
{
    const char *Name;
    // Empty when no pickup time is chosen, which differs from 0, a pickup now.
    std::optional<int> Pickup;
    std::optional<int> ToExpectedDrop;
    bool Agency;
    bool PickupUnchanged;
    // Expected of the result; the four fields above it are the input.
    bool NoChangeRow;
    QList<int> Rows;
};

class ModifyRules : public SheetTest
{
};

// The first offered row is the next multiple of five strictly above the time left, counted from 0
// if that has passed: 12 and 10 both give 15, while 0 and -3 give 5. Three more rows follow in
// steps of 5 and four in steps of 10, so 15 runs on to 20, 25, 30, 40, 50, 60, 70.
TEST_F(ModifyRules, PickupListKeepsTheTimeThenCountsFromTheNextFiveAboveIt)
{
    const TPickupCase cases[] = {
        {"TwelveLeft", 12, {15, 20, 25, 30, 40, 50, 60, 70}},
        {"OnAFive", 10, {15, 20, 25, 30, 40, 50, 60, 70}},
        {"Now", 0, {5, 10, 15, 20, 30, 40, 50, 60}},
        {"Passed", -3, {5, 10, 15, 20, 30, 40, 50, 60}},
    };
    for (const TPickupCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const TMinuteList list = PickupMinuteList(c.MinutesLeft);
        // ASSERT, because the checks below index into the list.
        ASSERT_EQ(list.Rows.size(), 9);
        EXPECT_TRUE(list.HasNoChangeRow);
        // The kept time is not rounded to a five and may be negative, as it stands for leaving the
        // order as it is.
        EXPECT_EQ(list.Minutes[0], c.MinutesLeft);
        EXPECT_TRUE(IsNoChangeRow(list.Rows[0]));
        EXPECT_EQ(MinuteRows(list), c.Rows);
        EXPECT_EQ(list.Rows[1], QStringLiteral("%1분").arg(c.Rows[0]));
    }
    // The sign turns into words: 12 reads as 12 minutes from now, -3 as 3 minutes ago.
    EXPECT_EQ(PickupMinuteList(12).Rows[0], QStringLiteral("12분 후(변경 없음)"));
    EXPECT_EQ(PickupMinuteList(-3).Rows[0], QStringLiteral("3분 전(변경 없음)"));
}

// Each row first yields a base, and the list starts at the next five above it, spaced like the
// pickup list. An unchanged pickup of 12 gives 12 + 15 = 27, so 30 comes first; a pickup of 20
// gives 20 + 25 - 5 = 40, so 45 does, as a base that is itself a five is skipped.
TEST_F(ModifyRules, DropListFollowsThePickupChoice)
{
    // Without an agency delivery the expected drop is kept even when it is sooner than the pickup
    // (18 against 20) or has passed (-8). With an agency delivery both cases lose the no-change
    // row. With neither a pickup nor an expected drop the list starts at 20, and with a passed
    // drop at 15.
    const TDropCase cases[] = {
        // The pickup list on its no-change row and no expected drop: pickup + 15, raised.
        {"UnchangedPickupNoExpectedDrop",
         12,
         std::nullopt,
         true,
         true,
         false,
         {30, 35, 40, 45, 55, 65, 75, 85}},
        // A pickup of 20 with the drop expected in 10: 20 + 25 - 5 = 40.
        {"DropSoonerThanThePickup", 20, 10, true, false, false, {45, 50, 55, 60, 70, 80, 90, 100}},
        // The drop is later than the chosen pickup: the list keeps it as its no-change row.
        {"DropLaterThanThePickup", 10, 30, true, false, true, {35, 40, 45, 50, 60, 70, 80, 90}},
        {"UnchangedPickupKeepsTheDrop", 12, 25, true, true, true, {30, 35, 40, 45, 55, 65, 75, 85}},
        // The expected drop has passed: counted from the pickup, 0 + 25 - 5 = 20.
        {"DropPassedAfterAPickupNow", 0, -5, true, false, false, {25, 30, 35, 40, 50, 60, 70, 80}},
        {"NoAgencyDelivery", 20, 18, false, false, true, {20, 25, 30, 35, 45, 55, 65, 75}},
        {"NoPickupChoice",
         std::nullopt,
         std::nullopt,
         false,
         false,
         false,
         {20, 25, 30, 35, 45, 55, 65, 75}},
        {"NoPickupChoiceDropPassed",
         std::nullopt,
         -8,
         false,
         false,
         true,
         {15, 20, 25, 30, 40, 50, 60, 70}},
    };
    for (const TDropCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TDropListInput input;
        input.PickupMinutes = c.Pickup;
        input.MinutesToExpectedDrop = c.ToExpectedDrop;
        input.HasAgencyDelivery = c.Agency;
        input.PickupUnchanged = c.PickupUnchanged;
        const TMinuteList list = DropMinuteList(input);
        EXPECT_EQ(list.HasNoChangeRow, c.NoChangeRow);
        EXPECT_EQ(list.Rows.size(), c.NoChangeRow ? 9 : 8);
        if (c.NoChangeRow) {
            // Dereferenced only here, as each row that expects a no-change row also has an
            // expected drop.
            EXPECT_EQ(list.Minutes[0], *c.ToExpectedDrop);
            EXPECT_TRUE(IsNoChangeRow(list.Rows[0]));
        }
        EXPECT_EQ(MinuteRows(list), c.Rows);
    }
}

TEST_F(ModifyRules, MinutesUntilRoundsToTheNearestMinute)
{
    // Taken once and handed in, so that the clock cannot move between the two times. TDateTime
    // counts in days, hence the division by the 1,440 minutes of a day.
    const TDateTime now = Now();
    EXPECT_EQ(MinutesUntil(now + 10.4 / 1440.0, now), 10);
    EXPECT_EQ(MinutesUntil(now + 10.6 / 1440.0, now), 11);
    // Rounded and not cut off, also for past times: -2.6 gives -3, where cutting would give -2.
    EXPECT_EQ(MinutesUntil(now - 2.6 / 1440.0, now), -3);
    // A negative value counts from 0, so -7 gives 5 and not -5.
    EXPECT_EQ(NextFiveAbove(-7), 5);
    EXPECT_EQ(NextFiveAbove(40), 45);
}

TEST_F(ModifyRules, ACancelledReservationLeavesOnlyWhatItsCancelTypeAllows)
{
    using C = TDeliveriesCancelType;
    struct TCase
    {
        const char *Name;
        C Type;
        bool Phone, Address, Payment, Memo, Untact;
        // Empty when no toast goes with the type, as in the last row, where everything stays
        // editable. The wrong receiver leaves everything editable too, but does have a toast.
        const char *ToastKey;
    } const cases[] = {
        {"WrongReceiver", C::dctWrongReceiverInfo, true, true, true, true, true,
         "text.Orders.CurrentOrders.ErrorWrongOrderInfo"},
        {"InvalidAddress", C::dctInvalidAddress, false, true, false, false, false,
         "text.Orders.CurrentOrders.ErrorEditAddress"},
        {"TooFar", C::dctTooLongDeliveryDistance, false, true, false, false, false,
         "text.Orders.CurrentOrders.ErrorEditAddress"},
        {"OnlyPrepaid", C::dctInvalidGoodsPayTypeOnlyPrepaid, false, false, true, false, true,
         "text.Orders.CurrentOrders.ErrorEditPayment"},
        {"Other", C::dctCancelByStore, true, true, true, true, true, ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const TModifyPermissions p = PermissionsForCancelType(c.Type);
        EXPECT_EQ(p.CanEditCustomerPhone, c.Phone);
        EXPECT_EQ(p.CanEditAddress, c.Address);
        EXPECT_EQ(p.CanEditPayment, c.Payment);
        EXPECT_EQ(p.CanEditMemo, c.Memo);
        EXPECT_EQ(p.CanChangeUntact, c.Untact);
        EXPECT_EQ(p.ToastKey, QString::fromLatin1(c.ToastKey));
        // Makes sure that the key leads to a text, since comparing keys alone would not show a
        // missing one.
        if (*c.ToastKey != '\0') {
            EXPECT_FALSE(T(c.ToastKey).isEmpty());
        }
    }
}

// INVALID_STATUS and NOT_ALLOW share one text joined from two entries. A code without a text of
// its own, like the last row's, falls back to the general one that NOT_ALLOW_EXTERNAL also gets.
TEST_F(ModifyRules, ARefusedUpdateReadsByItsCode)
{
    struct TCase
    {
        const char *Code;
        QString Text;
    } const cases[] = {
        {"NOT_ALLOW_EXTERNAL", T("errors.orders.cannot-update")},
        {"INVALID_STATUS", T("messages.failed-change-delivery.INVALID_STATUS")
                               + T("messages.failed-change-delivery.failed-change-delivery")},
        {"NOT_ALLOW", T("messages.failed-change-delivery.INVALID_STATUS")
                          + T("messages.failed-change-delivery.failed-change-delivery")},
        {"MAINTENANCE_TIME", T("text.Orders.CurrentOrders.errorMaintenanceTime")},
        {"INVALID_ADDRESS", T("messages.deliveryRejected.INVALID_ADDRESS")},
        {"ETC", T("messages.updateOrderPaymentInfo.ETC")},
        {"SOMETHING_NEW", T("errors.orders.cannot-update")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Code);
        // The first argument is the same in each row, so the differing texts can only come from
        // the second, the code.
        TGqlErrors errors;
        errors.AddError(QStringLiteral("UPDATE_ORDER_INFO_FAILED"), QString::fromLatin1(c.Code), {},
                        {});
        // Without this, a missing locale entry would make both sides empty and the comparison
        // pass.
        EXPECT_FALSE(c.Text.isEmpty());
        EXPECT_EQ(ModifyRefusalText(errors), c.Text);
    }
}

TEST_F(ModifyRules, EachUpdateComparesOnlyItsOwnFields)
{
    // A FOR_ORDER order with both times set, so that the pickup and drop steps can each report a
    // change; the store order further down shows the drop step staying silent.
    const auto original =
        MakeOrder(SheetJson({{"orderId", 7},
                             {"orderType", "FOR_ORDER"},
                             {"ordererPhone", "01012345678"},
                             {"storeOrderMemo", "벨 누르지 마세요"},
                             {"totalPayPrice", 18000},
                             {"actualPayPrice", 18000},
                             {"paymentCardPrice", 18000},
                             {"pickupWishAt", UnixMs(MinutesFromNow(10))},
                             {"storeDropExpectedAt", UnixMs(MinutesFromNow(30))}}));
    // Payment and Untact name the same step, since the untact flag travels with the payment
    // update.
    struct TCase
    {
        const char *Name;
        std::function<void(TOrder &)> Edit;
        TModifyStep Step;
    } const cases[] = {
        {"Payment", [](TOrder &AOrder) { AOrder.SetPaymentCardPrice(17000); },
         TModifyStep::mstPaymentInfo},
        {"Untact", [](TOrder &AOrder) { AOrder.SetIsUntact(true); }, TModifyStep::mstPaymentInfo},
        {"Detail", [](TOrder &AOrder) { AOrder.SetDropAddressDetail(QStringLiteral("3층")); },
         TModifyStep::mstDropInfo},
        {"Memo", [](TOrder &AOrder) { AOrder.SetStoreOrderMemo(QStringLiteral("문 앞")); },
         TModifyStep::mstOrdererMemo},
        {"Phone", [](TOrder &AOrder) { AOrder.SetOrdererPhone(QStringLiteral("01099998888")); },
         TModifyStep::mstPhoneInfo},
        {"Pickup", [](TOrder &AOrder) { AOrder.SetPickupWishAt(MinutesFromNow(25)); },
         TModifyStep::mstPickupWishAt},
        {"Drop", [](TOrder &AOrder) { AOrder.SetStoreDropExpectedAt(MinutesFromNow(45)); },
         TModifyStep::mstDropExpectedAt},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh copy for each row, so that no edit reaches the next one. It must count as
        // unedited before the edit, or the checks after it would prove nothing.
        TOrder edited;
        edited.FromModel(*original, TAssignOp::aoCopy);
        EXPECT_FALSE(OrderEdited(edited, *original));
        c.Edit(edited);
        // Asks each step and not just the expected one: an edit that a second step also noticed
        // would send two updates.
        for (const TModifyStep step : kModifySteps)
            EXPECT_EQ(StepChanged(step, edited, *original), step == c.Step) << ModifyStepName(step);
        // Carrying the step's fields back makes the two equal again.
        CopyStepFields(c.Step, *original, edited);
        EXPECT_FALSE(OrderEdited(edited, *original));
    }
    // A reservation never sends its pickup time; only a platform order its expected drop.
    TOrder reservation;
    // The pickup time differs, 40 minutes against 10, and the step still reports no change.
    reservation.FromModel(*original, TAssignOp::aoCopy);
    reservation.SetIsReservation(true);
    reservation.SetPickupWishAt(MinutesFromNow(40));
    EXPECT_FALSE(StepChanged(TModifyStep::mstPickupWishAt, reservation, *original));
    const auto storeOrder = MakeOrder(SheetJson({{"orderId", 8}}));
    TOrder edited;
    edited.FromModel(*storeOrder, TAssignOp::aoCopy);
    edited.SetStoreDropExpectedAt(MinutesFromNow(45));
    EXPECT_FALSE(StepChanged(TModifyStep::mstDropExpectedAt, edited, *storeOrder));
}

} // namespace
