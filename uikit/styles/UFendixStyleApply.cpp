/*
 * Maps each style class to the parts, states and property groups it reads, and uses that one rule
 * table both to list key paths and to read values. ApplyStyle resolves the style set once and
 * walks the widget tree with a TStyleApplier, which finds each styled widget's item, has
 * ReadStyleValues turn it into typed values and passes these to the widget. Text areas take
 * another path, since their entries carry their own ids. The rule tables and the split keys are
 * built on first use and kept for the life of the program.
 */
#include "UFendixStyleApply.h"

#include "UFendixControls.h"
#include "UFendixKitHost.h"
#include "UFendixStyleKeys.h"
#include "UFendixStyles.h"

#include <QWidget>

#include <array>
#include <map>
#include <tuple>

namespace {

const QList<TColorStatusType> kAllStates{
    TColorStatusType::cstNormal,  TColorStatusType::cstHovered, TColorStatusType::cstPressed,
    TColorStatusType::cstFocused, TColorStatusType::cstChecked, TColorStatusType::cstDisabled,
    TColorStatusType::cstInvalid};
// Leaves out hovered and pressed, so a key such as colors.label.hovered is not read for parts
// under this list.
const QList<TColorStatusType> kFiveStates{
    TColorStatusType::cstNormal, TColorStatusType::cstFocused, TColorStatusType::cstChecked,
    TColorStatusType::cstDisabled, TColorStatusType::cstInvalid};

// The common base of most classes: font, border width and radius, and three colour parts in all
// seven states. AExtra is appended to these parts and does not replace them.
TStyleClassRules ControlRules(QList<TStylePartRule> AExtra)
{
    TStyleClassRules rules;
    rules.Font = true;
    rules.Borders = true;
    rules.Parts = {{TStylePart::spBack, kAllStates},
                   {TStylePart::spText, kAllStates},
                   {TStylePart::spBorder, kAllStates}};
    rules.Parts.append(AExtra);
    return rules;
}

// A class given no entry here keeps the default rules, with every flag false and no parts, and so
// reads nothing. Labels, bevels and text areas skip ControlRules because they read only a few
// keys.
TEnumArray<TStyleClass, TStyleClassRules, kStyleClassCount> BuildRules(bool ADesignTime)
{
    TEnumArray<TStyleClass, TStyleClassRules, kStyleClassCount> r;
    r[TStyleClass::scControl] = ControlRules({});
    r[TStyleClass::scButton] = ControlRules({});
    r[TStyleClass::scButton].BorderStyle = true;
    r[TStyleClass::scEdit] = ControlRules(
        {{TStylePart::spLabel, kFiveStates}, {TStylePart::spPlaceholder, kFiveStates}});
    r[TStyleClass::scCheckBox] = ControlRules({{TStylePart::spCheck, kAllStates}});
    r[TStyleClass::scToggleSwitch] = ControlRules({{TStylePart::spToggle, kAllStates}});
    r[TStyleClass::scCalendar] = ControlRules({});
    r[TStyleClass::scCalendar].SubFont = true;
    r[TStyleClass::scCalendar].Calendar = true;
    // The only entry that depends on ADesignTime: the radio mark is read from colors.checked at
    // design time and from colors.check at run time.
    r[TStyleClass::scRadio] =
        ControlRules({{ADesignTime ? TStylePart::spChecked : TStylePart::spCheck, kAllStates}});
    r[TStyleClass::scDropDown] = ControlRules(
        {{TStylePart::spLabel, kFiveStates}, {TStylePart::spPlaceholder, kFiveStates}});
    r[TStyleClass::scDropDownItemsContainer] =
        ControlRules({{TStylePart::spCheckBoxBack, kAllStates},
                      {TStylePart::spCheckBoxBorder, kAllStates},
                      {TStylePart::spCheck, kAllStates}});
    r[TStyleClass::scLabel].Font = true;
    r[TStyleClass::scLabel].Parts = {{TStylePart::spText, kFiveStates}};
    r[TStyleClass::scBevel].Parts = {
        {TStylePart::spBorder, {TColorStatusType::cstNormal, TColorStatusType::cstDisabled}}};
    // Text areas style their entries: font and the normal text colour.
    r[TStyleClass::scTextArea].Font = true;
    r[TStyleClass::scTextArea].Parts = {{TStylePart::spText, {TColorStatusType::cstNormal}}};
    return r;
}

// Every key split once.
struct TKeys
{
    TStyleKey FontFamily{QString::fromLatin1(StyleKeys::FontFamilyName)};
    TStyleKey FontHeight{QString::fromLatin1(StyleKeys::FontHeight)};
    TStyleKey FontStyles{QString::fromLatin1(StyleKeys::FontStyles)};
    TStyleKey SubFontFamily{QString::fromLatin1(StyleKeys::SubFontFamilyName)};
    TStyleKey SubFontHeight{QString::fromLatin1(StyleKeys::SubFontHeight)};
    TStyleKey BordersWidth{QString::fromLatin1(StyleKeys::BordersWidth)};
    TStyleKey BordersRoundRadius{QString::fromLatin1(StyleKeys::BordersRoundRadius)};
    TStyleKey BordersStyle{QString::fromLatin1(StyleKeys::BordersStyle)};
    std::vector<std::vector<TStyleKey>> Colors; // [part][state]
    std::vector<TStyleKey> Calendar;

