/*
 * Drives two drop-down boxes, one that holds a single choice and one that holds several, by mouse,
 * by posted events and by direct calls, and checks what they show and report. Both stand on one
 * form beside a plain edit that serves as another place to press or to focus. A list is filled
 * through the box's items, opened by a click or SetOpened, and then reached through the box's
 * panel and its rows container. Much of the closing travels through posted events, so the tests
 * flush the queue before they look at the result.
 */
#include "support/EditTestSupport.h"

#include "WindowTests.h"

#include "UFendixButtons.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixEdits.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

class DropDownBoxes : public ::testing::Test
{
protected:
    // The item box ends at y 84 and has far more room below than its longest list needs, and the
    // plain edit at 520 stays clear of both lists. Tests that need less room move the box or
    // shrink the form.
    DropDownBoxes()
    {
        Form.resize(400, 600);
        Item = new TFendixDropDownItemBox(&Form);
        Item->setGeometry(20, 40, 240, 44);
        Select = new TFendixDropDownSelectBox(&Form);
        Select->setGeometry(20, 140, 240, 44);
        Other = new TFendixEdit(&Form);
        Other->setGeometry(20, 520, 240, 44);
        Form.show();
        // Qt gives a widget the keyboard focus only inside the active window, so the focus tests
        // depend on this call.
        QApplication::setActiveWindow(&Form);
    }

    // Takes the common base class, so it serves both boxes. It appends to what is there; a test
    // that fills a box twice has to clear the items first.
    static void Fill(TFendixDropDownControl *ABox, const QStringList &ATexts)
    {
        for (const QString &text : ATexts)
            ABox->Items().Add(text);
    }

    // A real click (press and release) on row ARow of ABox's open list.
    static void ClickRow(TFendixDropDownControl *ABox, int ARow)
    {
        TFendixDropDownItemsContainer *rows = ABox->DropDownPanel()->ItemsContainer();
        // The row's rectangle is in the container's own coordinates, the same ones the mouse calls
        // below expect.
        const QPoint at(20, KitRound(rows->RowRect(ARow).center().y()));
        QTest::mouseMove(rows, at);
        QTest::mousePress(rows, Qt::LeftButton, {}, at);
        // Runs what the press has queued before the release arrives, as a running event loop
        // would.
        FlushPosted();
        QTest::mouseRelease(rows, Qt::LeftButton, {}, at);
        FlushPosted();
    }

    // Members are destroyed in reverse order, so the host outlives the form. The form is the
    // parent of the three controls and deletes them.
    TScopedTestHost Scope;
    TEditTestForm Form;
    TFendixDropDownItemBox *Item;
    TFendixDropDownSelectBox *Select;
    TFendixEdit *Other;
};

// Twelve rows are more than the eight a list shows at once, so a box filled with them has to
// scroll.
QStringList Twelve()
{
    QStringList texts;
    for (int i = 1; i <= 12; ++i)
        texts.append(QStringLiteral("%1번 매장").arg(i));
    return texts;
}

