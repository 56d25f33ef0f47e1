#pragma once

#include "UColorCollections.h"
#include "UComponentTypes.h"
#include "UComponentUtils.h"
#include "UFendixControls.h"
#include "UFendixKitInterfaces.h"
#include "UFendixScaling.h"

#include <QWidget>

// Where a text control (label, link label) puts its text in its box, and whether the box takes
// the text's size. A change lays the control out again: sized to its text while AutoSize is on,
// and repainted. TControl has AdjustBounds and update.
template <class TControl> class TTextPlacement
{
public:
    [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment V)
    {
        if (V == FAlignment)
            return;
        FAlignment = V;
        PlacementChanged();
    }
    [[nodiscard]] TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
    void SetVerticalAlignment(TVerticalAlignment V)
    {
        if (V == FVerticalAlignment)
            return;
        FVerticalAlignment = V;
        PlacementChanged();
    }
    [[nodiscard]] bool AutoSize() const { return FAutoSize; }

protected:
    ~TTextPlacement() = default;
    void PlacementChanged()
    {
        auto &control = static_cast<TControl &>(*this);
        if (FAutoSize)
            control.AdjustBounds();
        control.update();
    }

    TAlignment FAlignment = TAlignment::taLeftJustify;
    TVerticalAlignment FVerticalAlignment = TVerticalAlignment::tlTop;
    bool FAutoSize = false;
};

// The plain text of every window: captions, values, counters, descriptions. It draws its text
// over whatever its parent painted (no background of its own) in the font and text colours of
// its style id, with the text of its locale key. It is not a kit control: no focus, only the
// text colour set (normal and disabled are drawn), and a press with any mouse button closes
// the form's drop-down lists and is reported to the parent as a click.
//
// A single-line label is always centred vertically in its height; the vertical alignment
// shows only with MultiLine. AutoSize makes the label as large as its unbounded text; turning
// MultiLine or Ellipsis on turns AutoSize off. Presses, clicks and scale: TFendixGraphicControl.
// GUI thread only.
class TFendixLabel : public TFendixGraphicControl,
                     public TTextPlacement<TFendixLabel>,
                     public IFendixStyled,
                     public IFendixTranslatable
{
    Q_OBJECT
public:
    explicit TFendixLabel(QWidget *AParent = nullptr);

    [[nodiscard]] QString Text() const { return FText; }
    void SetText(const QString &V);
    void SetAutoSize(bool V);
    [[nodiscard]] bool MultiLine() const { return FMultiline; }
    void SetMultiLine(bool V);
    [[nodiscard]] bool Ellipsis() const { return FEllipsis; }
    void SetEllipsis(bool V);

    [[nodiscard]] TColorSet &ColorsText() { return FColorsText; }
    [[nodiscard]] const TColorSet &ColorsText() const { return FColorsText; }
    void SetColorsText(const TColorSet &V);

    [[nodiscard]] QString StyleId() const override { return FStyleId; }
    void SetStyleId(const QString &V) { FStyleId = V; }
    [[nodiscard]] QString TextLocaleId() const { return FTextLocaleId; }
    void SetTextLocaleId(const QString &V) { FTextLocaleId = V; }

    // Sizes the label to its measured text (rounded up) when it is parented.
    void AdjustBounds();
    // The width of the text on one line in the label's font (its font metrics' advance), kept
    // until the text or the font changes: layouts that fit a label to its text ask often.
    [[nodiscard]] int TextAdvance() const;
    // The text colour of the current state (disabled or normal).
    [[nodiscard]] QColor CurrentTextColor() const;

    [[nodiscard]] TStyleClass StyleClass() const override { return TStyleClass::scLabel; }
    void ApplyStyleValues(const TStyleValues &AValues) override;
    void ApplyLocaleTexts(const TLocaleLookup &AText) override;
    void ScaleChanged(int AM, int AD) override;

protected:
    void ParentChanged() override;
    void FontChanged() override;
    void paintEvent(QPaintEvent *AEvent) override;

private:
    QString FText;
    QString FStyleId;
    QString FTextLocaleId;
    TColorSet FColorsText;
    bool FMultiline = false;
    bool FEllipsis = false;
    double FTextHeight = -1;       // measured text height, kept until the text or font changes
    mutable int FTextAdvance = -1; // TextAdvance, kept as long
};
