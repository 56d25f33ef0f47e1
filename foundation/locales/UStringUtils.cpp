/*
 * Formats, masks and checks dashed numbers, and offers small text conversions. The formatters
 * share one path: WithoutDashes strips the input, its length picks the group sizes, and Grouped
 * cuts it up again. The cell-number methods take their sizes from CellGroups, so plain and masked
 * forms split alike. The validators instead test the text as given, dashes included, against
 * patterns that are built once and then reused.
 */
#include "UStringUtils.h"

#include "UTypes.Base.h"

#include <QRegularExpression>

#include <initializer_list>
#include <limits>
#include <optional>

namespace {

// Cuts AValue into groups of the given lengths joined by "-".
QString Grouped(const QString &AValue, std::initializer_list<qsizetype> ALengths)
{
    // Characters beyond the listed lengths are dropped, which AsMaskedCellNumber uses to leave out
    // the last group. Example: "0212345678" with {2, 4, 4} gives "02-1234-5678".
    QString result;
    qsizetype position = 0;
    for (const qsizetype length : ALengths) {
        if (!result.isEmpty())
            result += QLatin1Char('-');
        result += AValue.mid(position, length);
        position += length;
    }
    return result;
}

QString WithoutDashes(const QString &AValue)
{
    QString digits = AValue;
    // Removes dashes only; blanks, letters and other characters stay and count towards the length
    // that picks the grouping.
    digits.remove(QLatin1Char('-'));
    return digits;
}

// The first two groups of a cell number of 10, 11 or 12 digits (the last group has four).
struct TCellGroups
{
    qsizetype First;
    qsizetype Second;
};

// Covers only the first two groups, since the callers treat the last four characters differently:
// shown, masked or kept alone.
std::optional<TCellGroups> CellGroups(qsizetype ALength)
{
    switch (ALength) {
    case 10:
        return TCellGroups{3, 3};
    case 11:
        return TCellGroups{3, 4};
    case 12:
        return TCellGroups{4, 4};
    default:
        return std::nullopt;
    }
}

bool Matches(const QRegularExpression &APattern, const QString &AValue)
{
    // Finds a match anywhere in the text, so a pattern that must cover the whole text needs its
    // own "^" and "$".
    return APattern.match(AValue).hasMatch();
}

} // namespace

QString TStringUtil::AsSeparatedPhoneNumber(const QString &AValue) const
{
    const QString digits = WithoutDashes(AValue);
    switch (digits.size()) {
    case 8:
        return Grouped(digits, {4, 4});
    case 9:
        return Grouped(digits, {2, 3, 4});
    case 10:
        // Only at this length does the prefix matter: "0212345678" gives "02-1234-5678", but
        // "0311234567" gives "031-123-4567".
        if (digits.startsWith(QStringLiteral("02")))
            return Grouped(digits, {2, 4, 4});
        return Grouped(digits, {3, 3, 4});
    case 11:
        return Grouped(digits, {3, 4, 4});
    case 12:
        return Grouped(digits, {4, 4, 4});
    default:
        // Returns the input rather than the stripped copy, so its dashes survive.
        return AValue;
    }
}

QString TStringUtil::AsSeparatedCellNumber(const QString &AValue) const
{
    const QString digits = WithoutDashes(AValue);
    const std::optional<TCellGroups> groups = CellGroups(digits.size());
    if (!groups)
        return AValue;
    return Grouped(digits, {groups->First, groups->Second, 4});
}

QString TStringUtil::AsSeparatedBizNumber(const QString &AValue) const
{
    const QString digits = WithoutDashes(AValue);
    if (digits.size() == 10)
        return Grouped(digits, {3, 2, 5});
    return AValue;
}

QString TStringUtil::AsMaskedCellNumber(const QString &AValue) const
{
    const QString digits = WithoutDashes(AValue);
    const std::optional<TCellGroups> groups = CellGroups(digits.size());
    if (!groups)
        return AValue;
    // Grouped gets two lengths here, so the last four digits never enter the result: "01012345678"
    // gives "010-1234-****".
    return Grouped(digits, {groups->First, groups->Second}) + QStringLiteral("-****");
}

QString TStringUtil::AsMaskedCellNumberWithoutLast(const QString &AValue) const
{
    const QString digits = WithoutDashes(AValue);
    const std::optional<TCellGroups> groups = CellGroups(digits.size());
    if (!groups)
        return AValue;
    // The stars follow the group sizes, so "01012345678" gives "***-****-5678".
    return QString(groups->First, QLatin1Char('*')) + QLatin1Char('-')
           + QString(groups->Second, QLatin1Char('*')) + QLatin1Char('-') + digits.right(4);
}

bool TStringUtil::IsValidPhoneNumber(const QString &AValue) const
{
    // The dashes are required, so an undashed number does not pass.
    static const QRegularExpression kPattern(QStringLiteral("^[\\d]{2,4}-[\\d]{3,4}-[\\d]{4}$"));
    return Matches(kPattern, AValue);
}

bool TStringUtil::IsValidCellNumber(const QString &AValue) const
{
    static const QRegularExpression kPattern(QStringLiteral("^[\\d]{3,4}-[\\d]{3,4}-[\\d]{4}$"));
    return Matches(kPattern, AValue);
}

