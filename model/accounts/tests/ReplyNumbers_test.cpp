// Numbers of the replies read as the server wrote them, on every reader of this folder that reads
// a reply by its own rules: a number that a double would change ("1e2", a fraction too small for
// a double, an integer beyond 64 bits) is kept in a text, and counts as no integer or id where
// one is asked for, whatever double it rounds to.

#include "RecordsTestSupport.h"
#include "UDeliveryAgencyDepositHistories.h"
#include "UDeliveryAgencyDepositHistoryDetails.h"
#include "UNotices.h"
#include "UStores.h"
#include "UYogiyoStores.h"

#include <gtest/gtest.h>

#include <string>

using namespace records_test;

namespace {

enum class TReader {
    rdNoticePage,
    rdNewNoticeCount,
    rdYogiyoStores,
    rdDepositHistory,
    rdAgencyToken,
    rdAgencyStore
};

class ReplyNumbersTest : public RecordsServerTest
{
protected:
    // Runs the reader on a reply whose result is AResult, as written; what it read, or
    // "refused" when the error callback ran.
    std::string ReadWith(TReader AReader, const std::string &AResult);
};

std::string ReplyNumbersTest::ReadWith(TReader AReader, const std::string &AResult)
{
    const auto answer = [this](const char *AOperation, const std::string &AText) {
        AnswerNextText(AOperation,
                       std::string(R"({"data":{")") + AOperation + "\":" + AText + "}}");
    };
    const auto answerRest = [](const char *APath, const std::string &ABody) {
        Server->Control("fail", {{"path", APath},
                                 {"status", 200},
                                 {"contentType", "application/json"},
                                 {"body", ABody}});
    };
    TProbe probe;
    std::string read;
    switch (AReader) {
    case TReader::rdNoticePage: {
        answer("noticesUsingCursor", AResult);
        TNoticeList page;
        page.ReadNoticesUsingCursorAsync(kStoreId, 15, 0, {}, {}, probe.OnCompleted(),
                                         probe.OnError());
        EXPECT_TRUE(probe.Wait());
        read = "last=" + std::to_string(page.LastNoticeId()) + " count="
               + std::to_string(page.Meta().count) + " limit=" + std::to_string(page.Meta().limit)
               + " cursor=" + QString::number(page.Meta().cursorId, 'f', 0).toStdString();
        break;
    }
    case TReader::rdNewNoticeCount: {
        answer("newNoticeCount", AResult);
        TNoticeList list;
        list.ReadNewNoticeCountAsync(kStoreId, probe.OnCompleted(), probe.OnError());
        EXPECT_TRUE(probe.Wait());
        read = "count=" + std::to_string(list.NewNoticeCount());
        break;
    }
    case TReader::rdYogiyoStores: {
        answer("requestYogiyoDeliveryStores",
               R"({"isSuccess":"true","msg":null,"code":null,"data":)" + AResult + "}");
        TYogiyoStoreList stores;
        stores.RequestYogiyoDeliveryStoresAsync(kStoreId, QStringLiteral("123-45-67890"),
                                                QStringLiteral("김"), QStringLiteral("0212345678"),
                                                probe.OnCompleted(), probe.OnError());
        EXPECT_TRUE(probe.Wait());
        for (const TYogiyoStore *store : stores)
            read += store->GetOrderAgencyStoreId().toStdString() + " "
                    + store->GetOrderAgencyStoreName().toStdString() + " "
                    + store->GetOrderAgencyMappedStoreId().toStdString() + ";";
        break;
    }
    case TReader::rdDepositHistory: {
        answer("deliveryAgencyDepositHistory",
               R"({"meta":{"totalCount":2,"totalPageCount":1},"rows":)" + AResult + "}");
        TDeliveryAgencyDepositHistory history;
        history.DeliveryAgencyDepositHistoryAsync(QStringLiteral("qorvan"), kStoreId, 1, 20,
                                                  45292.0, 45293.0, {}, TSortType::stDescend,
                                                  probe.OnCompleted(), probe.OnError());
        EXPECT_TRUE(probe.Wait());
        for (const TDeliveryAgencyDepositHistoryDetail *row : history.listInfo())
            read += std::to_string(row->GetId()) + " "
                    + QString::number(row->GetOrderId(), 'f', 0).toStdString() + " "
                    + QString::number(row->GetDeliveryId(), 'f', 0).toStdString() + " "
                    + row->GetMemo().toStdString() + ";";
        break;
    }
    case TReader::rdAgencyToken:
    case TReader::rdAgencyStore: {
        const bool isToken = AReader == TReader::rdAgencyToken;
        answerRest(isToken ? "/api/v1/auth/token" : "/api/v1/stores/me",
                   std::string(isToken ? R"({"access_token":)" : R"({"data":)") + AResult + "}");
        TStore store;
        if (isToken)
            store.ReadMarventoAccessTokenAsync(QStringLiteral("mv-store"),
                                               QStringLiteral("mv-pass"), probe.OnRestCompleted(),
                                               probe.OnRestError());
        else
            store.ReadMarventoStoreAsync(QStringLiteral("token"), probe.OnRestCompleted(),
                                         probe.OnRestError());
        EXPECT_TRUE(probe.Wait());
        read = probe.Content.toStdString();
        break;
    }
    }
    return probe.Completed ? read : "refused";
}

} // namespace

