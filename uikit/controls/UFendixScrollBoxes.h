#pragma once

#include "UColorCollections.h"
#include "UFendixKitInterfaces.h"

#include <QScrollArea>
#include <QScrollBar>

// The platform's scroll area with the kit's messages: a left press on it closes the form's
// drop-down lists and is reported as a click; drop-down closing travels on to its controls and
// their click reports climb through it. The windows hide its own bars and pair it with a
// separate TFendixScrollBar. GUI thread only.
class TFendixScrollBox : public QScrollArea, public IFendixMessageTarget
{
    Q_OBJECT
public:
    explicit TFendixScrollBox(QWidget *AParent = nullptr);

protected:
    bool event(QEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
};

// A scroll bar with the kit's position rules: Max and PageSize as the platform's bars count
// them (the position runs from 0 to Max - PageSize + 1); a line is 48 design pixels, a page
// PageSize; a page step forward stops at Max - PageSize. Clicking it does not take the focus.
// A left press is reported as a click (it does not close drop-down lists).
//
// Given a style id (the style sets define "scrollbars") it draws itself in that item's colours
// once styled: the track in the back colour, the arrows in the text colour and the thumb in
// the border colour (hovered and pressed states included); the parts keep the platform's
// geometry, so pressing and dragging work as before. Without a style id, or until styled, it
// keeps the platform's look. GUI thread only.
class TFendixScrollBar : public QScrollBar, public IFendixMessageTarget, public IFendixStyled
{
    Q_OBJECT
public:
    explicit TFendixScrollBar(Qt::Orientation AOrientation = Qt::Vertical,
                              QWidget *AParent = nullptr);

    [[nodiscard]] int Max() const { return FMax; }
    void SetMax(int V);
    [[nodiscard]] int PageSize() const { return FPageSize; }
    void SetPageSize(int V);
    [[nodiscard]] int Position() const { return value(); }
    void SetPosition(int V) { setValue(V); }

    // The position a scroll action leads to from APosition.
    [[nodiscard]] int ScrolledPosition(QAbstractSlider::SliderAction AAction, int APosition) const;

    [[nodiscard]] QString StyleId() const override { return FStyleId; }
    void SetStyleId(const QString &V) { FStyleId = V; }
    [[nodiscard]] TStyleClass StyleClass() const override { return TStyleClass::scControl; }
    void ApplyStyleValues(const TStyleValues &AValues) override;
    // True once a style item has been applied: the bar draws in its colours.
    [[nodiscard]] bool IsStyled() const { return FStyled; }
    [[nodiscard]] const TColorSet &ColorsBack() const { return FColorsBack; }
    [[nodiscard]] const TColorSet &ColorsText() const { return FColorsText; }
    [[nodiscard]] const TColorSet &ColorsBorder() const { return FColorsBorder; }

protected:
    bool event(QEvent *AEvent) override;
    // The platform's menu of the bar (scroll here, top, bottom, ...), in the style set's colours.
    void contextMenuEvent(QContextMenuEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void paintEvent(QPaintEvent *AEvent) override;

private:
    void UpdateRange();

    int FMax = 100;
    int FPageSize = 0;
    QString FStyleId;
    bool FStyled = false;
    TColorSet FColorsBack;
    TColorSet FColorsText;
    TColorSet FColorsBorder;
};

// Hides ABox's own bars and lets ABar move it: the wheel turns the box's hidden bar and ABar
// follows it, and the other way. ABar's range and page follow the box's content and view when
// these change (PlaceScrollBar sets them at once); the window places ABar.
void PairScrollBar(QScrollArea *ABox, TFendixScrollBar *ABar);

// Gives ABox AContent to scroll: the content keeps the size the window lays it out at, the box
// draws no frame and no background of its own (the parent's shows through) and has no bars of
// its own (the wheel scrolls it, or a bar paired with PairScrollBar).
void SetScrollContent(QScrollArea *ABox, QWidget *AContent);

// The kit's vertical bar for a scrolling area, named AName, in the style sets' "scrollbars"
// colours and hidden until the window places and shows it.
[[nodiscard]] TFendixScrollBar *MakeScrollBar(QWidget *AParent, const char *AName = "sbVert");

// Places ABar beside ABox's view: AWidth wide, centred in the right margin (AMargin wide) of the
// bar's parent, as high as the view; its range is the box's content, its page the view. It shows
// only while the box does and its content is higher than the view, above the parent's other
// children. ABox is the bar's parent or lies inside it.
void PlaceScrollBar(TFendixScrollBar *ABar, const QScrollArea *ABox, int AMargin, int AWidth);

// A wheel's turns as pixels to scroll: ADeltaPerPixel of the wheel's angle (120 a notch) make one
// design pixel. A high-resolution wheel or a touchpad sends a notch in several parts: they add
// up, and a turn the other way starts afresh.
class TWheelSteps final
{
public:
    explicit TWheelSteps(int ADeltaPerPixel) : FDeltaPerPixel(ADeltaPerPixel) {}
    // The design pixels AAngleDelta adds up to now (positive: up).
    [[nodiscard]] int Take(int AAngleDelta);

private:
    int FDeltaPerPixel;
    int FRest = 0;
};
