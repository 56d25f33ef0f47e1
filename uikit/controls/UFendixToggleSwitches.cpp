/*
 * Computes the switch's geometry anew at each paint from two stored design-pixel sizes, the
 * widget's size and the scale, so no cached rectangle can go stale. KnobRect builds on TrackRect,
 * and DrawControl paints from both: track, shadow, knob, then caption.
 */
#include "UFendixToggleSwitches.h"

#include "UFendixPaint.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

TFendixToggleSwitch::TFendixToggleSwitch(QWidget *AParent) : TFendixCheckControl(AParent)
{
    AnimationSettings().OnHover().AnimationType = TAnimationType::atNone;
}

void TFendixToggleSwitch::SetButtonSize(int V)
{
    FButtonSize = std::max(16, V);
    update();
}

void TFendixToggleSwitch::SetBarWidth(int V)
{
    // The bound uses the knob size of this moment: with a knob of 16, asking for 10 gives 20.
    FBarWidth = std::max(FButtonSize + 4, V);
    update();
}

QRectF TFendixToggleSwitch::TrackRect() const
{
    const double s = ScaleFactor();
    const double bw = KitRound(FBarWidth * s);
    const double bh = KitRound((FButtonSize + 4) * s);
    double left = (width() - bw) / 2;
    if (ShowText())
        left = TextAlignment() == TAlignment::taLeftJustify ? width() - bw : 0;
    return QRectF(left, (height() - bh) / 2, bw, bh);
}

QRectF TFendixToggleSwitch::KnobRect() const
{
    const double s = ScaleFactor();
    const QRectF track = TrackRect();
    const double d = KitRound(FButtonSize * s);
    // Half the track's height from its end leaves the same margin there as above and below: at
    // scale 1, a 36 by 20 track starting at 0 puts a knob of 16 at 2 when off, 18 when on.
    const double centre =
        Checked() ? track.right() - track.height() / 2 : track.left() + track.height() / 2;
    return QRectF(centre - KitRound(FButtonSize / 2.0 * s), (height() - d) / 2, d, d);
}

TColorStatusType TFendixToggleSwitch::ColorStatus() const
{
    return CheckedColorStatus(Checked());
}

void TFendixToggleSwitch::Assign(const TFendixControl &ASource)
{
    TFendixCheckControl::Assign(ASource);
    if (const auto *source = qobject_cast<const TFendixToggleSwitch *>(&ASource)) {
        // Knob first, since SetBarWidth clamps against it: a width of 20 copied while the knob
        // here is still 30 would become 34.
        SetButtonSize(source->FButtonSize);
        SetBarWidth(source->FBarWidth);
    }
}

void TFendixToggleSwitch::DrawControl(QPainter &APainter)
{
    TFendixCheckControl::DrawControl(APainter);
    const TColorStatusType state = ColorStatus();
    const QRectF track = TrackRect();
    const QRectF knob = KnobRect();
    APainter.setRenderHint(QPainter::Antialiasing, true);
    APainter.fillPath(::MakeRoundRectPath(track, track.height(), track.height()),
                      ColorsBack().Color(state));

    // A third wider than the knob and centred on it sideways: 16 gives about 21.3, starting 2.7
    // further left.
    const double shadowWidth = knob.width() * 4 / 3;
    const QRectF shadow(knob.left() - knob.width() / 6, knob.top() - 1, shadowWidth,
                        knob.height() + shadowWidth / 6);
    QRadialGradient gradient(shadow.center(), std::max(shadow.width(), shadow.height()) / 2);
    gradient.setColorAt(0, QColor(20, 20, 0, 200));
    gradient.setColorAt(1, QColor(20, 20, 0, 0));
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(gradient);
    APainter.drawEllipse(shadow);
    APainter.setBrush(ColorsObject().Color(state));
    APainter.drawEllipse(knob);
    APainter.setBrush(Qt::NoBrush);

    if (!ShowText())
        return;
    const double gap = KitRound(TextSpacing() * ScaleFactor());
    // With taLeftJustify the track stands at the right edge, so the caption is placed to end one
    // gap before it.
    const double left = TextAlignment() == TAlignment::taLeftJustify
                            ? width() - track.width() - gap - CaptionWidth()
                            : track.width() + gap;
    DrawCaption(APainter, left, LineSpacing(), ColorsText().Color(state));
}
