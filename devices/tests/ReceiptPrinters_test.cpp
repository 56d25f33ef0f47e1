#include "UAppSettings.Default.h"
#include "UGuiThreadCalls.h"
#include "UHandOvers.h"
#include "ULogMetaDataHelpers.h"
#include "UParallelReceiptPrinters.h"
#include "URawByteReceiptPrinterHelpers.h"
#include "UReceiptPrinterHelpers.h"
#include "USerialReceiptPrinters.h"
#include "USpoolReceiptPrinters.h"

#include "CapturingLogger.h"
#include "EventWaits.h"
#include "HangingSpoolers.h"
#include "ManualDueClock.h"
#include "PseudoTerminals.h"
#include "support/DeviceTestSettings.h"
#include "support/ReceiptFixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <optional>
#include <thread>
#include <utility>

using namespace ReceiptFixtures;

namespace {

TPrinterTimings FastPrinterTimings()
{
    TPrinterTimings timings;
    timings.SerialReplyWaitMs = 10;
    timings.SerialWriteTimeoutMs = 2000;
    timings.ParallelWriteTimeoutMs = 150;
    timings.PauseAfterPrinterMs = 0;
    timings.TestValueMaxRetry = 2;
    timings.TestValueRetryIntervalMs = 5;
    return timings;
}

// A FIFO standing in for a parallel port's device node, with a reader that takes the bytes.
class TFifoPort final
{
public:
    explicit TFifoPort(const QString &AFolder) : FPath(AFolder + QStringLiteral("/lp0"))
    {
        ::mkfifo(QFile::encodeName(FPath).constData(), 0600);
    }
    ~TFifoPort() { Close(); }
    // Opens the reading end (without it, opening for writing fails at once).
    bool OpenReader()
    {
        FReader = ::open(QFile::encodeName(FPath).constData(), O_RDONLY | O_NONBLOCK);
        return FReader >= 0;
    }
    // Fills the pipe so that a writer finds no room (a printer that is off).
    void Fill()
    {
        const int writer = ::open(QFile::encodeName(FPath).constData(), O_WRONLY | O_NONBLOCK);
        const QByteArray block(4096, 'x');
        while (::write(writer, block.constData(), block.size()) > 0) {
        }
        ::close(writer);
    }
    QByteArray ReadAll()
    {
        QByteArray bytes;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(FReader, buffer, sizeof buffer);
            if (n <= 0)
                break;
            bytes.append(buffer, n);
        }
        return bytes;
    }
    void Close()
    {
        if (FReader >= 0)
            ::close(FReader);
        FReader = -1;
    }

private:
    QString FPath;
    int FReader = -1;
};

} // namespace

TEST(SerialReceiptPrinter, PrintsExactlyTheReceiptBytesOverAPseudoTerminal)
{
    TPseudoTerminal line;
    ASSERT_TRUE(line.IsOpen());
    const TSerialReceiptPrinterHelper helper(FastPrinterTimings());
    // The printer runs on a thread of its own, as on a print worker.
    TReceiptPrintResultType result = TReceiptPrintResultType::rprtPrintError;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        result = helper.PrintReceipt(DeliveryOrder(), TReceiptType::rctDelivery, false,
                                     line.SlavePath(), 9600, 8, TParityBitType::pbtNone, 1);
    }));
    worker->start();
    const QByteArray received = line.Read(3000, 200);
    ASSERT_TRUE(worker->wait(5000));
    EXPECT_EQ(result, TReceiptPrintResultType::rprtSuccess);
    const QByteArray expected = TRawByteReceiptPrinterHelper::ToPrinterBytes(
        TRawByteReceiptPrinterHelper().MakeCustomerReceipt(DeliveryOrder(), false));
    EXPECT_EQ(received.toHex(' ').toStdString(), expected.toHex(' ').toStdString());
    EXPECT_EQ(received, Golden(QStringLiteral("receipt_delivery.bin"), expected));
}

TEST(SerialReceiptPrinter, AMissingPortIsOfflineAndLogged)
{
    TScopedCapturingLogger logs;
    const TSerialReceiptPrinterHelper helper(FastPrinterTimings());
    EXPECT_EQ(helper.PrintTestReceipt(QStringLiteral("/dev/nonexistent-printer"), 9600, 8,
                                      TParityBitType::pbtNone, 1, true),
              TReceiptPrintResultType::rprtPrinterOffline);
    EXPECT_EQ(logs.Logger().Count(QStringLiteral("SERIAL_PRINTER_INITIALIZATION_FAILED")), 1);
}

struct LineSettingCase
{
    const char *Name;
    int BaudRate;
    int DataBits;
    int StopBits;
    TParityBitType Parity;
    TReceiptPrintResultType Expected;
};

class SerialLineSettings : public testing::TestWithParam<LineSettingCase>
{
};

TEST_P(SerialLineSettings, OnlyUsableSettingsOpenThePort)
{
    const LineSettingCase &c = GetParam();
    TPseudoTerminal line;
    TSerialReceiptPrinter printer(FastPrinterTimings());
    EXPECT_EQ(
        printer.InitializePrint(line.SlavePath(), c.BaudRate, c.DataBits, c.Parity, c.StopBits),
        c.Expected)
        << printer.LastError().toStdString();
    if (c.Expected != TReceiptPrintResultType::rprtSuccess) {
        EXPECT_FALSE(printer.LastError().isEmpty());
    }
    EXPECT_TRUE(printer.FinalizePrint());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SerialLineSettings,
    // (A pseudo-terminal of this machine refuses parity and 7-bit settings, so 7E2 is not
    // exercised here.)
    testing::Values(LineSettingCase{"EightNoneOne", 19200, 8, 1, TParityBitType::pbtNone,
                                    TReceiptPrintResultType::rprtSuccess},
                    LineSettingCase{"Speed7200", 7200, 8, 1, TParityBitType::pbtNone,
                                    TReceiptPrintResultType::rprtPrinterOffline},
                    LineSettingCase{"FourDataBits", 9600, 4, 1, TParityBitType::pbtEven,
                                    TReceiptPrintResultType::rprtPrinterOffline},
                    LineSettingCase{"ThreeStopBits", 9600, 8, 3, TParityBitType::pbtOdd,
                                    TReceiptPrintResultType::rprtPrinterOffline}),
    [](const testing::TestParamInfo<LineSettingCase> &AInfo) {
        return std::string(AInfo.param.Name);
    });

