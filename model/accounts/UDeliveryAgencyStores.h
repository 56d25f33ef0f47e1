#pragma once

// A store's contracts with delivery agencies, read with the store (TStore owns the list). Each
// contract owns the store's deposit at the agency, the agency's delivery condition, the
// withdrawal account of the deposit and the call centre's hub phone; the list answers which
// contract of an agency is active (DONE-mapped) and loads conditions and deposits for all of
// them at once. GUI thread only.

#include "UDeliveryAgencyCallCenterHubPhones.h"
#include "UDeliveryAgencyStoreWithdrawalAccounts.h"
#include "UDeliveryConditions.h"
#include "UFendixModel.Bases.h"
#include "UStoreDeposits.h"

#include <QStringList>

#include <vector>

class TDeliveryAgencyStore : public TFendixModelBase
{
public:
    enum : int {
        kDeliveryAgencyStoreId,
        kDeliveryAgencyId,
        kStoreId,
        kMappingStatus,
        kCreatedAt,
        kUpdatedAt,
        kDeletedAt,
        kFieldCount
    };

    TDeliveryAgencyStore();
    ~TDeliveryAgencyStore() override;
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] QString GetDeliveryAgencyStoreId() const
    {
        return GetString(kDeliveryAgencyStoreId);
    }
    void SetDeliveryAgencyStoreId(const QString &AValue)
    {
        SetString(kDeliveryAgencyStoreId, AValue);
    }
    [[nodiscard]] QString GetDeliveryAgencyId() const { return GetString(kDeliveryAgencyId); }
    void SetDeliveryAgencyId(const QString &AValue) { SetString(kDeliveryAgencyId, AValue); }
    [[nodiscard]] int GetStoreId() const { return GetInt(kStoreId); }
    void SetStoreId(int AValue) { SetInt(kStoreId, AValue); }
    [[nodiscard]] TAgencyMappingStatus GetMappingStatus() const
    {
        return GetEnum<TAgencyMappingStatus>(kMappingStatus);
    }
    void SetMappingStatus(TAgencyMappingStatus AValue) { SetEnum(kMappingStatus, AValue); }
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    void SetCreatedAt(TDateTime AValue) { SetDateTime(kCreatedAt, AValue); }
    [[nodiscard]] TDateTime GetUpdatedAt() const { return GetDateTime(kUpdatedAt); }
    [[nodiscard]] TDateTime GetDeletedAt() const { return GetDateTime(kDeletedAt); }

    // The children exist as long as the contract.
    [[nodiscard]] TStoreDeposit &StoreDeposit() { return FStoreDeposit; }
    [[nodiscard]] const TStoreDeposit &StoreDeposit() const { return FStoreDeposit; }
    [[nodiscard]] TDeliveryCondition &DeliveryCondition() { return FDeliveryCondition; }
    [[nodiscard]] const TDeliveryCondition &DeliveryCondition() const { return FDeliveryCondition; }
    [[nodiscard]] TDeliveryAgencyStoreWithdrawalAccount &WithdrawalAccount()
    {
        return FWithdrawalAccount;
    }
    [[nodiscard]] const TDeliveryAgencyStoreWithdrawalAccount &WithdrawalAccount() const
    {
        return FWithdrawalAccount;
    }
    [[nodiscard]] TDeliveryAgencyCallCenterHubPhone &DeliveryAgencyCallCenterHubPhone()
    {
        return FDeliveryAgencyCallCenterHubPhone;
    }
    [[nodiscard]] const TDeliveryAgencyCallCenterHubPhone &DeliveryAgencyCallCenterHubPhone() const
    {
        return FDeliveryAgencyCallCenterHubPhone;
    }

    // The condition's or the deposit's error code is "MAINTENANCE_TIME".
    [[nodiscard]] bool IsMaintenanceTime() const;

    // Copies the fields, then the deposit, the condition and the withdrawal account; false at
    // the first failure. The hub phone is not copied.
    bool FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp) override;
    void Clear() override;

private:
    TStoreDeposit FStoreDeposit;
    TDeliveryCondition FDeliveryCondition;
    TDeliveryAgencyStoreWithdrawalAccount FWithdrawalAccount;
    TDeliveryAgencyCallCenterHubPhone FDeliveryAgencyCallCenterHubPhone;
};

// A non-owning list of contracts that sorts by a field's value (quicksort: equal keys may swap).
class TDeliveryAgencyStoreReferList : public std::vector<TDeliveryAgencyStore *>
{
public:
    void Sort(const QString &ASortFieldName, bool AAscend);
};

class TDeliveryAgencyStoreList : public TFendixModelList<TDeliveryAgencyStore>
{
public:
    // The first contract with that agency whose mapping is DONE (the active one), else nullptr.
    [[nodiscard]] TDeliveryAgencyStore *
    GetDeliveryAgencyStore(const QString &ADeliveryAgencyId) const;
    // Some contract with that agency has one of the mapping statuses.
    [[nodiscard]] bool HasDeliveryAgencyStore(const QString &ADeliveryAgencyId,
                                              TAgencyMappingStatuses AStatuses) const;
    // The contract a withdrawal goes to: the active one; else the only PAUSED one; else nullptr.
    [[nodiscard]] TDeliveryAgencyStore *
    GetDeliveryAgencyForWithdraw(const QString &ADeliveryAgencyId) const;
    // Number of DONE contracts.
    [[nodiscard]] int ActiveCount() const;
    // The distinct agency ids, in order of first appearance.
    [[nodiscard]] QStringList DeliveryAgencyIds() const;
    // "marvento", "sennit", "qorvan", then the others; each group by creation time.
    void SortDeliveryAgency();

    // Reads the delivery conditions (one agency, or all when ADeliveryAgencyId is empty); each
    // row goes to the condition of every DONE contract of its agency. A failed request puts its
    // first error into the condition of every DONE contract (and clears the others').
    void LoadDeliveryConditionAsync(int AStoreId, const QString &ADeliveryAgencyId,
                                    TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    // The same for the deposits; a failed request changes no deposit.
    void LoadStoreDepositAsync(int AStoreId, const QString &ADeliveryAgencyId,
                               TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);

    // Hands each row of a condition or deposit reply to the DONE contracts of its agency. Only
    // contracts of AStoreId, the store the rows were read for, take them (0: any): the list may
    // hold another store's contracts by the time the reply comes (the current store is one
    // record a store switch copies into). A row that cannot be read raises before any contract
    // changed.
    void DistributeConditionRows(const nlohmann::ordered_json &ARows, int AStoreId = 0);
    void DistributeDepositRows(const nlohmann::ordered_json &ARows, int AStoreId = 0);
    // What a failed condition load does to the conditions (of AStoreId's contracts, as above).
    void ApplyConditionLoadFailure(const TGqlErrors &AErrors, int AStoreId = 0);

private:
    template <typename TRead>
    void DistributeRows(const nlohmann::ordered_json &ARows, int AStoreId, TRead ARead);
    void LoadRowsAsync(const QString &AQueryId, const QString &ALabel, int AStoreId,
                       const QString &ADeliveryAgencyId, bool AConditions,
                       TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
};
