/*
 * Keeps the state of an order's price while it is being changed: the amount, the cup deposit, and
 * how the amount divides into prepaid, card and cash. Start loads it from the order, the amount,
 * kind, split and cup methods change only this state, and Modify alone writes it back. FIsSplit
 * decides what counts: in a split the parts lead and the ticks follow them, otherwise a single
 * tick stands for the whole amount. Packing orders that are not split ignore the ticks and divide
 * a new amount by how they were paid before.
 */
#include "UModifyPriceRules.h"

#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UOrders.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

int KindIndex(TPriceKind AKind)
{
    return static_cast<int>(AKind);
}

} // namespace

// Keeps the prepaid part as far as the new amount covers it and puts the rest on one deferred
// kind: cash if only cash was deferred before, else card. Paid as 5000 prepaid and 7000 cash, a
// new amount of 15000 gives 5000 and 10000; an amount of 3000 is all prepaid.
TComplexSplit PackingSplit(std::int64_t AAmount, const TComplexSplit &APaid)
{
    TComplexSplit split;
    // The inner maximum keeps the upper bound from falling below the lower one, which clamp does
    // not allow.
    split.Prepaid = std::clamp<std::int64_t>(APaid.Prepaid, 0, std::max<std::int64_t>(AAmount, 0));
    const std::int64_t rest = AAmount - split.Prepaid;
    if (APaid.Cash > 0 && APaid.Card == 0)
        split.Cash = rest;
    else
        split.Card = rest;
    return split;
}

QString PackingBookingText(const TComplexSplit &ASplit)
{
    const std::pair<const char *, std::int64_t> parts[] = {
        {"text.Commons.PrePaid", ASplit.Prepaid},
        {"text.Commons.DeferredCard", ASplit.Card},
        {"text.Commons.DeferredCash", ASplit.Cash},
    };
    QStringList shown;
    // Parts of zero are left out, and with no part left the whole text is empty.
    for (const auto &[key, amount] : parts)
        if (amount > 0)
            shown << LocaleText(QString::fromLatin1(key)) + QLatin1Char(' ') + CurrencyText(amount);
    if (shown.isEmpty())
        return {};
    return FormatLocaleTexts(LocaleText(QStringLiteral("text.Orders.CurrentOrders.PackingBooking")),
                             {shown.join(QStringLiteral(" + "))});
}

TPriceNotes ModifyPriceNotes(const TOrder &AOrder, std::int64_t AAmount, bool AOnShow)
{
    // The last argument is true only when the form is past showing, the amount is 0 and the
    // products total 0 too.
    return PriceNotes(AOrder, AAmount,
                      !AOnShow && AAmount == 0
                          && AOrder.OrderProducts().TotalPriceExceptPsuedoProduct() == 0);
}

void TModifyPriceState::Start(const TOrder &AOrder, bool AStoreChargesCups,
                              const std::optional<TComplexSplit> &APaid)
{
    *this = TModifyPriceState();
    FStoreChargesCups = AStoreChargesCups;
    FIsPacking = AOrder.IsPackingOrder();
    // Uses the given parts when there are any, else those read from the order.
    if (FIsPacking)
        FPackingPaid = APaid.value_or(PaidSplit(AOrder));
    FAmount = AOrder.GetActualPayPrice();
    FDeposit = AOrder.GetTaxFreePayPrice();
    if (AOrder.PaymentType() == TPaymentType::pytComplex) {
        FIsSplit = true;
        FSplit = {AOrder.GetPrepaidPrice(), AOrder.GetPaymentCardPrice(),
                  AOrder.GetPaymentCashPrice()};
    }
    // With an amount of 0 no kind is ticked, whatever parts the order holds.
    if (FAmount != 0) {
        FTicked[KindIndex(TPriceKind::pkCard)] = AOrder.GetPaymentCardPrice() > 0;
        FTicked[KindIndex(TPriceKind::pkCash)] = AOrder.GetPaymentCashPrice() > 0;
        FTicked[KindIndex(TPriceKind::pkPrepaid)] = AOrder.GetPrepaidPrice() > 0;
    }
}

