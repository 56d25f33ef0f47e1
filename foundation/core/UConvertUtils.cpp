/*
 * Converts between day-number date-times, calendar fields, text, Unix milliseconds, file times and
 * a base-64 code, and rounds doubles to integers. TryEncodeDateTime and DecodeDateTime are the
 * core: parsers split text into integers and end in the former, apart from time-only text, while
 * the formatter starts from the latter. Unix and base-64 conversions skip calendar fields and do
 * arithmetic on the day number with the standard bias. File times go through QDateTime instead, so
 * they follow the offset in force on that date. The state kept between calls is the bias: an
 * atomic override and a system value cached on first use.
 */
#include "UConvertUtils.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <QTimeZone>

#include <atomic>
#include <climits>
#include <cmath>
#include <limits>

namespace {

// Julian day of 1899-12-30, day 0 of TDateTime.
constexpr qint64 kJulianDayOfDateZero = 2415019;
// Milliseconds between 1601-01-01 and 1970-01-01 (both UTC).
constexpr qint64 kFileTimeUnixDeltaMs = 11644473600000LL;
// An integer, so that the division and remainder in DecodeDateTime split a millisecond total
// exactly.
constexpr qint64 kMSecsPerDayInt = 86400000LL;
// A character's index is its digit value, so reordering the alphabet changes the meaning of codes
// already written. Index 10 is 'A', 36 is 'a' and 63 is '_'.
constexpr char16_t kYeastAlphabet[] =
    u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_";

// INT_MIN means "not pinned"; 0 could not serve as the mark because it is a real bias, that of
// UTC.
std::atomic<int> gBiasOverride{INT_MIN};

int SystemStandardBiasMinutes()
{
    // Initialised once, even when several threads arrive together, and then kept: a change of the
    // system's zone while the process runs is not picked up. Qt gives the offset in seconds east
    // of UTC, so UTC+9 turns 32400 into -540.
    static const int bias = [] {
        const QTimeZone zone = QTimeZone::systemTimeZone();
        if (!zone.isValid())
            return 0;
        return -zone.standardTimeOffset(QDateTime::currentDateTimeUtc()) / 60;
    }();
    return bias;
}

// A whole number as the integer type T, the nearest value T holds when it lies beyond T's range
// and 0 for no number: a date or an amount past any sensible range never converts undefined.
template <typename T> T Saturated(long double AWhole)
{
    if (std::isnan(AWhole))
        return 0;
    // Both limits are powers of two, exact in any floating-point type.
    constexpr long double kUpper = -static_cast<long double>(std::numeric_limits<T>::min());
    // Compared with the power of two and not with max(): where long double has 53 bits of
    // precision, the 64-bit max() would round up to 2^63 and let that value reach the cast. For
    // int, 2147483648 gives 2147483647. The lower test is strict because -2^31 itself fits.
    if (AWhole >= kUpper)
        return std::numeric_limits<T>::max();
    if (AWhole < -kUpper)
        return std::numeric_limits<T>::min();
    return static_cast<T>(AWhole);
}

QString Pad(int AValue, int AWidth)
{
    return QString::number(AValue).rightJustified(AWidth, QLatin1Char('0'));
}

bool IsAsciiLetter(QChar AChar)
{
    const char16_t c = AChar.unicode();
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

char16_t Lower(QChar AChar)
{
    const char16_t c = AChar.unicode();
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

bool StartsWithNoCase(const QString &AText, qsizetype AFrom, QLatin1String AWhat)
{
    return QStringView(AText).mid(AFrom).startsWith(AWhat, Qt::CaseInsensitive);
}

// The next pattern letter after AFrom (skipping separators, quotes and non-ASCII text).
char16_t NextPatternLetter(const QString &AFormat, qsizetype AFrom)
{
    for (qsizetype i = AFrom; i < AFormat.size(); ++i) {
        if (IsAsciiLetter(AFormat.at(i)))
            return Lower(AFormat.at(i));
    }
    return 0;
}

// Accepts ASCII digits and nothing else, and refuses empty text. The parsers call it before
// toInt(), which would otherwise let signs through and turn unreadable text into 0.
bool AllDigits(QStringView AText)
{
    if (AText.isEmpty())
        return false;
    for (QChar ch : AText) {
        if (ch.unicode() < u'0' || ch.unicode() > u'9')
            return false;
    }
    return true;
}

// Reads H:mm, H:mm:ss or H:mm:ss.z with an optional am/pm suffix, with or without a blank before
// it. The outputs are filled before the last range checks, so after a false result they may hold
// unusable values and must be ignored.
bool TryParseTimePart(QStringView AText, int &AHour, int &AMinute, int &ASecond, int &AMs)
{
    QStringView text = AText.trimmed();
    int pm = -1; // -1 none, 0 am, 1 pm
    if (text.endsWith(QLatin1String("AM"), Qt::CaseInsensitive)) {
        pm = 0;
        text = text.chopped(2).trimmed();
    } else if (text.endsWith(QLatin1String("PM"), Qt::CaseInsensitive)) {
        pm = 1;
        text = text.chopped(2).trimmed();
    }
    const QList<QStringView> parts = text.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    QStringView secondText = parts.size() == 3 ? parts.at(2) : QStringView();
    QStringView msText;
    // The fraction is split off the seconds alone. A dot with nothing after it, as in "10:20:30.",
    // fails because AllDigits refuses empty text.
    if (const qsizetype dot = secondText.indexOf(QLatin1Char('.')); dot >= 0) {
        msText = secondText.mid(dot + 1);
        secondText = secondText.left(dot);
        if (!AllDigits(msText) || msText.size() > 3)
            return false;
    }
    if (!AllDigits(parts.at(0)) || !AllDigits(parts.at(1)) || parts.at(0).size() > 2
        || parts.at(1).size() > 2)
        return false;
    if (parts.size() == 3 && (!AllDigits(secondText) || secondText.size() > 2))
        return false;
    AHour = parts.at(0).toInt();
    AMinute = parts.at(1).toInt();
    ASecond = parts.size() == 3 ? secondText.toInt() : 0;
    // The digits are a decimal fraction, so they are padded on the right: ".5" becomes "500",
    // which is 500 ms, and ".05" becomes "050", which is 50 ms.
    AMs = msText.isEmpty() ? 0 : msText.toString().leftJustified(3, QLatin1Char('0')).toInt();
    if (pm >= 0) {
        if (AHour < 1 || AHour > 12)
            return false;
        // The remainder maps 12 to 0 before the afternoon offset is added: 12 AM gives 0, 12 PM
        // gives 12 and 3 PM gives 15.
        AHour = AHour % 12 + (pm == 1 ? 12 : 0);
    }
    return AHour < 24 && AMinute < 60 && ASecond < 60;
}

// Splits on any of the three separators, whichever one the pattern uses, and takes just the order
// of the fields from the pattern. The outputs are written only on success, so the caller's
// defaults survive a failure.
bool TryParseDatePart(QStringView AText, const QString &AFormat, int &AYear, int &AMonth, int &ADay)
{
    QList<QStringView> parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= AText.size(); ++i) {
        // The loop runs one step past the last character so that the final part is closed by the
        // same code as the others.
        if (i == AText.size() || AText.at(i) == QLatin1Char('-') || AText.at(i) == QLatin1Char('/')
            || AText.at(i) == QLatin1Char('.')) {
            parts.append(AText.mid(start, i - start));
            start = i + 1;
        }
    }
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    for (QStringView part : parts) {
        if (!AllDigits(part) || part.size() > 4)
            return false;
    }
    // Order of the year, month and day letters in the pattern; year-month-day by default.
    const QString lower = AFormat.toLower();
    qsizetype posY = lower.indexOf(QLatin1Char('y'));
    qsizetype posM = lower.indexOf(QLatin1Char('m'));
    qsizetype posD = lower.indexOf(QLatin1Char('d'));
    // If one of the three letters is absent, the positions of the others are dropped as well, so a
    // time-only pattern such as "hh:nn" reads dates as year-month-day.
    if (posY < 0 || posM < 0 || posD < 0) {
        posY = 0;
        posM = 1;
        posD = 2;
    }
    // Text with two parts has no year and takes the current one, so "29.02" parses only when the
    // current year is a leap year.
    int year = QDate::currentDate().year();
    int month = 0;
    int day = 0;
    if (parts.size() == 3) {
        // Each rank counts the letters standing before this one, which gives the index of its
        // part. For "dd.mm.yyyy" the positions are d=0, m=3 and y=6, so the day is part 0, the
        // month part 1 and the year part 2.
        const int rankY = (posY > posM) + (posY > posD);
        const int rankM = (posM > posY) + (posM > posD);
        const int rankD = (posD > posY) + (posD > posM);
        year = parts.at(rankY).toInt();
        month = parts.at(rankM).toInt();
        day = parts.at(rankD).toInt();
        // The length of the text decides, not the value: "49" becomes 2049 and "50" becomes 1950,
        // while "0049" stays year 49.
        if (parts.at(rankY).size() <= 2)
            year += year < 50 ? 2000 : 1900;
    } else {
        const bool monthFirst = posM < posD;
        month = parts.at(monthFirst ? 0 : 1).toInt();
        day = parts.at(monthFirst ? 1 : 0).toInt();
    }
    if (!QDate::isValid(year, month, day))
        return false;
    AYear = year;
    AMonth = month;
    ADay = day;
    return true;
}

// A date, a time, or a date and a time separated by blanks.
bool TryParseDateTimeText(const QString &AStr, const QString &AFormat, TDateTime &AResult)
{
    const QString text = AStr.trimmed();
    if (text.isEmpty())
        return false;
    QStringView datePart;
    QStringView timePart;
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    // A colon before the first blank means that the blank belongs to a time such as "3:15 PM".
    // Without this test "3:15" would be taken for the date.
    if (blank >= 0 && text.left(blank).contains(QLatin1Char(':'))) {
        timePart = QStringView(text); // a time with an am/pm suffix
    } else if (blank >= 0) {
        datePart = QStringView(text).left(blank);
        timePart = QStringView(text).mid(blank + 1).trimmed();
    } else if (text.contains(QLatin1Char(':'))) {
        timePart = QStringView(text);
    } else {
        datePart = QStringView(text);
    }
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, ms = 0;
    if (!datePart.isEmpty() && !TryParseDatePart(datePart, AFormat, year, month, day))
        return false;
    if (!timePart.isEmpty() && !TryParseTimePart(timePart, hour, minute, second, ms))
        return false;
    // A time without a date lies on day 0, so the result is just the fraction: "06:00" gives
    // 21600000 / 86400000 = 0.25.
    if (datePart.isEmpty()) {
        AResult = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + ms) / kMSecsPerDay;
        return true;
    }
    return TryEncodeDateTime(year, month, day, hour, minute, second, ms, AResult);
}

bool TryDigitsDateTime(QStringView AYear, QStringView AMonth, QStringView ADay, QStringView AHour,
                       QStringView AMinute, QStringView ASecond, TDateTime &AResult)
{
    for (QStringView part : {AYear, AMonth, ADay, AHour, AMinute, ASecond}) {
        if (!AllDigits(part))
            return false;
    }
    const int hour = AHour.toInt();
    const int minute = AMinute.toInt();
    const int second = ASecond.toInt();
    if (hour > 23 || minute > 59 || second > 59)
        return false;
    return TryEncodeDateTime(AYear.toInt(), AMonth.toInt(), ADay.toInt(), hour, minute, second, 0,
                             AResult);
}

} // namespace

