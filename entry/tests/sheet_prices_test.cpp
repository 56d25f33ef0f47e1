/*
 * Runs CalculateSheetPrice over a table of order sheets and typed amounts. Each row builds its own
 * order from JSON and its own input, and the calculation then writes its amounts into that order.
 * The checks therefore read prices, split and deposit back from the sheet, while the notes, the
 * total's text and the two flags come from the returned result. A second test covers the delivery
 * tip's note and calls the digit parser directly, including the input it rejects by throwing.
 */
#include "support/EntryTestSupport.h"

#include "ULocaleFormats.h"
#include "UOrders.h"
#include "USheetPrices.h"

#include <gtest/gtest.h>

#include <optional>

// The sheet's price and payment computation as one table: the lines, the typed amount, the
// checked payment, the cups and the store's cup-deposit setting, against the pseudo line, the
// two totals, the split, the deposit and the note.

using namespace entry_test;

namespace {

// The quantity is fixed at 1, so one price serves as both unit and total price. The rows pass
// TEMPORARY for a pseudo line and DELIVERY_TIP for a tip.
json Line(const char *AName, int APrice, const char *AType = "FOOD")
{
    return {{"name", AName},
            {"type", AType},
            {"quantity", 1},
            {"unitPrice", APrice},
            {"totalPrice", APrice}};
}

// Rows fill this by position as card, cash, prepaid. An empty pair of braces leaves all three at
// 0, meaning that no payment is expected.
struct TSplit
{
    std::int64_t Card = 0;
    std::int64_t Cash = 0;
    std::int64_t Prepaid = 0;
};

class SheetPrices : public OrderWindowTest
{
};

TEST_F(SheetPrices, TheComputationOfEveryEdgeCase)
{
    using P = TSheetPayment;
    // Rows fill these fields by position, and a literal 0 and false convert into each other
    // without an error. Moving or inserting a field therefore means changing every row in the same
    // way, or values may land in the wrong field unnoticed.
    struct TCase
    {
        const char *Name;
        json Sheet;         // lines and stored amounts before
        const char *Digits; // the amount editor
        // With no method checked the split normally ends at 0, but a PACKING sheet puts the whole
        // amount in prepaid: 9000 typed gives 0, 0, 9000.
        P Checked;
        bool Keep;
        bool Complex;
        int Cups;
        bool TaxFree;
        std::optional<std::int64_t> Pseudo; // the pseudo line's price; none: no pseudo line
        // Total is the sum of the lines, pseudo line included, and Actual is what the customer
        // pays. They differ when less than the lines is typed: 15000 against 12000.
        std::int64_t Total;
        std::int64_t Actual;
        TSplit Split;
        // Stays outside both totals: four cups give 1200 here while the amount to pay remains
        // 12000. With the setting off, the same cups give 0.
        std::int64_t Deposit;
        QString Note;
        // True only where a split that was to be kept no longer matches: 10000 by card against
        // 12000 typed. A split zeroed because no method is checked does not set it.
        bool SplitDropped;
        bool Failed;
    };
    const json menus = {{"orderProducts", json::array({Line("양념치킨", 15000)})}};
    // The stored 18000 already contains the 3000 pseudo line. Typing 16000 must give a pseudo line
    // of 1000, which is 16000 less the 15000 of real lines, so its old price must not be counted
    // as a real line.
    const json withPseudo = {{"orderProducts", json::array({Line("양념치킨", 15000),
                                                            Line("메뉴 금액", 3000, "TEMPORARY")})},
                             {"totalPayPrice", 18000},
                             {"actualPayPrice", 18000}};
    // The pseudo line is the typed amount less the other lines when that is positive: 18000 -
    // 15000 = 3000. At zero or below there is none, and a shortfall goes to the note instead:
    // 12000 - 15000 = -3000. A tip counts as an ordinary line, so 15000 + 2000 matches 17000
    // exactly. Typing nothing keeps the stored 5000 and adds no pseudo line, whereas typing 0
    // brings the alert text.
    const QList<TCase> cases{
        {"no lines, 12000 by card",
         json::object(),
         "12000",
         P::spCard,
         false,
         false,
         0,
         false,
         12000,
         12000,
         12000,
         {12000, 0, 0},
         0,
         {},
         false,
         false},
        {"lines above the amount: the difference note",
         menus,
         "12000",
         P::spCash,
         false,
         false,
         0,
         false,
         std::nullopt,
         15000,
         12000,
         {0, 12000, 0},
         0,
         QStringLiteral("차액 -3,000원"),
         false,
         false},
        {"amount above the lines: a pseudo line makes it up",
         menus,
         "18000",
         P::spCard,
         false,
         false,
         0,
         false,
         3000,
         18000,
         18000,
         {18000, 0, 0},
         0,
         {},
         false,
         false},
        {"a stored total that lags behind the lines",
         With(menus, {{"totalPayPrice", 0}}),
         "18000",
         P::spCard,
         false,
         false,
         0,
         false,
         3000,
         18000,
         18000,
         {18000, 0, 0},
         0,
         {},
         false,
         false},
        {"lowered to the lines: the pseudo line goes",
         withPseudo,
         "15000",
         P::spCard,
         false,
         false,
         0,
         false,
         std::nullopt,
         15000,
         15000,
         {15000, 0, 0},
         0,
         {},
         false,
         false},
        {"raised while the pseudo line exists",
         withPseudo,
         "16000",
         P::spPrePaid,
         false,
         false,
         0,
         false,
         1000,
         16000,
         16000,
         {0, 0, 16000},
         0,
         {},
         false,
         false},
        {"0 without lines",
         json::object(),
         "0",
         P::spNone,
         false,
         false,
         0,
         false,
         std::nullopt,
         0,
         0,
         {},
         0,
         T("text.Orders.CreateOrders.AlertPriceUnderZero"),
         false,
         false},
        {"nothing typed keeps the amounts",
         {{"actualPayPrice", 5000}, {"totalPayPrice", 5000}},
         "",
         P::spNone,
         false,
         false,
         0,
         false,
         std::nullopt,
         5000,
         5000,
         {},
         0,
         {},
         false,
         false},
        {"packing without a method pays prepaid",
         {{"serveType", "PACKING"}},
         "9000",
         P::spNone,
         false,
         false,
         0,
         false,
         9000,
         9000,
         9000,
         {0, 0, 9000},
         0,
         {},
         false,
         false},
        {"a new amount without a method zeroes the split",
         {{"paymentCardPrice", 12000}, {"actualPayPrice", 12000}},
         "13000",
         P::spNone,
         false,
         false,
         0,
         false,
         13000,
         13000,
         13000,
         {0, 0, 0},
         0,
         {},
         false,
         false},
        {"a complex split survives",
         {{"orderProducts", json::array({Line("메뉴 금액", 12000, "TEMPORARY")})},
          {"totalPayPrice", 12000},
          {"actualPayPrice", 12000},
          {"paymentCardPrice", 5000},
          {"paymentCashPrice", 7000}},
         "12000",
         P::spCard,
         false,
         true,
         0,
         false,
         12000,
         12000,
         12000,
         {5000, 7000, 0},
         0,
         {},
         false,
         false},
        {"a kept split that no longer adds up is dropped",
         {{"paymentCardPrice", 10000}, {"actualPayPrice", 10000}},
         "12000",
         P::spCard,
         true,
         false,
         0,
         false,
         12000,
         12000,
         12000,
         {0, 0, 0},
         0,
         {},
         true,
         false},
        {"four cups with the deposit charged",
         json::object(),
         "12000",
         P::spCash,
         false,
         false,
         4,
         true,
         12000,
         12000,
         12000,
         {0, 12000, 0},
         1200,
         {},
         false,
         false},
        {"cups without the deposit setting",
         json::object(),
         "12000",
         P::spCash,
         false,
         false,
         4,
         false,
         12000,
         12000,
         12000,
         {0, 12000, 0},
         0,
         {},
         false,
         false},
        {"a delivery tip among the lines",
         {{"orderProducts",
           json::array({Line("양념치킨", 15000), Line("배달팁", 2000, "DELIVERY_TIP")})}},
         "17000",
         P::spCard,
         false,
         false,
         0,
         false,
         std::nullopt,
         17000,
         17000,
         {17000, 0, 0},
         0,
         {},
         false,
         false},
        {"free lines and 0 typed",
         {{"orderProducts", json::array({Line("서비스 콜라", 0)})}},
         "0",
         P::spNone,
         false,
         false,
         0,
         false,
         std::nullopt,
         0,
         0,
         {},
         0,
         T("text.Orders.CreateOrders.AlertPriceUnderZero"),
         false,
         false},
        {"more than seven digits fails the computation",
         {{"paymentCardPrice", 5000}, {"actualPayPrice", 5000}, {"totalPayPrice", 5000}},
         "12345678",
         P::spCard,
         false,
         false,
         0,
         false,
         std::nullopt,
         0,
         0,
         {},
         0,
         T("text.Orders.CreateOrders.ErrorCalcPrice"),
         false,
         true},
        {"the largest amount",
         json::object(),
         "9999999",
         P::spCard,
         false,
         false,
         0,
         false,
         9999999,
         9999999,
         9999999,
         {9999999, 0, 0},
         0,
         {},
         false,
         false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The calculation changes the order, so reusing one across rows would carry over pseudo
        // lines and splits.
        const auto sheet = MakeOrder(SheetJson(c.Sheet));
        TSheetPriceInput input;
        input.Digits = QString::fromLatin1(c.Digits);
        input.Checked = c.Checked;
        input.KeepPayments = c.Keep;
        input.IsComplexPayment = c.Complex;
        input.CupCount = c.Cups;
        input.TaxFreeApplied = c.TaxFree;
        input.PseudoName = T("text.Orders.Commons.PseudoProduct");
        const TSheetPriceResult result = CalculateSheetPrice(*sheet, input);
        // Looked up only after the calculation, which can add the line or remove an existing one.
        const TOrderProduct *pseudo = sheet->OrderProducts().PsuedoProduct();
        EXPECT_EQ(pseudo != nullptr, c.Pseudo.has_value());
        // EXPECT_EQ does not stop the test on a mismatch, so both sides are checked again before
        // being dereferenced.
        if (pseudo != nullptr && c.Pseudo) {
            EXPECT_EQ(pseudo->GetTotalPrice(), *c.Pseudo);
            EXPECT_EQ(pseudo->GetName(), input.PseudoName);
        }
        EXPECT_EQ(sheet->GetTotalPayPrice(), c.Total);
        EXPECT_EQ(sheet->GetActualPayPrice(), c.Actual);
        EXPECT_EQ(sheet->GetPaymentCardPrice(), c.Split.Card);
        EXPECT_EQ(sheet->GetPaymentCashPrice(), c.Split.Cash);
        EXPECT_EQ(sheet->GetPrepaidPrice(), c.Split.Prepaid);
        EXPECT_EQ(sheet->GetTaxFreePayPrice(), c.Deposit);
        EXPECT_EQ(result.DiffNote, c.Note);
        EXPECT_EQ(result.SplitDropped, c.SplitDropped);
        EXPECT_EQ(result.Failed, c.Failed);
        // Whatever happened, a split is either empty or the whole amount to pay.
        const std::int64_t split = static_cast<std::int64_t>(sheet->GetPaymentCardPrice())
                                   + sheet->GetPaymentCashPrice() + sheet->GetPrepaidPrice();
        // The complex row passes as 5000 + 7000 = 12000. A kept 10000 against 12000 would fail
        // here if it were not dropped.
        EXPECT_TRUE(split == 0 || split == sheet->GetActualPayPrice());
        // The text shows the amount to pay, not the sum of the lines: 12000 in the row whose lines
        // come to 15000.
        EXPECT_EQ(result.TotalText, CurrencyText(sheet->GetActualPayPrice()));
    }
}

TEST_F(SheetPrices, TheTipNoteAndTheAmountDigits)
{
    const auto sheet = MakeOrder(SheetJson(
        {{"orderProducts",
          json::array({Line("양념치킨", 15000), Line("배달팁", 2000, "DELIVERY_TIP")})}}));
    TSheetPriceInput input;
    // The lines come to 17000 with the tip, so 16000 leaves a difference of -1000, while the tip
    // note gives the tip's own 2,000.
    input.Digits = QStringLiteral("16000");
    const TSheetPriceResult result = CalculateSheetPrice(*sheet, input);
    EXPECT_EQ(result.TipNote, QStringLiteral("배달팁 2,000원 포함"));
    EXPECT_EQ(result.DiffNote, QStringLiteral("차액 -1,000원"));
    EXPECT_TRUE(result.ShowAddInfo());

    // Empty text parses to 0 just like a typed 0, so the calculation has to tell the two apart by
    // the text itself.
    EXPECT_EQ(AmountOfDigits(QString()), 0);
    EXPECT_EQ(AmountOfDigits(QStringLiteral("0012")), 12);
    // Seven digits is the limit, 9999999 being the largest amount in the table. The parser throws
    // on eight, but CalculateSheetPrice reports the same text through Failed, with both totals at
    // 0.
    EXPECT_THROW((void)AmountOfDigits(QStringLiteral("12345678")), EConvertError);
    EXPECT_THROW((void)AmountOfDigits(QStringLiteral("12a")), EConvertError);
}

} // namespace
