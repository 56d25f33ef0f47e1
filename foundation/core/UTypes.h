/*
 * Defines the types that records, windows and server calls exchange. An enumeration that crosses
 * the wire is followed by a TEnumWire specialisation whose strings stand in member order, so
 * ordinal and text belong together. A failed server operation turns its JSON errors into
 * TGqlErrors, which then travels to the caller through an error callback, while windows hand their
 * requests over in the parameter records. Records derive from TObject, whose life handle lets a
 * late reply find out whether its receiver still exists. The enumerations are unscoped, so their
 * member names share one namespace.
 */
#pragma once

// The program's shared vocabulary: enumerations with their wire strings, value records, the
// parameter records that windows pass to the main window, the errors of a server operation,
// the definition of one GraphQL operation and the callback types of asynchronous operations.
// Holds no state and starts nothing.

#include "UEnumWire.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

// Date-times are local wall-clock values counted in days since 1899-12-30 00:00; the fraction
// is the time of day. Unix time 0 is day 25569 (UTC).
using TDateTime = double;

// A Unix time in seconds becomes a day number by dividing by kSecsPerDay and adding this: 43200 /
// 86400 + 25569 = 25569.5, noon on 1970-01-01 UTC. Since TDateTime holds local time, the zone
// offset still has to be applied.
constexpr TDateTime kUnixDateDelta = 25569.0;
// A span in days times this gives seconds: 0.25 * 86400 = 21600, six hours. Day numbers count
// wall-clock days, so a change to or from summer time does not show up in such a difference.
constexpr double kSecsPerDay = 86400.0;
// For a present-day value, about 45000 days, neighbouring doubles lie roughly 0.6 microseconds
// apart. Milliseconds therefore survive, but a product with this factor has to be rounded, not
// truncated, to get the whole number back.
constexpr double kMSecsPerDay = 86400000.0;

// ---------------------------------------------------------------------------------------------
// Root object and exceptions

// Root of the program's non-Qt objects (records and record lists). Senders of the record
// callbacks are TObject pointers; a receiver casts them to the class it expects.
class TObject
{
public:
    TObject() = default;
    // A copy would share FLifeToken, and a handle taken from the first object would then stay
    // valid until the copy was gone too. Deleting the copy operations also removes the implicit
    // moves, so these objects are passed by pointer.
    TObject(const TObject &) = delete;
    TObject &operator=(const TObject &) = delete;
    virtual ~TObject() = default;

    // A weak handle that expires when this object is destroyed; code that may outlive the object
    // (a reply arriving later) keeps the handle and checks it before touching the object.
    // GUI thread only (the handle is made on first use).
    [[nodiscard]] std::weak_ptr<const void> LifeGuard() const
    {
        // Made only when somebody asks, so an object without pending replies costs no allocation.
        // The test and the assignment are not synchronised; two threads arriving together could
        // each make a token, and the handles of the replaced one would expire at once.
        if (!FLifeToken)
            FLifeToken = std::make_shared<int>(0);
        // The strong pointer converts to a weak one here. Locking the handle keeps only the token
        // alive, not the object, so a successful lock is a statement about this moment on the GUI
        // thread and no claim of ownership.
        return FLifeToken;
    }

private:
    // Mutable because LifeGuard is const. As a member of the base it is destroyed after the
    // destructors of derived classes have run, so a handle still looks alive while a derived
    // destructor is working; callbacks started from there are not held back by it.
    mutable std::shared_ptr<const int> FLifeToken;
};

// Base of the program's exceptions: a message in UTF-16 and a class name for the log.
class Exception : public std::exception
{
public:
    explicit Exception(QString AMessage)
        : FMessage(std::move(AMessage)), FUtf8(FMessage.toUtf8())
    {
    }
    [[nodiscard]] const QString &Message() const { return FMessage; }
    // Returns a pointer into FUtf8, valid as long as the exception object lives. The text is
    // converted in the constructor because converting here would leave a pointer into a temporary,
    // and an allocation could fail inside a noexcept function.
    [[nodiscard]] const char *what() const noexcept override { return FUtf8.constData(); }
    // Virtual, so a handler that catches Exception by reference still gets the name of the thrown
    // class. A new subclass that does not override it is logged under its parent's name.
    [[nodiscard]] virtual const char *ClassName() const { return "Exception"; }

private:
    // Has to stay declared before FUtf8: members are initialised in declaration order, and FUtf8
    // is made from this string after the argument has been moved into it.
    QString FMessage;
    QByteArray FUtf8;
};

// Like the three classes after it, adds only a distinct type and name to the inherited
// constructor. Handlers can catch one kind alone; a handler for Exception placed before it would
// take it first.
class EInvalidOperation : public Exception
{
public:
    using Exception::Exception;
    [[nodiscard]] const char *ClassName() const override { return "EInvalidOperation"; }
};

class EArgumentOutOfRangeException : public Exception
{
public:
    using Exception::Exception;
    [[nodiscard]] const char *ClassName() const override
    {
        return "EArgumentOutOfRangeException";
    }
};

class EConvertError : public Exception
{
public:
    using Exception::Exception;
    [[nodiscard]] const char *ClassName() const override { return "EConvertError"; }
};

class EVariantError : public Exception
{
public:
    using Exception::Exception;
    [[nodiscard]] const char *ClassName() const override { return "EVariantError"; }
};

// ---------------------------------------------------------------------------------------------
// Numbers as text. Every number crosses JSON, files and the wire in the C locale ('.').

// General format: up to 15 significant digits, '.' as decimal point, no fraction for an
// integral value ("37.5", "127", "1E-5" style exponent only for very small or large values).
[[nodiscard]] QString FloatToStrGeneral(double AValue);
// Parses a decimal number with '.' as decimal point; leading and trailing blanks are allowed.
[[nodiscard]] bool TryStrToFloatC(QStringView AText, double &AValue);
// Gives ADefault for text that TryStrToFloatC refuses, such as "", "1,5" or "12 km". The result
// does not show whether the text was good; a caller that has to know uses TryStrToFloatC.
[[nodiscard]] double StrToFloatDefC(QStringView AText, double ADefault);
// A JSON number in the general form: an integral value (below 2^53) as an integer, any other
// value rounded to 15 significant digits. Not finite -> null.
[[nodiscard]] nlohmann::ordered_json JsonFloat(double AValue);

// ---------------------------------------------------------------------------------------------
// Enumerations with wire strings

enum TAdType : int { adtNone, adtStatic, adtList, atCarousel };
// The pattern for all wire enumerations: Strings follows the member order, so adtList, ordinal 2,
// is "LIST". A new member needs its string at the same position, a larger array size, and a new
// Last if it comes at the end. Too many strings for the stated size fail to compile, but too few
// leave empty entries without any message.
template <> struct TEnumWire<TAdType>
{
    static constexpr std::array<std::string_view, 4> Strings{"NONE", "STATIC", "LIST", "CAROUSEL"};
    static constexpr TAdType Last = atCarousel;
    static constexpr TAdType Fallback = adtNone;
};

// Here "nothing chosen" is the empty string, where TAdType spells out "NONE". Both forms occur
// among the tables below, so look at the table before comparing wire text by hand.
enum TAddressSearchType : int { astNone, astSimpleSearch, astVexaSearch };
template <> struct TEnumWire<TAddressSearchType>
{
    static constexpr std::array<std::string_view, 3> Strings{"", "SIMPLE", "VEXA"};
    static constexpr TAddressSearchType Last = astVexaSearch;
    static constexpr TAddressSearchType Fallback = astNone;
};

// The prefix of these members is shared: atCarousel belongs to TAdType, atInfo and atWarning to
// TAlarmType. With unscoped enumerations a second atNone anywhere in this namespace would not
// compile.
enum TAddressType : int { atNone, atRoad, atJibun };
template <> struct TEnumWire<TAddressType>
{
    static constexpr std::array<std::string_view, 3> Strings{"", "Road", "Jibun"};
    static constexpr TAddressType Last = atJibun;
    static constexpr TAddressType Fallback = atNone;
};

enum TAgencyMappingStatus : int { amsNone, amsDone, amsPaused, amsAnotherFendixStoreMapped };
template <> struct TEnumWire<TAgencyMappingStatus>
{
    static constexpr std::array<std::string_view, 4> Strings{"NONE", "DONE", "PAUSED",
                                                             "ANOTHER_FENDIX_STORE_MAPPED"};
    static constexpr TAgencyMappingStatus Last = amsAnotherFendixStoreMapped;
    static constexpr TAgencyMappingStatus Fallback = amsNone;
};

