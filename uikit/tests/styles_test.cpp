/*
 * Checks how style documents are parsed and looked up, and how colour sets store colours and
 * report changes. The item tests turn JSON text into a TFendixStyle through Parse, fetch an item
 * by id and read values by dotted path, with missing values taken from the enclosing items. The
 * registry tests go through FendixStyles() instead, so they must fill the host's resources before
 * the first lookup. The colour set tests need neither a document nor a host.
 */
#include "support/KitTestSupport.h"

#include "TestCaseNames.h"
#include "UColorCollections.h"
#include "UFendixStyles.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <climits>

namespace {

// Text that is not JSON throws from the parser. The ordered type keeps members in document order.
// Items come back as plain pointers, so each test holds the returned style in a local for as long
// as it reads them.
std::unique_ptr<TFendixStyle> Parse(const char *AText)
{
    return TFendixStyle::LoadStyle(nlohmann::ordered_json::parse(AText));
}

// Three levels of items, where "font", "colors" and "borders" are value groups and not items. The
// innermost one has "styles" as a string and "style" as a number on purpose, to test values of the
// wrong type.
const char *kNested = R"({
  "buttons": {
    "font": {"family-name": "Noto Sans CJK KR", "height": 14, "styles": ["bold", "italic"]},
    "colors": {"back": {"normal": "#ffffff", "hovered": "#f0f0f0"}},
    "borders": {"width": 1, "round-radius": 8, "style": "dash-dot"},
    "buttons-primary": {
      "colors": {"back": {"normal": "#485EFB"}},
      "buttons-primary-small": {
        "font": {"height": 12, "styles": "bold"},
        "borders": {"style": 7}
      }
    }
  },
  "labels": {"colors": {"text": {"normal": "#FFF"}}, "flag": {"on": " True ", "off": "no"}}
})";

} // namespace

struct TColorCase
{
    const char *Name;
    const char *Text;
    // The red byte is lowest, so #485EFB is expected as 0x00FB5E48.
    quint32 Expected; // 0x00BBGGRR
};

// Runs the same check for each colour text in the table below.
class StyleColorParsing : public ::testing::TestWithParam<TColorCase>
{
};

TEST_P(StyleColorParsing, ReadsRedGreenBlueOrBlack)
{
    EXPECT_EQ(TColorFromColor(ParseStyleColor(QString::fromUtf8(GetParam().Text))),
              GetParam().Expected);
}

// Spaces around the text, letter case and a missing hash do not matter. Text without three full
// hexadecimal bytes gives black, and anything after the third byte is ignored: "#ff4545ff" reads
// as #ff4545.
INSTANTIATE_TEST_SUITE_P(Colours, StyleColorParsing,
                         ::testing::Values(TColorCase{"hash_lower", "#ff4545", 0x004545FF},
                                           TColorCase{"spaces_upper", "  #485EFB ", 0x00FB5E48},
                                           TColorCase{"no_hash", "485efb", 0x00FB5E48},
                                           TColorCase{"short", "#FFF", 0}, // third byte missing
                                           TColorCase{"not_hex", "#12345g", 0}, // not hexadecimal
                                           TColorCase{"empty", "", 0},
                                           TColorCase{"extra_bytes", "#ff4545ff", 0x004545FF}),
                         NamedCase<TColorCase>);

// Inheritance works per value, not per group: the small item has a "font" group with height 12,
// yet its family name comes from "buttons", two levels up.
TEST(StyleItems, NestedItemInheritsWhatItLacksFromEnclosingItems)
{
    const auto style = Parse(kNested);
    const TStyleItem *small = style->GetStyleItem(QStringLiteral("buttons-primary-small"));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->Parent()->Id(), QStringLiteral("buttons-primary"));
    // Own value first, then the nearest enclosing item.
    EXPECT_EQ(small->GetInteger(QStringLiteral("font.height")), 12);
    // The primary item supplies normal but has no hovered, so the next lookup goes one level
    // further, to "buttons".
    EXPECT_EQ(small->GetColor(QStringLiteral("colors.back.normal")), QColor(0x48, 0x5E, 0xFB));
    EXPECT_EQ(small->GetColor(QStringLiteral("colors.back.hovered")), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(small->GetString(QStringLiteral("font.family-name")),
              QStringLiteral("Noto Sans CJK KR"));
    EXPECT_TRUE(small->ExistStyle(QStringLiteral("borders.width")));
    // No item in the chain has a pressed colour. ExistStyle says so, while GetColor just returns
    // black, so black alone does not prove that a value exists.
    EXPECT_FALSE(small->ExistStyle(QStringLiteral("colors.back.pressed")));
    EXPECT_EQ(small->GetColor(QStringLiteral("colors.back.pressed")), QColor(0, 0, 0));
}

