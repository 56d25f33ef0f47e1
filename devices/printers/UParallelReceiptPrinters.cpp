/*
 * Finds printer device nodes and sends a document's bytes to one of them within a time limit.
 * TParallelReceiptPrinterHelper gets the receipt text from TRawByteReceiptPrinterHelper and runs
 * it through PrintDocumentOnce, which takes the port's lock, then opens, writes and closes.
 * FHandle is the state the printer's methods share: it is negative while no port is open, and a
 * failed write closes the port early, so FinalizePrint has to accept both cases. Failures to open,
 * write or close leave their reason in FLastError and are logged.
 */
#include "UParallelReceiptPrinters.h"

#include "UPrinterLogs.h"
#include "URawByteReceiptPrinterHelpers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString ErrnoText(int AError)
{
    return QString::fromLocal8Bit(std::strerror(AError));
}

} // namespace

TParallelReceiptPrinter::TParallelReceiptPrinter(TPrinterTimings ATimings, QString ADeviceFolder)
    : FTimings(ATimings), FDeviceFolder(std::move(ADeviceFolder))
{
}

TParallelReceiptPrinter::~TParallelReceiptPrinter()
{
    Close();
}

QStringList TParallelReceiptPrinter::DetectAvailablePorts() const
{
    QStringList ports;
    const QDir folder(FDeviceFolder);
    // The "lp*" wildcard below also lets names such as "lpx" through; this pattern keeps only lp
    // with one to three digits.
    const QRegularExpression lp(QStringLiteral("^lp([0-9]{1,3})$"));
    // QDir lists device nodes only when QDir::System is set; QDir::Files alone would leave them
    // out.
    QStringList names = folder.entryList({QStringLiteral("lp*")}, QDir::System | QDir::Files);
    // Sorted by number, so lp2 comes before lp10, which text order would reverse. A name that does
    // not match counts as 0 here and is skipped in the loop below.
    std::sort(names.begin(), names.end(), [&lp](const QString &A, const QString &B) {
        return lp.match(A).captured(1).toInt() < lp.match(B).captured(1).toInt();
    });
    for (const QString &name : names) {
        const QRegularExpressionMatch match = lp.match(name);
        if (match.hasMatch())
            ports << QStringLiteral("LPT%1").arg(match.captured(1).toInt() + 1);
    }
    const QDir usb(folder.filePath(QStringLiteral("usb")));
    // USB nodes are offered by path and not as LPT names, because lp0 and usb/lp0 would otherwise
    // both become LPT1.
    for (const QString &name : usb.entryList({QStringLiteral("lp*")}, QDir::System | QDir::Files)) {
        if (lp.match(name).hasMatch())
            ports << QStringLiteral("usb/") + name;
    }
    return ports;
}

