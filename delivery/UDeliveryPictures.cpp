/*
 * Draws small pictures for the delivery windows with QPainter and hands them out as image
 * collections. Painter functions each draw one shape in fixed coordinates, DrawnPicture turns them
 * into images, and MakeCollection stores these under their names. Each public function builds its
 * collection on the first call and returns the same pointer from then on. The size given to
 * DrawnPicture has to match the coordinates the painter function uses, and the item order matters
 * wherever callers choose a picture by index.
 */
#include "UDeliveryPictures.h"

#include "UFendixImageCollections.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kPrimary(0x48, 0x5e, 0xfb);
const QColor kRed(0xff, 0x45, 0x45);
const QColor kGrey(0x8a, 0x8f, 0x99);
const QColor kGreen(0x1f, 0xa9, 0x6b);
const QColor kOrange(0xf5, 0x8a, 0x1f);

// The round cap also turns drawPoint into a round dot as wide as the pen, which the exclamation
// mark, the info mark and the banknote rely on.
QPen Stroke(const QColor &AColor, double AWidth)
{
    return QPen(AColor, AWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void Disc(QPainter &APainter, const QColor &AColor, double ASide)
{
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(AColor);
    // The inset of half a unit keeps the smooth edge inside the picture: a side of 16 spans 0.5 to
    // 15.5.
    APainter.drawEllipse(QRectF(0.5, 0.5, ASide - 1, ASide - 1));
    // Without this reset, a path drawn next, such as the tick in Check, would be filled with the
    // disc's colour.
    APainter.setBrush(Qt::NoBrush);
}

void Check(QPainter &APainter)
{
    Disc(APainter, kPrimary, 16);
    APainter.setPen(Stroke(Qt::white, 1.8));
    QPainterPath path;
    path.moveTo(4.6, 8.3);
    path.lineTo(7.0, 10.6);
    path.lineTo(11.5, 5.6);
    APainter.drawPath(path);
}

void Exclamation(QPainter &APainter, const QColor &ADisc, double ASide)
{
    Disc(APainter, ADisc, ASide);
    const double centre = ASide / 2;
    // All measures are fractions of the side, so the mark scales with the disc. A side of 16 gives
    // a stroke of 2, a bar from 4.16 to 9.28 and a dot at 11.84.
    APainter.setPen(Stroke(Qt::white, ASide / 8));
    APainter.drawLine(QPointF(centre, ASide * 0.26), QPointF(centre, ASide * 0.58));
    APainter.drawPoint(QPointF(centre, ASide * 0.74));
}

void Card(QPainter &APainter)
{
    APainter.setPen(Stroke(kPrimary, 1.4));
    APainter.drawRoundedRect(QRectF(2, 4.5, 16, 11), 2, 2);
    APainter.setPen(Stroke(kPrimary, 2.2));
    // The ends stop short of the card's sides because the round cap adds 1.1: the band starts at
    // 1.5, just inside the outline's outer edge at 1.3.
    APainter.drawLine(QPointF(2.6, 8), QPointF(17.4, 8));
    APainter.setPen(Stroke(kPrimary, 1.4));
    APainter.drawLine(QPointF(5, 12.5), QPointF(9, 12.5));
}

void Cash(QPainter &APainter)
{
    APainter.setPen(Stroke(kGreen, 1.4));
    APainter.drawRoundedRect(QRectF(1.5, 5, 17, 10), 1.5, 1.5);
    APainter.drawEllipse(QPointF(10, 10), 2.4, 2.4);
    APainter.drawPoint(QPointF(4.5, 10));
    APainter.drawPoint(QPointF(15.5, 10));
}

void Prepaid(QPainter &APainter)
{
    Disc(APainter, kPrimary, 20);
    APainter.setPen(Stroke(Qt::white, 1.8));
    QPainterPath path;
    path.moveTo(5.8, 10.2);
    path.lineTo(8.7, 13.0);
    path.lineTo(14.4, 7.0);
    APainter.drawPath(path);
}

void Mixed(QPainter &APainter)
{
    APainter.setPen(Stroke(kOrange, 1.4));
    APainter.drawRoundedRect(QRectF(1.5, 3, 12, 8.5), 1.5, 1.5);
    // The white fill hides the part of the first card that lies under the second, so the cards
    // must be drawn in this order.
    APainter.setBrush(Qt::white);
    APainter.drawRoundedRect(QRectF(6.5, 8.5, 12, 8.5), 1.5, 1.5);
    APainter.setBrush(Qt::NoBrush);
    // The ring is centred on the front card: 6.5 + 12 / 2 = 12.5 and 8.5 + 8.5 / 2 = 12.75.
    APainter.drawEllipse(QPointF(12.5, 12.75), 1.8, 1.8);
}

void CancelMark(QPainter &APainter)
{
    Disc(APainter, kRed, 20);
    APainter.setPen(Stroke(Qt::white, 2));
    APainter.drawLine(QPointF(6.5, 6.5), QPointF(13.5, 13.5));
    APainter.drawLine(QPointF(13.5, 6.5), QPointF(6.5, 13.5));
}

// An "i" in a ring, 16 x 16.
void InfoMark(QPainter &APainter, const QColor &AColor)
{
    APainter.setPen(Stroke(AColor, 1.3));
    APainter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    APainter.setPen(Stroke(AColor, 1.6));
    APainter.drawPoint(QPointF(8, 4.9));
    APainter.drawLine(QPointF(8, 7.4), QPointF(8, 11.6));
}

// The coordinates are for a picture of 24 x 24, where 7 to 17 is centred on 12.
void CloseCross(QPainter &APainter)
{
    APainter.setPen(Stroke(kGrey, 1.8));
    APainter.drawLine(QPointF(7, 7), QPointF(17, 17));
    APainter.drawLine(QPointF(17, 7), QPointF(7, 17));
}

void Chevron(QPainter &APainter, bool AUp)
{
    APainter.setPen(Stroke(kGrey, 1.8));
    QPainterPath path;
    // Y grows downwards, so the upward chevron has its tip at the smaller value.
    const double tip = AUp ? 7.0 : 13.0;
    const double ends = AUp ? 12.5 : 7.5;
    path.moveTo(5, ends);
    path.lineTo(10, tip);
    path.lineTo(15, ends);
    APainter.drawPath(path);
}

const QColor kCloud(0xb8, 0xc4, 0xd6);
const QColor kRain(0x6f, 0x9b, 0xe8);
const QColor kCoin(0xf5, 0xb8, 0x1f);
const QColor kCoinEdge(0xd9, 0x8e, 0x0b);

// A circular arrow, 20 x 20.
void RefreshArrow(QPainter &APainter)
{
    APainter.setPen(Stroke(kPrimary, 1.8));
    const QRectF ring(4, 4, 12, 12);
    // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock. The arc
    // runs from 40 to 330 degrees and leaves a gap of 70 on the right for the arrow head.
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
    APainter.setBrush(kCloud);
    QPainterPath cloud;
    // The ellipses overlap; with the default odd-even rule the shared areas would be left as
    // holes.
    cloud.setFillRule(Qt::WindingFill);
    cloud.addEllipse(QRectF(14, 14, 28, 24));
    cloud.addEllipse(QRectF(30, 4, 34, 34));
    cloud.addEllipse(QRectF(54, 14, 28, 24));
    cloud.addRoundedRect(QRectF(22, 24, 52, 16), 8, 8);
    APainter.drawPath(cloud.simplified());
    APainter.setPen(Stroke(kRain, 2.6));
    // Each drop leans 3 to the left over a height of 8.
    for (const double x : {26.0, 40.0, 54.0, 68.0})
        APainter.drawLine(QPointF(x, 46), QPointF(x - 3, 54));
    APainter.setPen(Stroke(kCoinEdge, 2));
    APainter.setBrush(kCoin);
    // Drawn after the cloud and the rain so that the coin lies in front of them.
    APainter.drawEllipse(QRectF(58, 44, 26, 26));
    APainter.setPen(Stroke(Qt::white, 1.8));
    QPainterPath won;
    won.moveTo(64.5, 51);
    won.lineTo(67.5, 63);
    won.lineTo(71, 53);
    won.lineTo(74.5, 63);
    won.lineTo(77.5, 51);
    APainter.setBrush(Qt::NoBrush);
    APainter.drawPath(won);
    // The bar passes the sign by 1 on both sides, and both are centred on the coin's middle at x
    // 71.
    APainter.drawLine(QPointF(63.5, 56), QPointF(78.5, 56));
}

void SideChevron(QPainter &APainter, bool ALeft)
{
    APainter.setPen(Stroke(kGrey, 1.8));
    QPainterPath path;
    const double tip = ALeft ? 7.0 : 13.0;
    const double ends = ALeft ? 12.5 : 7.5;
    // The same shape as Chevron with x and y exchanged, so the tip moves sideways.
    path.moveTo(ends, 5);
    path.lineTo(tip, 10);
    path.lineTo(ends, 15);
    APainter.drawPath(path);
}

// Items keep the order of AItems, so the first one has index 0. The caller takes over the new
// collection; the functions below hold it in a static pointer, so it lives until the program ends.
TFendixImageCollection *
MakeCollection(std::initializer_list<std::pair<const char *, QList<QImage>>> AItems)
{
    auto *collection = new TFendixImageCollection();
    for (const auto &item : AItems)
        collection->Add(QLatin1String(item.first), item.second);
    return collection;
}

} // namespace

// GraphStepView gives 0 for a done step and 1 for a stopped one, so these two items must keep
// their places.
TFendixImageCollection *GraphStepPictures()
{
    static TFendixImageCollection *const pictures = MakeCollection(
        {{"step-done", DrawnPicture(16, Check)},
         {"step-stopped",
          DrawnPicture(16, [](QPainter &APainter) { Exclamation(APainter, kRed, 16); })}});
    return pictures;
}

// PaymentIconIndex returns positions in this list. A new picture belongs at the end, or the
// numbers there must change with it.
TFendixImageCollection *DeliveryPaymentPictures()
{
    static TFendixImageCollection *const pictures =
        MakeCollection({{"payment-card", DrawnPicture(20, Card)},
                        {"payment-cash", DrawnPicture(20, Cash)},
                        {"payment-prepaid", DrawnPicture(20, Prepaid)},
                        {"payment-mixed", DrawnPicture(20, Mixed)}});
    return pictures;
}

// The two pictures differ in size, 20 and 16, because their painter functions use different
// coordinates.
TFendixImageCollection *DeliveryMarkPictures()
{
    static TFendixImageCollection *const pictures =
        MakeCollection({{"cancel", DrawnPicture(20, CancelMark)},
                        {"tax-free-info",
                         DrawnPicture(16, [](QPainter &APainter) { InfoMark(APainter, kGrey); })}});
    return pictures;
}

// Error and warning share one shape and differ only in colour. The close cross needs 24, the size
// its coordinates are made for.
TFendixImageCollection *NoticePictures()
{
    static TFendixImageCollection *const pictures = MakeCollection(
        {{"error", DrawnPicture(16, [](QPainter &APainter) { Exclamation(APainter, kRed, 16); })},
         {"information",
          DrawnPicture(16, [](QPainter &APainter) { InfoMark(APainter, kPrimary); })},
         {"close", DrawnPicture(24, CloseCross)},
         {"warning",
          DrawnPicture(16, [](QPainter &APainter) { Exclamation(APainter, kOrange, 16); })}});
    return pictures;
}

TFendixImageCollection *PagingPictures()
{
    static TFendixImageCollection *const pictures = MakeCollection(
        {{"prev", DrawnPicture(20, [](QPainter &APainter) { SideChevron(APainter, true); })},
         {"next", DrawnPicture(20, [](QPainter &APainter) { SideChevron(APainter, false); })},
         {"dots", DrawnPicture(20, [](QPainter &APainter) {
              APainter.setPen(Qt::NoPen);
              APainter.setBrush(kGrey);
              // Three filled dots 5 apart, with the middle one in the centre of the 20 x 20
              // picture.
              for (const double x : {5.0, 10.0, 15.0})
                  APainter.drawEllipse(QPointF(x, 10), 1.3, 1.3);
          })}});
    return pictures;
}

// The chevron shows where the click leads: down while folded, up while open.
TFendixImageCollection *FoldPictures()
{
    static TFendixImageCollection *const pictures = MakeCollection(
        {{"folded", DrawnPicture(20, [](QPainter &APainter) { Chevron(APainter, false); })},
         {"open", DrawnPicture(20, [](QPainter &APainter) { Chevron(APainter, true); })}});
    return pictures;
}

TFendixImageCollection *ResolvePictures()
{
    static TFendixImageCollection *const pictures =
        MakeCollection({{"resolve-refresh", DrawnPicture(20, RefreshArrow)}});
    return pictures;
}

TFendixImageCollection *ExtraChargePictures()
{
    // This picture is not square, so it passes a QSize. The coin's edge with its stroke ends at
    // 71, just within the height of 72.
    static TFendixImageCollection *const pictures =
        MakeCollection({{"extra-charge", DrawnPicture(QSize(96, 72), RainAndCoin)}});
    return pictures;
}
