// The accept of an order pressed on its card on the board and on the action bar of its detail
// page, against the stand-in: both places end the same way. A refused accept frees the place it
// was pressed on and shows the order as the server has it, on the board and on the page.

#include "support/ActionTestSupport.h"

#include "EventWaits.h"
#include "TestCaseNames.h"
#include "UCommonOrderActionsUIHandler.h"
#include "UFendixButtons.h"
#include "UFrameCurrentOrderActions.h"
#include "UFrameOrderDetail.h"
#include "UFrmAcceptOrder.h"
#include "ULocales.h"
#include "UOrderLists.h"
#include "UOrders.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace action_test;

constexpr double kAcceptSiteOrderId = 7701;

// The detail page as the bar's host (the popups open without a caller, as over a card that
// lies on no page).
class TAcceptPageHost final : public ICurrentOrderActionsHost
{
public:
    [[nodiscard]] TCurrentOrderActionsHostKind ActionsHostKind() const override
    {
        return TCurrentOrderActionsHostKind::ahkDetailPage;
    }
    [[nodiscard]] TFendixFormAnalytic *ActionsCaller() override { return nullptr; }
    void RefreshActionsHost(double, bool) override {}
    void CloseActionsHost(TModalResult) override {}
};

struct TAcceptSiteCase
{
    const char *Name;
    bool Bar; // the detail page's action bar; else the order's card on the board
};

class AcceptSites : public OrderActionTest, public ::testing::WithParamInterface<TAcceptSiteCase>
{
protected:
    void SetUp() override
    {
        OrderActionTest::SetUp();
        Main.On<UmRefreshCurrentOrderDetail>(
            [this](UmRefreshCurrentOrderDetail &AMsg) { DetailRefreshes.push_back(AMsg); });
    }
    void TearDown() override
    {
        TStandInSession::WaitForIdle();
        delete Card;
        OrderActionTest::TearDown();
    }
    // Shows the order awaiting acceptance where the case presses it, and presses accept.
    void ShowAndPress()
    {
        Order = SeedAndRead(json::array({{{"orderId", kAcceptSiteOrderId},
                                          {"orderAgencyId", "marvento"},
                                          {"orderType", "FOR_ORDER"},
                                          {"status", "CREATED"},
                                          {"serveType", "DELIVERY"},
                                          {"createdAt", -1},
                                          {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
                                          {"totalPayPrice", 18000},
                                          {"actualPayPrice", 18000}}}),
                            kAcceptSiteOrderId);
        ASSERT_TRUE(Order);
        if (GetParam().Bar) {
            Bar = TFrameCurrentOrderActions::Attach(MainForm.get(), &Host);
            Bar->RefreshContents(Order.get(), &Order->CurrentDelivery(), true, false);
            ASSERT_EQ(Bar->View().Primary.Action, TCurrentOrderAction::actAccept);
            ClickOn(Bar->PrimaryButton());
            return;
        }
        Group.Add(Order.get());
        Card = TFrameOrderDetail::Attach(MainForm.get());
        Card->setGeometry(0, 0, 900, 112);
        Card->RefreshOrders(*Order, &Group);
        ASSERT_EQ(Card->View().Button.Action, TOrderCardAction::actAccept);
        for (TFendixButton *button : Card->findChildren<TFendixButton *>())
            if (button->isVisibleTo(Card) && button->Text() == Card->ButtonText()) {
                emit button->Clicked();
                return;
            }
        ADD_FAILURE() << "no accept button on the card";
    }
    // The place pressed shows the order being worked on.
    [[nodiscard]] bool Busy() const
    {
        return GetParam().Bar ? Bar->DataUpdating() : Order->IsProcessing();
    }
    [[nodiscard]] static bool ReadsDeliveries(const std::vector<TRefreshOrderParams> &ARefreshes)
    {
        for (const TRefreshOrderParams &refresh : ARefreshes)
            if (refresh.OrderId == kAcceptSiteOrderId
                && refresh.QueryId == QLatin1String("order_deliveries.gql"))
                return true;
        return false;
    }

    TAcceptPageHost Host;
    TFrameCurrentOrderActions *Bar = nullptr;
    TFrameOrderDetail *Card = nullptr;
    TOrderReferList Group;
    std::unique_ptr<TOrder> Order;
    std::vector<TRefreshOrderParams> DetailRefreshes;
};

TEST_P(AcceptSites, ARefusedAcceptFreesThePlaceAndShowsTheOrderAsTheServerHasIt)
{
    const TAcceptSiteCase &c = GetParam();
    Session.Server().Control(
        "refuse", {{"operation", "acceptOrder"}, {"reason", "ORDER_CANCELED_BY_CUSTOMER"}});
    bool confirmed = false;
    WhenReady<TFrmAcceptOrder>(
        [](TFrmAcceptOrder *APopup) {
            return !APopup->DataUpdating() && !APopup->IsTransitionRunning();
        },
        [&](TFrmAcceptOrder *APopup) {
            confirmed = true;
            ClickOn(APopup->ConfirmButton());
        });
    ShowAndPress();
    ASSERT_TRUE(
        ProcessEventsUntil([] { return !TOrderActionMark::IsTaken(kAcceptSiteOrderId); }, 10000));
    ASSERT_TRUE(confirmed);
    TStandInSession::WaitForIdle();
    EXPECT_EQ(Session.Variables("acceptOrder").size(), 1u);
    EXPECT_EQ(Toast(), LocaleText(QStringLiteral("errors.orders.accept-failed")));
    EXPECT_FALSE(Busy());
    // The platform may have cancelled the order meanwhile: the board reads it again, and so
    // does the page the bar lies on.
    EXPECT_TRUE(ReadsDeliveries(Refreshes)) << c.Name;
    EXPECT_EQ(ReadsDeliveries(DetailRefreshes), c.Bar) << c.Name;
    EXPECT_TRUE(Session.Variables("requestDelivery").empty());
}

INSTANTIATE_TEST_SUITE_P(Sites, AcceptSites,
                         ::testing::Values(TAcceptSiteCase{"Card", false},
                                           TAcceptSiteCase{"DetailBar", true}),
                         NamedCase<TAcceptSiteCase>);

} // namespace
