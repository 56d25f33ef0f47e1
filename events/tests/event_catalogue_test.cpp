// Every live event the program handles, each emitted by the stand-in with its payload
// (testserver/fixtures/events.json) and received through a real Socket.IO connection and the
// live-event queue: what the board and the detail page read again, the status popup with its
// title, colour and sound, the alarm, the widget message, the status history entry; then what a
// flood, a duplicate, a malformed payload and a store switch may not do.

#include "CapturingLogger.h"
#include "EventWaits.h"
#include "MainWindowDouble.h"
#include "ManualDueClock.h"
#include "NotificationTests.h"
#include "PseudoTerminals.h"
#include "StandInSessions.h"
#include "TestPaths.h"
#include "TestServer.h"

#include "UAgenciesDataHandlers.h"
#include "UAppSettings.h"
#include "UDataAccess.SocketIOClients.h"
#include "UDeliveryAgencies.h"
#include "UDeliveryAgencyStores.h"
#include "UDeliveryStatusModalQueues.h"
#include "UEventQueues.h"
#include "UHandOvers.h"
#include "UHistoryHandlers.h"
#include "ULocales.h"
#include "URawByteReceiptPrinterHelpers.h"
#include "USocketEvents.h"
#include "USpoolReceiptPrinters.h"
#include "UTypes.Messages.h"

#include <QFile>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using json = nlohmann::ordered_json;

constexpr int kCatalogueStoreId = 101;
constexpr int kCatalogueUserId = 7;
// 2026-03-02 12:00 in Seoul: the dispatcher's "now" (the fixtures' times lie around it).
constexpr TDateTime kCatalogueNow = 46083.5;

// The stand-in's payload of every event, by event name: {namespace, data}.
const json &EventFixtures()
{
    static const json fixtures = [] {
        QFile file(TestSourceDir() + QStringLiteral("/testserver/fixtures/events.json"));
        if (!file.open(QIODevice::ReadOnly))
            return json::object();
        return json::parse(file.readAll().toStdString(), nullptr, false);
    }();
    return fixtures;
}

enum class TColour { None, Green, Red };

// What reaches the test printer: nothing looked at, nothing, the receipt, the cancelled receipt.
enum class TPrint { Unchecked, Nothing, Receipt, Canceled };

