// The order card: which presentation an order gets, what its columns say, how a pooled card is
// refilled, its one-second countdowns on a pinned clock and its deliveries strip.

#include "support/BoardTestSupport.h"

#include "MainWindowDouble.h"
#include "ManualDueClock.h"
#include "UFendixLabels.h"
#include "UFrameMultiDeliverySmallItem.h"
#include "UFrameOrderDetail.h"
#include "UFrameOrderDetailDeliveries.h"
#include "ULoggers.h"
#include "UOrderCardPresentations.h"
#include "UOrderLists.h"
#include "UTimeTextHelpers.h"
#include "UTypes.Messages.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>

namespace {

using namespace board_test;
using PT = TOrderPresentType;
using A = TOrderCardAction;

// Holds one card that a test fills again and again, much as the board reuses its pooled cards.
// Time moves through the base fixture's Clock, and most tests call Tick themselves instead of
// waiting for a second to pass.
class OrderCardTest : public BoardTest
{
protected:
    void SetUp() override
    {
        // The base is set up before the card is made and torn down after the card is gone, so the
        // card lives wholly within the board's test environment.
        BoardTest::SetUp();
        // Without a parent no widget owns the card, so the unique_ptr alone deletes it.
        Card.reset(TFrameOrderDetail::Attach(nullptr));
        Card->resize(900, 112);
    }
    void TearDown() override
    {
        Card.reset();
        BoardTest::TearDown();
    }
    std::unique_ptr<TFrameOrderDetail> Card;
};

// One row of the presentation table: the fields to change in the helper's order, and what the
// card's view must then say. An empty object leaves the order as the helper makes it, which is one
// still waiting to be accepted.
struct TPresentCase
{
    const char *Name;
    json Order;
    PT Present;
    const char *StatusKey; // nullptr: not checked
    A Action;
    bool Timer;
    bool Agency;
    bool Invalid;
};

// Lies in the same unnamed namespace as its type, where gtest's lookup finds it. It prints the
// name alone, as the order's JSON would bury the failure message.
void PrintTo(const TPresentCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class OrderPresentationTest : public BoardTest, public ::testing::WithParamInterface<TPresentCase>
{
};

// Builds the view straight from the order, without a card or widget, so a failure here points at
// the choice of presentation and not at the drawing.
TEST_P(OrderPresentationTest, ChoosesThePresentationOfTheOrder)
{
    const TPresentCase &c = GetParam();
    auto order = MakeOrder(c.Order);
    const TOrderCardView view = BuildOrderCardView(*order, TOrderCardContext{});
    EXPECT_EQ(view.PresentType, c.Present);
    // The NeedAccept row leaves the key out because its status is a running countdown and not a
    // fixed text; the countdown tests below check it.
    if (c.StatusKey != nullptr) {
        EXPECT_EQ(view.StatusText, T(c.StatusKey));
    }
    EXPECT_EQ(view.Button.Action, c.Action);
    EXPECT_EQ(view.TimerOn, c.Timer);
    EXPECT_EQ(view.Agency.Visible, c.Agency);
    EXPECT_EQ(view.Invalid, c.Invalid);
}

// Agency deliveries from ACCEPTED to PICKUP_FINISHED run the timer and show the agency column,
// while SELF deliveries do neither. Order types or combinations without a presentation fall back
// to the error text with no action, but only the rejected delivery is marked invalid. Several
// deliveries share optSelfDeliveryPickupFinished and are told apart by their status text and by
// actPrepared.
INSTANTIATE_TEST_SUITE_P(
    Table, OrderPresentationTest,
    ::testing::Values(
        TPresentCase{"NeedAccept", json::object(), PT::optNeedAccept, nullptr, A::actAccept, true,
                     true, false},
        TPresentCase{"RequestDelivery", kAccepted, PT::optRequestDelivery,
                     "text.Orders.Commons.statuses.waitingReceipt", A::actRequestDelivery, false,
                     true, false},
        TPresentCase{"RequestDeliveryOfAStoreOrderHasNoAgencyColumn",
                     With(kAccepted, {{"orderType", "STORE_ORDER"}}), PT::optRequestDelivery,
                     nullptr, A::actRequestDelivery, false, false, false},
        TPresentCase{"DeliveryRejected",
                     With(kAccepted, {{"deliveries", json::array({Delivery(1, "REJECTED")})}}),
                     PT::optNeedToBeResolved, "text.Orders.Commons.statuses.deliveryAborted",
                     A::actResolveDelivery, false, false, true},
        TPresentCase{"WaitingAllocation",
                     With(kAccepted, {{"deliveries", json::array({Delivery(1, "ACCEPTED")})}}),
                     PT::optDeliveryWaitingAllocation, "text.Orders.Commons.statuses.receipted",
                     A::actPrepared, true, true, false},
        TPresentCase{"Allocated",
                     With(kAccepted, {{"deliveries", json::array({Delivery(1, "ALLOCATED")})}}),
                     PT::optDeliveryAllocated, "text.Orders.Commons.statuses.allocated",
                     A::actPrepared, true, true, false},
        TPresentCase{
            "PickupFinished",
            With(kAccepted, {{"deliveries", json::array({Delivery(1, "PICKUP_FINISHED")})}}),
            PT::optDeliveryPickupFinished, "text.Orders.Commons.statuses.pickupFinished",
            A::ocaNone, true, true, false},
        TPresentCase{
            "SelfDeliveryCreated",
            With(kAccepted, {{"deliveries", json::array({Delivery(1, "ACCEPTED", "SELF")})}}),
            PT::optSelfDeliveryCreated, "text.Orders.Commons.statuses.selfDelivery", A::actDepature,
            false, false, false},
        TPresentCase{"SelfDeliveryDeparted",
                     With(kAccepted,
                          {{"deliveries", json::array({Delivery(1, "PICKUP_FINISHED", "SELF")})}}),
                     PT::optSelfDeliveryPickupFinished, "text.Orders.Commons.statuses.selfDelivery",
                     A::actArrived, false, false, false},
        TPresentCase{"HallOrder",
                     {{"serveType", "HALL"}},
                     PT::optHallPacking,
                     "text.Orders.CurrentOrders.Preparing",
                     A::ocaNone,
                     false,
                     false,
                     false},
        TPresentCase{"HallStoreOrderFallsBack",
                     {{"serveType", "HALL"}, {"orderType", "STORE_ORDER"}},
                     PT::optUnknown,
                     "text.Commons.Error",
                     A::ocaNone,
                     false,
                     false,
                     false},
        TPresentCase{"UnknownOrderTypeFallsBack",
                     {{"orderType", "SOMETHING_NEW"}},
                     PT::optUnknown,
                     "text.Commons.Error",
                     A::ocaNone,
                     false,
                     false,
                     false},
        TPresentCase{"NoOrderTypeFallsBack",
                     {{"orderType", nullptr}},
                     PT::optUnknown,
                     "text.Commons.Error",
                     A::ocaNone,
                     false,
                     false,
                     false},
        TPresentCase{
            "SeveralDeliveries",
            With(kAccepted, {{"deliveries", json::array({Delivery(1, "ALLOCATED"),
                                                         Delivery(2, "ACCEPTED", "AGENCY",
                                                                  {{"additionType", "OVERLOAD"},
                                                                   {"parentDeliveryId", 1}})})}}),
            PT::optSelfDeliveryPickupFinished, "text.Orders.Commons.statuses.deliveriesInProgress",
            A::actPrepared, true, false, false}),
    [](const ::testing::TestParamInfo<TPresentCase> &AInfo) {
        // gtest accepts only letters, digits and underscores in such a name, and each must be
        // unique, which is why the rows' names are written without spaces.
        return std::string(AInfo.param.Name);
    });

// The first order carries a value for each rule of the columns, the second empties the same fields
// to show what stands in their place.
TEST_F(OrderCardTest, ThePriceProductsPhoneAndAddressColumns)
{
    auto order =
        MakeOrder({{"orderProducts",
                    json::array({{{"name", "양념치킨"}, {"quantity", 1}, {"type", "FOOD"}},
                                 {{"name", "배달팁"}, {"quantity", 1}, {"type", "DELIVERY_TIP"}},
                                 {{"name", "외 2건"}, {"quantity", 1}, {"type", "SUMMARY"}}})},
                   {"ordererPhone", "0000"},
                   {"receiverPhone", "0212345678"},
                   {"storeOrderMemo", "문 앞에 두세요"}});
    const TOrderCardView view = BuildOrderCardView(*order, TOrderCardContext{});
    EXPECT_EQ(view.PriceText, QStringLiteral("23,500원"));
    EXPECT_EQ(view.PaymentText, T("text.Commons.Card"));
    // Of the three products the delivery tip is left out. The food item gets its quantity and the
    // unit text, while the SUMMARY item appears by its name alone, without the quantity of 1 it
    // also carries.
    EXPECT_EQ(view.ProductsText, QStringLiteral("양념치킨 1")
                                     + T("text.Orders.CurrentOrders.Quantity")
                                     + QStringLiteral(", 외 2건"));
    // The orderer's "0000" is passed over for the receiver's number, which is then grouped:
    // 0212345678 becomes 02-1234-5678.
    EXPECT_EQ(view.CustomerPhone, QStringLiteral("02-1234-5678"));
    EXPECT_TRUE(view.RequestBadge);
    EXPECT_FALSE(view.AddressLine1.isEmpty());
    // The second line begins with a space, which the expected text includes on purpose.
    EXPECT_TRUE(view.AddressLine2.startsWith(QStringLiteral(" 4층 401호")));

    auto empty = MakeOrder({{"orderProducts", json::array()},
                            {"ordererPhone", ""},
                            {"dropRoadAddress", ""},
                            {"dropAddressDetail", ""}});
    // Products may be empty, but a missing phone gets a text of its own and a missing address a
    // dash.
    const TOrderCardView emptyView = BuildOrderCardView(*empty, TOrderCardContext{});
    EXPECT_TRUE(emptyView.ProductsText.isEmpty());
    EXPECT_EQ(emptyView.CustomerPhone, T("text.Orders.Commons.emptyOrdererPhone"));
    EXPECT_EQ(emptyView.AddressLine1, QStringLiteral("-"));
}

// The badge needs both a STORE_ORDER and a hub channel. The last two rows each break one of these
// conditions, and the channel in capitals shows that letter case does not matter.
TEST_F(OrderCardTest, TheProxyBadgeIsForHubStoreOrdersOnly)
{
    const struct
    {
        const char *Type;
        const char *Channel;
        bool Badge;
    } cases[] = {{"STORE_ORDER", "marvento_hub", true},
                 {"STORE_ORDER", "QORVAN_HUB", true},
                 {"FOR_ORDER", "marvento_hub", false},
                 {"STORE_ORDER", "marvento", false}};
    for (const auto &c : cases) {
        auto order = MakeOrder({{"orderType", c.Type}, {"orderChannel", c.Channel}});
        EXPECT_EQ(BuildOrderCardView(*order, TOrderCardContext{}).ProxyBadge, c.Badge)
            << c.Type << " " << c.Channel;
    }
}

// The alert text is looked up by the delivery's cancel type, under a different group of keys for a
// rejection than for a cancellation.
TEST_F(OrderCardTest, TheAlertNamesTheDeliveryFailure)
{
    auto rejected = MakeOrder(With(
        kAccepted, {{"deliveries", json::array({Delivery(1, "REJECTED", "AGENCY",
                                                         {{"cancelType", "BAD_WEATHER"}})})}}));
    EXPECT_EQ(BuildOrderCardView(*rejected, TOrderCardContext{}).AlertText,
              T("messages.deliveryRejected.BAD_WEATHER"));
    // A reason the locale table has no text for falls back to the rejection's own.
    auto unknownReason = MakeOrder(With(
        kAccepted, {{"deliveries", json::array({Delivery(1, "REJECTED", "AGENCY",
                                                         {{"cancelType", "A_NEW_REASON"}})})}}));
    EXPECT_EQ(BuildOrderCardView(*unknownReason, TOrderCardContext{}).AlertText,
              T("messages.deliveryRejected.NONE"));
    // No cancel type is given for this delivery, and the cancellation then reads as ETC, not as
    // the NONE used for rejections.
    auto canceled =
        MakeOrder(With(kAccepted, {{"deliveries", json::array({Delivery(1, "CANCELED")})}}));
    EXPECT_EQ(BuildOrderCardView(*canceled, TOrderCardContext{}).AlertText,
              T("messages.deliveryCanceled.ETC"));
}

// The time is passed in, so the same kind of order can be shown on different days: the hour alone
// on the same day, the day before the hour once the day has changed, and month and day for a later
// reservation.
TEST_F(OrderCardTest, TheTimeLineShowsTheDayWhenItIsNotToday)
{
    auto today = MakeOrder(kAccepted);
    EXPECT_EQ(AcceptedTimeText(*today, Now()),
              QStringLiteral("11:59 ") + T("text.Orders.Commons.Accepted"));
    // 31 - 30 is day 1, so the order is created on the 1st at 23:10 and read on the 2nd at 01:00,
    // less than two hours later. The change of calendar day counts, not the hours passed.
    auto yesterday = MakeOrder(With(kAccepted, {{"createdAt", UnixMs(At(23, 10, 0, 31 - 30))}}));
    // Created on the 1st, shown on the 2nd.
    EXPECT_EQ(AcceptedTimeText(*yesterday, At(1, 0, 0, 2)),
              QStringLiteral("01일 23:10 ") + T("text.Orders.Commons.Accepted"));
    // For a reservation the line shows the wished delivery time, not the time of creation, and
    // ends with the reservation text.
    auto future = MakeOrder({{"status", "ACCEPTED"},
                             {"isReservation", true},
                             {"dropWishAt", UnixMs(At(18, 30, 0, 3))},
                             {"deliveries", json::array({Delivery(1, "ACCEPTED")})}});
    EXPECT_EQ(AcceptedTimeText(*future, Now()),
              QStringLiteral("06-03 18:30 ") + T("text.Orders.Commons.Reservation"));
}

// A card left in place across midnight of the server's clock names the day of its accepted time
// from then on, without being filled again; a card whose time line is a pickup keeps it. The
// server's clock stands 9 minutes ahead of the PC's: its midnight counts, not the PC's.
TEST_F(OrderCardTest, ACardLeftInPlaceNamesTheDayOfItsAcceptedTimeAfterMidnight)
{
    // Two clocks work together here: Clock says what time it is, and this one decides when due
    // work runs. Each step below has to move both by the same amount.
    TManualDueClock due;
    // The span is a fraction of a day: 9 minutes of 1440 are 0.00625.
    SystemTime()->SetTimeSpan(9.0 / (24 * 60));
    Clock->Set(At(23, 40, 0)); // the server's 23:49
    const auto accepted = MakeOrder(With(kAccepted, {{"createdAt", UnixMs(At(23, 10))}}));
    const QString acceptedText = QStringLiteral("23:10 ") + T("text.Orders.Commons.Accepted");
    Card->RefreshOrders(*accepted, nullptr);
    ASSERT_EQ(Card->TimeText(), acceptedText);
    // A second card is needed because both must stay in place, unfilled, across the same midnight.
    const std::unique_ptr<TFrameOrderDetail> allocatedCard(TFrameOrderDetail::Attach(nullptr));
    const auto allocated = MakeOrder(With(
        kAccepted, {{"deliveries",
                     json::array({Delivery(1, "ALLOCATED", "AGENCY",
                                           {{"pickupExpectedAt", UnixMs(At(0, 30, 0, 2))}})})}}));
    allocatedCard->RefreshOrders(*allocated, nullptr);
    ASSERT_EQ(allocatedCard->PresentType(), PT::optDeliveryAllocated);
    const QString pickupText = allocatedCard->TimeText();

    // The server's 23:59:59: still today.
    Clock->Set(At(23, 50, 59));
    // 10 minutes and 59 seconds lead from 23:40:00 to 23:50:59, the time just set on the clock.
    due.Advance(10 * 60 * 1000 + 59 * 1000);
    EXPECT_EQ(Card->TimeText(), acceptedText);
    // Just past the server's midnight, the PC's 23:51.
    Clock->Set(At(23, 51, 1));
    // Two seconds lead from 23:50:59 to 23:51:01, which is 00:00:01 on the server.
    due.Advance(2000);
    // Neither Tick nor RefreshOrders was called since the card was filled, so the new text can
    // only come from the due work.
    EXPECT_EQ(Card->TimeText(), QStringLiteral("01일 ") + acceptedText);
    // The pickup is set for 00:30 on the 2nd, so its line is about that day already and must not
    // gain a day in front.
    EXPECT_EQ(allocatedCard->TimeText(), pickupText);
}

// The first order turns on the button and the timer. The two that follow need neither, so anything
// left on would be a remainder of the order before.
TEST_F(OrderCardTest, APooledCardKeepsNothingOfThePreviousOrder)
{
    auto needAccept = MakeOrder(json::object());
    Card->RefreshOrders(*needAccept, nullptr);
    ASSERT_TRUE(Card->IsButtonShown());
    ASSERT_TRUE(Card->IsTimerActive());
    EXPECT_EQ(Card->ButtonText(), T("text.Orders.CurrentOrders.Accept"));

    auto unknown = MakeOrder({{"orderId", 2}, {"orderType", "SOMETHING_NEW"}});
    Card->RefreshOrders(*unknown, nullptr);
    EXPECT_EQ(Card->PresentType(), PT::optUnknown);
    EXPECT_EQ(Card->StatusText(), T("text.Commons.Error"));
    EXPECT_FALSE(Card->IsButtonShown());
    EXPECT_FALSE(Card->IsTimerActive());
    EXPECT_EQ(Card->Order()->GetOrderId(), 2);

    // Without the processing flag this order would present as NeedAccept like the first one; the
    // flag takes precedence.
    auto processing = MakeOrder({{"orderId", 3}});
    processing->SetIsProcessing(true);
    Card->RefreshOrders(*processing, nullptr);
    EXPECT_EQ(Card->PresentType(), PT::optProcessing);
    EXPECT_FALSE(Card->IsButtonShown());
    EXPECT_FALSE(Card->IsTimerActive());
}

// The count-down's text grows as it runs ("7분 0초", then "1분 30초"): the status line is as
// wide as its text every second, never cut.
TEST_F(OrderCardTest, TheCountdownsLineWidensWithItsText)
{
    auto order = MakeOrder(json::object());
    // The list refers to the order and does not own it, so the order is declared first and
    // outlives it.
    TOrderReferList group;
    group.Add(order.get());
    TMainWindowDouble main;
    Card->RefreshOrders(*order, &group);
    auto *line = Card->findChild<TFendixLabel *>(QStringLiteral("lblStatusDesc"));
    ASSERT_NE(line, nullptr);
    // Measured anew at each call, because both the text and so its width change with the tick.
    const auto textWidth = [&] {
        return QFontMetrics(line->font()).horizontalAdvance(line->Text());
    };
    ASSERT_EQ(line->Text(), MinutesSecondsText(7 * 60000));
    const int narrow = line->width();
    // The deadline is 12:07, so 90 seconds remain at 12:05:30. The seconds now take two digits,
    // which makes the text longer than that of the full seven minutes.
    Clock->Set(At(12, 5, 30));
    Card->Tick();
    ASSERT_EQ(line->Text(), QStringLiteral("1분 30초"));
    // Two checks are needed: the line has grown, and it has grown enough to hold the whole text.
    EXPECT_GT(line->width(), narrow);
    EXPECT_GE(line->width(), textWidth());
}

TEST_F(OrderCardTest, TheCountdownRunsToTheDeadlineFromTheProceedTime)
{
    // Created 11:59 with a reject time of 8 minutes: rejected at 12:07.
    auto order = MakeOrder(json::object());
    TOrderReferList group;
    group.Add(order.get());
    TMainWindowDouble main;
    std::vector<TRefreshOrderParams> reads;
    // Copies the parameters out of each message, as the test looks at them after the handler has
    // returned.
    main.On<UmRefreshOrders>([&](UmRefreshOrders &AMessage) { reads.push_back(AMessage); });

    Card->RefreshOrders(*order, &group);
    EXPECT_EQ(Card->StatusText(), MinutesSecondsText(7 * 60000));
    Clock->Set(At(12, 5, 30));
    Card->Tick();
    EXPECT_EQ(Card->StatusText(), QStringLiteral("1분 30초"));
    EXPECT_EQ(Card->TimeText(), T("text.Orders.Commons.statuses.remainsUntilReject"));
    EXPECT_TRUE(reads.empty());

    // A TDateTime counts in days, hence the division. The remaining time is rounded to whole
    // seconds: 500 ms still count as one second, 499 ms as none.
    Clock->Set(At(12, 6, 59) + 500.0 / kMSecsPerDay); // 500 ms left: still counting
    Card->Tick();
    EXPECT_TRUE(Card->IsTimerActive());
    Clock->Set(At(12, 6, 59) + 501.0 / kMSecsPerDay); // 499 ms left: rejected
    Card->Tick();
    EXPECT_FALSE(Card->IsTimerActive());
    // The card's own copy and the board's order take the same status.
    EXPECT_EQ(Card->Order()->GetStatus(), TOrdersStatus::osRejected);
    EXPECT_EQ(order->GetStatus(), TOrdersStatus::osRejected);
    // Reaching the deadline asks once for the order's statuses, and without forcing the refresh.
    // While the countdown was running nothing was asked.
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].OrderId, 1);
    EXPECT_EQ(reads[0].QueryId, QStringLiteral("order_statuses.gql"));
    EXPECT_FALSE(reads[0].ForceRefresh);
}

