/*
 * Turns delivery statuses and server errors into the answers the delivery popups act on. Nothing
 * is stored here: each function works from its arguments, and the failure functions also read the
 * locale tables. Both of those return a toast text together with a Rejected flag, so a caller can
 * show the one and branch on the other.
 */
#include "UDeliveryChangeRules.h"

#include "ULocales.h"
#include "UOrderOperations.h"
#include "UTypes.Model.h"

bool IsRequestableAtOnce(TDeliveriesStatus AStatus)
{
    using S = TDeliveriesStatus;
    switch (AStatus) {
    case S::dsCreated:
    case S::dsAssigned:
    case S::dsCanceled:
    case S::dsRejected:
    case S::dsFailed:
        return true;
    // A status not listed above, including one added later, takes the route of cancelling first.
    default:
        return false;
    }
}

TDateTime SelfPickupWishAt(TDateTime ANow, int APrepareMinutes)
{
    const int minutes = APrepareMinutes > 0 ? APrepareMinutes : 5;
    // TDateTime counts in days of 1440 minutes: 30 minutes add 30 / 1440.0, about 0.0208. The
    // divisor must stay a double, as integer division would give 0 for anything under a day.
    return ANow + minutes / 1440.0;
}

namespace {

// The text of APrefix + ACode, or of APrefix + "ETC" when that has none.
QString CodeText(const QString &APrefix, const QString &ACode)
{
    const QString text = LocaleTextWithCode(APrefix, ACode);
    return text.isEmpty() ? LocaleText(APrefix + QStringLiteral("ETC")) : text;
}

} // namespace

TDeliveryCancelFailure CancelDeliveryFailure(const TGqlErrors &AErrors,
                                             TDeliveryCancelPurpose APurpose)
{
    const bool change = APurpose == TDeliveryCancelPurpose::dcpChange;
    const QString rejected = QStringLiteral("CANCEL_DELIVERY_REJECTED");
    if (!AErrors.HasCategory(rejected))
        return {LocaleText(change ? QStringLiteral("errors.deliveries.cannot-change")
                                  : QStringLiteral("errors.deliveries.cannot-cancel")),
                false};
    const QString group = change ? QStringLiteral("failed-change-delivery")
                                 : QStringLiteral("failed-cancel-delivery");
    // The group name is used twice: a change reads its code texts under
    // "messages.failed-change-delivery." and its closing sentence under
    // "messages.failed-change-delivery.failed-change-delivery".
    const QString prefix = QStringLiteral("messages.") + group + QLatin1Char('.');
    return {CodeText(prefix, AErrors.GetErrorByCategory(rejected).Code)
                + LocaleText(prefix + group),
            true};
}

TDeliveryCancelFailure SelfRequestFailure(const TGqlErrors &AErrors,
                                          TDeliveriesStatus ADeliveryStatus)
{
    // The delivery's status decides here, not the category of the error.
    if (ADeliveryStatus == TDeliveriesStatus::dsRejected)
        return {CodeText(QStringLiteral("messages.deliveryRejected."), FirstErrorCode(AErrors)),
                true};
    return {LocaleText(QStringLiteral("errors.deliveries.create-error")), false};
}

bool ShowsCancelFeeLine(bool AIsRoadShop, TDeliveriesStatus AStatus)
{
    if (AIsRoadShop)
        return false;
    using S = TDeliveriesStatus;
    return AStatus == S::dsAccepted || AStatus == S::dsAllocated
           || AStatus == S::dsAllocationChanged || AStatus == S::dsArrived;
}
