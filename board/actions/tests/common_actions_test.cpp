/*
 * Drives the shared accept flow through its real popup and compares what the caller was told with
 * the requests sent, the order on the server, the toast and the sync messages. A test seeds an
 * order, sets up a fault if it needs one, and then calls Accept, which presses one popup button
 * and returns a TFlowRecord filled by the callbacks from Recording. The fault has to be in place
 * before Accept runs, because the requests go out while it waits. The refusal table runs through
 * the same fixture. The last two tests call the handler directly, since they cover a flow that
 * must not start and the separate delivery flows.
 */
#include "support/ActionTestSupport.h"

#include "EventWaits.h"
#include "UCommonOrderActionsUIHandler.h"
#include "UDeliveries.h"
#include "UDeliveryPopups.h"
#include "UFendixButtons.h"
#include "UFrameHandleDeliveryPossibleMain.h"
#include "UFrmAcceptOrder.h"
#include "ULocales.h"
#include "UOrderActionRules.h"
#include "UOrders.h"
#include "USystemTimes.h"
#include "UTypes.Model.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

// The shared accept flow against the stand-in: the accept popup's choice, the accept and the
// delivery request with their variables, the sync message, and every way it ends (a refused or
// failed accept, a refused delivery request, the popup closed, an order it refuses to start on).

using namespace action_test;

