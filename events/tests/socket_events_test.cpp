// The server-event dispatcher: which live events make the main window read an order, the board
// or the store again, which are ignored, and what a handler's failure does.

#include "CapturingLogger.h"
#include "MainWindowDouble.h"
#include "ManualDueClock.h"
#include "NotificationTests.h"
#include "UConvertUtils.h"
#include "UFrmToastMessage.h"
#include "USocketEvents.h"
#include "UTypes.Messages.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace {

constexpr int kDispatchStoreId = 101;
constexpr int kDispatchUserId = 7;
// 2026-03-02 12:00 local time: the dispatcher's "now".
constexpr TDateTime kDispatchNow = 46083.5;

QString UnixMsAt(TDateTime AAt)
{
    return QString::number(TConvertUtil::DateTimeToUnix(AAt));
}

// A payload as the Socket.IO client hands it over; text that is no JSON gives none (null).
TJsonPayload PayloadOf(const QString &AText)
{
    return TJsonPayload::Parse(AText.toStdString()).value_or(TJsonPayload());
}

// The main window's side: the records of the messages the dispatcher sends.
class SocketEventDispatch : public ::testing::Test
{
protected:
    SocketEventDispatch()
        : Dispatcher(TSocketEvent::TContext{[] { return kDispatchStoreId; },
                                            [] { return kDispatchUserId; },
                                            [] { return kDispatchNow; }})
    {
        Main.On<UmRefreshOrders>([this](UmRefreshOrders &AMsg) { Boards.push_back(AMsg); });
        Main.On<UmRefreshCurrentOrderDetail>(
            [this](UmRefreshCurrentOrderDetail &AMsg) { Details.push_back(AMsg); });
        Main.On<UmChangeCurrentStore>([this](UmChangeCurrentStore &AMsg) {
            Switches.push_back(AMsg);
            return 1;
        });
    }

    TScopedCapturingLogger Logs;
    TMainWindowDouble Main;
    TSocketEvent Dispatcher;
    std::vector<TRefreshOrderParams> Boards;
    std::vector<TRefreshOrderParams> Details;
    std::vector<TCurrentStoreParams> Switches;
};

struct TDispatchCase
{
    const char *Name;
    const char *Namespace;
    const char *Event;
    QString Payload;
    int Boards;  // UmRefreshOrders sent
    int Details; // UmRefreshCurrentOrderDetail sent
    double OrderId = 0;
    double DeliveryId = 0;
    const char *QueryId = "";
    bool ForceRefresh = false;
    int Switches = 0; // UmChangeCurrentStore for the current store
    int OtherStoreLogs = 0;
    int Popups = 0; // UmRefreshPopups sent (a rider's message to an open window)
};

