// Socket.IO client throughput and latency, ours beside the npm socket.io-client in Node, against
// one sender that is not the limit (testserver/bench/socketio_sender.js writes pre-encoded
// packets). Phases: 200,000 events of about 600 bytes (ASCII and Korean), 200 events of about
// 200 KB, 10,000 events one at a time each answered by the client. Our figures count events
// delivered to the handler on the GUI thread. Prints the ratios at the end.
// Set DALVENOR_BENCH_SCALE=N to divide every count (quick runs).

#include "UDataAccess.SocketIOClients.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using TJson = nlohmann::ordered_json;

constexpr int kPhaseTimeoutMs = 300000;

struct TSenderInfo
{
    int Port = 0;
    int SmallCount = 0;
    double SmallBytes = 0; // average packet text size
    int LargeCount = 0;
    double LargeBytes = 0;
    int AckCount = 0;
};

struct TFigures
{
    bool IsValid = false;
    double SmallSeconds = 0;
    double LargeSeconds = 0;
    double MedianUs = 0;
    double P99Us = 0;
    double CpuSeconds = 0;
    double PeakRssMb = 0;
    double BaseRssMb = 0; // the process before the client existed (ours only)
};

TSenderInfo gSender;
TFigures gOurs;
TFigures gNode;

QString TestServerDir()
{
    const QByteArray root = qgetenv("DALVENOR_SOURCE_DIR");
    const QString source = root.isEmpty()
                               ? QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/.."
                               : QString::fromLocal8Bit(root);
    return QDir(source).absoluteFilePath(QStringLiteral("testserver"));
}

double CpuSecondsNow()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double PeakRssMbNow()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

