#include "support/DeliveryPopupTestSupport.h"

#include "EventWaits.h"
#include "StandInSessions.h"
#include "UCommonOrderActionsUIHandler.h"
#include "UDeliveries.h"
#include "UDeliveryPopups.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixLabels.h"
#include "UFrameHandleDeliveryPossibleMain.h"
#include "UFrmCancelDelivery.h"
#include "UFrmChangeDelivery.h"
#include "UFrmChangeToSelfDelivery.h"
#include "UFrmToastMessage.h"
#include "UOrders.h"

#include <gtest/gtest.h>

#include <optional>

// The change and cancel popups against the stand-in, on an order whose delivery is under way:
// the switch to the store's own rider (the agency's delivery cancelled first), the switch back
// to the agency, the cancel with the consent box, each with the variables the server got and
// the sync message the store's other PCs get; a refusal by the agency ends every one of them
// with its own result and never as done; another failure keeps the popup for another try.

using namespace delivery_popup_test;

namespace {

using ChangePopups = DeliveryPopupTest;

// Must differ from kPopupDeliveryId: both deliveries sit in one order, and the handler's delivery
// is looked up by id. This one hangs below the other through parentDeliveryId.
constexpr double kChangeAdditionDeliveryId = 8702;

// A ready popup is not enough here: the primary button is pressed only once the box inside has
// also reported that delivery is possible. The order of the two conditions matters, as the box is
// asked only after the popup itself is ready.
bool ChangeReady(TFrmChangeDelivery *APopup)
{
    return PopupReady(APopup) && APopup->DeliveryPossibleBox()->DeliveryPossible();
}

// What the handler's flow reported.
struct TFlowCalls
{
    // Counters rather than flags, so a flow that reports twice fails the comparison with 1 just as
    // one that never reports does.
    int Completed = 0;
    int Canceled = 0;
};

// The handler's cancel of the delivery ADeliveryId of AOrder (copied as a screen does).
TFlowCalls CancelThroughHandler(const TOrder &AOrder, double ADeliveryId)
{
    TFlowCalls calls;
    // The delivery is looked up in the copy, not in AOrder, so that the order and the delivery
    // handed to the handler belong together. The pointer is only good as long as the copy lives.
    std::shared_ptr<TOrder> copy = OrderWorkingCopy(AOrder);
    TDelivery *delivery = copy->Deliveries().GetDelivery(ADeliveryId);
    EXPECT_NE(delivery, nullptr);
    // An ASSERT cannot be used in a function that returns a value, so the missing delivery is
    // recorded by the EXPECT above and the function leaves by hand with both counts at zero.
    if (delivery == nullptr)
        return calls;
    // The callbacks write into the local counters, which are returned right afterwards. This
    // relies on the handler reporting its result before it returns.
    EXPECT_TRUE(CommonOrderActionsUIHandler().HandleCancelDelivery(
        copy, delivery, [&](TOrder &, TDelivery &) { ++calls.Completed; },
        [&](TOrder &, TDelivery &) { ++calls.Canceled; }));
    return calls;
}

} // namespace

