/*
 * Tests the path of a caller-ID call from a box to the GUI thread, and the search for boxes,
 * without hardware. Pseudo-terminals stand in for serial ports, a thread answers probes like a
 * box, and a fake control sends the USB messages. The tests run on the GUI thread and calls are
 * delivered through its event loop, so nothing arrives until a test processes events. Callbacks
 * write into local variables by reference; those are declared before the queue or handler that
 * uses them, so that they outlive it. Checks that something does not happen first give it time to
 * happen.
 */
#include "UAppSettings.Default.h"
#include "UCidCallQueues.h"
#include "UCidDevices.h"
#include "UCidDevicesHandlers.h"
#include "UHandOvers.h"
#include "ULogMetaDataHelpers.h"
#include "USeonPoDeviceNodeControls.h"

#include "CapturingLogger.h"
#include "EventWaits.h"
#include "PseudoTerminals.h"
#include "support/CidFrameBytes.h"
#include "support/DeviceTestSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace {

// Short waits for tests whose devices answer at once or not at all; fields not set here keep their
// defaults. A test that depends on an answer to the very first probe raises ProbeWaitMs itself.
TCidDeviceTimings FastCidTimings()
{
    TCidDeviceTimings timings;
    timings.CallIntervalMs = 20;
    timings.ProbeWaitMs = 80;
    timings.CallStarEmptyWaits = 2;
    timings.UsbStatusWaitMs = 0;
    return timings;
}

// Calls and AtMs grow together, so the same index means the same call. Clock has to be started
// before the first call is recorded.
struct TReceived
{
    std::vector<TCidCall> Calls;
    std::vector<qint64> AtMs;
    QElapsedTimer Clock;
};

} // namespace

TEST(CidCallQueue, HandsCallsToTheGuiThreadOneAtATimeInOrder)
{
    TReceived received;
    received.Clock.start();
    // Number of deliveries running at the moment. fetch_add returns the value before the addition,
    // so anything but 0 means a second delivery began inside the first.
    std::atomic<int> inside{0};
    bool overlapped = false;
    TCidCallQueue queue(
        [&](const TCidCall &ACall) {
            overlapped = overlapped || inside.fetch_add(1) != 0;
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            received.Calls.push_back(ACall);
            received.AtMs.push_back(received.Clock.elapsed());
            inside.fetch_sub(1);
        },
        40);
    queue.Enqueue(1, QStringLiteral("0211112222"));
    queue.Enqueue(2, kMobile);
    queue.Enqueue(3, QStringLiteral("0313334444"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return received.Calls.size() == 3; }));
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(received.Calls[0], (TCidCall{1, QStringLiteral("0211112222")}));
    EXPECT_EQ(received.Calls[1], (TCidCall{2, kMobile}));
    EXPECT_EQ(received.Calls[2].Channel, 3);
    // One interval before the first and between calls.
    EXPECT_GE(received.AtMs[0], 35);
    // The queue's interval is 40 ms; 35 leaves room for timers that fire slightly early.
    EXPECT_GE(received.AtMs[1] - received.AtMs[0], 35);
    EXPECT_EQ(queue.Count(), 0);

    // The schedule ended with the queue empty; a later call starts a new one.
    queue.Enqueue(4, kMobile);
    ASSERT_TRUE(ProcessEventsUntil([&] { return received.Calls.size() == 4; }));
}

TEST(CidCallQueue, StoppingInsideItsOwnDeliveryDoesNotDeadlock)
{
    // Held by pointer so that the callback can destroy the queue while the queue is still running
    // that callback. A deadlock would show as a hanging test, not as a failed check.
    std::unique_ptr<TCidCallQueue> queue;
    int delivered = 0;
    queue = std::make_unique<TCidCallQueue>(
        [&](const TCidCall &) {
            ++delivered;
            // The main window re-initialises the boxes from a call's handling.
            queue.reset();
        },
        10);
    queue->Enqueue(1, kMobile);
    // Still waiting when the first delivery destroys the queue, which is the case the final count
    // is about.
    queue->Enqueue(2, kMobile);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !queue; }));
    // The second call is never delivered to the stopped queue.
    ProcessEventsFor(50);
    EXPECT_EQ(delivered, 1);
}

