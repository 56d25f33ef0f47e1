#include "UReceiptPrinterHelpers.h"

#include "UAppSettings.h"
#include "UComPortLists.h"
#include "UDueTimers.h"
#include "UHandOvers.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UMonotonicClocks.h"
#include "UOrderAgencies.h"
#include "UParallelReceiptPrinters.h"
#include "UReceiptOrderSnapshots.h"
#include "USerialReceiptPrinters.h"
#include "USpoolReceiptPrinters.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QColor>
#include <QThread>

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>

namespace {

void Pause(int AMs)
{
    if (AMs > 0)
        QThread::msleep(static_cast<unsigned long>(AMs));
}

void SendAlarmToMainWindow(const TAlarmParams &AAlarm)
{
    UmAddAlarm alarm;
    static_cast<TAlarmParams &>(alarm) = AAlarm;
    WindowMessages::Send(alarm);
}

[[nodiscard]] bool IsSpoolPrinter(const TPrinterDeviceSetting &APrinter)
{
    return APrinter.PrinterType() == TReceiptPrinterType::rptSpool;
}

// Asks the spooler (it may be slow or hang). Any thread.
[[nodiscard]] bool IsReadySpoolPrinter(const TPrinterDeviceSetting &APrinter)
{
    return TSpoolReceiptPrinterHelper::GetPrintStatus(APrinter.PrinterName())
           == TReceiptPrintResultType::rprtSuccess;
}

// Serial and parallel printers are never asked about and always count as usable; a system
// printer is usable when the spooler says it is ready. Any thread.
[[nodiscard]] bool IsUsable(const TPrinterDeviceSetting &APrinter)
{
    return !IsSpoolPrinter(APrinter) || IsReadySpoolPrinter(APrinter);
}

// Whether a printer of APrinters can be used, when that is known without the spooler: none is
// configured, or one that is no system printer is. Empty when only system printers are.
[[nodiscard]] std::optional<bool>
AnyAvailableUnasked(const std::vector<TPrinterDeviceSetting> &APrinters)
{
    if (APrinters.empty())
        return false;
    if (!std::all_of(APrinters.begin(), APrinters.end(), IsSpoolPrinter))
        return true;
    return std::nullopt;
}

// The same, asking the spooler until a system printer is ready. Any thread.
[[nodiscard]] bool AnyAvailable(const std::vector<TPrinterDeviceSetting> &APrinters)
{
    if (const std::optional<bool> known = AnyAvailableUnasked(APrinters))
        return *known;
    return std::any_of(APrinters.begin(), APrinters.end(), IsReadySpoolPrinter);
}

// Whether every printer of APrinters can be used, when that is known without the spooler: none is
// configured, or none is a system printer. Empty when the spooler must be asked.
[[nodiscard]] std::optional<bool>
AllActiveUnasked(const std::vector<TPrinterDeviceSetting> &APrinters)
{
    if (APrinters.empty())
        return false;
    if (std::none_of(APrinters.begin(), APrinters.end(), IsSpoolPrinter))
        return true;
    return std::nullopt;
}

// The same, asking the spooler until a system printer is not ready. Any thread.
[[nodiscard]] bool AllActive(const std::vector<TPrinterDeviceSetting> &APrinters)
{
    if (const std::optional<bool> known = AllActiveUnasked(APrinters))
        return *known;
    return std::all_of(APrinters.begin(), APrinters.end(), IsUsable);
}

void LogPrintFailed(const QString &AMessage)
{
    LoggerHandler().Warn(QStringLiteral("RECEIPT_PRINT_FAILED"), AMessage);
}

// What a print job that threw answers.
[[nodiscard]] std::function<void(const TWorkError &)>
PrintFailed(TOnReceiptPrintCompleted AOnCompleted)
{
    return [AOnCompleted](const TWorkError &AError) {
        LogPrintFailed(QStringLiteral("print request failed : ") + AError.Message);
        if (AOnCompleted)
            AOnCompleted(TReceiptPrintResultType::rprtPrintError);
    };
}

// The queue of a configured printer: its device as its family locks it, so that two entries of
// one device share one queue (empty for a printer of no family).
[[nodiscard]] QString PrinterQueueName(const TPrinterDeviceSetting &APrinter)
{
    const TReceiptPrinterType family = APrinter.PrinterType();
    return TPrinterPortLocks::DeviceName(
        family, family == TReceiptPrinterType::rptSpool ? APrinter.PrinterName() : APrinter.Port());
}

// The receipts waiting for each printer, for the whole program (a printer's device is the
// program's, whichever dispatcher asked): a printer prints its jobs one after another, in the
// order queued, on one worker of ReceiptPool at a time, so a job that never ends holds that
// printer's queue and one worker only, and ReceiptPool has a worker for every printer. Jobs catch
// what they throw. Any thread.
class TPrinterQueues final
{
public:
    // Created on first use, never destroyed: a worker may still drain a queue at exit.
    [[nodiscard]] static TPrinterQueues &Instance()
    {
        static auto *queues = new TPrinterQueues;
        return *queues;
    }

