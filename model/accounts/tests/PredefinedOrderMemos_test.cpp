/*
 * Checks the predefined order memo record and its list in two layers. Plain tests compare request
 * variables and sorting in memory, while tests on PredefinedOrderMemosTest send asynchronous
 * operations to the shared test server. There a TProbe lends its callbacks to one operation, the
 * test waits on it, and only then are record and probe inspected. Each operation takes a new
 * probe, since Wait returns at once when Calls is already above zero. The base fixture resets the
 * server before each test, so expected ids and sort values start from the same data.
 */
#include "RecordsTestSupport.h"
#include "TestCaseNames.h"
#include "UPredefinedOrderMemos.h"

#include <gtest/gtest.h>

using namespace records_test;

namespace {

// Keeps the list's own iteration order, so comparing the result checks the order of the memos as
// well as which ones are there.
std::vector<int> IdsOf(const TPredefinedOrderMemoList &AList)
{
    std::vector<int> ids;
    for (const TPredefinedOrderMemo *memo : AList)
        ids.push_back(memo->GetPredefinedOrderMemoId());
    return ids;
}

struct TReadVariablesCase
{
    const char *Name;
    // Sent in the order given: {3, 1} must go out as [3,1]. When empty, the predefinedOrderMemoIds
    // member is left out altogether.
    std::vector<int> Ids;
    QStringList Fields;
    // Pairs with Fields by index, true giving "asc" and false "desc". The last case has three
    // entries for two fields, and the surplus one must leave no trace in orderOption.
    std::vector<bool> Ascend;
    // Compared with the dumped text, so the order of the members counts too, not just their
    // values.
    const char *Expected;
};

class MemoReadVariablesTest : public ::testing::TestWithParam<TReadVariablesCase>
{
};

TEST_P(MemoReadVariablesTest, SendsOnlyWhatWasAskedFor)
{
    const auto &c = GetParam();
    EXPECT_EQ(TPredefinedOrderMemoList::ReadVariables(101, c.Ids, c.Fields, c.Ascend).dump(),
              c.Expected);
}

// gtest needs the generated names to be unique and made of letters, digits and underscores, which
// is why the case names have no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoReadVariablesTest,
    ::testing::Values(
        TReadVariablesCase{"StoreOnly", {}, {}, {}, R"({"conditions":{"storeId":101}})"},
        TReadVariablesCase{"SortAscending",
                           {},
                           {QStringLiteral("sort")},
                           {true},
                           R"({"conditions":{"storeId":101,"orderOption":[["sort","asc"]]}})"},
        TReadVariablesCase{"SortDescending",
                           {},
                           {QStringLiteral("sort")},
                           {false},
                           R"({"conditions":{"storeId":101,"orderOption":[["sort","desc"]]}})"},
        TReadVariablesCase{"IdsFirstThenStoreThenOrder",
                           {3, 1},
                           {QStringLiteral("sort"), QStringLiteral("content")},
                           {true, false, true},
                           R"({"conditions":{"predefinedOrderMemoIds":[3,1],"storeId":101,)"
                           R"("orderOption":[["sort","asc"],["content","desc"]]}})"}),
    [](const auto &AInfo) { return NamedCase(AInfo); });

// Without ids the whole "data" member disappears instead of holding an empty array. In the create
// request the store id sits inside "data", not under "conditions" as it does for reading and
// sorting.
TEST(PredefinedOrderMemoVariables, ReorderWithoutIdsSendsOnlyTheStoreAndCreateSendsTheMemo)
{
    EXPECT_EQ(TPredefinedOrderMemoList::SortVariables(101, {}).dump(),
              R"({"conditions":{"storeId":101}})");
    EXPECT_EQ(TPredefinedOrderMemoList::SortVariables(101, {2, 1}).dump(),
              R"({"conditions":{"storeId":101},"data":{"predefinedOrderMemoIds":[2,1]}})");
    TPredefinedOrderMemo memo;
    memo.SetContent(QStringLiteral("문 앞"));
    memo.SetIsUntact(true);
    EXPECT_EQ(QString::fromStdString(memo.CreateVariables(7).dump()),
              QStringLiteral(R"({"data":{"storeId":7,"content":"문 앞","isUntact":true}})"));
}

