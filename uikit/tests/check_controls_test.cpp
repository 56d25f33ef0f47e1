/*
 * Checks state changes, signal order, geometry and painting of the check box, toggle switch and
 * radio. Geometry is compared with values worked out from the font's line spacing or from fixed
 * sizes, while painting is judged by counting pixels of chosen colours in an area of a rendered
 * image. The radio tests use a form with nested frames that logs each change in one list, so that
 * the order of changes across several controls can be compared too.
 */
#include "support/KitTestSupport.h"

#include "UFendixCheckBoxes.h"
#include "UFendixFormBases.h"
#include "UFendixPanels.h"
#include "UFendixRadio.h"
#include "UFendixToggleSwitches.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The colours lie far apart so that a tolerance of 40 per channel cannot mix them up: the blue of
// the tick is 0x10, against 0xC0 for the box and 0xFF for the page.
const QColor kPage(0xFF, 0xFF, 0xFF);
const QColor kBoxChecked(0x20, 0x40, 0xC0);
const QColor kTick(0xF0, 0xF0, 0x10);
const QColor kCaption(0x10, 0x10, 0x10);

// Pixels within 40 per channel of AColor inside ARect (thin antialiased shapes).
int CountNear(const QImage &AImage, const QRect &ARect, const QColor &AColor)
{
    return CountColor(AImage, ARect, AColor, 40);
}

// Pixels that differ from the page inside ARect.
int CountInk(const QImage &AImage, const QRect &ARect)
{
    // Clipping comes first, because the count is area minus page pixels: any part of the area
    // outside the image would otherwise be taken for ink. An area wholly outside gives 0.
    const QRect r = ARect.intersected(AImage.rect());
    return r.width() * r.height() - CountColor(AImage, r, kPage);
}

QFont PixelFont(int APixels)
{
    QFont font(QStringLiteral("Noto Sans CJK KR"));
    // A size in pixels keeps the font, and all geometry derived from it, independent of the
    // screen's resolution.
    font.setPixelSize(APixels);
    return font;
}

class CheckControls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Form.resize(400, 300);
        Form.show();
        // Needed for the hasFocus() check, which can only succeed in the active window.
        QApplication::setActiveWindow(&Form);
    }
    TScopedTestHost Scope;
    TDesignSizeScreens Screens;
    TFendixFormBase Form;
};

TEST_F(CheckControls, ClickFiresChangedBeforeClickAndClickSeesTheNewState)
{
    // Both controls go through the same steps by way of their common base, which shows that the
    // order of signals does not depend on the kind of control.
    for (TFendixCheckControl *control : std::initializer_list<TFendixCheckControl *>{
             new TFendixCheckBox(&Form), new TFendixToggleSwitch(&Form)}) {
        control->setGeometry(10, 10, 120, 30);
        control->show();
        QStringList events;
        // The log stores the state as seen inside each handler, with true printed as 1. Changed
        // must therefore come after the state is set, and Clicked after Changed.
        QObject::connect(control, &TFendixCheckControl::Changed, control,
                         [&] { events << QStringLiteral("changed:%1").arg(control->Checked()); });
        QObject::connect(control, &TFendixControl::Clicked, control,
                         [&] { events << QStringLiteral("click:%1").arg(control->Checked()); });
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(10, 15));
        EXPECT_EQ(events, (QStringList{QStringLiteral("changed:1"), QStringLiteral("click:1")}));
        EXPECT_TRUE(control->hasFocus());
        events.clear();
        control->SetChecked(true); // unchanged: nothing fires
        EXPECT_TRUE(events.isEmpty());
        control->SetChecked(false);
        EXPECT_EQ(events, QStringList{QStringLiteral("changed:0")});
        // Ends the connections while the events list they refer to still exists, and takes the
        // control off the form.
        delete control;
    }
}

