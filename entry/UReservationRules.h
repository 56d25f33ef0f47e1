#pragma once

// The reservation popup's decisions, apart from its widgets: where the choice starts, which day
// the calendar may keep, what the hour and minute editors show after typing or a step, and
// whether a chosen moment may be reserved (at least 90 minutes ahead, at most a calendar month
// ahead, whole ten minutes), with the error that says why not. Times are local; the seconds of a
// reserved moment are 59. GUI thread only (the locale tables are read).

#include "UTypes.Base.h"

#include <QDate>
#include <QString>

// The moment the popup starts on: an order reserved already keeps its time; otherwise the first
// whole ten minutes at least 91 minutes from ANow (the seconds of ANow kept).
[[nodiscard]] TDateTime ReservationStartAt(bool AIsReservation, TDateTime ADropWishAt,
                                           TDateTime ANow);
// A day chosen on the calendar later than 744 hours (31 days) from ANow becomes that limit's day.
[[nodiscard]] QDate ReservationDayWithin(const QDate &ADay, TDateTime ANow);

// What an editor shows once the store has typed ATyped into it and left it: empty shows "00",
// an hour of 24 or more "23", a minute of 60 or more "50"; any other value as typed.
[[nodiscard]] QString ReservationHourText(const QString &ATyped);
[[nodiscard]] QString ReservationMinuteText(const QString &ATyped);
// The value an editor shows, as a number (0 for none).
[[nodiscard]] int ReservationEditorValue(const QString &AText);
// Two digits ("00" .. "59").
[[nodiscard]] QString ReservationTwoDigits(int AValue);
// The hour after a step up or down, wrapping at 0 and 23.
[[nodiscard]] int ReservationHourStep(int AHour, bool AUp);
// The minute after a step: up to the next whole ten, down to the one before (from a whole ten by
// ten), wrapping 60 to 0 and -10 to 50; the hour does not change.
[[nodiscard]] int ReservationMinuteStep(int AMinute, bool AUp);

// Whether ADay at AHour:AMinute (and 59 seconds) may be reserved at ANow; ErrorText says why
// not (the locale's patterns filled with the nearest moment allowed).
struct TReservationCheck
{
    bool Ok = false;
    QString ErrorText;
    TDateTime DropWishAt = 0;
};
[[nodiscard]] TReservationCheck CheckReservation(const QDate &ADay, int AHour, int AMinute,
                                                 TDateTime ANow);

// The chosen moment under the calendar ("formats.DateTime").
[[nodiscard]] QString ReservationChosenText(const QDate &ADay, int AHour, int AMinute);
// The calendar's month ("formats.year-month").
[[nodiscard]] QString ReservationMonthText(int AYear, int AMonth);
// A locale text used as a date-time pattern (its literal text quoted), filled with AValue.
[[nodiscard]] QString ReservationPatternText(const QString &AKey, TDateTime AValue);
