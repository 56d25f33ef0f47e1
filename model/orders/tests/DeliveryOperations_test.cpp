/*
 * Runs the asynchronous delivery operations against a test server and checks three things for
 * each: the variables sent, what the reply does to the object, and which errors and log lines come
 * out. A test may first queue or hold a reply, then starts the operation with the callbacks of a
 * TProbe, and waits on that probe before it looks at any result. Sent variables are mostly
 * compared as exact text, so a renamed, reordered or additional member fails a test. Refusals
 * differ between operations in what they accept as success and in what they log, and the tests pin
 * those differences down.
 */
#include "UOrders.h"
#include "support/OrdersTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace orders_test;

class DeliveryOperationsTest : public OrdersServerTest
{
};

TEST_F(DeliveryOperationsTest, ReadingADeliveryReplacesOrMerges)
{
    auto delivery = ReadDelivery(7005);
    // Taken before the second read, while a single delivery request has been sent; tests that send
    // more look at the last of VariablesTexts.
    EXPECT_EQ(OnlyVariablesText("delivery"), R"({"conditions":{"deliveryId":7005,"storeId":101}})");
    EXPECT_EQ(delivery->DeliveryMessages().Count(), 1);
    AnswerNext("delivery", {{"deliveryId", 7005}, {"status", "ARRIVED"}});
    TProbe merge;
    // The true asks for a merge: the reply holds just the id and the status, so the messages and
    // the driver's name from the first read have to survive it.
    delivery->ReadDeliveryAsync(7005, kStoreId, true, merge.OnCompleted(), merge.OnError());
    ASSERT_TRUE(merge.Wait());
    EXPECT_EQ(delivery->GetStatus(), TDeliveriesStatus::dsArrived);
    EXPECT_EQ(delivery->DeliveryMessages().Count(), 1);
    EXPECT_EQ(delivery->GetDriverName(), QStringLiteral("박라이더"));
}

struct TRequestCase
{
    const char *Name;
    const char *Reply;
    bool Completes;
    // An empty string differs from null: it expects one error whose category is empty.
    const char *Category; // of the single error; nullptr: no error
    const char *Code;
    // Whether the reply's delivery, id 8100, ends up in the object. This does not follow from
    // success, since a refusal can carry a delivery too.
    bool DeliveryRead;
    const char *Log;
};

// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const TRequestCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

// Derives from the server fixture, so every case runs as a separate test with a fresh fixture
// object.
class RequestRuleTest : public DeliveryOperationsTest,
                        public ::testing::WithParamInterface<TRequestCase>
{
};

TEST_P(RequestRuleTest, JudgesTheRequestReply)
{
    const TRequestCase &c = GetParam();
    // Has to be queued before the call, which takes the next answer for this operation.
    AnswerNext("requestDelivery", json::parse(c.Reply));
    TDelivery delivery;
    TProbe probe;
    delivery.RequestDeliveryAsync(kStoreId, 5003, TDeliveriesDeliveryType::ddtSelf,
                                  At(2030, 1, 1, 0, 0), true, true, probe.OnCompleted(),
                                  probe.OnError());
    ASSERT_TRUE(probe.Wait());
    EXPECT_EQ(probe.Completions == 1, c.Completes);
    if (c.Category != nullptr) {
        ASSERT_EQ(probe.ErrorList.Count(), 1);
        EXPECT_EQ(probe.FirstCategory(), QString::fromUtf8(c.Category));
        EXPECT_EQ(probe.FirstCode(), QString::fromUtf8(c.Code));
    } else {
        EXPECT_EQ(probe.ErrorList.Count(), 0);
    }
    EXPECT_EQ(delivery.GetDeliveryId() == 8100, c.DeliveryRead);
    const auto logs = LogsOf(QStringLiteral("GQL_REQUEST_ERROR"));
    if (c.Log != nullptr) {
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(logs[0].Message, QString::fromUtf8(c.Log));
    } else {
        EXPECT_TRUE(logs.empty());
    }
    // The same text is expected in all cases, because they differ in the reply alone. The member
    // order and the absence of further members are checked with it.
    EXPECT_EQ(OnlyVariablesText("requestDelivery"),
              R"({"conditions":{"storeId":101,"orderId":5003,"deliveryType":"SELF","pickupWishAt":)"
                  + std::to_string(UnixMs(At(2030, 1, 1, 0, 0)))
                  + R"(,"isUntact":true,"isManual":true}})");
}

