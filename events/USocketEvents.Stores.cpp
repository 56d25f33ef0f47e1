// The events of the "STORE_INFO", "NOTICE" and "CLIENT_MESSAGE" namespaces: the agencies' state
// as it concerns the store, the store's and the user's approval, changes of the store and its
// order-platform links, new program versions and notices, and the sync messages of the store's
// other PCs.

#include "USocketEvents.h"

#include "UDeliveryAgencies.h"
#include "UDeliveryAgencyStores.h"
#include "UExtraChargeSummary.h"
#include "UFendixFormBases.h"
#include "UFrmPopupMessage.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UNoticePresentations.h"
#include "USystemUtils.h"
#include "UWindowMessageQueue.h"

#include <QByteArray>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

QString StoreText(const char *AKey)
{
    return LocaleText(QString::fromLatin1(AKey));
}

QString StoreFormat(const char *AKey, const QStringList &AArguments)
{
    return FormatLocaleTexts(StoreText(AKey), AArguments);
}

// An agency missing from the list gives an empty name, and the alarm titles are then formatted
// with that.
QString AgencyNameOf(const QString &AAgencyId)
{
    const TDeliveryAgency *agency = DeliveryAgencies().GetDeliveryAgency(AAgencyId);
    return agency ? agency->AgencyName() : QString();
}

// Builds an alarm that leads to the agency. The agency id becomes the Identifier, and the handlers
// below pass the same pair of alarm id and agency id to RemoveAlarm when the opposite state sets
// in, so both have to be kept in step.
TAlarmParams AgencyAlarm(const char *AAlarmId, TAlarmType AType, const QString &ATitle,
                         const QString &AText, const QString &AAgencyId, TSoundEffectType ASound)
{
    TAlarmParams alarm;
    alarm.AlarmId = QString::fromLatin1(AAlarmId);
    alarm.AlarmType = AType;
    alarm.Title = ATitle;
    alarm.Text = AText;
    alarm.ActionMessage = UmShowDeliveryAgency::Id;
    alarm.Identifier = AAgencyId;
    alarm.SoundType = ASound;
    return alarm;
}

// An element's member as sent, null included ("null" is its text then).
QString RawText(const TJsonPayload &AObject, const char *AKey)
{
    // An absent member gives an empty text, which is not the same as the "null" of a member that
    // was sent as null.
    const std::optional<TJsonPayload> value = AObject.Find(AKey);
    return value ? value->GetText() : QString();
}

// An absent member counts as 0, but one that is present must be a whole number: 1500.0 gives 1500,
// while null, a text, 0.5 and 3000000000 throw.
int RawInteger(const TJsonPayload &AObject, const char *AKey)
{
    const std::optional<TJsonPayload> value = AObject.Find(AKey);
    if (!value)
        return 0;
    const double number = value->IsNumber() ? value->GetDouble() : 0;
    // The range is tested before the cast, as converting a double outside the range of int is
    // undefined behaviour. The bound is the same on both sides, so -2147483648 is refused too.
    if (!value->IsNumber() || !std::isfinite(number) || number != std::trunc(number)
        || std::fabs(number) > 2147483647.0)
        throw std::runtime_error(std::string(AKey) + " of an extra charge is not an integer");
    return static_cast<int>(number);
}