// Has no none member, so an unknown text turns into atInfo and cannot be told from a real "info".
// The strings are lower case, unlike the server codes around them.
enum TAlarmType : int { atInfo, atWarning };
template <> struct TEnumWire<TAlarmType>
{
    static constexpr std::array<std::string_view, 2> Strings{"info", "warning"};
    static constexpr TAlarmType Last = atWarning;
    static constexpr TAlarmType Fallback = atInfo;
};

// The strings are whole sentences instead of codes, yet the order rule is the same:
// hcrUnknownHost, ordinal 6, is "Unknown host". They are matched as data, so rewording one changes
// what is recognised and not only what is shown.
enum THalvoConnectionResult : int {
    hcrNone,
    hcrSuccess,
    hcrAppNotInstalled,
    hcrAppNotRunning,
    hcrRegisterCallbackFunctionFailed,
    hcrInitializeFailed,
    hcrUnknownHost,
    hcrAuthenticationFailed,
    hcrFinalizeFailed,
    hcrUnexpectedException
};
template <> struct TEnumWire<THalvoConnectionResult>
{
    static constexpr std::array<std::string_view, 10> Strings{
        "Unknown reason",
        "Success",
        "Halvo app is not installed",
        "Halvo app is not running",
        "Register callback functions failed",
        "Initializer service failed",
        "Unknown host",
        "Unknown api key. authentication failed.",
        "Finalize failed",
        "Unexpected exception occured"};
    static constexpr THalvoConnectionResult Last = hcrUnexpectedException;
    static constexpr THalvoConnectionResult Fallback = hcrNone;
};

// The relay binding's code spells the members with "bcr"; both spellings name the same members.
inline constexpr THalvoConnectionResult bcrNone = hcrNone;
// These names are constants of the same type and value, not further enumerators. A switch may use
// either spelling, but a case for both spellings of one member is a duplicate and does not
// compile.
inline constexpr THalvoConnectionResult bcrSuccess = hcrSuccess;
inline constexpr THalvoConnectionResult bcrAppNotInstalled = hcrAppNotInstalled;
inline constexpr THalvoConnectionResult bcrAppNotRunning = hcrAppNotRunning;
inline constexpr THalvoConnectionResult bcrRegisterCallbackFunctionFailed =
    hcrRegisterCallbackFunctionFailed;
inline constexpr THalvoConnectionResult bcrInitializeFailed = hcrInitializeFailed;
inline constexpr THalvoConnectionResult bcrUnknownHost = hcrUnknownHost;
inline constexpr THalvoConnectionResult bcrAuthenticationFailed = hcrAuthenticationFailed;
inline constexpr THalvoConnectionResult bcrFinalizeFailed = hcrFinalizeFailed;
inline constexpr THalvoConnectionResult bcrUnexpectedException = hcrUnexpectedException;

// The strings have no underscore between the words, unlike the similar texts of TDeliveriesStatus
// ("PICKUP_FINISHED"). An unknown text becomes hdsRiderAssigned, a real state, so code that must
// notice unknown states has to look at the text itself.
enum THalvoDeliveryStatus : int { hdsRiderAssigned, hdsPickupCompleted, hdsDeliveryCompleted };
template <> struct TEnumWire<THalvoDeliveryStatus>
{
    static constexpr std::array<std::string_view, 3> Strings{"RIDERASSIGNED", "PICKUPCOMPLETED",
                                                             "DELIVERYCOMPLETED"};
    static constexpr THalvoDeliveryStatus Last = hdsDeliveryCompleted;
    static constexpr THalvoDeliveryStatus Fallback = hdsRiderAssigned;
};
// The relay binding's spelling of the same members.
inline constexpr THalvoDeliveryStatus bdsRiderAssigned = hdsRiderAssigned;
inline constexpr THalvoDeliveryStatus bdsPickupCompleted = hdsPickupCompleted;
inline constexpr THalvoDeliveryStatus bdsDeliveryCompleted = hdsDeliveryCompleted;

enum TBuildingType : int {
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
    static constexpr std::array<std::string_view, 12> Strings{
        "",      "APARTMENT", "MOTEL",     "OFFICETEL",     "VILLA",    "ONE_ROOM",
        "HOTEL", "BUILDING",  "SING_ROOM", "BILLIARD_ROOM", "HOSPITAL", "SCHOOL"};
    static constexpr TBuildingType Last = btSchool;
    static constexpr TBuildingType Fallback = btNone;
};

// The ordinal also indexes kCategoryLabels, so a new category needs a wire string and a caption at
// the same position. A zero-initialised value is ccChicken while an unknown text gives ccEtc; the
// default of a variable and the fallback for text are thus different categories.
enum TCategoryCode : int {
    ccChicken,
    ccChineseDish,
    ccPizza,
    ccAsianDish,
    ccWesternDish,
    ccKoreanDish,
    ccSnack,
    ccDessert,
    ccJokbal,
    ccJapaneseDish,
    ccMidnightSnack,
    ccEtc
};
template <> struct TEnumWire<TCategoryCode>
{
    static constexpr std::array<std::string_view, 12> Strings{
        "CHICKEN", "CHINESE_DISH", "PIZZA",  "ASIAN_DISH",    "WESTERN_DISH",   "KOREAN_DISH",
        "SNACK",   "DESSERT",      "JOKBAL", "JAPANESE_DISH", "MIDNIGHT_SNACK", "ETC"};
    static constexpr TCategoryCode Last = ccEtc;
    static constexpr TCategoryCode Fallback = ccEtc; // not the first member
};

enum TCidConnectType : int { cctNone, cctCom, cctUsb };
template <> struct TEnumWire<TCidConnectType>
{
    static constexpr std::array<std::string_view, 3> Strings{"none", "com", "usb"};
    static constexpr TCidConnectType Last = cctUsb;
    static constexpr TCidConnectType Fallback = cctNone;
};

// Only the position ties a member to its text: cdtCallStarX20 is ordinal 2 and stands for
// "callstar-x20", with a hyphen that no member name shows. Reordering one list alone would
// silently select another device.
enum TCidDeviceType : int { cdtNone, cdtBurumi, cdtCallStarX20, cdtSeeId24, cdtSeonPo };
template <> struct TEnumWire<TCidDeviceType>
{
    static constexpr std::array<std::string_view, 5> Strings{"none", "burumi", "callstar-x20",
                                                             "seeid24", "seonpo"};
    static constexpr TCidDeviceType Last = cdtSeonPo;
    static constexpr TCidDeviceType Fallback = cdtNone;
};

// Has the same texts in the same order as TOrdersReorderType, so a reason has equal ordinals in
// both: datClaimProduct and ortClaimProduct are 3. They remain separate types; a reason inserted
// in one and not in the other ends that agreement.
enum TDeliveriesAdditionType : int {
    datNone,
    datOverload,
    datMissoutProduct,
    datClaimProduct,
    datMistakeStore,
    datMistakeCustomer,
    datMistakeDelivery,
    datEtc
};
template <> struct TEnumWire<TDeliveriesAdditionType>
{
    static constexpr std::array<std::string_view, 8> Strings{
        "",           "OVERLOAD",         "MISSOUT_PRODUCT",  "CLAIM_PRODUCT",
        "MISTAKE_STORE", "MISTAKE_CUSTOMER", "MISTAKE_DELIVERY", "ETC"};
    static constexpr TDeliveriesAdditionType Last = datEtc;
    static constexpr TDeliveriesAdditionType Fallback = datNone;
};

// Several texts, such as "INVALID_AREA" and "CANCEL_BY_STORE", also occur in
// TDeliveriesCancelType, but at other positions: dcrtInvalidArea is 1 and dctInvalidArea is 28.
// Going from one type to the other has to pass through the text, never through a cast.
enum TDeliveriesCancelRequestType : int {
    dcrtNone,
    dcrtInvalidArea,
    dcrtOtherDeliveryAgency,
    dcrtDuplicateOrder,
    dcrtCancelByStore,
    dcrtCancelByCustomer,
    dcrtComplainByCustomer,
    dcrtDelayPickup,
    dcrtEtc
};
template <> struct TEnumWire<TDeliveriesCancelRequestType>
{
    static constexpr std::array<std::string_view, 9> Strings{
        "",
        "INVALID_AREA",
        "OTHER_DELIVERY_AGENCY",
        "DUPLICATE_ORDER",
        "CANCEL_BY_STORE",
        "CANCEL_BY_CUSTOMER",
        "COMPLAIN_BY_CUSTOMER",
        "DELAY_PICKUP",
        "ETC"};
    static constexpr TDeliveriesCancelRequestType Last = dcrtEtc;
    static constexpr TDeliveriesCancelRequestType Fallback = dcrtNone;
};

