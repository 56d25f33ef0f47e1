// One bad value costs only itself: a text cut between the two halves of an emoji, a number
// beyond the doubles, an order's id that is null, missing, 0 or written twice, through every
// reader of orders (the board, a page, one order, a live event's re-read, a mutation's reply and
// the live event itself), and a reply refused part-way, against the stand-in. Where a list is
// read the other orders are; where one order's reply is refused, the order stays exactly as it
// was; a live event is delivered with the rest of its values.

#include "UDataAccess.SocketIOPackets.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "support/OrderSnapshots.h"
#include "support/OrdersTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace orders_test;

class RefusedRepliesTest : public OrdersServerTest
{
protected:
    // Order 5001 as the stand-in holds it, with a delivery (its statuses and messages), a
    // payment and a status, as text whose first members are AId (its "orderId", and any other
    // member it gives in place of the order's; the id left out when AId holds none) and whose
    // orderer is AOrderer.
    std::string OrderText(const std::string &AId, const char *AOrderer, const char *AStatus)
    {
        json order = ServerOrder(5001);
        order["storeId"] = kStoreId;
        order["ordererName"] = AOrderer;
        order["status"] = AStatus;
        order["deliveries"] = json::array({DeliveryJson(
            7101, "ALLOCATED", 1893456000000,
            {{"orderId", 5001},
             {"deliveryType", "AGENCY"},
             {"extraCharges", json::array({{{"type", "AREA"}, {"charge", 500}}})},
             {"deliveryStatuses",
              json::array(
                  {{{"deliveryStatusId", 1}, {"deliveryId", 7101}, {"status", "ALLOCATED"}}})},
             {"deliveryMessages", json::array({{{"deliveryMessageId", 9},
                                                {"deliveryId", 7101},
                                                {"riderId", "r1"},
                                                {"sender", "RIDER"},
                                                {"message", "곧 도착"},
                                                {"riderName", "박라이더"}}})}})});
        order["payments"] = json::array(
            {{{"paymentId", 31}, {"orderId", 5001}, {"paymentMethod", "CARD"}, {"charge", 18000}}});
        order["orderStatuses"] =
            json::array({{{"orderStatusId", 41}, {"orderId", 5001}, {"status", "CREATED"}}});
        order.erase("orderId");
        static const std::regex kMemberName(R"re("([A-Za-z]+)":)re");
        for (std::sregex_iterator it(AId.begin(), AId.end(), kMemberName), end; it != end; ++it)
            order.erase((*it)[1].str());
        std::string text = order.dump();
        if (!AId.empty())
            text.insert(1, AId + ",");
        return text;
    }

    // An order read from such a reply, then changed here as the board changes one: a field
    // edited, its local values set, its current delivery taken, an action under way.
    std::unique_ptr<TOrder> HeldOrder()
    {
        AnswerNextText("order", "order", OrderText(R"("orderId":5001)", "김민수", "CREATED"));
        auto order = std::make_unique<TOrder>();
        TProbe probe;
        order->ReadOrderAsync(kStoreId, 5001, false, probe.OnCompleted(), probe.OnError());
        EXPECT_TRUE(probe.Wait());
        EXPECT_EQ(probe.Completions, 1);
        EXPECT_EQ(order->Deliveries().Count(), 1);
        order->SetStoreOrderMemo(QStringLiteral("edited here"));
        order->SetCacheFileName(QStringLiteral("Order_20300101000000000.json"));
        order->SetIsProcessing(true);
        EXPECT_EQ(order->CurrentDelivery().GetDeliveryId(), 7101);
        return order;
    }

