// The order actions pressed on the order's card on the board and on the action bar of its
// detail page, against the stand-in: both places end each action the same way. A refused accept
// frees the place it was pressed on and shows the order as the server has it, on the board and
// on the page; every other action frees the place and reads the order again where it shows it.

#include "support/ActionTestSupport.h"

#include "EventWaits.h"
#include "TestCaseNames.h"
#include "UCommonOrderActionsUIHandler.h"
#include "UDeliveryPopups.h"
#include "UFendixButtons.h"
#include "UFrameCurrentOrderActions.h"
#include "UFrameOrderDetail.h"
#include "UFrmAcceptOrder.h"
#include "ULocales.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "UStores.h"
#include "UUsers.h"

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
    void RefreshActionsHost(const TOrder &AOrder, bool) override
    {
        Refreshes.push_back(AOrder.GetOrderId());
    }
    void CloseActionsHost(TModalResult) override {}

    std::vector<double> Refreshes;
};

struct TAcceptSiteCase
{
    const char *Name;
    bool Bar; // the detail page's action bar; else the order's card on the board
};

// The order shown on its card on the board or on the detail page's action bar, and pressed
// there.
class SiteTest : public OrderActionTest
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
    // Shows Order on the bar (ABar) or on its card, and presses the action shown there, which
    // must be ABarAction or ACardAction.
    void PressAt(bool ABar, TCurrentOrderAction ABarAction, TOrderCardAction ACardAction)
    {
        if (ABar) {
            Bar = TFrameCurrentOrderActions::Attach(MainForm.get(), &Host);
            Bar->RefreshContents(Order.get(), &Order->CurrentDelivery(), true, false);
            ASSERT_EQ(Bar->View().Primary.Action, ABarAction);
            ClickOn(Bar->PrimaryButton());
            return;
        }
        Group.Add(Order.get());
        Card = TFrameOrderDetail::Attach(MainForm.get());
        Card->setGeometry(0, 0, 900, 112);
        Card->RefreshOrders(*Order, &Group);
        ASSERT_EQ(Card->View().Button.Action, ACardAction);
        for (TFendixButton *button : Card->findChildren<TFendixButton *>())
            if (button->isVisibleTo(Card) && button->Text() == Card->ButtonText()) {
                emit button->Clicked();
                return;
            }
        ADD_FAILURE() << "no action button on the card";
    }

    TAcceptPageHost Host;
    TFrameCurrentOrderActions *Bar = nullptr;
    TFrameOrderDetail *Card = nullptr;
    TOrderReferList Group;
    std::unique_ptr<TOrder> Order;
    std::vector<TRefreshOrderParams> DetailRefreshes;
};

class AcceptSites : public SiteTest, public ::testing::WithParamInterface<TAcceptSiteCase>
{
protected:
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
        PressAt(GetParam().Bar, TCurrentOrderAction::actAccept, TOrderCardAction::actAccept);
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
};

TEST_P(AcceptSites, ARefusedAcceptFreesThePlaceAndShowsTheOrderAsTheServerHasIt)
{
    const TAcceptSiteCase &c = GetParam();
    Session.Server().Control(
        "refuse", {{"operation", "acceptOrder"}, {"reason", "ORDER_CANCELED_BY_CUSTOMER"}});
    const bool confirmed = ClickInPopup<TFrmAcceptOrder>(
        [this] { ShowAndPress(); },
        [](TFrmAcceptOrder *APopup) { return APopup->ConfirmButton(); });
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

// ---- Every other action, at both places

constexpr double kSiteOrderId = 7702;

// The delivery popups answer at once, as the case says.
class TSitePopups final : public TDeliveryPopupStandIns
{
public:
    TModalResult Answer = ModalResults::mrCancel;
    TModalResult RequestDelivery(TFendixFormAnalytic *, TOrder &, TDelivery &) override
    {
        return Answer;
    }
    TModalResult ResolveDelivery(TOrder &, TDelivery &) override { return Answer; }
};

json SiteOrder(const char *ADeliveryType, const char *AStatus)
{
    json order = {{"orderId", kSiteOrderId},
                  {"orderAgencyId", "self"},
                  {"orderType", "FOR_ORDER"},
                  {"status", "ACCEPTED"},
                  {"serveType", "DELIVERY"},
                  {"createdAt", -10},
                  {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
                  {"deliveries", json::array()}};
    if (ADeliveryType != nullptr) {
        order["orderAgencyId"] = "marvento";
        order["deliveries"].push_back({{"deliveryId", 8701},
                                       {"deliveryType", ADeliveryType},
                                       {"deliveryAgencyId", "qorvan"},
                                       {"status", AStatus},
                                       {"createdAt", -9}});
    }
    return order;
}

struct TActionSiteCase
{
    const char *Name;
    bool Bar; // the detail page's action bar; else the order's card on the board
    TOrderCardAction CardAction;
    TCurrentOrderAction BarAction;
    const char *DeliveryType; // of the order's one delivery; null: none
    const char *DeliveryStatus;
    bool Brisdeck;
    TModalResult Answer; // of the delivery popups
    // How the place shows the outcome: the board's read of the order with this operation (null:
    // none), the page's reads (through the main window), the host's own reads, going back.
    const char *BoardQuery;
    int DetailReads;
    int HostReads;
    int GoBacks;
};

class ActionSites : public SiteTest, public ::testing::WithParamInterface<TActionSiteCase>
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        Popups.Answer = GetParam().Answer;
        InstallDeliveryPopups(&Popups);
    }
    void TearDown() override
    {
        InstallDeliveryPopups(nullptr);
        SiteTest::TearDown();
    }
    // Shows the case's order where the case presses it, and presses the case's action.
    void ShowAndPress()
    {
        const TActionSiteCase &c = GetParam();
        if (c.Brisdeck)
            CurrentUser()->CurrentStore()->SetStoreType(TStoreType::stBrisdeck);
        Order =
            SeedAndRead(json::array({SiteOrder(c.DeliveryType, c.DeliveryStatus)}), kSiteOrderId);
        ASSERT_TRUE(Order);
        PressAt(c.Bar, c.BarAction, c.CardAction);
    }
    [[nodiscard]] std::vector<QString> BoardReads() const
    {
        std::vector<QString> reads;
        for (const TRefreshOrderParams &refresh : Refreshes)
            if (refresh.OrderId == kSiteOrderId)
                reads.push_back(refresh.QueryId);
        return reads;
    }

    TSitePopups Popups;
};

