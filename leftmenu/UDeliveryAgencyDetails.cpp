/*
 * Turns the data of one agency store into finished texts and flags, so that showing them needs no
 * further decisions. BuildAgencyDetailView fills one view from top to bottom: the agency, then
 * either the deposit error or the delivery state with the deposit, then the contact lines.
 * ExtraChargeLines works separately on a delivery condition: it first merges the charges by type,
 * then words each merged item. Neither function keeps state between calls.
 */
#include "UDeliveryAgencyDetails.h"

#include "UDeliveryAgencies.h"
#include "UDeliveryAgencyStores.h"
#include "UDeliveryConditions.h"
#include "UEnumWire.h"
#include "UExtraChargeSummary.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UStoreDeposits.h"
#include "UStringUtils.h"

namespace {

const QString kDetailMarvento = QStringLiteral("marvento");

QString Text(const char *AKey)
{
    return LocaleText(QLatin1String(AKey));
}

} // namespace

TAgencyDetailView BuildAgencyDetailView(const TDeliveryAgencyStore &AStore, bool AIsRoadShop)
{
    TAgencyDetailView view;
    // An id without a catalogue entry gives null: the name then stays empty, the logo index keeps
    // its default of -1, and the rest of the view is still built.
    const TDeliveryAgency *agency =
        DeliveryAgencies().FromDeliveryAgencyId(AStore.GetDeliveryAgencyId());
    if (agency != nullptr) {
        view.AgencyName = agency->AgencyName();
        view.LogoIndex = agency->ImageIndex();
    }
    const TStoreDeposit &deposit = AStore.StoreDeposit();
    const TDeliveryCondition &condition = AStore.DeliveryCondition();
    if (deposit.IsError()) {
        view.DepositError = true;
    } else {
        if (condition.GetIsDeliveryPossible()) {
            // A delay of 0 or less counts as no delay, and DelayText is then left empty.
            view.ShowDelay = condition.GetDelayTime() > 0;
            if (view.ShowDelay)
                view.DelayText = FormatLocaleTexts(Text("formats.delayed"),
                                                   {QString::number(condition.GetDelayTime())});
        } else {
            view.ShowStop = true;
            const QString prefix = QStringLiteral(
                "messages.delivery-agency-status.desc-delivery-agency-sentence-reason.");
            // The reason is the server's code: only a code with a text of its own is shown.
            view.NotPossibleText = LocaleTextWithCode(prefix, condition.GetReason());
            // An empty result means the code has no text of its own, so the general ETC text is
            // used and the reason's section has something to show.
            if (view.NotPossibleText.isEmpty())
                view.NotPossibleText = LocaleText(prefix + QStringLiteral("ETC"));
        }
        view.ShowDeposit = true;
        view.DepositAmount = CurrencyText(deposit.GetDeposit());
        view.ShowAccount = !deposit.GetAccountNumber().isEmpty();
        if (view.ShowAccount)
            view.AccountText = Text("text.Commons.DepositBankAccount") + QStringLiteral(" : ")
                               + deposit.GetBank() + QLatin1Char(' ') + deposit.GetAccountNumber();
    }
    view.ShowConditions = condition.extraCharges().Count() > 0;
    const QString phone =
        StringUtil().AsSeparatedPhoneNumber(agency ? agency->GetDeliveryAgencyPhone() : QString());
    // The caption is picked by the store's agency id, not by the catalogue entry, so it doesn't
    // depend on the lookup above. Without an entry the number is formatted from an empty string.
    view.CustomerCenterText =
        FormatLocaleTexts(AStore.GetDeliveryAgencyId() == kDetailMarvento
                              ? Text("text.Commons.MarventoContactCenter")
                              : Text("text.Orders.CurrentOrders.DescCustomerCenterOnlyNumber"),
                          {phone});
    const QString hub = AStore.DeliveryAgencyCallCenterHubPhone().GetCallCenterHubPhone();
    view.ShowHubPhone = AIsRoadShop && !hub.isEmpty();
    if (view.ShowHubPhone)
        view.HubPhoneText =
            FormatLocaleTexts(Text("text.Orders.CurrentOrders.descCustomerCenterByRoadShop"),
                              {StringUtil().AsSeparatedPhoneNumber(hub)});
    return view;
}

std::vector<TExtraChargeText> ExtraChargeLines(const TDeliveryCondition &ACondition)
{
    std::vector<TExtraChargeText> lines;
    if (ACondition.IsApplyingSettingExtraCharge())
        lines.push_back({TExtraChargeType::ectNone,
                         QStringLiteral("- ") + Text("messages.extraCharges.SETTING"),
                         Text("text.Commons.Applying")});
    TExtraChargeSummary summary;
    for (const TDeliveryExtraCharge *charge : ACondition.extraCharges()) {
        const TExtraChargeDataType kind = charge->GetDataType();
        // Other kinds are skipped before an item is looked up or added, so they can't leave a line
        // without an amount.
        if (kind != TExtraChargeDataType::ecdtFixed && kind != TExtraChargeDataType::ecdtRate)
            continue;
        TExtraChargeSummaryItem *item =
            summary.GetExtraChargeSummaryItemByChargeType(charge->GetChargeType());
        // The first charge of a type adds its item, and the other kind later fills the second
        // field of that same item. A fixed 500 and then a rate of 10 for one type end as one item
        // with Charge 500 and Rate 10.
        if (item == nullptr) {
            item = summary.Add(new TExtraChargeSummaryItem());
            item->ApplyType = TExtraChargeApplyType::ecatAddition;
            item->ChargeType = charge->GetChargeType();
        }
        if (kind == TExtraChargeDataType::ecdtFixed)
            item->Charge = static_cast<int>(charge->GetCharge());
        else
            item->Rate = static_cast<int>(charge->GetCharge());
    }
    for (const TExtraChargeSummaryItem *item : summary) {
        const QString currency =
            FormatLocaleTexts(Text("formats.currencyWithoutSpace"), {GroupedDigits(item->Charge)});
        const QString percent =
            FormatLocaleTexts(Text("formats.percent"), {QString::number(item->Rate)});
        // Stays empty when the charge is below 1 and the rate is not above 0; the line is still
        // added, with its title alone.
        QString amount;
        if (item->Charge >= 1 && item->Rate > 0)
            amount = currency + QStringLiteral(", ") + percent;
        else if (item->Rate > 0)
            amount = percent;
        else if (item->Charge >= 1)
            amount = currency;
        lines.push_back({item->ChargeType,
                         QStringLiteral("- ")
                             + LocaleText(QStringLiteral("messages.extraCharges.")
                                          + EnumToWire(item->ChargeType)),
                         amount});
    }
    return lines;
}
