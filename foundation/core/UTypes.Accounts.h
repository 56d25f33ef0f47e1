/*
 * Ties most of the enumerations here to text through a TEnumWire specialisation whose Strings
 * array follows the order of the members, so member order and string order form one contract. In
 * each pairing the number of Last plus one equals the array size, and Fallback is the member
 * numbered 0, which is also what a value-initialised variable holds. TAgencyType and
 * TSurtaxDownloadResult have no text here and stay plain numbers. The records at the end carry
 * kinds and address parts as strings, so a TExtraCharge reaches its enumeration only by way of the
 * wire text.
 */
#pragma once

// Vocabulary of users, stores, agencies, deposits, notices, terms, advertisements and address
// search: enumerations with their wire strings and the value records that travel with them.

#include "UEnumWire.h"
#include "UTypes.Base.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <string_view>

// The enum is scoped, so atCarousel can carry the same prefix as the members of TAddressType
// without a clash. Its number, 3, comes from its position alone.
enum class TAdType : int { adtNone, adtStatic, adtList, atCarousel };
template <> struct TEnumWire<TAdType>
{
    // To add a member, append it to the enum, put its string at the same position, raise the array
    // size and move Last. Too many strings for the size stops the build, but a size raised without
    // a new string compiles and leaves an empty entry at the end. Inserting in the middle shifts
    // all later numbers, so the strings must shift with them.
    static constexpr std::array<std::string_view, 4> Strings{"NONE", "STATIC", "LIST", "CAROUSEL"};
    static constexpr TAdType Last = TAdType::atCarousel;
    static constexpr TAdType Fallback = TAdType::adtNone;
};

// The zero member is written as an empty string, while TAdType writes its own as "NONE". Code that
// tests the raw text for "nothing chosen" has to know which of the two forms the enumeration uses.
enum class TAddressSearchType : int { astNone, astSimpleSearch, astVexaSearch };
template <> struct TEnumWire<TAddressSearchType>
{
    static constexpr std::array<std::string_view, 3> Strings{"", "SIMPLE", "VEXA"};
    static constexpr TAddressSearchType Last = TAddressSearchType::astVexaSearch;
    static constexpr TAddressSearchType Fallback = TAddressSearchType::astNone;
};

enum class TAddressType : int { atNone, atRoad, atJibun };
template <> struct TEnumWire<TAddressType>
{
    // These strings are in mixed case, unlike the upper-case ones in the rest of this header. An
    // exact comparison of "ROAD" with "Road" fails, so keep the case as it stands.
    static constexpr std::array<std::string_view, 3> Strings{"", "Road", "Jibun"};
    static constexpr TAddressType Last = TAddressType::atJibun;
    static constexpr TAddressType Fallback = TAddressType::atNone;
};

// amsNone is a member with its own text, "NONE". A TAgencyMappingStatuses set that holds only
// amsNone is therefore not the same as an empty set, and filters have to treat the two cases
// apart.
enum class TAgencyMappingStatus : int { amsNone, amsDone, amsPaused, amsAnotherFendixStoreMapped };
template <> struct TEnumWire<TAgencyMappingStatus>
{
    static constexpr std::array<std::string_view, 4> Strings{"NONE", "DONE", "PAUSED",
                                                             "ANOTHER_FENDIX_STORE_MAPPED"};
    static constexpr TAgencyMappingStatus Last = TAgencyMappingStatus::amsAnotherFendixStoreMapped;
    static constexpr TAgencyMappingStatus Fallback = TAgencyMappingStatus::amsNone;
};

// TBuildingTypes gathers these in a QList and not in a TEnumSet, so the order of insertion is kept
// and a type added twice is there twice unless the adding code checks first.
enum class TBuildingType : int {
    btNone,
    btApartment,
    btMotel,
    btOfficetel,
    btVilla,
    btOneRoom,
    btHotel,
    btBuilding,
    btSingRoom,
    btBilliardRoom,
    btHospital,
    btSchool
};
template <> struct TEnumWire<TBuildingType>
{
    // The strings run on across the rows. The first row holds entries 0 to 5, so "SING_ROOM",
    // third in the second row, is entry 6 + 2 = 8, which is the number of btSingRoom.
    static constexpr std::array<std::string_view, 12> Strings{
        "",      "APARTMENT", "MOTEL",     "OFFICETEL",     "VILLA",    "ONE_ROOM",
        "HOTEL", "BUILDING",  "SING_ROOM", "BILLIARD_ROOM", "HOSPITAL", "SCHOOL"};
    static constexpr TBuildingType Last = TBuildingType::btSchool;
    static constexpr TBuildingType Fallback = TBuildingType::btNone;
};

