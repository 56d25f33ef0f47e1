#pragma once

// QR codes of a text (libqrencode) and the box that shows one. GUI thread only for the box; the
// encoding runs on any thread.

#include <QImage>
#include <QRectF>
#include <QString>
#include <QWidget>

// AText (as UTF-8, without a byte-order mark) as a QR code of error-correction level M: one
// pixel per module, black on white, with a quiet zone of AQuietZone modules all round. A null
// image when the text is empty or too long for a QR code.
[[nodiscard]] QImage EncodeQrCode(const QString &AText, int AQuietZone = 4);

// Where a code of ACodeSize is drawn in a box of ABoxSize: scaled by the box's shorter side, from
// its top-left corner (truncated to whole pixels). Empty for an empty code.
[[nodiscard]] QRectF QrCodeRect(const QSizeF &ABoxSize, const QSize &ACodeSize);

// A white box with a QR code drawn in it, module edges kept sharp (no smoothing): a phone's
// camera reads it at any size.
class TQrCodeBox final : public QWidget
{
    Q_OBJECT
public:
    explicit TQrCodeBox(QWidget *AParent = nullptr);

    // The code of AText (none: the box stays white).
    void SetText(const QString &AText);
    [[nodiscard]] QString Text() const { return FText; }
    [[nodiscard]] const QImage &Code() const { return FCode; }

protected:
    void paintEvent(QPaintEvent *AEvent) override;

private:
    QString FText;
    QImage FCode;
};
