#include "UFendixButtons.h"

#include "ULifetimes.h"

#include "UFendixImageCollections.h"
#include "UFendixPaint.h"

#include <QPainter>

TFendixButton::TFendixButton(QWidget *AParent) : TFendixAnimationControl(AParent)
{
    AnimationSettings().Enabled = true;
    setFocusPolicy(Qt::StrongFocus);
}

void TFendixButton::SetButtonType(TFendixButtonType V)
{
    FButtonType = V;
    update();
}

void TFendixButton::SetChecked(bool V)
{
    if (FButtonType != TFendixButtonType::fbtCheck && FButtonType != TFendixButtonType::fbtRadio)
        return;
    if (V == FChecked)
        return;
    FChecked = V;
    if (V && FButtonType == TFendixButtonType::fbtRadio)
        UncheckRadioGroup(window(), FRadioGroup, this);
    update();
}

void TFendixButton::SetRadioGroup(int V)
{
    FRadioGroup = V;
    if (parentWidget() && IsRadioGroupChecked(parentWidget(), V, this))
        FChecked = false;
    update();
}

void TFendixButton::SetBorderStyle(Qt::PenStyle V)
{
    FBorderStyle = V;
    update();
}

void TFendixButton::SetImageAlignment(TImageAlignment V)
{
    FImageAlignment = V;
    InvalidateLayout();
}

void TFendixButton::SetImageMargins(const QMargins &V)
{
    FImageMargins = V;
    InvalidateLayout();
}

void TFendixButton::SetContentAlignment(TAlignment V)
{
    if (V == FContentAlignment)
        return;
    FContentAlignment = V;
    InvalidateLayout();
}

TColorStatusType TFendixButton::ColorStatus() const
{
    return CheckedColorStatus(FChecked);
}

void TFendixButton::ApplyStyleValues(const TStyleValues &AValues)
{
    if (AValues.BorderStyle)
        FBorderStyle = *AValues.BorderStyle;
    TFendixAnimationControl::ApplyStyleValues(AValues);
}

int TFendixButton::CurrentImageIndex() const
{
    if (!isEnabled() && ImageIndexDisabled() >= 0)
        return ImageIndexDisabled();
    return ImageIndex();
}

void TFendixButton::InvalidateLayout()
{
    FLayout.reset();
    update();
}

void TFendixButton::SetText(const QString &V)
{
    InvalidateLayout();
    TFendixAnimationControl::SetText(V);
}

void TFendixButton::SetImageCollection(TFendixImageCollection *V)
{
    InvalidateLayout();
    TFendixAnimationControl::SetImageCollection(V);
}

void TFendixButton::SetImageIndex(int V)
{
    InvalidateLayout();
    TFendixAnimationControl::SetImageIndex(V);
}

void TFendixButton::SetImageIndexDisabled(int V)
{
    InvalidateLayout();
    TFendixAnimationControl::SetImageIndexDisabled(V);
}

void TFendixButton::ScaleChanged(int AM, int AD)
{
    InvalidateLayout();
    TFendixAnimationControl::ScaleChanged(AM, AD);
}

bool TFendixButton::event(QEvent *AEvent)
{
    switch (AEvent->type()) {
    case QEvent::Resize:
    case QEvent::FontChange:
    case QEvent::EnabledChange:
        FLayout.reset();
        break;
    default:
        break;
    }
    return TFendixAnimationControl::event(AEvent);
}

TFendixButton::TLayout TFendixButton::Layout() const
{
    if (!FLayout)
        FLayout = ComputeLayout();
    return *FLayout;
}