    // Reads AReply (an order's text) into AOrder through AReader, one of the paths that read a
    // reply into an order held by the board: "one order", "live event's re-read", "prepare
    // reply", "accept reply", "cancel refused" (a refusal that carries the order reads it) or
    // "memo update reply"; AProbe hears how it ended.
    void ReadThrough(const std::string &AReader, TOrder &AOrder, const std::string &AReply,
                     TProbe &AProbe)
    {
        if (AReader == "one order") {
            AnswerNextText("order", "order", AReply);
            AOrder.ReadOrderAsync(kStoreId, 5001, false, AProbe.OnCompleted(), AProbe.OnError());
        } else if (AReader == "live event's re-read") {
            AnswerNextText("orderDeliveries", "order", AReply);
            AOrder.ReadOrderAsync(QStringLiteral("order_deliveries.gql"), kStoreId, 5001, true,
                                  AProbe.OnCompleted(), AProbe.OnError());
        } else if (AReader == "prepare reply") {
            AnswerNextText("prepareOrder", "prepareOrder", AReply);
            AOrder.PrepareOrderAsync(kStoreId, 5001, AProbe.OnCompleted(), AProbe.OnError());
        } else if (AReader == "accept reply") {
            AnswerNextText("acceptOrder", "acceptOrder",
                           R"({"isSuccess":true,"order":)" + AReply + "}");
            AOrder.AcceptOrderAsync(kStoreId, 5001, At(2030, 1, 1, 0, 0), AProbe.OnCompleted(),
                                    AProbe.OnError());
        } else if (AReader == "cancel refused") {
            AnswerNextText("cancelOrder", "cancelOrder",
                           R"({"isSuccess":false,"reason":"INVALID_STATUS","order":)" + AReply
                               + "}");
            AOrder.CancelOrderAsync(kStoreId, 5001, AProbe.OnCompleted(), AProbe.OnError());
        } else {
            ASSERT_EQ(AReader, "memo update reply");
            AnswerNextText("updateOrderStoreOrderMemo", "updateOrderStoreOrderMemo",
                           R"({"isSuccess":true,"order":)" + AReply + "}");
            AOrder.UpdateOrderStoreOrderMemoAsync(kStoreId, AProbe.OnCompleted(), AProbe.OnError());
        }
    }
};

// ---------------------------------------------------------------------------------------------
// One bad value, through every reader

struct TBadValueCase
{
    const char *Name;
    // The first members of the order in question: its "orderId" member(s), "%ID%" standing for
    // its id (none: no id), and the member with the bad value.
    const char *Members;
    // Read as the order of its id (in a list: in place of the earlier order of that id).
    bool IsRead;
    // What its orderer's memo reads as, where the case writes it (UTF-8).
    const char *Memo = nullptr;
};

std::string WithId(std::string AMembers, const std::string &AId)
{
    for (std::size_t at = AMembers.find("%ID%"); at != std::string::npos;
         at = AMembers.find("%ID%"))
        AMembers.replace(at, 4, AId);
    return AMembers;
}

const std::vector<TBadValueCase> kBadValueCases = {
    {"null", R"("orderId":null)", false},
    {"missing", "", false},
    {"zero", R"("orderId":0)", false},
    {"zero written with a fraction", R"("orderId":0.0)", false},
    {"given twice, null last", R"("orderId":%ID%,"orderId":null)", false},
    {"given twice, the id last", R"("orderId":null,"orderId":%ID%)", true},
    {"given twice, a word first", R"("orderId":"x","orderId":%ID%)", true},
    {"written as text", R"("orderId":"%ID%")", true},
    {"written with a fraction of zeros", R"("orderId":%ID%.0)", true},
    // A text cut between the two halves of an emoji reads as the browser reads it; the number
    // beyond the doubles keeps its text in a text, and is no amount.
    {"a lone half of a pair in a text", R"("orderId":%ID%,"ordererOrderMemo":"문 앞 \ud83d")", true,
     "문 앞 \xEF\xBF\xBD"},
    {"a low half alone in a text", R"("orderId":%ID%,"ordererOrderMemo":"\udE00!")", true,
     "\xEF\xBF\xBD!"},
    {"a number beyond the doubles in a text", R"("orderId":%ID%,"ordererOrderMemo":1e400)", true,
     "1e400"},
    {"a number beyond the doubles in an amount", R"("orderId":%ID%,"totalPayPrice":1e400)", false},
    {"a negative one", R"("orderId":%ID%,"totalPayPrice":-1e400)", false},
    // A time the reorder's own rules read as whole digits only.
    {"a reorder's time with a fraction",
     R"("orderId":%ID%,"reorderRelation":{"orderId":%ID%,"parentOrderId":5000,)"
     R"("reorderType":"ETC","limitReorderTime":1.5})",
     false},
    {"a reorder's time beyond the doubles",
     R"("orderId":%ID%,"reorderRelation":{"orderId":%ID%,"limitReorderTime":1e400})", false},
};