    void Add(const QString &APrinter, std::function<void()> AJob)
    {
        {
            std::lock_guard lock(FLock);
            TQueue &queue = FQueues[APrinter];
            queue.Jobs.push_back(std::move(AJob));
            if (std::exchange(queue.IsDraining, true))
                return;
        }
        ReceiptPool().Run(
            TLifetimeToken(), [this, APrinter] { Drain(APrinter); }, [] {},
            [](const TWorkError &) {});
    }

private:
    struct TQueue
    {
        std::deque<std::function<void()>> Jobs;
        bool IsDraining = false; // a worker takes the jobs
    };

    // On a worker: the printer's jobs until none is left (or the program ends).
    void Drain(const QString &APrinter)
    {
        for (;;) {
            std::function<void()> job;
            {
                std::lock_guard lock(FLock);
                TQueue &queue = FQueues[APrinter];
                if (queue.Jobs.empty() || ReceiptPool().IsShutDown()) {
                    queue.IsDraining = false;
                    return;
                }
                job = std::move(queue.Jobs.front());
                queue.Jobs.pop_front();
            }
            job();
        }
    }

    std::mutex FLock;
    std::map<QString, TQueue> FQueues;
};

} // namespace

// A printer printing parts of the dispatcher's requests: the wait for its answer runs while it
// prints one of them. GUI thread.
struct TReceiptPrinterHelper::TPrinterWatch
{
    explicit TPrinterWatch(std::function<void()> AOnNoAnswer) : Timer(std::move(AOnNoAnswer)) {}

    TDueTimer Timer;
    bool IsAnswering = true;
    // Its alarm came since it last printed.
    bool IsAlarmed = false;
    // The part it prints now (request, part): the one that does not answer when the wait ends.
    std::uint64_t Request = 0;
    std::size_t Part = 0;
};

int TReceiptPrinterDeviceList::GetSelectedCount() const
{
    return static_cast<int>(std::count_if(FItems.begin(), FItems.end(),
                                          [](const auto &AItem) { return AItem.FSelected; }));
}

void TReceiptPrinterDeviceList::UnselectAll()
{
    for (auto &item : FItems)
        item.FSelected = false;
}

TReceiptPrinterHelper::TReceiptPrinterHelper(TDefaultAppSetting &ASettings,
                                             TPrinterTimings ATimings,
                                             TReceiptPrinterTargets ATargets)
    : FSettings(ASettings), FTimings(ATimings), FTargets(std::move(ATargets)),
      FAlarmSink(&SendAlarmToMainWindow)
{
}

TReceiptPrinterHelper::~TReceiptPrinterHelper() = default;

bool TReceiptPrinterHelper::IsExcludedSpoolPrinter(const QString &AName)
{
    const QString name = AName.toLower();
    return name.contains(QLatin1String("windows")) || name.contains(QLatin1String("microsoft"))
           || name.contains(QLatin1String("onenote")) || name.contains(QLatin1String("pdf"))
           || name == QLatin1String("fax");
}

