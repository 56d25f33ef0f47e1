// The modify page's saves of an order, its change history and the orders download, against the
// stand-in: the exact variables each sends, the record as the server returns it, refusals.

#include "UDownloadOrders.h"
#include "UOrderHistories.h"
#include "support/OrdersTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace orders_test;

class OrderUpdatesTest : public OrdersServerTest
{
};

// The two phones are set to different numbers, so the expected text can match only if
// receiverPhone is filled from the orderer's phone. With equal numbers, a save that sent each
// field on its own would pass too.
TEST_F(OrderUpdatesTest, APhoneUpdateSendsTheOrderersPhoneTwiceAndReadsTheReply)
{
    auto order = ReadOrder(5003);
    order->SetOrdererPhone(QStringLiteral("010-9999-8888"));
    order->SetReceiverPhone(QStringLiteral("010-0000-0000")); // never sent
    // A fresh probe for every request in these tests: its counts are compared with exactly 1, so
    // they must stand for this request alone.
    TProbe probe;
    order->UpdateOrderPhoneInfoAsync(kStoreId, probe.OnCompleted(), probe.OnError());
    // ASSERT ends the test when the request did not finish, since the checks below read its
    // outcome and the variables it sent.
    ASSERT_TRUE(probe.Wait());
    ASSERT_EQ(probe.Completions, 1) << probe.FirstCode().toStdString();
    // The variables are compared as one whole text, so the order of the keys counts and any key
    // added to or dropped from the save fails here.
    EXPECT_EQ(
        OnlyVariablesText("updateOrderPhoneInfo"),
        R"({"conditions":{"storeId":101,"orderId":5003},"data":{"ordererPhone":"010-9999-8888","receiverPhone":"010-9999-8888"}})");
    // The record holds the order as the server returned it.
    EXPECT_EQ(order->GetReceiverPhone(), QStringLiteral("010-9999-8888"));
    // Two setters ran before the save, yet the record counts as unedited once the reply has been
    // read into it.
    EXPECT_FALSE(order->Edited());
    // The order the server keeps is checked apart from the record, so a record that merely kept
    // its own values would not be enough.
    EXPECT_EQ(ServerOrder(5003)["receiverPhone"], "010-9999-8888");
}

// Two orders go through the same save: the first expects the whole text without dropAddressInfo,
// the second expects that key to be there.
TEST_F(OrderUpdatesTest, ADropUpdateSendsTheStructuredAddressOnlyWhenTheRecordHoldsOne)
{
    auto order = ReadOrder(5003); // no structured address
    // Only the road address changes. The jibun address and the detail in the expected text come
    // from the order as it was read: the save sends all three parts, not just the edited one.
    order->SetDropRoadAddress(QStringLiteral("서울특별시 강남구 테헤란로 1"));
    TProbe plain;
    order->UpdateOrderDropInfoAsync(kStoreId, plain.OnCompleted(), plain.OnError());
    ASSERT_TRUE(plain.Wait());
    ASSERT_EQ(plain.Completions, 1) << plain.FirstCode().toStdString();
    EXPECT_EQ(
        OnlyVariablesText("updateOrderDropInfo"),
        R"({"conditions":{"storeId":101,"orderId":5003},"data":{"dropJibunAddress":"서울특별시 강남구 삼성동 1","dropRoadAddress":"서울특별시 강남구 테헤란로 1","dropAddressDetail":"101호"}})");

    auto withAddress = ReadOrder(5001); // carries one
    TProbe structured;
    withAddress->UpdateOrderDropInfoAsync(kStoreId, structured.OnCompleted(), structured.OnError());
    ASSERT_TRUE(structured.Wait());
    ASSERT_EQ(structured.Completions, 1) << structured.FirstCode().toStdString();
    // Two saves of this operation have been sent by now, so the last one's variables are taken.
    const std::string text = VariablesTexts("updateOrderDropInfo").back();
    // Only the start of the structured address is looked for. The fragment stops after siDo
    // without a closing brace, so further address keys may follow it.
    EXPECT_NE(
        text.find(
            R"("dropAddressInfo":{"location":{"latitude":"37.500622","longitude":"127.036456"},"siDo":"서울특별시")"),
        std::string::npos)
        << text;
}

