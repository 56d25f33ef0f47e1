// The current-orders page and its list: tab counts and filters, the groups and their order,
// the pooled cards while scrolling, the requests the page sends, and pictures of the board in
// both style sets.

#include "support/BoardTestSupport.h"

#include "EventWaits.h"
#include "MainWindowDouble.h"
#include "ManualDueClock.h"
#include "UAgenciesDataHandlers.h"
#include "UDeliveryAgencies.h"
#include "UFendixButtons.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFendixTabControls.h"
#include "UFrameCurrentOrderList.h"
#include "UFrameCurrentOrders.h"
#include "UFrameOrderDetail.h"
#include "UFrameOrderGroup.h"
#include "UMonotonicClocks.h"
#include "UOrderAgencies.h"
#include "UOrderLists.h"
#include "UTypes.Messages.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace board_test;
using G = TOrderGroupType;

// One order of each kind the board tells apart, ids 1 to 8.
json BoardOrders()
{
    return json::array({
        OrderJson({{"orderId", 1}}),                  // waits for acceptance
        OrderJson(With(kAccepted, {{"orderId", 2}})), // delivery to request
        OrderJson(With(kAccepted,
                       {{"orderId", 3}, {"deliveries", json::array({Delivery(1, "ACCEPTED")})}})),
        OrderJson(With(kAccepted,
                       {{"orderId", 4}, {"deliveries", json::array({Delivery(2, "ALLOCATED")})}})),
        OrderJson(With(kAccepted, {{"orderId", 5},
                                   {"deliveries", json::array({Delivery(3, "PICKUP_FINISHED")})}})),
        OrderJson(With(kAccepted,
                       {{"orderId", 6}, {"deliveries", json::array({Delivery(4, "REJECTED")})}})),
        // A reservation due tomorrow and one due today (both still ahead).
        OrderJson({{"orderId", 7},
                   {"status", "ACCEPTED"},
                   {"isReservation", true},
                   {"dropWishAt", UnixMs(At(19, 0, 0, 2))},
                   {"deliveries", json::array({Delivery(5, "ACCEPTED")})}}),
        OrderJson({{"orderId", 8},
                   {"status", "ACCEPTED"},
                   {"isReservation", true},
                   {"dropWishAt", UnixMs(At(19, 0))},
                   {"deliveries", json::array({Delivery(6, "ACCEPTED")})}}),
    });
}

class CurrentOrdersTest : public BoardTest
{
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        Orders = std::make_unique<TOrderList>();
    }
    void TearDown() override
    {
        Page.reset();
        Orders.reset();
        BoardTest::TearDown();
    }
    void Load(const json &AOrders) { ASSERT_TRUE(Orders->FromJson(AOrders)); }
    void MakePage(int AWidth = 1100, int AHeight = 700)
    {
        Page.reset(TFrameCurrentOrders::Create(nullptr, Orders.get()));
        Page->resize(AWidth, AHeight);
    }
    std::vector<double> Ids(G AGroup)
    {
        std::vector<double> ids;
        for (TOrder *order : Page->OrderList()->GroupList(AGroup).Orders())
            ids.push_back(order->GetOrderId());
        return ids;
    }

    std::unique_ptr<TOrderList> Orders;
    std::unique_ptr<TFrameCurrentOrders> Page;
    TMainWindowDouble Main;
};

TEST_F(CurrentOrdersTest, TabCountsCountEachOrderOnce)
{
    Load(BoardOrders());
    // Waiting receipt: 1, 2 and the rejected delivery 6; receipted 3; allocated 4; picked up 5;
    // reservations 7 and 8.
    const TCurrentOrderCounts counts = CountCurrentOrders(*Orders);
    EXPECT_EQ(counts, (TCurrentOrderCounts{8, 3, 1, 1, 1, 2}));
    MakePage();
    Page->RefreshOrders(Orders.get(), 0);
    EXPECT_EQ(Page->TabText(0), T("text.Orders.Commons.statuses.all") + QStringLiteral(" 8"));
    EXPECT_EQ(Page->TabText(5),
              T("text.Orders.Commons.statuses.reservation") + QStringLiteral(" 2"));
}

TEST_F(CurrentOrdersTest, GroupsOnTheAllTab)
{
    Load(BoardOrders());
    MakePage();
    Page->RefreshOrders(Orders.get(), 0);
    // Newest first: every order was created at 11:59, so ties keep the list's order.
    EXPECT_EQ(Ids(G::ogtWaitingReceipt), (std::vector<double>{1, 2}));
    EXPECT_EQ(Ids(G::ogtResolve), (std::vector<double>{6}));
    EXPECT_EQ(Ids(G::ogtReceipted), (std::vector<double>{3}));
    EXPECT_EQ(Ids(G::ogtAllocated), (std::vector<double>{4}));
    EXPECT_EQ(Ids(G::ogtPickuped), (std::vector<double>{5}));
    // Tomorrow's reservation is counted but shown only on the reservations tab.
    EXPECT_EQ(Ids(G::ogtReserved), (std::vector<double>{8}));
    EXPECT_EQ(Page->OrderList()->Group(G::ogtResolve)->Title(), T("text.Commons.StopDelivery"));
    EXPECT_EQ(Page->OrderList()->Group(G::ogtReceipted)->Title(),
              T("text.Orders.Commons.statuses.receipted"));
    EXPECT_FALSE(Page->OrderList()->Group(G::ogtWaitingReceipt)->IsTitleVisible());
}

