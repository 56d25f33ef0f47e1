// The order products picker against the stand-in, offscreen with real clicks and keys: the
// group menu's pages, the grid's pages and keyword, the empty store and a failed read, a line's
// options chosen in the chooser, the question before changed lines are dropped, and finishing a
// sheet or a changed order (its price popup). A main-window double routes the picker's messages as
// the main window does.

#include "support/OrderWindowTestSupport.h"

#include "EventWaits.h"
#include "MainWindowDouble.h"
#include "StandInSessions.h"
#include "TestServer.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixPaginations.h"
#include "UFendixPanels.h"
#include "UFendixTableViews.h"
#include "UFrameEditOrderProducts.h"
#include "UFrameNoResult.h"
#include "UFrameOrderProductItem.h"
#include "UFrameOrderProductsPicker.h"
#include "UFrmConfirmChangedProducts.h"
#include "UFrmModifyPrice.h"
#include "UFrmSelectOrderProductOptions.h"
#include "UFrmToastMessage.h"
#include "ULocaleFormats.h"
#include "UOrders.h"
#include "UStoreProducts.h"
#include "UTypes.Messages.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using namespace order_window_test;

namespace {

// The three frames tile the 1024 by 728 host without overlap: the menu takes 200 by 728 on the
// left, the title bar 824 by 56 to its right, and the content the remaining 824 by 672 below the
// title. The menu's height matters to the paging test, which needs fewer than 30 groups on one
// page.
constexpr int kMenuWidth = 200;
constexpr int kTitleHeight = 56;

// Joins the menu, title bar and content frames through messages instead of direct calls: a frame
// sends a message, Main catches it and either refreshes the other frames or adds a word to Went. A
// test sets the server's menu, calls Open(), drives the frames with clicks and then reads Went,
// the editor's working lines or Sheet. Frame calls that start a read need WaitForGrid() before the
// grid is looked at.
class PickerServer : public OrderWindowTest
{
protected:
    // The session must start before any frame exists, because the frames read from it. If that
    // assertion fails, SetUp returns early and TearDown still runs, which is why the frame
    // pointers start as null and deleting them then does nothing.
    void SetUp() override
    {
        OrderWindowTest::SetUp();
        Clock.reset();
        ASSERT_TRUE(Session.Start());
        Host = MakeFrameHost(1024, 728);
        TFendixFormBase::SetMainForm(Host.get());
        Menu = TFrameLeftMenuOrderProducts::Attach(Host.get());
        Title = TFrameTitleBarOrderProducts::Attach(Host.get(), 0);
        Content = TFrameContentOrderProducts::Attach(Host.get(), 0);
        Menu->setGeometry(0, 0, kMenuWidth, 728);
        Title->setGeometry(kMenuWidth, 0, 1024 - kMenuWidth, kTitleHeight);
        Content->setGeometry(kMenuWidth, kTitleHeight, 1024 - kMenuWidth, 728 - kTitleHeight);
        // The casts give the braced list one element type. The three frames are of different
        // classes, and a range-for over mixed pointer types would not compile.
        for (QWidget *frame : {static_cast<QWidget *>(Menu), static_cast<QWidget *>(Title),
                               static_cast<QWidget *>(Content)})
            frame->show();
        Host->show();
        // The main window's routing of the picker's messages.
        Main.On<UmRefreshOrderProductsLeftMenu>([this](UmRefreshOrderProductsLeftMenu &AMsg) {
            Menu->RefreshContents(AMsg.GroupId, AMsg.Keyword, -1, true);
            return TLResult(1);
        });
        // One message feeds two frames, so the title's keyword and the grid's filter stay in step.
        // WaitForGrid() counts this same message to know that the first read was asked for.
        Main.On<UmRefreshOrderProducts>([this](UmRefreshOrderProducts &AMsg) {
            Title->RefreshContents(AMsg.Keyword);
            Content->RefreshContents(AMsg.GroupId, AMsg.GroupName, AMsg.Keyword);
        });
        // These four record where the picker wanted to go and do nothing else, so the frames stay
        // in place after a "back" and can still be inspected. Tests compare the whole vector, so
        // an extra or reordered message fails them.
        Main.On<UmGoBack>([this](UmGoBack &) { Went.push_back("back"); });
        Main.On<UmSaveNewOrders>([this](UmSaveNewOrders &) { Went.push_back("save"); });
        Main.On<UmShowCreateOrders>([this](UmShowCreateOrders &) { Went.push_back("sheets"); });
        Main.On<UmShowStoreProducts>([this](UmShowStoreProducts &) { Went.push_back("menu"); });
        // A new sheet: id 0 and no order lines. Tests that expect zero lines, or that nothing
        // changed, rely on this starting point.
        Sheet = MakeOrder({{"orderId", 0},
                           {"orderType", "STORE_ORDER"},
                           {"orderAgencyId", "self"},
                           {"status", "CREATED"},
                           {"serveType", "DELIVERY"}});
    }

