/*
 * Declares a record whose columns are reached by enum index through the base class, while its two
 * child lists and the previous status are members of their own beside those columns. Typed
 * accessors turn a column into a C++ type and hold no state. Edits are made with the setters and
 * then sent by UpdateStoreAsync, whose variables come from UpdateVariables; reads come in a
 * callback form and a form that returns a bool. The list type adds lookup by store ID and a search
 * by business number and phone.
 */
#pragma once

// A store as the server knows it, with its links to order platforms and its delivery agency
// contracts, and its server operations. GUI thread only (records take no lock).

#include "UDeliveryAgencyStores.h"
#include "UFendixModel.Bases.h"
#include "UOrderAgencyStores.h"

#include <QString>
#include <QStringList>

#include <vector>

class TStore : public TFendixModelBase
{
public:
    // Column indices for the accessors below, counted from kStoreId = 0 to kDeletedAt = 21, which
    // makes kFieldCount 22. A new column belongs before kFieldCount, or that value no longer
    // equals the number of columns.
    enum : int {
        kStoreId,
        kName,
        kPhone,
        kJibunAddress,
        kRoadAddress,
        kDetailAddress,
        kLocation,
        kProductPrepareTime,
        kOwnerName,
        kOwnerPhone,
        kBusinessNumber,
        kStoreType,
        kStatus,
        kManageOrderAgencyId,
        kCountryOfOrigin,
        kIsTaxFreePayPriceApplied,
        kIsCancelableAfterAllocation,
        kPurchaseType,
        kSaleType,
        kCreatedAt,
        kUpdatedAt,
        kDeletedAt,
        kFieldCount
    };

    TStore();
    ~TStore() override;
    // Static, so that the column table can be had before there is an object: the other records in
    // these files pass theirs to the base constructor.
    [[nodiscard]] static const TModelClass &ModelClass();

    // Fields.
    [[nodiscard]] int GetStoreId() const { return GetInt(kStoreId); }
    // An ID of 0 stands for no store: TUser::GetCurrentStore gives nullptr while its store has
    // that ID.
    void SetStoreId(int AValue) { SetInt(kStoreId, AValue); }
    [[nodiscard]] QString GetName() const { return GetString(kName); }
    void SetName(const QString &AValue) { SetString(kName, AValue); }
    [[nodiscard]] QString GetPhone() const { return GetString(kPhone); }
    void SetPhone(const QString &AValue) { SetString(kPhone, AValue); }
    [[nodiscard]] QString GetJibunAddress() const { return GetString(kJibunAddress); }
    void SetJibunAddress(const QString &AValue) { SetString(kJibunAddress, AValue); }
    [[nodiscard]] QString GetRoadAddress() const { return GetString(kRoadAddress); }
    void SetRoadAddress(const QString &AValue) { SetString(kRoadAddress, AValue); }
    [[nodiscard]] QString GetDetailAddress() const { return GetString(kDetailAddress); }
    void SetDetailAddress(const QString &AValue) { SetString(kDetailAddress, AValue); }
    [[nodiscard]] TCoordinate GetLocation() const { return GetCoordinate(kLocation); }
    void SetLocation(const TCoordinate &AValue) { SetCoordinate(kLocation, AValue); }
    [[nodiscard]] int GetProductPrepareTime() const { return GetInt(kProductPrepareTime); }
    void SetProductPrepareTime(int AValue) { SetInt(kProductPrepareTime, AValue); }
    [[nodiscard]] QString GetOwnerName() const { return GetString(kOwnerName); }
    void SetOwnerName(const QString &AValue) { SetString(kOwnerName, AValue); }
    [[nodiscard]] QString GetOwnerPhone() const { return GetString(kOwnerPhone); }
    void SetOwnerPhone(const QString &AValue) { SetString(kOwnerPhone, AValue); }
    [[nodiscard]] QString GetBusinessNumber() const { return GetString(kBusinessNumber); }
    void SetBusinessNumber(const QString &AValue) { SetString(kBusinessNumber, AValue); }
    [[nodiscard]] TStoreType GetStoreType() const { return GetEnum<TStoreType>(kStoreType); }
    void SetStoreType(TStoreType AValue) { SetEnum(kStoreType, AValue); }
    [[nodiscard]] TStoresStatus GetStatus() const { return GetEnum<TStoresStatus>(kStatus); }
    void SetStatus(TStoresStatus AValue) { SetEnum(kStatus, AValue); }
    // This column has a getter but no typed setter here, as have the three timestamps below, so an
    // edit form has no accessor to change it with.
    [[nodiscard]] QString GetManageOrderAgencyId() const { return GetString(kManageOrderAgencyId); }
    [[nodiscard]] QString GetCountryOfOrigin() const { return GetString(kCountryOfOrigin); }
    void SetCountryOfOrigin(const QString &AValue) { SetString(kCountryOfOrigin, AValue); }
    [[nodiscard]] bool GetIsTaxFreePayPriceApplied() const
    {
        return GetBool(kIsTaxFreePayPriceApplied);
    }
    void SetIsTaxFreePayPriceApplied(bool AValue) { SetBool(kIsTaxFreePayPriceApplied, AValue); }
    [[nodiscard]] bool GetIsCancelableAfterAllocation() const
    {
        return GetBool(kIsCancelableAfterAllocation);
    }
    void SetIsCancelableAfterAllocation(bool AValue)
    {
        SetBool(kIsCancelableAfterAllocation, AValue);
    }
    [[nodiscard]] TStorePurchaseType GetPurchaseType() const
    {
        return GetEnum<TStorePurchaseType>(kPurchaseType);
    }
    void SetPurchaseType(TStorePurchaseType AValue) { SetEnum(kPurchaseType, AValue); }
    [[nodiscard]] TStoreSaleType GetSaleType() const { return GetEnum<TStoreSaleType>(kSaleType); }
    void SetSaleType(TStoreSaleType AValue) { SetEnum(kSaleType, AValue); }
    // TDateTime counts days, with the time of day as the fraction, so adding 0.5 moves a moment by
    // twelve hours. Comparing two of them exactly calls for rounding first, as
    // TSurtaxList::IsValidPeriod does.
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    [[nodiscard]] TDateTime GetUpdatedAt() const { return GetDateTime(kUpdatedAt); }
    [[nodiscard]] TDateTime GetDeletedAt() const { return GetDateTime(kDeletedAt); }

