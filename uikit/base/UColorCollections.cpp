/*
 * Packs and unpacks platform colour values and keeps the colours of control states and calendar
 * days in enum-indexed arrays. Each setter stores the colour before it calls the handler, if one
 * is set, so a handler that reads the set back sees the new value. Packing drops the QColor's
 * alpha; unpacking ignores the top byte and gives an opaque colour.
 */
#include "UColorCollections.h"

QColor ColorFromTColor(quint32 AColor)
{
    return QColor(AColor & 0xFF, (AColor >> 8) & 0xFF, (AColor >> 16) & 0xFF);
}

quint32 TColorFromColor(const QColor &AColor)
{
    return quint32(AColor.red()) | (quint32(AColor.green()) << 8) | (quint32(AColor.blue()) << 16);
}

TColorSet::TColorSet()
{
    FColors.fill(QColor(0, 0, 0));
}

void TColorSet::SetColor(TColorStatusType AStatus, const QColor &AColor)
{
    FColors[AStatus] = AColor;
    if (OnColorChanged)
        OnColorChanged(this, AStatus, AColor);
}

void TColorSet::Assign(const TColorSet &ASource)
{
    FColors = ASource.FColors;
}

TCalendarColorSet::TCalendarColorSet()
{
    // The low byte is red, so 0x004545FF unpacks to red 255, green 69, blue 69.
    FColors[TCalendarColorType::cctHoliday] = ColorFromTColor(0x004545FF);
    FColors[TCalendarColorType::cctNormalDay] = ColorFromTColor(0x00111111);
    FColors[TCalendarColorType::cctSaturday] = ColorFromTColor(0x00111111);
    FColors[TCalendarColorType::cctSelectedBack] = ColorFromTColor(0x00FB5E48);
    FColors[TCalendarColorType::cctSelectedDay] = ColorFromTColor(0x00FFFFFF);
    FColors[TCalendarColorType::cctInRange] = ColorFromTColor(0x00FFE9E8);
    FColors[TCalendarColorType::cctToday] = ColorFromTColor(0x005252FF);
    FColors[TCalendarColorType::cctOutOfMonth] = ColorFromTColor(0x00F1EDEC);
}

void TCalendarColorSet::SetColor(TCalendarColorType AType, const QColor &AColor)
{
    FColors[AType] = AColor;
    if (OnColorChanged)
        OnColorChanged(this, AType, AColor);
}

void TCalendarColorSet::Assign(const TCalendarColorSet &ASource)
{
    FColors = ASource.FColors;
}
