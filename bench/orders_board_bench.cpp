// The board's main read: a reply of 500, 2,000 and 10,000 current orders with the board's fields
// and children read into the order list, grouped as the board groups them and each group sorted,
// with the text's events from either parser (simdjson, the default, and nlohmann's streaming
// parser). Each round reads the same board again into the same list, as the board does. Measured
// beside the bare nlohmann parse of the same text in the same run (and the bare simdjson parse,
// the fast read's floor), with the figures printed at the end: the time per order at 2,000 and
// 10,000 orders beside the time per order at 500 (the read stays linear), and the mean of the
// 500-order read beside its floor; the same from the GraphQL reply's text (the reply read for its
// result first); and the one-field sort of 1,000 orders whose keys are all equal beside 1,000
// orders with distinct keys. With --benchmark_filter the figures are left out (for profiles).
//
// Beside the board: one order's reply (a re-read or a mutation's answer, with its children) read
// into the order the program holds, as a whole (ReadReplyInto: a refused reply leaves the order
// exactly as it was), beside its floor, the same reply read straight into the order (FromJson,
// which a refused reply would leave half read); the ratio is printed at the end.

#include "UDataAccess.GraphQLModules.h"
#include "UFendixModel.JsonText.h"
#include "UJsonDocuments.h"
#include "UOrderAgencies.h"
#include "UOrderLists.h"
#include "URecordOperations.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

using json = nlohmann::ordered_json;