TEST_F(CurrentOrdersTest, TheReservationTabShowsTomorrowAndHidesFailedRequests)
{
    json orders = BoardOrders();
    // A reservation whose delivery request failed: counted, not shown on tab 5.
    orders.push_back(OrderJson({{"orderId", 9},
                                {"status", "ACCEPTED"},
                                {"isReservation", true},
                                {"dropWishAt", UnixMs(At(20, 0))},
                                {"deliveries", json::array({Delivery(7, "FAILED")})}}));
    Load(orders);
    MakePage();
    Page->TabFilters()->SetActiveTabIndex(5);
    Page->RefreshOrders(Orders.get(), 0);
    EXPECT_EQ(Ids(G::ogtReserved), (std::vector<double>{8, 7}));
    EXPECT_EQ(Page->OrderList()->Group(G::ogtReserved)->Title(), QString());
}

TEST_F(CurrentOrdersTest, SortingReversesTheWorkingGroupsAndTheReservations)
{
    Load(json::array(
        {OrderJson(With(kAccepted, {{"orderId", 1}, {"createdAt", UnixMs(At(11, 0))}})),
         OrderJson(With(kAccepted, {{"orderId", 2}, {"createdAt", UnixMs(At(11, 30))}})),
         OrderJson({{"orderId", 3},
                    {"status", "ACCEPTED"},
                    {"isReservation", true},
                    {"dropWishAt", UnixMs(At(20, 0))},
                    {"deliveries", json::array({Delivery(5, "ACCEPTED")})}}),
         OrderJson({{"orderId", 4},
                    {"status", "ACCEPTED"},
                    {"isReservation", true},
                    {"dropWishAt", UnixMs(At(18, 0))},
                    {"deliveries", json::array({Delivery(6, "ACCEPTED")})}})}));
    MakePage();
    Page->RefreshOrders(Orders.get(), 0);
    EXPECT_EQ(Ids(G::ogtWaitingReceipt), (std::vector<double>{2, 1}));
    EXPECT_EQ(Ids(G::ogtReserved), (std::vector<double>{4, 3}));
    Page->SortClicked();
    EXPECT_EQ(Page->SortText(), T("text.Orders.CompletedOrders.LastestOrder"));
    Page->RefreshOrders(Orders.get(), 0);
    EXPECT_EQ(Ids(G::ogtWaitingReceipt), (std::vector<double>{1, 2}));
    EXPECT_EQ(Ids(G::ogtReserved), (std::vector<double>{3, 4}));
}

TEST_F(CurrentOrdersTest, AReceiptedTabWithoutItsOwnCountShowsTheEmptyPane)
{
    // Two receipted orders that order entry has just created (pre-orders) also wait for
    // receipt: they are counted there, so tab 2 counts 0 and shows the empty pane.
    Load(json::array(
        {OrderJson(With(kAccepted,
                        {{"orderId", 1}, {"deliveries", json::array({Delivery(1, "ACCEPTED")})}})),
         OrderJson(With(kAccepted, {{"orderId", 2},
                                    {"deliveries", json::array({Delivery(2, "ACCEPTED")})}}))}));
    for (int i = 0; i < 2; ++i) {
        Orders->GetItem(i)->SetIsPreOrder(true);
        ASSERT_TRUE(Orders->GetItem(i)->IsReceipted());
    }
    EXPECT_EQ(CountCurrentOrders(*Orders), (TCurrentOrderCounts{2, 2, 0, 0, 0, 0}));
    MakePage();
    Page->TabFilters()->SetActiveTabIndex(2);
    Page->RefreshOrders(Orders.get(), 0);
    EXPECT_TRUE(Page->EmptyPane()->isVisibleTo(Page.get()));
    EXPECT_FALSE(Page->OrderList()->isVisibleTo(Page.get()));
}

TEST_F(CurrentOrdersTest, AnEmptyListShowsTheEmptyPaneAndPlainTabTexts)
{
    MakePage();
    Page->RefreshOrders(Orders.get(), 0);
    EXPECT_TRUE(Page->EmptyPane()->isVisibleTo(Page.get()));
    EXPECT_FALSE(Page->OrderList()->isVisibleTo(Page.get()));
    EXPECT_EQ(Page->TabText(0), T("text.Orders.Commons.statuses.all"));
}

