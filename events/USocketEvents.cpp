#include "USocketEvents.h"

#include "UConvertUtils.h"
#include "UFendixFormBases.h"
#include "UFrmToastMessage.h"
#include "ULocales.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.h"
#include "UStores.h"
#include "USystemTimes.h"
#include "UTypes.Messages.h"
#include "UTypes.Windows.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

const QString &kOrderInfoNamespace = SocketNamespaces::OrderInfo;
const QString &kNoticeNamespace = SocketNamespaces::Notice;
const QString &kStoreInfoNamespace = SocketNamespaces::StoreInfo;
const QString &kClientMessageNamespace = SocketNamespaces::ClientMessage;

constexpr TDateTime kOneDay = 1.0;
constexpr TDateTime kOneMinuteOfDay = 1.0 / (24 * 60);

// An event's Unix milliseconds as local time; not finite or past any date (100 million days
// either side of 1970): nothing.
std::optional<TDateTime> EventTimeOf(double AUnixMs)
{
    if (!std::isfinite(AUnixMs) || std::fabs(AUnixMs) > 8.64e15)
        return std::nullopt;
    return TConvertUtil::UnixToDateTime(static_cast<std::int64_t>(AUnixMs));
}

void LogEventInfo(const QString &ACode, const QString &AMessage)
{
    LoggerHandler().Info(ACode, AMessage);
}

// The payload of one event, read by the conventions every handler shares: a key counts only
// when present and not null; texts are the value's text form; order and delivery ids and amounts
// convert to a Double (0 when they do not); store and user ids convert strictly (anything else
// is a failure). A payload that is not one JSON object fails at its first key. The keys read so
// far make the fields text of the error log.
class TEventPayload final
{
public:
    explicit TEventPayload(const TJsonPayload &AMessage) : FJson(AMessage) {}

    [[nodiscard]] std::optional<TJsonPayload> Value(const char *AKey)
    {
        if (!FJson.IsObject())
            throw std::runtime_error("the payload is not a JSON object");
        std::optional<TJsonPayload> found = FJson.Find(AKey);
        if (found && found->IsNull())
            return std::nullopt;
        return found;
    }

    QString Text(const char *AKey)
    {
        const std::optional<TJsonPayload> value = Value(AKey);
        const QString text = value ? value->GetText() : QString();
        Note(AKey, text);
        return text;
    }

    double Double(const char *AKey)
    {
        const QString text = Text(AKey);
        bool ok = false;
        const double number = text.toDouble(&ok);
        return ok ? number : 0;
    }

    int Integer(const char *AKey)
    {
        const QString text = Text(AKey);
        if (text.isEmpty())
            return 0;
        bool ok = false;
        const int number = text.toInt(&ok);
        if (!ok)
            throw std::runtime_error(std::string("'") + text.toStdString() + "' of " + AKey
                                     + " is not an integer");
        return number;
    }

    bool Boolean(const char *AKey)
    {
        const std::optional<TJsonPayload> value = Value(AKey);
        const bool result = value && value->GetBoolean();
        Note(AKey, result ? QStringLiteral("true") : QStringLiteral("false"));
        return result;
    }

    // Unix milliseconds as local time; absent, not a number or past any date: nothing.
    std::optional<TDateTime> Time(const char *AKey)
    {
        const std::optional<TJsonPayload> value = Value(AKey);
        if (!value || !value->IsNumber())
            return std::nullopt;
        Note(AKey, QString::number(value->GetDouble(), 'f', 0));
        return EventTimeOf(value->GetDouble());
    }

    [[nodiscard]] const QString &Fields() const { return FFields; }

private:
    void Note(const char *AKey, const QString &AValue)
    {
        if (!FFields.isEmpty())
            FFields += QStringLiteral(", ");
        FFields += QString::fromLatin1(AKey) + QStringLiteral(": ") + AValue;
    }

    TJsonPayload FJson;
    QString FFields;
};

// An order or delivery event whose work on the board is to read the order again.
struct TOrderRefreshRule
{
    const char *Event;
    const char *Handler;
    const char *QueryId;
    bool Board;          // UmRefreshOrders
    bool Detail;         // UmRefreshCurrentOrderDetail
    bool WithDeliveryId; // the payload's delivery id goes into the request
    bool NewOrder;       // a new order: recency filter, read even when the board is not on top
    const char *Pending; // what the event also raises that this build does not have yet
};

