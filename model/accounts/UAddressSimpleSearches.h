#pragma once

// Address search for order entry: the areas where the store's delivery agency delivers (GraphQL)
// and the detail addresses of an area on the external address service (REST, with a hashed id of
// the machine as "user-identifier" and the service's API key), with the look-ups order entry
// uses and a multi-field comparer. GUI thread only; a caller keeps a list alive until one of the
// operation's callbacks has run.

#include "UFendixModel.Bases.h"
#include "UTypes.Accounts.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

class TAddressSimpleSearch : public TFendixModelBase
{
public:
    enum : int {
        kSiDo,
        kSiGunGu,
        kEupMyeonDong,
        kAdmDongName,
        kRi,
        kChoseong,
        kAreaCode,
        kOriginSeq,
        kMainLandNumber,
        kSubLandNumber,
        kBuildingName,
        kBuildingNameDetail,
        kJibunAddress,
        kRoadAddress,
        kRoadName,
        kMainBuildingNumber,
        kSubBuildingNumber,
        kLocation,
        kSml,
        kAddressType,
        kBookmarkedAt,
        kFieldCount
    };

    TAddressSimpleSearch();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] QString GetSiDo() const { return GetString(kSiDo); }
    void SetSiDo(const QString &AValue) { SetString(kSiDo, AValue); }
    [[nodiscard]] QString GetSiGunGu() const { return GetString(kSiGunGu); }
    void SetSiGunGu(const QString &AValue) { SetString(kSiGunGu, AValue); }
    [[nodiscard]] QString GetEupMyeonDong() const { return GetString(kEupMyeonDong); }
    void SetEupMyeonDong(const QString &AValue) { SetString(kEupMyeonDong, AValue); }
    [[nodiscard]] QString GetAdmDongName() const { return GetString(kAdmDongName); }
    void SetAdmDongName(const QString &AValue) { SetString(kAdmDongName, AValue); }
    [[nodiscard]] QString GetRi() const { return GetString(kRi); }
    void SetRi(const QString &AValue) { SetString(kRi, AValue); }
    [[nodiscard]] QString GetChoseong() const { return GetString(kChoseong); }
    void SetChoseong(const QString &AValue) { SetString(kChoseong, AValue); }
    [[nodiscard]] QString GetAreaCode() const { return GetString(kAreaCode); }
    void SetAreaCode(const QString &AValue) { SetString(kAreaCode, AValue); }
    [[nodiscard]] int GetOriginSeq() const { return GetInt(kOriginSeq); }
    void SetOriginSeq(int AValue) { SetInt(kOriginSeq, AValue); }
    [[nodiscard]] int GetMainLandNumber() const { return GetInt(kMainLandNumber); }
    void SetMainLandNumber(int AValue) { SetInt(kMainLandNumber, AValue); }
    [[nodiscard]] int GetSubLandNumber() const { return GetInt(kSubLandNumber); }
    void SetSubLandNumber(int AValue) { SetInt(kSubLandNumber, AValue); }
    [[nodiscard]] QString GetBuildingName() const { return GetString(kBuildingName); }
    void SetBuildingName(const QString &AValue) { SetString(kBuildingName, AValue); }
    [[nodiscard]] QString GetBuildingNameDetail() const { return GetString(kBuildingNameDetail); }
    void SetBuildingNameDetail(const QString &AValue) { SetString(kBuildingNameDetail, AValue); }
    [[nodiscard]] QString GetJibunAddress() const { return GetString(kJibunAddress); }
    void SetJibunAddress(const QString &AValue) { SetString(kJibunAddress, AValue); }
    [[nodiscard]] QString GetRoadAddress() const { return GetString(kRoadAddress); }
    void SetRoadAddress(const QString &AValue) { SetString(kRoadAddress, AValue); }
    [[nodiscard]] QString GetRoadName() const { return GetString(kRoadName); }
    void SetRoadName(const QString &AValue) { SetString(kRoadName, AValue); }
    [[nodiscard]] int GetMainBuildingNumber() const { return GetInt(kMainBuildingNumber); }
    void SetMainBuildingNumber(int AValue) { SetInt(kMainBuildingNumber, AValue); }
    [[nodiscard]] int GetSubBuildingNumber() const { return GetInt(kSubBuildingNumber); }
    void SetSubBuildingNumber(int AValue) { SetInt(kSubBuildingNumber, AValue); }
    [[nodiscard]] TCoordinate GetLocation() const { return GetCoordinate(kLocation); }
    void SetLocation(const TCoordinate &AValue) { SetCoordinate(kLocation, AValue); }
    [[nodiscard]] double GetSml() const { return GetDouble(kSml); }
    void SetSml(double AValue) { SetDouble(kSml, AValue); }
    [[nodiscard]] TPellowAddressType GetAddressType() const
    {
        return GetEnum<TPellowAddressType>(kAddressType);
    }
    void SetAddressType(TPellowAddressType AValue) { SetEnum(kAddressType, AValue); }
    [[nodiscard]] TDateTime GetBookmarkedAt() const { return GetDateTime(kBookmarkedAt); }
    void SetBookmarkedAt(TDateTime AValue) { SetDateTime(kBookmarkedAt, AValue); }

    // Held outside the field set; a wire string that matches no member reads as btNone.
    [[nodiscard]] const TBuildingTypes &GetBuildingTypes() const { return FBuildingTypes; }
    void SetBuildingTypes(const TBuildingTypes &AValue) { FBuildingTypes = AValue; }

    void Clear() override;
    bool FromJson(const json &AJson) override;
    bool FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp) override;
    [[nodiscard]] json ToJson() const override;

