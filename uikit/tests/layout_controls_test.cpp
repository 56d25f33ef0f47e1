/*
 * Checks the controls that arrange or decorate a page: pictures, bevels, panels, text balloons,
 * scroll bars and scroll boxes. Most tests set a size and a few properties, then compare geometry
 * worked out by hand or single pixels of a rendering. Pictures come from generated solid images,
 * handed over either through a collection of several sizes or as PNG bytes that the control must
 * decode. Tests of mouse handling use a form that records click reports and counts drop-down
 * closes. The last ones follow a scroll bar that stands apart from its box and must keep the same
 * range. A TScopedTestHost comes first in each test, so it outlives the widgets.
 */
#include "support/KitTestSupport.h"

#include "UFendixBevels.h"
#include "UFendixFormBases.h"
#include "UFendixImageCollections.h"
#include "UFendixImages.h"
#include "UFendixPaint.h"
#include "UFendixPanels.h"
#include "UFendixScrollBoxes.h"
#include "UFendixTextBalloons.h"

#include <QApplication>
#include <QBuffer>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QImage Solid(int AWidth, int AHeight, const QColor &AColor)
{
    QImage image(AWidth, AHeight, QImage::Format_ARGB32);
    image.fill(AColor);
    return image;
}

// Encodes in memory, so a picture reaches the control as file bytes and passes through its decoder
// instead of being handed over as a QImage.
QByteArray PngOf(const QImage &AImage)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    AImage.save(&buffer, "PNG");
    return bytes;
}

// Records what its child controls report and counts requests to close drop-downs, then passes
// events on to the base form.
class TLayoutClickForm final : public TFendixFormBase
{
public:
    QList<TChildControlClickInfo> Clicks;
    int DropDownCloses = 0;

protected:
    void ChildControlClicked(const TChildControlClickInfo &AInfo) override { Clicks.append(AInfo); }
    bool event(QEvent *AEvent) override
    {
        // Compared as an int because UmCloseDropDowns is the kit's own event number and not one of
        // Qt's named event types.
        if (static_cast<int>(AEvent->type()) == UmCloseDropDowns)
            ++DropDownCloses;
        return TFendixFormBase::event(AEvent);
    }
};

} // namespace

TEST(PictureControls, FitAspectKeepsTheRatioAndCentres)
{
    TScopedTestHost scope;
    QWidget parent;
    // Declared after its parent, so it is destroyed first and leaves the parent's list of
    // children; in the other order the parent would try to delete an object on the stack.
    TFendixImage image(&parent);
    image.resize(100, 100);
    image.SetImageDrawingType(TImageDrawingType::idtFitAspect);
    image.LoadImageFromBytes(PngOf(Solid(200, 100, Qt::red)));
    // The width limits the scale: 100 / 200 = 0.5 gives 100 by 50, and (100 - 50) / 2 = 25 rows
    // stay free above and below.
    EXPECT_EQ(image.DestinationRect(), QRectF(0, 25, 100, 50));
    const QImage shown = RenderOf(&image);
    // Row 10 lies above the picture's first row, 25, so the page shows through.
    EXPECT_EQ(shown.pixelColor(50, 10), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(50, 50), QColor(Qt::red));
    // The same picture now fills the control and loses its ratio.
    image.SetImageDrawingType(TImageDrawingType::idtSqueeze);
    EXPECT_EQ(image.DestinationRect(), QRectF(0, 0, 100, 100));
}

