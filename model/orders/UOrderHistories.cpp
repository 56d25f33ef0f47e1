/*
 * Reads the change histories of an order, each entry with the order's state before and after the
 * change. Those states arrive as JSON texts inside the JSON reply, so TOrderHistory::FromJson
 * hands each one to TOrderHistoryItem::FromJson, which parses it as a document of its own. The
 * records report unreadable input by returning false, while the list's reply handler works with
 * exceptions and empties the list when one passes through. A successful read ends with a sort.
 */
#include "UOrderHistories.h"

#include "UFendixModel.JsonStream.h"
#include "UJsonUtils.h"
#include "UReplyValues.h"

#include <memory>

namespace {

using json = nlohmann::ordered_json;

// Throws when the value is not an array, which TOrderHistoryItem::FromJson turns into false. Each
// element yields one charge, in the same order; a missing or null type or amount leaves that
// member at its TExtraCharge default.
TExtraCharges ReadSnapshotExtraCharges(const json &AArray)
{
    TExtraCharges charges;
    if (!AArray.is_array())
        throw EConvertError(QStringLiteral("extraCharges is not an array"));
    charges.reserve(static_cast<qsizetype>(AArray.size()));
    for (const json &element : AArray) {
        TExtraCharge charge;
        if (const json *type = ReplyValues::NonNullMember(element, "type"))
            charge.ChargeType = ReplyValues::Text(*type);
        if (const json *amount = ReplyValues::NonNullMember(element, "charge"))
            charge.Charge = ReplyValues::TextToInt(ReplyValues::Text(*amount));
        charges.push_back(charge);
    }
    return charges;
}

} // namespace

// ---------------------------------------------------------------------------------------------

TOrderHistoryItem::TOrderHistoryItem() : TFendixModelBase(ModelClass()) {}

// Every integer field here is an amount and carries fdInt64. maintenanceFee is text instead and is
// converted by GetMaintenanceFee. extraCharges has no entry, because FromJson reads it separately
// into FExtraCharges.
const TModelClass &TOrderHistoryItem::ModelClass()
{
    constexpr TFieldFlag id = TFieldFlag::fdIdentity;
    static const TModelClass modelClass(
        QStringLiteral("UOrderHistoryItems.TOrderHistoryItem"),
        {
            {kPickupWishAt, "pickupWishAt", TFieldType::ftDateTime, id},
            {kPickupExpectedAt, "pickupExpectedAt", TFieldType::ftDateTime, id},
            {kStoreDropExpectedAt, "storeDropExpectedAt", TFieldType::ftDateTime, id},
            {kCancelType, "cancelType", TFieldType::ftString, id},
            {kDropJibunAddress, "dropJibunAddress", TFieldType::ftString, id},
            {kDropRoadAddress, "dropRoadAddress", TFieldType::ftString, id},
            {kDropAddressDetail, "dropAddressDetail", TFieldType::ftString, id},
            {kDropWishAt, "dropWishAt", TFieldType::ftDateTime, id},
            {kIsReservation, "isReservation", TFieldType::ftBoolean, id},
            {kTotalDeliveryPrice, "totalDeliveryPrice", TFieldType::ftInteger,
             id | TFieldFlag::fdInt64},
            {kDeliveryPrice, "deliveryPrice", TFieldType::ftInteger, id | TFieldFlag::fdInt64},
            {kTotalExtraCharge, "totalExtraCharge", TFieldType::ftInteger,
             id | TFieldFlag::fdInt64},
            {kVATPrice, "VATPrice", TFieldType::ftInteger, id | TFieldFlag::fdInt64},
            {kMaintenanceFee, "maintenanceFee", TFieldType::ftString, id},
            {kCommission, "commission", TFieldType::ftInteger, id | TFieldFlag::fdInt64},
            {kTotalPayPrice, "totalPayPrice", TFieldType::ftInteger, id | TFieldFlag::fdInt64},
            {kActualPayPrice, "actualPayPrice", TFieldType::ftInteger, id | TFieldFlag::fdInt64},
            {kPrepaidPrice, "prepaidPrice", TFieldType::ftInteger, id | TFieldFlag::fdInt64},
            {kPaymentCashPrice, "paymentCashPrice", TFieldType::ftInteger,
             id | TFieldFlag::fdInt64},
            {kPaymentCardPrice, "paymentCardPrice", TFieldType::ftInteger,
             id | TFieldFlag::fdInt64},
            {kTaxFreePayPrice, "taxFreePayPrice", TFieldType::ftInteger, id | TFieldFlag::fdInt64},
            {kStoreOrderMemo, "storeOrderMemo", TFieldType::ftString, id},
            {kOrdererOrderMemo, "ordererOrderMemo", TFieldType::ftString, id},
            {kOrdererPhone, "ordererPhone", TFieldType::ftString, id},
            {kReceiverPhone, "receiverPhone", TFieldType::ftString, id},
            {kBuildingName, "buildingName", TFieldType::ftString, id},
        });
    return modelClass;
}

