// The store products page on the stand-in: opened from the menu tab's buttons, its groups added,
// renamed and deleted (with and without their products, a duplicate name refused), the search
// and the pages of ten at their edges, the page busy while it reads, and the platform menu
// import of the Brisdeck store reviewed and synchronised once.

#include "MainWindowTests.h"
#include "StoreTestLinks.h"

#include "EventWaits.h"
#include "WindowTests.h"

#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScreens.h"
#include "UFendixTableViews.h"
#include "UFrameEditStoreProduct.h"
#include "UFrameEditStoreProductOption.h"
#include "UFrameManageStoreProducts.h"
#include "UFrameManageStores.h"
#include "UFrameNoResult.h"
#include "UFrameOrderAgencyStoreProducts.h"
#include "UFrameShowStoreProductOptions.h"
#include "UFrameStoreProducts.h"
#include "UFrmMain.h"
#include "UFrmStoreProductGroups.h"
#include "UFrmStoreProductQuestions.h"
#include "UOrderAgencies.h"
#include "UOrderAgencyStoreProducts.h"
#include "UStoreProductGroups.h"
#include "UStoreProductOptions.h"
#include "UStoreProductPages.h"
#include "UStoreProducts.h"
#include "UStores.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

using ManageStores::TStoreTab;
using json = nlohmann::ordered_json;

// The name check is called directly, with no window and no server. It answers with the key of the
// text to show when a name is refused, and with an empty string when the name may be used.
TEST(StoreProductGroupNames, EmptyAndAnotherGroupsNameAreRefused)
{
    TStoreProductGroupList groups;
    // Two groups are enough to tell a group's own name from another's. Ids 2 and 3 leave 0 free,
    // which the cases use for a group that does not exist yet.
    groups.FromJson(json::array({{{"storeProductGroupId", 2}, {"name", "치킨"}, {"sort", 1}},
                                 {{"storeProductGroupId", 3}, {"name", "Side"}, {"sort", 2}}}));
    struct TCase
    {
        const char *Name;
        // The group the name is meant for, so that a group may keep the name it has.
        int GroupId;
        const char *Problem;
    };
    // "치킨" belongs to group 2, so it is refused for 0 and for 3 and accepted for 2. "side" passes
    // beside "Side" because the comparison is exact, and two spaces pass because the name is not
    // trimmed before the empty check.
    const TCase cases[] = {
        {"", 0, "text.Stores.StoreProducts.Products.EmptyGroupName"},
        {"치킨", 0, "text.Stores.Groups.DuplicatedGroup"}, // a new group with a taken name
        {"치킨", 3, "text.Stores.Groups.DuplicatedGroup"}, // renamed to another's name
        {"치킨", 2, ""},                                   // its own name
        {"side", 0, ""},                                   // letter case counts
        {"  ", 0, ""},                                     // spaces are a name
        {"음료", 0, ""},
    };
    // The names hold Korean and need the UTF-8 conversion, while the keys are plain ASCII. EXPECT
    // keeps the loop going, so one run reports each case that fails, with its name and group.
    for (const TCase &c : cases)
        EXPECT_EQ(StoreProductPages::GroupNameProblem(QString::fromUtf8(c.Name), c.GroupId, groups),
                  QString::fromLatin1(c.Problem))
            << c.Name << " for " << c.GroupId;
}

class StoreProductsPage : public TMainWindowTest
{
protected:
    // Opens the menu tab and clicks its button of AGroupId (0: all products).
    static TFrameContentStoreProducts *OpenFromMenuTab(TFrmMain &AMain, int AGroupId)
    {
        // The message opens the store-management page on its products tab. Should the send not
        // answer 1, the test is marked failed but the helper goes on, and the checks below decide
        // whether it returns null.
        UmShowManageStores open;
        open.MainContentIdentifier = static_cast<int>(TStoreTab::stProducts);
        EXPECT_EQ(WindowMessages::Send(open), 1);
        auto *tab = dynamic_cast<TFrameManageStoreProducts *>(
            AMain.ManageStoresPage()->SubPage(TStoreTab::stProducts));
        // The order of the two checks matters: the wait reads the tab, so a failed cast must end
        // the condition first. The group buttons exist only after the tab's summary has been read,
        // hence the wait before they are searched.
        if (tab == nullptr || !ProcessEventsUntil([&] { return tab->GroupsShown(); }, 10000))
            return nullptr;
        // A button is recognised by its "groupId" property, not by its caption or position. If
        // none carries the wanted id, nothing is clicked, the products page does not come to the
        // top, and the check after the loop returns null.
        for (TFendixButton *button : tab->GroupButtons())
            if (button->property("groupId").toInt() == AGroupId) {
                ClickOn(button);
                // The click opens another page over this tab, so the loop stops at once instead of
                // going on through the tab's buttons.
                break;
            }
        TFrameContentStoreProducts *content = AMain.StoreProductsContent();
        if (content == nullptr || !AMain.IsTopPage(content))
            return nullptr;
        // The result is not looked at here. A read that takes longer than the wait allows shows up
        // in the caller's own expectations.
        WaitShown(AMain);
        return content;
    }
    // Waits until the reads the last action started have come (each starts at once).
    static bool WaitShown(TFrmMain &AMain)
    {
        // The products page must have been opened before this is called, because its content is
        // used without a null check. Two reads are waited for: the left menu's groups and the
        // table's products. Waiting for one alone could let a test compare a new title with old
        // rows.
        TFrameShowStoreProducts *table = AMain.StoreProductsContent()->ProductsTable();
        return ProcessEventsUntil(
            [&] { return !AMain.StoreProductsLeftMenu()->Reading() && !table->DataUpdating(); },
            10000);
    }
    // Names in the order of the rows, taken from the page on show alone. With more than ten
    // products found, the list is therefore shorter than the table's found count.
    static QStringList PageNames(const TFrameShowStoreProducts *ATable)
    {
        QStringList names;
        for (const TStoreProduct *product : ATable->PageProducts())
            names.append(product->GetName());
        return names;
    }
    // Captions of the group buttons on the menu's current page. The all-products and options
    // buttons have their own accessors and are not in this list.
    static QStringList GroupCaptions(const TFrameLeftMenuStoreProducts *AMenu)
    {
        QStringList captions;
        for (const TFendixButton *button : AMenu->ShownGroupButtons())
            captions.append(button->Text());
        return captions;
    }
    static json MenuOnServer() { return Server->Control("menu", json::object()); }
    // The point AX across row ARow of AView, 8 pixels below the row's top; null without the row.
    static QPoint RowPoint(TFendixTableView *AView, int ARow, int AX)
    {
        // Walks down one pixel at a time until a cell of the wanted row is hit, which passes over
        // a header without knowing its height. The first hit is the row's top edge: found at y =
        // 40, the point returned is 48.
        for (int y = 0; y < AView->height(); ++y) {
            const THitTestInfo hit = AView->GetHitTestInfo(AX, y);
            if (hit.Region == THitRegion::hrtCell && hit.RowIndex == ARow)
                return QPoint(AX, y + 8);
        }
        // The failure is recorded, but the caller still gets a point and goes on, so a missing row
        // is reported here and not as a wrong colour later.
        ADD_FAILURE() << "no row " << ARow;
        return QPoint();
    }
    // A real click on row ARow of a table, through its window as staff make it.
    static void ClickTableRow(TFendixTableView *AView, int ARow) { ::ClickTableRow(AView, ARow); }
    // Shorthand for the products table. A member function hides a free function of the same name,
    // which is why the overload above has to reach the shared helper with a leading "::".
    static void ClickTableRow(TFrameShowStoreProducts *ATable, int ARow)
    {
        ClickTableRow(ATable->Table(), ARow);
    }
    // Being visible is not enough: the editor may still be filling its boxes and the page may
    // still be reading. Text typed before both are done could be overwritten by what arrives, so
    // tests wait here before they type.
    static bool EditorShown(TFrameContentStoreProducts *AContent)
    {
        return ProcessEventsUntil(
            [AContent] {
                return AContent->ProductEditor()->isVisible()
                       && !AContent->ProductEditor()->DataUpdating() && !AContent->DataUpdating();
            },
            10000);
    }
};

// The products page's back arrow shows the menu tab again with its summary read afresh: a group
// deleted or added on the products page is never left listed as it was.
TEST_F(StoreProductsPage, TheMenuTabReadsItsSummaryAgainAfterTheProductsPage)
{
    TFrmMain main;
    ShowDemoWindow(main);
    ASSERT_NE(OpenFromMenuTab(main, 2), nullptr) << DumpLogs();
    // The summary was already read once when the tab opened. Its count is kept so that the wait
    // below can tell a fresh read from that first one.
    const std::size_t groupReads = Variables("storeProductGroups").size();
    ClickOn(main.BackButton());
    ASSERT_TRUE(main.IsTopPage(main.ManageStoresPage()));
    auto *tab = dynamic_cast<TFrameManageStoreProducts *>(
        main.ManageStoresPage()->SubPage(TStoreTab::stProducts));
    ASSERT_NE(tab, nullptr);
    // Both conditions are needed. The buttons could still be those of the first read, and a larger
    // count alone says only that a request went out, not that its answer is on show.
    EXPECT_TRUE(ProcessEventsUntil(
        [&] { return Variables("storeProductGroups").size() > groupReads && tab->GroupsShown(); },
        10000));
}

