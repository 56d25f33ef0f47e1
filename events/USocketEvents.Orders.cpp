// The order events of the "ORDER_INFO" namespace: new orders, reservations opening, status
// changes made elsewhere, edits by an order platform, an agency or an administrator, and the
// Excel export prepared. The payment-change popups are shared with the delivery events.

#include "USocketEvents.h"

#include "UDeliveryStatusModalQueues.h"
#include "UFendixFormBases.h"
#include "UFrmPopupMessage.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UWindowMessageQueue.h"

#include <cmath>
#include <stdexcept>

namespace {

const QString kOrderGql = QStringLiteral("order.gql");
const QString kOrderDeliveriesGql = QStringLiteral("order_deliveries.gql");
const QString kOrderPaymentsGql = QStringLiteral("order_payments.gql");
const QString kOrderDropAddressGql = QStringLiteral("order_drop_address.gql");

QString OrderText(const char *AKey)
{
    return LocaleText(QString::fromLatin1(AKey));
}

// A money amount of an event, as the locale's currency format shows it.
QString MoneyText(const char *AFormatKey, double AAmount)
{
    // std::llround takes halves away from zero, so 1200.5 is shown as 1201; the locale format is
    // handed whole numbers only.
    return AmountText(QString::fromLatin1(AFormatKey), {std::llround(AAmount)});
}

// An empty label stands for pytNone and for a value outside the enumeration; PaymentChangePopups
// trims the space such a label leaves in its text. There is no default case, so a compiler that
// warns about unhandled enumerators can point here when a payment type is added.
QString PaymentLabel(TPaymentType AType)
{
    switch (AType) {
    case TPaymentType::pytCard:
        return OrderText("text.Commons.Card");
    case TPaymentType::pytCash:
        return OrderText("text.Commons.Cash");
    case TPaymentType::pytPrePaid:
        return OrderText("text.Commons.PrePaid");
    case TPaymentType::pytComplex:
        return OrderText("text.Commons.ComplexPayment");
    case TPaymentType::pytNone:
        break;
    }
    return {};
}

// Prepaid, Card and Cash are compared together as the payment; TaxFree is compared apart from them
// and gets a popup of its own.
struct TPaymentAmounts
{
    double Prepaid = 0;
    double Card = 0;
    double Cash = 0;
    double TaxFree = 0; // the single-use cup deposit
};

// Wraps the nested object in a payload of its own, so that the amounts inside "before" and "after"
// go through the same Amount() reading as an amount at the top of an event.
TPaymentAmounts ReadAmounts(const TJsonPayload &AObject)
{
    TEventPayload amounts(AObject);
    TPaymentAmounts result;
    result.Prepaid = amounts.Amount("prepaidPrice");
    result.Card = amounts.Amount("paymentCardPrice");
    result.Cash = amounts.Amount("paymentCashPrice");
    result.TaxFree = amounts.Amount("taxFreePayPrice");
    return result;
}

} // namespace

// ---- New orders -------------------------------------------------------------------------------

