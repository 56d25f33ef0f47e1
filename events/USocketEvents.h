#pragma once

#include "UDueTimers.h"
#include "UJsonPayloads.h"
#include "ULifetimes.h"
#include "UTypes.Accounts.h"
#include "UTypes.Base.h"
#include "UTypes.Messages.h"
#include "UTypes.Orders.h"
#include "UWindowMessageQueue.h"

#include <QColor>
#include <QHash>
#include <QString>

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <unordered_map>

class TDeliveryAgencyStore;
class TDeliveryStatusModalQueueHandler;
class TSocketIoQueueHandler;
class TOrderReadWait;
class TReceiptPrinterHelper;
struct TDeliveryStatusModalQueueEvent;

// The payload of one event, read in place by the conventions every handler shares: a key counts
// only when present and not null; texts are the value's text form; amounts convert to a Double
// when the text is a number (0 when it is not); order and delivery ids are read as written (0
// when absent); store and user ids and small counts convert strictly (anything else is a
// failure). A payload that is not one JSON object fails at its first key. The keys read so far make
// the fields text of the error log, which names each key with the kind of its value, never the
// value itself (addresses, phones and memos stay out of the log), except ids and codes.
class TEventPayload final
{
public:
    explicit TEventPayload(const TJsonPayload &AMessage) : FJson(AMessage) {}

    // The value of AKey; nothing when absent or null. Throws when the payload is no object.
    [[nodiscard]] std::optional<TJsonPayload> Value(const char *AKey);
    // The value's text form.
    QString Text(const char *AKey);
    // A number or its text; 0 when absent or not a number (a number beyond the doubles, 1e400,
    // is none).
    double Double(const char *AKey);
    // A sum of money as Double reads it; one past any whole number a double holds exactly, or
    // beyond the doubles, is no amount and throws.
    double Amount(const char *AKey);
    // An order or delivery id as written: a whole number from 0 up that a double holds exactly
    // (12, 12.0 or "12"); 0 when absent, null or empty; anything else throws.
    double Id(const char *AKey);
    // An id as Id reads it, of a value found otherwise (an element of a list); AKey names it in
    // the error.
    [[nodiscard]] static double IdOf(const TJsonPayload &AValue, const char *AKey);
    // An id or count: a whole number (12, 12.0 or "12"); 0 when absent or empty; anything else
    // throws.
    int Integer(const char *AKey);
    // True only for JSON true.
    bool Boolean(const char *AKey);
    // Unix milliseconds (a number or its text) as local time; nothing when absent, not a
    // number or past any date.
    std::optional<TDateTime> Time(const char *AKey);
    // An object member; nothing when absent or null; throws when it is no object.
    std::optional<TJsonPayload> Object(const char *AKey);

    [[nodiscard]] const QString &Fields() const { return FFields; }
    // The order id read so far (0 before "orderId" was read).
    [[nodiscard]] double OrderId() const { return FOrderId; }

private:
    void Note(const char *AKey, const QString &AValue);

    TJsonPayload FJson;
    QString FFields;
    double FOrderId = 0;
};

// The server-event dispatcher: turns one live event (namespace, event name, payload) into work on
// the main thread. The payload comes parsed (the Socket.IO client's I/O thread read it once) and
// is read in place. The live-event queue hands the events to the main window one at a time
// (UmSocketEvent); the main window passes them here. The dispatcher keeps no business state:
// every event ends in a request to the main window to read the server again; what the store sees
// and hears (status popups with their sounds, alarms, widget messages, toasts, receipts) is raised
// here. Every handler catches its own failures: the error is logged with the handler's name and
// the keys it had read, and a burst of failures shows one toast and reads all orders at its start
// and once after it (not once for each failure).
//
// Order and delivery events are taken only for the current store: none while no store is
// current, none naming another store. The same event delivered twice in a row for its subject
// (an order, an agency, the store) within a few minutes, as a reconnect may deliver it again,
// refreshes again but raises its popups, alarms, sounds and receipts once. Any other event of
// that subject between the two makes the second one news again: a state the store left and
// came back to is told again.
//
// GUI thread only.
class TSocketEvent final
{
public:
    // What the dispatcher works with; empty members take the program's.
    struct TContext
    {
        std::function<int()> CurrentStoreId; // 0 when no store is current
        std::function<int()> CurrentUserId;  // 0 when nobody is signed in
        std::function<TDateTime()> Now;      // the server-synchronised clock
        // The status popups' queue.
        TDeliveryStatusModalQueueHandler *StatusQueue = nullptr;
        // The live events' queue, whose bursts share one left-menu refresh.
        TSocketIoQueueHandler *EventQueue = nullptr;
        // Where receipts print.
        TReceiptPrinterHelper *Printer = nullptr;
        // The current store's active contract with an agency (mapping DONE), or nullptr.
        std::function<const TDeliveryAgencyStore *(const QString &AAgencyId)> AgencyContract;
        // "major.minor.release" of the running program.
        std::function<QString()> ProgramVersion;
        // The spread of the reload after reservations open, in ms (100 to 4999).
        std::function<int()> ThrottleDelayMs;
    };

