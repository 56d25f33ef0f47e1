/*
 * Works out which primary and secondary button, notice and description go with an order, from the
 * order, an optional delivery and a snapshot of the store and host. Without a delivery one
 * function decides everything; with one, the primary button is chosen first, because the detail
 * page's modify button depends on that choice. The rules only read the order and delivery and
 * write into the view being built, so the outcome follows from the state at the time of the call.
 */
#include "UCurrentOrderActionPresentations.h"

#include "UDeliveries.h"
#include "UOrders.h"
#include "UStores.h"
#include "UUsers.h"

#include <initializer_list>

namespace {

using OT = TOrdersOrderType;
using OS = TOrdersStatus;
using SV = TOrdersServeType;
using DT = TDeliveriesDeliveryType;
using DS = TDeliveriesStatus;
using A = TCurrentOrderAction;

// Both arguments must deduce the same T, so a value of one enumeration can't be compared with a
// set of another.
template <class T> bool In(T AValue, std::initializer_list<T> ASet)
{
    for (T item : ASet)
        if (item == AValue)
            return true;
    return false;
}

// AFirst..ALast in the enumeration's declared order.
template <class T> bool InRange(T AValue, T AFirst, T ALast)
{
    // Both ends are included. An enumerator inserted between them joins each range that spans it,
    // so reordering the status enumeration changes which buttons appear.
    return static_cast<int>(AValue) >= static_cast<int>(AFirst)
           && static_cast<int>(AValue) <= static_cast<int>(ALast);
}

TCurrentOrderActionButton Button(A AAction, const char *AKey, const char *AStyle)
{
    return TCurrentOrderActionButton{AAction, QLatin1String(AKey), QLatin1String(AStyle)};
}

// The store's own orders (taken from a platform or made at the counter).
bool IsStoreSideType(OT AType)
{
    return In(AType, {OT::ootForOrder, OT::ootAcceptedOrder, OT::ootStoreOrder});
}

// A delivery agency's own orders.
bool IsAgencySideType(OT AType)
{
    // Shares no type with the store's set above; an order type in neither gets none of the buttons
    // whose rules ask for a side.
    return In(AType, {OT::ootForDelivery, OT::ootAdminForDelivery});
}

// The order as a whole, shown without one delivery.
void ChooseWithoutDelivery(const TOrder &AOrder, const TCurrentOrderActionsContext &AContext,
                           TCurrentOrderActionsView &AView)
{
    // Set before any rule is tried, so it holds even when neither button is chosen; beside a
    // delivery it is derived from the result instead.
    AView.ButtonsVisible = true;
    const OT type = AOrder.GetOrderType();
    const OS status = AOrder.GetStatus();
    const TDelivery &current = AOrder.CurrentDelivery();
    const DT currentType = current.GetDeliveryType();
    // The two kinds are modifiable at opposite ends: a self delivery once it is allocated or
    // picked up, an agency delivery only until its pickup is finished. A self delivery still in
    // dsCreated therefore gives no modify button here.
    const bool currentModifiable =
        (currentType == DT::ddtSelf
         && In(current.GetStatus(), {DS::dsAllocated, DS::dsPickupFinished}))
        || (currentType == DT::ddtAgency && current.IsBeforePickupFinished());
    if (AOrder.IsOpen() && AOrder.Deliveries().IsBeforeAllocatedAllAdditionalDeliveries()
        && currentModifiable)
        AView.Secondary =
            Button(A::actModify, "text.Orders.CurrentOrders.ModifyOrder", kActionStyleOutlined);

    // A cancelled current delivery doesn't count by itself, but another delivery still awaiting
    // pickup keeps this true.
    const bool beforePickup = (current.IsBeforePickupFinished() && !current.IsDeliveryCanceled())
                              || AOrder.Deliveries().HasAnyBeforePickupFinishedDeliveries();
    // An agency's own order qualifies while still osCreated, whereas a store's order has to be
    // accepted first.
    const bool preparable =
        (IsStoreSideType(type) && status == OS::osAccepted)
        || (IsAgencySideType(type) && In(status, {OS::osCreated, OS::osAccepted}));
    if (AContext.Host == TCurrentOrderActionsHostKind::ahkDetailPage && AContext.IsBrisdeckStore
        && beforePickup && preparable)
        AView.Primary =
            Button(A::actPrepared, "text.Orders.CurrentOrders.Prepared", kActionStyleOutlined);
}

// The primary button beside one delivery: the first rule that applies. Without one, the notice
// may say that the delivery can no longer be cancelled.
void ChoosePrimary(const TOrder &AOrder, const TDelivery &ADelivery,
                   const TCurrentOrderActionsContext &AContext, TCurrentOrderActionsView &AView)
{
    const OT type = AOrder.GetOrderType();
    const OS status = AOrder.GetStatus();
    const SV serve = AOrder.GetServeType();
    const DT kind = ADelivery.GetDeliveryType();
    const DS ds = ADelivery.GetStatus();
    const bool delivery = serve == SV::ostDelivery;

    // Each rule returns when it matches, so their order is their priority: an order that still
    // needs accepting offers nothing else, whatever its delivery's state.
    if (AOrder.IsNeedAccept()) {
        AView.Primary =
            Button(A::actAccept, "text.Orders.CurrentOrders.Accept", kActionStyleFilled);
        return;
    }
    if (AOrder.IsCanRequestDelivery()) {
        AView.Primary = Button(A::actRequestDelivery, "text.Orders.CurrentOrders.RequestDelivery",
                               kActionStyleFilled);
        return;
    }
    // Applies to the main delivery only; an additional one falls through to the later rules. A
    // prepared store order whose delivery is dsFailed gets this button, and so does one with no
    // active delivery left, whatever the status of the delivery shown.
    if (delivery && ADelivery.GetAdditionType() == TDeliveriesAdditionType::datNone
        && IsStoreSideType(type) && In(status, {OS::osAccepted, OS::osPrepared})
        && (In(ds, {DS::dsCreated, DS::dsAssigned}) || InRange(ds, DS::dsCanceled, DS::dsFailed)
            || AOrder.Deliveries().ActiveCount() == 0)) {
        AView.Primary = Button(A::actResolveDelivery, "text.Orders.CurrentOrders.ResolveDelivery",
                               kActionStyleFilled);
        return;
    }
    const bool underWay = InRange(ds, DS::dsAccepted, DS::dsArrived);
    // Stands before the cancel and self-delivery rules and so hides them until the order is
    // prepared. For an open store order with an active self delivery in dsAccepted, this page
    // shows Prepared while the order is osAccepted and Start once it is osPrepared. Hall and
    // packing orders have no delivery to wait for, so their delivery status isn't asked.
    if (AContext.Host == TCurrentOrderActionsHostKind::ahkDetailPage && AContext.IsBrisdeckStore
        && !AOrder.IsFutureReservationOrder()
        && ((IsStoreSideType(type) && status == OS::osAccepted && underWay)
            || (IsStoreSideType(type) && status == OS::osAccepted
                && In(serve, {SV::ostHall, SV::ostPacking}))
            || (IsAgencySideType(type) && In(status, {OS::osCreated, OS::osAccepted})
                && underWay))) {
        AView.Primary =
            Button(A::actPrepared, "text.Orders.CurrentOrders.Prepared", kActionStyleOutlined);
        return;
    }
    const bool agency = delivery && kind == DT::ddtAgency;
    // A road shop may cancel until pickup is finished, whatever the store's flag says. Other
    // stores may do so only with the flag set; without it, cancelling ends at allocation. With no
    // current store the button is never offered.
    if (AContext.HasStore && AOrder.IsOpen() && agency && !ADelivery.IsDeliveryCanceled()
        && ((AContext.IsRoadShop && ADelivery.IsBeforePickupFinished())
            || (!AContext.IsRoadShop && AContext.IsCancelableAfterAllocation
                && ADelivery.IsBeforePickupFinished())
            || (!AContext.IsCancelableAfterAllocation && ADelivery.IsBeforeAllocated()))) {
        AView.Primary = Button(A::actCancelDelivery, "text.Orders.CurrentOrders.CancelDelivery",
                               kActionStyleFilled);
        return;
    }
    const bool self = delivery && AOrder.IsOpen() && kind == DT::ddtSelf;
    // Self deliveries take two steps: Start up to dsAllocated, then Arrived once the status is
    // dsPickupFinished.
    if (self && In(ds, {DS::dsCreated, DS::dsAssigned, DS::dsAccepted, DS::dsAllocated})) {
        AView.Primary =
            Button(A::actDepature, "text.Orders.CurrentOrders.Start", kActionStyleOutlined);
        return;
    }
    if (self && ds == DS::dsPickupFinished) {
        AView.Primary =
            Button(A::actArrived, "text.Orders.CurrentOrders.Arrived", kActionStyleOutlined);
        return;
    }
    const bool pastPickup = In(ds, {DS::dsArrived, DS::dsPickupFinished, DS::dsDropFinished});
    // Reached only when no primary button was chosen. For an agency delivery in dsAllocated, a
    // store that isn't a road shop and has the flag clear shows the notice; with the flag set it
    // stays hidden, even after pickup.
    AView.AlertVisible =
        agency
        && ((AContext.IsRoadShop && pastPickup)
            || (!AContext.IsRoadShop && !AContext.IsCancelableAfterAllocation
                && (pastPickup || In(ds, {DS::dsAllocated, DS::dsAllocationChanged}))));
}

// The detail page's modify button beside one delivery.
bool CanModifyBeside(const TOrder &AOrder, const TDelivery &ADelivery)
{
    const OT type = AOrder.GetOrderType();
    const OS status = AOrder.GetStatus();
    const bool delivery = AOrder.GetServeType() == SV::ostDelivery;
    const DT kind = ADelivery.GetDeliveryType();
    const DS ds = ADelivery.GetStatus();
    // ddtNone counts too, so an order whose delivery has no kind yet can still be modified.
    const bool notSelf = In(kind, {DT::ddtNone, DT::ddtAgency});
    const bool listed = ds == DS::dsCreated || InRange(ds, DS::dsAccepted, DS::dsArrived)
                        || InRange(ds, DS::dsCanceled, DS::dsFailed);
    const bool acceptedOrPrepared = In(status, {OS::osAccepted, OS::osPrepared});
    // An agency's own order needs only to be open, while the store-side rules below insist on
    // accepted or prepared.
    if (IsAgencySideType(type) && AOrder.IsOpen() && delivery && notSelf && listed)
        return true;
    if (In(type, {OT::ootForOrder, OT::ootStoreOrder}) && acceptedOrPrepared && delivery && notSelf
        && listed)
        return true;
    // Differs from the rule above only in also allowing dsNone, a delivery that has no status yet.
    if (type == OT::ootAcceptedOrder && acceptedOrPrepared && delivery && notSelf
        && (ds == DS::dsNone || listed))
        return true;
    if (kind == DT::ddtSelf && AOrder.IsOpen() && delivery
        && In(ds, {DS::dsAllocated, DS::dsPickupFinished}))
        return true;
    // Hall and packing orders are judged without looking at the delivery, and only when made as
    // ootStoreOrder.
    return type == OT::ootStoreOrder && acceptedOrPrepared
           && In(AOrder.GetServeType(), {SV::ostHall, SV::ostPacking});
}

// The delivery-detail popup's button that hands a self delivery over to an agency.
bool CanChangeToAgency(const TOrder &AOrder, const TDelivery &ADelivery)
{
    // Any status short of dsDropFinished will do, so a self delivery already picked up, or
    // cancelled, can still be handed over.
    return IsStoreSideType(AOrder.GetOrderType()) && AOrder.GetServeType() == SV::ostDelivery
           && In(AOrder.GetStatus(), {OS::osAccepted, OS::osPrepared})
           && ADelivery.GetDeliveryType() == DT::ddtSelf
           && ADelivery.GetStatus() != DS::dsDropFinished;
}

} // namespace

