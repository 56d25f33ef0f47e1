#include "UFendixScaling.h"

#include "UComponentTypes.h"

#include <QCoreApplication>
#include <QLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace {

constexpr const char *kScaleProperty = "fendixScaleFactor";

// Rounds half away from zero, like the platform's MulDiv.
int MulDiv(int AValue, int AM, int AD)
{
    return static_cast<int>(std::lround(static_cast<double>(AValue) * AM / AD));
}

void ScaleOne(QWidget *AWidget, int AM, int AD)
{
    const QRect r = AWidget->geometry();
    if (AWidget->isWindow())
        AWidget->resize(MulDiv(r.width(), AM, AD), MulDiv(r.height(), AM, AD));
    else
        AWidget->setGeometry(MulDiv(r.x(), AM, AD), MulDiv(r.y(), AM, AD),
                             MulDiv(r.width(), AM, AD), MulDiv(r.height(), AM, AD));

    const QSize minSize = AWidget->minimumSize();
    if (minSize.width() > 0 || minSize.height() > 0)
        AWidget->setMinimumSize(MulDiv(minSize.width(), AM, AD), MulDiv(minSize.height(), AM, AD));
    const QSize maxSize = AWidget->maximumSize();
    const int maxW =
        maxSize.width() >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : MulDiv(maxSize.width(), AM, AD);
    const int maxH =
        maxSize.height() >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : MulDiv(maxSize.height(), AM, AD);
    if (maxW != maxSize.width() || maxH != maxSize.height())
        AWidget->setMaximumSize(qMin(maxW, QWIDGETSIZE_MAX), qMin(maxH, QWIDGETSIZE_MAX));

    if (AWidget->testAttribute(Qt::WA_SetFont)) {
        QFont font = AWidget->font();
        if (font.pixelSize() > 0)
            font.setPixelSize(qMax(1, MulDiv(font.pixelSize(), AM, AD)));
        else if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * AM / AD);
        AWidget->setFont(font);
    }

    if (QLayout *layout = AWidget->layout()) {
        const QMargins m = layout->contentsMargins();
        layout->setContentsMargins(MulDiv(m.left(), AM, AD), MulDiv(m.top(), AM, AD),
                                   MulDiv(m.right(), AM, AD), MulDiv(m.bottom(), AM, AD));
        if (layout->spacing() > 0)
            layout->setSpacing(MulDiv(layout->spacing(), AM, AD));
    }

    SetScaleFactorOf(AWidget, ScaleFactorOf(AWidget) * AM / AD);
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
    const QVariant v = AWidget->property(kScaleProperty);
    return v.isValid() ? v.toDouble() : 1.0;
}

void SetScaleFactorOf(QWidget *AWidget, double AFactor)
{
    if (AWidget)
        AWidget->setProperty(kScaleProperty, AFactor);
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
