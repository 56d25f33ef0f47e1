// The board's refresh after one order changed: whatever changed (status, group, place in the
// group, an order added, taken off or freed, another tab or sense), the page shows exactly what
// a full rebuild shows (counts, groups, their order, the placed cards and what they show), and
// it fills again only the cards that now show another order and the changed order's card. The
// same after a batch naming several orders.

#include "support/BoardTestSupport.h"

#include "MainWindowDouble.h"
#include "UFendixScrollBoxes.h"
#include "UFendixTabControls.h"
#include "UFrameCurrentOrderList.h"
#include "UFrameCurrentOrders.h"
#include "UFrameOrderDetail.h"
#include "UFrameOrderGroup.h"
#include "UOrderLists.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace board_test;
using G = TOrderGroupType;

constexpr int kCardPx = 112;
constexpr int kGroupMarginPx = 16;

// Thirty orders waiting for receipt (24 to request a delivery, 6 to accept), some of every other
// group, a reservation due tonight and one due tomorrow: ids 1 to 42.
json Board()
{
    json orders = json::array();
    for (int i = 1; i <= 24; ++i)
        orders.push_back(OrderJson(
            With(kAccepted, {{"orderId", i}, {"createdAt", UnixMs(At(8, 0) + i / 1440.0)}})));
    for (int i = 25; i <= 30; ++i)
        orders.push_back(
            OrderJson({{"orderId", i}, {"createdAt", UnixMs(At(11, 52) + (i - 25) / 1440.0)}}));
    const auto withDelivery = [](int AId, const char *AStatus) {
        return OrderJson(With(kAccepted, {{"orderId", AId},
                                          {"createdAt", UnixMs(At(9, 0) + AId / 1440.0)},
                                          {"deliveries", json::array({Delivery(AId, AStatus)})}}));
    };
    for (int i = 31; i <= 34; ++i)
        orders.push_back(withDelivery(i, "ACCEPTED"));
    for (int i = 35; i <= 37; ++i)
        orders.push_back(withDelivery(i, "ALLOCATED"));
    for (int i = 38; i <= 39; ++i)
        orders.push_back(withDelivery(i, "PICKUP_FINISHED"));
    orders.push_back(withDelivery(40, "REJECTED"));
    orders.push_back(OrderJson({{"orderId", 41},
                                {"status", "ACCEPTED"},
                                {"isReservation", true},
                                {"dropWishAt", UnixMs(At(19, 0))},
                                {"deliveries", json::array({Delivery(41, "ACCEPTED")})}}));
    orders.push_back(OrderJson({{"orderId", 42},
                                {"status", "ACCEPTED"},
                                {"isReservation", true},
                                {"dropWishAt", UnixMs(At(19, 0, 0, 2))},
                                {"deliveries", json::array({Delivery(42, "ACCEPTED")})}}));
    return orders;
}

// Replaces the content of order AId as a read of the whole order does.
void Reread(TOrderList &AOrders, double AId, const json &AOrder)
{
    TOrder *order = AOrders.GetOrder(AId);
    ASSERT_NE(order, nullptr) << AId;
    ASSERT_TRUE(order->FromJson(OrderJson(With(AOrder, {{"orderId", AId}}))));
}

// Order AId with five deliveries: its main delivery and four added ones.
void RereadWithFiveDeliveries(TOrderList &AOrders, int AId)
{
    json deliveries = json::array();
    for (int i = 0; i < 5; ++i)
        deliveries.push_back(
            Delivery(AId * 10 + i, "ACCEPTED", "AGENCY",
                     i == 0 ? json::object() : json{{"additionType", "OVERLOAD"}}));
    Reread(AOrders, AId,
           With(kAccepted,
                {{"createdAt", UnixMs(At(9, 0) + AId / 1440.0)}, {"deliveries", deliveries}}));
}

// A placed card: its order, place and the texts it shows.
std::string CardLine(const TFrameOrderDetail &ACard)
{
    std::ostringstream line;
    line << "  card " << ACard.Order()->GetOrderId() << " at " << ACard.x() << "," << ACard.y()
         << " " << ACard.width() << "x" << ACard.height() << " '"
         << ACard.StatusText().toStdString() << "' '" << ACard.TimeText().toStdString() << "' '"
         << ACard.ButtonText().toStdString() << "' '" << ACard.View().AddressLine1.toStdString()
         << "' '" << ACard.View().CustomerPhone.toStdString() << "' '"
         << ACard.View().ProductsText.toStdString() << "' '" << ACard.View().AlertText.toStdString()
         << "' deliveries strip " << ACard.View().ShowDeliveries << "\n";
    return line.str();
}