TEST(CidCallQueue, CallsFromTheReadingThreadReachTheGuiThreadInOrder)
{
    std::vector<TCidCall> received;
    TCidCallQueue queue(
        [&](const TCidCall &ACall) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            received.push_back(ACall);
        },
        5);
    // Enqueue must not wait for the GUI thread: that thread sits in join() below and runs no
    // events until all three calls are queued.
    std::thread reader([&] {
        for (int channel = 1; channel <= 3; ++channel)
            queue.Enqueue(channel, kMobile);
    });
    reader.join();
    ASSERT_TRUE(ProcessEventsUntil([&] { return received.size() == 3; }));
    // Channels were numbered 1 to 3 in the order of queueing, so index 0 must hold channel 1.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(received[static_cast<std::size_t>(i)].Channel, i + 1);
}

TEST(CidCallQueue, StoppingWhileACallIsDueDeliversNothing)
{
    int delivered = 0;
    TCidCallQueue queue([&](const TCidCall &) { ++delivered; }, 1);
    queue.Enqueue(1, kMobile);
    // The call is due, but the GUI thread has not run its events yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Stop runs on the thread the due delivery needs. If it waited for that delivery it would
    // block, so the time it takes is bounded.
    QElapsedTimer timer;
    timer.start();
    queue.Stop();
    EXPECT_LT(timer.elapsed(), 1000);
    // After Stop a new call is discarded, not kept for later: the count stays 0.
    queue.Enqueue(2, kMobile);
    EXPECT_EQ(queue.Count(), 0);
    ProcessEventsFor(50);
    EXPECT_EQ(delivered, 0);
}

// A box that floods the line: the oldest waiting calls give way to the newest, and each one
// given up is logged with its number masked.
TEST(CidCallQueue, AFloodKeepsTheNewestCallsAndLogsTheDroppedOnes)
{
    // Has to exist before the flood, as the calls are dropped while they are being queued.
    TScopedCapturingLogger logs;
    std::vector<TCidCall> received;
    TCidCallQueue queue([&](const TCidCall &ACall) { received.push_back(ACall); }, 0);
    // Two more than fit. The expected numbers below run to 0065, so they hold for a limit of 64:
    // 66 calls numbered 0000 to 0065, with 0000 and 0001 dropped. Changing the limit means
    // changing those numbers.
    const int total = TCidCallQueue::kMaxWaitingCalls + 2;
    // Pads the counter to four digits, so call 2 has the number 01012340002.
    for (int i = 0; i < total; ++i)
        queue.Enqueue(1, QStringLiteral("0101234%1").arg(i, 4, 10, QLatin1Char('0')));
    // Nothing has been delivered yet, because no events have run since the first Enqueue.
    EXPECT_EQ(queue.Count(), TCidCallQueue::kMaxWaitingCalls);
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return static_cast<int>(received.size()) == TCidCallQueue::kMaxWaitingCalls; }));
    EXPECT_EQ(received.front().Phone, QStringLiteral("01012340002"));
    EXPECT_EQ(received.back().Phone, QStringLiteral("01012340065"));

    ASSERT_EQ(logs.Logger().Count(QStringLiteral("CID_CALL_DROPPED")), 2);
    const QString text = logs.Logger().AllText();
    EXPECT_TRUE(text.contains(QStringLiteral("010****0000"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("010****0001")));
    // The full number of a dropped call must not appear anywhere in the log, only its masked form.
    EXPECT_FALSE(text.contains(QStringLiteral("01012340000")));
}

// Frames written into a pseudo-terminal come out of the device's queue one call at a time,
// odd frames between good ones included.
struct SerialBoxCase
{
    // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char *Name;
    TCidDeviceType Type;
    // Each element is written on its own with a pause after it; elements that are no valid frame
    // must produce no call.
    QList<QByteArray> Writes;
    std::vector<TCidCall> Expected;
};

// Empty, but TEST_P needs a fixture class that carries the parameter type.
class CidSerialBoxes : public testing::TestWithParam<SerialBoxCase>
{
};

