#pragma once

// A store's links to order platforms, read with the store (TStore owns the list): which
// platform, which store of that platform, whether the link is active and whether the platform
// store takes orders; the look-ups the pages use and the operations that search, create, change
// and pause links and obtain coupling codes. GUI thread.

#include "UFendixModel.Bases.h"
#include "UTypes.Accounts.h"
#include "UTypes.Model.h"

#include <QString>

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

    // The last coupling code issued for this link and when it expires (local time); empty and 0
    // until one was asked for.
    [[nodiscard]] QString CouplingCode() const { return FCoupingCode; }
    [[nodiscard]] TDateTime ExpiredTime() const { return FExpiredTime; }

    // The three link mutations: "isSuccess" true (any case) completes, reading the link back from
    // the reply's "orderAgencyStore" when it carries one; otherwise the error callback, with one
    // error whose code is the reply's "reason" when it gives one.
    void CreateOrderAgencyHalvoDeliveryMappingAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                                    TOnQueryErrorRef AOnError);
    void RequestOrderAgencyStoreMappingAsync(int AStoreId, const QString &AOrderAgencyId,
                                             const QString &AOrderAgencyStoreId,
                                             const QString &AOwnerPhone,
                                             TAgencyMappingStatus AMappingStatus,
                                             TOnQueryCompletedRef AOnCompleted,
                                             TOnQueryErrorRef AOnError);
    void UpdateStoreMappingStatusToOrderAgencyAsync(int AStoreId, const QString &AOrderAgencyId,
                                                    const QString &AOrderAgencyStoreId,
                                                    TAgencyMappingStatus AMappingStatus,
                                                    TOnQueryCompletedRef AOnCompleted,
                                                    TOnQueryErrorRef AOnError);
    // A reply without "couplingCode" is an error; the expiry ("expiredTime", Unix ms as text or
    // number) is truncated to whole milliseconds.
    void GenerateCouplingCodeAsync(int AStoreId, const QString &AOrderAgencyId,
                                   TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);

private:
    QString FCoupingCode;
    TDateTime FExpiredTime = 0;
};

class TOrderAgencyStoreList : public TFendixModelList<TOrderAgencyStore>
{
public:
    using TFendixModelList<TOrderAgencyStore>::Exists;
    // Every look-up compares the platform id exactly.
    // A link of that platform, whatever its status.
    [[nodiscard]] bool Exists(const QString &AOrderAgencyId) const;
    // A link of that platform whose status is DONE.
    [[nodiscard]] bool ExistsIntegrated(const QString &AOrderAgencyId) const;
    [[nodiscard]] int CountMappingDone(const QString &AOrderAgencyId) const;
    // The first link whose platform store id is AOrderAgencyStoreId, else nullptr.
    [[nodiscard]] TOrderAgencyStore *GetOrderAgencyStore(const QString &AOrderAgencyStoreId) const;
    // The first link of the platform, else nullptr.
    [[nodiscard]] TOrderAgencyStore *
    GetOrderAgencyStoreByOrderAgencyId(const QString &AOrderAgencyId) const;

    // The platform's stores found for the business number and owner name; the list reads
    // itself from the reply.
    void RequestStoresFromOrderAgencyAsync(int AStoreId, const QString &AOrderAgencyId,
                                           const QString &ABusinessNumber,
                                           const QString &ABusinessName,
                                           TOnQueryCompletedRef AOnCompleted,
                                           TOnQueryErrorRef AOnError);
};