// The amounts fit together: 20000 in total less 2000 prepaid leaves 18000 to pay, all by card, so
// cash goes out as 0. With the method set to none the data has no key for a prepaid method, but
// prepaidPrice is still sent.
TEST_F(OrderUpdatesTest, APaymentUpdateWithoutAPrepaidMethodStillSendsThePrepaidPrice)
{
    auto order = ReadOrder(5003);
    // The list is emptied first because the expected text holds exactly one product.
    order->OrderProducts().ClearList();
    // One call yields a whole product line: the price serves as both unit and total price, with
    // quantity 1, type TEMPORARY, store product id 0 and an empty option list.
    order->OrderProducts().AddPsuedoProduct(5003, QStringLiteral("메뉴"), 20000);
    order->SetPrepaidMethod(TOrdersPrepaidMethod::opmNone);
    order->SetTotalPayPrice(20000);
    order->SetPrepaidPrice(2000);
    order->SetActualPayPrice(18000);
    order->SetPaymentCardPrice(18000);
    TProbe probe;
    order->UpdateOrderPaymentInfoAsync(kStoreId, probe.OnCompleted(), probe.OnError());
    ASSERT_TRUE(probe.Wait());
    ASSERT_EQ(probe.Completions, 1) << probe.FirstCode().toStdString();
    EXPECT_EQ(
        OnlyVariablesText("updateOrderPaymentInfo"),
        R"({"conditions":{"storeId":101,"orderId":5003},"data":{"orderProducts":[{"name":"메뉴","totalPrice":20000,"unitPrice":20000,"quantity":1,"type":"TEMPORARY","storeProductId":0,"orderProductOptions":[]}],"totalPayPrice":20000,"prepaidPrice":2000,"actualPayPrice":18000,"paymentCashPrice":0,"paymentCardPrice":18000,"taxFreePayPrice":0,"isUntact":false}})");
    // Still one product after the reply: its products replace those in the record. Were they
    // appended, there would be two.
    EXPECT_EQ(order->OrderProducts().Count(), 1);
    EXPECT_EQ(order->GetPrepaidPrice(), 2000);
}

TEST_F(OrderUpdatesTest, TimeUpdatesSendTheirArgumentsNotTheRecords)
{
    auto order = ReadOrder(5003);
    // The record gets 9:00 while the call below passes 12:30, so the text sent shows which of the
    // two was used.
    order->SetPickupWishAt(At(2030, 1, 1, 9, 0));
    TProbe pickup;
    order->UpdateOrderPickupWishAtAsync(kStoreId, At(2030, 1, 1, 12, 30), pickup.OnCompleted(),
                                        pickup.OnError());
    ASSERT_TRUE(pickup.Wait());
    ASSERT_EQ(pickup.Completions, 1) << pickup.FirstCode().toStdString();
    EXPECT_EQ(OnlyVariablesText("updateOrderPickupWishAt"),
              R"({"conditions":{"storeId":101,"orderId":5003},"data":{"pickupWishAt":)"
                  + std::to_string(UnixMs(At(2030, 1, 1, 12, 30))) + "}}");
    // The record ends with the 12:30 that was sent; the 9:00 set before the save is gone.
    EXPECT_EQ(order->GetPickupWishAt(), At(2030, 1, 1, 12, 30));

    // The promised drop time names its order itself and reads nothing of the record.
    TProbe drop;
    // The record is order 5003 but the id passed is 5004, and 5004 is what the conditions must
    // name.
    order->UpdateOrderStoreDropExpectedAtAsync(kStoreId, 5004, At(2030, 1, 1, 13, 0),
                                               drop.OnCompleted(), drop.OnError());
    ASSERT_TRUE(drop.Wait());
    ASSERT_EQ(drop.Completions, 1) << drop.FirstCode().toStdString();
    EXPECT_EQ(OnlyVariablesText("updateOrderStoreDropExpectedAt"),
              R"({"conditions":{"storeId":101,"orderId":5004},"data":{"storeDropExpectedAt":)"
                  + std::to_string(UnixMs(At(2030, 1, 1, 13, 0))) + "}}");
    // Read as a double, the value compares whether the server's JSON holds it as a whole or a
    // floating number. Milliseconds of the year 2030 are about 1.9e12, far below 2^53, so a double
    // holds them exactly.
    EXPECT_EQ(ServerOrder(5004)["storeDropExpectedAt"].get<double>(),
              static_cast<double>(UnixMs(At(2030, 1, 1, 13, 0))));
}