// The stand-in's orders the printing events read, as the board's read returns them: the kinds of
// order each creation event announces (fixtures 5001 to 5005), a hall and a packing order of the
// kinds that print only when served in the store, and the cancelled order (5009).
nlohmann::ordered_json ReceiptOrders()
{
    const auto order = [](int AId, const char *AType, const char *AServe) {
        return json{{"orderId", AId},
                    {"storeId", kCatalogueStoreId},
                    {"orderType", AType},
                    {"serveType", AServe},
                    {"status", "ACCEPTED"},
                    {"createdAt", -5},
                    {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"}};
    };
    return json::array(
        {order(5001, "FOR_ORDER", "DELIVERY"), order(5002, "FOR_DELIVERY", "DELIVERY"),
         order(5003, "ACCEPTED_ORDER", "DELIVERY"), order(5004, "STORE_ORDER", "DELIVERY"),
         order(5005, "ADMIN_FOR_DELIVERY", "DELIVERY"), order(5009, "FOR_ORDER", "DELIVERY"),
         order(5011, "STORE_ORDER", "HALL"), order(5012, "ACCEPTED_ORDER", "PACKING")});
}

struct TCatalogueCase
{
    const char *Event;
    // Replaces keys of the fixture's payload (JSON text), for the cases a table needs twice.
    const char *Patch = "{}";
    // UmRefreshOrders and UmRefreshCurrentOrderDetail sent, and what they ask for.
    int Boards = 0;
    int Details = 0;
    const char *QueryId = "";
    double RefreshDeliveryId = 0;
    // The status popups queued: the first one's title key, colour and sound.
    int Popups = 0;
    const char *TitleKey = "";
    TColour Colour = TColour::None;
    TSoundEffectType Sound = TSoundEffectType::sftNone;
    // The alarm raised (UmAddAlarm), or none.
    const char *AlarmId = "";
    // Another message the event must send once (0: none), and the widget message's type.
    TMessageId Sends = 0;
    std::optional<TWidgetMessageType> Widget = std::nullopt;
    // Moves the due clock this far after the event (the reservation-open reload).
    qint64 AdvanceMs = 0;
    // With printing on and a printer on a pseudo-terminal: what it receives.
    TPrint Print = TPrint::Unchecked;
};

void PrintTo(const TCatalogueCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Event;
}

// The dispatcher on a store with a contract with "qorvan", the main window's side recorded, the
// status popups caught as the queue hands them to the popup window.
class EventCatalogue : public ::testing::Test
{
protected:
    EventCatalogue()
    {
        UseTemporaryHome();
        Qorvan.SetDeliveryAgencyId(QStringLiteral("qorvan"));
        Qorvan.SetStoreId(kCatalogueStoreId);
        Qorvan.SetMappingStatus(TAgencyMappingStatus::amsDone);
        TSocketEvent::TContext context;
        context.CurrentStoreId = [this] { return StoreId; };
        context.CurrentUserId = [] { return kCatalogueUserId; };
        context.Now = [] { return kCatalogueNow; };
        context.StatusQueue = &Queue;
        context.EventQueue = &BurstQueue;
        context.AgencyContract = [this](const QString &AAgencyId) -> const TDeliveryAgencyStore * {
            return AAgencyId == QLatin1String("qorvan") ? &Qorvan : nullptr;
        };
        context.ProgramVersion = [] { return QStringLiteral("1.4.2"); };
        context.ThrottleDelayMs = [] { return 1500; };
        Dispatcher.SetContext(std::move(context));
        Main.On<UmRefreshOrders>([this](UmRefreshOrders &AMsg) { Boards.push_back(AMsg); });
        Main.On<UmRefreshCurrentOrderDetail>(
            [this](UmRefreshCurrentOrderDetail &AMsg) { Details.push_back(AMsg); });
        Main.On<UmAddAlarm>([this](UmAddAlarm &AMsg) { Alarms.push_back(AMsg); });
        Main.On<UmAddWidgetMessage>(
            [this](UmAddWidgetMessage &AMsg) { Widgets.push_back(AMsg.MessageType); });
        Main.On<UmChangeCurrentStore>([](UmChangeCurrentStore &) { return 1; });
    }

    void Emit(const char *AEvent, const char *APatch = "{}")
    {
        const json &fixture = EventFixtures().at(AEvent);
        json data = fixture.at("data");
        data.update(json::parse(APatch));
        Dispatcher.HandleSocketEvent(
            QString::fromStdString(fixture.at("namespace").get<std::string>()),
            QString::fromLatin1(AEvent), TJsonPayload::FromJson(data));
    }

    // The fixture's payload of AEvent with APatch's keys replaced and the value patched to "@"
    // written as AWritten (as the server writes it: a number a parsed value would round), read
    // as the live connection reads it, dispatched.
    void EmitWritten(const char *AEvent, const json &APatch, const char *AWritten = nullptr)
    {
        const json &fixture = EventFixtures().at(AEvent);
        json data = fixture.at("data");
        data.update(APatch);
        std::string text = data.dump();
        if (AWritten != nullptr)
            text.replace(text.find("\"@\""), 3, AWritten);
        // Deeper than live events may nest: the handler meets the nesting itself.
        const std::optional<TJsonPayload> payload = TJsonPayload::Parse(text, 1000);
        ASSERT_TRUE(payload.has_value()) << text;
        Dispatcher.HandleSocketEvent(
            QString::fromStdString(fixture.at("namespace").get<std::string>()),
            QString::fromLatin1(AEvent), *payload);
    }

    // The stand-in shared by the suites, a Socket.IO client of the program joined to the store's
    // room in the four namespaces, and the live-event queue that hands what it receives to the
    // dispatcher.
    ::testing::AssertionResult ConnectLive()
    {
        Server = TTestServer::Shared();
        if (!Server || !Server->IsRunning())
            return ::testing::AssertionFailure() << "the stand-in did not start";
        Server->Control("socketio.reset");
        LiveQueue = std::make_unique<TSocketIoQueueHandler>(
            [] { return true; },
            [this](const TSocketIoEvent &AEvent) {
                ++Dispatched;
                Dispatcher.HandleSocketEvent(AEvent.Namespace(), AEvent.Event(), AEvent.Message());
            });
        Live = std::make_unique<TSocketIoClient>();
        Live->SetName(QStringLiteral("Socket"));
        Live->SetSocketIoVersion(TSocketIoVersion::siv4);
        Live->SetCaCertificatesFile(TTestServer::CaFile());
        Live->OnSocketIoConnected = [](TSocketIoClient *ASender) {
            for (const char *name : kLiveNamespaces)
                ASender->JoinNamespace(QString::fromLatin1(name), kLiveToken);
        };
        Live->OnSocketIoNamespaceJoined = [](TSocketIoClient *ASender, const QString &ANamespace) {
            ASender->JoinRoom(ANamespace, kCatalogueStoreId);
        };
        Live->OnSocketIoEvent = [this](TSocketIoClient *, const QString &ANamespace,
                                       const QString &AName, const TJsonPayload &AData) {
            LiveQueue->Enqueue(ANamespace, AName, AData);
        };
        if (!Live->Connect(QStringLiteral("https://127.0.0.1"), QString(),
                           static_cast<quint32>(Server->Port()), kLiveToken))
            return ::testing::AssertionFailure() << Live->GetLastErrorMessage().toStdString();
        const bool joined = ProcessEventsUntil([this] {
            int inRoom = 0;
            for (const auto &client : Server->Control("socketio.clients"))
                for (const auto &room : client["rooms"])
                    inRoom += room == std::to_string(kCatalogueStoreId) ? 1 : 0;
            return inRoom >= 4;
        });
        if (!joined)
            return ::testing::AssertionFailure() << "the store's rooms were never joined";
        return ::testing::AssertionSuccess();
    }

    // The stand-in emits the event's payload (with APatch's keys replaced) to the store's room;
    // true once the live-event queue has dispatched it.
    ::testing::AssertionResult EmitLive(const char *AEvent, const char *APatch = "{}")
    {
        const int before = Dispatched;
        Server->Control("socketio.emitFixture", {{"event", AEvent}, {"data", json::parse(APatch)}});
        if (!ProcessEventsUntil([&] { return Dispatched > before; }))
            return ::testing::AssertionFailure() << AEvent << " never arrived";
        return ::testing::AssertionSuccess();
    }

    static constexpr const char *kLiveNamespaces[] = {"ORDER_INFO", "STORE_INFO", "NOTICE",
                                                      "CLIENT_MESSAGE"};
    inline static const QString kLiveToken = QStringLiteral("at-event-catalogue-token");

    TWindowKit Kit;
    TManualDueClock Due;
    TRecordedSounds Sounds;
    TScopedCapturingLogger Logs;
    TMainWindowDouble Main;
    TDeliveryAgencyStore Qorvan;
    std::vector<TDeliveryStatusModalQueueEvent> Shown;
    TDeliveryStatusModalQueueHandler Queue{
        {[this](const TDeliveryStatusModalQueueEvent &AEvent, int) { Shown.push_back(AEvent); },
         {},
         {}}};
    TSocketEvent Dispatcher;
    // A queue of events dispatched as one burst (the live connection's queue is LiveQueue).
    std::vector<std::string> BurstSeen;
    TSocketIoQueueHandler BurstQueue{[] { return true; },
                                     [this](const TSocketIoEvent &AEvent) {
                                         BurstSeen.push_back(AEvent.Event().toStdString());
                                         Dispatcher.HandleSocketEvent(
                                             AEvent.Namespace(), AEvent.Event(), AEvent.Message());
                                     }};
    std::shared_ptr<TTestServer> Server;
    std::unique_ptr<TSocketIoQueueHandler> LiveQueue;
    std::unique_ptr<TSocketIoClient> Live;
    int Dispatched = 0;
    int StoreId = kCatalogueStoreId;
    std::vector<TRefreshOrderParams> Boards;
    std::vector<TRefreshOrderParams> Details;
    std::vector<TAlarmParams> Alarms;
    std::vector<TWidgetMessageType> Widgets;
};

class EventCatalogueTable : public EventCatalogue,
                            public ::testing::WithParamInterface<TCatalogueCase>
{
};

TEST_F(EventCatalogue, TheStandInHasAPayloadForEveryEvent)
{
    ASSERT_TRUE(EventFixtures().is_object()) << "testserver/fixtures/events.json";
    EXPECT_EQ(EventFixtures().size(), 48u);
}

// The stand-in's cancellations name reasons the program has a text for: the demo's toast and
// popup tell the reason, not the fallback of an unknown one ("기타 사유로").
TEST_F(EventCatalogue, TheStandInsCancellationsNameReasonsTheProgramTells)
{
    const struct
    {
        const char *Event;
        const char *Key;
        const char *Prefix;
    } reasons[] = {
        {"ORDER_STATUS_CANCELED_UPDATE", "orderCancelType", "messages.order-canceled."},
        {"DELIVERY_STATUS_CANCELED_UPDATE", "deliveryCancelType", "messages.deliveryCanceled."},
    };
    for (const auto &reason : reasons) {
        SCOPED_TRACE(reason.Event);
        const json &data = EventFixtures().at(reason.Event).at("data");
        ASSERT_TRUE(data.contains(reason.Key));
        const QString type = QString::fromStdString(data.at(reason.Key).get<std::string>());
        EXPECT_NE(type, QStringLiteral("ETC"));
        EXPECT_FALSE(LocaleText(QLatin1String(reason.Prefix) + type).isEmpty())
            << type.toStdString();
    }
}

TEST_P(EventCatalogueTable, RaisesWhatTheStoreMustSeeAndHear)
{
    const TCatalogueCase &c = GetParam();
    ASSERT_TRUE(EventFixtures().contains(c.Event)) << c.Event;
    // The events that print read their order from the stand-in, signed in as the store.
    std::unique_ptr<TStandInSession> session;
    std::unique_ptr<TScopedPtyPrinter> printer;
    if (c.Print != TPrint::Unchecked) {
        session = std::make_unique<TStandInSession>();
        ASSERT_TRUE(session->Start());
        session->SeedOrders(ReceiptOrders());
        printer = std::make_unique<TScopedPtyPrinter>();
        ASSERT_TRUE(printer->Line.IsOpen());
    }
    ASSERT_TRUE(ConnectLive());
    ASSERT_TRUE(EmitLive(c.Event, c.Patch));
    if (printer) {
        // The order's read and the print (on the spooler's pool) end before anything else is
        // looked at.
        const QByteArray receipt = printer->Line.Read(c.Print == TPrint::Nothing ? 0 : 5000, 300);
        ASSERT_TRUE(ProcessEventsUntil(
            [] { return HandOverPool().Pending() == 0 && ReceiptPool().Pending() == 0; }, 10000));
        const QByteArray rest = printer->Line.Read(0, 100);
        const QByteArray printed = receipt + rest;
        const QByteArray canceledTitle =
            TRawByteReceiptPrinterHelper::ToPrinterBytes(QStringLiteral("[취소 영수증]"));
        switch (c.Print) {
        case TPrint::Nothing:
            EXPECT_TRUE(printed.isEmpty()) << printed.size() << " bytes printed";
            break;
        case TPrint::Receipt:
            EXPECT_TRUE(printed.contains(
                TRawByteReceiptPrinterHelper::ToPrinterBytes(QStringLiteral("영수증]"))))
                << printed.size();
            EXPECT_FALSE(printed.contains(canceledTitle));
            break;
        case TPrint::Canceled:
            EXPECT_TRUE(printed.contains(canceledTitle)) << printed.size();
            break;
        case TPrint::Unchecked:
            break;
        }
    }
    if (c.AdvanceMs > 0)
        Due.Advance(c.AdvanceMs);

    ASSERT_EQ(static_cast<int>(Boards.size()), c.Boards);
    ASSERT_EQ(static_cast<int>(Details.size()), c.Details);
    std::vector<TRefreshOrderParams> sent = Boards;
    sent.insert(sent.end(), Details.begin(), Details.end());
    for (const TRefreshOrderParams &params : sent) {
        EXPECT_EQ(params.QueryId, QString::fromLatin1(c.QueryId));
        EXPECT_EQ(params.DeliveryId, c.RefreshDeliveryId);
    }

    // The queue showed (hook) the head; the ones behind it wait for its five seconds.
    const int popups = static_cast<int>(Shown.size()) + std::max(0, Queue.Count() - 1);
    ASSERT_EQ(popups, c.Popups);
    if (c.Popups > 0) {
        const TDeliveryStatusModalQueueEvent &popup = Shown.front();
        const QString title = LocaleText(QString::fromLatin1(c.TitleKey));
        EXPECT_FALSE(title.isEmpty()) << c.TitleKey;
        EXPECT_EQ(popup.Title, title);
        EXPECT_EQ(popup.TitleColor, c.Colour == TColour::Red ? kStatusRed : kStatusGreen);
        EXPECT_EQ(popup.SoundType, c.Sound);
        EXPECT_FALSE(popup.Message.isEmpty()
                     && popup.DsmType != TDeliveryStatusMessageType::dsmDeliveryStatus)
            << "a text popup without its text";
    }

    if (*c.AlarmId) {
        ASSERT_EQ(Alarms.size(), 1u);
        EXPECT_EQ(Alarms.front().AlarmId, QString::fromLatin1(c.AlarmId));
        EXPECT_FALSE(Alarms.front().Title.isEmpty());
        EXPECT_NE(Alarms.front().SoundType, TSoundEffectType::sftNone);
    } else {
        EXPECT_TRUE(Alarms.empty());
    }
    if (c.Sends != 0) {
        EXPECT_EQ(Main.Count(c.Sends), 1);
    }
    if (c.Widget) {
        ASSERT_EQ(Widgets.size(), 1u);
        EXPECT_EQ(Widgets.front(), *c.Widget);
    } else {
        EXPECT_TRUE(Widgets.empty());
    }
    EXPECT_EQ(Logs.Logger().Count(QStringLiteral("MODEL_GQL_ERROR")), 0);
}

constexpr TColour kGreen = TColour::Green;
constexpr TColour kRed = TColour::Red;
using S = TSoundEffectType;
using W = TWidgetMessageType;

const TCatalogueCase kCatalogue[] = {
    // New orders: read in full even off the board; the delivery-only ones flash only when they
    // are reservations.
    {"ORDER_CREATE_FOR_ORDER", "{}", 1, 0, "order.gql", 0, 1, "text.Orders.Commons.ReceiptOrder",
     kGreen, S::sftOrderCreated, "", UmStartFlashing::Id, W::wmtNewOrder, 0, TPrint::Nothing},
    {"ORDER_CREATE_FOR_DELIVERY", "{}", 1, 0, "order.gql", 0, 1, "text.Orders.Commons.ReceiptOrder",
     kGreen, S::sftOrderCreated, "", UmRefreshLeftMenu::Id, W::wmtNewOrder, 0, TPrint::Receipt},
    {"ORDER_CREATE_ACCEPTED_ORDER", "{}", 1, 0, "order.gql", 0, 1,
     "text.Orders.Commons.ReceiptOrder", kGreen, S::sftOrderCreated, "", UmStartFlashing::Id,
     W::wmtNewOrder, 0, TPrint::Nothing},
    // Served in the store: printed here whatever the kind.
    {"ORDER_CREATE_ACCEPTED_ORDER", R"({"orderId":5012})", 1, 0, "order.gql", 0, 1,
     "text.Orders.Commons.ReceiptOrder", kGreen, S::sftOrderCreated, "", UmStartFlashing::Id,
     W::wmtNewOrder, 0, TPrint::Receipt},
    {"ORDER_CREATE_STORE_ORDER", "{}", 1, 0, "order.gql", 0, 1, "text.Orders.Commons.ReceiptOrder",
     kGreen, S::sftOrderCreated, "", UmStartFlashing::Id, W::wmtNewOrder, 0, TPrint::Nothing},
    {"ORDER_CREATE_STORE_ORDER", R"({"orderId":5011})", 1, 0, "order.gql", 0, 1,
     "text.Orders.Commons.ReceiptOrder", kGreen, S::sftOrderCreated, "", UmStartFlashing::Id,
     W::wmtNewOrder, 0, TPrint::Receipt},
    {"ORDER_CREATE_ADMIN_FOR_DELIVERY", "{}", 1, 0, "order.gql", 0, 1,
     "text.Orders.Commons.ReceiptOrder", kGreen, S::sftOrderCreated, "", UmStartFlashing::Id,
     W::wmtNewOrder, 0, TPrint::Receipt},
    // Reservations opening: one spread reload of every order a moment later.
    {"RESERVE_ORDER_OPEN", "{}", 1, 1, "orders.gql", 0, 0, "", TColour::None, S::sftNone, "",
     UmStartFlashing::Id, std::nullopt, 1500},
    {"ORDER_STATUS_FINISHED_UPDATE", "{}", 1, 1, "order_deliveries.gql"},
    {"ORDER_STATUS_CANCELED_UPDATE", "{}", 1, 1, "order_deliveries.gql", 0, 1,
     "text.Commons.OrderCanceled", kRed, S::sftOrderCanceled, "", UmRefreshLeftMenu::Id,
     W::wmtOrderCancel, 0, TPrint::Canceled},
    {"ORDER_STATUS_REJECTED_UPDATE"},
    {"DOWNLOAD_STATUS_PREPARED", "{}", 0, 0, "", 0, 0, "", TColour::None, S::sftNone, "",
     UmDownloadExcel::Id},
    {"ORDER_PRODUCT_PAYMENT_UPDATE", "{}", 1, 1, "order_payments.gql", 0, 1,
     "text.Commons.ChangePayment", kGreen, S::sftOrderPaymentUpdate},
    {"ORDER_PICKUP_WISH_AT_UPDATE", "{}", 1, 1, "order.gql", 0, 1,
     "text.Orders.CurrentOrders.DeliveryInfoChanged", kGreen, S::sftStatusInfo},
    {"ORDER_DROP_ADDRESS_UPDATE", "{}", 1, 1, "order_drop_address.gql", 0, 1,
     "text.Orders.CurrentOrders.DeliveryInfoChanged", kGreen, S::sftStatusInfo},
    {"ORDER_PHONE_UPDATE", "{}", 1, 1, "order_drop_address.gql", 7014, 1,
     "text.Orders.CurrentOrders.DeliveryInfoChanged", kGreen, S::sftStatusInfo},
    {"ORDER_MEMO_UPDATE", "{}", 1, 1, "order_drop_address.gql", 0, 1,
     "text.Orders.CurrentOrders.DeliveryInfoChanged", kGreen, S::sftStatusInfo},
    {"ORDER_SWITCH_RESERVATION", "{}", 1, 1, "order_deliveries.gql", 0, 1,
     "text.Commons.deliveryChanged", kGreen, S::sftStatusInfo, "", UmStartFlashing::Id},
    {"ORDER_STATUS_FINISHED_UNTOUCHED_UPDATE", "{}", 0, 0, "", 0, 0, "", TColour::None, S::sftNone,
     "", UmShowAutoCompletedOrders::Id},
    // The deliveries.
    {"DELIVERY_CREATE", "{}", 1, 1, "order_deliveries.gql", 0, 1, "text.Commons.DeliveryAdded",
     kGreen, S::sftStatusInfo},
    {"DELIVERY_STATUS_ALLOCATED_UPDATE", "{}", 1, 1, "order_deliveries.gql", 7102, 1,
     "text.Commons.AllocationCompleted", kGreen, S::sftDeliveryAllocated},
    {"DELIVERY_STATUS_ALLOCATION_CANCELED_UPDATE", "{}", 1, 1, "order_deliveries.gql", 7103, 1,
     "text.Commons.AllocationCanceled", kRed, S::sftDeliveryAllocationCanceled},
    {"DELIVERY_STATUS_ALLOCATION_CHANGED_UPDATE", "{}", 1, 1, "order_deliveries.gql", 7104, 1,
     "text.Commons.ChangeRider", kGreen, S::sftStatusInfo},
    {"DELIVERY_STATUS_PICKUP_ARRIVED_UPDATE"},
    {"DELIVERY_STATUS_PICKUP_FINISHED_UPDATE", "{}", 1, 1, "order_deliveries.gql", 7106, 1,
     "text.Orders.Commons.Pickuped", kGreen, S::sftDeliveryPickupFinished},
    {"DELIVERY_STATUS_DROP_FINISHED_UPDATE", "{}", 1, 1, "order_deliveries.gql", 0, 1,
     "text.Commons.DropFinished", kGreen, S::sftDeliveryDropFinished, "", UmRefreshLeftMenu::Id},
    {"DELIVERY_STATUS_CANCELED_UPDATE", "{}", 1, 1, "order_deliveries.gql", 7108, 1,
     "text.Commons.DeliveryCanceled", kRed, S::sftDeliveryCanceled, "", UmStartFlashing::Id,
     W::wmtDeliveryCancel},
    {"DELIVERY_CHARGE_UPDATE", "{}", 1, 1, "order_deliveries.gql", 7109, 1,
     "text.Orders.CurrentOrders.DeliveryChargeChanged", kGreen, S::sftStatusInfo},
    {"DELIVERY_PICKUP_EXPECTED_AT_UPDATE", "{}", 1, 1, "order_deliveries.gql", 7110, 1,
     "text.Commons.PickupExpectedAtChanged", kGreen, S::sftStatusInfo},
    // The payment and the cup deposit changed: two popups; only the detail page reads again.
    {"DELIVERY_PAYMENT_UPDATE", "{}", 0, 1, "order_payments.gql", 7111, 2,
     "text.Commons.ChangePayment", kGreen, S::sftOrderPaymentUpdate},
    {"DELIVERY_DROP_WISH_AT_UPDATE", "{}", 1, 1, "order_deliveries.gql", 7112, 1,
     "text.Orders.CurrentOrders.DeliveryInfoChanged", kGreen,
     S::sftReservationOrderReservedTimeChanged},
    {"PAYMENTS_UPDATED_MARVO_MONEY", "{}", 0, 0, "", 0, 0, "", TColour::None, S::sftNone,
     "ALARMID_DELIVERY_MARVOMONEY_UPDATE", UmRefreshLeftMenu::Id},
    {"DELIVERY_SWITCH_SELF", "{}", 1, 1, "order_deliveries.gql", 7113, 1,
     "text.Commons.deliveryChanged", kGreen, S::sftStatusInfo, "", UmStartFlashing::Id},
    {"DELIVERY_MESSAGE_CREATED", "{}", 0, 0, "", 0, 0, "", TColour::None, S::sftNone,
     "ALARMID_RECEIVED_RIDER_MESSAGE", UmUpdateNewRiderMessages::Id},
    // The store.
    {"DELIVERY_AGENCY_DELIVERY_ENABLE", "{}", 0, 0, "", 0, 0, "", TColour::None, S::sftNone,
     "ALARMID_DELIVERY_AGENCY_OPENED", UmShowCreateOrders::Id, W::wmtDeliveryAgencyEnable},
    {"DELIVERY_AGENCY_DELIVERY_DISABLE", "{}", 0, 0, "", 0, 0, "", TColour::None, S::sftNone,
     "ALARMID_DELIVERY_AGENCY_CLOSED", UmRefreshModifyOrder::Id, W::wmtDeliveryAgencyDisable},
    {"STORE_DEPOSIT_UPDATE", "{}", 0, 0, "", 0, 0, "", TColour::None, S::sftNone,
     "ALARMID_DELIVERY_AGENCY_MADE_DEPOSIT", UmRefreshLeftMenu::Id},
    {"EXTRA_CHARGE_CHANGED", "{}", 0, 0, "", 0, 0, "", TColour::None, S::sftNone,
     "ALARMID_DELIVERY_AGENCY_EXTRA_CHARGE_APPLIED", UmRefreshLeftMenu::Id,
     W::wmtExecuteExtracharge},
    {"STORE_APPROVE", "{}", 0, 0, "", 0, 0, "", TColour::None, S::sftNone, "",
     UmChangeCurrentStore::Id},
    {"STORE_INFO_CHANGED", "{}", 0, 0, "", 0, 0, "", TColour::None, S::sftNone, "",
     UmChangeCurrentStore::Id},
    {"WITHDRAWAL_STATUS_CHANGED", "{}", 0, 0, "", 0, 0, "", TColour::None, S::sftNone,
     "ALARMID_DELIVERY_AGENCY_WITHDRAW_RESULT", UmRefreshLeftMenu::Id},
    {"DELAY_TIME_CHANGED", "{}", 0, 0, "", 0, 0, "", TColour::None, S::sftNone,
     "ALARMID_DELIVERY_AGENCY_DELAY_ENABLE", UmRemoveAlarm::Id, W::wmtDelayExecute},
    {"STORE_USER_APPROVE", "{}", 0, 0, "", 0, 0, "", TColour::None, S::sftNone, "",
     UmChangeCurrentStore::Id},
    {"EXTERNAL_CLIENT_API_KEY_CREATED", "{}", 0, 0, "", 0, 0, "", TColour::None, S::sftNone, "",
     UmAgencyMappingChanged::Id},
    {"ORDER_AGENCY_STORE_MAPPING_STATUS_UPDATED", "{}", 0, 0, "", 0, 0, "", TColour::None,
     S::sftNone, "", UmAgencyMappingChanged::Id},
    // Notices and the other PCs.
    {"CLIENT_UPDATE", "{}", 0, 0, "", 0, 0, "", TColour::None, S::sftNone,
     "ALARMID_EXISTS_OPTIONAL_UPDATES"},
    {"CLIENT_UPDATE", R"({"isForceUpdate":true})", 0, 0, "", 0, 0, "", TColour::None, S::sftNone,
     "", UmShowMandatoryUpdates::Id},
    // An equal, an older and an empty version are no update.
    {"CLIENT_UPDATE", R"({"updatedVersion":" 1.4.2 ","isForceUpdate":true})"},
    {"CLIENT_UPDATE", R"({"updatedVersion":"1.4.1"})"},
    {"CLIENT_UPDATE", R"({"updatedVersion":"1.10.0"})", 0, 0, "", 0, 0, "", TColour::None,
     S::sftNone, "ALARMID_EXISTS_OPTIONAL_UPDATES"},
    {"CLIENT_UPDATE", R"({"updatedVersion":""})"},
    {"NOTICE_CREATE", "{}", 0, 0, "", 0, 0, "", TColour::None, S::sftNone, "",
     UmRefreshNotices::Id},
    {"SYNC_DATA", "{}", 1, 1, "order.gql", 0},
};

INSTANTIATE_TEST_SUITE_P(Events, EventCatalogueTable, ::testing::ValuesIn(kCatalogue),
                         [](const ::testing::TestParamInfo<TCatalogueCase> &AInfo) {
                             return std::string(AInfo.param.Event) + "_"
                                    + std::to_string(AInfo.index);
                         });

// The store rejected: the windows close, the staff read why, the store is entered again and the
// store list opens.
TEST_F(EventCatalogue, ARejectedStoreSaysSoAndOpensTheStoreList)
{
    for (const char *event : {"STORE_REJECT", "STORE_USER_REJECT"}) {
        SCOPED_TRACE(event);
        Main.ClearArrivals();
        TPopupAnswerer answers;
        TKitMainForm main;
        Emit(event);
        EXPECT_EQ(Main.Count(UmCloseChildForms::Id), 1);
        EXPECT_EQ(Main.Count(UmChangeCurrentStore::Id), 1);
        EXPECT_EQ(Main.Count(UmShowManageStores::Id), 1);
        EXPECT_EQ(Main.Count(UmCloseApplication::Id), 0);
        ASSERT_EQ(answers.Seen.size(), 1u);
        EXPECT_EQ(answers.Seen.front().Title,
                  LocaleText(QStringLiteral("text.Commons.TitleStoreRejected")));
    }
}

// Malformed payloads: each is refused by its handler through the error path, which logs the
// handler and the ids it read but never a payload's text (an address, a phone, a memo); a burst
// of them reloads the board once.
TEST_F(EventCatalogue, MalformedPayloadsTakeTheErrorPathOnce)
{
    std::string deep = "1";
    for (int i = 0; i < 500; ++i)
        deep = "[" + deep + "]";
    const std::string huge(4 * 1024 * 1024, 'x');
    struct TMalformed
    {
        const char *Event;
        json Patch;
        // The value the patch gives as "@", as the server writes it (a number a parsed value
        // would round).
        const char *Written = nullptr;
    };
    const std::vector<TMalformed> cases = {
        // A key missing that the handler cannot do without.
        {"ORDER_PRODUCT_PAYMENT_UPDATE", {{"before", nullptr}}},
        {"DELIVERY_PICKUP_EXPECTED_AT_UPDATE", {{"pickupExpectedAt", nullptr}}},
        // A key of the wrong type.
        {"DELIVERY_STATUS_ALLOCATED_UPDATE", {{"deliveryId", {{"id", 1}}}}},
        {"DELIVERY_MESSAGE_CREATED", {{"deliveryMessage", "건물 입구"}}},
        {"STORE_DEPOSIT_UPDATE", {{"addedDeposit", "많이"}}},
        // An id that is no whole number.
        {"ORDER_STATUS_CANCELED_UPDATE", {{"orderId", 12.5}}},
        // Ids a double cannot hold, which would read as another order's (2^53), and a negative
        // one.
        {"ORDER_STATUS_FINISHED_UPDATE", {{"orderId", 9007199254740993ULL}}},
        {"ORDER_PICKUP_WISH_AT_UPDATE", {{"orderId", "9007199254740993"}}},
        {"ORDER_MEMO_UPDATE", {{"orderId", -5005}}},
        // Ids written with a fraction whose double is whole: another order's id.
        {"ORDER_STATUS_CANCELED_UPDATE", {{"orderId", "@"}}, "5005.0000000000000001"},
        {"ORDER_MEMO_UPDATE", {{"orderId", "@"}}, "\"5.0050000000000000001e3\""},
        {"ORDER_STATUS_FINISHED_UNTOUCHED_UPDATE", {{"orderIds", {"@"}}}, "5005.0000000000000001"},
        // Deep nesting where an id should be.
        {"ORDER_PHONE_UPDATE", {{"deliveryId", json::parse(deep)}}},
        // A huge string where an id should be.
        {"DELIVERY_CHARGE_UPDATE", {{"deliveryId", huge}}},
        // Payments no sum of money can be: no made-up amount reaches the staff.
        {"ORDER_PRODUCT_PAYMENT_UPDATE", {{"after", {{"paymentCardPrice", 1e300}}}}},
        {"DELIVERY_PAYMENT_UPDATE", {{"before", {{"paymentCashPrice", "-1e19"}}}}},
        {"DELIVERY_CHARGE_UPDATE", {{"orderId", 5110}, {"totalDeliveryPrice", 1e300}}},
        {"PAYMENTS_UPDATED_MARVO_MONEY", {{"charge", 3e19}}},
        // Amounts beyond the doubles, written or as text.
        {"DELIVERY_CHARGE_UPDATE", {{"totalDeliveryPrice", "@"}}, "-1e400"},
        {"DELIVERY_CHARGE_UPDATE", {{"totalDeliveryPrice", "1e400"}}},
        // Ids beyond the doubles, written or as text.
        {"ORDER_MEMO_UPDATE", {{"orderId", "@"}}, "1e400"},
        {"DELIVERY_CREATE", {{"deliveryId", "1e400"}}},
    };
    for (const TMalformed &c : cases) {
        SCOPED_TRACE(c.Event + (" " + c.Patch.dump()));
        const int before = Logs.Logger().Count(QStringLiteral("MODEL_GQL_ERROR"));
        EmitWritten(c.Event, c.Patch, c.Written);
        EXPECT_EQ(Logs.Logger().Count(QStringLiteral("MODEL_GQL_ERROR")), before + 1);
    }
    EXPECT_EQ(Logs.Logger().Count(QStringLiteral("MODEL_GQL_ERROR")),
              static_cast<int>(cases.size()));
    EXPECT_TRUE(Shown.empty());
    EXPECT_TRUE(Alarms.empty());
    // One full reload for the burst (OrderId 0); the orders named are read again one by one.
    int fullReloads = 0;
    for (const TRefreshOrderParams &board : Boards)
        fullReloads += board.OrderId == 0 && board.QueryId.isEmpty() ? 1 : 0;
    EXPECT_EQ(fullReloads, 1);
    const QString log = Logs.Logger().AllText();
    for (const char *secret : {"테헤란로", "역삼동", "3층", "건물 입구", "010-1234-5678"})
        EXPECT_FALSE(log.contains(QString::fromUtf8(secret))) << secret;
    EXPECT_TRUE(log.contains(QStringLiteral("TSocketEvent.DeliveryMessageCreated")));
    EXPECT_TRUE(log.contains(QStringLiteral("orderId: 5109")));
    EXPECT_LT(log.size(), 64 * 1024) << "the huge value reached the log";
}

// A number beyond the doubles (1e400, which the payload's reader hands on as infinite) is no
// number, written or as text: a tax on the delivery charge so written reads as none, as a tax
// that is no number does, and the charge's popup says the charge without it.
TEST_F(EventCatalogue, ANumberBeyondTheDoublesIsNoNumber)
{
    struct TVatCase
    {
        json Vat;
        const char *Written;
        bool IsTax; // the popup tells of a tax
    };
    const std::vector<TVatCase> cases = {
        {0, nullptr, false},      {300, nullptr, true},      {"@", "1e400", false},
        {"@", "-1e400", false},   {"1e400", nullptr, false}, {"@", "1e-400", false},
        {"세금", nullptr, false},
    };
    const QString withTax =
        LocaleText(QStringLiteral("formats.delivery-charge-changed-without-vat"));
    ASSERT_FALSE(withTax.isEmpty());
    for (const TVatCase &c : cases) {
        SCOPED_TRACE(c.Vat.dump() + (c.Written ? std::string(" ") + c.Written : std::string()));
        Shown.clear();
        Queue.ClearQueue();
        Due.Advance(10 * 60 * 1000); // not a repeat of the last one
        EmitWritten("DELIVERY_CHARGE_UPDATE", {{"VATPrice", c.Vat}}, c.Written);
        ASSERT_EQ(Shown.size(), 1u);
        const QString vatWords = withTax.mid(withTax.indexOf(QLatin1String("%s")) + 2);
        EXPECT_EQ(Shown.front().Message.contains(vatWords), c.IsTax)
            << Shown.front().Message.toStdString();
    }
    EXPECT_EQ(Logs.Logger().Count(QStringLiteral("MODEL_GQL_ERROR")), 0);
}

// An id sent as 12, 12.0 or "12" is the same order.
TEST_F(EventCatalogue, AnExactIdIsReadInEveryForm)
{
    for (const char *patch :
         {R"({"orderId":5008})", R"({"orderId":5008.0})", R"({"orderId":"5008"})"}) {
        SCOPED_TRACE(patch);
        Boards.clear();
        Due.Advance(10 * 60 * 1000); // not a repeat of the last one
        Emit("ORDER_STATUS_FINISHED_UPDATE", patch);
        ASSERT_EQ(Boards.size(), 1u);
        EXPECT_EQ(Boards.front().OrderId, 5008);
    }
    EXPECT_EQ(Logs.Logger().Count(QStringLiteral("MODEL_GQL_ERROR")), 0);
}

// The same event again (a reconnect delivers it twice) reads the order again but raises its
// popup, sound, alarm and widget message once; after a few minutes it is news again.
TEST_F(EventCatalogue, ADuplicateRaisesNothingTwice)
{
    for (const char *event : {"DELIVERY_STATUS_ALLOCATED_UPDATE", "ORDER_CREATE_FOR_ORDER",
                              "DELIVERY_MESSAGE_CREATED", "STORE_DEPOSIT_UPDATE"}) {
        SCOPED_TRACE(event);
        Emit(event);
        Emit(event);
    }
    EXPECT_EQ(Shown.size() + std::max(0, Queue.Count() - 1), 2u);
    EXPECT_EQ(Alarms.size(), 2u);
    EXPECT_EQ(Widgets.size(), 1u);
    EXPECT_EQ(Boards.size(), 4u); // each order event read twice
    EXPECT_EQ(Main.Count(UmStartFlashing::Id), 1);

    Due.Advance(10 * 60 * 1000);
    Emit("DELIVERY_STATUS_ALLOCATED_UPDATE");
    EXPECT_EQ(Shown.size() + std::max(0, Queue.Count() - 1), 3u);
}

// A repeat is the same event twice in a row for its subject (an order, an agency): a state left
// and come back to is news again (A, B, A raises three times), while a repeat stays one even when
// another subject's events come between. Emitted by the stand-in over the live connection.
TEST_F(EventCatalogue, AStateComeBackToIsNewsAgain)
{
    struct TStep
    {
        const char *Event;
        const char *Patch = "{}";
    };
    struct TSequence
    {
        const char *Name;
        std::vector<TStep> Steps;
        std::vector<const char *> AlarmIds; // the alarms raised, in order
        int Widgets;
        int Popups;
    };
    const char *sameOrder = R"({"orderId":5102,"deliveryId":7102})";
    const std::vector<TSequence> sequences = {
        {"an agency stopped, started and stopped again",
         {{"DELIVERY_AGENCY_DELIVERY_DISABLE"},
          {"DELIVERY_AGENCY_DELIVERY_ENABLE"},
          {"DELIVERY_AGENCY_DELIVERY_DISABLE"}},
         {"ALARMID_DELIVERY_AGENCY_CLOSED", "ALARMID_DELIVERY_AGENCY_OPENED",
          "ALARMID_DELIVERY_AGENCY_CLOSED"},
         3,
         0},
        {"a rider allocated, cancelled and allocated again",
         {{"DELIVERY_STATUS_ALLOCATED_UPDATE"},
          {"DELIVERY_STATUS_ALLOCATION_CANCELED_UPDATE", sameOrder},
          {"DELIVERY_STATUS_ALLOCATED_UPDATE"}},
         {},
         0,
         3},
        {"a repeat with another subject's event between",
         {{"DELIVERY_AGENCY_DELIVERY_DISABLE"},
          {"DELIVERY_STATUS_ALLOCATED_UPDATE"},
          {"DELIVERY_AGENCY_DELIVERY_DISABLE"}},
         {"ALARMID_DELIVERY_AGENCY_CLOSED"},
         1,
         1},
    };
    ASSERT_TRUE(ConnectLive());
    for (const TSequence &sequence : sequences) {
        SCOPED_TRACE(sequence.Name);
        Dispatcher.ResetForStore();
        Queue.ClearQueue();
        Shown.clear();
        Alarms.clear();
        Widgets.clear();
        for (const TStep &step : sequence.Steps)
            ASSERT_TRUE(EmitLive(step.Event, step.Patch));
        std::vector<std::string> alarmIds;
        for (const TAlarmParams &alarm : Alarms) {
            alarmIds.push_back(alarm.AlarmId.toStdString());
            EXPECT_NE(alarm.SoundType, TSoundEffectType::sftNone);
        }
        EXPECT_EQ(alarmIds,
                  std::vector<std::string>(sequence.AlarmIds.begin(), sequence.AlarmIds.end()));
        EXPECT_EQ(static_cast<int>(Widgets.size()), sequence.Widgets);
        EXPECT_EQ(static_cast<int>(Shown.size()) + std::max(0, Queue.Count() - 1), sequence.Popups);
    }
}

// Order and delivery events of another store, or arriving while no store is current, raise and
// read nothing; store-wide news of another store never moves this PC to it.
TEST_F(EventCatalogue, AnotherStoresEventsRaiseNothing)
{
    for (const auto &[event, _] : EventFixtures().items()) {
        const std::string ns = EventFixtures().at(event).at("namespace").get<std::string>();
        if (ns != "ORDER_INFO")
            continue;
        SCOPED_TRACE(event);
        Emit(event.c_str(), R"({"storeId":102})");
        if (event == "RESERVE_ORDER_OPEN")
            Due.Advance(5000);
    }
    StoreId = 0;
    Emit("DELIVERY_STATUS_DROP_FINISHED_UPDATE");
    Emit("ORDER_CREATE_FOR_ORDER");
    Due.Advance(5000);
    EXPECT_TRUE(Boards.empty());
    EXPECT_TRUE(Details.empty());
    EXPECT_TRUE(Shown.empty());
    EXPECT_TRUE(Alarms.empty());
    EXPECT_TRUE(Widgets.empty());
    EXPECT_TRUE(Sounds.Played.empty());

    StoreId = kCatalogueStoreId;
    for (const char *event : {"STORE_INFO_CHANGED", "STORE_APPROVE", "STORE_USER_APPROVE"})
        Emit(event, R"({"storeId":102})");
    Emit("STORE_INFO_CHANGED", R"({"storeId":null})");
    EXPECT_EQ(Main.Count(UmChangeCurrentStore::Id), 0);
    EXPECT_EQ(Main.Count(UmCloseApplication::Id), 0);
}

// The agency and order-platform news of another store (left a moment ago, its events still coming)
// raise no alarm, widget message or link change on this one, and leave nothing behind that would
// keep this store's own news untold.
TEST_F(EventCatalogue, AnotherStoresAgencyAndLinkNewsRaiseNothing)
{
    for (const auto &[event, fixture] : EventFixtures().items()) {
        if (fixture.at("namespace").get<std::string>() != "STORE_INFO")
            continue;
        SCOPED_TRACE(event);
        Emit(event.c_str(), R"({"storeId":102})");
    }
    EXPECT_TRUE(Alarms.empty());
    EXPECT_TRUE(Widgets.empty());
    EXPECT_TRUE(Sounds.Played.empty());
    for (const TMessageId sent :
         {UmAgencyMappingChanged::Id, UmRefreshLeftMenu::Id, UmRemoveAlarm::Id,
          UmChangeCurrentStore::Id, UmCloseChildForms::Id, UmShowCreateOrders::Id})
        EXPECT_EQ(Main.Count(sent), 0) << sent;

    // This store's own news after it, and news naming no store, are told.
    Emit("DELAY_TIME_CHANGED");
    Emit("ORDER_AGENCY_STORE_MAPPING_STATUS_UPDATED", R"({"storeId":null})");
    ASSERT_EQ(Alarms.size(), 1u);
    EXPECT_EQ(Alarms.front().AlarmId, QStringLiteral("ALARMID_DELIVERY_AGENCY_DELAY_ENABLE"));
    EXPECT_EQ(Widgets, std::vector<TWidgetMessageType>{TWidgetMessageType::wmtDelayExecute});
    EXPECT_EQ(Main.Count(UmAgencyMappingChanged::Id), 1);
}

// A store's news names its store by a whole number, written as text or with a zero fraction too.
// News whose storeId is no whole number (a fraction, past any store id, no number at all) is the
// event's failure: neither told as this store's news nor passed over as another store's.
TEST_F(EventCatalogue, StoreNewsNamingItsStoreByNoWholeNumberFails)
{
    struct TStoreIdCase
    {
        const char *Patch;
        bool Told; // false: no alarm, the event failed
    };
    // Each its own delay: a delay already told is not told again.
    const TStoreIdCase cases[] = {
        {R"({"storeId":"101","delayTime":11})", true},
        {R"({"storeId":101.0,"delayTime":12})", true},
        {R"({"storeId":101.5,"delayTime":13})", false},
        {R"({"storeId":102.5,"delayTime":14})", false},
        {R"({"storeId":1e12,"delayTime":15})", false},
        {R"({"storeId":"abc","delayTime":16})", false},
        {R"({"storeId":[101],"delayTime":17})", false},
    };
    for (const TStoreIdCase &c : cases) {
        SCOPED_TRACE(c.Patch);
        Alarms.clear();
        const int failures = Logs.Logger().Count(QStringLiteral("MODEL_GQL_ERROR"));
        Emit("DELAY_TIME_CHANGED", c.Patch);
        EXPECT_EQ(Alarms.size(), c.Told ? 1u : 0u);
        EXPECT_EQ(Logs.Logger().Count(QStringLiteral("MODEL_GQL_ERROR")),
                  failures + (c.Told ? 0 : 1));
        EXPECT_EQ(Logs.Logger().Count(QStringLiteral("SOCKET_EVENT_OTHER_STORE_IGNORED")), 0);
    }
}

// A withdrawal's amount is told as sent; one no money can be (past any whole number a double
// holds) is the event's failure, never a made-up amount in the staff's alarm.
TEST_F(EventCatalogue, AWithdrawalTellsTheAmountSentOrFails)
{
    struct TAmountCase
    {
        const char *Patch;
        const char *Amount; // in the alarm's text; nullptr: no alarm, the event failed
    };
    const TAmountCase cases[] = {
        {R"({"withdrawalAmount":120000})", "120,000"},
        {R"({"withdrawalAmount":"35000"})", "35,000"},
        {R"({"withdrawalAmount":9007199254740992})", "9,007,199,254,740,992"},
        {R"({"withdrawalAmount":1e300})", nullptr},
        {R"({"withdrawalAmount":-1e19})", nullptr},
        {R"({"withdrawalAmount":"1e30","isSuccess":false})", nullptr},
    };
    for (const TAmountCase &c : cases) {
        SCOPED_TRACE(c.Patch);
        Alarms.clear();
        const int failures = Logs.Logger().Count(QStringLiteral("MODEL_GQL_ERROR"));
        Emit("WITHDRAWAL_STATUS_CHANGED", c.Patch);
        if (c.Amount) {
            ASSERT_EQ(Alarms.size(), 1u);
            EXPECT_TRUE(Alarms.front().Text.contains(QString::fromLatin1(c.Amount)))
                << Alarms.front().Text.toStdString();
            EXPECT_EQ(Logs.Logger().Count(QStringLiteral("MODEL_GQL_ERROR")), failures);
        } else {
            EXPECT_TRUE(Alarms.empty());
            EXPECT_EQ(Logs.Logger().Count(QStringLiteral("MODEL_GQL_ERROR")), failures + 1);
        }
    }
}

// An agency's news names it as the program does everywhere (its display name), never by the
// name the server's catalogue gives it in Latin letters.
TEST_F(EventCatalogue, AnAgencysNewsNamesItByItsDisplayName)
{
    DeliveryAgencies().FromJson(json::array({{{"deliveryAgencyId", "qorvan"},
                                              {"deliveryAgencyName", "Qorvan Delivery"},
                                              {"createdAt", 0}}}));
    if (!AgenciesDataHandler().Initialized())
        AgenciesDataHandler().InitializeHandler();
    AgenciesDataHandler().InitializeAgencies(&DeliveryAgencies());
    const auto forget = qScopeGuard([] { DeliveryAgencies().ClearList(); });
    const QString shown = LocaleText(QStringLiteral("agencies.deliveryAgencies.qorvan"));
    ASSERT_FALSE(shown.isEmpty());
    for (const char *event : {"STORE_DEPOSIT_UPDATE", "DELIVERY_AGENCY_DELIVERY_DISABLE",
                              "DELIVERY_AGENCY_DELIVERY_ENABLE", "WITHDRAWAL_STATUS_CHANGED",
                              "DELAY_TIME_CHANGED", "EXTRA_CHARGE_CHANGED"}) {
        SCOPED_TRACE(event);
        Alarms.clear();
        Emit(event);
        ASSERT_EQ(Alarms.size(), 1u);
        const QString told = Alarms.front().Title + u'|' + Alarms.front().Text;
        EXPECT_TRUE(told.contains(shown)) << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("Qorvan"))) << told.toStdString();
    }
}