// Finer than TDepositCategory and numbered independently of it: dadtWithdrawal is 2 while
// dcWithdrawal is 6. Going from one to the other takes an explicit mapping, since a cast would
// yield an unrelated member.
enum class TDeliveryAgencyDepositType : int {
    dadtNone,
    dadtDeposit,
    dadtWithdrawal,
    dadtRevision,
    dadtSms,
    dadtMms,
    dadtDeliveryCharge,
    dadtDeliveryChargeRefund,
    dadtMaintenanceMonthlyFee,
    dadtMaintenanceDailyFee,
    dadtMaintenancePerCaseFee,
    dadtMaintenanceFeeRefund,
    dadtKakaoEntryFee,
    dadtKakaoEntryFeeRefund,
    dadtDeliveryChargeCommission,
    dadtDeliveryChargeCommissionRefund,
    // This member and the next have the same texts as kGoodsPriceDepositKinds, but their numbers
    // are 16 and 17 here against indexes 1 and 2 there. A change to either text has to be made in
    // both tables, and the numbers must not be mixed.
    dadtGoodsPriceDeposit,
    dadtGoodsPriceRefund,
    dadtCashRemittance,
    dadtCashDeposit,
    dadtCashDepositAutoCharge,
    dadtCashDepositByHubOrRider,
    dadtEtc
};
template <> struct TEnumWire<TDeliveryAgencyDepositType>
{
    // Position, not spelling, links a member to its string. The four dadtCash members, 18 to 21,
    // have strings that do not contain the word CASH, so deriving a text from the member name
    // would give the wrong one.
    static constexpr std::array<std::string_view, 23> Strings{"",
                                                              "DEPOSIT",
                                                              "WITHDRAWAL",
                                                              "REVISION",
                                                              "SMS",
                                                              "MMS",
                                                              "DELIVERY_CHARGE",
                                                              "DELIVERY_CHARGE_REFUND",
                                                              "MAINTENANCE_MONTHLY_FEE",
                                                              "MAINTENANCE_DAILY_FEE",
                                                              "MAINTENANCE_PER_CASE_FEE",
                                                              "MAINTENANCE_FEE_REFUND",
                                                              "KAKAO_ENTRY_FEE",
                                                              "KAKAO_ENTRY_FEE_REFUND",
                                                              "DELIVERY_CHARGE_COMMISSION",
                                                              "DELIVERY_CHARGE_COMMISSION_REFUND",
                                                              "GOODS_PRICE_DEPOSIT",
                                                              "GOODS_PRICE_REFUND",
                                                              "MARVOMONEY_REMITTANCE",
                                                              "MARVOMONEY_DEPOSIT",
                                                              "MARVOMONEY_DEPOSIT_AUTO_CHARGE",
                                                              "MARVOMONEY_DEPOSIT_BY_HUB_OR_RIDER",
                                                              "ETC"};
    static constexpr TDeliveryAgencyDepositType Last = TDeliveryAgencyDepositType::dadtEtc;
    static constexpr TDeliveryAgencyDepositType Fallback = TDeliveryAgencyDepositType::dadtNone;
};

// dcEtc is last, at 8. A new category appended after it becomes 9 and leaves the present numbers
// alone, while one placed before it renumbers dcEtc and obliges its string to move too.
enum class TDepositCategory : int {
    dcNone,
    dcDeliveryFee,
    dcMaintenanceFee,
    dcGoodsPrice,
    dcCashIn,
    dcCharging,
    dcWithdrawal,
    dcRemittance,
    dcEtc
};
template <> struct TEnumWire<TDepositCategory>
{
    static constexpr std::array<std::string_view, 9> Strings{
        "",         "DELIVERY_FEE", "MAINTENANCE_FEE", "GOODS_PRICE", "CASH_IN",
        "CHARGING", "WITHDRAWAL",   "REMITTANCE",      "ETC"};
    static constexpr TDepositCategory Last = TDepositCategory::dcEtc;
    static constexpr TDepositCategory Fallback = TDepositCategory::dcNone;
};

