// The main road headless against the stand-in: the board's orders read, grouped and sorted, an
// order accepted, a rider requested, messages exchanged; the store's own orders created; the
// delivery operations; and the relay library's orders created on a worker thread.

#include "UOrderLists.h"
#include "UUsers.h"
#include "support/OrdersTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace orders_test;

// Adds nothing to the server fixture; it gives these tests a suite name and serves as the base of
// the creation and relay fixtures below.
class OrderRoadTest : public OrdersServerTest
{
};

// One long scenario in which every stage needs the state left by the one before: the accept makes
// the rider request possible, and the request yields the delivery id that the messages use. The
// stages cannot be reordered or run alone, and a failed wait ends the test.
TEST_F(OrderRoadTest, TheBoardRoadFromReadingToRiderMessages)
{
    // Read the board's current orders.
    TOrderList board;
    TProbe read;
    board.ReadAsync(
        kStoreId, {TOrdersStatus::osCreated, TOrdersStatus::osAccepted, TOrdersStatus::osPrepared},
        At(2020, 1, 1, 0, 0), At(2040, 1, 1, 0, 0), 0, 0, read.OnCompleted(), read.OnError());
    ASSERT_TRUE(read.Wait());
    ASSERT_EQ(read.Completions, 1);

    // Group and sort them as the board does.
    TOrderReferList waiting, receipted, allocated, pickup, reserved;
    // The branches are tried in turn, so an order joins one group at most, and a reservation is
    // taken out before its other states are looked at. An order that matches no branch is left
    // out: 5002, whose time to be accepted has run out, is on the board but in none of the five
    // groups.
    for (TOrder *order : board) {
        if (order->IsReservationStatus())
            reserved.Add(order);
        else if (order->IsWaitingReceiptStatus())
            waiting.Add(order);
        else if (order->IsReceipted())
            receipted.Add(order);
        else if (order->IsAllocatedStatus())
            allocated.Add(order);
        else if (order->IsPickupStatus())
            pickup.Add(order);
    }
    // With one field, true sorts upwards, so the order that proceeds earliest comes first.
    waiting.Sort(QStringLiteral("orderProceedAt"), true);
    allocated.Sort(QStringLiteral("orderProceedAt"), true);
    pickup.Sort(QStringLiteral("orderProceedAt"), true);
    // With two fields the same true sorts downwards, latest wish first. The single reservation
    // here cannot show the difference.
    reserved.Sort(QStringLiteral("dropWishAt"), QStringLiteral("createdAt"), true);
    EXPECT_EQ(Ids(waiting), (std::vector<double>{5015, 5003, 5001}));
    EXPECT_EQ(Ids(receipted), (std::vector<double>{5004}));
    EXPECT_EQ(Ids(allocated), (std::vector<double>{5005, 5007}));
    EXPECT_EQ(Ids(pickup), (std::vector<double>{5006, 5008, 5009}));
    EXPECT_EQ(Ids(reserved), (std::vector<double>{5010}));
    TOrder *order = board.GetOrder(5001);
    // The pointer is used through the rest of the test, so a missing order has to stop it here.
    ASSERT_NE(order, nullptr);
    EXPECT_TRUE(order->IsNeedAccept());
    EXPECT_TRUE(board.GetOrder(5002)->IsAcceptExpired());

    // Accept it with a promised drop time.
    TProbe accept;
    // The reply is read into this same order object, so its new status can be checked without
    // reading the board again.
    order->AcceptOrderAsync(kStoreId, 5001, At(2030, 1, 1, 12, 40), accept.OnCompleted(),
                            accept.OnError());
    ASSERT_TRUE(accept.Wait());
    ASSERT_EQ(accept.Completions, 1);
    EXPECT_EQ(order->GetStatus(), TOrdersStatus::osAccepted);
    // The accept has to come first: this is the condition under which the rider is requested in
    // the next step.
    EXPECT_TRUE(order->IsCanRequestDelivery());

    // Request its rider on the current delivery, still empty.
    TProbe request;
    // The delivery has no id yet; the reply fills this object. Of the two false arguments one goes
    // out as isUntact, while the other leaves no trace in the request text.
    order->CurrentDelivery().RequestDeliveryAsync(
        kStoreId, 5001, TDeliveriesDeliveryType::ddtAgency, At(2030, 1, 1, 12, 15), false, false,
        request.OnCompleted(), request.OnError());
    ASSERT_TRUE(request.Wait());
    ASSERT_EQ(request.Completions, 1) << request.FirstCode().toStdString();
    EXPECT_EQ(
        OnlyVariablesText("requestDelivery"),
        R"({"conditions":{"storeId":101,"orderId":5001,"deliveryType":"AGENCY","pickupWishAt":)"
            + std::to_string(UnixMs(At(2030, 1, 1, 12, 15))) + R"(,"isUntact":false}})");
    // The id is copied because the messages below are addressed by it, after the order has been
    // read again.
    const double deliveryId = order->CurrentDelivery().GetDeliveryId();
    EXPECT_GT(deliveryId, 0);
    EXPECT_EQ(order->CurrentDelivery().GetStatus(), TDeliveriesStatus::dsAccepted);

    // The board reads the order again: it is receipted now.
    TProbe refresh;
    // This reads the single order into the same object, so the pointer taken from the board stays
    // valid and now shows the receipted state.
    order->ReadOrderAsync(kStoreId, 5001, false, refresh.OnCompleted(), refresh.OnError());
    ASSERT_TRUE(refresh.Wait());
    EXPECT_TRUE(order->IsReceipted());
    EXPECT_EQ(order->Deliveries().Count(), 1);

    // Message the rider and read the conversation.
    TDeliveryMessage message;
    TProbe send;
    message.SendDeliveryMessageAsync(kStoreId, deliveryId, QStringLiteral("벨 누르지 마세요"),
                                     send.OnCompleted(), send.OnError());
    ASSERT_TRUE(send.Wait());
    ASSERT_EQ(send.Completions, 1);
    EXPECT_EQ(message.GetSender(), TDeliveryMessageSender::dmsStore);
    EXPECT_EQ(message.GetMsg(), QStringLiteral("벨 누르지 마세요"));
    TDeliveryMessageList messages;
    TProbe conversation;
    messages.ReadDeliveryMessagesAsync(kStoreId, deliveryId, conversation.OnCompleted(),
                                       conversation.OnError());
    ASSERT_TRUE(conversation.Wait());
    // The conversation holds the store's message and the rider's answer, so two entries are
    // expected after one message was sent.
    ASSERT_EQ(messages.Count(), 2);
    TDeliveryMessageList riders;
    // Takes just the rider's messages out of the conversation: of the two entries, one remains.
    riders.SetRiderMessageList(messages);
    ASSERT_EQ(riders.Count(), 1);
    EXPECT_EQ(riders[0]->GetMsg(), QStringLiteral("확인했습니다"));
    EXPECT_EQ(messages.LastMessage()->GetSender(), TDeliveryMessageSender::dmsRider);
}

