/*
 * Checks how tab headers and tab controls page, hit-test and change their tabs. The header tests
 * put a header on a form, give it a size and a tab count, and then compare the page and tab
 * numbers with positions worked out from the tab and button sizes. Clicks go through real mouse
 * events, so hit testing, paging and the change events are exercised together. The tab control
 * tests follow the pages from adding to removal, with the header expected to keep step. A scoped
 * test host comes first in each test and outlives the widgets.
 */
#include "support/KitTestSupport.h"

#include "UFendixFormBases.h"
#include "UFendixTabControls.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace {

// Members are destroyed in reverse order, so the form goes before the screens and the host it was
// built under. Headers are children of the form, which deletes them; the tests do not.
class TabHeaders : public ::testing::Test
{
protected:
    // Texts count from zero: "탭1" is the second tab. No size is set here, so a test that depends
    // on pages or points must resize the header itself.
    TFendixTabHeader *MakeHeader(int ATabs, int ATabSize = 100)
    {
        auto *header = new TFendixTabHeader(&Form);
        header->SetTabSize(ATabSize);
        for (int i = 0; i < ATabs; ++i)
            header->Tabs().Add()->SetText(QStringLiteral("탭%1").arg(i));
        return header;
    }
    TScopedTestHost Scope;
    TDesignSizeScreens Screens;
    TFendixFormBase Form;
};

TEST_F(TabHeaders, IsHiddenWithoutTabsAndShownByTheFirst)
{
    TFendixTabHeader *header = MakeHeader(0);
    header->UpdateLayout();
    // isHidden reads the widget's own flag, so the form need not be shown; isVisible would be
    // false for a child of a hidden form either way.
    EXPECT_TRUE(header->isHidden());
    header->Tabs().Add();
    EXPECT_FALSE(header->isHidden());
}

TEST_F(TabHeaders, ActiveTabTextIsEmptyWithoutTabs)
{
    TFendixTabHeader *header = MakeHeader(0);
    EXPECT_EQ(header->ActiveTabString(), QString());
    // An index without a tab behind it must not reach into the empty list.
    header->SetActiveTabIndex(3);
    EXPECT_EQ(header->ActiveTabString(), QString());
}

TEST_F(TabHeaders, ActiveTabTextFallsBackToTheLastTabWhenHidden)
{
    TFendixTabHeader *header = MakeHeader(3);
    header->SetActiveTabIndex(1);
    EXPECT_EQ(header->ActiveTabString(), QStringLiteral("탭1"));
    // Hiding the active tab changes the text by itself, without a new active index being set.
    header->Tabs().Items(1)->SetVisible(false);
    EXPECT_EQ(header->ActiveTabString(), QStringLiteral("탭2"));
}

// One header and the paging expected of it. Size is that of the whole header, so the two page
// buttons, when shown, take their PageButtonSize out of its length before the tabs are counted.
struct TPagingCase
{
    const char *Name;
    TTabHeaderSide Side;
    QSize Size;
    int Tabs;
    int TabSize;
    int PageButtonSize;
    bool PageButtons;
    int TabsInPage;
    int Pages;
};

class TabPaging : public ::testing::TestWithParam<TPagingCase>
{
};

TEST_P(TabPaging, PageButtonsShowWhenTheTabsDoNotFit)
{
    const TPagingCase &c = GetParam();
    // This suite has no fixture members, so the host and the screens are set up here, before the
    // form that is created under them.
    TScopedTestHost scope;
    TDesignSizeScreens screens;
    TFendixFormBase form;
    auto *header = new TFendixTabHeader(&form);
    header->SetTabHeaderSide(c.Side);
    header->SetTabSize(c.TabSize);
    header->SetPageButtonSize(c.PageButtonSize);
    // The size is set before the tabs are added, so the paging has to follow from adding them,
    // with no layout call in between.
    header->resize(c.Size);
    for (int i = 0; i < c.Tabs; ++i)
        header->Tabs().Add();
    EXPECT_EQ(header->PageButtonVisible(), c.PageButtons);
    EXPECT_EQ(header->TabCountInPage(), c.TabsInPage);
    EXPECT_EQ(header->PageCount(), c.Pages);
}

