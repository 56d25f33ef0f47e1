#pragma once

#include "UEnumArrays.h"

#include <QColor>

#include <functional>

// Per-state colour holders of the kit's controls.

enum class TColorStatusType {
    cstNormal,
    cstHovered,
    cstPressed,
    cstFocused,
    cstDisabled,
    cstChecked,
    cstInvalid
};
inline constexpr int kColorStatusCount = 7;

enum class TCalendarColorType {
    cctHoliday,
    cctNormalDay,
    cctSaturday,
    cctSelectedBack,
    cctSelectedDay,
    cctInRange,
    cctToday,
    cctOutOfMonth
};
inline constexpr int kCalendarColorCount = 8;

// Platform colour values are laid out 0x00BBGGRR; these convert to and from QColor.
[[nodiscard]] QColor ColorFromTColor(quint32 AColor);
[[nodiscard]] quint32 TColorFromColor(const QColor &AColor);

// The colours of one part of a control, one per state. Every setter fires OnColorChanged, also
// when the value does not change.
class TColorSet final
{
public:
    using TOnColorChanged = std::function<void(TColorSet *, TColorStatusType, const QColor &)>;

    TColorSet();

    [[nodiscard]] QColor Color(TColorStatusType AStatus) const { return FColors[AStatus]; }
    void SetColor(TColorStatusType AStatus, const QColor &AColor);

    [[nodiscard]] QColor Normal() const { return FColors[TColorStatusType::cstNormal]; }
    [[nodiscard]] QColor Hovered() const { return FColors[TColorStatusType::cstHovered]; }
    [[nodiscard]] QColor Pressed() const { return FColors[TColorStatusType::cstPressed]; }
    [[nodiscard]] QColor Focused() const { return FColors[TColorStatusType::cstFocused]; }
    [[nodiscard]] QColor Disabled() const { return FColors[TColorStatusType::cstDisabled]; }
    [[nodiscard]] QColor Checked() const { return FColors[TColorStatusType::cstChecked]; }
    [[nodiscard]] QColor Invalid() const { return FColors[TColorStatusType::cstInvalid]; }
    void SetNormal(const QColor &V) { SetColor(TColorStatusType::cstNormal, V); }
    void SetHovered(const QColor &V) { SetColor(TColorStatusType::cstHovered, V); }
    void SetPressed(const QColor &V) { SetColor(TColorStatusType::cstPressed, V); }
    void SetFocused(const QColor &V) { SetColor(TColorStatusType::cstFocused, V); }
    void SetDisabled(const QColor &V) { SetColor(TColorStatusType::cstDisabled, V); }
    void SetChecked(const QColor &V) { SetColor(TColorStatusType::cstChecked, V); }
    void SetInvalid(const QColor &V) { SetColor(TColorStatusType::cstInvalid, V); }

    // Copies the seven colours without firing. The change handler stays this set's own: a set
    // that reported to another control's handler would repaint the wrong control and outlive it.
    void Assign(const TColorSet &ASource);

    TOnColorChanged OnColorChanged;

private:
    TEnumArray<TColorStatusType, QColor, kColorStatusCount> FColors;
};

// The colours of the month calendar, one per kind of day.
class TCalendarColorSet final
{
public:
    using TOnCalendarColorChanged =
        std::function<void(TCalendarColorSet *, TCalendarColorType, const QColor &)>;

    TCalendarColorSet();

    [[nodiscard]] QColor Color(TCalendarColorType AType) const { return FColors[AType]; }
    void SetColor(TCalendarColorType AType, const QColor &AColor);

    // Copies the eight colours without firing; the handler stays this set's own.
    void Assign(const TCalendarColorSet &ASource);

    TOnCalendarColorChanged OnColorChanged;

private:
    TEnumArray<TCalendarColorType, QColor, kCalendarColorCount> FColors;
};
