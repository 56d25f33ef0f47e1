#pragma once

// What the simple address search shows and filters, as plain functions without widgets: the
// Korean initial consonants and their doubled forms, the districts a consonant lists, the paging
// of the district rows and of the result table (8 rows a page, pages counted from 1), the texts
// of a result row and the bookmark tab's caption.

#include "UTypes.Accounts.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TAddressSimpleSearch;
class TAddressSimpleSearchList;

namespace SimpleSearch {

inline constexpr int kRowsPerPage = 8;

// ㄱ ㄴ ㄷ ㄹ ㅁ ㅂ ㅅ ㅇ ㅈ ㅊ ㅋ ㅌ ㅍ ㅎ.
[[nodiscard]] const QStringList &Consonants();
// ㄲ for ㄱ, ㄸ for ㄷ, ㅃ for ㅂ, ㅆ for ㅅ, ㅉ for ㅈ; empty for any other text.
[[nodiscard]] QString DoubleConsonant(const QString &AConsonant);

// The districts listed for a consonant: nullptr first (all listed districts), then every area
// (AAll) or the areas whose initial consonant is AConsonant or its doubled form.
[[nodiscard]] std::vector<const TAddressSimpleSearch *>
FilterDongs(const TAddressSimpleSearchList &AAreas, const QString &AConsonant, bool AAll);

// Pages of ACount entries, at least 1.
[[nodiscard]] int PageCount(int ACount);
// The first entry of APage.
[[nodiscard]] int PageStart(int APage);
// Whether a page follows APage.
[[nodiscard]] bool HasNextPage(int APage, int ACount);

// The texts of a result row ("-" for an empty one).
[[nodiscard]] QString DistrictText(const TAddressSimpleSearch &AAddress);
[[nodiscard]] QString JibunNumberText(const TAddressSimpleSearch &AAddress);
[[nodiscard]] QString BuildingText(const TAddressSimpleSearch &AAddress);
// ALocale gives a type's text from its wire string.
[[nodiscard]] QString BuildingTypesText(const TBuildingTypes &ATypes,
                                        const std::function<QString(const QString &)> &ALocale);
[[nodiscard]] QString RoadText(const TAddressSimpleSearch &AAddress);
[[nodiscard]] QString BuildingNumberText(const TAddressSimpleSearch &AAddress);

// ACaption, then " (n)" for 1 to 99 bookmarks or AOver99 from 100 on.
[[nodiscard]] QString BookmarkCaption(const QString &ACaption, int ACount, const QString &AOver99);

} // namespace SimpleSearch
