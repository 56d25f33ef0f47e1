// Answers that come back to the current-order detail page or its title bar after the store has
// moved on to another order: the page keeps showing the order the store chose, and nothing goes
// back over it. A second press while the first operation still runs sends nothing.

#include "support/ActionTestSupport.h"

#include "EventWaits.h"
#include "UDeliveryPopups.h"
#include "UFendixBusyStates.h"
#include "UFendixButtons.h"
#include "UFrameCurrentOrderActions.h"
#include "UFrameCurrentOrderDetailMain.h"
#include "UFrameOrderDeliveriesInfo.h"
#include "UFrameTitleBarCurrentOrderDetail.h"
#include "UFrmCreateReorder.h"
#include "UOrders.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace action_test;

namespace {

constexpr double kFirstOrderId = 7801;
constexpr double kOtherOrderId = 7802;

// The store's own delivery, carried by its own rider who has not left yet.
json OwnRiderOrder(double AOrderId, const char *AOrderType)
{
    return {{"orderId", AOrderId},
            {"orderAgencyId", "self"},
            {"orderChannel", "self"},
            {"orderType", AOrderType},
            {"status", "ACCEPTED"},
            {"serveType", "DELIVERY"},
            {"createdAt", -10},
            {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
            {"dropAddressDetail", "12층"},
            {"totalPayPrice", 18000},
            {"orderProducts", json::array({{{"name", "양념치킨"},
                                            {"unitPrice", 18000},
                                            {"quantity", 1},
                                            {"totalPrice", 18000}}})},
            {"deliveries", json::array({{{"deliveryId", AOrderId + 1000},
                                         {"deliveryType", "SELF"},
                                         {"deliveryAgencyId", "self"},
                                         {"status", "ALLOCATED"},
                                         {"createdAt", -9}}})}};
}

int Held(TStandInSession &ASession)
{
    return ASession.Server().Control("held")["held"].get<int>();
}

using DetailReplies = OrderActionTest;

TEST_F(DetailReplies, ADepartureAnsweredAfterThePageMovedOnLeavesTheNewOrderShown)
{
    Session.SeedOrders(json::array(
        {OwnRiderOrder(kFirstOrderId, "FOR_ORDER"), OwnRiderOrder(kOtherOrderId, "FOR_ORDER")}));
    std::unique_ptr<TFrameCurrentOrderDetailMain> page(
        TFrameCurrentOrderDetailMain::Attach(MainForm->Back, 0));
    const auto show = [&](double AOrderId) {
        const int shown = page->RepliesShown();
        page->RefreshOrders(AOrderId, 0, false, false);
        return ProcessEventsUntil([&] { return page->RepliesShown() > shown; }, 10000);
    };
    ASSERT_TRUE(show(kFirstOrderId));
    ASSERT_EQ(page->Actions()->View().Primary.Action, TCurrentOrderAction::actDepature);

    Session.Server().Control("delay", {{"operationName", "updateDeliveryStatus"}, {"hold", true}});
    ClickOn(page->Actions()->PrimaryButton());
    ASSERT_TRUE(ProcessEventsUntil([&] { return Held(Session) == 1; }, 10000));
    // The store opens another order while the first one's rider is being sent off.
    ASSERT_TRUE(show(kOtherOrderId));
    const int reads = page->ReadsStarted();

    Session.Server().Control("release");
    ASSERT_TRUE(ProcessEventsUntil([&] { return !SyncMessages.empty(); }, 10000));
    TStandInSession::WaitForIdle();
    EXPECT_EQ(Session.ServerOrder(kFirstOrderId)["deliveries"][0]["status"], "PICKUP_FINISHED");
    EXPECT_EQ(SyncMessages[0],
              SyncMessageOf("CHANGE_DELIVERY_STATUS_SUCCEED", kFirstOrderId, kFirstOrderId + 1000));
    // The page still shows the order the store opened last, and did not read the first again.
    EXPECT_EQ(page->OrderId(), kOtherOrderId);
    EXPECT_EQ(page->ReadsStarted(), reads);
    EXPECT_FALSE(page->DataUpdating());
}

// The store's own rider (delivery +1000, made first) and an agency's additional rider (+2000) in
// AAdditionStatus: both under way, the additional one is listed first; once it was picked up
// the own rider comes first.
json TwoRidersOrder(double AOrderId, const char *AAdditionStatus)
{
    json order = OwnRiderOrder(AOrderId, "STORE_ORDER");
    order["deliveries"][0]["createdAt"] = -9;
    order["deliveries"].push_back({{"deliveryId", AOrderId + 2000},
                                   {"deliveryType", "AGENCY"},
                                   {"deliveryAgencyId", "qorvan"},
                                   {"additionType", "OVERLOAD"},
                                   {"parentDeliveryId", AOrderId + 1000},
                                   {"status", AAdditionStatus},
                                   {"createdAt", -5}});
    return order;
}

TEST_F(DetailReplies, ARidersDepartureIsSentOnceWhenARereadListsItsDeliveryElsewhere)
{
    Session.SeedOrders(json::array({TwoRidersOrder(kFirstOrderId, "ALLOCATED")}));
    std::unique_ptr<TFrameCurrentOrderDetailMain> page(
        TFrameCurrentOrderDetailMain::Attach(MainForm->Back, 0));
    const auto show = [&] {
        const int shown = page->RepliesShown();
        page->RefreshOrders(kFirstOrderId, 0, false, false);
        return ProcessEventsUntil([&] { return page->RepliesShown() > shown; }, 10000);
    };
    // The item that lists the own rider, with its departure button.
    const auto ownRider = [&]() -> TFrameMultiDeliveryItem * {
        for (TFrameMultiDeliveryItem *item : page->DeliveriesInfo()->VisibleItems())
            if (item->DeliveryId() == kFirstOrderId + 1000)
                return item;
        return nullptr;
    };
    ASSERT_TRUE(show());
    TFrameMultiDeliveryItem *first = ownRider();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->ActionButton()->isVisible());

    Session.Server().Control("delay", {{"operationName", "updateDeliveryStatus"}, {"hold", true}});
    ClickOn(first->ActionButton());
    ASSERT_TRUE(ProcessEventsUntil([&] { return Held(Session) == 1; }, 10000));
    // Meanwhile the agency's rider picks up: the page reads the order again and now lists the
    // own rider in another item, whose button staff press again.
    Session.SeedOrders(json::array({TwoRidersOrder(kFirstOrderId, "PICKUP_FINISHED")}));
    ASSERT_TRUE(show());
    TFrameMultiDeliveryItem *again = ownRider();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, first);
    if (again->ActionButton()->isEnabled())
        ClickOn(again->ActionButton());

