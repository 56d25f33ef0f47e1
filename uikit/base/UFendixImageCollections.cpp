/*
 * Stores named pictures as lists of images at rising sizes, renders such lists from a paint
 * callback, and paints a stored picture into a rectangle. Drawing asks ComponentUtil for the
 * source that suits the scale and then fits it into the target, so sources of one aspect ratio
 * differ in sharpness, not in drawn size. Pictures are addressed by the index Add returns, and
 * Clear makes earlier indices stale.
 */
#include "UFendixImageCollections.h"

#include "UComponentUtils.h"

#include <QPainter>

TFendixImageCollection::TFendixImageCollection(QObject *AParent) : QObject(AParent) {}

void TFendixImageCollection::Clear()
{
    FItems.clear();
}

int TFendixImageCollection::Add(const QString &AName, const QList<QImage> &ASources)
{
    FItems.append(TItem{AName, ASources});
    return Count() - 1;
}

int TFendixImageCollection::IndexOf(const QString &AName) const
{
    // Add does not check names for uniqueness, so among duplicates the lowest index wins.
    for (int i = 0; i < Count(); ++i)
        if (FItems[i].Name == AName)
            return i;
    return -1;
}

const TFendixImageCollection::TItem *TFendixImageCollection::Item(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        return nullptr;
    // The pointer leads into FItems: use it before the next Add or Clear, which can move or
    // destroy the entry.
    return &FItems[AIndex];
}

QRectF FitImageRect(const QSizeF &AImage, const QRectF &ATarget)
{
    if (AImage.width() <= 0 || AImage.height() <= 0 || ATarget.width() <= 0
        || ATarget.height() <= 0)
        return {};
    // The smaller ratio lets both sides fit: a 200 x 100 image in a 100 x 100 target gets min(0.5,
    // 1) = 0.5, so it becomes 100 x 50 with 25 left above and below.
    const double ratio = qMin(ATarget.width() / AImage.width(), ATarget.height() / AImage.height());
    const QSizeF size(AImage.width() * ratio, AImage.height() * ratio);
    return QRectF(ATarget.x() + (ATarget.width() - size.width()) / 2,
                  ATarget.y() + (ATarget.height() - size.height()) / 2, size.width(),
                  size.height());
}

QSize PictureDesignSize(const TFendixImageCollection *ACollection, int AIndex)
{
    const TFendixImageCollection::TItem *item = ACollection ? ACollection->Item(AIndex) : nullptr;
    return item && !item->Sources.isEmpty() ? item->Sources.first().size() : QSize();
}

void DrawCollectionImage(QPainter &APainter, const TFendixImageCollection *ACollection, int AIndex,
                         const QRectF &ATarget, int ASrcWidth, int ASrcHeight, double AScale)
{
    // A non-negative result has to mean that the collection, the item and this source exist,
    // because they are used unchecked below.
    const int variant =
        ComponentUtil().GetDpiImageIndex(ACollection, AIndex, ASrcWidth, ASrcHeight, AScale);
    if (variant < 0)
        return;
    const QImage &image = ACollection->Item(AIndex)->Sources[variant];
    const QRectF target = FitImageRect(image.size(), ATarget);
    if (target.isEmpty())
        return;
    APainter.save();
    APainter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    APainter.drawImage(target, image);
    APainter.restore();
}

QList<QImage> DrawnPicture(QSize ASizePx, const std::function<void(QPainter &)> &ADraw)
{
    QList<QImage> sources;
    for (int factor = 1; factor <= 3; ++factor) {
        QImage image(ASizePx * factor, QImage::Format_ARGB32_Premultiplied);
        // A new QImage starts with uninitialised pixels, so the ground must be cleared before
        // painting.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        // ADraw uses the same coordinates in each pass: a 16 x 16 picture yields images of 16, 32
        // and 48 pixels.
        painter.scale(factor, factor);
        ADraw(painter);
        painter.end();
        sources.append(image);
    }
    return sources;
}

QList<QImage> DrawnPicture(int ASidePx, const std::function<void(QPainter &)> &ADraw)
{
    return DrawnPicture(QSize(ASidePx, ASidePx), ADraw);
}
