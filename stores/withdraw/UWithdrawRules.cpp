/*
 * Decides, without any window, whether a withdrawal may go ahead, and turns the values around that
 * decision into text and popup answers. Times of day are first parsed to a second of the day, so
 * the maintenance check and its text work on plain integers and both give up when either time is
 * unreadable. The one state that changes between calls is the table of lock ends, keyed by store
 * and agency. Asking for a lock's remaining time also drops the lock once it has run out.
 */
#include "UWithdrawRules.h"

#include "UDeliveryAgencyStoreWithdrawalAccounts.h"
#include "UDeliveryAgencyStores.h"
#include "ULocaleFormats.h"
#include "UMonotonicClocks.h"

#include <QRegularExpression>

#include <cmath>
#include <map>
#include <utility>

namespace Withdraw {

namespace {

constexpr int kSecondsPerDay = 24 * 60 * 60;

// Lock ends on the program's clock, by store and agency.
std::map<std::pair<int, QString>, qint64> &LockEnds()
{
    static std::map<std::pair<int, QString>, qint64> ends;
    return ends;
}

} // namespace

std::optional<int> SecondOfDay(const QString &ATime)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*$"));
    const QRegularExpressionMatch match = pattern.match(ATime);
    if (!match.hasMatch())
        return std::nullopt;
    const int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    const int second = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
    // The pattern checks only digit counts, so 24:00 or 12:60 gets this far and is refused here.
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return hour * 3600 + minute * 60 + second;
}

int SecondOfDay(TDateTime ANow)
{
    // Milliseconds first: a time such as 23:30:00 is a hair below its second as a fraction.
    const double fraction = ANow - std::floor(ANow);
    // Rounding can reach the full day: a fraction within half a millisecond of midnight gives
    // 86400000 ms, which the modulo below turns into second 0 instead of 86400.
    const auto ms = static_cast<qint64>(std::llround(fraction * kSecondsPerDay * 1000.0));
    return static_cast<int>((ms / 1000) % kSecondsPerDay);
}

bool IsBankMaintenance(int ANowSecond, const QString &AStart, const QString &AEnd)
{
    const std::optional<int> start = SecondOfDay(AStart);
    const std::optional<int> end = SecondOfDay(AEnd);
    if (!start || !end)
        return false;
    if (*start <= *end)
        return *start <= ANowSecond && ANowSecond <= *end;
    // Over midnight the window is two pieces, hence the or: 23:30 to 00:30 is 84600 to 1800, so
    // 85000 passes the first test, 1000 the second, and 43200 neither.
    return ANowSecond >= *start || ANowSecond <= *end;
}

QString MaintenanceWindowText(const QString &AStart, const QString &AEnd)
{
    const std::optional<int> start = SecondOfDay(AStart);
    const std::optional<int> end = SecondOfDay(AEnd);
    if (!start || !end)
        return {};
    const auto hm = [](int ASecond) {
        return QString::asprintf("%02d:%02d", ASecond / 3600, ASecond / 60 % 60);
    };
    return hm(*start) + QStringLiteral(" ~ ") + hm(*end);
}

TAmountCheck CheckAmount(std::optional<qint64> AAmount,
                         const TDeliveryAgencyStoreWithdrawalAccount &AAccount)
{
    if (!AAmount)
        return TAmountCheck::acEmpty;
    const qint64 amount = *AAmount;
    // Tested before the limits, so 2299 reports the minimum even when no withdrawal is left.
    if (amount < kMinimumAmount)
        return TAmountCheck::acBelowMinimum;
    const auto over = [amount](double ALimit) { return static_cast<double>(amount) > ALimit; };
    // The count limit counts withdrawals, not won: none left refuses any amount.
    if (over(AAccount.GetWithdrawalPossibleAmount())
        || over(AAccount.GetDailyRemainingLimitAmount())
        || over(AAccount.GetMonthlyRemainingLimitAmount())
        || AAccount.GetCountRemainingLimitAmount() < 1)
        return TAmountCheck::acOverLimit;
    return TAmountCheck::acOk;
}

QStringList WithdrawAgencies(const TDeliveryAgencyStoreList &AStores)
{
    QStringList agencies;
    for (const QString &id : AStores.DeliveryAgencyIds())
        if ((id == kMarvento || id == kQorvan) && !agencies.contains(id))
            agencies.append(id);
    return agencies;
}

TModalResult ResultOfAgency(const QString &AAgencyId)
{
    if (AAgencyId == kMarvento)
        return mrAgencyMarvento;
    if (AAgencyId == kQorvan)
        return mrAgencyQorvan;
    if (AAgencyId == kSennit)
        return mrAgencySennit;
    return ModalResults::mrNone;
}

QString AgencyOfResult(TModalResult AResult)
{
    switch (AResult) {
    case mrAgencyMarvento:
        return kMarvento;
    case mrAgencyQorvan:
        return kQorvan;
    case mrAgencySennit:
        return kSennit;
    default:
        return {};
    }
}

QString WonText(double AAmount)
{
    return CurrencyText(std::llround(AAmount));
}

int MinutesLeft(qint64 ARemainingMs)
{
    if (ARemainingMs <= 0)
        return 0;
    // Adding one less than a minute makes the integer division round up: 60001 ms gives 120000 /
    // 60000 = 2, while exactly 60000 stays at 1.
    return static_cast<int>((ARemainingMs + 60000 - 1) / 60000);
}

void LockVerification(int AStoreId, const QString &AAgencyId)
{
    // Locking a pair again overwrites its end, so the full three minutes start over.
    LockEnds()[{AStoreId, AAgencyId}] = MonotonicNowMs() + kVerificationLockMs;
}

qint64 VerificationLockRemainingMs(int AStoreId, const QString &AAgencyId)
{
    const auto it = LockEnds().find({AStoreId, AAgencyId});
    if (it == LockEnds().end())
        return 0;
    const qint64 remaining = it->second - MonotonicNowMs();
    if (remaining > 0)
        return remaining;
    // A remaining time of exactly 0 counts as ended too. The erase comes last because it
    // invalidates the iterator.
    LockEnds().erase(it);
    return 0;
}

void ClearVerificationLocks()
{
    LockEnds().clear();
}

} // namespace Withdraw