// The text "TRUE" passes for success, and a missing isSuccess with a reason is a refusal. A null
// delivery is judged by the outcome: with success it makes the reply unreadable and gives
// CLIENT_EXCEPTION, with a refusal it is ignored and the reason stands. Leaving the delivery out
// altogether does not disturb a success.
INSTANTIATE_TEST_SUITE_P(
    Replies, RequestRuleTest,
    ::testing::Values(
        TRequestCase{"UpperCaseTrue",
                     R"({"isSuccess":"TRUE","delivery":{"deliveryId":8100,"status":"ACCEPTED"}})",
                     true, nullptr, nullptr, true, nullptr},
        TRequestCase{"TrueWithoutDelivery", R"({"isSuccess":true})", true, nullptr, nullptr, false,
                     nullptr},
        TRequestCase{"TrueWithNullDeliveryIsUnreadable", R"({"isSuccess":true,"delivery":null})",
                     false, "", "CLIENT_EXCEPTION", false, nullptr},
        TRequestCase{"NoIsSuccessButAReason", R"({"reason":"NOT_FOUND_RESOURCE"})", false,
                     "REQUEST_DELIVERY_REJECTED", "NOT_FOUND_RESOURCE", false,
                     "error occured from GraphQL query.NOT_FOUND_RESOURCE"},
        TRequestCase{"RefusalWithNullDelivery",
                     R"({"isSuccess":false,"reason":"BUSY","delivery":null})", false,
                     "REQUEST_DELIVERY_REJECTED", "BUSY", false,
                     "error occured from GraphQL query.BUSY"},
        TRequestCase{
            "RefusalWithADelivery",
            R"({"isSuccess":false,"reason":"BUSY","delivery":{"deliveryId":8100,"status":"REJECTED"}})",
            false, "REQUEST_DELIVERY_REJECTED", "BUSY", true,
            "error occured from GraphQL query.BUSY"}),
    [](const ::testing::TestParamInfo<TRequestCase> &AInfo) {
        // GoogleTest allows only letters, digits and underscores in these names and needs them
        // unique, so a new case must have such a Name.
        return std::string(AInfo.param.Name);
    });

