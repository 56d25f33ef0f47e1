// One record of a reply's list that holds a value its fields cannot take costs only itself, on
// every reader of this folder that reads a list from a server's reply: the record is left out
// with the reply's log line naming it, the others are read, and the read succeeds (before, the
// whole reply was refused and the list kept nothing of it).

#include "RecordsTestSupport.h"
#include "UAddressSimpleSearches.h"
#include "UConvertUtils.h"
#include "UDeliveryAgencyDepositHistories.h"
#include "UDeliveryAgencyDepositHistoryDetails.h"
#include "UNotices.h"
#include "UOrderAgencies.h"
#include "UOrderAgencyStores.h"
#include "UPredefinedOrderMemos.h"
#include "UStorePredefinedRiderMessages.h"
#include "UStoreUsers.h"
#include "UStores.h"
#include "USurtaxes.h"
#include "UTypes.Accounts.h"
#include "UTypes.Model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace records_test;

namespace {

using TReadNames = std::vector<std::string>;

// The names of AList's records, by AName, sorted (some readers sort by a value the case leaves
// equal).
template <typename TList, typename TName> TReadNames NamesOfList(const TList &AList, TName AName)
{
    // The names are copied into strings, so they remain valid after the reader's local list is
    // gone.
    TReadNames names;
    for (const auto *record : AList)
        names.push_back(AName(*record).toStdString());
    std::sort(names.begin(), names.end());
    return names;
}

// Describes one reader as three steps: Element writes a single record, Result wraps the array of
// records in the shape the operation returns, and Read runs the operation on a new list and
// returns the names it kept. The test can then treat every reader alike.
struct TListReaderCase
{
    const char *Name;
    // Used twice, to pick the request that gets the scripted reply and to name the member under
    // "data", so it must match the operation the reader sends.
    const char *Operation; // the request's operation, and its result's member
    // The record named AName with the value the case may make bad written AValue.
    std::function<std::string(const std::string &AName, const std::string &AValue)> Element;
    // The result that holds the records AElements (a JSON array's text).
    std::function<std::string(const std::string &AElements)> Result;
    // Runs the reader; the names of the records it read.
    std::function<TReadNames(TProbe &AProbe)> Read;
};

class ReplyListsTest : public RecordsServerTest
{
};

// For operations whose result is the bare array of records, with no page object around it.
std::string AsIs(const std::string &AElements)
{
    return AElements;
}

const std::vector<TListReaderCase> &ListReaderCases()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for the whole loop.
    static const std::vector<TListReaderCase> cases = {
        {"order platforms", "orderAgencies",
         [](const std::string &AName, const std::string &AValue) {
             // The name is quoted and the value is not: the value has to reach the reader as a
             // bare JSON number.
             return R"({"orderAgencyId":")" + AName + R"(","orderAgencyRejectTime":)" + AValue
                    + "}";
         },
         AsIs,
         [](TProbe &AProbe) {
             TOrderAgencyList list;
             list.ReadOrderAgenciesAsync(AProbe.OnCompleted(), AProbe.OnError());
             // EXPECT rather than ASSERT, here and in the other readers: a gtest ASSERT returns
             // without a value, which a lambda that returns names does not allow.
             EXPECT_TRUE(AProbe.Wait());
             return NamesOfList(list, [](const TOrderAgency &A) { return A.GetOrderAgencyId(); });
         }},
        {"banner notices", "bannerNotices",
         [](const std::string &AName, const std::string &AValue) {
             return R"({"noticeId":)" + AValue + R"(,"title":")" + AName + "\"}";
         },
         AsIs,
         [](TProbe &AProbe) {
             TNoticeList list;
             list.ReadBannerNoticesAsync(kStoreId, AProbe.OnCompleted(), AProbe.OnError());
             EXPECT_TRUE(AProbe.Wait());
             return NamesOfList(list, [](const TNotice &A) { return A.GetTitle(); });
         }},
        {"a page of notices", "noticesUsingCursor",
         [](const std::string &AName, const std::string &AValue) {
             return R"({"noticeId":)" + AValue + R"(,"title":")" + AName + "\"}";
         },
         [](const std::string &AElements) {
             // The paging members around the rows are valid, so the bad record is the only thing
             // that can be refused. The count stays at 3 although just two records are expected to
             // be read.
             return R"({"rows":)" + AElements
                    + R"(,"lastNoticeId":3,"meta":{"count":3,"limit":15,"cursorId":0,)"
                      R"("isLastRows":true}})";
         },
         [](TProbe &AProbe) {
             TNoticeList list;
             // The limit 15 and cursor 0 agree with the "meta" of the scripted reply.
             list.ReadNoticesUsingCursorAsync(kStoreId, 15, 0, {}, {}, AProbe.OnCompleted(),
                                              AProbe.OnError());
             EXPECT_TRUE(AProbe.Wait());
             return NamesOfList(list, [](const TNotice &A) { return A.GetTitle(); });
         }},
        {"the rider messages", "storePredefinedRiderMessages",
         [](const std::string &AName, const std::string &AValue) {
             return R"({"storePredefinedRiderMessageId":1,"storeId":101,"content":")" + AName
                    + R"(","sort":)" + AValue + "}";
         },
         AsIs,
         [](TProbe &AProbe) {
             TStorePredefinedRiderMessages list;
             list.ReadStorePredefinedRiderMessagesAsync(kStoreId, AProbe.OnCompleted(),
                                                        AProbe.OnError());
             EXPECT_TRUE(AProbe.Wait());
             return NamesOfList(
                 list, [](const TStorePredefinedRiderMessage &A) { return A.GetContent(); });
         }},
        {"the order memos", "predefinedOrderMemos",
         [](const std::string &AName, const std::string &AValue) {
             // All the records carry id 1 and differ in content and sort, so the list has to keep
             // records that share an id for both good ones to arrive.
             return R"({"predefinedOrderMemoId":1,"storeId":101,"content":")" + AName
                    + R"(","sort":)" + AValue + "}";
         },
         AsIs,
         [](TProbe &AProbe) {
             TPredefinedOrderMemoList list;
             list.ReadPredefinedOrderMemosAsync(kStoreId, {}, {}, {}, AProbe.OnCompleted(),
                                                AProbe.OnError());
             EXPECT_TRUE(AProbe.Wait());
             return NamesOfList(list, [](const TPredefinedOrderMemo &A) { return A.GetContent(); });
         }},
        {"a page of the deposit's history", "deliveryAgencyDepositHistory",
         [](const std::string &AName, const std::string &AValue) {
             // Here the bad value is the record's own id, while orderId stays valid in every
             // record.
             return R"({"id":)" + AValue + R"(,"orderId":9005,"memo":")" + AName + "\"}";
         },
         [](const std::string &AElements) {
             return R"({"meta":{"totalCount":3,"totalPageCount":1},"rows":)" + AElements + "}";
         },
         [](TProbe &AProbe) {
             TDeliveryAgencyDepositHistory history;
             history.DeliveryAgencyDepositHistoryAsync(QStringLiteral("qorvan"), kStoreId, 1, 20,
                                                       45292.0, 45293.0, {}, TSortType::stDescend,
                                                       AProbe.OnCompleted(), AProbe.OnError());
             EXPECT_TRUE(AProbe.Wait());
             // The rows are held by the history's inner list; the history object itself stands for
             // the page.
             return NamesOfList(
                 history.listInfo(),
                 [](const TDeliveryAgencyDepositHistoryDetail &A) { return A.GetMemo(); });
         }},
        {"the user's stores", "storeUsers",
         [](const std::string &AName, const std::string &AValue) {
             // The bad value is the link's storeId, while the nested store keeps a valid 101. The
             // whole link must still go, or the name "2" would turn up in the result.
             return R"({"userId":1,"storeId":)" + AValue
                    + R"(,"status":"APPROVED","store":{"storeId":101,"name":")" + AName + "\"}}";
         },
         AsIs,
         [](TProbe &AProbe) {
             TStoreUserList list;
             list.ReadStoreUsersAsync(AProbe.OnCompleted(), AProbe.OnError());
             EXPECT_TRUE(AProbe.Wait());
             return NamesOfList(list, [](const TStoreUser &A) { return A.Store()->GetName(); });
         }},
        {"the areas an agency delivers to", "deliveryPossibleArea",
         [](const std::string &AName, const std::string &AValue) {
             // The record's name is its eupMyeonDong and the value under test its originSeq; siDo
             // is the same for all and plays no part in the check.
             return R"({"siDo":"서울특별시","eupMyeonDong":")" + AName + R"(","originSeq":)"
                    + AValue + "}";
         },
         AsIs,
         [](TProbe &AProbe) {
             TAddressSimpleSearchList list;
             list.ReadAvailableDongAsync(kStoreId, QStringLiteral("qorvan"), AProbe.OnCompleted(),
                                         AProbe.OnError());
             EXPECT_TRUE(AProbe.Wait());
             return NamesOfList(list,
                                [](const TAddressSimpleSearch &A) { return A.GetEupMyeonDong(); });
         }},
        {"a platform's stores", "requestStoresFromOrderAgency",
         [](const std::string &AName, const std::string &AValue) {
             return R"({"orderAgencyId":"yogiyo","orderAgencyStoreId":")" + AName
                    + R"(","storeId":)" + AValue + "}";
         },
         AsIs,
         [](TProbe &AProbe) {
             TOrderAgencyStoreList list;
             // These arguments do not choose the records: the reply is scripted by operation name
             // alone.
             list.RequestStoresFromOrderAgencyAsync(
                 kStoreId, QStringLiteral("yogiyo"), QStringLiteral("123-45-67890"),
                 QStringLiteral("김"), AProbe.OnCompleted(), AProbe.OnError());
             EXPECT_TRUE(AProbe.Wait());
             return NamesOfList(
                 list, [](const TOrderAgencyStore &A) { return A.GetOrderAgencyStoreId(); });
         }},
        {"stores found by business number", "storesByBusinessNumberAndPhone",
         [](const std::string &AName, const std::string &AValue) {
             // The name is the store's own "name", and the value its storeId.
             return R"({"storeId":)" + AValue + R"(,"name":")" + AName + "\"}";
         },
         AsIs,
         [](TProbe &AProbe) {
             TStoreList list;
             list.ReadStoresByBusinessNumberAndPhoneAsync(
                 TStoresStatus::ssNone, QStringLiteral("1234567890"), QStringLiteral("0212345678"),
                 {}, {}, AProbe.OnCompleted(), AProbe.OnError());
             EXPECT_TRUE(AProbe.Wait());
             return NamesOfList(list, [](const TStore &A) { return A.GetName(); });
         }},
        {"the tax report periods", "vatReportDownloadPeriods",
         [](const std::string &AName, const std::string &AValue) {
             // The name is the period's start, in days after 1970.
             return R"({"vatReportDownloadPeriodId":)" + AValue + R"(,"startAt":)" + AName
                    + "00000000}";
         },
         AsIs,
         [](TProbe &AProbe) {
             TSurtaxList list;
             list.ReadSurtaxAsync(kStoreId, AProbe.OnCompleted(), AProbe.OnError());
             EXPECT_TRUE(AProbe.Wait());
             return NamesOfList(list, [](const TSurtax &A) {
                 // Undoes the eight zeros the record's text adds to the name: a startAt of
                 // 300000000 divided by 100000000 gives "3" again.
                 return QString::number(TConvertUtil::DateTimeToUnix(A.GetStartAt()) / 100000000);
             });
         }},
    };
    return cases;
}

} // namespace