// The length along the side decides. Five tabs of 64 need 320 of 344 and fit; six need 384, so two
// buttons of 1 leave 342, room for 5 tabs, and 6 tabs make 2 pages. Ten tabs of 100 in 450 leave
// 350 between the buttons: 3 a page, 4 pages. Exactly 400 for four tabs still fits. In 120 the
// buttons leave 20, yet a page holds at least one tab.
INSTANTIATE_TEST_SUITE_P(
    Cases, TabPaging,
    ::testing::Values(
        TPagingCase{
            "five_left_tabs_fit_344", TTabHeaderSide::thsLeft, {120, 344}, 5, 64, 1, false, 5, 1},
        TPagingCase{"six_left_tabs_do_not_fit_344",
                    TTabHeaderSide::thsLeft,
                    {120, 344},
                    6,
                    64,
                    1,
                    true,
                    5,
                    2},
        TPagingCase{
            "ten_top_tabs_in_450", TTabHeaderSide::thsTop, {450, 40}, 10, 100, 50, true, 3, 4},
        TPagingCase{
            "four_top_tabs_in_400_fit", TTabHeaderSide::thsTop, {400, 40}, 4, 100, 50, false, 4, 1},
        TPagingCase{"one_page_minimum", TTabHeaderSide::thsTop, {120, 40}, 3, 100, 50, true, 1, 3}),
    NamedCase<TPagingCase>);

TEST_F(TabHeaders, FirstPageHasNoPreviousButtonAndNextPages)
{
    Form.show(); // sizes reach the header's layout once its form is shown
    TFendixTabHeader *header = MakeHeader(10);
    header->SetPageButtonSize(50);
    // The buttons take 0-49 and 400-449; the three slots start at 50, 150 and 250, and 350-399
    // stays empty.
    header->resize(450, 40);
    ASSERT_TRUE(header->PageButtonVisible());
    // The room of the previous button is kept on the first page but hits nothing, so the slots do
    // not shift when the button appears.
    EXPECT_EQ(header->GetHitTestInfo(20, 20).HitType, TTabHitType::thtNone);
    const TTabHitTestInfo next = header->GetHitTestInfo(430, 20);
    EXPECT_EQ(next.HitType, TTabHitType::thtTabPageNextButton);
    EXPECT_EQ(next.TabIndex, -1);
    // Slot 1 of the first page is tab 1.
    const TTabHitTestInfo tab = header->GetHitTestInfo(50 + 150, 20);
    EXPECT_EQ(tab.HitType, TTabHitType::thtTabHeader);
    EXPECT_EQ(tab.TabIndex, 1);

    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(header->CurrentPageIndex(), 0);
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(430, 20));
    EXPECT_EQ(header->CurrentPageIndex(), 1);
    // Page 1 holds tabs 3, 4 and 5, so its slot 1 is now tab 4.
    EXPECT_EQ(header->GetHitTestInfo(50 + 150, 20).TabIndex, 4);
    EXPECT_EQ(header->GetHitTestInfo(20, 20).HitType, TTabHitType::thtTabPagePrevButton);
    header->SetCurrentPageIndex(9); // lowered to the last page
    EXPECT_EQ(header->CurrentPageIndex(), 3);
    // Page 3 holds just tab 9, and with no page after it the next button is gone.
    EXPECT_EQ(header->GetHitTestInfo(430, 20).HitType, TTabHitType::thtNone);
}

// The tab a header shows in slot AK of its current page; -1 for none.
int TabInSlot(const TFendixTabHeader &AHeader, int AK)
{
    // Going through the middle of the slot's own rectangle frees the tests from fixed points at
    // each width, and checks SlotRect against the hit test at the same time.
    const QPointF centre = AHeader.SlotRect(AK).center();
    const TTabHitTestInfo hit = AHeader.GetHitTestInfo(int(centre.x()), int(centre.y()));
    return hit.HitType == TTabHitType::thtTabHeader ? hit.TabIndex : -1;
}