TEST_F(DeliveryOperationsTest, RequestAgainAndAddAnotherDelivery)
{
    TDelivery again;
    TProbe reRequest;
    again.ReRequestDeliveryAsync(kStoreId, 5015, 7015, TDeliveriesDeliveryType::ddtAgency,
                                 At(2030, 1, 1, 0, 0), false, false, reRequest.OnCompleted(),
                                 reRequest.OnError());
    ASSERT_TRUE(reRequest.Wait());
    EXPECT_EQ(reRequest.Completions, 1);
    // Compared with a first request, this one names the delivery being requested again and sends
    // no isManual.
    EXPECT_EQ(
        OnlyVariablesText("reRequestDelivery"),
        R"({"conditions":{"storeId":101,"orderId":5015,"deliveryId":7015,"deliveryType":"AGENCY","pickupWishAt":)"
            + std::to_string(UnixMs(At(2030, 1, 1, 0, 0))) + R"(,"isUntact":false}})");
    EXPECT_EQ(again.GetStatus(), TDeliveriesStatus::dsAccepted);

    TDelivery addition;
    TProbe add;
    // datNone goes out as an empty additionType, whereas the dsNone of a status update is left out
    // of its input.
    addition.RequestDeliveryAdditionAsync(
        kStoreId, 5005, At(2030, 1, 1, 0, 0), TDeliveriesAdditionType::datNone,
        QStringLiteral("빠진 음료"), add.OnCompleted(), add.OnError());
    ASSERT_TRUE(add.Wait());
    EXPECT_EQ(add.Completions, 1);
    EXPECT_EQ(OnlyVariablesText("requestDeliveryAddition"),
              R"({"conditions":{"storeId":101,"orderId":5005,"pickupWishAt":)"
                  + std::to_string(UnixMs(At(2030, 1, 1, 0, 0)))
                  + R"(,"additionType":"","additionReason":"빠진 음료"}})");
    // The request named just the order, so the parent's id comes from the reply.
    EXPECT_EQ(addition.GetParentDeliveryId(), 7005);

    AnswerNext("requestDeliveryAddition", {{"isSuccess", false}, {"reason", "OVER_LIMIT"}});
    TProbe refused;
    addition.RequestDeliveryAdditionAsync(kStoreId, 5005, At(2030, 1, 1, 0, 0),
                                          TDeliveriesAdditionType::datEtc, QString(),
                                          refused.OnCompleted(), refused.OnError());
    ASSERT_TRUE(refused.Wait());
    EXPECT_EQ(refused.FirstCode(), QStringLiteral("OVER_LIMIT"));
    // One line for the whole test: the two successful requests before the refusal logged none.
    ASSERT_EQ(LogsOf(QStringLiteral("GQL_REQUEST_ERROR")).size(), 1u);
    EXPECT_EQ(LogsOf(QStringLiteral("GQL_REQUEST_ERROR"))[0].Message,
              QStringLiteral("error occured from GraphQL query.EXTRA_CHARGE_NOT_ACCEPTED"));
}

TEST_F(DeliveryOperationsTest, CancellingSendsTheRecordsIdAndReadsTheRefusal)
{
    auto delivery = ReadDelivery(7004);
    TProbe cancel;
    // No delivery id is passed: the call sends the one the object holds, which is why the delivery
    // is read first.
    delivery->CancelDeliveryAsync(kStoreId, TDeliveriesCancelRequestType::dcrtCancelByStore,
                                  QStringLiteral("재료 소진"), cancel.OnCompleted(),
                                  cancel.OnError());
    ASSERT_TRUE(cancel.Wait());
    EXPECT_EQ(cancel.Completions, 1);
    EXPECT_EQ(
        OnlyVariablesText("cancelDelivery"),
        R"({"input":{"storeId":101,"deliveryId":7004,"cancelType":"CANCEL_BY_STORE","cancelReason":"재료 소진"}})");
    // The object itself shows the outcome, without another read.
    EXPECT_EQ(delivery->GetStatus(), TDeliveriesStatus::dsCanceled);

    auto picked = ReadDelivery(7006);
    TProbe refused;
    picked->CancelDeliveryAsync(kStoreId, TDeliveriesCancelRequestType::dcrtEtc, QString(),
                                refused.OnCompleted(), refused.OnError());
    ASSERT_TRUE(refused.Wait());
    EXPECT_EQ(refused.FirstCategory(), QStringLiteral("CANCEL_DELIVERY_REJECTED"));
    EXPECT_EQ(refused.FirstCode(), QStringLiteral("INVALID_STATUS"));

    // Without "isSuccess" the errors stay as delivered, whatever the reason says.
    AnswerNext("cancelDelivery", {{"reason", "NOT_FOUND_RESOURCE"}});
    TProbe shapeless;
    picked->CancelDeliveryAsync(kStoreId, TDeliveriesCancelRequestType::dcrtEtc, QString(),
                                shapeless.OnCompleted(), shapeless.OnError());
    ASSERT_TRUE(shapeless.Wait());
    // The error callback runs once, yet the parsed error list is empty. A delivery request treats
    // a reply of the same shape as a rejection with the reason as its code.
    EXPECT_EQ(shapeless.Errors, 1);
    EXPECT_EQ(shapeless.ErrorList.Count(), 0);
}

