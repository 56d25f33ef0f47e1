// The delivery events of the "ORDER_INFO" namespace: the rider's progress, the delivery's
// cancellation, changes of its charge, times and payment, the switch to self delivery, the
// rider's messages and the store's branded-balance payments.

#include "USocketEvents.h"

#include "UActionMessages.h"
#include "UAppSettings.h"
#include "UConvertUtils.h"
#include "UDeliveryAgencies.h"
#include "UDeliveryStatusModalQueues.h"
#include "UFrmAlarmMessages.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UNotificationPresentations.h"
#include "UOrderDropAddress.h"
#include "UWindowMessageQueue.h"

#include <QDateTime>

#include <cmath>
#include <stdexcept>

namespace {

// The query names given to Refresh: the payment change names the payments query, the other events
// here the deliveries query.
const QString kDeliveriesGql = QStringLiteral("order_deliveries.gql");
const QString kPaymentsGql = QStringLiteral("order_payments.gql");

// AKey has to be plain Latin-1, since each byte is taken as one character.
QString DeliveryText(const char *AKey)
{
    return LocaleText(QString::fromLatin1(AKey));
}

// Drop and pickup times, as staff read them everywhere in the program.
QString TimeOfDay(TDateTime AValue)
{
    // Shows 24-hour time without a date, such as 18:05, so it suits moments whose day is clear to
    // the reader; DayAndTime is for the others.
    return DateTimeToQDateTime(AValue).toString(QStringLiteral("HH:mm"));
}

QString DayAndTime(TDateTime AValue)
{
    return DateTimeToQDateTime(AValue).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString AgencyDisplayName(const QString &AAgencyId)
{
    // An agency the program does not list gives an empty name, not an error, so a text built with
    // it still appears, without the name.
    const TDeliveryAgency *agency = DeliveryAgencies().GetDeliveryAgency(AAgencyId);
    return agency ? agency->AgencyName() : QString();
}

// The address parts every delivery event carries.
struct TDropAddress
{
    // Road and Jibun are two forms of the same address and either may be empty;
    // DeliveryMessageCreated falls back from one to the other.
    QString Road;
    QString Jibun;
    QString Detail;
    QString Building;
};

} // namespace

// The rider's statuses and the changes that raise one popup and re-read the deliveries.
void TSocketEvent::DeliveryStatus(TEventPayload &APayload, TDeliveriesStatus AStatus)
{
    // Shared by the handlers below that pass a fixed status. It reads the payload, fills in the
    // popup by status, shows it, forwards some statuses to the relay and ends with the refresh.
    // Fields are read only in the branch of a status that uses them, so a new status needs its own
    // reads as well as its own case.
    const double orderId = APayload.Id("orderId");
    TDropAddress drop;
    double deliveryId = 0;
    QString deliveryAgencyId;
    QString orderAgencyId;
    QString orderAgencyOrderId;
    QString driverPhone;
    QString message;
    // These two statuses have their ids read here, ahead of the address; the others read theirs
    // inside the switch.
    const bool pickupOrDrop = AStatus == TDeliveriesStatus::dsPickupFinished
                              || AStatus == TDeliveriesStatus::dsDropFinished;
    if (pickupOrDrop) {
        deliveryId = APayload.Id("deliveryId");
        // A drop reads the agency id here and a pickup reads it after the address, so each status
        // reads it once.
        if (AStatus == TDeliveriesStatus::dsDropFinished)
            deliveryAgencyId = APayload.Text("deliveryAgencyId");
        orderAgencyId = APayload.Text("orderAgencyId");
        orderAgencyOrderId = APayload.Text("orderAgencyOrderId");
        driverPhone = APayload.Text("driverPhone");
        drop.Road = APayload.Text("dropRoadAddress");
        drop.Jibun = APayload.Text("dropJibunAddress");
        drop.Detail = APayload.Text("dropAddressDetail");
        if (AStatus == TDeliveriesStatus::dsPickupFinished)
            deliveryAgencyId = APayload.Text("deliveryAgencyId");
    } else {
        drop.Road = APayload.Text("dropRoadAddress");
        drop.Jibun = APayload.Text("dropJibunAddress");
        drop.Detail = APayload.Text("dropAddressDetail");
    }
    QString title;
    // Green with the plain information sound unless a case below says otherwise.
    QColor color = kStatusGreen;
    TSoundEffectType sound = TSoundEffectType::sftStatusInfo;
    TDeliveriesStatus popupStatus = AStatus;
    switch (AStatus) {
    case TDeliveriesStatus::dsCreated:
        deliveryId = APayload.Id("deliveryId");
        deliveryAgencyId = APayload.Text("deliveryAgencyId");
        title = DeliveryText("text.Commons.DeliveryAdded");
        // The addition type from the payload completes the text key, and the text found fills the
        // placeholder of the message. A new type therefore needs its own text under that prefix.
        message = FormatLocaleTexts(DeliveryText("text.Commons.deliveryAddedFromAdmin"),
                                    {LocaleText(QStringLiteral("text.Orders.Commons.additionTypes.")
                                                + APayload.Text("deliveryAdditionType"))});
        break;
    case TDeliveriesStatus::dsAllocated:
        deliveryId = APayload.Id("deliveryId");
        deliveryAgencyId = APayload.Text("deliveryAgencyId");
        // The platform's ids and the rider's phone do not appear in the popup; they are read for
        // the relay forwarding below.
        orderAgencyId = APayload.Text("orderAgencyId");
        orderAgencyOrderId = APayload.Text("orderAgencyOrderId");
        driverPhone = APayload.Text("driverPhone");
        title = DeliveryText("text.Commons.AllocationCompleted");
        sound = TSoundEffectType::sftDeliveryAllocated;
        break;
    case TDeliveriesStatus::dsAllocationCanceled:
        deliveryId = APayload.Id("deliveryId");
        deliveryAgencyId = APayload.Text("deliveryAgencyId");
        title = DeliveryText("text.Commons.AllocationCanceled");
        // The one status in this switch with a red popup, as the order has lost its rider.
        color = kStatusRed;
        sound = TSoundEffectType::sftDeliveryAllocationCanceled;
        break;
    case TDeliveriesStatus::dsAllocationChanged:
        deliveryId = APayload.Id("deliveryId");
        deliveryAgencyId = APayload.Text("deliveryAgencyId");
        title = DeliveryText("text.Commons.ChangeRider");
        // The message names the agency, not the rider; for an unlisted agency the name is empty.
        message = FormatLocaleTexts(DeliveryText("formats.ChangeRiderDesc"),
                                    {AgencyDisplayName(deliveryAgencyId)});
        break;
    case TDeliveriesStatus::dsPickupFinished:
        // Only title and sound remain to be chosen, since the ids and the address were read before
        // the switch.
        title = DeliveryText("text.Orders.Commons.Pickuped");
        sound = TSoundEffectType::sftDeliveryPickupFinished;
        break;
    case TDeliveriesStatus::dsDropFinished:
        title = DeliveryText("text.Commons.DropFinished");
        sound = TSoundEffectType::sftDeliveryDropFinished;
        break;
    // Any other status would show a popup with an empty title and delivery id 0.
    default:
        break;
    }
    // Read for every status, and needed before the popup, which takes all four address parts.
    drop.Building = APayload.Text("dropBuildingName");
    StatusPopup(UmShowCurrentOrderDetail::Id, orderId, deliveryId, QString(), deliveryAgencyId,
                popupStatus, title, message, drop.Road, drop.Jibun, drop.Building, drop.Detail,
                color, sound);
    // Of the statuses handled here only the drop ends the delivery, so the left menu is refreshed
    // for it alone.
    if (AStatus == TDeliveriesStatus::dsDropFinished)
        RefreshLeftMenu(false, true);
    // Exactly the statuses whose branches read the platform's ids and the rider's phone. Adding
    // another one here without those reads would forward empty ids.
    if (AStatus == TDeliveriesStatus::dsAllocated || pickupOrDrop)
        ForwardHalvoDeliveryStatus(orderId, deliveryId, orderAgencyId, AStatus, orderAgencyOrderId,
                                   driverPhone);
    // The drop and a new delivery re-read the order's deliveries without naming one.
    const bool withDelivery =
        AStatus != TDeliveriesStatus::dsCreated && AStatus != TDeliveriesStatus::dsDropFinished;
    // Allocated, allocation canceled, allocation changed and picked up pass their delivery id;
    // created and dropped pass 0. The popup above still got the real id in both of those cases.
    Refresh(orderId, withDelivery ? deliveryId : 0, kDeliveriesGql, true, true, false);
}

// Fixes the status and leaves the rest to DeliveryStatus. The popup names the kind of addition,
// and the refresh goes by order alone.
void TSocketEvent::DeliveryCreate(TEventPayload &APayload)
{
    DeliveryStatus(APayload, TDeliveriesStatus::dsCreated);
}

// Besides the popup and the refresh, this status is forwarded to the relay, as are the pickup and
// the drop.
void TSocketEvent::DeliveryStatusAllocatedUpdate(TEventPayload &APayload)
{
    DeliveryStatus(APayload, TDeliveriesStatus::dsAllocated);
}

// Shown in red with its own sound; nothing is forwarded to the relay.
void TSocketEvent::DeliveryStatusAllocationCanceledUpdate(TEventPayload &APayload)
{
    DeliveryStatus(APayload, TDeliveriesStatus::dsAllocationCanceled);
}

// A new rider for the same delivery: the order keeps its green popup, and the relay is not told.
void TSocketEvent::DeliveryStatusAllocationChangedUpdate(TEventPayload &APayload)
{
    DeliveryStatus(APayload, TDeliveriesStatus::dsAllocationChanged);
}

void TSocketEvent::DeliveryStatusPickupArrivedUpdate(TEventPayload &APayload)
{
    // Nothing on screen: the pickup that follows says it.
    (void)APayload;
}

// Reads the ids before the address and forwards the status; the refresh names the delivery.
void TSocketEvent::DeliveryStatusPickupFinishedUpdate(TEventPayload &APayload)
{
    DeliveryStatus(APayload, TDeliveriesStatus::dsPickupFinished);
}

// Also refreshes the left menu, and refreshes the deliveries by order alone.
void TSocketEvent::DeliveryStatusDropFinishedUpdate(TEventPayload &APayload)
{
    DeliveryStatus(APayload, TDeliveriesStatus::dsDropFinished);
}

// Kept apart from DeliveryStatus because the order type decides which page a click opens, and
// because a cancellation also reaches the widget, the flashing and the left menu.
void TSocketEvent::DeliveryStatusCanceledUpdate(TEventPayload &APayload)
{
    const double orderId = APayload.Id("orderId");
    TDropAddress drop;
    drop.Road = APayload.Text("dropRoadAddress");
    drop.Jibun = APayload.Text("dropJibunAddress");
    drop.Detail = APayload.Text("dropAddressDetail");
    // Used only to choose the page the popup opens.
    const TOrdersOrderType orderType = WireToEnum<TOrdersOrderType>(APayload.Text("orderType"));
    const double deliveryId = APayload.Id("deliveryId");
    const QString deliveryAgencyId = APayload.Text("deliveryAgencyId");
    const QString cancelType = APayload.Text("deliveryCancelType");
    drop.Building = APayload.Text("dropBuildingName");
    // A delivery-only order ends with its delivery; any other stays on the board.
    const TMessageId action = orderType == TOrdersOrderType::ootForDelivery
                                      || orderType == TOrdersOrderType::ootAdminForDelivery
                                  ? UmShowCompletedOrderDetail::Id
                                  : UmShowCurrentOrderDetail::Id;
    // The cancel type completes the text key: ETC gives messages.deliveryCanceled.ETC. An empty
    // type is not looked up at all, as the key would end in a bare dot.
    QString message = cancelType.isEmpty()
                          ? QString()
                          : LocaleText(QStringLiteral("messages.deliveryCanceled.") + cancelType);
    // Covers both an event without a cancel type and a type whose text comes back empty, so the
    // popup always goes through the general wording before it would show nothing.
    if (message.isEmpty())
        message = DeliveryText("messages.deliveryCanceled.ETC");
    StatusPopup(action, orderId, deliveryId, QString(), deliveryAgencyId,
                TDeliveriesStatus::dsCanceled, DeliveryText("text.Commons.DeliveryCanceled"),
                message, drop.Road, drop.Jibun, drop.Building, drop.Detail, kStatusRed,
                TSoundEffectType::sftDeliveryCanceled);
    // The widget is told by order id alone, while the refresh and the flashing below also name the
    // delivery.
    WidgetMessage(TWidgetMessageType::wmtDeliveryCancel, orderId);
    Refresh(orderId, deliveryId, kDeliveriesGql, true, true, false);
    Flashing(true, orderId, deliveryId, kDeliveriesGql);
    // Both arguments are true here, unlike after a drop, where the first is false.
    RefreshLeftMenu(true, true);
}

// Shows the new total and refreshes the deliveries; the order keeps its status, so the popup
// carries dsNone.
void TSocketEvent::DeliveryChargeUpdate(TEventPayload &APayload)
{
    const double orderId = APayload.Id("orderId");
    TDropAddress drop;
    drop.Road = APayload.Text("dropRoadAddress");
    drop.Jibun = APayload.Text("dropJibunAddress");
    drop.Detail = APayload.Text("dropAddressDetail");
    const double total = APayload.Amount("totalDeliveryPrice");
    const double vat = APayload.Double("VATPrice");
    const double deliveryId = APayload.Id("deliveryId");
    const QString deliveryAgencyId = APayload.Text("deliveryAgencyId");
    drop.Building = APayload.Text("dropBuildingName");
    // The VAT only chooses the wording and its amount is not shown. With a VAT of 300 the
    // without-vat text is used, with 0 the plain one.
    const QString format = vat > 0 ? QStringLiteral("formats.delivery-charge-changed-without-vat")
                                   : QStringLiteral("formats.delivery-charge-changed");
    // The text takes a whole amount, so the total is rounded to the nearest unit, halves away from
    // zero: 3300.5 becomes 3301.
    StatusPopup(UmShowCurrentOrderDetail::Id, orderId, deliveryId, QString(), deliveryAgencyId,
                TDeliveriesStatus::dsNone,
                DeliveryText("text.Orders.CurrentOrders.DeliveryChargeChanged"),
                AmountText(format, {std::llround(total)}), drop.Road, drop.Jibun, drop.Building,
                drop.Detail, kStatusGreen, TSoundEffectType::sftStatusInfo);
    Refresh(orderId, deliveryId, kDeliveriesGql, true, true, false);
}

// Tells the store the new pickup time. The refresh then brings the changed delivery in, from which
// the pickup notification can be worked out again.
void TSocketEvent::DeliveryPickupExpectedAtUpdate(TEventPayload &APayload)
{
    const double orderId = APayload.Id("orderId");
    TDropAddress drop;
    drop.Road = APayload.Text("dropRoadAddress");
    drop.Jibun = APayload.Text("dropJibunAddress");
    drop.Detail = APayload.Text("dropAddressDetail");
    const double deliveryId = APayload.Id("deliveryId");
    const QString deliveryAgencyId = APayload.Text("deliveryAgencyId");
    (void)APayload.Text("pickupExpectedAtChangeReason");
    // An unreadable time throws before the popup and the refresh, so the event has no effect on
    // screen, and the dereference further down needs no test of its own.
    const std::optional<TDateTime> pickupAt = APayload.Time("pickupExpectedAt");
    if (!pickupAt)
        throw std::runtime_error("pickupExpectedAt is not a time");
    drop.Building = APayload.Text("dropBuildingName");
    // The message always uses the default delay wording; the reason in the payload, read above,
    // does not change it. A pickup at 18:05 appears as just that time.
    StatusPopup(UmShowCurrentOrderDetail::Id, orderId, deliveryId, QString(), deliveryAgencyId,
                TDeliveriesStatus::dsNone, DeliveryText("text.Commons.PickupExpectedAtChanged"),
                FormatLocaleTexts(
                    DeliveryText("formats.pickupExpectedAtChanged"),
                    {DeliveryText("messages.delivery-delayed.DEFAULT"), TimeOfDay(*pickupAt)}),
                drop.Road, drop.Jibun, drop.Building, drop.Detail, kStatusGreen,
                TSoundEffectType::sftStatusInfo);
    Refresh(orderId, deliveryId, kDeliveriesGql, true, true, false);
}

// Passes the payload itself on, because PaymentChangePopups takes the payment details from it,
// while the ids and the address are read here.
void TSocketEvent::DeliveryPaymentUpdate(TEventPayload &APayload)
{
    const double orderId = APayload.Id("orderId");
    TDropAddress drop;
    drop.Road = APayload.Text("dropRoadAddress");
    drop.Jibun = APayload.Text("dropJibunAddress");
    drop.Detail = APayload.Text("dropAddressDetail");
    const double deliveryId = APayload.Id("deliveryId");
    const QString deliveryAgencyId = APayload.Text("deliveryAgencyId");
    drop.Building = APayload.Text("dropBuildingName");
    PaymentChangePopups(APayload, UmShowCurrentOrderDetail::Id, orderId, deliveryId, QString(),
                        deliveryAgencyId, drop.Road, drop.Jibun, drop.Building, drop.Detail);
    // Only the detail page shows the payments.
    Refresh(orderId, deliveryId, kPaymentsGql, false, true, false);
}

// Reacts only when the old or the new wish time lies within a day of now. Either time may be
// missing; a missing one counts as not near.
void TSocketEvent::DeliveryDropWishAtUpdate(TEventPayload &APayload)
{
    const double orderId = APayload.Id("orderId");
    const double deliveryId = APayload.Id("deliveryId");
    TDropAddress drop;
    drop.Road = APayload.Text("dropRoadAddress");
    drop.Jibun = APayload.Text("dropJibunAddress");
    drop.Detail = APayload.Text("dropAddressDetail");
    drop.Building = APayload.Text("dropBuildingName");
    const QString deliveryAgencyId = APayload.Text("deliveryAgencyId");
    const std::optional<TDateTime> before = APayload.Time("beforeDropWishAt");
    const std::optional<TDateTime> after = APayload.Time("afterDropWishAt");
    // Taken once, so that both times are measured against the same moment.
    const TDateTime now = FContext.Now();
    // A TDateTime difference of 1.0 is 24 hours. At 10:00 on the 14th, times after 10:00 on the
    // 13th and before 10:00 on the 15th are near; exactly 24 hours away is not.
    const auto near = [now](const std::optional<TDateTime> &AAt) {
        return AAt && *AAt > now - 1.0 && *AAt < now + 1.0;
    };
    const bool oldNear = near(before);
    const bool newNear = near(after);
    // A change between two far-off times leaves the screen alone: no popup, no refresh.
    if (!oldNear && !newNear)
        return;
    // One pattern for the new time, whichever side of today it lies on.
    StatusPopup(UmShowCurrentOrderDetail::Id, orderId, 0, QString(), deliveryAgencyId,
                TDeliveriesStatus::dsNone,
                DeliveryText("text.Orders.CurrentOrders.DeliveryInfoChanged"),
                FormatLocaleTexts(DeliveryText("formats.DeliveryDropWishAtChanged"),
                                  {after ? DayAndTime(*after) : QString()}),
                drop.Road, drop.Jibun, drop.Building, drop.Detail, kStatusGreen,
                TSoundEffectType::sftReservationOrderReservedTimeChanged);
    // The fifth argument follows the old time: an order that only now comes near passes false, one
    // that was near already passes true.
    Refresh(orderId, deliveryId, kDeliveriesGql, true, oldNear, false);
    // The order moves out of the near days, say from today 18:00 to three days on, so its flashing
    // is switched off. A move within the near days leaves the flashing as it is.
    if (oldNear && !newNear)
        Flashing(false, orderId, deliveryId, kDeliveriesGql);
}

// Concerns the store's balance and no order, so it raises an alarm instead of a status popup and
// reads neither order id nor address.
void TSocketEvent::DeliveryMarvomoneyUpdate(TEventPayload &APayload)
{
    const std::optional<TDateTime> changedAt = APayload.Time("changedAt");
    const double charge = APayload.Amount("charge");
    // 1 is a deposit and 2 a refund; these two alone lead to an alarm.
    const int subType = PaymentSubTypeFromText(APayload.Text("subType"));
    const QString when = changedAt ? DayAndTime(*changedAt) : QString();
    // Any other sub type is logged with its time and amount and then dropped, before the alarm and
    // the menu refresh. Without this test it would pass for a refund below, where everything but 1
    // is treated as one.
    if (subType != 1 && subType != 2) {
        LoggerHandler().Error(
            QStringLiteral("MODEL_GQL_ERROR"),
            QStringLiteral("Exception occurred at TSocketEvent.DeliveryMarvomoneyUpdate "
                           "(changedAt: %1, charge: %2)")
                .arg(when, QString::number(charge, 'f', 0)));
        return;
    }
    const bool deposit = subType == 1;
    TAlarmParams alarm;
    alarm.AlarmId = QStringLiteral("ALARMID_DELIVERY_MARVOMONEY_UPDATE");
    alarm.AlarmType = TAlarmType::atInfo;
    alarm.Title =
        DeliveryText(deposit ? "messages.DeliveryMarvomoneyUpdate.TitleDeliveryMarvomoneyDeposit"
                             : "messages.DeliveryMarvomoneyUpdate.TitleDeliveryMarvomoneyRefund");
    // The amount is rounded to a whole number, as for the delivery charge.
    alarm.Text = AmountText(
        deposit ? QStringLiteral("messages.DeliveryMarvomoneyUpdate.DescDeliveryMarvomoneyDeposit")
                : QStringLiteral("messages.DeliveryMarvomoneyUpdate.DescDeliveryMarvomoneyRefund"),
        {std::llround(charge)});
    // A click leads to the store's deposit menu, not to an order.
    alarm.ActionMessage = UmShowStoreDepositMenu::Id;
    // The day travels in a form every machine reads back the same (a click opens that day).
    alarm.Identifier = changedAt ? DateIdentifier(*changedAt) : QString();
    alarm.SoundType = TSoundEffectType::sftAlarm;
    // The alarm is moved out, so nothing after this line may read it.
    Alarm(std::move(alarm));
    RefreshLeftMenu(false, true);
}

// The popup gets delivery id 0 and no agency, as the store now delivers itself, but the refresh
// and the flashing still name the delivery that was switched.
void TSocketEvent::DeliverySwitchSelf(TEventPayload &APayload)
{
    const double orderId = APayload.Id("orderId");
    const double deliveryId = APayload.Id("deliveryId");
    TDropAddress drop;
    drop.Road = APayload.Text("dropRoadAddress");
    drop.Jibun = APayload.Text("dropJibunAddress");
    drop.Detail = APayload.Text("dropAddressDetail");
    drop.Building = APayload.Text("dropBuildingName");
    StatusPopup(UmShowCurrentOrderDetail::Id, orderId, 0, QString(), QString(),
                TDeliveriesStatus::dsNone, DeliveryText("text.Commons.deliveryChanged"),
                DeliveryText("messages.deliveryChanged.deliveryChangedToSelfDelivery"), drop.Road,
                drop.Jibun, drop.Building, drop.Detail, kStatusGreen,
                TSoundEffectType::sftStatusInfo);
    Refresh(orderId, deliveryId, kDeliveriesGql, true, true, false);
    Flashing(true, orderId, deliveryId, kDeliveriesGql);
}

// Raises an alarm, marks the delivery as having unread messages and, for an event not seen before,
// updates an open message window. Everything is read and tested first, so a bad payload changes
// nothing on screen.
void TSocketEvent::DeliveryMessageCreated(TEventPayload &APayload)
{
    const double orderId = APayload.Id("orderId");
    const double deliveryId = APayload.Id("deliveryId");
    TDropAddress drop;
    drop.Road = APayload.Text("dropRoadAddress");
    drop.Jibun = APayload.Text("dropJibunAddress");
    drop.Detail = APayload.Text("dropAddressDetail");
    const std::optional<TJsonPayload> message = APayload.Object("deliveryMessage");
    if (!message)
        throw std::runtime_error("deliveryMessage is missing");
    // The text and its time sit in a nested object and are read from there; the rider's name and
    // the address belong to the outer payload.
    TEventPayload riderMessage(*message);
    const QString text = riderMessage.Text("message");
    const std::optional<TDateTime> createdAt = riderMessage.Time("createdAt");
    // The alarm and the message window both need the time, so an event without a readable one is
    // refused here.
    if (!createdAt)
        throw std::runtime_error("deliveryMessage.createdAt is not a time");
    drop.Building = APayload.Text("dropBuildingName");
    const QString riderName = APayload.Text("riderName");

    // The setting chooses the preferred form, and the other one stands in when that is empty. With
    // road addresses preferred and Road empty, Jibun is used; only when both are empty is there
    // nothing to shorten.
    QString address = TAddressUtil::GetShortAddress(
        AppSettings().Default().MainAddressType() == TAddressType::atRoad
            ? (drop.Road.isEmpty() ? drop.Jibun : drop.Road)
            : (drop.Jibun.isEmpty() ? drop.Road : drop.Jibun));
    // Building and detail are added only when present, so no stray space is left at the end.
    if (!drop.Building.isEmpty())
        address += QLatin1Char(' ') + drop.Building;
    if (!drop.Detail.isEmpty())
        address += QLatin1Char(' ') + drop.Detail;

    TAlarmParams alarm;
    alarm.AlarmId = kRiderMessageAlarmId;
    alarm.AlarmType = TAlarmType::atInfo;
    alarm.Title = DeliveryText("text.Messages.ArrivalRiderMessage");
    alarm.Address = address;
    // The rider's name goes in front of the text here, whereas the message window below receives
    // the two separately.
    alarm.Text = RiderMessagePrefix(riderName) + text;
    alarm.ActionMessage = UmShowCurrentOrderDetail::Id;
    // Written in full without decimals. The default format keeps six significant digits and would
    // turn 1234567 into 1.23457e+06, which no longer names the order.
    alarm.Identifier = QString::number(orderId, 'f', 0);
    alarm.DeliveryId = deliveryId;
    alarm.SoundType = TSoundEffectType::sftReceiveRiderMessage;
    alarm.CreatedAt = *createdAt;
    Alarm(std::move(alarm));

    // Sent for a repeated event too, since setting the same mark twice changes nothing.
    UmUpdateNewRiderMessages unread;
    unread.DeliveryId = deliveryId;
    unread.IsNew = true;
    WindowMessages::Send(unread);
    // A repeated event stops here, so that an open message window does not receive the same
    // message again.
    if (FRepeated)
        return;
    UmRefreshPopups popups;
    popups.ClassNames = {QStringLiteral("TFrmShowRiderMessage")};
    // The values are told apart by position alone, so their order has to match what the receiving
    // window expects.
    popups.Data = {orderId, deliveryId, 2, riderName, text, *createdAt};
    WindowMessages::Send(popups);
}
