#pragma once

// The scrolling of the order popups' lists (payments, change history): the rows lie in a box
// and move up and down inside it; a thin bar at the right shows where, and is shown only when
// the rows are higher than the box. The bar and the wheel (its delta over 6 pixels) move the
// rows, never past the top or the end. Where the owner enables it, a left-button drag on the box
// or a row moves them too and a flick glides on, slowing down, on the kit's animation driver.
// GUI thread only.

#include "UAnimationDriver.h"
#include "UDragInertia.h"

#include <QObject>

class QWheelEvent;
class QWidget;
class TFendixScrollBar;

class TPopupListScroll final : public QObject, public IAnimationClient
{
    Q_OBJECT
public:
    // ABox holds the rows (its direct children move); ABar belongs to the popup. The wheel over
    // ABox or a row scrolls (WatchWheel for rows made later).
    TPopupListScroll(QWidget *ABox, TFendixScrollBar *ABar);
    ~TPopupListScroll() override;

    // Back at the top before the rows are placed anew (at their unscrolled places).
    void Reset();
    // The rows' total height (their scroll position 0): the bar's range and visibility.
    void SetContentHeight(int AHeight);
    [[nodiscard]] int Position() const { return FPosition; }
    [[nodiscard]] int MaxScroll() const;
    void ScrollTo(int APosition);
    // Watches AWidget and its children (a row made later) for the wheel and, when enabled, the
    // drag.
    void WatchWheel(QWidget *AWidget);
    // A left-button drag scrolls (while the bar has a page) and glides on after the release.
    void EnableDragScroll() { FDragScroll = true; }
    [[nodiscard]] const TDragInertia &Inertia() const { return FInertia; }

    void AnimationTick(quint32 AElapsedMs) override;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    QWidget *FBox;
    TFendixScrollBar *FBar;
    int FContentHeight = 0;
    int FPosition = 0;
    bool FDragScroll = false;
    TDragInertia FInertia;
};
