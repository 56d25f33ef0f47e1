#pragma once

// For the tests that run under Asia/Seoul and again under Europe/Berlin (daylight saving).

#include <QByteArray>
#include <QtGlobal>

// True in the daylight-saving re-run.
inline bool IsBerlin()
{
    return qgetenv("TZ") == "Europe/Berlin";
}

// One millisecond as a fraction of a day (the unit of date-time values).
inline constexpr double kOneMs = 1.0 / 86400000.0;
