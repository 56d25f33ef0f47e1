#pragma once

#include "ULifetimes.h"
#include "UPrinterDeviceSettings.h"
#include "UReceiptOrders.h"
#include "UReceiptPrinterTypes.h"
#include "UTypes.Messages.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class TDefaultAppSetting;
class TOrder;

// One printer found on the machine.
struct TReceiptPrinterDeviceInfo
{
    // Serial, system (spool) or parallel printer.
    TReceiptPrinterType FType = TReceiptPrinterType::rptSerial;
    QString FPort;
    int FBaudRate = 0;
    QString FName;
    bool FSelected = false;
};

class TReceiptPrinterDeviceList final
{
public:
    void Add(TReceiptPrinterDeviceInfo AInfo) { FItems.push_back(std::move(AInfo)); }
    void ClearList() { FItems.clear(); }
    [[nodiscard]] int Count() const { return static_cast<int>(FItems.size()); }
    [[nodiscard]] TReceiptPrinterDeviceInfo &Item(int AIndex) { return FItems.at(AIndex); }
    [[nodiscard]] const TReceiptPrinterDeviceInfo &Item(int AIndex) const
    {
        return FItems.at(AIndex);
    }
    [[nodiscard]] int GetSelectedCount() const;
    void UnselectAll();

private:
    std::vector<TReceiptPrinterDeviceInfo> FItems;
};

// Where the printer families print (tests point them at a device folder of their own and a PDF).
struct TReceiptPrinterTargets
{
    QString ParallelDeviceFolder = QStringLiteral("/dev");
    // Empty: system printers print on the installed printer; else into this PDF file.
    QString SpoolPdfFileName;
};

// The printing of one request on its worker: a value holding where and how to print, so a
// running request needs nothing of the dispatcher. Any thread.
class TReceiptPrintJobs final
{
public:
    TReceiptPrintJobs(TPrinterTimings ATimings, TReceiptPrinterTargets ATargets)
        : FTimings(ATimings), FTargets(std::move(ATargets))
    {
    }

    // Delivery then kitchen receipt per printer, in list order; the last failure counts;
    // APauseMs after every printer.
    [[nodiscard]] TReceiptPrintResultType
    PrintOrder(const TReceiptOrder &AOrder, bool ACanceled,
               const std::vector<TPrinterDeviceSetting> &APrinters, int APauseMs) const;
    // The same on one printer.
    [[nodiscard]] TReceiptPrintResultType PrintOnPrinter(const TReceiptOrder &AOrder,
                                                         bool ACanceled,
                                                         const TPrinterDeviceSetting &APrinter,
                                                         int APauseMs) const;
    [[nodiscard]] TReceiptPrintResultType PrintTest(const TPrinterDeviceSetting &ASetting) const;
    [[nodiscard]] TReceiptPrintResultType
    PrintOriginTest(const QString &ACountryOfOrigin,
                    const std::vector<TPrinterDeviceSetting> &APrinters) const;
    [[nodiscard]] TReceiptPrintResultType
    PrintTestValue(const TReceiptPrinterDeviceInfo &ADevice) const;

    // The system printers' receipt font sizes.
    static constexpr double kFontNormalPt = 10;
    static constexpr double kFontBigPt = 13;

private:
    [[nodiscard]] TReceiptPrintResultType PrintOne(const TReceiptOrder &AOrder, TReceiptType AType,
                                                   bool ACanceled,
                                                   const TPrinterDeviceSetting &APrinter) const;

    TPrinterTimings FTimings;
    TReceiptPrinterTargets FTargets;
};

// The one entry point for printing receipts. Decides whether an order is printed, prints on the
// printers' pools (an order's receipts on ReceiptPool, tests and the rest on SpoolerPool) and
// answers one result on the GUI thread. The waits of the asynchronous calls for a printer or the
// spooler (a system printer's status, a print job) are made there: the spooler may hang, and then
// holds neither the GUI thread nor the workers that read the server's replies. An order's
// receipts go to each printer's own queue: a printer prints its receipts one after another, in
// the order asked, and a printer that does not answer (a job stuck in the spooler) holds only its
// own queue and worker. Once it has not answered for PrinterAnswerMs, the requests that wait for
// it answer at once as offline, and so do those asked while it does not answer: a receipt
// answered as not printed is taken out of the queue and never prints later by itself (staff print
// it again if they still want it; the one job stuck in the spooler cannot be taken back).
// The printer alarm is this dispatcher's alone (callers do not raise it on an offline answer): it
// comes once when a configured printer stops answering or cannot be used, not again until that
// printer has printed; with printing on and no printer configured, for each receipt asked; and
// never more than once in kAlarmGapMs. The order and the printer list are copied on the GUI thread
// when a request starts, so a running request never reads a record or setting that changes under
// it.
//
// GUI thread, except the job functions, which run anywhere.
class TReceiptPrinterHelper final
{
public:
    explicit TReceiptPrinterHelper(TDefaultAppSetting &ASettings, TPrinterTimings ATimings = {},
                                   TReceiptPrinterTargets ATargets = {});
    ~TReceiptPrinterHelper();