    // The order matters. The session goes idle while the frames still exist, and the frames are
    // deleted before their host. Content got Sheet as a raw pointer, so it goes while Sheet, a
    // member, is still alive. The main form pointer is cleared before the host it points to is
    // destroyed.
    void TearDown() override
    {
        TStandInSession::WaitForIdle();
        TFrmToastMessage::FreeToast();
        delete Content;
        delete Title;
        delete Menu;
        TFendixFormBase::SetMainForm(nullptr);
        Host.reset();
        OrderWindowTest::TearDown();
    }

    // Opens the picker on the sheet as the main window does, and waits for the grid.
    void Open()
    {
        // The order is set before the groups are read, so the editor already has its lines when
        // the menu's refresh message reaches the content frame.
        Content->SetOrder(Sheet.get(), TEditType::edtCreate, TOrderModifyType::omtNone);
        Menu->RefreshStoreProductGroups();
        // A failed assertion here returns from Open() alone; the test that called it carries on
        // with its next statement.
        ASSERT_TRUE(WaitForGrid());
    }

    // The message count covers the moment after Open() has asked for the groups but before the
    // grid has begun to load: without it, an idle grid would pass at once. The tests do not reset
    // the count, so later waits rest on the loading flag and the skeleton.
    bool WaitForGrid()
    {
        return ProcessEventsUntil([this] {
            return !Grid()->Loading() && !Grid()->Skeleton()->isVisible()
                   && Main.Count(UmRefreshOrderProducts::Id) > 0;
        });
    }

    // 30 groups; group 5 holds 23 products named "메뉴 n" (every third "치킨 n"); product 1 has
    // the options 21 and 22.
    void BigMenu()
    {
        // Ids run from 1 and sort from 0, so group g sits at index g - 1: group 5 is at index 4,
        // which the grid test uses to work out its menu page.
        json groups = json::array();
        for (int g = 1; g <= 30; ++g)
            groups.push_back({{"storeProductGroupId", g},
                              {"storeId", 101},
                              {"name", "그룹 " + std::to_string(g)},
                              {"sort", g - 1},
                              {"isDefault", g == 1}});
        json products = json::array();
        // All products are in group 5, which leaves the other 29 groups empty. The numbers behind
        // the tests: 23 products make pages of 10, 10 and 3, and the multiples of three (3, 6, up
        // to 21) give seven names with the keyword "치킨". Product p costs 1000 * p.
        for (int p = 1; p <= 23; ++p)
            products.push_back(
                {{"storeProductId", p},
                 {"storeId", 101},
                 {"categoryId", 1},
                 {"name", (p % 3 == 0 ? "치킨 " : "메뉴 ") + std::to_string(p)},
                 {"price", 1000 * p},
                 {"type", "FOOD"},
                 {"options", p == 1 ? json::array({21, 22}) : json::array()},
                 {"groups", json::array({{{"storeProductGroupId", 5}, {"sort", p}}})}});
        const json options = json::array(
            {{{"storeProductOptionId", 21}, {"storeId", 101}, {"name", "치즈"}, {"price", 500}},
             {{"storeProductOptionId", 22}, {"storeId", 101}, {"name", "콜라"}, {"price", 1000}}});
        // The frames see the new menu at their next read, so call this before Open() or follow it
        // with a refresh.
        Session.Server().Control(
            "menu.replace", {{"groups", groups}, {"options", options}, {"products", products}});
    }

    TFrameShowOrderProducts *Grid() const { return Content->Grid(); }
    TFrameEditOrderProducts *Editor() const { return Content->Editor(); }
    // Returns an empty string when no toast exists, so a comparison with an expected message fails
    // cleanly instead of dereferencing null.
    static QString Toast()
    {
        const TFrmToastMessage *toast = TFrmToastMessage::Instance();
        return toast != nullptr ? toast->Message() : QString();
    }

