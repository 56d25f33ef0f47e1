/*
 * Filters products by name and turns row counts into pages with plain integer arithmetic. Counts
 * and sizes that would break a division are caught first, so callers may pass an empty list or a
 * zero size.
 */
#include "UProductPages.h"

#include "UStoreProducts.h"

#include <algorithm>

namespace ProductPages {

bool NameMatches(const QString &AName, const QString &AKeyword)
{
    return AKeyword.isEmpty() || AName.contains(AKeyword, Qt::CaseSensitive);
}

QList<const TStoreProduct *> FilterProducts(const TStoreProductList &AProducts,
                                            const QString &AKeyword)
{
    QList<const TStoreProduct *> kept;
    kept.reserve(AProducts.Count());
    for (int i = 0; i < AProducts.Count(); ++i) {
        const TStoreProduct *product = AProducts.GetItem(i);
        // The kept pointers lead into AProducts, so the result is good only while that list keeps
        // its items.
        if (NameMatches(product->GetName(), AKeyword))
            kept.append(product);
    }
    return kept;
}

int PageCount(int ACount, int ARowsPerPage)
{
    if (ACount <= 0 || ARowsPerPage <= 0)
        return 0;
    // Rounds up: 20 rows at 10 a page give 29 / 10 = 2, and 21 give 30 / 10 = 3.
    return (ACount + ARowsPerPage - 1) / ARowsPerPage;
}

int PageToShow(int ARequested, int ACount, int ASelectedRow, int ARowsPerPage)
{
    const int pages = PageCount(ACount, ARowsPerPage);
    if (pages == 0)
        return 0;
    // Selected row 23 at 10 a page opens page 2, counted from 0.
    if (ARequested < 0)
        return ASelectedRow >= 0 && ASelectedRow < ACount ? ASelectedRow / ARowsPerPage : 0;
    return std::min(ARequested, pages - 1);
}

int RowOfProduct(const QList<const TStoreProduct *> &AProducts, int AStoreProductId)
{
    if (AStoreProductId == 0)
        return -1;
    for (qsizetype i = 0; i < AProducts.size(); ++i)
        if (AProducts[i]->GetStoreProductId() == AStoreProductId)
            return static_cast<int>(i);
    return -1;
}

int GroupsPerPage(int AAvailablePx, int AButtonPx, int AGapPx)
{
    // A step of at least 1 keeps the division below from dividing by zero.
    const int step = std::max(1, AButtonPx + AGapPx);
    return std::max(1, AAvailablePx / step);
}

} // namespace ProductPages
