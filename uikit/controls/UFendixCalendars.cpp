#include "UFendixCalendars.h"

#include "UFendixKitHost.h"
#include "UFendixPaint.h"
#include "ULifetimes.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kMinYear = 1900;
constexpr int kMaxYear = 9999;

} // namespace

TFendixCalendar::TFendixCalendar(QWidget *AParent) : TFendixControl(AParent)
{
    const QColor white(255, 255, 255);
    for (int i = 0; i < kColorStatusCount; ++i)
        ColorsBack().SetColor(TColorStatusType(i), white);
    const QColor line(235, 235, 235);
    ColorsBorder().SetNormal(line);
    ColorsBorder().SetFocused(line);
    ColorsBorder().SetDisabled(line);
    FColorsCalendar.OnColorChanged = [this](TCalendarColorSet *, TCalendarColorType,
                                            const QColor &) { update(); };
    FSubFont = font();
    FToday = KitHost().Now().date();
    FYear = FToday.year();
    FMonth = FToday.month();
    UpdateCalendar();
}

const QStringList &TFendixCalendar::WeekDayNames()
{
    static const QStringList names = [] {
        const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
        QStringList result;
        // Qt numbers the days Monday 1 .. Sunday 7.
        for (int day : {7, 1, 2, 3, 4, 5, 6})
            result.append(korean.dayName(day, QLocale::ShortFormat));
        return result;
    }();
    return names;
}

void TFendixCalendar::UpdateCalendar()
{
    if (FYear < kMinYear || FYear > kMaxYear || FMonth < 1 || FMonth > 12) {
        FCalStartDate = QDate();
        return;
    }
    const QDate first(FYear, FMonth, 1);
    const int weekday = first.dayOfWeek() % 7; // Sunday 0 .. Saturday 6
    // A month that starts on a Sunday still shows a row of the previous month first.
    FCalStartDate = first.addDays(-(weekday == 0 ? 7 : weekday));
}

void TFendixCalendar::FireSelectedDateChanged()
{
    emit SelectedDateChanged(FFromDate, FToDate);
}

void TFendixCalendar::FireMonthChanged()
{
    emit MonthChanged(FYear, FMonth);
}

void TFendixCalendar::SetFromDate(const QDate &V)
{
    FFromDate = V;
    update();
    FireSelectedDateChanged();
}

void TFendixCalendar::SetToDate(const QDate &V)
{
    FToDate = V;
    update();
    FireSelectedDateChanged();
}

void TFendixCalendar::SetToday(const QDate &V)
{
    if (V == FToday)
        return;
    FToday = V;
    update();
}

void TFendixCalendar::SetYear(int V)
{
    FYear = V;
    UpdateCalendar();
    update();
    FireMonthChanged();
}

void TFendixCalendar::SetMonth(int V)
{
    FMonth = V;
    UpdateCalendar();
    update();
    FireMonthChanged();
}

void TFendixCalendar::SetCurrentMonth(int AYear, int AMonth)
{
    FYear = AYear;
    FMonth = AMonth;
    UpdateCalendar();
    update();
}

void TFendixCalendar::IncreaseMonth()
{
    if (++FMonth > 12) {
        FMonth = 1;
        FYear = std::min(FYear + 1, kMaxYear);
    }
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    FireMonthChanged();
    if (!guard.IsAlive())
        return;
    UpdateCalendar();
    update();
}

void TFendixCalendar::DecreaseMonth()
{
    if (--FMonth < 1) {
        FMonth = 12;
        FYear = std::max(FYear - 1, kMinYear);
    }
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    FireMonthChanged();
    if (!guard.IsAlive())
        return;
    UpdateCalendar();
    update();
}

void TFendixCalendar::SelectDate(const QDate &AFromDate, const QDate &AToDate)
{
    if (AFromDate == FFromDate && AToDate == FToDate)
        return;
    FFromDate = AFromDate;
    FToDate = AToDate;
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    FireSelectedDateChanged();
    if (!guard.IsAlive())
        return;
    QDate shown = FToday;
    if (FFromDate.isValid() && FToDate.isValid())
        shown = FFromDate.addDays(
            static_cast<qint64>(std::floor(double(FFromDate.daysTo(FToDate)) / 2)));
    if (shown.isValid() && (shown.year() != FYear || shown.month() != FMonth)) {
        FYear = shown.year();
        FMonth = shown.month();
        FireMonthChanged();
        if (!guard.IsAlive())
            return;
    }
    UpdateCalendar();
    update();
}

void TFendixCalendar::SetCanSelectPast(bool V)
{
    FCanSelectPast = V;
    if (V)
        return;
    if (FFromDate.isValid() && FFromDate < FToday)
        FFromDate = FToday;
    update();
}

