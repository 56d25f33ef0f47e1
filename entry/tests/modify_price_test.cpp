/*
 * Checks two layers that change what an order is paid: TModifyPriceState, which holds the rules,
 * and TFrmModifyPrice, the window over them. The rule tests share one path: CurrentOrder builds an
 * order, Start reads it into a state, SetAmount, ChooseKind or the split and cup calls change that
 * state, and Modify writes it to the order or returns a refusal text, empty when it succeeded.
 * Order matters: SetAmount unticks the kinds and starts a split over, so a kind or the parts come
 * after the amount. The popup tests register their clicks with WhenShown first, then call Execute
 * and look at the order once it has returned.
 */
#include "support/EntryTestSupport.h"

#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFrmModifyPrice.h"
#include "UFrmToastMessage.h"
#include "ULocaleFormats.h"
#include "UModifyPriceRules.h"
#include "UOrders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The price popup of an order being changed: the amounts a change writes (one kind, a split, a
// packing order that keeps the kind it was paid by, its prepaid never grown), the temporary line
// that balances the lines, the cup deposit's limits and refusals; then the popup driven with real
// keys and clicks.

using namespace entry_test;

namespace {

using ModifyPrice = OrderWindowTest;

// Quantity is 1 so that the line's total equals its unit price, and an order's sum can be read
// straight off the prices given. The id differs from TemporaryLine's, as both stand in one order.
json MenuLine(std::int64_t APrice)
{
    return {{"orderProductId", 7}, {"name", "양념치킨"}, {"type", "FOOD"},
            {"unitPrice", APrice}, {"quantity", 1},      {"totalPrice", APrice}};
}

// The line of type TEMPORARY that PsuedoProduct() is expected to find. It bears the same name the
// tests hand to Modify for a line it adds.
json TemporaryLine(std::int64_t APrice)
{
    return {{"orderProductId", 8}, {"name", "메뉴 금액"}, {"type", "TEMPORARY"},
            {"unitPrice", APrice}, {"quantity", 1},       {"totalPrice", APrice}};
}

// A current order of AServeType paid by the given parts, its lines ALines.
std::unique_ptr<TOrder> CurrentOrder(const char *AServeType, const json &ALines,
                                     std::int64_t APrepaid, std::int64_t ACard, std::int64_t ACash,
                                     std::int64_t ADeposit = 0)
{
    // The menu total comes from the lines, while the amount paid comes from the three parts, so
    // the two may differ: PackingUnpaidGoesToCard has lines of 18,000 and nothing paid.
    std::int64_t total = 0;
    for (const json &line : ALines)
        total += line.at("totalPrice").get<std::int64_t>();
    // The deposit is stored beside the parts and added to neither total: a packing order with
    // 18,000 prepaid and a deposit of 600 still has an actual pay price of 18,000.
    return MakeOrder({{"orderId", 5001},
                      {"orderType", "STORE_ORDER"},
                      {"orderAgencyId", "self"},
                      {"status", "ACCEPTED"},
                      {"serveType", AServeType},
                      {"orderProducts", ALines},
                      {"totalPayPrice", total},
                      {"actualPayPrice", APrepaid + ACard + ACash},
                      {"prepaidPrice", APrepaid},
                      {"paymentCardPrice", ACard},
                      {"paymentCashPrice", ACash},
                      {"taxFreePayPrice", ADeposit}});
}

} // namespace

