#include "UFendixBevels.h"

#include <QPainter>

TFendixBevel::TFendixBevel(QWidget *AParent) : QWidget(AParent)
{
    const QColor line = ColorFromTColor(0x00EBEBEB);
    FColorsBorder.SetNormal(line);
    FColorsBorder.SetDisabled(line);
    FColorsBorder.OnColorChanged = [this](TColorSet *, TColorStatusType, const QColor &) {
        if (!isHidden() && parentWidget())
            update();
    };
    setFocusPolicy(Qt::NoFocus);
    resize(100, FBorderWidth);
    AdjustSize();
}

void TFendixBevel::SetAlign(TAlign V)
{
    if (V == FAlign)
        return;
    FAlign = V;
    AdjustSize();
    update();
}

void TFendixBevel::SetBorderWidth(int V)
{
    FBorderWidth = V;
    AdjustSize();
    update();
}

void TFendixBevel::SetColorsBorder(const TColorSet &V)
{
    FColorsBorder.Assign(V);
    update();
}

void TFendixBevel::AdjustSize()
{
    const int thickness = qMax(0, FBorderWidth);
    if (FAlign == TAlign::alLeft || FAlign == TAlign::alRight) {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        setFixedWidth(thickness);
    } else {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        setFixedHeight(thickness);
    }
}

void TFendixBevel::ApplyStyleValues(const TStyleValues &AValues)
{
    ApplyStateColors(FColorsBorder, AValues.Colors[TStylePart::spBorder]);
    update();
}

void TFendixBevel::paintEvent(QPaintEvent *AEvent)
{
    Q_UNUSED(AEvent);
    QPainter painter(this);
    painter.fillRect(rect(), isEnabled() ? FColorsBorder.Normal() : FColorsBorder.Disabled());
}

void TFendixBevel::changeEvent(QEvent *AEvent)
{
    QWidget::changeEvent(AEvent);
    if (AEvent->type() == QEvent::EnabledChange)
        update();
}
