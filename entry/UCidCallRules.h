#pragma once

// The decisions of caller-ID calls, apart from their windows: which received texts are callers'
// numbers, and what the call list shows of one call (the number, the caller's known address with
// its kind, or that the caller is new, or that the lookup failed). GUI thread only (the locale
// tables are read).

#include "UTypes.Accounts.h"

#include <QString>

class TStoreCustomerAddress;

// The caller's number at the start of a received text: a Seoul or provincial area code (02,
// 031 to 033, 041 to 044, 051 to 055, 061 to 064, 070, 050 and a digit) or a mobile prefix (010,
// 011, 016 to 019), then 3 or 4 digits and 4 digits; or 15 and 6 digits. Empty when the text does
// not start with one. What follows the number is not part of it.
[[nodiscard]] QString MatchCallerNumber(const QString &AText);

// One call of the call list.
struct TCidCallLines
{
    QString Phone;       // the number with dashes
    bool Failed = false; // the lookup failed: only the error line shows
    bool FirstCall = false;
    QString Main;      // the main address line (building and detail after it)
    QString MainBadge; // the kind of its address
    QString Sub;       // the other kind's line (building after it); empty: hidden
    QString SubBadge;
};
[[nodiscard]] TCidCallLines CidCallLines(const TStoreCustomerAddress &AAddress,
                                         TAddressType AMainAddressType);

// How many lines a wrapped text takes: ANeededHeight is the height its wrapped box needs, one
// line being AFontHeight high and each further line ALineSpacing more (a box rounded up by a
// pixel or two is not another line). At least one line.
[[nodiscard]] int WrappedLineCount(int ANeededHeight, int AFontHeight, int ALineSpacing);
