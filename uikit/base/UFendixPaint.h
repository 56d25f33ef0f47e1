#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// Drawing parts shared by the controls. Plain functions on a painter, so tests can paint them
// into a QImage.

// GDI+ colours are 0xAARRGGBB, the layout of QRgb.
[[nodiscard]] inline QColor ColorFromArgb(quint32 AArgb)
{
    return QColor::fromRgba(AArgb);
}

// The rounded outline of a control: four arcs each inside an R x R square (so the visible
// corner radius is R / 2), clockwise from the top-left; R is ARadius but at most AMaxRadius.
// R <= 0 gives the plain rectangle. Closed.
[[nodiscard]] QPainterPath MakeRoundRectPath(const QRectF &ARect, double ARadius,
                                             double AMaxRadius);

// Fills the rounded outline with ABack and, when ABorderWidth > 0, strokes it with ABorder
// drawn inside the outline.
void PaintRoundedBox(QPainter &APainter, const QRectF &ARect, double ARadius,
                     const QColor &ABack, const QColor &ABorder, double ABorderWidth);