void TReceiptPrinterHelper::CheckAvailableDevicesAsync(
    TLifetimeToken AReceiver, std::function<void(TReceiptPrinterDeviceList)> AOnFound) const
{
    // What the search needs of the settings and the texts is taken here, on the GUI thread.
    // A port that a caller-ID box uses is no printer: a test receipt would reach the box.
    QStringList cidPorts;
    const int cidCount = FSettings.CidDeviceCount();
    for (int i = 0; i < cidCount; ++i) {
        const TCidDeviceSetting cid = FSettings.GetCidDeviceSetting(i);
        if (cid.ConnectType() == TCidConnectType::cctCom && !cid.Port().isEmpty())
            cidPorts << cid.Port();
    }
    const QString printerText =
        LocaleText(QStringLiteral("text.Settings.SettingsReceipts.Printer"));
    const QString usbText = LocaleText(QStringLiteral("text.Settings.SettingsReceipts.Usb"));
    SpoolerPool().Run(
        std::move(AReceiver),
        [cidPorts, printerText, usbText, timings = FTimings,
         parallelFolder = FTargets.ParallelDeviceFolder] {
            TReceiptPrinterDeviceList found;
            // Each kind is looked for whatever the others answered.
            try {
                for (const QString &port : TSerialReceiptPrinter::DetectAvailablePorts()) {
                    if (!cidPorts.contains(port))
                        found.Add({TReceiptPrinterType::rptSerial, port, 9600, printerText, false});
                }
            } catch (const std::exception &) {
            }
            try {
                for (const QString &name : TSpoolReceiptPrinter::DetectAvailablePrinters()) {
                    if (!IsExcludedSpoolPrinter(name))
                        found.Add({TReceiptPrinterType::rptSpool, usbText, 0, name, false});
                }
            } catch (const std::exception &) {
            }
            try {
                for (const QString &port :
                     TParallelReceiptPrinter(timings, parallelFolder).DetectAvailablePorts())
                    found.Add({TReceiptPrinterType::rptParallel, port, 0, printerText, false});
            } catch (const std::exception &) {
            }
            return found;
        },
        [AOnFound](TReceiptPrinterDeviceList AFound) { AOnFound(std::move(AFound)); },
        // Nothing can be found: the search answers an empty list.
        [AOnFound](const TWorkError &) { AOnFound({}); });
}

std::vector<TPrinterDeviceSetting> TReceiptPrinterHelper::PrinterSnapshot() const
{
    std::vector<TPrinterDeviceSetting> printers;
    const int count = FSettings.PrinterCount();
    for (int i = 0; i < count; ++i) {
        TPrinterDeviceSetting copy;
        copy.FromSetting(FSettings.GetPrinterDeviceSetting(i));
        printers.push_back(copy);
    }
    return printers;
}

bool TReceiptPrinterHelper::IsActiveAllPrinter() const
{
    return AllActive(PrinterSnapshot());
}

bool TReceiptPrinterHelper::HasAnyAvailablePrinters() const
{
    return AnyAvailable(PrinterSnapshot());
}

void TReceiptPrinterHelper::IsActiveAllPrinterAsync(TLifetimeToken AReceiver,
                                                    std::function<void(bool)> AOnAnswer) const
{
    std::vector<TPrinterDeviceSetting> printers = PrinterSnapshot();
    if (const std::optional<bool> known = AllActiveUnasked(printers)) {
        AOnAnswer(*known);
        return;
    }
    SpoolerPool().Run(
        std::move(AReceiver), [printers = std::move(printers)] { return AllActive(printers); },
        [AOnAnswer](bool AAllActive) { AOnAnswer(AAllActive); },
        // The spooler could not be asked: its printers are not known to be usable.
        [AOnAnswer](const TWorkError &) { AOnAnswer(false); });
}

bool TReceiptPrinterHelper::EnsurePrinterAvailable()
{
    if (!FSettings.UsePrinter() || HasAnyAvailablePrinters())
        return true;
    RaisePrinterOfflineAlarm();
    return false;
}