private:
    TBuildingTypes FBuildingTypes;
};

// Orders two addresses by a list of fields, each ascending or descending (a field without an
// ascending flag is descending).
class TAddressComparer final
{
public:
    TAddressComparer(const QStringList &ASortFields, const std::vector<bool> &AAscends);
    // <0, 0 or >0.
    [[nodiscard]] int Compare(TAddressSimpleSearch *ALeft, TAddressSimpleSearch *ARight) const;

private:
    QStringList FSortFields;
    std::vector<bool> FAscends;
};

class TAddressSimpleSearchList : public TFendixModelList<TAddressSimpleSearch>
{
public:
    ~TAddressSimpleSearchList() override;

    // False while an area read runs and after ClearList; true once areas were read.
    [[nodiscard]] bool Loaded() const { return FLoaded; }
    // Called with the list after the areas were read.
    void SetOnAfterDongLoading(TNotifyEvent AHandler) { FOnAfterDongLoading = std::move(AHandler); }

    // The areas where the agency delivers for the store, sorted by siDo, siGunGu,
    // eupMyeonDong, ri.
    void ReadAvailableDongAsync(int AStoreId, const QString &ADeliveryAgnecyId,
                                TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);

    // Detail searches on the address service: the reply's "data" replaces the content and
    // AOnCompleted gets its JSON text; a status from 400 on, or a reply without "data", goes to
    // AOnError with the status and the reply text.
    void ReadDetailAddressV1Async(const QString &ASido, const QString &ASiGunGu,
                                  const QString &AEupMyeonDong, const QString &ARi,
                                  const QString &AChoseong, const QString &ADoubleChoseong,
                                  const QString &ASearchWord, const QString &ABuildingType,
                                  TOnRestApiCompletedRef AOnCompleted, TOnRestApiErrorRef AOnError);
    void ReadDetailAddressFiltersV1Async(const nlohmann::ordered_json &AFilters,
                                         const QString &AChoseong, const QString &ADoubleChoseong,
                                         const QString &ASearchWord, const QString &ABuildingType,
                                         TOnRestApiCompletedRef AOnCompleted,
                                         TOnRestApiErrorRef AOnError);
    void ReadDetailAddressV2Async(const QString &ASido, const QString &ASiGunGu,
                                  const QString &AEupMyeonDong, const QString &ARi,
                                  const QString &AChoseong, const QString &ADoubleChoseong,
                                  const QString &ASearchWord, const QString &ABuildingType,
                                  TOnRestApiCompletedRef AOnCompleted, TOnRestApiErrorRef AOnError);
    void ReadDetailAddressFiltersV2Async(const nlohmann::ordered_json &AFilters,
                                         const QString &AChoseong, const QString &ADoubleChoseong,
                                         const QString &ASearchWord, const QString &ABuildingType,
                                         TOnRestApiCompletedRef AOnCompleted,
                                         TOnRestApiErrorRef AOnError);

