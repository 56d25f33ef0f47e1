#include "UMainStoreChanges.h"

#include <QApplication>

#include <utility>

TMainStoreChanges::TMainStoreChanges(THost AHost) : FHost(std::move(AHost)) {}

TMainStoreChanges::~TMainStoreChanges()
{
    if (FBusy)
        QApplication::restoreOverrideCursor();
}

void TMainStoreChanges::Enter(const TCurrentStoreParams &AParams,
                              std::function<void(bool AEntered)> ADone)
{
    if (FRunning) {
        // One change at a time: what is asked meanwhile is done once after it (its read may
        // predate what the later ask announced), with every step any of them asked for.
        // Asked for the store being left while the change enters another (its live events, a
        // refresh), it is for whichever store is current once the change ended: going back to
        // the store left would undo the switch.
        FPendingReentersCurrent =
            AParams.StoreId != FStoreId && AParams.StoreId == FHost.CurrentStoreId();
        if (!FPending) {
            FPending = AParams;
        } else {
            TCurrentStoreParams &pending = *FPending;
            pending.StoreId = AParams.StoreId;
            pending.ShowNotices = pending.ShowNotices || AParams.ShowNotices;
            pending.RejoinSocketRooms = pending.RejoinSocketRooms || AParams.RejoinSocketRooms;
            pending.RefreshOrders = pending.RefreshOrders || AParams.RefreshOrders;
            pending.RefreshLeftMenu = pending.RefreshLeftMenu || AParams.RefreshLeftMenu;
            pending.ReadAvailableDongs = pending.ReadAvailableDongs || AParams.ReadAvailableDongs;
            pending.ReadSurtaxPeriods = pending.ReadSurtaxPeriods || AParams.ReadSurtaxPeriods;
            pending.KeepsStoreOnFailure = AParams.KeepsStoreOnFailure;
        }
        if (ADone)
            FPendingWaiters.push_back(std::move(ADone));
        return;
    }
    FRunning = true;
    FStoreId = AParams.StoreId;
    if (ADone)
        FWaiters.push_back(std::move(ADone));
    SetBusy(true);
    FHost.Run(AParams);
}

void TMainStoreChanges::Finish(bool AEntered)
{
    FRunning = false;
    std::vector<std::function<void(bool)>> waiters = std::exchange(FWaiters, {});
    const bool terminating = FHost.IsTerminating && FHost.IsTerminating();
    if (FPending && !terminating) {
        TCurrentStoreParams pending = *std::exchange(FPending, std::nullopt);
        if (std::exchange(FPendingReentersCurrent, false) && FHost.CurrentStoreId() != 0)
            pending.StoreId = FHost.CurrentStoreId();
        FRunning = true;
        FStoreId = pending.StoreId;
        FWaiters = std::exchange(FPendingWaiters, {});
        FHost.Run(pending);
    } else {
        FPending.reset();
        FPendingWaiters.clear();
        SetBusy(false);
    }
    for (const std::function<void(bool)> &waiter : waiters)
        waiter(AEntered);
}

void TMainStoreChanges::Forget()
{
    // Nothing of the change runs on; whoever waits for it hears that it ended without entering
    // (the store-management page lets its drop-down switch again).
    std::vector<std::function<void(bool)>> waiters = std::exchange(FWaiters, {});
    std::vector<std::function<void(bool)>> pendingWaiters = std::exchange(FPendingWaiters, {});
    FRunning = false;
    FStoreId = 0;
    FPending.reset();
    FPendingReentersCurrent = false;
    SetBusy(false);
    for (const std::function<void(bool)> &waiter : waiters)
        waiter(false);
    for (const std::function<void(bool)> &waiter : pendingWaiters)
        waiter(false);
}

void TMainStoreChanges::SetBusy(bool ABusy)
{
    if (ABusy == FBusy)
        return;
    FBusy = ABusy;
    // The host's controls send nothing more meanwhile; the window goes on answering.
    if (FHost.BusyChanged)
        FHost.BusyChanged(ABusy);
    if (ABusy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}