    // The devices found on the machine: one per serial port (except ports configured for a
    // caller-ID box), system printer (except file and fax printers) and parallel port. Looked
    // for on the spooler's pool (the spooler may be slow to list its printers); AOnFound gets
    // them on the GUI thread unless AReceiver's lifetime ended first. GUI thread.
    void CheckAvailableDevicesAsync(TLifetimeToken AReceiver,
                                    std::function<void(TReceiptPrinterDeviceList)> AOnFound) const;
    // Whether every configured printer, or any, can be used. These three wait on the calling
    // thread for the spooler's answers about the system printers (it may hang): the program's
    // windows ask with IsActiveAllPrinterAsync and PrintReceiptsAsync instead.
    [[nodiscard]] bool IsActiveAllPrinter() const;
    [[nodiscard]] bool HasAnyAvailablePrinters() const;
    // True when printing is off or a printer can be used; else raises the printer alarm.
    bool EnsurePrinterAvailable();
    // IsActiveAllPrinter, with the spooler asked on its pool: AOnAnswer gets the answer on the
    // GUI thread unless AReceiver's lifetime ended first; at once when no system printer is
    // configured (nothing to ask).
    void IsActiveAllPrinterAsync(TLifetimeToken AReceiver,
                                 std::function<void(bool)> AOnAnswer) const;
    // The alarm that no receipt printer answers (it leads to the printer settings); nothing when
    // the last one came less than kAlarmGapMs ago on the monotonic clock.
    void RaisePrinterOfflineAlarm();
    static constexpr qint64 kAlarmGapMs = 1000;

    // Prints on the calling thread (blocks for the whole request, the spooler's answers
    // included).
    TReceiptPrintResultType PrintReceipts(const TReceiptOrder &AOrder, bool ACanceled);
    // The order's receipt values are taken now (platform name from the order-platform list,
    // origin text of the signed-in user's current store); the order may change or go afterwards.
    TReceiptPrintResultType PrintReceipts(const TOrder &AOrder, bool ACanceled);
    void PrintReceiptsAsync(const TOrder &AOrder, bool ACanceled, bool AForcePrintReceipt,
                            TOnReceiptPrintCompleted AOnCompleted, TOnCanceled AOnCanceled);
    // Prints on the receipt pool, each printer after the receipts asked of it before, when
    // printing is on, a printer is available and (unless forced) the order's platform is
    // printed; AOnCompleted then gets the result on the GUI thread once every printer printed or
    // counts as not answering (offline; the dispatcher has raised the printer alarm, and the
    // receipt will not print on that printer later). In every other case AOnCanceled runs and
    // nothing prints:
    // at once when that is known without the spooler (printing off, no printer configured, a
    // printer that is no system printer while the platform is not printed), else once the
    // spooler answered about the system printers, after the alarm when none can be used. An
    // answer that comes later is dropped once the dispatcher is gone; the receipts asked still
    // print.
    void PrintReceiptsAsync(const TReceiptOrder &AOrder, bool ACanceled, bool AForcePrintReceipt,
                            TOnReceiptPrintCompleted AOnCompleted, TOnCanceled AOnCanceled);
    void PrintTestReceiptAsync(const TPrinterDeviceSetting &ASetting,
                               TOnReceiptPrintCompleted AOnCompleted);
    // The set-up's step: a serial device prints the setting-value receipt at every speed of the
    // wizard's list that its port can use; a parallel device its test-value receipt. The answer
    // is success only when every receipt was printed, else the last failure (a system printer
    // has no such receipt: a print error).
    void PrintTestValueReceiptAsync(const TReceiptPrinterDeviceInfo &ADevice,
                                    TOnReceiptPrintCompleted AOnCompleted);
    // The origin test receipt on every configured printer.
    void PrintOriginTestReceiptAsync(const QString &ACountryOfOrigin,
                                     TOnReceiptPrintCompleted AOnCompleted);

