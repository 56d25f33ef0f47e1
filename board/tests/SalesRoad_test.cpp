// The main window's completed-orders, sales and balance-history pages on the stand-in's demo
// store, offscreen with real clicks: the left menu's tabs open them as the only page, the sales
// button pushes the sales page, a row opens the completed-order detail over the page, and the
// branded-balance alarm's day opens the history on that day. No message of theirs is left
// unhandled. On a full HD monitor the pages are scaled once and keep their page buttons on the
// window.

#include "MainWindowTests.h"

#include "EventWaits.h"
#include "UConvertUtils.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPaginations.h"
#include "UFendixTabControls.h"
#include "UFrameCompletedOrderDetailMain.h"
#include "UFrameCompletedOrdersMain.h"
#include "UFrameContentDepositHistories.h"
#include "UFrameDetailSalesMain.h"
#include "UFrameDownloadExcel.h"
#include "UFrameLeftMenu.h"
#include "UFrmMain.h"
#include "UFrmPopupMessage.h"
#include "ULeftMenuPresentations.h"
#include "UOrderLists.h"
#include "UWebAddresses.h"
#include "UWindowMessageQueue.h"
#include "WindowTests.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <map>
#include <set>

#include <gtest/gtest.h>

namespace {

class SalesRoad : public TMainWindowTest
{
};

TEST_F(SalesRoad, MenuTabsOpenTheCompletedOrdersSalesAndBalancePages)
{
    TFrmMain main;
    ShowDemoWindow(main);
    TFendixTabHeader *menu = main.LeftMenu()->TabHeader();
    menu->SetActiveTabIndex(LeftMenuTabIndex(TLeftMenuType::lmtCompletedOrder));
    TFrameCompletedOrdersMain *page = main.CompletedOrdersPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(main.IsTopPage(page));
    EXPECT_EQ(main.PageCount(), 1);
    ASSERT_TRUE(
        ProcessEventsUntil([page] { return page->PagesShown() > 0 && page->StatsRead() > 0; }));

    // The sales button pushes the sales page with the period in its title bar.
    ClickOn(page->DetailIncomeButton());
    TFrameDetailSalesMain *sales = main.DetailSalesPage();
    ASSERT_NE(sales, nullptr);
    EXPECT_TRUE(main.IsTopPage(sales));
    EXPECT_EQ(main.PageCount(), 2);
    WindowMessages::Send(UmGoBack());
    EXPECT_TRUE(main.IsTopPage(page));

    // A row's detail lies over the page, not over the board.
    if (page->Orders().Count() > 0) {
        page->OpenRow(0);
        EXPECT_TRUE(main.IsTopPage(main.CompletedOrderDetailPage()));
        EXPECT_EQ(main.PageCount(), 2);
        WindowMessages::Send(UmGoBack());
    }

    // The branded-balance alarm's day.
    UmShowStoreDepositMenu deposit;
    deposit.Day = EncodeDateTime(2025, 12, 1);
    EXPECT_EQ(WindowMessages::Send(deposit), 1);
    TFrameContentDepositHistories *history = main.DepositHistoriesPage();
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(main.IsTopPage(history));
    EXPECT_EQ(menu->ActiveTabIndex(), LeftMenuTabIndex(TLeftMenuType::lmtStoreDeposit));
    EXPECT_EQ(history->SelectDateLabel()->Text(),
              QStringLiteral("2025-12-01 00:00 ~ 2025-12-02 00:00"));
    ASSERT_TRUE(ProcessEventsUntil([history] { return history->PagesShown() > 0; }));

    for (const QString &message : UnhandledMessages()) {
        EXPECT_NE(message, QStringLiteral("UmShowCompletedOrderMenu"));
        EXPECT_NE(message, QStringLiteral("UmShowStoreDepositMenu"));
    }
}

// On a full HD monitor (scale 1.48): every label of the sales page draws at the page's scale (its
// blocks are scaled once, with the page), and the completed-orders page keeps its pages on the
// window with a month's orders.
TEST_F(SalesRoad, OnAFullHdMonitorThePagesAreScaledOnceAndKeepTheirPagesOnTheWindow)
{
    TDesignSizeScreens monitors;
    monitors.Screens.FScreens = {TScreenInfo{QRect(0, 0, 1920, 1080), 96}};
    Server->Control("demo.seed", {{"count", 12}});
    SignIn();
    TFrmMain main;
    main.show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return BoardComplete(main); }));
    EXPECT_EQ(WindowMessages::Send(UmShowCompletedOrderMenu()), 1);
    TFrameCompletedOrdersMain *page = main.CompletedOrdersPage();
    ASSERT_TRUE(ProcessEventsUntil([page] { return page->PagesShown() > 0; }));
    const int shown = page->PagesShown();
    ClickOn(page->PeriodButton(CompletedOrders::TPeriodButton::pbOneMonth));
    ASSERT_TRUE(ProcessEventsUntil([&] { return page->PagesShown() > shown; }));
    ASSERT_GT(page->PageCount(), 1) << "the demo store's month holds more than ten orders";
    const QRect pages(page->Pagination()->mapTo(&main, QPoint(0, 0)), page->Pagination()->size());
    EXPECT_TRUE(page->Pagination()->isVisible());
    EXPECT_LE(pages.bottom(), main.height() - 1);

    ClickOn(page->DetailIncomeButton());
    TFrameDetailSalesMain *sales = main.DetailSalesPage();
    ASSERT_NE(sales, nullptr);
    QCoreApplication::processEvents();
    // Every label draws at the page's scale: none was scaled a second time.
    const double scale = ScaleFactorOf(sales);
    int labels = 0;
    for (const TFendixLabel *label : sales->findChildren<TFendixLabel *>()) {
        if (!label->isVisible())
            continue;
        ++labels;
        EXPECT_NEAR(ScaleFactorOf(label), scale, 0.01) << label->objectName().toStdString();
    }
    EXPECT_GT(labels, 10);
}

} // namespace