QString CurrentOrderActionName(TCurrentOrderAction AAction)
{
    // Without a default label the compiler can warn when a new action has no name here; a value
    // outside the enumeration falls out of the switch and is named coaNone.
    switch (AAction) {
    case A::coaNone:
        return QStringLiteral("coaNone");
    case A::actAccept:
        return QStringLiteral("actAccept");
    case A::actRequestDelivery:
        return QStringLiteral("actRequestDelivery");
    case A::actDepature:
        return QStringLiteral("actDepature");
    case A::actArrived:
        return QStringLiteral("actArrived");
    case A::actCancelDelivery:
        return QStringLiteral("actCancelDelivery");
    case A::actModify:
        return QStringLiteral("actModify");
    case A::actResolveDelivery:
        return QStringLiteral("actResolveDelivery");
    case A::actPrepared:
        return QStringLiteral("actPrepared");
    case A::actChangeDelivery:
        return QStringLiteral("actChangeDelivery");
    }
    return QStringLiteral("coaNone");
}

TCurrentOrderActionsContext TCurrentOrderActionsContext::Current(TCurrentOrderActionsHostKind AHost)
{
    TCurrentOrderActionsContext context;
    context.Host = AHost;
    // With no current store the store fields keep their defaults. The values are copied, so a
    // context made before the user changes store goes on describing the old one.
    if (const TStore *store = CurrentUser()->CurrentStore()) {
        context.HasStore = true;
        context.IsBrisdeckStore = store->GetStoreType() == TStoreType::stBrisdeck;
        context.IsRoadShop = store->IsRoadShop();
        context.IsCancelableAfterAllocation = store->GetIsCancelableAfterAllocation();
    }
    return context;
}

