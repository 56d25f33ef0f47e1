// Socket.IO client throughput, latency and CPU, ours beside the npm socket.io-client in Node,
// against one sender that is not the limit (testserver/bench/socketio_sender.js writes
// pre-encoded packets). Phases: 200,000 realistic order events (forty fields, 642 bytes), 200
// events of about 200 KB, 10,000 events one at a time each answered by the client. Our handler
// runs on the GUI thread and reads a field of each event's data, which the client hands it
// parsed, as the program's handler does; the Node client's handler reads the same field of the
// object socket.io-client hands it. Beside them the floor of the first phase: npm `ws` in Node
// comparing the first bytes of each message, without any decoding.
//
// Then both clients against a real Socket.IO server (npm `socket.io`,
// testserver/bench/socketio_real_server.js) that emits 200,000 of the same events one at a
// time, as a server does in production, so each event comes in a TCP segment of its own: the
// context switches and the CPU time per event of each client. Last there, 10,000 events one at a
// time, each answered by the client: the round trips that server measures. The same answered
// events then over TLS, from the real server's HTTPS port with the stand-in's test certificates
// (each client trusting the test CA): round trips, context switches and CPU per round trip.
//
// Beside the real server's round trips, their floor on this machine: the least a client can do
// (one thread, blocking reads, the handshake done by hand, each event answered at once with a
// frame made beforehand), and the same split over two threads as a client built like ours is at
// its least (a reader handing each message to a writer woken by a futex), run in the same rounds
// as ours and Node's; and the machine's bare loopback round trip (a thread on the server CPUs
// timing 30 bytes echoed by one on the client CPUs, without Socket.IO or Node), with beside it the
// ring whose echo is read on one client thread and sent by a second. Of ours and of the floors,
// the time from the read returning the event's frame to the return of the answer's send.
//
// The sender runs on the server CPUs and both clients on the client CPUs (taskset and the
// process affinity); the two clients take turns, DALVENOR_BENCH_REPEAT rounds (3 at least), and
// the medians are compared. Last, our client meets a server that never reads what it answers
// (pings flood in, pongs pile up): its peak memory growth is printed. Beside these, the time to
// read one event's JSON with the ordered reader alone and with the client's packet reader; of
// events above the document reader's bound (kMaxDocumentEventBytes, read as a stream), one whose
// memo is most of it and one of many small orders, the two readers taking turns (the fastest
// round of each).
//
// The round trip apart: what our answering handler costs on the GUI thread (its wall and CPU
// time, the emit included), and what the hand-over of an event from the I/O thread to the GUI
// thread costs alone (the client's channel and wake, one way, an event at a time).
//
// Environment: DALVENOR_BENCH_SCALE=N divides every count (quick runs); DALVENOR_BENCH_PROFILE=1
// runs our client's rounds alone (no reader timings, no Node, no floor), for a profiler, and
// DALVENOR_BENCH_PROFILE=2 only their pre-framed phase, DALVENOR_BENCH_PROFILE=3 only the real
// server's answered events over the plain port (with their read-to-send time);
// DALVENOR_BENCH_REPEAT=N rounds (default 3); DALVENOR_BENCH_SERVER_CPUS and
// DALVENOR_BENCH_CLIENT_CPUS as taskset lists (default "0-3" and "4-7");
// DALVENOR_BENCH_PARSE_ONLY=1 only the reading of one event's JSON (no servers, no clients), and
// DALVENOR_BENCH_STREAMED_READS=N only N reads of the streamed memo event by the packet reader,
// and -N of the streamed event of many orders (for an instruction counter).

#include "BenchReporter.h"
#include "TestPaths.h"
#include "UDataAccess.SocketIOClients.h"
#include "UDataAccess.SocketIOConnections.h"
#include "UDataAccess.SocketIOPackets.h"
#include "UGuiThreadCalls.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <linux/futex.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Our client's time from reading a frame to having sent its answer, taken at the system calls
// themselves: this program's recv and send stand in for the C library's (the client's library is
// linked in statically, so its calls come here) and stamp the moment each returns. Only while
// gIsStamping is on: the moment a read returned bytes, and on the next send that returned, the
// time between the two.
namespace {

std::atomic<bool> gIsStamping{false};
std::atomic<std::int64_t> gLastReadNs{0};
std::mutex gReadToSendLock;
std::vector<double> gReadToSendUs;

std::int64_t SteadyNsNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

extern "C" ssize_t recv(int descriptor, void *into, size_t size, int flags)
{
    const auto n = static_cast<ssize_t>(
        ::syscall(SYS_recvfrom, descriptor, into, size, flags, nullptr, nullptr));
    if (n > 0 && gIsStamping.load(std::memory_order_relaxed))
        gLastReadNs.store(SteadyNsNow(), std::memory_order_relaxed);
    return n;
}

extern "C" ssize_t send(int descriptor, const void *data, size_t size, int flags)
{
    const auto n =
        static_cast<ssize_t>(::syscall(SYS_sendto, descriptor, data, size, flags, nullptr, 0));
    if (n > 0 && gIsStamping.load(std::memory_order_relaxed)) {
        const std::int64_t readAt = gLastReadNs.exchange(0, std::memory_order_relaxed);
        if (readAt != 0) {
            const double us = double(SteadyNsNow() - readAt) / 1e3;
            std::lock_guard guard(gReadToSendLock);
            gReadToSendUs.push_back(us);
        }
    }
    return n;
}

namespace {

using TJson = nlohmann::ordered_json;

constexpr int kPhaseTimeoutMs = 300000;
constexpr int kNeverReadingMs = 3000;
// The never-reading run stops early once the client has grown this much.
constexpr double kNeverReadingStopMb = 1024;

struct TSenderInfo
{
    int Port = 0;
    int RealPort = 0; // the real Socket.IO server
    int RealCount = 0;
    int RealAckCount = 0;
    int TlsPort = 0; // the real server over HTTPS
    int SmallCount = 0;
    double SmallBytes = 0; // average packet text size
    int LargeCount = 0;
    double LargeBytes = 0;
    int AckCount = 0;
    int NeverReadingPort = 0;
};

struct TFigures
{
    bool IsValid = false;
    double SmallSeconds = 0;
    double SmallCpuSeconds = 0;
    double SmallContextSwitches = 0;
    double LargeSeconds = 0;
    double MedianUs = 0;
    double P99Us = 0;
    // Our answering handler on the GUI thread, the emit included: median wall and CPU time.
    double HandlerUs = 0;
    double HandlerCpuUs = 0;
    // The process's context switches per answered event: one per thread that waits in turn.
    double AckSwitches = 0;
    // The process's CPU time per answered event (both threads), from the sender and from the
    // real server.
    double AckCpuUs = 0;
    double RealAckCpuUs = 0;
    double CpuSeconds = 0;
    double PeakRssMb = 0;
    // Against the real Socket.IO server.
    double RealSeconds = 0;
    double RealCpuSeconds = 0;
    double RealContextSwitches = 0;
    double RealMedianUs = 0; // the round trips the real server measured
    double RealP99Us = 0;
    // The real server's answered events: the process's context switches per round trip, and (of
    // ours) the median time from the read that returned the event's frame to the return of the
    // send of its answer.
    double RealAckSwitches = 0;
    double RealReadToSendUs = 0;
    // The answered events over TLS, from the real server.
    double TlsMedianUs = 0;
    double TlsP99Us = 0;
    double TlsAckSwitches = 0;
    double TlsAckCpuUs = 0;
};

// The ws floor's run of the first phase.
struct TFloorFigures
{
    bool IsValid = false;
    double Seconds = 0;
    double CpuSeconds = 0;
};

// The round trip's floor: the least a client can do against the real server's answered events
// (one thread, blocking reads, each event answered at once with a frame made beforehand).
struct TRoundTripFloorFigures
{
    bool IsValid = false;
    double MedianUs = 0; // the round trips the real server measured
    double P99Us = 0;
    double Switches = 0;     // per round trip
    double CpuUs = 0;        // per round trip
    double ReadToSendUs = 0; // median, the read returning the event to its answer's send returning
};

struct TNeverReadingFigures
{
    bool IsValid = false;
    double BaseRssMb = 0;
    double PeakRssMb = 0;
    double Seconds = 0;
    bool HasEnded = false;
};

// Microseconds per reading of one event's JSON: the ordered reader alone (what a handler on the
// GUI thread did with the data text) and the client's own packet reader (namespace, name and
// parsed data, done once on the I/O thread).
struct TParseFigures
{
    double OrderedSmallUs = 0;
    double OursSmallUs = 0;
    double OrderedLargeUs = 0;
    double OursLargeUs = 0;
    // Above kMaxDocumentEventBytes (read as a stream): a long memo, and many small orders.
    double OrderedStreamedMemoUs = 0;
    double OursStreamedMemoUs = 0;
    double OrderedStreamedOrdersUs = 0;
    double OursStreamedOrdersUs = 0;
};

// The hand-over alone, one way: medians and p99 of the latency from the I/O thread's put to the
// GUI thread's take, and the CPU time both threads spend on one.
struct THandOverFigures
{
    double MedianUs = 0;
    double P99Us = 0;
    double CpuUs = 0;
};

TSenderInfo gSender;
TParseFigures gParse;
std::vector<TFigures> gOursRuns;
std::vector<TFigures> gNodeRuns;
std::vector<TFloorFigures> gFloorRuns;
std::vector<TRoundTripFloorFigures> gRoundTripFloorRuns;
// The same floor in two threads, a reader handing over to a writer.
std::vector<TRoundTripFloorFigures> gTwoThreadFloorRuns;
// The machine's own loopback round trip between the server and client CPUs, per round: median
// and p99 microseconds.
std::vector<std::pair<double, double>> gPingPongRuns;
// The loopback ring: the same with the client side's read and send on two threads.
std::vector<std::pair<double, double>> gRingRuns;
TFigures gOurs; // medians
TFigures gNode;
TNeverReadingFigures gNeverReading;
std::vector<THandOverFigures> gHandOverRuns;
long gChecksum = 0;

QString TestServerDir()
{
    return QDir(TestSourceDir()).absoluteFilePath(QStringLiteral("testserver"));
}

QString TestCaFile()
{
    return QDir(TestServerDir()).absoluteFilePath(QStringLiteral("certs/ca.pem"));
}

// "4-7" or "4,5,6,7".
bool PinToCpus(const QString &list)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const QString &part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList bounds = part.split(QLatin1Char('-'));
        const int first = bounds.value(0).toInt();
        const int last = bounds.size() > 1 ? bounds.value(1).toInt() : first;
        for (int cpu = first; cpu <= last; ++cpu)
            CPU_SET(cpu, &set);
    }
    return sched_setaffinity(0, sizeof(set), &set) == 0;
}

