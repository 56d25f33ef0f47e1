#pragma once

// Date, time and number conversions. Date-times are TDateTime values: local wall-clock days
// since 1899-12-30, the fraction being the time of day.
//
// Two conversions between local time and Unix milliseconds exist on purpose:
// - TConvertUtil::DateTimeToUnix / UnixToDateTime (record fields, the "yeast" code) shift by
//   the time zone's standard bias only, never by a daylight-saving adjustment;
// - DateTimeToUnixMs / UnixMsToDateTime (UJsonUtils.h: request variables, the server's
//   timestamp header) use the local offset in force at that moment.
// Both agree wherever no daylight saving applies.

#include "UTypes.Model.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

// Calendar <-> TDateTime, without any time zone.
[[nodiscard]] TDateTime EncodeDateTime(int AYear, int AMonth, int ADay, int AHour = 0,
                                       int AMinute = 0, int ASecond = 0, int AMilliSecond = 0);
// False for a value outside years 1..9999 or not finite.
[[nodiscard]] bool TryEncodeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMinute,
                                     int ASecond, int AMilliSecond, TDateTime &AResult);
struct TDateTimeParts
{
    int Year = 1899;
    int Month = 12;
    int Day = 30;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int MilliSecond = 0;
};
// Rounds to the millisecond; false for a value outside years 1..9999 or not finite.
[[nodiscard]] bool DecodeDateTime(TDateTime AValue, TDateTimeParts &AParts);

// The wall-clock value of a QDateTime in local time (the QDateTime is converted to local time
// first); 0 for an invalid QDateTime.
[[nodiscard]] TDateTime QDateTimeToDateTime(const QDateTime &AValue);
// A local QDateTime of the wall-clock value; invalid when the value cannot be decoded.
[[nodiscard]] QDateTime DateTimeToQDateTime(TDateTime AValue);

// Formats with the pattern letters yyyy/yy, M/MM (MMM/MMMM month names), d/dd (ddd/dddd day
// names), h/hh or H/HH, n/nn or m/mm after an hour (or before seconds), s/ss, z/zzz and
// "am/pm"; letters are case-insensitive. "/" prints ADateSeparator, ":" prints
// ATimeSeparator, text in quotes and every other character prints as itself. Needs no global
// state, so any thread may call it. Empty for a value that cannot be decoded.
[[nodiscard]] QString FormatDateTimeWith(const QString &AFormat, TDateTime AValue,
                                         QChar ADateSeparator, QChar ATimeSeparator);

// Replaces every surrogate of AText that is not half of a pair (half a character, as a cut emoji
// leaves) by U+FFFD; true when it replaced any.
bool ReplaceBrokenSurrogates(QString &AText);

class TConvertUtil final
{
public:
    [[nodiscard]] static QString DateTimeToStr(TDateTime ADateTime, const QString &AFormat,
                                               QChar ADateSeparator, QChar ATimeSeparator);
    [[nodiscard]] static QString DateToStr(TDateTime ADate, const QString &AFormat,
                                           QChar ADateSeparator);
    [[nodiscard]] static QString TimeToStr(TDateTime ATime, const QString &AFormat,
                                           QChar ATimeSeparator);

    // Tolerant parse: a date and/or time in the order of AFormat's y, M and d letters (parts
    // separated by "-", "/" or "."; time as H:mm[:ss[.zzz]]); else, for a text without "-",
    // "/" and ":", 14 digits "yyyyMMddHHmmss" or 15+ characters with one separator at position
    // 9; otherwise ADefault.
    [[nodiscard]] static TDateTime StrToDateTime(const QString &AStr, const QString &AFormat,
                                                 TDateTime ADefault = 0);
    [[nodiscard]] static TDateTime StrToDate(const QString &AStr, const QString &AFormat,
                                             TDateTime ADefault = 0);
    [[nodiscard]] static TDateTime StrToTime(const QString &AStr, const QString &AFormat,
                                             TDateTime ADefault = 0);

    // Unix milliseconds of a local date-time through the standard bias (ties to even).
    [[nodiscard]] static std::int64_t DateTimeToUnix(TDateTime ADateTime);
    [[nodiscard]] static TDateTime UnixToDateTime(std::int64_t AUnixDate);
    [[nodiscard]] static TDateTime LocalTimeToUTC(TDateTime ALocalDateTime);
    [[nodiscard]] static TDateTime UTCToLocalTime(TDateTime AUtcDateTime);

    // A file time: UTC, 100-ns units since 1601-01-01. 0 <-> 0.
    [[nodiscard]] static TDateTime FileTimeToDateTime(std::uint64_t AFileTime);
    [[nodiscard]] static std::uint64_t DateTimeToFileTime(TDateTime ADateTime);

    // Seven-character base-64 code of the Unix milliseconds.
    [[nodiscard]] static QString DateTimeToYeast(TDateTime ADateTime);
    [[nodiscard]] static TDateTime YeastToDateTime(const QString &AYeast);

    [[nodiscard]] static QString FieldTypeToTypeString(TFieldType AFieldType);
    [[nodiscard]] static int RoundDown(double AValue);
    [[nodiscard]] static int RoundUp(double AValue);

    // The time zone's standard bias in minutes (UTC = local + bias; -540 for UTC+9), read once
    // from the system zone. Tests may pin it; std::nullopt returns to the system's.
    [[nodiscard]] static int TimeZoneBiasMinutes();
    static void SetTimeZoneBiasForTesting(std::optional<int> ABiasMinutes);
};

// The shared instance (the class keeps no state; calls may also go through the class).
[[nodiscard]] TConvertUtil *ConvertUtil();