// The reservations opening: a burst of RESERVE_ORDER_OPEN reads every order once, a moment
// after the last one; a store switch meanwhile drops that read.
TEST_F(EventCatalogue, ReservationsOpeningReadEverythingOnceAfterTheBurst)
{
    AppSettings().Default().SetEnableSoundReservationOrderStartAllocate(true);
    Emit("RESERVE_ORDER_OPEN");
    Due.Advance(1000);
    Emit("RESERVE_ORDER_OPEN", R"({"orderIds":[5008]})");
    Due.Advance(1000);
    EXPECT_TRUE(Boards.empty()); // restarted by the second one
    Due.Advance(500);
    ASSERT_EQ(Boards.size(), 1u);
    EXPECT_EQ(Boards.front().QueryId, QStringLiteral("orders.gql"));
    EXPECT_EQ(Details.size(), 1u);
    ASSERT_EQ(Sounds.Played.size(), 1u);
    EXPECT_EQ(Sounds.Played.front(), TSoundEffectType::sftReservationOrderStartAllocate);
    Due.Advance(10000);
    EXPECT_EQ(Boards.size(), 1u);

    // An empty list arms nothing.
    Emit("RESERVE_ORDER_OPEN", R"({"orderIds":[]})");
    EXPECT_FALSE(Dispatcher.IsThrottleArmed());

    Emit("RESERVE_ORDER_OPEN", R"({"orderIds":[5009]})");
    EXPECT_TRUE(Dispatcher.IsThrottleArmed());
    Dispatcher.ResetForStore();
    Due.Advance(5000);
    EXPECT_EQ(Boards.size(), 1u);
}

