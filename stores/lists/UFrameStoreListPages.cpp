#include "UFrameStoreListPages.h"

#include "UFendixButtons.h"
#include "UFrmToastMessage.h"
#include "ULocales.h"

#include <QPainter>

TFrameStoreListPage::TFrameStoreListPage(QWidget *AParent) : TFendixContentFrame(AParent) {}

namespace StoreListParts {

void ShowToast(const QString &AKey, TToastType AType)
{
    TFrmToastMessage::ShowToast(TFendixFormBase::MainForm(), LocaleText(AKey), AType);
}

TFendixButton *Button(QWidget *AParent, const char *AStyleId, const char *AName, const char *AKey,
                      const char *ADesign)
{
    auto *button = new TFendixButton(AParent);
    button->setObjectName(QLatin1String(AName));
    button->SetStyleId(QLatin1String(AStyleId));
    button->SetTextLocaleId(QLatin1String(AKey));
    button->SetText(QString::fromUtf8(ADesign));
    return button;
}

namespace {

QImage RoundIcon(int ASizePx, bool AError)
{
    QImage image(ASizePx * 2, ASizePx * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(1, 1, ASizePx - 2, ASizePx - 2);
    const QColor mark = AError ? QColor(255, 255, 255) : QColor(140, 140, 140);
    if (AError) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(235, 64, 52));
        painter.drawEllipse(box);
    } else {
        painter.setPen(QPen(mark, 1.4));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    // The stroke and the dot: "!" from the top, "i" from the bottom.
    const double cx = ASizePx / 2.0;
    const double unit = ASizePx / 16.0;
    painter.setPen(QPen(mark, 1.8 * unit, Qt::SolidLine, Qt::RoundCap));
    const double strokeTop = AError ? 4 * unit : 7.5 * unit;
    const double strokeBottom = AError ? 9 * unit : 12 * unit;
    painter.drawLine(QPointF(cx, strokeTop), QPointF(cx, strokeBottom));
    const double dot = AError ? 12 * unit : 4.5 * unit;
    painter.drawPoint(QPointF(cx, dot));
    return image;
}

} // namespace

QImage ErrorIcon(int ASizePx)
{
    return RoundIcon(ASizePx, true);
}

QImage InfoIcon(int ASizePx)
{
    return RoundIcon(ASizePx, false);
}

} // namespace StoreListParts