// Everything the page shows of its orders, as text: tab texts, which pane is up, the list's
// height and scroll position, each group's title, place and orders, and each placed card (its
// order, place and the texts it shows), top to bottom.
std::string Picture(TFrameCurrentOrders &APage)
{
    std::ostringstream out;
    for (int i = 0; i < kCurrentOrderTabCount; ++i)
        out << "tab " << i << ": " << APage.TabText(i).toStdString() << "\n";
    TFrameCurrentOrderList *list = APage.OrderList();
    out << "list shown " << list->isVisibleTo(&APage) << ", empty pane shown "
        << APage.EmptyPane()->isVisibleTo(&APage) << "\n";
    out << "height " << list->TotalHeight() << ", top " << list->AreaTop() << ", bar "
        << list->IsScrollBarShown() << ", bar range " << list->ScrollBar()->Max() << " page "
        << list->ScrollBar()->PageSize() << " to " << list->ScrollBar()->maximum() << "\n";
    // The bar's range follows the list after every refresh, whichever way it came (a refresh
    // that keeps the range leaves the bar alone).
    EXPECT_EQ(list->ScrollBar()->Max(), list->TotalHeight());
    EXPECT_EQ(list->ScrollBar()->PageSize(), list->ViewportHeight());
    for (int g = 0; g < TFrameCurrentOrderList::kGroupCount; ++g) {
        const auto type = static_cast<G>(g);
        TFrameOrderGroup *group = list->Group(type);
        out << "group " << g << " '" << group->Title().toStdString() << "' title "
            << group->IsTitleVisible() << " at " << group->y() << " height " << group->GroupHeight()
            << ":";
        const std::vector<TOrder *> &orders = list->GroupList(type).Orders();
        for (const TOrder *order : orders)
            out << " " << order->GetOrderId();
        out << "\n";
        // The card placed for each order, as the group finds it.
        for (int i = 0; i < static_cast<int>(orders.size()); ++i) {
            if (const TFrameOrderDetail *card = group->CardOfOrder(i))
                out << "  index " << i << " -> card of " << card->Order()->GetOrderId() << "\n";
        }
        std::vector<std::tuple<int, std::string>> cards;
        for (int slot = 0; slot < group->PoolSize(); ++slot) {
            const TFrameOrderDetail *card = group->PoolCard(slot);
            if (card->height() > 0)
                cards.emplace_back(card->y(), CardLine(*card));
        }
        std::sort(cards.begin(), cards.end());
        for (const auto &[y, line] : cards)
            out << line;
    }
    return out.str();
}

struct TRefreshCase
{
    const char *Name;
    // The changed order; the refresh names it.
    double OrderId;
    std::function<void(TOrderList &)> Change;
    // Where the list is scrolled before the change.
    int ScrollTop = 0;
    // Before the change: another tab (-1: stays on tab 0) or the other sense.
    int Tab = -1;
    bool Reverse = false;
    // At most this many cards are filled again (-1: any number, as after another tab).
    int MaxRefills = -1;
    // Changes both pages show, rebuilt, before the change.
    std::function<void(TOrderList &)> Before;
    // Both pages are refreshed on the other tab or sense before the change: the refresh after
    // it keeps that view.
    bool IsViewSettled = false;
};

