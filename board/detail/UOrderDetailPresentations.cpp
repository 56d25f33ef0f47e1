/*
 * Turns an order's state into plain values for the detail page and its title bar.
 * BuildDetailTitleBarView picks the button to offer, DetailTitleAction works out from the order
 * what a press on it opens, and BuildDetailPageView picks the sections and delivery buttons. They
 * keep no result between calls, so a view describes the order as it was when built and must be
 * built again after a change.
 */
#include "UOrderDetailPresentations.h"

#include "UDeliveries.h"
#include "UOrders.h"

#include <QString>
#include <QStringList>

namespace {

using TOS = TOrdersStatus;
using TDS = TDeliveriesStatus;
using TDT = TDeliveriesDeliveryType;

// The order platforms whose accepted orders the store may remove from its list.
bool IsHidingAgency(const QString &AOrderAgencyId)
{
    // Built once, on the first call. The match is exact, including upper and lower case.
    static const QStringList agencies{QStringLiteral("yogiyo_delivery"),
                                      QStringLiteral("halvo_delivery"), QStringLiteral("angelsoft"),
                                      QStringLiteral("halvo_v2")};
    return agencies.contains(AOrderAgencyId);
}

// The store's own order that it may cancel at once, whatever the platform rules say.
bool StoreMayCancel(const TOrder &AOrder)
{
    // With more than one active delivery the current one cannot speak for the rest, so the answer
    // is no before its status is read.
    if (AOrder.GetOrderType() != TOrdersOrderType::ootStoreOrder
        || AOrder.Deliveries().ActiveCount() > 1)
        return false;
    const TDelivery &current = AOrder.CurrentDelivery();
    switch (AOrder.GetServeType()) {
    case TOrdersServeType::ostPacking:
        return true;
    case TOrdersServeType::ostDelivery:
        // The store's own delivery can be cancelled in any status but finished, whereas an
        // agency's needs one of the statuses listed below.
        if (current.GetDeliveryType() == TDT::ddtSelf)
            return current.GetStatus() != TDS::dsDropFinished;
        if (current.GetDeliveryType() == TDT::ddtAgency) {
            switch (current.GetStatus()) {
            case TDS::dsCreated:
            case TDS::dsAssigned:
            case TDS::dsAccepted:
            case TDS::dsAllocationCanceled:
            case TDS::dsCanceled:
            case TDS::dsRejected:
            case TDS::dsFailed:
                return true;
            // A status not named above refuses, so a newly added one withholds the button until it
            // is listed.
            default:
                return false;
            }
        }
        return false;
    default:
        return false;
    }
}

// Whether the deliveries keep a platform's accepted order on the list.
bool DeliveriesForbidHiding(const TOrder &AOrder)
{
    const TDeliveryList &deliveries = AOrder.Deliveries();
    const TDelivery &current = AOrder.CurrentDelivery();
    const bool self = current.GetDeliveryType() == TDT::ddtSelf;
    // With at most one active delivery, an agency delivery past allocation keeps the order listed;
    // an empty delivery or a self delivery does not.
    if (deliveries.ActiveCount() <= 1)
        return !current.IsEmpty() && !current.IsBeforeAllocated() && !self;
    // With several, the order may go if the list's statuses allow deletion, or if the current
    // delivery is the store's own and the additional ones are all still before allocation.
    return !deliveries.CanDeleteDeliveryStatus()
           && !(deliveries.IsBeforeAllocatedAllAdditionalDeliveries() && self);
}

} // namespace

TDetailTitleBarView BuildDetailTitleBarView(const TOrder *AOrder, bool AReadOnly)
{
    TDetailTitleBarView view;
    if (AOrder == nullptr)
        return view;
    view.ShowOrderNumber = true;
    if (AReadOnly)
        return view;
    // Checked before IsOpen and the cancel rules, so an order waiting for acceptance gets Reject
    // whatever they would say.
    if (AOrder->IsNeedAccept()) {
        view.Button = TDetailTitleButton::Reject;
        return view;
    }
    if (!AOrder->IsOpen())
        return view;
    const bool accepted = AOrder->GetOrderType() == TOrdersOrderType::ootAcceptedOrder;
    if (!StoreMayCancel(*AOrder)) {
        // What gets past this is an accepted order of a hiding agency whose deliveries do not hold
        // it.
        const bool withheld = !accepted || !IsHidingAgency(AOrder->GetOrderAgencyId())
                              || DeliveriesForbidHiding(*AOrder);
        if (withheld) {
            // A store order, or one still in osCreated, gets neither button nor notice.
            view.ShowCannotCancel = AOrder->GetStatus() != TOS::osCreated
                                    && AOrder->GetOrderType() != TOrdersOrderType::ootStoreOrder;
            return view;
        }
    }
    // Two routes lead here: StoreMayCancel, which requires a store order and so gives Cancel, and
    // an accepted order that was not withheld, which gives Hide.
    view.Button = accepted && IsHidingAgency(AOrder->GetOrderAgencyId())
                      ? TDetailTitleButton::Hide
                      : TDetailTitleButton::Cancel;
    return view;
}

