/*
 * Copies an order into a self-contained receipt value, so that print jobs can run on other threads
 * without touching the order, the agency list or the store. Scalar fields come straight from the
 * order, while the platform name needs a lookup in the agency list and the origin text comes from
 * the store. Product lines are built with their options nested inside, in list order.
 */
#include "UReceiptOrderSnapshots.h"

#include "UOrderAgencies.h"
#include "UOrders.h"
#include "UStores.h"

TReceiptOrder MakeReceiptOrder(const TOrder &AOrder, const TOrderAgencyList &AAgencies,
                               const TStore *AStore, TAddressType AMainAddressType)
{
    TReceiptOrder receipt;
    receipt.OrderId = AOrder.GetOrderId();
    receipt.OrderAgencyId = AOrder.GetOrderAgencyId();
    // The lower-cased channel is looked up unless it is empty or "ETC": channel "ABC" with agency
    // "X1" looks up "abc", channel "etc" looks up "x1". If no agency matches, PlatformName stays
    // empty.
    if (const TOrderAgency *agency = AAgencies.GetOrderAgency(
            ReceiptPlatformKey(AOrder.GetOrderChannel(), AOrder.GetOrderAgencyId()))) {
        receipt.PlatformName =
            !agency->AgencyName().isEmpty() ? agency->AgencyName() : agency->GetOrderAgencyName();
    }
    receipt.CreatedAt = AOrder.GetCreatedAt();
    receipt.IsReservation = AOrder.GetIsReservation();
    receipt.DropWishAt = AOrder.GetDropWishAt();
    receipt.ServeType = AOrder.GetServeType();
    receipt.OrderAgencyDailyOrderId = AOrder.GetOrderAgencyDailyOrderId();
    // Both address forms use the same address type, so command receipts and drawn receipts of one
    // order agree.
    receipt.ShortDropAddress = AOrder.GetShortDropAddressMain(AMainAddressType);
    receipt.RefinedDropAddress = AOrder.GetRefinedDropAddress(AMainAddressType);
    receipt.DropAddressDetail = AOrder.GetDropAddressDetail();
    receipt.OrdererPhone = AOrder.GetOrdererPhone();
    receipt.ReceiverPhone = AOrder.GetReceiverPhone();
    receipt.TaxFreePayPrice = AOrder.GetTaxFreePayPrice();
    receipt.OrdererOrderMemo = AOrder.GetOrdererOrderMemo();
    receipt.StoreOrderMemo = AOrder.GetStoreOrderMemo();
    receipt.IsUntact = AOrder.GetIsUntact();
    const TOrderProductList &products = AOrder.OrderProducts();
    for (int i = 0; i < products.Count(); ++i) {
        const TOrderProduct &product = *products.GetItem(i);
        TReceiptOrderLine line;
        line.Name = product.GetName();
        line.ProductType = product.GetProductType();
        line.Quantity = product.GetQuantity();
        line.UnitPrice = product.GetUnitPrice();
        line.TotalPrice = product.GetTotalPrice();
        const TOrderProductOptionList &options = product.OrderProductOptions();
        for (int j = 0; j < options.Count(); ++j) {
            const TOrderProductOption &option = *options.GetItem(j);
            line.Options.push_back({option.GetName(), option.GetQuantity(), option.GetUnitPrice()});
        }
        // Moved only once its options are complete; the next pass starts with a fresh line, so the
        // moved-from one is never read.
        receipt.Lines.push_back(std::move(line));
    }
    receipt.ActualPayPrice = AOrder.GetActualPayPrice();
    receipt.PaymentCardPrice = AOrder.GetPaymentCardPrice();
    receipt.PaymentCashPrice = AOrder.GetPaymentCashPrice();
    receipt.PrepaidPrice = AOrder.GetPrepaidPrice();
    if (AStore)
        receipt.CountryOfOrigin = AStore->GetCountryOfOrigin();
    return receipt;
}
