/*
 * Exercises the block that lists an order's deliveries, from plain functions that work out a page
 * and one item's view up to the real widget with its popups replaced. Widget tests build an order
 * from JSON, hand it to RefreshContents and then press an item's button. The press reaches the
 * recording popups, whose prepared answers steer the block, and the messages it sends back are
 * collected by the main window double. The popups must be installed before any press and taken out
 * again before the fixture goes. Expected results are therefore three records: popups asked,
 * orders read and steps back.
 */
#include "support/OrderWindowTestSupport.h"

#include "EventWaits.h"
#include "MainWindowDouble.h"
#include "UDeliveries.h"
#include "UDeliveryPopups.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPaginations.h"
#include "UFrameOrderDeliveriesInfo.h"
#include "UOrderDeliveriesPresentations.h"
#include "UOrders.h"
#include "UTypes.Messages.h"

#include <gtest/gtest.h>

#include <functional>

// The block of several deliveries: its pages of two, the title's counts, each item's status and
// buttons, and what the detail popup's answer leads to (the change, resolve and cancel flows, or
// a plain read of the order), with the busy state and the reads that follow.

using namespace order_window_test;

namespace {

// Shared by the order and its deliveries, so a read message can be checked against this one id.
constexpr double kBlockOrderId = 7701;

// AMore is laid over the base fields, so a test can add a field or replace one, such as a price of
// 40000 for the 4000 here. The creation time follows the id: 8701 gives -30 + 8701 - 8700, so 29
// minutes ago, and 8705 gives 25 minutes ago. Higher ids are thus later deliveries.
json BlockDelivery(double AId, const char *AStatus, const char *AType = "AGENCY",
                   const json &AMore = json::object())
{
    return With({{"deliveryId", AId},
                 {"orderId", kBlockOrderId},
                 {"status", AStatus},
                 {"deliveryType", AType},
                 {"deliveryAgencyId", "qorvan"},
                 {"totalDeliveryPrice", 4000},
                 {"createdAt", UnixMs(MinutesFromNow(-30 + AId - 8700))}},
                AMore);
}

// The order dates from 40 minutes ago, which puts it before deliveries numbered from 8701 up.
json BlockOrder(const json &ADeliveries)
{
    return {{"orderId", kBlockOrderId},
            {"orderAgencyId", "self"},
            {"orderType", "STORE_ORDER"},
            {"status", "ACCEPTED"},
            {"serveType", "DELIVERY"},
            {"createdAt", UnixMs(MinutesFromNow(-40))},
            {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
            {"deliveries", ADeliveries}};
}

// The main delivery under way and four additional ones.
json FiveDeliveries()
{
    // Five is an odd count on purpose of the paging: two, two and one, so the last page is not
    // full.
    json deliveries = json::array({BlockDelivery(8701, "PICKUP_FINISHED")});
    for (double id : {8702.0, 8703.0, 8704.0, 8705.0})
        deliveries.push_back(BlockDelivery(
            id, "ALLOCATED", "AGENCY", {{"parentDeliveryId", 8701}, {"additionType", "OVERLOAD"}}));
    return deliveries;
}

// Every popup answers as the test says and is recorded.
class TRecordingPopups final : public TDeliveryPopupStandIns
{
public:
    // By default the detail popup just closes and a flow is abandoned, so a test sets only the
    // answer it is about.
    TModalResult DetailAnswer = ModalResults::mrOk;
    TModalResult FlowAnswer = ModalResults::mrCancel;
    // Names in the order the popups opened; tests compare the whole list, so an extra popup fails
    // them as much as a missing one.
    std::vector<std::string> Asked;

    // A read-only opening is logged under another name, so a test expecting plain "detail" also
    // proves the popup was opened for editing.
    TModalResult ShowDeliveryDetail(TFendixFormAnalytic *, TOrder &, TDelivery &ADelivery,
                                    bool AReadOnly) override
    {
        Asked.push_back(std::string("detail") + (AReadOnly ? "-readonly" : ""));
        DetailDelivery = ADelivery.GetDeliveryId();
        return DetailAnswer;
    }
    // The flows log only their name. DetailDelivery therefore still holds the id given to the
    // detail popup after a flow has run.
    TModalResult ChangeDelivery(TFendixFormAnalytic *, TOrder &, TDelivery &) override
    {
        return Ask("change");
    }
    TModalResult ChangeToSelfDelivery(TOrder &, TDelivery &) override { return Ask("toSelf"); }
    TModalResult CancelDelivery(TOrder &, TDelivery &) override { return Ask("cancel"); }
    TModalResult ResolveDelivery(TOrder &, TDelivery &) override { return Ask("resolve"); }
    // The chat shares DetailDelivery with the detail popup, and its answer is fixed because no
    // test varies it.
    TModalResult ShowRiderMessage(const TOrder &, double ADeliveryId) override
    {
        Asked.push_back("chat");
        DetailDelivery = ADeliveryId;
        return ModalResults::mrClose;
    }
    double DetailDelivery = 0;
    // Runs before a flow's popup answers (what staff did while it was open).
    std::function<void()> BeforeFlowAnswer;

private:
    // The name is logged before the hook runs and the answer is read after it. Asked can therefore
    // be complete while the flow is still open, which is why waiting on its size alone would be
    // too early.
    TModalResult Ask(const char *AName)
    {
        Asked.push_back(AName);
        if (BeforeFlowAnswer)
            BeforeFlowAnswer();
        return FlowAnswer;
    }
};

class DeliveriesBlock : public OrderWindowTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the widgets live entirely within
        // it.
        OrderWindowTest::SetUp();
        Host = MakeFrameHost(480, 900);
        Block = TFrameOrderDeliveriesInfo::Attach(Host->Back, nullptr);
        // The height of 10 is only a start; the block sets its own height on a refresh, and the
        // paging test compares those heights.
        Block->setGeometry(0, 0, 480, 10);
        Block->show();
        // Qt reports a child as visible only when its ancestors are shown too, so the host has to
        // be shown for the visibility checks to mean anything.
        Host->show();
        Main.On<UmRefreshCurrentOrderDetail>(
            [this](UmRefreshCurrentOrderDetail &AMsg) { Reads.push_back(AMsg.OrderId); });
        Main.On<UmGoBack>([this](UmGoBack &) { ++GoBacks; });
        Main.On<UmUpdateNewRiderMessages>(
            [this](UmUpdateNewRiderMessages &AMsg) { Unread.push_back(AMsg.IsNew); });
        // The popups are installed by address and belong to this fixture, so TearDown must
        // withdraw them before the member is destroyed.
        InstallDeliveryPopups(&Popups);
    }
    void TearDown() override
    {
        InstallDeliveryPopups(nullptr);
        // Block points into this host's widgets and must not be used from here on.
        Host.reset();
        OrderWindowTest::TearDown();
    }

