// The action bar under an order's detail: which buttons and notices an order gets in each host
// (one table), and what the buttons do against the stand-in: the self delivery's departure and
// arrival, a refused change, the busy state shared with the page, the accept popup closed, the
// resolve guide's outcomes, modifying, setting a Brisdeck order prepared, and the delivery
// popup's buttons that only close it. Pictures of the bar in its main states in both style sets.

#include "support/ActionTestSupport.h"

#include "EventWaits.h"
#include "TestCaseNames.h"
#include "UCommonOrderActionsUIHandler.h"
#include "UDeliveryPopups.h"
#include "UFendixButtons.h"
#include "UFendixPanels.h"
#include "UFrameCurrentOrderActions.h"
#include "UFrmAcceptOrder.h"
#include "ULocales.h"
#include "UOrders.h"
#include "UStores.h"
#include "UUsers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace {

using namespace action_test;
using A = TCurrentOrderAction;
using HostKind = TCurrentOrderActionsHostKind;

// A host that records what the bar asks of it, and the changes of the busy state it shares with
// the bar, as the detail page does.
// A case of a table prints as its name.
template <class T>
requires requires(const T &ACase)
{
    ACase.Name;
}
// googletest finds this overload by argument-dependent lookup, so a failing case prints its name
// instead of a dump of the bytes of the struct. The constraint limits it to types that have a
// Name, which leaves the printing of other types as it was.
void PrintTo(const T &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

// Records and does nothing else: a refresh does not read the order again and a close does not
// close the window. A test that needs the bar to move on has to feed it the new order itself, as
// the flow fixture does in ReadAgain.
class TRecordingHost final : public ICurrentOrderActionsHost
{
public:
    // State has a default initializer, so it already exists when the constructor body connects to
    // it. The handler captures the host itself, so the state must not change once the host is
    // gone.
    explicit TRecordingHost(HostKind AKind) : Kind(AKind)
    {
        QObject::connect(State.get(), &TFendixBusyState::BusyChanged, [this](bool AValue) {
            Busy = AValue;
            // The whole sequence is kept, not just the last value: a comparison with {true, false}
            // proves that the busy state began once and ended once, which Busy alone could not
            // show.
            BusyChanges.push_back(AValue);
        });
    }
    [[nodiscard]] HostKind ActionsHostKind() const override { return Kind; }
    // No analytic form stands behind the host; the popups that record their calls ignore the
    // matching parameter.
    [[nodiscard]] TFendixFormAnalytic *ActionsCaller() override { return nullptr; }
    // The bar takes the host's busy state, as the detail page's bar does.
    void Attach(TFrameCurrentOrderActions *ABar)
    {
        // The bar has to exist first, so the flow fixture calls this right after creating it. From
        // then on both sides work on one state: an operation of the bar shows up in BusyChanges,
        // and SetDataUpdating holds the bar back.
        Bar = ABar;
        Bar->ShareBusyState(State);
    }
    // Plays the part of the page starting or ending an operation of its own.
    void SetDataUpdating(bool AValue) { State->SetBusy(AValue); }
    void RefreshActionsHost(const TOrder &AOrder, bool AReadOnly) override
    {
        // Takes the id out of the order instead of keeping a reference, so the entry stays valid
        // after the test has replaced the order.
        Refreshes.emplace_back(AOrder.GetOrderId(), AReadOnly);
    }
    // Keeps each result in order, so a button that closed its host twice would show as two
    // entries.
    void CloseActionsHost(TModalResult AResult) override { Closes.push_back(AResult); }

    HostKind Kind;
    std::shared_ptr<TFendixBusyState> State = std::make_shared<TFendixBusyState>();
    TFrameCurrentOrderActions *Bar = nullptr;
    bool Busy = false;
    std::vector<bool> BusyChanges;
    // The id of the order and the read-only flag of each call to the host. The fixture's own
    // Refreshes is something else: it holds messages sent to the main form.
    std::vector<std::pair<double, bool>> Refreshes;
    std::vector<TModalResult> Closes;
};

json Delivery(double AId, const char *AType, const char *AStatus,
              const json &AMore = json::object())
{
    // AType is a plain character pointer, so it is turned into a std::string before the
    // comparison; comparing the pointers would compare addresses. "SELF" gives the agency id
    // "self", and other types give "marvento".
    return With({{"deliveryId", AId},
                 {"deliveryType", AType},
                 {"status", AStatus},
                 {"deliveryAgencyId", std::string(AType) == "SELF" ? "self" : "marvento"},
                 {"createdAt", UnixMs(MinutesFromNow(-1))}},
                AMore);
}

// An order of the platform "marvento" created a minute ago; ADeliveries its deliveries.
json Order(const char *AType, const char *AStatus, const char *AServe, const json &ADeliveries,
           const json &AMore = json::object())
{
    // AMore is laid over these defaults: the case of the expired acceptance passes its own
    // createdAt, ten minutes back, in place of the one minute given here. Fields that are not
    // listed, such as isReservation, can be added the same way.
    return With({{"orderId", 7601},
                 {"orderAgencyId", "marvento"},
                 {"orderType", AType},
                 {"status", AStatus},
                 {"serveType", AServe},
                 {"createdAt", UnixMs(MinutesFromNow(-1))},
                 {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
                 {"dropJibunAddress", "서울특별시 강남구 역삼동 737"},
                 {"dropAddressDetail", "12층 1201호"},
                 {"actualPayPrice", 23500},
                 {"deliveries", ADeliveries}},
                AMore);
}

// A list with a single agency delivery. It differs from Self in the type and the agency id, which
// is enough to turn departing and arriving into requesting, cancelling or resolving.
json Agency(const char *AStatus)
{
    return json::array({Delivery(8601, "AGENCY", AStatus)});
}
json Self(const char *AStatus)
{
    return json::array({Delivery(8601, "SELF", AStatus)});
}

// The stores of the table: a plain one, a road shop, one that lets an allocated delivery be
// cancelled, and a Brisdeck store.
const json kPlain = {{"manageOrderAgencyId", "marvento"}, {"isCancelableAfterAllocation", false}};
// Differs from the plain store in the managing agency alone. In the table this store still cancels
// a delivery that has ARRIVED and gets the notice at PICKUP_FINISHED, while the plain store gets
// the notice already at ALLOCATED.
const json kRoadShop = {{"manageOrderAgencyId", "self"}, {"isCancelableAfterAllocation", false}};
// Differs from the plain store in the flag alone: with an ALLOCATED delivery this store is offered
// the cancel button where the plain one gets the notice.
const json kCancelable = {{"manageOrderAgencyId", "marvento"},
                          {"isCancelableAfterAllocation", true}};
// The plain store with a store type added, so a different result for the same order comes from the
// type.
const json kBrisdeck = {{"storeType", "BRISDECK"},
                        {"manageOrderAgencyId", "marvento"},
                        {"isCancelableAfterAllocation", false}};

// The rows fill this by position, so the order of the fields is part of the table. Most of the
// tail is bool, and a field inserted in the middle would shift values without a compile error. A
// row ending in "A::coaNone, A::coaNone, false, true" means no buttons, no alert and the expired
// strip shown.
struct TBarCase
{
    const char *Name;
    json Order;
    json Store;
    // Where the bar sits. The same allocated self delivery gets modify as its second button on the
    // page and the change to an agency in the popup.
    HostKind Host = HostKind::ahkDetailPage;
    // When false the bar is given a null delivery, even if the order itself has deliveries.
    bool WithDelivery = true;
    // Asks for the modify button. With a delivery, false leaves it out; the row
    // OrderWithoutDeliveryModified passes false without a delivery and still expects the button.
    bool ShowModify = true;
    A Primary = A::coaNone;
    A Secondary = A::coaNone;
    // The alert panel, which shares the button strip with the buttons: an allocated delivery in a
    // plain store shows the alert and modify together.
    bool Alert = false;
    // The description strip, shown once the time for accepting has run out. It has a height of its
    // own, apart from the button strip.
    bool Expired = false;
    bool ReadOnly = false;
};

// The caption each action should carry, written out here independently of the bar, so that a
// button wired to the wrong text fails the table.
const char *CaptionKey(A AAction)
{
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when an action is added. Until it is listed, a new action ends at the empty key below.
    switch (AAction) {
    case A::actAccept:
        return "text.Orders.CurrentOrders.Accept";
    case A::actRequestDelivery:
        return "text.Orders.CurrentOrders.RequestDelivery";
    case A::actResolveDelivery:
        return "text.Orders.CurrentOrders.ResolveDelivery";
    case A::actPrepared:
        return "text.Orders.CurrentOrders.Prepared";
    case A::actCancelDelivery:
        return "text.Orders.CurrentOrders.CancelDelivery";
    case A::actDepature:
        return "text.Orders.CurrentOrders.Start";
    case A::actArrived:
        return "text.Orders.CurrentOrders.Arrived";
    case A::actModify:
        return "text.Orders.CurrentOrders.ModifyOrder";
    case A::actChangeDelivery:
        return "text.Orders.CurrentOrders.ChangeAgencyDelivery";
    case A::coaNone:
        break;
    }
    return "";
}

// The filled buttons: the steps the order waits for.
bool IsFilled(A AAction)
{
    // The remaining actions, which are prepared, departure, arrival, modify and the change of
    // delivery, are expected in the outlined style.
    return AAction == A::actAccept || AAction == A::actRequestDelivery
           || AAction == A::actResolveDelivery || AAction == A::actCancelDelivery;
}

class ActionBarTable : public OrderWindowTest, public ::testing::WithParamInterface<TBarCase>
{
};

// Puts one order in front of one store and host, then checks the result twice: in the view the bar
// worked out, and in the widgets that the store would see.
TEST_P(ActionBarTable, ShowsTheButtonsAndNoticesOfTheOrder)
{
    const TBarCase &c = GetParam();
    // The store has to be in place before the bar is filled, because the same order gives
    // different buttons in different stores. An ALLOCATED agency delivery on the page gives
    // prepared in a Brisdeck store, cancel in the lenient one and the notice in the plain one.
    UseStore(c.Store);
    const auto order = MakeOrder(c.Order);
    auto window = MakeFrameHost(600, 400);
    TRecordingHost host(c.Host);
    auto *bar = TFrameCurrentOrderActions::Attach(window.get(), &host);
    window->show();
    // The bar gets raw pointers into the order. The order is declared before the window, so it is
    // destroyed after the window and the bar in it.
    bar->RefreshContents(order.get(), c.WithDelivery ? &order->CurrentDelivery() : nullptr,
                         c.ShowModify, c.ReadOnly);

    const TCurrentOrderActionsView &view = bar->View();
    // Compared through their names, so that a failure prints the actions in readable form.
    EXPECT_EQ(CurrentOrderActionName(view.Primary.Action), CurrentOrderActionName(c.Primary));
    EXPECT_EQ(CurrentOrderActionName(view.Secondary.Action), CurrentOrderActionName(c.Secondary));
    // isVisibleTo asks whether the widget would show if the bar did, so the answer does not depend
    // on the state of the window around it.
    EXPECT_EQ(bar->AlertPanel()->isVisibleTo(bar), c.Alert);
    EXPECT_EQ(bar->DescStrip()->isVisibleTo(bar), c.Expired);
    // What the store sees: each shown button with its caption and its style.
    const std::pair<TFendixButton *, A> buttons[] = {{bar->PrimaryButton(), c.Primary},
                                                     {bar->SecondaryButton(), c.Secondary}};
    for (const auto &[button, action] : buttons) {
        EXPECT_EQ(button->isVisibleTo(bar), action != A::coaNone);
        // The hidden state was checked just above; a hidden button has no expected caption or
        // style to compare.
        if (action == A::coaNone)
            continue;
        EXPECT_EQ(button->Text(), T(CaptionKey(action)));
        // Without this check a missing translation could pass, because an empty caption would
        // equal an empty expected text.
        EXPECT_FALSE(button->Text().isEmpty());
        EXPECT_EQ(button->StyleId(),
                  QLatin1String(IsFilled(action) ? kActionStyleFilled : kActionStyleOutlined));
        EXPECT_TRUE(button->isEnabled());
    }
    // The bar takes the height of its visible strips, along the bottom of its parent.
    // (An order shown without one delivery keeps its button strip.)
    const bool strip =
        c.Primary != A::coaNone || c.Secondary != A::coaNone || c.Alert || !c.WithDelivery;
    // The two strips add up. An order with its acceptance time run out has the description strip
    // alone, a finished self delivery has neither and gives 0, and a notice next to a modify
    // button still counts the button strip once.
    const int height = (c.Expired ? TFrameCurrentOrderActions::kDescStripHeightPx : 0)
                       + (strip ? TFrameCurrentOrderActions::kButtonStripHeightPx : 0);
    EXPECT_EQ(bar->DesignHeight(), height);
    // The real height is taken from the bar here, because the line above compares the design
    // height with the constants. If the bar were 60 high, its top would have to be at 340 in this
    // window of 600 by 400, over the full width.
    EXPECT_EQ(bar->geometry(), QRect(0, 400 - bar->height(), 600, bar->height()));
}

// An explicit empty array; a default json value would be null, not a list without entries.
const json kNone = json::array();
const HostKind kPopup = HostKind::ahkDeliveryDetail;

// The values are built once, when the tests are registered, so an order "created a minute ago" is
// a little older by the time its case runs. Neighbouring rows mostly change one thing to pin one
// rule: a Brisdeck order wished for in 240 minutes offers cancelling, where one without a
// reservation offers prepared. The names become parts of test names, so they must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActionBarTable,
    ::testing::Values(
        // Accepting comes before every other step.
        TBarCase{"NeedsAcceptance", Order("FOR_ORDER", "CREATED", "DELIVERY", kNone), kBrisdeck,
                 HostKind::ahkDetailPage, true, true, A::actAccept},
        TBarCase{"AcceptanceTimeRanOut",
                 Order("FOR_ORDER", "CREATED", "DELIVERY", kNone,
                       {{"createdAt", UnixMs(MinutesFromNow(-10))}}),
                 kPlain, HostKind::ahkDetailPage, true, true, A::coaNone, A::coaNone, false, true},
        TBarCase{"ReadOnlyShowsNothing", Order("FOR_ORDER", "CREATED", "DELIVERY", kNone), kPlain,
                 HostKind::ahkDetailPage, true, true, A::coaNone, A::coaNone, false, false, true},
        TBarCase{"AcceptedWithoutDeliveryIsRequested",
                 Order("FOR_ORDER", "ACCEPTED", "DELIVERY", kNone), kPlain, HostKind::ahkDetailPage,
                 true, true, A::actRequestDelivery},
        // Resolving a failed delivery hides the modify button.
        TBarCase{"FailedDeliveryIsResolved",
                 Order("FOR_ORDER", "ACCEPTED", "DELIVERY", Agency("FAILED")), kPlain,
                 HostKind::ahkDetailPage, true, true, A::actResolveDelivery},
        TBarCase{"AssignedDeliveryIsResolved",
                 Order("ACCEPTED_ORDER", "PREPARED", "DELIVERY", Agency("ASSIGNED")), kRoadShop,
                 HostKind::ahkDetailPage, true, true, A::actResolveDelivery},
        // Brisdeck stores set the order prepared while the rider comes, on the page only.
        TBarCase{"BrisdeckPreparedWhileTheRiderComes",
                 Order("FOR_ORDER", "ACCEPTED", "DELIVERY", Agency("ALLOCATED")), kBrisdeck,
                 HostKind::ahkDetailPage, true, true, A::actPrepared, A::actModify},
        TBarCase{"BrisdeckPopupNotPreparedButNotice",
                 Order("FOR_ORDER", "ACCEPTED", "DELIVERY", Agency("ALLOCATED")), kBrisdeck, kPopup,
                 true, true, A::coaNone, A::coaNone, true},
        TBarCase{"BrisdeckHallOrderPrepared", Order("STORE_ORDER", "ACCEPTED", "HALL", kNone),
                 kBrisdeck, HostKind::ahkDetailPage, true, true, A::actPrepared, A::actModify},
        TBarCase{"BrisdeckAgencyOrderPrepared",
                 Order("FOR_DELIVERY", "CREATED", "DELIVERY", Agency("ACCEPTED")), kBrisdeck,
                 HostKind::ahkDetailPage, true, true, A::actPrepared, A::actModify},
        TBarCase{"BrisdeckFutureReservationIsNotPrepared",
                 Order("FOR_ORDER", "ACCEPTED", "DELIVERY", Agency("ACCEPTED"),
                       {{"isReservation", true}, {"dropWishAt", UnixMs(MinutesFromNow(240))}}),
                 kBrisdeck, HostKind::ahkDetailPage, true, true, A::actCancelDelivery,
                 A::actModify},
        // Cancelling an agency delivery, by the store's terms.
        TBarCase{"RoadShopCancelsUpToArrival",
                 Order("FOR_ORDER", "ACCEPTED", "DELIVERY", Agency("ARRIVED")), kRoadShop,
                 HostKind::ahkDetailPage, true, true, A::actCancelDelivery, A::actModify},
        TBarCase{"RoadShopNoticeOncePickedUp",
                 Order("FOR_ORDER", "ACCEPTED", "DELIVERY", Agency("PICKUP_FINISHED")), kRoadShop,
                 HostKind::ahkDetailPage, true, true, A::coaNone, A::coaNone, true},
        TBarCase{"StrictStoreCancelsBeforeAllocation",
                 Order("FOR_ORDER", "ACCEPTED", "DELIVERY", Agency("ACCEPTED")), kPlain,
                 HostKind::ahkDetailPage, true, true, A::actCancelDelivery, A::actModify},
        TBarCase{"StrictStoreNoticeOnceAllocated",
                 Order("FOR_ORDER", "ACCEPTED", "DELIVERY", Agency("ALLOCATED")), kPlain,
                 HostKind::ahkDetailPage, true, true, A::coaNone, A::actModify, true},
        TBarCase{"StrictStoreCookRequestedShowsNeither",
                 Order("FOR_ORDER", "ACCEPTED", "DELIVERY", Agency("COOK_REQUESTED")), kPlain,
                 HostKind::ahkDetailPage, true, true, A::coaNone, A::actModify},
        TBarCase{"LenientStoreCancelsOnceAllocated",
                 Order("FOR_ORDER", "ACCEPTED", "DELIVERY", Agency("ALLOCATED")), kCancelable,
                 HostKind::ahkDetailPage, true, true, A::actCancelDelivery, A::actModify},
        TBarCase{"ModifyLeftOutWhenNotAsked",
                 Order("FOR_ORDER", "ACCEPTED", "DELIVERY", Agency("ACCEPTED")), kPlain,
                 HostKind::ahkDetailPage, true, false, A::actCancelDelivery},
        // The store's own rider departs and arrives.
        TBarCase{"SelfDeliveryDeparts",
                 Order("FOR_ORDER", "ACCEPTED", "DELIVERY", Self("ALLOCATED")), kPlain,
                 HostKind::ahkDetailPage, true, true, A::actDepature, A::actModify},
        TBarCase{"SelfDeliveryArrives",
                 Order("FOR_ORDER", "ACCEPTED", "DELIVERY", Self("PICKUP_FINISHED")), kPlain,
                 HostKind::ahkDetailPage, true, true, A::actArrived, A::actModify},
        TBarCase{"SelfDeliveryDoneLeavesNothing",
                 Order("FOR_ORDER", "ACCEPTED", "DELIVERY", Self("DROP_FINISHED")), kPlain,
                 HostKind::ahkDetailPage, true, true},
        TBarCase{"PopupOffersTheAgencyForASelfDelivery",
                 Order("FOR_ORDER", "ACCEPTED", "DELIVERY", Self("ALLOCATED")), kPlain, kPopup,
                 true, true, A::actDepature, A::actChangeDelivery},
        // Without one delivery (several on the page): modify, and prepared in a Brisdeck store.
        TBarCase{"OrderWithoutDeliveryModified",
                 Order("FOR_ORDER", "ACCEPTED", "DELIVERY", Agency("ACCEPTED")), kPlain,
                 HostKind::ahkDetailPage, false, false, A::coaNone, A::actModify},
        TBarCase{"BrisdeckOrderWithoutDeliveryPrepared",
                 Order("FOR_ORDER", "ACCEPTED", "DELIVERY", Agency("ACCEPTED")), kBrisdeck,
                 HostKind::ahkDetailPage, false, true, A::actPrepared, A::actModify},
        TBarCase{"OrderWithoutDeliveryPickedUpKeepsNothing",
                 Order("FOR_ORDER", "ACCEPTED", "DELIVERY", Agency("PICKUP_FINISHED")), kBrisdeck,
                 HostKind::ahkDetailPage, false, true}),
    NamedCase<TBarCase>);

// ---- The delivery popup's buttons only close it, with the result its opener acts on.

struct TCloseCase
{
    const char *Name;
    json Order;
    json Store;
    // Which button is clicked: true for the second, false for the first.
    bool Secondary;
    // The exact result the host must be closed with; the opener of the popup tells the actions
    // apart by it.
    TModalResult Result;
};

class PopupButtons : public OrderWindowTest, public ::testing::WithParamInterface<TCloseCase>
{
};

// In the popup host a click leads to CloseActionsHost and nothing more: the host is not asked to
// refresh, since the work is left to the opener.
TEST_P(PopupButtons, CloseThePopupWithTheirResult)
{
    const TCloseCase &c = GetParam();
    UseStore(c.Store);
    const auto order = MakeOrder(c.Order);
    auto window = MakeFrameHost(464, 200);
    TRecordingHost host(kPopup);
    auto *bar = TFrameCurrentOrderActions::Attach(window.get(), &host);
    window->show();
    bar->RefreshContents(order.get(), &order->CurrentDelivery(), true, false);
    TFendixButton *button = c.Secondary ? bar->SecondaryButton() : bar->PrimaryButton();
    // Stops the case before the click if the bar did not offer the button, so the failure names
    // the real cause and not a missing close.
    ASSERT_TRUE(button->isVisibleTo(bar));
    ClickOn(button);
    // Comparing the whole list proves one close with this result, and no second one.
    EXPECT_EQ(host.Closes, std::vector<TModalResult>{c.Result});
    EXPECT_TRUE(host.BusyChanges.empty());
    EXPECT_TRUE(host.Refreshes.empty());
}

// Change is the one row that clicks the second button: for an allocated self delivery the first is
// the departure, and the change to an agency stands beside it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PopupButtons,
    ::testing::Values(
        TCloseCase{"Request", Order("FOR_ORDER", "ACCEPTED", "DELIVERY", kNone), kPlain, false,
                   ModalResults::mrRequestDeliveryAgain},
        TCloseCase{"Resolve", Order("FOR_ORDER", "ACCEPTED", "DELIVERY", Agency("FAILED")), kPlain,
                   false, ModalResults::mrResolveDelivery},
        TCloseCase{"Cancel", Order("FOR_ORDER", "ACCEPTED", "DELIVERY", Agency("ACCEPTED")), kPlain,
                   false, ModalResults::mrCancelDelivery},
        TCloseCase{"Change", Order("FOR_ORDER", "ACCEPTED", "DELIVERY", Self("ALLOCATED")), kPlain,
                   true, ModalResults::mrChangeToAgencyDelivery}),
    NamedCase<TCloseCase>);

