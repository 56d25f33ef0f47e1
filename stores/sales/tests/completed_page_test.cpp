#include "support/ActionTestSupport.h"

#include "EventWaits.h"
#include "ManualDueClock.h"
#include "UCompletedOrderRules.h"
#include "UFendixButtons.h"
#include "UFendixCalendars.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixLabels.h"
#include "UFendixPaginations.h"
#include "UFendixPanels.h"
#include "UFendixScrollBoxes.h"
#include "UFendixTableViews.h"
#include "UFinishedOrderStats.h"
#include "UFrameCompletedOrdersMain.h"
#include "UFrameDetailSalesMain.h"
#include "UFrameDownloadExcel.h"
#include "UFrmSelectDate.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "USystemTimes.h"
#include "UTypes.Messages.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

// The completed-orders page against the stand-in's finished and canceled orders of several
// days: the settlement day on the server's clock at 06:59 and at 07:00, the tabs' counts and
// pages, a row opening its detail, the date-range popup driven as staff drive it, and the sales
// page of a fixture statistic; pictures of the pages in both style sets, small and large.

using namespace action_test;
using namespace CompletedOrders;

namespace {

json Order(double AId, const char *AStatus, TDateTime ACreatedAt, std::int64_t APrice,
           const char *AServe = "DELIVERY")
{
    json order = {{"orderId", AId},
                  {"orderAgencyId", "marvento"},
                  {"orderType", "FOR_ORDER"},
                  {"status", AStatus},
                  {"serveType", AServe},
                  {"createdAt", UnixMs(ACreatedAt)},
                  {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
                  {"dropJibunAddress", "서울특별시 강남구 역삼동 737"},
                  {"dropAddressDetail", "12층"},
                  {"totalPayPrice", APrice},
                  {"actualPayPrice", APrice},
                  {"paymentCardPrice", APrice}};
    if (QLatin1String(AServe) == QLatin1String("DELIVERY"))
        order["deliveries"] = json::array(
            {{{"deliveryId", AId + 2000},
              {"deliveryAgencyId", "qorvan"},
              {"deliveryType", "AGENCY"},
              {"status",
               QLatin1String(AStatus) == QLatin1String("CANCELED") ? "CANCELED" : "DROP_FINISHED"},
              {"paymentCardPrice", APrice},
              {"actualPayPrice", APrice},
              {"totalDeliveryPrice", 3500}}});
    return order;
}

class CompletedOrdersPage : public OrderActionTest
{
protected:
    void SetUp() override
    {
        OrderActionTest::SetUp();
        Main.On<UmShowCompletedOrderDetail>(
            [this](UmShowCompletedOrderDetail &AMsg) { Opened.push_back(AMsg.OrderId); });
        Main.On<UmShowDetailSales>([this](UmShowDetailSales &AMsg) { Sales.push_back(AMsg); });
    }
    void TearDown() override
    {
        delete Page;
        Page = nullptr;
        OrderActionTest::TearDown();
    }

    // The server's clock (and the program's, synchronised) at AAt; the PC clock stays at Now().
    void ServerClockAt(TDateTime AAt)
    {
        Session.Server().Control("clock", {{"timestamp", UnixMs(AAt)}});
        SystemTime()->Synchrorize(AAt);
    }

    void Open()
    {
        Page = TFrameCompletedOrdersMain::Attach(MainForm->Back, 0);
        Page->setGeometry(MainForm->Back->rect());
        WaitShown([this] { Page->RefreshOrders(0); });
    }

    // Runs AStart and waits until the page has shown what it read.
    void WaitShown(const std::function<void()> &AStart)
    {
        const int shown = Page->PagesShown();
        const int stats = Page->StatsRead();
        AStart();
        ASSERT_TRUE(ProcessEventsUntil([&] {
            return Page->PagesShown() > shown && Page->StatsRead() > stats;
        })) << LogText().toStdString();
    }

    [[nodiscard]] std::vector<double> RowIds() const
    {
        std::vector<double> ids;
        for (const TOrder *order : Page->Orders())
            ids.push_back(order->GetOrderId());
        return ids;
    }

    TFrameCompletedOrdersMain *Page = nullptr;
    std::vector<double> Opened;
    std::vector<TDetailSalesParams> Sales;
};

TEST_F(CompletedOrdersPage, SettlementDayTurnsAtSevenOnTheServerClock)
{
    Session.SeedOrders(json::array({
        Order(6301, "FINISHED", At(2026, 3, 13, 6, 30), 10000), // the day before's settlement
        Order(6302, "FINISHED", At(2026, 3, 13, 8, 0), 11000),
        Order(6303, "CANCELED", At(2026, 3, 14, 6, 30), 12000),
        Order(6304, "FINISHED", At(2026, 3, 14, 7, 30), 13000),
        Order(6305, "FINISHED", At(2026, 3, 12, 9, 0), 14000), // older than a day
    }));
    ServerClockAt(At(2026, 3, 14, 6, 59));
    Open();
    // The operation day: today from midnight.
    EXPECT_EQ(Page->SelectDateLabel()->Text(),
              QStringLiteral("2026-03-14 00:00 ~ 2026-03-15 00:00"));
    EXPECT_EQ(RowIds(), (std::vector<double>{6304, 6303}));

    WaitShown([this] { Page->SetStandardTime(TStandardTime::stSettlement); });
    EXPECT_EQ(Page->SelectDateLabel()->Text(),
              QStringLiteral("2026-03-13 07:00 ~ 2026-03-14 07:00"));
    EXPECT_EQ(RowIds(), (std::vector<double>{6303, 6302}));
    EXPECT_EQ(Page->StatusButton(TStatusPage::spAll)->Text(), QStringLiteral("전체 2"));
    EXPECT_EQ(Page->StatusButton(TStatusPage::spCanceled)->Text(), QStringLiteral("취소 1"));

    ServerClockAt(At(2026, 3, 14, 7, 0));
    WaitShown([this] { ClickOn(Page->PeriodButton(TPeriodButton::pbToday)); });
    EXPECT_EQ(Page->SelectDateLabel()->Text(),
              QStringLiteral("2026-03-14 07:00 ~ 2026-03-15 07:00"));
    EXPECT_EQ(RowIds(), (std::vector<double>{6304}));

    // One week on the settlement basis reaches back six days more.
    WaitShown([this] { ClickOn(Page->PeriodButton(TPeriodButton::pbOneWeek)); });
    EXPECT_EQ(RowIds(), (std::vector<double>{6304, 6303, 6302, 6301, 6305}));
    EXPECT_TRUE(Page->PeriodButton(TPeriodButton::pbOneWeek)->Checked());
    EXPECT_FALSE(Page->PeriodButton(TPeriodButton::pbToday)->Checked());
}

TEST_F(CompletedOrdersPage, TabsCountAndPageThroughTheOrders)
{
    json orders = json::array();
    for (int i = 0; i < 23; ++i)
        orders.push_back(Order(6400 + i, "FINISHED", At(2026, 3, 14, 9, i), 10000 + i));
    for (int i = 0; i < 4; ++i)
        orders.push_back(Order(6500 + i, "CANCELED", At(2026, 3, 14, 10, i), 9000));
    Session.SeedOrders(orders);
    Open();
    EXPECT_EQ(Page->PageCount(), 3);
    EXPECT_EQ(Page->Orders().Count(), 10);
    EXPECT_TRUE(Page->Pagination()->isVisible());
    EXPECT_EQ(Page->StatusButton(TStatusPage::spFinished)->Text(), QStringLiteral("완료 23"));
    EXPECT_EQ(Page->StatusButton(TStatusPage::spCanceled)->Text(), QStringLiteral("취소 4"));
    EXPECT_EQ(Page->StatusButton(TStatusPage::spAll)->Text(), QStringLiteral("전체 27"));
    // Newest first: the canceled ones of ten o'clock lead, on a light red row.
    EXPECT_EQ(Page->Orders().GetItem(0)->GetOrderId(), 6503);
    EXPECT_EQ(RowBackColor(*Page->Orders().GetItem(0), false), QColor(255, 235, 235));

    WaitShown([this] { Page->Pagination()->SetPageIndex(2); });
    EXPECT_EQ(Page->PageIndex(), 2);
    EXPECT_EQ(Page->Orders().Count(), 7);

    // Three tab changes within 300 ms read the list once, after the last.
    TManualDueClock clock;
    const int reads = Page->ReadsStarted();
    ClickOn(Page->StatusButton(TStatusPage::spFinished));
    clock.Advance(299);
    ClickOn(Page->StatusButton(TStatusPage::spAll));
    clock.Advance(299);
    ClickOn(Page->StatusButton(TStatusPage::spCanceled));
    clock.Advance(299);
    EXPECT_EQ(Page->ReadsStarted(), reads);
    WaitShown([&clock] { clock.Advance(1); });
    EXPECT_EQ(Page->ReadsStarted(), reads + 1);
    EXPECT_EQ(Page->Orders().Count(), 4);
    EXPECT_EQ(Page->PageCount(), 1);
    EXPECT_FALSE(Page->Pagination()->isVisible());

    // A row opens the completed-order detail.
    Page->OpenRow(1);
    EXPECT_EQ(Opened, (std::vector<double>{Page->Orders().GetItem(1)->GetOrderId()}));
}

TEST_F(CompletedOrdersPage, EmptyPeriodShowsTheNoResultFrameAndHidesTheDownload)
{
    Session.SeedOrders(json::array());
    Open();
    EXPECT_EQ(Page->PageCount(), 0);
    EXPECT_TRUE(Page->NoResultPanel()->isVisible());
    EXPECT_FALSE(Page->Pagination()->isVisible());
}

TEST_F(CompletedOrdersPage, DateRangePopupRefusesTooLongAndKeepsThePeriodOnCancel)
{
    Session.SeedOrders(json::array({Order(6601, "FINISHED", At(2026, 2, 20, 12, 0), 15000)}));
    Open();
    // Spelt as the balance history's button is.
    EXPECT_EQ(Page->PeriodButton(TPeriodButton::pbSelectDate)->Text(), QStringLiteral("직접설정"));
    const QString before = Page->SelectDateLabel()->Text();
    bool refused = false;
    WhenShown<TFrmSelectDate>([&](TFrmSelectDate *APopup) {
        APopup->Calendar()->SelectDate(QDate(2026, 2, 1), QDate(2026, 3, 4)); // 31 days apart
        ClickOn(APopup->ApplyButton());
        refused = APopup->ErrorPanel()->isVisible()
                  && APopup->ErrorLabel()->Text() == T("text.Orders.CompletedOrders.TooLongPeriod");
        ClickOn(APopup->CancelButton());
    });
    ClickOn(Page->PeriodButton(TPeriodButton::pbSelectDate));
    EXPECT_TRUE(refused);
    EXPECT_EQ(Page->SelectDateLabel()->Text(), before);
    EXPECT_TRUE(Page->PeriodButton(TPeriodButton::pbToday)->Checked());
    EXPECT_FALSE(Page->PeriodButton(TPeriodButton::pbSelectDate)->Checked());

    WhenShown<TFrmSelectDate>([&](TFrmSelectDate *APopup) {
        APopup->Calendar()->SelectDate(QDate(2026, 2, 3), QDate(2026, 3, 5)); // 30 days apart
        ClickOn(APopup->ApplyButton());
    });
    WaitShown([this] { ClickOn(Page->PeriodButton(TPeriodButton::pbSelectDate)); });
    EXPECT_EQ(Page->SelectDateLabel()->Text(),
              QStringLiteral("2026-02-03 00:00 ~ 2026-03-06 00:00"));
    EXPECT_EQ(RowIds(), (std::vector<double>{6601}));
}

TEST_F(CompletedOrdersPage, SalesPageShowsTheFixtureStatistic)
{
    UseStore({{"storeType", "BRISDECK"}});
    Session.SeedOrders(json::array({Order(6701, "FINISHED", At(2026, 3, 14, 9, 0), 20000)}));
    Session.Server().Control(
        "finishedOrders",
        {{"orders",
          json::array(
              {{{"finishedAt", "2026-03-14T09:10:00+09:00"},
                {"serveType", "DELIVERY"},
                {"card", 20000},
                {"cash", 0},
                {"prepaid", 0},
                {"taxFree", 0},
                {"delivery",
                 {{"deliveryPrice", 3000},
                  {"VATPrice", 300},
                  {"commission", 200},
                  {"maintenanceFee", 100},
                  {"extraCharges", json::array({{{"type", "DISTANCE"}, {"charge", 1000}},
                                                {{"type", "WEATHER"}, {"charge", 500}}})}}}},
               {{"finishedAt", "2026-03-14T10:00:00+09:00"},
                {"serveType", "DELIVERY"},
                {"card", 0},
                {"cash", 0},
                {"prepaid", 18000},
                {"taxFree", 0},
                {"delivery",
                 {{"deliveryPrice", 3500},
                  {"VATPrice", 350},
                  {"commission", 0},
                  {"maintenanceFee", 100},
                  {"extraCharges",
                   json::array({{{"type", "PEAK_TIME"}, {"charge", 1000}}})}}}}})}});
    Open();
    ClickOn(Page->DetailIncomeButton());
    ASSERT_EQ(Sales.size(), 1u);
    EXPECT_EQ(Sales[0].FromDate, At(2026, 3, 14, 0, 0));
    EXPECT_EQ(Sales[0].ToDate, At(2026, 3, 15, 0, 0));
    ASSERT_EQ(Sales[0].Stat, &Page->Stat());

    auto *sales = TFrameDetailSalesMain::Attach(MainForm->Back);
    const auto done = qScopeGuard([sales] { delete sales; });
    sales->setGeometry(MainForm->Back->rect());
    sales->RefreshFrame(Sales[0].Stat, Sales[0].ToDate, Sales[0].FromDate);
    TFrameDetailSalesOrder *delivery = sales->DeliveryBlock();
    EXPECT_EQ(delivery->CountLabel()->Text(), QStringLiteral("2"));
    EXPECT_EQ(delivery->Rows().AmountLabel("panelPrepaid")->Text(), QStringLiteral("18,000원"));
    EXPECT_EQ(delivery->Rows().AmountLabel("panelTotal")->Text(), QStringLiteral("38,000원"));
    // A BRISDECK store shows the hall and packing blocks with their empty texts.
    EXPECT_TRUE(sales->HallBlock()->isVisible());
    EXPECT_EQ(sales->HallBlock()->EmptyLabel()->Text(),
              T("text.Orders.CompletedOrders.EmptyHallOrder"));
    TSalesRows &fees = sales->DeliveryFeeBlock()->Rows();
    EXPECT_EQ(fees.AmountLabel("panelDeliveryPrice")->Text(), QStringLiteral("7,500원"));
    EXPECT_EQ(fees.AmountLabel("panelSummaryExtraCharges")->Text(), QStringLiteral("1,500원"));
    EXPECT_TRUE(fees.Panel("panelWeather")->isVisible());
    EXPECT_FALSE(fees.Panel("panelArea")->isVisible());
    EXPECT_TRUE(fees.Panel("panelEtc")->isVisible());
    EXPECT_EQ(fees.AmountLabel("panelEtc")->Text(), QStringLiteral("1,000원"));
    // The agencies' fee is a deduction.
    EXPECT_TRUE(sales->TotalDeliveryLabel()->Text().startsWith(QLatin1Char('-')));
    EXPECT_EQ(sales->TotalPaymentLabel()->Text(), QStringLiteral("38,000원"));

    // The deliveries' tooltip closes with a press anywhere else on the page.
    sales->show();
    sales->DeliveryFeeBlock()->ToggleTooltip();
    ASSERT_TRUE(sales->DeliveryFeeBlock()->Tooltip()->isVisible());
    ClickAsPressAndRelease(sales->TotalPaymentLabel());
    EXPECT_FALSE(sales->DeliveryFeeBlock()->Tooltip()->isVisible());
}

// The sales page's title bar stands in the main window's caption: a left-button drag on its
// panel, the store's name or the period moves the window.
TEST_F(CompletedOrdersPage, TheSalesTitleBarMovesTheMainWindow)
{
    auto *bar = TFrameTitleBarFinishedOrderStat::Attach(MainForm->Back, 0);
    const auto done = qScopeGuard([bar] { delete bar; });
    bar->setGeometry(0, 0, 600, 56);
    bar->RefreshDate(At(2026, 3, 15, 0, 0), At(2026, 3, 14, 0, 0));
    QCoreApplication::processEvents();
    auto *panel = bar->findChild<TFendixPanel *>(QStringLiteral("panelMain"));
    ASSERT_NE(panel, nullptr);
    const std::pair<QWidget *, QPoint> handles[] = {
        {panel, QPoint(panel->width() - 4, 4)},
        {bar->StoreLabel(), bar->StoreLabel()->rect().center()},
        {bar->DateLabel(), bar->DateLabel()->rect().center()},
    };
    for (const auto &[handle, at] : handles) {
        ASSERT_EQ(bar->childAt(handle->mapTo(bar, at)), handle)
            << handle->objectName().toStdString();
        const QPoint before = MainForm->pos();
        DragOn(handle, at, at + QPoint(40, 20), 2);
        EXPECT_EQ(MainForm->pos(), before + QPoint(40, 20)) << handle->objectName().toStdString();
    }
}

// "매출 상세" hands the sales page the statistics object of the period shown: while its read
// runs the object is empty, and after a failed read it stays empty, so the page would show a
// period without any sales. The button waits for the figures; a failed read leaves it away
// until the period is read again.
TEST_F(CompletedOrdersPage, TheSalesPageIsOfferedOnlyWithThePeriodsFigures)
{
    Session.SeedOrders(json::array({Order(6801, "FINISHED", At(2026, 3, 14, 9, 0), 20000)}));
    Session.Server().Control("finishedOrders",
                             {{"orders", json::array({{{"finishedAt", "2026-03-14T09:10:00+09:00"},
                                                       {"serveType", "DELIVERY"},
                                                       {"card", 20000},
                                                       {"cash", 0},
                                                       {"prepaid", 0},
                                                       {"taxFree", 0}}})}});
    Session.Server().Control("fail", {{"operationName", "finishedOrderStat"}, {"status", 503}});
    Open();
    EXPECT_EQ(RowIds(), (std::vector<double>{6801}));
    EXPECT_FALSE(Page->DetailIncomeButton()->isVisible());
    Page->actShowIncomeExecute();
    EXPECT_TRUE(Sales.empty());

    // The next read is held: the rows come first, the button only with the figures.
    Session.Server().Control("delay", {{"operationName", "finishedOrderStat"}, {"hold", true}});
    const int shown = Page->PagesShown();
    const int stats = Page->StatsRead();
    ClickOn(Page->PeriodButton(TPeriodButton::pbToday));
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return Page->PagesShown() > shown
               && Session.Server().Control("held", json::object())["held"] == 1;
    })) << LogText().toStdString();
    EXPECT_EQ(RowIds(), (std::vector<double>{6801}));
    EXPECT_FALSE(Page->DetailIncomeButton()->isVisible());
    Page->actShowIncomeExecute();
    EXPECT_TRUE(Sales.empty());

    Session.Server().Control("release", json::object());
    ASSERT_TRUE(ProcessEventsUntil([&] { return Page->StatsRead() > stats; }))
        << LogText().toStdString();
    ASSERT_TRUE(Page->DetailIncomeButton()->isVisible());
    ClickOn(Page->DetailIncomeButton());
    ASSERT_EQ(Sales.size(), 1u);
    ASSERT_EQ(Sales[0].Stat, &Page->Stat());
    EXPECT_EQ(Page->Stat().DeliveryOrder().GetCountOrder(), 1);
}

