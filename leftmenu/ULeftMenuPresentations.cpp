/*
 * Turns store, agency and deposit data into what the left menu shows: which tabs are visible,
 * their count badges, the deposit alarms to add or remove, and the texts and heights of the agency
 * card. BuildAgencyCardView joins the hub, condition and deposit views, and the card's height is
 * the sum of theirs plus fixed parts, so a hidden section takes no room. A failed read during the
 * agency's maintenance time is presented as maintenance, not as a failure. DecideDepositAlarms
 * keeps no state: its caller must hand the two returned flags back at the next call.
 */
#include "ULeftMenuPresentations.h"

#include "UDeliveryAgencies.h"
#include "UDeliveryAgencyStores.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UStoreUsers.h"
#include "UStores.h"
#include "UUsers.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

const QString kPresentationMarvento = QStringLiteral("marvento");
const QString kPresentationQorvan = QStringLiteral("qorvan");

// The badge, design pixels.
constexpr double kBadgeLeftPx = 114;
constexpr double kBadgeHeightPx = 16;
constexpr double kBadgeNarrowWidthPx = 16;
constexpr double kBadgeWideWidthPx = 28;
constexpr double kBadgeCornerPx = 2; // an arc of diameter 4
constexpr int kBadgeFontPx = 12;
const QColor kBadgeColor(242, 13, 75);

} // namespace

// The row number is the tab index: LeftMenuTabsVisible lists its flags, and the picture collection
// its icons, in this same order, so a row cannot be moved alone.
const std::array<TLeftMenuTab, kLeftMenuTabCount> &LeftMenuTabs()
{
    static const std::array<TLeftMenuTab, kLeftMenuTabCount> tabs{{
        {TLeftMenuType::lmtCreateOrder, "text.Commons.LeftMenuCreateOrder",
         WindowMessageIds::UmShowCreateOrderMenu},
        {TLeftMenuType::lmtCurrentOrder, "text.Commons.LeftMenuCurrentOrder",
         WindowMessageIds::UmShowCurrentOrderMenu},
        {TLeftMenuType::lmtCompletedOrder, "text.Commons.LeftMenuCompletedOrder",
         WindowMessageIds::UmShowCompletedOrderMenu},
        {TLeftMenuType::lmtStoreDeposit, "text.Commons.LeftMenuStoreDeposit",
         WindowMessageIds::UmShowStoreDepositMenu},
        {TLeftMenuType::lmtSettings, "text.Commons.LeftMenuSettings",
         WindowMessageIds::UmShowSettingsMenu},
    }};
    return tabs;
}

// Gives -1 for a type without a row, so check before using the result as an index.
int LeftMenuTabIndex(TLeftMenuType AType)
{
    const auto &tabs = LeftMenuTabs();
    for (int i = 0; i < kLeftMenuTabCount; ++i) {
        if (tabs[static_cast<std::size_t>(i)].MenuType == AType)
            return i;
    }
    return -1;
}

std::array<bool, kLeftMenuTabCount> LeftMenuTabsVisible(bool AApproved, bool AHasDepositAgency)
{
    // One flag per row of LeftMenuTabs. An approved store without a deposit agency shows all but
    // the fourth tab; without approval only settings is left.
    return {AApproved, AApproved, AApproved, AApproved && AHasDepositAgency, true};
}

// Both the store itself and the user's link to it must be approved; a missing store or link counts
// as not approved.
bool IsCurrentStoreApproved()
{
    const TStore *store = CurrentUser()->CurrentStore();
    const TStoreUser *link = CurrentUser()->CurrentStoreUser();
    return store && link && store->GetStatus() == TStoresStatus::ssApproved
           && link->GetStatus() == TStoreUsersStatus::susApproved;
}