TEST_F(DeliveryOperationsTest, ASelfDeliveryMovesOnStatusByStatus)
{
    auto delivery = ReadDelivery(7007);
    TProbe next;
    // dsNone asks for the next step without naming it: the status is left out of the input and the
    // server chooses, here taking 7007 to pickup finished.
    delivery->UpdateDeliveryStatusAsync(kStoreId, TDeliveriesStatus::dsNone, next.OnCompleted(),
                                        next.OnError());
    ASSERT_TRUE(next.Wait());
    EXPECT_EQ(OnlyVariablesText("updateDeliveryStatus"),
              R"({"input":{"storeId":101,"deliveryId":7007}})");
    EXPECT_EQ(delivery->GetStatus(), TDeliveriesStatus::dsPickupFinished);
    TProbe drop;
    delivery->UpdateDeliveryStatusAsync(kStoreId, TDeliveriesStatus::dsDropFinished,
                                        drop.OnCompleted(), drop.OnError());
    ASSERT_TRUE(drop.Wait());
    EXPECT_EQ(VariablesTexts("updateDeliveryStatus").back(),
              R"({"input":{"storeId":101,"deliveryId":7007,"status":"DROP_FINISHED"}})");
    // Finishing the self delivery also finishes its order, which is checked on the server because
    // the delivery object does not hold it.
    EXPECT_EQ(ServerOrder(5007)["status"], "FINISHED");
}

// Both calls send just the store's id, so an empty delivery object is enough. The server remembers
// the acceptance: the rejection after it fails with INVALID_STATUS and has the status already
// reached, ACCEPTED, as its message.
TEST_F(DeliveryOperationsTest, ExtraChargeAnswers)
{
    TDelivery delivery;
    TProbe accept;
    delivery.AcceptExtraChargeAsync(kStoreId, accept.OnCompleted(), accept.OnError());
    ASSERT_TRUE(accept.Wait());
    EXPECT_EQ(accept.Completions, 1);
    EXPECT_EQ(OnlyVariablesText("acceptExtraCharge"), R"({"conditions":{"storeId":101}})");
    TProbe again;
    delivery.RejectExtraChargeAsync(kStoreId, again.OnCompleted(), again.OnError());
    ASSERT_TRUE(again.Wait());
    ASSERT_EQ(again.ErrorList.Count(), 1);
    EXPECT_TRUE(again.FirstCategory().isEmpty());
    EXPECT_EQ(again.FirstCode(), QStringLiteral("INVALID_STATUS"));
    EXPECT_EQ(again.ErrorList.GetError(0).Message, QStringLiteral("ACCEPTED"));
    AnswerNext("rejectExtraCharge",
               {{"isSuccess", false}, {"reason", "EXPIRED"}, {"status", "NONE"}});
    TProbe other;
    delivery.RejectExtraChargeAsync(kStoreId, other.OnCompleted(), other.OnError());
    ASSERT_TRUE(other.Wait());
    // For this pair of reason and status the error list is empty and the log line ends right after
    // its prefix, while the refusal before had its code in both.
    EXPECT_EQ(other.ErrorList.Count(), 0);
    const auto logs = LogsOf(QStringLiteral("GQL_REQUEST_ERROR"));
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].Message, QStringLiteral("error occured from GraphQL query.INVALID_STATUS"));
    EXPECT_EQ(logs[1].Message, QStringLiteral("error occured from GraphQL query."));
}

// The text "TRUE", which a delivery request takes for success, is a refusal here, and the reply's
// reason becomes the error code. This refusal also writes no GQL_REQUEST_ERROR line, unlike those
// of the delivery requests.
TEST_F(DeliveryOperationsTest, AMessageNeedsTheJsonTrue)
{
    TDeliveryMessage message;
    AnswerNext("sendDeliveryMessage", {{"isSuccess", "TRUE"}, {"reason", "NOT_ALLOCATED"}});
    TProbe probe;
    message.SendDeliveryMessageAsync(kStoreId, 7005, QStringLiteral("안녕하세요"),
                                     probe.OnCompleted(), probe.OnError());
    ASSERT_TRUE(probe.Wait());
    EXPECT_EQ(probe.FirstCategory(), QStringLiteral("RIDER_MESSAGE_SEND_FAILED"));
    EXPECT_EQ(probe.FirstCode(), QStringLiteral("NOT_ALLOCATED"));
    EXPECT_EQ(
        OnlyVariablesText("sendDeliveryMessage"),
        R"({"conditions":{"storeId":101,"deliveryId":7005},"data":{"message":"안녕하세요"}})");
    EXPECT_TRUE(LogsOf(QStringLiteral("GQL_REQUEST_ERROR")).empty());
}

