/*
 * Turns an order into the plain values its card shows: texts, styles, button, agency column and
 * height. BuildOrderCardView fills the order column, and for an order with a single delivery
 * ChooseOneDelivery picks a presentation that ApplyChoice fills in over common defaults;
 * indicators and address follow. TickOrderCard later works out the texts that change with time
 * from the order, the presentation and the view built before. An exception while building gives an
 * error view of plain height instead of no card. TOrderCardHeights keeps measured heights per
 * order record until they are forgotten or the record dies.
 */
#include "UOrderCardPresentations.h"

#include "UAppSettings.h"
#include "UConvertUtils.h"
#include "UDeliveryAgencies.h"
#include "ULocales.h"
#include "UOrderAgencies.h"
#include "UOrders.h"
#include "UStores.h"
#include "UStringUtils.h"
#include "USystemTimes.h"
#include "UTimeTextHelpers.h"
#include "UUsers.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

using OT = TOrdersOrderType;
using OS = TOrdersStatus;
using DS = TDeliveriesStatus;
using PT = TOrderPresentType;

const QString kStyleGrey = QStringLiteral("labels-captions-regular-grey");
const QString kStyleBlack = QStringLiteral("labels-captions-regular-black");
const QString kStyleStatus = QStringLiteral("labels-body2-medium-black");
const QString kStyleStatusRed = QStringLiteral("labels-body2-medium-red");
const QString kStyleDepressed = QStringLiteral("buttons-depressed-small-primary");
const QString kStyleOutlined = QStringLiteral("buttons-outlined-small-primary");

QString L(const char *AKey)
{
    return LocaleText(QLatin1String(AKey));
}

TOrderCardButton Button(TOrderCardAction AAction, const char *AKey, const QString &AStyle)
{
    return TOrderCardButton{AAction, L(AKey), AStyle};
}

TOrderCardButton PreparedButton()
{
    return Button(TOrderCardAction::actPrepared, "text.Orders.CurrentOrders.Prepared",
                  kStyleOutlined);
}

bool IsCreatedOrAccepted(const TOrder &AOrder)
{
    return AOrder.GetStatus() == OS::osCreated || AOrder.GetStatus() == OS::osAccepted;
}

// The day of the month, in local time, of a date-time.
int DayOfMonth(TDateTime AValue)
{
    const QDateTime value = DateTimeToQDateTime(AValue);
    // An invalid date gives 0, which no real day has, so AcceptedTimeText then sees a day other
    // than today's.
    return value.isValid() ? value.date().day() : 0;
}

QString Format(const char *AKey, TDateTime AValue)
{
    // The pattern itself is a locale text found under AKey, so the order of its parts can differ
    // by language.
    return TConvertUtil::DateTimeToStr(AValue, L(AKey), QLatin1Char('-'), QLatin1Char(':'));
}

// The one-delivery presentations, chosen by order type.
enum class TChoice {
    cNone,
    cHallPacking,
    cSelfCreated,
    cResolve,
    cSelfDeparted,
    cNeedAccept,
    cRequestDelivery,
    cWaitingAllocation,
    cAllocated,
    cPickupFinished,
    cFutureReservation
};

// The first match wins: a self delivery that counts as created is shown as such even if a later
// check would hold too. When none holds, cNone leads to the error view of ApplyFallback.
TChoice SelfBranch(const TOrder &AOrder)
{
    if (AOrder.IsSelfDeliveryCreated())
        return TChoice::cSelfCreated;
    if (AOrder.IsDeliveryRequestFailed() || AOrder.IsDeliveryCanceled())
        return TChoice::cResolve;
    if (AOrder.IsSelfDeliveryDeparted())
        return TChoice::cSelfDeparted;
    return TChoice::cNone;
}

// The checks after the self branch shared by every order type.
TChoice CommonTail(const TOrder &AOrder)
{
    if (AOrder.IsReceipted())
        return TChoice::cWaitingAllocation;
    if (AOrder.IsAllocated())
        return TChoice::cAllocated;
    if (AOrder.IsPickupFinished())
        return TChoice::cPickupFinished;
    // Tested last, so a reserved order that is already receipted, allocated or picked up is shown
    // by that step instead.
    if (AOrder.IsFutureReservationOrder())
        return TChoice::cFutureReservation;
    return TChoice::cNone;
}

