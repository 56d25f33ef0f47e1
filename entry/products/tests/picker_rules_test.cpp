// The picker's decisions without widgets: group pages, product pages and the keyword, the
// quantity buttons, and what finishing writes into a sheet or into the copy a changed order's
// price popup opens on (its prepaid never grown); the page of the menu pages' left menu that
// holds a group.

#include "support/OrderWindowTestSupport.h"

#include "ULocaleFormats.h"
#include "UOrderProductsPickerRules.h"
#include "UOrders.h"
#include "UProductTableParts.h"
#include "UStoreProductGroups.h"
#include "UStoreProducts.h"

#include <gtest/gtest.h>

#include <limits>

using namespace order_window_test;
using namespace OrderProductsPicker;

namespace {

using PickerRules = OrderWindowTest;

// Products 1..ACount named "메뉴 <id>" (every third "치킨 <id>").
std::unique_ptr<TStoreProductList> Products(int ACount)
{
    json list = json::array();
    for (int i = 1; i <= ACount; ++i)
        list.push_back({{"storeProductId", i},
                        {"storeId", 101},
                        {"name", (i % 3 == 0 ? "치킨 " : "메뉴 ") + std::to_string(i)},
                        {"price", 1000 * i},
                        {"type", "FOOD"}});
    auto products = std::make_unique<TStoreProductList>();
    EXPECT_TRUE(products->FromJsonString(QString::fromStdString(list.dump())));
    return products;
}

json Line(int AStoreProductId, std::int64_t APrice, int AQuantity)
{
    return {{"orderProductId", AStoreProductId + 100},
            {"storeProductId", AStoreProductId},
            {"name", "메뉴"},
            {"type", "FOOD"},
            {"unitPrice", APrice},
            {"quantity", AQuantity},
            {"totalPrice", APrice * AQuantity}};
}

} // namespace

TEST_F(PickerRules, GroupPagesHoldWhatFitsAndAShortMenuStillPagesOneByOne)
{
    // A menu of 600 px: 56 for the page buttons, "all" at 52 and 44 high with 8 below.
    EXPECT_EQ(GroupsPerPage(600, 56, 52, 44, 8), (600 - 56 - 52 - 52) / 52);
    EXPECT_EQ(GroupsPerPage(100, 56, 52, 44, 8), 1);
    EXPECT_EQ(PageCount(30, 8), 4);
    EXPECT_EQ(PageCount(32, 8), 4);
    EXPECT_EQ(PageCount(0, 8), 0);
}

TEST_F(PickerRules, ProductPagesOfTenFindTheProductClickedBefore)
{
    const auto products = Products(23);
    const QList<const TStoreProduct *> all = FilterProducts(*products, {});
    ASSERT_EQ(all.size(), 23);
    EXPECT_EQ(PageCount(static_cast<int>(all.size()), kProductsPerPage), 3);
    struct TCase
    {
        const char *Name;
        int Asked;
        int Selected;
        int Page;
    };
    const TCase cases[] = {
        {"NothingAskedNothingClicked", -1, 0, 0},
        {"ThePageOfTheClickedProduct", -1, 22, 2},
        {"AClickedProductGoneGivesTheFirst", -1, 99, 0},
        {"AskedBeyondTheLastGivesTheLast", 7, 0, 2},
        {"AskedWins", 1, 22, 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ProductPageIndex(all, c.Asked, c.Selected), c.Page);
    }
    EXPECT_EQ(ProductPageIndex({}, -1, 0), -1);

    // The keyword is a case-sensitive part of the name.
    const QList<const TStoreProduct *> chicken = FilterProducts(*products, QStringLiteral("치킨"));
    ASSERT_EQ(chicken.size(), 7);
    EXPECT_EQ(chicken.front()->GetStoreProductId(), 3);
    EXPECT_TRUE(FilterProducts(*products, QStringLiteral("피자")).isEmpty());
    EXPECT_EQ(GridTitle(0, QString(), QStringLiteral("치킨"), 7),
              FormatLocaleTexts(T("text.Stores.StoreProducts.Commons.SearchResult"),
                                {QStringLiteral("치킨"), QStringLiteral("7")}));
    EXPECT_EQ(GridTitle(0, QString(), {}, 23),
              AmountText(QStringLiteral("formats.all-product-count"), {23}));
    EXPECT_EQ(GridTitle(2, QStringLiteral("치킨"), {}, 2), QStringLiteral("치킨"));
}

TEST_F(PickerRules, DecreaseNeverGoesBelowOne)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    // The quantity, then decreased, increased, and an option's increased.
    const int cases[][4] = {{1, 1, 2, 2},
                            {2, 1, 3, 3},
                            {3, 2, 4, 4},
                            {10, 9, 11, 11},
                            {0, 1, 0, 1},
                            {kMax, kMax - 1, kMax, kMax},
                            {kMax - 1, kMax - 2, kMax, kMax}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(DecreasedQuantity(c[0]), c[1]);
        EXPECT_EQ(IncreasedQuantity(c[0]), c[2]);
        EXPECT_EQ(IncreasedOptionQuantity(c[0]), c[3]);
    }
}

