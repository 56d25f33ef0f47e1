/*
 * Checks the helper functions the controls build on: rounding, choice of picture by scale, text
 * measuring, cell layout and folder lookup. They are called directly with plain values, and no
 * widget is created. The cell layout exists in two forms with different rectangle types, and the
 * centred picture is run through both to show that they agree. The font measurements need Noto
 * Sans CJK KR to be installed.
 */
#include "UComponentTypes.h"
#include "UComponentUtils.h"
#include "UFendixImageCollections.h"

#include <QImage>
#include <QStandardPaths>

#include <gtest/gtest.h>

TEST(Rounding, RoundUpAndHalvesToEven)
{
    // RoundUp goes towards positive infinity, so -1.5 becomes -1 and not -2.
    EXPECT_EQ(TComponentUtil::RoundUp(2.0), 2);
    EXPECT_EQ(TComponentUtil::RoundUp(2.01), 3);
    EXPECT_EQ(TComponentUtil::RoundUp(-1.5), -1);
    // Exact halves go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. The usual std::round
    // would turn 2.5 into 3 and -2.5 into -3.
    EXPECT_EQ(KitRound(2.5), 2);
    EXPECT_EQ(KitRound(3.5), 4);
    EXPECT_EQ(KitRound(-2.5), -2);
    EXPECT_EQ(KitRound(1519.12), 1519);
    EXPECT_EQ(KitRound(0.49), 0);
}

TEST(DpiImageIndex, PicksTheFirstLargeEnoughSource)
{
    TFendixImageCollection collection;
    collection.Add(QStringLiteral("icon"),
                   {QImage(24, 24, QImage::Format_ARGB32), QImage(36, 36, QImage::Format_ARGB32),
                    QImage(48, 48, QImage::Format_ARGB32)});
    collection.Add(QStringLiteral("none"), {});
    const TComponentUtil &util = ComponentUtil();
    // The wanted size is multiplied by the scale and the first source at least that large is
    // taken: 24 * 1.5 = 36 finds the second one. At scale 3 no source reaches 72, so the last and
    // largest serves.
    EXPECT_EQ(util.GetDpiImageIndex(&collection, 0, 24, 24, 1.0f), 0);
    EXPECT_EQ(util.GetDpiImageIndex(&collection, 0, 24, 24, 1.5f), 1);
    EXPECT_EQ(util.GetDpiImageIndex(&collection, 0, 24, 24, 3.0f), 2);
    // An entry without pictures, a negative index and a missing collection all answer -1, whereas
    // a wanted size of zero is met by the first source.
    EXPECT_EQ(util.GetDpiImageIndex(&collection, 1, 24, 24, 1.0f), -1);
    EXPECT_EQ(util.GetDpiImageIndex(&collection, -1, 24, 24, 1.0f), -1);
    EXPECT_EQ(util.GetDpiImageIndex(nullptr, 0, 24, 24, 1.0f), -1);
    EXPECT_EQ(util.GetDpiImageIndex(&collection, 0, 0, 0, 2.0f), 0);
}

TEST(TextUtilities, RemoveNonNumericAndLineSpacing)
{
    // The result is text, so the leading zero survives.
    EXPECT_EQ(ComponentUtil().RemoveNonNumeric(QStringLiteral("02-345 67ab8")),
              QStringLiteral("02345678"));
    // An unknown family answers -1 instead of the spacing of a substitute font.
    EXPECT_EQ(ComponentUtil().GetTextLineSpacing(QStringLiteral("No Such Family"), 12), -1);
    const int spacing = ComponentUtil().GetTextLineSpacing(QStringLiteral("Noto Sans CJK KR"), 12);
    EXPECT_GT(spacing, 12);
    EXPECT_LT(spacing, 24);
    QFont pixelFont(QStringLiteral("Noto Sans CJK KR"));
    pixelFont.setPixelSize(20);
    EXPECT_GT(ComponentUtil().GetTextLineSpacing(pixelFont), 20);
}

