/*
 * Draws the popups' pictures with QPainter and hands them out in image collections. Each public
 * function fills its collection inside the initializer of a static local, so the drawing runs on
 * the first call and later calls return the same pointer. The collections are never deleted here,
 * and callers must not delete them either.
 */
#include "UDeliveryPopupPictures.h"

#include "UFendixImageCollections.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kPopupPrimary(0x48, 0x5e, 0xfb);
const QColor kPopupCloud(0xb8, 0xc4, 0xd6);
const QColor kPopupRain(0x6f, 0x9b, 0xe8);
const QColor kPopupCoin(0xf5, 0xb8, 0x1f);
const QColor kPopupCoinEdge(0xd9, 0x8e, 0x0b);

QPen PopupStroke(const QColor &AColor, double AWidth)
{
    return QPen(AColor, AWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A circular arrow, 20 x 20.
void RefreshArrow(QPainter &APainter)
{
    APainter.setPen(PopupStroke(kPopupPrimary, 1.8));
    const QRectF ring(4, 4, 12, 12);
    // Qt takes angles in sixteenths of a degree, counter-clockwise from three o'clock: the arc
    // runs from 40 to 330 degrees and leaves a gap of 70. The head drawn next sits at the
    // 40-degree end.
    APainter.drawArc(ring, 40 * 16, 290 * 16);
    QPainterPath head;
    head.moveTo(15.6, 3.2);
    head.lineTo(15.8, 7.6);
    head.lineTo(11.5, 7.2);
    APainter.drawPath(head);
}

// A rain cloud over a coin with the won sign, 96 x 72.
void RainAndCoin(QPainter &APainter)
{
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(kPopupCloud);
    QPainterPath cloud;
    // With the default odd-even rule the overlaps of the ellipses would become holes; simplified()
    // then merges the parts into one outline.
    cloud.setFillRule(Qt::WindingFill);
    cloud.addEllipse(QRectF(14, 14, 28, 24));
    cloud.addEllipse(QRectF(30, 4, 34, 34));
    cloud.addEllipse(QRectF(54, 14, 28, 24));
    cloud.addRoundedRect(QRectF(22, 24, 52, 16), 8, 8);
    APainter.drawPath(cloud.simplified());
    APainter.setPen(PopupStroke(kPopupRain, 2.6));
    for (const double x : {26.0, 40.0, 54.0, 68.0})
        APainter.drawLine(QPointF(x, 46), QPointF(x - 3, 54));
    APainter.setPen(PopupStroke(kPopupCoinEdge, 2));
    APainter.setBrush(kPopupCoin);
    // Painted after the rain, so the coin covers the drop that starts at x = 68.
    APainter.drawEllipse(QRectF(58, 44, 26, 26));
    APainter.setPen(PopupStroke(Qt::white, 1.8));
    QPainterPath won;
    won.moveTo(64.5, 51);
    won.lineTo(67.5, 63);
    won.lineTo(71, 53);
    won.lineTo(74.5, 63);
    won.lineTo(77.5, 51);
    // The coin's brush is still set, and drawPath would fill the open zigzag as if it were closed.
    APainter.setBrush(Qt::NoBrush);
    APainter.drawPath(won);
    APainter.drawLine(QPointF(63.5, 56), QPointF(78.5, 56));
}

} // namespace

TFendixImageCollection *ResolvePictures()
{
    static TFendixImageCollection *const pictures = [] {
        auto *collection = new TFendixImageCollection();
        collection->Add(QStringLiteral("resolve-refresh"), DrawnPicture(20, RefreshArrow));
        return collection;
    }();
    return pictures;
}

TFendixImageCollection *ExtraChargePictures()
{
    static TFendixImageCollection *const pictures = [] {
        auto *collection = new TFendixImageCollection();
        collection->Add(QStringLiteral("extra-charge"), DrawnPicture(QSize(96, 72), RainAndCoin));
        return collection;
    }();
    return pictures;
}
