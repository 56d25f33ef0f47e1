/*
 * Keeps a menu item together with its option links and group links, and reads, saves and deletes
 * it on the server. Loading, copying, clearing and discarding cover the item's own fields and both
 * link lists, and a change in either list makes the item count as edited. A save writes the own
 * fields, the chosen group id and the option links; the group links themselves are not written.
 * The list class searches loaded items and reads many with optional filters.
 */
#include "UStoreProducts.h"

#include "UJsonUtils.h"
#include "URecordOperations.h"

namespace {

using json = nlohmann::ordered_json;

// Replaces AList from AJson[AKey] after emptying it; absent or null leaves it empty. A value
// that is not an array, or a link that cannot be read, fails the reading.
template <typename TList> bool ReadLinkList(const json &AJson, const char *AKey, TList &AList)
{
    // Emptied before the key is looked up, so that JSON without the key cannot leave links from an
    // earlier reading behind.
    AList.ClearList();
    const auto it = AJson.find(AKey);
    if (it == AJson.end() || it->is_null())
        return true;
    if (!it->is_array())
        return false;
    // An exception from a link becomes a false result, so FromJson reports bad links the same way
    // as links that are not an array.
    try {
        return AList.FromJson(*it);
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

TStoreProduct::TStoreProduct() : TFendixModelBase(ModelClass()) {}

const TModelClass &TStoreProduct::ModelClass()
{
    // The type is stored as text (ftString) and turned into the enum by GetProductType on each
    // call.
    static const TModelClass modelClass(
        QStringLiteral("UStoreProducts.TStoreProduct"),
        {
            {kStoreProductId, "storeProductId", TFieldType::ftInteger,
             TFieldFlag::fdIdentity | TFieldFlag::fdNotNull},
            {kStoreId, "storeId", TFieldType::ftInteger, TFieldFlag::fdNotNull},
            {kCategoryId, "categoryId", TFieldType::ftInteger, TFieldFlag::fdNotNull},
            {kName, "name", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kPrice, "price", TFieldType::ftInteger, TFieldFlag::fdNotNull | TFieldFlag::fdInt64},
            {kType, "type", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime,
             TFieldFlag::fdNotNull | TFieldFlag::fdJsonIgnore},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime, TFieldFlag::fdJsonIgnore},
        });
    return modelClass;
}

TStoreProductType TStoreProduct::GetProductType() const
{
    return ServerEnum<TStoreProductType>(FieldAt(kType), "TStoreProduct.type");
}

bool TStoreProduct::GetEdited() const
{
    // UpdateStoreProductAsync relies on this: if only an option link was added, the base class
    // alone would report no change and the save would be skipped.
    return TFendixModelBase::GetEdited() || FOptionMappings.GetEdited()
           || FGroupMappings.GetEdited();
}

bool TStoreProduct::FromJson(const json &AJson)
{
    bool result = TFendixModelBase::FromJson(AJson);
    // ReadLinkList clears too, but it is skipped when the own fields fail. Clearing here as well
    // keeps old links from staying beside a failed reading; the same holds for the group links
    // below.
    FOptionMappings.ClearList();
    if (result)
        result = ReadLinkList(AJson, "storeProductOptionMappings", FOptionMappings);
    FGroupMappings.ClearList();
    if (result)
        result = ReadLinkList(AJson, "storeProductGroupMappings", FGroupMappings);
    return result;
}

bool TStoreProduct::FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp)
{
    if (!TFendixModelBase::FromModel(AModel, AAssignOp))
        return false;
    const auto *other = dynamic_cast<const TStoreProduct *>(&AModel);
    // A source of another class has no links to give: the base assignment counts as success and
    // both link lists stay as they are.
    if (other == nullptr)
        return true;
    try {
        // The option links go first and a failure there skips the group links. The own fields are
        // already assigned by then, so false does not mean that the item is unchanged. FGroupId is
        // not copied.
        return FOptionMappings.FromModel(other->FOptionMappings, AAssignOp)
               && FGroupMappings.FromModel(other->FGroupMappings, AAssignOp);
    } catch (const std::exception &) {
        return false;
    }
}

nlohmann::ordered_json TStoreProduct::ToJson() const
{
    json result = TFendixModelBase::ToJson();
    // Adding a key to a null would turn it into an object, and on any other non-object it would
    // throw, so such a result is passed on untouched.
    if (!result.is_object())
        return result;
    result["storeProductOptionMappings"] = FOptionMappings.ToJson();
    result["storeProductGroupMappings"] = FGroupMappings.ToJson();
    return result;
}

void TStoreProduct::Clear()
{
    FOptionMappings.ClearList();
    FGroupMappings.ClearList();
    TFendixModelBase::Clear();
    // FGroupId is a plain member outside the field table, so the base Clear cannot reset it.
    FGroupId = 0;
}

void TStoreProduct::DiscardChanges()
{
    // Both link lists must be discarded too, or GetEdited could stay true after the own fields are
    // restored. FGroupId keeps its value here, unlike in Clear.
    TFendixModelBase::DiscardChanges();
    FOptionMappings.DiscardChanges();
    FGroupMappings.DiscardChanges();
}

void TStoreProduct::ReadStoreProductAsync(int AProductId, TOnQueryCompletedRef AOnCompleted,
                                          TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        MakeOrderOperation(TGqlOperationKind::gokQuery, QStringLiteral("storeProduct.gql"),
                           QStringLiteral("TStoreProduct.ReadAsync"));
    // The id is a top-level variable here, not part of a "where" filter, and the reply goes
    // straight to the record reader instead of being unpacked from an array.
    SetJsonPathValue(op.Variables, QStringLiteral("id"), AProductId);
    RunGqlOperationAsync(this, op, TGqlReadResult(RecordReader(*this, FReplies)),
                         std::move(AOnCompleted), std::move(AOnError));
}

void TStoreProduct::WriteSaveInput(json &AVariables) const
{
    SetJsonPathValue(AVariables, QStringLiteral("input.categoryId"), GetCategoryId());
    SetJsonPathValue(AVariables, QStringLiteral("input.name"), GetName());
    SetPath(AVariables, "input.price", GetPrice());
    SetJsonPathValue(AVariables, QStringLiteral("input.type"), EnumToWire(GetProductType()));
    // Zero or a negative group id leaves the key out of the input altogether.
    if (FGroupId > 0)
        SetJsonPathValue(AVariables, QStringLiteral("input.storeProductGroupId"), FGroupId);
    // The complete current set of links, never a difference.
    if (!FOptionMappings.IsEmpty()) {
        // Each entry takes the link's own storeProductOptionId, not the id inside its option copy.
        // Links to options 3 and 8 give [{"storeProductOptionId":3},{"storeProductOptionId":8}].
        json options = json::array();
        for (const TStoreProductOptionMapping *link : FOptionMappings)
            options.push_back({{"storeProductOptionId", link->GetStoreProductOptionId()}});
        SetJsonPathArray(AVariables, QStringLiteral("input.options"), std::move(options));
    }
}

void TStoreProduct::UpdateStoreProductAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                            TOnQueryErrorRef AOnError)
{
    const bool create = Added();
    // GetEdited covers the links here, so a change of links alone is sent. A change of FGroupId
    // alone is not, and completes at once inside this call.
    if (!create && !GetEdited()) {
        if (AOnCompleted)
            AOnCompleted(this);
        return;
    }
    TGqlOperation op =
        MakeOrderOperation(TGqlOperationKind::gokMutation,
                           create ? QStringLiteral("createStoreProductAndMapping.gql")
                                  : QStringLiteral("updateStoreProductAndMapping.gql"),
                           QStringLiteral("TStoreProduct.UpdateStoreProductAsync"));
    // Only creation uses AStoreId; an update is addressed by the item's id. WriteSaveInput then
    // adds the part common to both.
    if (create)
        SetJsonPathValue(op.Variables, QStringLiteral("input.storeId"), AStoreId);
    else
        SetJsonPathValue(op.Variables, QStringLiteral("where.storeProductId"), GetStoreProductId());
    WriteSaveInput(op.Variables);
    RunGqlOperationAsync(this, op, TGqlReadResult(RecordReader(*this, FReplies)),
                         std::move(AOnCompleted), std::move(AOnError));
}

