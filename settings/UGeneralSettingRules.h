#pragma once

// What the settings page and its general tab decide, without a window: which tab an index
// opens, the texts of the program size and the monitor, the items of the program-size popup
// and where the monitor popup places its buttons.

#include <QRect>
#include <QString>

#include <array>

namespace GeneralSettings {

// The page's tabs, in the order of its tab header.
enum class TSettingsTab : int {
    stGeneral = 0,
    stManaging = 1,
    stAlarm = 2,
    stReceipt = 3,
    stCid = 4,
    stWidget = 5,
    stAgreements = 6
};
constexpr int kTabCount = 7;

// The tab an index opens: anything outside the tabs opens the general tab.
[[nodiscard]] TSettingsTab TabOfIndex(int AIndex);

// The stored scale as the general tab names it: the automatic fit at 1, else its percentage
// (rounded to a whole number).
[[nodiscard]] QString ProgramSizeText(double AScale);
// "(현재 설정: …)" of the program size and of the monitor (shown 1-based).
[[nodiscard]] QString CurrentProgramSizeText(double AScale);
[[nodiscard]] QString CurrentMonitorText(int AMonitorIndex);

// The program-size popup's items, top to bottom: the automatic fit first, then 50 to 90 %.
struct TScaleItem
{
    double Scale;
    QString TitleKey;
    QString DescKey;
};
constexpr int kScaleItemCount = 6;
[[nodiscard]] const std::array<TScaleItem, kScaleItemCount> &ScaleItems();
// The item of a stored scale (compared to a hundredth), -1 when none is.
[[nodiscard]] int ScaleItemOf(double AScale);

// The monitor popup offers at most this many monitors, in a room of this design size.
constexpr int kMaxMonitors = 4;
constexpr int kMonitorRoomWidth = 424;
constexpr int kMonitorRoomHeight = 160;
// The design rectangle of monitor button AIndex when ACount (1 to 4) are offered, and whether
// it takes the small-font style.
struct TMonitorButtonPlace
{
    QRect Rect;
    bool SmallFont = false;
};
[[nodiscard]] TMonitorButtonPlace MonitorButtonPlace(int ACount, int AIndex);
// Where the number window of a monitor stands: its work area's left + 30, and two thirds of its
// height (each third rounded) from the top.
[[nodiscard]] QPoint MonitorNumberPlace(const QRect &AMonitor);

} // namespace GeneralSettings
