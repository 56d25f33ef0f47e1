/*
 * Checks how millisecond spans become minute texts, mainly at the spans where the wording changes.
 * A span is reduced to a minute count, which selects a locale text and fills it. Some expected
 * texts are Korean literals, so the Korean table has to be the current one.
 */
#include "UTimeTextHelpers.h"

#include "UConvertUtils.h"
#include "ULocales.h"

#include <gtest/gtest.h>

TEST(TimeTexts, CeilingMinutesTruncateTowardsZeroForNegativeSpans)
{
    // 60001 leaves a remainder of 1 and goes up to 2; -59999 has a negative remainder, so nothing
    // is added to its quotient of 0.
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {0, 0},      {1, 1},      {60000, 1},   {60001, 2},
        {-30000, 0}, {-59999, 0}, {-60000, -1}, {-90000, -1},
    };
    for (const auto &[ms, minutes] : cases)
        EXPECT_EQ(CeilingMinutes(ms), minutes) << ms;
}

TEST(TimeTexts, FormatFillsIntegerSpecifiersInOrder)
{
    EXPECT_EQ(FormatLocaleText(QStringLiteral("%d분 %d초"), {3, 7}), QStringLiteral("3분 7초"));
    EXPECT_EQ(FormatLocaleText(QStringLiteral("100%% %s"), {5}), QStringLiteral("100% 5"));
    EXPECT_EQ(FormatLocaleText(QStringLiteral("%d and %d"), {1}), QStringLiteral("1 and "));
    // A percent sign at the very end starts no specifier and stays.
    EXPECT_EQ(FormatLocaleText(QStringLiteral("50%"), {}), QStringLiteral("50%"));
}

TEST(TimeTexts, MinutesBeforeAfter)
{
    // Built from the same locale entry, so the comparisons check which text is chosen, not its
    // wording.
    const auto after = [](int m) {
        return FormatLocaleText(LocaleText(QStringLiteral("text.Orders.Commons.MinutesAfter")),
                                {m});
    };
    const auto before = [](int m) {
        return FormatLocaleText(LocaleText(QStringLiteral("text.Orders.Commons.MinutesBefore")),
                                {m});
    };
    ASSERT_FALSE(after(1).isEmpty());
    EXPECT_EQ(MinutesBeforeAfterText(1), after(1));
    EXPECT_EQ(MinutesBeforeAfterText(0), after(0));
    EXPECT_EQ(MinutesBeforeAfterText(-60000), before(1));
    EXPECT_EQ(MinutesBeforeAfterText(-59999), after(0));
    EXPECT_EQ(MinutesBeforeAfterText(1), QStringLiteral("1분 후"));

    // Zero takes the "before" text here, whereas MinutesBeforeAfterText gives the "after" text for
    // it.
    EXPECT_EQ(MinutesTextWithKeys(QStringLiteral("text.Orders.Commons.MinutesAfter"),
                                  QStringLiteral("text.Orders.Commons.MinutesBefore"), 0),
              before(0));
    EXPECT_EQ(MinutesTextWithKeys(QStringLiteral("text.Orders.Commons.MinutesAfter"),
                                  QStringLiteral("text.Orders.Commons.MinutesBefore"), 61000),
              after(2));
    EXPECT_EQ(MinutesSecondsText(125000), QStringLiteral("2분 5초"));
}

TEST(TimeTexts, PickupExpected)
{
    const TDateTime at = EncodeDateTime(2026, 12, 13, 14, 5);
    EXPECT_EQ(PickupExpectedText(at, 60000), QStringLiteral("약 1분 후 픽업"));
    const QString soon = LocaleText(QStringLiteral("text.Orders.Commons.PickupSoon"));
    EXPECT_EQ(PickupExpectedText(at, 0), soon);
    EXPECT_EQ(PickupExpectedText(at, -240000), soon);
    // This still truncates to -4 minutes; one millisecond less is -5 and switches to the clock
    // time.
    EXPECT_EQ(PickupExpectedText(at, -299999), soon);
    EXPECT_EQ(PickupExpectedText(at, -300000), QStringLiteral("14:05 픽업 예정"));
}

TEST(TimeTexts, ElapsedMinutesStopAt999)
{
    EXPECT_EQ(ElapsedMinutesText(999LL * 60000), QStringLiteral("999분"));
    // One millisecond past 999 minutes counts as 1000, which selects the fixed text.
    EXPECT_EQ(ElapsedMinutesText(999LL * 60000 + 1),
              LocaleText(QStringLiteral("text.Orders.CurrentOrders.overProgressTime03")));
    EXPECT_EQ(ElapsedMinutesText(0), QStringLiteral("0분"));
}
