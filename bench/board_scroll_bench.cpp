// The current-orders board with 500 orders in its groups, offscreen: one wheel notch of
// scrolling and the repaint of the page (one frame), the repaint alone as the floor, the
// board's refresh after one order changed (recount, regroup, sort and redraw of what moved, as
// the main window asks after reading that order; target at most 2x the floor, since every live
// event pays it) and after a full read, and the first fill of a new page (with the cards made
// ahead, as at start-up, and without). A frame must stay under 16 ms; prints the figures and
// the ratio to the floor.

#include "BenchProgram.h"
#include "BenchReporter.h"
#include "UConvertUtils.h"
#include "UDeliveryAgencies.h"
#include "UFendixKitHost.h"
#include "UFendixKitProgramHost.h"
#include "UFrameCurrentOrderList.h"
#include "UFrameCurrentOrders.h"
#include "UOrderAgencies.h"
#include "UOrderLists.h"
#include "UStores.h"
#include "USystemTimes.h"
#include "UUsers.h"

#include <QDate>
#include <QImage>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using json = nlohmann::ordered_json;

constexpr int kOrders = 500;
const QSize kPageSize(1180, 900);

TDateTime Today(int AHour, int AMinute, int ASecond = 0)
{
    return static_cast<double>(QDate(1899, 12, 30).daysTo(QDate(2024, 6, 1)))
           + ((AHour * 60.0 + AMinute) * 60.0 + ASecond) / kSecsPerDay;
}

std::int64_t Ms(TDateTime AValue)
{
    return TConvertUtil::DateTimeToUnix(AValue);
}

// Orders of every group, a mix of one and several deliveries.
json BoardOrders()
{
    static const char *const kStatuses[] = {"ACCEPTED", "ALLOCATED", "PICKUP_FINISHED", "REJECTED"};
    json orders = json::array();
    for (int i = 1; i <= kOrders; ++i) {
        json order = {{"orderId", i},
                      {"orderAgencyId", "marvento"},
                      {"orderChannel", "marvento"},
                      {"status", i % 7 == 0 ? "CREATED" : "ACCEPTED"},
                      {"orderType", "FOR_ORDER"},
                      {"serveType", "DELIVERY"},
                      {"createdAt", Ms(Today(8, 0) + i * 20 / kSecsPerDay)},
                      {"ordererPhone", "01012345678"},
                      {"dropRoadAddress", "서울특별시 강남구 테헤란로 123"},
                      {"dropAddressDetail", "4층 401호"},
                      {"actualPayPrice", 23500},
                      {"paymentCardPrice", 23500},
                      {"orderProducts",
                       json::array({{{"name", "양념치킨"}, {"quantity", 1}, {"type", "FOOD"}}})}};
        if (i % 7 != 0 && i % 5 != 0) {
            json deliveries = json::array({{{"deliveryId", i * 10},
                                            {"orderId", i},
                                            {"status", kStatuses[i % 4]},
                                            {"deliveryType", "AGENCY"},
                                            {"deliveryAgencyId", "fastgo"},
                                            {"createdAt", Ms(Today(8, 1))}}});
            if (i % 11 == 0)
                deliveries.push_back({{"deliveryId", i * 10 + 1},
                                      {"orderId", i},
                                      {"status", "ACCEPTED"},
                                      {"deliveryType", "AGENCY"},
                                      {"additionType", "OVERLOAD"},
                                      {"parentDeliveryId", i * 10},
                                      {"deliveryAgencyId", "fastgo"},
                                      {"createdAt", Ms(Today(8, 2))}});
            order["deliveries"] = deliveries;
        }
        orders.push_back(order);
    }
    return orders;
}

