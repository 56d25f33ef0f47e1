#include "UFendixStyleKeys.h"

namespace StyleKeys {

const QStringList &PropertyGroups()
{
    static const QStringList groups{QStringLiteral("font"), QStringLiteral("shadows"),
                                    QStringLiteral("colors"), QStringLiteral("borders"),
                                    QStringLiteral("sub-font")};
    return groups;
}

QString PartName(TStylePart APart)
{
    switch (APart) {
    case spBack:
        return QStringLiteral("back");
    case spText:
        return QStringLiteral("text");
    case spBorder:
        return QStringLiteral("border");
    case spLabel:
        return QStringLiteral("label");
    case spPlaceholder:
        return QStringLiteral("placeholder");
    case spCheck:
        return QStringLiteral("check");
    case spToggle:
        return QStringLiteral("toggle");
    case spCheckBoxBack:
        return QStringLiteral("checkbox-back");
    case spCheckBoxBorder:
        return QStringLiteral("checkbox-border");
    case spChecked:
        return QStringLiteral("checked");
    }
    return {};
}

QString StateName(TColorStatusType AState)
{
    switch (AState) {
    case cstNormal:
        return QStringLiteral("normal");
    case cstHovered:
        return QStringLiteral("hovered");
    case cstPressed:
        return QStringLiteral("pressed");
    case cstFocused:
        return QStringLiteral("focused");
    case cstDisabled:
        return QStringLiteral("disabled");
    case cstChecked:
        return QStringLiteral("checked");
    case cstInvalid:
        return QStringLiteral("invalid");
    }
    return {};
}

QString CalendarName(TCalendarColorType AType)
{
    switch (AType) {
    case cctHoliday:
        return QStringLiteral("holiday");
    case cctNormalDay:
        return QStringLiteral("normal-day");
    case cctSaturday:
        return QStringLiteral("saturday");
    case cctSelectedBack:
        return QStringLiteral("selected-back");
    case cctSelectedDay:
        return QStringLiteral("selected-day");
    case cctInRange:
        return QStringLiteral("in-ranged");
    case cctToday:
        return QStringLiteral("today");
    case cctOutOfMonth:
        return QStringLiteral("out-of-month");
    }
    return {};
}

QString ColorKey(TStylePart APart, TColorStatusType AState)
{
    return QStringLiteral("colors.") + PartName(APart) + QLatin1Char('.') + StateName(AState);
}

QString CalendarColorKey(TCalendarColorType AType)
{
    return QStringLiteral("colors.calendar.") + CalendarName(AType);
}

} // namespace StyleKeys