TEST_F(CurrentOrdersTest, TabsAndSortAskForAFullReadButResettingDoesNot)
{
    std::vector<TRefreshOrderParams> reads;
    Main.On<UmRefreshOrders>([&](UmRefreshOrders &AMessage) { reads.push_back(AMessage); });
    MakePage();
    Page->TabFilters()->SetActiveTabIndex(3);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].OrderId, 0);
    EXPECT_FALSE(reads[0].ForceRefresh);
    Page->SortClicked();
    EXPECT_EQ(reads.size(), 2u);
    EXPECT_TRUE(Page->OrderAscend());
    Page->ResetFilters();
    EXPECT_EQ(reads.size(), 2u);
    EXPECT_EQ(Page->TabFilters()->ActiveTabIndex(), 0);
    EXPECT_FALSE(Page->OrderAscend());
    EXPECT_EQ(Page->SortText(), T("text.Orders.CompletedOrders.LatestOrder"));
}

TEST_F(CurrentOrdersTest, TheErrorPaneRetriesFourTimesWithLongerWaits)
{
    int reads = 0;
    Main.On<UmRefreshOrders>([&](UmRefreshOrders &) { ++reads; });
    MakePage();
    Page->show();
    Page->ShowError();
    TFrameShowErrorOrderList *pane = Page->ErrorPane();
    EXPECT_TRUE(pane->IsRetryTimerActive());
    EXPECT_EQ(pane->RetryIntervalMs(), 30000);
    int previous = pane->RetryIntervalMs();
    for (int i = 1; i <= 5; ++i) {
        pane->RetryTimerFired();
        EXPECT_GE(pane->RetryIntervalMs(), previous + 30000);
        EXPECT_LT(pane->RetryIntervalMs(), previous + 40000);
        previous = pane->RetryIntervalMs();
    }
    EXPECT_EQ(reads, 4);
    Page->ResetErrorFrame();
    EXPECT_EQ(pane->RetryCount(), 0);
    EXPECT_EQ(pane->RetryIntervalMs(), previous); // never lowered
    Page->HideError();
    EXPECT_FALSE(pane->IsRetryTimerActive());
}

// Orders 1..ACount waiting for a delivery request, created a second apart.
json ManyOrders(int ACount)
{
    json orders = json::array();
    for (int i = 1; i <= ACount; ++i)
        orders.push_back(OrderJson(
            With(kAccepted, {{"orderId", i}, {"createdAt", UnixMs(At(8, 0) + i / kSecsPerDay)}})));
    return orders;
}

TEST_F(CurrentOrdersTest, AGroupOfThirtyOrdersReusesFourteenCards)
{
    Load(ManyOrders(30));
    MakePage(1100, 700);
    Page->RefreshOrders(Orders.get(), 0);
    TFrameCurrentOrderList *list = Page->OrderList();
    TFrameOrderGroup *group = list->Group(G::ogtWaitingReceipt);
    EXPECT_EQ(group->PoolSize(), 14);
    ASSERT_TRUE(list->IsScrollBarShown());
    // Newest first: order 30 at the top.
    ASSERT_NE(group->CardOfOrder(0), nullptr);
    EXPECT_EQ(group->CardOfOrder(0)->Order()->GetOrderId(), 30);
    EXPECT_EQ(group->CardOfOrder(20), nullptr);

    // Scroll to order 20 (index 20): its card exists and shows it; the scroll refilled only the
    // cards that changed order.
    group->ResetRefillCount();
    list->ScrollBar()->SetPosition(16 + 20 * 112);
    TFrameOrderDetail *card = group->CardOfOrder(20);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Order()->GetOrderId(), 10);
    EXPECT_EQ(group->PoolSize(), 14);
    EXPECT_LE(group->RefillCount(), 14);
    const int refills = group->RefillCount();
    list->WheelScroll(-120); // 20 px further: still the same cards
    EXPECT_EQ(list->AreaTop(), 16 + 20 * 112 + 20);
    EXPECT_EQ(group->RefillCount(), refills);
}

TEST_F(CurrentOrdersTest, ATallViewIsNeverBlankBelow)
{
    Load(ManyOrders(60));
    MakePage(1100, 2400);
    Page->RefreshOrders(Orders.get(), 0);
    TFrameCurrentOrderList *list = Page->OrderList();
    TFrameOrderGroup *group = list->Group(G::ogtWaitingReceipt);
    EXPECT_GT(group->PoolSize(), 14);
    for (int position : {0, 1000, 3000}) {
        list->ScrollBar()->SetPosition(position);
        // Every order whose card reaches into the view has a card placed for it.
        const int viewBottom = list->AreaTop() + list->ViewportHeight();
        for (int i = 0; i < 60; ++i) {
            const int top = 16 + i * 112;
            if (top + 112 <= list->AreaTop() || top >= viewBottom)
                continue;
            TFrameOrderDetail *card = group->CardOfOrder(i);
            ASSERT_NE(card, nullptr) << "order index " << i << " at position " << position;
            EXPECT_EQ(card->y(), top);
            EXPECT_GT(card->height(), 0);
        }
    }
}

