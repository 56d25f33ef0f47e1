#include "ManualDueClock.h"
#include "UConvertUtils.h"
#include "UOrderAgencies.h"
#include "UOrderLists.h"
#include "UOrderNotificationHandlers.h"
#include "UOrders.h"
#include "USystemTimes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// The timed order notifications on the pinned clock: when each falls due (to the second, and
// once), how a moved pickup moves or drops its notice, the acceptance deadline counted from the
// order's proceed time, the platforms that reject by themselves, a board read that drops the
// notices of orders gone, and a stop that leaves nothing behind.

namespace {

using json = nlohmann::ordered_json;
using NT = TOrderNotifyType;

constexpr double kMinute = 1.0 / (24 * 60);
constexpr double kSecond = 1.0 / (24 * 60 * 60);

TDateTime Now()
{
    return EncodeDateTime(2026, 3, 14, 12, 0, 0);
}

std::int64_t Ms(TDateTime AValue)
{
    return TConvertUtil::DateTimeToUnix(AValue);
}

json With(json ABase, const json &AMore)
{
    for (auto it = AMore.begin(); it != AMore.end(); ++it)
        ABase[it.key()] = it.value();
    return ABase;
}

class OrderNotifications : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // "marvento" rejects by itself after 3 minutes; "unknown" stands for every other
        // platform, which the program does not expect to reject anything.
        OrderAgencies().FromJson(json::array({{{"orderAgencyId", "marvento"},
                                               {"orderAgencyRejectTime", 3},
                                               {"reservedOrderDisplayTime", 30}},
                                              {{"orderAgencyId", "unknown"},
                                               {"orderAgencyRejectTime", 5},
                                               {"reservedOrderDisplayTime", 0}}}));
        SystemTime()->SetTimeSpan(0);
        Clock = std::make_unique<TScopedLocalClock>(Now());
        Handler.SetSink(
            [this](const TOrderNotificationParams &AParams) { Sent.push_back(AParams); });
        Handler.StartNotification();
    }
    void TearDown() override
    {
        Clock.reset();
        OrderAgencies().ClearList();
    }

    std::unique_ptr<TOrder> Order(const json &AJson)
    {
        auto order = std::make_unique<TOrder>();
        EXPECT_TRUE(order->FromJson(With({{"orderId", 42},
                                          {"orderAgencyId", "marvento"},
                                          {"orderType", "FOR_ORDER"},
                                          {"status", "ACCEPTED"},
                                          {"serveType", "DELIVERY"},
                                          {"createdAt", Ms(Now())}},
                                         AJson)));
        return order;
    }
    static json Allocated(TDateTime APickupExpectedAt)
    {
        return json::array({{{"deliveryId", 7},
                             {"orderId", 42},
                             {"status", "ALLOCATED"},
                             {"deliveryType", "AGENCY"},
                             {"pickupExpectedAt", Ms(APickupExpectedAt)},
                             {"createdAt", Ms(Now())}}});
    }
    // Moves the clock to AAt and lets the second pass until the handler's next check.
    void CheckAt(TDateTime AAt)
    {
        Clock->Set(AAt);
        Due.Advance(TOrderNotificationHandler::kCheckIntervalMs);
    }

    std::unique_ptr<TScopedLocalClock> Clock;
    TManualDueClock Due;
    TOrderNotificationHandler Handler;
    std::vector<TOrderNotificationParams> Sent;
};

TEST_F(OrderNotifications, ARidersPickupIsAnnouncedFiveMinutesAheadOnce)
{
    const TDateTime pickup = Now() + 20 * kMinute;
    auto order = Order({{"deliveries", Allocated(pickup)}});
    Handler.SynchronizeCurrentOrder(*order);
    const TOrderNotificationObject *notice =
        Handler.GetOrderNotificationObject(42, 7, NT::ontPickupTimeImminent);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(Ms(notice->NotifyAt), Ms(pickup - 5 * kMinute));
    EXPECT_EQ(Ms(notice->TargetTime), Ms(pickup));
    // Due at its second: not a moment before, at once after.
    CheckAt(pickup - 5 * kMinute - kSecond);
    EXPECT_TRUE(Sent.empty());
    CheckAt(pickup - 5 * kMinute + 0.001 * kSecond);
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0].OrderId, 42);
    EXPECT_EQ(Sent[0].DeliveryId, 7);
    EXPECT_EQ(Sent[0].OrderAgencyId, QStringLiteral("marvento"));
    EXPECT_EQ(Sent[0].NotifyType, NT::ontPickupTimeImminent);
    EXPECT_EQ(Ms(Sent[0].TargetTime), Ms(pickup));
    CheckAt(pickup);
    EXPECT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Handler.Count(), 0);
}

