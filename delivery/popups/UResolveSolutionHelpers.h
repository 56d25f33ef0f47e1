#pragma once

// The resolve guide's table of ways out: which options the guide offers for an order type, a
// delivery status and a cancel type. The table ships as the data resource "json_resolveSolutions":
//   {"resolve_solutions": [{"conditions": {"orderType": "FOR_ORDER", "deliveryStatus": "REJECTED",
//                                          "deliveryCancelType": "INVALID_ADDRESS"},
//                           "solutions": ["TFrameResolveDeliveryByModifyOrder", ...]}, ...]}
// Condition texts are wire strings; one that names no member of its enumeration stands for none
// (so an unknown cancel type matches deliveries without one). An entry without an order type, a
// status or a solution is left out. The first entry that matches all three conditions counts.
// GUI thread only (the resource loader and the locale tables are).

#include "UTypes.Orders.h"

#include <QString>
#include <QStringList>

#include <vector>

class TDelivery;
class TOrder;

// The option names the guide understands, in the order of the table's entries.
inline constexpr const char *kResolveByModifyOrder = "TFrameResolveDeliveryByModifyOrder";
inline constexpr const char *kResolveByRequestDelivery = "TFrameResolveDeliveryByRequestDelivery";
inline constexpr const char *kResolveByChangeToSelfDelivery =
    "TFrameResolveDeliveryByChangeToSelfDelivery";
inline constexpr const char *kResolveByCancelOrder = "TFrameResolveDeliveryByCancelOrder";
inline constexpr const char *kResolveByHideOrder = "TFrameResolveDeliveryByHideOrder";

struct TResolveSolution
{
    TOrdersOrderType FOrderType = TOrdersOrderType::ootNone;
    TDeliveriesStatus FDeliveryStatus = TDeliveriesStatus::dsNone;
    TDeliveriesCancelType FDeliveryCancelType = TDeliveriesCancelType::dctNone;
    // The options in the order they are offered.
    QStringList FFrameNames;
};

class TResolveSolutions final
{
public:
    // Reads the table from the program's resource. False when it could not be read whole (the
    // entries read before the fault stay).
    bool LoadSolutions();
    // The same from the table's text.
    bool LoadSolutionsFromText(const QString &AText);
    // The first entry for the order's type and the delivery's status and cancel type; null when
    // none matches.
    [[nodiscard]] const TResolveSolution *CheckSolutions(const TOrder &AOrder,
                                                         const TDelivery &ADelivery) const;
    [[nodiscard]] const TResolveSolution *CheckSolutions(TOrdersOrderType AOrderType,
                                                         TDeliveriesStatus AStatus,
                                                         TDeliveriesCancelType ACancelType) const;
    [[nodiscard]] const std::vector<TResolveSolution> &Items() const { return FItems; }

private:
    std::vector<TResolveSolution> FItems;
};