    TSocketEvent();
    explicit TSocketEvent(TContext AContext);
    TSocketEvent(const TSocketEvent &) = delete;
    TSocketEvent &operator=(const TSocketEvent &) = delete;

    // The entry point: routes by namespace, then by event name. An unknown namespace or an event
    // name its namespace does not list changes nothing.
    void HandleSocketEvent(const QString &ANamespace, const QString &AEvent,
                           const TJsonPayload &AMessage);

    // A store switch or sign-out: a pending reservation reload and the memory of events seen
    // belong to the old store.
    void ResetForStore();

    // Replaces what the dispatcher works with (tests of the program's own dispatcher).
    void SetContext(TContext AContext);

    [[nodiscard]] bool IsThrottleArmed() const { return FThrottlingTimer.IsActive(); }

    // Converters of wire texts, exact and case-sensitive; 0 (the first member) when none matches.
    [[nodiscard]] static TOrderHistoryEditorType EditorTypeFromText(const QString &AText);
    [[nodiscard]] static TNoticesType NoticeTypeFromText(const QString &AText);
    [[nodiscard]] static TNoticePublisherType PublisherTypeFromText(const QString &AText);
    [[nodiscard]] static TOrdersServeType ServeTypeFromText(const QString &AText);
    // 1 deposit, 2 refund, 0 anything else.
    [[nodiscard]] static int PaymentSubTypeFromText(const QString &AText);
    [[nodiscard]] static TPaymentType PaymentTypeOf(double ACash, double ACard, double APrepaid);

    // Whether an order's receipt prints on its event: a cancellation always; a new order when
    // it is served in the hall or packed, or is a delivery-only order (the other delivery orders
    // print when they are accepted or created here, and would print twice).
    [[nodiscard]] static bool PrintsOnEvent(bool ACanceled, TOrdersServeType AServeType,
                                            TOrdersOrderType AOrderType);

    // The namespace index of the error toast.
    enum class TNamespace { nsNone, nsOrderInfo, nsNotice, nsStoreInfo, nsClientMessage };

private:
    using THandler = void (TSocketEvent::*)(TEventPayload &);
    struct TRoute
    {
        const char *Event;
        const char *Handler;
        THandler Method;
        // The event changes nothing, whatever its payload holds (not even the store is read).
        bool Ignored = false;
    };

    void Dispatch(TNamespace ANamespace, const QString &AEvent, const TJsonPayload &AMessage);
    [[nodiscard]] static const TRoute *FindRoute(TNamespace ANamespace, const QString &AEvent);
    // Whether the event is the same as the last one of its subject, a moment ago (and
    // remembers it as that subject's last).
    bool RepeatsLastOfSubject(const QString &ANamespace, const QString &AEvent,
                              const TJsonPayload &AMessage);
    // Whether an order or store event (ANamespace) names another store than the current one:
    // an order or delivery event of another store is not this board's, and a store event of
    // another store (its rooms just left, its news still coming) raises no agency's alarm and no
    // link change. Without a current store, an order event is not this board's either, while a
    // store event is left to its handler. Reads orderId (order events) and storeId; a storeId
    // that is no whole number throws.
    bool IsForOtherStore(TNamespace ANamespace, TEventPayload &APayload, const QString &AEvent);

