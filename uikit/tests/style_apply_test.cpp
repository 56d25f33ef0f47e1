/*
 * Runs ApplyStyle over small stub controls and checks which values of a JSON style set reach them.
 * The fixture puts two sets into the test host's resources; a test then creates stubs under Root,
 * sets scale, companions or entries, and only afterwards calls ApplyStyle, because the values are
 * pushed during that call. A stub's StyleClass decides which parts are read, StyleColorSet says
 * where each part's colours land, and ApplyStyleValues takes fonts, calendar colours and pen
 * style. The tests then read the stub's fields, where an untouched value matters as much as a
 * changed one.
 */
#include "support/KitTestSupport.h"

#include "UFendixStyleApply.h"
#include "UFendixStyles.h"

#include <gtest/gtest.h>

namespace {

// Stand-ins for the kit's control classes: each declares its style class and the extra colour
// sets it owns, as the real controls do.
class TStubControl : public TFendixAnimationControl
{
public:
    // The class is passed in rather than fixed by the type, so one stub can play an edit, a label
    // or a calendar. The parent widget deletes the stub, which is why the tests call new without a
    // matching delete.
    TStubControl(QWidget *AParent, TStyleClass AClass, const QString &AStyleId)
        : TFendixAnimationControl(AParent), FClass(AClass)
    {
        SetStyleId(AStyleId);
    }
    TStyleClass StyleClass() const override { return FClass; }
    // Returns the set that receives a part's colours, or nullptr when this class has no place for
    // that part. A placeholder asked of a button gives nullptr, while the same part of an edit
    // gives Placeholder.
    TColorSet *StyleColorSet(TStylePart APart) override
    {
        switch (APart) {
        case TStylePart::spPlaceholder:
            return FClass == TStyleClass::scEdit || FClass == TStyleClass::scDropDown ? &Placeholder
                                                                                      : nullptr;
        // A drop-down keeps label colours in a set of its own, so ColorsObject must stay untouched
        // there. Other classes fall through to the base; for an edit the label colours are
        // expected in ColorsObject.
        case TStylePart::spLabel:
            return FClass == TStyleClass::scDropDown
                       ? &Label
                       : TFendixAnimationControl::StyleColorSet(APart);
        case TStylePart::spCheckBoxBack:
            return FClass == TStyleClass::scDropDownItemsContainer ? &CheckBoxBack : nullptr;
        case TStylePart::spCheckBoxBorder:
            return FClass == TStyleClass::scDropDownItemsContainer ? &CheckBoxBorder : nullptr;
        // The items container has its own Check set beside the two check box sets. For a check box
        // or radio the base decides, and the cases below expect the colours in ColorsObject.
        case TStylePart::spCheck:
            return FClass == TStyleClass::scDropDownItemsContainer
                       ? &Check
                       : TFendixAnimationControl::StyleColorSet(APart);
        default:
            return TFendixAnimationControl::StyleColorSet(APart);
        }
    }
    // The base takes its share of the values first, then the stub stores the parts that the tests
    // inspect directly.
    void ApplyStyleValues(const TStyleValues &AValues) override
    {
        TFendixAnimationControl::ApplyStyleValues(AValues);
        ApplyFontValues(SubFont, AValues.SubFont);
        // Each calendar colour is optional. An empty slot is skipped, so a day type that the style
        // does not mention keeps the colour it had before.
        for (int i = 0; i < kCalendarColorCount; ++i)
            if (AValues.Calendar[TCalendarColorType(i)])
                Calendar.SetColor(TCalendarColorType(i), *AValues.Calendar[TCalendarColorType(i)]);
        // Without a value PenStyle stays at Qt::NoPen, which lets a test tell "not read" from any
        // style the document could give.
        if (AValues.BorderStyle)
            PenStyle = *AValues.BorderStyle;
        // Counts calls, so a test can tell a control that was never given values from one that was
        // given values equal to its old ones.
        ++AppliedCount;
    }
    QList<QWidget *> StyleCompanions() const override { return Companions; }
    // Hands out pointers into Entries, so the caller writes straight into this control's list.
    // They hold only while Entries is neither resized nor reassigned. The loop takes non-const
    // references because a copy of an entry would swallow the changes.
    QList<TTextStyleEntry *> StyleTextEntries() override
    {
        QList<TTextStyleEntry *> list;
        for (TTextStyleEntry &e : Entries)
            list.append(&e);
        return list;
    }

