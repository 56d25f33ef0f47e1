/*
 * Checks the pager's labels, layout, clicks and events. The page count and the current page decide
 * which page each number button stands for; a gap shows as an ellipsis button with page -1, and
 * buttons to spare are hidden. Page indexes count from 0 in the code and from 1 in the labels. The
 * label cases use a bare bar that is not shown, while the other tests click one inside a visible
 * form and record each PageIndexChanged.
 */
#include "support/KitTestSupport.h"

#include "UFendixButtons.h"
#include "UFendixFormBases.h"
#include "UFendixPaginations.h"
#include "UFendixPanels.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

struct TLabelCase
{
    const char *Name;
    TPaginationSize Size;
    int PageCount;
    int Page; // 1-based, as staff read it
    const char *Labels;
};

class PaginationLabels : public ::testing::TestWithParam<TLabelCase>
{
};

class Paginations : public ::testing::Test
{
protected:
    // The 560 by 36 bar and the margin of 8 are the numbers the layout test reckons with. Events
    // collects the page of each change signal, in order.
    Paginations()
    {
        Form.resize(600, 100);
        Bar = new TFendixPagination(&Form);
        Bar->SetButtonMargin(8);
        Bar->setGeometry(0, 0, 560, 36);
        QObject::connect(Bar, &TFendixPagination::PageIndexChanged, Bar,
                         [this](int APage) { Events << APage; });
        Form.show();
    }
    TScopedTestHost Scope;
    TDesignSizeScreens Screens;
    TFendixFormBase Form;
    TFendixPagination *Bar;
    QList<int> Events;
};

TEST_P(PaginationLabels, ShowThePagesAroundTheCurrentOne)
{
    const TLabelCase &c = GetParam();
    TScopedTestHost scope;
    TFendixPagination bar;
    bar.resize(560, 36);
    bar.SetPaginationSize(c.Size);
    bar.SetPageCount(c.PageCount);
    bar.SetPageIndex(c.Page - 1);
    EXPECT_EQ(bar.ButtonLabels().join(QLatin1Char(' ')), QString::fromUtf8(c.Labels));
    for (int i = 0; i < TFendixPagination::kButtonCount; ++i) {
        const TFendixButton *button = bar.NumberButton(i);
        // The bar is not on the screen here, so isVisible would be false for each button; isHidden
        // tells the ones the bar itself has put away.
        if (button->isHidden())
            continue;
        // An ellipsis has page -1, which equals no current page, so it must be both unchecked and
        // disabled.
        EXPECT_EQ(button->Checked(), bar.ButtonPage(i) == c.Page - 1) << i;
        EXPECT_EQ(button->isEnabled(), bar.ButtonPage(i) >= 0) << i;
    }
}

// With many pages the large size fills 9 places and the small one 7, ellipses included, whatever
// the current page. The current page keeps its neighbours: page 4 of 20 shows 3 and 5. Near an end
// one ellipsis is enough, in the middle there are two.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaginationLabels,
    ::testing::Values(
        TLabelCase{"large_5_pages", TPaginationSize::psLarge, 5, 2, "1 2 3 4 5"},
        TLabelCase{"large_20_page_1", TPaginationSize::psLarge, 20, 1, "1 2 3 4 … 17 18 19 20"},
        TLabelCase{"large_20_page_4", TPaginationSize::psLarge, 20, 4, "1 2 3 4 5 … 18 19 20"},
        TLabelCase{"large_20_page_10", TPaginationSize::psLarge, 20, 10, "1 2 … 9 10 11 … 19 20"},
        TLabelCase{"large_20_page_17", TPaginationSize::psLarge, 20, 17, "1 2 3 … 16 17 18 19 20"},
        TLabelCase{"large_20_page_20", TPaginationSize::psLarge, 20, 20, "1 2 3 4 … 17 18 19 20"},
        TLabelCase{"small_20_page_10", TPaginationSize::psSmall, 20, 10, "1 … 9 10 11 … 20"},
        TLabelCase{"small_20_page_3", TPaginationSize::psSmall, 20, 3, "1 2 3 4 … 19 20"},
        TLabelCase{"small_20_page_18", TPaginationSize::psSmall, 20, 18, "1 2 … 17 18 19 20"},
        TLabelCase{"small_7_pages", TPaginationSize::psSmall, 7, 7, "1 2 3 4 5 6 7"}),
    NamedCase<TLabelCase>);

