/*
 * Prints receipts on serial ports as complete jobs that open the port, send the bytes and close it
 * again. The helper first has the receipt text laid out, then takes the port's lock, then drives a
 * short-lived printer object through InitializePrint, PrintDocument and FinalizePrint in that
 * order. The printer object owns the port and keeps the text of its last failure. Callers of the
 * helper see only a result code, so the reason has to be read from the printer log.
 */
#include "USerialReceiptPrinters.h"

#include "UComPortLists.h"
#include "UPrinterLogs.h"
#include "URawByteReceiptPrinterHelpers.h"

#include <QSerialPort>
#include <QThread>

TSerialReceiptPrinter::TSerialReceiptPrinter(TPrinterTimings ATimings)
    : FTimings(ATimings), FPort(std::make_unique<QSerialPort>())
{
}

TSerialReceiptPrinter::~TSerialReceiptPrinter()
{
    if (FPort->isOpen())
        FPort->close();
}

QStringList TSerialReceiptPrinter::DetectAvailablePorts()
{
    return TComPortList::Search();
}

// Closes a port left open by an earlier call, so the object can be initialised repeatedly, as the
// loop in PrintTestValueReceiptWithRetry does. An empty name, a failed open and a refused line
// setting all end in rprtPrinterOffline; only FLastError tells them apart.
TReceiptPrintResultType TSerialReceiptPrinter::InitializePrint(const QString &APortName,
                                                               int ABaudRate, int ADataBits,
                                                               TParityBitType AParityBits,
                                                               int AStopBits)
{
    if (FPort->isOpen())
        FPort->close();
    FLastError.clear();
    FPort->setPortName(APortName);
    bool opened = !APortName.isEmpty() && FPort->open(QIODevice::ReadWrite);
    if (!opened)
        FLastError =
            APortName.isEmpty() ? QStringLiteral("no port configured") : FPort->errorString();
    else if (!SerialPortSettings::Apply(*FPort, ABaudRate, ADataBits, AParityBits, AStopBits,
                                        FLastError)) {
        // The port is already open when the settings are applied, so a refused setting must close
        // it again; otherwise the caller would get a failure with the device still held.
        FPort->close();
        opened = false;
    }
    if (opened)
        return TReceiptPrintResultType::rprtSuccess;
    PrinterLogs::Failure(QStringLiteral("SERIAL_PRINTER_INITIALIZATION_FAILED"),
                         QStringLiteral("cannot open serial port ") + APortName
                             + QStringLiteral(" : ") + FLastError,
                         FLastError);
    return TReceiptPrintResultType::rprtPrinterOffline;
}

bool TSerialReceiptPrinter::PrintDocument(const QString &ADocument)
{
    return PrintBytes(TRawByteReceiptPrinterHelper::ToPrinterBytes(ADocument));
}

// Succeeds only when the port accepted the whole array and its buffer then drained to zero. An
// empty array passes both tests and goes straight to the reply wait.
bool TSerialReceiptPrinter::PrintBytes(const QByteArray &ABytes)
{
    const QString portName = FPort->portName();
    bool written = false;
    if (!FPort->isOpen()) {
        FLastError = QStringLiteral("port is not open");
    } else if (FPort->write(ABytes) != ABytes.size()) {
        FLastError = FPort->errorString();
    } else {
        // Every byte must have left the port, not only the first buffer.
        while (FPort->bytesToWrite() > 0) {
            // The timeout applies to each wait, not to the document: with 10000 ms, a slow
            // transfer may take longer in total as long as some bytes leave within each 10
            // seconds.
            if (!FPort->waitForBytesWritten(FTimings.SerialWriteTimeoutMs))
                break;
        }
        written = FPort->bytesToWrite() == 0;
        if (!written)
            FLastError = QStringLiteral("%1 of %2 bytes not written: %3")
                             .arg(FPort->bytesToWrite())
                             .arg(ABytes.size())
                             .arg(FPort->errorString());
    }
    if (!written) {
        PrinterLogs::Failure(QStringLiteral("SERIAL_PRINTER_PRINT_FAILED"),
                             QStringLiteral("serial printer write error. ") + portName
                                 + QStringLiteral(" : ") + FLastError,
                             FLastError);
        return false;
    }
    // Printers seldom answer; the wait gives a slow printer time to take the document before
    // the port closes.
    if (FTimings.SerialReplyWaitMs > 0)
        FPort->waitForReadyRead(FTimings.SerialReplyWaitMs);
    return true;
}