// The same reservations opening delivered again (a reconnect) reads the board again, without a
// second sound or taskbar flash; another opening afterwards is news again, as is one that a
// repeat joins while its read is still to come.
TEST_F(EventCatalogue, ARepeatedReservationsOpeningIsNotAnnouncedTwice)
{
    AppSettings().Default().SetEnableSoundReservationOrderStartAllocate(true);
    struct TStep
    {
        const char *Patch;
        qint64 AdvanceMs;
    };
    struct TCase
    {
        const char *Name;
        std::vector<TStep> Steps;
        int Reads;
        int Announced; // sounds played and flashes started
    } cases[] = {
        {"Once", {{R"({"orderIds":[5008]})", 5000}}, 1, 1},
        {"RepeatedAfterItsRead",
         {{R"({"orderIds":[5008]})", 5000}, {R"({"orderIds":[5008]})", 5000}},
         2,
         1},
        {"RepeatedBeforeItsRead",
         {{R"({"orderIds":[5008]})", 1000}, {R"({"orderIds":[5008]})", 5000}},
         1,
         1},
        {"AnotherAfterItsRead",
         {{R"({"orderIds":[5008]})", 5000}, {R"({"orderIds":[5009]})", 5000}},
         2,
         2},
        {"RepeatedThenAnother",
         {{R"({"orderIds":[5008]})", 5000},
          {R"({"orderIds":[5008]})", 1000},
          {R"({"orderIds":[5009]})", 5000}},
         2,
         2},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Dispatcher.ResetForStore();
        Boards.clear();
        Sounds.Played.clear();
        const int flashesBefore = Main.Count(UmStartFlashing::Id);
        for (const TStep &step : c.Steps) {
            Emit("RESERVE_ORDER_OPEN", step.Patch);
            Due.Advance(step.AdvanceMs);
        }
        EXPECT_EQ(static_cast<int>(Boards.size()), c.Reads);
        EXPECT_EQ(static_cast<int>(Sounds.Played.size()), c.Announced);
        EXPECT_EQ(Main.Count(UmStartFlashing::Id) - flashesBefore, c.Announced);
    }
}

