#pragma once

// The main window's store changes, one at a time: a change asked while one runs is done once
// after it, with every step any of the asks meanwhile wanted; whoever asked hears how the change
// that served the ask ended. While a change runs (or the store's agency tables are read before
// the first) the program shows the busy cursor and the host keeps staff from asking another.
//
// The main window owns it and runs each change through THost; it tells the change's end with
// Finish. GUI thread only.

#include "UTypes.Messages.h"

#include <functional>
#include <optional>
#include <vector>

class TMainStoreChanges final
{
public:
    struct THost
    {
        // The program ends: nothing asked meanwhile runs any more.
        std::function<bool()> IsTerminating;
        // The store current now (0: none).
        std::function<int()> CurrentStoreId;
        // Runs one change; its end is told with Finish.
        std::function<void(const TCurrentStoreParams &AParams)> Run;
        // A change began (true) or the last one ended (false).
        std::function<void(bool ABusy)> BusyChanged;
    };

    explicit TMainStoreChanges(THost AHost);
    // The busy cursor goes with it.
    ~TMainStoreChanges();
    TMainStoreChanges(const TMainStoreChanges &) = delete;
    TMainStoreChanges &operator=(const TMainStoreChanges &) = delete;

    // A store is being entered (a switch, a re-entry), or one is waiting to be.
    [[nodiscard]] bool Running() const { return FRunning; }

    // Enters the store of AParams now, or once the change running has ended; ADone(entered)
    // when the change that serves this ask has ended.
    void Enter(const TCurrentStoreParams &AParams, std::function<void(bool AEntered)> ADone);
    // The change running ended: the one asked meanwhile runs next, then the waiters hear.
    void Finish(bool AEntered);
    // A new sign-in or a logout: nothing of a change runs on, and whoever waits hears that it
    // ended without entering.
    void Forget();
    void SetBusy(bool ABusy);

private:
    THost FHost;
    bool FRunning = false;
    // The store the running change enters.
    int FStoreId = 0;
    std::vector<std::function<void(bool)>> FWaiters;
    // Asked while one runs: done once after it.
    std::optional<TCurrentStoreParams> FPending;
    // The last ask named the store being left: done for the store current afterwards.
    bool FPendingReentersCurrent = false;
    std::vector<std::function<void(bool)>> FPendingWaiters;
    bool FBusy = false;
};
