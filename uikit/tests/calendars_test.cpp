/*
 * Checks month grid, day labels, selection rules and month stepping of the calendar against a
 * clock fixed at 18 March 2026. The fixture builds one calendar with known cell sizes, so that a
 * date can be turned into a click position, and records both of its signals in lists. Tests act by
 * click or by method call, then compare the calendar's state with what was recorded, including
 * that nothing was recorded when nothing changed. Expected dates follow from the fixed clock, so
 * it has to be set before the calendar is created.
 */
#include "support/KitTestSupport.h"

#include "UFendixCalendars.h"
#include "UFendixFormBases.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Cells of 44 x 28 with margins of 4: bands of 36, columns of 44.
class Calendars : public ::testing::Test
{
protected:
    Calendars()
    {
        Scope.Host.FNow = QDateTime(QDate(2026, 3, 18), QTime(9, 30));
        Form.resize(400, 400);
        Calendar = new TFendixCalendar(&Form);
        Calendar->SetDayWidth(44);
        Calendar->SetDayHeight(28);
        Calendar->SetDayVerticalMargin(4);
        // 308 is exactly seven columns of 44. The header band and six week bands of 36 need 252 of
        // the 340 pixels in height.
        Calendar->setGeometry(0, 0, 308, 340);
        // Connected after the size setters, so the lists hold only what happens from here on. The
        // calendar is also the context object, so the connections end with it.
        QObject::connect(Calendar, &TFendixCalendar::SelectedDateChanged, Calendar,
                         [this](const QDate &AFrom, const QDate &ATo) {
                             Selections.append({AFrom, ATo});
                         });
        QObject::connect(Calendar, &TFendixCalendar::MonthChanged, Calendar,
                         [this](int AYear, int AMonth) {
                             Months.append({AYear, AMonth});
                         });
        Form.show();
    }
    // The middle of the cell of ADay in the shown grid.
    QPoint CellPoint(const QDate &ADay) const
    {
        const qint64 index = Calendar->CalStartDate().daysTo(ADay);
        return QPoint(int(index % 7) * 44 + 22, 36 + int(index / 7) * 36 + 18);
    }
    void ClickDay(const QDate &ADay)
    {
        QTest::mouseClick(Calendar, Qt::LeftButton, {}, CellPoint(ADay));
    }
    TScopedTestHost Scope;
    TDesignSizeScreens Screens;
    TFendixFormBase Form;
    TFendixCalendar *Calendar;
    QList<QPair<QDate, QDate>> Selections;
    QList<QPair<int, int>> Months;
};

TEST_F(Calendars, TodayComesFromTheKitClockAndDaysAreNamedInKorean)
{
    EXPECT_EQ(Calendar->Today(), QDate(2026, 3, 18));
    EXPECT_EQ(Calendar->Year(), 2026);
    EXPECT_EQ(Calendar->Month(), 3);
    EXPECT_EQ(TFendixCalendar::WeekDayNames().join(QString()), QStringLiteral("일월화수목금토"));
}

TEST_F(Calendars, EveryMonthShowsFortyTwoDaysFromTheSundayBeforeTheFirst)
{
    // Three years cover months beginning on different weekdays, among them the long ones. At worst
    // 7 days come before a month of 31, which makes 38 of the 42 cells, so six rows are enough.
    for (int year : {2026, 2027, 2028})
        for (int month = 1; month <= 12; ++month) {
            Calendar->SetCurrentMonth(year, month);
            const QDate first(year, month, 1);
            const QDate start = Calendar->CalStartDate();
            EXPECT_EQ(start.dayOfWeek(), 7) << year << "-" << month; // a Sunday
            // The range is 1 to 7, not 0 to 6: a month that begins on a Sunday still gets a full
            // week of the previous month above it. February 2026 therefore starts its grid on 25
            // January.
            const qint64 before = start.daysTo(first);
            EXPECT_GE(before, 1);
            EXPECT_LE(before, 7);
            // The grid reaches at least the month's last day.
            EXPECT_GE(Calendar->CellDate(TFendixCalendar::kDayCount - 1),
                      first.addMonths(1).addDays(-1));
        }
    Calendar->SetCurrentMonth(2026, 2); // starts on a Sunday
    EXPECT_EQ(Calendar->CalStartDate(), QDate(2026, 1, 25));
    Calendar->SetCurrentMonth(2026, 8); // starts on a Saturday
    EXPECT_EQ(Calendar->CalStartDate(), QDate(2026, 7, 26));
    // A year below the lower limit of 1900 gives an invalid start date instead of a grid.
    Calendar->SetCurrentMonth(1899, 12);
    EXPECT_FALSE(Calendar->CalStartDate().isValid());
}

TEST_F(Calendars, FirstOfALaterMonthIsLabelledWithItsMonth)
{
    // December is the telling case, because the later month has the smaller number. Only its first
    // day carries the month; days of the earlier month and the first of the shown month stay
    // plain.
    Calendar->SetCurrentMonth(2026, 12);
    EXPECT_EQ(Calendar->DayLabel(QDate(2027, 1, 1)), QStringLiteral("1/1"));
    EXPECT_EQ(Calendar->DayLabel(QDate(2027, 1, 2)), QStringLiteral("2"));
    EXPECT_EQ(Calendar->DayLabel(QDate(2026, 12, 1)), QStringLiteral("1"));
    EXPECT_EQ(Calendar->DayLabel(QDate(2026, 11, 30)), QStringLiteral("30"));
}

