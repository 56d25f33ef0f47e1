// What the current-order detail page and its title bar decide for an order, without widgets:
// the title bar's button, its description and what a press opens; the sections and delivery
// buttons of the page.

#include "support/OrderWindowTestSupport.h"

#include "UOrderAgencies.h"
#include "UOrderDetailPresentations.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace order_window_test;
using TB = TDetailTitleButton;
using TA = TDetailTitleAction;
using TE = TDetailExtraButton;

// An order of "marvento" (8 minutes to accept), created a minute ago, with AMore on it.
json PageOrder(const json &AMore)
{
    // The base is an accepted store order for delivery with no deliveries yet, so a case states
    // only what differs. At one minute old it is well inside the eight minutes, which keeps
    // acceptance cases from running out of time.
    return With({{"orderId", 1},
                 {"orderAgencyId", "marvento"},
                 {"status", "ACCEPTED"},
                 {"orderType", "STORE_ORDER"},
                 {"serveType", "DELIVERY"},
                 {"createdAt", UnixMs(MinutesFromNow(-1))},
                 {"orderProceedAt", UnixMs(MinutesFromNow(-1))},
                 {"deliveries", json::array()}},
                AMore);
}

// The default for AMore is a null JSON value, not an empty object, so it is turned into an object
// before the merge. The id is added to the creation time as milliseconds: 12 falls one millisecond
// after 11 even when both are built in the same instant, which keeps their order definite.
json PageDelivery(double AId, const char *AStatus, const char *AType, const json &AMore = {})
{
    return With({{"deliveryId", AId},
                 {"orderId", 1},
                 {"status", AStatus},
                 {"deliveryType", AType},
                 {"deliveryAgencyId", "marvento"},
                 {"createdAt", UnixMs(MinutesFromNow(-1)) + static_cast<std::int64_t>(AId)}},
                AMore.is_null() ? json::object() : AMore);
}

class DetailPresentations : public OrderWindowTest
{
protected:
    void SetUp() override
    {
        OrderWindowTest::SetUp();
        // Loaded after the base SetUp, and covering the three agencies the cases use, so that each
        // order finds its own agency's accept time.
        OrderAgencies().FromJson(
            json::array({{{"orderAgencyId", "marvento"}, {"orderAgencyRejectTime", 8}},
                         {{"orderAgencyId", "yogiyo_delivery"}, {"orderAgencyRejectTime", 8}},
                         {{"orderAgencyId", "baemin"}, {"orderAgencyRejectTime", 8}}}));
    }
};

struct TTitleCase
{
    const char *Name;
    // Laid over PageOrder, so an agency, type or status given here replaces the base one.
    json Order;
    bool ReadOnly;
    // What the bar shows, which depends on read-only as well as on the order.
    TB Button;
    // Whether the bar explains that the order can't be cancelled; this is expected only in rows
    // that have no button.
    bool CannotCancel;
    // What a press would open, worked out from the order alone. It can name a window even where no
    // button is shown.
    TA Action;
};

