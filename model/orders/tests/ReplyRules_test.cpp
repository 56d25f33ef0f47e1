// The reply rules of the order operations against the stand-in: each rule with the exact
// variables the stand-in received, the refusal entry, the logs, the sign-in gate, the
// client-exception road, freed records and stale replies.

#include "UOrderLists.h"
#include "UOrders.h"
#include "UUsers.h"
#include "support/OrderSnapshots.h"
#include "support/OrdersTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace orders_test;

class ReplyRulesTest : public OrdersServerTest
{
};

// ---------------------------------------------------------------------------------------------
// Direct rule

TEST_F(ReplyRulesTest, DirectReadsTheWholeReplyWithTopLevelVariables)
{
    TOrder order;
    TProbe probe;
    order.ReadOrderAsync(kStoreId, 5001, false, probe.OnCompleted(), probe.OnError());
    ASSERT_TRUE(probe.Wait());
    EXPECT_EQ(probe.Completions, 1);
    EXPECT_EQ(probe.Sender, &order);
    EXPECT_EQ(OnlyVariablesText("order"), R"({"id":5001,"storeId":101})");
    EXPECT_EQ(order.GetOrderId(), 5001);
    EXPECT_EQ(order.GetStatus(), TOrdersStatus::osCreated);
    EXPECT_EQ(order.OrderProducts().Count(), 1);
    EXPECT_EQ(order.OrderProducts()[0]->OrderProductOptions().Count(), 2);
    EXPECT_EQ(order.GetOrderDropAddress().GetSiGunGu(), QStringLiteral("강남구"));
}

// ---------------------------------------------------------------------------------------------
// Outcome rules

TEST_F(ReplyRulesTest, AcceptSendsTheConditionsAndTheDropTimeAndReadsTheOrder)
{
    auto order = ReadOrder(5001);
    const TDateTime promised = At(2030, 1, 2, 3, 4, 5, 6);
    TProbe probe;
    order->AcceptOrderAsync(kStoreId, 5001, promised, probe.OnCompleted(), probe.OnError());
    ASSERT_TRUE(probe.Wait());
    EXPECT_EQ(probe.Completions, 1);
    EXPECT_EQ(OnlyVariablesText("acceptOrder"),
              R"({"conditions":{"storeId":101,"orderId":5001},"data":{"storeDropExpectedAt":)"
                  + std::to_string(UnixMs(promised)) + "}}");
    EXPECT_EQ(order->GetStatus(), TOrdersStatus::osAccepted);
    EXPECT_DOUBLE_EQ(order->GetStoreDropExpectedAt(), promised);
}

TEST_F(ReplyRulesTest, ARefusedAcceptReadsTheOrderThenReportsTheReason)
{
    auto order = ReadOrder(5004); // already accepted: the stand-in refuses
    order->SetOrdererName(QStringLiteral("edited here"));
    TProbe probe;
    order->AcceptOrderAsync(kStoreId, 5004, At(2030, 1, 1, 0, 0), probe.OnCompleted(),
                            probe.OnError());
    ASSERT_TRUE(probe.Wait());
    ASSERT_EQ(probe.Errors, 1);
    ASSERT_EQ(probe.ErrorList.Count(), 1);
    EXPECT_TRUE(probe.ErrorList.HasCategory(QStringLiteral("ACCEPT_REJECTED")));
    EXPECT_TRUE(probe.ErrorList.HasCode(QStringLiteral("INVALID_STATUS")));
    EXPECT_TRUE(probe.ErrorList.GetError(0).Message.isEmpty());
    EXPECT_TRUE(order->GetOrdererName().isEmpty()); // the reply's order was read
    const auto warnings = LogsOf(QStringLiteral("GQL_REQUEST_ERROR"));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].Message, QStringLiteral("accept order failed. INVALID_STATUS"));
}

struct TOutcomeCase
{
    const char *Name;
    const char *Operation; // acceptOrder, rejectOrder, cancelOrder, prepareOrderForNotification
    const char *Reply;     // the result object, "%ORDER%" standing for the order 5001
    bool Completes;
    const char *Category; // of the single refusal entry; nullptr: errors as delivered (none)
    const char *Code;
    bool OrderRead;         // the reply's order (status PREPARED) reached the record
    const char *LogMessage; // nullptr: no "GQL_REQUEST_ERROR"
};

// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const TOutcomeCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class OutcomeRuleTest : public ReplyRulesTest, public ::testing::WithParamInterface<TOutcomeCase>
{
};

