/*
 * Draws the button face through TFendixButton, then strokes one of five line glyphs over it,
 * centred and sized by the control's scale factor. The constructor and SetGlyph only store which
 * glyph to show; DrawControl builds its path anew on each paint, so no picture has to be kept or
 * rescaled.
 */
#include "UFendixGlyphButtons.h"

#include "UFendixScaling.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

TFendixGlyphButton::TFendixGlyphButton(QWidget *AParent, TGlyph AGlyph)
    : TFendixButton(AParent), FGlyph(AGlyph)
{
}

void TFendixGlyphButton::SetGlyph(TGlyph AGlyph)
{
    if (FGlyph == AGlyph)
        return;
    FGlyph = AGlyph;
    update();
}

void TFendixGlyphButton::DrawControl(QPainter &APainter)
{
    TFendixButton::DrawControl(APainter);
    const double s = ScaleFactorOf(this);
    const QPointF c(width() / 2.0, height() / 2.0);
    // Half the glyph's span: at scale 1 the cross covers 14 by 14 pixels. The pen is 2 pixels wide
    // there and stops shrinking at 1 pixel, which it reaches at scale 0.5.
    const double r = 7 * s;
    QPen pen(ColorsText().Color(ColorStatus()), std::max(1.0, 2 * s));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing, true);
    APainter.setPen(pen);
    QPainterPath glyph;
    switch (FGlyph) {
    case TGlyph::Close:
        glyph.moveTo(c + QPointF(-r, -r));
        glyph.lineTo(c + QPointF(r, r));
        glyph.moveTo(c + QPointF(r, -r));
        glyph.lineTo(c + QPointF(-r, r));
        break;
    case TGlyph::Back:
        glyph.moveTo(c + QPointF(r, 0));
        glyph.lineTo(c + QPointF(-r, 0));
        // Both arms of the head are one stroke through the tip, which gives the tip its round
        // join.
        glyph.moveTo(c + QPointF(-r + r * 0.8, -r * 0.8));
        glyph.lineTo(c + QPointF(-r, 0));
        glyph.lineTo(c + QPointF(-r + r * 0.8, r * 0.8));
        break;
    case TGlyph::Minimize:
        glyph.moveTo(c + QPointF(-r, r * 0.6));
        glyph.lineTo(c + QPointF(r, r * 0.6));
        break;
    case TGlyph::Maximize:
        glyph.addRect(QRectF(c + QPointF(-r * 0.85, -r * 0.85), c + QPointF(r * 0.85, r * 0.85)));
        break;
    case TGlyph::Restore:
        // Two windows, one behind the other.
        glyph.addRect(QRectF(c + QPointF(-r * 0.85, -r * 0.45), c + QPointF(r * 0.45, r * 0.85)));
        // Only the part of the rear window that sticks out is stroked, from the front one's top
        // edge round to its right edge.
        glyph.moveTo(c + QPointF(-r * 0.45, -r * 0.45));
        glyph.lineTo(c + QPointF(-r * 0.45, -r * 0.85));
        glyph.lineTo(c + QPointF(r * 0.85, -r * 0.85));
        glyph.lineTo(c + QPointF(r * 0.85, r * 0.45));
        glyph.lineTo(c + QPointF(r * 0.45, r * 0.45));
        break;
    }
    APainter.drawPath(glyph);
    APainter.restore();
}
