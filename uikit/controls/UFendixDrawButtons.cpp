/*
 * Implements a button that paints a face, an image and a caption, and can act as a check or radio
 * button. Click changes the checked state according to the button type, then repaints and passes
 * the click on to the base class. For radio buttons the setters of type, checked state and group
 * each end in UncheckGroup, which walks the whole window so that the button just checked or
 * regrouped is the one left on. Painting places image and caption through ImageBox and CaptionBox,
 * computed anew from size, scale and margins.
 */
#include "UFendixDrawButtons.h"

#include "ULifetimes.h"

#include "UFendixImageCollections.h"
#include "UFendixPaint.h"

#include <QPainter>

namespace {

// Walks the widget tree depth first, so radio buttons of one group may sit in different panels.
// Child windows are skipped with all they contain, which keeps a dialog's groups apart from those
// of its owner. The walk does not descend into AExcept or into a button it has matched.
void UncheckDrawGroup(QWidget *AContainer, const QString &AGroup, const TFendixDrawButton *AExcept)
{
    for (QObject *child : AContainer->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w == AExcept || w->isWindow())
            continue;
        if (auto *button = qobject_cast<TFendixDrawButton *>(w);
            button && button->ButtonType() == TDrawButtonType::dbtRadio
            && button->RadioGroup() == AGroup) {
            // Passing false never reaches UncheckGroup, so this call cannot start another walk.
            button->SetChecked(false);
            continue;
        }
        UncheckDrawGroup(w, AGroup, AExcept);
    }
}

} // namespace

