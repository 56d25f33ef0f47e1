#pragma once

// The items of the store's own menu with their option and group links, and their server
// operations: read one, read many, save (create or update, links included) and delete. GUI
// thread only.

#include "UFendixModel.Bases.h"
#include "UOrderOperations.h"
#include "UStoreProductMappings.h"
#include "UTypes.Orders.h"

#include <QList>
#include <QStringList>

#include <vector>

class TStoreProduct : public TFendixModelBase
{
public:
    enum : int {
        kStoreProductId,
        kStoreId,
        kCategoryId,
        kName,
        kPrice,
        kType,
        kCreatedAt,
        kUpdatedAt,
        kFieldCount
    };

    TStoreProduct();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] int GetStoreProductId() const { return GetInt(kStoreProductId); }
    void SetStoreProductId(int AValue) { SetInt(kStoreProductId, AValue); }
    [[nodiscard]] int GetStoreId() const { return GetInt(kStoreId); }
    void SetStoreId(int AValue) { SetInt(kStoreId, AValue); }
    [[nodiscard]] int GetCategoryId() const { return GetInt(kCategoryId); }
    void SetCategoryId(int AValue) { SetInt(kCategoryId, AValue); }
    [[nodiscard]] QString GetName() const { return GetString(kName); }
    void SetName(const QString &AValue) { SetString(kName, AValue); }
    [[nodiscard]] std::int64_t GetPrice() const { return GetInt64(kPrice); }
    void SetPrice(std::int64_t AValue) { SetInt64(kPrice, AValue); }
    [[nodiscard]] TStoreProductType GetProductType() const;
    void SetProductType(TStoreProductType AValue) { SetEnum(kType, AValue); }
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    [[nodiscard]] TDateTime GetUpdatedAt() const { return GetDateTime(kUpdatedAt); }

    // The group the item is saved under (0: none). Set before saving; neither read nor
    // tracked: a change of it alone makes the record neither Added nor Edited.
    [[nodiscard]] int GroupId() const { return FGroupId; }
    void SetGroupId(int AValue) { FGroupId = AValue; }
    [[nodiscard]] TStoreProductOptionMappingList &OptionMappings() { return FOptionMappings; }
    [[nodiscard]] const TStoreProductOptionMappingList &OptionMappings() const
    {
        return FOptionMappings;
    }
    [[nodiscard]] TStoreProductGroupMappingList &GroupMappings() { return FGroupMappings; }
    [[nodiscard]] const TStoreProductGroupMappingList &GroupMappings() const
    {
        return FGroupMappings;
    }

    // Own fields changed, or a link added, edited or deleted.
    [[nodiscard]] bool GetEdited() const override;
    bool FromJson(const json &AJson) override;
    bool FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp) override;
    [[nodiscard]] json ToJson() const override;
    void Clear() override;
    void DiscardChanges() override;

    void ReadStoreProductAsync(int AProductId, TOnQueryCompletedRef AOnCompleted,
                               TOnQueryErrorRef AOnError);
    // Creates an Added item, updates an Edited one (with the complete set of option links);
    // anything else completes at once without a request.
    void UpdateStoreProductAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                 TOnQueryErrorRef AOnError);
    // Marks the item Deleted once the server confirmed the deletion; a refusal is
    // {"DELETE_STORE_PRODUCT_FAILED", reason} and leaves the record as it was.
    void DeleteStoreProductAsync(TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);

private:
    void WriteSaveInput(json &AVariables) const;

    TStoreProductOptionMappingList FOptionMappings;
    TStoreProductGroupMappingList FGroupMappings;
    int FGroupId = 0;
    TReplySequence FReplies;
};

class TStoreProductList : public TFendixModelList<TStoreProduct>
{
public:
    // The first visible item with that id; nullptr when none.
    [[nodiscard]] TStoreProduct *GetStoreProduct(int AProductId) const;
    // The store's items, filtered (ids, category and group when given) and sorted by
    // ASortFields ([field, "asc" | "desc"] pairs; a field without an AAscends entry descends).
    void ReadStoreProductsAsync(int AStoreId, const QList<int> &AStoreProductIds, int ACategoryId,
                                int AStoreProductGroupId, const QStringList &ASortFields,
                                const std::vector<bool> &AAscends,
                                TOnQueryCompletedRef AOnReadCompleted,
                                TOnQueryErrorRef AOnReadError);

private:
    TReplySequence FReplies;
};
