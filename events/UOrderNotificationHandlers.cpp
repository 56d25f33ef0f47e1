/*
 * Turns the state of each synchronised order into entries of FList and takes them out again as
 * their moments pass. SynchronizeCurrentOrder works out the entries from the order, its current
 * delivery and the clock, and SetNotification adds or moves them by name. CheckDue, run by the
 * self-rearming FTimer, removes what has fallen due and hands it to FSink, by default
 * SendToMainWindow. The rules and the check meet only in FList. StartNotification clears that
 * list, so it has to come before the first synchronisation, not after it.
 */
#include "UOrderNotificationHandlers.h"

#include "UDeliveries.h"
#include "UOrderAgencies.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "USystemTimes.h"
#include "UWindowMessageQueue.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

using OS = TOrdersStatus;
using DS = TDeliveriesStatus;
using DT = TDeliveriesDeliveryType;
using NT = TOrderNotifyType;

// TDateTime counts in days, so a minute is 60 / 86400, about 0.000694; the 60.0 keeps the division
// in floating point.
constexpr TDateTime kNotificationOneMinute = 60.0 / kSecsPerDay;
constexpr TDateTime kNotificationFiveMinutes = 5 * kNotificationOneMinute;

// The rules treat an order as open while it is created, accepted or prepared; a finished, rejected
// or canceled one gets no new pickup notification.
bool IsOpen(OS AStatus)
{
    return AStatus == OS::osCreated || AStatus == OS::osAccepted || AStatus == OS::osPrepared;
}

bool IsAmong(DS AStatus, std::initializer_list<DS> AStatuses)
{
    return std::find(AStatuses.begin(), AStatuses.end(), AStatus) != AStatuses.end();
}

// Milliseconds from ANow to AAt, rounded.
std::int64_t RemainingMs(TDateTime AAt, TDateTime ANow)
{
    // Negative once AAt has passed. Rounding to whole milliseconds absorbs the noise of day
    // fractions: 0.3 ms past gives 0, 1 ms past gives -1.
    return std::llround((AAt - ANow) * kMSecsPerDay);
}

void SendToMainWindow(const TOrderNotificationParams &AParams)
{
    // Without a main window the notification is lost, not kept for later, because CheckDue has
    // already taken it out of the list.
    if (!WindowMessages::HasMainWindow())
        return;
    UmOrderNotification message;
    // The assignment through the base reference fills just the parameter part of the message and
    // leaves its other members as constructed.
    static_cast<TOrderNotificationParams &>(message) = AParams;
    WindowMessages::Send(message);
}

} // namespace

TOrderNotificationHandler::TOrderNotificationHandler()
    : FTimer([this] {
          // The next check is a second after this one's start, unless what it sends stops the
          // checks.
          FTimer.Start(kCheckIntervalMs);
          // Runs after the restart on purpose: a sink that calls StopNotification then stops the
          // timer for good, whereas restarting afterwards would undo that stop.
          CheckDue();
      }),
      FSink(&SendToMainWindow)
{
}

TOrderNotificationHandler::~TOrderNotificationHandler() = default;

// Calling it while already running is allowed: the list is emptied and the first check comes a
// full interval from now.
void TOrderNotificationHandler::StartNotification()
{
    StopNotification();
    FTimer.Start(kCheckIntervalMs);
}

// A check that is sending at this moment works on its own copies, so it still sends the rest of
// them after this call.
void TOrderNotificationHandler::StopNotification()
{
    FTimer.Stop();
    FList.clear();
}

void TOrderNotificationHandler::SetSink(std::function<void(const TOrderNotificationParams &)> ASink)
{
    // An empty sink brings back the default, so FSink can be called without a test; calling an
    // empty std::function would throw.
    FSink = ASink ? std::move(ASink) : std::function(&SendToMainWindow);
}

// ---- The rules

void TOrderNotificationHandler::SynchronizeCurrentOrders(const TOrderList &AOrders)
{
    for (const TOrder *order : AOrders)
        SynchronizeCurrentOrder(*order);
    // Comes last and looks at the ids alone; with an empty AOrders it clears the whole list.
    RemoveNotificationNotExist(AOrders);
}

void TOrderNotificationHandler::SynchronizeCurrentOrders(const TOrderList &AOrders,
                                                         const std::vector<double> &AOrderIds)
{
    for (const double id : AOrderIds) {
        // An id that is not in the list means the order has left the board, so everything held for
        // it goes. An id given twice does no harm, as the second pass sets the same entries again.
        if (const TOrder *order = AOrders.GetOrder(id))
            SynchronizeCurrentOrder(*order);
        else
            RemoveNotifications(id);
    }
}

