/*
 * Turns socket events into what the store sees and hears: refreshed orders, popups, alarms,
 * toasts, sounds and printed receipts. HandleSocketEvent picks the namespace; Dispatch then looks
 * the event up in a route table, checks whether it repeats or names another store, and calls its
 * handler. The handler reads its fields through a TEventPayload, which rejects malformed values
 * and collects the fields for the error log. Helpers that raise notices look at FRepeated, so that
 * flag is set before the handler runs and cleared after it. An exception from a handler ends in
 * HandleEventError, which reloads the board instead.
 */
#include "USocketEvents.h"

#include "UAppSettings.h"
#include "UConvertUtils.h"
#include "UDeliveryAgencyStores.h"
#include "UDeliveryStatusModalQueues.h"
#include "UEventQueues.h"
#include "UEventSounds.h"
#include "UFendixFormBases.h"
#include "UFrmToastMessage.h"
#include "UJsonNumberTexts.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.h"
#include "UMonotonicClocks.h"
#include "UOrderReadWaits.h"
#include "UOrders.h"
#include "UReceiptPrinterHelpers.h"
#include "URelayBindings.h"
#include "UStores.h"
#include "USystemTimes.h"
#include "USystemUtils.h"
#include "UTypes.Windows.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace {

// A TDateTime counts days, so a day is 1 and a minute is 1/1440; both are added to and subtracted
// from Now directly in IsRecentOrderEvent.
constexpr TDateTime kEventDay = 1.0;
constexpr TDateTime kEventMinute = 1.0 / (24 * 60);
// An event that repeats the last one of its subject within this time raises nothing again; the
// last events of at most this many subjects are remembered.
constexpr qint64 kRepeatWindowMs = 5 * 60 * 1000;
constexpr std::size_t kRememberedEvents = 1024;
// The keys that name what an event is about, the first one present deciding: an order, an
// agency, an order platform, the store, a notice. An event naming none is about its namespace.
constexpr const char *kSubjectKeys[] = {"orderId", "deliveryAgencyId", "orderAgencyId", "storeId",
                                        "noticeId"};
// Failing events within this time after a failure share its full reload and its toast.
constexpr qint64 kFailureBurstMs = 10 * 1000;
// Whole numbers a Double carries exactly.
constexpr double kExactLimit = 9007199254740992.0;

// The keys whose values the error log may show: ids, codes, kinds, amounts and times. Any other
// value (addresses, phones, names, memos, messages, links) is logged by its length only.
bool IsLoggableKey(std::string_view AKey)
{
    // Note matches these names exactly, upper and lower case included. A key missing here is still
    // named in the log, with its value's length in place of the value, so a new personal field
    // stays hidden until somebody adds it.
    static constexpr std::string_view kKeys[] = {"orderId",
                                                 "deliveryId",
                                                 "storeId",
                                                 "userId",
                                                 "orderIds",
                                                 "orderAgencyId",
                                                 "deliveryAgencyId",
                                                 "orderChannel",
                                                 "isReservation",
                                                 "serveType",
                                                 "orderType",
                                                 "orderCancelType",
                                                 "deliveryCancelType",
                                                 "editorType",
                                                 "deliveryAdditionType",
                                                 "subType",
                                                 "isSuccess",
                                                 "eventName",
                                                 "noticeId",
                                                 "type",
                                                 "publisherType",
                                                 "mappingStatus",
                                                 "status",
                                                 "delayTime",
                                                 "addedDeposit",
                                                 "createdAt",
                                                 "dropWishAt",
                                                 "changedAt",
                                                 "noticedAt",
                                                 "pickupExpectedAt",
                                                 "beforeDropWishAt",
                                                 "afterDropWishAt",
                                                 "updatedVersion",
                                                 "isForceUpdate",
                                                 "isBannerDisplay",
                                                 "charge",
                                                 "totalDeliveryPrice",
                                                 "VATPrice",
                                                 "withdrawalAmount",
                                                 "orderAgencyStoreId",
                                                 "orderAgencyOrderId",
                                                 "extraCharges",
                                                 "before",
                                                 "after",
                                                 "reason"};
    for (std::string_view key : kKeys)
        if (key == AKey)
            return true;
    return false;
}

// An event's Unix milliseconds as local time; not finite or past any date (100 million days
// either side of 1970): nothing.
std::optional<TDateTime> EventTimeOf(double AUnixMs)
{
    // This test has to come before the cast: converting a double that does not fit a 64-bit
    // integer is undefined in C++, and NaN fits none. The cast then drops any fraction of a
    // millisecond.
    if (!std::isfinite(AUnixMs) || std::fabs(AUnixMs) > 8.64e15)
        return std::nullopt;
    return TConvertUtil::UnixToDateTime(static_cast<std::int64_t>(AUnixMs));
}