TEST(PredefinedOrderMemoList, SortsNumericallyOnSort)
{
    TPredefinedOrderMemoList list;
    json array = json::array();
    // The 10 is what tells a numeric sort from a textual one: compared as text, "10" would land
    // between "1" and "2".
    for (const int sort : {10, 3, 1, 7, 2, 9, 4, 8, 6, 5})
        array.push_back(
            {{"predefinedOrderMemoId", sort}, {"storeId", 1}, {"content", "m"}, {"sort", sort}});
    ASSERT_TRUE(list.FromJson(array));
    list.Sort(QStringLiteral("sort"), true);
    EXPECT_EQ(IdsOf(list), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Dates are the server's: they are not written back.
    EXPECT_FALSE(list.First()->ToJson().contains("createdAt"));
}

class PredefinedOrderMemosTest : public RecordsServerTest
{
};

// One memo object goes through the whole sequence and each step builds on the one before, so waits
// and completions are ASSERTs: after a failed create there would be no id to update, move or
// delete.
TEST_F(PredefinedOrderMemosTest, CreateUpdateReorderAndDeleteAgainstTheServer)
{
    TPredefinedOrderMemo memo;
    memo.SetContent(QStringLiteral("일회용품 빼 주세요"));
    memo.SetIsUntact(false);
    // The callbacks capture the probe's address, so it has to outlive the request; waiting in the
    // same scope sees to that.
    TProbe created;
    memo.CreatePredefinedOrderMemoAsync(kStoreId, created.OnCompleted(), created.OnError());
    ASSERT_TRUE(created.Wait());
    ASSERT_TRUE(created.Completed) << created.Content.toStdString();
    EXPECT_EQ(created.Sender, &memo);
    EXPECT_GE(memo.GetPredefinedOrderMemoId(), 100);
    // The store starts with memos 1, 2 and 3, so the new one is expected at the end, with sort 4.
    // The value comes from the reply, as the test never sets it.
    EXPECT_EQ(memo.GetSort(), 4);
    EXPECT_GT(memo.GetCreatedAt(), 0);
    EXPECT_FALSE(memo.Edited());

    memo.SetContent(QStringLiteral("바뀐 메모"));
    memo.SetIsUntact(true);
    TProbe updated;
    memo.UpdatePredefinedOrderMemoAsync(updated.OnCompleted(), updated.OnError());
    ASSERT_TRUE(updated.Wait());
    ASSERT_TRUE(updated.Completed);
    EXPECT_GT(memo.GetUpdatedAt(), 0);
    // The request log was cleared after the fixture's sign-in, so entry 0 is this test's own
    // update. The id travels as a condition, and only the content and the untact flag as data.
    EXPECT_EQ(VariablesOf("updatePredefinedOrderMemo").at(0),
              json::parse(R"({"conditions":{"predefinedOrderMemoId":)"
                          + std::to_string(memo.GetPredefinedOrderMemoId())
                          + R"(},"data":{"content":"바뀐 메모","isUntact":true}})"));

    // Move the new memo to the top, then read the list in server order.
    TPredefinedOrderMemoList list;
    TProbe sorted;
    // The ids are the complete wanted order, not a single move: with a new id of 100, the call
    // sends 100, 1, 2, 3.
    list.UpdateSortOfPredefinedOrderMemosAsync(kStoreId, {memo.GetPredefinedOrderMemoId(), 1, 2, 3},
                                               sorted.OnCompleted(), sorted.OnError());
    ASSERT_TRUE(sorted.Wait());
    ASSERT_TRUE(sorted.Completed) << sorted.FirstCode().toStdString();
    TProbe read;
    list.ReadPredefinedOrderMemosAsync(kStoreId, {}, {QStringLiteral("sort")}, {true},
                                       read.OnCompleted(), read.OnError());
    ASSERT_TRUE(read.Wait());
    ASSERT_TRUE(read.Completed);
    // The order was read back from the server by ascending sort, so this shows that the reorder
    // was stored there and not just applied locally.
    EXPECT_EQ(IdsOf(list), (std::vector<int>{memo.GetPredefinedOrderMemoId(), 1, 2, 3}));
    EXPECT_EQ(list.First()->GetContent(), QStringLiteral("바뀐 메모"));

    TProbe deleted;
    memo.DeletePredefinedOrderMemoAsync(kStoreId, deleted.OnCompleted(), deleted.OnError());
    ASSERT_TRUE(deleted.Wait());
    ASSERT_TRUE(deleted.Completed);
    EXPECT_EQ(deleted.Sender, &memo);
    // Deleting marks the object; it does not destroy it, so memo can still be asked.
    EXPECT_TRUE(memo.Deleted());

    TProbe single;
    TPredefinedOrderMemo second;
    second.ReadPredefinedOrderMemoAsync(2, single.OnCompleted(), single.OnError());
    ASSERT_TRUE(single.Wait());
    ASSERT_TRUE(single.Completed);
    EXPECT_EQ(second.GetContent(), QStringLiteral("벨 누르지 마세요"));
}

// The memo is loaded locally with id 999, which the server does not know. "As it was" means as it
// was before the call: the unsaved "b" is not rolled back to "a", and Edited stays true so the
// change still counts as unsaved.
TEST_F(PredefinedOrderMemosTest, ARefusedUpdateLeavesTheMemoAsItWas)
{
    TPredefinedOrderMemo memo;
    ASSERT_TRUE(memo.FromJson(
        json::parse(R"({"predefinedOrderMemoId":999,"storeId":101,"content":"a","sort":1})")));
    memo.SetContent(QStringLiteral("b"));
    TProbe probe;
    memo.UpdatePredefinedOrderMemoAsync(probe.OnCompleted(), probe.OnError());
    ASSERT_TRUE(probe.Wait());
    EXPECT_FALSE(probe.Completed);
    // Calls counts both callbacks, so 1 together with Completed false means that the error
    // callback alone had run.
    EXPECT_EQ(probe.Calls, 1);
    EXPECT_EQ(probe.FirstCode(), QStringLiteral("NOT_FOUND_RESOURCE"));
    EXPECT_EQ(memo.GetContent(), QStringLiteral("b"));
    EXPECT_TRUE(memo.Edited());

    TProbe deleted;
    memo.DeletePredefinedOrderMemoAsync(kStoreId, deleted.OnCompleted(), deleted.OnError());
    ASSERT_TRUE(deleted.Wait());
    EXPECT_FALSE(deleted.Completed);
    EXPECT_FALSE(memo.Deleted());
}

TEST_F(PredefinedOrderMemosTest, ATransportFailureReachesTheErrorCallbackAndKeepsTheList)
{
    TPredefinedOrderMemoList list;
    TProbe first;
    list.ReadPredefinedOrderMemosAsync(kStoreId, {}, {}, {}, first.OnCompleted(), first.OnError());
    ASSERT_TRUE(first.Wait());
    // The final count proves something only if the list held records before the failure, hence an
    // ASSERT here.
    ASSERT_EQ(list.Count(), 3);

    // Redirects later requests only; the first read has already ended. TearDown removes the
    // override and the next SetUp points at the live server again.
    PointAt(DeadBaseUrl());
    TProbe failed;
    list.ReadPredefinedOrderMemosAsync(kStoreId, {}, {}, {}, failed.OnCompleted(),
                                       failed.OnError());
    ASSERT_TRUE(failed.Wait());
    EXPECT_FALSE(failed.Completed);
    EXPECT_EQ(failed.FirstCode(), QStringLiteral("REQUEST_FAIL"));
    EXPECT_EQ(list.Count(), 3);
}

TEST_F(PredefinedOrderMemosTest, UnreadableRepliesAreReportedAsClientExceptions)
{
    // A list with a reply of three memos after five: exactly three remain.
    TPredefinedOrderMemoList list;
    json five = json::array();
    for (int id = 1; id <= 5; ++id)
        five.push_back(
            {{"predefinedOrderMemoId", id}, {"storeId", 101}, {"content", "m"}, {"sort", id}});
    ASSERT_TRUE(list.FromJson(five));
    TProbe read;
    list.ReadPredefinedOrderMemosAsync(kStoreId, {}, {}, {}, read.OnCompleted(), read.OnError());
    ASSERT_TRUE(read.Wait());
    ASSERT_TRUE(read.Completed);
    EXPECT_EQ(list.Count(), 3);

    // An element that is not a memo object: the list keeps what it had.
    AnswerNext("predefinedOrderMemos", json::array({json{{"predefinedOrderMemoId", 1}}, 42}));
    // Taken before the read, so that the log check below sees only entries written from here on.
    const std::size_t logsBefore = LogCount();
    TProbe bad;
    list.ReadPredefinedOrderMemosAsync(kStoreId, {}, {}, {}, bad.OnCompleted(), bad.OnError());
    ASSERT_TRUE(bad.Wait());
    EXPECT_FALSE(bad.Completed);
    EXPECT_EQ(bad.FirstCode(), QStringLiteral("CLIENT_EXCEPTION"));
    // The first element was a usable object, yet the count is neither 1 nor 4: one element that is
    // no object refuses the whole reply.
    EXPECT_EQ(list.Count(), 3);
    EXPECT_TRUE(LogTextSince(logsBefore).contains(QStringLiteral("MODEL_GQL_ERROR")));

    // A single memo whose reply is not an object.
    AnswerNext("predefinedOrderMemo", "not a memo");
    // The scripted reply is well-formed JSON holding a string, so it is the reading of the memo
    // that fails, not the parsing of the text.
    TPredefinedOrderMemo memo;
    TProbe single;
    memo.ReadPredefinedOrderMemoAsync(1, single.OnCompleted(), single.OnError());
    ASSERT_TRUE(single.Wait());
    EXPECT_FALSE(single.Completed);
    EXPECT_EQ(single.FirstCode(), QStringLiteral("CLIENT_EXCEPTION"));
}

} // namespace
