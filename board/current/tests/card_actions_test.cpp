// The order card's button against the stand-in: a press while the order's last action runs
// starts nothing, even on a card that shows the order again; and an action that ends after its
// card was reused for another order changes only its own order, never the card.

#include "support/BoardTestSupport.h"

#include "EventWaits.h"
#include "MainWindowDouble.h"
#include "StandInSessions.h"
#include "UCommonOrderActionsUIHandler.h"
#include "UFendixButtons.h"
#include "UFrameOrderDetail.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "USystemTimes.h"
#include "UTypes.Messages.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace board_test;

constexpr double kSelfOrderId = 7301;
constexpr double kOtherOrderId = 7302;

// A self delivery ready to depart, and an accepted order still to be requested.
json CardOrders()
{
    return json::array({{{"orderId", kSelfOrderId},
                         {"orderAgencyId", "self"},
                         {"status", "ACCEPTED"},
                         {"createdAt", -10},
                         {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
                         {"deliveries", json::array({{{"deliveryId", 8301},
                                                      {"deliveryType", "SELF"},
                                                      {"status", "ALLOCATED"},
                                                      {"createdAt", -9}}})}},
                        {{"orderId", kOtherOrderId},
                         {"orderAgencyId", "self"},
                         {"status", "ACCEPTED"},
                         {"createdAt", -5},
                         {"dropRoadAddress", "서울특별시 강남구 역삼로 3"}}});
}

class CardActionTest : public BoardTest
{
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        // The stand-in's clock and store.
        Clock.reset();
        ASSERT_TRUE(Session.Start());
        Session.SeedOrders(CardOrders());
        Self = Session.ReadOrder(kSelfOrderId);
        Other = Session.ReadOrder(kOtherOrderId);
        ASSERT_TRUE(Self && Other);
        Group.Add(Self.get());
        Group.Add(Other.get());
        Card.reset(TFrameOrderDetail::Attach(nullptr));
        Card->resize(900, 112);
        Card->RefreshOrders(*Self, &Group);
        Main.On<UmRefreshOrders>([this](UmRefreshOrders &AMsg) { Refreshes.push_back(AMsg); });
    }
    void TearDown() override
    {
        TStandInSession::WaitForIdle();
        Card.reset();
        BoardTest::TearDown();
    }
    void PressButton()
    {
        for (TFendixButton *button : Card->findChildren<TFendixButton *>())
            if (button->isVisibleTo(Card.get()) && button->Text() == Card->ButtonText()) {
                emit button->Clicked();
                return;
            }
        ADD_FAILURE() << "no action button on the card";
    }
    bool EndedFor(double AOrderId)
    {
        for (const TRefreshOrderParams &refresh : Refreshes)
            if (refresh.OrderId == AOrderId
                && refresh.QueryId == QLatin1String("order_deliveries.gql"))
                return true;
        return false;
    }

    TStandInSession Session;
    std::unique_ptr<TOrder> Self;
    std::unique_ptr<TOrder> Other;
    TOrderReferList Group;
    std::unique_ptr<TFrameOrderDetail> Card;
    TMainWindowDouble Main;
    std::vector<TRefreshOrderParams> Refreshes;
};

TEST_F(CardActionTest, APressWhileTheOrdersActionRunsStartsNothing)
{
    // The stand-in holds the action's request until the second press is done, however slowly
    // the read in between goes.
    Session.Server().Control("delay", {{"operationName", "updateDeliveryStatus"}, {"hold", true}});
    const int busyBefore = Logs().Count(QStringLiteral("ORDER_CARD_ACTION_BUSY"));
    ASSERT_EQ(Card->View().Button.Action, TOrderCardAction::actDepature);
    PressButton();
    EXPECT_EQ(Card->PresentType(), TOrderPresentType::optProcessing);
    EXPECT_TRUE(Self->IsProcessing());
    EXPECT_TRUE(TOrderActionMark::IsTaken(kSelfOrderId));
    // A read of the order while it runs shows it again with its button.
    auto fresh = Session.ReadOrder(kSelfOrderId);
    Card->RefreshOrders(*fresh, &Group);
    ASSERT_EQ(Card->View().Button.Action, TOrderCardAction::actDepature);
    PressButton();
    ASSERT_TRUE(ProcessEventsUntil([&] { return Session.Server().Control("held")["held"] == 1; }));
    EXPECT_FALSE(EndedFor(kSelfOrderId));
    Session.Server().Control("release");
    ASSERT_TRUE(ProcessEventsUntil([&] { return EndedFor(kSelfOrderId); }, 10000));
    TStandInSession::WaitForIdle();
    EXPECT_EQ(Session.Variables("updateDeliveryStatus").size(), 1u);
    EXPECT_EQ(Logs().Count(QStringLiteral("ORDER_CARD_ACTION_BUSY")), busyBefore + 1);
    EXPECT_FALSE(TOrderActionMark::IsTaken(kSelfOrderId));
    EXPECT_FALSE(Self->IsProcessing());
    EXPECT_EQ(Session.ServerOrder(kSelfOrderId)["deliveries"][0]["status"], "PICKUP_FINISHED");
}

TEST_F(CardActionTest, AnActionEndingAfterItsCardWasReusedLeavesTheCardAlone)
{
    Session.Server().Control("delay",
                             {{"operationName", "updateDeliveryStatus"}, {"delayMs", 300}});
    PressButton();
    ASSERT_EQ(Card->PresentType(), TOrderPresentType::optProcessing);
    // The list scrolled: the pooled card now shows another order.
    Card->RefreshOrders(*Other, &Group);
    const TOrderCardView shown = Card->View();
    ASSERT_EQ(Card->Order()->GetOrderId(), kOtherOrderId);
    ASSERT_TRUE(ProcessEventsUntil([&] { return EndedFor(kSelfOrderId); }, 10000));
    TStandInSession::WaitForIdle();
    // The card still shows the other order as it was; the action's own order was unflagged and
    // is read again.
    EXPECT_EQ(Card->Order()->GetOrderId(), kOtherOrderId);
    EXPECT_EQ(Card->PresentType(), shown.PresentType);
    EXPECT_EQ(Card->View().Button.Action, shown.Button.Action);
    EXPECT_FALSE(Self->IsProcessing());
    EXPECT_FALSE(Other->IsProcessing());
    EXPECT_FALSE(EndedFor(kOtherOrderId));
    // And an order that left the board while its action ran (freed by a full read) is not
    // touched when the action ends.
    auto departed = Session.ReadOrder(kSelfOrderId);
    Group.Clear();
    Group.Add(departed.get());
    Card->RefreshOrders(*departed, &Group);
    ASSERT_EQ(Card->View().Button.Action, TOrderCardAction::actArrived);
    PressButton();
    ASSERT_TRUE(departed->IsProcessing());
    Group.Clear();
    departed.reset();
    Refreshes.clear();
    ASSERT_TRUE(ProcessEventsUntil([&] { return EndedFor(kSelfOrderId); }, 10000));
    EXPECT_EQ(Session.ServerOrder(kSelfOrderId)["status"], "FINISHED");
}

} // namespace
