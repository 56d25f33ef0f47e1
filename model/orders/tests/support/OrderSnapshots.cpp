#include "OrderSnapshots.h"

namespace orders_test {

namespace {

// The fields of ARecord whose value is not their baseline, added to AOut as "name.field".
void AddEditedFields(const char *AName, const TFendixModelBase &ARecord, std::string &AOut)
{
    for (const TField &field : ARecord.Fields()) {
        if (field.Edited())
            AOut += std::string(AName) + "." + field.FieldName().toStdString() + " ";
    }
}

template <typename TList>
void AddEditedFieldsOfList(const char *AName, const TList &AList, std::string &AOut)
{
    for (const auto *record : AList)
        AddEditedFields(AName, *record, AOut);
}

} // namespace

nlohmann::ordered_json OrderSnapshot(const TOrder &AOrder)
{
    nlohmann::ordered_json entry = AOrder.ToJson();
    entry["orderProceedAt"] = AOrder.GetOrderProceedAt();
    entry["currentDelivery"] = AOrder.CurrentDelivery().GetDeliveryId();
    entry["flags"] = {AOrder.Added(), AOrder.Edited(), AOrder.Deleted()};
    // Values that differ from their baseline, which the JSON does not show.
    std::string edited;
    AddEditedFields("order", AOrder, edited);
    AddEditedFieldsOfList("delivery", AOrder.Deliveries(), edited);
    for (const TDelivery *delivery : AOrder.Deliveries()) {
        AddEditedFieldsOfList("deliveryStatus", delivery->DeliveryStatuses(), edited);
        AddEditedFieldsOfList("deliveryMessage", delivery->DeliveryMessages(), edited);
    }
    AddEditedFieldsOfList("product", AOrder.OrderProducts(), edited);
    for (const TOrderProduct *product : AOrder.OrderProducts())
        AddEditedFieldsOfList("option", product->OrderProductOptions(), edited);
    AddEditedFieldsOfList("status", AOrder.OrderStatuses(), edited);
    AddEditedFieldsOfList("payment", AOrder.Payments(), edited);
    AddEditedFields("quote", AOrder.PreDeliveryPossible(), edited);
    AddEditedFields("dropAddress", AOrder.GetOrderDropAddress(), edited);
    AddEditedFields("reorder", AOrder.ReorderRelation(), edited);
    entry["editedFields"] = edited;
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