TEST_F(DeliveryOperationsTest, TheQuoteReadsIntoTheDeliveryAndReportsWhyNot)
{
    TOrderDropAddress address;
    address.SetSiDo(QStringLiteral("서울특별시"));
    address.SetSiGunGu(QStringLiteral("강남구"));
    address.SetEupMyeonDong(QStringLiteral("역삼동"));
    address.SetLocation({37.5, 127.25});
    auto delivery = ReadDelivery(7005);
    TProbe possible;
    // The arguments are positional and many share a type. The five amounts are total, actual,
    // prepaid, cash and card; after the address come the manual flag, then the order id and
    // addition flag that form sameDeliveryAgencyInfo. Swapped neighbours would still compile, and
    // the sent text is what reveals them; for equal amounts, the different values in the next test
    // do.
    delivery->ReadDeliveryPossibleAsync(kStoreId, QStringLiteral("서울특별시 강남구 역삼동 737"),
                                        QStringLiteral("서울특별시 강남구 테헤란로 152"),
                                        QStringLiteral("12층"), 20000, 20000, 0, 20000, 0, false,
                                        true, At(2030, 1, 1, 12, 0), At(2030, 1, 1, 13, 0),
                                        QStringLiteral("marvento"), address, false, 5005, true,
                                        possible.OnCompleted(), possible.OnError());
    ASSERT_TRUE(possible.Wait());
    EXPECT_EQ(possible.Completions, 1);
    // Coordinates go out as strings, unset address parts as empty strings, and a false manual flag
    // not at all.
    EXPECT_EQ(
        OnlyVariablesText("deliveryPossible"),
        R"({"conditions":{"storeId":101,"orderAgencyId":"marvento","dropJibunAddress":"서울특별시 강남구 역삼동 737",)"
        R"("dropRoadAddress":"서울특별시 강남구 테헤란로 152","dropAddressDetail":"12층","totalPayPrice":20000,)"
        R"("actualPayPrice":20000,"prepaidPrice":0,"paymentCashPrice":20000,"paymentCardPrice":0,"isUntact":false,)"
        R"("isReservation":true,"pickupWishAt":)"
            + std::to_string(UnixMs(At(2030, 1, 1, 12, 0))) + R"(,"dropWishAt":)"
            + std::to_string(UnixMs(At(2030, 1, 1, 13, 0)))
            + R"(,"sameDeliveryAgencyInfo":{"orderId":5005,"isDeliveryAddition":true},"dropAddressInfo":{"location":)"
              R"({"latitude":"37.5","longitude":"127.25"},"siDo":"서울특별시","siGunGu":"강남구","eupMyeonDong":"역삼동",)"
              R"("ri":"","mainLandNumber":"","subLandNumber":"","roadName":"","mainBuildingNumber":"",)"
              R"("subBuildingNumber":"","buildingName":""}}})");
    EXPECT_EQ(delivery->GetTotalDeliveryPrice(), 4000);
    EXPECT_EQ(delivery->BasicDistanceCharge(), 4000);
    EXPECT_EQ(delivery->DeliveryMessages().Count(), 0); // a whole read: the lists start again

    TProbe impossible;
    // Zero or empty arguments drop their members: no wished drop time, no order id and an address
    // with nothing set. The manual flag is now true and therefore appears.
    delivery->ReadDeliveryPossibleAsync(kStoreId, QString(), QString(), QStringLiteral("12층"),
                                        9000, 9000, 0, 0, 0, false, false, At(2030, 1, 1, 12, 0), 0,
                                        QStringLiteral("marvento"), TOrderDropAddress(), true, 0,
                                        false, impossible.OnCompleted(), impossible.OnError());
    ASSERT_TRUE(impossible.Wait());
    ASSERT_EQ(impossible.Errors, 1);
    EXPECT_EQ(impossible.FirstCategory(), QStringLiteral("DELIVERY_NOT_POSSIBLE"));
    EXPECT_EQ(impossible.FirstCode(), QStringLiteral("INVALID_ADDRESS"));
    const std::string text = VariablesTexts("deliveryPossible").back();
    EXPECT_EQ(text.find("dropWishAt"), std::string::npos);
    EXPECT_EQ(text.find("sameDeliveryAgencyInfo"), std::string::npos);
    EXPECT_EQ(text.find("dropAddressInfo"), std::string::npos);
    EXPECT_NE(text.find(R"("isManual":true)"), std::string::npos);
    const auto logs = LogsOf(QStringLiteral("DELIVERY_NOT_POSSIBLE"));
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].Message, QStringLiteral("INVALID_ADDRESS"));
    // The address detail was part of the request and must not reach the log data.
    EXPECT_FALSE(logs[0].Data.contains(QStringLiteral("12층")));
}

