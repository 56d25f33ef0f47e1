#pragma once

#include "UComponentUtils.h"
#include "UFendixControls.h"

// A clickable text (open the terms, go to the login page): an animated kit control with a hand
// cursor, a click ripple (no hover veil) and padding around its text. It draws no background
// and no underline of its own (underlining comes from the font). GUI thread only.
class TFendixLinkLabel : public TFendixAnimationControl
{
    Q_OBJECT
public:
    explicit TFendixLinkLabel(QWidget *AParent = nullptr);

    [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment V);
    [[nodiscard]] TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
    void SetVerticalAlignment(TVerticalAlignment V);
    [[nodiscard]] bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool V);

    void SetText(const QString &V) override;
    // Sizes the control to its text plus the padding and 2 pixels (rounded up).
    void AdjustBounds();

protected:
    void PaddingChanged() override;
    void DrawControl(QPainter &APainter) override;
    void Click() override;
    void enterEvent(QEnterEvent *AEvent) override;
    void leaveEvent(QEvent *AEvent) override;
    bool event(QEvent *AEvent) override;

private:
    TAlignment FAlignment = TAlignment::taLeftJustify;
    TVerticalAlignment FVerticalAlignment = TVerticalAlignment::tlTop;
    bool FAutoSize = false;
};
