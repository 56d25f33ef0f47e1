// The current-order detail page on the signed-in main window, on the stand-in (loopback),
// offscreen, for an order of 100 lines and 5 deliveries:
// - from the card's open (the message a click sends) to the page shown with the order and
//   painted: median and p99, beside the order's own read (the GraphQL round trip of order.gql
//   for the same order, the server's part) as the peer;
// - the refresh of the open page after an event about its order (the read again, the sections
//   refilled, the page painted), beside the same read.
// - the first opening apart from the later ones, each beyond its own read: the page is made a
//   moment after the board's first read, and DALVENOR_BENCH_OPEN_AT_ONCE=1 opens it before that.
//   The first opening pays for what the process has not done yet, so each run is a fresh
//   process (DALVENOR_BENCH_RUNS of them, 5 by default): the first openings give a median, and
//   each run says its first opening beside its later ones.
//   The stand-in answers its first read of an order slowly (node's first run of the query): one
//   read of the order before the first opening keeps that out of it, unless
//   DALVENOR_BENCH_COLD_SERVER=1. Beside the wall-clock times, the main thread's own CPU time of
//   each opening (the program's part, whatever the server takes).
// - for a profile of one opening: DALVENOR_BENCH_PERF_CONTROL names the control fifo of a
//   `perf record -D -1 --control fifo:PATH` and DALVENOR_BENCH_PROFILED_OPENING which opening of
//   each run it records (0, the first, by default).
// Prints the figures; the target is under 100 ms beside the read, and a first opening under
// 50 ms beyond it.

#include "BenchReporter.h"
#include "EventWaits.h"
#include "MainWindowTests.h"
#include "UFrameCurrentOrderDetailMain.h"
#include "UFrmMain.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "UWindowMessageQueue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

namespace {

using json = nlohmann::ordered_json;

constexpr int kLines = 100;
constexpr int kDeliveries = 5;
constexpr int kSamples = 12;
constexpr int kRuns = 5;
constexpr double kTargetMs = 100;
constexpr double kFirstOpenTargetMs = 50;

double MsSince(const QElapsedTimer &AClock)
{
    return static_cast<double>(AClock.nsecsElapsed()) / 1e6;
}

// The calling thread's CPU time in ms.
double ThreadCpuMs()
{
    return static_cast<double>(ThreadCpuNs()) / 1e6;
}

// The stand-in's partial form (times in minutes from now): a delivery order with kLines lines,
// its first delivery and four additional ones, two of them under way.
json BigOrder()
{
    json lines = json::array();
    for (int i = 0; i < kLines; ++i)
        lines.push_back({{"name", "양념치킨 " + std::to_string(i + 1)},
                         {"unitPrice", 18000},
                         {"quantity", 1 + i % 3},
                         {"totalPrice", 18000 * (1 + i % 3)},
                         {"type", "FOOD"}});
    json deliveries = json::array();
    static const char *const kStatuses[] = {"ALLOCATED", "REJECTED", "FAILED", "ACCEPTED",
                                            "PICKUP_FINISHED"};
    for (int i = 0; i < kDeliveries; ++i) {
        json delivery = {
            {"deliveryAgencyId", "qorvan"},
            {"deliveryType", "AGENCY"},
            {"status", kStatuses[i]},
            {"createdAt", -10 + i},
            {"pickupExpectedAt", 10},
            {"dropExpectedAt", 33},
            {"driverName", "김라이더"},
            {"driverPhone", "010-1234-5678"},
            {"deliveryStatuses", json::array({{{"status", "ACCEPTED"}, {"changedAt", -10 + i}}})}};
        if (i > 0)
            delivery["additionType"] = "OVERLOAD";
        deliveries.push_back(delivery);
    }
    return {{"storeId", 101},
            {"orderAgencyId", "marvento"},
            {"orderAgencyOrderId", "BENCH-1"},
            {"status", "ACCEPTED"},
            {"orderType", "FOR_ORDER"},
            {"serveType", "DELIVERY"},
            {"createdAt", -12},
            {"dropWishAt", 40},
            {"ordererPhone", "050-0000-0000"},
            {"dropRoadAddress", "서울특별시 강남구 테헤란로 123"},
            {"dropAddressDetail", "4층 401호"},
            {"totalPayPrice", 3600000},
            {"actualPayPrice", 3600000},
            {"prepaidPrice", 3600000},
            {"prepaidMethod", "CARD"},
            {"orderProducts", lines},
            {"deliveries", deliveries}};
}

// The window test kit's signed-in main window, driven outside a test.
class TDetailBench final : public TMainWindowTest
{
public:
    void TestBody() override {}

