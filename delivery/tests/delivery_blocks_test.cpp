/*
 * Checks the delivery block of an order window as live widgets, on orders built from JSON around
 * one fixed day. BlockOrder supplies a complete delivery of which a case changes a few fields,
 * MakeOrder turns it into an order, and ShowBlock puts a block for it into a new host window; the
 * test then reads the parts or clicks them. The host is shared fixture state, so a further
 * ShowBlock replaces the window of the one before. The parameterised tests at the end reuse the
 * fixture to render pictures in each style set.
 */
#include "support/OrderWindowTestSupport.h"

#include "UAgenciesDataHandlers.h"
#include "UFendixBevels.h"
#include "UFendixButtons.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFrameDeliveryAdditionalInfo.h"
#include "UFrameDeliveryAgencyInfo.h"
#include "UFrameDeliveryCharges.h"
#include "UFrameDeliveryCurrentStatus.h"
#include "UFrameDeliveryDetailInfo.h"
#include "UFrameOrderDeliveryInfo.h"
#include "UOrderAgencies.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

// The delivery block and its parts as widgets: which parts show, the heights they take, the fold
// of the breakdown, the agency box's one-second count, and shots of every state in both style
// sets at two widths (delivery_shot_*.png in the build folder).

using namespace order_window_test;

namespace {

constexpr double kBlockDeliveryId = 21;

// Each entry carries kBlockDeliveryId, the id BlockOrder gives its delivery, so the status history
// and the delivery belong together.
json BlockEntries(std::initializer_list<std::pair<const char *, TDateTime>> AEntries)
{
    json entries = json::array();
    for (const auto &[status, time] : AEntries)
        entries.push_back(StatusEntry(kBlockDeliveryId, status, time));
    return entries;
}

// Times lie on one fixed day, so that minute counts and pictures do not depend on the day the
// tests run.
TDateTime Minutes(int AHour, int AMinute)
{
    return At(2026, 3, 14, AHour, AMinute);
}

// An order of the platform "yogiyo_delivery" with one delivery; ADelivery adds to the delivery.
json BlockOrder(const json &ADelivery, const json &AOrder = json::object())
{
    // The amounts fit together: 3,500 plus the extra charges of 400 and 500 makes the total of
    // 4,400. A case that changes one of them should keep the sum in mind, because the breakdown
    // test expects figures derived from it.
    const json delivery =
        With({{"deliveryId", kBlockDeliveryId},
              {"orderId", 5},
              {"status", "ALLOCATED"},
              {"deliveryType", "AGENCY"},
              {"deliveryAgencyId", "marvento"},
              {"deliveryDistance", 2400},
              {"deliveryPrice", 3500},
              {"totalDeliveryPrice", 4400},
              {"VATPrice", 400},
              {"extraCharges", json::array({{{"type", "DISTANCE"}, {"charge", 400}},
                                            {{"type", "WEATHER"}, {"charge", 500}}})},
              {"pickupExpectedAt", UnixMs(Minutes(12, 18))},
              {"driverName", "박민준"},
              {"driverPhone", "01098765432"},
              {"paymentCardPrice", 23500},
              {"createdAt", UnixMs(Minutes(11, 50))}},
             ADelivery);
    // The order's card amount equals the delivery's 23,500. The price part therefore stays hidden
    // by default, and a case brings it up by changing one side only.
    return With({{"orderId", 5},
                 {"orderAgencyId", "yogiyo_delivery"},
                 {"orderType", "ACCEPTED_ORDER"},
                 {"status", "ACCEPTED"},
                 {"serveType", "DELIVERY"},
                 {"paymentCardPrice", 23500},
                 {"actualPayPrice", 23500},
                 {"createdAt", UnixMs(Minutes(11, 48))},
                 {"deliveries", json::array({delivery})}},
                AOrder);
}

class DeliveryBlocks : public OrderWindowTest
{
protected:
    void SetUp() override
    {
        OrderWindowTest::SetUp();
        // The order's platform has to be in the list before the handler is initialised from that
        // list.
        OrderAgencies().FromJson(json::array({{{"orderAgencyId", "yogiyo_delivery"},
                                               {"orderAgencyName", "yogiyo_delivery"},
                                               {"orderAgencyPhone", "16000000"}}}));
        AgenciesDataHandler().InitializeAgencies(&OrderAgencies());
    }

