/*
 * Spells out the key paths under which style values are looked up. Enum values become text through
 * plain switches, and two builders join these names into dotted paths such as colors.text.normal.
 * The strings are the contract with the style files: changing one makes existing files lose that
 * value without an error, because a key that is not found is simply left unset.
 */
#include "UFendixStyleKeys.h"

namespace StyleKeys {

// The names of the top-level groups, built once and returned by reference.
const QStringList &PropertyGroups()
{
    static const QStringList groups{QStringLiteral("font"), QStringLiteral("shadows"),
                                    QStringLiteral("colors"), QStringLiteral("borders"),
                                    QStringLiteral("sub-font")};
    return groups;
}

// There is no default case, so a compiler can warn when a new part is left out. A value outside
// the enum falls through to an empty name, which would give a path like colors..normal.
QString PartName(TStylePart APart)
{
    switch (APart) {
    case TStylePart::spBack:
        return QStringLiteral("back");
    case TStylePart::spText:
        return QStringLiteral("text");
    case TStylePart::spBorder:
        return QStringLiteral("border");
    case TStylePart::spLabel:
        return QStringLiteral("label");
    case TStylePart::spPlaceholder:
        return QStringLiteral("placeholder");
    case TStylePart::spCheck:
        return QStringLiteral("check");
    case TStylePart::spToggle:
        return QStringLiteral("toggle");
    case TStylePart::spCheckBoxBack:
        return QStringLiteral("checkbox-back");
    case TStylePart::spCheckBoxBorder:
        return QStringLiteral("checkbox-border");
    case TStylePart::spChecked:
        return QStringLiteral("checked");
    }
    return {};
}

// A state name is always the last piece of a colour path. The word "checked" is also a part name,
// so colors.check.checked and colors.checked.normal are different keys.
QString StateName(TColorStatusType AState)
{
    switch (AState) {
    case TColorStatusType::cstNormal:
        return QStringLiteral("normal");
    case TColorStatusType::cstHovered:
        return QStringLiteral("hovered");
    case TColorStatusType::cstPressed:
        return QStringLiteral("pressed");
    case TColorStatusType::cstFocused:
        return QStringLiteral("focused");
    case TColorStatusType::cstDisabled:
        return QStringLiteral("disabled");
    case TColorStatusType::cstChecked:
        return QStringLiteral("checked");
    case TColorStatusType::cstInvalid:
        return QStringLiteral("invalid");
    }
    return {};
}

QString CalendarName(TCalendarColorType AType)
{
    switch (AType) {
    case TCalendarColorType::cctHoliday:
        return QStringLiteral("holiday");
    case TCalendarColorType::cctNormalDay:
        return QStringLiteral("normal-day");
    case TCalendarColorType::cctSaturday:
        return QStringLiteral("saturday");
    case TCalendarColorType::cctSelectedBack:
        return QStringLiteral("selected-back");
    case TCalendarColorType::cctSelectedDay:
        return QStringLiteral("selected-day");
    case TCalendarColorType::cctInRange:
        // The key text need not follow the enumerator: the path read is colors.calendar.in-ranged.
        return QStringLiteral("in-ranged");
    case TCalendarColorType::cctToday:
        return QStringLiteral("today");
    case TCalendarColorType::cctOutOfMonth:
        return QStringLiteral("out-of-month");
    }
    return {};
}

// Part first, then state: spCheckBoxBack with cstHovered gives colors.checkbox-back.hovered. Part
// names use hyphens and hold no dots, so splitting the path always gives three pieces.
QString ColorKey(TStylePart APart, TColorStatusType AState)
{
    return QStringLiteral("colors.") + PartName(APart) + QLatin1Char('.') + StateName(AState);
}

// Calendar colours have no states; the type takes the last place, as in colors.calendar.today.
QString CalendarColorKey(TCalendarColorType AType)
{
    return QStringLiteral("colors.calendar.") + CalendarName(AType);
}

} // namespace StyleKeys
