#pragma once

// Shared pieces of the order actions' tests, on the order windows' support: the stand-in's demo
// store signed in, a main form (the popups' parent and the toasts' dock), and a main-window
// double that records what the actions tell the main window (sync messages, refreshes, left-menu
// refreshes, alarms, going back).

#include "support/OrderWindowTestSupport.h"

#include "MainWindowDouble.h"
#include "StandInSessions.h"
#include "UTypes.Messages.h"

#include <QString>

#include <memory>
#include <vector>

namespace action_test {

using namespace order_window_test;

// The sync message {"eventName", "orderId"[, "deliveryId"]} as the actions send it (no delivery
// id when ADeliveryId is 0).
[[nodiscard]] QString SyncMessageOf(const char *AEvent, double AOrderId, double ADeliveryId = 0);

class OrderActionTest : public OrderWindowTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the stand-in's orders with AOrders (partial orders, times in minutes from now)
    // and reads order AOrderId back as the board would.
    [[nodiscard]] std::unique_ptr<TOrder> SeedAndRead(const json &AOrders, double AOrderId);
    // The stand-in's copy of order AOrderId.
    [[nodiscard]] json ServerOrder(double AOrderId);
    // The text of the toast shown now (empty without one).
    [[nodiscard]] static QString Toast();

    TStandInSession Session;
    std::unique_ptr<TFrameHost> MainForm;
    TMainWindowDouble Main;
    std::vector<QString> SyncMessages;
    std::vector<TRefreshOrderParams> Refreshes;
    std::vector<TRefreshLeftMenuParams> LeftMenus;
    std::vector<TAlarmParams> Alarms;
    int GoBacks = 0;
};

} // namespace action_test