std::array<bool, kLeftMenuTabCount> LeftMenuTabsVisible()
{
    const TStore *store = CurrentUser()->CurrentStore();
    // Either of the two agencies is enough, whether or not it is the active one. Without a store
    // this is false, and so is the approval.
    const bool depositAgency =
        store
        && (store->DeliveryAgencyStores().GetDeliveryAgencyStore(kPresentationMarvento) != nullptr
            || store->DeliveryAgencyStores().GetDeliveryAgencyStore(kPresentationQorvan)
                   != nullptr);
    return LeftMenuTabsVisible(IsCurrentStoreApproved(), depositAgency);
}

// ---- Badges

int LeftMenuBadgeCount(int ATabIndex, int AAcceptableOrderCount, int ACreatingOrderCount)
{
    // Zero and negative counts both become 0, for which DrawLeftMenuBadge paints nothing.
    if (ATabIndex == LeftMenuTabIndex(TLeftMenuType::lmtCreateOrder))
        return ACreatingOrderCount >= 1 ? ACreatingOrderCount : 0;
    if (ATabIndex == LeftMenuTabIndex(TLeftMenuType::lmtCurrentOrder))
        return AAcceptableOrderCount > 0 ? AAcceptableOrderCount : 0;
    return 0;
}

QString LeftMenuBadgeText(int ACount)
{
    return ACount >= 100 ? QStringLiteral("99+") : QString::number(ACount);
}

QRectF LeftMenuBadgeRect(const QRectF &ATab, int ACount, double AScale)
{
    // Counts up to 9 get the 16 px square, larger ones 28 px, which also has to hold "99+". ATab
    // is already in scaled pixels; only the constants are multiplied by AScale.
    const double width = (ACount <= 9 ? kBadgeNarrowWidthPx : kBadgeWideWidthPx) * AScale;
    const double height = kBadgeHeightPx * AScale;
    // Centres the badge vertically: a tab 40 high at scale 1 puts it 12 below the tab's top.
    const double top = ATab.top() + ATab.height() / 2 - height / 2;
    return QRectF(ATab.left() + kBadgeLeftPx * AScale, top, width, height);
}

void DrawLeftMenuBadge(QPainter &APainter, const QRectF &ATab, int ACount, double AScale)
{
    if (ACount <= 0)
        return;
    const QRectF badge = LeftMenuBadgeRect(ATab, ACount, AScale);
    // The render hint, font and pen set below must not leak into the caller's painting.
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath shape;
    shape.addRoundedRect(badge, kBadgeCornerPx * AScale, kBadgeCornerPx * AScale);
    APainter.fillPath(shape, kBadgeColor);
    QFont font(QStringLiteral("Noto Sans CJK KR"));
    font.setWeight(QFont::Medium);
    // Qt needs a pixel size above zero, hence the floor of 1 for tiny scales. At 1.25 the size is
    // 15.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(kBadgeFontPx * AScale))));
    APainter.setFont(font);
    APainter.setPen(Qt::white);
    APainter.drawText(badge.translated(AScale, 0), Qt::AlignCenter, LeftMenuBadgeText(ACount));
    APainter.restore();
}

// ---- Deposit alarms

TDepositAlarmDecision DecideDepositAlarms(int ADeposit, int AUserAmount, bool AAlarmedDefaultAmount,
                                          bool AAlarmedUserSettingAmount)
{
    TDepositAlarmDecision decision;
    decision.AlarmedDefaultAmount = AAlarmedDefaultAmount;
    decision.AlarmedUserSettingAmount = AAlarmedUserSettingAmount;
    // The removal is requested on every call with enough deposit, even if no alarm was raised
    // before, so carrying it out must tolerate a missing alarm.
    if (ADeposit >= kMinimumDepositAmount) {
        decision.AlarmedDefaultAmount = false;
        decision.Actions.push_back(TDepositAlarmAction::daaRemoveDefault);
    }
    if (ADeposit >= AUserAmount) {
        decision.AlarmedUserSettingAmount = false;
        decision.Actions.push_back(TDepositAlarmAction::daaRemoveUserSetting);
    }
    // The default alarm takes precedence and marks the user-setting alarm as given too. If the
    // deposit then climbs above the minimum but stays under AUserAmount, the default alarm is
    // removed and no user-setting alarm follows; that one can come again only once the deposit has
    // reached AUserAmount.
    if (ADeposit < kMinimumDepositAmount && !decision.AlarmedDefaultAmount) {
        decision.AlarmedDefaultAmount = true;
        decision.AlarmedUserSettingAmount = true;
        decision.Actions.push_back(TDepositAlarmAction::daaAddDefault);
    } else if (ADeposit < AUserAmount && !decision.AlarmedUserSettingAmount) {
        decision.AlarmedUserSettingAmount = true;
        decision.Actions.push_back(TDepositAlarmAction::daaAddUserSetting);
    }
    return decision;
}

