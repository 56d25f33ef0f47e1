#pragma once

// The price and payment computation of a new-order sheet, apart from the sheet's widgets: the
// amount the store typed (the menu amount, cup deposit included) and the chosen lines become
// the sheet's amounts. The lines' total and the amount to pay are kept apart; a TEMPORARY
// ("pseudo") line makes up an amount above the lines, a difference note shows an amount below
// them; the amount is assigned to the chosen payment method and the cup deposit follows the
// cup count. Amounts are whole won summed in 64 bits; the typed amount has at most 7 digits.
// GUI thread only (the locale tables and the store's settings are read by the caller).

#include "UTypes.Orders.h"

#include <QString>

#include <cstdint>

class TOrder;

inline constexpr int kMaxAmountDigits = 7;
inline constexpr std::int64_t kCupDepositWon = 300;
inline constexpr int kMaxCups = 99;

// The payment button that is checked (the first of card, cash and prepaid).
enum class TSheetPayment : int { spNone, spCard, spCash, spPrePaid };

struct TSheetPriceInput
{
    QString Digits; // the amount editor's digits; empty: nothing typed
    TSheetPayment Checked = TSheetPayment::spNone;
    // Leave the payment split as it is (the create buttons recompute before validating).
    bool KeepPayments = false;
    // The split came from the complex payment popup: the buttons do not reassign it.
    bool IsComplexPayment = false;
    int CupCount = 0;
    bool TaxFreeApplied = false; // the store charges the cup deposit
    QString PseudoName;          // the TEMPORARY line's name
};

struct TSheetPriceResult
{
    QString DiffNote;  // the difference (or error) note under the amount
    QString TipNote;   // the delivery-tip note
    QString TotalText; // the total to pay, as currency
    // The computation failed: the amounts and the split are 0 and the buttons are unchecked.
    bool Failed = false;
    // A split left as it was (kept, or from the complex popup) did not add up to the amount to
    // pay: it was set to 0, and the payment buttons are unchecked so that the store chooses
    // again.
    bool SplitDropped = false;
    [[nodiscard]] bool ShowAddInfo() const { return !DiffNote.isEmpty() || !TipNote.isEmpty(); }
};

// Recomputes ASheet's amounts from AInput (see the header comment). Never throws: a failure
// gives Failed with the error note.
[[nodiscard]] TSheetPriceResult CalculateSheetPrice(TOrder &ASheet, const TSheetPriceInput &AInput);

// The value of the amount editor's digits: 0 for none; throws EConvertError for more than
// kMaxAmountDigits digits or anything but ASCII digits.
[[nodiscard]] std::int64_t AmountOfDigits(const QString &ADigits);

// The payment button that matches AType (a mixed split checks none here).
[[nodiscard]] TSheetPayment SheetPaymentOf(TPaymentType AType);