TEST_F(OrderUpdatesTest, ARefusedUpdateReadsTheServersOrderAndNamesTheReason)
{
    auto order = ReadOrder(5011); // finished
    order->SetStoreOrderMemo(QStringLiteral("늦은 메모"));
    TProbe probe;
    order->UpdateOrderStoreOrderMemoAsync(kStoreId, probe.OnCompleted(), probe.OnError());
    ASSERT_TRUE(probe.Wait());
    ASSERT_EQ(probe.Errors, 1);
    // The category names the operation that failed; the reason, INVALID_STATUS, stands in the
    // error list.
    EXPECT_EQ(probe.FirstCategory(), QStringLiteral("UPDATE_ORDER_INFO_FAILED"));
    EXPECT_EQ(FirstErrorCode(probe.ErrorList), QStringLiteral("INVALID_STATUS"));
    // The edit is overwritten by the order the refusal carried.
    EXPECT_EQ(order->GetStoreOrderMemo(), QString());
    // One refusal leaves exactly one log entry.
    EXPECT_EQ(LogsOf(QStringLiteral("GQL_REQUEST_ERROR")).size(), 1u);
}

TEST_F(OrderUpdatesTest, AReplyWithoutIsSuccessFailsWithTheModulesErrorsAndNoFirstError)
{
    auto order = ReadOrder(5003);
    // The next reply to this operation is replaced by one that has a null order and no isSuccess
    // key at all.
    AnswerNext("updateOrderStoreOrderMemo", json{{"order", nullptr}});
    TProbe probe;
    order->UpdateOrderStoreOrderMemoAsync(kStoreId, probe.OnCompleted(), probe.OnError());
    ASSERT_TRUE(probe.Wait());
    ASSERT_EQ(probe.Errors, 1);
    // The error callback ran although the list is empty, so an empty list must not be taken for
    // success.
    EXPECT_TRUE(probe.ErrorList.IsEmpty());
    // What the modify page reads first: no error, no crash.
    EXPECT_EQ(FirstErrorCode(probe.ErrorList), QString());
}

// ---------------------------------------------------------------------------------------------
// Change histories

class OrderHistoriesTest : public OrdersServerTest
{
};

TEST_F(OrderHistoriesTest, SnapshotsKeepQuotesBackslashesLineBreaksAndEscapes)
{
    TOrderHistoryList histories;
    TProbe probe;
    histories.ReadOrderHistoriesAsync(kStoreId, 5003, probe.OnCompleted(), probe.OnError());
    ASSERT_TRUE(probe.Wait());
    ASSERT_EQ(probe.Completions, 1) << probe.FirstCode().toStdString();
    EXPECT_EQ(OnlyVariablesText("orderChangeHistories"),
              R"({"conditions":{"storeId":101,"orderId":5003}})");
    ASSERT_EQ(histories.Count(), 3);

    // Newest first.
    EXPECT_EQ(histories[0]->GetEventName(), TOrderChangeHistoryEventName::ochenChargeInfo);
    // An event name that matches none of the known spellings becomes ochenNone; the entry itself
    // stays in the list.
    EXPECT_EQ(histories[1]->GetEventName(), TOrderChangeHistoryEventName::ochenNone); // lower case
    EXPECT_EQ(histories[1]->GetEditorType(), TOrderHistoryEditorType::ohetNone);
    const TOrderHistory *memo = histories[2];
    EXPECT_EQ(memo->GetEventName(), TOrderChangeHistoryEventName::ochenMemoInfo);
    EXPECT_EQ(memo->GetEditorType(), TOrderHistoryEditorType::ohetStoreUser);
    EXPECT_EQ(memo->Before().GetStoreOrderMemo(), QStringLiteral("단골"));
    // The expected memo holds real quotes, a single backslash and a real line break, not their
    // escapes. Its last character takes four UTF-8 bytes, so a QString holds it as a surrogate
    // pair.
    EXPECT_EQ(memo->After().GetStoreOrderMemo(),
              QStringLiteral("문 앞 \"조용히\" 두고 C:\\벨 금지\n두 번째 줄 é ")
                  + QString::fromUtf8("\xF0\x9F\x8D\x97"));

    // Extra charges given as a number or as a text.
    const TOrderHistory *charge = histories[0];
    EXPECT_EQ(charge->GetDeliveryId(), 8101);
    EXPECT_EQ(charge->After().GetMaintenanceFee(), 150);
    ASSERT_EQ(charge->After().ExtraCharges().size(), 2);
    EXPECT_EQ(charge->After().ExtraCharges()[0].ChargeType, QStringLiteral("WEATHER"));
    EXPECT_EQ(charge->After().ExtraCharges()[0].Charge, 500);
    EXPECT_EQ(charge->After().ExtraCharges()[1].Charge, 300);
    EXPECT_TRUE(charge->Before().ExtraCharges().isEmpty());
    // A null snapshot stays empty.
    EXPECT_EQ(histories[1]->Before().GetStoreOrderMemo(), QString());
}