struct TFixture
{
    TFixture()
    {
        InstallKitHost(&ProgramKitHost());
        OrderAgencies().FromJson(json::array({{{"orderAgencyId", "marvento"},
                                               {"orderAgencyRejectTime", 8},
                                               {"reservedOrderDisplayTime", 30}}}));
        DeliveryAgencies().FromJson(json::array({{{"deliveryAgencyId", "fastgo"},
                                                  {"deliveryAgencyName", "빠른배달"},
                                                  {"createdAt", 0}}}));
        (void)CurrentUser()->StoreUserList().FromJsonString(QStringLiteral(
            R"([{"userId":1,"storeId":101,"status":"APPROVED","store":{"storeId":101,"status":"APPROVED","updatedAt":0}}])"));
        CurrentUser()->SetCurrentStore(CurrentUser()->StoreUserList().GetStore(101));
        Clock = std::make_unique<TScopedLocalClock>(Today(12, 0));
        Orders.FromJson(BoardOrders());
        Page.reset(TFrameCurrentOrders::Create(nullptr, &Orders));
        Page->setAttribute(Qt::WA_DontShowOnScreen);
        Page->resize(kPageSize);
        Page->show();
        Page->RefreshOrders(&Orders, 0);
    }
    std::unique_ptr<TScopedLocalClock> Clock;
    TOrderList Orders;
    std::unique_ptr<TFrameCurrentOrders> Page;
    QImage Frame{kPageSize, QImage::Format_ARGB32_Premultiplied};
};

std::unique_ptr<TFixture> GFixture;

void BM_BoardPaint(benchmark::State &AState)
{
    TFixture &f = *GFixture;
    for (auto _ : AState) {
        f.Page->render(&f.Frame);
        benchmark::DoNotOptimize(f.Frame.constBits());
    }
}
BENCHMARK(BM_BoardPaint)->Unit(benchmark::kMillisecond);

// One wheel notch (20 px) down, back to the top at the end, and the page painted.
void BM_BoardScrollFrame(benchmark::State &AState)
{
    TFixture &f = *GFixture;
    TFrameCurrentOrderList *list = f.Page->OrderList();
    for (auto _ : AState) {
        if (list->AreaTop() + list->ViewportHeight() >= list->TotalHeight())
            list->ScrollTo(0);
        list->WheelScroll(-120);
        f.Page->render(&f.Frame);
        benchmark::DoNotOptimize(f.Frame.constBits());
    }
}
BENCHMARK(BM_BoardScrollFrame)->Unit(benchmark::kMillisecond);

// A page of scrolling (the view's height) and the page painted: every placed card refilled.
void BM_BoardScrollPage(benchmark::State &AState)
{
    TFixture &f = *GFixture;
    TFrameCurrentOrderList *list = f.Page->OrderList();
    for (auto _ : AState) {
        if (list->AreaTop() + 2 * list->ViewportHeight() >= list->TotalHeight())
            list->ScrollTo(0);
        else
            list->ScrollTo(list->AreaTop() + list->ViewportHeight());
        f.Page->render(&f.Frame);
        benchmark::DoNotOptimize(f.Frame.constBits());
    }
}
BENCHMARK(BM_BoardScrollPage)->Unit(benchmark::kMillisecond);

// One order changed (its status flips between accepted and prepared): the page recounts,
// regroups, sorts and redraws, then paints.
void BM_BoardRefreshOneOrder(benchmark::State &AState)
{
    TFixture &f = *GFixture;
    TOrder *order = f.Orders.GetOrder(250);
    bool prepared = false;
    for (auto _ : AState) {
        prepared = !prepared;
        order->SetStatus(prepared ? TOrdersStatus::osPrepared : TOrdersStatus::osAccepted);
        f.Page->RefreshOrders(&f.Orders, 250);
        f.Page->render(&f.Frame);
        benchmark::DoNotOptimize(f.Frame.constBits());
    }
}
BENCHMARK(BM_BoardRefreshOneOrder)->Unit(benchmark::kMillisecond);