// A small logo in a large control: without enlarging it is drawn at its largest source's size,
// centred, and sharp (no blended edge); a larger control changes nothing.
TEST(PictureControls, WithoutEnlargingASmallPictureKeepsItsLargestSourceSize)
{
    TScopedTestHost scope;
    QWidget parent;
    TFendixImageCollection images;
    // A source whose left half is red and right half blue: an enlarged copy blends them.
    QImage large = Solid(48, 48, Qt::red);
    for (int y = 0; y < 48; ++y)
        for (int x = 24; x < 48; ++x)
            large.setPixelColor(x, y, Qt::blue);
    // Two sources for one picture. The size it must keep is that of the larger, 48, and not of the
    // 16 pixel one.
    images.Add(QStringLiteral("logo"), {Solid(16, 16, Qt::red), large});
    for (TImageDrawingType type :
         {TImageDrawingType::idtFitAspect, TImageDrawingType::idtSqueeze}) {
        TFendixImage image(&parent);
        image.resize(180, 180);
        image.SetImageDrawingType(type);
        image.SetImageCollection(&images);
        image.SetImageIndex(0);
        // Enlarging is on until it is switched off, so the picture first fills the control.
        EXPECT_EQ(image.DestinationRect(), QRectF(0, 0, 180, 180));
        image.SetEnlarges(false);
        // Centred at its own size: (180 - 48) / 2 = 66 on both axes.
        EXPECT_EQ(image.DestinationRect(), QRectF(66, 66, 48, 48));
        const QImage shown = RenderOf(&image);
        // Column 89 is source column 89 - 66 = 23, the last red one, and column 90 is the first
        // blue one. Exact colours on both sides of the border mean that nothing was blended.
        EXPECT_EQ(shown.pixelColor(89, 90), QColor(Qt::red));
        EXPECT_EQ(shown.pixelColor(90, 90), QColor(Qt::blue));
        EXPECT_EQ(shown.pixelColor(60, 90), QColor(Qt::white));
        // A picture smaller than the control is not shrunk further; a larger one still is.
        image.resize(30, 30);
        // The 48 pixel source is larger than 30, so it is still reduced; both are square, which is
        // why the two drawing types agree here.
        EXPECT_EQ(image.DestinationRect(), QRectF(0, 0, 30, 30));
    }
}

// No picture, or a picture of no size, is drawn as nothing: no division by its size.
TEST(PictureControls, NoPictureDrawsNothingInEveryDrawingType)
{
    TScopedTestHost scope;
    QWidget parent;
    TFendixImageCollection empty;
    // A null QImage is 0 by 0, so a ratio taken from it would divide by zero.
    empty.Add(QStringLiteral("zero"), {QImage()});
    for (TImageDrawingType type : {TImageDrawingType::idtNormal, TImageDrawingType::idtSqueeze,
                                   TImageDrawingType::idtFitAspect}) {
        TFendixImage image(&parent);
        image.resize(40, 40);
        image.SetImageDrawingType(type);
        // Rendered before a collection is set, which covers a control that has no picture at all.
        const QImage blank = RenderOf(&image);
        EXPECT_EQ(blank.pixelColor(20, 20), QColor(Qt::white));
        image.SetImageCollection(&empty);
        image.SetImageIndex(0);
        EXPECT_EQ(RenderOf(&image).pixelColor(20, 20), QColor(Qt::white));
        // Bytes that do not decode must leave the control empty, with no file name suggesting a
        // picture.
        image.LoadImageFromBytes(QByteArray("not a picture"));
        EXPECT_TRUE(image.ImageFile().isEmpty());
        EXPECT_EQ(RenderOf(&image).pixelColor(20, 20), QColor(Qt::white));
    }
}

TEST(PictureControls, LoadedPictureStaysAfterTheIndexChanges)
{
    TScopedTestHost scope;
    QWidget parent;
    TFendixImageCollection images;
    images.Add(QStringLiteral("blue"), {Solid(10, 10, Qt::blue)});
    images.Add(QStringLiteral("green"), {Solid(10, 10, Qt::green)});
    TFendixImage image(&parent);
    image.resize(10, 10);
    image.SetImageCollection(&images);
    // No index has been set yet, so this also shows that a control starts on the first picture of
    // its collection.
    EXPECT_EQ(RenderOf(&image).pixelColor(5, 5), QColor(Qt::blue));
    image.LoadImageFromBytes(PngOf(Solid(10, 10, Qt::red)));
    // Bytes have no path, so the control reports this fixed text in place of a file name.
    EXPECT_EQ(image.ImageFile(), QStringLiteral("(Loaded)"));
    // Index 1 is the green picture; the red one loaded from bytes keeps precedence over the
    // collection.
    image.SetImageIndex(1);
    EXPECT_EQ(RenderOf(&image).pixelColor(5, 5), QColor(Qt::red));
}

