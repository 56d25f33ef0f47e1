#include "support/ActionTestSupport.h"

#include "EventWaits.h"
#include "ManualDueClock.h"
#include "UDeliveries.h"
#include "UDeliveryQuoteSchedulers.h"
#include "UFendixButtons.h"
#include "UFrameHandleDeliveryPossibleMain.h"
#include "UFrmAcceptOrder.h"
#include "UOrderActionRules.h"
#include "UOrders.h"
#include "USystemTimes.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// The accept popup on its own: its countdown on the pinned clock (to the deadline from the
// order's proceed time), what the store can do while its quote is read and after a refusal, and
// what it writes into the order.

using namespace action_test;

namespace {

json PopupOrder(const json &AMore = json::object())
{
    return With({{"orderId", 7101},
                 {"orderAgencyId", "marvento"},
                 {"orderType", "FOR_ORDER"},
                 {"status", "CREATED"},
                 {"serveType", "DELIVERY"},
                 {"createdAt", UnixMs(MinutesFromNow(-1))},
                 {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
                 {"dropJibunAddress", "서울특별시 강남구 역삼동 737"},
                 {"dropAddressDetail", "12층"},
                 {"totalPayPrice", 18000},
                 {"actualPayPrice", 18000},
                 {"prepaidPrice", 18000}},
                AMore);
}

using AcceptPopup = OrderActionTest;

TEST_F(AcceptPopup, TheCountdownRunsToTheDeadlineFromTheOrdersProceedTime)
{
    struct TCase
    {
        const char *Name;
        json Order;
        double SecondsBeforeDeadline; // where the clock stands at the tick
        bool Closes;
    };
    const TCase cases[] = {
        // A reservation proceeds three hours from now: its window is far ahead, although it
        // was created twenty minutes ago.
        {"ReservationHoursAhead",
         {{"isReservation", true},
          {"dropWishAt", UnixMs(MinutesFromNow(180))},
          {"createdAt", UnixMs(MinutesFromNow(-20))}},
         -1,
         false},
        {"PastItsLimit", {{"createdAt", UnixMs(MinutesFromNow(-30))}}, -1, true},
        {"MoreThanASecondLeft", json::object(), 1.1, false},
        {"NoMoreThanASecondLeft", json::object(), 0.9, true},
    };
    for (const TCase &c : cases) {
        Clock->Set(Now());
        const auto order = MakeOrder(PopupOrder(c.Order));
        std::optional<bool> closedAtTick;
        // A popup that closed on its own tick before the step ran leaves the step waiting: it
        // must not act on the next case's popup (nor reach this case's ended locals).
        const auto thisCase = std::make_shared<bool>(true);
        const auto ready = [thisCase](TFrmAcceptOrder *APopup) {
            return *thisCase && PopupSettled(APopup);
        };
        WhenReady<TFrmAcceptOrder>(ready, [&](TFrmAcceptOrder *APopup) {
            // The quote has answered: the clock stands still from here on.
            SystemTime()->SetTimeSpan(0);
            if (c.SecondsBeforeDeadline >= 0)
                Clock->Set(order->AcceptDeadline() - c.SecondsBeforeDeadline / kSecsPerDay);
            else
                Clock->Set(Now());
            APopup->Tick();
            closedAtTick = !APopup->isVisible();
            if (!*closedAtTick)
                ClickOn(APopup->CloseButton());
        });
        const bool accepted = TFrmAcceptOrder::Execute(nullptr, *order);
        *thisCase = false;
        EXPECT_FALSE(accepted) << c.Name;
        // A popup whose order is past its limit may close on its own tick before its quote
        // answers (a slow machine): it closed all the same.
        EXPECT_EQ(closedAtTick.value_or(true), c.Closes) << c.Name;
        // Nothing was chosen.
        EXPECT_EQ(order->GetStatus(), TOrdersStatus::osCreated) << c.Name;
        TStandInSession::WaitForIdle();
    }
}

TEST_F(AcceptPopup, WhileItsQuoteIsReadNothingCanBeAcceptedAndThePopupStays)
{
    // The stand-in holds the quote until the popup has been tried while it waits.
    Session.Server().Control("delay", {{"operationName", "deliveryPossible"}, {"hold", true}});
    const auto order = MakeOrder(PopupOrder());
    bool checkedBusy = false;
    WhenShown<TFrmAcceptOrder>([&](TFrmAcceptOrder *APopup) {
        EXPECT_TRUE(APopup->DataUpdating());
        EXPECT_FALSE(APopup->ConfirmButton()->isEnabled());
        EXPECT_FALSE(APopup->SelfDeliveryButton()->isEnabled());
        // Neither Esc nor the close button ends it now.
        PressKey(APopup, Qt::Key_Escape);
        ClickOn(APopup->CloseButton());
        EXPECT_TRUE(APopup->isVisible());
        checkedBusy = true;
        Session.Server().Control("release");
    });
    WhenReady<TFrmAcceptOrder>(PopupSettled<TFrmAcceptOrder>, [](TFrmAcceptOrder *APopup) {
        EXPECT_TRUE(APopup->DeliveryPossibleBox()->DeliveryPossible());
        EXPECT_TRUE(APopup->ConfirmButton()->isEnabled());
        EXPECT_TRUE(APopup->SelfDeliveryButton()->isEnabled());
        ClickOn(APopup->CloseButton());
    });
    EXPECT_FALSE(TFrmAcceptOrder::Execute(nullptr, *order));
    EXPECT_TRUE(checkedBusy);
}

TEST_F(AcceptPopup, ARefusedCloseKeepsTheCountdownToTheDeadline)
{
    TManualDueClock due;
    // The quote is held: the popup stays busy until the test lets it answer.
    Session.Server().Control(
        "delay", {{"operationName", "deliveryPossible"}, {"delayMs", 0}, {"hold", true}});
    const auto order = MakeOrder(PopupOrder());
    bool refused = false;
    bool closedAtTheDeadline = false;
    WhenShown<TFrmAcceptOrder>([&](TFrmAcceptOrder *APopup) {
        ASSERT_TRUE(APopup->DataUpdating());
        ClickOn(APopup->CloseButton());
        refused = APopup->isVisible();
        // Time goes by: a second before the platform's deadline the countdown closes it.
        SystemTime()->SetTimeSpan(0);
        Clock->Set(order->AcceptDeadline() - 0.5 / kSecsPerDay);
        due.Advance(1000);
        closedAtTheDeadline = !APopup->isVisible();
        if (!closedAtTheDeadline)
            APopup->Tick(); // ends the popup that missed its deadline
    });
    EXPECT_FALSE(TFrmAcceptOrder::Execute(nullptr, *order));
    Session.Server().Control("release");
    EXPECT_TRUE(refused);
    EXPECT_TRUE(closedAtTheDeadline);
    EXPECT_EQ(order->GetStatus(), TOrdersStatus::osCreated);
}

TEST_F(AcceptPopup, AcceptingWritesTheChoiceIntoTheOrder)
{
    struct TCase
    {
        const char *Name;
        const char *Detail;
        bool AgencyPossible;
        bool Self;
    };
    const TCase cases[] = {
        {"WithTheAgency", "12층", true, false},
        // The agency cannot take it: only the store's own delivery is left.
        {"RefusedQuoteLeavesTheStoresOwn", "배차 실패", false, true},
    };
    for (const TCase &c : cases) {
        const auto order = MakeOrder(PopupOrder({{"dropAddressDetail", c.Detail}}));
        TDateTime chosenAt = 0;
        WhenReady<TFrmAcceptOrder>(PopupSettled<TFrmAcceptOrder>, [&](TFrmAcceptOrder *APopup) {
            EXPECT_EQ(APopup->ConfirmButton()->isEnabled(), c.AgencyPossible) << c.Name;
            EXPECT_TRUE(APopup->SelfDeliveryButton()->isEnabled()) << c.Name;
            chosenAt = SystemNow();
            ClickOn(c.Self ? APopup->SelfDeliveryButton() : APopup->ConfirmButton());
        });
        ASSERT_TRUE(TFrmAcceptOrder::Execute(nullptr, *order)) << c.Name;
        EXPECT_EQ(order->GetStatus(), TOrdersStatus::osAccepted) << c.Name;
        EXPECT_EQ(order->CurrentDelivery().GetDeliveryType(),
                  c.Self ? TDeliveriesDeliveryType::ddtSelf : TDeliveriesDeliveryType::ddtAgency)
            << c.Name;
        // The box's default: 20 minutes to prepare, expected 35 minutes after.
        EXPECT_NEAR(static_cast<double>(UnixMs(order->GetPickupWishAt())),
                    static_cast<double>(UnixMs(chosenAt + 20 * 60 / kSecsPerDay)), 2000)
            << c.Name;
        EXPECT_NEAR(static_cast<double>(UnixMs(order->GetStoreDropExpectedAt())),
                    static_cast<double>(UnixMs(chosenAt + 35 * 60 / kSecsPerDay)), 2000)
            << c.Name;
        TStandInSession::WaitForIdle();
    }
}

TEST_F(AcceptPopup, ARefreshForAnotherOrderKeepsTheOrderButQuotesAgain)
{
    const auto order = MakeOrder(PopupOrder());
    const auto other = MakeOrder(PopupOrder({{"orderId", 9999}, {"dropAddressDetail", "3층"}}));
    WhenReady<TFrmAcceptOrder>(PopupSettled<TFrmAcceptOrder>, [&](TFrmAcceptOrder *APopup) {
        APopup->RefreshOrderPopup({}, {other.get()});
        EXPECT_TRUE(APopup->DataUpdating());
    });
    WhenReady<TFrmAcceptOrder>(
        [](TFrmAcceptOrder *APopup) {
            return PopupSettled(APopup) && APopup->DeliveryPossibleBox()->Quotes().SentCount() == 2;
        },
        [](TFrmAcceptOrder *APopup) { ClickOn(APopup->CloseButton()); });
    EXPECT_FALSE(TFrmAcceptOrder::Execute(nullptr, *order));
    EXPECT_EQ(order->GetOrderId(), 7101);
    const auto quotes = Session.Variables("deliveryPossible");
    ASSERT_EQ(quotes.size(), 2u);
    EXPECT_EQ(quotes[1]["conditions"]["dropAddressDetail"], "12층");
}

} // namespace
