/*
 * Turns orders and deliveries into JSON or text, so that tests can compare two results by plain
 * equality. There are two depths. OrderSnapshot starts from the order's own JSON and adds derived
 * values, the change flags and the names of edited fields; BoardSnapshot collects these for a
 * whole list. WholeOrderSnapshot instead walks the raw child records and nests
 * WholeDeliverySnapshot for each delivery, so it also shows records that a normal count leaves
 * out.
 */
#include "OrderSnapshots.h"

namespace orders_test {

namespace {

// The fields of ARecord whose value is not their baseline, added to AOut as "name.field".
void AddEditedFields(const char *AName, const TFendixModelBase &ARecord, std::string &AOut)
{
    // Each name ends with a space and carries no record id. Two deliveries whose field "status" is
    // edited give "delivery.status delivery.status ", so only number and position tell them apart.
    for (const TField &field : ARecord.Fields()) {
        if (field.Edited())
            AOut += std::string(AName) + "." + field.FieldName().toStdString() + " ";
    }
}

template <typename TList>
void AddEditedFieldsOfList(const char *AName, const TList &AList, std::string &AOut)
{
    // The elements are dereferenced unchecked, so the list must not hold a null record.
    for (const auto *record : AList)
        AddEditedFields(AName, *record, AOut);
}

} // namespace

nlohmann::ordered_json OrderSnapshot(const TOrder &AOrder)
{
    // ordered_json keeps members in insertion order, so equal orders dump to equal text and new
    // keys added below follow those of ToJson.
    nlohmann::ordered_json entry = AOrder.ToJson();
    entry["orderProceedAt"] = AOrder.GetOrderProceedAt();
    entry["currentDelivery"] = AOrder.CurrentDelivery().GetDeliveryId();
    // Becomes an array in the fixed order added, edited, deleted, such as [true,false,false] for
    // an order with only the first flag set.
    entry["flags"] = {AOrder.Added(), AOrder.Edited(), AOrder.Deleted()};
    // Values that differ from their baseline, which the JSON does not show.
    std::string edited;
    AddEditedFields("order", AOrder, edited);
    AddEditedFieldsOfList("delivery", AOrder.Deliveries(), edited);
    // Runs after the deliveries' own fields, so the text lists those of all deliveries first and
    // then the children, delivery by delivery.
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

std::string WholeDeliverySnapshot(const TDelivery &ADelivery)
{
    std::string text = RecordSnapshot(ADelivery);
    text += " statuses " + RawRecordsSnapshot(ADelivery.DeliveryStatuses());
    text += " messages " + RawRecordsSnapshot(ADelivery.DeliveryMessages());
    text += " charges [";
    for (const TExtraCharge &charge : ADelivery.ExtraCharges())
        text += charge.ChargeType.toStdString() + " " + std::to_string(charge.Charge) + ";";
    text += "] last message {" + RecordSnapshot(ADelivery.LastMessage()) + "}";
    return text;
}

std::string WholeOrderSnapshot(const TOrder &AOrder)
{
    std::string text = RecordSnapshot(AOrder);
    text += "\ndeliveries [" + std::to_string(AOrder.Deliveries().Count()) + " of "
            + std::to_string(AOrder.Deliveries().RawCount()) + ":";
    // Walks by raw index, so records missing from Count are still written. With Count 2 and
    // RawCount 3 the heading reads "2 of 3" and three blocks follow.
    for (int i = 0; i < AOrder.Deliveries().RawCount(); ++i)
        text += "{" + WholeDeliverySnapshot(*AOrder.Deliveries().GetRawItem(i)) + "}";
    text += "]\nproducts [" + std::to_string(AOrder.OrderProducts().Count()) + " of "
            + std::to_string(AOrder.OrderProducts().RawCount()) + ":";
    for (int i = 0; i < AOrder.OrderProducts().RawCount(); ++i) {
        const TOrderProduct &product = *AOrder.OrderProducts().GetRawItem(i);
        text += "{" + RecordSnapshot(product) + " options "
                + RawRecordsSnapshot(product.OrderProductOptions()) + "}";
    }
    text += "]\nstatuses " + RawRecordsSnapshot(AOrder.OrderStatuses());
    text += "\npayments " + RawRecordsSnapshot(AOrder.Payments());
    text += "\nnotifications " + RawRecordsSnapshot(AOrder.OrderPreparedNotificationHistories());
    text += "\ntimelines " + RawRecordsSnapshot(AOrder.OrderTimelines());
    text += "\nquote {" + RecordSnapshot(AOrder.PreDeliveryPossible()) + " charges "
            + RawRecordsSnapshot(AOrder.PreDeliveryPossible().ExtraCharges()) + " error "
            + std::to_string(AOrder.PreDeliveryPossible().IsError()) + "}";
    text += "\ndrop address {" + RecordSnapshot(AOrder.GetOrderDropAddress()) + "}";
    text += "\nreorder {" + RecordSnapshot(AOrder.ReorderRelation()) + "}";
    // Values are told apart by position alone: an empty address still leaves its "|", so the later
    // ones do not shift.
    text += "\nlocal " + AOrder.CacheFileName().toStdString() + "|"
            + std::to_string(AOrder.IsCidOrder()) + "|" + AOrder.CidRoadAddress().toStdString()
            + "|" + AOrder.CidJibunAddress().toStdString() + "|"
            + AOrder.CidAddressDetail().toStdString() + "|"
            + std::to_string(static_cast<int>(AOrder.AddressSearchType())) + "|"
            + std::to_string(AOrder.IsPreOrder()) + "|" + std::to_string(AOrder.IsProcessing());
    // Written in full and not just by id, so a current delivery whose content differs from the
    // record in the list shows up.
    text += "\ncurrent delivery {" + WholeDeliverySnapshot(AOrder.CurrentDelivery()) + "}";
    return text;
}

std::string BoardSnapshot(const TOrderList &AList)
{
    // Starting from an explicit array makes an empty list dump as "[]" and not as "null".
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const TOrder *order : AList)
        all.push_back(OrderSnapshot(*order));
    return all.dump();
}

} // namespace orders_test