// A pooled card left unplaced (its group scrolled or shrank) still counts down the copy it
// last showed; the board's order was accepted meanwhile. When the old countdown runs out the
// board's order keeps its status (it no longer waits for acceptance), and the order's statuses
// are read again all the same.
TEST_F(OrderCardTest, AnOldCountdownRejectsNoBoardOrderThatNoLongerWaitsForAcceptance)
{
    const struct
    {
        const char *Name;
        const char *BoardStatus;
        TOrdersStatus Expected;
    } cases[] = {{"still waiting", "CREATED", TOrdersStatus::osRejected},
                 {"accepted meanwhile", "ACCEPTED", TOrdersStatus::osAccepted},
                 {"cancelled meanwhile", "CANCELED", TOrdersStatus::osCanceled}};
    for (const auto &c : cases) {
        // The case before left the clock at 12:07:30. Without going back, the next order would be
        // past its deadline when it is shown.
        Clock->Set(Now());
        const auto shown = MakeOrder(json::object());
        // A separate object with the same order id as the one shown. The card holds the old state
        // and the group the new one, so a status change has to reach the board's order through the
        // group.
        const auto board = MakeOrder({{"status", c.BoardStatus}});
        TOrderReferList group;
        group.Add(board.get());
        TMainWindowDouble main;
        std::vector<TRefreshOrderParams> reads;
        main.On<UmRefreshOrders>([&](UmRefreshOrders &AMessage) { reads.push_back(AMessage); });
        Card->RefreshOrders(*shown, &group);
        ASSERT_EQ(Card->PresentType(), PT::optNeedAccept) << c.Name;
        // Half a minute past the deadline of 12:07, so this single tick ends the countdown.
        Clock->Set(At(12, 7, 30));
        Card->Tick();
        EXPECT_FALSE(Card->IsTimerActive()) << c.Name;
        // Only an order still in CREATED is turned to rejected; an accepted or cancelled one keeps
        // what it has.
        EXPECT_EQ(board->GetStatus(), c.Expected) << c.Name;
        // The read goes out in all three cases, so a card with an outdated copy also gets the true
        // status.
        ASSERT_EQ(reads.size(), 1u) << c.Name;
        EXPECT_EQ(reads[0].QueryId, QStringLiteral("order_statuses.gql")) << c.Name;
    }
}