TEST_F(StoreProductsPage, TheMenuTabsButtonsOpenThePageOnTheirGroup)
{
    TFrmMain main;
    ShowDemoWindow(main);
    TFrameContentStoreProducts *content = OpenFromMenuTab(main, 2);
    ASSERT_NE(content, nullptr) << DumpLogs();
    TFrameShowStoreProducts *table = content->ProductsTable();
    TFrameLeftMenuStoreProducts *menu = main.StoreProductsLeftMenu();
    EXPECT_EQ(main.PageCount(), 2); // over the store-management page
    EXPECT_EQ(menu->SelectedGroupId(), 2);
    // The order is that of the groups' sort values, with the default group first. The tests below
    // rely on it when they pick a button by index: 0 is the default group, 1 is group 2 and 2 is
    // group 3.
    EXPECT_EQ(GroupCaptions(menu), (QStringList{QStringLiteral("기본"), QStringLiteral("치킨"),
                                                QStringLiteral("사이드")}));
    EXPECT_TRUE(menu->ShownGroupButtons()[1]->Checked());
    EXPECT_FALSE(menu->AllButton()->Checked());
    EXPECT_EQ(table->TitleLabel()->Text(), QStringLiteral("치킨"));
    EXPECT_EQ(PageNames(table),
              (QStringList{QStringLiteral("양념치킨"), QStringLiteral("후라이드치킨")}));
    EXPECT_TRUE(table->ModifyGroupButton()->isVisible());
    EXPECT_TRUE(table->DeleteGroupButton()->isVisible());
    // The last recorded read carries the group id, so the filter is part of the request and not
    // applied to a full list afterwards.
    EXPECT_EQ(Variables("storeProducts").back()["where"]["storeProductGroupId"], 2);
    // The demo store is no Brisdeck store: no import.
    EXPECT_FALSE(main.StoreProductsTitleBar()->ImportButton()->isVisible());

    // The default group offers neither rename nor delete.
    ClickOn(menu->ShownGroupButtons()[0]);
    // The pointers to the menu and the table were taken before the click. The page is refilled in
    // place, so they are good for the checks that follow.
    ASSERT_TRUE(WaitShown(main)) << DumpLogs();
    EXPECT_EQ(menu->SelectedGroupId(), 1);
    EXPECT_EQ(table->TitleLabel()->Text(), QStringLiteral("기본"));
    EXPECT_FALSE(table->ModifyGroupButton()->isVisible());
    EXPECT_FALSE(table->DeleteGroupButton()->isVisible());
    // The group has no product: the editor opens for a new one at once, nothing typed yet.
    TFrameEditStoreProduct *editor = content->ProductEditor();
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return editor->isVisible() && !editor->DataUpdating(); }, 10000));
    // With no product to show, the editor opens in its create mode and is already set to the
    // default group, so a product saved from it would belong to the group that was clicked.
    EXPECT_EQ(editor->EditType(), TEditType::edtCreate);
    EXPECT_EQ(editor->GroupId(), 1);
    // Presetting the group must not count as a change. Otherwise leaving the untouched form would
    // bring up the question about discarding input although the user typed nothing. The group id
    // is printed to help when this fails.
    EXPECT_FALSE(editor->HasChanges()) << editor->Product().GroupId();

    // Back on the tab, its all-products button opens every product.
    ASSERT_TRUE(main.GoBack());
    // Opens the page a second time in the same window. The menu and table pointers from the first
    // visit are used again below, so this also needs the page's parts to outlive the step back.
    content = OpenFromMenuTab(main, 0);
    ASSERT_NE(content, nullptr) << DumpLogs();
    EXPECT_EQ(menu->SelectedGroupId(), 0);
    EXPECT_TRUE(menu->AllButton()->Checked());
    // For all products the title is a heading with the count, where a single group shows just its
    // name.
    EXPECT_EQ(table->TitleLabel()->Text(), QStringLiteral("전체 메뉴 4개"));
    EXPECT_EQ(PageNames(table).size(), 4);
    EXPECT_TRUE(UnhandledMessages().empty());
}

TEST_F(StoreProductsPage, AGroupIsAddedUnderANameNoOtherGroupHas)
{
    TFrmMain main;
    ShowDemoWindow(main);
    ASSERT_NE(OpenFromMenuTab(main, 0), nullptr) << DumpLogs();
    TFrameLeftMenuStoreProducts *menu = main.StoreProductsLeftMenu();
    bool refused = false;
    // Registered before the popup opens, because the popup is worked on while the click further
    // down is still waiting for it. The condition becomes true after the first confirm, when the
    // taken name has been refused and the popup is idle again.
    WhenReady<TFrmEditStoreProductGroup>(
        [](TFrmEditStoreProductGroup *APopup) {
            return !APopup->Updating() && !APopup->NameEdit()->IsValid();
        },
        [&refused](TFrmEditStoreProductGroup *APopup) {
            // Looked at between the two attempts: no request to create a group may have gone out
            // for the refused name. The flag carries the answer to the check after the popup has
            // closed.
            refused = Variables("createStoreProductGroup").empty();
            TypeInto(APopup->NameEdit(), QStringLiteral("음료"));
            // Two presses: one save.
            ClickOn(APopup->ConfirmButton());
            // The second press comes while the first one's save is under way or done. The size
            // check of 1 below fails if it starts another save.
            ClickOn(APopup->ConfirmButton());
        });
    // Types a name that group 2 already has and confirms it. The popup has to stay open after
    // this, so that the step registered above can type a free name.
    EXPECT_TRUE(ClickInPopup<TFrmEditStoreProductGroup>(
        menu->AddGroupButton(), [](TFrmEditStoreProductGroup *APopup) {
            TypeInto(APopup->NameEdit(), QStringLiteral("치킨"));
            return APopup->ConfirmButton();
        }));
    EXPECT_TRUE(refused);
    ASSERT_EQ(Variables("createStoreProductGroup").size(), 1u);
    // The request as it reached the server. The groups present have the sort values 0, 1 and 2, so
    // the new one gets 3 and lands at the end of the menu.
    const json group = Variables("createStoreProductGroup")[0]["storeProductGroup"];
    EXPECT_EQ(group["name"], "음료");
    EXPECT_EQ(group["sort"], 3); // after the last (sort 2)
    EXPECT_EQ(group["storeId"], 101);
    // The new group is selected.
    ASSERT_TRUE(ProcessEventsUntil([&] { return menu->ShownGroupButtons().size() == 4; }, 10000));
    // The fourth button can appear before the products of the new group have been read, so the
    // title is checked only after this wait.
    ASSERT_TRUE(WaitShown(main)) << DumpLogs();
    EXPECT_EQ(GroupCaptions(menu).back(), QStringLiteral("음료"));
    EXPECT_TRUE(menu->ShownGroupButtons().back()->Checked());
    EXPECT_EQ(main.StoreProductsContent()->ProductsTable()->TitleLabel()->Text(),
              QStringLiteral("음료"));
}

// The name typed into the group popup shows whole: its title stands above the box, not inside
// it taking the room of the name.
TEST_F(StoreProductsPage, TheGroupPopupKeepsItsBoxForTheName)
{
    TFrmMain main;
    ShowDemoWindow(main);
    ASSERT_NE(OpenFromMenuTab(main, 0), nullptr) << DumpLogs();
    EXPECT_TRUE(ClickInPopup<TFrmEditStoreProductGroup>(
        main.StoreProductsLeftMenu()->AddGroupButton(), [](TFrmEditStoreProductGroup *APopup) {
            // The box is a composite: a title label, a frame and an inner text widget. The inner
            // widget is what the name is drawn in, so its height is what counts.
            TFendixEdit *box = APopup->NameEdit();
            TypeInto(box, QStringLiteral("음료 세트"));
            const QWidget *inner = box->InnerEdit();
            // The height must hold one line of the widget's own font. Comparing with the font's
            // metrics instead of a fixed number keeps the check right when the window or the font
            // is scaled.
            EXPECT_GE(inner->height(), QFontMetrics(inner->font()).height())
                << "the name is cut: " << inner->height() << " high";
            const TFendixLabel *title = box->TitleLabelControl();
            EXPECT_TRUE(title->isVisible());
            // The label and the inner edit may have different parents, so their own positions
            // cannot be compared. Both rectangles are moved into the popup's coordinates first.
            const QRect titleRect(title->mapTo(APopup, QPoint(0, 0)), title->size());
            const QRect innerRect(inner->mapTo(APopup, QPoint(0, 0)), inner->size());
            EXPECT_FALSE(titleRect.intersects(innerRect)) << "the title covers the name";
            // QRect::bottom() is top + height - 1. A title at y = 10 that is 20 high has its
            // bottom at 29, so the box must start at 29 or lower.
            EXPECT_LE(titleRect.bottom(), box->mapTo(APopup, QPoint(0, 0)).y());
            // Leaves through the cancel button, so the typed name is dropped. The check after the
            // popup expects no create request.
            return APopup->CancelButton();
        }));
    EXPECT_TRUE(Variables("createStoreProductGroup").empty());
}

TEST_F(StoreProductsPage, AGroupIsRenamedButNotToAnotherGroupsName)
{
    TFrmMain main;
    ShowDemoWindow(main);
    TFrameContentStoreProducts *content = OpenFromMenuTab(main, 2);
    ASSERT_NE(content, nullptr) << DumpLogs();
    TFrameShowStoreProducts *table = content->ProductsTable();
    QString shownName;
    // First of two steps on the same popup. It notes the name the popup opened with, then tries
    // the name of group 3. Confirming with the Enter key instead of a click covers the keyboard
    // path as well.
    WhenShown<TFrmEditStoreProductGroup>([&shownName](TFrmEditStoreProductGroup *APopup) {
        shownName = APopup->NameEdit()->Text();
        TypeInto(APopup->NameEdit(), QStringLiteral("사이드"));
        PressKey(APopup->NameEdit()->InnerEdit(), Qt::Key_Return); // Enter confirms
    });
    // Second step, run after the first name was refused. Both steps have to be registered before
    // the click that opens the popup.
    WhenReady<TFrmEditStoreProductGroup>(
        [](TFrmEditStoreProductGroup *APopup) {
            return !APopup->Updating() && !APopup->NameEdit()->IsValid();
        },
        [](TFrmEditStoreProductGroup *APopup) {
            // The reason stands in the box's own hint, under the name the user has to change.
            EXPECT_EQ(APopup->NameEdit()->HintLabelControl()->Text(),
                      QStringLiteral("이미 있는 그룹명이에요."));
            TypeInto(APopup->NameEdit(), QStringLiteral("치킨 세트"));
            ClickOn(APopup->ConfirmButton());
        });
    // The lines after this read the results without a wait, so the click is expected to return
    // when the popup has closed.
    ClickOn(table->ModifyGroupButton());
    EXPECT_EQ(shownName, QStringLiteral("치킨"));
    // One request for two confirms: the refused name was stopped in the popup and did not reach
    // the server.
    ASSERT_EQ(Variables("updateStoreProductGroup").size(), 1u);
    EXPECT_EQ(Variables("updateStoreProductGroup")[0]["where"]["storeProductGroupId"], 2);
    EXPECT_EQ(Variables("updateStoreProductGroup")[0]["storeProductGroup"]["name"], "치킨 세트");
    // The title changes when the page has read the groups again after the save, so its text is the
    // sign that the new name is shown. The title is the group's name because that group is still
    // selected, which the last check confirms.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return table->TitleLabel()->Text() == QStringLiteral("치킨 세트"); }, 10000))
        << DumpLogs();
    EXPECT_EQ(main.StoreProductsLeftMenu()->SelectedGroupId(), 2);
}