TEST(PictureControls, LargerScalePicksALargerSource)
{
    TScopedTestHost scope;
    QWidget parent;
    TFendixImageCollection images;
    images.Add(QStringLiteral("logo"), {Solid(24, 24, Qt::red), Solid(36, 36, Qt::green),
                                        Solid(48, 48, Qt::blue), Solid(72, 72, Qt::black)});
    TFendixImage image(&parent);
    image.resize(24, 24);
    image.SetImageCollection(&images);
    image.SetImageIndex(0);
    EXPECT_EQ(image.DpiIndex(), 0);
    // Doubles the control from 24 to 48 pixels a side, while the collection keeps its four
    // sources.
    ChangeScale(&image, 2, 1);
    // The area needed is 4 * 24 * 24 = 2304. The 36 pixel source has only 1296, and the 48 pixel
    // one has exactly 2304.
    EXPECT_EQ(image.DpiIndex(), 2); // the first with four times the area
    EXPECT_EQ(RenderOf(&image).pixelColor(24, 24), QColor(Qt::blue));
}

// A picture's bytes may declare far more pixels than they hold (a few kilobytes of a compressed
// picture can decode to gigabytes): one over the pixel limit is refused and clears the picture
// shown before, whatever its shape; one at the limit still shows.
TEST(PictureControls, APictureOverThePixelLimitIsRefusedAndClearsThePicture)
{
    struct TCase
    {
        const char *Name;
        int Width;
        int Height;
        bool IsShown;
    };
    // The limit counts pixels, not sides: 4096 * 4096 = 16777216 passes, one more column makes
    // 16781312, and the strip has 17000000 although it is only 17 high.
    const TCase cases[] = {
        {"at the limit", 4096, 4096, true},
        {"one column over", 4097, 4096, false},
        {"a long strip", 1000000, 17, false},
    };
    TScopedTestHost scope;
    QWidget parent;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // One bit a pixel: a picture of millions of pixels stays small in the test.
        QImage picture(c.Width, c.Height, QImage::Format_Mono);
        // An image this large may fail to allocate; stopping here keeps that apart from a refusal
        // by the decoder.
        ASSERT_FALSE(picture.isNull());
        picture.fill(0);
        const QByteArray bytes = PngOf(picture);
        ASSERT_FALSE(bytes.isEmpty());
        // The decoder is asked directly first, so a failure shows whether the limit or the
        // control's handling of a refusal is at fault.
        EXPECT_EQ(DecodeBoundedPicture(bytes).isNull(), !c.IsShown);

        TFendixImage image(&parent);
        // Gives the control a picture to lose: without it, a size of 0 after a refusal would prove
        // nothing about clearing.
        image.LoadImageFromBytes(PngOf(Solid(10, 10, Qt::red)));
        ASSERT_EQ(image.ImageWidth(), 10);
        image.LoadImageFromBytes(bytes);
        EXPECT_EQ(image.ImageWidth(), c.IsShown ? c.Width : 0);
        EXPECT_EQ(image.ImageHeight(), c.IsShown ? c.Height : 0);
        EXPECT_EQ(image.ImageFile().isEmpty(), !c.IsShown);
    }
}

TEST(Bevels, AlignmentDecidesTheLinesDirection)
{
    TScopedTestHost scope;
    QWidget parent;
    TFendixBevel bevel(&parent);
    bevel.SetBorderWidth(2);
    // Before an alignment is set the line is horizontal, so the border width becomes its height.
    EXPECT_EQ(bevel.height(), 2);
    bevel.SetAlign(TAlign::alLeft);
    bevel.resize(50, 80);
    // At the left edge the line is vertical: the width asked for, 50, gives way to the border
    // width, and only the height of 80 is taken.
    EXPECT_EQ(bevel.size(), QSize(2, 80));
    bevel.SetAlign(TAlign::alTop);
    bevel.resize(120, 40);
    // Along the top it is the other way round: 120 is kept and the height of 40 falls back to 2.
    EXPECT_EQ(bevel.size(), QSize(120, 2));
    // Row 1 is the second and last row of the line, so its full thickness has the colour.
    EXPECT_EQ(RenderOf(&bevel).pixelColor(60, 1), QColor(0xEB, 0xEB, 0xEB));
}

TEST(Panels, SquarePanelDrawsAPlainOnePixelBorder)
{
    TScopedTestHost scope;
    QWidget parent;
    TFendixPanel panel(&parent);
    panel.resize(40, 20);
    panel.SetBorderWidth(1);
    panel.ColorsBack().SetNormal(Qt::white);
    panel.ColorsBorder().SetNormal(Qt::black);
    const QImage image = RenderOf(&panel);
    // Corners are where a rounded or smoothed border would mix colours; exact black in all four
    // means square and unblended.
    for (const QPoint &corner : {QPoint(0, 0), QPoint(39, 0), QPoint(0, 19), QPoint(39, 19)})
        EXPECT_EQ(image.pixelColor(corner), QColor(Qt::black)) << corner.x() << "," << corner.y();
    // The first pixel diagonally inside the corner already has the back colour, so the border is
    // one pixel thick.
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(20, 0), QColor(Qt::black));
}