TEST_P(CidSerialBoxes, DeliverEveryGoodFrameOverAPseudoTerminal)
{
    const SerialBoxCase &c = GetParam();
    TPseudoTerminal line;
    ASSERT_TRUE(line.IsOpen());
    std::unique_ptr<TCidDeviceHandlerBase> device =
        MakeCidDevice(c.Type, QStringLiteral("box"), TCidConnectType::cctCom, FastCidTimings());
    // The factory returns the base class, while the port and speed are set through the serial
    // class. The cast also checks that cctCom yields a serial device.
    auto *serial = dynamic_cast<TComPortCidDeviceHandler *>(device.get());
    ASSERT_NE(serial, nullptr);
    serial->Initialize(line.SlavePath(), 9600);
    std::vector<TCidCall> calls;
    device->OnCallReceived = [&](TCidDeviceHandlerBase *ASender, int AChannel,
                                 const QString &APhone) {
        EXPECT_EQ(ASender, device.get());
        calls.push_back({AChannel, APhone});
    };
    ASSERT_TRUE(device->Connect());
    EXPECT_TRUE(device->Connected());
    for (const QByteArray &write : c.Writes) {
        ASSERT_TRUE(line.Write(write));
        // Lets the bytes arrive as separate reads.
        ProcessEventsUntil([] { return false; }, 15);
    }
    ASSERT_TRUE(ProcessEventsUntil([&] { return calls.size() >= c.Expected.size(); }));
    // Keeps events running for three more call intervals of 20 ms, so that a surplus call made
    // from an odd frame would arrive and break the comparison below.
    ProcessEventsUntil([] { return false; }, 60);
    EXPECT_EQ(calls, c.Expected);
    device->Disconnect();
    EXPECT_FALSE(device->Connected());
}

// Each case puts an odd piece between two good frames. For Burumi the last byte settles the
// expected channel: 0x9F gives 2 and 0x1F gives 0. For SeeId24 the byte before the number equals
// its digit count, 0x0b for 11 and 0x0a for 10. The control bytes are literals of their own
// because a hex escape would swallow digits that follow it directly.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CidSerialBoxes,
    testing::Values(SerialBoxCase{"Burumi",
                                  TCidDeviceType::cdtBurumi,
                                  {QByteArray("\x40", 1) + "01012345678" + QByteArray("\x9F", 1),
                                   QByteArray(300, '5'),
                                   QByteArray("\x40", 1) + "0212345678" + QByteArray("\x1F", 1)},
                                  {{2, kMobile}, {0, QStringLiteral("0212345678")}}},
                    SerialBoxCase{"CallStarX20",
                                  TCidDeviceType::cdtCallStarX20,
                                  {kStx + "1I" + kMobile.toLatin1() + kEtx, kStx + "1I2I3" + kEtx,
                                   "garbage", kStx + "2I0212345678" + kEtx},
                                  {{1, kMobile}, {2, QStringLiteral("0212345678")}}},
                    SerialBoxCase{"SeeId24",
                                  TCidDeviceType::cdtSeeId24,
                                  {"[1C" + kStx + "\x0b" + kMobile.toLatin1() + "]", "[1X]",
                                   "[2C" + kStx + "\x0a" + "0212345678]"},
                                  {{1, kMobile}, {2, QStringLiteral("0212345678")}}}),
    [](const testing::TestParamInfo<SerialBoxCase> &AInfo) {
        return std::string(AInfo.param.Name);
    });

// A port that cannot be opened is reported through the return value, and the device stays
// disconnected.
TEST(CidSerialBoxes, AMissingPortDoesNotConnect)
{
    TMTechCidDeviceHandler device(QStringLiteral("box"), FastCidTimings());
    device.Initialize(QStringLiteral("/dev/nonexistent-cid-port"), 9600);
    EXPECT_FALSE(device.Connect());
    EXPECT_FALSE(device.Connected());
}