TEST_F(TabHeaders, TurnsToThePageOfTheActiveTabAndItsArrowsStillTurnPages)
{
    Form.show();
    TFendixTabHeader *header = MakeHeader(10);
    header->SetPageButtonSize(50);
    header->resize(450, 40); // 3 tabs a page
    // 7 / 3 gives page 2 and the remainder 1 its slot.
    header->SetActiveTabIndex(7);
    EXPECT_EQ(header->CurrentPageIndex(), 2);
    EXPECT_EQ(TabInSlot(*header, 1), 7);

    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(20, 20)); // previous page
    EXPECT_EQ(header->CurrentPageIndex(), 1);
    // The active tab 7 is on page 2, but a layout that does not regroup the tabs must leave the
    // user on the page turned to.
    header->Tabs().Items(0)->SetText(QStringLiteral("새 이름")); // a new layout, same pages
    EXPECT_EQ(header->CurrentPageIndex(), 1);
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(430, 20)); // next page
    EXPECT_EQ(header->CurrentPageIndex(), 2);
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(430, 20));
    EXPECT_EQ(header->CurrentPageIndex(), 3);

    // Choosing the tab already active shows it again.
    header->SetActiveTabIndex(7);
    EXPECT_EQ(header->CurrentPageIndex(), 2);

    // A width that regroups the tabs shows the page with the active tab.
    const struct
    {
        int Width;
        int Page;
        int Slot;
    } widths[] = {{650, 1, 2}, {350, 3, 1}, {1000, 0, 7}, {451, 2, 1}};
    // With the buttons taken off, 650 holds 5 tabs a page, so tab 7 is on page 1 in slot 2; 350
    // holds 2, which gives page 3, slot 1. At 1000 all ten fit without buttons, so slot 7 is tab 7
    // itself. 451 still holds 3, as at the start.
    for (const auto &w : widths) {
        header->resize(w.Width, 40);
        EXPECT_EQ(header->CurrentPageIndex(), w.Page) << w.Width;
        EXPECT_EQ(TabInSlot(*header, w.Slot), 7) << w.Width;
    }
    header->SetActiveTabIndex(0);
    EXPECT_EQ(header->CurrentPageIndex(), 0);
}

// Hidden tabs take no slot on any page: a page draws the visible tabs a click on its slots
// chooses, the active one marked; the pages count the visible tabs.
TEST_F(TabHeaders, PagesHoldTheVisibleTabsAsDrawnAsClicked)
{
    Form.show();
    TFendixTabHeader *header = MakeHeader(8);
    header->SetPageButtonSize(50);
    header->resize(450, 40); // 3 tabs a page
    header->Tabs().Items(1)->SetVisible(false);
    header->Tabs().Items(2)->SetVisible(false);
    EXPECT_EQ(header->PageCount(), 2); // six visible tabs
    std::map<int, int> drawn;          // slot → tab
    header->OnCustomDrawHeader = [&](TFendixTabHeader *, QPainter &, int AIndex,
                                     const QRectF &ARect) {
        // Slots start behind the 50 wide button and are 100 wide: a left edge of 150 gives slot 1.
        // The handler thus notes where a tab was painted, independently of the hit test.
        drawn[int(ARect.left() - 50) / 100] = AIndex;
    };
    // The visible tabs are 0, 3, 4, 5, 6 and 7. Tab 6 is the fifth of them, at place 4, and 4 / 3
    // is page 1; counting hidden tabs too would give page 2.
    const struct
    {
        int Active;
        int Page;
        std::map<int, int> Slots;
    } cases[] = {{0, 0, {{0, 0}, {1, 3}, {2, 4}}}, {6, 1, {{0, 5}, {1, 6}, {2, 7}}}};
    for (const auto &c : cases) {
        header->SetActiveTabIndex(c.Active);
        EXPECT_EQ(header->CurrentPageIndex(), c.Page) << c.Active;
        // Earlier paints may have left the tabs of another page in the map; grab then paints the
        // header at once.
        drawn.clear();
        (void)header->grab();
        EXPECT_EQ(drawn, c.Slots) << c.Active;
        for (const auto &[slot, tab] : c.Slots)
            EXPECT_EQ(TabInSlot(*header, slot), tab) << c.Active << " slot " << slot;
    }
}