double CpuSecondsNow()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ContextSwitchesNow()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_nvcsw) + double(usage.ru_nivcsw);
}

double PeakRssMbNow()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

double ThreadCpuUsNow()
{
    return static_cast<double>(ThreadCpuNs()) / 1e3;
}

double SteadyUsNow()
{
    return std::chrono::duration<double, std::micro>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double RssMbNow()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// What the program's handler does with an event: look at a field of its data.
void ReadEvent(const TJsonPayload &data)
{
    const std::optional<TJsonPayload> orderId = data.Find("orderId");
    if (orderId && orderId->IsNumber())
        ++gChecksum;
}

// Which of our client's phases run: all, only the pre-framed one, or only the real server's
// answered events over the plain port.
enum class TOurPhases { opAll, opPreFramed, opRoundTrips };

TFigures RunOurClient(TOurPhases phases = TOurPhases::opAll)
{
    TFigures figures;
    TSocketIoClient client;
    client.SetName(QStringLiteral("Bench"));
    QEventLoop loop;
    int count = 0;
    int target = 0;
    bool isTimedOut = false;
    std::vector<double> handlerUs;
    std::vector<double> handlerCpuUs;
    // Where the server's measured round trips go.
    double *medianUs = &figures.MedianUs;
    double *p99Us = &figures.P99Us;
    client.OnSocketIoConnected = [](TSocketIoClient *sender) {
        sender->JoinNamespace(QStringLiteral("BENCH"), QString());
    };
    client.OnSocketIoNamespaceJoined = [&](TSocketIoClient *, const QString &) { loop.quit(); };
    client.OnSocketIoEvent = [&](TSocketIoClient *sender, const QString &ns, const QString &name,
                                 const TJsonPayload &data) {
        if (name == QLatin1String("P")) {
            const double wall0 = SteadyUsNow();
            const double cpu0 = ThreadCpuUsNow();
            sender->Emit(ns, QStringLiteral("ACK"), data.ToJson());
            handlerCpuUs.push_back(ThreadCpuUsNow() - cpu0);
            handlerUs.push_back(SteadyUsNow() - wall0);
        } else if (name == QLatin1String("RTT")) {
            *medianUs = data.Find("medianUs").value_or(TJsonPayload()).GetDouble();
            *p99Us = data.Find("p99Us").value_or(TJsonPayload()).GetDouble();
        } else {
            ReadEvent(data);
        }
        if (++count == target)
            loop.quit();
    };
    auto runLoop = [&] {
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, [&] {
            isTimedOut = true;
            loop.quit();
        });
        guard.start(kPhaseTimeoutMs);
        loop.exec();
    };
    auto runPhase = [&](int phase, int expected) {
        count = 0;
        target = expected;
        QElapsedTimer timer;
        timer.start();
        client.Emit(QStringLiteral("BENCH"), QStringLiteral("START"), TJson{{"phase", phase}});
        runLoop();
        return timer.nsecsElapsed() / 1e9;
    };

    auto runRoundTrips = [&] {
        const double realAckCpu0 = CpuSecondsNow();
        const double realAckSwitches0 = ContextSwitchesNow();
        {
            std::lock_guard guard(gReadToSendLock);
            gReadToSendUs.clear();
            gReadToSendUs.reserve(size_t(gSender.RealAckCount) + 16);
        }
        gLastReadNs = 0;
        gIsStamping = true;
        runPhase(5, gSender.RealAckCount + 1);
        gIsStamping = false;
        figures.RealAckCpuUs = (CpuSecondsNow() - realAckCpu0) / gSender.RealAckCount * 1e6;
        figures.RealAckSwitches = (ContextSwitchesNow() - realAckSwitches0) / gSender.RealAckCount;
        std::lock_guard guard(gReadToSendLock);
        figures.RealReadToSendUs = Median(gReadToSendUs);
    };
    if (phases == TOurPhases::opRoundTrips) {
        if (!client.Connect(QStringLiteral("http://127.0.0.1"), QString(),
                            static_cast<quint32>(gSender.RealPort), QStringLiteral("bench")))
            return figures;
        runLoop();
        medianUs = &figures.RealMedianUs;
        p99Us = &figures.RealP99Us;
        runRoundTrips();
        figures.IsValid = !isTimedOut;
        client.Disconnect();
        return figures;
    }
    if (!client.Connect(QStringLiteral("http://127.0.0.1"), QString(),
                        static_cast<quint32>(gSender.Port), QStringLiteral("bench")))
        return figures;
    runLoop();
    const double cpu0 = CpuSecondsNow();
    const double switches0 = ContextSwitchesNow();
    figures.SmallSeconds = runPhase(1, gSender.SmallCount);
    figures.SmallCpuSeconds = CpuSecondsNow() - cpu0;
    figures.SmallContextSwitches = ContextSwitchesNow() - switches0;
    if (phases == TOurPhases::opPreFramed) {
        figures.IsValid = !isTimedOut;
        client.Disconnect();
        return figures;
    }
    figures.LargeSeconds = runPhase(2, gSender.LargeCount);
    const double ackSwitches0 = ContextSwitchesNow();
    const double ackCpu0 = CpuSecondsNow();
    runPhase(3, gSender.AckCount + 1);
    figures.AckSwitches = (ContextSwitchesNow() - ackSwitches0) / gSender.AckCount;
    figures.AckCpuUs = (CpuSecondsNow() - ackCpu0) / gSender.AckCount * 1e6;
    figures.HandlerUs = Median(handlerUs);
    figures.HandlerCpuUs = Median(handlerCpuUs);
    figures.CpuSeconds = CpuSecondsNow() - cpu0;
    figures.PeakRssMb = PeakRssMbNow();
    client.Disconnect();

    // The real server, one event per TCP segment.
    if (!client.Connect(QStringLiteral("http://127.0.0.1"), QString(),
                        static_cast<quint32>(gSender.RealPort), QStringLiteral("bench")))
        return figures;
    runLoop();
    const double realCpu0 = CpuSecondsNow();
    const double realSwitches0 = ContextSwitchesNow();
    figures.RealSeconds = runPhase(4, gSender.RealCount);
    figures.RealCpuSeconds = CpuSecondsNow() - realCpu0;
    figures.RealContextSwitches = ContextSwitchesNow() - realSwitches0;
    medianUs = &figures.RealMedianUs;
    p99Us = &figures.RealP99Us;
    runRoundTrips();
    client.Disconnect();

    // The answered events over TLS.
    if (!client.SetCaCertificatesFile(TestCaFile())
        || !client.Connect(QStringLiteral("https://127.0.0.1"), QString(),
                           static_cast<quint32>(gSender.TlsPort), QStringLiteral("bench")))
        return figures;
    runLoop();
    medianUs = &figures.TlsMedianUs;
    p99Us = &figures.TlsP99Us;
    const double tlsSwitches0 = ContextSwitchesNow();
    const double tlsCpu0 = CpuSecondsNow();
    runPhase(5, gSender.RealAckCount + 1);
    figures.TlsAckCpuUs = (CpuSecondsNow() - tlsCpu0) / gSender.RealAckCount * 1e6;
    figures.TlsAckSwitches = (ContextSwitchesNow() - tlsSwitches0) / gSender.RealAckCount;
    figures.IsValid = !isTimedOut;
    client.Disconnect();
    return figures;
}

// Runs a Node client script of testserver/ to its end and reads the one JSON line it prints;
// nothing when it failed.
std::optional<TJson> RunNodeScript(const QStringList &args, int timeoutMs)
{
    QProcess node;
    node.setWorkingDirectory(TestServerDir());
    node.start(QStringLiteral("node"), args);
    if (!node.waitForFinished(timeoutMs) || node.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(args.value(0)),
                     node.readAllStandardError().constData());
        node.kill();
        return std::nullopt;
    }
    // A script that ended without its line (killed under load) is a failed run, not the end
    // of the benchmark.
    TJson result =
        TJson::parse(node.readAllStandardOutput().trimmed().toStdString(), nullptr, false);
    if (result.is_discarded() || !result.is_object()) {
        std::fprintf(stderr, "%s printed no result\n", qPrintable(args.value(0)));
        return std::nullopt;
    }
    return result;
}

