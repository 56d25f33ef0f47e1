#pragma once

#include "UComponentTypes.h"
#include "UComponentUtils.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QFont;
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
// With rrtHalf only the right corners are rounded (an inner button closing its box on the
// right). R <= 0 gives the plain rectangle. Closed.
[[nodiscard]] QPainterPath MakeRoundRectPath(const QRectF &ARect, double ARadius, double AMaxRadius,
                                             TRoundRectType AType = TRoundRectType::rrtFull);

// Fills the rounded outline with ABack and, when ABorderWidth > 0, strokes it with ABorder: a
// solid border is drawn inside the outline, a dashed or dotted one centred on it.
void PaintRoundedBox(QPainter &APainter, const QRectF &ARect, double ARadius, const QColor &ABack,
                     const QColor &ABorder, double ABorderWidth,
                     Qt::PenStyle ABorderStyle = Qt::SolidLine);

// The check mark of check boxes (check box, check cells of tables, drop-down items): a closed
// six-point outline inside the box ABox, to be filled.
[[nodiscard]] QPainterPath MakeTickPath(const QRectF &ABox);

// How a text sits in its box.
struct TTextBoxFormat
{
    Qt::Alignment Horizontal = Qt::AlignLeft; // AlignLeft, AlignRight or AlignHCenter
    Qt::Alignment Vertical = Qt::AlignTop;    // AlignTop, AlignBottom or AlignVCenter
    bool WordWrap = false;
    bool Ellipsis = false; // cut at a character with "…" when the text does not fit
};

// Text drawn with APainter is smoothed as AType asks (a control's TextRenderingType).
void SetTextRendering(QPainter &APainter, TTextRenderingType AType);
[[nodiscard]] Qt::Alignment HorizontalFlag(TAlignment AAlignment);
[[nodiscard]] Qt::Alignment VerticalFlag(TVerticalAlignment AAlignment);

// The size of AText in AFont: lines break only at line breaks, or also to fit AMaxWidth when
// it is above 0.
[[nodiscard]] QSizeF MeasureText(const QFont &AFont, const QString &AText, double AMaxWidth = 0);

// Draws AText into ABox with the painter's font and pen. Wrapped text with an ellipsis ends in
// "…" on the last line that fits the box's height.
void DrawTextInBox(QPainter &APainter, const QRectF &ABox, const QString &AText,
                   const TTextBoxFormat &AFormat);
