// Live events on the signed-in main window, on the stand-in (loopback), offscreen:
// - a new order announced by the stand-in (an order outside the reservation throttle) until its
//   card is on the board of 500 orders and the board is painted: median and p99, beside the
//   order's own read (the GraphQL round trip of order.gql for the same order) as the peer, and
//   what each sample costs beyond its own read;
// - a flood of 1,000 delivery events in 10 s (100 every second, each about another order of the
//   board): the longest stall of the main thread's event loop, and the process's memory before
//   and after the flood. On a shared machine the wall-clock stall also counts the time the
//   system gave the thread to others, so the main thread's own CPU time is measured beside it:
//   the longest stretch of work between two turns of the loop, and the whole flood's.
// Prints the figures; the targets are under 300 ms beside the read, under 50 ms of stall and at
// most 0.5 ms of the main thread's CPU per delivery event (beside the idle board's own work
// over the same time, the 1 ms ticker's included, taken before the flood).
// DALVENOR_BENCH_FLOOD_ONLY=1 leaves the new orders out (a profile of the flood alone).

#include "BenchReporter.h"
#include "EventWaits.h"
#include "MainWindowTests.h"
#include "UDataAccess.GraphQLModules.h"
#include "UFrameCurrentOrders.h"
#include "UFrmMain.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "UUsers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

using json = nlohmann::ordered_json;

constexpr int kBoardOrders = 500;
// Enough for a p99 that is not simply the greatest of a few: new orders are pushed until this
// many have both their card time and their own read, at most kMaxPushes of them.
constexpr int kSamples = 120;
constexpr int kMaxPushes = 2 * kSamples;
// Fewer samples than this make no p99.
constexpr std::size_t kMinP99Samples = 100;

// The calling thread's CPU time.
qint64 ThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

long ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The window test kit's signed-in main window, driven outside a test.
class TLiveBench final : public TMainWindowTest
{
public:
    void TestBody() override {}

    void Run()
    {
        SetUpTestSuite();
        SetUp();
        Server->Control("demo.seed", {{"count", kBoardOrders}});
        SignIn();
        TFrmMain main;
        main.resize(1366, 900);
        main.show();
        if (!ProcessEventsUntil([&] { return main.FullReadsDone() >= 1; })
            || !WaitForRooms(kBoardStoreId,
                             {"ORDER_INFO", "STORE_INFO", "NOTICE", "CLIENT_MESSAGE"})) {
            std::printf("events_live_bench: the board was never read or its rooms never joined\n");
            return;
        }
        std::printf("board: %d orders\n", static_cast<int>(main.CurrentOrders().Count()));
        TFrameCurrentOrders *page = main.CurrentOrdersPage();
        QImage frame(page->size(), QImage::Format_ARGB32_Premultiplied);

        // The new order until its card is painted.
        const bool isFloodOnly = qEnvironmentVariableIntValue("DALVENOR_BENCH_FLOOD_ONLY") == 1;
        std::vector<double> toCard;
        std::vector<double> readOnly;
        std::vector<double> beyondRead; // each sample's card time less its own read
        for (int push = 0;
             !isFloodOnly && beyondRead.size() < std::size_t(kSamples) && push < kMaxPushes;
             ++push) {
            QElapsedTimer clock;
            clock.start();
            const double orderId = PushOrder();
            if (!ProcessEventsUntil([&] { return OnBoard(main, orderId); }, 5000))
                continue;
            page->render(&frame);
            toCard.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);

            // The same order's read alone.
            auto order = std::make_shared<TOrder>();
            bool done = false;
            QElapsedTimer read;
            read.start();
            order->ReadOrderAsync(
                QStringLiteral("order.gql"), kBoardStoreId, orderId, false,
                [&done](TObject *) { done = true; },
                [&done](TObject *, int, const TGqlErrors &, const QString &) { done = true; });
            ProcessEventsUntil([&] { return done; }, 5000);
            if (!done) {
                // A sample is a card time with its own read, or nothing.
                toCard.pop_back();
                continue;
            }
            readOnly.push_back(static_cast<double>(read.nsecsElapsed()) / 1e6);
            beyondRead.push_back(toCard.back() - readOnly.back());
            // The popup of the last order has had its turn.
            ProcessEventsFor(50);
        }
        if (beyondRead.empty() && !isFloodOnly) {
            std::printf("events_live_bench: no new order reached the board\n");
            return;
        }
        if (!isFloodOnly)
            PrintNewOrderFigures(toCard, readOnly, beyondRead);
        RunFlood(main);
        TearDown();
        TearDownTestSuite();
    }

