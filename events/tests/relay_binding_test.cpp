// The relay binding's decisions, without the library: which handed-over orders are refused
// before they reach the server, the duplicate guard, the status and result mapping and the
// rider key.

#include "EventWaits.h"

#include "UConvertUtils.h"
#include "UHalvoDllServices.h"
#include "UHalvoOrders.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Gives an order that HalvoOrderRefusal accepts as it stands (the AsHandedOver case holds this in
// place). The other cases and the road tests start from it, so a value here that broke a rule
// would make every refusal pass for the wrong reason.
THalvoNewOrder GoodOrder()
{
    THalvoNewOrder order;
    order.OrderAgencyOrderId = QStringLiteral("H-1001");
    order.DropRoadAddress = QStringLiteral("서울특별시 중구 세종대로 110");
    order.DropAddress = QStringLiteral("서울특별시 중구 태평로1가 31");
    order.DropAddressDetail = QStringLiteral("3층");
    order.OrdererPhone = QStringLiteral("050-7123-4567");
    order.Latitude = QStringLiteral("37.5663");
    order.Longitude = QStringLiteral("126.9779");
    order.OrderProductsName = QStringLiteral("김치찌개 외 1건");
    order.Quantity = 2;
    order.Amount = 18000;
    order.PaymentType = 1;
    order.OrdererOrderMemo = QStringLiteral("문 앞에 놓아 주세요");
    return order;
}

// One row starts from a fresh GoodOrder and spoils a single aspect of it, so a refusal can only
// come from that change.
struct TRefusalCase
{
    // Becomes the last part of the test's name, so it has to be unique within the list and made of
    // letters and digits only, as GoogleTest requires.
    const char *Name;
    // Takes the order by reference because it changes the test's own copy in place.
    std::function<void(THalvoNewOrder &)> Change;
    bool IsRefused;
};

class RelayOrderChecks : public testing::TestWithParam<TRefusalCase>
{
};

// Compares only whether a refusal text came back, not its wording: an empty text means the order
// is accepted. The wording can change without touching these cases.
TEST_P(RelayOrderChecks, RefuseWhatTheSheetCouldNotHold)
{
    THalvoNewOrder order = GoodOrder();
    GetParam().Change(order);
    EXPECT_EQ(!HalvoOrderRefusal(order).isEmpty(), GetParam().IsRefused);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RelayOrderChecks,
    testing::Values(
        TRefusalCase{"AsHandedOver", [](THalvoNewOrder &) {}, false},
        TRefusalCase{"AmountZero", [](THalvoNewOrder &A) { A.Amount = 0; }, true},
        TRefusalCase{"AmountNegative", [](THalvoNewOrder &A) { A.Amount = -500; }, true},
        TRefusalCase{"AmountPastSevenDigits", [](THalvoNewOrder &A) { A.Amount = 10'000'000; },
                     true},
        TRefusalCase{"QuantityZero", [](THalvoNewOrder &A) { A.Quantity = 0; }, true},
        TRefusalCase{"PaymentTypeUnknown", [](THalvoNewOrder &A) { A.PaymentType = 3; }, true},
        TRefusalCase{"PhoneMobileWithoutDashes",
                     [](THalvoNewOrder &A) { A.OrdererPhone = QStringLiteral("01012345678"); },
                     false},
        TRefusalCase{"PhoneSeoul",
                     [](THalvoNewOrder &A) { A.OrdererPhone = QStringLiteral("02-123-4567"); },
                     false},
        TRefusalCase{"PhoneEmpty", [](THalvoNewOrder &A) { A.OrdererPhone.clear(); }, true},
        TRefusalCase{"PhoneWithLetters",
                     [](THalvoNewOrder &A) { A.OrdererPhone = QStringLiteral("010-12ab-5678"); },
                     true},
        TRefusalCase{"PhoneNotBeginningWithZero",
                     [](THalvoNewOrder &A) { A.OrdererPhone = QStringLiteral("1012345678"); },
                     true},
        TRefusalCase{
            "PhoneWithAQuery",
            [](THalvoNewOrder &A) { A.OrdererPhone = QStringLiteral("010-1234-5678' OR 1=1"); },
            true},
        TRefusalCase{"OrderNumberEmpty", [](THalvoNewOrder &A) { A.OrderAgencyOrderId = " "; },
                     true},
        TRefusalCase{
            "OrderNumberPastItsLength",
            [](THalvoNewOrder &A) { A.OrderAgencyOrderId = QString(65, QLatin1Char('9')); }, true},
        TRefusalCase{"DetailAtTheSheetsLimit",
                     [](THalvoNewOrder &A) { A.DropAddressDetail = QString(100, QChar(u'층')); },
                     false},
        TRefusalCase{"DetailPastTheSheetsLimit",
                     [](THalvoNewOrder &A) { A.DropAddressDetail = QString(101, QChar(u'층')); },
                     true},
        TRefusalCase{"MemoPastTheSheetsLimit",
                     [](THalvoNewOrder &A) { A.OrdererOrderMemo = QString(251, QLatin1Char('m')); },
                     true},
        TRefusalCase{"AddressPastItsLength",
                     [](THalvoNewOrder &A) { A.DropAddress = QString(201, QLatin1Char('a')); },
                     true},
        TRefusalCase{"LatitudeNoNumber", [](THalvoNewOrder &A) { A.Latitude = "north"; }, true},
        TRefusalCase{"LongitudeOutOfRange", [](THalvoNewOrder &A) { A.Longitude = "181.5"; }, true},
        TRefusalCase{"CoordinatesMissing",
                     [](THalvoNewOrder &A) {
                         // Both coordinates are emptied together. Having none is accepted, while a
                         // text that is no number ("north") or a longitude of 181.5 is refused, so
                         // empty and unreadable must stay distinct in the check.
                         A.Latitude.clear();
                         A.Longitude.clear();
                     },
                     false}),
    [](const testing::TestParamInfo<TRefusalCase> &AInfo) { return AInfo.param.Name; });

