/*
 * Paints the pictures for notices, the banner, the bell and empty or failed lists with QPainter,
 * in code rather than from image files, and keeps them in one image collection. The Draw functions
 * work in fixed grid coordinates; SquarePicture, LargePicture or a direct DrawnPicture call turns
 * each into a list of images. Collection runs them once, on its first call, and hands out the same
 * object from then on. TypeIcon names a notice type's picture by its place in that collection, so
 * its numbers and the order of the Add calls must change together.
 */
#include "UNoticePictures.h"

#include "UFendixImageCollections.h"
#include "UNotificationIcons.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

// The palette is shared, so changing one colour alters several pictures: this blue fills the
// megaphone badge, the second speech bubble and its outline, and strokes the delivery bag.
const QColor kPictureBlue(0x48, 0x5E, 0xFB);
const QColor kPictureGreen(0x41, 0xCF, 0x6D);
const QColor kPictureRed(0xFF, 0x52, 0x52);
const QColor kPicturePurple(0x8C, 0x5C, 0xF5);
const QColor kPictureAmber(0xFF, 0xB3, 0x00);
const QColor kPictureGrey(0x8A, 0x8F, 0x99);
const QColor kPictureLightGrey(0xDC, 0xDF, 0xE5);
const QColor kPicturePale(0xF1, 0xF2, 0xF5);