TEST_F(OrderCardTest, AReservationCountsFromItsDueTimeNotItsCreation)
{
    // Created at 09:00 for 12:30; due 30 minutes before, at 12:00: rejected at 12:08.
    auto order = MakeOrder({{"createdAt", UnixMs(At(9, 0))},
                            {"isReservation", true},
                            {"dropWishAt", UnixMs(At(12, 30))}});
    Card->RefreshOrders(*order, nullptr);
    ASSERT_EQ(Card->PresentType(), PT::optNeedAccept);
    // Eight full minutes remain at 12:00. Counted from the creation at 09:00, the deadline would
    // have been 09:08, long past.
    EXPECT_EQ(Card->StatusText(), MinutesSecondsText(8 * 60000));
}

// No tick falls between filling the card and a time well past the deadline, as when the program
// was held up. The first tick must reject at once, and without a group to update.
TEST_F(OrderCardTest, AnOrderShownAfterItsDeadlineIsRejectedAtTheFirstTick)
{
    auto order = MakeOrder(json::object());
    Card->RefreshOrders(*order, nullptr);
    TMainWindowDouble main;
    int reads = 0;
    main.On<UmRefreshOrders>([&](UmRefreshOrders &) { ++reads; });
    Clock->Set(At(12, 30));
    Card->Tick();
    EXPECT_FALSE(Card->IsTimerActive());
    EXPECT_EQ(reads, 1);
    // The clock is 23 minutes past the deadline, yet the text stops at zero and does not turn
    // negative.
    EXPECT_EQ(Card->StatusText(), MinutesSecondsText(0));
}

