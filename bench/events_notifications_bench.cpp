// The notifications window's order-notification list with 5,000 entries (a busy week's status
// and alarm files), offscreen: the load off the GUI thread (the files read and sorted on a
// worker while the GUI thread goes on), the longest the GUI thread stood still meanwhile (a
// 1 ms timer's largest gap), and the time per frame while scrolling (one wheel notch and one
// page of rows, refilled from the pool and painted; target under 16 ms), beside painting the
// list alone. Prints the figures and the ratio to the floor.

#include "BenchProgram.h"
#include "UFrameShowStatusHistories.h"
#include "UHistoryHandlers.h"
#include "UTypes.Messages.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 5000;
const QSize kListSize(738, 520);

struct TFixture
{
    TFixture()
    {
        InstallKitHost(&ProgramKitHost());
        const int store = CurrentUser()->CurrentStoreId();
        THistoryHandlers &histories = HistoryHandlers();
        for (int i = 0; i < kEntries; ++i) {
            // Each alarm differs in its identifier: a history file is named by the digest of its
            // text, so two alarms alike but for their time and made within one millisecond are
            // one file, and the list would load fewer than were made.
            if (i % 5 == 4) {
                histories.AlarmHandler().CreateAlarmHistory(
                    store, QStringLiteral("ALARMID_EXISTS_NEW_NOTICES"),
                    QStringLiteral("새 공지사항"), QStringLiteral("새 공지사항이 올라왔습니다."),
                    TAlarmType::atInfo, UmShowNotice::Id, QString::number(i));
                continue;
            }
            histories.StatusHandler().CreateStatusHistory(
                store, 7000 + i, 9000 + i, QStringLiteral("marvento"), QStringLiteral("fastgo"),
                i % 2 ? TDeliveriesStatus::dsPickupFinished : TDeliveriesStatus::dsAllocated,
                QStringLiteral("픽업 완료"), QStringLiteral("라이더가 음식을 가져갔습니다."),
                QStringLiteral("서울 강남구 테헤란로 123"),
                QStringLiteral("서울 강남구 역삼동 737"), QStringLiteral("강남파이낸스센터"),
                QStringLiteral("12층 1203호"), 7196481);
        }
        histories.FlushFiles();
        histories.ClearHistories();
        List = std::make_unique<TFrameShowStatusHistories>(nullptr);
        ShowOffscreen(*List, kListSize);
    }
    // Loads the list; the longest gap between ticks of a 1 ms timer on the GUI thread meanwhile.
    double LoadWatchingStalls()
    {
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        clock.start();
        tick.start();
        List->RefreshContents();
        while (List->IsLoading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        longest = std::max(longest, clock.nsecsElapsed() - last);
        tick.stop();
        return static_cast<double>(longest) / 1e6;
    }
    std::unique_ptr<TFrameShowStatusHistories> List;
    QImage Frame{kListSize, QImage::Format_ARGB32_Premultiplied};
    std::vector<double> Stalls;
};
std::unique_ptr<TFixture> GFixture;

// The files read into the list on a worker, until the GUI thread has shown it.
void BM_NotificationsLoad(benchmark::State &AState)
{
    TFixture &f = *GFixture;
    for (auto _ : AState)
        f.Stalls.push_back(f.LoadWatchingStalls());
    AState.counters["entries"] = f.List->HistoryCount();
}
BENCHMARK(BM_NotificationsLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NotificationsPaint(benchmark::State &AState)
{
    TFixture &f = *GFixture;
    for (auto _ : AState) {
        f.List->render(&f.Frame);
        benchmark::DoNotOptimize(f.Frame.constBits());
    }
}
BENCHMARK(BM_NotificationsPaint)->Unit(benchmark::kMillisecond);

void Scroll(benchmark::State &AState, int AStepPx)
{
    TFixture &f = *GFixture;
    int position = 0;
    for (auto _ : AState) {
        position += AStepPx;
        if (position > f.List->Rows().ContentHeight() - kListSize.height())
            position = 0;
        f.List->ScrollTo(position);
        f.List->render(&f.Frame);
        benchmark::DoNotOptimize(f.Frame.constBits());
    }
}
// One wheel notch.
void BM_NotificationsScrollFrame(benchmark::State &AState)
{
    Scroll(AState, 40);
}
BENCHMARK(BM_NotificationsScrollFrame)->Unit(benchmark::kMillisecond);
// A page of rows: every pooled row refilled.
void BM_NotificationsScrollPage(benchmark::State &AState)
{
    Scroll(AState, kListSize.height());
}
BENCHMARK(BM_NotificationsScrollPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The history files go to the program's own home.
    return RunBenchProgram(
        argc, argv, GFixture,
        [](const TBenchReporter &AReporter) {
            PrintFrameTimes(AReporter,
                            {"BM_NotificationsScrollFrame", "BM_NotificationsScrollPage"},
                            "BM_NotificationsPaint", "painting the list alone");
            if (!GFixture->Stalls.empty())
                std::printf(
                    "BM_NotificationsLoad: %d entries; the GUI thread stood still at most %.1f ms "
                    "(median of the loads' longest: %.1f ms) while the list loaded\n",
                    GFixture->List->HistoryCount(),
                    *std::max_element(GFixture->Stalls.begin(), GFixture->Stalls.end()),
                    Percentile(GFixture->Stalls, 0.5));
        },
        {"--benchmark_repetitions=5"});
}
