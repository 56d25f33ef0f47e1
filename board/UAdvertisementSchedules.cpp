/*
 * Works on date-times held as a count of days, where the whole part is the day and the fraction
 * the time of day. Flooring a value and adding a fraction therefore gives a set hour on a chosen
 * day.
 */
#include "UAdvertisementSchedules.h"

#include "UConvertUtils.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr TDateTime kSevenOClock = 7.0 / 24.0;
constexpr int kConsentInvitationDays = 7;

TDateTime NoticeDate(const QString &AText)
{
    const QString text = AText.trimmed();
    // Empty text and the parser's fallback share the value 0, which DueStoreProgramNotice tests
    // for.
    if (text.isEmpty())
        return 0;
    return TConvertUtil::StrToDateTime(text, QStringLiteral("yyyy-MM-dd"), 0);
}

} // namespace

TStoreProgramNoticeDates StoreProgramNoticeDates(const QString &AFirstAt, const QString &ASecondAt)
{
    return {NoticeDate(AFirstAt), NoticeDate(ASecondAt)};
}

TStoreProgramNotice DueStoreProgramNotice(bool AFirstConfirmed, bool ASecondConfirmed,
                                          TDateTime ANow, const TStoreProgramNoticeDates &ADates)
{
    // Checked first, so when both dates have passed and neither is confirmed, the second notice
    // wins.
    if (!ASecondConfirmed && ADates.SecondAt > 0 && ANow > ADates.SecondAt)
        return TStoreProgramNotice::spnSecond;
    if (!AFirstConfirmed && ADates.FirstAt > 0 && ANow > ADates.FirstAt)
        return TStoreProgramNotice::spnFirst;
    return TStoreProgramNotice::spnNone;
}

TDateTime NextPopupAdvertisementAt(TDateTime AShownAt, int APeriodDays)
{
    const TDateTime day = std::floor(AShownAt);
    TDateTimeParts parts;
    // The advertisements' day begins at 07:00: shown before, it comes again when the day begins;
    // shown from 07:00 on, not before the next day's 07:00 (07:00 of the same day has passed).
    if (DecodeDateTime(AShownAt, parts) && parts.Hour < 7)
        return day + kSevenOClock;
    // Shown on day 100 at 09:00 with period 0, it returns at 101 + 7/24.
    return day + std::max(APeriodDays, 1) + kSevenOClock;
}

TDateTime NextConsentInvitationAt(TDateTime ANow)
{
    return std::floor(ANow) + kConsentInvitationDays + kSevenOClock;
}
