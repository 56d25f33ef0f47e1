// Live events on the signed-in main window, on the stand-in (loopback), offscreen:
// - a new order announced by the stand-in (an order outside the reservation throttle) until its
//   card is on the board of 500 orders and the board is painted: median and p99, beside the
//   order's own read (the GraphQL round trip of order.gql for the same order) as the peer, and
//   what each sample costs beyond its own read;
// - a flood of 1,000 delivery events in 10 s (100 every second, each about another order of the
//   board), twice: first alone, for the main thread's CPU per event (the program's own work,
//   and beside it what the idle board costs over the same time); then with a 1 ms ticker whose
//   turns measure the longest stall of the main thread's event loop. The ticker's turns cost the
//   thread CPU of their own, so the first flood's figure is the one the target is about; the
//   second's is printed beside it. On a shared machine the wall-clock stall also counts the time
//   the system gave the thread to others, so the main thread's own CPU time is measured beside
//   it: the longest stretch of work between two turns of the loop. The process's memory before
//   and after the floods. Around the floods the loop runs on its own (RunLoopFor), not in the
//   test kit's 2 ms steps, whose wake-ups would count as the program's work.
// Prints the figures; the targets are under 300 ms beside the read, under 50 ms of stall and at
// most 0.5 ms of the main thread's CPU per delivery event (the first flood's, beyond the idle
// board's own work).
// The thread CPU a fixed piece of work takes moves with the machine's load (on a shared virtual
// machine the same work took up to twice the CPU time when the other cores were busy), and the
// event figure moves with it. A fixed reference work (JSON written and read back, the same in
// every run) is measured on the main thread before and after the floods; the event figure is
// printed over the lesser of the two too, a ratio that compares runs made under different loads.
// DALVENOR_BENCH_FLOOD_ONLY=1 leaves the new orders out (a profile of the flood alone).
// For a profile of the first flood alone: DALVENOR_BENCH_PERF_CONTROL names the control fifo of a
// `perf record -D -1 --control fifo:PATH`; recording runs from the flood's start to its end.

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
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

using json = nlohmann::ordered_json;

constexpr int kBoardOrders = 500;
// The idle board is measured over about as long as the first flood takes (10 s of events and the
// reads after them).
constexpr int kIdleMs = 12000;
// Enough for a p99 that is not simply the greatest of a few: new orders are pushed until this
// many have both their card time and their own read, at most kMaxPushes of them.
constexpr int kSamples = 120;
constexpr int kMaxPushes = 2 * kSamples;
// Fewer samples than this make no p99.
constexpr std::size_t kMinP99Samples = 100;

// The main thread's CPU for the fixed reference work: the least of a few rounds, each an order
// list's worth of JSON written and read back.
double ReferenceWorkMs()
{
    json orders = json::array();
    for (int i = 0; i < 500; ++i)
        orders.push_back({{"orderId", 1000000 + i},
                          {"status", "ACCEPTED"},
                          {"dropRoadAddress", "서울특별시 강남구 테헤란로 123"},
                          {"totalPrice", 15000 + i},
                          {"items", {{{"name", "아메리카노"}, {"count", 2}, {"price", 4500}}}}});
    qint64 least = 0;
    std::size_t sink = 0;
    for (int round = 0; round < 5; ++round) {
        const qint64 start = ThreadCpuNs();
        for (int i = 0; i < 10; ++i)
            sink += json::parse(orders.dump()).size();
        const qint64 spent = ThreadCpuNs() - start;
        least = round == 0 ? spent : std::min(least, spent);
    }
    return sink == 0 ? 0.0 : static_cast<double>(least) / 1e6;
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

// The event loop for AMs, or until APredicate holds (checked every 50 ms). Unlike the test kit's
// waits, which wake every 2 ms, the loop wakes only for the program's own work: its turns are
// what the main thread's CPU figures measure.
bool RunLoopUntil(const std::function<bool()> &APredicate, int AMs)
{
    if (APredicate && APredicate())
        return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer check;
    check.setInterval(50);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (APredicate())
            loop.quit();
    });
    deadline.start(AMs);
    if (APredicate)
        check.start();
    loop.exec();
    return !APredicate || APredicate();
}

