#include "UFendixGlyphButtons.h"

#include "UFendixScaling.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

TFendixGlyphButton::TFendixGlyphButton(QWidget *AParent, TGlyph AGlyph)
    : TFendixButton(AParent), FGlyph(AGlyph)
{
}

void TFendixGlyphButton::DrawControl(QPainter &APainter)
{
    TFendixButton::DrawControl(APainter);
    const double s = ScaleFactorOf(this);
    const QPointF c(width() / 2.0, height() / 2.0);
    const double r = 7 * s;
    QPen pen(ColorsText().Color(ColorStatus()), std::max(1.0, 2 * s));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing, true);
    APainter.setPen(pen);
    QPainterPath glyph;
    if (FGlyph == TGlyph::Close) {
        glyph.moveTo(c + QPointF(-r, -r));
        glyph.lineTo(c + QPointF(r, r));
        glyph.moveTo(c + QPointF(r, -r));
        glyph.lineTo(c + QPointF(-r, r));
    } else {
        glyph.moveTo(c + QPointF(r, 0));
        glyph.lineTo(c + QPointF(-r, 0));
        glyph.moveTo(c + QPointF(-r + r * 0.8, -r * 0.8));
        glyph.lineTo(c + QPointF(-r, 0));
        glyph.lineTo(c + QPointF(-r + r * 0.8, r * 0.8));
    }
    APainter.drawPath(glyph);
    APainter.restore();
}