// Each reader meets each bad value in a reply of three records with the bad one in the middle,
// which shows that reading goes on after a refusal instead of stopping there.
TEST_F(ReplyListsTest, OneRecordAFieldCannotHoldCostsOnlyItselfOnEveryListReader)
{
    for (const TListReaderCase &c : ListReaderCases()) {
        // A fraction, a number beyond the range of a double (about 1.8e308), and 2^32, which is
        // one more than 32 unsigned bits can hold and would become 0 if simply cut to 32 bits.
        for (const char *bad : {"1.5", "1e400", "4294967296"}) {
            // All combinations share one test, so this puts the reader and the value into every
            // failure message.
            SCOPED_TRACE(std::string(c.Name) + ", " + bad);
            // For the order memos and 1.5 this yields contents "1", "2" and "3" with sorts 1, 1.5
            // and 3.
            const std::string elements = "[" + c.Element("1", "1") + "," + c.Element("2", bad) + ","
                                         + c.Element("3", "3") + "]";
            // For the order platforms the text becomes {"data":{"orderAgencies":[...]}}. It has to
            // be set up before Read sends its request, as it applies to the next request of that
            // operation.
            AnswerNextText(c.Operation, std::string(R"({"data":{")") + c.Operation
                                            + "\":" + c.Result(elements) + "}}");
            // Taken anew in each round, because the captured log keeps growing and an earlier
            // refusal would otherwise satisfy the checks below.
            const std::size_t logsBefore = LogCount();
            TProbe probe;
            const TReadNames read = c.Read(probe);
            // A refused record must not turn the read into an error; on failure the first error
            // code is printed.
            EXPECT_TRUE(probe.Completed) << probe.FirstCode().toStdString();
            // NamesOfList sorts, so this checks which records survived and not their order in the
            // list.
            EXPECT_EQ(read, (TReadNames{"1", "3"}));
            const QString log = LogTextSince(logsBefore);
            EXPECT_TRUE(log.contains(QStringLiteral("MODEL_GQL_RECORD_REFUSED")))
                << log.toStdString();
            // The bad record is second, index 1 counting from zero. The space after the digit
            // keeps "#10" or "#12" from matching.
            EXPECT_TRUE(log.contains(QStringLiteral("#1 "))) << log.toStdString();
        }
    }
}