TEST_F(DropDownBoxes, ListHeightFollowsTheRowsShown)
{
    Fill(Item, Twelve());
    QTest::mouseClick(Item, Qt::LeftButton);
    ASSERT_TRUE(Item->DropDownPanel()->isVisible());
    // Twelve rows would need 12 * 36 + 2 = 434 pixels, which would still fit below the box in the
    // 600 high form. The height of 290 therefore comes from the limit of eight rows, not from a
    // lack of room.
    EXPECT_EQ(Item->DropDownPanel()->height(), 8 * 36 + 2);
    EXPECT_TRUE(Item->DropDownPanel()->ScrollBar()->isVisible());
    // QRect's bottom() is the last row of pixels inside, 40 + 44 - 1 = 83, so the list starts at
    // 84 and touches the box without covering it.
    EXPECT_EQ(Item->DropDownPanel()->y(), Item->geometry().bottom() + 1);
    QTest::mouseClick(Item, Qt::LeftButton);
    EXPECT_FALSE(Item->DropDownPanel()->isVisible());

    Fill(Select, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    Select->SetOpened(true);
    EXPECT_EQ(Select->DropDownPanel()->height(), 3 * 36 + 2);
    EXPECT_FALSE(Select->DropDownPanel()->ScrollBar()->isVisible());
}

TEST_F(DropDownBoxes, ABoxNearTheBottomOpensItsListAbove)
{
    Fill(Item, Twelve());
    // At 480 the box ends at 524 and leaves 76 pixels below, too few for a list of 290, while the
    // 480 above are enough.
    Item->move(20, 480);
    Item->SetOpened(true);
    EXPECT_EQ(Item->DropDownPanel()->geometry().bottom() + 1, Item->y());
}

// A box in the middle of a low form (a printer's speed in a popup): the list opens toward the
// larger room, stays inside the form and scrolls, so its first and last items can be chosen.
TEST_F(DropDownBoxes, AListWithoutRoomOnEitherSideOpensTowardTheLargerAndScrolls)
{
    struct TCase
    {
        int BoxTop;
        bool Above;
    };
    Fill(Item, Twelve());
    Form.resize(400, 400);
    // Neither side has the 290 pixels the list wants. With the box at 180 there are 180 above and
    // 400 - 224 = 176 below, so it opens above; at 120 there are 120 above and 236 below, so it
    // opens below.
    for (const TCase c : {TCase{180, true}, TCase{120, false}}) {
        Item->move(20, c.BoxTop);
        Item->SetOpened(true);
        TFendixDropDownItemsPanel *list = Item->DropDownPanel();
        ASSERT_TRUE(list->isVisible());
        EXPECT_TRUE(Form.rect().contains(list->geometry())) << c.BoxTop;
        if (c.Above)
            EXPECT_EQ(list->geometry().bottom() + 1, Item->y());
        else
            EXPECT_EQ(list->y(), Item->geometry().bottom() + 1);
        EXPECT_TRUE(list->ScrollBar()->isVisible());
        // The scroll range keeps the height of all twelve rows, 432, however much the visible part
        // was shortened.
        EXPECT_EQ(list->ScrollBar()->Max(), 12 * 36);
        Item->SetOpened(false);
    }
}

TEST_F(DropDownBoxes, CustomBehaviourOnlyTogglesAndReports)
{
    // With the custom behaviour a click still flips Opened and sends the signals, but the box's
    // own panel stays hidden.
    Item->SetDropDownBehavior(TEditButtonBehavior::ebbCustom);
    QSignalSpy opened(Item, &TFendixDropDownControl::DropDownOpened);
    QSignalSpy closed(Item, &TFendixDropDownControl::DropDownClosed);
    QTest::mouseClick(Item, Qt::LeftButton);
    EXPECT_TRUE(Item->Opened());
    QTest::mouseClick(Item, Qt::LeftButton);
    EXPECT_FALSE(Item->Opened());
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(Item->DropDownPanel()->isVisible());
}

TEST_F(DropDownBoxes, FocusMovingAwayClosesTheList)
{
    Fill(Item, Twelve());
    QTest::mouseClick(Item, Qt::LeftButton);
    ASSERT_TRUE(Item->Opened());
    // The list's scroll bar never takes the focus.
    QTest::mouseClick(Item->DropDownPanel()->ScrollBar(), Qt::LeftButton);
    EXPECT_TRUE(Item->Opened());
    // The focus goes to the inner edit, the part that takes the text. No flush follows, so the
    // list has to close within the focus change itself.
    Other->InnerEdit()->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(Item->Opened());
    EXPECT_FALSE(Item->DropDownPanel()->isVisible());
}

// --- item box

TEST_F(DropDownBoxes, ItemBoxChoosesByClickAndCloses)
{
    Fill(Item, {QStringLiteral("최신순"), QStringLiteral("금액순"), QStringLiteral("거리순")});
    // Three signals write into one list, so the test sees their order as well as their number.
    QStringList events;
    QObject::connect(Item, &TFendixDropDownItemBox::DropDownItemSelected, Item,
                     [&events](int AIndex, TDropDownCollectionItem *AItem) {
                         events << QStringLiteral("selected %1 %2")
                                       .arg(AIndex)
                                       .arg(AItem ? AItem->Text() : QString());
                     });
    QObject::connect(Item, &TFendixDropDownItemBox::TextChanged, Item,
                     [&events] { events << QStringLiteral("text"); });
    QObject::connect(Item, &TFendixDropDownControl::DropDownClosed, Item,
                     [&events] { events << QStringLiteral("closed"); });
    QTest::mouseClick(Item, Qt::LeftButton);
    ClickRow(Item, 1);
    // The choice is reported last: by then the text is the new one and the list is closed, so a
    // handler of DropDownItemSelected meets the finished state.
    EXPECT_EQ(events, (QStringList{QStringLiteral("text"), QStringLiteral("closed"),
                                   QStringLiteral("selected 1 금액순")}));
    EXPECT_EQ(Item->SelectedIndex(), 1);
    EXPECT_EQ(Item->Text(), QStringLiteral("금액순"));
    EXPECT_FALSE(Item->DropDownPanel()->isVisible());
}

// A fast double press on a row of an open list that stands over a button: the first press
// chooses the row and closes the list, and the second, which lands on the button the list laid
// bare, presses nothing.
TEST_F(DropDownBoxes, TheSecondPressOfADoublePressOnARowPressesNothingBeneath)
{
    TManualAnimationClock kit;
    auto *beneath = new TFendixButton(&Form);
    // The button spans y 260 to 304, inside the area the open list covers from 84 to 374.
    beneath->setGeometry(20, 260, 240, 44);
    beneath->show();
    int pressed = 0;
    QObject::connect(beneath, &TFendixControl::Clicked, beneath, [&pressed] { ++pressed; });
    Fill(Item, Twelve());
    QTest::mouseClick(Item, Qt::LeftButton);
    ASSERT_TRUE(Item->DropDownPanel()->isVisible());
    TFendixDropDownItemsContainer *rows = Item->DropDownPanel()->ItemsContainer();
    int row = 0;
    QPoint at;
    // Looks for a visible row whose centre lies over the button. With rows of 36 pixels from about
    // y 84, row 5 has its centre near 282 and fits. The point is kept in global coordinates,
    // because the two presses hit the same place on the screen but different widgets.
    for (; row < 8; ++row) {
        at = rows->mapToGlobal(QPoint(20, KitRound(rows->RowRect(row).center().y())));
        if (beneath->geometry().contains(Form.mapFromGlobal(at)))
            break;
    }
    // Without such a row the second press would miss the button and the test would prove nothing.
    ASSERT_LT(row, 8);
    TDoublePress press(at);
    press.First();
    ASSERT_EQ(Item->SelectedIndex(), row);
    ASSERT_FALSE(Item->DropDownPanel()->isVisible());
    press.Second();
    FlushPosted();
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(Item->SelectedIndex(), row);
}

TEST_F(DropDownBoxes, ItemBoxIndexEdges)
{
    Fill(Item, {QStringLiteral("A"), QStringLiteral("B")});
    QSignalSpy selected(Item, &TFendixDropDownItemBox::DropDownItemSelected);
    QSignalSpy text(Item, &TFendixDropDownItemBox::TextChanged);
    Item->SetSelectedIndex(1);
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(text.count(), 1);

    // Two items have the indices 0 and 1, so 2 is the first one out of range.
    Item->SetSelectedIndex(2);
    EXPECT_EQ(selected.count(), 1) << "an index past the items changes nothing";
    EXPECT_EQ(Item->SelectedIndex(), 1);

    // Unlike an index past the end, -1 is a valid request: it clears the choice and is reported
    // with a null item, so a handler has to expect a null pointer.
    Item->SetSelectedIndex(-1);
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.last().at(0).toInt(), -1);
    EXPECT_EQ(selected.last().at(1).value<TDropDownCollectionItem *>(), nullptr);
    EXPECT_EQ(Item->SelectedIndex(), -1);
    EXPECT_EQ(Item->Text(), QStringLiteral("B")) << "the last text stays";

    // Choosing an item whose text is the current text reports the choice only.
    Item->SetSelectedIndex(1);
    // The text was still "B" after the choice was cleared, so choosing item 1 again raises the
    // selection count from 2 to 3 and leaves the text count at 1.
    EXPECT_EQ(selected.count(), 3);
    EXPECT_EQ(text.count(), 1);
}

