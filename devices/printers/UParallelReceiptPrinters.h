#pragma once

#include "UReceiptOrders.h"
#include "UReceiptPrinterTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// A receipt printer on a parallel port (or a USB printer class port): open the port's device
// node, write one document, close. A port is named "LPT1" (the first parallel port, lp0),
// "lp0" or "usb/lp0"; it is opened only when that names a device node of the device folder,
// so a setting can never make the program write to a file of its choosing. One object per job.
class TParallelReceiptPrinter final
{
public:
    // ADeviceFolder: where the device nodes live ("/dev"; tests give a folder of their own).
    explicit TParallelReceiptPrinter(TPrinterTimings ATimings = {},
                                     QString ADeviceFolder = QStringLiteral("/dev"));
    ~TParallelReceiptPrinter();
    TParallelReceiptPrinter(const TParallelReceiptPrinter &) = delete;
    TParallelReceiptPrinter &operator=(const TParallelReceiptPrinter &) = delete;

    // The parallel and USB printer ports present: "LPT1" for lp0 ..., "usb/lp0" ...
    [[nodiscard]] QStringList DetectAvailablePorts() const;
    // The device node a port name stands for; nothing for a name that is no port name.
    [[nodiscard]] std::optional<QString> DeviceNodeOf(const QString &APortName) const;

    // rprtSuccess, or rprtPrintError when the name is no port or the node cannot be opened
    // (logged).
    TReceiptPrintResultType InitializePrint(const QString &APortName);
    // Writes the document in code page 949. False (logged) when the port does not take every
    // byte within the write time-out; the port is then closed.
    bool PrintDocument(const QString &ADocument);
    bool PrintBytes(const QByteArray &ABytes);
    bool FinalizePrint();

    [[nodiscard]] const QString &LastError() const { return FLastError; }

private:
    void Close();

    TPrinterTimings FTimings;
    QString FDeviceFolder;
    QString FPortName;
    int FHandle = -1;
    QString FLastError;
};

// The receipts of parallel printers, each a whole job under the port's lock.
class TParallelReceiptPrinterHelper final
{
public:
    explicit TParallelReceiptPrinterHelper(TPrinterTimings ATimings = {},
                                           QString ADeviceFolder = QStringLiteral("/dev"));

    [[nodiscard]] TReceiptPrintResultType PrintReceipt(const TReceiptOrder &AOrder,
                                                       TReceiptType AReceiptType, bool ACanceled,
                                                       const QString &APort) const;
    [[nodiscard]] TReceiptPrintResultType PrintTestReceipt(const QString &APort) const;
    [[nodiscard]] TReceiptPrintResultType
    PrintOriginTestReceipt(const QString &APort, const QString &ACountryOfOrigin) const;
    [[nodiscard]] TReceiptPrintResultType PrintTestValueReceipt(const QString &APort) const;

    [[nodiscard]] TReceiptPrintResultType PrintDocumentOnce(const QString &ADocument,
                                                            const QString &APort) const;

private:
    TPrinterTimings FTimings;
    QString FDeviceFolder;
};