namespace {

// A Burumi box on the far side of a pseudo-terminal: answers "?" with its version.
class TFakeBurumiBox final
{
public:
    // The thread starts inside the initialiser list and uses ALine until the destructor has joined
    // it, so the pseudo-terminal must be declared before the box.
    explicit TFakeBurumiBox(TPseudoTerminal &ALine)
        : FThread([this, &ALine] {
              while (!FStop) {
                  const QByteArray request = ALine.Read(20, 1);
                  // Counts every read that brought bytes, whether they hold a "?" or not; a count
                  // of 0 therefore means the port was left alone.
                  if (!request.isEmpty())
                      FRequests.fetch_add(1);
                  if (request.contains('?'))
                      ALine.Write("V10SM-01\r");
              }
          })
    {
    }
    // The flag comes first, as the loop ends only when it sees it. Without the join, destroying
    // the running std::thread would end the program.
    ~TFakeBurumiBox()
    {
        FStop = true;
        FThread.join();
    }
    std::atomic<int> FRequests{0};

private:
    // Declared before FThread: members are initialised in this order, and the thread reads the
    // flag as soon as it starts.
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

} // namespace

// The search is called directly and blocks this thread until it is done, which is why the box
// answers from a thread of its own.
TEST(CidDetection, FindsABurumiBoxOnAPseudoTerminal)
{
    TPseudoTerminal line;
    TFakeBurumiBox box(line);
    std::atomic<bool> cancel{false};
    // The box answers at once, and an answer ends the wait: a generous wait only keeps a busy
    // machine from making the first try miss (which would store the second speed).
    TCidDeviceTimings timings = FastCidTimings();
    timings.ProbeWaitMs = 5000;
    const std::vector<TCidDeviceSetting> found =
        TCidDevicesHandler::DetectSerialDevices({line.SlavePath()}, timings, cancel);
    // An ASSERT, not an EXPECT, since the lines below read element 0.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].DeviceType(), TCidDeviceType::cdtBurumi);
    EXPECT_EQ(found[0].ConnectType(), TCidConnectType::cctCom);
    EXPECT_EQ(found[0].DeviceName(), QStringLiteral("부르미 CID"));
    EXPECT_EQ(found[0].Port(), line.SlavePath());
    // Found at the first try: stored as 0 (the port's default speed).
    EXPECT_EQ(found[0].BaudRate(), 0);
}

TEST(CidDetection, FindsACallStarBoxWhenNoBurumiBoxAnswers)
{
    TPseudoTerminal line;
    std::atomic<bool> stop{false};
    // Stays silent for any request without STX " P", so a Burumi probe gets no answer and the
    // search has to go on to the next kind.
    std::thread box([&] {
        while (!stop) {
            const QByteArray request = line.Read(20, 1);
            // Its probe is STX " P", blanks, ETX; the answer names the model from the tenth byte.
            if (request.contains(kStx + " P"))
                line.Write(kStx + "P0000000" + "CALLSTAR" + kEtx);
        }
    });
    std::atomic<bool> cancel{false};
    const std::vector<TCidDeviceSetting> found =
        TCidDevicesHandler::DetectSerialDevices({line.SlavePath()}, FastCidTimings(), cancel);
    // The thread is ended before the first ASSERT: a failing ASSERT leaves the function, and
    // destroying a thread that is still joinable ends the program.
    stop = true;
    box.join();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].DeviceType(), TCidDeviceType::cdtCallStarX20);
    EXPECT_EQ(found[0].DeviceName(), QStringLiteral("CALLSTAR"));
    EXPECT_EQ(found[0].BaudRate(), 0);
}

TEST(CidDetection, SilentPortsAndCancelledRunsFindNothing)
{
    TPseudoTerminal silent;
    std::atomic<bool> cancel{false};
    EXPECT_TRUE(
        TCidDevicesHandler::DetectSerialDevices({silent.SlavePath()}, FastCidTimings(), cancel)
            .empty());
    TPseudoTerminal line;
    TFakeBurumiBox box(line);
    // This port has a box that would answer, so the empty result can only come from the cancel
    // flag.
    cancel = true;
    EXPECT_TRUE(
        TCidDevicesHandler::DetectSerialDevices({line.SlavePath()}, FastCidTimings(), cancel)
            .empty());
}

class CidHandler : public DeviceSettingsTest
{
};

// A box with an unusable port is configured, but caller ID is not switched on. If the handler
// created the box anyway, ConnectAllDevices would fail; with no boxes it reports success, so
// callers raise no alarm.
TEST_F(CidHandler, SwitchedOffMeansNoDevicesAndNoAlarm)
{
    FSettings->GetCidDeviceSetting(0).SetSettings(TCidDeviceType::cdtBurumi,
                                                  TCidConnectType::cctCom, QString(),
                                                  QStringLiteral("/dev/nonexistent"), 9600);
    TCidDevicesHandler handler(*FSettings, FastCidTimings());
    handler.InitializeDevices(nullptr, {}, {});
    EXPECT_EQ(handler.Count(), 0);
    EXPECT_TRUE(handler.ConnectAllDevices());
    EXPECT_TRUE(handler.Connected());
}