void TReceiptPrinterHelper::RaisePrinterOfflineAlarm()
{
    // A clock that went back (a test's own) counts as past the gap.
    const qint64 now = MonotonicNowMs();
    if (FLastAlarmMs.has_value() && now >= *FLastAlarmMs && now - *FLastAlarmMs < kAlarmGapMs)
        return;
    FLastAlarmMs = now;
    TAlarmParams alarm;
    alarm.AlarmId = QStringLiteral("ALARMID_PRINTER_NOT_CONNECTED");
    alarm.AlarmType = TAlarmType::atWarning;
    alarm.Title = LocaleText(QStringLiteral("messages.failed-print-receipt.title-printer-offline"));
    alarm.Text = LocaleText(QStringLiteral("messages.failed-print-receipt.desc-printer-offline"));
    alarm.ActionMessage = UmShowSettingsMenu::Id;
    alarm.Identifier = QStringLiteral("3");
    alarm.SoundType = TSoundEffectType::sftAlarm;
    alarm.Toggle = false;
    if (FAlarmSink)
        FAlarmSink(alarm);
}

TReceiptPrintResultType TReceiptPrintJobs::PrintOne(const TReceiptOrder &AOrder, TReceiptType AType,
                                                    bool ACanceled,
                                                    const TPrinterDeviceSetting &APrinter) const
{
    switch (APrinter.PrinterType()) {
    case TReceiptPrinterType::rptSerial:
        return TSerialReceiptPrinterHelper(FTimings).PrintReceipt(
            AOrder, AType, ACanceled, APrinter.Port(), APrinter.BaudRate(), APrinter.DataBit(),
            APrinter.ParityBitType(), APrinter.StopBit());
    case TReceiptPrinterType::rptSpool:
        return TSpoolReceiptPrinterHelper(FTargets.SpoolPdfFileName)
            .PrintReceipt(APrinter.PrinterName(), AOrder, AType, ACanceled,
                          QString::fromLatin1(TSpoolReceiptPrinterHelper::kFontName),
                          TReceiptPrintJobs::kFontNormalPt, TReceiptPrintJobs::kFontBigPt,
                          QColor(Qt::black));
    case TReceiptPrinterType::rptParallel:
        return TParallelReceiptPrinterHelper(FTimings, FTargets.ParallelDeviceFolder)
            .PrintReceipt(AOrder, AType, ACanceled, APrinter.Port());
    case TReceiptPrinterType::rptNone:
        break;
    }
    return TReceiptPrintResultType::rprtSuccess;
}

TReceiptPrintResultType TReceiptPrintJobs::PrintOnPrinter(const TReceiptOrder &AOrder,
                                                          bool ACanceled,
                                                          const TPrinterDeviceSetting &APrinter,
                                                          int APauseMs) const
{
    TReceiptPrintResultType result = TReceiptPrintResultType::rprtSuccess;
    for (const TReceiptType type : {TReceiptType::rctDelivery, TReceiptType::rctKitchen}) {
        if (APrinter.ReceiptTypes().Contains(type))
            result = LastFailure(result, PrintOne(AOrder, type, ACanceled, APrinter));
    }
    Pause(APauseMs);
    return result;
}

TReceiptPrintResultType
TReceiptPrintJobs::PrintOrder(const TReceiptOrder &AOrder, bool ACanceled,
                              const std::vector<TPrinterDeviceSetting> &APrinters,
                              int APauseMs) const
{
    TReceiptPrintResultType result = TReceiptPrintResultType::rprtSuccess;
    for (const TPrinterDeviceSetting &printer : APrinters)
        result = LastFailure(result, PrintOnPrinter(AOrder, ACanceled, printer, APauseMs));
    if (result != TReceiptPrintResultType::rprtSuccess)
        LogPrintFailed(QStringLiteral("receipt of order %1 not printed (result %2)")
                           .arg(QString::number(AOrder.OrderId, 'f', 0))
                           .arg(static_cast<int>(result)));
    return result;
}

