#pragma once

#include "UTypes.Devices.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Waits of the receipt printers, in milliseconds (tests shorten them).
struct TPrinterTimings
{
    // After a serial document: how long the printer may take to answer (printers rarely do).
    int SerialReplyWaitMs = 2000;
    // Until a serial document has left the port.
    int SerialWriteTimeoutMs = 10000;
    // Until a parallel document has been taken by the port.
    int ParallelWriteTimeoutMs = 2000;
    // After each printer of a request.
    int PauseAfterPrinterMs = 100;
    // Opening attempts of the set-up's speed test and the pause between them.
    int TestValueMaxRetry = 5;
    int TestValueRetryIntervalMs = 500;
    // How long one printer may take over an order's receipts before it counts as not answering
    // (a job stuck in the system spooler): well beyond what the other waits allow a printer
    // that answers (two serial receipts take at most some 24 s).
    int PrinterAnswerMs = 60000;
};

// One print job at a time on a port or system printer: every family takes the lock of its
// device for the whole open-write-close, so two requests never interleave on one printer.
class TPrinterPortLocks final
{
public:
    // The name of one device: its family and its port, or its printer name for a system printer
    // (empty for no family). Two entries of one device name it alike.
    [[nodiscard]] static QString DeviceName(TReceiptPrinterType AFamily, const QString &ADevice);
    // The lock of one device, named as DeviceName names it.
    [[nodiscard]] static std::unique_lock<std::mutex> Lock(TReceiptPrinterType AFamily,
                                                           const QString &ADevice);
};

using TOnReceiptPrintCompleted = std::function<void(TReceiptPrintResultType AResult)>;
using TOnCanceled = std::function<void()>;

// The worse of two results: the last non-zero one counts.
[[nodiscard]] inline TReceiptPrintResultType LastFailure(TReceiptPrintResultType ASoFar,
                                                         TReceiptPrintResultType ANext)
{
    return ANext == TReceiptPrintResultType::rprtSuccess ? ASoFar : ANext;
}
