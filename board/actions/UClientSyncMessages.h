#pragma once

#include "UTypes.Base.h"
#include "UTypes.Messages.h"

#include <QString>

// The sync message that tells the other PCs of the store about a change this PC made to an
// order, a delivery or the store: a compact JSON object emitted as "SYNC_DATA" on the
// "CLIENT_MESSAGE" namespace, which the server relays to the store's room there. The other PCs
// re-read what it names. A message is emitted only while the live-event socket is connected
// (the main window drops it otherwise: the change is saved on the server already).

// What happened; each carries the keys of ClientSyncMessageText.
enum class TClientSyncEvent {
    cseDeliveryRequestSucceed,
    cseDeliveryRequestFailed,
    cseDeliveryCancelSucceed,
    cseChangeDeliveryTypeSucceed,
    cseChangeDeliveryTypeFailed,
    cseChangeDeliveryStatusSucceed,
    cseOrderCancelSucceed,
    cseOrderPrepareNotificationSucceed,
    cseOrderUpdateSucceed,
    csePackingOrderCreateSucceed,
    cseSendRiderMessageSucceed,
    cseStoreUpdateSucceed
};

struct TClientSyncData
{
    double OrderId = 0;
    double DeliveryId = 0;   // 0: no delivery (the key is left out)
    QString RiderMessage;    // the text sent to the rider
    TDateTime CreatedAt = 0; // when the rider message was made (local time)
    int StoreId = 0;
};

// The wire name of AEvent ("DELIVERY_REQUEST_SUCCEED", ...).
[[nodiscard]] QString ClientSyncEventName(TClientSyncEvent AEvent);

// The message object as compact JSON, "eventName" first, then the keys of its event in this
// order: "orderId" (every order event), "deliveryId" (request, cancel, type change and status
// successes and the rider message; only when not 0), "message" (the rider message as Base64
// of its UTF-8 bytes, a CR LF after every 76 characters), "createdAt" (Unix milliseconds),
// "storeId" (the store update only, an integer).
[[nodiscard]] QString ClientSyncMessageText(TClientSyncEvent AEvent, const TClientSyncData &AData);

// The emit parameters of that message.
[[nodiscard]] TSocketEmitParams ClientSyncEmitParams(TClientSyncEvent AEvent,
                                                     const TClientSyncData &AData);

// Hands the message to the main window (UmSocketEmit). GUI thread or any thread.
void SendClientSyncMessage(TClientSyncEvent AEvent, const TClientSyncData &AData);
