#include "support/DeliveryPopupTestSupport.h"

#include "EventWaits.h"
#include "StandInSessions.h"
#include "UCommonOrderActionsUIHandler.h"
#include "UDeliveries.h"
#include "UDeliveryAgencies.h"
#include "UDeliveryAgencyStores.h"
#include "UDeliveryPopups.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFrmHideOrder.h"
#include "UFrmResolveDelivery.h"
#include "UFrmToastMessage.h"
#include "UOrderDeliveryPopups.h"
#include "UOrders.h"
#include "UResolveDeliveryPresentations.h"
#include "UResolveSolutionHelpers.h"
#include "UStores.h"
#include "UUsers.h"

#include <gtest/gtest.h>

// The resolve guide: the shipped table as one table of (order type, status, cancel type) to the
// ways out offered, the table's reading rules, the guide's window in three cases, what follows
// each of its results, and its own ways out against the stand-in.

using namespace delivery_popup_test;

namespace {

// Option names as they stand in the table's "solutions". Most also name the frame shown in the
// guide's window; hiding an order is the exception, with a frame name of its own in the window
// test.
const QString kModify = QStringLiteral("TFrameResolveDeliveryByModifyOrder");
const QString kRequest = QStringLiteral("TFrameResolveDeliveryByRequestDelivery");
const QString kSelf = QStringLiteral("TFrameResolveDeliveryByChangeToSelfDelivery");
const QString kCancel = QStringLiteral("TFrameResolveDeliveryByCancelOrder");
const QString kHide = QStringLiteral("TFrameResolveDeliveryByHideOrder");

// An order of AType from AChannel whose agency delivery ended with AStatus and ACancelType.
json EndedOrder(const char *AType, const char *AChannel, const char *AStatus,
                const char *ACancelType, const json &AMore = json::object())
{
    // AMore goes into the order, not the delivery: {"isReservation", true} makes a reservation,
    // {"status", "CANCELED"} an order that has itself ended. An empty ACancelType stands for a
    // delivery that ended without a reason.
    return PopupOrder(json::array({PopupDelivery(kPopupDeliveryId, AStatus, "AGENCY",
                                                 {{"cancelType", ACancelType}})}),
                      With({{"orderType", AType}, {"orderAgencyId", AChannel}}, AMore));
}

using ResolveTable = OrderWindowTest;

// Ways is compared as a list, so the order in which the options are offered counts too.
struct TWaysCase
{
    const char *Name;
    json Order;
    QStringList Ways;
};

} // namespace

TEST_F(ResolveTable, TheShippedTableOffersTheWaysOutThatFit)
{
    // Loaded once and shared by the cases, which only look things up in it.
    TResolveSolutions table;
    ASSERT_TRUE(table.LoadSolutions());
    const TWaysCase cases[] = {
        {"PlatformOrderWithAWrongAddress",
         EndedOrder("FOR_ORDER", "marvento", "REJECTED", "INVALID_ADDRESS"),
         {kModify, kSelf}},
        // Only some channels' orders may be dropped from the store's list.
        {"DroppableChannelsOrderWithAWrongAddress",
         EndedOrder("FOR_ORDER", "yogiyo_delivery", "REJECTED", "INVALID_ADDRESS"),
         {kModify, kSelf, kHide}},
        {"StoreOrderTheAgencyCouldNotTake",
         EndedOrder("STORE_ORDER", "self", "FAILED", "CLOSE_AGENCY"),
         {kRequest, kSelf, kCancel}},
        {"StoreReservationWhateverTheTableSays",
         EndedOrder("STORE_ORDER", "self", "FAILED", "CLOSE_AGENCY", {{"isReservation", true}}),
         {kModify}},
        {"StoreOrderTheCustomerDropped",
         EndedOrder("STORE_ORDER", "self", "CANCELED", "CHANGE_CUSTOMER_MIND"),
         {kCancel, kRequest}},
        {"AgencysOwnOrderWithoutDeposit",
         EndedOrder("FOR_DELIVERY", "qorvan", "REJECTED", "INSUFFICIENT_DEPOSIT"),
         {kRequest}},
        {"RelayedOrderCancelledWithoutReason",
         EndedOrder("ACCEPTED_ORDER", "halvo_v2", "CANCELED", ""),
         {kRequest, kSelf, kHide}},
        {"ADeliveryUnderWayHasNone", EndedOrder("STORE_ORDER", "self", "ALLOCATED", ""), {}},
    };
    for (const TWaysCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const auto order = MakeOrder(c.Order);
        // The result depends on more than the three table keys. The first two cases are both
        // FOR_ORDER, REJECTED and INVALID_ADDRESS, yet only the yogiyo_delivery order gets kHide;
        // the reservation has the keys of the case before it and ends with kModify alone.
        EXPECT_EQ(
            ResolveOptionsShown(*order, table.CheckSolutions(*order, order->CurrentDelivery())),
            c.Ways);
    }
}