// The pickup text depends on how far the expected time lies from now: minutes while it is ahead,
// "soon" shortly after it has passed, and the plain clock time once it is well past.
TEST_F(OrderCardTest, PickupAndProgressTexts)
{
    const struct
    {
        // Negative values lie in the past: -10 from 12:00 gives the 11:50 of the last row.
        int MinutesAhead;
        QString Expected;
    } cases[] = {
        {3, FormatLocaleText(T("text.Orders.Commons.PickupExpectedApproximateMinutes"), {3})},
        {-2, T("text.Orders.Commons.PickupSoon")},
        {-10, QStringLiteral("11:50 픽업 예정")},
    };
    for (const auto &c : cases) {
        auto order = MakeOrder(With(
            kAccepted,
            {{"deliveries", json::array({Delivery(
                                1, "ALLOCATED", "AGENCY",
                                {{"pickupExpectedAt",
                                  UnixMs(Now() + c.MinutesAhead * 60000.0 / kMSecsPerDay)}})})}}));
        Card->RefreshOrders(*order, nullptr);
        EXPECT_EQ(Card->TimeText(), c.Expected) << c.MinutesAhead;
        // Filling the card and ticking both set this text, so it is checked after each; with the
        // clock unchanged they have to agree.
        Card->Tick();
        EXPECT_EQ(Card->TimeText(), c.Expected) << c.MinutesAhead;
    }
    // No pickup time told yet: no time text, not a pickup at midnight.
    auto untold = MakeOrder(
        With(kAccepted, {{"deliveries", json::array({Delivery(1, "ALLOCATED", "AGENCY", {})})}}));
    Card->RefreshOrders(*untold, nullptr);
    EXPECT_EQ(Card->TimeText(), QString());
    Card->Tick();
    EXPECT_EQ(Card->TimeText(), QString());

    // The progress minutes count from the delivery's acceptance; 1000 minutes or more read as
    // "over".
    auto running = MakeOrder(With(
        kAccepted,
        {{"deliveries",
          json::array({Delivery(
              1, "ALLOCATED", "AGENCY",
              {{"deliveryStatuses", json::array({{{"deliveryId", 1},
                                                  {"status", "ACCEPTED"},
                                                  {"changedAt", UnixMs(At(11, 48))}}})}})})}}));
    Card->RefreshOrders(*running, nullptr);
    // Accepted at 11:48 and shown at 12:00 gives 12 minutes.
    EXPECT_EQ(Card->ProgressText(), FormatLocaleText(T("formats.minutes"), {12}));
    // 1000 minutes as a fraction of a day. With the 12 already passed the progress stands at 1012
    // minutes, beyond the last count that is shown as a number.
    Clock->Set(At(12, 0) + 1000.0 / 1440.0);
    Card->Tick();
    EXPECT_EQ(Card->ProgressText(), T("text.Orders.CurrentOrders.overProgressTime03"));
}

