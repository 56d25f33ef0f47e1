/*
 * Checks the checked state, colours, layout and owner drawing of two button classes, driving real
 * widgets with QTest and reading results back from their getters, from Layout() or from rendered
 * pixels. The TFendixButton click tests share one form whose radios sit at different depths,
 * because exclusion has to reach through nested panels to the whole window. The layout tests never
 * show the button: they set its size, pictures and alignments, then ask for the resulting boxes. A
 * scoped host object is constructed ahead of the widgets in each test and so is destroyed after
 * them.
 */
#include "support/KitTestSupport.h"

#include "UFendixButtons.h"
#include "UFendixDrawButtons.h"
#include "UFendixFormBases.h"
#include "UFendixImageCollections.h"
#include "UFendixPaint.h"
#include "UFendixPanels.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QColor kBack(0xF0, 0xF0, 0xF0);
const QColor kChecked(0x20, 0x40, 0xC0);
const QColor kDisabled(0x90, 0x90, 0x90);

// The parent owns the returned button, so callers keep the bare pointer and never delete it. Each
// button is 80 x 32, which keeps a click at (5, 5) inside it wherever it is moved.
TFendixButton *MakeButton(QWidget *AParent, TFendixButtonType AType, int AGroup = 0)
{
    auto *button = new TFendixButton(AParent);
    button->SetButtonType(AType);
    button->SetRadioGroup(AGroup);
    button->resize(80, 32);
    return button;
}

// A form: panel > panel > radios of group 1 and 2, a radio of group 1 on the form itself, a
// check button of group 1 in the outer panel.
class TButtonRadioForm final : public TFendixFormBase
{
public:
    // The buttons differ from A in one respect at a time where possible: B only in position,
    // OtherGroup in its group number, OnForm in its depth. A failing check therefore points at the
    // rule that broke. Steps of 90 leave gaps of 10 between the 80 wide buttons of the inner
    // panel.
    TButtonRadioForm()
    {
        resize(400, 300);
        Outer = new TFendixPanel(this);
        Outer->setGeometry(0, 0, 400, 200);
        Inner = new TFendixPanel(Outer);
        Inner->setGeometry(10, 10, 380, 100);
        A = MakeButton(Inner, TFendixButtonType::fbtRadio, 1);
        A->move(0, 0);
        B = MakeButton(Inner, TFendixButtonType::fbtRadio, 1);
        B->move(90, 0);
        OtherGroup = MakeButton(Inner, TFendixButtonType::fbtRadio, 2);
        OtherGroup->move(180, 0);
        Check = MakeButton(Outer, TFendixButtonType::fbtCheck, 1);
        Check->move(10, 150);
        OnForm = MakeButton(this, TFendixButtonType::fbtRadio, 1);
        OnForm->move(10, 250);
    }
    TFendixPanel *Outer, *Inner;
    TFendixButton *A, *B, *OtherGroup, *Check, *OnForm;
};

class Buttons : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Form.show();
        // A widget has focus only inside the active window, so the hasFocus() check after a click
        // depends on this activation.
        QApplication::setActiveWindow(&Form);
    }
    TScopedTestHost Scope;
    TButtonRadioForm Form;
};

