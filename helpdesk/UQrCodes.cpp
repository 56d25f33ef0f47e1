/*
 * Encodes a text into a small image of one pixel per module and lets the box enlarge it when
 * painting. SetText encodes once and keeps the image; paintEvent only scales it through
 * QrCodeRect, so a resize needs no new encoding.
 */
#include "UQrCodes.h"

#include <QPainter>

#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <memory>

QImage EncodeQrCode(const QString &AText, int AQuietZone)
{
    const QByteArray bytes = AText.toUtf8();
    if (bytes.isEmpty())
        return {};
    // Version 0 lets libqrencode pick the smallest version that fits. The result is the library's
    // own allocation, hence QRcode_free as the deleter.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(bytes.size()),
                          reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code)
        return {};
    // A negative zone counts as none. The smallest code, 21 modules, with the default zone of 4
    // becomes 29 pixels a side.
    const int quiet = std::max(AQuietZone, 0);
    const int side = code->width + 2 * quiet;
    QImage image(side, side, QImage::Format_Grayscale8);
    // A new QImage has undefined pixels; the fill makes the quiet zone and the light modules
    // white, so the loop writes only dark ones.
    image.fill(255);
    for (int y = 0; y < code->width; ++y) {
        uchar *line = image.scanLine(y + quiet);
        for (int x = 0; x < code->width; ++x) {
            // The lowest bit of each module's byte says dark.
            if ((code->data[y * code->width + x] & 1) != 0)
                line[x + quiet] = 0;
        }
    }
    return image;
}

QRectF QrCodeRect(const QSizeF &ABoxSize, const QSize &ACodeSize)
{
    if (ACodeSize.isEmpty() || ABoxSize.isEmpty())
        return {};
    // Comparing the box's sides alone suffices because QR codes are square. A 300 by 100 box with
    // a 25-module code scales by 4, to 100 by 100.
    const double scale = ABoxSize.width() < ABoxSize.height()
                             ? ABoxSize.width() / ACodeSize.width()
                             : ABoxSize.height() / ACodeSize.height();
    return {0, 0, std::trunc(ACodeSize.width() * scale), std::trunc(ACodeSize.height() * scale)};
}

TQrCodeBox::TQrCodeBox(QWidget *AParent) : QWidget(AParent) {}

void TQrCodeBox::SetText(const QString &AText)
{
    FText = AText;
    FCode = EncodeQrCode(AText);
    update();
}

void TQrCodeBox::paintEvent(QPaintEvent *AEvent)
{
    Q_UNUSED(AEvent);
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (FCode.isNull())
        return;
    // Smoothing would blend neighbouring modules into grey edges.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QrCodeRect(QSizeF(size()), FCode.size()), FCode);
}
