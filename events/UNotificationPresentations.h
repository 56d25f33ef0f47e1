#pragma once

// What the status popups and the alarm stack decide, as plain functions tested by tables
// without windows: which middle part a popup shows, its address line and progress steps, the
// "+n" count texts, an alarm's time text, where the alarms stand and how they slide. Texts come
// from the current locale table. Any thread.

#include "UTypes.Accounts.h"
#include "UTypes.Orders.h"

#include <QPoint>
#include <QString>

#include <optional>

// The progress line for the rider's statuses (allocated, allocation canceled, pickup, drop), a
// line of text for every other status.
[[nodiscard]] TDeliveryStatusMessageType StatusMessageTypeOf(TDeliveriesStatus AStatus);

// The popup's address line: the main address kind's address (the other kind when it is empty),
// without its province and district, then the building name unless the line holds it already,
// then the detail address; trimmed.
[[nodiscard]] QString StatusAddressLine(TAddressType AMainAddressType, const QString &ARoad,
                                        const QString &AJibun, const QString &ABuildingName,
                                        const QString &ADetail);

// How many of the progress line's four steps are lit (accepted, allocated, picked up, dropped):
// the arrows before the last lit step are lit too. Nothing for a status the line does not show.
[[nodiscard]] std::optional<int> LitProgressSteps(TDeliveriesStatus AStatus);

// The text of a "+n" badge (waiting status popups, hidden alarms): the count below 100, the
// "many" text from 100 on.
[[nodiscard]] QString WaitingCountText(int ACount);

// An alarm's time line after AMinutes minutes on screen: "just now", then minutes, then whole
// hours from 60 minutes on.
[[nodiscard]] QString AlarmTimeText(int AMinutes);

// The rider's name before a rider's message: none without a name, "[name] " for a name under 6
// characters, else its first 4 characters and "...".
[[nodiscard]] QString RiderMessagePrefix(const QString &ARiderName);

// The alarm stack's geometry, in the main window's client coordinates at the given scale; every
// design pixel is scaled and rounded to the nearest whole number (halves to even).
namespace AlarmLayout {
inline constexpr int kWidth = 384;
inline constexpr int kHeight = 72;
inline constexpr int kTop = 12;
inline constexpr int kStep = 76;
inline constexpr int kColumnFromRight = 396;
inline constexpr int kVisible = 5;
inline constexpr int kSlideMs = 300;
inline constexpr int kCounterWidth = 88;
inline constexpr int kCounterHeight = 22;

[[nodiscard]] int Scaled(int ADesignPx, double AScale);
// Where the alarm at AIndex stands in the column whose top is AColumnTop (only the first
// VisibleCount are shown).
[[nodiscard]] QPoint Position(int AIndex, int AMainWidth, double AScale, int AColumnTop = 0);
// The counter's top-left, relative to the main window's client area: its right edge on the
// column's right edge, its top under the last of AVisible shown alarms.
[[nodiscard]] QPoint CounterPosition(int AMainWidth, double AScale, int ACounterWidth,
                                     int AColumnTop = 0, int AVisible = kVisible);
// The height the column takes for ACount alarms of which AVisible show: its top margin, the
// shown alarms and, when some stay hidden, the counter under them; 0 without alarms.
[[nodiscard]] int ColumnHeight(int ACount, int AVisible, double AScale);
// How many of ACount alarms show in a column of at most ARoomPx: kVisible at most, one at
// least, fewer where the column with the counter would not fit.
[[nodiscard]] int VisibleCount(int ACount, int ARoomPx, double AScale);
// The eased progress of a slide after ADeltaMs of its kSlideMs: sqrt(1 - (t - 1)^2).
[[nodiscard]] double Ease(double ADeltaMs);
} // namespace AlarmLayout