// dctEtc stands in the middle, at ordinal 16, and is not the end marker; Last names
// dctImpossibleDeliveryArea, ordinal 49. With 50 entries a shifted string is hard to spot, so
// compare both lists line by line after a change.
enum TDeliveriesCancelType : int {
    dctNone,
    dctAllocationFailed,
    dctBadWeather,
    dctCancelByCustomer,
    dctCancelByInternalAdmin,
    dctCancelByStore,
    dctChangeCustomerMind,
    dctChangeStore,
    dctCloseAgency,
    dctCloseStore,
    dctComplainByCustomer,
    dctDamageProduct,
    dctDelayDelivery,
    dctDeliveryAgencyCanNotReservation,
    dctDeliveryAgencyCanNotUntact,
    dctDeliveryAgencyDisable,
    dctEtc,
    dctExternalNotFoundResource,
    dctExternalServerError,
    dctExternalServerTimeout,
    dctExternalServerUnavailable,
    dctExternalServiceUnavailable,
    dctExtraChargeNotAccepted,
    dctIncorrectDeliveryPriceSetting,
    dctIncorrectStoreInfoSetting,
    dctInsufficientDeposit,
    dctInternalSystemError,
    dctInvalidAddress,
    dctInvalidArea,
    dctInvalidGoodsPayType,
    dctInvalidGoodsPayTypeOnlyPrepaid,
    dctInvalidGoodsPayTypeOnlyPrepaidOrCard,
    dctMistakeByAdmin,
    dctMaintenanceTime,
    dctNoneDeliveryAgencyMapping,
    dctNotAllowExternal,
    dctNotAnswerReceiver,
    dctNotFoundResource,
    dctOverCapacity,
    dctSoldOut,
    dctStopStoreBusiness,
    dctTimeoutCancel,
    dctTooLongDeliveryDistance,
    dctUnderage,
    dctUnknownStore,
    dctWrongReceiverInfo,
    dctWrongRequest,
    dctNotFoundDeliveryPossibleArea,
    dctOutOfDeliveryPossibleArea,
    dctImpossibleDeliveryArea
};
template <> struct TEnumWire<TDeliveriesCancelType>
{
    static constexpr std::array<std::string_view, 50> Strings{
        "",
        "ALLOCATION_FAILED",
        "BAD_WEATHER",
        "CANCEL_BY_CUSTOMER",
        "CANCEL_BY_INTERNAL_ADMIN",
        "CANCEL_BY_STORE",
        "CHANGE_CUSTOMER_MIND",
        "CHANGE_STORE",
        "CLOSE_AGENCY",
        "CLOSE_STORE",
        "COMPLAIN_BY_CUSTOMER",
        "DAMAGE_PRODUCT",
        "DELAY_DELIVERY",
        "DELIVERY_AGENCY_CAN_NOT_RESERVATION",
        "DELIVERY_AGENCY_CAN_NOT_UNTACT",
        "DELIVERY_AGENCY_DISABLE",
        "ETC",
        "EXTERNAL_NOT_FOUND_RESOURCE",
        "EXTERNAL_SERVER_ERROR",
        "EXTERNAL_SERVER_TIMEOUT",
        "EXTERNAL_SERVER_UNAVAILABLE",
        "EXTERNAL_SERVICE_UNAVAILABLE",
        "EXTRA_CHARGE_NOT_ACCEPTED",
        "INCORRECT_DELIVERY_PRICE_SETTING",
        "INCORRECT_STORE_INFO_SETTING",
        "INSUFFICIENT_DEPOSIT",
        "INTERNAL_SYSTEM_ERROR",
        "INVALID_ADDRESS",
        "INVALID_AREA",
        "INVALID_GOODS_PAY_TYPE",
        "INVALID_GOODS_PAY_TYPE_ONLY_PREPAID",
        "INVALID_GOODS_PAY_TYPE_ONLY_PREPAID_OR_CARD",
        "MISTAKE_BY_ADMIN",
        "MAINTENANCE_TIME",
        "NONE_DELIVERY_AGENCY_MAPPING",
        "NOT_ALLOW_EXTERNAL",
        "NOT_ANSWER_RECEIVER",
        "NOT_FOUND_RESOURCE",
        "OVER_CAPACITY",
        "SOLD_OUT",
        "STOP_STORE_BUSINESS",
        "TIMEOUT_CANCEL",
        "TOO_LONG_DELIVERY_DISTANCE",
        "UNDERAGE",
        "UNKNOWN_STORE",
        "WRONG_RECEIVER_INFO",
        "WRONG_REQUEST",
        "NOT_FOUND_DELIVERY_POSSIBLE_AREA",
        "OUT_OF_DELIVERY_POSSIBLE_AREA",
        "IMPOSSIBLE_DELIVERY_AREA"};
    static constexpr TDeliveriesCancelType Last = dctImpossibleDeliveryArea;
    static constexpr TDeliveriesCancelType Fallback = dctNone;
};

enum TDeliveriesCreateType : int { dtNone, dtDefault, dtDeliveryAgencyAdd, dtStoreAdd };
template <> struct TEnumWire<TDeliveriesCreateType>
{
    static constexpr std::array<std::string_view, 4> Strings{"", "DEFAULT", "DELIVERY_AGENCY_ADD",
                                                             "STORE_ADD"};
    static constexpr TDeliveriesCreateType Last = dtStoreAdd;
    static constexpr TDeliveriesCreateType Fallback = dtNone;
};

enum TDeliveriesDeliveryType : int { ddtNone, ddtSelf, ddtAgency };
template <> struct TEnumWire<TDeliveriesDeliveryType>
{
    static constexpr std::array<std::string_view, 3> Strings{"", "SELF", "AGENCY"};
    static constexpr TDeliveriesDeliveryType Last = ddtAgency;
    static constexpr TDeliveriesDeliveryType Fallback = ddtNone;
};

// The ordinal order is relied on by range tests (e.g. dsAllocated <= status < dsDropFinished).
enum TDeliveriesStatus : int {
    dsNone,
    dsCreated,
    dsAssigned,
    dsAccepted,
    // Ordinal 4, just below dsAllocated, so a test for status >= dsAllocated leaves out a delivery
    // whose allocation was withdrawn. Moving it next to the other cancelled state would change
    // such tests.
    dsAllocationCanceled,
    dsAllocated,
    dsAllocationChanged,
    dsCookRequested,
    dsArrived,
    dsPickupFinished,
    // Ordinal 10. The range dsAllocated <= status < dsDropFinished covers ordinals 5 to 9, that is
    // allocated, allocation changed, cook requested, arrived and pickup finished. Cancelled,
    // rejected and failed deliveries come after this member, so the upper bound keeps them out as
    // well.
    dsDropFinished,
    dsCanceled,
    dsRejected,
    dsFailed
};
template <> struct TEnumWire<TDeliveriesStatus>
{
    static constexpr std::array<std::string_view, 14> Strings{
        "",          "CREATED",         "ASSIGNED",      "ACCEPTED", "ALLOCATION_CANCELED",
        "ALLOCATED", "ALLOCATION_CHANGED", "COOK_REQUESTED", "ARRIVED", "PICKUP_FINISHED",
        "DROP_FINISHED", "CANCELED",    "REJECTED",      "FAILED"};
    static constexpr TDeliveriesStatus Last = dsFailed;
    static constexpr TDeliveriesStatus Fallback = dsNone;
};

enum TDeliveryMessageSender : int { dmsNone, dmsStore, dmsRider };
template <> struct TEnumWire<TDeliveryMessageSender>
{
    static constexpr std::array<std::string_view, 3> Strings{"", "STORE", "RIDER"};
    static constexpr TDeliveryMessageSender Last = dmsRider;
    static constexpr TDeliveryMessageSender Fallback = dmsNone;
};