void PrintTo(const TDispatchCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class SocketEventRouting : public SocketEventDispatch,
                           public ::testing::WithParamInterface<TDispatchCase>
{
};

TEST_P(SocketEventRouting, SendsTheReadsTheEventAsksFor)
{
    const TDispatchCase &c = GetParam();
    Dispatcher.HandleSocketEvent(QString::fromLatin1(c.Namespace), QString::fromLatin1(c.Event),
                                 PayloadOf(c.Payload));
    ASSERT_EQ(static_cast<int>(Boards.size()), c.Boards);
    ASSERT_EQ(static_cast<int>(Details.size()), c.Details);
    std::vector<TRefreshOrderParams> sent = Boards;
    sent.insert(sent.end(), Details.begin(), Details.end());
    for (const TRefreshOrderParams &params : sent) {
        EXPECT_EQ(params.OrderId, c.OrderId);
        EXPECT_EQ(params.DeliveryId, c.DeliveryId);
        EXPECT_EQ(params.QueryId, QString::fromLatin1(c.QueryId));
        EXPECT_EQ(params.ForceRefresh, c.ForceRefresh);
    }
    ASSERT_EQ(static_cast<int>(Switches.size()), c.Switches);
    for (const TCurrentStoreParams &change : Switches) {
        EXPECT_EQ(change.StoreId, kDispatchStoreId);
        EXPECT_TRUE(change.RefreshOrders && change.RejoinSocketRooms && change.RefreshLeftMenu);
    }
    EXPECT_EQ(Logs.Logger().Count(QStringLiteral("SOCKET_EVENT_OTHER_STORE_IGNORED")),
              c.OtherStoreLogs);
    EXPECT_EQ(Main.Count(UmRefreshPopups::Id), c.Popups);
    EXPECT_EQ(Logs.Logger().Count(QStringLiteral("MODEL_GQL_ERROR")), 0);
}

const TDispatchCase kDispatchCases[] = {
    {"NewOrderReadInFullEvenOffTheBoard", "ORDER_INFO", "ORDER_CREATE_FOR_ORDER",
     R"({"orderId":501,"storeId":101,"orderAgencyId":"marvento"})", 1, 0, 501, 0, "order.gql",
     true},
    {"NewOrderOfTheLastDayIsTaken", "ORDER_INFO", "ORDER_CREATE_ACCEPTED_ORDER",
     QStringLiteral(R"({"orderId":501,"createdAt":%1})").arg(UnixMsAt(kDispatchNow - 23.0 / 24)), 1,
     0, 501, 0, "order.gql", true},
    {"NewOrderOlderThanADayIsDropped", "ORDER_INFO", "ORDER_CREATE_FOR_ORDER",
     QStringLiteral(R"({"orderId":501,"createdAt":%1})").arg(UnixMsAt(kDispatchNow - 25.0 / 24)), 0,
     0},
    {"ReservationDueWithinADayIsTaken", "ORDER_INFO", "ORDER_CREATE_FOR_DELIVERY",
     QStringLiteral(R"({"orderId":502,"isReservation":true,"dropWishAt":%1})")
         .arg(UnixMsAt(kDispatchNow + 23.0 / 24)),
     1, 0, 502, 0, "order.gql", true},
    {"ReservationDueAfterADayIsDropped", "ORDER_INFO", "ORDER_CREATE_FOR_DELIVERY",
     QStringLiteral(R"({"orderId":502,"isReservation":true,"dropWishAt":%1})")
         .arg(UnixMsAt(kDispatchNow + 25.0 / 24)),
     0, 0},
    {"CancellationReadsDeliveriesOnBoardAndDetail", "ORDER_INFO", "ORDER_STATUS_CANCELED_UPDATE",
     R"({"orderId":"503","orderCancelType":"ETC"})", 1, 1, 503, 0, "order_deliveries.gql"},
    {"PhoneChangeNamesItsDelivery", "ORDER_INFO", "ORDER_PHONE_UPDATE",
     R"({"orderId":504,"deliveryId":9,"editorType":"ADMIN_USER"})", 1, 1, 504, 9,
     "order_drop_address.gql"},
    {"DropFinishedReadsWithoutADelivery", "ORDER_INFO", "DELIVERY_STATUS_DROP_FINISHED_UPDATE",
     R"({"orderId":505,"deliveryId":9})", 1, 1, 505, 0, "order_deliveries.gql"},
    {"AllocationReadsWithItsDelivery", "ORDER_INFO", "DELIVERY_STATUS_ALLOCATED_UPDATE",
     R"({"orderId":505,"deliveryId":9,"driverPhone":null})", 1, 1, 505, 9, "order_deliveries.gql"},
    {"DeliveryPaymentReadsOnlyTheDetail", "ORDER_INFO", "DELIVERY_PAYMENT_UPDATE",
     R"({"orderId":506,"deliveryId":8,"before":{"paymentCardPrice":9000},"after":{"paymentCardPrice":9000}})",
     0, 1, 506, 8, "order_payments.gql"},
    {"NullKeysReadAsNothing", "ORDER_INFO", "ORDER_STATUS_FINISHED_UPDATE",
     R"({"orderId":null,"storeId":null})", 1, 1, 0, 0, "order_deliveries.gql"},
    {"DropTimeMovedAwayFromToday", "ORDER_INFO", "DELIVERY_DROP_WISH_AT_UPDATE",
     QStringLiteral(
         R"({"orderId":507,"deliveryId":3,"beforeDropWishAt":"%1","afterDropWishAt":"%2"})")
         .arg(UnixMsAt(kDispatchNow + 0.5), UnixMsAt(kDispatchNow + 7)),
     1, 1, 507, 3, "order_deliveries.gql"},
    {"DropTimeMovedToToday", "ORDER_INFO", "DELIVERY_DROP_WISH_AT_UPDATE",
     QStringLiteral(
         R"({"orderId":507,"deliveryId":3,"beforeDropWishAt":"%1","afterDropWishAt":"%2"})")
         .arg(UnixMsAt(kDispatchNow + 7), UnixMsAt(kDispatchNow + 0.5)),
     1, 0, 507, 3, "order_deliveries.gql"},
    {"DropTimeMovedWithinNextMonth", "ORDER_INFO", "DELIVERY_DROP_WISH_AT_UPDATE",
     QStringLiteral(
         R"({"orderId":507,"deliveryId":3,"beforeDropWishAt":"%1","afterDropWishAt":"%2"})")
         .arg(UnixMsAt(kDispatchNow + 30), UnixMsAt(kDispatchNow + 31)),
     0, 0},
    {"OrderEventOfAnotherStoreIsIgnored", "ORDER_INFO", "ORDER_CREATE_FOR_ORDER",
     R"({"orderId":601,"storeId":102})", 0, 0, 0, 0, "", false, 0, 1},
    {"RejectedOrderChangesNothingWhateverItHolds", "ORDER_INFO", "ORDER_STATUS_REJECTED_UPDATE",
     "not json", 0, 0},
    {"RiderArrivalChangesNothingWhateverItHolds", "ORDER_INFO",
     "DELIVERY_STATUS_PICKUP_ARRIVED_UPDATE", R"({"orderId":"x","storeId":[]})", 0, 0},
    {"UnknownEventChangesNothing", "ORDER_INFO", "ORDER_TELEPORTED", R"({"orderId":1})", 0, 0},
    {"UnknownNamespaceChangesNothing", "ORDER_INFO_V2", "ORDER_CREATE_FOR_ORDER",
     R"({"orderId":1})", 0, 0},
    {"SyncOfAnOrderChangeReadsTheWholeOrder", "CLIENT_MESSAGE", "SYNC_DATA",
     R"({"eventName":"ORDER_UPDATE_SUCCEED","orderId":508})", 1, 1, 508, 0, "order.gql"},
    {"SyncOfAPackingOrderReadsTheBoardOnly", "CLIENT_MESSAGE", "SYNC_DATA",
     R"({"eventName":"PACKING_ORDER_CREATE_SUCCEED","orderId":509})", 1, 0, 509, 0, ""},
    {"SyncWithoutAnEventNameDoesNothing", "CLIENT_MESSAGE", "SYNC_DATA", R"({"orderId":510})", 0,
     0},
    {"SyncOfARiderMessageReachesItsWindow", "CLIENT_MESSAGE", "SYNC_DATA",
     R"({"eventName":"SEND_RIDER_MESSAGE_SUCCEED","orderId":511,"deliveryId":12,"message":"7JWI64WV","createdAt":1772420400000})",
     0, 0, 0, 0, "", false, 0, 0, 1},
    {"UnreadableSyncIsDroppedQuietly", "CLIENT_MESSAGE", "SYNC_DATA",
     R"({"eventName":"STORE_UPDATE_SUCCEED","storeId":"one"})", 0, 0},
    {"SyncOfThisStoreReentersIt", "CLIENT_MESSAGE", "SYNC_DATA",
     R"({"eventName":"STORE_UPDATE_SUCCEED","storeId":101})", 0, 0, 0, 0, "", false, 1},
    {"SyncOfAnotherStoreNeverSwitches", "CLIENT_MESSAGE", "SYNC_DATA",
     R"({"eventName":"STORE_UPDATE_SUCCEED","storeId":102})", 0, 0, 0, 0, "", false, 0, 1},
    {"StoreChangeOfThisStoreReentersIt", "STORE_INFO", "STORE_INFO_CHANGED", R"({"storeId":101})",
     0, 0, 0, 0, "", false, 1},
    {"StoreChangeOfAnotherStoreNeverSwitches", "STORE_INFO", "STORE_INFO_CHANGED",
     R"({"storeId":102})", 0, 0, 0, 0, "", false, 0, 1},
    {"StoreChangeWithoutAStoreNeverSwitches", "STORE_INFO", "STORE_INFO_CHANGED", R"({})", 0, 0, 0,
     0, "", false, 0, 1},
    {"ApprovalOfAnotherStoreDoesNothing", "STORE_INFO", "STORE_APPROVE", R"({"storeId":102})", 0, 0,
     0, 0, "", false, 0, 1},
    {"MembershipOfThisUserReentersTheStore", "STORE_INFO", "STORE_USER_APPROVE",
     R"({"userId":7,"storeId":101,"status":"CREATED"})", 0, 0, 0, 0, "", false, 1},
    {"MembershipOfAnotherUserDoesNothing", "STORE_INFO", "STORE_USER_APPROVE",
     R"({"userId":8,"storeId":101,"status":"APPROVED"})", 0, 0},
    {"RejectionOfThisStoreReentersIt", "STORE_INFO", "STORE_REJECT",
     R"({"storeId":101,"status":"REJECTED"})", 0, 0, 0, 0, "", false, 1},
    {"RejectionWithAnotherStatusDoesNothing", "STORE_INFO", "STORE_REJECT",
     R"({"storeId":101,"status":"APPROVED"})", 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Events, SocketEventRouting, ::testing::ValuesIn(kDispatchCases),
                         [](const ::testing::TestParamInfo<TDispatchCase> &AInfo) {
                             return std::string(AInfo.param.Name);
                         });

// A handler that fails logs the failure with what it had read, and the board (and the order's
// detail, when it knew the order) is read again in full.
TEST_F(SocketEventDispatch, AFailingHandlerLogsAndRereadsEverything)
{
    struct TFailure
    {
        const char *Namespace;
        const char *Event;
        const char *Payload;
        const char *Handler;
        double DetailOrderId; // 0: no detail refresh
    };
    const TFailure failures[] = {
        {"ORDER_INFO", "ORDER_MEMO_UPDATE", R"({"orderId":1234,"storeId":"12a"})",
         "OrderMemoUpdate", 1234},
        {"ORDER_INFO", "ORDER_CREATE_FOR_ORDER", "[1,2]", "OrderCreateForOrder", 0},
        {"ORDER_INFO", "ORDER_STATUS_FINISHED_UNTOUCHED_UPDATE", R"({"orderIds":[]})",
         "OrderStatusFinishedUntouchedUpdate", 0},
        {"STORE_INFO", "STORE_INFO_CHANGED", R"({"storeId":"abc"})", "StoreInfoChanged", 0},
        {"STORE_INFO", "STORE_USER_APPROVE", R"({"userId":7.5,"storeId":101})", "StoreUserAppove",
         0},
    };
    TManualDueClock due;
    for (const TFailure &f : failures) {
        SCOPED_TRACE(f.Event);
        // Apart from the last failure: a burst shares its reload.
        due.Advance(60 * 1000);
        Boards.clear();
        Details.clear();
        const int before = Logs.Logger().Count(QStringLiteral("MODEL_GQL_ERROR"));
        Dispatcher.HandleSocketEvent(QString::fromLatin1(f.Namespace), QString::fromLatin1(f.Event),
                                     PayloadOf(QString::fromLatin1(f.Payload)));
        EXPECT_EQ(Logs.Logger().Count(QStringLiteral("MODEL_GQL_ERROR")), before + 1);
        EXPECT_TRUE(Logs.Logger().Entries().back().Message.contains(
            QStringLiteral("TSocketEvent.") + QString::fromLatin1(f.Handler)));
        ASSERT_EQ(Boards.size(), 1u);
        EXPECT_EQ(Boards.front().OrderId, 0);
        if (f.DetailOrderId > 0) {
            ASSERT_EQ(Details.size(), 1u);
            EXPECT_EQ(Details.front().OrderId, f.DetailOrderId);
        } else {
            EXPECT_TRUE(Details.empty());
        }
        EXPECT_TRUE(Switches.empty());
    }
    // The fields text names what the handler had read before it failed.
    EXPECT_TRUE(Logs.Logger().AllText().contains(QStringLiteral("orderId: 1234, storeId: 12a")));
}

// A burst of failing events (a server sending a broken payload again and again) says so once and
// reads the board at its start; the order each failure names is still read again. The failures
// after the first changed orders the first read came too early for: the board is read once more
// when the burst's ten seconds are over, not once for each failure. A lone failure owes nothing
// after its read, and the next failure after the burst reads at once again.
TEST_F(SocketEventDispatch, ABurstOfFailuresReadsTheBoardAtItsStartAndOnceAfterIt)
{
    TKitMainForm mainForm;
    // Shown as the program's is: the toasts stand in it.
    mainForm.show();
    TManualDueClock due;
    // The toast of each failure is taken away at once: a failure that toasts again makes a new
    // one.
    int toasts = 0;
    const auto takeToast = [&toasts] {
        if (TFrmToastMessage::Instance()) {
            ++toasts;
            TFrmToastMessage::FreeToast();
        }
    };
    const auto fail = [&](int AOrderId) {
        Dispatcher.HandleSocketEvent(
            QStringLiteral("ORDER_INFO"), QStringLiteral("ORDER_MEMO_UPDATE"),
            PayloadOf(QStringLiteral(R"({"orderId":%1,"storeId":[1]})").arg(AOrderId)));
        takeToast();
    };
    for (int i = 0; i < 20; ++i) {
        fail(900 + i);
        due.Advance(200);
    }
    EXPECT_EQ(Logs.Logger().Count(QStringLiteral("MODEL_GQL_ERROR")), 20);
    EXPECT_EQ(Boards.size(), 1u);
    EXPECT_EQ(Details.size(), 20u);
    EXPECT_EQ(toasts, 1);
    // Ten seconds after the burst began: the read after it.
    due.Advance(10 * 1000 - 20 * 200 - 1);
    EXPECT_EQ(Boards.size(), 1u);
    due.Advance(1);
    ASSERT_EQ(Boards.size(), 2u);
    EXPECT_EQ(Boards.back().OrderId, 0);
    due.Advance(60 * 1000);
    EXPECT_EQ(Boards.size(), 2u);
    EXPECT_EQ(toasts, 1);

    // After the burst: the next failure reads at once and tells again; alone, it owes no more.
    Dispatcher.HandleSocketEvent(QStringLiteral("STORE_INFO"), QStringLiteral("STORE_APPROVE"),
                                 PayloadOf(QStringLiteral(R"({"storeId":{}})")));
    takeToast();
    EXPECT_EQ(Boards.size(), 3u);
    EXPECT_EQ(toasts, 2);
    due.Advance(60 * 1000);
    EXPECT_EQ(Boards.size(), 3u);
}

} // namespace