// ---------------------------------------------------------------------------------------------
// Creation

class OrderCreationTest : public OrderRoadTest
{
protected:
    // A sheet as order entry fills it.
    static void FillSheet(TOrder &AOrder)
    {
        // The amounts are chosen to be told apart: 3000 prepaid plus 17000 cash make the total of
        // 20000, while the actual payment of 5000 matches none of them. A request that sends one
        // amount in place of another is therefore visible in its text.
        AOrder.SetOrdererName(QStringLiteral("이영희"));
        AOrder.SetOrdererPhone(QStringLiteral("010-1111-2222"));
        AOrder.SetStoreOrderMemo(QStringLiteral("단골"));
        AOrder.SetOrdererOrderMemo(QStringLiteral("맵게"));
        AOrder.SetDropRoadAddress(QStringLiteral("서울특별시 강남구 테헤란로 152"));
        AOrder.SetDropJibunAddress(QStringLiteral("서울특별시 강남구 역삼동 737"));
        AOrder.SetDropAddressDetail(QStringLiteral("12층"));
        AOrder.SetTotalPayPrice(20000);
        AOrder.SetPrepaidPrice(3000);
        AOrder.SetActualPayPrice(5000);
        AOrder.SetPaymentCashPrice(17000);
        AOrder.SetPrepaidMethod(TOrdersPrepaidMethod::opmCash);
        // This pickup time is expected in the packing requests below and is absent from the hall
        // and delivery ones.
        AOrder.SetPickupWishAt(At(2030, 1, 1, 12, 30));
        auto *line = new TOrderProduct();
        line->SetName(QStringLiteral("후라이드"));
        line->SetUnitPrice(20000);
        line->SetQuantity(1);
        // The line is handed over to the order's product list and is not deleted here. Its total
        // price is never set, yet the requests carry 20000, which equals 20000 × 1.
        AOrder.OrderProducts().AddItem(line);
    }
};

