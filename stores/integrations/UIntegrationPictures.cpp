/*
 * Paints the check marks in code with QPainter and keeps them in one function-local collection,
 * filled on the first call of IntegrationImages. The three pictures share DrawCheck and differ
 * only in colour and mark. Callers pick a picture by its position, so the order of adding is part
 * of the contract.
 */
#include "UIntegrationPictures.h"

#include "UFendixImageCollections.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kCheckGrey(0xc4, 0xc8, 0xcf);
const QColor kCheckGreen(0x1e, 0xa8, 0x5a);
const QColor kCheckRed(0xe5, 0x39, 0x35);

QPen CheckPen(const QColor &AColor, double AWidth)
{
    return QPen(AColor, AWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A 24 x 24 circle of AColor with a white mark: a tick, a cross or a short dash.
void DrawCheck(QPainter &APainter, const QColor &AColor, int AMark)
{
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(AColor);
    // A circle of 20 inside the 24 square leaves a margin of 2 on each side.
    APainter.drawEllipse(QRectF(2, 2, 20, 20));
    APainter.setPen(CheckPen(Qt::white, 2.2));
    APainter.setBrush(Qt::NoBrush);
    // 1 is the tick, 2 the cross; any other value draws the dash.
    if (AMark == 1) {
        QPainterPath tick;
        tick.moveTo(7, 12.3);
        tick.lineTo(10.6, 15.8);
        tick.lineTo(17, 8.6);
        APainter.drawPath(tick);
    } else if (AMark == 2) {
        APainter.drawLine(QPointF(8.5, 8.5), QPointF(15.5, 15.5));
        APainter.drawLine(QPointF(15.5, 8.5), QPointF(8.5, 15.5));
    } else {
        APainter.drawLine(QPointF(8, 12), QPointF(16, 12));
    }
}

} // namespace

TFendixImageCollection &IntegrationImages()
{
    static TFendixImageCollection images;
    // Later calls find the collection filled and skip the drawing.
    if (images.Count() == 0) {
        const QSize size(24, 24);
        // Must stay in the order of kCheckPendingImage, kCheckGoodImage and kCheckBadImage (0, 1,
        // 2).
        images.Add(QStringLiteral("check-pending"), DrawnPicture(size, [](QPainter &APainter) {
                       DrawCheck(APainter, kCheckGrey, 0);
                   }));
        images.Add(QStringLiteral("check-good"), DrawnPicture(size, [](QPainter &APainter) {
                       DrawCheck(APainter, kCheckGreen, 1);
                   }));
        images.Add(QStringLiteral("check-bad"), DrawnPicture(size, [](QPainter &APainter) {
                       DrawCheck(APainter, kCheckRed, 2);
                   }));
    }
    return images;
}
