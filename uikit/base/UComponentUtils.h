#pragma once

#include "USystemUtils.h"

#include <QFont>
#include <QMargins>
#include <QRectF>
#include <QString>

class TFendixImageCollection;

// Measuring and layout rules that several controls share. Holds no state.

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TVerticalAlignment { tlTop, tlCenter, tlBottom };
enum class TImageAlignment { iaLeft, iaRight, iaTop, iaBottom, iaCenter };

// Image and text rectangles of a cell (left, top, right, bottom).
struct TCellLayoutF
{
    QRectF TextRect;
    QRectF ImageRect;
};

// Image and text rectangles of a cell (x, y, width, height) in single precision.
struct TRectF2
{
    float X = 0;
    float Y = 0;
    float Width = 0;
    float Height = 0;
};
struct TCellLayoutF2
{
    TRectF2 TextRect;
    TRectF2 ImageRect;
};

class TComponentUtil final
{
public:
    // The smallest integer not below AValue.
    [[nodiscard]] static int RoundUp(double AValue);

    // The font's line spacing in its own size unit (pixels for a pixel-sized font); -1 when the
    // font cannot be measured.
    [[nodiscard]] int GetTextLineSpacing(const QFont &AFont) const;
    // The line spacing of the installed family named exactly AFontName at size |AHeight|; -1
    // when no installed family has that name.
    [[nodiscard]] int GetTextLineSpacing(const QString &AFontName, double AHeight) const;

    // Among the sources of picture AIndex, the first whose area is at least AScale^2 times the
    // design area ASrcWidth x ASrcHeight; the last when none is large enough; -1 when the
    // collection is missing, AIndex < 0 or the picture has no source.
    [[nodiscard]] int GetDpiImageIndex(const TFendixImageCollection *ACollection, int AIndex,
                                       int ASrcWidth, int ASrcHeight, float AScale) const;

    // The user's default locale name, such as "ko-KR".
    [[nodiscard]] QString GetCurrentLocaleName() const;
    // The system's special folder (not created); empty for a folder this system does not have.
    // The program's own system utilities answer, so the kit and the program agree on paths.
    [[nodiscard]] QString GetSpecialFolderPath(TSpecialFolder AFolder) const;
    // AString without any character other than 0-9.
    [[nodiscard]] QString RemoveNonNumeric(const QString &AString) const;

    // Image beside, above or below a text, the block aligned in the bound rectangle (tab header,
    // table view). AImageWidth / AImageHeight and the margins are design pixels.
    [[nodiscard]] TCellLayoutF
    MeasureCellObjects(const QFont &AFont, const QRectF &ABoundRect, TAlignment AAlignment,
                       TVerticalAlignment AVertAlignment, const QString &AText, int AImageWidth,
                       int AImageHeight, TImageAlignment AImageAlignment,
                       const QMargins &AImageMargins, double AScale) const;

    // Text laid out inside the bound rectangle, the image placed beside it (drop-down items,
    // item box). The image rectangle keeps AInitialImageRect when there is no image.
    [[nodiscard]] TCellLayoutF2
    MeasureCellObjects2(const QFont &AFont, const TRectF2 &ABoundRect, TAlignment AAlignment,
                        TVerticalAlignment AVerticalAlignment, const QString &AText,
                        int AImageWidth, int AImageHeight, TImageAlignment AImageAlignment,
                        const QMargins &AImageMargins, double AScale,
                        const TRectF2 &AInitialImageRect = {}) const;
};

// The one instance.
[[nodiscard]] TComponentUtil &ComponentUtil();

// Stores AValue in AField; true when it changed.
template <class T> bool StoreChanged(T &AField, const T &AValue)
{
    if (AField == AValue)
        return false;
    AField = AValue;
    return true;
}
