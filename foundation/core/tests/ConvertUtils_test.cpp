// Runs under Asia/Seoul and again under Europe/Berlin (daylight saving).

#include "support/TestZones.h"

#include "UConvertUtils.h"
#include "USystemTimes.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Server clock

TEST(SystemClock, BeforeAnySyncSystemNowIsThePcTime)
{
    // The span sits behind SystemTime() and outlives a test, so it is zeroed first: one left by an
    // earlier test would move SystemNow() away from pcNow.
    SystemTime()->SetTimeSpan(0);
    const TDateTime pcNow = EncodeDateTime(2024, 3, 1, 12, 0, 0);
    TScopedLocalClock clock(pcNow);
    EXPECT_EQ(SystemNow(), pcNow);
    EXPECT_EQ(LocalNow(), pcNow);
}

// Synchrorize takes the server's time and keeps its distance from the local clock: 12:01:30 less
// 12:00:00 is a span of 90 s. The span is an offset and no frozen time, so 30 s later SystemNow()
// gives 12:02:00.
TEST(SystemClock, SyncNinetySecondsAheadMovesSystemNowAhead)
{
    const TDateTime pcNow = EncodeDateTime(2024, 3, 1, 12, 0, 0);
    TScopedLocalClock clock(pcNow);
    SystemTime()->Synchrorize(pcNow + 90.0 / 86400.0);
    EXPECT_NEAR(SystemTime()->TimeSpan(), 90.0 / 86400.0, kOneMs / 10);
    clock.AdvanceSeconds(30);
    EXPECT_NEAR(SystemNow(), pcNow + 120.0 / 86400.0, kOneMs / 10);
    // Dropping the span leaves the 30 s the local clock has moved, so 12:00:30 is expected. It
    // also keeps the span from reaching later tests.
    SystemTime()->SetTimeSpan(0);
    EXPECT_NEAR(SystemNow(), pcNow + 30.0 / 86400.0, kOneMs / 10);
}

// Puts one SystemNow() reading between two readings of the real clock. QDateTime keeps whole
// milliseconds, hence the margin of one on either side.
TEST(SystemClock, WithoutAnInjectedClockFollowsTheRealClock)
{
    SystemTime()->SetTimeSpan(0);
    const TDateTime before = QDateTimeToDateTime(QDateTime::currentDateTime());
    const TDateTime now = SystemNow();
    const TDateTime after = QDateTimeToDateTime(QDateTime::currentDateTime());
    EXPECT_GE(now, before - kOneMs);
    EXPECT_LE(now, after + kOneMs);
}

// Workers 0 and 2 keep writing the span while workers 1, 3 and the main thread read it. No value
// is compared, because what a reader gets depends on the interleaving; the test passes by running
// to its end.
TEST(SystemClock, SyncAndReadFromManyThreads)
{
    TScopedLocalClock clock(EncodeDateTime(2024, 3, 1));
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        // The index is captured by value because the loop changes it while the threads run. The
        // flag is captured by reference, so the threads must be joined before it goes out of
        // scope.
        threads.emplace_back([i, &stop] {
            while (!stop.load()) {
                if (i % 2 == 0)
                    SystemTime()->Synchrorize(EncodeDateTime(2024, 3, 1) + i / 86400.0);
                else
                    (void)SystemNow();
            }
        });
    }
    std::this_thread::yield();
    for (int i = 0; i < 2000; ++i)
        (void)SystemNow();
    // Has to come before the joins: the workers loop until they see it, so a join without it would
    // never return.
    stop = true;
    for (auto &thread : threads)
        thread.join();
    // Only after the joins, since a running worker could set a span again. Which one is left
    // depends on the last writer: worker 0 syncs to the clock's own time, worker 2 to two seconds
    // later.
    SystemTime()->SetTimeSpan(0);
    SUCCEED();
}

// ---------------------------------------------------------------------------------------------
// Calendar values