TEST_F(TabHeaders, HiddenTabGivesItsSlotToTheNextVisibleTab)
{
    TFendixTabHeader *header = MakeHeader(4);
    header->resize(600, 40);
    header->Tabs().Items(1)->SetVisible(false);
    const TTabHitTestInfo hit = header->GetHitTestInfo(150, 20);
    EXPECT_EQ(hit.HitType, TTabHitType::thtTabHeader);
    // ViewIndex counts visible tabs and TabIndex counts the whole list. Tabs 0, 2 and 3 fill the
    // slots up to 299, so x 350 hits nothing although the header is 600 wide.
    EXPECT_EQ(hit.ViewIndex, 1);
    EXPECT_EQ(hit.TabIndex, 2);
    EXPECT_EQ(header->GetHitTestInfo(350, 20).HitType, TTabHitType::thtNone);
    EXPECT_EQ(header->GetHitTestInfo(150, 41).HitType, TTabHitType::thtNone); // below
    EXPECT_EQ(header->GetVisibleIndex(3), 2);
    // There is no tab 4, hence no visible place for it.
    EXPECT_EQ(header->GetVisibleIndex(4), -1);
}

TEST_F(TabHeaders, VetoLeavesTheActiveTabAndSameIndexStillFiresBoth)
{
    TFendixTabHeader *header = MakeHeader(3);
    header->resize(300, 40);
    QStringList events;
    bool allow = false;
    // Set after the tabs were made, so the list of events starts with the clicks. The flag is
    // captured by reference: changing it later turns the veto off without a new handler.
    header->OnBeforeTabChange = [&](QObject *, int APrev, int ACurrent, bool &ACanChange) {
        events << QStringLiteral("before %1>%2").arg(APrev).arg(ACurrent);
        ACanChange = allow;
    };
    QObject::connect(header, &TFendixTabHeader::TabChanged, header, [&](int APrev, int ACurrent) {
        events << QStringLiteral("changed %1>%2").arg(APrev).arg(ACurrent);
    });
    Form.show();
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(150, 20));
    EXPECT_EQ(header->ActiveTabIndex(), 0);
    // A refused change stops after the question; no changed event follows.
    EXPECT_EQ(events, QStringList{QStringLiteral("before 0>1")});
    allow = true;
    events.clear();
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(150, 20));
    // The index is already 1, and setting it again still asks and reports. A listener has to cope
    // with equal previous and current indexes.
    header->SetActiveTabIndex(1);
    EXPECT_EQ(events, (QStringList{QStringLiteral("before 0>1"), QStringLiteral("changed 0>1"),
                                   QStringLiteral("before 1>1"), QStringLiteral("changed 1>1")}));
}

TEST_F(TabHeaders, TabTextsComeFromTheLocaleTables)
{
    Scope.Host.FLocale.insert(QStringLiteral("text.Menu.orders"), QStringLiteral("주문"));
    TFendixTabHeader *header = MakeHeader(2);
    header->Tabs().Items(0)->SetTextLocaleId(QStringLiteral("text.Menu.orders"));
    // Initialising the form is the step that looks the ids up, so the table entry and the id must
    // be in place before it. A tab without an id keeps its own text.
    Form.InitializeForm();
    EXPECT_EQ(header->Tabs().Items(0)->Text(), QStringLiteral("주문"));
    EXPECT_EQ(header->Tabs().Items(1)->Text(), QStringLiteral("탭1"));
}