TEST_F(StoreProductsPage, AGroupIsDeletedWithOrWithoutItsProducts)
{
    struct TCase
    {
        bool AlsoProducts;
        int GroupId;
        int ProductId; // the group's product
    };
    // Two independent rounds on different groups. Each group has a product that can be looked up
    // on the server afterwards: 13 in group 3 and 11 in group 2.
    for (const TCase c : {TCase{true, 3, 13}, TCase{false, 2, 11}}) {
        SCOPED_TRACE(c.AlsoProducts ? "with its products" : "without its products");
        Server->Control("reset", json::object());
        SignIn();
        TFrmMain main;
        ShowDemoWindow(main);
        TFrameContentStoreProducts *content = OpenFromMenuTab(main, c.GroupId);
        ASSERT_NE(content, nullptr) << DumpLogs();
        bool warned = false;
        EXPECT_TRUE(ClickInPopup<TFrmDeleteStoreProductGroup>(
            content->ProductsTable()->DeleteGroupButton(),
            [&](TFrmDeleteStoreProductGroup *APopup) {
                // The popup opens with the box ticked, so deleting the products too is the
                // default, and the warning about it is on show.
                EXPECT_TRUE(APopup->DeleteMenuAlsoBox()->Checked());
                EXPECT_TRUE(APopup->Description()->isVisible());
                if (!c.AlsoProducts)
                    ClickOn(APopup->DeleteMenuAlsoBox());
                // Read after the optional click: unticking the box must hide the warning at once,
                // and leaving it ticked must keep it.
                warned = APopup->Description()->isVisible();
                return APopup->DeleteButton();
            }));
        EXPECT_EQ(warned, c.AlsoProducts);
        ASSERT_EQ(Variables("deleteStoreProductGroup").size(), 1u);
        const json where = Variables("deleteStoreProductGroup")[0]["where"];
        EXPECT_EQ(where["storeProductGroupId"], c.GroupId);
        // A request without the field counts as false here, so the test accepts both ways of
        // saying that the products stay.
        EXPECT_EQ(where.value("shouldDeleteProducts", false), c.AlsoProducts) << where.dump();
        // The page shows all products afterwards, the group gone from the menu.
        TFrameLeftMenuStoreProducts *menu = main.StoreProductsLeftMenu();
        // Three groups less the deleted one leave two buttons.
        ASSERT_TRUE(
            ProcessEventsUntil([&] { return menu->ShownGroupButtons().size() == 2; }, 10000));
        ASSERT_TRUE(WaitShown(main)) << DumpLogs();
        // The selected group is gone, so the selection must move to 0 and not stay on an id that
        // no longer exists.
        EXPECT_EQ(menu->SelectedGroupId(), 0);
        bool kept = false;
        // Compared with the server's own data. Whether the product survived cannot be told from
        // the group menu alone.
        const json menuNow = MenuOnServer();
        for (const json &product : menuNow["products"])
            kept = kept || product["storeProductId"] == c.ProductId;
        EXPECT_EQ(kept, !c.AlsoProducts);
        // The store has 4 products. Group 3 takes one product with it and leaves 3. A group
        // deleted alone leaves the 4, its product then being listed without that group.
        EXPECT_EQ(content->ProductsTable()->FoundCount(), c.AlsoProducts ? 3 : 4);
    }
}

