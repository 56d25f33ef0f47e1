#pragma once

// What the change-history popup shows for one entry of an order's history, apart from its
// widgets: the time, the title's locale key, the editor line and the agency logo, and one row per
// changed value with the old and the new text. Plain functions over the entry, tested by tables.
// GUI thread only (locale texts and settings).

#include "UTypes.Accounts.h"

#include <QString>

#include <vector>

class TOrderHistory;

struct TOrderHistoryRowView
{
    QString Before;
    QString After;
    // Long texts end in an ellipsis on their second line (else they wrap as far as they need).
    bool UseEllipsis = true;
};

struct TOrderHistoryBlockView
{
    QString TimeText; // "MM월 dd일 HH:mm"
    QString TitleKey;
    // The logo of the agency whose developer made the change (none: -1), from the delivery
    // (DeliveryLogo) or the order agencies' collection, and the editor's name beside it.
    bool DeliveryLogo = false;
    int LogoIndex = -1;
    QString AgencyName;
    bool ShowAgency = false;
    QString EditorText;
    std::vector<TOrderHistoryRowView> Rows;
};

// AOrderAgencyId: the order's agency ("self" for the store's own orders); ARoadMain: the main
// address kind the store chose is the road address.
[[nodiscard]] TOrderHistoryBlockView BuildOrderHistoryBlock(const TOrderHistory &AEntry,
                                                            const QString &AOrderAgencyId,
                                                            TAddressType AMainAddressType);