// Can be repeated at will, since entries are set by name and not appended. The pickup rules come
// first, then the automatic rejection, and the removals for ended deliveries and orders last, so
// that they also take out what the earlier steps have just set.
void TOrderNotificationHandler::SynchronizeCurrentOrder(const TOrder &AOrder)
{
    // Read once, so that every rule for this order compares with the same moment.
    const TDateTime now = SystemNow();
    const double orderId = AOrder.GetOrderId();
    const OS status = AOrder.GetStatus();
    const bool open = IsOpen(status);
    const TOrdersServeType serve = AOrder.GetServeType();
    const bool delivery = serve == TOrdersServeType::ostDelivery;
    const int active = AOrder.Deliveries().ActiveCount();
    // The current delivery; an order without one has an empty delivery of id 0.
    const TDelivery &current = AOrder.CurrentDelivery();
    const double deliveryId = current.GetDeliveryId();
    const DT type = current.GetDeliveryType();
    const DS deliveryStatus = current.GetStatus();
    // An agency delivery, or the empty one of an order without a delivery; the clean-up rules
    // below leave other delivery types alone.
    const bool noneOrAgency = type == DT::ddtNone || type == DT::ddtAgency;

    // Pickup imminent: an allocated agency rider on the way, five minutes before the pickup.
    if (open && delivery && active == 1 && type == DT::ddtAgency
        && IsAmong(deliveryStatus, {DS::dsAllocated, DS::dsAllocationChanged, DS::dsCookRequested,
                                    DS::dsArrived})) {
        const TDateTime pickup = current.GetPickupExpectedAt();
        // With a pickup at 12:30 and the clock at 12:10, 20 minutes remain, so the entry is set
        // for 12:25 with 12:30 as its target. At 12:26 only 4 remain and the entry is removed. A
        // pickup time already past counts as soon too.
        const bool soon = pickup - now <= kNotificationFiveMinutes;
        if (soon)
            RemoveNotification(orderId, deliveryId, NT::ontPickupTimeImminent);
        else
            SetNotification(orderId, deliveryId, AOrder.GetOrderAgencyId(),
                            NT::ontPickupTimeImminent, pickup - kNotificationFiveMinutes, pickup);
    } else if (open && serve == TOrdersServeType::ostPacking && AOrder.GetPickupWishAt() > 0) {
        // A packing customer coming for the order.
        const TDateTime pickup = AOrder.GetPickupWishAt();
        // The same five-minute rule as for a rider, but under delivery id 0, because a packing
        // order's pickup belongs to no delivery.
        if (pickup - now <= kNotificationFiveMinutes)
            RemoveNotification(orderId, 0, NT::ontPickupTimeImminent);
        else
            SetNotification(orderId, 0, AOrder.GetOrderAgencyId(), NT::ontPickupTimeImminent,
                            pickup - kNotificationFiveMinutes, pickup);
    } else if (serve == TOrdersServeType::ostPacking && status == OS::osFinished) {
        // Handed over before its time: the customer is not to be expected any more.
        RemoveNotification(orderId, 0, NT::ontPickupTimeImminent);
    } else if (serve != TOrdersServeType::ostPacking && delivery && active <= 1 && noneOrAgency) {
        // Picked up, delivered, or the rider dropped out: nobody is coming any more.
        const bool pickedUp =
            (status == OS::osAccepted || status == OS::osPrepared || status == OS::osFinished)
            && IsAmong(deliveryStatus, {DS::dsPickupFinished, DS::dsDropFinished});
        // Needs an open order, unlike pickedUp, which also accepts a finished one.
        const bool allocationCanceled = open && deliveryStatus == DS::dsAllocationCanceled;
        if (pickedUp || allocationCanceled)
            RemoveNotification(orderId, deliveryId, NT::ontPickupTimeImminent);
    }

    // Outside the chain above, so it runs whichever pickup rule applied.
    SyncAutoReject(AOrder, now);

    // The delivery was cancelled or refused: its notifications go.
    if (open && delivery && active <= 1 && noneOrAgency
        && IsAmong(deliveryStatus, {DS::dsCanceled, DS::dsRejected})
        && ExistsOrderNotificationObjectById(orderId, deliveryId))
        RemoveNotifications(orderId, deliveryId);
    // An earlier delivery that another replaced after it was cancelled, refused or failed (both
    // seen in one read): nobody comes for its pickup any more.
    std::erase_if(FList, [&](const TOrderNotificationObject &AItem) {
        // Delivery id 0 marks entries about the order itself, and the current delivery has been
        // dealt with above; both stay.
        if (AItem.OrderId != orderId || AItem.DeliveryId == 0 || AItem.DeliveryId == deliveryId)
            return false;
        const TDelivery *earlier = AOrder.Deliveries().GetDelivery(AItem.DeliveryId);
        // A delivery the order no longer lists gives null here, and its entry stays.
        return earlier != nullptr
               && IsAmong(earlier->GetStatus(), {DS::dsCanceled, DS::dsRejected, DS::dsFailed});
    });
    // The order itself ended.
    if (status == OS::osRejected || status == OS::osCanceled)
        RemoveNotifications(orderId);
}

