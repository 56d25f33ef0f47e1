#pragma once

#include "UFendixCheckControls.h"

// The check box of agreements, order options and receipt choices: a rounded square as tall as
// a line of its font, a tick while checked, the caption beside it. Click and hover feedback is
// a circle 1.8 lines wide around the box. States drawn: disabled, checked, normal.
// GUI thread only.
class TFendixCheckBox : public TFendixCheckControl
{
    Q_OBJECT
public:
    explicit TFendixCheckBox(QWidget *AParent = nullptr);

    // The box and the animation circle at the current size, font and scale.
    [[nodiscard]] QRectF BoxRect() const;
    [[nodiscard]] QRectF AnimationCircle() const;
    // Where the caption begins, in the control's pixels (its left edge also when the caption
    // stands left of the box).
    [[nodiscard]] double CaptionLeft() const;

    [[nodiscard]] TColorStatusType ColorStatus() const override;
    [[nodiscard]] TStyleClass StyleClass() const override { return TStyleClass::scCheckBox; }
    [[nodiscard]] QPainterPath GetClipPath() const override;
    [[nodiscard]] QRectF GetAnimationBounds() const override;
    // Base assignment plus the change handler of the source.
    void Assign(const TFendixControl &ASource) override;
    // Keeps left and top and takes the animation circle's diameter plus the caption's width
    // by the circle's diameter, both rounded up.
    void UpdateAutoSize() override;

protected:
    void DrawControl(QPainter &APainter) override;
};
