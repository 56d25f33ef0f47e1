// The sync message that tells the store's other PCs about this PC's own changes: its keys for
// every event, the rider message's encoding and its way to the main window.

#include "MainWindowDouble.h"
#include "UClientSyncMessages.h"
#include "UConvertUtils.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <ostream>

namespace {

// Pins the JSON text built for a sync event and the socket message that carries it. A table of
// cases runs through one parameterised test, which fills the same data each time and compares the
// whole text, so a changed key order, a stray key or a number written with a decimal point fails.
// The rider message has its own test because its text is encoded, and that test also decodes it
// back. The last test sends through a window double and reads what arrived there.
struct TSyncCase
{
    const char *Name;
    TClientSyncEvent Event;
    double DeliveryId;
    const char *Expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TSyncCase. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const TSyncCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class ClientSyncMessageKeys : public ::testing::TestWithParam<TSyncCase>
{
};

TEST_P(ClientSyncMessageKeys, CarriesTheKeysOfItsEventInOrder)
{
    TClientSyncData data;
    data.OrderId = 900001234;
    // Zero stands for no delivery: the succeed event given 77 writes "deliveryId":77, and given 0
    // it leaves the key out.
    data.DeliveryId = GetParam().DeliveryId;
    data.StoreId = 101;
    // Set for every case although none expects it, so a message key leaking into another event
    // breaks the exact comparison.
    data.RiderMessage = QStringLiteral("a message that only the rider message carries");
    EXPECT_EQ(ClientSyncMessageText(GetParam().Event, data).toStdString(), GetParam().Expected);
}

using TSyncEvent = TClientSyncEvent;
// The failed events are given a real delivery id (77, 79) and still expect no deliveryId key. The
// case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Events, ClientSyncMessageKeys,
    ::testing::Values(
        TSyncCase{
            "delivery_request_succeed", TSyncEvent::cseDeliveryRequestSucceed, 77,
            R"({"eventName":"DELIVERY_REQUEST_SUCCEED","orderId":900001234,"deliveryId":77})"},
        TSyncCase{"delivery_request_succeed_without_delivery",
                  TSyncEvent::cseDeliveryRequestSucceed, 0,
                  R"({"eventName":"DELIVERY_REQUEST_SUCCEED","orderId":900001234})"},
        TSyncCase{"delivery_request_failed_never_names_a_delivery",
                  TSyncEvent::cseDeliveryRequestFailed, 77,
                  R"({"eventName":"DELIVERY_REQUEST_FAILED","orderId":900001234})"},
        TSyncCase{"delivery_cancel_succeed", TSyncEvent::cseDeliveryCancelSucceed, 78,
                  R"({"eventName":"DELIVERY_CANCEL_SUCCEED","orderId":900001234,"deliveryId":78})"},
        TSyncCase{
            "change_delivery_type_succeed", TSyncEvent::cseChangeDeliveryTypeSucceed, 79,
            R"({"eventName":"CHANGE_DELIVERY_TYPE_SUCCEED","orderId":900001234,"deliveryId":79})"},
        TSyncCase{"change_delivery_type_failed", TSyncEvent::cseChangeDeliveryTypeFailed, 79,
                  R"({"eventName":"CHANGE_DELIVERY_TYPE_FAILED","orderId":900001234})"},
        TSyncCase{
            "change_delivery_status_succeed", TSyncEvent::cseChangeDeliveryStatusSucceed, 80,
            R"({"eventName":"CHANGE_DELIVERY_STATUS_SUCCEED","orderId":900001234,"deliveryId":80})"},
        TSyncCase{"order_cancel_succeed", TSyncEvent::cseOrderCancelSucceed, 0,
                  R"({"eventName":"ORDER_CANCEL_SUCCEED","orderId":900001234})"},
        TSyncCase{"order_prepare_notification_succeed",
                  TSyncEvent::cseOrderPrepareNotificationSucceed, 0,
                  R"({"eventName":"ORDER_PREPARE_NOTIFICATION_SUCCEED","orderId":900001234})"},
        TSyncCase{"order_update_succeed", TSyncEvent::cseOrderUpdateSucceed, 0,
                  R"({"eventName":"ORDER_UPDATE_SUCCEED","orderId":900001234})"},
        TSyncCase{"packing_order_create_succeed", TSyncEvent::csePackingOrderCreateSucceed, 0,
                  R"({"eventName":"PACKING_ORDER_CREATE_SUCCEED","orderId":900001234})"},
        TSyncCase{"store_update_succeed_names_the_store_as_an_integer",
                  TSyncEvent::cseStoreUpdateSucceed, 0,
                  R"({"eventName":"STORE_UPDATE_SUCCEED","storeId":101})"}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST(ClientSyncRiderMessage, IsBase64InLinesOf76WithItsTimeInUnixMilliseconds)
{
    // Korean text with a line break, long enough for two Base64 lines.
    TClientSyncData data;
    data.OrderId = 5;
    data.DeliveryId = 6;
    data.RiderMessage = QStringLiteral(
        "기사님, 뒷문으로 와 주세요.\n포장 2개, 음료는 따로 담았습니다. 감사합니다!");
    // 12:30:15.250 at UTC+9 is 03:30:15.250 UTC, which gives the 1772335815250 expected below.
    data.CreatedAt = EncodeDateTime(2026, 3, 1, 12, 30, 15, 250); // Asia/Seoul
    const QString text = ClientSyncMessageText(TClientSyncEvent::cseSendRiderMessageSucceed, data);
    // In the raw strings \r\n is the JSON escape, not a real line break. The first line's 76
    // characters hold 57 bytes and end inside a three-byte Korean character, so the lines must be
    // joined before the bytes are read as UTF-8. No break follows the last line.
    EXPECT_EQ(
        text.toStdString(),
        R"({"eventName":"SEND_RIDER_MESSAGE_SUCCEED","orderId":5,"deliveryId":6,)"
        R"("message":"6riw7IKs64uYLCDrkrfrrLjsnLzroZwg7JmAIOyjvOyEuOyalC4K7Y+s7J6lIDLqsJwsIOydjOuj)"
        R"(\r\njOuKlCDrlLDroZwg64u07JWY7Iq164uI64ukLiDqsJDsgqztlanri4jri6Qh",)"
        R"("createdAt":1772335815250})");