TEST(SerialReceiptPrinter, RetriedOpeningGivesUpWithAPrintError)
{
    const TSerialReceiptPrinterHelper helper(FastPrinterTimings());
    EXPECT_EQ(helper.PrintTestValueReceiptWithRetry(QStringLiteral("/dev/nonexistent-printer"),
                                                    9600, 8, TParityBitType::pbtNone, 1, 3, 5),
              TReceiptPrintResultType::rprtPrintError);
}

TEST(ParallelReceiptPrinter, PrintsTheReceiptIntoItsDeviceNode)
{
    QTemporaryDir dir;
    TFifoPort port(dir.path());
    ASSERT_TRUE(port.OpenReader());
    const TParallelReceiptPrinterHelper helper(FastPrinterTimings(), dir.path());
    EXPECT_EQ(helper.PrintReceipt(DeliveryOrder(), TReceiptType::rctKitchen, false,
                                  QStringLiteral("LPT1")),
              TReceiptPrintResultType::rprtSuccess);
    EXPECT_EQ(
        port.ReadAll(),
        Golden(QStringLiteral("receipt_kitchen.bin"),
               TRawByteReceiptPrinterHelper::ToPrinterBytes(
                   TRawByteReceiptPrinterHelper().MakeKitchenReceipt(DeliveryOrder(), false))));
}

TEST(ParallelReceiptPrinter, APrinterThatTakesNothingTimesOutWithAPrintError)
{
    QTemporaryDir dir;
    TFifoPort port(dir.path());
    ASSERT_TRUE(port.OpenReader());
    port.Fill();
    TScopedCapturingLogger logs;
    const TParallelReceiptPrinterHelper helper(FastPrinterTimings(), dir.path());
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(helper.PrintTestReceipt(QStringLiteral("lp0")),
              TReceiptPrintResultType::rprtPrintError);
    EXPECT_GE(timer.elapsed(), 140);
    EXPECT_EQ(logs.Logger().Count(QStringLiteral("PARALLEL_PRINTER_PRINT_FAILED")), 1);
}

TEST(ParallelReceiptPrinter, APortWithoutPrinterIsAPrintError)
{
    QTemporaryDir dir;
    TFifoPort port(dir.path()); // no reader: nothing takes the bytes
    const TParallelReceiptPrinterHelper helper(FastPrinterTimings(), dir.path());
    EXPECT_EQ(helper.PrintTestReceipt(QStringLiteral("LPT1")),
              TReceiptPrintResultType::rprtPrintError);
}

TEST(ParallelReceiptPrinter, OnlyPortNamesReachADeviceNode)
{
    const TParallelReceiptPrinter printer(FastPrinterTimings(), QStringLiteral("/dev"));
    EXPECT_EQ(printer.DeviceNodeOf(QStringLiteral("LPT1")), QStringLiteral("/dev/lp0"));
    EXPECT_EQ(printer.DeviceNodeOf(QStringLiteral("lpt3")), QStringLiteral("/dev/lp2"));
    EXPECT_EQ(printer.DeviceNodeOf(QStringLiteral("usb/lp1")), QStringLiteral("/dev/usb/lp1"));
    for (const char *name : {"", "LPT0", "../etc/passwd", "/etc/passwd", "lp0/../../tmp/x", "LPT1 ",
                             "usb/../lp0", "COM1"})
        EXPECT_FALSE(printer.DeviceNodeOf(QString::fromLatin1(name))) << name;
    TScopedCapturingLogger logs;
    TParallelReceiptPrinter file(FastPrinterTimings());
    EXPECT_EQ(file.InitializePrint(QStringLiteral("/tmp/receipt.txt")),
              TReceiptPrintResultType::rprtPrintError);
    EXPECT_EQ(logs.Logger().Count(QStringLiteral("PARALLEL_PRINTER_INITIALIZATION_FAILED")), 1);
}

TEST(ParallelReceiptPrinter, DiscoveryNamesTheDeviceNodesAsPorts)
{
    QTemporaryDir dir;
    TFifoPort first(dir.path());
    ::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("lp1"))).constData(), 0600);
    QFile notANode(dir.filePath(QStringLiteral("lpx")));
    ASSERT_TRUE(notANode.open(QIODevice::WriteOnly));
    EXPECT_EQ(TParallelReceiptPrinter(FastPrinterTimings(), dir.path()).DetectAvailablePorts(),
              (QStringList{QStringLiteral("LPT1"), QStringLiteral("LPT2")}));
}

class ReceiptDispatcher : public DeviceSettingsTest
{
protected:
    void SetUp() override
    {
        DeviceSettingsTest::SetUp();
        TReceiptPrinterTargets targets;
        targets.ParallelDeviceFolder = FDir.path();
        targets.SpoolPdfFileName = FDir.filePath(QStringLiteral("receipt.pdf"));
        FHelper =
            std::make_unique<TReceiptPrinterHelper>(*FSettings, FastPrinterTimings(), targets);
        FHelper->SetAlarmSink([this](const TAlarmParams &AAlarm) { FAlarms.push_back(AAlarm); });
    }

