/*
 * Works out what the delivery-possible box offers and says: the minute choices, the default among
 * them, the untact option and the texts for a quote or its refusal. The functions keep no state;
 * each result comes from the arguments, the locale tables and the order or store passed in. The
 * pickup choices are built first, a quote's agency then sets the minimum that picks the default,
 * and the chosen pickup minute feeds the expected-drop choices.
 */
#include "UDeliveryPossibleRules.h"

#include "UConvertUtils.h"
#include "UDeliveryAgencyStores.h"
#include "ULocales.h"
#include "UOrders.h"
#include "UStores.h"
#include "UTimeTextHelpers.h"
#include "UTypes.Model.h"

#include <cmath>

namespace {

QString Key(const char *AKey)
{
    return LocaleText(QLatin1String(AKey));
}

} // namespace

// ---- Minute choices

QList<int> PickupMinuteChoices(int AProductPrepareTime)
{
    const int p = AProductPrepareTime < 0 ? 10 : AProductPrepareTime;
    // The last four choices are full tens, starting at the first ten above p + 15, so the list
    // always rises without duplicates. A prepare time of 12 gives 12, 17, 22, 27, then 30, 40, 50,
    // 60; one of 15 gives 15, 20, 25, 30, then 40, 50, 60, 70.
    const int v = (p + 15) / 10 * 10 + 10;
    return {p, p + 5, p + 10, p + 15, v, v + 10, v + 20, v + 30};
}

// Stops at the first match, which is the smallest sufficient choice only because the lists built
// here rise. An empty list also gives -1.
int FirstChoiceFrom(const QList<int> &AChoices, int AMinimum)
{
    for (qsizetype i = 0; i < AChoices.size(); ++i)
        if (AChoices.at(i) >= AMinimum)
            return static_cast<int>(i);
    return -1;
}

QList<int> DropExpectedMinuteChoices(int APickupMinute)
{
    // The pickup plus a quarter of an hour, to the nearest five minutes; then the longer ways.
    const int w = static_cast<int>(std::lround((APickupMinute + 15) / 5.0)) * 5;
    const int b = w + 15;
    // Again the first ten above the fourth choice. A pickup of 13 gives 28, rounded to 30, so the
    // list is 30, 35, 40, 45, 50, 60, 70, 80; a pickup of 12 gives 27, rounded to 25. With -1 for
    // no pickup the list starts at 15.
    const int v = b / 10 * 10 + 10;
    return {w, w + 5, w + 10, b, v, v + 10, v + 20, v + 30};
}

int QuotePickupMinimum(const TStore *AStore, const QString &ADeliveryAgencyId)
{
    if (AStore == nullptr)
        return 0;
    // A contract that is found decides alone, even when its minimum is 0; the prepare time counts
    // only when the id is empty or no contract matches.
    if (!ADeliveryAgencyId.isEmpty())
        if (const TDeliveryAgencyStore *agencyStore =
                AStore->DeliveryAgencyStores().GetDeliveryAgencyStore(ADeliveryAgencyId))
            return agencyStore->DeliveryCondition().PickupMinimumMinute();
    return AStore->GetProductPrepareTime();
}

int DefaultPickupChoiceOfBox(const QList<int> &AChoices, const TStore *AStore,
                             const QString &ADeliveryAgencyId)
{
    if (AChoices.isEmpty())
        return -1;
    const int minimum = QuotePickupMinimum(AStore, ADeliveryAgencyId);
    // Also catches a negative prepare time, which QuotePickupMinimum hands on unchanged.
    if (minimum <= 0)
        return 0;
    const int index = FirstChoiceFrom(AChoices, minimum);
    // With the choices 10, 15, 20, 25, 30, 40, 50, 60, a minimum of 35 selects index 5 (40
    // minutes), while 70 finds none and falls back to index 0. Only an empty list yields -1.
    return index < 0 ? 0 : index;
}

QString MinuteButtonText(int AMinute)
{
    return QString::number(AMinute) + Key("text.Commons.Minute");
}

QString PickupChoiceText(int AMinute)
{
    if (AMinute < 0)
        return Key("text.Commons.None");
    return QString::number(AMinute) + QLatin1Char(' ') + Key("text.Commons.Minute");
}

QString DropChoiceText(int AMinute)
{
    if (AMinute < 0)
        return Key("text.Commons.None");
    return QString::number(AMinute) + QLatin1Char(' ') + Key("text.Commons.MinutesAfter");
}

TDateTime ChosenMinutesTime(int AMinutes, TDateTime ANow)
{
    // A TDateTime counts in days, so the minutes become seconds and then a fraction of a day. The
    // factor 60.0 keeps the calculation in floating point.
    return ANow + (AMinutes > 0 ? AMinutes : kDefaultChosenMinutes) * 60.0 / kSecsPerDay;
}