    // ---- shared pieces
    void HandleEventError(const QString &AHandlerName, const std::exception &E,
                          const QString &AFields, TNamespace ANamespace, double AOrderId);
    // The receipt of a new (AIsCanceled false) or cancelled order, printed from the order the
    // board's refresh reads (or read for it alone, where the board does not read it); none for a
    // repeated event or with printing off.
    [[nodiscard]] std::shared_ptr<TOrderReadWait> ReceiptWait(bool AIsCanceled, double AOrderId);
    bool IsRecentOrderEvent(TEventPayload &APayload);
    // A delivery status of an order the relay library handed over goes back to it. ARiderId is
    // the rider's phone: personal data, never logged.
    void ForwardHalvoDeliveryStatus(double AOrderId, double ADeliveryId,
                                    const QString &AOrderAgencyId, TDeliveriesStatus AStatus,
                                    const QString &AOrderAgencyOrderId, const QString &ARiderId);
    void ThrottlingTimerTimer();
    // The read of the board a burst of failures owes, once the burst's time is over.
    void BurstReadTimerTimer();
    // Re-enters the current store when AStoreId names it; another store is ignored (logged).
    // The main window's answer.
    TLResult SwitchStore(int AStoreId, const QString &AWhere);

    // What the store sees and hears: nothing of it for a repeated event.
    void StatusPopup(TDeliveryStatusModalQueueEvent AEvent);
    void StatusPopup(TMessageId AAction, double AOrderId, double ADeliveryId,
                     const QString &AOrderAgencyId, const QString &ADeliveryAgencyId,
                     TDeliveriesStatus AStatus, const QString &ATitle, const QString &AMessage,
                     const QString &ARoad, const QString &AJibun, const QString &ABuilding,
                     const QString &ADetail, const QColor &AColor, TSoundEffectType ASound);
    void Alarm(TAlarmParams AAlarm);
    void RemoveAlarm(const QString &AAlarmId, const QString &AIdentifier);
    void WidgetMessage(TWidgetMessageType AType, double AOrderId, int ADelayTime = 0);
    void Flashing(bool AStart, double AOrderId, double ADeliveryId, const QString &AQueryId);
    void Toast(const QString &AKey, bool AWarning);
    // The board's refresh carries AReceipt (none: nothing waits for the order).
    void Refresh(double AOrderId, double ADeliveryId, const QString &AQueryId, bool ABoard,
                 bool ADetail, bool AForceRefresh, std::shared_ptr<TOrderReadWait> AReceipt = {});
    void RefreshLeftMenu(bool ADeliveryCondition, bool AStoreDeposit);
    void PaymentChangePopups(TEventPayload &APayload, TMessageId AAction, double AOrderId,
                             double ADeliveryId, const QString &AOrderAgencyId,
                             const QString &ADeliveryAgencyId, const QString &ARoad,
                             const QString &AJibun, const QString &ABuilding,
                             const QString &ADetail);
    // The agency contract an agency event needs, when a store is current; nothing when the
    // store has none with it (the event is then not the store's).
    [[nodiscard]] bool IsAgencyOfStore(const QString &AAgencyId) const;

    // ---- ORDER_INFO: orders
    void NewOrder(TEventPayload &APayload, bool AReadsDelivery, bool AStoreOrder,
                  TDeliveriesStatus AStatus, bool AFlashOnlyReservation, bool ALeftMenu);
    void OrderCreateForOrder(TEventPayload &APayload);
    void OrderCreateForDelivery(TEventPayload &APayload);
    void OrderCreateAcceptedOrder(TEventPayload &APayload);
    void OrderCreateStoreOrder(TEventPayload &APayload);
    void OrderCreateAdminForDelivery(TEventPayload &APayload);
    void ReserveOrderOpen(TEventPayload &APayload);
    void OrderStatusFinishedUpdate(TEventPayload &APayload);
    void OrderStatusCanceledUpdate(TEventPayload &APayload);
    void OrderStatusRejectedUpdate(TEventPayload &APayload);
    void DownloadStatusPrepared(TEventPayload &APayload);
    void OrderProductPaymentUpdate(TEventPayload &APayload);
    void OrderEdit(TEventPayload &APayload, const char *AMessageKey, bool AReadsDeliveryAgency,
                   bool AReadsDeliveryId, bool AAllEditorCases, const char *AQueryId);
    void OrderPickupWishAtUpdate(TEventPayload &APayload);
    void OrderDropAddressUpdate(TEventPayload &APayload);
    void OrderPhoneUpdatee(TEventPayload &APayload);
    void OrderMemoUpdate(TEventPayload &APayload);
    void OrderSwitchReservation(TEventPayload &APayload);
    void OrderStatusFinishedUntouchedUpdate(TEventPayload &APayload);