    void AddPrinter(TReceiptPrinterType AType, const QString &APort, TReceiptTypes AKinds)
    {
        FSettings->GetPrinterDeviceSetting(FSettings->PrinterCount())
            .SetSettings(AType, QString(), APort, 9600, 8, 1, TParityBitType::pbtNone, AKinds);
    }

    std::unique_ptr<TReceiptPrinterHelper> FHelper;
    std::vector<TAlarmParams> FAlarms;
};

TEST_F(ReceiptDispatcher, PrintingOffPrintsNothingAndReportsSuccess)
{
    EXPECT_EQ(FHelper->PrintReceipts(DeliveryOrder(), false), TReceiptPrintResultType::rprtSuccess);
    bool canceled = false;
    FHelper->PrintReceiptsAsync(DeliveryOrder(), false, true, {}, [&] { canceled = true; });
    EXPECT_TRUE(canceled);
    EXPECT_TRUE(FAlarms.empty());
}

// The alarm comes for each receipt asked, but never more than once a second, however fast the
// orders come.
TEST_F(ReceiptDispatcher, NoPrinterWhilePrintingIsOnRaisesTheAlarmAtMostOnceASecond)
{
    TManualDueClock clock;
    FSettings->SetUsePrinter(true);
    EXPECT_EQ(FHelper->PrintReceipts(DeliveryOrder(), false),
              TReceiptPrintResultType::rprtPrinterOffline);
    ASSERT_EQ(FAlarms.size(), 1u);
    EXPECT_EQ(FAlarms[0].AlarmId, QStringLiteral("ALARMID_PRINTER_NOT_CONNECTED"));
    EXPECT_EQ(FAlarms[0].AlarmType, TAlarmType::atWarning);
    EXPECT_EQ(FAlarms[0].Identifier, QStringLiteral("3"));
    EXPECT_EQ(FAlarms[0].SoundType, TSoundEffectType::sftAlarm);
    int canceled = 0;
    FHelper->PrintReceiptsAsync(DeliveryOrder(), false, true, {}, [&] { ++canceled; });
    EXPECT_EQ(canceled, 1);
    EXPECT_EQ(FAlarms.size(), 1u);
    clock.Advance(TReceiptPrinterHelper::kAlarmGapMs - 1);
    FHelper->PrintReceiptsAsync(DeliveryOrder(), false, true, {}, [&] { ++canceled; });
    EXPECT_EQ(FAlarms.size(), 1u);
    clock.Advance(1);
    FHelper->PrintReceiptsAsync(DeliveryOrder(), false, true, {}, [&] { ++canceled; });
    EXPECT_EQ(canceled, 3);
    EXPECT_EQ(FAlarms.size(), 2u);
}

TEST_F(ReceiptDispatcher, PrintsEveryKindOnEveryPrinterAndTheLastFailureCounts)
{
    FSettings->SetUsePrinter(true);
    TFifoPort port(FDir.path());
    ASSERT_TRUE(port.OpenReader());
    TPseudoTerminal line;
    AddPrinter(TReceiptPrinterType::rptSerial, QStringLiteral("/dev/nonexistent-printer"),
               {TReceiptType::rctDelivery});
    AddPrinter(TReceiptPrinterType::rptParallel, QStringLiteral("LPT1"),
               {TReceiptType::rctDelivery, TReceiptType::rctKitchen});
    AddPrinter(TReceiptPrinterType::rptParallel, QStringLiteral("LPT9"), {});
    EXPECT_TRUE(FHelper->IsActiveAllPrinter());
    TScopedCapturingLogger logs;
    // Offline serial printer (1), then two good receipts on the parallel port: the 1 stays.
    EXPECT_EQ(FHelper->PrintReceipts(DeliveryOrder(), false),
              TReceiptPrintResultType::rprtPrinterOffline);
    const TRawByteReceiptPrinterHelper layouts;
    EXPECT_EQ(port.ReadAll(), TRawByteReceiptPrinterHelper::ToPrinterBytes(
                                  layouts.MakeCustomerReceipt(DeliveryOrder(), false)
                                  + layouts.MakeKitchenReceipt(DeliveryOrder(), false)));
    // A printer without receipt kinds prints no order receipt; a missing parallel port is 2
    // and, coming after the 1, is the answer.
    AddPrinter(TReceiptPrinterType::rptParallel, QStringLiteral("LPT5"),
               {TReceiptType::rctKitchen});
    EXPECT_EQ(FHelper->PrintReceipts(DeliveryOrder(), false),
              TReceiptPrintResultType::rprtPrintError);
}

TEST_F(ReceiptDispatcher, AsyncPrintingAnswersOnTheGuiThreadAndHonoursExcludedPlatforms)
{
    FSettings->SetUsePrinter(true);
    FSettings->SetNotPrintOrderAgencyIds({QStringLiteral("halvo_delivery")});
    TPseudoTerminal line;
    AddPrinter(TReceiptPrinterType::rptSerial, line.SlavePath(), {TReceiptType::rctDelivery});

    bool canceled = false;
    FHelper->PrintReceiptsAsync(PackingOrder(), false, false, {}, [&] { canceled = true; });
    EXPECT_TRUE(canceled);

    std::optional<TReceiptPrintResultType> result;
    FHelper->PrintReceiptsAsync(
        PackingOrder(), false, true,
        [&](TReceiptPrintResultType AResult) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            result = AResult;
        },
        [] { FAIL() << "a forced request must print"; });
    const QByteArray received = line.Read(3000, 200);
    ASSERT_TRUE(ProcessEventsUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, TReceiptPrintResultType::rprtSuccess);
    EXPECT_EQ(received, Golden(QStringLiteral("receipt_packing.bin"), {}));
}