TEST_F(OrderNotifications, AMovedPickupMovesItsNoticeOrDropsIt)
{
    auto order = Order({{"deliveries", Allocated(Now() + 20 * kMinute)}});
    Handler.SynchronizeCurrentOrder(*order);
    order = Order({{"deliveries", Allocated(Now() + 30 * kMinute)}});
    Handler.SynchronizeCurrentOrder(*order);
    ASSERT_EQ(Handler.Count(), 1);
    EXPECT_EQ(Ms(Handler.GetByIndex(0).NotifyAt), Ms(Now() + 25 * kMinute));
    // Three minutes ahead: too late to announce, and nothing is sent for it.
    order = Order({{"deliveries", Allocated(Now() + 3 * kMinute)}});
    Handler.SynchronizeCurrentOrder(*order);
    EXPECT_EQ(Handler.Count(), 0);
    CheckAt(Now() + 30 * kMinute);
    EXPECT_TRUE(Sent.empty());
}

// The allocated rider's delivery gives way to another (the agency changed in one step, or both
// happened between two reads): nobody comes for the first pickup any more.
TEST_F(OrderNotifications, ARiderWhoseDeliveryWasReplacedIsNotAnnounced)
{
    const TDateTime pickup = Now() + 20 * kMinute;
    Handler.SynchronizeCurrentOrder(*Order({{"deliveries", Allocated(pickup)}}));
    ASSERT_NE(Handler.GetOrderNotificationObject(42, 7, NT::ontPickupTimeImminent), nullptr);
    struct TCase
    {
        const char *Name;
        const char *FirstStatus;
        const char *SecondStatus;
        int Sent;
    } cases[] = {
        {"CanceledAndRequestedAgain", "CANCELED", "ACCEPTED", 0},
        {"RejectedAndRequestedAgain", "REJECTED", "ACCEPTED", 0},
        {"FailedAndRequestedAgain", "FAILED", "ACCEPTED", 0},
        // Still on its way beside a newer delivery: it is still announced.
        {"StillAllocated", "ALLOCATED", "ACCEPTED", 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Sent.clear();
        Clock->Set(Now());
        Handler.StopNotification();
        Handler.StartNotification();
        Handler.SynchronizeCurrentOrder(*Order({{"deliveries", Allocated(pickup)}}));
        json deliveries = Allocated(pickup);
        deliveries[0]["status"] = c.FirstStatus;
        deliveries.push_back({{"deliveryId", 8},
                              {"orderId", 42},
                              {"status", c.SecondStatus},
                              {"deliveryType", "AGENCY"},
                              {"createdAt", Ms(Now() + kMinute)}});
        Handler.SynchronizeCurrentOrder(*Order({{"deliveries", deliveries}}));
        CheckAt(pickup - 5 * kMinute + 0.001 * kSecond);
        CheckAt(pickup);
        EXPECT_EQ(static_cast<int>(Sent.size()), c.Sent);
    }
}

// A packing customer came early and the order was handed over: nobody is to be expected any
// more. One still waiting on the shelf is announced.
TEST_F(OrderNotifications, APackingOrderHandedOverIsNotAnnounced)
{
    const TDateTime pickup = Now() + 30 * kMinute;
    struct TCase
    {
        const char *Name;
        const char *Status;
        int Sent;
    } cases[] = {{"HandedOver", "FINISHED", 0}, {"Prepared", "PREPARED", 1}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Sent.clear();
        Clock->Set(Now());
        Handler.StopNotification();
        Handler.StartNotification();
        const json packing = {
            {"orderAgencyId", "self"}, {"serveType", "PACKING"}, {"pickupWishAt", Ms(pickup)}};
        Handler.SynchronizeCurrentOrder(*Order(packing));
        ASSERT_EQ(Handler.Count(), 1);
        Clock->Set(Now() + 10 * kMinute);
        Handler.SynchronizeCurrentOrder(*Order(With(packing, {{"status", c.Status}})));
        CheckAt(pickup - 5 * kMinute + 0.001 * kSecond);
        CheckAt(pickup);
        EXPECT_EQ(static_cast<int>(Sent.size()), c.Sent);
    }
}

TEST_F(OrderNotifications, AnUnacceptedPlatformOrderIsWarnedAMinuteBeforeItsRejection)
{
    auto order = Order({{"status", "CREATED"}});
    ASSERT_TRUE(order->IsNeedAccept());
    Handler.SynchronizeCurrentOrder(*order);
    ASSERT_EQ(Handler.Count(), 2);
    CheckAt(Now() + 2 * kMinute + 0.001 * kSecond);
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0].NotifyType, NT::ontBeforeOneMinuteAutoReject);
    EXPECT_EQ(Sent[0].DeliveryId, 0);
    CheckAt(Now() + 3 * kMinute + 0.001 * kSecond);
    ASSERT_EQ(Sent.size(), 2u);
    EXPECT_EQ(Sent[1].NotifyType, NT::ontAutoRejected);
    EXPECT_EQ(Ms(Sent[1].TargetTime), Ms(Now() + 3 * kMinute));

    // Accepted in time: both go unsent.
    Sent.clear();
    Clock->Set(Now());
    Handler.SynchronizeCurrentOrder(*Order({{"status", "CREATED"}}));
    ASSERT_EQ(Handler.Count(), 2);
    Handler.SynchronizeCurrentOrder(*Order({{"status", "ACCEPTED"}}));
    EXPECT_EQ(Handler.Count(), 0);
    CheckAt(Now() + 10 * kMinute);
    EXPECT_TRUE(Sent.empty());
}

