/*
 * Checks the table view's layout, hit testing, clicks, focus, scrolling and painting. A shared
 * fixture puts a table on a shown form and keeps the rows in a vector, while the table is given a
 * list of untyped pointers to them and asks a callback for the value of a cell. Tests change the
 * columns or the list and then read back positions, recorded signals or the pixels of a rendered
 * strip. Several replace the callback to learn which cells the table asks for while it paints. Row
 * numbers are worked out with a row height of 40 unless a test sets another.
 */
#include "support/KitTestSupport.h"

#include "UFendixFormBases.h"
#include "UFendixTableViews.h"

#include <QApplication>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// The fixture gives the first three to the table, so pixel tests can look for exact values.
const QColor kBack(0xFF, 0xFF, 0xFF);
const QColor kFocusedBack(0xE8, 0xE9, 0xFF);
const QColor kGrid(0xDC, 0xDE, 0xE3);
const QColor kCheck(0x48, 0x5E, 0xFB);

struct TRow
{
    QString Name;
    int Quantity;
    bool Done;
};

// The objects point into the vector of rows. Enlarging that vector may move its elements, so a
// test that adds rows must fill the object list anew before the table uses it.
class Tables : public ::testing::Test
{
protected:
    Tables()
    {
        Form.resize(800, 600);
        Table = new TFendixTableView(&Form);
        // A border of 1 on both sides leaves 600 for the columns, a width that the column tests
        // divide evenly.
        Table->setGeometry(10, 10, 602, 400);
        Table->ColorsBack().SetNormal(kBack);
        Table->ColorsBack().SetFocused(kFocusedBack);
        Table->ColorsBorder().SetNormal(kGrid);
        for (int i = 0; i < 5; ++i)
            Rows.push_back(TRow{QStringLiteral("주문 %1").arg(i), i * 10, i % 2 == 0});
        for (TRow &row : Rows)
            Objects.append(&row);
        // The table knows the rows as untyped pointers, so the callback casts them back to the
        // type that was put in the list. The value is a text, a number or a boolean to suit the
        // column; an unknown field leaves it untouched.
        Table->OnGetTableCellValue = [](QWidget *, void *AObject, const QString &AField,
                                        TTableFieldType, int, int, TTableCellValue &AValue) {
            const auto *row = static_cast<const TRow *>(AObject);
            if (AField == QLatin1String("name"))
                AValue.Value = row->Name;
            else if (AField == QLatin1String("quantity"))
                AValue.Value = row->Quantity;
            else if (AField == QLatin1String("done"))
                AValue.Value = row->Done;
        };
        Form.show();
    }
    TTableColumn *AddColumn(const QString &AField, int AWidth,
                            TTableFieldType AType = TTableFieldType::fftString)
    {
        TTableColumn *column = Table->Columns().Add();
        column->SetFieldName(AField);
        column->SetWidth(AWidth);
        column->SetFieldType(AType);
        return column;
    }
    // Together 400 wide, so 200 of the table's inner width stay free to the right of the last
    // column.
    void AddThreeColumns()
    {
        AddColumn(QStringLiteral("name"), 100);
        AddColumn(QStringLiteral("quantity"), 100, TTableFieldType::fftInteger);
        AddColumn(QStringLiteral("done"), 200, TTableFieldType::fftCheck);
    }
    TScopedTestHost Scope;
    TDesignSizeScreens Screens;
    TFendixFormBase Form;
    TFendixTableView *Table;
    std::vector<TRow> Rows;
    TTableObjectList Objects;
};

