#pragma once

#include "UComponentTypes.h"
#include "UFendixScaling.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QWidget>

class TFendixImageCollection;

// The most pixels a picture read from bytes (a server's picture, a file) may have: 16 M pixels,
// 64 MB decoded. A few kilobytes of a compressed picture can declare far more, and decoding
// them would take that memory, and the time, of whatever thread reads it.
inline constexpr qint64 kMaxPicturePixels = qint64(4096) * 4096;

// ABytes decoded as a picture of any format Qt reads. A null image when they are none, or when
// the picture has more than kMaxPicturePixels: a size its header declares is refused before any
// pixel is decoded. Any thread.
[[nodiscard]] QImage DecodeBoundedPicture(const QByteArray &ABytes);

// One picture of an image collection, or a picture file kept with the control, drawn at the
// screen's scale with the source of the collection item that suits it. A loaded picture wins
// over the collection for good. A picture of no size, or no picture, draws nothing. A press
// with any mouse button is reported like a label's. GUI thread only.
class TFendixImage : public QWidget, public IFendixScaleAware
{
    Q_OBJECT
public:
    explicit TFendixImage(QWidget *AParent = nullptr);

    [[nodiscard]] TFendixImageCollection *ImageCollection() const { return FImageCollection; }
    void SetImageCollection(TFendixImageCollection *V);
    [[nodiscard]] int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int V);
    [[nodiscard]] TImageDrawingType ImageDrawingType() const { return FImageDrawingType; }
    void SetImageDrawingType(TImageDrawingType V);
    // Loads the picture file AFile (its bytes are kept); a missing file clears the picture.
    void SetImageFile(const QString &AFile);
    // "(Loaded)" while a picture is loaded, else empty.
    [[nodiscard]] QString ImageFile() const { return FImageFile; }
    // Loads a picture from its file bytes (DecodeBoundedPicture); empty, unreadable or too large
    // a picture clears it.
    void LoadImageFromBytes(const QByteArray &ABytes);
    // Shows a picture already decoded (a large one off the GUI thread); a null one clears it.
    void SetImage(const QImage &AImage);
    [[nodiscard]] QByteArray ImageBytes() const { return FImageBytes; }

    // The picture's natural size and the collection source chosen for the scale (-1: none).
    [[nodiscard]] int ImageWidth() const { return FImageWidth; }
    [[nodiscard]] int ImageHeight() const { return FImageHeight; }
    [[nodiscard]] int DpiIndex() const { return FDpiIndex; }
    // Where the picture goes in the control; empty when nothing is drawn.
    [[nodiscard]] QRectF DestinationRect() const;
    // Whether a fitted or squeezed picture may be drawn larger than its largest source (true by
    // default). A small picture in a large control is blurred and blocky when enlarged; without
    // enlarging it is drawn at most at its largest source's size, centred.
    [[nodiscard]] bool Enlarges() const { return FEnlarges; }
    void SetEnlarges(bool V);

    void UpdateDpiIndex();
    void ScaleChanged(int AM, int AD) override;

signals:
    void Clicked();

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    void changeEvent(QEvent *AEvent) override;

private:
    void TakeNaturalSizeFromCollection();
    // The largest source's size in the control's pixels; empty without a picture.
    [[nodiscard]] QSizeF LargestSourceSize() const;

    QPointer<TFendixImageCollection> FImageCollection;
    int FImageWidth = 0;
    int FImageHeight = 0;
    int FImageIndex = 0;
    int FDpiIndex = 0;
    bool FUseImage = false;
    QImage FImage;
    QString FImageFile;
    QByteArray FImageBytes;
    TImageDrawingType FImageDrawingType = TImageDrawingType::idtNormal;
    bool FIsPressed = false;
    bool FEnlarges = true;
};