TEST(DateTimeValues, EncodeDecodeAndQDateTime)
{
    // Fixes the epoch: day 0 is 1899-12-30, and kUnixDateDelta is the number of days from there to
    // 1970-01-01. On the 2024 date the day count is 45315 and 18:00 adds 18/24 = 0.75.
    EXPECT_EQ(EncodeDateTime(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDateTime(1970, 1, 1), kUnixDateDelta);
    EXPECT_DOUBLE_EQ(EncodeDateTime(2024, 1, 24, 18, 0), 45315.75);
    // Before day 0 the fraction still counts forward from midnight.
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6, 0), -1.25);
    TDateTimeParts parts;
    // The whole part and the fraction have to be split by truncation: -1 is 29 December and 0.25
    // of a day is 06:00. Flooring -1.25 to -2 would give 28 December, 18:00.
    ASSERT_TRUE(DecodeDateTime(-1.25, parts));
    EXPECT_EQ(parts.Day, 29);
    EXPECT_EQ(parts.Hour, 6);
    // One millisecond before midnight on a leap day: a decode that cuts the fraction could lose
    // the last millisecond, and one that rounds too far would land on 1 March.
    ASSERT_TRUE(DecodeDateTime(EncodeDateTime(2024, 2, 29, 23, 59, 59, 999), parts));
    EXPECT_EQ(parts.MilliSecond, 999);
    EXPECT_EQ(parts.Second, 59);

    // A July date, so Berlin is in summer time. The conversion has to carry the clock fields over
    // as they are; applying a UTC offset would shift the hour.
    const QDateTime local(QDate(2024, 7, 1), QTime(13, 14, 15, 16), Qt::LocalTime);
    EXPECT_DOUBLE_EQ(QDateTimeToDateTime(local), EncodeDateTime(2024, 7, 1, 13, 14, 15, 16));
    EXPECT_EQ(DateTimeToQDateTime(EncodeDateTime(2024, 7, 1, 13, 14, 15, 16)), local);
}

// ---------------------------------------------------------------------------------------------
// Formatting and parsing

TEST(ConvertUtil, FormatsWithTheCallsSeparators)
{
    // Hour, minute and second are different single digits, so both a missing leading zero and two
    // swapped fields show in the result; 42 ms has to become 042.
    const TDateTime value = EncodeDateTime(2024, 1, 24, 7, 5, 9, 42);
    struct TCase
    {
        const char *Format;
        char DateSeparator;
        char TimeSeparator;
        const char *Expected;
    };
    // The slash in a format gives way to the date separator and the colon to the time separator.
    // Upper-case MM is the month and mm the minutes, even with no hour before it; n also means
    // minutes. Single letters drop the leading zero, and quoted text is copied without its quotes.
    const TCase cases[] = {
        {"yyyy/MM/dd HH:mm", '.', ':', "2024.01.24 07:05"},
        {"yyyy-MM-dd HH:mm", '-', ':', "2024-01-24 07:05"},
        {"yyyy-MM-dd HH:mm:ss", '-', ':', "2024-01-24 07:05:09"},
        {"HH:mm", '-', '.', "07.05"},
        {"mm:ss", '-', ':', "05:09"},
        {"yyyyMMddHHmmsszzz", '-', ':', "20240124070509042"},
        {"M/d h:n", '/', ':', "1/24 7:5"},
        {"yy/MM/dd", '/', ':', "24/01/24"},
        {"hh:nn am/pm", '-', ':', "07:05 am"},
        {"'at' HH", '-', ':', "at 07"},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(TConvertUtil::DateTimeToStr(value, QString::fromUtf8(c.Format),
                                              QLatin1Char(c.DateSeparator),
                                              QLatin1Char(c.TimeSeparator)),
                  QString::fromUtf8(c.Expected))
            << c.Format;
    }
    // Letters that are no format codes pass through without quotes.
    EXPECT_EQ(TConvertUtil::DateTimeToStr(value, QStringLiteral("MM월 dd일 HH:mm"),
                                          QLatin1Char('-'), QLatin1Char(':')),
              QStringLiteral("01월 24일 07:05"));
    EXPECT_EQ(TConvertUtil::DateToStr(value, QStringLiteral("yyyy/MM/dd"), QLatin1Char('.')),
              QStringLiteral("2024.01.24"));
    EXPECT_EQ(TConvertUtil::TimeToStr(value, QStringLiteral("HH:mm"), QLatin1Char('|')),
              QStringLiteral("07|05"));
    // 1e12 days lie billions of years ahead, so there are no calendar fields to print and the
    // result is an empty string.
    EXPECT_TRUE(TConvertUtil::DateTimeToStr(1e12, QStringLiteral("yyyy"), QLatin1Char('-'),
                                            QLatin1Char(':'))
                    .isEmpty());
}