void TSocketEvent::NewOrder(TEventPayload &APayload, bool AReadsDelivery, bool AStoreOrder,
                            TDeliveriesStatus AStatus, bool AFlashOnlyReservation, bool ALeftMenu)
{
    // Comes before every read and every effect: an event that fails this test leaves no popup,
    // widget message, board read or flashing behind.
    if (!IsRecentOrderEvent(APayload))
        return;
    const double orderId = APayload.Id("orderId");
    QString orderAgencyId;
    QString orderChannel;
    double deliveryId = 0;
    QString deliveryAgencyId;
    // The store branch is tested first, so it also serves a caller that sets both flags. It and
    // the delivery branch read the same four fields in a different order; without either flag the
    // delivery id stays 0 and the delivery agency empty.
    if (AStoreOrder) {
        orderAgencyId = APayload.Text("orderAgencyId");
        orderChannel = APayload.Text("orderChannel");
        deliveryId = APayload.Id("deliveryId");
        deliveryAgencyId = APayload.Text("deliveryAgencyId");
    } else if (AReadsDelivery) {
        deliveryId = APayload.Id("deliveryId");
        orderAgencyId = APayload.Text("orderAgencyId");
        orderChannel = APayload.Text("orderChannel");
        deliveryAgencyId = APayload.Text("deliveryAgencyId");
    } else {
        orderAgencyId = APayload.Text("orderAgencyId");
        orderChannel = APayload.Text("orderChannel");
    }
    // The field is read only for callers that set AReadsDelivery; for the others the order counts
    // as no reservation, even if the payload says otherwise.
    const bool reservation = AReadsDelivery && APayload.Boolean("isReservation");
    const QString road = APayload.Text("dropRoadAddress");
    const QString jibun = APayload.Text("dropJibunAddress");
    const QString detail = APayload.Text("dropAddressDetail");
    const QString building = APayload.Text("dropBuildingName");

    // The logo is the channel's when the order came through one.
    const QString popupAgency =
        !orderChannel.isEmpty() && orderChannel.toUpper() != QLatin1String("ETC")
            ? orderChannel.toLower()
            : orderAgencyId;
    // With dsNone the popup is given delivery id 0 and no delivery agency, whatever was read
    // above. The board read and the flashing below pass 0 as the delivery id in either case.
    const bool withDelivery = AStatus != TDeliveriesStatus::dsNone;
    StatusPopup(UmShowCurrentOrderDetail::Id, orderId, withDelivery ? deliveryId : 0, popupAgency,
                withDelivery ? deliveryAgencyId : QString(), AStatus,
                OrderText("text.Orders.Commons.ReceiptOrder"),
                OrderText("text.Orders.Commons.DescReceiptOrder"), road, jibun, building, detail,
                kStatusGreen, TSoundEffectType::sftOrderCreated);
    WidgetMessage(TWidgetMessageType::wmtNewOrder, orderId);
    // Read even while the board is not the page on top; the receipt prints from that read.
    Refresh(orderId, 0, kOrderGql, true, false, true, ReceiptWait(false, orderId));
    // Callers that pass false flash for each order that gets this far; those that pass true flash
    // only when the payload called it a reservation.
    if (!AFlashOnlyReservation || reservation)
        Flashing(true, orderId, 0, kOrderGql);
    if (ALeftMenu)
        RefreshLeftMenu(false, true);
}

// No delivery field is read, the popup has no delivery part, the board flashes and the left menu
// is left alone. OrderCreateAcceptedOrder passes the same arguments, so a change meant for both
// has to be made in both.
void TSocketEvent::OrderCreateForOrder(TEventPayload &APayload)
{
    NewOrder(APayload, false, false, TDeliveriesStatus::dsNone, false, false);
}

void TSocketEvent::OrderCreateAcceptedOrder(TEventPayload &APayload)
{
    NewOrder(APayload, false, false, TDeliveriesStatus::dsNone, false, false);
}

// The delivery is read through the store branch and shown as dsAccepted. AReadsDelivery is false,
// so "isReservation" is not looked at and the flashing does not depend on it.
void TSocketEvent::OrderCreateStoreOrder(TEventPayload &APayload)
{
    NewOrder(APayload, false, true, TDeliveriesStatus::dsAccepted, false, false);
}

// Both read flags are set: AStoreOrder picks the branch that reads the ids, while AReadsDelivery
// makes NewOrder look at "isReservation", on which the flashing depends here.
void TSocketEvent::OrderCreateAdminForDelivery(TEventPayload &APayload)
{
    NewOrder(APayload, true, true, TDeliveriesStatus::dsAccepted, true, true);
}

// Has the same outcome as OrderCreateAdminForDelivery; only the order in which NewOrder reads the
// fields differs.
void TSocketEvent::OrderCreateForDelivery(TEventPayload &APayload)
{
    NewOrder(APayload, true, false, TDeliveriesStatus::dsAccepted, true, true);
}

void TSocketEvent::ReserveOrderOpen(TEventPayload &APayload)
{
    const std::optional<TJsonPayload> ids = APayload.Value("orderIds");
    // The list is only checked to be a non-empty array. The ids in it are not read, as one reload
    // covers them all.
    if (!ids || !ids->IsArray() || ids->Size() == 0)
        return;
    // Every further reservation restarts the wait: one reload for the whole burst, at a moment
    // that differs between the store's PCs. The reload is announced when an opening of the
    // burst is news; one delivered again only reads the board again.
    FThrottleAnnounces = (FThrottlingTimer.IsActive() && FThrottleAnnounces) || !FRepeated;
    // Noted at each restart, because the current store can be switched while the timer runs.
    FThrottleStoreId = FContext.CurrentStoreId();
    // Started last: the announce flag above asks whether a burst was already running, and with the
    // timer started first a flag left by a finished burst would count too. As it stands, a new
    // opening followed by a repeated one keeps the flag true, while a repeated one on an idle
    // timer sets it false.
    FThrottlingTimer.Start(FContext.ThrottleDelayMs());
}