    Session.Server().Control("release");
    ASSERT_TRUE(ProcessEventsUntil([&] { return !SyncMessages.empty(); }, 10000));
    TStandInSession::WaitForIdle();
    EXPECT_EQ(Session.Variables("updateDeliveryStatus").size(), 1u);
    EXPECT_EQ(SyncMessages.size(), 1u);
    EXPECT_EQ(Session.ServerOrder(kFirstOrderId)["deliveries"][0]["status"], "PICKUP_FINISHED");
}

// While one rider's departure runs the page is busy, and so is every item of its list.
TEST_F(DetailReplies, TheListsButtonsWaitWhileThePageIsBusy)
{
    Session.SeedOrders(json::array({TwoRidersOrder(kFirstOrderId, "ALLOCATED")}));
    std::unique_ptr<TFrameCurrentOrderDetailMain> page(
        TFrameCurrentOrderDetailMain::Attach(MainForm->Back, 0));
    page->RefreshOrders(kFirstOrderId, 0, false, false);
    ASSERT_TRUE(ProcessEventsUntil([&] { return page->RepliesShown() > 0; }, 10000));
    const QList<TFrameMultiDeliveryItem *> items = page->DeliveriesInfo()->VisibleItems();
    ASSERT_EQ(items.size(), 2);
    TFrameMultiDeliveryItem *own =
        items[0]->DeliveryId() == kFirstOrderId + 1000 ? items[0] : items[1];
    TFrameMultiDeliveryItem *agency = own == items[0] ? items[1] : items[0];
    ASSERT_TRUE(agency->DetailButton()->isEnabled());

    Session.Server().Control("delay", {{"operationName", "updateDeliveryStatus"}, {"hold", true}});
    ClickOn(own->ActionButton());
    ASSERT_TRUE(ProcessEventsUntil([&] { return Held(Session) == 1; }, 10000));
    EXPECT_TRUE(page->DataUpdating());
    EXPECT_FALSE(own->DetailButton()->isEnabled());
    EXPECT_FALSE(agency->DetailButton()->isEnabled());

    Session.Server().Control("release");
    ASSERT_TRUE(ProcessEventsUntil([&] { return !page->DataUpdating(); }, 10000));
    TStandInSession::WaitForIdle();
    EXPECT_TRUE(agency->DetailButton()->isEnabled());
}