TEST_F(Tables, AutoFitWidthSharesThePanelByDesignWidths)
{
    AddThreeColumns();
    Table->SetAutoFitWidth(true);
    // The design widths 100, 100 and 200 add up to 400 and share 600: 600 * 100 / 400 = 150 and
    // 600 * 200 / 400 = 300.
    EXPECT_EQ(Table->Columns().Items(0)->CurrWidth(), 150);
    EXPECT_EQ(Table->Columns().Items(1)->CurrWidth(), 150);
    EXPECT_EQ(Table->Columns().Items(2)->CurrWidth(), 300);
    // Without fitting the design widths are drawn as they are; a changed width follows.
    Table->SetAutoFitWidth(false);
    Table->Columns().Items(0)->SetWidth(120);
    EXPECT_EQ(Table->Columns().Items(0)->CurrWidth(), 120);
    // The strip is as wide as its columns: 120 + 100 + 200.
    EXPECT_EQ(Table->ContentStrip()->width(), 420);
}

TEST_F(Tables, AutoHeightHugsHeaderRowsAndInsets)
{
    AddThreeColumns();
    Table->SetShowHeader(true);
    Table->SetRowHeight(44);
    Table->SetBorderRoundRadius(4);
    // Shrinking a vector does not move its elements, so the first three pointers stay valid here.
    Rows.resize(3);
    Objects.resize(3);
    Table->SetObjects(&Objects);
    Table->SetAutoHeight(true);
    // 45 for the header, three rows of 44 and an inset of 3 on both sides, 183 in all, in place of
    // the 400 set by the fixture.
    EXPECT_EQ(Table->height(), 45 + 132 + 2 * 3);
    EXPECT_TRUE(Table->VerticalBar()->isHidden());
    Table->SetAlign(TAlign::alClient);
    // A table that fills the client area gets its height from there, so the alignment switches
    // AutoHeight off.
    EXPECT_FALSE(Table->AutoHeight());
}

TEST_F(Tables, WithoutAListNothingIsARowAndTheHeaderHasNoBottomLine)
{
    AddThreeColumns();
    Table->SetShowHeader(true);
    EXPECT_EQ(Table->RowCount(), 0);
    // The point lies where a row would be, but without a list there is none to hit; the header
    // answers all the same.
    EXPECT_EQ(Table->GetHitTestInfo(50, 100).Region, THitRegion::hrtNone);
    EXPECT_EQ(Table->GetHitTestInfo(50, 20).Region, THitRegion::hrtHeader);
    const QImage bare = RenderOf(Table->HeaderStrip(), Qt::black);
    // The line is looked for in the second pixel row from the bottom, on the first 300 pixels.
    EXPECT_EQ(CountColor(bare, QRect(0, bare.height() - 2, 300, 1), kGrid), 0);
    Table->SetObjects(&Objects);
    const QImage lined = RenderOf(Table->HeaderStrip(), Qt::black);
    // More than 250 of 300 is enough, so the line need not be unbroken.
    EXPECT_GT(CountColor(lined, QRect(0, lined.height() - 2, 300, 1), kGrid), 250);
}

// A point in table coordinates and what lies there. Row and Col are -1 where there is none: a
// header hit has a column but no row.
struct THitCase
{
    const char *Name;
    QPoint Point;
    THitRegion Region;
    int Row;
    int Col;
};

// Joins the table fixture with a parameter, so that each case gets a fresh form, table and rows.
class TableHits : public Tables, public ::testing::WithParamInterface<THitCase>
{
};

TEST_P(TableHits, PointsMapToHeaderCellsOrNothing)
{
    const THitCase &c = GetParam();
    AddThreeColumns(); // 100, 100, 200: spans 0-99, 100-199, 200-399
    Table->SetShowHeader(true);
    Table->SetRowHeight(40); // header 0..40, rows from the inset 1 + 40
    Table->SetObjects(&Objects);
    const THitTestInfo hit = Table->GetHitTestInfo(c.Point.x(), c.Point.y());
    EXPECT_EQ(hit.Region, c.Region);
    EXPECT_EQ(hit.RowIndex, c.Row);
    EXPECT_EQ(hit.ColIndex, c.Col);
}