TEST_F(OrderHistoriesTest, AnUpdateShowsInTheHistoryWithItsEscapesIntact)
{
    auto order = ReadOrder(5004);
    // Real control characters stand beside text that only looks like an escape: a backslash
    // followed by n, and a backslash followed by u0041. Unescaping once too often would turn these
    // into a line break and the letter A.
    const QString memo = QStringLiteral("say \"hi\"\\n not a break\t탭\r\n끝 \\u0041");
    order->SetStoreOrderMemo(memo);
    TProbe update;
    order->UpdateOrderStoreOrderMemoAsync(kStoreId, update.OnCompleted(), update.OnError());
    ASSERT_TRUE(update.Wait());
    ASSERT_EQ(update.Completions, 1) << update.FirstCode().toStdString();
    EXPECT_EQ(order->GetStoreOrderMemo(), memo);

    TOrderHistoryList histories;
    TProbe read;
    histories.ReadOrderHistoriesAsync(kStoreId, 5004, read.OnCompleted(), read.OnError());
    ASSERT_TRUE(read.Wait());
    ASSERT_EQ(read.Completions, 1) << read.FirstCode().toStdString();
    // The save above made the only entry, so index 0 is that change.
    ASSERT_EQ(histories.Count(), 1);
    EXPECT_EQ(histories[0]->After().GetStoreOrderMemo(), memo);
    EXPECT_EQ(histories[0]->Before().GetStoreOrderMemo(), QString());
}

TEST_F(OrderHistoriesTest, AnUnreadableSnapshotEmptiesTheListAndReportsAClientException)
{
    TOrderHistoryList histories;
    TProbe first;
    // A good read fills the list with three entries first, so the count of 0 at the end shows that
    // the failed read emptied it.
    histories.ReadOrderHistoriesAsync(kStoreId, 5003, first.OnCompleted(), first.OnError());
    ASSERT_TRUE(first.Wait());
    ASSERT_EQ(histories.Count(), 3);

    // The reply itself is well-formed JSON. Only the text inside before is cut off in the middle
    // of a string, so the failure comes from reading the snapshot.
    AnswerNext("orderChangeHistories",
               json::array({json{{"eventName", "CHANGE_MEMO_INFO"},
                                 {"orderId", 5003},
                                 {"createdAt", 1},
                                 {"before", "{\"storeOrderMemo\": \"cut"}}}));
    TProbe broken;
    histories.ReadOrderHistoriesAsync(kStoreId, 5003, broken.OnCompleted(), broken.OnError());
    ASSERT_TRUE(broken.Wait());
    ASSERT_EQ(broken.Errors, 1);
    EXPECT_EQ(broken.FirstCode(), QStringLiteral("CLIENT_EXCEPTION"));
    EXPECT_EQ(histories.Count(), 0);
    // The failure is logged once, under another name than a refusal by the server.
    EXPECT_EQ(LogsOf(QStringLiteral("MODEL_GQL_ERROR")).size(), 1u);
}

TEST(OrderHistoryRecordTest, AnEntryWhoseOwnFieldsFailReadsNoSnapshot)
{
    TOrderHistory entry;
    // A snapshot that is not a string fails the entry; the later snapshot is then not read.
    EXPECT_FALSE(entry.FromJson(json{{"eventName", "CHANGE_MEMO_INFO"},
                                     {"before", json{{"storeOrderMemo", "object"}}},
                                     {"after", "{\"storeOrderMemo\":\"after\"}"}}));
    EXPECT_EQ(entry.After().GetStoreOrderMemo(), QString());
    // A charge may come as text, but the text must be a number: "many" fails the whole item.
    TOrderHistoryItem item;
    EXPECT_FALSE(
        item.FromJson(json("{\"extraCharges\":[{\"type\":\"AREA\",\"charge\":\"many\"}]}")));
}