TEST_F(DropDownBoxes, ItemBoxShowsItsFreeTextOrThePlaceholder)
{
    Item->SetPlaceholder(QStringLiteral("선택하세요"));
    Item->ColorsPlaceholder().SetNormal(QColor(0, 200, 0));
    Item->ColorsText().SetNormal(QColor(200, 0, 0));
    Item->ColorsBack().SetNormal(Qt::white);
    // Takes the focus off the box, since the colours above are set for the normal state.
    Form.setFocus();
    // Counts exact matches. Smoothed glyph edges blend with the white back and are missed, which
    // is why the checks ask for more than 10 pixels and not for an exact number.
    const auto countColour = [this](const QColor &AColor) {
        const QImage image = RenderOf(Item);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (QColor(image.pixel(x, y)) == AColor)
                    ++n;
        return n;
    };
    EXPECT_GT(countColour(QColor(0, 200, 0)), 10);
    Item->SetText(QStringLiteral("직접 입력"));
    EXPECT_EQ(countColour(QColor(0, 200, 0)), 0);
    EXPECT_GT(countColour(QColor(200, 0, 0)), 10);
}

TEST_F(DropDownBoxes, ThePressOfARowOrOfAnotherControlClosesTheItemList)
{
    Fill(Item, {QStringLiteral("A"), QStringLiteral("B")});
    Item->SetOpened(true);
    // The event names the pressed control, here the box itself, so the list must stay open.
    // postEvent takes ownership of the event, hence the plain new, and delivers nothing before the
    // flush.
    QCoreApplication::postEvent(&Form, new TCloseDropDownsEvent(Item));
    FlushPosted();
    EXPECT_TRUE(Item->DropDownPanel()->isVisible());
    // This time the test posts nothing itself: a real press on another control has to lead to the
    // closing.
    QTest::mousePress(Other, Qt::LeftButton, {}, QPoint(5, 5));
    FlushPosted();
    EXPECT_FALSE(Item->DropDownPanel()->isVisible());
    EXPECT_FALSE(Item->Opened());
    // Completes the press, so that no mouse button is left held on the edit.
    QTest::mouseRelease(Other, Qt::LeftButton, {}, QPoint(5, 5));
}

