/*
 * Paints the progress chevron and the alarm icons with sizes taken as shares of the given box, so
 * they scale with it, and fades a window through an opacity effect. Each paint function saves the
 * painter's state first and restores it last, so the caller's pen, brush and hints survive.
 */
#include "UNotificationIcons.h"

#include <QColor>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QWidget>

#include <algorithm>

namespace {

const QColor kInfoBlue(0x48, 0x5E, 0xFB);
const QColor kWarningRed(0xFF, 0x52, 0x52);

} // namespace

void PaintProgressArrow(QPainter &APainter, const QRectF &ABox, const QColor &AColor)
{
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing);
    // Half the chevron's height. In a 100 x 100 box at the origin it is 18, the pen is 8.1 wide,
    // and the line runs (41,32), (59,50), (41,68).
    const double half = std::min(ABox.width(), ABox.height()) * 0.18;
    const QPointF centre = ABox.center();
    APainter.setPen(
        QPen(AColor, std::max(1.0, half * 0.45), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF points[] = {{centre.x() - half * 0.5, centre.y() - half},
                              {centre.x() + half * 0.5, centre.y()},
                              {centre.x() - half * 0.5, centre.y() + half}};
    APainter.drawPolyline(points, 3);
    APainter.restore();
}

void PaintAlarmIcon(QPainter &APainter, const QRectF &ABox, TAlarmType AType)
{
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(ABox.width(), ABox.height());
    // The largest centred square, so the icon keeps its shape in an oblong box.
    const QRectF box(ABox.center().x() - side / 2, ABox.center().y() - side / 2, side, side);
    const double stroke = std::max(1.0, side / 8);
    // The round cap also makes drawPoint leave a round dot as wide as the stroke.
    QPen mark(Qt::white, stroke, Qt::SolidLine, Qt::RoundCap);
    if (AType == TAlarmType::atWarning) {
        QPainterPath triangle;
        triangle.moveTo(box.center().x(), box.top() + side * 0.06);
        triangle.lineTo(box.right() - side * 0.02, box.bottom() - side * 0.08);
        triangle.lineTo(box.left() + side * 0.02, box.bottom() - side * 0.08);
        triangle.closeSubpath();
        // An outline in the fill's own colour with round joins, which rounds the corners.
        APainter.setPen(
            QPen(kWarningRed, stroke * 0.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        APainter.setBrush(kWarningRed);
        APainter.drawPath(triangle);
        APainter.setPen(mark);
        const double x = box.center().x();
        APainter.drawLine(QPointF(x, box.top() + side * 0.38), QPointF(x, box.top() + side * 0.62));
        APainter.drawPoint(QPointF(x, box.top() + side * 0.76));
    } else {
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(kInfoBlue);
        APainter.drawEllipse(box);
        APainter.setPen(mark);
        const double x = box.center().x();
        APainter.drawPoint(QPointF(x, box.top() + side * 0.28));
        APainter.drawLine(QPointF(x, box.top() + side * 0.46), QPointF(x, box.top() + side * 0.74));
    }
    APainter.restore();
}

// AEffect is the caller's record of the effect installed on AWindow, so pass the same pair each
// time.
void SetNoticeOpacity(QWidget *AWindow, QGraphicsOpacityEffect *&AEffect, double AOpacity)
{
    if (AOpacity >= 1.0) {
        if (AEffect != nullptr) {
            // The widget owns its effect and deletes it here; the pointer must be cleared or the
            // next fade would use a deleted object.
            AWindow->setGraphicsEffect(nullptr);
            AEffect = nullptr;
        }
        return;
    }
    if (AEffect == nullptr) {
        AEffect = new QGraphicsOpacityEffect(AWindow);
        AWindow->setGraphicsEffect(AEffect);
    }
    AEffect->setOpacity(std::max(0.0, AOpacity));
}
