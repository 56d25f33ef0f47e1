/*
 * Paints a small button inside its owning box: a face, an inset border, then a picture and a
 * caption. CurrentImageIndex chooses the picture, Layout places it together with the caption, and
 * DrawControl paints at those positions. Nothing of this is cached: the layout is computed on each
 * paint, and the owner is asked at that moment whether its list is open. Nothing here requests a
 * repaint when the list opens or closes, whereas the setters do so for their own values.
 */
#include "UFendixInnerButtons.h"

#include "UFendixImageCollections.h"
#include "UFendixPaint.h"
#include "ULifetimes.h"

#include <QFontMetricsF>
#include <QPainter>

TFendixInnerButton::TFendixInnerButton(TFendixControl *AOwner)
    : TFendixAnimationControl(AOwner), FOwnerControl(AOwner)
{
    SetText(QString());
    // An index of -1 means no picture.
    SetImageIndex(-1);
    SetImageIndexDisabled(-1);
    // Never a tab stop and never focused by a press: the focus stays in the box.
    setFocusPolicy(Qt::NoFocus);
    AnimationSettings().Enabled = true;
}

void TFendixInnerButton::SetImageMargins(const QMargins &V)
{
    FImageMargins = V;
    update();
}

void TFendixInnerButton::SetImageAlignment(TImageAlignment V)
{
    FImageAlignment = V;
    update();
}

void TFendixInnerButton::SetRoundRectType(TRoundRectType V)
{
    FRoundRectStyle = V;
    update();
}

void TFendixInnerButton::SetImageIndexOpened(int V)
{
    FImageIndexOpened = V;
    update();
}

TColorStatusType TFendixInnerButton::ColorStatus() const
{
    return isEnabled() ? TColorStatusType::cstNormal : TColorStatusType::cstDisabled;
}

// The disabled picture is considered only while disabled, the opened one only while enabled; if
// the one wanted has a negative index, ImageIndex is used. FOwnerControl becomes null when the box
// is destroyed, and the cast gives null for a box without the interface: both count as a closed
// list.
int TFendixInnerButton::CurrentImageIndex() const
{
    int index = ImageIndex();
    if (isEnabled()) {
        const auto *owner = dynamic_cast<const IFendixInnerButtonOwner *>(FOwnerControl.data());
        if (owner && owner->InnerButtonListOpened() && FImageIndexOpened >= 0)
            index = FImageIndexOpened;
    } else if (ImageIndexDisabled() >= 0) {
        index = ImageIndexDisabled();
    }
    return index;
}

TFendixInnerButton::TLayout TFendixInnerButton::Layout() const
{
    const int index = CurrentImageIndex();
    const auto [W, H, s, M, text, picture] = PictureCaptionMeasures(FImageMargins, index);
    const double Wt = text.width();
    int LH = ComponentUtil().GetTextLineSpacing(GpFont());
    // A negative line spacing cannot centre the caption, so the measured text height takes its
    // place.
    if (LH < 0)
        LH = KitRound(text.height());
    // QFont reports a pixel size of -1 when the font was set in points; the point size serves
    // then.
    const double F = GpFont().pixelSize() > 0 ? GpFont().pixelSize() : GpFont().pointSizeF();

    TLayout layout;
    if (!picture.isValid()) {
        // A caption wider than the face gets a negative x: with W = 40 and Wt = 42 it is -1, and
        // DrawControl leaves the caption out.
        layout.CaptionOrigin = QPointF((W - Wt) / 2, (H - LH) / 2);
        return layout;
    }
    layout.ImageIndex = index;
    const double iw = picture.width();
    const double ih = picture.height();
    double x = 0;
    double y = 0;
    switch (FImageAlignment) {
    case TImageAlignment::iaLeft: {
        // Picture, margins and caption are centred as one block of width B. With W = 100, a
        // picture 16 wide, side margins of 4, a caption 30 wide and scale 1, B is 54: the picture
        // starts at 23 + 4 = 27 and the caption at 47, ending at 77, as far from the right edge as
        // the block is from the left.
        const double B = KitRound((M.left() + iw + M.right()) * s) + Wt;
        x = (W - B) / 2 + M.left() * s;
        y = (H - ih * s) / 2 + M.top() * s;
        layout.CaptionOrigin = QPointF(x + iw * s + M.right() * s, (H - LH) / 2);
        break;
    }
    case TImageAlignment::iaRight: {
        const double B = Wt + (M.left() + iw + M.right()) * s;
        x = (W + B) / 2 - iw * s + M.left() * s;
        y = (H - ih * s) / 2;
        layout.CaptionOrigin = QPointF((W - B) / 2, (H - LH) / 2);
        break;
    }
    case TImageAlignment::iaTop: {
        // Stacked layouts count the caption as F high, not LH. With H = 60, F = 12, a picture 16
        // high, margins of 2 and scale 1, C is 32: the picture starts at 16 and the caption at 34.
        const double C = F + (M.top() + ih + M.bottom()) * s;
        x = (W - iw * s) / 2 + M.left() * s;
        y = (H - C) / 2 + M.top() * s;
        layout.CaptionOrigin = QPointF((W - Wt) / 2, (H - C) / 2 + (M.top() + ih + M.bottom()) * s);
        break;
    }
    case TImageAlignment::iaBottom: {
        const double C = F + (M.top() + ih + M.bottom()) * s;
        x = (W - iw * s) / 2 + M.left() * s;
        y = (H + C) / 2 - ih * s + M.top() * s;
        layout.CaptionOrigin = QPointF((W - Wt) / 2, (H - C) / 2);
        break;
    }
    case TImageAlignment::iaCenter:
        x = (W - iw * s) / 2 + M.left() * s;
        y = (H - ih * s) / 2 + M.top() * s;
        // Marks the caption as not drawn, since DrawControl wants both coordinates above -1.
        layout.CaptionOrigin = QPointF(-1, -1);
        break;
    }
    layout.ImageBox = QRectF(x, y, iw * s, ih * s);
    return layout;
}