// Keeps up to two entries under delivery id 0, one for the deadline and one a minute earlier. For
// a deadline of 12:10, a call at 12:05 sets both, for 12:10 and 12:09; a call at 12:09:30 sets
// just the first.
void TOrderNotificationHandler::SyncAutoReject(const TOrder &AOrder, TDateTime ANow)
{
    if (AOrder.GetOrderType() != TOrdersOrderType::ootForOrder)
        return;
    const double orderId = AOrder.GetOrderId();
    if (!AOrder.IsNeedAccept()) {
        // Taken up (accepted, and maybe prepared or finished since): the platform rejects
        // nothing any more. Still created, it waits for the rejection now due.
        if (AOrder.GetStatus() != OS::osCreated) {
            RemoveNotification(orderId, 0, NT::ontAutoRejected);
            RemoveNotification(orderId, 0, NT::ontBeforeOneMinuteAutoReject);
        }
        return;
    }
    // Only platforms the program knows reject on their own; the board counts to the same
    // deadline (from the order's proceed time) as the card and the accept popup.
    const TOrderAgency *agency = OrderAgencies().GetOrderAgency(AOrder.GetOrderAgencyId());
    // Leaves the list as it is: nothing is set, and nothing set earlier is removed.
    if (agency == nullptr || agency->GetOrderAgencyId() == QLatin1String("unknown"))
        return;
    const TDateTime deadline = AOrder.AcceptDeadline();
    // Past the deadline an existing entry is neither moved nor removed, so the next check can
    // still send it.
    if (ANow < deadline)
        SetNotification(orderId, 0, AOrder.GetOrderAgencyId(), NT::ontAutoRejected, deadline,
                        deadline);
    if (ANow < deadline - kNotificationOneMinute)
        SetNotification(orderId, 0, AOrder.GetOrderAgencyId(), NT::ontBeforeOneMinuteAutoReject,
                        deadline - kNotificationOneMinute, deadline - kNotificationOneMinute);
}

// ---- The list

void TOrderNotificationHandler::AddNotification(double AOrderId, double ADeliveryId,
                                                const QString &AOrderAgencyId,
                                                TOrderNotifyType ANotifyType, TDateTime ANotifyAt,
                                                TDateTime ATargetTime)
{
    // Keeps names unique, on which Find and RemoveNotification rely when they stop at the first
    // match. Callers that may meet an existing name go through SetNotification.
    if (Find(AOrderId, ADeliveryId, ANotifyType) != nullptr)
        throw EArgumentException("notify that specified orderid, deliveryid and type is already "
                                 "exists.");
    // Appending keeps the list in the order of adding, which CheckDue reads backwards to send the
    // newest first.
    FList.push_back(TOrderNotificationObject{AOrderId, ADeliveryId, AOrderAgencyId, ANotifyType,
                                             ANotifyAt, ATargetTime});
}

// An existing entry keeps its place in the list and its agency id; only the two times change. A
// deadline that moves from 12:10 to 12:15 therefore gives one notification, at 12:15.
void TOrderNotificationHandler::SetNotification(double AOrderId, double ADeliveryId,
                                                const QString &AOrderAgencyId,
                                                TOrderNotifyType ANotifyType, TDateTime ANotifyAt,
                                                TDateTime ATargetTime)
{
    if (TOrderNotificationObject *found = Find(AOrderId, ADeliveryId, ANotifyType)) {
        found->NotifyAt = ANotifyAt;
        found->TargetTime = ATargetTime;
        return;
    }
    AddNotification(AOrderId, ADeliveryId, AOrderAgencyId, ANotifyType, ANotifyAt, ATargetTime);
}