TEST(Panels, LeftClickFocusesAFocusablePanelRightClickDoesNot)
{
    TScopedTestHost scope;
    TLayoutClickForm form;
    form.resize(200, 100);
    auto *panel = new TFendixPanel(&form);
    panel->setGeometry(0, 0, 100, 50);
    form.show();
    QApplication::setActiveWindow(&form);
    // The right click comes first, while the panel has no focus yet; after the left click it could
    // no longer show that it gives none.
    QTest::mouseClick(panel, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_FALSE(panel->hasFocus());
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(panel->hasFocus());
}

TEST(Balloons, ShortTextFitsLongTextWrapsAtTheMaximumWidth)
{
    TScopedTestHost scope;
    QWidget parent;
    TFendixTextBalloon balloon(&parent);
    QFont font(QStringLiteral("Noto Sans CJK KR"));
    font.setPixelSize(14);
    balloon.setFont(font);
    balloon.SetPadding(QMargins(16, 16, 16, 16));
    balloon.SetMaxWidth(200);
    balloon.SetAutoSize(true);
    balloon.SetText(QStringLiteral("곧 도착합니다"));
    // The maximum width includes the padding, so the text itself may use 200 - 16 - 16 = 168
    // pixels.
    const QSizeF shortText = MeasureText(balloon.GpFont(), balloon.Text(), 200 - 32);
    EXPECT_EQ(balloon.width(), KitRound(32 + shortText.width()));
    EXPECT_LT(balloon.width(), 200);
    // Kept as the measure for the longer text, which has to grow in height because it may not grow
    // past 200 in width.
    const int oneLineHeight = balloon.height();
    balloon.SetText(QStringLiteral("라이더가 가게 앞에 도착했습니다. 포장된 음식을 준비해 "
                                   "주시고, 영수증도 함께 전달해 주세요."));
    EXPECT_LE(balloon.width(), 200);
    EXPECT_GT(balloon.height(), oneLineHeight);
}

TEST(ScrollBars, StepsStopWhereThePlatformsBarsStop)
{
    TScopedTestHost scope;
    TFendixScrollBar bar;
    bar.SetMax(1000);
    bar.SetPageSize(300);
    // The last position is Max - PageSize + 1 = 1000 - 300 + 1 = 701.
    EXPECT_EQ(bar.maximum(), 701);
    // A line step is 48 and a page step is the page size, 300. A line step from 690 would reach
    // 738 and stops at 701, while a page step from 600 would reach 900 and stops one earlier, at
    // 700. Steps back stop at 0.
    const struct
    {
        QAbstractSlider::SliderAction Action;
        int From;
        int To;
    } cases[] = {
        {QAbstractSlider::SliderSingleStepAdd, 100, 148},
        {QAbstractSlider::SliderSingleStepAdd, 690, 701}, // Max - PageSize + 1
        {QAbstractSlider::SliderSingleStepSub, 20, 0},
        {QAbstractSlider::SliderPageStepAdd, 100, 400},
        {QAbstractSlider::SliderPageStepAdd, 600, 700}, // Max - PageSize
        {QAbstractSlider::SliderPageStepSub, 200, 0},
    };
    for (const auto &c : cases) {
        // The start is set anew for each case, so the cases do not depend on their order.
        bar.setValue(c.From);
        bar.triggerAction(c.Action);
        EXPECT_EQ(bar.value(), c.To) << c.Action << " from " << c.From;
    }
}

TEST(ScrollBoxes, LeftPressClosesDropDownsAndReportsScrollBarOnlyReports)
{
    TScopedTestHost scope;
    TLayoutClickForm form;
    form.resize(300, 200);
    auto *box = new TFendixScrollBox(&form);
    box->setGeometry(0, 0, 200, 200);
    auto *bar = new TFendixScrollBar(Qt::Vertical, &form);
    bar->setGeometry(260, 0, 20, 200);
    form.show();
    // The viewport is the child that covers the box's content area, so it and not the box receives
    // the press.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    // Lets the posted request to close the drop-downs arrive before it is counted.
    QApplication::processEvents();
    EXPECT_EQ(form.DropDownCloses, 1);
    ASSERT_EQ(form.Clicks.size(), 1);
    EXPECT_EQ(form.Clicks[0].ClassName, QStringLiteral("TFendixScrollBox"));
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(10, 100));
    QApplication::processEvents();
    // Still the one close from the press on the box: the bar reported its click but asked for no
    // close.
    EXPECT_EQ(form.DropDownCloses, 1);
    ASSERT_EQ(form.Clicks.size(), 2);
    EXPECT_EQ(form.Clicks[1].ClassName, QStringLiteral("TFendixScrollBar"));
    EXPECT_FALSE(bar->hasFocus());
}

