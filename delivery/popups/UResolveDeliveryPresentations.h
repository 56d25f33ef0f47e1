#pragma once

// What the resolve guide shows, apart from its window: which options (in which order), whether
// their buttons work, the reason's title and description, each option's texts and the
// customer-service lines. GUI thread only: the locale tables and the agency catalogues are read.

#include "UTypes.Accounts.h"
#include "UTypes.Orders.h"

#include <QString>
#include <QStringList>

class TDelivery;
class TOrder;
class TStore;
class TStoreDeposit;
struct TResolveSolution;

// The options shown, by their table names, in order: a reservation made by the store gets only
// the modify option; otherwise the entry's options the guide understands (each once), the hide
// option only for the order channels whose orders the store may drop from its list. ASolution
// may be null (no option).
[[nodiscard]] QStringList ResolveOptionsShown(const TOrder &AOrder,
                                              const TResolveSolution *ASolution);
// The order channels whose orders the hide option drops from the store's list.
[[nodiscard]] bool CanHideOrderOf(const QString &AOrderAgencyId);
// The option buttons work only for an order that is still open.
[[nodiscard]] bool ResolveOptionsEnabled(TOrdersStatus AStatus);

// The title: why the delivery ended, by its status and cancel type (empty for a delivery that
// did not end).
[[nodiscard]] QString ResolveTitleText(const TDelivery &ADelivery);

// What the description under the title says.
enum class TResolveDescKind {
    rdkNone,
    rdkDeposit,       // the deposit, read again, with the refresh button
    rdkAddress,       // the drop address as the store entered it
    rdkOrdererContact // the orderer's number to call
};
[[nodiscard]] TResolveDescKind ResolveDescKind(TDeliveriesCancelType ACancelType);
// The drop address: the short form in the main kind, the other kind in brackets (when it
// differs), then the detail.
[[nodiscard]] QString ResolveAddressText(const TOrder &AOrder, TAddressType AMainType,
                                         TAddressType ASubType);
[[nodiscard]] QString ResolveOrdererText(const TOrder &AOrder);
// The deposit line after a read: the agency's name, the deposit, its bank and account.
[[nodiscard]] QString ResolveDepositText(const QString &AAgencyName, const TStoreDeposit &ADeposit);

// The modify option's title key.
[[nodiscard]] QString ModifyOrderTitleKey(TDeliveriesCancelType ACancelType);
// The request-again option's title key and description key (empty: no description).
struct TResolveRequestTexts
{
    QString TitleKey;
    QString DescKey;
};
[[nodiscard]] TResolveRequestTexts RequestAgainTexts(TDeliveriesCancelType ACancelType);

// The customer-service lines: the order channel's number (an order not made by the store), and
// the agency's (the store's contract's call-centre hub, else the agency's own number; the
// maker's own agency gives its contact centre, AContactCenterPhone). Empty: the line is hidden.
struct TResolveContactLines
{
    QString OrderChannel;
    QString Agency;
};
[[nodiscard]] TResolveContactLines ResolveContactLines(const TOrder &AOrder,
                                                       const TDelivery &ADelivery,
                                                       const TStore *AStore,
                                                       const QString &AContactCenterPhone);
