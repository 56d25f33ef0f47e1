#pragma once

// The complex payment popup's decisions, apart from its widgets: how a typed amount splits over
// prepaid, deferred card and deferred cash (one editor typed, the other taking the rest), whether
// the split may be confirmed and what its error line says, the notes under the amount, and what
// a confirmed split writes into the order (its amounts and its pseudo line). Whole won in 64
// bits. GUI thread only (the locale tables are read).

#include <QString>

#include <cstdint>

class TOrder;

enum class TComplexEditor : int { ceePrepaid, ceeCard, ceeCash };

struct TComplexSplit
{
    std::int64_t Prepaid = 0;
    std::int64_t Card = 0;
    std::int64_t Cash = 0;
    [[nodiscard]] std::int64_t Sum() const { return Prepaid + Card + Cash; }
};
// AOrder's prepaid, card and cash amounts.
[[nodiscard]] TComplexSplit PaidSplit(const TOrder &AOrder);

// What the popup knows besides the split: the amount to pay as confirmed in its editor, and the
// cup deposit of the store that charges it.
struct TComplexContext
{
    std::int64_t Actual = 0;
    std::int64_t Deposit = 0;
    bool TaxFreeApplied = false;
};

// The split after the store typed AValue into AEditor (ACurrent: the split as the editors held
// it), whether it may be confirmed, its error line and the amount still unpaid.
struct TComplexSplitChange
{
    TComplexSplit Split;
    bool Valid = false;
    QString ErrorText;
    std::int64_t Remainder = 0;
};
[[nodiscard]] TComplexSplitChange ChangeComplexSplit(TComplexEditor AEditor, std::int64_t AValue,
                                                     const TComplexSplit &ACurrent,
                                                     const TComplexContext &AContext);

// The remainder line: "0" when nothing remains, else a minus and the amount, thousands grouped.
[[nodiscard]] QString ComplexRemainderText(std::int64_t ARemainder);

// The notes under a price popup's amount: the delivery tips the lines hold, and the discount
// below the lines' total; with AAmountNeeded (the popup's own rule) instead of the discount, that
// an amount is needed.
struct TPriceNotes
{
    QString Tip;
    QString Discount;
};
[[nodiscard]] TPriceNotes PriceNotes(const TOrder &AOrder, std::int64_t AAmount,
                                     bool AAmountNeeded);
// The complex payment's notes: an amount is needed where one of 0 was typed without lines.
[[nodiscard]] TPriceNotes ComplexPaymentNotes(const TOrder &AOrder, std::int64_t AAmount,
                                              bool AAmountTyped);

// The deposit may not be paid ahead alone: a split of prepaid only, with a deposit, is refused
// at confirmation (the toast's text; empty when the split may be confirmed).
[[nodiscard]] QString ComplexConfirmRefusal(const TComplexSplit &ASplit,
                                            const TComplexContext &AContext);
// Writes a confirmed split and amount into AOrder: its amounts, a pseudo line that makes up an
// amount above the lines (grown, added, cut or dropped), and the lines' total.
void ApplyComplexPayment(TOrder &AOrder, const TComplexSplit &ASplit, std::int64_t AActual,
                         const QString &APseudoName);