// A number, or the number a text holds; nothing for anything else, and for a number beyond the
// doubles (1e400, which the payload's reader hands on as infinite, written or as text): no
// number.
std::optional<double> NumberOf(const TJsonPayload &AValue)
{
    if (AValue.IsNumber()) {
        // Reading an infinite number as nothing lets each caller choose its own answer: Double
        // falls back to 0, Integer throws and Time gives no time.
        const double number = AValue.GetDouble();
        return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    if (!AValue.IsString())
        return std::nullopt;
    bool ok = false;
    const double number = AValue.GetText().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// The text of a number as written, or of a text (spaces around it dropped); empty for anything
// else.
std::string NumberTextOf(const TJsonPayload &AValue)
{
    // The written digits are needed because the double has already been rounded: the whole-number
    // and range checks would otherwise judge a value the sender never wrote.
    if (AValue.IsNumber())
        return AValue.GetNumberText();
    return AValue.IsString() ? AValue.GetText().trimmed().toStdString() : std::string();
}

// Whether a number, or a text holding one, is written as a whole number: 5005.0000000000000001
// is not, although its double is 5005. A text in another form counts as its double says.
bool IsWrittenWhole(const TJsonPayload &AValue)
{
    return IsWholeNumberLiteral(NumberTextOf(AValue)).value_or(true);
}

void LogEventInfo(const QString &ACode, const QString &AMessage)
{
    LoggerHandler().Info(ACode, AMessage);
}

} // namespace

// ---- The payload ------------------------------------------------------------------------------

std::optional<TJsonPayload> TEventPayload::Value(const char *AKey)
{
    // Every typed reader goes through here, so a payload that is an array or a bare value fails at
    // its first read and the event goes to HandleEventError.
    if (!FJson.IsObject())
        throw std::runtime_error("the payload is not a JSON object");
    std::optional<TJsonPayload> found = FJson.Find(AKey);
    // A key holding null is treated like a key that is missing, so the readers need only one test
    // for both.
    if (found && found->IsNull())
        return std::nullopt;
    return found;
}

// Appends "key: value" to the field list that the error log prints if the handler fails. The
// search for an earlier entry includes the separators, so a key is not mistaken for the tail of a
// longer one.
void TEventPayload::Note(const char *AKey, const QString &AValue)
{
    const QString key = QString::fromLatin1(AKey);
    // A key read again (the dispatcher reads the order id before the handler) is named once.
    if (FFields.startsWith(key + QStringLiteral(": "))
        || FFields.contains(QStringLiteral(", ") + key + QStringLiteral(": ")))
        return;
    if (!FFields.isEmpty())
        FFields += QStringLiteral(", ");
    FFields += key + QStringLiteral(": ");
    // Loggable values are cut to 64 characters, which keeps a long value from flooding the log
    // line. For the others the size is the count of UTF-16 units, as QString counts them.
    if (IsLoggableKey(AKey))
        FFields += AValue.left(64);
    else
        FFields += QStringLiteral("(%1 characters)").arg(AValue.size());
}

// A missing or null key gives an empty text, so a handler cannot tell it from a text that was sent
// empty.
QString TEventPayload::Text(const char *AKey)
{
    const std::optional<TJsonPayload> value = Value(AKey);
    const QString text = value ? value->GetText() : QString();
    Note(AKey, text);
    return text;
}

// Lenient on purpose of its result: a missing key, a text without a number and a number beyond the
// doubles all read as 0 and nothing is thrown. Where a wrong 0 would matter, Amount, Id and
// Integer are stricter.
double TEventPayload::Double(const char *AKey)
{
    const std::optional<TJsonPayload> value = Value(AKey);
    Note(AKey, value ? value->GetText() : QString());
    return value ? NumberOf(*value).value_or(0) : 0;
}

// Builds on Double, then looks at the raw value once more, because a number such as 1e400 has
// already become 0 there and would pass as "no money". The second look uses Value, which adds
// nothing to the log fields.
double TEventPayload::Amount(const char *AKey)
{
    const double amount = Double(AKey);
    // A number beyond the doubles reads as none (0) above; as an amount it is no sum of money.
    const std::optional<TJsonPayload> value = Value(AKey);
    // The limit is 2^53 in either direction, with 2^53 itself still accepted. Above it
    // neighbouring whole amounts share one double, so 9007199254740993 could not be told from
    // 9007199254740992.
    if (std::fabs(amount) > kExactLimit || (value && IsBeyondTheDoubles(NumberTextOf(*value))))
        throw std::runtime_error(std::string(AKey) + " is not an amount");
    return amount;
}

// Reads an id and, for "orderId" only, keeps it in FOrderId, which Dispatch passes on if the event
// fails later. The note is made before the id is checked, so a malformed id still appears in the
// error log.
double TEventPayload::Id(const char *AKey)
{
    const std::optional<TJsonPayload> value = Value(AKey);
    Note(AKey, value ? value->GetText() : QString());
    // IdOf throws before FOrderId is assigned, so a malformed order id never reaches the detail
    // refresh that follows a failure.
    const double id = value ? IdOf(*value, AKey) : 0;
    if (std::string_view(AKey) == "orderId")
        FOrderId = id;
    return id;
}

double TEventPayload::IdOf(const TJsonPayload &AValue, const char *AKey)
{
    // Null and blank text mean "no id" and give 0; anything else has to be an id as written or the
    // event fails.
    if (AValue.IsNull() || (AValue.IsString() && AValue.GetText().trimmed().isEmpty()))
        return 0;
    // As written: 2^53 + 1 would read as 2^53, 5005.0000000000000001 as 5005, another order's
    // id.
    const std::optional<double> id = JsonWrittenId(AValue);
    if (!id)
        throw std::runtime_error(std::string(AKey) + " is not an id");
    return *id;
}

// Missing, null and blank values give 0; anything else must be a whole number within int,
// otherwise the event fails. IsForOtherStore relies on that 0 to recognise an event that names no
// store.
int TEventPayload::Integer(const char *AKey)
{
    const std::optional<TJsonPayload> value = Value(AKey);
    Note(AKey, value ? value->GetText() : QString());
    if (!value || (value->IsString() && value->GetText().trimmed().isEmpty()))
        return 0;
    const std::optional<double> number = NumberOf(*value);
    // Each test catches something different: 12.5 differs from its truncated value;
    // 5005.0000000000000001 equals 5005 as a double and is caught only by its written form;
    // 3000000000 is whole but above 2147483647, and casting it to int would be undefined.
    if (!number || *number != std::trunc(*number) || !IsWrittenWhole(*value)
        || *number < static_cast<double>(std::numeric_limits<int>::min())
        || *number > static_cast<double>(std::numeric_limits<int>::max()))
        throw std::runtime_error(std::string(AKey) + " is not an integer");
    return static_cast<int>(*number);
}

bool TEventPayload::Boolean(const char *AKey)
{
    const std::optional<TJsonPayload> value = Value(AKey);
    const bool result = value && value->GetBoolean();
    // What is noted is the result, not the raw value, so a missing key shows up in the log as
    // false.
    Note(AKey, result ? QStringLiteral("true") : QStringLiteral("false"));
    return result;
}

// Gives nothing when the key is missing, holds no number or lies outside the dates EventTimeOf
// accepts; it does not fail the event for that. A missing key is not noted, unlike in the other
// readers.
std::optional<TDateTime> TEventPayload::Time(const char *AKey)
{
    const std::optional<TJsonPayload> value = Value(AKey);
    if (!value)
        return std::nullopt;
    Note(AKey, value->GetText());
    const std::optional<double> number = NumberOf(*value);
    return number ? EventTimeOf(*number) : std::nullopt;
}

std::optional<TJsonPayload> TEventPayload::Object(const char *AKey)
{
    const std::optional<TJsonPayload> value = Value(AKey);
    // The log shows only that an object was there, never its contents, since personal values may
    // sit inside it. The note comes before the type check so that the failure's log line already
    // names the key.
    Note(AKey, value ? QStringLiteral("{...}") : QString());
    if (value && !value->IsObject())
        throw std::runtime_error(std::string(AKey) + " is not an object");
    return value;
}

// ---- Routing ----------------------------------------------------------------------------------

const TSocketEvent::TRoute TSocketEvent::kOrderInfoRoutes[] = {
    {"ORDER_CREATE_FOR_ORDER", "OrderCreateForOrder", &TSocketEvent::OrderCreateForOrder},
    {"ORDER_CREATE_FOR_DELIVERY", "OrderCreateForDelivery", &TSocketEvent::OrderCreateForDelivery},
    {"ORDER_CREATE_ACCEPTED_ORDER", "OrderCreateAcceptedOrder",
     &TSocketEvent::OrderCreateAcceptedOrder},
    {"ORDER_CREATE_STORE_ORDER", "OrderCreateStoreOrder", &TSocketEvent::OrderCreateStoreOrder},
    {"ORDER_CREATE_ADMIN_FOR_DELIVERY", "OrderCreateAdminForDelivery",
     &TSocketEvent::OrderCreateAdminForDelivery},
    {"RESERVE_ORDER_OPEN", "ReserveOrderOpen", &TSocketEvent::ReserveOrderOpen},
    {"ORDER_STATUS_FINISHED_UPDATE", "OrderStatusFinishedUpdate",
     &TSocketEvent::OrderStatusFinishedUpdate},
    {"ORDER_STATUS_CANCELED_UPDATE", "OrderStatusCanceledUpdate",
     &TSocketEvent::OrderStatusCanceledUpdate},
    {"ORDER_STATUS_REJECTED_UPDATE", "OrderStatusRejectedUpdate",
     &TSocketEvent::OrderStatusRejectedUpdate, true},
    {"DOWNLOAD_STATUS_PREPARED", "DownloadStatusPrepared", &TSocketEvent::DownloadStatusPrepared},
    {"ORDER_PRODUCT_PAYMENT_UPDATE", "OrderProductPaymentUpdate",
     &TSocketEvent::OrderProductPaymentUpdate},
    {"ORDER_PICKUP_WISH_AT_UPDATE", "OrderPickupWishAtUpdate",
     &TSocketEvent::OrderPickupWishAtUpdate},
    {"ORDER_DROP_ADDRESS_UPDATE", "OrderDropAddressUpdate", &TSocketEvent::OrderDropAddressUpdate},
    {"ORDER_PHONE_UPDATE", "OrderPhoneUpdatee", &TSocketEvent::OrderPhoneUpdatee},
    {"ORDER_MEMO_UPDATE", "OrderMemoUpdate", &TSocketEvent::OrderMemoUpdate},
    {"ORDER_SWITCH_RESERVATION", "OrderSwitchReservation", &TSocketEvent::OrderSwitchReservation},
    {"ORDER_STATUS_FINISHED_UNTOUCHED_UPDATE", "OrderStatusFinishedUntouchedUpdate",
     &TSocketEvent::OrderStatusFinishedUntouchedUpdate},
    {"DELIVERY_CREATE", "DeliveryCreate", &TSocketEvent::DeliveryCreate},
    {"DELIVERY_STATUS_ALLOCATED_UPDATE", "DeliveryStatusAllocatedUpdate",
     &TSocketEvent::DeliveryStatusAllocatedUpdate},
    {"DELIVERY_STATUS_ALLOCATION_CANCELED_UPDATE", "DeliveryStatusAllocationCanceledUpdate",
     &TSocketEvent::DeliveryStatusAllocationCanceledUpdate},
    {"DELIVERY_STATUS_ALLOCATION_CHANGED_UPDATE", "DeliveryStatusAllocationChangedUpdate",
     &TSocketEvent::DeliveryStatusAllocationChangedUpdate},
    {"DELIVERY_STATUS_PICKUP_ARRIVED_UPDATE", "DeliveryStatusPickupArrivedUpdate",
     &TSocketEvent::DeliveryStatusPickupArrivedUpdate, true},
    {"DELIVERY_STATUS_PICKUP_FINISHED_UPDATE", "DeliveryStatusPickupFinishedUpdate",
     &TSocketEvent::DeliveryStatusPickupFinishedUpdate},
    {"DELIVERY_STATUS_DROP_FINISHED_UPDATE", "DeliveryStatusDropFinishedUpdate",
     &TSocketEvent::DeliveryStatusDropFinishedUpdate},
    {"DELIVERY_STATUS_CANCELED_UPDATE", "DeliveryStatusCanceledUpdate",
     &TSocketEvent::DeliveryStatusCanceledUpdate},
    {"DELIVERY_CHARGE_UPDATE", "DeliveryChargeUpdate", &TSocketEvent::DeliveryChargeUpdate},
    {"DELIVERY_PICKUP_EXPECTED_AT_UPDATE", "DeliveryPickupExpectedAtUpdate",
     &TSocketEvent::DeliveryPickupExpectedAtUpdate},
    {"DELIVERY_PAYMENT_UPDATE", "DeliveryPaymentUpdate", &TSocketEvent::DeliveryPaymentUpdate},
    {"DELIVERY_DROP_WISH_AT_UPDATE", "DeliveryDropWishAtUpdate",
     &TSocketEvent::DeliveryDropWishAtUpdate},
    {"PAYMENTS_UPDATED_MARVO_MONEY", "DeliveryMarvomoneyUpdate",
     &TSocketEvent::DeliveryMarvomoneyUpdate},
    {"DELIVERY_SWITCH_SELF", "DeliverySwitchSelf", &TSocketEvent::DeliverySwitchSelf},
    {"DELIVERY_MESSAGE_CREATED", "DeliveryMessageCreated", &TSocketEvent::DeliveryMessageCreated},
    {nullptr, nullptr, nullptr},
};

// Each row holds the wire name, the handler name used in the error log and the method to call; a
// fourth value of true marks an event that is known but dropped. FindRoute stops at the row of
// nulls, so that row has to stay last.
const TSocketEvent::TRoute TSocketEvent::kStoreInfoRoutes[] = {
    {"DELIVERY_AGENCY_DELIVERY_ENABLE", "DeliveryAgencyDeliveryEnable",
     &TSocketEvent::DeliveryAgencyDeliveryEnable},
    {"DELIVERY_AGENCY_DELIVERY_DISABLE", "DeliveryAgencyDeliveryDisable",
     &TSocketEvent::DeliveryAgencyDeliveryDisable},
    {"STORE_DEPOSIT_UPDATE", "StoreDepositUpdate", &TSocketEvent::StoreDepositUpdate},
    {"EXTRA_CHARGE_CHANGED", "ExtraChargeChanged", &TSocketEvent::ExtraChargeChanged},
    {"STORE_APPROVE", "StoreAppove", &TSocketEvent::StoreAppove},
    {"STORE_REJECT", "StoreReject", &TSocketEvent::StoreReject},
    {"STORE_INFO_CHANGED", "StoreInfoChanged", &TSocketEvent::StoreInfoChanged},
    {"WITHDRAWAL_STATUS_CHANGED", "WithdrawalStatusChanged",
     &TSocketEvent::WithdrawalStatusChanged},
    {"DELAY_TIME_CHANGED", "DelayTimeChanged", &TSocketEvent::DelayTimeChanged},
    {"STORE_USER_APPROVE", "StoreUserAppove", &TSocketEvent::StoreUserAppove},
    {"STORE_USER_REJECT", "StoreUserReject", &TSocketEvent::StoreUserReject},
    {"EXTERNAL_CLIENT_API_KEY_CREATED", "ClientApiKeyCreated", &TSocketEvent::ClientApiKeyCreated},
    {"ORDER_AGENCY_STORE_MAPPING_STATUS_UPDATED", "OrderAgencyStoreMappingStatusUpdate",
     &TSocketEvent::OrderAgencyStoreMappingStatusUpdate},
    {nullptr, nullptr, nullptr},
};

// The same layout and closing row as the other tables. Notice events skip the store check in
// Dispatch, so their handlers run whichever store is current.
const TSocketEvent::TRoute TSocketEvent::kNoticeRoutes[] = {
    {"CLIENT_UPDATE", "ClientUpdate", &TSocketEvent::ClientUpdate},
    {"NOTICE_CREATE", "NoticeCreate", &TSocketEvent::NoticeCreate},
    {nullptr, nullptr, nullptr},
};

// An empty context is enough: SetContext fills in the missing functions, and the code that uses
// them calls them without testing them first.
TSocketEvent::TSocketEvent() : TSocketEvent(TContext{}) {}

TSocketEvent::TSocketEvent(TContext AContext)
    : FThrottlingTimer([this] { ThrottlingTimerTimer(); }),
      FBurstReadTimer([this] { BurstReadTimerTimer(); })
{
    SetContext(std::move(AContext));
}

// Replaces the whole context, then gives each missing function a default built on the real user,
// clock and program. A caller may therefore supply only the parts it wants to replace; parts it
// supplied in an earlier call are not kept.
void TSocketEvent::SetContext(TContext AContext)
{
    FContext = std::move(AContext);
    if (!FContext.CurrentStoreId)
        FContext.CurrentStoreId = [] {
            const TUser *user = CurrentUser();
            // 0 stands for "no current store" throughout the dispatcher, so having no user and
            // having no store look the same.
            return user ? user->CurrentStoreId() : 0;
        };
    if (!FContext.CurrentUserId)
        FContext.CurrentUserId = [] {
            const TUser *user = CurrentUser();
            // A user object alone is not enough; its id counts only while it is logged in.
            return user && user->LoggedIn() ? user->GetUserId() : 0;
        };
    if (!FContext.Now)
        FContext.Now = [] { return SystemNow(); };
    if (!FContext.AgencyContract)
        FContext.AgencyContract = [](const QString &AAgencyId) -> const TDeliveryAgencyStore * {
            // The user is used without a null test here. IsAgencyOfStore asks for a contract only
            // when the current store id is not 0, and the default for that id gives 0 when there
            // is no user.
            const TStore *store = CurrentUser()->CurrentStore();
            return store ? store->DeliveryAgencyStores().GetDeliveryAgencyStore(AAgencyId)
                         : nullptr;
        };
    if (!FContext.ProgramVersion)
        FContext.ProgramVersion = [] {
            return SystemUtil().GetShortVersionString(QCoreApplication::applicationFilePath());
        };
    if (!FContext.ThrottleDelayMs)
        FContext.ThrottleDelayMs = [] {
            // bounded(4900) gives 0 to 4899, so the delay lies between 100 and 4999 ms. Being
            // random, it spreads out the reads of PCs that receive the same event at the same
            // moment.
            return 100 + static_cast<int>(QRandomGenerator::global()->bounded(4900));
        };
}

void TSocketEvent::ResetForStore()
{
    // Both timers are stopped so that a read asked for under the previous store does not run under
    // the next one.
    FThrottlingTimer.Stop();
    FThrottleAnnounces = false;
    FBurstReadTimer.Stop();
    // The map and the queue are emptied together, since each queue entry is there to expire a map
    // entry. An event that arrives again after this counts as new.
    FLastOfSubject.clear();
    FSubjectsSeen.clear();
    FDelaysTold.clear();
    FLastFailureMs.reset();
}

void TSocketEvent::HandleSocketEvent(const QString &ANamespace, const QString &AEvent,
                                     const TJsonPayload &AMessage)
{
    // Names are matched exactly; an event from any other namespace, and any client message but
    // SYNC_DATA, is dropped without a log entry.
    if (ANamespace == SocketNamespaces::OrderInfo)
        Dispatch(TNamespace::nsOrderInfo, AEvent, AMessage);
    else if (ANamespace == SocketNamespaces::StoreInfo)
        Dispatch(TNamespace::nsStoreInfo, AEvent, AMessage);
    else if (ANamespace == SocketNamespaces::Notice)
        Dispatch(TNamespace::nsNotice, AEvent, AMessage);
    else if (ANamespace == SocketNamespaces::ClientMessage && AEvent == QLatin1String("SYNC_DATA"))
        Dispatch(TNamespace::nsClientMessage, AEvent, AMessage);
}

const TSocketEvent::TRoute *TSocketEvent::FindRoute(TNamespace ANamespace, const QString &AEvent)
{
    // A namespace without a table gives a null pointer, and the loop below then ends at once with
    // no route.
    const TRoute *routes = ANamespace == TNamespace::nsOrderInfo   ? kOrderInfoRoutes
                           : ANamespace == TNamespace::nsStoreInfo ? kStoreInfoRoutes
                           : ANamespace == TNamespace::nsNotice    ? kNoticeRoutes
                                                                   : nullptr;
    for (const TRoute *route = routes; route && route->Event; ++route)
        if (AEvent == QLatin1String(route->Event))
            return route;
    return nullptr;
}

// Runs one event from lookup to handler. Unknown and ignored events leave before the repeat check,
// so they do not replace the remembered last event of their subject.
void TSocketEvent::Dispatch(TNamespace ANamespace, const QString &AEvent,
                            const TJsonPayload &AMessage)
{
    TEventPayload payload(AMessage);
    if (ANamespace == TNamespace::nsClientMessage) {
        // The other PC's change is on the server and the next read shows it: a sync message
        // that cannot be read is dropped without a word (it never raises anything).
        try {
            SyncData(payload);
        } catch (const std::exception &) {
        }
        return;
    }
    const TRoute *route = FindRoute(ANamespace, AEvent);
    if (!route || route->Ignored)
        return;
    const QString ns = ANamespace == TNamespace::nsOrderInfo   ? SocketNamespaces::OrderInfo
                       : ANamespace == TNamespace::nsStoreInfo ? SocketNamespaces::StoreInfo
                                                               : SocketNamespaces::Notice;
    // Set before the handler, because popups, alarms, toasts, widget messages, starting a flash
    // and receipts test the flag. Refreshes do not test it, so an event that repeats still brings
    // the board up to date.
    FRepeated = RepeatsLastOfSubject(ns, AEvent, AMessage);
    if (FRepeated)
        LogEventInfo(QStringLiteral("SOCKET_EVENT_REPEATED"),
                     QStringLiteral("%1 %2 arrived again; its notices are not raised twice")
                         .arg(ns, AEvent));
    // The store check sits inside the try because it reads ids itself: a malformed store id throws
    // and is reported like a failure of the handler.
    try {
        if ((ANamespace == TNamespace::nsOrderInfo || ANamespace == TNamespace::nsStoreInfo)
            && IsForOtherStore(ANamespace, payload, AEvent)) {
            FRepeated = false;
            return;
        }
        (this->*(route->Method))(payload);
    } catch (const std::exception &E) {
        // The fields and the order id are those read up to the moment of the failure; the order id
        // is passed for order events only.
        HandleEventError(QString::fromLatin1(route->Handler), E, payload.Fields(), ANamespace,
                         ANamespace == TNamespace::nsOrderInfo ? payload.OrderId() : 0);
    }
    // Reached after success and failure alike. The timers and SyncData use the same helpers
    // outside a routed event, and a flag left on would silence their notices.
    FRepeated = false;
}

// Tells whether this event equals the last one of the same subject within five minutes, and
// records it as the new last one. Only the latest counts: for A, B, A about one order, the second
// A is not a repeat, as B came between.
bool TSocketEvent::RepeatsLastOfSubject(const QString &ANamespace, const QString &AEvent,
                                        const TJsonPayload &AMessage)
{
    const qint64 now = MonotonicNowMs();
    // Entries are added in order of time, so the oldest is at the front and the loop can stop at
    // the first one that is still young enough.
    while (!FSubjectsSeen.empty()
           && (now - FSubjectsSeen.front().second > kRepeatWindowMs
               || FSubjectsSeen.size() > kRememberedEvents)) {
        // The pair is copied, not referenced, because pop_front destroys the element.
        const auto [subject, at] = FSubjectsSeen.front();
        FSubjectsSeen.pop_front();
        // A subject seen again has a newer time in the map than in its old queue entry, and must
        // survive. Seen at 1000 and 200000 ms, its first entry expires at 301001, but the map says
        // 200000, so the record stays until its second entry goes.
        if (auto found = FLastOfSubject.find(subject);
            found != FLastOfSubject.end() && found->second.AtMs == at)
            FLastOfSubject.erase(found);
    }
    // Starts with the namespace, which is the whole subject if none of the keys is present. With
    // order 5005 and store 12 in the payload, the key ends in "orderId=5005", since orderId is
    // tried first and ends the search.
    std::string subjectKey = ANamespace.toStdString();
    for (const char *key : kSubjectKeys) {
        const std::optional<TJsonPayload> value =
            AMessage.IsObject() ? AMessage.Find(key) : std::nullopt;
        if (!value || value->IsNull())
            continue;
        subjectKey += '\n';
        subjectKey += key;
        subjectKey += '=';
        subjectKey += value->GetText().toStdString();
        break;
    }
    // The whole payload is part of the event's identity, so the same event about the same order
    // with a changed time or amount is a new event.
    std::string eventKey = ANamespace.toStdString();
    eventKey += '\n';
    eventKey += AEvent.toStdString();
    eventKey += '\n';
    eventKey += AMessage.Dump();
    // Only the hashes are stored, so what is remembered per event does not grow with the size of
    // its payload.
    const std::uint64_t subject = std::hash<std::string>{}(subjectKey);
    const std::uint64_t event = std::hash<std::string>{}(eventKey);
    const auto found = FLastOfSubject.find(subject);
    const bool repeated = found != FLastOfSubject.end() && found->second.Event == event
                          && now - found->second.AtMs <= kRepeatWindowMs;
    // Written for repeats too, which moves the window along: copies arriving at minutes 0, 4 and 8
    // are all caught, though the last is more than five minutes after the first.
    FLastOfSubject[subject] = {event, now};
    FSubjectsSeen.emplace_back(subject, now);
    return repeated;
}

// Returns true when the event should be dropped. It may also throw on a malformed id, so it has to
// be called inside Dispatch's try.
bool TSocketEvent::IsForOtherStore(TNamespace ANamespace, TEventPayload &APayload,
                                   const QString &AEvent)
{
    const int current = FContext.CurrentStoreId();
    const bool isOrderEvent = ANamespace == TNamespace::nsOrderInfo;
    // With no store open, an order event has no board to appear on and is dropped, while store
    // news goes on to its handler.
    if (current == 0) {
        // A store's own news may come before any store is current: its handler decides.
        if (!isOrderEvent)
            return false;
        LogEventInfo(QStringLiteral("SOCKET_EVENT_OTHER_STORE_IGNORED"),
                     QStringLiteral("%1 arrived while no store is current; ignored").arg(AEvent));
        return true;
    }
    // The order's id first: a failure reading the store names the order it was about.
    if (isOrderEvent)
        (void)APayload.Id("orderId");
    // Read as every handler reads it: a store id that is no whole number fails the event, never
    // counts as some other store.
    const int storeId = APayload.Integer("storeId");
    // An event that names no store is taken as meant for the current one.
    if (storeId == 0 || storeId == current)
        return false;
    LogEventInfo(QStringLiteral("SOCKET_EVENT_OTHER_STORE_IGNORED"),
                 QStringLiteral("%1 named store %2 while store %3 is current; ignored")
                     .arg(AEvent)
                     .arg(storeId)
                     .arg(current));
    return true;
}

// ---- Shared pieces ----------------------------------------------------------------------------

void TSocketEvent::HandleEventError(const QString &AHandlerName, const std::exception &E,
                                    const QString &AFields, TNamespace ANamespace, double AOrderId)
{
    LoggerHandler().Error(
        QStringLiteral("MODEL_GQL_ERROR"),
        QStringLiteral("Exception occurred at TSocketEvent.%1 (%2). Exception: %3")
            .arg(AHandlerName, AFields, QString::fromUtf8(E.what())),
        CommonMetaData().MakeMetaData({CommonMetaData().GetExceptionMetaData(E)}));
    const qint64 now = MonotonicNowMs();
    // Example with a first failure at 0 ms: it reloads the board and shows the toast. One at 4000
    // ms is within the burst and starts the timer for the remaining 6000 ms; one at 7000 ms finds
    // the timer running and adds no further read.
    const bool inBurst = FLastFailureMs && now - *FLastFailureMs <= kFailureBurstMs;
    if (!inBurst) {
        // A failure after the burst reads the board right away, so a timer still waiting is
        // stopped; its read would only repeat this one.
        FLastFailureMs = now;
        FBurstReadTimer.Stop();
        WindowMessages::Send(UmRefreshOrders());
    } else if (!FBurstReadTimer.IsActive()) {
        // The read at the burst's start came before this failure's change: the board is read
        // once more when the burst's time is over.
        FBurstReadTimer.Start(*FLastFailureMs + kFailureBurstMs - now);
    }
    // Outside and inside a burst alike, since each failure may concern a different order. The id
    // is 0 for store events and notices, and when the order id could not be read.
    if (AOrderId > 0) {
        UmRefreshCurrentOrderDetail detail;
        detail.OrderId = AOrderId;
        WindowMessages::Send(detail);
    }
    // The log entry and the refreshes are done by now; only the toast is limited to one per burst.
    if (inBurst)
        return;
    const QString ns = ANamespace == TNamespace::nsOrderInfo   ? SocketNamespaces::OrderInfo
                       : ANamespace == TNamespace::nsNotice    ? SocketNamespaces::Notice
                       : ANamespace == TNamespace::nsStoreInfo ? SocketNamespaces::StoreInfo
                                                               : QString();
    if (TFendixFormBase *main = TFendixFormBase::MainForm())
        TFrmToastMessage::ShowToast(main,
                                    LocaleText(QStringLiteral("errors.socketEventError.") + ns),
                                    TToastType::totWarning);
}

// A cancellation prints whatever the order's types are; otherwise it takes a hall or packing
// order, or one of the two delivery order types.
bool TSocketEvent::PrintsOnEvent(bool ACanceled, TOrdersServeType AServeType,
                                 TOrdersOrderType AOrderType)
{
    return ACanceled || AServeType == TOrdersServeType::ostHall
           || AServeType == TOrdersServeType::ostPacking
           || AOrderType == TOrdersOrderType::ootForDelivery
           || AOrderType == TOrdersOrderType::ootAdminForDelivery;
}

// Prepares the printing of a receipt without reading the order yet. The result goes to Refresh:
// the board may take it and supply the order it reads anyway, or else the order is read for the
// receipt alone. Null means there is nothing to print, for a repeated event or with the printer
// switched off.
std::shared_ptr<TOrderReadWait> TSocketEvent::ReceiptWait(bool AIsCanceled, double AOrderId)
{
    if (FRepeated || !AppSettings().Default().UsePrinter())
        return nullptr;
    TReceiptPrinterHelper *printer = FContext.Printer ? FContext.Printer : &ReceiptPrinterHelper();
    // Taken at the time of the event, so a read that runs later still asks for the store the event
    // arrived under.
    const int storeId = FContext.CurrentStoreId();
    // Whether to print is decided from the order as read, not from the event's fields. Everything
    // is captured by value because this runs after ReceiptWait has returned.
    auto print = [printer, AIsCanceled](const TOrder &AOrder) {
        if (!PrintsOnEvent(AIsCanceled, AOrder.GetServeType(), AOrder.GetOrderType()))
            return;
        printer->PrintReceiptsAsync(
            AOrder, AIsCanceled, true,
            // A printer that could not be used raised the dispatcher's printer alarm already.
            [](TReceiptPrintResultType AResult) {
                if (AResult == TReceiptPrintResultType::rprtPrintError) {
                    if (TFendixFormBase *main = TFendixFormBase::MainForm())
                        TFrmToastMessage::ShowToast(
                            main,
                            LocaleText(QStringLiteral("messages.failed-print-receipt.print-error")),
                            TToastType::totWarning);
                }
            },
            {});
    };
    // The order lives until its read has answered; the receipt takes a copy of its values.
    auto readItself = [print, storeId, AOrderId] {
        auto order = std::make_shared<TOrder>();
        order->ReadOrderAsync(
            QStringLiteral("order.gql"), storeId, AOrderId, false,
            [order, print](TObject *) { print(*order); },
            [](TObject *, int, const TGqlErrors &, const QString &) {
                if (TFendixFormBase *main = TFendixFormBase::MainForm())
                    TFrmToastMessage::ShowToast(
                        main, LocaleText(QStringLiteral("errors.orders.read-error")),
                        TToastType::totWarning);
            });
    };
    // readItself already holds its own copy of print, so moving print away here leaves it intact.
    return std::make_shared<TOrderReadWait>(std::move(print), std::move(readItself));
}

// Tells whether an order event is fresh enough to act on. A time that is missing, sent as text or
// out of range does not make the event old: it counts as recent.
bool TSocketEvent::IsRecentOrderEvent(TEventPayload &APayload)
{
    const TDateTime now = FContext.Now();
    // Time would also accept a number inside a text; the extra test restricts this check to real
    // JSON numbers.
    const auto numberTime = [&APayload](const char *AKey) -> std::optional<TDateTime> {
        const std::optional<TJsonPayload> value = APayload.Value(AKey);
        if (!value || !value->IsNumber())
            return std::nullopt;
        return APayload.Time(AKey);
    };
    // A reservation is judged by when it is wanted, not by when it was made: from one day ago up
    // to, but not including, one day and one minute ahead. One wanted in three days is therefore
    // not recent, even if it was created just now.
    if (APayload.Boolean("isReservation")) {
        if (const std::optional<TDateTime> dropWishAt = numberTime("dropWishAt"))
            return *dropWishAt >= now - kEventDay && *dropWishAt < now + kEventDay + kEventMinute;
        return true;
    }
    // Other orders count from one day ago up to one minute ahead of Now, so a creation time
    // slightly in the future is still accepted.
    if (const std::optional<TDateTime> createdAt = numberTime("createdAt"))
        return *createdAt >= now - kEventDay && *createdAt <= now + kEventMinute;
    return true;
}

void TSocketEvent::ForwardHalvoDeliveryStatus(double AOrderId, double ADeliveryId,
                                              const QString &AOrderAgencyId,
                                              TDeliveriesStatus AStatus,
                                              const QString &AOrderAgencyOrderId,
                                              const QString &ARiderId)
{
    // A repeated event is not forwarded, so the relay is not told the same status twice; other
    // agencies and a switched-off setting end here too.
    if (FRepeated || AOrderAgencyId != QLatin1String("halvo_delivery")
        || !AppSettings().Default().UseHalvo())
        return;
    // Only allocation, pickup and drop-off are passed on; any other status returns without a push.
    if (AStatus != TDeliveriesStatus::dsAllocated && AStatus != TDeliveriesStatus::dsPickupFinished
        && AStatus != TDeliveriesStatus::dsDropFinished)
        return;
    RelayStatusPush().UpdateDeliveryStatus(AOrderId, ADeliveryId, AOrderAgencyOrderId, AStatus,
                                           ARiderId, QString(), 0);
}

// Does the delayed refresh that the throttling timer was armed for, with sound and flashing if an
// announcement was asked for.
void TSocketEvent::ThrottlingTimerTimer()
{
    FThrottlingTimer.Stop();
    // Read and cleared before the store check, so an announcement meant for a store that has been
    // left cannot carry over to the next run.
    const bool announces = std::exchange(FThrottleAnnounces, false);
    // Armed for a store that is no longer current: nothing of it is this board's.
    if (FThrottleStoreId != FContext.CurrentStoreId())
        return;
    if (announces && AppSettings().Default().EnableSoundReservationOrderStartAllocate())
        PlayEventSound(TSoundEffectType::sftReservationOrderStartAllocate);
    // The zero ids name no particular order; the board and the open detail are both asked to
    // refresh, without forcing it.
    Refresh(0, 0, QStringLiteral("orders.gql"), true, true, false);
    if (!announces)
        return;
    UmStartFlashing flashing;
    flashing.QueryId = QStringLiteral("orders.gql");
    WindowMessages::Send(flashing);
}

// Makes the one later read for failures that came after the burst's first reload. With the burst
// begun at 0 ms it runs at about 10000 ms; a failure at 12000 ms then waits for the next such read
// and shows no toast.
void TSocketEvent::BurstReadTimerTimer()
{
    FBurstReadTimer.Stop();
    // The read opens a new burst's time: failures within it wait for the read after it.
    FLastFailureMs = MonotonicNowMs();
    WindowMessages::Send(UmRefreshOrders());
}

// Re-enters the current store and never changes to another one. It returns 0 with no current
// store, 1 when the news named another store, and otherwise the main window's answer; AWhere is
// used for the log only.
TLResult TSocketEvent::SwitchStore(int AStoreId, const QString &AWhere)
{
    const int current = FContext.CurrentStoreId();
    if (current == 0)
        return 0;
    if (AStoreId != current) {
        // Another store's news never moves this PC to that store.
        LogEventInfo(QStringLiteral("SOCKET_EVENT_OTHER_STORE_IGNORED"),
                     QStringLiteral("%1 named store %2 while store %3 is current; ignored")
                         .arg(AWhere)
                         .arg(AStoreId)
                         .arg(current));
        return 1;
    }
    UmChangeCurrentStore change;
    static_cast<TCurrentStoreParams &>(change) = StoreReentryParams(current);
    // The main window takes the re-entry up (1) and enters the store once the server has
    // answered; a failed re-entry asks through the store-refresh popup, whose refusal ends the
    // program.
    return WindowMessages::Send(change);
}

// ---- What the store sees and hears ----------------------------------------------------------

void TSocketEvent::StatusPopup(TDeliveryStatusModalQueueEvent AEvent)
{
    // The overload that takes the single fields ends here as well, so this one test covers both.
    if (FRepeated)
        return;
    TDeliveryStatusModalQueueHandler &queue =
        FContext.StatusQueue ? *FContext.StatusQueue : DeliveryStatusModalQueueHandler();
    queue.Enqueue(std::move(AEvent));
}

// Collects the fields into one queue event. The kind of popup follows from the delivery status, so
// callers do not pass it and the two cannot disagree.
void TSocketEvent::StatusPopup(TMessageId AAction, double AOrderId, double ADeliveryId,
                               const QString &AOrderAgencyId, const QString &ADeliveryAgencyId,
                               TDeliveriesStatus AStatus, const QString &ATitle,
                               const QString &AMessage, const QString &ARoad, const QString &AJibun,
                               const QString &ABuilding, const QString &ADetail,
                               const QColor &AColor, TSoundEffectType ASound)
{
    TDeliveryStatusModalQueueEvent event;
    event.DsmType = StatusMessageTypeOf(AStatus);
    event.ActionMessage = AAction;
    event.OrderId = AOrderId;
    event.DeliveryId = ADeliveryId;
    event.OrderAgencyId = AOrderAgencyId;
    event.DeliveryAgencyId = ADeliveryAgencyId;
    event.DeliveryStatus = AStatus;
    event.Title = ATitle;
    event.Message = AMessage;
    event.RoadAddress = ARoad;
    event.JibunAddress = AJibun;
    event.BuildingName = ABuilding;
    event.DetailAddress = ADetail;
    event.TitleColor = AColor;
    event.SoundType = ASound;
    StatusPopup(std::move(event));
}

void TSocketEvent::Alarm(TAlarmParams AAlarm)
{
    if (FRepeated)
        return;
    UmAddAlarm message;
    // The message extends the alarm's parameters, so assigning through the base part fills them
    // all at once; a parameter added there is carried along without a change here.
    static_cast<TAlarmParams &>(message) = std::move(AAlarm);
    WindowMessages::Send(message);
}

// Not held back for repeated events: it only takes something away, and doing so again raises no
// notice.
void TSocketEvent::RemoveAlarm(const QString &AAlarmId, const QString &AIdentifier)
{
    UmRemoveAlarm message;
    message.AlarmId = AAlarmId;
    message.Identifier = AIdentifier;
    WindowMessages::Send(message);
}

void TSocketEvent::WidgetMessage(TWidgetMessageType AType, double AOrderId, int ADelayTime)
{
    if (FRepeated)
        return;
    UmAddWidgetMessage message;
    message.MessageType = AType;
    message.OrderId = AOrderId;
    message.DelayTime = ADelayTime;
    WindowMessages::Send(message);
}

void TSocketEvent::Flashing(bool AStart, double AOrderId, double ADeliveryId,
                            const QString &AQueryId)
{
    TRefreshOrderParams params;
    params.OrderId = AOrderId;
    params.DeliveryId = ADeliveryId;
    params.QueryId = AQueryId;
    // Only starting is held back for a repeated event. Stopping always goes through, so a flash
    // cannot stay on because its stop arrived twice.
    if (AStart) {
        if (FRepeated)
            return;
        UmStartFlashing message;
        static_cast<TRefreshOrderParams &>(message) = params;
        WindowMessages::Send(message);
    } else {
        UmStopFlashing message;
        static_cast<TRefreshOrderParams &>(message) = params;
        WindowMessages::Send(message);
    }
}

void TSocketEvent::Toast(const QString &AKey, bool AWarning)
{
    if (FRepeated)
        return;
    // Without a main window there is nothing to show the toast on, and it is dropped.
    if (TFendixFormBase *main = TFendixFormBase::MainForm())
        TFrmToastMessage::ShowToast(main, LocaleText(AKey),
                                    AWarning ? TToastType::totWarning : TToastType::totInfo);
}

// Asks the board, the open order detail or both to read again, and sees to it that a waiting
// receipt gets its order. AReceipt may be null. Repeated events pass too, since reading again
// raises no notice.
void TSocketEvent::Refresh(double AOrderId, double ADeliveryId, const QString &AQueryId,
                           bool ABoard, bool ADetail, bool AForceRefresh,
                           std::shared_ptr<TOrderReadWait> AReceipt)
{
    TRefreshOrderParams params;
    params.OrderId = AOrderId;
    params.DeliveryId = ADeliveryId;
    params.QueryId = AQueryId;
    params.ForceRefresh = AForceRefresh;
    // The board gets its message before Taken() is asked, because the message is how the board
    // receives the wait. Asked earlier, the order would be read a second time just for the
    // receipt. With ABoard false no message carries the wait, and an untaken one reads the order
    // itself.
    if (ABoard) {
        UmRefreshOrders orders;
        static_cast<TRefreshOrderParams &>(orders) = params;
        orders.ReadWait = AReceipt;
        WindowMessages::Send(orders);
    }
    // The board will not read the order for the receipt: it is read for the receipt alone.
    if (AReceipt && !AReceipt->Taken())
        AReceipt->ReadItself();
    if (ADetail) {
        UmRefreshCurrentOrderDetail detail;
        static_cast<TRefreshOrderParams &>(detail) = params;
        WindowMessages::Send(detail);
    }
}

void TSocketEvent::RefreshLeftMenu(bool ADeliveryCondition, bool AStoreDeposit)
{
    // The events of a burst ask the menu once, after the burst's last event: its reads of the
    // agencies' conditions and the deposit then run once, not once an event.
    FLeftMenuCondition = FLeftMenuCondition || ADeliveryCondition;
    // Requests are merged, not replaced: if one event asks for the delivery condition and the next
    // for the deposit, the single message asks for both.
    FLeftMenuDeposit = FLeftMenuDeposit || AStoreDeposit;
    if (FLeftMenuAsked)
        return;
    FLeftMenuAsked = true;
    TSocketIoQueueHandler &queue =
        FContext.EventQueue ? *FContext.EventQueue : SocketIoQueueHandler();
    // The callback runs later and holds a plain this, so the lifetime token is tested before any
    // member is touched.
    queue.AtQueueEnd([this, alive = FLifetime.Token()] {
        if (!alive.IsAlive())
            return;
        // Cleared before the message is sent, so a request made while the menu handles it queues a
        // new refresh and is not lost.
        FLeftMenuAsked = false;
        UmRefreshLeftMenu menu;
        menu.RefreshDeliveryCondition = std::exchange(FLeftMenuCondition, false);
        menu.RefreshStoreDeposit = std::exchange(FLeftMenuDeposit, false);
        WindowMessages::Send(menu);
    });
}

// Tells whether the current store has a contract with the agency, so news of other agencies can be
// left out.
bool TSocketEvent::IsAgencyOfStore(const QString &AAgencyId) const
{
    // Without a current store the event is taken (nothing it raises names a store).
    if (FContext.CurrentStoreId() == 0)
        return true;
    return FContext.AgencyContract(AAgencyId) != nullptr;
}

// ---- Converters -------------------------------------------------------------------------------

TOrderHistoryEditorType TSocketEvent::EditorTypeFromText(const QString &AText)
{
    return WireToEnum<TOrderHistoryEditorType>(AText);
}

TNoticesType TSocketEvent::NoticeTypeFromText(const QString &AText)
{
    return WireToEnum<TNoticesType>(AText);
}

TNoticePublisherType TSocketEvent::PublisherTypeFromText(const QString &AText)
{
    return WireToEnum<TNoticePublisherType>(AText);
}

TOrdersServeType TSocketEvent::ServeTypeFromText(const QString &AText)
{
    return WireToEnum<TOrdersServeType>(AText);
}

// Gives 1 for a deposit, 2 for a refund and 0 for any other text, an empty one included.
int TSocketEvent::PaymentSubTypeFromText(const QString &AText)
{
    if (AText == QLatin1String("GOODS_PRICE_DEPOSIT"))
        return 1;
    if (AText == QLatin1String("GOODS_PRICE_REFUND"))
        return 2;
    return 0;
}

// A single kind is named only if its amount is positive and the other two are exactly 0. Cash
// 10000 with card 5000 is complex; so is a lone negative amount, which is neither above 0 nor
// nothing.
TPaymentType TSocketEvent::PaymentTypeOf(double ACash, double ACard, double APrepaid)
{
    if (ACash > 0 && ACard == 0 && APrepaid == 0)
        return TPaymentType::pytCash;
    if (ACard > 0 && ACash == 0 && APrepaid == 0)
        return TPaymentType::pytCard;
    if (APrepaid > 0 && ACash == 0 && ACard == 0)
        return TPaymentType::pytPrePaid;
    if (ACash == 0 && ACard == 0 && APrepaid == 0)
        return TPaymentType::pytNone;
    return TPaymentType::pytComplex;
}

// All callers share this one dispatcher, and with it the memory of repeats, the failure burst and
// the timers. C++ guarantees that the static is constructed only once.
TSocketEvent &SocketEvent()
{
    // Made on the first event; it lives until the process ends.
    static TSocketEvent dispatcher;
    return dispatcher;
}