TEST(TabControls, NewTabNameFollowsTheLargestNumber)
{
    TScopedTestHost scope;
    TFendixTabControl control;
    EXPECT_EQ(control.GetNewTabName(), QStringLiteral("TabClient1"));
    control.AddTabClient()->setObjectName(QStringLiteral("TabClient2"));
    control.AddTabClient()->setObjectName(QStringLiteral("TabClient7"));
    control.AddTabClient()->setObjectName(QStringLiteral("Orders"));
    // The largest number plus one, 7 + 1, and neither the count of pages nor the first gap;
    // "Orders" has no number and does not take part.
    EXPECT_EQ(control.GetNewTabName(), QStringLiteral("TabClient8"));
}

TEST(TabControls, PagesMakeTheTabsAndRemovingTheActiveFirstShowsTheNext)
{
    TScopedTestHost scope;
    TFendixTabControl control;
    control.resize(400, 300);
    QList<int> changes;
    // The control's own event, for the pages it shows.
    QObject::connect(&control, &TFendixTabControl::TabChanged, &control,
                     [&](int APrev, int ACurrent) { changes << APrev << ACurrent; });
    TTabClient *first = control.AddTabClient();
    first->SetText(QStringLiteral("접수"));
    TTabClient *second = control.AddTabClient();
    second->SetText(QStringLiteral("배달"));
    TTabClient *third = control.AddTabClient();
    third->SetText(QStringLiteral("완료"));
    // Each added page becomes the active one at once. The pairs are laid flat: -1 to 0 for the
    // first page, then 0 to 1 and 1 to 2.
    EXPECT_EQ(changes, (QList<int>{-1, 0, 0, 1, 1, 2}));
    TFendixTabHeader *header = control.TabHeader();
    ASSERT_EQ(header->Tabs().Count(), 3);
    EXPECT_EQ(header->Tabs().Items(1)->Text(), QStringLiteral("배달"));
    EXPECT_EQ(header->ActiveTabIndex(), 2);
    EXPECT_FALSE(header->isHidden());

    control.SetActiveTabClient(first);
    EXPECT_TRUE(second->isHidden());
    EXPECT_FALSE(first->isHidden());
    // The header takes the top 40 of the 300, which leaves 260 for the page.
    EXPECT_EQ(first->geometry(), QRect(0, 40, 400, 260));
    control.RemoveTabClient(first);
    EXPECT_EQ(control.ActiveTabClient(), second);
    EXPECT_EQ(control.TabList(), (QList<TTabClient *>{second, third}));
    EXPECT_EQ(header->Tabs().Count(), 2);
    // The second page moves up into the place of the removed one, so index 0 now means another
    // page than before.
    EXPECT_EQ(header->ActiveTabIndex(), 0);

    // The order becomes third, second. The second page stays active but now has index 1, which is
    // what a point in the client area and one on the second tab both report below.
    third->SetTabIndex(0);
    EXPECT_EQ(header->Tabs().Items(0)->Text(), QStringLiteral("완료"));
    EXPECT_EQ(control.GetHitTestInfo(50, 100).HitType, TTabHitType::thtClient);
    EXPECT_EQ(control.GetHitTestInfo(50, 100).TabIndex, 1);
    EXPECT_EQ(control.GetHitTestInfo(150, 20).TabIndex, 1);
    EXPECT_EQ(control.GetHitTestInfo(500, 20).HitType, TTabHitType::thtNone);
}

TEST(KitLog, SwallowedExceptionIsLoggedAtTheGivenLevel)
{
    TScopedTestHost scope;
    const std::runtime_error error("index out of range");
    // Code, place and level must arrive as separate parts of a single record in the test host; the
    // exception's own text is not checked here.
    KitLogSwallowed(QStringLiteral("UIKIT_TAB_ERROR"), QStringLiteral("UpdateLayout"), &error,
                    TKitLogLevel::Warn);
    ASSERT_EQ(scope.Host.FLog.size(), 1);
    EXPECT_EQ(scope.Host.FLog[0].Level, TKitLogLevel::Warn);
    EXPECT_EQ(scope.Host.FLog[0].Code, QStringLiteral("UIKIT_TAB_ERROR"));
    EXPECT_EQ(scope.Host.FLog[0].Data["place"], "UpdateLayout");
}

} // namespace