// Asked whether another rider or a reorder, staff choose the reorder; meanwhile the page has
// begun to read its order again (a change pushed by the server).
class TReorderInsteadPopups final : public TDeliveryPopupStandIns
{
public:
    std::function<void()> WhileAsked;
    TModalResult CreateAdditionDeliveries(TOrder &, TDelivery &) override
    {
        if (WhileAsked)
            WhileAsked();
        return ModalResults::mrReorderInstead;
    }
};

TEST_F(DetailReplies, AReorderChosenInsteadOfAnotherRiderIsAskedForTheOrderPressedOn)
{
    Session.SeedOrders(json::array({OwnRiderOrder(kFirstOrderId, "STORE_ORDER")}));
    std::unique_ptr<TFrameCurrentOrderDetailMain> page(
        TFrameCurrentOrderDetailMain::Attach(MainForm->Back, 0));
    page->RefreshOrders(kFirstOrderId, 0, false, false);
    ASSERT_TRUE(ProcessEventsUntil([&] { return page->RepliesShown() == 1; }, 10000));
    ASSERT_TRUE(page->CreateAdditionDeliveryButton()->isVisible());
    TReorderInsteadPopups popups;
    popups.WhileAsked = [&] { page->RefreshOrders(kFirstOrderId, 0, false, false); };
    InstallDeliveryPopups(&popups);
    const auto restore = qScopeGuard([] { InstallDeliveryPopups(nullptr); });
    std::vector<double> parents;
    Main.On<UmCreateReorder>([&](UmCreateReorder &AMsg) {
        const auto *parent = dynamic_cast<const TOrder *>(AMsg.ParentOrderInstance);
        parents.push_back(parent != nullptr ? parent->GetOrderId() : 0);
    });
    bool asked = false;
    WhenReady<TFrmCreateReorder>(
        PopupSettled<TFrmCreateReorder>,
        [&](TFrmCreateReorder *APopup) {
            asked = true;
            ClickOn(APopup->TypeList()->Button(TOrdersReorderType::ortOverload));
            ClickOn(APopup->ConfirmButton());
        },
        10000);
    ClickOn(page->CreateAdditionDeliveryButton());
    EXPECT_TRUE(asked);
    ASSERT_EQ(parents.size(), 1u);
    EXPECT_EQ(parents[0], kFirstOrderId);
    ASSERT_TRUE(ProcessEventsUntil([&] { return page->RepliesShown() == 2; }, 10000));
}