TEST(ConvertUtil, TolerantParse)
{
    // No text in the table stands for day 123, so a result of 123 can only mean that the parse
    // gave up.
    const TDateTime fallback = 123.0;
    const TDateTime expected = EncodeDateTime(2024, 1, 24, 7, 5, 9);
    struct TCase
    {
        const char *Text;
        const char *Format;
        TDateTime Expected;
    };
    // Fourteen digits, with or without a T after the date, are read as a full stamp whatever the
    // format says, and outer spaces are dropped; ten digits are refused. A date alone means
    // midnight, and a time alone gives just the day fraction. One field out of range, such as
    // month 13 or hour 25, refuses the whole text instead of keeping the valid date.
    const TCase cases[] = {
        {"20240124070509", "yyyy-MM-dd", expected},
        {"20240124070509", "dd.MM.yyyy", expected},
        {"20240124T070509", "yyyy-MM-dd", expected},
        {" 20240124T070509 ", "yyyy-MM-dd", expected},
        {"2024012407", "yyyy-MM-dd", fallback},
        {"2024-13-01", "yyyy-MM-dd", fallback},
        {"2024-01-24 07:05:09", "yyyy-MM-dd", expected},
        {"2024/01/24 07:05:09", "yyyy-MM-dd", expected},
        {"2024-01-24", "yyyy-MM-dd", EncodeDateTime(2024, 1, 24)},
        {"24.01.2024", "dd.MM.yyyy", EncodeDateTime(2024, 1, 24)},
        {"07:00", "HH:mm", 7.0 / 24.0},
        {"2024-01-24 7:05", "yyyy-MM-dd", EncodeDateTime(2024, 1, 24, 7, 5)},
        {"2024-01-24 25:00", "yyyy-MM-dd", fallback},
        {"20241324070509", "yyyy-MM-dd", fallback},
        {"", "yyyy-MM-dd", fallback},
        {"letters", "yyyy-MM-dd", fallback},
    };
    for (const TCase &c : cases) {
        EXPECT_DOUBLE_EQ(TConvertUtil::StrToDateTime(QString::fromUtf8(c.Text),
                                                     QString::fromUtf8(c.Format), fallback),
                         c.Expected)
            << c.Text;
    }
    // With no fallback passed, a refused text gives 0.0, which is also a real value, midnight on
    // 1899-12-30, so a caller can't tell the two apart.
    EXPECT_EQ(TConvertUtil::StrToDate(QStringLiteral("x"), QStringLiteral("yyyy-MM-dd")), 0.0);
    EXPECT_DOUBLE_EQ(TConvertUtil::StrToTime(QStringLiteral("07:00"), QStringLiteral("HH:mm")),
                     7.0 / 24.0);
}

// ---------------------------------------------------------------------------------------------
// Unix milliseconds through the standard bias