void TFendixCalendar::SetCanSelectFuture(bool V)
{
    FCanSelectFuture = V;
    if (V)
        return;
    if (FToDate.isValid() && FToDate > FToday)
        FToDate = FToday;
    update();
}

void TFendixCalendar::SetCellSize(double &AField, double AValue)
{
    // Fitted sizes come from the control's size only.
    if (AValue != AField) {
        if (!FFitSize)
            AField = AValue;
        AdjustSize();
    }
    update();
}

void TFendixCalendar::SetDayWidth(double V)
{
    SetCellSize(FDayWidth, V);
}

void TFendixCalendar::SetDayHeight(double V)
{
    SetCellSize(FDayHeight, V);
}

void TFendixCalendar::SetDayVerticalMargin(double V)
{
    SetCellSize(FDayVerticalMargin, V);
}

void TFendixCalendar::SetFitSize(bool V)
{
    if (V != FFitSize) {
        FFitSize = V;
        if (V)
            AdjustSize();
    }
    update();
}

void TFendixCalendar::AdjustSize()
{
    if (!FFitSize)
        return;
    // The sizes are design pixels: the control's size is taken back to scale 1.
    const double s = ScaleFactor();
    FDayWidth = width() / s / 7;
    const double unit = height() / s / 8;
    FDayHeight = unit * 4 / 5;
    FDayVerticalMargin = unit / 5;
}

void TFendixCalendar::SetColorsCalendar(const TCalendarColorSet &V)
{
    FColorsCalendar.Assign(V);
    update();
}

void TFendixCalendar::SetSubFont(const QFont &V)
{
    FSubFont = V;
    update();
}

void TFendixCalendar::ApplyStyleValues(const TStyleValues &AValues)
{
    ApplyFontValues(FSubFont, AValues.SubFont);
    for (int i = 0; i < kCalendarColorCount; ++i)
        if (const auto &color = AValues.Calendar[TCalendarColorType(i)])
            FColorsCalendar.SetColor(TCalendarColorType(i), *color);
    TFendixControl::ApplyStyleValues(AValues);
}

void TFendixCalendar::ScaleChanged(int AM, int AD)
{
    if (AD > 0) {
        if (FSubFont.pixelSize() > 0)
            FSubFont.setPixelSize(
                std::max(1, static_cast<int>(std::lround(double(FSubFont.pixelSize()) * AM / AD))));
        else if (FSubFont.pointSizeF() > 0)
            FSubFont.setPointSizeF(FSubFont.pointSizeF() * AM / AD);
    }
    TFendixControl::ScaleChanged(AM, AD);
}

bool TFendixCalendar::event(QEvent *AEvent)
{
    const bool result = TFendixControl::event(AEvent);
    if (FFitSize && (AEvent->type() == QEvent::Resize || AEvent->type() == QEvent::Move))
        AdjustSize();
    return result;
}

double TFendixCalendar::BandHeight() const
{
    return KitRound((2 * FDayVerticalMargin + FDayHeight) * ScaleFactor());
}

double TFendixCalendar::ColumnWidth() const
{
    return KitRound(FDayWidth * ScaleFactor());
}

QString TFendixCalendar::DayLabel(const QDate &ADay) const
{
    const bool laterMonth = ADay.year() > FYear || (ADay.year() == FYear && ADay.month() > FMonth);
    if (ADay.day() == 1 && laterMonth)
        return QStringLiteral("%1/%2").arg(ADay.month()).arg(ADay.day());
    return QString::number(ADay.day());
}

QDate TFendixCalendar::DayAt(const QPointF &APoint) const
{
    const double B = BandHeight();
    const double C = ColumnWidth();
    const double x = APoint.x();
    const double y = APoint.y();
    if (!FCalStartDate.isValid() || y <= B || B <= 0 || C <= 0)
        return {};
    int row = -1;
    for (int r = 0; r < kDayRowCount && row < 0; ++r)
        if (r * B < y - B && y - B < (r + 1) * B)
            row = r;
    int column = -1;
    for (int c = 0; c < 7 && column < 0; ++c)
        if (c * C < x && x < (c + 1) * C)
            column = c;
    if (row < 0 || column < 0)
        return {};
    return CellDate(7 * row + column);
}

void TFendixCalendar::MouseDown(QMouseEvent *AEvent, bool AIsDoubleClick)
{
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    TFendixControl::MouseDown(AEvent, AIsDoubleClick);
    if (!guard.IsAlive())
        return;
    QDate day = DayAt(AEvent->position());
    if (!day.isValid())
        return;
    if (!FCanSelectPast && day < FToday)
        day = FToday;
    if (!FCanSelectFuture && day > FToday)
        day = FToday;
    if (!FUseToDate) {
        FFromDate = day;
        FToDate = day;
        FSelectPhase = 0;
    } else if (FSelectPhase == 0) {
        FFromDate = day;
        FToDate = day;
        FSelectPhase = 1;
    } else {
        if (FFromDate.isValid() && day < FFromDate) {
            FToDate = FFromDate;
            FFromDate = day;
        } else {
            FToDate = day;
        }
        FSelectPhase = 0;
    }
    FireSelectedDateChanged();
    if (guard.IsAlive())
        update();
}