TFendixDrawButton::TFendixDrawButton(QWidget *AParent) : TFendixAnimationControl(AParent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void TFendixDrawButton::UncheckGroup()
{
    UncheckDrawGroup(window(), FRadioGroup, this);
}

void TFendixDrawButton::SetButtonType(TDrawButtonType V)
{
    if (V == FButtonType)
        return;
    FButtonType = V;
    // A button that was already checked when it becomes a radio button takes over its group and
    // unchecks the others.
    if (V == TDrawButtonType::dbtRadio && FChecked)
        UncheckGroup();
}

void TFendixDrawButton::SetChecked(bool V)
{
    if (V == FChecked)
        return;
    FChecked = V;
    if (V && FButtonType == TDrawButtonType::dbtRadio)
        UncheckGroup();
}

void TFendixDrawButton::SetRadioGroup(const QString &V)
{
    if (V == FRadioGroup)
        return;
    FRadioGroup = V;
    // A checked radio button brings its state into the new group, so the members there are
    // unchecked; the group it left gets no new selection.
    if (FButtonType == TDrawButtonType::dbtRadio && FChecked)
        UncheckGroup();
}

void TFendixDrawButton::SetBorderStyle(Qt::PenStyle V)
{
    if (V == FBorderStyle)
        return;
    FBorderStyle = V;
    update();
}

void TFendixDrawButton::SetImageAlignment(TAlignment V)
{
    if (V == FImageAlignment)
        return;
    FImageAlignment = V;
    update();
}

void TFendixDrawButton::SetTextAlignment(TAlignment V)
{
    if (V == FTextAlignment)
        return;
    FTextAlignment = V;
    update();
}

TColorStatusType TFendixDrawButton::ColorStatus() const
{
    return CheckedColorStatus(FChecked);
}

void TFendixDrawButton::ApplyStyleValues(const TStyleValues &AValues)
{
    // A style without a border style keeps the current one.
    if (AValues.BorderStyle)
        FBorderStyle = *AValues.BorderStyle;
    TFendixAnimationControl::ApplyStyleValues(AValues);
}

QRectF TFendixDrawButton::ImageBox() const
{
    // Without a valid design size the result is an empty box, and DrawControl then draws no image.
    const QSize design = DesignImageSize(ImageIndex());
    if (!design.isValid())
        return {};
    const double s = ScaleFactor();
    const double W = width();
    const double H = height();
    const QMargins &M = FImageMargins;
    // At scale 1.5 a 20 by 20 image takes 30 by 30 pixels. In a button of 100 by 40 with a left
    // margin of 4, left alignment puts it at x = 6, y = 5. The side alignments use only the margin
    // of their own side and ignore the top and bottom ones.
    const double Wi = TComponentUtil::RoundUp(design.width() * s);
    const double Hi = TComponentUtil::RoundUp(design.height() * s);
    switch (FImageAlignment) {
    case TAlignment::taLeftJustify:
        return QRectF(TComponentUtil::RoundUp(M.left() * s), TComponentUtil::RoundUp((H - Hi) / 2),
                      Wi, Hi);
    case TAlignment::taRightJustify:
        return QRectF(TComponentUtil::RoundUp(W - Wi - M.right() * s),
                      TComponentUtil::RoundUp((H - Hi) / 2), Wi, Hi);
    case TAlignment::taCenter:
        break;
    }
    // Here opposite margins act as an offset from the centre, applied in full: with the numbers
    // above and a right margin of 0, x is 35 + 6 = 41. Equal margins cancel out.
    return QRectF(TComponentUtil::RoundUp((W - Wi) / 2 + (M.left() - M.right()) * s),
                  TComponentUtil::RoundUp((H - Hi) / 2 + (M.top() - M.bottom()) * s), Wi, Hi);
}

QRectF TFendixDrawButton::CaptionBox() const
{
    const double s = ScaleFactor();
    const QRectF R = GetDrawRect();
    const QMargins &T = FTextMargins;
    // Position and size are rounded separately: a draw rectangle 100 wide at x = 0 with side
    // margins of 5 at scale 1.5 gives x = 8 and a width of 85.
    return QRectF(TComponentUtil::RoundUp(T.left() * s + R.x()),
                  TComponentUtil::RoundUp(T.top() * s + R.y()),
                  TComponentUtil::RoundUp(R.width() - (T.left() + T.right()) * s),
                  TComponentUtil::RoundUp(R.height() - (T.top() + T.bottom()) * s));
}

void TFendixDrawButton::DrawControl(QPainter &APainter)
{
    TFendixAnimationControl::DrawControl(APainter);
    const TColorStatusType state = ColorStatus();
    APainter.setRenderHint(QPainter::Antialiasing, true);
    PaintFace(APainter, state, FBorderStyle);
    if (OnCustomDrawButton) {
        bool handled = false;
        // The handler runs from a local copy, so it may assign another handler to the button while
        // it is being called. Save and restore keep its pen, clip and transform changes away from
        // the drawing below.
        const TOnCustomDrawButton draw = OnCustomDrawButton;
        APainter.save();
        draw(this, APainter, GetDrawRect(), handled);
        APainter.restore();
        // A handler that sets the flag replaces the image and the caption; the face is already
        // painted beneath its output. Otherwise both are drawn over what it painted.
        if (handled)
            return;
    }
    const QRectF imageBox = ImageBox();
    if (!imageBox.isEmpty())
        DrawImage(APainter, ImageIndex(), imageBox);
    APainter.setFont(GpFont());
    APainter.setPen(ColorsText().Color(state));
    TTextBoxFormat format;
    format.Horizontal = HorizontalFlag(FTextAlignment);
    format.Vertical = Qt::AlignVCenter;
    format.Ellipsis = true;
    DrawTextInBox(APainter, CaptionBox(), Text(), format);
}

void TFendixDrawButton::Click()
{
    if (!TakeClickFocus())
        return;
    // A check button flips, while a radio button can only be turned on by a click; clicking a
    // checked one changes nothing but is still reported.
    if (FButtonType == TDrawButtonType::dbtCheck)
        SetChecked(!FChecked);
    else if (FButtonType == TDrawButtonType::dbtRadio)
        SetChecked(true);
    // SetChecked requests no repaint, so it is done here, before the base class reports the click
    // and handlers can run.
    update();
    TFendixAnimationControl::Click();
}
