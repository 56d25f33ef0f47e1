/*
 * Scrolls a list by moving the box's child widgets and keeping the bar in step. Bar, wheel, drag
 * and glide all end in ScrollTo, which clamps the position, shifts the rows by the difference and
 * updates the bar. FPosition is the shared state that says how far the rows are shifted now. When
 * rows are laid out anew, Reset comes first, then the placing, then SetContentHeight.
 */
#include "UPopupListScrolls.h"

#include "UFendixScrollBoxes.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace {

// The wheel's delta per pixel scrolled.
constexpr int kListWheelDivisor = 6;

} // namespace

TPopupListScroll::TPopupListScroll(QWidget *ABox, TFendixScrollBar *ABar)
    : QObject(ABox), FBox(ABox), FBar(ABar)
{
    FBar->hide();
    // ScrollTo stores FPosition before it moves the bar, so the signal this causes finds equal
    // values and goes no further.
    connect(FBar, &QScrollBar::valueChanged, this, [this](int AValue) {
        if (AValue != FPosition)
            ScrollTo(AValue);
    });
    WatchWheel(FBox);
}

TPopupListScroll::~TPopupListScroll()
{
    // A glide may still be running, and the driver must not tick a destroyed client.
    TAnimationDriver::Instance().Leave(this);
}

void TPopupListScroll::WatchWheel(QWidget *AWidget)
{
    AWidget->installEventFilter(this);
    // The search goes through all levels, since the pointer may be over a label deep inside a row.
    for (QWidget *child : AWidget->findChildren<QWidget *>())
        child->installEventFilter(this);
}

int TPopupListScroll::MaxScroll() const
{
    // Never negative, which qBound in ScrollTo relies on for a list shorter than its box.
    return qMax(0, FContentHeight - FBox->height());
}

void TPopupListScroll::Reset()
{
    FPosition = 0;
    // The rows are not moved here; the caller places them. FPosition is already 0, so the bar's
    // signal does not shift them.
    FBar->SetPosition(0);
}

void TPopupListScroll::SetContentHeight(int AHeight)
{
    FContentHeight = AHeight;
    FBar->setVisible(FBox->height() < FContentHeight);
    FBar->SetMax(FContentHeight);
    FBar->SetPageSize(FBox->height());
    // A list that got shorter, or lost its overflow, is pulled back to its new end.
    if (FPosition > MaxScroll())
        ScrollTo(MaxScroll());
}

void TPopupListScroll::ScrollTo(int APosition)
{
    const int position = qBound(0, APosition, MaxScroll());
    const int delta = position - FPosition;
    FPosition = position;
    if (delta != 0)
        for (QObject *child : FBox->children())
            if (auto *widget = qobject_cast<QWidget *>(child))
                widget->move(widget->x(), widget->y() - delta);
    if (FBar->Position() != position)
        FBar->SetPosition(position);
}

void TPopupListScroll::AnimationTick(quint32 AElapsedMs)
{
    // The rows follow the pointer.
    if (!FInertia.Advance(
            AElapsedMs, [this] { return !FBar->isHidden() && MaxScroll() > 0; },
            [this](int AStep) {
                ScrollTo(FPosition - AStep);
                return true;
            }))
        TAnimationDriver::Instance().Leave(this);
}

bool TPopupListScroll::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    switch (AEvent->type()) {
    case QEvent::Wheel:
        if (!FBar->isHidden() && FBar->Max() > 0) {
            const auto *wheel = static_cast<QWheelEvent *>(AEvent);
            // A usual wheel notch of 120 moves the list by 20 pixels; a positive delta scrolls
            // towards the top.
            ScrollTo(FPosition - wheel->angleDelta().y() / kListWheelDivisor);
            return true;
        }
        break;
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(AEvent);
        // A press on a list that cannot scroll goes on to the popup (which it drags).
        if (FDragScroll && mouse->button() == Qt::LeftButton && FBar->PageSize() > 0
            && MaxScroll() > 0) {
            // Global coordinates are used because the rows move under the pointer, which would
            // distort positions local to them.
            FInertia.BeginDrag(mouse->globalPosition().toPoint().y());
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(AEvent);
        if ((mouse->buttons() & Qt::LeftButton)
            && FInertia.FollowDrag(mouse->globalPosition().toPoint().y())) {
            // Moves keep coming during a drag, so the driver is joined only once; AnimationTick
            // leaves it when the motion ends.
            if (FInertia.Velocity() != 0 && !TAnimationDriver::Instance().IsJoined(this))
                TAnimationDriver::Instance().Join(this);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (FInertia.IsDragging()
            && static_cast<QMouseEvent *>(AEvent)->button() == Qt::LeftButton) {
            FInertia.EndDrag();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(AWatched, AEvent);
}
