#pragma once

// What the menu editors decide without widgets: the limits of a name and a price, the checks of
// a product's or an option's name, the digits a price box holds, the category captions, and
// whether an option selection differs from the product's.

#include "UTypes.Orders.h"

#include <QList>
#include <QString>

#include <optional>

class TCategory;
class TCategoryList;
class TStoreProductList;
class TStoreProductOptionMappingList;

namespace StoreProductEditors {

// A name takes at most this many characters (whole graphemes: an emoji counts once).
inline constexpr int kNameMaxLength = 50;
// A price is whole won of at most this many digits.
inline constexpr int kPriceMaxDigits = 7;

enum class TNameCheck { ncValid, ncEmpty, ncTooLong, ncDuplicated };

// AName of an option: not empty once trimmed, at most kNameMaxLength characters.
[[nodiscard]] TNameCheck CheckOptionName(const QString &AName);
// AName of the product AProductId (0: a new product) against the store's products AAll: as an
// option's name, and no other product has exactly the same name (case counts). The product
// itself is skipped unless it is new.
[[nodiscard]] TNameCheck CheckProductName(const QString &AName, const TStoreProductList &AAll,
                                          int AProductId);

// The digits of AText, in order ("12,000원" gives "12000").
[[nodiscard]] QString PriceDigits(const QString &AText);
// The won AText holds: its digits, when there are 1 to kPriceMaxDigits of them; else none.
[[nodiscard]] std::optional<int> PriceOf(const QString &AText);
// The price a box's text sets on the record while typing: its digits, 0 without any (or too
// many to be a price).
[[nodiscard]] int PriceWhileTyping(const QString &AText);
// What the price box shows when it takes the focus: the bare digits, empty for none or "0".
[[nodiscard]] QString PriceForEditing(const QString &AText);

// The caption of a category in the category box.
[[nodiscard]] QString CategoryCaption(TCategoryCode ACode);
// The categories the category box offers, in list order: one for each code, and none whose code
// the program does not know (it would read as another code and show that code's caption twice).
[[nodiscard]] QList<const TCategory *> ListedCategories(const TCategoryList &ACategories);

// The option ids of the visible links, ascending.
[[nodiscard]] QList<int> MappedOptionIds(const TStoreProductOptionMappingList &AMappings);
// The working selection AWorking differs from the product's AOriginal (other count or other ids).
[[nodiscard]] bool SelectionChanged(const TStoreProductOptionMappingList &AWorking,
                                    const TStoreProductOptionMappingList &AOriginal);

} // namespace StoreProductEditors
