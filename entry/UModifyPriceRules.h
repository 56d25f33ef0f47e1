#pragma once

// The price popup of an order being changed, apart from its widgets: the amount to pay, one
// payment kind or a split over prepaid, deferred card and deferred cash, the cup deposit, whether
// the change may be confirmed, and what a confirmed change writes into the order (its amounts and
// its temporary line). Whole won in 64 bits. GUI thread only (the locale tables are read).

#include "UComplexPaymentRules.h"

#include <QString>

#include <cstdint>
#include <optional>

class TOrder;

// The price popup's notes: an amount is needed where it is 0 while the other lines add up to
// nothing, except in the notes the popup opens with (AOnShow), before anything was typed.
[[nodiscard]] TPriceNotes ModifyPriceNotes(const TOrder &AOrder, std::int64_t AAmount,
                                           bool AOnShow);

// A packing order's amount AAmount over the kinds, which the popup cannot choose for it: what the
// order was paid ahead (APaid.Prepaid) stays, at most the amount, since it is money already
// received; the rest is paid at the counter, in cash when the order's part there was cash alone,
// else by card.
[[nodiscard]] TComplexSplit PackingSplit(std::int64_t AAmount, const TComplexSplit &APaid);
// The line that says how a packing order's amount is booked (ASplit, from PackingSplit): its
// parts with their amounts; empty when nothing is to be paid.
[[nodiscard]] QString PackingBookingText(const TComplexSplit &ASplit);

// The one-choice payment buttons.
enum class TPriceKind : int { pkCard, pkCash, pkPrepaid };

class TModifyPriceState final
{
public:
    static constexpr std::int64_t kCupDeposit = 300;
    static constexpr int kMaxCups = 99;

    // The state the popup opens with for AOrder (the store charges cup deposits or not). APaid:
    // how the order was paid as it was read, before this change and any change made earlier
    // but not saved yet; a packing order keeps that payment (none: as AOrder holds it now).
    void Start(const TOrder &AOrder, bool AStoreChargesCups,
               const std::optional<TComplexSplit> &APaid = std::nullopt);

    // The amount typed (digits; empty counts as 0): the buttons are unticked, a split starts over.
    void SetAmount(std::int64_t AAmount);
    // A payment button: leaves split mode, then only that button is ticked.
    void ChooseKind(TPriceKind AKind);
    // The split link: the buttons unticked, the split at 0.
    void StartSplit();
    // A split edit changed to AValue (AEmpty: the edit is empty, counted as 0).
    void ChangeSplit(TComplexEditor AEditor, std::int64_t AValue, bool AEmpty);
    // One more cup: empty when added, else the warning toast's text.
    [[nodiscard]] QString AddCup();
    void RemoveCup();

    // Confirm: empty when AOrder was written, else the refusal (AIsSplitError: shown on the
    // split's error line, else as a warning toast) and AOrder is untouched. APseudoName names a
    // temporary line the order may need.
    [[nodiscard]] QString Modify(TOrder &AOrder, const QString &APseudoName,
                                 bool &AIsSplitError) const;
    // The modify button may be pressed.
    [[nodiscard]] bool CanModify() const;
    // How a packing order's amount is booked while its kinds cannot be chosen (one kind mode):
    // the split a modify writes. None for any other order, and in split mode.
    [[nodiscard]] std::optional<TComplexSplit> PackingBooking() const;

    [[nodiscard]] std::int64_t Amount() const { return FAmount; }
    [[nodiscard]] const TComplexSplit &Split() const { return FSplit; }
    [[nodiscard]] bool IsSplit() const { return FIsSplit; }
    [[nodiscard]] bool IsPacking() const { return FIsPacking; }
    [[nodiscard]] bool Ticked(TPriceKind AKind) const;
    [[nodiscard]] std::int64_t Deposit() const { return FDeposit; }
    [[nodiscard]] int Cups() const { return static_cast<int>(FDeposit / kCupDeposit); }
    [[nodiscard]] bool StoreChargesCups() const { return FStoreChargesCups; }
    // The deposit check: no deposit, or one that a deferred part pays whole.
    [[nodiscard]] bool IsValid() const;
    // What the split leaves unpaid (0 when nothing or less).
    [[nodiscard]] std::int64_t Remainder() const;
    // The split's error line; empty when hidden.
    [[nodiscard]] QString SplitError() const { return FSplitError; }

private:
    void TickFromSplit();

    std::int64_t FAmount = 0;
    TComplexSplit FSplit;
    std::int64_t FDeposit = 0;
    bool FIsSplit = false;
    bool FIsPacking = false;
    bool FStoreChargesCups = false;
    bool FTicked[3] = {false, false, false};
    // What a packing order was paid by as it was read: a changed amount keeps its kind (card
    // when it had none) and what it had paid ahead, its prepaid never above that.
    TComplexSplit FPackingPaid;
    QString FSplitError;
};
