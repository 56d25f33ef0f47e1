/*
 * Connects Qt scroll areas with a separate, styled scroll bar and lets kit messages travel through
 * both. PairScrollBar keeps the area's hidden bar and the styled one at the same value, while the
 * helpers beside it create the bar, fill the area and lay the bar out. The styled bar keeps its
 * own maximum and page size, which UpdateRange turns into Qt's range and ScrolledPosition into
 * line and page steps. Until ApplyStyleValues has run, Qt paints the bar. TWheelSteps turns wheel
 * angles into whole steps and carries the remainder.
 */
#include "UFendixScrollBoxes.h"

#include "ULifetimes.h"

#include "UComponentTypes.h"
#include "UFendixScaling.h"
#include "UStyleSetPalettes.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {

// The click reports of the children climb on through these containers.
bool PassClickOn(QWidget *AWidget, QEvent *AEvent)
{
    if (static_cast<int>(AEvent->type()) != UmChildControlClick)
        return false;
    // The event is sent on directly and stays owned by its sender. Without a parent the report
    // ends here, yet it still counts as handled.
    if (QWidget *parent = KitMessageParent(AWidget))
        QCoreApplication::sendEvent(parent, AEvent);
    return true;
}

// A small chevron pointing along ADirection (-1 up or left, +1 down or right) in the centre of
// ARect.
void DrawScrollArrow(QPainter &APainter, const QRectF &ARect, Qt::Orientation AOrientation,
                     int ADirection, const QColor &AColor)
{
    // In an 18 by 18 rectangle half is 3: a downward tip lies 1.5 below the centre and the two
    // ends 1.5 above it, 3 to either side. An empty rectangle gives 0 and draws nothing.
    const double half = qMin(ARect.width(), ARect.height()) / 6.0;
    if (half <= 0)
        return;
    const QPointF c = ARect.center();
    QPainterPath path;
    if (AOrientation == Qt::Vertical) {
        const double tip = c.y() + ADirection * half / 2;
        path.moveTo(c.x() - half, tip - ADirection * half);
        path.lineTo(c.x(), tip);
        path.lineTo(c.x() + half, tip - ADirection * half);
    } else {
        const double tip = c.x() + ADirection * half / 2;
        path.moveTo(tip - ADirection * half, c.y() - half);
        path.lineTo(tip, c.y());
        path.lineTo(tip - ADirection * half, c.y() + half);
    }
    APainter.setPen(
        QPen(AColor, qMax(1.0, half / 2.5), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    APainter.setBrush(Qt::NoBrush);
    APainter.drawPath(path);
}

} // namespace

TFendixScrollBox::TFendixScrollBox(QWidget *AParent) : QScrollArea(AParent)
{
    setFrameShape(QFrame::NoFrame);
}

void PairScrollBar(QScrollArea *ABox, TFendixScrollBar *ABar)
{
    ABox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ABox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Although hidden by the policy, the area's own bar still does the scrolling, so the visible
    // bar only has to drive it. The comparisons in both handlers stop the two from signalling each
    // other without end. Each connection ends with its receiver, the box or the bar.
    QScrollBar *own = ABox->verticalScrollBar();
    QObject::connect(ABar, &QScrollBar::valueChanged, ABox, [own](int AValue) {
        if (own->value() != AValue)
            own->setValue(AValue);
    });
    QObject::connect(own, &QScrollBar::valueChanged, ABar, [ABar](int AValue) {
        if (ABar->value() != AValue)
            ABar->setValue(AValue);
    });
    // The box's range follows its content and its view (a resize, a new scale): so does the
    // bar's, which still reaches the last rows. Read from the box: the page step of its own bar
    // is set after its range.
    QObject::connect(own, &QScrollBar::rangeChanged, ABar, [ABox, ABar] {
        ABar->SetMax(ABox->widget() != nullptr ? ABox->widget()->height() : 0);
        ABar->SetPageSize(ABox->height());
    });
}

void SetScrollContent(QScrollArea *ABox, QWidget *AContent)
{
    ABox->setFrameShape(QFrame::NoFrame);
    // The content keeps its own size instead of following the view, and its height decides how far
    // the box can scroll.
    ABox->setWidgetResizable(false);
    ABox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ABox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ABox->viewport()->setAutoFillBackground(false);
    // The scroll area takes ownership of AContent and deletes the widget it held before.
    ABox->setWidget(AContent);
}

TFendixScrollBar *MakeScrollBar(QWidget *AParent, const char *AName)
{
    auto *bar = new TFendixScrollBar(Qt::Vertical, AParent);
    bar->setObjectName(QLatin1String(AName));
    bar->SetStyleId(QStringLiteral("scrollbars"));
    // A new bar stays hidden until PlaceScrollBar finds content taller than the view.
    bar->hide();
    return bar;
}

void PlaceScrollBar(TFendixScrollBar *ABar, const QScrollArea *ABox, int AMargin, int AWidth)
{
    // The bar's parent must be an ancestor of the box, since mapTo and isVisibleTo below are asked
    // relative to it.
    QWidget *parent = ABar->parentWidget();
    const int view = ABox->height();
    const int content = ABox->widget() != nullptr ? ABox->widget()->height() : 0;
    ABar->setGeometry(parent->width() - (AMargin + AWidth) / 2,
                      ABox->mapTo(parent, QPoint(0, 0)).y(), AWidth, view);
    ABar->SetMax(content);
    ABar->SetPageSize(view);
    // isVisibleTo gives the right answer even while the window itself is not shown yet. Content
    // exactly as high as the view needs no bar.
    ABar->setVisible(ABox->isVisibleTo(parent) && content > view);
    ABar->raise();
}

bool TFendixScrollBox::event(QEvent *AEvent)
{
    if (static_cast<int>(AEvent->type()) == UmCloseDropDowns) {
        // The request goes on to the children with the same pressed widget, and the event ends
        // here.
        PostCloseDropDownsToChildren(this, static_cast<TCloseDropDownsEvent *>(AEvent)->Pressed);
        return true;
    }
    if (PassClickOn(this, AEvent))
        return true;
    return QScrollArea::event(AEvent);
}

void TFendixScrollBox::mousePressEvent(QMouseEvent *AEvent)
{
    QScrollArea::mousePressEvent(AEvent);
    if (AEvent->button() != Qt::LeftButton)
        return;
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    if (QWidget *form = TopLevelKitForm(this))
        QCoreApplication::postEvent(form, new TCloseDropDownsEvent(nullptr));
    if (guard.IsAlive())
        SendClickReport(this, mapFromGlobal(AEvent->globalPosition().toPoint()));
}

TFendixScrollBar::TFendixScrollBar(Qt::Orientation AOrientation, QWidget *AParent)
    : QScrollBar(AOrientation, AParent)
{
    setFocusPolicy(Qt::NoFocus);
    UpdateRange();
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int AAction) {
        const auto action = static_cast<QAbstractSlider::SliderAction>(AAction);
        // Qt emits this signal before it takes the slider position over as the value, so value()
        // is still the old one and a position set here wins. Other actions, such as dragging, keep
        // Qt's position.
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
        case QAbstractSlider::SliderSingleStepSub:
        case QAbstractSlider::SliderPageStepAdd:
        case QAbstractSlider::SliderPageStepSub:
            // The slider has moved by Qt's step already; the kit's rule starts from the value.
            setSliderPosition(ScrolledPosition(action, value()));
            break;
        default:
            break;
        }
    });
}