// The title bar of a store order carried by its own rider cancels it at once, without a popup.
class TitleBarCancel : public OrderActionTest
{
protected:
    void SetUp() override
    {
        OrderActionTest::SetUp();
        Session.SeedOrders(json::array({OwnRiderOrder(kFirstOrderId, "STORE_ORDER"),
                                        OwnRiderOrder(kOtherOrderId, "STORE_ORDER")}));
        First = Session.ReadOrder(kFirstOrderId);
        Other = Session.ReadOrder(kOtherOrderId);
        ASSERT_TRUE(First && Other);
        // Owned by a window: a cancellation done goes back to where the store came from.
        Bar = TFrameTitleBarCurrentOrderDetail::Attach(MainForm->Back, 1);
        // The busy state is the page's, as on the main window.
        Bar->ShareBusyState(Busy);
        Bar->RefreshOrders(First.get(), false);
        ASSERT_TRUE(Bar->RejectButton()->isVisible());
    }
    void TearDown() override
    {
        TStandInSession::WaitForIdle();
        delete Bar;
        OrderActionTest::TearDown();
    }

public:
    // What the table's cases change while the cancellation runs.
    std::unique_ptr<TOrder> First;
    std::unique_ptr<TOrder> Other;
    std::shared_ptr<TFendixBusyState> Busy = std::make_shared<TFendixBusyState>();
    TFrameTitleBarCurrentOrderDetail *Bar = nullptr;
};

TEST_F(TitleBarCancel, ACancellationAnsweredAfterTheStoreMovedOnDoesNotGoBack)
{
    struct TCase
    {
        const char *Name;
        std::function<void(TitleBarCancel &)> MoveOn;
    };
    const TCase cases[] = {
        {"another order opened",
         [](TitleBarCancel &ATest) {
             // The page reads another order (cleared first, which ends the busy state).
             ATest.Bar->RefreshOrders(nullptr, false);
             ATest.Busy->SetBusy(false);
             ATest.Bar->RefreshOrders(ATest.Other.get(), false);
         }},
        // Back on the board: the page and its bar are hidden, still showing the order.
        {"the page left", [](TitleBarCancel &ATest) { ATest.Bar->hide(); }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Session.SeedOrders(json::array({OwnRiderOrder(kFirstOrderId, "STORE_ORDER"),
                                        OwnRiderOrder(kOtherOrderId, "STORE_ORDER")}));
        Bar->show();
        Bar->RefreshOrders(First.get(), false);
        SyncMessages.clear();
        GoBacks = 0;
        Session.Server().Control("delay", {{"operationName", "cancelOrder"}, {"hold", true}});
        ClickOn(Bar->RejectButton());
        ASSERT_TRUE(ProcessEventsUntil([&] { return Held(Session) == 1; }, 10000));
        EXPECT_TRUE(Busy->IsBusy());
        c.MoveOn(*this);

        Session.Server().Control("release");
        ASSERT_TRUE(ProcessEventsUntil([&] { return !SyncMessages.empty(); }, 10000));
        TStandInSession::WaitForIdle();
        EXPECT_EQ(Session.ServerOrder(kFirstOrderId)["status"], "CANCELED");
        EXPECT_EQ(SyncMessages[0], SyncMessageOf("ORDER_CANCEL_SUCCEED", kFirstOrderId));
        // What is on show now stays on show.
        EXPECT_EQ(GoBacks, 0);
        EXPECT_EQ(Session.ServerOrder(kOtherOrderId)["status"], "ACCEPTED");
        Busy->SetBusy(false);
    }
}

TEST_F(TitleBarCancel, ASecondPressWhileTheCancellationRunsSendsNothing)
{
    Session.Server().Control("delay", {{"operationName", "cancelOrder"}, {"hold", true}});
    ClickOn(Bar->RejectButton());
    ASSERT_TRUE(ProcessEventsUntil([&] { return Held(Session) == 1; }, 10000));
    // A change pushed by the server makes the page read the same order again meanwhile: the
    // read clears the busy state and shows the order as the server still has it.
    Bar->RefreshOrders(nullptr, false);
    Busy->SetBusy(false);
    Bar->RefreshOrders(First.get(), false);
    ClickOn(Bar->RejectButton());

    Session.Server().Control("release");
    ASSERT_TRUE(ProcessEventsUntil([&] { return GoBacks > 0; }, 10000));
    TStandInSession::WaitForIdle();
    EXPECT_EQ(Session.Variables("cancelOrder").size(), 1u);
    EXPECT_EQ(SyncMessages.size(), 1u);
    EXPECT_EQ(GoBacks, 1);
    EXPECT_TRUE(Toast().isEmpty()) << Toast().toStdString();
}

} // namespace