TEST_F(Paginations, FewPagesHideTheSpareButtons)
{
    Bar->SetPageCount(5);
    int shown = 0;
    for (int i = 0; i < TFendixPagination::kButtonCount; ++i)
        shown += Bar->NumberButton(i)->isHidden() ? 0 : 1;
    EXPECT_EQ(shown, 5);
    // Right-justified: next at the right edge, the panel a gap before it.
    EXPECT_EQ(Bar->NextButton()->geometry(), QRect(524, 0, 36, 36));
    // Five buttons of 36 and a border pixel on each side make the panel 182 wide. It starts at 524
    // - 8 - 182 = 334, and the previous button ends 8 pixels before that.
    EXPECT_EQ(Bar->ButtonPanel()->geometry(), QRect(524 - 8 - (2 + 5 * 36), 0, 2 + 5 * 36, 36));
    EXPECT_EQ(Bar->NumberButton(1)->geometry(), QRect(1 + 36, 1, 36, 34));
    EXPECT_EQ(Bar->PrevButton()->geometry().right() + 1 + 8, Bar->ButtonPanel()->x());
}

TEST_F(Paginations, PreviousAndNextStopAtTheEnds)
{
    Bar->SetPageCount(3);
    EXPECT_FALSE(Bar->PrevButton()->isEnabled());
    EXPECT_TRUE(Bar->NextButton()->isEnabled());
    QTest::mouseClick(Bar->NextButton(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(Bar->NextButton(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(Bar->PageIndex(), 2);
    EXPECT_FALSE(Bar->NextButton()->isEnabled());
    // The third click meets a disabled button on the last page, so it adds no event: the list
    // stays at 1, 2.
    QTest::mouseClick(Bar->NextButton(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(Events, (QList<int>{1, 2}));
    QTest::mouseClick(Bar->PrevButton(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(Bar->PageIndex(), 1);
}

TEST_F(Paginations, ClickingTheCurrentPageFiresAgainButSettingItDoesNot)
{
    Bar->SetPageCount(20);
    Bar->SetPageIndex(9);
    // Drops the event of the first move to page 9, so that what follows is counted from nothing.
    Events.clear();
    Bar->SetPageIndex(9);
    EXPECT_TRUE(Events.isEmpty());
    // "1 2 … 9 10 11 … 19 20": the current page is the fifth button.
    ASSERT_EQ(Bar->ButtonPage(4), 9);
    QTest::mouseClick(Bar->NumberButton(4), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(Events, QList<int>{9});
    // Clicking a button that is already checked must not switch it off, or no page would be marked
    // as current.
    EXPECT_TRUE(Bar->NumberButton(4)->Checked());
    // Ellipsis buttons never react.
    ASSERT_EQ(Bar->ButtonPage(2), -1);
    QTest::mouseClick(Bar->NumberButton(2), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(Events, QList<int>{9});
    // The sixth button is labelled 11, which is index 10.
    QTest::mouseClick(Bar->NumberButton(5), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(Bar->PageIndex(), 10);
}

// Growing from 20 to 30 pages turns the last two labels from 19 20 into 29 30. The current page is
// still valid, so it stays and no change is signalled.
TEST_F(Paginations, MorePagesRelabelTheLastButtons)
{
    Bar->SetPageCount(20);
    Bar->SetPageIndex(9);
    Events.clear();
    Bar->SetPageCount(30);
    EXPECT_EQ(Bar->ButtonLabels().join(QLatin1Char(' ')),
              QString::fromUtf8("1 2 … 9 10 11 … 29 30"));
    EXPECT_EQ(Bar->PageIndex(), 9);
    EXPECT_TRUE(Events.isEmpty());
}

} // namespace