TEST_F(ReplyNumbersTest, EveryReaderTakesTheNumbersAsWritten)
{
    struct TCase
    {
        const char *Name;
        TReader Reader;
        std::string Result; // the reply's result as the server wrote it
        std::string Read;
    };
    const TCase cases[] = {
        // The page's paging members are read from their JSON text: an integer only as written
        // as one ("lastNoticeId" refuses the page, "count" and "limit" read 0 otherwise).
        {"a last notice id with an exponent", TReader::rdNoticePage, R"({"lastNoticeId":1e2})",
         "refused"},
        {"a last notice id with a fraction a double loses", TReader::rdNoticePage,
         R"({"lastNoticeId":20.0000000000000001})", "refused"},
        {"a last notice id of 20 digits", TReader::rdNoticePage,
         R"({"lastNoticeId":98765432109876543210})", "refused"},
        {"paging members written otherwise than as integers", TReader::rdNoticePage,
         R"({"lastNoticeId":20,"meta":{"count":1e2,"limit":15.0000000000000001,"cursorId":1e2,)"
         R"("isLastRows":true}})",
         "last=20 count=0 limit=0 cursor=100"},
        {"a new notice count with a fraction a double loses", TReader::rdNewNoticeCount,
         "3.0000000000000001", "refused"},
        {"a new notice count with an exponent", TReader::rdNewNoticeCount, "1e2", "refused"},
        {"a new notice count", TReader::rdNewNoticeCount, "3", "count=3"},
        // Texts keep the number as written; a store linked nowhere reads "null".
        {"Yogiyo stores with numbers for texts", TReader::rdYogiyoStores,
         R"([{"orderAgencyStoreId":98765432109876543210,"orderAgencyStoreName":1e2,)"
         R"("orderAgencyMappingStatus":"DONE","orderAgencyMappedStoreId":null},)"
         R"({"orderAgencyStoreId":"Y2","orderAgencyStoreName":1.50,)"
         R"("orderAgencyMappedStoreId":5005.0000000000000001},{"orderAgencyStoreId":"Y3"}])",
         "98765432109876543210 1e2 null;Y2 1.50 5005.0000000000000001;Y3  null;"},
        // Beside a row of no order (an id below 0, read as 0): texts as written, and an id the
        // reply wrote with a fraction refused, though its double is whole.
        {"deposit rows with numbers for memos", TReader::rdDepositHistory,
         R"([{"id":1,"orderId":-1,"deliveryId":-1e-400,"memo":1e2},)"
         R"({"id":2,"orderId":9005,"deliveryId":7005,"memo":98765432109876543210}])",
         "1 0 0 1e2;2 9005 7005 98765432109876543210;"},
        // A row whose id a double loses is left out (with the reply's log line), the page read.
        {"a deposit row's id with a fraction a double loses", TReader::rdDepositHistory,
         R"([{"id":1,"orderId":-1},{"id":2.0000000000000001,"orderId":9005}])", "1 0 0 ;"},
        {"a deposit row's order id with a fraction a double loses", TReader::rdDepositHistory,
         R"([{"id":1,"orderId":-1},{"id":2,"orderId":9005.0000000000000001}])", "1 0 0 ;"},
        {"a deposit row of no delivery, written with an exponent", TReader::rdDepositHistory,
         R"([{"id":1,"orderId":9005,"deliveryId":-1e-400}])", "1 9005 0 ;"},
        // The agency account's replies are handed on as written.
        {"an agency token that is a number", TReader::rdAgencyToken, "1e2", "1e2"},
        {"an agency store with numbers", TReader::rdAgencyStore,
         R"({"code":"MV-9","seq":98765432109876543210,"rate":1.50,"n":[1e2,-0]})",
         R"({"code":"MV-9","seq":98765432109876543210,"rate":1.50,"n":[1e2,-0]})"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ReadWith(c.Reader, c.Result), c.Read);
    }
}
