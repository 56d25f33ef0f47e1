#pragma once

#include "UComponentUtils.h"
#include "UFendixControls.h"

#include <QMargins>

#include <functional>

// A lighter button whose image and caption are placed independently by margins, and whose
// face the owner may draw itself (the left menu's store-management button). Radio buttons
// exclude each other by group name across the window. Checked, type and margin changes show
// at the next paint. GUI thread only.
enum class TDrawButtonType { dbtNormal, dbtCheck, dbtRadio };

class TFendixDrawButton : public TFendixAnimationControl
{
    Q_OBJECT
public:
    // Called after the face is filled and bordered; setting AHandled ends the drawing there.
    using TOnCustomDrawButton = std::function<void(TFendixDrawButton *ASender, QPainter &APainter,
                                                   const QRectF &ABoundRect, bool &AHandled)>;

    explicit TFendixDrawButton(QWidget *AParent = nullptr);

    [[nodiscard]] TDrawButtonType ButtonType() const { return FButtonType; }
    void SetButtonType(TDrawButtonType V);
    [[nodiscard]] bool Checked() const { return FChecked; }
    void SetChecked(bool V);
    [[nodiscard]] QString RadioGroup() const { return FRadioGroup; }
    void SetRadioGroup(const QString &V);
    [[nodiscard]] Qt::PenStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(Qt::PenStyle V);
    [[nodiscard]] TAlignment ImageAlignment() const { return FImageAlignment; }
    void SetImageAlignment(TAlignment V);
    [[nodiscard]] TAlignment TextAlignment() const { return FTextAlignment; }
    void SetTextAlignment(TAlignment V);
    // Design pixels.
    [[nodiscard]] QMargins ImageMargins() const { return FImageMargins; }
    void SetImageMargins(const QMargins &V) { FImageMargins = V; }
    [[nodiscard]] QMargins TextMargins() const { return FTextMargins; }
    void SetTextMargins(const QMargins &V) { FTextMargins = V; }

    [[nodiscard]] TColorStatusType ColorStatus() const override;
    [[nodiscard]] TStyleClass StyleClass() const override { return TStyleClass::scButton; }
    void ApplyStyleValues(const TStyleValues &AValues) override;

    // The image box at the current size and scale (empty without an image) and the caption box.
    [[nodiscard]] QRectF ImageBox() const;
    [[nodiscard]] QRectF CaptionBox() const;

    TOnCustomDrawButton OnCustomDrawButton;

protected:
    void DrawControl(QPainter &APainter) override;
    void Click() override;

private:
    void UncheckGroup();

    Qt::PenStyle FBorderStyle = Qt::SolidLine;
    TDrawButtonType FButtonType = TDrawButtonType::dbtNormal;
    bool FChecked = false;
    TAlignment FImageAlignment = TAlignment::taLeftJustify;
    QMargins FImageMargins;
    QString FRadioGroup;
    TAlignment FTextAlignment = TAlignment::taCenter;
    QMargins FTextMargins;
};
