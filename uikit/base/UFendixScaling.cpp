#include "UFendixScaling.h"

#include "UComponentTypes.h"

#include <QCoreApplication>
#include <QLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QVariant>
#include <QWidget>

#include <array>
#include <cmath>
#include <cstdint>

// A widget's scale: its factor, and the lengths the kit scaled last, as it set them (whole
// pixels) and as they came out of the scaling (unrounded); Known marks the slots that hold one.
struct TFendixWidgetScale
{
    static constexpr int kSlots = 14;
    double Factor = 1.0;
    std::array<int, kSlots> Set{};
    std::array<double, kSlots> Unrounded{};
    std::uint32_t Known = 0;
};
Q_DECLARE_METATYPE(TFendixWidgetScale)

namespace {

constexpr const char *kScaleProperty = "fendixScale";

// The slots of TFendixWidgetScale.
enum TLengthSlot : int {
    lsLeft,
    lsTop,
    lsWidth,
    lsHeight,
    lsMinWidth,
    lsMinHeight,
    lsMaxWidth,
    lsMaxHeight,
    lsFont,
    lsMarginLeft,
    lsMarginTop,
    lsMarginRight,
    lsMarginBottom,
    lsSpacing
};
static_assert(lsSpacing < TFendixWidgetScale::kSlots);

TFendixWidgetScale ScaleOf(const QWidget *AWidget)
{
    const QVariant v = AWidget->property(kScaleProperty);
    if (v.metaType() == QMetaType::fromType<TFendixWidgetScale>())
        return *static_cast<const TFendixWidgetScale *>(v.constData());
    return {};
}

// Scaled lengths are rounded to whole pixels, half away from zero like the platform's MulDiv.
// Scaled again from the rounded values, they would gain or lose a pixel on a change of scale and
// its way back (a 15 px font at 70 % is 10.5, so 11 px, and 16 px back at the full size). So a
// length that is still what the kit set last is scaled from the unrounded value it came from;
// a length set since is taken as it stands. QWIDGETSIZE_MAX (no maximum) stays.
class TScaledLengths
{
public:
    TScaledLengths(QWidget *AWidget, int AM, int AD) : FWidget(AWidget), FKept(ScaleOf(AWidget))
    {
        FNew.Factor = FKept.Factor * AM / AD;
    }
    int Scale(TLengthSlot ASlot, int ANow, int AM, int AD)
    {
        if (ANow >= QWIDGETSIZE_MAX)
            return ANow;
        const bool known = (FKept.Known & (1U << ASlot)) != 0 && FKept.Set[ASlot] == ANow;
        const double scaled = (known ? FKept.Unrounded[ASlot] : ANow) * AM / AD;
        const int pixels = static_cast<int>(std::lround(scaled));
        FNew.Set[ASlot] = pixels;
        FNew.Unrounded[ASlot] = scaled;
        FNew.Known |= 1U << ASlot;
        return pixels;
    }
    // What the widget has now in ASlot, where it differs from what Scale gave (Qt bounded it).
    void Correct(TLengthSlot ASlot, int AHas)
    {
        if ((FNew.Known & (1U << ASlot)) != 0 && FNew.Set[ASlot] != AHas) {
            FNew.Set[ASlot] = AHas;
            FNew.Unrounded[ASlot] = AHas;
        }
    }
    // Stores the new factor and lengths with the widget.
    void Keep() { FWidget->setProperty(kScaleProperty, QVariant::fromValue(FNew)); }

private:
    QWidget *FWidget;
    TFendixWidgetScale FKept;
    TFendixWidgetScale FNew;
};

void ScaleOne(QWidget *AWidget, int AM, int AD)
{
    TScaledLengths lengths(AWidget, AM, AD);
    const QRect r = AWidget->geometry();
    // The size limits move before the geometry: Qt holds a new size to the limits the widget has
    // then, so a widget shrunk below its old minimum (or grown past its old maximum) would keep
    // the old limit's size. The minimum never stands above the maximum on the way: shrinking
    // lowers the minimum first, growing raises the maximum first.
    const QSize minSize = AWidget->minimumSize();
    const QSize maxSize = AWidget->maximumSize();
    const auto scaleMinimum = [&] {
        if (minSize.width() > 0 || minSize.height() > 0)
            AWidget->setMinimumSize(lengths.Scale(lsMinWidth, minSize.width(), AM, AD),
                                    lengths.Scale(lsMinHeight, minSize.height(), AM, AD));
    };
    const auto scaleMaximum = [&] {
        const int maxW = qMin(lengths.Scale(lsMaxWidth, maxSize.width(), AM, AD), QWIDGETSIZE_MAX);
        const int maxH =
            qMin(lengths.Scale(lsMaxHeight, maxSize.height(), AM, AD), QWIDGETSIZE_MAX);
        if (maxW != maxSize.width() || maxH != maxSize.height())
            AWidget->setMaximumSize(maxW, maxH);
    };
    if (AM < AD) {
        scaleMinimum();
        scaleMaximum();
    } else {
        scaleMaximum();
        scaleMinimum();
    }
    if (AWidget->isWindow()) {
        AWidget->resize(lengths.Scale(lsWidth, r.width(), AM, AD),
                        lengths.Scale(lsHeight, r.height(), AM, AD));
    } else {
        AWidget->setGeometry(
            lengths.Scale(lsLeft, r.x(), AM, AD), lengths.Scale(lsTop, r.y(), AM, AD),
            lengths.Scale(lsWidth, r.width(), AM, AD), lengths.Scale(lsHeight, r.height(), AM, AD));
        lengths.Correct(lsLeft, AWidget->x());
        lengths.Correct(lsTop, AWidget->y());
    }
    lengths.Correct(lsWidth, AWidget->width());
    lengths.Correct(lsHeight, AWidget->height());

    if (AWidget->testAttribute(Qt::WA_SetFont)) {
        QFont font = AWidget->font();
        if (font.pixelSize() > 0) {
            font.setPixelSize(qMax(1, lengths.Scale(lsFont, font.pixelSize(), AM, AD)));
            lengths.Correct(lsFont, font.pixelSize());
        } else if (font.pointSizeF() > 0) {
            font.setPointSizeF(font.pointSizeF() * AM / AD);
        }
        AWidget->setFont(font);
    }

    if (QLayout *layout = AWidget->layout()) {
        const QMargins m = layout->contentsMargins();
        layout->setContentsMargins(lengths.Scale(lsMarginLeft, m.left(), AM, AD),
                                   lengths.Scale(lsMarginTop, m.top(), AM, AD),
                                   lengths.Scale(lsMarginRight, m.right(), AM, AD),
                                   lengths.Scale(lsMarginBottom, m.bottom(), AM, AD));
        if (layout->spacing() > 0)
            layout->setSpacing(lengths.Scale(lsSpacing, layout->spacing(), AM, AD));
    }
    lengths.Keep();
    if (auto *aware = dynamic_cast<IFendixScaleAware *>(AWidget))
        aware->ScaleChanged(AM, AD);
}

void ScaleTree(QWidget *AWidget, int AM, int AD)
{
    ScaleOne(AWidget, AM, AD);
    const QObjectList children = AWidget->children();
    for (QObject *child : children)
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow())
            ScaleTree(w, AM, AD);
}