// The four members spelled with "Cash" carry "MARVOMONEY" texts: dadtCashRemittance, ordinal 18,
// is "MARVOMONEY_REMITTANCE". The texts of dadtGoodsPriceDeposit and dadtGoodsPriceRefund appear
// again in kGoodsPriceDepositKinds and have to stay equal to the entries there.
enum TDeliveryAgencyDepositType : int {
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
    static constexpr std::array<std::string_view, 23> Strings{
        "",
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
    static constexpr TDeliveryAgencyDepositType Last = dadtEtc;
    static constexpr TDeliveryAgencyDepositType Fallback = dadtNone;
};

enum TDepositCategory : int {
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
    static constexpr TDepositCategory Last = dcEtc;
    static constexpr TDepositCategory Fallback = dcNone;
};

enum TExtraChargeDataType : int { ecdtNone, ecdtFixed, ecdtRate };
template <> struct TEnumWire<TExtraChargeDataType>
{
    static constexpr std::array<std::string_view, 3> Strings{"NONE", "FIXED", "RATE"};
    static constexpr TExtraChargeDataType Last = ecdtRate;
    static constexpr TExtraChargeDataType Fallback = ecdtNone;
};

// ectEtc is ordinal 8 with further kinds after it, so it does not mark the end of the list.
// TExtraCharge keeps the wire text and not this enumeration, so a kind that is not listed here
// still survives in the record.
enum TExtraChargeType : int {
    ectNone,
    ectWeather,
    ectArea,
    ectOverload,
    ectDistance,
    ectHoliday,
    ectTime,
    ectValuable,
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
    static constexpr std::array<std::string_view, 16> Strings{
        "",          "WEATHER",   "AREA",  "OVERLOAD",  "DISTANCE",
        "HOLIDAY",   "TIME",      "VALUABLE", "ETC",    "PROMOTION",
        "PEAK_TIME", "INCREASE_DROP_DISTANCE", "PICKUP_AREA", "BUSY", "LATE_NIGHT",
        "ADMIN"};
    static constexpr TExtraChargeType Last = ectAdmin;
    static constexpr TExtraChargeType Fallback = ectNone;
};

// ivsNone and ivsNotYet are different answers: the first comes from an empty or unknown text, the
// second only when "NOT_YET" was received.
enum TIdentityVerificationStauts : int { ivsNone, ivsDone, ivsNotYet, ivsFail };
template <> struct TEnumWire<TIdentityVerificationStauts>
{
    static constexpr std::array<std::string_view, 4> Strings{"", "DONE", "NOT_YET", "FAIL"};
    static constexpr TIdentityVerificationStauts Last = ivsFail;
    static constexpr TIdentityVerificationStauts Fallback = ivsNone;
};

enum TNoticePublisherType : int {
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
    static constexpr std::array<std::string_view, 8> Strings{
        "",           "CONTROL_ROOM",       "MARVENTO_HEADQUARTER", "MARVENTO_HUB",
        "QORVAN_HEADQUARTER", "QORVAN_HUB", "SENNIT_HEADQUARTER",   "SENNIT_HUB"};
    static constexpr TNoticePublisherType Last = nptSennitHub;
    static constexpr TNoticePublisherType Fallback = nptNone;
};

enum TNoticesType : int { ntNone, ntGeneral, ntUpdate, ntError };
template <> struct TEnumWire<TNoticesType>
{
    static constexpr std::array<std::string_view, 4> Strings{"", "GENERAL", "UPDATE", "ERROR"};
    static constexpr TNoticesType Last = ntError;
    static constexpr TNoticesType Fallback = ntNone;
};

// No none member: an unknown text reads as oaspsSame.
enum TOrderAgencyStoreProductStatus : int { oaspsAdd, oaspsRemove, oaspsChange, oaspsSame };
template <> struct TEnumWire<TOrderAgencyStoreProductStatus>
{
    static constexpr std::array<std::string_view, 4> Strings{"ADD", "REMOVE", "CHANGE", "SAME"};
    static constexpr TOrderAgencyStoreProductStatus Last = oaspsSame;
    static constexpr TOrderAgencyStoreProductStatus Fallback = oaspsSame; // not the first member
};

// The texts start with "CHANGE_", which the member names leave out: ochenDropInfo, ordinal 4, is
// "CHANGE_DROP_INFO". Searching the code for a wire text therefore leads to this table and not to
// the member's uses.
enum TOrderChangeHistoryEventName : int {
    ochenNone,
    ochenPickupWishAt,
    ochenPickupExpectedAt,
    ochenStoreDropExpectedAt,
    ochenDropInfo,
    ochenChargeInfo,
    ochenProductInfo,
    ochenPaymentInfo,
    ochenMemoInfo,
    ochenPhoneInfo,
    ochenChangeOrderToReservation,
    ochenChangeDeliveryToSelf
};
template <> struct TEnumWire<TOrderChangeHistoryEventName>
{
    static constexpr std::array<std::string_view, 12> Strings{
        "",
        "CHANGE_PICKUP_WISH_AT",
        "CHANGE_PICKUP_EXPECTED_AT",
        "CHANGE_STORE_DROP_EXPECTED_AT",
        "CHANGE_DROP_INFO",
        "CHANGE_CHARGE_INFO",
        "CHANGE_PRODUCT_INFO",
        "CHANGE_PAYMENT_INFO",
        "CHANGE_MEMO_INFO",
        "CHANGE_PHONE_INFO",
        "CHANGE_ORDER_TO_RESERVATION",
        "CHANGE_DELIVERY_TO_SELF"};
    static constexpr TOrderChangeHistoryEventName Last = ochenChangeDeliveryToSelf;
    static constexpr TOrderChangeHistoryEventName Fallback = ochenNone;
};

// Not interchangeable with TOrderTimelineEditorType, although they share texts: "ADMIN_USER" is
// ordinal 4 here and 1 there. Only "STORE_USER" happens to be 3 in both.
enum TOrderHistoryEditorType : int {
    ohetNone,
    ohetDevUserOrderAgency,
    ohetDevUserDeliveryAgency,
    ohetStoreUser,
    ohetAdminUser,
    ohetIntegernalSystem
};
template <> struct TEnumWire<TOrderHistoryEditorType>
{
    static constexpr std::array<std::string_view, 6> Strings{
        "",           "DEV_USER_ORDER_AGENCY", "DEV_USER_DELIVERY_AGENCY",
        "STORE_USER", "ADMIN_USER",            "INTERNAL_SYSTEM"};
    static constexpr TOrderHistoryEditorType Last = ohetIntegernalSystem;
    static constexpr TOrderHistoryEditorType Fallback = ohetNone;
};

// TStoreProductType has similar members in another order. "DELIVERY_TIP" is 2 here and 3 there,
// "ETC" is 3 here and 2 there, so a cast would turn a tip into a miscellaneous item; convert by
// text.
enum TOrderProductsType : int {
    optNone,
    optFood,
    optDeliveryTip,
    optEtc,
    optSummary,
    optTemporary
};
template <> struct TEnumWire<TOrderProductsType>
{
    static constexpr std::array<std::string_view, 6> Strings{"",    "FOOD",    "DELIVERY_TIP",
                                                             "ETC", "SUMMARY", "TEMPORARY"};
    static constexpr TOrderProductsType Last = optTemporary;
    static constexpr TOrderProductsType Fallback = optNone;
};

enum TOrdersOrderType : int {
    ootNone,
    ootForDelivery,
    ootForOrder,
    ootAcceptedOrder,
    ootStoreOrder,
    ootAdminForDelivery
};
template <> struct TEnumWire<TOrdersOrderType>
{
    static constexpr std::array<std::string_view, 6> Strings{
        "", "FOR_DELIVERY", "FOR_ORDER", "ACCEPTED_ORDER", "STORE_ORDER", "ADMIN_FOR_DELIVERY"};
    static constexpr TOrdersOrderType Last = ootAdminForDelivery;
    static constexpr TOrdersOrderType Fallback = ootNone;
};

enum TOrdersPrepaidMethod : int {
    opmNone,
    opmCard,
    opmCash,
    opmPoint,
    opmKakaopay,
    opmNaverpay,
    opmPayco,
    opmSmilepay,
    opmMicropay,
    opmWithoutBankbook,
    opmAccountTransfer,
    opmOneClick,
    opmPaynow,
    opmSsgpay,
    opmEtc
};
template <> struct TEnumWire<TOrdersPrepaidMethod>
{
    static constexpr std::array<std::string_view, 15> Strings{
        "",         "CARD",     "CASH",     "POINT",           "KAKAOPAY",
        "NAVERPAY", "PAYCO",    "SMILEPAY", "MICROPAY",        "WITHOUT_BANKBOOK",
        "ACCOUNT_TRANSFER", "ONE_CLICK", "PAYNOW", "SSGPAY",   "ETC"};
    static constexpr TOrdersPrepaidMethod Last = opmEtc;
    static constexpr TOrdersPrepaidMethod Fallback = opmNone;
};

enum TOrdersReorderType : int {
    ortNone,
    ortOverload,
    ortMissoutProduct,
    ortClaimProduct,
    ortMistakeStore,
    ortMistakeCustomer,
    ortMistakeDelivery,
    ortEtc
};
template <> struct TEnumWire<TOrdersReorderType>
{
    static constexpr std::array<std::string_view, 8> Strings{
        "",              "OVERLOAD",         "MISSOUT_PRODUCT",  "CLAIM_PRODUCT",
        "MISTAKE_STORE", "MISTAKE_CUSTOMER", "MISTAKE_DELIVERY", "ETC"};
    static constexpr TOrdersReorderType Last = ortEtc;
    static constexpr TOrdersReorderType Fallback = ortNone;
};

enum TOrdersServeType : int { ostNone, ostDelivery, ostHall, ostPacking };
template <> struct TEnumWire<TOrdersServeType>
{
    static constexpr std::array<std::string_view, 4> Strings{"", "DELIVERY", "HALL", "PACKING"};
    static constexpr TOrdersServeType Last = ostPacking;
    static constexpr TOrdersServeType Fallback = ostNone;
};

// Shares texts such as "ACCEPTED" with TDeliveriesStatus, but osAccepted is 2 and dsAccepted is 3.
// Unscoped enumerations convert to int, so a comparison between an order state and a delivery
// state can compile and still be meaningless.
enum TOrdersStatus : int {
    osNone,
    osCreated,
    osAccepted,
    osPrepared,
    osRejected,
    osCanceled,
    osFinished,
    osFailed
};
template <> struct TEnumWire<TOrdersStatus>
{
    static constexpr std::array<std::string_view, 8> Strings{
        "", "CREATED", "ACCEPTED", "PREPARED", "REJECTED", "CANCELED", "FINISHED", "FAILED"};
    static constexpr TOrdersStatus Last = osFailed;
    static constexpr TOrdersStatus Fallback = osNone;
};

enum TOrderTimelineCRUD : int { otNone, otCreate, otUpdate, otDelete };
template <> struct TEnumWire<TOrderTimelineCRUD>
{
    static constexpr std::array<std::string_view, 4> Strings{"", "CREATE", "UPDATE", "DELETE"};
    static constexpr TOrderTimelineCRUD Last = otDelete;
    static constexpr TOrderTimelineCRUD Fallback = otNone;
};

enum TOrderTimelineEditorType : int {
    otetNone,
    otetAdminUser,
    otetDevUser,
    otetStoreUser,
    otetInternalSystem
};
template <> struct TEnumWire<TOrderTimelineEditorType>
{
    static constexpr std::array<std::string_view, 5> Strings{"", "ADMIN_USER", "DEV_USER",
                                                             "STORE_USER", "INTERNAL_SYSTEM"};
    static constexpr TOrderTimelineEditorType Last = otetInternalSystem;
    static constexpr TOrderTimelineEditorType Fallback = otetNone;
};

enum TOrderTimelineModelName : int { otmnNone, otmnOrder, otmnDelivery };
template <> struct TEnumWire<TOrderTimelineModelName>
{
    static constexpr std::array<std::string_view, 3> Strings{"", "ORDER", "DELIVERY"};
    static constexpr TOrderTimelineModelName Last = otmnDelivery;
    static constexpr TOrderTimelineModelName Fallback = otmnNone;
};

// pbtNone is both the setting "no parity" and the result for an unknown text, so a misspelled
// setting selects no parity without any sign of it.
enum TParityBitType : int { pbtNone, pbtEven, pbtOdd };
template <> struct TEnumWire<TParityBitType>
{
    static constexpr std::array<std::string_view, 3> Strings{"none", "even", "odd"};
    static constexpr TParityBitType Last = pbtOdd;
    static constexpr TParityBitType Fallback = pbtNone;
};

// This table writes "MARVO_MONEY" with an underscore, while the deposit types write "MARVOMONEY".
// Each follows its own field, so the spelling cannot be shared.
enum TPaymentsPaymentMethod : int { ppmNone, ppmCard, ppmCash, ppmMarvoMoney, ppmEtc };
template <> struct TEnumWire<TPaymentsPaymentMethod>
{
    static constexpr std::array<std::string_view, 5> Strings{"", "CARD", "CASH", "MARVO_MONEY",
                                                             "ETC"};
    static constexpr TPaymentsPaymentMethod Last = ppmEtc;
    static constexpr TPaymentsPaymentMethod Fallback = ppmNone;
};

// pytComplex stands for "MIXED_PAYMENT". TPaymentsPaymentMethod agrees in its first three ordinals
// only: 3 is "MARVO_MONEY" there and "PREPAID" here.
enum TPaymentType : int { pytNone, pytCard, pytCash, pytPrePaid, pytComplex };
template <> struct TEnumWire<TPaymentType>
{
    static constexpr std::array<std::string_view, 5> Strings{"", "CARD", "CASH", "PREPAID",
                                                             "MIXED_PAYMENT"};
    static constexpr TPaymentType Last = pytComplex;
    static constexpr TPaymentType Fallback = pytNone;
};

enum TReceiptPrinterType : int { rptNone, rptSerial, rptSpool, rptParallel };
template <> struct TEnumWire<TReceiptPrinterType>
{
    static constexpr std::array<std::string_view, 4> Strings{"none", "serial", "spool",
                                                             "parallel"};
    static constexpr TReceiptPrinterType Last = rptParallel;
    static constexpr TReceiptPrinterType Fallback = rptNone;
};

// Without a none member, an unknown text reads as rctDelivery. "No receipt at all" is expressed by
// an empty TReceiptTypes set, not by a member.
enum TReceiptType : int { rctDelivery, rctKitchen };
template <> struct TEnumWire<TReceiptType>
{
    static constexpr std::array<std::string_view, 2> Strings{"delivery", "kitchen"};
    static constexpr TReceiptType Last = rctKitchen;
    static constexpr TReceiptType Fallback = rctDelivery;
};

enum TSortType : int { stAscend, stDescend };
template <> struct TEnumWire<TSortType>
{
    static constexpr std::array<std::string_view, 2> Strings{"ASC", "DESC"};
    static constexpr TSortType Last = stDescend;
    static constexpr TSortType Fallback = stAscend;
};

enum TStoreProductType : int { sptNone, sptFood, sptEtc, sptDeliveryTip };
template <> struct TEnumWire<TStoreProductType>
{
    static constexpr std::array<std::string_view, 4> Strings{"", "FOOD", "ETC", "DELIVERY_TIP"};
    static constexpr TStoreProductType Last = sptDeliveryTip;
    static constexpr TStoreProductType Fallback = sptNone;
};

// Has one member more than TStoreSaleType: purchaseFendixRegionS takes ordinal 3, so
// purchaseFendixRegion is 4 while saleFendixRegion is 3. A cast between the two goes wrong exactly
// at that point.
enum TStorePurchaseType : int {
    purchaseNone,
    purchaseDeliveryAgency,
    purchaseFendixStore,
    purchaseFendixRegionS,
    purchaseFendixRegion
};
template <> struct TEnumWire<TStorePurchaseType>
{
    static constexpr std::array<std::string_view, 5> Strings{
        "", "DELIVERY_AGENCY", "FENDIX_STORE", "FENDIX_REGION_S", "FENDIX_REGION"};
    static constexpr TStorePurchaseType Last = purchaseFendixRegion;
    static constexpr TStorePurchaseType Fallback = purchaseNone;
};

enum TStoreSaleType : int { saleNone, saleDeliveryAgency, saleFendixStore, saleFendixRegion };
template <> struct TEnumWire<TStoreSaleType>
{
    static constexpr std::array<std::string_view, 4> Strings{"", "DELIVERY_AGENCY",
                                                             "FENDIX_STORE", "FENDIX_REGION"};
    static constexpr TStoreSaleType Last = saleFendixRegion;
    static constexpr TStoreSaleType Fallback = saleNone;
};

enum TStoreType : int { stNone, stBrisdeck };
template <> struct TEnumWire<TStoreType>
{
    static constexpr std::array<std::string_view, 2> Strings{"NONE", "BRISDECK"};
    static constexpr TStoreType Last = stBrisdeck;
    static constexpr TStoreType Fallback = stNone;
};

enum TStoresStatus : int { ssNone, ssCreated, ssApproved, ssRejected, ssEnd };
template <> struct TEnumWire<TStoresStatus>
{
    static constexpr std::array<std::string_view, 5> Strings{"", "CREATED", "APPROVED",
                                                             "REJECTED", "END"};
    static constexpr TStoresStatus Last = ssEnd;
    static constexpr TStoresStatus Fallback = ssNone;
};

// Ordinals 0 to 3 agree with TStoresStatus, which has ssEnd as a further state. A user's state and
// a store's state are still separate types, and a member added to one does not appear in the
// other.
enum TStoreUsersStatus : int { susNone, susCreated, susApproved, susRejected };
template <> struct TEnumWire<TStoreUsersStatus>
{
    static constexpr std::array<std::string_view, 4> Strings{"", "CREATED", "APPROVED",
                                                             "REJECTED"};
    static constexpr TStoreUsersStatus Last = susRejected;
    static constexpr TStoreUsersStatus Fallback = susNone;
};

enum TTermsAndPolicyResponseMethod : int { tprmNone, tprmSms, tprmPush };
template <> struct TEnumWire<TTermsAndPolicyResponseMethod>
{
    static constexpr std::array<std::string_view, 3> Strings{"", "SMS", "PUSH"};
    static constexpr TTermsAndPolicyResponseMethod Last = tprmPush;
    static constexpr TTermsAndPolicyResponseMethod Fallback = tprmNone;
};

enum TTermsAndPolicyType : int {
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
    static constexpr TTermsAndPolicyType Last = tptAdvertisement;
    static constexpr TTermsAndPolicyType Fallback = tptNone;
};

enum TPellowAddressType : int {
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
    static constexpr std::array<std::string_view, 7> Strings{
        "",
        "ADDRESS",
        "HISTORY_ADDRESS",
        "DETAIL_ADDRESS",
        "DETAIL_HISTORY_ADDRESS",
        "SUB_JIBUN_ADDRESS",
        "CUSTOM_ADDRESS"};
    static constexpr TPellowAddressType Last = patCustomAddress;
    static constexpr TPellowAddressType Fallback = patNone;
};

enum TWidgetType : int { wtNormal, wtDetail };
template <> struct TEnumWire<TWidgetType>
{
    static constexpr std::array<std::string_view, 2> Strings{"NORMAL", "DETAIL"};
    static constexpr TWidgetType Last = wtDetail;
    static constexpr TWidgetType Fallback = wtNormal;
};

// ---------------------------------------------------------------------------------------------
// Enumerations used inside the program only

enum TAgencyType : int { agtOrderAgency, agtDeliveryAgency };
enum TAssignOp : int { aoCopy, aoNew };
enum TDeliveryStatusMessageType : int { dsmNone, dsmDeliveryStatus, dsmMessage, dsmBeforeAfter };
enum TEditType : int { edtCreate, edtModify, edtSelect };
enum TFieldType : int { ftInteger, ftDouble, ftString, ftBoolean, ftDateTime, ftCoordinate };
// gotUnknown is the start value in TGraphqlObject and has no wire name; ToJson leaves the key out
// for it. A new member needs a name in both FromJson and ToJson, since no TEnumWire table serves
// this type.
enum TGraphQlObjectType : int { gotUnknown, gotQuery, gotMutation, gotFragment };
enum TLeftMenuType : int {
    lmtNone,
    lmtCreateOrder,
    lmtCurrentOrder,
    lmtStoreDeposit,
    lmtCompletedOrder,
    lmtSettings
};
enum TModelState : int { msNormal, msAdded, msEdited, msDeleted };
enum TOrderGroupType : int {
    ogtWaitingReceipt,
    ogtResolve,
    ogtReceipted,
    ogtAllocated,
    ogtPickuped,
    ogtReserved
};
enum TOrderModifyType : int { omtNone, omtNormal, omtRequestDeliveryImmediatly };
enum TOrderNotifyType : int {
    ontAutoRejected,
    ontPickupTimeImminent,
    ontBeforeOneMinuteAutoReject
};
// Success is 0 here and in TSurtaxDownloadResult, so a plain truth test on the value is true for
// failure. Compare with the member by name.
enum TReceiptPrintResultType : int { rprtSuccess, rprtPrinterOffline, rprtPrintError };
// The ordinal is not the rate: spb9600 has the value 3. Code that opens a port has to map the
// member to a number and needs an answer for spbUnknown.
enum TSerialPrinterBaudRate : int {
    spbUnknown,
    spb2400,
    spb4800,
    spb9600,
    spb19200,
    spb38400,
    spb57600,
    spb115200,
    spb256000
};
// These members have no string table. sftNone is 0 and is the default in TAlarmParams, so an alarm
// names a sound only when the sender sets one.
enum TSoundEffectType : int {
    sftNone,
    sftToastInfo,
    sftToastWarning,
    sftPopup,
    sftAlarm,
    sftSoundTest,
    sftStatusInfo,
    sftStatusWarning,
    sftOrderCreated,
    sftOrderCanceled,
    sftDeliveryAllocated,
    sftDeliveryAllocationCanceled,
    sftDeliveryCanceled,
    sftDeliveryPickupImminent,
    sftReservationOrderStartAllocate,
    sftReservationOrderReservedTimeChanged,
    sftDeliveryDelayTimeApplied,
    sftDeliveryDelayTimeRemoved,
    sftDeliveryOperationStopped,
    sftDeliveryOperationResumed,
    sftNotEnoughStoreDeposit,
    sftDeliveryPickupFinished,
    sftDeliveryDropFinished,
    sftOrderPaymentUpdate,
    sftReceiveRiderMessage
};
enum TStandardTimeType : int { sttOperation, sttCalculate };
enum TSurtaxDownloadResult : int {
    sdrSucceed,
    sdrUrlNotFound,
    sdrDownloadError,
    sdrFileAlreadyOpenedError,
    sdrFileSaveError,
    sdrFileSaveCanceled,
    sdrEtcError
};
// The ordinal selects the entry of kWidgetMessageNames, so both lists have to grow at the same
// position: wmtDisconnectHalvo, ordinal 13, takes the last of the 14 names. wmtNewOrder is 0 and
// also the default in the records below, so a sender that forgets to set the type announces a new
// order.
enum TWidgetMessageType : int {
    wmtNewOrder,
    wmtOrderCancel,
    wmtOrderCancelBeforeOneMin,
    wmtDeliveryCancel,
    wmtDeliveryFail,
    wmtDeliveryReject,
    wmtDeliveryAgencyDisable,
    wmtDeliveryAgencyEnable,
    wmtClearExtracharge,
    wmtExecuteExtracharge,
    wmtChangeExtracharge,
    wmtDelayExecute,
    wmtDelayClear,
    wmtDisconnectHalvo
};

// ---------------------------------------------------------------------------------------------
// Further constant tables

// Captions of the category choice in the menu editor (UTF-8), indexed by TCategoryCode.
inline constexpr std::array<std::string_view, 12> kCategoryLabels{
    "치킨", "중국집", "피자", "아시안", "양식", "한식", "분식", "카페 / 디저트", "족발 / 보쌈",
    "일식 / 회 / 돈까스", "야식", "편의점 / 기타"};
// Decodes the UTF-8 caption into a QString. A value outside the table gives an empty string and
// not the caption of ccEtc.
[[nodiscard]] QString CategoryLabel(TCategoryCode ACode);

// Names of the widget messages, indexed by TWidgetMessageType; the widget builds the locale key
// "text.widget." + name.
inline constexpr std::array<std::string_view, 14> kWidgetMessageNames{
    "newOrder",         "orderCancel",       "orderCancelBeforeOneMin", "deliveryCancel",
    "deliveryFail",     "deliveryReject",    "deliveryAgencyDisable",   "deliveryAgencyEnable",
    "clearExtracharge", "executeExtracharge", "changeExtracharge",      "delayExecute",
    "delayClear",       "disconnectHalvo"};
// Returns the bare name without the key prefix. An ordinal outside the table gives an empty
// string, so a caller that appends it is left with the prefix alone.
[[nodiscard]] QString WidgetMessageName(TWidgetMessageType AType);

// Socket namespace names by index 0..3; the event dispatcher builds the locale key
// "errors.socketEventError." + name.
inline constexpr std::array<std::string_view, 4> kSocketNamespaceNames{"", "ORDER_INFO", "NOTICE",
                                                                       "STORE_INFO"};

// Goods-price deposit kinds by index 0..2; an unknown kind string maps to 0.
inline constexpr std::array<std::string_view, 3> kGoodsPriceDepositKinds{
    "", "GOODS_PRICE_DEPOSIT", "GOODS_PRICE_REFUND"};
// The comparison is exact and case-sensitive. The result is an index into the table above and not
// an ordinal of TDeliveryAgencyDepositType, where the same two texts stand at 16 and 17.
[[nodiscard]] int GoodsPriceDepositKindIndex(QStringView AKind);

// ---------------------------------------------------------------------------------------------
// Sets and arrays

using TReceiptTypes = TEnumSet<TReceiptType>;
using TAgencyMappingStatuses = TEnumSet<TAgencyMappingStatus>;
using TDepositCategories = TEnumSet<TDepositCategory>;
using TSurtaxDownloadResults = TEnumSet<TSurtaxDownloadResult>;
using TOrdersStatuses = TEnumSet<TOrdersStatus>;
using TBuildingTypes = QList<TBuildingType>;
using TArrayInteger = QList<int>;
using TArrayString = QStringList;

// ---------------------------------------------------------------------------------------------
// Value records

// A map position. Its text form is "latitude;longitude", numbers in the C locale.
struct TCoordinate
{
    // 0,0 is the start value and also the result of an unreadable text, so a position that is
    // really at 0,0 cannot be told from a missing one.
    double Latitude = 0.0;
    double Longitude = 0.0;

