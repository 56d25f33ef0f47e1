#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// Locale patterns filled with values: the one way the windows turn a pattern of the locale table
// ("%s원", "%d분") and its arguments into a text. Amounts are whole won in 64 bits and shown with
// their thousands grouped. Any thread (the locale tables are read-only after loading).

// AFormat with each "%d" or "%s" filled by the next text of AArguments, in order; "%%" gives
// "%". A specifier without an argument gives nothing; any other "%" stays as it is.
[[nodiscard]] QString FormatLocaleTexts(const QString &AFormat, const QStringList &AArguments);

// AValue with its thousands grouped by commas ("12,000", "-3,000").
[[nodiscard]] QString GroupedDigits(std::int64_t AValue);
// The locale text of AKey with its specifiers filled by AAmounts, each grouped by thousands.
[[nodiscard]] QString AmountText(const QString &AKey, std::initializer_list<std::int64_t> AAmounts);
// "formats.currency" with APrice ("12,000원").
[[nodiscard]] QString CurrencyText(std::int64_t APrice);
// AValue with at most ADecimals digits after the point, trailing zeros and point dropped, '.' as
// the decimal point ("1.8", "2").
[[nodiscard]] QString DecimalText(double AValue, int ADecimals);