TEST_P(ActionSites, EveryEndFreesThePlaceAndShowsTheOrderWhereThePlaceShowsIt)
{
    const TActionSiteCase &c = GetParam();
    ShowAndPress();
    ASSERT_TRUE(ProcessEventsUntil([] { return !TOrderActionMark::IsTaken(kSiteOrderId); }, 10000));
    TStandInSession::WaitForIdle();
    EXPECT_FALSE(Order->IsProcessing()) << c.Name;
    if (c.Bar) {
        EXPECT_FALSE(Bar->DataUpdating()) << c.Name;
    }
    const std::vector<QString> board = BoardReads();
    if (c.BoardQuery != nullptr)
        EXPECT_EQ(board, std::vector<QString>{QLatin1String(c.BoardQuery)}) << c.Name;
    else
        EXPECT_TRUE(board.empty()) << c.Name;
    EXPECT_EQ(static_cast<int>(DetailRefreshes.size()), c.DetailReads) << c.Name;
    for (const TRefreshOrderParams &refresh : DetailRefreshes) {
        EXPECT_EQ(refresh.OrderId, kSiteOrderId);
        EXPECT_TRUE(refresh.QueryId.isEmpty()) << "the page reads the whole order";
    }
    EXPECT_EQ(static_cast<int>(Host.Refreshes.size()), c.HostReads) << c.Name;
    EXPECT_EQ(GoBacks, c.GoBacks) << c.Name;
}

using C = TOrderCardAction;
using B = TCurrentOrderAction;
constexpr TModalResult kOk = ModalResults::mrOk;
constexpr TModalResult kClosed = ModalResults::mrCancel;
constexpr TModalResult kOrderCancelled = ModalResults::mrOrderCanceled;
constexpr TModalResult kModifyAndRequest = ModalResults::mrModifyAndRequestDelivery;
const char *const kDeliveries = "order_deliveries.gql";
const char *const kStatuses = "order_statuses.gql";

INSTANTIATE_TEST_SUITE_P(
    Sites, ActionSites,
    ::testing::Values(
        // Request delivery: done or closed, the place reads the order again.
        TActionSiteCase{"RequestCard", false, C::actRequestDelivery, B::coaNone, nullptr, nullptr,
                        false, kOk, kDeliveries, 0, 0, 0},
        TActionSiteCase{"RequestBar", true, C::ocaNone, B::actRequestDelivery, nullptr, nullptr,
                        false, kClosed, nullptr, 1, 0, 0},
        // Resolve: the guide closed (its options may have done their work) reads the order
        // again; the flow handed to the modify page reads it again only where the place was
        // busy (the bar); an order cancelled in the guide leaves the page, the board reads it.
        TActionSiteCase{"ResolveClosedCard", false, C::actResolveDelivery, B::coaNone, "AGENCY",
                        "FAILED", false, kClosed, kDeliveries, 0, 0, 0},
        TActionSiteCase{"ResolveClosedBar", true, C::ocaNone, B::actResolveDelivery, "AGENCY",
                        "FAILED", false, kClosed, nullptr, 1, 0, 0},
        TActionSiteCase{"ResolveHandedToModifyCard", false, C::actResolveDelivery, B::coaNone,
                        "AGENCY", "FAILED", false, kModifyAndRequest, nullptr, 0, 0, 0},
        TActionSiteCase{"ResolveHandedToModifyBar", true, C::ocaNone, B::actResolveDelivery,
                        "AGENCY", "FAILED", false, kModifyAndRequest, nullptr, 1, 0, 0},
        TActionSiteCase{"ResolveOrderCancelledCard", false, C::actResolveDelivery, B::coaNone,
                        "AGENCY", "FAILED", false, kOrderCancelled, kDeliveries, 0, 0, 0},
        TActionSiteCase{"ResolveOrderCancelledBar", true, C::ocaNone, B::actResolveDelivery,
                        "AGENCY", "FAILED", false, kOrderCancelled, nullptr, 0, 0, 1},
        // The store's rider departs: the board, or the page's host, reads the order again.
        TActionSiteCase{"DepartureCard", false, C::actDepature, B::coaNone, "SELF", "ALLOCATED",
                        false, kClosed, kDeliveries, 0, 0, 0},
        TActionSiteCase{"DepartureBar", true, C::ocaNone, B::actDepature, "SELF", "ALLOCATED",
                        false, kClosed, nullptr, 0, 1, 0},
        // Prepared in a Brisdeck store: the board reads the statuses, the page the whole order.
        TActionSiteCase{"PreparedCard", false, C::actPrepared, B::coaNone, "AGENCY", "ACCEPTED",
                        true, kClosed, kStatuses, 0, 0, 0},
        TActionSiteCase{"PreparedBar", true, C::ocaNone, B::actPrepared, "AGENCY", "ACCEPTED", true,
                        kClosed, nullptr, 1, 0, 0}),
    NamedCase<TActionSiteCase>);

} // namespace
