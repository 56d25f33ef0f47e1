#pragma once

#include "UComponentUtils.h"
#include "UFendixControls.h"

#include <QMargins>

// A box that owns an inner button: the button shows its "opened" picture while the box's list
// is open.
class IFendixInnerButtonOwner
{
public:
    virtual ~IFendixInnerButtonOwner() = default;
    [[nodiscard]] virtual bool InnerButtonListOpened() const = 0;
};

// The small button at the right end of an edit box or a memo edit (the eye of a password, a
// clear or search icon, the arrow of a box with suggestions, a short captioned action). The
// owning box creates it, docks it to its right edge and receives its clicks. It never takes the
// focus: a press leaves the focus in its box. Its left corners are square and its right ones
// rounded by default, so that it closes the rounded box on the right. GUI thread only.
class TFendixInnerButton : public TFendixAnimationControl, public IFendixInnerPart
{
    Q_OBJECT
public:
    // AOwner is the box (also the parent).
    explicit TFendixInnerButton(TFendixControl *AOwner);

    [[nodiscard]] QMargins ImageMargins() const { return FImageMargins; }
    void SetImageMargins(const QMargins &V);
    [[nodiscard]] TImageAlignment ImageAlignment() const { return FImageAlignment; }
    void SetImageAlignment(TImageAlignment V);
    [[nodiscard]] TRoundRectType RoundRectType() const { return FRoundRectStyle; }
    void SetRoundRectType(TRoundRectType V);
    [[nodiscard]] int ImageIndexOpened() const { return FImageIndexOpened; }
    void SetImageIndexOpened(int V);

    // The picture drawn now: opened while the owner's list is open, disabled when disabled.
    [[nodiscard]] int CurrentImageIndex() const;
    // Where the picture and the caption go (an empty picture box without a picture; a caption
    // origin of (-1, -1) when no caption is drawn).
    struct TLayout
    {
        QRectF ImageBox;
        QPointF CaptionOrigin{-1, -1};
        int ImageIndex = -1;
    };
    [[nodiscard]] TLayout Layout() const;

    [[nodiscard]] QPainterPath MakeRoundRectPath(const QRectF &ARect,
                                                 double ARadius) const override;
    [[nodiscard]] QPainterPath GetClipPath() const override;
    [[nodiscard]] QRectF GetAnimationBounds() const override;
    [[nodiscard]] TColorStatusType ColorStatus() const override;
    [[nodiscard]] QWidget *OuterControl() const override { return FOwnerControl; }

protected:
    void DrawControl(QPainter &APainter) override;
    void MouseDown(QMouseEvent *AEvent, bool AIsDoubleClick) override;

private:
    QPointer<TFendixControl> FOwnerControl;
    QMargins FImageMargins;
    TImageAlignment FImageAlignment = TImageAlignment::iaCenter;
    TRoundRectType FRoundRectStyle = TRoundRectType::rrtHalf;
    int FImageIndexOpened = -1;
};

// An inner button without a style of its own takes its box's back and text colours.
void FollowBoxColors(TFendixInnerButton &AButton, TFendixControl &ABox);