// A bar placed beside a box that lies in a panel further down the page: centred in the page's
// right margin, level with the box, ranged to the box's content and paged by its view; shown only
// while the content is higher than the view and the box (or what holds it) is shown.
TEST(ScrollBoxes, APlacedBarStandsInTheRightMarginBesideTheBoxsView)
{
    TScopedTestHost scope;
    QWidget page;
    page.resize(400, 300);
    auto *panel = new QWidget(&page);
    panel->setGeometry(24, 40, 352, 240);
    auto *box = new TFendixScrollBox(panel);
    box->setGeometry(0, 20, 352, 200);
    auto *content = new QWidget;
    SetScrollContent(box, content);
    // The bar is a child of the page and not of the panel, so its geometry is in page coordinates.
    TFendixScrollBar *bar = MakeScrollBar(&page);
    const struct
    {
        const char *Name;
        int ContentHeight;
        bool PanelShown;
        bool BarShown;
    } cases[] = {
        {"higher than the view", 500, true, true},
        {"as high as the view", 200, true, false},
        {"lower than the view", 120, true, false},
        {"higher, its panel hidden", 500, false, false},
    };
    for (const auto &c : cases) {
        content->resize(352, c.ContentHeight);
        panel->setVisible(c.PanelShown);
        PlaceScrollBar(bar, box, 24, 8);
        // The margin is 24 and the bar 8 wide, leaving (24 - 8) / 2 = 8 on either side, hence x =
        // 400 - 16. The top is the panel's 40 plus the box's 20.
        EXPECT_EQ(bar->geometry(), QRect(400 - 16, 60, 8, 200)) << c.Name;
        EXPECT_EQ(bar->Max(), c.ContentHeight) << c.Name;
        EXPECT_EQ(bar->PageSize(), 200) << c.Name;
        // isHidden is asked because the page is never shown: isVisible would be false in every
        // case.
        EXPECT_EQ(!bar->isHidden(), c.BarShown) << c.Name;
    }
}

// A paired bar's range follows its box when the content or the view changes size after the bar
// was placed (a page rescaled while open, a box resized): dragged to its end it shows the last
// of the content.
TEST(ScrollBoxes, APairedBarFollowsTheBoxsRangeAndReachesTheEnd)
{
    TScopedTestHost scope;
    QWidget page;
    page.resize(400, 300);
    auto *box = new TFendixScrollBox(&page);
    box->setGeometry(0, 20, 380, 200);
    auto *content = new QWidget;
    content->resize(380, 500);
    SetScrollContent(box, content);
    TFendixScrollBar *bar = MakeScrollBar(&page);
    // Placing sets the range once; the pairing is what has to keep it right through the changes
    // below, where PlaceScrollBar is not called again.
    PairScrollBar(box, bar);
    page.show();
    PlaceScrollBar(bar, box, 20, 8);
    const struct
    {
        const char *Name;
        QSize View;
        int ContentHeight;
    } cases[] = {
        {"content higher", {380, 200}, 750},
        {"both scaled up", {570, 300}, 1125},
        {"view lower", {570, 150}, 1125},
        {"both scaled down", {380, 100}, 750},
    };
    for (const auto &c : cases) {
        box->resize(c.View);
        content->resize(c.View.width(), c.ContentHeight);
        // No events are processed after the resizes, so the bar must have followed by the time
        // they return.
        EXPECT_EQ(bar->Max(), c.ContentHeight) << c.Name;
        EXPECT_EQ(bar->PageSize(), c.View.height()) << c.Name;
        bar->setValue(bar->maximum());
        // With 750 of content in a view of 200 the bar ends at 551, one past the box's last
        // position of 550, and the box has to stop at its own end.
        EXPECT_EQ(box->verticalScrollBar()->value(), c.ContentHeight - c.View.height()) << c.Name;
    }
}