TEST_P(OutcomeRuleTest, JudgesTheReplyAndReadsWhatTheRuleAllows)
{
    const TOutcomeCase &c = GetParam();
    auto order = ReadOrder(5001);
    ASSERT_EQ(order->GetStatus(), TOrdersStatus::osCreated);
    json served = ServerOrder(5001);
    served["status"] = "PREPARED";
    std::string reply = c.Reply;
    const std::string placeholder = "%ORDER%";
    if (const auto at = reply.find(placeholder); at != std::string::npos)
        reply.replace(at, placeholder.size(), served.dump());
    AnswerNext(c.Operation, json::parse(reply));

    TProbe probe;
    const std::string operation = c.Operation;
    if (operation == "acceptOrder")
        order->AcceptOrderAsync(kStoreId, 5001, At(2030, 1, 1, 0, 0), probe.OnCompleted(),
                                probe.OnError());
    else if (operation == "rejectOrder")
        order->RejectOrderAsync(kStoreId, 5001, QStringLiteral("SOLD_OUT"), probe.OnCompleted(),
                                probe.OnError());
    else if (operation == "cancelOrder")
        order->CancelOrderAsync(kStoreId, 5001, probe.OnCompleted(), probe.OnError());
    else
        order->PrepareOrderForNotificationAsync(kStoreId, 5001, probe.OnCompleted(),
                                                probe.OnError());
    ASSERT_TRUE(probe.Wait());
    EXPECT_EQ(probe.Calls(), 1);
    EXPECT_EQ(probe.Completions == 1, c.Completes);
    if (c.Category != nullptr) {
        ASSERT_EQ(probe.ErrorList.Count(), 1);
        EXPECT_EQ(probe.FirstCategory(), QString::fromUtf8(c.Category));
        EXPECT_EQ(probe.FirstCode(), QString::fromUtf8(c.Code));
    } else {
        EXPECT_EQ(probe.ErrorList.Count(), 0);
    }
    EXPECT_EQ(order->GetStatus() == TOrdersStatus::osPrepared, c.OrderRead);
    const auto warnings = LogsOf(QStringLiteral("GQL_REQUEST_ERROR"));
    if (c.LogMessage != nullptr) {
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].Message, QString::fromUtf8(c.LogMessage));
    } else {
        EXPECT_TRUE(warnings.empty());
    }
    if (!c.Completes && probe.ErrorList.Count() == 0) {
        EXPECT_FALSE(probe.Content.isEmpty()); // the reply text as received
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, OutcomeRuleTest,
    ::testing::Values(
        TOutcomeCase{"AcceptTrueAsText", "acceptOrder", R"({"isSuccess":"True","order":%ORDER%})",
                     true, nullptr, nullptr, true, nullptr},
        TOutcomeCase{"AcceptFalseWithoutReason", "acceptOrder",
                     R"({"isSuccess":false,"order":%ORDER%})", false, nullptr, nullptr, false,
                     "accept order failed. "},
        TOutcomeCase{"AcceptSuccessWithoutOrderIsUnreadable", "acceptOrder",
                     R"({"isSuccess":true})", false, "", "CLIENT_EXCEPTION", false, nullptr},
        TOutcomeCase{"RejectTrueWithoutOrderIsARefusal", "rejectOrder",
                     R"({"isSuccess":true,"reason":"NO_ORDER"})", false, "REJECT_REJECTED",
                     "NO_ORDER", false, "reject order failed. NO_ORDER"},
        TOutcomeCase{"RejectTrueWithoutOrderOrReason", "rejectOrder", R"({"isSuccess":true})",
                     false, nullptr, nullptr, false, "reject order failed. "},
        TOutcomeCase{"CancelFalseWithoutReason", "cancelOrder", R"({"isSuccess":false})", false,
                     nullptr, nullptr, false, "error occured from GraphQL query. "},
        TOutcomeCase{"CancelWithoutIsSuccessReadsTheOrder", "cancelOrder",
                     R"({"reason":"IGNORED","order":%ORDER%})", false, nullptr, nullptr, true,
                     "error occured from GraphQL query. IGNORED"},
        TOutcomeCase{"CancelRefusedReadsTheOrder", "cancelOrder",
                     R"({"isSuccess":false,"reason":"MAINTENANCE_TIME","order":%ORDER%})", false,
                     "CANCEL_ORDER_FAILED", "MAINTENANCE_TIME", true,
                     "error occured from GraphQL query. MAINTENANCE_TIME"},
        TOutcomeCase{"FlagTrueWithoutOrder", "prepareOrderForNotification", R"({"isSuccess":true})",
                     true, nullptr, nullptr, false, nullptr},
        TOutcomeCase{"FlagNeedsTheJsonTrue", "prepareOrderForNotification",
                     R"({"isSuccess":"true","reason":"ALREADY_NOTIFIED","order":%ORDER%})", false,
                     "PREPARE_FAILED", "ALREADY_NOTIFIED", false, nullptr},
        TOutcomeCase{"FlagNullReason", "prepareOrderForNotification",
                     R"({"isSuccess":false,"reason":null})", false, nullptr, nullptr, false,
                     nullptr}),
    [](const ::testing::TestParamInfo<TOutcomeCase> &AInfo) {
        return std::string(AInfo.param.Name);
    });

TEST_F(ReplyRulesTest, RejectAndCancelSendTheirConditions)
{
    auto order = ReadOrder(5001);
    TProbe reject;
    order->RejectOrderAsync(kStoreId, 5001, QStringLiteral("SOLD_OUT"), reject.OnCompleted(),
                            reject.OnError());
    ASSERT_TRUE(reject.Wait());
    EXPECT_EQ(reject.Completions, 1);
    EXPECT_EQ(OnlyVariablesText("rejectOrder"),
              R"({"conditions":{"storeId":101,"orderId":5001},"data":{"rejectType":"SOLD_OUT"}})");
    EXPECT_EQ(order->GetStatus(), TOrdersStatus::osRejected);

    TProbe cancel;
    order->CancelOrderAsync(kStoreId, 5001, cancel.OnCompleted(), cancel.OnError());
    ASSERT_TRUE(cancel.Wait());
    EXPECT_EQ(cancel.FirstCategory(), QStringLiteral("CANCEL_ORDER_FAILED"));
    EXPECT_EQ(cancel.FirstCode(), QStringLiteral("INVALID_STATUS"));
    EXPECT_EQ(OnlyVariablesText("cancelOrder"), R"({"conditions":{"storeId":101,"orderId":5001}})");
}

// ---------------------------------------------------------------------------------------------
// The sign-in gate, the client exception, freed records, stale replies

TEST_F(ReplyRulesTest, AReplyAfterSignOutLeavesTheRecordAloneAndLogsNothing)
{
    auto order = ReadOrder(5001);
    const json before = order->ToJson();
    HoldNext("acceptOrder");
    TProbe probe;
    order->AcceptOrderAsync(kStoreId, 5001, At(2030, 1, 1, 0, 0), probe.OnCompleted(),
                            probe.OnError());
    CurrentUser()->ForceLogout();
    ReleaseHeld();
    ASSERT_TRUE(probe.Wait());
    EXPECT_EQ(probe.Errors, 1);
    EXPECT_EQ(probe.ErrorList.Count(), 0); // as the module delivered them
    EXPECT_FALSE(probe.Content.isEmpty());
    EXPECT_EQ(order->ToJson(), before);
    EXPECT_EQ(ServerOrder(5001)["status"], "ACCEPTED"); // the server did accept
    EXPECT_TRUE(LogsOf(QStringLiteral("GQL_REQUEST_ERROR")).empty());
    EXPECT_TRUE(LogsOf(QStringLiteral("MODEL_GQL_ERROR")).empty());
}

TEST_F(ReplyRulesTest, AnUnreadableReplyIsAClientExceptionWithItsLog)
{
    TOrder order;
    AnswerNext("order",
               {{"orderId", 5001},
                {"deliveries", json::array({{{"deliveryId", 1}, {"extraCharges", "x"}}})}});
    TProbe probe;
    order.ReadOrderAsync(kStoreId, 5001, false, probe.OnCompleted(), probe.OnError());
    ASSERT_TRUE(probe.Wait());
    ASSERT_EQ(probe.Errors, 1);
    ASSERT_EQ(probe.ErrorList.Count(), 1);
    EXPECT_EQ(probe.FirstCode(), QStringLiteral("CLIENT_EXCEPTION"));
    EXPECT_TRUE(probe.FirstCategory().isEmpty());
    EXPECT_FALSE(probe.ErrorList.GetError(0).Message.isEmpty());
    EXPECT_TRUE(probe.Content.contains(QStringLiteral("extraCharges"))); // the reply as received
    const auto logs = LogsOf(QStringLiteral("MODEL_GQL_ERROR"));
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(
        logs[0].Message.startsWith(QStringLiteral("Exception occurred at TOrder.ReadAsync : ")))
        << logs[0].Message.toStdString();
    EXPECT_TRUE(logs[0].Data.contains(QStringLiteral("\"operationName\":\"order\"")));
    EXPECT_TRUE(logs[0].Data.contains(QStringLiteral("\"exception\"")));
}