TFigures RunNodeClient()
{
    TFigures figures;
    const std::optional<TJson> result =
        RunNodeScript({QStringLiteral("bench/socketio_node_client.js"),
                       QString::number(gSender.Port), QString::number(gSender.SmallCount),
                       QString::number(gSender.LargeCount), QString::number(gSender.AckCount)},
                      kPhaseTimeoutMs * 3);
    if (!result)
        return figures;
    figures.SmallSeconds = (*result)["smallSeconds"].get<double>();
    figures.SmallCpuSeconds = (*result)["smallCpuSeconds"].get<double>();
    figures.SmallContextSwitches = (*result)["smallContextSwitches"].get<double>();
    figures.LargeSeconds = (*result)["largeSeconds"].get<double>();
    figures.MedianUs = (*result)["medianUs"].get<double>();
    figures.P99Us = (*result)["p99Us"].get<double>();
    figures.AckSwitches = (*result)["ackContextSwitches"].get<double>() / gSender.AckCount;
    figures.CpuSeconds = (*result)["cpuSeconds"].get<double>();
    figures.PeakRssMb = (*result)["peakRssKb"].get<double>() / 1024.0;

    const std::optional<TJson> real =
        RunNodeScript({QStringLiteral("bench/socketio_node_client.js"), QStringLiteral("--real"),
                       QString::number(gSender.RealPort), QString::number(gSender.RealCount),
                       QString::number(gSender.RealAckCount)},
                      kPhaseTimeoutMs);
    if (!real)
        return figures;
    figures.RealSeconds = (*real)["seconds"].get<double>();
    figures.RealCpuSeconds = (*real)["cpuSeconds"].get<double>();
    figures.RealContextSwitches = (*real)["contextSwitches"].get<double>();
    figures.RealMedianUs = (*real)["medianUs"].get<double>();
    figures.RealP99Us = (*real)["p99Us"].get<double>();
    figures.RealAckSwitches = (*real)["ackContextSwitches"].get<double>() / gSender.RealAckCount;

    const std::optional<TJson> tls = RunNodeScript(
        {QStringLiteral("bench/socketio_node_client.js"), QStringLiteral("--real-tls"),
         QString::number(gSender.TlsPort), QString::number(gSender.RealAckCount), TestCaFile()},
        kPhaseTimeoutMs);
    if (!tls)
        return figures;
    figures.TlsMedianUs = (*tls)["medianUs"].get<double>();
    figures.TlsP99Us = (*tls)["p99Us"].get<double>();
    figures.TlsAckSwitches = (*tls)["contextSwitches"].get<double>() / gSender.RealAckCount;
    figures.TlsAckCpuUs = (*tls)["cpuSeconds"].get<double>() / gSender.RealAckCount * 1e6;
    figures.IsValid = true;
    return figures;
}

TFloorFigures RunWsFloor()
{
    TFloorFigures figures;
    const std::optional<TJson> result =
        RunNodeScript({QStringLiteral("bench/socketio_ws_floor.js"), QString::number(gSender.Port),
                       QString::number(gSender.SmallCount)},
                      kPhaseTimeoutMs);
    if (!result)
        return figures;
    figures.Seconds = (*result)["seconds"].get<double>();
    figures.CpuSeconds = (*result)["cpuSeconds"].get<double>();
    figures.IsValid = true;
    return figures;
}

// A WebSocket text frame as a client sends it: masked, with a fixed key.
std::string MaskedTextFrame(std::string_view text)
{
    std::string frame(1, char(0x81));
    const std::uint64_t size = text.size();
    if (size < 126) {
        frame += char(0x80 | size);
    } else if (size < 65536) {
        frame += char(0x80 | 126);
        frame += char(size >> 8);
        frame += char(size & 0xff);
    } else {
        frame += char(0x80 | 127);
        for (int shift = 56; shift >= 0; shift -= 8)
            frame += char((size >> shift) & 0xff);
    }
    const char key[4] = {char(0x5a), char(0x3c), char(0x96), char(0xe1)};
    frame.append(key, 4);
    for (std::size_t i = 0; i < text.size(); ++i)
        frame += char(text[i] ^ key[i % 4]);
    return frame;
}

// The least of a Socket.IO client over WebSocket: a blocking socket, the upgrade and the
// namespace join done by hand, text messages read from the server's frames (never masked).
class TFloorClient
{
public:
    ~TFloorClient()
    {
        if (FDescriptor >= 0)
            ::close(FDescriptor);
    }

    bool Connect(int port)
    {
        FDescriptor = ::socket(AF_INET, SOCK_STREAM, 0);
        if (FDescriptor < 0)
            return false;
        const int isOn = 1;
        (void)::setsockopt(FDescriptor, IPPROTO_TCP, TCP_NODELAY, &isOn, sizeof(isOn));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(FDescriptor, reinterpret_cast<const sockaddr *>(&address), sizeof(address))
            != 0)
            return false;
        const std::string request = "GET /socket.io/?EIO=4&transport=websocket HTTP/1.1\r\n"
                                    "Host: 127.0.0.1:"
                                    + std::to_string(port)
                                    + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                      "Sec-WebSocket-Version: 13\r\n\r\n";
        if (!SendAll(request))
            return false;
        std::size_t end = std::string::npos;
        while ((end = FIn.find("\r\n\r\n")) == std::string::npos)
            if (!ReadMore())
                return false;
        if (FIn.compare(0, 12, "HTTP/1.1 101") != 0)
            return false;
        FIn.erase(0, end + 4);
        return true;
    }

    bool SendAll(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t n = ::send(FDescriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            bytes.remove_prefix(std::size_t(n));
        }
        return true;
    }

    // The next text message; nothing when the connection ended or a frame was not understood.
    // Pings of the WebSocket are answered on the way.
    std::optional<std::string> NextMessage()
    {
        for (;;) {
            if (FIn.size() >= 2) {
                const auto byte = [&](std::size_t i) { return std::uint8_t(FIn[i]); };
                const int opcode = byte(0) & 0x0f;
                std::uint64_t size = byte(1) & 0x7f;
                std::size_t header = 2;
                if (size == 126 && FIn.size() >= 4) {
                    size = std::uint64_t(byte(2)) << 8 | byte(3);
                    header = 4;
                } else if (size == 127 && FIn.size() >= 10) {
                    size = 0;
                    for (std::size_t i = 2; i < 10; ++i)
                        size = size << 8 | byte(i);
                    header = 10;
                }
                if ((byte(1) & 0x80) != 0 || (byte(0) & 0x80) == 0)
                    return std::nullopt; // masked or fragmented: not what the server sends
                const bool isSizeKnown = (byte(1) & 0x7f) < 126 || header > 2;
                if (isSizeKnown && FIn.size() >= header + size) {
                    std::string payload = FIn.substr(header, std::size_t(size));
                    FIn.erase(0, header + std::size_t(size));
                    if (opcode == 0x1)
                        return payload;
                    if (opcode == 0x8)
                        return std::nullopt;
                    if (opcode == 0x9 && !SendAll(MaskedPong(payload)))
                        return std::nullopt;
                    continue;
                }
            }
            if (!ReadMore())
                return std::nullopt;
        }
    }

    // When the last read that returned bytes returned.
    std::int64_t LastReadNs() const { return FLastReadNs; }

    // Any thread: a blocking read returns, and no more come.
    void Shutdown() { (void)::shutdown(FDescriptor, SHUT_RDWR); }

private:
    static std::string MaskedPong(std::string_view payload)
    {
        std::string frame = MaskedTextFrame(payload);
        frame[0] = char(0x8a);
        return frame;
    }

    bool ReadMore()
    {
        char buffer[65536];
        const ssize_t n = ::recv(FDescriptor, buffer, sizeof(buffer), 0);
        if (n <= 0)
            return false;
        FLastReadNs = SteadyNsNow();
        FIn.append(buffer, std::size_t(n));
        return true;
    }

    int FDescriptor = -1;
    std::string FIn;
    std::int64_t FLastReadNs = 0;
};

// A wake between two threads of one process at its cheapest: a counter the waiter sleeps on
// (a futex, no event loop, no descriptor).
class TFutexWake
{
public:
    // Any thread: one more post; wakes the waiter.
    void Post()
    {
        FPosts.fetch_add(1, std::memory_order_release);
        (void)::syscall(SYS_futex, reinterpret_cast<std::uint32_t *>(&FPosts), FUTEX_WAKE_PRIVATE,
                        1, nullptr, nullptr, 0);
    }
    // The waiter: returns once the posts differ from ASeen, with their count.
    std::uint32_t WaitPast(std::uint32_t seen)
    {
        std::uint32_t posts = 0;
        while ((posts = FPosts.load(std::memory_order_acquire)) == seen)
            (void)::syscall(SYS_futex, reinterpret_cast<std::uint32_t *>(&FPosts),
                            FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
        return posts;
    }

private:
    static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
    std::atomic<std::uint32_t> FPosts{0};
};

// The floor's answers to the real server's messages: each "P" the same "ACK" frame made
// beforehand, the namespace joined and phase 5 started by hand, the figures read from "RTT".
// Process-wide CPU time and context switches (every thread of the floor counts).
class TFloorAnswerer
{
public:
    enum TStep { fsOn, fsDone, fsFailed };

    TFloorAnswerer(TFloorClient &client, TRoundTripFloorFigures &figures)
        : FClient(client), FFigures(figures)
    {
        FReadToSendUs.reserve(std::size_t(gSender.RealAckCount));
    }

