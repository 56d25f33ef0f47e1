#include "support/ActionTestSupport.h"

#include "EventWaits.h"
#include "ManualDueClock.h"
#include "StandInSessions.h"
#include "UCompletedOrderRules.h"
#include "UDeliveryAgencyDepositHistories.h"
#include "UDepositHistoryRules.h"
#include "UFendixButtons.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFrameContentDepositHistories.h"
#include "USystemTimes.h"

#include <gtest/gtest.h>

// The balance history against the stand-in's transactions of store 101 at qorvan (2025-12-01 10:00
// to 2025-12-02 11:00): an alarm's day on both bases, the category choice, and the total read once
// after quick filter changes, an answer to older filters never shown.

using namespace action_test;
using namespace DepositHistories;

namespace {

TEST(DepositCategories, AllEightOneByOneIsAllAndChoosingUnselectsAll)
{
    QList<int> selection{0};
    selection = SelectionAfterChoosing(selection, 3);
    EXPECT_EQ(selection, (QList<int>{3}));
    for (int i = 1; i <= 8; ++i)
        if (i != 3 && i != 8)
            selection = SelectionAfterChoosing(selection, i);
    EXPECT_EQ(selection.size(), 7);
    selection = SelectionAfterChoosing(selection, 8);
    EXPECT_EQ(selection, (QList<int>{0}));
    EXPECT_EQ(CategoriesOf(selection).Count(), 8);
    // Choosing an item again unselects it; nothing left on closing is "all".
    EXPECT_EQ(SelectionAfterChoosing({2}, 2), QList<int>{});
    EXPECT_EQ(SelectionAfterClosing({}), (QList<int>{0}));
    const TDepositCategories two = CategoriesOf({1, 5});
    EXPECT_TRUE(two.Contains(TDepositCategory::dcDeliveryFee));
    EXPECT_EQ(two.Count(), 2);
    EXPECT_EQ(SelectionOf(AllCategories()), (QList<int>{0}));
    EXPECT_EQ(CategoriesText({0}, {QStringLiteral("전체"), QStringLiteral("배달료")}),
              QStringLiteral("전체"));
}

class DepositHistoriesPage : public OrderActionTest
{
protected:
    void SetUp() override
    {
        OrderActionTest::SetUp();
        UseStore({{"deliveryAgencyStores", json::array({{{"deliveryAgencyStoreId", "Q-101"},
                                                         {"deliveryAgencyId", "qorvan"},
                                                         {"storeId", 101},
                                                         {"mappingStatus", "DONE"}},
                                                        {{"deliveryAgencyStoreId", "M-101"},
                                                         {"deliveryAgencyId", "marvento"},
                                                         {"storeId", 101},
                                                         {"mappingStatus", "PAUSED"}}})}});
        Main.On<UmShowCompletedOrderById>(
            [this](UmShowCompletedOrderById &AMsg) { Opened.push_back(AMsg.OrderId); });
        Page = TFrameContentDepositHistories::Attach(MainForm->Back);
        Page->setGeometry(MainForm->Back->rect());
    }
    void TearDown() override
    {
        delete Page;
        OrderActionTest::TearDown();
    }

    void WaitPage(const std::function<void()> &AStart)
    {
        const int shown = Page->PagesShown();
        AStart();
        ASSERT_TRUE(ProcessEventsUntil([&] { return Page->PagesShown() > shown; }))
            << LogText().toStdString();
    }
    void WaitTotal()
    {
        const int shown = Page->TotalsShown();
        Clock.Advance(kTotalDelayMs);
        ASSERT_TRUE(ProcessEventsUntil([&] { return Page->TotalsShown() > shown; }));
    }

