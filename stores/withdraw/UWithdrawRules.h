#pragma once

// The decisions of the withdrawal chain that need no window: the banks' maintenance window (one
// rule for every step that asks), the amount's limits, the agencies a withdrawal may be made
// at, the popups' answers, and the program's lock of the SMS verification after five wrong
// codes. GUI thread only (the lock table).

#include "UComponentTypes.h"
#include "UTypes.Base.h"

#include <QString>
#include <QStringList>

#include <optional>

class TDeliveryAgencyStoreList;
class TDeliveryAgencyStoreWithdrawalAccount;

namespace Withdraw {

// What the chain's popups answer beside mrOk and mrCancel.
inline constexpr TModalResult mrVerificationLocked = 661;
inline constexpr TModalResult mrBankMaintenance = 662;
inline constexpr TModalResult mrAccountKeyExpired = 663;
inline constexpr TModalResult mrAgencyMarvento = 710;
inline constexpr TModalResult mrAgencyQorvan = 711;
inline constexpr TModalResult mrAgencySennit = 712;

inline const QString kMarvento = QStringLiteral("marvento");
inline const QString kQorvan = QStringLiteral("qorvan");
inline const QString kSennit = QStringLiteral("sennit");

// The smallest amount one withdrawal may take, in won.
inline constexpr int kMinimumAmount = 2300;
// Wrong codes in one verification popup before it gives up.
inline constexpr int kMaxFailedChecks = 5;
// How long the program refuses a new verification after that.
inline constexpr qint64 kVerificationLockMs = 3 * 60 * 1000;

// "HH:mm" or "HH:mm:ss" as the second of the day; none for anything else.
[[nodiscard]] std::optional<int> SecondOfDay(const QString &ATime);
// The second of the day of ANow (seconds truncated).
[[nodiscard]] int SecondOfDay(TDateTime ANow);

// Whether the banks are in their daily maintenance window from AStart to AEnd at ANowSecond.
// Both edges belong to the window; a window whose start is later in the day than its end runs
// over midnight. Without two readable times there is no window (the agency still refuses).
[[nodiscard]] bool IsBankMaintenance(int ANowSecond, const QString &AStart, const QString &AEnd);

// "HH:mm ~ HH:mm" of the window when both times read as times; empty otherwise.
[[nodiscard]] QString MaintenanceWindowText(const QString &AStart, const QString &AEnd);

// What an amount typed into the amount popup may do.
enum class TAmountCheck {
    acEmpty,        // nothing typed
    acBelowMinimum, // under kMinimumAmount: the request stays disabled
    acOverLimit,    // more than can be withdrawn now, or no withdrawal left today
    acOk
};
// AAmount against the account: the minimum, the amount that can be withdrawn, the daily and
// monthly remaining amounts, and the count of withdrawals left.
[[nodiscard]] TAmountCheck CheckAmount(std::optional<qint64> AAmount,
                                       const TDeliveryAgencyStoreWithdrawalAccount &AAccount);

// The agencies of the store a withdrawal can be asked at, each once, in the list's order.
[[nodiscard]] QStringList WithdrawAgencies(const TDeliveryAgencyStoreList &AStores);
// The agency popup's answer for an agency, and back (empty for any other answer).
[[nodiscard]] TModalResult ResultOfAgency(const QString &AAgencyId);
[[nodiscard]] QString AgencyOfResult(TModalResult AResult);

// AAmount won as the locale's currency text ("12,000원").
[[nodiscard]] QString WonText(double AAmount);

// Whole minutes shown for a lock that ends in ARemainingMs (rounded up).
[[nodiscard]] int MinutesLeft(qint64 ARemainingMs);

// The program's lock of the SMS verification of one agency store, on the program's clock
// (UMonotonicClocks.h): it outlives the popups and the store's records, and ends with the
// program.
void LockVerification(int AStoreId, const QString &AAgencyId);
// Milliseconds until the lock ends; 0 when there is none.
[[nodiscard]] qint64 VerificationLockRemainingMs(int AStoreId, const QString &AAgencyId);
// Forgets every lock (tests).
void ClearVerificationLocks();

} // namespace Withdraw