void TFendixInnerButton::DrawControl(QPainter &APainter)
{
    const TColorStatusType state = ColorStatus();
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing, true);
    const QPainterPath face = MakeRoundRectPath(GetDrawRect(), ScaledBorderRoundRadius());
    APainter.fillPath(face, ColorsBack().Color(state));
    if (BorderWidth() > 0) {
        // Inset: the pen's full width lies inside the face.
        const double w = BorderWidth();
        // The inner radius shrinks by twice the border width and stops at 0: a radius of 4 with a
        // border of 3 would otherwise give -2.
        QPainterPath inner = MakeRoundRectPath(GetDrawRect().adjusted(w, w, -w, -w),
                                               qMax(0.0, ScaledBorderRoundRadius() - 2 * w));
        APainter.fillPath(face.subtracted(inner), ColorsBorder().Color(state));
    }
    APainter.restore();

    const TLayout layout = Layout();
    if (layout.ImageIndex >= 0)
        DrawImage(APainter, layout.ImageIndex, layout.ImageBox);
    // A caption whose origin lies left of or above the face is not drawn (too wide).
    if (layout.CaptionOrigin.x() > -1 && layout.CaptionOrigin.y() > -1 && !Text().isEmpty()) {
        APainter.setFont(GpFont());
        APainter.setPen(ColorsText().Color(state));
        const QSizeF text = MeasureText(GpFont(), Text());
        DrawTextInBox(APainter, QRectF(layout.CaptionOrigin, text), Text(), TTextBoxFormat());
    }
}

QPainterPath TFendixInnerButton::MakeRoundRectPath(const QRectF &ARect, double ARadius) const
{
    // The leading :: reaches the free function; without it the name would find this member. The
    // control's height is passed, not ARect's, so the inset border path is built with the same
    // height as the face.
    return ::MakeRoundRectPath(ARect, ARadius, height(), FRoundRectStyle);
}

QRectF TFendixInnerButton::GetAnimationBounds() const
{
    return QRectF(0, 0, width(), height());
}

QPainterPath TFendixInnerButton::GetClipPath() const
{
    QPainterPath path;
    path.addRect(GetAnimationBounds());
    return path;
}

void TFendixInnerButton::MouseDown(QMouseEvent *AEvent, bool AIsDoubleClick)
{
    // The base handler may run code that destroys this button, so the token is taken before the
    // call and asked before any member is used again.
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    TFendixAnimationControl::MouseDown(AEvent, AIsDoubleClick);
    if (!guard.IsAlive())
        return;
    // A held hover highlight ends instead of staying lit after the click.
    if (const IAnimationActionInfo head = AnimationQueue().GetFirst(); head && head->Permanent())
        head->SetPermanent(false);
}

void FollowBoxColors(TFendixInnerButton &AButton, TFendixControl &ABox)
{
    // A style id means the button has colours of its own, which stay. The border colours are not
    // touched in either case.
    if (!AButton.StyleId().isEmpty())
        return;
    AButton.ColorsBack().Assign(ABox.ColorsBack());
    AButton.ColorsText().Assign(ABox.ColorsText());
    AButton.update();
}