// Confirming this popup leads to two requests, the cancel of the running delivery and then the
// request for a new one of type SELF. Both have to carry the id of the delivery being replaced.
TEST_F(ChangePopups, ToTheStoresOwnRiderCancelsTheAgencysDeliveryUnderWayFirst)
{
    const auto order = SeedAndRead(
        json::array({PopupOrder(json::array({PopupDelivery(kPopupDeliveryId, "ALLOCATED")}))}),
        kPopupOrderId);
    ASSERT_TRUE(order);
    // Registered before the flow starts, because the flow opens the popup and goes on only when a
    // button in it is pressed.
    WhenReady<TFrmChangeToSelfDelivery>(
        [](TFrmChangeToSelfDelivery *APopup) { return PopupReady(APopup); },
        [](TFrmChangeToSelfDelivery *APopup) {
            // Its lines name its two buttons as they read.
            const auto quoted = [](const TFendixButton *AButton) {
                // The expected words are built from the button's current text, so a button that is
                // renamed without its description line makes the test fail.
                return QLatin1Char('\'') + AButton->Text() + QLatin1Char('\'');
            };
            const auto *lines = APopup->findChild<TFendixLabel *>(QStringLiteral("lblDesc01"));
            const auto *more = APopup->findChild<TFendixLabel *>(QStringLiteral("lblDesc02"));
            // findChild gives null when no label has that name. The ASSERT leaves only this
            // lambda, not the test, and keeps the lines below from reading through a null pointer.
            ASSERT_TRUE(lines != nullptr && more != nullptr);
            EXPECT_TRUE(lines->Text().contains(quoted(APopup->ConfirmButton())))
                << lines->Text().toStdString();
            EXPECT_TRUE(more->Text().contains(quoted(APopup->CancelButton())))
                << more->Text().toStdString();
            ClickOn(APopup->ConfirmButton());
        });
    const TFlowCalls calls = CancelThroughHandler(*order, kPopupDeliveryId);
    // Requests, sync messages and menu updates are looked at only after the session has come to
    // rest, since some of them may still be under way when the flow returns.
    TStandInSession::WaitForIdle();
    EXPECT_EQ(calls.Completed, 1);
    EXPECT_EQ(calls.Canceled, 0);

    const auto cancels = Session.Variables("cancelDelivery");
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(cancels[0]["input"]["deliveryId"].get<double>(), kPopupDeliveryId);
    EXPECT_EQ(cancels[0]["input"]["cancelType"], "CANCEL_BY_STORE");
    // The cancel type is CANCEL_BY_STORE for both switches and for a plain cancel alike. Only the
    // reason text tells them apart, so it is compared word for word in each of the three tests.
    EXPECT_EQ(cancels[0]["input"]["cancelReason"], "자체 배달로 전환");
    const auto requests = Session.Variables("reRequestDelivery");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["conditions"]["deliveryType"], "SELF");
    EXPECT_EQ(requests[0]["conditions"]["deliveryId"].get<double>(), kPopupDeliveryId);

    const json server = ServerOrder(kPopupOrderId);
    // A switch does not rewrite the old delivery: the server keeps it as CANCELED at index 0 and
    // adds the new one at index 1.
    ASSERT_EQ(server["deliveries"].size(), 2u);
    EXPECT_EQ(server["deliveries"][0]["status"], "CANCELED");
    const json &own = server["deliveries"][1];
    EXPECT_EQ(own["deliveryType"], "SELF");
    ASSERT_EQ(SyncMessages.size(), 1u);
    // The message names the new delivery, not the cancelled one. Its id is taken from the server's
    // order because the test does not choose it.
    EXPECT_EQ(SyncMessages[0], SyncMessageOf("CHANGE_DELIVERY_TYPE_SUCCEED", kPopupOrderId,
                                             own["deliveryId"].get<double>()));
    // The cancel may have cost a fee: the left menu reads the deposits again.
    ASSERT_EQ(LeftMenus.size(), 1u);
    EXPECT_TRUE(LeftMenus[0].RefreshStoreDeposit);
    EXPECT_FALSE(LeftMenus[0].RefreshDeliveryCondition);
}