    // A block on a window of AWidth, showing the current delivery of AOrder.
    TFrameOrderDeliveryInfo *ShowBlock(TOrder &AOrder, int AWidth = 464)
    {
        // Assigning Host destroys the window of an earlier call, so a block returned before must
        // not be used after the next call.
        Host = MakeFrameHost(AWidth, 900);
        auto *block = TFrameOrderDeliveryInfo::Attach(Host.get(), Host.get());
        block->setGeometry(0, 0, AWidth, block->height());
        Host->show();
        // The block is filled after its window is shown; the test of the hidden fill relies on
        // this order for its comparison. The block gets addresses into AOrder, so the caller keeps
        // the order alive as long as the block works with it.
        block->RefreshContents(&AOrder, &AOrder.CurrentDelivery(), false);
        return block;
    }

    // A block whose agency box counts the minutes since the acceptance at 11:50 (Counted).
    TFrameOrderDeliveryInfo *ShowCountingBlock()
    {
        // The order is kept in a member because it has to outlive this call: the block goes on
        // counting from its delivery, and a test refreshes the block from it again.
        Counted = MakeOrder(
            BlockOrder({{"deliveryStatuses", BlockEntries({{"ACCEPTED", Minutes(11, 50)}})}}));
        return ShowBlock(*Counted);
    }

    std::unique_ptr<TFrameHost> Host;
    std::unique_ptr<TOrder> Counted;
};

TEST_F(DeliveryBlocks, TheBlockShowsThePartsOfItsDeliveryAndTakesTheirHeight)
{
    struct TCase
    {
        const char *Name;
        json Delivery;
        json Order;
        bool Rider;
        bool Price;
        bool Charge;
        bool AgencyGraph;
        bool SelfGraph;
        bool Cancel;
        bool Contract;
        int Height; // at 96 DPI
    };
    // The heights are written as sums of the visible parts, so a failing case points to the part
    // that changed. The first is 52 + 48 + 36 + 40 + 80 = 256; the self delivery, with neither
    // rider nor breakdown, is 68 + 48 + 80 = 196. The rejected and the self delivery keep the
    // default driver, which shows that status and type hide the rider line even when a name is
    // there.
    const QList<TCase> cases{
        // Title with the rider 52, agency box 48, rider 36, breakdown 40, graph 12 + 56 + 12.
        {"allocated", json::object(), json::object(), true, false, true, true, false, false, false,
         52 + 48 + 36 + 40 + 80},
        // Title alone 68, box 48, price 78, breakdown 40, graph 80.
        {"picked up, the card amount changed",
         {{"status", "PICKUP_FINISHED"},
          {"driverName", ""},
          {"driverPhone", ""},
          {"paymentCardPrice", 25000}},
         json::object(),
         false,
         true,
         true,
         true,
         false,
         false,
         false,
         68 + 48 + 78 + 40 + 80},
        // No breakdown; the reason box 44 and its bottom 8.
        {"rejected",
         {{"status", "REJECTED"}, {"cancelType", "OVER_CAPACITY"}},
         {{"orderAgencyId", "self"}, {"orderType", "STORE_ORDER"}},
         false,
         false,
         false,
         true,
         false,
         true,
         false,
         68 + 48 + 80 + 44 + 8},
        // The breakdown again (8 above it without rider and price), the reason with the hint.
        {"cancelled order of the delivery platform",
         {{"status", "CANCELED"},
          {"cancelType", "CANCEL_BY_CUSTOMER"},
          {"driverName", ""},
          {"driverPhone", ""}},
         json::object(),
         false,
         false,
         true,
         true,
         false,
         true,
         true,
         68 + 48 + 8 + 40 + 80 + 44 + 28 + 8},
        {"self delivery on its way",
         {{"deliveryType", "SELF"}, {"status", "PICKUP_FINISHED"}},
         json::object(),
         false,
         false,
         false,
         false,
         true,
         false,
         false,
         68 + 48 + 80},
    };
    // Each case gets its own order and its own window, so no part left visible by one case can
    // leak into the next.
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const auto order = MakeOrder(BlockOrder(c.Delivery, c.Order));
        TFrameOrderDeliveryInfo *block = ShowBlock(*order);
        EXPECT_EQ(block->RiderLineVisible(), c.Rider);
        EXPECT_EQ(block->PriceInfoVisible(), c.Price);
        // isHidden reads the part's own flag, whereas isVisible would also depend on the windows
        // around it.
        EXPECT_EQ(!block->Charge()->isHidden(), c.Charge);
        EXPECT_EQ(!block->AgencyGraph()->isHidden(), c.AgencyGraph);
        EXPECT_EQ(!block->SelfGraph()->isHidden(), c.SelfGraph);
        EXPECT_EQ(block->CancelInfoVisible(), c.Cancel);
        EXPECT_EQ(block->CancelContractVisible(), c.Contract);
        // The height the block calculates and the height the widget really took must agree;
        // checking only one would miss a block that computes well but is never resized.
        EXPECT_EQ(block->DesignHeight(), c.Height);
        EXPECT_EQ(block->height(), c.Height);
    }
}