TReceiptPrintResultType TReceiptPrintJobs::PrintTest(const TPrinterDeviceSetting &ASetting) const
{
    switch (ASetting.PrinterType()) {
    case TReceiptPrinterType::rptSerial:
        return TSerialReceiptPrinterHelper(FTimings).PrintTestReceipt(
            ASetting.Port(), ASetting.BaudRate(), ASetting.DataBit(), ASetting.ParityBitType(),
            ASetting.StopBit(), true);
    case TReceiptPrinterType::rptSpool:
        return TSpoolReceiptPrinterHelper(FTargets.SpoolPdfFileName)
            .PrintTestReceipt(ASetting.PrinterName(),
                              QString::fromLatin1(TSpoolReceiptPrinterHelper::kFontName),
                              TReceiptPrintJobs::kFontNormalPt, QColor(Qt::black));
    case TReceiptPrinterType::rptParallel:
        return TParallelReceiptPrinterHelper(FTimings, FTargets.ParallelDeviceFolder)
            .PrintTestReceipt(ASetting.Port());
    case TReceiptPrinterType::rptNone:
        break;
    }
    return TReceiptPrintResultType::rprtSuccess;
}

TReceiptPrintResultType
TReceiptPrintJobs::PrintOriginTest(const QString &ACountryOfOrigin,
                                   const std::vector<TPrinterDeviceSetting> &APrinters) const
{
    TReceiptPrintResultType result = TReceiptPrintResultType::rprtSuccess;
    for (const TPrinterDeviceSetting &printer : APrinters) {
        TReceiptPrintResultType one = TReceiptPrintResultType::rprtSuccess;
        switch (printer.PrinterType()) {
        case TReceiptPrinterType::rptSerial:
            one = TSerialReceiptPrinterHelper(FTimings).PrintOriginTestReceipt(
                printer.Port(), printer.BaudRate(), printer.DataBit(), printer.ParityBitType(),
                printer.StopBit(), ACountryOfOrigin);
            break;
        case TReceiptPrinterType::rptSpool:
            one = TSpoolReceiptPrinterHelper(FTargets.SpoolPdfFileName)
                      .PrintOriginTestReceipt(
                          printer.PrinterName(), ACountryOfOrigin,
                          QString::fromLatin1(TSpoolReceiptPrinterHelper::kFontName),
                          TReceiptPrintJobs::kFontNormalPt, TReceiptPrintJobs::kFontBigPt,
                          QColor(Qt::black));
            break;
        case TReceiptPrinterType::rptParallel:
            one = TParallelReceiptPrinterHelper(FTimings, FTargets.ParallelDeviceFolder)
                      .PrintOriginTestReceipt(printer.Port(), ACountryOfOrigin);
            break;
        case TReceiptPrinterType::rptNone:
            break;
        }
        result = LastFailure(result, one);
        Pause(FTimings.PauseAfterPrinterMs);
    }
    return result;
}

TReceiptPrintResultType
TReceiptPrintJobs::PrintTestValue(const TReceiptPrinterDeviceInfo &ADevice) const
{
    switch (ADevice.FType) {
    case TReceiptPrinterType::rptSerial: {
        const TSerialReceiptPrinterHelper serial(FTimings);
        TReceiptPrintResultType result = TReceiptPrintResultType::rprtSuccess;
        for (int i = static_cast<int>(TSerialPrinterBaudRate::spb2400);
             i <= static_cast<int>(TSerialPrinterBaudRate::spb256000); ++i) {
            const int rate =
                TSerialReceiptPrinterHelper::BaudRateToInt(static_cast<TSerialPrinterBaudRate>(i));
            // A speed the port cannot be set to is skipped, not printed at another speed.
            if (!SerialPortSettings::IsUsableBaudRate(rate))
                continue;
            result = LastFailure(result, serial.PrintTestValueReceiptWithRetry(
                                             ADevice.FPort, rate, 8, TParityBitType::pbtNone, 1,
                                             FTimings.TestValueMaxRetry,
                                             FTimings.TestValueRetryIntervalMs));
        }
        return result;
    }
    case TReceiptPrinterType::rptParallel:
        return TParallelReceiptPrinterHelper(FTimings, FTargets.ParallelDeviceFolder)
            .PrintTestValueReceipt(ADevice.FPort);
    case TReceiptPrinterType::rptSpool:
    case TReceiptPrinterType::rptNone:
        break;
    }
    return TReceiptPrintResultType::rprtPrintError;
}