TEST_F(ReplyRulesTest, ACompletionThatThrowsEndsInTheErrorCallbackAndKeepsWhatWasRead)
{
    TOrder order;
    int errors = 0;
    TGqlErrors reported;
    order.ReadOrderAsync(
        kStoreId, 5001, false, [](TObject *) { throw std::runtime_error("the board broke"); },
        [&](TObject *, int, const TGqlErrors &AErrors, const QString &) {
            ++errors;
            reported = AErrors;
        });
    ASSERT_TRUE(ProcessEventsUntil([&] { return errors > 0; }));
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(reported.HasCode(QStringLiteral("CLIENT_EXCEPTION")));
    EXPECT_EQ(reported.GetError(0).Message, QStringLiteral("the board broke"));
    EXPECT_EQ(order.GetOrderId(), 5001);
    const auto logs = LogsOf(QStringLiteral("MODEL_GQL_ERROR"));
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].Message,
              QStringLiteral("Exception occurred at TOrder.ReadAsync : the board broke"));
}

TEST_F(ReplyRulesTest, AFreedRecordGetsNoReplyAndNoCallback)
{
    auto order = std::make_unique<TOrder>();
    HoldNext("order");
    TProbe probe;
    order->ReadOrderAsync(kStoreId, 5001, false, probe.OnCompleted(), probe.OnError());
    order.reset();
    ReleaseHeld();
    ASSERT_TRUE(WaitForIdle());
    ProcessEventsUntil([] { return false; }, 50);
    EXPECT_EQ(probe.Calls(), 0);
}

TEST_F(ReplyRulesTest, AStaleReplyNeverOverwritesANewerOne)
{
    TOrder order;
    // The first read is slow and brings an old state; the second, quick one the current state.
    json old = ServerOrder(5001);
    old["ordererName"] = "old name";
    HoldNext("order");
    AnswerNext("order", old);
    TProbe first;
    TProbe second;
    order.ReadOrderAsync(kStoreId, 5001, false, first.OnCompleted(), first.OnError());
    // The stand-in holds the first request (it takes the scripted hold and reply) until the
    // second one has been answered.
    ASSERT_TRUE(WaitUntilHeld());
    order.ReadOrderAsync(kStoreId, 5001, false, second.OnCompleted(), second.OnError());
    ASSERT_TRUE(second.Wait());
    EXPECT_EQ(order.GetOrdererName(), QStringLiteral("김민수"));
    ReleaseHeld();
    ASSERT_TRUE(first.Wait());
    EXPECT_EQ(first.Completions, 1); // the operation succeeded; its old data is dropped
    EXPECT_EQ(order.GetOrdererName(), QStringLiteral("김민수"));
}

