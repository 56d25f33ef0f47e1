#include "support/OrderWindowTestSupport.h"

#include "EventWaits.h"
#include "StandInSessions.h"
#include "UDeliveries.h"
#include "UDeliveryPossibleRules.h"
#include "UDeliveryQuoteSchedulers.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixPanels.h"
#include "UFrameDeliveryAgencyInfo.h"
#include "UFrameHandleDeliveryPossibleMain.h"
#include "UFrameSelectMinutes.h"
#include "UOrders.h"
#include "UStores.h"
#include "USystemTimes.h"
#include "UTypes.Model.h"
#include "UUsers.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// The delivery-possible box of the accept and delivery popups: its minute choices, defaults and
// parts as rules, and the box itself against the stand-in (the quote it asks for, the minutes a
// click on its picker chooses, a refusal's text, a quote asked for while one runs, a box closed
// before its answer).

using namespace order_window_test;

namespace {

// ---- Rules

TEST(DeliveryPossibleRules, TheExpectedDropChoicesFollowThePickupChoice)
{
    struct TCase
    {
        int Pickup;
        QList<int> Choices;
    };
    // Each row starts 15 minutes after the pickup rounded down to a multiple of five: 17 counts as
    // 15 and starts at 30. The first four choices are five minutes apart, then come four whole
    // tens, so there are eight in each row. Without a pickup the row starts at 15, as if the
    // pickup were 0.
    const TCase cases[] = {
        {10, {25, 30, 35, 40, 50, 60, 70, 80}},
        {20, {35, 40, 45, 50, 60, 70, 80, 90}},
        {17, {30, 35, 40, 45, 50, 60, 70, 80}},
        {-1, {15, 20, 25, 30, 40, 50, 60, 70}}, // no pickup chosen
    };
    for (const TCase &c : cases)
        EXPECT_EQ(DropExpectedMinuteChoices(c.Pickup), c.Choices) << c.Pickup;
}

TEST(DeliveryPossibleRules, AChoiceWithoutMinutesAsksForFive)
{
    const TDateTime now = Now();
    struct TCase
    {
        int Chosen; // -1: none
        double Minutes;
    };
    // Zero and "none" are treated alike and become five minutes, whereas a single minute is kept
    // as it is.
    const TCase cases[] = {{25, 25}, {1, 1}, {0, 5}, {-1, 5}};
    for (const TCase &c : cases)
        EXPECT_EQ(UnixMs(ChosenMinutesTime(c.Chosen, now)), UnixMs(MinutesFromNow(c.Minutes)))
            << c.Chosen;
}

TEST(DeliveryPossibleRules, TheNoteNamesAChangedPriceOnlyWhenThereWasOne)
{
    // With the first argument true the note is about the drop time, even though the prices differ
    // as well.
    EXPECT_EQ(QuoteNoteText(true, 0, 4000),
              T("text.Orders.Commons.descCanBeDifferentActualDropExpectedAt"));
    EXPECT_EQ(QuoteNoteText(false, 3500, 4000), T("text.Orders.Commons.descChangeDeliveryPrice"));
    EXPECT_TRUE(QuoteNoteText(false, 4000, 4000).isEmpty());
    // No first quote: nothing has changed.
    EXPECT_TRUE(QuoteNoteText(false, 0, 4000).isEmpty());
}

class DeliveryPossibleParts : public OrderWindowTest
{
};

TEST_F(DeliveryPossibleParts, WhatTheBoxShowsFollowsTheOrdersTypeAndPayment)
{
    struct TCase
    {
        const char *Name;
        json Order;
        bool DropChoice;
        bool UntactVisible;
        bool UntactChecked;
        bool UntactEnabled;
    };
    const json prepaid = {{"prepaidPrice", 18000}, {"actualPayPrice", 18000}};
    // A platform order shows the untact option only when the order carries the flag, and then
    // locked. A prepaid store or accepted order offers it unlocked, ticked according to the order,
    // while cash at the door hides it. The choice of the drop time belongs to the platform orders
    // alone.
    const TCase cases[] = {
        {"PlatformOrder", {{"orderType", "FOR_ORDER"}}, true, false, false, false},
        {"UntactPlatformOrder",
         {{"orderType", "FOR_ORDER"}, {"isUntact", true}},
         true,
         true,
         true,
         false},
        {"PrepaidStoreOrder", With({{"orderType", "STORE_ORDER"}}, prepaid), false, true, false,
         true},
        {"StoreOrderPaidAtTheDoor",
         {{"orderType", "STORE_ORDER"}, {"paymentCashPrice", 18000}},
         false,
         false,
         false,
         false},
        {"PrepaidAcceptedOrder",
         With({{"orderType", "ACCEPTED_ORDER"}, {"isUntact", true}}, prepaid), false, true, true,
         true},
    };
    for (const TCase &c : cases) {
        const auto order = MakeOrder(c.Order);
        // The leading :: is needed: inside this test the plain name means the fixture class, which
        // hides the function of the same name.
        const TDeliveryPossibleParts parts = ::DeliveryPossibleParts(*order);
        EXPECT_EQ(parts.CanChangeStoreDropExpectedAt, c.DropChoice) << c.Name;
        EXPECT_EQ(parts.UntactVisible, c.UntactVisible) << c.Name;
        EXPECT_EQ(parts.UntactChecked, c.UntactChecked) << c.Name;
        EXPECT_EQ(parts.UntactEnabled, c.UntactEnabled) << c.Name;
    }
}

TEST_F(DeliveryPossibleParts, TheDefaultMinuteIsTheFirstAtTheAgencysMinimumElseTheFirst)
{
    // Item 0 of the store's contracts is marvento's and item 1 qorvan's. Only item 0 is given a
    // minimum below, so the order of this array matters.
    UseStore(
        {{"productPrepareTime", 10},
         {"deliveryAgencyStores",
          json::array(
              {{{"deliveryAgencyId", "marvento"}, {"storeId", 101}, {"mappingStatus", "DONE"}},
               {{"deliveryAgencyId", "qorvan"}, {"storeId", 101}, {"mappingStatus", "DONE"}}})}});
    TStore *store = CurrentUser()->CurrentStore();
    ASSERT_NE(store, nullptr);
    const QList<int> choices = PickupMinuteChoices(10); // 10, 15, 20, 25, 30, 40, 50, 60
    store->DeliveryAgencyStores().GetItem(0)->DeliveryCondition().FromJson(
        {{"pickupMinimumAt", UnixMs(MinutesFromNow(17))}});
    // The function returns an index and not minutes: the first choice not below 17 is 20, at index
    // 2.
    EXPECT_EQ(DefaultPickupChoiceOfBox(choices, store, QStringLiteral("marvento")), 2); // 20
    store->DeliveryAgencyStores().GetItem(0)->DeliveryCondition().FromJson(
        {{"pickupMinimumAt", UnixMs(MinutesFromNow(75))}});
    // Above every choice: the box takes the first (the order sheet would take none).
    EXPECT_EQ(DefaultPickupChoiceOfBox(choices, store, QStringLiteral("marvento")), 0);
    // The bare search reports -1 for a minimum of 75, since the last choice is 60; turning that
    // into index 0 is the box's own fallback.
    EXPECT_EQ(FirstChoiceFrom(choices, 75), -1);
    // A contract without a minimum, and an order of no agency with the store's prepare time.
    EXPECT_EQ(DefaultPickupChoiceOfBox(choices, store, QStringLiteral("qorvan")), 0);
    EXPECT_EQ(DefaultPickupChoiceOfBox(choices, store, QString()), 0); // 10 is the first
    // Without an agency the store's prepare time takes the place of the minimum: 22 leads to 25,
    // at index 3.
    store->SetProductPrepareTime(22);
    EXPECT_EQ(DefaultPickupChoiceOfBox(choices, store, QString()), 3); // 25
}

// ---- The box on the stand-in

json PlatformOrder(const json &AMore = json::object())
{
    // An order that is paid in full and has an address, so that it can be quoted as it stands.
    // AMore changes single fields; the detail address is the one that the refusal tests replace.
    return With({{"orderId", 5001},
                 {"orderAgencyId", "marvento"},
                 {"orderType", "FOR_ORDER"},
                 {"status", "CREATED"},
                 {"serveType", "DELIVERY"},
                 {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
                 {"dropJibunAddress", "서울특별시 강남구 역삼동 737"},
                 {"dropAddressDetail", "12층"},
                 {"totalPayPrice", 18000},
                 {"actualPayPrice", 18000},
                 {"prepaidPrice", 18000}},
                AMore);
}

std::int64_t Ms(TDateTime AValue)
{
    return UnixMs(AValue);
}

class DeliveryPossibleBox : public OrderWindowTest
{
protected:
    void SetUp() override
    {
        OrderWindowTest::SetUp();
        // The session has to run before a box is refreshed, because refreshing sends a quote at
        // once. If the start fails, the test body is skipped, so Box is not used while still null.
        ASSERT_TRUE(Session.Start());
        Host = MakeFrameHost(360, 720);
        Box = TFrameHandleDeliveryPossibleMain::Attach(Host->Back, Host.get());
        Box->setGeometry(0, 0, 360, 600);
        Host->show();
    }
    void TearDown() override
    {
        // Requests are waited out first, then the window goes with its box, and only then does the
        // base class clean up what both relied on.
        TStandInSession::WaitForIdle();
        Host.reset();
        OrderWindowTest::TearDown();
    }
    bool WaitForQuote()
    {
        // The answer is handed over to this thread, so waiting has to process events. The result
        // is false if the box is still busy after ten seconds.
        return ProcessEventsUntil([this] { return !Box->DataUpdating(); }, 10000);
    }
    // Clicks the picker's button of AMinute minutes.
    void ChooseMinute(TFrameSelectMinutes *APicker, int AMinute)
    {
        // The button is looked up by its minutes and not by its position, since the choices move
        // with the store's prepare time and the chosen pickup.
        for (int i = 0; i < APicker->Count(); ++i)
            if (APicker->GetMinute(i) == AMinute) {
                ClickOn(APicker->Button(i));
                return;
            }
        ADD_FAILURE() << "no button of " << AMinute << " minutes";
    }

    TStandInSession Session;
    std::unique_ptr<TFrameHost> Host;
    TFrameHandleDeliveryPossibleMain *Box = nullptr;
    // The box writes the agency and the price of an answer into this delivery, which is how the
    // tests read the result of a quote.
    TDelivery Delivery;
};

TEST_F(DeliveryPossibleBox, APlatformOrderIsQuotedAndItsMinutesAreChosen)
{
    const auto order = MakeOrder(PlatformOrder());
    QSignalSpy busy(Box, &TFrameHandleDeliveryPossibleMain::DataUpdatingChanged);
    // Taken before the refresh, because the pickup time in the request is measured from the moment
    // of asking.
    const TDateTime asked = SystemNow();
    Box->RefreshContents(order.get(), &Delivery);
    // While the quote runs the store can choose nothing.
    EXPECT_TRUE(Box->DataUpdating());
    EXPECT_FALSE(Box->PickupBox()->isEnabled());
    EXPECT_FALSE(Box->DeliveryPossible());
    ASSERT_TRUE(WaitForQuote());
    // Exactly two changes, busy and then free again, for one quote.
    ASSERT_EQ(busy.count(), 2);
    EXPECT_TRUE(busy.at(0).at(0).toBool());
    EXPECT_FALSE(busy.at(1).at(0).toBool());

    // The first quote: the store's prepare time (20 minutes) from now, for the order's address.
    const auto quotes = Session.Variables("deliveryPossible");
    ASSERT_EQ(quotes.size(), 1u);
    const json &conditions = quotes[0]["conditions"];
    // TDateTime counts in days, so 20 minutes are 20 * 60 seconds divided by the seconds of a day.
    EXPECT_EQ(conditions["pickupWishAt"].get<std::int64_t>(), Ms(asked + 20 * 60 / kSecsPerDay));
    EXPECT_EQ(conditions["dropAddressDetail"], "12층");
    EXPECT_EQ(conditions["orderAgencyId"], "marvento");
    EXPECT_FALSE(conditions.contains("sameDeliveryAgencyInfo")); // no delivery yet

    // The answer: the agency, its price, the rider's pickup and the default minutes (the store's
    // qorvan contract sets no minimum: the first choice).
    EXPECT_TRUE(Box->DeliveryPossible());
    EXPECT_FALSE(Box->AgencyBox()->isHidden());
    // The order came from marvento, but the delivery goes to the agency named in the answer.
    EXPECT_EQ(Delivery.GetDeliveryAgencyId(), QStringLiteral("qorvan"));
    EXPECT_EQ(Delivery.GetTotalDeliveryPrice(), 4000);
    EXPECT_EQ(Box->PickupMinimumText(), QStringLiteral("15분 후"));
    EXPECT_FALSE(Box->CannotDeliverShown());
    EXPECT_EQ(Box->PickupBox()->Text(), QStringLiteral("20 분"));
    EXPECT_EQ(Box->PickupPicker()->Title(), T("text.Commons.TitleSelectPrepareMinutes"));
    EXPECT_EQ(Box->PickupPicker()->Button(1)->Text(), QStringLiteral("25분"));
    EXPECT_FALSE(Box->DropBox()->isHidden());
    // The default pickup of 20 puts the first drop choice at 20 + 15 = 35; the eighth and last, at
    // index 7, is 90.
    EXPECT_EQ(Box->DropBox()->Text(), QStringLiteral("35 분 후"));
    EXPECT_EQ(Box->DropPicker()->GetMinute(7), 90);
    EXPECT_TRUE(Box->UntactBox()->isHidden());
    EXPECT_EQ(Ms(Box->GetSelectedStoreDropExpectedAt()), Ms(SystemNow() + 35 * 60 / kSecsPerDay));

    // The store opens the pickup box and chooses 30 minutes: a new quote for that pickup.
    ClickOn(Box->PickupBox());
    ASSERT_TRUE(Box->PickupPicker()->isVisible());
    EXPECT_FALSE(Box->DropPicker()->isVisible());
    const TDateTime chosen = SystemNow();
    ChooseMinute(Box->PickupPicker(), 30);
    EXPECT_FALSE(Box->PickupPicker()->isVisible());
    EXPECT_EQ(Box->PickupBox()->Text(), QStringLiteral("30 분"));
    // The expected drop follows the new pickup at once.
    EXPECT_EQ(Box->DropBox()->Text(), QStringLiteral("45 분 후"));
    ASSERT_TRUE(WaitForQuote());
    const auto second = Session.Variables("deliveryPossible");
    ASSERT_EQ(second.size(), 2u);
    // Two seconds of tolerance, since the click and its request come a little after the moment
    // noted above.
    EXPECT_NEAR(static_cast<double>(second[1]["conditions"]["pickupWishAt"].get<std::int64_t>()),
                static_cast<double>(Ms(chosen + 30 * 60 / kSecsPerDay)), 2000);
    // The chosen pickup stays; the store may still choose another drop.
    EXPECT_EQ(Box->PickupBox()->Text(), QStringLiteral("30 분"));
    ClickOn(Box->DropBox());
    ASSERT_TRUE(Box->DropPicker()->isVisible());
    ChooseMinute(Box->DropPicker(), 60);
    EXPECT_EQ(Box->DropBox()->Text(), QStringLiteral("60 분 후"));
    EXPECT_EQ(Session.Variables("deliveryPossible").size(), 2u); // no quote for the drop
}

TEST_F(DeliveryPossibleBox, AmountsBeyondThirtyTwoBitsAreQuotedWhole)
{
    // The amounts sit at the edges where 32 bits fail: 4294967296 is 2^32 and would be cut to 0,
    // and 2147483648 is one more than a signed 32-bit number can hold.
    const auto order = MakeOrder(PlatformOrder({{"totalPayPrice", 5000000000LL},
                                                {"actualPayPrice", 4294967296LL},
                                                {"prepaidPrice", 3000000000LL},
                                                {"paymentCashPrice", 2147483648LL},
                                                {"paymentCardPrice", 6000000000LL}}));
    Box->RefreshContents(order.get(), &Delivery);
    ASSERT_TRUE(WaitForQuote());
    const auto quotes = Session.Variables("deliveryPossible");
    ASSERT_EQ(quotes.size(), 1u);
    const json &conditions = quotes[0]["conditions"];
    EXPECT_EQ(conditions["totalPayPrice"], 5000000000LL);
    EXPECT_EQ(conditions["actualPayPrice"], 4294967296LL);
    EXPECT_EQ(conditions["prepaidPrice"], 3000000000LL);
    EXPECT_EQ(conditions["paymentCashPrice"], 2147483648LL);
    EXPECT_EQ(conditions["paymentCardPrice"], 6000000000LL);
}

TEST_F(DeliveryPossibleBox, NoMinutesChosenStillAsksForAPickupFiveMinutesAhead)
{
    // A prepare time of 0 makes 0 the first choice. The box shows it as "0 분", yet both the
    // request and the selected pickup use five minutes, the rule for a choice without minutes.
    CurrentUser()->CurrentStore()->SetProductPrepareTime(0);
    const auto order = MakeOrder(PlatformOrder());
    const TDateTime asked = SystemNow();
    Box->RefreshContents(order.get(), &Delivery);
    ASSERT_TRUE(WaitForQuote());
    EXPECT_EQ(Box->PickupPicker()->GetMinute(0), 0);
    EXPECT_EQ(Box->PickupBox()->Text(), QStringLiteral("0 분"));
    const auto quotes = Session.Variables("deliveryPossible");
    ASSERT_EQ(quotes.size(), 1u);
    EXPECT_EQ(quotes[0]["conditions"]["pickupWishAt"].get<std::int64_t>(),
              Ms(asked + 5 * 60 / kSecsPerDay));
    EXPECT_EQ(Ms(Box->GetSelectedPickupWishAt()), Ms(SystemNow() + 5 * 60 / kSecsPerDay));
}

TEST_F(DeliveryPossibleBox, ARefusedQuoteSaysWhyAndLeavesNothingToRequest)
{
    struct TCase
    {
        const char *Detail;
        const char *Key;
    };
    const TCase cases[] = {
        {"배차 실패", "messages.deliveryFailed.ALLOCATION_FAILED"},
        {"배달 불가 지역", "messages.deliveryPossible.OUT_OF_DELIVERY_POSSIBLE_AREA"},
    };
    for (const TCase &c : cases) {
        const auto order = MakeOrder(PlatformOrder({{"dropAddressDetail", c.Detail}}));
        Box->RefreshContents(order.get(), &Delivery);
        ASSERT_TRUE(WaitForQuote()) << c.Detail;
        EXPECT_FALSE(Box->DeliveryPossible()) << c.Detail;
        EXPECT_TRUE(Box->CannotDeliverShown()) << c.Detail;
        EXPECT_EQ(Box->CannotDeliverText(), T(c.Key)) << c.Detail;
        EXPECT_TRUE(Box->PickupMinimumText().isEmpty()) << c.Detail;
        // The order ends with this round of the loop, so the box has to forget it first; the next
        // case also starts from an empty box.
        Box->ClearContents();
    }
}

TEST_F(DeliveryPossibleBox, AQuoteAskedForWhileOneRunsGoesOutAfterItAndOnlyItsAnswerShows)
{
    // The delay keeps the first quote running until the second refresh has been made; without it
    // the two might simply follow each other.
    Session.Server().Control("delay", {{"operationName", "deliveryPossible"}, {"delayMs", 300}});
    const auto refused = MakeOrder(PlatformOrder({{"dropAddressDetail", "배차 실패"}}));
    Box->RefreshContents(refused.get(), &Delivery);
    // The order changed while its quote ran (a refresh of the popup): the box asks again.
    const auto order = MakeOrder(PlatformOrder());
    Box->RefreshContents(order.get(), &Delivery);
    EXPECT_EQ(Box->Quotes().SentCount(), 1); // one at a time
    // One wait covers both quotes, because the box stays busy until the waiting one is answered
    // too. The refusal of the first must not show up in between as the final result.
    ASSERT_TRUE(WaitForQuote());
    EXPECT_EQ(Box->Quotes().SentCount(), 2);
    EXPECT_TRUE(Box->DeliveryPossible());
    EXPECT_FALSE(Box->CannotDeliverShown());
    const auto quotes = Session.Variables("deliveryPossible");
    ASSERT_EQ(quotes.size(), 2u);
    // The second request carries the address of the new order, so it was built from the later
    // refresh and not repeated from the first.
    EXPECT_EQ(quotes[1]["conditions"]["dropAddressDetail"], "12층");
}

TEST_F(DeliveryPossibleBox, AnAnswerAfterTheBoxForgotItsOrderChangesNothing)
{
    // The delay makes sure that the answer is still on its way when the box is cleared.
    Session.Server().Control("delay", {{"operationName", "deliveryPossible"}, {"delayMs", 200}});
    auto order = MakeOrder(PlatformOrder());
    Box->RefreshContents(order.get(), &Delivery);
    ASSERT_TRUE(Box->DataUpdating());
    // The popup closes: the box forgets the order and the delivery, which then go.
    Box->ClearContents();
    EXPECT_FALSE(Box->DataUpdating());
    // The order is really destroyed here, so a late answer that still reached for it would touch
    // freed memory.
    order.reset();
    // First the request itself has to end, then the events it queued are processed; checking
    // earlier could pass merely because the answer had not arrived yet.
    ASSERT_TRUE(TStandInSession::WaitForIdle());
    // The answer's hand-over to this thread, if still queued.
    QCoreApplication::processEvents();
    EXPECT_FALSE(Box->DeliveryPossible());
    EXPECT_TRUE(Delivery.GetDeliveryAgencyId().isEmpty());
    EXPECT_TRUE(Box->AgencyBox()->isHidden());
}

TEST_F(DeliveryPossibleBox, AStoreOrderPaidAheadOffersTheUntactOptionAndNoDropChoice)
{
    const auto order = MakeOrder(PlatformOrder(
        {{"orderType", "STORE_ORDER"}, {"orderAgencyId", "self"}, {"isUntact", true}}));
    Box->RefreshContents(order.get(), &Delivery);
    ASSERT_TRUE(WaitForQuote());
    EXPECT_TRUE(Box->DropBox()->isHidden());
    // Without a drop choice the time is 0, the value that stands for no time chosen.
    EXPECT_EQ(Box->GetSelectedStoreDropExpectedAt(), 0);
    EXPECT_FALSE(Box->CanChangeStoreDropExpectedAt());
    EXPECT_FALSE(Box->UntactBox()->isHidden());
    EXPECT_TRUE(Box->UntactBox()->isEnabled());
    // The tick comes from the order's isUntact, and the store may change it because this store
    // order is prepaid.
    EXPECT_TRUE(Box->IsUntact());
    EXPECT_TRUE(Box->CanChangeIsUntact());
}

} // namespace
