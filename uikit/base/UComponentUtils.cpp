/*
 * Measures fonts, picks the image source that suits a display scale, and computes where the image
 * and text of a cell go. The two layout methods work differently: MeasureCellObjects joins image
 * and text into one block, narrows the text if the block is too wide, and aligns the block;
 * MeasureCellObjects2 first wraps and clips the text in the bound rectangle, then shifts and trims
 * it to make room for the image. KitRound and RoundUp bring many of the results to whole pixels.
 * Nothing is kept between calls, so they may come in any order.
 */
#include "UComponentUtils.h"

#include "UComponentTypes.h"
#include "UFendixImageCollections.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

// The empty rectangle serves only as an anchor at (AX, AY): without a wrap flag the text keeps its
// full width, and only its own line breaks start new lines.
QRectF MeasureUnbounded(const QFont &AFont, float AX, float AY, const QString &AText)
{
    const QFontMetricsF fm(AFont);
    return fm.boundingRect(QRectF(AX, AY, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                           AText);
}

float Right(const TRectF2 &R)
{
    return R.X + R.Width;
}

float Bottom(const TRectF2 &R)
{
    return R.Y + R.Height;
}

} // namespace

// trunc goes toward zero, so only a positive remainder adds one: 2.1 gives 3, while -2.5 gives -2.
int TComponentUtil::RoundUp(double AValue)
{
    const double t = std::trunc(AValue);
    return static_cast<int>(t) + ((AValue - t) > 0 ? 1 : 0);
}

int TComponentUtil::GetTextLineSpacing(const QFont &AFont) const
{
    // pixelSize() is -1 for a font sized in points; such a font takes the ratio path below.
    if (AFont.pixelSize() > 0)
        return KitRound(QFontMetricsF(AFont).lineSpacing());
    const double size = AFont.pointSizeF();
    if (size <= 0)
        return -1;
    // Measure at a large pixel size and take the ratio, so the result is in the font's unit.
    QFont probe(AFont);
    probe.setPixelSize(1000);
    // For example, a spacing of 1172 at 1000 pixels makes a 12-point font 1.172 * 12 = 14.06,
    // rounded to 14.
    return KitRound(QFontMetricsF(probe).lineSpacing() / 1000.0 * size);
}

int TComponentUtil::GetTextLineSpacing(const QString &AFontName, double AHeight) const
{
    if (!QFontDatabase::families().contains(AFontName))
        return -1;
    if (AHeight == 0)
        return -1;
    QFont font(AFontName);
    // The sign of the height is dropped, so -12 and 12 both measure 12 points. Zero has left
    // above, because a point size must be positive.
    font.setPointSizeF(std::abs(AHeight));
    return GetTextLineSpacing(font);
}

int TComponentUtil::GetDpiImageIndex(const TFendixImageCollection *ACollection, int AIndex,
                                     int ASrcWidth, int ASrcHeight, float AScale) const
{
    if (!ACollection || AIndex < 0)
        return -1;
    const TFendixImageCollection::TItem *item = ACollection->Item(AIndex);
    if (!item || item->Sources.isEmpty())
        return -1;
    // The scale counts twice because areas are compared: a 24 x 24 design at 1.5 needs 1296, which
    // a 36 x 36 source just meets. The first match wins, so the sources must be ordered from small
    // to large for the smallest sufficient one to be found.
    const float needed = AScale * AScale * float(ASrcWidth) * float(ASrcHeight);
    for (int i = 0; i < item->Sources.size(); ++i) {
        const QImage &source = item->Sources[i];
        if (float(source.width()) * float(source.height()) >= needed)
            return i;
    }
    return static_cast<int>(item->Sources.size()) - 1;
}

QString TComponentUtil::GetCurrentLocaleName() const
{
    return QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-'));
}

QString TComponentUtil::GetSpecialFolderPath(TSpecialFolder AFolder) const
{
    return TSystemUtil().GetSpecialFolderPath(AFolder);
}

QString TComponentUtil::RemoveNonNumeric(const QString &AString) const
{
    // Without the Unicode option \D matches everything but ASCII 0-9, so digits of other scripts
    // are removed too. The expression is built once and shared by later calls.
    static const QRegularExpression nonDigits(QStringLiteral("[\\D]+"));
    QString result(AString);
    return result.remove(nonDigits);
}

