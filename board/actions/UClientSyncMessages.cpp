/*
 * Turns a sync event and its ids into the JSON text sent to the store's other PCs and posts it as
 * a socket message. One lookup function holds the wire name and key group of each event, and both
 * the name getter and the text builder read it, so the two agree. Sending runs down a short chain:
 * the emit parameters are built around the text, and the text is built from the lookup. No state
 * is kept between calls.
 */
#include "UClientSyncMessages.h"

#include "UEncryptionUtils.h"
#include "UJsonUtils.h"
#include "UWindowMessageQueue.h"

namespace {

// The group decides which fields of TClientSyncData are read. Fields outside an event's group are
// ignored even when the caller has filled them.
enum class TSyncKeys { skOrder, skOrderDelivery, skRiderMessage, skStore };

struct TSyncEventInfo
{
    // Points at a string literal, which lives as long as the program, so the struct can be
    // returned by value without copying text.
    const char *Name;
    TSyncKeys Keys;
};

TSyncEventInfo SyncEventInfo(TClientSyncEvent AEvent)
{
    using E = TClientSyncEvent;
    using K = TSyncKeys;
    // There is no default label, so a compiler that checks enum switches can point out an event
    // added without an entry here.
    switch (AEvent) {
    case E::cseDeliveryRequestSucceed:
        return {"DELIVERY_REQUEST_SUCCEED", K::skOrderDelivery};
    case E::cseDeliveryRequestFailed:
        // A failed request names the order alone: with OrderId 12 and DeliveryId 7 the text
        // carries 12 and leaves 7 out.
        return {"DELIVERY_REQUEST_FAILED", K::skOrder};
    case E::cseDeliveryCancelSucceed:
        return {"DELIVERY_CANCEL_SUCCEED", K::skOrderDelivery};
    case E::cseChangeDeliveryTypeSucceed:
        return {"CHANGE_DELIVERY_TYPE_SUCCEED", K::skOrderDelivery};
    case E::cseChangeDeliveryTypeFailed:
        return {"CHANGE_DELIVERY_TYPE_FAILED", K::skOrder};
    case E::cseChangeDeliveryStatusSucceed:
        return {"CHANGE_DELIVERY_STATUS_SUCCEED", K::skOrderDelivery};
    case E::cseOrderCancelSucceed:
        return {"ORDER_CANCEL_SUCCEED", K::skOrder};
    case E::cseOrderPrepareNotificationSucceed:
        return {"ORDER_PREPARE_NOTIFICATION_SUCCEED", K::skOrder};
    case E::cseOrderUpdateSucceed:
        return {"ORDER_UPDATE_SUCCEED", K::skOrder};
    case E::csePackingOrderCreateSucceed:
        return {"PACKING_ORDER_CREATE_SUCCEED", K::skOrder};
    case E::cseSendRiderMessageSucceed:
        return {"SEND_RIDER_MESSAGE_SUCCEED", K::skRiderMessage};
    case E::cseStoreUpdateSucceed:
        return {"STORE_UPDATE_SUCCEED", K::skStore};
    }
    // Reached only by a value that is none of the enumerators; the event name is then empty.
    return {"", K::skOrder};
}

} // namespace

QString ClientSyncEventName(TClientSyncEvent AEvent)
{
    return QString::fromLatin1(SyncEventInfo(AEvent).Name);
}

QString ClientSyncMessageText(TClientSyncEvent AEvent, const TClientSyncData &AData)
{
    const TSyncEventInfo info = SyncEventInfo(AEvent);
    TJson json;
    json.BeginObject().Add(QStringLiteral("eventName"), QString::fromLatin1(info.Name));
    if (info.Keys != TSyncKeys::skStore)
        json.Add(QStringLiteral("orderId"), AData.OrderId);
    // With DeliveryId 0 a cancel success shrinks to "eventName" and "orderId".
    if ((info.Keys == TSyncKeys::skOrderDelivery || info.Keys == TSyncKeys::skRiderMessage)
        && AData.DeliveryId != 0)
        json.Add(QStringLiteral("deliveryId"), AData.DeliveryId);
    if (info.Keys == TSyncKeys::skRiderMessage) {
        // Base64 with a CR LF after every 76 characters, as the other PCs' decoder expects.
        json.Add(QStringLiteral("message"),
                 QString::fromLatin1(TEncryptionUtil::ToBase64Lines(AData.RiderMessage.toUtf8())));
        json.Add(QStringLiteral("createdAt"), DateTimeToUnixMs(AData.CreatedAt));
    }
    if (info.Keys == TSyncKeys::skStore)
        json.Add(QStringLiteral("storeId"), AData.StoreId);
    return json.EndObject().ToString();
}

TSocketEmitParams ClientSyncEmitParams(TClientSyncEvent AEvent, const TClientSyncData &AData)
{
    TSocketEmitParams params;
    params.Namespace = QStringLiteral("CLIENT_MESSAGE");
    params.EventName = QStringLiteral("SYNC_DATA");
    params.Message = ClientSyncMessageText(AEvent, AData);
    return params;
}

void SendClientSyncMessage(TClientSyncEvent AEvent, const TClientSyncData &AData)
{
    UmSocketEmit message;
    // Assigns only the base part of the message; whatever UmSocketEmit adds to TSocketEmitParams
    // keeps its initial value.
    static_cast<TSocketEmitParams &>(message) = ClientSyncEmitParams(AEvent, AData);
    WindowMessages::Send(message);
}
