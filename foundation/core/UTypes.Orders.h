/*
 * Pairs enumerators with the texts that stand for them on the wire. A TEnumWire specialisation
 * placed right after an enum holds its strings in ordinal order, its last member and the value
 * that an unknown text reads as. Position alone links a member to its text, so the enum, Strings
 * and Last have to change together. Several enums at the end have no such table, and the message
 * records in UTypes.Messages.h use some of them as field types. The failure callbacks at the
 * bottom carry the TGqlErrors of a server operation.
 */
#pragma once

// Vocabulary of orders, deliveries, payments and menus: enumerations with their wire strings,
// the order history records and the callback types of order operations.

#include "UEnumWire.h"
#include "UTypes.Model.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <string_view>

// The ordinals index two tables, the wire strings below and kCategoryLabels further down. A new
// category therefore needs an entry at the same position in both, with both array sizes raised,
// and a new Last if it goes at the end. There is no none member: a value-initialised TCategoryCode
// is ccChicken, whereas an unknown text reads as ccEtc.
enum class TCategoryCode : int {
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
// A full specialisation has to be declared before anything uses TEnumWire with this enum, which is
// why each one follows its enum directly. The static constexpr members are implicitly inline, so
// many source files can include the header without duplicate definitions.
template <> struct TEnumWire<TCategoryCode>
{
    // Slot n is the text of ordinal n: ccPizza is 2 and the third string is PIZZA. The compiler
    // rejects too many strings but accepts too few, leaving the remaining slots empty. It can't
    // notice a shift either: a member inserted after ccPizza without its string would move
    // ccAsianDish to 4, the slot of WESTERN_DISH.
    static constexpr std::array<std::string_view, 12> Strings{
        "CHICKEN", "CHINESE_DISH", "PIZZA",  "ASIAN_DISH",    "WESTERN_DISH",   "KOREAN_DISH",
        "SNACK",   "DESSERT",      "JOKBAL", "JAPANESE_DISH", "MIDNIGHT_SNACK", "ETC"};
    // Has to name the final member, so that its ordinal plus one equals the size of Strings: 11 +
    // 1 = 12 here. The same relation holds for the other tables below.
    static constexpr TCategoryCode Last = TCategoryCode::ccEtc;
    static constexpr TCategoryCode Fallback = TCategoryCode::ccEtc; // not the first member
};

// Has the same members in the same order, with the same wire strings, as TOrdersReorderType. They
// are still separate scoped enums, so passing one for the other needs an explicit cast, and such a
// cast keeps its meaning only while both lists stay in step.
enum class TDeliveriesAdditionType : int {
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
    static constexpr std::array<std::string_view, 8> Strings{"",
                                                             "OVERLOAD",
                                                             "MISSOUT_PRODUCT",
                                                             "CLAIM_PRODUCT",
                                                             "MISTAKE_STORE",
                                                             "MISTAKE_CUSTOMER",
                                                             "MISTAKE_DELIVERY",
                                                             "ETC"};
    static constexpr TDeliveriesAdditionType Last = TDeliveriesAdditionType::datEtc;
    static constexpr TDeliveriesAdditionType Fallback = TDeliveriesAdditionType::datNone;
};

// Shares several texts with TDeliveriesCancelType but not their ordinals: CANCEL_BY_STORE is 4
// here and 5 there, INVALID_AREA is 1 here and 28 there. Convert by name, not by number.
// DELAY_PICKUP, DUPLICATE_ORDER and OTHER_DELIVERY_AGENCY have no counterpart in that enum at all.
enum class TDeliveriesCancelRequestType : int {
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
    static constexpr std::array<std::string_view, 9> Strings{"",
                                                             "INVALID_AREA",
                                                             "OTHER_DELIVERY_AGENCY",
                                                             "DUPLICATE_ORDER",
                                                             "CANCEL_BY_STORE",
                                                             "CANCEL_BY_CUSTOMER",
                                                             "COMPLAIN_BY_CUSTOMER",
                                                             "DELAY_PICKUP",
                                                             "ETC"};
    static constexpr TDeliveriesCancelRequestType Last = TDeliveriesCancelRequestType::dcrtEtc;
    static constexpr TDeliveriesCancelRequestType Fallback = TDeliveriesCancelRequestType::dcrtNone;
};

// The order is only nearly alphabetical: dctEtc stands in the middle at 16, dctMistakeByAdmin
// comes before dctMaintenanceTime, and the three area reasons follow at the end as 47 to 49.
// Sorting the members or taking dctEtc for the last one would break the match with the strings.
enum class TDeliveriesCancelType : int {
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
    // With 50 entries a slip is hard to see, so check a few anchors after an edit: ETC is slot 16,
    // INVALID_AREA slot 28, MAINTENANCE_TIME slot 33 and WRONG_REQUEST slot 46.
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
    static constexpr TDeliveriesCancelType Last = TDeliveriesCancelType::dctImpossibleDeliveryArea;
    static constexpr TDeliveriesCancelType Fallback = TDeliveriesCancelType::dctNone;
};

enum class TDeliveriesCreateType : int { dtNone, dtDefault, dtDeliveryAgencyAdd, dtStoreAdd };
template <> struct TEnumWire<TDeliveriesCreateType>
{
    static constexpr std::array<std::string_view, 4> Strings{"", "DEFAULT", "DELIVERY_AGENCY_ADD",
                                                             "STORE_ADD"};
    static constexpr TDeliveriesCreateType Last = TDeliveriesCreateType::dtStoreAdd;
    static constexpr TDeliveriesCreateType Fallback = TDeliveriesCreateType::dtNone;
};

// The none member keeps an unset type apart from a self delivery; TDownloadOrderContidions starts
// its DeliveryType with it.
enum class TDeliveriesDeliveryType : int { ddtNone, ddtSelf, ddtAgency };
template <> struct TEnumWire<TDeliveriesDeliveryType>
{
    static constexpr std::array<std::string_view, 3> Strings{"", "SELF", "AGENCY"};
    static constexpr TDeliveriesDeliveryType Last = TDeliveriesDeliveryType::ddtAgency;
    static constexpr TDeliveriesDeliveryType Fallback = TDeliveriesDeliveryType::ddtNone;
};

// The ordinal order is relied on by range tests (e.g. dsAllocated <= status < dsDropFinished).
enum class TDeliveriesStatus : int {
    // A new status has to be placed by its meaning in the range tests and not simply added at the
    // end, and its string goes to the same slot below.
    dsNone,
    dsCreated,
    dsAssigned,
    dsAccepted,
    // Ordinal 4, just below dsAllocated, so a canceled allocation falls outside a range that
    // starts at dsAllocated.
    dsAllocationCanceled,
    // The range dsAllocated <= status < dsDropFinished covers ordinals 5 to 9: allocated,
    // allocation changed, cook requested, arrived and pickup finished.
    dsAllocated,
    dsAllocationChanged,
    dsCookRequested,
    dsArrived,
    dsPickupFinished,
    dsDropFinished,
    // Canceled, rejected and failed rank above dsDropFinished (11 to 13 against 10). A test for
    // status >= dsDropFinished therefore takes in deliveries that ended without a drop; a
    // completed drop needs a test for equality.
    dsCanceled,
    dsRejected,
    dsFailed
};
template <> struct TEnumWire<TDeliveriesStatus>
{
    static constexpr std::array<std::string_view, 14> Strings{"",
                                                              "CREATED",
                                                              "ASSIGNED",
                                                              "ACCEPTED",
                                                              "ALLOCATION_CANCELED",
                                                              "ALLOCATED",
                                                              "ALLOCATION_CHANGED",
                                                              "COOK_REQUESTED",
                                                              "ARRIVED",
                                                              "PICKUP_FINISHED",
                                                              "DROP_FINISHED",
                                                              "CANCELED",
                                                              "REJECTED",
                                                              "FAILED"};
    static constexpr TDeliveriesStatus Last = TDeliveriesStatus::dsFailed;
    static constexpr TDeliveriesStatus Fallback = TDeliveriesStatus::dsNone;
};

enum class TDeliveryMessageSender : int { dmsNone, dmsStore, dmsRider };
template <> struct TEnumWire<TDeliveryMessageSender>
{
    static constexpr std::array<std::string_view, 3> Strings{"", "STORE", "RIDER"};
    static constexpr TDeliveryMessageSender Last = TDeliveryMessageSender::dmsRider;
    static constexpr TDeliveryMessageSender Fallback = TDeliveryMessageSender::dmsNone;
};

// No none member: an unknown text reads as oaspsSame.
enum class TOrderAgencyStoreProductStatus : int { oaspsAdd, oaspsRemove, oaspsChange, oaspsSame };
template <> struct TEnumWire<TOrderAgencyStoreProductStatus>
{
    // Slot 0 is a real change, ADD. A value-initialised variable therefore means oaspsAdd, while
    // an unknown text gives oaspsSame, so a field of this type needs an explicit starting value.
    static constexpr std::array<std::string_view, 4> Strings{"ADD", "REMOVE", "CHANGE", "SAME"};
    static constexpr TOrderAgencyStoreProductStatus Last =
        TOrderAgencyStoreProductStatus::oaspsSame;
    static constexpr TOrderAgencyStoreProductStatus Fallback =
        TOrderAgencyStoreProductStatus::oaspsSame; // not the first member
};

// Most members leave out the word that every wire string starts with, CHANGE; the last two keep
// it. The text can't be derived from the member name by one rule, so the table is the reference.
enum class TOrderChangeHistoryEventName : int {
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
    static constexpr std::array<std::string_view, 12> Strings{"",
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
    static constexpr TOrderChangeHistoryEventName Last =
        TOrderChangeHistoryEventName::ochenChangeDeliveryToSelf;
    static constexpr TOrderChangeHistoryEventName Fallback =
        TOrderChangeHistoryEventName::ochenNone;
};

// Tells the two kinds of developer user apart, which TOrderTimelineEditorType does not. The shared
// texts have other ordinals there: ADMIN_USER is 4 here and 1 there, STORE_USER happens to be 3 in
// both, and INTERNAL_SYSTEM is 5 here and 4 there.
enum class TOrderHistoryEditorType : int {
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
        "",           "DEV_USER_ORDER_AGENCY", "DEV_USER_DELIVERY_AGENCY", "STORE_USER",
        "ADMIN_USER", "INTERNAL_SYSTEM"};
    static constexpr TOrderHistoryEditorType Last = TOrderHistoryEditorType::ohetIntegernalSystem;
    static constexpr TOrderHistoryEditorType Fallback = TOrderHistoryEditorType::ohetNone;
};

// Not interchangeable with TStoreProductType, though the texts overlap: DELIVERY_TIP is 2 and ETC
// is 3 here, and the other way round there. A cast between them would turn a delivery tip into an
// etc product; map the members one by one. SUMMARY and TEMPORARY exist only here.
enum class TOrderProductsType : int {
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
    static constexpr TOrderProductsType Last = TOrderProductsType::optTemporary;
    static constexpr TOrderProductsType Fallback = TOrderProductsType::optNone;
};

enum class TOrdersOrderType : int {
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
    static constexpr TOrdersOrderType Last = TOrdersOrderType::ootAdminForDelivery;
    static constexpr TOrdersOrderType Fallback = TOrdersOrderType::ootNone;
};

// Only CARD (1) and CASH (2) have the same ordinals as in the two other payment enums below. ETC,
// for example, is 14 here and 4 in TPaymentsPaymentMethod.
enum class TOrdersPrepaidMethod : int {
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
    static constexpr std::array<std::string_view, 15> Strings{"",
                                                              "CARD",
                                                              "CASH",
                                                              "POINT",
                                                              "KAKAOPAY",
                                                              "NAVERPAY",
                                                              "PAYCO",
                                                              "SMILEPAY",
                                                              "MICROPAY",
                                                              "WITHOUT_BANKBOOK",
                                                              "ACCOUNT_TRANSFER",
                                                              "ONE_CLICK",
                                                              "PAYNOW",
                                                              "SSGPAY",
                                                              "ETC"};
    static constexpr TOrdersPrepaidMethod Last = TOrdersPrepaidMethod::opmEtc;
    static constexpr TOrdersPrepaidMethod Fallback = TOrdersPrepaidMethod::opmNone;
};

// The reason type carried by TReorderParams, where it starts as ortNone beside a free-text
// ReorderReason.
enum class TOrdersReorderType : int {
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
    static constexpr std::array<std::string_view, 8> Strings{"",
                                                             "OVERLOAD",
                                                             "MISSOUT_PRODUCT",
                                                             "CLAIM_PRODUCT",
                                                             "MISTAKE_STORE",
                                                             "MISTAKE_CUSTOMER",
                                                             "MISTAKE_DELIVERY",
                                                             "ETC"};
    static constexpr TOrdersReorderType Last = TOrdersReorderType::ortEtc;
    static constexpr TOrdersReorderType Fallback = TOrdersReorderType::ortNone;
};

enum class TOrdersServeType : int { ostNone, ostDelivery, ostHall, ostPacking };
template <> struct TEnumWire<TOrdersServeType>
{
    static constexpr std::array<std::string_view, 4> Strings{"", "DELIVERY", "HALL", "PACKING"};
    static constexpr TOrdersServeType Last = TOrdersServeType::ostPacking;
    static constexpr TOrdersServeType Fallback = TOrdersServeType::ostNone;
};

// Unlike the delivery statuses, the rejected and canceled states (4 and 5) come before osFinished
// (6), and osFailed (7) comes after it. A range up to or from osFinished thus mixes outcomes, so
// test for single members or use a TOrdersStatuses set.
enum class TOrdersStatus : int {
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
    static constexpr TOrdersStatus Last = TOrdersStatus::osFailed;
    static constexpr TOrdersStatus Fallback = TOrdersStatus::osNone;
};

enum class TOrderTimelineCRUD : int { otNone, otCreate, otUpdate, otDelete };
template <> struct TEnumWire<TOrderTimelineCRUD>
{
    static constexpr std::array<std::string_view, 4> Strings{"", "CREATE", "UPDATE", "DELETE"};
    static constexpr TOrderTimelineCRUD Last = TOrderTimelineCRUD::otDelete;
    static constexpr TOrderTimelineCRUD Fallback = TOrderTimelineCRUD::otNone;
};

// One DEV_USER stands for what TOrderHistoryEditorType splits into an order agency and a delivery
// agency user, so a value from here can't be mapped to that enum without further information.
enum class TOrderTimelineEditorType : int {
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
    static constexpr TOrderTimelineEditorType Last = TOrderTimelineEditorType::otetInternalSystem;
    static constexpr TOrderTimelineEditorType Fallback = TOrderTimelineEditorType::otetNone;
};

enum class TOrderTimelineModelName : int { otmnNone, otmnOrder, otmnDelivery };
template <> struct TEnumWire<TOrderTimelineModelName>
{
    static constexpr std::array<std::string_view, 3> Strings{"", "ORDER", "DELIVERY"};
    static constexpr TOrderTimelineModelName Last = TOrderTimelineModelName::otmnDelivery;
    static constexpr TOrderTimelineModelName Fallback = TOrderTimelineModelName::otmnNone;
};

enum class TPaymentsPaymentMethod : int { ppmNone, ppmCard, ppmCash, ppmMarvoMoney, ppmEtc };
template <> struct TEnumWire<TPaymentsPaymentMethod>
{
    static constexpr std::array<std::string_view, 5> Strings{"", "CARD", "CASH", "MARVO_MONEY",
                                                             "ETC"};
    static constexpr TPaymentsPaymentMethod Last = TPaymentsPaymentMethod::ppmEtc;
    static constexpr TPaymentsPaymentMethod Fallback = TPaymentsPaymentMethod::ppmNone;
};

// Slots 3 and 4 are PREPAID and MIXED_PAYMENT here but MARVO_MONEY and ETC in
// TPaymentsPaymentMethod, so a number from one enum means something else in the other.
enum class TPaymentType : int { pytNone, pytCard, pytCash, pytPrePaid, pytComplex };
template <> struct TEnumWire<TPaymentType>
{
    // The text of pytComplex is MIXED_PAYMENT, not a form of its member name; a search for the
    // wire word finds it only in this table.
    static constexpr std::array<std::string_view, 5> Strings{"", "CARD", "CASH", "PREPAID",
                                                             "MIXED_PAYMENT"};
    static constexpr TPaymentType Last = TPaymentType::pytComplex;
    static constexpr TPaymentType Fallback = TPaymentType::pytNone;
};

enum class TStoreProductType : int { sptNone, sptFood, sptEtc, sptDeliveryTip };
template <> struct TEnumWire<TStoreProductType>
{
    static constexpr std::array<std::string_view, 4> Strings{"", "FOOD", "ETC", "DELIVERY_TIP"};
    static constexpr TStoreProductType Last = TStoreProductType::sptDeliveryTip;
    static constexpr TStoreProductType Fallback = TStoreProductType::sptNone;
};

// This enum and the four after it have no TEnumWire specialisation, so no wire text is tied to
// their order. One would have to be added before a value could be written or read by name.
enum class TDeliveryStatusMessageType : int {
    dsmNone,
    dsmDeliveryStatus,
    dsmMessage,
    dsmBeforeAfter
};

// No none member: a value-initialised variable already names a real group, ogtWaitingReceipt, and
// can't serve as a mark for not yet grouped.
enum class TOrderGroupType : int {
    ogtWaitingReceipt,
    ogtResolve,
    ogtReceipted,
    ogtAllocated,
    ogtPickuped,
    ogtReserved
};

// omtNone is the starting value in TModifyOrderParams and TOrderProductsPickerParams, which keeps
// a kind that was not set distinct from omtNormal.
enum class TOrderModifyType : int { omtNone, omtNormal, omtRequestDeliveryImmediatly };

// Ordinal 0 is a real event, and TOrderNotificationParams starts with it. A sender has to set
// NotifyType itself, or its message reads as an automatic rejection.
enum class TOrderNotifyType : int {
    ontAutoRejected,
    ontPickupTimeImminent,
    ontBeforeOneMinuteAutoReject
};

enum class TStandardTimeType : int { sttOperation, sttCalculate };

// Captions of the category choice in the menu editor (UTF-8), indexed by TCategoryCode.
inline constexpr std::array<std::string_view, 12> kCategoryLabels{
    "치킨", "중국집",       "피자",          "아시안",      "양식",
    "한식", "분식",         "카페 / 디저트", "족발 / 보쌈", "일식 / 회 / 돈까스",
    "야식", "편의점 / 기타"};

// Gives text for display, not for the wire; the wire string is the one in
// TEnumWire<TCategoryCode>. The captions above are UTF-8 bytes while a QString holds UTF-16, so
// text taken from them has to be decoded as UTF-8.
[[nodiscard]] QString CategoryLabel(TCategoryCode ACode);

using TOrdersStatuses = TEnumSet<TOrdersStatus>;

// One kind of extra charge with its amount before and after a change to the order. The field order
// matters for brace initialisation such as {ChargeType, 0, 0}: the two amounts are both int, so
// swapping them would still compile.
struct TOrderHistoryExtraCharge
{
    // Free text and not an enum, so a misspelled or unknown type is not caught here and simply
    // counts as another type.
    QString ChargeType;
    // Both amounts are 0 in an entry fresh from Add, so whoever adds a type fills them in
    // afterwards, directly in the list.
    int beforeCharge = 0;
    int afterCharge = 0;
};

using TOrderHistoryExtraChargeList = QList<TOrderHistoryExtraCharge>;

// Collects the charges by type: Add makes room for a type, and the caller then writes the amounts
// into that entry.
struct TOrderHistoryExtraCharges
{
    // Open to callers, who read and change the entries in place. A reference to an entry may
    // dangle after a later Add, because a growing QList can move its elements; look the entry up
    // again instead of keeping the reference.
    TOrderHistoryExtraChargeList FExtraChargeList;

    // Appends {ChargeType, 0, 0}.
    void Add(const QString &AExtraChargeType);
    // Ask this before Add when a type should appear once, since Add appends an entry and returns
    // nothing that would tell of a duplicate. It leaves the list unchanged.
    [[nodiscard]] bool Exist(const QString &AExtraChargeType) const;
};

using TOnCancelFailed = std::function<void(const QString &AFailure, const TGqlErrors &AErrors)>;

using TOnPrepareCompleted = std::function<void(TObject *AOrder)>;

using TOnPrepareFailed = std::function<void(TObject *AOrder, const TGqlErrors &AErrors)>;
