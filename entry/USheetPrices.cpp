/*
 * Balances an order's lines against a typed amount, stores the totals and divides the amount to
 * pay between card, cash and prepaid. CalculateSheetPrice reads the digits, then PriceLines writes
 * the totals into the sheet; AssignPayments must come after, as it reads the stored amount back.
 * An amount that does not fit its field throws in Won, and the catch in CalculateSheetPrice then
 * replaces the result and zeroes the amounts.
 */
#include "USheetPrices.h"

#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UOrders.h"

#include <exception>
#include <limits>
#include <utility>

namespace {

// The type of the sheet's amount fields; a sum beyond it is refused, never wrapped.
using TWonField = decltype(std::declval<const TOrder &>().GetActualPayPrice());
using TLineWon = decltype(std::declval<const TOrderProduct &>().GetUnitPrice());

// TField appears only in the return type, so callers must name it. The range is tested before the
// cast, since a narrowing cast would change the value silently.
template <class TField> TField Won(std::int64_t AValue)
{
    if (AValue < std::numeric_limits<TField>::min() || AValue > std::numeric_limits<TField>::max())
        throw EConvertError(QStringLiteral("the amount %1 is out of range").arg(AValue));
    return static_cast<TField>(AValue);
}

void SetSplit(TOrder &ASheet, std::int64_t ACard, std::int64_t ACash, std::int64_t APrepaid)
{
    ASheet.SetPaymentCardPrice(Won<TWonField>(ACard));
    ASheet.SetPaymentCashPrice(Won<TWonField>(ACash));
    ASheet.SetPrepaidPrice(Won<TWonField>(APrepaid));
}

std::int64_t SplitSum(const TOrder &ASheet)
{
    // Widening the first operand makes both additions run in 64 bits, so large field values cannot
    // overflow a narrower type.
    return static_cast<std::int64_t>(ASheet.GetPaymentCardPrice()) + ASheet.GetPaymentCashPrice()
           + ASheet.GetPrepaidPrice();
}

// Steps 1 to 3 of the computation: the lines, the pseudo line and the two totals.
void PriceLines(TOrder &ASheet, const TSheetPriceInput &AInput, std::int64_t AValue,
                TSheetPriceResult &AResult)
{
    TOrderProductList &lines = ASheet.OrderProducts();
    if (lines.Count() > 0) {
        TOrderProduct *pseudo = lines.PsuedoProduct();
        // With menus of 12000 and 15000 typed, the pseudo line becomes 3000, whether it is added
        // or reset.
        if (lines.TotalPrice() < AValue) {
            if (pseudo != nullptr)
                pseudo->SetUnitPrice(Won<TLineWon>(AValue - lines.TotalPriceExceptPsuedoProduct()));
            else
                // The lines' own total: a stored total that lags behind the lines would make the
                // pseudo line miss the amount.
                lines.AddPsuedoProduct(ASheet.GetOrderId(), AInput.PseudoName,
                                       Won<TLineWon>(AValue - lines.TotalPrice()));
        } else if (pseudo != nullptr) {
            // The lines already reach the amount, so the pseudo line shrinks or goes. With menus
            // of 12000 and a pseudo line of 3000, 14000 typed leaves it at 2000; 11000 typed
            // deletes it, as nothing is left for it to make up.
            const std::int64_t others = lines.TotalPriceExceptPsuedoProduct();
            if (others < AValue)
                pseudo->SetUnitPrice(Won<TLineWon>(AValue - others));
            else
                lines.DeleteItem(pseudo);
        }
        // Read again after the pseudo line has changed. With menus of 12000 and 11000 typed, the
        // note gets -1000, and the total stays 12000 while 11000 is to be paid.
        const std::int64_t total = lines.TotalPrice();
        const std::int64_t menus = lines.TotalPriceExceptPsuedoProduct();
        if (menus > 0 && AValue < total)
            AResult.DiffNote = AmountText(QStringLiteral("formats.diff-price"), {AValue - menus});
        else if (AValue == 0 && total == 0 && !AInput.Digits.isEmpty())
            AResult.DiffNote =
                LocaleText(QStringLiteral("text.Orders.CreateOrders.AlertPriceUnderZero"));
        if (lines.HasDeliveryTip())
            AResult.TipNote = AmountText(QStringLiteral("formats.applied-delivery-tip"),
                                         {lines.TotalDeliveryTipPrice()});
        ASheet.SetTotalPayPrice(Won<TWonField>(total));
        ASheet.SetActualPayPrice(Won<TWonField>(AValue));
        return;
    }
    // Without lines and without typed digits the stored totals stay untouched; a typed 0 is told
    // apart by its non-empty digits and gets a note.
    if (AInput.Digits.isEmpty())
        return;
    if (AValue > 0) {
        lines.AddPsuedoProduct(ASheet.GetOrderId(), AInput.PseudoName, Won<TLineWon>(AValue));
        ASheet.SetTotalPayPrice(Won<TWonField>(AValue));
        ASheet.SetActualPayPrice(Won<TWonField>(AValue));
    } else {
        AResult.DiffNote =
            LocaleText(QStringLiteral("text.Orders.CreateOrders.AlertPriceUnderZero"));
    }
}

void AssignPayments(TOrder &ASheet, const TSheetPriceInput &AInput, TSheetPriceResult &AResult)
{
    const std::int64_t actual = ASheet.GetActualPayPrice();
    // A kept split is only compared with the new amount. If 10000 was split and 12000 is now due,
    // all three parts become 0 rather than one of them being adjusted.
    if (AInput.KeepPayments || AInput.IsComplexPayment) {
        if (SplitSum(ASheet) != actual) {
            SetSplit(ASheet, 0, 0, 0);
            AResult.SplitDropped = true;
        }
        return;
    }
    switch (AInput.Checked) {
    case TSheetPayment::spCard:
        SetSplit(ASheet, actual, 0, 0);
        return;
    case TSheetPayment::spCash:
        SetSplit(ASheet, 0, actual, 0);
        return;
    case TSheetPayment::spPrePaid:
        SetSplit(ASheet, 0, 0, actual);
        return;
    case TSheetPayment::spNone:
        break;
    }
    // A packing order without a chosen method is paid at the counter: prepaid.
    if (ASheet.GetServeType() == TOrdersServeType::ostPacking)
        SetSplit(ASheet, 0, 0, actual);
    else
        SetSplit(ASheet, 0, 0, 0);
}

} // namespace