TEST_F(CheckControls, CheckBoxPlacesItsBoxByCaptionSide)
{
    TFendixCheckBox box(&Form);
    box.setFont(PixelFont(16));
    box.setGeometry(0, 0, 200, 40);
    // The box is a square with the rounded line height as its side, measured with the font the
    // control itself reports. With L = 24 it would start at x = 12, y = 8; with the caption on the
    // left at 200 - 24 - 12 = 164; without a caption at 88. The animation circle would be 43.2
    // wide around the same centre.
    const double L = KitRound(QFontMetricsF(box.GpFont()).lineSpacing());
    EXPECT_DOUBLE_EQ(box.BoxRect().left(), L / 2);
    EXPECT_DOUBLE_EQ(box.BoxRect().top(), (40 - L) / 2);
    EXPECT_DOUBLE_EQ(box.BoxRect().width(), L);
    box.SetTextAlignment(TAlignment::taLeftJustify);
    EXPECT_DOUBLE_EQ(box.BoxRect().left(), 200 - L - L / 2);
    box.SetShowText(false);
    EXPECT_DOUBLE_EQ(box.BoxRect().left(), (200 - L) / 2);
    EXPECT_DOUBLE_EQ(box.AnimationCircle().width(), 1.8 * L);
    EXPECT_DOUBLE_EQ(box.AnimationCircle().center().x(), box.BoxRect().center().x());
}

TEST_F(CheckControls, AutoSizedCheckBoxTakesCircleAndCaptionWidth)
{
    TFendixCheckBox box(&Form);
    box.setFont(PixelFont(15));
    box.move(12, 7);
    box.show();
    box.SetAutoSize(true);
    // Without a caption both sides equal the circle's diameter, rounded up. With L = 22 that is
    // 39.6, so 40 x 40.
    const double d = 1.8 * KitRound(QFontMetricsF(box.GpFont()).lineSpacing());
    EXPECT_EQ(box.size(), QSize(TComponentUtil::RoundUp(d), TComponentUtil::RoundUp(d)));
    box.SetText(QStringLiteral("포장 주문"));
    const double text = QFontMetricsF(box.GpFont()).size(0, box.Text()).width();
    // The sum is rounded once, not each part: 39.6 + 50.3 gives 90, where rounding the parts first
    // would give 91.
    EXPECT_EQ(box.width(), TComponentUtil::RoundUp(d + text));
    EXPECT_EQ(box.pos(), QPoint(12, 7)); // left and top are kept
}

TEST_F(CheckControls, CheckedBoxShowsItsTickAndCaption)
{
    TFendixCheckBox box(&Form);
    box.setFont(PixelFont(16));
    box.setGeometry(0, 0, 160, 40);
    box.ColorsBack().SetChecked(kBoxChecked);
    box.ColorsBorder().SetChecked(kBoxChecked);
    box.ColorsObject().SetChecked(kTick);
    box.ColorsText().SetChecked(kCaption);
    box.SetText(QStringLiteral("동의"));
    // Taking 2 pixels off each side leaves out the border, which has the same colour as the
    // checked face and would otherwise add to its count.
    const QRect inner = box.BoxRect().toAlignedRect().adjusted(2, 2, -2, -2);
    // Rendering the unchecked box first shows that the tick colour found later really comes from
    // checking it.
    EXPECT_EQ(CountNear(RenderOf(&box), inner, kTick), 0);
    box.SetChecked(true);
    const QImage image = RenderOf(&box);
    EXPECT_GT(CountNear(image, inner, kTick), 10);
    EXPECT_GT(CountColor(image, inner, kBoxChecked), 10);
    const QRect caption(box.BoxRect().right() + 6, 0, 60, 40);
    EXPECT_GT(CountInk(image, caption), 20);
}

// A requested pair of sizes and the pair the switch should report after applying its minimums.
struct TToggleSizeCase
{
    const char *Name;
    int ButtonSize;
    int BarWidth;
    int ExpectedButton;
    int ExpectedBar;
};

class ToggleSizes : public ::testing::TestWithParam<TToggleSizeCase>
{
};