// Holds the creation of an order until opened, counting the creations.
class TCreationGate
{
public:
    // Counts the call before it blocks, so WaitForCalls can see a creation that is still held.
    // Once the gate is open the wait returns at once, and later creations pass straight through
    // with the same answer.
    bool Create(const THalvoOrderContext &AContext, const THalvoNewOrder &, double &AId)
    {
        // A unique_lock is needed here, as the wait below releases it while blocked. Otherwise
        // Open, Calls and a second Create could not get in.
        std::unique_lock lock(FLock);
        ++FCalls;
        FStoreIds.push_back(AContext.StoreId);
        // Wakes WaitForCalls. Held creations wait on the same condition variable, so notify_all is
        // used: notify_one could wake a creation instead of the test.
        FChanged.notify_all();
        FChanged.wait(lock, [this] { return FIsOpen; });
        // A fixed id the test can find again in CreatedOrderId, which shows that the road passes
        // on what the creation wrote.
        AId = 7001;
        return FAnswer;
    }
    // Sets answer and flag under one lock, so a released creation cannot see the gate open with
    // the old answer. The gate is never closed again.
    void Open(bool AAnswer)
    {
        std::lock_guard lock(FLock);
        FAnswer = AAnswer;
        FIsOpen = true;
        FChanged.notify_all();
    }
    // Returns false after ten seconds instead of waiting forever, so a creation that never starts
    // shows as a failed assertion. It asks for at least ACount calls, so exact counts are checked
    // through Calls.
    bool WaitForCalls(int ACount)
    {
        std::unique_lock lock(FLock);
        return FChanged.wait_for(lock, std::chrono::seconds(10), [&] { return FCalls >= ACount; });
    }
    int Calls()
    {
        std::lock_guard lock(FLock);
        return FCalls;
    }

private:
    std::mutex FLock;
    std::condition_variable FChanged;
    bool FIsOpen = false;
    bool FAnswer = true;
    // Guarded by FLock like the fields around it: creations run on the threads of std::async while
    // the test reads the count.
    int FCalls = 0;
    std::vector<int> FStoreIds;
};

// Only the store's number is filled in. That is enough for the road to send orders, whereas a road
// without SetContext answers bprFailed and creates nothing.
THalvoOrderContext StoreContext()
{
    THalvoOrderContext context;
    context.StoreId = 101;
    return context;
}

} // namespace