// The summary of an extra-charge event: one item per additional charge type, and one for the
// store's own setting charge.
void BuildExtraChargeSummary(const TJsonPayload &ACharges, TExtraChargeSummary &ASummary)
{
    // Several elements can describe one charge, so an item is looked up before one is added.
    // Elements that are not objects are skipped.
    for (const TJsonPayload &element : ACharges.Elements()) {
        if (!element.IsObject())
            continue;
        const QString dataType = RawText(element, "dataType");
        const QString type = RawText(element, "type");
        const QString status = RawText(element, "status");
        // Read for an element of data type "none" as well, although its amount is not used; a
        // malformed charge anywhere in the list therefore ends the whole event through the
        // exception.
        const int charge = RawInteger(element, "charge");
        const bool on = status.toLower() == QLatin1String("on");
        const TExtraChargeType chargeType = TExtraChargeSummary::GetTypeFromString(type);
        // This comparison ignores case, while FIXED and RATE below have to match exactly. Another
        // data type leaves an item whose amounts and status are not touched.
        if (dataType.toLower() != QLatin1String("none")) {
            // Elements of one charge type share an item: FIXED 1000 and RATE 10 of the same type
            // end as one item with Charge 1000 and Rate 10.
            TExtraChargeSummaryItem *item =
                ASummary.GetExtraChargeSummaryItemByChargeType(chargeType);
            if (!item) {
                item = ASummary.Add(new TExtraChargeSummaryItem);
                item->ApplyType = TExtraChargeApplyType::ecatAddition;
                item->ChargeType = chargeType;
            }
            if (dataType == QLatin1String("FIXED")) {
                item->Charge = charge;
                // An item once on stays on: a fixed part that is off does not switch off a rate
                // that is on, in whichever order the two arrive.
                item->Status = item->Status || on;
            } else if (dataType == QLatin1String("RATE")) {
                item->Rate = charge;
                item->Status = item->Status || on;
            }
        } else {
            // One item holds the setting charge. Its ChargeType comes from the element that
            // created it, while the status is overwritten each time, so the last such element
            // decides.
            TExtraChargeSummaryItem *item =
                ASummary.GetExtraChargeSummaryItemByApplyType(TExtraChargeApplyType::ecatSetting);
            if (!item) {
                item = ASummary.Add(new TExtraChargeSummaryItem);
                item->ApplyType = TExtraChargeApplyType::ecatSetting;
                item->ChargeType = chargeType;
            }
            // The setting charge is told as on or off only, so no amount or rate is kept for it.
            item->Charge = 0;
            item->Rate = 0;
            item->Status = on;
        }
    }
}

// What the event does to the agency's charges, against the charges the store had before.
TExtraChargeChangeType ExtraChargeChange(TExtraChargeSummary &ASummary,
                                         const TDeliveryExtraCharges &AExisting)
{
    // Every item gets its own change first, as the summary's ChangeType() is asked for after the
    // loop.
    for (TExtraChargeSummaryItem *item : ASummary) {
        const bool setting = item->ApplyType == TExtraChargeApplyType::ecatSetting;
        // The two kinds are looked up separately, so a setting charge in the contract does not
        // make a first addition a change at this step; the last test of the function deals with
        // that.
        const TDeliveryExtraCharge *existing =
            setting ? AExisting.SettingCharge()
                    : AExisting.GetAdditionExtraCharge(item->ChargeType);
        // Off is a clear even where the store had no such charge. On is a change over an existing
        // charge and an application otherwise.
        item->ChangeType = !item->Status ? TExtraChargeChangeType::ecctClear
                           : existing    ? TExtraChargeChangeType::ecctChange
                                         : TExtraChargeChangeType::ecctApply;
    }
    TExtraChargeChangeType change = ASummary.ChangeType();
    const TExtraChargeSummaryItem *settingItem =
        ASummary.GetExtraChargeSummaryItemByApplyType(TExtraChargeApplyType::ecatSetting);
    const TExtraChargeSummaryItem *additionItem =
        ASummary.GetExtraChargeSummaryItemByApplyType(TExtraChargeApplyType::ecatAddition);
    // Take a store with a setting charge and an addition. An event that turns off the addition
    // alone is a change, as the setting charge goes on; one that turns off both stays a clear.
    if (change == TExtraChargeChangeType::ecctClear) {
        // A clear that leaves the other kind of charge running is a change.
        for (const TDeliveryExtraCharge *charge : AExisting) {
            // An existing charge with a data type is an addition, and here the question is whether
            // the setting charge outlives the clear. One of ecdtNone is the setting charge, and
            // the branch below asks the same about the additions.
            if (charge->GetDataType() != TExtraChargeDataType::ecdtNone) {
                if (additionItem && !additionItem->Status && AExisting.SettingCharge())
                    change = settingItem && !settingItem->Status
                                 ? TExtraChargeChangeType::ecctClear
                                 : TExtraChargeChangeType::ecctChange;
            } else if (settingItem && !settingItem->Status && AExisting.HasAdditionCharge()) {
                change = additionItem && !additionItem->Status ? TExtraChargeChangeType::ecctClear
                                                               : TExtraChargeChangeType::ecctChange;
            }
        }
    }
    // For a store that already has a charge of either kind, a further one is not told as newly
    // applied: with a setting charge in the contract, a first addition turns from an application
    // into a change.
    if (change == TExtraChargeChangeType::ecctApply && AExisting.Count() > 0)
        change = TExtraChargeChangeType::ecctChange;
    return change;
}