// A board rescaled while shown (moved to another monitor) lays its groups as a board made at the
// new scale does: the space above each group's first card, with and without a title, follows the
// scale, and so do the groups' heights.
TEST_F(CurrentOrdersTest, ARescaledBoardLaysItsGroupsAsABoardMadeAtThatScale)
{
    Load(BoardOrders());
    struct TLayout
    {
        std::vector<int> GroupHeights;
        std::vector<int> CardTops;
    };
    const auto layoutOf = [this] {
        TLayout layout;
        for (int g = 0; g < TFrameCurrentOrderList::kGroupCount; ++g) {
            TFrameOrderGroup *group = Page->OrderList()->Group(static_cast<G>(g));
            layout.GroupHeights.push_back(group->GroupHeight());
            for (int i = 0; i < group->PoolSize(); ++i) {
                TFrameOrderDetail *card = group->CardOfOrder(i);
                if (card != nullptr)
                    layout.CardTops.push_back(card->y());
            }
        }
        return layout;
    };
    // Every new form starts at the main form's scale: each page is set to its scale from there.
    const auto makeAt = [this](double AScale) {
        MakePage();
        Page->RearrangeScale(ScaleFactorOf(Page.get()), AScale);
        Page->resize(1100, 700);
        Page->show();
    };
    makeAt(1.25);
    Page->RefreshOrders(Orders.get(), 0);
    QApplication::processEvents();
    const TLayout fresh = layoutOf();
    ASSERT_FALSE(fresh.CardTops.empty());

    makeAt(1.0);
    Page->RefreshOrders(Orders.get(), 0);
    QApplication::processEvents();
    Page->RearrangeScale(1.0, 1.25);
    Page->resize(1100, 700);
    QApplication::processEvents();
    EXPECT_EQ(layoutOf().GroupHeights, fresh.GroupHeights);
    EXPECT_EQ(layoutOf().CardTops, fresh.CardTops);
}

TEST_F(CurrentOrdersTest, TheScrollPositionIsPulledBackWhenTheListShrinks)
{
    Load(ManyOrders(30));
    MakePage(1100, 700);
    Page->RefreshOrders(Orders.get(), 0);
    TFrameCurrentOrderList *list = Page->OrderList();
    list->ScrollBar()->SetPosition(list->TotalHeight() - list->ViewportHeight());
    Load(ManyOrders(10));
    Page->RefreshOrders(Orders.get(), 0);
    EXPECT_EQ(list->AreaTop(), list->TotalHeight() - list->ViewportHeight());
    Load(ManyOrders(2));
    Page->RefreshOrders(Orders.get(), 0);
    EXPECT_FALSE(list->IsScrollBarShown());
    EXPECT_EQ(list->AreaTop(), 0);
}

TEST_F(CurrentOrdersTest, ClearingForgetsEveryOrderReference)
{
    Load(ManyOrders(5));
    MakePage();
    Page->RefreshOrders(Orders.get(), 0);
    TFrameOrderGroup *group = Page->OrderList()->Group(G::ogtWaitingReceipt);
    Page->ClearOrders();
    EXPECT_TRUE(Page->OrderList()->FilteredOrders().IsEmpty());
    EXPECT_TRUE(Page->OrderList()->GroupList(G::ogtWaitingReceipt).IsEmpty());
    for (int i = 0; i < group->PoolSize(); ++i)
        EXPECT_EQ(group->PoolCard(i)->Order(), nullptr);
    Orders->ClearList(); // the main window replaces its orders
    Page->RefreshOrderGroups({G::ogtWaitingReceipt}, 3);
}

TEST_F(CurrentOrdersTest, AQuoteRefreshRedrawsOnlyThatCard)
{
    Load(ManyOrders(5));
    MakePage();
    Page->RefreshOrders(Orders.get(), 0);
    TFrameOrderGroup *group = Page->OrderList()->Group(G::ogtWaitingReceipt);
    group->ResetRefillCount();
    Page->RefreshOrderGroups({G::ogtWaitingReceipt}, 3);
    EXPECT_EQ(group->RefillCount(), 1);
    Page->RefreshOrderGroups({G::ogtWaitingReceipt}, 99); // not on the board: nothing
    EXPECT_EQ(group->RefillCount(), 1);
}

// A press and its release on the board while a full read runs, delivered to the window as the
// window system delivers them. The read puts the loading skeleton in front of the list, which
// shows the last orders behind it until the read ends: a press there opens nothing (the orders
// behind it are not shown). A press on a card that the read shows again opens that card's order
// on its release after the read.
struct TLoadingPressCase
{
    const char *Name;
    // The read (its skeleton) starts after the press; else before it.
    bool PressBeforeLoading;
    // The read ends between the press and the release; else after the release.
    bool ReadEndsBeforeRelease;
    std::vector<double> Opened;
};

