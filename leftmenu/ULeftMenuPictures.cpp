/*
 * Paints the left menu's icons and the banner with QPainter instead of loading image files. Each
 * Draw function strokes one shape in grid coordinates with the colour it is given; Render passes
 * it to DrawnPicture, and MakeCollection adds the results to one collection in a fixed order. That
 * order matters: TabIcon, TabIconSelected and the header's constants find pictures by position,
 * not by the names given to Add. The banner is not part of the collection and is drawn anew at
 * each call.
 */
#include "ULeftMenuPictures.h"

#include "UFendixImageCollections.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace {

const QColor kPlain(0x8A, 0x8F, 0x99);
const QColor kSelected(0x48, 0x5E, 0xFB);
const QColor kDisabled(0xC4, 0xC7, 0xCE);

// One picture drawn on a 24 x 24 (or 16 x 16) grid at 1x, 2x and 3x.
using TDraw = std::function<void(QPainter &, const QColor &)>;

QList<QImage> Render(int ASizePx, const QColor &AColor, const TDraw &ADraw)
{
    return DrawnPicture(ASizePx, [&](QPainter &APainter) { ADraw(APainter, AColor); });
}

// Round caps and joins reach half the pen width past each point: at 1.8 a line ends 0.9 units
// beyond its end, so shapes must keep that much clear of the grid's edge.
QPen Stroke(const QColor &AColor, double AWidth = 1.8)
{
    return QPen(AColor, AWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A sheet with a plus: a new order.
void DrawCreateOrder(QPainter &APainter, const QColor &AColor)
{
    APainter.setPen(Stroke(AColor));
    APainter.drawRoundedRect(QRectF(4, 3, 16, 18), 2.5, 2.5);
    APainter.drawLine(QPointF(12, 8), QPointF(12, 16));
    APainter.drawLine(QPointF(8, 12), QPointF(16, 12));
}

// A clipboard with lines: the orders at hand.
void DrawCurrentOrders(QPainter &APainter, const QColor &AColor)
{
    APainter.setPen(Stroke(AColor));
    APainter.drawRoundedRect(QRectF(4.5, 4.5, 15, 16.5), 2.5, 2.5);
    APainter.drawRoundedRect(QRectF(8.5, 2.5, 7, 4), 1.5, 1.5);
    for (double y : {10.5, 14.0, 17.5})
        APainter.drawLine(QPointF(8.5, y), QPointF(15.5, y));
}

// A tick in a circle: the orders done.
void DrawCompletedOrders(QPainter &APainter, const QColor &AColor)
{
    APainter.setPen(Stroke(AColor));
    APainter.drawEllipse(QRectF(3.5, 3.5, 17, 17));
    QPainterPath tick;
    tick.moveTo(8, 12.5);
    tick.lineTo(11, 15.5);
    tick.lineTo(16.5, 9);
    APainter.drawPath(tick);
}

// A wallet: the deposit.
void DrawDeposit(QPainter &APainter, const QColor &AColor)
{
    APainter.setPen(Stroke(AColor));
    APainter.drawRoundedRect(QRectF(3.5, 6.5, 17, 13), 2.5, 2.5);
    APainter.drawLine(QPointF(6, 6.5), QPointF(16, 3.5));
    APainter.drawRoundedRect(QRectF(14, 11, 6.5, 4.5), 1.5, 1.5);
}

// A gear: the settings.
void DrawSettings(QPainter &APainter, const QColor &AColor)
{
    APainter.setPen(Stroke(AColor));
    QPainterPath gear;
    constexpr int kTeeth = 8;
    for (int i = 0; i < kTeeth * 2; ++i) {
        // Sixteen points, 22.5 degrees apart, alternate between radius 9 and 7: point 0 lies at
        // (21, 12), point 1 at about (18.5, 14.7). That gives eight tips, and closeSubpath joins
        // the last point to the first.
        const double angle = M_PI * i / kTeeth;
        const double radius = i % 2 == 0 ? 9.0 : 7.0;
        const QPointF at(12 + radius * std::cos(angle), 12 + radius * std::sin(angle));
        if (i == 0)
            gear.moveTo(at);
        else
            gear.lineTo(at);
    }
    gear.closeSubpath();
    APainter.drawPath(gear);
    APainter.drawEllipse(QPointF(12, 12), 3, 3);
}

// Two arrows chasing each other: read again (16 x 16).
void DrawRefresh(QPainter &APainter, const QColor &AColor)
{
    APainter.setPen(Stroke(AColor, 1.5));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock: the
    // arcs span 30 to 180 and 210 to 360 degrees, leaving two gaps of 30 degrees.
    APainter.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 150 * 16);
    APainter.drawArc(QRectF(3, 3, 10, 10), 210 * 16, 150 * 16);
    APainter.setBrush(AColor);
    // Without the pen the heads keep their exact size. The second is the first turned half round
    // the centre (8, 8): (12.8, 2.8) becomes (3.2, 13.2).
    APainter.setPen(Qt::NoPen);
    APainter.drawPolygon(QPolygonF{QPointF(12.8, 2.8), QPointF(13.6, 6.8), QPointF(9.8, 6.0)});
    APainter.drawPolygon(QPolygonF{QPointF(3.2, 13.2), QPointF(2.4, 9.2), QPointF(6.2, 10.0)});
}

void DrawPrev(QPainter &APainter, const QColor &AColor)
{
    APainter.setPen(Stroke(AColor, 1.6));
    APainter.drawPolyline(QPolygonF{QPointF(10, 3.5), QPointF(5.5, 8), QPointF(10, 12.5)});
}

// Mirrors DrawPrev about x = 8: its tip at 5.5 becomes 10.5. Change both together.
void DrawNext(QPainter &APainter, const QColor &AColor)
{
    APainter.setPen(Stroke(AColor, 1.6));
    APainter.drawPolyline(QPolygonF{QPointF(6, 3.5), QPointF(10.5, 8), QPointF(6, 12.5)});
}

TFendixImageCollection *MakeCollection()
{
    auto *collection = new TFendixImageCollection();
    // Same order as LeftMenuTabs, whose row numbers are the tab indexes.
    const TDraw tabs[] = {DrawCreateOrder, DrawCurrentOrders, DrawCompletedOrders, DrawDeposit,
                          DrawSettings};
    int tab = 0;
    for (const TDraw &draw : tabs) {
        // Plain first, then selected: tab 3 takes items 6 and 7, as TabIcon and TabIconSelected
        // compute.
        collection->Add(QStringLiteral("tab%1").arg(tab),
                        Render(LeftMenuPictures::kTabIconPx, kPlain, draw));
        collection->Add(QStringLiteral("tab%1-selected").arg(tab),
                        Render(LeftMenuPictures::kTabIconPx, kSelected, draw));
        ++tab;
    }
    // The five pairs fill items 0 to 9, so refresh lands on 10 and the arrows on 11 to 14,
    // matching kRefresh to kNextDisabled. A picture added earlier would shift them all.
    collection->Add(QStringLiteral("refresh"),
                    Render(LeftMenuPictures::kSmallIconPx, kPlain, DrawRefresh));
    collection->Add(QStringLiteral("prev"),
                    Render(LeftMenuPictures::kSmallIconPx, kPlain, DrawPrev));
    collection->Add(QStringLiteral("prev-disabled"),
                    Render(LeftMenuPictures::kSmallIconPx, kDisabled, DrawPrev));
    collection->Add(QStringLiteral("next"),
                    Render(LeftMenuPictures::kSmallIconPx, kPlain, DrawNext));
    collection->Add(QStringLiteral("next-disabled"),
                    Render(LeftMenuPictures::kSmallIconPx, kDisabled, DrawNext));
    return collection;
}

} // namespace