// The alarm's text: the setting charge's state, then each additional charge with its amount or
// rate.
QString ExtraChargeText(const TExtraChargeSummary &ASummary)
{
    QString settingPart;
    // No setting item means the event said nothing about that charge, and the text then leaves it
    // out instead of calling it disabled.
    if (const TExtraChargeSummaryItem *setting =
            ASummary.GetExtraChargeSummaryItemByApplyType(TExtraChargeApplyType::ecatSetting))
        settingPart =
            StoreText(setting->Status ? "messages.extraCharges.enabledSettingExtraCharge"
                                      : "messages.extraCharges.disabledSettingExtraCharge");
    QString additionPart;
    for (const TExtraChargeSummaryItem *item : ASummary) {
        if (item->ApplyType != TExtraChargeApplyType::ecatAddition)
            continue;
        const QString label =
            LocaleText(QStringLiteral("messages.extraCharges.") + EnumToWire(item->ChargeType));
        const QString currency = AmountText(QStringLiteral("formats.currencyWithoutSpace"),
                                            {static_cast<std::int64_t>(item->Charge)});
        const QString percent = StoreFormat("formats.percent", {QString::number(item->Rate)});
        // Each part brings its own leading ", ", so the loop need not know which one is first;
        // remove(0, 2) after it turns ", A, B" into "A, B" and does nothing to an empty text.
        additionPart += QStringLiteral(", ");
        // Charge and rate are whole numbers, so "at least 1" and "above 0" are the same test. 1000
        // with 10 shows both, 1000 with 0 the amount alone, 0 with 10 the rate alone; with
        // neither, a fixed text without the label is used.
        if (item->Charge >= 1 && item->Rate >= 1)
            additionPart += label + QStringLiteral(" (") + currency + QStringLiteral(", ") + percent
                            + QLatin1Char(')');
        else if (item->Charge > 0)
            additionPart += label + QStringLiteral(" (") + currency + QLatin1Char(')');
        else if (item->Rate > 0)
            additionPart += label + QStringLiteral(" (") + percent + QLatin1Char(')');
        else
            additionPart += StoreText("messages.extraCharges.disabledAdditionExtraCharge");
    }
    additionPart.remove(0, 2);
    // The comma goes in only between two parts that both have text. With one missing the other
    // stands alone, and with both missing the result is empty.
    if (!settingPart.isEmpty() && !additionPart.isEmpty())
        return settingPart + QStringLiteral(", ") + additionPart;
    return settingPart.isEmpty() ? additionPart : settingPart;
}

} // namespace

// ---- Agencies ---------------------------------------------------------------------------------