TEST_F(ChangePopups, BackToTheAgencyCancelsTheStoresOwnDeliveryUnderWayFirst)
{
    const auto order = SeedAndRead(json::array({PopupOrder(json::array(
                                       {PopupDelivery(kPopupDeliveryId, "ALLOCATED", "SELF")}))}),
                                   kPopupOrderId);
    ASSERT_TRUE(order);
    // This popup is waited for with ChangeReady, as its primary button asks for an agency delivery
    // and so depends on delivery being possible.
    WhenReady<TFrmChangeDelivery>(ChangeReady, [](TFrmChangeDelivery *APopup) {
        // The second button of a delivery of the store's own only closes.
        EXPECT_EQ(APopup->SecondaryButton()->Text(), T("text.Commons.Cancel"));
        ClickOn(APopup->PrimaryButton());
    });
    TFlowCalls calls;
    std::shared_ptr<TOrder> copy = OrderWorkingCopy(*order);
    // The delivery is passed as a pointer into the copy, so order and delivery stay one object
    // tree for the whole flow, and the copy outlives the call.
    EXPECT_TRUE(CommonOrderActionsUIHandler().HandleChangeDelivery(
        nullptr, copy, &copy->CurrentDelivery(), [&](TOrder &, TDelivery &) { ++calls.Completed; },
        [&](TOrder &, TDelivery &) { ++calls.Canceled; }));
    TStandInSession::WaitForIdle();
    EXPECT_EQ(calls.Completed, 1);

    const auto cancels = Session.Variables("cancelDelivery");
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(cancels[0]["input"]["cancelType"], "CANCEL_BY_STORE");
    EXPECT_EQ(cancels[0]["input"]["cancelReason"], "배달대행으로 전환");
    const auto requests = Session.Variables("reRequestDelivery");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["conditions"]["deliveryType"], "AGENCY");
    const json server = ServerOrder(kPopupOrderId);
    ASSERT_EQ(server["deliveries"].size(), 2u);
    EXPECT_EQ(server["deliveries"][1]["deliveryType"], "AGENCY");
    ASSERT_EQ(SyncMessages.size(), 1u);
    // The same message type as for the switch to the store's own rider; the direction shows only
    // in the delivery that the id leads to.
    EXPECT_EQ(SyncMessages[0], SyncMessageOf("CHANGE_DELIVERY_TYPE_SUCCEED", kPopupOrderId,
                                             server["deliveries"][1]["deliveryId"].get<double>()));
}

TEST_F(ChangePopups, TheLastDeliveryOfAnAgencysOrderIsCancelledOnlyWithConsent)
{
    const auto order = SeedAndRead(
        json::array({PopupOrder(json::array({PopupDelivery(kPopupDeliveryId, "ALLOCATED")}),
                                {{"orderType", "FOR_DELIVERY"}, {"orderAgencyId", "qorvan"}})}),
        kPopupOrderId);
    ASSERT_TRUE(order);
    bool checked = false;
    // The order type FOR_DELIVERY together with an order agency, on an order with a single
    // delivery, is what makes the handler open this popup with the consent box instead of the one
    // that offers the switch.
    WhenReady<TFrmCancelDeliveryForForDelivery>(
        [](TFrmCancelDeliveryForForDelivery *APopup) { return PopupReady(APopup); },
        [&](TFrmCancelDeliveryForForDelivery *APopup) {
            EXPECT_FALSE(APopup->ConsentBox()->Checked());
            EXPECT_FALSE(APopup->ConfirmButton()->isEnabled());
            // Pressed on purpose while still disabled: the popup must stay open and no cancel may
            // reach the server. Only then is the box ticked and the same button pressed again.
            ClickOn(APopup->ConfirmButton());
            EXPECT_TRUE(APopup->isVisible());
            EXPECT_TRUE(Session.Variables("cancelDelivery").empty());
            ClickOn(APopup->ConsentBox());
            EXPECT_TRUE(APopup->ConfirmButton()->isEnabled());
            // The expectations in this lambda count for nothing if the popup never opens, so the
            // flag proves afterwards that they ran. It is set before the last click, which ends
            // the popup.
            checked = true;
            ClickOn(APopup->ConfirmButton());
        });
    const TFlowCalls calls = CancelThroughHandler(*order, kPopupDeliveryId);
    TStandInSession::WaitForIdle();
    EXPECT_TRUE(checked);
    EXPECT_EQ(calls.Completed, 1);
    const auto cancels = Session.Variables("cancelDelivery");
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(cancels[0]["input"]["cancelType"], "CANCEL_BY_STORE");
    EXPECT_EQ(cancels[0]["input"]["cancelReason"], "배달 취소 요청");
    // A plain cancel must not be followed by a request for a new delivery, which is what sets it
    // apart from the two switches.
    EXPECT_TRUE(Session.Variables("reRequestDelivery").empty());
    EXPECT_EQ(ServerOrder(kPopupOrderId)["deliveries"][0]["status"], "CANCELED");
    ASSERT_EQ(SyncMessages.size(), 1u);
    EXPECT_EQ(SyncMessages[0],
              SyncMessageOf("DELIVERY_CANCEL_SUCCEED", kPopupOrderId, kPopupDeliveryId));
    ASSERT_EQ(LeftMenus.size(), 1u);
    EXPECT_TRUE(LeftMenus[0].RefreshStoreDeposit);
    // The text is chosen by the cancel type that was sent, here CANCEL_BY_STORE.
    EXPECT_EQ(Toast(), T("messages.deliveryCanceled.CANCEL_BY_STORE"));
    EXPECT_EQ(TFrmToastMessage::Instance()->ToastType(), TToastType::totInfo);

    // Opened again, the box is unticked again.
    bool unticked = false;
    WhenReady<TFrmCancelDeliveryForForDelivery>(
        [](TFrmCancelDeliveryForForDelivery *APopup) { return PopupReady(APopup); },
        [&](TFrmCancelDeliveryForForDelivery *APopup) {
            unticked = !APopup->ConsentBox()->Checked();
            ClickOn(APopup->CancelButton());
        });
    // Opened directly this time, so that the popup's own result can be compared. The order is the
    // one read before the cancel, so it still has its delivery to show.
    EXPECT_EQ(TFrmCancelDeliveryForForDelivery::Execute(*order, order->CurrentDelivery()),
              ModalResults::mrCancel);
    EXPECT_TRUE(unticked);
}