    // The request bodies of the four searches.
    [[nodiscard]] static nlohmann::ordered_json
    DetailBodyV1(const QString &ASido, const QString &ASiGunGu, const QString &AEupMyeonDong,
                 const QString &ARi, const QString &AChoseong, const QString &ADoubleChoseong,
                 const QString &ASearchWord, const QString &ABuildingType);
    [[nodiscard]] static nlohmann::ordered_json
    FiltersBodyV1(const nlohmann::ordered_json &AFilters, const QString &AChoseong,
                  const QString &ADoubleChoseong, const QString &ASearchWord,
                  const QString &ABuildingType);
    [[nodiscard]] static nlohmann::ordered_json
    DetailBodyV2(const QString &ASido, const QString &ASiGunGu, const QString &AEupMyeonDong,
                 const QString &ARi, const QString &AChoseong, const QString &ADoubleChoseong,
                 const QString &ASearchWord, const QString &ABuildingType);
    [[nodiscard]] static nlohmann::ordered_json
    FiltersBodyV2(const nlohmann::ordered_json &AFilters, const QString &AChoseong,
                  const QString &ADoubleChoseong, const QString &ASearchWord,
                  const QString &ABuildingType);
    // The machine's id for the address service: HashedUserIdentifier of the first hardware
    // address of an interface other than the loopback; empty when the machine has none.
    [[nodiscard]] static QString UserIdentifier();
    // 64 lower-case hex digits: the SHA-256 of a fixed prefix and AMac ("00:1a:..." or
    // "00-1A-..."), so the raw address is never sent.
    [[nodiscard]] static QString HashedUserIdentifier(const QString &AMac);

    // Look-ups (texts compared exactly).
    [[nodiscard]] TAddressSimpleSearch *FindAddress(const QString &AAreaCode, int AOriginSeq,
                                                    TPellowAddressType AAddressType) const;
    [[nodiscard]] bool IsBookmark(const QString &AAreaCode, int AOriginSeq,
                                  TPellowAddressType AAddressType) const;
    [[nodiscard]] bool IsContainConsonant(const QString &AConsonant) const;
    // True when a record equals AItem in its address fields and building types.
    [[nodiscard]] bool Exist(const TAddressSimpleSearch *AItem) const;

    void ClearList() override;
    using TFendixModelList<TAddressSimpleSearch>::Sort;
    void Sort(const QStringList &ASortFields, const std::vector<bool> &AAscends);

    // The completion of the detail searches: a status of 300 or more goes to AOnError as it is;
    // a JSON object with "data" fills the list and goes to AOnCompleted; a reply without "data"
    // is logged and goes to AOnError with its status; a body that is not JSON, nests deeper than
    // kMaxJsonDepth or cannot be read into the list is logged and goes to AOnError with 0.
    void HandleDetailReply(int AStatus, const QString &AResponse,
                           const TOnRestApiCompletedRef &AOnCompleted,
                           const TOnRestApiErrorRef &AOnError);

private:
    void PostDetailSearch(const QString &APath, const nlohmann::ordered_json &ABody,
                          TOnRestApiCompletedRef AOnCompleted, TOnRestApiErrorRef AOnError);

    bool FLoaded = false;
    TNotifyEvent FOnAfterDongLoading;
    // Counts area reads and clears: only the reply to the read sent last, with no clear since,
    // is read.
    std::uint64_t FAreaReadSerial = 0;
};

// The store's delivery areas, created on first use. GUI thread.
[[nodiscard]] TAddressSimpleSearchList &AddressSimpleSearches();