    TKeys()
    {
        // Builds a key for every part and state, even those no rule uses, so that the enum values
        // can serve directly as indexes. This needs both enums to run from 0 to their count
        // without gaps.
        for (int part = 0; part < kStylePartCount; ++part) {
            Colors.emplace_back();
            for (int state = 0; state < kColorStatusCount; ++state)
                Colors.back().emplace_back(
                    StyleKeys::ColorKey(TStylePart(part), TColorStatusType(state)));
        }
        for (int i = 0; i < kCalendarColorCount; ++i)
            Calendar.emplace_back(StyleKeys::CalendarColorKey(TCalendarColorType(i)));
    }
};

// Built on the first call and shared by all later reads, so key paths are not split again for each
// item.
const TKeys &Keys()
{
    static const TKeys keys;
    return keys;
}

// The sign is dropped, so a height of -12 at scale 1.5 gives 18. A missing or zero height gives no
// value, which differs from a tiny one: 1 at scale 0.25 is raised to 1 px.
std::optional<int> ReadHeight(const TStyleItem &AItem, const TStyleKey &AKey, double AScale,
                              bool AUnscaled)
{
    const nlohmann::ordered_json *value = AItem.Find(AKey);
    if (!value)
        return std::nullopt;
    const double h = std::abs(TStyleItem::DoubleOf(*value));
    if (h == 0)
        return std::nullopt;
    return std::max(1, KitRound(AUnscaled ? h : h * AScale));
}

// Family and styles are set only when their keys exist, so a missing key stays distinct from an
// empty value. AStylesKey is null for the sub-font, which has no styles key.
void ReadFont(const TStyleItem &AItem, const TStyleKey &AFamilyKey, const TStyleKey &AHeightKey,
              const TStyleKey *AStylesKey, double AScale, bool AUnscaled, TStyleFontValues &AFont)
{
    if (const nlohmann::ordered_json *family = AItem.Find(AFamilyKey))
        AFont.Family = TStyleItem::StringOf(*family);
    AFont.PixelSize = ReadHeight(AItem, AHeightKey, AScale, AUnscaled);
    if (AStylesKey)
        if (const nlohmann::ordered_json *styles = AItem.Find(*AStylesKey))
            AFont.Styles = TStyleItem::FontStylesOf(*styles);
}

// One run of the style application over a subtree, with the set resolved once.
class TStyleApplier
{
public:
    explicit TStyleApplier(const TFendixStyle *ASet) : FSet(ASet) {}

