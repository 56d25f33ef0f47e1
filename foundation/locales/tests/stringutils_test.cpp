/*
 * Puts literal inputs through StringUtil() and TStringSet and compares the results. Phone, cell
 * and business numbers are grouped, masked and validated: grouping accepts bare digits, whereas
 * the validators want the hyphens in place. Input that fits no known length comes back unchanged
 * instead of raising an error, while a number too large for int throws EConvertError. Each test
 * brings its own table or set, so none depends on the order in which they run.
 */
#include "UStringSets.h"
#include "UStringUtils.h"

#include "UTypes.Base.h"

#include <gtest/gtest.h>

namespace {

// Both texts are read as Latin-1, so cases of this type have to stay within ASCII.
struct TFormatCase
{
    const char *Input;
    const char *Expected;
};

} // namespace

TEST(StringUtil, PhoneNumbersAreGroupedByTheirLength)
{
    // Existing hyphens do not count: "0212-345-67" has the nine digits 021234567 and becomes
    // "02-123-4567". The prefix 02 makes a first group of two; otherwise ten digits split 3-3-4,
    // eleven 3-4-4 and twelve 4-4-4. Seven digits fit no form, so "12-34-567" even keeps its own
    // hyphens.
    const TFormatCase cases[] = {
        {"15881234", "1588-1234"},
        {"02-123-4567", "02-123-4567"},
        {"0212-345-67", "02-123-4567"},
        {"0212345678", "02-1234-5678"},
        {"0311234567", "031-123-4567"},
        {"0101234567", "010-123-4567"},
        {"01012345678", "010-1234-5678"},
        {"050412345678", "0504-1234-5678"},
        {"1234567", "1234567"},
        {"12-34-567", "12-34-567"},
        {"", ""},
    };
    for (const TFormatCase &c : cases)
        EXPECT_EQ(StringUtil().AsSeparatedPhoneNumber(QString::fromLatin1(c.Input)),
                  QLatin1String(c.Expected))
            << c.Input;
}

TEST(StringUtil, CellAndBusinessNumbersAreGroupedAndMasked)
{
    EXPECT_EQ(StringUtil().AsSeparatedCellNumber(QStringLiteral("0101234567")),
              QStringLiteral("010-123-4567"));
    EXPECT_EQ(StringUtil().AsSeparatedCellNumber(QStringLiteral("010-1234-5678")),
              QStringLiteral("010-1234-5678"));
    EXPECT_EQ(StringUtil().AsSeparatedCellNumber(QStringLiteral("050412345678")),
              QStringLiteral("0504-1234-5678"));
    // Five digits fit no cell number form, so the input is returned as it is; the nine digits
    // below do the same for business numbers.
    EXPECT_EQ(StringUtil().AsSeparatedCellNumber(QStringLiteral("12345")), QStringLiteral("12345"));
    EXPECT_EQ(StringUtil().AsSeparatedBizNumber(QStringLiteral("1234567890")),
              QStringLiteral("123-45-67890"));
    EXPECT_EQ(StringUtil().AsSeparatedBizNumber(QStringLiteral("123456789")),
              QStringLiteral("123456789"));
    // The stars replace the last group of the grouped number, so bare digits get their hyphens
    // first: 0101234567 turns into "010-123-4567" and then "010-123-****".
    EXPECT_EQ(StringUtil().AsMaskedCellNumber(QStringLiteral("010-1234-5678")),
              QStringLiteral("010-1234-****"));
    EXPECT_EQ(StringUtil().AsMaskedCellNumber(QStringLiteral("0101234567")),
              QStringLiteral("010-123-****"));
    EXPECT_EQ(StringUtil().AsMaskedCellNumber(QStringLiteral("050412345678")),
              QStringLiteral("0504-1234-****"));
    // The reverse mask: only the last group stays readable. There is one star for each hidden
    // digit, so the middle group shows three or four of them.
    EXPECT_EQ(StringUtil().AsMaskedCellNumberWithoutLast(QStringLiteral("010-1234-5678")),
              QStringLiteral("***-****-5678"));
    EXPECT_EQ(StringUtil().AsMaskedCellNumberWithoutLast(QStringLiteral("0101234567")),
              QStringLiteral("***-***-4567"));
    EXPECT_EQ(StringUtil().AsMaskedCellNumberWithoutLast(QStringLiteral("050412345678")),
              QStringLiteral("****-****-5678"));
    // What cannot be grouped is not masked either and comes back unchanged.
    EXPECT_EQ(StringUtil().AsMaskedCellNumberWithoutLast(QStringLiteral("1")), QStringLiteral("1"));
}