void TSocketEvent::DeliveryAgencyDelivery(TEventPayload &APayload, bool AEnable)
{
    const QString agencyId = APayload.Text("deliveryAgencyId");
    // The reason is read only for a closing; nothing shown for an opening depends on it.
    const QString reason = AEnable ? QString() : APayload.Text("reason");
    if (!IsAgencyOfStore(agencyId))
        return;
    const QString name = AgencyNameOf(agencyId);
    // The alarm of the opposite state is taken down first, so that "opened" and "closed" do not
    // stand side by side for one agency.
    RemoveAlarm(AEnable ? QStringLiteral("ALARMID_DELIVERY_AGENCY_CLOSED")
                        : QStringLiteral("ALARMID_DELIVERY_AGENCY_OPENED"),
                agencyId);
    if (AEnable) {
        Alarm(AgencyAlarm(
            "ALARMID_DELIVERY_AGENCY_OPENED", TAlarmType::atInfo,
            StoreFormat("messages.delivery-agency-status.title-delivery-agency-enable", {name}),
            StoreFormat("messages.delivery-agency-status.desc-delivery-agency-enable", {name}),
            agencyId, TSoundEffectType::sftDeliveryOperationResumed));
    } else {
        QString text;
        // A reason picks its own text by key. DELIVERY_DISABLED is not looked up and takes the
        // general text; so do an empty reason and one the locale files have no text for, through
        // the test below.
        if (reason != QLatin1String("DELIVERY_DISABLED"))
            text = LocaleText(
                QStringLiteral("messages.delivery-agency-status.desc-delivery-agency-reason.")
                + reason);
        if (reason.isEmpty() || text.isEmpty())
            text =
                StoreFormat("messages.delivery-agency-status.desc-delivery-agency-disable", {name});
        Alarm(AgencyAlarm(
            "ALARMID_DELIVERY_AGENCY_CLOSED", TAlarmType::atWarning,
            StoreFormat("messages.delivery-agency-status.title-delivery-agency-disable", {name}),
            text, agencyId, TSoundEffectType::sftDeliveryOperationStopped));
    }
    WidgetMessage(AEnable ? TWidgetMessageType::wmtDeliveryAgencyEnable
                          : TWidgetMessageType::wmtDeliveryAgencyDisable,
                  0);
    RefreshLeftMenu(true, false);
    // The windows are addressed by class name as text. Renaming one of these forms still compiles,
    // so this list has to be changed along with it.
    UmRefreshPopups popups;
    popups.ClassNames = {QStringLiteral("TFrmModifyOrderByAgency"),
                         QStringLiteral("TFrmChangeDelivery"),
                         QStringLiteral("TFrmRequestDelivery"), QStringLiteral("TFrmAcceptOrder")};
    WindowMessages::Send(popups);
    UmShowCreateOrders createOrders;
    createOrders.MoveToSelectedPage = true;
    WindowMessages::Send(createOrders);
    WindowMessages::Send(UmRefreshModifyOrder());
}

void TSocketEvent::DeliveryAgencyDeliveryEnable(TEventPayload &APayload)
{
    DeliveryAgencyDelivery(APayload, true);
}

void TSocketEvent::DeliveryAgencyDeliveryDisable(TEventPayload &APayload)
{
    DeliveryAgencyDelivery(APayload, false);
}

void TSocketEvent::StoreDepositUpdate(TEventPayload &APayload)
{
    const QString agencyId = APayload.Text("deliveryAgencyId");
    const int added = APayload.Integer("addedDeposit");
    if (!IsAgencyOfStore(agencyId))
        return;
    // An amount of 0 or less raises no alarm, yet the left menu is refreshed all the same. The
    // agency id must not be empty here, as it forms the end of the locale key for the deposit's
    // name.
    if (added > 0 && !agencyId.isEmpty()) {
        // Null for an agency that is not in the list; the text is then built with an empty name.
        const TDeliveryAgency *agency = DeliveryAgencies().GetDeliveryAgency(agencyId);
        TAlarmParams alarm = AgencyAlarm(
            "ALARMID_DELIVERY_AGENCY_MADE_DEPOSIT", TAlarmType::atInfo,
            StoreFormat(
                "text.Commons.TitleStoreDepositAdded",
                {LocaleText(QStringLiteral("agencies.deliveryAgencies.depositNames.") + agencyId)}),
            FormatLocaleTexts(
                StoreText("text.Commons.DescStoreDepositAdded"),
                {agency ? agency->GetDeliveryAgencyName() : QString(), GroupedDigits(added)}),
            agencyId, TSoundEffectType::sftAlarm);
        Alarm(std::move(alarm));
    }
    RefreshLeftMenu(false, true);
}

