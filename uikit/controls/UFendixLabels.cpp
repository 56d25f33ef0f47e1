#include "UFendixLabels.h"

#include "ULifetimes.h"

#include "UFendixControls.h"
#include "UFendixKitHost.h"
#include "UFendixPaint.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

void ReportGraphicPress(QWidget *AWidget, const QPoint &ALocalPos)
{
    if (QWidget *form = TopLevelKitForm(AWidget))
        QCoreApplication::postEvent(form, new TCloseDropDownsEvent(AWidget));
    SendClickReport(AWidget, ALocalPos);
}

bool FocusGraphicParent(QWidget *AWidget)
{
    const TLifetimeToken guard = TLifetimeToken::Of(AWidget);
    QWidget *parent = AWidget ? AWidget->parentWidget() : nullptr;
    if (!parent)
        return guard.IsAlive();
    if (qobject_cast<TFendixControl *>(parent)) {
        if (TFendixControl::CanControlFocus(parent))
            parent->setFocus(Qt::MouseFocusReason);
    } else if (parent->isVisible() && parent->isEnabled()) {
        parent->setFocus(Qt::MouseFocusReason);
    }
    return guard.IsAlive();
}

TFendixLabel::TFendixLabel(QWidget *AParent) : QWidget(AParent)
{
    setFocusPolicy(Qt::NoFocus);
    FGpFont = TFendixControl::GetGpFont(font(), {}, 0);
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

void TFendixLabel::SetTextRenderingType(TTextRenderingType V)
{
    FTextRenderingType = V;
    update();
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

// Unlike a kit control, a label looks only at its parent's own scale factor.
void TFendixLabel::AdoptParentScale()
{
    FScaleAdopted = true;
    if (const QWidget *parent = parentWidget())
        AdoptScaleFactor(this, ScaleFactorOf(parent), 100000);
}

bool TFendixLabel::event(QEvent *AEvent)
{
    switch (AEvent->type()) {
    case QEvent::ParentChange:
        AdoptParentScale();
        update();
        break;
    case QEvent::Polish:
        if (!FScaleAdopted)
            AdoptParentScale();
        break;
    case QEvent::FontChange:
        FGpFont = TFendixControl::GetGpFont(font(), {}, 0);
        FTextHeight = -1;
        if (FAutoSize)
            AdjustBounds();
        update();
        break;
    case QEvent::EnabledChange:
        update();
        break;
    default:
        break;
    }
    return QWidget::event(AEvent);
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
    DrawTextInBox(painter, QRectF(0, (height() - FTextHeight) / 2, width(), FTextHeight), FText,
                  format);
}

void TFendixLabel::mousePressEvent(QMouseEvent *AEvent)
{
    AEvent->accept();
    FPress.Press(AEvent);
    ReportGraphicPress(this, AEvent->position().toPoint());
}

void TFendixLabel::mouseReleaseEvent(QMouseEvent *AEvent)
{
    AEvent->accept();
    if (FPress.Release(*this, AEvent))
        Click();
}

void TFendixLabel::Click()
{
    if (FocusGraphicParent(this))
        emit Clicked();
}