TCellLayoutF TComponentUtil::MeasureCellObjects(const QFont &AFont, const QRectF &ABoundRect,
                                                TAlignment AAlignment,
                                                TVerticalAlignment AVertAlignment,
                                                const QString &AText, int AImageWidth,
                                                int AImageHeight, TImageAlignment AImageAlignment,
                                                const QMargins &AImageMargins, double AScale) const
{
    const double s = AScale;
    const double X = ABoundRect.x();
    const double Y = ABoundRect.y();
    const double W = ABoundRect.width();
    const double H = ABoundRect.height();
    const double Iw = AImageWidth;
    const double Ih = AImageHeight;
    const double Ml = AImageMargins.left();
    const double Mt = AImageMargins.top();
    const double Mr = AImageMargins.right();
    const double Mb = AImageMargins.bottom();

    const QRectF measured = MeasureUnbounded(AFont, float(X), float(Y), AText);
    double Tw = measured.width();
    const double Th = measured.height();
    const double L = GetTextLineSpacing(AFont);

    // F and M become the width and height of the block that image and text form together; the
    // alignment below moves this block, not its parts.
    double F = 0;
    double M = 0;
    switch (AImageAlignment) {
    case TImageAlignment::iaLeft:
    case TImageAlignment::iaRight:
        F = s * (Iw + Ml + Mr) + Tw;
        M = L >= Ih ? s * L : s * Ih;
        break;
    case TImageAlignment::iaTop:
    case TImageAlignment::iaBottom:
        F = Tw >= Iw ? Tw : s * Iw;
        M = s * (Mt + Ih + Mb) + L;
        break;
    case TImageAlignment::iaCenter:
        F = s * Iw;
        M = s * Ih;
        break;
    }
    // Only the text gives way. With W = 100, scale 1, an image of 20, side margins of 4 in total
    // and a text of 90, F is 114, so the text shrinks to 76 and the block to 100.
    if (F > W) {
        Tw -= F - W;
        F = W;
    }

    // Left alignment keeps X as it is, while the other two round. With X = 10, W = 100 and F = 60,
    // right alignment starts the block at 50 and centring at 30.
    double X0 = X;
    if (AAlignment == TAlignment::taRightJustify)
        X0 = KitRound(X + W - F);
    else if (AAlignment == TAlignment::taCenter)
        X0 = KitRound((W - F) / 2 + X);
    double Y0 = Y;
    if (AVertAlignment == TVerticalAlignment::tlCenter)
        Y0 = KitRound((H - M) / 2 + Y);
    else if (AVertAlignment == TVerticalAlignment::tlBottom)
        Y0 = KitRound(Y + H - M);

    double imageLeft = 0;
    double imageTop = 0;
    switch (AImageAlignment) {
    case TImageAlignment::iaLeft:
        imageLeft = X0 + s * Ml;
        imageTop = (M - s * Ih) / 2 + Y0 + s * Mt;
        break;
    case TImageAlignment::iaRight:
        imageLeft = X0 + F - s * (Iw + Ml);
        imageTop = (M - s * Ih) / 2 + Y0;
        break;
    case TImageAlignment::iaTop:
        imageLeft = (F - s * Iw) / 2 + X0 + s * Ml;
        imageTop = s * Mt + Y0;
        break;
    case TImageAlignment::iaBottom:
        imageLeft = (F - s * Iw) / 2 + X0 + s * Ml;
        imageTop = Y0 + L + s * Mt;
        break;
    case TImageAlignment::iaCenter:
        imageLeft = X0 + (F - s * Iw) / 2 + s * Ml;
        imageTop = Y0 + (M - s * Ih) / 2 + s * Mt;
        break;
    }

    TCellLayoutF result;
    result.ImageRect = QRectF(imageLeft, imageTop, s * Iw, s * Ih);
    double textLeft = X0;
    double textTop = Y0;
    switch (AImageAlignment) {
    case TImageAlignment::iaLeft:
        // Without an image the text starts at the block's edge, so the image margins leave no gap
        // before it.
        textLeft = Iw > 0 ? s * (Iw + Ml + Mr) + X0 : X0;
        textTop = (M - L) / 2 + Y0;
        break;
    case TImageAlignment::iaRight:
        textLeft = X0;
        textTop = (M - L) / 2 + Y0;
        break;
    case TImageAlignment::iaTop:
        textLeft = (F - Tw) / 2 + X0;
        textTop = Ih > 0 ? s * (Mt + Ih + Mb) + Y0 : Y0;
        break;
    case TImageAlignment::iaBottom:
        textLeft = (F - Tw) / 2 + X0;
        textTop = Y0;
        break;
    case TImageAlignment::iaCenter:
        // An image in the centre leaves no place for text: an empty rectangle at (-1, -1) says so,
        // and the early return keeps the assignment below from replacing it.
        result.TextRect = QRectF(QPointF(-1, -1), QPointF(-1, -1));
        return result;
    }
    result.TextRect = QRectF(textLeft, textTop, Tw, Th);
    return result;
}