void TSocketEvent::ExtraChargeChanged(TEventPayload &APayload)
{
    const QString agencyId = APayload.Text("deliveryAgencyId");
    const std::optional<TJsonPayload> charges = APayload.Value("extraCharges");
    // Tested before the summary is built, so an event about an agency the store does not have
    // cannot fail on a malformed charge.
    if (!IsAgencyOfStore(agencyId) || !charges)
        return;
    TExtraChargeSummary summary;
    BuildExtraChargeSummary(*charges, summary);
    const TDeliveryAgencyStore *contract = FContext.AgencyContract(agencyId);
    // Possible only while no store is current: nothing to compare with, nothing to tell.
    if (!contract)
        return;
    // The contract's charges stand for the state before the event. The call also writes ChangeType
    // into the summary's items, so it is more than a question.
    const TExtraChargeChangeType change =
        ExtraChargeChange(summary, contract->DeliveryCondition().extraCharges());
    const QString name = AgencyNameOf(agencyId);
    // Filled by hand and not through AgencyAlarm, because this alarm leads to the notices and its
    // Identifier is not the agency id.
    TAlarmParams alarm;
    // The starting value is the one for a clear; only the other branch below replaces it.
    TWidgetMessageType widget = TWidgetMessageType::wmtClearExtracharge;
    if (change == TExtraChargeChangeType::ecctClear) {
        alarm.AlarmId = QStringLiteral("ALARMID_DELIVERY_AGENCY_EXTRA_CHARGE_DISMISSED");
        alarm.AlarmType = TAlarmType::atInfo;
        alarm.Title = StoreFormat("messages.extraCharges.titleExtraChargeDismissed", {name});
        alarm.Text = StoreText("messages.extraCharges.descExtraChargeDismissed");
    } else {
        // Whatever is neither a clear nor an application is told as a change, in the alarm as well
        // as in the widget.
        const bool applied = change == TExtraChargeChangeType::ecctApply;
        alarm.AlarmId = applied ? QStringLiteral("ALARMID_DELIVERY_AGENCY_EXTRA_CHARGE_APPLIED")
                                : QStringLiteral("ALARMID_DELIVERY_AGENCY_EXTRA_CHARGE_CHANGED");
        alarm.AlarmType = TAlarmType::atWarning;
        alarm.Title = StoreFormat(applied ? "messages.extraCharges.titleExtraChargeApplied"
                                          : "messages.extraCharges.titleExtraChargeChanged",
                                  {name});
        alarm.Text = ExtraChargeText(summary);
        widget = applied ? TWidgetMessageType::wmtExecuteExtracharge
                         : TWidgetMessageType::wmtChangeExtracharge;
    }
    alarm.ActionMessage = UmShowNotice::Id;
    alarm.Identifier = QStringLiteral("1");
    alarm.SoundType = TSoundEffectType::sftAlarm;
    Alarm(std::move(alarm));
    WidgetMessage(widget, 0);
    RefreshLeftMenu(true, false);
}

void TSocketEvent::DelayTimeChanged(TEventPayload &APayload)
{
    const QString agencyId = APayload.Text("deliveryAgencyId");
    const int delay = APayload.Integer("delayTime");
    if (FContext.CurrentStoreId() == 0)
        return;
    const TDeliveryAgencyStore *contract = FContext.AgencyContract(agencyId);
    if (!contract)
        return;
    // The contract may still hold the delay from before an earlier event. FDelaysTold therefore
    // keeps, for each agency, the last delay an event set and what the contract read at that
    // moment. While the contract still reads the same, the delay from the event counts as the old
    // one; once it reads differently, the contract's own value does.
    const int read = contract->DeliveryCondition().GetDelayTime();
    int old = read;
    if (const auto told = FDelaysTold.constFind(agencyId);
        told != FDelaysTold.cend() && told->Read == read)
        old = told->Set;
    // With the contract at 0, an event of 10 stores {0, 10} and raises the alarm. The same event
    // again finds 10 as the old delay and stops at the next test. An event of 0 then clears the
    // delay, although the contract still reads 0.
    FDelaysTold.insert(agencyId, {read, delay});
    if (old == delay)
        return;
    const QString name = AgencyNameOf(agencyId);
    // Equal values are gone by now, so the other branch is reached only when a positive delay
    // drops to 0. Going from 0 to 10 and from 10 to 20 both announce a delay.
    if (old <= 0 || delay != 0) {
        // The opposite alarm is taken down before the new one is raised, as for the opening and
        // closing of an agency.
        RemoveAlarm(QStringLiteral("ALARMID_DELIVERY_AGENCY_DELAY_DISABLE"), agencyId);
        Alarm(AgencyAlarm("ALARMID_DELIVERY_AGENCY_DELAY_ENABLE", TAlarmType::atWarning,
                          StoreFormat("formats.DelayEnabled", {name, QString::number(delay)}),
                          StoreFormat("formats.DelayTime", {QString::number(delay)}), agencyId,
                          TSoundEffectType::sftDeliveryDelayTimeApplied));
        WidgetMessage(TWidgetMessageType::wmtDelayExecute, 0, delay);
    } else {
        RemoveAlarm(QStringLiteral("ALARMID_DELIVERY_AGENCY_DELAY_ENABLE"), agencyId);
        Alarm(AgencyAlarm("ALARMID_DELIVERY_AGENCY_DELAY_DISABLE", TAlarmType::atInfo,
                          StoreFormat("formats.DelayDisabled", {name}), QString(), agencyId,
                          TSoundEffectType::sftDeliveryDelayTimeRemoved));
        WidgetMessage(TWidgetMessageType::wmtDelayClear, 0, 0);
    }
    RefreshLeftMenu(true, false);
}