// One order at the top of its group leaves the board and comes back (its status flips between
// accepted and cancelled): the cards below it move, the counts change.
void BM_BoardRefreshMovedOrder(benchmark::State &AState)
{
    TFixture &f = *GFixture;
    // Newest first: the last order waiting for its delivery request tops its group.
    TOrder *order = f.Orders.GetOrder(495);
    bool gone = false;
    for (auto _ : AState) {
        gone = !gone;
        order->SetStatus(gone ? TOrdersStatus::osCanceled : TOrdersStatus::osAccepted);
        f.Page->RefreshOrders(&f.Orders, 495);
        f.Page->render(&f.Frame);
        benchmark::DoNotOptimize(f.Frame.constBits());
    }
    order->SetStatus(TOrdersStatus::osAccepted);
    f.Page->RefreshOrders(&f.Orders, 495);
}
BENCHMARK(BM_BoardRefreshMovedOrder)->Unit(benchmark::kMillisecond);

// Every order may have changed (a full read): the page recounts, regroups, sorts and fills every
// placed card again, then paints.
void BM_BoardRefreshAll(benchmark::State &AState)
{
    TFixture &f = *GFixture;
    for (auto _ : AState) {
        f.Page->RefreshOrders(&f.Orders, 0);
        f.Page->render(&f.Frame);
        benchmark::DoNotOptimize(f.Frame.constBits());
    }
}
BENCHMARK(BM_BoardRefreshAll)->Unit(benchmark::kMillisecond);

// The first fill of a new page with the 500 orders: every placed card is filled, the events
// this posts are handled (as the event loop does before it paints), the page is painted. The
// page's end is not counted. AMadeAhead: the page made its pooled cards while the full read ran
// (not counted) and the fill places only the cards the view shows, as the program's start does;
// the other cards, placed once the program is idle, are not counted. Otherwise the page and its
// cards are made within the figure.
void FirstFill(benchmark::State &AState, bool AMadeAhead)
{
    TFixture &f = *GFixture;
    for (auto _ : AState) {
        if (AMadeAhead)
            AState.PauseTiming();
        std::unique_ptr<TFrameCurrentOrders> page(TFrameCurrentOrders::Create(nullptr, &f.Orders));
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->resize(kPageSize);
        page->show();
        if (AMadeAhead) {
            page->ShowSkeleton();
            page->PrepareCards();
            while (page->OrderList()->IsPreparingPools())
                QCoreApplication::processEvents();
            AState.ResumeTiming();
        }
        page->RefreshOrders(&f.Orders, 0);
        QCoreApplication::sendPostedEvents();
        page->render(&f.Frame);
        benchmark::DoNotOptimize(f.Frame.constBits());
        AState.PauseTiming();
        page.reset();
        QCoreApplication::sendPostedEvents();
        AState.ResumeTiming();
    }
}

void BM_BoardFirstFill(benchmark::State &AState)
{
    FirstFill(AState, false);
}
BENCHMARK(BM_BoardFirstFill)->Unit(benchmark::kMillisecond);

void BM_BoardFirstFillPrepared(benchmark::State &AState)
{
    FirstFill(AState, true);
}
BENCHMARK(BM_BoardFirstFillPrepared)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Five runs of each, taking turns, so that a change of the machine's load meets them alike
    // (unless the command line says otherwise).
    return RunBenchProgram(
        argc, argv, GFixture,
        [](const TBenchReporter &reporter) {
            PrintFrameTimes(reporter,
                            {"BM_BoardScrollFrame", "BM_BoardScrollPage", "BM_BoardRefreshOneOrder",
                             "BM_BoardRefreshMovedOrder", "BM_BoardRefreshAll", "BM_BoardFirstFill",
                             "BM_BoardFirstFillPrepared"},
                            "BM_BoardPaint", "painting the board alone");
            // Every live event that changes an order pays this refresh.
            constexpr double kOneOrderTarget = 2.0;
            const double paint = reporter.Time("BM_BoardPaint");
            for (const char *name : {"BM_BoardRefreshOneOrder", "BM_BoardRefreshMovedOrder"}) {
                const double time = reporter.Time(name);
                if (time > 0 && paint > 0)
                    std::printf("%s: the refresh after one order changed, painted, is %.2fx "
                                "painting the board (target at most %.0fx: %s)\n",
                                name, time / paint, kOneOrderTarget,
                                time / paint <= kOneOrderTarget ? "met" : "MISSED");
            }
        },
        {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true"});
}