TReceiptPrintResultType TReceiptPrinterHelper::PrintReceipts(const TReceiptOrder &AOrder,
                                                             bool ACanceled)
{
    if (!FSettings.UsePrinter())
        return TReceiptPrintResultType::rprtSuccess;
    if (!EnsurePrinterAvailable())
        return TReceiptPrintResultType::rprtPrinterOffline;
    return Jobs().PrintOrder(AOrder, ACanceled, PrinterSnapshot(), 0);
}

TReceiptOrder TReceiptPrinterHelper::Snapshot(const TOrder &AOrder) const
{
    const TUser *user = CurrentUser();
    return MakeReceiptOrder(AOrder, OrderAgencies(), user ? user->CurrentStore() : nullptr,
                            FSettings.MainAddressType());
}

TReceiptPrintResultType TReceiptPrinterHelper::PrintReceipts(const TOrder &AOrder, bool ACanceled)
{
    return PrintReceipts(Snapshot(AOrder), ACanceled);
}

void TReceiptPrinterHelper::PrintReceiptsAsync(const TOrder &AOrder, bool ACanceled,
                                               bool AForcePrintReceipt,
                                               TOnReceiptPrintCompleted AOnCompleted,
                                               TOnCanceled AOnCanceled)
{
    PrintReceiptsAsync(Snapshot(AOrder), ACanceled, AForcePrintReceipt, std::move(AOnCompleted),
                       std::move(AOnCanceled));
}

void TReceiptPrinterHelper::Run(std::function<TReceiptPrintResultType()> AJob,
                                TOnReceiptPrintCompleted AOnCompleted)
{
    // A pool worker is a QThread, so serial ports may use their notifiers on it. The answer is
    // dropped when the dispatcher is gone; the receipt still prints.
    SpoolerPool().Run(
        FLifetime.Token(), std::move(AJob),
        [AOnCompleted](TReceiptPrintResultType AResult) {
            if (AOnCompleted)
                AOnCompleted(AResult);
        },
        PrintFailed(AOnCompleted));
}

