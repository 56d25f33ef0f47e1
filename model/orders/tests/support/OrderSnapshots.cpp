#include "OrderSnapshots.h"

namespace orders_test {

nlohmann::ordered_json OrderSnapshot(const TOrder &AOrder)
{
    nlohmann::ordered_json entry = AOrder.ToJson();
    entry["orderProceedAt"] = AOrder.GetOrderProceedAt();
    entry["currentDelivery"] = AOrder.CurrentDelivery().GetDeliveryId();
    entry["flags"] = {AOrder.Added(), AOrder.Edited(), AOrder.Deleted()};
    return entry;
}

std::string BoardSnapshot(const TOrderList &AList)
{
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const TOrder *order : AList)
        all.push_back(OrderSnapshot(*order));
    return all.dump();
}

} // namespace orders_test