    TStandInSession Session;
    TMainWindowDouble Main;
    std::unique_ptr<TFrameHost> Host;
    // The three frames are raw pointers that TearDown deletes by hand; Host and Sheet are owned by
    // their unique_ptr.
    TFrameLeftMenuOrderProducts *Menu = nullptr;
    TFrameTitleBarOrderProducts *Title = nullptr;
    TFrameContentOrderProducts *Content = nullptr;
    std::unique_ptr<TOrder> Sheet;
    std::vector<std::string> Went;
};

TEST_F(PickerServer, TheGroupMenuPagesThroughThirtyGroupsWithButtonsReused)
{
    BigMenu();
    Open();
    EXPECT_TRUE(Menu->AllButton()->Checked());
    // The page size is asked of the menu, since it depends on how many buttons fit. The two
    // assertions keep the test meaningful: with 30 or more on a page there would be nothing to
    // page through.
    const int perPage = Menu->GroupsPerPage();
    ASSERT_GT(perPage, 1);
    ASSERT_LT(perPage, 30);
    // Division rounded up: with 12 buttons to a page, (30 + 11) / 12 gives 3 pages.
    EXPECT_EQ(Menu->PageCount(), (30 + perPage - 1) / perPage);
    EXPECT_TRUE(Menu->NextButton()->isVisible());
    EXPECT_FALSE(Menu->PrevButton()->isEnabled());
    ASSERT_EQ(Menu->ShownGroupButtons().size(), perPage);
    EXPECT_EQ(Menu->ShownGroupButtons().front()->Text(), QStringLiteral("그룹 1"));

    ClickOn(Menu->NextButton());
    EXPECT_EQ(Menu->PageIndex(), 1);
    EXPECT_EQ(Menu->ShownGroupButtons().front()->Text(),
              QStringLiteral("그룹 %1").arg(perPage + 1));
    // To the last page and back: the buttons of the first page are reused.
    while (Menu->NextButton()->isEnabled())
        ClickOn(Menu->NextButton());
    EXPECT_EQ(Menu->PageIndex(), Menu->PageCount() - 1);
    EXPECT_EQ(Menu->ShownGroupButtons().back()->Text(), QStringLiteral("그룹 30"));
    // What remains after the full pages: with 12 to a page and 3 pages, 30 - 24 = 6. When the size
    // divides evenly, as with 10, it gives a full page of 10.
    EXPECT_EQ(Menu->ShownGroupButtons().size(), 30 - perPage * (Menu->PageCount() - 1));
    // Checked after every page has been visited: a menu that made new buttons for each page would
    // by now count more than one page of them.
    EXPECT_EQ(Menu->MadeButtonCount(), perPage);
    // "All": the grid holds every product, the first page of ten.
    EXPECT_EQ(Grid()->TitleLabel()->Text(),
              AmountText(QStringLiteral("formats.all-product-count"), {23}));
    EXPECT_EQ(Grid()->PageProducts().size(), 10);
}

TEST_F(PickerServer, TheGridPagesThroughAGroupAndFindsTheClickedProductAgain)
{
    BigMenu();
    Open();
    // Group 5 lies on the page that holds it; the menu moves there when it is chosen.
    const int perPage = Menu->GroupsPerPage();
    // Group 5 is at index 4, so 4 / perPage is its zero-based page: page 0 with 12 to a page,
    // where no click is made, or page 1 with 3 to a page.
    while (Menu->PageIndex() < 4 / perPage)
        ClickOn(Menu->NextButton());
    // The buttons are shared between pages and found by their text. The pointer stays good for the
    // second click below because the menu is not paged in between.
    TFendixButton *group5 = nullptr;
    for (TFendixButton *button : Menu->ShownGroupButtons())
        if (button->Text() == QStringLiteral("그룹 5"))
            group5 = button;
    ASSERT_NE(group5, nullptr);
    ClickOn(group5);
    ASSERT_TRUE(WaitForGrid());
    EXPECT_EQ(Menu->SelectedGroupId(), 5);
    EXPECT_TRUE(group5->Checked());
    EXPECT_FALSE(Menu->AllButton()->Checked());
    EXPECT_EQ(Grid()->TitleLabel()->Text(), QStringLiteral("그룹 5"));
    EXPECT_EQ(Grid()->PageCount(), 3);
    EXPECT_TRUE(Grid()->Pagination()->isVisible());
    // Pages count from zero, so this is the last one, holding products 21, 22 and 23. Row 1 is
    // therefore product 22.
    Grid()->ShowPage(2);
    ASSERT_EQ(Grid()->PageProducts().size(), 3);
    Grid()->ClickRow(1);
    ASSERT_EQ(Editor()->WorkingLines().Count(), 1);
    EXPECT_EQ(Editor()->WorkingLines().GetItem(0)->GetStoreProductId(), 22);
    Grid()->ClickRow(1);
    EXPECT_EQ(Editor()->WorkingLines().GetItem(0)->GetQuantity(), 2) << "one line, two units";

    // Read again: the page of the product clicked before, focused.
    ClickOn(group5);
    ASSERT_TRUE(WaitForGrid());
    // Product 22 is at index 21 of the group: 21 / 10 gives page 2 and 21 % 10 gives row 1. A
    // refresh that simply went back to the start would show page 0.
    EXPECT_EQ(Grid()->PageIndex(), 2);
    EXPECT_EQ(Grid()->Table()->FocusedIndex(), 1);

    // A keyword keeps the group: its products whose names hold it, titled with the count.
    TypeInto(Title->KeywordEdit(), QStringLiteral("치킨"));
    // The search starts when the edit loses focus, so typing alone would leave the old results in
    // the grid.
    LeaveBox(Title->KeywordEdit());
    ASSERT_TRUE(WaitForGrid());
    EXPECT_EQ(Menu->SelectedGroupId(), 5);
    // The seven multiples of three up to 23, which fit on a single page of ten.
    EXPECT_EQ(Grid()->PageProducts().size(), 7);
    EXPECT_EQ(Grid()->TitleLabel()->Text(),
              FormatLocaleTexts(T("text.Stores.StoreProducts.Commons.SearchResult"),
                                {QStringLiteral("치킨"), QStringLiteral("7")}));
    // Nothing found: the no-result line with the keyword.
    TypeInto(Title->KeywordEdit(), QStringLiteral("피자"));
    LeaveBox(Title->KeywordEdit());
    ASSERT_TRUE(WaitForGrid());
    EXPECT_TRUE(Grid()->NoResult()->isVisible());
    EXPECT_EQ(Grid()->NoResult()->KeywordLabel()->Text(), QStringLiteral("'피자'"));
    EXPECT_FALSE(Grid()->Table()->isVisible());
}

TEST_F(PickerServer, AStoreWithoutProductsShowsTheEmptyStateAndAFailedReadSaysSo)
{
    Session.Server().Control(
        "menu.replace",
        {{"groups", json::array()}, {"options", json::array()}, {"products", json::array()}});
    Open();
    EXPECT_TRUE(Content->EmptyState()->isVisible());
    ClickOn(Content->AddStoreProductButton());
    // The click is merely recorded by the main window double, so the picker remains and the rest
    // of the test goes on with the same frames.
    EXPECT_EQ(Went, std::vector<std::string>{"menu"});

    BigMenu();
    // The refusal is spent on one read: the identical refresh further down succeeds without
    // anything being lifted.
    Session.Server().Control("menu.refuse", {{"operation", "storeProducts"}});
    Content->RefreshContents(0, QStringLiteral("전체"), {});
    ASSERT_TRUE(ProcessEventsUntil([this] { return !Grid()->Loading(); }));
    EXPECT_EQ(Toast(), T("errors.store-product.read-error"));
    EXPECT_FALSE(Grid()->Table()->isVisible());
    EXPECT_TRUE(Grid()->PageProducts().isEmpty());
    // The picker stays usable: the next read fills the grid.
    Content->RefreshContents(0, QStringLiteral("전체"), {});
    ASSERT_TRUE(WaitForGrid());
    EXPECT_FALSE(Grid()->PageProducts().isEmpty());
}

TEST_F(PickerServer, ALinesOptionsAreChosenInTheChooser)
{
    Open(); // the fixture menu: 양념치킨 (11) with 치즈 500 and 콜라 1,000
    const QList<const TStoreProduct *> products = Grid()->PageProducts();
    int row = -1;
    // The row is looked up by product id, so the test does not depend on the order in which the
    // grid lists the fixture menu.
    for (int i = 0; i < products.size(); ++i)
        if (products[i]->GetStoreProductId() == 11)
            row = i;
    ASSERT_GE(row, 0);
    Grid()->ClickRow(row);
    ASSERT_EQ(Editor()->ShownLines().size(), 1);
    TFrameOrderProductItem *line = Editor()->ShownLines().front();
    bool chosen = false;
    // Registered before the click that leads to the chooser, since the callback runs from the
    // event loop once the chooser's opening transition has ended. A failed assertion inside leaves
    // just the lambda, so chosen stays false and the wait below fails the test.
    WhenReady<TFrmSelectOrderProductOptions>(
        [](TFrmSelectOrderProductOptions *A) { return !A->IsTransitionRunning(); },
        [&](TFrmSelectOrderProductOptions *AChooser) {
            const QList<TFrameSelectOrderProductOptionItem *> rows = AChooser->ShownRows();
            ASSERT_EQ(rows.size(), 2);
            EXPECT_EQ(rows[0]->NameLabel()->Text(), QStringLiteral("치즈"));
            // Confirm follows the difference between the ticks and the line's present options, not
            // the fact that something was clicked. Ticking and unticking the same row therefore
            // disables it again.
            EXPECT_FALSE(AChooser->ConfirmButton()->isEnabled());
            ClickOn(rows[0]->NameLabel());
            EXPECT_TRUE(rows[0]->GetChecked());
            EXPECT_TRUE(AChooser->ConfirmButton()->isEnabled());
            ClickOn(rows[0]->CheckBox());
            EXPECT_FALSE(rows[0]->GetChecked());
            EXPECT_FALSE(AChooser->ConfirmButton()->isEnabled()) << "back as the line was";
            ClickOn(rows[1]->NameLabel());
            chosen = true;
            ClickOn(AChooser->ConfirmButton());
        });
    ClickOn(line->NameLabel());
    ASSERT_TRUE(ProcessEventsUntil([&] { return chosen && !Editor()->Loading(); }));
    const TOrderProduct *working = Editor()->WorkingLines().GetItem(0);
    ASSERT_EQ(working->OrderProductOptions().Count(), 1);
    EXPECT_EQ(working->OrderProductOptions().GetItem(0)->GetName(), QStringLiteral("콜라"));
    // 8,000 for the product and 1,000 for the option. The option counts per unit, so two units
    // make 2 * 9,000 = 18,000, and without the option 2 * 8,000 = 16,000.
    EXPECT_EQ(working->GetTotalPrice(), 9000);
    // The row frame is fetched again after the chooser, so the checks look at what the editor
    // shows now and not at a frame from before the options changed.
    line = Editor()->ShownLines().front();
    ASSERT_EQ(line->ShownOptions().size(), 1);
    EXPECT_EQ(line->ShownOptions().front()->PriceLabel()->Text(),
              QStringLiteral("+ ") + CurrencyText(1000));
    ClickOn(line->IncreaseButton());
    EXPECT_EQ(working->GetTotalPrice(), 18000);
    EXPECT_EQ(Editor()->TotalLabel()->Text(), CurrencyText(18000));
    // The option's own delete.
    ClickOn(line->ShownOptions().front()->DeleteButton());
    EXPECT_EQ(Editor()->WorkingLines().GetItem(0)->OrderProductOptions().Count(), 0);
    EXPECT_EQ(Editor()->TotalLabel()->Text(), CurrencyText(16000));
}

// A line before the chosen one deleted while the chosen line's menu item is read: the options
// are chosen for the line that was clicked, never for the one that took its place.
TEST_F(PickerServer, TheOptionsGoToTheClickedLineWhenALineBeforeItWasDeleted)
{
    BigMenu();
    Open();
    const QList<const TStoreProduct *> products = Grid()->PageProducts();
    int withOptions = -1;
    QList<int> plain;
    for (int i = 0; i < products.size(); ++i) {
        if (products[i]->GetStoreProductId() == 1)
            withOptions = i;
        else
            plain.append(i);
    }
    ASSERT_GE(withOptions, 0);
    ASSERT_GE(plain.size(), 2);
    // The click order sets the line order: a plain product, the one with options, another plain
    // one. The line to be clicked is thus at index 1 with a neighbour on either side.
    Grid()->ClickRow(plain[0]);
    Grid()->ClickRow(withOptions);
    Grid()->ClickRow(plain[1]);
    ASSERT_EQ(Editor()->ShownLines().size(), 3);
    // Holds the product's read at the server, which keeps the gap between the click and the
    // chooser open for as long as the test needs. It must be set before the click that sends the
    // read.
    Session.Server().Control("delay", {{"operationName", "storeProduct"}, {"hold", true}});
    ClickOn(Editor()->ShownLines()[1]->NameLabel());
    // Waits until the server really holds the request. Deleting earlier could happen before the
    // read was sent, and the case would not be tested.
    ASSERT_TRUE(ProcessEventsUntil([this] { return Session.Server().Control("held")["held"] == 1; },
                                   10000));
    // The clicked line moves from index 1 to 0 and the second plain line takes index 1. Code that
    // remembered the index would now give the options to the wrong line.
    ClickOn(Editor()->ShownLines()[0]->DeleteButton());
    ASSERT_EQ(Editor()->WorkingLines().Count(), 2);
    QStringList offered;
    // Set up before the release, so the chooser cannot open before its callback is waiting.
    WhenReady<TFrmSelectOrderProductOptions>(
        [](TFrmSelectOrderProductOptions *A) { return !A->IsTransitionRunning(); },
        [&](TFrmSelectOrderProductOptions *AChooser) {
            const QList<TFrameSelectOrderProductOptionItem *> rows = AChooser->ShownRows();
            for (const TFrameSelectOrderProductOptionItem *row : rows)
                offered.append(row->NameLabel()->Text());
            ASSERT_EQ(rows.size(), 2);
            ClickOn(rows[1]->NameLabel());
            ClickOn(AChooser->ConfirmButton());
        });
    Session.Server().Control("release");
    ASSERT_TRUE(ProcessEventsUntil([&] { return !offered.isEmpty() && !Editor()->Loading(); }));
    EXPECT_EQ(offered, (QStringList{QStringLiteral("치즈"), QStringLiteral("콜라")}));
    const TOrderProductList &lines = Editor()->WorkingLines();
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines.GetItem(0)->GetStoreProductId(), 1);
    ASSERT_EQ(lines.GetItem(0)->OrderProductOptions().Count(), 1);
    EXPECT_EQ(lines.GetItem(0)->OrderProductOptions().GetItem(0)->GetName(),
              QStringLiteral("콜라"));
    EXPECT_EQ(lines.GetItem(1)->OrderProductOptions().Count(), 0);
    // The plain line that moved into index 1 still costs its bare product price, so no option
    // reached it or its total.
    EXPECT_EQ(lines.GetItem(1)->GetTotalPrice(), products[plain[1]]->GetPrice());
}