std::int64_t AmountOfDigits(const QString &ADigits)
{
    if (ADigits.isEmpty())
        return 0;
    // Tested before the loop: seven digits keep the value at 9999999 or less, so it cannot
    // overflow. Leading zeros count towards the limit.
    if (ADigits.size() > kMaxAmountDigits)
        throw EConvertError(
            QStringLiteral("an amount of more than %1 digits").arg(kMaxAmountDigits));
    std::int64_t value = 0;
    for (const QChar ch : ADigits) {
        // Compared with the ASCII range because QChar::isDigit also accepts digits of other
        // scripts, for which the subtraction below would give a wrong value.
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            throw EConvertError(QStringLiteral("an amount with a character other than a digit"));
        value = value * 10 + (ch.unicode() - u'0');
    }
    return value;
}

TSheetPayment SheetPaymentOf(TPaymentType AType)
{
    switch (AType) {
    case TPaymentType::pytCard:
        return TSheetPayment::spCard;
    case TPaymentType::pytCash:
        return TSheetPayment::spCash;
    case TPaymentType::pytPrePaid:
        return TSheetPayment::spPrePaid;
    case TPaymentType::pytNone:
    case TPaymentType::pytComplex:
        break;
    }
    return TSheetPayment::spNone;
}

TSheetPriceResult CalculateSheetPrice(TOrder &ASheet, const TSheetPriceInput &AInput)
{
    TSheetPriceResult result;
    try {
        const std::int64_t value = AmountOfDigits(AInput.Digits);
        PriceLines(ASheet, AInput, value, result);
        result.TotalText = CurrencyText(ASheet.GetActualPayPrice());
        AssignPayments(ASheet, AInput, result);
        ASheet.SetTaxFreePayPrice(
            AInput.TaxFreeApplied ? Won<TWonField>(AInput.CupCount * kCupDepositWon) : 0);
    } catch (const std::exception &) {
        // Starts from a fresh result, as a note or SplitDropped may have been set before the
        // throw.
        result = TSheetPriceResult();
        result.Failed = true;
        result.DiffNote = LocaleText(QStringLiteral("text.Orders.CreateOrders.ErrorCalcPrice"));
        result.TotalText = CurrencyText(0);
        ASheet.SetTotalPayPrice(0);
        ASheet.SetActualPayPrice(0);
        SetSplit(ASheet, 0, 0, 0);
    }
    return result;
}