TEST_F(CidHandler, ConfiguredBoxesConnectAndDeliverCalls)
{
    TPseudoTerminal line;
    FSettings->SetUseCid(true);
    FSettings->GetCidDeviceSetting(0).SetSettings(TCidDeviceType::cdtCallStarX20,
                                                  TCidConnectType::cctCom, QStringLiteral("X20"),
                                                  line.SlavePath(), 9600);
    // A setting of type none creates no device, so the count below is 1 although two settings were
    // written.
    FSettings->GetCidDeviceSetting(1).SetSettings(TCidDeviceType::cdtNone, TCidConnectType::cctNone,
                                                  QString(), QString(), 0);
    TCidDevicesHandler handler(*FSettings, FastCidTimings());
    std::vector<QString> phones;
    int disconnects = 0;
    // The first argument is the USB control; these boxes are serial, so there is none.
    handler.InitializeDevices(
        nullptr,
        [&](TCidDeviceHandlerBase *, int, const QString &APhone) { phones.push_back(APhone); },
        [&](TCidDeviceHandlerBase *) { ++disconnects; });
    ASSERT_EQ(handler.Count(), 1);
    // An index past the last device gives null.
    EXPECT_EQ(handler.GetCidDevice(5), nullptr);
    EXPECT_TRUE(handler.ConnectAllDevices());
    EXPECT_TRUE(handler.Connected());
    line.Write(kStx + "1I" + kMobile.toLatin1() + kEtx);
    ASSERT_TRUE(ProcessEventsUntil([&] { return phones.size() == 1; }));
    EXPECT_EQ(phones[0], kMobile);
    // Disconnecting for a re-initialisation raises no alarm.
    handler.DisconnectAllDevices();
    EXPECT_EQ(disconnects, 0);
    EXPECT_FALSE(handler.Connected());
}

// The box that fails comes first, so the second one connects only if the handler goes on after a
// failure.
TEST_F(CidHandler, AFailedBoxMakesConnectAllFalseButTheOthersStillConnect)
{
    TPseudoTerminal line;
    FSettings->SetUseCid(true);
    FSettings->GetCidDeviceSetting(0).SetSettings(TCidDeviceType::cdtBurumi,
                                                  TCidConnectType::cctCom, QString(),
                                                  QStringLiteral("/dev/nonexistent-cid"), 9600);
    FSettings->GetCidDeviceSetting(1).SetSettings(
        TCidDeviceType::cdtSeeId24, TCidConnectType::cctCom, QString(), line.SlavePath(), 9600);
    TCidDevicesHandler handler(*FSettings, FastCidTimings());
    handler.InitializeDevices(nullptr, {}, {});
    EXPECT_FALSE(handler.ConnectAllDevices());
    EXPECT_TRUE(handler.GetCidDevice(1)->Connected());
}

TEST_F(CidHandler, DetectionSkipsPortsOfReceiptPrinters)
{
    // Both lines answer like a Burumi box. The printer setting is the only difference between
    // them, so it alone can explain why one port is missing from the result.
    TPseudoTerminal printerLine;
    TFakeBurumiBox printer(printerLine);
    TPseudoTerminal boxLine;
    TFakeBurumiBox box(boxLine);
    FSettings->GetPrinterDeviceSetting(0).SetSettings(
        TReceiptPrinterType::rptSerial, QString(), printerLine.SlavePath(), 9600, 8, 1,
        TParityBitType::pbtNone, TReceiptTypes{TReceiptType::rctDelivery});
    TCidDevicesHandler handler(*FSettings, FastCidTimings());
    // Replaces the machine's own port list, so that the search probes these two lines and nothing
    // else.
    handler.SetPortSource([&] {
        return QStringList{printerLine.SlavePath(), boxLine.SlavePath()};
    });
    // Empty until the callback runs, which tells "not answered yet" apart from "answered with no
    // boxes".
    std::optional<std::vector<TCidDeviceSetting>> result;
    handler.DetectDeviceSettingsAsync(
        nullptr, [&](TCidDevicesHandler *, const auto &AFound) { result = AFound; });
    // True as soon as the call returns, before any event has been processed.
    EXPECT_TRUE(handler.IsDetecting());
    ASSERT_TRUE(ProcessEventsUntil([&] { return result.has_value(); }, 10000));
    ASSERT_EQ(result->size(), 1u);
    EXPECT_EQ(result->at(0).Port(), boxLine.SlavePath());
    // Nothing was ever written to the printer's port.
    EXPECT_EQ(printer.FRequests.load(), 0);
}