// A page fills its delivery block while it is still hidden (the detail page under its skeleton):
// once shown, the graphs' steps lie where a block filled while shown puts them, every one inside
// the graph, whatever the width.
TEST_F(DeliveryBlocks, ABlockFilledBeforeItShowsLaysItsGraphOutOverItsWidth)
{
    // Two deliveries, because an agency delivery and a self delivery use different graphs, and
    // both have to survive being filled while hidden.
    const json steps = {{"deliveryStatuses", BlockEntries({{"ACCEPTED", Minutes(11, 50)},
                                                           {"ALLOCATED", Minutes(11, 53)}})}};
    const json self = {{"deliveryType", "SELF"},
                       {"status", "PICKUP_FINISHED"},
                       {"deliveryAgencyId", "self"},
                       {"deliveryStatuses", BlockEntries({{"ACCEPTED", Minutes(11, 50)},
                                                          {"PICKUP_FINISHED", Minutes(11, 55)}})}};
    for (const json &delivery : {steps, self}) {
        const auto order = MakeOrder(BlockOrder(delivery));
        // One width is narrower and one wider than the 464 the other tests use, so a layout that
        // kept some default width would be noticed.
        for (const int width : {340, 640}) {
            SCOPED_TRACE(width);
            // Picks the graph in use by its own hidden flag: the agency's if it is not hidden,
            // else the self delivery's.
            const auto graphOf =
                [](TFrameOrderDeliveryInfo *ABlock) -> TFrameDeliveryProgressGraph * {
                if (!ABlock->AgencyGraph()->isHidden())
                    return ABlock->AgencyGraph();
                return ABlock->SelfGraph();
            };
            // Collects the position and size of both lines and of every step's icon, caption and
            // time in a fixed order. Plain tuples let one comparison cover the whole layout and
            // print readable numbers when it fails.
            const auto stepsOf = [](TFrameDeliveryProgressGraph *AGraph) {
                std::vector<std::tuple<int, int, int, int>> rects;
                const auto add = [&rects](const QWidget *APart) {
                    const QRect r = APart->geometry();
                    rects.emplace_back(r.x(), r.y(), r.width(), r.height());
                };
                add(AGraph->BackLine());
                add(AGraph->ProgressLine());
                for (int i = 0; i < AGraph->StepCount(); ++i) {
                    add(AGraph->StepIcon(i));
                    add(AGraph->StepCaption(i));
                    add(AGraph->StepTime(i));
                }
                return rects;
            };
            // These rectangles are copied values, which matters because the next assignment to
            // Host destroys the block they were taken from.
            const auto shown = stepsOf(graphOf(ShowBlock(*order, width)));

            Host = MakeFrameHost(width, 900);
            auto *block = TFrameOrderDeliveryInfo::Attach(Host.get(), Host.get());
            block->setGeometry(0, 0, width, block->height());
            // Filling comes before showing here, the reverse of ShowBlock. Swapping these two
            // lines would make the test compare the same case with itself.
            block->RefreshContents(order.get(), &order->CurrentDelivery(), false);
            Host->show();
            TFrameDeliveryProgressGraph *graph = graphOf(block);
            EXPECT_EQ(stepsOf(graph), shown);
            // Equal layouts could still both be wrong, so the captions are also checked against
            // the graph's own area.
            for (int i = 0; i < graph->StepCount(); ++i)
                EXPECT_TRUE(graph->rect().contains(graph->StepCaption(i)->geometry())) << i;
        }
    }
}