// ---- The buttons on the detail page, against the stand-in.

constexpr double kOrderId = 7601;
// Seeded next to the first order in the test that switches the bar to another order while a guide
// is still on its way.
constexpr double kSecondOrderId = 7602;

// A resolve guide that answers what the test chose.
// Delivery popups that answer what the test chose and record which one was asked, for which
// delivery.
class TAnsweringPopups final : public TDeliveryPopupStandIns
{
public:
    // By default a popup answers as if it had been closed without doing anything.
    TModalResult Answer = ModalResults::mrCancel;
    // Counts the resolve guide apart from Asked, so a test can wait for it and set it back to 0
    // between cases.
    int Resolves = 0;
    // The popup and the id of the delivery it was opened for, in the order of the calls. The names
    // are the strings passed to Ask below, and the popup table compares with them.
    std::vector<std::pair<std::string, double>> Asked;
    // Like the other overrides, this leaves the order and the delivery untouched, so whatever the
    // tests see afterwards is the reaction of the bar to the answer alone.
    TModalResult RequestDelivery(TFendixFormAnalytic *, TOrder &, TDelivery &ADelivery) override
    {
        return Ask("request", ADelivery);
    }
    TModalResult ChangeDelivery(TFendixFormAnalytic *, TOrder &, TDelivery &ADelivery) override
    {
        return Ask("change", ADelivery);
    }
    TModalResult CancelDelivery(TOrder &, TDelivery &ADelivery) override
    {
        return Ask("cancel", ADelivery);
    }
    TModalResult CancelDeliveryForForDelivery(TOrder &, TDelivery &ADelivery) override
    {
        return Ask("cancelForDelivery", ADelivery);
    }
    TModalResult ChangeToSelfDelivery(TOrder &, TDelivery &ADelivery) override
    {
        return Ask("toSelf", ADelivery);
    }
    TModalResult ResolveDelivery(TOrder &, TDelivery &ADelivery) override
    {
        ++Resolves;
        return Ask("resolve", ADelivery);
    }
    TModalResult ShowExtraCharge(TFendixFormAnalytic *, TOrder &AOrder) override
    {
        // This popup is handed no delivery, so the current one of the order is recorded.
        return Ask("extraCharge", AOrder.CurrentDelivery());
    }

private:
    // Returns at once, without a window or an event loop of its own, so code that runs on after a
    // popup does so within the same click.
    TModalResult Ask(const char *APopup, const TDelivery &ADelivery)
    {
        Asked.emplace_back(APopup, ADelivery.GetDeliveryId());
        return Answer;
    }
};

