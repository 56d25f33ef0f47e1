#pragma once

// The order products picker's decisions, apart from its widgets: how many group buttons fit the
// menu and on which page a group lies, which products a keyword keeps and which page of them is
// shown, how the quantity buttons move a quantity, and what finishing writes into a new-order
// sheet or into the copy a changed order's price popup opens on. GUI thread only.

#include "UComplexPaymentRules.h"
#include "UProductPages.h"

#include <QList>
#include <QString>

#include <cstdint>

class TOrder;
class TOrderProductList;
class TStoreProduct;
class TStoreProductList;

namespace OrderProductsPicker {

inline constexpr int kProductsPerPage = ProductPages::kRowsPerPage;

// The group buttons that fit a menu of AMenuHeight: the room under "all" (its top ABtnAllTop,
// its height ABtnAllHeight, its bottom margin ABtnMargin) above the page buttons' panel
// (APagePanelHeight), one button pitch each. At least 1, so that a short menu still pages
// through every group one at a time.
[[nodiscard]] int GroupsPerPage(int AMenuHeight, int APagePanelHeight, int ABtnAllTop,
                                int ABtnAllHeight, int ABtnMargin);
// Pages and the keyword as every menu list has them.
using ProductPages::FilterProducts;
using ProductPages::PageCount;

// The page shown of AFiltered: AAskedPage limited to the last page when it is not negative;
// else the page of ASelectedProductId when it is among them; else 0. -1 when nothing is left.
[[nodiscard]] int ProductPageIndex(const QList<const TStoreProduct *> &AFiltered, int AAskedPage,
                                   int ASelectedProductId);

// The grid's title: the keyword and the number found, else the group's name, else for all
// groups the number of products.
[[nodiscard]] QString GridTitle(int AGroupId, const QString &AGroupName, const QString &AKeyword,
                                int ACount);

// The quantity buttons: decrease lowers a quantity above 2 by one and sets any other to 1;
// increase adds one to a positive quantity (a quantity below 1 stays), an option's to any. A
// quantity the server sent at the largest int stays there.
[[nodiscard]] int DecreasedQuantity(int AQuantity);
[[nodiscard]] int IncreasedQuantity(int AQuantity);
[[nodiscard]] int IncreasedOptionQuantity(int AQuantity);

// Finishing a new-order sheet: its lines become ALines (none when empty), both pay prices the
// lines' total. A sheet paid at the door by card or by cash keeps that kind, the new total on it
// (back on the sheet the kind stays ticked and the delivery quote is asked for at once); a
// prepaid or split sheet gets prepaid, card and cash 0, its payment to be chosen again.
void FinishSheet(TOrder &ASheet, const TOrderProductList &ALines);
// The copy a changed order's price popup opens on: AOrder with the lines ALines and both pay
// prices the lines' total. Its prepaid never grows: it is money already received. An order paid
// at the door by card or by cash keeps that kind, the new total on it (the popup opens with it
// ticked); a prepaid or split order gets prepaid, card and cash 0, its payment to be chosen again
// in the popup. A packing order, whose kinds cannot be chosen there, is split as the popup splits
// its amount (PackingSplit) of APaid, how it was paid as it was read: what it had paid ahead
// stays, the rest is paid at the counter (with both parts the popup opens on that split).
void PrepareChangedOrderCopy(TOrder &ACopy, const TOrder &AOrder, const TOrderProductList &ALines,
                             const TComplexSplit &APaid);

} // namespace OrderProductsPicker