    // The configured printers, as free copies (GUI thread).
    [[nodiscard]] std::vector<TPrinterDeviceSetting> PrinterSnapshot() const;

    // The printing of a request with this dispatcher's timings and targets.
    [[nodiscard]] TReceiptPrintJobs Jobs() const { return TReceiptPrintJobs(FTimings, FTargets); }

    // The waits of the requests made from now on (tests lengthen or shorten them).
    [[nodiscard]] const TPrinterTimings &Timings() const { return FTimings; }
    void SetTimings(const TPrinterTimings &ATimings) { FTimings = ATimings; }

    // Where the alarm goes (the main window by default; tests catch it).
    void SetAlarmSink(std::function<void(const TAlarmParams &AAlarm)> ASink)
    {
        FAlarmSink = std::move(ASink);
    }

    // A system printer that is no receipt printer (file, note and fax printers).
    [[nodiscard]] static bool IsExcludedSpoolPrinter(const QString &AName);

private:
    // What one printer's part of a receipt request came to: the printer could not be used (not
    // ready when asked, or not answering), or it printed (with its result) or not.
    struct TPartEnd
    {
        bool IsAvailable = true;
        std::optional<TReceiptPrintResultType> Result;
    };
    // Where a part queued for its printer stands, shared by the GUI thread and the job: a
    // queued part is either taken by its job (printing) or dropped by the GUI thread when it is
    // answered as not printed, never both.
    enum class TPartState {
        psQueued,
        psPrinting,
        psDropped,
    };
    using TSharedPartState = std::shared_ptr<std::atomic<TPartState>>;
    // A receipt request waiting for its printers' parts (GUI thread).
    struct TRequest
    {
        std::vector<QString> Printers;        // each part's printer queue, in list order
        std::vector<TSharedPartState> States; // null for a part never queued
        std::vector<std::optional<TPartEnd>> Ends;
        bool Asks = false;     // the system printers were asked whether they are ready
        bool IsPrinted = true; // the order's platform is printed (or the print was forced)
        TOnReceiptPrintCompleted OnCompleted;
        TOnCanceled OnCanceled;
    };
    // A printer printing a part of this dispatcher's requests: how long it has been at it.
    struct TPrinterWatch;

    [[nodiscard]] TReceiptOrder Snapshot(const TOrder &AOrder) const;
    // A job on the spooler's pool; its answer is dropped once the dispatcher is gone.
    void Run(std::function<TReceiptPrintResultType()> AJob, TOnReceiptPrintCompleted AOnCompleted);
    // GUI thread: APrinter's watch, made on first use.
    TPrinterWatch &Watch(const QString &APrinter);
    // GUI thread: a part of a request began to print on its printer, or ended.
    void PartStarted(const QString &APrinter, std::uint64_t ARequest, std::size_t APart);
    void PartEnded(const QString &APrinter, std::uint64_t ARequest, std::size_t APart,
                   TPartEnd AEnd);
    // GUI thread: APrinter has not answered for PrinterAnswerMs.
    void PrinterNotAnswering(const QString &APrinter);
    // GUI thread: APrinter could not be used (not ready, not answering, its port not opened):
    // the alarm, unless it came already since the printer last printed.
    void PrinterOffline(const QString &APrinter);
    // GUI thread: answers ARequest once every part has ended.
    void AnswerWhenEnded(std::uint64_t ARequest);

    TDefaultAppSetting &FSettings;
    TPrinterTimings FTimings;
    TReceiptPrinterTargets FTargets;
    std::function<void(const TAlarmParams &)> FAlarmSink;
    std::uint64_t FLastRequest = 0;
    std::map<std::uint64_t, TRequest> FRequests;
    std::map<QString, std::unique_ptr<TPrinterWatch>> FWatches;
    std::optional<qint64> FLastAlarmMs;
    TLifetime FLifetime;
};

// The program's dispatcher over the program's settings, created on first use (GUI thread).
[[nodiscard]] TReceiptPrinterHelper &ReceiptPrinterHelper();