void RunLoopFor(int AMs)
{
    (void)RunLoopUntil({}, AMs);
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
        // The rooms joined after the board's first read have it read once more: the samples
        // start once that read is done.
        if (!ProcessEventsUntil([&] { return main.FullReadsDone() >= 1; })
            || !WaitForRooms(kBoardStoreId,
                             {"ORDER_INFO", "STORE_INFO", "NOTICE", "CLIENT_MESSAGE"})
            || !ProcessEventsUntil([&] { return BoardSettled(main); })) {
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

    // What one flood of delivery events cost the main thread.
    struct TFloodFigures
    {
        int Sent = 0;
        qint64 CpuNs = 0;     // the main thread's CPU over the flood, the control calls left out
        qint64 ElapsedNs = 0; // the flood's wall-clock time, its reads' answers included
        qint64 LongestStallNs = 0;
        qint64 LongestWorkNs = 0;
    };

    // The main thread's CPU per wall-clock nanosecond while the board stands idle for AMs.
    static double IdleCpuPerNs(int AMs)
    {
        const qint64 cpuStart = ThreadCpuNs();
        QElapsedTimer clock;
        clock.start();
        RunLoopFor(AMs);
        return static_cast<double>(ThreadCpuNs() - cpuStart)
               / static_cast<double>(clock.nsecsElapsed());
    }

    // 100 delivery events every second for 10 s, each about another order, until the reads they
    // asked for have come back. With AWithTicker a 1 ms timer measures the stalls of the loop; its
    // own turns then count in the CPU too.
    TFloodFigures Flood(const std::vector<double> &AIds, bool AWithTicker)
    {
        static const char *const kEvents[] = {
            "DELIVERY_STATUS_ALLOCATED_UPDATE", "DELIVERY_STATUS_PICKUP_FINISHED_UPDATE",
            "DELIVERY_STATUS_DROP_FINISHED_UPDATE", "DELIVERY_CHARGE_UPDATE",
            "DELIVERY_STATUS_ALLOCATION_CANCELED_UPDATE"};
        TFloodFigures figures;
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
                figures.LongestStallNs = std::max(figures.LongestStallNs, now - lastTick);
                figures.LongestWorkNs = std::max(figures.LongestWorkNs, cpu - lastCpu);
            }
            lastTick = now;
            lastCpu = cpu;
            measuring = true;
        });
        if (AWithTicker)
            ticker.start();
        QElapsedTimer floodClock;
        floodClock.start();
        const qint64 cpuStart = ThreadCpuNs();
        qint64 controlCpuNs = 0;
        for (int second = 0; second < 10; ++second) {
            QElapsedTimer secondClock;
            secondClock.start();
            json events = json::array();
            for (int i = 0; i < 100; ++i, ++figures.Sent) {
                const double orderId = AIds[static_cast<std::size_t>(figures.Sent) % AIds.size()];
                events.push_back({{"event", kEvents[figures.Sent % 5]},
                                  {"data",
                                   {{"orderId", orderId},
                                    {"storeId", kBoardStoreId},
                                    {"deliveryId", 100000 + figures.Sent},
                                    {"deliveryAgencyId", "qorvan"},
                                    {"totalDeliveryPrice", 3000 + figures.Sent},
                                    {"dropRoadAddress", "서울특별시 강남구 테헤란로 123"}}}});
            }
            // The control call blocks this thread: its time is no stall and no work of the
            // program's.
            measuring = false;
            const qint64 controlCpu = ThreadCpuNs();
            Server->Control("socketio.emitList", {{"namespace", "ORDER_INFO"},
                                                  {"room", std::to_string(kBoardStoreId)},
                                                  {"events", events}});
            lastTick = tick.nsecsElapsed();
            lastCpu = ThreadCpuNs();
            controlCpuNs += lastCpu - controlCpu;
            RunLoopFor(static_cast<int>(std::max<qint64>(0, 1000 - secondClock.elapsed())));
        }
        // The reads the events asked for come back.
        (void)RunLoopUntil([] { return GraphQLModule().RunningThreadCount() == 0; }, 30000);
        RunLoopFor(2000);
        ticker.stop();
        figures.CpuNs = ThreadCpuNs() - cpuStart - controlCpuNs;
        figures.ElapsedNs = floodClock.nsecsElapsed();
        return figures;
    }

    // Tells perf (started with --control fifo:PATH and -D -1) to start or stop recording.
    static void ControlProfiler(const char *ACommand)
    {
        if (!qEnvironmentVariableIsSet("DALVENOR_BENCH_PERF_CONTROL"))
            return;
        QFile control(qEnvironmentVariable("DALVENOR_BENCH_PERF_CONTROL"));
        if (control.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            control.write(QByteArray(ACommand) + '\n');
    }

    static double PerEventMs(double ANs, int AEvents) { return std::max(0.0, ANs) / 1e6 / AEvents; }

    // Two floods: the first without the stall ticker gives the program's own CPU per event beyond
    // the idle board's (the figure the target is about), the second with it gives the stalls.
    void RunFlood(TFrmMain &main)
    {
        std::vector<double> ids;
        for (TOrder *order : main.CurrentOrders())
            ids.push_back(order->GetOrderId());
        if (ids.empty())
            return;
        // The reads that follow the board's fill (the detail page made ahead, the delivery
        // quotes) end before the idle board is measured: they are no idle work.
        (void)RunLoopUntil([] { return GraphQLModule().RunningThreadCount() == 0; }, 30000);
        RunLoopFor(1000);
        const long before = ResidentKb();
        const double referenceBeforeMs = ReferenceWorkMs();
        // The idle board's own work (the window's timers) over the same clock, without and with
        // the ticker: what the events add is the difference.
        // Both taken on the board as it stands before the first flood. The first over as long as
        // the flood lasts: the idle board has work that comes every ten seconds or so, and a
        // shorter window caught it or missed it, which moved the figure by a tenth of a
        // millisecond an event from run to run.
        const double idleCpuPerNs = IdleCpuPerNs(kIdleMs);
        QTimer idleTicker;
        idleTicker.setInterval(1);
        QObject::connect(&idleTicker, &QTimer::timeout, [] { (void)ThreadCpuNs(); });
        idleTicker.start();
        const double idleTickerCpuPerNs = IdleCpuPerNs(3000);
        idleTicker.stop();
        ControlProfiler("enable");
        const TFloodFigures own = Flood(ids, false);
        ControlProfiler("disable");
        const TFloodFigures ticked = Flood(ids, true);
        const long after = ResidentKb();
        const double referenceAfterMs = ReferenceWorkMs();

        const double ownIdleNs = idleCpuPerNs * static_cast<double>(own.ElapsedNs);
        std::printf("flood of %d delivery events in 10 s, without the stall ticker: the main "
                    "thread's CPU %.0f ms over %.1f s\n",
                    own.Sent, static_cast<double>(own.CpuNs) / 1e6,
                    static_cast<double>(own.ElapsedNs) / 1e9);
        std::printf("main thread's CPU per delivery event beyond the idle board's own work (%.0f "
                    "ms over the flood's time): %.2f ms (target at most 0.5 ms; the target's "
                    "figure)\n",
                    ownIdleNs / 1e6,
                    PerEventMs(static_cast<double>(own.CpuNs) - ownIdleNs, own.Sent));
        std::printf("  the whole flood's CPU per event, the idle board's work included: %.2f ms\n",
                    PerEventMs(static_cast<double>(own.CpuNs), own.Sent));
        // The lesser of the two: a burst of other work on the core inflates one of them now and
        // then (the thread is charged for interrupts that come while it runs).
        const double referenceMs = std::min(referenceBeforeMs, referenceAfterMs);
        std::printf("  the fixed reference work: %.1f ms of CPU before the floods, %.1f ms after "
                    "them; the event figure over it: %.4f\n",
                    referenceBeforeMs, referenceAfterMs,
                    referenceMs > 0
                        ? PerEventMs(static_cast<double>(own.CpuNs) - ownIdleNs, own.Sent)
                              / referenceMs
                        : 0.0);

        const double tickedIdleNs = idleTickerCpuPerNs * static_cast<double>(ticked.ElapsedNs);
        std::printf("flood of %d delivery events in 10 s, with a 1 ms ticker: longest main-thread "
                    "stall %.1f ms (target under 50 ms)\n",
                    ticked.Sent, static_cast<double>(ticked.LongestStallNs) / 1e6);
        std::printf("  main thread's own work: longest between two turns %.1f ms, the whole flood "
                    "%.0f ms of CPU\n",
                    static_cast<double>(ticked.LongestWorkNs) / 1e6,
                    static_cast<double>(ticked.CpuNs) / 1e6);
        // The ticker's turns are the bench's, not the program's: beside the ticker's own idle
        // cost they are shown only to compare with the figure above.
        std::printf("  CPU per delivery event with the ticker's turns: %.2f ms; beyond the idle "
                    "board with the ticker (%.0f ms over the flood's time): %.2f ms\n",
                    PerEventMs(static_cast<double>(ticked.CpuNs), ticked.Sent), tickedIdleNs / 1e6,
                    PerEventMs(static_cast<double>(ticked.CpuNs) - tickedIdleNs, ticked.Sent));
        std::printf("idle board: %.1f ms of the main thread's CPU a second, %.1f ms with the "
                    "ticker\n",
                    idleCpuPerNs * 1e3, idleTickerCpuPerNs * 1e3);
        std::printf("memory: %.1f MB before the floods, %.1f MB after them\n", before / 1024.0,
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