// Rows start at 41. Row 0 reaches to 81 and row 1 to 121, and an edge counts to the row above it,
// so y 121 is still row 1. Five rows end at 241: y 230 is in row 4 and 260 below the last.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableHits,
    ::testing::Values(THitCase{"header_first_column", {10, 20}, THitRegion::hrtHeader, -1, 0},
                      THitCase{"header_last_column", {399, 40}, THitRegion::hrtHeader, -1, 2},
                      THitCase{"first_row", {150, 42}, THitRegion::hrtCell, 0, 1},
                      THitCase{"row_boundary_belongs_above", {150, 121}, THitRegion::hrtCell, 1, 1},
                      THitCase{"last_row", {250, 230}, THitRegion::hrtCell, 4, 2},
                      THitCase{"below_last_row", {250, 260}, THitRegion::hrtNone, -1, -1},
                      THitCase{"right_of_columns", {401, 60}, THitRegion::hrtNone, -1, -1},
                      THitCase{"left_of_table", {-1, 60}, THitRegion::hrtNone, -1, -1}),
    NamedCase<THitCase>);

TEST_F(Tables, HeaderClickOfAnUntitledColumnReportsItsFieldName)
{
    AddThreeColumns();
    Table->Columns().Items(0)->SetText(QStringLiteral("메뉴"));
    Table->SetShowHeader(true);
    Table->SetObjects(&Objects);
    QList<QPair<int, QString>> clicks;
    QObject::connect(Table, &TFendixTableView::HeaderClick, Table,
                     [&](int ACol, const QString &AField) {
                         clicks.append({ACol, AField});
                     });
    QTest::mouseClick(Table->HeaderStrip(), Qt::LeftButton, {}, QPoint(150, 20));
    QTest::mouseClick(Table->HeaderStrip(), Qt::LeftButton, {}, QPoint(50, 20));
    ASSERT_EQ(clicks.size(), 2);
    // The signal carries the field name whether or not the column has a title: column 0 is shown
    // as "메뉴" and still reports "name".
    EXPECT_EQ(clicks[0], qMakePair(1, QStringLiteral("quantity")));
    EXPECT_EQ(clicks[1], qMakePair(0, QStringLiteral("name")));
}

TEST_F(Tables, ACellClickNeedsTheReleaseOnTheRowThatWasPressed)
{
    // Between the press and the release the list may be refilled or scrolled: the release then
    // lies over another order, which must not be reported as clicked.
    struct TCase
    {
        const char *Name;
        std::function<void()> BetweenPressAndRelease;
        bool Clicked;
    };
    // Row 1 is pressed in each case. Reversing the 30 objects puts the row numbered 28 in its
    // place, and scrolling by 40 brings row 2 under the pointer. Setting the same list again
    // leaves the same object there, so the click still counts.
    const TCase cases[] = {
        {"nothing changed", [] {}, true},
        {"the same rows set again", [this] { Table->SetObjects(&Objects); }, true},
        {"the list refilled with other rows",
         [this] {
             std::reverse(Objects.begin(), Objects.end());
             Table->SetObjects(&Objects);
         },
         false},
        {"the rows scrolled under the pointer", [this] { Table->SetVerticalPosition(40); }, false},
    };
    AddThreeColumns();
    Rows.resize(30, TRow{QStringLiteral("추가"), 1, false});
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Refilled for each case, since the vector has grown after the fixture took its pointers
        // and one case leaves the list reversed.
        Objects.clear();
        for (TRow &row : Rows)
            Objects.append(&row);
        Table->SetObjects(&Objects);
        Table->SetVerticalPosition(0);
        // Finds the first y that belongs to row 1, so the test need not know the inset; 20 further
        // down is the middle of the row. The limit of 200 ends the search when no such row is
        // found.
        int top = 0;
        while (top < 200 && Table->GetHitTestInfo(50, top).RowIndex != 1)
            ++top;
        const QPoint inTable(50, top + 20);
        ASSERT_EQ(Table->GetHitTestInfo(inTable.x(), inTable.y()).RowIndex, 1);
        QList<void *> clicked;
        const QMetaObject::Connection connection = QObject::connect(
            Table, &TFendixTableView::TableCellClick, Table,
            [&clicked](void *AObject, int, int, const QString &) { clicked.append(AObject); });
        TTableControl *strip = Table->ContentStrip();
        const QPoint at = strip->mapFrom(Table, inTable);
        QTest::mousePress(strip, Qt::LeftButton, {}, at);
        c.BetweenPressAndRelease();
        // Mapped again, because scrolling may move the strip: the release has to be at the same
        // place of the table, not of the strip.
        QTest::mouseRelease(strip, Qt::LeftButton, {}, strip->mapFrom(Table, inTable));
        // The handler refers to this round's list, which is gone in the next round, while the
        // table lives on.
        QObject::disconnect(connection);
        if (c.Clicked) {
            ASSERT_EQ(clicked.size(), 1);
            EXPECT_EQ(clicked[0], static_cast<void *>(&Rows[1]));
        } else {
            EXPECT_TRUE(clicked.isEmpty());
        }
    }
}

