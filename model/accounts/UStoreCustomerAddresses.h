#pragma once

// The address the store last delivered to for a customer's phone number, as the server keeps
// it, and the list the main window holds of them. GUI thread only; a caller keeps the record
// alive until one of the operation's callbacks has run.

#include "UFendixModel.Bases.h"

#include <nlohmann/json.hpp>

class TStoreCustomerAddress : public TFendixModelBase
{
public:
    enum : int {
        kStoreCustomerAddressId,
        kStoreId,
        kPhone,
        kJibunAddress,
        kRoadAddress,
        kDetailAddress,
        kBuildingName,
        kLocation,
        kFieldCount
    };

    TStoreCustomerAddress();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] double GetStoreCustomerAddressId() const
    {
        return GetDouble(kStoreCustomerAddressId);
    }
    void SetStoreCustomerAddressId(double AValue) { SetDouble(kStoreCustomerAddressId, AValue); }
    [[nodiscard]] int GetStoreId() const { return GetInt(kStoreId); }
    void SetStoreId(int AValue) { SetInt(kStoreId, AValue); }
    [[nodiscard]] QString GetPhone() const { return GetString(kPhone); }
    void SetPhone(const QString &AValue) { SetString(kPhone, AValue); }
    [[nodiscard]] QString GetJibunAddress() const { return GetString(kJibunAddress); }
    void SetJibunAddress(const QString &AValue) { SetString(kJibunAddress, AValue); }
    [[nodiscard]] QString GetRoadAddress() const { return GetString(kRoadAddress); }
    void SetRoadAddress(const QString &AValue) { SetString(kRoadAddress, AValue); }
    [[nodiscard]] QString GetDetailAddress() const { return GetString(kDetailAddress); }
    void SetDetailAddress(const QString &AValue) { SetString(kDetailAddress, AValue); }
    [[nodiscard]] QString GetBuildingName() const { return GetString(kBuildingName); }
    void SetBuildingName(const QString &AValue) { SetString(kBuildingName, AValue); }
    [[nodiscard]] TCoordinate GetLocation() const { return GetCoordinate(kLocation); }
    void SetLocation(const TCoordinate &AValue) { SetCoordinate(kLocation, AValue); }

    // The server has no address for the phone.
    [[nodiscard]] bool NotFound() const { return FNotFound; }
    // The server failed to look it up.
    [[nodiscard]] bool ErrorOccured() const { return FErrorOccured; }
    // The lookup's outcome as its caller judged it (a refusal as "not found" or as a failure).
    void SetLookupOutcome(bool ANotFound, bool AErrorOccured)
    {
        FNotFound = ANotFound;
        FErrorOccured = AErrorOccured;
    }

    void Clear() override;
    // Also reads "notFound" and "errorOccured", each only when it is a JSON boolean.
    bool FromJson(const json &AJson) override;
    bool FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp) override;

    // Reads the address of APhoneNumber into this record (not cleared first: what the reply
    // lacks keeps its value). Whatever the outcome, GetPhone() is APhoneNumber afterwards.
    void ReadStoreCustomerAddressAsync(int AStoreId, const QString &APhoneNumber,
                                       TOnQueryCompletedRef AOnCompleted,
                                       TOnQueryErrorRef AOnError);

    // A copy of a request's variables or reply with the customer's phone and address masked,
    // for logs.
    [[nodiscard]] static nlohmann::ordered_json MaskedForLog(nlohmann::ordered_json AValue);

private:
    bool FNotFound = false;
    bool FErrorOccured = false;
};

class TStoreCustomerAddresses : public TFendixModelList<TStoreCustomerAddress>
{
};
