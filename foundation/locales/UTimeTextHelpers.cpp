/*
 * Turns spans in milliseconds into minute texts of the locale. CeilingMinutes does the rounding
 * for all the minute texts except MinutesSecondsText, and the sign or size of its result picks the
 * locale key. FormatLocaleText then fills the pattern with plain digits.
 */
#include "UTimeTextHelpers.h"

#include "UConvertUtils.h"
#include "ULocaleFormats.h"
#include "ULocales.h"

#include <cmath>

namespace {

constexpr std::int64_t kMillisecondsPerMinute = 60000;

QString FormattedLocaleText(const QString &AKey, std::initializer_list<std::int64_t> AArguments)
{
    return FormatLocaleText(LocaleText(AKey), AArguments);
}

} // namespace

std::int64_t CeilingMinutes(std::int64_t AMilliseconds)
{
    const std::int64_t minutes = AMilliseconds / kMillisecondsPerMinute;
    // Division cuts towards zero, so only a positive remainder needs the extra minute: 61000 gives
    // 2, 60000 gives 1 and -61000 gives -1.
    return AMilliseconds % kMillisecondsPerMinute > 0 ? minutes + 1 : minutes;
}

std::int64_t SpanMs(TDateTime AFrom, TDateTime ATo)
{
    // Differences of day fractions are rarely exact in a double; rounding keeps them from falling
    // a millisecond short. The result is negative when ATo is earlier.
    return std::llround((ATo - AFrom) * kMSecsPerDay);
}

QString FormatLocaleText(const QString &AFormat, std::initializer_list<std::int64_t> AArguments)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(AArguments.size()));
    // The numbers are not grouped here, unlike in AmountText: 1234 stays "1234".
    for (const std::int64_t argument : AArguments)
        texts.append(QString::number(argument));
    return FormatLocaleTexts(AFormat, texts);
}

QString MinutesBeforeAfterText(std::int64_t AMilliseconds)
{
    const std::int64_t minutes = CeilingMinutes(AMilliseconds);
    // Zero counts as after, and so does -59999 ms, which rounds up to 0 minutes.
    if (minutes < 0)
        return FormattedLocaleText(QStringLiteral("text.Orders.Commons.MinutesBefore"), {-minutes});
    return FormattedLocaleText(QStringLiteral("text.Orders.Commons.MinutesAfter"), {minutes});
}

QString MinutesTextWithKeys(const QString &AAfterKey, const QString &ABeforeKey,
                            std::int64_t AMilliseconds)
{
    const std::int64_t minutes = CeilingMinutes(AMilliseconds);
    // Here zero takes the before key, the opposite of MinutesBeforeAfterText.
    if (minutes > 0)
        return FormattedLocaleText(AAfterKey, {minutes});
    return FormattedLocaleText(ABeforeKey, {-minutes});
}

QString MinutesSecondsText(std::int64_t AMilliseconds)
{
    // Seconds are cut, not rounded: 125900 ms gives 2 and 5.
    return FormattedLocaleText(
        QStringLiteral("formats.longMinutesSeconds"),
        {AMilliseconds / kMillisecondsPerMinute, (AMilliseconds % kMillisecondsPerMinute) / 1000});
}

QString PickupExpectedText(TDateTime ADateTime, std::int64_t AMilliseconds)
{
    const std::int64_t minutes = CeilingMinutes(AMilliseconds);
    if (minutes > 0)
        return FormattedLocaleText(
            QStringLiteral("text.Orders.Commons.PickupExpectedApproximateMinutes"), {minutes});
    // Reached with 0 or fewer minutes, so this covers spans down to -299999 ms; from -300000 ms,
    // which is -5 minutes, ADateTime is shown instead.
    if (minutes >= -4)
        return LocaleText(QStringLiteral("text.Orders.Commons.PickupSoon"));
    return TConvertUtil::DateTimeToStr(
        ADateTime, LocaleText(QStringLiteral("text.Orders.Commons.PickupExpectedAt")),
        QLatin1Char('-'), QLatin1Char(':'));
}

QString ElapsedMinutesText(std::int64_t AMilliseconds)
{
    const std::int64_t minutes = CeilingMinutes(AMilliseconds);
    // The count is shown up to 999 minutes; from 1000 on a fixed text without a number takes its
    // place.
    if (minutes < 1000)
        return FormattedLocaleText(QStringLiteral("formats.minutes"), {minutes});
    return LocaleText(QStringLiteral("text.Orders.CurrentOrders.overProgressTime03"));
}