TEST_F(ResolveTable, TheTableIsReadByItsRules)
{
    // Six entries, of which one survives. The first has no conditions, the second an empty order
    // type and the fourth no solutions, so they are passed over; the third is kept; the fifth
    // lacks the cancel type key and ends the reading, so the well-formed sixth is never taken in.
    const QString text = QStringLiteral(R"({"resolve_solutions": [
        {"solutions": ["TFrameResolveDeliveryByRequestDelivery"]},
        {"conditions": {"orderType": "", "deliveryStatus": "FAILED", "deliveryCancelType": ""},
         "solutions": ["TFrameResolveDeliveryByRequestDelivery"]},
        {"conditions": {"orderType": "STORE_ORDER", "deliveryStatus": "FAILED",
                        "deliveryCancelType": "A_REASON_NOT_KNOWN_YET"},
         "solutions": ["TFrameSomethingNew", "TFrameResolveDeliveryByCancelOrder",
                       "TFrameResolveDeliveryByCancelOrder"]},
        {"conditions": {"orderType": "STORE_ORDER", "deliveryStatus": "FAILED",
                        "deliveryCancelType": "BAD_WEATHER"}, "solutions": []},
        {"conditions": {"orderType": "STORE_ORDER", "deliveryStatus": "REJECTED"},
         "solutions": ["TFrameResolveDeliveryByModifyOrder"]},
        {"conditions": {"orderType": "STORE_ORDER", "deliveryStatus": "CANCELED",
                        "deliveryCancelType": ""},
         "solutions": ["TFrameResolveDeliveryByModifyOrder"]}]})");
    TResolveSolutions table;
    // The entry without a cancel type key stops the reading; the ones before it stay.
    EXPECT_FALSE(table.LoadSolutionsFromText(text));
    // An ASSERT, as the lookups below only make sense with the third entry in the table.
    ASSERT_EQ(table.Items().size(), 1u);
    // An unknown cancel type stands for none: it matches a delivery without one.
    const auto order = MakeOrder(EndedOrder("STORE_ORDER", "self", "FAILED", ""));
    // The entry lists an unknown frame name once and the cancel option twice; what is shown is the
    // cancel option, once.
    const TResolveSolution *found = table.CheckSolutions(*order, order->CurrentDelivery());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(ResolveOptionsShown(*order, found), QStringList{kCancel});
    // The entry for BAD_WEATHER had an empty solutions list. It gives no match at all, rather than
    // a match that offers nothing.
    EXPECT_EQ(table.CheckSolutions(TOrdersOrderType::ootStoreOrder, TDeliveriesStatus::dsFailed,
                                   TDeliveriesCancelType::dctBadWeather),
              nullptr);

    TResolveSolutions broken;
    // Text that cannot be parsed makes the load fail and leaves the table empty.
    EXPECT_FALSE(broken.LoadSolutionsFromText(QStringLiteral("[not json")));
    EXPECT_TRUE(broken.Items().empty());
}

// ---- The guide's window

namespace {

using ResolveGuide = DeliveryPopupTest;

// One guide window: the frames from top to bottom, the title's text key, the kind of description,
// and whether the options' buttons can be pressed.
struct TGuideCase
{
    const char *Name;
    json Order;
    QStringList Frames;
    const char *TitleKey;
    const char *Description; // "address", "orderer", "deposit" or ""
    bool Enabled;
};

} // namespace

