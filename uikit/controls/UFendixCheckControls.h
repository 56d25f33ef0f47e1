#pragma once

#include "UComponentUtils.h"
#include "UFendixControls.h"

#include <functional>

// The side of a control's caption: taLeftJustify puts it left of the control's mark,
// taRightJustify (and taCenter) right of it.
using TLeftRight = TAlignment;

// The shared base of the check box and the toggle switch: a two-state control with a caption
// beside its mark. A click takes the focus, toggles Checked (Changed comes first) and then
// reports the click (Clicked sees the new state). Animations are on from the start.
// GUI thread only.
class TFendixCheckControl : public TFendixAnimationControl
{
    Q_OBJECT
public:
    explicit TFendixCheckControl(QWidget *AParent = nullptr);

    [[nodiscard]] bool ShowText() const { return FShowText; }
    void SetShowText(bool V);
    // Design pixels between the mark and the caption.
    [[nodiscard]] quint32 TextSpacing() const { return FTextSpacing; }
    void SetTextSpacing(quint32 V);
    [[nodiscard]] TLeftRight TextAlignment() const { return FTextAlignment; }
    void SetTextAlignment(TLeftRight V);
    [[nodiscard]] bool Checked() const { return FChecked; }
    // When different: stores, repaints and emits Changed.
    void SetChecked(bool V);
    [[nodiscard]] bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool V);
    void SetText(const QString &V) override;

    // Base assignment, then the caption settings and Checked through their setters.
    void Assign(const TFendixControl &ASource) override;

    // Sizes the control to its content while AutoSize is on (nothing in the base).
    virtual void UpdateAutoSize() {}

signals:
    // Checked changed (by a click or in code).
    void Changed();

protected:
    void Click() override;
    bool event(QEvent *AEvent) override;
    void UpdateAutoSizeIfOn();
    // Line spacing of the control's font, whole pixels.
    [[nodiscard]] int LineSpacing() const;
    // Draws the caption with its left edge at ALeft, vertically centred on a line of ALine.
    void DrawCaption(QPainter &APainter, double ALeft, double ALine, const QColor &AColor) const;
    // Width of the caption in the control's font.
    [[nodiscard]] double CaptionWidth() const;

private:
    bool FShowText = true;
    quint32 FTextSpacing = 6;
    TLeftRight FTextAlignment = TAlignment::taRightJustify;
    bool FChecked = false;
    bool FAutoSize = false;
    bool FInAutoSize = false;
};