QString DepositAlarmId(TDepositAlarmAction AAction)
{
    switch (AAction) {
    // Adding and removing share one id per kind, so a removal names the alarm that the addition
    // put up.
    case TDepositAlarmAction::daaRemoveDefault:
    case TDepositAlarmAction::daaAddDefault:
        return QStringLiteral("ALARMID_DELIVERY_AGENCY_INSUFFICIENT_DEPOSIT_UNDER_10000");
    case TDepositAlarmAction::daaRemoveUserSetting:
    case TDepositAlarmAction::daaAddUserSetting:
        break;
    }
    return QStringLiteral("ALARMID_DELIVERY_AGENCY_INSUFFICIENT_DEPOSIT_UNDER_USER_SETTING");
}

// ---- Sections

int THubDrivingView::HeightPx() const
{
    return (ReadFailVisible ? kHubReadFailHeightPx : 0) + (StatusVisible ? kHubStatusHeightPx : 0);
}

int TDeliveryConditionView::HeightPx() const
{
    // Each panel brings its own gap: delay and extra charges together take twice the panel height
    // plus twice the gap.
    const int panels =
        (DisableVisible ? 1 : 0) + (DelayVisible ? 1 : 0) + (ExtraChargesVisible ? 1 : 0);
    return panels * (kConditionPanelHeightPx + kConditionPanelGapPx);
}

int TStoreDepositView::HeightPx() const
{
    return Text.isEmpty() ? 0 : kDepositLabelHeightPx;
}

int TAgencyCardView::HeightPx() const
{
    // The bottom padding applies only when the account row is absent.
    return kCardInfoHeightPx + Hub.HeightPx() + Condition.HeightPx() + Deposit.HeightPx()
           + (AccountVisible ? kCardAccountHeightPx : kCardNoAccountPaddingPx);
}

int AgencyCardLoadingHeightPx(bool AAccountVisible)
{
    // One fixed loading height stands in for the hub, condition and deposit sections, whose
    // contents are not known yet.
    return kCardInfoHeightPx + kCardLoadingHeightPx + (AAccountVisible ? kCardAccountHeightPx : 0);
}

THubDrivingView BuildHubDrivingView(const TDeliveryAgencyStore &AStore)
{
    THubDrivingView view;
    const TDeliveryCondition &condition = AStore.DeliveryCondition();
    if (condition.IsError()) {
        // In maintenance neither part is visible, so the section's height is 0;
        // BuildDeliveryConditionView gives the reason instead.
        view.ReadFailVisible = !AStore.IsMaintenanceTime();
        return view;
    }
    if (condition.hubDrivingStatus().GetEnabled()) {
        view.StatusVisible = true;
        view.WaitingCount = condition.hubDrivingStatus().watingCount();
        view.DrivingCount = condition.hubDrivingStatus().drivingCount();
    }
    return view;
}