TEST_F(StoreProductsPage, SearchAndPagesEndOnWhatExists)
{
    // 21 products of the demo store: "메뉴 01" .. "메뉴 21", the odd ones in group 2, and "Cola".
    json products = json::array();
    // The number is padded to two digits, so names sort as the numbers do and "메뉴 0" matches 01 to
    // 09 alone. Odd numbers go into group 2, which gives it 11 of the 21; even ones have no group.
    for (int i = 1; i <= 21; ++i)
        products.push_back(
            {{"storeProductId", 200 + i},
             {"storeId", 101},
             {"categoryId", 1},
             {"name", QStringLiteral("메뉴 %1").arg(i, 2, 10, QLatin1Char('0')).toStdString()},
             {"price", 1000 * i},
             {"type", "FOOD"},
             {"options", json::array()},
             {"groups", i % 2 == 1 ? json::array({{{"storeProductGroupId", 2}, {"sort", i}}})
                                   : json::array()}});
    // The one product whose name does not contain "메뉴". It tests the letter case of a search, and
    // its price has seven digits for the check at the end of the test.
    products.push_back({{"storeProductId", 250},
                        {"storeId", 101},
                        {"categoryId", 1},
                        {"name", "Cola"},
                        {"price", 9999999},
                        {"type", "FOOD"},
                        {"options", json::array()},
                        {"groups", json::array()}});
    const json groups = json::array({{{"storeProductGroupId", 1},
                                      {"storeId", 101},
                                      {"name", "기본"},
                                      {"sort", 0},
                                      {"isDefault", true}},
                                     {{"storeProductGroupId", 2},
                                      {"storeId", 101},
                                      {"name", "홀수"},
                                      {"sort", 1},
                                      {"isDefault", false}}});
    Server->Control("menu.replace",
                    {{"groups", groups}, {"options", json::array()}, {"products", products}});
    TFrmMain main;
    ShowDemoWindow(main);
    TFrameContentStoreProducts *content = OpenFromMenuTab(main, 0);
    ASSERT_NE(content, nullptr) << DumpLogs();
    TFrameShowStoreProducts *table = content->ProductsTable();
    TFrameTitleBarStoreProducts *title = main.StoreProductsTitleBar();

    struct TCase
    {
        const char *Name;
        int GroupId;
        const char *Keyword;
        int Found;
        int Pages;
        const char *Title;
        const char *FirstOnLastPage;
    };
    // Pages are the found count divided by ten, rounded up: 22 and 21 give 3 pages, 9 gives 1 and
    // 0 gives none. "메뉴 1" matches 10 to 19, and group 2 keeps the odd ones of them: 11, 13, 15,
    // 17 and 19. The case without a page has no first product, hence the null.
    const TCase cases[] = {
        {"all", 0, "", 22, 3, "전체 메뉴 22개", "메뉴 21"},
        {"every menu", 0, "메뉴", 21, 3, "'메뉴' 검색 결과 21개", "메뉴 21"},
        {"ten exactly", 0, "메뉴 0", 9, 1, "'메뉴 0' 검색 결과 9개", "메뉴 01"},
        {"in a group", 2, "메뉴 1", 5, 1, "'메뉴 1' 검색 결과 5개", "메뉴 11"},
        {"capitals differ", 0, "COLA", 0, 0, "'COLA' 검색 결과 0개", nullptr},
        {"the exact case", 0, "Cola", 1, 1, "'Cola' 검색 결과 1개", "Cola"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The group first, then the search box keeps it.
        if (main.StoreProductsLeftMenu()->SelectedGroupId() != c.GroupId) {
            // The message selects the group and carries the text the box holds now, so changing
            // the group does not clear the search. The new keyword is typed after that, and the
            // group must then still be the selected one.
            UmRefreshStoreProductsLeftMenu select;
            select.GroupId = c.GroupId;
            select.Keyword = title->KeywordEdit()->Text();
            ASSERT_EQ(WindowMessages::Send(select), 1);
            ASSERT_TRUE(WaitShown(main));
        }
        TypeInto(title->KeywordEdit(), QString::fromUtf8(c.Keyword));
        // The search goes out when the box loses the focus, so typing alone would leave the old
        // result on show.
        LeaveBox(title->KeywordEdit());
        ASSERT_TRUE(WaitShown(main)) << DumpLogs();
        EXPECT_EQ(main.StoreProductsLeftMenu()->SelectedGroupId(), c.GroupId);
        EXPECT_EQ(table->FoundCount(), c.Found);
        EXPECT_EQ(table->PageCount(), c.Pages);
        EXPECT_EQ(table->TitleLabel()->Text(), QString::fromUtf8(c.Title));
        // One page needs no pager, and an empty result shows the notice instead of rows.
        EXPECT_EQ(table->PagePanel()->isVisible(), c.Pages > 1);
        EXPECT_EQ(table->NoResult()->isVisible(), c.Found == 0);
        // Nothing was found, so there is no page to open, and taking the first product of an empty
        // list would be an error.
        if (c.Pages == 0)
            continue;
        // A page past the end shows the last page.
        table->ShowPage(c.Pages - 1);
        // Page indexes start at 0, so with 3 pages the last one is 2.
        EXPECT_EQ(table->PageIndex(), c.Pages - 1);
        EXPECT_EQ(table->PageProducts().first()->GetName(), QString::fromUtf8(c.FirstOnLastPage));
        // Works out how many rows the last page has: 22 gives 21 % 10 + 1 = 2, and 9 gives 9.
        // Taking one off before the remainder and adding it back makes a full last page 10 and not
        // 0.
        EXPECT_EQ(table->PageProducts().size(), (c.Found - 1) % 10 + 1);
    }

    // A selected product on page 2 opens that page with its row focused.
    TypeInto(title->KeywordEdit(), QString());
    // The last case left "Cola" in the box. With that search in force, the product opened next
    // would not be among those found.
    LeaveBox(title->KeywordEdit());
    ASSERT_TRUE(WaitShown(main));
    UmShowStoreProducts open;
    open.GroupId = 0;
    open.SelectedProductId = 213;
    WindowMessages::Send(open);
    ASSERT_TRUE(WaitShown(main));
    // Product 213 is the 13th in the list, index 12. Ten to a page puts it on page index 1, at row
    // index 2.
    EXPECT_EQ(table->PageIndex(), 1);
    EXPECT_EQ(table->Table()->FocusedIndex(), 2);
    // Prices up to seven digits show whole.
    table->ShowPage(2);
    // "Cola" is the last of the 22 and so ends the third page. What is compared is the price held
    // by the product, not the drawn text.
    EXPECT_EQ(table->PageProducts().last()->GetPrice(), 9999999);
}

TEST_F(StoreProductsPage, WhileAReadRunsThePageIsBusyAndASecondClickSendsNothing)
{
    TFrmMain main;
    ShowDemoWindow(main);
    TFrameContentStoreProducts *content = OpenFromMenuTab(main, 0);
    ASSERT_NE(content, nullptr) << DumpLogs();
    TFrameLeftMenuStoreProducts *menu = main.StoreProductsLeftMenu();
    // The opening already read the products, so the checks below count from here.
    const std::size_t reads = Variables("storeProducts").size();
    Server->Control("delay", {{"operationName", "storeProducts"}, {"hold", true}});
    ClickOn(menu->ShownGroupButtons()[1]);
    // Waits until the request has reached the server and is held there. Before that, the page
    // could be seen idle simply because nothing had started.
    ASSERT_TRUE(ProcessEventsUntil(
        [] { return Server->Control("held", json::object())["held"] == 1; }, 10000));
    EXPECT_TRUE(content->DataUpdating());
    EXPECT_FALSE(menu->AllButton()->isEnabled());
    EXPECT_FALSE(menu->AddGroupButton()->isEnabled());
    EXPECT_FALSE(content->ProductsTable()->AddProductButton()->isEnabled());
    // Clicks while busy send nothing.
    ClickOn(menu->ShownGroupButtons()[2]);
    ClickOn(menu->AllButton());
    // That nothing is sent cannot be waited for as a condition, so a wrongly started request is
    // given a short time to arrive before the count is taken.
    ProcessEventsFor(50);
    // One more than before: the held read. The two clicks made meanwhile added none.
    EXPECT_EQ(Variables("storeProducts").size(), reads + 1);
    // The selection moved to group 2 with the first click, before its products came. The later
    // clicks must not move it either, or the menu would mark one group while the table shows
    // another.
    EXPECT_EQ(menu->SelectedGroupId(), 2);
    Server->Control("release", json::object());
    ASSERT_TRUE(WaitShown(main)) << DumpLogs();
    EXPECT_FALSE(content->DataUpdating());
    EXPECT_TRUE(menu->AllButton()->isEnabled());
    EXPECT_EQ(content->ProductsTable()->TitleLabel()->Text(), QStringLiteral("치킨"));
}

TEST_F(StoreProductsPage, ManyGroupsArePagedInTheLeftMenu)
{
    json groups = json::array();
    // Ids 300 to 329 with captions from 1 to 30, so the last group is 329, "그룹 30". The first is
    // the default group.
    for (int i = 0; i < 30; ++i)
        groups.push_back({{"storeProductGroupId", 300 + i},
                          {"storeId", 101},
                          {"name", QStringLiteral("그룹 %1").arg(i + 1).toStdString()},
                          {"sort", i},
                          {"isDefault", i == 0}});
    // The single product belongs to group 329, the group the test opens. A group without products
    // would bring up the editor for a new one, which has no part in this test.
    Server->Control(
        "menu.replace",
        {{"groups", groups},
         {"options", json::array()},
         {"products",
          json::array(
              {{{"storeProductId", 400},
                {"storeId", 101},
                {"categoryId", 1},
                {"name", "메뉴"},
                {"price", 1000},
                {"type", "FOOD"},
                {"options", json::array()},
                {"groups", json::array({{{"storeProductGroupId", 329}, {"sort", 0}}})}}})}});
    TFrmMain main;
    ShowDemoWindow(main);
    ASSERT_NE(OpenFromMenuTab(main, 329), nullptr) << DumpLogs();
    TFrameLeftMenuStoreProducts *menu = main.StoreProductsLeftMenu();
    // How many buttons fit depends on the layout, so the number is asked for and not fixed. The
    // two assertions guard the division below and make sure there really is a second page.
    const int perPage = menu->GroupsPerPage();
    ASSERT_GT(perPage, 0);
    ASSERT_LT(perPage, 30);
    // Division rounded up: with 8 buttons to a page, (30 + 7) / 8 = 4 pages.
    EXPECT_EQ(menu->PageCount(), (30 + perPage - 1) / perPage);
    // The selected group's page is shown: the last one.
    EXPECT_EQ(menu->PageIndex(), menu->PageCount() - 1);
    EXPECT_TRUE(menu->PagePanel()->isVisible());
    // On the last page one can go back but not on.
    EXPECT_TRUE(menu->PrevButton()->isEnabled());
    EXPECT_FALSE(menu->NextButton()->isEnabled());
    EXPECT_EQ(GroupCaptions(menu).back(), QStringLiteral("그룹 30"));
    EXPECT_TRUE(menu->ShownGroupButtons().back()->Checked());
    ClickOn(menu->PrevButton());
    ASSERT_TRUE(WaitShown(main));
    EXPECT_EQ(menu->PageIndex(), menu->PageCount() - 2);
    // Only the last page can be partly filled, so the one before it has the full number of
    // buttons.
    EXPECT_EQ(menu->ShownGroupButtons().size(), perPage);
    // Buttons are reused page after page.
    EXPECT_EQ(menu->MadeButtonCount(), perPage);
    // Turning the menu's pages is looking around, not choosing: the selected group stays the same
    // although its button is no longer on show.
    EXPECT_EQ(menu->SelectedGroupId(), 329);
}

TEST_F(StoreProductsPage, TheEditorsUnsavedInputStaysUntilTheUserLetsItGo)
{
    TFrmMain main;
    ShowDemoWindow(main);
    TFrameContentStoreProducts *content = OpenFromMenuTab(main, 0);
    ASSERT_NE(content, nullptr) << DumpLogs();
    TFrameLeftMenuStoreProducts *menu = main.StoreProductsLeftMenu();
    TFrameEditStoreProduct *editor = content->ProductEditor();
    // Calls the table's row handler directly. The tests further down that check how the mouse
    // moves the selection use real clicks instead.
    content->ProductsTable()->ClickRow(0);
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return editor->isVisible() && !editor->DataUpdating() && !content->DataUpdating(); },
        10000))
        << DumpLogs();
    EXPECT_EQ(editor->EditType(), TEditType::edtModify);
    TypeInto(editor->NameEdit(), QStringLiteral("양념치킨 순살"));
    // Asserted, not just expected: without a change the question would not come, and the popup
    // steps below would have nothing to answer.
    ASSERT_TRUE(editor->HasChanges());
    const std::size_t reads = Variables("storeProducts").size();

    // Another group: the question comes; "취소" keeps the editor, its text and the selection.
    EXPECT_TRUE(ClickInPopup<TFrmConfirmDiscardChanges>(
        menu->ShownGroupButtons()[1],
        [](TFrmConfirmDiscardChanges *APopup) { return APopup->CancelButton(); }));
    // The click on the button must not leave a trace. A button that stayed checked after the
    // refusal would mark a group that is not the one listed.
    EXPECT_EQ(menu->SelectedGroupId(), 0);
    EXPECT_TRUE(menu->AllButton()->Checked());
    EXPECT_FALSE(menu->ShownGroupButtons()[1]->Checked());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->NameEdit()->Text(), QStringLiteral("양념치킨 순살"));
    // The question comes before the read. A cancelled change therefore costs no request and leaves
    // the rows untouched.
    EXPECT_EQ(Variables("storeProducts").size(), reads);

    // "확인" lets it go: the options view shows, the editor closed.
    EXPECT_TRUE(ClickInPopup<TFrmConfirmDiscardChanges>(
        menu->OptionsButton(),
        [](TFrmConfirmDiscardChanges *APopup) { return APopup->ConfirmButton(); }));
    ASSERT_TRUE(WaitShown(main));
    // The options have a table of their own, which the general wait does not cover.
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return !content->OptionsTable()->DataUpdating(); }, 10000));
    // The options view is not a group. The menu reports -1 for it, which keeps it apart from 0,
    // all products.
    EXPECT_EQ(menu->SelectedGroupId(), -1);
    EXPECT_TRUE(menu->OptionsButton()->Checked());
    EXPECT_TRUE(content->OptionsTable()->isVisible());
    EXPECT_FALSE(content->ProductsTable()->isVisible());
    EXPECT_FALSE(editor->isVisible());
    // Letting the input go means dropping it: no save may have been sent on the way out.
    EXPECT_TRUE(Variables("updateStoreProductAndMapping").empty());
}

// A click on another row while the editor holds unsaved input asks first; "취소" keeps the editor
// on its product, and the selection stays on that product's row, not on the row clicked.
TEST_F(StoreProductsPage, ARowClickTheEditorRefusesLeavesTheSelectionOnTheEditedRow)
{
    TFrmMain main;
    ShowDemoWindow(main);
    TFrameContentStoreProducts *content = OpenFromMenuTab(main, 0);
    ASSERT_NE(content, nullptr) << DumpLogs();
    TFrameShowStoreProducts *table = content->ProductsTable();
    TFrameEditStoreProduct *editor = content->ProductEditor();
    // The test needs a second row to click, and the rows are read by index below.
    ASSERT_GE(table->PageProducts().size(), 2);
    ClickTableRow(table, 0);
    ASSERT_TRUE(EditorShown(content)) << DumpLogs();
    // Remembered before the name is typed, so that the later checks compare with the product first
    // opened and not with whatever the editor holds by then.
    const int edited = table->PageProducts()[0]->GetStoreProductId();
    EXPECT_EQ(editor->ProductId(), edited);
    EXPECT_EQ(table->Table()->FocusedIndex(), 0);
    TypeInto(editor->NameEdit(), QStringLiteral("양념치킨 순살"));
    ASSERT_TRUE(editor->HasChanges());

    // The click is passed as a function because the popup opens in the middle of it and has to be
    // answered before it can return.
    EXPECT_TRUE(ClickInPopup<TFrmConfirmDiscardChanges>(
        [&] { ClickTableRow(table, 1); },
        [](TFrmConfirmDiscardChanges *APopup) { return APopup->CancelButton(); }));
    EXPECT_EQ(editor->ProductId(), edited);
    EXPECT_EQ(editor->NameEdit()->Text(), QStringLiteral("양념치킨 순살"));
    // A table usually moves its focus on the mouse press, before the page has asked. After a
    // refusal both the focused row and the chosen product must be those of the editor again, or
    // the next action would apply to another product than the one on show.
    EXPECT_EQ(table->Table()->FocusedIndex(), 0);
    EXPECT_EQ(table->SelectedProductId(), edited);

    // "확인" lets it go: the row clicked is chosen and its product opens.
    EXPECT_TRUE(ClickInPopup<TFrmConfirmDiscardChanges>(
        [&] { ClickTableRow(table, 1); },
        [](TFrmConfirmDiscardChanges *APopup) { return APopup->ConfirmButton(); }));
    ASSERT_TRUE(EditorShown(content)) << DumpLogs();
    EXPECT_EQ(editor->ProductId(), table->PageProducts()[1]->GetStoreProductId());
    EXPECT_EQ(table->Table()->FocusedIndex(), 1);
}