// The width is in the units of the painter's grid, so the large pictures ask for 3 or 4 where the
// small ones use about 2. The round cap also matters to DrawError, whose point becomes a round
// dot.
QPen PictureStroke(const QColor &AColor, double AWidth = 1.8)
{
    return QPen(AColor, AWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A round badge of AColor with a white mark drawn by AMark (24 x 24 grid).
void RoundBadge(QPainter &APainter, const QColor &AColor,
                const std::function<void(QPainter &)> &AMark)
{
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(AColor);
    APainter.drawEllipse(QRectF(1, 1, 22, 22));
    // AMark starts with a white pen and no brush, so closed shapes stay hollow unless it sets a
    // brush itself. Nothing is restored afterwards; whatever AMark leaves set stays on the
    // painter.
    APainter.setBrush(Qt::NoBrush);
    APainter.setPen(PictureStroke(Qt::white, 1.8));
    AMark(APainter);
}

// A megaphone: a general notice.
void DrawGeneral(QPainter &APainter)
{
    RoundBadge(APainter, kPictureBlue, [](QPainter &P) {
        QPainterPath horn;
        horn.moveTo(7, 10);
        horn.lineTo(14.5, 6.5);
        horn.lineTo(14.5, 17.5);
        horn.lineTo(7, 14);
        horn.closeSubpath();
        P.setBrush(Qt::white);
        // The white pen outlines the filled horn as well, so it grows by half the pen width: its
        // left edge at 7 reaches to about 6.1.
        P.drawPath(horn);
        P.drawLine(QPointF(9, 14.5), QPointF(10, 17.5));
        P.setBrush(Qt::NoBrush);
        P.drawLine(QPointF(17, 10), QPointF(18, 9));
        P.drawLine(QPointF(17, 14), QPointF(18, 15));
    });
}

// Two turning arrows: an update.
void DrawUpdate(QPainter &APainter)
{
    RoundBadge(APainter, kPictureGreen, [](QPainter &P) {
        const QRectF ring(6.5, 6.5, 11, 11);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // The arcs run from 30 to 170 and from 210 to 350 degrees, leaving two gaps of 40 degrees.
        P.drawArc(ring, 30 * 16, 140 * 16);
        P.drawArc(ring, 210 * 16, 140 * 16);
        // Each arrowhead is two short lines meeting near the start of an arc: (17.2, 9.6) lies by
        // the 30 degree end, (6.8, 14.4) by the 210 degree end. Moving the ring or its angles
        // means moving these too.
        P.drawLine(QPointF(17.3, 6.8), QPointF(17.2, 9.6));
        P.drawLine(QPointF(17.2, 9.6), QPointF(14.5, 9.4));
        P.drawLine(QPointF(6.7, 17.2), QPointF(6.8, 14.4));
        P.drawLine(QPointF(6.8, 14.4), QPointF(9.5, 14.6));
    });
}

// An exclamation mark: a failure of the service.
void DrawError(QPainter &APainter)
{
    RoundBadge(APainter, kPictureRed, [](QPainter &P) {
        P.setPen(PictureStroke(Qt::white, 2.4));
        P.drawLine(QPointF(12, 6.5), QPointF(12, 13.5));
        // With the round cap this point is a dot as wide as the pen, 2.4 units.
        P.drawPoint(QPointF(12, 17.3));
    });
}

// Three joined points: a hub's own notice.
void DrawHub(QPainter &APainter)
{
    RoundBadge(APainter, kPicturePurple, [](QPainter &P) {
        const QPointF a(12, 6.8), b(7, 15.8), c(17, 15.8);
        P.drawLine(a, b);
        P.drawLine(b, c);
        P.drawLine(c, a);
        // The joints are drawn after the lines to cover their ends, and without a pen so that
        // their radius stays exactly 2.4.
        P.setBrush(Qt::white);
        P.setPen(Qt::NoPen);
        for (const QPointF &point : {a, b, c})
            P.drawEllipse(point, 2.4, 2.4);
    });
}

// A small flag: shown as a banner in the title bar (16 x 16 grid).
void DrawBannerMark(QPainter &APainter)
{
    APainter.setPen(PictureStroke(kPictureAmber, 1.6));
    APainter.drawLine(QPointF(4, 2.5), QPointF(4, 14));
    QPainterPath flag;
    flag.moveTo(4, 3);
    flag.lineTo(13, 5.5);
    flag.lineTo(4, 8.5);
    flag.closeSubpath();
    APainter.setBrush(kPictureAmber);
    APainter.drawPath(flag);
}

// A bell, with a red dot when something is new (24 x 24 grid).
void DrawBell(QPainter &APainter, bool ANews)
{
    // Only the pen is set here: the bell stays an outline because a new painter has no brush. A
    // caller that set one before would get a filled bell.
    APainter.setPen(PictureStroke(kPictureGrey, 1.8));
    QPainterPath bell;
    bell.moveTo(6, 17);
    bell.lineTo(6, 11);
    bell.cubicTo(6, 7, 8.5, 4.5, 12, 4.5);
    bell.cubicTo(15.5, 4.5, 18, 7, 18, 11);
    bell.lineTo(18, 17);
    APainter.drawPath(bell);
    APainter.drawLine(QPointF(4.5, 17), QPointF(19.5, 17));
    // Starting at 180 degrees and spanning 180 more draws the lower half of the ellipse, the
    // clapper under the rim.
    APainter.drawArc(QRectF(10, 17.5, 4, 3.5), 180 * 16, 180 * 16);
    if (ANews) {
        // The dot overlaps the bell's right side at x = 18, so it comes last, and its white edge
        // sets it apart from the grey line.
        APainter.setPen(QPen(Qt::white, 1.5));
        APainter.setBrush(kPictureRed);
        APainter.drawEllipse(QRectF(14.5, 2, 8, 8));
    }
}

// A red dot: a rider's message not read yet (16 x 16 grid).
void DrawNewMessage(QPainter &APainter)
{
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(kPictureRed);
    APainter.drawEllipse(QRectF(4, 4, 8, 8));
}

// A red circle with a cross: the banner could not be read (16 x 16 grid).
void DrawErrorMark(QPainter &APainter)
{
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(kPictureRed);
    APainter.drawEllipse(QRectF(1, 1, 14, 14));
    APainter.setPen(PictureStroke(Qt::white, 1.6));
    APainter.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    APainter.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
}

// The large pictures stand on a pale round ground (224 x 160 grid).
void PaleGround(QPainter &APainter)
{
    // The ground is centred on the grid: 52 + 60 = 112 and 20 + 60 = 80. It leaves the pen off and
    // the pale brush set, so each caller chooses its own before drawing on.
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(kPicturePale);
    APainter.drawEllipse(QRectF(52, 20, 120, 120));
}

// An empty tray: nothing to list.
void DrawNothingYet(QPainter &APainter)
{
    PaleGround(APainter);
    APainter.setPen(PictureStroke(kPictureGrey, 3));
    APainter.setBrush(Qt::white);
    QPainterPath tray;
    tray.moveTo(76, 84);
    tray.lineTo(88, 58);
    tray.lineTo(136, 58);
    tray.lineTo(148, 84);
    tray.lineTo(148, 108);
    tray.lineTo(76, 108);
    tray.closeSubpath();
    APainter.drawPath(tray);
    QPainterPath slot;
    slot.moveTo(76, 84);
    slot.lineTo(98, 84);
    slot.lineTo(102, 92);
    slot.lineTo(122, 92);
    slot.lineTo(126, 84);
    slot.lineTo(148, 84);
    // An open path is filled as if it were closed; without a brush only the line of the slot is
    // drawn.
    APainter.setBrush(Qt::NoBrush);
    APainter.drawPath(slot);
}

// A cloud with a cross: something could not be read.
void DrawReadFailed(QPainter &APainter)
{
    PaleGround(APainter);
    QPainterPath cloud;
    cloud.addEllipse(QRectF(72, 70, 36, 34));
    cloud.addEllipse(QRectF(92, 56, 44, 44));
    cloud.addEllipse(QRectF(120, 72, 32, 32));
    cloud.addRect(QRectF(90, 86, 44, 18));
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(kPictureLightGrey);
    APainter.drawPath(cloud.simplified());
    // The cross is centred at (112, 84) and drawn last, so that it lies over the cloud.
    APainter.setPen(PictureStroke(kPictureRed, 4));
    APainter.drawLine(QPointF(104, 76), QPointF(120, 92));
    APainter.drawLine(QPointF(120, 76), QPointF(104, 92));
}

// Two speech bubbles: no rider has written.
void DrawNoMessages(QPainter &APainter)
{
    PaleGround(APainter);
    APainter.setPen(PictureStroke(kPictureGrey, 3));
    APainter.setBrush(Qt::white);
    APainter.drawRoundedRect(QRectF(70, 52, 64, 40), 10, 10);
    // The tail is left open at the top: the white fill closes it along y = 92, where the bubble
    // ends, but no line is stroked there.
    QPainterPath tail;
    tail.moveTo(84, 92);
    tail.lineTo(80, 104);
    tail.lineTo(96, 92);
    APainter.drawPath(tail);
    // The second bubble overlaps the first between x = 106 and 134, so it must be drawn after it
    // to stand in front.
    APainter.setBrush(kPictureBlue);
    APainter.setPen(PictureStroke(kPictureBlue, 3));
    APainter.drawRoundedRect(QRectF(106, 80, 50, 32), 10, 10);
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(Qt::white);
    // The dots are centred in the blue bubble: 106 + 25 = 131 across and 80 + 16 = 96 down.
    for (double x : {120.0, 131.0, 142.0})
        APainter.drawEllipse(QPointF(x, 96), 3, 3);
}

// A delivery bag beside a clock: the board waits for orders.
void DrawWaitingOrders(QPainter &APainter)
{
    PaleGround(APainter);
    APainter.setPen(PictureStroke(kPictureBlue, 3));
    APainter.setBrush(Qt::white);
    APainter.drawRoundedRect(QRectF(72, 62, 56, 52), 6, 6);
    // The upper half of an ellipse centred at y = 61, so the handle's ends meet the bag's top edge
    // at 62.
    APainter.drawArc(QRectF(88, 48, 24, 26), 0, 180 * 16);
    APainter.setPen(PictureStroke(kPictureAmber, 3));
    // The brush is still white from the bag, so the clock's face hides the corner of the bag
    // behind it.
    APainter.drawEllipse(QRectF(116, 80, 40, 40));
    APainter.drawLine(QPointF(136, 100), QPointF(136, 89));
    APainter.drawLine(QPointF(136, 100), QPointF(144, 104));
}

// ADraw is not told ASidePx and its coordinates are fixed, so the size and the drawing have to be
// matched where this is called. It takes plain functions of a painter; DrawBell needs a second
// argument and goes through DrawnPicture directly.
QList<QImage> SquarePicture(int ASidePx, void (*ADraw)(QPainter &))
{
    return DrawnPicture(ASidePx, [ADraw](QPainter &APainter) { ADraw(APainter); });
}

QList<QImage> LargePicture(void (*ADraw)(QPainter &))
{
    return DrawnPicture(QSize(NoticePictures::kLargeWidthPx, NoticePictures::kLargeHeightPx),
                        [ADraw](QPainter &APainter) { ADraw(APainter); });
}

} // namespace

namespace NoticePictures {

// The results are the places of the first four pictures Collection adds. Inserting a picture
// before them, or swapping two, would show the wrong icon without any error.
int TypeIcon(TNoticeIcon AIcon)
{
    switch (AIcon) {
    case TNoticeIcon::niGeneral:
        return 0;
    case TNoticeIcon::niUpdate:
        return 1;
    case TNoticeIcon::niError:
        return 2;
    case TNoticeIcon::niHub:
        return 3;
    case TNoticeIcon::niNone:
        break;
    }
    // Reached for niNone and for any value without a case above: -1 stands for no picture.
    return -1;
}

// The static is filled by the first call, and C++ makes other threads calling meanwhile wait until
// it is complete. Nothing here deletes the collection, so the pointer is not the caller's to free.
TFendixImageCollection *Collection()
{
    static TFendixImageCollection *collection = [] {
        auto *made = new TFendixImageCollection();
        // These four stay first and in this order, 0 to 3, for TypeIcon; new pictures belong after
        // them.
        made->Add(QStringLiteral("notice-general"), SquarePicture(kTypeIconPx, DrawGeneral));
        made->Add(QStringLiteral("notice-update"), SquarePicture(kTypeIconPx, DrawUpdate));
        made->Add(QStringLiteral("notice-error"), SquarePicture(kTypeIconPx, DrawError));
        made->Add(QStringLiteral("notice-hub"), SquarePicture(kTypeIconPx, DrawHub));
        made->Add(QStringLiteral("banner-mark"), SquarePicture(kSmallIconPx, DrawBannerMark));
        made->Add(QStringLiteral("bell"),
                  DrawnPicture(kBellPx, [](QPainter &APainter) { DrawBell(APainter, false); }));
        made->Add(QStringLiteral("bell-news"),
                  DrawnPicture(kBellPx, [](QPainter &APainter) { DrawBell(APainter, true); }));
        made->Add(QStringLiteral("new-message"), SquarePicture(kSmallIconPx, DrawNewMessage));
        made->Add(QStringLiteral("row-arrow"), DrawnPicture(kSmallIconPx, [](QPainter &APainter) {
                      PaintProgressArrow(APainter, QRectF(0, 0, kSmallIconPx, kSmallIconPx),
                                         kPictureGrey);
                  }));
        made->Add(QStringLiteral("error-mark"), SquarePicture(kSmallIconPx, DrawErrorMark));
        made->Add(QStringLiteral("nothing-yet"), LargePicture(DrawNothingYet));
        made->Add(QStringLiteral("read-failed"), LargePicture(DrawReadFailed));
        made->Add(QStringLiteral("no-messages"), LargePicture(DrawNoMessages));
        made->Add(QStringLiteral("waiting-orders"), LargePicture(DrawWaitingOrders));
        return made;
    }();
    return collection;
}

} // namespace NoticePictures