TFendixButton::TLayout TFendixButton::ComputeLayout() const
{
    TLayout layout;
    const int index = CurrentImageIndex();
    const auto [W, H, s, M, text, picture] = PictureCaptionMeasures(FImageMargins, index);
    const double Wt = text.width();
    const double Ht = text.height();
    const double F = GpFont().pixelSize() > 0 ? GpFont().pixelSize() : Ht;

    if (picture.isValid()) {
        layout.ImageIndex = index;
        const double iw = picture.width();
        const double ih = picture.height();
        const double sw = KitRound(iw * s);
        const double sh = KitRound(ih * s);
        double Xt = 0;
        double Yt = 0;
        switch (FImageAlignment) {
        case TImageAlignment::iaLeft: {
            const double B = KitRound((M.left() + iw + M.right()) * s + Wt);
            layout.ImageBox = QRectF(KitRound((W - B) / 2 + M.left() * s),
                                     KitRound((H - ih * s) / 2 + M.top() * s), sw, sh);
            Xt = layout.ImageBox.x() + sw + KitRound(M.right() * s);
            Yt = (H - Ht) / 2;
            break;
        }
        case TImageAlignment::iaRight: {
            const double B = KitRound((M.left() + iw + M.right()) * s + Wt);
            layout.ImageBox = QRectF(KitRound((W - B) / 2 + Wt + M.left() * s),
                                     KitRound((H - ih * s) / 2), sw, sh);
            Xt = (W - B) / 2;
            Yt = (H - Ht) / 2;
            break;
        }
        case TImageAlignment::iaTop: {
            const double C = KitRound((M.top() + ih + M.bottom()) * s) + F;
            layout.ImageBox = QRectF(KitRound((W - iw * s) / 2 + M.left() * s),
                                     KitRound((H - C) / 2 + M.top() * s), sw, sh);
            Xt = (W - Wt) / 2;
            Yt = KitRound((M.top() + ih + M.bottom()) * s) + (H - C) / 2;
            break;
        }
        case TImageAlignment::iaBottom: {
            const double C = KitRound((M.top() + ih + M.bottom()) * s) + F;
            layout.ImageBox = QRectF(KitRound((W - iw * s) / 2 + M.left() * s),
                                     KitRound((H + C) / 2 + (M.top() - ih) * s), sw, ih * s);
            Xt = (W - Wt) / 2;
            Yt = (H - C) / 2;
            break;
        }
        case TImageAlignment::iaCenter:
            layout.ImageBox = QRectF(KitRound((W - iw * s) / 2 + M.left() * s),
                                     KitRound((H - ih * s) / 2 + M.top() * s), sw, sh);
            return layout;
        }
        layout.CaptionBox = QRectF(Xt, Yt, W - Xt, Ht);
        layout.CaptionAlignment = Qt::AlignLeft;
        return layout;
    }
    if (FImageAlignment == TImageAlignment::iaCenter)
        return layout; // an image-only button draws no caption, even without its image
    const double Yt = KitRound((H - Ht) / 2);
    double Xt = (W - Wt) / 2;
    layout.CaptionAlignment = Qt::AlignHCenter;
    if (FContentAlignment == TAlignment::taLeftJustify) {
        Xt = KitRound(10 * s);
        layout.CaptionAlignment = Qt::AlignLeft;
    } else if (FContentAlignment == TAlignment::taRightJustify) {
        Xt = W - KitRound(10 * s) - Wt;
        layout.CaptionAlignment = Qt::AlignRight;
    }
    // A caption wider than the button stays inside it and ends in an ellipsis.
    const double left = std::max(0.0, Xt);
    const double right = std::min(W, Xt + Wt);
    layout.CaptionBox = QRectF(left, Yt, std::max(0.0, right - left), Ht);
    return layout;
}

void TFendixButton::DrawControl(QPainter &APainter)
{
    TFendixAnimationControl::DrawControl(APainter);
    const TColorStatusType state = ColorStatus();
    APainter.setRenderHint(QPainter::Antialiasing, true);
    PaintFace(APainter, state, FBorderStyle);
    const TLayout layout = Layout();
    if (layout.ImageIndex >= 0)
        DrawImage(APainter, layout.ImageIndex, layout.ImageBox);
    if (layout.CaptionBox.isEmpty())
        return;
    APainter.setFont(GpFont());
    APainter.setPen(ColorsText().Color(state));
    TTextBoxFormat format;
    format.Horizontal = layout.CaptionAlignment;
    format.Vertical = Qt::AlignVCenter;
    format.Ellipsis = true;
    DrawTextInBox(APainter, layout.CaptionBox, Text(), format);
}

void TFendixButton::Click()
{
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    if (FButtonType == TFendixButtonType::fbtCheck)
        SetChecked(!FChecked);
    else if (FButtonType == TFendixButtonType::fbtRadio)
        SetChecked(true);
    if (guard.IsAlive() && TakeClickFocus())
        TFendixAnimationControl::Click();
}

void UncheckRadioGroup(QWidget *AContainer, int AGroup, const TFendixButton *AExcept)
{
    if (!AContainer)
        return;
    for (QObject *child : AContainer->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w == AExcept || w->isWindow())
            continue;
        if (auto *button = qobject_cast<TFendixButton *>(w);
            button && button->ButtonType() == TFendixButtonType::fbtRadio) {
            if (button->RadioGroup() == AGroup)
                button->SetChecked(false);
            continue;
        }
        UncheckRadioGroup(w, AGroup, AExcept);
    }
}

bool IsRadioGroupChecked(QWidget *AContainer, int AGroup, const TFendixButton *AExcept)
{
    for (QWidget *container = AContainer; container; container = container->parentWidget()) {
        for (QObject *child : container->children()) {
            auto *button = qobject_cast<TFendixButton *>(child);
            if (!button || button == AExcept || button->RadioGroup() != AGroup)
                continue;
            if (button->Checked())
                return true;
            button->update();
        }
        if (container->isWindow())
            break;
    }
    return false;
}
