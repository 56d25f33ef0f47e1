// The record framework reading a board-sized reply: 500 order-like records of 40 fields, each
// with child lists (a delivery, three order lines, two statuses). Measured beside the bare
// nlohmann parse of the same text, in the same run; the ratio is printed at the end, with the
// heap the records hold per order beside the JSON text they were read from.
//
// The C++ runtime's throw hook of the logging library is linked and on, as in the program: the
// cost of a throw with and without it, and of reading replies whose every record fails, show
// what a throw on a read path costs.

#include "BenchReporter.h"
#include "UFendixModel.Bases.h"
#include "UStackTraces.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

using json = nlohmann::ordered_json;

namespace {

// One entry of an order's status history, the smallest record here with 5 fields. MakeBoardReply
// writes two for each order, so a board reply holds 1000 of them.
class TBenchStatus : public TFendixModelBase
{
public:
    // Each value is the index its field has in the table below, so the order here and the order of
    // the rows must stay the same; kFieldCount comes last and so equals 5.
    enum : int { kOrderStatusId, kOrderId, kStatus, kCreatedAt, kMemo, kFieldCount };
    TBenchStatus() : TFendixModelBase(ModelClass()) {}
    static const TModelClass &ModelClass()
    {
        // A function-local static, built on the first call and then shared by every record of the
        // type: the constructor hands the base a reference to it, so making a record does not
        // build the table again.
        static const TModelClass modelClass(
            QStringLiteral("UBench.TBenchStatus"),
            {
                {kOrderStatusId, "orderStatusId", TFieldType::ftDouble},
                {kOrderId, "orderId", TFieldType::ftDouble},
                {kStatus, "status", TFieldType::ftString},
                {kCreatedAt, "createdAt", TFieldType::ftDateTime},
                {kMemo, "memo", TFieldType::ftString},
            });
        return modelClass;
    }
};

// An order line of 8 fields. With three to an order, a board reply holds 1500 of these, more than
// any other record type here, so a change to this record weighs heavily on the read figures.
class TBenchProduct : public TFendixModelBase
{
public:
    enum : int {
        kOrderProductId,
        kName,
        kQuantity,
        kPrice,
        kTotalPrice,
        kProductType,
        kMemo,
        kIsMain,
        kFieldCount
    };
    TBenchProduct() : TFendixModelBase(ModelClass()) {}
    static const TModelClass &ModelClass()
    {
        // The names are the keys MakeBoardReply writes for an order line. Rename a field in one
        // place only and the benchmark no longer reads the value that the reply carries.
        static const TModelClass modelClass(
            QStringLiteral("UBench.TBenchProduct"),
            {
                {kOrderProductId, "orderProductId", TFieldType::ftDouble},
                {kName, "name", TFieldType::ftString},
                {kQuantity, "quantity", TFieldType::ftInteger},
                {kPrice, "price", TFieldType::ftInteger},
                {kTotalPrice, "totalPrice", TFieldType::ftInteger},
                {kProductType, "productType", TFieldType::ftString},
                {kMemo, "memo", TFieldType::ftString},
                {kIsMain, "isMain", TFieldType::ftBoolean},
            });
        return modelClass;
    }
};

// The widest child record, 15 fields, one to an order in the board reply. It brings a nested
// coordinate object into the child lists as well.
class TBenchDelivery : public TFendixModelBase
{
public:
    enum : int {
        kDeliveryId,
        kOrderId,
        kDeliveryAgencyId,
        kStatus,
        kDeliveryType,
        kRiderName,
        kRiderPhone,
        kDeliveryFee,
        kDistance,
        kPickupExpectedAt,
        kDropExpectedAt,
        kAllocatedAt,
        kIsReservation,
        kRiderLocation,
        kCreatedAt,
        kFieldCount
    };
    TBenchDelivery() : TFendixModelBase(ModelClass()) {}
    static const TModelClass &ModelClass()
    {
        // Rows stand in the order of the enum above, from kDeliveryId at 0 to kCreatedAt at 14.
        // Two of them carry a flag as a fourth value: the identity field and createdAt, which the
        // reply contains all the same.
        static const TModelClass modelClass(
            QStringLiteral("UBench.TBenchDelivery"),
            {
                {kDeliveryId, "deliveryId", TFieldType::ftDouble, TFieldFlag::fdIdentity},
                {kOrderId, "orderId", TFieldType::ftDouble},
                {kDeliveryAgencyId, "deliveryAgencyId", TFieldType::ftString},
                {kStatus, "status", TFieldType::ftString},
                {kDeliveryType, "deliveryType", TFieldType::ftString},
                {kRiderName, "riderName", TFieldType::ftString},
                {kRiderPhone, "riderPhone", TFieldType::ftString},
                {kDeliveryFee, "deliveryFee", TFieldType::ftInteger},
                {kDistance, "distance", TFieldType::ftDouble},
                {kPickupExpectedAt, "pickupExpectedAt", TFieldType::ftDateTime},
                {kDropExpectedAt, "dropExpectedAt", TFieldType::ftDateTime},
                {kAllocatedAt, "allocatedAt", TFieldType::ftDateTime},
                {kIsReservation, "isReservation", TFieldType::ftBoolean},
                {kRiderLocation, "riderLocation", TFieldType::ftCoordinate},
                {kCreatedAt, "createdAt", TFieldType::ftDateTime, TFieldFlag::fdJsonIgnore},
            });
        return modelClass;
    }
};

// The order record being measured: 40 fields of its own and three child lists. With the reply's
// one delivery, three lines and two statuses, reading one order fills 7 records, so a board of 500
// fills 3500.
class TBenchOrder : public TFendixModelBase
{
public:
    TBenchOrder() : TFendixModelBase(ModelClass())
    {
        // Each child list reports changes of its items to the handler the base class supplies.
        // This wiring is done for every order constructed, so its cost is part of any figure that
        // constructs orders.
        FDeliveries.SetOnListItemValueChanged(ChildListHandler());
        FProducts.SetOnListItemValueChanged(ChildListHandler());
        FStatuses.SetOnListItemValueChanged(ChildListHandler());
    }
    static const TModelClass &ModelClass();