void PrintTo(const TRefreshCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

// Two pages on the same board: one refreshed after a change, one rebuilt.
class TwoPagesTest : public BoardTest
{
protected:
    void MakePages(int AScrollTop, const json &ABoard = Board())
    {
        ASSERT_TRUE(Orders.FromJson(ABoard));
        for (auto *page : {&Refreshed, &Rebuilt}) {
            page->reset(TFrameCurrentOrders::Create(nullptr, &Orders));
            (*page)->resize(1100, 700);
            (*page)->show();
            (*page)->RefreshOrders(&Orders, 0);
            (*page)->OrderList()->ScrollTo(AScrollTop);
        }
    }
    void TearDown() override
    {
        Refreshed.reset();
        Rebuilt.reset();
        BoardTest::TearDown();
    }

    TOrderList Orders;
    std::unique_ptr<TFrameCurrentOrders> Refreshed;
    std::unique_ptr<TFrameCurrentOrders> Rebuilt;
    TMainWindowDouble Main;
};

class BoardRefreshTest : public TwoPagesTest, public ::testing::WithParamInterface<TRefreshCase>
{
protected:
    void SetUp() override
    {
        TwoPagesTest::SetUp();
        MakePages(GetParam().ScrollTop);
    }
    int Refills() const
    {
        int refills = 0;
        for (int g = 0; g < TFrameCurrentOrderList::kGroupCount; ++g)
            refills += Refreshed->OrderList()->Group(static_cast<G>(g))->RefillCount();
        return refills;
    }
    void ResetRefills()
    {
        for (int g = 0; g < TFrameCurrentOrderList::kGroupCount; ++g)
            Refreshed->OrderList()->Group(static_cast<G>(g))->ResetRefillCount();
    }
};

TEST_P(BoardRefreshTest, ShowsWhatAFullRebuildShows)
{
    const TRefreshCase &change = GetParam();
    if (change.Before)
        change.Before(Orders);
    for (auto *page : {&Refreshed, &Rebuilt}) {
        if (change.Before)
            (*page)->RefreshOrders(&Orders, 0);
        if (change.Tab >= 0)
            (*page)->TabFilters()->SetActiveTabIndex(change.Tab);
        if (change.Reverse)
            (*page)->SortClicked();
        if (change.IsViewSettled)
            (*page)->RefreshOrders(&Orders, 0);
    }
    change.Change(Orders);
    ResetRefills();
    Refreshed->RefreshOrders(&Orders, change.OrderId);
    Rebuilt->RefreshOrders(&Orders, 0);
    EXPECT_EQ(Picture(*Refreshed), Picture(*Rebuilt));
    if (change.MaxRefills >= 0) {
        EXPECT_LE(Refills(), change.MaxRefills);
    }

    // The next changes after it too: the refreshed page keeps up, whether the order moves or
    // only what its card shows changes.
    Reread(Orders, 5, With(kAccepted, {{"status", "PREPARED"}, {"createdAt", UnixMs(At(11, 0))}}));
    Refreshed->RefreshOrders(&Orders, 5);
    Rebuilt->RefreshOrders(&Orders, 0);
    EXPECT_EQ(Picture(*Refreshed), Picture(*Rebuilt));
    Reread(Orders, 30, {{"createdAt", UnixMs(At(11, 57))}, {"ordererPhone", "01099998888"}});
    Refreshed->RefreshOrders(&Orders, 30);
    Rebuilt->RefreshOrders(&Orders, 0);
    EXPECT_EQ(Picture(*Refreshed), Picture(*Rebuilt));
}

// The waiting-receipt group, newest first: order 30 at index 0 ... order 25 at 5, then 24 at 6
// down to order 1 at index 29. Scrolled to index 12, the placed cards cover indexes 8 to 21.
constexpr int kMiddle = kGroupMarginPx + 12 * kCardPx;

INSTANTIATE_TEST_SUITE_P(
    Changes, BoardRefreshTest,
    ::testing::Values(
        // Status only: the card shows the new status, nothing moves.
        TRefreshCase{
            "StatusOnly", 28,
            [](TOrderList &AOrders) { AOrders.GetOrder(28)->SetStatus(TOrdersStatus::osPrepared); },
            0, -1, false, 1},
        // Accepted with a delivery: from waiting receipt to receipted, the cards below move up.
        TRefreshCase{"ToAnotherGroup", 29,
                     [](TOrderList &AOrders) {
                         Reread(AOrders, 29,
                                With(kAccepted,
                                     {{"createdAt", UnixMs(At(11, 56))},
                                      {"deliveries", json::array({Delivery(29, "ACCEPTED")})}}));
                     },
                     0, -1, false, 3},
        TRefreshCase{"ToAnotherGroupAboveTheView", 29,
                     [](TOrderList &AOrders) {
                         Reread(AOrders, 29,
                                With(kAccepted,
                                     {{"createdAt", UnixMs(At(11, 56))},
                                      {"deliveries", json::array({Delivery(29, "ACCEPTED")})}}));
                     },
                     kMiddle, -1, false, 3},
        TRefreshCase{"DeliveryFailsToTheStoppedGroup", 33,
                     [](TOrderList &AOrders) {
                         Reread(AOrders, 33,
                                With(kAccepted,
                                     {{"createdAt", UnixMs(At(9, 0) + 33 / 1440.0)},
                                      {"deliveries", json::array({Delivery(33, "FAILED")})}}));
                     },
                     0, -1, false, 3},
        // A later creation time: from near the bottom of the group to its top.
        TRefreshCase{"WithinItsGroup", 3,
                     [](TOrderList &AOrders) {
                         Reread(AOrders, 3, With(kAccepted, {{"createdAt", UnixMs(At(11, 58))}}));
                     },
                     kMiddle, -1, false, 3},
        TRefreshCase{"WithinItsGroupAtTheTop", 20,
                     [](TOrderList &AOrders) {
                         Reread(AOrders, 20, With(kAccepted, {{"createdAt", UnixMs(At(7, 0))}}));
                     },
                     0, -1, false, 3},
        // A new order tops its group: every placed card of the group moves down.
        TRefreshCase{"Added", 50,
                     [](TOrderList &AOrders) {
                         auto order = MakeOrder({{"orderId", 50}});
                         AOrders.AddItem(order.release());
                     },
                     0, -1, false, 3},
        TRefreshCase{"AddedAboveTheView", 50,
                     [](TOrderList &AOrders) {
                         auto order = MakeOrder({{"orderId", 50}});
                         AOrders.AddItem(order.release());
                     },
                     kMiddle, -1, false, 3},
        TRefreshCase{
            "LeavesTheBoard", 27,
            [](TOrderList &AOrders) { AOrders.GetOrder(27)->SetStatus(TOrdersStatus::osCanceled); },
            0, -1, false, 3},
        // Freed by its list: the references to it are gone, nothing points at it.
        TRefreshCase{"Freed", 26,
                     [](TOrderList &AOrders) {
                         TOrder *order = AOrders.GetOrder(26);
                         ASSERT_TRUE(AOrders.RemoveItem(order));
                         delete order;
                     },
                     kMiddle, -1, false, 3},
        // Several deliveries: its card grows by the strip, the cards below move.
        TRefreshCase{"CardGrows", 31,
                     [](TOrderList &AOrders) { RereadWithFiveDeliveries(AOrders, 31); }, kMiddle,
                     -1, false, 3},
        // The same time as the order next to it: equal times keep the board's list order, so
        // the two change places (newest first) or stay (oldest first).
        TRefreshCase{
            "TiesTheOrderNextToIt", 3,
            [](TOrderList &AOrders) {
                Reread(AOrders, 3, With(kAccepted, {{"createdAt", UnixMs(At(8, 0) + 4 / 1440.0)}}));
            },
            kMiddle, -1, false, 3},
        TRefreshCase{
            "TiesTheOrderNextToItOldestFirst", 4,
            [](TOrderList &AOrders) {
                Reread(AOrders, 4, With(kAccepted, {{"createdAt", UnixMs(At(8, 0) + 3 / 1440.0)}}));
            },
            0, -1, true},
        // Far below the view: no card shows it, none is filled.
        TRefreshCase{
            "BelowTheView", 2,
            [](TOrderList &AOrders) { AOrders.GetOrder(2)->SetStatus(TOrdersStatus::osPrepared); },
            0, -1, false, 0},
        // Due tomorrow becomes due tonight: it joins the reservations on the all tab.
        TRefreshCase{"ReservationDueToday", 42,
                     [](TOrderList &AOrders) {
                         Reread(AOrders, 42,
                                {{"status", "ACCEPTED"},
                                 {"isReservation", true},
                                 {"dropWishAt", UnixMs(At(20, 0))},
                                 {"deliveries", json::array({Delivery(42, "ACCEPTED")})}});
                     },
                     0, -1, false, 3},
        // Another tab or the other sense since the last refresh: every card is filled again.
        TRefreshCase{
            "OnAnotherTab", 31,
            [](TOrderList &AOrders) { AOrders.GetOrder(31)->SetStatus(TOrdersStatus::osPrepared); },
            0, 2},
        TRefreshCase{
            "InTheOtherSense", 29,
            [](TOrderList &AOrders) { AOrders.GetOrder(29)->SetStatus(TOrdersStatus::osCanceled); },
            0, -1, true},
        // The last allocated order leaves its tab: the empty pane takes its place.
        TRefreshCase{
            "TheTabEmpties", 37,
            [](TOrderList &AOrders) { AOrders.GetOrder(37)->SetStatus(TOrdersStatus::osCanceled); },
            0, 3, false, -1,
            [](TOrderList &AOrders) {
                for (double id : {35.0, 36.0})
                    AOrders.GetOrder(id)->SetStatus(TOrdersStatus::osCanceled);
            }},
        // The reservation due tomorrow, counted but in no group on the all tab, is cancelled:
        // the counts change, no card does.
        TRefreshCase{.Name = "AnOrderInNoGroupLeaves",
                     .OrderId = 42,
                     .Change =
                         [](TOrderList &AOrders) {
                             AOrders.GetOrder(42)->SetStatus(TOrdersStatus::osCanceled);
                         },
                     .MaxRefills = 0},
        // On the waiting-receipt tab, refreshed there before: an order stays on the tab in its
        // place, leaves the tab, or comes to it.
        TRefreshCase{.Name = "OnItsTabInPlace",
                     .OrderId = 28,
                     .Change =
                         [](TOrderList &AOrders) {
                             AOrders.GetOrder(28)->SetStatus(TOrdersStatus::osPrepared);
                         },
                     .Tab = 1,
                     .MaxRefills = 1,
                     .IsViewSettled = true},
        TRefreshCase{.Name = "LeavesItsTab",
                     .OrderId = 29,
                     .Change =
                         [](TOrderList &AOrders) {
                             Reread(AOrders, 29,
                                    With(kAccepted, {{"createdAt", UnixMs(At(11, 56))},
                                                     {"deliveries",
                                                      json::array({Delivery(29, "ACCEPTED")})}}));
                         },
                     .Tab = 1,
                     .MaxRefills = 3,
                     .IsViewSettled = true},
        TRefreshCase{.Name = "ComesToItsTab",
                     .OrderId = 33,
                     .Change =
                         [](TOrderList &AOrders) {
                             Reread(AOrders, 33,
                                    With(kAccepted,
                                         {{"createdAt", UnixMs(At(9, 0) + 33 / 1440.0)},
                                          {"deliveries", json::array({Delivery(33, "FAILED")})}}));
                         },
                     .Tab = 1,
                     .MaxRefills = 3,
                     .IsViewSettled = true},
        // On the receipted tab an order grows in place: the cards below it move.
        TRefreshCase{.Name = "OnItsTabItsCardGrows",
                     .OrderId = 32,
                     .Change = [](TOrderList &AOrders) { RereadWithFiveDeliveries(AOrders, 32); },
                     .Tab = 2,
                     .MaxRefills = 1,
                     .IsViewSettled = true}),
    [](const ::testing::TestParamInfo<TRefreshCase> &AInfo) {
        return std::string(AInfo.param.Name);
    });

// A batch of replies names several orders at once (the main window refreshes the page once for
// the batch, the first named order as its target): the page reads again the rules of every
// named order, and after changes that no name covers (an order taken off and another added in
// its place, so that the list holds as many orders as before) it reads every order's.
struct TBatchCase
{
    const char *Name;
    std::function<void(TOrderList &)> Change;
    std::vector<double> Named;
};

void PrintTo(const TBatchCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class BoardBatchRefreshTest : public TwoPagesTest, public ::testing::WithParamInterface<TBatchCase>
{
protected:
    void SetUp() override
    {
        TwoPagesTest::SetUp();
        MakePages(0);
    }
};

TEST_P(BoardBatchRefreshTest, ShowsWhatAFullRebuildShows)
{
    const TBatchCase &change = GetParam();
    change.Change(Orders);
    Refreshed->RefreshOrders(&Orders, change.Named.front(), change.Named);
    // The main window fills the other named orders' cards again where they stand.
    for (std::size_t i = 1; i < change.Named.size(); ++i)
        Refreshed->RefreshOrderGroups({G::ogtWaitingReceipt, G::ogtResolve, G::ogtReceipted,
                                       G::ogtAllocated, G::ogtPickuped, G::ogtReserved},
                                      change.Named[i]);
    Rebuilt->RefreshOrders(&Orders, 0);
    EXPECT_EQ(Picture(*Refreshed), Picture(*Rebuilt));

    // A later single read keeps up with what the batch left.
    Reread(Orders, 5, With(kAccepted, {{"status", "PREPARED"}, {"createdAt", UnixMs(At(11, 0))}}));
    Refreshed->RefreshOrders(&Orders, 5);
    Rebuilt->RefreshOrders(&Orders, 0);
    EXPECT_EQ(Picture(*Refreshed), Picture(*Rebuilt));
}

INSTANTIATE_TEST_SUITE_P(
    Batches, BoardBatchRefreshTest,
    ::testing::Values(
        // The second named order changes group, the first only its status: both are read.
        TBatchCase{"TheSecondNamedMoves",
                   [](TOrderList &AOrders) {
                       AOrders.GetOrder(28)->SetStatus(TOrdersStatus::osPrepared);
                       Reread(AOrders, 33,
                              With(kAccepted,
                                   {{"createdAt", UnixMs(At(9, 0) + 33 / 1440.0)},
                                    {"deliveries", json::array({Delivery(33, "FAILED")})}}));
                       AOrders.GetOrder(37)->SetStatus(TOrdersStatus::osCanceled);
                   },
                   {28, 33, 37}},
        // The second named order gets several deliveries: its card grows as well.
        TBatchCase{"TheSecondNamedGrows",
                   [](TOrderList &AOrders) {
                       AOrders.GetOrder(28)->SetStatus(TOrdersStatus::osPrepared);
                       RereadWithFiveDeliveries(AOrders, 32);
                   },
                   {28, 32}},
        // Every named order leaves the waiting receipt tab's count.
        TBatchCase{"SeveralLeave",
                   [](TOrderList &AOrders) {
                       for (double id : {1.0, 2.0, 25.0})
                           AOrders.GetOrder(id)->SetStatus(TOrdersStatus::osCanceled);
                   },
                   {1, 2, 25}},
        // One order freed and a new one added unnamed: as many orders as before, in other
        // places.
        TBatchCase{"OneOrderReplacedUnnamed",
                   [](TOrderList &AOrders) {
                       TOrder *order = AOrders.GetOrder(26);
                       ASSERT_TRUE(AOrders.RemoveItem(order));
                       delete order;
                       auto added = MakeOrder({{"orderId", 50}});
                       AOrders.AddItem(added.release());
                       AOrders.GetOrder(3)->SetStatus(TOrdersStatus::osPrepared);
                   },
                   {3}}),
    [](const ::testing::TestParamInfo<TBatchCase> &AInfo) {
        return std::string(AInfo.param.Name);
    });

// An order's card grows (several deliveries) while the chosen tab shows the empty pane; the
// store picks another tab that shows the order, and a reply about another order comes before
// the tab's full read: the grown card is measured again, the cards below it do not cover its
// deliveries strip.
TEST_F(TwoPagesTest, ACardThatGrewWhileTheTabWasEmptyIsMeasuredAgain)
{
    const json board = json::array(
        {OrderJson(With(kAccepted, {{"orderId", 1},
                                    {"createdAt", UnixMs(At(9, 0))},
                                    {"deliveries", json::array({Delivery(1, "ALLOCATED")})}})),
         OrderJson(With(kAccepted, {{"orderId", 2},
                                    {"createdAt", UnixMs(At(9, 1))},
                                    {"deliveries", json::array({Delivery(2, "ACCEPTED")})}})),
         OrderJson(With(kAccepted, {{"orderId", 3},
                                    {"createdAt", UnixMs(At(8, 0))},
                                    {"deliveries", json::array({Delivery(3, "ACCEPTED")})}}))});
    MakePages(0, board);
    // On the allocated tab: order 1 alone, one delivery.
    for (auto *page : {&Refreshed, &Rebuilt}) {
        (*page)->TabFilters()->SetActiveTabIndex(3);
        (*page)->RefreshOrders(&Orders, 0);
    }
    ASSERT_TRUE(Refreshed->OrderList()->GroupList(G::ogtAllocated).Exists(1));
    // Order 1 gets four more deliveries, all waiting for a rider: it leaves the allocated tab,
    // which shows the empty pane.
    json deliveries = json::array({Delivery(10, "ACCEPTED")});
    for (int i = 11; i <= 14; ++i)
        deliveries.push_back(Delivery(i, "ACCEPTED", "AGENCY", {{"additionType", "OVERLOAD"}}));
    Reread(Orders, 1,
           With(kAccepted, {{"createdAt", UnixMs(At(9, 0))}, {"deliveries", deliveries}}));
    Refreshed->RefreshOrders(&Orders, 1);
    ASSERT_TRUE(Refreshed->EmptyPane()->isVisibleTo(Refreshed.get()));
    // The receipted tab is chosen; order 2 changes before the tab's full read answers.
    for (auto *page : {&Refreshed, &Rebuilt})
        page->get()->TabFilters()->SetActiveTabIndex(2);
    Orders.GetOrder(2)->SetStatus(TOrdersStatus::osPrepared);
    Refreshed->RefreshOrders(&Orders, 2);
    Rebuilt->RefreshOrders(&Orders, 0);
    EXPECT_EQ(Picture(*Refreshed), Picture(*Rebuilt));
    const TFrameOrderGroup *group = Refreshed->OrderList()->Group(G::ogtReceipted);
    const std::vector<TOrder *> &receipted =
        Refreshed->OrderList()->GroupList(G::ogtReceipted).Orders();
    const auto grown = std::find_if(receipted.begin(), receipted.end(),
                                    [](const TOrder *AOrder) { return AOrder->GetOrderId() == 1; });
    ASSERT_NE(grown, receipted.end());
    const TFrameOrderDetail *card = group->CardOfOrder(static_cast<int>(grown - receipted.begin()));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->height(), card->DesignHeight());
}

// Past midnight a refresh after one order changed groups the orders as a rebuild does: the
// reservation due tomorrow is due today now and joins the group on the all tab. Orders whose
// state runs with the clock are left out (the page reads again only the named order's), and
// only the groups and places are compared: a card left in place keeps the texts of its last
// fill.
TEST_F(TwoPagesTest, AfterMidnightARefreshGroupsAsARebuildDoes)
{
    const auto groups = [](TFrameCurrentOrders &APage) {
        std::istringstream picture(Picture(APage));
        std::string out;
        for (std::string line; std::getline(picture, line);) {
            if (line.rfind("  card ", 0) != 0)
                out += line + "\n";
        }
        return out;
    };
    const json board =
        json::array({OrderJson(With(kAccepted, {{"orderId", 1}, {"createdAt", UnixMs(At(8, 0))}})),
                     OrderJson(With(kAccepted, {{"orderId", 2}, {"createdAt", UnixMs(At(8, 1))}})),
                     OrderJson({{"orderId", 42},
                                {"status", "ACCEPTED"},
                                {"isReservation", true},
                                {"dropWishAt", UnixMs(At(19, 0, 0, 2))},
                                {"deliveries", json::array({Delivery(42, "ACCEPTED")})}})});
    MakePages(0, board);
    ASSERT_FALSE(Refreshed->OrderList()->GroupList(G::ogtReserved).Exists(42));
    Clock->Set(At(0, 0, 30, 2));
    Orders.GetOrder(2)->SetStatus(TOrdersStatus::osPrepared);
    Refreshed->RefreshOrders(&Orders, 2);
    Rebuilt->RefreshOrders(&Orders, 0);
    EXPECT_EQ(groups(*Refreshed), groups(*Rebuilt));
    EXPECT_TRUE(Refreshed->OrderList()->GroupList(G::ogtReserved).Exists(42));
}

} // namespace

