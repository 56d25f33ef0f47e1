/*
 * Works out how an order's price is divided into prepaid, card and cash, and writes the result
 * into the order. PaidSplit reads the present division, ChangeComplexSplit answers each edit with
 * a new split and its verdict without touching the order, and the note and refusal functions
 * supply the popup's texts. ApplyComplexPayment alone changes the order, and does not check the
 * split again, so the verdict and ComplexConfirmRefusal have to be asked first.
 */
#include "UComplexPaymentRules.h"

#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UOrders.h"
#include "UTypes.Model.h"

#include <algorithm>
#include <limits>

namespace {

using TOrderWon = decltype(std::declval<const TOrder &>().GetActualPayPrice());
using TLineWonValue = decltype(std::declval<const TOrderProduct &>().GetUnitPrice());

// Amounts are reckoned in 64 bits, while the order's fields have their own types. A value that
// does not fit throws instead of being narrowed to a wrong price.
template <class TField> TField WonOf(std::int64_t AValue)
{
    if (AValue < std::numeric_limits<TField>::min() || AValue > std::numeric_limits<TField>::max())
        throw EConvertError(QStringLiteral("the amount %1 is out of range").arg(AValue));
    return static_cast<TField>(AValue);
}

} // namespace

TComplexSplit PaidSplit(const TOrder &AOrder)
{
    return {AOrder.GetPrepaidPrice(), AOrder.GetPaymentCardPrice(), AOrder.GetPaymentCashPrice()};
}

TComplexSplitChange ChangeComplexSplit(TComplexEditor AEditor, std::int64_t AValue,
                                       const TComplexSplit &ACurrent,
                                       const TComplexContext &AContext)
{
    TComplexSplitChange change;
    TComplexSplit &split = change.Split;
    // Starts from the current split, so the part that a case leaves alone keeps its value.
    split = ACurrent;
    switch (AEditor) {
    case TComplexEditor::ceePrepaid:
        // A new prepaid amount starts the deferred part over.
        if (AValue != ACurrent.Prepaid && (ACurrent.Card != 0 || ACurrent.Cash != 0)) {
            // With 10,000 to pay, changing prepaid from 3,000 to 5,000 clears card and cash; the
            // remainder is 5,000 and the split stays invalid until they are filled again.
            split.Card = 0;
            split.Cash = 0;
        }
        split.Prepaid = AValue;
        break;
    case TComplexEditor::ceeCard:
        split.Card = AValue;
        // The other deferred part takes the rest: of 10,000 with 3,000 prepaid, card 4,000 makes
        // cash 3,000. Card 9,000 makes cash 0, not -2,000, and the overpayment shows as a
        // remainder of -2,000.
        split.Cash = std::max<std::int64_t>(AContext.Actual - split.Prepaid - AValue, 0);
        break;
    case TComplexEditor::ceeCash:
        split.Cash = AValue;
        split.Card = std::max<std::int64_t>(AContext.Actual - split.Prepaid - AValue, 0);
        break;
    }
    change.Remainder = AContext.Actual - split.Sum();
    change.Valid = true;
    const bool deferred = AEditor != TComplexEditor::ceePrepaid;
    // Refuses when both deferred parts are below the deposit: with a deposit of 300, card 200 and
    // cash 200 fail, card 300 and cash 0 pass. Its message takes precedence over the mismatch
    // below.
    if (AContext.TaxFreeApplied && deferred && split.Card < AContext.Deposit
        && split.Cash < AContext.Deposit) {
        // The deposit is paid in one piece: neither deferred part may be smaller than it.
        change.Valid = false;
        change.ErrorText =
            AmountText(QStringLiteral("text.Orders.CreateOrders.errorNotAllowDividePaymentType"),
                       {AContext.Deposit});
        return change;
    }
    if (split.Sum() != AContext.Actual) {
        change.Valid = false;
        change.ErrorText =
            AmountText(QStringLiteral("text.Orders.CreateOrders.errorNotMatchComplexPayment02"),
                       {AContext.Actual});
    }
    return change;
}

QString ComplexRemainderText(std::int64_t ARemainder)
{
    // 2,000 still to pay reads "-2,000"; an overpaid split reads "0", though ChangeComplexSplit
    // marks it invalid.
    return ARemainder <= 0 ? QStringLiteral("0") : QLatin1Char('-') + GroupedDigits(ARemainder);
}