TEST_F(DeliveryBlocks, FoldingTheBreakdownGrowsTheBlockAndIsReported)
{
    const auto order = MakeOrder(BlockOrder(json::object()));
    TFrameOrderDeliveryInfo *block = ShowBlock(*order);
    // The spy is connected after the first fill, so it counts only the changes caused by the
    // clicks below.
    QSignalSpy folds(block, &TFrameOrderDeliveryInfo::DeliveryChargeFoldChanged);
    const int folded = block->height();
    ClickOn(block->Charge()->FoldButton());
    ASSERT_EQ(folds.count(), 1);
    // The second argument of the signal is the new state, true for opened.
    EXPECT_TRUE(folds.at(0).at(1).toBool());
    EXPECT_TRUE(block->Charge()->Opened());
    // Two lines (basic and weather) and the two margins.
    ASSERT_EQ(block->Charge()->LineCount(), 2);
    EXPECT_EQ(block->Charge()->Line(0)->TypeText(), QStringLiteral("기본 요금 (2.4km)"));
    // The basic line shows 3,900, which is the total of 4,400 less the 500 of the weather line.
    // The distance charge gets no line of its own, hence two lines and not three.
    EXPECT_EQ(block->Charge()->Line(0)->ChargeText(), QStringLiteral("3,900원"));
    // The block grows by 8 + 2 * 24 + 8 = 64, and the second click has to take exactly that away
    // again.
    EXPECT_EQ(block->height(), folded + 8 + 2 * 24 + 8);
    ClickOn(block->Charge()->FoldButton());
    EXPECT_EQ(folds.count(), 2);
    EXPECT_FALSE(block->Charge()->Opened());
    EXPECT_EQ(block->height(), folded);
    // A breakdown refreshed with fewer lines keeps its pooled frames and hides the rest.
    block->Charge()->RefreshContents(&order->CurrentDelivery(), true);
    // Without extra charges only the basic line is left: one line is in use while the two frames
    // made earlier stay in the pool.
    const auto plain = MakeOrder(BlockOrder({{"extraCharges", json::array()}}));
    block->Charge()->RefreshContents(&plain->CurrentDelivery(), true);
    EXPECT_EQ(block->Charge()->LineCount(), 1);
    EXPECT_EQ(block->Charge()->PooledLineCount(), 2);
}

TEST_F(DeliveryBlocks, TheAgencyBoxCountsTheMinutesOnTheServerClock)
{
    TFrameOrderDeliveryInfo *block = ShowCountingBlock();
    TFrameDeliveryAgencyInfo *box = block->AgencyInfo();
    ASSERT_TRUE(box->ProgressVisible());
    // Acceptance at 11:50 and a count of ten minutes mean that the test clock stands at 12:00.
    EXPECT_EQ(box->ProgressMinutes(), QStringLiteral("10분"));
    EXPECT_TRUE(box->TimerActive());
    Clock->AdvanceSeconds(60);
    // The tick is called by hand after moving the clock, so the test need not wait for the real
    // timer; 60 seconds turn 10 into 11 minutes.
    box->TickSecond();
    EXPECT_EQ(box->ProgressMinutes(), QStringLiteral("11분"));
    // Busy stops the count; not busy does not restart it, the next refresh does.
    block->SetDataUpdating(true);
    EXPECT_FALSE(box->TimerActive());
    block->SetDataUpdating(false);
    EXPECT_FALSE(box->TimerActive());
    block->RefreshContents(Counted.get(), &Counted->CurrentDelivery(), false);
    EXPECT_TRUE(box->TimerActive());
    // Clearing drops the delivery and stops the count.
    block->ClearContents();
    EXPECT_FALSE(box->TimerActive());
    // A tick that comes after clearing finds no delivery and must leave the text empty.
    box->TickSecond();
    EXPECT_TRUE(box->ProgressMinutes().isEmpty());
}