// A card whose tick fails.
class TFailingCard final : public TFrameOrderDetail
{
public:
    using TFrameOrderDetail::TFrameOrderDetail;

protected:
    // Tick gets its values from this method, so throwing here fails the tick from inside without
    // needing a broken order.
    TOrderCardTick ComputeTick(TDateTime) override { throw std::runtime_error("tick failed"); }
};

// An error in a tick must not leave the card, since it would come back every second. The card logs
// it once, stops its timer and lets go of the order, and the log may name the order but not the
// customer.
TEST_F(OrderCardTest, AFailingTickLogsTheOrderIdOnlyAndStops)
{
    // Taken before the card exists, so entries from the setup do not count.
    const std::size_t before = Logs().Entries().size();
    std::unique_ptr<TFailingCard> card(TFendixFormBase::CreateForm<TFailingCard>(nullptr));
    auto order = MakeOrder({{"orderId", 4711}});
    card->RefreshOrders(*order, nullptr);
    ASSERT_TRUE(card->IsTimerActive());
    card->Tick();
    EXPECT_FALSE(card->IsTimerActive());
    EXPECT_EQ(card->Order(), nullptr);
    // A copy of the list, kept in a local so that the reference to its last entry below stays
    // valid.
    const auto entries = Logs().Entries();
    ASSERT_EQ(entries.size(), before + 1);
    const TCapturingLogger::TEntry &entry = entries.back();
    EXPECT_EQ(entry.Code, QStringLiteral("TIMER_ERROR"));
    // Message and data are joined so that the checks cover both, wherever the logger puts the
    // order id or the error text.
    const QString text = entry.Message + entry.Data;
    EXPECT_TRUE(text.contains(QStringLiteral("4711")));
    EXPECT_TRUE(text.contains(QStringLiteral("tick failed")));
    // Samples of what an order carries: a phone number, a street, a field name of its raw JSON and
    // a product name. Finding one of them would mean that order data had been written to the log.
    for (const char *secret : {"01012345678", "테헤란로", "orderProducts", "양념치킨"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(secret))) << secret;
    card->Tick(); // a cleared card does nothing
    EXPECT_EQ(Logs().Entries().size(), before + 1);
}