// The order of the tests is the rule here, since several of them can hold for the same order.
// Moving one changes which button the card offers.
TChoice ChooseOneDelivery(const TOrder &AOrder)
{
    const OT type = AOrder.GetOrderType();
    const bool kindA = type == OT::ootForOrder || type == OT::ootAcceptedOrder;
    // These two types skip the hall, accept and request tests. CommonTail has no resolve choice,
    // so only a self delivery of theirs can end in cResolve.
    if (type == OT::ootForDelivery || type == OT::ootAdminForDelivery) {
        if (AOrder.CurrentDelivery().GetDeliveryType() == TDeliveriesDeliveryType::ddtSelf)
            return SelfBranch(AOrder);
        return CommonTail(AOrder);
    }
    if (!kindA && type != OT::ootStoreOrder)
        return TChoice::cNone; // an order type the board does not know: the fallback
    // For a store order only packing counts, while the other two types also take hall orders here.
    // The test stands before the self-delivery one, so a packing order is shown as packing
    // whatever its delivery type.
    if (type == OT::ootStoreOrder ? AOrder.IsPackingOrder()
                                  : (AOrder.IsHallOrder() || AOrder.IsPackingOrder()))
        return TChoice::cHallPacking;
    if (AOrder.CurrentDelivery().GetDeliveryType() == TDeliveriesDeliveryType::ddtSelf)
        return SelfBranch(AOrder);
    if (type == OT::ootForOrder && AOrder.IsNeedAccept())
        return TChoice::cNeedAccept;
    // Stands before the resolve test: when an order with a failed or cancelled delivery can
    // request one, the card offers the request.
    if (AOrder.IsCanRequestDelivery())
        return TChoice::cRequestDelivery;
    if (AOrder.IsDeliveryRequestFailed() || AOrder.IsDeliveryCanceled())
        return TChoice::cResolve;
    return CommonTail(AOrder);
}

// No text while the agency has not told a pickup time yet (never "00:00").
QString PickupText(TDateTime AAt, TDateTime ANow)
{
    if (AAt <= 0)
        return QString();
    return PickupExpectedText(AAt, SpanMs(ANow, AAt));
}

// Reached for cNone and from the catch in BuildOrderCardView, where a presentation may be half
// filled. That is why it also clears the alert, the agency column, the button and the outline;
// what FillOrderColumn has set stays.
void ApplyFallback(TOrderCardView &AView, const TOrder &AOrder, TDateTime ANow)
{
    AView.PresentType = PT::optUnknown;
    AView.TimeText = AcceptedTimeText(AOrder, ANow);
    AView.TimeTextOfDay = true;
    AView.TimeStyle = kStyleGrey;
    AView.StatusText = L("text.Commons.Error");
    AView.StatusStyle = kStyleStatus;
    AView.TimerOn = false;
    AView.AlertText.clear();
    AView.Agency = TOrderCardAgencyColumn{};
    AView.Button = TOrderCardButton{};
    AView.Invalid = false;
}

// Covers three cases: the current delivery has an agency, there are deliveries but the current one
// has no agency, or there is no delivery yet and the quote is shown. The column is built apart and
// assigned at the end, so an exception on the way leaves no half-filled column in the view.
void FillAgencyColumn(TOrderCardView &AView, const TOrder &AOrder,
                      const TOrderCardContext &AContext)
{
    TOrderCardAgencyColumn column;
    column.Visible = true;
    const TDelivery &delivery = AOrder.CurrentDelivery();
    TDeliveryAgencyList &agencies = DeliveryAgencies();
    if (!delivery.GetDeliveryAgencyId().isEmpty()) {
        const TDeliveryAgency *agency = agencies.GetDeliveryAgency(delivery.GetDeliveryAgencyId());
        // An agency id the list does not know gives -1 here and no agency name below, so both uses
        // of the pointer need the null test.
        column.LogoIndex = agency != nullptr ? agency->ImageIndex() : -1;
        // The rider's name comes first; the agency's name stands in until there is one.
        column.Name = delivery.GetDriverName();
        if (column.Name.isEmpty() && agency != nullptr)
            column.Name = agency->AgencyName();
        if (!delivery.GetDriverPhone().isEmpty())
            column.RiderPhone = StringUtil().AsSeparatedPhoneNumber(delivery.GetDriverPhone());
        // The price goes where the locale text has its %s; a translation without that mark would
        // show no amount.
        column.Price =
            L("text.Orders.CurrentOrders.TotalDeliveryPrice")
                .replace(QLatin1String("%s"), GroupedDigits(delivery.GetTotalDeliveryPrice()));
    } else if (AOrder.Deliveries().Count() > 0) {
        // There are deliveries but the current one names no agency, so neither a rider nor a quote
        // applies.
        column.Visible = false;
    } else {
        const TPreDeliveryPossible &quote = AOrder.PreDeliveryPossible();
        // The error is tested before the empty agency id, because an id that is still empty means
        // loading: a failed quote without an id would otherwise show as loading.
        if (quote.IsError()) {
            column.Error = true;
            column.PriceStyle = QStringLiteral("labels-captions-medium-red");
            column.Price = L("text.Orders.CurrentOrders.failPreDeliveryPossible");
        } else if (quote.GetDeliveryAgencyId().isEmpty()) {
            column.Loading = true;
            column.Price = L("text.Orders.CurrentOrders.loadingPreDeliveryPossible");
        } else if (quote.GetIsPossible()) {
            // With no more than one active contract the quote's agency is named with its logo;
            // from two on the amount is only an estimate and no agency is named. A quote that is
            // not possible skips this block, which leaves the column visible but without name or
            // price.
            if (AContext.ActiveAgencyContracts < 2) {
                const TDeliveryAgency *agency =
                    agencies.GetDeliveryAgency(quote.GetDeliveryAgencyId());
                column.LogoIndex = agency != nullptr ? agency->ImageIndex() : -1;
                column.Name = agency != nullptr ? agency->AgencyName() : QString();
                column.Price =
                    L("text.Orders.CurrentOrders.predictionTotalDeliveryPrice")
                        .replace(QLatin1String("%s"), GroupedDigits(quote.GetTotalDeliveryPrice()));
            } else {
                column.Name = L("text.Orders.CurrentOrders.estimatedDeliveryPrice");
                column.Price = CurrencyText(quote.GetTotalDeliveryPrice());
            }
        }
    }
    AView.Agency = column;
}