TEST(ConvertUtil, StandardBiasOfTheZone)
{
    // The bias is UTC minus local time in minutes, so zones east of Greenwich are negative: nine
    // hours give -540. Berlin stays at -60 in summer too.
    const int expected = IsBerlin() ? -60 : -540;
    EXPECT_EQ(TConvertUtil::TimeZoneBiasMinutes(), expected);
}

TEST(ConvertUtil, UnixZeroIsTheStandardOffsetAfterMidnight)
{
    const int hours = -TConvertUtil::TimeZoneBiasMinutes() / 60;
    // A day fraction such as 1/24 has no exact double, so dates are compared with a tolerance;
    // Unix milliseconds are integers and compared exactly.
    EXPECT_NEAR(TConvertUtil::UnixToDateTime(0), EncodeDateTime(1970, 1, 1, hours, 0), kOneMs / 10);
    EXPECT_EQ(TConvertUtil::DateTimeToUnix(EncodeDateTime(1970, 1, 1, hours, 0)), 0);
}

TEST(ConvertUtil, RecordConversionIgnoresDaylightSaving)
{
    // 2024-07-01 12:00 UTC: Seoul shows 21:00; Berlin's standard bias gives 13:00 (not the
    // 14:00 of summer time): record fields use the standard bias only.
    const std::int64_t ms = 1719835200000;
    const TDateTime local = TConvertUtil::UnixToDateTime(ms);
    EXPECT_NEAR(local, EncodeDateTime(2024, 7, 1, IsBerlin() ? 13 : 21, 0), kOneMs / 10);
    // The way back applies the same bias. If one direction used the summer offset, the result
    // would be 3600000 ms off in Berlin.
    EXPECT_EQ(TConvertUtil::DateTimeToUnix(local), ms);
}

// Most milliseconds have no exact double as a fraction of a day, so the way back must round to the
// nearest one; cutting could come out 1 ms short. The last value lies a day before 1970 and checks
// negative input.
TEST(ConvertUtil, UnixRoundTripsForWholeMilliseconds)
{
    for (std::int64_t ms :
         {std::int64_t{0}, std::int64_t{1}, std::int64_t{999}, std::int64_t{1700000000000},
          std::int64_t{1700000000001}, std::int64_t{1711846799999}, std::int64_t{4102444800000},
          std::int64_t{-86400000}}) {
        EXPECT_EQ(TConvertUtil::DateTimeToUnix(TConvertUtil::UnixToDateTime(ms)), ms) << ms;
    }
    // A step of 7 shares no factor with 10, so every last digit turns up. ASSERT ends the run at
    // the first mismatch instead of reporting hundreds.
    for (std::int64_t ms = 1700000000000; ms < 1700000000000 + 5000; ms += 7)
        ASSERT_EQ(TConvertUtil::DateTimeToUnix(TConvertUtil::UnixToDateTime(ms)), ms) << ms;
}

TEST(ConvertUtil, UnixMillisecondsOfDatesPastTheirRangeStayDefined)
{
    // A stamp the server sent at the edge of its range, or a date no calendar holds, converts
    // to the nearest Unix milliseconds there are (no time at all for a value that is no
    // number) instead of an undefined conversion.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    struct TCase
    {
        const char *Name;
        TDateTime Value;
        std::int64_t Expected;
    };
    const TCase cases[] = {
        {"huge", 1e300, kMax},
        {"hugeNegative", -1e300, kMin},
        {"infinite", HUGE_VAL, kMax},
        {"infiniteNegative", -HUGE_VAL, kMin},
        {"notANumber", std::nan(""), 0},
        {"largestStamp", TConvertUtil::UnixToDateTime(kMax), kMax},
        {"smallestStamp", TConvertUtil::UnixToDateTime(kMin), kMin},
    };
    for (const TCase &c : cases) {
        // The largest stamp is about 1.07e11 days, where neighbouring doubles lie 2^-16 of a day,
        // some 1.3 s, apart. The tolerance of 10000000 ms, or 10000 s, covers that and the
        // roundings on the way.
        const std::int64_t ms = TConvertUtil::DateTimeToUnix(c.Value);
        // The largest stamps come back within the precision a day number keeps there.
        if (c.Expected == kMax)
            EXPECT_GT(ms, kMax - 10000000) << c.Name;
        else if (c.Expected == kMin)
            EXPECT_LT(ms, kMin + 10000000) << c.Name;
        else
            EXPECT_EQ(ms, c.Expected) << c.Name;
        // Seven base-64 digits hold 42 bits, too few for the extreme values, so only the fixed
        // length is checked, not the digits.
        EXPECT_EQ(TConvertUtil::DateTimeToYeast(c.Value).size(), 7) << c.Name;
    }
}

