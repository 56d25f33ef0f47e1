/*
 * Builds one accepted delivery order in memory, opens its rider chat over a signed-in main window
 * and has the test server emit two socket events while the chat is open. The handler given to
 * WhenReady does the sending and waiting and keeps the results in two flags, which the test body
 * checks after the call that opens the chat. The order and both events carry the same order and
 * delivery ids, which tie the messages to this chat.
 */
#include "MainWindowTests.h"

#include "EventWaits.h"
#include "UDeliveryPopups.h"
#include "UFendixButtons.h"
#include "UFrmMain.h"
#include "UFrmShowRiderMessage.h"
#include "UOrders.h"
#include "WindowTests.h"

#include <QDateTime>

#include <gtest/gtest.h>

// The rider chat on the signed-in main window: a rider's message (DELIVERY_MESSAGE_CREATED on the
// order room) and a message another PC of the store sent (its sync message) reach the open chat
// of their delivery as they come.

namespace {

constexpr double kLiveOrderId = 5114;
constexpr double kLiveDeliveryId = 7114;

using RiderChatLive = TMainWindowTest;

std::unique_ptr<TOrder> LiveOrder()
{
    auto order = std::make_unique<TOrder>();
    order->FromJson(nlohmann::ordered_json{
        {"orderId", kLiveOrderId},
        {"orderAgencyId", "self"},
        {"orderType", "STORE_ORDER"},
        {"status", "ACCEPTED"},
        {"serveType", "DELIVERY"},
        {"dropRoadAddress", "서울특별시 강남구 테헤란로 123"},
        {"deliveries", nlohmann::ordered_json::array({{{"deliveryId", kLiveDeliveryId},
                                                       {"orderId", kLiveOrderId},
                                                       {"status", "PICKUP_FINISHED"},
                                                       {"deliveryType", "AGENCY"},
                                                       {"deliveryAgencyId", "qorvan"}}})}});
    return order;
}

// Looks only at the newest entry, so a message placed anywhere but at the end does not count. The
// empty check comes first because back() on an empty list is undefined.
bool LastEntryIs(const TFrmShowRiderMessage &AChat, TDeliveryMessageSender ASender,
                 const QString &AText)
{
    return !AChat.Chat().empty() && AChat.Chat().back().Sender == ASender
           && AChat.Chat().back().Text == AText;
}

} // namespace

TEST_F(RiderChatLive, MessagesOfTheDeliveryArriveInTheOpenChat)
{
    TFrmMain main;
    ShowDemoWindow(main);
    const std::unique_ptr<TOrder> order = LiveOrder();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QString riderText = QStringLiteral("정문 앞에 도착했습니다");
    const QString otherPcText = QStringLiteral("다른 PC에서 보냅니다\n두 줄");
    // Both flags start false, so the test also fails if the handler never runs.
    bool riderArrived = false;
    bool otherPcArrived = false;
    // Registered before the chat is opened below, since the handler has to act while the chat is
    // up.
    WhenReady<TFrmShowRiderMessage>(
        [](TFrmShowRiderMessage *AChat) {
            return !AChat->Loading() && AChat->PredefinedRead() && !AChat->IsTransitionRunning();
        },
        [&](TFrmShowRiderMessage *AChat) {
            Server->Control("socketio.emitFixture",
                            {{"event", "DELIVERY_MESSAGE_CREATED"},
                             {"data",
                              {{"orderId", kLiveOrderId},
                               {"deliveryId", kLiveDeliveryId},
                               {"riderName", "박라이더"},
                               {"deliveryMessage",
                                {{"message", riderText.toStdString()}, {"createdAt", now}}}}}});
            // Waits for the first message before sending the second: with both under way, the
            // second could already be the last entry when this condition is checked.
            riderArrived = ProcessEventsUntil(
                [&] { return LastEntryIs(*AChat, TDeliveryMessageSender::dmsRider, riderText); },
                10000);
            // This text travels as Base64 of its UTF-8 bytes, yet the chat must show it decoded,
            // line break included. Its time is one second after the rider's, so it is the later of
            // the two.
            Server->Control("socketio.emit",
                            {{"namespace", "CLIENT_MESSAGE"},
                             {"room", std::to_string(kBoardStoreId)},
                             {"event", "SYNC_DATA"},
                             {"data",
                              {{"eventName", "SEND_RIDER_MESSAGE_SUCCEED"},
                               {"orderId", kLiveOrderId},
                               {"deliveryId", kLiveDeliveryId},
                               {"message", otherPcText.toUtf8().toBase64().toStdString()},
                               {"createdAt", now + 1000}}}});
            otherPcArrived = ProcessEventsUntil(
                [&] { return LastEntryIs(*AChat, TDeliveryMessageSender::dmsStore, otherPcText); },
                10000);
            // Reached even when a wait timed out, because the results are only stored above and
            // checked after the chat.
            ClickOn(AChat->CloseButton());
        });
    DeliveryPopups().ShowRiderMessage(*order, kLiveDeliveryId);
    EXPECT_TRUE(riderArrived);
    EXPECT_TRUE(otherPcArrived);
    // What the rider wrote reached no log.
    EXPECT_EQ(DumpLogs().find(riderText.toStdString()), std::string::npos);
}
