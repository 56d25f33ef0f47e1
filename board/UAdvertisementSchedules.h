#pragma once

// When the main window shows the popup advertisement, the store-program notice and the
// invitation to agree to advertising again: plain decisions on local date-times (days since
// 1899-12-30), without windows, files or clocks of their own.

#include "UTypes.Base.h"

#include <QString>

// Which store-program notice is due now: none, the first one, or the second one (which also
// stands for the first).
enum class TStoreProgramNotice { spnNone, spnFirst, spnSecond };

struct TStoreProgramNoticeDates
{
    // 0: that notice is never due.
    TDateTime FirstAt = 0;
    TDateTime SecondAt = 0;
};

// The two dates from their settings ("yyyy-MM-dd HH:mm", or only the date: from midnight); a
// text that is empty or does not parse gives 0.
[[nodiscard]] TStoreProgramNoticeDates StoreProgramNoticeDates(const QString &AFirstAt,
                                                               const QString &ASecondAt);

// The second notice when it was never confirmed and ANow is after its date; else the first one
// under the same rule; else none.
[[nodiscard]] TStoreProgramNotice DueStoreProgramNotice(bool AFirstConfirmed, bool ASecondConfirmed,
                                                        TDateTime ANow,
                                                        const TStoreProgramNoticeDates &ADates);

// When the popup advertisement shown at AShownAt comes again: 07:00 of the same day when it was
// shown before 07:00, else 07:00 of the day APeriodDays (the slot's period, whole days; less
// than one counts as one) after that day.
[[nodiscard]] TDateTime NextPopupAdvertisementAt(TDateTime AShownAt, int APeriodDays);

// When the invitation put off at ANow comes again: 07:00 of the day a week later.
[[nodiscard]] TDateTime NextConsentInvitationAt(TDateTime ANow);