// The search stops at the first item that has the value, even if its type is unusable. Only a
// value that is absent is looked for further out.
TEST(StyleItems, ValueOfWrongTypeIsFinalAndGivesTheFallback)
{
    const auto style = Parse(kNested);
    const TStyleItem *small = style->GetStyleItem(QStringLiteral("buttons-primary-small"));
    const TStyleItem *primary = style->GetStyleItem(QStringLiteral("buttons-primary"));
    // "styles" as a string: no styles, and not inherited from the enclosing array.
    EXPECT_EQ(small->GetFontStyles(QStringLiteral("font.styles")), TFontStyles());
    EXPECT_EQ(primary->GetFontStyles(QStringLiteral("font.styles")),
              TFontStyles(TFontStyle::fsBold | TFontStyle::fsItalic));
    // The number 7 is not a style name and gives a solid line, although "buttons" has "dash-dot".
    // The primary item has no borders at all and so inherits that one.
    EXPECT_EQ(small->GetPenStyle(QStringLiteral("borders.style")), Qt::SolidLine);
    EXPECT_EQ(primary->GetPenStyle(QStringLiteral("borders.style")), Qt::DashDotLine);
}

// Fractions are cut toward zero, so -3.7 gives -3. 4294967296 is 2 to the power 32 and must give
// INT_MAX, not wrap round to 0. A number held as text is read after trimming.
TEST(StyleItems, IntegersAreTruncatedAndNumbersPastAnIntAreClamped)
{
    const auto style = Parse(R"({"sizes": {"a": 12.9, "b": -3.7, "c": 1e300, "d": -1e300,
                                          "e": 4294967296, "f": " 7 "}})");
    const TStyleItem *sizes = style->GetStyleItem(QStringLiteral("sizes"));
    EXPECT_EQ(sizes->GetInteger(QStringLiteral("a")), 12);
    EXPECT_EQ(sizes->GetInteger(QStringLiteral("b")), -3);
    EXPECT_EQ(sizes->GetInteger(QStringLiteral("c")), INT_MAX);
    EXPECT_EQ(sizes->GetInteger(QStringLiteral("d")), INT_MIN);
    EXPECT_EQ(sizes->GetInteger(QStringLiteral("e")), INT_MAX);
    EXPECT_EQ(sizes->GetInteger(QStringLiteral("f")), 7);
}

TEST(StyleItems, PropertyGroupsAreNeverItemsAndBooleansReadTrimmedText)
{
    const auto style = Parse(kNested);
    EXPECT_EQ(style->GetStyleItem(QStringLiteral("font")), nullptr);
    EXPECT_EQ(style->GetStyleItem(QStringLiteral("colors")), nullptr);
    // An item is listed before the items nested in it. "flag" counts as an item although it holds
    // only plain values, because its name is not that of a value group.
    EXPECT_EQ(style->Ids(),
              (QStringList{QStringLiteral("buttons"), QStringLiteral("buttons-primary"),
                           QStringLiteral("buttons-primary-small"), QStringLiteral("labels"),
                           QStringLiteral("flag")}));
    const TStyleItem *labels = style->GetStyleItem(QStringLiteral("labels"));
    EXPECT_EQ(labels->GetColor(QStringLiteral("colors.text.normal")), QColor(0, 0, 0));
    const TStyleItem *flag = style->GetStyleItem(QStringLiteral("flag"));
    // " True " has both spaces and a capital, so the text is trimmed and compared without regard
    // to case.
    EXPECT_TRUE(flag->GetBoolean(QStringLiteral("on")));
    EXPECT_FALSE(flag->GetBoolean(QStringLiteral("off")));
}

// Items are fetched by id alone, without a path, so "b" under both "a" and "c" would be ambiguous.
TEST(StyleItems, DuplicateIdAnywhereInTheDocumentIsRefused)
{
    EXPECT_THROW(Parse(R"({"a": {"b": {}}, "c": {"b": {}}})"), std::runtime_error);
}