// ---------------------------------------------------------------------------------------------

bool TryEncodeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond,
                       int AMilliSecond, TDateTime &AResult)
{
    // AResult is left untouched on every false return; StrToDateTime and others reuse one variable
    // across attempts.
    if (AYear < 1 || AYear > 9999 || !QDate::isValid(AYear, AMonth, ADay))
        return false;
    if (AHour < 0 || AHour > 23 || AMinute < 0 || AMinute > 59 || ASecond < 0 || ASecond > 59
        || AMilliSecond < 0 || AMilliSecond > 999)
        return false;
    const qint64 days = QDate(AYear, AMonth, ADay).toJulianDay() - kJulianDayOfDateZero;
    const double time =
        (AHour * 3600000.0 + AMinute * 60000.0 + ASecond * 1000.0 + AMilliSecond) / kMSecsPerDay;
    // Before day 0 the fraction still counts forward through the day but is written with the sign
    // of the day number. 1899-12-29 06:00 is day -1 plus a quarter of a day and is stored as
    // -1.25, not -0.75; DecodeDateTime relies on this form.
    AResult = days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
    return true;
}

// The throwing form, for callers whose fields should already be valid; the parsers use
// TryEncodeDateTime, where bad input is an ordinary outcome.
TDateTime EncodeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond,
                         int AMilliSecond)
{
    TDateTime result = 0;
    if (!TryEncodeDateTime(AYear, AMonth, ADay, AHour, AMinute, ASecond, AMilliSecond, result))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return result;
}