namespace {

// The cards made ahead while the first full read runs: the first fill places them and shows
// what a page without them shows; a refresh ends the making; without a full read under way
// nothing is made.
class PreparedCardsTest : public BoardTest
{
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        ASSERT_TRUE(Orders.FromJson(Board()));
        NewPages();
    }
    void NewPages()
    {
        for (auto *page : {&Prepared, &Plain}) {
            page->reset(TFrameCurrentOrders::Create(nullptr, &Orders));
            (*page)->resize(1100, 700);
            (*page)->show();
        }
    }
    void TearDown() override
    {
        Prepared.reset();
        Plain.reset();
        BoardTest::TearDown();
    }
    // Runs the event loop until the list has made its cards (a bounded number of passes).
    void FinishPreparing()
    {
        for (int i = 0; i < 1000 && Prepared->OrderList()->IsPreparingPools(); ++i)
            QCoreApplication::processEvents();
        ASSERT_FALSE(Prepared->OrderList()->IsPreparingPools());
    }
    // Runs the event loop until the list has placed the cards its first fill left out.
    void FinishFilling()
    {
        for (int i = 0; i < 100 && Prepared->OrderList()->IsFillingRest(); ++i)
            QCoreApplication::processEvents();
        ASSERT_FALSE(Prepared->OrderList()->IsFillingRest());
    }
    // The placed cards, top to bottom, with how many of them show in the view.
    struct TPlacedCards
    {
        std::vector<std::string> Lines;
        int Visible = 0;
    };
    static TPlacedCards PlacedCards(TFrameCurrentOrders &APage)
    {
        TFrameCurrentOrderList *list = APage.OrderList();
        std::vector<std::tuple<int, std::string, bool>> cards;
        for (int g = 0; g < TFrameCurrentOrderList::kGroupCount; ++g) {
            TFrameOrderGroup *group = list->Group(static_cast<G>(g));
            for (int slot = 0; slot < group->PoolSize(); ++slot) {
                const TFrameOrderDetail *card = group->PoolCard(slot);
                if (card->height() == 0)
                    continue;
                const int top = group->y() + card->y();
                const bool visible = top < list->ViewportHeight() && top + card->height() > 0;
                cards.emplace_back(top, CardLine(*card), visible);
            }
        }
        std::sort(cards.begin(), cards.end());
        TPlacedCards placed;
        for (const auto &[top, line, visible] : cards) {
            placed.Lines.push_back(std::to_string(top) + line);
            placed.Visible += visible ? 1 : 0;
        }
        return placed;
    }
    std::vector<int> PoolSizes(TFrameCurrentOrders &APage)
    {
        std::vector<int> sizes;
        for (int g = 0; g < TFrameCurrentOrderList::kGroupCount; ++g)
            sizes.push_back(APage.OrderList()->Group(static_cast<G>(g))->PoolSize());
        return sizes;
    }

