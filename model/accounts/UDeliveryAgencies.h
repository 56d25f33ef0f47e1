#pragma once

// The catalogue of delivery agencies ("marvento", "sennit", "qorvan", "self" and others): read
// from the server and completed from the local agency table. GUI thread only.

#include "UAgenciesDataHandlers.h"
#include "UFendixModel.Bases.h"

class TDeliveryAgency : public TFendixModelBase, public TAgencyLook
{
public:
    enum : int {
        kDeliveryAgencyId,
        kDeliveryAgencyName,
        kDeliveryAgencyOwnerName,
        kDeliveryAgencyBusinessNumber,
        kDeliveryAgencyPhone,
        kIsReservationPossible,
        kCreatedAt,
        kUpdatedAt,
        kFieldCount
    };

    TDeliveryAgency();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] QString GetDeliveryAgencyId() const { return GetString(kDeliveryAgencyId); }
    void SetDeliveryAgencyId(const QString &AValue) { SetString(kDeliveryAgencyId, AValue); }
    [[nodiscard]] QString GetDeliveryAgencyName() const { return GetString(kDeliveryAgencyName); }
    void SetDeliveryAgencyName(const QString &AValue) { SetString(kDeliveryAgencyName, AValue); }
    [[nodiscard]] QString GetDeliveryAgencyOwnerName() const
    {
        return GetString(kDeliveryAgencyOwnerName);
    }
    void SetDeliveryAgencyOwnerName(const QString &AValue)
    {
        SetString(kDeliveryAgencyOwnerName, AValue);
    }
    [[nodiscard]] QString GetDeliveryAgencyBusinessNumber() const
    {
        return GetString(kDeliveryAgencyBusinessNumber);
    }
    void SetDeliveryAgencyBusinessNumber(const QString &AValue)
    {
        SetString(kDeliveryAgencyBusinessNumber, AValue);
    }
    [[nodiscard]] QString GetDeliveryAgencyPhone() const { return GetString(kDeliveryAgencyPhone); }
    void SetDeliveryAgencyPhone(const QString &AValue) { SetString(kDeliveryAgencyPhone, AValue); }
    // The agency takes reserved deliveries.
    [[nodiscard]] bool GetIsReservationPossible() const { return GetBool(kIsReservationPossible); }
    void SetIsReservationPossible(bool AValue) { SetBool(kIsReservationPossible, AValue); }
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    void SetCreatedAt(TDateTime AValue) { SetDateTime(kCreatedAt, AValue); }
    [[nodiscard]] TDateTime GetUpdatedAt() const { return GetDateTime(kUpdatedAt); }
    void SetUpdatedAt(TDateTime AValue) { SetDateTime(kUpdatedAt, AValue); }

    void Clear() override;
};

class TDeliveryAgencyList : public TFendixModelList<TDeliveryAgency>, public TAgencyCatalogue
{
public:
    TDeliveryAgencyList();
    ~TDeliveryAgencyList() override;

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
    bool Read(const TOnQueryCompletedRef &AOnCompleted, const TOnQueryErrorRef &AOnError);
    // The same, asynchronous and without touching Loaded; the reply is read only while a user is
    // signed in. No local merge.
    void ReadAsync(TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);

    using TFendixModelList<TDeliveryAgency>::Exists;
    // A visible record with exactly this id (case-sensitive).
    [[nodiscard]] bool Exists(const QString &ADeliveryAgencyId) const;
    // The first record with exactly this id, else the first "unknown" record, else nullptr.
    [[nodiscard]] TDeliveryAgency *GetDeliveryAgency(const QString &ADeliveryAgencyId) const;
    [[nodiscard]] TDeliveryAgency *FromDeliveryAgencyId(const QString &ADeliveryAgencyId) const
    {
        return GetDeliveryAgency(ADeliveryAgencyId);
    }
};

// The program's delivery agency catalogue (created on first use).
[[nodiscard]] TDeliveryAgencyList &DeliveryAgencies();