// Puts the bar on the main form with the recording host and talks to the session's server. The
// host collects what the bar asks of it directly; the handlers set up here collect the messages
// that go through the main form.
class ActionBarFlow : public OrderActionTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, because the handlers and the bar below are attached to its
        // main form.
        OrderActionTest::SetUp();
        Main.On<UmRefreshCurrentOrderDetail>(
            [this](UmRefreshCurrentOrderDetail &AMsg) { DetailRefreshes.push_back(AMsg); });
        Main.On<UmModifyOrderDetails>(
            [this](UmModifyOrderDetails &AMsg) { Modifies.push_back(AMsg); });
        Bar = TFrameCurrentOrderActions::Attach(MainForm.get(), &Host);
        // After this the host and the bar share one busy state, which the checks of BusyChanges
        // depend on.
        Host.Attach(Bar);
    }
    void TearDown() override
    {
        // Waits for running requests before the popups and the main form are taken away, so that a
        // late answer does not meet a fixture that is half torn down.
        TStandInSession::WaitForIdle();
        // The popups are locals of the tests, so the global pointer to them must not be carried
        // into the next test.
        InstallDeliveryPopups(nullptr);
        OrderActionTest::TearDown();
    }
    // Seeds AOrder as the stand-in's only order, reads it and shows it in the bar.
    void Show(const json &AOrder)
    {
        Order = SeedAndRead(json::array({AOrder}), kOrderId);
        // A failed ASSERT leaves just this function, not the test that called it. It also requires
        // the function to return void, which is why the order is stored in a member and not
        // returned.
        ASSERT_TRUE(Order);
        // CurrentDelivery gives a reference, so this pointer is not null even when the order has
        // no deliveries. The null delivery is covered by the table above.
        Bar->RefreshContents(Order.get(), &Order->CurrentDelivery(), true, false);
    }
    // Does what the real page would do after a refresh: reads the order as the server has it now
    // and fills the bar with it. Nothing is seeded again, so the changes made by earlier clicks
    // remain.
    void ReadAgain()
    {
        Order = Session.ReadOrder(kOrderId);
        ASSERT_TRUE(Order);
        Bar->RefreshContents(Order.get(), &Order->CurrentDelivery(), true, false);
    }

    TRecordingHost Host{HostKind::ahkDetailPage};
    TFrameCurrentOrderActions *Bar = nullptr;
    // Inside the tests of this fixture the name means this member and hides the function that
    // builds orders for the table; the flows start from SeededSelfOrder or a literal instead. It
    // owns the order the bar was filled from.
    std::unique_ptr<TOrder> Order;
    // Holds the second order beyond the lambda that reads it, because the bar was given pointers
    // into it.
    std::unique_ptr<TOrder> Other;
    std::vector<TRefreshOrderParams> DetailRefreshes;
    std::vector<UmModifyOrderDetails> Modifies;
};

