/*
 * Draws the icons as vector strokes on a 20 pixel square and collects them in one image
 * collection. StateDisc paints a coloured disc, sets a white pen and hands over to a mark
 * function, while Pencil and Bin set their own pen and draw without a disc. StoreProductPictures
 * builds the collection on its first call and returns the same one afterwards.
 */
#include "UStoreProductPictures.h"

#include "UFendixImageCollections.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kMenuAccent(0x48, 0x5e, 0xfb);
const QColor kMenuGrey(0x8a, 0x8f, 0x99);

QPen MenuStroke(const QColor &AColor, double AWidth)
{
    return QPen(AColor, AWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A filled disc of 20 px in AColor with a white mark drawn by AMark.
QList<QImage> StateDisc(const QColor &AColor, void (*AMark)(QPainter &))
{
    // The disc is 18 wide and starts at 1, which leaves one pixel free on each side and puts its
    // centre at (10, 10), the point the plus is drawn around.
    return DrawnPicture(20, [AColor, AMark](QPainter &APainter) {
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(AColor);
        APainter.drawEllipse(QRectF(1, 1, 18, 18));
        APainter.setPen(MenuStroke(Qt::white, 1.8));
        // drawPath fills with the current brush, so the disc's brush is taken off to leave the
        // marks as strokes alone.
        APainter.setBrush(Qt::NoBrush);
        AMark(APainter);
    });
}

// Sets no pen, so the caller decides colour and width; this lets the plus serve both the green
// disc and the bare add icon. Both strokes run 4.5 to each side of the centre.
void PlusMark(QPainter &APainter)
{
    APainter.drawLine(QPointF(10, 5.5), QPointF(10, 14.5));
    APainter.drawLine(QPointF(5.5, 10), QPointF(14.5, 10));
}

void MinusMark(QPainter &APainter)
{
    APainter.drawLine(QPointF(5.5, 10), QPointF(14.5, 10));
}

void SwapMark(QPainter &APainter)
{
    // An arrow right above an arrow left.
    APainter.drawLine(QPointF(5.5, 7.5), QPointF(14, 7.5));
    APainter.drawLine(QPointF(11.5, 5.2), QPointF(14, 7.5));
    APainter.drawLine(QPointF(14.5, 12.5), QPointF(6, 12.5));
    APainter.drawLine(QPointF(8.5, 14.8), QPointF(6, 12.5));
}

void CheckMark(QPainter &APainter)
{
    QPainterPath tick;
    tick.moveTo(5.8, 10.2);
    tick.lineTo(8.8, 13.2);
    tick.lineTo(14.4, 7.2);
    APainter.drawPath(tick);
}

void Pencil(QPainter &APainter)
{
    APainter.setPen(MenuStroke(kMenuGrey, 1.5));
    QPainterPath body;
    body.moveTo(4.5, 15.5);
    body.lineTo(5.2, 12.2);
    body.lineTo(13.2, 4.2);
    body.lineTo(15.8, 6.8);
    body.lineTo(7.8, 14.8);
    body.closeSubpath();
    APainter.drawPath(body);
    APainter.drawLine(QPointF(11.6, 5.8), QPointF(14.2, 8.4));
}

void Bin(QPainter &APainter)
{
    APainter.setPen(MenuStroke(kMenuGrey, 1.5));
    APainter.drawLine(QPointF(4, 6), QPointF(16, 6));
    APainter.drawLine(QPointF(8, 6), QPointF(8.6, 4));
    APainter.drawLine(QPointF(8.6, 4), QPointF(11.4, 4));
    APainter.drawLine(QPointF(11.4, 4), QPointF(12, 6));
    QPainterPath can;
    can.moveTo(5.5, 6);
    can.lineTo(6.5, 16.5);
    can.lineTo(13.5, 16.5);
    can.lineTo(14.5, 6);
    APainter.drawPath(can);
    APainter.drawLine(QPointF(8.6, 9), QPointF(8.8, 14));
    APainter.drawLine(QPointF(11.4, 9), QPointF(11.2, 14));
}

} // namespace

TFendixImageCollection *StoreProductPictures()
{
    static TFendixImageCollection *const pictures = [] {
        auto *collection = new TFendixImageCollection();
        // The order of these calls has to match the constants in StoreProductPicture, from 0 for
        // state-add up to 6 for add, so a new picture belongs at the end.
        collection->Add(QStringLiteral("state-add"), StateDisc(QColor(0x1f, 0xa8, 0x5c), PlusMark));
        collection->Add(QStringLiteral("state-change"), StateDisc(kMenuAccent, SwapMark));
        collection->Add(QStringLiteral("state-remove"),
                        StateDisc(QColor(0xe5, 0x48, 0x4d), MinusMark));
        collection->Add(QStringLiteral("state-same"),
                        StateDisc(QColor(0xa8, 0xad, 0xb6), CheckMark));
        collection->Add(QStringLiteral("rename"), DrawnPicture(20, Pencil));
        collection->Add(QStringLiteral("delete"), DrawnPicture(20, Bin));
        collection->Add(QStringLiteral("add"), DrawnPicture(20, [](QPainter &APainter) {
                            APainter.setPen(MenuStroke(kMenuAccent, 2));
                            PlusMark(APainter);
                        }));
        return collection;
    }();
    return pictures;
}