TEST_F(ResolveGuide, ShowsWhyTheDeliveryEndedAndTheWaysOut)
{
    const QString reason = QStringLiteral("TFrameResolveDeliveryTitleDescriptions");
    // Not the same as kHide: the table calls the option TFrameResolveDeliveryByHideOrder, while
    // the window reports its frame under this name.
    const QString hide = QStringLiteral("TFrameResolveDeliveryToHideOrder");
    const QString cs = QStringLiteral("TFrameResolveDeliveryByCallCs");
    const TGuideCase cases[] = {
        {"WrongAddress",
         EndedOrder("FOR_ORDER", "yogiyo_delivery", "REJECTED", "INVALID_ADDRESS"),
         {reason, kModify, kSelf, hide, cs},
         "messages.deliveryRejected.INVALID_ADDRESS",
         "address",
         true},
        {"CustomerChangedMind",
         EndedOrder("STORE_ORDER", "self", "FAILED", "CHANGE_CUSTOMER_MIND"),
         {reason, kCancel, kRequest, cs},
         "messages.deliveryFailed.CHANGE_CUSTOMER_MIND",
         "orderer",
         true},
        {"NoDepositLeft",
         EndedOrder("STORE_ORDER", "self", "CANCELED", "INSUFFICIENT_DEPOSIT"),
         {reason, kRequest, kSelf, kCancel, cs},
         "messages.deliveryCanceled.INSUFFICIENT_DEPOSIT",
         "deposit",
         true},
        // An order that ended meanwhile: nothing to do but to look and call.
        {"OrderCancelledMeanwhile",
         EndedOrder("STORE_ORDER", "self", "FAILED", "CLOSE_AGENCY", {{"status", "CANCELED"}}),
         {reason, kRequest, kSelf, kCancel, cs},
         "messages.deliveryFailed.CLOSE_AGENCY",
         "",
         false},
    };
    // The agency's own number, as the server's catalogue gives it.
    TDeliveryAgency *qorvan = DeliveryAgencies().GetDeliveryAgency(QStringLiteral("qorvan"));
    ASSERT_NE(qorvan, nullptr);
    // Has to be set before a guide opens. The digits 15880003 come back in the customer-service
    // box as 1588-0003.
    qorvan->SetDeliveryAgencyPhone(QStringLiteral("15880003"));
    for (const TGuideCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const auto order = SeedAndRead(json::array({c.Order}), kPopupOrderId);
        ASSERT_TRUE(order);
        bool looked = false;
        WhenReady<TFrmResolveDelivery>(
            [](TFrmResolveDelivery *APopup) { return PopupReady(APopup); },
            [&](TFrmResolveDelivery *APopup) {
                // Joined into one string, the names are compared with their order, and a failure
                // prints both lists in readable form.
                EXPECT_EQ(APopup->ShownFrames().join(QLatin1Char(' ')).toStdString(),
                          c.Frames.join(QLatin1Char(' ')).toStdString());
                EXPECT_EQ(APopup->ReasonTitle()->Text(), T(c.TitleKey));
                // A string_view makes the comparisons below compare characters; with a plain const
                // char * they would compare addresses.
                const std::string_view desc(c.Description);
                const QString text = APopup->ReasonDescription()->Text();
                if (desc == "address") {
                    EXPECT_TRUE(text.contains(QStringLiteral("테헤란로 152")))
                        << text.toStdString();
                    EXPECT_TRUE(text.endsWith(QStringLiteral("12층"))) << text.toStdString();
                } else if (desc == "orderer") {
                    EXPECT_TRUE(text.contains(QStringLiteral("010-9876-5432")))
                        << text.toStdString();
                } else if (desc == "deposit") {
                    const TDeliveryAgencyStore *contract =
                        CurrentUser()
                            ->CurrentStore()
                            ->DeliveryAgencyStores()
                            .GetDeliveryAgencyStore(QStringLiteral("qorvan"));
                    ASSERT_NE(contract, nullptr);
                    // The expected text is built from the deposit the store's contract holds at
                    // this moment, so the test does not depend on a fixed amount.
                    EXPECT_EQ(text, ResolveDepositText(QStringLiteral("코르반"),
                                                       contract->StoreDeposit()));
                    EXPECT_TRUE(APopup->RefreshButton()->isVisible());
                } else {
                    // A cancel type with nothing to add, such as CLOSE_AGENCY, must leave the
                    // description empty rather than keep some other text.
                    EXPECT_TRUE(text.isEmpty()) << text.toStdString();
                }
                // Frames without a button are skipped. For the others the button follows the
                // order's state: with the order itself CANCELED the same options are shown, but
                // disabled.
                for (const QString &name : c.Frames)
                    if (TFrameResolveDeliveryOption *frame = APopup->Frame(name);
                        frame != nullptr && frame->Button != nullptr) {
                        EXPECT_EQ(frame->Button->isEnabled(), c.Enabled) << name.toStdString();
                    }
                // The customer-service box gives the agency's number (a road shop's words).
                EXPECT_TRUE(APopup->Frame(cs)->Descriptions.at(1)->Text().contains(
                    QStringLiteral("1588-0003")));
                looked = true;
                // Closing the guide this way is what makes Execute return mrCancel below.
                ClickOn(APopup->CloseButton());
            });
        EXPECT_EQ(TFrmResolveDelivery::Execute(*order, order->CurrentDelivery()),
                  ModalResults::mrCancel);
        EXPECT_TRUE(looked);
    }
    // Only the deposit case read the deposit, and the left menu with it.
    EXPECT_EQ(LeftMenus.size(), 1u);
}