// What the board reads of a platform order some time after it came, waiting for acceptance:
// whether the platform's rejection and its one-minute warning are still to be told.
struct TAcceptanceCase
{
    const char *Name;
    const char *Status;
    double ReadAfterMinutes;
    bool Rejected; // the rejection is sent at the deadline
    bool Warned;   // the one-minute warning is sent
};

void PrintTo(const TAcceptanceCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class OrderNotificationsAfterAcceptance : public OrderNotifications,
                                          public ::testing::WithParamInterface<TAcceptanceCase>
{
};

TEST_P(OrderNotificationsAfterAcceptance, TellOnlyWhatStillWaits)
{
    const TAcceptanceCase &c = GetParam();
    Handler.SynchronizeCurrentOrder(*Order({{"status", "CREATED"}}));
    ASSERT_EQ(Handler.Count(), 2);
    // The next read finds the order as another PC (or the platform) left it; the checks run
    // at the warning, at the deadline and long after, each at its time.
    const TDateTime readAt = Now() + c.ReadAfterMinutes * kMinute;
    bool read = false;
    for (const TDateTime check : {Now() + 2 * kMinute + 0.001 * kSecond,
                                  Now() + 3 * kMinute + 0.001 * kSecond, Now() + 10 * kMinute}) {
        if (!read && readAt <= check) {
            Clock->Set(readAt);
            Handler.SynchronizeCurrentOrder(*Order({{"status", c.Status}}));
            read = true;
        }
        CheckAt(check);
    }
    int rejected = 0;
    int warned = 0;
    for (const TOrderNotificationParams &sent : Sent) {
        rejected += sent.NotifyType == NT::ontAutoRejected ? 1 : 0;
        warned += sent.NotifyType == NT::ontBeforeOneMinuteAutoReject ? 1 : 0;
    }
    EXPECT_EQ(rejected, c.Rejected ? 1 : 0);
    EXPECT_EQ(warned, c.Warned ? 1 : 0);
}

const TAcceptanceCase kAcceptanceCases[] = {
    {"StillWaiting", "CREATED", 1, true, true},
    {"AcceptedInTime", "ACCEPTED", 1, false, false},
    // Accepted and prepared elsewhere before this PC read it again (a reconnection's reload).
    {"AcceptedAndPreparedInTime", "PREPARED", 1, false, false},
    {"AcceptedAndFinishedInTime", "FINISHED", 1, false, false},
    // Read past the deadline, before the check that tells it, still not accepted.
    {"UnacceptedPastTheDeadline", "CREATED", 3 + 0.0005 / 60, true, true},
};

INSTANTIATE_TEST_SUITE_P(Reads, OrderNotificationsAfterAcceptance,
                         ::testing::ValuesIn(kAcceptanceCases),
                         [](const ::testing::TestParamInfo<TAcceptanceCase> &AInfo) {
                             return std::string(AInfo.param.Name);
                         });

TEST_F(OrderNotifications, TheRejectionCountsFromTheOrdersProceedTime)
{
    // A reservation created an hour ago proceeds 30 minutes before its wished drop, two hours
    // from now: its window opens then, not an hour ago.
    const TDateTime wished = Now() + 150 * kMinute;
    auto order = Order({{"status", "CREATED"},
                        {"isReservation", true},
                        {"dropWishAt", Ms(wished)},
                        {"createdAt", Ms(Now() - 60 * kMinute)}});
    Clock->Set(wished - 30 * kMinute + kMinute); // a minute after it proceeds
    ASSERT_TRUE(order->IsNeedAccept());
    Handler.SynchronizeCurrentOrder(*order);
    const TOrderNotificationObject *rejected =
        Handler.GetOrderNotificationObject(42, 0, NT::ontAutoRejected);
    ASSERT_NE(rejected, nullptr);
    EXPECT_EQ(Ms(rejected->NotifyAt), Ms(order->AcceptDeadline()));
    EXPECT_EQ(Ms(rejected->NotifyAt), Ms(wished - 30 * kMinute + 3 * kMinute));
}

TEST_F(OrderNotifications, OnlyKnownPlatformsAndPackingPickupsAreAnnounced)
{
    // A platform outside the catalogue rejects nothing the program knows of.
    Handler.SynchronizeCurrentOrder(*Order({{"status", "CREATED"}, {"orderAgencyId", "nobody"}}));
    EXPECT_EQ(Handler.Count(), 0);
    // A packing customer a month ahead: five minutes before, not earlier.
    const TDateTime pickup = Now() + 30.0;
    Handler.SynchronizeCurrentOrder(*Order(
        {{"orderAgencyId", "self"}, {"serveType", "PACKING"}, {"pickupWishAt", Ms(pickup)}}));
    const TOrderNotificationObject *notice =
        Handler.GetOrderNotificationObject(42, 0, NT::ontPickupTimeImminent);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(Ms(notice->NotifyAt), Ms(pickup - 5 * kMinute));
    CheckAt(Now() + 29.9);
    EXPECT_TRUE(Sent.empty());
}

TEST_F(OrderNotifications, ABoardReadDropsTheNoticesOfOrdersGoneAndAStopLeavesNone)
{
    TOrderList board;
    ASSERT_TRUE(board.FromJson(json::array(
        {With({{"orderId", 1}, {"orderType", "FOR_ORDER"}, {"status", "CREATED"}},
              {{"orderAgencyId", "marvento"}, {"serveType", "DELIVERY"}, {"createdAt", Ms(Now())}}),
         With({{"orderId", 2}, {"orderType", "FOR_ORDER"}, {"status", "CREATED"}},
              {{"orderAgencyId", "marvento"},
               {"serveType", "DELIVERY"},
               {"createdAt", Ms(Now())}})})));
    Handler.SynchronizeCurrentOrders(board);
    EXPECT_EQ(Handler.Count(), 4);
    // Order 2 left the board (another PC rejected it).
    const std::unique_ptr<TOrder> gone(board.GetOrder(2));
    ASSERT_TRUE(board.RemoveItem(gone.get()));
    Handler.SynchronizeCurrentOrders(board);
    EXPECT_EQ(Handler.Count(), 2);
    EXPECT_FALSE(Handler.ExistsOrderNotificationObjectById(2, 0));
    // An order rejected loses its notices at once.
    board.GetOrder(1)->SetStatus(TOrdersStatus::osRejected);
    Handler.SynchronizeCurrentOrder(*board.GetOrder(1));
    EXPECT_EQ(Handler.Count(), 0);

    Handler.StartNotification();
    EXPECT_TRUE(Handler.Running());
    board.GetOrder(1)->SetStatus(TOrdersStatus::osCreated);
    Handler.SynchronizeCurrentOrders(board);
    ASSERT_GT(Handler.Count(), 0);
    Handler.StopNotification();
    EXPECT_FALSE(Handler.Running());
    EXPECT_EQ(Handler.Count(), 0);
    Handler.StartNotification();
    EXPECT_EQ(Handler.Count(), 0);
    CheckAt(Now() + 10 * kMinute);
    EXPECT_TRUE(Sent.empty());

    // A started handler looks once a second, and a stopped one no more.
    Handler.AddNotification(1, 0, QStringLiteral("marvento"), NT::ontAutoRejected, Now(), Now());
    Due.Advance(TOrderNotificationHandler::kCheckIntervalMs - 1);
    EXPECT_TRUE(Sent.empty());
    Due.Advance(1);
    EXPECT_EQ(Sent.size(), 1u);
    Handler.StopNotification();
    Handler.AddNotification(2, 0, QStringLiteral("marvento"), NT::ontAutoRejected, Now(), Now());
    Due.Advance(10 * TOrderNotificationHandler::kCheckIntervalMs);
    EXPECT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Handler.Count(), 1);
    Handler.StopNotification();
}

TEST_F(OrderNotifications, ANameIsScheduledOnce)
{
    Handler.AddNotification(42, 0, QStringLiteral("marvento"), NT::ontAutoRejected, Now(), Now());
    try {
        Handler.AddNotification(42, 0, QStringLiteral("marvento"), NT::ontAutoRejected, Now(),
                                Now());
        FAIL() << "a second notification of one name was added";
    } catch (const EArgumentException &AError) {
        EXPECT_STREQ(AError.what(),
                     "notify that specified orderid, deliveryid and type is already exists.");
    }
    // Another type or delivery is another name.
    Handler.AddNotification(42, 0, QString(), NT::ontBeforeOneMinuteAutoReject, Now(), Now());
    Handler.AddNotification(42, 7, QString(), NT::ontAutoRejected, Now(), Now());
    EXPECT_EQ(Handler.Count(), 3);
    Handler.RemoveNotifications(42, 0);
    EXPECT_EQ(Handler.Count(), 1);
    Handler.RemoveNotifications(42);
    EXPECT_EQ(Handler.Count(), 0);
}

} // namespace
