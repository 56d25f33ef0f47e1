/*
 * Checks how MakeReceiptOrder flattens an order, the agency list and the store into the plain
 * TReceiptOrder that the receipt layouts print from. An order read from JSON is converted twice:
 * once with its agency and store present, and once with neither and with the other address type.
 */
#include "UOrderAgencies.h"
#include "UOrders.h"
#include "UReceiptOrderSnapshots.h"
#include "UStores.h"

#include "support/ReceiptFixtures.h"

#include <gtest/gtest.h>

namespace {

// Fills the order through its own JSON reader, so the test also depends on the field names and
// enum texts that reader accepts.
void ReadOrder(TOrder &order)
{
    const bool read = order.FromJsonString(QStringLiteral(R"({
        "orderId": 4411, "orderAgencyId": "halvo_delivery", "orderChannel": "ETC",
        "orderAgencyDailyOrderId": "17", "serveType": "DELIVERY", "createdAt": 1797154200000,
        "dropRoadAddress": "서울특별시 강남구 테헤란로 123", "dropJibunAddress": "서울특별시 강남구 역삼동 1",
        "dropAddressDetail": "4층", "ordererPhone": "01012345678", "receiverPhone": "",
        "ordererOrderMemo": "문 앞", "storeOrderMemo": "", "isUntact": true, "isReservation": false,
        "taxFreePayPrice": 300, "actualPayPrice": 21300, "paymentCardPrice": 21300,
        "paymentCashPrice": 0, "prepaidPrice": 0,
        "orderProducts": [{"name": "후라이드치킨", "type": "FOOD", "quantity": 1,
                           "unitPrice": 18000, "totalPrice": 21000,
                           "orderProductOptions": [{"name": "치즈볼", "quantity": 1, "unitPrice": 3000}]}]
    })"));
    EXPECT_TRUE(read);
}

} // namespace

TEST(ReceiptOrderSnapshot, TakesTheReceiptValuesOfAnOrder)
{
    TOrderAgencyList agencies;
    auto *agency = new TOrderAgency;
    // Must equal orderAgencyId in the JSON; the platform name is looked up by this id.
    agency->SetOrderAgencyId(QStringLiteral("halvo_delivery"));
    agency->SetOrderAgencyName(QStringLiteral("Halvo"));
    agency->SetAgencyName(QStringLiteral("할보"));
    agencies.AddItem(agency);
    TStore store;
    store.SetCountryOfOrigin(QStringLiteral("닭고기: 국내산"));

    TOrder order;
    ReadOrder(order);
    const TReceiptOrder receipt = MakeReceiptOrder(order, agencies, &store, TAddressType::atRoad);
    EXPECT_EQ(receipt.OrderId, 4411);
    // The name comes from AgencyName, not from OrderAgencyName, which is set to a different text
    // so that a mix-up shows.
    EXPECT_EQ(receipt.PlatformName, QStringLiteral("할보"));
    EXPECT_EQ(receipt.ServeType, TOrdersServeType::ostDelivery);
    EXPECT_EQ(receipt.RefinedDropAddress, QStringLiteral("서울특별시 강남구 테헤란로 123"));
    EXPECT_FALSE(receipt.ShortDropAddress.isEmpty());
    EXPECT_EQ(receipt.OrdererPhone, QStringLiteral("01012345678"));
    EXPECT_TRUE(receipt.IsUntact);
    // Stops the test before an empty list is indexed; the options get the same guard.
    ASSERT_EQ(receipt.Lines.size(), 1u);
    EXPECT_EQ(receipt.Lines[0].Name, QStringLiteral("후라이드치킨"));
    EXPECT_EQ(receipt.Lines[0].ProductType, TOrderProductsType::optFood);
    // The menu's 18,000 plus the 3,000 option, taken over as the line's total.
    EXPECT_EQ(receipt.Lines[0].TotalPrice, 21000);
    ASSERT_EQ(receipt.Lines[0].Options.size(), 1u);
    EXPECT_EQ(receipt.Lines[0].Options[0].UnitPrice, 3000);
    EXPECT_EQ(receipt.ActualPayPrice, 21300);
    EXPECT_EQ(receipt.CountryOfOrigin, QStringLiteral("닭고기: 국내산"));

    // Without a store there is no origin text; an unknown platform has no name.
    TOrderAgencyList none;
    // The same order without agency or store: missing sources must give empty texts and not a
    // failure, and atJibun must pick the other of the two addresses in the JSON.
    const TReceiptOrder bare = MakeReceiptOrder(order, none, nullptr, TAddressType::atJibun);
    EXPECT_TRUE(bare.PlatformName.isEmpty());
    EXPECT_TRUE(bare.CountryOfOrigin.isEmpty());
    EXPECT_EQ(bare.RefinedDropAddress, QStringLiteral("서울특별시 강남구 역삼동 1"));
}