// TExtraCharge has no field of this type, so a record on its own does not say whether a charge is
// fixed or a rate. Code that needs the difference must carry this value beside the record.
enum class TExtraChargeDataType : int { ecdtNone, ecdtFixed, ecdtRate };
template <> struct TEnumWire<TExtraChargeDataType>
{
    static constexpr std::array<std::string_view, 3> Strings{"NONE", "FIXED", "RATE"};
    static constexpr TExtraChargeDataType Last = TExtraChargeDataType::ecdtRate;
    static constexpr TExtraChargeDataType Fallback = TExtraChargeDataType::ecdtNone;
};

enum class TExtraChargeType : int {
    ectNone,
    ectWeather,
    ectArea,
    ectOverload,
    ectDistance,
    ectHoliday,
    ectTime,
    ectValuable,
    // The catch-all sits in the middle, at 8, with seven more kinds after it. A loop or range
    // check that stops at ectEtc would miss 9 to 15, so the upper bound has to be Last, which is
    // ectAdmin.
    ectEtc,
    ectPromotion,
    ectPeakTime,
    ectIncreaseDropDistance,
    ectPickupArea,
    ectBusy,
    ectLateNight,
    ectAdmin
};
template <> struct TEnumWire<TExtraChargeType>
{
    static constexpr std::array<std::string_view, 16> Strings{"",
                                                              "WEATHER",
                                                              "AREA",
                                                              "OVERLOAD",
                                                              "DISTANCE",
                                                              "HOLIDAY",
                                                              "TIME",
                                                              "VALUABLE",
                                                              "ETC",
                                                              "PROMOTION",
                                                              "PEAK_TIME",
                                                              "INCREASE_DROP_DISTANCE",
                                                              "PICKUP_AREA",
                                                              "BUSY",
                                                              "LATE_NIGHT",
                                                              "ADMIN"};
    static constexpr TExtraChargeType Last = TExtraChargeType::ectAdmin;
    static constexpr TExtraChargeType Fallback = TExtraChargeType::ectNone;
};

// Only ivsDone stands for a finished verification. Testing for "not ivsFail" would also let
// ivsNone and ivsNotYet through, so compare with ivsDone directly.
enum class TIdentityVerificationStauts : int { ivsNone, ivsDone, ivsNotYet, ivsFail };
template <> struct TEnumWire<TIdentityVerificationStauts>
{
    static constexpr std::array<std::string_view, 4> Strings{"", "DONE", "NOT_YET", "FAIL"};
    static constexpr TIdentityVerificationStauts Last = TIdentityVerificationStauts::ivsFail;
    static constexpr TIdentityVerificationStauts Fallback = TIdentityVerificationStauts::ivsNone;
};

// After the control room the publishers come in headquarter and hub pairs: 2 and 3, 4 and 5, 6 and
// 7. Odd numbers do not single out the hubs, because nptControlRoom is 1, so test for the members
// by name.
enum class TNoticePublisherType : int {
    nptNone,
    nptControlRoom,
    nptMarventoHeadquarter,
    nptMarventoHub,
    nptQorvanHeadquarter,
    nptQorvanHub,
    nptSennitHeadquarter,
    nptSennitHub
};
template <> struct TEnumWire<TNoticePublisherType>
{
    static constexpr std::array<std::string_view, 8> Strings{"",
                                                             "CONTROL_ROOM",
                                                             "MARVENTO_HEADQUARTER",
                                                             "MARVENTO_HUB",
                                                             "QORVAN_HEADQUARTER",
                                                             "QORVAN_HUB",
                                                             "SENNIT_HEADQUARTER",
                                                             "SENNIT_HUB"};
    static constexpr TNoticePublisherType Last = TNoticePublisherType::nptSennitHub;
    static constexpr TNoticePublisherType Fallback = TNoticePublisherType::nptNone;
};

enum class TNoticesType : int { ntNone, ntGeneral, ntUpdate, ntError };
template <> struct TEnumWire<TNoticesType>
{
    static constexpr std::array<std::string_view, 4> Strings{"", "GENERAL", "UPDATE", "ERROR"};
    static constexpr TNoticesType Last = TNoticesType::ntError;
    static constexpr TNoticesType Fallback = TNoticesType::ntNone;
};

