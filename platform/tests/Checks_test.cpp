/*
 * Tests the check macro through a sink that copies failures into gReports, where a test can read
 * them. The fixture empties that list and installs the sink before a test, then puts the previous
 * sink back, so the recording does not outlast the test.
 */
#include "UChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TReport
{
    std::string Condition;
    std::string File;
    int Line = 0;
};

std::vector<TReport> gReports;

void RecordFailure(const TCheckFailure &AFailure)
{
    gReports.push_back(
        {std::string(AFailure.Condition), std::string(AFailure.File), AFailure.Line});
}

class Checks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gReports.clear();
        FPrevious = InstallCheckSink(&RecordFailure);
    }
    void TearDown() override { InstallCheckSink(FPrevious); }

private:
    TCheckSink FPrevious = nullptr;
};

int ItemAt(const std::vector<int> &AItems, int AIndex)
{
    DALVENOR_CHECK(AIndex >= 0 && AIndex < static_cast<int>(AItems.size()), return -1);
    return AItems[static_cast<std::size_t>(AIndex)];
}

TEST_F(Checks, AFailedCheckReportsConditionFileAndLineAndTakesItsFallback)
{
    EXPECT_EQ(ItemAt({10, 20}, 5), -1);
    ASSERT_EQ(gReports.size(), 1u);
    // The expected text is the condition as written in ItemAt, so rewording the check there means
    // changing it here too.
    EXPECT_EQ(gReports[0].Condition, "AIndex >= 0 && AIndex < static_cast<int>(AItems.size())");
    EXPECT_NE(gReports[0].File.find("Checks_test.cpp"), std::string::npos);
    EXPECT_GT(gReports[0].Line, 0);
}

TEST_F(Checks, AHoldingCheckReportsNothing)
{
    EXPECT_EQ(ItemAt({10, 20}, 1), 20);
    EXPECT_TRUE(gReports.empty());
}

TEST_F(Checks, TheFallbackMaySkipOneItemOfALoop)
{
    int sum = 0;
    for (const int value : {1, -1, 2}) {
        // The fallback acts on the loop itself: -1 is reported and skipped, leaving 1 + 2 = 3.
        DALVENOR_CHECK(value > 0, continue);
        sum += value;
    }
    EXPECT_EQ(sum, 3);
    EXPECT_EQ(gReports.size(), 1u);
}

} // namespace