    // The other PC's decoder skips the line breaks and gets the same text back.
    const auto parsed = nlohmann::ordered_json::parse(text.toStdString());
    const QByteArray base64 = QByteArray::fromStdString(parsed["message"].get<std::string>());
    // The strict option rejects any character outside the Base64 alphabet, line breaks included,
    // so they are removed first. The removal works in place, hence the copy of the const array.
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray(base64).replace("\r\n", ""),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(QString::fromUtf8(decoded.decoded), data.RiderMessage);
}

TEST(ClientSyncSend, ReachesTheMainWindowAsASocketEmitOnTheClientMessageNamespace)
{
    TMainWindowDouble window;
    TSocketEmitParams received;
    // The handler copies the parameters out, because they are checked after the send has returned.
    window.On<UmSocketEmit>([&](UmSocketEmit &AMsg) { received = AMsg; });
    TClientSyncData data;
    data.OrderId = 42;
    SendClientSyncMessage(TClientSyncEvent::cseOrderUpdateSucceed, data);
    // Checked with no event processing in between, so the message has to be delivered before
    // SendClientSyncMessage returns.
    EXPECT_EQ(window.Count(UmSocketEmit::Id), 1);
    EXPECT_EQ(received.Namespace, QStringLiteral("CLIENT_MESSAGE"));
    EXPECT_EQ(received.EventName, QStringLiteral("SYNC_DATA"));
    EXPECT_EQ(received.Message,
              QStringLiteral(R"({"eventName":"ORDER_UPDATE_SUCCEED","orderId":42})"));
}

} // namespace