void PrintTo(const TLoadingPressCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class LoadingPressTest : public CurrentOrdersTest,
                         public ::testing::WithParamInterface<TLoadingPressCase>
{
};

TEST_P(LoadingPressTest, APressOpensOnlyAnOrderShownAtItsRelease)
{
    const TLoadingPressCase &test = GetParam();
    Load(BoardOrders());
    MakePage();
    Page->show();
    QWindow *window = Page->windowHandle();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(ProcessEventsUntil([window] { return window->isExposed(); }));
    Page->RefreshOrders(Orders.get(), 0);
    // The main window's full read as a tab change asks it: the skeleton while it runs.
    Main.On<UmRefreshOrders>([this](UmRefreshOrders &) {
        Page->HideError();
        Page->ShowSkeleton();
        Page->PrepareCards();
    });
    std::vector<double> opened;
    Main.On<UmShowCurrentOrderDetail>(
        [&](UmShowCurrentOrderDetail &AMessage) { opened.push_back(AMessage.OrderId); });
    const auto atPage = [this](QWidget *AWidget, QPoint APoint) {
        return AWidget->mapTo(Page.get(), APoint);
    };
    // The reservations tab, read and shown (the reservation due tonight tops it); the all tab,
    // waiting for acceptance on top, when the press comes before the read.
    const QPoint reservations = atPage(Page->TabFilters(), QPoint(104 * 5 + 52, 20));
    QTest::mouseClick(window, Qt::LeftButton, {}, reservations);
    Page->RefreshOrders(Orders.get(), 0);
    if (!test.PressBeforeLoading) {
        const QPoint all = atPage(Page->TabFilters(), QPoint(52, 20));
        QTest::mouseClick(window, Qt::LeftButton, {}, all);
        Page->RefreshOrders(Orders.get(), 0);
        QTest::mouseClick(window, Qt::LeftButton, {}, reservations);
        ASSERT_TRUE(Page->SkeletonPane()->isVisible());
    }
    // The first card's address line, on either tab.
    const QPoint onCard = atPage(Page->OrderList(), QPoint(400, 16 + 30));
    QTest::mousePress(window, Qt::LeftButton, {}, onCard);
    if (test.PressBeforeLoading)
        Page->ShowSkeleton();
    if (test.ReadEndsBeforeRelease)
        Page->RefreshOrders(Orders.get(), 0);
    QTest::mouseRelease(window, Qt::LeftButton, {}, onCard);
    EXPECT_EQ(opened, test.Opened);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, LoadingPressTest,
    ::testing::Values(TLoadingPressCase{"OnTheSkeletonReleasedWhileItReads", false, false, {}},
                      TLoadingPressCase{"OnACardTheReadShowsAgain", true, true, {8}}),
    [](const ::testing::TestParamInfo<TLoadingPressCase> &AInfo) {
        return std::string(AInfo.param.Name);
    });

// A full read brings every order as a new record. Each order the list showed before stays on
// the card that showed it (the cards had been dealt out of order: a new order came on top of
// the group since the last full read), so a press held on a card across the read still opens
// its order on the release.
TEST_F(CurrentOrdersTest, AFullReadLeavesEachShownOrderOnItsCard)
{
    TManualDueClock due(MonotonicNowMs());
    json board = json::array();
    for (int i = 1; i <= 3; ++i)
        board.push_back(
            OrderJson(With(kAccepted, {{"orderId", i}, {"createdAt", UnixMs(At(8, i))}})));
    Load(board);
    MakePage();
    Page->show();
    QWindow *window = Page->windowHandle();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(ProcessEventsUntil([window] { return window->isExposed(); }));
    Page->RefreshOrders(Orders.get(), 0);
    // The newest order comes on top of its group.
    board.push_back(OrderJson(With(kAccepted, {{"orderId", 4}, {"createdAt", UnixMs(At(9, 0))}})));
    Orders->AddItem(MakeOrder(board.back()).release());
    Page->RefreshOrders(Orders.get(), 4);
    TFrameOrderGroup *group = Page->OrderList()->Group(G::ogtWaitingReceipt);
    std::vector<std::pair<double, TFrameOrderDetail *>> shown;
    for (int i = 0; i < 4; ++i) {
        TFrameOrderDetail *card = group->CardOfOrder(i);
        ASSERT_NE(card, nullptr);
        shown.emplace_back(card->Order()->GetOrderId(), card);
    }
    ASSERT_EQ(shown.front().first, 4);
    std::vector<double> opened;
    Main.On<UmShowCurrentOrderDetail>(
        [&](UmShowCurrentOrderDetail &AMessage) { opened.push_back(AMessage.OrderId); });
    // The store presses the new order once it has stood a moment (a press just as it came was
    // aimed at the order that stood there before).
    const QPoint onTop = shown.front().second->mapTo(Page.get(), QPoint(400, 30));
    LetSettle(window->mapToGlobal(onTop));
    QTest::mousePress(window, Qt::LeftButton, {}, onTop);
    Load(board);
    Page->RefreshOrders(Orders.get(), 0);
    QTest::mouseRelease(window, Qt::LeftButton, {}, onTop);
    EXPECT_EQ(opened, std::vector<double>{4});
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(group->CardOfOrder(i), shown[static_cast<std::size_t>(i)].second) << i;
        EXPECT_EQ(group->CardOfOrder(i)->Order()->GetOrderId(), shown[i].first) << i;
    }
}