TEST_F(OrderCreationTest, ADeliveryOrderSendsTheSheetAndReadsTheCreatedOrder)
{
    TOrder order;
    FillSheet(order);
    // Replaces the sheet's cash method. The expected text has prepaidPrice but no prepaidMethod
    // key, while the reservation test, which keeps cash, does find the key.
    order.SetPrepaidMethod(TOrdersPrepaidMethod::opmPoint); // not sent
    // Three parts of the address and its location are filled. Once the address is present all its
    // parts are sent, the unset ones as empty strings.
    TOrderDropAddress &address = order.GetOrderDropAddress();
    address.SetSiDo(QStringLiteral("서울특별시"));
    address.SetSiGunGu(QStringLiteral("강남구"));
    address.SetEupMyeonDong(QStringLiteral("역삼동"));
    // Latitude comes first, then longitude. Both leave as JSON strings, so 37.5 becomes "37.5".
    address.SetLocation({37.5, 127.036456});
    TProbe probe;
    order.CreateDeliveryOrderAsync(kStoreId, TDeliveriesDeliveryType::ddtAgency,
                                   probe.OnCompleted(), probe.OnError());
    ASSERT_TRUE(probe.Wait());
    ASSERT_EQ(probe.Completions, 1) << probe.FirstCode().toStdString();
    // The sheet names no receiver; the orderer's name and phone are sent in that role too. The
    // comparison covers the whole text, so a change in the sequence of the keys fails it as well.
    EXPECT_EQ(
        OnlyVariablesText("createDeliveryOrder"),
        R"({"data":{"storeId":101,"dropAddressDetail":"12층","dropJibunAddress":"서울특별시 강남구 역삼동 737",)"
        R"("dropRoadAddress":"서울특별시 강남구 테헤란로 152","ordererName":"이영희","ordererPhone":"010-1111-2222",)"
        R"("receiverName":"이영희","receiverPhone":"010-1111-2222","storeOrderMemo":"단골","ordererOrderMemo":"맵게",)"
        R"("totalPayPrice":20000,"prepaidPrice":3000,"actualPayPrice":5000,"paymentCashPrice":17000,)"
        R"("paymentCardPrice":0,"taxFreePayPrice":0,"isUntact":false,"isReservation":false,)"
        R"("orderProducts":[{"name":"후라이드","totalPrice":20000,"unitPrice":20000,"quantity":1,"type":"FOOD",)"
        R"("storeProductId":null,"orderProductOptions":[]}],"dropAddressInfo":{"location":{"latitude":"37.5",)"
        R"("longitude":"127.036456"},"siDo":"서울특별시","siGunGu":"강남구","eupMyeonDong":"역삼동","ri":"",)"
        R"("mainLandNumber":"","subLandNumber":"","roadName":"","mainBuildingNumber":"","subBuildingNumber":"",)"
        R"("buildingName":""}}})");
    // The reply is read back into the sheet itself, which then has an id from the server's range
    // for created orders.
    EXPECT_GE(order.GetOrderId(), 6001);
    EXPECT_EQ(order.GetStatus(), TOrdersStatus::osAccepted);
    // Still one product after the reply: the lines that came back replace those of the sheet
    // instead of being added to them.
    EXPECT_EQ(order.OrderProducts().Count(), 1);
    // The setters above changed the order, and reading the created order has to leave it counted
    // as unedited.
    EXPECT_FALSE(order.Edited());
    EXPECT_EQ(ServerOrder(order.GetOrderId())["orderDropAddress"]["siGunGu"], "강남구");
}