    // A static function instead of a constructor keeps the struct an aggregate, so brace
    // initialisation goes on working. Both arguments are doubles, and swapping latitude and
    // longitude compiles without a complaint.
    [[nodiscard]] static TCoordinate Create(double ALatitude, double ALongitude)
    {
        return TCoordinate{ALatitude, ALongitude};
    }
    // Latitude text, ";", longitude text; each in the general number format.
    [[nodiscard]] QString ToString() const;
    // Splits at ";": fewer than two parts give 0,0; a part that does not parse gives 0.
    void FromString(QStringView AValue);
    // {"latitude": "<text>", "longitude": "<text>"}: both numbers as JSON strings.
    [[nodiscard]] nlohmann::ordered_json ToJson() const;

    // Compares the doubles exactly, with no tolerance. ToString keeps 15 significant digits, so a
    // coordinate that went out as text and came back can differ in its last bits and then count as
    // unequal.
    bool operator==(const TCoordinate &) const = default;
};

struct TErrorCode
{
    QString ErrorCode;
    QString ErrorMessage;

    void Clear()
    {
        ErrorCode.clear();
        ErrorMessage.clear();
    }
};

struct TExtraCharge
{
    QString ChargeType; // a TExtraChargeType wire string
    int Charge = 0;
};
using TExtraCharges = QList<TExtraCharge>;

struct TOrderHistoryExtraCharge
{
    QString ChargeType;
    int beforeCharge = 0;
    int afterCharge = 0;
};
using TOrderHistoryExtraChargeList = QList<TOrderHistoryExtraCharge>;

struct TOrderHistoryExtraCharges
{
    // Add starts both amounts at 0 and returns nothing, so the actual amounts have to be entered
    // through this list.
    TOrderHistoryExtraChargeList FExtraChargeList;