TFigures RunOurClient()
{
    TFigures figures;
    figures.BaseRssMb = PeakRssMbNow();
    TSocketIoClient client;
    client.SetName(QStringLiteral("Bench"));
    QEventLoop loop;
    int count = 0;
    int target = 0;
    bool isTimedOut = false;
    client.OnSocketIoConnected = [](TSocketIoClient *sender) {
        sender->JoinNamespace(QStringLiteral("BENCH"), QString());
    };
    client.OnSocketIoNamespaceJoined = [&](TSocketIoClient *, const QString &) { loop.quit(); };
    client.OnSocketIoEvent = [&](TSocketIoClient *sender, const QString &ns, const QString &name,
                                 const QString &data) {
        if (name == QLatin1String("P")) {
            sender->Emit(ns, QStringLiteral("ACK"), data);
        } else if (name == QLatin1String("RTT")) {
            const TJson rtt = TJson::parse(data.toStdString());
            figures.MedianUs = rtt["medianUs"].get<double>();
            figures.P99Us = rtt["p99Us"].get<double>();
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

    if (!client.Connect(QStringLiteral("http://127.0.0.1"), QString(),
                        static_cast<quint32>(gSender.Port), QStringLiteral("bench")))
        return figures;
    runLoop();
    const double cpu0 = CpuSecondsNow();
    figures.SmallSeconds = runPhase(1, gSender.SmallCount);
    figures.LargeSeconds = runPhase(2, gSender.LargeCount);
    runPhase(3, gSender.AckCount + 1);
    figures.CpuSeconds = CpuSecondsNow() - cpu0;
    figures.PeakRssMb = PeakRssMbNow();
    figures.IsValid = !isTimedOut;
    client.Disconnect();
    return figures;
}

TFigures RunNodeClient()
{
    TFigures figures;
    QProcess node;
    node.setWorkingDirectory(TestServerDir());
    node.start(QStringLiteral("node"),
               {QStringLiteral("bench/socketio_node_client.js"), QString::number(gSender.Port),
                QString::number(gSender.SmallCount), QString::number(gSender.LargeCount),
                QString::number(gSender.AckCount)});
    if (!node.waitForFinished(kPhaseTimeoutMs * 3) || node.exitCode() != 0) {
        std::fprintf(stderr, "node client failed: %s\n", node.readAllStandardError().constData());
        node.kill();
        return figures;
    }
    const TJson result = TJson::parse(node.readAllStandardOutput().trimmed().toStdString());
    figures.SmallSeconds = result["smallSeconds"].get<double>();
    figures.LargeSeconds = result["largeSeconds"].get<double>();
    figures.MedianUs = result["medianUs"].get<double>();
    figures.P99Us = result["p99Us"].get<double>();
    figures.CpuSeconds = result["cpuSeconds"].get<double>();
    figures.PeakRssMb = result["peakRssKb"].get<double>() / 1024.0;
    figures.IsValid = true;
    return figures;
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

void PrintRatios()
{
    const double oursSmall = gSender.SmallCount / gOurs.SmallSeconds;
    const double nodeSmall = gSender.SmallCount / gNode.SmallSeconds;
    const double oursLarge = gSender.LargeCount * gSender.LargeBytes / gOurs.LargeSeconds / 1e6;
    const double nodeLarge = gSender.LargeCount * gSender.LargeBytes / gNode.LargeSeconds / 1e6;
    std::printf("\nSocket.IO client, ours / Node socket.io-client (same sender, same run)\n");
    std::printf("  600 B events/s      %10.0f / %10.0f   ratio %.2f (target >= 1)\n", oursSmall,
                nodeSmall, Ratio(oursSmall, nodeSmall));
    std::printf("  600 B MB/s          %10.1f / %10.1f   ratio %.2f (target >= 1)\n",
                oursSmall * gSender.SmallBytes / 1e6, nodeSmall * gSender.SmallBytes / 1e6,
                Ratio(oursSmall, nodeSmall));
    std::printf("  200 KB MB/s         %10.1f / %10.1f   ratio %.2f (target >= 1)\n", oursLarge,
                nodeLarge, Ratio(oursLarge, nodeLarge));
    std::printf("  round trip median   %10.1f / %10.1f us ratio %.2f (lower is better)\n",
                gOurs.MedianUs, gNode.MedianUs, Ratio(gOurs.MedianUs, gNode.MedianUs));
    std::printf("  round trip p99      %10.1f / %10.1f us ratio %.2f (target <= 1)\n", gOurs.P99Us,
                gNode.P99Us, Ratio(gOurs.P99Us, gNode.P99Us));
    std::printf("  CPU seconds         %10.2f / %10.2f    ratio %.2f (lower is better)\n",
                gOurs.CpuSeconds, gNode.CpuSeconds, Ratio(gOurs.CpuSeconds, gNode.CpuSeconds));
    std::printf("  peak RSS MB         %10.1f / %10.1f    ratio %.2f (process before the client: "
                "%.1f MB)\n",
                gOurs.PeakRssMb, gNode.PeakRssMb, Ratio(gOurs.PeakRssMb, gNode.PeakRssMb),
                gOurs.BaseRssMb);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    const QByteArray scale = qgetenv("DALVENOR_BENCH_SCALE");
    QProcess sender;
    sender.setWorkingDirectory(TestServerDir());
    QStringList args{QStringLiteral("bench/socketio_sender.js")};
    if (!scale.isEmpty())
        args << QStringLiteral("--scale") << QString::fromLatin1(scale);
    sender.start(QStringLiteral("node"), args);
    if (!sender.waitForReadyRead(30000)) {
        std::fprintf(stderr, "the benchmark sender did not start\n");
        return 1;
    }
    const QStringList words = QString::fromLatin1(sender.readLine().trimmed()).split(' ');
    if (words.size() < 8 || words[0] != QLatin1String("LISTENING")) {
        std::fprintf(stderr, "unexpected sender output\n");
        return 1;
    }
    gSender.Port = words[1].toInt();
    gSender.SmallCount = words[2].toInt();
    gSender.SmallBytes = (words[3].toDouble() + words[4].toDouble()) / 2;
    gSender.LargeCount = words[5].toInt();
    gSender.LargeBytes = words[6].toDouble();
    gSender.AckCount = words[7].toInt();

    gOurs = RunOurClient();
    gNode = RunNodeClient();
    sender.closeWriteChannel();
    sender.waitForFinished(5000);

    benchmark::RegisterBenchmark("SocketIo/Ours/Events600B",
                                 [](benchmark::State &s) { ReportThroughput(s, gOurs, true); })
        ->Iterations(1)->UseManualTime();
    benchmark::RegisterBenchmark("SocketIo/Node/Events600B",
                                 [](benchmark::State &s) { ReportThroughput(s, gNode, true); })
        ->Iterations(1)->UseManualTime();
    benchmark::RegisterBenchmark("SocketIo/Ours/Events200KB",
                                 [](benchmark::State &s) { ReportThroughput(s, gOurs, false); })
        ->Iterations(1)->UseManualTime();
    benchmark::RegisterBenchmark("SocketIo/Node/Events200KB",
                                 [](benchmark::State &s) { ReportThroughput(s, gNode, false); })
        ->Iterations(1)->UseManualTime();
    benchmark::RegisterBenchmark("SocketIo/Ours/AckRoundTrip",
                                 [](benchmark::State &s) { ReportRoundTrip(s, gOurs); })
        ->Iterations(1)->UseManualTime();
    benchmark::RegisterBenchmark("SocketIo/Node/AckRoundTrip",
                                 [](benchmark::State &s) { ReportRoundTrip(s, gNode); })
        ->Iterations(1)->UseManualTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gOurs.IsValid && gNode.IsValid)
        PrintRatios();
    return gOurs.IsValid && gNode.IsValid ? 0 : 1;
}