// A wish time is sent directly after the reservation flag. The test looks for fragments and not
// the whole text, since the remaining keys are covered by the delivery test above.
TEST_F(OrderCreationTest, AReservationCarriesItsWishTime)
{
    TOrder order;
    FillSheet(order);
    order.SetIsReservation(true);
    order.SetDropWishAt(At(2030, 1, 1, 19, 0));
    TProbe probe;
    order.CreateDeliveryOrderAsync(kStoreId, TDeliveriesDeliveryType::ddtSelf, probe.OnCompleted(),
                                   probe.OnError());
    ASSERT_TRUE(probe.Wait());
    const std::string text = OnlyVariablesText("createDeliveryOrder");
    EXPECT_NE(text.find(R"("prepaidMethod":"CASH")"), std::string::npos);
    EXPECT_NE(text.find(R"("isReservation":true,"dropWishAt":)"
                        + std::to_string(UnixMs(At(2030, 1, 1, 19, 0)))),
              std::string::npos);
    // Nothing filled the detailed drop address here, so its key is missing altogether instead of
    // holding empty parts.
    EXPECT_EQ(text.find("dropAddressInfo"), std::string::npos);
}

// The four requests share most of their values but differ in which keys they send and in what
// sequence, so every case spells out its full text around the shared pieces.
TEST_F(OrderCreationTest, PackingHallAndReorders)
{
    struct TCase
    {
        const char *Name;
        const char *Operation;
        std::string Expected;
        TOrdersServeType ServeType;
    };
    // Has to match the pickup time in FillSheet, or both packing cases fail.
    const std::string pickup = std::to_string(UnixMs(At(2030, 1, 1, 12, 30)));
    const std::string lines =
        R"("orderProducts":[{"name":"후라이드","totalPrice":20000,"unitPrice":20000,"quantity":1,)"
        R"("type":"FOOD","storeProductId":null,"orderProductOptions":[]}])";
    // Shared by three of the cases. The hall order spells out its own amounts: it sends 3000, the
    // prepaid price, as actualPayPrice instead of the sheet's 5000, and has neither a card price
    // nor a pickup time.
    const std::string payment =
        R"("totalPayPrice":20000,"prepaidMethod":"CASH","prepaidPrice":3000,"actualPayPrice":5000,)"
        R"("paymentCashPrice":17000,"paymentCardPrice":0,"taxFreePayPrice":0)";
    const TCase cases[] = {
        {"packing", "createPackingOrder",
         R"({"data":{"storeId":101,"ordererPhone":"010-1111-2222","storeOrderMemo":"단골",)" + lines
             + "," + payment + R"(,"pickupWishAt":)" + pickup + "}}",
         TOrdersServeType::ostPacking},
        {"hall", "createHallOrder",
         R"({"data":{"storeId":101,"ordererPhone":"010-1111-2222","storeOrderMemo":"단골",)" + lines
             + R"(,"totalPayPrice":20000,"prepaidMethod":"CASH","prepaidPrice":3000,"actualPayPrice":3000,)"
               R"("paymentCashPrice":17000,"taxFreePayPrice":0}})",
         TOrdersServeType::ostHall},
        {"packingReorder", "createPackingReorder",
         R"({"data":{"parentOrderId":5011,"reorderType":"","reorderReason":"","storeId":101,)"
         R"("ordererPhone":"010-1111-2222","storeOrderMemo":"단골",)"
             + lines + "," + payment + R"(,"pickupWishAt":)" + pickup + "}}",
         TOrdersServeType::ostPacking},
        {"deliveryReorder", "createDeliveryReorder",
         R"({"data":{"parentOrderId":5011,"reorderType":"MISSOUT_PRODUCT","reorderReason":"콜라 누락","storeId":101,)"
         R"("dropJibunAddress":"서울특별시 강남구 역삼동 737","dropRoadAddress":"서울특별시 강남구 테헤란로 152",)"
         R"("dropAddressDetail":"12층","ordererPhone":"010-1111-2222","receiverPhone":"010-1111-2222",)"
         R"("storeOrderMemo":"단골",)"
             + payment + R"(,"isUntact":false,"isReservation":false,)" + lines + "}}",
         TOrdersServeType::ostDelivery},
    };
    for (const TCase &c : cases) {
        // Clears the recorded requests, so that the text compared below comes from this case's
        // operation.
        Server->Control("requests", {{"clear", true}});
        TOrder order;
        FillSheet(order);
        TProbe probe;
        const std::string operation = c.Operation;
        // The operation's name chooses the call. The last branch takes any name not listed before
        // it, so a new case needs a branch of its own ahead of that one.
        if (operation == "createPackingOrder")
            order.CreatePackingOrderAsync(kStoreId, probe.OnCompleted(), probe.OnError());
        else if (operation == "createHallOrder")
            order.CreateHallOrderAsync(kStoreId, probe.OnCompleted(), probe.OnError());
        else if (operation == "createPackingReorder")
            order.CreatePackingReorderAsync(5011, TOrdersReorderType::ortNone, QString(), kStoreId,
                                            probe.OnCompleted(), probe.OnError());
        else
            order.CreateDeliveryReorderAsync(5011, TOrdersReorderType::ortMissoutProduct,
                                             QStringLiteral("콜라 누락"), kStoreId,
                                             probe.OnCompleted(), probe.OnError());
        ASSERT_TRUE(probe.Wait()) << c.Name;
        EXPECT_EQ(probe.Completions, 1) << c.Name << " " << probe.FirstCode().toStdString();
        EXPECT_EQ(OnlyVariablesText(c.Operation), c.Expected) << c.Name;
        // The sheet never sets a serve type, so this value comes from creating the order.
        EXPECT_EQ(order.GetServeType(), c.ServeType) << c.Name;
        // The capital R matters: the word is found in createPackingReorder and
        // createDeliveryReorder but not in the two plain operations, and just the reorders have a
        // parent order.
        if (operation.find("Reorder") != std::string::npos) {
            EXPECT_EQ(order.ReorderRelation().GetParentOrderId(), 5011) << c.Name;
        }
    }
}