TEST_F(DeliveryBlocks, AQuoteShowsItsAgencyWithoutProgressAndANullOrderClearsTheBlock)
{
    const auto order = MakeOrder(BlockOrder({{"status", "CREATED"}, {"delayTime", 10}}));
    Host = MakeFrameHost(464, 60);
    auto *box = TFrameDeliveryAgencyInfo::Attach(Host.get());
    // The box is given a delivery but no order, as for a quote: agency and delay come from the
    // delivery alone, and no count starts.
    box->RefreshInfo(&order->CurrentDelivery(), nullptr);
    EXPECT_EQ(box->AgencyName(), T("agencies.deliveryAgencies.marvento"));
    EXPECT_TRUE(box->DelayVisible());
    EXPECT_EQ(box->DelayText(), QStringLiteral("10분 지연"));
    EXPECT_FALSE(box->ProgressVisible());
    EXPECT_FALSE(box->TimerActive());

    // This call replaces Host, so the agency box attached above must not be used from here on.
    TFrameOrderDeliveryInfo *block = ShowBlock(*order);
    block->RefreshContents(nullptr, &order->CurrentDelivery(), false);
    EXPECT_TRUE(block->StatusText().isEmpty());
    EXPECT_TRUE(block->AgencyInfo()->isHidden());
    // 68 is the title without the rider line, the same figure the height cases start with; all
    // other parts are gone although a delivery was passed.
    EXPECT_EQ(block->DesignHeight(), 68);
}

TEST_F(DeliveryBlocks, TheCupDepositIconTogglesTheMainWindowsTooltipAndAPressElsewhereClosesIt)
{
    // The delivery collects 10,000 in cash and the order 9,100; the difference is the tax-free
    // 900, for which the icon is shown.
    const auto order = MakeOrder(
        BlockOrder({{"paymentCardPrice", 0}, {"paymentCashPrice", 10000}, {"taxFreePayPrice", 900}},
                   {{"paymentCardPrice", 0}, {"paymentCashPrice", 9100}}));
    TFrameOrderDeliveryInfo *block = ShowBlock(*order);
    ASSERT_FALSE(block->TaxFreeIcon()->isHidden());
    QList<bool> asked;
    const TTaxFreeToolTip previous =
        InstallTaxFreeToolTip([&asked](QWidget *, bool AShow) { asked.append(AShow); });
    const auto click = [](QWidget *AWidget) { ClickAsPressAndRelease(AWidget); };
    click(block->TaxFreeIcon());
    click(block->TaxFreeIcon());
    EXPECT_EQ(asked, (QList<bool>{true, false}));
    click(block->TaxFreeIcon());
    EXPECT_TRUE(block->TaxFreeInfoShown());
    // A press on anything else of the window closes it.
    click(block->PaymentType());
    EXPECT_FALSE(block->TaxFreeInfoShown());
    // The third click opened the tooltip again and the press on the payment type closed it, which
    // adds one true and one false to the record.
    EXPECT_EQ(asked, (QList<bool>{true, false, true, false}));
    InstallTaxFreeToolTip(previous);
    // With the previous tooltip function back, the click leads to exactly one log entry saying
    // that the tooltip was not shown.
    ClickOn(block->TaxFreeIcon());
    EXPECT_EQ(LogCount(QStringLiteral("DELIVERY_TAXFREE_TOOLTIP_NOT_SHOWN")), 1);
}

