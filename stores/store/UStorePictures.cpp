/*
 * Paints the store pictures with QPainter from proportions of the widget's size, so they scale
 * without image files. paintEvent fits a centred square into the widget and either draws the alert
 * mark by itself or has DrawShop paint the shop and DrawBadge lay a badge over its corner. The
 * kind alone decides what appears, and changing it schedules a repaint.
 */
#include "UStorePictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kShopInk(0x5b, 0x63, 0x70);
const QColor kShopFill(0xee, 0xf1, 0xf5);
const QColor kAwning(0x3d, 0x7e, 0xf0);
const QColor kRed(0xe5, 0x48, 0x4d);
const QColor kAmber(0xf2, 0xa5, 0x2b);

// In a 100 by 100 area the body starts at (12, 38) and is 62 by 50. The awning starts at (8, 20),
// is 70 by 18 and so ends at 38, where the body begins; its stripes are 17.5 wide.
void DrawShop(QPainter &APainter, const QRectF &AArea)
{
    const qreal w = AArea.width();
    const qreal h = AArea.height();
    const QRectF body(AArea.left() + w * 0.12, AArea.top() + h * 0.38, w * 0.62, h * 0.5);
    APainter.setPen(QPen(kShopInk, std::max(1.0, w / 40.0)));
    APainter.setBrush(kShopFill);
    APainter.drawRect(body);
    // The awning: four stripes in two colours.
    const QRectF awning(body.left() - w * 0.04, AArea.top() + h * 0.2, body.width() + w * 0.08,
                        h * 0.18);
    const qreal stripe = awning.width() / 4.0;
    for (int i = 0; i < 4; ++i) {
        APainter.setBrush(i % 2 == 0 ? kAwning : QColor(Qt::white));
        APainter.drawRect(
            QRectF(awning.left() + i * stripe, awning.top(), stripe, awning.height()));
    }
    // Door and window.
    APainter.setBrush(Qt::white);
    APainter.drawRect(QRectF(body.left() + body.width() * 0.12, body.top() + body.height() * 0.3,
                             body.width() * 0.32, body.height() * 0.7));
    APainter.drawRect(QRectF(body.left() + body.width() * 0.56, body.top() + body.height() * 0.3,
                             body.width() * 0.32, body.height() * 0.32));
}

void DrawBadge(QPainter &APainter, const QRectF &AArea, TStorePictureKind AKind)
{
    const qreal d = AArea.width() * 0.42;
    // For a width of 100 the badge is 42 across and starts at (56, 58), so it overlaps the shop
    // and must be painted after it.
    const QRectF badge(AArea.right() - d - AArea.width() * 0.02, AArea.bottom() - d, d, d);
    const QColor fill = AKind == TStorePictureKind::spkRejected ? kRed : kAmber;
    APainter.setPen(QPen(Qt::white, std::max(1.0, d / 12.0)));
    APainter.setBrush(fill);
    APainter.drawEllipse(badge);
    const QPointF c = badge.center();
    const qreal r = d * 0.28;
    APainter.setPen(QPen(Qt::white, std::max(1.5, d / 9.0), Qt::SolidLine, Qt::RoundCap));
    switch (AKind) {
    case TStorePictureKind::spkStoreWaiting:
        // Clock hands.
        APainter.drawLine(c, QPointF(c.x(), c.y() - r));
        APainter.drawLine(c, QPointF(c.x() + r * 0.8, c.y()));
        break;
    case TStorePictureKind::spkLinkWaiting: {
        // A person: head and shoulders.
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(Qt::white);
        APainter.drawEllipse(QPointF(c.x(), c.y() - r * 0.45), r * 0.42, r * 0.42);
        QPainterPath shoulders;
        shoulders.moveTo(c.x() - r * 0.85, c.y() + r * 0.9);
        // The curve peaks 0.35 r below the centre, while the head ends 0.03 r above it, which
        // leaves a gap between them.
        shoulders.quadTo(c.x(), c.y() - r * 0.2, c.x() + r * 0.85, c.y() + r * 0.9);
        shoulders.closeSubpath();
        APainter.drawPath(shoulders);
        break;
    }
    // Draws the cross for spkRejected; spkAlert does not get here, as paintEvent returns before
    // the badge.
    default:
        APainter.drawLine(QPointF(c.x() - r, c.y() - r), QPointF(c.x() + r, c.y() + r));
        APainter.drawLine(QPointF(c.x() + r, c.y() - r), QPointF(c.x() - r, c.y() + r));
        break;
    }
}

} // namespace

TStorePicture::TStorePicture(QWidget *AParent, TStorePictureKind AKind)
    : QWidget(AParent), FKind(AKind)
{
    // Mouse events pass through to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TStorePicture::SetKind(TStorePictureKind AKind)
{
    if (FKind == AKind)
        return;
    FKind = AKind;
    update();
}

void TStorePicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    // A widget of 120 by 80 gets a square of 80 starting at x = 20.
    const QRectF area((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    if (FKind == TStorePictureKind::spkAlert) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kRed);
        painter.drawEllipse(area.adjusted(1, 1, -1, -1));
        painter.setPen(QPen(Qt::white, std::max(1.5, side / 8.0), Qt::SolidLine, Qt::RoundCap));
        const QPointF c = area.center();
        painter.drawLine(QPointF(c.x(), area.top() + side * 0.25),
                         QPointF(c.x(), c.y() + side * 0.08));
        // The round cap turns this point into a dot as wide as the stroke above it.
        painter.drawPoint(QPointF(c.x(), area.top() + side * 0.74));
        return;
    }
    DrawShop(painter, area);
    DrawBadge(painter, area, FKind);
}
