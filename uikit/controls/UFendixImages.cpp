/*
 * Decodes pictures under a pixel limit and shows one in a widget, taken either from a loaded image
 * or from an item of an image collection. The setters record the picture and its natural size,
 * then UpdateDpiIndex picks the collection source for the current scale, and paintEvent draws into
 * the rectangle DestinationRect computes. While FUseImage is set, neither the natural size nor the
 * source comes from the collection. The natural size has to be in place before UpdateDpiIndex
 * runs, since idtNormal derives the pixels it needs from it.
 */
#include "UFendixImages.h"

#include "UComponentUtils.h"
#include "UFendixImageCollections.h"
#include "UFendixLabels.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

QImage DecodeBoundedPicture(const QByteArray &ABytes)
{
    if (ABytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(ABytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    const auto isTooLarge = [](const QSize &ASize) {
        // The product is taken in 64 bits, as 65536 by 65536 would overflow an int. A picture of
        // exactly 4096 by 4096 still passes.
        return qint64(ASize.width()) * qint64(ASize.height()) > kMaxPicturePixels;
    };
    // A reader that cannot tell the size before decoding stays within Qt's own allocation
    // limit; the size decoded is checked then.
    const QSize declared = reader.size();
    if (declared.isValid() && isTooLarge(declared))
        return {};
    QImage image = reader.read();
    if (image.isNull() || isTooLarge(image.size()))
        return {};
    return image;
}

TFendixImage::TFendixImage(QWidget *AParent) : QWidget(AParent)
{
    setFocusPolicy(Qt::NoFocus);
}

// The first source stands for the picture's size at scale 1. Without an item or without sources
// the previous size stays.
void TFendixImage::TakeNaturalSizeFromCollection()
{
    const TFendixImageCollection::TItem *item =
        FImageCollection ? FImageCollection->Item(FImageIndex) : nullptr;
    if (item && !item->Sources.isEmpty()) {
        FImageWidth = item->Sources.first().width();
        FImageHeight = item->Sources.first().height();
    }
}

void TFendixImage::SetImageCollection(TFendixImageCollection *V)
{
    FImageCollection = V;
    if (!V)
        return;
    if (!FUseImage)
        TakeNaturalSizeFromCollection();
    UpdateDpiIndex();
    update();
}

void TFendixImage::SetImageIndex(int V)
{
    FImageIndex = V;
    if (!FUseImage)
        TakeNaturalSizeFromCollection();
    UpdateDpiIndex();
    update();
}

void TFendixImage::SetImageDrawingType(TImageDrawingType V)
{
    FImageDrawingType = V;
    UpdateDpiIndex();
    update();
}

void TFendixImage::SetImageFile(const QString &AFile)
{
    FImageFile.clear();
    QFile file(AFile);
    if (!AFile.isEmpty() && file.open(QIODevice::ReadOnly)) {
        LoadImageFromBytes(file.readAll());
    } else {
        // FUseImage is left as it is, so after an earlier load the control goes blank instead of
        // returning to the collection.
        FImageBytes.clear();
        FImage = QImage();
        FImageWidth = 0;
        FImageHeight = 0;
    }
    update();
}

void TFendixImage::LoadImageFromBytes(const QByteArray &ABytes)
{
    FImageBytes = ABytes;
    FImage = DecodeBoundedPicture(ABytes);
    if (FImage.isNull()) {
        FImageWidth = 0;
        FImageHeight = 0;
        FImageFile.clear();
    } else {
        FUseImage = true;
        FImageWidth = FImage.width();
        FImageHeight = FImage.height();
        FImageFile = QStringLiteral("(Loaded)");
    }
    UpdateDpiIndex();
    update();
}

void TFendixImage::SetImage(const QImage &AImage)
{
    // No file bytes belong to a picture that arrives decoded, so those of an earlier load are
    // dropped.
    FImageBytes.clear();
    FImage = AImage;
    FUseImage = !FImage.isNull();
    FImageWidth = FImage.width();
    FImageHeight = FImage.height();
    FImageFile = FUseImage ? QStringLiteral("(Loaded)") : QString();
    UpdateDpiIndex();
    update();
}

// Takes the first source with enough pixels, compared by area, so the item's sources have to run
// from small to large. A 24 by 24 picture drawn as idtNormal at scale 1.5 needs 1.5 * (24 * 24 *
// 1.5) = 1296 pixels: of square sources with sides 24, 36 and 48, the one of 36 (index 1) is
// taken. The index stays -1 while a loaded picture is used or the item has no sources.
void TFendixImage::UpdateDpiIndex()
{
    FDpiIndex = -1;
    if (FUseImage)
        return;
    const TFendixImageCollection::TItem *item =
        FImageCollection ? FImageCollection->Item(FImageIndex) : nullptr;
    if (!item || item->Sources.isEmpty())
        return;
    const double s = ScaleFactorOf(this);
    const bool natural = FImageDrawingType == TImageDrawingType::idtNormal;
    const double w = natural ? FImageWidth : width();
    const double h = natural ? FImageHeight : height();
    const double needed = KitRound(s * (w * h * s));
    // The last source is the fallback when none has enough pixels.
    FDpiIndex = static_cast<int>(item->Sources.size()) - 1;
    for (int i = 0; i < item->Sources.size(); ++i) {
        const QImage &source = item->Sources[i];
        if (needed - double(source.width()) * double(source.height()) < 1) {
            FDpiIndex = i;
            break;
        }
    }
}

QRectF TFendixImage::DestinationRect() const
{
    const double W = width();
    const double H = height();
    const double iw = FImageWidth;
    const double ih = FImageHeight;
    QRectF result;
    switch (FImageDrawingType) {
    case TImageDrawingType::idtNormal: {
        const double s = ScaleFactorOf(this);
        const double w = KitRound(iw * s);
        const double h = KitRound(ih * s);
        // A picture larger than the control gets a negative origin and is cropped evenly by the
        // widget's edges.
        result = QRectF((W - w) / 2, (H - h) / 2, w, h);
        break;
    }
    case TImageDrawingType::idtSqueeze:
        result = QRectF(0, 0, W, H);
        break;
    case TImageDrawingType::idtFitAspect: {
        // A picture of no size has no aspect: nothing is drawn (and nothing divided).
        if (iw <= 0 || ih <= 0)
            return {};
        // w is the width at the control's full height, h the height at its full width. A 200 by
        // 100 picture in a 100 by 100 control gives w = 200 and h = 50; w is too wide, so the
        // result is 100 by 50 at (0, 25). When neither is too large, the picture fits exactly.
        const double w = iw * H / ih;
        const double h = ih * W / iw;
        QSizeF size(w, h);
        if (w > W)
            size = QSizeF(W, h);
        else if (h > H)
            size = QSizeF(w, H);
        result = QRectF(KitRound((W - size.width()) / 2), KitRound((H - size.height()) / 2),
                        size.width(), size.height());
        break;
    }
    }
    if (!FEnlarges && FImageDrawingType != TImageDrawingType::idtNormal) {
        const QSizeF largest = LargestSourceSize();
        if (!largest.isEmpty()
            && (result.width() > largest.width() || result.height() > largest.height())) {
            // The rectangle's proportions are kept, not the picture's: one squeezed into 300 by
            // 100 whose largest source is 100 by 100 is drawn at about 100 by 33.
            const QSizeF size = result.size().scaled(largest, Qt::KeepAspectRatio);
            result = QRectF(KitRound((W - size.width()) / 2), KitRound((H - size.height()) / 2),
                            size.width(), size.height());
        }
    }
    if (result.width() <= 0 || result.height() <= 0)
        return {};
    return result;
}

void TFendixImage::SetEnlarges(bool V)
{
    FEnlarges = V;
    update();
}

QSizeF TFendixImage::LargestSourceSize() const
{
    QSize pixels;
    if (FUseImage || !FImage.isNull()) {
        pixels = FImage.size();
    } else if (const TFendixImageCollection::TItem *item =
                   FImageCollection ? FImageCollection->Item(FImageIndex) : nullptr) {
        for (const QImage &source : item->Sources)
            if (source.width() * source.height() > pixels.width() * pixels.height())
                pixels = source.size();
    }
    // Source pixels become widget units: at a device pixel ratio of 2, a source 200 pixels wide
    // counts as 100.
    return QSizeF(pixels) / devicePixelRatioF();
}

void TFendixImage::paintEvent(QPaintEvent *AEvent)
{
    Q_UNUSED(AEvent);
    const QRectF target = DestinationRect();
    if (target.isEmpty())
        return;
    const QImage *picture = nullptr;
    if (FUseImage || !FImage.isNull()) {
        picture = &FImage;
    } else if (FImageCollection && FDpiIndex >= 0) {
        // The item is looked up again on each paint, so the stored index is checked against the
        // sources it has now.
        const TFendixImageCollection::TItem *item = FImageCollection->Item(FImageIndex);
        if (item && FDpiIndex < item->Sources.size())
            picture = &item->Sources[FDpiIndex];
    }
    if (!picture || picture->isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawImage(target, *picture);
}

void TFendixImage::resizeEvent(QResizeEvent *AEvent)
{
    QWidget::resizeEvent(AEvent);
    // idtNormal chooses by the natural size, which a resize does not change.
    if (FImageDrawingType != TImageDrawingType::idtNormal)
        UpdateDpiIndex();
    update();
}

void TFendixImage::ScaleChanged(int AM, int AD)
{
    Q_UNUSED(AM);
    Q_UNUSED(AD);
    UpdateDpiIndex();
    update();
}

void TFendixImage::changeEvent(QEvent *AEvent)
{
    QWidget::changeEvent(AEvent);
    if (AEvent->type() == QEvent::EnabledChange)
        update();
}

void TFendixImage::mousePressEvent(QMouseEvent *AEvent)
{
    AEvent->accept();
    if (AEvent->button() == Qt::LeftButton)
        FIsPressed = true;
    ReportGraphicPress(this, AEvent->position().toPoint());
}

void TFendixImage::mouseReleaseEvent(QMouseEvent *AEvent)
{
    AEvent->accept();
    const bool wasPressed = FIsPressed;
    // A release of any button ends the press. The flag is cleared before the signal and no member
    // is used after it, so a slot that calls back in finds the state settled.
    FIsPressed = false;
    if (wasPressed && AEvent->button() == Qt::LeftButton
        && rect().contains(AEvent->position().toPoint()))
        emit Clicked();
}