// The order awaits acceptance: the countdown to its automatic rejection and the accept button.
void PresentNeedAccept(TOrderCardView &AView, TOrder &AOrder, const TOrderCardContext &AContext,
                       TDateTime ANow)
{
    AView.PresentType = PT::optNeedAccept;
    AView.TimeText = L("text.Orders.Commons.statuses.remainsUntilReject");
    AView.TimeTextOfDay = false;
    // Past the deadline the countdown stays at zero instead of going negative. TickOrderCard
    // builds the same two texts again, so a change of wording or key must be made in both places.
    AView.StatusText =
        MinutesSecondsText(std::max<std::int64_t>(0, SpanMs(ANow, AOrder.AcceptDeadline())));
    AView.TimerOn = true;
    AView.Button =
        Button(TOrderCardAction::actAccept, "text.Orders.CurrentOrders.Accept", kStyleDepressed);
    FillAgencyColumn(AView, AOrder, AContext);
}

// The delivery failed or was cancelled: a red status, why in the alert line, the resolve button
// and the invalid outline.
void PresentResolve(TOrderCardView &AView, const TOrder &AOrder)
{
    AView.PresentType = PT::optNeedToBeResolved;
    // The time is not touched, so the accepted time that ApplyChoice set stays beside the red
    // status.
    AView.StatusText = L("text.Orders.Commons.statuses.deliveryAborted");
    AView.StatusStyle = kStyleStatusRed;
    AView.AlertText = DeliveryAlertText(AOrder);
    AView.Button = Button(TOrderCardAction::actResolveDelivery,
                          "text.Orders.CurrentOrders.NeedToBeResolved", kStyleDepressed);
    AView.Invalid = true;
}

// A delivery to request; orders of an order channel show the quote beside it.
void PresentRequestDelivery(TOrderCardView &AView, const TOrder &AOrder,
                            const TOrderCardContext &AContext)
{
    AView.PresentType = PT::optRequestDelivery;
    AView.StatusText = L("text.Orders.Commons.statuses.waitingReceipt");
    AView.Button = Button(TOrderCardAction::actRequestDelivery,
                          "text.Orders.CurrentOrders.RequestDelivery", kStyleDepressed);
    // Of the three order types that can get this choice, only the store order fails the test and
    // keeps the empty column from ApplyChoice.
    const OT type = AOrder.GetOrderType();
    if (type == OT::ootForOrder || type == OT::ootAcceptedOrder)
        FillAgencyColumn(AView, AOrder, AContext);
}

