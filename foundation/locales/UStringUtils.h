#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Formatting and validation of the Korean phone, cell-phone and business-registration numbers,
// passwords and e-mail addresses, and small string helpers. Keeps no state: callable from any
// thread.
class TStringUtil final
{
public:
    // Each formatter removes every "-" first and looks at the length of what is left; a length
    // it does not handle gives AValue unchanged.
    // 8: 4-4; 9: 2-3-4; 10 starting "02": 2-4-4; 10: 3-3-4; 11: 3-4-4; 12: 4-4-4.
    [[nodiscard]] QString AsSeparatedPhoneNumber(const QString &AValue) const;
    // 10: 3-3-4; 11: 3-4-4; 12: 4-4-4.
    [[nodiscard]] QString AsSeparatedCellNumber(const QString &AValue) const;
    // 10: 3-2-5.
    [[nodiscard]] QString AsSeparatedBizNumber(const QString &AValue) const;
    // 10 / 11 / 12: the first two groups (3-3 / 3-4 / 4-4), then "-****".
    [[nodiscard]] QString AsMaskedCellNumber(const QString &AValue) const;
    // 10 / 11 / 12: "***-***-" / "***-****-" / "****-****-", then the last four characters.
    [[nodiscard]] QString AsMaskedCellNumberWithoutLast(const QString &AValue) const;

    [[nodiscard]] bool IsValidPhoneNumber(const QString &AValue) const;
    [[nodiscard]] bool IsValidCellNumber(const QString &AValue) const;
    // 3-2-5 digits, exactly 12 characters.
    [[nodiscard]] bool IsValidBizNumber(const QString &AValue) const;
    // True when the text holds no digit other than 0.
    [[nodiscard]] bool IsEmptyCellNumber(const QString &AValue) const;
    [[nodiscard]] bool IsValidEmailAddress(const QString &AValue) const;
    // At most 20 characters, no blank; three kinds (digits, letters, symbols) and at least 8
    // characters, or two kinds and at least 10 characters.
    [[nodiscard]] bool IsValidPassword(const QString &AValue) const;

    // The ASCII digits of AValue, in order.
    [[nodiscard]] QString RemoveNonNumeric(const QString &AValue) const;
    // The digits of AValue as a 32-bit integer; 0 without digits; throws EConvertError when the
    // number does not fit.
    [[nodiscard]] int CurrencyToInt(const QString &AValue) const;

    [[nodiscard]] QString AsString(bool AValue) const;
    [[nodiscard]] QString AsString(int AValue) const;
    // General format, up to 15 significant digits, '.' as decimal point.
    [[nodiscard]] QString AsString(double AValue) const;
    // ASrc cut at every ASeparator; empty pieces are kept.
    [[nodiscard]] QStringList Split(const QString &ASrc, const QString &ASeparator) const;
    // ASCII letters only; every other character comes back unchanged.
    [[nodiscard]] QChar ToUpperChar(QChar AChr) const;
    [[nodiscard]] QChar ToLowerChar(QChar AChr) const;
    [[nodiscard]] QString MakeStartsUppercase(const QString &ASrcString) const;
    // Always an empty text, whatever the bytes: callers that want hexadecimal digits use
    // QByteArray::toHex.
    [[nodiscard]] QString ToHexString(const QByteArray &ABytes) const;
};

// The shared instance, created on first use (thread-safe).
[[nodiscard]] TStringUtil &StringUtil();
