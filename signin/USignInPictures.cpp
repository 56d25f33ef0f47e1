/*
 * Paints the sign-in pictures with vector calls in design pixels and keeps the rendered images in
 * one shared collection. The table kPictures ties each picture's name and size to its drawing
 * function; the size lookups index it by TIndex, and SignInImages adds its entries in the same
 * order on first use. A new picture therefore needs its enum value and its table entry at the same
 * position.
 */
#include "USignInPictures.h"

#include "UFendixImageCollections.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace SignInPictures {

namespace {

struct TPicture
{
    const char *Name;
    int Width;
    int Height;
    std::function<void(QPainter &)> Draw; // in design pixels
};

const QColor kGrey(0x9e, 0x9e, 0x9e);
const QColor kGreen(0x1e, 0xa8, 0x5a);
const QColor kRed(0xe5, 0x39, 0x35);
const QColor kPrimary(0x2f, 0x6b, 0xff);
const QColor kPrimaryLight(0xdc, 0xe7, 0xff);
const QColor kBrown(0xb0, 0x7a, 0x4a);

QPen RoundPen(const QColor &AColor, double AWidth)
{
    return QPen(AColor, AWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The control points only pull the curves: the upper lid peaks at y 5.75 (a quarter of 10, half of
// 1.5, a quarter of 10), the lower at 14.25, which leaves room for the pupil from 7 to 13. No
// brush is set, so the eye is hollow only on a painter that arrives without one.
void DrawEye(QPainter &APainter, bool AStruck)
{
    APainter.setPen(RoundPen(kGrey, 1.6));
    QPainterPath eye;
    eye.moveTo(2, 10);
    eye.quadTo(10, 1.5, 18, 10);
    eye.quadTo(10, 18.5, 2, 10);
    APainter.drawPath(eye);
    APainter.drawEllipse(QPointF(10, 10), 3, 3);
    if (AStruck)
        APainter.drawLine(QPointF(3.5, 16.5), QPointF(16.5, 3.5));
}

void DrawVerified(QPainter &APainter)
{
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(kGreen);
    APainter.drawEllipse(QRectF(1, 1, 18, 18));
    APainter.setPen(RoundPen(Qt::white, 2.0));
    // drawPath fills open paths too; without a brush the tick stays a bare stroke.
    APainter.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(5.5, 10.2);
    tick.lineTo(8.7, 13.3);
    tick.lineTo(14.5, 6.8);
    APainter.drawPath(tick);
}

void DrawError(QPainter &APainter)
{
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(kRed);
    APainter.drawEllipse(QRectF(1, 1, 18, 18));
    APainter.setPen(RoundPen(Qt::white, 2.2));
    APainter.drawLine(QPointF(10, 5.5), QPointF(10, 11.2));
    // With the 2.2 pen still on, the dot would grow from radius 1.3 to 2.4.
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(Qt::white);
    APainter.drawEllipse(QPointF(10, 14.4), 1.3, 1.3);
}

// A small shop with a striped awning, its door and window, and a delivery box beside it.
void DrawWelcome(QPainter &APainter)
{
    // Painted back to front: the ground starts at y 98, and the walls, which reach y 100, cover
    // its upper edge.
    APainter.setPen(Qt::NoPen);
    // The ground.
    APainter.setBrush(kPrimaryLight);
    APainter.drawRoundedRect(QRectF(8, 98, 144, 10), 5, 5);
    // The walls.
    APainter.setBrush(Qt::white);
    APainter.setPen(RoundPen(kPrimary, 2.5));
    APainter.drawRect(QRectF(22, 44, 92, 56));
    // The awning: five stripes with scalloped ends.
    const double left = 16;
    // Each stripe is 20.8 wide, so the lower edge runs from 16 to 120 and overhangs the walls (22
    // to 114) by 6 on both sides. The upper edge is shifted right by 6, which slants the awning.
    const double stripe = 104.0 / 5;
    for (int i = 0; i < 5; ++i) {
        QPainterPath part;
        const double x = left + i * stripe;
        part.moveTo(x + 6, 26);
        part.lineTo(x + stripe + 6, 26);
        part.lineTo(x + stripe, 44);
        // Angle 0 of this box is (x + stripe, 44), where the path already stands, so no joining
        // line appears. The negative sweep runs clockwise through the bottom at y 50 to (x, 44),
        // giving the scallop.
        part.arcTo(QRectF(x, 38, stripe, 12), 0, -180);
        part.closeSubpath();
        APainter.setBrush(i % 2 == 0 ? kPrimary : Qt::white);
        APainter.drawPath(part);
    }
    // The door and the window.
    APainter.setBrush(kPrimaryLight);
    APainter.drawRect(QRectF(34, 62, 22, 38));
    APainter.drawRect(QRectF(66, 60, 36, 22));
    APainter.drawLine(QPointF(84, 60), QPointF(84, 82));
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(kPrimary);
    APainter.drawEllipse(QPointF(51, 82), 1.8, 1.8);
    // The delivery box with its tape and a motion line.
    APainter.setPen(RoundPen(kBrown.darker(120), 2.0));
    APainter.setBrush(kBrown);
    APainter.drawRect(QRectF(120, 70, 30, 28));
    APainter.setPen(RoundPen(Qt::white, 2.0));
    APainter.drawLine(QPointF(135, 71), QPointF(135, 80));
    APainter.setPen(RoundPen(kGrey, 2.0));
    APainter.drawLine(QPointF(122, 60), QPointF(150, 60));
    APainter.drawLine(QPointF(128, 53), QPointF(150, 53));
}

// In TIndex order. The array size refuses an entry too many, but a swapped or forgotten one
// compiles, and a forgotten one leaves a zero size and an empty Draw at the end.
const TPicture kPictures[piCount] = {
    {"eye", 20, 20, [](QPainter &APainter) { DrawEye(APainter, false); }},
    {"eye-off", 20, 20, [](QPainter &APainter) { DrawEye(APainter, true); }},
    {"verified", 20, 20, DrawVerified},
    {"error", 20, 20, DrawError},
    {"welcome", 160, 112, DrawWelcome},
};

QList<QImage> Render(const TPicture &APicture)
{
    return DrawnPicture(QSize(APicture.Width, APicture.Height), APicture.Draw);
}

} // namespace

int DesignWidth(TIndex AIndex)
{
    // An index outside the table, piCount included, gives 0 instead of reading past the array.
    return AIndex >= 0 && AIndex < piCount ? kPictures[AIndex].Width : 0;
}

int DesignHeight(TIndex AIndex)
{
    return AIndex >= 0 && AIndex < piCount ? kPictures[AIndex].Height : 0;
}

} // namespace SignInPictures

TFendixImageCollection &SignInImages()
{
    static TFendixImageCollection images;
    // Filled on the first call only; later calls find the count above zero and return the same
    // object.
    if (images.Count() == 0) {
        for (const SignInPictures::TPicture &picture : SignInPictures::kPictures)
            images.Add(QString::fromLatin1(picture.Name), SignInPictures::Render(picture));
    }
    return images;
}