void TReceiptPrinterHelper::PrintReceiptsAsync(const TReceiptOrder &AOrder, bool ACanceled,
                                               bool AForcePrintReceipt,
                                               TOnReceiptPrintCompleted AOnCompleted,
                                               TOnCanceled AOnCanceled)
{
    const auto cancel = [AOnCanceled] {
        if (AOnCanceled)
            AOnCanceled();
    };
    if (!FSettings.UsePrinter()) {
        cancel();
        return;
    }
    const bool printable =
        AForcePrintReceipt || FSettings.IsPrintableOrderAgencyId(AOrder.OrderAgencyId);
    const std::vector<TPrinterDeviceSetting> printers = PrinterSnapshot();
    // Decided at once when the spooler need not be asked.
    const std::optional<bool> known = AnyAvailableUnasked(printers);
    if (known == false)
        RaisePrinterOfflineAlarm();
    if (known.has_value() && !(*known && printable)) {
        cancel();
        return;
    }
    // Else the system printers are asked about, each on its own queue right before it prints.
    const bool ask = !known.has_value();
    const std::uint64_t id = ++FLastRequest;
    TRequest &request = FRequests[id];
    request.Asks = ask;
    request.IsPrinted = printable;
    request.OnCompleted = std::move(AOnCompleted);
    request.OnCanceled = std::move(AOnCanceled);
    for (const TPrinterDeviceSetting &printer : printers) {
        const QString name = PrinterQueueName(printer);
        if (name.isEmpty())
            continue; // a printer of no family prints nothing
        const std::size_t part = request.Printers.size();
        request.Printers.push_back(name);
        request.Ends.emplace_back();
        request.States.emplace_back();
        // A printer that does not answer: its part counts as such now and is not queued (its
        // alarm came when it stopped answering).
        if (const auto watch = FWatches.find(name);
            watch != FWatches.end() && !watch->second->IsAnswering) {
            request.Ends[part] = TPartEnd{false, std::nullopt};
            continue;
        }
        const TSharedPartState state =
            std::make_shared<std::atomic<TPartState>>(TPartState::psQueued);
        request.States[part] = state;
        TPrinterQueues::Instance().Add(name, [this, receiver = FLifetime.Token(), name, id, part,
                                              state, jobs = Jobs(), order = AOrder, ACanceled,
                                              printer, pause = FTimings.PauseAfterPrinterMs, ask,
                                              printable] {
            // A part answered as not printed before its turn came is not printed.
            TPartState queued = TPartState::psQueued;
            if (!state->compare_exchange_strong(queued, TPartState::psPrinting))
                return;
            // The answers run on the GUI thread only while the dispatcher lives.
            ReceiptPool().Deliver(receiver,
                                  [this, name, id, part] { PartStarted(name, id, part); });
            TPartEnd end;
            try {
                if (ask && !IsReadySpoolPrinter(printer))
                    end.IsAvailable = false;
                else if (printable)
                    end.Result = jobs.PrintOnPrinter(order, ACanceled, printer, pause);
            } catch (...) {
                LogPrintFailed(QStringLiteral("print request failed : ")
                               + THandOverPool::CurrentError().Message);
                end.Result = TReceiptPrintResultType::rprtPrintError;
            }
            if (end.Result.value_or(TReceiptPrintResultType::rprtSuccess)
                != TReceiptPrintResultType::rprtSuccess)
                LogPrintFailed(QStringLiteral("receipt of order %1 not printed on %2 (result %3)")
                                   .arg(QString::number(order.OrderId, 'f', 0), name)
                                   .arg(static_cast<int>(*end.Result)));
            ReceiptPool().Deliver(receiver,
                                  [this, name, id, part, end] { PartEnded(name, id, part, end); });
        });
    }
    // Answered from the event loop, as every print answers, when nothing is left to wait for.
    if (std::all_of(request.Ends.begin(), request.Ends.end(),
                    [](const std::optional<TPartEnd> &AEnd) { return AEnd.has_value(); }))
        ReceiptPool().Deliver(FLifetime.Token(), [this, id] { AnswerWhenEnded(id); });
}

TReceiptPrinterHelper::TPrinterWatch &TReceiptPrinterHelper::Watch(const QString &APrinter)
{
    std::unique_ptr<TPrinterWatch> &watch = FWatches[APrinter];
    if (!watch)
        watch =
            std::make_unique<TPrinterWatch>([this, APrinter] { PrinterNotAnswering(APrinter); });
    return *watch;
}

void TReceiptPrinterHelper::PartStarted(const QString &APrinter, std::uint64_t ARequest,
                                        std::size_t APart)
{
    TPrinterWatch &watch = Watch(APrinter);
    watch.Request = ARequest;
    watch.Part = APart;
    watch.Timer.Start(FTimings.PrinterAnswerMs);
}

void TReceiptPrinterHelper::PartEnded(const QString &APrinter, std::uint64_t ARequest,
                                      std::size_t APart, TPartEnd AEnd)
{
    TPrinterWatch &watch = Watch(APrinter);
    watch.Timer.Stop();
    watch.IsAnswering = true;
    if (!AEnd.IsAvailable || AEnd.Result == TReceiptPrintResultType::rprtPrinterOffline)
        PrinterOffline(APrinter);
    else if (AEnd.Result == TReceiptPrintResultType::rprtSuccess)
        watch.IsAlarmed = false; // it printed: a later failure alarms again
    const auto request = FRequests.find(ARequest);
    // A part answered already counted as not answering; its request may have been answered.
    if (request == FRequests.end() || request->second.Ends[APart].has_value())
        return;
    request->second.Ends[APart] = AEnd;
    AnswerWhenEnded(ARequest);
}