// --- select box

TEST_F(DropDownBoxes, SelectBoxReportsChoicesInOrderAndStaysOpen)
{
    Fill(Select, {QStringLiteral("한식"), QStringLiteral("중식"), QStringLiteral("일식")});
    QStringList events;
    QObject::connect(Select, &TFendixDropDownSelectBox::DropDownItemSelected, Select,
                     [&events](int AIndex, TDropDownCollectionItem *) {
                         events << QStringLiteral("selected %1").arg(AIndex);
                     });
    QObject::connect(Select, &TFendixDropDownSelectBox::DropDownItemUnselected, Select,
                     [&events](int AIndex, TDropDownCollectionItem *) {
                         events << QStringLiteral("unselected %1").arg(AIndex);
                     });
    // This signal carries the whole choice and the index that caused the change; the two signals
    // above carry a single item.
    QObject::connect(
        Select, &TFendixDropDownSelectBox::DropDownItemSelectionChanged, Select,
        [&events](const QList<int> &AIndices, int AIndex) {
            QStringList list;
            for (int i : AIndices)
                list << QString::number(i);
            events
                << QStringLiteral("changed [%1] %2").arg(list.join(QLatin1Char(','))).arg(AIndex);
        });
    QTest::mouseClick(Select, Qt::LeftButton);
    ClickRow(Select, 2);
    ClickRow(Select, 0);
    EXPECT_TRUE(Select->DropDownPanel()->isVisible()) << "pressing rows keeps the list open";
    // For each click the signal about the item comes before the one about the whole choice. Row 2
    // was clicked before row 0, yet the reported indices are sorted, [0,2].
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("selected 2"), QStringLiteral("changed [2] 2"),
                           QStringLiteral("selected 0"), QStringLiteral("changed [0,2] 0")}));
    EXPECT_EQ(Select->SelectedIndices(), (QList<int>{0, 2}));
    // The shown text keeps the order of choosing, so item 2 comes before item 0.
    EXPECT_EQ(Select->DisplayText(), QStringLiteral("일식, 한식"));
    EXPECT_EQ(Select->GetSelectedItem(0)->Text(), QStringLiteral("일식"));
    // GetSelectedItem counts within the chosen items, not within the list. Two are chosen, so
    // position 2 is past the end although item 2 itself is chosen.
    EXPECT_EQ(Select->GetSelectedItem(2), nullptr);

    events.clear();
    // A click on a row that is already chosen takes it out of the choice again.
    ClickRow(Select, 2);
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("unselected 2"), QStringLiteral("changed [0] 2")}));

    events.clear();
    Select->SelectItem(Select->Items().Items(0));
    EXPECT_TRUE(events.isEmpty()) << "an item already chosen fires nothing";
    Select->UnselectItem(Select->Items().Items(1));
    EXPECT_TRUE(events.isEmpty());
    // The bulk calls send one combined signal each, with -1 in place of an index, and no signal
    // for the single items.
    Select->SelectAll();
    Select->UnselectAll();
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("changed [0,1,2] -1"), QStringLiteral("changed [] -1")}));
}