// ---- Refusals

namespace {

// One row of the refusal table: the order to seed, the flow to start, the button to press and the
// texts the toast must show. Flow and Press have to fit each other, because PressFor waits for the
// kind of popup that the flow opens.
struct TRefusalCase
{
    const char *Name;
    json Order;
    // Used by the cancel flow only; the change flow takes the order's current delivery.
    double DeliveryId;
    const char *Flow;   // "cancel": the handler's cancel; "change": its change to the agency
    const char *Press;  // "confirm", "cancelOnly", "consent", "primary"
    const char *Reason; // the agency's refusal
    // The list does not own its keys. They live as long as the row that was initialised with them
    // in braces, so rows are used by reference and a copy must not outlive the table.
    std::initializer_list<const char *> ToastKeys;
};

// Registers the answer for the next popup and returns at once, so it is called before the flow
// starts. The text is kept as a view inside the lambda, which means it must still exist when the
// popup opens; the string literals of the table do.
void PressFor(const char *APress)
{
    const std::string_view press(APress);
    if (press == "primary") {
        WhenReady<TFrmChangeDelivery>(
            ChangeReady, [](TFrmChangeDelivery *APopup) { ClickOn(APopup->PrimaryButton()); });
        return;
    }
    // Waiting for the common type lets one registration serve the switch, the plain cancel and the
    // consent popup, whichever the handler picks for the order.
    WhenReady<TDeliveryQuestionPopup>(
        [](TDeliveryQuestionPopup *APopup) { return PopupReady(APopup); },
        [press](TDeliveryQuestionPopup *APopup) {
            // The box comes first, because the confirm button of the consent popup stays disabled
            // until it is ticked.
            if (press == "consent")
                ClickOn(APopup->findChild<TFendixCheckBox *>(QStringLiteral("chkConfirm")));
            // In the switch popup CancelButton means cancelling the delivery without a switch, so
            // it sends a request too. Leaving that popup without doing anything is the job of its
            // CloseButton.
            ClickOn(press == "cancelOnly" ? APopup->CancelButton() : APopup->ConfirmButton());
        });
}

} // namespace