// Two callbacks take turns on one open guide: the first sees the failed read and presses refresh,
// the second sees the new text and closes. Both are queued before Execute, because it does not
// return in between.
TEST_F(ResolveGuide, AFailedDepositReadSaysSoAndKeepsItsRefreshButton)
{
    const auto order = SeedAndRead(
        json::array({EndedOrder("STORE_ORDER", "self", "CANCELED", "INSUFFICIENT_DEPOSIT")}),
        kPopupOrderId);
    // A count of 1 limits the failure to a single storeDeposit request, so the read started by the
    // refresh button gets through.
    Session.Server().Control("fail",
                             {{"operationName", "storeDeposit"}, {"status", 500}, {"count", 1}});
    bool looked = false;
    WhenReady<TFrmResolveDelivery>(
        [](TFrmResolveDelivery *APopup) {
            // Also waits for the refresh button, so the text is not looked at before the deposit
            // read has come to its end.
            return PopupReady(APopup) && APopup->RefreshButton()->isVisible();
        },
        [&](TFrmResolveDelivery *APopup) {
            EXPECT_EQ(APopup->ReasonDescription()->Text(),
                      T("text.Orders.CurrentOrders.LoadStoreDepositFailed"));
            // The refresh reads it again, this time with success.
            ClickOn(APopup->RefreshButton());
            looked = true;
        });
    WhenReady<TFrmResolveDelivery>(
        [&](TFrmResolveDelivery *APopup) {
            // The looked flag keeps this condition false until refresh has been pressed; without
            // it the second callback could match the state meant for the first.
            return looked && PopupReady(APopup) && APopup->RefreshButton()->isVisible();
        },
        [](TFrmResolveDelivery *APopup) {
            EXPECT_NE(APopup->ReasonDescription()->Text(),
                      T("text.Orders.CurrentOrders.LoadStoreDepositFailed"));
            ClickOn(APopup->CloseButton());
        });
    EXPECT_EQ(TFrmResolveDelivery::Execute(*order, order->CurrentDelivery()),
              ModalResults::mrCancel);
    EXPECT_TRUE(looked);
}

// ---- What follows each result

namespace {

// The resolve guide and the request popup answering what the test chose.
class TScriptedResolve final : public TDeliveryPopupStandIns
{
public:
    // Both answers default to mrCancel, the same as a popup closed without a choice.
    TModalResult Guide = ModalResults::mrCancel;
    TModalResult Request = ModalResults::mrCancel;
    int Requests = 0;
    // Answers at once without opening a window, so no WhenReady is needed for the guide itself.
    TModalResult ResolveDelivery(TOrder &, TDelivery &) override { return Guide; }
    TModalResult RequestDelivery(TFendixFormAnalytic *, TOrder &, TDelivery &) override
    {
        // Counted so that a row can prove the request popup was asked for exactly when the guide's
        // result calls for it.
        ++Requests;
        return Request;
    }
};

// Maps the guide's result, and where needed the request popup's, to the one callback that must
// follow.
struct TResultCase
{
    const char *Name;
    TModalResult Guide;
    TModalResult Request; // the request popup's answer after 500
    const char *Follows;  // "completed", "canceled" or "orderCanceled"
    int Requests;
    // Whether the main window must receive a UmModifyOrderDetails message.
    bool Modifies;
};

} // namespace

