#pragma once

// The decisions of an order's creation from a new-order sheet, apart from its windows: which
// operation creates the sheet, whether the agency is asked first, when a reorder may no longer
// be made, what a refusal shows, and what the caller-ID order's log line carries. GUI thread
// only (no state).

#include "UTypes.Base.h"
#include "UTypes.Orders.h"

#include <QString>

#include <nlohmann/json.hpp>

struct TGqlErrors;
class TOrder;

// The server operation that creates a sheet.
enum class TCreationRoute : int {
    crDeliveryOrder,
    crDeliveryReorder,
    crPackingOrder,
    crPackingReorder
};
[[nodiscard]] TCreationRoute CreationRoute(bool APacking, TOrdersReorderType AReorderType);
[[nodiscard]] bool IsPackingRoute(TCreationRoute ARoute);
[[nodiscard]] bool IsReorderRoute(TCreationRoute ARoute);

// Only an agency delivery is checked with the agency before its creation.
[[nodiscard]] bool CreationNeedsPreCheck(TCreationRoute ARoute, TDeliveriesDeliveryType AType);
// A failed check stops the creation only when the agency wants an extra charge the store has
// not agreed to; any other failure is left to the delivery request to report.
[[nodiscard]] bool CreationPreCheckStops(const TGqlErrors &AErrors);
// Until when a reorder of AParent may be made: the last status that ended it (finished, or
// cancelled) and three hours; 0 when it has not ended.
[[nodiscard]] TDateTime ReorderLimitOf(const TOrder &AParent);
// A reorder past its limit (ALimit 0: none) may no longer be made.
[[nodiscard]] bool ReorderLimitPassed(TDateTime ALimit, TDateTime ANow);

// What a refused creation shows: the cannot-reorder popup (the parent may not be reordered any
// more), else a warning toast of the locale key ToastKey.
struct TCreationRefusal
{
    bool CannotReorder = false;
    QString ToastKey;
};
[[nodiscard]] TCreationRefusal CreationRefusal(const TGqlErrors &AErrors, bool APacking);

// The data of the log line of a created caller-ID order: ids, the phone (masked by the log's
// scrubber), the delivery type and whether the store kept the caller's address. Never an address or
// the order itself.
[[nodiscard]] nlohmann::ordered_json CidOrderLogData(const TOrder &ACreated,
                                                     const QString &ACidRoadAddress,
                                                     const QString &ACidJibunAddress,
                                                     const QString &ACidAddressDetail,
                                                     TDeliveriesDeliveryType AType);
