#pragma once

// What the delivery-agency detail popup and its extra-charge frame show, worked out without
// widgets from the agency store the left menu holds: the agency, the deposit (or its read
// failure), whether the agency delivers now (its delay, or why not), the customer-centre lines
// and the extra charges applying now, one line per charge type. GUI thread only: the locale
// tables and the agency catalogue are read.

#include "UTypes.Accounts.h"

#include <QString>

#include <vector>

class TDeliveryAgencyStore;
class TDeliveryCondition;

struct TAgencyDetailView
{
    QString AgencyName;
    int LogoIndex = -1;
    // The deposit could not be read: the error section instead of the deposit and condition.
    bool DepositError = false;
    // Shown only without a deposit error.
    bool ShowDelay = false;
    QString DelayText;
    bool ShowStop = false; // the "배달 중단" badge and the reason's section
    QString NotPossibleText;
    bool ShowDeposit = false;
    QString DepositAmount;
    // The three charging lines (with the bank account in the second) or none.
    bool ShowAccount = false;
    QString AccountText;
    // The foldable extra-charge frame (and the rule above it).
    bool ShowConditions = false;
    QString CustomerCenterText;
    // The branch's number, for a road shop with one.
    bool ShowHubPhone = false;
    QString HubPhoneText;
};

[[nodiscard]] TAgencyDetailView BuildAgencyDetailView(const TDeliveryAgencyStore &AStore,
                                                      bool AIsRoadShop);

struct TExtraChargeText
{
    TExtraChargeType ChargeType = TExtraChargeType::ectNone;
    QString TitleText;
    QString ChargeText;
};

// The lines of the open extra-charge frame: the store's own setting charge first when it
// applies, then one line per charge type in order of first appearance, its fixed amount and
// rate together ("500원, 10%"); a later charge of the same type and kind replaces the earlier.
[[nodiscard]] std::vector<TExtraChargeText> ExtraChargeLines(const TDeliveryCondition &ACondition);
