#include "UTimeTextHelpers.h"

#include "UConvertUtils.h"
#include "ULocales.h"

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
    return AMilliseconds % kMillisecondsPerMinute > 0 ? minutes + 1 : minutes;
}

QString FormatLocaleText(const QString &AFormat, std::initializer_list<std::int64_t> AArguments)
{
    QString result;
    result.reserve(AFormat.size() + 8);
    auto argument = AArguments.begin();
    for (qsizetype i = 0; i < AFormat.size(); ++i) {
        const QChar ch = AFormat.at(i);
        if (ch != QLatin1Char('%') || i + 1 >= AFormat.size()) {
            result += ch;
            continue;
        }
        const QChar next = AFormat.at(i + 1);
        if (next == QLatin1Char('%')) {
            result += QLatin1Char('%');
            ++i;
        } else if (next == QLatin1Char('d') || next == QLatin1Char('s')) {
            if (argument != AArguments.end())
                result += QString::number(*argument++);
            ++i;
        } else {
            result += ch;
        }
    }
    return result;
}

QString MinutesBeforeAfterText(std::int64_t AMilliseconds)
{
    const std::int64_t minutes = CeilingMinutes(AMilliseconds);
    if (minutes < 0)
        return FormattedLocaleText(QStringLiteral("text.Orders.Commons.MinutesBefore"), {-minutes});
    return FormattedLocaleText(QStringLiteral("text.Orders.Commons.MinutesAfter"), {minutes});
}

QString MinutesTextWithKeys(const QString &AAfterKey, const QString &ABeforeKey,
                            std::int64_t AMilliseconds)
{
    const std::int64_t minutes = CeilingMinutes(AMilliseconds);
    if (minutes > 0)
        return FormattedLocaleText(AAfterKey, {minutes});
    return FormattedLocaleText(ABeforeKey, {-minutes});
}

QString MinutesSecondsText(std::int64_t AMilliseconds)
{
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
    if (minutes >= -4)
        return LocaleText(QStringLiteral("text.Orders.Commons.PickupSoon"));
    return TConvertUtil::DateTimeToStr(
        ADateTime, LocaleText(QStringLiteral("text.Orders.Commons.PickupExpectedAt")),
        QLatin1Char('-'), QLatin1Char(':'));
}

QString ElapsedMinutesText(std::int64_t AMilliseconds)
{
    const std::int64_t minutes = CeilingMinutes(AMilliseconds);
    if (minutes < 1000)
        return FormattedLocaleText(QStringLiteral("formats.minutes"), {minutes});
    return LocaleText(QStringLiteral("text.Orders.CurrentOrders.overProgressTime03"));
}