TEST_F(ChangePopups, ARefusalByTheAgencyEndsWithItsOwnResultAndNeverAsDone)
{
    const json underWay = json::array({PopupDelivery(kPopupDeliveryId, "ALLOCATED")});
    // The second delivery is an addition to the first. Confirming its popup is a plain cancel and
    // not a switch, which is why that row expects the failed-cancel texts although it presses
    // "confirm".
    const json withAddition = json::array(
        {PopupDelivery(kPopupDeliveryId, "ALLOCATED"),
         PopupDelivery(kChangeAdditionDeliveryId, "ALLOCATED", "AGENCY",
                       {{"additionType", "OVERLOAD"}, {"parentDeliveryId", kPopupDeliveryId}})});
    const TRefusalCase cases[] = {
        {"ToTheStoresOwnRider",
         PopupOrder(underWay),
         kPopupDeliveryId,
         "cancel",
         "confirm",
         "INVALID_STATUS",
         {"messages.failed-change-delivery.INVALID_STATUS",
          "messages.failed-change-delivery.failed-change-delivery"}},
        {"OnlyTheCancel",
         PopupOrder(underWay),
         kPopupDeliveryId,
         "cancel",
         "cancelOnly",
         "INVALID_STATUS",
         {"messages.failed-cancel-delivery.INVALID_STATUS",
          "messages.failed-cancel-delivery.failed-cancel-delivery"}},
        {"AnAdditionDelivery",
         PopupOrder(withAddition),
         kChangeAdditionDeliveryId,
         "cancel",
         "confirm",
         "NOT_ALLOW",
         {"messages.failed-cancel-delivery.NOT_ALLOW",
          "messages.failed-cancel-delivery.failed-cancel-delivery"}},
        // A reason without a text of its own is told in general words.
        {"TheLastDeliveryOfAnAgencysOrder",
         PopupOrder(underWay, {{"orderType", "FOR_DELIVERY"}, {"orderAgencyId", "qorvan"}}),
         kPopupDeliveryId,
         "cancel",
         "consent",
         "RIDER_ALREADY_NEAR",
         {"messages.failed-cancel-delivery.ETC",
          "messages.failed-cancel-delivery.failed-cancel-delivery"}},
        {"BackToTheAgency",
         PopupOrder(json::array({PopupDelivery(kPopupDeliveryId, "ALLOCATED", "SELF")})),
         kPopupDeliveryId,
         "change",
         "primary",
         "INVALID_STATUS",
         {"messages.failed-change-delivery.INVALID_STATUS",
          "messages.failed-change-delivery.failed-change-delivery"}},
    };
    for (const TRefusalCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Messages and menu updates gather in the fixture, so what an earlier row left behind must
        // go before this one starts.
        SyncMessages.clear();
        LeftMenus.clear();
        const auto order = SeedAndRead(json::array({c.Order}), kPopupOrderId);
        ASSERT_TRUE(order);
        Session.Server().Control("refuse", {{"operation", "cancelDelivery"}, {"reason", c.Reason}});
        PressFor(c.Press);
        TFlowCalls calls;
        if (std::string_view(c.Flow) == "change") {
            std::shared_ptr<TOrder> copy = OrderWorkingCopy(*order);
            EXPECT_TRUE(CommonOrderActionsUIHandler().HandleChangeDelivery(
                nullptr, copy, &copy->CurrentDelivery(),
                [&](TOrder &, TDelivery &) { ++calls.Completed; },
                [&](TOrder &, TDelivery &) { ++calls.Canceled; }));
        } else {
            calls = CancelThroughHandler(*order, c.DeliveryId);
        }
        TStandInSession::WaitForIdle();
        EXPECT_EQ(calls.Completed, 0);
        // The refused flow reports through the second callback, exactly once, even though no
        // delivery was cancelled: Canceled here means that the action did not go through.
        EXPECT_EQ(calls.Canceled, 1);
        EXPECT_EQ(Toast(), Texts(c.ToastKeys));
        EXPECT_EQ(TFrmToastMessage::Instance()->ToastType(), TToastType::totWarning);
        // One request, so the refusal was not followed by another try, and a switch must stop here
        // without asking for the new delivery.
        ASSERT_EQ(Session.Variables("cancelDelivery").size(), 1u);
        EXPECT_TRUE(Session.Variables("reRequestDelivery").empty());
        // Nothing changed: no success to tell, the delivery runs on.
        for (const QString &message : SyncMessages)
            EXPECT_FALSE(message.contains(QLatin1String("SUCCEED"))) << message.toStdString();
        // Covers both deliveries in the row with the addition, so a refused cancel of the addition
        // must leave its parent untouched as well.
        for (const json &delivery : ServerOrder(kPopupOrderId)["deliveries"])
            EXPECT_EQ(delivery["status"], "ALLOCATED");
        // Empties the server's list of requests; otherwise the second row would count two cancels
        // where one is expected.
        Session.Server().Control("requests", {{"clear", true}});
    }
}

