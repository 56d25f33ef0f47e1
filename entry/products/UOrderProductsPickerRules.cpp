/*
 * Works out what the order products picker shows and what it writes back, without touching a
 * widget. Paging is handed to ProductPages after the picker's own sizes and empty cases are dealt
 * with. The two order functions copy the chosen lines in first, total them, and then set the pay
 * prices and the payment parts from that total.
 */
#include "UOrderProductsPickerRules.h"

#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UModifyPriceRules.h"
#include "UOrders.h"
#include "UStoreProducts.h"

#include <limits>

namespace OrderProductsPicker {

int GroupsPerPage(int AMenuHeight, int APagePanelHeight, int ABtnAllTop, int ABtnAllHeight,
                  int ABtnMargin)
{
    // A pitch of 0 or less would be raised to 1 pixel by ProductPages::GroupsPerPage, and a room
    // of 500 would then claim 500 buttons.
    if (ABtnAllHeight + ABtnMargin <= 0)
        return 1;
    // With a menu of 600, a page panel of 60 and "all" at 50, 48 high with a margin of 8, the room
    // is 434; at a pitch of 56 that holds 7 buttons.
    const int room = AMenuHeight - APagePanelHeight - ABtnAllTop - ABtnAllHeight - ABtnMargin;
    return ProductPages::GroupsPerPage(room, ABtnAllHeight, ABtnMargin);
}

int ProductPageIndex(const QList<const TStoreProduct *> &AFiltered, int AAskedPage,
                     int ASelectedProductId)
{
    // PageToShow answers 0 for an empty list as well as for its first page, so the empty case is
    // told apart here.
    if (AFiltered.isEmpty())
        return -1;
    return ProductPages::PageToShow(AAskedPage, static_cast<int>(AFiltered.size()),
                                    ProductPages::RowOfProduct(AFiltered, ASelectedProductId),
                                    kProductsPerPage);
}

QString GridTitle(int AGroupId, const QString &AGroupName, const QString &AKeyword, int ACount)
{
    // The keyword is tested first, so a search inside a group shows the search title, not the
    // group's name.
    if (!AKeyword.isEmpty())
        return FormatLocaleTexts(
            LocaleText(QStringLiteral("text.Stores.StoreProducts.Commons.SearchResult")),
            {AKeyword, QString::number(ACount)});
    if (AGroupId == 0)
        return AmountText(QStringLiteral("formats.all-product-count"), {ACount});
    return AGroupName;
}

int DecreasedQuantity(int AQuantity)
{
    return AQuantity > 2 ? AQuantity - 1 : 1;
}

int IncreasedQuantity(int AQuantity)
{
    return AQuantity > 0 ? IncreasedOptionQuantity(AQuantity) : AQuantity;
}

int IncreasedOptionQuantity(int AQuantity)
{
    // Adding one to the largest int would overflow, which is undefined for a signed type.
    return AQuantity < std::numeric_limits<int>::max() ? AQuantity + 1 : AQuantity;
}

void FinishSheet(TOrder &ASheet, const TOrderProductList &ALines)
{
    // Read before the setters below rewrite the amounts: the kind the sheet came with decides
    // where the new total goes.
    const TPaymentType kind = ASheet.PaymentType();
    TOrderProductList &lines = ASheet.OrderProducts();
    lines.FromModel(ALines, TAssignOp::aoCopy);
    const std::int64_t total = lines.TotalPrice();
    ASheet.SetActualPayPrice(total);
    ASheet.SetTotalPayPrice(total);
    // Prepaid is money already received: it never grows with lines added after it.
    ASheet.SetPrepaidPrice(0);
    // A card sheet whose lines total 15000 ends with card 15000 and cash 0; for a kind that is
    // neither card nor cash, both become 0.
    ASheet.SetPaymentCardPrice(kind == TPaymentType::pytCard ? total : 0);
    ASheet.SetPaymentCashPrice(kind == TPaymentType::pytCash ? total : 0);
}

void PrepareChangedOrderCopy(TOrder &ACopy, const TOrder &AOrder, const TOrderProductList &ALines,
                             const TComplexSplit &APaid)
{
    const TPaymentType kind = AOrder.PaymentType();
    // The order goes in first and the lines after it; the other way round, copying the whole order
    // could put its old lines back.
    ACopy.FromModel(AOrder, TAssignOp::aoCopy);
    TOrderProductList &lines = ACopy.OrderProducts();
    lines.FromModel(ALines, TAssignOp::aoCopy);
    const std::int64_t total = lines.TotalPrice();
    ACopy.SetActualPayPrice(total);
    ACopy.SetTotalPayPrice(total);
    // Prepaid is money already received: it never grows with the lines. The popup lets the
    // payment of any other order be chosen again; a packing order's cannot be chosen there.
    TComplexSplit split;
    // Only a packing order looks at APaid; for the others the kind alone places the total.
    if (AOrder.IsPackingOrder()) {
        split = PackingSplit(total, APaid);
    } else {
        split.Card = kind == TPaymentType::pytCard ? total : 0;
        split.Cash = kind == TPaymentType::pytCash ? total : 0;
    }
    ACopy.SetPrepaidPrice(split.Prepaid);
    ACopy.SetPaymentCardPrice(split.Card);
    ACopy.SetPaymentCashPrice(split.Cash);
}

} // namespace OrderProductsPicker