    // The status when the last read of the store was started; ssNone after Clear.
    [[nodiscard]] TStoresStatus PrevStatus() const { return FPrevStatus; }
    // Gives out the store's own list, not a copy: changes made through the reference change this
    // store, and the reference must not outlive it.
    [[nodiscard]] TOrderAgencyStoreList &OrderAgencyStores() { return FOrderAgencyStores; }
    [[nodiscard]] const TOrderAgencyStoreList &OrderAgencyStores() const
    {
        return FOrderAgencyStores;
    }
    [[nodiscard]] TDeliveryAgencyStoreList &DeliveryAgencyStores() { return FDeliveryAgencyStores; }
    [[nodiscard]] const TDeliveryAgencyStoreList &DeliveryAgencyStores() const
    {
        return FDeliveryAgencyStores;
    }
    [[nodiscard]] bool IsDeliveryAgencyTypeStore() const;

    // Record operations.
    void Clear() override;
    // The child lists and FPrevStatus have no index in the enum, so code that works by column does
    // not reach them. That is why the record operations are overridden; a further member outside
    // the enum has to be considered in each of them.
    bool FromJson(const json &AJson) override;
    // TUser::SetCurrentStore uses this with aoCopy to fill its own store object, so the current
    // store keeps its address while its content changes.
    bool FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp) override;

    // Managed by itself ("self") or by a Brisdeck agency.
    [[nodiscard]] bool IsRoadShop() const;
    [[nodiscard]] QString GetAddress(TAddressType AType) const;
    // The first word of the address (the province).
    [[nodiscard]] QString GetSiDo() const;
    // The DONE-mapped contract of "marvento", else "sennit", else "qorvan"; nullptr otherwise.
    [[nodiscard]] TDeliveryAgencyStore *ActiveDeliveryAgencyStore() const;

    // Server operations (GUI thread).
    void ReadStoreAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    // The counterpart without callbacks: the outcome is the return value, and AContent is an
    // output.
    bool ReadStore(int AStoreId, QString &AContent);
    // Takes no values of its own: set the edited fields on this record first, since they are what
    // UpdateVariables gathers.
    void UpdateStoreAsync(TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    void TransferMarventoStoreAsync(const QString &ADistributorId, const QString &AStoreCode,
                                    TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    // The agency account service: its password grant and the account's store. The store itself
    // is not changed; the caller gets the access token, or the store's JSON text.
    void ReadMarventoAccessTokenAsync(const QString &ALoginId, const QString &APassword,
                                      TOnRestApiCompletedRef AOnCompleted,
                                      TOnRestApiErrorRef AOnError);
    // Needs the access token that ReadMarventoAccessTokenAsync hands to its caller, so the two
    // calls run one after the other, this one no earlier than the first one's completion.
    void ReadMarventoStoreAsync(const QString &AAccessToken, TOnRestApiCompletedRef AOnCompleted,
                                TOnRestApiErrorRef AOnError);

    // The variables UpdateStoreAsync sends (only the edited fields); null when nothing is edited.
    [[nodiscard]] json UpdateVariables() const;

private:
    // Kept apart from the kStatus column so that both values are at hand after a read:
    // PrevStatus() gives the earlier status and GetStatus() the present one, and a difference
    // between them shows a change.
    TStoresStatus FPrevStatus = TStoresStatus::ssNone;
    // Both lists are held by value, so they are created and destroyed with the store and the
    // accessors need no null check.
    TOrderAgencyStoreList FOrderAgencyStores;
    TDeliveryAgencyStoreList FDeliveryAgencyStores;
};

class TStoreList : public TFendixModelList<TStore>
{
public:
    using TFendixModelList<TStore>::Exists;
    // Declaring this overload would hide the base class's Exists functions; the using line above
    // keeps them callable beside it.
    [[nodiscard]] bool Exists(int AStoreId) const;
    // A const list still gives out a record that can be changed, so constness of the list does not
    // protect the stores in it.
    [[nodiscard]] TStore *GetStore(int AStoreId) const;

    // SearchVariables below takes the same five inputs and is static, so the variables can be
    // examined without a list and without a request. Its ordered_json result keeps keys in the
    // order they were inserted.
    void ReadStoresByBusinessNumberAndPhoneAsync(
        TStoresStatus AStatus, const QString &ABusinessNumber, const QString &APhone,
        const QStringList &AOrderOptions, const std::vector<bool> &AAscend,
        TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    // The variables of that read.
    [[nodiscard]] static nlohmann::ordered_json
    SearchVariables(TStoresStatus AStatus, const QString &ABusinessNumber, const QString &APhone,
                    const QStringList &AOrderOptions, const std::vector<bool> &AAscend);
};