TEST(RelayOrderRoad, TheSameNumberWhileItIsBeingCreatedIsRefusedWithoutASecondCreation)
{
    TCreationGate gate;
    THalvoOrderRoad road([&gate](const THalvoOrderContext &AContext, const THalvoNewOrder &AOrder,
                                 double &AId) { return gate.Create(AContext, AOrder, AId); });
    road.SetContext(StoreContext());
    // The async policy is needed: a deferred call would not start before get(), and the gate would
    // never see it.
    auto first = std::async(std::launch::async, [&] { return road.Handle(GoodOrder()); });
    // Makes sure the first creation is under way before the same number is handed over again.
    // Without this the second call could come first and be the one that is held.
    ASSERT_TRUE(gate.WaitForCalls(1));
    // Runs on the test's own thread while the gate is shut, so it can return only if the road
    // refuses the number without starting a creation.
    const THalvoOrderOutcome second = road.Handle(GoodOrder());
    EXPECT_EQ(second.Result, THalvoProcessResult::bprDuplicatedRequest);
    // Another order is not held up by it.
    THalvoNewOrder other = GoodOrder();
    other.OrderAgencyOrderId = QStringLiteral("H-1002");
    auto third = std::async(std::launch::async, [&] { return road.Handle(other); });
    // The count reaches 2 while H-1001 is still held, so H-1002 got through beside it. The refused
    // repeat added nothing to the count.
    ASSERT_TRUE(gate.WaitForCalls(2));
    gate.Open(true);
    const THalvoOrderOutcome created = first.get();
    EXPECT_EQ(created.Result, THalvoProcessResult::bprSucceed);
    EXPECT_EQ(created.CreatedOrderId, 7001);
    EXPECT_EQ(third.get().Result, THalvoProcessResult::bprSucceed);
    // Once the first has ended the number may come again (the server then tells it exists).
    EXPECT_EQ(road.Handle(GoodOrder()).Result, THalvoProcessResult::bprSucceed);
    // The three are the first H-1001, H-1002 and the H-1001 handed over after the first had ended.
    EXPECT_EQ(gate.Calls(), 3);
}

TEST(RelayOrderRoad, RefusedOrdersAndFailuresAnswerFalseAndNeverLeaveTheNumberBlocked)
{
    int calls = 0;
    bool fail = true;
    bool exists = false;
    // The creation has three behaviours, chosen by the flags: it throws while fail is set, and
    // otherwise answers with exists. The flags are captured by reference, so the test switches
    // them between calls on one road.
    THalvoOrderRoad road([&](const THalvoOrderContext &, const THalvoNewOrder &, double &) {
        ++calls;
        if (fail)
            throw std::runtime_error("no connection");
        return exists;
    });
    // No store yet: nothing is sent.
    EXPECT_EQ(road.Handle(GoodOrder()).Result, THalvoProcessResult::bprFailed);
    EXPECT_EQ(calls, 0);
    road.SetContext(StoreContext());
    THalvoNewOrder bad = GoodOrder();
    bad.Amount = 0;
    const THalvoOrderOutcome refused = road.Handle(bad);
    EXPECT_EQ(refused.Result, THalvoProcessResult::bprFailed);
    // The outcome carries the order even when it was refused, so the caller can tell which number
    // the answer belongs to.
    EXPECT_EQ(refused.Order.OrderAgencyOrderId, QStringLiteral("H-1001"));
    EXPECT_EQ(calls, 0);
    // A creation that throws is a failure, and the number is free again.
    EXPECT_EQ(road.Handle(GoodOrder()).Result, THalvoProcessResult::bprFailed);
    fail = false;
    // Here the creation returns false without throwing, and that too is a failure. That it is
    // bprFailed and not bprDuplicatedRequest shows the throw before it released the number.
    EXPECT_EQ(road.Handle(GoodOrder()).Result, THalvoProcessResult::bprFailed);
    exists = true;
    EXPECT_EQ(road.Handle(GoodOrder()).Result, THalvoProcessResult::bprSucceed);
    // One call that threw, one that answered false and one that answered true. The order without a
    // store and the one with amount 0 never got this far.
    EXPECT_EQ(calls, 3);
}