    // Appends {ChargeType, 0, 0}.
    void Add(const QString &AExtraChargeType);
    // Exact, case-sensitive search by kind. Add does not look for duplicates; a caller that wants
    // one entry per kind asks here first.
    [[nodiscard]] bool Exist(const QString &AExtraChargeType) const;
};

// One named block of log metadata.
struct TLogMetaData
{
    QString Key;
    // Starts as an empty object, so a block without entries is written as {} and not as null.
    nlohmann::ordered_json Value = nlohmann::ordered_json::object();
};

// Result of the address search windows.
struct TMapLocation
{
    // Not touched by Clear, just like the region, land number and building fields. Before a record
    // is reused for another address, assign a fresh TMapLocation, or parts of the previous address
    // stay next to the new one.
    QString MainAddress;
    QString SubAddress;
    QString RoadAddress;
    QString JibunAddress;
    TCoordinate Coordinate;
    bool ChangeSearchType = false;
    QString Sido;
    QString SiGunGu;
    QString EupMyeonDong;
    QString Ri;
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

// One error of a server operation.
struct TGqlError
{
    // Create fills the fields by position, and all four are QStrings. Changing the order of these
    // declarations would still compile and would put codes into categories.
    QString Category;
    QString Code;
    QString Message;
    QString Content; // the error element's whole JSON text