    TOrderList Orders;
    std::unique_ptr<TFrameCurrentOrders> Prepared;
    std::unique_ptr<TFrameCurrentOrders> Plain;
    TMainWindowDouble Main;
};

TEST_F(PreparedCardsTest, TheFirstFillUsesTheCardsMadeAheadAndShowsTheSameBoard)
{
    Prepared->ShowSkeleton();
    Prepared->PrepareCards();
    EXPECT_TRUE(Prepared->OrderList()->IsPreparingPools());
    FinishPreparing();
    // Every group holds the pool a full view needs; the cards take no space and the skeleton
    // stays in front of the list.
    TFrameCurrentOrderList *list = Prepared->OrderList();
    const int capacity = TFrameOrderGroup::PoolCapacity(list->ViewportHeight(), 1.0);
    EXPECT_EQ(PoolSizes(*Prepared),
              std::vector<int>(TFrameCurrentOrderList::kGroupCount, capacity));
    for (int g = 0; g < TFrameCurrentOrderList::kGroupCount; ++g) {
        TFrameOrderGroup *group = list->Group(static_cast<G>(g));
        for (int i = 0; i < group->PoolSize(); ++i)
            EXPECT_EQ(group->PoolCard(i)->height(), 0);
    }
    EXPECT_TRUE(Prepared->SkeletonPane()->isVisible());
    const QObjectList &panes = list->parentWidget()->children();
    EXPECT_GT(panes.indexOf(Prepared->SkeletonPane()), panes.indexOf(list));

    Prepared->RefreshOrders(&Orders, 0);
    Plain->RefreshOrders(&Orders, 0);
    // The first fill places only the cards the view shows, as a page without cards made ahead
    // shows them; the others follow once the program is idle.
    const TPlacedCards first = PlacedCards(*Prepared);
    const TPlacedCards plain = PlacedCards(*Plain);
    EXPECT_TRUE(Prepared->OrderList()->IsFillingRest());
    EXPECT_GT(first.Visible, 0);
    EXPECT_EQ(first.Visible, static_cast<int>(first.Lines.size()));
    EXPECT_LT(first.Lines.size(), plain.Lines.size());
    for (const std::string &line : first.Lines)
        EXPECT_NE(std::find(plain.Lines.begin(), plain.Lines.end(), line), plain.Lines.end())
            << line;
    EXPECT_EQ(first.Visible, plain.Visible);
    FinishFilling();
    EXPECT_EQ(Picture(*Prepared), Picture(*Plain));
    EXPECT_EQ(PoolSizes(*Prepared),
              std::vector<int>(TFrameCurrentOrderList::kGroupCount, capacity));
    // Later full refreshes place every card at once.
    Prepared->RefreshOrders(&Orders, 0);
    EXPECT_FALSE(Prepared->OrderList()->IsFillingRest());
    EXPECT_EQ(Picture(*Prepared), Picture(*Plain));
}