TEST(RelayMappings, LibraryCodesAndStatusesAreNamedOneByOne)
{
    using R = THalvoConnectionResult;
    // Codes without a meaning of their own, such as -2 or 403, have to give bcrNone and not the
    // nearest known failure.
    const std::pair<int, R> codes[] = {{0, R::bcrSuccess},
                                       {-1, R::bcrInitializeFailed},
                                       {401, R::bcrAuthenticationFailed},
                                       // A failure on the platform's side, not an unknown host.
                                       {500, R::bcrInitializeFailed},
                                       {-2, R::bcrNone},
                                       {-6, R::bcrNone},
                                       {403, R::bcrNone}};
    for (const auto &[code, result] : codes)
        EXPECT_EQ(HalvoInitializeResult(code), result) << code;

    using S = TDeliveriesStatus;
    using H = THalvoDeliveryStatus;
    // nullopt marks a status that has no counterpart to report. An allocation and a changed
    // allocation both map to bdsRiderAssigned.
    const std::pair<S, std::optional<H>> statuses[] = {
        {S::dsAllocated, H::bdsRiderAssigned},
        {S::dsAllocationChanged, H::bdsRiderAssigned},
        {S::dsPickupFinished, H::bdsPickupCompleted},
        {S::dsDropFinished, H::bdsDeliveryCompleted},
        {S::dsCanceled, std::nullopt},
        {S::dsCreated, std::nullopt},
        {S::dsAllocationCanceled, std::nullopt}};
    for (const auto &[status, expected] : statuses)
        EXPECT_EQ(HalvoDeliveryStatusOf(status), expected) << static_cast<int>(status);
}

namespace {

// A moment on the full hour, enough to stand on either side of a month's end.
TDateTime At(int AYear, int AMonth, int ADay, int AHour)
{
    return QDateTimeToDateTime(QDateTime(QDate(AYear, AMonth, ADay), QTime(AHour, 0)));
}

} // namespace

// What the app reads out of the key is checked end to end (board's relay link tests): here,
// that it is made per rider and per calendar month.
TEST(RelayRiderKey, ChangesWithTheCalendarMonthAndTheRiderOnly)
{
    const QString rider = QStringLiteral("01098765432");
    const QString december = HalvoRiderKey(rider, At(2026, 12, 31, 23));
    // Stops here on an empty key, since two empty keys would be equal and the comparisons below
    // would say nothing.
    ASSERT_FALSE(december.isEmpty());
    EXPECT_EQ(december, december.toLower());
    // The first and the last hour of December 2026 give one key, and the next line, one hour after
    // the last, gives another. The change follows the calendar month and not a number of days.
    EXPECT_EQ(HalvoRiderKey(rider, At(2026, 12, 1, 0)), december);
    EXPECT_NE(HalvoRiderKey(rider, At(2027, 1, 1, 0)), december);
    EXPECT_NE(HalvoRiderKey(QStringLiteral("01098765433"), At(2026, 12, 31, 23)), december);
}

namespace {

// When the link the first attempt made is lost, and on which thread the loss is told.
enum class TLinkLoss {
    lsOnAThreadOfItsOwnWhileTheAttemptRuns, // the library's reader found it ended at once
    lsOnTheAttemptsThread,                  // the handshake failed and closed its link
    lsAfterTheAttemptEnded,                 // an ordinary loss of a counted link
};

struct TLinkLossCase
{
    const char *Name;
    TLinkLoss Loss;
    int Attempts;       // attempts made in all
    bool FirstFailed;   // the first attempt counts as failed (the retries follow)
    bool ClosedHandler; // the main window hears of a lost link
};

class RelayConnectorLinkLoss : public testing::TestWithParam<TLinkLossCase>
{
};

} // namespace