TEST_F(PickerRules, FinishingASheetResetsThePaymentsToTheLinesTotal)
{
    const auto sheet = MakeOrder({{"orderId", 0},
                                  {"orderType", "STORE_ORDER"},
                                  {"orderAgencyId", "self"},
                                  {"status", "CREATED"},
                                  {"serveType", "DELIVERY"},
                                  {"orderProducts", json::array({Line(11, 8000, 1)})},
                                  {"actualPayPrice", 9000},
                                  {"totalPayPrice", 8000},
                                  {"prepaidPrice", 4000},
                                  {"paymentCardPrice", 5000}});
    TOrderProductList lines;
    ASSERT_TRUE(lines.FromJsonString(
        QString::fromStdString(json::array({Line(11, 8000, 2), Line(12, 7000, 1)}).dump())));
    FinishSheet(*sheet, lines);
    EXPECT_EQ(sheet->OrderProducts().Count(), 2);
    EXPECT_EQ(sheet->GetActualPayPrice(), 23000);
    EXPECT_EQ(sheet->GetTotalPayPrice(), 23000);
    EXPECT_EQ(sheet->GetPrepaidPrice(), 0);
    EXPECT_EQ(sheet->GetPaymentCardPrice(), 0);
    EXPECT_EQ(sheet->GetPaymentCashPrice(), 0);
    FinishSheet(*sheet, TOrderProductList());
    EXPECT_EQ(sheet->OrderProducts().Count(), 0);
    EXPECT_EQ(sheet->GetActualPayPrice(), 0);
}

// A sheet paid at the door by card or cash keeps that kind, the new total on it: back on the
// sheet the kind stays ticked and the delivery quote is asked for at once. A prepaid amount is
// money already received and never grows by itself: a prepaid sheet, like a split one, starts
// over.
TEST_F(PickerRules, FinishingASheetKeepsCardOrCashButNeverPrepaid)
{
    struct TCase
    {
        const char *Name;
        std::int64_t Prepaid, Card, Cash;
        std::int64_t PrepaidAfter, CardAfter, CashAfter;
    };
    const TCase cases[] = {
        {"Prepaid", 8000, 0, 0, 0, 0, 0},
        {"Card", 0, 8000, 0, 0, 23000, 0},
        {"Cash", 0, 0, 8000, 0, 0, 23000},
        {"None", 0, 0, 0, 0, 0, 0},
    };
    TOrderProductList lines;
    ASSERT_TRUE(lines.FromJsonString(
        QString::fromStdString(json::array({Line(11, 8000, 2), Line(12, 7000, 1)}).dump())));
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const auto sheet = MakeOrder({{"orderId", 0},
                                      {"orderType", "STORE_ORDER"},
                                      {"orderAgencyId", "self"},
                                      {"status", "CREATED"},
                                      {"serveType", "DELIVERY"},
                                      {"orderProducts", json::array({Line(11, 8000, 1)})},
                                      {"actualPayPrice", 8000},
                                      {"totalPayPrice", 8000},
                                      {"prepaidPrice", c.Prepaid},
                                      {"paymentCardPrice", c.Card},
                                      {"paymentCashPrice", c.Cash}});
        FinishSheet(*sheet, lines);
        EXPECT_EQ(sheet->GetActualPayPrice(), 23000);
        EXPECT_EQ(sheet->GetPrepaidPrice(), c.PrepaidAfter);
        EXPECT_EQ(sheet->GetPaymentCardPrice(), c.CardAfter);
        EXPECT_EQ(sheet->GetPaymentCashPrice(), c.CashAfter);
    }
}