TCurrentOrderActionsView BuildCurrentOrderActionsView(const TOrder &AOrder,
                                                      const TDelivery *ADelivery,
                                                      bool AShowModifyButton,
                                                      const TCurrentOrderActionsContext &AContext)
{
    TCurrentOrderActionsView view;
    if (ADelivery == nullptr) {
        // Returns before the description and visibility lines below, so an expired acceptance time
        // doesn't set DescVisible on this path.
        ChooseWithoutDelivery(AOrder, AContext, view);
        return view;
    }
    ChoosePrimary(AOrder, *ADelivery, AContext, view);
    if (AContext.Host == TCurrentOrderActionsHostKind::ahkDetailPage) {
        // Needs the primary button already chosen: resolving a delivery excludes modifying beside
        // it. AShowModifyButton has no effect on the other host.
        if (AShowModifyButton && view.Primary.Action != A::actResolveDelivery
            && CanModifyBeside(AOrder, *ADelivery))
            view.Secondary =
                Button(A::actModify, "text.Orders.CurrentOrders.ModifyOrder", kActionStyleOutlined);
    } else if (CanChangeToAgency(AOrder, *ADelivery)) {
        // Independent of the primary button: an allocated self delivery of an accepted store order
        // can show Start and this one together.
        view.Secondary =
            Button(A::actChangeDelivery, "text.Orders.CurrentOrders.ChangeAgencyDelivery",
                   kActionStyleOutlined);
    }
    view.DescVisible = AOrder.IsAcceptExpired();
    // The notice alone is enough to show the button area, but the description isn't counted: an
    // expired order with no button and no notice has DescVisible set and this false.
    view.ButtonsVisible = view.Primary.Visible() || view.Secondary.Visible() || view.AlertVisible;
    return view;
}