    // ---- ORDER_INFO: deliveries
    void DeliveryStatus(TEventPayload &APayload, TDeliveriesStatus AStatus);
    void DeliveryCreate(TEventPayload &APayload);
    void DeliveryStatusAllocatedUpdate(TEventPayload &APayload);
    void DeliveryStatusAllocationCanceledUpdate(TEventPayload &APayload);
    void DeliveryStatusAllocationChangedUpdate(TEventPayload &APayload);
    void DeliveryStatusPickupArrivedUpdate(TEventPayload &APayload);
    void DeliveryStatusPickupFinishedUpdate(TEventPayload &APayload);
    void DeliveryStatusDropFinishedUpdate(TEventPayload &APayload);
    void DeliveryStatusCanceledUpdate(TEventPayload &APayload);
    void DeliveryChargeUpdate(TEventPayload &APayload);
    void DeliveryPickupExpectedAtUpdate(TEventPayload &APayload);
    void DeliveryPaymentUpdate(TEventPayload &APayload);
    void DeliveryDropWishAtUpdate(TEventPayload &APayload);
    void DeliveryMarvomoneyUpdate(TEventPayload &APayload);
    void DeliverySwitchSelf(TEventPayload &APayload);
    void DeliveryMessageCreated(TEventPayload &APayload);

    // ---- STORE_INFO
    void DeliveryAgencyDelivery(TEventPayload &APayload, bool AEnable);
    void DeliveryAgencyDeliveryEnable(TEventPayload &APayload);
    void DeliveryAgencyDeliveryDisable(TEventPayload &APayload);
    void StoreDepositUpdate(TEventPayload &APayload);
    void ExtraChargeChanged(TEventPayload &APayload);
    void StoreAppove(TEventPayload &APayload);
    void StoreReject(TEventPayload &APayload);
    void StoreInfoChanged(TEventPayload &APayload);
    void WithdrawalStatusChanged(TEventPayload &APayload);
    void DelayTimeChanged(TEventPayload &APayload);
    void StoreUserAppove(TEventPayload &APayload);
    void StoreUserReject(TEventPayload &APayload);
    void StoreRejected();
    void ClientApiKeyCreated(TEventPayload &APayload);
    void OrderAgencyStoreMappingStatusUpdate(TEventPayload &APayload);

    // ---- NOTICE and CLIENT_MESSAGE
    void ClientUpdate(TEventPayload &APayload);
    void NoticeCreate(TEventPayload &APayload);
    void SyncData(TEventPayload &APayload);

    static const TRoute kOrderInfoRoutes[];
    static const TRoute kStoreInfoRoutes[];
    static const TRoute kNoticeRoutes[];

    TContext FContext;
    TDueTimer FThrottlingTimer;
    int FThrottleStoreId = 0;
    // The armed reload follows an opening that is news (not only ones delivered again): it
    // plays its sound and flashes the taskbar.
    bool FThrottleAnnounces = false;
    // The event being dispatched was seen a moment ago: it refreshes but raises nothing.
    bool FRepeated = false;
    // The last event of each subject seen lately: a digest of the subject, and of the event's
    // namespace, name and payload with when it came; and the subjects in the order they were
    // seen, oldest first (to forget them).
    struct TLastOfSubject
    {
        std::uint64_t Event = 0;
        qint64 AtMs = 0;
    };
    std::unordered_map<std::uint64_t, TLastOfSubject> FLastOfSubject;
    std::deque<std::pair<std::uint64_t, qint64>> FSubjectsSeen;
    // The start of the last burst of failures (its full reload and toast), on the due timers'
    // clock: a burst of failing events tells once and reads the board at its start and, when
    // more failures came within it, once more at its end.
    std::optional<qint64> FLastFailureMs;
    TDueTimer FBurstReadTimer;
    // The delay each agency's last change set, with the delay the store's conditions held then.
    // While they hold it still (not read again since), the next change is told against the one
    // set: changes that come in a row before the conditions are read again each tell theirs.
    struct TDelayTold
    {
        int Read = 0;
        int Set = 0;
    };
    QHash<QString, TDelayTold> FDelaysTold;
    // The left menu's refresh the events of the burst under way asked for, sent once after its
    // last event (RefreshLeftMenu).
    bool FLeftMenuAsked = false;
    bool FLeftMenuCondition = false;
    bool FLeftMenuDeposit = false;
    TLifetime FLifetime;
};

// The program's dispatcher, made on first use (GUI thread) and kept until the process ends.
[[nodiscard]] TSocketEvent &SocketEvent();
