#include "support/DeliveryPopupTestSupport.h"

#include "EventWaits.h"
#include "StandInSessions.h"
#include "UDeliveries.h"
#include "UFendixButtons.h"
#include "UFrameCurrentOrderActions.h"
#include "UFrmShowDeliveryDetail.h"
#include "UOrders.h"

#include <gtest/gtest.h>

// The delivery-detail popup against the stand-in: the steps of the store's own rider taken in
// the popup show at once in its action bar, so that a step done is not offered again.

using namespace delivery_popup_test;

namespace {

using DeliveryDetailPopup = DeliveryPopupTest;
using A = TCurrentOrderAction;

} // namespace

TEST_F(DeliveryDetailPopup, TheStoresRiderDepartsAndArrivesFromThePopup)
{
    // The popup opened with the order's delivery of its list or with its current delivery.
    for (const bool current : {false, true}) {
        SCOPED_TRACE(current ? "current delivery" : "delivery of the list");
        // The waits below count requests from zero. Left over from the first pass, two recorded
        // updates would keep endedSteps(0) from holding in the second.
        Session.Server().Control("requests", {{"clear", true}});
        SyncMessages.clear();
        const auto order = SeedAndRead(
            json::array(
                {PopupOrder(json::array({PopupDelivery(kPopupDeliveryId, "ALLOCATED", "SELF")}))}),
            kPopupOrderId);
        ASSERT_TRUE(order);
        // Both choices point into order, which therefore has to outlive the popup.
        const TDelivery *delivery =
            current ? &order->CurrentDelivery() : order->Deliveries().GetDelivery(kPopupDeliveryId);
        ASSERT_NE(delivery, nullptr);

        // Each step once the one before has ended: the server got it and the bar is free again
        // (busy from the press to the answer).
        const auto endedSteps = [this](std::size_t ASteps) {
            // ASteps is captured by value because the returned condition is evaluated during
            // Execute, long after endedSteps has returned.
            return [this, ASteps](TFrmShowDeliveryDetail *APopup) {
                return PopupReady(APopup) && !APopup->Actions()->DataUpdating()
                       && Session.Variables("updateDeliveryStatus").size() == ASteps;
            };
        };
        std::vector<A> offered;
        // The action is noted before the click, since the click itself changes what the bar
        // offers.
        const auto press = [&offered](TFrmShowDeliveryDetail *APopup) {
            offered.push_back(APopup->Actions()->View().Primary.Action);
            ClickOn(APopup->Actions()->PrimaryButton());
        };
        WhenReady<TFrmShowDeliveryDetail>(endedSteps(0), press);
        WhenReady<TFrmShowDeliveryDetail>(endedSteps(1), press);
        // The third callback presses no step: it notes what is left after two updates and closes
        // the popup, which lets Execute return.
        WhenReady<TFrmShowDeliveryDetail>(
            endedSteps(2), [&offered](TFrmShowDeliveryDetail *APopup) {
                offered.push_back(APopup->Actions()->View().Primary.Action);
                ClickOn(APopup->CloseButton());
            });
        EXPECT_EQ(TFrmShowDeliveryDetail::Execute(nullptr, *order, *delivery, false),
                  ModalResults::mrOk);
        TStandInSession::WaitForIdle();

        // Departure is offered at 0 updates, arrival at 1 and nothing at 2, so a step offered
        // again would show up as a repeated entry.
        EXPECT_EQ(offered, (std::vector<A>{A::actDepature, A::actArrived, A::coaNone}));
        const auto updates = Session.Variables("updateDeliveryStatus");
        ASSERT_EQ(updates.size(), 2u);
        EXPECT_EQ(updates[0]["input"]["status"], "PICKUP_FINISHED");
        EXPECT_EQ(updates[1]["input"]["status"], "DROP_FINISHED");
        EXPECT_EQ(ServerOrder(kPopupOrderId)["deliveries"][0]["status"], "DROP_FINISHED");
        EXPECT_EQ(SyncMessages.size(), 2u);
    }
}

TEST_F(DeliveryDetailPopup, AStepPressedTwiceIsSentOnce)
{
    const auto order = SeedAndRead(json::array({PopupOrder(json::array(
                                       {PopupDelivery(kPopupDeliveryId, "ALLOCATED", "SELF")}))}),
                                   kPopupOrderId);
    ASSERT_TRUE(order);
    const TDelivery *delivery = order->Deliveries().GetDelivery(kPopupDeliveryId);
    ASSERT_NE(delivery, nullptr);
    // Starts with a value the last check does not accept, so the test fails if the callback never
    // gets as far as reading the bar.
    A offeredAfter = A::coaNone;
    WhenReady<TFrmShowDeliveryDetail>(PopupReady, [&](TFrmShowDeliveryDetail *APopup) {
        ClickOn(APopup->Actions()->PrimaryButton());
        // No wait for the answer stands between the two presses.
        ClickOn(APopup->Actions()->PrimaryButton());
        ASSERT_TRUE(ProcessEventsUntil(
            [&] {
                // At least one, not exactly one: a second request would then end the wait too and
                // be reported by the size check below rather than as a timeout.
                return !APopup->Actions()->DataUpdating()
                       && Session.Variables("updateDeliveryStatus").size() >= 1;
            },
            10000));
        offeredAfter = APopup->Actions()->View().Primary.Action;
        ClickOn(APopup->CloseButton());
    });
    EXPECT_EQ(TFrmShowDeliveryDetail::Execute(nullptr, *order, *delivery, false),
              ModalResults::mrOk);
    // Lets a late second request arrive before the requests are counted.
    TStandInSession::WaitForIdle();
    const auto updates = Session.Variables("updateDeliveryStatus");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0]["input"]["status"], "PICKUP_FINISHED");
    EXPECT_EQ(offeredAfter, A::actArrived);
}
