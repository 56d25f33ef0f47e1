#pragma once

// A store's links to order platforms, read with the store (TStore owns the list). The store
// administration adds the look-ups and operations of the links.

#include "UFendixModel.Bases.h"
#include "UTypes.Accounts.h"

class TOrderAgencyStore : public TFendixModelBase
{
public:
    enum : int {
        kOrderAgencyId,
        kOrderAgencyStoreId,
        kStoreId,
        kOrderAgencyStoreName,
        kIsOpened,
        kMappingStatus,
        kCreatedAt,
        kUpdatedAt,
        kFieldCount
    };

    TOrderAgencyStore();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] QString GetOrderAgencyId() const { return GetString(kOrderAgencyId); }
    void SetOrderAgencyId(const QString &AValue) { SetString(kOrderAgencyId, AValue); }
    [[nodiscard]] QString GetOrderAgencyStoreId() const { return GetString(kOrderAgencyStoreId); }
    void SetOrderAgencyStoreId(const QString &AValue) { SetString(kOrderAgencyStoreId, AValue); }
    [[nodiscard]] int GetStoreId() const { return GetInt(kStoreId); }
    void SetStoreId(int AValue) { SetInt(kStoreId, AValue); }
    [[nodiscard]] QString GetOrderAgencyStoreName() const
    {
        return GetString(kOrderAgencyStoreName);
    }
    void SetOrderAgencyStoreName(const QString &AValue)
    {
        SetString(kOrderAgencyStoreName, AValue);
    }
    [[nodiscard]] bool GetIsOpened() const { return GetBool(kIsOpened); }
    void SetIsOpened(bool AValue) { SetBool(kIsOpened, AValue); }
    [[nodiscard]] TAgencyMappingStatus GetMappingStatus() const
    {
        return GetEnum<TAgencyMappingStatus>(kMappingStatus);
    }
    void SetMappingStatus(TAgencyMappingStatus AValue) { SetEnum(kMappingStatus, AValue); }
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    [[nodiscard]] TDateTime GetUpdatedAt() const { return GetDateTime(kUpdatedAt); }
};

class TOrderAgencyStoreList : public TFendixModelList<TOrderAgencyStore>
{
};
