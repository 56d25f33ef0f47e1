/*
 * Replaces the receipt printer's spooler answers with lambdas that count status asks and hold some
 * of them, and chosen print jobs, on one shared future. Release fulfils that future and so frees
 * everything held at once.
 */
#include "HangingSpoolers.h"

#include "EventWaits.h"
#include "UGuiThreadCalls.h"
#include "UHandOvers.h"

#include <utility>

THangingSpooler::THangingSpooler(TReceiptPrintResultType AStatus, int AHeldAsks)
{
    const std::shared_future<void> held = FRelease.get_future().share();
    TSpoolReceiptPrinter::TSpoolerAnswers answers;
    answers.PrinterStatus = [this, AStatus, AHeldAsks, held](const QString &) {
        ++FAsked;
        if (TGuiCallGate::IsGuiThread()) {
            ++FAskedOnGuiThread;
            return AStatus;
        }
        const int inFlight = ++FInFlight;
        int most = FMostInFlight.load();
        while (inFlight > most && !FMostInFlight.compare_exchange_weak(most, inFlight)) {
        }
        if (++FAskedOffGuiThread <= AHeldAsks)
            held.wait();
        --FInFlight;
        return AStatus;
    };
    answers.JobTaken = [this, held](const QString &AName) {
        {
            // The lock is dropped before the wait below, or HoldJobsOf would block the GUI thread.
            std::lock_guard lock(FHeldPrintersLock);
            if (!FHeldPrinters.contains(AName))
                return;
        }
        ++FJobsHeld;
        held.wait();
    };
    TSpoolReceiptPrinter::SetSpoolerAnswers(answers);
}

void THangingSpooler::HoldJobsOf(const QString &APrinterName)
{
    std::lock_guard lock(FHeldPrintersLock);
    FHeldPrinters << APrinterName;
}

THangingSpooler::~THangingSpooler()
{
    // Release comes first, because held asks keep the pools busy. The answers capture this object,
    // so they are replaced only after the wait for the pools.
    Release();
    ProcessEventsUntil([] { return SpoolerPool().Pending() == 0 && ReceiptPool().Pending() == 0; });
    TSpoolReceiptPrinter::SetSpoolerAnswers({});
}

void THangingSpooler::Release()
{
    // Setting a promise twice throws; the flag lets both a test and the destructor call this.
    if (!std::exchange(FReleased, true))
        FRelease.set_value();
}