TEST_F(ResolveGuide, EachResultLeadsToItsNextStep)
{
    using namespace ModalResults;
    // Closing the guide, switching to the store's rider and a refused order cancellation all count
    // as "completed"; "canceled" stands for a next step that was closed, rejected or handed over
    // to the order's editing. Request matters only in the first two rows, where the same guide
    // result ends differently with mrOk and mrCancel.
    const TResultCase cases[] = {
        {"RequestAgainDone", mrRequestDeliveryAgain, mrOk, "completed", 1, false},
        {"RequestAgainClosed", mrRequestDeliveryAgain, mrCancel, "canceled", 1, false},
        {"OrderCancelledInTheGuide", mrOrderCanceled, mrCancel, "orderCanceled", 0, false},
        {"HideClosed", mrHideOrder, mrCancel, "canceled", 0, false},
        {"ModifyAndRequest", mrModifyAndRequestDelivery, mrCancel, "canceled", 0, true},
        {"SwitchRefusedByTheAgency", mrDeliveryActionRejected, mrCancel, "canceled", 0, false},
        {"OrderNoLongerCancellable", mrOrderCancelRefused, mrCancel, "completed", 0, false},
        {"SwitchedToTheStoresRider", mrOk, mrCancel, "completed", 0, false},
        {"GuideClosed", mrCancel, mrCancel, "completed", 0, false},
    };
    std::vector<UmModifyOrderDetails> modifies;
    // Registered once for the whole loop, hence the clearing of modifies at the start of each row.
    Main.On<UmModifyOrderDetails>(
        [&](UmModifyOrderDetails &AMessage) { modifies.push_back(AMessage); });
    // A delivery without an agency: the guide opens at once.
    const auto order = MakeOrder(PopupOrder(json::array(
        {PopupDelivery(kPopupDeliveryId, "FAILED", "AGENCY", {{"deliveryAgencyId", ""}})})));
    for (const TResultCase &c : cases) {
        SCOPED_TRACE(c.Name);
        modifies.clear();
        TScriptedResolve popups;
        popups.Guide = c.Guide;
        popups.Request = c.Request;
        // From here until the default popups are put back, the handler gets its answers from this
        // row's object.
        InstallDeliveryPopups(&popups);
        // The hide popup is not scripted: the real window opens and its cancel button is clicked,
        // which is why this row ends as "canceled".
        if (c.Guide == mrHideOrder)
            WhenReady<TFrmHideOrder>(
                [](TFrmHideOrder *APopup) { return PopupReady(APopup); },
                [](TFrmHideOrder *APopup) { ClickOn(APopup->CancelButton()); });
        std::vector<std::string> follows;
        // A fresh copy per row keeps what one result does to the order away from the next. The
        // delivery passed to the handler points into the copy, so the copy must live through the
        // call.
        std::shared_ptr<TOrder> copy = OrderWorkingCopy(*order);
        // No event loop is run before the results are checked: for these rows the handler must
        // have called back by the time it returns.
        EXPECT_TRUE(CommonOrderActionsUIHandler().HandleResolveDelivery(
            nullptr, copy, &copy->CurrentDelivery(),
            [&](TOrder &, TDelivery &) { follows.push_back("completed"); },
            [&](TOrder &) { follows.push_back("orderCanceled"); },
            [&](TOrder &, TDelivery &) { follows.push_back("canceled"); }));
        // popups is destroyed at the end of this round, so the default ones must be back before
        // that. It is done ahead of the ASSERT below, which could leave the test early and skip
        // it.
        InstallDeliveryPopups(&OrderDeliveryPopups());
        // Comparing the whole list also rules out a second callback, for instance "canceled"
        // followed by "completed".
        EXPECT_EQ(follows, std::vector<std::string>{c.Follows});
        EXPECT_EQ(popups.Requests, c.Requests);
        // An ASSERT because modifies[0] is read next.
        ASSERT_EQ(modifies.size(), c.Modifies ? 1u : 0u);
        if (c.Modifies) {
            EXPECT_EQ(modifies[0].OrderId, kPopupOrderId);
            // Editing must go on to request the delivery immediately and must read the order again
            // first, instead of relying on the copy the guide worked with.
            EXPECT_EQ(modifies[0].ModifyType, TOrderModifyType::omtRequestDeliveryImmediatly);
            EXPECT_TRUE(modifies[0].ReadOrderFirst);
        }
    }
}

