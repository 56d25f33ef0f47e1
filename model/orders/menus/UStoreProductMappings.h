#pragma once

// The links of a menu item to its options and to the groups that show it. Each link owns a copy
// of the linked option or group (in JSON a one-element array under "storeProductOptions" or
// "storeProductGroups"). GUI thread only.

#include "UFendixModel.Bases.h"
#include "UStoreProductGroups.h"
#include "UStoreProductOptions.h"

class TStoreProductOptionMapping : public TFendixModelBase
{
public:
    enum : int {
        kStoreProductOptionMappingId,
        kStoreProductId,
        kStoreProductOptionId,
        kCreatedAt,
        kUpdatedAt,
        kFieldCount
    };

    TStoreProductOptionMapping();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] int GetStoreProductOptionMappingId() const
    {
        return GetInt(kStoreProductOptionMappingId);
    }
    void SetStoreProductOptionMappingId(int AValue)
    {
        SetInt(kStoreProductOptionMappingId, AValue);
    }
    [[nodiscard]] int GetStoreProductId() const { return GetInt(kStoreProductId); }
    void SetStoreProductId(int AValue) { SetInt(kStoreProductId, AValue); }
    [[nodiscard]] int GetStoreProductOptionId() const { return GetInt(kStoreProductOptionId); }
    void SetStoreProductOptionId(int AValue) { SetInt(kStoreProductOptionId, AValue); }
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    [[nodiscard]] TDateTime GetUpdatedAt() const { return GetDateTime(kUpdatedAt); }

    // The linked option's copy.
    [[nodiscard]] TStoreProductOption &Option() { return FOption; }
    [[nodiscard]] const TStoreProductOption &Option() const { return FOption; }

    // The link's fields, then the option from the first element of "storeProductOptions" when
    // present and not null; an empty array, or a value that is not an array, fails the reading.
    bool FromJson(const json &AJson) override;
    bool FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp) override;
    [[nodiscard]] json ToJson() const override;

private:
    TStoreProductOption FOption;
};

class TStoreProductGroupMapping : public TFendixModelBase
{
public:
    enum : int {
        kStoreProductGroupMappingId,
        kStoreProductGroupId,
        kStoreProductId,
        kSort,
        kCreatedAt,
        kUpdatedAt,
        kFieldCount
    };

    TStoreProductGroupMapping();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] int GetStoreProductGroupMappingId() const
    {
        return GetInt(kStoreProductGroupMappingId);
    }
    void SetStoreProductGroupMappingId(int AValue) { SetInt(kStoreProductGroupMappingId, AValue); }
    [[nodiscard]] int GetStoreProductGroupId() const { return GetInt(kStoreProductGroupId); }
    void SetStoreProductGroupId(int AValue) { SetInt(kStoreProductGroupId, AValue); }
    [[nodiscard]] int GetStoreProductId() const { return GetInt(kStoreProductId); }
    void SetStoreProductId(int AValue) { SetInt(kStoreProductId, AValue); }
    // The item's place inside the group.
    [[nodiscard]] int GetSort() const { return GetInt(kSort); }
    void SetSort(int AValue) { SetInt(kSort, AValue); }
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    [[nodiscard]] TDateTime GetUpdatedAt() const { return GetDateTime(kUpdatedAt); }

    // The linked group's copy.
    [[nodiscard]] TStoreProductGroup &Group() { return FGroup; }
    [[nodiscard]] const TStoreProductGroup &Group() const { return FGroup; }

    // As the option link, with "storeProductGroups".
    bool FromJson(const json &AJson) override;
    bool FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp) override;
    [[nodiscard]] json ToJson() const override;

private:
    TStoreProductGroup FGroup;
};

class TStoreProductOptionMappingList : public TFendixModelList<TStoreProductOptionMapping>
{
public:
    // Adds an Added link of AProductId to a copy of AOption.
    void AddOption(int AProductId, const TStoreProductOption &AOption);
    // Removes the last visible link that owns this very option object; nothing when none.
    void DeleteOption(const TStoreProductOption *AOption);
    // Removes every visible link whose option copy has that id.
    void DeleteOption(int AOptionId);
    // The option copy of the first visible link whose own storeProductOptionId is AOptionId.
    [[nodiscard]] TStoreProductOption *GetOption(int AOptionId) const;
    // A visible link's option copy has that id.
    [[nodiscard]] bool HasOption(int AOptionId) const;
};

class TStoreProductGroupMappingList : public TFendixModelList<TStoreProductGroupMapping>
{
public:
    // Adds an Added link of AProductId to a copy of AGroup (its sort left empty).
    void AddGroup(int AProductId, const TStoreProductGroup &AGroup);
    // A visible link's group copy has that id.
    [[nodiscard]] bool HasGroup(int AGroupId) const;
};