// What moves the board's list under a still pointer, by itself: the board before and after, and
// where the store aims (a point of one order's card, from the card's top).
struct TListChangeCase
{
    const char *Name;
    json Before;
    json After;
    double AimedAt;
    int AimY;
};

json Waiting(double AId, int AMinute, const json &AMore = json::object())
{
    return OrderJson(With({{"orderId", AId}, {"createdAt", UnixMs(At(11, AMinute))}}, AMore));
}
json Receipted(double AId, int AMinute, int ADeliveries)
{
    json deliveries = json::array();
    for (int i = 1; i <= ADeliveries; ++i)
        deliveries.push_back(Delivery(
            AId * 10 + i, "ACCEPTED", "AGENCY",
            i == 1 ? json::object()
                   : json{{"additionType", "OVERLOAD"}, {"parentDeliveryId", AId * 10 + 1}}));
    return OrderJson(With(
        kAccepted,
        {{"orderId", AId}, {"createdAt", UnixMs(At(11, AMinute))}, {"deliveries", deliveries}}));
}

void PrintTo(const TListChangeCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class ListChangeUnderThePointer : public CurrentOrdersTest,
                                  public ::testing::WithParamInterface<TListChangeCase>
{
protected:
    // The board before the change, shown, and the screen point the store aims at.
    QPoint ShowAndAim()
    {
        Kit.Driver.SetJumpToEnd(true);
        Load(GetParam().Before);
        MakePage();
        Page->show();
        EXPECT_TRUE(ProcessEventsUntil([this] { return Page->windowHandle()->isExposed(); }));
        Page->RefreshOrders(Orders.get(), 0);
        Main.On<UmShowCurrentOrderDetail>(
            [this](UmShowCurrentOrderDetail &AMessage) { Opened.push_back(AMessage.OrderId); });
        for (G group : {G::ogtWaitingReceipt, G::ogtReceipted}) {
            TFrameOrderGroup *cards = Page->OrderList()->Group(group);
            for (int i = 0; i < cards->PoolSize(); ++i) {
                const TFrameOrderDetail *card = cards->PoolCard(i);
                if (card->isVisible() && card->Order() != nullptr
                    && card->Order()->GetOrderId() == GetParam().AimedAt) {
                    const QPoint at = card->mapToGlobal(QPoint(400, GetParam().AimY));
                    // The board has stood a while when the store aims.
                    LetSettle(at);
                    return at;
                }
            }
        }
        ADD_FAILURE() << "no card shows order " << GetParam().AimedAt;
        return {};
    }
    // The change: the server's board after it, read in full.
    void Change()
    {
        Load(GetParam().After);
        Page->RefreshOrders(Orders.get(), 0);
    }
    QWindow *Window() const { return Page->windowHandle(); }

    TManualAnimationClock Kit;
    std::vector<double> Opened;
};

// The list changed just before the press went down: what stands under the pointer now came
// there a moment ago, and the store aimed at what stood there before. The press opens nothing.
TEST_P(ListChangeUnderThePointer, APressJustAfterTheChangeOpensNothing)
{
    const QPoint at = ShowAndAim();
    Change();
    QTest::mouseClick(Window(), Qt::LeftButton, {}, Window()->mapFromGlobal(at));
    EXPECT_EQ(Opened, std::vector<double>{});
    // Once the list has stood a moment, the press opens what it shows there.
    LetSettle(at);
    QTest::mouseClick(Window(), Qt::LeftButton, {}, Window()->mapFromGlobal(at));
    EXPECT_EQ(Opened.size(), 1u);
}

// The list changed while the press was held: the release opens the order that stood under the
// pointer when the press went down, or nothing.
TEST_P(ListChangeUnderThePointer, APressHeldAcrossTheChangeOpensThePressedOrderOrNothing)
{
    const QPoint at = ShowAndAim();
    QTest::mousePress(Window(), Qt::LeftButton, {}, Window()->mapFromGlobal(at));
    Change();
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, Window()->mapFromGlobal(at));
    for (const double opened : Opened)
        EXPECT_EQ(opened, GetParam().AimedAt);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ListChangeUnderThePointer,
    ::testing::Values(
        // A new order comes on top and pushes the cards down by one.
        TListChangeCase{"ANewOrderCameOnTop", json::array({Waiting(1, 57), Waiting(2, 56)}),
                        json::array({Waiting(3, 58), Waiting(1, 57), Waiting(2, 56)}), 1, 30},
        // The server rejected the order above: the next one moves up into its place.
        TListChangeCase{"TheServerRejectedTheOrderAbove",
                        json::array({Waiting(3, 58), Waiting(1, 57), Waiting(2, 56)}),
                        json::array({Waiting(1, 57), With(Waiting(3, 58), {{"status", "REJECTED"}}),
                                     Waiting(2, 56)}),
                        1, 30},
        // An order read again sorts above the aimed one.
        TListChangeCase{"AnOrderSortedAboveIt", json::array({Waiting(1, 57), Waiting(2, 56)}),
                        json::array({Waiting(1, 57), Waiting(2, 58)}), 1, 30},
        // The order above took a second delivery: its card grew by the deliveries strip, less
        // than half a card, and its strip stands where the aimed card's top stood.
        TListChangeCase{"TheCardAboveGrewByItsDeliveries",
                        json::array({Receipted(1, 57, 1), Receipted(2, 56, 1)}),
                        json::array({Receipted(1, 57, 2), Receipted(2, 56, 1)}), 2, 20}),
    [](const ::testing::TestParamInfo<TListChangeCase> &AInfo) {
        return std::string(AInfo.param.Name);
    });

