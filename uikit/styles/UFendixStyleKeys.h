#pragma once

#include "UColorCollections.h"
#include "UFendixKitInterfaces.h"

#include <QString>
#include <QStringList>

// Every key path the style application reads, in one place. Paths are dotted paths into a
// style item's JSON object.
namespace StyleKeys {

inline constexpr const char *FontFamilyName = "font.family-name";
inline constexpr const char *FontHeight = "font.height";
inline constexpr const char *FontStyles = "font.styles";
inline constexpr const char *SubFontFamilyName = "sub-font.family-name";
inline constexpr const char *SubFontHeight = "sub-font.height";
inline constexpr const char *BordersWidth = "borders.width";
inline constexpr const char *BordersRoundRadius = "borders.round-radius";
inline constexpr const char *BordersStyle = "borders.style";

// Members with these names are property groups of an item, never style items.
[[nodiscard]] const QStringList &PropertyGroups();

[[nodiscard]] QString PartName(TStylePart APart);             // "back", "checkbox-back", ...
[[nodiscard]] QString StateName(TColorStatusType AState);     // "normal", "hovered", ...
[[nodiscard]] QString CalendarName(TCalendarColorType AType); // "holiday", "in-ranged", ...

// "colors.<part>.<state>" and "colors.calendar.<kind>".
[[nodiscard]] QString ColorKey(TStylePart APart, TColorStatusType AState);
[[nodiscard]] QString CalendarColorKey(TCalendarColorType AType);

} // namespace StyleKeys