TEST_F(DetailPresentations, TheTitleBarOffersTheOneButtonTheOrderAllowsAndPressItOpensItsWindow)
{
    // A platform order whose agency permits removal from the list; rows add a rider or a status to
    // it.
    const json accepted = {{"orderType", "ACCEPTED_ORDER"}, {"orderAgencyId", "yogiyo_delivery"}};
    // A store order can be cancelled while its agency delivery is only CREATED, but not once a
    // rider is ALLOCATED. With the store's own rider it is cancelled at once, without a popup,
    // until the drop. Two deliveries remove the button even with no rider allocated. A platform
    // order is hidden instead of cancelled; an allocated agency rider takes that away and brings
    // the explanation, though not while the order itself is still CREATED. The agency matters too:
    // the same order type offers no hiding for "baemin".
    const TTitleCase cases[] = {
        {"awaiting_acceptance",
         {{"orderType", "FOR_ORDER"}, {"status", "CREATED"}},
         false,
         TB::Reject,
         false,
         TA::RejectPopup},
        {"awaiting_acceptance_read_only",
         {{"orderType", "FOR_ORDER"}, {"status", "CREATED"}},
         true,
         TB::None,
         false,
         TA::RejectPopup},
        {"store_packing", {{"serveType", "PACKING"}}, false, TB::Cancel, false, TA::CancelPopup},
        {"store_agency_waiting_for_a_rider",
         {{"deliveries", json::array({PageDelivery(11, "CREATED", "AGENCY")})}},
         false,
         TB::Cancel,
         false,
         TA::CancelPopup},
        {"store_agency_rider_allocated",
         {{"deliveries", json::array({PageDelivery(11, "ALLOCATED", "AGENCY")})}},
         false,
         TB::None,
         false,
         TA::None},
        {"store_own_rider_on_the_way",
         {{"deliveries", json::array({PageDelivery(11, "PICKUP_FINISHED", "SELF")})}},
         false,
         TB::Cancel,
         false,
         TA::CancelAtOnce},
        {"store_own_rider_delivered",
         {{"deliveries", json::array({PageDelivery(11, "DROP_FINISHED", "SELF")})}},
         false,
         TB::None,
         false,
         TA::CancelAtOnce},
        {"store_two_riders_none_allocated",
         {{"deliveries",
           json::array({PageDelivery(11, "ACCEPTED", "AGENCY"),
                        PageDelivery(12, "ACCEPTED", "AGENCY",
                                     {{"additionType", "OVERLOAD"}, {"parentDeliveryId", 11}})})}},
         false,
         TB::None,
         false,
         TA::CancelPopup},
        {"platform_order_without_rider", accepted, false, TB::Hide, false, TA::HidePopup},
        {"platform_order_rider_allocated",
         With(accepted, {{"deliveries", json::array({PageDelivery(11, "ALLOCATED", "AGENCY")})}}),
         false, TB::None, true, TA::HidePopup},
        {"platform_order_own_rider",
         With(accepted,
              {{"deliveries", json::array({PageDelivery(11, "PICKUP_FINISHED", "SELF")})}}),
         false, TB::Hide, false, TA::HidePopup},
        {"platform_order_just_created",
         With(accepted, {{"status", "CREATED"},
                         {"deliveries", json::array({PageDelivery(11, "ALLOCATED", "AGENCY")})}}),
         false, TB::None, false, TA::HidePopup},
        {"platform_that_does_not_allow_removal",
         {{"orderType", "ACCEPTED_ORDER"}, {"orderAgencyId", "baemin"}},
         false,
         TB::None,
         true,
         TA::HidePopup},
        {"accepted_order_of_an_ordering_app",
         {{"orderType", "FOR_ORDER"}},
         false,
         TB::None,
         true,
         TA::None},
        {"finished_store_order", {{"status", "FINISHED"}}, false, TB::None, false, TA::None},
    };
    for (const TTitleCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto order = MakeOrder(PageOrder(c.Order));
        // The view takes a pointer because the bar can exist without an order, as the last check
        // shows.
        const TDetailTitleBarView view = BuildDetailTitleBarView(order.get(), c.ReadOnly);
        EXPECT_TRUE(view.ShowOrderNumber);
        EXPECT_EQ(view.Button, c.Button);
        EXPECT_EQ(view.ShowCannotCancel, c.CannotCancel);
        // Read-only is not passed here, so the read-only acceptance row still expects the reject
        // popup although its button is gone.
        EXPECT_EQ(DetailTitleAction(*order), c.Action);
    }
    // Without an order the bar must neither fail nor offer anything to press.
    const TDetailTitleBarView empty = BuildDetailTitleBarView(nullptr, false);
    EXPECT_FALSE(empty.ShowOrderNumber);
    EXPECT_EQ(empty.Button, TB::None);
}

struct TPageCase
{
    const char *Name;
    json Order;
    bool ReadOnly;
    // The single delivery's section and the list of several exclude each other: no row expects
    // both, and hall, packing and delivery-less orders expect neither.
    bool DeliveryInfo;
    bool DeliveriesList;
    bool NonDelivery;
    // Expected where the only delivery is the store's own, and read-only does not change that.
    bool RequestDelivery;
    // One button position with three outcomes: order a delivery again, add another one, or
    // nothing.
    TE Extra;
};

