#pragma once

#include "UColorCollections.h"
#include "UFendixControls.h"

#include <QDate>
#include <QFont>

#include <functional>

// The month grid of the date-range and reservation windows: a row of Korean week-day names
// (Sunday first), a line, and six rows of seven days starting before the first of the month.
// The user picks one day, or a range in two clicks (UseToDate). It draws no title and no
// navigation: the hosting window shows the month, calls IncreaseMonth / DecreaseMonth and
// listens to MonthChanged and SelectedDateChanged. An invalid QDate means "not set".
// Today starts as the day of the kit host's clock; windows set it each time they show.
// GUI thread only.
class TFendixCalendar : public TFendixControl
{
    Q_OBJECT
public:
    static constexpr int kDayRowCount = 6;
    static constexpr int kDayCount = 7 * kDayRowCount;

    explicit TFendixCalendar(QWidget *AParent = nullptr);

    [[nodiscard]] QDate FromDate() const { return FFromDate; }
    // Stores (also an equal value), repaints and emits SelectedDateChanged.
    void SetFromDate(const QDate &V);
    [[nodiscard]] QDate ToDate() const { return FToDate; }
    void SetToDate(const QDate &V);
    [[nodiscard]] QDate Today() const { return FToday; }
    void SetToday(const QDate &V);
    [[nodiscard]] int Year() const { return FYear; }
    // Stores without checks, recomputes the grid, repaints and emits MonthChanged.
    void SetYear(int V);
    [[nodiscard]] int Month() const { return FMonth; }
    void SetMonth(int V);
    // Shows AYear / AMonth without an event.
    void SetCurrentMonth(int AYear, int AMonth);
    // The next (previous) month, the year kept within 1900 .. 9999; emits MonthChanged.
    void IncreaseMonth();
    void DecreaseMonth();
    // Selects AFromDate .. AToDate and shows the month of its middle day (of Today when a date
    // is not set). Nothing when both equal the current selection.
    void SelectDate(const QDate &AFromDate, const QDate &AToDate);

    [[nodiscard]] bool UseToDate() const { return FUseToDate; }
    void SetUseToDate(bool V) { FUseToDate = V; }
    [[nodiscard]] bool CanSelectPast() const { return FCanSelectPast; }
    // Turning it off moves a FromDate before Today to Today (no event).
    void SetCanSelectPast(bool V);
    [[nodiscard]] bool CanSelectFuture() const { return FCanSelectFuture; }
    // Turning it off moves a ToDate after Today to Today (no event).
    void SetCanSelectFuture(bool V);

    // Cell sizes, design pixels.
    [[nodiscard]] double DayWidth() const { return FDayWidth; }
    void SetDayWidth(double V);
    [[nodiscard]] double DayHeight() const { return FDayHeight; }
    void SetDayHeight(double V);
    [[nodiscard]] double DayVerticalMargin() const { return FDayVerticalMargin; }
    void SetDayVerticalMargin(double V);
    // Derive the cell sizes from the control's size (after every resize).
    [[nodiscard]] bool FitSize() const { return FFitSize; }
    void SetFitSize(bool V);
    void AdjustSize();

    [[nodiscard]] TCalendarColorSet &ColorsCalendar() { return FColorsCalendar; }
    void SetColorsCalendar(const TCalendarColorSet &V);
    // The font of days outside the shown month.
    [[nodiscard]] QFont SubFont() const { return FSubFont; }
    void SetSubFont(const QFont &V);

    // The grid: the day of the first cell (invalid for a month outside 1900-01 .. 9999-12) and
    // the day of cell AIndex (0 .. 41).
    [[nodiscard]] QDate CalStartDate() const { return FCalStartDate; }
    [[nodiscard]] QDate CellDate(int AIndex) const { return FCalStartDate.addDays(AIndex); }
    [[nodiscard]] int SelectPhase() const { return FSelectPhase; }
    // The text of a day cell: "month/day" for the first of a month after the shown one, else
    // the day number.
    [[nodiscard]] QString DayLabel(const QDate &ADay) const;
    // The day under the point, or an invalid date for the header band, a boundary or a point
    // outside the grid.
    [[nodiscard]] QDate DayAt(const QPointF &APoint) const;
    // The short week-day names, Sunday first.
    [[nodiscard]] static const QStringList &WeekDayNames();

    [[nodiscard]] TStyleClass StyleClass() const override { return TStyleClass::scCalendar; }
    void ApplyStyleValues(const TStyleValues &AValues) override;
    void ScaleChanged(int AM, int AD) override;

signals:
    void SelectedDateChanged(const QDate &AFromDate, const QDate &AToDate);
    void MonthChanged(int AYear, int AMonth);

protected:
    void DrawControl(QPainter &APainter) override;
    void MouseDown(QMouseEvent *AEvent, bool AIsDoubleClick) override;
    bool event(QEvent *AEvent) override;

private:
    void UpdateCalendar();
    void SetCellSize(double &AField, double AValue);
    void FireSelectedDateChanged();
    void FireMonthChanged();
    [[nodiscard]] double BandHeight() const;
    [[nodiscard]] double ColumnWidth() const;

    QDate FFromDate;
    QDate FToDate;
    QDate FToday;
    int FSelectPhase = 0;
    int FYear = 0;
    int FMonth = 0;
    QDate FCalStartDate;
    double FDayWidth = 0;
    double FDayHeight = 0;
    double FDayVerticalMargin = 0;
    TCalendarColorSet FColorsCalendar;
    QFont FSubFont;
    bool FFitSize = false;
    bool FUseToDate = false;
    bool FCanSelectPast = false;
    bool FCanSelectFuture = false;
};
