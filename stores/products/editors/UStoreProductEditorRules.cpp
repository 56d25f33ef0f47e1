/*
 * Decides what counts as a valid name, a price, an offered category and a changed option
 * selection, using only the values passed in and keeping no state. The price functions build on
 * each other: PriceDigits strips the text, PriceOf applies the limit, and the typing and editing
 * forms each choose their own answer for "no price". CheckProductName likewise runs the option
 * check first and then looks for duplicates.
 */
#include "UStoreProductEditorRules.h"

#include "UCategories.h"
#include "UFendixEditInputs.h"
#include "UStoreProductMappings.h"
#include "UStoreProducts.h"

#include <algorithm>

namespace StoreProductEditors {

TNameCheck CheckOptionName(const QString &AName)
{
    // Trimming serves this test only; the length check and the duplicate check see the name with
    // its outer spaces, so "Cola " does not clash with "Cola".
    if (AName.trimmed().isEmpty())
        return TNameCheck::ncEmpty;
    if (GraphemeCount(AName) > kNameMaxLength)
        return TNameCheck::ncTooLong;
    return TNameCheck::ncValid;
}

TNameCheck CheckProductName(const QString &AName, const TStoreProductList &AAll, int AProductId)
{
    const TNameCheck check = CheckOptionName(AName);
    if (check != TNameCheck::ncValid)
        return check;
    for (const TStoreProduct *product : AAll) {
        // Without this skip, saving an existing product under its unchanged name would report a
        // duplicate of itself.
        if (AProductId != 0 && product->GetStoreProductId() == AProductId)
            continue;
        if (product->GetName() == AName)
            return TNameCheck::ncDuplicated;
    }
    return TNameCheck::ncValid;
}

QString PriceDigits(const QString &AText)
{
    QString digits;
    for (const QChar c : AText)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    return digits;
}

std::optional<int> PriceOf(const QString &AText)
{
    const QString digits = PriceDigits(AText);
    // The limit also keeps toInt within range, as seven digits reach 9999999 at most. Leading
    // zeros count as digits: "0012" gives 12, but "00000012" has eight and gives none.
    if (digits.isEmpty() || digits.size() > kPriceMaxDigits)
        return std::nullopt;
    return digits.toInt();
}

int PriceWhileTyping(const QString &AText)
{
    return PriceOf(AText).value_or(0);
}

QString PriceForEditing(const QString &AText)
{
    const std::optional<int> price = PriceOf(AText);
    if (!price || *price == 0)
        return {};
    return QString::number(*price);
}

QString CategoryCaption(TCategoryCode ACode)
{
    return CategoryLabel(ACode);
}

QList<const TCategory *> ListedCategories(const TCategoryList &ACategories)
{
    QList<const TCategory *> listed;
    for (const TCategory *category : ACategories) {
        if (!category->HasKnownCode())
            continue;
        const TCategoryCode code = category->GetCode();
        // The first category of a code wins and later ones are dropped.
        if (std::none_of(listed.cbegin(), listed.cend(),
                         [code](const TCategory *AListed) { return AListed->GetCode() == code; }))
            listed.append(category);
    }
    return listed;
}

QList<int> MappedOptionIds(const TStoreProductOptionMappingList &AMappings)
{
    QList<int> ids;
    for (const TStoreProductOptionMapping *mapping : AMappings)
        ids.append(mapping->Option().GetStoreProductOptionId());
    // Sorting makes the comparison in SelectionChanged independent of the order of linking: 22, 21
    // equals 21, 22.
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool SelectionChanged(const TStoreProductOptionMappingList &AWorking,
                      const TStoreProductOptionMappingList &AOriginal)
{
    return MappedOptionIds(AWorking) != MappedOptionIds(AOriginal);
}

} // namespace StoreProductEditors
