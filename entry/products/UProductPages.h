#pragma once

// How the store's menu lists are searched and paged wherever they are shown (the store products
// page's products and options tables, the product editor's options, the order products picker):
// the keyword a name must hold, the pages rows fill, the page a request ends on, and the group
// buttons a left menu holds. No widgets.

#include <QList>
#include <QString>

class TStoreProduct;
class TStoreProductList;

namespace ProductPages {

// Rows a page of a menu table.
inline constexpr int kRowsPerPage = 10;

// Does AName hold AKeyword (letter case counts)? Every name holds an empty keyword.
[[nodiscard]] bool NameMatches(const QString &AName, const QString &AKeyword);
// The products whose name holds AKeyword, in the list's order. Not owned.
[[nodiscard]] QList<const TStoreProduct *> FilterProducts(const TStoreProductList &AProducts,
                                                          const QString &AKeyword);

// Pages of ARowsPerPage for ACount rows: 0 for none.
[[nodiscard]] int PageCount(int ACount, int ARowsPerPage = kRowsPerPage);
// The page a request ends on for ACount rows: a page at or past the end gives the last page; a
// negative one gives the page of row ASelectedRow when it is one of the rows, else page 0. 0
// when there are no rows.
[[nodiscard]] int PageToShow(int ARequested, int ACount, int ASelectedRow,
                             int ARowsPerPage = kRowsPerPage);
// The row of product AStoreProductId among AProducts; -1 when it is not among them (0: none).
[[nodiscard]] int RowOfProduct(const QList<const TStoreProduct *> &AProducts, int AStoreProductId);

// The group buttons of a left menu that fit in AAvailablePx (at least one), given a button's
// height and the gap under it.
[[nodiscard]] int GroupsPerPage(int AAvailablePx, int AButtonPx, int AGapPx);

} // namespace ProductPages
