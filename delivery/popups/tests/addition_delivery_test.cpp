#include "support/ActionTestSupport.h"

#include "EventWaits.h"
#include "ManualDueClock.h"
#include "UDeliveries.h"
#include "UDeliveryAgencies.h"
#include "UDeliveryAgencyStores.h"
#include "UDeliveryPopups.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFrameHandleDeliveryPossibleMain.h"
#include "UFrmCreateAdditionDeliveries.h"
#include "UFrmRequestDeliveryAddition.h"
#include "UOrders.h"
#include "UStores.h"
#include "UUsers.h"

#include <gtest/gtest.h>

// The additional delivery: the question first (another rider or a new sheet, a reservation only
// while its drop wish time is more than 90 minutes away, the agency's contact line), then the
// request against the stand-in (the reason types by value, the "other" reason of 1 to 40
// characters refused before any request, a reservation's rider at the order's own pickup time,
// the sync message, a refusal's warning).

using namespace action_test;

namespace {

// The expected sync messages below spell 7601 out, so a change here has to be made there too.
constexpr double kAdditionOrderId = 7601;
constexpr double kAdditionDeliveryId = 8601;

using AdditionChooser = OrderActionTest;

// Filled while the popup is open and checked after it has closed. The flags start false, so a
// callback that never runs fails the cases that expect true.
struct TChooserRun
{
    bool Enabled = false;
    bool TimerActive = false;
    QString Contact;
};

} // namespace