void TSocketEvent::WithdrawalStatusChanged(TEventPayload &APayload)
{
    const bool success = APayload.Boolean("isSuccess");
    const QString agencyId = APayload.Text("deliveryAgencyId");
    const double amount = APayload.Amount("withdrawalAmount");
    const QString name = AgencyNameOf(agencyId);
    const QString money = AmountText(QStringLiteral("formats.currency"), {std::llround(amount)});
    // Success and failure share one alarm id; the type, the title and the text follow the result.
    Alarm(AgencyAlarm(
        "ALARMID_DELIVERY_AGENCY_WITHDRAW_RESULT",
        success ? TAlarmType::atInfo : TAlarmType::atWarning,
        StoreFormat(success ? "formats.WithdrawResultSuccess" : "formats.WithdrawResultFail",
                    {name}),
        StoreFormat(success ? "formats.WithdrawAmountResultSuccess"
                            : "formats.WithdrawAmountResultFail",
                    {money}),
        agencyId, TSoundEffectType::sftAlarm));
    RefreshLeftMenu(false, true);
}

// ---- The store and its users ------------------------------------------------------------------

void TSocketEvent::StoreAppove(TEventPayload &APayload)
{
    const int storeId = APayload.Integer("storeId");
    // The test for a positive id matters while no store is current: CurrentStoreId() is 0 then,
    // and a payload with store 0 would match it.
    if (storeId <= 0 || storeId != FContext.CurrentStoreId())
        return;
    Toast(QStringLiteral("text.Stores.Commons.StoreApproved"), false);
    // Switching to the store that is already current reads it again, now approved. A result of 0
    // closes the program.
    if (SwitchStore(storeId, QStringLiteral("STORE_APPROVE")) == 0)
        WindowMessages::Send(UmCloseApplication());
}

// Common end of StoreReject and StoreUserReject. Nothing is checked here, so a caller must first
// make sure that the rejection concerns the current store.
void TSocketEvent::StoreRejected()
{
    WindowMessages::Send(UmCloseChildForms());
    // Only the popup is held back for a repeated event; closing the child windows, reading the
    // store again and opening the store management are done each time.
    if (!FRepeated)
        if (TFendixFormBase *main = TFendixFormBase::MainForm())
            TFrmPopupMessage::ShowPopup(main, nullptr, StoreText("text.Commons.TitleStoreRejected"),
                                        StoreText("text.Commons.DescStoreRejected"),
                                        TPopupMsgType::pmtInfo);
    // The return keeps the store management from being opened once the program has been told to
    // close.
    if (SwitchStore(FContext.CurrentStoreId(), QStringLiteral("a rejection")) == 0) {
        WindowMessages::Send(UmCloseApplication());
        return;
    }
    UmShowManageStores manage;
    manage.MainContentIdentifier = 0;
    WindowMessages::Send(manage);
}

void TSocketEvent::StoreReject(TEventPayload &APayload)
{
    const int storeId = APayload.Integer("storeId");
    const QString status = APayload.Text("status");
    // The status must be exactly REJECTED, case included. StoreAppove, in contrast, reads no
    // status at all.
    if (storeId <= 0 || storeId != FContext.CurrentStoreId() || status != QLatin1String("REJECTED"))
        return;
    StoreRejected();
}