// The stand-in's orders use minutes from now for their times.
json SeededSelfOrder()
{
    // Times are plain minutes here, such as -10 for ten minutes ago, while the Order function
    // writes UnixMs stamps; the two forms must not be mixed. Several tests start from this order
    // and replace its agency and its deliveries.
    return {{"orderId", kOrderId},
            {"orderAgencyId", "self"},
            {"orderType", "FOR_ORDER"},
            {"status", "ACCEPTED"},
            {"serveType", "DELIVERY"},
            {"createdAt", -10},
            {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
            {"deliveries", json::array({{{"deliveryId", 8601},
                                         {"deliveryType", "SELF"},
                                         {"status", "ALLOCATED"},
                                         {"createdAt", -9}}})}};
}

// Takes one delivery through ALLOCATED, PICKUP_FINISHED and DROP_FINISHED, and checks the status
// on the server after each click. The bar keeps its old button until the order is read again.
TEST_F(ActionBarFlow, TheStoresRiderDepartsAndArrives)
{
    Show(SeededSelfOrder());
    ASSERT_EQ(Bar->View().Primary.Action, A::actDepature);
    ClickOn(Bar->PrimaryButton());
    // Checked before any events are processed: the bar must be locked by the click itself, not by
    // the answer that comes later.
    EXPECT_TRUE(Bar->DataUpdating());
    EXPECT_FALSE(Bar->PrimaryButton()->isEnabled());
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Host.Refreshes.empty(); }, 10000));
    EXPECT_EQ(Session.ServerOrder(kOrderId)["deliveries"][0]["status"], "PICKUP_FINISHED");
    EXPECT_EQ(Host.BusyChanges, (std::vector<bool>{true, false}));
    EXPECT_EQ(Host.Refreshes, (std::vector<std::pair<double, bool>>{{kOrderId, false}}));
    ASSERT_EQ(SyncMessages.size(), 1u);
    // The whole text is compared, so the order of the keys and the ids without decimals are part
    // of what is checked.
    EXPECT_EQ(SyncMessages[0], QStringLiteral("{\"eventName\":\"CHANGE_DELIVERY_STATUS_SUCCEED\","
                                              "\"orderId\":7601,\"deliveryId\":8601}"));

    // The host reads the order again: the rider is on the way.
    ReadAgain();
    ASSERT_EQ(Bar->View().Primary.Action, A::actArrived);
    ClickOn(Bar->PrimaryButton());
    // The first refresh is still in the list, so the second step has to wait for two entries;
    // waiting for a list that is not empty would pass at once.
    ASSERT_TRUE(ProcessEventsUntil([&] { return Host.Refreshes.size() == 2; }, 10000));
    EXPECT_EQ(Session.ServerOrder(kOrderId)["deliveries"][0]["status"], "DROP_FINISHED");
    ReadAgain();
    EXPECT_EQ(Bar->View().Primary.Action, A::coaNone);
    EXPECT_FALSE(Bar->DataUpdating());
}