namespace {

constexpr std::int64_t kMinute = 60000;

json Delivery(int AIndex, std::int64_t AAt, const char *AStatus)
{
    const double deliveryId = 8000000.0 + AIndex;
    return {
        {"deliveryId", deliveryId},
        {"orderId", 5000000.0 + AIndex},
        {"deliveryAgencyId", "marvento"},
        {"deliveryAgencyDeliveryId", "MV-" + std::to_string(AIndex)},
        {"deliveryAgencyStoreId", "MV-101"},
        {"status", AStatus},
        {"deliveryType", "AGENCY"},
        {"deliveryDistance", 1200 + AIndex % 900},
        {"delayTime", 0},
        {"totalDeliveryPrice", 4500},
        {"deliveryPrice", 3500},
        {"totalExtraCharge", 1000},
        {"driverPhone", "010-9999-0000"},
        {"cancelReason", nullptr},
        {"pickupExpectedAt", AAt + 15 * kMinute},
        {"createdAt", AAt + kMinute},
        {"updatedAt", AAt + 2 * kMinute},
        {"cancelType", nullptr},
        {"hubPhone", "02-555-0000"},
        {"driverName", "박라이더"},
        {"dropExpectedAt", AAt + 40 * kMinute},
        {"dropImageUrl", nullptr},
        {"parentDeliveryId", 0},
        {"additionType", ""},
        {"VATPrice", 450},
        {"additionReason", nullptr},
        {"createType", "DEFAULT"},
        {"totalPayPrice", 23000},
        {"actualPayPrice", 23000},
        {"prepaidPrice", 23000},
        {"paymentCardPrice", 0},
        {"paymentCashPrice", 0},
        {"taxFreePayPrice", 0},
        {"extraCharges", json::array({{{"type", "DISTANCE"}, {"charge", 500}},
                                      {{"type", "WEATHER"}, {"charge", 500}}})},
        {"deliveryStatuses", json::array({{{"deliveryStatusId", AIndex * 2},
                                           {"deliveryId", deliveryId},
                                           {"status", "ACCEPTED"},
                                           {"createdAt", AAt + kMinute},
                                           {"updatedAt", AAt + kMinute},
                                           {"changedAt", AAt + kMinute}},
                                          {{"deliveryStatusId", AIndex * 2 + 1},
                                           {"deliveryId", deliveryId},
                                           {"status", AStatus},
                                           {"createdAt", AAt + 3 * kMinute},
                                           {"updatedAt", AAt + 3 * kMinute},
                                           {"changedAt", AAt + 3 * kMinute}}})},
        {"deliveryMessages", json::array({{{"deliveryMessageId", AIndex},
                                           {"deliveryId", deliveryId},
                                           {"riderId", "R-1"},
                                           {"sender", "RIDER"},
                                           {"message", "10분 뒤 도착합니다"},
                                           {"riderName", "박라이더"},
                                           {"createdAt", AAt + 4 * kMinute},
                                           {"updatedAt", AAt + 4 * kMinute}}})},
    };
}

// One order of the board: the fields the board reads and the children it shows. Every fifth
// order has no delivery yet, every tenth is a reservation.
json Order(int AIndex, std::int64_t ABase)
{
    static const std::array<const char *, 4> channels = {"marvento", "halvo_delivery",
                                                         "yogiyo_delivery", "self"};
    static const std::array<const char *, 3> statuses = {"CREATED", "ACCEPTED", "PREPARED"};
    static const std::array<const char *, 4> deliveries = {"ACCEPTED", "ALLOCATED",
                                                           "PICKUP_FINISHED", "ARRIVED"};
    const std::int64_t at = ABase - static_cast<std::int64_t>((AIndex * 7919) % 180) * kMinute;
    const double orderId = 5000000.0 + AIndex;
    // Appended, not "B" + std::to_string(...): GCC's Release build reads the short string's
    // insert at its front as a copy of unbounded size (-Wstringop-overflow).
    std::string agencyOrderId = "B";
    agencyOrderId += std::to_string(900000 + AIndex);
    std::string dailyOrderId = "A";
    dailyOrderId += std::to_string(AIndex % 100);
    json order = {
        {"orderId", orderId},
        {"orderAgencyId", channels[AIndex % 4]},
        {"orderAgencyOrderId", agencyOrderId},
        {"orderAgencyDailyOrderId", dailyOrderId},
        {"status", statuses[AIndex % 3]},
        {"actualPayPrice", 23000 + AIndex},
        {"prepaidPrice", 23000},
        {"totalPayPrice", 23000 + AIndex},
        {"prepaidMethod", "CARD"},
        {"paymentCashPrice", 0},
        {"paymentCardPrice", AIndex},
        {"taxFreePayPrice", 0},
        {"orderAgencyStoreId", "H-101"},
        {"storeId", 101},
        {"ordererName", "김민수"},
        {"ordererPhone", "050-7000-" + std::to_string(1000 + AIndex % 9000)},
        {"receiverName", "김민수"},
        {"receiverPhone", "050-7000-1234"},
        {"storeOrderMemo", "단골"},
        {"ordererOrderMemo", "문 앞에 두세요"},
        {"pickupLocation", {{"latitude", "37.498095"}, {"longitude", "127.02761"}}},
        {"pickupJibunAddress", "서울특별시 강남구 역삼동 825"},
        {"pickupAddressDetail", "1층"},
        {"dropLocation", {{"latitude", "37.500622"}, {"longitude", "127.036456"}}},
        {"dropJibunAddress", "서울특별시 강남구 역삼동 " + std::to_string(700 + AIndex % 100)},
        {"dropRoadAddress", "서울특별시 강남구 테헤란로 " + std::to_string(AIndex % 500)},
        {"dropAddressDetail",
         std::to_string(100 + AIndex % 30) + "동 " + std::to_string(AIndex) + "호"},
        {"cancelReason", nullptr},
        {"cancelType", nullptr},
        {"orderType", "FOR_ORDER"},
        {"serveType", "DELIVERY"},
        {"orderChannel", "APP"},
        {"pickupWishAt", at + 20 * kMinute},
        {"dropWishAt", AIndex % 10 == 0 ? json(at + 240 * kMinute) : json(nullptr)},
        {"storeDropExpectedAt", at + 40 * kMinute},
        {"isReservation", AIndex % 10 == 0},
        {"isUntact", AIndex % 2 == 0},
        {"isMasked", false},
        {"orderAgencyOrderCreatedAt", at - kMinute},
        {"manageOrderAgencyId", "marvento"},
        {"createdAt", at},
        {"updatedAt", at + kMinute},
    };
    order["deliveries"] = AIndex % 5 == 0
                              ? json::array()
                              : json::array({Delivery(AIndex, at, deliveries[AIndex % 4])});
    json lines = json::array();
    for (int p = 0; p < 2; ++p) {
        lines.push_back({{"orderProductId", AIndex * 2 + p},
                         {"orderId", orderId},
                         {"name", p == 0 ? "양념치킨" : "콜라 1.25L"},
                         {"totalPrice", p == 0 ? 21000 : 2000},
                         {"unitPrice", p == 0 ? 8000 : 2000},
                         {"quantity", p == 0 ? 2 : 1},
                         {"type", "FOOD"},
                         {"storeProductId", 11 + p},
                         {"createdAt", at},
                         {"updatedAt", nullptr},
                         {"orderProductOptions",
                          p == 0 ? json::array({{{"orderProductOptionId", AIndex * 2},
                                                 {"orderProductId", AIndex * 2},
                                                 {"group", "소스"},
                                                 {"name", "치즈"},
                                                 {"unitPrice", 500},
                                                 {"quantity", 1},
                                                 {"storeProductOptionId", 21},
                                                 {"createdAt", at},
                                                 {"updatedAt", nullptr}},
                                                {{"orderProductOptionId", AIndex * 2 + 1},
                                                 {"orderProductId", AIndex * 2},
                                                 {"group", "음료"},
                                                 {"name", "콜라"},
                                                 {"unitPrice", 1000},
                                                 {"quantity", 2},
                                                 {"storeProductOptionId", 22},
                                                 {"createdAt", at},
                                                 {"updatedAt", nullptr}}})
                                 : json::array()}});
    }
    order["orderProducts"] = std::move(lines);
    order["orderStatuses"] = json::array({{{"orderStatusId", AIndex * 2},
                                           {"orderId", orderId},
                                           {"status", "CREATED"},
                                           {"createdAt", at},
                                           {"updatedAt", at},
                                           {"changedAt", at}},
                                          {{"orderStatusId", AIndex * 2 + 1},
                                           {"orderId", orderId},
                                           {"status", statuses[AIndex % 3]},
                                           {"createdAt", at + kMinute},
                                           {"updatedAt", at + kMinute},
                                           {"changedAt", at + kMinute}}});
    order["payments"] = json::array({{{"paymentId", AIndex},
                                      {"orderId", orderId},
                                      {"storeId", 101},
                                      {"deliveryAgencyId", "marvento"},
                                      {"deliveryId", 0},
                                      {"paymentMethod", "CARD"},
                                      {"cardCompany", "신한"},
                                      {"cardNumber", "1234-****"},
                                      {"vanCompany", "KICC"},
                                      {"approvalNumber", "A1"},
                                      {"approvalAt", at},
                                      {"instalment", 0},
                                      {"charge", 23000},
                                      {"canceledAt", nullptr},
                                      {"cancelReason", nullptr},
                                      {"isCanceled", false},
                                      {"createdAt", at},
                                      {"updatedAt", nullptr}}});
    order["orderPreparedNotificationHistories"] = json::array();
    order["orderTimelines"] = json::array();
    order["preDeliveryPossible"] = {
        {"deliveryAgencyId", "qorvan"},
        {"isPossible", true},
        {"reason", nullptr},
        {"deliveryDistance", 1500},
        {"totalDeliveryPrice", 4000},
        {"deliveryPrice", 3500},
        {"totalExtraCharge", 500},
        {"delayTime", 0},
        {"pickupMinimumAt", at + 10 * kMinute},
        {"pickupExpectedAt", at + 15 * kMinute},
        {"VATPrice", 400},
        {"dropExpectedAt", at + 40 * kMinute},
        {"extraCharges",
         json::array({{{"dataType", "FIXED"}, {"type", "WEATHER"}, {"charge", 500}}})}};
    order["orderDropAddress"] = {
        {"orderDropAddressId", AIndex},
        {"orderId", orderId},
        {"location", {{"latitude", "37.500622"}, {"longitude", "127.036456"}}},
        {"inputDropAddress", nullptr},
        {"inputDropAddressDetail", nullptr},
        {"siDo", "서울특별시"},
        {"siGunGu", "강남구"},
        {"eupMyeonDong", "역삼동"},
        {"ri", ""},
        {"mainLandNumber", "737"},
        {"subLandNumber", ""},
        {"roadName", "테헤란로"},
        {"mainBuildingNumber", "152"},
        {"subBuildingNumber", ""},
        {"buildingName", "타워"},
        {"createdAt", at},
        {"updatedAt", nullptr},
        {"deletedAt", nullptr}};
    order["reorderRelation"] = {{"orderId", orderId},         {"parentOrderId", 0},
                                {"reorderType", ""},          {"reorderReason", nullptr},
                                {"createdAt", nullptr},       {"updatedAt", nullptr},
                                {"limitReorderTime", nullptr}};
    return order;
}

// AWithChildren false: the same orders with only their own fields (no child lists or records).
const std::string &BoardReply(int AOrders, bool AWithChildren = true)
{
    static std::map<std::pair<int, bool>, std::string> replies;
    auto &text = replies[{AOrders, AWithChildren}];
    if (text.empty()) {
        const std::int64_t base = 1717210800000; // a fixed "now"
        json orders = json::array();
        for (int i = 0; i < AOrders; ++i) {
            json order = Order(i, base);
            if (!AWithChildren) {
                for (const char *child :
                     {"deliveries", "orderProducts", "orderStatuses", "payments",
                      "orderPreparedNotificationHistories", "orderTimelines", "preDeliveryPossible",
                      "orderDropAddress", "reorderRelation"})
                    order.erase(child);
            }
            orders.push_back(std::move(order));
        }
        text = orders.dump();
    }
    return text;
}

// The board's groups, each sorted as the board sorts it.
struct TBoard
{
    TOrderReferList Waiting, Receipted, Allocated, Pickup, Reserved;