// Follows the strip from five deliveries to one and checks that the card's computed height agrees
// with the strip's own.
TEST_F(OrderCardTest, TheDeliveriesStripShowsFourARow)
{
    json deliveries = json::array({Delivery(1, "ALLOCATED")});
    const char *statuses[] = {"ACCEPTED", "ALLOCATED", "PICKUP_FINISHED", "DROP_FINISHED"};
    // The four extra deliveries name the first as their parent, which makes five in all.
    for (int i = 0; i < 4; ++i)
        deliveries.push_back(Delivery(2 + i, statuses[i], "AGENCY",
                                      {{"additionType", "OVERLOAD"}, {"parentDeliveryId", 1}}));
    auto order = MakeOrder(With(kAccepted, {{"deliveries", deliveries}}));
    // Five items at four a row need two rows of 38, and 8 more make 84; with the 112 of the plain
    // card that is 196.
    EXPECT_EQ(OrderCardHeight(*order), 112 + 2 * 38 + 8);
    Card->resize(900, 112 + 84);
    Card->RefreshOrders(*order, nullptr);
    TFrameOrderDetailDeliveries *strip = Card->Deliveries();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->DesignHeight(), 84);
    EXPECT_EQ(strip->ShownCount(), 5);
    EXPECT_EQ(strip->CountText(),
              FormatLocaleText(T("text.Orders.CurrentOrders.DeliveryCount"), {5}));
    // Index 4 is the fifth item and so the first of the second row: back at the left edge, one row
    // height down.
    EXPECT_EQ(strip->Item(4)->x(), 0);
    EXPECT_EQ(strip->Item(4)->y(), 38);
    EXPECT_EQ(strip->Item(0)->y(), 0);

    // Back to one delivery: the strip takes no height and its items stay as they were.
    auto single =
        MakeOrder(With(kAccepted, {{"deliveries", json::array({Delivery(1, "ALLOCATED")})}}));
    strip->RefreshItems(single.get());
    EXPECT_EQ(strip->DesignHeight(), 0);
    EXPECT_EQ(strip->height(), 0);
    // ItemCount includes items that are not shown, so they can be used again when a later order
    // has several deliveries.
    EXPECT_EQ(strip->ItemCount(), 5);
}