int TOrderHistoryItem::GetMaintenanceFee() const
{
    // " 1500 " gives 1500. Empty text, "12.5", "1,500" and a number too large for int all fail the
    // conversion and give 0, so a caller can't tell them from a fee of zero.
    bool ok = false;
    const int value = GetString(kMaintenanceFee).trimmed().toInt(&ok);
    return ok ? value : 0;
}

bool TOrderHistoryItem::FromJson(const json &AJson)
{
    // The snapshot has to be a JSON string; an object placed directly in the reply is refused. The
    // check also makes the get_ref below valid, which throws for another type.
    if (!AJson.is_string())
        return false;
    // The snapshot's numbers as it wrote them, as the reply's own are read.
    std::unique_ptr<const TLiteralJson> parsed;
    // A text that doesn't parse ends here, before any field has been read.
    try {
        parsed = std::make_unique<const TLiteralJson>(AJson.get_ref<const std::string &>());
    } catch (const std::exception &) {
        return false;
    }
    const json &snapshot = parsed->Value();
    if (!snapshot.is_object())
        return false;
    // Declared after parsed, so it is destroyed before the document it was given. It has to live
    // through both the base read and the extra charges, as both take their values from this
    // snapshot.
    const TJsonLiteralScope literals(*parsed);
    const bool result = TFendixModelBase::FromJson(snapshot);
    // A missing or null extraCharges leaves FExtraCharges as it was, so an item that is used again
    // needs Clear() first, as TOrderHistory::FromJson does.
    if (const json *charges = ReplyValues::NonNullMember(snapshot, "extraCharges")) {
        try {
            FExtraCharges = ReadSnapshotExtraCharges(*charges);
        } catch (const std::exception &) {
            // The base fields have been filled by now and stay so; the result alone tells the
            // caller that the snapshot is incomplete.
            return false;
        }
    }
    return result;
}

void TOrderHistoryItem::Clear()
{
    // The charges are kept outside the base's fields and must be emptied here, or a reused item
    // would show those of an earlier snapshot.
    TFendixModelBase::Clear();
    FExtraCharges.clear();
}

// ---------------------------------------------------------------------------------------------

TOrderHistory::TOrderHistory() : TFendixModelBase(ModelClass()) {}

const TModelClass &TOrderHistory::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UOrderHistories.TOrderHistory"),
        {
            {kEventName, "eventName", TFieldType::ftString,
             TFieldFlag::fdIdentity | TFieldFlag::fdNotNull},
            {kEditorType, "editorType", TFieldType::ftString},
            {kEditorName, "editorName", TFieldType::ftString},
            {kOrderAgencyId, "orderAgencyId", TFieldType::ftString},
            {kDeliveryAgencyId, "deliveryAgencyId", TFieldType::ftString},
            {kOrderId, "orderId", TFieldType::ftDouble, TFieldFlag::fdId},
            {kDeliveryId, "deliveryId", TFieldType::ftDouble, TFieldFlag::fdId},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime},
        });
    return modelClass;
}

TOrderChangeHistoryEventName TOrderHistory::GetEventName() const
{
    return ServerEnum<TOrderChangeHistoryEventName>(FieldAt(kEventName), "TOrderHistory.eventName");
}

TOrderHistoryEditorType TOrderHistory::GetEditorType() const
{
    return ServerEnum<TOrderHistoryEditorType>(FieldAt(kEditorType), "TOrderHistory.editorType");
}

bool TOrderHistory::FromJson(const json &AJson)
{
    // Both snapshots are cleared even when the base read fails, so neither keeps the state of an
    // earlier read. After a failure no further snapshot is read: a bad "before" leaves "after"
    // empty. A missing or null snapshot is no failure and just stays empty.
    bool result = TFendixModelBase::FromJson(AJson);
    for (auto [key, snapshot] : {std::pair{"before", &FBefore}, std::pair{"after", &FAfter}}) {
        snapshot->Clear();
        if (const json *value = ReplyValues::NonNullMember(AJson, key); value != nullptr && result)
            result = snapshot->FromJson(*value);
    }
    return result;
}

// ---------------------------------------------------------------------------------------------

void TOrderHistoryList::ReadOrderHistoriesAsync(int AStoreId, double AOrderId,
                                                TOnQueryCompletedRef AOnCompleted,
                                                TOnQueryErrorRef AOnError)
{
    TGqlOperation op = MakeOrderOperation(
        TGqlOperationKind::gokQuery, QStringLiteral("orderChangeHistories.gql"),
        QStringLiteral("TOrderHistoryList.ReadOrderHistoriesAsync"), kHostPresenterReadonly);
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.storeId"), AStoreId);
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.orderId"), AOrderId);
    RunGqlOperationAsync(
        this, op, TGqlReadResult([this, read = ListReader(*this, FReplies)](const json &AResult) {
            try {
                read(AResult);
            } catch (...) {
                // An unreadable history shows nothing rather than an earlier order's entries.
                ClearList();
                // Passed on after the clearing, so that the code running this handler still learns
                // of the failure; the sort below is then skipped.
                throw;
            }
            // The order of the entries comes from createdAt, so the order in which the reply lists
            // them doesn't matter.
            Sort(QStringLiteral("createdAt"), false);
        }),
        std::move(AOnCompleted), std::move(AOnError));
}