// A scroll, a refresh of one order or the end of the list's orders before the idle fill: the
// board stays what a page without cards made ahead shows.
TEST_F(PreparedCardsTest, WhatComesBeforeTheRestIsFilledShowsTheSameBoard)
{
    // Two new pages, the first filled after its cards were made ahead.
    const auto firstFill = [this] {
        NewPages();
        Prepared->ShowSkeleton();
        Prepared->PrepareCards();
        FinishPreparing();
        Prepared->RefreshOrders(&Orders, 0);
        Plain->RefreshOrders(&Orders, 0);
        ASSERT_TRUE(Prepared->OrderList()->IsFillingRest());
    };
    firstFill();
    Prepared->OrderList()->WheelScroll(-120 * 5);
    Plain->OrderList()->WheelScroll(-120 * 5);
    EXPECT_EQ(Picture(*Prepared), Picture(*Plain));
    FinishFilling();
    EXPECT_EQ(Picture(*Prepared), Picture(*Plain));

    // The refresh of one order that moved.
    firstFill();
    Orders.GetOrder(28)->SetStatus(TOrdersStatus::osCanceled);
    Prepared->RefreshOrders(&Orders, 28);
    Plain->RefreshOrders(&Orders, 28);
    EXPECT_FALSE(Prepared->OrderList()->IsFillingRest());
    EXPECT_EQ(Picture(*Prepared), Picture(*Plain));

    // The orders are let go of (a store switch): nothing is placed later on them.
    firstFill();
    Prepared->ClearOrders();
    EXPECT_FALSE(Prepared->OrderList()->IsFillingRest());
}

