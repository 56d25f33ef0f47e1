#include "UFendixActivityIndicators.h"

#include "UFendixKitHost.h"

#include <QPainter>

#include <cmath>
#include <numbers>

TFendixActivityIndicator::TFendixActivityIndicator(QWidget *AParent) : QWidget(AParent)
{
    FColorsDot.SetNormal(ColorFromTColor(0x00FB5E48));
    FColorsDot.SetDisabled(ColorFromTColor(0x00F1EDEC));
    FColorsDot.OnColorChanged = [this](TColorSet *, TColorStatusType, const QColor &) { update(); };
    FTurn.OnStep = [this] {
        if (LitDot() != FPaintedDot)
            update();
    };
    FTurn.OnFinished = [this] {
        // Once more round, unless the turn ended within its own start (the driver's jump to the
        // end): that would go round forever without returning.
        if (FAnimating && isVisible() && !FStartingTurn)
            StartTurn();
    };
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(48, 48);
}

void TFendixActivityIndicator::SetSpeedMs(int V)
{
    FSpeedMs = qMax(1, V);
    if (FTurn.IsRunning())
        StartTurn();
}

void TFendixActivityIndicator::SetAnimating(bool V)
{
    if (V == FAnimating)
        return;
    FAnimating = V;
    if (!V) {
        FBaseDot = LitDot();
        FTurn.Cancel();
        update();
    } else if (isVisible()) {
        StartTurn();
    }
}

int TFendixActivityIndicator::LitDot() const
{
    if (!FTurn.IsRunning())
        return FBaseDot % kDotCount;
    const int step = static_cast<int>(std::floor(FTurn.Value()));
    return (FBaseDot + qBound(0, step, kDotCount - 1)) % kDotCount;
}

void TFendixActivityIndicator::ApplyStyleValues(const TStyleValues &AValues)
{
    ApplyStateColors(FColorsDot, AValues.Colors[TStylePart::spBorder]);
    update();
}

void TFendixActivityIndicator::StartTurn()
{
    if (KitHost().LowPerformanceMode()) {
        FTurn.Cancel();
        update();
        return;
    }
    FBaseDot = LitDot();
    FStartingTurn = true;
    FTurn.Start(0, kDotCount, static_cast<quint32>(FSpeedMs * kDotCount));
    FStartingTurn = false;
}

void TFendixActivityIndicator::showEvent(QShowEvent *AEvent)
{
    QWidget::showEvent(AEvent);
    if (FAnimating && !FTurn.IsRunning())
        StartTurn();
}

void TFendixActivityIndicator::hideEvent(QHideEvent *AEvent)
{
    QWidget::hideEvent(AEvent);
    FBaseDot = LitDot();
    FTurn.Cancel();
}

void TFendixActivityIndicator::PaintRing(QPainter &APainter, const QRectF &ARect, int ALitDot,
                                         const QColor &ALit, const QColor &AUnlit)
{
    const double side = std::min(ARect.width(), ARect.height());
    if (side <= 0)
        return;
    const double dot = side / 7.0;
    const double radius = side / 2.0 - dot / 2.0 - 0.5;
    const QPointF centre = ARect.center();
    APainter.setPen(Qt::NoPen);
    for (int i = 0; i < kDotCount; ++i) {
        // The dot after the lit one fades in, the one before fades out: the ring seems to turn.
        const int behind = (ALitDot - i + kDotCount) % kDotCount;
        QColor colour = behind == 0 ? ALit : AUnlit;
        if (behind == 1 || behind == 2) {
            const double mix = behind == 1 ? 0.55 : 0.25;
            colour = QColor::fromRgbF(
                static_cast<float>(AUnlit.redF() + (ALit.redF() - AUnlit.redF()) * mix),
                static_cast<float>(AUnlit.greenF() + (ALit.greenF() - AUnlit.greenF()) * mix),
                static_cast<float>(AUnlit.blueF() + (ALit.blueF() - AUnlit.blueF()) * mix));
        }
        const double angle = 2 * std::numbers::pi * i / kDotCount - std::numbers::pi / 2;
        const QPointF at(centre.x() + radius * std::cos(angle),
                         centre.y() + radius * std::sin(angle));
        APainter.setBrush(colour);
        APainter.drawEllipse(at, dot / 2, dot / 2);
    }
}

void TFendixActivityIndicator::paintEvent(QPaintEvent *AEvent)
{
    Q_UNUSED(AEvent);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int litDot = LitDot();
    FPaintedDot = litDot;
    PaintRing(painter, QRectF(rect()), litDot, FColorsDot.Normal(), FColorsDot.Disabled());
}
