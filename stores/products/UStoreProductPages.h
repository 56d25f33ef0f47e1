#pragma once

// What the store's menu pages decide without widgets: the search, the pages of ten rows and the
// page a request ends on, and the left menu's pages of groups, as every menu list pages
// (ProductPages); the grid of the menu tab's group buttons and the group names a store may give.

#include "UProductPages.h"

#include <QPoint>
#include <QString>

namespace StoreProductPages {

using ProductPages::GroupsPerPage;
using ProductPages::kRowsPerPage;
using ProductPages::PageCount;
using ProductPages::PageToShow;

// The menu tab's group summary: slot k (0: all products) of a grid six buttons wide, in design
// pixels.
inline constexpr int kSummaryColumns = 6;
[[nodiscard]] QPoint SummarySlot(int ASlot);

} // namespace StoreProductPages

class TStoreProductGroupList;

namespace StoreProductPages {

// Why AName may not name the group AGroupId (0: a new group) among AGroups: the locale key of
// the hint, empty when it may. Empty is refused; a name another group has exactly (letter case
// counts) is refused; the group's own name is not a duplicate.
[[nodiscard]] QString GroupNameProblem(const QString &AName, int AGroupId,
                                       const TStoreProductGroupList &AGroups);

} // namespace StoreProductPages