// ---- Status changes ---------------------------------------------------------------------------

void TSocketEvent::OrderStatusFinishedUpdate(TEventPayload &APayload)
{
    // A finished order only has the board read again; there is no popup, widget message or
    // flashing as for a cancellation.
    Refresh(APayload.Id("orderId"), 0, kOrderDeliveriesGql, true, true, false);
}

void TSocketEvent::OrderStatusCanceledUpdate(TEventPayload &APayload)
{
    const double orderId = APayload.Id("orderId");
    const QString road = APayload.Text("dropRoadAddress");
    const QString jibun = APayload.Text("dropJibunAddress");
    // Not const: for hall and packing orders this line of the address is replaced below by the
    // order's kind and number.
    QString detail = APayload.Text("dropAddressDetail");
    const TOrdersServeType serveType = ServeTypeFromText(APayload.Text("serveType"));
    const QString cancelType = APayload.Text("orderCancelType");
    const QString building = APayload.Text("dropBuildingName");

    // The cancel type is the last part of the locale key, so a type ABC looks up
    // "messages.order-canceled.ABC". An absent type, or one without a text, falls back to the ETC
    // reason, and the popup still gives one.
    QString reason = LocaleText(QStringLiteral("messages.order-canceled.") + cancelType);
    if (cancelType.isEmpty() || reason.isEmpty())
        reason = LocaleText(QStringLiteral("messages.order-canceled.ETC"));
    // Joined without a separator, so the locale texts themselves must bring any space or
    // punctuation between the two.
    const QString message = reason + OrderText("messages.order-canceled.order-canceled");
    if (serveType == TOrdersServeType::ostHall || serveType == TOrdersServeType::ostPacking) {
        const char *label = serveType == TOrdersServeType::ostHall
                                ? "text.Orders.CompletedOrders.HallOrder"
                                : "text.Orders.CompletedOrders.PackingOrder";
        // Format 'f' with no decimals writes the id in full; QString's default format for a double
        // would turn 1234567 into 1.23457e+06.
        detail =
            OrderText(label) + QStringLiteral(" (")
            + FormatLocaleTexts(OrderText("formats.order-id"), {QString::number(orderId, 'f', 0)})
            + QStringLiteral(")");
    }
    // The popup leads to the completed order's detail, where that of a new order leads to
    // UmShowCurrentOrderDetail. It carries no delivery and no agency.
    StatusPopup(UmShowCompletedOrderDetail::Id, orderId, 0, QString(), QString(),
                TDeliveriesStatus::dsNone, OrderText("text.Commons.OrderCanceled"), message, road,
                jibun, building, detail, kStatusRed, TSoundEffectType::sftOrderCanceled);
    // The cancellation receipt prints from the board's read.
    Refresh(orderId, 0, kOrderDeliveriesGql, true, true, false, ReceiptWait(true, orderId));
    Flashing(true, orderId, 0, kOrderDeliveriesGql);
    WidgetMessage(TWidgetMessageType::wmtOrderCancel, orderId);
    RefreshLeftMenu(false, true);
}

void TSocketEvent::OrderStatusRejectedUpdate(TEventPayload &APayload)
{
    // Nothing to do, whatever the payload holds.
    (void)APayload;
}

void TSocketEvent::DownloadStatusPrepared(TEventPayload &APayload)
{
    // A repeated announcement is dropped only on the failure path, which is why FRepeated is
    // tested after the success branch and not at the top.
    const bool success = APayload.Boolean("isSuccess");
    const QString fileName = APayload.Text("downloadFileName");
    const QString url = APayload.Text("downloadUrl");
    // The main window fetches only the awaited file, once: an announcement alike the last one is
    // the same workbook asked for again, and goes on.
    if (success) {
        UmDownloadExcel download;
        download.URL = url;
        download.DownloadFileName = fileName;
        WindowMessages::Send(download);
        return;
    }
    if (FRepeated)
        return;
    // Without a main window the popup has no owner to be shown over, and the failure is passed
    // over in silence.
    if (TFendixFormBase *main = TFendixFormBase::MainForm())
        TFrmPopupMessage::ShowPopup(
            main, nullptr, OrderText("text.Orders.CompletedOrders.TitleDownloadExcelFailed"),
            OrderText("text.Orders.CompletedOrders.DescDownloadExcelFailed"),
            TPopupMsgType::pmtInfo);
}