// A search for new boxes leaves the configured boxes' ports alone: cancelled while it probes
// another port, and the boxes started again at once as the settings page does, the store's own
// box is connected and takes its calls.
TEST_F(CidHandler, DetectionLeavesThePortsOfTheConfiguredBoxesAlone)
{
    TPseudoTerminal ownLine;
    // Would answer a Burumi probe although the port is configured for another kind, so probing
    // this port could show up as a find.
    TFakeBurumiBox ownAnswers(ownLine);
    TPseudoTerminal otherLine;
    TFakeBurumiBox other(otherLine);
    FSettings->SetUseCid(true);
    FSettings->GetCidDeviceSetting(0).SetSettings(TCidDeviceType::cdtCallStarX20,
                                                  TCidConnectType::cctCom, QStringLiteral("X20"),
                                                  ownLine.SlavePath(), 9600);
    TCidDevicesHandler handler(*FSettings, FastCidTimings());
    handler.SetPortSource([&] { return QStringList{ownLine.SlavePath(), otherLine.SlavePath()}; });
    std::vector<QString> phones;
    // Used for the first start and for the restart, which puts new devices in place of the old
    // ones on the same port.
    const auto startBoxes = [&] {
        handler.InitializeDevices(
            nullptr,
            [&](TCidDeviceHandlerBase *, int, const QString &APhone) { phones.push_back(APhone); },
            {});
        return handler.ConnectAllDevices();
    };
    ASSERT_TRUE(startBoxes());
    std::optional<std::vector<TCidDeviceSetting>> result;
    handler.DetectDeviceSettingsAsync(
        nullptr, [&](TCidDevicesHandler *, const auto &AFound) { result = AFound; });
    // Waits until the search has really written to the other port; cancelling earlier might stop
    // it before it probed anything.
    ASSERT_TRUE(ProcessEventsUntil([&] { return other.FRequests.load() > 0; }, 10000));
    handler.CancelDetect();
    EXPECT_TRUE(startBoxes());
    // A cancelled search still calls back. Its result may be empty or may hold the other port, so
    // only the configured port is ruled out below.
    ASSERT_TRUE(ProcessEventsUntil([&] { return result.has_value(); }, 10000));
    for (const TCidDeviceSetting &found : *result)
        EXPECT_NE(found.Port(), ownLine.SlavePath());
    EXPECT_TRUE(handler.Connected());
    // Shows that the restarted box really reads from its port, beyond merely reporting that it is
    // connected.
    ownLine.Write(kStx + "1I" + kMobile.toLatin1() + kEtx);
    ASSERT_TRUE(ProcessEventsUntil([&] { return phones.size() == 1; }, 10000));
    EXPECT_EQ(phones[0], kMobile);
}

// The second request arrives while the first search may still be running. It has to wait for that
// one to end and then run in full, unaffected by the earlier cancel.
TEST_F(CidHandler, ADetectionAskedWhileACancelledOneEndsIsStillAnswered)
{
    TPseudoTerminal line;
    TFakeBurumiBox box(line);
    TCidDevicesHandler handler(*FSettings, FastCidTimings());
    handler.SetPortSource([&] { return QStringList{line.SlavePath()}; });
    // Staff cancel the search and start it again before the first one has ended.
    handler.DetectDeviceSettingsAsync(nullptr, {});
    handler.CancelDetect();
    std::optional<std::vector<TCidDeviceSetting>> result;
    handler.DetectDeviceSettingsAsync(
        nullptr, [&](TCidDevicesHandler *, const auto &AFound) { result = AFound; });
    ASSERT_TRUE(ProcessEventsUntil([&] { return result.has_value(); }, 10000));
    ASSERT_EQ(result->size(), 1u);
    EXPECT_EQ(result->at(0).DeviceType(), TCidDeviceType::cdtBurumi);
    EXPECT_FALSE(handler.IsDetecting());
}

// Two requests are open when the cancel comes: the running one still gets its callback, the
// waiting one is dropped without any.
TEST_F(CidHandler, CancellingDropsADetectionWaitingForTheRunningOne)
{
    TPseudoTerminal line;
    TFakeBurumiBox box(line);
    TCidDevicesHandler handler(*FSettings, FastCidTimings());
    handler.SetPortSource([&] { return QStringList{line.SlavePath()}; });
    bool firstAnswered = false;
    handler.DetectDeviceSettingsAsync(
        nullptr, [&](TCidDevicesHandler *, const auto &) { firstAnswered = true; });
    bool secondAnswered = false;
    handler.DetectDeviceSettingsAsync(
        nullptr, [&](TCidDevicesHandler *, const auto &) { secondAnswered = true; });
    handler.CancelDetect();
    ASSERT_TRUE(ProcessEventsUntil([&] { return firstAnswered; }, 10000));
    // Once no hand-over is pending, a second answer can no longer be on its way, so the check for
    // its absence means something.
    ASSERT_TRUE(ProcessEventsUntil([] { return HandOverPool().Pending() == 0; }, 10000));
    EXPECT_FALSE(handler.IsDetecting());
    EXPECT_FALSE(secondAnswered);
}

