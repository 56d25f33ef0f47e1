// The lengths the store's lists allow, counted as a reader counts characters (an emoji with its
// joiners is one and is never split), the memo page's buttons and its reorder moves, and when
// the origin test receipt finds a printer.

#include "UStoreListRules.h"

#include <gtest/gtest.h>

namespace {

using namespace StoreLists;

// A family emoji: seven UTF-16 units with its joiners, one character.
const QString kEmoji =
    QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");

// Joins ACount copies of AText, so the length tests can build texts of an exact size; a count of
// zero gives an empty text.
QString Times(const QString &AText, int ACount)
{
    QString text;
    for (int i = 0; i < ACount; ++i)
        text += AText;
    return text;
}

// Typing past the limit is not refused: the text comes back shortened and Cut tells that something
// was lost. Every expectation is about the text after the cut, so forty-one typed characters count
// as forty.
TEST(StoreListRules, MemoTextIsCutAtFortyCharactersAndWarnsAtForty)
{
    const struct
    {
        const char *Name;
        QString Typed;
        QString Kept;
        int Length;
        // Already true at exactly forty characters, when nothing has been cut yet, so it says
        // something other than Cut: the "forty" row expects AtLimit without Cut.
        bool AtLimit;
        // A memo of one blank may be confirmed and only the empty one may not, unlike the rider
        // message and the origin text, which need more than blanks.
        bool CanConfirm;
    } cases[] = {
        {"empty", QString(), QString(), 0, false, false},
        {"blank", QStringLiteral(" "), QStringLiteral(" "), 1, false, true},
        {"thirty-nine", Times(QStringLiteral("가"), 39), Times(QStringLiteral("가"), 39), 39, false,
         true},
        {"forty", Times(QStringLiteral("가"), 40), Times(QStringLiteral("가"), 40), 40, true, true},
        {"forty-one", Times(QStringLiteral("가"), 41), Times(QStringLiteral("가"), 40), 40, true,
         true},
        // Forty emoji are 280 units, still forty characters; the 41st goes whole.
        {"emoji", Times(kEmoji, 41), Times(kEmoji, 40), 40, true, true},
        {"emoji at the cut", Times(QStringLiteral("a"), 39) + kEmoji + QStringLiteral("b"),
         Times(QStringLiteral("a"), 39) + kEmoji, 40, true, true},
    };
    for (const auto &c : cases) {
        const TTextCheck check = CheckMemoText(c.Typed);
        EXPECT_EQ(check.Text, c.Kept) << c.Name;
        // The table has no column for Cut; it is expected exactly when the kept text differs from
        // the typed one.
        EXPECT_EQ(check.Cut, c.Kept != c.Typed) << c.Name;
        EXPECT_EQ(check.Length, c.Length) << c.Name;
        EXPECT_EQ(check.AtLimit, c.AtLimit) << c.Name;
        EXPECT_EQ(check.CanConfirm, c.CanConfirm) << c.Name;
        EXPECT_EQ(check.Counter, QStringLiteral("%1/40").arg(c.Length)) << c.Name;
    }
}

// The rider message is checked but left as typed: too long a text sets Over and blocks the
// confirmation. Confirming needs one to fifteen counted characters.
TEST(StoreListRules, RiderMessageCountsWithoutTheBlanksAtItsEnds)
{
    const struct
    {
        const char *Name;
        QString Typed;
        // Counted after the blanks at both ends are left out, while those between words count:
        // eight syllables with seven blanks between them make fifteen.
        int Length;
        bool Over;
        bool CanConfirm;
    } cases[] = {
        {"empty", QString(), 0, false, false},
        {"blanks only", QStringLiteral("   "), 0, false, false},
        {"fifteen with blanks", QStringLiteral("  ") + Times(QStringLiteral("가"), 15) + "  ", 15,
         false, true},
        {"sixteen", Times(QStringLiteral("가"), 16), 16, true, false},
        {"inner blanks count", QStringLiteral("가 나 다 라 마 바 사 아"), 15, false, true},
        {"fifteen emoji", Times(kEmoji, 15), 15, false, true},
        {"sixteen emoji", Times(kEmoji, 16), 16, true, false},
    };
    for (const auto &c : cases) {
        const TTextCheck check = CheckRiderMessageText(c.Typed);
        EXPECT_EQ(check.Text, c.Typed) << c.Name << ": never cut";
        EXPECT_EQ(check.Length, c.Length) << c.Name;
        EXPECT_EQ(check.Over, c.Over) << c.Name;
        EXPECT_EQ(check.CanConfirm, c.CanConfirm) << c.Name;
        // As nothing is cut, the counter may pass its own limit: sixteen characters read "16/15".
        EXPECT_EQ(check.Counter, QStringLiteral("%1/15").arg(c.Length)) << c.Name;
    }
}

TEST(StoreListRules, OriginTextIsCutAtTwoHundredAndSavedOnlyWithMoreThanBlanks)
{
    // The repeated line has seven characters with its line break, so 28 of them make 196, and the
    // four at the end bring the text to exactly 200.
    const QString twoHundred = Times(QStringLiteral("쌀: 국내산\n"), 28) + QStringLiteral("콩: 국");
    // The checks below rest on this length, so a wrong sample ends the test here. QString::size()
    // counts UTF-16 units, which equal the characters in this text.
    ASSERT_EQ(twoHundred.size(), 200);
    EXPECT_EQ(CheckOriginsText(twoHundred + QStringLiteral("내산")).Text, twoHundred);
    EXPECT_TRUE(CheckOriginsText(twoHundred + QStringLiteral("내산")).Cut);
    EXPECT_EQ(CheckOriginsText(twoHundred).Counter, QStringLiteral("200/200"));
    // Two hundred emoji take 1400 units, so a limit counted in units would fail here.
    EXPECT_EQ(CheckOriginsText(Times(kEmoji, 201)).Text, Times(kEmoji, 200));
    // A line break between blanks counts as blank too.
    EXPECT_FALSE(CheckOriginsText(QStringLiteral(" \n ")).CanConfirm);
    EXPECT_TRUE(CheckOriginsText(QStringLiteral(" 쌀 ")).CanConfirm);
}

// Reordering needs at least two memos, and adding stops at ten. Eleven is tested as well, so a
// count already above the maximum must not open adding again.
TEST(StoreListRules, MemoButtonsFollowTheCount)
{
    const struct
    {
        int Count;
        bool ChangeOrder;
        bool Add;
    } cases[] = {{0, false, true}, {1, false, true},  {2, true, true},
                 {9, true, true},  {10, true, false}, {11, true, false}};
    for (const auto &c : cases) {
        const TMemoButtons buttons = MemoButtons(c.Count);
        EXPECT_EQ(buttons.ChangeOrder, c.ChangeOrder) << c.Count;
        EXPECT_EQ(buttons.Add, c.Add) << c.Count;
        EXPECT_EQ(buttons.MaximumReached, !c.Add) << c.Count;
    }
}

// Takes the ids in the order of the vector and ignores the sorts, so a move has to reorder the
// list itself to pass.
std::vector<int> Ids(const std::vector<TMemoPlace> &AList)
{
    std::vector<int> ids;
    for (const TMemoPlace &place : AList)
        ids.push_back(place.Id);
    return ids;
}

// With equal sorts, exchanging the two sort values would change nothing, yet the move up must
// still give the order 2, 1.
TEST(StoreListRules, AMoveSwapsAMemoWithItsNeighbourOnly)
{
    const struct
    {
        const char *Name;
        std::vector<TMemoPlace> List;
        int Id;
        bool Up;
        // The expected return value: false for a memo already at that end of the list and for an
        // unknown id, and the order then stays as it was.
        bool Moved;
        std::vector<int> Order;
    } cases[] = {
        {"second up", {{1, 1}, {2, 2}, {3, 3}}, 2, true, true, {2, 1, 3}},
        {"second down", {{1, 1}, {2, 2}, {3, 3}}, 2, false, true, {1, 3, 2}},
        {"first up", {{1, 1}, {2, 2}, {3, 3}}, 1, true, false, {1, 2, 3}},
        {"last down", {{1, 1}, {2, 2}, {3, 3}}, 3, false, false, {1, 2, 3}},
        {"unknown", {{1, 1}, {2, 2}}, 9, true, false, {1, 2}},
        // Sorts with gaps, as a server may number them, and two equal ones.
        {"gaps", {{1, 10}, {2, 20}, {3, 30}}, 3, true, true, {1, 3, 2}},
        {"equal sorts", {{1, 5}, {2, 5}}, 2, true, true, {2, 1}},
    };
    for (const auto &c : cases) {
        // The cases are const and MoveMemo works on the list it is given, so each case moves a
        // copy.
        std::vector<TMemoPlace> list = c.List;
        EXPECT_EQ(MoveMemo(list, c.Id, c.Up), c.Moved) << c.Name;
        EXPECT_EQ(Ids(list), c.Order) << c.Name;
    }
}

// One set of receipt types stands for one printer. The kitchen set comes first in the passing
// case, so the check has to look beyond the first printer.
TEST(StoreListRules, TheOriginReceiptNeedsPrintingOnAndACustomerReceiptPrinter)
{
    const TReceiptTypes customer{TReceiptType::rctDelivery};
    const TReceiptTypes kitchen{TReceiptType::rctKitchen};
    EXPECT_TRUE(CanPrintOriginReceipt(true, {kitchen, customer}));
    EXPECT_FALSE(CanPrintOriginReceipt(false, {customer}));
    EXPECT_FALSE(CanPrintOriginReceipt(true, {kitchen}));
    EXPECT_FALSE(CanPrintOriginReceipt(true, {}));
}

} // namespace