private:
    static void PrintNewOrderFigures(const std::vector<double> &toCard,
                                     const std::vector<double> &readOnly,
                                     const std::vector<double> &beyondRead)
    {
        const double cardMedian = Percentile(toCard, 0.5);
        const double cardP99 = Percentile(toCard, 0.99);
        const double readMedian = Percentile(readOnly, 0.5);
        const double readP99 = Percentile(readOnly, 0.99);
        if (beyondRead.size() < kMinP99Samples)
            std::printf("ONLY %zu samples of %d: the p99 figures below are not a p99\n",
                        beyondRead.size(), kSamples);
        std::printf(
            "new order to painted card (board of %d, %zu samples): median %.1f ms, p99 %.1f "
            "ms\n",
            kBoardOrders, toCard.size(), cardMedian, cardP99);
        std::printf("the order's read alone: median %.1f ms, p99 %.1f ms\n", readMedian, readP99);
        std::printf("beyond the read (each sample's card time less its own read): median %+.1f "
                    "ms, p99 %+.1f ms (target under 300 ms)\n",
                    Percentile(beyondRead, 0.5), Percentile(beyondRead, 0.99));
    }

    // The flood: 100 delivery events every second for 10 s, each about another order.
    void RunFlood(TFrmMain &main)
    {
        std::vector<double> ids;
        for (TOrder *order : main.CurrentOrders())
            ids.push_back(order->GetOrderId());
        if (ids.empty())
            return;
        static const char *const kEvents[] = {
            "DELIVERY_STATUS_ALLOCATED_UPDATE", "DELIVERY_STATUS_PICKUP_FINISHED_UPDATE",
            "DELIVERY_STATUS_DROP_FINISHED_UPDATE", "DELIVERY_CHARGE_UPDATE",
            "DELIVERY_STATUS_ALLOCATION_CANCELED_UPDATE"};
        const long before = ResidentKb();
        qint64 longestStallNs = 0;
        qint64 longestWorkNs = 0;
        QElapsedTimer tick;
        tick.start();
        qint64 lastTick = 0;
        qint64 lastCpu = 0;
        bool measuring = false;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = tick.nsecsElapsed();
            const qint64 cpu = ThreadCpuNs();
            if (measuring) {
                longestStallNs = std::max(longestStallNs, now - lastTick);
                longestWorkNs = std::max(longestWorkNs, cpu - lastCpu);
            }
            lastTick = now;
            lastCpu = cpu;
            measuring = true;
        });
        // The idle board's own work over the same clock (the ticker's turns and the window's
        // timers) comes beside the flood's: what the events add is the difference.
        ticker.start();
        const qint64 idleCpuStart = ThreadCpuNs();
        QElapsedTimer idleClock;
        idleClock.start();
        ProcessEventsFor(3000);
        const double idleCpuPerNs = static_cast<double>(ThreadCpuNs() - idleCpuStart)
                                    / static_cast<double>(idleClock.nsecsElapsed());
        measuring = false;
        QElapsedTimer floodClock;
        floodClock.start();
        const qint64 floodCpuStart = ThreadCpuNs();
        int sent = 0;
        qint64 controlCpuNs = 0;
        for (int second = 0; second < 10; ++second) {
            QElapsedTimer secondClock;
            secondClock.start();
            json events = json::array();
            for (int i = 0; i < 100; ++i, ++sent) {
                const double orderId = ids[static_cast<std::size_t>(sent) % ids.size()];
                events.push_back({{"event", kEvents[sent % 5]},
                                  {"data",
                                   {{"orderId", orderId},
                                    {"storeId", kBoardStoreId},
                                    {"deliveryId", 100000 + sent},
                                    {"deliveryAgencyId", "qorvan"},
                                    {"totalDeliveryPrice", 3000 + sent},
                                    {"dropRoadAddress", "서울특별시 강남구 테헤란로 123"}}}});
            }
            // The control call blocks this thread: its time is no stall of the program's.
            measuring = false;
            const qint64 controlCpu = ThreadCpuNs();
            Server->Control("socketio.emitList", {{"namespace", "ORDER_INFO"},
                                                  {"room", std::to_string(kBoardStoreId)},
                                                  {"events", events}});
            lastTick = tick.nsecsElapsed();
            lastCpu = ThreadCpuNs();
            controlCpuNs += lastCpu - controlCpu;
            ProcessEventsFor(static_cast<int>(std::max<qint64>(0, 1000 - secondClock.elapsed())));
        }
        // The reads the events asked for come back.
        ProcessEventsUntil([] { return GraphQLModule().RunningThreadCount() == 0; }, 30000);
        ProcessEventsFor(2000);
        ticker.stop();
        const qint64 floodCpuNs = ThreadCpuNs() - floodCpuStart - controlCpuNs;
        const double idleCpuNs = idleCpuPerNs * static_cast<double>(floodClock.nsecsElapsed());
        const long after = ResidentKb();
        std::printf(
            "flood of %d delivery events in 10 s: longest main-thread stall %.1f ms (target "
            "under 50 ms)\n",
            sent, static_cast<double>(longestStallNs) / 1e6);
        std::printf("main thread's own work: longest between two turns %.1f ms, the whole flood "
                    "%.0f ms of CPU\n",
                    static_cast<double>(longestWorkNs) / 1e6,
                    static_cast<double>(floodCpuNs) / 1e6);
        // The 1 ms ticker that measures the stalls counts in it too: an upper bound of the
        // event's own cost.
        std::printf("main thread's CPU per delivery event, the ticker's included: %.2f ms (target "
                    "at most 0.5 ms)\n",
                    static_cast<double>(floodCpuNs) / 1e6 / sent);
        std::printf("main thread's CPU per delivery event beyond the idle board's own work "
                    "(%.0f ms over the flood's time): %.2f ms (target at most 0.5 ms)\n",
                    idleCpuNs / 1e6,
                    std::max(0.0, static_cast<double>(floodCpuNs) - idleCpuNs) / 1e6 / sent);
        std::printf("memory: %.1f MB before the flood, %.1f MB after it\n", before / 1024.0,
                    after / 1024.0);
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TLiveBench bench;
    bench.Run();
    return 0;
}