TEST_F(DeliveryOperationsTest, TheQuoteSendsAmountsBeyondThirtyTwoBitsAsTheyAre)
{
    AnswerNext("deliveryPossible", {{"isPossible", true}});
    TDelivery delivery;
    TProbe quote;
    // Every amount is too large for a signed 32-bit integer and would change if narrowed on the
    // way to the JSON. Cut to 32 bits, 4294967296 would become 0, 2147483648 would turn negative,
    // and 4294972296 would come out as 5000, which looks like a real amount.
    delivery.ReadDeliveryPossibleAsync(kStoreId, QString(), QString(), QString(), 4294967296LL,
                                       3000000000LL, 2147483648LL, 4294972296LL, 6000000000LL,
                                       false, false, At(2030, 1, 1, 12, 0), 0,
                                       QStringLiteral("marvento"), TOrderDropAddress(), false, 0,
                                       false, quote.OnCompleted(), quote.OnError());
    ASSERT_TRUE(quote.Wait());
    EXPECT_EQ(quote.Completions, 1);
    const json sent = json::parse(OnlyVariablesText("deliveryPossible"));
    const json &conditions = sent.at("conditions");
    EXPECT_EQ(conditions.at("totalPayPrice"), 4294967296LL);
    EXPECT_EQ(conditions.at("actualPayPrice"), 3000000000LL);
    EXPECT_EQ(conditions.at("prepaidPrice"), 2147483648LL);
    EXPECT_EQ(conditions.at("paymentCashPrice"), 4294972296LL);
    EXPECT_EQ(conditions.at("paymentCardPrice"), 6000000000LL);
}

