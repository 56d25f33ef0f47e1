#include "HangingSpoolers.h"

#include "EventWaits.h"
#include "UGuiThreadCalls.h"
#include "UHandOvers.h"

#include <utility>

THangingSpooler::THangingSpooler(TReceiptPrintResultType AStatus, int AHeldAsks)
{
    TSpoolReceiptPrinter::TSpoolerAnswers answers;
    answers.PrinterStatus = [this, AStatus, AHeldAsks,
                             held = FRelease.get_future().share()](const QString &) {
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
    TSpoolReceiptPrinter::SetSpoolerAnswers(answers);
}

THangingSpooler::~THangingSpooler()
{
    Release();
    ProcessEventsUntil([] { return SpoolerPool().Pending() == 0 && ReceiptPool().Pending() == 0; });
    TSpoolReceiptPrinter::SetSpoolerAnswers({});
}

void THangingSpooler::Release()
{
    if (!std::exchange(FReleased, true))
        FRelease.set_value();
}