void TFendixScrollBar::SetMax(int V)
{
    FMax = V;
    UpdateRange();
}

void TFendixScrollBar::SetPageSize(int V)
{
    FPageSize = qMax(0, V);
    UpdateRange();
}

void TFendixScrollBar::UpdateRange()
{
    // With a maximum of 1000 and a page of 300 the range is 0 to 701; a page of 0 leaves the full
    // maximum. The outer qMax gives an empty range when the content is smaller than the page.
    setRange(0, qMax(0, FPageSize > 0 ? FMax - FPageSize + 1 : FMax));
    setPageStep(qMax(1, FPageSize));
}

int TFendixScrollBar::ScrolledPosition(QAbstractSlider::SliderAction AAction, int APosition) const
{
    // A line is 48 design pixels, so 72 at scale 1.5. At scale 1, with maximum 1000 and page 300,
    // a line down from 690 gives min(738, 701) = 701.
    const int line = KitRound(48 * ScaleFactorOf(this));
    switch (AAction) {
    case QAbstractSlider::SliderSingleStepSub:
        return qMax(0, APosition - line);
    case QAbstractSlider::SliderSingleStepAdd:
        return qMax(0, qMin(APosition + line, FMax - FPageSize + 1));
    case QAbstractSlider::SliderPageStepSub:
        return qMax(0, APosition - FPageSize);
    case QAbstractSlider::SliderPageStepAdd:
        return qMax(0, qMin(APosition + FPageSize, FMax - FPageSize));
    default:
        return APosition;
    }
}

