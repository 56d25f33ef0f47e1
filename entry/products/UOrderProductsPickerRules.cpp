#include "UOrderProductsPickerRules.h"

#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UOrders.h"
#include "UStoreProducts.h"

#include <algorithm>

namespace OrderProductsPicker {

int GroupsPerPage(int AMenuHeight, int APagePanelHeight, int ABtnAllTop, int ABtnAllHeight,
                  int ABtnMargin)
{
    const int pitch = ABtnAllHeight + ABtnMargin;
    if (pitch <= 0)
        return 1;
    const int room = AMenuHeight - APagePanelHeight - ABtnAllTop - ABtnAllHeight - ABtnMargin;
    return std::max(1, room / pitch);
}

int PageCount(int ACount, int APerPage)
{
    if (APerPage <= 0 || ACount <= 0)
        return 0;
    return ACount / APerPage + (ACount % APerPage > 0 ? 1 : 0);
}

QList<const TStoreProduct *> FilterProducts(const TStoreProductList &AProducts,
                                            const QString &AKeyword)
{
    QList<const TStoreProduct *> kept;
    kept.reserve(AProducts.Count());
    for (int i = 0; i < AProducts.Count(); ++i) {
        const TStoreProduct *product = AProducts.GetItem(i);
        if (AKeyword.isEmpty() || product->GetName().contains(AKeyword, Qt::CaseSensitive))
            kept.append(product);
    }
    return kept;
}

int ProductPageIndex(const QList<const TStoreProduct *> &AFiltered, int AAskedPage,
                     int ASelectedProductId)
{
    const int pages = PageCount(static_cast<int>(AFiltered.size()), kProductsPerPage);
    if (pages == 0)
        return -1;
    if (AAskedPage >= 0)
        return std::min(AAskedPage, pages - 1);
    if (ASelectedProductId != 0)
        for (qsizetype i = 0; i < AFiltered.size(); ++i)
            if (AFiltered[i]->GetStoreProductId() == ASelectedProductId)
                return static_cast<int>(i) / kProductsPerPage;
    return 0;
}

QString GridTitle(int AGroupId, const QString &AGroupName, const QString &AKeyword, int ACount)
{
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
    return AQuantity > 0 ? AQuantity + 1 : AQuantity;
}

void FinishSheet(TOrder &ASheet, const TOrderProductList &ALines)
{
    TOrderProductList &lines = ASheet.OrderProducts();
    lines.FromModel(ALines, TAssignOp::aoCopy);
    ASheet.SetPrepaidPrice(0);
    ASheet.SetPaymentCardPrice(0);
    ASheet.SetPaymentCashPrice(0);
    ASheet.SetActualPayPrice(lines.TotalPrice());
    ASheet.SetTotalPayPrice(lines.TotalPrice());
}

void PrepareChangedOrderCopy(TOrder &ACopy, const TOrder &AOrder, const TOrderProductList &ALines)
{
    const TPaymentType kind = AOrder.PaymentType();
    ACopy.FromModel(AOrder, TAssignOp::aoCopy);
    TOrderProductList &lines = ACopy.OrderProducts();
    lines.FromModel(ALines, TAssignOp::aoCopy);
    const std::int64_t total = lines.TotalPrice();
    ACopy.SetActualPayPrice(total);
    ACopy.SetTotalPayPrice(total);
    ACopy.SetPrepaidPrice(kind == TPaymentType::pytPrePaid ? total : 0);
    ACopy.SetPaymentCardPrice(kind == TPaymentType::pytCard ? total : 0);
    ACopy.SetPaymentCashPrice(kind == TPaymentType::pytCash ? total : 0);
}

} // namespace OrderProductsPicker