// ---- Payment changes --------------------------------------------------------------------------

void TSocketEvent::PaymentChangePopups(TEventPayload &APayload, TMessageId AAction, double AOrderId,
                                       double ADeliveryId, const QString &AOrderAgencyId,
                                       const QString &ADeliveryAgencyId, const QString &ARoad,
                                       const QString &AJibun, const QString &ABuilding,
                                       const QString &ADetail)
{
    // Both sides are required and checked before a popup is built, so a payload lacking one shows
    // nothing. The exception also leaves the caller: OrderProductPaymentUpdate then does not reach
    // its Refresh.
    const std::optional<TJsonPayload> beforeObject = APayload.Object("before");
    if (!beforeObject)
        throw std::runtime_error("before is null");
    const std::optional<TJsonPayload> afterObject = APayload.Object("after");
    if (!afterObject)
        throw std::runtime_error("after is null");
    const TPaymentAmounts before = ReadAmounts(*beforeObject);
    const TPaymentAmounts after = ReadAmounts(*afterObject);

    // One popup object serves both kinds of change: the fields set here are common, and each
    // branch below fills in its own message, after-message and sound.
    TDeliveryStatusModalQueueEvent popup;
    popup.DsmType = TDeliveryStatusMessageType::dsmBeforeAfter;
    popup.ActionMessage = AAction;
    popup.OrderId = AOrderId;
    popup.DeliveryId = ADeliveryId;
    popup.OrderAgencyId = AOrderAgencyId;
    popup.DeliveryAgencyId = ADeliveryAgencyId;
    popup.Title = OrderText("text.Commons.ChangePayment");
    popup.RoadAddress = ARoad;
    popup.JibunAddress = AJibun;
    popup.BuildingName = ABuilding;
    popup.DetailAddress = ADetail;
    popup.TitleColor = kStatusGreen;

    // The parts are compared one by one and not by their sum: 10000 in cash becoming 10000 by card
    // leaves the total alone and is still a change.
    if (before.Prepaid != after.Prepaid || before.Card != after.Card || before.Cash != after.Cash) {
        // The arguments go in as cash, card, prepaid, which is not the order of the struct. All
        // are doubles, so the compiler would not notice a swap.
        const TPaymentType beforeType = PaymentTypeOf(before.Cash, before.Card, before.Prepaid);
        // The earlier payment is shown as one total even when it was mixed: prepaid 5000 and cash
        // 3000 read 8000. trimmed() drops the leading space left by an empty label.
        popup.Message =
            (PaymentLabel(beforeType) + QLatin1Char(' ')
             + MoneyText("formats.currency", before.Prepaid + before.Card + before.Cash))
                .trimmed();
        const TPaymentType afterType = PaymentTypeOf(after.Cash, after.Card, after.Prepaid);
        QString afterText;
        // The new payment shows the amount of its own kind or, when mixed, each part. A payment
        // type added to the enumeration needs a case here, or the text would hold nothing but the
        // marker.
        switch (afterType) {
        case TPaymentType::pytNone:
            afterText = MoneyText("formats.currency", 0);
            break;
        case TPaymentType::pytCard:
            afterText = PaymentLabel(afterType) + QLatin1Char(' ')
                        + MoneyText("formats.currency", after.Card);
            break;
        case TPaymentType::pytCash:
            afterText = PaymentLabel(afterType) + QLatin1Char(' ')
                        + MoneyText("formats.currency", after.Cash);
            break;
        case TPaymentType::pytPrePaid:
            afterText = PaymentLabel(afterType) + QLatin1Char(' ')
                        + MoneyText("formats.currency", after.Prepaid);
            break;
        case TPaymentType::pytComplex:
            // All three parts are listed, one of 0 included: prepaid 5000 and cash 3000 give 5000,
            // 0 and 3000.
            afterText = PaymentLabel(afterType) + QLatin1Char('(')
                        + MoneyText("formats.orderHistory.prePaidPrice", after.Prepaid)
                        + QStringLiteral(", ") + MoneyText("formats.orderHistory.Card", after.Card)
                        + QStringLiteral(", ") + MoneyText("formats.orderHistory.Cash", after.Cash)
                        + QLatin1Char(')');
            break;
        }
        popup.AfterMessage = QStringLiteral("‣ ") + afterText;
        popup.SoundType = TSoundEffectType::sftOrderPaymentUpdate;
        // Passed without std::move, since the deposit branch below may need the common fields
        // again.
        StatusPopup(popup);
    }
    // Independent of the branch above: an event that changes payment and deposit shows two popups,
    // and one that changes neither shows none.
    if (before.TaxFree != after.TaxFree) {
        popup.Message = MoneyText("text.Commons.BeforeSingleUseCupDeposit", before.TaxFree);
        popup.AfterMessage = QStringLiteral("‣ ")
                             + MoneyText("text.Commons.AfterSingleUseCupDeposit", after.TaxFree);
        // Set anew, or a deposit popup that follows a payment popup would carry the payment's
        // sound.
        popup.SoundType = TSoundEffectType::sftStatusInfo;
        StatusPopup(popup);
    }
}

