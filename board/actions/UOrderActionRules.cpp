/*
 * Turns server errors and plain facts about an order into small results that the action popups act
 * on, keeping no state between calls. The failure functions test codes and categories from the
 * specific to the general and end in a fallback, so an unknown error still gets a message. The
 * accept and delivery request functions return locale keys, while reject and cancel return text
 * already looked up, so callers must not treat the two alike.
 */
#include "UOrderActionRules.h"

#include "UDeliveries.h"
#include "ULocales.h"
#include "UOrders.h"
#include "UTypes.Model.h"

#include <cmath>

namespace {

QString Key(const char *AKey)
{
    return QString::fromLatin1(AKey);
}

// The first error of ACategory's code, empty when there is none.
QString CodeOfCategory(const TGqlErrors &AErrors, const QString &ACategory)
{
    return AErrors.GetErrorByCategory(ACategory).Code;
}

} // namespace

QString AcceptFailedToastKey(const TGqlErrors &AErrors)
{
    return AErrors.HasCategory(QStringLiteral("ACCEPT_REJECTED"))
               ? Key("errors.orders.accept-failed")
               : Key("errors.orders.cannot-create");
}

// The first matching test decides, so the order of the tests is part of the rule. A Result of 0
// leaves the asking popup open.
TDeliveryRequestFailure DeliveryRequestFailure(const TGqlErrors &AErrors)
{
    using namespace ModalResults;
    const QString notFound = QStringLiteral("NOT_FOUND_RESOURCE");
    if (AErrors.HasCode(QStringLiteral("EXTERNAL_SERVER_ERROR")))
        return {Key("errors.deliveries.create-error"), 0, false};
    if (AErrors.HasCode(QStringLiteral("EXTERNAL_NOT_FOUND_RESOURCE"))
        || AErrors.HasCode(QStringLiteral("NONE_DELIVERY_AGENCY_MAPPING")))
        return {Key("messages.deliveryFailed.NOT_FOUND_RESOURCE"), mrCancel, false};
    // Must stand before the plain test of the same code below: with this message text the popup
    // closes, without it the same code only shows a toast and leaves the popup open.
    if (AErrors.HasCode(notFound)
        && AErrors.GetErrorByCode(notFound).Message.contains(
            QLatin1String("no delivery agencies mapping")))
        return {Key("messages.deliveryFailed.NOT_FOUND_RESOURCE"), mrCancel, false};
    if (AErrors.HasCode(notFound))
        return {Key("errors.deliveries.cannot-create"), 0, false};
    if (AErrors.HasCode(QStringLiteral("DELIVERY_AGENCY_DISABLE")))
        return {Key("errors.deliveries.deliveryDisabled"), 0, false};
    const QString rejected = QStringLiteral("REQUEST_DELIVERY_REJECTED");
    if (AErrors.HasCategory(rejected)) {
        const QString prefix = QStringLiteral("messages.deliveryRejected.");
        const QString code = CodeOfCategory(AErrors, rejected);
        // A code without a text of its own falls back to the key ending in "ETC", so the toast is
        // not left without words.
        const QString key = LocaleTextWithCode(prefix, code).isEmpty()
                                ? prefix + QStringLiteral("ETC")
                                : prefix + code;
        // The deposit flag looks for its code among the errors as a whole, not just at the code
        // picked for the toast.
        return {key, mrCancel, AErrors.HasCode(QStringLiteral("INSUFFICIENT_DEPOSIT"))};
    }
    const QString prefix = QStringLiteral("messages.deliveryFailed.");
    const QString code = FirstErrorCode(AErrors);
    // Other codes are used only if the locale has a text for them; otherwise the general key below
    // is returned.
    if (!LocaleTextWithCode(prefix, code).isEmpty())
        return {prefix + code, 0, false};
    return {Key("errors.deliveries.cannot-create"), 0, false};
}

TOrderPopupFailure RejectOrderFailure(const TGqlErrors &AErrors)
{
    if (AErrors.HasCategory(QStringLiteral("REJECT_REJECTED")))
        return {LocaleText(QStringLiteral("errors.orders.reject-rejected")), true};
    return {LocaleText(QStringLiteral("errors.orders.reject-error")), false};
}

TOrderPopupFailure CancelOrderFailure(const TGqlErrors &AErrors)
{
    // The two texts are joined with no separator, so any space or line break between them has to
    // come from the locale texts.
    if (AErrors.HasCode(QStringLiteral("NOT_ALLOW"))
        || AErrors.HasCode(QStringLiteral("INVALID_STATUS")))
        return {
            LocaleText(QStringLiteral("messages.failed-cancel-order.INVALID_STATUS"))
                + LocaleText(QStringLiteral("messages.failed-cancel-order.failed-cancel-order")),
            true};
    return {LocaleText(QStringLiteral("errors.orders.cannot-cancel")), false};
}

void MarkAutoRejected(TOrder &AOrder)
{
    AOrder.SetStatus(TOrdersStatus::osRejected);
}

std::int64_t AcceptRemainingMs(const TOrder &AOrder, TDateTime ANow)
{
    // The difference of two date values is a fraction of a day: 30 seconds is about 0.000347,
    // which becomes 30000 ms. Rounding keeps a product such as 29999.9999 from losing a
    // millisecond, and the result is negative once the deadline has passed.
    return std::llround((AOrder.AcceptDeadline() - ANow) * kMSecsPerDay);
}

QString RequestDeliveryDescKey(TOrdersOrderType AOrderType)
{
    return AOrderType == TOrdersOrderType::ootForOrder
               ? Key("text.Orders.CurrentOrders.selectPrepareAndDropMinutes")
               : Key("text.Orders.Commons.DescPrepareProductUntilPickupExpectedAt");
}

TRequestSecondaryButton RequestSecondaryButton(TDeliveriesDeliveryType AType)
{
    if (AType == TDeliveriesDeliveryType::ddtSelf)
        return {Key("text.Commons.Cancel"), Key(kRequestSecondaryCancel)};
    return {Key("text.Orders.CurrentOrders.SelfDelivery"), Key(kRequestSecondarySelf)};
}

bool RequestsNewDelivery(const TOrder &AOrder, const TDelivery &ADelivery)
{
    // Either condition is enough: a delivery with id 0 counts as new even when the order already
    // holds others.
    return AOrder.Deliveries().Count() == 0 || ADelivery.GetDeliveryId() <= 0;
}

bool ResendsPreparedNotification(bool ANewDelivery, bool AAgency, int APreparedNotifications)
{
    return !ANewDelivery && AAgency && APreparedNotifications > 0;
}

bool RequestSyncsAndPrints(TOrdersOrderType AOrderType)
{
    return AOrderType == TOrdersOrderType::ootAcceptedOrder;
}