    // Styles the widget itself first, then its companions, then its child widgets from last to
    // first. Companions are visited explicitly because they need not be children of the control. A
    // widget without IFendixStyled is not styled, but its children are still visited.
    void Apply(QWidget *AControl)
    {
        if (auto *styled = dynamic_cast<IFendixStyled *>(AControl)) {
            ApplyItem(AControl, *styled);
            for (QWidget *companion : styled->StyleCompanions())
                if (companion)
                    Apply(companion);
        }
        // Iterates over its own copy of the list, so the iterators stay valid if styling a child
        // adds to or reorders the parent's children. Children that are windows are left out, with
        // everything below them.
        const QObjectList children = AControl->children();
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            if (auto *w = qobject_cast<QWidget *>(*it); w && !w->isWindow())
                Apply(w);
    }

private:
    // An unknown set or an empty id gives null, which callers take as "leave this widget as it
    // is".
    const TStyleItem *Item(const QString &AId) const
    {
        return FSet && !AId.isEmpty() ? FSet->GetStyleItem(AId) : nullptr;
    }

    void ApplyItem(QWidget *AControl, IFendixStyled &AStyled)
    {
        const TStyleClass kind = AStyled.StyleClass();
        const double scale = ScaleFactorOf(AControl);
        // A text area has no single item: each entry names its own, and only the values found
        // there overwrite the entry. An item with just a font height leaves family, styles and
        // colour alone.
        if (kind == TStyleClass::scTextArea) {
            bool any = false;
            for (TTextStyleEntry *entry : AStyled.StyleTextEntries()) {
                const TStyleItem *item = entry ? Item(entry->StyleId) : nullptr;
                if (!item)
                    continue;
                const TStyleValues v = ReadStyleValues(*item, TStyleClass::scTextArea, scale);
                if (v.Font.Family)
                    entry->Family = *v.Font.Family;
                if (v.Font.PixelSize)
                    entry->Height = *v.Font.PixelSize;
                if (v.Font.Styles)
                    entry->Styles = *v.Font.Styles;
                if (const auto &c = v.Colors[TStylePart::spText][TColorStatusType::cstNormal])
                    entry->Color = *c;
                any = true;
            }
            // Told once after the whole loop, and only if some entry had an item, so the widget
            // does not have to react to each entry.
            if (any)
                AStyled.StyleTextEntriesApplied();
            return;
        }
        const TStyleItem *item = Item(AStyled.StyleId());
        if (!item)
            return;
        AStyled.ApplyStyleValues(Values(*item, kind, scale));
    }

    // Controls of one id, class and scale share their values: each item is read once a run.
    const TStyleValues &Values(const TStyleItem &AItem, TStyleClass AClass, double AScale)
    {
        // The item's address stands for its id, which holds because the cache lasts for a single
        // run over one set. Class and scale belong to the key because the same item gives other
        // values for another class, and other font heights on a widget with another scale.
        const auto key = std::make_tuple(&AItem, AClass, AScale);
        auto it = FValues.find(key);
        if (it == FValues.end())
            it = FValues.emplace(key, ReadStyleValues(AItem, AClass, AScale)).first;
        // Map nodes do not move, so this reference stays good even when later widgets add entries.
        return it->second;
    }

    const TFendixStyle *FSet;
    std::map<std::tuple<const TStyleItem *, TStyleClass, double>, TStyleValues> FValues;
};

} // namespace

// Both tables are made once and kept, so the returned reference may be held for the rest of the
// program.
const TStyleClassRules &StyleRulesFor(TStyleClass AClass, bool ADesignTime)
{
    static const auto runTime = BuildRules(false);
    static const auto designTime = BuildRules(true);
    return (ADesignTime ? designTime : runTime)[AClass];
}