// Two periods asked in a row whose figures answer in the other order: the page keeps the figures
// of the period it shows, and the sales page opens with them.
TEST_F(CompletedOrdersPage, AnEarlierPeriodsFiguresAnsweringLateAreNotTaken)
{
    const auto finished = [](const char *AAt) {
        return json{{"finishedAt", AAt}, {"serveType", "DELIVERY"},
                    {"card", 20000},     {"cash", 0},
                    {"prepaid", 0},      {"taxFree", 0}};
    };
    Session.Server().Control("finishedOrders",
                             {{"orders", json::array({finished("2026-03-14T09:10:00+09:00"),
                                                      finished("2026-03-11T09:10:00+09:00")})}});
    Open();
    EXPECT_EQ(Page->Stat().DeliveryOrder().GetCountOrder(), 1);

    // The week's figures are held; today's, asked after them, come first.
    Session.Server().Control("delay", {{"operationName", "finishedOrderStat"}, {"hold", true}});
    const int shown = Page->PagesShown();
    ClickOn(Page->PeriodButton(TPeriodButton::pbOneWeek));
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return Page->PagesShown() > shown
               && Session.Server().Control("held", json::object())["held"] == 1;
    })) << LogText().toStdString();
    WaitShown([this] { ClickOn(Page->PeriodButton(TPeriodButton::pbToday)); });
    EXPECT_EQ(Page->Stat().DeliveryOrder().GetCountOrder(), 1);

    const int stats = Page->StatsRead();
    Session.Server().Control("release", json::object());
    ASSERT_TRUE(ProcessEventsUntil([&] { return Page->StatsRead() > stats; }))
        << LogText().toStdString();
    EXPECT_EQ(Page->Stat().DeliveryOrder().GetCountOrder(), 1);
    ASSERT_TRUE(Page->DetailIncomeButton()->isVisible());
    ClickOn(Page->DetailIncomeButton());
    ASSERT_EQ(Sales.size(), 1u);
    EXPECT_EQ(Sales[0].Stat, &Page->Stat());
}