// The products table and the options table, one rule for both: the row whose record the editor
// holds is marked; a click on that row again leaves the editor and its input as they are (no
// question); a click on another row asks, and "취소" keeps the mark on the edited row.
struct TMenuTable
{
    const char *Name;
    // True picks the options table and its editor, false the products table and its editor.
    bool Options;
};
// GoogleTest finds this function through the type's namespace and uses it to print the parameter.
// Without it, a failure would show the raw bytes of the struct.
void PrintTo(const TMenuTable &ATable, std::ostream *AOut)
{
    *AOut << ATable.Name;
}

// Runs one test body against two tables. The helpers below hide which table and editor is meant,
// so the body needs to ask for the parameter in one place only. They read the current parameter
// and so work only while a parameterised test is running.
class StoreProductsMenuTables : public StoreProductsPage,
                                public ::testing::WithParamInterface<TMenuTable>
{
protected:
    [[nodiscard]] static bool Options() { return GetParam().Options; }
    static TFendixTableView *View(TFrameContentStoreProducts *AContent)
    {
        return Options() ? AContent->OptionsTable()->Table() : AContent->ProductsTable()->Table();
    }
    static TStoreRecordEditor *Editor(TFrameContentStoreProducts *AContent)
    {
        // Written as two returns because the editors are different classes with a common base. A
        // conditional expression would find no common pointer type for them unless one side was
        // cast.
        if (Options())
            return AContent->OptionEditor();
        return AContent->ProductEditor();
    }
    // The record the editor holds.
    static int Edited(TFrameContentStoreProducts *AContent)
    {
        return Options() ? AContent->OptionEditor()->OptionId()
                         : AContent->ProductEditor()->ProductId();
    }
    // The record the table keeps as chosen.
    static int Chosen(TFrameContentStoreProducts *AContent)
    {
        return Options() ? AContent->OptionsTable()->SelectedOptionId()
                         : AContent->ProductsTable()->SelectedProductId();
    }
    // Ids in row order, so that ids[i] belongs to row i of the page on show.
    static QList<int> RowIds(TFrameContentStoreProducts *AContent)
    {
        QList<int> ids;
        if (Options()) {
            for (const TStoreProductOption *option : AContent->OptionsTable()->PageList())
                ids.append(option->GetStoreProductOptionId());
        } else {
            for (const TStoreProduct *product : AContent->ProductsTable()->PageProducts())
                ids.append(product->GetStoreProductId());
        }
        return ids;
    }
    static bool EditorReady(TFrameContentStoreProducts *AContent)
    {
        // The same wait as for the product editor, made through the common base so that it fits
        // the option editor too.
        TStoreRecordEditor *editor = Editor(AContent);
        return ProcessEventsUntil(
            [&] {
                return editor->isVisible() && !editor->DataUpdating() && !AContent->DataUpdating();
            },
            10000);
    }
    // The back colour row ARow of AView is painted in, in its margin column (no text there).
    static QColor RowBack(TFendixTableView *AView, int ARow)
    {
        // Four pixels from the left edge lies in the margin, so the colour picked is the
        // background and not part of a letter.
        const QPoint at = RowPoint(AView, ARow, 4);
        return RenderOf(AView).pixelColor(at);
    }
};

TEST_P(StoreProductsMenuTables, TheEditedRowIsMarkedItsOwnClickAsksNothingAndARefusalKeepsIt)
{
    // The shipped style set, whose tables give a marked row a colour of its own.
    const TScopedProgramKitHost styled([] { return QStringLiteral("default"); });
    TFrmMain main;
    ShowDemoWindow(main);
    TFrameContentStoreProducts *content = OpenFromMenuTab(main, 0);
    ASSERT_NE(content, nullptr) << DumpLogs();
    // The page opens on the products. For the options run the view has to be switched first, and
    // its table must be visible before its rows can be found or clicked.
    if (Options()) {
        ClickOn(main.StoreProductsLeftMenu()->OptionsButton());
        ASSERT_TRUE(ProcessEventsUntil(
            [&] {
                return content->OptionsTable()->Table()->isVisible() && !content->DataUpdating();
            },
            10000))
            << DumpLogs();
    }
    TFendixTableView *view = View(content);
    // Kept from before the first click, so the later checks compare against fixed ids even if the
    // table is filled again.
    const QList<int> ids = RowIds(content);
    ASSERT_GE(ids.size(), 2);
    // The colour of an unmarked row, taken while nothing is selected. It is the reference that
    // shows the mark can really be seen.
    const QColor plain = RowBack(view, 1);

    ClickTableRow(view, 0);
    ASSERT_TRUE(EditorReady(content)) << DumpLogs();
    EXPECT_EQ(Edited(content), ids[0]);
    EXPECT_EQ(view->FocusedIndex(), 0);
    // The colour is read from the rendered pixels, so this fails if the row is focused in the data
    // but not painted so.
    EXPECT_EQ(RowBack(view, 0), view->ColorsBack().Focused());
    // Guards the check above: if the style gave marked and plain rows the same colour, comparing
    // with the focus colour alone would prove nothing.
    EXPECT_NE(RowBack(view, 0), plain);
    const QString typed = QStringLiteral("이름 바꿈");
    TypeInto(Editor(content)->NameEdit(), typed);
    ASSERT_TRUE(Editor(content)->HasChanges());

    // Another row: asked; "취소" keeps the editor, its input and the mark where they were.
    EXPECT_TRUE(ClickInPopup<TFrmConfirmDiscardChanges>(
        [&] { ClickTableRow(view, 1); },
        [](TFrmConfirmDiscardChanges *APopup) { return APopup->CancelButton(); }));
    EXPECT_EQ(Editor(content)->NameEdit()->Text(), typed);
    // Three places have to agree after the refusal: the record in the editor, the record the table
    // keeps as chosen and the focused row. Each is checked on its own because each could be moved
    // by the click.
    EXPECT_EQ(Edited(content), ids[0]);
    EXPECT_EQ(Chosen(content), ids[0]);
    EXPECT_EQ(view->FocusedIndex(), 0);
    EXPECT_EQ(RowBack(view, 0), view->ColorsBack().Focused());
    EXPECT_NE(RowBack(view, 1), view->ColorsBack().Focused()); // under the pointer, not marked

    // Its own row again: nothing to let go, nothing asked, the input stays.
    bool asked = false;
    {
        // Watches for the question while the click runs and closes it if it comes, since an
        // unanswered popup would keep the click from returning. The inner block ends the watch
        // before the flag is checked, so the callback cannot run later.
        const TWindowWatch watch([&asked] {
            if (auto *question = VisibleTopLevel<TFrmConfirmDiscardChanges>()) {
                asked = true;
                ClickOn(question->CancelButton());
            }
        });
        ClickTableRow(view, 0);
        // Gives a question that opens a little after the click the time to appear before its
        // absence is accepted.
        ProcessEventsFor(100);
    }
    EXPECT_FALSE(asked);
    EXPECT_EQ(Editor(content)->NameEdit()->Text(), typed);
    EXPECT_EQ(Edited(content), ids[0]);
    EXPECT_EQ(view->FocusedIndex(), 0);
}

INSTANTIATE_TEST_SUITE_P(Tables, StoreProductsMenuTables,
                         ::testing::Values(TMenuTable{"Products", false},
                                           TMenuTable{"Options", true}),
                         [](const ::testing::TestParamInfo<TMenuTable> &AInfo) {
                             // The name becomes the end of the test's name. It must be unique and
                             // may not hold spaces, which "Products" and "Options" satisfy.
                             return std::string(AInfo.param.Name);
                         });

// A search typed and sent with Enter lists what it found; the first click on a row then opens
// that row's product.
TEST_F(StoreProductsPage, TheFirstRowClickAfterASearchOpensItsProduct)
{
    TFrmMain main;
    ShowDemoWindow(main);
    TFrameContentStoreProducts *content = OpenFromMenuTab(main, 0);
    ASSERT_NE(content, nullptr) << DumpLogs();
    TFrameShowStoreProducts *table = content->ProductsTable();
    TFrameTitleBarStoreProducts *title = main.StoreProductsTitleBar();
    TypeInto(title->KeywordEdit(), QStringLiteral("치킨"));
    // The key goes to the window and not to the edit box, so it takes the path of a real key press
    // to whatever has the focus.
    PressKey(main.windowHandle(), Qt::Key_Return);
    // The title turns into a search title when the result is on show. Waiting for that text avoids
    // clicking a row of the old list.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return table->TitleLabel()->Text().contains(QStringLiteral("검색 결과")); }, 10000));
    ASSERT_TRUE(WaitShown(main));
    ASSERT_GE(table->FoundCount(), 1);
    ClickTableRow(table, 0);
    ASSERT_TRUE(EditorShown(content)) << DumpLogs();
    // The editor's product is compared with the row's own, so the test does not depend on which
    // product the search puts first.
    EXPECT_EQ(content->ProductEditor()->ProductId(), table->PageProducts()[0]->GetStoreProductId());
}