constexpr const char *kOrderQuery = "order.gql";
constexpr const char *kDeliveriesQuery = "order_deliveries.gql";
constexpr const char *kPaymentsQuery = "order_payments.gql";
constexpr const char *kDropAddressQuery = "order_drop_address.gql";

constexpr const char *kNewOrderPending =
    "the new-order popup with its sound, the widget message, the taskbar flashing and the receipt "
    "print";
constexpr const char *kStatusPopupPending = "the delivery-status popup with its sound";

const std::array<TOrderRefreshRule, 24> kOrderRefreshRules{{
    {"ORDER_CREATE_FOR_ORDER", "OrderCreateForOrder", kOrderQuery, true, false, false, true,
     kNewOrderPending},
    {"ORDER_CREATE_FOR_DELIVERY", "OrderCreateForDelivery", kOrderQuery, true, false, false, true,
     kNewOrderPending},
    {"ORDER_CREATE_ACCEPTED_ORDER", "OrderCreateAcceptedOrder", kOrderQuery, true, false, false,
     true, kNewOrderPending},
    {"ORDER_CREATE_STORE_ORDER", "OrderCreateStoreOrder", kOrderQuery, true, false, false, true,
     kNewOrderPending},
    {"ORDER_CREATE_ADMIN_FOR_DELIVERY", "OrderCreateAdminForDelivery", kOrderQuery, true, false,
     false, true, kNewOrderPending},
    {"ORDER_STATUS_FINISHED_UPDATE", "OrderStatusFinishedUpdate", kDeliveriesQuery, true, true,
     false, false, nullptr},
    {"ORDER_STATUS_CANCELED_UPDATE", "OrderStatusCanceledUpdate", kDeliveriesQuery, true, true,
     false, false,
     "the cancellation popup with its sound, the widget message, the taskbar flashing and the "
     "canceled receipt"},
    {"ORDER_PRODUCT_PAYMENT_UPDATE", "OrderProductPaymentUpdate", kPaymentsQuery, true, true, false,
     false, "the payment-change popups"},
    {"ORDER_PICKUP_WISH_AT_UPDATE", "OrderPickupWishAtUpdate", kOrderQuery, true, true, false,
     false, kStatusPopupPending},
    {"ORDER_DROP_ADDRESS_UPDATE", "OrderDropAddressUpdate", kDropAddressQuery, true, true, false,
     false, kStatusPopupPending},
    {"ORDER_PHONE_UPDATE", "OrderPhoneUpdatee", kDropAddressQuery, true, true, true, false,
     kStatusPopupPending},
    {"ORDER_MEMO_UPDATE", "OrderMemoUpdate", kDropAddressQuery, true, true, false, false,
     kStatusPopupPending},
    {"ORDER_SWITCH_RESERVATION", "OrderSwitchReservation", kDeliveriesQuery, true, true, false,
     false, "the delivery-status popup with its sound and the taskbar flashing"},
    {"DELIVERY_CREATE", "DeliveryCreate", kDeliveriesQuery, true, true, false, false,
     kStatusPopupPending},
    {"DELIVERY_STATUS_ALLOCATED_UPDATE", "DeliveryStatusAllocatedUpdate", kDeliveriesQuery, true,
     true, true, false, "the delivery-status popup with its sound and the relay report"},
    {"DELIVERY_STATUS_ALLOCATION_CANCELED_UPDATE", "DeliveryStatusAllocationCanceledUpdate",
     kDeliveriesQuery, true, true, true, false, kStatusPopupPending},
    {"DELIVERY_STATUS_ALLOCATION_CHANGED_UPDATE", "DeliveryStatusAllocationChangedUpdate",
     kDeliveriesQuery, true, true, true, false, kStatusPopupPending},
    {"DELIVERY_STATUS_PICKUP_FINISHED_UPDATE", "DeliveryStatusPickupFinishedUpdate",
     kDeliveriesQuery, true, true, true, false,
     "the delivery-status popup with its sound and the relay report"},
    {"DELIVERY_STATUS_DROP_FINISHED_UPDATE", "DeliveryStatusDropFinishedUpdate", kDeliveriesQuery,
     true, true, false, false,
     "the delivery-status popup with its sound, the deposit refresh of the left menu and the "
     "relay report"},
    {"DELIVERY_STATUS_CANCELED_UPDATE", "DeliveryStatusCanceledUpdate", kDeliveriesQuery, true,
     true, true, false,
     "the cancellation popup with its sound, the widget message, the taskbar flashing and the "
     "left menu refresh"},
    {"DELIVERY_CHARGE_UPDATE", "DeliveryChargeUpdate", kDeliveriesQuery, true, true, true, false,
     kStatusPopupPending},
    {"DELIVERY_PICKUP_EXPECTED_AT_UPDATE", "DeliveryPickupExpectedAtUpdate", kDeliveriesQuery, true,
     true, true, false, kStatusPopupPending},
    {"DELIVERY_SWITCH_SELF", "DeliverySwitchSelf", kDeliveriesQuery, true, true, true, false,
     "the delivery-status popup with its sound and the taskbar flashing"},
    // Only the detail page reads the payments again; the board does not show them.
    {"DELIVERY_PAYMENT_UPDATE", "DeliveryPaymentUpdate", kPaymentsQuery, false, true, true, false,
     "the payment-change popups"},
}};