TEST(ConvertUtil, YeastCodeOfALongTextStaysDefined)
{
    // Twenty characters hold more than 64 bits: the value wraps instead of overflowing.
    const TDateTime value = TConvertUtil::YeastToDateTime(QString(20, QLatin1Char('_')));
    EXPECT_TRUE(std::isfinite(value));
}

TEST(ConvertUtil, PinnedBiasActsLikeSeoulAnywhere)
{
    // The pinned bias is static state that every later conversion uses, so the next three checks
    // give the same numbers in both zones. Noon UTC is 0.5, and 540/1440 = 0.375 more makes 0.875,
    // or 21:00.
    TConvertUtil::SetTimeZoneBiasForTesting(-540);
    EXPECT_NEAR(TConvertUtil::UnixToDateTime(0), EncodeDateTime(1970, 1, 1, 9, 0), kOneMs / 10);
    EXPECT_NEAR(TConvertUtil::UTCToLocalTime(0.5), 0.875, 1e-12);
    EXPECT_NEAR(TConvertUtil::LocalTimeToUTC(0.875), 0.5, 1e-12);
    // Has to run before the test ends, or later tests would compute with Seoul's bias in Berlin.
    // The checks above are EXPECTs, so a failure among them doesn't skip it.
    TConvertUtil::SetTimeZoneBiasForTesting(std::nullopt);
    EXPECT_EQ(TConvertUtil::TimeZoneBiasMinutes(), IsBerlin() ? -60 : -540);
}

TEST(ConvertUtil, YeastCodeRoundTrips)
{
    const TDateTime value = TConvertUtil::UnixToDateTime(1700000000000);
    // The code is written from Unix milliseconds, so it is the same in both zones. 1700000000000
    // divided by 64^6 is 24, whose digit is O when 0-9 are followed by A-Z; the last digit is 0
    // because the number is divisible by 64.
    EXPECT_EQ(TConvertUtil::DateTimeToYeast(value), QStringLiteral("OlFvMW0"));
    EXPECT_EQ(
        TConvertUtil::DateTimeToUnix(TConvertUtil::YeastToDateTime(QStringLiteral("OlFvMW0"))),
        1700000000000);
    // Short values are padded with zeros to the full seven characters.
    EXPECT_EQ(TConvertUtil::DateTimeToYeast(TConvertUtil::UnixToDateTime(0)),
              QStringLiteral("0000000"));
}

TEST(ConvertUtil, FileTimes)
{
    // Zero gives day 0 and not 1601-01-01, where file times start counting.
    EXPECT_EQ(TConvertUtil::FileTimeToDateTime(0), 0.0);
    // 1970-01-01 00:00 UTC as a file time.
    const std::uint64_t unixEpoch = 116444736000000000ULL;
    const TDateTime local = TConvertUtil::FileTimeToDateTime(unixEpoch);
    EXPECT_NEAR(local, EncodeDateTime(1970, 1, 1, IsBerlin() ? 1 : 9, 0), kOneMs / 10);
    EXPECT_EQ(TConvertUtil::DateTimeToFileTime(local), unixEpoch);
    // Summer in Berlin: file times follow the offset of their moment.
    const std::uint64_t summer = unixEpoch + 1719835200000ULL * 10000;
    // The same moment gives 13:00 in Berlin through UnixToDateTime. A local time made from a file
    // time must therefore go back through DateTimeToFileTime; DateTimeToUnix would be an hour off
    // in summer.
    EXPECT_NEAR(TConvertUtil::FileTimeToDateTime(summer),
                EncodeDateTime(2024, 7, 1, IsBerlin() ? 14 : 21, 0), kOneMs / 10);
}