// A delivery under way: waiting for a rider, reserved for later, allocated (with its expected
// pickup) or picked up. The agency column shows it; while it waits for a rider or is allocated,
// the store may tell the rider that the order is prepared.
void PresentDeliveryProgress(TOrderCardView &AView, TChoice AChoice, const TOrder &AOrder,
                             const TOrderCardContext &AContext, TDateTime ANow)
{
    // Either rule is enough: a Brisdeck store while the order is created or accepted, or, in any
    // store, the order's own notification check. Only the waiting and allocated cases below use
    // the result.
    const bool preparedShown = (AContext.IsBrisdeckStore && IsCreatedOrAccepted(AOrder))
                               || AOrder.CanPrepareForNotification();
    switch (AChoice) {
    case TChoice::cWaitingAllocation:
        AView.PresentType = PT::optDeliveryWaitingAllocation;
        AView.StatusText = L("text.Orders.Commons.statuses.receipted");
        if (preparedShown)
            AView.Button = PreparedButton();
        break;
    case TChoice::cFutureReservation:
        // Shares its status text with the waiting case; what sets it apart is the presentation
        // type and the lack of a prepared button.
        AView.PresentType = PT::optFutureReservation;
        AView.StatusText = L("text.Orders.Commons.statuses.receipted");
        break;
    case TChoice::cAllocated:
        AView.PresentType = PT::optDeliveryAllocated;
        // Takes the place of the accepted time, and is empty while no pickup time is known.
        // TickOrderCard renews it, with the same style.
        AView.TimeText = PickupText(AOrder.CurrentDelivery().GetPickupExpectedAt(), ANow);
        AView.TimeTextOfDay = false;
        AView.TimeStyle = kStyleBlack;
        AView.StatusText = L("text.Orders.Commons.statuses.allocated");
        if (preparedShown)
            AView.Button = PreparedButton();
        break;
    // ApplyChoice sends four choices here, so cPickupFinished is the only one left for this label.
    default: // picked up
        AView.PresentType = PT::optDeliveryPickupFinished;
        AView.StatusText = L("text.Orders.Commons.statuses.pickupFinished");
        break;
    }
    // On for all four choices: where a tick has no time text to renew, it still moves the progress
    // minutes on.
    AView.TimerOn = true;
    FillAgencyColumn(AView, AOrder, AContext);
}

// The store's own delivery: departure before it left (a Brisdeck store first tells the rider
// the order is prepared), arrived after.
void PresentSelfDelivery(TOrderCardView &AView, bool ADeparted, const TOrder &AOrder,
                         const TOrderCardContext &AContext)
{
    // The store carries the order itself, so neither branch fills the agency column or turns the
    // timer on.
    AView.StatusText = L("text.Orders.Commons.statuses.selfDelivery");
    if (ADeparted) {
        AView.PresentType = PT::optSelfDeliveryPickupFinished;
        AView.Button = Button(TOrderCardAction::actArrived, "text.Orders.CurrentOrders.Arrived",
                              kStyleOutlined);
        return;
    }
    AView.PresentType = PT::optSelfDeliveryCreated;
    // In a Brisdeck store the departure button appears only once the status has left created and
    // accepted, since prepared holds the one button place until then.
    AView.Button = AContext.IsBrisdeckStore && IsCreatedOrAccepted(AOrder)
                       ? PreparedButton()
                       : Button(TOrderCardAction::actDepature,
                                "text.Orders.CurrentOrders.Departure", kStyleOutlined);
}

// A hall or packing order: its pickup time when one was wished, preparing or prepared.
void PresentHallPacking(TOrderCardView &AView, const TOrder &AOrder,
                        const TOrderCardContext &AContext, TDateTime ANow)
{
    AView.PresentType = PT::optHallPacking;
    // Without a wished time the accepted time from ApplyChoice stays, and there is no countdown
    // that would need the timer.
    if (AOrder.GetPickupWishAt() > 0) {
        AView.TimeText = PickupText(AOrder.GetPickupWishAt(), ANow);
        AView.TimeTextOfDay = false;
        AView.TimeStyle = kStyleBlack;
        AView.TimerOn = true;
    }
    AView.StatusText = L(IsCreatedOrAccepted(AOrder) ? "text.Orders.CurrentOrders.Preparing"
                                                     : "text.Orders.CurrentOrders.Prepared");
    // Under this condition the status above reads as preparing, so the button never stands beside
    // the prepared status.
    if (IsCreatedOrAccepted(AOrder) && AContext.IsBrisdeckStore)
        AView.Button = PreparedButton();
}

// Each Present function writes only what differs from the defaults set here. AlertText, TimerOn
// and Invalid are not among them and keep what the view came with, so ApplyChoice expects a fresh
// view.
void ApplyChoice(TOrderCardView &AView, TChoice AChoice, TOrder &AOrder,
                 const TOrderCardContext &AContext, TDateTime ANow)
{
    // What every presentation starts from: the accepted time in grey, the usual status style,
    // no agency column and no button.
    AView.TimeText = AcceptedTimeText(AOrder, ANow);
    AView.TimeTextOfDay = true;
    AView.TimeStyle = kStyleGrey;
    AView.StatusStyle = kStyleStatus;
    AView.Agency = TOrderCardAgencyColumn{};
    AView.Button = TOrderCardButton{};
    switch (AChoice) {
    case TChoice::cNeedAccept:
        PresentNeedAccept(AView, AOrder, AContext, ANow);
        break;
    case TChoice::cResolve:
        PresentResolve(AView, AOrder);
        break;
    case TChoice::cRequestDelivery:
        PresentRequestDelivery(AView, AOrder, AContext);
        break;
    case TChoice::cWaitingAllocation:
    case TChoice::cFutureReservation:
    case TChoice::cAllocated:
    case TChoice::cPickupFinished:
        PresentDeliveryProgress(AView, AChoice, AOrder, AContext, ANow);
        break;
    case TChoice::cSelfCreated:
    case TChoice::cSelfDeparted:
        PresentSelfDelivery(AView, AChoice == TChoice::cSelfDeparted, AOrder, AContext);
        break;
    case TChoice::cHallPacking:
        PresentHallPacking(AView, AOrder, AContext, ANow);
        break;
    // The error view is laid over the defaults, for an order that no rule matched.
    case TChoice::cNone:
        ApplyFallback(AView, AOrder, ANow);
        break;
    }
}