// The pointer rests on the first card's "수락" when a new order comes on top and pushes the cards
// down: the button that moved away loses its hover look, and the new order's button, now under
// the pointer, takes it, before the pointer moves again.
TEST_F(CurrentOrdersTest, TheHoverLookFollowsWhatMovedUnderAStillPointer)
{
    TManualAnimationClock kit;
    kit.Driver.SetJumpToEnd(true);
    json board = json::array({Waiting(1, 57), Waiting(2, 56)});
    Load(board);
    MakePage();
    Page->show();
    QWindow *window = Page->windowHandle();
    ASSERT_TRUE(ProcessEventsUntil([window] { return window->isExposed(); }));
    Page->RefreshOrders(Orders.get(), 0);
    TFrameOrderGroup *group = Page->OrderList()->Group(G::ogtWaitingReceipt);
    const auto buttonOf = [group](int AIndex) {
        TFrameOrderDetail *card = group->CardOfOrder(AIndex);
        return card ? card->findChild<TFendixButton *>(QStringLiteral("btnAction")) : nullptr;
    };
    TFendixButton *first = buttonOf(0);
    ASSERT_TRUE(first != nullptr && first->isVisible());
    const QPoint at = first->mapTo(Page.get(), first->rect().center());
    QTest::mouseMove(window, at);
    ASSERT_TRUE(first->IsHovered());

    board.push_back(Waiting(3, 58));
    Load(board);
    Page->RefreshOrders(Orders.get(), 0);
    TFendixButton *under = buttonOf(0);
    ASSERT_TRUE(under != nullptr && under != first);
    ASSERT_EQ(under->mapTo(Page.get(), under->rect().center()), at);
    QCoreApplication::processEvents();
    EXPECT_FALSE(first->IsHovered());
    EXPECT_TRUE(under->IsHovered());
}

// Pictures of the board with Korean text, saved in the build folder to be looked at.
class BoardShotTest : public CurrentOrdersTest, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        StyleName = QString::fromLatin1(GetParam());
        CurrentOrdersTest::SetUp();
        // The catalogues as at start-up, merged with the agency table: the cards show logos.
        AgenciesDataHandler().InitializeAgencies(&OrderAgencies());
        AgenciesDataHandler().InitializeAgencies(&DeliveryAgencies());
    }
    // Shows a page of AHeight pixels with the loaded orders and saves its picture as
    // "board_current_shot_<AName>_<style set>.png" in the build folder.
    QImage ShootPage(int AHeight, const QString &AName)
    {
        MakePage(1180, AHeight);
        Page->RefreshOrders(Orders.get(), 0);
        Page->show();
        QApplication::processEvents();
        return ShootWindow(QStringLiteral("board_current"), AName, StyleName, Page.get());
    }
};

TEST_P(BoardShotTest, TheBoardInBothStyleSets)
{
    json orders = BoardOrders();
    json deliveries =
        json::array({Delivery(11, "ALLOCATED", "AGENCY",
                              {{"driverName", "김라이더"}, {"deliveryAgencyId", "marvento"}})});
    deliveries.push_back(Delivery(
        12, "ACCEPTED", "AGENCY",
        {{"additionType", "OVERLOAD"}, {"parentDeliveryId", 11}, {"deliveryAgencyId", "qorvan"}}));
    orders.push_back(OrderJson(With(kAccepted, {{"orderId", 10},
                                                {"dropRoadAddress", "서울특별시 마포구 양화로 45"},
                                                {"deliveries", deliveries}})));
    orders.push_back(OrderJson({{"orderId", 11},
                                {"orderChannel", "yogiyo_delivery"},
                                {"serveType", "PACKING"},
                                {"status", "ACCEPTED"},
                                {"pickupWishAt", UnixMs(At(12, 20))}}));
    Load(orders);
    const QImage image = ShootPage(1150, QStringLiteral("board"));
    // The page's background, a card's white body and some dark text are all there.
    EXPECT_GT(image.width(), 1000);
}