TEST_F(DeliveryBlocks, TheWrapperHostsTheBlockWithItsMarginsAndPassesTheFoldOn)
{
    const auto order = MakeOrder(BlockOrder(json::object()));
    Host = MakeFrameHost(496, 600);
    auto *wrapper = TFrameDeliveryDetailInfo::Attach(Host.get(), Host.get());
    wrapper->setGeometry(0, 0, 496, 600);
    Host->show();
    QSignalSpy folds(wrapper, &TFrameDeliveryDetailInfo::DeliveryChargeFoldChanged);
    wrapper->RefreshContents(order.get(), &order->CurrentDelivery(), true);
    EXPECT_EQ(wrapper->Block()->geometry().topLeft(), QPoint(16, 12));
    // The margins of 16 on either side leave 496 - 32 = 464, the width at which the other tests
    // show the block by default.
    EXPECT_EQ(wrapper->Block()->width(), 496 - 32);
    EXPECT_EQ(wrapper->GetHeight(), wrapper->Block()->height() + 12 + 16);
    // Opening the breakdown from code reports the fold just as a click does, and the wrapper
    // passes it on once.
    wrapper->Block()->Charge()->SetOpened(true);
    EXPECT_EQ(folds.count(), 1);
}

// ---- Shots

class DeliveryShots : public DeliveryBlocks, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        // The style set's name is stored before the base set-up runs, so that the set-up can
        // already go by it.
        StyleName = QString::fromLatin1(GetParam());
        DeliveryBlocks::SetUp();
    }
};