    // Answers ATEXT, read by the read that returned at AReadAtNs.
    TStep Answer(const std::string &text, std::int64_t readAtNs)
    {
        if (text.compare(0, 13, "42/BENCH,[\"P\"") == 0) {
            if (!FClient.SendAll(FAck))
                return fsFailed;
            FReadToSendUs.push_back(double(SteadyNsNow() - readAtNs) / 1e3);
        } else if (text.compare(0, 15, "42/BENCH,[\"RTT\"") == 0) {
            const TJson event = TJson::parse(text.substr(text.find('[')), nullptr, false);
            if (event.is_discarded() || !event.is_array() || event.size() < 2
                || int(FReadToSendUs.size()) != gSender.RealAckCount)
                return fsFailed;
            FFigures.MedianUs = event[1].value("medianUs", 0.0);
            FFigures.P99Us = event[1].value("p99Us", 0.0);
            FFigures.Switches = (ContextSwitchesNow() - FSwitches0) / gSender.RealAckCount;
            FFigures.CpuUs = (CpuSecondsNow() - FCpu0) * 1e6 / gSender.RealAckCount;
            FFigures.ReadToSendUs = Median(FReadToSendUs);
            FFigures.IsValid = true;
            return fsDone;
        } else if (text.compare(0, 8, "40/BENCH") == 0) {
            FCpu0 = CpuSecondsNow();
            FSwitches0 = ContextSwitchesNow();
            if (!FClient.SendAll(MaskedTextFrame("42/BENCH,[\"START\",{\"phase\":5}]")))
                return fsFailed;
        } else if (!text.empty() && text[0] == '0') {
            if (!FClient.SendAll(MaskedTextFrame("40/BENCH,")))
                return fsFailed;
        } else if (text == "2") {
            if (!FClient.SendAll(MaskedTextFrame("3")))
                return fsFailed;
        }
        return fsOn;
    }

private:
    TFloorClient &FClient;
    TRoundTripFloorFigures &FFigures;
    const std::string FAck = MaskedTextFrame("42/BENCH,[\"ACK\",{}]");
    std::vector<double> FReadToSendUs;
    double FCpu0 = 0;
    double FSwitches0 = 0;
};

// The floor of the round trip: the real server's answered events (its phase 5 on the plain
// port), each "P" answered with the same "ACK" frame made beforehand, on this thread (pinned to
// the client CPUs as the whole program is) without any other.
TRoundTripFloorFigures RunRoundTripFloor()
{
    TRoundTripFloorFigures figures;
    TFloorClient client;
    if (!client.Connect(gSender.RealPort))
        return figures;
    TFloorAnswerer answerer(client, figures);
    for (;;) {
        const std::optional<std::string> message = client.NextMessage();
        if (!message)
            return figures;
        const TFloorAnswerer::TStep step = answerer.Answer(*message, client.LastReadNs());
        if (step != TFloorAnswerer::fsOn)
            return figures;
    }
}

// The same floor in two threads, as a client built like ours at its least: this thread reads
// (blocking) and hands each message over, unparsed, to a second thread on the same CPUs, which
// sleeps on the cheapest wake (TFutexWake) and answers as the one-thread floor does.
TRoundTripFloorFigures RunTwoThreadFloor()
{
    TRoundTripFloorFigures figures;
    TFloorClient client;
    if (!client.Connect(gSender.RealPort))
        return figures;
    TFloorAnswerer answerer(client, figures);
    std::mutex lock;
    std::vector<std::pair<std::string, std::int64_t>> box; // under the lock
    bool isReadEnded = false;                              // under the lock
    TFutexWake wake;
    std::thread writer([&] {
        std::vector<std::pair<std::string, std::int64_t>> taken;
        std::uint32_t seen = 0;
        for (;;) {
            seen = wake.WaitPast(seen);
            bool isEnded = false;
            {
                std::lock_guard guard(lock);
                taken.swap(box);
                isEnded = isReadEnded;
            }
            for (const auto &[text, readAtNs] : taken) {
                if (answerer.Answer(text, readAtNs) != TFloorAnswerer::fsOn) {
                    client.Shutdown(); // the reader's blocking read returns
                    return;
                }
            }
            taken.clear();
            if (isEnded)
                return;
        }
    });
    for (;;) {
        std::optional<std::string> message = client.NextMessage();
        {
            std::lock_guard guard(lock);
            if (message)
                box.emplace_back(std::move(*message), client.LastReadNs());
            else
                isReadEnded = true;
        }
        wake.Post();
        if (!message)
            break;
    }
    writer.join();
    return figures;
}

// The machine's own round trip, without Socket.IO or Node: a thread on the server CPUs sends
// 30-byte messages over a loopback TCP connection and times each until it is back, all reads
// and writes blocking. With AIsRing false this thread (on the client CPUs) echoes them: the
// round trip's two wake-ups. With AIsRing true this thread only reads and hands each message to
// a second thread on the client CPUs through a TFutexWake, which sends it back: three wake-ups,
// the least of a client whose reads and answers are on two threads. The median and p99
// microseconds; zeros when it could not run.
std::pair<double, double> MeasureLoopback(const QString &serverCpus, int samples, bool isRing)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0)
        return {};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0
        || ::listen(listener, 1) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(listener);
        return {};
    }
    constexpr std::size_t kBytes = 30;
    const int isOn = 1;
    auto readWhole = [](int descriptor, char *into) {
        std::size_t got = 0;
        while (got < kBytes) {
            const ssize_t n = ::recv(descriptor, into + got, kBytes - got, 0);
            if (n <= 0)
                return false;
            got += std::size_t(n);
        }
        return true;
    };
    std::vector<double> roundTrips;
    roundTrips.reserve(std::size_t(samples));
    std::thread timer([&] {
        (void)PinToCpus(serverCpus);
        const int descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
        if (descriptor < 0
            || ::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof(address))
                   != 0) {
            ::shutdown(listener, SHUT_RDWR); // the accept ends
            if (descriptor >= 0)
                ::close(descriptor);
            return;
        }
        {
            (void)::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &isOn, sizeof(isOn));
            char buffer[kBytes] = {};
            for (int i = 0; i < samples; ++i) {
                const std::int64_t sentAt = SteadyNsNow();
                if (::send(descriptor, buffer, kBytes, MSG_NOSIGNAL) != ssize_t(kBytes)
                    || !readWhole(descriptor, buffer))
                    break;
                roundTrips.push_back(double(SteadyNsNow() - sentAt) / 1e3);
            }
        }
        ::shutdown(descriptor, SHUT_RDWR); // the echo's read ends
        ::close(descriptor);
    });
    const int peer = ::accept(listener, nullptr, nullptr);
    if (peer >= 0) {
        (void)::setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &isOn, sizeof(isOn));
        char buffer[kBytes];
        if (!isRing) {
            while (readWhole(peer, buffer)
                   && ::send(peer, buffer, kBytes, MSG_NOSIGNAL) == ssize_t(kBytes)) {
            }
        } else {
            // One message in flight at a time: the buffer is the sender's once posted.
            TFutexWake wake;
            std::atomic<bool> isEnded{false};
            std::thread sender([&] {
                std::uint32_t seen = 0;
                for (;;) {
                    seen = wake.WaitPast(seen);
                    if (isEnded.load()
                        || ::send(peer, buffer, kBytes, MSG_NOSIGNAL) != ssize_t(kBytes))
                        return;
                }
            });
            while (readWhole(peer, buffer))
                wake.Post();
            isEnded = true;
            wake.Post();
            sender.join();
        }
        ::close(peer);
    }
    timer.join();
    ::close(listener);
    if (int(roundTrips.size()) != samples)
        return {};
    std::sort(roundTrips.begin(), roundTrips.end());
    return {Median(roundTrips), roundTrips[roundTrips.size() * 99 / 100]};
}

// Our client against the server that never reads: the peak growth of the resident memory
// while pings flood in, sampled every few milliseconds.
TNeverReadingFigures RunNeverReading()
{
    TNeverReadingFigures figures;
    figures.BaseRssMb = RssMbNow();
    figures.PeakRssMb = figures.BaseRssMb;
    TSocketIoClient client;
    client.SetName(QStringLiteral("Bench"));
    if (!client.Connect(QStringLiteral("http://127.0.0.1"), QString(),
                        static_cast<quint32>(gSender.NeverReadingPort), QStringLiteral("bench")))
        return figures;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kNeverReadingMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        figures.PeakRssMb = std::max(figures.PeakRssMb, RssMbNow());
        if (figures.PeakRssMb - figures.BaseRssMb > kNeverReadingStopMb)
            break;
        if (!client.Connected()) {
            figures.HasEnded = true;
            break;
        }
    }
    figures.Seconds = timer.elapsed() / 1000.0;
    figures.IsValid = true;
    client.Disconnect();
    return figures;
}

// The client's hand-over alone: a thread pinned like the I/O thread puts one event at a time into
// a channel woken as the client's is, and the GUI thread takes it; the next waits until it has.
THandOverFigures MeasureHandOver(int samples)
{
    THandOverFigures figures;
    auto channel = std::make_shared<TSocketIoChannel>();
    QObject receiver;
    QEventLoop loop;
    std::mutex lock;
    std::condition_variable taken;
    int takes = 0;
    std::atomic<double> putAt{0};
    std::vector<double> latencies;
    latencies.reserve(size_t(samples));
    channel->SetWakers(
        [&] {
            CallLater(&receiver, [&] {
                const double now = SteadyUsNow();
                std::vector<TSocketIoInbound> items = channel->TakeInbound();
                latencies.push_back(now - putAt.load());
                channel->CountOff(int(items.size()));
                channel->GiveBack(std::move(items));
                {
                    std::lock_guard guard(lock);
                    ++takes;
                }
                taken.notify_one();
                if (int(latencies.size()) == samples)
                    loop.quit();
            });
        },
        {});
    const double cpu0 = CpuSecondsNow();
    std::thread io([&] {
        std::vector<TSocketIoInbound> batch;
        for (int i = 0; i < samples; ++i) {
            TSocketIoInbound item;
            item.EventName = QStringLiteral("P");
            batch.push_back(std::move(item));
            putAt = SteadyUsNow();
            (void)channel->PutInbound(batch);
            std::unique_lock guard(lock);
            taken.wait(guard, [&] { return takes > i; });
        }
    });
    loop.exec();
    io.join();
    const double cpu = CpuSecondsNow() - cpu0;
    channel->SetWakers({}, {});
    std::sort(latencies.begin(), latencies.end());
    figures.MedianUs = Median(latencies);
    figures.P99Us = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    // Both threads' CPU per event, the wait for the take included (the stand-in's wake).
    figures.CpuUs = cpu / samples * 1e6;
    return figures;
}

// An event like the sender's: forty fields of numbers, short texts and flags, with a Korean
// memo filling it to ATotalBytes.
QByteArray BenchPacket(int totalBytes)
{
    TJson data = TJson::object();
    data["orderId"] = 41000000;
    for (int i = 1; i < 39; ++i) {
        const std::string name = "field" + std::to_string(i);
        if (i % 3 == 0)
            data[name] = 1767225600 + i;
        else if (i % 3 == 1)
            data[name] = "TEXT" + std::to_string(i);
        else
            data[name] = i % 2 == 0;
    }
    auto packet = [&](const std::string &memo) {
        data["memo"] = memo;
        return "42/BENCH," + QByteArray::fromStdString(TJson::array({"E", data}).dump());
    };
    const qsizetype bare = packet(std::string()).size();
    const qsizetype missing = std::max<qsizetype>(0, totalBytes - bare);
    std::string memo;
    for (qsizetype i = 0; i < missing / 3; ++i)
        memo += "문";
    memo.append(size_t(missing % 3), 'x');
    return packet(memo);
}