// The indicators and the progress line of every presentation but processing.
void ApplyStatusStep(TOrderCardView &AView, const TOrder &AOrder, TDateTime ANow)
{
    AView.Reservation = AOrder.GetIsReservation();
    const TOrdersServeType serve = AOrder.GetServeType();
    if (serve == TOrdersServeType::ostHall || serve == TOrdersServeType::ostPacking) {
        AView.Hall = serve == TOrdersServeType::ostHall;
        AView.HallPackingText =
            L(AView.Hall ? "text.Orders.Commons.Hall" : "text.Orders.Commons.Packing");
    }
    // A parent id of 0 means that the order does not repeat another.
    AView.Reorder = AOrder.ReorderRelation().GetParentOrderId() != 0;
    const TDelivery &delivery = AOrder.CurrentDelivery();
    const TDeliveryStatus *accepted =
        delivery.DeliveryStatuses().GetLastDeliveryAccepted(delivery.GetDeliveryId());
    // The order and its delivery must both allow the progress time. The null test belongs in this
    // flag because the block below follows the accepted pointer on the strength of it.
    AView.ProgressVisible =
        AOrder.IsShowProgressTime() && delivery.IsShowProgressTime() && accepted != nullptr;
    if (AView.ProgressVisible) {
        // A reservation counts from when the order proceeded, not from the delivery's acceptance.
        // Accepted at 10:00 and proceeded at 11:30, at 11:50 its span is 20 minutes and not 110.
        // The start is kept in the view so that TickOrderCard can count on without searching the
        // statuses again.
        AView.ProgressSince =
            AOrder.GetIsReservation() ? AOrder.GetOrderProceedAt() : accepted->GetChangedAt();
        AView.ProgressMinutes = ElapsedMinutesText(SpanMs(AView.ProgressSince, ANow));
    }
}

void FillOrderColumn(TOrderCardView &AView, const TOrder &AOrder)
{
    const QString channel = AOrder.GetOrderChannel();
    // The lower-cased channel serves as the agency id. An empty channel, or "etc" in any letter
    // case, names no agency, so the order's own agency id is used then. An id that is not found
    // gives logo index -1.
    const TOrderAgency *orderAgency = OrderAgencies().GetOrderAgency(
        channel.isEmpty() || channel.toUpper() == QLatin1String("ETC") ? AOrder.GetOrderAgencyId()
                                                                       : channel.toLower());
    AView.OrderAgencyLogo = orderAgency != nullptr ? orderAgency->ImageIndex() : -1;
    switch (AOrder.PaymentType()) {
    case TPaymentType::pytNone:
        break;
    case TPaymentType::pytCard:
        AView.PaymentText = L("text.Commons.Card");
        break;
    case TPaymentType::pytCash:
        AView.PaymentText = L("text.Commons.Cash");
        break;
    case TPaymentType::pytPrePaid:
        AView.PaymentText = L("text.Commons.PrePaid");
        break;
    case TPaymentType::pytComplex:
        AView.PaymentText = L("text.Commons.ComplexPayment");
        break;
    }
    AView.PriceText = CurrencyText(AOrder.GetActualPayPrice());
    QString products;
    const QString quantity = L("text.Orders.CurrentOrders.Quantity");
    const TOrderProductList &lines = AOrder.OrderProducts();
    for (int i = 0; i < lines.Count(); ++i) {
        const TOrderProduct *line = lines.GetItem(i);
        const TOrderProductsType kind = line->GetProductType();
        // A delivery tip is stored as a product line but is left out of the products text.
        if (kind == TOrderProductsType::optDeliveryTip)
            continue;
        // Every kept line brings its own separator in front, which spares a test for the first
        // one. Lines A with 2 and B with 1 give ", A 2" and ", B 1", each followed by the quantity
        // unit; a summary line goes without a number.
        products += QStringLiteral(", ") + line->GetName();
        if (kind != TOrderProductsType::optSummary)
            products += QLatin1Char(' ') + QString::number(line->GetQuantity()) + quantity;
    }
    // Cuts the first separator, two characters long. With no kept line the text is empty and stays
    // empty.
    AView.ProductsText = products.mid(2);
    const QString lowerChannel = channel.toLower();
    // Both parts are needed: the order must be a store order and its channel, in any letter case,
    // one of the two hubs.
    AView.ProxyBadge = AOrder.GetOrderType() == OT::ootStoreOrder
                       && (lowerChannel == QLatin1String("marvento_hub")
                           || lowerChannel == QLatin1String("qorvan_hub"));
    QString phone = AOrder.GetOrdererPhone();
    // The orderer's number comes first and the receiver's replaces it when it counts as empty. The
    // notice below shows only when the number chosen here is an empty string.
    if (StringUtil().IsEmptyCellNumber(phone))
        phone = AOrder.GetReceiverPhone();
    AView.CustomerPhone = phone.isEmpty() ? L("text.Orders.Commons.emptyOrdererPhone")
                                          : StringUtil().AsSeparatedPhoneNumber(phone);
    AView.RequestBadge =
        !AOrder.GetStoreOrderMemo().isEmpty() || !AOrder.GetOrdererOrderMemo().isEmpty();
}

