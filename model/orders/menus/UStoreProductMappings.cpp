/*
 * Links a store's items to their options and to their groups. A link holds the ids of both sides
 * and also its own copy of the linked option or group, which travels in JSON as an array of one
 * element. Both link types read, write and copy that embedded record through the same helpers,
 * after the base class has handled the plain fields. The lists build links by copying the given
 * record, so later changes to the original do not reach the link.
 */
#include "UStoreProductMappings.h"

#include <memory>
#include <type_traits>

namespace {

using json = nlohmann::ordered_json;

// Reads the first element of AJson[AKey] into ACopy when the key is present and not null. The
// copy's own result is not used; an empty array or another kind of value fails the reading.
bool ReadLinkedCopy(const json &AJson, const char *AKey, TFendixModelBase &ACopy)
{
    const auto it = AJson.find(AKey);
    // A reply without the linked record is still a good one; the copy is not touched here.
    if (it == AJson.end() || it->is_null())
        return true;
    if (!it->is_array() || it->empty())
        return false;
    // Elements after the first are ignored: of [A, B], A is read.
    ACopy.FromJson(it->front());
    return true;
}

json WithLinkedCopy(json ABase, const char *AKey, const TFendixModelBase &ACopy)
{
    // Writes the shape that ReadLinkedCopy expects, a one-element array. A base that is not an
    // object is returned as it is, since a string key would turn a null into an object and throw
    // on an array.
    if (ABase.is_object())
        ABase[AKey] = json::array({ACopy.ToJson()});
    return ABase;
}

// The base copy, then the linked copy from the source link's copy.
template <typename TLink>
bool CopyLink(TFendixModelBase &ATargetCopy, const TFendixModelBase &ASource, TAssignOp AAssignOp)
{
    // A source of another type has no linked copy to give. That counts as success, so the base
    // class's result decides.
    const auto *source = dynamic_cast<const TLink *>(&ASource);
    if (source == nullptr)
        return true;
    // Chosen at compile time because each link type has just one of the two accessors. A further
    // link type would land in the Group branch.
    if constexpr (std::is_same_v<TLink, TStoreProductOptionMapping>)
        return ATargetCopy.FromModel(source->Option(), AAssignOp);
    else
        return ATargetCopy.FromModel(source->Group(), AAssignOp);
}

} // namespace

// ---------------------------------------------------------------------------------------------

TStoreProductOptionMapping::TStoreProductOptionMapping() : TFendixModelBase(ModelClass()) {}

const TModelClass &TStoreProductOptionMapping::ModelClass()
{
    // The embedded option is not in this table, which is why FromJson, FromModel and ToJson are
    // overridden to carry it.
    static const TModelClass modelClass(
        QStringLiteral("UStoreProductOptionMappings.TStoreProductOptionMapping"),
        {
            {kStoreProductOptionMappingId, "storeProductOptionMappingId", TFieldType::ftInteger,
             TFieldFlag::fdIdentity | TFieldFlag::fdNotNull},
            {kStoreProductId, "storeProductId", TFieldType::ftInteger, TFieldFlag::fdNotNull},
            {kStoreProductOptionId, "storeProductOptionId", TFieldType::ftInteger,
             TFieldFlag::fdNotNull},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime,
             TFieldFlag::fdNotNull | TFieldFlag::fdJsonIgnore},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime, TFieldFlag::fdJsonIgnore},
        });
    return modelClass;
}

bool TStoreProductOptionMapping::FromJson(const json &AJson)
{
    const bool result = TFendixModelBase::FromJson(AJson);
    // The linked copy is read first in this expression so that it is filled even when the base
    // fields failed; with the operands swapped, a false result would skip it.
    return ReadLinkedCopy(AJson, "storeProductOptions", FOption) && result;
}

bool TStoreProductOptionMapping::FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp)
{
    // Here a base copy that returns false does stop the work, and the option stays as it was.
    return TFendixModelBase::FromModel(AModel, AAssignOp)
           && CopyLink<TStoreProductOptionMapping>(FOption, AModel, AAssignOp);
}

nlohmann::ordered_json TStoreProductOptionMapping::ToJson() const
{
    // Uses the same key as FromJson, so a written link can be read back with its option.
    return WithLinkedCopy(TFendixModelBase::ToJson(), "storeProductOptions", FOption);
}

// ---------------------------------------------------------------------------------------------

TStoreProductGroupMapping::TStoreProductGroupMapping() : TFendixModelBase(ModelClass()) {}