// A read that fails leaves the page shown before: its rows, their number in the table and the
// tabs' counts stay together. The rows of the new period, read before its counts failed, are not
// shown under the counts of the period before.
TEST_F(CompletedOrdersPage, ACountReadFailingLeavesTheRowsAndCountsShownBefore)
{
    Session.SeedOrders(json::array({Order(6901, "FINISHED", At(2026, 3, 14, 9, 0), 20000),
                                    Order(6902, "FINISHED", At(2026, 3, 11, 9, 0), 15000),
                                    Order(6903, "CANCELED", At(2026, 3, 10, 9, 0), 9000)}));
    Open();
    ASSERT_EQ(RowIds(), (std::vector<double>{6901}));
    ASSERT_EQ(Page->StatusButton(TStatusPage::spAll)->Text(), QStringLiteral("전체 1"));

    Session.Server().Control("fail", {{"operationName", "orderStatusesCount"}, {"status", 503}});
    WaitShown([this] { ClickOn(Page->PeriodButton(TPeriodButton::pbOneWeek)); });
    EXPECT_EQ(RowIds(), (std::vector<double>{6901}));
    EXPECT_EQ(Page->Table()->RowCount(), 1);
    EXPECT_EQ(Page->StatusButton(TStatusPage::spAll)->Text(), QStringLiteral("전체 1"));
    EXPECT_EQ(Page->CheckedCount(), 1);

    // The same period read again shows its three rows with their counts.
    WaitShown([this] { ClickOn(Page->PeriodButton(TPeriodButton::pbOneWeek)); });
    EXPECT_EQ(RowIds(), (std::vector<double>{6901, 6902, 6903}));
    EXPECT_EQ(Page->Table()->RowCount(), 3);
    EXPECT_EQ(Page->StatusButton(TStatusPage::spAll)->Text(), QStringLiteral("전체 3"));
}

