/*
 * Checks the locale formatting functions with literal inputs and expected texts: grouped 64-bit
 * integers, filled patterns and trimmed decimals.
 */
#include "ULocaleFormats.h"

#include <gtest/gtest.h>

#include <limits>

TEST(LocaleFormats, AmountsAreGroupedByThousandsOverTheWhole64BitRange)
{
    struct TCase
    {
        std::int64_t Value;
        const char *Text;
    };
    // The smallest value is the hard case: its magnitude, 9223372036854775808, does not fit
    // std::int64_t, so it cannot simply be negated before grouping.
    const TCase cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {-3000, "-3,000"},
        {9999999, "9,999,999"},
        {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(GroupedDigits(c.Value), QString::fromLatin1(c.Text)) << c.Value;
}

TEST(LocaleFormats, PatternsTakeTextsInOrder)
{
    EXPECT_EQ(FormatLocaleTexts(QStringLiteral("%s 고객센터(%s)"),
                                {QStringLiteral("요기요"), QStringLiteral("1600-0000")}),
              QStringLiteral("요기요 고객센터(1600-0000)"));
    // "%%" takes no argument, so "1" goes to the first "%d" and the second one becomes nothing.
    EXPECT_EQ(FormatLocaleTexts(QStringLiteral("100%% %d and %d"), {QStringLiteral("1")}),
              QStringLiteral("100% 1 and "));
    EXPECT_EQ(FormatLocaleTexts(QStringLiteral("%x stays"), {}), QStringLiteral("%x stays"));
    EXPECT_EQ(DecimalText(1.8, 2), QStringLiteral("1.8"));
    EXPECT_EQ(DecimalText(2.0, 2), QStringLiteral("2"));
    EXPECT_EQ(DecimalText(1.25, 2), QStringLiteral("1.25"));
    // Rounded to two places this is zero, and the minus sign has to go with the digits.
    EXPECT_EQ(DecimalText(-0.001, 2), QStringLiteral("0"));
}
