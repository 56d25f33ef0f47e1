#pragma once

// Shared pieces of the board tests: the program's kit host on a chosen style set, a current
// store, the order channels, a pinned clock, and orders built from JSON on top of defaults.

#include "CapturingLogger.h"
#include "UOrders.h"
#include "USystemTimes.h"
#include "WindowTests.h"

#include <QString>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace board_test {

using json = nlohmann::ordered_json;

// 2024-06-01 12:00:00 local time, the tests' "now".
[[nodiscard]] TDateTime At(int AHour, int AMinute, int ASecond = 0, int ADay = 1);
[[nodiscard]] std::int64_t UnixMs(TDateTime ADateTime);
[[nodiscard]] TDateTime Now();

// A delivery object; AExtra adds or replaces members.
[[nodiscard]] json Delivery(double AId, const char *AStatus, const char *AType = "AGENCY",
                            const json &AExtra = json::object());
// An order of the channel "marvento" (reject time 8 minutes, reservations due 30 minutes before)
// created a minute ago, for delivery; AJson adds or replaces members.
[[nodiscard]] std::unique_ptr<TOrder> MakeOrder(const json &AJson);
[[nodiscard]] json OrderJson(const json &AJson);

// An accepted order's status member, the base most fixtures start from.
inline const json kAccepted = {{"status", "ACCEPTED"}};

// ABase with AMore's members set on it (added or replaced).
[[nodiscard]] json With(json ABase, const json &AMore);
// The locale text of AKey.
[[nodiscard]] QString T(const char *AKey);

// The capturing logger the program's logger handler writes to in these tests.
[[nodiscard]] TCapturingLogger &Logs();

// Kit host on AStyle, order channels, agencies, a current store, a pinned clock at Now().
class BoardTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<TScopedLocalClock> Clock;
    TDesignSizeScreens Screens;
    QString StyleName = QStringLiteral("default");
    TScopedProgramKitHost ProgramHost{[this] { return StyleName; }};
};

} // namespace board_test