TEST_F(ReceiptDispatcher, ConcurrentRequestsNeverInterleaveOnOnePort)
{
    FSettings->SetUsePrinter(true);
    TFifoPort port(FDir.path());
    ASSERT_TRUE(port.OpenReader());
    AddPrinter(TReceiptPrinterType::rptParallel, QStringLiteral("LPT1"),
               {TReceiptType::rctDelivery});
    int answers = 0;
    for (int i = 0; i < 4; ++i)
        FHelper->PrintReceiptsAsync(i % 2 ? DeliveryOrder() : PackingOrder(), false, true,
                                    [&](TReceiptPrintResultType) { ++answers; }, {});
    QByteArray received;
    ASSERT_TRUE(ProcessEventsUntil([&] {
        received += port.ReadAll();
        return answers == 4;
    }));
    received += port.ReadAll();
    const TRawByteReceiptPrinterHelper layouts;
    const QByteArray delivery = TRawByteReceiptPrinterHelper::ToPrinterBytes(
        layouts.MakeCustomerReceipt(DeliveryOrder(), false));
    const QByteArray packing = TRawByteReceiptPrinterHelper::ToPrinterBytes(
        layouts.MakeCustomerReceipt(PackingOrder(), false));
    EXPECT_EQ(received.size(), 2 * (delivery.size() + packing.size()));
    // Whole receipts one after another: removing them leaves nothing.
    QByteArray rest = received;
    while (!rest.isEmpty()) {
        if (rest.startsWith(delivery))
            rest.remove(0, delivery.size());
        else if (rest.startsWith(packing))
            rest.remove(0, packing.size());
        else
            break;
    }
    EXPECT_TRUE(rest.isEmpty()) << "receipts interleaved";
}

TEST_F(ReceiptDispatcher, TestValueReceiptsPrintAtEveryUsableSpeed)
{
    TPseudoTerminal line;
    std::optional<TReceiptPrintResultType> result;
    FHelper->PrintTestValueReceiptAsync(
        {TReceiptPrinterType::rptSerial, line.SlavePath(), 9600, QString(), false},
        [&](TReceiptPrintResultType A) { result = A; });
    QByteArray received;
    ASSERT_TRUE(ProcessEventsUntil([&] {
        received += line.Read(5, 5);
        return result.has_value();
    }));
    received += line.Read(100, 50);
    EXPECT_EQ(*result, TReceiptPrintResultType::rprtSuccess);
    for (const char *rate : {"2400", "4800", "9600", "19200", "38400", "57600", "115200"})
        EXPECT_TRUE(received.contains(QByteArray("BaudRate(")
                                      + ReceiptFixtures::Cp949(QStringLiteral("비트/초"))
                                      + ") : " + rate + "\n"))
            << rate;
    // 256000 bit/s is no speed a serial port here can be set to: not printed at all.
    EXPECT_FALSE(received.contains(": 256000"));
}

// The every-speed step answers what happened: a port that cannot be opened is no success.
struct TestValueCase
{
    const char *Name;
    TReceiptPrinterType Type;
    const char *Port;
    bool HasReader; // the parallel port's node takes the bytes
    TReceiptPrintResultType Expected;
};