TEST_F(ActionBarFlow, ARefusedDepartureWarnsAndShowsTheOrderAsItIs)
{
    Show(SeededSelfOrder());
    // Makes the server answer this operation with status 500, set before the click so that the
    // first attempt meets it.
    Session.Server().Control("fail", {{"operationName", "updateDeliveryStatus"}, {"status", 500}});
    ClickOn(Bar->PrimaryButton());
    // The host is asked to refresh after a refusal too, so the same condition ends the wait as
    // after a success.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Host.Refreshes.empty(); }, 10000));
    EXPECT_EQ(Toast(), T("errors.deliveries.cannot-change"));
    EXPECT_FALSE(Toast().isEmpty());
    EXPECT_EQ(Host.BusyChanges, (std::vector<bool>{true, false}));
    // The message about a changed delivery belongs to a success; a refusal must not announce one.
    EXPECT_TRUE(SyncMessages.empty());
    EXPECT_EQ(Session.ServerOrder(kOrderId)["deliveries"][0]["status"], "ALLOCATED");
    EXPECT_TRUE(Bar->PrimaryButton()->isEnabled());
}

TEST_F(ActionBarFlow, NothingStartsWhileTheBarOrThePageIsBusy)
{
    Show(SeededSelfOrder());
    // Holds the answer back for 300 ms, so the first request is still under way when the second
    // call and the click arrive.
    Session.Server().Control("delay",
                             {{"operationName", "updateDeliveryStatus"}, {"delayMs", 300}});
    Bar->RunAction(A::actDepature);
    // Calling RunAction directly goes around the disabled button, so this checks the guard in the
    // action itself; the click after it checks the button.
    Bar->RunAction(A::actDepature);
    ClickOn(Bar->PrimaryButton());
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Host.Refreshes.empty(); }, 10000));
    // Waits until the session is idle before counting, so a second request that was sent late
    // would still be counted.
    TStandInSession::WaitForIdle();
    EXPECT_EQ(Session.Variables("updateDeliveryStatus").size(), 1u);

    // The page busy with an operation of its own holds the bar back too.
    ReadAgain();
    Host.SetDataUpdating(true);
    EXPECT_TRUE(Bar->DataUpdating());
    EXPECT_FALSE(Bar->PrimaryButton()->isEnabled());
    // The order was read again and is on its way, so arriving would be the right next action; just
    // the busy state of the page stands against it.
    Bar->RunAction(A::actArrived);
    TStandInSession::WaitForIdle();
    // Still the one request from the departure, since the count runs over the whole test.
    EXPECT_EQ(Session.Variables("updateDeliveryStatus").size(), 1u);
    Host.SetDataUpdating(false);
    EXPECT_TRUE(Bar->PrimaryButton()->isEnabled());
}