TEST_F(DropDownBoxes, SelectBoxIndicesKeepTheGivenOrder)
{
    Fill(Select, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // Item 1 is chosen first to show that SetSelectedIndices replaces the choice and does not add
    // to it.
    Select->SelectItem(Select->Items().Items(1));
    // The repeated 2 is dropped and 7 lies outside the three items, which leaves 2 and 0 in that
    // order. SelectedIndices gives them sorted, DisplayText as given, "C, A".
    Select->SetSelectedIndices({2, 0, 2, 7});
    EXPECT_EQ(Select->SelectedIndices(), (QList<int>{0, 2}));
    EXPECT_FALSE(Select->Items().Items(1)->Selected());
    EXPECT_EQ(Select->DisplayText(), QStringLiteral("C, A"));
    EXPECT_EQ(Select->SelectedCount(), 2);
    // An empty text is a valid answer here; AHandled tells the box to take it instead of its own
    // joined text.
    Select->OnCustomizeText = [](QObject *, QString &AText, bool &AHandled) {
        AText.clear();
        AHandled = true;
    };
    EXPECT_EQ(Select->DisplayText(), QString());
}

TEST_F(DropDownBoxes, RemovedItemsLeaveTheChoice)
{
    Fill(Select, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    Select->SetSelectedIndices({0, 2});
    Select->SetOpened(true);
    // The removed item was one of the two chosen, so it leaves the choice, the shown text and the
    // rows of the open panel in one step.
    Select->Items().Delete(Select->Items().Items(2));
    EXPECT_EQ(Select->SelectedCount(), 1);
    EXPECT_EQ(Select->DisplayText(), QStringLiteral("A"));
    EXPECT_EQ(Select->DropDownPanel()->FilteredItems().size(), 2u);
    // The panel was opened earlier and is drawn once more below, so its painting has to manage
    // without rows.
    Select->Items().Clear();
    EXPECT_EQ(Select->SelectedCount(), 0);
    EXPECT_TRUE(Select->DropDownPanel()->FilteredItems().empty());
    (void)RenderOf(Select->DropDownPanel());
}

TEST_F(DropDownBoxes, ItemBoxTextFollowsItsChoiceWhenItemsAreRemoved)
{
    // What Text reads is what the box shows: the chosen item wherever it now stands, else the
    // text last shown, never an item that moved into the chosen one's place.
    struct TCase
    {
        const char *Name;
        std::function<void(TDropDownItemCollection &)> Change;
        // The index expected after the change, or -1 when the chosen item is gone.
        int SelectedIndex;
        QString Text;
    };
    // The chosen item is C at index 2. Deleting A moves it to 1 and the index follows. Deleting C
    // brings D to index 2, and a refill puts Z there; neither may be taken for the choice, so the
    // index becomes -1 while the text stays "C".
    const TCase cases[] = {
        {"an earlier item deleted",
         [](TDropDownItemCollection &AItems) { AItems.Delete(AItems.Items(0)); }, 1,
         QStringLiteral("C")},
        {"the chosen item deleted",
         [](TDropDownItemCollection &AItems) { AItems.Delete(AItems.Items(2)); }, -1,
         QStringLiteral("C")},
        {"the list refilled",
         [](TDropDownItemCollection &AItems) {
             AItems.Clear();
             for (const QString &text :
                  {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")})
                 AItems.Add(text);
         },
         -1, QStringLiteral("C")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases share one box and Fill appends, so the items of the previous case have to go
        // first.
        Item->Items().Clear();
        Fill(Item,
             {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
        Item->SetSelectedIndex(2);
        ASSERT_EQ(Item->Text(), QStringLiteral("C"));
        c.Change(Item->Items());
        EXPECT_EQ(Item->SelectedIndex(), c.SelectedIndex);
        EXPECT_EQ(Item->Text(), c.Text);
    }
}

TEST_F(DropDownBoxes, ARowReleasedAfterItsListChangedChoosesNothing)
{
    // The list may be refilled while a row is held: its row index then names another item.
    struct TCase
    {
        const char *Name;
        TFendixDropDownControl *Box;
        std::function<void(TDropDownItemCollection &)> WhileHeld;
        bool Chosen;
    };
    // The refill leaves three rows again, so the held row 1 still exists but now means Y. A check
    // of the range alone would not notice the change.
    const auto refill = [](TDropDownItemCollection &AItems) {
        AItems.Clear();
        for (const QString &text : {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")})
            AItems.Add(text);
    };
    // After this the held row 1 means C instead of B.
    const auto deleteFirst = [](TDropDownItemCollection &AItems) {
        AItems.Delete(AItems.Items(0));
    };
    const TCase cases[] = {
        {"item box, nothing changed", Item, [](TDropDownItemCollection &) {}, true},
        {"item box, list refilled", Item, refill, false},
        {"item box, an earlier item deleted", Item, deleteFirst, false},
        {"select box, nothing changed", Select, [](TDropDownItemCollection &) {}, true},
        {"select box, an earlier item deleted", Select, deleteFirst, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        c.Box->Items().Clear();
        Fill(c.Box, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        int chosen = 0;
        const QMetaObject::Connection itemChosen = QObject::connect(
            Item, &TFendixDropDownItemBox::DropDownItemSelected, Item, [&chosen] { ++chosen; });
        const QMetaObject::Connection selectChosen =
            QObject::connect(Select, &TFendixDropDownSelectBox::DropDownItemSelected, Select,
                             [&chosen] { ++chosen; });
        c.Box->SetOpened(true);
        TFendixDropDownItemsContainer *rows = c.Box->DropDownPanel()->ItemsContainer();
        const QPoint at(20, KitRound(rows->RowRect(1).center().y()));
        QTest::mousePress(rows, Qt::LeftButton, {}, at);
        FlushPosted();
        // The list changes between press and release, the moment at which a remembered row index
        // goes stale.
        c.WhileHeld(c.Box->Items());
        QTest::mouseRelease(rows, Qt::LeftButton, {}, at);
        FlushPosted();
        // Both handlers hold a reference to this pass's counter, which dies with the pass. Left
        // connected, they would write to a dead variable during the next case.
        QObject::disconnect(itemChosen);
        QObject::disconnect(selectChosen);
        EXPECT_EQ(chosen, c.Chosen ? 1 : 0);
        // In the unchanged cases item 1 alone is marked as chosen; in the others no item is, not
        // even the one that moved under the pointer.
        for (int i = 0; i < c.Box->Items().Count(); ++i)
            EXPECT_EQ(c.Box->Items().Items(i)->Selected(), c.Chosen && i == 1) << i;
        c.Box->SetOpened(false);
    }
}

TEST_F(DropDownBoxes, SelectListClosesOnlyFromOutside)
{
    Fill(Select, {QStringLiteral("A"), QStringLiteral("B")});
    Select->SetOpened(true);
    // The rows container belongs to the list, so a press there counts as inside and must not close
    // it.
    QCoreApplication::postEvent(
        &Form, new TCloseDropDownsEvent(Select->DropDownPanel()->ItemsContainer()));
    FlushPosted();
    EXPECT_TRUE(Select->DropDownPanel()->isVisible());
    QCoreApplication::postEvent(&Form, new TCloseDropDownsEvent(Other));
    FlushPosted();
    EXPECT_FALSE(Select->DropDownPanel()->isVisible());
}

TEST_F(DropDownBoxes, HoverWinsOverSelectionAndACustomColourNeedsHandled)
{
    Fill(Item, {QStringLiteral("A"), QStringLiteral("B")});
    TFendixDropDownItemsContainer *rows = Item->DropDownPanel()->ItemsContainer();
    // Three distinct colours tell the states apart in the image: white for normal, blue for
    // hovered, and green, the focused colour, for the chosen row.
    rows->ColorsBack().SetNormal(QColor(255, 255, 255));
    rows->ColorsBack().SetHovered(QColor(0, 0, 255));
    rows->ColorsBack().SetFocused(QColor(0, 255, 0));
    Item->SetSelectedIndex(0);
    Item->SetOpened(true);
    EXPECT_EQ(Item->DropDownPanel()->HoveredIndex(), 0) << "row 0 starts hovered";
    QImage image = RenderOf(rows);
    // Row 0 is both hovered and chosen, and blue shows that hovering is looked at first. The pixel
    // (2, 5) lies near the row's corner, away from the text.
    EXPECT_EQ(QColor(image.pixel(2, 5)), QColor(0, 0, 255));
    Item->DropDownPanel()->SetHoveredIndex(1);
    image = RenderOf(rows);
    // With the hover on row 1, row 0 falls back to the colour of a chosen row. Pixel 36 + 5 = 41
    // is the same spot one row further down.
    EXPECT_EQ(QColor(image.pixel(2, 5)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(image.pixel(2, 36 + 5)), QColor(0, 0, 255));

    int calls = 0;
    // The handler sets a colour but leaves its last argument untouched. It is called once for each
    // of the two rows, and its red must still not reach the image.
    Item->OnCustomDrawInformation = [&calls](QObject *, int, TDropDownCollectionItem *,
                                             QColor &AColor, TAlignment &, TVerticalAlignment &,
                                             bool &) {
        AColor = Qt::red;
        ++calls;
    };
    image = RenderOf(rows);
    EXPECT_EQ(calls, 2);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_NE(QColor(image.pixel(x, y)), QColor(Qt::red));
}

TEST_F(DropDownBoxes, LabelsFollowTheSharedRule)
{
    SetLabelColors(Item->ColorsLabel());
    Item->SetTitleLabel(QStringLiteral("정렬"));
    Item->SetHintLabelInvalid(QStringLiteral("정렬을 골라 주세요"));
    // Sends the reason for an invalid value to the title, so the hint label below has nothing to
    // show.
    Item->SetHintOnTitleLabel(true);
    Item->OnValidate = [](QObject *, const QString &, bool &AValid) { AValid = false; };
    EXPECT_FALSE(Item->Validate());
    EXPECT_EQ(Item->TitleLabelControl()->Text(), QStringLiteral("정렬을 골라 주세요"));
    EXPECT_EQ(Item->TitleLabelControl()->ColorsText().Normal(), kLabelInvalid);
    EXPECT_FALSE(Item->HintLabelControl()->isVisible());
    EXPECT_EQ(Item->ColorStatus(), TColorStatusType::cstInvalid);
    // The handler above still answers invalid, so the title can come back only because this call
    // sets the state without asking it.
    Item->ForceValidState();
    EXPECT_EQ(Item->TitleLabelControl()->Text(), QStringLiteral("정렬"));
    // The title above the box sits in the form.
    EXPECT_EQ(Item->TitleLabelControl()->parentWidget(), &Form);
    // The two positions can be compared because box and label have the same parent.
    EXPECT_LT(Item->TitleLabelControl()->geometry().bottom(), Item->y());
}

} // namespace