// A partial re-read (the deliveries' part of an order) merges into the order it was sent for:
// the parts it carries replace the order's, the rest stays; its stamp decides against the state
// the order holds, and a reply of an older state is dropped whole.
TEST_F(ReplyRulesTest, APartialReReadMergesWhatItsStampAllows)
{
    constexpr std::int64_t kStamp = 1893456000000; // 2030-01-01 UTC
    const struct
    {
        const char *Name;
        std::int64_t Shift; // of the re-read's stamp against the order's
        bool Taken;
    } cases[] = {
        {"a later state", 60000, true},
        {"the same state, asked later", 0, true},
        {"an earlier state", -60000, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        json whole = ServerOrder(5001);
        whole["status"] = "CREATED";
        whole["updatedAt"] = kStamp;
        whole["deliveries"] = json::array();
        AnswerNext("order", whole);
        TOrder order;
        TProbe read;
        order.ReadOrderAsync(kStoreId, 5001, false, read.OnCompleted(), read.OnError());
        ASSERT_TRUE(read.Wait());
        const int products = order.OrderProducts().Count();
        ASSERT_GT(products, 0);
        ASSERT_EQ(order.Deliveries().Count(), 0);

        // The operation's result is the order ("order" under "data"), as the server names it.
        const json part = {{"orderId", 5001},
                           {"status", "ACCEPTED"},
                           {"updatedAt", kStamp + c.Shift},
                           {"deliveries", json::array({DeliveryJson(77, "ALLOCATED", kStamp)})}};
        Server->Control("fail", {{"operationName", "orderDeliveries"},
                                 {"status", 200},
                                 {"contentType", "application/json"},
                                 {"body", json{{"data", {{"order", part}}}}.dump()}});
        TProbe merge;
        order.ReadOrderAsync(QStringLiteral("order_deliveries.gql"), kStoreId, 5001, true,
                             merge.OnCompleted(), merge.OnError());
        ASSERT_TRUE(merge.Wait());
        EXPECT_EQ(merge.Completions, 1); // a dropped state is no failure of the operation
        EXPECT_EQ(merge.Errors, 0);
        EXPECT_EQ(order.GetStatus(),
                  c.Taken ? TOrdersStatus::osAccepted : TOrdersStatus::osCreated);
        EXPECT_EQ(order.Deliveries().Count(), c.Taken ? 1 : 0);
        EXPECT_EQ(order.GetOrdererName(), QStringLiteral("김민수"));
        EXPECT_EQ(order.OrderProducts().Count(), products);
    }
}

// An accept whose answer comes after the answer of a read sent later: the accept describes the
// later state (the server stamped it later), so the record takes it before the accept's
// completion runs, which sees the order accepted.
TEST_F(ReplyRulesTest, AnAcceptOvertakenByAReadIsStillApplied)
{
    auto order = ReadOrder(5001);
    ASSERT_EQ(order->GetStatus(), TOrdersStatus::osCreated);
    HoldNext("acceptOrder");
    TOrdersStatus statusAtCompletion = TOrdersStatus::osNone;
    int acceptErrors = 0;
    order->AcceptOrderAsync(
        kStoreId, 5001, At(2030, 1, 1, 12, 40),
        [&](TObject *) { statusAtCompletion = order->GetStatus(); },
        [&](TObject *, int, const TGqlErrors &, const QString &) { ++acceptErrors; });
    // The stand-in holds the accept before it changes the order; the read leaves after it and is
    // answered first, with the order still created.
    ASSERT_TRUE(WaitUntilHeld());
    TProbe read;
    order->ReadOrderAsync(kStoreId, 5001, false, read.OnCompleted(), read.OnError());
    ASSERT_TRUE(read.Wait());
    EXPECT_EQ(order->GetStatus(), TOrdersStatus::osCreated);
    ReleaseHeld();
    ASSERT_TRUE(ProcessEventsUntil([&] { return statusAtCompletion != TOrdersStatus::osNone; }));
    EXPECT_EQ(acceptErrors, 0);
    EXPECT_EQ(statusAtCompletion, TOrdersStatus::osAccepted);
    EXPECT_EQ(order->GetStatus(), TOrdersStatus::osAccepted);
    EXPECT_TRUE(order->IsCanRequestDelivery());
}

// The same when the later read is the board's: the board keeps the order (the same object),
// and the accept's answer still reaches it.
TEST_F(ReplyRulesTest, AnAcceptOvertakenByABoardReadIsStillApplied)
{
    TOrderList board;
    ASSERT_EQ(ReadBoard(board).Completions, 1);
    TOrder *order = board.GetOrder(5001);
    ASSERT_NE(order, nullptr);
    HoldNext("acceptOrder");
    TOrdersStatus statusAtCompletion = TOrdersStatus::osNone;
    order->AcceptOrderAsync(
        kStoreId, 5001, At(2030, 1, 1, 12, 40),
        [&](TObject *) { statusAtCompletion = order->GetStatus(); }, nullptr);
    ASSERT_TRUE(WaitUntilHeld());
    ASSERT_EQ(ReadBoard(board).Completions, 1);
    ASSERT_EQ(board.GetOrder(5001), order);
    EXPECT_EQ(order->GetStatus(), TOrdersStatus::osCreated);
    ReleaseHeld();
    ASSERT_TRUE(ProcessEventsUntil([&] { return statusAtCompletion != TOrdersStatus::osNone; }));
    EXPECT_EQ(statusAtCompletion, TOrdersStatus::osAccepted);
    EXPECT_EQ(board.GetOrder(5001)->GetStatus(), TOrdersStatus::osAccepted);
}

// The current delivery is the order's copy of its newest main delivery, refreshed by every read
// of the order. An answer to a request made on that copy before the order was read again, and
// describing an earlier state than the read brought, does not take the copy back to it; with a
// later stamp it is still taken.
TEST_F(ReplyRulesTest, TheCurrentDeliveryKeepsTheLaterStateOfAnOrderRead)
{
    constexpr std::int64_t kStamp = 1893456000000; // 2030-01-01 UTC
    const auto orderWith = [this](const char *AStatus, std::int64_t AStamp) {
        json order = ServerOrder(5001);
        order["updatedAt"] = AStamp;
        order["deliveries"] = json::array({DeliveryJson(
            77, AStatus, kStamp, {{"deliveryType", "AGENCY"}, {"updatedAt", AStamp}})});
        return order;
    };
    const struct
    {
        const char *Name;
        json Answer; // of the delivery's own read, sent before the order's read
        TDeliveriesStatus Expected;
    } cases[] = {
        {"an earlier stamp",
         DeliveryJson(77, "ACCEPTED", kStamp, {{"deliveryType", "AGENCY"}, {"updatedAt", kStamp}}),
         TDeliveriesStatus::dsAllocated},
        {"no stamp", DeliveryJson(77, "ACCEPTED", kStamp, {{"deliveryType", "AGENCY"}}),
         TDeliveriesStatus::dsAllocated},
        {"a later stamp",
         DeliveryJson(77, "PICKUP_FINISHED", kStamp,
                      {{"deliveryType", "AGENCY"}, {"updatedAt", kStamp + 120000}}),
         TDeliveriesStatus::dsPickupFinished},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TOrder order;
        AnswerNext("order", orderWith("ACCEPTED", kStamp));
        TProbe first;
        order.ReadOrderAsync(kStoreId, 5001, false, first.OnCompleted(), first.OnError());
        ASSERT_TRUE(first.Wait());
        TDelivery &current = order.CurrentDelivery();
        ASSERT_EQ(current.GetStatus(), TDeliveriesStatus::dsAccepted);

        HoldNext("delivery");
        AnswerNext("delivery", c.Answer);
        TProbe late;
        current.ReadDeliveryAsync(77, kStoreId, false, late.OnCompleted(), late.OnError());
        ASSERT_TRUE(WaitUntilHeld());
        AnswerNext("order", orderWith("ALLOCATED", kStamp + 60000));
        TProbe again;
        order.ReadOrderAsync(kStoreId, 5001, false, again.OnCompleted(), again.OnError());
        ASSERT_TRUE(again.Wait());
        ASSERT_EQ(order.CurrentDelivery().GetStatus(), TDeliveriesStatus::dsAllocated);
        ReleaseHeld();
        ASSERT_TRUE(late.Wait());
        EXPECT_EQ(late.Completions, 1);
        EXPECT_EQ(order.CurrentDelivery().GetStatus(), c.Expected);
    }
}

// A reply stamped earlier than the state the record holds is not read, whenever its request
// left; the record keeps the later state.
TEST_F(ReplyRulesTest, AnAnswerDescribingAnEarlierStateIsNotRead)
{
    auto order = ReadOrder(5001);
    TProbe accept;
    order->AcceptOrderAsync(kStoreId, 5001, At(2030, 1, 1, 12, 40), accept.OnCompleted(),
                            accept.OnError());
    ASSERT_TRUE(accept.Wait());
    ASSERT_EQ(order->GetStatus(), TOrdersStatus::osAccepted);
    json earlier = ServerOrder(5001);
    earlier["status"] = "CREATED";
    earlier["updatedAt"] = earlier["updatedAt"].get<std::int64_t>() - 60000;
    AnswerNext("order", earlier);
    TProbe late;
    order->ReadOrderAsync(kStoreId, 5001, false, late.OnCompleted(), late.OnError());
    ASSERT_TRUE(late.Wait());
    EXPECT_EQ(late.Completions, 1);
    EXPECT_EQ(order->GetStatus(), TOrdersStatus::osAccepted);
}

// A reply's stamp is judged as written, as the order reads its "updatedAt": a time written with
// a point or an exponent is no stamp whatever double it rounds to (1e2 and 7.0000000000000001
// would count as earlier than the order's state, and the reply as stale), and neither is a time
// beyond any the server stamps (19 or 20 digits would count as later than every state after it,
// and hold back every later reply). Such a reply is ordered by when it was asked for: read, and
// the reply after it, stamped later than the order's state, is read too.
TEST_F(ReplyRulesTest, AStampIsJudgedAsWritten)
{
    constexpr std::int64_t kStamp = 1893456000000; // 2030-01-01 UTC
    const auto orderText = [this](const char *AStatus, const std::string &AStamp) {
        json order = ServerOrder(5001);
        order["status"] = AStatus;
        order["updatedAt"] = "@";
        std::string text = order.dump();
        text.replace(text.find("\"@\""), 3, AStamp);
        return text;
    };
    for (const char *stamp : {"1e2", "7.0000000000000001", "1893456060000.0", "1.89345606e12",
                              "12345678901234567890", "9000000000000000000"}) {
        SCOPED_TRACE(stamp);
        auto order = std::make_unique<TOrder>();
        AnswerNextText("order", "order", orderText("CREATED", std::to_string(kStamp)));
        TProbe first;
        order->ReadOrderAsync(kStoreId, 5001, false, first.OnCompleted(), first.OnError());
        ASSERT_TRUE(first.Wait());
        ASSERT_EQ(order->GetStatus(), TOrdersStatus::osCreated);

        // A re-read and a mutation's reply, both judged by one rule.
        AnswerNextText("order", "order", orderText("PREPARED", stamp));
        TProbe reread;
        order->ReadOrderAsync(kStoreId, 5001, false, reread.OnCompleted(), reread.OnError());
        ASSERT_TRUE(reread.Wait());
        EXPECT_EQ(reread.Completions, 1);
        EXPECT_EQ(order->GetStatus(), TOrdersStatus::osPrepared);

        AnswerNextText("acceptOrder", "acceptOrder",
                       R"({"isSuccess":true,"order":)" + orderText("ACCEPTED", stamp) + "}");
        TProbe accept;
        order->AcceptOrderAsync(kStoreId, 5001, At(2030, 1, 1, 0, 0), accept.OnCompleted(),
                                accept.OnError());
        ASSERT_TRUE(accept.Wait());
        EXPECT_EQ(accept.Completions, 1);
        EXPECT_EQ(order->GetStatus(), TOrdersStatus::osAccepted);

        AnswerNextText("order", "order", orderText("CANCELED", std::to_string(kStamp + 120000)));
        TProbe later;
        order->ReadOrderAsync(kStoreId, 5001, false, later.OnCompleted(), later.OnError());
        ASSERT_TRUE(later.Wait());
        EXPECT_EQ(later.Completions, 1);
        EXPECT_EQ(order->GetStatus(), TOrdersStatus::osCanceled);
    }
}

// Amounts beyond 32 bits are read whole; a value no field can hold fails the read of its
// record, with the value named in the log, and leaves the record as it was.
TEST_F(ReplyRulesTest, AmountsAre64BitsAndAnUnfitValueFailsTheRead)
{
    auto order = ReadOrder(5001);
    json served = ServerOrder(5001);
    served["totalPayPrice"] = 5000000000LL;
    served["actualPayPrice"] = 4294967296LL;
    AnswerNext("order", served);
    TProbe wide;
    order->ReadOrderAsync(kStoreId, 5001, false, wide.OnCompleted(), wide.OnError());
    ASSERT_TRUE(wide.Wait());
    ASSERT_EQ(wide.Completions, 1);
    EXPECT_EQ(order->GetTotalPayPrice(), 5000000000LL);
    EXPECT_EQ(order->GetActualPayPrice(), 4294967296LL);
    EXPECT_EQ(order->ToJson()["totalPayPrice"], 5000000000LL);

    served["storeId"] = 4294967296LL;
    served["totalPayPrice"] = 7000;
    AnswerNext("order", served);
    TProbe unfit;
    order->ReadOrderAsync(kStoreId, 5001, false, unfit.OnCompleted(), unfit.OnError());
    ASSERT_TRUE(unfit.Wait());
    ASSERT_EQ(unfit.Errors, 1);
    EXPECT_EQ(unfit.FirstCode(), QStringLiteral("CLIENT_EXCEPTION"));
    EXPECT_EQ(order->GetTotalPayPrice(), 5000000000LL);
    EXPECT_EQ(order->GetActualPayPrice(), 4294967296LL);
    EXPECT_EQ(order->GetStoreId(), kStoreId);
    const auto logs = LogsOf(QStringLiteral("MODEL_GQL_ERROR"));
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(logs[0].Message.contains(
        QStringLiteral("UOrders.TOrder: \"storeId\" cannot hold 4294967296")))
        << logs[0].Message.toStdString();

    // The board: the order is left out, named in the log, and the read completes.
    TOrderList board;
    ASSERT_EQ(ReadBoard(board, {TOrdersStatus::osCreated}).Completions, 1);
    ASSERT_GT(board.Count(), 0);
    json rows = json::array({served});
    rows[0]["storeId"] = kStoreId;
    rows[0]["prepaidPrice"] = 12.5;
    AnswerNext("orders", rows);
    ASSERT_EQ(ReadBoard(board, {TOrdersStatus::osCreated}).Completions, 1);
    EXPECT_EQ(board.Count(), 0);
    const auto boardLogs = LogsOf(QStringLiteral("MODEL_GQL_RECORD_REFUSED"));
    ASSERT_EQ(boardLogs.size(), 1u);
    EXPECT_TRUE(boardLogs[0].Message.contains(
        QStringLiteral("UOrders.TOrder: \"prepaidPrice\" cannot hold 12.5")))
        << boardLogs[0].Message.toStdString();
}

// A board reply among whose good orders stand orders that cannot be read: an id a double cannot
// hold (it would read as another order's), an id that is no whole number or is negative, an
// amount with a fraction or beyond 64 bits. Each such order is left out and named in one log
// entry; every good order is read and shown, none under another's id.
TEST_F(ReplyRulesTest, ABoardLeavesOutTheOrdersThatCannotBeReadAndShowsTheOthers)
{
    struct TBadOrder
    {
        const char *Name;
        const char *Key;
        const char *Value; // JSON text
        const char *Logged;
    };
    const std::vector<TBadOrder> bad = {
        {"id of 2^53 + 1", "orderId", "9007199254740993",
         "\"orderId\" cannot hold 9007199254740993"},
        {"id beyond 2^63", "orderId", "18446744073709551615",
         "\"orderId\" cannot hold 18446744073709551615"},
        {"id with a fraction", "orderId", "5005.5", "\"orderId\" cannot hold 5005.5"},
        {"negative id", "orderId", "-5005", "\"orderId\" cannot hold -5005"},
        {"id written 2^53 + 1 with an exponent", "orderId", "9.007199254740993e15",
         "\"orderId\" cannot hold"},
        {"amount with a fraction", "totalPayPrice", "15000.5",
         "\"totalPayPrice\" cannot hold 15000.5"},
        {"amount beyond 64 bits", "totalPayPrice", "18446744073709551616",
         "\"totalPayPrice\" cannot hold"},
    };
    // Good orders before, between and after the bad ones; the id 2^53 is whole and exact, and
    // the id of the first bad order would round into it.
    const std::vector<double> goodIds = {5001, 9007199254740992.0, 5002, 5003};
    std::string text = "[";
    const auto add = [&](const std::string &AElement) {
        text += (text.size() > 1 ? "," : "") + AElement;
    };
    const auto orderText = [&](double AId) {
        json order = ServerOrder(5001);
        order["storeId"] = kStoreId;
        order["orderId"] = static_cast<std::int64_t>(AId);
        return order.dump();
    };
    add(orderText(goodIds[0]));
    add(orderText(goodIds[1]));
    for (const TBadOrder &b : bad) {
        // The value as written, not as a parsed double would write it again.
        std::string element = orderText(5009);
        const std::string key = std::string("\"") + b.Key + "\":";
        const std::size_t at = element.find(key) + key.size();
        element.replace(at, element.find_first_of(",}", at) - at, b.Value);
        add(element);
        if (&b == &bad[bad.size() / 2])
            add(orderText(goodIds[2]));
    }
    add(orderText(goodIds[3]));
    text += "]";
    Server->Control("fail", {{"operationName", "orders"},
                             {"status", 200},
                             {"contentType", "application/json"},
                             {"body", R"({"data":{"orders":)" + text + "}}"}});

    TOrderList board;
    const TProbe probe = ReadBoard(board, {TOrdersStatus::osCreated});
    ASSERT_EQ(probe.Completions, 1);
    std::vector<double> ids;
    for (const TOrder *order : board)
        ids.push_back(order->GetOrderId());
    EXPECT_EQ(ids, goodIds);
    const auto logs = LogsOf(QStringLiteral("MODEL_GQL_RECORD_REFUSED"));
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(logs[0].Message.contains(QStringLiteral("%1 record(s)").arg(bad.size())))
        << logs[0].Message.toStdString();
    for (const TBadOrder &b : bad)
        EXPECT_TRUE(logs[0].Message.contains(QString::fromUtf8(b.Logged)))
            << b.Name << ": " << logs[0].Message.toStdString();
}

// Ids and amounts of one board reply, however their number is written. An id or amount whose
// written number has a fraction is refused even where its double is whole (5005.0000000000000001
// reads as 5005: two orders of the board would share an id); one written whole with a fraction
// of zeros or an exponent reads as its whole number. An id that is no number at all is no id:
// the order is refused too. An amount that is no number leaves its field as it was (nothing, read
// as 0) and the order is kept. The other orders are read.
TEST_F(ReplyRulesTest, ABoardReadsIdsAndAmountsByTheNumberAsWritten)
{
    struct TRow
    {
        const char *Name;
        const char *Key;
        const char *Value; // JSON text
        bool IsRefused;
        double Id;           // read: the order's id
        std::int64_t Amount; // read: its total
    };
    const std::vector<TRow> rows = {
        {"id with a fraction a double drops", "orderId", "5005.0000000000000001", true, 0, 0},
        {"such an id with an exponent", "orderId", "5.0050000000000000001e3", true, 0, 0},
        {"such an id as text", "orderId", "\"5005.0000000000000001\"", true, 0, 0},
        {"id with a fraction of zeros", "orderId", "5006.000", false, 5006, 18000},
        {"id with an exponent", "orderId", "5.007e3", false, 5007, 18000},
        {"id as text of no number", "orderId", "\"x\"", true, 0, 0},
        {"amount with a fraction a double drops", "totalPayPrice", "15000.0000000000000001", true,
         0, 0},
        {"amount as text with such a fraction", "totalPayPrice", "\"15000.0000000000000001\"", true,
         0, 0},
        {"amount with a fraction of zeros", "totalPayPrice", "15000.00", false, 5010, 15000},
        {"amount as text of no number", "totalPayPrice", "\"abc\"", false, 5011, 0},
    };
    const auto orderText = [&](double AId, std::int64_t AAmount) {
        json order = ServerOrder(5001);
        order["storeId"] = kStoreId;
        order["orderId"] = static_cast<std::int64_t>(AId);
        order["totalPayPrice"] = AAmount;
        return order.dump();
    };
    std::string text = "[" + orderText(5005, 18000);
    std::vector<std::pair<double, std::int64_t>> expected = {{5005, 18000}};
    for (const TRow &row : rows) {
        // The value as written, not as a parsed double would write it again.
        std::string element = orderText(row.Key == std::string("orderId") ? 5009 : row.Id, 18000);
        const std::string key = std::string("\"") + row.Key + "\":";
        const std::size_t at = element.find(key) + key.size();
        element.replace(at, element.find_first_of(",}", at) - at, row.Value);
        text += "," + element;
        if (!row.IsRefused)
            expected.emplace_back(row.Id, row.Amount);
    }
    text += "," + orderText(5012, 18000) + "]";
    expected.emplace_back(5012, 18000);
    Server->Control("fail", {{"operationName", "orders"},
                             {"status", 200},
                             {"contentType", "application/json"},
                             {"body", R"({"data":{"orders":)" + text + "}}"}});

    TOrderList board;
    const TProbe probe = ReadBoard(board, {TOrdersStatus::osCreated});
    ASSERT_EQ(probe.Completions, 1);
    std::vector<std::pair<double, std::int64_t>> read;
    for (const TOrder *order : board)
        read.emplace_back(order->GetOrderId(), order->GetTotalPayPrice());
    EXPECT_EQ(read, expected);
    const auto logs = LogsOf(QStringLiteral("MODEL_GQL_RECORD_REFUSED"));
    ASSERT_EQ(logs.size(), 1u);
    int refused = 0;
    for (const TRow &row : rows)
        refused += row.IsRefused ? 1 : 0;
    EXPECT_TRUE(logs[0].Message.contains(QStringLiteral("%1 record(s)").arg(refused)))
        << logs[0].Message.toStdString();
    EXPECT_TRUE(
        logs[0].Message.contains(QStringLiteral("\"orderId\" cannot hold 5005.0000000000000001")))
        << logs[0].Message.toStdString();
}

// One table of orders read through every reader of orders: the board, one order, a page of
// finished orders and a mutation's reply. A number sent into a text field is kept as it was
// written; an order whose id is not a whole number a double holds exactly, or no number at all,
// is refused, and left out where a list is read. The list readers read the table once without
// and once with the integers beyond 64 bits (their parser reads those another way), the others
// each order alone; every reply is read once more with one such integer elsewhere in it, which
// changes nothing.
TEST_F(ReplyRulesTest, EveryReaderKeepsWrittenNumbersAndRefusesIdsThatAreNoWholeNumber)
{
    struct TRow
    {
        std::string Id;      // JSON text
        const char *Key;     // a text field, or nullptr
        const char *Written; // its value as JSON text
        bool IsRefused;
        bool HasWideInteger; // a number beyond 64 bits
    };
    const std::vector<TRow> rows = {
        {"5005", nullptr, nullptr, false, false},
        {"6001", "orderAgencyOrderId", "18446744073709551616", false, true},
        {"6002", "orderAgencyDailyOrderId", "1.50", false, false},
        {"6003", "storeOrderMemo", "1e2", false, false},
        {"6004", "ordererOrderMemo", "-0", false, false},
        {"6005", "dropAddressDetail", "123456789012345678901234567890", false, true},
        {"5005.0000000000000001", nullptr, nullptr, true, false},
        {"5.0050000000000000001e3", nullptr, nullptr, true, false},
        {"\"x\"", nullptr, nullptr, true, false},
        {"1e-400", nullptr, nullptr, true, false},
        {"9007199254740993", nullptr, nullptr, true, false},
    };
    const auto orderText = [&](const TRow &ARow) {
        json order = ServerOrder(5001);
        order["storeId"] = kStoreId;
        order["orderId"] = "%ID%";
        if (ARow.Key != nullptr)
            order[ARow.Key] = "%VALUE%";
        std::string text = order.dump();
        // The values as written, not as a parsed number would write them again.
        text.replace(text.find("\"%ID%\""), 6, ARow.Id);
        if (ARow.Key != nullptr)
            text.replace(text.find("\"%VALUE%\""), 9, ARow.Written);
        return text;
    };
    const auto answer = [&](const char *AOperation, const std::string &AResult,
                            bool AWideElsewhere) {
        Server->Control(
            "fail",
            {{"operationName", AOperation},
             {"status", 200},
             {"contentType", "application/json"},
             {"body",
              std::string(R"({"data":{")") + AOperation + "\":" + AResult + "}"
                  + (AWideElsewhere ? R"(,"extensions":{"cost":1234567890123456789012})" : "")
                  + "}"}});
    };
    // What a reader made of the rows: "id" or "id key=text" for each order read, in order.
    using TRead = std::vector<std::string>;
    const auto describe = [&](const TOrder &AOrder) {
        std::string read = QString::number(AOrder.GetOrderId(), 'f', 0).toStdString();
        for (const TRow &row : rows)
            if (row.Key != nullptr && row.Id == read)
                read +=
                    std::string(" ") + row.Key + "="
                    + AOrder.GetFieldValue(QString::fromLatin1(row.Key)).toString().toStdString();
        return read;
    };
    const auto listText = [&](const std::vector<const TRow *> &ARows) {
        std::string text = "[";
        for (const TRow *row : ARows)
            text += (text.size() > 1 ? "," : "") + orderText(*row);
        return text + "]";
    };
    const auto readList = [&](const std::string &AReader, const std::vector<const TRow *> &ARows,
                              bool AWideElsewhere) {
        TOrderList list;
        TProbe probe;
        if (AReader == "board") {
            answer("orders", listText(ARows), AWideElsewhere);
            probe = ReadBoard(list, {TOrdersStatus::osCreated});
        } else {
            answer("ordersPagination",
                   R"({"count":)" + std::to_string(ARows.size()) + R"(,"rows":)" + listText(ARows)
                       + "}",
                   AWideElsewhere);
            list.ReadPaginationAsync(kStoreId, At(2020, 1, 1, 0, 0), At(2040, 1, 1, 0, 0),
                                     QString(), {}, 50, 0, false, TPaymentType::pytNone,
                                     TDeliveriesDeliveryType::ddtNone, probe.OnCompleted(),
                                     probe.OnError());
            EXPECT_TRUE(probe.Wait());
        }
        EXPECT_EQ(probe.Completions, 1) << AReader;
        TRead read;
        for (const TOrder *order : list)
            read.push_back(describe(*order));
        return read;
    };
    const auto readEach = [&](const std::string &AReader, const std::vector<const TRow *> &ARows,
                              bool AWideElsewhere) {
        TRead read;
        for (const TRow *row : ARows) {
            // Asked about the order the row stands for (5005 where its id is no id).
            const double asked = row->IsRefused ? 5005 : std::stod(row->Id);
            TOrder order;
            TProbe probe;
            if (AReader == "one order") {
                answer("order", orderText(*row), AWideElsewhere);
                order.ReadOrderAsync(kStoreId, asked, false, probe.OnCompleted(), probe.OnError());
            } else {
                order.SetOrderId(asked);
                answer("prepareOrder", orderText(*row), AWideElsewhere);
                order.PrepareOrderAsync(kStoreId, asked, probe.OnCompleted(), probe.OnError());
            }
            EXPECT_TRUE(probe.Wait());
            if (probe.Completions == 1)
                read.push_back(describe(order));
            else
                EXPECT_EQ(probe.FirstCode(), QStringLiteral("CLIENT_EXCEPTION")) << row->Id;
        }
        return read;
    };

    std::vector<const TRow *> all;
    std::vector<const TRow *> narrow; // without the integers beyond 64 bits
    TRead expected;
    TRead expectedNarrow;
    for (const TRow &row : rows) {
        all.push_back(&row);
        if (!row.HasWideInteger)
            narrow.push_back(&row);
        if (row.IsRefused)
            continue;
        std::string read = row.Id;
        if (row.Key != nullptr)
            read += std::string(" ") + row.Key + "=" + row.Written;
        expected.push_back(read);
        if (!row.HasWideInteger)
            expectedNarrow.push_back(read);
    }
    for (const bool wideElsewhere : {false, true}) {
        for (const std::string reader : {"board", "page"}) {
            EXPECT_EQ(readList(reader, narrow, wideElsewhere), expectedNarrow)
                << reader << (wideElsewhere ? ", wide integer elsewhere" : "");
            EXPECT_EQ(readList(reader, all, wideElsewhere), expected)
                << reader << (wideElsewhere ? ", wide integer elsewhere" : "");
        }
        for (const std::string reader : {"one order", "mutation"})
            EXPECT_EQ(readEach(reader, all, wideElsewhere), expected)
                << reader << (wideElsewhere ? ", wide integer elsewhere" : "");
    }
}

// A mutation's reply about another record than the one asked about is no answer to it: refused
// as a reply that cannot be read, with its log line, the record left as it was (it would take the
// other record's id and state). The same through a rule's reply and a delivery's.
TEST_F(ReplyRulesTest, AMutationReplyAboutAnotherRecordIsRefusedAndTheRecordStaysAsItWas)
{
    struct TCase
    {
        const char *Name;
        const char *Operation;
        const char *Logged;
    };
    const std::vector<TCase> cases = {
        {"prepare", "prepareOrder", "the reply is about orderId 5005, not 5001"},
        {"accept", "acceptOrder", "the reply is about orderId 5005, not 5001"},
        {"delivery status", "updateDeliveryStatus", "the reply is about deliveryId x, not 7007"},
    };
    // The id as written: a fraction a double loses names another id, however near.
    const std::vector<std::pair<const char *, const char *>> writtenIds = {
        {"5001.0000000000000001", "the reply is about orderId 5001.0000000000000001, not 5001"},
        {"\"5001.0000000000000001\"", "the reply is about orderId 5001.0000000000000001, not 5001"},
        {"50010000000000000001", "the reply is about orderId 50010000000000000001, not 5001"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::size_t logsBefore = LogsOf(QStringLiteral("MODEL_GQL_ERROR")).size();
        TProbe probe;
        std::string before;
        std::function<std::string()> now;
        std::unique_ptr<TOrder> order;
        std::unique_ptr<TDelivery> delivery;
        if (std::string(c.Operation) == "updateDeliveryStatus") {
            delivery = ReadDelivery(7007);
            now = [&] { return delivery->ToJson().dump(); };
            before = now();
            json other = delivery->ToJson();
            other["deliveryId"] = "x";
            other["status"] = "DROP_FINISHED";
            AnswerNext(c.Operation, other);
            delivery->UpdateDeliveryStatusAsync(kStoreId, TDeliveriesStatus::dsNone,
                                                probe.OnCompleted(), probe.OnError());
        } else {
            order = ReadOrder(5001);
            now = [&] { return orders_test::OrderSnapshot(*order).dump(); };
            before = now();
            json other = ServerOrder(5001);
            other["orderId"] = 5005;
            other["status"] = "PREPARED";
            if (std::string(c.Operation) == "prepareOrder") {
                AnswerNext(c.Operation, other);
                order->PrepareOrderAsync(kStoreId, 5001, probe.OnCompleted(), probe.OnError());
            } else {
                other["orderId"] = "5005";
                AnswerNext(c.Operation, {{"isSuccess", true}, {"order", other}});
                order->AcceptOrderAsync(kStoreId, 5001, At(2030, 1, 1, 0, 0), probe.OnCompleted(),
                                        probe.OnError());
            }
        }
        ASSERT_TRUE(probe.Wait());
        EXPECT_EQ(probe.Completions, 0);
        EXPECT_EQ(probe.FirstCode(), QStringLiteral("CLIENT_EXCEPTION"));
        EXPECT_EQ(now(), before);
        const auto logs = LogsOf(QStringLiteral("MODEL_GQL_ERROR"));
        ASSERT_EQ(logs.size(), logsBefore + 1);
        EXPECT_TRUE(logs.back().Message.contains(QString::fromUtf8(c.Logged)))
            << logs.back().Message.toStdString();
    }
    for (const auto &[written, logged] : writtenIds) {
        SCOPED_TRACE(written);
        const std::size_t logsBefore = LogsOf(QStringLiteral("MODEL_GQL_ERROR")).size();
        auto order = ReadOrder(5001);
        const json before = orders_test::OrderSnapshot(*order);
        json other = ServerOrder(5001);
        other["orderId"] = "@";
        other["status"] = "PREPARED";
        std::string text = other.dump();
        text.replace(text.find("\"@\""), 3, written);
        for (const char *operation : {"prepareOrder", "order"}) {
            SCOPED_TRACE(operation);
            AnswerNextText(operation, operation, text);
            TProbe probe;
            if (std::string(operation) == "order")
                order->ReadOrderAsync(kStoreId, 5001, false, probe.OnCompleted(), probe.OnError());
            else
                order->PrepareOrderAsync(kStoreId, 5001, probe.OnCompleted(), probe.OnError());
            ASSERT_TRUE(probe.Wait());
            EXPECT_EQ(probe.Completions, 0);
            EXPECT_EQ(probe.FirstCode(), QStringLiteral("CLIENT_EXCEPTION"));
            EXPECT_EQ(orders_test::OrderSnapshot(*order), before);
        }
        const auto logs = LogsOf(QStringLiteral("MODEL_GQL_ERROR"));
        ASSERT_EQ(logs.size(), logsBefore + 2);
        for (std::size_t i = logsBefore; i < logs.size(); ++i)
            EXPECT_TRUE(logs[i].Message.contains(QString::fromUtf8(logged)))
                << logs[i].Message.toStdString();
    }
}

TEST(ReplySequence, OrdersRepliesByTheServersStampThenBySending)
{
    struct TStep
    {
        int Ticket;           // 0: a state that came another way (AdmitOutside)
        std::int64_t Version; // 0: no stamp
        bool Admitted;
    };
    struct TCase
    {
        const char *Name;
        std::vector<TStep> Steps;
    };
    const std::vector<TCase> cases = {
        {"InSendingOrder", {{1, 0, true}, {2, 0, true}}},
        {"AnOlderRequestWithoutStamp", {{2, 0, true}, {1, 0, false}}},
        {"AnOlderRequestWithALaterStamp", {{2, 100, true}, {1, 200, true}}},
        {"ANewerRequestWithAnEarlierStamp", {{1, 200, true}, {2, 100, false}}},
        {"TheSameStampFallsBackToSending", {{2, 100, true}, {1, 100, false}, {3, 100, true}}},
        {"AStampAfterOnlyUnstampedReplies", {{2, 0, true}, {1, 50, false}, {3, 50, true}}},
        {"AnUnstampedReplyAfterAStamp", {{1, 100, true}, {2, 0, true}, {3, 90, false}}},
        {"AListReadOfTheSameStateSupersedesEarlierRequests",
         {{1, 100, true}, {0, 100, true}, {1, 100, false}}},
        {"AListReadOfAnEarlierStateIsRefused", {{1, 200, true}, {0, 100, false}}},
        {"AnAnswerAfterAListReadOfAnEarlierState", {{0, 100, true}, {1, 150, true}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TReplySequence sequence;
        for (int i = 0; i < 3; ++i)
            (void)sequence.Issue();
        for (const TStep &step : c.Steps) {
            const bool admitted =
                step.Ticket == 0
                    ? sequence.AdmitOutside(step.Version)
                    : sequence.Admit(static_cast<std::uint64_t>(step.Ticket), step.Version);
            EXPECT_EQ(admitted, step.Admitted)
                << "ticket " << step.Ticket << " stamp " << step.Version;
        }
    }
    // Dropped replies stay dropped, whatever their stamp.
    TReplySequence dropped;
    const std::uint64_t ticket = dropped.Issue();
    dropped.DropPending();
    EXPECT_FALSE(dropped.Admit(ticket, 1000));
    EXPECT_TRUE(dropped.Superseded(ticket));
}

TEST_F(ReplyRulesTest, AMissingDefinitionRaisesBeforeAnyRequest)
{
    TOrder order;
    TProbe probe;
    EXPECT_THROW(order.ReadOrderAsync(QStringLiteral("noSuchOperation.gql"), kStoreId, 5001, false,
                                      probe.OnCompleted(), probe.OnError()),
                 Exception);
    EXPECT_TRUE(VariablesTexts("noSuchOperation").empty());
    EXPECT_EQ(probe.Calls(), 0);
}

// ---------------------------------------------------------------------------------------------
// Logs carry no customer in the clear

TEST_F(ReplyRulesTest, RefusalAndExceptionLogsMaskTheCustomer)
{
    auto order = ReadOrder(5001);
    json served = ServerOrder(5001);
    AnswerNext("acceptOrder", {{"isSuccess", false}, {"reason", "CLOSED"}, {"order", served}});
    TProbe refused;
    order->AcceptOrderAsync(kStoreId, 5001, At(2030, 1, 1, 0, 0), refused.OnCompleted(),
                            refused.OnError());
    ASSERT_TRUE(refused.Wait());
    served["deliveries"] = "not a list";
    AnswerNext("order", served);
    TProbe broken;
    order->ReadOrderAsync(kStoreId, 5001, false, broken.OnCompleted(), broken.OnError());
    ASSERT_TRUE(broken.Wait());
    ASSERT_EQ(LogsOf(QStringLiteral("GQL_REQUEST_ERROR")).size(), 1u);
    ASSERT_EQ(LogsOf(QStringLiteral("MODEL_GQL_ERROR")).size(), 1u);
    for (const QString &code :
         {QStringLiteral("GQL_REQUEST_ERROR"), QStringLiteral("MODEL_GQL_ERROR")}) {
        const QString data = LogsOf(code)[0].Data;
        for (const char16_t *hidden : {u"김민수", u"1234-5678", u"테헤란로", u"역삼동 737",
                                       u"문 앞에", u"12층", u"37.500622", u"강남파이낸스"})
            EXPECT_FALSE(data.contains(QString::fromUtf16(hidden))) << code.toStdString();
        EXPECT_TRUE(data.contains(QStringLiteral("050-****-5678"))) << code.toStdString();
    }
}

} // namespace
