#pragma once

#include "UComponentUtils.h"
#include "UFendixControls.h"
#include "UFendixLabels.h"

// A clickable text (open the terms, go to the login page): an animated kit control with a hand
// cursor, a click ripple (no hover veil) and padding around its text. It draws no background
// and no underline of its own (underlining comes from the font). GUI thread only.
class TFendixLinkLabel : public TFendixAnimationControl, public TTextPlacement<TFendixLinkLabel>
{
    Q_OBJECT
public:
    explicit TFendixLinkLabel(QWidget *AParent = nullptr);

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
};
