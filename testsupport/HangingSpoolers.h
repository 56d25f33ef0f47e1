#pragma once

#include "USpoolReceiptPrinters.h"

#include <atomic>
#include <climits>
#include <future>

// A spooler that hangs: the first AHeldAsks status asks made off the GUI thread wait until
// Release, then every printer answers AStatus. An ask on the GUI thread is counted and answered
// at once, so that a test never hangs on it. The spooler's own answers come back when it goes,
// once what waited on the spooler's pool has been answered.
class THangingSpooler final
{
public:
    explicit THangingSpooler(TReceiptPrintResultType AStatus, int AHeldAsks = INT_MAX);
    ~THangingSpooler();
    THangingSpooler(const THangingSpooler &) = delete;
    THangingSpooler &operator=(const THangingSpooler &) = delete;

    void Release();
    [[nodiscard]] int Asked() const { return FAsked.load(); }
    [[nodiscard]] int AskedOnGuiThread() const { return FAskedOnGuiThread.load(); }
    [[nodiscard]] int AskedOffGuiThread() const { return FAskedOffGuiThread.load(); }
    // The most asks that waited for the spooler at one time.
    [[nodiscard]] int MostInFlight() const { return FMostInFlight.load(); }

private:
    std::promise<void> FRelease;
    bool FReleased = false;
    std::atomic<int> FAsked{0};
    std::atomic<int> FAskedOnGuiThread{0};
    std::atomic<int> FAskedOffGuiThread{0};
    std::atomic<int> FInFlight{0};
    std::atomic<int> FMostInFlight{0};
};
