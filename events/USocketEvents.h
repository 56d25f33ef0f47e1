#pragma once

#include "UJsonPayloads.h"
#include "UTypes.Base.h"

#include <QString>

#include <functional>

// The server-event dispatcher: turns one live event (namespace, event name, payload) into work on
// the main thread. The payload comes parsed (the Socket.IO client's I/O thread read it once) and
// is read in place. The live-event queue hands the events to the main window one at a
// time (UmSocketEvent); the main window passes them here. The dispatcher keeps no business
// state: every event ends in a request to the main window to read the server again.
//
// What this build does with the events:
// - order and delivery events ("ORDER_INFO") re-read the order they name (UmRefreshOrders and,
//   where the event changes what the detail page shows, UmRefreshCurrentOrderDetail), with the
//   operation file that reads the changed parts; a payload naming another store than the current
//   one is ignored;
// - sync messages of the store's other PCs ("CLIENT_MESSAGE", "SYNC_DATA") re-read the order
//   they name, or re-enter the store;
// - store events ("STORE_INFO") that tell of the current store re-enter it; a store event or sync
//   message naming another store never moves this PC to that store;
// - events whose popups, alarms and notices are not part of this build log one line naming them.
// Every handler catches its own failures: the error is logged, all orders are read again and a
// warning toast names the namespace. GUI thread only.
class TSocketEvent final
{
public:
    // Where the dispatcher looks for the signed-in user, the current store and the time; empty
    // functions take the program's (the current user, the server-synchronised clock).
    struct TContext
    {
        std::function<int()> CurrentStoreId; // 0 when no store is current
        std::function<int()> CurrentUserId;  // 0 when nobody is signed in
        std::function<TDateTime()> Now;
    };

    explicit TSocketEvent(TContext AContext = {});
    TSocketEvent(const TSocketEvent &) = delete;
    TSocketEvent &operator=(const TSocketEvent &) = delete;

    // The entry point: routes by namespace, then by event name. An unknown namespace or an event
    // name its namespace does not list changes nothing.
    void HandleSocketEvent(const QString &ANamespace, const QString &AEvent,
                           const TJsonPayload &AMessage);

private:
    void HandleOrderInfoEvent(const QString &AEvent, const TJsonPayload &AMessage);
    void HandleNoticeEvent(const QString &AEvent, const TJsonPayload &AMessage);
    void HandleStoreInfoEvent(const QString &AEvent, const TJsonPayload &AMessage);
    void HandleClientMessageEvent(const QString &AEvent, const TJsonPayload &AMessage);

    // The shared error path of a failed handler.
    void HandleEventError(const QString &AHandlerName, const std::exception &E,
                          const QString &AFields, const QString &ANamespace, double AOrderId);
    // Re-enters the current store when AStoreId names it; another store is ignored (logged).
    void SwitchStore(int AStoreId, const QString &AWhere);

    TContext FContext;
};

// The program's dispatcher, made on first use (GUI thread) and kept until the process ends.
[[nodiscard]] TSocketEvent &SocketEvent();
