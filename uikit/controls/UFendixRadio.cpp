/*
 * Draws a ring with its dot and caption and keeps one radio checked per group. A click ends in
 * SetChecked, which unchecks the other members through their own SetChecked before reporting its
 * own change. RingRect is the base of the geometry: the dot, the caption and the animation circle
 * are all placed from it, and the circle in turn gives the clip path and the animation bounds.
 */
#include "UFendixRadio.h"

#include "UFendixPaint.h"
#include "ULifetimes.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// Trims characters up to the space (control characters included) from both ends.
QString TrimControls(const QString &AText)
{
    qsizetype first = 0;
    qsizetype last = AText.size();
    // Only characters up to U+0020 go, so a no-break space stays, unlike with QString::trimmed.
    // For a text of blanks first meets last and the result is empty.
    while (first < last && AText[first].unicode() <= 0x20)
        ++first;
    while (last > first && AText[last - 1].unicode() <= 0x20)
        --last;
    return AText.mid(first, last - first);
}

} // namespace

TFendixRadio::TFendixRadio(QWidget *AParent) : TFendixAnimationControl(AParent)
{
    AnimationSettings().Enabled = true;
    FTextSpacing = static_cast<quint32>(std::max(0, KitRound(6 * ScaleFactor())));
}

void TFendixRadio::SetChecked(bool V)
{
    // This also ends the recursion: group members that are already unchecked return here without a
    // repaint or a signal.
    if (V == FChecked)
        return;
    FChecked = V;
    update();
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    if (V) {
        const QList<TFendixRadio *> radios = window()->findChildren<TFendixRadio *>();
        for (const QPointer<TFendixRadio> other : radios)
            if (other && other != this && other->FGroup == FGroup)
                other->SetChecked(false);
    }
    // The radios that lost their check have already reported, so listeners hear of them first.
    // Such a listener may have deleted this radio, hence the test before emitting.
    if (guard.IsAlive())
        emit CheckChanged();
}

void TFendixRadio::SetGroup(const QString &V)
{
    const QString group = TrimControls(V);
    if (group == FGroup)
        return;
    FGroup = group;
    update();
}

void TFendixRadio::SetTextAlignment(TAlignment V)
{
    FTextAlignment = V;
    update();
}

void TFendixRadio::SetShowText(bool V)
{
    FShowText = V;
    update();
}

void TFendixRadio::SetTextSpacing(quint32 V)
{
    FTextSpacing = V;
    update();
}

QRectF TFendixRadio::RingRect() const
{
    const double s = ScaleFactor();
    const double d = 20 * s;
    // Without a caption the ring sits in the middle: a 40 by 30 widget at scale 1 gives left 10
    // and top 5.
    if (!FShowText)
        return QRectF(width() / 2.0 - 10 * s, height() / 2.0 - 10 * s, d, d);
    const double top = KitRound((height() - d) / 2);
    // Both sides leave 16 design pixels outside the ring. At scale 1 and width 200, a caption on
    // the left puts the ring at 200 - 36 = 164, ending at 184.
    const double left =
        FTextAlignment == TAlignment::taLeftJustify ? KitRound(width() - 36 * s) : KitRound(16 * s);
    return QRectF(left, top, d, d);
}

QRectF TFendixRadio::AnimationCircle() const
{
    const double s = ScaleFactor();
    const QRectF ring = RingRect();
    // Three design pixels around the ring on each side, 3 + 20 + 3 = 26, so both circles share a
    // centre.
    return QRectF(ring.left() - 3 * s, ring.top() - 3 * s, 26 * s, 26 * s);
}

TColorStatusType TFendixRadio::ColorStatus() const
{
    return CheckedColorStatus(FChecked);
}

QPainterPath TFendixRadio::GetClipPath() const
{
    QPainterPath path;
    path.addEllipse(AnimationCircle());
    return path;
}

QRectF TFendixRadio::GetAnimationBounds() const
{
    return AnimationCircle();
}

void TFendixRadio::Assign(const TFendixControl &ASource)
{
    TFendixAnimationControl::Assign(ASource);
    const auto *source = qobject_cast<const TFendixRadio *>(&ASource);
    if (!source)
        return;
    // The group is copied before the check, so that SetChecked clears the radios of the new group
    // and not of the former one.
    SetGroup(source->FGroup);
    SetChecked(source->FChecked);
    SetText(source->Text());
    SetTextAlignment(source->FTextAlignment);
    SetTextMargin(source->FTextMargin);
    SetTextSpacing(source->FTextSpacing);
    SetShowText(source->FShowText);
}

void TFendixRadio::Click()
{
    // The base class may run click handlers that delete this radio, so its state is read only
    // after the token is tested.
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    TFendixAnimationControl::Click();
    if (guard.IsAlive() && !FChecked)
        SetChecked(true);
}

void TFendixRadio::DrawControl(QPainter &APainter)
{
    TFendixAnimationControl::DrawControl(APainter);
    const TColorStatusType state = ColorStatus();
    const double s = ScaleFactor();
    const QRectF ring = RingRect();
    const QColor mark = ColorsObject().Color(state);
    APainter.setRenderHint(QPainter::Antialiasing, true);
    const double pen = std::max(1, KitRound(s));
    APainter.setPen(QPen(mark, pen));
    APainter.setBrush(Qt::NoBrush);
    // The stroke is centred on the outline, so moving in by half the pen keeps it inside the
    // ring's rectangle.
    APainter.drawEllipse(ring.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2));
    if (FChecked) {
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(mark);
        // The dot leaves 4 design pixels on each side: 4 + 12 + 4 = 20.
        APainter.drawEllipse(QRectF(ring.left() + 4 * s, ring.top() + 4 * s, 12 * s, 12 * s));
        APainter.setBrush(Qt::NoBrush);
    }
    if (!FShowText || Text().isEmpty())
        return;
    const double gap = KitRound(FTextSpacing * s);
    const double textWidth = MeasureText(GpFont(), Text()).width();
    const double left = FTextAlignment == TAlignment::taLeftJustify
                            ? ring.left() - textWidth - gap
                            : ring.left() + KitRound(20 * s) + gap;
    const double line = KitRound(QFontMetricsF(GpFont()).lineSpacing());
    APainter.setFont(GpFont());
    APainter.setPen(ColorsText().Color(state));
    TTextBoxFormat format;
    format.Vertical = Qt::AlignVCenter;
    DrawTextInBox(APainter, QRectF(left, (height() - line) / 2, textWidth + 1, line), Text(),
                  format);
}