namespace {

// Plays the USB control. Tests change DialerType and call the inherited callbacks themselves, as
// the real control would when a box reports something.
class TFakeSeonPoControl final : public ISeonPoCidControl
{
public:
    int GetDialerType(int) override { return DialerType; }
    // 0 means that no box is attached; other values select the model name.
    int DialerType = 0;
};

} // namespace

TEST(CidSeonPo, MessagesOfTheControlBecomeCallsAndALostBoxIsReported)
{
    TFakeSeonPoControl control;
    // Set before Initialize, because the device name is taken from the dialer type: 19 gives
    // SPCID_M2 here.
    control.DialerType = 19;
    TSeonPoCidDeviceHandler device(QString(), FastCidTimings());
    device.Initialize(&control);
    EXPECT_EQ(device.GetDeviceName(false), QStringLiteral("SPCID_M2"));
    std::vector<TCidCall> calls;
    int disconnects = 0;
    device.OnCallReceived = [&](TCidDeviceHandlerBase *, int AChannel, const QString &APhone) {
        calls.push_back({AChannel, APhone});
    };
    device.OnDisconnected = [&](TCidDeviceHandlerBase *) { ++disconnects; };
    ASSERT_TRUE(device.Connect());
    // Connect is what hooks the device to the control's messages; Disconnect has to unhook it
    // again, as checked at the end.
    ASSERT_TRUE(control.OnCidMsgRx);
    TScopedCapturingLogger logs;
    // The first character is the channel and the second the kind of message. "11" must produce no
    // call, while "10" below produces one on channel 1. The byte 0x0b matches the 11 digits that
    // follow.
    control.OnCidMsgRx(QStringLiteral("11\x02\x0b") + kMobile, 0);
    control.OnCidMsgRx(QStringLiteral("10\x02\x0b") + kMobile, 0);
    // Even a message handed over directly goes through the call queue, so the call appears only
    // once events run.
    ASSERT_TRUE(ProcessEventsUntil([&] { return calls.size() == 1; }));
    EXPECT_EQ(calls[0], (TCidCall{1, kMobile}));
    // The call is in the log with its number masked.
    EXPECT_EQ(logs.Logger().Count(QStringLiteral("CID_CALL_RECEIVED")), 1);
    EXPECT_FALSE(logs.Logger().AllText().contains(kMobile));
    EXPECT_TRUE(logs.Logger().AllText().contains(QStringLiteral("5678")));
    control.DialerType = 0;
    // The loss is reported from within this call: the counter is checked right after it, with no
    // events processed between.
    control.OnDeviceChange();
    EXPECT_EQ(disconnects, 1);
    device.Disconnect();
    // A callback left behind would let the control call into a device that may be gone.
    EXPECT_FALSE(control.OnCidMsgRx);
}

TEST_F(CidHandler, ACallWaitingWhenTheBoxesStartAgainStillReachesTheMainWindow)
{
    TFakeSeonPoControl control;
    control.DialerType = 19;
    FSettings->SetUseCid(true);
    FSettings->GetCidDeviceSetting(0).SetSettings(TCidDeviceType::cdtSeonPo,
                                                  TCidConnectType::cctUsb,
                                                  QStringLiteral("SPCID_M2"), QString(), 0);
    TCidDevicesHandler handler(*FSettings, FastCidTimings());
    std::vector<std::pair<TCidDeviceHandlerBase *, TCidCall>> calls;
    // Declared first and assigned afterwards because the function passes itself on when it starts
    // the boxes again.
    std::function<void(TCidDeviceHandlerBase *, int, const QString &)> record;
    record = [&](TCidDeviceHandlerBase *ADevice, int AChannel, const QString &APhone) {
        calls.push_back({ADevice, TCidCall{AChannel, APhone}});
        // The main window opens the boxes again after the first call, the second one waiting.
        if (calls.size() == 1) {
            // Replaces the devices while a call of the old one is still being delivered. This
            // happens for the first call only, otherwise each delivery would start the boxes anew.
            handler.InitializeDevices(&control, record, {});
            EXPECT_TRUE(handler.ConnectAllDevices());
        }
    };
    handler.InitializeDevices(&control, record, {});
    ASSERT_TRUE(handler.ConnectAllDevices());
    // Both messages are sent without processing events between them, so the second is still queued
    // when the first restarts the boxes.
    control.OnCidMsgRx(QStringLiteral("10\x02\x0b") + kMobile, 0);
    control.OnCidMsgRx(QStringLiteral("20\x02\x0b") + QStringLiteral("01098765432"), 0);
    ASSERT_TRUE(ProcessEventsUntil([&] { return calls.size() == 2; }));
    EXPECT_EQ(calls[0].second, (TCidCall{1, kMobile}));
    EXPECT_EQ(calls[1].second, (TCidCall{2, QStringLiteral("01098765432")}));
    // It comes from the box as it is now.
    EXPECT_EQ(calls[1].first, handler.GetCidDevice(0));
}

