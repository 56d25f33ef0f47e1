/*
 * Turns the category choice of a multi-select box into the set of deposit categories it stands for
 * and back, words the box's text, and picks an agency store. A selection is a list of item indexes
 * in the order they were chosen; an empty list or one holding 0 is read as "all". Indexes from 1
 * to kCategoryCount are cast straight to TDepositCategory, so the box's items and the enum's
 * values must keep the same order.
 */
#include "UDepositHistoryRules.h"

#include "UDeliveryAgencyStores.h"
#include "UEnumWire.h"
#include "ULocaleFormats.h"
#include "ULocales.h"

#include <algorithm>

namespace DepositHistories {

TDepositCategories AllCategories()
{
    TDepositCategories all;
    for (int i = 1; i <= kCategoryCount; ++i)
        all.Include(static_cast<TDepositCategory>(i));
    return all;
}

QList<int> SelectionAfterChoosing(const QList<int> &ACurrent, int AChosen)
{
    if (AChosen == 0)
        return {0};
    QList<int> next = ACurrent;
    next.removeAll(0);
    // Choosing an item that is already in takes it out again. The result may be empty: {3} with 3
    // chosen gives {}, which SelectionAfterClosing turns into {0}.
    if (next.contains(AChosen)) {
        next.removeAll(AChosen);
        return next;
    }
    next.append(AChosen);
    // Every category chosen one by one is "all".
    if (next.size() == kCategoryCount)
        return {0};
    return next;
}

QList<int> SelectionAfterClosing(const QList<int> &ACurrent)
{
    return ACurrent.isEmpty() ? QList<int>{0} : ACurrent;
}

TDepositCategories CategoriesOf(const QList<int> &ASelection)
{
    if (ASelection.isEmpty() || ASelection.contains(0))
        return AllCategories();
    TDepositCategories categories;
    for (int index : ASelection)
        if (index >= 1 && index <= kCategoryCount)
            categories.Include(static_cast<TDepositCategory>(index));
    return categories;
}

QList<int> SelectionOf(TDepositCategories ACategories)
{
    // An empty set becomes "all" just like the full one, so sending it through CategoriesOf
    // afterwards gives the full set, not none.
    if (ACategories.Count() == kCategoryCount || ACategories.IsEmpty())
        return {0};
    QList<int> selection;
    for (int i = 1; i <= kCategoryCount; ++i)
        if (ACategories.Contains(static_cast<TDepositCategory>(i)))
            selection.append(i);
    return selection;
}

QStringList CategoryItemTexts()
{
    QStringList texts{LocaleText(QStringLiteral("text.marvomoneyHistories.allCategories"))};
    for (int i = 1; i <= kCategoryCount; ++i)
        texts.append(LocaleText(QStringLiteral("text.marvomoneyHistories.fendixCategories.")
                                + EnumToWire(static_cast<TDepositCategory>(i))));
    return texts;
}

QString CategoriesText(const QList<int> &ASelection, const QStringList &AItemTexts)
{
    if (ASelection.isEmpty() || ASelection.contains(0))
        return AItemTexts.value(0);
    // The order of choosing decides the text: {5, 2, 7} shows the text of item 5 and counts 2
    // others.
    QString text = AItemTexts.value(ASelection.first());
    if (ASelection.size() > 1)
        text += QLatin1Char(' ')
                + FormatLocaleTexts(LocaleText(QStringLiteral("text.marvomoneyHistories.others")),
                                    {QString::number(ASelection.size() - 1)});
    return text;
}

bool IsListedAgencyStore(const TDeliveryAgencyStore &AStore)
{
    const QString agency = AStore.GetDeliveryAgencyId();
    return AStore.GetMappingStatus() == TAgencyMappingStatus::amsDone
           && (agency == QLatin1String("marvento") || agency == QLatin1String("qorvan"));
}

const TDeliveryAgencyStore *DefaultAgencyStore(const TDeliveryAgencyStoreList &AList)
{
    // The agencies form the outer loop, so a linked marvento store wins even when a linked qorvan
    // store stands before it in AList.
    for (const char *agency : {"marvento", "qorvan"})
        for (const TDeliveryAgencyStore *store : AList)
            if (store->GetDeliveryAgencyId() == QLatin1String(agency)
                && store->GetMappingStatus() == TAgencyMappingStatus::amsDone)
                return store;
    return nullptr;
}

} // namespace DepositHistories