TEST(ConvertUtil, Rounding)
{
    struct TCase
    {
        double Value;
        int Up;
        int Down;
    };
    // RoundUp goes towards positive infinity, however small the fraction: 0.0001 gives 1.
    // RoundDown drops the fraction and so goes towards zero, which is why -2.5 gives -2 from both,
    // not -3. Rounding 2147483647.5 up would need 2147483648, one past INT_MAX, so it is held
    // there.
    const TCase cases[] = {{2.0, 2, 2},
                           {2.1, 3, 2},
                           {-2.5, -2, -2},
                           {-2.0, -2, -2},
                           {0.0, 0, 0},
                           {0.0001, 1, 0},
                           {-0.9, 0, 0},
                           // Past the integer range: the nearest integer there is.
                           {1e10, INT_MAX, INT_MAX},
                           {-1e10, INT_MIN, INT_MIN},
                           {2147483647.5, INT_MAX, INT_MAX},
                           {HUGE_VAL, INT_MAX, INT_MAX},
                           {std::nan(""), 0, 0}};
    for (const TCase &c : cases) {
        EXPECT_EQ(TConvertUtil::RoundUp(c.Value), c.Up) << c.Value;
        EXPECT_EQ(TConvertUtil::RoundDown(c.Value), c.Down) << c.Value;
    }
}

TEST(ConvertUtil, FieldTypeNames)
{
    EXPECT_EQ(TConvertUtil::FieldTypeToTypeString(TFieldType::ftInteger),
              QStringLiteral("Integer"));
    EXPECT_EQ(TConvertUtil::FieldTypeToTypeString(TFieldType::ftDateTime),
              QStringLiteral("TDateTime"));
    EXPECT_EQ(TConvertUtil::FieldTypeToTypeString(TFieldType::ftCoordinate),
              QStringLiteral("TCoordinate"));
    EXPECT_EQ(TConvertUtil::FieldTypeToTypeString(TFieldType::ftString), QStringLiteral("String"));
    EXPECT_EQ(ConvertUtil(), ConvertUtil());
}

// ---------------------------------------------------------------------------------------------

TEST(NumberLocale, NumbersStayInTheCLocaleUnderAGermanUserLocale)
{
    // A default-constructed QLocale takes the current default, so this must come before
    // setDefault.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const char *previousC = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because setlocale returns a pointer into storage that a later setlocale call may
    // overwrite.
    const std::string savedC = previousC != nullptr ? previousC : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // may be missing on the machine; Qt's is set

    EXPECT_EQ(FloatToStrGeneral(37.5665), QStringLiteral("37.5665"));
    EXPECT_EQ(TCoordinate::Create(37.5, 127.1).ToString(), QStringLiteral("37.5;127.1"));
    EXPECT_DOUBLE_EQ(StrToFloatDefC(u"1.5", 0), 1.5);
    // A comma is no decimal point even under the German locale, and the text is refused as a
    // whole: the default -1 comes back, not 1 or 1.5.
    EXPECT_DOUBLE_EQ(StrToFloatDefC(u"1,5", -1), -1.0);
    EXPECT_EQ(JsonFloat(2.25).dump(), "2.25");

    // Both locales are process-wide, so they are put back for the tests that follow.
    std::setlocale(LC_NUMERIC, savedC.c_str());
    QLocale::setDefault(previous);
}
