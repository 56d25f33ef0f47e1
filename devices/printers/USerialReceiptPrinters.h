#pragma once

#include "UReceiptOrders.h"
#include "UReceiptPrinterTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QSerialPort;

// A receipt printer on a serial port: open, write one document, close. One object per print
// job, used on one thread (a print worker); the helpers below take the port's lock around it.
class TSerialReceiptPrinter final
{
public:
    explicit TSerialReceiptPrinter(TPrinterTimings ATimings = {});
    ~TSerialReceiptPrinter();
    TSerialReceiptPrinter(const TSerialReceiptPrinter &) = delete;
    TSerialReceiptPrinter &operator=(const TSerialReceiptPrinter &) = delete;

    [[nodiscard]] static QStringList DetectAvailablePorts();

    // Opens the port with the line settings: rprtSuccess, or rprtPrinterOffline when the port
    // cannot be opened or a setting cannot be used (LastError says why; logged).
    TReceiptPrintResultType InitializePrint(const QString &APortName, int ABaudRate, int ADataBits,
                                            TParityBitType AParityBits, int AStopBits);
    // Writes the document in code page 949 and waits for the printer's answer (up to the reply
    // wait). False when not every byte was written (logged).
    bool PrintDocument(const QString &ADocument);
    bool PrintBytes(const QByteArray &ABytes);
    // Closes the port when open.
    bool FinalizePrint();

    [[nodiscard]] const QString &LastError() const { return FLastError; }

private:
    TPrinterTimings FTimings;
    std::unique_ptr<QSerialPort> FPort;
    QString FLastError;
};

// The receipts of serial printers, each a whole job under the port's lock.
class TSerialReceiptPrinterHelper final
{
public:
    explicit TSerialReceiptPrinterHelper(TPrinterTimings ATimings = {});

    [[nodiscard]] TReceiptPrintResultType PrintReceipt(const TReceiptOrder &AOrder,
                                                       TReceiptType AReceiptType, bool ACanceled,
                                                       const QString &APort, int ABaudRate,
                                                       int ADataBits, TParityBitType AParityBits,
                                                       int AStopBits) const;
    // The test receipt when ATestPrint, else the setting-value receipt of port and speed.
    [[nodiscard]] TReceiptPrintResultType PrintTestReceipt(const QString &APort, int ABaudRate,
                                                           int ADataBits,
                                                           TParityBitType AParityBits,
                                                           int AStopBits, bool ATestPrint) const;
    [[nodiscard]] TReceiptPrintResultType
    PrintOriginTestReceipt(const QString &APort, int ABaudRate, int ADataBits,
                           TParityBitType AParityBits, int AStopBits,
                           const QString &ACountryOfOrigin) const;
    // The setting-value receipt with up to AMaxRetry opening attempts ARetryIntervalMs apart
    // (the set-up's print-at-every-speed step).
    [[nodiscard]] TReceiptPrintResultType
    PrintTestValueReceiptWithRetry(const QString &APort, int ABaudRate, int ADataBits,
                                   TParityBitType AParityBits, int AStopBits, int AMaxRetry,
                                   int ARetryIntervalMs) const;

    // Writes one document as a whole job: open, write, close.
    [[nodiscard]] TReceiptPrintResultType
    PrintDocumentOnce(const QString &ADocument, const QString &APort, int ABaudRate, int ADataBits,
                      TParityBitType AParityBits, int AStopBits) const;

    [[nodiscard]] static int BaudRateToInt(TSerialPrinterBaudRate AValue);
    [[nodiscard]] static TSerialPrinterBaudRate IntToBaudRate(int AValue);

private:
    TPrinterTimings FTimings;
};
