#pragma once

#include "UFendixCheckControls.h"

// The on/off switch of settings and a store's open state: a track with semicircular ends, a
// round knob at its left end (off) or right end (on) over a soft shadow, and the caption beside
// the track. Only the click animation runs. States drawn: disabled, checked, focused, normal.
// GUI thread only.
class TFendixToggleSwitch : public TFendixCheckControl
{
    Q_OBJECT
public:
    explicit TFendixToggleSwitch(QWidget *AParent = nullptr);

    // Knob diameter, design pixels; at least 16.
    [[nodiscard]] int ButtonSize() const { return FButtonSize; }
    void SetButtonSize(int V);
    // Track length, design pixels; at least ButtonSize + 4.
    [[nodiscard]] int BarWidth() const { return FBarWidth; }
    void SetBarWidth(int V);

    [[nodiscard]] QRectF TrackRect() const;
    [[nodiscard]] QRectF KnobRect() const;

    [[nodiscard]] TColorStatusType ColorStatus() const override;
    [[nodiscard]] TStyleClass StyleClass() const override { return TStyleClass::scToggleSwitch; }
    // Base assignment, the knob and track sizes and the change handler of the source.
    void Assign(const TFendixControl &ASource) override;

protected:
    void DrawControl(QPainter &APainter) override;

private:
    int FButtonSize = 16;
    int FBarWidth = 36;
};
