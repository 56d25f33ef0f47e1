/*
 * Holds the rules for choosing a reservation's delivery time: the proposed start, the limits on
 * the day, the clean-up and stepping of the typed hour and minute, and the final check. The
 * functions keep no state and take the present time as an argument. The editor helpers only tidy
 * input; CheckReservation decides whether a time is accepted.
 */
#include "UReservationRules.h"

#include "UConvertUtils.h"
#include "ULocales.h"
#include "UTimeTextHelpers.h"

#include <QDateTime>

namespace {

// TDateTime counts in days, so seconds are multiplied by this before they are added.
constexpr double kReservationSecond = 1.0 / kSecsPerDay;
// At least this far ahead.
constexpr int kReservationMinSeconds = 5400;
// A calendar day further than this is brought back.
constexpr int kReservationDayLimitHours = 744;

TDateTime ReservationMoment(const QDate &ADay, int AHour, int AMinute, int ASecond)
{
    return QDateTimeToDateTime(QDateTime(ADay, QTime(0, 0)))
           + (AHour * 3600.0 + AMinute * 60.0 + ASecond) * kReservationSecond;
}

} // namespace

// A reservation's existing time is returned as it is, even if it has passed. Otherwise the start
// is 91 to 100 minutes ahead, beyond the 90-minute minimum, on a full ten minutes: 10:07 gives 93
// minutes and 11:40.
TDateTime ReservationStartAt(bool AIsReservation, TDateTime ADropWishAt, TDateTime ANow)
{
    if (AIsReservation && ADropWishAt > 0)
        return ADropWishAt;
    const QDateTime now = DateTimeToQDateTime(ANow);
    const int minute = now.time().minute();
    return ANow + (100 - minute % 10) * 60.0 * kReservationSecond;
}

// The limit is 31 days of 24 hours, compared with the day's midnight. At 15:00 on 10 May, 10 June
// is kept and 11 June becomes 10 June; past days pass unchanged.
QDate ReservationDayWithin(const QDate &ADay, TDateTime ANow)
{
    const QDateTime limit = DateTimeToQDateTime(ANow).addSecs(kReservationDayLimitHours * 3600LL);
    return QDateTime(ADay, QTime(0, 0)) > limit ? limit.date() : ADay;
}

int ReservationEditorValue(const QString &AText)
{
    bool ok = false;
    const int value = AText.trimmed().toInt(&ok);
    return ok ? value : 0;
}

QString ReservationTwoDigits(int AValue)
{
    return QStringLiteral("%1").arg(AValue, 2, 10, QLatin1Char('0'));
}

QString ReservationHourText(const QString &ATyped)
{
    if (ATyped.trimmed().isEmpty())
        return QStringLiteral("00");
    return ReservationEditorValue(ATyped) >= 24 ? QStringLiteral("23") : ATyped;
}

QString ReservationMinuteText(const QString &ATyped)
{
    if (ATyped.trimmed().isEmpty())
        return QStringLiteral("00");
    // Too large a minute becomes 50, the last ten-minute step; 59 stays and is left to
    // CheckReservation.
    return ReservationEditorValue(ATyped) >= 60 ? QStringLiteral("50") : ATyped;
}

int ReservationHourStep(int AHour, bool AUp)
{
    // Adding 23 steps back by one without a negative remainder: 0 becomes 23.
    return AUp ? (AHour + 1) % 24 : (AHour + 23) % 24;
}

// Moves to the next full ten in either direction and wraps without touching the hour: 47 goes to
// 50 or 40, 50 up to 0, and 0 down to 50.
int ReservationMinuteStep(int AMinute, bool AUp)
{
    int minute =
        AUp ? (AMinute / 10 + 1) * 10 : (AMinute % 10 == 0 ? AMinute - 10 : AMinute - AMinute % 10);
    if (minute >= 60)
        minute = 0;
    if (minute < 0)
        minute = 50;
    return minute;
}

TReservationCheck CheckReservation(const QDate &ADay, int AHour, int AMinute, TDateTime ANow)
{
    TReservationCheck check;
    // With 59 seconds the whole chosen minute counts: at 10:00:30 the earliest is 11:30:30, and
    // 11:30 still passes.
    const TDateTime chosen = ReservationMoment(ADay, AHour, AMinute, 59);
    const TDateTime earliest = ANow + kReservationMinSeconds * kReservationSecond;
    if (chosen < ANow || chosen < earliest) {
        check.ErrorText = ReservationPatternText(
            QStringLiteral("text.Orders.Commons.ErrorReservationDateTime"), earliest);
        return check;
    }
    const QDateTime now = DateTimeToQDateTime(ANow);
    const QDateTime monthAhead = now.addMonths(1);
    // The minute chosen counts, not its 59 seconds: the limit the error names may be chosen.
    if (ReservationMoment(ADay, AHour, AMinute, 0) > QDateTimeToDateTime(monthAhead)) {
        // Rounded down to a full ten, so the time named also passes the minute check below: 14:37
        // is shown as 14:30.
        const QTime latest(now.time().hour(), now.time().minute() / 10 * 10);
        check.ErrorText = ReservationPatternText(
            QStringLiteral("text.Orders.Commons.ErrorReservationDateTimeLimit"),
            QDateTimeToDateTime(QDateTime(monthAhead.date(), latest)));
        return check;
    }
    if (AMinute % 10 != 0) {
        check.ErrorText = LocaleText(QStringLiteral("text.Orders.Commons.ErrorSet10Minute"));
        return check;
    }
    check.Ok = true;
    check.DropWishAt = chosen;
    return check;
}

QString ReservationChosenText(const QDate &ADay, int AHour, int AMinute)
{
    return TConvertUtil::DateTimeToStr(ReservationMoment(ADay, AHour, AMinute, 0),
                                       LocaleText(QStringLiteral("formats.DateTime")),
                                       QLatin1Char('-'), QLatin1Char(':'));
}

QString ReservationMonthText(int AYear, int AMonth)
{
    return FormatLocaleText(LocaleText(QStringLiteral("formats.year-month")), {AYear, AMonth});
}

QString ReservationPatternText(const QString &AKey, TDateTime AValue)
{
    // The locale text is itself the format pattern, so the message and its date come out of one
    // call.
    return TConvertUtil::DateTimeToStr(AValue, LocaleText(AKey), QLatin1Char('-'),
                                       QLatin1Char(':'));
}