enum class TStorePurchaseType : int {
    purchaseNone,
    purchaseDeliveryAgency,
    purchaseFendixStore,
    purchaseFendixRegionS,
    purchaseFendixRegion
};
template <> struct TEnumWire<TStorePurchaseType>
{
    // "FENDIX_REGION" is the beginning of "FENDIX_REGION_S". Match whole strings, because a prefix
    // test would take entry 3 for entry 4.
    static constexpr std::array<std::string_view, 5> Strings{"", "DELIVERY_AGENCY", "FENDIX_STORE",
                                                             "FENDIX_REGION_S", "FENDIX_REGION"};
    static constexpr TStorePurchaseType Last = TStorePurchaseType::purchaseFendixRegion;
    static constexpr TStorePurchaseType Fallback = TStorePurchaseType::purchaseNone;
};

// The numbers agree with TStorePurchaseType only up to 2. The region is 3 here but 4 there, where
// 3 is purchaseFendixRegionS, so a cast between the two would change the meaning. The texts of the
// shared members are equal and can serve for a conversion.
enum class TStoreSaleType : int { saleNone, saleDeliveryAgency, saleFendixStore, saleFendixRegion };
template <> struct TEnumWire<TStoreSaleType>
{
    static constexpr std::array<std::string_view, 4> Strings{"", "DELIVERY_AGENCY", "FENDIX_STORE",
                                                             "FENDIX_REGION"};
    static constexpr TStoreSaleType Last = TStoreSaleType::saleFendixRegion;
    static constexpr TStoreSaleType Fallback = TStoreSaleType::saleNone;
};

enum class TStoreType : int { stNone, stBrisdeck };
template <> struct TEnumWire<TStoreType>
{
    static constexpr std::array<std::string_view, 2> Strings{"NONE", "BRISDECK"};
    static constexpr TStoreType Last = TStoreType::stBrisdeck;
    static constexpr TStoreType Fallback = TStoreType::stNone;
};

// Numbers 0 to 3 match TStoreUsersStatus in meaning and text, and ssEnd, 4, exists only for
// stores.
enum class TStoresStatus : int { ssNone, ssCreated, ssApproved, ssRejected, ssEnd };
template <> struct TEnumWire<TStoresStatus>
{
    static constexpr std::array<std::string_view, 5> Strings{"", "CREATED", "APPROVED", "REJECTED",
                                                             "END"};
    static constexpr TStoresStatus Last = TStoresStatus::ssEnd;
    static constexpr TStoresStatus Fallback = TStoresStatus::ssNone;
};

// There is no counterpart of ssEnd. Casting that value, 4, to this type gives a number past
// susRejected, 3, and so past the end of Strings, which has four entries.
enum class TStoreUsersStatus : int { susNone, susCreated, susApproved, susRejected };
template <> struct TEnumWire<TStoreUsersStatus>
{
    static constexpr std::array<std::string_view, 4> Strings{"", "CREATED", "APPROVED", "REJECTED"};
    static constexpr TStoreUsersStatus Last = TStoreUsersStatus::susRejected;
    static constexpr TStoreUsersStatus Fallback = TStoreUsersStatus::susNone;
};

// One value names one channel. These are consecutive numbers and not bit flags, so agreement to
// both SMS and push takes two values or a set.
enum class TTermsAndPolicyResponseMethod : int { tprmNone, tprmSms, tprmPush };
template <> struct TEnumWire<TTermsAndPolicyResponseMethod>
{
    static constexpr std::array<std::string_view, 3> Strings{"", "SMS", "PUSH"};
    static constexpr TTermsAndPolicyResponseMethod Last = TTermsAndPolicyResponseMethod::tprmPush;
    static constexpr TTermsAndPolicyResponseMethod Fallback =
        TTermsAndPolicyResponseMethod::tprmNone;
};

enum class TTermsAndPolicyType : int {
    tptNone,
    tptTerms,
    tptPrivacyPolicy,
    tptMarketing,
    tptAdvertisement
};
template <> struct TEnumWire<TTermsAndPolicyType>
{
    static constexpr std::array<std::string_view, 5> Strings{"", "TERMS", "PRIVACY_POLICY",
                                                             "MARKETING", "ADVERTISEMENT"};
    static constexpr TTermsAndPolicyType Last = TTermsAndPolicyType::tptAdvertisement;
    static constexpr TTermsAndPolicyType Fallback = TTermsAndPolicyType::tptNone;
};