// Has to follow the same flags as ReadStyleValues: a key added there must be added here too, or
// this list no longer tells what is read. It uses the run-time rules, so a radio button lists
// colors.check keys.
QStringList StyleKeysRead(TStyleClass AClass)
{
    const TStyleClassRules &rules = StyleRulesFor(AClass);
    QStringList keys;
    if (rules.Font)
        keys << QString::fromLatin1(StyleKeys::FontFamilyName)
             << QString::fromLatin1(StyleKeys::FontHeight)
             << QString::fromLatin1(StyleKeys::FontStyles);
    if (rules.SubFont)
        keys << QString::fromLatin1(StyleKeys::SubFontFamilyName)
             << QString::fromLatin1(StyleKeys::SubFontHeight);
    for (const TStylePartRule &part : rules.Parts)
        for (TColorStatusType state : part.States)
            keys << StyleKeys::ColorKey(part.Part, state);
    if (rules.Calendar)
        for (int i = 0; i < kCalendarColorCount; ++i)
            keys << StyleKeys::CalendarColorKey(TCalendarColorType(i));
    if (rules.Borders)
        keys << QString::fromLatin1(StyleKeys::BordersWidth)
             << QString::fromLatin1(StyleKeys::BordersRoundRadius);
    if (rules.BorderStyle)
        keys << QString::fromLatin1(StyleKeys::BordersStyle);
    return keys;
}

// Classes share many keys, font.* and colors.text.* among them; each is kept once, in the order
// first met.
QStringList AllStyleKeysRead()
{
    QStringList keys;
    for (int c = 0; c < kStyleClassCount; ++c)
        for (const QString &key : StyleKeysRead(TStyleClass(c)))
            if (!keys.contains(key))
                keys.append(key);
    return keys;
}

// Fills in only what the item contains. A key that is absent leaves its value unset, so the
// receiver can tell "not styled" from a real value such as a border width of 0.
TStyleValues ReadStyleValues(const TStyleItem &AItem, TStyleClass AClass, double AScale,
                             bool ADesignTime)
{
    const TStyleClassRules &rules = StyleRulesFor(AClass, ADesignTime);
    const TKeys &keys = Keys();
    TStyleValues values;
    if (rules.Font)
        ReadFont(AItem, keys.FontFamily, keys.FontHeight, &keys.FontStyles, AScale, ADesignTime,
                 values.Font);
    if (rules.SubFont)
        ReadFont(AItem, keys.SubFontFamily, keys.SubFontHeight, nullptr, AScale, ADesignTime,
                 values.SubFont);
    for (const TStylePartRule &part : rules.Parts) {
        // Design-time radio colours land where the run-time ones do.
        const TStylePart target =
            part.Part == TStylePart::spChecked ? TStylePart::spCheck : part.Part;
        // The key is looked up under the rule's own part but stored under target, so a widget
        // finds its mark colour in spCheck in both modes.
        for (TColorStatusType state : part.States)
            if (const nlohmann::ordered_json *value = AItem.Find(
                    keys.Colors[static_cast<size_t>(part.Part)][static_cast<size_t>(state)]))
                values.Colors[target][state] = TStyleItem::ColorOf(*value);
    }
    if (rules.Calendar)
        for (int i = 0; i < kCalendarColorCount; ++i)
            if (const nlohmann::ordered_json *value =
                    AItem.Find(keys.Calendar[static_cast<size_t>(i)]))
                values.Calendar[TCalendarColorType(i)] = TStyleItem::ColorOf(*value);
    // Width and radius are taken as they stand; AScale affects font heights alone.
    if (rules.Borders) {
        if (const nlohmann::ordered_json *width = AItem.Find(keys.BordersWidth))
            values.BorderWidth = TStyleItem::IntegerOf(*width);
        if (const nlohmann::ordered_json *radius = AItem.Find(keys.BordersRoundRadius))
            values.BorderRoundRadius = TStyleItem::IntegerOf(*radius);
    }
    if (rules.BorderStyle)
        if (const nlohmann::ordered_json *style = AItem.Find(keys.BordersStyle))
            values.BorderStyle = TStyleItem::PenStyleOf(*style);
    return values;
}

void ApplyStyle(QWidget *AControl, const QString &ASetName)
{
    if (!AControl)
        return;
    const QString setName = ASetName.isEmpty() ? KitHost().StyleName() : ASetName;
    // The applier is a temporary, so its cached values and item pointers are gone when this
    // statement ends. An exception from loading the sets leaves before any widget is touched.
    TStyleApplier(FendixStyles().GetStyleSet(setName)).Apply(AControl);
    // Runs once for the whole tree, after all values have been applied.
    AdjustAnimations(AControl);
}
