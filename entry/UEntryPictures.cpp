/*
 * Draws small icons with QPainter and gathers them in two collections, one per public function.
 * Each collection is built on the first call, and later calls return the same pointer. The
 * painting functions work in a square whose side is the number handed to DrawnPicture, so their
 * coordinates make sense at that size alone. The order of the Add calls has to agree with the
 * index constants in the header.
 */
#include "UEntryPictures.h"

#include "UFendixImageCollections.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

const QColor kEntryPrimary(0x48, 0x5e, 0xfb);
const QColor kEntryGrey(0x8a, 0x8f, 0x99);
// Faint on a light and on a dark back alike: what cannot be pressed now.
const QColor kEntryFaint(0x8a, 0x8f, 0x99, 0x60);

QPen EntryStroke(const QColor &AColor, double AWidth)
{
    // Round caps reach half the pen's width past each end: the add sign's 2.2 wide line from 5 to
    // 19 covers 3.9 to 20.1, still inside its 24 px square.
    return QPen(AColor, AWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void TabClose(QPainter &APainter)
{
    APainter.setPen(EntryStroke(kEntryGrey, 1.6));
    APainter.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
    APainter.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
}

void AddSign(QPainter &APainter)
{
    APainter.setPen(EntryStroke(kEntryPrimary, 2.2));
    APainter.drawLine(QPointF(12, 5), QPointF(12, 19));
    APainter.drawLine(QPointF(5, 12), QPointF(19, 12));
}

// A chevron in a square of ASide pointing to ADx, ADy (one of them 0, the other 1 or -1).
void Chevron(QPainter &APainter, double ASide, int ADx, int ADy, const QColor &AColor)
{
    // With ASide 20 and ADx 1, c is 10, a is 4.4 and b is 2.4, so the path runs (7.6, 5.6), (12.4,
    // 10), (7.6, 14.4) and points right. As y grows downward, ADy -1 points up.
    const double c = ASide / 2;
    const double a = ASide * 0.22; // half the chevron's width
    const double b = ASide * 0.12; // half its depth
    APainter.setPen(EntryStroke(AColor, ASide / 10));
    QPainterPath path;
    if (ADx != 0) {
        path.moveTo(c - ADx * b, c - a);
        path.lineTo(c + ADx * b, c);
        path.lineTo(c - ADx * b, c + a);
    } else {
        path.moveTo(c - a, c - ADy * b);
        path.lineTo(c, c + ADy * b);
        path.lineTo(c + a, c - ADy * b);
    }
    // The path is open and no brush is set here. drawPath would fill the angle with any brush the
    // painter carries, so the painter has to arrive without one.
    APainter.drawPath(path);
}

void Receiver(QPainter &APainter)
{
    // A handset leaning to the right: two rounded ends joined by a curved grip.
    QPainterPath handset;
    // The outer edge comes first, from the upper left end down to the lower right one at (20.2,
    // 18.6). The inner edge then runs back to (9.8, 8.2), and closing the path draws the upper
    // end's last side.
    handset.moveTo(6.0, 4.0);
    handset.cubicTo(4.2, 5.2, 3.6, 8.0, 5.2, 11.4);
    handset.cubicTo(7.0, 15.2, 10.4, 18.6, 14.0, 20.2);
    handset.cubicTo(16.8, 21.4, 19.2, 20.4, 20.2, 18.6);
    handset.lineTo(17.0, 15.4);
    handset.lineTo(14.4, 16.8);
    handset.cubicTo(12.0, 15.6, 9.8, 13.4, 8.4, 10.8);
    handset.lineTo(9.8, 8.2);
    handset.closeSubpath();
    // Without a pen the shape keeps the exact size of its path; an outline would thicken the
    // narrow grip.
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(kEntryPrimary);
    APainter.drawPath(handset);
}

// A five-pointed star in 20 px: filled in the accent colour (a bookmark) or outlined in grey.
void Star(QPainter &APainter, bool AFilled)
{
    QPainterPath star;
    constexpr double kPi = 3.14159265358979;
    // The ten corners lie 36 degrees apart, starting straight up: even ones on the outer radius
    // 8.6, odd ones on the inner radius 3.7. Corner 0 falls at (10, 2.0) and the lowest tips at
    // about y 17.6. The centre is at y 10.6 rather than 10 because a star reaches less far below
    // its centre than above it.
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? 8.6 : 3.7;
        const double angle = -kPi / 2 + i * kPi / 5;
        const QPointF point(10 + radius * std::cos(angle), 10.6 + radius * std::sin(angle));
        if (i == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    if (AFilled) {
        // The outline in the fill's own colour rounds the tips, as the pen has round joins.
        APainter.setPen(EntryStroke(kEntryPrimary, 1.2));
        APainter.setBrush(kEntryPrimary);
    } else {
        APainter.setPen(EntryStroke(kEntryGrey, 1.4));
        APainter.setBrush(Qt::NoBrush);
    }
    APainter.drawPath(star);
}

} // namespace

TFendixImageCollection *EntryPictures()
{
    // The lambda runs once, when the static is initialised. The collection is not deleted here,
    // and callers share it, so they must not delete it either.
    static TFendixImageCollection *const pictures = [] {
        auto *collection = new TFendixImageCollection();
        // A new picture belongs at the end, with its own constant in the header; one put in
        // between would shift the indexes of those after it.
        collection->Add(QStringLiteral("tab-close"), DrawnPicture(16, TabClose));
        collection->Add(QStringLiteral("add"), DrawnPicture(24, AddSign));
        // The page arrows in the accent colour, seen on both style sets' backs.
        collection->Add(QStringLiteral("previous"), DrawnPicture(20, [](QPainter &APainter) {
                            // The side given to Chevron has to equal the one given to
                            // DrawnPicture, or the arrow sits off centre and at the wrong scale.
                            Chevron(APainter, 20, -1, 0, kEntryPrimary);
                        }));
        collection->Add(QStringLiteral("next"), DrawnPicture(20, [](QPainter &APainter) {
                            Chevron(APainter, 20, 1, 0, kEntryPrimary);
                        }));
        collection->Add(QStringLiteral("up"), DrawnPicture(16, [](QPainter &APainter) {
                            Chevron(APainter, 16, 0, -1, kEntryGrey);
                        }));
        collection->Add(QStringLiteral("down"), DrawnPicture(16, [](QPainter &APainter) {
                            Chevron(APainter, 16, 0, 1, kEntryGrey);
                        }));
        collection->Add(QStringLiteral("phone"), DrawnPicture(24, Receiver));
        // The faint arrows stand after the phone, at 7 and 8, and not beside their normal forms at
        // 2 and 3.
        collection->Add(QStringLiteral("previous-disabled"),
                        DrawnPicture(20, [](QPainter &APainter) {
                            Chevron(APainter, 20, -1, 0, kEntryFaint);
                        }));
        collection->Add(QStringLiteral("next-disabled"), DrawnPicture(20, [](QPainter &APainter) {
                            Chevron(APainter, 20, 1, 0, kEntryFaint);
                        }));
        collection->Add(QStringLiteral("star"),
                        DrawnPicture(20, [](QPainter &APainter) { Star(APainter, true); }));
        collection->Add(QStringLiteral("star-empty"),
                        DrawnPicture(20, [](QPainter &APainter) { Star(APainter, false); }));
        return collection;
    }();
    return pictures;
}

TFendixImageCollection *SheetPictures()
{
    const auto stroke = [](const QColor &AColor, double AWidth) {
        return QPen(AColor, AWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    };
    const QColor grey(0x8a, 0x8f, 0x99);
    const QColor primary(0x48, 0x5e, 0xfb);
    // The painting lambdas refer to stroke, grey, primary and mapPin, locals of this first call,
    // so they may run only while that call lasts. Later calls skip the lambda and just return the
    // pointer.
    static TFendixImageCollection *const pictures = [&] {
        auto *collection = new TFendixImageCollection();
        collection->Add(QStringLiteral("clear"), DrawnPicture(16, [&](QPainter &APainter) {
                            // Without a pen the disc is exactly 14 wide and leaves a margin of 1
                            // on each side; the pen for the white cross is set afterwards.
                            APainter.setPen(Qt::NoPen);
                            APainter.setBrush(QColor(0xc4, 0xc7, 0xcf));
                            APainter.drawEllipse(QRectF(1, 1, 14, 14));
                            APainter.setPen(stroke(Qt::white, 1.6));
                            APainter.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
                            APainter.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
                        }));
        const auto mapPin = [&](QPainter &APainter, const QColor &AColor) {
            QPainterPath pin;
            pin.moveTo(10, 18);
            pin.cubicTo(4, 11.5, 4, 9, 4, 8);
            // The arc belongs to a circle of radius 6 around (10, 8). It starts at (4, 8), where
            // the left curve ended, and the negative sweep takes it clockwise over the top to (16,
            // 8), from where the right curve returns to the tip.
            pin.arcTo(QRectF(4, 2, 12, 12), 180, -180);
            pin.cubicTo(16, 9, 16, 11.5, 10, 18);
            APainter.setPen(stroke(AColor, 1.5));
            APainter.drawPath(pin);
            APainter.drawEllipse(QPointF(10, 8), 2.2, 2.2);
        };
        collection->Add(QStringLiteral("map"),
                        DrawnPicture(20, [&](QPainter &APainter) { mapPin(APainter, primary); }));
        collection->Add(QStringLiteral("minus"), DrawnPicture(16, [&](QPainter &APainter) {
                            APainter.setPen(stroke(grey, 1.8));
                            APainter.drawLine(QPointF(3.5, 8), QPointF(12.5, 8));
                        }));
        collection->Add(QStringLiteral("plus"), DrawnPicture(16, [&](QPainter &APainter) {
                            APainter.setPen(stroke(grey, 1.8));
                            // The same stroke as in the minus picture, so that the two buttons of
                            // the counter line up.
                            APainter.drawLine(QPointF(3.5, 8), QPointF(12.5, 8));
                            APainter.drawLine(QPointF(8, 3.5), QPointF(8, 12.5));
                        }));
        collection->Add(QStringLiteral("map-disabled"), DrawnPicture(20, [&](QPainter &APainter) {
                            mapPin(APainter, kEntryFaint);
                        }));
        return collection;
    }();
    return pictures;
}