    [[nodiscard]] static TGqlError Create(const QString &ACategory, const QString &ACode,
                                          const QString &AMessage, const QString &AContent)
    {
        return TGqlError{ACategory, ACode, AMessage, AContent};
    }
};

// The errors of one server operation. Every test compares exactly and case-sensitively.
struct TGqlErrors
{
    QList<TGqlError> Errors;

    // Appends without looking for an equal error. The returned error is a separate copy, so later
    // changes have to be made in Errors.
    TGqlError AddError(const QString &ACategory, const QString &ACode, const QString &AMessage,
                       const QString &AContent);
    void Clear() { Errors.clear(); }
    [[nodiscard]] int Count() const { return static_cast<int>(Errors.size()); }
    [[nodiscard]] bool IsEmpty() const { return Errors.isEmpty(); }

    // The code tested is the one ReadError settled on: a converted or exception code replaces the
    // plain one, so testing for the replaced code finds nothing. An empty ACode asks whether some
    // error came without a code.
    [[nodiscard]] bool HasCode(const QString &ACode) const;
    [[nodiscard]] bool HasCategory(const QString &ACategory) const;
    [[nodiscard]] bool HasMessage(const QString &AMessage) const;
    // Substring tests; an empty text never matches.
    [[nodiscard]] bool HasCodeContains(const QString &AText) const;
    // A plain substring test: "AUTH" is found in "UNAUTHENTICATED" too. Where the whole category
    // is known, HasCategory avoids such accidental hits.
    [[nodiscard]] bool HasCategoryContains(const QString &AText) const;
    [[nodiscard]] bool HasMessageContains(const QString &AText) const;

    // The caller keeps AIndex below Count().
    [[nodiscard]] TGqlError GetError(int AIndex) const { return Errors.at(AIndex); }
    // The first error whose field equals the text, else an error with four empty fields.
    [[nodiscard]] TGqlError GetErrorByCode(const QString &ACode) const;
    // Gives the first match in server order; later errors of the same category are reached only
    // through Errors. IsEmpty on the list tells nothing about the match, but HasCategory does.
    [[nodiscard]] TGqlError GetErrorByCategory(const QString &ACategory) const;

    // Fills the list from a GraphQL "errors" array, one error per element in array order.
    // A value that is not an array gives an empty list.
    void Initialize(const nlohmann::ordered_json &AJson);
};

// The definition of one named GraphQL operation.
class TGraphqlObject
{
public:
    TGraphqlObject() = default;

    QString QueryId;       // "queryId": lookup key such as "store.gql"
    QString OperationName; // "operationName"
    TGraphQlObjectType ObjectType = gotUnknown; // "objectType": QUERY, MUTATION, FRAGMENT
    QString ResultTypeName;                     // "resultTypeName": key under "data"
    QString Code;                               // "code": the document text
    // Stays false when the definition has no such key, so an operation that needs the token has to
    // say so.
    bool IsAccessTokenRequired = false;         // "isAccessTokenRequired"