TEST(CellLayout, WideTextIsShortenedSoTheBlockFitsAndTheImageKeepsItsSize)
{
    QFont font(QStringLiteral("Noto Sans CJK KR"));
    font.setPixelSize(14);
    const QRectF bound(10, 5, 120, 30);
    const TCellLayoutF layout = ComponentUtil().MeasureCellObjects(
        font, bound, TAlignment::taLeftJustify, TVerticalAlignment::tlCenter,
        QString(60, QLatin1Char('W')), 16, 16, TImageAlignment::iaLeft, QMargins(2, 0, 4, 0), 1.5);
    // Picture and margins are both scaled by 1.5. The picture is 24 wide and starts at 10 + 3 =
    // 13; the text starts at 10 + 1.5 * 22 = 43 and ends at the cell's edge, 130. That leaves 87
    // pixels for 60 letters, so the text has to give way.
    EXPECT_DOUBLE_EQ(layout.ImageRect.width(), 24);
    EXPECT_DOUBLE_EQ(layout.ImageRect.height(), 24);
    EXPECT_DOUBLE_EQ(layout.ImageRect.left(), 10 + 1.5 * 2);
    // Block = image part + text = the cell's width exactly.
    EXPECT_DOUBLE_EQ(layout.TextRect.left(), 10 + 1.5 * (16 + 2 + 4));
    EXPECT_DOUBLE_EQ(layout.TextRect.right(), bound.right());
}

TEST(CellLayout, CentredImageHasNoText)
{
    QFont font(QStringLiteral("Noto Sans CJK KR"));
    font.setPixelSize(14);
    const TCellLayoutF one = ComponentUtil().MeasureCellObjects(
        font, QRectF(0, 0, 100, 40), TAlignment::taCenter, TVerticalAlignment::tlCenter,
        QStringLiteral("x"), 20, 20, TImageAlignment::iaCenter, QMargins(), 1.0);
    // Coordinates of -1 mark the text as not to be drawn. The picture is centred in the 100 x 40
    // cell, at (100 - 20) / 2 = 40 and (40 - 20) / 2 = 10.
    EXPECT_EQ(one.TextRect.left(), -1);
    EXPECT_EQ(one.TextRect.bottom(), -1);
    EXPECT_EQ(one.ImageRect, QRectF(40, 10, 20, 20));

    const TCellLayoutF2 two = ComponentUtil().MeasureCellObjects2(
        font, TRectF2{0, 0, 100, 40}, TAlignment::taCenter, TVerticalAlignment::tlCenter,
        QStringLiteral("x"), 20, 20, TImageAlignment::iaCenter, QMargins(), 1.0);
    EXPECT_EQ(two.TextRect.X, -1);
    EXPECT_EQ(two.TextRect.Y, -1);
    EXPECT_EQ(two.ImageRect.X, 40);
    EXPECT_EQ(two.ImageRect.Y, 10);
}

TEST(CellLayout, ImageLeftOfLeftJustifiedTextStaysInsideTheCell)
{
    QFont font(QStringLiteral("Noto Sans CJK KR"));
    font.setPixelSize(14);
    const TRectF2 bound{0, 0, 80, 30};
    const TCellLayoutF2 layout = ComponentUtil().MeasureCellObjects2(
        font, bound, TAlignment::taLeftJustify, TVerticalAlignment::tlCenter,
        QString(40, QLatin1Char('W')), 16, 16, TImageAlignment::iaLeft, QMargins(4, 0, 4, 0), 1.0);
    EXPECT_EQ(layout.TextRect.X, 16 + 8);
    EXPECT_LE(layout.TextRect.X + layout.TextRect.Width, 80.0f);
    EXPECT_EQ(layout.ImageRect.Width, 16);
    // The picture is placed backwards from the text: text start 24, less its width of 16 and the
    // right margin of 4, leaves x = 4.
    EXPECT_EQ(layout.ImageRect.X, TComponentUtil::RoundUp(24 - 16 - 4));

    // With a picture width of 0 the picture's rectangle is left as the caller passed it in, hence
    // the recognizable 7. The text then starts at the cell's edge.
    const TRectF2 initial{7, 7, 0, 0};
    const TCellLayoutF2 noImage = ComponentUtil().MeasureCellObjects2(
        font, bound, TAlignment::taLeftJustify, TVerticalAlignment::tlTop, QStringLiteral("x"), 0,
        16, TImageAlignment::iaLeft, QMargins(), 1.0, initial);
    EXPECT_EQ(noImage.ImageRect.X, 7);
    EXPECT_EQ(noImage.TextRect.X, 0);
}

TEST(SpecialFolders, AnswerWithTheProgramsOwnPaths)
{
    const TComponentUtil &util = ComponentUtil();
    // The application data folder is the generic one shared by programs, without a part for this
    // program's name.
    EXPECT_EQ(util.GetSpecialFolderPath(TSpecialFolder::sfAppData),
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    EXPECT_EQ(util.GetSpecialFolderPath(TSpecialFolder::sfDesktop),
              QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    EXPECT_EQ(util.GetSpecialFolderPath(TSpecialFolder::sfAppData),
              TSystemUtil().GetSpecialFolderPath(TSpecialFolder::sfAppData));
    EXPECT_TRUE(
        util.GetSpecialFolderPath(TSpecialFolder::sfWindows).isEmpty()); // this system has none
}