TEST(StringUtil, NumberValidation)
{
    // Each value goes to all three validators. The cell numbers here are phone numbers as well,
    // but "02-1234-5678" is a phone number only. A line feed at the end is accepted by the phone
    // and cell checks and refused by the business number check.
    const struct
    {
        const char *Value;
        bool Phone;
        bool Cell;
        bool Biz;
    } cases[] = {
        {"02-1234-5678", true, false, false},    {"0212345678", false, false, false},
        {"010-1234-5678", true, true, false},    {"0504-1234-5678", true, true, false},
        {"123-45-67890", false, false, true},    {"1234567890", false, false, false},
        {"123-45-67890\n", false, false, false}, {"010-1234-5678\n", true, true, false},
        {"x010-1234-5678", false, false, false}, {"", false, false, false},
    };
    for (const auto &c : cases) {
        const QString value = QString::fromLatin1(c.Value);
        EXPECT_EQ(StringUtil().IsValidPhoneNumber(value), c.Phone) << c.Value;
        EXPECT_EQ(StringUtil().IsValidCellNumber(value), c.Cell) << c.Value;
        EXPECT_EQ(StringUtil().IsValidBizNumber(value), c.Biz) << c.Value;
    }
    // A null string and a number of zeros both count as empty; an incomplete number such as "010"
    // does not.
    EXPECT_TRUE(StringUtil().IsEmptyCellNumber(QString()));
    EXPECT_TRUE(StringUtil().IsEmptyCellNumber(QStringLiteral("000-0000-0000")));
    EXPECT_FALSE(StringUtil().IsEmptyCellNumber(QStringLiteral("010")));
}