    void Build(const TOrderList &AOrders)
    {
        Group(AOrders);
        Sort();
    }
    void Group(const TOrderList &AOrders)
    {
        for (TOrderReferList *group : {&Waiting, &Receipted, &Allocated, &Pickup, &Reserved})
            group->Clear();
        for (TOrder *order : AOrders) {
            if (order->IsReservationStatus())
                Reserved.Add(order);
            else if (order->IsWaitingReceiptStatus())
                Waiting.Add(order);
            else if (order->IsReceipted())
                Receipted.Add(order);
            else if (order->IsAllocatedStatus())
                Allocated.Add(order);
            else if (order->IsPickupStatus())
                Pickup.Add(order);
        }
    }
    void Sort()
    {
        for (TOrderReferList *group : {&Waiting, &Receipted, &Allocated, &Pickup})
            group->Sort(QStringLiteral("orderProceedAt"), true);
        Reserved.Sort(QStringLiteral("dropWishAt"), QStringLiteral("createdAt"), true);
    }
    [[nodiscard]] int Count() const
    {
        return Waiting.Count() + Receipted.Count() + Allocated.Count() + Pickup.Count()
               + Reserved.Count();
    }
};

void ReadGroupSort(std::string_view AText, TJsonTextParser AParser, TOrderList &AList,
                   TBoard &ABoard)
{
    ReadListJsonText(*AList.JsonTarget(), AText, AParser);
    ABoard.Build(AList);
}

const char *ParserName(TJsonTextParser AParser)
{
    return AParser == TJsonTextParser::Simdjson ? "simdjson" : "nlohmann";
}

void BM_BareParse(benchmark::State &AState)
{
    const std::string &text = BoardReply(static_cast<int>(AState.range(0)));
    for (auto _ : AState) {
        json parsed = json::parse(text);
        benchmark::DoNotOptimize(parsed);
    }
    AState.SetBytesProcessed(static_cast<std::int64_t>(AState.iterations())
                             * static_cast<std::int64_t>(text.size()));
}

// The floor of the fast read: simdjson's document of the same text, with its parser reused.
void BM_BareSimdjsonParse(benchmark::State &AState)
{
    const std::string &text = BoardReply(static_cast<int>(AState.range(0)));
    simdjson::dom::parser parser;
    for (auto _ : AState) {
        simdjson::dom::element root;
        if (parser.parse(text.data(), text.size()).get(root) != simdjson::SUCCESS)
            AState.SkipWithError("simdjson refused the board");
        benchmark::DoNotOptimize(root);
    }
    AState.SetBytesProcessed(static_cast<std::int64_t>(AState.iterations())
                             * static_cast<std::int64_t>(text.size()));
}

std::string GqlBoardReply(int AOrders)
{
    return R"({"data":{"orders":)" + BoardReply(AOrders) + "}}";
}

// The worker's part of a board reply as the program takes it: the GraphQL reply's bytes read
// (ReadGqlReply), its result read from the reply's document into orders of their own (a read
// away from the list). Throws when the reply is not read.
std::unique_ptr<TListReadAway<TOrder>> ReadReplyAway(std::string_view AReply, TOrderList &AList)
{
    auto read = AList.ReadAway();
    const TGqlReplyReading reading = ReadGqlReply(
        AReply, 200, QStringLiteral("orders"),
        [&](const TGqlReplyReading &, const TJsonValueText &AResult) { read->ReadValue(AResult); });
    if (!reading.Succeed)
        throw std::runtime_error("the reply was not read");
    return read;
}

// The whole road of a board reply: the worker's part (ReadReplyAway), then the main thread's:
// the orders handed to the list, grouped and sorted.
void BM_ReplyReadGroupSort(benchmark::State &AState)
{
    const std::string reply = GqlBoardReply(static_cast<int>(AState.range(0)));
    TOrderList list;
    TBoard board;
    for (auto _ : AState) {
        ReadReplyAway(reply, list)->CommitTo(list);
        board.Build(list);
        benchmark::DoNotOptimize(board.Count());
    }
}

// AState.range(1): the parser (TJsonTextParser).
void BM_ReadGroupSort(benchmark::State &AState)
{
    const std::string &text = BoardReply(static_cast<int>(AState.range(0)));
    const auto parser = static_cast<TJsonTextParser>(AState.range(1));
    AState.SetLabel(ParserName(parser));
    TOrderList list;
    TBoard board;
    for (auto _ : AState) {
        ReadGroupSort(text, parser, list, board);
        benchmark::DoNotOptimize(board.Count());
    }
    AState.counters["grouped"] = board.Count();
}

// 1,000 orders on the board; AState.range(0) != 0: every key equal.
void BM_SortOneField(benchmark::State &AState)
{
    const bool equalKeys = AState.range(0) != 0;
    TOrderList list;
    json orders = json::array();
    for (int i = 0; i < 1000; ++i)
        orders.push_back(
            {{"orderId", i},
             {"createdAt", 1717210800000 + (equalKeys ? 0 : (i * 7919 % 1000) * kMinute)}});
    list.FromJson(orders);
    TOrderReferList group;
    for (TOrder *order : list)
        group.Add(order);
    bool ascend = true;
    for (auto _ : AState) {
        group.Sort(QStringLiteral("orderProceedAt"), ascend);
        ascend = !ascend;
        benchmark::DoNotOptimize(group.Count());
    }
}

// One order's reply (an order of the board with its children), parsed, as the operations'
// readers get it.
const json &OrderReply()
{
    static const json reply = json::parse(BoardReply(8)).at(7);
    return reply;
}

// The reply read into the order held, as a whole (all or nothing).
void BM_OrderReplyIntoHeldOrder(benchmark::State &AState)
{
    TOrder order;
    ReadReplyInto(order, OrderReply());
    for (auto _ : AState) {
        ReadReplyInto(order, OrderReply());
        benchmark::DoNotOptimize(order.GetOrderId());
    }
}

// The floor: the same reply read straight into the order.
void BM_OrderReplyInPlace(benchmark::State &AState)
{
    TOrder order;
    (void)order.FromJson(OrderReply());
    for (auto _ : AState) {
        if (!order.FromJson(OrderReply()))
            AState.SkipWithError("the order refused its reply");
        benchmark::DoNotOptimize(order.GetOrderId());
    }
}

constexpr auto kSimdjson = static_cast<std::int64_t>(TJsonTextParser::Simdjson);
constexpr auto kNlohmann = static_cast<std::int64_t>(TJsonTextParser::Nlohmann);

BENCHMARK(BM_BareParse)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSimdjsonParse)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGroupSort)
    ->Args({500, kSimdjson})
    ->Args({500, kNlohmann})
    ->Args({2000, kSimdjson})
    ->Args({2000, kNlohmann})
    ->Args({10000, kSimdjson})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplyReadGroupSort)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortOneField)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrderReplyIntoHeldOrder)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrderReplyInPlace)->Unit(benchmark::kMicrosecond);