namespace LeftMenuPictures {

// Expects 0 to 4 and does not check: 5 would give 10, the refresh icon.
int TabIcon(int ATabIndex)
{
    return ATabIndex * 2;
}

int TabIconSelected(int ATabIndex)
{
    return ATabIndex * 2 + 1;
}

TFendixImageCollection *Collection()
{
    // Initialised once and never deleted here; callers share the pointer and must not free it.
    static TFendixImageCollection *collection = MakeCollection();
    return collection;
}

} // namespace LeftMenuPictures

namespace LeftMenuPictures {

QList<QImage> StoreProgramBanner(const QString &ATitle, const QString &ASubtitle)
{
    return DrawnPicture(QSize(kBannerWidthPx, kBannerHeightPx), [&](QPainter &APainter) {
        QLinearGradient fill(0, 0, kBannerWidthPx, kBannerHeightPx);
        fill.setColorAt(0, QColor(0x48, 0x5E, 0xFB));
        fill.setColorAt(1, QColor(0x7B, 0x4D, 0xF2));
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(fill);
        APainter.drawRoundedRect(QRectF(0, 0, kBannerWidthPx, kBannerHeightPx), 8, 8);
        // A shop front: awning and door.
        APainter.setBrush(QColor(255, 255, 255, 60));
        APainter.drawEllipse(QRectF(kBannerWidthPx - 58, 8, 48, 48));
        APainter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Clears the translucent brush, or the outlines below would be filled with it.
        APainter.setBrush(Qt::NoBrush);
        // With x at 128 the awning runs from 128 to 156 and the door from 139 to 145, both centred
        // on 142 like the disc, which spans 118 to 166.
        const double x = kBannerWidthPx - 48;
        APainter.drawRect(QRectF(x + 3, 26, 22, 16));
        APainter.drawPolyline(QPolygonF{QPointF(x, 26), QPointF(x + 4, 18), QPointF(x + 24, 18),
                                        QPointF(x + 28, 26), QPointF(x, 26)});
        APainter.drawRect(QRectF(x + 11, 32, 6, 10));
        QFont title(QStringLiteral("Noto Sans CJK KR"));
        title.setPixelSize(14);
        title.setWeight(QFont::Bold);
        APainter.setFont(title);
        APainter.setPen(Qt::white);
        APainter.drawText(QRectF(12, 10, kBannerWidthPx - 72, 22), Qt::AlignLeft | Qt::AlignVCenter,
                          ATitle);
        QFont subtitle(QStringLiteral("Noto Sans CJK KR"));
        subtitle.setPixelSize(10);
        APainter.setFont(subtitle);
        APainter.setPen(QColor(255, 255, 255, 220));
        APainter.drawText(QRectF(12, 32, kBannerWidthPx - 72, 24),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, ASubtitle);
    });
}

} // namespace LeftMenuPictures
