#pragma once

// The options chosen with an order line. GUI thread only (a fresh record may be filled on any
// thread).

#include "UFendixModel.Bases.h"
#include "UTypes.Orders.h"

class TStoreProductOption;

class TOrderProductOption : public TFendixModelBase
{
public:
    static constexpr bool kRecyclable = true;
    enum : int {
        kOrderProductOptionId,
        kOrderProductId,
        kGroup,
        kName,
        kUnitPrice,
        kQuantity,
        kStoreProductOptionId,
        kCreatedAt,
        kUpdatedAt,
        kFieldCount
    };

    TOrderProductOption();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] int GetOrderProductOptionId() const { return GetInt(kOrderProductOptionId); }
    void SetOrderProductOptionId(int AValue) { SetInt(kOrderProductOptionId, AValue); }
    [[nodiscard]] int GetOrderProductId() const { return GetInt(kOrderProductId); }
    void SetOrderProductId(int AValue) { SetInt(kOrderProductId, AValue); }
    // The option's group name.
    [[nodiscard]] QString GetGroup() const { return GetString(kGroup); }
    void SetGroup(const QString &AValue) { SetString(kGroup, AValue); }
    [[nodiscard]] QString GetName() const { return GetString(kName); }
    void SetName(const QString &AValue) { SetString(kName, AValue); }
    [[nodiscard]] std::int64_t GetUnitPrice() const { return GetInt64(kUnitPrice); }
    void SetUnitPrice(std::int64_t AValue) { SetInt64(kUnitPrice, AValue); }
    [[nodiscard]] int GetQuantity() const { return GetInt(kQuantity); }
    void SetQuantity(int AValue) { SetInt(kQuantity, AValue); }
    [[nodiscard]] int GetStoreProductOptionId() const { return GetInt(kStoreProductOptionId); }
    void SetStoreProductOptionId(int AValue) { SetInt(kStoreProductOptionId, AValue); }
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    void SetCreatedAt(TDateTime AValue) { SetDateTime(kCreatedAt, AValue); }
    [[nodiscard]] TDateTime GetUpdatedAt() const { return GetDateTime(kUpdatedAt); }
    void SetUpdatedAt(TDateTime AValue) { SetDateTime(kUpdatedAt, AValue); }

    // Same ids, group, name, unit price, quantity and store option id.
    [[nodiscard]] bool Equals(const TObject *AObj) const;
};

// ARight is a list of the same class with as many visible records, equal pairwise in order.
template <typename TList>
[[nodiscard]] bool RecordListsEqual(const TList &ALeft, const TObject *ARight)
{
    const auto *right = dynamic_cast<const TList *>(ARight);
    if (right == nullptr || right->Count() != ALeft.Count())
        return false;
    for (int i = 0; i < ALeft.Count(); ++i) {
        if (!ALeft.GetItem(i)->Equals(right->GetItem(i)))
            return false;
    }
    return true;
}

class TOrderProductOptionList : public TFendixModelList<TOrderProductOption>
{
public:
    // Deletes the first option line of that store option; false when there is none.
    bool DeleteFromStoreProductOption(int AStoreProductOptionId);
    [[nodiscard]] bool ExistFromStoreProductOption(int AStoreProductOptionId) const;
    // One more unit of a menu option: the first option line of that option gets quantity + 1,
    // else a new line (quantity 1, the option's name and price) is added. The owning line's
    // total follows.
    TOrderProductOption *AddFromStoreProductOption(const TStoreProductOption &AStoreProductOption);
    // Same number of visible lines, equal pairwise in order.
    [[nodiscard]] bool Equals(const TObject *AObj) const { return RecordListsEqual(*this, AObj); }
};
