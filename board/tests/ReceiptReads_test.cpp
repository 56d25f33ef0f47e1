// A new or cancelled order's receipt prints from the order the board reads for it, on the
// stand-in with the live events and a printer on a pseudo-terminal: the stand-in is asked for
// the order once, whichever way the board's refresh goes (the board reads it as it is, folds the
// ask into a read already running, does not read an order being worked on, or its read fails).
// Where the board does not bring the order, the receipt reads it itself: no way loses a receipt.

#include "MainWindowTests.h"

#include "EventWaits.h"
#include "PseudoTerminals.h"
#include "TestCaseNames.h"

#include "UDataAccess.GraphQLModules.h"
#include "UFrmMain.h"
#include "UFrmStatusMessage.h"
#include "UHandOvers.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "URawByteReceiptPrinterHelpers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>
#include <string>

namespace {

using json = nlohmann::ordered_json;

constexpr double kNewOrderId = 5002;      // announced by ORDER_CREATE_FOR_DELIVERY
constexpr double kCanceledOrderId = 5009; // announced by ORDER_STATUS_CANCELED_UPDATE

// The way the board's refresh of the order goes.
enum class TBoardWay {
    Reads,         // it reads the order
    FoldsIntoRead, // a read of the order runs: the ask is read once more after it
    WorkedOn,      // an action runs on the order: the board only recounts
    ReadFails,     // its read of the order fails
};

struct TReceiptCase
{
    const char *Name;
    bool Canceled;
    TBoardWay Way;
    // Requests of the whole order ("order") and of its deliveries ("orderDeliveries") for it.
    int OrderReads;
    int DeliveryReads;
};

void PrintTo(const TReceiptCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class ReceiptReads : public TMainWindowTest, public ::testing::WithParamInterface<TReceiptCase>
{
protected:
    // The requests of AOperation for AOrderId.
    static int Reads(const char *AOperation, double AOrderId)
    {
        int count = 0;
        for (const json &variables : Variables(AOperation))
            if (variables.value("id", 0.0) == AOrderId)
                ++count;
        return count;
    }
};

TEST_P(ReceiptReads, OneReadOfTheOrderFeedsTheBoardAndTheReceipt)
{
    const TReceiptCase &c = GetParam();
    const double orderId = c.Canceled ? kCanceledOrderId : kNewOrderId;
    SignIn();
    // The board holds the order to be cancelled; the new one is not on it yet.
    Server->Control("seedOrders", {{"orders", json::array({{{"orderId", kCanceledOrderId},
                                                            {"orderType", "FOR_ORDER"},
                                                            {"serveType", "DELIVERY"},
                                                            {"status", "ACCEPTED"},
                                                            {"createdAt", -10}}})}});
    TFrmMain main;
    StartWindow(main);
    ASSERT_EQ(main.CurrentOrders().Exists(kCanceledOrderId), true);
    Server->Control("seedOrders", {{"orders", json::array({{{"orderId", kCanceledOrderId},
                                                            {"orderType", "FOR_ORDER"},
                                                            {"serveType", "DELIVERY"},
                                                            {"status", "ACCEPTED"},
                                                            {"createdAt", -10}},
                                                           {{"orderId", kNewOrderId},
                                                            {"orderType", "FOR_DELIVERY"},
                                                            {"serveType", "DELIVERY"},
                                                            {"status", "CREATED"},
                                                            {"createdAt", -1}}})}});
    // Printing on, from here.
    TScopedPtyPrinter printer;
    ASSERT_TRUE(printer.Line.IsOpen());
    const int ordersBefore = Reads("order", orderId);
    const int deliveriesBefore = Reads("orderDeliveries", orderId);

    switch (c.Way) {
    case TBoardWay::Reads:
        break;
    case TBoardWay::FoldsIntoRead:
        // The board reads the order's deliveries (a finished delivery's event); the stand-in
        // holds that read until the cancellation has been handled.
        Server->Control("delay", {{"operationName", "orderDeliveries"}, {"hold", true}});
        Server->Control("socketio.emitFixture", {{"event", "ORDER_STATUS_FINISHED_UPDATE"},
                                                 {"data", {{"orderId", orderId}}}});
        ASSERT_TRUE(ProcessEventsUntil([&] { return Server->Control("held")["held"] == 1; }));
        break;
    case TBoardWay::WorkedOn:
        main.CurrentOrders().GetOrder(orderId)->SetIsProcessing(true);
        break;
    case TBoardWay::ReadFails:
        Server->Control("fail", {{"operationName", "order"}, {"status", 500}, {"count", 1}});
        break;
    }
    Server->Control("socketio.emitFixture", {{"event", c.Canceled ? "ORDER_STATUS_CANCELED_UPDATE"
                                                                  : "ORDER_CREATE_FOR_DELIVERY"}});
    if (c.Way == TBoardWay::FoldsIntoRead) {
        // The cancellation has been handled once its popup shows.
        ASSERT_TRUE(ProcessEventsUntil([&] {
            const TFrmStatusMessage *popup = TFrmStatusMessage::Instance();
            return popup != nullptr && popup->OrderId() == orderId;
        }));
        Server->Control("release");
    }

    const QByteArray title = TRawByteReceiptPrinterHelper::ToPrinterBytes(
        c.Canceled ? QStringLiteral("[취소 영수증]") : QStringLiteral("영수증]"));
    QByteArray printed;
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            printed += printer.Line.Read(0, 0);
            return printed.contains(title)
                   && printed.endsWith(TRawByteReceiptPrinterHelper::kFeedAndCut);
        },
        20000))
        << printed.size() << " bytes printed\n"
        << DumpLogs();
    ASSERT_TRUE(ProcessEventsUntil([] { return HandOverPool().Pending() == 0; }));
    ASSERT_TRUE(ProcessEventsUntil([] { return GraphQLModule().RunningThreadCount() == 0; }));
    EXPECT_EQ(Reads("order", orderId) - ordersBefore, c.OrderReads);
    EXPECT_EQ(Reads("orderDeliveries", orderId) - deliveriesBefore, c.DeliveryReads);
    // The board shows the order as read.
    if (!c.Canceled && c.Way != TBoardWay::ReadFails) {
        EXPECT_TRUE(main.CurrentOrders().Exists(orderId));
    }
    if (c.Way == TBoardWay::WorkedOn)
        main.CurrentOrders().GetOrder(orderId)->SetIsProcessing(false);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ReceiptReads,
    ::testing::Values(
        TReceiptCase{"NewOrderTheBoardReads", false, TBoardWay::Reads, 1, 0},
        TReceiptCase{"CancelledOrderTheBoardReads", true, TBoardWay::Reads, 1, 0},
        TReceiptCase{"CancelledWhileItsDeliveriesAreRead", true, TBoardWay::FoldsIntoRead, 1, 1},
        TReceiptCase{"CancelledWhileWorkedOn", true, TBoardWay::WorkedOn, 1, 0},
        TReceiptCase{"NewOrderTheBoardFailsToRead", false, TBoardWay::ReadFails, 2, 0}),
    NamedCase<TReceiptCase>);

} // namespace