bool DecodeDateTime(TDateTime AValue, TDateTimeParts &AParts)
{
    // Day numbers of 0001-01-01 and 9999-12-31.
    if (!std::isfinite(AValue) || AValue < -693594.0 || AValue >= 2958466.0)
        return false;
    // Rounding the whole value before splitting it lets a carry reach the seconds, hours and even
    // the date. A product just below 36000000 then reads as 10:00:00.000 and not 09:59:59.999.
    const auto totalMs =
        static_cast<qint64>(std::nearbyint(static_cast<long double>(AValue) * kMSecsPerDayInt));
    const qint64 days = totalMs / kMSecsPerDayInt; // truncates toward zero like the day part
    // The time of day comes from the magnitude, matching the encoder: -1.25 is -108000000 ms,
    // which splits into day -1 and 21600000 ms, that is 06:00.
    const qint64 msOfDay = (totalMs < 0 ? -totalMs : totalMs) % kMSecsPerDayInt;
    const QDate date = QDate::fromJulianDay(days + kJulianDayOfDateZero);
    // Still needed after the range test above: a value a hair below 2958466 can round up to the
    // first day of year 10000.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return false;
    AParts.Year = date.year();
    AParts.Month = date.month();
    AParts.Day = date.day();
    AParts.Hour = static_cast<int>(msOfDay / 3600000);
    AParts.Minute = static_cast<int>(msOfDay / 60000 % 60);
    AParts.Second = static_cast<int>(msOfDay / 1000 % 60);
    AParts.MilliSecond = static_cast<int>(msOfDay % 1000);
    return true;
}