// Has its own try block and runs after the one in BuildOrderCardView, so an address that fails
// does not turn the card into an error view, and an error view still gets its address.
void FillAddress(TOrderCardView &AView, const TOrder &AOrder, const TOrderCardContext &AContext)
{
    try {
        const QString main = AOrder.GetShortDropAddressMain(AContext.MainAddressType);
        AView.AddressLine1 = main;
        // Daily id 12 gives "[", the label, " 12] " and then the address. The line is then not
        // empty even without an address, so the channel rule further down does not apply.
        if (!AOrder.GetOrderAgencyDailyOrderId().isEmpty())
            AView.AddressLine1 = QStringLiteral("[") + L("text.Orders.Commons.WaitingNumber")
                                 + QLatin1Char(' ') + AOrder.GetOrderAgencyDailyOrderId()
                                 + QStringLiteral("] ") + main;
        const QString sub = AOrder.GetShortDropAddressSub(AContext.SubAddressType);
        // Detail 301 with sub-address X gives " 301 (X)", leading blank included.
        AView.AddressLine2 = QLatin1Char(' ') + AOrder.GetDropAddressDetail();
        if (!sub.isEmpty())
            AView.AddressLine2 += QStringLiteral(" (") + sub + QLatin1Char(')');
        const QString channel = AOrder.GetOrderChannel().toLower();
        if (AView.AddressLine1.isEmpty()
            && (channel == QLatin1String("marvento_hub") || channel == QLatin1String("marvento_hq")
                || channel == QLatin1String("marvento_store"))) {
            // With a detail, it stands alone on the second line, without blank or brackets, and
            // the first line becomes "-" below. Without one, the first line tells why there is no
            // address and the second is cleared.
            if (!AOrder.GetDropAddressDetail().isEmpty()) {
                AView.AddressLine2 = AOrder.GetDropAddressDetail();
            } else {
                AView.AddressLine1 = L("text.Orders.Commons.emptyDropAddressBecauseOfProxyOrder");
                AView.AddressLine2.clear();
            }
        }
        if (AView.AddressLine1.isEmpty())
            AView.AddressLine1 = QStringLiteral("-");
    } catch (const std::exception &) {
        // The lines stay as far as they got.
    }
}

} // namespace

// Gathers the store and address settings that BuildOrderCardView works with, so the same order can
// be presented under other settings by passing another context.
TOrderCardContext TOrderCardContext::Current()
{
    TOrderCardContext context;
    // With no current store the two store fields keep their defaults.
    if (const TStore *store = CurrentUser()->CurrentStore()) {
        context.IsBrisdeckStore = store->GetStoreType() == TStoreType::stBrisdeck;
        context.ActiveAgencyContracts = store->DeliveryAgencyStores().ActiveCount();
    }
    context.MainAddressType = AppSettings().Default().MainAddressType();
    context.SubAddressType = AppSettings().Default().SubAddressType();
    return context;
}

int DeliveriesStripHeight(int ACount)
{
    // Adding 3 before the whole-number division rounds the rows up: 4 deliveries make one row and
    // 46 pixels, 5 make two rows and 84. These are unscaled pixels; the group applies the scale.
    return ACount <= 0 ? 0 : (ACount + 3) / 4 * 38 + 8;
}

// An order with a single delivery takes 112 and one whose strip holds 5 deliveries 112 + 84 = 196.
// No card is lower than 112, which TFrameOrderGroup::PoolCapacity relies on when it works out how
// many cards can fill the view, so the two numbers must change together.
int OrderCardHeight(TOrder &AOrder)
{
    if (AOrder.Deliveries().isOnlyOneDelivery())
        return 112;
    return 112 + DeliveriesStripHeight(AOrder.Deliveries().GetListSortedByStatus()->Count());
}

