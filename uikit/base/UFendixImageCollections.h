#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

// A list of pictures, each held at several resolutions (the same picture, larger sources for
// larger scales). Controls keep a guarded pointer to it; it does not know its users.
class TFendixImageCollection final : public QObject
{
    Q_OBJECT
public:
    struct TItem
    {
        QString Name;
        QList<QImage> Sources; // smallest first
    };

    explicit TFendixImageCollection(QObject *AParent = nullptr);

    int Add(const QString &AName, const QList<QImage> &ASources);
    // Removes every picture; controls showing one draw nothing until given another.
    void Clear();
    [[nodiscard]] int Count() const { return static_cast<int>(FItems.size()); }
    [[nodiscard]] int IndexOf(const QString &AName) const;
    [[nodiscard]] const TItem *Item(int AIndex) const;

private:
    QList<TItem> FItems;
};

// A picture of ASizePx design pixels rendered at 1x, 2x and 3x (smallest first, as a collection
// holds its sources); ADraw paints it in design pixels on a transparent ground, antialiased.
[[nodiscard]] QList<QImage> DrawnPicture(QSize ASizePx,
                                         const std::function<void(QPainter &)> &ADraw);
// The same for a square picture of ASidePx x ASidePx.
[[nodiscard]] QList<QImage> DrawnPicture(int ASidePx, const std::function<void(QPainter &)> &ADraw);

// The rectangle of an image of size AImage fitted into ATarget keeping its aspect ratio,
// centred. An empty image or target gives an empty rectangle.
[[nodiscard]] QRectF FitImageRect(const QSizeF &AImage, const QRectF &ATarget);

// The design size of picture AIndex of ACollection (its smallest source); invalid without a
// collection or such a picture.
[[nodiscard]] QSize PictureDesignSize(const TFendixImageCollection *ACollection, int AIndex);

// Draws picture AIndex of the collection into ATarget with the source that suits AScale for a
// picture designed at ASrcWidth x ASrcHeight. Draws nothing for a missing picture or one of
// size 0.
void DrawCollectionImage(QPainter &APainter, const TFendixImageCollection *ACollection, int AIndex,
                         const QRectF &ATarget, int ASrcWidth, int ASrcHeight, double AScale);
