/*
 * Draws a text bubble and, with automatic sizing on, fits the widget to its text. Changes to text,
 * padding, limits, font or size lead to AdjustBounds, which measures the text, applies the scaled
 * limits and resizes the widget. That resize comes back through resizeEvent, so a flag stops the
 * second round.
 */
#include "UFendixTextBalloons.h"

#include "UFendixPaint.h"

#include <QPainter>

TFendixTextBalloon::TFendixTextBalloon(QWidget *AParent) : TFendixAnimationControl(AParent) {}

void TFendixTextBalloon::LimitsChanged()
{
    // With automatic sizing off this does nothing, not even a repaint.
    if (FAutoSize) {
        AdjustBounds();
        update();
    }
}

void TFendixTextBalloon::SetAutoSize(bool V)
{
    if (V == FAutoSize)
        return;
    FAutoSize = V;
    LimitsChanged();
}

void TFendixTextBalloon::SetAlignment(TAlignment V)
{
    if (V == FAlignment)
        return;
    FAlignment = V;
    LimitsChanged();
}

void TFendixTextBalloon::SetVerticalAlignment(TVerticalAlignment V)
{
    if (V == FVerticalAlignment)
        return;
    FVerticalAlignment = V;
    LimitsChanged();
}

void TFendixTextBalloon::SetMaxWidth(quint32 V)
{
    if (V == FMaxWidth)
        return;
    FMaxWidth = V;
    LimitsChanged();
}

void TFendixTextBalloon::SetMaxHeight(quint32 V)
{
    if (V == FMaxHeight)
        return;
    FMaxHeight = V;
    LimitsChanged();
}

void TFendixTextBalloon::SetBorderStyle(Qt::PenStyle V)
{
    if (V == FBorderStyle)
        return;
    FBorderStyle = V;
    update();
}

void TFendixTextBalloon::SetText(const QString &V)
{
    if (V == Text())
        return;
    // The base class stores the text first, because AdjustBounds measures what Text() returns.
    TFendixAnimationControl::SetText(V);
    if (FAutoSize)
        AdjustBounds();
    update();
}

void TFendixTextBalloon::PaddingChanged()
{
    if (FAutoSize)
        AdjustBounds();
    update();
}

void TFendixTextBalloon::AdjustBounds()
{
    // A hidden or parentless balloon keeps its size. FAdjusting is set while resize below runs,
    // whose resizeEvent calls this method again.
    if (isHidden() || !parentWidget() || FAdjusting)
        return;
    const double s = ScaleFactor();
    const QMargins p = Padding();
    const double maxWidth = FMaxWidth * s;
    const double maxHeight = FMaxHeight * s;
    QSizeF text;
    if (FMaxWidth > 0 || FMaxHeight > 0)
        text = MeasureText(GpFont(), Text(),
                           FMaxWidth > 0 ? std::max(1.0, maxWidth - (p.left() + p.right())) : 0);
    else
        text = MeasureText(GpFont(), Text());
    const double a = FMaxWidth == 0 || maxWidth >= text.width() ? text.width() : maxWidth;
    // The limit cuts the text's height and the padding is added afterwards: text of 90 with a
    // limit of 60 and padding of 8 above and below gives 76.
    const double b = FMaxHeight == 0 || maxHeight >= text.height() ? text.height() : maxHeight;
    const QSize size(KitRound(p.left() + p.right() + a), KitRound(p.top() + p.bottom() + b));
    if (size == this->size())
        return;
    FAdjusting = true;
    resize(size);
    FAdjusting = false;
}

TColorStatusType TFendixTextBalloon::ColorStatus() const
{
    // Disabled is tested first and so wins over focus.
    if (!isEnabled())
        return TColorStatusType::cstDisabled;
    if (hasFocus())
        return TColorStatusType::cstFocused;
    return TColorStatusType::cstNormal;
}

void TFendixTextBalloon::DrawControl(QPainter &APainter)
{
    TFendixAnimationControl::DrawControl(APainter);
    const TColorStatusType state = ColorStatus();
    PaintFace(APainter, state, FBorderStyle);
    APainter.setFont(GpFont());
    APainter.setPen(ColorsText().Color(state));
    TTextBoxFormat format;
    format.Horizontal = HorizontalFlag(FAlignment);
    format.Vertical = VerticalFlag(FVerticalAlignment);
    format.WordWrap = true;
    format.Ellipsis = true;
    const QMargins p = Padding();
    // The box reaches one pixel beyond the padding on every side: a width of 120 with padding 10
    // gives a left edge of 9 and a width of 102.
    DrawTextInBox(APainter,
                  QRectF(p.left() - 1, p.top() - 1, width() - p.left() - p.right() + 2,
                         height() - p.top() - p.bottom() + 2),
                  Text(), format);
}

void TFendixTextBalloon::resizeEvent(QResizeEvent *AEvent)
{
    TFendixAnimationControl::resizeEvent(AEvent);
    // A size set from outside is replaced by the fitted one while automatic sizing is on.
    if (FAutoSize)
        AdjustBounds();
}

bool TFendixTextBalloon::event(QEvent *AEvent)
{
    // The base class handles the event first, so the text is measured after its own response to
    // the new font.
    const bool result = TFendixAnimationControl::event(AEvent);
    if (AEvent->type() == QEvent::FontChange && FAutoSize)
        AdjustBounds();
    return result;
}