// An event of AOrders orders like the sender's (BenchPacket's data without the memo) in one
// array: many short texts, numbers and flags.
QByteArray OrdersPacket(int orders)
{
    const QByteArray one = BenchPacket(0);
    const QByteArray data = one.mid(one.indexOf(",{") + 1).chopped(1);
    QByteArray packet = "42/BENCH,[\"E\",[";
    for (int i = 0; i < orders; ++i) {
        if (i > 0)
            packet += ',';
        packet += data;
    }
    return packet + "]]";
}

// Above kMaxDocumentEventBytes: read as a stream.
QByteArray StreamedMemoPacket()
{
    return BenchPacket(400 * 1024);
}

template <class TRead> double MicrosecondsPer(int iterations, TRead &&read)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < iterations; ++i)
        read();
    return timer.nsecsElapsed() / 1e3 / iterations;
}

TParseFigures MeasureParsing()
{
    TParseFigures figures;
    for (const bool isLarge : {false, true}) {
        const QByteArray packet = BenchPacket(isLarge ? 200 * 1024 : 642);
        const std::string json = packet.mid(packet.indexOf(',') + 1).toStdString();
        const int iterations = isLarge ? 300 : 30000;
        double &ordered = isLarge ? figures.OrderedLargeUs : figures.OrderedSmallUs;
        double &ours = isLarge ? figures.OursLargeUs : figures.OursSmallUs;
        ordered = MicrosecondsPer(iterations, [&] {
            const TJson value = TJson::parse(json);
            benchmark::DoNotOptimize(value);
        });
        ours = MicrosecondsPer(iterations, [&] {
            const TSocketIoPacket parsed = ParseSocketIoText(packet);
            benchmark::DoNotOptimize(parsed);
        });
    }
    for (const bool isMemo : {true, false}) {
        const QByteArray packet = isMemo ? StreamedMemoPacket() : OrdersPacket(600);
        if (packet.size() <= kMaxDocumentEventBytes)
            std::fprintf(stderr, "the streamed event is no larger than the document reader's\n");
        const std::string json = packet.mid(packet.indexOf(',') + 1).toStdString();
        double &ordered = isMemo ? figures.OrderedStreamedMemoUs : figures.OrderedStreamedOrdersUs;
        double &ours = isMemo ? figures.OursStreamedMemoUs : figures.OursStreamedOrdersUs;
        ordered = ours = 1e12;
        for (int round = 0; round < 15; ++round) {
            ordered = std::min(ordered, MicrosecondsPer(20, [&] {
                                   const TJson value = TJson::parse(json);
                                   benchmark::DoNotOptimize(value);
                               }));
            ours = std::min(ours, MicrosecondsPer(20, [&] {
                                const TSocketIoPacket parsed = ParseSocketIoText(packet);
                                benchmark::DoNotOptimize(parsed);
                            }));
        }
    }
    return figures;
}

// " (least-greatest)" of one figure over the rounds, AScale times, with ADigits decimals.
std::string Spread(const std::vector<TFigures> &runs, double (*figure)(const TFigures &),
                   double scale = 1, int digits = 1)
{
    if (runs.empty())
        return {};
    double least = figure(runs.front()) * scale;
    double greatest = least;
    for (const TFigures &r : runs) {
        least = std::min(least, figure(r) * scale);
        greatest = std::max(greatest, figure(r) * scale);
    }
    char text[64];
    std::snprintf(text, sizeof text, " (%.*f-%.*f)", digits, least, digits, greatest);
    return text;
}

TFigures Medians(const std::vector<TFigures> &runs)
{
    TFigures m;
    m.IsValid = !runs.empty();
    auto of = [&](double TFigures::*field) {
        std::vector<double> values;
        for (const TFigures &r : runs)
            values.push_back(r.*field);
        return Median(values);
    };
    for (const TFigures &r : runs)
        m.IsValid = m.IsValid && r.IsValid;
    m.SmallSeconds = of(&TFigures::SmallSeconds);
    m.SmallCpuSeconds = of(&TFigures::SmallCpuSeconds);
    m.SmallContextSwitches = of(&TFigures::SmallContextSwitches);
    m.LargeSeconds = of(&TFigures::LargeSeconds);
    m.MedianUs = of(&TFigures::MedianUs);
    m.P99Us = of(&TFigures::P99Us);
    m.HandlerUs = of(&TFigures::HandlerUs);
    m.HandlerCpuUs = of(&TFigures::HandlerCpuUs);
    m.AckSwitches = of(&TFigures::AckSwitches);
    m.AckCpuUs = of(&TFigures::AckCpuUs);
    m.RealAckCpuUs = of(&TFigures::RealAckCpuUs);
    m.CpuSeconds = of(&TFigures::CpuSeconds);
    m.PeakRssMb = of(&TFigures::PeakRssMb);
    m.RealSeconds = of(&TFigures::RealSeconds);
    m.RealCpuSeconds = of(&TFigures::RealCpuSeconds);
    m.RealContextSwitches = of(&TFigures::RealContextSwitches);
    m.RealMedianUs = of(&TFigures::RealMedianUs);
    m.RealP99Us = of(&TFigures::RealP99Us);
    m.RealAckSwitches = of(&TFigures::RealAckSwitches);
    m.RealReadToSendUs = of(&TFigures::RealReadToSendUs);
    m.TlsMedianUs = of(&TFigures::TlsMedianUs);
    m.TlsP99Us = of(&TFigures::TlsP99Us);
    m.TlsAckSwitches = of(&TFigures::TlsAckSwitches);
    m.TlsAckCpuUs = of(&TFigures::TlsAckCpuUs);
    return m;
}

TFloorFigures FloorMedians(const std::vector<TFloorFigures> &runs)
{
    TFloorFigures m;
    m.IsValid = !runs.empty();
    std::vector<double> seconds;
    std::vector<double> cpu;
    for (const TFloorFigures &r : runs) {
        m.IsValid = m.IsValid && r.IsValid;
        seconds.push_back(r.Seconds);
        cpu.push_back(r.CpuSeconds);
    }
    m.Seconds = Median(seconds);
    m.CpuSeconds = Median(cpu);
    return m;
}

void ReportThroughput(benchmark::State &state, const TFigures &f, bool isSmall)
{
    const double seconds = isSmall ? f.SmallSeconds : f.LargeSeconds;
    const int count = isSmall ? gSender.SmallCount : gSender.LargeCount;
    const double bytes = count * (isSmall ? gSender.SmallBytes : gSender.LargeBytes);
    for (auto _ : state)
        state.SetIterationTime(seconds);
    if (!f.IsValid || seconds <= 0) {
        state.SkipWithError("no figures");
        return;
    }
    state.counters["events_per_s"] = count / seconds;
    state.counters["MB_per_s"] = bytes / seconds / 1e6;
    if (isSmall) {
        state.counters["cpu_us_per_event"] = f.SmallCpuSeconds / count * 1e6;
        state.counters["ctx_switches"] = f.SmallContextSwitches;
    }
}

void ReportRoundTrip(benchmark::State &state, const TFigures &f)
{
    for (auto _ : state)
        state.SetIterationTime(f.MedianUs / 1e6);
    state.counters["median_us"] = f.MedianUs;
    state.counters["p99_us"] = f.P99Us;
    state.counters["cpu_s"] = f.CpuSeconds;
    state.counters["peak_rss_MB"] = f.PeakRssMb;
}

double Ratio(double ours, double theirs)
{
    return theirs > 0 ? ours / theirs : 0;
}

void PrintRuns()
{
    std::printf("\nRounds (ours | Node): events/s, 200 KB MB/s, p99 us, CPU us/event\n");
    for (size_t i = 0; i < gOursRuns.size() && i < gNodeRuns.size(); ++i) {
        const TFigures &o = gOursRuns[i];
        const TFigures &n = gNodeRuns[i];
        auto eps = [](const TFigures &f) { return gSender.SmallCount / f.SmallSeconds; };
        auto mbs = [](const TFigures &f) {
            return gSender.LargeCount * gSender.LargeBytes / f.LargeSeconds / 1e6;
        };
        auto cpu = [](const TFigures &f) { return f.SmallCpuSeconds / gSender.SmallCount * 1e6; };
        std::printf("  %zu: %9.0f | %9.0f   %7.1f | %7.1f   %7.1f | %7.1f   %5.2f | %5.2f\n", i + 1,
                    eps(o), eps(n), mbs(o), mbs(n), o.P99Us, n.P99Us, cpu(o), cpu(n));
    }
    std::printf("Rounds against the real server (ours | Node): context switches, CPU us/event; "
                "ws floor events/s\n");
    for (size_t i = 0; i < gOursRuns.size() && i < gNodeRuns.size(); ++i) {
        const TFigures &o = gOursRuns[i];
        const TFigures &n = gNodeRuns[i];
        auto cpu = [](const TFigures &f) { return f.RealCpuSeconds / gSender.RealCount * 1e6; };
        const double floor = i < gFloorRuns.size() && gFloorRuns[i].Seconds > 0
                                 ? gSender.SmallCount / gFloorRuns[i].Seconds
                                 : 0;
        std::printf("  %zu: %9.0f | %9.0f   %5.2f | %5.2f   %9.0f\n", i + 1, o.RealContextSwitches,
                    n.RealContextSwitches, cpu(o), cpu(n), floor);
    }
    std::printf("Rounds of the real server's round trips (ours | Node | floor | two-thread floor): "
                "median us, switches per round trip; our read-to-send us; loopback ping-pong and "
                "ring us\n");
    for (size_t i = 0; i < gOursRuns.size() && i < gNodeRuns.size(); ++i) {
        const TFigures &o = gOursRuns[i];
        const TFigures &n = gNodeRuns[i];
        const TRoundTripFloorFigures floor =
            i < gRoundTripFloorRuns.size() ? gRoundTripFloorRuns[i] : TRoundTripFloorFigures();
        const TRoundTripFloorFigures twoThread =
            i < gTwoThreadFloorRuns.size() ? gTwoThreadFloorRuns[i] : TRoundTripFloorFigures();
        const double pingPong = i < gPingPongRuns.size() ? gPingPongRuns[i].first : 0;
        const double ring = i < gRingRuns.size() ? gRingRuns[i].first : 0;
        std::printf(
            "  %zu: %6.1f | %6.1f | %6.1f | %6.1f   %4.2f | %4.2f | %4.2f | %4.2f   %6.1f   "
            "%6.1f %6.1f\n",
            i + 1, o.RealMedianUs, n.RealMedianUs, floor.MedianUs, twoThread.MedianUs,
            o.RealAckSwitches, n.RealAckSwitches, floor.Switches, twoThread.Switches,
            o.RealReadToSendUs, pingPong, ring);
    }
}

