// The main window's figures of the current orders and the order notifications after replies
// about named orders: whatever changed (an order accepted, its delivery failed, cancelled,
// allocated or picked up, an order rejected, added, taken off, several at once, one added
// without being named), the update shows exactly what a full recount shows, and the targeted
// synchronisation of the notifications leaves what a full one leaves.

#include "support/BoardTestSupport.h"

#include "UCurrentOrderTallies.h"
#include "UFrameCurrentOrders.h"
#include "UOrderLists.h"
#include "UOrderNotificationHandlers.h"
#include "UWidgetLayouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace board_test;

// Six orders waiting for acceptance (25 to 30, the first past its time), accepted orders with a
// delivery accepted (31, 32), allocated with a pickup in 20 minutes (35, 36), picked up (38),
// refused (40) and cancelled (41), and accepted orders waiting for a delivery request (1 to 4).
json TallyBoard()
{
    json orders = json::array();
    for (int i = 1; i <= 4; ++i)
        orders.push_back(OrderJson(With(kAccepted, {{"orderId", i}})));
    for (int i = 25; i <= 30; ++i)
        orders.push_back(
            OrderJson({{"orderId", i}, {"createdAt", UnixMs(At(11, 52) + (i - 25) / 1440.0)}}));
    const auto withDelivery = [](int AId, const char *AStatus) {
        return OrderJson(With(
            kAccepted,
            {{"orderId", AId},
             {"deliveries", json::array({Delivery(AId, AStatus, "AGENCY",
                                                  {{"pickupExpectedAt", UnixMs(At(12, 20))}})})}}));
    };
    for (int i : {31, 32})
        orders.push_back(withDelivery(i, "ACCEPTED"));
    for (int i : {35, 36})
        orders.push_back(withDelivery(i, "ALLOCATED"));
    orders.push_back(withDelivery(38, "PICKUP_FINISHED"));
    orders.push_back(withDelivery(40, "REJECTED"));
    orders.push_back(withDelivery(41, "CANCELED"));
    return orders;
}

// Replaces the content of order AId as a read of the whole order does.
void ReadAgain(TOrderList &AOrders, double AId, const json &AOrder)
{
    TOrder *order = AOrders.GetOrder(AId);
    ASSERT_NE(order, nullptr) << AId;
    ASSERT_TRUE(order->FromJson(OrderJson(With(AOrder, {{"orderId", AId}}))));
}

json AcceptedWithDelivery(double AId, const char *AStatus)
{
    return With(kAccepted, {{"deliveries",
                             json::array({Delivery(AId, AStatus, "AGENCY",
                                                   {{"pickupExpectedAt", UnixMs(At(12, 20))}})})}});
}

void AddNewOrder(TOrderList &AOrders, double AId)
{
    auto order = MakeOrder({{"orderId", AId}, {"createdAt", UnixMs(At(11, 59))}});
    AOrders.AddItem(order.release());
}

std::string TallyFigures(const TCurrentOrderTally &ATally)
{
    std::ostringstream out;
    out << "to accept " << ATally.AcceptableCount() << ", badge " << ATally.BadgeCount()
        << ", counted " << ATally.CountedCount() << ", tabs";
    for (int tab = 1; tab <= 5; ++tab)
        out << " " << ATally.TabCount(tab);
    return out.str();
}

// The widget's four groups as it counts them itself, in the tally's first four tabs' shape.
std::string WidgetFigures(const TOrderList &AOrders)
{
    const TWidgetOrderCounts counts = CountWidgetOrders(AOrders);
    std::ostringstream out;
    out << counts.WaitingReceipt << " " << counts.Receipted << " " << counts.Allocated << " "
        << counts.PickedUp;
    return out.str();
}

std::string TallyWidgetFigures(const TCurrentOrderTally &ATally)
{
    std::ostringstream out;
    out << ATally.TabCount(1) << " " << ATally.TabCount(2) << " " << ATally.TabCount(3) << " "
        << ATally.TabCount(4);
    return out.str();
}

