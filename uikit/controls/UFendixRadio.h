#pragma once

#include "UComponentUtils.h"
#include "UFendixControls.h"

#include <QMargins>

#include <functional>

// The radio button of list rows: a ring 20 design pixels wide, a dot while checked, the caption
// beside it. Radio buttons whose Group texts are equal (case-sensitive, after trimming) exclude
// each other across the whole window, nested frames included; an empty group is a group too.
// A click never unchecks. States drawn: disabled, checked, focused, normal. GUI thread only.
class TFendixRadio : public TFendixAnimationControl
{
    Q_OBJECT
public:
    explicit TFendixRadio(QWidget *AParent = nullptr);

    [[nodiscard]] bool Checked() const { return FChecked; }
    // When different: stores and repaints; when now checked, unchecks the rest of the group in
    // the window (each emits its own CheckChanged), then emits CheckChanged.
    void SetChecked(bool V);
    [[nodiscard]] QString Group() const { return FGroup; }
    // Trimmed of leading and trailing spaces and control characters.
    void SetGroup(const QString &V);
    // taLeftJustify puts the caption left of the ring, taRightJustify (and taCenter) right.
    [[nodiscard]] TAlignment TextAlignment() const { return FTextAlignment; }
    void SetTextAlignment(TAlignment V);
    // Kept and copied; the drawing does not use it.
    [[nodiscard]] QMargins TextMargin() const { return FTextMargin; }
    void SetTextMargin(const QMargins &V) { FTextMargin = V; }
    [[nodiscard]] bool ShowText() const { return FShowText; }
    void SetShowText(bool V);
    [[nodiscard]] quint32 TextSpacing() const { return FTextSpacing; }
    void SetTextSpacing(quint32 V);

    [[nodiscard]] QRectF RingRect() const;
    [[nodiscard]] QRectF AnimationCircle() const;

    [[nodiscard]] TColorStatusType ColorStatus() const override;
    [[nodiscard]] TStyleClass StyleClass() const override { return TStyleClass::scRadio; }
    [[nodiscard]] QPainterPath GetClipPath() const override;
    [[nodiscard]] QRectF GetAnimationBounds() const override;
    void Assign(const TFendixControl &ASource) override;

signals:
    void CheckChanged();

protected:
    void DrawControl(QPainter &APainter) override;
    void Click() override;

private:
    bool FChecked = false;
    TAlignment FTextAlignment = TAlignment::taLeftJustify;
    QMargins FTextMargin;
    QString FGroup;
    bool FShowText = true;
    quint32 FTextSpacing = 6;
};