// A kept height is returned without measuring, even when the order's deliveries have changed
// since; Forget must be called for the order's id before a new height can show.
int TOrderCardHeights::Of(TOrder &AOrder)
{
    const auto found = FEntries.find(&AOrder);
    // The key is the record's address, which a new record may get after the old one is gone. The
    // lifetime check keeps such a record from taking over the old height.
    if (found != FEntries.end() && found->second.Alive.IsAlive())
        return found->second.HeightPx;
    const int height = OrderCardHeight(AOrder);
    // Overwrites a dead entry under the same address; a plain insert would keep the old one.
    FEntries.insert_or_assign(&AOrder, TEntry{AOrder.LifetimeToken(), height});
    // A record measured again after its entry died is listed once more. That does no harm, as
    // erasing a key twice changes nothing.
    FOrdersOfId[AOrder.GetOrderId()].push_back(&AOrder);
    return height;
}

// Works by id because several records of one order may have been measured, and the entries of all
// of them have to go.
void TOrderCardHeights::Forget(const std::vector<double> &AOrderIds)
{
    for (const double id : AOrderIds) {
        const auto orders = FOrdersOfId.find(id);
        if (orders == FOrdersOfId.end())
            continue;
        // The pointers serve only as keys and are not followed, since their records may no longer
        // exist.
        for (const TOrder *order : orders->second)
            FEntries.erase(order);
        FOrdersOfId.erase(orders);
    }
}

void TOrderCardHeights::Clear()
{
    // The two maps are emptied together, as Forget finds entries only through the ids.
    FEntries.clear();
    FOrdersOfId.clear();
}

QString AcceptedTimeText(const TOrder &AOrder, TDateTime ANow)
{
    // An order reserved for later shows the wished drop time with its date, not the time it was
    // accepted.
    if (AOrder.IsFutureReservationOrder()) {
        const TDateTime wish = AOrder.GetDropWishAt();
        return Format("formats.month-day", wish) + QLatin1Char(' ')
               + Format("formats.shortTime", wish) + QLatin1Char(' ')
               + L("text.Orders.Commons.Reservation");
    }
    const TDateTime proceed = AOrder.GetOrderProceedAt();
    QString text;
    if (DayOfMonth(proceed) != DayOfMonth(ANow))
        text = Format("formats.day", proceed) + QLatin1Char(' ');
    return text + Format("formats.shortTime", proceed) + QLatin1Char(' ')
           + L("text.Orders.Commons.Accepted");
}

QString DeliveryAlertText(const TOrder &AOrder)
{
    try {
        const TDelivery &delivery = AOrder.CurrentDelivery();
        // Looks up the prefix joined with the cancel type. When there is no type, or its text
        // comes back empty, the fallback key is used: a failed delivery without a type reads
        // "messages.deliveryFailed.NONE".
        const auto keyed = [&](const QString &APrefix, const QString &AFallback) {
            const QString cancelType = delivery.GetCancelTypeText();
            const QString text =
                cancelType.isEmpty() ? QString() : LocaleText(APrefix + cancelType);
            return !text.isEmpty() ? text : LocaleText(APrefix + AFallback);
        };
        switch (delivery.GetStatus()) {
        case DS::dsRejected:
            return keyed(QStringLiteral("messages.deliveryRejected."), QStringLiteral("NONE"));
        case DS::dsFailed:
            return keyed(QStringLiteral("messages.deliveryFailed."), QStringLiteral("NONE"));
        case DS::dsCanceled:
            return keyed(QStringLiteral("messages.deliveryCanceled."), QStringLiteral("ETC"));
        default:
            return L("text.Orders.CurrentOrders.MightBeCanceledOrder");
        }
    } catch (const std::exception &) {
        // Caught here so that a failure costs only the alert line; otherwise BuildOrderCardView
        // would replace the whole presentation with the error view.
        return {};
    }
}

