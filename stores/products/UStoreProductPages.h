#pragma once

// What the store's menu pages decide without widgets: the products (or options) a search finds,
// the pages of ten rows they fill and the page a request ends on, the left menu's pages of
// groups, and the grid of the menu tab's group buttons.

#include <QList>
#include <QPoint>
#include <QString>

#include <functional>

namespace StoreProductPages {

// Rows per page of the products and options tables.
inline constexpr int kRowsPerPage = 10;

// The indices of ANames that contain AKeyword (case-sensitive), in order; every index for an
// empty keyword.
[[nodiscard]] QList<int> Matches(const QList<QString> &ANames, const QString &AKeyword);

// Pages of ARowsPerPage for ACount rows (0 for none).
[[nodiscard]] int PageCount(int ACount, int ARowsPerPage = kRowsPerPage);

// The page a request ends on for ACount rows: a page at or past the end gives the last page; a
// negative one gives the page of row ASelectedRow when it is 0 or more, else page 0.
[[nodiscard]] int PageToShow(int ARequested, int ACount, int ASelectedRow,
                             int ARowsPerPage = kRowsPerPage);

// The left menu's group buttons that fit in AAvailablePx (at least one), given a button's height
// and the gap under it.
[[nodiscard]] int GroupsPerPage(int AAvailablePx, int AButtonPx, int AGapPx);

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