double ElapsedMs(std::chrono::steady_clock::time_point AStart)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - AStart)
        .count();
}

// Alternates the two measurements round by round and keeps the fastest round of each: on a
// shared, busy machine the minimum is the figure least disturbed by other work.
std::pair<double, double> PairedMinimaMs(int AOrders, TJsonTextParser AParser, int ARounds)
{
    const std::string &text = BoardReply(AOrders);
    TOrderList list;
    TBoard board;
    double parseMs = 1e9;
    double readMs = 1e9;
    for (int round = 0; round < ARounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        {
            json parsed = json::parse(text);
            benchmark::DoNotOptimize(parsed);
        }
        parseMs = std::min(parseMs, ElapsedMs(start));
        start = std::chrono::steady_clock::now();
        ReadGroupSort(text, AParser, list, board);
        readMs = std::min(readMs, ElapsedMs(start));
    }
    return {parseMs, readMs};
}

// The board read's time per order at each size, the sizes taking turns round by round (each
// list re-read as the board re-reads it); the fastest round of each.
void PrintLinearity(int ARounds)
{
    constexpr std::array<int, 3> sizes = {500, 2000, 10000};
    std::array<TOrderList, 3> lists;
    std::array<TBoard, 3> boards;
    std::array<double, 3> bestMs = {1e9, 1e9, 1e9};
    for (int round = 0; round < ARounds; ++round) {
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            ReadGroupSort(BoardReply(sizes[i]), TJsonTextParser::Simdjson, lists[i], boards[i]);
            bestMs[i] = std::min(bestMs[i], ElapsedMs(start));
        }
    }
    const double perOrder500 = bestMs[0] / sizes[0];
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const double perOrder = bestMs[i] / sizes[i];
        std::printf("%5d orders: read + group + sort %.2f ms, %.2f us per order, %.2f x the "
                    "time per order at 500 (target <= 1.2)\n",
                    sizes[i], bestMs[i], perOrder * 1000, perOrder / perOrder500);
    }
}