    void Run()
    {
        SetUpTestSuite();
        SetUp();
        Server->Control("seedOrders", {{"orders", json::array({BigOrder()})}});
        SignIn();
        {
            TFrmMain main;
            main.resize(1366, 900);
            main.show();
            if (!ProcessEventsUntil([&] { return main.FullReadsDone() >= 1; })) {
                std::printf("detail_page_bench: the board was never read\n");
                return;
            }
            // Staff open an order once the board is up; the page is made ahead by then.
            // DALVENOR_BENCH_OPEN_AT_ONCE=1 opens it at once instead, before it is made ahead:
            // the first opening then makes the page.
            // The board is up once the read after the rooms' join is done too.
            const bool isAtOnce = qEnvironmentVariableIntValue("DALVENOR_BENCH_OPEN_AT_ONCE") == 1;
            if (!isAtOnce) {
                ProcessEventsUntil([&] { return BoardSettled(main); }, 5000);
                ProcessEventsUntil([&] { return main.CurrentOrderDetailPage() != nullptr; }, 5000);
            }
            std::printf("the page %s before the first opening\n",
                        main.CurrentOrderDetailPage() != nullptr ? "was made" : "was not made");
            Measure(main);
        }
        TearDown();
        TearDownTestSuite();
    }

private:
    // The order's read alone (the GraphQL round trip of order.gql), in ms; none when it failed
    // or never came.
    static std::optional<double> ReadAlone(double AOrderId)
    {
        auto order = std::make_shared<TOrder>();
        bool done = false;
        bool ok = false;
        QElapsedTimer clock;
        clock.start();
        order->ReadOrderAsync(
            QStringLiteral("order.gql"), kBoardStoreId, AOrderId, false,
            [&done, &ok](TObject *) { done = ok = true; },
            [&done](TObject *, int, const TGqlErrors &, const QString &) { done = true; });
        ProcessEventsUntil([&] { return done; }, 5000);
        if (!ok)
            return std::nullopt;
        return MsSince(clock);
    }