    bool FromJson(const json &AJson) override
    {
        // The order's own fields are read first, and a failure there returns before any child list
        // is touched.
        if (!TFendixModelBase::FromJson(AJson))
            return false;
        // The && chain stops at the first list that fails: if the deliveries cannot be read, the
        // products and statuses are not attempted. A false result can therefore leave an order
        // partly filled.
        return ReadChildList(AJson, "deliveries", FDeliveries)
               && ReadChildList(AJson, "orderProducts", FProducts)
               && ReadChildList(AJson, "orderStatuses", FStatuses);
    }
    void Clear() override
    {
        // The base class does not know these lists, so they are emptied here before it clears the
        // order's own fields; without this a cleared order would keep its old children.
        FDeliveries.ClearList();
        FProducts.ClearList();
        FStatuses.ClearList();
        TFendixModelBase::Clear();
    }
    [[nodiscard]] int ChildCount() const
    {
        return FDeliveries.Count() + FProducts.Count() + FStatuses.Count();
    }

private:
    // The lists are held by value, so an order's children go when it does, and their heap counts
    // in RecordBytesPerOrder. As members they are destroyed before the base part whose handler
    // they were given.
    TFendixModelList<TBenchDelivery> FDeliveries;
    TFendixModelList<TBenchProduct> FProducts;
    TFendixModelList<TBenchStatus> FStatuses;
};

// 40 fields: ids as doubles, integers, strings (enumerations among them), booleans,
// date-times and a coordinate, in the mix of the order record.
const TModelClass &TBenchOrder::ModelClass()
{
    // The indexes are written out as 0 to 39 in row order, matching the keys of MakeBoardReply.
    // Field 34, pickupExpectedAt, is the sort key of the benchmarks, and field 21, dropLocation,
    // is the one FailingReply spoils. The 40 is repeated in the text main prints.
    static const TModelClass modelClass(
        QStringLiteral("UBench.TBenchOrder"),
        {
            {0, "orderId", TFieldType::ftDouble, TFieldFlag::fdIdentity},
            {1, "storeId", TFieldType::ftInteger},
            {2, "orderAgencyId", TFieldType::ftString},
            {3, "orderAgencyOrderId", TFieldType::ftString},
            {4, "status", TFieldType::ftString},
            {5, "orderType", TFieldType::ftString},
            {6, "serveType", TFieldType::ftString},
            {7, "paymentType", TFieldType::ftString},
            {8, "prepaidMethod", TFieldType::ftString},
            {9, "totalPrice", TFieldType::ftInteger},
            {10, "productPrice", TFieldType::ftInteger},
            {11, "deliveryTip", TFieldType::ftInteger},
            {12, "discountPrice", TFieldType::ftInteger},
            {13, "prepaidPrice", TFieldType::ftInteger},
            {14, "cardPrice", TFieldType::ftInteger},
            {15, "cashPrice", TFieldType::ftInteger},
            {16, "customerPhone", TFieldType::ftString},
            {17, "safeNumber", TFieldType::ftString},
            {18, "dropRoadAddress", TFieldType::ftString},
            {19, "dropJibunAddress", TFieldType::ftString},
            {20, "dropAddressDetail", TFieldType::ftString},
            {21, "dropLocation", TFieldType::ftCoordinate},
            {22, "storeMemo", TFieldType::ftString},
            {23, "riderMemo", TFieldType::ftString},
            {24, "isReservation", TFieldType::ftBoolean},
            {25, "isHidden", TFieldType::ftBoolean},
            {26, "isPrinted", TFieldType::ftBoolean},
            {27, "isDisposable", TFieldType::ftBoolean},
            {28, "cookingMinutes", TFieldType::ftInteger},
            {29, "distance", TFieldType::ftDouble},
            {30, "orderedAt", TFieldType::ftDateTime},
            {31, "acceptedAt", TFieldType::ftDateTime},
            {32, "preparedAt", TFieldType::ftDateTime},
            {33, "pickupWishAt", TFieldType::ftDateTime},
            {34, "pickupExpectedAt", TFieldType::ftDateTime},
            {35, "dropExpectedAt", TFieldType::ftDateTime},
            {36, "reservedAt", TFieldType::ftDateTime},
            {37, "autoRejectAt", TFieldType::ftDateTime},
            {38, "createdAt", TFieldType::ftDateTime, TFieldFlag::fdJsonIgnore},
            {39, "updatedAt", TFieldType::ftDateTime, TFieldFlag::fdJsonIgnore},
        });
    return modelClass;
}

class TBenchOrderList : public TFendixModelList<TBenchOrder>
{
};

// Builds the reply from the index alone, with no random numbers and no clock, so each run measures
// the same text and figures from different runs can be compared.
std::string MakeBoardReply(int AOrders)
{
    static const char *const statuses[] = {"CREATED", "ACCEPTED", "PREPARED", "FINISHED"};
    json orders = json::array();
    const std::int64_t base = 1706079909000;
    for (int i = 0; i < AOrders; ++i) {
        // Spreads the times over one day out of index order, so that sorting has real work: order
        // 1 is 7919 s after the base, order 10 is 79190 s, and order 11 wraps to 87109 - 86400 =
        // 709 s. Since 7919 shares no factor with 86400, no two of the 500 times are equal. The
        // product is an int, which 500 orders stay far below overflowing.
        const std::int64_t at = base + static_cast<std::int64_t>((i * 7919) % 86400) * 1000;
        // Appended, not "Q" + std::to_string(...): GCC's Release build reads the short string's
        // insert at its front as a copy of unbounded size (-Wstringop-overflow).
        std::string agencyOrderId = "Q";
        agencyOrderId += std::to_string(900000 + i);
        // Ids are written as doubles because they exceed a 32-bit int; whole numbers of this size
        // are exact in a double. The null values (riderMemo, preparedAt, reservedAt) put absent
        // data through the reader too.
        json order = {
            {"orderId", 202401240000.0 + i},
            {"storeId", 1001},
            {"orderAgencyId", "qorvan"},
            {"orderAgencyOrderId", agencyOrderId},
            {"status", statuses[i % 4]},
            {"orderType", "FOR_DELIVERY"},
            {"serveType", "DELIVERY"},
            {"paymentType", i % 3 == 0 ? "CARD" : "PREPAID"},
            {"prepaidMethod", "KAKAOPAY"},
            {"totalPrice", 23000 + i},
            {"productPrice", 20000},
            {"deliveryTip", 3000},
            {"discountPrice", 0},
            {"prepaidPrice", 23000},
            {"cardPrice", 0},
            {"cashPrice", 0},
            {"customerPhone", "010-1234-" + std::to_string(1000 + i % 9000)},
            {"safeNumber", "050-7000-1234"},
            {"dropRoadAddress", "서울특별시 강남구 테헤란로 " + std::to_string(i % 500)},
            {"dropJibunAddress", "서울특별시 강남구 역삼동 " + std::to_string(800 + i % 100)},
            {"dropAddressDetail", std::to_string(100 + i % 30) + "동 " + std::to_string(i) + "호"},
            {"dropLocation", {{"latitude", 37.4979 + i * 1e-5}, {"longitude", 127.0276}}},
            {"storeMemo", "문 앞에 두고 벨 눌러주세요"},
            {"riderMemo", nullptr},
            {"isReservation", i % 10 == 0},
            {"isHidden", false},
            {"isPrinted", true},
            {"isDisposable", false},
            {"cookingMinutes", 15 + i % 20},
            {"distance", 1.25 + (i % 40) * 0.1},
            {"orderedAt", at},
            {"acceptedAt", at + 60000},
            {"preparedAt", nullptr},
            {"pickupWishAt", at + 1200000},
            {"pickupExpectedAt", at + 1500000},
            {"dropExpectedAt", at + 2400000},
            {"reservedAt", nullptr},
            {"autoRejectAt", at + 300000},
            {"createdAt", at},
            {"updatedAt", at + 1000},
        };
        // json::array keeps the outer level an array even with a single element; the inner braces,
        // a list of key and value pairs, become the one delivery object.
        order["deliveries"] = json::array({{
            {"deliveryId", 5000000.0 + i},
            {"orderId", 202401240000.0 + i},
            {"deliveryAgencyId", "marvento"},
            {"status", "ALLOCATED"},
            {"deliveryType", "AGENCY"},
            {"riderName", "김라이더"},
            {"riderPhone", "010-9999-0000"},
            {"deliveryFee", 4500},
            {"distance", 2.4},
            {"pickupExpectedAt", at + 1500000},
            {"dropExpectedAt", at + 2400000},
            {"allocatedAt", at + 120000},
            {"isReservation", false},
            {"riderLocation", {{"latitude", 37.5}, {"longitude", 127.03}}},
            {"createdAt", at + 60000},
        }});
        json products = json::array();
        for (int p = 0; p < 3; ++p) {
            // Line ids run on from order to order: order 0 has 7000000 to 7000002, order 1 starts
            // at 7000003. The prices come out as 18000, 10000 and 2000, and only the first line is
            // the main one.
            products.push_back({
                {"orderProductId", 7000000.0 + i * 3 + p},
                {"name", p == 0 ? "후라이드 치킨" : (p == 1 ? "콜라 1.25L" : "치킨무")},
                {"quantity", 1 + p % 2},
                {"price", 18000 - p * 8000},
                {"totalPrice", 18000 - p * 8000},
                {"productType", "FOOD"},
                {"memo", ""},
                {"isMain", p == 0},
            });
        }
        // Moved rather than copied, since the array is not used again; the same holds for the
        // finished order below.
        order["orderProducts"] = std::move(products);
        // Two statuses per order with ids that do not repeat: order 0 gets 1 and 2, order 1 gets 3
        // and 4.
        order["orderStatuses"] = json::array({
            {{"orderStatusId", 1.0 + i * 2},
             {"orderId", 202401240000.0 + i},
             {"status", "CREATED"},
             {"createdAt", at},
             {"memo", nullptr}},
            {{"orderStatusId", 2.0 + i * 2},
             {"orderId", 202401240000.0 + i},
             {"status", "ACCEPTED"},
             {"createdAt", at + 60000},
             {"memo", nullptr}},
        });
        orders.push_back(std::move(order));
    }
    return orders.dump();
}

const std::string &BoardReply()
{
    // Built once, on the first call. The count 500 is repeated in main, in the printed text and in
    // the division for JSON bytes per order, so these must change together.
    static const std::string text = MakeBoardReply(500);
    return text;
}

void BM_BareNlohmannParse(benchmark::State &AState)
{
    const std::string &text = BoardReply();
    for (auto _ : AState) {
        // The tree is declared inside the loop, so freeing it is part of the time, as it is in
        // MeasurePaired.
        json parsed = json::parse(text);
        benchmark::DoNotOptimize(parsed);
    }
    AState.SetBytesProcessed(static_cast<std::int64_t>(AState.iterations()) * text.size());
}

void BM_ModelListFromJson(benchmark::State &AState)
{
    const std::string &text = BoardReply();
    // The list lives across iterations: only the first fills an empty list, the others read over
    // the 500 records of the one before, as a board does when it is read again.
    TBenchOrderList list;
    for (auto _ : AState) {
        list.FromJsonText(text);
        benchmark::DoNotOptimize(list.Count());
    }
    // Bytes are counted on the JSON text, as in the bare parse, so the two throughput figures can
    // be compared directly.
    AState.SetBytesProcessed(static_cast<std::int64_t>(AState.iterations()) * text.size());
    AState.counters["records"] = list.Count();
}

// The framework's own share: records filled from a reply already parsed.
void BM_ModelListFromParsedJson(benchmark::State &AState)
{
    // Parsed once, outside the loop, so that no text parsing enters the figure.
    const json parsed = json::parse(BoardReply());
    TBenchOrderList list;
    for (auto _ : AState) {
        list.FromJson(parsed);
        benchmark::DoNotOptimize(list.Count());
    }
}

void BM_ModelListFromJsonAndSort(benchmark::State &AState)
{
    const std::string &text = BoardReply();
    TBenchOrderList list;
    for (auto _ : AState) {
        // The list is read again in every iteration, so the figure is that of a whole refresh, the
        // read and the sort together.
        list.FromJsonText(text);
        list.Sort(QStringLiteral("pickupExpectedAt"), true);
        benchmark::DoNotOptimize(list.Count());
    }
}

void BM_SortOnly(benchmark::State &AState)
{
    TBenchOrderList list;
    list.FromJsonText(BoardReply());
    bool ascend = true;
    for (auto _ : AState) {
        list.Sort(QStringLiteral("pickupExpectedAt"), ascend);
        // Turning the direction round leaves each sort a list in the opposite order. With a fixed
        // direction, every iteration after the first would sort a list already in order.
        ascend = !ascend;
        benchmark::DoNotOptimize(list.Count());
    }
}

// A board reply in which every order's drop location is text instead of an object: every
// record read fails.
const std::string &FailingReply()
{
    static const std::string text = [] {
        json orders = json::parse(BoardReply());
        // Taken by reference, because the change must reach the parsed tree that is dumped
        // afterwards. The key already exists, so its value is replaced in place and all else in
        // the reply stays as in BoardReply.
        for (json &order : orders)
            order["dropLocation"] = "37.5;127.0";
        return orders.dump();
    }();
    return text;
}

void BM_FailingRecordReads(benchmark::State &AState)
{
    const json parsed = json::parse(FailingReply());
    int failed = 0;
    for (auto _ : AState) {
        for (const json &element : parsed) {
            // A new order for each element, so constructing and destroying it is included. One
            // iteration is 500 failed reads: divide the printed time by 500 for the cost of one.
            TBenchOrder order;
            // Counting the failures makes use of the result, so the reads cannot be dropped as
            // unused.
            failed += order.FromJson(element) ? 0 : 1;
        }
        benchmark::DoNotOptimize(failed);
    }
}

// One throw caught three frames up, with the throw hook recording (as in the program) and off.
[[gnu::noinline]] void ThrowConvertError(int ADepth)
{
    // Calls itself until the depth reaches 0 and throws there, so a call with 3 has four frames of
    // this function to unwind. It is kept from being inlined so that these are real frames.
    if (ADepth > 0) {
        ThrowConvertError(ADepth - 1);
        // Something must follow the recursive call: as a tail call it could become a jump, and the
        // frames to unwind would be gone.
        benchmark::ClobberMemory();
        return;
    }
    throw EConvertError(QStringLiteral("bench"));
}

void BM_ThrowCatch(benchmark::State &AState)
{
    // The hook is switched before the loop, so the switching is not timed. Argument 0 measures
    // throws without it, 1 with it.
    if (AState.range(0) != 0)
        InstallStackTraceHooks();
    else
        RemoveStackTraceHooks();
    for (auto _ : AState) {
        try {
            ThrowConvertError(3);
        } catch (const EConvertError &e) {
            benchmark::DoNotOptimize(&e);
        }
    }
    // The hook is a setting of the whole process, so it is put back on here; otherwise the run
    // with argument 0 would leave it off for whatever runs next.
    InstallStackTraceHooks();
}

// main looks this benchmark and the two other reads of the text up by exact name. Options that add
// to a name, such as an argument or a minimum time, would make the lookup answer 0. The unit does
// not matter there, as main asks for seconds.
BENCHMARK(BM_BareNlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelListFromJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelListFromParsedJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelListFromJsonAndSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FailingRecordReads)->Unit(benchmark::kMicrosecond);
// Registers two runs, named BM_ThrowCatch/hook:0 and BM_ThrowCatch/hook:1.
BENCHMARK(BM_ThrowCatch)->Arg(0)->Arg(1)->ArgName("hook")->Unit(benchmark::kMicrosecond);

// Alternates the measured operations round by round and keeps the fastest round of each: on a
// shared, busy machine the minimum is the figure least disturbed by other work.
struct TPairedFigures
{
    // Starts far above any real time, so the first round always replaces it. With no rounds the
    // figures would stay at 1e9.
    double ParseMs = 1e9;
    double ReadMs = 1e9;
    double ReadSortMs = 1e9;
    double FillMs = 1e9;
};

// Each round times four operations one after another, so a busy spell of the machine touches them
// alike. The minima are kept separately and may come from different rounds, so FillMs and ParseMs
// need not add up to ReadMs.
TPairedFigures MeasurePaired(int ARounds)
{
    using clock = std::chrono::steady_clock;
    const std::string &text = BoardReply();
    TPairedFigures figures;
    TBenchOrderList list;
    // Parsed ahead of the rounds for the fill step, which must not pay for parsing.
    const json parsedReply = json::parse(text);
    for (int round = 0; round < ARounds; ++round) {
        auto start = clock::now();
        {
            // The inner block ends before the clock is read, so freeing the tree counts as part of
            // the parse.
            json parsed = json::parse(text);
            benchmark::DoNotOptimize(parsed);
        }
        auto end = clock::now();
        figures.ParseMs = std::min(figures.ParseMs,
                                   std::chrono::duration<double, std::milli>(end - start).count());

        start = clock::now();
        list.FromJsonText(text);
        end = clock::now();
        figures.ReadMs = std::min(figures.ReadMs,
                                  std::chrono::duration<double, std::milli>(end - start).count());

        start = clock::now();
        // Reads the text again instead of sorting the list left by the step above, so the figure
        // covers a full read and sort.
        list.FromJsonText(text);
        // Even rounds sort one way and odd rounds the other; both feed the same minimum.
        list.Sort(QStringLiteral("pickupExpectedAt"), round % 2 == 0);
        end = clock::now();
        figures.ReadSortMs = std::min(
            figures.ReadSortMs, std::chrono::duration<double, std::milli>(end - start).count());

        start = clock::now();
        list.FromJson(parsedReply);
        end = clock::now();
        figures.FillMs = std::min(figures.FillMs,
                                  std::chrono::duration<double, std::milli>(end - start).count());
    }
    return figures;
}

// Heap in use (glibc's count of allocated bytes, Qt's and ours alike).
std::size_t HeapInUse()
{
    // Free memory is handed back to the system first. The figure then read counts allocated bytes,
    // not the memory the process occupies, and mallinfo2 holds it in a size_t, where the older
    // mallinfo has an int.
    malloc_trim(0);
    return mallinfo2().uordblks;
}

// The heap that 500 orders hold once read (the parsed reply already freed), per order.
double RecordBytesPerOrder()
{
    // Fetched before the first heap reading, so that the reply text, if it were built only now,
    // would not be counted as records.
    const std::string &text = BoardReply();
    const std::size_t before = HeapInUse();
    double perOrder = 0;
    {
        TBenchOrderList list;
        list.FromJsonText(text);
        // Read while the list is still alive; after the block its records are freed. Child records
        // and strings are included, while the list object itself is on the stack and is not.
        const std::size_t after = HeapInUse();
        perOrder = static_cast<double>(after - before) / list.Count();
    }
    return perOrder;
}

} // namespace

