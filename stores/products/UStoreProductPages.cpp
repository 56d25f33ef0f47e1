#include "UStoreProductPages.h"

#include "UStoreProductGroups.h"

#include <algorithm>

namespace StoreProductPages {

namespace {

// The summary grid, design pixels.
constexpr int kSummaryLeft = 64;
constexpr int kSummaryColumnStep = 122;
constexpr int kSummaryRowStep = 44;

} // namespace

QList<int> Matches(const QList<QString> &ANames, const QString &AKeyword)
{
    QList<int> found;
    for (int i = 0; i < ANames.size(); ++i)
        if (AKeyword.isEmpty() || ANames[i].contains(AKeyword, Qt::CaseSensitive))
            found.append(i);
    return found;
}

int PageCount(int ACount, int ARowsPerPage)
{
    if (ACount <= 0 || ARowsPerPage <= 0)
        return 0;
    return (ACount + ARowsPerPage - 1) / ARowsPerPage;
}

int PageToShow(int ARequested, int ACount, int ASelectedRow, int ARowsPerPage)
{
    const int pages = PageCount(ACount, ARowsPerPage);
    if (pages == 0)
        return 0;
    if (ARequested < 0)
        return ASelectedRow >= 0 && ASelectedRow < ACount ? ASelectedRow / ARowsPerPage : 0;
    return std::min(ARequested, pages - 1);
}

int GroupsPerPage(int AAvailablePx, int AButtonPx, int AGapPx)
{
    const int step = std::max(1, AButtonPx + AGapPx);
    return std::max(1, AAvailablePx / step);
}

QPoint SummarySlot(int ASlot)
{
    return QPoint(kSummaryLeft + (ASlot % kSummaryColumns) * kSummaryColumnStep,
                  (ASlot / kSummaryColumns) * kSummaryRowStep);
}

} // namespace StoreProductPages

namespace StoreProductPages {

QString GroupNameProblem(const QString &AName, int AGroupId, const TStoreProductGroupList &AGroups)
{
    if (AName.isEmpty())
        return QStringLiteral("text.Stores.StoreProducts.Products.EmptyGroupName");
    for (const TStoreProductGroup *group : AGroups)
        if (group->GetStoreProductGroupId() != AGroupId && group->GetName() == AName)
            return QStringLiteral("text.Stores.Groups.DuplicatedGroup");
    return {};
}

} // namespace StoreProductPages