// Against the real server a client that keeps pace with it wakes for each event (one TCP
// segment each); one that falls behind finds several events at each wake and switches less, so
// its count says as much about its pace as about its cost. A round keeps pace when it switched
// at least once for every other event.
bool KeepsPace(const TFigures &f)
{
    return f.RealContextSwitches >= 0.5 * gSender.RealCount;
}

// The median context switches of ARuns' rounds in one state; -1 when no round was in it.
double RealSwitchesWhere(const std::vector<TFigures> &runs, bool isKeepingPace)
{
    std::vector<double> values;
    for (const TFigures &r : runs)
        if (KeepsPace(r) == isKeepingPace)
            values.push_back(r.RealContextSwitches);
    return values.empty() ? -1 : Median(values);
}

// " (least-greatest)" of AValues with ADigits decimals.
std::string SpreadOf(std::vector<double> values, int digits)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    char text[64];
    std::snprintf(text, sizeof text, " (%.*f-%.*f)", digits, values.front(), digits, values.back());
    return text;
}

// One floor's figures over the rounds, each figure's values in round order; empty when a round
// of it failed.
struct TFloorSeries
{
    std::vector<double> Medians;
    std::vector<double> P99s;
    std::vector<double> Switches;
    std::vector<double> Cpus;
    std::vector<double> ReadToSends;
    // Its median over Node's and ours over it, within each round.
    std::vector<double> ToNode;
    std::vector<double> OursTo;
};

TFloorSeries SeriesOf(const std::vector<TRoundTripFloorFigures> &runs)
{
    TFloorSeries series;
    for (size_t i = 0; i < runs.size(); ++i) {
        const TRoundTripFloorFigures &f = runs[i];
        if (!f.IsValid)
            return {};
        series.Medians.push_back(f.MedianUs);
        series.P99s.push_back(f.P99Us);
        series.Switches.push_back(f.Switches);
        series.Cpus.push_back(f.CpuUs);
        series.ReadToSends.push_back(f.ReadToSendUs);
        if (i < gOursRuns.size() && i < gNodeRuns.size()) {
            series.ToNode.push_back(Ratio(f.MedianUs, gNodeRuns[i].RealMedianUs));
            series.OursTo.push_back(Ratio(gOursRuns[i].RealMedianUs, f.MedianUs));
        }
    }
    return series;
}

// The round trip beside its floors: what the server, the kernel and the wake-ups take whatever
// the client, what the second thread of a client built in two costs at its least, and how much
// of ours is the client's own (from the read returning the event to the send of its answer
// returning).
void PrintRoundTripFloor()
{
    const TFloorSeries one = SeriesOf(gRoundTripFloorRuns);
    const TFloorSeries two = SeriesOf(gTwoThreadFloorRuns);
    if (one.Medians.empty() || two.Medians.empty()) {
        std::printf("  round trip floors   no figures (a round of a floor failed)\n");
        return;
    }
    const double floor = Median(one.Medians);
    const double twoFloor = Median(two.Medians);
    auto printFloor = [&](const char *label, const TFloorSeries &f, const char *what) {
        const double median = Median(f.Medians);
        std::printf("  %-19s %10.1f%s us, p99 %.1f%s us: ours / it %.2f, it / Node %.2f (%s)\n",
                    label, median, SpreadOf(f.Medians, 1).c_str(), Median(f.P99s),
                    SpreadOf(f.P99s, 1).c_str(), Ratio(gOurs.RealMedianUs, median),
                    Ratio(median, gNode.RealMedianUs), what);
        std::printf("    within each round: it / Node %.2f%s, ours / it %.2f%s; switches/round "
                    "trip %.2f%s, CPU %.1f%s us, read to answer sent %.1f%s us\n",
                    Median(f.ToNode), SpreadOf(f.ToNode, 2).c_str(), Median(f.OursTo),
                    SpreadOf(f.OursTo, 2).c_str(), Median(f.Switches),
                    SpreadOf(f.Switches, 2).c_str(), Median(f.Cpus), SpreadOf(f.Cpus, 1).c_str(),
                    Median(f.ReadToSends), SpreadOf(f.ReadToSends, 1).c_str());
    };
    printFloor("round trip floor", one, "one thread, blocking reads, the answer framed beforehand");
    printFloor("two-thread floor", two,
               "the same, read on one thread and answered on a second woken by a futex");
    std::vector<double> oursToNode;
    for (size_t i = 0; i < gOursRuns.size() && i < gNodeRuns.size(); ++i)
        oursToNode.push_back(Ratio(gOursRuns[i].RealMedianUs, gNodeRuns[i].RealMedianUs));
    std::printf("    within each round: ours / Node %.2f%s (medians of the rounds' ratios)\n",
                Median(oursToNode), SpreadOf(oursToNode, 2).c_str());
    auto ackSwitches = [](const TFigures &f) { return f.RealAckSwitches; };
    std::printf("  switches/round trip %10.2f%s / %10.2f%s (the process, every thread)\n",
                gOurs.RealAckSwitches, Spread(gOursRuns, ackSwitches, 1, 2).c_str(),
                gNode.RealAckSwitches, Spread(gNodeRuns, ackSwitches, 1, 2).c_str());
    std::vector<double> pingPongs;
    std::vector<double> pingPongP99s;
    for (const auto &[median, p99] : gPingPongRuns) {
        pingPongs.push_back(median);
        pingPongP99s.push_back(p99);
    }
    std::vector<double> rings;
    std::vector<double> ringP99s;
    for (const auto &[median, p99] : gRingRuns) {
        rings.push_back(median);
        ringP99s.push_back(p99);
    }
    const double pingPong = Median(pingPongs);
    const double ring = Median(rings);
    std::printf("  loopback TCP ping-pong %7.1f%s us, p99 %.1f%s us: floor / it %.2f, Node / it "
                "%.2f (a thread on the server CPUs timing 30 B echoed by one on the client CPUs, "
                "no Socket.IO, no Node)\n",
                pingPong, SpreadOf(pingPongs, 1).c_str(), Median(pingPongP99s),
                SpreadOf(pingPongP99s, 1).c_str(), Ratio(floor, pingPong),
                Ratio(gNode.RealMedianUs, pingPong));
    std::printf("  loopback TCP ring   %10.1f%s us, p99 %.1f%s us: two-thread floor / it %.2f, "
                "it / ping-pong %.2f (the echo read on one thread of the client CPUs and sent by "
                "a second, woken by a futex)\n",
                ring, SpreadOf(rings, 1).c_str(), Median(ringP99s), SpreadOf(ringP99s, 1).c_str(),
                Ratio(twoFloor, ring), Ratio(ring, pingPong));
    std::printf(
        "    floor less the ping-pong %.1f us, two-thread floor less the ring %.1f us: what "
        "the Node server takes beyond a bare echo, which no client removes\n",
        floor - pingPong, twoFloor - ring);
    auto readToSend = [](const TFigures &f) { return f.RealReadToSendUs; };
    std::printf("  read to answer sent %10.1f%s us of ours; the rest of the round trip, the "
                "server, the kernel and the wake-ups: %.1f us with ours, %.1f us with the floor, "
                "%.1f us with the two-thread floor\n",
                gOurs.RealReadToSendUs, Spread(gOursRuns, readToSend).c_str(),
                gOurs.RealMedianUs - gOurs.RealReadToSendUs, floor - Median(one.ReadToSends),
                twoFloor - Median(two.ReadToSends));
}

