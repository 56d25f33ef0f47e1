/*
 * Builds the JSON of a store's delivery order and its deliveries, and frames each popup test with
 * the installing and removing of the program's popups. Deliveries from PopupDelivery go as an
 * array into PopupOrder, and PopupReady tells a caller when a popup neither loads nor slides any
 * more.
 */
#include "DeliveryPopupTestSupport.h"

#include "StandInSessions.h"
#include "UDeliveryPopups.h"
#include "UOrderDeliveryPopups.h"

namespace delivery_popup_test {

// The agency follows from the type: "SELF" gives "self", another type gives "qorvan". A test that
// needs a different agency passes deliveryAgencyId in AMore.
json PopupDelivery(double ADeliveryId, const char *AStatus, const char *AType, const json &AMore)
{
    return With({{"deliveryId", ADeliveryId},
                 {"status", AStatus},
                 {"deliveryType", AType},
                 {"deliveryAgencyId", std::string_view(AType) == "SELF" ? "self" : "qorvan"},
                 {"createdAt", -8}},
                AMore);
}

json PopupOrder(const json &ADeliveries, const json &AMore)
{
    return With({{"orderId", kPopupOrderId},
                 {"orderAgencyId", "self"},
                 {"orderType", "STORE_ORDER"},
                 {"status", "ACCEPTED"},
                 {"serveType", "DELIVERY"},
                 {"createdAt", -10},
                 {"ordererPhone", "01098765432"},
                 {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
                 {"dropJibunAddress", "서울특별시 강남구 역삼동 737"},
                 {"dropAddressDetail", "12층"},
                 {"totalPayPrice", 18000},
                 {"actualPayPrice", 18000},
                 {"paymentCardPrice", 18000},
                 {"deliveries", ADeliveries}},
                AMore);
}

bool PopupReady(TOrderPopupForm *APopup)
{
    return !APopup->DataUpdating() && !APopup->IsTransitionRunning();
}

QString Texts(std::initializer_list<const char *> AKeys)
{
    QString text;
    for (const char *key : AKeys)
        text += T(key);
    return text;
}

void DeliveryPopupTest::SetUp()
{
    OrderActionTest::SetUp();
    InstallDeliveryPopups(&OrderDeliveryPopups());
}

void DeliveryPopupTest::TearDown()
{
    // Work still under way ends while the popups are installed; only then are they removed, before
    // the base class cleans up.
    TStandInSession::WaitForIdle();
    InstallDeliveryPopups(nullptr);
    OrderActionTest::TearDown();
}

} // namespace delivery_popup_test
