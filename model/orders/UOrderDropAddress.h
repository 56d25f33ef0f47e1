#pragma once

// The structured drop address of an order (the address split into its administrative parts) and
// TAddressUtil, the address-text functions: the form of an address, masking, the short form and
// the one-line address of lists and receipts. The records are GUI thread only (a fresh record
// may be filled on any thread); TAddressUtil keeps no state and runs on any thread.

#include "UFendixModel.Bases.h"
#include "UTypes.Accounts.h"

class TOrderDropAddress : public TFendixModelBase
{
public:
    enum : int {
        kOrderDropAddressId,
        kOrderId,
        kLocation,
        kInputDropAddress,
        kInputDropAddressDetail,
        kSiDo,
        kSiGunGu,
        kEupMyeonDong,
        kRi,
        kMainLandNumber,
        kSubLandNumber,
        kRoadName,
        kMainBuildingNumber,
        kSubBuildingNumber,
        kBuildingName,
        kCreatedAt,
        kUpdatedAt,
        kDeletedAt,
        kFieldCount
    };

    TOrderDropAddress();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] double GetOrderDropAddressId() const { return GetDouble(kOrderDropAddressId); }
    void SetOrderDropAddressId(double AValue) { SetDouble(kOrderDropAddressId, AValue); }
    [[nodiscard]] double GetOrderId() const { return GetDouble(kOrderId); }
    void SetOrderId(double AValue) { SetDouble(kOrderId, AValue); }
    [[nodiscard]] TCoordinate GetLocation() const { return GetCoordinate(kLocation); }
    void SetLocation(const TCoordinate &AValue) { SetCoordinate(kLocation, AValue); }
    // The address as entered.
    [[nodiscard]] QString GetInputDropAddress() const { return GetString(kInputDropAddress); }
    void SetInputDropAddress(const QString &AValue) { SetString(kInputDropAddress, AValue); }
    [[nodiscard]] QString GetInputDropAddressDetail() const
    {
        return GetString(kInputDropAddressDetail);
    }
    void SetInputDropAddressDetail(const QString &AValue)
    {
        SetString(kInputDropAddressDetail, AValue);
    }
    // Province or metropolitan city.
    [[nodiscard]] QString GetSiDo() const { return GetString(kSiDo); }
    void SetSiDo(const QString &AValue) { SetString(kSiDo, AValue); }
    // City, county or district.
    [[nodiscard]] QString GetSiGunGu() const { return GetString(kSiGunGu); }
    void SetSiGunGu(const QString &AValue) { SetString(kSiGunGu, AValue); }
    // Town or neighbourhood.
    [[nodiscard]] QString GetEupMyeonDong() const { return GetString(kEupMyeonDong); }
    void SetEupMyeonDong(const QString &AValue) { SetString(kEupMyeonDong, AValue); }
    // Village.
    [[nodiscard]] QString GetRi() const { return GetString(kRi); }
    void SetRi(const QString &AValue) { SetString(kRi, AValue); }
    [[nodiscard]] QString GetMainLandNumber() const { return GetString(kMainLandNumber); }
    void SetMainLandNumber(const QString &AValue) { SetString(kMainLandNumber, AValue); }
    [[nodiscard]] QString GetSubLandNumber() const { return GetString(kSubLandNumber); }
    void SetSubLandNumber(const QString &AValue) { SetString(kSubLandNumber, AValue); }
    [[nodiscard]] QString GetRoadName() const { return GetString(kRoadName); }
    void SetRoadName(const QString &AValue) { SetString(kRoadName, AValue); }
    [[nodiscard]] QString GetMainBuildingNumber() const { return GetString(kMainBuildingNumber); }
    void SetMainBuildingNumber(const QString &AValue) { SetString(kMainBuildingNumber, AValue); }
    [[nodiscard]] QString GetSubBuildingNumber() const { return GetString(kSubBuildingNumber); }
    void SetSubBuildingNumber(const QString &AValue) { SetString(kSubBuildingNumber, AValue); }
    [[nodiscard]] QString GetBuildingName() const { return GetString(kBuildingName); }
    void SetBuildingName(const QString &AValue) { SetString(kBuildingName, AValue); }
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    [[nodiscard]] TDateTime GetUpdatedAt() const { return GetDateTime(kUpdatedAt); }
    [[nodiscard]] TDateTime GetDeletedAt() const { return GetDateTime(kDeletedAt); }

    // Holds an address: province, district and town are all given.
    [[nodiscard]] bool IsNotNull() const;
};

// When AAddress holds an address (IsNotNull): its location as two texts (C locale) and its
// parts, under APrefix ("data.dropAddressInfo."): "location.latitude", "location.longitude",
// "siDo", "siGunGu", "eupMyeonDong", "ri", "mainLandNumber", "subLandNumber", "roadName",
// "mainBuildingNumber", "subBuildingNumber", "buildingName".
void WriteDropAddressInfo(nlohmann::ordered_json &AVariables, const QString &APrefix,
                          const TOrderDropAddress &AAddress);

// Texts of Korean addresses: the road-name form ("테헤란로 123") and the lot-number form
// ("역삼동 123-45").
class TAddressUtil final
{
public:
    TAddressUtil() = delete;

    // atJibun when the lot-number pattern matches anywhere, else atRoad when the road-name
    // pattern does, else atNone.
    [[nodiscard]] static TAddressType GetAddressType(const QString &AAddress);
    // The address up to its road or district word, then "***" ("서울 강남구 역삼동 ***"); without
    // either, its first word and " ***".
    [[nodiscard]] static QString GetMaskingAddress(const QString &AAddress);
    // The address without its leading province and then district names (each removed at most
    // once, only when a blank follows).
    [[nodiscard]] static QString GetShortAddress(const QString &AAddress);
    // The one-line address of lists and receipts. AServeType is a serve-type wire string:
    // DELIVERY gives the short road or lot address and the detail; HALL and PACKING their label
    // and the order number; any other only the order number.
    [[nodiscard]] static QString GetShortAddressString(TAddressType AAddressType,
                                                       const QString &ARoad, const QString &AJibun,
                                                       const QString &ADetail,
                                                       const QString &AOrderId,
                                                       const QString &AServeType);
};