TEST_F(PickerServer, LeavingWithChangedLinesAsksFirst)
{
    Open();
    ASSERT_FALSE(Grid()->PageProducts().isEmpty());
    // Added and deleted again: nothing changed, nothing asked.
    Grid()->ClickRow(0);
    ClickOn(Editor()->ShownLines().front()->DeleteButton());
    EXPECT_TRUE(Editor()->WorkingLines().Count() == 0);
    // The check compares the lines themselves, not whether anything was touched: the sheet had no
    // lines and the editor has none again.
    EXPECT_TRUE(Content->CanRemoveFrame());
    EXPECT_FALSE(VisibleTopLevel<TFrmConfirmChangedProducts>());

    // Leaving cleared the grid; shown again, a product is added.
    Content->RefreshContents(0, QStringLiteral("전체"), {});
    ASSERT_TRUE(WaitForGrid());
    Grid()->ClickRow(0);
    // CanRemoveFrame() asks the question itself and returns after the answer, so the click on the
    // popup has to be arranged beforehand. Each WhenShown here answers one popup, hence the second
    // one for the confirm.
    WhenShown<TFrmConfirmChangedProducts>(
        [](TFrmConfirmChangedProducts *A) { ClickOn(A->CancelButton()); });
    EXPECT_FALSE(Content->CanRemoveFrame());
    EXPECT_EQ(Editor()->WorkingLines().Count(), 1) << "cancel stays with the changes";
    WhenShown<TFrmConfirmChangedProducts>(
        [](TFrmConfirmChangedProducts *A) { ClickOn(A->ConfirmButton()); });
    EXPECT_TRUE(Content->CanRemoveFrame());
    EXPECT_EQ(Sheet->OrderProducts().Count(), 0) << "the sheet keeps its lines";
}

