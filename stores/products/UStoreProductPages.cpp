/*
 * Turns a slot number into a grid position and a proposed group name into a locale key, keeping no
 * state between calls.
 */
#include "UStoreProductPages.h"

#include "UStoreProductGroups.h"

namespace StoreProductPages {

namespace {

// The summary grid, design pixels.
constexpr int kSummaryLeft = 64;
constexpr int kSummaryColumnStep = 122;
constexpr int kSummaryRowStep = 44;

} // namespace

// Slots fill row by row: slot 7 has column 7 % 6 = 1 and row 7 / 6 = 1, so it stands at (64 + 122,
// 44) = (186, 44).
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