const TModelClass &TStoreProductGroupMapping::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UStoreProductGroupMappings.TStoreProductGroupMapping"),
        {
            {kStoreProductGroupMappingId, "storeProductGroupMappingId", TFieldType::ftInteger,
             TFieldFlag::fdIdentity | TFieldFlag::fdNotNull},
            {kStoreProductGroupId, "storeProductGroupId", TFieldType::ftInteger,
             TFieldFlag::fdNotNull},
            {kStoreProductId, "storeProductId", TFieldType::ftInteger, TFieldFlag::fdNotNull},
            {kSort, "sort", TFieldType::ftInteger, TFieldFlag::fdNotNull},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime,
             TFieldFlag::fdNotNull | TFieldFlag::fdJsonIgnore},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime, TFieldFlag::fdJsonIgnore},
        });
    return modelClass;
}

bool TStoreProductGroupMapping::FromJson(const json &AJson)
{
    const bool result = TFendixModelBase::FromJson(AJson);
    // As with the option link, the group is read even when the base fields failed, and either
    // failure makes the result false.
    return ReadLinkedCopy(AJson, "storeProductGroups", FGroup) && result;
}

bool TStoreProductGroupMapping::FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp)
{
    // The group is copied after the base fields, and just when those were accepted.
    return TFendixModelBase::FromModel(AModel, AAssignOp)
           && CopyLink<TStoreProductGroupMapping>(FGroup, AModel, AAssignOp);
}

nlohmann::ordered_json TStoreProductGroupMapping::ToJson() const
{
    return WithLinkedCopy(TFendixModelBase::ToJson(), "storeProductGroups", FGroup);
}

// ---------------------------------------------------------------------------------------------

void TStoreProductOptionMappingList::AddOption(int AProductId, const TStoreProductOption &AOption)
{
    // The link is filled before the list gets it, and the unique_ptr frees it if a step before
    // release() throws. Duplicates are not checked, so adding the same option twice gives two
    // links.
    auto link = std::make_unique<TStoreProductOptionMapping>();
    link->SetStoreProductId(AProductId);
    // The id is stored in the link and again inside the copy, because the lookups below differ in
    // which of the two they compare.
    link->SetStoreProductOptionId(AOption.GetStoreProductOptionId());
    link->Option().FromModel(AOption, TAssignOp::aoCopy);
    AddItem(link.release());
}

void TStoreProductOptionMappingList::DeleteOption(const TStoreProductOption *AOption)
{
    for (int i = Count() - 1; i >= 0; --i) {
        TStoreProductOptionMapping *link = GetItem(i);
        // Compares addresses, not ids: AOption must be the copy inside a link of this list, such
        // as GetOption returns. An equal option held elsewhere, or null, deletes nothing.
        if (&link->Option() == AOption) {
            DeleteItem(link);
            return;
        }
    }
}

void TStoreProductOptionMappingList::DeleteOption(int AOptionId)
{
    // Removes all matching links, not just one. Going from the end keeps the indices still to
    // visit valid: with matches at 1 and 2, going forward could move the second to 1 and step over
    // it.
    for (int i = Count() - 1; i >= 0; --i) {
        TStoreProductOptionMapping *link = GetItem(i);
        if (link->Option().GetStoreProductOptionId() == AOptionId)
            DeleteItem(link);
    }
}

TStoreProductOption *TStoreProductOptionMappingList::GetOption(int AOptionId) const
{
    for (TStoreProductOptionMapping *link : *this) {
        // Matches the link's own id field, whereas HasOption looks at the copy's id; AddOption
        // gives both the same value. The result points into the link, so edits to it change the
        // link's copy.
        if (link->GetStoreProductOptionId() == AOptionId)
            return &link->Option();
    }
    return nullptr;
}

bool TStoreProductOptionMappingList::HasOption(int AOptionId) const
{
    for (const TStoreProductOptionMapping *link : *this) {
        if (link->Option().GetStoreProductOptionId() == AOptionId)
            return true;
    }
    return false;
}

void TStoreProductGroupMappingList::AddGroup(int AProductId, const TStoreProductGroup &AGroup)
{
    // Built like an option link, without a check for duplicates. The link's own sort is not set
    // here; the copied group brings just its own.
    auto link = std::make_unique<TStoreProductGroupMapping>();
    link->SetStoreProductId(AProductId);
    link->SetStoreProductGroupId(AGroup.GetStoreProductGroupId());
    link->Group().FromModel(AGroup, TAssignOp::aoCopy);
    AddItem(link.release());
}

bool TStoreProductGroupMappingList::HasGroup(int AGroupId) const
{
    for (const TStoreProductGroupMapping *link : *this) {
        // Looks at the id in the copied group, not at the link's storeProductGroupId.
        if (link->Group().GetStoreProductGroupId() == AGroupId)
            return true;
    }
    return false;
}