// Events of the catalogue whose whole work (popups, alarms, notices, downloads) belongs to
// windows this build does not have yet.
struct TPendingEvent
{
    const char *Namespace;
    const char *Event;
    const char *Pending;
};
const std::array<TPendingEvent, 15> kPendingEvents{{
    {"ORDER_INFO", "RESERVE_ORDER_OPEN", "the reservation-open reload"},
    {"ORDER_INFO", "DOWNLOAD_STATUS_PREPARED", "the Excel download"},
    {"ORDER_INFO", "PAYMENTS_UPDATED_MARVO_MONEY", "the balance alarm"},
    {"ORDER_INFO", "DELIVERY_MESSAGE_CREATED", "the rider-message alarm"},
    {"NOTICE", "CLIENT_UPDATE", "the update notice"},
    {"NOTICE", "NOTICE_CREATE", "the notices"},
    {"STORE_INFO", "DELIVERY_AGENCY_DELIVERY_ENABLE", "the agency alarms"},
    {"STORE_INFO", "DELIVERY_AGENCY_DELIVERY_DISABLE", "the agency alarms"},
    {"STORE_INFO", "STORE_DEPOSIT_UPDATE", "the deposit alarm"},
    {"STORE_INFO", "EXTRA_CHARGE_CHANGED", "the extra-charge alarms"},
    {"STORE_INFO", "WITHDRAWAL_STATUS_CHANGED", "the withdrawal alarm"},
    {"STORE_INFO", "DELAY_TIME_CHANGED", "the delay alarms"},
    {"STORE_INFO", "EXTERNAL_CLIENT_API_KEY_CREATED", "the order-platform link update"},
    {"STORE_INFO", "ORDER_AGENCY_STORE_MAPPING_STATUS_UPDATED", "the order-platform link update"},
    {"CLIENT_MESSAGE", "SEND_RIDER_MESSAGE_SUCCEED", "the rider-message window"},
}};

// One line for an event whose notice is not part of this build: nothing is dropped silently.
bool LogPendingEvent(const QString &ANamespace, const QString &AEvent)
{
    for (const TPendingEvent &pending : kPendingEvents) {
        if (ANamespace == QLatin1String(pending.Namespace)
            && AEvent == QLatin1String(pending.Event)) {
            LogEventInfo(QStringLiteral("SOCKET_EVENT_NOT_HANDLED"),
                         QStringLiteral("%1 %2 arrived; not built yet: %3")
                             .arg(ANamespace, AEvent, QString::fromLatin1(pending.Pending)));
            return true;
        }
    }
    return false;
}

void SendRefresh(double AOrderId, double ADeliveryId, const QString &AQueryId, bool ABoard,
                 bool ADetail, bool AForceRefresh)
{
    TRefreshOrderParams params;
    params.OrderId = AOrderId;
    params.DeliveryId = ADeliveryId;
    params.QueryId = AQueryId;
    params.ForceRefresh = AForceRefresh;
    if (ABoard) {
        UmRefreshOrders orders;
        static_cast<TRefreshOrderParams &>(orders) = params;
        WindowMessages::Send(orders);
    }
    if (ADetail) {
        UmRefreshCurrentOrderDetail detail;
        static_cast<TRefreshOrderParams &>(detail) = params;
        WindowMessages::Send(detail);
    }
}