    std::unique_ptr<TFrameHost> Host;
    TFrameOrderDeliveriesInfo *Block = nullptr;
    TMainWindowDouble Main;
    TRecordingPopups Popups;
    std::vector<double> Reads;
    // One entry for each message about rider messages; false means there is nothing new to read.
    std::vector<bool> Unread;
    int GoBacks = 0;
};

TEST(DeliveriesPaging, TwoDeliveriesAPage)
{
    struct TCase
    {
        int Count;
        int Asked;
        int Pages;
        int Index;
        int First;
        int Shown;
    };
    // Page numbers start at 0. Five deliveries at page 2 make three pages, start at item 2 * 2 = 4
    // and leave 5 - 4 = 1 to show. A page out of range is brought to the nearest one: 7 becomes 2
    // and -1 becomes 0. No deliveries give no pages, yet the index stays 0.
    const TCase cases[] = {
        {0, 0, 0, 0, 0, 0}, {1, 0, 1, 0, 0, 1}, {2, 0, 1, 0, 0, 2},  {5, 2, 3, 2, 4, 1},
        {5, 1, 3, 1, 2, 2}, {5, 7, 3, 2, 4, 1}, {4, -1, 2, 0, 0, 2},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Count << " deliveries, page " << c.Asked);
        const TDeliveriesPage page = DeliveriesPage(c.Count, c.Asked);
        EXPECT_EQ(page.PageCount, c.Pages);
        EXPECT_EQ(page.PageIndex, c.Index);
        EXPECT_EQ(page.First, c.First);
        EXPECT_EQ(page.Count, c.Shown);
    }
}