void PrintRatios()
{
    const double oursSmall = gSender.SmallCount / gOurs.SmallSeconds;
    const double nodeSmall = gSender.SmallCount / gNode.SmallSeconds;
    const double oursLarge = gSender.LargeCount * gSender.LargeBytes / gOurs.LargeSeconds / 1e6;
    const double nodeLarge = gSender.LargeCount * gSender.LargeBytes / gNode.LargeSeconds / 1e6;
    const double oursCpu = gOurs.SmallCpuSeconds / gSender.SmallCount * 1e6;
    const double nodeCpu = gNode.SmallCpuSeconds / gSender.SmallCount * 1e6;
    auto smallRate = [](const TFigures &f) { return gSender.SmallCount / f.SmallSeconds; };
    auto largeRate = [](const TFigures &f) {
        return gSender.LargeCount * gSender.LargeBytes / f.LargeSeconds / 1e6;
    };
    auto median = [](const TFigures &f) { return f.MedianUs; };
    auto p99 = [](const TFigures &f) { return f.P99Us; };
    auto smallCpu = [](const TFigures &f) { return f.SmallCpuSeconds / gSender.SmallCount; };
    auto smallSwitches = [](const TFigures &f) { return f.SmallContextSwitches; };
    auto peakRss = [](const TFigures &f) { return f.PeakRssMb; };
    std::printf("\nSocket.IO client, ours / Node socket.io-client (medians of %zu rounds, the "
                "spread of the rounds in brackets, same sender)\n",
                gOursRuns.size());
    std::printf("  642 B events/s      %10.0f%s / %10.0f%s   ratio %.2f (target >= 1.5)\n",
                oursSmall, Spread(gOursRuns, smallRate, 1, 0).c_str(), nodeSmall,
                Spread(gNodeRuns, smallRate, 1, 0).c_str(), Ratio(oursSmall, nodeSmall));
    std::printf("  200 KB MB/s         %10.1f%s / %10.1f%s   ratio %.2f (target >= 1.5)\n",
                oursLarge, Spread(gOursRuns, largeRate).c_str(), nodeLarge,
                Spread(gNodeRuns, largeRate).c_str(), Ratio(oursLarge, nodeLarge));
    std::printf("  round trip median   %10.1f%s / %10.1f%s us ratio %.2f (lower is better)\n",
                gOurs.MedianUs, Spread(gOursRuns, median).c_str(), gNode.MedianUs,
                Spread(gNodeRuns, median).c_str(), Ratio(gOurs.MedianUs, gNode.MedianUs));
    std::printf("  round trip p99      %10.1f%s / %10.1f%s us ratio %.2f (target <= 0.7)\n",
                gOurs.P99Us, Spread(gOursRuns, p99).c_str(), gNode.P99Us,
                Spread(gNodeRuns, p99).c_str(), Ratio(gOurs.P99Us, gNode.P99Us));
    auto ackSwitches = [](const TFigures &f) { return f.AckSwitches; };
    std::printf("  switches/round trip %10.2f%s / %10.2f%s      (the client's threads waiting in "
                "turn)\n",
                gOurs.AckSwitches, Spread(gOursRuns, ackSwitches, 1, 2).c_str(), gNode.AckSwitches,
                Spread(gNodeRuns, ackSwitches, 1, 2).c_str());
    auto handler = [](const TFigures &f) { return f.HandlerUs; };
    auto handlerCpu = [](const TFigures &f) { return f.HandlerCpuUs; };
    std::printf("    of ours: the answering handler on the GUI thread (emit included) %.1f%s us "
                "wall, %.1f%s us CPU\n",
                gOurs.HandlerUs, Spread(gOursRuns, handler).c_str(), gOurs.HandlerCpuUs,
                Spread(gOursRuns, handlerCpu).c_str());
    auto ackCpu = [](const TFigures &f) { return f.AckCpuUs; };
    auto realAckCpu = [](const TFigures &f) { return f.RealAckCpuUs; };
    std::printf("    of ours: the process's CPU per round trip, both threads, %.1f%s us (the real "
                "server's round trips %.1f%s us)\n",
                gOurs.AckCpuUs, Spread(gOursRuns, ackCpu).c_str(), gOurs.RealAckCpuUs,
                Spread(gOursRuns, realAckCpu).c_str());
    if (!gHandOverRuns.empty()) {
        std::vector<double> medians;
        std::vector<double> p99s;
        std::vector<double> cpus;
        for (const THandOverFigures &h : gHandOverRuns) {
            medians.push_back(h.MedianUs);
            p99s.push_back(h.P99Us);
            cpus.push_back(h.CpuUs);
        }
        auto spread = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            char text[64];
            std::snprintf(text, sizeof text, " (%.1f-%.1f)", v.front(), v.back());
            return std::string(text);
        };
        std::printf(
            "    the hand-over from the I/O thread to the GUI thread alone, one way: median "
            "%.1f%s us, p99 %.1f%s us, CPU of both threads %.1f%s us\n",
            Median(medians), spread(medians).c_str(), Median(p99s), spread(p99s).c_str(),
            Median(cpus), spread(cpus).c_str());
    }
    std::printf("  CPU per 642 B event %10.2f%s / %10.2f%s us ratio %.2f (target <= 1)\n", oursCpu,
                Spread(gOursRuns, smallCpu, 1e6, 2).c_str(), nodeCpu,
                Spread(gNodeRuns, smallCpu, 1e6, 2).c_str(), Ratio(oursCpu, nodeCpu));
    std::printf("  context switches    %10.0f%s / %10.0f%s      (642 B phase)\n",
                gOurs.SmallContextSwitches, Spread(gOursRuns, smallSwitches, 1, 0).c_str(),
                gNode.SmallContextSwitches, Spread(gNodeRuns, smallSwitches, 1, 0).c_str());
    std::printf("  peak RSS MB         %10.1f%s / %10.1f%s\n", gOurs.PeakRssMb,
                Spread(gOursRuns, peakRss).c_str(), gNode.PeakRssMb,
                Spread(gNodeRuns, peakRss).c_str());

    const TFloorFigures floor = FloorMedians(gFloorRuns);
    const double floorSmall = floor.Seconds > 0 ? gSender.SmallCount / floor.Seconds : 0;
    const double oursRealCpu = gOurs.RealCpuSeconds / gSender.RealCount * 1e6;
    const double nodeRealCpu = gNode.RealCpuSeconds / gSender.RealCount * 1e6;
    auto realSwitches = [](const TFigures &f) { return f.RealContextSwitches; };
    auto realCpu = [](const TFigures &f) { return f.RealCpuSeconds / gSender.RealCount; };
    auto realRate = [](const TFigures &f) { return gSender.RealCount / f.RealSeconds; };
    std::printf("\nBeside the floor and against a real Socket.IO server (%d events, one per TCP "
                "segment)\n",
                gSender.RealCount);
    std::printf("  pre-framed events/s %10.0f / %10.0f   ratio %.2f to the ws byte-compare floor "
                "(target >= 1.0)\n",
                oursSmall, floorSmall, Ratio(oursSmall, floorSmall));
    std::printf("  context switches    %10.0f%s / %10.0f%s   ratio %.2f to Node (target <= 1.0)\n",
                gOurs.RealContextSwitches, Spread(gOursRuns, realSwitches, 1, 0).c_str(),
                gNode.RealContextSwitches, Spread(gNodeRuns, realSwitches, 1, 0).c_str(),
                Ratio(gOurs.RealContextSwitches, gNode.RealContextSwitches));
    // Node's count in each of its states.
    for (const bool isKeepingPace : {true, false}) {
        const double node = RealSwitchesWhere(gNodeRuns, isKeepingPace);
        if (node < 0) {
            std::printf("    Node %-17s       none of %zu rounds\n",
                        isKeepingPace ? "keeping pace:" : "falling behind:", gNodeRuns.size());
            continue;
        }
        std::vector<TFigures> inState;
        std::copy_if(gNodeRuns.begin(), gNodeRuns.end(), std::back_inserter(inState),
                     [&](const TFigures &f) { return KeepsPace(f) == isKeepingPace; });
        std::printf("    Node %-17s %10.0f%s (%zu of %zu rounds)   ratio %.2f of ours to it\n",
                    isKeepingPace ? "keeping pace:" : "falling behind:", node,
                    Spread(inState, realSwitches, 1, 0).c_str(), inState.size(), gNodeRuns.size(),
                    Ratio(gOurs.RealContextSwitches, node));
    }
    std::printf(
        "    ours kept pace in %zu of %zu rounds\n",
        static_cast<std::size_t>(std::count_if(gOursRuns.begin(), gOursRuns.end(), KeepsPace)),
        gOursRuns.size());
    std::printf("  CPU per event       %10.2f%s / %10.2f%s us ratio %.2f to Node (target <= 0.5)\n",
                oursRealCpu, Spread(gOursRuns, realCpu, 1e6, 2).c_str(), nodeRealCpu,
                Spread(gNodeRuns, realCpu, 1e6, 2).c_str(), Ratio(oursRealCpu, nodeRealCpu));
    auto realMedian = [](const TFigures &f) { return f.RealMedianUs; };
    auto realP99 = [](const TFigures &f) { return f.RealP99Us; };
    std::printf("  round trip median   %10.1f%s / %10.1f%s us ratio %.2f (target <= 0.75)\n",
                gOurs.RealMedianUs, Spread(gOursRuns, realMedian).c_str(), gNode.RealMedianUs,
                Spread(gNodeRuns, realMedian).c_str(),
                Ratio(gOurs.RealMedianUs, gNode.RealMedianUs));
    std::printf("  round trip p99      %10.1f%s / %10.1f%s us ratio %.2f\n", gOurs.RealP99Us,
                Spread(gOursRuns, realP99).c_str(), gNode.RealP99Us,
                Spread(gNodeRuns, realP99).c_str(), Ratio(gOurs.RealP99Us, gNode.RealP99Us));
    PrintRoundTripFloor();
    std::printf("  events/s            %10.0f%s / %10.0f%s   (the server's pace)\n",
                gSender.RealCount / gOurs.RealSeconds, Spread(gOursRuns, realRate, 1, 0).c_str(),
                gSender.RealCount / gNode.RealSeconds, Spread(gNodeRuns, realRate, 1, 0).c_str());

    auto tlsMedian = [](const TFigures &f) { return f.TlsMedianUs; };
    auto tlsP99 = [](const TFigures &f) { return f.TlsP99Us; };
    auto tlsSwitches = [](const TFigures &f) { return f.TlsAckSwitches; };
    auto tlsCpu = [](const TFigures &f) { return f.TlsAckCpuUs; };
    std::printf("\nOver TLS, the real server's %d answered events (its HTTPS port, the test CA)\n",
                gSender.RealAckCount);
    std::printf("  round trip median   %10.1f%s / %10.1f%s us ratio %.2f\n", gOurs.TlsMedianUs,
                Spread(gOursRuns, tlsMedian).c_str(), gNode.TlsMedianUs,
                Spread(gNodeRuns, tlsMedian).c_str(), Ratio(gOurs.TlsMedianUs, gNode.TlsMedianUs));
    std::printf("  round trip p99      %10.1f%s / %10.1f%s us ratio %.2f\n", gOurs.TlsP99Us,
                Spread(gOursRuns, tlsP99).c_str(), gNode.TlsP99Us,
                Spread(gNodeRuns, tlsP99).c_str(), Ratio(gOurs.TlsP99Us, gNode.TlsP99Us));
    std::printf("  switches/round trip %10.2f%s / %10.2f%s\n", gOurs.TlsAckSwitches,
                Spread(gOursRuns, tlsSwitches, 1, 2).c_str(), gNode.TlsAckSwitches,
                Spread(gNodeRuns, tlsSwitches, 1, 2).c_str());
    std::printf("  CPU per round trip  %10.1f%s / %10.1f%s us ratio %.2f (the process, every "
                "thread)\n",
                gOurs.TlsAckCpuUs, Spread(gOursRuns, tlsCpu, 1, 1).c_str(), gNode.TlsAckCpuUs,
                Spread(gNodeRuns, tlsCpu, 1, 1).c_str(),
                Ratio(gOurs.TlsAckCpuUs, gNode.TlsAckCpuUs));
}