// "수정하기" on a product found by a search in a group: the page reads again in that group, with
// the saved product chosen.
TEST_F(StoreProductsPage, ASavedProductKeepsTheGroupItWasFoundIn)
{
    TFrmMain main;
    ShowDemoWindow(main);
    TFrameContentStoreProducts *content = OpenFromMenuTab(main, 2);
    ASSERT_NE(content, nullptr) << DumpLogs();
    TFrameShowStoreProducts *table = content->ProductsTable();
    TFrameTitleBarStoreProducts *title = main.StoreProductsTitleBar();
    TypeInto(title->KeywordEdit(), QStringLiteral("양념"));
    PressKey(main.windowHandle(), Qt::Key_Return);
    // Group 2 holds two products and one of them contains "양념". A found count of 1 therefore shows
    // that the search has been answered.
    ASSERT_TRUE(ProcessEventsUntil([&] { return table->FoundCount() == 1; }, 10000));
    ASSERT_TRUE(WaitShown(main));
    ClickTableRow(table, 0);
    ASSERT_TRUE(EditorShown(content)) << DumpLogs();
    const int productId = content->ProductEditor()->ProductId();
    TypeInto(content->ProductEditor()->PriceEdit(), QStringLiteral("19500"));
    ClickOn(content->ProductEditor()->ConfirmButton());
    // The save is done in two stages: first the request arrives at the server, then the page reads
    // its list again. The waits below cover the second stage.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return !Variables("updateStoreProductAndMapping").empty(); }, 10000));
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return !content->DataUpdating() && table->PageCount() > 0; }, 10000));
    ASSERT_TRUE(WaitShown(main));
    // Saving must not drop the page back to all products, although the product was opened from a
    // search result.
    EXPECT_EQ(main.StoreProductsLeftMenu()->SelectedGroupId(), 2);
    EXPECT_EQ(table->GroupId(), 2);
    EXPECT_EQ(table->SelectedProductId(), productId);
    // The title is the group's plain name and not a search title, so after the save the page lists
    // the group as a whole.
    EXPECT_EQ(table->TitleLabel()->Text(), QStringLiteral("치킨"));
}

// The page asks the editor to let its product go before the add-group popup opens. Cancelled,
// the popup leaves no form of that product behind whose next save would make a second product:
// the product opens again as it is, and its save changes it.
TEST_F(StoreProductsPage, ACancelledAddGroupPopupLeavesNoFormOfTheProductLetGo)
{
    TFrmMain main;
    ShowDemoWindow(main);
    TFrameContentStoreProducts *content = OpenFromMenuTab(main, 0);
    ASSERT_NE(content, nullptr) << DumpLogs();
    TFrameEditStoreProduct *editor = content->ProductEditor();
    // Used for both openings of the product, so the second one is held to the same conditions as
    // the first.
    const auto opened = [&] {
        return ProcessEventsUntil(
            [&] {
                return editor->isVisible() && !editor->DataUpdating() && !content->DataUpdating();
            },
            10000);
    };
    content->ProductsTable()->ClickRow(0);
    ASSERT_TRUE(opened()) << DumpLogs();
    // Kept to compare with what the second opening shows and what the save names.
    const int productId = editor->ProductId();
    ASSERT_GT(productId, 0);
    EXPECT_TRUE(ClickInPopup<TFrmEditStoreProductGroup>(
        main.StoreProductsLeftMenu()->AddGroupButton(),
        [](TFrmEditStoreProductGroup *APopup) { return APopup->CancelButton(); }));
    // The editor is closed although the popup was cancelled, because the product was let go before
    // the popup opened.
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(Variables("createStoreProductGroup").empty());

    // The same row again: it must open its product anew even though it was the row chosen last.
    content->ProductsTable()->ClickRow(0);
    ASSERT_TRUE(opened()) << DumpLogs();
    // Asks the product inside the form for its id. A form left over with an empty product would
    // show here, before anything is saved.
    EXPECT_EQ(editor->Product().GetStoreProductId(), productId);
    TypeInto(editor->PriceEdit(), QStringLiteral("9900"));
    LeaveBox(editor->PriceEdit());
    ClickOn(editor->ConfirmButton());
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return !Variables("updateStoreProductAndMapping").empty(); }, 10000))
        << DumpLogs();
    // The save names the existing product, and no create request went out. Together the two checks
    // rule out a second product with the same name.
    EXPECT_EQ(Variables("updateStoreProductAndMapping")[0]["where"]["storeProductId"], productId);
    EXPECT_TRUE(Variables("createStoreProductAndMapping").empty());
}

// ---- The platform menu import ------------------------------------------------------------------

class OrderAgencyMenuImport : public StoreProductsPage
{
protected:
    static bool EnterBrisdeckStore()
    {
        // The program switches to store 104 by message. The switch ends some time after the send
        // returns, so the current user's store is what is waited for. The link and the sign-in
        // have to be in place before this is called.
        UmChangeCurrentStore change;
        change.StoreId = 104;
        change.RefreshLeftMenu = true;
        WindowMessages::Send(change);
        return ProcessEventsUntil([] { return CurrentUser()->CurrentStoreId() == 104; }, 20000);
    }

    // Signs in, enters the store linked to the platform and opens its products page.
    bool OpenProductsPage(TFrmMain &AMain)
    {
        // The link is set on the server before the sign-in, so that whatever the program reads
        // from then on already contains it.
        LinkBrisdeckStore(*Server);
        SignIn();
        ShowDemoWindow(AMain);
        if (!EnterBrisdeckStore())
            return false;
        WindowMessages::Send(UmShowStoreProducts());
        return WaitShown(AMain);
    }

    // Opens the import page and, once it has read the platform's menu, presses its confirm
    // button with the synchronisation held at the stand-in; null when a step fails.
    static TFrameContentOrderAgencyStoreProducts *HoldSynchronisation(TFrmMain &AMain)
    {
        ClickOn(AMain.StoreProductsTitleBar()->ImportButton());
        TFrameContentOrderAgencyStoreProducts *content = AMain.OrderAgencyProductsContent();
        // The conditions build on each other: the page must exist, its read must have ended, and
        // the confirm button must be enabled. A disabled button would mean there is nothing to
        // import, and the click below would send no request to hold.
        if (content == nullptr
            || !ProcessEventsUntil([&] { return !content->DataProcessing(); }, 10000)
            || !content->Review()->ConfirmButton()->isEnabled())
            return nullptr;
        // Set before the press, since the answer could otherwise arrive before the hold is in
        // place. The test that calls this has to send the release itself.
        Server->Control("delay",
                        {{"operationName", "synchronizeOrderAgencyStoreProducts"}, {"hold", true}});
        ClickOn(content->Review()->ConfirmButton());
        if (!ProcessEventsUntil([] { return Server->Control("held", json::object())["held"] == 1; },
                                10000))
            return nullptr;
        return content;
    }
};