// The notifications, one line each, in a stable order.
std::vector<std::string> NotificationLines(const TOrderNotificationHandler &AHandler)
{
    std::vector<std::string> lines;
    for (int i = 0; i < AHandler.Count(); ++i) {
        const TOrderNotificationObject &item = AHandler.GetByIndex(i);
        std::ostringstream line;
        line.precision(12);
        line << item.OrderId << " " << item.DeliveryId << " " << static_cast<int>(item.NotifyType)
             << " " << item.NotifyAt << " " << item.TargetTime;
        lines.push_back(line.str());
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

struct TTallyCase
{
    const char *Name;
    std::function<void(TOrderList &)> Change;
    // The orders the replies named.
    std::vector<double> Named;
    // Orders came or went unnamed: the update recounts, and the notifications are synchronised
    // in full.
    bool Recounts = false;
};

void PrintTo(const TTallyCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class OrderTallyTest : public BoardTest, public ::testing::WithParamInterface<TTallyCase>
{
};

TEST_P(OrderTallyTest, AnUpdateShowsWhatAFullRecountShows)
{
    TOrderList orders;
    ASSERT_TRUE(orders.FromJson(TallyBoard()));
    TCurrentOrderTally updated;
    updated.Recount(orders);
    TOrderNotificationHandler targeted;
    TOrderNotificationHandler full;
    targeted.SynchronizeCurrentOrders(orders);
    const std::vector<std::string> before = NotificationLines(targeted);
    ASSERT_FALSE(before.empty());

    GetParam().Change(orders);
    EXPECT_EQ(updated.Update(orders, GetParam().Named), !GetParam().Recounts);
    if (GetParam().Recounts)
        targeted.SynchronizeCurrentOrders(orders);
    else
        targeted.SynchronizeCurrentOrders(orders, GetParam().Named);
    TCurrentOrderTally recounted;
    recounted.Recount(orders);
    full.SynchronizeCurrentOrders(orders);
    EXPECT_EQ(TallyFigures(updated), TallyFigures(recounted));
    EXPECT_EQ(TallyWidgetFigures(updated), WidgetFigures(orders));
    EXPECT_EQ(NotificationLines(targeted), NotificationLines(full));

    // And the next reply after it: the updated figures keep up.
    ReadAgain(orders, 2, AcceptedWithDelivery(2, "FAILED"));
    EXPECT_TRUE(updated.Update(orders, {2}));
    recounted.Recount(orders);
    EXPECT_EQ(TallyFigures(updated), TallyFigures(recounted));
    EXPECT_EQ(TallyWidgetFigures(updated), WidgetFigures(orders));
}

using OrderTallyAndBoard = BoardTest;

// The board counts its tabs again whenever its orders are not the ones it counted (one added):
// orders whose acceptance time ran out meanwhile (the platform took them back) leave its tabs
// then. The left menu's badge and the title count them alike, never a figure of their own.
TEST_F(OrderTallyAndBoard, AnOrderAddedLaterCountsEveryOrderAgainAsTheBoardDoes)
{
    TOrderList orders;
    ASSERT_TRUE(orders.FromJson(TallyBoard()));
    TCurrentOrderTally tally;
    tally.Recount(orders);
    const int toAccept = tally.AcceptableCount();
    Clock->Set(At(12, 2)); // 26 and 27 run out of acceptance time
    AddNewOrder(orders, 60);
    tally.Update(orders, {60});
    const TCurrentOrderCounts board = CountCurrentOrders(orders);
    EXPECT_EQ(tally.CountedCount(), board[0]);
    for (int tab = 1; tab <= 5; ++tab)
        EXPECT_EQ(tally.TabCount(tab), board[static_cast<std::size_t>(tab)]) << tab;
    EXPECT_LT(tally.AcceptableCount(), toAccept + 1); // the new one counts, the two left
    TCurrentOrderTally recounted;
    recounted.Recount(orders);
    EXPECT_EQ(TallyFigures(tally), TallyFigures(recounted));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, OrderTallyTest,
    ::testing::Values(
        TTallyCase{"NothingChanged", [](TOrderList &) {}, {3}},
        TTallyCase{"Accepted",
                   [](TOrderList &AOrders) {
                       ReadAgain(AOrders, 27, AcceptedWithDelivery(27, "ACCEPTED"));
                   },
                   {27}},
        TTallyCase{
            "Rejected",
            [](TOrderList &AOrders) {
                ReadAgain(AOrders, 28, {{"status", "REJECTED"}, {"createdAt", UnixMs(At(11, 55))}});
            },
            {28}},
        TTallyCase{
            "DeliveryFailed",
            [](TOrderList &AOrders) { ReadAgain(AOrders, 31, AcceptedWithDelivery(31, "FAILED")); },
            {31}},
        TTallyCase{"DeliveryCanceled",
                   [](TOrderList &AOrders) {
                       ReadAgain(AOrders, 35, AcceptedWithDelivery(35, "CANCELED"));
                   },
                   {35}},
        TTallyCase{"Allocated",
                   [](TOrderList &AOrders) {
                       ReadAgain(AOrders, 32, AcceptedWithDelivery(32, "ALLOCATED"));
                   },
                   {32}},
        TTallyCase{"PickedUp",
                   [](TOrderList &AOrders) {
                       ReadAgain(AOrders, 36, AcceptedWithDelivery(36, "PICKUP_FINISHED"));
                   },
                   {36}},
        // An order added or taken off changes which orders the board shows: everything is
        // counted again, as the board counts its tabs again then.
        TTallyCase{"Added", [](TOrderList &AOrders) { AddNewOrder(AOrders, 50); }, {50}, true},
        TTallyCase{"TakenOff",
                   [](TOrderList &AOrders) {
                       TOrder *order = AOrders.GetOrder(29);
                       ASSERT_NE(order, nullptr);
                       AOrders.DeleteItem(order);
                   },
                   {29},
                   true},
        TTallyCase{"SeveralAtOnce",
                   [](TOrderList &AOrders) {
                       ReadAgain(AOrders, 26, AcceptedWithDelivery(26, "ALLOCATED"));
                       ReadAgain(AOrders, 40, AcceptedWithDelivery(40, "ACCEPTED"));
                       AddNewOrder(AOrders, 51);
                   },
                   {26, 40, 51},
                   true},
        // An order that came without its reply naming it: the list's size tells.
        TTallyCase{
            "AddedUnnamed", [](TOrderList &AOrders) { AddNewOrder(AOrders, 52); }, {4}, true}),
    [](const ::testing::TestParamInfo<TTallyCase> &AInfo) { return AInfo.param.Name; });

} // namespace