TEST(StringUtil, EmailPatternCompilesAndChecksAddresses)
{
    // A dot may neither begin nor end the name, nor end the address, and the domain needs at least
    // one dot inside it.
    const struct
    {
        const char *Value;
        bool Valid;
    } cases[] = {
        {"store@example.com", true},
        {"store.owner-1_a@example.co.kr", true},
        {".store@example.com", false},
        {"store.@example.com", false},
        {"store@example", false},
        {"store@example.com.", false},
        {"store!@example.com", true}, // the pattern lets any character but "." end the name
        {"store example@example.com", false},
        {"@example.com", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StringUtil().IsValidEmailAddress(QString::fromLatin1(c.Value)), c.Valid)
            << c.Value;
}

TEST(StringUtil, PasswordRules)
{
    // The kinds are letters, digits and symbols. With three kinds 9 characters are enough, with
    // two it takes 10. The Korean case has 10 characters, but only its digits form a kind, so it
    // fails like a password of digits alone.
    const struct
    {
        QString Value;
        bool Valid;
    } cases[] = {
        {QStringLiteral("abc123!de"), true},              // three kinds, 9 characters
        {QStringLiteral("ab1!"), false},                  // three kinds, too short
        {QStringLiteral("abc123def"), false},             // two kinds, 9 characters
        {QStringLiteral("abc123defg"), true},             // two kinds, 10 characters
        {QStringLiteral("abc 123!defg"), false},          // a blank
        {QStringLiteral("abc123!defghijklmnopq"), false}, // 21 characters
        {QStringLiteral("abcdefghijkl"), false},          // letters only
        {QStringLiteral("1234567890"), false},            // digits only
        {QStringLiteral("12345678,,"), true},             // a comma counts as a letter
        {QStringLiteral("비밀번호비밀번호12"), false},    // Korean letters are no kind
        {QStringLiteral("abcdef&&&&"), false},            // "&" is no symbol
        {QStringLiteral("abcdefgh!!"), true},             // letters and symbols, 10 characters
    };
    for (const auto &c : cases)
        EXPECT_EQ(StringUtil().IsValidPassword(c.Value), c.Valid) << c.Value.toStdString();
}

TEST(StringUtil, DigitsAndConversions)
{
    // The full-width "５" is a digit in Unicode but not in ASCII, so it is dropped along with the
    // letter and the separators; 01012345 remains.
    EXPECT_EQ(StringUtil().RemoveNonNumeric(QStringLiteral("010-12 34a５5")),
              QStringLiteral("0101234"
                             "5"));
    EXPECT_EQ(StringUtil().RemoveNonNumeric(QString()), QString());
    EXPECT_EQ(StringUtil().CurrencyToInt(QStringLiteral("12,000원")), 12000);
    // Text without a digit gives 0 instead of throwing.
    EXPECT_EQ(StringUtil().CurrencyToInt(QStringLiteral("원")), 0);
    EXPECT_EQ(StringUtil().CurrencyToInt(QStringLiteral("2147483647")), 2147483647);
    // One more than the largest int. The next value does not fit 64 bits either, so both sizes of
    // overflow have to end in the same exception.
    EXPECT_THROW((void)StringUtil().CurrencyToInt(QStringLiteral("2147483648")), EConvertError);
    EXPECT_THROW((void)StringUtil().CurrencyToInt(QStringLiteral("99999999999999999999999")),
                 EConvertError);
    EXPECT_EQ(StringUtil().AsString(true), QStringLiteral("true"));
    EXPECT_EQ(StringUtil().AsString(-12), QStringLiteral("-12"));
    EXPECT_EQ(StringUtil().AsString(1.5), QStringLiteral("1.5"));
    // As a double the sum is 0.30000000000000004; the text has to be rounded to fewer digits than
    // that.
    EXPECT_EQ(StringUtil().AsString(0.1 + 0.2), QStringLiteral("0.3"));
}

TEST(StringUtil, SplitKeepsEmptyPiecesAndCaseHelpersTouchAsciiOnly)
{
    // Three commas give four pieces, including the empty one after the last comma.
    EXPECT_EQ(StringUtil().Split(QStringLiteral("a,,b,"), QStringLiteral(",")),
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b"), QString()}));
    EXPECT_EQ(StringUtil().ToUpperChar(QLatin1Char('a')), QLatin1Char('A'));
    // 0xE9 is "é", which has an upper-case form in Unicode; it stays as it is because only ASCII
    // letters are converted.
    EXPECT_EQ(StringUtil().ToUpperChar(QChar(0xE9)), QChar(0xE9));
    EXPECT_EQ(StringUtil().ToLowerChar(QLatin1Char('Z')), QLatin1Char('z'));
    EXPECT_EQ(StringUtil().ToLowerChar(QLatin1Char('1')), QLatin1Char('1'));
    EXPECT_EQ(StringUtil().MakeStartsUppercase(QStringLiteral("orders")), QStringLiteral("Orders"));
    EXPECT_EQ(StringUtil().MakeStartsUppercase(QString()), QString());
}

TEST(StringUtil, ToHexStringIsAlwaysEmpty)
{
    EXPECT_TRUE(StringUtil().ToHexString(QByteArray::fromHex("00ff7f")).isEmpty());
    EXPECT_TRUE(StringUtil().ToHexString(QByteArray()).isEmpty());
}

TEST(StringSet, AddHasDelete)
{
    TStringSet set;
    // Add tells whether the item was new and Delete whether it was there, so a repeated Add gives
    // false and leaves the set unchanged.
    EXPECT_TRUE(set.Add(QStringLiteral("A-1")));
    EXPECT_FALSE(set.Add(QStringLiteral("A-1")));
    EXPECT_TRUE(set.Has(QStringLiteral("A-1")));
    EXPECT_FALSE(set.Has(QStringLiteral("a-1")));
    EXPECT_FALSE(set.Delete(QStringLiteral("B-2")));
    EXPECT_TRUE(set.Delete(QStringLiteral("A-1")));
    EXPECT_FALSE(set.Has(QStringLiteral("A-1")));
    // Puts an item in first, so that Clear has something to remove.
    set.Add(QStringLiteral("x"));
    set.Clear();
    EXPECT_EQ(set.Count(), 0);
}