TDeliveryConditionView BuildDeliveryConditionView(const TDeliveryAgencyStore &AStore)
{
    TDeliveryConditionView view;
    const TDeliveryCondition &condition = AStore.DeliveryCondition();
    if (condition.IsError()) {
        view.DisableVisible = true;
        view.DisableText =
            LocaleText(AStore.IsMaintenanceTime() ? QStringLiteral("text.Commons.MaintenanceTime")
                                                  : QStringLiteral("text.Commons.Error"));
        return view;
    }
    // Delay and extra charges are looked at only while delivery is possible, so the disable panel
    // never appears together with them.
    if (condition.GetIsDeliveryPossible()) {
        if (condition.GetDelayTime() > 0) {
            view.DelayVisible = true;
            view.DelayText = FormatLocaleTexts(LocaleText(QStringLiteral("formats.minutes")),
                                               {QString::number(condition.GetDelayTime())});
        }
        view.ExtraChargesVisible = condition.extraCharges().Count() > 0;
    } else {
        view.DisableVisible = true;
        view.DisableText = LocaleText(QStringLiteral("text.Commons.StopDelivery"));
    }
    return view;
}

TStoreDepositView BuildStoreDepositView(const TDeliveryAgencyStore &AStore, int AUserAmount)
{
    TStoreDepositView view;
    const TStoreDeposit &deposit = AStore.StoreDeposit();
    if (deposit.IsError()) {
        // In maintenance the text stays empty, which makes HeightPx 0 and drops the line.
        if (!AStore.IsMaintenanceTime())
            view.Text = LocaleText(QStringLiteral("text.Commons.FailStoreDepost"));
        view.StyleId = QStringLiteral("labels-body2-medium-grey");
        return view;
    }
    const int amount = deposit.GetDeposit();
    view.Text = CurrencyText(amount);
    // A positive AUserAmount replaces the minimum, even when it is lower: with 50000, a deposit of
    // 49999 is red and 50000 black. At 0 the minimum decides; a negative amount never gives red.
    const bool short_ =
        AUserAmount > 0 ? amount < AUserAmount : AUserAmount == 0 && amount < kMinimumDepositAmount;
    view.StyleId = short_ ? QStringLiteral("labels-body2-medium-red")
                          : QStringLiteral("labels-body2-medium-black");
    return view;
}

TAgencyCardView BuildAgencyCardView(const TDeliveryAgencyStore &AStore, int AUserAmount)
{
    TAgencyCardView view;
    // An id not found among the agencies leaves the logo and name at the view's defaults; the
    // other sections are still built.
    if (const TDeliveryAgency *agency =
            DeliveryAgencies().FromDeliveryAgencyId(AStore.GetDeliveryAgencyId())) {
        view.LogoIndex = agency->ImageIndex();
        view.AgencyName = agency->AgencyName();
    }
    view.Hub = BuildHubDrivingView(AStore);
    view.Condition = BuildDeliveryConditionView(AStore);
    view.Deposit = BuildStoreDepositView(AStore, AUserAmount);
    view.AccountVisible = !AStore.StoreDeposit().GetAccountNumber().isEmpty();
    return view;
}

// Holds one store at most, and is empty without a store, approval or active agency. The pointers
// are borrowed from AStore and must not outlive its records.
std::vector<TDeliveryAgencyStore *> ShownAgencyStores(const TStore *AStore, bool AApproved)
{
    std::vector<TDeliveryAgencyStore *> shown;
    if (AStore && AApproved) {
        if (TDeliveryAgencyStore *active = AStore->ActiveDeliveryAgencyStore())
            shown.push_back(active);
    }
    return shown;
}

bool IsMarventoInMaintenance(const TStore &AStore)
{
    const TDeliveryAgencyStore *marvento =
        AStore.DeliveryAgencyStores().GetDeliveryAgencyStore(kPresentationMarvento);
    return marvento && marvento->IsMaintenanceTime();
}

bool IsAgencyReadErrorShown(const TStore &AStore)
{
    // An agency in its maintenance time has not failed: its card says so.
    const TDeliveryAgencyStore *active = AStore.ActiveDeliveryAgencyStore();
    // Maintenance of marvento silences the error even when another agency is the active one.
    return active && (active->DeliveryCondition().IsError() || active->StoreDeposit().IsError())
           && !active->IsMaintenanceTime() && !IsMarventoInMaintenance(AStore);
}