void TSocketEvent::OrderProductPaymentUpdate(TEventPayload &APayload)
{
    const double orderId = APayload.Id("orderId");
    const QString road = APayload.Text("dropRoadAddress");
    const QString jibun = APayload.Text("dropJibunAddress");
    const QString detail = APayload.Text("dropAddressDetail");
    QString orderAgencyId = APayload.Text("orderAgencyId");
    const TOrderHistoryEditorType editor = EditorTypeFromText(APayload.Text("editorType"));
    const QString building = APayload.Text("dropBuildingName");
    // For an administrator's edit the popup names "admin" in place of the order's agency, whatever
    // agency the payload holds.
    if (editor == TOrderHistoryEditorType::ohetAdminUser)
        orderAgencyId = QStringLiteral("admin");
    PaymentChangePopups(APayload, UmShowCurrentOrderDetail::Id, orderId, 0, orderAgencyId,
                        QString(), road, jibun, building, detail);
    Refresh(orderId, 0, kOrderPaymentsGql, true, true, false);
}

// ---- Edits ------------------------------------------------------------------------------------

void TSocketEvent::OrderEdit(TEventPayload &APayload, const char *AMessageKey,
                             bool AReadsDeliveryAgency, bool AReadsDeliveryId, bool AAllEditorCases,
                             const char *AQueryId)
{
    // The two read flags tell which delivery fields the payload is asked for. A field not asked
    // for stays 0 or empty and goes on like that to the popup and the board read.
    const double orderId = APayload.Id("orderId");
    const QString road = APayload.Text("dropRoadAddress");
    const QString jibun = APayload.Text("dropJibunAddress");
    const QString detail = APayload.Text("dropAddressDetail");
    const double deliveryId = AReadsDeliveryId ? APayload.Id("deliveryId") : 0;
    QString orderAgencyId = APayload.Text("orderAgencyId");
    QString deliveryAgencyId = AReadsDeliveryAgency ? APayload.Text("deliveryAgencyId") : QString();
    const TOrderHistoryEditorType editor = EditorTypeFromText(APayload.Text("editorType"));
    const QString building = APayload.Text("dropBuildingName");
    // The popup shows who changed the order: an administrator, the order platform or the agency.
    if (editor == TOrderHistoryEditorType::ohetAdminUser) {
        // The text "admin" takes the place of an agency id, and the delivery agency is cleared so
        // that the popup names one party only.
        orderAgencyId = QStringLiteral("admin");
        deliveryAgencyId.clear();
    } else if (AAllEditorCases && editor == TOrderHistoryEditorType::ohetDevUserOrderAgency) {
        // An edit by the order platform keeps the order's agency, one by the delivery agency keeps
        // the delivery's. The callers that pass AAllEditorCases as false do not ask for a delivery
        // agency, so they have only the order's to show.
        deliveryAgencyId.clear();
    } else if (AAllEditorCases && editor == TOrderHistoryEditorType::ohetDevUserDeliveryAgency) {
        orderAgencyId.clear();
    }
    TDeliveryStatusModalQueueEvent popup;
    popup.DsmType = TDeliveryStatusMessageType::dsmMessage;
    popup.ActionMessage = UmShowCurrentOrderDetail::Id;
    popup.OrderId = orderId;
    popup.DeliveryId = deliveryId;
    popup.OrderAgencyId = orderAgencyId;
    popup.DeliveryAgencyId = deliveryAgencyId;
    popup.Title = OrderText("text.Orders.CurrentOrders.DeliveryInfoChanged");
    popup.Message = OrderText(AMessageKey);
    popup.RoadAddress = road;
    popup.JibunAddress = jibun;
    popup.BuildingName = building;
    popup.DetailAddress = detail;
    popup.TitleColor = kStatusGreen;
    popup.SoundType = TSoundEffectType::sftStatusInfo;
    // Moved, as the popup is not used again; the Refresh below works from the local ids.
    StatusPopup(std::move(popup));
    Refresh(orderId, deliveryId, QString::fromLatin1(AQueryId), true, true, false);
}