bool TStringUtil::IsValidBizNumber(const QString &AValue) const
{
    static const QRegularExpression kPattern(QStringLiteral("^[\\d]{3}-[\\d]{2}-[\\d]{5}$"));
    // "$" also matches before a final line break; the length test turns away such a 13-character
    // text.
    return Matches(kPattern, AValue) && AValue.size() == 12;
}

bool TStringUtil::IsEmptyCellNumber(const QString &AValue) const
{
    // Deliberately unanchored: a single digit from 1 to 9 anywhere makes the number non-empty.
    // "000-0000-0000" counts as empty, and so does a text without digits.
    static const QRegularExpression kPattern(QStringLiteral("[1-9]+"));
    return !Matches(kPattern, AValue);
}

bool TStringUtil::IsValidEmailAddress(const QString &AValue) const
{
    // The first class lists "-" last so that it is a literal (PCRE2 refuses "\w-_" as a range).
    static const QRegularExpression kPattern(
        QStringLiteral("^((?!\\.)[\\w_.-]*[^.])(@\\w+)(\\.\\w+(\\.\\w+)?[^.\\W])$"));
    return Matches(kPattern, AValue);
}

bool TStringUtil::IsValidPassword(const QString &AValue) const
{
    static const QRegularExpression kDigits(QStringLiteral("[0-9]+"));
    // The class holds the comma and the blank too, so a comma counts as a letter.
    static const QRegularExpression kLetters(QStringLiteral("[a-z, A-Z]+"));
    static const QRegularExpression kSymbols(
        QStringLiteral("[\\!\\#\\$\\%\\(\\)\\*\\+\\-\\.\\:\\;\\=\\?\\@\\[\\]\\^\\_\\{\\}\\~]+"));
    if (AValue.size() > 20)
        return false;
    // Each kind counts once however often it occurs. A character outside the three classes, such
    // as "&", adds no kind but does not refuse the password either.
    const int kinds = int(Matches(kDigits, AValue)) + int(Matches(kLetters, AValue))
                      + int(Matches(kSymbols, AValue));
    if (AValue.contains(QLatin1Char(' ')))
        return false;
    // "abc123!?" passes here with three kinds in 8 characters; "abc12345" has two kinds and fails
    // the 10-character minimum below, while "abc1234567" meets it.
    if (kinds == 3 && AValue.size() >= 8)
        return true;
    if (kinds < 2)
        return false;
    return AValue.size() >= 10;
}

QString TStringUtil::RemoveNonNumeric(const QString &AValue) const
{
    QString digits;
    digits.reserve(AValue.size());
    for (const QChar ch : AValue) {
        // Compares with the ASCII range because QChar::isDigit would also accept the digits of
        // other scripts.
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            digits += ch;
    }
    return digits;
}

int TStringUtil::CurrencyToInt(const QString &AValue) const
{
    const QString digits = RemoveNonNumeric(AValue);
    if (digits.isEmpty())
        return 0;
    bool isNumber = false;
    const qlonglong value = digits.toLongLong(&isNumber);
    // The first test catches numbers too long for 64 bits, the second those from 2147483648 up. No
    // lower bound is needed because the sign was removed with the other non-digits.
    if (!isNumber || value > std::numeric_limits<int>::max())
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(digits));
    return static_cast<int>(value);
}

QString TStringUtil::AsString(bool AValue) const
{
    return AValue ? QStringLiteral("true") : QStringLiteral("false");
}

QString TStringUtil::AsString(int AValue) const
{
    return QString::number(AValue);
}

QString TStringUtil::AsString(double AValue) const
{
    // Fifteen digits hide binary rounding noise: 0.1 + 0.2 gives "0.3". Large values switch to an
    // exponent, as in "1e+20".
    return QString::number(AValue, 'g', 15);
}

QStringList TStringUtil::Split(const QString &ASrc, const QString &ASeparator) const
{
    return ASrc.split(ASeparator, Qt::KeepEmptyParts);
}

QChar TStringUtil::ToUpperChar(QChar AChr) const
{
    if (AChr >= QLatin1Char('a') && AChr <= QLatin1Char('z'))
        return QChar(AChr.unicode() - u'a' + u'A');
    return AChr;
}

QChar TStringUtil::ToLowerChar(QChar AChr) const
{
    if (AChr >= QLatin1Char('A') && AChr <= QLatin1Char('Z'))
        return QChar(AChr.unicode() - u'A' + u'a');
    return AChr;
}

QString TStringUtil::ToHexString(const QByteArray &) const
{
    return {};
}

QString TStringUtil::MakeStartsUppercase(const QString &ASrcString) const
{
    // Index 0 does not exist in an empty text, so this has to come before the access below.
    if (ASrcString.isEmpty())
        return {};
    QString result = ASrcString;
    result[0] = ToUpperChar(result.at(0));
    return result;
}

TStringUtil &StringUtil()
{
    // Function-local static: created once, thread-safely, on first use.
    static TStringUtil instance;
    return instance;
}
