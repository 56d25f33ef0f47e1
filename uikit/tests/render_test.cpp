/*
 * Paints a small rounded control, some bare outlines and a few pictures into off-screen images and
 * compares single pixels with the colours expected there. The fixture builds the control and its
 * colours, each test changes state through setters or sent Qt events, and Render() then takes a
 * fresh picture. The click circle tests also take over the shared animation driver: timer off, own
 * clock in, ticks by hand, then clock and timer put back before the test ends.
 */
#include "support/KitTestSupport.h"

#include "UAnimationDriver.h"
#include "UFendixImageCollections.h"
#include "UFendixPaint.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// Opaque and clearly different colours, so an exact pixel match tells which layer or state was
// painted; the premultiplied image format leaves opaque values unchanged.
const QColor kNormal(0xE0, 0x30, 0x30);
const QColor kHovered(0x30, 0xC0, 0x30);
const QColor kDisabled(0x90, 0x90, 0x90);
const QColor kBorder(0x20, 0x40, 0xF0);

class Rendering : public ::testing::Test
{
protected:
    // Scope is declared before the widgets, so it is built first and destroyed last. Control
    // belongs to Parent, which deletes it unless a test has done so already.
    Rendering()
    {
        Control = new TTestPaintedControl(&Parent);
        Control->resize(80, 40);
        Control->SetBorderRoundRadius(20); // visible corner radius 10
        Control->ColorsBack().SetNormal(kNormal);
        Control->ColorsBack().SetHovered(kHovered);
        Control->ColorsBack().SetDisabled(kDisabled);
    }
    QImage Render()
    {
        QImage image(Control->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        // The control alone over a white page: its corners must let the page show.
        Control->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    TScopedTestHost Scope;
    QWidget Parent;
    TTestPaintedControl *Control;
};

TEST_F(Rendering, RoundedCornerLeavesTheBackgroundAndFillsTheInside)
{
    const QImage image = Render();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(79, 39), QColor(Qt::white));
    // The middle of the 80 by 40 control, far from corners and border, so it shows the plain back
    // colour.
    EXPECT_EQ(image.pixelColor(40, 20), kNormal);
    EXPECT_EQ(image.pixelColor(40, 1), kNormal);  // straight edge, away from the corners
    EXPECT_EQ(image.pixelColor(10, 10), kNormal); // the corner's centre is inside
}

TEST_F(Rendering, StateColoursFollowHoverAndEnabled)
{
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(Control, &enter);
    EXPECT_EQ(Render().pixelColor(40, 20), kHovered);
    // The leave event ends the hover first, so the second picture shows the disabled state without
    // a hover left over.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(Control, &leave);
    Control->setEnabled(false);
    EXPECT_EQ(Render().pixelColor(40, 20), kDisabled);
}

TEST_F(Rendering, BorderIsDrawnInsideTheOutline)
{
    Control->SetBorderWidth(2);
    Control->ColorsBorder().SetNormal(kBorder);
    const QImage image = Render();
    // A border of width 2 drawn inwards fills rows 0 and 1; row 4 is already back colour. Drawn
    // centred on the edge, it would miss row 1.
    EXPECT_EQ(image.pixelColor(40, 0), kBorder);
    EXPECT_EQ(image.pixelColor(40, 1), kBorder);
    EXPECT_EQ(image.pixelColor(40, 4), kNormal);
}

TEST_F(Rendering, ClickCircleIsClippedToTheRoundedOutline)
{
    TAnimationDriver &driver = TAnimationDriver::Instance();
    qint64 now = 0;
    driver.SetTimerEnabled(false);
    // The clock reads a local variable by reference, so ResetClock() has to run before the test
    // returns, or the shared driver would keep reading a dead variable.
    driver.SetClock([&now] { return now; });
    Control->AnimationSettings().Enabled = true;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Control, &press);
    // 15 steps of 10 bring the clock to 150, with no real waiting.
    for (int i = 0; i < 15; ++i) {
        now += 10;
        driver.Tick();
    }
    const QImage image = Render();
    // The circle covers the whole control now: inside it is tinted grey, the corner is not.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    const QColor inside = image.pixelColor(40, 20);
    EXPECT_NE(inside, kNormal);
    // Grey laid over the red raises the green channel above its 0x30.
    EXPECT_GT(inside.green(), kNormal.green());
    driver.ResetClock();
    driver.SetTimerEnabled(true);
    // A destroyed QWidget leaves its parent's child list, so Parent does not delete it again.
    delete Control;
}