TEST_F(ActionBarFlow, ClosingTheAcceptPopupFreesTheBarAndReadsTheDeliveries)
{
    Show({{"orderId", kOrderId},
          {"orderAgencyId", "marvento"},
          {"orderType", "FOR_ORDER"},
          {"status", "CREATED"},
          {"serveType", "DELIVERY"},
          {"createdAt", -1},
          {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
          {"totalPayPrice", 18000},
          {"actualPayPrice", 18000}});
    ASSERT_EQ(Bar->View().Primary.Action, A::actAccept);
    // The helper clicks the button, and the lambda picks what to press in the popup that opens.
    // The busy state is checked inside the lambda, because that is the moment the popup is open.
    const bool shown =
        ClickInPopup<TFrmAcceptOrder>(Bar->PrimaryButton(), [this](TFrmAcceptOrder *APopup) {
            EXPECT_TRUE(Bar->DataUpdating());
            return APopup->CloseButton();
        });
    ASSERT_TRUE(ProcessEventsUntil([&] { return !DetailRefreshes.empty(); }, 10000));
    EXPECT_TRUE(shown);
    EXPECT_EQ(Host.BusyChanges, (std::vector<bool>{true, false}));
    ASSERT_EQ(DetailRefreshes.size(), 1u);
    EXPECT_EQ(DetailRefreshes[0].OrderId, kOrderId);
    // Names the query for the deliveries, so the page reads that part of the order.
    EXPECT_EQ(DetailRefreshes[0].QueryId, QStringLiteral("order_deliveries.gql"));
    // Closing the popup must not have sent an acceptance.
    EXPECT_TRUE(Session.Variables("acceptOrder").empty());
    // The mark on the order has to be given back when the popup closes without accepting.
    EXPECT_FALSE(TOrderActionMark::IsTaken(kOrderId));
}

struct TResolveCase
{
    const char *Name;
    TModalResult Answer;
    // How many times the page is expected to go back, 0 or 1.
    int GoBacks;
    // How many times the page is expected to be told to read the order; in the table this is 1
    // exactly where GoBacks is 0.
    int DetailRefreshes;
};

class ResolveOutcomes : public ActionBarFlow, public ::testing::WithParamInterface<TResolveCase>
{
};

TEST_P(ResolveOutcomes, EndTheBusyStateAndFollowTheGuide)
{
    const TResolveCase &c = GetParam();
    TAnsweringPopups popups;
    popups.Answer = c.Answer;
    // Installed before the click, so the guide opened by the button is this one with the chosen
    // answer.
    InstallDeliveryPopups(&popups);
    json order = SeededSelfOrder();
    order["orderAgencyId"] = "marvento";
    order["deliveries"] =
        json::array({{{"deliveryId", 8601}, {"deliveryType", "AGENCY"}, {"status", "FAILED"}}});
    Show(order);
    ASSERT_EQ(Bar->View().Primary.Action, A::actResolveDelivery);
    ClickOn(Bar->PrimaryButton());
    // Both halves are needed: Busy starts out false, so without the check for a recorded change
    // the wait could end before the operation had begun.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Host.BusyChanges.empty() && !Host.Busy; }, 10000));
    EXPECT_EQ(popups.Resolves, 1);
    EXPECT_EQ(GoBacks, c.GoBacks);
    EXPECT_EQ(static_cast<int>(DetailRefreshes.size()), c.DetailRefreshes);
    EXPECT_FALSE(TOrderActionMark::IsTaken(kOrderId));
}

// A cancelled order sends the page back without reading it, as there is nothing left to show. The
// other two answers keep the page and read the order once.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveOutcomes,
    ::testing::Values(TResolveCase{"OrderCancelledGoesBack", ModalResults::mrOrderCanceled, 1, 0},
                      TResolveCase{"GuideClosedReadsTheOrder", ModalResults::mrCancel, 0, 1},
                      TResolveCase{"ModifyAndRequestFreesTheBar",
                                   ModalResults::mrModifyAndRequestDelivery, 0, 1}),
    NamedCase<TResolveCase>);

