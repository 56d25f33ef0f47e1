/*
 * Works out what to tell the store, and which ways out to offer, when a delivery was rejected,
 * failed or canceled. The cancel type drives the title, the kind of description and the wording of
 * the solutions, with a general case for types not listed. Some functions return finished text and
 * others return locale keys that still have to be looked up, so the two must not be mixed up. The
 * contact lines also draw on the store's agency contracts and the shared agency lists.
 */
#include "UResolveDeliveryPresentations.h"

#include "UDeliveries.h"
#include "UDeliveryAgencies.h"
#include "UDeliveryAgencyStores.h"
#include "UEnumWire.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UOrderAgencies.h"
#include "UOrders.h"
#include "UResolveSolutionHelpers.h"
#include "UStoreDeposits.h"
#include "UStores.h"
#include "UStringUtils.h"

namespace {

using C = TDeliveriesCancelType;

QString Key(const char *AKey)
{
    // Latin-1 keeps the ASCII keys of this file unchanged; a key with other characters, written as
    // UTF-8, would come out garbled.
    return QString::fromLatin1(AKey);
}

QString Dashed(const QString &APhone)
{
    return TStringUtil().AsSeparatedPhoneNumber(APhone);
}

} // namespace

bool CanHideOrderOf(const QString &AOrderAgencyId)
{
    // The ids are compared exactly, case included. ResolveOptionsShown relies on this answer to
    // drop the hide option for other channels.
    static const QStringList channels = {QStringLiteral("yogiyo_delivery"),
                                         QStringLiteral("halvo_delivery"),
                                         QStringLiteral("angelsoft"), QStringLiteral("halvo_v2")};
    return channels.contains(AOrderAgencyId);
}

QStringList ResolveOptionsShown(const TOrder &AOrder, const TResolveSolution *ASolution)
{
    // This comes before the null check, so a reserved store order gets its one option even without
    // a solution.
    if (AOrder.GetOrderType() == TOrdersOrderType::ootStoreOrder && AOrder.GetIsReservation())
        return {Key(kResolveByModifyOrder)};
    QStringList shown;
    if (ASolution == nullptr)
        return shown;
    // Names outside this list are skipped. The list only filters: the order of the result is that
    // of FFrameNames.
    static const QStringList known = {Key(kResolveByModifyOrder), Key(kResolveByRequestDelivery),
                                      Key(kResolveByChangeToSelfDelivery),
                                      Key(kResolveByCancelOrder), Key(kResolveByHideOrder)};
    for (const QString &name : ASolution->FFrameNames) {
        // The first occurrence of a name wins. Frames of modify, modify, hide on a channel that
        // cannot hide orders give just modify.
        if (!known.contains(name) || shown.contains(name))
            continue;
        if (name == QLatin1String(kResolveByHideOrder)
            && !CanHideOrderOf(AOrder.GetOrderAgencyId()))
            continue;
        shown.append(name);
    }
    return shown;
}

bool ResolveOptionsEnabled(TOrdersStatus AStatus)
{
    return AStatus == TOrdersStatus::osCreated || AStatus == TOrdersStatus::osAccepted
           || AStatus == TOrdersStatus::osPrepared;
}

// The status picks the group of texts and the cancel type the text within it; a status other than
// the three handled gives an empty title.
QString ResolveTitleText(const TDelivery &ADelivery)
{
    QString prefix;
    QString fallback;
    switch (ADelivery.GetStatus()) {
    case TDeliveriesStatus::dsRejected:
        prefix = Key("messages.deliveryRejected.");
        fallback = Key("NONE");
        break;
    case TDeliveriesStatus::dsFailed:
        prefix = Key("messages.deliveryFailed.");
        fallback = Key("NONE");
        break;
    case TDeliveriesStatus::dsCanceled:
        prefix = Key("messages.deliveryCanceled.");
        fallback = Key("ETC");
        break;
    default:
        return {};
    }
    const QString text = LocaleTextWithCode(prefix, EnumToWire(ADelivery.GetCancelType()));
    // A cancel type without a text of its own falls back to the group's general one: a failed
    // delivery then shows messages.deliveryFailed.NONE, a canceled one
    // messages.deliveryCanceled.ETC.
    return text.isEmpty() ? LocaleText(prefix + fallback) : text;
}

// Decides which extra detail goes with the cancel reason. Types such as dctWrongRequest get none
// here, although ModifyOrderTitleKey has a title for them.
TResolveDescKind ResolveDescKind(TDeliveriesCancelType ACancelType)
{
    switch (ACancelType) {
    case C::dctInsufficientDeposit:
        return TResolveDescKind::rdkDeposit;
    case C::dctInvalidAddress:
    case C::dctInvalidArea:
    case C::dctTooLongDeliveryDistance:
        return TResolveDescKind::rdkAddress;
    case C::dctChangeCustomerMind:
    case C::dctNotAnswerReceiver:
    case C::dctSoldOut:
    case C::dctUnderage:
        return TResolveDescKind::rdkOrdererContact;
    default:
        return TResolveDescKind::rdkNone;
    }
}

// Each part is trimmed first, so a sub address or detail of blanks adds no empty brackets or
// trailing space. Main "Hill 12", sub "Lake 3" and detail "Room 4" give "Hill 12(Lake 3) Room 4".
QString ResolveAddressText(const TOrder &AOrder, TAddressType AMainType, TAddressType ASubType)
{
    QString text = AOrder.GetShortDropAddressMain(AMainType).trimmed();
    const QString sub = AOrder.GetShortDropAddressSub(ASubType).trimmed();
    if (!sub.isEmpty())
        text += QLatin1Char('(') + sub + QLatin1Char(')');
    const QString detail = AOrder.GetDropAddressDetail().trimmed();
    if (!detail.isEmpty())
        text += QLatin1Char(' ') + detail;
    return text;
}

QString ResolveOrdererText(const TOrder &AOrder)
{
    return FormatLocaleTexts(LocaleText(Key("text.Orders.CurrentOrders.OrdererContract")),
                             {Dashed(AOrder.GetOrdererPhone())});
}

QString ResolveDepositText(const QString &AAgencyName, const TStoreDeposit &ADeposit)
{
    // The values are passed as a plain list, so their order here has to agree with the
    // placeholders of the locale text.
    return FormatLocaleTexts(LocaleText(Key("text.Orders.CurrentOrders.DescInsufficientDeposit")),
                             {AAgencyName, GroupedDigits(ADeposit.GetDeposit()), ADeposit.GetBank(),
                              ADeposit.GetAccountNumber()});
}

// Returns a key, not text. dctWrongRequest shares the address title with the three types that
// ResolveDescKind treats as address problems.
QString ModifyOrderTitleKey(TDeliveriesCancelType ACancelType)
{
    switch (ACancelType) {
    case C::dctInvalidAddress:
    case C::dctInvalidArea:
    case C::dctTooLongDeliveryDistance:
    case C::dctWrongRequest:
        return Key("text.Orders.CurrentOrders.TitleResolveDeliveryByModifyOrderWrongAddress");
    case C::dctWrongReceiverInfo:
        return Key("text.Orders.CurrentOrders.TitleResolveDeliveryByModifyOrderWrongRecieverInfo");
    default:
        return Key("text.Orders.CurrentOrders.TitleResolveDeliveryByModifyOrder");
    }
}

// Both values are locale keys. The second is filled only for dctCloseStore and dctUnknownStore, so
// the caller has to expect it empty.
TResolveRequestTexts RequestAgainTexts(TDeliveriesCancelType ACancelType)
{
    switch (ACancelType) {
    case C::dctBadWeather:
    case C::dctCloseAgency:
    case C::dctOverCapacity:
        return {Key("text.Orders.CurrentOrders.TitleResolveDeliveryByRequestDeliveryCloseAgency"),
                {}};
    case C::dctInsufficientDeposit:
        return {Key("text.Orders.CurrentOrders."
                    "TitleResolveDeliveryByRequestDeliveryInsufficientDeposit"),
                {}};
    case C::dctCloseStore:
    case C::dctUnknownStore:
        return {Key("text.Orders.CurrentOrders.TitleResolveDeliveryByRequestDeliveryCloseStore"),
                Key("text.Orders.CurrentOrders.DescResolveDeliveryByRequestDeliveryCloseStore")};
    default:
        return {Key("text.Orders.CurrentOrders.TitleResolveDeliveryByRequestDeliveryGeneral"), {}};
    }
}

// The two lines are found independently, and one that cannot be determined stays empty. The
// channel's line is filled first, so the early returns below still deliver it.
TResolveContactLines ResolveContactLines(const TOrder &AOrder, const TDelivery &ADelivery,
                                         const TStore *AStore, const QString &AContactCenterPhone)
{
    TResolveContactLines lines;
    const QString numberOnly =
        LocaleText(Key("text.Orders.CurrentOrders.DescCustomerCenterOnlyNumber"));
    const QString channel = AOrder.GetOrderAgencyId();
    if (AOrder.GetOrderType() != TOrdersOrderType::ootStoreOrder && !channel.isEmpty())
        if (const TOrderAgency *agency = OrderAgencies().GetOrderAgency(channel);
            agency != nullptr && !agency->GetOrderAgencyPhone().isEmpty())
            lines.OrderChannel =
                FormatLocaleTexts(numberOnly, {Dashed(agency->GetOrderAgencyPhone())});

    const QString agencyId = ADelivery.GetDeliveryAgencyId();
    // A self delivery has no agency to call. The null check on AStore also has to stay ahead of
    // the contract lookup, which dereferences it.
    if (ADelivery.GetDeliveryType() == TDeliveriesDeliveryType::ddtSelf || agencyId.isEmpty()
        || AStore == nullptr)
        return lines;
    const TDeliveryAgencyStore *contract =
        AStore->DeliveryAgencyStores().GetDeliveryAgencyStore(agencyId);
    if (contract == nullptr)
        return lines;
    const bool roadShop = AStore->IsRoadShop();
    // For this agency the caller's number is inserted as it was given, without Dashed, and the
    // contract's phone is not used. A road shop skips this branch and goes through the lookup
    // below.
    if (!roadShop && agencyId == QLatin1String("marvento")) {
        lines.Agency = FormatLocaleTexts(LocaleText(Key("text.Commons.MarventoContactCenter")),
                                         {AContactCenterPhone});
        return lines;
    }
    // The hub phone in the store's contract takes precedence; the agency's general phone is
    // consulted only when that is empty. If both are missing there is no agency line.
    QString number = contract->DeliveryAgencyCallCenterHubPhone().GetCallCenterHubPhone();
    if (number.isEmpty())
        if (const TDeliveryAgency *agency = DeliveryAgencies().GetDeliveryAgency(agencyId))
            number = agency->GetDeliveryAgencyPhone();
    if (number.isEmpty())
        return lines;
    lines.Agency = FormatLocaleTexts(
        roadShop ? LocaleText(Key("text.Orders.CurrentOrders.descCustomerCenterByRoadShop"))
                 : numberOnly,
        {Dashed(number)});
    return lines;
}