void ShowEventToast(const QString &AKey, TToastType AType)
{
    if (TFendixFormBase *main = TFendixFormBase::MainForm())
        TFrmToastMessage::ShowToast(main, LocaleText(AKey), AType);
}

// A new order's event tells of an order of the last day (or, for a reservation, one due within
// a day); an older one, replayed by the server, is dropped.
bool IsRecentOrderEvent(TEventPayload &APayload, TDateTime ANow)
{
    if (APayload.Boolean("isReservation")) {
        if (const std::optional<TDateTime> dropWishAt = APayload.Time("dropWishAt"))
            return *dropWishAt >= ANow - kOneDay && *dropWishAt < ANow + kOneDay + kOneMinuteOfDay;
        return true;
    }
    if (const std::optional<TDateTime> createdAt = APayload.Time("createdAt"))
        return *createdAt >= ANow - kOneDay && *createdAt <= ANow + kOneMinuteOfDay;
    return true;
}

} // namespace

TSocketEvent::TSocketEvent(TContext AContext) : FContext(std::move(AContext))
{
    if (!FContext.CurrentStoreId)
        FContext.CurrentStoreId = [] {
            const TUser *user = CurrentUser();
            return user ? user->CurrentStoreId() : 0;
        };
    if (!FContext.CurrentUserId)
        FContext.CurrentUserId = [] {
            const TUser *user = CurrentUser();
            return user && user->LoggedIn() ? user->GetUserId() : 0;
        };
    if (!FContext.Now)
        FContext.Now = [] { return SystemNow(); };
}

void TSocketEvent::HandleSocketEvent(const QString &ANamespace, const QString &AEvent,
                                     const TJsonPayload &AMessage)
{
    if (ANamespace == kOrderInfoNamespace)
        HandleOrderInfoEvent(AEvent, AMessage);
    else if (ANamespace == kStoreInfoNamespace)
        HandleStoreInfoEvent(AEvent, AMessage);
    else if (ANamespace == kNoticeNamespace)
        HandleNoticeEvent(AEvent, AMessage);
    else if (ANamespace == kClientMessageNamespace)
        HandleClientMessageEvent(AEvent, AMessage);
}

