#pragma once

// What the left menu and its delivery-agency card show, worked out without any widget: the five
// tabs (known by their index, never by their caption), which of them show, their count badges,
// the deposit alarms a deposit read raises or clears, and the three sections of the agency card
// with the card's height. The frames only copy these values into their controls, so every rule
// is tested on plain records. GUI thread only: the locale tables and agency catalogue are read.

#include "UTypes.Windows.h"
#include "UWindowMessages.h"

#include <QRectF>
#include <QString>

#include <array>
#include <vector>

class QPainter;
class TDeliveryAgencyStore;
class TStore;

// ---- Tabs ------------------------------------------------------------------------------------

constexpr int kLeftMenuTabCount = 5;

struct TLeftMenuTab
{
    TLeftMenuType MenuType;
    const char *CaptionKey;
    TMessageId PageMessage; // the page message a click on the tab sends
};

// The tabs in their order: create order, current orders, completed orders, deposit history,
// settings.
[[nodiscard]] const std::array<TLeftMenuTab, kLeftMenuTabCount> &LeftMenuTabs();
// The index of the tab of AType; -1 for lmtNone.
[[nodiscard]] int LeftMenuTabIndex(TLeftMenuType AType);

// Which tabs show: the three order tabs for an approved store (the store approved and the
// user's link to it approved), the deposit history for an approved store with an active
// contract with "marvento" or "qorvan", the settings always.
[[nodiscard]] std::array<bool, kLeftMenuTabCount> LeftMenuTabsVisible(bool AApproved,
                                                                      bool AHasDepositAgency);
// The same for the current store and user.
[[nodiscard]] std::array<bool, kLeftMenuTabCount> LeftMenuTabsVisible();
// The current store is approved and the current user's link to it too.
[[nodiscard]] bool IsCurrentStoreApproved();

// ---- Badges ----------------------------------------------------------------------------------

// The count the badge of tab ATabIndex shows, 0 for none: the create-order tab shows the sheets
// being entered, the current-orders tab the orders the board counts; the other tabs none.
[[nodiscard]] int LeftMenuBadgeCount(int ATabIndex, int AAcceptableOrderCount,
                                     int ACreatingOrderCount);
// "7", "42", "99+" from 100 on.
[[nodiscard]] QString LeftMenuBadgeText(int ACount);
// The badge's rectangle on a tab: left edge 114, 16 wide up to 9 and 28 wide beyond, 16 high,
// centred on the tab's height; design pixels times AScale.
[[nodiscard]] QRectF LeftMenuBadgeRect(const QRectF &ATab, int ACount, double AScale);
// Paints the badge of ACount on ATab: a red rounded rectangle with the white count.
void DrawLeftMenuBadge(QPainter &APainter, const QRectF &ATab, int ACount, double AScale);

// ---- Deposit alarms --------------------------------------------------------------------------

// The fixed amount under which the deposit is always short, in won.
constexpr int kMinimumDepositAmount = 10000;

enum class TDepositAlarmAction {
    daaRemoveDefault,
    daaRemoveUserSetting,
    daaAddDefault,
    daaAddUserSetting
};

struct TDepositAlarmDecision
{
    std::vector<TDepositAlarmAction> Actions; // in the order they are sent
    bool AlarmedDefaultAmount = false;
    bool AlarmedUserSettingAmount = false;
};

// What a deposit ADeposit read for a contract whose alarms stand at the two flags does with the
// user's amount AUserAmount: an amount the deposit reached clears its alarm, a fall below 10000
// raises the fixed alarm (once, and then counts for the user's too), a fall below the user's
// amount raises that alarm once.
[[nodiscard]] TDepositAlarmDecision DecideDepositAlarms(int ADeposit, int AUserAmount,
                                                        bool AAlarmedDefaultAmount,
                                                        bool AAlarmedUserSettingAmount);

// The alarm ids of the two alarms.
[[nodiscard]] QString DepositAlarmId(TDepositAlarmAction AAction);

// ---- The agency card's sections ---------------------------------------------------------------

// Design heights of the card's parts (before scaling).
constexpr int kCardInfoHeightPx = 37;
constexpr int kCardAccountHeightPx = 37;
constexpr int kCardLoadingHeightPx = 37;
constexpr int kCardNoAccountPaddingPx = 8;
constexpr int kHubReadFailHeightPx = 22;
constexpr int kHubStatusHeightPx = 22;
constexpr int kConditionPanelHeightPx = 24;
constexpr int kConditionPanelGapPx = 4;
constexpr int kDepositLabelHeightPx = 22;
constexpr int kSectionMarginPx = 12;

struct THubDrivingView
{
    bool ReadFailVisible = false;
    bool StatusVisible = false;
    int WaitingCount = 0;
    int DrivingCount = 0;
    [[nodiscard]] int HeightPx() const;
};

struct TDeliveryConditionView
{
    bool DisableVisible = false;
    QString DisableText; // error, maintenance or stopped deliveries
    bool DelayVisible = false;
    QString DelayText;
    bool ExtraChargesVisible = false;
    [[nodiscard]] int HeightPx() const;
};

struct TStoreDepositView
{
    QString Text; // empty: the section takes no room
    QString StyleId;
    [[nodiscard]] int HeightPx() const;
};

struct TAgencyCardView
{
    int LogoIndex = -1;
    QString AgencyName;
    THubDrivingView Hub;
    TDeliveryConditionView Condition;
    TStoreDepositView Deposit;
    bool AccountVisible = false;
    // The card's height with its sections shown.
    [[nodiscard]] int HeightPx() const;
};

[[nodiscard]] THubDrivingView BuildHubDrivingView(const TDeliveryAgencyStore &AStore);
[[nodiscard]] TDeliveryConditionView BuildDeliveryConditionView(const TDeliveryAgencyStore &AStore);
// AUserAmount: the setting of the additional alarm amount.
[[nodiscard]] TStoreDepositView BuildStoreDepositView(const TDeliveryAgencyStore &AStore,
                                                      int AUserAmount);
[[nodiscard]] TAgencyCardView BuildAgencyCardView(const TDeliveryAgencyStore &AStore,
                                                  int AUserAmount);
// The card's height while its reads run: the info line, the loading line and the account line
// when it shows.
[[nodiscard]] int AgencyCardLoadingHeightPx(bool AAccountVisible);

// The contracts the card list shows: the store's active one when the store is approved, else
// none.
[[nodiscard]] std::vector<TDeliveryAgencyStore *> ShownAgencyStores(const TStore *AStore,
                                                                    bool AApproved);
// The read-error toast is due for AStore: its active contract's condition or deposit has an
// error, and neither that contract nor the "marvento" one is in its maintenance time.
[[nodiscard]] bool IsAgencyReadErrorShown(const TStore &AStore);
// The store's "marvento" contract is in its maintenance time.
[[nodiscard]] bool IsMarventoInMaintenance(const TStore &AStore);
