/*
 * Turns what is known of a sheet and of the server's answers into the decisions a creation acts
 * on. The packing mark and the reorder type give a route, the route with the delivery type tells
 * whether the agency is asked first, and the errors of an answer become a stop or something to
 * show. The reorder limit is worked out from the parent's status history, and the present time is
 * handed in for the comparison. The log data also reads the signed-in user.
 */
#include "UOrderCreationRules.h"

#include "UEnumWire.h"
#include "UOrders.h"
#include "USheetRules.h"
#include "UStringUtils.h"
#include "UTypes.Model.h"
#include "UUsers.h"

TCreationRoute CreationRoute(bool APacking, TOrdersReorderType AReorderType)
{
    // Any reorder type but ortNone makes a reorder; which one it is does not change the route.
    const bool reorder = AReorderType != TOrdersReorderType::ortNone;
    if (APacking)
        return reorder ? TCreationRoute::crPackingReorder : TCreationRoute::crPackingOrder;
    return reorder ? TCreationRoute::crDeliveryReorder : TCreationRoute::crDeliveryOrder;
}

bool IsPackingRoute(TCreationRoute ARoute)
{
    return ARoute == TCreationRoute::crPackingOrder || ARoute == TCreationRoute::crPackingReorder;
}

bool IsReorderRoute(TCreationRoute ARoute)
{
    return ARoute == TCreationRoute::crDeliveryReorder
           || ARoute == TCreationRoute::crPackingReorder;
}

bool CreationNeedsPreCheck(TCreationRoute ARoute, TDeliveriesDeliveryType AType)
{
    // The route is tested as well as the type, so a packing sheet skips the check even when
    // ddtAgency comes with it.
    return !IsPackingRoute(ARoute) && AType == TDeliveriesDeliveryType::ddtAgency;
}

bool CreationPreCheckStops(const TGqlErrors &AErrors)
{
    return AErrors.HasCode(QStringLiteral("EXTRA_CHARGE_NOT_ACCEPTED"));
}

TDateTime ReorderLimitOf(const TOrder &AParent)
{
    // The last status that ended the order, three hours on.
    const auto lastOf = [&AParent](TOrdersStatus AStatus) {
        // 0 stands for "no entry with this status". The whole history is searched, so its order
        // does not matter and a status entered twice counts by its later time.
        TDateTime last = 0;
        for (const TOrderStatus *status : AParent.OrderStatuses())
            if (status->GetStatus() == AStatus)
                last = std::max(last, status->GetChangedAt());
        return last;
    };
    // TDateTime counts in days, so three hours are 0.125: an order finished at 10:00 has its limit
    // at 13:00.
    constexpr TDateTime kThreeHours = 3.0 / 24.0;
    const TOrdersStatus status = AParent.GetStatus();
    // The present status picks the entry that counts: an order finished first and cancelled later
    // is measured from the cancellation. Without a matching entry the result falls through to 0,
    // no limit.
    if (status == TOrdersStatus::osFinished)
        if (const TDateTime finished = lastOf(TOrdersStatus::osFinished); finished > 0)
            return finished + kThreeHours;
    if (status == TOrdersStatus::osCanceled)
        if (const TDateTime canceled = lastOf(TOrdersStatus::osCanceled); canceled > 0)
            return canceled + kThreeHours;
    return 0;
}

bool ReorderLimitPassed(TDateTime ALimit, TDateTime ANow)
{
    // The limit's own moment is still in time; only a later one has passed it.
    return ALimit > 0 && ANow > ALimit;
}

TCreationRefusal CreationRefusal(const TGqlErrors &AErrors, bool APacking)
{
    // Tested first, so it wins when the answer carries several codes.
    if (AErrors.HasCode(QStringLiteral("NOT_ALLOW_ORDER_MASKED")))
        return {true, {}};
    // For a packing order this code gets the general text below.
    if (!APacking && AErrors.HasCode(QStringLiteral("INVALID_ADDRESS")))
        return {false, QStringLiteral("messages.deliveryRejected.INVALID_ADDRESS")};
    return {false, QStringLiteral("errors.orders.cannot-create")};
}

nlohmann::ordered_json CidOrderLogData(const TOrder &ACreated, const QString &ACidRoadAddress,
                                       const QString &ACidJibunAddress,
                                       const QString &ACidAddressDetail,
                                       TDeliveriesDeliveryType AType)
{
    // May be nullptr; the line is then written with zero ids and an empty login.
    const TUser *user = CurrentUser();
    // Whether the order went to the address the caller-ID lookup gave: the one thing of the
    // addresses worth knowing later, without the addresses themselves.
    const bool keptAddress =
        ACidRoadAddress.trimmed() == ACreated.GetDropRoadAddress().trimmed()
        && ACidJibunAddress.trimmed() == ACreated.GetDropJibunAddress().trimmed()
        && ACidAddressDetail.trimmed() == ACreated.GetDropAddressDetail().trimmed();
    return nlohmann::ordered_json{
        {"user",
         {{"userId", user != nullptr ? user->GetUserId() : 0},
          {"loginId", user != nullptr ? user->GetLoginId().toStdString() : std::string()},
          {"storeId", user != nullptr ? user->CurrentStoreId() : 0}}},
        {"cidOrder",
         {{"orderId", ACreated.GetOrderId()},
          {"ordererPhone",
           StringUtil().AsSeparatedPhoneNumber(DigitsOf(ACreated.GetOrdererPhone())).toStdString()},
          {"deliveryType", std::string(EnumToWireView(AType))},
          {"keptCallerAddress", keptAddress}}}};
}