bool TFendixScrollBar::event(QEvent *AEvent)
{
    if (PassClickOn(this, AEvent))
        return true;
    return QScrollBar::event(AEvent);
}

void TFendixScrollBar::contextMenuEvent(QContextMenuEvent *AEvent)
{
    // The menu is made and run inside the platform's handler, as a window of its own that takes
    // no colours from the bar; the watch is set once, at the bar's first menu.
    SetStyleSetColoursOfOwnMenus(this);
    QScrollBar::contextMenuEvent(AEvent);
}

void TFendixScrollBar::mousePressEvent(QMouseEvent *AEvent)
{
    // The token, the point and the button are taken first, because the base handler can move the
    // bar and run listeners that delete it.
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    const QPoint local = AEvent->position().toPoint();
    const bool left = AEvent->button() == Qt::LeftButton;
    QScrollBar::mousePressEvent(AEvent);
    if (guard.IsAlive() && left)
        SendClickReport(this, local);
}

void TFendixScrollBar::ApplyStyleValues(const TStyleValues &AValues)
{
    ApplyStateColors(FColorsBack, AValues.Colors[TStylePart::spBack]);
    ApplyStateColors(FColorsText, AValues.Colors[TStylePart::spText]);
    ApplyStateColors(FColorsBorder, AValues.Colors[TStylePart::spBorder]);
    // From here on paintEvent draws the bar itself. The hover attribute makes Qt repaint as the
    // pointer enters or leaves, which the thumb's hover colour depends on.
    FStyled = true;
    setAttribute(Qt::WA_Hover);
    update();
}

void TFendixScrollBar::paintEvent(QPaintEvent *AEvent)
{
    if (!FStyled) {
        QScrollBar::paintEvent(AEvent);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The rectangles come from the style, which QScrollBar also asks when it decides what a press
    // hit, so the drawn arrows and thumb match the places that react.
    const auto part = [&](QStyle::SubControl AControl) {
        return QRectF(style()->subControlRect(QStyle::CC_ScrollBar, &option, AControl, this));
    };
    const bool enabled = isEnabled();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), enabled ? FColorsBack.Normal() : FColorsBack.Disabled());

    const QColor arrow = enabled ? FColorsText.Normal() : FColorsText.Disabled();
    DrawScrollArrow(painter, part(QStyle::SC_ScrollBarSubLine), orientation(), -1, arrow);
    DrawScrollArrow(painter, part(QStyle::SC_ScrollBarAddLine), orientation(), +1, arrow);

    if (maximum() <= minimum())
        return; // nothing to scroll: no thumb
    const QRectF slider = part(QStyle::SC_ScrollBarSlider);
    if (slider.isEmpty())
        return;
    // Disabled comes before pressed and pressed before hovered, so a dragged thumb keeps its
    // pressed colour when the pointer slips off it. Being over the track alone does not count as
    // hovering.
    QColor thumb = FColorsBorder.Normal();
    if (!enabled)
        thumb = FColorsBorder.Disabled();
    else if (isSliderDown())
        thumb = FColorsBorder.Pressed();
    else if (underMouse() && slider.contains(mapFromGlobal(QCursor::pos())))
        thumb = FColorsBorder.Hovered();
    // A rounded bar inset from the track's sides.
    const double across = orientation() == Qt::Vertical ? slider.width() : slider.height();
    // A thumb 12 pixels across is inset by 3 on both sides, leaving a bar 6 wide with a radius of
    // 3.
    const double inset = qMax(1.0, across / 4.0);
    const QRectF bar = orientation() == Qt::Vertical ? slider.adjusted(inset, 1, -inset, -1)
                                                     : slider.adjusted(1, inset, -1, -inset);
    const double radius = qMin(bar.width(), bar.height()) / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(thumb);
    painter.drawRoundedRect(bar, radius, radius);
}

int TWheelSteps::Take(int AAngleDelta)
{
    // A remainder left from the other direction is dropped, so a reversal takes effect without
    // first working it off.
    if ((FRest < 0 && AAngleDelta > 0) || (FRest > 0 && AAngleDelta < 0))
        FRest = 0;
    FRest += AAngleDelta;
    // Division truncates towards zero, so the remainder keeps the sign of the movement. If
    // FDeltaPerPixel were 6, a delta of 40 would give 6 steps and leave 4, and a further 8 would
    // make 12 and give 2.
    const int step = FRest / FDeltaPerPixel;
    FRest -= step * FDeltaPerPixel;
    return step;
}
