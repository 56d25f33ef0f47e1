/*
 * Stateless rules behind the general settings: a tab index, a stored scale or a monitor number
 * goes in, and a tab, a localized text or a rectangle comes out. The two "current setting" texts
 * wrap a value in a locale pattern. ScaleItems builds its table on first use, and ScaleItemOf
 * searches that table.
 */
#include "UGeneralSettingRules.h"

#include "ULocaleFormats.h"
#include "ULocales.h"

#include <cmath>

namespace GeneralSettings {

TSettingsTab TabOfIndex(int AIndex)
{
    return AIndex >= 0 && AIndex < kTabCount ? static_cast<TSettingsTab>(AIndex)
                                             : TSettingsTab::stGeneral;
}

QString ProgramSizeText(double AScale)
{
    // Only an exact 1.0 reads as the automatic fit; 0.999 takes the percentage road and shows 100.
    if (AScale == 1.0)
        return LocaleText(QStringLiteral("text.Settings.SettingsGeneral.autoFit"));
    // Rounded because a product can fall just short: 0.29 * 100.0 is slightly under 29, and
    // truncation would show 28.
    const auto percent = static_cast<qint64>(std::llround(AScale * 100.0));
    return FormatLocaleTexts(
        LocaleText(QStringLiteral("text.Settings.SettingsGeneral.screenSizePercent")),
        {QString::number(percent)});
}

QString CurrentProgramSizeText(double AScale)
{
    return FormatLocaleTexts(
        LocaleText(QStringLiteral("text.Settings.SettingsGeneral.CurrentSettingProgramSize")),
        {ProgramSizeText(AScale)});
}

QString CurrentMonitorText(int AMonitorIndex)
{
    return FormatLocaleTexts(
        LocaleText(QStringLiteral("text.Settings.SettingsGeneral.CurrentSettingSelectMonitor")),
        {QString::number(AMonitorIndex + 1)});
}

const std::array<TScaleItem, kScaleItemCount> &ScaleItems()
{
    // The table keeps locale keys, not resolved texts, so building it once does not fix a
    // language.
    static const std::array<TScaleItem, kScaleItemCount> items = [] {
        std::array<TScaleItem, kScaleItemCount> made{};
        const double scales[kScaleItemCount] = {1.0, 0.5, 0.6, 0.7, 0.8, 0.9};
        // n counts from 1 because it also numbers the keys: n = 2 pairs 0.5 with the keys ending
        // in 02.
        for (int n = 1; n <= kScaleItemCount; ++n)
            made[static_cast<std::size_t>(n - 1)] = {
                scales[n - 1],
                QStringLiteral("text.Settings.SettingsGeneral.titleApplicationScaleItem0%1").arg(n),
                QStringLiteral("text.Settings.SettingsGeneral.descApplicationScaleItem0%1").arg(n)};
        return made;
    }();
    return items;
}

int ScaleItemOf(double AScale)
{
    // The scales lie 0.1 apart, so at most one is within the tolerance: 0.704 finds 0.7 at index
    // 3, 0.71 finds nothing.
    for (int i = 0; i < kScaleItemCount; ++i)
        if (std::abs(ScaleItems()[static_cast<std::size_t>(i)].Scale - AScale) < 0.005)
            return i;
    return -1;
}

TMonitorButtonPlace MonitorButtonPlace(int ACount, int AIndex)
{
    switch (ACount) {
    case 1:
        // Centred in the popup's monitor room.
        return {QRect((kMonitorRoomWidth - 140) / 2, 30, 140, 100), false};
    // Each row is centred in the 424 wide room: here 68 + 140 + 8 + 140 = 356 leaves 68 on the
    // right too.
    case 2:
        return {QRect(68 + AIndex * (140 + 8), 30, 140, 100), false};
    case 3:
        return {QRect(24 + AIndex * (120 + 8), 40, 120, 80), false};
    // Four buttons end at 8 + 4 * 96 + 3 * 8 = 416, leaving 8; a fifth would start at 424, the
    // room's edge.
    default:
        return {QRect(8 + AIndex * (96 + 8), 50, 96, 60), true};
    }
}

QPoint MonitorNumberPlace(const QRect &AMonitor)
{
    // The third is rounded before doubling: a height of 1000 gives 2 * 333 = 666, not 667.
    return {AMonitor.left() + 30,
            AMonitor.top() + 2 * static_cast<int>(std::lround(AMonitor.height() / 3.0))};
}

} // namespace GeneralSettings