    // Sets each field only when its key is present; the flag only from a JSON true or false;
    // an unknown object type leaves the current one.
    void FromJson(const nlohmann::ordered_json &AJson);
    // Writes five keys in every case, even for empty texts, and "objectType" only when the type is
    // known. Reading the result into a fresh object restores the same values; reading it into a
    // used one keeps that object's old type if the key is absent.
    [[nodiscard]] nlohmann::ordered_json ToJson() const;
};

// ---------------------------------------------------------------------------------------------
// Window-message parameter records. A window fills one on its stack and passes its address in
// the message's first parameter; the main window reads it before the synchronous send returns.

struct TAddWidgetParams
{
    TWidgetMessageType MessageType = wmtNewOrder;
    // Ids are doubles in these records. Whole numbers are exact up to 2^53, and JsonFloat writes a
    // whole value as an integer, so an id goes back without a decimal point or exponent.
    double OrderId = 0;
    int DelayTime = 0;
    QString ExtraCharge;
    int TotalExtraCharge = 0;
};

struct TAlarmParams
{
    QString AlarmId;
    TAlarmType AlarmType = atInfo;
    QString Title;
    QString Address;
    QString Text;
    std::uint32_t ActionMessage = 0; // message number sent when the alarm is clicked
    QString Identifier;
    double DeliveryId = 0;
    // Independent of AlarmType: choosing atWarning does not choose a warning sound, so the sender
    // sets both.
    TSoundEffectType SoundType = sftNone;
    bool Toggle = false;
    // Left at 0 it means 1899-12-30 00:00, not the current time.
    TDateTime CreatedAt = 0;
};

struct TAgencyParams
{
    QString AgencyId;
};
using PAgencyParams = TAgencyParams *;

// The shape in which a handler receives a message that carries TAgencyParams.
struct TAgencyMessage
{
    std::uint32_t Msg = 0;
    // Borrowed from the sender's stack. A handler that wants the agency id after it returns has to
    // copy the string, not this pointer.
    TAgencyParams *AgencyParams = nullptr;
    std::intptr_t LParam = 0;
    std::intptr_t Result = 0;
};

struct TDownloadOrderContidions
{
    int StoreId = 0;
    // A set, so the order in which states were added is not kept and adding one twice has no
    // effect.
    TOrdersStatuses OrderStatuses;
    TDateTime FromDate = 0;
    TDateTime ToDate = 0;
    TDeliveriesDeliveryType DeliveryType = ddtNone;
    TPaymentType PaymentType = pytNone;
    bool Ascend = false;
    int OrderCount = 0;
};

struct TDownloadExcelParams
{
    QString URL;
    QString DownloadFileName;
    // A number and not a pointer to a window: it neither keeps the window open nor tells when it
    // is gone, so a download that ends later has to check that the window still exists.
    std::uintptr_t RequestedHandle = 0; // window handle (WId) of the requesting window
};

struct TNoticeParams
{
    int NoticeId = 0;
    TNoticesType NoticeType = ntNone;
    QString Title;
    TDateTime CreatedAt = 0;
    bool IsBannerNotice = false;
    bool ShowAlarm = false;
    bool IsNewNotice = false;
    TNoticePublisherType PublisherType = nptNone;
    QString PublisherName;
    QString ContentsHtml;
    int TabIndex = 0;
};

struct TRefreshOrderParams
{
    double OrderId = 0;
    double DeliveryId = 0;
    QString QueryId; // operation id for re-reading the order; empty for the default read
    bool IsShowRiderMessage = false;
    bool ForceRefresh = false;
};

struct TReorderParams
{
    // Typed as the root class, so the receiver casts it to the record class it expects; TObject is
    // polymorphic, which allows a checked cast. The pointer does not own the order and does not
    // notice its destruction.
    TObject *ParentOrderInstance = nullptr;
    TOrdersReorderType ReorderType = ortNone;
    QString ReorderReason;
};
using PReorderParams = TReorderParams *;

struct TNewOrderParams
{
    // Null unless the sender sets it, and not owned by this record. Code that keeps the order past
    // the message takes its LifeGuard as well.
    TObject *Order = nullptr;
    bool MoveToSelectedPage = false;
};

struct TSocketErrorParams
{
    QString Namespace;
    QString Message;
};

struct TTokenExpiredParams
{
    QString AccessToken;
};

struct TFrameManageStoreParams
{
    int MainContentIdentifier = 0;
    QString SubContentIdentifier;
};

struct TOrderNotificationParams
{
    double OrderId = 0;
    QString OrderAgencyId;
    double DeliveryId = 0;
    // There is no none member, so the default is a real event: a record without an explicit type
    // reports an automatic rejection.
    TOrderNotifyType NotifyType = ontAutoRejected;
    TDateTime NotifyAt = 0;
    TDateTime TargetTime = 0;
};

struct TOrderProductGroupParams
{
    int GroupId = 0;
    QString GroupName;
    QString Keyword;
};

struct TRefreshContentsParams
{
    QStringList ClassNames;
    std::uintptr_t Handle = 0; // window handle (WId)
    QVariantList Data;
    // Raw pointers without ownership; copying this record copies the pointers and not the objects,
    // and destroying it deletes none of them.
    QList<TObject *> Objects;
};

struct TSocketEmitParams
{
    QString Namespace;
    QString EventName;
    QString Message;
};

// Has the same three fields as TSocketEmitParams but is a type of its own, so outgoing and
// incoming messages cannot be mixed up by passing the wrong record, even though the layouts agree.
struct TSocketEventParams
{
    QString Namespace;
    QString EventName;
    QString Message;
};

struct TStoreProductGroupParams
{
    int GroupId = 0;
    int SelectedProductId = 0;
    QString Keyword;
};

struct TUpdateOrderAgencyMappingStatusParams
{
    QString OrderAgencyId;
    QString MappingStatus;
};

struct TWidgetMessageInfo
{
    double OrderId = 0;
    std::uint32_t ActionMessage = 0;
    TWidgetMessageType WidgetMessageType = wmtNewOrder;
};

struct TDeliveryMessageInfo
{
    // The order and the delivery have separate ids, both doubles, so the compiler does not notice
    // when they are swapped.
    double OrderId = 0;
    double DeliveryId = 0;
    TDateTime DeliveryCreatedAt = 0;
    // dsNone, ordinal 0, lies below every real state, so a record whose status was not filled in
    // falls outside the range tests that start at dsAllocated.
    TDeliveriesStatus DeliveryStatus = dsNone;
    QString MainAddress;
    QString DetailAddress;
    QString RiderName;
    QString RiderMessage;
    TDateTime MessageSendAt = 0;
    bool IsMasked = false;
    QString RoadAddress;
    QString JibunAddress;
    bool IsNew = false;
};

// ---------------------------------------------------------------------------------------------
// Callback types

// Completion of a record's server operation; ASender is the record or list.
using TOnQueryCompletedRef = std::function<void(TObject *ASender)>;
// Failure of a record's server operation: a status (0 from every record operation), the errors
// and the reply text as received (empty when there was none).
using TOnQueryErrorRef = std::function<void(TObject *ASender, int AStatus,
                                            const TGqlErrors &AErrors, const QString &AContent)>;
using TOnRestApiCompletedRef = std::function<void(TObject *ASender, const QString &AResult)>;
using TOnRestApiErrorRef =
    std::function<void(TObject *ASender, int AStatusCode, const QString &AResponse)>;
using TOnBaudRateDetectedRef =
    std::function<void(const QString &APortName, TSerialPrinterBaudRate ABaudRate)>;
using TOnNameDetectedRef =
    std::function<void(const QString &APortName, const QString &ADeviceName)>;
using TOnCancelFailed = std::function<void(const QString &AFailure, const TGqlErrors &AErrors)>;
using TOnPrepareCompleted = std::function<void(TObject *AOrder)>;
using TOnPrepareFailed = std::function<void(TObject *AOrder, const TGqlErrors &AErrors)>;
using TOnAllModalClosed = std::function<void(QObject *ASender)>;
using TVirtualKeyboardActivatedEvent =
    std::function<void(QObject *ASender, QObject *ATargetControl, bool &AHandled)>;

// Event types (method pointers in spirit: an empty function is skipped).
using TNotifyEvent = std::function<void(TObject *ASender)>;
using TOnFrameFoldChanged = std::function<void(QObject *ASender, bool AOpened)>;
using TOnModelValueBeforeChange = std::function<void(
    TObject *ASender, const QString &AFieldName, const QVariant &ANewValue, bool &Canceled)>;
using TOnModelValueChanged =
    std::function<void(TObject *ASender, const QString &AFieldName, const QVariant &ANewValue)>;
using TOnListItemValueChanged = std::function<void(
    TObject *AModel, TModelState AState, const QString &AFieldName, const QVariant &ANewValue)>;
using TOnBeforeModelDetroying = std::function<void(TObject *ASender)>;
using TVirtualKeyboardActivationEvent =
    std::function<void(QObject *ASender, QObject *ATargetControl, const QRect &AKeyboardRect,
                       bool &ADoTransitionTargetContainer, bool &AHandled)>;
using TVirtualKeyboardTransitionEvent =
    std::function<void(QObject *ASender, double ADelta, bool &AHandled)>;
using TOnCloseModal = std::function<void(QObject *ASender, std::uint32_t AModalResult)>;