TDateTime QDateTimeToDateTime(const QDateTime &AValue)
{
    // The 0 returned for failure is also the valid value of 1899-12-30 00:00, so a caller that
    // must tell them apart has to check validity first.
    if (!AValue.isValid())
        return 0;
    const QDateTime local = AValue.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    TDateTime result = 0;
    if (!TryEncodeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(),
                           time.second(), time.msec(), result))
        return 0;
    return result;
}

QDateTime DateTimeToQDateTime(TDateTime AValue)
{
    TDateTimeParts parts;
    if (!DecodeDateTime(AValue, parts))
        return {};
    return QDateTime(QDate(parts.Year, parts.Month, parts.Day),
                     QTime(parts.Hour, parts.Minute, parts.Second, parts.MilliSecond),
                     Qt::LocalTime);
}

// Works in place and keeps the length, since each lone half is replaced by one code unit. A high
// half followed by another high half is replaced by itself, and the second is then examined as a
// possible start of a pair.
bool ReplaceBrokenSurrogates(QString &AText)
{
    bool replaced = false;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText.at(i);
        if (c.isHighSurrogate() && i + 1 < AText.size() && AText.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            AText[i] = QChar::ReplacementCharacter;
            replaced = true;
        }
    }
    return replaced;
}

QString FormatDateTimeWith(const QString &AFormat, TDateTime AValue, QChar ADateSeparator,
                           QChar ATimeSeparator)
{
    TDateTimeParts p;
    if (!DecodeDateTime(AValue, p))
        return {};
    // The whole pattern is searched beforehand because the hour is normally printed before the
    // am/pm marker that switches it to twelve hours.
    const bool twelveHour = AFormat.contains(QLatin1String("am/pm"), Qt::CaseInsensitive)
                            || AFormat.contains(QLatin1String("a/p"), Qt::CaseInsensitive);
    const QLocale locale = QLocale::system();
    QString out;
    out.reserve(AFormat.size() + 8);
    bool afterHour = false;
    qsizetype i = 0;
    const qsizetype n = AFormat.size();
    while (i < n) {
        const QChar ch = AFormat.at(i);
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            const qsizetype close = AFormat.indexOf(ch, i + 1);
            // An unclosed quote runs to the end of the pattern; i then passes n and the loop ends.
            const qsizetype end = close < 0 ? n : close;
            out += QStringView(AFormat).mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        if (ch == QLatin1Char('/')) {
            out += ADateSeparator;
            ++i;
            continue;
        }
        if (ch == QLatin1Char(':')) {
            out += ATimeSeparator;
            ++i;
            continue;
        }
        if (!IsAsciiLetter(ch)) {
            out += ch;
            ++i;
            continue;
        }
        const char16_t letter = Lower(ch);
        if (letter == u'a') {
            const bool isPm = p.Hour >= 12;
            if (StartsWithNoCase(AFormat, i, QLatin1String("am/pm"))) {
                // The case of the marker's first letter picks the case of the output: "AM/PM"
                // prints "PM", "am/pm" prints "pm".
                const bool upper = ch == QLatin1Char('A');
                out += upper ? (isPm ? QStringLiteral("PM") : QStringLiteral("AM"))
                             : (isPm ? QStringLiteral("pm") : QStringLiteral("am"));
                i += 5;
                continue;
            }
            if (StartsWithNoCase(AFormat, i, QLatin1String("a/p"))) {
                const bool upper = ch == QLatin1Char('A');
                out += upper ? QChar(isPm ? u'P' : u'A') : QChar(isPm ? u'p' : u'a');
                i += 3;
                continue;
            }
        }
        qsizetype run = 1;
        while (i + run < n && Lower(AFormat.at(i + run)) == letter)
            ++run;
        switch (letter) {
        case u'y':
            out += run <= 2 ? Pad(p.Year % 100, 2) : Pad(p.Year, 4);
            break;
        case u'm':
            // Letter case does not separate month from minute, so context does. In "yyyy-MM-dd
            // hh:mm" the first run follows no hour and is the month, the second follows "hh" and
            // is the minute. In "mm:ss" the coming 's' makes it the minute.
            if (afterHour || NextPatternLetter(AFormat, i + run) == u's') {
                out += run == 1 ? QString::number(p.Minute) : Pad(p.Minute, 2);
            } else if (run <= 2) {
                out += run == 1 ? QString::number(p.Month) : Pad(p.Month, 2);
            } else {
                out += locale.monthName(p.Month,
                                        run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            }
            break;
        case u'd':
            if (run <= 2) {
                out += run == 1 ? QString::number(p.Day) : Pad(p.Day, 2);
            } else {
                const int weekDay = QDate(p.Year, p.Month, p.Day).dayOfWeek();
                out +=
                    locale.dayName(weekDay, run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            }
            break;
        case u'h': {
            int hour = p.Hour;
            if (twelveHour) {
                // Hours 0 and 12 both print as 12, and 15 prints as 3.
                hour = hour % 12;
                if (hour == 0)
                    hour = 12;
            }
            out += run == 1 ? QString::number(hour) : Pad(hour, 2);
            break;
        }
        case u'n':
            out += run == 1 ? QString::number(p.Minute) : Pad(p.Minute, 2);
            break;
        case u's':
            out += run == 1 ? QString::number(p.Second) : Pad(p.Second, 2);
            break;
        case u'z':
            out += run >= 3 ? Pad(p.MilliSecond, 3) : QString::number(p.MilliSecond);
            break;
        default:
            // Letters without a meaning print as they stand, so the T in "yyyy-MM-ddTHH" needs no
            // quotes.
            out += QStringView(AFormat).mid(i, run);
            break;
        }
        // Only date and time letters change the flag. Separators, an am/pm marker or an unknown
        // letter between hour and minute leave it set, so the next 'm' is still read as minutes.
        if (letter == u'h')
            afterHour = true;
        else if (letter == u'y' || letter == u'm' || letter == u'd' || letter == u'n'
                 || letter == u's' || letter == u'z')
            afterHour = false;
        i += run;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------

QString TConvertUtil::DateTimeToStr(TDateTime ADateTime, const QString &AFormat,
                                    QChar ADateSeparator, QChar ATimeSeparator)
{
    return FormatDateTimeWith(AFormat, ADateTime, ADateSeparator, ATimeSeparator);
}

QString TConvertUtil::DateToStr(TDateTime ADate, const QString &AFormat, QChar ADateSeparator)
{
    return FormatDateTimeWith(AFormat, ADate, ADateSeparator, QLatin1Char(':'));
}

QString TConvertUtil::TimeToStr(TDateTime ATime, const QString &AFormat, QChar ATimeSeparator)
{
    return FormatDateTimeWith(AFormat, ATime, QLatin1Char('-'), ATimeSeparator);
}

TDateTime TConvertUtil::StrToDateTime(const QString &AStr, const QString &AFormat,
                                      TDateTime ADefault)
{
    TDateTime result = 0;
    if (TryParseDateTimeText(AStr, AFormat, result))
        return result;
    // Text with these separators that failed above is a malformed date or time, so it is not cut
    // up by position. A dot is not listed, which lets "20240105.101530" go on to the 15-character
    // form.
    if (AStr.contains(QLatin1Char('-')) || AStr.contains(QLatin1Char('/'))
        || AStr.contains(QLatin1Char(':')))
        return ADefault;
    // Digits only: "yyyyMMddHHmmss", or with one separator after the date ("yyyyMMddTHHmmss").
    const QString text = AStr.trimmed();
    const QStringView v(text);
    if (text.size() == 14) {
        if (TryDigitsDateTime(v.mid(0, 4), v.mid(4, 2), v.mid(6, 2), v.mid(8, 2), v.mid(10, 2),
                              v.mid(12, 2), result))
            return result;
        return ADefault;
    }
    // Position 8 is skipped whatever it holds, and anything after the fifteenth character is
    // ignored: "20240105T101530Z" gives 10:15:30 on 5 January 2024.
    if (text.size() >= 15) {
        if (TryDigitsDateTime(v.mid(0, 4), v.mid(4, 2), v.mid(6, 2), v.mid(9, 2), v.mid(11, 2),
                              v.mid(13, 2), result))
            return result;
        return ADefault;
    }
    return ADefault;
}

// The same parse as StrToDateTime: a time in the text is kept in the result, not cut off.
TDateTime TConvertUtil::StrToDate(const QString &AStr, const QString &AFormat, TDateTime ADefault)
{
    return StrToDateTime(AStr, AFormat, ADefault);
}

TDateTime TConvertUtil::StrToTime(const QString &AStr, const QString &AFormat, TDateTime ADefault)
{
    return StrToDateTime(AStr, AFormat, ADefault);
}

int TConvertUtil::TimeZoneBiasMinutes()
{
    // Relaxed order is enough because the number stands alone; no other data is published along
    // with it.
    const int pinned = gBiasOverride.load(std::memory_order_relaxed);
    return pinned != INT_MIN ? pinned : SystemStandardBiasMinutes();
}

void TConvertUtil::SetTimeZoneBiasForTesting(std::optional<int> ABiasMinutes)
{
    gBiasOverride.store(ABiasMinutes.value_or(INT_MIN), std::memory_order_relaxed);
}

TDateTime TConvertUtil::LocalTimeToUTC(TDateTime ALocalDateTime)
{
    return static_cast<double>(static_cast<long double>(ALocalDateTime)
                               + TimeZoneBiasMinutes() * 60.0L / kSecsPerDay);
}

TDateTime TConvertUtil::UTCToLocalTime(TDateTime AUtcDateTime)
{
    return static_cast<double>(static_cast<long double>(AUtcDateTime)
                               - TimeZoneBiasMinutes() * 60.0L / kSecsPerDay);
}

std::int64_t TConvertUtil::DateTimeToUnix(TDateTime ADateTime)
{
    // With a bias of -540, local 1970-01-01 09:00 is 32400000 ms past the epoch's day number, and
    // adding -540 * 60000 brings it to 0. An infinite input ends at the limits of the integer and
    // NaN at 0.
    const long double ms = (static_cast<long double>(ADateTime) - kUnixDateDelta) * kMSecsPerDayInt
                           + TimeZoneBiasMinutes() * 60000.0L;
    // Ties to even (the default rounding). rint gives nearbyint's value without saving and
    // restoring the floating-point environment (a board read converts a stamp per order).
    return Saturated<std::int64_t>(std::rint(ms));
}

TDateTime TConvertUtil::UnixToDateTime(std::int64_t AUnixDate)
{
    // Undoes DateTimeToUnix with the same bias, so changing the pinned bias between the two calls
    // shifts the result. An input of 0 is the epoch itself, not a mark for "no date".
    const long double utcMs =
        static_cast<long double>(AUnixDate) - TimeZoneBiasMinutes() * 60000.0L;
    return static_cast<double>(utcMs / kMSecsPerDayInt + kUnixDateDelta);
}

TDateTime TConvertUtil::FileTimeToDateTime(std::uint64_t AFileTime)
{
    if (AFileTime == 0)
        return 0;
    // 10000 units of 100 ns make a millisecond, and any remainder is dropped. Dividing before the
    // cast keeps even the largest unsigned input within the signed range.
    const auto utcMs = static_cast<qint64>(AFileTime / 10000) - kFileTimeUnixDeltaMs;
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(utcMs, Qt::LocalTime);
    if (!local.isValid())
        return 0;
    return QDateTimeToDateTime(local);
}

std::uint64_t TConvertUtil::DateTimeToFileTime(TDateTime ADateTime)
{
    const QDateTime local = DateTimeToQDateTime(ADateTime);
    if (!local.isValid())
        return 0;
    const qint64 ms = local.toMSecsSinceEpoch() + kFileTimeUnixDeltaMs;
    // Moments before 1601 have no file time; casting the negative count to unsigned would wrap it
    // to a huge one.
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms) * 10000;
}

QString TConvertUtil::DateTimeToYeast(TDateTime ADateTime)
{
    std::int64_t value = DateTimeToUnix(ADateTime);
    QString result;
    result.reserve(7);
    for (int e = 6; e >= 0; --e) {
        // Each character carries 6 bits, highest first, 42 bits in all. The value 100 gives zeros
        // down to weight 64, then digit 1 and remainder 36, hence "000001a".
        const std::int64_t weight = std::int64_t{1} << (6 * e);
        const std::int64_t digit = value / weight;
        value -= digit * weight;
        // A top digit of 64 or more prints as '0' while the lower 42 bits are still encoded; a
        // negative value makes no positive digit and prints as seven zeros.
        result += QChar(digit >= 0 && digit < 64 ? kYeastAlphabet[digit] : u'0');
    }
    return result;
}

TDateTime TConvertUtil::YeastToDateTime(const QString &AYeast)
{
    // The explicit length leaves out the literal's terminating null.
    const QStringView alphabet(kYeastAlphabet, 64);
    // Unsigned, so that a text longer than 64 bits wraps instead of overflowing.
    std::uint64_t value = 0;
    for (QChar ch : AYeast)
        value = value * 64 + static_cast<std::uint64_t>(alphabet.indexOf(ch));
    return UnixToDateTime(static_cast<std::int64_t>(value));
}

QString TConvertUtil::FieldTypeToTypeString(TFieldType AFieldType)
{
    // With no default label, compilers can warn when a new field type is not handled here. Strings
    // and values outside the enumeration share the final return.
    switch (AFieldType) {
    case TFieldType::ftInteger:
        return QStringLiteral("Integer");
    case TFieldType::ftDouble:
        return QStringLiteral("Double");
    case TFieldType::ftBoolean:
        return QStringLiteral("Boolean");
    case TFieldType::ftDateTime:
        return QStringLiteral("TDateTime");
    case TFieldType::ftCoordinate:
        return QStringLiteral("TCoordinate");
    case TFieldType::ftString:
        break;
    }
    return QStringLiteral("String");
}

// Cuts toward zero, so -2.7 gives -2 and not -3.
int TConvertUtil::RoundDown(double AValue)
{
    return Saturated<int>(std::trunc(AValue));
}

int TConvertUtil::RoundUp(double AValue)
{
    const double cut = std::trunc(AValue);
    // One is added only when a positive fraction was cut: 2.1 gives 3, while -2.7 gives -2. The
    // sum is made in floating point, so 2147483647.5 reaches 2147483648 and is then limited to the
    // int maximum.
    return Saturated<int>(static_cast<long double>(cut) + (AValue - cut > 0 ? 1 : 0));
}

TConvertUtil *ConvertUtil()
{
    // Created on the first call and owned by this function; callers must not delete it.
    static TConvertUtil instance;
    return &instance;
}