TEST_F(PickerServer, FinishingASheetHandsTheLinesBackAndGoesBack)
{
    Open();
    Grid()->ClickRow(0);
    Grid()->ClickRow(1);
    ClickOn(Editor()->ShownLines().front()->IncreaseButton());
    // Taken before finishing, because the finished sheet is compared with what the editor showed
    // at that time. The first line has two units, so a total that ignored quantity would differ.
    const std::int64_t total = Editor()->WorkingLines().TotalPrice();
    ClickOn(Editor()->FinishButton());
    // The order is part of the check. The extra parentheses keep the commas inside the braces from
    // being read as separate macro arguments.
    EXPECT_EQ((Went), (std::vector<std::string>{"save", "back", "sheets"}));
    EXPECT_EQ(Sheet->OrderProducts().Count(), 2);
    EXPECT_EQ(Sheet->GetActualPayPrice(), total);
    EXPECT_EQ(Sheet->GetTotalPayPrice(), total);
    // Once finished, the lines count as handed over, so leaving asks nothing; no answer to a popup
    // is prepared here.
    EXPECT_TRUE(Content->CanRemoveFrame());
}

// A changed order finished in the picker: the price popup opens on the new lines' total, and its
// modify writes the order. Prepaid is money already received and never grows: a delivery order
// paid ahead opens without a kind and waits until staff say how the rest is paid (here prepaid
// as before and the rest at the door); an order paid at the door keeps its kind; a packing order,
// whose kinds cannot be chosen, opens on its prepaid and the rest by card.
TEST_F(PickerServer, FinishingAChangedOrderNeverGrowsItsPrepaid)
{
    struct TCase
    {
        const char *Name;
        const char *ServeType;
        std::int64_t Prepaid, Card, Cash;
        bool ModifiesAtOnce; // the popup's modify may be pressed as it opens
        bool RestByCash;     // else by card, where staff split it or the popup does
    };
    // Each case was paid 8,000 in total, so the cases differ just in how that sum was split and
    // how the order is served.
    const TCase cases[] = {
        {"DeliveryPrepaid", "DELIVERY", 8000, 0, 0, false, false},
        {"DeliveryPrepaidAndCash", "DELIVERY", 3000, 0, 5000, false, true},
        {"DeliveryCard", "DELIVERY", 0, 8000, 0, true, false},
        {"DeliveryCash", "DELIVERY", 0, 0, 8000, true, true},
        {"PackingPrepaid", "PACKING", 8000, 0, 0, true, false},
    };
    Main.On<UmModifyOrderDetails>([this](UmModifyOrderDetails &) { Went.push_back("modify"); });
    // Opened once on the empty sheet to fill the grid. Each round then swaps in its own order
    // through SetOrder and uses the same grid rows.
    Open();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Went is compared as a whole for each case, so the words of the previous round must go.
        Went.clear();
        const std::int64_t paid = c.Prepaid + c.Card + c.Cash;
        const auto order = MakeOrder({{"orderId", 5001},
                                      {"orderType", "STORE_ORDER"},
                                      {"orderAgencyId", "self"},
                                      {"status", "ACCEPTED"},
                                      {"serveType", c.ServeType},
                                      {"orderProducts", json::array({{{"orderProductId", 9},
                                                                      {"storeProductId", 9001},
                                                                      {"name", "기존 메뉴"},
                                                                      {"type", "FOOD"},
                                                                      {"unitPrice", paid},
                                                                      {"quantity", 1},
                                                                      {"totalPrice", paid}}})},
                                      {"actualPayPrice", paid},
                                      {"totalPayPrice", paid},
                                      {"prepaidPrice", c.Prepaid},
                                      {"paymentCardPrice", c.Card},
                                      {"paymentCashPrice", c.Cash}});
        Content->SetOrder(order.get(), TEditType::edtModify, TOrderModifyType::omtNormal);
        Grid()->ClickRow(0);
        const std::int64_t total = Editor()->WorkingLines().TotalPrice();
        ASSERT_GT(total, paid);
        // What the prepaid money does not cover. If the added product cost 9,000, the total would
        // be 17,000: an order with 3,000 prepaid and 5,000 in cash would leave 14,000, covering
        // the old cash part and the new product together.
        const std::int64_t rest = total - c.Prepaid;
        bool shown = false;
        // The popup runs inside the click on the finish button, so the callback is set up first
        // and shown can be checked right after that click.
        WhenReady<TFrmModifyPrice>(PopupSettled<TFrmModifyPrice>, [&](TFrmModifyPrice *APopup) {
            shown = true;
            EXPECT_EQ(APopup->PayPriceEdit()->Text(), CurrencyText(total));
            // What it opens with as paid ahead: a split's part, else the whole amount when the
            // prepaid kind is ticked.
            const TModifyPriceState &state = APopup->State();
            // Fails if the popup offers more as prepaid than was received. With 8,000 prepaid and
            // a total of 17,000, a ticked prepaid kind would claim all 17,000, whereas a split of
            // 8,000 and 9,000 stays within it.
            EXPECT_LE(state.IsSplit()                       ? state.Split().Prepaid
                      : state.Ticked(TPriceKind::pkPrepaid) ? total
                                                            : 0,
                      c.Prepaid);
            EXPECT_EQ(APopup->ModifyButton()->isEnabled(), c.ModifiesAtOnce);
            // Pressed as it opens: a modify that may not be pressed leaves the popup open.
            ClickOn(APopup->ModifyButton());
            // The click has already accepted the popup in these cases, so it must not be used
            // further.
            if (c.ModifiesAtOnce)
                return;
            ASSERT_TRUE(APopup->isVisible());
            ClickOn(APopup->SplitLink());
            // The two typed parts add up to the new total, with the prepaid part unchanged and the
            // rest under the kind the case names; the modify button then becomes enabled.
            TypeInto(APopup->PrepaidEdit(), QString::number(c.Prepaid));
            TypeInto(c.RestByCash ? APopup->CashEdit() : APopup->CardEdit(), QString::number(rest));
            ASSERT_TRUE(APopup->ModifyButton()->isEnabled());
            ClickOn(APopup->ModifyButton());
        });
        ClickOn(Editor()->FinishButton());
        ASSERT_TRUE(shown);
        // The picker goes back before the modify is sent. The sheet's finish is different: it
        // saves first and then goes back.
        EXPECT_EQ(Went, (std::vector<std::string>{"back", "modify"}));
        EXPECT_EQ(order->GetActualPayPrice(), total);
        EXPECT_LE(order->GetPrepaidPrice(), c.Prepaid);
        EXPECT_EQ(order->GetPrepaidPrice(), c.Prepaid);
        EXPECT_EQ(order->GetPaymentCardPrice(), c.RestByCash ? 0 : rest);
        EXPECT_EQ(order->GetPaymentCashPrice(), c.RestByCash ? rest : 0);
        // The old line and the clicked product stay separate lines, as their product ids differ.
        EXPECT_EQ(order->OrderProducts().Count(), 2);
    }
}