TEST_P(RelayConnectorLinkLoss, ALostLinkIsNeverLeftCountedAsConnected)
{
    const TLinkLossCase &lossCase = GetParam();
    THalvoDllServiceHelper connector;
    std::atomic<int> clock{0};
    // The clock moves one step at each reading, so time passes for the connector without the test
    // waiting. It is atomic because attempts may run on another thread.
    connector.SetRetryTiming([&clock] { return static_cast<double>(++clock); }, 0);
    std::atomic<int> attempts{0};
    std::mutex eventsLock;
    THalvoDllService::TEvents firstEvents;
    connector.SetConnectionAttempt([&](const QString &, THalvoDllService::TEvents AEvents) {
        // Every attempt after the first succeeds, and returns before eventsLock is touched. The
        // test holds that lock while it reports the loss, so a retry must not need it.
        if (++attempts > 1)
            return THalvoConnectionResult::bcrSuccess;
        switch (lossCase.Loss) {
        case TLinkLoss::lsOnAThreadOfItsOwnWhileTheAttemptRuns:
            // The join makes sure the loss has been told before the attempt returns success. The
            // connector thus gets a success for a link that is already gone and has to count it as
            // failed.
            std::thread([&AEvents] { AEvents.OnDisconnected(); }).join();
            return THalvoConnectionResult::bcrSuccess;
        case TLinkLoss::lsOnTheAttemptsThread:
            // The loss is told from inside the attempt, on its own thread. A connector that held a
            // plain mutex across the attempt and took it again in this callback would lock itself
            // up.
            AEvents.OnDisconnected();
            return THalvoConnectionResult::bcrInitializeFailed;
        case TLinkLoss::lsAfterTheAttemptEnded:
            break;
        }
        std::lock_guard lock(eventsLock);
        // Keeps the first link's events so that the test can report its loss later, from outside
        // the attempt.
        firstEvents = AEvents;
        return THalvoConnectionResult::bcrSuccess;
    });
    int firstFailed = 0;
    int firstConnected = 0;
    int connected = 0;
    int closed = 0;
    THalvoDllServiceHelper::THandlers handlers;
    // These counters are plain ints without a lock, so the test relies on the handlers running on
    // its own thread, while it processes events.
    handlers.OnFirstAttemptFailed = [&](THalvoConnectionResult) { ++firstFailed; };
    handlers.OnFirstAttemptConnected = [&] { ++firstConnected; };
    handlers.OnConnected = [&] { ++connected; };
    handlers.OnConnectionClosed = [&] { ++closed; };
    connector.ConnectAsync(QStringLiteral("platform-key"), 30, handlers);
    // Waits for either kind of success: firstConnected when the first attempt holds, connected
    // when a retry was needed.
    ASSERT_TRUE(ProcessEventsUntil([&] { return firstConnected + connected > 0; }));
    if (lossCase.Loss == TLinkLoss::lsAfterTheAttemptEnded) {
        ASSERT_EQ(connector.ConnectionStatus(), THalvoDllConnectionStatus::bcsConnected);
        std::lock_guard lock(eventsLock);
        std::thread([&firstEvents] { firstEvents.OnDisconnected(); }).join();
    }
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return closed == (lossCase.ClosedHandler ? 1 : 0)
               && connector.ConnectionStatus() == THalvoDllConnectionStatus::bcsConnected;
    }));
    EXPECT_EQ(attempts, lossCase.Attempts);
    EXPECT_EQ(firstFailed, lossCase.FirstFailed ? 1 : 0);
    // Counts only a connection made by a retry. A first attempt that succeeds is told through
    // OnFirstAttemptConnected instead, so this stays 0 for LostAfterTheAttempt.
    EXPECT_EQ(connected, lossCase.FirstFailed ? 1 : 0);
    EXPECT_EQ(closed, lossCase.ClosedHandler ? 1 : 0);
    // Disconnects while the locals captured by the callbacks still exist: the connector is
    // declared before them and so is destroyed after them.
    connector.Disconnect();
}

// In the first two rows attempt 1 counts as failed and attempt 2 connects, which gives Attempts 2
// and no closed message, since the main window was never told of the first link.
INSTANTIATE_TEST_SUITE_P(
    Cases, RelayConnectorLinkLoss,
    testing::Values(
        TLinkLossCase{"LostWhileTheAttemptRuns", TLinkLoss::lsOnAThreadOfItsOwnWhileTheAttemptRuns,
                      2, true, false},
        TLinkLossCase{"HandshakeFailed", TLinkLoss::lsOnTheAttemptsThread, 2, true, false},
        TLinkLossCase{"LostAfterTheAttempt", TLinkLoss::lsAfterTheAttemptEnded, 1, false, true}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });
