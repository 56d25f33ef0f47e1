/*
 * Turns one entry of an order's change history into what its block shows: the time, a title key,
 * rows of old and new values, and who made the change. BuildOrderHistoryBlock switches on the
 * event name and lets the row helpers append to the block's Rows; most compare the two sides
 * first, so a block can end up without rows. Some events also add a suffix to the title key,
 * depending on the editor or on which phone changed. The agency logo and the editor text are then
 * chosen by the editor type, whatever the event was.
 */
#include "UOrderHistoryPresentations.h"

#include "UConvertUtils.h"
#include "UDeliveryAgencies.h"
#include "UEnumWire.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UOrderAgencies.h"
#include "UOrderDropAddress.h"
#include "UOrderHistories.h"
#include "UStringUtils.h"

namespace {

using TEvent = TOrderChangeHistoryEventName;
using TEditor = TOrderHistoryEditorType;

QString HistoryText(const char *AKey)
{
    return LocaleText(QLatin1String(AKey));
}

// Takes just the last part of the key: "vatPrice" looks up
// "text.Orders.Commons.orderHistorySubTitle.vatPrice".
QString HistorySubTitle(const char *AKey)
{
    return LocaleText(QStringLiteral("text.Orders.Commons.orderHistorySubTitle.")
                      + QLatin1String(AKey));
}

QString HistoryAmount(std::int64_t AValue)
{
    return CurrencyText(AValue);
}

QString HistoryDayTime(TDateTime AValue)
{
    // Zero or less counts as no time and leaves that side of the row blank. Other values give the
    // day of the month and the time, without month or year.
    if (AValue <= 0)
        return {};
    return TConvertUtil::DateTimeToStr(AValue, QStringLiteral("dd'일' hh:nn"), '-', ':');
}

QString HistoryFullTime(TDateTime AValue)
{
    return TConvertUtil::DateTimeToStr(AValue, QStringLiteral("yyyy-MM-dd hh:nn"), '-', ':');
}

QString HistoryPhone(const QString &AValue)
{
    return TStringUtil().AsSeparatedPhoneNumber(AValue);
}

// Adds its row without comparing the sides, so equal or unset times still produce one. The third
// field is true here, while DropRow sets it to false.
void TimeRow(std::vector<TOrderHistoryRowView> &ARows, TDateTime ABefore, TDateTime AAfter)
{
    ARows.push_back({HistoryDayTime(ABefore), HistoryDayTime(AAfter), true});
}

// The drop address of one side: the short road (or lot) address, the building name unless the
// address holds it already, and the detail.
void DropRow(std::vector<TOrderHistoryRowView> &ARows, const TOrderHistoryItem &ABefore,
             const TOrderHistoryItem &AAfter, TAddressType AMain)
{
    // The new side decides: with neither a lot nor a road address there, no row is made even if
    // the old side had one.
    if (AAfter.GetDropJibunAddress().isEmpty() && AAfter.GetDropRoadAddress().isEmpty())
        return;
    const auto shortOf = [](const QString &A) { return TAddressUtil::GetShortAddress(A); };
    QString before;
    QString after;
    if (AMain == TAddressType::atRoad) {
        before = shortOf(ABefore.GetDropRoadAddress());
        after = shortOf(AAfter.GetDropRoadAddress());
    }
    // Reached with an empty text when the lot address is preferred or the new road address is
    // missing. Both sides are replaced together so that they compare the same kind of address: if
    // the old side has a road address and the new one just a lot address, both show the lot
    // address.
    if (after.isEmpty()) {
        before = shortOf(ABefore.GetDropJibunAddress());
        after = shortOf(AAfter.GetDropJibunAddress());
    }
    // Trimmed, so a name of nothing but spaces counts as no building.
    const QString beforeBuilding = ABefore.GetBuildingName().trimmed();
    const QString afterBuilding = AAfter.GetBuildingName().trimmed();
    if (!beforeBuilding.isEmpty() || !afterBuilding.isEmpty()) {
        const auto addBuilding = [](QString &AText, const QString &ABuilding) {
            // An address such as "12 River Road Sun Tower" stays as it is for the building "Sun
            // Tower", which would otherwise appear twice.
            if (!ABuilding.isEmpty() && !AText.trimmed().contains(ABuilding))
                AText += QLatin1Char(' ') + ABuilding;
        };
        addBuilding(before, beforeBuilding);
        addBuilding(after, afterBuilding);
    }
    if (!ABefore.GetDropAddressDetail().isEmpty() || !AAfter.GetDropAddressDetail().isEmpty()) {
        const auto addDetail = [](QString &AText, const QString &ADetail) {
            // A side without any address text shows the detail alone, with no space in front.
            AText = AText.isEmpty() ? ADetail : AText + QLatin1Char(' ') + ADetail;
        };
        addDetail(before, ABefore.GetDropAddressDetail());
        addDetail(after, AAfter.GetDropAddressDetail());
    }
    ARows.push_back({before, after, false});
}

// Adds rows in a fixed order: total, delivery price, extra charges, VAT. The subtitle stands on
// the old side only, since the two sides form one row.
void ChargeRows(std::vector<TOrderHistoryRowView> &ARows, const TOrderHistoryItem &ABefore,
                const TOrderHistoryItem &AAfter)
{
    if (ABefore.GetTotalDeliveryPrice() != AAfter.GetTotalDeliveryPrice()) {
        // VAT on either side selects the label, so a change from 0 to 300 already uses the one for
        // a total without VAT.
        const bool vat = ABefore.GetVATPrice() > 0 || AAfter.GetVATPrice() > 0;
        ARows.push_back(
            {HistorySubTitle(vat ? "totalDeliveryPriceWithoutVat" : "totalDeliveryPrice")
                 + HistoryAmount(ABefore.GetTotalDeliveryPrice()),
             HistoryAmount(AAfter.GetTotalDeliveryPrice())});
    }
    if (ABefore.GetDeliveryPrice() != AAfter.GetDeliveryPrice())
        ARows.push_back(
            {HistorySubTitle("deliveryPrice") + HistoryAmount(ABefore.GetDeliveryPrice()),
             HistoryAmount(AAfter.GetDeliveryPrice())});
    // The sum decides whether there are rows at all; once it differs, each type gets one, changed
    // or not. With A at 1000 before, and A at 1000 and B at 500 after, the rows are 1000 to 1000
    // and 0 to 500.
    if (ABefore.GetTotalExtraCharge() != AAfter.GetTotalExtraCharge()) {
        // Each type once, in order of first appearance, with its charge on each side.
        TOrderHistoryExtraCharges pairs;
        for (const TExtraCharge &charge : ABefore.ExtraCharges())
            if (!pairs.Exist(charge.ChargeType))
                pairs.Add(charge.ChargeType);
        for (const TExtraCharge &charge : AAfter.ExtraCharges())
            if (!pairs.Exist(charge.ChargeType))
                pairs.Add(charge.ChargeType);
        // A type missing on one side counts as 0, and if a type occurs twice its first charge is
        // taken. Both returns name std::int64_t because the deduced return type of a lambda must
        // be the same in each.
        const auto chargeOf = [](const TExtraCharges &ACharges, const QString &AType) {
            for (const TExtraCharge &charge : ACharges)
                if (charge.ChargeType == AType)
                    return std::int64_t{charge.Charge};
            return std::int64_t{0};
        };
        for (const TOrderHistoryExtraCharge &pair : pairs.FExtraChargeList)
            ARows.push_back({LocaleText(QStringLiteral("messages.extraCharges.") + pair.ChargeType)
                                 + QStringLiteral(": ")
                                 + HistoryAmount(chargeOf(ABefore.ExtraCharges(), pair.ChargeType)),
                             HistoryAmount(chargeOf(AAfter.ExtraCharges(), pair.ChargeType))});
    }
    if (ABefore.GetVATPrice() != AAfter.GetVATPrice())
        ARows.push_back({HistorySubTitle("vatPrice") + HistoryAmount(ABefore.GetVATPrice()),
                         HistoryAmount(AAfter.GetVATPrice())});
}

void PaymentRows(std::vector<TOrderHistoryRowView> &ARows, const TOrderHistoryItem &ABefore,
                 const TOrderHistoryItem &AAfter, bool ADeliveryEditor)
{
    QString before;
    QString after;
    // Appends to both texts or to neither, so their parts stay in step and an unchanged amount
    // appears on neither side.
    const auto add = [&](std::int64_t AOld, std::int64_t ANew, const char *AFormat) {
        if (AOld == ANew)
            return;
        before += QStringLiteral(", ") + AmountText(QLatin1String(AFormat), {AOld});
        after += QStringLiteral(", ") + AmountText(QLatin1String(AFormat), {ANew});
    };
    // The prepaid amount is compared only when a delivery agency's user made the change.
    if (ADeliveryEditor)
        add(ABefore.GetPrepaidPrice(), AAfter.GetPrepaidPrice(),
            "formats.orderHistory.prePaidPrice");
    add(ABefore.GetPaymentCashPrice(), AAfter.GetPaymentCashPrice(), "formats.orderHistory.Cash");
    add(ABefore.GetPaymentCardPrice(), AAfter.GetPaymentCardPrice(), "formats.orderHistory.Card");
    // Each part starts with a comma and a space, and mid(2) drops the first pair. Cash from 5000
    // to 0 and card from 0 to 5000 thus give one row with two parts on each side; with no change
    // both texts are empty and the row is left out.
    if (!before.isEmpty() && !after.isEmpty())
        ARows.push_back({before.mid(2), after.mid(2)});
    // The tax-free amount gets a row of its own, with a separate format for each side.
    if (ABefore.GetTaxFreePayPrice() != AAfter.GetTaxFreePayPrice())
        ARows.push_back({AmountText(QStringLiteral("formats.orderHistory.BeforeTaxFreePayPrice"),
                                    {ABefore.GetTaxFreePayPrice()}),
                         AmountText(QStringLiteral("formats.orderHistory.AfterTaxFreePayPrice"),
                                    {AAfter.GetTaxFreePayPrice()})});
}

void MemoRow(std::vector<TOrderHistoryRowView> &ARows, const TOrderHistoryItem &ABefore,
             const TOrderHistoryItem &AAfter, const QString &AOrderAgencyId)
{
    const bool storeChanged = ABefore.GetStoreOrderMemo() != AAfter.GetStoreOrderMemo();
    const bool ordererChanged = ABefore.GetOrdererOrderMemo() != AAfter.GetOrdererOrderMemo();
    // At most one row is made, even if both memos changed. For the agency id "self" the store's
    // memo then wins; for another id the orderer's does.
    if (AOrderAgencyId == QLatin1String("self") && storeChanged)
        ARows.push_back({ABefore.GetStoreOrderMemo(), AAfter.GetStoreOrderMemo()});
    else if (ordererChanged)
        ARows.push_back({ABefore.GetOrdererOrderMemo(), AAfter.GetOrdererOrderMemo()});
    else if (storeChanged)
        ARows.push_back({ABefore.GetStoreOrderMemo(), AAfter.GetStoreOrderMemo()});
}

// The rows of a phone change; true when only the receiver's phone changed.
bool PhoneRows(std::vector<TOrderHistoryRowView> &ARows, const TOrderHistoryItem &ABefore,
               const TOrderHistoryItem &AAfter)
{
    const bool orderer = ABefore.GetOrdererPhone() != AAfter.GetOrdererPhone();
    const bool receiver = ABefore.GetReceiverPhone() != AAfter.GetReceiverPhone();
    // Two labelled rows are needed only when both phones changed and now differ. If both changed
    // to the same number, the orderer branch below shows it once, without a label, and the result
    // is false.
    if (orderer && receiver && AAfter.GetOrdererPhone() != AAfter.GetReceiverPhone()) {
        ARows.push_back({HistorySubTitle("ordererPhone") + HistoryPhone(ABefore.GetOrdererPhone()),
                         HistoryPhone(AAfter.GetOrdererPhone())});
        ARows.push_back(
            {HistorySubTitle("receiverPhone") + HistoryPhone(ABefore.GetReceiverPhone()),
             HistoryPhone(AAfter.GetReceiverPhone())});
    } else if (orderer) {
        ARows.push_back(
            {HistoryPhone(ABefore.GetOrdererPhone()), HistoryPhone(AAfter.GetOrdererPhone())});
    } else if (receiver) {
        ARows.push_back(
            {HistoryPhone(ABefore.GetReceiverPhone()), HistoryPhone(AAfter.GetReceiverPhone())});
    }
    return receiver && !orderer;
}

} // namespace

TOrderHistoryBlockView BuildOrderHistoryBlock(const TOrderHistory &AEntry,
                                              const QString &AOrderAgencyId,
                                              TAddressType AMainAddressType)
{
    TOrderHistoryBlockView view;
    const TOrderHistoryItem &before = AEntry.Before();
    const TOrderHistoryItem &after = AEntry.After();
    const TEditor editor = AEntry.GetEditorType();
    const bool deliveryEditor = editor == TEditor::ohetDevUserDeliveryAgency;
    view.TimeText = TConvertUtil::DateTimeToStr(AEntry.GetCreatedAt(),
                                                QStringLiteral("MM'월' dd'일' hh:nn"), '-', ':');
    // Stays a locale key and is not looked up here, because cases below append suffixes such as
    // _FOR_RECEIVER to it.
    view.TitleKey = QStringLiteral("text.Orders.Commons.orderHistoryTitle.")
                    + EnumToWire(AEntry.GetEventName());
    // A reference into the view, so what the helpers append is already part of the returned block.
    std::vector<TOrderHistoryRowView> &rows = view.Rows;
    switch (AEntry.GetEventName()) {
    case TEvent::ochenPickupWishAt:
        TimeRow(rows, before.GetPickupWishAt(), after.GetPickupWishAt());
        break;
    case TEvent::ochenPickupExpectedAt:
        TimeRow(rows, before.GetPickupExpectedAt(), after.GetPickupExpectedAt());
        // An agency's user on either side gets a title of its own; other editors keep the plain
        // key.
        if (editor == TEditor::ohetDevUserOrderAgency)
            view.TitleKey += QStringLiteral("_FOR_ORDERAGENCY");
        else if (deliveryEditor)
            view.TitleKey += QStringLiteral("_FOR_DELIVERYAGENCY");
        break;
    case TEvent::ochenStoreDropExpectedAt:
        TimeRow(rows, before.GetStoreDropExpectedAt(), after.GetStoreDropExpectedAt());
        break;
    case TEvent::ochenDropInfo:
        DropRow(rows, before, after, AMainAddressType);
        break;
    case TEvent::ochenChargeInfo:
        ChargeRows(rows, before, after);
        break;
    case TEvent::ochenProductInfo:
        // A product change that leaves the amount to pay unchanged adds no row.
        if (before.GetActualPayPrice() != after.GetActualPayPrice())
            rows.push_back({HistoryAmount(before.GetActualPayPrice()),
                            HistoryAmount(after.GetActualPayPrice())});
        break;
    case TEvent::ochenPaymentInfo:
        PaymentRows(rows, before, after, deliveryEditor);
        if (deliveryEditor)
            view.TitleKey += QStringLiteral("_FOR_DELIVERYAGENCY");
        break;
    case TEvent::ochenMemoInfo:
        MemoRow(rows, before, after, AOrderAgencyId);
        break;
    case TEvent::ochenPhoneInfo:
        if (PhoneRows(rows, before, after))
            view.TitleKey += QStringLiteral("_FOR_RECEIVER");
        break;
    case TEvent::ochenChangeOrderToReservation:
        // The left side is a fixed waiting text instead of an old value, and the right one names
        // the new wished drop time in full.
        if (before.GetDropWishAt() != after.GetDropWishAt())
            rows.push_back({HistoryText("text.Orders.CurrentOrders.WaitingAllocationRider"),
                            FormatLocaleTexts(HistorySubTitle("changeOrderToReservation"),
                                              {HistoryFullTime(after.GetDropWishAt())})});
        break;
    case TEvent::ochenChangeDeliveryToSelf:
        // The change of cancel type decides whether there is a row, but the time shown is that of
        // the entry itself.
        if (before.GetCancelType() != after.GetCancelType())
            rows.push_back({HistoryText("text.Orders.CurrentOrders.WaitingAllocationRider"),
                            FormatLocaleTexts(HistorySubTitle("changeDeliveryToSelf"),
                                              {HistoryFullTime(AEntry.GetCreatedAt())})});
        break;
    // Adds no rows, yet the time, title and editor are still filled in. Without a default label a
    // compiler can warn about an event name that has no case.
    case TEvent::ochenNone:
        break;
    }

    switch (editor) {
    case TEditor::ohetDevUserDeliveryAgency: {
        const TDeliveryAgency *agency =
            DeliveryAgencies().GetDeliveryAgency(AEntry.GetDeliveryAgencyId());
        view.ShowAgency = true;
        // Set for this editor type only, which tells a delivery agency's LogoIndex from an order
        // agency's, as the two come from different lists.
        view.DeliveryLogo = true;
        // An agency that is not found gives -1; the name is unaffected, since it comes from the
        // entry and not from the agency.
        view.LogoIndex = agency != nullptr ? agency->ImageIndex() : -1;
        view.AgencyName = AEntry.GetEditorName();
        break;
    }
    case TEditor::ohetDevUserOrderAgency: {
        const TOrderAgency *agency = OrderAgencies().GetOrderAgency(AEntry.GetOrderAgencyId());
        view.ShowAgency = true;
        view.LogoIndex = agency != nullptr ? agency->ImageIndex() : -1;
        view.AgencyName = AEntry.GetEditorName();
        break;
    }
    default:
        break;
    }
    // One pattern for the store, admin and system editors; just the name put into it differs.
    const QString byStore = HistoryText("text.Orders.Commons.orderHistoryEditorByStoreAndAdmin");
    switch (editor) {
    case TEditor::ohetStoreUser:
        view.EditorText = FormatLocaleTexts(byStore, {AEntry.GetEditorName()});
        break;
    // Shows a fixed text for an admin, so the editor name stored in the entry does not appear.
    case TEditor::ohetAdminUser:
        view.EditorText =
            FormatLocaleTexts(byStore, {HistoryText("text.Orders.Commons.adminName")});
        break;
    case TEditor::ohetIntegernalSystem:
        view.EditorText =
            FormatLocaleTexts(byStore, {HistoryText("text.Orders.Commons.systemName")});
        break;
    // Takes in both agency editors, which show their name here as well as in AgencyName.
    default:
        view.EditorText = FormatLocaleTexts(HistoryText("text.Orders.Commons.orderHistoryEditor"),
                                            {AEntry.GetEditorName()});
        break;
    }
    return view;
}