// The copy a changed order's price popup opens on. A prepaid amount is money already received:
// it never grows with the lines. A delivery order paid at the door by card or cash keeps that
// kind, the new total on it; a prepaid or split one gets prepaid, card and cash 0, its payment to
// be chosen again. A packing order's kind cannot be chosen in the popup: what it had paid ahead
// as it was read stays (at most the new total; an earlier change on the page that cut it counts
// for nothing) and the rest is paid at the counter, in cash when the order was paid there in cash
// alone, else by card.
TEST_F(PickerRules, AChangedOrdersCopyNeverGrowsItsPrepaid)
{
    struct TCase
    {
        const char *Name;
        const char *ServeType;
        std::int64_t Prepaid, Card, Cash;
        std::int64_t PrepaidAfter, CardAfter, CashAfter;
        std::int64_t ReadPrepaid = -1; // paid ahead as read, before a cut (-1: as it holds)
    };
    // New lines of 23,000.
    const TCase cases[] = {
        {"DeliveryPrepaid", "DELIVERY", 8000, 0, 0, 0, 0, 0},
        {"DeliveryCard", "DELIVERY", 0, 8000, 0, 0, 23000, 0},
        {"DeliveryCash", "DELIVERY", 0, 0, 8000, 0, 0, 23000},
        {"DeliveryPrepaidAndCard", "DELIVERY", 3000, 5000, 0, 0, 0, 0},
        {"DeliveryPrepaidAndCash", "DELIVERY", 3000, 0, 5000, 0, 0, 0},
        {"DeliveryUnpaid", "DELIVERY", 0, 0, 0, 0, 0, 0},
        {"PackingPrepaid", "PACKING", 8000, 0, 0, 8000, 15000, 0},
        {"PackingPrepaidAboveTheNewTotal", "PACKING", 30000, 0, 0, 23000, 0, 0},
        {"PackingPrepaidAndCash", "PACKING", 3000, 0, 5000, 3000, 0, 20000},
        {"PackingPrepaidAndCard", "PACKING", 3000, 5000, 0, 3000, 20000, 0},
        {"PackingCardAndCash", "PACKING", 0, 3000, 5000, 0, 23000, 0},
        {"PackingCard", "PACKING", 0, 8000, 0, 0, 23000, 0},
        {"PackingCash", "PACKING", 0, 0, 8000, 0, 0, 23000},
        {"PackingUnpaid", "PACKING", 0, 0, 0, 0, 23000, 0},
        {"PackingPrepaidCutBefore", "PACKING", 5000, 0, 0, 8000, 15000, 0, 8000},
    };
    TOrderProductList lines;
    ASSERT_TRUE(lines.FromJsonString(
        QString::fromStdString(json::array({Line(11, 8000, 2), Line(12, 7000, 1)}).dump())));
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::int64_t paid = c.Prepaid + c.Card + c.Cash;
        const auto order = MakeOrder({{"orderId", 5001},
                                      {"orderType", "STORE_ORDER"},
                                      {"status", "ACCEPTED"},
                                      {"serveType", c.ServeType},
                                      {"orderProducts", json::array({Line(11, paid, 1)})},
                                      {"actualPayPrice", paid},
                                      {"totalPayPrice", paid},
                                      {"prepaidPrice", c.Prepaid},
                                      {"paymentCardPrice", c.Card},
                                      {"paymentCashPrice", c.Cash}});
        ASSERT_EQ(order->IsPackingOrder(), std::string(c.ServeType) == "PACKING");
        TComplexSplit read = PaidSplit(*order);
        if (c.ReadPrepaid >= 0)
            read.Prepaid = c.ReadPrepaid;
        TOrder copy;
        PrepareChangedOrderCopy(copy, *order, lines, read);
        EXPECT_EQ(copy.GetOrderId(), 5001);
        EXPECT_EQ(copy.OrderProducts().Count(), 2);
        EXPECT_EQ(copy.GetActualPayPrice(), 23000);
        EXPECT_EQ(copy.GetTotalPayPrice(), 23000);
        EXPECT_LE(copy.GetPrepaidPrice(), read.Prepaid);
        EXPECT_EQ(copy.GetPrepaidPrice(), c.PrepaidAfter);
        EXPECT_EQ(copy.GetPaymentCardPrice(), c.CardAfter);
        EXPECT_EQ(copy.GetPaymentCashPrice(), c.CashAfter);
        EXPECT_EQ(order->GetActualPayPrice(), paid) << "the order waits";
        EXPECT_EQ(order->GetPrepaidPrice(), c.Prepaid) << "the order waits";
    }
}

TEST_F(PickerRules, AMenuMovesToThePageThatHoldsTheSelectedGroup)
{
    // Groups 11..27 (seventeen), five a page.
    json list = json::array();
    for (int id = 11; id <= 27; ++id)
        list.push_back({{"storeProductGroupId", id}, {"storeId", 101}, {"name", "그룹"}});
    TStoreProductGroupList groups;
    ASSERT_TRUE(groups.FromJsonString(QString::fromStdString(list.dump())));
    struct TCase
    {
        int GroupId;
        int PerPage;
        int Page;
    };
    for (const TCase &c :
         {TCase{11, 5, 0}, TCase{15, 5, 0}, TCase{16, 5, 1}, TCase{27, 5, 3}, TCase{27, 1, 16},
          TCase{0, 5, 0}, TCase{-1, 5, 0}, TCase{99, 5, 0}, TCase{20, 0, 0}})
        EXPECT_EQ(ProductTableParts::GroupPageIndex(groups, c.GroupId, c.PerPage), c.Page)
            << "group " << c.GroupId << ", " << c.PerPage << " a page";
}