// A snapshot is text of the server's inside the reply: its numbers are read as written too, a
// number in a text field as it stands and an amount whose written number has a fraction refused.
TEST(OrderHistoryRecordTest, ASnapshotKeepsItsNumbersAsWritten)
{
    TOrderHistoryItem item;
    ASSERT_TRUE(item.FromJson(json(R"({"storeOrderMemo":1.50,"ordererOrderMemo":1e2})")));
    // Passed through a double, 1.50 would come back as 1.5 and 1e2 as 100.
    EXPECT_EQ(item.GetStoreOrderMemo(), QStringLiteral("1.50"));
    EXPECT_EQ(item.GetOrdererOrderMemo(), QStringLiteral("1e2"));
    // The nearest double to this amount is exactly 15000, so the fraction shows only in the number
    // as written.
    EXPECT_FALSE(item.FromJson(json(R"({"totalPayPrice":15000.0000000000000001})")));
}

// ---------------------------------------------------------------------------------------------
// Downloads

class OrderDownloadTest : public OrdersServerTest
{
};

TEST_F(OrderDownloadTest, TheFiltersSentAndTheFileNameRead)
{
    TDownloadOrder download;
    // The handle is the caller's own mark: it appears nowhere in the variables, outlives the reply
    // and goes back to 0 with Clear.
    download.SetRequestedHandle(42);
    TProbe probe;
    // The statuses are passed as canceled, finished but sent as FINISHED, CANCELED, so the
    // caller's order does not count. The false beside createdAt becomes DESC, and the two none
    // values leave out the payment and delivery filters.
    download.DownloadOrdersAsync(
        kStoreId, {TOrdersStatus::osCanceled, TOrdersStatus::osFinished}, At(2024, 1, 1, 0, 0),
        At(2024, 1, 31, 23, 59), TPaymentType::pytNone, TDeliveriesDeliveryType::ddtNone,
        {QStringLiteral("createdAt")}, {false}, probe.OnCompleted(), probe.OnError());
    ASSERT_TRUE(probe.Wait());
    ASSERT_EQ(probe.Completions, 1) << probe.FirstCode().toStdString();
    const std::string from = std::to_string(UnixMs(At(2024, 1, 1, 0, 0)));
    const std::string to = std::to_string(UnixMs(At(2024, 1, 31, 23, 59)));
    EXPECT_EQ(
        OnlyVariablesText("downloadOrders"),
        R"({"conditions":{"orderStatus":["FINISHED","CANCELED"],"storeId":101,"createdAt":{"startAt":)"
            + from + R"(,"endAt":)" + to + R"(},"orderOption":["createdAt","DESC"]}})");
    EXPECT_EQ(download.GetDownloadFileName().toStdString(),
              "orders-101-FINISHED-CANCELED-" + from + "-" + to + ".xlsx");
    EXPECT_EQ(download.RequestedHandle(), 42u);

    TProbe filtered;
    // The reverse case: without statuses and sort fields their keys are missing, while pytComplex
    // is sent as MIXED_PAYMENT and ddtSelf as SELF.
    download.DownloadOrdersAsync(kStoreId, {}, At(2024, 1, 1, 0, 0), At(2024, 1, 2, 0, 0),
                                 TPaymentType::pytComplex, TDeliveriesDeliveryType::ddtSelf, {}, {},
                                 filtered.OnCompleted(), filtered.OnError());
    ASSERT_TRUE(filtered.Wait());
    EXPECT_EQ(VariablesTexts("downloadOrders").back(),
              R"({"conditions":{"storeId":101,"createdAt":{"startAt":)"
                  + std::to_string(UnixMs(At(2024, 1, 1, 0, 0))) + R"(,"endAt":)"
                  + std::to_string(UnixMs(At(2024, 1, 2, 0, 0)))
                  + R"(},"deliveryType":"SELF","paymentMethod":"MIXED_PAYMENT"}})");

    download.Clear();
    EXPECT_EQ(download.RequestedHandle(), 0u);
    EXPECT_EQ(download.GetDownloadFileName(), QString());
}

} // namespace