void TFendixCalendar::DrawControl(QPainter &APainter)
{
    TFendixControl::DrawControl(APainter);
    const double s = ScaleFactor();
    const double B = BandHeight();
    const double C = ColumnWidth();
    const double dayHeight = KitRound(FDayHeight * s);
    const TCalendarColorSet &colors = FColorsCalendar;
    APainter.setRenderHint(QPainter::Antialiasing, true);
    APainter.fillRect(rect(), ColorsBack().Normal());

    TTextBoxFormat centred;
    centred.Horizontal = Qt::AlignHCenter;
    centred.Vertical = Qt::AlignVCenter;
    const QFont mainFont = GpFont();
    const QFont subFont = GetGpFont(FSubFont, {}, 0);
    APainter.setFont(mainFont);
    const QStringList &names = WeekDayNames();
    for (int i = 0; i < 7; ++i) {
        APainter.setPen(colors.Color(i == 0 ? TCalendarColorType::cctHoliday
                                            : TCalendarColorType::cctNormalDay));
        DrawTextInBox(APainter,
                      QRectF(i * C, FDayVerticalMargin * s, FDayWidth * s, FDayHeight * s),
                      names[i], centred);
    }
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing, false);
    APainter.setPen(QPen(ColorsBorder().Normal(), 1));
    APainter.drawLine(QPointF(0, B), QPointF(width(), B));
    APainter.restore();
    if (!FCalStartDate.isValid())
        return;

    const bool rangeSet = FFromDate.isValid() && FToDate.isValid();
    const bool range = rangeSet && FFromDate != FToDate;
    const double firstTop = KitRound((3 * FDayVerticalMargin + FDayHeight) * s);
    const auto fillRange = [&](const QRectF &ARect) {
        APainter.setPen(QPen(colors.Color(TCalendarColorType::cctInRange), 1));
        APainter.setBrush(colors.Color(TCalendarColorType::cctInRange));
        APainter.drawRect(ARect);
        APainter.setBrush(Qt::NoBrush);
    };
    const auto selectedCircle = [&](const QRectF &ACell) {
        const double d = FDayHeight * s;
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(colors.Color(TCalendarColorType::cctSelectedBack));
        APainter.drawEllipse(QRectF(ACell.left() + (ACell.width() - d) / 2, ACell.top(), d, d));
        APainter.setBrush(Qt::NoBrush);
    };
    for (int r = 0; r < kDayRowCount; ++r)
        for (int c = 0; c < 7; ++c) {
            const QDate day = CellDate(7 * r + c);
            const QRectF cell(c * C, firstTop + r * B, C, dayHeight);
            const bool inMonth = day.year() == FYear && day.month() == FMonth;
            // Days keep the font of their month, selected ends included.
            APainter.setFont(inMonth ? mainFont : subFont);
            QColor text = colors.Color(inMonth ? TCalendarColorType::cctNormalDay
                                               : TCalendarColorType::cctOutOfMonth);
            QString label = DayLabel(day);
            if (rangeSet && FFromDate <= day && day <= FToDate) {
                const double half = FDayWidth / 2 * s;
                if (day == FToDate || day == FFromDate) {
                    if (range && day == FToDate)
                        fillRange(QRectF(cell.left(), cell.top(), half, cell.height()));
                    if (range && day == FFromDate)
                        fillRange(QRectF(cell.left() + half, cell.top(), half, cell.height()));
                    selectedCircle(cell);
                    text = colors.Color(TCalendarColorType::cctSelectedDay);
                } else if (range) {
                    fillRange(QRectF(cell.left(), cell.top(), FDayWidth * s, cell.height()));
                }
            } else if (FFromDate.isValid() && !FToDate.isValid() && day == FFromDate) {
                selectedCircle(cell);
                text = colors.Color(TCalendarColorType::cctSelectedDay);
                label = QString::number(day.day());
            }
            APainter.setPen(text);
            DrawTextInBox(APainter, cell, label, centred);
            if (day == FToday) {
                APainter.setPen(Qt::NoPen);
                APainter.setBrush(colors.Color(TCalendarColorType::cctToday));
                APainter.drawEllipse(
                    QRectF(cell.left() + 34 * s, cell.top() + 2 * s, 4 * s, 4 * s));
                APainter.setBrush(Qt::NoBrush);
            }
        }
}
