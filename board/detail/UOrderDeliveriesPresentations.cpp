/*
 * Turns delivery data into plain view structs that hold texts, locale keys and flags, with no
 * widget touched. Paging is pure arithmetic on a count and an index, the title is summed up from
 * an order's delivery list and its current delivery, and an item view comes from one delivery's
 * type and status. The three builders share no state and can be called in any order. Title texts
 * are already formatted when they leave here, while an item's status leaves as a key for the
 * caller to resolve.
 */
#include "UOrderDeliveriesPresentations.h"

#include "UDeliveries.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UOrders.h"

namespace {

using DS = TDeliveriesStatus;

QString Pattern(const char *AKey, std::int64_t AValue)
{
    return AmountText(QLatin1String(AKey), {AValue});
}

} // namespace

TDeliveriesPage DeliveriesPage(int ADeliveryCount, int APageIndex)
{
    TDeliveriesPage page;
    const int count = qMax(0, ADeliveryCount);
    // Rounds up so that a part-filled last page counts: 5 deliveries at 2 a page give (5 + 1) / 2
    // = 3 pages, and none give 0.
    page.PageCount = (count + kDeliveriesPerPage - 1) / kDeliveriesPerPage;
    // With no pages the upper bound would be -1, below the lower one, which qBound does not allow,
    // so that case is settled first.
    page.PageIndex = page.PageCount == 0 ? 0 : qBound(0, APageIndex, page.PageCount - 1);
    page.First = page.PageIndex * kDeliveriesPerPage;
    // The last page may be short: with 5 deliveries page 2 starts at 4 and shows 1.
    page.Count = qMax(0, qMin(kDeliveriesPerPage, count - page.First));
    return page;
}

TDeliveriesTitle BuildDeliveriesTitle(const TOrder &AOrder)
{
    TDeliveriesTitle title;
    const TDeliveryList &deliveries = AOrder.Deliveries();
    const int waiting = deliveries.WaitingCount();
    const int inProgress = deliveries.InProgressCount();
    const int completed = deliveries.CompletedCount();
    const DS current = AOrder.CurrentDelivery().GetStatus();
    // The current delivery adds one when it ended as canceled, rejected or failed, so all three
    // count under the canceled text.
    const int canceled =
        deliveries.AdditionalCanceledCount()
        + (current == DS::dsCanceled || current == DS::dsRejected || current == DS::dsFailed ? 1
                                                                                             : 0);
    title.Title = Pattern("text.Orders.Commons.DeliveryInfoCount",
                          waiting + inProgress + completed + canceled);
    const std::pair<const char *, int> counts[] = {
        {"text.Orders.Commons.DeliveryWaitingCount", waiting},
        {"text.Orders.Commons.DeliveryInProgressCount", inProgress},
        {"text.Orders.Commons.DeliveryCompletedCount", completed},
        {"text.Orders.Commons.DeliveryCanceledCount", canceled}};
    // Each part brings its own leading spaces, so the trim below removes those before the first
    // one.
    for (const auto &[key, count] : counts)
        if (count != 0)
            title.Counts += QStringLiteral("   ") + Pattern(key, count);
    title.Counts = title.Counts.trimmed();
    const std::int64_t vat = deliveries.TotalVatPrice();
    title.Total =
        vat > 0
            ? AmountText(QStringLiteral("text.Orders.Commons.TotalDeliveryPriceWithVatPrice"),
                         {deliveries.CurrentDeliveryPrice(), vat})
            : Pattern("text.Orders.Commons.TotalDeliveryPrice", deliveries.CurrentDeliveryPrice());
    return title;
}

TMultiDeliveryItemView BuildMultiDeliveryItemView(const TDelivery &ADelivery, bool AReadOnly)
{
    TMultiDeliveryItemView view;
    const DS status = ADelivery.GetStatus();
    // Returns before the agency flags are set, so a self delivery keeps them false whatever its
    // data holds.
    if (ADelivery.GetDeliveryType() == TDeliveriesDeliveryType::ddtSelf) {
        view.IsSelf = true;
        view.StatusKey = QStringLiteral("text.Orders.Commons.SelfDelivery");
        if (!AReadOnly) {
            // A range test: it depends on the declared order of the statuses, so a status placed
            // between these two also gets Departure.
            if (status >= DS::dsCreated && status <= DS::dsArrived)
                view.Action = TMultiDeliveryAction::Departure;
            else if (status == DS::dsPickupFinished)
                view.Action = TMultiDeliveryAction::Arrived;
        }
        return view;
    }
    // There is no default: a status not listed leaves StatusKey empty.
    switch (status) {
    case DS::dsNone:
    case DS::dsAssigned:
    case DS::dsFailed:
        view.StatusKey = QStringLiteral("text.Orders.CurrentOrders.DeliveryStatusFailed");
        break;
    case DS::dsCreated:
    case DS::dsAccepted:
        view.StatusKey = QStringLiteral("text.Orders.CurrentOrders.DeliveryStatusAccepted");
        break;
    case DS::dsAllocationCanceled:
        view.StatusKey =
            QStringLiteral("text.Orders.CurrentOrders.DeliveryStatusAllocationCanceled");
        break;
    case DS::dsAllocated:
    case DS::dsCookRequested:
    case DS::dsArrived:
        view.StatusKey = QStringLiteral("text.Orders.CurrentOrders.DeliveryStatusAllocated");
        break;
    case DS::dsAllocationChanged:
        view.StatusKey =
            QStringLiteral("text.Orders.CurrentOrders.DeliveryStatusAllocationChanged");
        break;
    case DS::dsPickupFinished:
        view.StatusKey = QStringLiteral("text.Orders.CurrentOrders.DeliveryStatusPickupFinished");
        break;
    case DS::dsDropFinished:
        view.StatusKey = QStringLiteral("text.Orders.CurrentOrders.DeliveryStatusDropFinished");
        break;
    case DS::dsCanceled:
        view.StatusKey = QStringLiteral("text.Orders.CurrentOrders.DeliveryStatusCanceled");
        break;
    case DS::dsRejected:
        view.StatusKey = QStringLiteral("text.Orders.CurrentOrders.DeliveryStatusRejected");
        break;
    }
    view.ShowDropImage = !ADelivery.GetDropImageUrl().isEmpty();
    view.ShowRiderMessage = ADelivery.CanShowDeliveryMessage();
    view.ShowAgencyParts = true;
    return view;
}