TCellLayoutF2 TComponentUtil::MeasureCellObjects2(const QFont &AFont, const TRectF2 &ABoundRect,
                                                  TAlignment AAlignment,
                                                  TVerticalAlignment AVerticalAlignment,
                                                  const QString &AText, int AImageWidth,
                                                  int AImageHeight, TImageAlignment AImageAlignment,
                                                  const QMargins &AImageMargins, double AScale,
                                                  const TRectF2 &AInitialImageRect) const
{
    const float s = float(AScale);
    const TRectF2 &B = ABoundRect;

    int flags = Qt::TextWordWrap;
    flags |= AAlignment == TAlignment::taLeftJustify    ? Qt::AlignLeft
             : AAlignment == TAlignment::taRightJustify ? Qt::AlignRight
                                                        : Qt::AlignHCenter;
    flags |= AVerticalAlignment == TVerticalAlignment::tlTop      ? Qt::AlignTop
             : AVerticalAlignment == TVerticalAlignment::tlCenter ? Qt::AlignVCenter
                                                                  : Qt::AlignBottom;
    const QRectF box =
        QFontMetricsF(AFont).boundingRect(QRectF(B.X, B.Y, B.Width, B.Height), flags, AText);
    // The text is laid out inside the bound rectangle: what overflows is cut with an ellipsis.
    const QRectF clipped = box.intersected(QRectF(B.X, B.Y, B.Width, B.Height));
    TRectF2 T{float(clipped.x()), float(clipped.y()), float(clipped.width()),
              float(clipped.height())};

    TCellLayoutF2 result;
    result.ImageRect = AInitialImageRect;
    // Without an image the clipped text is final, and the margins have no effect.
    if (AImageWidth <= 0 || AImageHeight <= 0) {
        result.TextRect = T;
        return result;
    }

    const float Iw = float(KitRound(s * AImageWidth));
    const float Ih = float(KitRound(s * AImageHeight));
    const float Ml = float(AImageMargins.left());
    const float Mt = float(AImageMargins.top());
    const float Mr = float(AImageMargins.right());
    const float Mb = float(AImageMargins.bottom());
    const float m = float(KitRound(s * (Ml + Mr)));
    float d = 0;
    // Each alignment below sets both X and Y, so with an image present the initial position does
    // not survive.
    TRectF2 I{AInitialImageRect.X, AInitialImageRect.Y, Iw, Ih};
    // Centres the image on the text's middle line. A text at Y 10 with height 17 and an image of
    // height 24 give 8 + 10 - 12 = 6. T is captured by reference, so the call sees its current
    // values.
    const auto imageY = [&] {
        return float(RoundUp(KitRound(T.Height / 2) + T.Y - KitRound(Ih / 2)));
    };
    // Above or below the text, the image takes its horizontal place from the bound rectangle, not
    // from the text's width.
    const auto imageXTopBottom = [&] {
        if (AAlignment == TAlignment::taLeftJustify)
            return float(RoundUp(s * Ml + B.X));
        if (AAlignment == TAlignment::taRightJustify)
            return float(RoundUp(Right(B) - Iw - KitRound(s * Mr)));
        return float(RoundUp(B.X + (B.Width - Iw) / 2));
    };

    switch (AImageAlignment) {
    case TImageAlignment::iaLeft:
        if (AAlignment == TAlignment::taLeftJustify) {
            // The text moves right past the image and loses what then sticks out. In a bound of 0
            // to 100, a text of width 90 with Iw + m = 20 would span 20 to 110, so its width
            // becomes 80.
            T.X = T.X + Iw + m;
            if (Right(T) > Right(B)) {
                d = Right(T) - Right(B);
                T.Width = float(RoundUp(T.Width - d));
            }
        } else if (AAlignment == TAlignment::taRightJustify) {
            // The text already ends at the right edge, so its left edge moves in by d and its
            // width shrinks by the same d, which keeps the right edge in place.
            if (B.X > T.X - Iw - m) {
                d = B.X - (T.X - Iw - m);
                T.X = float(RoundUp(T.X + d));
                T.Width = float(RoundUp(T.Width - d));
            }
        } else {
            // d adds up the overflow on both sides. A text from 5 to 95 in a bound of 0 to 100
            // with Iw + m = 20 moves to 15, overflows by 5 on each side, and ends as 20 to 100.
            T.X = T.X + float(KitRound((m + Iw) / 2));
            if (Right(T) > Right(B))
                d = Right(T) - Right(B);
            if (B.X > T.X - (m + Iw))
                d = d + B.X - (T.X - (m + Iw));
            T.X = float(RoundUp(d / 2 + T.X));
            T.Width = float(RoundUp(T.Width - d));
        }
        // Taken from the final T.X, so it must follow the shifting and trimming above.
        I.X = float(RoundUp(T.X - Iw - KitRound(s * Mr)));
        I.Y = imageY();
        break;
    case TImageAlignment::iaRight:
        if (AAlignment == TAlignment::taLeftJustify) {
            // The text stays where it is and only its width is cut, until image and margins fit to
            // its right.
            if (Right(B) < m + Right(T) + Iw) {
                d = m + Right(T) + Iw - Right(B);
                T.Width = float(RoundUp(T.Width - d));
            }
        } else if (AAlignment == TAlignment::taRightJustify) {
            T.X = T.X - (m + Iw);
            if (B.X > T.X) {
                d = B.X - T.X;
                T.X = float(RoundUp(T.X + d));
                T.Width = float(RoundUp(T.Width - d));
            }
        } else {
            // The mirror of the centred case above: a text from 5 to 95 with Iw + m = 20 goes to
            // -5, d reaches 10, and the text ends as 0 to 80.
            T.X = T.X - (m + Iw) / 2;
            if (B.X > T.X)
                d = B.X - T.X;
            if (Right(B) < m + Iw + Right(T))
                d = d + m + Iw + Right(T) - Right(B);
            T.X = float(RoundUp(d / 2 + T.X));
            T.Width = float(RoundUp(T.Width - d));
        }
        I.X = float(RoundUp(KitRound(s * Ml) + Right(T)));
        I.Y = imageY();
        break;
    case TImageAlignment::iaTop:
        // The text moves down from wherever the vertical alignment put it, and its height is cut
        // at the lower edge; the image itself sits at the top of the bound rectangle.
        T.Y = T.Y + Ih + s * (Mt + Mb);
        if (Bottom(T) > Bottom(B)) {
            d = Bottom(T) - Bottom(B);
            T.Height = float(RoundUp(T.Height - d));
        }
        I.Y = float(RoundUp(KitRound(s * Mt) + B.Y));
        I.X = imageXTopBottom();
        break;
    case TImageAlignment::iaBottom:
        // The text moves up instead. At Y 10 with height 20 and 16 to make room for, it would
        // start at -6 in a bound from 0, so it is put back to 0 with height 14.
        T.Y = T.Y - (Ih + s * (Mt + Mb));
        if (B.Y > T.Y) {
            d = B.Y - T.Y;
            T.Y = float(RoundUp(T.Y + d));
            T.Height = float(RoundUp(T.Height - d));
        }
        I.Y = float(RoundUp(Bottom(B) - Ih - s * Mb));
        I.X = imageXTopBottom();
        break;
    case TImageAlignment::iaCenter:
        I.X = float(RoundUp((B.Width - Iw) / 2 + B.X));
        I.Y = float(RoundUp((B.Height - Ih) / 2 + B.Y));
        // Only the position marks the text as not shown; its width and height keep their measured
        // values, so a caller must test X or Y.
        T.X = -1;
        T.Y = -1;
        break;
    }
    result.TextRect = T;
    result.ImageRect = I;
    return result;
}

TComponentUtil &ComponentUtil()
{
    // Built on the first call; every caller gets the same object.
    static TComponentUtil instance;
    return instance;
}