// ---- What the box shows for an order

TDeliveryPossibleParts DeliveryPossibleParts(const TOrder &AOrder)
{
    using OT = TOrdersOrderType;
    const OT type = AOrder.GetOrderType();
    const bool own = type == OT::ootAcceptedOrder || type == OT::ootStoreOrder;
    const bool prepaid = AOrder.PaymentType() == TPaymentType::pytPrePaid;
    TDeliveryPossibleParts parts;
    parts.CanChangeStoreDropExpectedAt = type == OT::ootForOrder;
    // For own and accepted orders, prepayment alone shows the option, ticked or not. A platform
    // order shows it only when untact is already set, so there it appears ticked and locked.
    parts.UntactVisible = (own && prepaid) || (type == OT::ootForOrder && AOrder.GetIsUntact());
    parts.UntactChecked = parts.UntactVisible && AOrder.GetIsUntact();
    parts.UntactEnabled = parts.UntactVisible && own;
    return parts;
}

// ---- Quote answers

QString QuoteRefusalText(const TGqlErrors &AErrors)
{
    const QString possible = QStringLiteral("messages.deliveryPossible.");
    QString text;
    // The order of the branches matters when several errors arrive together: a missing resource
    // wins over the service categories, and any other error is considered last.
    if (AErrors.HasCode(QStringLiteral("NOT_FOUND_RESOURCE"))) {
        const TGqlError error = AErrors.GetErrorByCode(QStringLiteral("NOT_FOUND_RESOURCE"));
        // The same code covers two cases that only the server's message tells apart; the match is
        // case-sensitive.
        text = error.Message.contains(QLatin1String("fail assign delivery"))
                   ? Key("messages.deliveryFailed.ALLOCATION_FAILED")
                   : Key("messages.deliveryFailed.NOT_FOUND_RESOURCE");
    } else if (AErrors.HasCategory(QStringLiteral("DELIVERY_NOT_POSSIBLE"))
               || AErrors.HasCategory(QStringLiteral("SERVICE_UNAVAILABLE"))
               || AErrors.HasCode(QStringLiteral("MAINTENANCE_TIME"))) {
        // Tests in the same order as the condition above, so the last lookup is reached only when
        // MAINTENANCE_TIME is known to be present.
        const TGqlError error =
            AErrors.HasCategory(QStringLiteral("DELIVERY_NOT_POSSIBLE"))
                ? AErrors.GetErrorByCategory(QStringLiteral("DELIVERY_NOT_POSSIBLE"))
            : AErrors.HasCategory(QStringLiteral("SERVICE_UNAVAILABLE"))
                ? AErrors.GetErrorByCategory(QStringLiteral("SERVICE_UNAVAILABLE"))
                : AErrors.GetErrorByCode(QStringLiteral("MAINTENANCE_TIME"));
        text = LocaleTextWithCode(
            possible, error.Code.isEmpty() ? QStringLiteral("UNKNOWN_SERVER_ERROR") : error.Code);
    } else if (AErrors.Count() > 0) {
        text = LocaleTextWithCode(possible, AErrors.GetError(0).Code);
    }
    // Reached with no errors at all, or when the lookup produced no text, so a refusal falls back
    // to the general message.
    if (text.isEmpty())
        text = Key("messages.deliveryPossible.ETC");
    return text;
}

QString ReservationTimeText(TDateTime ATime)
{
    return TConvertUtil::DateTimeToStr(ATime, QStringLiteral("yyyy-MM-dd HH:mm"), QLatin1Char('-'),
                                       QLatin1Char(':'));
}

QString QuotedPickupText(bool AIsReservation, TDateTime APickupExpectedAt, TDateTime ANow)
{
    if (AIsReservation)
        return ReservationTimeText(APickupExpectedAt);
    return MinutesTextWithKeys(QStringLiteral("text.Orders.Commons.MinutesAfter"),
                               QStringLiteral("formats.minutes"), SpanMs(ANow, APickupExpectedAt));
}

QString QuoteNoteText(bool AIsReservation, std::int64_t AFirstQuotePrice, std::int64_t AQuotePrice)
{
    if (AIsReservation)
        return Key("text.Orders.Commons.descCanBeDifferentActualDropExpectedAt");
    // A lower price counts as a change too. First 3000 and now 3500 shows the note; 3000 twice, or
    // a first price of 0, shows none.
    if (AFirstQuotePrice > 0 && AFirstQuotePrice != AQuotePrice)
        return Key("text.Orders.Commons.descChangeDeliveryPrice");
    return {};
}