TEST_F(DeliveriesBlock, EachDeliveryShowsItsStatusAndTheButtonsItOffers)
{
    using A = TMultiDeliveryAction;
    struct TCase
    {
        const char *Name;
        json Delivery;
        bool ReadOnly;
        const char *StatusKey;
        A Action;
        bool Chat;
        bool Photo;
    };
    // For the store's own delivery the status text stays the same and the action moves on:
    // departure before pickup, arrival after it, nothing once dropped. Read-only removes the
    // action that the same picked-up delivery would have. An agency delivery still in ASSIGNED is
    // shown as failed, and the photo appears when a dropped delivery has an image address.
    const TCase cases[] = {
        {"SelfBeforeDeparture", BlockDelivery(1, "ACCEPTED", "SELF"), false,
         "text.Orders.Commons.SelfDelivery", A::Departure, false, false},
        {"SelfPickedUp", BlockDelivery(1, "PICKUP_FINISHED", "SELF"), false,
         "text.Orders.Commons.SelfDelivery", A::Arrived, false, false},
        {"SelfDropped", BlockDelivery(1, "DROP_FINISHED", "SELF"), false,
         "text.Orders.Commons.SelfDelivery", A::None, false, false},
        {"SelfReadOnly", BlockDelivery(1, "PICKUP_FINISHED", "SELF"), true,
         "text.Orders.Commons.SelfDelivery", A::None, false, false},
        {"AgencyAssignedCountsAsFailed", BlockDelivery(1, "ASSIGNED"), false,
         "text.Orders.CurrentOrders.DeliveryStatusFailed", A::None, false, false},
        {"AgencyDroppedWithAPhoto",
         BlockDelivery(1, "DROP_FINISHED", "AGENCY", {{"dropImageUrl", "https://static/p.jpg"}}),
         false, "text.Orders.CurrentOrders.DeliveryStatusDropFinished", A::None, false, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // With a single delivery in the order, CurrentDelivery() can only be the one of the case.
        const auto order = MakeOrder(BlockOrder(json::array({c.Delivery})));
        const TMultiDeliveryItemView view =
            BuildMultiDeliveryItemView(order->CurrentDelivery(), c.ReadOnly);
        EXPECT_EQ(view.StatusKey, QLatin1String(c.StatusKey));
        EXPECT_EQ(view.Action, c.Action);
        EXPECT_EQ(view.ShowDropImage, c.Photo);
        EXPECT_EQ(view.ShowAgencyParts, !view.IsSelf);
    }
}

TEST_F(DeliveriesBlock, FiveDeliveriesMakeThreePagesAndTheLastShowsOne)
{
    const auto order = MakeOrder(BlockOrder(FiveDeliveries()));
    Block->RefreshContents(order.get(), 0, false);
    EXPECT_EQ(Block->PageCount(), 3);
    EXPECT_TRUE(Block->PagesShown());
    EXPECT_EQ(Block->VisibleItems().size(), 2);
    // The title counts all five deliveries, not the two on the page.
    EXPECT_EQ(Block->TitleLabel()->Text(),
              T("text.Orders.Commons.DeliveryInfoCount").replace(QStringLiteral("%d"), "5"));
    // Taken while two items show, to prove below that the block shrinks rather than leaving a gap.
    const int twoItems = Block->height();

    // The page turn shows the last delivery alone; the second item hides.
    emit Block->Pages()->PageIndexChanged(2);
    EXPECT_EQ(Block->PageIndex(), 2);
    const auto items = Block->VisibleItems();
    ASSERT_EQ(items.size(), 1);
    EXPECT_LT(Block->height(), twoItems);
    // A refresh with a negative page keeps the page.
    Block->RefreshContents(order.get(), -1, false);
    EXPECT_EQ(Block->PageIndex(), 2);

    // One delivery alone: no page turns.
    const auto single = MakeOrder(BlockOrder(json::array({BlockDelivery(8701, "ALLOCATED")})));
    // Page 0 is asked for explicitly, since the block still stands on page 2 of the previous
    // order.
    Block->RefreshContents(single.get(), 0, false);
    EXPECT_FALSE(Block->PagesShown());
    Block->HideContents();
    EXPECT_TRUE(Block->VisibleItems().isEmpty());
}

// The title's total with its VAT is read whole beside "배달 정보 n건", in the column's widths
// and in both kinds of total.
TEST_F(DeliveriesBlock, TheTitlesTotalIsShownWholeBesideTheTitle)
{
    struct TCase
    {
        const char *Name;
        int Width;
        int VatPrice;
    };
    // Each delivery costs 40000, and the VAT is the case's figure times ten, so 400 becomes 4000.
    // Large sums make the text long, and 412 is the tighter width for it.
    const TCase cases[] = {
        {"with VAT, full column", 480, 400},
        {"with VAT, narrow column", 412, 400},
        {"without VAT, narrow column", 412, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        json deliveries = json::array();
        for (double id : {8701.0, 8702.0})
            deliveries.push_back(
                BlockDelivery(id, "ALLOCATED", "AGENCY",
                              {{"totalDeliveryPrice", 40000}, {"VATPrice", c.VatPrice * 10}}));
        // The second delivery is made an addition to the first, as in an order that really has
        // several.
        deliveries[1]["parentDeliveryId"] = 8701;
        deliveries[1]["additionType"] = "OVERLOAD";
        const auto order = MakeOrder(BlockOrder(deliveries));
        // The width is set before the refresh so that the labels are filled at the width under
        // test.
        Block->resize(c.Width, Block->height());
        Block->RefreshContents(order.get(), 0, false);
        const TFendixLabel *title = Block->TitleLabel();
        const TFendixLabel *total = Block->TotalLabel();
        // An empty text would pass the width checks below without proving anything.
        ASSERT_FALSE(total->Text().isEmpty());
        EXPECT_EQ(total->Text().contains(QStringLiteral("부가세")), c.VatPrice > 0);
        // The total is right-aligned: all of it fits its label, and it starts after the title.
        EXPECT_GE(total->width(), total->TextAdvance()) << total->Text().toStdString();
        // The label may be wider than its text, so its x is not where the text begins. A label at
        // 200, 260 wide, with 180 of text starts its text at 200 + 260 - 180 = 280.
        const int totalStart = total->x() + total->width() - total->TextAdvance();
        EXPECT_GT(totalStart, title->x() + title->TextAdvance());
        EXPECT_LE(total->x() + total->width(), Block->width());
    }
}

TEST_F(DeliveriesBlock, TheDetailPopupsAnswerLeadsToItsFlow)
{
    struct TCase
    {
        const char *Name;
        TModalResult Detail;
        TModalResult Flow;
        std::vector<std::string> Asked;
        int Reads;
        int GoBacks;
    };
    // Each row ends in exactly one read or one step back. Only an order cancelled inside the
    // resolve flow goes back, as the detail page has nothing left to refresh; an abandoned flow
    // still reads. A Flow of 0 is never used, because those detail answers open no second popup.
    const TCase cases[] = {
        {"Closed", ModalResults::mrOk, 0, {"detail"}, 1, 0},
        {"RequestAgainOnlyReads", ModalResults::mrRequestDeliveryAgain, 0, {"detail"}, 1, 0},
        {"Change",
         ModalResults::mrChangeToAgencyDelivery,
         ModalResults::mrCancel,
         {"detail", "change"},
         1,
         0},
        {"Resolve",
         ModalResults::mrResolveDelivery,
         ModalResults::mrCancel,
         {"detail", "resolve"},
         1,
         0},
        {"ResolveCancelsTheOrder",
         ModalResults::mrResolveDelivery,
         ModalResults::mrOrderCanceled,
         {"detail", "resolve"},
         0,
         1},
        {"CancelAnAddition",
         ModalResults::mrCancelDelivery,
         ModalResults::mrOk,
         {"detail", "cancel"},
         1,
         0},
    };
    const auto order = MakeOrder(BlockOrder(FiveDeliveries()));
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The order and block are shared by the rows, so the records must be emptied or one row's
        // messages would count for the next.
        Popups.Asked.clear();
        Popups.DetailAnswer = c.Detail;
        Popups.FlowAnswer = c.Flow;
        Reads.clear();
        GoBacks = 0;
        Block->RefreshContents(order.get(), 0, false);
        TFrameMultiDeliveryItem *item = Block->VisibleItems().at(1);
        // Read before the press, so the check does not depend on what the item holds afterwards.
        const double deliveryId = item->DeliveryId();
        ClickOn(item->DetailButton());
        // Both conditions are needed: the item can be idle before the answer has been handled, and
        // a message can arrive while it is still busy.
        ASSERT_TRUE(ProcessEventsUntil(
            [&] { return !item->DataUpdating() && (Reads.size() + GoBacks) > 0; }, 10000));
        EXPECT_EQ(Popups.Asked, c.Asked);
        EXPECT_EQ(Popups.DetailDelivery, deliveryId);
        EXPECT_EQ(static_cast<int>(Reads.size()), c.Reads);
        EXPECT_EQ(GoBacks, c.GoBacks);
        for (double id : Reads)
            EXPECT_EQ(id, kBlockOrderId);
        // The busy state must not outlast the flow, or staff could not open the item again.
        EXPECT_TRUE(item->DetailButton()->isEnabled());
    }
}

TEST_F(DeliveriesBlock, AnOrderCancelledFromTheGuideAfterThePageLeftStaysWhereStaffWent)
{
    Popups.DetailAnswer = ModalResults::mrResolveDelivery;
    Popups.FlowAnswer = ModalResults::mrOrderCanceled;
    // Another page opened over the detail page meanwhile: the block is hidden with it.
    Popups.BeforeFlowAnswer = [this] { Host->hide(); };
    const auto order = MakeOrder(BlockOrder(FiveDeliveries()));
    Block->RefreshContents(order.get(), 0, false);
    TFrameMultiDeliveryItem *item = Block->VisibleItems().at(1);
    ClickOn(item->DetailButton());
    // No read or step back is expected here, so the wait goes by the second popup and the item's
    // busy state instead.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return Popups.Asked.size() == 2 && !item->DataUpdating(); }, 10000));
    // The checks below are for things that must not happen, so remaining work is let finish first;
    // a late message would otherwise slip past them.
    TStandInSession::WaitForIdle();
    EXPECT_EQ(Popups.Asked, (std::vector<std::string>{"detail", "resolve"}));
    // The same answers lead to one step back while the block is visible. Once hidden, going back
    // would close the page staff had moved to.
    EXPECT_EQ(GoBacks, 0);
    EXPECT_TRUE(Reads.empty());
}

TEST_F(DeliveriesBlock, TheChatOfAnItemFirstMarksItsMessagesRead)
{
    const auto order = MakeOrder(BlockOrder(json::array(
        {BlockDelivery(8701, "PICKUP_FINISHED", "AGENCY",
                       {{"driverName", "김라이더"},
                        {"deliveryStatuses",
                         json::array({StatusEntry(8701, "ALLOCATED", MinutesFromNow(-10))})}})})));
    Block->RefreshContents(order.get(), 0, false);
    TFrameMultiDeliveryItem *item = Block->VisibleItems().at(0);
    // The view's decision and the real button are checked separately, and a failure stops the test
    // before it presses a hidden button.
    ASSERT_TRUE(item->View().ShowRiderMessage);
    ASSERT_TRUE(item->RiderMessageButton()->isVisible());
    ClickOn(item->RiderMessageButton());
    // Exactly one message, saying nothing is new, must be there as soon as the press returns.
    EXPECT_EQ(Unread, std::vector<bool>{false});
    EXPECT_EQ(Popups.Asked, std::vector<std::string>{"chat"});
    EXPECT_EQ(Popups.DetailDelivery, 8701);
}

} // namespace