// The prefix is matched in any case and the rest of the name is lower-cased: "Style_Dark" becomes
// "dark". The locale resource is not JSON, so trying to load it as a style would raise.
TEST(StyleRegistry, LoadsStyleResourcesUnderLowerCaseNames)
{
    TScopedTestHost scope;
    scope.Host.FResources.insert(QStringLiteral("STYLE_DEFAULT"), QString::fromUtf8(kNested));
    scope.Host.FResources.insert(QStringLiteral("Style_Dark"), QStringLiteral("{\"x\": {}}"));
    scope.Host.FResources.insert(QStringLiteral("LOCALES_KO"), QStringLiteral("not json"));
    TFendixStyles &styles = FendixStyles();
    QStringList names = styles.SetNames();
    // Sorted so that the check does not depend on the order in which the sets are listed.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("dark"), QStringLiteral("default")}));
    EXPECT_NE(styles.GetStyle(QStringLiteral("default"), QStringLiteral("buttons")), nullptr);
    // Lookups do not fold case. The set is stored as "default", so "DEFAULT" finds nothing.
    EXPECT_EQ(styles.GetStyle(QStringLiteral("DEFAULT"), QStringLiteral("buttons")), nullptr);
    EXPECT_EQ(styles.GetStyle(QStringLiteral("default"), QStringLiteral("missing")), nullptr);
    EXPECT_NE(styles.GetStyle(QStringLiteral("dark"), QStringLiteral("x")), nullptr);
}

TEST(StyleRegistry, UnreadableStyleRaisesAndLoadsAgainOnTheNextLookup)
{
    TScopedTestHost scope;
    scope.Host.FResources.insert(QStringLiteral("style_default"), QStringLiteral("{broken"));
    // The message is checked as well as the type, which EXPECT_THROW alone would not do.
    try {
        (void)FendixStyles();
        FAIL() << "expected an exception";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(kStyleLoadFailedMessage));
    }
    // A failed load must not count as loaded: once the resource is readable, the next
    // FendixStyles() call reads it again.
    scope.Host.FResources.insert(QStringLiteral("style_default"), QStringLiteral("{\"a\": {}}"));
    EXPECT_NE(FendixStyles().GetStyle(QStringLiteral("default"), QStringLiteral("a")), nullptr);
}

// The second SetHovered passes the same colour and still fires, so three calls give three entries.
// A handler that needs real changes has to compare for itself.
TEST(ColorSets, EverySetterFiresAlsoWithoutChange)
{
    TColorSet set;
    QList<TColorStatusType> fired;
    set.OnColorChanged = [&](TColorSet *, TColorStatusType AStatus, const QColor &) {
        fired.append(AStatus);
    };
    set.SetHovered(QColor(1, 2, 3));
    set.SetHovered(QColor(1, 2, 3));
    set.SetInvalid(QColor(4, 5, 6));
    EXPECT_EQ(fired,
              (QList<TColorStatusType>{TColorStatusType::cstHovered, TColorStatusType::cstHovered,
                                       TColorStatusType::cstInvalid}));
}

TEST(ColorSets, AssignCopiesColoursSilentlyAndKeepsItsOwnHandler)
{
    TColorSet source;
    TColorSet target;
    int sourceCalls = 0;
    int targetCalls = 0;
    source.OnColorChanged = [&](TColorSet *, TColorStatusType, const QColor &) { ++sourceCalls; };
    target.OnColorChanged = [&](TColorSet *, TColorStatusType, const QColor &) { ++targetCalls; };
    source.SetNormal(QColor(10, 20, 30));
    // Setting the source colour has just fired its own handler, so the count starts again before
    // Assign.
    sourceCalls = 0;
    target.Assign(source);
    EXPECT_EQ(target.Normal(), QColor(10, 20, 30));
    EXPECT_EQ(targetCalls, 0);
    // Shows which handler the target has after Assign. Had the source's been copied over,
    // sourceCalls would rise here instead of targetCalls.
    target.SetNormal(QColor(1, 1, 1));
    EXPECT_EQ(targetCalls, 1);
    EXPECT_EQ(sourceCalls, 0);
}

// The values have blue in the high byte: 0x004545FF is #FF4545 and 0x00F1EDEC is #ECEDF1.
TEST(ColorSets, CalendarDefaults)
{
    TCalendarColorSet set;
    EXPECT_EQ(TColorFromColor(set.Color(TCalendarColorType::cctHoliday)), 0x004545FFu);
    EXPECT_EQ(TColorFromColor(set.Color(TCalendarColorType::cctSelectedBack)), 0x00FB5E48u);
    EXPECT_EQ(TColorFromColor(set.Color(TCalendarColorType::cctOutOfMonth)), 0x00F1EDECu);
}