TEST_P(ToggleSizes, KnobAndTrackKeepTheirMinimums)
{
    const TToggleSizeCase &c = GetParam();
    TFendixToggleSwitch toggle;
    // The knob size is set first because the least track width depends on it: knob + 4. A request
    // of 16 and 10 gives 16 and 20, and a knob of 8 is raised to 16.
    toggle.SetButtonSize(c.ButtonSize);
    toggle.SetBarWidth(c.BarWidth);
    EXPECT_EQ(toggle.ButtonSize(), c.ExpectedButton);
    EXPECT_EQ(toggle.BarWidth(), c.ExpectedBar);
}

// The last case sits exactly on the limit, 20 + 4 = 24, and must come through unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, ToggleSizes,
                         ::testing::Values(TToggleSizeCase{"bar_below_knob_plus_4", 16, 10, 16, 20},
                                           TToggleSizeCase{"knob_below_16", 8, 36, 16, 36},
                                           TToggleSizeCase{"larger_values_kept", 24, 60, 24, 60},
                                           TToggleSizeCase{"bar_exactly_knob_plus_4", 20, 24, 20,
                                                           24}),
                         NamedCase<TToggleSizeCase>);

TEST_F(CheckControls, ToggleKnobMovesToTheRightEndWhenChecked)
{
    TFendixToggleSwitch toggle(&Form);
    toggle.setGeometry(0, 0, 120, 30);
    const QRectF track = toggle.TrackRect();
    // The track is 4 higher than the knob and centred vertically: (30 - 20) / 2 = 5.
    EXPECT_EQ(track, QRectF(0, 5, 36, 20)); // knob 16 + 4
    // The knob's centre stays half a track height from either end, so it moves from x = 10 to x =
    // 26 on the 36 wide track. KnobRect() must give the end position right after SetChecked().
    EXPECT_DOUBLE_EQ(toggle.KnobRect().center().x(), track.left() + 10);
    toggle.SetChecked(true);
    EXPECT_DOUBLE_EQ(toggle.KnobRect().center().x(), track.right() - 10);
    EXPECT_EQ(toggle.KnobRect().width(), 16);
}

TEST_F(CheckControls, ToggleWithoutTextCentresItsTrackAndDrawsNoCaption)
{
    TFendixToggleSwitch toggle(&Form);
    toggle.setFont(PixelFont(16));
    toggle.setGeometry(0, 0, 200, 30);
    toggle.ColorsText().SetNormal(kCaption);
    toggle.SetText(QStringLiteral("영업 중"));
    // Starts 6 pixels to the right of the track, which occupies the first 36.
    const QRect captionArea(42, 0, 100, 30);
    // Finding caption pixels here gives the zero counts further down their meaning.
    EXPECT_GT(CountColor(RenderOf(&toggle), captionArea, kCaption), 0);
    toggle.SetShowText(false);
    EXPECT_DOUBLE_EQ(toggle.TrackRect().left(), (200 - 36) / 2.0);
    const QImage image = RenderOf(&toggle);
    // The centred track covers x = 82 to 118. The two areas stop at 80 and start again at 122,
    // leaving a little room around it, so any ink in them would come from a caption.
    EXPECT_EQ(CountInk(image, QRect(0, 0, 80, 30)), 0);
    EXPECT_EQ(CountInk(image, QRect(122, 0, 78, 30)), 0);
}