    void Measure(TFrmMain &AMain)
    {
        const double orderId = DemoOrderId(AMain, QStringLiteral("BENCH-1"));
        if (orderId <= 0) {
            std::printf("detail_page_bench: the order is not on the board (%d orders; stand-in: "
                        "%d)\n",
                        static_cast<int>(AMain.CurrentOrders().Count()),
                        static_cast<int>(Server->Control("orders").size()));
            return;
        }
        QImage frame(AMain.size(), QImage::Format_ARGB32_Premultiplied);
        // Its memory touched now: the first sample does not pay for the first writes to it.
        frame.fill(Qt::transparent);
        if (qEnvironmentVariableIntValue("DALVENOR_BENCH_COLD_SERVER") != 1)
            (void)ReadAlone(orderId);
        const int profiled = qEnvironmentVariableIsSet("DALVENOR_BENCH_PERF_CONTROL")
                                 ? qEnvironmentVariableIntValue("DALVENOR_BENCH_PROFILED_OPENING")
                                 : -1;
        for (int i = 0; i < kSamples; ++i) {
            // The open, from the board.
            if (i == profiled)
                ControlProfiler("enable");
            QElapsedTimer clock;
            clock.start();
            const double cpuStart = ThreadCpuMs();
            UmShowCurrentOrderDetail show;
            show.OrderId = orderId;
            WindowMessages::Send(show);
            TFrameCurrentOrderDetailMain *page = AMain.CurrentOrderDetailPage();
            if (!ProcessEventsUntil([&] { return page->ContentShown(); }, 5000)) {
                if (i == profiled)
                    ControlProfiler("disable");
                continue;
            }
            AMain.render(&frame);
            const double open = MsSince(clock);
            const double openCpu = ThreadCpuMs() - cpuStart;
            if (i == profiled)
                ControlProfiler("disable");

            // An event about the order: the open page reads it again.
            const int shown = page->RepliesShown();
            clock.restart();
            UmRefreshCurrentOrderDetail event;
            event.OrderId = orderId;
            WindowMessages::Send(event);
            if (!ProcessEventsUntil(
                    [&] { return page->RepliesShown() > shown && page->ContentShown(); }, 5000))
                continue;
            AMain.render(&frame);
            const double refresh = MsSince(clock);

            // The same order's read alone.
            const std::optional<double> read = ReadAlone(orderId);
            if (!read)
                continue;
            std::printf("sample %d %.3f %.3f %.3f %.3f\n", i, open, refresh, *read, openCpu);

            // Back to the board, which is read again, before the next open.
            const int reads = AMain.FullReadsDone();
            AMain.GoBack();
            ProcessEventsUntil([&] { return AMain.FullReadsDone() > reads; }, 5000);
        }
    }

    // Tells perf (started with --control fifo:PATH and -D -1) to start or stop recording, so that
    // a profile holds one opening alone.
    static void ControlProfiler(const char *ACommand)
    {
        QFile control(qEnvironmentVariable("DALVENOR_BENCH_PERF_CONTROL"));
        if (control.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            control.write(QByteArray(ACommand) + '\n');
    }
};

// One opening of the page, as a run prints it: its index in the run (0 the first opening), the
// open, the refresh and the order's read alone (ms), and the open's main-thread CPU (ms).
struct TSample
{
    int Index = 0;
    double Open = 0;
    double Refresh = 0;
    double Read = 0;
    double OpenCpu = 0;
};

// Runs the measurement in a fresh process (this program with --one-run): its samples, none when
// it failed. The process's stderr passes through.
std::vector<TSample> RunOnce()
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--one-run")});
    if (!child.waitForFinished(180000)) {
        child.kill();
        child.waitForFinished();
    }
    std::vector<TSample> samples;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        TSample sample;
        if (std::sscanf(line.constData(), "sample %d %lf %lf %lf %lf", &sample.Index, &sample.Open,
                        &sample.Refresh, &sample.Read, &sample.OpenCpu)
            == 5)
            samples.push_back(sample);
        else if (!line.isEmpty())
            std::printf("  %s\n", line.constData());
    }
    return samples;
}