TOrderCardView BuildOrderCardView(TOrder &AOrder, const TOrderCardContext &AContext)
{
    // Read once, so that all times and spans of the view refer to the same moment.
    const TDateTime now = SystemNow();
    TOrderCardView view;
    try {
        FillOrderColumn(view, AOrder);
        const bool single = AOrder.Deliveries().isOnlyOneDelivery();
        // The same function TOrderCardHeights measures with, so the view and the list's layout
        // follow one rule.
        view.HeightPx = OrderCardHeight(AOrder);
        view.ShowDeliveries = !single;
        // Tested before the number of deliveries: an order in processing gets no status, button or
        // indicators from here, only its order column, height and address.
        if (AOrder.IsProcessing()) {
            view.PresentType = PT::optProcessing;
        } else if (single) {
            ApplyChoice(view, ChooseOneDelivery(AOrder), AOrder, AContext, now);
        } else {
            // Several deliveries share one summary. Under this type TickOrderCard has no time or
            // status text to renew, so the accepted time and the status set here stay.
            view.PresentType = PT::optSelfDeliveryPickupFinished;
            view.TimeText = AcceptedTimeText(AOrder, now);
            view.TimeTextOfDay = true;
            view.StatusText = L("text.Orders.Commons.statuses.deliveriesInProgress");
            view.TimerOn = true;
            const TDelivery &current = AOrder.CurrentDelivery();
            // In a Brisdeck store the button shows while the order is created or accepted and
            // something is still to be picked up: the current delivery, unless cancelled, or any
            // other. The notification check is enough by itself, in any store.
            if ((AContext.IsBrisdeckStore && IsCreatedOrAccepted(AOrder)
                 && ((current.IsBeforePickupFinished() && !current.IsDeliveryCanceled())
                     || AOrder.Deliveries().HasAnyBeforePickupFinishedDeliveries()))
                || AOrder.CanPrepareForNotification())
                view.Button = PreparedButton();
        }
        if (view.PresentType != PT::optProcessing)
            ApplyStatusStep(view, AOrder, now);
    } catch (const std::exception &) {
        // The strip and its height may already be set when the exception comes, so both go back
        // together to those of a plain card.
        view.ShowDeliveries = false;
        view.HeightPx = 112;
        ApplyFallback(view, AOrder, now);
    }
    FillAddress(view, AOrder, AContext);
    return view;
}

// Changes nothing itself: the Has flags mark the texts this tick supplies, and a text whose flag
// is not set is left empty and must not be shown.
TOrderCardTick TickOrderCard(const TOrder &AOrder, TOrderPresentType APresentType,
                             const TOrderCardView &AView, TDateTime ANow)
{
    TOrderCardTick tick;
    switch (APresentType) {
    case PT::optNeedAccept: {
        const std::int64_t remaining = SpanMs(ANow, AOrder.AcceptDeadline());
        // Holds from 499 ms before the deadline and on every tick after it, as the span turns
        // negative: 500 gives false, 499 and -2000 give true. A caller that acts on it must
        // therefore expect to see it more than once.
        tick.AutoReject = remaining <= 499;
        tick.HasTimeText = true;
        tick.TimeText = L("text.Orders.Commons.statuses.remainsUntilReject");
        tick.TimeStyle = kStyleGrey;
        tick.HasStatusText = true;
        tick.StatusText = MinutesSecondsText(std::max<std::int64_t>(0, remaining));
        break;
    }
    case PT::optDeliveryAllocated:
        if (AOrder.Deliveries().isOnlyOneDelivery()) {
            tick.HasTimeText = true;
            tick.TimeText = PickupText(AOrder.CurrentDelivery().GetPickupExpectedAt(), ANow);
            tick.TimeStyle = kStyleBlack;
        }
        break;
    case PT::optHallPacking:
        // PresentHallPacking turns the timer on only for a wished pickup time; without one the
        // text here would be empty.
        if (AOrder.GetServeType() == TOrdersServeType::ostHall
            || AOrder.GetServeType() == TOrdersServeType::ostPacking) {
            tick.HasTimeText = true;
            tick.TimeText = PickupText(AOrder.GetPickupWishAt(), ANow);
            tick.TimeStyle = kStyleBlack;
        }
        break;
    default:
        break;
    }
    // Stands outside the switch, so the minutes move on under whichever presentation the view was
    // built with.
    if (AView.ProgressVisible) {
        tick.HasProgress = true;
        tick.ProgressMinutes = ElapsedMinutesText(SpanMs(AView.ProgressSince, ANow));
    }
    return tick;
}

// The names repeat the enumerators letter by letter, actDepature included, so code that compares
// them must use the same spelling.
QString OrderCardActionName(TOrderCardAction AAction)
{
    switch (AAction) {
    case TOrderCardAction::actAccept:
        return QStringLiteral("actAccept");
    case TOrderCardAction::actRequestDelivery:
        return QStringLiteral("actRequestDelivery");
    case TOrderCardAction::actResolveDelivery:
        return QStringLiteral("actResolveDelivery");
    case TOrderCardAction::actPrepared:
        return QStringLiteral("actPrepared");
    case TOrderCardAction::actDepature:
        return QStringLiteral("actDepature");
    case TOrderCardAction::actArrived:
        return QStringLiteral("actArrived");
    case TOrderCardAction::ocaNone:
        break;
    }
    // Serves ocaNone and any value outside the enumeration. The switch has no default label, so a
    // compiler that checks switches can point out a new action left out above.
    return QStringLiteral("ocaNone");
}