// These helpers return locale keys and style ids, not finished texts, so the checks compare the
// keys themselves. An agency id without a name in the locale table gets the "none" text instead of
// showing the raw id.
TEST_F(OrderCardTest, DeliveryItemStatusesAndNames)
{
    const TDeliveryItemStatus assigned = DeliveryItemStatus(TDeliveriesStatus::dsAssigned, false);
    EXPECT_EQ(assigned.TextKey, QStringLiteral("text.Orders.CurrentOrders.DeliveryStatusFailed"));
    EXPECT_EQ(assigned.StyleId, QStringLiteral("labels-captions-medium-red"));
    EXPECT_EQ(DeliveryItemStatus(TDeliveriesStatus::dsPickupFinished, true).TextKey,
              QStringLiteral("text.Orders.CurrentOrders.DeliveryStatusDeparture"));
    EXPECT_EQ(DeliveryItemStatus(TDeliveriesStatus::dsDropFinished, false).StyleId,
              QStringLiteral("labels-captions-medium-grey"));
    EXPECT_EQ(DeliveryItemAgencyName(QStringLiteral("fastgo")), QStringLiteral("빠른배달"));
    EXPECT_EQ(DeliveryItemAgencyName(QStringLiteral("nobody-knows")),
              T("agencies.deliveryAgencies.none"));
}

} // namespace