TEST(RoundRectPath, RadiusIsCappedAtTheHeightAndZeroIsARectangle)
{
    // 50 is capped at the height 20, a visible radius of 10: (1, 1) is about 12.7 from the corner
    // centre (10, 10), so outside.
    const QPainterPath capped = MakeRoundRectPath(QRectF(0, 0, 100, 20), 50, 20);
    EXPECT_FALSE(capped.contains(QPointF(1, 1)));
    EXPECT_TRUE(capped.contains(QPointF(10, 10)));
    EXPECT_TRUE(capped.contains(QPointF(50, 1)));
    EXPECT_EQ(capped.boundingRect(), QRectF(0, 0, 100, 20));
    const QPainterPath plain = MakeRoundRectPath(QRectF(0, 0, 100, 20), 0, 20);
    EXPECT_TRUE(plain.contains(QPointF(0.5, 0.5)));
}

TEST(Images, ZeroSizedPictureDrawsNothing)
{
    EXPECT_TRUE(FitImageRect(QSizeF(0, 10), QRectF(0, 0, 10, 10)).isEmpty());
    EXPECT_TRUE(FitImageRect(QSizeF(10, 10), QRectF(0, 0, 0, 10)).isEmpty());
    // 20 by 10 shrinks by half to 10 by 5, and the spare height of 5 is split evenly: top at 2.5.
    EXPECT_EQ(FitImageRect(QSizeF(20, 10), QRectF(0, 0, 10, 10)), QRectF(0, 2.5, 10, 5));

    TFendixImageCollection collection;
    collection.Add(QStringLiteral("empty"), {QImage()});
    QImage canvas(10, 10, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    DrawCollectionImage(painter, &collection, 0, QRectF(0, 0, 10, 10), 0, 0, 1.5);
    // Index 5 is past the single entry; like the null picture at 0, it must leave the canvas
    // white.
    DrawCollectionImage(painter, &collection, 5, QRectF(0, 0, 10, 10), 24, 24, 1.5);
    painter.end();
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::white));
}

TEST(Images, PictureIsDrawnFromTheSourceThatSuitsTheScale)
{
    TFendixImageCollection collection;
    QImage small(24, 24, QImage::Format_ARGB32);
    small.fill(Qt::red);
    QImage large(48, 48, QImage::Format_ARGB32);
    large.fill(Qt::blue);
    collection.Add(QStringLiteral("icon"), {small, large});
    QImage canvas(48, 48, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // A 24 by 24 design size at scale 2 needs 48 pixels, so the blue source is expected; red would
    // mean the small one was enlarged.
    DrawCollectionImage(painter, &collection, 0, QRectF(0, 0, 48, 48), 24, 24, 2.0);
    painter.end();
    EXPECT_EQ(canvas.pixelColor(24, 24), QColor(Qt::blue));
}

// At scale 2 the face is drawn with the radius scaled; the click circle must be clipped to
// that same outline, never to the design-size one.
TEST_F(Rendering, ClickCircleClipUsesTheFacesScaledRadius)
{
    TAnimationDriver &driver = TAnimationDriver::Instance();
    qint64 now = 0;
    driver.SetTimerEnabled(false);
    driver.SetClock([&now] { return now; });
    SetScaleFactorOf(Control, 2.0);
    ASSERT_EQ(Control->ScaledBorderRoundRadius(), 40);
    Control->AnimationSettings().Enabled = true;
    // (6, 6) is about 19.8 from (20, 20), just inside the scaled corner of radius 20; the (4, 4)
    // used at scale 1 would fall outside it.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(6, 6), QPointF(6, 6), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Control, &press);
    for (int i = 0; i < 15; ++i) {
        now += 10;
        driver.Tick();
    }
    const QImage image = Render();
    // (3, 3) lies outside the face's corner (radius 20 around (20, 20)) but inside a corner
    // of the design radius (10 around (10, 10)): it must stay the page's white.
    EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::white));
    EXPECT_NE(image.pixelColor(40, 20), kNormal); // the circle is there
    driver.ResetClock();
    driver.SetTimerEnabled(true);
    delete Control;
}

} // namespace
