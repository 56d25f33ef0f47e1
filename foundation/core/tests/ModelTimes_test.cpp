// Date-time fields of records. Runs under Asia/Seoul and again under Europe/Berlin.

#include "support/TestRecords.h"
#include "support/TestZones.h"

#include "UConvertUtils.h"
#include "UJsonUtils.h"

#include <gtest/gtest.h>

using json = nlohmann::ordered_json;

TEST(ModelTimes, RecordFieldsConvertThroughTheStandardBias)
{
    struct TCase
    {
        std::int64_t Ms;
        int SeoulHour;
        int BerlinHour; // standard time all year
        int Year;
        int Month;
        int Day;
    };
    const TCase cases[] = {
        {1704110400000, 21, 13, 2024, 1, 1}, // 2024-01-01 12:00 UTC
        {1719835200000, 21, 13, 2024, 7, 1}, // 2024-07-01 12:00 UTC (summer in Berlin)
    };
    for (const TCase &c : cases) {
        TTestRecord record;
        ASSERT_TRUE(record.FromJson(json{{"createdAt", c.Ms}}));
        const int hour = IsBerlin() ? c.BerlinHour : c.SeoulHour;
        EXPECT_NEAR(record.CreatedAt(), EncodeDateTime(c.Year, c.Month, c.Day, hour, 0),
                    kOneMs / 10)
            << c.Ms;
        EXPECT_EQ(record.ToJson()["createdAt"], c.Ms) << "written back unchanged";
    }
}

TEST(ModelTimes, RecordAndRequestConversionsAgreeWithoutDaylightSaving)
{
    TTestRecord record;
    ASSERT_TRUE(record.FromJson(json{{"createdAt", 1719835200000}}));
    json variables = json::object();
    SetJsonPathDateTime(variables, QStringLiteral("at"), record.CreatedAt());
    const double sent = variables["at"].get<double>();
    // Seoul has no daylight saving: both conversions agree. In Berlin's summer the record's
    // standard-time value is an hour behind the wall clock of the moment.
    EXPECT_EQ(sent, IsBerlin() ? 1719835200000.0 - 3600000.0 : 1719835200000.0);
}

TEST(ModelTimes, MillisecondsSurviveAReadWriteCycle)
{
    for (std::int64_t ms = 1700000000000; ms < 1700000000000 + 2000; ms += 13) {
        TTestRecord record;
        ASSERT_TRUE(record.FromJson(json{{"createdAt", ms}}));
        ASSERT_EQ(record.ToJson()["createdAt"], ms);
    }
}
