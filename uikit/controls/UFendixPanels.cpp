/*
 * Paints a filled face with an optional centred line of text, choosing between the normal and the
 * disabled colours by whether the widget is enabled. The setters store their value and ask for a
 * repaint. A left press goes through the base class first and only then asks for the focus.
 */
#include "UFendixPanels.h"

#include "ULifetimes.h"

#include "UFendixPaint.h"

#include <QMouseEvent>
#include <QPainter>

TFendixPanel::TFendixPanel(QWidget *AParent) : TFendixAnimationControl(AParent)
{
    AnimationSettings().Enabled = false;
    // Qt would focus a click-focus widget on any button; a panel takes the focus on a left
    // press only (MouseDown), and is no tab stop.
    setFocusPolicy(Qt::NoFocus);
}

void TFendixPanel::SetFadeOut(bool V)
{
    FFadeOut = V;
    update();
}

void TFendixPanel::SetFadeOutSide(TFadeOutSide V)
{
    FFadeOutSide = V;
    update();
}

void TFendixPanel::SetFadeOutSize(int V)
{
    FFadeOutSize = V;
    update();
}

void TFendixPanel::SetFadeOutColor(const QColor &V)
{
    FFadeOutColor = V;
    update();
}

TColorStatusType TFendixPanel::ColorStatus() const
{
    return isEnabled() ? TColorStatusType::cstNormal : TColorStatusType::cstDisabled;
}

void TFendixPanel::DrawControl(QPainter &APainter)
{
    TFendixAnimationControl::DrawControl(APainter);
    const TColorStatusType state = ColorStatus();
    PaintFace(APainter, state);
    if (Text().isEmpty())
        return;
    APainter.setFont(GpFont());
    APainter.setPen(ColorsText().Color(state));
    TTextBoxFormat format;
    format.Horizontal = Qt::AlignHCenter;
    format.Vertical = Qt::AlignVCenter;
    DrawTextInBox(APainter, GetDrawRect(), Text(), format);
}

void TFendixPanel::MouseDown(QMouseEvent *AEvent, bool AIsDoubleClick)
{
    // The base handler can run code that deletes this panel, so the token and the button are taken
    // before the call, and the panel is touched afterwards only if the token reports it alive.
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    const Qt::MouseButton button = AEvent->button();
    TFendixAnimationControl::MouseDown(AEvent, AIsDoubleClick);
    if (guard.IsAlive() && button == Qt::LeftButton)
        TakeClickFocus();
}