void TStoreProduct::DeleteStoreProductAsync(TOnQueryCompletedRef AOnCompleted,
                                            TOnQueryErrorRef AOnError)
{
    TGqlOperation op = MakeOrderOperation(TGqlOperationKind::gokMutation,
                                          QStringLiteral("deleteStoreProductAndMapping.gql"),
                                          QStringLiteral("TStoreProduct.DeleteStoreProductAsync"));
    SetJsonPathValue(op.Variables, QStringLiteral("where.storeProductId"), GetStoreProductId());
    RunGqlOperationAsync(this, op,
                         ConfirmedReply(op, QStringLiteral("DELETE_STORE_PRODUCT_FAILED"),
                                        [this] { MarkDeleted(); }),
                         std::move(AOnCompleted), std::move(AOnError));
}

TStoreProduct *TStoreProductList::GetStoreProduct(int AProductId) const
{
    // Returns the list's own element, not a copy. It searches only what is loaded and sends no
    // request.
    for (TStoreProduct *product : *this) {
        if (product->GetStoreProductId() == AProductId)
            return product;
    }
    return nullptr;
}

void TStoreProductList::ReadStoreProductsAsync(int AStoreId, const QList<int> &AStoreProductIds,
                                               int ACategoryId, int AStoreProductGroupId,
                                               const QStringList &ASortFields,
                                               const std::vector<bool> &AAscends,
                                               TOnQueryCompletedRef AOnReadCompleted,
                                               TOnQueryErrorRef AOnReadError)
{
    // The only operation in this class pair that names its host, kHostPresenterReadonly; the
    // others leave that argument to its default.
    TGqlOperation op = MakeOrderOperation(
        TGqlOperationKind::gokQuery, QStringLiteral("storeProducts.gql"),
        QStringLiteral("TStoreProductList.ReadStoreProductsAsync"), kHostPresenterReadonly);
    // No ids means no filter on ids, not an empty result.
    if (!AStoreProductIds.isEmpty())
        SetJsonPathIntegerArray(op.Variables, QStringLiteral("where.storeProductId"),
                                AStoreProductIds);
    SetJsonPathValue(op.Variables, QStringLiteral("where.storeId"), AStoreId);
    // Zero or less means any category, and likewise any group below. Category 5 with group 0 sends
    // storeId and categoryId 5 and no group filter.
    if (ACategoryId > 0)
        SetJsonPathValue(op.Variables, QStringLiteral("where.categoryId"), ACategoryId);
    if (AStoreProductGroupId > 0)
        SetJsonPathValue(op.Variables, QStringLiteral("where.storeProductGroupId"),
                         AStoreProductGroupId);
    // Fields "name" and "price" with the single direction true ask for name ascending, then price
    // descending. Without fields no order is requested.
    if (!ASortFields.isEmpty())
        SetJsonPathArray(op.Variables, QStringLiteral("orderOption"),
                         OrderOptionArray(ASortFields, AAscends, "asc", "desc"));
    RunGqlOperationAsync(this, op, TGqlReadResult(ListReader(*this, FReplies)),
                         std::move(AOnReadCompleted), std::move(AOnReadError));
}