// A list holds 5001, then 5002 ("earlier"), the order of the case (its id 5002, "later"), then
// 5003: a refused order is left out with its log line and the others are read; an order of an
// id given before is one order with the earlier, the later one read. One order's reply with the
// case's values is read when it names the order and can hold them, else refused with the order
// exactly as it was. A live event carrying the order is an event (the connection stays) with the
// rest of its values; what it names is judged by the event's handler.
TEST_F(RefusedRepliesTest, OneBadValueCostsOnlyItsOrderOnEveryReader)
{
    const auto listText = [&](const TBadValueCase &ACase) {
        return "[" + OrderText(R"("orderId":5001)", "first", "CREATED") + ","
               + OrderText(R"("orderId":5002)", "earlier", "CREATED") + ","
               + OrderText(WithId(ACase.Members, "5002"), "later", "CREATED") + ","
               + OrderText(R"("orderId":5003)", "last", "CREATED") + "]";
    };
    using TListed = std::vector<std::string>; // "id orderer" of each order read, in order
    const auto listed = [](const TOrderList &AList) {
        TListed read;
        for (const TOrder *order : AList)
            read.push_back(QString::number(order->GetOrderId(), 'f', 0).toStdString() + " "
                           + order->GetOrdererName().toStdString());
        return read;
    };
    const std::vector<std::string> listReaders = {"board", "page"};
    const std::vector<std::string> oneReaders = {"one order", "live event's re-read",
                                                 "prepare reply", "accept reply"};
    for (const TBadValueCase &c : kBadValueCases) {
        SCOPED_TRACE(c.Name);
        const TListed expected = c.IsRead ? TListed{"5001 first", "5002 later", "5003 last"}
                                          : TListed{"5001 first", "5002 earlier", "5003 last"};
        for (const std::string &reader : listReaders) {
            SCOPED_TRACE(reader);
            const std::size_t logsBefore =
                LogsOf(QStringLiteral("MODEL_GQL_RECORD_REFUSED")).size();
            TOrderList list;
            TProbe probe;
            if (reader == "board") {
                AnswerNextText("orders", "orders", listText(c));
                probe = ReadBoard(list, {TOrdersStatus::osCreated});
            } else {
                AnswerNextText("ordersPagination", "ordersPagination",
                               R"({"count":4,"rows":)" + listText(c) + "}");
                list.ReadPaginationAsync(kStoreId, At(2020, 1, 1, 0, 0), At(2040, 1, 1, 0, 0),
                                         QString(), {}, 50, 0, false, TPaymentType::pytNone,
                                         TDeliveriesDeliveryType::ddtNone, probe.OnCompleted(),
                                         probe.OnError());
                ASSERT_TRUE(probe.Wait());
            }
            ASSERT_EQ(probe.Completions, 1);
            EXPECT_EQ(listed(list), expected);
            // The order left out (the refused one, or the earlier of an id given twice) named.
            EXPECT_EQ(LogsOf(QStringLiteral("MODEL_GQL_RECORD_REFUSED")).size(), logsBefore + 1);
            if (c.Memo != nullptr && list.Count() == 3)
                EXPECT_EQ(list[1]->GetOrdererOrderMemo(), QString::fromUtf8(c.Memo));
        }
        {
            SCOPED_TRACE("live event");
            const std::string order = OrderText(WithId(c.Members, "5002"), "later", "CREATED");
            const TSocketIoPacket packet = ParseSocketIoText(QByteArray::fromStdString(
                R"(42/ORDER_INFO,["ORDER_CREATE_FOR_ORDER",)" + order + "]"));
            ASSERT_EQ(packet.Kind, TSocketIoPacketKind::spkEvent) << packet.Message.toStdString();
            EXPECT_EQ(packet.EventName, QStringLiteral("ORDER_CREATE_FOR_ORDER"));
            ASSERT_TRUE(packet.Data.IsObject());
            EXPECT_EQ(packet.Data.Find("ordererName")->GetText(), QStringLiteral("later"));
            if (c.Memo != nullptr)
                EXPECT_EQ(packet.Data.Find("ordererOrderMemo")->GetText(),
                          QString::fromUtf8(c.Memo));
            if (const std::optional<TJsonPayload> amount = packet.Data.Find("totalPayPrice"))
                EXPECT_FALSE(amount->GetNumberText().empty());
        }
        for (const std::string &reader : oneReaders) {
            SCOPED_TRACE(reader);
            auto order = HeldOrder();
            const std::string before = WholeOrderSnapshot(*order);
            const TDelivery *delivery = order->Deliveries()[0];
            const std::string reply = OrderText(WithId(c.Members, "5001"), "새 이름", "PREPARED");
            TProbe probe;
            ReadThrough(reader, *order, reply, probe);
            ASSERT_TRUE(probe.Wait());
            if (c.IsRead) {
                EXPECT_EQ(probe.Completions, 1) << probe.FirstCode().toStdString();
                EXPECT_EQ(order->GetOrderId(), 5001);
                EXPECT_EQ(order->GetStatus(), TOrdersStatus::osPrepared);
                EXPECT_EQ(order->GetOrdererName(), QStringLiteral("새 이름"));
                if (c.Memo != nullptr)
                    EXPECT_EQ(order->GetOrdererOrderMemo(), QString::fromUtf8(c.Memo));
                continue;
            }
            EXPECT_EQ(probe.Completions, 0);
            EXPECT_EQ(probe.FirstCode(), QStringLiteral("CLIENT_EXCEPTION"));
            EXPECT_EQ(WholeOrderSnapshot(*order), before);
            // Not a copy of its delivery: the same object, which windows may hold.
            EXPECT_EQ(order->Deliveries()[0], delivery);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// A reply refused part-way

// Each reply below is refused for one value found after the rest of the order was read (its
// status, prices and id among them). The order the reply was read for stays exactly as it was:
// every field with its baseline, every child and local value, its current delivery; and its
// delivery is the same object still.
TEST_F(RefusedRepliesTest, AReplyRefusedPartWayLeavesTheWholeOrderAsItWas)
{
    struct TBadValue
    {
        const char *Name;
        std::function<void(json &)> Spoil;
    };
    const std::vector<TBadValue> badValues = {
        {"an amount with a fraction, last",
         [](json &AOrder) {
             AOrder.erase("taxFreePayPrice");
             AOrder["taxFreePayPrice"] = 1.5;
         }},
        {"a line's price with a fraction",
         [](json &AOrder) { AOrder["orderProducts"][0]["totalPrice"] = 1.5; }},
        {"a delivery's charges that are no list",
         [](json &AOrder) { AOrder["deliveries"][0]["extraCharges"] = "AREA"; }},
        {"payments that are no list",
         [](json &AOrder) {
             AOrder["payments"] = {{"paymentId", 1}};
         }},
        {"the store's id beyond 32 bits, last",
         [](json &AOrder) {
             AOrder.erase("storeId");
             AOrder["storeId"] = 4294967296LL;
         }},
    };
    const std::vector<std::string> readers = {"one order",      "live event's re-read",
                                              "prepare reply",  "accept reply",
                                              "cancel refused", "memo update reply"};
    for (const TBadValue &bad : badValues) {
        SCOPED_TRACE(bad.Name);
        json spoiled = json::parse(OrderText(R"("orderId":5001)", "새 이름", "PREPARED"));
        ASSERT_FALSE(spoiled["orderProducts"].empty());
        bad.Spoil(spoiled);
        const std::string reply = spoiled.dump();
        for (const std::string &reader : readers) {
            SCOPED_TRACE(reader);
            auto order = HeldOrder();
            const std::string before = WholeOrderSnapshot(*order);
            const TDelivery *delivery = order->Deliveries()[0];
            TProbe probe;
            ReadThrough(reader, *order, reply, probe);
            ASSERT_TRUE(probe.Wait());
            EXPECT_EQ(probe.Completions, 0);
            EXPECT_EQ(probe.FirstCode(), QStringLiteral("CLIENT_EXCEPTION"));
            EXPECT_EQ(WholeOrderSnapshot(*order), before);
            EXPECT_EQ(order->Deliveries()[0], delivery);
        }
    }
}

// A refused reply's stamp counts for nothing: a re-read describing a state later than the one
// the order holds, though earlier than the refused reply's, is read (the order is not left
// waiting for a state it never took).
TEST_F(RefusedRepliesTest, ARefusedReplysStampDoesNotHoldBackALaterRead)
{
    constexpr std::int64_t kStamp = 1893456000000; // 2030-01-01 UTC
    const auto orderAt = [this](const char *AStatus, std::int64_t AStamp) {
        json order = json::parse(OrderText(R"("orderId":5001)", "김민수", AStatus));
        order["updatedAt"] = AStamp;
        return order;
    };
    auto order = std::make_unique<TOrder>();
    AnswerNext("order", orderAt("CREATED", kStamp));
    TProbe first;
    order->ReadOrderAsync(kStoreId, 5001, false, first.OnCompleted(), first.OnError());
    ASSERT_TRUE(first.Wait());
    ASSERT_EQ(first.Completions, 1);

    json refused = orderAt("ACCEPTED", kStamp + 120000);
    refused.erase("taxFreePayPrice");
    refused["taxFreePayPrice"] = 1.5;
    AnswerNext("acceptOrder", {{"isSuccess", true}, {"order", refused}});
    TProbe accept;
    order->AcceptOrderAsync(kStoreId, 5001, At(2030, 1, 1, 0, 0), accept.OnCompleted(),
                            accept.OnError());
    ASSERT_TRUE(accept.Wait());
    ASSERT_EQ(accept.FirstCode(), QStringLiteral("CLIENT_EXCEPTION"));
    ASSERT_EQ(order->GetStatus(), TOrdersStatus::osCreated);

    AnswerNext("order", orderAt("PREPARED", kStamp + 60000));
    TProbe again;
    order->ReadOrderAsync(kStoreId, 5001, false, again.OnCompleted(), again.OnError());
    ASSERT_TRUE(again.Wait());
    EXPECT_EQ(again.Completions, 1);
    EXPECT_EQ(order->GetStatus(), TOrdersStatus::osPrepared);
}

// The same for a delivery: a reply to its status update refused for an amount it cannot hold,
// after its other values, or naming no delivery (its id null), leaves it exactly as it was.
TEST_F(RefusedRepliesTest, ARefusedDeliveryReplyLeavesTheWholeDeliveryAsItWas)
{
    const std::vector<std::pair<const char *, std::function<void(json &)>>> badValues = {
        {"an amount with a fraction, last",
         [](json &ADelivery) {
             ADelivery.erase("totalPayPrice");
             ADelivery["totalPayPrice"] = 1.5;
         }},
        {"its id null", [](json &ADelivery) { ADelivery["deliveryId"] = nullptr; }},
    };
    for (const auto &[name, spoil] : badValues) {
        SCOPED_TRACE(name);
        auto delivery = ReadDelivery(7005);
        const std::string before = WholeDeliverySnapshot(*delivery);
        json reply = delivery->ToJson();
        reply["status"] = "DROP_FINISHED";
        reply["driverName"] = "다른 이름";
        spoil(reply);
        AnswerNext("updateDeliveryStatus", reply);
        TProbe probe;
        delivery->UpdateDeliveryStatusAsync(kStoreId, TDeliveriesStatus::dsDropFinished,
                                            probe.OnCompleted(), probe.OnError());
        ASSERT_TRUE(probe.Wait());
        EXPECT_EQ(probe.FirstCode(), QStringLiteral("CLIENT_EXCEPTION"));
        EXPECT_EQ(WholeDeliverySnapshot(*delivery), before);
    }
}

} // namespace
