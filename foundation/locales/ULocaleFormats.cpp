/*
 * Turns numbers into display text and puts them into locale patterns. CurrencyText goes through
 * AmountText, which groups each amount, looks up the pattern and leaves the filling to
 * FormatLocaleTexts. DecimalText stands apart and uses no locale pattern.
 */
#include "ULocaleFormats.h"

#include "ULocales.h"

QString FormatLocaleTexts(const QString &AFormat, const QStringList &AArguments)
{
    QString result;
    result.reserve(AFormat.size() + 16);
    qsizetype argument = 0;
    for (qsizetype i = 0; i < AFormat.size(); ++i) {
        const QChar ch = AFormat.at(i);
        // A "%" at the very end has no specifier to read, so it is copied as it is.
        if (ch != QLatin1Char('%') || i + 1 >= AFormat.size()) {
            result += ch;
            continue;
        }
        const QChar next = AFormat.at(i + 1);
        if (next == QLatin1Char('%')) {
            result += QLatin1Char('%');
            ++i;
        } else if (next == QLatin1Char('d') || next == QLatin1Char('s')) {
            if (argument < AArguments.size())
                result += AArguments.at(argument++);
            // Skips the specifier letter even when the arguments have run out.
            ++i;
        } else {
            result += ch;
        }
    }
    return result;
}

QString GroupedDigits(std::int64_t AValue)
{
    // The magnitude in unsigned arithmetic: the lowest 64-bit value has no positive twin.
    const std::uint64_t magnitude =
        AValue < 0 ? 0 - static_cast<std::uint64_t>(AValue) : static_cast<std::uint64_t>(AValue);
    QString digits = QString::number(magnitude);
    // Works from the right so that earlier positions stay valid: "1234567" becomes "1234,567",
    // then "1,234,567". Stopping at 0 avoids a leading comma.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    if (AValue < 0)
        digits.prepend(QLatin1Char('-'));
    return digits;
}

QString AmountText(const QString &AKey, std::initializer_list<std::int64_t> AAmounts)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(AAmounts.size()));
    for (const std::int64_t amount : AAmounts)
        texts.append(GroupedDigits(amount));
    return FormatLocaleTexts(LocaleText(AKey), texts);
}

QString CurrencyText(std::int64_t APrice)
{
    return AmountText(QStringLiteral("formats.currency"), {APrice});
}

QString DecimalText(double AValue, int ADecimals)
{
    QString text = QString::number(AValue, 'f', ADecimals < 0 ? 0 : ADecimals);
    // Without this test a whole number such as "100" would lose its own zeros.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A small negative value can round to zero: -0.04 with one decimal gives "-0.0", trimmed to
    // "-0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}