TEST_F(DeliveryOperationsTest, TheOrdersQuoteMarksAndClearsItsError)
{
    // One object goes through four reads, and each check depends on the state left before it: the
    // success must clear the mark set by the refusal, and the third reply must remove the charge
    // the second one brought.
    TPreDeliveryPossible quote;
    TProbe failed;
    quote.ReadPreDeliveryPossibleAsync(kStoreId, 5008, failed.OnCompleted(),
                                       failed.OnError()); // no address
    ASSERT_TRUE(failed.Wait());
    EXPECT_EQ(failed.Errors, 1);
    EXPECT_TRUE(quote.IsError());
    EXPECT_TRUE(failed.Content.contains(QStringLiteral("INVALID_ADDRESS")));
    EXPECT_EQ(OnlyVariablesText("preDeliveryPossible"),
              R"({"conditions":{"storeId":101,"orderId":5008}})");

    TProbe read;
    quote.ReadPreDeliveryPossibleAsync(kStoreId, 5001, read.OnCompleted(), read.OnError());
    ASSERT_TRUE(read.Wait());
    EXPECT_EQ(read.Completions, 1);
    EXPECT_FALSE(quote.IsError());
    EXPECT_EQ(quote.GetDeliveryAgencyId(), QStringLiteral("qorvan"));
    ASSERT_EQ(quote.ExtraCharges().Count(), 1);
    EXPECT_EQ(quote.ExtraCharges()[0]->GetChargeType(), TExtraChargeType::ectWeather);

    // The inner braces build an object and not an array, since they hold a single name and value
    // pair. Charges of that shape read as an empty list.
    AnswerNext("preDeliveryPossible", {{"isPossible", true}, {"extraCharges", {{"type", "AREA"}}}});
    TProbe objectCharges;
    quote.ReadPreDeliveryPossibleAsync(kStoreId, 5001, objectCharges.OnCompleted(),
                                       objectCharges.OnError());
    ASSERT_TRUE(objectCharges.Wait());
    EXPECT_EQ(quote.ExtraCharges().Count(), 0);

    // Without isPossible the reply cannot be judged: it becomes a client error, marks the quote
    // and writes a MODEL_GQL_ERROR line, which the plain refusal at the start did not.
    AnswerNext("preDeliveryPossible", {{"deliveryAgencyId", "x"}});
    TProbe shapeless;
    quote.ReadPreDeliveryPossibleAsync(kStoreId, 5001, shapeless.OnCompleted(),
                                       shapeless.OnError());
    ASSERT_TRUE(shapeless.Wait());
    EXPECT_EQ(shapeless.FirstCode(), QStringLiteral("CLIENT_EXCEPTION"));
    EXPECT_TRUE(quote.IsError());
    ASSERT_EQ(LogsOf(QStringLiteral("MODEL_GQL_ERROR")).size(), 1u);
    EXPECT_TRUE(LogsOf(QStringLiteral("MODEL_GQL_ERROR"))[0].Message.startsWith(QStringLiteral(
        "Exception occurred at UPreDeliveryPossible.ReadPreDeliveryPossibleAsync : ")));
}

// A quote answered after the answer of a later quote request changes neither the values nor the
// error mark: an old success must not clear the mark of a newer refusal, nor an old refusal mark
// a newer success.
TEST_F(DeliveryOperationsTest, AStaleQuoteLeavesTheErrorMarkAlone)
{
    struct TCase
    {
        const char *Name;
        double SlowOrderId; // answered last
        double QuickOrderId;
        bool IsError; // as the quick answer leaves it
    };
    const TCase cases[] = {
        {"AnOldSuccessAfterARefusal", 5001, 5008, true},
        {"AnOldRefusalAfterASuccess", 5008, 5001, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TPreDeliveryPossible quote;
        // The order matters: the hold is set before the slow request, and that request must be
        // held before the quick one is sent. Otherwise the quick one could be caught by the hold,
        // and the answers would not come in reverse.
        HoldNext("preDeliveryPossible");
        TProbe slow;
        quote.ReadPreDeliveryPossibleAsync(kStoreId, c.SlowOrderId, slow.OnCompleted(),
                                           slow.OnError());
        ASSERT_TRUE(WaitUntilHeld());
        TProbe quick;
        quote.ReadPreDeliveryPossibleAsync(kStoreId, c.QuickOrderId, quick.OnCompleted(),
                                           quick.OnError());
        ASSERT_TRUE(quick.Wait());
        EXPECT_EQ(quote.IsError(), c.IsError);
        // Remembered before the release, because the late answer for order 5001 carries an agency
        // of its own and would replace this one if it were applied.
        const QString agency = quote.GetDeliveryAgencyId();
        ReleaseHeld();
        ASSERT_TRUE(slow.Wait());
        // A stale answer is dropped for the values but not for its caller: the callback still
        // runs, exactly once, so nobody waits on it in vain.
        EXPECT_EQ(slow.Calls(), 1);
        EXPECT_EQ(quote.IsError(), c.IsError);
        EXPECT_EQ(quote.GetDeliveryAgencyId(), agency);
    }
}

} // namespace
