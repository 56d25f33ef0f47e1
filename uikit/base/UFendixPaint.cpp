#include "UFendixPaint.h"

#include <QPainter>

QPainterPath MakeRoundRectPath(const QRectF &ARect, double ARadius, double AMaxRadius)
{
    const double r = qMin(ARadius, AMaxRadius);
    const double x = ARect.x();
    const double y = ARect.y();
    const double w = ARect.width();
    const double h = ARect.height();
    QPainterPath path;
    if (r > 0) {
        // Qt's angles run counter-clockwise on screen, so each clockwise sweep is negative.
        path.arcMoveTo(QRectF(x, y, r, r), 180);
        path.arcTo(QRectF(x, y, r, r), 180, -90);
        path.arcTo(QRectF(x + w - r, y, r, r), 90, -90);
        path.arcTo(QRectF(x + w - r, y + h - r, r, r), 0, -90);
        path.arcTo(QRectF(x, y + h - r, r, r), -90, -90);
    } else {
        path.moveTo(x, y);
        path.lineTo(x + w, y);
        path.lineTo(x + w, y + h);
        path.lineTo(x, y + h);
        path.lineTo(x, y);
    }
    path.closeSubpath();
    return path;
}

void PaintRoundedBox(QPainter &APainter, const QRectF &ARect, double ARadius,
                     const QColor &ABack, const QColor &ABorder, double ABorderWidth)
{
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing, true);
    APainter.fillPath(MakeRoundRectPath(ARect, ARadius, ARect.height()), ABack);
    if (ABorderWidth > 0) {
        const double half = ABorderWidth / 2;
        const QRectF inner = ARect.adjusted(half, half, -half, -half);
        QPen pen(ABorder, ABorderWidth);
        APainter.setPen(pen);
        APainter.setBrush(Qt::NoBrush);
        APainter.drawPath(MakeRoundRectPath(inner, qMax(0.0, ARadius - ABorderWidth),
                                            inner.height()));
    }
    APainter.restore();
}