// The pointer leads into the vector and holds only until the list next grows or shrinks, so use it
// at once. Ids are compared exactly, as doubles.
TOrderNotificationObject *TOrderNotificationHandler::Find(double AOrderId, double ADeliveryId,
                                                          TOrderNotifyType ANotifyType)
{
    for (auto it = FList.rbegin(); it != FList.rend(); ++it)
        if (it->OrderId == AOrderId && it->DeliveryId == ADeliveryId
            && it->NotifyType == ANotifyType)
            return &*it;
    return nullptr;
}

void TOrderNotificationHandler::RemoveNotification(double AOrderId, double ADeliveryId,
                                                   TOrderNotifyType ANotifyType)
{
    for (auto it = FList.rbegin(); it != FList.rend(); ++it) {
        if (it->OrderId == AOrderId && it->DeliveryId == ADeliveryId
            && it->NotifyType == ANotifyType) {
            // A reverse iterator's base() is the element after the one it refers to, so the step
            // to next(it) yields the matching element itself. The erase invalidates the iterators,
            // hence the return straight after it.
            FList.erase(std::next(it).base());
            return;
        }
    }
}

// Takes every type held for the pair. With ADeliveryId 0 it takes the entries about the order
// itself, not those of all its deliveries.
void TOrderNotificationHandler::RemoveNotifications(double AOrderId, double ADeliveryId)
{
    std::erase_if(FList, [&](const TOrderNotificationObject &AItem) {
        return AItem.OrderId == AOrderId && AItem.DeliveryId == ADeliveryId;
    });
}

void TOrderNotificationHandler::RemoveNotifications(double AOrderId)
{
    std::erase_if(FList,
                  [&](const TOrderNotificationObject &AItem) { return AItem.OrderId == AOrderId; });
}

void TOrderNotificationHandler::RemoveNotificationNotExist(const TOrderList &AOrders)
{
    // One pass over the list, not a search of it for each notification.
    std::unordered_set<double> orderIds;
    // Reserving for the whole board up front spares the set from rehashing while it fills.
    orderIds.reserve(static_cast<std::size_t>(AOrders.Count()));
    for (const TOrder *order : AOrders)
        orderIds.insert(order->GetOrderId());
    std::erase_if(FList, [&](const TOrderNotificationObject &AItem) {
        return !orderIds.contains(AItem.OrderId);
    });
}

const TOrderNotificationObject *
TOrderNotificationHandler::GetOrderNotificationObject(double AOrderId, double ADeliveryId,
                                                      TOrderNotifyType ANotifyType) const
{
    // The cast only reaches the shared search; Find changes nothing, and the result goes out as
    // const again.
    return const_cast<TOrderNotificationHandler *>(this)->Find(AOrderId, ADeliveryId, ANotifyType);
}

bool TOrderNotificationHandler::ExistsOrderNotificationObjectById(double AOrderId,
                                                                  double ADeliveryId) const
{
    return std::any_of(FList.begin(), FList.end(), [&](const TOrderNotificationObject &AItem) {
        return AItem.OrderId == AOrderId && AItem.DeliveryId == ADeliveryId;
    });
}

// ---- The check

void TOrderNotificationHandler::CheckDue()
{
    // One moment for the whole pass, however long the sink takes with each notification.
    const TDateTime now = SystemNow();
    // Copies: a notification the main window's handling moves or removes is still sent as it was
    // when it fell due, and only once.
    std::vector<TOrderNotificationObject> due;
    // Only entries strictly past are taken: one due at this very millisecond gives 0 and waits for
    // the next check.
    for (auto it = FList.rbegin(); it != FList.rend(); ++it)
        if (RemainingMs(it->NotifyAt, now) < 0)
            due.push_back(*it);
    for (const TOrderNotificationObject &item : due) {
        // Removed before it is sent: if the sink synchronises the orders and sets the same name
        // again, that new entry survives. Removing it afterwards would delete the new one.
        RemoveNotification(item.OrderId, item.DeliveryId, item.NotifyType);
        TOrderNotificationParams params;
        params.OrderId = item.OrderId;
        params.DeliveryId = item.DeliveryId;
        params.OrderAgencyId = item.OrderAgencyId;
        params.NotifyType = item.NotifyType;
        params.NotifyAt = item.NotifyAt;
        params.TargetTime = item.TargetTime;
        // The sink may change FList freely, since this loop walks the copies.
        FSink(params);
    }
}

TOrderNotificationHandler &OrderNotificationHandler()
{
    // Held by pointer and never deleted, so its destructor does not run among the static
    // destructors at exit, when the objects it uses may already be gone.
    static TOrderNotificationHandler *const handler = new TOrderNotificationHandler();
    return *handler;
}
