#pragma once

#include "USpoolReceiptPrinters.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <climits>
#include <future>
#include <mutex>

// A spooler that hangs: the first AHeldAsks status asks made off the GUI thread wait until
// Release, then every printer answers AStatus. An ask on the GUI thread is counted and answered
// at once, so that a test never hangs on it. Print jobs of the printers named to HoldJobsOf wait
// in the spooler until Release too (a job stuck there). The spooler's own answers come back when
// it goes, once what waited on the printers' pools has been answered.
class THangingSpooler final
{
public:
    explicit THangingSpooler(TReceiptPrintResultType AStatus, int AHeldAsks = INT_MAX);
    ~THangingSpooler();
    THangingSpooler(const THangingSpooler &) = delete;
    THangingSpooler &operator=(const THangingSpooler &) = delete;

    // The print jobs of APrinterName opened from now on wait until Release. GUI thread.
    void HoldJobsOf(const QString &APrinterName);
    // Jobs that waited in the spooler (they still wait until Release).
    [[nodiscard]] int JobsHeld() const { return FJobsHeld.load(); }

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
    std::mutex FHeldPrintersLock;
    QStringList FHeldPrinters;
    std::atomic<int> FJobsHeld{0};
};