void TSocketEvent::HandleOrderInfoEvent(const QString &AEvent, const TJsonPayload &AMessage)
{
    const TOrderRefreshRule *rule = nullptr;
    for (const TOrderRefreshRule &candidate : kOrderRefreshRules)
        if (AEvent == QLatin1String(candidate.Event))
            rule = &candidate;
    QString handler = rule ? QString::fromLatin1(rule->Handler) : AEvent;
    TEventPayload payload(AMessage);
    double orderId = 0;
    try {
        if (rule) {
            if (rule->NewOrder && !IsRecentOrderEvent(payload, FContext.Now()))
                return;
            orderId = payload.Double("orderId");
            const double deliveryId = rule->WithDeliveryId ? payload.Double("deliveryId") : 0;
            // The rooms joined are the current store's; an event that names another store all
            // the same is not applied to this board.
            const int storeId = payload.Integer("storeId");
            const int current = FContext.CurrentStoreId();
            if (storeId != 0 && storeId != current) {
                LogEventInfo(QStringLiteral("SOCKET_EVENT_OTHER_STORE_IGNORED"),
                             QStringLiteral("%1 named store %2 while store %3 is current; ignored")
                                 .arg(AEvent)
                                 .arg(storeId)
                                 .arg(current));
                return;
            }
            SendRefresh(orderId, deliveryId, QString::fromLatin1(rule->QueryId), rule->Board,
                        rule->Detail, rule->NewOrder);
            if (rule->Pending)
                LogEventInfo(QStringLiteral("SOCKET_EVENT_NOT_HANDLED"),
                             QStringLiteral("%1 re-read order %2; not built yet: %3")
                                 .arg(AEvent, QString::number(orderId, 'f', 0),
                                      QString::fromLatin1(rule->Pending)));
            return;
        }
        if (AEvent == QLatin1String("ORDER_STATUS_REJECTED_UPDATE")
            || AEvent == QLatin1String("DELIVERY_STATUS_PICKUP_ARRIVED_UPDATE")) {
            // Nothing to do, whatever the payload holds.
            return;
        }
        if (AEvent == QLatin1String("ORDER_STATUS_FINISHED_UNTOUCHED_UPDATE")) {
            handler = QStringLiteral("OrderStatusFinishedUntouchedUpdate");
            const std::optional<TJsonPayload> ids = payload.Value("orderIds");
            if (!ids || !ids->IsArray())
                return;
            if (ids->Size() == 0)
                throw std::runtime_error("orderIds is empty");
            UmShowAutoCompletedOrders completed;
            if (ids->Size() == 1)
                completed.OrderId = ids->At(0)->GetDouble();
            WindowMessages::Send(completed);
            return;
        }
        if (AEvent == QLatin1String("DELIVERY_DROP_WISH_AT_UPDATE")) {
            handler = QStringLiteral("DeliveryDropWishAtUpdate");
            orderId = payload.Double("orderId");
            const double deliveryId = payload.Double("deliveryId");
            const TDateTime now = FContext.Now();
            const auto near = [now](double AUnixMs) {
                const std::optional<TDateTime> at = EventTimeOf(AUnixMs);
                return at && *at > now - kOneDay && *at < now + kOneDay;
            };
            const bool oldNear = near(payload.Double("beforeDropWishAt"));
            const bool newNear = near(payload.Double("afterDropWishAt"));
            if (!oldNear && !newNear)
                return;
            SendRefresh(orderId, deliveryId, QString::fromLatin1(kDeliveriesQuery), true, oldNear,
                        false);
            LogEventInfo(QStringLiteral("SOCKET_EVENT_NOT_HANDLED"),
                         QStringLiteral("%1 re-read order %2; not built yet: the delivery-status "
                                        "popup and the taskbar flashing")
                             .arg(AEvent, QString::number(orderId, 'f', 0)));
            return;
        }
        LogPendingEvent(kOrderInfoNamespace, AEvent);
    } catch (const std::exception &E) {
        HandleEventError(handler, E, payload.Fields(), kOrderInfoNamespace, orderId);
    }
}

void TSocketEvent::HandleNoticeEvent(const QString &AEvent, const TJsonPayload &AMessage)
{
    (void)AMessage;
    (void)LogPendingEvent(kNoticeNamespace, AEvent);
}

void TSocketEvent::HandleStoreInfoEvent(const QString &AEvent, const TJsonPayload &AMessage)
{
    TEventPayload payload(AMessage);
    const bool approve = AEvent == QLatin1String("STORE_APPROVE");
    const bool reject = AEvent == QLatin1String("STORE_REJECT");
    const bool userApprove = AEvent == QLatin1String("STORE_USER_APPROVE");
    const bool userReject = AEvent == QLatin1String("STORE_USER_REJECT");
    const bool changed = AEvent == QLatin1String("STORE_INFO_CHANGED");
    QString handler = AEvent;
    try {
        if (changed) {
            handler = QStringLiteral("StoreInfoChanged");
            SwitchStore(payload.Integer("storeId"), AEvent);
            return;
        }
        if (!approve && !reject && !userApprove && !userReject) {
            (void)LogPendingEvent(kStoreInfoNamespace, AEvent);
            return;
        }
        handler = approve       ? QStringLiteral("StoreAppove")
                  : reject      ? QStringLiteral("StoreReject")
                  : userApprove ? QStringLiteral("StoreUserAppove")
                                : QStringLiteral("StoreUserReject");
        const int userId = approve || reject ? 0 : payload.Integer("userId");
        const int storeId = payload.Integer("storeId");
        const QString status = approve ? QString() : payload.Text("status");
        const int current = FContext.CurrentStoreId();
        if (storeId <= 0 || storeId != current)
            return;
        if ((userApprove || userReject) && (userId <= 0 || userId != FContext.CurrentUserId()))
            return;
        if ((reject || userReject) && status != QLatin1String("REJECTED"))
            return;
        if (approve)
            ShowEventToast(QStringLiteral("text.Stores.Commons.StoreApproved"),
                           TToastType::totInfo);
        if (userApprove && status == QLatin1String("APPROVED"))
            ShowEventToast(QStringLiteral("text.Stores.Commons.storeUserApproved"),
                           TToastType::totInfo);
        if (reject || userReject) {
            WindowMessages::Send(UmCloseChildForms());
            LogEventInfo(
                QStringLiteral("SOCKET_EVENT_NOT_HANDLED"),
                QStringLiteral("%1 arrived; not built yet: the store-rejected popup").arg(AEvent));
        }
        SwitchStore(storeId, AEvent);
        if (reject || userReject) {
            UmShowManageStores manage;
            manage.MainContentIdentifier = 0;
            WindowMessages::Send(manage);
        }
    } catch (const std::exception &E) {
        HandleEventError(handler, E, payload.Fields(), kStoreInfoNamespace, 0);
    }
}