// Changes of an agency's delay that come one after another before the store's conditions are
// read again (a burst held while the board was read) are each told against the one before,
// not against the delay last read.
TEST_F(EventCatalogue, DelayChangesInABurstAreToldAgainstTheLastOne)
{
    struct TStep
    {
        int DelayTime;
        int ReadBefore = -1; // the conditions read again just before the event, when 0 or more
    };
    struct TCase
    {
        const char *Name;
        int DelayRead;
        std::vector<TStep> Steps;
        std::vector<const char *> AlarmIds;
    } cases[] = {
        {"SetAndRemoved",
         0,
         {{20}, {0}},
         {"ALARMID_DELIVERY_AGENCY_DELAY_ENABLE", "ALARMID_DELIVERY_AGENCY_DELAY_DISABLE"}},
        {"RemovedAndSetAgain",
         20,
         {{0}, {20}},
         {"ALARMID_DELIVERY_AGENCY_DELAY_DISABLE", "ALARMID_DELIVERY_AGENCY_DELAY_ENABLE"}},
        {"SetAndChanged",
         0,
         {{20}, {30}},
         {"ALARMID_DELIVERY_AGENCY_DELAY_ENABLE", "ALARMID_DELIVERY_AGENCY_DELAY_ENABLE"}},
        {"ReadBetween",
         0,
         {{20}, {0, 20}},
         {"ALARMID_DELIVERY_AGENCY_DELAY_ENABLE", "ALARMID_DELIVERY_AGENCY_DELAY_DISABLE"}},
        {"AsRead", 20, {{20}}, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Dispatcher.ResetForStore();
        Alarms.clear();
        Qorvan.DeliveryCondition().SetDelayTime(c.DelayRead);
        for (const TStep &step : c.Steps) {
            if (step.ReadBefore >= 0)
                Qorvan.DeliveryCondition().SetDelayTime(step.ReadBefore);
            const std::string patch = "{\"delayTime\":" + std::to_string(step.DelayTime) + "}";
            Emit("DELAY_TIME_CHANGED", patch.c_str());
        }
        std::vector<std::string> alarmIds;
        for (const TAlarmParams &alarm : Alarms)
            alarmIds.push_back(alarm.AlarmId.toStdString());
        EXPECT_EQ(alarmIds, std::vector<std::string>(c.AlarmIds.begin(), c.AlarmIds.end()));
    }
}

// A burst of events refreshes the left menu once, after its last event, with every read any of
// them asked for (the drop's deposit, the cancellation's conditions and deposit); each event
// still reads its order and raises its popup. An event alone refreshes it at once.
TEST_F(EventCatalogue, ABurstRefreshesTheLeftMenuOnceAfterItsLastEvent)
{
    Main.On<UmRefreshLeftMenu>([this](UmRefreshLeftMenu &AMsg) {
        BurstSeen.push_back(std::string("menu")
                            + (AMsg.RefreshDeliveryCondition ? " conditions" : "")
                            + (AMsg.RefreshStoreDeposit ? " deposit" : ""));
    });
    const char *const burst[] = {"DELIVERY_STATUS_DROP_FINISHED_UPDATE",
                                 "DELIVERY_STATUS_ALLOCATED_UPDATE",
                                 "DELIVERY_STATUS_CANCELED_UPDATE"};
    for (const char *event : burst) {
        const json &fixture = EventFixtures().at(event);
        BurstQueue.Enqueue(QString::fromStdString(fixture.at("namespace").get<std::string>()),
                           QString::fromLatin1(event), TJsonPayload::FromJson(fixture.at("data")));
    }
    ASSERT_TRUE(ProcessEventsUntil([this] { return !BurstQueue.IsDraining(); }));
    EXPECT_EQ(BurstSeen,
              (std::vector<std::string>{burst[0], burst[1], burst[2], "menu conditions deposit"}));
    EXPECT_EQ(Boards.size(), 3u);
    EXPECT_EQ(static_cast<int>(Shown.size()) + std::max(0, Queue.Count() - 1), 3);

    BurstSeen.clear();
    Emit("DELIVERY_STATUS_DROP_FINISHED_UPDATE", R"({"orderId":5008})");
    EXPECT_EQ(BurstSeen, (std::vector<std::string>{"menu deposit"}));
}

// What the queue still held of the old store when the store changed raises nothing: the
// switch drops the queued popups and forgets the events seen.
TEST_F(EventCatalogue, PopupsQueuedBeforeASwitchAreDropped)
{
    Emit("DELIVERY_STATUS_ALLOCATED_UPDATE");
    Emit("DELIVERY_STATUS_PICKUP_FINISHED_UPDATE");
    Emit("DELIVERY_STATUS_DROP_FINISHED_UPDATE");
    EXPECT_EQ(Queue.Count(), 3);
    Queue.ClearQueue();
    Dispatcher.ResetForStore();
    EXPECT_EQ(Queue.Count(), 0);
    // Seen again for the new store (the memory of events seen was the old store's).
    Emit("DELIVERY_STATUS_ALLOCATED_UPDATE");
    EXPECT_EQ(Queue.Count(), 1);
}

// Where a new order's receipt prints on its event: a cancellation always; a hall or packing order
// and a delivery-only order; the other delivery orders print in the accept flow and the creation
// chain (they would print twice).
TEST(EventReceipts, PrintOnlyWhereNoOtherFlowPrints)
{
    using ST = TOrdersServeType;
    using OT = TOrdersOrderType;
    struct TReceiptCase
    {
        bool Canceled;
        ST Serve;
        OT Order;
        bool Prints;
    };
    const TReceiptCase cases[] = {
        {true, ST::ostDelivery, OT::ootForOrder, true},
        {false, ST::ostHall, OT::ootForOrder, true},
        {false, ST::ostPacking, OT::ootStoreOrder, true},
        {false, ST::ostDelivery, OT::ootForDelivery, true},
        {false, ST::ostDelivery, OT::ootAdminForDelivery, true},
        {false, ST::ostDelivery, OT::ootForOrder, false},
        {false, ST::ostDelivery, OT::ootAcceptedOrder, false},
        {false, ST::ostDelivery, OT::ootStoreOrder, false},
    };
    for (const TReceiptCase &c : cases)
        EXPECT_EQ(TSocketEvent::PrintsOnEvent(c.Canceled, c.Serve, c.Order), c.Prints)
            << static_cast<int>(c.Serve) << " " << static_cast<int>(c.Order);
}

} // namespace