TEST_F(Calendars, WithoutPastDaysAClickOnYesterdaySelectsToday)
{
    ClickDay(QDate(2026, 3, 17));
    // A disallowed day is replaced by today, and the click still reports a selection. The size is
    // asserted because the next line indexes the list.
    ASSERT_EQ(Selections.size(), 1);
    EXPECT_EQ(Selections[0], qMakePair(QDate(2026, 3, 18), QDate(2026, 3, 18)));
    Calendar->SetCanSelectPast(true);
    ClickDay(QDate(2026, 3, 17));
    // No future days either: the 20th becomes today.
    ClickDay(QDate(2026, 3, 20));
    EXPECT_EQ(Selections[1].first, QDate(2026, 3, 17));
    EXPECT_EQ(Selections[2].first, QDate(2026, 3, 18));
}

TEST_F(Calendars, RangeModeOrdersTwoClicksAndTheThirdStartsAgain)
{
    Calendar->SetUseToDate(true);
    // The clicks fall on both sides of the 18th, so past and future must both be open; otherwise
    // they would be turned into today.
    Calendar->SetCanSelectPast(true);
    Calendar->SetCanSelectFuture(true);
    // The later day is clicked first to show that the ends get sorted. A completed range is
    // dropped by the next click, which sets both ends to the new day until another click extends
    // it.
    ClickDay(QDate(2026, 3, 10));
    ClickDay(QDate(2026, 3, 5));
    EXPECT_EQ(Calendar->FromDate(), QDate(2026, 3, 5));
    EXPECT_EQ(Calendar->ToDate(), QDate(2026, 3, 10));
    ClickDay(QDate(2026, 3, 20));
    EXPECT_EQ(Calendar->FromDate(), QDate(2026, 3, 20));
    EXPECT_EQ(Calendar->ToDate(), QDate(2026, 3, 20));
    // A day of the next month shown in the grid is picked, the month stays.
    ClickDay(QDate(2026, 4, 2));
    EXPECT_EQ(Calendar->ToDate(), QDate(2026, 4, 2));
    EXPECT_EQ(Calendar->Month(), 3);
    EXPECT_TRUE(Months.isEmpty());
}

TEST_F(Calendars, SelectDateShowsTheMonthOfTheMiddleDay)
{
    Calendar->SelectDate(QDate(2026, 3, 25), QDate(2026, 4, 20)); // middle 7 April
    EXPECT_EQ(Calendar->Month(), 4);
    EXPECT_EQ(Months, (QList<QPair<int, int>>{{2026, 4}}));
    // The selection changes but April is already shown, so only the month list has to stay as it
    // was.
    Calendar->SelectDate(QDate(2026, 4, 1), QDate(2026, 4, 3));
    EXPECT_EQ(Months.size(), 1); // same month: no event
    Selections.clear();
    Calendar->SelectDate(QDate(2026, 4, 1), QDate(2026, 4, 3));
    EXPECT_TRUE(Selections.isEmpty()); // unchanged: nothing at all
    Calendar->SelectDate(QDate(2026, 5, 1), QDate());
    EXPECT_EQ(Calendar->Month(), 3); // a lone date shows Today's month
}

TEST_F(Calendars, MonthsStepWithinTheYearLimits)
{
    // At either limit the month wraps while the year stands still: January 1900 steps back to
    // December 1900, and December 9999 steps on to January 9999. Inside the limits the year moves
    // along as usual.
    Calendar->SetCurrentMonth(1900, 1);
    Calendar->DecreaseMonth();
    EXPECT_EQ(qMakePair(Calendar->Year(), Calendar->Month()), qMakePair(1900, 12));
    Calendar->SetCurrentMonth(9999, 12);
    Calendar->IncreaseMonth();
    EXPECT_EQ(qMakePair(Calendar->Year(), Calendar->Month()), qMakePair(9999, 1));
    Calendar->SetCurrentMonth(2026, 12);
    Calendar->IncreaseMonth();
    EXPECT_EQ(qMakePair(Calendar->Year(), Calendar->Month()), qMakePair(2027, 1));
    // All six calls above change the shown month, yet only three changes are reported.
    EXPECT_EQ(Months.size(), 3);
}

struct TPressCase
{
    const char *Name;
    QPoint Point;
    bool Picks;
};

// The fixture already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class CalendarPresses : public Calendars, public ::testing::WithParamInterface<TPressCase>
{
};

TEST_P(CalendarPresses, OnlyPressesInsideADayCellPick)
{
    const TPressCase &c = GetParam();
    // The grid ends at x = 308 and y = 252, so the extra room lets the presses at x = 320 and y =
    // 270 land on the widget without meeting a cell.
    Calendar->setGeometry(0, 0, 360, 400); // wider and taller than the grid
    Calendar->SetCanSelectPast(true);
    Calendar->SetCanSelectFuture(true);
    QTest::mouseClick(Calendar, Qt::LeftButton, {}, c.Point);
    EXPECT_EQ(Selections.size(), c.Picks ? 1 : 0);
}

// The lines between cells belong to neither side: x = 44 and y = 36 pick nothing. The vertical
// margin does count as part of the day: y = 250 lies in the last band, 216 to 252, below its 28
// pixel cell, and still picks.
INSTANTIATE_TEST_SUITE_P(Cases, CalendarPresses,
                         ::testing::Values(TPressCase{"first_cell", {22, 54}, true},
                                           TPressCase{"last_cell", {300, 250}, true},
                                           TPressCase{"header_band", {22, 20}, false},
                                           TPressCase{"band_line", {22, 36}, false},
                                           TPressCase{"right_of_seventh_column", {320, 54}, false},
                                           TPressCase{"column_boundary", {44, 54}, false},
                                           TPressCase{"below_sixth_row", {22, 270}, false}),
                         NamedCase<TPressCase>);

} // namespace