void TSocketEvent::StoreInfoChanged(TEventPayload &APayload)
{
    // Re-reads the current store and keeps its rooms; another store's change, or one naming no
    // store, moves nothing.
    (void)SwitchStore(APayload.Integer("storeId"), QStringLiteral("STORE_INFO_CHANGED"));
}

void TSocketEvent::StoreUserAppove(TEventPayload &APayload)
{
    const int userId = APayload.Integer("userId");
    const int storeId = APayload.Integer("storeId");
    const QString status = APayload.Text("status");
    // Both ids must match, so the approval of another user of the same store changes nothing here.
    // The tests for positive ids keep a 0 in the payload from matching a user or store that is not
    // set.
    if (userId <= 0 || storeId <= 0 || userId != FContext.CurrentUserId()
        || storeId != FContext.CurrentStoreId())
        return;
    // Only the toast depends on the status; the store is read again whatever it says.
    if (status == QLatin1String("APPROVED"))
        Toast(QStringLiteral("text.Stores.Commons.storeUserApproved"), false);
    if (SwitchStore(storeId, QStringLiteral("STORE_USER_APPROVE")) == 0)
        WindowMessages::Send(UmCloseApplication());
}

void TSocketEvent::StoreUserReject(TEventPayload &APayload)
{
    const int userId = APayload.Integer("userId");
    const int storeId = APayload.Integer("storeId");
    const QString status = APayload.Text("status");
    // Here the status is part of the condition, unlike in StoreUserAppove: with a status other
    // than REJECTED the event has no effect.
    if (userId <= 0 || storeId <= 0 || userId != FContext.CurrentUserId()
        || storeId != FContext.CurrentStoreId() || status != QLatin1String("REJECTED"))
        return;
    StoreRejected();
}

void TSocketEvent::ClientApiKeyCreated(TEventPayload &APayload)
{
    UmAgencyMappingChanged changed;
    changed.OrderAgencyId = APayload.Text("orderAgencyId");
    (void)APayload.Text("orderAgencyStoreName");
    (void)APayload.Integer("orderAgencyStoreId");
    // The status is not taken from the payload: a created key is passed on as DONE, in the same
    // message that OrderAgencyStoreMappingStatusUpdate sends with the status it was given.
    changed.MappingStatus = QStringLiteral("DONE");
    WindowMessages::Send(changed);
}

void TSocketEvent::OrderAgencyStoreMappingStatusUpdate(TEventPayload &APayload)
{
    (void)APayload.Integer("storeId");
    UmAgencyMappingChanged changed;
    changed.OrderAgencyId = APayload.Text("orderAgencyId");
    changed.MappingStatus = APayload.Text("mappingStatus");
    WindowMessages::Send(changed);
}

// ---- Notices ----------------------------------------------------------------------------------

void TSocketEvent::ClientUpdate(TEventPayload &APayload)
{
    // Blanks around the version are cut off so that they play no part in the comparison.
    const QString version = APayload.Text("updatedVersion").trimmed();
    const bool force = APayload.Boolean("isForceUpdate");
    // Only a newer version is an update: an equal, older, empty or unreadable one is not.
    const std::optional<int> order = CompareVersions(version, FContext.ProgramVersion());
    // The missing result is tested first, as reading an empty optional through * is undefined
    // behaviour.
    if (!order || *order <= 0 || FRepeated)
        return;
    // A forced update goes straight to its own window and raises no alarm. An optional one only
    // raises an alarm, which leads to UmShowUpdates.
    if (force) {
        WindowMessages::Send(UmShowMandatoryUpdates());
        return;
    }
    TAlarmParams alarm;
    alarm.AlarmId = QStringLiteral("ALARMID_EXISTS_OPTIONAL_UPDATES");
    alarm.AlarmType = TAlarmType::atInfo;
    alarm.Title = StoreText("text.Commons.TitleUpdateExistsFormal");
    alarm.Text = StoreText("text.Commons.MustRestartApplication");
    alarm.ActionMessage = UmShowUpdates::Id;
    alarm.SoundType = TSoundEffectType::sftAlarm;
    Alarm(std::move(alarm));
}