TEST_F(Tables, FocusedIndexOutsideTheRowsIsMinusOneWithoutObject)
{
    AddThreeColumns();
    Table->SetObjects(&Objects);
    QList<QPair<int, void *>> changes;
    QObject::connect(Table, &TFendixTableView::FocusedRowChanged, Table,
                     [&](int AIndex, void *AObject) {
                         changes.append({AIndex, AObject});
                     });
    Table->SetFocusedIndex(2);
    // Valid indexes are 0 to 4. Both 5 and -5 become -1 with a null object, and each call reports,
    // which makes four signals for four calls.
    Table->SetFocusedIndex(5);
    Table->SetFocusedIndex(-5);
    Table->SetFocusedIndex(-1); // unchanged still reports
    ASSERT_EQ(changes.size(), 4);
    EXPECT_EQ(changes[0], qMakePair(2, static_cast<void *>(&Rows[2])));
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(changes[i], qMakePair(-1, static_cast<void *>(nullptr)));
}

TEST_F(Tables, CellsKeepRowColoursAndTheFocusedRowUsesFocusedColours)
{
    AddThreeColumns();
    Table->SetObjects(&Objects);
    Table->SetUseShowRowFocus(true);
    Table->SetFocusedIndex(1);
    const QImage image = RenderOf(Table->ContentStrip(), Qt::black);
    // The right part of the first column holds no text.
    EXPECT_EQ(image.pixelColor(90, 20), kBack);
    // The strip starts with row 0 at y 0, so y 20 is in row 0 and y 60 in the focused row 1.
    EXPECT_EQ(image.pixelColor(90, 60), kFocusedBack);
    // A handler's own back colour wins over the row's.
    Table->OnGetTableCellValue = [](QWidget *, void *, const QString &, TTableFieldType, int ARow,
                                    int, TTableCellValue &AValue) {
        if (ARow == 0)
            AValue.BackColor = QColor(0x11, 0x22, 0x33);
    };
    // The new handler gives no values, just a colour for row 0; rendering again asks it for the
    // cells.
    EXPECT_EQ(RenderOf(Table->ContentStrip(), Qt::black).pixelColor(90, 20),
              QColor(0x11, 0x22, 0x33));
}