// Both forms of the address are emptied, since the sheet fills both. After the refusal the id is
// still 0 and the typed name is still there, so the same sheet can be corrected and sent again.
TEST_F(OrderCreationTest, ARefusedCreationLeavesTheSheetAsItWas)
{
    TOrder order;
    FillSheet(order);
    order.SetDropRoadAddress(QString());
    order.SetDropJibunAddress(QString());
    TProbe probe;
    order.CreateDeliveryOrderAsync(kStoreId, TDeliveriesDeliveryType::ddtAgency,
                                   probe.OnCompleted(), probe.OnError());
    ASSERT_TRUE(probe.Wait());
    EXPECT_EQ(probe.Errors, 1);
    EXPECT_TRUE(probe.ErrorList.HasCode(QStringLiteral("INVALID_ADDRESS")));
    EXPECT_EQ(order.GetOrderId(), 0);
    EXPECT_EQ(order.GetOrdererName(), QStringLiteral("이영희"));
}

// ---------------------------------------------------------------------------------------------
// The relay library's orders, on a worker thread

class HalvoOrderTest : public OrderRoadTest
{
protected:
    // Gathers the return value and the two output arguments of CreateHalvoOrder, so that a test
    // can check them after the worker has ended.
    struct TResult
    {
        bool Exists = false;
        QString Content;
        TGqlErrors Errors;
    };

