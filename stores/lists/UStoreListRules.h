#pragma once

// What the store's small lists decide without widgets: the lengths their texts may have
// (counted in characters as a reader counts them, an emoji never split), the memo page's
// buttons and its reorder moves, and whether the origin test receipt can find a printer.
// Plain functions, tested by tables.

#include "UTypes.Devices.h"

#include <QString>

#include <vector>

namespace StoreLists {

inline constexpr int kMemoMaxCount = 10;
inline constexpr int kMemoMaxLength = 40;
inline constexpr int kRiderMessageMaxLength = 15;
inline constexpr int kOriginsMaxLength = 200;

// A text box's text against its limit.
struct TTextCheck
{
    // The text the box keeps: what was typed, cut to the limit when longer.
    QString Text;
    bool Cut = false;
    // The characters counted (of the kept text, or of its trimmed form where blanks at the ends
    // do not count).
    int Length = 0;
    // Over the limit: the error and the red counter show (the text is kept as typed).
    bool Over = false;
    // At the limit exactly (the memo's warning).
    bool AtLimit = false;
    // The confirm button may be pressed.
    bool CanConfirm = false;
    // "n/limit".
    QString Counter;
};

// A memo: cut at 40 characters; the warning at 40; confirm with any text.
[[nodiscard]] TTextCheck CheckMemoText(const QString &AText);
// A rider message: blanks at both ends do not count; 16 or more is an error; confirm with 1 to
// 15. The text is never cut (the error tells staff to shorten it).
[[nodiscard]] TTextCheck CheckRiderMessageText(const QString &AText);
// The origin text: cut at 200 characters; save when more than blanks remain.
[[nodiscard]] TTextCheck CheckOriginsText(const QString &AText);

// The memo page's first button row for ACount memos.
struct TMemoButtons
{
    bool ChangeOrder = false;    // "순서 변경": two memos or more
    bool Add = false;            // "요청사항 추가": fewer than ten
    bool MaximumReached = false; // the disabled "추가 가능 개수 초과" in its place
};
[[nodiscard]] TMemoButtons MemoButtons(int ACount);

// A memo in the order being changed.
struct TMemoPlace
{
    int Id = 0;
    int Sort = 0;
};
// Moves the memo AId one place up or down in AList (kept ordered by Sort): it swaps its sort
// with its neighbour's, and the list is ordered again. False, and nothing changed, for the first
// memo up, the last down, or an id not in the list.
bool MoveMemo(std::vector<TMemoPlace> &AList, int AId, bool AUp);

// The origin test receipt finds a printer: printing is on and a configured printer prints
// customer (delivery) receipts.
[[nodiscard]] bool CanPrintOriginReceipt(bool AUsePrinter,
                                         const std::vector<TReceiptTypes> &APrinterKinds);

} // namespace StoreLists