TEST(CidSeonPo, UsbDetectionAsksTheControl)
{
    QTemporaryDir dir;
    TDefaultAppSetting settings(dir.filePath(QStringLiteral("appSettings.json")));
    TCidDevicesHandler handler(settings, FastCidTimings());
    TFakeSeonPoControl control;
    // With dialer type 0 the control has no box to offer and the result is empty.
    EXPECT_TRUE(handler.DetectUsbDevice(&control).empty());
    // The dialer type picks the name: 3 gives SPCID_M1, 19 in the tests above SPCID_M2.
    control.DialerType = 3;
    const auto found = handler.DetectUsbDevice(&control);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].DeviceName(), QStringLiteral("SPCID_M1"));
    EXPECT_EQ(found[0].ConnectType(), TCidConnectType::cctUsb);
    // The temporary device let go of the control.
    EXPECT_FALSE(control.OnDeviceChange);
}

TEST(CidSeonPo, ADeviceNodeDeliversTheControlsMessages)
{
    TPseudoTerminal line;
    TSeonPoDeviceNodeControl control(line.SlavePath(), 35, 20);
    ASSERT_TRUE(control.IsOpen());
    TSeonPoCidDeviceHandler device(QString(), FastCidTimings());
    device.Initialize(&control);
    EXPECT_EQ(device.GetDeviceName(false), QStringLiteral("SPCID_M4"));
    std::vector<TCidCall> calls;
    device.OnCallReceived = [&](TCidDeviceHandlerBase *, int AChannel, const QString &APhone) {
        calls.push_back({AChannel, APhone});
    };
    ASSERT_TRUE(device.Connect());
    // Ends in CR LF, while the message for channel 3 ends in LF alone; both endings have to work.
    line.Write(QByteArray("2") + "0\x02\x0b" + kMobile.toLatin1() + "\r\n");
    // An overlong line of digits must yield no call and must not spoil the message after it.
    line.Write(QByteArray(1000, '9') + "\n");
    // For a ten-digit number the length byte is 0x0a, the same value as the line feed that ends a
    // message. The reader must not cut the message there, or the number would be lost.
    line.Write(QByteArray("30\x02\x0a") + "0212345678\n");
    ASSERT_TRUE(ProcessEventsUntil([&] { return calls.size() == 2; }));
    EXPECT_EQ(calls[0], (TCidCall{2, kMobile}));
    EXPECT_EQ(calls[1], (TCidCall{3, QStringLiteral("0212345678")}));

    // A node that cannot be opened reports dialer type 0, the same as a control without a box.
    TSeonPoDeviceNodeControl missing(QStringLiteral("/dev/nonexistent-seonpo"), 35, 20);
    EXPECT_EQ(missing.GetDialerType(0), 0);
}

TEST_F(CidHandler, AHandlerDestroyedDuringDetectionGetsNoAnswer)
{
    TPseudoTerminal line;
    TFakeBurumiBox box(line);
    // Declared outside the inner block so that it outlives the handler; a late callback would
    // still write to a valid variable and be noticed.
    bool answered = false;
    {
        TCidDevicesHandler handler(*FSettings, FastCidTimings());
        handler.SetPortSource([&] { return QStringList{line.SlavePath()}; });
        handler.DetectDeviceSettingsAsync(
            nullptr, [&](TCidDevicesHandler *, const auto &) { answered = true; });
    }
    // Waits until no hand-over is pending, so that an answer still under way would have been
    // delivered before the check.
    ASSERT_TRUE(ProcessEventsUntil([] { return HandOverPool().Pending() == 0; }, 10000));
    EXPECT_FALSE(answered);
}
