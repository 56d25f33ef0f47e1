#pragma once

#include "UTypes.Base.h"

#include <QString>

#include <cstdint>
#include <initializer_list>

// Minute texts of the order board and order entry, built from the current locale's texts.
// Inputs are spans in milliseconds (for example an expected time minus the server-synchronised
// now). The ceiling minutes of a span: ms / 60000 (truncated), plus one when the remainder is
// above 0; so -30000 ms gives 0 and -90000 ms gives -1.

[[nodiscard]] std::int64_t CeilingMinutes(std::int64_t AMilliseconds);
// Milliseconds from AFrom to ATo, to the nearest millisecond.
[[nodiscard]] std::int64_t SpanMs(TDateTime AFrom, TDateTime ATo);

// The locale text AFormat with its "%d" (and "%s") specifiers filled by AArguments in order;
// "%%" gives "%". A specifier without an argument gives nothing.
[[nodiscard]] QString FormatLocaleText(const QString &AFormat,
                                       std::initializer_list<std::int64_t> AArguments);

// m < 0: "text.Orders.Commons.MinutesBefore" with -m; else "...MinutesAfter" with m.
[[nodiscard]] QString MinutesBeforeAfterText(std::int64_t AMilliseconds);
// m > 0: the text of AAfterKey with m; else the text of ABeforeKey with -m.
[[nodiscard]] QString MinutesTextWithKeys(const QString &AAfterKey, const QString &ABeforeKey,
                                          std::int64_t AMilliseconds);
// "formats.longMinutesSeconds" with whole minutes and the seconds after them.
[[nodiscard]] QString MinutesSecondsText(std::int64_t AMilliseconds);
// m > 0: "about m minutes"; -4 <= m <= 0: "pickup soon"; m <= -5: ADateTime formatted with the
// pattern "text.Orders.Commons.PickupExpectedAt" ("-" and ":" as separators).
[[nodiscard]] QString PickupExpectedText(TDateTime ADateTime, std::int64_t AMilliseconds);
// m < 1000: "formats.minutes" with m; else "text.Orders.CurrentOrders.overProgressTime03".
[[nodiscard]] QString ElapsedMinutesText(std::int64_t AMilliseconds);
