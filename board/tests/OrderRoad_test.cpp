// The main road end to end on the stand-in, with real input: a platform order awaiting
// acceptance, its card's Accept, the accept popup reading its quote, the store's choice, the
// accept and the delivery request as the server received them, the receipt on a serial printer
// (a pseudo-terminal that never answers, so each print takes its full 2 s reply wait), the sync
// message that tells the store's other PCs, and the board showing the order's new state. The
// main thread keeps ticking all along: the print runs beside it.

#include "MainWindowTests.h"

#include "EventWaits.h"
#include "PseudoTerminals.h"
#include "WindowTests.h"

#include "UDeliveries.h"
#include "UFendixButtons.h"
#include "UFrameOrderDetail.h"
#include "UFrameOrderGroup.h"
#include "UFrmAcceptOrder.h"
#include "UFrmMain.h"
#include "UFrmToastMessage.h"
#include "UHandOvers.h"
#include "UOrderCardPresentations.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "URawByteReceiptPrinterHelpers.h"
#include "UReceiptPrinterHelpers.h"
#include "USpoolReceiptPrinters.h"

#include <QScopeGuard>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using json = nlohmann::ordered_json;

struct TRoadCase
{
    const char *Name;
    bool Self; // the store's own rider instead of the agency's
};

class OrderRoadTest : public TMainWindowTest, public ::testing::WithParamInterface<TRoadCase>
{
};

TEST_P(OrderRoadTest, AcceptedPrintedRequestedToldAndShown)
{
    const TRoadCase &c = GetParam();
    TFrmMain main;
    ShowDemoWindow(main);
    // The printer once signed in: the start reads the settings afresh.
    TScopedPtyPrinter printer;
    ASSERT_TRUE(printer.Line.IsOpen());
    Server->Control("socketio.syncData", {{"clear", true}});
    const double orderId = DemoOrderId(main, QStringLiteral("DEMO-0")); // awaits acceptance
    ASSERT_GT(orderId, 0);
    const TFrameOrderDetail *card = CardIn(main, TOrderGroupType::ogtWaitingReceipt, orderId);
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->View().Button.Action, TOrderCardAction::actAccept);

    // The printer answers once it has the whole receipt, from the main thread; the print waits
    // for that answer far longer than the road takes. An answer the print took shows that the
    // main thread ran while the print waited.
    const TPrinterTimings timings = ReceiptPrinterHelper().Timings();
    TPrinterTimings waitingLong = timings;
    waitingLong.SerialReplyWaitMs = 60000;
    ReceiptPrinterHelper().SetTimings(waitingLong);
    const auto restoreTimings =
        qScopeGuard([&timings] { ReceiptPrinterHelper().SetTimings(timings); });
    QByteArray receipt;
    qsizetype answeredAt = 0;
    TWindowWatch printerSide([&] {
        receipt += printer.Line.Read(0, 0);
        if (receipt.size() > answeredAt
            && receipt.endsWith(TRawByteReceiptPrinterHelper::kFeedAndCut)
            && printer.Line.Write(QByteArrayLiteral("\x10")))
            answeredAt = receipt.size();
    });
    bool quoted = false;
    ClickInPopup<TFrmAcceptOrder>([&] { ClickCardButton(*card); },
                                  [&](TFrmAcceptOrder *APopup) {
                                      quoted = APopup->ConfirmButton()->isEnabled();
                                      return c.Self ? APopup->SelfDeliveryButton()
                                                    : APopup->ConfirmButton();
                                  });
    const auto requested = [] {
        for (const std::string &text : SyncData())
            if (text.find("DELIVERY_REQUEST_SUCCEED") != std::string::npos)
                return true;
        return false;
    };
    ASSERT_TRUE(ProcessEventsUntil(requested)) << DumpLogs();
    EXPECT_TRUE(quoted);

    // The server received the accept, then the request of the chosen rider.
    const auto accepts = Variables("acceptOrder");
    ASSERT_EQ(accepts.size(), 1u);
    EXPECT_EQ(accepts[0]["conditions"]["orderId"].get<double>(), orderId);
    EXPECT_TRUE(accepts[0]["data"].contains("storeDropExpectedAt")) << accepts[0].dump();
    const auto requests = Variables("requestDelivery");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["conditions"]["orderId"].get<double>(), orderId);
    EXPECT_EQ(requests[0]["conditions"]["deliveryType"], c.Self ? "SELF" : "AGENCY");

    // The other PCs hear of the new delivery, keys in this order.
    json server;
    for (const json &candidate : Server->Control("orders"))
        if (candidate.value("orderId", 0.0) == orderId)
            server = candidate;
    ASSERT_EQ(server["deliveries"].size(), 1u);
    const double deliveryId = server["deliveries"][0]["deliveryId"].get<double>();
    const std::vector<std::string> sync = SyncData();
    ASSERT_EQ(sync.size(), 1u);
    EXPECT_EQ(sync[0], R"({"eventName":"DELIVERY_REQUEST_SUCCEED","orderId":)"
                           + std::to_string(static_cast<long long>(orderId)) + R"(,"deliveryId":)"
                           + std::to_string(static_cast<long long>(deliveryId)) + "}");

    // The receipt reaches the printer; the print's wait for the printer never held the main
    // thread: the print took the answer given from it.
    ASSERT_TRUE(ProcessEventsUntil([&] { return answeredAt > 0; })) << receipt.size();
    EXPECT_TRUE(
        receipt.contains(TRawByteReceiptPrinterHelper::ToPrinterBytes(QStringLiteral("영수증]"))))
        << receipt.size();
    ASSERT_TRUE(ProcessEventsUntil(
        [] { return HandOverPool().Pending() == 0 && ReceiptPool().Pending() == 0; }));
    EXPECT_FALSE(printer.Line.WrittenBytesUnread()) << "the print had ended before the answer";

    // The board shows the accepted order with its delivery, not waiting any more.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            const TOrder *order = main.CurrentOrders().GetOrder(orderId);
            return order != nullptr && order->GetStatus() == TOrdersStatus::osAccepted
                   && order->CurrentDelivery().GetDeliveryId() == deliveryId
                   && !main.RefreshingOneOrder();
        },
        5000))
        << DumpLogs();
    const TOrder *order = main.CurrentOrders().GetOrder(orderId);
    EXPECT_FALSE(order->IsProcessing());
    EXPECT_EQ(order->CurrentDelivery().GetDeliveryType(),
              c.Self ? TDeliveriesDeliveryType::ddtSelf : TDeliveriesDeliveryType::ddtAgency);
    EXPECT_EQ(CardIn(main, TOrderGroupType::ogtWaitingReceipt, orderId), nullptr);
    const TFrameOrderDetail *shown = CardOf(main, orderId);
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown->View().Button.Action, TOrderCardAction::actAccept);
    TFrmToastMessage::FreeToast();
}