// A shown widget is resized before its children are scaled, so what its resize handling places
// (a scroll area's view, the lines of a row laid out from its width) is placed at the new size
// and then scaled once more with the children. Once the whole subtree has its new geometry and
// factor, each shown widget, parents before their children, lays itself out again at the size
// it has now. Hidden widgets lay themselves out when they are shown.
void LayOutAgain(QWidget *AWidget)
{
    if (!AWidget->isVisible())
        return;
    QResizeEvent resized(AWidget->size(), AWidget->size());
    QCoreApplication::sendEvent(AWidget, &resized);
    QList<QPointer<QWidget>> children;
    for (QObject *child : AWidget->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow())
            children.append(w);
    for (const QPointer<QWidget> &child : children)
        if (child)
            LayOutAgain(child);
}

} // namespace

double ScaleFactorOf(const QWidget *AWidget)
{
    if (!AWidget)
        return 1.0;
    return ScaleOf(AWidget).Factor;
}

void SetScaleFactorOf(QWidget *AWidget, double AFactor)
{
    if (!AWidget)
        return;
    TFendixWidgetScale scale = ScaleOf(AWidget);
    scale.Factor = AFactor;
    AWidget->setProperty(kScaleProperty, QVariant::fromValue(scale));
}

double EffectiveScaleFactor(const QWidget *AContainer)
{
    if (!AContainer)
        return 1.0;
    const double own = ScaleFactorOf(AContainer);
    if (own != 1.0)
        return own;
    for (QObject *child : AContainer->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow())
            return ScaleFactorOf(w);
    return 1.0;
}

void ChangeScale(QWidget *AWidget, int AM, int AD)
{
    if (!AWidget || AD <= 0 || AM <= 0 || AM == AD)
        return;
    ScaleTree(AWidget, AM, AD);
    LayOutAgain(AWidget);
}

void AdoptScaleFactor(QWidget *AWidget, double AParentFactor, int ADenominator)
{
    const double own = ScaleFactorOf(AWidget);
    if (!AWidget || AParentFactor == 1.0 || AParentFactor == own)
        return;
    if (own != 1.0)
        ChangeScale(AWidget, KitRound(ADenominator / own), ADenominator);
    ChangeScale(AWidget, KitRound(ADenominator * AParentFactor), ADenominator);
}

int ScaledPixels(const QWidget *AContainer, int AValue)
{
    return qRound(AValue * EffectiveScaleFactor(AContainer));
}