// May be called whether or not the opening succeeded: a port that is not open counts as finalised.
bool TSerialReceiptPrinter::FinalizePrint()
{
    if (!FPort->isOpen())
        return true;
    FPort->close();
    if (!FPort->isOpen())
        return true;
    FLastError = FPort->errorString();
    PrinterLogs::Failure(QStringLiteral("SERIAL_PRINTER_FINALIZATION_FAILED"),
                         QStringLiteral("serial port ") + FPort->portName()
                             + QStringLiteral(" close error : ") + FLastError,
                         FLastError);
    return false;
}

// ---------------------------------------------------------------------------------------------

TSerialReceiptPrinterHelper::TSerialReceiptPrinterHelper(TPrinterTimings ATimings)
    : FTimings(ATimings)
{
}

TReceiptPrintResultType TSerialReceiptPrinterHelper::PrintDocumentOnce(const QString &ADocument,
                                                                       const QString &APort,
                                                                       int ABaudRate, int ADataBits,
                                                                       TParityBitType AParityBits,
                                                                       int AStopBits) const
{
    // Declared before the printer, the lock is destroyed after it, so the port is closed before
    // the next job on it may start.
    const auto lock = TPrinterPortLocks::Lock(TReceiptPrinterType::rptSerial, APort);
    TSerialReceiptPrinter printer(FTimings);
    TReceiptPrintResultType result =
        printer.InitializePrint(APort, ABaudRate, ADataBits, AParityBits, AStopBits);
    // An empty document opens and closes the port without sending anything, and reports success if
    // the opening worked.
    if (result == TReceiptPrintResultType::rprtSuccess && !ADocument.isEmpty()
        && !printer.PrintDocument(ADocument))
        result = TReceiptPrintResultType::rprtPrintError;
    // A close error is logged inside the call but leaves the result alone: a document already sent
    // still counts as printed.
    printer.FinalizePrint();
    return result;
}

// Any type other than rctDelivery gets the kitchen layout. The text is made before
// PrintDocumentOnce takes the lock, so layout work does not hold up the port.
TReceiptPrintResultType TSerialReceiptPrinterHelper::PrintReceipt(
    const TReceiptOrder &AOrder, TReceiptType AReceiptType, bool ACanceled, const QString &APort,
    int ABaudRate, int ADataBits, TParityBitType AParityBits, int AStopBits) const
{
    const TRawByteReceiptPrinterHelper layouts;
    const QString document = AReceiptType == TReceiptType::rctDelivery
                                 ? layouts.MakeCustomerReceipt(AOrder, ACanceled)
                                 : layouts.MakeKitchenReceipt(AOrder, ACanceled);
    return PrintDocumentOnce(document, APort, ABaudRate, ADataBits, AParityBits, AStopBits);
}

TReceiptPrintResultType TSerialReceiptPrinterHelper::PrintTestReceipt(const QString &APort,
                                                                      int ABaudRate, int ADataBits,
                                                                      TParityBitType AParityBits,
                                                                      int AStopBits,
                                                                      bool ATestPrint) const
{
    const TRawByteReceiptPrinterHelper layouts;
    const QString document =
        ATestPrint ? layouts.MakeTestReceipt() : layouts.MakeSettingValueReceipt(APort, ABaudRate);
    return PrintDocumentOnce(document, APort, ABaudRate, ADataBits, AParityBits, AStopBits);
}