// ---- The guide's own ways out

namespace {

// One button of the guide pressed against the server, with or without a refusal prepared, and the
// result the guide must close with.
struct TWayCase
{
    const char *Name;
    const char *DeliveryStatus;
    const char *Button;
    json Refusal; // none: {}
    TModalResult Result;
    // The keys whose texts make up the toast. A refused cancellation has two, the specific reason
    // and the general message; with an empty list the toast is not checked.
    std::initializer_list<const char *> ToastKeys; // empty: no warning
};

} // namespace

TEST_F(ResolveGuide, ItsOwnWaysOutWorkAgainstTheServer)
{
    using namespace ModalResults;
    const TWayCase cases[] = {
        {"CancelTheOrder", "FAILED", "btnCancelOrder", json::object(), mrOrderCanceled, {}},
        {"TheOrderMayNoLongerBeCancelled",
         "FAILED",
         "btnCancelOrder",
         {{"operation", "cancelOrder"}, {"code", "INVALID_STATUS"}},
         mrOrderCancelRefused,
         {"messages.failed-cancel-order.INVALID_STATUS",
          "messages.failed-cancel-order.failed-cancel-order"}},
        {"DeliverItOneself", "FAILED", "btnChangeToSelfDelivery", json::object(), mrOk, {}},
        {"TheAgencyRefusesTheSwitch",
         "REJECTED",
         "btnChangeToSelfDelivery",
         {{"operation", "reRequestDelivery"}, {"reason", "INVALID_AREA"}},
         mrDeliveryActionRejected,
         {"messages.deliveryRejected.INVALID_AREA"}},
    };
    for (const TWayCase &c : cases) {
        SCOPED_TRACE(c.Name);
        SyncMessages.clear();
        // Drops the toast of the previous row, so that a text found below can only come from this
        // one.
        TFrmToastMessage::FreeToast();
        const auto order = SeedAndRead(
            json::array({EndedOrder("STORE_ORDER", "self", c.DeliveryStatus, "CLOSE_AGENCY")}),
            kPopupOrderId);
        ASSERT_TRUE(order);
        // Prepared after the order has been seeded and read, so that only the guide's own request
        // is in question.
        if (!c.Refusal.empty())
            Session.Server().Control("refuse", c.Refusal);
        const QString button = QString::fromLatin1(c.Button);
        WhenReady<TFrmResolveDelivery>(
            [](TFrmResolveDelivery *APopup) { return PopupReady(APopup); },
            [button](TFrmResolveDelivery *APopup) {
                // The button is looked up by object name among the guide's children, because the
                // table gives it as text.
                ClickOn(APopup->findChild<TFendixButton *>(button));
            });
        // Nothing here clicks the close button: the option itself must end the guide, after a
        // refusal as well as after a success, and its result tells the two apart.
        EXPECT_EQ(TFrmResolveDelivery::Execute(*order, order->CurrentDelivery()), c.Result);
        TStandInSession::WaitForIdle();
        const json server = ServerOrder(kPopupOrderId);
        // A cancelled order must be cancelled at the server too and be announced with a single
        // sync message, hence the clearing of SyncMessages at the start of the row.
        if (c.Result == mrOrderCanceled) {
            EXPECT_EQ(server["status"], "CANCELED");
            ASSERT_EQ(SyncMessages.size(), 1u);
            EXPECT_EQ(SyncMessages[0], SyncMessageOf("ORDER_CANCEL_SUCCEED", kPopupOrderId));
        }
        if (c.Result == mrOk) {
            // Switching adds a delivery instead of changing the ended one: the seeded order has
            // one, and the store's own comes second, at index 1.
            ASSERT_EQ(server["deliveries"].size(), 2u);
            EXPECT_EQ(server["deliveries"][1]["deliveryType"], "SELF");
        }
        // After a refusal the server's order must be as it was seeded, still ACCEPTED and with its
        // one delivery.
        if (c.ToastKeys.size() > 0) {
            EXPECT_EQ(Toast(), Texts(c.ToastKeys));
            EXPECT_EQ(server["status"], "ACCEPTED");
            EXPECT_EQ(server["deliveries"].size(), 1u);
        }
        Session.Server().Control("requests", {{"clear", true}});
    }
}