// A form with radios of group "addStore" in two nested frames and on the form, and one of
// another group.
class TCheckRadioForm final : public TFendixFormBase
{
public:
    TCheckRadioForm()
    {
        resize(400, 300);
        auto *frame = new TFendixPanel(this);
        frame->setGeometry(0, 0, 400, 200);
        auto *inner = new TFendixPanel(frame);
        inner->setGeometry(0, 0, 400, 100);
        A = Make(inner, QStringLiteral("addStore"), 0);
        // The blanks and the tab are there on purpose: this radio must still end up in the same
        // group as the others.
        B = Make(frame, QStringLiteral("  addStore\t"), 120);
        C = Make(this, QStringLiteral("addStore"), 240);
        Other = Make(inner, QStringLiteral("payment"), 40);
    }
    // Tops are reduced modulo 100, so 120 and 240 become 20 and 40 within their parents. The
    // parent owns the radio.
    TFendixRadio *Make(QWidget *AParent, const QString &AGroup, int ATop)
    {
        auto *radio = new TFendixRadio(AParent);
        radio->SetGroup(AGroup);
        radio->setGeometry(0, ATop % 100, 160, 36);
        // The name is read when the signal arrives, not when it is connected, so a test may name
        // the radios after the form is built.
        QObject::connect(radio, &TFendixRadio::CheckChanged, radio, [this, radio] {
            Events << radio->objectName() + QLatin1Char(':') + QString::number(radio->Checked());
        });
        return radio;
    }
    TFendixRadio *A, *B, *C, *Other;
    QStringList Events;
};

TEST(Radios, CheckingOneUnchecksItsGroupAcrossNestedFramesFirst)
{
    TScopedTestHost scope;
    TDesignSizeScreens screens;
    TCheckRadioForm form;
    form.A->setObjectName(QStringLiteral("a"));
    form.B->setObjectName(QStringLiteral("b"));
    form.C->setObjectName(QStringLiteral("c"));
    form.Other->setObjectName(QStringLiteral("other"));
    EXPECT_EQ(form.B->Group(), QStringLiteral("addStore")); // trimmed
    // Checking B and then C leaves only C checked in the group, and the log is cleared so that
    // these steps do not count. B, already unchecked, must then stay silent when A is checked.
    form.Other->SetChecked(true);
    form.B->SetChecked(true);
    form.C->SetChecked(true);
    form.Events.clear();
    form.A->SetChecked(true);
    // Only the checked one of the group fires on the way out, before the new one.
    EXPECT_EQ(form.Events, (QStringList{QStringLiteral("c:0"), QStringLiteral("a:1")}));
    EXPECT_FALSE(form.B->Checked());
    EXPECT_FALSE(form.C->Checked());
    EXPECT_TRUE(form.Other->Checked());
}

TEST(Radios, ClickingACheckedRadioOnlyReportsTheClick)
{
    TScopedTestHost scope;
    TDesignSizeScreens screens;
    TCheckRadioForm form;
    form.show();
    int clicks = 0;
    QObject::connect(form.A, &TFendixControl::Clicked, form.A, [&] { ++clicks; });
    // With the caption on the left, the ring of this 160 x 36 radio starts at 160 - 36 = 124 and
    // is 20 wide, so (140, 18) lies inside it.
    QTest::mouseClick(form.A, Qt::LeftButton, {}, QPoint(140, 18));
    EXPECT_TRUE(form.A->Checked());
    EXPECT_EQ(clicks, 1);
    form.Events.clear();
    QTest::mouseClick(form.A, Qt::LeftButton, {}, QPoint(140, 18));
    EXPECT_TRUE(form.A->Checked());
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(form.Events.isEmpty());
}

TEST(Radios, RingSitsByCaptionSide)
{
    TScopedTestHost scope;
    TFendixRadio radio;
    radio.resize(200, 40);
    // The ring is 20 wide and keeps 16 from its edge: 200 - 20 - 16 = 164, or 16 on the other
    // side. Without a caption it is centred at 90, and the animation circle reaches 3 pixels
    // beyond it all round.
    EXPECT_EQ(radio.RingRect(), QRectF(164, 10, 20, 20)); // caption left: width - 36
    radio.SetTextAlignment(TAlignment::taRightJustify);
    EXPECT_EQ(radio.RingRect(), QRectF(16, 10, 20, 20));
    radio.SetShowText(false);
    EXPECT_EQ(radio.RingRect(), QRectF(90, 10, 20, 20));
    EXPECT_EQ(radio.AnimationCircle(), QRectF(87, 7, 26, 26));
}

} // namespace