// The patterns admit no ".." and no slash but the one of "usb/", so the path built stays below
// FDeviceFolder. LPT names match in either letter case and count from 1: "LPT12" gives lp11, while
// "LPT0" is refused.
std::optional<QString> TParallelReceiptPrinter::DeviceNodeOf(const QString &APortName) const
{
    static const QRegularExpression lpt(QStringLiteral("^LPT([1-9][0-9]{0,2})$"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression node(QStringLiteral("^(usb/)?lp[0-9]{1,3}$"));
    if (const QRegularExpressionMatch match = lpt.match(APortName); match.hasMatch())
        return FDeviceFolder + QStringLiteral("/lp")
               + QString::number(match.captured(1).toInt() - 1);
    if (node.match(APortName).hasMatch())
        return FDeviceFolder + u'/' + APortName;
    return std::nullopt;
}

TReceiptPrintResultType TParallelReceiptPrinter::InitializePrint(const QString &APortName)
{
    // An object that is used again must first give up its former handle, which the open below
    // would overwrite.
    Close();
    FPortName = APortName;
    FLastError.clear();
    const std::optional<QString> path = DeviceNodeOf(APortName);
    if (!path) {
        FLastError = QStringLiteral("not a parallel port name");
    } else {
        // Non-blocking, so a printer that is off cannot hang the print thread; the write waits
        // with a time-out instead.
        FHandle = ::open(QFile::encodeName(*path).constData(),
                         O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (FHandle < 0) {
            FLastError = ErrnoText(errno);
        } else {
            struct stat info
            {
            };
            // The opened handle is tested, not the path, so the answer holds for the very object
            // that will be written to. Pipes pass as well as character devices; a regular file is
            // refused.
            if (::fstat(FHandle, &info) != 0
                || !(S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))) {
                FLastError = QStringLiteral("not a device node");
                // Close leaves FLastError alone, so the reason set above reaches the log entry
                // below.
                Close();
            }
        }
    }
    if (FHandle >= 0)
        return TReceiptPrintResultType::rprtSuccess;
    PrinterLogs::Failure(QStringLiteral("PARALLEL_PRINTER_INITIALIZATION_FAILED"),
                         QStringLiteral("Parallel printer device initialization error(") + APortName
                             + QStringLiteral(") : ") + FLastError,
                         FLastError);
    return TReceiptPrintResultType::rprtPrintError;
}

bool TParallelReceiptPrinter::PrintDocument(const QString &ADocument)
{
    return PrintBytes(TRawByteReceiptPrinterHelper::ToPrinterBytes(ADocument));
}

bool TParallelReceiptPrinter::PrintBytes(const QByteArray &ABytes)
{
    // This case sets FLastError but writes no log entry, unlike the failures further down.
    if (FHandle < 0) {
        FLastError = QStringLiteral("port is not open");
        return false;
    }
    // One clock runs for the whole document, not for each write. With a limit of 5000 ms and 1800
    // ms gone, the next poll waits 3200 ms at most, so a printer that takes a few bytes now and
    // then cannot stretch the job.
    QElapsedTimer elapsed;
    elapsed.start();
    qsizetype done = 0;
    // An empty array skips the loop and counts as printed.
    while (done < ABytes.size()) {
        const qint64 left = FTimings.ParallelWriteTimeoutMs - elapsed.elapsed();
        if (left <= 0) {
            FLastError =
                QStringLiteral("write timed out after %1 of %2 bytes").arg(done).arg(ABytes.size());
            break;
        }
        pollfd ready{FHandle, POLLOUT, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled < 0) {
            FLastError = ErrnoText(errno);
            break;
        }
        // The time is used up; the check at the top of the loop then records how many bytes were
        // taken.
        if (polled == 0)
            continue;
        // Tested before writing, because a write to a pipe whose reader has gone raises SIGPIPE,
        // which by default ends the process.
        if (ready.revents & (POLLERR | POLLHUP | POLLNVAL)) {
            FLastError =
                QStringLiteral("port closed after %1 of %2 bytes").arg(done).arg(ABytes.size());
            break;
        }
        const ssize_t count =
            ::write(FHandle, ABytes.constData() + done, static_cast<size_t>(ABytes.size() - done));
        // Not ready after all, or interrupted: the loop polls again and the time limit still
        // applies.
        if (count < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (count < 0) {
            FLastError = ErrnoText(errno);
            break;
        }
        // A write may take only part of the bytes; the next one goes on from here.
        done += count;
    }
    // The byte count alone decides success, whichever way the loop ended.
    if (done == ABytes.size())
        return true;
    PrinterLogs::Failure(QStringLiteral("PARALLEL_PRINTER_PRINT_FAILED"),
                         QStringLiteral("Parallel printer device print error(") + FPortName
                             + QStringLiteral(") : ") + FLastError,
                         FLastError);
    // Closed after the log entry, so that later calls on this object cannot append to half a
    // receipt.
    Close();
    return false;
}

// True means only that nothing went wrong in closing. After a failed write the port is already
// closed, so this answers true although the document was not printed.
bool TParallelReceiptPrinter::FinalizePrint()
{
    if (FHandle < 0) {
        FPortName.clear();
        return true;
    }
    const bool closed = ::close(FHandle) == 0;
    // Reset even when close failed, since a second close could hit a descriptor number that is in
    // use again.
    FHandle = -1;
    if (!closed) {
        FLastError = ErrnoText(errno);
        PrinterLogs::Failure(QStringLiteral("PARALLEL_PRINTER_FINALIZATION_FAILED"),
                             QStringLiteral("Parallel printer device finalization error(")
                                 + FPortName + QStringLiteral(") : ") + FLastError,
                             FLastError);
    }
    FPortName.clear();
    return closed;
}

// Closes without logging and without touching FLastError or FPortName, which makes it fit for
// error paths and the destructor.
void TParallelReceiptPrinter::Close()
{
    if (FHandle >= 0)
        ::close(FHandle);
    FHandle = -1;
}

// ---------------------------------------------------------------------------------------------

TParallelReceiptPrinterHelper::TParallelReceiptPrinterHelper(TPrinterTimings ATimings,
                                                             QString ADeviceFolder)
    : FTimings(ATimings), FDeviceFolder(std::move(ADeviceFolder))
{
}

TReceiptPrintResultType TParallelReceiptPrinterHelper::PrintDocumentOnce(const QString &ADocument,
                                                                         const QString &APort) const
{
    // Held until the function returns. The printer is declared after it and so destroyed first,
    // which means the port is closed before another job can take the lock.
    const auto lock = TPrinterPortLocks::Lock(TReceiptPrinterType::rptParallel, APort);
    TParallelReceiptPrinter printer(FTimings, FDeviceFolder);
    TReceiptPrintResultType result = printer.InitializePrint(APort);
    // An empty document only opens and closes the port, which tests whether it can be opened.
    if (result == TReceiptPrintResultType::rprtSuccess && !ADocument.isEmpty()
        && !printer.PrintDocument(ADocument))
        result = TReceiptPrintResultType::rprtPrintError;
    // A failure to close is logged there but does not change the result.
    printer.FinalizePrint();
    return result;
}

TReceiptPrintResultType TParallelReceiptPrinterHelper::PrintReceipt(const TReceiptOrder &AOrder,
                                                                    TReceiptType AReceiptType,
                                                                    bool ACanceled,
                                                                    const QString &APort) const
{
    const TRawByteReceiptPrinterHelper layouts;
    // Only the delivery type gets the customer receipt; every other type gets the kitchen one.
    return PrintDocumentOnce(AReceiptType == TReceiptType::rctDelivery
                                 ? layouts.MakeCustomerReceipt(AOrder, ACanceled)
                                 : layouts.MakeKitchenReceipt(AOrder, ACanceled),
                             APort);
}

TReceiptPrintResultType TParallelReceiptPrinterHelper::PrintTestReceipt(const QString &APort) const
{
    return PrintDocumentOnce(TRawByteReceiptPrinterHelper().MakeTestReceipt(), APort);
}

TReceiptPrintResultType
TParallelReceiptPrinterHelper::PrintOriginTestReceipt(const QString &APort,
                                                      const QString &ACountryOfOrigin) const
{
    return PrintDocumentOnce(TRawByteReceiptPrinterHelper().MakeOriginTestReceipt(ACountryOfOrigin),
                             APort);
}

TReceiptPrintResultType
TParallelReceiptPrinterHelper::PrintTestValueReceipt(const QString &APort) const
{
    // The port's name is printed on the paper, so the receipt itself shows which setting worked.
    return PrintDocumentOnce(TRawByteReceiptPrinterHelper().MakeParallelTestValueReceipt(APort),
                             APort);
}