TEST_F(Tables, CheckColumnTicksTrueValuesOnly)
{
    AddThreeColumns();
    Table->Columns().Items(2)->SetAlignment(TAlignment::taCenter);
    Table->SetObjects(&Objects);
    const QImage image = RenderOf(Table->ContentStrip(), Qt::black);
    // Strip coordinates: the third column starts after 100 + 100 and is 200 wide, and the rows are
    // 40 high.
    const QRect doneCell0(200, 0, 200, 40);
    const QRect doneCell1(200, 40, 200, 40);
    // The tick is thin and antialiased: its pixels are near the check colour.
    const auto tickPixels = [&](const QRect &ACell) {
        int count = 0;
        for (int y = ACell.top(); y <= ACell.bottom(); ++y)
            for (int x = ACell.left(); x <= ACell.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The white back (red 255) and the grid colour (red 220) fail the test for red,
                // black the one for blue; the check colour, with red 72 and blue 251, passes.
                if (c.blue() > 200 && c.red() < 140)
                    ++count;
            }
        return count;
    };
    EXPECT_GT(tickPixels(doneCell0), 5);                      // row 0: done
    EXPECT_EQ(tickPixels(doneCell1), 0);                      // row 1: not done
    // A cell with nothing but a line across one of its 40 pixel rows would keep 200 * 39 = 7800
    // back pixels. Fewer mean that more than such a line is drawn.
    EXPECT_LT(CountColor(image, doneCell1, kBack), 200 * 39); // the empty box is drawn
}

TEST_F(Tables, RowsTallerThanTheTableScrollWithWheelAndBar)
{
    AddThreeColumns();
    Table->SetShowHeader(true);
    Rows.resize(50, TRow{QStringLiteral("추가"), 1, false});
    Objects.clear();
    for (TRow &row : Rows)
        Objects.append(&row);
    Table->SetObjects(&Objects);
    ASSERT_FALSE(Table->VerticalBar()->isHidden());
    EXPECT_EQ(Table->VerticalPosition(), 0);

    const QPointF at(100, 100);
    // An angle of -120 is one notch of a common wheel towards the user. The event goes to the
    // viewport, as Qt delivers it for a scroll area.
    QWheelEvent wheel(at, Table->ContentStrip()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Table->ContentBox()->viewport(), &wheel);
    const int afterWheel = Table->VerticalPosition();
    EXPECT_GT(afterWheel, 0);
    EXPECT_EQ(Table->VerticalBar()->value(), afterWheel);
    // The first row may lie up to two rows above the view, so the test does not fix how many are
    // kept ready there.
    EXPECT_GE(Table->StartRow(), afterWheel / 40 - 2);

    Table->VerticalBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Table->VerticalPosition(), afterWheel + 40); // one row
    // A point in the rows maps to the row under it at the scroll position.
    const THitTestInfo hit = Table->GetHitTestInfo(50, 1 + 40 + 5);
    // The point is 5 below the header, so its place in the content is the scroll position plus 5.
    // If the wheel had moved by 120, the position would be 160 and the row 165 / 40 = 4.
    EXPECT_EQ(hit.RowIndex, (afterWheel + 40 + 5) / 40);

    Table->VerticalBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    // At the end the last of the 50 rows touches the bottom of the box: the whole height less the
    // part in view.
    EXPECT_EQ(Table->VerticalPosition(), 50 * 40 - Table->ContentBox()->height());
}

TEST_F(Tables, ArrowKeysMoveTheFocusedRowIntoView)
{
    AddThreeColumns();
    Rows.resize(30, TRow{QStringLiteral("추가"), 1, false});
    Objects.clear();
    for (TRow &row : Rows)
        Objects.append(&row);
    Table->SetObjects(&Objects);
    Table->SetUseKeyEvent(true);
    Table->setFocus();
    Table->SetFocusedIndex(0);
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(Table, Qt::Key_Down);
    EXPECT_EQ(Table->FocusedIndex(), 12);
    // The view scrolls no further than needed: the lower edge of row 12, at 13 * 40 = 520, meets
    // the bottom of the box.
    EXPECT_EQ(Table->VerticalPosition(), 13 * 40 - Table->ContentBox()->height());
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(Table, Qt::Key_Up);
    // Twelve of the twenty presses reach row 0; the other eight must stay there and not run on to
    // -1.
    EXPECT_EQ(Table->FocusedIndex(), 0);
    EXPECT_EQ(Table->VerticalPosition(), 0);
}

