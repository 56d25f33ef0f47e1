/*
 * Keeps a checked flag and the caption settings for controls that draw their own mark. The setters
 * ignore an equal value; those that alter the caption go through UpdateAutoSizeIfOn, which calls
 * the subclass's UpdateAutoSize, and then ask for a repaint. Moves, resizes and font changes reach
 * the same path through event(), and Click toggles through SetChecked, so changes by the user and
 * by code both emit Changed.
 */
#include "UFendixCheckControls.h"

#include "UFendixPaint.h"
#include "ULifetimes.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

TFendixCheckControl::TFendixCheckControl(QWidget *AParent) : TFendixAnimationControl(AParent)
{
    AnimationSettings().Enabled = true;
    // The click takes the focus itself (Click); Tab reaches the control too.
    setFocusPolicy(Qt::TabFocus);
}

void TFendixCheckControl::SetShowText(bool V)
{
    if (V == FShowText)
        return;
    FShowText = V;
    UpdateAutoSizeIfOn();
    update();
}

void TFendixCheckControl::SetTextSpacing(quint32 V)
{
    if (V == FTextSpacing)
        return;
    FTextSpacing = V;
    UpdateAutoSizeIfOn();
    update();
}

void TFendixCheckControl::SetTextAlignment(TLeftRight V)
{
    if (V == FTextAlignment)
        return;
    FTextAlignment = V;
    UpdateAutoSizeIfOn();
    update();
}

void TFendixCheckControl::SetText(const QString &V)
{
    if (V == Text())
        return;
    TFendixAnimationControl::SetText(V);
    UpdateAutoSizeIfOn();
    update();
}

void TFendixCheckControl::SetChecked(bool V)
{
    if (V == FChecked)
        return;
    FChecked = V;
    update();
    // Stays last because a handler may delete this control; no member is touched after it.
    emit Changed();
}

void TFendixCheckControl::SetAutoSize(bool V)
{
    if (V == FAutoSize)
        return;
    // Turning it on sizes the control at once; turning it off leaves the last size in place.
    FAutoSize = V;
    UpdateAutoSizeIfOn();
}

void TFendixCheckControl::Assign(const TFendixControl &ASource)
{
    TFendixAnimationControl::Assign(ASource);
    // A source of another type passes on only the base values. AutoSize is not copied, and Changed
    // is emitted from here when the checked states differ.
    if (const auto *source = qobject_cast<const TFendixCheckControl *>(&ASource)) {
        SetShowText(source->FShowText);
        SetTextAlignment(source->FTextAlignment);
        SetTextSpacing(source->FTextSpacing);
        SetChecked(source->FChecked);
    }
}

void TFendixCheckControl::Click()
{
    // When the focus is not obtained, the click neither toggles nor gets reported.
    if (!TakeClickFocus())
        return;
    // Handlers of Changed and of the click may delete the control, so the token is tested after
    // each of them before the object is used again.
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    SetChecked(!FChecked);
    if (!guard.IsAlive())
        return;
    TFendixAnimationControl::Click();
    if (guard.IsAlive())
        update();
}

bool TFendixCheckControl::event(QEvent *AEvent)
{
    // The base class goes first, so the new size is computed from the state it leaves behind.
    const bool result = TFendixAnimationControl::event(AEvent);
    switch (AEvent->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::FontChange:
        UpdateAutoSizeIfOn();
        break;
    default:
        break;
    }
    return result;
}

void TFendixCheckControl::UpdateAutoSizeIfOn()
{
    // Setting the bounds moves and resizes the control, which asks again.
    if (!FAutoSize || FInAutoSize)
        return;
    FInAutoSize = true;
    UpdateAutoSize();
    FInAutoSize = false;
}

int TFendixCheckControl::LineSpacing() const
{
    return KitRound(QFontMetricsF(GpFont()).lineSpacing());
}

double TFendixCheckControl::CaptionWidth() const
{
    return MeasureText(GpFont(), Text()).width();
}

void TFendixCheckControl::DrawCaption(QPainter &APainter, double ALeft, double ALine,
                                      const QColor &AColor) const
{
    APainter.setFont(GpFont());
    APainter.setPen(AColor);
    TTextBoxFormat format;
    format.Vertical = Qt::AlignVCenter;
    const double top = (height() - ALine) / 2;
    // The box runs from ALeft to the right edge, and the clamp keeps its width from going negative
    // when ALeft lies beyond that edge. A height of 40 and a line of 16 give a top of 12.
    DrawTextInBox(APainter, QRectF(ALeft, top, std::max(0.0, width() - ALeft), ALine), Text(),
                  format);
}