namespace {

// A double, because the ids are read from JSON with get<double>() and compared as such. It also
// goes into the expected sync text through QString::arg, whose default format writes 7001 plainly
// but turns large numbers into exponent form, so keep test ids short.
constexpr double kOrderId = 7001;

// A platform order awaiting acceptance, for delivery, paid ahead.
json AwaitingOrder(const json &AMore = json::object())
{
    // AMore goes in as the second argument so that a test can state just what differs, such as a
    // status of ACCEPTED or a list of deliveries.
    return With({{"orderId", kOrderId},
                 {"orderAgencyId", "marvento"},
                 {"orderType", "FOR_ORDER"},
                 {"status", "CREATED"},
                 {"serveType", "DELIVERY"},
                 {"createdAt", -1},
                 {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
                 {"dropJibunAddress", "서울특별시 강남구 역삼동 737"},
                 {"dropAddressDetail", "12층"},
                 {"totalPayPrice", 18000},
                 {"actualPayPrice", 18000},
                 {"prepaidPrice", 18000},
                 {"prepaidMethod", "CARD"}},
                AMore);
}

// What the flow told its caller.
struct TFlowRecord
{
    // Callback names in the order they arrived. Tests compare the whole list, so a repeated, extra
    // or misplaced callback fails as surely as a missing one.
    std::vector<std::string> Calls;
    // Filled by the two failure callbacks and otherwise left empty. The refusal tests hand it back
    // to the handler to ask what a popup should do with the same errors.
    TGqlErrors Errors;
    // Set by the callbacks that finish the flow; Accept waits on it.
    bool Ended = false;
};

// The callbacks hold ARecord by reference, so the record has to outlive the flow they are given
// to.
TAcceptOrderCallbacks Recording(TFlowRecord &ARecord)
{
    TAcceptOrderCallbacks callbacks;
    // Does not set Ended: after the confirmation the accept request is still to come, and waiting
    // must go on until its outcome is reported.
    callbacks.OnPopupConfirmed = [&ARecord] { ARecord.Calls.push_back("confirmed"); };
    callbacks.OnCompleted = [&ARecord](TOrder &) {
        ARecord.Calls.push_back("completed");
        ARecord.Ended = true;
    };
    // The errors are copied into the record, so they can still be read after the callback has
    // returned.
    callbacks.OnAcceptFailed = [&ARecord](TOrder &, const QString &, const TGqlErrors &AErrors) {
        ARecord.Calls.push_back("acceptFailed");
        ARecord.Errors = AErrors;
        ARecord.Ended = true;
    };
    // Reached after a successful accept, so the order is already accepted on the server when this
    // is recorded.
    callbacks.OnRequestDeliveryFailed = [&ARecord](TOrder &, TDelivery &, const QString &,
                                                   const TGqlErrors &AErrors) {
        ARecord.Calls.push_back("requestFailed");
        ARecord.Errors = AErrors;
        ARecord.Ended = true;
    };
    callbacks.OnPopupAborted = [&ARecord](TOrder &, TDelivery &) {
        ARecord.Calls.push_back("aborted");
        ARecord.Ended = true;
    };
    return callbacks;
}

// Gives the tests one blocking call for a flow that reports through callbacks, so that they can
// check its result in straight lines.
class AcceptFlow : public OrderActionTest
{
protected:
    // Runs the accept flow on a working copy of AOrder; the store presses AButton of the popup
    // once its quote was read.
    TFlowRecord Accept(const TOrder &AOrder, const char *AButton)
    {
        // The flow gets an order object of its own, and the one the test has read stays available
        // for later checks.
        auto copy = std::make_shared<TOrder>();
        copy->FromModel(AOrder, TAssignOp::aoCopy);
        TFlowRecord record;
        // Held as a std::string so that the comparisons below go by content; comparing const char
        // pointers would compare addresses.
        const std::string button = AButton;
        // The first lambda starts the flow and thereby opens the popup, the second picks the
        // button to press in it.
        ClickInPopup<TFrmAcceptOrder>(
            [&] {
                EXPECT_TRUE(CommonOrderActionsUIHandler().HandleAcceptOrder(nullptr, copy,
                                                                            Recording(record)));
            },
            [button](TFrmAcceptOrder *APopup) {
                if (button == "agency")
                    return APopup->ConfirmButton();
                if (button == "self")
                    return APopup->SelfDeliveryButton();
                // Any name other than "agency" or "self" ends up here, so a misspelt button shows
                // up as an aborted flow and not as an error.
                return APopup->CloseButton();
            });
        // The press alone does not finish the flow: the replies arrive through the event loop, so
        // events are processed for up to ten seconds until an ending callback has run. This is an
        // EXPECT because ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(ProcessEventsUntil([&] { return record.Ended; }, 10000));
        TStandInSession::WaitForIdle();
        return record;
    }
};

TEST_F(AcceptFlow, AnAcceptedOrderGetsItsRiderAndTheOtherPcsAreTold)
{
    const auto order = SeedAndRead(json::array({AwaitingOrder()}), kOrderId);
    // Taken before the flow starts, as the base for both expected times below.
    const TDateTime before = SystemNow();
    const TFlowRecord record = Accept(*order, "agency");
    EXPECT_EQ(record.Calls, (std::vector<std::string>{"confirmed", "completed"}));

    // The accept: the order and the expected drop the store chose (the box's default, 35
    // minutes after a 20-minute preparation).
    const auto accepts = Session.Variables("acceptOrder");
    ASSERT_EQ(accepts.size(), 1u);
    EXPECT_EQ(accepts[0]["conditions"]["storeId"], TStandInSession::kStoreId);
    EXPECT_EQ(accepts[0]["conditions"]["orderId"].get<double>(), kOrderId);
    const double minute = 60000;
    // Compares a Unix time in milliseconds with the start plus AMinutes. For 35 minutes that is
    // 2,100,000 ms after the start, and a difference of less than 5,000 ms either way passes,
    // which leaves room for the time the popup and requests take.
    const auto near = [&](const json &AValue, double AMinutes) {
        return std::abs(AValue.get<double>() - (UnixMs(before) + AMinutes * minute)) < 5000;
    };
    EXPECT_TRUE(near(accepts[0]["data"]["storeDropExpectedAt"], 35)) << accepts[0].dump();
    // Then the agency's rider for the chosen pickup.
    const auto requests = Session.Variables("requestDelivery");
    // An ASSERT, since the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(requests.size(), 1u);
    const json &conditions = requests[0]["conditions"];
    EXPECT_EQ(conditions["orderId"].get<double>(), kOrderId);
    EXPECT_EQ(conditions["deliveryType"], "AGENCY");
    // The default is true, so a request that leaves the field out fails here just like one that
    // sends true.
    EXPECT_FALSE(conditions.value("isUntact", true));
    // The pickup is wished 20 minutes after the start, which is 15 minutes ahead of the expected
    // drop checked above.
    EXPECT_TRUE(near(conditions["pickupWishAt"], 20)) << conditions.dump();

    // The other PCs learn the new delivery, keys in this order.
    const json server = ServerOrder(kOrderId);
    EXPECT_EQ(server["status"], "ACCEPTED");
    ASSERT_EQ(server["deliveries"].size(), 1u);
    // The delivery's id is read back from the server, because the test does not choose it and
    // needs it for the expected message.
    const double deliveryId = server["deliveries"][0]["deliveryId"].get<double>();
    ASSERT_EQ(SyncMessages.size(), 1u);
    // Compared as text and not as parsed JSON, so the order of keys, the spacing and the way
    // numbers are written all count.
    EXPECT_EQ(SyncMessages[0], QStringLiteral(R"({"eventName":"DELIVERY_REQUEST_SUCCEED",)"
                                              R"("orderId":%1,"deliveryId":%2})")
                                   .arg(kOrderId)
                                   .arg(deliveryId));
    EXPECT_TRUE(Toast().isEmpty());
}

// The callbacks are the same as for the agency's rider; the choice shows in the deliveryType,
// checked both in the request and in the delivery the server then holds.
TEST_F(AcceptFlow, TheStoresOwnDeliveryIsRequestedAsSuch)
{
    const auto order = SeedAndRead(json::array({AwaitingOrder()}), kOrderId);
    const TFlowRecord record = Accept(*order, "self");
    EXPECT_EQ(record.Calls, (std::vector<std::string>{"confirmed", "completed"}));
    const auto requests = Session.Variables("requestDelivery");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["conditions"]["deliveryType"], "SELF");
    EXPECT_EQ(ServerOrder(kOrderId)["deliveries"][0]["deliveryType"], "SELF");
}

// A refused delivery request after the accept: its warning, whether the popup that asked would
// close, and the deposit's refresh.
struct TRequestRefusal
{
    // Becomes the last part of the test's name, so it must be unique in the table and consist of
    // letters, digits and underscores.
    const char *Name;
    // Given without the operation, which the test adds, since it is the same for the whole table.
    json Refusal; // the stand-in's refusal of requestDelivery
    const char *ToastKey;
    // What the handler should answer the popup that asked: 0 leaves it open for another try,
    // mrCancel closes it.
    TModalResult Result;
    // Whether the refusal should send the left menu a message to refresh the deposit.
    bool RefreshDeposit;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TRequestRefusal. Without it a failing case would be printed as raw bytes.
void PrintTo(const TRequestRefusal &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class RequestRefusals : public AcceptFlow, public ::testing::WithParamInterface<TRequestRefusal>
{
};

TEST_P(RequestRefusals, EachRefusalShowsItsWarning)
{
    const TRequestRefusal &c = GetParam();
    const auto order = SeedAndRead(json::array({AwaitingOrder()}), kOrderId);
    // Copied because the parameter is const and the operation still has to be added.
    json refusal = c.Refusal;
    refusal["operation"] = "requestDelivery";
    Session.Server().Control("refuse", refusal);
    const TFlowRecord record = Accept(*order, "agency");
    // The accept itself went through, so the failure must be reported as requestFailed and not as
    // acceptFailed.
    EXPECT_EQ(record.Calls, (std::vector<std::string>{"confirmed", "requestFailed"}));
    EXPECT_EQ(Toast(), LocaleText(QLatin1String(c.ToastKey)));
    // The comparison above would also hold if both texts were empty, so the toast is checked to
    // say something.
    EXPECT_FALSE(Toast().isEmpty());
    // Without a deposit problem the left menu must hear nothing at all; with one it gets a single
    // message, which asks for the deposit and leaves the delivery conditions alone.
    EXPECT_EQ(LeftMenus.size(), c.RefreshDeposit ? 1u : 0u);
    if (c.RefreshDeposit) {
        EXPECT_TRUE(LeftMenus[0].RefreshStoreDeposit);
        EXPECT_FALSE(LeftMenus[0].RefreshDeliveryCondition);
    }
    // The popups that ask for a rider close on the refusals that make another try pointless.
    TDelivery delivery;
    // The accept flow has no use for this result, so the handler is asked directly, with the very
    // errors the flow reported.
    EXPECT_EQ(CommonOrderActionsUIHandler().HandleRequestDeliveryFailed(*order, delivery, {},
                                                                        record.Errors, nullptr),
              c.Result);
    // The order was accepted all the same; the other PCs hear that the request failed.
    EXPECT_EQ(ServerOrder(kOrderId)["status"], "ACCEPTED");
    // One message and no more, and it carries no deliveryId, unlike the one for a successful
    // request.
    ASSERT_EQ(SyncMessages.size(), 1u);
    EXPECT_EQ(
        SyncMessages[0],
        QStringLiteral(R"({"eventName":"DELIVERY_REQUEST_FAILED","orderId":%1})").arg(kOrderId));
}

// Rows that differ in one detail show where the decision turns. NOT_FOUND_RESOURCE closes the
// popup when the message tells of a missing agency mapping, but with "no such order" it gives the
// general text and 0. An unknown reason falls back to the ETC text and still closes, while an
// unknown code falls back to cannot-create and leaves the popup open. INSUFFICIENT_DEPOSIT is the
// one row that refreshes the deposit.
INSTANTIATE_TEST_SUITE_P(
    Table, RequestRefusals,
    ::testing::Values(TRequestRefusal{"AgencyServerError",
                                      {{"code", "EXTERNAL_SERVER_ERROR"}},
                                      "errors.deliveries.create-error",
                                      0,
                                      false},
                      TRequestRefusal{"AgencyDoesNotKnowTheOrder",
                                      {{"code", "EXTERNAL_NOT_FOUND_RESOURCE"}},
                                      "messages.deliveryFailed.NOT_FOUND_RESOURCE",
                                      ModalResults::mrCancel,
                                      false},
                      TRequestRefusal{"NoAgencyMapped",
                                      {{"code", "NOT_FOUND_RESOURCE"},
                                       {"message", "store has no delivery agencies mapping"}},
                                      "messages.deliveryFailed.NOT_FOUND_RESOURCE",
                                      ModalResults::mrCancel,
                                      false},
                      TRequestRefusal{
                          "SomethingElseNotFound",
                          {{"code", "NOT_FOUND_RESOURCE"}, {"message", "no such order"}},
                          "errors.deliveries.cannot-create",
                          0,
                          false},
                      TRequestRefusal{"AgencyDisabled",
                                      {{"code", "DELIVERY_AGENCY_DISABLE"}},
                                      "errors.deliveries.deliveryDisabled",
                                      0,
                                      false},
                      TRequestRefusal{"DepositRanOut",
                                      {{"reason", "INSUFFICIENT_DEPOSIT"}},
                                      "messages.deliveryRejected.INSUFFICIENT_DEPOSIT",
                                      ModalResults::mrCancel,
                                      true},
                      TRequestRefusal{"RejectedForAReasonWithoutText",
                                      {{"reason", "A_REASON_OF_TOMORROW"}},
                                      "messages.deliveryRejected.ETC",
                                      ModalResults::mrCancel,
                                      false},
                      TRequestRefusal{"AnotherCodeWithItsText",
                                      {{"code", "INVALID_AREA"}},
                                      "messages.deliveryFailed.INVALID_AREA",
                                      0,
                                      false},
                      TRequestRefusal{"AnotherCodeWithoutText",
                                      {{"code", "SOMETHING_NEW"}},
                                      "errors.deliveries.cannot-create",
                                      0,
                                      false}),
    [](const ::testing::TestParamInfo<TRequestRefusal> &AInfo) {
        // The row for the deposit, for example, runs as
        // Table/RequestRefusals.EachRefusalShowsItsWarning/DepositRanOut, which can be used as a
        // filter.
        return std::string(AInfo.param.Name);
    });

// Covers two kinds of failure: a refusal that comes back as an answer, and a request that fails
// with status 500. They differ in their toast but must both stop the flow before a rider is
// requested.
TEST_F(AcceptFlow, ARefusedOrFailedAcceptRequestsNoRider)
{
    struct TCase
    {
        const char *Name;
        // Its key also selects the kind of fault: "operation" for a refusal, "operationName" for a
        // failed reply.
        json Fault; // a refusal of acceptOrder, or a failed reply
        const char *ToastKey;
    };
    const TCase cases[] = {
        {"RefusedByThePlatform",
         {{"operation", "acceptOrder"}, {"reason", "ORDER_CANCELED_BY_CUSTOMER"}},
         "errors.orders.accept-failed"},
        {"ServerError",
         {{"operationName", "acceptOrder"}, {"status", 500}},
         "errors.orders.cannot-create"},
    };
    for (const TCase &c : cases) {
        // Seeded anew in each round, so the second case starts from a fresh order in status
        // CREATED.
        const auto order = SeedAndRead(json::array({AwaitingOrder()}), kOrderId);
        // The first case contains "operation" and is sent as "refuse"; the second has
        // "operationName" instead, so contains() is false and it goes out as "fail".
        Session.Server().Control(c.Fault.contains("operation") ? "refuse" : "fail", c.Fault);
        const TFlowRecord record = Accept(*order, "agency");
        EXPECT_EQ(record.Calls, (std::vector<std::string>{"confirmed", "acceptFailed"})) << c.Name;
        EXPECT_EQ(Toast(), LocaleText(QLatin1String(c.ToastKey))) << c.Name;
        EXPECT_TRUE(Session.Variables("requestDelivery").empty()) << c.Name;
        EXPECT_TRUE(SyncMessages.empty()) << c.Name;
        EXPECT_EQ(ServerOrder(kOrderId)["status"], "CREATED") << c.Name;
    }
}

TEST_F(AcceptFlow, ClosingThePopupOnlyAbortsTheFlow)
{
    const auto order = SeedAndRead(json::array({AwaitingOrder()}), kOrderId);
    const TFlowRecord record = Accept(*order, "close");
    // No "confirmed" comes before it: closing the popup must not count as a choice.
    EXPECT_EQ(record.Calls, std::vector<std::string>{"aborted"});
    EXPECT_TRUE(Session.Variables("acceptOrder").empty());
    EXPECT_TRUE(SyncMessages.empty());
}

TEST_F(AcceptFlow, AnOrderWithTwoActiveDeliveriesIsNotOffered)
{
    // ALLOCATED and ACCEPTED both count as active, and the second delivery is an addition to the
    // first, named by its parentDeliveryId.
    const json deliveries =
        json::array({{{"deliveryId", 8101}, {"status", "ALLOCATED"}, {"createdAt", -3}},
                     {{"deliveryId", 8102},
                      {"status", "ACCEPTED"},
                      {"parentDeliveryId", 8101},
                      {"additionType", "OVERLOAD"},
                      {"createdAt", -2}}});
    const auto order =
        SeedAndRead(json::array({AwaitingOrder({{"deliveries", deliveries}})}), kOrderId);
    // Makes sure of the premise: with fewer active deliveries, a refusal below would have some
    // other cause and prove nothing about this rule.
    ASSERT_EQ(order->Deliveries().ActiveCount(), 2);
    auto copy = std::make_shared<TOrder>();
    copy->FromModel(*order, TAssignOp::aoCopy);
    TFlowRecord record;
    bool popupShown = false;
    // Once true, the flag stays true, so a popup that opened and closed again before the check is
    // still noticed.
    TWindowWatch watch([&] { popupShown = popupShown || VisibleTopLevel<TFrmAcceptOrder>(); });
    // Called directly and not through Accept, which expects the flow to start and would wait for
    // an ending callback that must not come here.
    EXPECT_FALSE(CommonOrderActionsUIHandler().HandleAcceptOrder(nullptr, copy, Recording(record)));
    // Lets queued events run first, so that a popup opened with a delay would be caught too.
    QCoreApplication::processEvents();
    EXPECT_FALSE(popupShown);
    EXPECT_TRUE(record.Calls.empty());
}

// The delivery popups come later: their stand-ins answer as closed, and the flows report it.
TEST_F(AcceptFlow, TheDeliveryPopupsStandInsAnswerAsClosed)
{
    const auto order =
        SeedAndRead(json::array({AwaitingOrder({{"status", "ACCEPTED"}})}), kOrderId);
    auto copy = std::make_shared<TOrder>();
    copy->FromModel(*order, TAssignOp::aoCopy);
    std::vector<std::string> calls;
    const auto completed = [&](TOrder &, TDelivery &) { calls.push_back("completed"); };
    const auto canceled = [&](TOrder &, TDelivery &) { calls.push_back("canceled"); };
    const auto orderCanceled = [&](TOrder &) { calls.push_back("orderCanceled"); };
    // Entries may already be in the log, so the count is compared with this starting value.
    const int before = LogCount(QStringLiteral("DELIVERY_POPUP_NOT_INSTALLED"));
    EXPECT_TRUE(CommonOrderActionsUIHandler().HandleRequestDelivery(
        nullptr, copy, &copy->CurrentDelivery(), completed, canceled));
    EXPECT_TRUE(CommonOrderActionsUIHandler().HandleChangeDelivery(
        nullptr, copy, &copy->CurrentDelivery(), completed, canceled));
    // A platform order's agency delivery: the store would carry it itself.
    EXPECT_TRUE(CommonOrderActionsUIHandler().HandleCancelDelivery(copy, &copy->CurrentDelivery(),
                                                                   completed, canceled));
    // An agency's own order reports completion whatever the popup answered.
    copy->SetOrderType(TOrdersOrderType::ootForDelivery);
    EXPECT_TRUE(CommonOrderActionsUIHandler().HandleCancelDelivery(copy, &copy->CurrentDelivery(),
                                                                   completed, canceled));
    // A delivery of no agency: the resolve guide opens without reading a hub phone.
    EXPECT_TRUE(CommonOrderActionsUIHandler().HandleResolveDelivery(
        nullptr, copy, &copy->CurrentDelivery(), completed, orderCanceled, canceled));
    // In call order: request, change and the first cancel give "canceled"; the cancel after the
    // change of type and the resolve give "completed". No events are processed in between, so
    // these five must answer before they return.
    EXPECT_EQ(calls, (std::vector<std::string>{"canceled", "canceled", "canceled", "completed",
                                               "completed"}));
    EXPECT_EQ(LogCount(QStringLiteral("DELIVERY_POPUP_NOT_INSTALLED")), before + 5);
    // Also the baseline for the count further down: the one read expected there can then come from
    // the agency's delivery alone.
    EXPECT_TRUE(Session.Variables("deliveryAgencyCallCenterHubPhone").empty());
    // A delivery of an agency the store has a contract with: its hub phone is read first, into
    // the contract.
    const json refused = json::array({{{"deliveryId", 8201},
                                       {"status", "REJECTED"},
                                       {"deliveryAgencyId", "qorvan"},
                                       {"createdAt", -2}}});
    const auto agencyOrder = SeedAndRead(
        json::array({AwaitingOrder({{"status", "ACCEPTED"}, {"deliveries", refused}})}), kOrderId);
    auto agencyCopy = std::make_shared<TOrder>();
    agencyCopy->FromModel(*agencyOrder, TAssignOp::aoCopy);
    // Emptied so that the wait below ends on the new callback and not on the five earlier ones.
    calls.clear();
    EXPECT_TRUE(CommonOrderActionsUIHandler().HandleResolveDelivery(
        nullptr, agencyCopy, &agencyCopy->CurrentDelivery(), completed, orderCanceled, canceled));
    // Unlike the calls above, this one answers later, after the reply with the hub phone, so
    // events have to be processed until the callback arrives.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !calls.empty(); }, 10000));
    EXPECT_EQ(calls, std::vector<std::string>{"completed"});
    const auto hubReads = Session.Variables("deliveryAgencyCallCenterHubPhone");
    ASSERT_EQ(hubReads.size(), 1u);
    EXPECT_EQ(hubReads[0]["conditions"]["deliveryAgencyId"], "qorvan");

    // Without an order or a delivery nothing opens.
    EXPECT_FALSE(CommonOrderActionsUIHandler().HandleRequestDelivery(nullptr, copy, nullptr,
                                                                     completed, canceled));
    EXPECT_FALSE(CommonOrderActionsUIHandler().HandleResolveDelivery(nullptr, nullptr, nullptr,
                                                                     completed, {}, canceled));
    // Every delivery flow says so, and calls nothing back: a caller that waits for a callback
    // frees itself at once.
    TCommonOrderActionsUIHandler &flows = CommonOrderActionsUIHandler();
    calls.clear();
    // A new starting value, as the calls above have added entries of their own.
    const int popups = LogCount(QStringLiteral("DELIVERY_POPUP_NOT_INSTALLED"));
    // Takes away one argument at a time: first a null order with a real delivery, then a real
    // order with a null delivery. Each of the four flows must therefore check both.
    for (const bool withOrder : {false, true}) {
        SCOPED_TRACE(withOrder ? "NoDelivery" : "NoOrder");
        const std::shared_ptr<TOrder> given = withOrder ? copy : nullptr;
        TDelivery *delivery = withOrder ? nullptr : &copy->CurrentDelivery();
        EXPECT_FALSE(flows.HandleRequestDelivery(nullptr, given, delivery, completed, canceled));
        EXPECT_FALSE(flows.HandleChangeDelivery(nullptr, given, delivery, completed, canceled));
        EXPECT_FALSE(flows.HandleCancelDelivery(given, delivery, completed, canceled));
        EXPECT_FALSE(flows.HandleResolveDelivery(nullptr, given, delivery, completed, orderCanceled,
                                                 canceled));
    }
    // After the eight refused calls, neither a callback nor a log entry from a popup may have been
    // added.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(LogCount(QStringLiteral("DELIVERY_POPUP_NOT_INSTALLED")), popups);
}

} // namespace