class RefusedAcceptRoadTest : public TMainWindowTest
{
};

// An accept the server refuses leaves the order awaiting acceptance, read again from the server
// (whose order carries no quote): its card shows the fee again, not a quote being read until the
// board is read whole.
TEST_F(RefusedAcceptRoadTest, TheCardShowsTheFeeAgain)
{
    TFrmMain main;
    ShowDemoWindow(main);
    const double orderId = DemoOrderId(main, QStringLiteral("DEMO-0")); // awaits acceptance
    ASSERT_GT(orderId, 0);
    const auto fee = [&main, orderId]() -> const TOrderCardAgencyColumn * {
        const TFrameOrderDetail *card = CardIn(main, TOrderGroupType::ogtWaitingReceipt, orderId);
        return card != nullptr ? &card->View().Agency : nullptr;
    };
    ASSERT_TRUE(ProcessEventsUntil([&] { return fee() != nullptr && !fee()->Loading; }, 10000))
        << DumpLogs();
    const QString price = fee()->Price;
    ASSERT_FALSE(price.isEmpty());
    const auto quotesOfTheOrder = [orderId] {
        int count = 0;
        for (const json &variables : Variables("preDeliveryPossible"))
            count += variables["conditions"].value("orderId", 0.0) == orderId ? 1 : 0;
        return count;
    };
    const int quotedBefore = quotesOfTheOrder();
    const std::size_t readsBefore = RequestedIds("order").size();

    Server->Control("refuse", {{"operation", "acceptOrder"}, {"reason", "REFUSED"}});
    ClickInPopup<TFrmAcceptOrder>(
        [&] { ClickCardButton(*CardIn(main, TOrderGroupType::ogtWaitingReceipt, orderId)); },
        [](TFrmAcceptOrder *APopup) { return APopup->ConfirmButton(); });
    // The refusal is taken and the order read again.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            const TOrder *order = main.CurrentOrders().GetOrder(orderId);
            return Variables("acceptOrder").size() == 1 && order != nullptr
                   && !order->IsProcessing() && !main.RefreshingOneOrder()
                   && RequestedIds("order").size() > readsBefore;
        },
        10000))
        << DumpLogs();
    EXPECT_EQ(main.CurrentOrders().GetOrder(orderId)->GetStatus(), TOrdersStatus::osCreated);
    EXPECT_TRUE(Variables("requestDelivery").empty());

    ASSERT_TRUE(ProcessEventsUntil([&] { return fee() != nullptr && !fee()->Loading; }, 10000))
        << "the fee stays " << fee()->Price.toStdString();
    EXPECT_EQ(fee()->Price, price);
    EXPECT_FALSE(fee()->Error);
    // Read once more, not once per reply.
    EXPECT_EQ(quotesOfTheOrder() - quotedBefore, 1);
    TFrmToastMessage::FreeToast();
}

INSTANTIATE_TEST_SUITE_P(Riders, OrderRoadTest,
                         ::testing::Values(TRoadCase{"Agency", false}, TRoadCase{"Self", true}),
                         [](const ::testing::TestParamInfo<TRoadCase> &AInfo) {
                             return std::string(AInfo.param.Name);
                         });

} // namespace