void TModifyPriceState::SetAmount(std::int64_t AAmount)
{
    // A new amount makes the earlier division meaningless. Split mode itself stays on, with all
    // parts back at 0.
    std::fill(std::begin(FTicked), std::end(FTicked), false);
    FAmount = AAmount;
    if (FIsSplit)
        FSplit = TComplexSplit();
}

void TModifyPriceState::ChooseKind(TPriceKind AKind)
{
    if (FIsSplit) {
        FIsSplit = false;
        FSplit = TComplexSplit();
        FSplitError.clear();
    }
    std::fill(std::begin(FTicked), std::end(FTicked), false);
    FTicked[KindIndex(AKind)] = true;
}

void TModifyPriceState::StartSplit()
{
    std::fill(std::begin(FTicked), std::end(FTicked), false);
    FSplit = TComplexSplit();
    FIsSplit = true;
    // An empty change sets the parts to 0, clears the error and refreshes the ticks. It does not
    // turn split mode on, which is why that is done before.
    ChangeSplit(TComplexEditor::ceePrepaid, 0, true);
}

void TModifyPriceState::ChangeSplit(TComplexEditor AEditor, std::int64_t AValue, bool AEmpty)
{
    const std::int64_t value = AEmpty ? 0 : AValue;
    // Emptying an editor counts as 0 but does not by itself switch to a split.
    if (!AEmpty) {
        std::fill(std::begin(FTicked), std::end(FTicked), false);
        FIsSplit = true;
    }
    TComplexSplit &split = FSplit;
    switch (AEditor) {
    case TComplexEditor::ceePrepaid:
        // A new prepaid part changes what is left to defer, so both deferred parts start over.
        split.Prepaid = value;
        split.Card = 0;
        split.Cash = 0;
        break;
    case TComplexEditor::ceeCard: {
        split.Card = value;
        const std::int64_t rest = FAmount - split.Prepaid - value;
        // The other deferred kind gets what is left. With an amount of 20000 and 5000 prepaid,
        // 9000 by card leaves 6000 in cash. A card part of 16000 leaves cash at 0, and Modify then
        // refuses the sum of 21000.
        split.Cash = rest > 0 && value > 0 ? rest : 0;
        break;
    }
    case TComplexEditor::ceeCash: {
        split.Cash = value;
        const std::int64_t rest = FAmount - split.Prepaid - value;
        split.Card = rest > 0 && value > 0 ? rest : 0;
        break;
    }
    }
    FSplitError.clear();
    // The deposit is paid in one piece: two deferred parts may not both be smaller than it.
    if (FStoreChargesCups && AEditor != TComplexEditor::ceePrepaid && split.Card > 0
        && split.Cash > 0 && split.Card < FDeposit && split.Cash < FDeposit)
        FSplitError = AmountText(
            QStringLiteral("text.Orders.CreateOrders.errorNotAllowDividePaymentType"), {FDeposit});
    TickFromSplit();
}

void TModifyPriceState::TickFromSplit()
{
    FTicked[KindIndex(TPriceKind::pkCard)] = FSplit.Card > 0;
    FTicked[KindIndex(TPriceKind::pkCash)] = FSplit.Cash > 0;
    FTicked[KindIndex(TPriceKind::pkPrepaid)] = FSplit.Prepaid > 0;
}

QString TModifyPriceState::AddCup()
{
    const std::int64_t next = (Cups() + 1) * kCupDeposit;
    // The deposit must fit into one deferred part, so a split offers its larger one: with 6000 and
    // 9000 the next deposit may reach 9000.
    const std::int64_t compared = FIsSplit ? std::max(FSplit.Card, FSplit.Cash) : FAmount;
    if (compared < next)
        return AmountText(
            FIsSplit ? QStringLiteral(
                "text.Orders.CreateOrders.ToastMessageSingleCupDepositOverDefferedPrice")
                     : QStringLiteral(
                         "text.Orders.CreateOrders.ToastMessageSingleCupDepositOverMenuPrice"),
            {next});
    // Tested after the price, so when both limits are hit the price message is the one shown.
    if (Cups() >= kMaxCups)
        return LocaleText(
            QStringLiteral("text.Orders.CreateOrders.ToastMessageSingleCupDepositMaxCount"));
    FDeposit = next;
    return {};
}