TEST_F(ChangePopups, AFailureThatIsNoRefusalKeepsThePopupForAnotherTry)
{
    const auto order = SeedAndRead(
        json::array({PopupOrder(json::array({PopupDelivery(kPopupDeliveryId, "ALLOCATED")}),
                                {{"orderType", "FOR_DELIVERY"}, {"orderAgencyId", "qorvan"}})}),
        kPopupOrderId);
    // The failure is used up by the first cancel: the second one, sent from the same popup,
    // succeeds without any further call to Control.
    Session.Server().Control("refuse",
                             {{"operation", "cancelDelivery"}, {"code", "INTERNAL_SERVER_ERROR"}});
    bool stayed = false;
    WhenReady<TFrmCancelDelivery>(
        [](TFrmCancelDelivery *APopup) { return PopupReady(APopup); },
        [](TFrmCancelDelivery *APopup) { ClickOn(APopup->ConfirmButton()); });
    // A second registration for the same popup. It must not fire on the popup as first opened, so
    // it also waits for the error text, which appears only after the first try has failed.
    WhenReady<TFrmCancelDelivery>(
        [](TFrmCancelDelivery *APopup) {
            return PopupReady(APopup) && Toast() == T("errors.deliveries.cannot-cancel");
        },
        [&](TFrmCancelDelivery *APopup) {
            stayed = APopup->isVisible();
            // The second try goes through.
            ClickOn(APopup->ConfirmButton());
        });
    // Returns only when the second try has closed the popup, so mrOk also shows that the failed
    // first try did not end it.
    EXPECT_EQ(TFrmCancelDelivery::Execute(*order, order->CurrentDelivery()), ModalResults::mrOk);
    TStandInSession::WaitForIdle();
    EXPECT_TRUE(stayed);
    // Two cancels were sent, the failed one and the one that went through.
    EXPECT_EQ(Session.Variables("cancelDelivery").size(), 2u);
    EXPECT_EQ(ServerOrder(kPopupOrderId)["deliveries"][0]["status"], "CANCELED");
}