void PrintTo(const TestValueCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class TestValueReceipts : public ReceiptDispatcher,
                          public ::testing::WithParamInterface<TestValueCase>
{
};

TEST_P(TestValueReceipts, AnswerWhatHappened)
{
    const TestValueCase &c = GetParam();
    TFifoPort node(FDir.path());
    if (c.HasReader) {
        ASSERT_TRUE(node.OpenReader());
    }
    std::optional<TReceiptPrintResultType> result;
    FHelper->PrintTestValueReceiptAsync({c.Type, QString::fromUtf8(c.Port), 9600, QString(), false},
                                        [&](TReceiptPrintResultType A) { result = A; });
    ASSERT_TRUE(ProcessEventsUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, c.Expected);
    if (c.HasReader) {
        EXPECT_FALSE(node.ReadAll().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, TestValueReceipts,
    ::testing::Values(
        TestValueCase{"SerialPortThatDoesNotExist", TReceiptPrinterType::rptSerial,
                      "/dev/nonexistent-printer", false, TReceiptPrintResultType::rprtPrintError},
        TestValueCase{"ParallelPortThatTakesTheBytes", TReceiptPrinterType::rptParallel, "LPT1",
                      true, TReceiptPrintResultType::rprtSuccess},
        TestValueCase{"ParallelPortWithNobodyReading", TReceiptPrinterType::rptParallel, "LPT1",
                      false, TReceiptPrintResultType::rprtPrintError},
        TestValueCase{"SystemPrinterHasNoSuchReceipt", TReceiptPrinterType::rptSpool, "", false,
                      TReceiptPrintResultType::rprtPrintError}),
    [](const ::testing::TestParamInfo<TestValueCase> &AInfo) { return AInfo.param.Name; });

TEST_F(ReceiptDispatcher, DiscoverySkipsCallerIdPortsAndFilePrinters)
{
    TFifoPort port(FDir.path());
    EXPECT_TRUE(
        TReceiptPrinterHelper::IsExcludedSpoolPrinter(QStringLiteral("Microsoft Print to PDF")));
    EXPECT_TRUE(TReceiptPrinterHelper::IsExcludedSpoolPrinter(QStringLiteral("Fax")));
    EXPECT_FALSE(TReceiptPrinterHelper::IsExcludedSpoolPrinter(QStringLiteral("FAX-2")));
    EXPECT_FALSE(TReceiptPrinterHelper::IsExcludedSpoolPrinter(QStringLiteral("BIXOLON SRP-350")));
    TLifetime lifetime;
    const auto find = [&] {
        std::optional<TReceiptPrinterDeviceList> found;
        FHelper->CheckAvailableDevicesAsync(
            lifetime.Token(), [&found](TReceiptPrinterDeviceList AFound) { found = AFound; });
        EXPECT_TRUE(ProcessEventsUntil([&found] { return found.has_value(); }, 10000));
        return found.value_or(TReceiptPrinterDeviceList());
    };
    const TReceiptPrinterDeviceList devices = find();
    bool hasParallel = false;
    for (int i = 0; i < devices.Count(); ++i)
        hasParallel = hasParallel
                      || (devices.Item(i).FType == TReceiptPrinterType::rptParallel
                          && devices.Item(i).FPort == "LPT1");
    EXPECT_TRUE(hasParallel);
    // A serial port of a caller-ID box is not offered as a printer.
    const QStringList serialPorts = TSerialReceiptPrinter::DetectAvailablePorts();
    if (!serialPorts.isEmpty()) {
        FSettings->GetCidDeviceSetting(0).SetSettings(TCidDeviceType::cdtBurumi,
                                                      TCidConnectType::cctCom, QString(),
                                                      serialPorts.first(), 9600);
        const TReceiptPrinterDeviceList again = find();
        for (int i = 0; i < again.Count(); ++i)
            EXPECT_FALSE(again.Item(i).FType == TReceiptPrinterType::rptSerial
                         && again.Item(i).FPort == serialPorts.first());
    }
}

TEST_F(ReceiptDispatcher, ADispatcherDestroyedWhilePrintingGetsNoAnswer)
{
    FSettings->SetUsePrinter(true);
    TPseudoTerminal line;
    AddPrinter(TReceiptPrinterType::rptSerial, line.SlavePath(), {TReceiptType::rctDelivery});
    bool answered = false;
    FHelper->PrintReceiptsAsync(DeliveryOrder(), false, true,
                                [&](TReceiptPrintResultType) { answered = true; }, {});
    FHelper.reset();
    // The request still prints: the receipt is not lost with the dispatcher.
    EXPECT_FALSE(line.Read(3000, 200).isEmpty());
    ASSERT_TRUE(ProcessEventsUntil([] { return ReceiptPool().Pending() == 0; }, 10000));
    EXPECT_FALSE(answered);
}

namespace {

struct HangingSpoolerCase
{
    const char *Name;
    TReceiptPrintResultType Status; // what the spooler answers about the printer, late
    bool Prints;
};

void PrintTo(const HangingSpoolerCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

} // namespace

class ReceiptsWithAHangingSpooler : public ReceiptDispatcher,
                                    public ::testing::WithParamInterface<HangingSpoolerCase>
{
protected:
    void AddSpoolPrinter(const QString &AName)
    {
        FSettings->GetPrinterDeviceSetting(FSettings->PrinterCount())
            .SetSettings(TReceiptPrinterType::rptSpool, AName, QString(), 0, 8, 1,
                         TParityBitType::pbtNone, {TReceiptType::rctDelivery});
    }
};

// Only a system printer is set up and the spooler hangs when asked about it: a receipt asked
// meanwhile leaves the GUI thread answering and holds nothing of the shared pool; once the
// spooler answers, the receipt prints, or the printer alarm comes (on the GUI thread) and the
// request is cancelled.
TEST_P(ReceiptsWithAHangingSpooler, HoldNeitherTheGuiThreadNorTheSharedPool)
{
    const HangingSpoolerCase &c = GetParam();
    FSettings->SetUsePrinter(true);
    AddSpoolPrinter(QStringLiteral("주방 프린터"));
    FHelper->SetAlarmSink([this](const TAlarmParams &AAlarm) {
        EXPECT_TRUE(TGuiCallGate::IsGuiThread());
        FAlarms.push_back(AAlarm);
    });
    THangingSpooler spooler(c.Status);
    std::vector<TReceiptPrintResultType> completed;
    int canceled = 0;
    FHelper->PrintReceiptsAsync(
        DeliveryOrder(), false, true,
        [&completed](TReceiptPrintResultType AResult) { completed.push_back(AResult); },
        [&canceled] { ++canceled; });
    ASSERT_TRUE(ProcessEventsUntil([&spooler] { return spooler.Asked() > 0; }));
    EXPECT_TRUE(GuiThreadAnswers());
    EXPECT_EQ(spooler.AskedOnGuiThread(), 0);
    EXPECT_EQ(HandOverPool().Pending(), 0);
    EXPECT_TRUE(completed.empty());
    EXPECT_EQ(canceled, 0);
    EXPECT_TRUE(FAlarms.empty());

    spooler.Release();
    ASSERT_TRUE(ProcessEventsUntil([] { return ReceiptPool().Pending() == 0; }));
    if (c.Prints) {
        EXPECT_EQ(completed,
                  std::vector<TReceiptPrintResultType>{TReceiptPrintResultType::rprtSuccess});
        EXPECT_EQ(canceled, 0);
        EXPECT_TRUE(FAlarms.empty());
        EXPECT_TRUE(QFile::exists(FDir.filePath(QStringLiteral("receipt.pdf"))));
    } else {
        EXPECT_TRUE(completed.empty());
        EXPECT_EQ(canceled, 1);
        ASSERT_EQ(FAlarms.size(), 1u);
        EXPECT_EQ(FAlarms[0].AlarmId, QStringLiteral("ALARMID_PRINTER_NOT_CONNECTED"));
        EXPECT_FALSE(QFile::exists(FDir.filePath(QStringLiteral("receipt.pdf"))));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Spooler, ReceiptsWithAHangingSpooler,
    ::testing::Values(
        HangingSpoolerCase{"PrinterReady", TReceiptPrintResultType::rprtSuccess, true},
        HangingSpoolerCase{"PrinterOffline", TReceiptPrintResultType::rprtPrinterOffline, false},
        HangingSpoolerCase{"PrinterInError", TReceiptPrintResultType::rprtPrintError, false}),
    [](const ::testing::TestParamInfo<HangingSpoolerCase> &AInfo) { return AInfo.param.Name; });

// Two receipts asked one after the other while the spooler hangs on the first one's ask: the
// second waits for its turn (its ask too), and they print and answer in the order asked.
TEST_F(ReceiptsWithAHangingSpooler, PrintInTheOrderAsked)
{
    FSettings->SetUsePrinter(true);
    AddSpoolPrinter(QStringLiteral("주방 프린터"));
    THangingSpooler spooler(TReceiptPrintResultType::rprtSuccess, 1);
    std::vector<double> answered;
    for (const TReceiptOrder &order : {DeliveryOrder(), PackingOrder()})
        FHelper->PrintReceiptsAsync(
            order, false, true,
            [&answered, id = order.OrderId](TReceiptPrintResultType AResult) {
                EXPECT_EQ(AResult, TReceiptPrintResultType::rprtSuccess);
                answered.push_back(id);
            },
            [] { ADD_FAILURE() << "a receipt of a ready printer must print"; });
    ASSERT_TRUE(ProcessEventsUntil([&spooler] { return spooler.Asked() > 0; }));
    EXPECT_TRUE(GuiThreadAnswers());
    EXPECT_TRUE(answered.empty());
    spooler.Release();
    ASSERT_TRUE(ProcessEventsUntil([&answered] { return answered.size() == 2; }));
    EXPECT_EQ(answered, (std::vector<double>{DeliveryOrder().OrderId, PackingOrder().OrderId}));
    EXPECT_EQ(spooler.AskedOnGuiThread(), 0);
    // Each receipt asked right before it printed, never beside the other.
    EXPECT_EQ(spooler.AskedOffGuiThread(), 2);
    EXPECT_EQ(spooler.MostInFlight(), 1);
}

// A print job stuck in the spooler holds its own printer's receipts only: the receipts of a serial
// printer beside it print, in the order asked. Once the stuck printer has not answered for its
// time the printer alarm comes, once, and every request waiting for it answers as offline; so does
// a request asked while it does not answer, with no second alarm. Once the spooler lets the job
// go, the printer prints the next receipt asked, with no alarm.
TEST_F(ReceiptsWithAHangingSpooler, AJobStuckInTheSpoolerHoldsOnlyItsOwnPrintersReceipts)
{
    TManualDueClock clock;
    FSettings->SetUsePrinter(true);
    AddSpoolPrinter(QStringLiteral("주방 프린터"));
    TPseudoTerminal line;
    AddPrinter(TReceiptPrinterType::rptSerial, line.SlavePath(), {TReceiptType::rctDelivery});
    THangingSpooler spooler(TReceiptPrintResultType::rprtSuccess);
    spooler.HoldJobsOf(QStringLiteral("주방 프린터"));
    const std::vector<TReceiptOrder> orders = {DeliveryOrder(), PackingOrder(), DeliveryOrder()};
    std::vector<TReceiptPrintResultType> answered;
    for (const TReceiptOrder &order : orders)
        FHelper->PrintReceiptsAsync(
            order, false, true,
            [&answered](TReceiptPrintResultType AResult) { answered.push_back(AResult); },
            [] { ADD_FAILURE() << "a forced receipt beside a serial printer must print"; });

    const TRawByteReceiptPrinterHelper layouts;
    QByteArray expected;
    for (const TReceiptOrder &order : orders)
        expected +=
            TRawByteReceiptPrinterHelper::ToPrinterBytes(layouts.MakeCustomerReceipt(order, false));
    QByteArray received;
    // Until the serial receipts have printed and answered: only the stuck job is left.
    ASSERT_TRUE(ProcessEventsUntil([&] {
        received += line.Read(5, 5);
        return received.size() >= expected.size() && spooler.JobsHeld() == 1
               && ReceiptPool().Pending() == 1;
    })) << received.size()
        << " of " << expected.size() << " bytes";
    EXPECT_EQ(received, expected);
    EXPECT_TRUE(answered.empty());
    EXPECT_TRUE(FAlarms.empty());

    clock.Advance(FHelper->Timings().PrinterAnswerMs);
    ASSERT_EQ(FAlarms.size(), 1u);
    EXPECT_EQ(FAlarms[0].AlarmId, QStringLiteral("ALARMID_PRINTER_NOT_CONNECTED"));
    EXPECT_EQ(answered, std::vector<TReceiptPrintResultType>(
                            orders.size(), TReceiptPrintResultType::rprtPrinterOffline));
    // A receipt asked while the printer does not answer: the serial one prints and the answer
    // comes without waiting, with no second alarm, now or a minute on.
    FHelper->PrintReceiptsAsync(
        PackingOrder(), false, true,
        [&answered](TReceiptPrintResultType AResult) { answered.push_back(AResult); }, {});
    ASSERT_TRUE(ProcessEventsUntil([&answered] { return answered.size() == 4; }));
    EXPECT_EQ(answered.back(), TReceiptPrintResultType::rprtPrinterOffline);
    clock.Advance(FHelper->Timings().PrinterAnswerMs);
    EXPECT_EQ(FAlarms.size(), 1u);
    // The serial printer printed that receipt too, after the others.
    expected += TRawByteReceiptPrinterHelper::ToPrinterBytes(
        layouts.MakeCustomerReceipt(PackingOrder(), false));
    ASSERT_TRUE(ProcessEventsUntil([&] {
        received += line.Read(5, 5);
        return received.size() >= expected.size();
    }));
    EXPECT_EQ(received, expected);

    spooler.Release();
    ASSERT_TRUE(ProcessEventsUntil([] { return ReceiptPool().Pending() == 0; }));
    EXPECT_EQ(answered.size(), 4u);
    EXPECT_TRUE(QFile::exists(FDir.filePath(QStringLiteral("receipt.pdf"))));

    // The printer answers again: the next receipt waits for it and prints, with no alarm.
    FHelper->PrintReceiptsAsync(
        DeliveryOrder(), false, true,
        [&answered](TReceiptPrintResultType AResult) { answered.push_back(AResult); }, {});
    ASSERT_TRUE(ProcessEventsUntil([&answered] { return answered.size() == 5; }));
    EXPECT_EQ(answered.back(), TReceiptPrintResultType::rprtSuccess);
    EXPECT_EQ(FAlarms.size(), 1u);
}

// A receipt answered as not printed ("offline": the alarm said the printer is not connected, and
// staff print it again if they want it) is taken out of its printer's queue: when the printer
// comes back it does not print by itself, so a receipt printed again never comes out twice and a
// receipt of an order cancelled meanwhile never comes out. Only the job that was already in the
// spooler when the printer stopped answering cannot be taken back.
TEST_F(ReceiptsWithAHangingSpooler, AReceiptAnsweredOfflineDoesNotPrintWhenItsPrinterComesBack)
{
    TManualDueClock clock;
    FSettings->SetUsePrinter(true);
    AddSpoolPrinter(QStringLiteral("주방 프린터"));
    THangingSpooler spooler(TReceiptPrintResultType::rprtSuccess, 0);
    spooler.HoldJobsOf(QStringLiteral("주방 프린터"));
    // What each request told: printed, or not (offline; cancelled, its only printer unusable).
    std::vector<bool> printed;
    const auto print = [this, &printed](const TReceiptOrder &AOrder) {
        FHelper->PrintReceiptsAsync(
            AOrder, false, true,
            [&printed](TReceiptPrintResultType AResult) {
                printed.push_back(AResult == TReceiptPrintResultType::rprtSuccess);
            },
            [&printed] { printed.push_back(false); });
    };
    print(DeliveryOrder()); // stuck in the spooler
    print(PackingOrder());  // waits behind it
    ASSERT_TRUE(ProcessEventsUntil([&spooler] { return spooler.JobsHeld() == 1; }));
    ASSERT_TRUE(GuiThreadAnswers()); // the dispatcher knows the job began
    clock.Advance(FHelper->Timings().PrinterAnswerMs);
    EXPECT_EQ(printed, std::vector<bool>(2, false));
    print(DeliveryOrder()); // asked while the printer does not answer
    ASSERT_TRUE(ProcessEventsUntil([&printed] { return printed.size() == 3; }));
    EXPECT_FALSE(printed.back());
    EXPECT_EQ(FAlarms.size(), 1u);

    spooler.Release();
    ASSERT_TRUE(ProcessEventsUntil([] { return ReceiptPool().Pending() == 0; }));
    // The printer is back: only the job that was in the spooler came out.
    EXPECT_EQ(spooler.JobsHeld(), 1);
    EXPECT_EQ(printed.size(), 3u);
    // Staff print one again: it prints, once.
    print(PackingOrder());
    ASSERT_TRUE(ProcessEventsUntil([&printed] { return printed.size() == 4; }));
    EXPECT_TRUE(printed.back());
    ASSERT_TRUE(ProcessEventsUntil([] { return ReceiptPool().Pending() == 0; }));
    EXPECT_EQ(spooler.JobsHeld(), 2);
    EXPECT_EQ(FAlarms.size(), 1u);
}

// More printers stuck in the spooler than a fixed handful of workers: each holds its own worker
// and queue only, and a working serial printer's receipts print beside them, in the order asked.
// When they all stop answering, one alarm comes.
TEST_F(ReceiptsWithAHangingSpooler, ManyStuckPrintersHoldNoneOfAWorkingPrintersReceipts)
{
    constexpr int kStuck = 6;
    TManualDueClock clock;
    FSettings->SetUsePrinter(true);
    THangingSpooler spooler(TReceiptPrintResultType::rprtSuccess, 0);
    for (int i = 1; i <= kStuck; ++i) {
        const QString name = QStringLiteral("주방 프린터 %1").arg(i);
        AddSpoolPrinter(name);
        spooler.HoldJobsOf(name);
    }
    TPseudoTerminal line;
    AddPrinter(TReceiptPrinterType::rptSerial, line.SlavePath(), {TReceiptType::rctDelivery});
    const std::vector<TReceiptOrder> orders = {DeliveryOrder(), PackingOrder()};
    for (const TReceiptOrder &order : orders)
        FHelper->PrintReceiptsAsync(order, false, true, {}, {});

    const TRawByteReceiptPrinterHelper layouts;
    QByteArray expected;
    for (const TReceiptOrder &order : orders)
        expected +=
            TRawByteReceiptPrinterHelper::ToPrinterBytes(layouts.MakeCustomerReceipt(order, false));
    QByteArray received;
    EXPECT_TRUE(ProcessEventsUntil(
        [&] {
            received += line.Read(5, 5);
            return received.size() >= expected.size() && spooler.JobsHeld() == kStuck;
        },
        20000))
        << received.size() << " of " << expected.size() << " bytes, " << spooler.JobsHeld()
        << " jobs held";
    EXPECT_EQ(received, expected);
    ASSERT_TRUE(GuiThreadAnswers()); // the dispatcher knows the jobs began
    clock.Advance(FHelper->Timings().PrinterAnswerMs);
    EXPECT_EQ(FAlarms.size(), 1u);
}

// Status asks about a system printer whose spooler hangs hold every worker of the spooler's pool
// (each printer row of the settings asks): an order's receipt to a printer on a port still prints
// and answers, since receipts wait for none of those workers.
TEST_F(ReceiptsWithAHangingSpooler, AnOrdersReceiptPrintsWhileStatusAsksHoldTheSpoolersPool)
{
    TFifoPort port(FDir.path());
    ASSERT_TRUE(port.OpenReader());
    FSettings->SetUsePrinter(true);
    AddPrinter(TReceiptPrinterType::rptParallel, QStringLiteral("LPT1"),
               {TReceiptType::rctDelivery});
    THangingSpooler spooler(TReceiptPrintResultType::rprtSuccess);
    for (int i = 0; i < kSpoolerThreads; ++i)
        TSpoolReceiptPrinter::GetPrinterStatusAsync(TLifetimeToken(), QStringLiteral("주방 프린터"),
                                                    [](TReceiptPrintResultType) {});
    ASSERT_TRUE(ProcessEventsUntil([&spooler] { return spooler.Asked() == kSpoolerThreads; }));

    std::optional<TReceiptPrintResultType> result;
    FHelper->PrintReceiptsAsync(DeliveryOrder(), false, true,
                                [&result](TReceiptPrintResultType AResult) { result = AResult; },
                                {});
    QByteArray received;
    ASSERT_TRUE(ProcessEventsUntil([&] {
        received += port.ReadAll();
        return result.has_value();
    }));
    EXPECT_EQ(*result, TReceiptPrintResultType::rprtSuccess);
    EXPECT_FALSE((received + port.ReadAll()).isEmpty());
}

// The workers that read the server's replies all busy: every kind of print still prints and
// answers, since none of them waits for a worker of that pool.
struct BusySharedPoolCase
{
    const char *Name;
    std::function<void(TReceiptPrinterHelper &, TDefaultAppSetting &, TOnReceiptPrintCompleted)>
        Print;
};

void PrintTo(const BusySharedPoolCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class PrintsBesideABusySharedPool : public ReceiptDispatcher,
                                    public ::testing::WithParamInterface<BusySharedPoolCase>
{
};

TEST_P(PrintsBesideABusySharedPool, PrintAndAnswer)
{
    TFifoPort port(FDir.path());
    ASSERT_TRUE(port.OpenReader());
    FSettings->SetUsePrinter(true);
    AddPrinter(TReceiptPrinterType::rptParallel, QStringLiteral("LPT1"),
               {TReceiptType::rctDelivery});
    std::optional<TReceiptPrintResultType> result;
    std::promise<void> free;
    const std::shared_future<void> held = free.get_future().share();
    std::atomic<int> holding{0};
    for (int i = 0; i < kHandOverThreads; ++i)
        HandOverPool().Run(
            TLifetimeToken(),
            [&holding, held] {
                ++holding;
                held.wait();
            },
            [] {}, [](const TWorkError &) {});
    const auto release = qScopeGuard([&free] {
        free.set_value();
        ProcessEventsUntil([] { return HandOverPool().Pending() == 0; });
    });
    ASSERT_TRUE(ProcessEventsUntil([&holding] { return holding.load() == kHandOverThreads; }));

    GetParam().Print(*FHelper, *FSettings,
                     [&result](TReceiptPrintResultType AResult) { result = AResult; });
    QByteArray received;
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            received += port.ReadAll();
            return result.has_value();
        },
        20000));
    EXPECT_EQ(*result, TReceiptPrintResultType::rprtSuccess);
    EXPECT_FALSE((received + port.ReadAll()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Prints, PrintsBesideABusySharedPool,
    ::testing::Values(
        BusySharedPoolCase{"Receipt",
                           [](TReceiptPrinterHelper &AHelper, TDefaultAppSetting &,
                              TOnReceiptPrintCompleted AOnCompleted) {
                               AHelper.PrintReceiptsAsync(DeliveryOrder(), false, true,
                                                          std::move(AOnCompleted), {});
                           }},
        BusySharedPoolCase{"TestReceipt",
                           [](TReceiptPrinterHelper &AHelper, TDefaultAppSetting &ASettings,
                              TOnReceiptPrintCompleted AOnCompleted) {
                               AHelper.PrintTestReceiptAsync(ASettings.GetPrinterDeviceSetting(0),
                                                             std::move(AOnCompleted));
                           }},
        BusySharedPoolCase{"TestValueReceipt",
                           [](TReceiptPrinterHelper &AHelper, TDefaultAppSetting &,
                              TOnReceiptPrintCompleted AOnCompleted) {
                               AHelper.PrintTestValueReceiptAsync({TReceiptPrinterType::rptParallel,
                                                                   QStringLiteral("LPT1"), 0,
                                                                   QString(), false},
                                                                  std::move(AOnCompleted));
                           }},
        BusySharedPoolCase{"OriginTestReceipt",
                           [](TReceiptPrinterHelper &AHelper, TDefaultAppSetting &,
                              TOnReceiptPrintCompleted AOnCompleted) {
                               AHelper.PrintOriginTestReceiptAsync(QStringLiteral("국내산"),
                                                                   std::move(AOnCompleted));
                           }}),
    [](const ::testing::TestParamInfo<BusySharedPoolCase> &AInfo) { return AInfo.param.Name; });