// Rows the caller adds to its list (followed by UpdateCells, or by Objects set again) are all
// painted, whether the table grows with its rows or scrolls them.
struct TGrowCase
{
    const char *Name;
    int RowsBefore;
    int RowsAfter;
    bool AutoHeight;
    bool SetObjectsAgain;
};

class TableGrows : public Tables, public ::testing::WithParamInterface<TGrowCase>
{
};

TEST_P(TableGrows, EveryRowInViewIsPaintedAfterTheListGrows)
{
    const TGrowCase &c = GetParam();
    AddThreeColumns();
    Table->SetAutoHeight(c.AutoHeight);
    // All rows are made up front, so the pointers already in the list stay valid when the later
    // ones are appended.
    Rows.resize(size_t(c.RowsAfter), TRow{QStringLiteral("추가"), 1, false});
    Objects.clear();
    for (int i = 0; i < c.RowsBefore; ++i)
        Objects.append(&Rows[size_t(i)]);
    // The short list is set and painted first, so that a row count or a strip height kept from
    // then would show up after the growth.
    Table->SetObjects(&Objects);
    (void)RenderOf(Table->ContentStrip(), Qt::black);
    for (int i = c.RowsBefore; i < c.RowsAfter; ++i)
        Objects.append(&Rows[size_t(i)]);
    if (c.SetObjectsAgain)
        Table->SetObjects(&Objects);
    else
        Table->UpdateCells();

    QSet<int> painted;
    // Replaced after the growth, so the set holds the rows asked for in the last rendering.
    Table->OnGetTableCellValue = [&painted](QWidget *, void *, const QString &, TTableFieldType,
                                            int ARow, int,
                                            TTableCellValue &) { painted.insert(ARow); };
    (void)RenderOf(Table->ContentStrip(), Qt::black);
    // The rows that the content box shows (all of them when the table grew with them).
    const int shown = std::min(c.RowsAfter, (Table->ContentBox()->height() + 39) / 40);
    // Without a new row in view the loop below would prove nothing about the growth.
    ASSERT_GT(shown, c.RowsBefore);
    for (int row = 0; row < shown; ++row)
        EXPECT_TRUE(painted.contains(row)) << "row " << row;
}

// Both ways of announcing the new rows are tried with both kinds of table. 30 rows need 1200, far
// more than the fixture's 400, and the 12 rows of the growing table need 480, so its height really
// has to change.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableGrows,
    ::testing::Values(TGrowCase{"scrolling_table_cells_updated", 2, 30, false, false},
                      TGrowCase{"growing_table_cells_updated", 2, 12, true, false},
                      TGrowCase{"scrolling_table_list_set_again", 2, 30, false, true},
                      TGrowCase{"growing_table_list_set_again", 2, 12, true, true}),
    NamedCase<TGrowCase>);

// Fitted columns take their share of the width: every one of them is painted, also when their
// design widths add up to more than the table is wide.
TEST_F(Tables, EveryFittedColumnIsPaintedWhateverItsDesignWidth)
{
    // Six columns of 300 add up to 1800 and are fitted into 600, 100 for each. By design widths
    // column 2 would already start at 600, outside the strip, so choosing the columns to paint by
    // those widths would drop it and the ones after it.
    for (int i = 0; i < 6; ++i)
        AddColumn(QStringLiteral("c%1").arg(i), 300);
    Table->SetAutoFitWidth(true);
    Table->SetObjects(&Objects);
    ASSERT_EQ(Table->ContentStrip()->width(), 600);
    QSet<int> painted;
    Table->OnGetTableCellValue = [&painted](QWidget *, void *, const QString &, TTableFieldType,
                                            int, int ACol,
                                            TTableCellValue &) { painted.insert(ACol); };
    (void)RenderOf(Table->ContentStrip(), Qt::black);
    for (int col = 0; col < 6; ++col)
        EXPECT_TRUE(painted.contains(col)) << "column " << col;
}

} // namespace
