#pragma once

// What the balance-history page decides without its widgets: the category choice of its
// multi-select box (item 0 is "all", items 1 to 8 the categories in wire order), the box's text,
// the categories a selection stands for, and the agency store to use. GUI thread only where a
// function reads the locale table.

#include "UTypes.Accounts.h"

#include <QList>
#include <QString>
#include <QStringList>

class TDeliveryAgencyStore;
class TDeliveryAgencyStoreList;

namespace DepositHistories {

inline constexpr int kPageSize = 10;
// How far back the date-range popup reaches on this page (days).
inline constexpr int kSelectDateLimitDays = 90;
// The total is read once the filters have been still this long.
inline constexpr qint64 kTotalDelayMs = 1000;
inline constexpr int kCategoryCount = 8;

[[nodiscard]] TDepositCategories AllCategories();
// The selection after the staff choose item AChosen (already selected in ACurrent or not).
[[nodiscard]] QList<int> SelectionAfterChoosing(const QList<int> &ACurrent, int AChosen);
// The selection after one item was unselected: nothing left means "all".
[[nodiscard]] QList<int> SelectionAfterClosing(const QList<int> &ACurrent);
// The categories a selection stands for ("all": every one).
[[nodiscard]] TDepositCategories CategoriesOf(const QList<int> &ASelection);
[[nodiscard]] QList<int> SelectionOf(TDepositCategories ACategories);
// The box text: "all", or the first chosen item's text with "others" of the rest.
[[nodiscard]] QString CategoriesText(const QList<int> &ASelection, const QStringList &AItemTexts);
// The items' texts: "all" then the categories.
[[nodiscard]] QStringList CategoryItemTexts();
// The agencies the page lists: "marvento" and "qorvan" with a finished link.
[[nodiscard]] bool IsListedAgencyStore(const TDeliveryAgencyStore &AStore);
// The agency store used after the filters are reset: marvento's, else qorvan's; nullptr when
// the store has neither linked.
[[nodiscard]] const TDeliveryAgencyStore *DefaultAgencyStore(const TDeliveryAgencyStoreList &AList);

} // namespace DepositHistories