void TModifyPriceState::RemoveCup()
{
    // Without cups the deposit stays as it is.
    if (Cups() > 0)
        FDeposit = (Cups() - 1) * kCupDeposit;
}

bool TModifyPriceState::Ticked(TPriceKind AKind) const
{
    return FTicked[KindIndex(AKind)];
}

bool TModifyPriceState::IsValid() const
{
    if (FDeposit == 0)
        return true;
    // One deferred part must carry the whole deposit: 500 by card and 500 in cash cannot hold 600,
    // although their sum could.
    return FDeposit > 0 && FAmount >= FDeposit && (FSplit.Card > 0 || FSplit.Cash > 0)
           && std::max(FSplit.Card, FSplit.Cash) >= FDeposit;
}

std::int64_t TModifyPriceState::Remainder() const
{
    // Parts above the amount also give 0, so 0 does not prove that the split matches.
    return std::max<std::int64_t>(FAmount - FSplit.Sum(), 0);
}

bool TModifyPriceState::CanModify() const
{
    if (FAmount == 0 || FIsPacking)
        return true;
    if (!FIsSplit)
        return FAmount > 0 && std::any_of(std::begin(FTicked), std::end(FTicked), std::identity());
    // The sum is not tested here; Modify reports a mismatch with its own message.
    return FAmount > 0 && (FSplit.Prepaid > 0 || FSplit.Card > 0 || FSplit.Cash > 0) && IsValid();
}

std::optional<TComplexSplit> TModifyPriceState::PackingBooking() const
{
    // No value means the rule does not apply. An amount of 0 still gives a booking, with all parts
    // at 0.
    if (!FIsPacking || FIsSplit)
        return std::nullopt;
    return FAmount != 0 ? PackingSplit(FAmount, FPackingPaid) : TComplexSplit();
}

QString TModifyPriceState::Modify(TOrder &AOrder, const QString &APseudoName,
                                  bool &AIsSplitError) const
{
    AIsSplitError = false;
    // Both refusals come before the first write, so a refused change leaves the order untouched.
    // Only this one sets AIsSplitError.
    if (FIsSplit && FAmount != FSplit.Sum()) {
        AIsSplitError = true;
        return AmountText(QStringLiteral("text.Orders.CreateOrders.errorNotMatchComplexPayment02"),
                          {FAmount});
    }
    const bool singleTicked = std::any_of(std::begin(FTicked), std::end(FTicked), std::identity());
    TComplexSplit split;
    if (const std::optional<TComplexSplit> booking = PackingBooking()) {
        // Its buttons are off: the kinds it was paid by.
        split = *booking;
    } else if (FAmount != 0) {
        if (FIsSplit) {
            split = FSplit;
        } else if (Ticked(TPriceKind::pkCard)) {
            split.Card = FAmount;
        } else if (Ticked(TPriceKind::pkCash)) {
            split.Cash = FAmount;
        } else if (singleTicked) {
            split.Prepaid = FAmount;
        }
    }
    // Each mode has its own source for this: the entered parts in a split, the computed booking
    // for packing, and the ticks otherwise.
    const bool prepaid =
        FIsSplit     ? FSplit.Card == 0 && FSplit.Cash == 0
        : FIsPacking ? split.Prepaid > 0 && split.Card == 0 && split.Cash == 0
                     : singleTicked && !Ticked(TPriceKind::pkCard) && !Ticked(TPriceKind::pkCash);
    // A deposit needs a deferred part, so a wholly prepaid order with cups is refused.
    if (FDeposit > 0 && prepaid)
        return LocaleText(
            QStringLiteral("text.Orders.CreateOrders.ToastMessageSingleCupDepositNotAblePrepaid"));

    AOrder.SetTaxFreePayPrice(FDeposit);
    ApplyComplexPayment(AOrder, split, FAmount, APseudoName);
    return {};
}
