#pragma once

// A long list of equal rows in a box that makes only the row widgets the box can show, plus the
// one its lower edge cuts, and reuses them in turn while the list scrolls: row index i is shown
// by widget i mod the pool size. The list scrolls with the scroll bar, the mouse wheel (a sixth
// of the wheel's delta in pixels) and a left-button drag on the box or a row, which glides on
// the kit's animation driver with a velocity halved at each step of the glide. The owner makes
// and loads the rows through the two callbacks and says when the count or the box changed
// (Arrange). GUI thread only.

#include "UAnimationDriver.h"
#include "UDragInertia.h"

#include <QList>
#include <QObject>

#include <functional>

class QWidget;
class TFendixScrollBar;

class TFendixPooledRows final : public QObject, public IAnimationClient
{
    Q_OBJECT
public:
    // A new row widget on ABox (it is shown and placed by the list).
    using TMakeRow = std::function<QWidget *(QWidget *ABox)>;
    // Fills ARow with the row of index AIndex (when it changed rows or AForced).
    using TLoadRow = std::function<void(QWidget *ARow, int AIndex, bool AForced)>;

    // ABox holds the rows; AScrollBar (beside it, owned elsewhere) shows the position.
    TFendixPooledRows(QWidget *ABox, TFendixScrollBar *AScrollBar, TMakeRow AMakeRow,
                      TLoadRow ALoadRow);
    ~TFendixPooledRows() override;

    // Pixels (scaled) of the first row's top (and the room under the last), the distance from
    // a row's top to the next one's, and the gap under a row's widget.
    void SetGeometry(int ATopPx, int APitchPx, int AGapPx);
    // Pixels (scaled) left free at the box's right edge for the scroll bar.
    void SetRightMargin(int APx) { FRightMargin = APx; }
    // The glide's step (milliseconds).
    void SetGlideStep(unsigned AMs);

    // Takes ACount rows, makes the row widgets the box needs, sets the scroll bar up and places
    // the rows from the current position (kept within the new range); every shown row is loaded
    // again.
    void Arrange(int ACount);
    void ScrollTo(int APosition);
    [[nodiscard]] int ScrollPosition() const { return FScrollPosition; }
    [[nodiscard]] int ScrollRange() const;
    [[nodiscard]] int Count() const { return FCount; }
    // The row widgets made (shown and hidden), in the order they were made.
    [[nodiscard]] const QList<QWidget *> &Rows() const { return FRows; }
    // The rows shown now, top to bottom.
    [[nodiscard]] QList<QWidget *> ShownRows() const;
    // The index of the row ARow shows now, or -1.
    [[nodiscard]] int IndexOf(const QWidget *ARow) const;
    [[nodiscard]] const TDragInertia &Inertia() const { return FInertia; }

    void AnimationTick(quint32 AElapsedMs) override;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void PlaceRows(bool AForced);

    QWidget *FBox;
    TFendixScrollBar *FScrollBar;
    TMakeRow FMakeRow;
    TLoadRow FLoadRow;
    QList<QWidget *> FRows;
    QList<int> FShownIndex; // per made row: the index it shows, -1 when none
    int FCount = 0;
    int FTop = 4;
    int FPitch = 52;
    int FGap = 4;
    int FRightMargin = 0;
    int FPoolSize = 0;
    int FScrollPosition = 0;
    int FContentHeight = 0;
    TDragInertia FInertia{TDragInertia::TSlowing::HalvedTruncated};
};
