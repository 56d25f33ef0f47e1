/*
 * Paints a text straight onto the widget in one of two ways: wrapped inside the whole box, or as a
 * single band centred in the height. Setters store the new value and then resize, repaint or both.
 * SetText and FontChanged reset the two cached measurements to -1, and paintEvent and TextAdvance
 * refill them when next needed. AdjustBounds measures afresh and touches neither cache.
 */
#include "UFendixLabels.h"

#include "UFendixPaint.h"

#include <QFontMetrics>
#include <QPainter>

TFendixLabel::TFendixLabel(QWidget *AParent) : TFendixGraphicControl(AParent)
{
    FColorsText.OnColorChanged = [this](TColorSet *, TColorStatusType, const QColor &) {
        if (!isHidden() && parentWidget())
            update();
    };
}

void TFendixLabel::SetText(const QString &V)
{
    if (V == FText)
        return;
    FText = V;
    FTextHeight = -1;
    FTextAdvance = -1;
    // isHidden() tells the label's own state, so a label whose window is merely not shown yet can
    // still be resized here.
    if (FAutoSize && !isHidden() && parentWidget())
        AdjustBounds();
    update();
}

void TFendixLabel::SetAutoSize(bool V)
{
    if (V != FAutoSize) {
        FAutoSize = V;
        if (V)
            AdjustBounds();
    }
    update();
}

void TFendixLabel::SetMultiLine(bool V)
{
    FMultiline = V;
    // Must be cleared before PlacementChanged, which would otherwise resize the label to its
    // unwrapped text.
    if (V && FAutoSize)
        FAutoSize = false;
    PlacementChanged();
}

void TFendixLabel::SetEllipsis(bool V)
{
    if (V == FEllipsis)
        return;
    FEllipsis = V;
    if (V && FAutoSize)
        FAutoSize = false;
    PlacementChanged();
}

void TFendixLabel::SetColorsText(const TColorSet &V)
{
    FColorsText.Assign(V);
    update();
}

void TFendixLabel::AdjustBounds()
{
    if (!parentWidget())
        return;
    const QSizeF measured = MeasureText(FGpFont, FText);
    // Rounding up keeps the last fraction of a glyph inside: a text of 40.2 by 15 gives 41 by 15.
    const QSize size(TComponentUtil::RoundUp(measured.width()),
                     TComponentUtil::RoundUp(measured.height()));
    if (size != this->size())
        resize(size);
}

QColor TFendixLabel::CurrentTextColor() const
{
    return isEnabled() ? FColorsText.Normal() : FColorsText.Disabled();
}

void TFendixLabel::ApplyStyleValues(const TStyleValues &AValues)
{
    if (AValues.Font.Family || AValues.Font.PixelSize || AValues.Font.Styles) {
        QFont f = font();
        ApplyFontValues(f, AValues.Font);
        setFont(f);
    }
    ApplyStateColors(FColorsText, AValues.Colors[TStylePart::spText]);
    update();
}

void TFendixLabel::ApplyLocaleTexts(const TLocaleLookup &AText)
{
    if (FTextLocaleId.isEmpty())
        return;
    const QString text = AText(FTextLocaleId);
    // A key without a translation leaves the current text in place.
    if (!text.isEmpty())
        SetText(text);
}

void TFendixLabel::ScaleChanged(int AM, int AD)
{
    Q_UNUSED(AM);
    Q_UNUSED(AD);
    FScaleAdopted = true;
    update();
}

void TFendixLabel::ParentChanged()
{
    TFendixGraphicControl::ParentChanged();
    update();
}

int TFendixLabel::TextAdvance() const
{
    if (FTextAdvance < 0)
        FTextAdvance = QFontMetrics(font()).horizontalAdvance(FText);
    return FTextAdvance;
}

void TFendixLabel::FontChanged()
{
    FTextHeight = -1;
    FTextAdvance = -1;
    if (FAutoSize)
        AdjustBounds();
}

void TFendixLabel::paintEvent(QPaintEvent *AEvent)
{
    Q_UNUSED(AEvent);
    QPainter painter(this);
    SetTextRendering(painter, FTextRenderingType);
    painter.setFont(FGpFont);
    painter.setPen(CurrentTextColor());
    TTextBoxFormat format;
    format.Horizontal = HorizontalFlag(FAlignment);
    format.Ellipsis = FEllipsis;
    if (FMultiline) {
        format.Vertical = VerticalFlag(FVerticalAlignment);
        format.WordWrap = true;
        DrawTextInBox(painter, QRectF(rect()), FText, format);
        return;
    }
    // One line: a band of the text's height, centred in the label.
    if (FTextHeight < 0)
        FTextHeight = MeasureText(FGpFont, FText).height();
    // The division is in floating point: height 20 and text 15 start the band at 2.5. A text
    // taller than the label gets a negative start and overflows equally above and below.
    DrawTextInBox(painter, QRectF(0, (height() - FTextHeight) / 2, width(), FTextHeight), FText,
                  format);
}
