/*
 * Maps a scroll position to a small pool of row widgets. Arrange works out the content height and
 * the pool size, makes missing widgets and reloads the rows; the scroll bar, the wheel and the
 * glide all end in ScrollTo, which clamps the position, copies it to the bar and moves the rows.
 * SetGeometry only stores its values, so they show after the next Arrange.
 */
#include "UFendixPooledRows.h"

#include "UFendixScrollBoxes.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

TFendixPooledRows::TFendixPooledRows(QWidget *ABox, TFendixScrollBar *AScrollBar, TMakeRow AMakeRow,
                                     TLoadRow ALoadRow)
    : QObject(ABox), FBox(ABox), FScrollBar(AScrollBar), FMakeRow(std::move(AMakeRow)),
      FLoadRow(std::move(ALoadRow))
{
    FBox->installEventFilter(this);
    if (FScrollBar != nullptr)
        connect(FScrollBar, &QScrollBar::valueChanged, this, [this](int AValue) {
            // ScrollTo writes the position back to the bar, which signals again; this comparison
            // ends the round trip.
            if (AValue != FScrollPosition)
                ScrollTo(AValue);
        });
}

TFendixPooledRows::~TFendixPooledRows()
{
    // The driver must not tick a destroyed list, so a glide still running is taken off it here.
    TAnimationDriver::Instance().Leave(this);
}

void TFendixPooledRows::SetGlideStep(unsigned AMs)
{
    FInertia = TDragInertia(TDragInertia::TSlowing::HalvedTruncated, AMs);
}

void TFendixPooledRows::SetGeometry(int ATopPx, int APitchPx, int AGapPx)
{
    FTop = std::max(0, ATopPx);
    FPitch = std::max(1, APitchPx);
    // The gap stays below the pitch, so a row's widget is at least one pixel high.
    FGap = std::clamp(AGapPx, 0, FPitch - 1);
}

int TFendixPooledRows::ScrollRange() const
{
    return std::max(0, FContentHeight - FBox->height());
}

void TFendixPooledRows::Arrange(int ACount)
{
    FCount = std::max(0, ACount);
    const int box = FBox->height();
    FContentHeight = FTop + FCount * FPitch + FTop;
    // Every row whose top lies within the box and one row more.
    FPoolSize = std::min(FCount, box / FPitch + 2);
    // The pool grows but does not shrink. A 300 pixel box with a pitch of 52 needs 300 / 52 + 2 =
    // 7 widgets for a long list.
    while (FRows.size() < FPoolSize) {
        QWidget *row = FMakeRow(FBox);
        row->installEventFilter(this);
        for (QWidget *child : row->findChildren<QWidget *>())
            child->installEventFilter(this);
        FRows.append(row);
        FShownIndex.append(-1);
    }
    if (FScrollBar != nullptr) {
        FScrollBar->setVisible(FContentHeight > box);
        // The widgets exist before the bar's range changes, because a shrinking range can clamp
        // the bar's value and call ScrollTo in the middle of this method.
        FScrollBar->SetPageSize(box);
        // The bar ends its range at maximum - page + 1, so one less than the content makes it
        // match ScrollRange: content 1000 and box 300 give 999 - 300 + 1 = 700.
        FScrollBar->SetMax(std::max(0, FContentHeight - 1));
    }
    FScrollPosition = std::clamp(FScrollPosition, 0, ScrollRange());
    if (FScrollBar != nullptr && FScrollBar->value() != FScrollPosition)
        FScrollBar->setValue(FScrollPosition);
    PlaceRows(true);
}

void TFendixPooledRows::ScrollTo(int APosition)
{
    FScrollPosition = std::clamp(APosition, 0, ScrollRange());
    if (FScrollBar != nullptr && FScrollBar->value() != FScrollPosition)
        FScrollBar->setValue(FScrollPosition);
    PlaceRows(false);
}

void TFendixPooledRows::PlaceRows(bool AForced)
{
    // Rows made for a longer list than the present one stay hidden.
    for (int k = FPoolSize; k < FRows.size(); ++k) {
        FRows[k]->hide();
        FShownIndex[k] = -1;
    }
    if (FPoolSize <= 0)
        return;
    const int first = std::max(0, (FScrollPosition - FTop) / FPitch);
    const int width = std::max(0, FBox->width() - FRightMargin);
    for (int k = 0; k < FPoolSize; ++k) {
        const int index = first + k;
        // With 7 widgets and first = 3, indexes 3 to 9 use slots 3, 4, 5, 6, 0, 1, 2. One row
        // further, index 10 takes slot 3 from index 3 and the other six keep their loaded content.
        const int slot = index % FPoolSize;
        QWidget *row = FRows[slot];
        if (index >= FCount) {
            row->hide();
            FShownIndex[slot] = -1;
            continue;
        }
        if (AForced || FShownIndex[slot] != index) {
            FShownIndex[slot] = index;
            FLoadRow(row, index, AForced);
        }
        row->setGeometry(0, FTop + index * FPitch - FScrollPosition, width, FPitch - FGap);
        row->show();
    }
}

QList<QWidget *> TFendixPooledRows::ShownRows() const
{
    QList<QWidget *> shown;
    for (QWidget *row : FRows)
        if (!row->isHidden())
            shown.append(row);
    std::sort(shown.begin(), shown.end(),
              [](const QWidget *A, const QWidget *B) { return A->y() < B->y(); });
    return shown;
}

int TFendixPooledRows::IndexOf(const QWidget *ARow) const
{
    // A null or foreign pointer is not found, and the test of k keeps it from being dereferenced.
    const qsizetype k = FRows.indexOf(const_cast<QWidget *>(ARow));
    return k >= 0 && !ARow->isHidden() ? FShownIndex[k] : -1;
}

void TFendixPooledRows::AnimationTick(quint32 AElapsedMs)
{
    // The rows follow the pointer; a list that reached its end stops gliding.
    if (!FInertia.Advance(
            AElapsedMs, [this] { return ScrollRange() > 0; },
            [this](int AStep) {
                const int before = FScrollPosition;
                ScrollTo(FScrollPosition - AStep);
                return FScrollPosition != before;
            }))
        TAnimationDriver::Instance().Leave(this);
}

bool TFendixPooledRows::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    switch (AEvent->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(AEvent);
        if (mouse->button() == Qt::LeftButton) {
            FInertia.Stop();
            // Screen coordinates are used because the filter watches the box, the rows and their
            // children, and the rows move under the pointer.
            FInertia.BeginDrag(qRound(mouse->globalPosition().y()));
        }
        break;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(AEvent);
        if ((mouse->buttons() & Qt::LeftButton)
            && FInertia.FollowDrag(qRound(mouse->globalPosition().y()))
            && std::abs(FInertia.Velocity()) > 1 && !TAnimationDriver::Instance().IsJoined(this))
            TAnimationDriver::Instance().Join(this);
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(AEvent)->button() == Qt::LeftButton)
            FInertia.EndDrag();
        break;
    case QEvent::Wheel:
        // One wheel notch of 120 moves the list 20 pixels. Returning true keeps the event from the
        // watched widget, while mouse events are passed on so that rows still react to clicks.
        ScrollTo(FScrollPosition - static_cast<QWheelEvent *>(AEvent)->angleDelta().y() / 6);
        return true;
    default:
        break;
    }
    return QObject::eventFilter(AWatched, AEvent);
}