// A switch whose cancel went through but whose new request failed is tried again: the
// delivery is already cancelled, so the second try only asks for the new one.
TEST_F(ChangePopups, ASecondTryAfterTheCancelWentThroughOnlyRequestsAgain)
{
    // One direction of the switch. NewType picks the popup to open and is also the type expected
    // of the delivery added at the end.
    struct TRetryCase
    {
        const char *Name;
        const char *Type; // of the delivery under way
        const char *NewType;
    };
    const TRetryCase cases[] = {
        {"ToTheStoresOwnRider", "AGENCY", "SELF"},
        {"BackToTheAgency", "SELF", "AGENCY"},
    };
    for (const TRetryCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The counts below are exact for each direction, and failedOnce compares with 1, so
        // requests of the previous direction must be gone before the popup opens.
        Session.Server().Control("requests", {{"clear", true}});
        const auto order = SeedAndRead(
            json::array(
                {PopupOrder(json::array({PopupDelivery(kPopupDeliveryId, "ALLOCATED", c.Type)}))}),
            kPopupOrderId);
        ASSERT_TRUE(order);
        // Only the new request fails; the cancel before it is not touched, which leaves the order
        // between the two steps.
        Session.Server().Control(
            "refuse", {{"operation", "reRequestDelivery"}, {"code", "EXTERNAL_SERVER_ERROR"}});
        // Both halves are needed. The count shows that this round's request has been sent, and the
        // toast that its failure has been handled. The toast alone could be left over from the
        // previous direction, which ends in the same error text.
        const auto failedOnce = [this] {
            return Session.Variables("reRequestDelivery").size() == 1
                   && Toast() == T("errors.deliveries.create-error");
        };
        bool stayed = false;
        TModalResult result = ModalResults::mrNone;
        if (std::string(c.NewType) == "SELF") {
            WhenReady<TFrmChangeToSelfDelivery>(
                [](TFrmChangeToSelfDelivery *APopup) { return PopupReady(APopup); },
                [](TFrmChangeToSelfDelivery *APopup) { ClickOn(APopup->ConfirmButton()); });
            WhenReady<TFrmChangeToSelfDelivery>(
                [&](TFrmChangeToSelfDelivery *APopup) {
                    // The popup must also have finished its own update, so that the second press
                    // meets a popup that is idle again.
                    return PopupReady(APopup) && !APopup->DataUpdating() && failedOnce();
                },
                [&](TFrmChangeToSelfDelivery *APopup) {
                    stayed = APopup->isVisible();
                    ClickOn(APopup->ConfirmButton());
                });
            result = TFrmChangeToSelfDelivery::Execute(*order, order->CurrentDelivery());
        } else {
            WhenReady<TFrmChangeDelivery>(
                ChangeReady, [](TFrmChangeDelivery *APopup) { ClickOn(APopup->PrimaryButton()); });
            WhenReady<TFrmChangeDelivery>(
                [&](TFrmChangeDelivery *APopup) {
                    return ChangeReady(APopup) && !APopup->DataUpdating() && failedOnce();
                },
                [&](TFrmChangeDelivery *APopup) {
                    stayed = APopup->isVisible();
                    ClickOn(APopup->PrimaryButton());
                });
            result = TFrmChangeDelivery::Execute(nullptr, *order, order->CurrentDelivery());
        }
        TStandInSession::WaitForIdle();
        EXPECT_TRUE(stayed);
        EXPECT_EQ(result, ModalResults::mrOk);
        // For the first direction the requests run: cancel, failed request for SELF, second
        // request for SELF. That gives one cancel and two requests; a second cancel would mean
        // that the popup forgot its finished first step.
        EXPECT_EQ(Session.Variables("cancelDelivery").size(), 1u);
        EXPECT_EQ(Session.Variables("reRequestDelivery").size(), 2u);
        const json server = ServerOrder(kPopupOrderId);
        // Two and not three: the failed request left no delivery behind on the server.
        ASSERT_EQ(server["deliveries"].size(), 2u);
        EXPECT_EQ(server["deliveries"][0]["status"], "CANCELED");
        EXPECT_EQ(server["deliveries"][1]["deliveryType"], c.NewType);
    }
}

