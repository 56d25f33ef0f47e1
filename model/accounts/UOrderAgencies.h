#pragma once

// The catalogue of order channels (order platforms, point-of-sale and kiosk programs, head
// offices, the store itself): read from the server and completed from the local agency table.
// GUI thread only.

#include "UAgenciesDataHandlers.h"
#include "UFendixModel.Bases.h"

class TOrderAgency : public TFendixModelBase, public TAgencyLook
{
public:
    enum : int {
        kOrderAgencyId,
        kOrderAgencyName,
        kOrderAgencyRejectTime,
        kReservedOrderDisplayTime,
        kOrderAgencyPhone,
        kIsClientMappable,
        kIsManageStoreOnOff,
        kCreatedAt,
        kUpdatedAt,
        kFieldCount
    };

    // Minutes an order waits for acceptance when the channel gives none.
    static constexpr int kDefaultRejectTime = 5;

    TOrderAgency();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] QString GetOrderAgencyId() const { return GetString(kOrderAgencyId); }
    void SetOrderAgencyId(const QString &AValue) { SetString(kOrderAgencyId, AValue); }
    [[nodiscard]] QString GetOrderAgencyName() const { return GetString(kOrderAgencyName); }
    void SetOrderAgencyName(const QString &AValue) { SetString(kOrderAgencyName, AValue); }
    // Minutes an order of this channel may wait for acceptance; 5 when the field is 0 or empty.
    [[nodiscard]] int GetOrderAgencyRejectTime() const;
    void SetOrderAgencyRejectTime(int AValue) { SetInt(kOrderAgencyRejectTime, AValue); }
    // Minutes between a reserved order's proceed time and its wished drop time.
    [[nodiscard]] int GetReservedOrderDisplayTime() const
    {
        return GetInt(kReservedOrderDisplayTime);
    }
    void SetReservedOrderDisplayTime(int AValue) { SetInt(kReservedOrderDisplayTime, AValue); }
    [[nodiscard]] QString GetOrderAgencyPhone() const { return GetString(kOrderAgencyPhone); }
    void SetOrderAgencyPhone(const QString &AValue) { SetString(kOrderAgencyPhone, AValue); }
    [[nodiscard]] bool GetIsClientMappable() const { return GetBool(kIsClientMappable); }
    void SetIsClientMappable(bool AValue) { SetBool(kIsClientMappable, AValue); }
    [[nodiscard]] bool GetIsManageStoreOnOff() const { return GetBool(kIsManageStoreOnOff); }
    void SetIsManageStoreOnOff(bool AValue) { SetBool(kIsManageStoreOnOff, AValue); }
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    void SetCreatedAt(TDateTime AValue) { SetDateTime(kCreatedAt, AValue); }
    [[nodiscard]] TDateTime GetUpdatedAt() const { return GetDateTime(kUpdatedAt); }
    void SetUpdatedAt(TDateTime AValue) { SetDateTime(kUpdatedAt, AValue); }

    void Clear() override;
};

class TOrderAgencyList : public TFendixModelList<TOrderAgency>, public TAgencyCatalogue
{
public:
    TOrderAgencyList();
    ~TOrderAgencyList() override;

    // Clears the records and Loaded; the logos stay.
    void ClearList() override;

    // The start-up read: the server's list completed by the local agency table, or the local
    // table alone when the read fails. Blocks until the reply is in. True when the server list
    // was read.
    bool Initialize();
    // The same without waiting (GUI thread): the list ends as Initialize leaves it, then
    // ADone(whether the server's list was read).
    void InitializeAsync(std::function<void(bool ALoaded)> ADone);

    // Synchronous read of the server's list (replaces the content). Exactly one callback runs;
    // the result is whether the list was read.
    bool ReadOrderAgencies(const TOnQueryCompletedRef &AOnCompleted,
                           const TOnQueryErrorRef &AOnError);
    // The same, asynchronous and without touching Loaded; the reply is read only while a user is
    // signed in. No local merge.
    void ReadOrderAgenciesAsync(TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);

    using TFendixModelList<TOrderAgency>::Exists;
    // A visible record with exactly this id (case-sensitive).
    [[nodiscard]] bool Exists(const QString &AOrderAgencyId) const;
    // The first record with exactly this id, else the first "unknown" record, else nullptr.
    [[nodiscard]] TOrderAgency *GetOrderAgency(const QString &AOrderAgencyId) const;
};

// The program's order agency catalogue (created on first use).
[[nodiscard]] TOrderAgencyList &OrderAgencies();
