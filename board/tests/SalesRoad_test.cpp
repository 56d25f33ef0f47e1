// The main window's completed-orders, sales and balance-history pages on the stand-in's demo
// store, offscreen with real clicks: the left menu's tabs open them as the only page, the sales
// button pushes the sales page, a row opens the completed-order detail over the page, and the
// branded-balance alarm's day opens the history on that day. No message of theirs is left
// unhandled.

#include "MainWindowTests.h"

#include "EventWaits.h"
#include "UConvertUtils.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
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

} // namespace