void TReceiptPrinterHelper::PrinterNotAnswering(const QString &APrinter)
{
    TPrinterWatch &watch = Watch(APrinter);
    watch.IsAnswering = false;
    LogPrintFailed(QStringLiteral("printer %1 has not answered for %2 s")
                       .arg(APrinter)
                       .arg(FTimings.PrinterAnswerMs / 1000));
    // Every request waiting for the printer counts its part as not answering: the part it
    // prints (stuck, it cannot be taken back) and those queued behind it, which are dropped.
    std::vector<std::uint64_t> held;
    for (auto &[id, request] : FRequests) {
        for (std::size_t i = 0; i < request.Printers.size(); ++i) {
            if (request.Printers[i] != APrinter || request.Ends[i].has_value())
                continue;
            const bool isStuck = id == watch.Request && i == watch.Part;
            TPartState queued = TPartState::psQueued;
            // A part that began meanwhile (the stuck one ended just now) answers itself.
            if (!isStuck && request.States[i]
                && !request.States[i]->compare_exchange_strong(queued, TPartState::psDropped))
                continue;
            request.Ends[i] = TPartEnd{false, std::nullopt};
            if (held.empty() || held.back() != id)
                held.push_back(id);
        }
    }
    PrinterOffline(APrinter);
    for (const std::uint64_t id : held)
        AnswerWhenEnded(id);
}

void TReceiptPrinterHelper::PrinterOffline(const QString &APrinter)
{
    if (std::exchange(Watch(APrinter).IsAlarmed, true))
        return;
    RaisePrinterOfflineAlarm();
}

void TReceiptPrinterHelper::AnswerWhenEnded(std::uint64_t ARequest)
{
    const auto found = FRequests.find(ARequest);
    if (found == FRequests.end()
        || !std::all_of(found->second.Ends.begin(), found->second.Ends.end(),
                        [](const std::optional<TPartEnd> &AEnd) { return AEnd.has_value(); }))
        return;
    const TRequest request = std::move(found->second);
    FRequests.erase(found);
    const auto cancel = [&request] {
        if (request.OnCanceled)
            request.OnCanceled();
    };
    const bool anyAvailable =
        request.Ends.empty()
        || std::any_of(request.Ends.begin(), request.Ends.end(),
                       [](const std::optional<TPartEnd> &AEnd) { return AEnd->IsAvailable; });
    // The printers that could not be used raised their alarm already.
    if (request.Asks && !anyAvailable) {
        cancel();
        return;
    }
    if (!request.IsPrinted) {
        cancel();
        return;
    }
    // In list order, the last failure counts; a printer that could not be used is offline.
    TReceiptPrintResultType result = TReceiptPrintResultType::rprtSuccess;
    for (const std::optional<TPartEnd> &end : request.Ends)
        result = LastFailure(
            result, end->IsAvailable ? end->Result.value_or(TReceiptPrintResultType::rprtSuccess)
                                     : TReceiptPrintResultType::rprtPrinterOffline);
    if (request.OnCompleted)
        request.OnCompleted(result);
}

void TReceiptPrinterHelper::PrintTestReceiptAsync(const TPrinterDeviceSetting &ASetting,
                                                  TOnReceiptPrintCompleted AOnCompleted)
{
    TPrinterDeviceSetting copy;
    copy.FromSetting(ASetting);
    Run([jobs = Jobs(), copy] { return jobs.PrintTest(copy); }, std::move(AOnCompleted));
}

void TReceiptPrinterHelper::PrintTestValueReceiptAsync(const TReceiptPrinterDeviceInfo &ADevice,
                                                       TOnReceiptPrintCompleted AOnCompleted)
{
    Run([jobs = Jobs(), ADevice] { return jobs.PrintTestValue(ADevice); }, std::move(AOnCompleted));
}

void TReceiptPrinterHelper::PrintOriginTestReceiptAsync(const QString &ACountryOfOrigin,
                                                        TOnReceiptPrintCompleted AOnCompleted)
{
    Run([jobs = Jobs(), ACountryOfOrigin,
         printers = PrinterSnapshot()] { return jobs.PrintOriginTest(ACountryOfOrigin, printers); },
        std::move(AOnCompleted));
}

TReceiptPrinterHelper &ReceiptPrinterHelper()
{
    static TReceiptPrinterHelper helper(AppSettings().Default());
    return helper;
}