// The switch to the store's own rider cancelled the agency's delivery and then failed: "cancel
// only" has nothing left to cancel and never tells the store that a cancel failed.
TEST_F(ChangePopups, CancelOnlyAfterTheSwitchCancelledTheDeliveryAsksNothingMore)
{
    const auto order = SeedAndRead(
        json::array({PopupOrder(json::array({PopupDelivery(kPopupDeliveryId, "ALLOCATED")}))}),
        kPopupOrderId);
    ASSERT_TRUE(order);
    Session.Server().Control(
        "refuse", {{"operation", "reRequestDelivery"}, {"code", "EXTERNAL_SERVER_ERROR"}});
    // Filled while the popup is still open and compared after it has closed.
    QString toast;
    WhenReady<TFrmChangeToSelfDelivery>(
        [](TFrmChangeToSelfDelivery *APopup) { return PopupReady(APopup); },
        [](TFrmChangeToSelfDelivery *APopup) { ClickOn(APopup->ConfirmButton()); });
    WhenReady<TFrmChangeToSelfDelivery>(
        [this](TFrmChangeToSelfDelivery *APopup) {
            return PopupReady(APopup) && !APopup->DataUpdating()
                   && Session.Variables("reRequestDelivery").size() == 1;
        },
        [&](TFrmChangeToSelfDelivery *APopup) {
            ClickOn(APopup->CancelButton());
            // The popup stays open after this press, so the lambda itself waits for any work to
            // end and for the session to rest. Reading the toast earlier could miss an error that
            // arrives late.
            ProcessEventsUntil([&] { return !APopup->DataUpdating(); }, 10000);
            TStandInSession::WaitForIdle();
            toast = Toast();
            ClickOn(APopup->CloseButton());
        });
    TFrmChangeToSelfDelivery::Execute(*order, order->CurrentDelivery());
    TStandInSession::WaitForIdle();
    EXPECT_EQ(Session.Variables("cancelDelivery").size(), 1u);
    // Still the text of the failed switch. A further cancel that failed would have put its own
    // error in its place.
    EXPECT_EQ(toast, T("errors.deliveries.create-error"));
    EXPECT_EQ(ServerOrder(kPopupOrderId)["deliveries"][0]["status"], "CANCELED");
}

// The cancellation-fee line: shown only while a rider is on the way, never to a road shop.
TEST_F(ChangePopups, TheFeeLineShowsOnlyWhileARiderIsOnTheWay)
{
    struct TFeeCase
    {
        const char *Name;
        const char *Status;
        const char *Manager; // the store's managing agency
        // Expected for the fee line of the cancel popup only. The alert of the switch popup
        // depends on the manager alone: "PickedUp" hides the fee line but still shows the alert,
        // while "RoadShop" shows neither.
        bool Shown;
    };
    const TFeeCase cases[] = {
        {"Allocated", "ALLOCATED", "qorvan", true},
        {"PickedUp", "PICKUP_FINISHED", "qorvan", false},
        {"NotAssignedYet", "CREATED", "qorvan", false},
        {"RoadShop", "ALLOCATED", "self", false},
    };
    for (const TFeeCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The store's manager decides about both lines, so it is set before either popup is
        // created.
        UseStore({{"manageOrderAgencyId", c.Manager}});
        const auto order =
            MakeOrder(PopupOrder(json::array({PopupDelivery(kPopupDeliveryId, c.Status)})));
        // Empty until the popup has been seen. An empty optional equals neither true nor false, so
        // a popup that never opened fails even in the rows that expect a hidden line.
        std::optional<bool> shown;
        std::optional<bool> alert;
        WhenReady<TFrmCancelDelivery>([](TFrmCancelDelivery *APopup) { return PopupReady(APopup); },
                                      [&](TFrmCancelDelivery *APopup) {
                                          // Read before the click, because Qt reports a label as
                                          // not visible once the window around it is closed.
                                          shown = APopup->CancelFeeLabel()->isVisible();
                                          ClickOn(APopup->CancelButton());
                                      });
        EXPECT_EQ(TFrmCancelDelivery::Execute(*order, order->CurrentDelivery()),
                  ModalResults::mrCancel);
        WhenReady<TFrmChangeToSelfDelivery>(
            [](TFrmChangeToSelfDelivery *APopup) { return PopupReady(APopup); },
            [&](TFrmChangeToSelfDelivery *APopup) {
                alert = APopup->AlertLabel()->isVisible();
                // CloseButton and not CancelButton, which in this popup would cancel the delivery.
                ClickOn(APopup->CloseButton());
            });
        EXPECT_EQ(TFrmChangeToSelfDelivery::Execute(*order, order->CurrentDelivery()),
                  ModalResults::mrCancel);
        EXPECT_EQ(shown, c.Shown);
        // The change popup warns every store but a road shop.
        EXPECT_EQ(alert, std::string_view(c.Manager) != "self");
    }
    // Looking at the popups must cost nothing: eight were opened, two for each row, and none of
    // them sent a cancel.
    EXPECT_TRUE(Session.Variables("cancelDelivery").empty());
}