TPriceNotes PriceNotes(const TOrder &AOrder, std::int64_t AAmount, bool AAmountNeeded)
{
    TPriceNotes notes;
    const TOrderProductList &lines = AOrder.OrderProducts();
    if (lines.HasDeliveryTip())
        notes.Tip = AmountText(QStringLiteral("text.Orders.CurrentOrders.IncludeDeliveryTip"),
                               {lines.TotalDeliveryTipPrice()});
    const std::int64_t total = AOrder.GetTotalPayPrice();
    // The alert takes the place of the discount. An amount equal to or above the total leaves this
    // note empty.
    if (AAmountNeeded)
        notes.Discount = LocaleText(QStringLiteral("text.Orders.CreateOrders.AlertPriceUnderZero"));
    else if (AAmount < total)
        notes.Discount = AmountText(QStringLiteral("formats.diff-price-minus"), {total - AAmount});
    // The comma joins the two notes, so it is added only when both are present.
    if (!notes.Tip.isEmpty() && !notes.Discount.isEmpty())
        notes.Tip += QLatin1Char(',');
    return notes;
}

TPriceNotes ComplexPaymentNotes(const TOrder &AOrder, std::int64_t AAmount, bool AAmountTyped)
{
    // Zero is objected to only once it was typed and the order has no lines; an untouched box
    // raises no alert.
    return PriceNotes(AOrder, AAmount,
                      AAmount == 0 && AOrder.OrderProducts().Count() == 0 && AAmountTyped);
}

QString ComplexConfirmRefusal(const TComplexSplit &ASplit, const TComplexContext &AContext)
{
    // A deposit cannot be covered by prepayment alone, so some card or cash part is required. An
    // empty result means there is no objection.
    if (AContext.TaxFreeApplied && AContext.Deposit > 0 && ASplit.Prepaid > 0 && ASplit.Card == 0
        && ASplit.Cash == 0)
        return LocaleText(
            QStringLiteral("text.Orders.CreateOrders.ToastMessageSingleCupDepositNotAblePrepaid"));
    return {};
}

void ApplyComplexPayment(TOrder &AOrder, const TComplexSplit &ASplit, std::int64_t AActual,
                         const QString &APseudoName)
{
    AOrder.SetActualPayPrice(WonOf<TOrderWon>(AActual));
    AOrder.SetPaymentCardPrice(WonOf<TOrderWon>(ASplit.Card));
    AOrder.SetPaymentCashPrice(WonOf<TOrderWon>(ASplit.Cash));
    AOrder.SetPrepaidPrice(WonOf<TOrderWon>(ASplit.Prepaid));
    TOrderProductList &lines = AOrder.OrderProducts();
    TOrderProduct *pseudo = lines.PsuedoProduct();
    // This is the total from before the change. It must be read before SetTotalPayPrice below, as
    // the gap to AActual decides what happens to the pseudo line.
    const std::int64_t total = AOrder.GetTotalPayPrice();
    if (total < AActual) {
        // The pseudo line carries the surcharge: a total of 10,000 paid as 12,000 adds a line of
        // 2,000, or raises an existing one from 500 to 2,500.
        if (pseudo != nullptr)
            pseudo->SetUnitPrice(WonOf<TLineWonValue>(pseudo->GetUnitPrice() + AActual - total));
        else
            lines.AddPsuedoProduct(AOrder.GetOrderId(), APseudoName,
                                   WonOf<TLineWonValue>(AActual - total));
    } else if (pseudo != nullptr) {
        // Without a surcharge the pseudo line shrinks to what the other lines leave open: 9,000 of
        // them and 9,500 paid leave it 500. If nothing is left it is deleted, unless it is the
        // only line, which stays at 0 so that the order keeps one. With no pseudo line, the lines
        // are left as they are and a lower amount counts as a discount.
        const std::int64_t rest = AActual - lines.TotalPriceExceptPsuedoProduct();
        if (rest > 0)
            pseudo->SetUnitPrice(WonOf<TLineWonValue>(rest));
        else if (lines.Count() < 2)
            pseudo->SetUnitPrice(0);
        else
            lines.DeleteItem(pseudo);
    }
    // Summed again from the lines, since the pseudo line may have been added, repriced or deleted.
    AOrder.SetTotalPayPrice(WonOf<TOrderWon>(lines.TotalPrice()));
    // An empty order confirmed at 0 still gets one line, priced 0.
    if (lines.TotalPrice() == 0 && AActual == 0 && lines.Count() == 0)
        lines.AddPsuedoProduct(AOrder.GetOrderId(), APseudoName, 0);
}