void TSocketEvent::HandleClientMessageEvent(const QString &AEvent, const TJsonPayload &AMessage)
{
    if (AEvent != QLatin1String("SYNC_DATA"))
        return;
    // A sync message that cannot be read is dropped (the other PC's change is on the server and
    // the next read shows it), and said in the log without its content.
    try {
        TEventPayload payload(AMessage);
        const std::optional<TJsonPayload> name = payload.Value("eventName");
        if (!name)
            return;
        const QString what = name->GetText();
        if (what == QLatin1String("STORE_UPDATE_SUCCEED")) {
            SwitchStore(payload.Integer("storeId"), QStringLiteral("a sync message"));
        } else if (what == QLatin1String("SEND_RIDER_MESSAGE_SUCCEED")) {
            (void)LogPendingEvent(kClientMessageNamespace, what);
        } else if (what == QLatin1String("PACKING_ORDER_CREATE_SUCCEED")) {
            SendRefresh(payload.Double("orderId"), 0, QString(), true, false, false);
        } else {
            SendRefresh(payload.Double("orderId"), 0, QString::fromLatin1(kOrderQuery), true, true,
                        false);
        }
    } catch (const std::exception &) {
        LoggerHandler().Warn(QStringLiteral("SOCKET_SYNC_MESSAGE_UNREADABLE"),
                             QStringLiteral("a sync message could not be read; it is dropped"));
    }
}

void TSocketEvent::HandleEventError(const QString &AHandlerName, const std::exception &E,
                                    const QString &AFields, const QString &ANamespace,
                                    double AOrderId)
{
    LoggerHandler().Error(
        QStringLiteral("MODEL_GQL_ERROR"),
        QStringLiteral("Exception occurred at TSocketEvent.%1 (%2). Exception: %3")
            .arg(AHandlerName, AFields, QString::fromUtf8(E.what())),
        CommonMetaData().MakeMetaData({CommonMetaData().GetExceptionMetaData(E)}));
    WindowMessages::Send(UmRefreshOrders());
    if (AOrderId > 0) {
        UmRefreshCurrentOrderDetail detail;
        detail.OrderId = AOrderId;
        WindowMessages::Send(detail);
    }
    ShowEventToast(QStringLiteral("errors.socketEventError.") + ANamespace, TToastType::totWarning);
}

void TSocketEvent::SwitchStore(int AStoreId, const QString &AWhere)
{
    const int current = FContext.CurrentStoreId();
    if (current == 0)
        return;
    if (AStoreId != current) {
        // Another store's news never moves this PC to that store.
        LogEventInfo(QStringLiteral("SOCKET_EVENT_OTHER_STORE_IGNORED"),
                     QStringLiteral("%1 named store %2 while store %3 is current; ignored")
                         .arg(AWhere)
                         .arg(AStoreId)
                         .arg(current));
        return;
    }
    UmChangeCurrentStore change;
    change.StoreId = current;
    change.ShowNotices = true;
    change.RejoinSocketRooms = true;
    change.RefreshOrders = true;
    change.RefreshLeftMenu = true;
    change.ReadAvailableDongs = true;
    change.ReadSurtaxPeriods = true;
    // A failed re-entry is logged by the main window; the store it had stays current.
    WindowMessages::Send(change);
}

TSocketEvent &SocketEvent()
{
    // It holds no resources (only where it looks for the user, the store and the time): it
    // lives until the process ends.
    static TSocketEvent dispatcher;
    return dispatcher;
}