TDetailTitleAction DetailTitleAction(const TOrder &AOrder)
{
    if (AOrder.IsNeedAccept())
        return TDetailTitleAction::RejectPopup;
    const TDeliveryList &deliveries = AOrder.Deliveries();
    const TDelivery &current = AOrder.CurrentDelivery();
    const bool self = current.GetDeliveryType() == TDT::ddtSelf;
    const bool single = deliveries.ActiveCount() <= 1;
    if (AOrder.GetOrderType() == TOrdersOrderType::ootStoreOrder) {
        // Tested before the self delivery below, so an open packing order with a single self
        // delivery gets the popup and is not cancelled at once.
        if ((!single && deliveries.AfterAllocatedCount() == 0)
            || (single && !self && current.IsBeforeAllocated())
            || (AOrder.GetServeType() == TOrdersServeType::ostPacking && AOrder.IsOpen()))
            return TDetailTitleAction::CancelPopup;
        if (single && self)
            return TDetailTitleAction::CancelAtOnce;
        return TDetailTitleAction::None;
    }
    // The agency and delivery rules are not tested again here; BuildDetailTitleBarView applies
    // them before it offers Hide.
    if (AOrder.GetOrderType() == TOrdersOrderType::ootAcceptedOrder)
        return TDetailTitleAction::HidePopup;
    return TDetailTitleAction::None;
}

TDetailPageView BuildDetailPageView(const TOrder &AOrder, bool AReadOnly)
{
    TDetailPageView view;
    const TOrdersServeType serve = AOrder.GetServeType();
    const TOS status = AOrder.GetStatus();
    const TDelivery &current = AOrder.CurrentDelivery();
    view.OneDelivery = AOrder.Deliveries().isOnlyOneDelivery();
    if (view.OneDelivery) {
        view.ShowDeliveryInfo = serve == TOrdersServeType::ostDelivery && !current.IsEmpty();
        view.ShowNonDeliveryInfo =
            serve == TOrdersServeType::ostHall || serve == TOrdersServeType::ostPacking;
        view.ActionsWithDelivery = true;
        view.ShowRiderMessage = current.CanShowDeliveryMessage();
        view.ShowRequestDelivery = serve == TOrdersServeType::ostDelivery && AOrder.IsOpen()
                                   && current.GetDeliveryType() == TDT::ddtSelf;
    } else {
        // The flags of the single delivery keep their defaults, so the action bar works on no
        // delivery.
        view.ShowDeliveriesList = true;
    }

    bool extra = false;
    if (!AReadOnly && serve == TOrdersServeType::ostDelivery) {
        switch (AOrder.GetOrderType()) {
        case TOrdersOrderType::ootForOrder:
        case TOrdersOrderType::ootAcceptedOrder:
        case TOrdersOrderType::ootStoreOrder:
            extra = status != TOS::osCreated;
            break;
        // Unlike the types above, these get the extra button in osCreated too.
        case TOrdersOrderType::ootForDelivery:
        case TOrdersOrderType::ootAdminForDelivery:
            extra = true;
            break;
        default:
            break;
        }
    }
    if (extra) {
        // Example: an open order whose one delivery is in dsAssigned gets AdditionDelivery; once
        // it is no longer open, or while that delivery is in dsCreated, it gets Reorder.
        const bool addition =
            AOrder.Deliveries().Count() > 0
            && (serve == TOrdersServeType::ostDelivery || serve == TOrdersServeType::ostPacking)
            && current.GetStatus() != TDS::dsCreated && AOrder.IsOpen();
        view.ExtraButton =
            addition ? TDetailExtraButton::AdditionDelivery : TDetailExtraButton::Reorder;
    }
    view.ShowActions = !AReadOnly;
    return view;
}