TEST_F(OrderAgencyMenuImport, ThePlatformsMenuIsReviewedAndSynchronisedOnce)
{
    LinkBrisdeckStore(*Server);
    SignIn();
    TFrmMain main;
    ShowDemoWindow(main);
    ASSERT_TRUE(EnterBrisdeckStore()) << DumpLogs();
    // The store keeps three of the platform's entries (one at another price), one the platform
    // lacks, and no option.
    const auto product = [](int AId, const char *AName, int APrice) {
        // A product of store 104 without options or groups; name and price are what the cases
        // differ in.
        return json{{"storeProductId", AId},    {"storeId", 104},
                    {"categoryId", 1},          {"name", AName},
                    {"price", APrice},          {"type", "FOOD"},
                    {"options", json::array()}, {"groups", json::array()}};
    };
    Server->Control(
        "menu.replace",
        {{"groups", json::array()},
         {"options", json::array()},
         {"products",
          json::array({product(501, "브리스덱 버거", 6500), product(502, "감자튀김", 2000),
                       product(503, "콜라", 2000), product(504, "단종 버거", 5000)})}});
    // The server's catalogue may name the platform in Latin letters: the page names it as the
    // program does everywhere.
    TOrderAgency *platform = OrderAgencies().GetOrderAgency(QStringLiteral("imtsoft"));
    ASSERT_NE(platform, nullptr);
    // The list of platforms is shared by the whole program, so the changed name would reach the
    // tests that run after this one.
    const QString catalogueName = platform->GetOrderAgencyName();
    platform->SetOrderAgencyName(QStringLiteral("IMT Soft"));
    // Runs at the end of the test even when an assertion leaves it early. The platform is looked
    // up again instead of using the earlier pointer, because the list may have been filled anew in
    // the meantime.
    const auto restore = qScopeGuard([&catalogueName] {
        if (TOrderAgency *again = OrderAgencies().GetOrderAgency(QStringLiteral("imtsoft")))
            again->SetOrderAgencyName(catalogueName);
    });
    UmShowStoreProducts open;
    WindowMessages::Send(open);
    ASSERT_TRUE(WaitShown(main)) << DumpLogs();
    TFendixButton *import = main.StoreProductsTitleBar()->ImportButton();
    // The counterpart of the demo store's check: a store linked to the platform does offer the
    // import.
    ASSERT_TRUE(import->isVisible());

    ClickOn(import);
    TFrameContentOrderAgencyStoreProducts *content = main.OrderAgencyProductsContent();
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(main.IsTopPage(content));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !content->DataProcessing(); }, 10000));
    // The read names both sides: the platform with the id the store has there, and the program's
    // own store id. The synchronisation further down must carry the same three values.
    const json read = Variables("orderAgencyStoreProducts").back()["conditions"];
    EXPECT_EQ(read["orderAgencyId"], "imtsoft");
    EXPECT_EQ(read["orderAgencyStoreId"], "IMT-104");
    EXPECT_EQ(read["storeId"], 104);

    // 11 platform items (8 new, 1 changed, 2 the same) and the store's removed one: 12 rows on two
    // pages; the title counts the 11 that stay.
    TFrameShowOrderAgencyStoreProducts *table = content->Table();
    // The rows include the product to be removed, which makes 12 and so two pages, while the title
    // counts what the store will have afterwards.
    EXPECT_EQ(table->TitleLabel()->Text(), QStringLiteral("전체 메뉴 11개"));
    EXPECT_EQ(table->PageCount(), 2);
    EXPECT_TRUE(table->PagePanel()->isVisible());
    TFrameEditOrderAgencyStoreProducts *review = content->Review();
    // Added: 8 items and 3 options; removed 1; changed 1; same 2.
    const int expected[] = {11, 1, 1, 2};
    // Against the store's four products, "감자튀김" differs in price, "단종 버거" is gone from the
    // platform and the other two are equal. The dividing line stands after the first three states
    // and not after the last.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(review->StateItems()[i]->isVisible()) << i;
        EXPECT_EQ(review->StateItems()[i]->CountLabel()->Text(),
                  QStringLiteral("%1개").arg(expected[i]));
        EXPECT_EQ(review->StateItems()[i]->BevelVisible(), i < 3) << i;
    }
    // What the store will hold after the import: 11 added, 1 changed and 2 unchanged make 14. The
    // removed one is left out.
    EXPECT_EQ(review->CountLabel()->Text(), QStringLiteral("14개"));
    EXPECT_TRUE(review->ConfirmButton()->isEnabled());
    // Checks the Korean name although the catalogue entry was set to a Latin one above, so the
    // page does not print the catalogue's name as it comes.
    EXPECT_EQ(review->TitleLabel()->Text(), QStringLiteral("아이엠티소프트에서 가져올 메뉴는 "));
    EXPECT_TRUE(review->NameLineLabel()->Text().contains(QStringLiteral("아이엠티소프트")))
        << review->NameLineLabel()->Text().toStdString();

    // The options: three new ones on one page.
    ClickOn(main.OrderAgencyProductsLeftMenu()->OptionsButton());
    ASSERT_TRUE(ProcessEventsUntil([&] { return !content->DataProcessing(); }, 10000));
    EXPECT_EQ(table->TitleLabel()->Text(), QStringLiteral("옵션 3개"));
    EXPECT_EQ(table->PageCount(), 1);
    EXPECT_FALSE(table->PagePanel()->isVisible());
    EXPECT_TRUE(main.OrderAgencyProductsLeftMenu()->OptionsButton()->Checked());

    // Two presses while the synchronisation waits: one request.
    Server->Control("delay",
                    {{"operationName", "synchronizeOrderAgencyStoreProducts"}, {"hold", true}});
    ClickOn(review->ConfirmButton());
    ASSERT_TRUE(ProcessEventsUntil(
        [] { return Server->Control("held", json::object())["held"] == 1; }, 10000));
    // The disabled button stops a press by the user. The direct call after it goes past the button
    // and so tests the page's own guard against a second run.
    EXPECT_FALSE(review->ConfirmButton()->isEnabled());
    content->ConfirmOrderAgencyStoreProduct();
    ClickOn(review->ConfirmButton());
    // The answer is let through only after the extra attempts, so they really fell into the time
    // when the first request was open.
    Server->Control("release", json::object());
    // The import page goes; the products page lists the store's new menu.
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return main.IsTopPage(main.StoreProductsContent()); }, 10000));
    ASSERT_TRUE(WaitShown(main)) << DumpLogs();
    // Counted at the end, after the page has changed, so a second request sent late would be seen
    // as well.
    ASSERT_EQ(Variables("synchronizeOrderAgencyStoreProducts").size(), 1u);
    const json sync = Variables("synchronizeOrderAgencyStoreProducts")[0]["conditions"];
    EXPECT_EQ(sync["orderAgencyId"], "imtsoft");
    EXPECT_EQ(sync["orderAgencyStoreId"], "IMT-104");
    EXPECT_EQ(sync["storeId"], 104);
    EXPECT_EQ(main.StoreProductsLeftMenu()->SelectedGroupId(), 0);
    // The store now has the platform's 11 items: the removed product is gone, and the three
    // options are not counted as products.
    EXPECT_EQ(main.StoreProductsContent()->ProductsTable()->TitleLabel()->Text(),
              QStringLiteral("전체 메뉴 11개"));
}

TEST_F(OrderAgencyMenuImport, AMenuLikeTheStoresOffersNoChangeAndAFailedReadOffersARetry)
{
    LinkBrisdeckStore(*Server);
    SignIn();
    TFrmMain main;
    ShowDemoWindow(main);
    ASSERT_TRUE(EnterBrisdeckStore()) << DumpLogs();
    Server->Control("fail", {{"operationName", "orderAgencyStoreProducts"}, {"status", 503}});
    WindowMessages::Send(UmShowStoreProducts());
    ASSERT_TRUE(WaitShown(main)) << DumpLogs();
    ClickOn(main.StoreProductsTitleBar()->ImportButton());
    TFrameContentOrderAgencyStoreProducts *content = main.OrderAgencyProductsContent();
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return content->Review()->ErrorFrame()->isVisible(); }, 10000))
        << DumpLogs();
    // After a failed read there is nothing to list. The table is hidden so that the error and its
    // retry button are not mixed with an empty list.
    EXPECT_EQ(content->Table()->PageCount(), 0);
    EXPECT_FALSE(content->Table()->Table()->isVisible());
    // The store holds the platform's menu already: the retry finds no change.
    const std::pair<const char *, int> items[] = {
        {"브리스덱 버거", 6500}, {"치즈 버거", 7000},   {"더블 버거", 8900}, {"치킨 버거", 6800},
        {"새우 버거", 7200},     {"불고기 버거", 6900}, {"감자튀김", 2500},  {"치즈스틱", 3000},
        {"어니언링", 3200},      {"콜라", 2000},        {"아이스티", 2500}};
    json products = json::array();
    int id = 600;
    // Gives the store the platform's 11 items with equal names and prices, under ids 600 to 610 of
    // its own. The import can therefore not be comparing ids to find out what is the same.
    for (const auto &[name, price] : items)
        products.push_back({{"storeProductId", id++},
                            {"storeId", 104},
                            {"categoryId", 1},
                            {"name", name},
                            {"price", price},
                            {"type", "FOOD"},
                            {"options", json::array()},
                            {"groups", json::array()}});
    const json options = json::array(
        {{{"storeProductOptionId", 700}, {"storeId", 104}, {"name", "패티 추가"}, {"price", 2000}},
         {{"storeProductOptionId", 701}, {"storeId", 104}, {"name", "치즈 추가"}, {"price", 700}},
         {{"storeProductOptionId", 702},
          {"storeId", 104},
          {"name", "베이컨 추가"},
          {"price", 1200}}});
    Server->Control("menu.replace",
                    {{"groups", json::array()}, {"options", options}, {"products", products}});
    ClickOn(content->Review()->RetryButton());
    // Before the retry the page is idle with no pages, so waiting for idle alone could end too
    // soon. A page count above 0 shows that the new read has been answered.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return !content->DataProcessing() && content->Table()->PageCount() > 0; }, 10000))
        << DumpLogs();
    EXPECT_FALSE(content->Review()->ErrorFrame()->isVisible());
    EXPECT_TRUE(content->Table()->Table()->isVisible());
    // Ten entries a page: the eleventh opens a second page.
    EXPECT_EQ(content->Table()->PageCount(), 2);
    // The states for added, removed and changed have nothing to count and are hidden. The fourth,
    // for unchanged entries, is left.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(content->Review()->StateItems()[i]->isVisible()) << i;
    EXPECT_TRUE(content->Review()->StateItems()[3]->isVisible());
    EXPECT_FALSE(content->Review()->StateItems()[3]->BevelVisible());
    // 11 items and 3 options, with none of them different.
    EXPECT_EQ(content->Review()->StateItems()[3]->CountLabel()->Text(), QStringLiteral("14개"));
    EXPECT_FALSE(content->Review()->HasChanges());
    EXPECT_FALSE(content->Review()->ConfirmButton()->isEnabled());
    // The button is disabled, so this press must do nothing. The short wait after it gives a
    // wrongly sent request time to be recorded.
    ClickOn(content->Review()->ConfirmButton());
    ProcessEventsFor(50);
    EXPECT_TRUE(Variables("synchronizeOrderAgencyStoreProducts").empty());
}

// Staff who go back from the import page while the synchronisation waits stay on the page they
// went back to: its answer takes away only the import page, and the products page lists the
// store's new menu.
TEST_F(OrderAgencyMenuImport, ASynchronisationAnsweredAfterStaffWentBackKeepsTheirPage)
{
    TFrmMain main;
    ASSERT_TRUE(OpenProductsPage(main)) << DumpLogs();
    TFrameContentOrderAgencyStoreProducts *content = HoldSynchronisation(main);
    ASSERT_NE(content, nullptr) << DumpLogs();
    ASSERT_TRUE(main.GoBack());
    ASSERT_TRUE(main.IsTopPage(main.StoreProductsContent()));
    // Counted after going back, so the wait below can be met only by a read that the
    // synchronisation's answer sets off.
    const std::size_t groupReads = Variables("storeProductGroups").size();

    Server->Control("release", json::object());
    // The import page's content is asked after it has been left. It has to stay alive for as long
    // as its request is open.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !content->DataProcessing(); }, 10000));
    // Checked as soon as the answer is in. Closing whatever page is on top, instead of the import
    // page itself, would take the products page away here.
    EXPECT_TRUE(main.IsTopPage(main.StoreProductsContent()));
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return Variables("storeProductGroups").size() > groupReads; }, 10000))
        << DumpLogs();
    ASSERT_TRUE(WaitShown(main)) << DumpLogs();
    EXPECT_TRUE(main.IsTopPage(main.StoreProductsContent()));
    EXPECT_EQ(main.StoreProductsLeftMenu()->SelectedGroupId(), 0);
    EXPECT_EQ(main.StoreProductsContent()->ProductsTable()->TitleLabel()->Text(),
              QStringLiteral("전체 메뉴 11개"));
}