// A packing order's kind cannot be chosen in the popup: it keeps the kind it was paid by as it
// was read, but what it had paid ahead never grows (money never received): a raised amount is
// paid at the counter for the rest. A change made before on the page and not saved yet (an
// amount cut) changes neither what was paid ahead nor the kind.
TEST_F(ModifyPrice, AChangedAmountGoesToTheKindChosenAndAPackingOrderKeepsItsKind)
{
    struct TCase
    {
        const char *Name;
        const char *ServeType;
        std::int64_t Prepaid, Card, Cash; // as the order was paid (and read)
        std::int64_t Amount;              // typed
        // An int and not a TPriceKind, so that -1 can mean no choice. The rows depend on the
        // enum's numbers: 1 books to cash and 2 to prepaid.
        int Chosen;                       // -1 none, else a TPriceKind
        std::int64_t PrepaidAfter, CardAfter, CashAfter;
        std::int64_t CutTo = -1; // an earlier popup cut the amount to this (-1: none)
    };
    // Traced for a packing order that paid 18,000 ahead: raised to 20,000 it keeps 18,000 prepaid
    // and puts 2,000 on card; lowered to 15,000 it has 15,000 prepaid and nothing for the card.
    // With nothing paid before, the whole amount goes to card. A thirteenth-column-style trailing
    // value is CutTo, and the 0 that ends the last row is a real cut to zero, not the default.
    const TCase cases[] = {
        {"DeliveryToCash", "DELIVERY", 0, 18000, 0, 20000, 1, 0, 0, 20000},
        {"DeliveryToPrepaid", "DELIVERY", 0, 18000, 0, 20000, 2, 20000, 0, 0},
        {"PackingPrepaidRaisedPaysTheRestByCard", "PACKING", 18000, 0, 0, 20000, -1, 18000, 2000,
         0},
        {"PackingPrepaidLoweredStaysPrepaid", "PACKING", 18000, 0, 0, 15000, -1, 15000, 0, 0},
        {"PackingCashStaysCash", "PACKING", 0, 0, 18000, 15000, -1, 0, 0, 15000},
        {"PackingCardStaysCard", "PACKING", 0, 18000, 0, 16000, -1, 0, 16000, 0},
        {"PackingUnpaidGoesToCard", "PACKING", 0, 0, 0, 16000, -1, 0, 16000, 0},
        {"AmountZeroClearsAll", "DELIVERY", 0, 18000, 0, 0, -1, 0, 0, 0},
        {"PackingPrepaidCutThenRaisedBackIsPaidAheadWhole", "PACKING", 18000, 0, 0, 18000, -1,
         18000, 0, 0, 15000},
        {"PackingPrepaidCutThenRaisedAbovePaysTheRestByCard", "PACKING", 18000, 0, 0, 20000, -1,
         18000, 2000, 0, 15000},
        {"PackingCashCutToZeroThenRaisedStaysCash", "PACKING", 0, 0, 18000, 5000, -1, 0, 0, 5000,
         0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const auto order =
            CurrentOrder(c.ServeType, json::array({MenuLine(18000)}), c.Prepaid, c.Card, c.Cash);
        // Taken before any cut, because a cut overwrites the order's own prepaid. Read after a cut
        // to 15,000, the order would look as if only 15,000 had been paid ahead, and raising it
        // back to 18,000 would book 3,000 to card instead of 18,000 prepaid.
        const TComplexSplit paid = PaidSplit(*order);
        // Zero counts as a cut, so the test is >= 0 and only -1 skips this block.
        if (c.CutTo >= 0) {
            // The earlier popup has a state of its own; only the order it wrote and the split paid
            // at first carry over to the later one.
            TModifyPriceState earlier;
            earlier.Start(*order, false, paid);
            earlier.SetAmount(c.CutTo);
            bool earlierSplitError = true;
            ASSERT_EQ(earlier.Modify(*order, QStringLiteral("메뉴 금액"), earlierSplitError),
                      QString());
            // The cut takes the prepaid down with the amount: min(18,000, 15,000) is 15,000 in the
            // prepaid rows, and the cash row stays at 0 as nothing was paid ahead.
            ASSERT_EQ(order->GetPrepaidPrice(), std::min(c.Prepaid, c.CutTo));
        }
        TModifyPriceState state;
        state.Start(*order, false, paid);
        state.SetAmount(c.Amount);
        if (c.Chosen >= 0)
            state.ChooseKind(static_cast<TPriceKind>(c.Chosen));
        // Holds without a chosen kind too, as the rows with -1 are either packing orders or have
        // an amount of zero.
        ASSERT_TRUE(state.CanModify());
        bool splitError = true;
        EXPECT_EQ(state.Modify(*order, QStringLiteral("메뉴 금액"), splitError), QString());
        EXPECT_EQ(order->GetActualPayPrice(), c.Amount);
        EXPECT_EQ(order->GetPrepaidPrice(), c.PrepaidAfter);
        EXPECT_EQ(order->GetPaymentCardPrice(), c.CardAfter);
        EXPECT_EQ(order->GetPaymentCashPrice(), c.CashAfter);
    }
}

// The temporary line carries what the new amount exceeds the menu lines by. It is dropped when
// nothing is left to carry, unless it is the only line, and an amount below the menu lines never
// makes it negative.
TEST_F(ModifyPrice, TheTemporaryLineBalancesTheLinesToTheAmount)
{
    struct TCase
    {
        const char *Name;
        json Lines;
        std::int64_t Amount;
        int LinesAfter;
        // -1 and not 0 marks a missing line, since a temporary line of 0 is a valid result in the
        // last row.
        std::int64_t TemporaryAfter; // -1: none
        std::int64_t TotalAfter;
    };
    // Raised to 21,000 over a menu line of 18,000, the temporary line becomes 21,000 - 18,000 =
    // 3,000, replacing the 2,000 it had and not adding to it. Lowered to 15,000, no line is made
    // and the total stays 18,000: the missing 3,000 is a discount, seen only in the amount paid.
    const TCase cases[] = {
        {"RaisedAddsALine", json::array({MenuLine(18000)}), 20000, 2, 2000, 20000},
        {"LoweredBackDropsIt", json::array({MenuLine(18000), TemporaryLine(2000)}), 18000, 1, -1,
         18000},
        {"LoweredKeepsTheRest", json::array({MenuLine(18000), TemporaryLine(2000)}), 19000, 2, 1000,
         19000},
        {"RaisedGrowsIt", json::array({MenuLine(18000), TemporaryLine(2000)}), 21000, 2, 3000,
         21000},
        {"ADiscountAddsNoLine", json::array({MenuLine(18000)}), 15000, 1, -1, 18000},
        {"TheOnlyTemporaryLineKeepsZero", json::array({TemporaryLine(5000)}), 0, 1, 0, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // What was paid before plays no part in the lines: the order is paid 1 by card, and the
        // expected values follow from the new amount and the menu lines.
        const auto order = CurrentOrder("DELIVERY", c.Lines, 0, 1, 0);
        TModifyPriceState state;
        state.Start(*order, false);
        state.SetAmount(c.Amount);
        state.ChooseKind(TPriceKind::pkCard);
        bool splitError = false;
        ASSERT_EQ(state.Modify(*order, QStringLiteral("메뉴 금액"), splitError), QString());
        EXPECT_EQ(order->OrderProducts().Count(), c.LinesAfter);
        // Null when the order has no temporary line, which the next check turns into the -1 of the
        // table.
        const TOrderProduct *temporary = order->OrderProducts().PsuedoProduct();
        EXPECT_EQ(temporary != nullptr ? temporary->GetTotalPrice() : -1, c.TemporaryAfter);
        EXPECT_EQ(order->GetTotalPayPrice(), c.TotalAfter);
    }
}

// Walks one state through a split, a refusal, a new amount and a single kind, so each step starts
// from what the one before it left.
TEST_F(ModifyPrice, TheSplitFillsTheOtherDeferredPartAndRefusesWhatDoesNotAddUp)
{
    const auto order = CurrentOrder("DELIVERY", json::array({MenuLine(20000)}), 0, 20000, 0);
    TModifyPriceState state;
    state.Start(*order, false);
    // The split starts empty, not from the 20,000 already paid by card, so the whole amount is
    // still open.
    state.StartSplit();
    EXPECT_TRUE(state.IsSplit());
    EXPECT_EQ(state.Remainder(), 20000);
    // A prepaid part alone fills in nothing else: 20,000 - 5,000 leaves 15,000 open.
    state.ChangeSplit(TComplexEditor::ceePrepaid, 5000, false);
    EXPECT_EQ(state.Remainder(), 15000);
    // With prepaid set, a card part sends the rest to cash: 20,000 - 5,000 - 10,000 = 5,000. All
    // three kinds are then ticked, as each part holds something.
    state.ChangeSplit(TComplexEditor::ceeCard, 10000, false);
    EXPECT_EQ(state.Split().Cash, 5000);
    EXPECT_EQ(state.Remainder(), 0);
    EXPECT_EQ(ComplexRemainderText(state.Remainder()), QStringLiteral("0"));
    EXPECT_TRUE(state.Ticked(TPriceKind::pkPrepaid));
    EXPECT_TRUE(state.Ticked(TPriceKind::pkCard));
    EXPECT_TRUE(state.Ticked(TPriceKind::pkCash));

    // Prepaid alone for 19,000 of 20,000: the parts do not add up.
    state.ChangeSplit(TComplexEditor::ceePrepaid, 19000, false);
    // The card part of 10,000 is gone, and so is the cash part, since 20,000 - 19,000 leaves
    // exactly the 1,000 that is reported as open.
    EXPECT_EQ(state.Split().Card, 0);
    EXPECT_EQ(state.Remainder(), 1000);
    bool splitError = false;
    // The text names the amount the parts should reach, 20,000, and not the sum they have.
    EXPECT_EQ(state.Modify(*order, QStringLiteral("메뉴 금액"), splitError),
              AmountText(QStringLiteral("text.Orders.CreateOrders.errorNotMatchComplexPayment02"),
                         {20000}));
    // Tells a refusal caused by the split from one caused by something else, such as the deposit
    // refusal in the cup test, which leaves it false.
    EXPECT_TRUE(splitError);
    EXPECT_EQ(order->GetPaymentCardPrice(), 20000) << "a refused change writes nothing";

    // A new amount starts the split over; a kind leaves split mode.
    state.SetAmount(30000);
    EXPECT_EQ(state.Split().Sum(), 0);
    EXPECT_EQ(state.Remainder(), 30000);
    state.ChooseKind(TPriceKind::pkCash);
    EXPECT_FALSE(state.IsSplit());
    // A state that was refused can be used again: once a kind is chosen, the whole 30,000 goes to
    // cash and the former card part is cleared.
    ASSERT_EQ(state.Modify(*order, QStringLiteral("메뉴 금액"), splitError), QString());
    EXPECT_EQ(order->GetPaymentCashPrice(), 30000);
    EXPECT_EQ(order->GetPaymentCardPrice(), 0);
}

TEST_F(ModifyPrice, CupsStayBelowTheAmountAndNinetyNineAndAreNeverPaidAhead)
{
    // This is also the one test that passes true as Start's second argument, here and for the
    // other two states below.
    UseStore({{"isTaxFreePayPriceApplied", true}});
    const auto order = CurrentOrder("DELIVERY", json::array({MenuLine(1000)}), 0, 1000, 0);
    TModifyPriceState state;
    state.Start(*order, true);
    // Each cup adds 300, so three cups make 900, still below the amount of 1,000.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(state.AddCup(), QString());
    EXPECT_EQ(state.Cups(), 3);
    EXPECT_EQ(state.Deposit(), 900);
    // A fourth cup would make 4 x 300 = 1,200, above the amount of 1,000. The text quotes the
    // deposit that was refused, and the count stays at 3.
    EXPECT_EQ(state.AddCup(),
              AmountText(QStringLiteral(
                             "text.Orders.CreateOrders.ToastMessageSingleCupDepositOverMenuPrice"),
                         {1200}));
    EXPECT_EQ(state.Cups(), 3);
    state.RemoveCup();
    EXPECT_EQ(state.Deposit(), 600);

    // Raised far enough that the amount no longer limits the cups and the limit on their number is
    // reached first: 99 x 300 = 29,700.
    state.SetAmount(100000);
    state.ChooseKind(TPriceKind::pkCard);
    // ASSERT and not EXPECT, because a refused cup leaves Cups() as it was and the loop would
    // never end.
    while (state.Cups() < TModifyPriceState::kMaxCups)
        ASSERT_EQ(state.AddCup(), QString());
    EXPECT_EQ(state.AddCup(), T("text.Orders.CreateOrders.ToastMessageSingleCupDepositMaxCount"));
    EXPECT_EQ(state.Deposit(), 29700);

    // A deposit is never paid ahead.
    state.ChooseKind(TPriceKind::pkPrepaid);
    bool splitError = false;
    EXPECT_EQ(state.Modify(*order, QStringLiteral("메뉴 금액"), splitError),
              T("text.Orders.CreateOrders.ToastMessageSingleCupDepositNotAblePrepaid"));
    // The kind is refused here, not a split, so the flag stays false.
    EXPECT_FALSE(splitError);
    state.ChooseKind(TPriceKind::pkCard);
    ASSERT_EQ(state.Modify(*order, QStringLiteral("메뉴 금액"), splitError), QString());
    // The deposit is part of the amount and not added on top: the card pays 100,000 in all, 29,700
    // of it the deposit.
    EXPECT_EQ(order->GetTaxFreePayPrice(), 29700);
    EXPECT_EQ(order->GetPaymentCardPrice(), 100000);

    // Split in two deferred parts both below the deposit: the error line, and no confirm.
    TModifyPriceState split;
    // No cup is added to this state: the order now carries the 29,700 written just above, and
    // Start takes the deposit from there.
    split.Start(*order, true);
    split.SetAmount(30000);
    split.StartSplit();
    // The card part fills cash with the remaining 10,000. The parts add up to 30,000, but 20,000
    // and 10,000 are each below 29,700.
    split.ChangeSplit(TComplexEditor::ceeCard, 20000, false);
    EXPECT_EQ(split.Split().Cash, 10000);
    EXPECT_EQ(split.SplitError(),
              AmountText(QStringLiteral("text.Orders.CreateOrders.errorNotAllowDividePaymentType"),
                         {29700}));
    EXPECT_FALSE(split.IsValid()) << "neither part pays the deposit of 29,700 whole";
    EXPECT_FALSE(split.CanModify());
    // One deferred part that pays it whole: no error, and the change may be confirmed.
    split.ChangeSplit(TComplexEditor::ceeCash, 0, true);
    split.ChangeSplit(TComplexEditor::ceeCard, 30000, false);
    EXPECT_TRUE(split.SplitError().isEmpty());
    EXPECT_TRUE(split.IsValid());
    EXPECT_TRUE(split.CanModify());

    // A packing order paid ahead: its amount as it was is paid ahead alone and refused; raised,
    // the rest is paid by card, which pays the deposit.
    const auto packing = CurrentOrder("PACKING", json::array({MenuLine(18000)}), 18000, 0, 0, 600);
    TModifyPriceState paidAhead;
    paidAhead.Start(*packing, true);
    EXPECT_EQ(paidAhead.Modify(*packing, QStringLiteral("메뉴 금액"), splitError),
              T("text.Orders.CreateOrders.ToastMessageSingleCupDepositNotAblePrepaid"));
    paidAhead.SetAmount(20000);
    // The raise leaves 20,000 - 18,000 = 2,000 for the card, enough for the deposit of 600, which
    // the new amount leaves unchanged.
    ASSERT_EQ(paidAhead.Modify(*packing, QStringLiteral("메뉴 금액"), splitError), QString());
    EXPECT_EQ(packing->GetPrepaidPrice(), 18000);
    EXPECT_EQ(packing->GetPaymentCardPrice(), 2000);
    EXPECT_EQ(packing->GetTaxFreePayPrice(), 600);
}

TEST_F(ModifyPrice, TheModifyButtonNeedsAKindUnlessTheAmountIsZeroOrTheOrderIsPacking)
{
    const auto delivery = CurrentOrder("DELIVERY", json::array({MenuLine(18000)}), 0, 18000, 0);
    TModifyPriceState state;
    state.Start(*delivery, false);
    EXPECT_TRUE(state.Ticked(TPriceKind::pkCard)) << "the kind it was paid by";
    EXPECT_TRUE(state.CanModify());
    state.SetAmount(20000);
    EXPECT_FALSE(state.CanModify()) << "a typed amount unticks the kinds";
    // With nothing to pay there is nothing to book, so the unticked kinds no longer matter.
    state.SetAmount(0);
    EXPECT_TRUE(state.CanModify());
    const auto packing = CurrentOrder("PACKING", json::array({MenuLine(18000)}), 18000, 0, 0);
    // Start may be called again on a used state, which then answers for the new order. The amount
    // typed next would block a delivery order, but not this one.
    state.Start(*packing, false);
    state.SetAmount(20000);
    EXPECT_TRUE(state.IsPacking());
    EXPECT_TRUE(state.CanModify());
}

// Runs the popup twice on one order: the second run must find it untouched by the first, closed
// one.
TEST_F(ModifyPrice, ThePopupWritesTheOrderOnlyOnModify)
{
    const auto host = MakeFrameHost(1024, 728);
    // The main form is handed over as a plain pointer, so it is set back to null at the end of the
    // test, before the host is destroyed.
    TFendixFormBase::SetMainForm(host.get());
    host->show();
    const auto order = CurrentOrder("DELIVERY", json::array({MenuLine(18000)}), 0, 18000, 0);
    // Close after edits: nothing written.
    WhenShown<TFrmModifyPrice>([](TFrmModifyPrice *APopup) {
        TypeInto(APopup->PayPriceEdit(), QStringLiteral("25000"));
        ClickOn(APopup->KindButton(TPriceKind::pkCash));
        ClickOn(APopup->CloseButton());
    });
    // False means that the popup was closed without a change; WhenShown has to be called before
    // this, since the clicks that end the popup come from there.
    EXPECT_FALSE(TFrmModifyPrice::Execute(nullptr, *order));
    EXPECT_EQ(order->GetActualPayPrice(), 18000);
    EXPECT_EQ(order->GetPaymentCardPrice(), 18000);

    // Split by keys: 20,000 as 5,000 prepaid and 10,000 card fills 5,000 cash.
    bool checked = false;
    WhenShown<TFrmModifyPrice>([&](TFrmModifyPrice *APopup) {
        // The card is still ticked, so the cash chosen in the closed popup left no trace.
        EXPECT_TRUE(APopup->KindButton(TPriceKind::pkCard)->Checked());
        TypeInto(APopup->PayPriceEdit(), QStringLiteral("20000"));
        // The typed amount has unticked the card, and neither a kind nor a split has been chosen
        // yet.
        EXPECT_FALSE(APopup->ModifyButton()->isEnabled());
        // 20,000 is above the menu total of 18,000, so there is no discount to tell of.
        EXPECT_EQ(APopup->DiscountNote()->Text(), QString());
        ClickOn(APopup->SplitLink());
        EXPECT_TRUE(APopup->State().IsSplit());
        EXPECT_EQ(APopup->width(), ScaledPixels(APopup, 705));
        TypeInto(APopup->PrepaidEdit(), QStringLiteral("5000"));
        TypeInto(APopup->CardEdit(), QStringLiteral("10000"));
        EXPECT_EQ(APopup->CashEdit()->Text(), CurrencyText(5000));
        EXPECT_EQ(APopup->RemainderLabel()->Text(), QStringLiteral("0원"));
        ASSERT_TRUE(APopup->ModifyButton()->isEnabled());
        // Set after the last ASSERT, which on failure leaves only the lambda and not the test; the
        // check after Execute shows that the steps ran this far.
        checked = true;
        ClickOn(APopup->ModifyButton());
    });
    EXPECT_TRUE(TFrmModifyPrice::Execute(nullptr, *order));
    EXPECT_TRUE(checked);
    EXPECT_EQ(order->GetActualPayPrice(), 20000);
    EXPECT_EQ(order->GetPrepaidPrice(), 5000);
    EXPECT_EQ(order->GetPaymentCardPrice(), 10000);
    EXPECT_EQ(order->GetPaymentCashPrice(), 5000);
    ASSERT_NE(order->OrderProducts().PsuedoProduct(), nullptr);
    // The temporary line balances the amount as a whole, 20,000 - 18,000, however it is split
    // among the kinds.
    EXPECT_EQ(order->OrderProducts().PsuedoProduct()->GetTotalPrice(), 2000);
    TFrmToastMessage::FreeToast();
    TFendixFormBase::SetMainForm(nullptr);
}

// Guards against digits lost when an editor switches between plain digits and currency text, for
// instance by cutting the longer text to the length allowed for typing.
TEST_F(ModifyPrice, ThePopupShowsAndKeepsLargeAmountsWhole)
{
    const auto host = MakeFrameHost(1024, 728);
    TFendixFormBase::SetMainForm(host.get());
    host->show();
    // Amounts whose currency text is longer than the digits an editor takes, and one of more
    // digits than the store may type (an order of a platform).
    for (const std::int64_t amount :
         {std::int64_t{300000}, std::int64_t{1234567}, std::int64_t{12500000}}) {
        SCOPED_TRACE(amount);
        const auto order = CurrentOrder("DELIVERY", json::array({MenuLine(amount)}), 0, amount, 0);
        WhenShown<TFrmModifyPrice>([&](TFrmModifyPrice *APopup) {
            EXPECT_EQ(APopup->PayPriceEdit()->Text(), CurrencyText(amount));
            // Entering the amount shows its digits; leaving shows it as currency again.
            ClickIntoBox(APopup->PayPriceEdit());
            EXPECT_EQ(APopup->PayPriceEdit()->Text(), QString::number(amount));
            LeaveBox(APopup->PayPriceEdit());
            EXPECT_EQ(APopup->PayPriceEdit()->Text(), CurrencyText(amount));
            // Entered a second time, since the digits now come from text the editor formatted
            // itself. The box is then left by pressing a button, with the digits still showing.
            ClickIntoBox(APopup->PayPriceEdit());
            EXPECT_EQ(APopup->PayPriceEdit()->Text(), QString::number(amount));
            ClickOn(APopup->KindButton(TPriceKind::pkCash));
            ClickOn(APopup->ModifyButton());
        });
        EXPECT_TRUE(TFrmModifyPrice::Execute(nullptr, *order));
        EXPECT_EQ(order->GetActualPayPrice(), amount);
        // The order was paid by card, so the amount standing under cash proves that the change was
        // written and not just that the old values stayed.
        EXPECT_EQ(order->GetPaymentCashPrice(), amount);
        EXPECT_EQ(order->GetPaymentCardPrice(), 0);
    }
    TFrmToastMessage::FreeToast();
    TFendixFormBase::SetMainForm(nullptr);
}

// A packing order's kinds cannot be chosen (greyed): the popup says how its amount is booked, as
// the amount changes, and the modify books it so. Another order's popup says nothing of it.
TEST_F(ModifyPrice, ThePopupOfAPackingOrderSaysHowItsAmountIsBooked)
{
    const auto host = MakeFrameHost(1024, 728);
    TFendixFormBase::SetMainForm(host.get());
    host->show();
    // Paid ahead in full just like the packing order below, so that only the serve type can
    // explain why the label stays hidden.
    const auto delivery = CurrentOrder("DELIVERY", json::array({MenuLine(18000)}), 18000, 0, 0);
    WhenShown<TFrmModifyPrice>([](TFrmModifyPrice *APopup) {
        EXPECT_FALSE(APopup->PackingBookingLabel()->isVisible());
        TypeInto(APopup->PayPriceEdit(), QStringLiteral("20000"));
        EXPECT_FALSE(APopup->PackingBookingLabel()->isVisible());
        ClickOn(APopup->CloseButton());
    });
    EXPECT_FALSE(TFrmModifyPrice::Execute(nullptr, *delivery));

    const auto packing = CurrentOrder("PACKING", json::array({MenuLine(18000)}), 18000, 0, 0);
    // Builds the expected sentence from the same locale text the popup uses, with the parts put
    // in.
    const auto booked = [](const char *AParts) {
        return FormatLocaleTexts(T("text.Orders.CurrentOrders.PackingBooking"),
                                 {QString::fromUtf8(AParts)});
    };
    bool checked = false;
    WhenShown<TFrmModifyPrice>([&](TFrmModifyPrice *APopup) {
        for (TPriceKind kind : {TPriceKind::pkCard, TPriceKind::pkCash, TPriceKind::pkPrepaid})
            EXPECT_FALSE(APopup->KindButton(kind)->isEnabled());
        EXPECT_TRUE(APopup->PackingBookingLabel()->isVisible());
        EXPECT_EQ(APopup->PackingBookingLabel()->Text(), booked("선결제 18,000원"));
        // Checks the helper itself against the full sentence. Without it, a wrong or missing
        // locale text would spoil both sides of the other comparisons alike and go unnoticed.
        EXPECT_EQ(booked("선결제 18,000원"),
                  QStringLiteral("포장 주문은 선결제 18,000원으로 받습니다."));
        TypeInto(APopup->PayPriceEdit(), QStringLiteral("20000"));
        // The label follows the typing before anything is written: 18,000 stays prepaid and the
        // 2,000 above it goes to the card.
        EXPECT_EQ(APopup->PackingBookingLabel()->Text(),
                  booked("선결제 18,000원 + 후불카드 2,000원"));
        TypeInto(APopup->PayPriceEdit(), QStringLiteral("0"));
        EXPECT_FALSE(APopup->PackingBookingLabel()->isVisible()) << "nothing is paid";
        // Typed again after the zero, to see the label come back, and so that the overlap check
        // runs on the longer text with two parts.
        TypeInto(APopup->PayPriceEdit(), QStringLiteral("20000"));
        EXPECT_TRUE(APopup->PackingBookingLabel()->isVisible());
        EXPECT_EQ(OverlappingTexts(APopup), std::vector<std::string>());
        checked = true;
        ClickOn(APopup->ModifyButton());
    });
    EXPECT_TRUE(TFrmModifyPrice::Execute(nullptr, *packing));
    EXPECT_TRUE(checked);
    // The order holds the same parts the label announced.
    EXPECT_EQ(packing->GetPrepaidPrice(), 18000);
    EXPECT_EQ(packing->GetPaymentCardPrice(), 2000);
    EXPECT_EQ(packing->GetPaymentCashPrice(), 0);
    TFrmToastMessage::FreeToast();
    TFendixFormBase::SetMainForm(nullptr);
}
