#include "UFendixScrollBoxes.h"

#include "ULifetimes.h"

#include "UComponentTypes.h"
#include "UFendixScaling.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace {

// The click reports of the children climb on through these containers.
bool PassClickOn(QWidget *AWidget, QEvent *AEvent)
{
    if (static_cast<int>(AEvent->type()) != UmChildControlClick)
        return false;
    if (QWidget *parent = KitMessageParent(AWidget))
        QCoreApplication::sendEvent(parent, AEvent);
    return true;
}

} // namespace

TFendixScrollBox::TFendixScrollBox(QWidget *AParent) : QScrollArea(AParent)
{
    setFrameShape(QFrame::NoFrame);
}

bool TFendixScrollBox::event(QEvent *AEvent)
{
    if (static_cast<int>(AEvent->type()) == UmCloseDropDowns) {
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
    setRange(0, qMax(0, FPageSize > 0 ? FMax - FPageSize + 1 : FMax));
    setPageStep(qMax(1, FPageSize));
}

int TFendixScrollBar::ScrolledPosition(QAbstractSlider::SliderAction AAction, int APosition) const
{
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

void TFendixScrollBar::mousePressEvent(QMouseEvent *AEvent)
{
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    const QPoint local = AEvent->position().toPoint();
    const bool left = AEvent->button() == Qt::LeftButton;
    QScrollBar::mousePressEvent(AEvent);
    if (guard.IsAlive() && left)
        SendClickReport(this, local);
}