// The mean of the 500-order read beside the mean of the bare simdjson parse of its text (its
// floor), the two taking turns.
void PrintMean(int ARounds)
{
    const std::string &text = BoardReply(500);
    TOrderList list;
    TBoard board;
    simdjson::dom::parser parser;
    double readMs = 0;
    double floorMs = 0;
    for (int round = 0; round < ARounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        simdjson::dom::element root;
        if (parser.parse(text.data(), text.size()).get(root) == simdjson::SUCCESS)
            benchmark::DoNotOptimize(root);
        floorMs += ElapsedMs(start);
        start = std::chrono::steady_clock::now();
        ReadGroupSort(text, TJsonTextParser::Simdjson, list, board);
        readMs += ElapsedMs(start);
    }
    std::printf("  500 orders read + group + sort, mean of %d: %.2f ms (target <= 8 ms), "
                "%.1f x the bare simdjson parse (%.2f ms)\n",
                ARounds, readMs / ARounds, readMs / floorMs, floorMs / ARounds);
}

// The 500-order read by step, means over the rounds: simdjson's parse of the text; the records'
// own fields (the read of the same orders without children, less that text's parse); their
// children (the whole read less the parse and the records' own fields); the commit into the
// list (the earlier orders taking the read, the read records ended); the grouping; the sort.
void PrintSteps(int ARounds)
{
    const std::string &text = BoardReply(500);
    const std::string &headers = BoardReply(500, false);
    TOrderList list;
    TOrderList headerList;
    TBoard board;
    simdjson::dom::parser parser;
    const auto parseMs = [&parser](const std::string &AText) {
        const auto start = std::chrono::steady_clock::now();
        simdjson::dom::element root;
        if (parser.parse(AText.data(), AText.size()).get(root) == simdjson::SUCCESS)
            benchmark::DoNotOptimize(root);
        return ElapsedMs(start);
    };
    const auto readMs = [](const std::string &AText, TOrderList &AList) {
        const auto start = std::chrono::steady_clock::now();
        auto read = AList.ReadAway();
        ReadListJsonText(*read, AText, TJsonTextParser::Simdjson);
        const double ms = ElapsedMs(start);
        return std::make_pair(ms, std::move(read));
    };
    double parse = 0, headerParse = 0, whole = 0, headerRead = 0, commit = 0, group = 0, sort = 0;
    for (int round = 0; round < ARounds; ++round) {
        parse += parseMs(text);
        headerParse += parseMs(headers);
        auto [headerMs, headerRecords] = readMs(headers, headerList);
        headerRead += headerMs;
        headerRecords->CommitTo(headerList);
        auto [wholeMs, records] = readMs(text, list);
        whole += wholeMs;
        auto start = std::chrono::steady_clock::now();
        records->CommitTo(list);
        commit += ElapsedMs(start);
        start = std::chrono::steady_clock::now();
        board.Group(list);
        group += ElapsedMs(start);
        start = std::chrono::steady_clock::now();
        board.Sort();
        sort += ElapsedMs(start);
    }
    const double rounds = ARounds;
    const double ownFields = (headerRead - headerParse) / rounds;
    const double children = (whole - parse) / rounds - ownFields;
    const double total = (whole + commit + group + sort) / rounds;
    std::printf("  500 orders by step, mean of %d: parse %.2f ms, the orders' own fields %.2f ms, "
                "their children %.2f ms, commit %.2f ms, group %.2f ms, sort %.2f ms (all %.2f "
                "ms, %.1f x the parse)\n",
                ARounds, parse / rounds, ownFields, children, commit / rounds, group / rounds,
                sort / rounds, total, total / (parse / rounds));
}