void TSocketEvent::NoticeCreate(TEventPayload &APayload)
{
    // The notice is filled in completely before FRepeated is tested, so a repeated event has its
    // fields read just like the first one and only then stops.
    UmShowNotice notice;
    notice.NoticeId = APayload.Integer("noticeId");
    notice.NoticeType = NoticeTypeFromText(APayload.Text("type"));
    notice.Title = APayload.Text("title");
    notice.IsBannerNotice = APayload.Boolean("isBannerDisplay");
    notice.PublisherName = APayload.Text("publisherName");
    // A notice without a time is passed on with 0 and is not refused.
    notice.CreatedAt = APayload.Time("noticedAt").value_or(0);
    notice.PublisherType = PublisherTypeFromText(APayload.Text("publisherType"));
    // The HTML goes on as data; the notifications window shows it without scripts or loads.
    notice.ContentsHtml = APayload.Text("contentsHtml");
    notice.TabIndex = 0;
    if (FRepeated)
        return;
    // A banner published during service reaches the title bar's strip at once, not only at the
    // next store switch.
    if (notice.IsBannerNotice)
        WindowMessages::Send(UmRefreshBannerNotices());
    if (IsHubPublisher(notice.PublisherType)) {
        // Posted: the window runs modally until somebody closes it, and opened from inside this
        // handler it would hold back every live event after this one (new orders too) meanwhile.
        WindowMessages::Post(notice);
        // Ends here, so that a notice shown in its own window does not also raise the alarm
        // requested below.
        return;
    }
    // The request carries none of the notice's own fields, only the wish for an alarm about
    // something new. IsBannerNotice is false even for a banner, whose strip was already refreshed
    // above.
    UmRefreshNotices refresh;
    refresh.NoticeId = 0;
    refresh.IsBannerNotice = false;
    refresh.ShowAlarm = true;
    refresh.IsNewNotice = true;
    refresh.TabIndex = 0;
    WindowMessages::Send(refresh);
}

// ---- Sync messages ----------------------------------------------------------------------------

void TSocketEvent::SyncData(TEventPayload &APayload)
{
    const std::optional<TJsonPayload> name = APayload.Value("eventName");
    if (!name)
        return;
    const QString eventName = name->GetText();
    const double orderId = APayload.Id("orderId");
    const double deliveryId = APayload.Id("deliveryId");
    const int storeId = APayload.Integer("storeId");
    // Handled before the store test below, since SwitchStore itself leaves things alone when the
    // id is not that of the current store.
    if (eventName == QLatin1String("STORE_UPDATE_SUCCEED")) {
        (void)SwitchStore(storeId, QStringLiteral("a sync message"));
        return;
    }
    // Another store's PC never changes this board.
    if (FContext.CurrentStoreId() == 0 || (storeId != 0 && storeId != FContext.CurrentStoreId()))
        return;
    // From here on a store is current, and the message is either for it or names no store: with
    // store 7 current, 7 and 0 get this far and 8 does not.
    if (eventName == QLatin1String("SEND_RIDER_MESSAGE_SUCCEED")) {
        const std::optional<TJsonPayload> message = APayload.Value("message");
        const std::optional<TDateTime> createdAt = APayload.Time("createdAt");
        // An incomplete message throws before anything is sent to the window.
        if (!message || !createdAt)
            throw std::runtime_error("a rider message without its text or time");
        // The text arrives as Base64 over UTF-8, so it is first decoded to bytes and only then
        // read as characters.
        const QString text = QString::fromUtf8(
            QByteArray::fromBase64(QByteArray::fromStdString(std::string(message->GetString()))));
        UmRefreshPopups popups;
        popups.ClassNames = {QStringLiteral("TFrmShowRiderMessage")};
        // The entries are told apart by position alone, so their order and number must stay in
        // step with what TFrmShowRiderMessage reads.
        popups.Data = {orderId, deliveryId, 1, QString(), text, *createdAt};
        WindowMessages::Send(popups);
    } else if (eventName == QLatin1String("PACKING_ORDER_CREATE_SUCCEED")) {
        Refresh(orderId, 0, QString(), true, false, false);
    } else {
        // Every other event name ends here, unknown ones included, and has the named order read
        // again.
        Refresh(orderId, 0, QStringLiteral("order.gql"), true, true, false);
    }
}