// The guide of an agency's delivery opens once the agency's hub phone is read. An order cancelled
// from it goes back only from the page that still shows that order.
TEST_F(ActionBarFlow, AnOrderCancelledFromALateGuideGoesBackOnlyFromItsPage)
{
    struct TCase
    {
        const char *Name;
        // Runs while the answer with the hub phone is held back, which is the time between the
        // click and the guide.
        std::function<void()> MoveOn;
        int GoBacks;
    };
    const TCase cases[] = {
        {"still shown", [] {}, 1},
        // Another page opened on top: the detail page and its bar are hidden.
        {"the page left", [this] { Bar->hide(); }, 0},
        {"another order shown",
         [this] {
             Other = Session.ReadOrder(kSecondOrderId);
             // Leaves just the lambda when it fails, which therefore has to return void.
             ASSERT_TRUE(Other);
             Bar->RefreshContents(Other.get(), &Other->CurrentDelivery(), true, false);
         },
         0},
    };
    TAnsweringPopups popups;
    popups.Answer = ModalResults::mrOrderCanceled;
    InstallDeliveryPopups(&popups);
    const json refused = json::array({{{"deliveryId", 8601},
                                       {"deliveryType", "AGENCY"},
                                       {"deliveryAgencyId", "qorvan"},
                                       {"status", "REJECTED"},
                                       {"createdAt", -2}}});
    json order = SeededSelfOrder();
    order["orderAgencyId"] = "marvento";
    order["deliveries"] = refused;
    json other = order;
    // The two orders differ in the id alone, so whether the page goes back can depend on nothing
    // else in them.
    other["orderId"] = kSecondOrderId;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Seeds both orders again for each case, so the second one can be read and nothing is left
        // over from the case before.
        Order = SeedAndRead(json::array({order, other}), kOrderId);
        ASSERT_TRUE(Order);
        // Undoes the hiding done by the case in which the page was left.
        Bar->show();
        Bar->RefreshContents(Order.get(), &Order->CurrentDelivery(), true, false);
        ASSERT_EQ(Bar->View().Primary.Action, A::actResolveDelivery);
        // Both counters run on through the loop, so they are set back before each case is
        // measured.
        GoBacks = 0;
        popups.Resolves = 0;
        // Keeps the answer until it is released, instead of delaying it for a fixed time, so the
        // page changes at a known point. It has to be set before the click that sends the request.
        Session.Server().Control(
            "delay", {{"operationName", "deliveryAgencyCallCenterHubPhone"}, {"hold", true}});
        ClickOn(Bar->PrimaryButton());
        // One held request shows that the flow has reached the server and is waiting there; moving
        // on earlier could change the page before the flow had begun.
        ASSERT_TRUE(ProcessEventsUntil(
            [&] { return Session.Server().Control("held")["held"].get<int>() == 1; }, 10000));
        c.MoveOn();
        Session.Server().Control("release");
        // The guide opens in all three cases, even when the page has moved on. What differs is
        // whether its answer still makes the page go back.
        ASSERT_TRUE(ProcessEventsUntil([&] { return popups.Resolves == 1; }, 10000));
        TStandInSession::WaitForIdle();
        EXPECT_EQ(GoBacks, c.GoBacks);
        EXPECT_FALSE(TOrderActionMark::IsTaken(kOrderId));
    }
}

TEST_F(ActionBarFlow, AnAcceptedOrderIsReadAgainEverywhere)
{
    Show({{"orderId", kOrderId},
          {"orderAgencyId", "marvento"},
          {"orderType", "FOR_ORDER"},
          {"status", "CREATED"},
          {"serveType", "DELIVERY"},
          {"createdAt", -1},
          {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
          {"dropJibunAddress", "서울특별시 강남구 역삼동 737"},
          {"totalPayPrice", 18000},
          {"actualPayPrice", 18000},
          {"prepaidPrice", 18000},
          {"prepaidMethod", "CARD"}});
    // Goes through the popup to its confirm button, in contrast to the test that closes it.
    EXPECT_TRUE(ClickInPopup<TFrmAcceptOrder>(
        Bar->PrimaryButton(), [](TFrmAcceptOrder *APopup) { return APopup->ConfirmButton(); }));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !DetailRefreshes.empty(); }, 10000));
    // The first refresh ends the wait above, and other messages may follow it; the exact counts
    // below hold once nothing is running any more.
    TStandInSession::WaitForIdle();
    EXPECT_EQ(Session.Variables("acceptOrder").size(), 1u);
    EXPECT_EQ(Host.BusyChanges, (std::vector<bool>{true, false}));
    // The board and the page read the order's deliveries at once, and the deposits follow.
    ASSERT_EQ(Refreshes.size(), 1u);
    EXPECT_EQ(Refreshes[0].OrderId, kOrderId);
    EXPECT_EQ(Refreshes[0].QueryId, QStringLiteral("order_deliveries.gql"));
    EXPECT_TRUE(Refreshes[0].ForceRefresh);
    ASSERT_EQ(DetailRefreshes.size(), 1u);
    EXPECT_EQ(DetailRefreshes[0].OrderId, kOrderId);
    EXPECT_EQ(DetailRefreshes[0].QueryId, QStringLiteral("order_deliveries.gql"));
    EXPECT_TRUE(DetailRefreshes[0].ForceRefresh);
    ASSERT_EQ(LeftMenus.size(), 1u);
    // The deposit is read again after the acceptance, but not the delivery condition; both flags
    // travel in the same message.
    EXPECT_TRUE(LeftMenus[0].RefreshStoreDeposit);
    EXPECT_FALSE(LeftMenus[0].RefreshDeliveryCondition);
}

// The page's request and cancel buttons open the delivery popups for the bar's delivery; the
// page reads the order again after a request whatever its answer, after a cancel only when the
// popup did its work.
struct TPopupCase
{
    const char *Name;
    const char *Status; // of the agency delivery; null: none yet
    TModalResult Answer;
    // The name recorded by TAnsweringPopups, such as "request" or "toSelf".
    const char *Popup;
    int DetailRefreshes;
};

class PageDeliveryButtons : public ActionBarFlow, public ::testing::WithParamInterface<TPopupCase>
{
};