    TStyleClass FClass;
    TColorSet Placeholder, Label, CheckBoxBack, CheckBoxBorder, Check;
    TCalendarColorSet Calendar;
    QFont SubFont;
    Qt::PenStyle PenStyle = Qt::NoPen;
    // Not owned by the stub. The widgets must still exist whenever ApplyStyle runs on it.
    QList<QWidget *> Companions;
    QList<TTextStyleEntry> Entries;
    int AppliedCount = 0;
};

// Adds nothing but the interface, whose presence makes ApplyStyle leave the animation setting
// alone in low-performance mode.
class TKeepsSetting final : public TStubControl, public IFendixKeepsAnimationSetting
{
public:
    using TStubControl::TStubControl;
};

// Builds one member of "colors" that gives the same colour to all seven states, so
// AllStates("back", "#100000") starts with "back": {"normal": "#100000", "hovered": "#100000".
// There is no trailing comma, as the document template supplies the commas between parts.
QString AllStates(const char *APart, const char *AColor)
{
    QString s = QStringLiteral("\"%1\": {").arg(QString::fromLatin1(APart));
    const char *states[] = {"normal",  "hovered",  "pressed", "focused",
                            "checked", "disabled", "invalid"};
    // The comma goes before every state but the first, which keeps the JSON valid. The limit must
    // match the length of the states array.
    for (int i = 0; i < 7; ++i)
        s += QStringLiteral("%1\"%2\": \"%3\"").arg(i ? "," : "", states[i], AColor);
    return s + QLatin1Char('}');
}

// Each test gets a fresh host and Root, so no style or control carries over from one test to the
// next.
class StyleApplication : public ::testing::Test
{
protected:
    // Every part has its own red byte, such as 0x10 for back and 0x40 for label, so a colour that
    // lands in the wrong set also shows where it came from.
    void SetUp() override
    {
        // All nine markers are filled by a single arg call, so the inserted text is not searched
        // for markers again. "child" sits inside "base" and has only a normal back colour, which
        // leaves the rest to inheritance.
        const QString doc =
            QStringLiteral(R"({
          "base": {
            "font": {"family-name": "Noto Sans CJK KR", "height": 10, "styles": ["bold"]},
            "colors": {%1, %2, %3, %4, %5, %6, %7, %8, %9,
              "calendar": {"holiday": "#010101", "in-ranged": "#020202", "today": "#030303"}},
            "borders": {"width": 2, "round-radius": 12, "style": "dot"},
            "sub-font": {"family-name": "Noto Serif CJK KR", "height": 7},
            "child": {"colors": {"back": {"normal": "#abcdef"}}}
          }
        })")
                .arg(AllStates("back", "#100000"), AllStates("text", "#200000"),
                     AllStates("border", "#300000"), AllStates("label", "#400000"),
                     AllStates("placeholder", "#500000"), AllStates("check", "#600000"),
                     AllStates("toggle", "#700000"), AllStates("checkbox-back", "#800000"),
                     AllStates("checkbox-border", "#900000"));
        // The key is "style_" followed by the set name, so ApplyStyle finds this document as
        // "default" and the next one as "dark".
        Scope.Host.FResources.insert(QStringLiteral("style_default"), doc);
        Scope.Host.FResources.insert(
            QStringLiteral("style_dark"),
            QStringLiteral(R"({"base": {"colors": {"back": {"normal": "#0000ff"}}}})"));
    }

    // Declared before Root, so Root and the controls under it are destroyed while the host is
    // still in place.
    TScopedTestHost Scope;
    QWidget Root;
};

// With a scale of 1.5 the font height 10 becomes 15 pixels. Border width 2 and radius 12 are
// stored as written, and the radius is scaled only when asked for: 12 * 1.5 = 18.
TEST_F(StyleApplication, ControlTakesFontScaledColoursAndUnscaledBorders)
{
    auto *c = new TStubControl(&Root, TStyleClass::scControl, QStringLiteral("base"));
    SetScaleFactorOf(c, 1.5);
    ApplyStyle(&Root, QString());
    EXPECT_EQ(c->font().family(), QStringLiteral("Noto Sans CJK KR"));
    EXPECT_EQ(c->font().pixelSize(), 15);
    EXPECT_TRUE(c->font().bold());
    EXPECT_EQ(c->ColorsBack().Hovered(), QColor(0x10, 0, 0));
    EXPECT_EQ(c->ColorsText().Invalid(), QColor(0x20, 0, 0));
    EXPECT_EQ(c->ColorsBorder().Pressed(), QColor(0x30, 0, 0));
    EXPECT_EQ(c->ColorsObject().Normal(), QColor(0, 0, 0)); // not read for plain controls
    EXPECT_EQ(c->BorderWidth(), 2);
    EXPECT_EQ(c->BorderRoundRadius(), 12u);
    EXPECT_EQ(c->ScaledBorderRoundRadius(), 18);
    EXPECT_EQ(c->PenStyle, Qt::NoPen); // only buttons read the pen style
}

TEST_F(StyleApplication, SetNameSelectsTheSetAndIsCaseSensitive)
{
    auto *c = new TStubControl(&Root, TStyleClass::scControl, QStringLiteral("base"));
    ApplyStyle(&Root, QStringLiteral("dark"));
    EXPECT_EQ(c->ColorsBack().Normal(), QColor(0, 0, 0xFF));
    // A marker colour that neither set contains. It survives the next call because "DARK" matches
    // no set, and nothing falls back to "default".
    c->ColorsBack().SetNormal(QColor(1, 1, 1));
    ApplyStyle(&Root, QStringLiteral("DARK"));
    EXPECT_EQ(c->ColorsBack().Normal(), QColor(1, 1, 1));
    // An empty set name means the host's current style name. This call also starts at the control
    // itself instead of its parent.
    Scope.Host.FStyleName = QStringLiteral("dark");
    ApplyStyle(c, QString());
    EXPECT_EQ(c->ColorsBack().Normal(), QColor(0, 0, 0xFF));
}

// One row of the table below. The document gives each state of its nine parts a colour other than
// black, so an expected black means that the state was not written at all.
struct TPartCase
{
    TStyleClass Class;
    const char *Name;
    // Picks the set and state to look at, so a single test body can serve rows that read different
    // members.
    std::function<QColor(TStubControl &)> Read;
    QColor Expected;
};

// StyleApplication already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class StylePerClass : public StyleApplication, public ::testing::WithParamInterface<TPartCase>
{
};

TEST_P(StylePerClass, ReadsTheClassesOwnParts)
{
    auto *c = new TStubControl(&Root, GetParam().Class, QStringLiteral("base"));
    ApplyStyle(&Root, QStringLiteral("default"));
    EXPECT_EQ(GetParam().Read(*c), GetParam().Expected) << GetParam().Name;
}

// Rows come in pairs where a class reads only some states or parts: an edit takes the focused
// label colour 0x40 but not the hovered one, and a bevel takes the disabled border but not the
// hovered one.
INSTANTIATE_TEST_SUITE_P(
    Classes, StylePerClass,
    ::testing::Values(
        TPartCase{TStyleClass::scEdit, "edit label -> object",
                  [](TStubControl &c) { return c.ColorsObject().Focused(); }, QColor(0x40, 0, 0)},
        TPartCase{TStyleClass::scEdit, "edit label hovered not read",
                  [](TStubControl &c) { return c.ColorsObject().Hovered(); }, QColor(0, 0, 0)},
        TPartCase{TStyleClass::scEdit, "edit placeholder",
                  [](TStubControl &c) { return c.Placeholder.Invalid(); }, QColor(0x50, 0, 0)},
        TPartCase{TStyleClass::scCheckBox, "check -> object",
                  [](TStubControl &c) { return c.ColorsObject().Hovered(); }, QColor(0x60, 0, 0)},
        TPartCase{TStyleClass::scToggleSwitch, "toggle -> object",
                  [](TStubControl &c) { return c.ColorsObject().Pressed(); }, QColor(0x70, 0, 0)},
        TPartCase{TStyleClass::scRadio, "radio check -> object",
                  [](TStubControl &c) { return c.ColorsObject().Checked(); }, QColor(0x60, 0, 0)},
        TPartCase{TStyleClass::scDropDown, "drop-down label",
                  [](TStubControl &c) { return c.Label.Normal(); }, QColor(0x40, 0, 0)},
        TPartCase{TStyleClass::scDropDown, "drop-down object untouched",
                  [](TStubControl &c) { return c.ColorsObject().Normal(); }, QColor(0, 0, 0)},
        TPartCase{TStyleClass::scDropDownItemsContainer, "checkbox back",
                  [](TStubControl &c) { return c.CheckBoxBack.Hovered(); }, QColor(0x80, 0, 0)},
        TPartCase{TStyleClass::scDropDownItemsContainer, "checkbox border",
                  [](TStubControl &c) { return c.CheckBoxBorder.Disabled(); }, QColor(0x90, 0, 0)},
        TPartCase{TStyleClass::scDropDownItemsContainer, "items check",
                  [](TStubControl &c) { return c.Check.Normal(); }, QColor(0x60, 0, 0)},
        TPartCase{TStyleClass::scLabel, "label text focused",
                  [](TStubControl &c) { return c.ColorsText().Focused(); }, QColor(0x20, 0, 0)},
        TPartCase{TStyleClass::scLabel, "label keeps hovered",
                  [](TStubControl &c) { return c.ColorsText().Hovered(); }, QColor(0, 0, 0)},
        TPartCase{TStyleClass::scLabel, "label back not read",
                  [](TStubControl &c) { return c.ColorsBack().Normal(); }, QColor(0, 0, 0)},
        TPartCase{TStyleClass::scBevel, "bevel border disabled",
                  [](TStubControl &c) { return c.ColorsBorder().Disabled(); }, QColor(0x30, 0, 0)},
        TPartCase{TStyleClass::scBevel, "bevel border hovered not read",
                  [](TStubControl &c) { return c.ColorsBorder().Hovered(); }, QColor(0, 0, 0)}),
    NamedCase<TPartCase>);

// The sub-font is scaled like the main font: 7 * 2.0 = 14 pixels. The document names three
// calendar colours, and the others must keep their defaults.
TEST_F(StyleApplication, CalendarTakesSubFontAndDayColours)
{
    auto *c = new TStubControl(&Root, TStyleClass::scCalendar, QStringLiteral("base"));
    SetScaleFactorOf(c, 2.0);
    ApplyStyle(&Root, QStringLiteral("default"));
    EXPECT_EQ(c->SubFont.family(), QStringLiteral("Noto Serif CJK KR"));
    EXPECT_EQ(c->SubFont.pixelSize(), 14);
    EXPECT_EQ(c->Calendar.Color(TCalendarColorType::cctHoliday), QColor(1, 1, 1));
    EXPECT_EQ(c->Calendar.Color(TCalendarColorType::cctInRange), QColor(2, 2, 2));
    EXPECT_EQ(c->Calendar.Color(TCalendarColorType::cctToday), QColor(3, 3, 3));
    EXPECT_EQ(TColorFromColor(c->Calendar.Color(TCalendarColorType::cctSelectedBack)),
              0x00FB5E48u); // default kept
}

// "dot" becomes Qt::DotLine on the button. The label takes the font but not the border width 2,
// and the bevel takes neither.
TEST_F(StyleApplication, ButtonTakesPenStyleAndBordersLabelsAndBevelsDoNot)
{
    auto *button = new TStubControl(&Root, TStyleClass::scButton, QStringLiteral("base"));
    auto *label = new TStubControl(&Root, TStyleClass::scLabel, QStringLiteral("base"));
    auto *bevel = new TStubControl(&Root, TStyleClass::scBevel, QStringLiteral("base"));
    ApplyStyle(&Root, QStringLiteral("default"));
    EXPECT_EQ(button->PenStyle, Qt::DotLine);
    EXPECT_EQ(label->BorderWidth(), 0);
    EXPECT_EQ(label->font().pixelSize(), 10);
    EXPECT_EQ(bevel->BorderWidth(), 0);
    // The bevel keeps whatever font it began with, so the check only rules out the style's 10.
    EXPECT_NE(bevel->font().pixelSize(), 10);
}

TEST_F(StyleApplication, DropDownStylesItsCompanionsByTheirOwnIds)
{
    QWidget outside; // the list panel is not a child of the drop-down
    auto *dropDown = new TStubControl(&Root, TStyleClass::scDropDown, QStringLiteral("base"));
    auto *panel = new TStubControl(&outside, TStyleClass::scControl, QStringLiteral("child"));
    auto *items =
        new TStubControl(&outside, TStyleClass::scDropDownItemsContainer, QStringLiteral("base"));
    // Neither widget is below the drop-down, so this list is the only way for ApplyStyle to reach
    // them. It has to be filled before the call.
    dropDown->Companions = {panel, items};
    ApplyStyle(dropDown, QStringLiteral("default"));
    EXPECT_EQ(panel->ColorsBack().Normal(), QColor(0xAB, 0xCD, 0xEF));
    EXPECT_EQ(panel->ColorsBack().Hovered(), QColor(0x10, 0, 0)); // inherited from "base"
    EXPECT_EQ(items->CheckBoxBack.Normal(), QColor(0x80, 0, 0));
}

// The area has no style id of its own; each entry is looked up by its own id. An entry whose id is
// missing keeps its values, here the height 99 set beforehand.
TEST_F(StyleApplication, TextAreaStylesEachEntryWithPositiveScaledHeight)
{
    auto *area = new TStubControl(&Root, TStyleClass::scTextArea, QString());
    SetScaleFactorOf(area, 1.25);
    area->Entries = {TTextStyleEntry{QStringLiteral("base")},
                     TTextStyleEntry{QStringLiteral("missing")}};
    area->Entries[1].Height = 99;
    ApplyStyle(&Root, QStringLiteral("default"));
    EXPECT_EQ(area->Entries[0].Family, QStringLiteral("Noto Sans CJK KR"));
    EXPECT_EQ(area->Entries[0].Height, 12); // 12.5 rounds to even
    EXPECT_EQ(area->Entries[0].Styles, TFontStyles(TFontStyle::fsBold));
    EXPECT_EQ(area->Entries[0].Color, QColor(0x20, 0, 0));
    EXPECT_EQ(area->Entries[1].Height, 99);
    // The entries are written through the pointers from StyleTextEntries, and ApplyStyleValues is
    // not called for a text area.
    EXPECT_EQ(area->AppliedCount, 0);
}

// The first call finds the set but not the id, the second does not find the set. Neither may throw
// or write anything.
TEST_F(StyleApplication, MissingIdOrSetLeavesTheControlAsItWas)
{
    auto *c = new TStubControl(&Root, TStyleClass::scControl, QStringLiteral("nowhere"));
    c->ColorsBack().SetNormal(QColor(5, 5, 5));
    ApplyStyle(&Root, QStringLiteral("default"));
    ApplyStyle(&Root, QStringLiteral("absent"));
    EXPECT_EQ(c->ColorsBack().Normal(), QColor(5, 5, 5));
    EXPECT_EQ(c->AppliedCount, 0);
}

TEST_F(StyleApplication, LowPerformanceModeSwitchesAnimationsOffExceptKeptOnes)
{
    Scope.Host.FLowPerformance = true;
    auto *button = new TStubControl(&Root, TStyleClass::scButton, QStringLiteral("base"));
    auto *kept = new TKeepsSetting(&Root, TStyleClass::scEdit, QStringLiteral("base"));
    // Both start enabled, so any difference afterwards comes from ApplyStyle.
    button->AnimationSettings().Enabled = true;
    kept->AnimationSettings().Enabled = true;
    ApplyStyle(&Root, QStringLiteral("default"));
    EXPECT_FALSE(button->AnimationSettings().Enabled);
    EXPECT_TRUE(kept->AnimationSettings().Enabled);
}

// 10 * 0.01 is 0.1, which would round to 0, and QFont does not accept a pixel size of zero.
TEST_F(StyleApplication, TinyScaledFontStaysAtLeastOnePixel)
{
    auto *c = new TStubControl(&Root, TStyleClass::scControl, QStringLiteral("base"));
    SetScaleFactorOf(c, 0.01);
    ApplyStyle(&Root, QStringLiteral("default"));
    EXPECT_EQ(c->font().pixelSize(), 1);
}

} // namespace