void PrintParsing()
{
    std::printf("\nReading one event's JSON (ordered reader alone / the client's packet reader)\n");
    std::printf("  640 B event         %10.2f / %10.2f us ratio %.2f\n", gParse.OrderedSmallUs,
                gParse.OursSmallUs, Ratio(gParse.OursSmallUs, gParse.OrderedSmallUs));
    std::printf("  200 KB event        %10.1f / %10.1f us ratio %.2f\n", gParse.OrderedLargeUs,
                gParse.OursLargeUs, Ratio(gParse.OursLargeUs, gParse.OrderedLargeUs));
    std::printf(
        "Above %lld KB, read as a stream (the fastest of 15 rounds, the two taking turns)\n",
        static_cast<long long>(kMaxDocumentEventBytes / 1024));
    std::printf("  400 KB memo         %10.1f / %10.1f us ratio %.2f\n",
                gParse.OrderedStreamedMemoUs, gParse.OursStreamedMemoUs,
                Ratio(gParse.OursStreamedMemoUs, gParse.OrderedStreamedMemoUs));
    std::printf("  600 orders          %10.1f / %10.1f us ratio %.2f\n",
                gParse.OrderedStreamedOrdersUs, gParse.OursStreamedOrdersUs,
                Ratio(gParse.OursStreamedOrdersUs, gParse.OrderedStreamedOrdersUs));
}

void PrintNeverReading()
{
    if (!gNeverReading.IsValid) {
        std::printf("\nNever-reading server: no figures\n");
        return;
    }
    std::printf("\nAgainst a server that never reads (pings flooding in for %.1f s): resident "
                "memory %.1f MB before, %.1f MB at the peak (+%.1f MB)%s\n",
                gNeverReading.Seconds, gNeverReading.BaseRssMb, gNeverReading.PeakRssMb,
                gNeverReading.PeakRssMb - gNeverReading.BaseRssMb,
                gNeverReading.HasEnded ? "; the connection ended" : "");
}

// Starts a Node server script of testserver/ on the server CPUs and reads its "LISTENING" line
// of at least AWords words; empty when it did not start.
QStringList StartServer(QProcess &process, const QString &script, const QString &cpus,
                        const QByteArray &scale, int words, const QStringList &extraArgs = {})
{
    process.setWorkingDirectory(TestServerDir());
    QStringList args{QStringLiteral("-c"), cpus, QStringLiteral("node"), script};
    if (!scale.isEmpty())
        args << QStringLiteral("--scale") << QString::fromLatin1(scale);
    args << extraArgs;
    process.start(QStringLiteral("taskset"), args);
    if (!process.waitForReadyRead(30000)) {
        std::fprintf(stderr, "%s did not start\n", qPrintable(script));
        return {};
    }
    const QStringList line = QString::fromLatin1(process.readLine().trimmed()).split(' ');
    if (line.size() < words || line[0] != QLatin1String("LISTENING")) {
        std::fprintf(stderr, "unexpected output of %s\n", qPrintable(script));
        return {};
    }
    return line;
}

} // namespace

int main(int argc, char **argv)
{
    const QString serverCpus =
        qEnvironmentVariable("DALVENOR_BENCH_SERVER_CPUS", QStringLiteral("0-3"));
    const QString clientCpus =
        qEnvironmentVariable("DALVENOR_BENCH_CLIENT_CPUS", QStringLiteral("4-7"));
    // Before any thread exists, so the I/O thread and the Node client inherit it.
    if (!PinToCpus(clientCpus))
        std::fprintf(stderr, "could not pin to CPUs %s\n", qPrintable(clientCpus));
    QCoreApplication app(argc, argv);
    if (const int reads = qEnvironmentVariableIntValue("DALVENOR_BENCH_STREAMED_READS")) {
        const QByteArray packet = reads > 0 ? StreamedMemoPacket() : OrdersPacket(600);
        bool isRead = true;
        for (int i = 0; i < std::abs(reads); ++i)
            isRead = isRead && ParseSocketIoText(packet).Kind == TSocketIoPacketKind::spkEvent;
        return isRead ? 0 : 1;
    }
    if (qEnvironmentVariableIntValue("DALVENOR_BENCH_PARSE_ONLY") == 1) {
        gParse = MeasureParsing();
        PrintParsing();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    const int repeat = std::max(3, qEnvironmentVariableIntValue("DALVENOR_BENCH_REPEAT"));

    const QByteArray scale = qgetenv("DALVENOR_BENCH_SCALE");
    QProcess sender;
    const QStringList words =
        StartServer(sender, QStringLiteral("bench/socketio_sender.js"), serverCpus, scale, 9);
    if (words.isEmpty())
        return 1;
    gSender.Port = words[1].toInt();
    gSender.SmallCount = words[2].toInt();
    gSender.SmallBytes = (words[3].toDouble() + words[4].toDouble()) / 2;
    gSender.LargeCount = words[5].toInt();
    gSender.LargeBytes = words[6].toDouble();
    gSender.AckCount = words[7].toInt();
    gSender.NeverReadingPort = words[8].toInt();

    QProcess real;
    const QStringList realWords = StartServer(
        real, QStringLiteral("bench/socketio_real_server.js"), serverCpus, scale, 5,
        {QStringLiteral("--tls"), QDir(TestServerDir()).absoluteFilePath(QStringLiteral("certs"))});
    if (realWords.isEmpty())
        return 1;
    gSender.RealPort = realWords[1].toInt();
    gSender.RealCount = realWords[2].toInt();
    gSender.RealAckCount = realWords[3].toInt();
    gSender.TlsPort = realWords[4].toInt();

    const int profile = qEnvironmentVariableIntValue("DALVENOR_BENCH_PROFILE");
    const bool isProfiling = profile != 0;
    if (!isProfiling)
        gParse = MeasureParsing();
    // Interleaved, each client first in every other round.
    for (int round = 0; round < repeat; ++round) {
        if (isProfiling) {
            gOursRuns.push_back(RunOurClient(profile == 2   ? TOurPhases::opPreFramed
                                             : profile == 3 ? TOurPhases::opRoundTrips
                                                            : TOurPhases::opAll));
            continue;
        }
        // The round trip's floors between the two clients.
        if (round % 2 == 0) {
            gOursRuns.push_back(RunOurClient());
            gRoundTripFloorRuns.push_back(RunRoundTripFloor());
            gTwoThreadFloorRuns.push_back(RunTwoThreadFloor());
            gNodeRuns.push_back(RunNodeClient());
        } else {
            gNodeRuns.push_back(RunNodeClient());
            gTwoThreadFloorRuns.push_back(RunTwoThreadFloor());
            gRoundTripFloorRuns.push_back(RunRoundTripFloor());
            gOursRuns.push_back(RunOurClient());
        }
        gFloorRuns.push_back(RunWsFloor());
        gPingPongRuns.push_back(MeasureLoopback(serverCpus, gSender.RealAckCount, false));
        gRingRuns.push_back(MeasureLoopback(serverCpus, gSender.RealAckCount, true));
        gHandOverRuns.push_back(MeasureHandOver(2000));
    }
    gOurs = Medians(gOursRuns);
    gNode = Medians(gNodeRuns);
    if (!isProfiling)
        gNeverReading = RunNeverReading();
    for (QProcess *server : {&sender, &real}) {
        server->closeWriteChannel();
        if (!server->waitForFinished(5000))
            server->kill();
    }

    benchmark::RegisterBenchmark("SocketIo/Ours/Events640B",
                                 [](benchmark::State &s) { ReportThroughput(s, gOurs, true); })
        ->Iterations(1)
        ->UseManualTime();
    benchmark::RegisterBenchmark("SocketIo/Node/Events640B",
                                 [](benchmark::State &s) { ReportThroughput(s, gNode, true); })
        ->Iterations(1)
        ->UseManualTime();
    benchmark::RegisterBenchmark("SocketIo/Ours/Events200KB",
                                 [](benchmark::State &s) { ReportThroughput(s, gOurs, false); })
        ->Iterations(1)
        ->UseManualTime();
    benchmark::RegisterBenchmark("SocketIo/Node/Events200KB",
                                 [](benchmark::State &s) { ReportThroughput(s, gNode, false); })
        ->Iterations(1)
        ->UseManualTime();
    benchmark::RegisterBenchmark("SocketIo/Ours/AckRoundTrip",
                                 [](benchmark::State &s) { ReportRoundTrip(s, gOurs); })
        ->Iterations(1)
        ->UseManualTime();
    benchmark::RegisterBenchmark("SocketIo/Node/AckRoundTrip",
                                 [](benchmark::State &s) { ReportRoundTrip(s, gNode); })
        ->Iterations(1)
        ->UseManualTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gOurs.IsValid && gNode.IsValid) {
        PrintRuns();
        PrintRatios();
    }
    if (profile == 3)
        for (const TFigures &f : gOursRuns)
            std::printf("the real server's round trips: median %.1f us, p99 %.1f us, %.2f context "
                        "switches and %.1f us CPU each, read to answer sent %.1f us\n",
                        f.RealMedianUs, f.RealP99Us, f.RealAckSwitches, f.RealAckCpuUs,
                        f.RealReadToSendUs);
    else if (isProfiling)
        for (const TFigures &f : gOursRuns)
            std::printf("pre-framed events/s %9.0f, CPU us/event %5.2f, context switches %6.0f; "
                        "round trip median %.1f us (the real server's %.1f us), %.2f context "
                        "switches and %.1f us CPU each (the real server's %.1f us), the answering "
                        "handler %.1f us; over TLS %.1f us, %.2f switches, %.1f us CPU\n",
                        gSender.SmallCount / f.SmallSeconds,
                        f.SmallCpuSeconds / gSender.SmallCount * 1e6, f.SmallContextSwitches,
                        f.MedianUs, f.RealMedianUs, f.AckSwitches, f.AckCpuUs, f.RealAckCpuUs,
                        f.HandlerUs, f.TlsMedianUs, f.TlsAckSwitches, f.TlsAckCpuUs);
    PrintParsing();
    PrintNeverReading();
    return gOurs.IsValid && (isProfiling || gNode.IsValid) ? 0 : 1;
}