    TManualDueClock Clock;
    TFrameContentDepositHistories *Page = nullptr;
    std::vector<double> Opened;
};

TEST_F(DepositHistoriesPage, AlarmDayOnBothBasesListsOnlyTheLinkedAgency)
{
    // Only qorvan is linked: one agency, the box disabled.
    EXPECT_EQ(Page->AgencyId(), QStringLiteral("qorvan"));
    EXPECT_FALSE(Page->AgencyBox()->isEnabled());

    WaitPage([this] {
        Page->SetStandardTime(CompletedOrders::TStandardTime::stSettlement);
        Page->InitializeFilters(); // the alarm's day resets the basis
        Page->ChangeSearchPeriod(At(2025, 12, 1, 0, 0), At(2025, 12, 1, 0, 0));
        Page->RefreshContents(-1);
    });
    EXPECT_EQ(Page->SelectDateLabel()->Text(),
              QStringLiteral("2025-12-01 00:00 ~ 2025-12-02 00:00"));
    const int dayRows = Page->Histories().GetTotalCount();
    EXPECT_GT(dayRows, 0);
    EXPECT_LE(Page->Histories().listInfo().Count(), kPageSize);

    WaitPage([this] { Page->SetStandardTime(CompletedOrders::TStandardTime::stSettlement); });
    EXPECT_EQ(Page->SelectDateLabel()->Text(),
              QStringLiteral("2025-12-01 07:00 ~ 2025-12-02 07:00"));
    EXPECT_TRUE(Page->PeriodButton(CompletedOrders::TPeriodButton::pbSelectDate)->Checked());
    EXPECT_FALSE(Page->ErrorPanel()->isVisible());
}

// The agency is named as the program names it everywhere, not by the server's catalogue name.
TEST_F(DepositHistoriesPage, TheAgencyIsNamedAsTheProgramNamesIt)
{
    ASSERT_EQ(Page->AgencyBox()->Items().Count(), 1);
    EXPECT_EQ(Page->AgencyBox()->Items().Items(0)->Text(), T("agencies.deliveryAgencies.qorvan"));
    EXPECT_EQ(Page->AgencyBox()->Text(), T("agencies.deliveryAgencies.qorvan"));
}

// Without a linked agency neither the page nor the total is asked for: the list shows its error
// and the total box its failure, not a loading mark that never ends.
TEST_F(DepositHistoriesPage, NoLinkedAgencyAsksForNothing)
{
    UseStore({{"deliveryAgencyStores", json::array({{{"deliveryAgencyStoreId", "M-101"},
                                                     {"deliveryAgencyId", "marvento"},
                                                     {"storeId", 101},
                                                     {"mappingStatus", "PAUSED"}}})}});
    const int pages = Page->PagesShown();
    Page->InitializeFilters();
    Page->RefreshContents(0);
    Page->RefreshTotalDeposit();
    EXPECT_GT(Page->PagesShown(), pages);
    EXPECT_TRUE(Page->ErrorPanel()->isVisible());
    const int reads = Page->TotalReadsStarted();
    Clock.Advance(kTotalDelayMs);
    ProcessEventsFor(20);
    EXPECT_EQ(Page->TotalReadsStarted(), reads);
    EXPECT_FALSE(Page->TotalLoadingLabel()->isVisible());
    EXPECT_TRUE(Page->TotalFailedPanel()->isVisible());
}

TEST_F(DepositHistoriesPage, QuickFilterChangesReadTheTotalOnceAndDropAStaleAnswer)
{
    Page->ChangeSearchPeriod(At(2025, 12, 2, 0, 0), At(2025, 12, 1, 0, 0));
    WaitPage([this] { Page->RefreshContents(0); });
    Page->RefreshTotalDeposit();
    WaitTotal();
    const QString all = Page->TotalLabel()->Text();

    // Three changes within the second: one read.
    const int reads = Page->TotalReadsStarted();
    Page->SetSortAscending(true);
    Clock.Advance(300);
    Page->ChooseCategory(6); // withdrawals
    Page->CloseCategories();
    Clock.Advance(300);
    Page->SetSortAscending(false);
    EXPECT_EQ(Page->TotalReadsStarted(), reads);
    EXPECT_TRUE(Page->TotalLoadingLabel()->isVisible());
    WaitTotal();
    EXPECT_EQ(Page->TotalReadsStarted(), reads + 1);
    const QString withdrawals = Page->TotalLabel()->Text();
    EXPECT_TRUE(withdrawals.startsWith(QLatin1Char('-'))) << withdrawals.toStdString();
    EXPECT_NE(withdrawals, all);

    // A read under way when the filters change again: its answer is not shown.
    const int shown = Page->TotalsShown();
    const int answers = Page->TotalAnswers();
    Page->RefreshTotalDeposit();
    Clock.Advance(kTotalDelayMs); // read for the withdrawals
    Page->ChooseCategory(0);
    Page->CloseCategories(); // filters change while it runs
    ASSERT_TRUE(ProcessEventsUntil([&] { return Page->TotalAnswers() > answers; }));
    EXPECT_EQ(Page->TotalsShown(), shown);
    EXPECT_TRUE(Page->TotalLoadingLabel()->isVisible());
    WaitTotal();
    EXPECT_EQ(Page->TotalLabel()->Text(), all);
}

// Narrowing the categories or turning the sort keeps the page staff were on. When the new filter
// has fewer pages the page asked for is empty: its last page is shown instead of an empty table
// with no word that there are transactions.
TEST_F(DepositHistoriesPage, AFilterWithFewerPagesShowsItsLastPageNotAnEmptyOne)
{
    Page->ChangeSearchPeriod(At(2025, 12, 2, 0, 0), At(2025, 12, 1, 0, 0));
    WaitPage([this] { Page->RefreshContents(2); });
    ASSERT_EQ(Page->Histories().GetTotalPageCount(), 3);
    ASSERT_EQ(Page->Histories().listInfo().Count(), 5);

    WaitPage([this] {
        Page->ChooseCategory(6); // withdrawals: one page
        Page->CloseCategories();
    });
    EXPECT_EQ(Page->Histories().GetTotalCount(), 5);
    EXPECT_EQ(Page->Histories().listInfo().Count(), 5);
    EXPECT_EQ(Page->Table()->RowCount(), 5);
    EXPECT_FALSE(Page->NoResultPanel()->isVisible());
    EXPECT_FALSE(Page->ErrorPanel()->isVisible());

    // Back to all categories: the page staff are on now is kept.
    WaitPage([this] {
        Page->ChooseCategory(0);
        Page->CloseCategories();
    });
    EXPECT_EQ(Page->Histories().GetTotalPageCount(), 3);
    EXPECT_EQ(Page->Histories().listInfo().Count(), kPageSize);
    EXPECT_EQ(Page->Pagination()->PageIndex(), 0);
}

class DepositHistoriesPictures : public DepositHistoriesPage,
                                 public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        StyleName = QString::fromLatin1(GetParam());
        DepositHistoriesPage::SetUp();
    }
};

TEST_P(DepositHistoriesPictures, PageSmallAndLarge)
{
    Page->ChangeSearchPeriod(At(2025, 12, 2, 0, 0), At(2025, 12, 1, 0, 0));
    WaitPage([this] { Page->RefreshContents(0); });
    Page->RefreshTotalDeposit();
    WaitTotal();
    const QString set = QString::fromLatin1(GetParam());
    ShootWindow(QStringLiteral("stores_sales"), QStringLiteral("deposits_small"), set,
                MainForm.get());
    // The period's sum and its unit, the buttons' texts: whole.
    EXPECT_EQ(CutTexts(MainForm.get()), std::vector<std::string>{});
    MainForm->resize(1600, 1000);
    Page->setGeometry(MainForm->Back->rect());
    QCoreApplication::processEvents();
    ShootWindow(QStringLiteral("stores_sales"), QStringLiteral("deposits_large"), set,
                MainForm.get());
}

INSTANTIATE_TEST_SUITE_P(Sets, DepositHistoriesPictures, StyleSets(), StyleSetName);

} // namespace
