/*
 * Paints a box, its tick and a caption, with the geometry derived from L, the line spacing of the
 * font. BoxRect and AnimationCircle share one centre, CaptionLeft is measured from the box, and
 * DrawControl asks for box and caption position at each paint, so no layout is cached. The
 * toggling and the calls to UpdateAutoSize come from the base class.
 */
#include "UFendixCheckBoxes.h"

#include "UFendixPaint.h"

#include <QPainter>

TFendixCheckBox::TFendixCheckBox(QWidget *AParent) : TFendixCheckControl(AParent) {}

QRectF TFendixCheckBox::BoxRect() const
{
    // With L = 20 and a width of 100 the box starts at 40 without a caption, at 70 with the
    // caption on its left, else at 10.
    const double L = LineSpacing();
    double left = (width() - L) / 2;
    if (ShowText())
        left = TextAlignment() == TAlignment::taLeftJustify ? width() - L - L / 2 : L / 2;
    return QRectF(left, (height() - L) / 2, L, L);
}

QRectF TFendixCheckBox::AnimationCircle() const
{
    // Must stay centred on BoxRect: for the same numbers the circle is 36 wide and starts at 62 or
    // at 2, which puts both centres at 80 or at 20.
    const double L = LineSpacing();
    const double d = 1.8 * L;
    double left = width() / 2.0 - 0.9 * L;
    if (ShowText())
        left = TextAlignment() == TAlignment::taLeftJustify ? width() - L - 0.9 * L : L - 0.9 * L;
    return QRectF(left, (height() - d) / 2, d, d);
}

double TFendixCheckBox::CaptionLeft() const
{
    const QRectF box = BoxRect();
    const double gap = KitRound(TextSpacing() * ScaleFactor());
    return TextAlignment() == TAlignment::taLeftJustify ? box.left() - gap - CaptionWidth()
                                                        : box.right() + gap;
}

TColorStatusType TFendixCheckBox::ColorStatus() const
{
    // Disabled wins over checked for the colours, while DrawControl still draws the tick of a
    // disabled checked box.
    if (!isEnabled())
        return TColorStatusType::cstDisabled;
    return Checked() ? TColorStatusType::cstChecked : TColorStatusType::cstNormal;
}

QPainterPath TFendixCheckBox::GetClipPath() const
{
    QPainterPath path;
    path.addEllipse(AnimationCircle());
    return path;
}

QRectF TFendixCheckBox::GetAnimationBounds() const
{
    return AnimationCircle();
}

void TFendixCheckBox::Assign(const TFendixControl &ASource)
{
    TFendixCheckControl::Assign(ASource);
}

void TFendixCheckBox::UpdateAutoSize()
{
    // isHidden() stays false for a child that only waits for its window to be shown, so such a box
    // is sized too.
    if (isHidden() || !parentWidget())
        return;
    const double d = 1.8 * LineSpacing();
    const QSize size(TComponentUtil::RoundUp(d + CaptionWidth()), TComponentUtil::RoundUp(d));
    if (size != this->size())
        resize(size);
}

void TFendixCheckBox::DrawControl(QPainter &APainter)
{
    TFendixCheckControl::DrawControl(APainter);
    const TColorStatusType state = ColorStatus();
    const double s = ScaleFactor();
    const QRectF box = BoxRect();
    APainter.setRenderHint(QPainter::Antialiasing, true);
    PaintRoundedBox(APainter, box, KitRound(BorderRoundRadius() * s), ColorsBack().Color(state),
                    ColorsBorder().Color(state), KitRound(s));
    if (Checked())
        APainter.fillPath(MakeTickPath(box), ColorsObject().Color(state));
    if (!ShowText())
        return;
    DrawCaption(APainter, CaptionLeft(), LineSpacing(), ColorsText().Color(state));
}