TEST_F(AdditionChooser, AReservationGetsAnotherRiderOnlyUntilNinetyMinutesBeforeItsDrop)
{
    // The loop leaves this clock alone, so its cases show the state at opening; only the last part
    // of the test moves it.
    TManualDueClock due;
    struct TCase
    {
        const char *Name;
        bool IsReservation;
        double DropInMinutes;
        bool Enabled;
        bool TimerActive;
    };
    // The limit itself is already too late: 91 minutes leaves the button on, 90 and 89 turn it
    // off. Without a reservation even 10 minutes is no hindrance, and no timer runs.
    const TCase cases[] = {
        {"NoReservation", false, 10, true, false},
        {"ReservationFarAhead", true, 91, true, true},
        {"ReservationTooClose", true, 89, false, false},
        {"ReservationAtTheLimit", true, 90, false, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TChooserRun run;
        WhenShown<TFrmCreateAdditionDeliveries>([&](TFrmCreateAdditionDeliveries *APopup) {
            run.Enabled = APopup->AdditionButton()->isEnabled();
            run.TimerActive = APopup->ReservationTimerActive();
            ClickOn(APopup->CloseButton());
        });
        EXPECT_EQ(TFrmCreateAdditionDeliveries::Execute(QStringLiteral("qorvan"), c.IsReservation,
                                                        MinutesFromNow(c.DropInMinutes)),
                  ModalResults::mrCancel);
        EXPECT_EQ(run.Enabled, c.Enabled);
        EXPECT_EQ(run.TimerActive, c.TimerActive);
    }

    // Open while the moment passes: the next second's check turns the button off for good.
    bool before = false;
    // The three flags start with the opposite of what is expected, so a callback that does not run
    // fails the test.
    bool after = true;
    bool timerAfter = true;
    WhenShown<TFrmCreateAdditionDeliveries>([&](TFrmCreateAdditionDeliveries *APopup) {
        before = APopup->AdditionButton()->isEnabled();
        // Two clocks take part: Clock moves the present time, due lets the popup's timer fire. The
        // drop is 91 minutes away at opening, so 61 seconds later 89 minutes and 59 seconds are
        // left, just under the limit.
        Clock->AdvanceSeconds(61);
        due.Advance(1000);
        after = APopup->AdditionButton()->isEnabled();
        timerAfter = APopup->ReservationTimerActive();
        // A click on the disabled button must do nothing. If it were taken, Execute would not
        // return mrCancel and the check below would fail.
        ClickOn(APopup->AdditionButton());
        // Closes the popup only if the click before has left it open.
        if (APopup->isVisible())
            ClickOn(APopup->CloseButton());
    });
    EXPECT_EQ(
        TFrmCreateAdditionDeliveries::Execute(QStringLiteral("qorvan"), true, MinutesFromNow(91)),
        ModalResults::mrCancel);
    EXPECT_TRUE(before);
    EXPECT_FALSE(after);
    EXPECT_FALSE(timerAfter);
}

TEST_F(AdditionChooser, AnswersWhichWayTheStoreChoseAndShowsTheAgencysContact)
{
    DeliveryAgencies()
        .GetDeliveryAgency(QStringLiteral("marvento"))
        ->SetDeliveryAgencyPhone(QStringLiteral("15880000"));
    DeliveryAgencies()
        .GetDeliveryAgency(QStringLiteral("qorvan"))
        ->SetDeliveryAgencyPhone(QStringLiteral("0215441234"));
    // The numbers are set as plain digits and expected with hyphens, so these lines check the
    // formatting as well: 0215441234 becomes 02-1544-1234, and 15880000 becomes 1588-0000.
    const QString agencyLine = T("text.Orders.CurrentOrders.DescCustomerCenterOnlyNumber")
                                   .replace(QStringLiteral("%s"), QStringLiteral("02-1544-1234"));
    // The maker's own agency has a caption of its own, so its line comes from another text key
    // than that of the other agencies.
    const QString makerLine = T("text.Commons.MarventoContactCenter")
                                  .replace(QStringLiteral("%s"), QStringLiteral("1588-0000"));
    struct TCase
    {
        const char *Name;
        const char *AgencyId;
        const char *Button; // "addition", "reorder", "close"
        TModalResult Result;
        QString Contact;
    };
    // The agency decides the contact line and the button decides the result; each case varies both
    // at once.
    const TCase cases[] = {
        {"AnotherRider", "qorvan", "addition", ModalResults::mrAdditionDelivery, agencyLine},
        {"ANewSheetWithTheMakersOwnAgency", "marvento", "reorder", ModalResults::mrReorderInstead,
         makerLine},
        {"TheStoresOwnRiderHasNoContact", "self", "close", ModalResults::mrCancel, QString()},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QString contact;
        WhenShown<TFrmCreateAdditionDeliveries>([&](TFrmCreateAdditionDeliveries *APopup) {
            contact = APopup->ContactLabel()->Text();
            const std::string_view button(c.Button);
            // A name other than the first two falls through to the close button, so a misspelt one
            // shows up as mrCancel.
            ClickOn(button == "addition"  ? APopup->AdditionButton()
                    : button == "reorder" ? APopup->ReorderButton()
                                          : APopup->CloseButton());
        });
        // Without a reservation the drop time plays no part, so 0 is passed.
        EXPECT_EQ(TFrmCreateAdditionDeliveries::Execute(QLatin1String(c.AgencyId), false, 0),
                  c.Result);
        EXPECT_EQ(contact, c.Contact);
    }
    // The function behind the label is also asked directly, as the cases above have none with an
    // empty agency id.
    EXPECT_EQ(AdditionAgencyContactText(QStringLiteral("self")), QString());
    EXPECT_EQ(AdditionAgencyContactText(QString()), QString());
}

// ---- The request

namespace {

// An accepted order of 18000 paid by card, with one agency delivery that already has its rider.
// Keys in AMore take the place of the ones here: a test that passes its own deliveries replaces
// the whole list, and one that passes another payment has to set the card price to 0 itself.
json AdditionOrder(const json &AMore = json::object())
{
    return With({{"orderId", kAdditionOrderId},
                 {"orderAgencyId", "self"},
                 {"orderType", "STORE_ORDER"},
                 {"status", "ACCEPTED"},
                 {"serveType", "DELIVERY"},
                 {"createdAt", -20},
                 {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
                 {"dropJibunAddress", "서울특별시 강남구 역삼동 737"},
                 {"dropAddressDetail", "12층"},
                 {"totalPayPrice", 18000},
                 {"actualPayPrice", 18000},
                 {"paymentCardPrice", 18000},
                 {"deliveries", json::array({{{"deliveryId", kAdditionDeliveryId},
                                              {"status", "ALLOCATED"},
                                              {"deliveryType", "AGENCY"},
                                              {"deliveryAgencyId", "qorvan"},
                                              {"createdAt", -15}}})}},
                AMore);
}

// The popup can be used once its data is read, its transition is over and the quote says that a
// delivery is possible. If the quote never says so, the callback waiting on this does not run.
bool AdditionReady(TFrmRequestDeliveryAddition *APopup)
{
    return !APopup->DataUpdating() && !APopup->IsTransitionRunning()
           && APopup->DeliveryPossibleBox()->DeliveryPossible();
}

using AdditionRequest = OrderActionTest;

} // namespace

TEST_F(AdditionRequest, TheOtherReasonTakesOneToFortyCharactersBeforeAnyRequest)
{
    struct TCase
    {
        const char *Name;
        TDeliveriesAdditionType Type;
        QString Reason;
        bool Requested;
        const char *SentType;
        QString SentReason;
    };
    // U+AC00 is one character but three bytes in UTF-8, so this reason has 40 characters and 120
    // bytes; a limit counted in bytes would refuse it.
    const QString forty = QString(40, QChar(0xAC00));
    // Blanks around the reason do not count and are not sent: three typed characters go out as
    // one, and a reason of blanks alone is refused like an empty one. Too short and too long give
    // the same error text.
    const TCase cases[] = {
        {"OtherWithoutAReason", TDeliveriesAdditionType::datEtc, QString(), false, "", {}},
        {"OtherWithBlanksOnly",
         TDeliveriesAdditionType::datEtc,
         QStringLiteral(" \t "),
         false,
         "",
         {}},
        {"OtherWithOneCharacter", TDeliveriesAdditionType::datEtc, QStringLiteral(" 짐 "), true,
         "ETC", QStringLiteral("짐")},
        {"OtherWithFortyCharacters", TDeliveriesAdditionType::datEtc, forty, true, "ETC", forty},
        {"OtherWithFortyOneCharacters",
         TDeliveriesAdditionType::datEtc,
         forty + QStringLiteral("가"),
         false,
         "",
         {}},
        {"AForgottenProductNeedsNoReason", TDeliveriesAdditionType::datMissoutProduct, QString(),
         true, "MISSOUT_PRODUCT", QString()},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The checks below count sync messages and requests, so each case has to start with both
        // lists empty.
        SyncMessages.clear();
        Session.Server().Control("requests", {{"clear", true}});
        const auto order = SeedAndRead(json::array({AdditionOrder()}), kAdditionOrderId);
        ASSERT_TRUE(order);
        QString error;
        QString typeText;
        WhenReady<TFrmRequestDeliveryAddition>(AdditionReady,
                                               [&](TFrmRequestDeliveryAddition *APopup) {
                                                   // The type has to come before the text: the reason
                                                   // field is disabled until "other" is chosen.
                                                   APopup->ChooseType(c.Type);
                                                   typeText = APopup->TypeBox()->Text();
                                                   APopup->ReasonEdit()->SetText(c.Reason);
                                                   ClickOn(APopup->PrimaryButton());
                                                   // Read at once after the click, while the popup is
                                                   // still there to be asked.
                                                   error = APopup->ErrorText();
                                                   // Refused input leaves the popup open, so the
                                                   // callback has to close it; an accepted request
                                                   // closes it with mrOk.
                                                   if (!c.Requested)
                                                       ClickOn(APopup->SecondaryButton());
                                               });
        const TModalResult result =
            TFrmRequestDeliveryAddition::Execute(*order, order->CurrentDelivery());
        // Lets outstanding traffic finish, so that the recorded requests are complete before they
        // are counted.
        TStandInSession::WaitForIdle();
        // The box shows the caption; the type sent is the value chosen.
        EXPECT_EQ(typeText, AdditionTypeCaption(c.Type));
        const auto sent = Session.Variables("requestDeliveryAddition");
        if (!c.Requested) {
            EXPECT_EQ(result, ModalResults::mrCancel);
            EXPECT_EQ(error, T("text.Orders.CurrentOrders.invalidAdditionReason"));
            // The refusal has to come from the popup itself, before anything reaches the server.
            EXPECT_TRUE(sent.empty());
            continue;
        }
        EXPECT_EQ(result, ModalResults::mrOk);
        EXPECT_TRUE(error.isEmpty());
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["conditions"]["additionType"], c.SentType);
        // A missing reason reads as an empty text, so the forgotten product passes whether the key
        // is left out or sent empty.
        EXPECT_EQ(QString::fromStdString(sent[0]["conditions"].value("additionReason", "")),
                  c.SentReason);
        EXPECT_EQ(sent[0]["conditions"]["orderId"].get<double>(), kAdditionOrderId);
        // The other PCs hear of the new delivery.
        const json server = ServerOrder(kAdditionOrderId);
        // The seeded delivery and the one just requested.
        ASSERT_EQ(server["deliveries"].size(), 2u);
        ASSERT_EQ(SyncMessages.size(), 1u);
        // Only the start of the message is compared; what follows the order id is left open.
        EXPECT_TRUE(SyncMessages[0].startsWith(
            QStringLiteral(R"({"eventName":"DELIVERY_REQUEST_SUCCEED","orderId":7601,)")));
    }
}

TEST_F(AdditionRequest, ChangingTheTypeFromOtherClearsTheReason)
{
    const auto order = SeedAndRead(json::array({AdditionOrder()}), kAdditionOrderId);
    ASSERT_TRUE(order);
    WhenReady<TFrmRequestDeliveryAddition>(AdditionReady, [&](TFrmRequestDeliveryAddition *APopup) {
        EXPECT_FALSE(APopup->ReasonEdit()->isEnabled());
        EXPECT_FALSE(APopup->PrimaryButton()->isEnabled()); // no type yet
        APopup->ChooseType(TDeliveriesAdditionType::datEtc);
        EXPECT_TRUE(APopup->ReasonEdit()->isEnabled());
        // Gives the change of type below something to clear; with an empty field the check would
        // prove nothing.
        APopup->ReasonEdit()->SetText(QStringLiteral("포장 파손"));
        APopup->ChooseType(TDeliveriesAdditionType::datOverload);
        EXPECT_FALSE(APopup->ReasonEdit()->isEnabled());
        EXPECT_TRUE(APopup->ReasonEdit()->Text().isEmpty());
        EXPECT_EQ(APopup->SelectedType(), TDeliveriesAdditionType::datOverload);
        // Closes the popup without sending, hence mrCancel below.
        ClickOn(APopup->SecondaryButton());
    });
    EXPECT_EQ(TFrmRequestDeliveryAddition::Execute(*order, order->CurrentDelivery()),
              ModalResults::mrCancel);
}

TEST_F(AdditionRequest, AReservationsRiderComesAtTheOrdersOwnPickupTime)
{
    // Taken once and used again at the end, so the time seeded and the time expected are the same
    // instant.
    const TDateTime pickup = MinutesFromNow(150);
    // Pickup in 150 minutes and drop in 180: far from any pickup time the popup would offer for an
    // order delivered now.
    const auto order =
        SeedAndRead(json::array({AdditionOrder({{"isReservation", true},
                                                {"dropWishAt", UnixMs(MinutesFromNow(180))},
                                                {"pickupWishAt", UnixMs(pickup)}})}),
                    kAdditionOrderId);
    ASSERT_TRUE(order);
    WhenReady<TFrmRequestDeliveryAddition>(AdditionReady, [&](TFrmRequestDeliveryAddition *APopup) {
        // No minutes to choose.
        EXPECT_FALSE(APopup->DeliveryPossibleBox()->PickupBox()->isEnabled());
        // A type that needs no reason, so the primary button can be clicked straight away.
        APopup->ChooseType(TDeliveriesAdditionType::datClaimProduct);
        ClickOn(APopup->PrimaryButton());
    });
    EXPECT_EQ(TFrmRequestDeliveryAddition::Execute(*order, order->CurrentDelivery()),
              ModalResults::mrOk);
    TStandInSession::WaitForIdle();
    const auto sent = Session.Variables("requestDeliveryAddition");
    ASSERT_EQ(sent.size(), 1u);
    // Unix milliseconds are far below 2^53, so a double holds them exactly and plain equality is
    // sound.
    EXPECT_EQ(sent[0]["conditions"]["pickupWishAt"].get<double>(),
              static_cast<double>(UnixMs(pickup)));
    // The quote was asked for an addition of this order.
    const auto quotes = Session.Variables("deliveryPossible");
    ASSERT_FALSE(quotes.empty());
    // The popup may ask for more than one quote; the last one is looked at.
    EXPECT_EQ(quotes.back()["conditions"]["sameDeliveryAgencyInfo"]["isDeliveryAddition"], true);
}

TEST_F(AdditionRequest, AReservationShowsItsWishedDropTimeInATickedFixedBox)
{
    // 2026-12-31 15:30 UTC is already the first of January in Seoul.
    constexpr std::int64_t kNewYearDropMs = 1798731000000;
    struct TCase
    {
        const char *Name;
        bool IsReservation;
        bool Shown;
        const char *Text;
    };
    const TCase cases[] = {
        {"AReservationAcrossMidnight", true, true, "예약배달 : 2027-01-01 00:30"},
        {"AnOrderForNow", false, false, ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Both cases carry the same wish times and differ only in isReservation, so the box has to
        // follow the flag and not the presence of a time. The pickup lies 30 minutes before the
        // drop, at 00:00 in Seoul.
        const auto order = SeedAndRead(
            json::array({AdditionOrder({{"isReservation", c.IsReservation},
                                        {"dropWishAt", kNewYearDropMs},
                                        {"pickupWishAt", kNewYearDropMs - 30 * 60000}})}),
            kAdditionOrderId);
        ASSERT_TRUE(order);
        // Starts as the opposite of what is expected; ticked and enabled likewise start with the
        // values that fail a reservation.
        bool shown = !c.Shown;
        bool ticked = false;
        bool enabled = true;
        QString text;
        WhenReady<TFrmRequestDeliveryAddition>(AdditionReady,
                                               [&](TFrmRequestDeliveryAddition *APopup) {
                                                   shown = APopup->ReservationBox()->isVisible();
                                                   ticked = APopup->ReservationBox()->Checked();
                                                   enabled = APopup->ReservationBox()->isEnabled();
                                                   text = APopup->ReservationBox()->Text();
                                                   ClickOn(APopup->SecondaryButton());
                                               });
        EXPECT_EQ(TFrmRequestDeliveryAddition::Execute(*order, order->CurrentDelivery()),
                  ModalResults::mrCancel);
        EXPECT_EQ(shown, c.Shown);
        // What a hidden box holds does not matter, so its state and text are checked only when it
        // is shown.
        if (c.Shown) {
            EXPECT_TRUE(ticked);
            EXPECT_FALSE(enabled);
            EXPECT_EQ(text, QString::fromUtf8(c.Text));
        }
    }
}

TEST_F(AdditionRequest, AReservationsAdditionShowsThePickupItIsRequestedFor)
{
    // The quote is asked for a pickup soon (the stand-in answers 15 minutes from now), but the
    // reservation's second rider comes for the order's own pickup: that is the time shown.
    constexpr std::int64_t kPickupMs = 1798729800000; // 2027-01-01 00:10 in Seoul
    // The drop wish is 20 minutes after the pickup, at 00:30 in Seoul. The deliveries given here
    // replace the default list, to add the first delivery's expected pickup at the same instant as
    // the order's own.
    const auto order = SeedAndRead(
        json::array(
            {AdditionOrder({{"isReservation", true},
                            {"dropWishAt", kPickupMs + 20 * 60000},
                            {"pickupWishAt", kPickupMs},
                            {"deliveries", json::array({{{"deliveryId", kAdditionDeliveryId},
                                                         {"status", "ALLOCATED"},
                                                         {"deliveryType", "AGENCY"},
                                                         {"deliveryAgencyId", "qorvan"},
                                                         {"pickupExpectedAt", kPickupMs},
                                                         {"createdAt", -15}}})}})}),
        kAdditionOrderId);
    ASSERT_TRUE(order);
    QString shown;
    WhenReady<TFrmRequestDeliveryAddition>(AdditionReady, [&](TFrmRequestDeliveryAddition *APopup) {
        // Read once AdditionReady holds, so the quote has already been answered and the text shown
        // is the one that remains after it.
        shown = APopup->DeliveryPossibleBox()->PickupMinimumText();
        ClickOn(APopup->SecondaryButton());
    });
    EXPECT_EQ(TFrmRequestDeliveryAddition::Execute(*order, order->CurrentDelivery()),
              ModalResults::mrCancel);
    EXPECT_EQ(shown, QStringLiteral("2027-01-01 00:10"));
}

TEST_F(AdditionRequest, TheQuoteAsksTheRiderToCollectNothingFromTheCustomerAgain)
{
    // The order has been paid or is collected by the first rider: the addition's quote carries
    // no amount to collect, whatever the order was paid with.
    struct TCase
    {
        const char *Name;
        json Payment;
    };
    // Each payment adds up to 18000, the last one as 8000 prepaid and 10000 in cash. The card
    // price is set to 0 where it is not used, because the base order carries the full sum there.
    const TCase cases[] = {
        {"PaidByCard", {{"paymentCardPrice", 18000}}},
        {"PaidInCash", {{"paymentCardPrice", 0}, {"paymentCashPrice", 18000}}},
        {"PrepaidAndCash",
         {{"paymentCardPrice", 0}, {"prepaidPrice", 8000}, {"paymentCashPrice", 10000}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Drops the quotes of the case before, since the loop below looks at every quote recorded.
        Session.Server().Control("requests", {{"clear", true}});
        const auto order = SeedAndRead(json::array({AdditionOrder(c.Payment)}), kAdditionOrderId);
        ASSERT_TRUE(order);
        WhenReady<TFrmRequestDeliveryAddition>(
            AdditionReady,
            [&](TFrmRequestDeliveryAddition *APopup) { ClickOn(APopup->SecondaryButton()); });
        EXPECT_EQ(TFrmRequestDeliveryAddition::Execute(*order, order->CurrentDelivery()),
                  ModalResults::mrCancel);
        TStandInSession::WaitForIdle();
        const auto quotes = Session.Variables("deliveryPossible");
        ASSERT_FALSE(quotes.empty());
        // Not only the last quote: one that asked for money and was then replaced would be wrong
        // too.
        for (const json &quote : quotes) {
            const json &conditions = quote["conditions"];
            EXPECT_EQ(conditions["prepaidPrice"], 0);
            EXPECT_EQ(conditions["paymentCashPrice"], 0);
            EXPECT_EQ(conditions["paymentCardPrice"], 0);
            // The order itself is described as it is.
            EXPECT_EQ(conditions["totalPayPrice"], 18000);
        }
    }
}

TEST_F(AdditionRequest, TheQuoteShownIsTheOneOfThePickupMinutesChosen)
{
    // The agency picks up no sooner than 17 minutes ahead: the popup chooses 20 of the store's
    // 10, 15, 20, ... and shows the quote for 20, the minutes the request will ask for.
    UseStore({{"productPrepareTime", 10},
              {"deliveryAgencyStores", json::array({{{"deliveryAgencyId", "qorvan"},
                                                     {"storeId", 101},
                                                     {"mappingStatus", "DONE"}}})}});
    // UseStore has to come first, because the contract is looked up in the store it sets up.
    TDeliveryAgencyStore *contract =
        CurrentUser()->CurrentStore()->DeliveryAgencyStores().GetDeliveryAgencyStore(
            QStringLiteral("qorvan"));
    ASSERT_NE(contract, nullptr);
    // The minimum is set straight on the contract in memory. 17 is not one of the choices, so the
    // popup has to go up to the next, 20; 15 would be too soon for the agency.
    contract->DeliveryCondition().FromJson({{"pickupMinimumAt", UnixMs(MinutesFromNow(17))}});
    const auto order = SeedAndRead(json::array({AdditionOrder()}), kAdditionOrderId);
    ASSERT_TRUE(order);
    QString chosen;
    WhenReady<TFrmRequestDeliveryAddition>(AdditionReady, [&](TFrmRequestDeliveryAddition *APopup) {
        chosen = APopup->DeliveryPossibleBox()->PickupBox()->Text();
        ClickOn(APopup->SecondaryButton());
    });
    EXPECT_EQ(TFrmRequestDeliveryAddition::Execute(*order, order->CurrentDelivery()),
              ModalResults::mrCancel);
    TStandInSession::WaitForIdle();
    EXPECT_EQ(chosen, QStringLiteral("20 분"));
    const auto quotes = Session.Variables("deliveryPossible");
    ASSERT_FALSE(quotes.empty());
    // Equal to the millisecond, which needs the test clock to stand still from the popup's quote
    // to this line.
    EXPECT_EQ(quotes.back()["conditions"]["pickupWishAt"].get<std::int64_t>(),
              UnixMs(MinutesFromNow(20)));
}

TEST_F(AdditionRequest, ARefusalWarnsAndTellsTheOtherPCs)
{
    const auto order = SeedAndRead(json::array({AdditionOrder()}), kAdditionOrderId);
    ASSERT_TRUE(order);
    // Set before the popup opens and for this one operation only, so the quote still succeeds and
    // AdditionReady can be reached.
    Session.Server().Control("refuse", {{"operation", "requestDeliveryAddition"},
                                        {"code", "INSUFFICIENT_DEPOSIT"},
                                        {"category", "REQUEST_DELIVERY_REJECTED"}});
    // The callback has no closing click: the refusal itself ends the popup, and Execute returns
    // mrCancel.
    WhenReady<TFrmRequestDeliveryAddition>(AdditionReady, [&](TFrmRequestDeliveryAddition *APopup) {
        APopup->ChooseType(TDeliveriesAdditionType::datOverload);
        ClickOn(APopup->PrimaryButton());
    });
    EXPECT_EQ(TFrmRequestDeliveryAddition::Execute(*order, order->CurrentDelivery()),
              ModalResults::mrCancel);
    // The warning's text is chosen by the refusal's code.
    EXPECT_EQ(Toast(), T("messages.deliveryRejected.INSUFFICIENT_DEPOSIT"));
    ASSERT_EQ(SyncMessages.size(), 1u);
    // Compared whole, unlike the message of a success: after a failure nothing follows the order
    // id.
    EXPECT_EQ(SyncMessages[0],
              QStringLiteral(R"({"eventName":"DELIVERY_REQUEST_FAILED","orderId":7601})"));
}

// ---- Pictures

class AdditionShots : public OrderActionTest, public ::testing::WithParamInterface<const char *>
{
};

// Takes three pictures for each style set. The only thing it asserts is that the seeded orders
// could be read; the results of Execute are not looked at.
TEST_P(AdditionShots, TheQuestionAndTheRequest)
{
    StyleName = QString::fromLatin1(GetParam());
    // Waits for the transition to end, so that the picture shows the window at rest.
    WhenReady<TFrmCreateAdditionDeliveries>(
        [](TFrmCreateAdditionDeliveries *APopup) { return !APopup->IsTransitionRunning(); },
        [&](TFrmCreateAdditionDeliveries *APopup) {
            ShootWindow(QStringLiteral("delivery_popups"), QStringLiteral("addition_question"),
                        StyleName, APopup);
            ClickOn(APopup->CloseButton());
        });
    TFrmCreateAdditionDeliveries::Execute(QStringLiteral("qorvan"), false, 0);

    const auto order = SeedAndRead(json::array({AdditionOrder()}), kAdditionOrderId);
    ASSERT_TRUE(order);
    WhenReady<TFrmRequestDeliveryAddition>(AdditionReady, [&](TFrmRequestDeliveryAddition *APopup) {
        APopup->ChooseType(TDeliveriesAdditionType::datEtc);
        // "Other" with an empty reason is refused on the click below, so the popup stays open,
        // sends nothing and is pictured with its error showing.
        APopup->ReasonEdit()->SetText(QString());
        ClickOn(APopup->PrimaryButton());
        ShootWindow(QStringLiteral("delivery_popups"), QStringLiteral("addition_request"),
                    StyleName, APopup);
        ClickOn(APopup->SecondaryButton());
    });
    TFrmRequestDeliveryAddition::Execute(*order, order->CurrentDelivery());

    // A reservation's request: its fixed reservation box above the quote.
    const auto reservation = SeedAndRead(
        json::array(
            {AdditionOrder({{"isReservation", true}, {"dropWishAt", 180}, {"pickupWishAt", 150}})}),
        kAdditionOrderId);
    // Without the order there is nothing to open the popup with, so the test stops here.
    ASSERT_TRUE(reservation);
    WhenReady<TFrmRequestDeliveryAddition>(AdditionReady, [&](TFrmRequestDeliveryAddition *APopup) {
        // A type without a reason, so this picture shows the form with the reason field disabled;
        // the popup is then closed without a request.
        APopup->ChooseType(TDeliveriesAdditionType::datOverload);
        ShootWindow(QStringLiteral("delivery_popups"), QStringLiteral("addition_reservation"),
                    StyleName, APopup);
        ClickOn(APopup->SecondaryButton());
    });
    TFrmRequestDeliveryAddition::Execute(*reservation, reservation->CurrentDelivery());
}

INSTANTIATE_TEST_SUITE_P(Sets, AdditionShots, StyleSets(), StyleSetName);