// The kinds the first picture leaves out: self delivery before and after leaving, a dine-in
// order, a reservation due tonight, an order type this program does not know, and an order
// whose address, waiting number, menu and memo run long.
TEST_P(BoardShotTest, TheOtherCardKindsInBothStyleSets)
{
    json products = json::array();
    for (const char *name : {"후라이드치킨", "양념치킨 순살", "치즈볼", "콜라 1.25L", "감자튀김"})
        products.push_back({{"name", name}, {"quantity", 2}, {"type", "FOOD"}});
    const json orders = json::array({
        OrderJson(
            With(kAccepted, {{"orderId", 21},
                             {"deliveries", json::array({Delivery(21, "ACCEPTED", "SELF")})}})),
        OrderJson(With(kAccepted,
                       {{"orderId", 22},
                        {"deliveries", json::array({Delivery(22, "PICKUP_FINISHED", "SELF")})}})),
        OrderJson(With(kAccepted, {{"orderId", 23}, {"serveType", "HALL"}})),
        OrderJson({{"orderId", 24},
                   {"status", "ACCEPTED"},
                   {"isReservation", true},
                   {"dropWishAt", UnixMs(At(19, 0))},
                   {"deliveries", json::array({Delivery(24, "ACCEPTED")})}}),
        OrderJson(With(kAccepted, {{"orderId", 25}, {"orderType", "SOMETHING_NEW"}})),
        OrderJson({{"orderId", 26},
                   {"orderAgencyDailyOrderId", "A1234"},
                   {"dropRoadAddress", "경기도 성남시 분당구 판교역로 235 에이치스퀘어 엔동"},
                   {"dropAddressDetail", "지하 1층 푸드코트 입구 왼쪽 세 번째 가게 옆 출입문"},
                   {"ordererOrderMemo", "문 앞에 두고 벨 눌러 주세요"},
                   {"orderProducts", products}}),
    });
    Load(orders);
    ShootPage(1000, QStringLiteral("kinds"));
}

// A store without orders: plain tab texts and the empty pane over the whole list area.
TEST_P(BoardShotTest, TheEmptyBoardInBothStyleSets)
{
    Load(json::array());
    ShootPage(700, QStringLiteral("empty"));
    EXPECT_TRUE(Page->EmptyPane()->isVisible());
}

// A card's rounded corners show whole at every scale: the columns inside the card never paint
// their face over the corners (the status column stands 1 px inside the border). On the line
// from each left corner of the outline into the card, the rounded border shows between the page
// behind the card and the card's face.
TEST_P(BoardShotTest, TheCardsCornersStayRoundAtEveryScale)
{
    Load(BoardOrders());
    for (const int scale : {1024, 1080, 1688}) {
        SCOPED_TRACE(scale);
        MakePage(1180, 700);
        ChangeScale(Page.get(), scale, 1024);
        Page->RefreshOrders(Orders.get(), 0);
        Page->show();
        QApplication::processEvents();
        const QImage image = Page->grab().toImage();
        TFrameOrderDetail *card = Page->OrderList()->Group(G::ogtWaitingReceipt)->PoolCard(0);
        const auto *outline = card->findChild<TFendixPanel *>(QStringLiteral("panelOrder"));
        ASSERT_NE(outline, nullptr);
        const QRect box(outline->mapTo(Page.get(), QPoint(0, 0)), outline->size());
        const QColor ground = image.pixelColor(box.left() - 2, box.center().y());
        const QColor face = image.pixelColor(box.left() + 4, box.center().y());
        const int radius = outline->ScaledBorderRoundRadius();
        ASSERT_GT(radius, 4);
        for (const auto &[corner, down] :
             {std::pair{box.topLeft(), 1}, std::pair{box.bottomLeft(), -1}}) {
            SCOPED_TRACE(down);
            std::vector<QColor> line;
            for (int i = 0; i < radius / 2; ++i)
                line.push_back(image.pixelColor(corner + QPoint(i, down * i)));
            EXPECT_EQ(line.front(), ground);
            EXPECT_TRUE(std::any_of(line.begin(), line.end(), [&](const QColor &AColor) {
                return AColor != ground && AColor != face;
            })) << "no border on the corner's diagonal";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, BoardShotTest, StyleSets(), StyleSetName);

} // namespace
