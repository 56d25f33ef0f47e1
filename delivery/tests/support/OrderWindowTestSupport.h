#pragma once

// Shared pieces of the order windows' tests (the delivery blocks and the order sheet), on the
// window test kit (WindowTests.h): the program's kit host on a chosen style set at design size,
// the agency catalogue, a current store built from JSON, a pinned clock, orders built from JSON,
// the capturing logger and a host window of the style's background for frames. The entry tests
// compile this file too.

#include "CapturingLogger.h"
#include "UFendixFormBases.h"
#include "UOrders.h"
#include "USystemTimes.h"
#include "WindowTests.h"

#include <QString>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

class QWidget;
class TFendixPanel;

namespace order_window_test {

using json = nlohmann::ordered_json;

// A local date-time.
[[nodiscard]] TDateTime At(int AYear, int AMonth, int ADay, int AHour, int AMinute,
                           int ASecond = 0);
[[nodiscard]] std::int64_t UnixMs(TDateTime ADateTime);
// The tests' "now": 2026-03-14 12:00 local time.
[[nodiscard]] TDateTime Now();
// Now() moved by AMinutes.
[[nodiscard]] TDateTime MinutesFromNow(double AMinutes);

// The locale text of AKey.
[[nodiscard]] QString T(const char *AKey);
// ABase with AMore's members set on it.
[[nodiscard]] json With(json ABase, const json &AMore);
// An order read from AJson (asserting that it reads).
[[nodiscard]] std::unique_ptr<TOrder> MakeOrder(const json &AJson);
// A delivery status entry of ADeliveryId at ATime.
[[nodiscard]] json StatusEntry(double ADeliveryId, const char *AStatus, TDateTime ATime);

// The delivery agency catalogue: "marvento", "qorvan" and "unknown".
void UseDeliveryAgencies();
// Store 101 as the signed-in user's current store, with AStore's members on the defaults (an
// approved store, prepare time 10).
void UseStore(const json &AStore);

// The capturing logger the program's logger handler writes to in these tests.
[[nodiscard]] TCapturingLogger &Logs();

// A window of the style set's background to show frames on (made with MakeFrameHost).
class TFrameHost final : public TFendixFormBase
{
public:
    TFrameHost();
    TFendixPanel *Back;

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
};
[[nodiscard]] std::unique_ptr<TFrameHost> MakeFrameHost(int AWidth, int AHeight);

// The program's kit host on a style set, design-size screens, the agencies, store 101 and the
// clock pinned at Now().
class OrderWindowTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<TScopedLocalClock> Clock;
    TDesignSizeScreens Screens;
    // The style set of the forms made from now on.
    QString StyleName = QStringLiteral("default");
    TScopedProgramKitHost ProgramHost{[this] { return StyleName; }};
    std::size_t FLogStart = 0;

    // Entries of ACode logged since the test began.
    [[nodiscard]] int LogCount(const QString &ACode) const;
    // Everything logged since the test began, one line per entry.
    [[nodiscard]] QString LogText() const;
};

} // namespace order_window_test
