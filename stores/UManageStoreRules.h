#pragma once

// What the store-management page decides without widgets: its six tabs (known by their index,
// never by their caption), which of them a store may open, the tab a request ends on, and the
// drop-down's text of a store.

#include "UTypes.Accounts.h"

#include <QString>

#include <array>
#include <optional>

namespace ManageStores {

// The tabs in the order of the tab row.
enum class TStoreTab : int {
    stStore,
    stIntegrations,
    stProducts,
    stIngredientOrigins,
    stOrderMemos,
    stRiderMessages,
};
inline constexpr int kTabCount = 6;

struct TTabCaption
{
    const char *Key;    // locale key of the caption
    const char *Design; // the caption when the locale has no text
    const char *Name;   // the tab's name in logs ("PRODUCTS")
};
[[nodiscard]] const TTabCaption &TabCaption(TStoreTab ATab);

// The tab of an index; nothing for an index outside the six.
[[nodiscard]] std::optional<TStoreTab> TabOfIndex(int AIndex);

using TTabVisibility = std::array<bool, kTabCount>;
// The store tab always; the others only for an approved store whose link to this user is
// approved too (ALinkStatus: none when the user has no link to it).
[[nodiscard]] TTabVisibility VisibleTabs(TStoresStatus AStoreStatus,
                                         std::optional<TStoreUsersStatus> ALinkStatus);
// The tab a request for AIndex opens: that tab when it is shown, else the store tab.
[[nodiscard]] TStoreTab TabToOpen(int AIndex, const TTabVisibility &AVisible);

// The drop-down's text of a store: its name, after AEndText and a blank for an ended store.
[[nodiscard]] QString StoreItemText(const QString &AName, TStoresStatus AStatus,
                                    const QString &AEndText);

} // namespace ManageStores
