/*
 * Shows a text that reacts to clicks, with the base class doing the animation and this code adding
 * text, size and cursor. While FAutoSize is on, a new text, padding or font ends in AdjustBounds,
 * whose size formula matches the box that DrawControl draws into.
 */
#include "UFendixLinkLabels.h"

#include "ULifetimes.h"

#include "UFendixPaint.h"

#include <QPainter>

TFendixLinkLabel::TFendixLinkLabel(QWidget *AParent) : TFendixAnimationControl(AParent)
{
    AnimationSettings().Enabled = true;
    AnimationSettings().OnClick().AnimationType = TAnimationType::atSpreadCircle;
    AnimationSettings().OnHover().AnimationType = TAnimationType::atNone;
    ColorsText().SetNormal(ColorFromTColor(0x00FB5E48));
    // Focus gets the same colour as normal; DrawControl itself picks only between normal and
    // disabled.
    ColorsText().SetFocused(ColorFromTColor(0x00FB5E48));
    ColorsText().SetDisabled(ColorFromTColor(0x00808080));
    setFocusPolicy(Qt::StrongFocus);
}

void TFendixLinkLabel::SetAutoSize(bool V)
{
    if (V == FAutoSize)
        return;
    FAutoSize = V;
    if (V)
        AdjustBounds();
}

void TFendixLinkLabel::PaddingChanged()
{
    PlacementChanged();
}

void TFendixLinkLabel::SetText(const QString &V)
{
    if (V == Text())
        return;
    // The base must store the text first, because AdjustBounds measures Text().
    TFendixAnimationControl::SetText(V);
    if (FAutoSize)
        AdjustBounds();
}

void TFendixLinkLabel::AdjustBounds()
{
    if (isHidden() || !parentWidget())
        return;
    const QSizeF text = MeasureText(GpFont(), Text());
    const QSize size(
        TComponentUtil::RoundUp(Padding().left() + Padding().right() + 2 + text.width()),
        TComponentUtil::RoundUp(Padding().top() + Padding().bottom() + 2 + text.height()));
    if (size != this->size())
        resize(size);
}

void TFendixLinkLabel::DrawControl(QPainter &APainter)
{
    TFendixAnimationControl::DrawControl(APainter);
    APainter.setFont(GpFont());
    APainter.setPen(isEnabled() ? ColorsText().Normal() : ColorsText().Disabled());
    TTextBoxFormat format;
    format.Horizontal = HorizontalFlag(FAlignment);
    format.Vertical = VerticalFlag(FVerticalAlignment);
    format.Ellipsis = true;
    // The box reaches one pixel into the padding on each side. With padding 4 and 4 and a text
    // 50.3 wide, AdjustBounds gives 61, and the box is 61 - 8 + 2 = 55 wide, so the ellipsis does
    // not cut an auto-sized text.
    const QRectF box(Padding().left() - 1, Padding().top() - 1,
                     width() - Padding().left() - Padding().right() + 2,
                     height() - Padding().top() - Padding().bottom() + 2);
    DrawTextInBox(APainter, box, Text(), format);
}

void TFendixLinkLabel::Click()
{
    // When TakeClickFocus returns false the click ends here and the base never sees it.
    if (TakeClickFocus())
        TFendixAnimationControl::Click();
}

void TFendixLinkLabel::enterEvent(QEnterEvent *AEvent)
{
    TFendixAnimationControl::enterEvent(AEvent);
    setCursor(Qt::PointingHandCursor);
}

void TFendixLinkLabel::leaveEvent(QEvent *AEvent)
{
    TFendixAnimationControl::leaveEvent(AEvent);
    unsetCursor();
}

bool TFendixLinkLabel::event(QEvent *AEvent)
{
    const bool result = TFendixAnimationControl::event(AEvent);
    // Runs after the base has handled the font change; the base's result is still what is
    // returned.
    if (AEvent->type() == QEvent::FontChange && FAutoSize)
        AdjustBounds();
    return result;
}