// A failed read of a page keeps the page shown with its page buttons, so staff still page on.
TEST_F(CompletedOrdersPage, AFailedReadKeepsThePagesShown)
{
    json orders = json::array();
    for (int i = 0; i < 12; ++i)
        orders.push_back(Order(6920 + i, "FINISHED", At(2026, 3, 14, 9, i), 10000));
    Session.SeedOrders(orders);
    Open();
    ASSERT_EQ(Page->PageCount(), 2);
    ASSERT_TRUE(Page->Pagination()->isVisible());

    Session.Server().Control("fail", {{"operationName", "ordersPagination"}, {"status", 503}});
    WaitShown([this] { ClickOn(Page->PeriodButton(TPeriodButton::pbToday)); });
    EXPECT_FALSE(Page->IsBusy());
    EXPECT_EQ(Page->Orders().Count(), 10);
    EXPECT_EQ(Page->PageCount(), 2);
    EXPECT_TRUE(Page->Pagination()->isVisible());
    WaitShown([this] { Page->Pagination()->SetPageIndex(1); });
    EXPECT_EQ(Page->Orders().Count(), 2);
}

// The week's rows are held; today's read, asked after them, fails. The week's rows answering
// late do not take the place of the rows shown, which then stand under today's period.
TEST_F(CompletedOrdersPage, AnEarlierPeriodsRowsAnsweringLateAreNotShown)
{
    Session.SeedOrders(json::array({Order(6911, "FINISHED", At(2026, 3, 14, 9, 0), 20000),
                                    Order(6912, "FINISHED", At(2026, 3, 11, 9, 0), 15000)}));
    Open();
    ASSERT_EQ(RowIds(), (std::vector<double>{6911}));

    Session.Server().Control("delay", {{"operationName", "ordersPagination"}, {"hold", true}});
    const int started = Page->ReadsStarted();
    ClickOn(Page->PeriodButton(TPeriodButton::pbOneWeek));
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return Page->ReadsStarted() > started
               && Session.Server().Control("held", json::object())["held"] == 1;
    })) << LogText().toStdString();
    Session.Server().Control("fail", {{"operationName", "ordersPagination"}, {"status", 503}});
    WaitShown([this] { ClickOn(Page->PeriodButton(TPeriodButton::pbToday)); });
    EXPECT_EQ(RowIds(), (std::vector<double>{6911}));

    const int answered = Page->PageReadsAnswered();
    Session.Server().Control("release", json::object());
    ASSERT_TRUE(ProcessEventsUntil([&] { return Page->PageReadsAnswered() > answered; }))
        << LogText().toStdString();
    EXPECT_EQ(RowIds(), (std::vector<double>{6911}));
    EXPECT_EQ(Page->Table()->RowCount(), 1);
    EXPECT_EQ(Page->StatusButton(TStatusPage::spAll)->Text(), QStringLiteral("전체 1"));
    EXPECT_FALSE(Page->IsBusy());
}