    // Runs CreateHalvoOrder on a thread of its own while this thread keeps its event loop going.
    TResult Create(TOrder &AOrder, const QString &AOrderNo)
    {
        // Called on this thread before the worker starts, while nothing else is using the order.
        // Moving it into the worker would change the thread it runs on.
        AOrder.CaptureGuiState();
        TResult result;
        // The worker writes this flag while the event loop reads it, so it has to be atomic. It is
        // set last, after the result has been filled.
        std::atomic<bool> done{false};
        // The lambda captures by reference: the order, the number, the result and the flag all
        // have to outlive the worker, which the join below ensures.
        std::thread worker([&] {
            result.Exists = AOrder.CreateHalvoOrder(
                kStoreId, AOrderNo, QStringLiteral("서울특별시 강남구 테헤란로 152"),
                QStringLiteral("서울특별시 강남구 역삼동 737"), QStringLiteral("12층"),
                QStringLiteral("050-7777-8888"), QStringLiteral("37.500622"),
                QStringLiteral("127.036456"), QStringLiteral("족발 대"), 1, 35000, 1,
                QStringLiteral("벨 누르지 마세요"), result.Content, result.Errors);
            done = true;
        });
        // A non-fatal check on purpose: the join must be reached even when the wait runs out,
        // because destroying a thread that was not joined ends the process. A fatal one would not
        // compile here either, as the function returns a value.
        EXPECT_TRUE(ProcessEventsUntil([&] { return done.load(); }));
        worker.join();
        return result;
    }

    // No log entry of the relay orders carries the customer's phone, address or memo.
    void ExpectNoCustomerInLogs()
    {
        // Passes when there are no entries at all, so the tests that call it also assert that the
        // expected entry was written.
        for (const QString &code :
             {QStringLiteral("HALVO_DLL_NEWORDER"), QStringLiteral("HALVO_DLL_NEWORDER_FAILED"),
              QStringLiteral("MODEL_GQL_ERROR")}) {
            for (const auto &entry : LogsOf(code)) {
                const QString text = entry.Message + entry.Data;
                // These are pieces of the values passed in Create, so a changed argument there
                // needs its piece changed here, or the check no longer looks for the right text.
                for (const char16_t *hidden : {u"7777-8888", u"테헤란로", u"역삼동 737", u"12층",
                                               u"벨 누르지", u"37.500622"})
                    EXPECT_FALSE(text.contains(QString::fromUtf16(hidden))) << code.toStdString();
            }
        }
    }
};

// Covers the plain success: the return value, the order filled by the reply, the exact request and
// a single log entry.
TEST_F(HalvoOrderTest, CreatesTheOrderAndReadsItOnTheWorker)
{
    TOrder order;
    const TResult result = Create(order, QStringLiteral("H-9001"));
    EXPECT_TRUE(result.Exists);
    EXPECT_GE(order.GetOrderId(), 6001);
    EXPECT_EQ(order.GetOrderAgencyOrderId(), QStringLiteral("H-9001"));
    // A relay order is the relay platform's: rider statuses go back to it for this id only.
    EXPECT_EQ(order.GetOrderAgencyId(), QStringLiteral("halvo_delivery"));
    // The three numbers of the call, 1, 35000 and 1, appear as quantity, amount and payment type.
    // The latitude and longitude that were passed do not appear in the request.
    EXPECT_EQ(
        OnlyVariablesText("createHalvoOrder"),
        R"({"data":{"storeId":101,"AOrderNo":"H-9001","ARoadNameAddress":"서울특별시 강남구 테헤란로 152",)"
        R"("AAddress":"서울특별시 강남구 역삼동 737","AAddressDetail":"12층","APhoneNo":"050-7777-8888",)"
        R"("ATitle":"족발 대","AQuantity":1,"AAmount":35000,"APaymentType":1,"AMemo":"벨 누르지 마세요"}})");
    const auto logs = LogsOf(QStringLiteral("HALVO_DLL_NEWORDER"));
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].Message, QStringLiteral("Halvo dll service has been created new order"));
    // The relay's order number is allowed in the log, and it is how an entry can be matched to its
    // order.
    EXPECT_TRUE(logs[0].Data.contains(QStringLiteral("H-9001")));
    ExpectNoCustomerInLogs();
}