// All the texts but the empty one end in "ADDRESS", and "HISTORY_ADDRESS" is also the tail of
// "DETAIL_HISTORY_ADDRESS". Compare complete strings, as a suffix or substring search would match
// several members.
enum class TPellowAddressType : int {
    patNone,
    patAddress,
    patHistoryAddress,
    patDetailAddress,
    patDetailHistoryAddress,
    patSubJibunAddress,
    patCustomAddress
};
template <> struct TEnumWire<TPellowAddressType>
{
    static constexpr std::array<std::string_view, 7> Strings{"",
                                                             "ADDRESS",
                                                             "HISTORY_ADDRESS",
                                                             "DETAIL_ADDRESS",
                                                             "DETAIL_HISTORY_ADDRESS",
                                                             "SUB_JIBUN_ADDRESS",
                                                             "CUSTOM_ADDRESS"};
    static constexpr TPellowAddressType Last = TPellowAddressType::patCustomAddress;
    static constexpr TPellowAddressType Fallback = TPellowAddressType::patNone;
};

// There is no "none" member, so a value-initialised variable already means agtOrderAgency. Code
// that has to express "not known yet" needs something beside this enum, such as std::optional.
enum class TAgencyType : int { agtOrderAgency, agtDeliveryAgency };

// Success is number 0, so a value-initialised result reads as a success, and a test of the number
// as true or false is true for failures. Set the result explicitly on each path.
enum class TSurtaxDownloadResult : int {
    sdrSucceed,
    sdrUrlNotFound,
    sdrDownloadError,
    sdrFileAlreadyOpenedError,
    sdrFileSaveError,
    // Separate from the error members, so that a save the user gave up need not be reported as a
    // failure. A check for "not sdrSucceed" lumps it together with them.
    sdrFileSaveCanceled,
    sdrEtcError
};

// Goods-price deposit kinds by index 0..2; an unknown kind string maps to 0.
inline constexpr std::array<std::string_view, 3> kGoodsPriceDepositKinds{"", "GOODS_PRICE_DEPOSIT",
                                                                         "GOODS_PRICE_REFUND"};

// Gives 1 for "GOODS_PRICE_DEPOSIT" and 2 for "GOODS_PRICE_REFUND". An empty kind and an unknown
// one both give 0, so a caller that must tell them apart has to look at the text itself.
[[nodiscard]] int GoodsPriceDepositKindIndex(QStringView AKind);

using TAgencyMappingStatuses = TEnumSet<TAgencyMappingStatus>;

using TDepositCategories = TEnumSet<TDepositCategory>;

using TSurtaxDownloadResults = TEnumSet<TSurtaxDownloadResult>;

using TBuildingTypes = QList<TBuildingType>;

struct TExtraCharge
{
    // Being text, this can hold a kind that TExtraChargeType does not list, and a new record
    // starts with it empty, which is the text of ectNone.
    QString ChargeType; // a TExtraChargeType wire string
    int Charge = 0;
};

using TExtraCharges = QList<TExtraCharge>;

// Result of the address search windows.
struct TMapLocation
{
    // Clear leaves this field alone, as it does SubAddress and the parts from Sido to
    // BuildingName. A record reused for a second search keeps the first search's values there
    // until they are overwritten; assign a fresh TMapLocation to drop everything.
    QString MainAddress;
    QString SubAddress;
    QString RoadAddress;
    QString JibunAddress;
    // Starts at 0,0, which is also what TCoordinate::FromString yields for text it cannot split,
    // so 0,0 does not prove that a position was found.
    TCoordinate Coordinate;
    bool ChangeSearchType = false;
    QString Sido;
    QString SiGunGu;
    QString EupMyeonDong;
    QString Ri;
    // The land and building numbers are text, so a missing one can be empty instead of a made-up
    // 0. Convert them before comparing by size, since as text "10" sorts before "9".
    QString MainLandNumber;
    QString SubLandNumber;
    QString MainBuildingNumber;
    QString SubBuildingNumber;
    QString RoadName;
    QString BuildingName;

    // Empties RoadAddress and JibunAddress, resets Coordinate and ChangeSearchType; the other
    // fields keep their values.
    void Clear();
};