// Eight states at two widths give sixteen pictures, and the compact lines add one more, for each
// style set.
TEST_P(DeliveryShots, EveryStateInBothWidths)
{
    const QString set = QString::fromLatin1(GetParam());
    const json accepted = {{"deliveryStatuses", BlockEntries({{"ACCEPTED", Minutes(11, 50)},
                                                              {"ALLOCATED", Minutes(11, 53)}})}};
    struct TShot
    {
        const char *Name;
        json Delivery;
        json Order;
        bool Open;
    };
    // The amounts and times of the states are consistent in themselves. In the picked-up state
    // 5,000 prepaid and 18,500 by card make the order's 23,500. In the last state both pickup
    // (00:10) and drop (00:40) fall after midnight, on the day after the other times.
    const QList<TShot> shots{
        {"allocated", accepted, json::object(), false},
        {"allocated_open", accepted, json::object(), true},
        {"picked_up_price",
         {{"status", "PICKUP_FINISHED"},
          {"prepaidPrice", 5000},
          {"paymentCardPrice", 18500},
          {"taxFreePayPrice", 600},
          {"deliveryStatuses", BlockEntries({{"ACCEPTED", Minutes(11, 50)},
                                             {"ALLOCATED", Minutes(11, 53)},
                                             {"PICKUP_FINISHED", Minutes(11, 58)}})}},
         json::object(),
         false},
        {"delivered",
         {{"status", "DROP_FINISHED"},
          {"deliveryStatuses", BlockEntries({{"ACCEPTED", Minutes(11, 20)},
                                             {"ALLOCATED", Minutes(11, 22)},
                                             {"PICKUP_FINISHED", Minutes(11, 30)},
                                             {"DROP_FINISHED", Minutes(11, 44)}})}},
         {{"status", "FINISHED"}},
         false},
        {"cancelled_contract",
         {{"status", "CANCELED"},
          {"cancelType", "CANCEL_BY_CUSTOMER"},
          {"deliveryStatuses", BlockEntries({{"ACCEPTED", Minutes(11, 50)},
                                             {"ALLOCATED", Minutes(11, 53)},
                                             {"CANCELED", Minutes(11, 57)}})}},
         json::object(),
         false},
        {"rejected",
         {{"status", "REJECTED"},
          {"cancelType", "OVER_CAPACITY"},
          {"delayTime", 15},
          {"deliveryStatuses", BlockEntries({{"REJECTED", Minutes(11, 51)}})}},
         {{"orderAgencyId", "self"}, {"orderType", "STORE_ORDER"}},
         false},
        {"self_departed",
         {{"deliveryType", "SELF"},
          {"status", "PICKUP_FINISHED"},
          {"deliveryAgencyId", "self"},
          {"deliveryStatuses",
           BlockEntries({{"ACCEPTED", Minutes(11, 50)}, {"PICKUP_FINISHED", Minutes(11, 55)}})}},
         json::object(),
         false},
        {"tomorrow_pickup",
         {{"status", "ACCEPTED"}, {"pickupExpectedAt", UnixMs(At(2026, 3, 15, 0, 10))}},
         {{"isReservation", true}, {"dropWishAt", UnixMs(At(2026, 3, 15, 0, 40))}},
         false},
    };
    for (const int width : {464, 640}) {
        for (const TShot &shot : shots) {
            const auto order = MakeOrder(BlockOrder(shot.Delivery, shot.Order));
            TFrameOrderDeliveryInfo *block = ShowBlock(*order, width);
            // Opening changes the block's height, so it has to happen before the window is fitted
            // to the block.
            if (shot.Open)
                block->Charge()->SetOpened(true);
            // The window was made 900 high; shrinking it to the block keeps empty ground out of
            // the picture.
            Host->resize(width, block->height());
            // State and width form the name, for example "allocated_open_464", so the shots of one
            // set do not overwrite each other.
            ShootWindow(QStringLiteral("delivery"),
                        QStringLiteral("%1_%2").arg(QString::fromLatin1(shot.Name)).arg(width), set,
                        Host.get());
        }
    }
    // The compact lines of a multi-delivery list.
    Host = MakeFrameHost(464, 3 * TFrameDeliveryAdditionalInfo::kDesignHeight);
    const auto lines = MakeOrder(BlockOrder(json::object()));
    // Three deliveries for a window three lines high: one with an addition type and a delay, one
    // delayed at another agency, and one left at the defaults. A further entry needs a higher
    // window.
    const QList<json> deliveries{{{"additionType", "OVERLOAD"}, {"delayTime", 5}},
                                 {{"delayTime", 12}, {"deliveryAgencyId", "qorvan"}},
                                 json::object()};
    int y = 0;
    // The lines are given deliveries that belong to these orders, so the orders are kept until the
    // picture has been taken.
    std::vector<std::unique_ptr<TOrder>> kept;
    for (const json &delivery : deliveries) {
        kept.push_back(MakeOrder(BlockOrder(delivery)));
        auto *line = TFrameDeliveryAdditionalInfo::Attach(Host.get());
        line->setGeometry(0, y, 464, TFrameDeliveryAdditionalInfo::kDesignHeight);
        line->RefreshInfo(kept.back()->Deliveries().GetItem(0));
        y += TFrameDeliveryAdditionalInfo::kDesignHeight;
    }
    Host->show();
    ShootWindow(QStringLiteral("delivery"), QStringLiteral("compact_lines"), set, Host.get());
}

// The minutes since the acceptance sit on the block's own ground in both style sets, not on a
// patch of another colour.
TEST_P(DeliveryShots, TheProgressMinutesSitOnTheBlocksGround)
{
    TFrameDeliveryAgencyInfo *box = ShowCountingBlock()->AgencyInfo();
    ASSERT_TRUE(box->ProgressVisible());
    // The label is found by its object name; renaming it in the box makes the check below fail at
    // once and not pass unnoticed.
    const auto *minutes = box->findChild<QWidget *>(QStringLiteral("panelProgressTime"));
    ASSERT_NE(minutes, nullptr);
    const QImage picture = RenderOf(Host.get());
    // Point (1, 1) lies just inside the label's corner. Four pixels further left is x = -3 in the
    // label's terms, which is outside it, so equal colours mean that no patch is visible.
    const QPoint corner = minutes->mapTo(Host.get(), QPoint(1, 1));
    EXPECT_EQ(picture.pixelColor(corner), picture.pixelColor(corner - QPoint(4, 0)));
}

// Only the TEST_P tests run once per style set; the tests written for DeliveryBlocks are not
// repeated by the derived fixture.
INSTANTIATE_TEST_SUITE_P(Sets, DeliveryShots, StyleSets(), StyleSetName);

} // namespace
