/*
 * Builds the fixed surroundings the board tests run in: times on a June 2024 calendar, default
 * order and delivery JSON that a test overlays with its own members, and the program-wide
 * agencies, current store and clock. MakeOrder sends its members through OrderJson before parsing,
 * so a test names only what differs from the defaults. SetUp refills the shared objects before
 * each test because they outlive the fixture, and pins the clock as its last step.
 */
#include "BoardTestSupport.h"

#include "UConvertUtils.h"
#include "UDeliveryAgencies.h"
#include "UFendixFormBases.h"
#include "ULocales.h"
#include "UOrderAgencies.h"
#include "UStores.h"
#include "UUsers.h"

#include <QDate>

namespace board_test {

TDateTime At(int AHour, int AMinute, int ASecond, int ADay)
{
    const QDate date(2024, 6, ADay);
    // Whole days since 1899-12-30 plus the time as a fraction of a day: At(12, 0) is 45444 + 43200
    // / 86400 = 45444.5. An hour above 23 simply runs into the next day, but an ADay outside June
    // makes the QDate invalid, and daysTo then yields 0.
    return static_cast<double>(QDate(1899, 12, 30).daysTo(date))
           + ((AHour * 60.0 + AMinute) * 60.0 + ASecond) / kSecsPerDay;
}

std::int64_t UnixMs(TDateTime ADateTime)
{
    return TConvertUtil::DateTimeToUnix(ADateTime);
}

TDateTime Now()
{
    return At(12, 0);
}

json Delivery(double AId, const char *AStatus, const char *AType, const json &AExtra)
{
    // Adding AId to the creation stamp gives deliveries with different whole ids different times,
    // the higher id the later one. The orderId stays 1 whatever order the delivery is put in,
    // unless AExtra sets it.
    json delivery = {{"deliveryId", AId},
                     {"orderId", 1},
                     {"status", AStatus},
                     {"deliveryType", AType},
                     {"deliveryAgencyId", "fastgo"},
                     {"createdAt", UnixMs(At(11, 58)) + static_cast<std::int64_t>(AId)}};
    for (auto it = AExtra.begin(); it != AExtra.end(); ++it)
        delivery[it.key()] = it.value();
    return delivery;
}

json OrderJson(const json &AJson)
{
    json in = {
        {"orderId", 1},
        {"orderAgencyId", "marvento"},
        {"orderChannel", "marvento"},
        {"status", "CREATED"},
        {"orderType", "FOR_ORDER"},
        {"serveType", "DELIVERY"},
        {"createdAt", UnixMs(At(11, 59))},
        {"ordererPhone", "01012345678"},
        {"dropRoadAddress", "서울특별시 강남구 테헤란로 123"},
        {"dropAddressDetail", "4층 401호"},
        {"actualPayPrice", 23500},
        {"paymentCardPrice", 23500},
        {"orderProducts", json::array({{{"name", "양념치킨"}, {"quantity", 1}, {"type", "FOOD"}},
                                       {{"name", "콜라"}, {"quantity", 2}, {"type", "FOOD"}}})}};
    // The overlay is one level deep: an "orderProducts" array in AJson replaces both default
    // products rather than joining them.
    for (auto it = AJson.begin(); it != AJson.end(); ++it)
        in[it.key()] = it.value();
    return in;
}

std::unique_ptr<TOrder> MakeOrder(const json &AJson)
{
    auto order = std::make_unique<TOrder>();
    // EXPECT_TRUE records a failed parse without stopping, so the caller still gets a non-null
    // order, possibly half filled.
    EXPECT_TRUE(order->FromJson(OrderJson(AJson)));
    return order;
}

QString T(const char *AKey)
{
    return LocaleText(QLatin1String(AKey));
}

TCapturingLogger &Logs()
{
    // Created on the first call and kept until the process ends, so all tests of one run share the
    // same logger.
    static TScopedCapturingLogger logs;
    return logs.Logger();
}

void BoardTest::SetUp()
{
    UseTemporaryHome();
    TFendixFormBase::SetMainForm(nullptr);
    (void)Logs();
    OrderAgencies().FromJson(json::array({{{"orderAgencyId", "marvento"},
                                           {"orderAgencyRejectTime", 8},
                                           {"reservedOrderDisplayTime", 30}},
                                          {{"orderAgencyId", "unknown"},
                                           {"orderAgencyRejectTime", 5},
                                           {"reservedOrderDisplayTime", 0}}}));
    DeliveryAgencies().FromJson(json::array(
        {{{"deliveryAgencyId", "fastgo"}, {"deliveryAgencyName", "빠른배달"}, {"createdAt", 0}},
         {{"deliveryAgencyId", "unknown"}, {"deliveryAgencyName", "unknown"}, {"createdAt", 0}}}));
    // The shown name is set apart from the loaded one: the "unknown" agency takes its locale text,
    // the other its own name.
    for (int i = 0; i < DeliveryAgencies().Count(); ++i) {
        TDeliveryAgency *agency = DeliveryAgencies().GetItem(i);
        agency->SetAgencyName(agency->GetDeliveryAgencyId() == QLatin1String("unknown")
                                  ? T("agencies.deliveryAgencies.unknown")
                                  : agency->GetDeliveryAgencyName());
    }
    // The store the board shows: a store user linked to store 101, chosen.
    (void)CurrentUser()->StoreUserList().FromJsonString(QStringLiteral(
        R"([{"userId":1,"storeId":101,"status":"APPROVED","store":{"storeId":101,"status":"APPROVED","updatedAt":0}}])"));
    // The store is looked up in the list filled just above, so that load has to come first.
    CurrentUser()->SetCurrentStore(CurrentUser()->StoreUserList().GetStore(101));
    SystemTime()->SetTimeSpan(0);
    Clock = std::make_unique<TScopedLocalClock>(Now());
}

void BoardTest::TearDown()
{
    // Unpins the clock here instead of leaving it to the fixture's destruction; the agencies and
    // the store stay loaded until the next SetUp replaces them.
    Clock.reset();
    SystemTime()->SetTimeSpan(0);
    TFendixFormBase::SetMainForm(nullptr);
}

json With(json ABase, const json &AMore)
{
    for (auto it = AMore.begin(); it != AMore.end(); ++it)
        ABase[it.key()] = it.value();
    return ABase;
}

} // namespace board_test
