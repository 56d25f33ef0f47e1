#pragma once

// The timed notifications of the orders on the board: an order-platform order about to be
// rejected because the store has not accepted it (one minute before, and at the moment), and a
// rider (or a packing customer) about to come for pickup. The main window recomputes them after
// every rescan of the board; while started, a due timer checks them once a second on the
// program's clock (UDueTimers.h) and sends each one that fell due to the main window once
// (UmOrderNotification), then forgets it.
//
// Everything here runs on the GUI thread, the check included, so no thread ever waits for
// another and stopping never blocks. When a notification falls due is read on the
// server-synchronised clock (SystemNow), which tests pin; the checks come as the program's clock
// moves (tests: TManualDueClock). GUI thread only.

#include "UDueTimers.h"
#include "UTypes.Base.h"
#include "UTypes.Messages.h"
#include "UTypes.Orders.h"

#include <QObject>
#include <QString>

#include <functional>
#include <stdexcept>
#include <vector>

class TOrder;
class TOrderList;

// One scheduled notification; (order id, delivery id, type) names it, and at most one exists
// for each name.
struct TOrderNotificationObject
{
    double OrderId = 0;
    double DeliveryId = 0; // 0: not about a delivery
    QString OrderAgencyId;
    TOrderNotifyType NotifyType = TOrderNotifyType::ontAutoRejected;
    TDateTime NotifyAt = 0;   // when it falls due
    TDateTime TargetTime = 0; // the moment it announces
};

// Adding a notification whose name exists already.
class EArgumentException final : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

class TOrderNotificationHandler final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCheckIntervalMs = 1000;

    TOrderNotificationHandler();
    ~TOrderNotificationHandler() override;

    // Forgets every notification and starts the checks (a store was chosen and its orders are
    // shown).
    void StartNotification();
    // Stops the checks and forgets every notification (logout, store switch).
    void StopNotification();
    [[nodiscard]] bool Running() const { return FTimer.IsActive(); }

    // The rules for every order of AOrders in order, then the notifications of orders no longer
    // among them are dropped.
    void SynchronizeCurrentOrders(const TOrderList &AOrders);
    // The same after replies about the orders AOrderIds alone: their rules, and the
    // notifications of those no longer among AOrders dropped. Every other order keeps what the
    // last synchronisation gave it (what changes with time alone falls due on its own).
    void SynchronizeCurrentOrders(const TOrderList &AOrders, const std::vector<double> &AOrderIds);
    // The rules for one order: adds, moves and removes its notifications.
    void SynchronizeCurrentOrder(const TOrder &AOrder);

    // Throws EArgumentException when that name exists already.
    void AddNotification(double AOrderId, double ADeliveryId, const QString &AOrderAgencyId,
                         TOrderNotifyType ANotifyType, TDateTime ANotifyAt, TDateTime ATargetTime);
    void RemoveNotification(double AOrderId, double ADeliveryId, TOrderNotifyType ANotifyType);
    void RemoveNotifications(double AOrderId, double ADeliveryId);
    void RemoveNotifications(double AOrderId);
    void RemoveNotificationNotExist(const TOrderList &AOrders);
    [[nodiscard]] const TOrderNotificationObject *
    GetOrderNotificationObject(double AOrderId, double ADeliveryId,
                               TOrderNotifyType ANotifyType) const;
    [[nodiscard]] bool ExistsOrderNotificationObjectById(double AOrderId, double ADeliveryId) const;
    [[nodiscard]] int Count() const { return static_cast<int>(FList.size()); }
    [[nodiscard]] const TOrderNotificationObject &GetByIndex(int AIndex) const
    {
        return FList.at(static_cast<std::size_t>(AIndex));
    }

    // Where a notification that fell due goes (the main window by default).
    void SetSink(std::function<void(const TOrderNotificationParams &)> ASink);

private:
    // One check: every notification whose time has come is sent, newest added first, and
    // dropped. The timer runs it every second while started.
    void CheckDue();
    // Sets the notification of that name to ANotifyAt and ATargetTime, adding it when missing.
    void SetNotification(double AOrderId, double ADeliveryId, const QString &AOrderAgencyId,
                         TOrderNotifyType ANotifyType, TDateTime ANotifyAt, TDateTime ATargetTime);
    TOrderNotificationObject *Find(double AOrderId, double ADeliveryId,
                                   TOrderNotifyType ANotifyType);
    void SyncPickupImminent(const TOrder &AOrder, TDateTime ANow, bool &AAgencyPickupHandled);
    void SyncAutoReject(const TOrder &AOrder, TDateTime ANow);

    std::vector<TOrderNotificationObject> FList;
    TDueTimer FTimer;
    std::function<void(const TOrderNotificationParams &)> FSink;
};

// The program's handler, made on first use (GUI thread).
[[nodiscard]] TOrderNotificationHandler &OrderNotificationHandler();