TReceiptPrintResultType TSerialReceiptPrinterHelper::PrintOriginTestReceipt(
    const QString &APort, int ABaudRate, int ADataBits, TParityBitType AParityBits, int AStopBits,
    const QString &ACountryOfOrigin) const
{
    return PrintDocumentOnce(TRawByteReceiptPrinterHelper().MakeOriginTestReceipt(ACountryOfOrigin),
                             APort, ABaudRate, ADataBits, AParityBits, AStopBits);
}

// Only the opening is retried; once the port is open, the receipt is sent a single time. The steps
// are spelled out here instead of calling PrintDocumentOnce, which takes the same non-recursive
// mutex and would deadlock under the lock held here.
TReceiptPrintResultType TSerialReceiptPrinterHelper::PrintTestValueReceiptWithRetry(
    const QString &APort, int ABaudRate, int ADataBits, TParityBitType AParityBits, int AStopBits,
    int AMaxRetry, int ARetryIntervalMs) const
{
    const QString document =
        TRawByteReceiptPrinterHelper().MakeSettingValueReceipt(APort, ABaudRate);
    const auto lock = TPrinterPortLocks::Lock(TReceiptPrinterType::rptSerial, APort);
    TSerialReceiptPrinter printer(FTimings);
    bool opened = false;
    // The pause comes before each attempt but the first: 5 attempts 500 ms apart pause at most 4
    // times, 2 seconds in all, and the lock is held throughout. With AMaxRetry at 0 or below the
    // port is never tried.
    for (int attempt = 0; attempt < AMaxRetry && !opened; ++attempt) {
        if (attempt > 0 && ARetryIntervalMs > 0)
            QThread::msleep(static_cast<unsigned long>(ARetryIntervalMs));
        opened = printer.InitializePrint(APort, ABaudRate, ADataBits, AParityBits, AStopBits)
                 == TReceiptPrintResultType::rprtSuccess;
    }
    // A port that never opened is reported as rprtPrintError here, where PrintDocumentOnce would
    // pass on rprtPrinterOffline.
    TReceiptPrintResultType result = TReceiptPrintResultType::rprtPrintError;
    if (opened)
        result = printer.PrintDocument(document) ? TReceiptPrintResultType::rprtSuccess
                                                 : TReceiptPrintResultType::rprtPrintError;
    printer.FinalizePrint();
    return result;
}

int TSerialReceiptPrinterHelper::BaudRateToInt(TSerialPrinterBaudRate AValue)
{
    switch (AValue) {
    case TSerialPrinterBaudRate::spb2400:
        return 2400;
    case TSerialPrinterBaudRate::spb4800:
        return 4800;
    case TSerialPrinterBaudRate::spb9600:
        return 9600;
    case TSerialPrinterBaudRate::spb19200:
        return 19200;
    case TSerialPrinterBaudRate::spb38400:
        return 38400;
    case TSerialPrinterBaudRate::spb57600:
        return 57600;
    case TSerialPrinterBaudRate::spb115200:
        return 115200;
    case TSerialPrinterBaudRate::spb256000:
        return 256000;
    case TSerialPrinterBaudRate::spbUnknown:
        break;
    }
    return 0;
}

// Walks the enum from spb2400 to spb256000 and compares through BaudRateToInt, so the speeds are
// listed in one place only. A value added to the enum outside those two would not be found. A
// speed without an entry, such as 14400, gives spbUnknown.
TSerialPrinterBaudRate TSerialReceiptPrinterHelper::IntToBaudRate(int AValue)
{
    for (int i = static_cast<int>(TSerialPrinterBaudRate::spb2400);
         i <= static_cast<int>(TSerialPrinterBaudRate::spb256000); ++i) {
        const auto rate = static_cast<TSerialPrinterBaudRate>(i);
        if (BaudRateToInt(rate) == AValue)
            return rate;
    }
    return TSerialPrinterBaudRate::spbUnknown;
}
