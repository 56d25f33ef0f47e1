// The menu tab of the store-management page on the stand-in: the count of the store's products
// with one button per group (six to a row), the invitation of a store without products, and a
// read that fails, which shows the retry frame until the refresh reads again. The page rules of
// the menu pages: search, pages of ten and the page a request ends on.

#include "MainWindowTests.h"
#include "StoreTestLinks.h"

#include "EventWaits.h"
#include "WindowTests.h"

#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFrameManageStoreProducts.h"
#include "UFrameManageStores.h"
#include "UFrameTryRefresh.h"
#include "UFrmMain.h"
#include "UStoreProductPages.h"
#include "UStoreProducts.h"
#include "UStoreUsers.h"
#include "UStores.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <gtest/gtest.h>

namespace {

using ManageStores::TStoreTab;

TEST(StoreProductPages, SearchIsCaseSensitiveAndRequestsEndOnAnExistingPage)
{
    TStoreProductList products;
    ASSERT_TRUE(products.FromJsonString(QStringLiteral(
        R"([{"storeProductId":1,"storeId":101,"name":"양념치킨","price":18000,"type":"FOOD"},)"
        R"({"storeProductId":2,"storeId":101,"name":"Cola","price":2000,"type":"FOOD"},)"
        R"({"storeProductId":3,"storeId":101,"name":"cola zero","price":2000,"type":"FOOD"},)"
        R"({"storeProductId":4,"storeId":101,"name":"후라이드치킨","price":17000,"type":"FOOD"}])")));
    const auto found = [&](const QString &AKeyword) {
        QList<int> ids;
        for (const TStoreProduct *product : ProductPages::FilterProducts(products, AKeyword))
            ids.append(product->GetStoreProductId());
        return ids;
    };
    EXPECT_EQ(found(QStringLiteral("치킨")), (QList<int>{1, 4}));
    EXPECT_EQ(found(QStringLiteral("COLA")), QList<int>());
    EXPECT_EQ(found(QStringLiteral("cola")), QList<int>{3});
    EXPECT_EQ(found(QString()), (QList<int>{1, 2, 3, 4}));

    struct TCase
    {
        int Requested;
        int Count;
        int SelectedRow;
        int Page;
    };
    const TCase cases[] = {
        {0, 0, -1, 0},   // nothing to show
        {4, 21, -1, 2},  // 21 rows: three pages; page 5 shows the third
        {2, 21, -1, 2},  // the last page as asked
        {-1, 21, 13, 1}, // the selected row's page
        {-1, 21, -1, 0}, // no selection: the first page
        {-1, 21, 40, 0}, // a selection gone: the first page
        {1, 20, -1, 1},  // exactly two full pages
        {2, 20, -1, 1},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(StoreProductPages::PageToShow(c.Requested, c.Count, c.SelectedRow), c.Page)
            << c.Requested << " of " << c.Count;
    EXPECT_EQ(StoreProductPages::PageCount(21), 3);
    EXPECT_EQ(StoreProductPages::PageCount(20), 2);
    EXPECT_EQ(StoreProductPages::PageCount(0), 0);
    EXPECT_EQ(StoreProductPages::GroupsPerPage(0, 40, 8), 1);
    EXPECT_EQ(StoreProductPages::GroupsPerPage(479, 40, 8), 9);
    // Seven groups: the all-products button and groups 1 to 5 on the first row, 6 and 7 below.
    EXPECT_EQ(StoreProductPages::SummarySlot(5), QPoint(64 + 5 * 122, 0));
    EXPECT_EQ(StoreProductPages::SummarySlot(6), QPoint(64, 44));
    EXPECT_EQ(StoreProductPages::SummarySlot(7), QPoint(64 + 122, 44));
}

class StoreProductsTab : public TMainWindowTest
{
protected:
    static TFrameManageStoreProducts *OpenMenuTab(TFrmMain &AMain)
    {
        UmShowManageStores open;
        open.MainContentIdentifier = static_cast<int>(TStoreTab::stProducts);
        EXPECT_EQ(WindowMessages::Send(open), 1);
        TFrameManageStores *page = AMain.ManageStoresPage();
        return page
                   ? dynamic_cast<TFrameManageStoreProducts *>(page->SubPage(TStoreTab::stProducts))
                   : nullptr;
    }
};

TEST_F(StoreProductsTab, CountsTheProductsAndOffersOneButtonPerGroup)
{
    TFrmMain main;
    ShowDemoWindow(main);
    TFrameManageStoreProducts *tab = OpenMenuTab(main);
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(ProcessEventsUntil([&] { return tab->GroupsShown(); }, 10000)) << DumpLogs();
    EXPECT_FALSE(tab->EmptyShown());
    EXPECT_EQ(tab->CountLabel()->Text(), QStringLiteral("4개의 메뉴가 있어요."));
    // All, then the store's groups in their order; another store's group is not among them.
    QStringList captions;
    for (const TFendixButton *button : tab->GroupButtons())
        captions.append(button->Text());
    EXPECT_EQ(captions, (QStringList{QStringLiteral("전체"), QStringLiteral("기본"),
                                     QStringLiteral("치킨"), QStringLiteral("사이드")}));
    // The second row starts under the first at the same left.
    EXPECT_LT(tab->GroupButtons()[0]->x(), tab->GroupButtons()[1]->x());
    EXPECT_EQ(tab->GroupButtons()[0]->y(), tab->GroupButtons()[3]->y());
}

TEST_F(StoreProductsTab, AStoreWithoutProductsIsInvitedToRegisterItsMenu)
{
    LinkBrisdeckStore(*Server);
    SignIn();
    TFrmMain main;
    ShowDemoWindow(main);
    TFrameManageStoreProducts *tab = OpenMenuTab(main);
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(ProcessEventsUntil([&] { return tab->GroupsShown(); }, 10000)) << DumpLogs();
    // The user's other store has no menu yet.
    const TStoreUser *other = CurrentUser()->StoreUserList().GetStoreUser(104);
    ASSERT_NE(other, nullptr);
    tab->RefreshStoreProduct(other->Store());
    EXPECT_FALSE(tab->GroupsShown());
    ASSERT_TRUE(ProcessEventsUntil([&] { return tab->EmptyShown(); }, 10000)) << DumpLogs();
    EXPECT_FALSE(tab->GroupsShown());
    EXPECT_TRUE(tab->GroupButtons().empty());
    EXPECT_EQ(Variables("storeProducts").back()["where"]["storeId"], 104);
}

TEST_F(StoreProductsTab, AFailedReadShowsTheRetryFrameUntilTheRefreshReadsAgain)
{
    TFrmMain main;
    ShowDemoWindow(main);
    Server->Control("fail", {{"operationName", "storeProductGroups"}, {"status", 503}});
    TFrameManageStoreProducts *tab = OpenMenuTab(main);
    ASSERT_NE(tab, nullptr);
    TFrameTryRefresh *retry = main.ManageStoresPage()->TryRefreshFrame();
    ASSERT_TRUE(ProcessEventsUntil([&] { return retry->isVisible(); }, 10000)) << DumpLogs();
    EXPECT_FALSE(tab->isVisible());
    EXPECT_EQ(retry->Title()->Text(), QStringLiteral("메뉴 관리"));
    EXPECT_EQ(retry->TabIndex(), 2);
    // The server answers again: the refresh opens the menu tab, which reads afresh.
    ClickOn(retry->RefreshButton());
    EXPECT_FALSE(retry->isVisible());
    EXPECT_TRUE(tab->isVisible());
    ASSERT_TRUE(ProcessEventsUntil([&] { return tab->GroupsShown(); }, 10000)) << DumpLogs();
    EXPECT_EQ(main.ManageStoresPage()->GetCurrentTabIndex(), 2);
}

} // namespace