// Staff who switch to the options while the synchronisation waits read the menu again: the page
// stays busy until the synchronisation answers, and a press meanwhile sends no second one.
TEST_F(OrderAgencyMenuImport, AReadWhileTheSynchronisationWaitsLeavesThePageBusy)
{
    TFrmMain main;
    ASSERT_TRUE(OpenProductsPage(main)) << DumpLogs();
    TFrameContentOrderAgencyStoreProducts *content = HoldSynchronisation(main);
    ASSERT_NE(content, nullptr) << DumpLogs();
    TFrameEditOrderAgencyStoreProducts *review = content->Review();
    // The number of reads answered so far. The page stays busy for another reason in this test, so
    // its busy state cannot show when the new read has ended.
    const int answered = content->MenuReadsAnswered();
    ClickOn(main.OrderAgencyProductsLeftMenu()->OptionsButton());
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return content->MenuReadsAnswered() == answered + 1; }, 10000))
        << DumpLogs();
    EXPECT_EQ(content->Table()->TitleLabel()->Text(), QStringLiteral("옵션 3개"));
    // There is something to import, so the button that is disabled two lines below is so because
    // of the open synchronisation and not for lack of changes.
    EXPECT_TRUE(review->HasChanges());
    // The read has been answered, yet the page is still busy. Ending a read must not clear the
    // state that the synchronisation holds.
    EXPECT_TRUE(content->DataProcessing());
    EXPECT_FALSE(review->ConfirmButton()->isEnabled());
    ClickOn(review->ConfirmButton());
    // As in the test above, the direct call goes past the disabled button to the page's own guard.
    content->ConfirmOrderAgencyStoreProduct();

    Server->Control("release", json::object());
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return main.IsTopPage(main.StoreProductsContent()); }, 10000));
    ASSERT_TRUE(WaitShown(main)) << DumpLogs();
    EXPECT_EQ(Variables("synchronizeOrderAgencyStoreProducts").size(), 1u);
    // Once the synchronisation has answered, nothing may keep the page marked as busy.
    EXPECT_FALSE(content->DataProcessing());
}

// Only the newest read of the platform's menu is shown: the items of an earlier read that
// answers late never take the place of the entries the table shows.
TEST_F(OrderAgencyMenuImport, AnEarlierReadAnsweringLateLeavesTheEntriesShown)
{
    TFrmMain main;
    ASSERT_TRUE(OpenProductsPage(main)) << DumpLogs();
    // Holds the first read, the one that opening the import page starts. The second read below is
    // answered while this one is held, so the hold must catch just that one request.
    Server->Control("delay", {{"operationName", "orderAgencyStoreProducts"}, {"hold", true}});
    ClickOn(main.StoreProductsTitleBar()->ImportButton());
    TFrameContentOrderAgencyStoreProducts *content = main.OrderAgencyProductsContent();
    ASSERT_NE(content, nullptr);
    ASSERT_TRUE(ProcessEventsUntil(
        [] { return Server->Control("held", json::object())["held"] == 1; }, 10000));
    const int answered = content->MenuReadsAnswered();
    ClickOn(main.OrderAgencyProductsLeftMenu()->OptionsButton());
    // The newer read alone settles the page: it counts as idle although the older read is still
    // open.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return content->MenuReadsAnswered() == answered + 1 && !content->DataProcessing(); },
        10000))
        << DumpLogs();
    TFrameShowOrderAgencyStoreProducts *table = content->Table();
    // The names are copied as text. The entries themselves may be replaced by a later read, and
    // pointers to them could not be compared afterwards.
    QStringList shown;
    for (const TOrderAgencyMenuEntry *entry : table->PageEntries())
        shown.append(entry->GetName());
    ASSERT_EQ(shown.size(), 3);
    const QString title = table->TitleLabel()->Text();

    Server->Control("release", json::object());
    // The late answer is counted even though it is not shown. Waiting for the second count makes
    // sure it has been handled before the rows are compared; otherwise the test could pass just by
    // being too early.
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return content->MenuReadsAnswered() == answered + 2; }, 10000));
    QStringList after;
    for (const TOrderAgencyMenuEntry *entry : table->PageEntries())
        after.append(entry->GetName());
    EXPECT_EQ(after, shown);
    EXPECT_EQ(table->TitleLabel()->Text(), title);
    // The late answer must not put the page back into its busy state either.
    EXPECT_FALSE(content->DataProcessing());
}

} // namespace

namespace {

// ---- Pictures --------------------------------------------------------------------------------

class StoreProductsShots : public TMainWindowTest,
                           public ::testing::WithParamInterface<TMainWindowShot>
{
};

TEST_P(StoreProductsShots, ThePageTheGroupPopupsAndTheImport)
{
    // One window size and style set per run; both become part of the picture names, so the runs do
    // not overwrite each other's files.
    const TMainWindowShot &shot = GetParam();
    LinkBrisdeckStore(*Server);
    {
        const std::unique_ptr<TFrmMain> shown = ShowShotWindow(shot);
        TFrmMain &main = *shown;
        const QString size = QLatin1String(shot.Size);
        const QString set = QString::fromLatin1(shot.Set);
        // Built on the page's own busy state, so it serves the products as well as the options
        // view, where the fixture's helper asks the products table.
        const auto wait = [&] {
            return ProcessEventsUntil(
                [&] {
                    return !main.StoreProductsLeftMenu()->Reading()
                           && !main.StoreProductsContent()->DataUpdating();
                },
                10000);
        };
        UmShowStoreProducts open;
        // Group 3 is the group the rename popup works on later, so this message is kept and sent
        // again after the other pictures.
        open.GroupId = 3;
        WindowMessages::Send(open);
        ASSERT_TRUE(wait());
        main.StoreProductsContent()->ProductsTable()->ClickRow(0);
        ASSERT_TRUE(wait());
        // The data is there, but painting may lag behind it. The short pause lets the window
        // settle before the picture is taken.
        ProcessEventsFor(100);
        ShootWindow(QStringLiteral("stores"), QStringLiteral("products_page_") + size, set, &main);
        // The product editor's category list, open.
        TFendixDropDownItemBox *categories =
            main.StoreProductsContent()->ProductEditor()->CategoryBox();
        categories->SetOpened(true);
        ProcessEventsFor(100);
        ShootWindow(QStringLiteral("stores"), QStringLiteral("category_list_") + size, set, &main);
        // Closed again so that the open list does not cover the next pictures or take their
        // clicks.
        categories->SetOpened(false);
        // A product with two options.
        UmShowStoreProducts chicken;
        chicken.GroupId = 2;
        WindowMessages::Send(chicken);
        ASSERT_TRUE(wait());
        main.StoreProductsContent()->ProductsTable()->ClickRow(0);
        ASSERT_TRUE(wait());
        ProcessEventsFor(100);
        ShootWindow(QStringLiteral("stores"), QStringLiteral("product_options_") + size, set,
                    &main);
        // Back to group 3. The rename below tries "치킨", which is the name of group 2; with that
        // group still selected it would be its own name and would not be refused.
        WindowMessages::Send(open);
        ASSERT_TRUE(wait());
        // A search that finds nothing.
        TypeInto(main.StoreProductsTitleBar()->KeywordEdit(), QStringLiteral("없는 메뉴"));
        LeaveBox(main.StoreProductsTitleBar()->KeywordEdit());
        ASSERT_TRUE(wait());
        ProcessEventsFor(100);
        ShootWindow(QStringLiteral("stores"), QStringLiteral("products_search_") + size, set,
                    &main);
        // The search box and (below) the group's name box keep their text at least 12 design
        // pixels in from their border (the windows scale up, never down).
        EXPECT_EQ(EditTextsNearTheBorder(main.StoreProductsTitleBar(), 12),
                  std::vector<std::string>{});
        // The search is cleared before the popups, so the page behind them lists the group again
        // and not an empty result.
        TypeInto(main.StoreProductsTitleBar()->KeywordEdit(), QString());
        LeaveBox(main.StoreProductsTitleBar()->KeywordEdit());
        ASSERT_TRUE(wait());
        // The group popups: a duplicate name refused, then the delete question.
        WhenReady<TFrmEditStoreProductGroup>(
            [](TFrmEditStoreProductGroup *APopup) {
                // True once the confirm below has been refused: the popup is idle and its box is
                // marked invalid, which is the state the picture is meant to show.
                return !APopup->Updating() && !APopup->NameEdit()->IsValid();
            },
            [&](TFrmEditStoreProductGroup *APopup) {
                ProcessEventsFor(200);
                ShootWindow(QStringLiteral("stores"), QStringLiteral("group_rename_") + size, set,
                            APopup);
                EXPECT_EQ(EditTextsNearTheBorder(APopup, 12), std::vector<std::string>{});
                // Cancelled after the picture, so the group keeps its name for the delete popup
                // that follows.
                ClickOn(APopup->CancelButton());
            });
        EXPECT_TRUE(ClickInPopup<TFrmEditStoreProductGroup>(
            main.StoreProductsContent()->ProductsTable()->ModifyGroupButton(),
            [](TFrmEditStoreProductGroup *APopup) {
                TypeInto(APopup->NameEdit(), QStringLiteral("치킨"));
                return APopup->ConfirmButton();
            }));
        EXPECT_TRUE(ClickInPopup<TFrmDeleteStoreProductGroup>(
            main.StoreProductsContent()->ProductsTable()->DeleteGroupButton(),
            [&](TFrmDeleteStoreProductGroup *APopup) {
                ShootWindow(QStringLiteral("stores"), QStringLiteral("group_delete_") + size, set,
                            APopup);
                // The popup is shot and cancelled; the group and its products stay as they are.
                return APopup->CancelButton();
            }));
        // The options view.
        ClickOn(main.StoreProductsLeftMenu()->OptionsButton());
        ASSERT_TRUE(wait());
        ProcessEventsFor(300);
        ShootWindow(QStringLiteral("stores"), QStringLiteral("products_options_") + size, set,
                    &main);
        // The import of the Brisdeck store.
        UmChangeCurrentStore change;
        change.StoreId = 104;
        WindowMessages::Send(change);
        ASSERT_TRUE(
            ProcessEventsUntil([] { return CurrentUser()->CurrentStoreId() == 104; }, 20000));
        // Opens the import page by message, without the button in the title bar. The store has to
        // be switched first, since the import belongs to the linked store.
        WindowMessages::Send(UmShowOrderAgencyProducts());
        TFrameContentOrderAgencyStoreProducts *import = main.OrderAgencyProductsContent();
        ASSERT_NE(import, nullptr);
        ASSERT_TRUE(ProcessEventsUntil([&] { return !import->DataProcessing(); }, 10000));
        ProcessEventsFor(300);
        ShootWindow(QStringLiteral("stores"), QStringLiteral("import_") + size, set, &main);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, StoreProductsShots, MainWindowShots(), MainWindowShotName);

} // namespace
