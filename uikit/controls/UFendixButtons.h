#pragma once

#include "UComponentUtils.h"
#include "UFendixControls.h"

#include <QMargins>

#include <optional>

// The push button of every window: a filled rounded face with an optional border, an optional
// image left of, right of, above, below or instead of the caption, and hover and click
// feedback from the animations. A button is a plain, check, radio or drop-down button; radio
// buttons of one group number exclude each other across the whole window, nested panels
// included. ModalResult and ModalResultUse are data: popups read them (their OK button; a
// clicked button with ModalResultUse ends its popup with its ModalResult). GUI thread only.
enum class TFendixButtonType { fbtNormal, fbtCheck, fbtRadio, fbtDropdown };

class TFendixButton : public TFendixAnimationControl
{
    Q_OBJECT
public:
    explicit TFendixButton(QWidget *AParent = nullptr);

    [[nodiscard]] TFendixButtonType ButtonType() const { return FButtonType; }
    void SetButtonType(TFendixButtonType V);
    [[nodiscard]] bool Checked() const { return FChecked; }
    // Only check and radio buttons take it; checking a radio button unchecks the rest of its
    // group in the window. Fires nothing.
    void SetChecked(bool V);
    [[nodiscard]] int RadioGroup() const { return FRadioGroup; }
    void SetRadioGroup(int V);
    [[nodiscard]] Qt::PenStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(Qt::PenStyle V);
    [[nodiscard]] TImageAlignment ImageAlignment() const { return FImageAlignment; }
    void SetImageAlignment(TImageAlignment V);
    // Design pixels.
    [[nodiscard]] QMargins ImageMargins() const { return FImageMargins; }
    void SetImageMargins(const QMargins &V);
    [[nodiscard]] TAlignment ContentAlignment() const { return FContentAlignment; }
    void SetContentAlignment(TAlignment V);
    [[nodiscard]] TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult V) { FModalResult = V; }
    [[nodiscard]] bool ModalResultUse() const { return FModalResultUse; }
    void SetModalResultUse(bool V) { FModalResultUse = V; }

    // Disabled, else checked, else focused, else normal: hovered and pressed looks come from
    // the animations only.
    [[nodiscard]] TColorStatusType ColorStatus() const override;
    [[nodiscard]] TStyleClass StyleClass() const override { return TStyleClass::scButton; }
    void ApplyStyleValues(const TStyleValues &AValues) override;

    void SetText(const QString &V) override;
    void SetImageCollection(TFendixImageCollection *V) override;
    void SetImageIndex(int V) override;
    void SetImageIndexDisabled(int V) override;
    void ScaleChanged(int AM, int AD) override;

    // Where the image and the caption go at the current size and scale (the image rectangle is
    // empty without an image; the caption box is empty when no caption is drawn). Computed
    // once and kept until the size, scale, font, text, picture or placement changes.
    struct TLayout
    {
        QRectF ImageBox;
        QRectF CaptionBox;
        Qt::Alignment CaptionAlignment = Qt::AlignLeft;
        int ImageIndex = -1;
    };
    [[nodiscard]] TLayout Layout() const;

protected:
    void DrawControl(QPainter &APainter) override;
    void Click() override;
    bool event(QEvent *AEvent) override;

private:
    [[nodiscard]] int CurrentImageIndex() const;
    [[nodiscard]] TLayout ComputeLayout() const;
    void InvalidateLayout();

    QMargins FImageMargins;
    TImageAlignment FImageAlignment = TImageAlignment::iaLeft;
    TFendixButtonType FButtonType = TFendixButtonType::fbtNormal;
    bool FChecked = false;
    int FRadioGroup = 0;
    Qt::PenStyle FBorderStyle = Qt::SolidLine;
    TModalResult FModalResult = ModalResults::mrNone;
    bool FModalResultUse = false;
    TAlignment FContentAlignment = TAlignment::taCenter;
    mutable std::optional<TLayout> FLayout;
};

// Unchecks every radio button of AGroup below AContainer except AExcept.
void UncheckRadioGroup(QWidget *AContainer, int AGroup, const TFendixButton *AExcept);
// True when a button of AGroup other than AExcept is checked among the direct children of
// AContainer or of one of its ancestors (other subtrees are not searched).
[[nodiscard]] bool IsRadioGroupChecked(QWidget *AContainer, int AGroup,
                                       const TFendixButton *AExcept);