// A refusal because of a duplicated number still returns true: the caller asks whether the order
// exists, not whether this call made it. The second record stays empty with id 0, since no order
// was read into it.
TEST_F(HalvoOrderTest, ADuplicatedNumberMeansTheOrderExists)
{
    TOrder first;
    ASSERT_TRUE(Create(first, QStringLiteral("H-9002")).Exists);
    TOrder second;
    const TResult result = Create(second, QStringLiteral("H-9002"));
    EXPECT_TRUE(result.Exists);
    EXPECT_TRUE(result.Errors.HasCode(QStringLiteral("DUPLICATED_ID")));
    EXPECT_EQ(second.GetOrderId(), 0);
    const auto logs = LogsOf(QStringLiteral("HALVO_DLL_NEWORDER_FAILED"));
    ASSERT_EQ(logs.size(), 1u);
    // The text differs from that of other failures by one character: a full stop before "code"
    // here, a comma there.
    EXPECT_TRUE(logs[0].Message.startsWith(QStringLiteral(
        "creating new order from Halvo dll service was failed. code: DUPLICATED_ID, message: ")));
    // A warning and not an error, because the order is already there and nothing was lost.
    EXPECT_EQ(logs[0].Level, TLogLevel::llWarn);
    ExpectNoCustomerInLogs();
}

TEST_F(HalvoOrderTest, AnUnreadableSuccessKeepsTheOrderIdAndNeverAsksForAnotherOrder)
{
    // The id can be read but the deliveries cannot. The order was created all the same, so the
    // call has to return true and keep 6500; reporting no order would invite a second creation.
    AnswerNext("createHalvoOrder", {{"orderId", 6500}, {"deliveries", "not a list"}});
    TOrder order;
    const TResult result = Create(order, QStringLiteral("H-9003"));
    EXPECT_TRUE(result.Exists);
    EXPECT_TRUE(result.Errors.HasCode(QStringLiteral("CLIENT_EXCEPTION")));
    EXPECT_EQ(order.GetOrderId(), 6500);
    const auto logs = LogsOf(QStringLiteral("MODEL_GQL_ERROR"));
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(logs[0].Message.startsWith(
        QStringLiteral("Exception occurred at TOrder.CreateHalvoOrder : ")));
    ExpectNoCustomerInLogs();
}