int main(int argc, char **argv)
{
    // Installed before anything runs, so the failing reads are measured with the hook on even when
    // a filter leaves BM_ThrowCatch out.
    InstallStackTraceHooks();
    // Takes the benchmark flags it knows out of argc and argv; anything left over is then reported
    // and ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Asking for the size also builds the reply here, before any timing starts.
    std::printf("board reply: %zu bytes, 500 orders of 40 fields with child lists\n",
                BoardReply().size());
    TBenchReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double parse = reporter.Seconds("BM_BareNlohmannParse");
    const double read = reporter.Seconds("BM_ModelListFromJson");
    const double readSort = reporter.Seconds("BM_ModelListFromJsonAndSort");
    // A filter on the command line can leave a benchmark out, and its figure is then 0; the line
    // is skipped rather than dividing by zero.
    if (parse > 0 && read > 0) {
        std::printf(
            "\nmeans:   FromJson / bare parse ratio %.2f (target <= 3), read + sort %.2f ms "
            "(target < 16 ms)\n",
            read / parse, readSort * 1000.0);
    }
    // Runs whatever the filter selected. Its 40 rounds give 20 sorts in each direction.
    const TPairedFigures paired = MeasurePaired(40);
    std::printf("minima:  bare parse %.2f ms, FromJson %.2f ms (of which filling the records "
                "%.2f ms), ratio %.2f (target <= 3), read + sort %.2f ms (target < 16 ms)\n",
                paired.ParseMs, paired.ReadMs, paired.FillMs, paired.ReadMs / paired.ParseMs,
                paired.ReadSortMs);
    const double jsonPerOrder = static_cast<double>(BoardReply().size()) / 500.0;
    // Comes after MeasurePaired, which has already read orders, so the shared field tables exist
    // by now and do not count as record memory.
    const double recordPerOrder = RecordBytesPerOrder();
    std::printf("memory:  records hold %.0f bytes per order, its JSON is %.0f bytes: ratio %.2f "
                "(target < 3)\n",
                recordPerOrder, jsonPerOrder, recordPerOrder / jsonPerOrder);
    return 0;
}
