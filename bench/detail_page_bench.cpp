// The current-order detail page on the signed-in main window, on the stand-in (loopback),
// offscreen, for an order of 100 lines and 5 deliveries:
// - from the card's open (the message a click sends) to the page shown with the order and
//   painted: median and p99, beside the order's own read (the GraphQL round trip of order.gql
//   for the same order, the server's part) as the peer;
// - the refresh of the open page after an event about its order (the read again, the sections
//   refilled, the page painted), beside the same read.
// - the first opening apart from the later ones, each beyond its own read: the page is made a
//   moment after the board's first read, and DALVENOR_BENCH_OPEN_AT_ONCE=1 opens it before that.
//   The stand-in answers its first read of an order slowly (node's first run of the query): one
//   read of the order before the first opening keeps that out of it, unless
//   DALVENOR_BENCH_COLD_SERVER=1. Beside the wall-clock times, the main thread's own CPU time of
//   each opening (the program's part, whatever the server takes).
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
#include <QImage>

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
constexpr int kSamples = 30;
constexpr double kTargetMs = 100;
constexpr double kFirstOpenTargetMs = 50;

double MsSince(const QElapsedTimer &AClock)
{
    return static_cast<double>(AClock.nsecsElapsed()) / 1e6;
}

// The calling thread's CPU time in ms.
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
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
            const bool isAtOnce = qEnvironmentVariableIntValue("DALVENOR_BENCH_OPEN_AT_ONCE") == 1;
            if (!isAtOnce)
                ProcessEventsUntil([&] { return main.CurrentOrderDetailPage() != nullptr; }, 5000);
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
        std::vector<double> open;
        std::vector<double> refresh;
        std::vector<double> readOnly;
        // Each sample's time less its own read; the first opening (the page's first show)
        // apart from the later ones.
        std::optional<double> firstOpenBeyondRead;
        std::vector<double> laterOpenBeyondRead;
        std::vector<double> refreshBeyondRead;
        // The main thread's CPU time of each opening, the first apart.
        std::optional<double> firstOpenCpu;
        std::vector<double> laterOpenCpu;
        if (qEnvironmentVariableIntValue("DALVENOR_BENCH_COLD_SERVER") != 1)
            (void)ReadAlone(orderId);
        for (int i = 0; i < kSamples; ++i) {
            // The open, from the board.
            QElapsedTimer clock;
            clock.start();
            const double cpuStart = ThreadCpuMs();
            UmShowCurrentOrderDetail show;
            show.OrderId = orderId;
            WindowMessages::Send(show);
            TFrameCurrentOrderDetailMain *page = AMain.CurrentOrderDetailPage();
            if (!ProcessEventsUntil([&] { return page->ContentShown(); }, 5000))
                continue;
            AMain.render(&frame);
            open.push_back(MsSince(clock));
            const double openCpu = ThreadCpuMs() - cpuStart;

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
            refresh.push_back(MsSince(clock));

            // The same order's read alone.
            const std::optional<double> read = ReadAlone(orderId);
            if (!read)
                continue;
            readOnly.push_back(*read);
            if (!firstOpenBeyondRead) {
                firstOpenBeyondRead = open.back() - readOnly.back();
                firstOpenCpu = openCpu;
            } else {
                laterOpenBeyondRead.push_back(open.back() - readOnly.back());
                laterOpenCpu.push_back(openCpu);
            }
            refreshBeyondRead.push_back(refresh.back() - readOnly.back());

            // Back to the board, which is read again, before the next open.
            const int reads = AMain.FullReadsDone();
            AMain.GoBack();
            ProcessEventsUntil([&] { return AMain.FullReadsDone() > reads; }, 5000);
        }
        if (open.empty() || refresh.empty() || readOnly.empty()) {
            std::printf("detail_page_bench: the page never showed the order\n");
            return;
        }
        const double readMedian = Percentile(readOnly, 0.5);
        const double readP99 = Percentile(readOnly, 0.99);
        std::printf("order of %d lines and %d deliveries, %zu samples\n", kLines, kDeliveries,
                    open.size());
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
        // The first opening makes the page unless it was made ahead; a later one reuses it.
        if (firstOpenBeyondRead && !laterOpenBeyondRead.empty())
            std::printf("beyond each sample's own read: first opening %+.1f ms, later openings "
                        "median %+.1f ms (p99 %+.1f ms); refresh median %+.1f ms (target: the "
                        "first opening under %.0f ms)\n",
                        *firstOpenBeyondRead, Percentile(laterOpenBeyondRead, 0.5),
                        Percentile(laterOpenBeyondRead, 0.99), Percentile(refreshBeyondRead, 0.5),
                        kFirstOpenTargetMs);
        if (firstOpenCpu && !laterOpenCpu.empty())
            std::printf("main thread's CPU of an opening: first %.1f ms, later median %.1f ms "
                        "(%.1f-%.1f)\n",
                        *firstOpenCpu, Percentile(laterOpenCpu, 0.5),
                        *std::min_element(laterOpenCpu.begin(), laterOpenCpu.end()),
                        *std::max_element(laterOpenCpu.begin(), laterOpenCpu.end()));
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TDetailBench bench;
    bench.Run();
    return 0;
}