TEST_F(Buttons, RadioGroupsExcludeEachOtherAcrossNestedPanels)
{
    QTest::mouseClick(Form.OnForm, Qt::LeftButton, {}, QPoint(5, 5));
    Form.OtherGroup->SetChecked(true);
    Form.Check->SetChecked(true);
    // This is an ASSERT because the test is pointless without it: if OnForm were not checked here,
    // finding it unchecked after the click on A would prove nothing.
    ASSERT_TRUE(Form.OnForm->Checked());
    QTest::mouseClick(Form.A, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(Form.A->Checked());
    EXPECT_FALSE(Form.OnForm->Checked()); // another panel, same window
    EXPECT_TRUE(Form.OtherGroup->Checked());
    EXPECT_TRUE(Form.Check->Checked()); // check buttons keep their state
    EXPECT_TRUE(Form.A->hasFocus());
    QTest::mouseClick(Form.B, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(Form.B->Checked());
    EXPECT_FALSE(Form.A->Checked());
    // A radio button clicked again stays checked.
    QTest::mouseClick(Form.B, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(Form.B->Checked());
}

TEST_F(Buttons, CheckButtonTogglesAndOthersIgnoreChecked)
{
    QTest::mouseClick(Form.Check, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(Form.Check->Checked());
    QTest::mouseClick(Form.Check, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(Form.Check->Checked());
    // These two types cannot hold a checked state, so neither SetChecked(true) nor a click may
    // leave one behind. The buttons made here belong to Form and go with it.
    for (TFendixButtonType type : {TFendixButtonType::fbtNormal, TFendixButtonType::fbtDropdown}) {
        TFendixButton *button = MakeButton(&Form, type);
        button->SetChecked(true);
        EXPECT_FALSE(button->Checked());
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_FALSE(button->Checked());
    }
}

TEST_F(Buttons, JoiningAGroupThatHasACheckedButtonUnchecksTheNewcomer)
{
    Form.A->SetChecked(true);
    // The newcomer is checked while still alone in group 3, so A keeps its state up to that point.
    // Moving it to group 1 then brings two checked radios together, and the one already in the
    // group wins; SetChecked() works the other way round, where the latest one wins.
    TFendixButton *newcomer = MakeButton(Form.Inner, TFendixButtonType::fbtRadio, 3);
    newcomer->SetChecked(true);
    newcomer->SetRadioGroup(1);
    EXPECT_FALSE(newcomer->Checked());
    EXPECT_TRUE(Form.A->Checked());
}

TEST_F(Buttons, ColoursFollowCheckedAndDisabledNotHover)
{
    TFendixButton *button = Form.Check;
    button->ColorsBack().SetNormal(kBack);
    // Red serves as a marker: it is set for hovering only, so it would stand out if the hovered
    // colour leaked into one of the three states rendered below.
    button->ColorsBack().SetHovered(Qt::red);
    button->ColorsBack().SetChecked(kChecked);
    button->ColorsBack().SetDisabled(kDisabled);
    button->ColorsBorder().Assign(button->ColorsBack());
    // (40, 16) is the middle of the 80 x 32 button, which has neither caption nor picture, so the
    // sample shows the plain face.
    EXPECT_EQ(RenderOf(button).pixelColor(40, 16), kBack);
    button->SetChecked(true);
    EXPECT_EQ(RenderOf(button).pixelColor(40, 16), kChecked);
    // The button is still checked when it is disabled, so this step also fixes the precedence:
    // disabled beats checked.
    button->setEnabled(false);
    EXPECT_EQ(RenderOf(button).pixelColor(40, 16), kDisabled);
}

// One row of the layout table. ImageBox is in the button's own coordinates after scaling. Name
// holds only letters, digits and underscores, as GoogleTest requires of the names of parameterized
// cases.
struct TLayoutCase
{
    const char *Name;
    TImageAlignment Alignment;
    double Scale;
    QRectF ImageBox;
};

class ButtonImageLayout : public ::testing::TestWithParam<TLayoutCase>
{
protected:
    TScopedTestHost Scope;
};

// A 100 x 40 button with a 16 x 12 picture, margins 2 / 3 / 4 / 5 and no caption.
TEST_P(ButtonImageLayout, PlacesThePictureByAlignmentAndScale)
{
    const TLayoutCase &c = GetParam();
    // Declared before the button that is given its address, so the collection is destroyed after
    // that button.
    TFendixImageCollection images;
    images.Add(QStringLiteral("icon"),
               {QImage(16, 12, QImage::Format_ARGB32), QImage(32, 24, QImage::Format_ARGB32)});
    QWidget parent;
    TFendixButton button(&parent);
    // The scale enlarges margins and picture but not the button, which stays 100 x 40. At scale 2
    // the 16 x 12 picture therefore takes 32 x 24 out of an unchanged area.
    SetScaleFactorOf(&button, c.Scale);
    button.resize(100, 40);
    button.SetImageCollection(&images);
    button.SetImageIndex(0);
    button.SetImageMargins(QMargins(2, 3, 4, 5));
    button.SetImageAlignment(c.Alignment);
    const TFendixButton::TLayout layout = button.Layout();
    EXPECT_EQ(layout.ImageIndex, 0);
    EXPECT_EQ(layout.ImageBox, c.ImageBox);
}

// The picture block is centred, then moved by its margins. B is picture width plus left and right
// margins, 16 + 2 + 4 = 22, so the block starts at (100 - 22) / 2 = 39; vertically (40 - 12) / 2 =
// 14. The top margin is added for left but not for right. Center leaves the side margins out of
// the block: X = (100 - 16) / 2 + 2 = 44 and Y = 14 + 3 = 17.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonImageLayout,
    ::testing::Values(
        // B = 22: X = Round(39 + 2), Y = Round(14 + 3).
        TLayoutCase{"left", TImageAlignment::iaLeft, 1.0, QRectF(41, 17, 16, 12)},
        // X = Round(39 + 0 + 2), Y = Round(14).
        TLayoutCase{"right", TImageAlignment::iaRight, 1.0, QRectF(41, 14, 16, 12)},
        // At scale 2: B = 44, X = Round(28 + 4), Y = Round(8 + 6); the box is 32 x 24.
        TLayoutCase{"left_at_2", TImageAlignment::iaLeft, 2.0, QRectF(32, 14, 32, 24)},
        TLayoutCase{"center", TImageAlignment::iaCenter, 1.0, QRectF(44, 17, 16, 12)}),
    NamedCase<TLayoutCase>);

TEST(ButtonCaption, WithoutAPictureTheContentAlignmentPlacesIt)
{
    TScopedTestHost scope;
    TFendixImageCollection images;
    QWidget parent;
    TFendixButton button(&parent);
    button.resize(200, 40);
    button.SetText(QStringLiteral("확인"));
    button.SetImageCollection(&images);
    // The collection is empty, so an index of 3 names no picture. The layout must then act as if
    // no picture were set and not reserve room for one.
    button.SetImageIndex(3); // beyond the collection
    const double textWidth = MeasureText(button.GpFont(), button.Text()).width();
    EXPECT_TRUE(button.Layout().ImageBox.isEmpty());
    // Centred is the default alignment. The tolerance allows for the fractional width that the
    // font measurement gives.
    EXPECT_NEAR(button.Layout().CaptionBox.x(), (200 - textWidth) / 2, 0.01);
    button.SetContentAlignment(TAlignment::taLeftJustify);
    // Justified captions keep 10 pixels from their edge, hence 10 on the left and 200 - 10 = 190
    // on the right.
    EXPECT_DOUBLE_EQ(button.Layout().CaptionBox.x(), 10);
    button.SetContentAlignment(TAlignment::taRightJustify);
    EXPECT_NEAR(button.Layout().CaptionBox.right(), 190, 0.01);
    // An image-only button draws no caption, even with its picture missing.
    button.SetImageAlignment(TImageAlignment::iaCenter);
    EXPECT_TRUE(button.Layout().CaptionBox.isEmpty());
}

TEST(ButtonCaption, WiderThanTheButtonStaysInsideIt)
{
    TScopedTestHost scope;
    QWidget parent;
    TFendixButton button(&parent);
    button.resize(60, 32);
    button.SetText(QStringLiteral("아주 길고 긴 단추 글자"));
    // Centring an overlong text would give a negative left edge, so the box has to be limited to
    // the 60 pixels of the button on both sides.
    const QRectF box = button.Layout().CaptionBox;
    EXPECT_GE(box.left(), 0);
    EXPECT_LE(box.right(), 60);
}

TEST(ButtonImages, DisabledWithoutADisabledPictureShowsTheNormalOne)
{
    TScopedTestHost scope;
    TFendixImageCollection images;
    images.Add(QStringLiteral("a"), {QImage(8, 8, QImage::Format_ARGB32)});
    images.Add(QStringLiteral("b"), {QImage(8, 8, QImage::Format_ARGB32)});
    QWidget parent;
    TFendixButton button(&parent);
    button.resize(60, 32);
    button.SetImageCollection(&images);
    button.SetImageIndex(0);
    button.setEnabled(false);
    // No disabled index has been set yet, so the normal index 0 stands in. Once one is set it
    // takes over without the button being enabled again.
    EXPECT_EQ(button.Layout().ImageIndex, 0);
    button.SetImageIndexDisabled(1);
    EXPECT_EQ(button.Layout().ImageIndex, 1);
}

TEST(DrawButtons, OwnerDrawingThatHandlesTheFaceStopsTheCaption)
{
    TScopedTestHost scope;
    QWidget parent;
    TFendixDrawButton button(&parent);
    button.resize(120, 40);
    button.ColorsBack().SetNormal(kBack);
    button.ColorsText().SetNormal(Qt::black);
    button.SetText(QStringLiteral("가게 관리"));
    int calls = 0;
    // The handler draws nothing and only reports the face as handled. The background must still be
    // there, while the black caption must be missing.
    button.OnCustomDrawButton = [&](TFendixDrawButton *, QPainter &, const QRectF &ABound,
                                    bool &AHandled) {
        ++calls;
        EXPECT_EQ(ABound, QRectF(0, 0, 120, 40));
        AHandled = true;
    };
    const QImage image = RenderOf(&button);
    EXPECT_EQ(calls, 1);
    // ASSERT stops at the first wrong pixel; EXPECT could report up to 120 x 40 = 4800 of them.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            ASSERT_EQ(image.pixelColor(x, y), kBack) << x << "," << y;
}

TEST(DrawButtons, RadioGroupsByNameAndClicksToggle)
{
    TScopedTestHost scope;
    QWidget window;
    auto *panel = new QWidget(&window);
    auto make = [](QWidget *AParent, TDrawButtonType AType, const QString &AGroup) {
        auto *b = new TFendixDrawButton(AParent);
        b->SetButtonType(AType);
        b->SetRadioGroup(AGroup);
        b->resize(40, 20);
        return b;
    };
    // The radios named "menu" have different parents but one window, "Menu" differs only in case,
    // and the check button shares the name but not the type. None is moved, so they overlap; the
    // clicks still arrive because QTest sends them to the widget it is given.
    TFendixDrawButton *a = make(&window, TDrawButtonType::dbtRadio, QStringLiteral("menu"));
    TFendixDrawButton *b = make(panel, TDrawButtonType::dbtRadio, QStringLiteral("menu"));
    TFendixDrawButton *other = make(panel, TDrawButtonType::dbtRadio, QStringLiteral("Menu"));
    TFendixDrawButton *check = make(panel, TDrawButtonType::dbtCheck, QStringLiteral("menu"));
    a->SetChecked(true);
    other->SetChecked(true);
    check->SetChecked(true);
    // Only a may lose its state here, since it is the one other radio with exactly this group
    // name.
    b->SetChecked(true);
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(other->Checked()); // names compare exactly
    EXPECT_TRUE(check->Checked());
    window.show();
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(check->Checked());
    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(a->Checked());
    EXPECT_FALSE(b->Checked());
}

} // namespace