void TSocketEvent::OrderPickupWishAtUpdate(TEventPayload &APayload)
{
    OrderEdit(APayload, "text.Orders.CurrentOrders.DescChangePickupWishAt", false, false, false,
              "order.gql");
}

// The delivery agency is read because it may be the one to show as editor. The delivery id is not,
// so the popup and the board read carry 0.
void TSocketEvent::OrderDropAddressUpdate(TEventPayload &APayload)
{
    OrderEdit(APayload, "text.Orders.CurrentOrders.DeliveryAddressChanged", true, false, true,
              "order_drop_address.gql");
}

// Reads the delivery id as well, which the other callers of OrderEdit here do not, so its board
// read is given both ids.
void TSocketEvent::OrderPhoneUpdatee(TEventPayload &APayload)
{
    OrderEdit(APayload, "text.Orders.CurrentOrders.DescChangePhone", true, true, true,
              "order_drop_address.gql");
}

void TSocketEvent::OrderMemoUpdate(TEventPayload &APayload)
{
    OrderEdit(APayload, "text.Orders.CurrentOrders.DescChangeMemo", false, false, false,
              "order_drop_address.gql");
}

void TSocketEvent::OrderSwitchReservation(TEventPayload &APayload)
{
    const double orderId = APayload.Id("orderId");
    const QString road = APayload.Text("dropRoadAddress");
    const QString jibun = APayload.Text("dropJibunAddress");
    const QString detail = APayload.Text("dropAddressDetail");
    const QString building = APayload.Text("dropBuildingName");
    StatusPopup(UmShowCurrentOrderDetail::Id, orderId, 0, QString(), QString(),
                TDeliveriesStatus::dsNone, OrderText("text.Commons.deliveryChanged"),
                OrderText("messages.orderChanged.orderChangedToReservation"), road, jibun, building,
                detail, kStatusGreen, TSoundEffectType::sftStatusInfo);
    Refresh(orderId, 0, kOrderDeliveriesGql, true, true, false);
    // An order that becomes a reservation flashes, which the edits going through OrderEdit do not.
    Flashing(true, orderId, 0, kOrderDeliveriesGql);
}

void TSocketEvent::OrderStatusFinishedUntouchedUpdate(TEventPayload &APayload)
{
    const std::optional<TJsonPayload> ids = APayload.Value("orderIds");
    if (!ids || !ids->IsArray())
        return;
    // A missing list is passed over quietly above, whereas an empty one counts as a malformed
    // event and throws.
    if (ids->Size() == 0)
        throw std::runtime_error("orderIds is empty");
    UmShowAutoCompletedOrders completed;
    // The message names an order only when there is exactly one. With two or more ids OrderId
    // keeps its initial value and the ids are not read.
    if (ids->Size() == 1)
        // The one id, read as every order id is: as written, where it lies (a copy would lose
        // the number as written).
        completed.OrderId = TEventPayload::IdOf(*ids->At(0), "orderIds");
    // Tested after the payload is checked, so a repeated event with an empty list still throws.
    if (FRepeated)
        return;
    WindowMessages::Send(completed);
}