TEST_F(DetailPresentations, ThePageShowsTheSectionsAndDeliveryButtonsOfTheOrder)
{
    const json addition = {{"additionType", "OVERLOAD"}, {"parentDeliveryId", 11}};
    // What counts is deliveries still in force. With 11 ALLOCATED and 12 REJECTED one is left, so
    // the single section shows; with 12 ALLOCATED there are two and the list replaces it. The
    // extra button reorders when there is no delivery, or when a FOR_DELIVERY order still waits
    // for its first rider. An ordering app's order gets no extra button until it is accepted, then
    // the addition. Hall, packing and read-only rows have none.
    const TPageCase cases[] = {
        {"hall_order", {{"serveType", "HALL"}}, false, false, false, true, false, TE::None},
        {"packing_order", {{"serveType", "PACKING"}}, false, false, false, true, false, TE::None},
        {"delivery_order_without_delivery", {}, false, false, false, false, false, TE::Reorder},
        {"delivery_by_an_agency",
         {{"deliveries", json::array({PageDelivery(11, "ALLOCATED", "AGENCY")})}},
         false,
         true,
         false,
         false,
         false,
         TE::AdditionDelivery},
        {"delivery_by_the_store",
         {{"deliveries", json::array({PageDelivery(11, "ACCEPTED", "SELF")})}},
         false,
         true,
         false,
         false,
         true,
         TE::AdditionDelivery},
        {"additional_delivery_rejected_still_counts_as_one",
         {{"deliveries", json::array({PageDelivery(11, "ALLOCATED", "AGENCY"),
                                      PageDelivery(12, "REJECTED", "AGENCY", addition)})}},
         false,
         true,
         false,
         false,
         false,
         TE::AdditionDelivery},
        {"additional_delivery_under_way",
         {{"deliveries", json::array({PageDelivery(11, "ALLOCATED", "SELF"),
                                      PageDelivery(12, "ALLOCATED", "AGENCY", addition)})}},
         false,
         false,
         true,
         false,
         false,
         TE::AdditionDelivery},
        {"ordering_app_order_not_accepted_yet",
         {{"orderType", "FOR_ORDER"},
          {"status", "CREATED"},
          {"deliveries", json::array({PageDelivery(11, "ALLOCATED", "AGENCY")})}},
         false,
         true,
         false,
         false,
         false,
         TE::None},
        {"ordering_app_order_accepted",
         {{"orderType", "FOR_ORDER"},
          {"deliveries", json::array({PageDelivery(11, "ALLOCATED", "AGENCY")})}},
         false,
         true,
         false,
         false,
         false,
         TE::AdditionDelivery},
        {"agency_order_waiting_for_its_first_rider",
         {{"orderType", "FOR_DELIVERY"},
          {"status", "CREATED"},
          {"deliveries", json::array({PageDelivery(11, "CREATED", "AGENCY")})}},
         false,
         true,
         false,
         false,
         false,
         TE::Reorder},
        {"read_only",
         {{"deliveries", json::array({PageDelivery(11, "ACCEPTED", "SELF")})}},
         true,
         true,
         false,
         false,
         true,
         TE::None},
    };
    for (const TPageCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto order = MakeOrder(PageOrder(c.Order));
        const TDetailPageView view = BuildDetailPageView(*order, c.ReadOnly);
        EXPECT_EQ(view.ShowDeliveryInfo, c.DeliveryInfo);
        EXPECT_EQ(view.ShowDeliveriesList, c.DeliveriesList);
        EXPECT_EQ(view.ShowNonDeliveryInfo, c.NonDelivery);
        EXPECT_EQ(view.ShowRequestDelivery, c.RequestDelivery);
        EXPECT_EQ(view.ExtraButton, c.Extra);
        // The actions depend on read-only alone, so even a hall order, which has no delivery,
        // keeps them.
        EXPECT_EQ(view.ShowActions, !c.ReadOnly);
        // Several deliveries: the list acts for them, no single delivery's button shows.
        if (c.DeliveriesList) {
            // A single-delivery button here would leave it unclear which of the deliveries it acts
            // on.
            EXPECT_FALSE(view.ActionsWithDelivery);
            EXPECT_FALSE(view.ShowRiderMessage);
        }
    }
}

} // namespace