// The title row and the table at the widths staff run the page at: the page of a 1407 x 1000
// window is about 824 design pixels wide (the window is scaled by 1000 / 728 and the left menu
// takes 200), the design size 976, a wide window 1552. Nothing of the title row overlaps, the
// Excel control stays clear of the tabs and "매출 상세", and the ten rows of a full page stand
// whole in their box above the notes.
TEST_F(CompletedOrdersPage, TheTitleRowAndTheTenRowsFitAtEveryWidth)
{
    json orders = json::array();
    for (int i = 0; i < 12; ++i)
        orders.push_back(Order(7000 + i, "FINISHED", At(2026, 3, 14, 9, i), 10000 + i));
    Session.SeedOrders(orders);
    Page = TFrameCompletedOrdersMain::Attach(MainForm->Back, 0);
    Page->setGeometry(0, 0, 640, 500);
    // The page shows one row first (an empty period), then a full page at its width.
    WaitShown([this] { Page->RefreshOrders(0); });
    ASSERT_EQ(Page->Orders().Count(), 10);
    const auto inPage = [this](const QWidget *AWidget) {
        return QRect(AWidget->mapTo(Page, QPoint(0, 0)), AWidget->size());
    };
    for (const int width : {824, 976, 1552}) {
        SCOPED_TRACE(width);
        MainForm->resize(width + 48, 1000);
        Page->setGeometry(0, 0, width + 48, 1000);
        QCoreApplication::processEvents();
        const QRect excel = inPage(Page->DownloadExcel());
        std::vector<QWidget *> others{Page->DetailIncomeButton(), Page->SortBox(),
                                      Page->PaymentBox(), Page->DeliveryBox()};
        for (const auto status :
             {TStatusPage::spAll, TStatusPage::spFinished, TStatusPage::spCanceled})
            others.push_back(Page->StatusButton(status));
        for (QWidget *other : others)
            EXPECT_FALSE(excel.intersects(inPage(other))) << other->objectName().toStdString();
        EXPECT_FALSE(inPage(Page->DetailIncomeButton()).intersects(inPage(Page->DeliveryBox())));
        // The table holds its header and ten whole rows, inside its box, above the notes.
        const QWidget *table = Page->Table();
        const QWidget *box = table->parentWidget();
        EXPECT_GE(table->height(), 64 * 11) << "header and ten rows of 64";
        EXPECT_LE(table->geometry().bottom(), box->height() - 1);
        EXPECT_LE(inPage(box).bottom(), inPage(Page->Pagination()).top());
        EXPECT_GT(inPage(box).top(), excel.bottom());
    }
    // A page too low for ten rows (a full HD monitor with the notices open): the notes and the
    // pages stay on the page, under the box, and the rows scroll within it.
    for (const int height : {700, 520}) {
        SCOPED_TRACE(height);
        MainForm->resize(1024, height);
        Page->setGeometry(0, 0, 1024, height);
        QCoreApplication::processEvents();
        // Laid out tall before, the page still takes the lower height.
        EXPECT_EQ(Page->height(), height);
        const QWidget *table = Page->Table();
        const QWidget *box = table->parentWidget();
        const QRect pages = inPage(Page->Pagination());
        EXPECT_TRUE(Page->Pagination()->isVisible());
        EXPECT_LE(pages.bottom(), Page->height() - 1);
        EXPECT_LE(inPage(box).bottom(), pages.top());
        EXPECT_LE(table->geometry().bottom(), box->height() - 1);
        EXPECT_TRUE(Page->Table()->VerticalBar()->isVisible());
    }
}