// The 500-order GraphQL reply's road, the worker's part beside the main thread's (the orders
// handed to the list, grouped and sorted): means.
void PrintReplyShares(int ARounds)
{
    const std::string reply = GqlBoardReply(500);
    TOrderList list;
    TBoard board;
    double workerMs = 0;
    double mainMs = 0;
    for (int round = 0; round < ARounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        const auto read = ReadReplyAway(reply, list);
        workerMs += ElapsedMs(start);
        start = std::chrono::steady_clock::now();
        read->CommitTo(list);
        board.Build(list);
        mainMs += ElapsedMs(start);
    }
    std::printf("  500 orders from the GraphQL reply, mean of %d: worker %.2f ms, main thread "
                "%.2f ms (orders handed over, grouped, sorted)\n",
                ARounds, workerMs / ARounds, mainMs / ARounds);
}

// One order's reply read into the order held as a whole beside the same read straight into it,
// the two taking turns in rounds of AReads reads; the fastest round of each.
void PrintHeldOrderRead(int ARounds, int AReads)
{
    TOrder held;
    TOrder straight;
    ReadReplyInto(held, OrderReply());
    (void)straight.FromJson(OrderReply());
    double wholeUs = 1e9;
    double floorUs = 1e9;
    for (int round = 0; round < ARounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < AReads; ++i)
            ReadReplyInto(held, OrderReply());
        wholeUs = std::min(wholeUs, ElapsedMs(start) * 1000 / AReads);
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < AReads; ++i)
            (void)straight.FromJson(OrderReply());
        floorUs = std::min(floorUs, ElapsedMs(start) * 1000 / AReads);
    }
    std::printf("one order's reply into the order held: as a whole %.2f us, straight into it "
                "%.2f us, ratio %.2f\n",
                wholeUs, floorUs, wholeUs / floorUs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // the GUI thread: the channel catalogue is read live
    bool isFiltered = false;
    for (int i = 1; i < argc; ++i)
        isFiltered = isFiltered || std::string_view(argv[i]).starts_with("--benchmark_filter");
    OrderAgencies().FromJson(json::array({{{"orderAgencyId", "marvento"},
                                           {"orderAgencyRejectTime", 8},
                                           {"reservedOrderDisplayTime", 30}},
                                          {{"orderAgencyId", "unknown"},
                                           {"orderAgencyRejectTime", 5},
                                           {"reservedOrderDisplayTime", 0}}}));
    // ORDERS_BENCH_ROUNDS=N: only N reads of the 500-order board into one list (for a profiler
    // that counts instructions: the difference of two such runs is the rounds' cost).
    if (const char *rounds = std::getenv("ORDERS_BENCH_ROUNDS")) {
        TOrderList list;
        TBoard board;
        for (int i = std::atoi(rounds); i > 0; --i)
            ReadGroupSort(BoardReply(500), TJsonTextParser::Simdjson, list, board);
        return board.Count() > 0 ? 0 : 1;
    }
    // ORDERS_BENCH_HELD_READS=N: only N reads of one order's reply into the order held, as a
    // whole (for an instruction counter, as ORDERS_BENCH_ROUNDS); ORDERS_BENCH_HELD_READS=-N
    // the same reads straight into the order (the floor).
    if (const char *reads = std::getenv("ORDERS_BENCH_HELD_READS")) {
        const int count = std::atoi(reads);
        TOrder order;
        for (int i = 0; i < std::abs(count); ++i) {
            if (count > 0)
                ReadReplyInto(order, OrderReply());
            else
                (void)order.FromJson(OrderReply());
        }
        return order.GetOrderId() > 0 ? 0 : 1;
    }
    // ORDERS_BENCH_HELD=1: only the figures of one order's reply read into the order held.
    if (qEnvironmentVariableIntValue("ORDERS_BENCH_HELD") == 1) {
        PrintHeldOrderRead(30, 200);
        return 0;
    }
    // ORDERS_BENCH_STEPS=1: only the 500-order read's mean beside its floor and its steps (a
    // short measurement before and after a change).
    if (qEnvironmentVariableIntValue("ORDERS_BENCH_STEPS") == 1) {
        PrintMean(60);
        PrintSteps(60);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (isFiltered)
        return 0;
    std::printf("board replies: 500 orders %zu bytes, 2,000 orders %zu bytes, 10,000 orders %zu "
                "bytes\n",
                BoardReply(500).size(), BoardReply(2000).size(), BoardReply(10000).size());
    for (const int orders : {500, 2000}) {
        for (const TJsonTextParser parser :
             {TJsonTextParser::Simdjson, TJsonTextParser::Nlohmann}) {
            const auto [parse, read] = PairedMinimaMs(orders, parser, orders == 500 ? 30 : 10);
            std::printf("%4d orders, %s: bare nlohmann parse %.2f ms, read + group + sort %.2f ms, "
                        "ratio %.2f (target <= 2)\n",
                        orders, ParserName(parser), parse, read, read / parse);
        }
    }
    PrintLinearity(8);
    PrintMean(60);
    PrintSteps(60);
    PrintReplyShares(60);
    PrintHeldOrderRead(30, 200);
    return 0;
}