TEST_F(PickerServer, TheChooserMakesOnlyTheRowsThatFitAndShowsEveryOptionWhileScrolling)
{
    // The chooser is run directly on hand-made lists, without the picker. Thirty options, ids 101
    // to 130, are more than its list can show at once.
    json mappings = json::array();
    for (int i = 1; i <= 30; ++i)
        mappings.push_back(
            {{"storeProductOptionMappingId", 500 + i},
             {"storeProductId", 11},
             {"storeProductOptionId", 100 + i},
             {"storeProductOptions", json::array({{{"storeProductOptionId", 100 + i},
                                                   {"storeId", 101},
                                                   {"name", "옵션 " + std::to_string(i)},
                                                   {"price", 100 * i}}})}});
    TStoreProductOptionMappingList options;
    ASSERT_TRUE(options.FromJsonString(QString::fromStdString(mappings.dump())));
    TOrderProductList lines;
    ASSERT_TRUE(lines.FromJsonString(QString::fromStdString(json::array({{{"storeProductId", 11},
                                                                          {"name", "양념치킨"},
                                                                          {"type", "FOOD"},
                                                                          {"unitPrice", 8000},
                                                                          {"quantity", 1},
                                                                          {"totalPrice", 8000}}})
                                                                .dump())));
    QStringList seen;
    int made = 0;
    WhenReady<TFrmSelectOrderProductOptions>(
        [](TFrmSelectOrderProductOptions *A) { return !A->IsTransitionRunning(); },
        [&](TFrmSelectOrderProductOptions *AChooser) {
            // Read before any scrolling, so it counts the rows made for the first view. The checks
            // at the end need it to be above zero and below 30.
            made = AChooser->MadeRowCount();
            // Half a view per step makes neighbouring views overlap, so no row falls between two
            // stops. The same name then turns up more than once, which is why seen is checked
            // before adding.
            const int step = AChooser->ListBox()->height() / 2;
            for (int position = 0;; position += step) {
                AChooser->ScrollTo(position);
                for (TFrameSelectOrderProductOptionItem *row : AChooser->ShownRows())
                    if (!seen.contains(row->NameLabel()->Text()))
                        seen.append(row->NameLabel()->Text());
                // The position is read back from the chooser, not taken from the loop variable,
                // and the test comes after the rows are collected, so those of the last view are
                // counted too.
                if (AChooser->ScrollPosition() >= AChooser->ScrollRange())
                    break;
            }
            EXPECT_TRUE(AChooser->ScrollBar()->isVisible());
            // The last option, ticked after scrolling, reaches the line.
            ClickOn(AChooser->ShownRows().back()->NameLabel());
            ClickOn(AChooser->ConfirmButton());
        });
    // Blocks until the chooser closes and returns true on confirm. The chosen option is written
    // into the line passed by reference, so the result is read from lines afterwards.
    ASSERT_TRUE(TFrmSelectOrderProductOptions::Execute(nullptr, options, *lines.GetItem(0)));
    EXPECT_GT(made, 0);
    EXPECT_LT(made, 30);
    EXPECT_EQ(seen.size(), 30);
    ASSERT_EQ(lines.GetItem(0)->OrderProductOptions().Count(), 1);
    EXPECT_EQ(lines.GetItem(0)->OrderProductOptions().GetItem(0)->GetName(),
              QStringLiteral("옵션 30"));
}

} // namespace