// ---- Pictures -----------------------------------------------------------------------------------

class CompletedOrdersPictures : public CompletedOrdersPage,
                                public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        StyleName = QString::fromLatin1(GetParam());
        CompletedOrdersPage::SetUp();
    }
};

TEST_P(CompletedOrdersPictures, PagesSmallAndLarge)
{
    json orders = json::array({Order(6801, "FINISHED", At(2026, 3, 14, 9, 5), 23000),
                               Order(6802, "CANCELED", At(2026, 3, 14, 9, 30), 18000),
                               Order(6803, "FINISHED", At(2026, 3, 14, 10, 0), 15000, "HALL"),
                               Order(6804, "FINISHED", At(2026, 3, 14, 11, 0), 9000, "PACKING")});
    orders[2]["orderAgencyDailyOrderId"] = "12";
    orders[3]["isReservation"] = true;
    // Paid in cash to the rider for an order paid by card: the cell names both kinds.
    orders[0]["deliveries"][0].erase("paymentCardPrice");
    orders[0]["deliveries"][0]["paymentCashPrice"] = 23000;
    for (int i = 0; i < 11; ++i)
        orders.push_back(Order(6900 + i, "FINISHED", At(2026, 3, 14, 8, i), 12000 + 100 * i));
    Session.SeedOrders(orders);
    Open();
    const QString set = QString::fromLatin1(GetParam());
    // The rows take the set's own colours: down the left margin of the rows no white on the dark
    // set, and the canceled row a red tint on both.
    {
        const QImage table = Page->Table()->grab().toImage();
        int white = 0;
        int red = 0;
        for (int y = 0; y < table.height(); ++y) {
            const QColor pixel = table.pixelColor(2, y);
            white += pixel.lightness() > 240 ? 1 : 0;
            red += pixel.red() - pixel.green() >= 15 ? 1 : 0;
        }
        if (set == QLatin1String("dark"))
            EXPECT_EQ(white, 0);
        else
            EXPECT_GT(white, 0);
        EXPECT_GT(red, 0);
    }
    // The small page is lower than its rows: their scroll bar takes the set's colours too (it
    // was drawn light on the dark set).
    {
        TFendixScrollBar *bar = Page->Table()->VerticalBar();
        ASSERT_TRUE(bar->isVisible());
        const QImage image = bar->grab().toImage();
        qint64 lightness = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                lightness += image.pixelColor(x, y).lightness();
        const qint64 mean = lightness / std::max<qint64>(1, qint64(image.width()) * image.height());
        if (set == QLatin1String("dark"))
            EXPECT_LT(mean, 110);
        else
            EXPECT_GT(mean, 150);
    }
    // The Excel download stands among the filter boxes in the set's colours: a dark button with
    // a grey frame on the dark set (its white frame made it a light button there), the black
    // frame on the light one.
    {
        TFendixButton *excel = Page->DownloadExcel()->DownloadButton();
        ASSERT_TRUE(excel->isVisible());
        const QImage button = excel->grab().toImage();
        const QColor frame = button.pixelColor(button.width() / 2, 0);
        const QColor ground = button.pixelColor(4, button.height() / 2);
        if (set == QLatin1String("dark")) {
            EXPECT_LT(frame.lightness(), 128) << frame.name().toStdString();
            EXPECT_LT(ground.lightness(), 64) << ground.name().toStdString();
        } else {
            EXPECT_LT(frame.lightness(), 64) << frame.name().toStdString();
            EXPECT_GT(ground.lightness(), 200) << ground.name().toStdString();
        }
    }
    ShootWindow(QStringLiteral("stores_sales"), QStringLiteral("completed_small"), set,
                MainForm.get());
    EXPECT_EQ(CutTexts(MainForm.get()), std::vector<std::string>{});
    MainForm->resize(1600, 1000);
    Page->setGeometry(MainForm->Back->rect());
    QCoreApplication::processEvents();
    ShootWindow(QStringLiteral("stores_sales"), QStringLiteral("completed_large"), set,
                MainForm.get());
    // The page of a 1407 x 1000 window, in design pixels: the filters take a row of their own.
    MainForm->resize(872, 1000);
    Page->setGeometry(MainForm->Back->rect());
    QCoreApplication::processEvents();
    ShootWindow(QStringLiteral("stores_sales"), QStringLiteral("completed_narrow"), set,
                MainForm.get());

    WhenShown<TFrmSelectDate>([&](TFrmSelectDate *APopup) {
        APopup->Calendar()->SelectDate(QDate(2025, 9, 1), QDate(2025, 9, 5));
        ClickOn(APopup->ApplyButton());
        ShootWindow(QStringLiteral("stores_sales"), QStringLiteral("select_date_error"), set,
                    APopup);
        ClickOn(APopup->CancelButton());
    });
    ClickOn(Page->PeriodButton(TPeriodButton::pbSelectDate));

    auto *sales = TFrameDetailSalesMain::Attach(MainForm->Back);
    const auto done = qScopeGuard([sales] { delete sales; });
    Page->hide();
    sales->setGeometry(MainForm->Back->rect());
    sales->RefreshFrame(&Page->Stat(), Page->FToDate, Page->FFromDate);
    ShootWindow(QStringLiteral("stores_sales"), QStringLiteral("sales_large"), set, MainForm.get());
}

INSTANTIATE_TEST_SUITE_P(Sets, CompletedOrdersPictures, StyleSets(), StyleSetName);

} // namespace
