#include "UMainOrderCounts.h"

#include "UAppSettings.h"
#include "UEventSounds.h"
#include "UOrderLists.h"
#include "USystemTimes.h"
#include "UTypes.Messages.h"
#include "UWidgetLayouts.h"
#include "UWindowMessageQueue.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The longest wait for a deadline at once (a day): a wait for a later one is made again then.
constexpr double kMaxWaitMs = 86400000.0;

} // namespace

TMainOrderCounts::TMainOrderCounts(THost AHost) : FHost(std::move(AHost)) {}

bool TMainOrderCounts::Recount(const std::vector<double> &AChangedOrderIds)
{
    const int previousAcceptableCount = FTally.AcceptableCount();
    const int previousBadgeCount = FTally.BadgeCount();
    // Only what the replies changed is counted again, unless orders came or went.
    bool isWhole = AChangedOrderIds.empty();
    if (isWhole)
        FTally.Recount(*FHost.Orders);
    else
        isWhole = !FTally.Update(*FHost.Orders, AChangedOrderIds);
    FReminder.Recount(previousAcceptableCount, FTally.AcceptableCount());
    WatchAcceptDeadline();
    // After replies about some orders the left menu has news only when its badge changed: the
    // menu's refresh repaints it whole, which cost more than the rest of the rescan.
    if (isWhole || FTally.BadgeCount() != previousBadgeCount) {
        UmRefreshLeftMenu menu;
        WindowMessages::Send(menu);
    }
    FHost.ShowCount();
    return isWhole;
}

void TMainOrderCounts::Rescan(double ATargetOrderId, const std::vector<double> &AChangedOrderIds)
{
    const bool isWhole = Recount(AChangedOrderIds);
    FHost.RefreshBoard(ATargetOrderId, AChangedOrderIds);
    FHost.SynchronizeNotifications(isWhole ? std::vector<double>() : AChangedOrderIds);
    ShowWidgetCounts();
    if (FHost.Rescanned != nullptr && *FHost.Rescanned)
        (*FHost.Rescanned)(ATargetOrderId);
}

void TMainOrderCounts::Clear()
{
    FTally.Clear();
    // The widget shows the store's counts while the program is in the background: the store
    // left takes its counts along, whether or not the next store's orders are read.
    ShowWidgetCounts();
    FReminder.Stop();
    FAcceptDeadline.Stop();
}

void TMainOrderCounts::WatchAcceptDeadline()
{
    const TDateTime deadline = FTally.EarliestAcceptDeadline();
    if (!(deadline > 0)) {
        FAcceptDeadline.Stop();
        return;
    }
    // Due once the server-synchronised clock stands at the deadline, counted in whole
    // milliseconds as the orders compare their times; at least a millisecond ahead, so that an
    // order still counted at its deadline (its share read earlier) is counted again after the
    // clock moved, never in a loop at one moment.
    const double inMs =
        std::round(deadline * kMSecsPerDay) - std::round(SystemNow() * kMSecsPerDay);
    FAcceptDeadline.Start(static_cast<qint64>(std::clamp(inMs, 1.0, kMaxWaitMs)));
}

void TMainOrderCounts::AcceptDeadlineDue()
{
    if (FHost.IsTerminating())
        return;
    Rescan(0);
}

void TMainOrderCounts::ReminderDue()
{
    if (FHost.IsTerminating())
        return;
    Rescan(0);
    if (FTally.AcceptableCount() > 0 && AppSettings().Default().EnableSoundOrderCreated())
        PlayEventSound(TSoundEffectType::sftOrderCreated);
}

void TMainOrderCounts::ShowWidgetCounts()
{
    // The widget's groups are the board's first four tabs: the tally keeps them.
    TWidgetOrderCounts counts;
    counts.WaitingReceipt = FTally.TabCount(1);
    counts.Receipted = FTally.TabCount(2);
    counts.Allocated = FTally.TabCount(3);
    counts.PickedUp = FTally.TabCount(4);
    FHost.ShowWidgetCounts(counts);
}