TEST_F(PreparedCardsTest, ARefreshEndsTheMaking)
{
    Prepared->ShowSkeleton();
    Prepared->PrepareCards();
    QCoreApplication::processEvents();
    Prepared->RefreshOrders(&Orders, 0);
    EXPECT_FALSE(Prepared->OrderList()->IsPreparingPools());
    FinishFilling();
    const std::vector<int> sizes = PoolSizes(*Prepared);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(PoolSizes(*Prepared), sizes);
    Plain->RefreshOrders(&Orders, 0);
    EXPECT_EQ(Picture(*Prepared), Picture(*Plain));
    // A later full read makes none ahead: the groups grow as their orders need.
    Prepared->ShowSkeleton();
    Prepared->PrepareCards();
    EXPECT_FALSE(Prepared->OrderList()->IsPreparingPools());
}

TEST_F(PreparedCardsTest, NothingIsMadeWithoutAFullReadUnderWay)
{
    Prepared->HideSkeleton();
    Prepared->PrepareCards();
    EXPECT_FALSE(Prepared->OrderList()->IsPreparingPools());
    EXPECT_FALSE(Prepared->OrderList()->isVisibleTo(Prepared.get()));
    EXPECT_EQ(PoolSizes(*Prepared), std::vector<int>(TFrameCurrentOrderList::kGroupCount, 0));
}

} // namespace
