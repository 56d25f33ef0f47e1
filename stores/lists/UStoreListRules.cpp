/*
 * Turns typed texts, memo counts and memo lists into plain results, keeping no state between
 * calls. The memo and origin checks share CutToLimit and add their own confirm rule, while the
 * rider check counts for itself because it keeps the text uncut. MoveMemo is the one function that
 * changes its argument.
 */
#include "UStoreListRules.h"

#include "UFendixEditInputs.h"

#include <algorithm>

namespace StoreLists {

namespace {

// The text cut to ALimit characters, with its count.
TTextCheck CutToLimit(const QString &AText, int ALimit)
{
    TGraphemeLimit limit = LimitGraphemes(AText, ALimit);
    TTextCheck check;
    check.Text = std::move(limit.Text);
    check.Cut = limit.Cut;
    check.Length = limit.Length;
    check.AtLimit = limit.AtLimit;
    check.Counter = std::move(limit.Counter);
    return check;
}

} // namespace

TTextCheck CheckMemoText(const QString &AText)
{
    TTextCheck check = CutToLimit(AText, kMemoMaxLength);
    // Blanks count as text here, so a memo of three spaces can be confirmed, while the origin text
    // of three spaces cannot.
    check.CanConfirm = !check.Text.isEmpty();
    return check;
}

TTextCheck CheckRiderMessageText(const QString &AText)
{
    TTextCheck check;
    check.Text = AText;
    // The trimming is for the count alone: Text keeps its outer blanks, so whoever sends it has to
    // trim it.
    check.Length = GraphemeCount(AText.trimmed());
    check.Over = check.Length > kRiderMessageMaxLength;
    check.AtLimit = check.Length == kRiderMessageMaxLength;
    check.CanConfirm = check.Length >= 1 && !check.Over;
    check.Counter = QStringLiteral("%1/%2").arg(check.Length).arg(kRiderMessageMaxLength);
    return check;
}

TTextCheck CheckOriginsText(const QString &AText)
{
    TTextCheck check = CutToLimit(AText, kOriginsMaxLength);
    check.CanConfirm = !check.Text.trimmed().isEmpty();
    return check;
}

TMemoButtons MemoButtons(int ACount)
{
    TMemoButtons buttons;
    buttons.ChangeOrder = ACount >= 2;
    buttons.Add = ACount < kMemoMaxCount;
    buttons.MaximumReached = !buttons.Add;
    return buttons;
}

bool MoveMemo(std::vector<TMemoPlace> &AList, int AId, bool AUp)
{
    const auto byId = [AId](const TMemoPlace &APlace) { return APlace.Id == AId; };
    const auto it = std::find_if(AList.begin(), AList.end(), byId);
    if (it == AList.end())
        return false;
    // Signed, so that moving the first memo up gives -1 and fails the range check below instead of
    // wrapping to a huge index.
    const std::ptrdiff_t index = it - AList.begin();
    const std::ptrdiff_t other = AUp ? index - 1 : index + 1;
    if (other < 0 || other >= static_cast<std::ptrdiff_t>(AList.size()))
        return false;
    TMemoPlace &memo = AList[static_cast<std::size_t>(index)];
    TMemoPlace &neighbour = AList[static_cast<std::size_t>(other)];
    // Swapping the two sorts keeps them apart even where the server numbered them with gaps
    // or equal values would otherwise leave the order to chance.
    if (memo.Sort == neighbour.Sort)
        memo.Sort += AUp ? -1 : 1;
    else
        std::swap(memo.Sort, neighbour.Sort);
    // memo and neighbour refer to places in the list, so after this sort they may name other
    // entries and must not be used.
    std::stable_sort(AList.begin(), AList.end(),
                     [](const TMemoPlace &A, const TMemoPlace &B) { return A.Sort < B.Sort; });
    return true;
}

bool CanPrintOriginReceipt(bool AUsePrinter, const std::vector<TReceiptTypes> &APrinterKinds)
{
    return AUsePrinter
           && std::any_of(APrinterKinds.begin(), APrinterKinds.end(), [](const TReceiptTypes &A) {
                  return A.Contains(TReceiptType::rctDelivery);
              });
}

} // namespace StoreLists