// The created order's reply holds an id the record refuses (a fraction, a negative number, one
// far beyond what a double holds exactly, 0, null, none at all): the order exists, but its id
// stays unknown rather than become another order's (or the order 0).
TEST_F(HalvoOrderTest, AnIdThatIsNoIdIsNeverKeptForTheCreatedOrder)
{
    using json = nlohmann::ordered_json;
    // The first two values lie close to 5005, an order the server really has: rounding 5005.5 down
    // or dropping the minus sign would make the new record pass for that one.
    const std::vector<std::pair<const char *, json>> cases = {
        {"a fraction", {{"orderId", 5005.5}}},
        {"negative", {{"orderId", -5005}}},
        {"beyond a double's whole numbers", {{"orderId", 1e300}}},
        {"zero", {{"orderId", 0}, {"status", "CREATED"}}},
        {"null", {{"orderId", nullptr}, {"status", "CREATED"}}},
        {"missing", {{"status", "CREATED"}}},
    };
    // Every case gets a relay number of its own, from H-9010 on, so none can be taken for a repeat
    // of an earlier one.
    int number = 9010;
    for (const auto &[name, reply] : cases) {
        SCOPED_TRACE(name);
        AnswerNext("createHalvoOrder", reply);
        TOrder order;
        const TResult result = Create(order, QStringLiteral("H-%1").arg(number++));
        // The reply was an object, so an order exists, even when the object has no orderId at all.
        // The error code tells that it could not be read.
        EXPECT_TRUE(result.Exists);
        EXPECT_TRUE(result.Errors.HasCode(QStringLiteral("CLIENT_EXCEPTION")));
        EXPECT_EQ(order.GetOrderId(), 0);
    }
}

// A success reply that holds no order (the result null, or not an object) tells of none
// created: no order, as for any failure, so that the store sees it and the app may send it again.
TEST_F(HalvoOrderTest, AReplyWithoutAnOrderIsNoOrder)
{
    // What counts is the kind of value: a list is refused even though it holds an order with an
    // id, and a bare number is not taken for one.
    const std::vector<std::pair<const char *, nlohmann::ordered_json>> cases = {
        {"null", nullptr},
        {"a list", nlohmann::ordered_json::array({{{"orderId", 6600}}})},
        {"a number", 6600},
    };
    int number = 9020;
    for (const auto &[name, result] : cases) {
        SCOPED_TRACE(name);
        // Log entries pile up over the cases, so the count is taken before the call and one more
        // is expected after it.
        const std::size_t failedBefore = LogsOf(QStringLiteral("HALVO_DLL_NEWORDER_FAILED")).size();
        AnswerNext("createHalvoOrder", result);
        TOrder order;
        const TResult created = Create(order, QStringLiteral("H-%1").arg(number++));
        EXPECT_FALSE(created.Exists);
        EXPECT_TRUE(created.Errors.HasCode(QStringLiteral("CLIENT_EXCEPTION")));
        EXPECT_EQ(order.GetOrderId(), 0);
        const auto failed = LogsOf(QStringLiteral("HALVO_DLL_NEWORDER_FAILED"));
        ASSERT_EQ(failed.size(), failedBefore + 1);
        // An error this time, unlike the warning for a duplicated number, because no order exists.
        EXPECT_EQ(failed.back().Level, TLogLevel::llError);
    }
    EXPECT_TRUE(LogsOf(QStringLiteral("HALVO_DLL_NEWORDER")).empty());
}

TEST_F(HalvoOrderTest, AnyOtherFailureIsAnErrorAndNoOrder)
{
    // Both sides give up the session: the user is logged out here and the server's tokens expire,
    // so the request cannot be authorised.
    CurrentUser()->ForceLogout();
    Server->Control("expireTokens");
    TOrder order;
    order.CaptureGuiState();
    QString content;
    TGqlErrors errors;
    // Called directly on the test's own thread, without the worker. The empty arguments do not
    // matter, since the call is expected to fail for want of a login.
    const bool exists = order.CreateHalvoOrder(kStoreId, QStringLiteral("H-9004"), {}, {}, {}, {},
                                               {}, {}, {}, 1, 1, 1, {}, content, errors);
    EXPECT_FALSE(exists);
    const auto logs = LogsOf(QStringLiteral("HALVO_DLL_NEWORDER_FAILED"));
    ASSERT_EQ(logs.size(), 1u);
    // The code itself is not compared, only the text before it, which has a comma where the
    // duplicate's message has a full stop.
    EXPECT_TRUE(logs[0].Message.startsWith(
        QStringLiteral("creating new order from Halvo dll service was failed, code: ")));
    EXPECT_EQ(logs[0].Level, TLogLevel::llError);
}

} // namespace