void Report(const std::vector<std::vector<TSample>> &ARuns)
{
    std::vector<double> open;
    std::vector<double> refresh;
    std::vector<double> read;
    std::vector<double> refreshBeyond;
    // Beyond each sample's own read: the first opening of each run (the page's first show in a
    // fresh process) apart from the later ones.
    std::vector<double> firstBeyond;
    std::vector<double> firstCpu;
    std::vector<double> laterBeyond;
    std::vector<double> laterCpu;
    for (std::size_t run = 0; run < ARuns.size(); ++run) {
        std::vector<double> runLater;
        std::vector<double> runLaterCpu;
        std::optional<TSample> first;
        for (const TSample &sample : ARuns[run]) {
            open.push_back(sample.Open);
            refresh.push_back(sample.Refresh);
            read.push_back(sample.Read);
            refreshBeyond.push_back(sample.Refresh - sample.Read);
            if (sample.Index == 0) {
                first = sample;
                firstBeyond.push_back(sample.Open - sample.Read);
                firstCpu.push_back(sample.OpenCpu);
            } else {
                runLater.push_back(sample.Open - sample.Read);
                runLaterCpu.push_back(sample.OpenCpu);
            }
        }
        laterBeyond.insert(laterBeyond.end(), runLater.begin(), runLater.end());
        laterCpu.insert(laterCpu.end(), runLaterCpu.begin(), runLaterCpu.end());
        std::printf("run %zu: %zu samples; beyond each sample's read: first opening ", run + 1,
                    ARuns[run].size());
        if (first)
            std::printf("%+.1f ms (CPU %.1f ms)", first->Open - first->Read, first->OpenCpu);
        else
            std::printf("not measured");
        if (!runLater.empty())
            std::printf(", later openings median %+.1f ms (CPU %.1f ms)", Percentile(runLater, 0.5),
                        Percentile(runLaterCpu, 0.5));
        std::printf("\n");
    }
    if (open.empty()) {
        std::printf("detail_page_bench: the page never showed the order\n");
        return;
    }
    const double readMedian = Percentile(read, 0.5);
    const double readP99 = Percentile(read, 0.99);
    std::printf("order of %d lines and %d deliveries, %zu runs, %zu samples\n", kLines, kDeliveries,
                ARuns.size(), open.size());
    std::printf("the order's read alone: median %.1f ms, p99 %.1f ms\n", readMedian, readP99);
    for (const auto &[name, values] :
         {std::pair{"open to painted page", &open},
          std::pair{"refresh after an event to painted page", &refresh}}) {
        const double median = Percentile(*values, 0.5);
        const double p99 = Percentile(*values, 0.99);
        std::printf("%s: median %.1f ms, p99 %.1f ms; beside the read: median +%.1f ms, p99 "
                    "+%.1f ms (target under %.0f ms: %s)\n",
                    name, median, p99, median - readMedian, p99 - readP99, kTargetMs,
                    median - readMedian < kTargetMs ? "met" : "MISSED");
    }
    if (firstBeyond.empty() || laterBeyond.empty())
        return;
    const double first = Percentile(firstBeyond, 0.5);
    std::printf(
        "beyond each sample's own read: first opening median %+.1f ms of %zu runs "
        "(%+.1f to %+.1f), later openings median %+.1f ms (p99 %+.1f ms); refresh median "
        "%+.1f ms (target: the first opening under %.0f ms: %s)\n",
        first, firstBeyond.size(), *std::min_element(firstBeyond.begin(), firstBeyond.end()),
        *std::max_element(firstBeyond.begin(), firstBeyond.end()), Percentile(laterBeyond, 0.5),
        Percentile(laterBeyond, 0.99), Percentile(refreshBeyond, 0.5), kFirstOpenTargetMs,
        first < kFirstOpenTargetMs ? "met" : "MISSED");
    std::printf("main thread's CPU of an opening: first median %.1f ms (%.1f-%.1f), later median "
                "%.1f ms (%.1f-%.1f)\n",
                Percentile(firstCpu, 0.5), *std::min_element(firstCpu.begin(), firstCpu.end()),
                *std::max_element(firstCpu.begin(), firstCpu.end()), Percentile(laterCpu, 0.5),
                *std::min_element(laterCpu.begin(), laterCpu.end()),
                *std::max_element(laterCpu.begin(), laterCpu.end()));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (QCoreApplication::arguments().contains(QStringLiteral("--one-run"))) {
        TDetailBench bench;
        bench.Run();
        return 0;
    }
    // The first opening pays for what the process has not done yet (fonts, shaping): each run is
    // a fresh process, so that the first openings give a median. DALVENOR_BENCH_RUNS sets how
    // many (5).
    const int runs = qEnvironmentVariableIsSet("DALVENOR_BENCH_RUNS")
                         ? qMax(1, qEnvironmentVariableIntValue("DALVENOR_BENCH_RUNS"))
                         : kRuns;
    std::vector<std::vector<TSample>> samples;
    for (int i = 0; i < runs; ++i)
        samples.push_back(RunOnce());
    Report(samples);
    return 0;
}
