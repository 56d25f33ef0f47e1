#include "UPopupListScrolls.h"

#include "UFendixScrollBoxes.h"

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
    connect(FBar, &QScrollBar::valueChanged, this, [this](int AValue) {
        if (AValue != FPosition)
            ScrollTo(AValue);
    });
    WatchWheel(FBox);
}

void TPopupListScroll::WatchWheel(QWidget *AWidget)
{
    AWidget->installEventFilter(this);
}

int TPopupListScroll::MaxScroll() const
{
    return qMax(0, FContentHeight - FBox->height());
}

void TPopupListScroll::Reset()
{
    FPosition = 0;
    FBar->SetPosition(0);
}

void TPopupListScroll::SetContentHeight(int AHeight)
{
    FContentHeight = AHeight;
    FBar->setVisible(FBox->height() < FContentHeight);
    FBar->SetMax(FContentHeight);
    FBar->SetPageSize(FBox->height());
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

bool TPopupListScroll::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AEvent->type() == QEvent::Wheel && !FBar->isHidden() && FBar->Max() > 0) {
        const auto *wheel = static_cast<QWheelEvent *>(AEvent);
        ScrollTo(FPosition - wheel->angleDelta().y() / kListWheelDivisor);
        return true;
    }
    return QObject::eventFilter(AWatched, AEvent);
}