TEST_P(PageDeliveryButtons, OpenThePopupForTheBarsDelivery)
{
    const TPopupCase &c = GetParam();
    TAnsweringPopups popups;
    popups.Answer = c.Answer;
    InstallDeliveryPopups(&popups);
    json order = SeededSelfOrder();
    order["orderAgencyId"] = "marvento";
    // Replaces the self delivery of the seeded order with an empty list, which is how the order
    // stays in the cases without a status.
    order["deliveries"] = json::array();
    if (c.Status != nullptr)
        order["deliveries"].push_back({{"deliveryId", 8601},
                                       {"deliveryType", "AGENCY"},
                                       {"deliveryAgencyId", "qorvan"},
                                       {"status", c.Status}});
    Show(order);
    // The popups answer at once: everything below happened within the click.
    ClickOn(Bar->PrimaryButton());
    // Stops here if no popup was asked, because the next lines read the first entry.
    ASSERT_EQ(popups.Asked.size(), 1u);
    EXPECT_EQ(popups.Asked[0].first, c.Popup);
    // Compared with the current delivery of the order, so the check also works for an order that
    // has no delivery yet.
    EXPECT_EQ(popups.Asked[0].second, Order->CurrentDelivery().GetDeliveryId());
    EXPECT_EQ(static_cast<int>(DetailRefreshes.size()), c.DetailRefreshes);
    if (c.DetailRefreshes > 0) {
        EXPECT_EQ(DetailRefreshes[0].OrderId, kOrderId);
        // No query is named here, unlike after an acceptance, which names the one for the
        // deliveries.
        EXPECT_TRUE(DetailRefreshes[0].QueryId.isEmpty());
    }
    EXPECT_FALSE(TOrderActionMark::IsTaken(kOrderId));
}

// The two answers to a request both lead to one refresh, while a cancel closed without doing
// anything leads to none. For this order the cancel button opens the popup recorded as "toSelf",
// not the one recorded as "cancel".
INSTANTIATE_TEST_SUITE_P(
    Cases, PageDeliveryButtons,
    ::testing::Values(TPopupCase{"RequestDone", nullptr, ModalResults::mrOk, "request", 1},
                      TPopupCase{"RequestClosed", nullptr, ModalResults::mrCancel, "request", 1},
                      TPopupCase{"CancelDone", "ACCEPTED", ModalResults::mrOk, "toSelf", 1},
                      TPopupCase{"CancelClosed", "ACCEPTED", ModalResults::mrCancel, "toSelf", 0}),
    NamedCase<TPopupCase>);

TEST_F(ActionBarFlow, ModifyOpensTheModifyPageOnAFreshRead)
{
    Show(SeededSelfOrder());
    ASSERT_EQ(Bar->View().Secondary.Action, A::actModify);
    ClickOn(Bar->SecondaryButton());
    // No events are waited for: the message has to be sent within the click.
    ASSERT_EQ(Modifies.size(), 1u);
    EXPECT_EQ(Modifies[0].OrderId, kOrderId);
    EXPECT_EQ(Modifies[0].ModifyType, TOrderModifyType::omtNormal);
    // Leaves the reading to the page that opens, so the order held by the bar is not what gets
    // modified.
    EXPECT_TRUE(Modifies[0].ReadOrderFirst);
    EXPECT_FALSE(Bar->DataUpdating());
}

TEST_F(ActionBarFlow, ABrisdeckStoreSetsTheOrderPrepared)
{
    // Set before the bar is filled, since the store type decides whether the first button is
    // prepared or cancel for this ACCEPTED delivery.
    CurrentUser()->CurrentStore()->SetStoreType(TStoreType::stBrisdeck);
    json order = SeededSelfOrder();
    order["orderAgencyId"] = "marvento";
    order["deliveries"] = json::array({{{"deliveryId", 8601},
                                        {"deliveryType", "AGENCY"},
                                        {"deliveryAgencyId", "qorvan"},
                                        {"status", "ACCEPTED"}}});
    Show(order);
    ASSERT_EQ(Bar->View().Primary.Action, A::actPrepared);
    ClickOn(Bar->PrimaryButton());
    // The flow holds its copy of the order to the end: the bar keeps none.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !DetailRefreshes.empty(); }, 10000));
    // The refresh may come before the last request has ended, so the counts and the toast are
    // checked once the session is idle.
    TStandInSession::WaitForIdle();
    EXPECT_EQ(Session.Variables("prepareOrder").size(), 1u);
    EXPECT_EQ(Host.BusyChanges, (std::vector<bool>{true, false}));
    EXPECT_EQ(DetailRefreshes[0].OrderId, kOrderId);
    EXPECT_EQ(Toast(), T("text.Orders.CurrentOrders.preparedMessageSent"));
}

// ---- Pictures of the bar in its main states.

class ActionBarShots : public OrderWindowTest, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        // Set before the base set-up, so that it finds the style set of this case already chosen.
        StyleName = QString::fromLatin1(GetParam());
        OrderWindowTest::SetUp();
    }
};

TEST_P(ActionBarShots, MainStates)
{
    struct TShot
    {
        const char *Name;
        json Order;
        json Store;
        HostKind Host;
    };
    const TShot shots[] = {
        {"accept", Order("FOR_ORDER", "CREATED", "DELIVERY", kNone), kPlain,
         HostKind::ahkDetailPage},
        {"expired",
         Order("FOR_ORDER", "CREATED", "DELIVERY", kNone,
               {{"createdAt", UnixMs(MinutesFromNow(-10))}}),
         kPlain, HostKind::ahkDetailPage},
        {"cancel_modify", Order("FOR_ORDER", "ACCEPTED", "DELIVERY", Agency("ACCEPTED")), kPlain,
         HostKind::ahkDetailPage},
        {"notice_modify", Order("FOR_ORDER", "ACCEPTED", "DELIVERY", Agency("ALLOCATED")), kPlain,
         HostKind::ahkDetailPage},
        {"prepared_modify", Order("FOR_ORDER", "ACCEPTED", "DELIVERY", Agency("ALLOCATED")),
         kBrisdeck, HostKind::ahkDetailPage},
        {"popup_start_change", Order("FOR_ORDER", "ACCEPTED", "DELIVERY", Self("ALLOCATED")),
         kPlain, kPopup},
    };
    for (const int width : {464, 760}) {
        for (const TShot &shot : shots) {
            // Each picture gets its own store, order, window and host, so no state of the bar is
            // carried from one picture to the next.
            UseStore(shot.Store);
            const auto order = MakeOrder(shot.Order);
            auto window = MakeFrameHost(width, 120);
            TRecordingHost host(shot.Host);
            auto *bar = TFrameCurrentOrderActions::Attach(window.get(), &host);
            bar->RefreshContents(order.get(), &order->CurrentDelivery(), true, false);
            // The height of the bar is known after it is filled, as it depends on the strips
            // shown. Fitting the window to it before showing leaves no empty area in the picture.
            window->resize(width, bar->height());
            window->show();
            // The name joins the state and the width, for example accept_464, and the style set is
            // passed separately, so the pictures of one state do not overwrite each other.
            ShootWindow(QStringLiteral("actionbar"),
                        QStringLiteral("%1_%2").arg(QLatin1String(shot.Name)).arg(width),
                        QString::fromLatin1(GetParam()), window.get());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, ActionBarShots, StyleSets(), StyleSetName);

} // namespace
