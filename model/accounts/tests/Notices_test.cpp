/*
 * Checks how notices are paged, counted and marked as read. The plain tests feed JSON straight to
 * TNoticeList and TNotice, which shows how members are converted and when a reply replaces what
 * was held. The NoticesTest cases send requests: an operation starts, its probe waits for the
 * callback, and only then are the list, the error code or the variables the server received
 * compared. The cursor of one reply goes into the next request, so pages have to be read one after
 * the other.
 */
#include "RecordsTestSupport.h"
#include "UNotices.h"

#include <gtest/gtest.h>

using namespace records_test;

namespace {

// Keeps the list's own order, so comparing the result with a vector checks the sequence as well as
// the members.
std::vector<int> IdsOf(const TNoticeList &AList)
{
    std::vector<int> ids;
    for (const TNotice *notice : AList)
        ids.push_back(notice->GetNoticeId());
    return ids;
}

// Builds reply rows in the order given. The creation time grows with the id (id 7 gives
// 1717200000007), so a higher id is also a newer notice.
json Notices(std::initializer_list<int> AIds)
{
    json rows = json::array();
    for (const int id : AIds)
        rows.push_back({{"noticeId", id}, {"type", "GENERAL"}, {"createdAt", 1717200000000 + id}});
    return rows;
}

} // namespace

// The expected texts are compared as dumped, so they fix the order of the members too. A cursor of
// 0 stands for the first page and leaves cursorId out.
TEST(NoticeList, PageVariablesCarryTheCursorOnlyAfterTheFirstPage)
{
    const QStringList fields{QStringLiteral("createdAt")};
    EXPECT_EQ(TNoticeList::PageVariables(101, 15, 0, fields, {false}).dump(),
              R"({"conditions":{"storeId":101,"limit":15,"orderOption":[["createdAt","DESC"]]}})");
    // Without sort fields orderOption is left out altogether, not sent as an empty array.
    EXPECT_EQ(TNoticeList::PageVariables(101, 15, 1234, {}, {}).dump(),
              R"({"conditions":{"storeId":101,"limit":15,"cursorId":1234}})");
    // The flags pair with the fields by position: true gives ASC, false gave DESC above.
    EXPECT_EQ(
        TNoticeList::PageVariables(101, 15, 0, fields, {true})["conditions"]["orderOption"][0][1],
        "ASC");
}

TEST(NoticeList, APageWithoutRowsKeepsTheNoticesAndTakesThePagingState)
{
    TNoticeList list;
    list.ReadPage(json{{"rows", Notices({7, 12, 9})}});
    ASSERT_EQ(list.Count(), 3);
    // The highest id counts, not the position: 12 is in the middle of 7, 12, 9.
    EXPECT_EQ(list.LatestNoticeId(), 12);
    // This reply has no rows member at all, which differs from an empty array: the three notices
    // stay while lastNoticeId and the paging state are taken over.
    list.ReadPage(json::parse(
        R"({"lastNoticeId": 40, "meta": {"count": 3, "limit": 15, "cursorId": 9, "isLastRows": false}})"));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.LastNoticeId(), 40);
    EXPECT_EQ(list.Meta().cursorId, 9);
    EXPECT_EQ(list.Meta().limit, 15);

    // An empty rows array does replace the notices. A null lastNoticeId reads as 0, so the earlier
    // 40 does not linger, and the latest id of an empty list is 0.
    list.ReadPage(json::parse(
        R"({"rows": [], "lastNoticeId": null, "meta": {"count": 0, "limit": 15, "cursorId": 0, "isLastRows": true}})"));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.LastNoticeId(), 0);
    EXPECT_TRUE(list.Meta().isLastRows);
    EXPECT_EQ(list.LatestNoticeId(), 0);

    // Members of the wrong kind read as 0 / false; a missing member or a bad lastNoticeId fails.
    list.ReadPage(
        json::parse(R"({"meta": {"count": "x", "limit": 1.5, "cursorId": "7", "isLastRows": 1}})"));
    EXPECT_EQ(list.Meta().count, 0);
    // 1.5 is not cut to 1, just as the text "7" below is not converted to 7.
    EXPECT_EQ(list.Meta().limit, 0);
    EXPECT_EQ(list.Meta().cursorId, 0);
    EXPECT_FALSE(list.Meta().isLastRows);
    // isLastRows is the member missing here. A paging loop relies on it to stop, so its absence
    // must not pass for false.
    EXPECT_THROW(
        list.ReadPage(json::parse(R"({"meta": {"count": 1, "limit": 15, "cursorId": 3}})")),
        Exception);
    // Digits in a text are refused here, although null is accepted as 0.
    EXPECT_THROW(list.ReadPage(json::parse(R"({"lastNoticeId": "12"})")), Exception);
}

// What counts is whether noticeRead holds a boolean, not which one: false and true both give a
// read notice, while null or an absent member gives an unread one. A type without a match, such as
// BANNER, becomes ntNone.
TEST(Notice, ReadsTheReadFlagTypeAndPublisher)
{
    struct TCase
    {
        const char *Json;
        bool Read;
        TNoticesType Type;
    } cases[] = {
        {R"({"noticeId": 1, "type": "GENERAL", "noticeRead": false})", true,
         TNoticesType::ntGeneral},
        {R"({"noticeId": 1, "type": "UPDATE", "noticeRead": true})", true, TNoticesType::ntUpdate},
        {R"({"noticeId": 1, "type": "BANNER", "noticeRead": null})", false, TNoticesType::ntNone},
        {R"({"noticeId": 1, "type": "ERROR"})", false, TNoticesType::ntError},
    };
    for (const auto &c : cases) {
        TNotice notice;
        ASSERT_TRUE(notice.FromJson(json::parse(c.Json)));
        EXPECT_EQ(notice.NoticeRead(), c.Read) << c.Json;
        EXPECT_EQ(notice.GetNoticeType(), c.Type) << c.Json;
        // The flag has to survive a model copy as well, not just the reading of JSON.
        TNotice copy;
        copy.FromModel(notice, TAssignOp::aoCopy);
        EXPECT_EQ(copy.NoticeRead(), c.Read);
    }
    TNotice notice;
    notice.FromJson(json::parse(
        R"({"noticeId": 2, "type": "x", "publisherType": "SENNIT_HUB", "noticeRead": 1})"));
    EXPECT_EQ(notice.GetPublisherType(), TNoticePublisherType::nptSennitHub);
    notice.Clear();
    EXPECT_FALSE(notice.NoticeRead());
}

class NoticesTest : public RecordsServerTest
{
};

// With 20 notices and a limit of 15, the first page holds ids 20 to 6 and returns cursor 6; the
// second holds 5 to 1 and reports the last rows.
TEST_F(NoticesTest, PagesFollowTheCursorUntilTheLastRows)
{
    TNoticeList all;
    // Each read replaces the rows of this list, so they must be merged into the other one before
    // the next turn. At the end it holds just the 5 rows of the second page.
    TNoticeList page;
    double cursor = 0;
    int pages = 0;
    do {
        TProbe probe;
        page.ReadNoticesUsingCursorAsync(kStoreId, 15, cursor, {QStringLiteral("createdAt")},
                                         {false}, probe.OnCompleted(), probe.OnError());
        ASSERT_TRUE(probe.Wait());
        ASSERT_TRUE(probe.Completed) << probe.Content.toStdString();
        all.Merge(page);
        cursor = page.Meta().cursorId;
        ++pages;
    } while (!page.Meta().isLastRows && pages < 5);
    all.Sort(QStringLiteral("createdAt"), false);

    EXPECT_EQ(pages, 2);
    EXPECT_EQ(page.Count(), 5);
    // The count in the paging state is the total over all pages, not the size of this one.
    EXPECT_EQ(page.Meta().count, 20);
    ASSERT_EQ(all.Count(), 20);
    EXPECT_EQ(all.First()->GetNoticeId(), 20);
    EXPECT_EQ(all.Last()->GetNoticeId(), 1);
    EXPECT_EQ(all.LatestNoticeId(), 20);
    const auto sent = VariablesOf("noticesUsingCursor");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_FALSE(sent[0]["conditions"].contains("cursorId"));
    EXPECT_EQ(sent[1]["conditions"]["cursorId"], 6);
}

// The count depends on the last notice id stored for the user: 20 with none stored yet, then 20 -
// 18 = 2.
TEST_F(NoticesTest, CountsNewNoticesAgainstTheLastLoadedOne)
{
    TNoticeList list;
    TProbe count;
    list.ReadNewNoticeCountAsync(kStoreId, count.OnCompleted(), count.OnError());
    ASSERT_TRUE(count.Wait());
    ASSERT_TRUE(count.Completed);
    EXPECT_EQ(list.NewNoticeCount(), 20);

    TProbe update;
    list.UpdateUserLastNoticeIdAsync(18, update.OnCompleted(), update.OnError());
    ASSERT_TRUE(update.Wait());
    ASSERT_TRUE(update.Completed);
    TProbe recount;
    list.ReadNewNoticeCountAsync(kStoreId, recount.OnCompleted(), recount.OnError());
    ASSERT_TRUE(recount.Wait());
    EXPECT_EQ(list.NewNoticeCount(), 2);

    QString content;
    // The blocking variant may also move the id back, from 18 to 15, which raises the count to 20
    // - 15 = 5.
    EXPECT_TRUE(list.UpdateUserLastNoticeId(15, content)) << content.toStdString();
    TProbe third;
    list.ReadNewNoticeCountAsync(kStoreId, third.OnCompleted(), third.OnError());
    ASSERT_TRUE(third.Wait());
    EXPECT_EQ(list.NewNoticeCount(), 5);

    // A failed count reads as 0; so does a count that is not an integer.
    FailNext("newNoticeCount");
    TProbe failed;
    list.ReadNewNoticeCountAsync(kStoreId, failed.OnCompleted(), failed.OnError());
    ASSERT_TRUE(failed.Wait());
    EXPECT_FALSE(failed.Completed);
    // The 5 from the previous count must not remain after a failure.
    EXPECT_EQ(list.NewNoticeCount(), 0);

    // Unlike the paging members, a count sent as a text of digits is converted. "three" cannot be,
    // so the client itself raises CLIENT_EXCEPTION and the 3 falls back to 0.
    AnswerNext("newNoticeCount", "3");
    TProbe text;
    list.ReadNewNoticeCountAsync(kStoreId, text.OnCompleted(), text.OnError());
    ASSERT_TRUE(text.Wait());
    EXPECT_EQ(list.NewNoticeCount(), 3);
    AnswerNext("newNoticeCount", "three");
    TProbe bad;
    list.ReadNewNoticeCountAsync(kStoreId, bad.OnCompleted(), bad.OnError());
    ASSERT_TRUE(bad.Wait());
    EXPECT_EQ(bad.FirstCode(), QStringLiteral("CLIENT_EXCEPTION"));
    EXPECT_EQ(list.NewNoticeCount(), 0);
}

TEST_F(NoticesTest, BannersComeNewestFirstAndANoticeIsMarkedRead)
{
    TNoticeList banners;
    TProbe read;
    banners.ReadBannerNoticesAsync(kStoreId, read.OnCompleted(), read.OnError());
    ASSERT_TRUE(read.Wait());
    ASSERT_TRUE(read.Completed);
    EXPECT_EQ(IdsOf(banners), (std::vector<int>{18, 7, 3}));

    // The same record serves all three reads, so the last one can show that a failed read keeps
    // the notice loaded before.
    TNotice notice;
    TProbe first;
    notice.ReadAsync(kStoreId, 7, false, first.OnCompleted(), first.OnError());
    ASSERT_TRUE(first.Wait());
    ASSERT_TRUE(first.Completed);
    EXPECT_FALSE(notice.NoticeRead());
    EXPECT_EQ(notice.GetTitle(), QStringLiteral("공지 7"));
    EXPECT_TRUE(notice.GetIsBannerDisplay());

    TProbe marked;
    // Passing true asks the server to mark the notice as read; the first read passed false and
    // left it unread.
    notice.ReadAsync(kStoreId, 7, true, marked.OnCompleted(), marked.OnError());
    ASSERT_TRUE(marked.Wait());
    EXPECT_TRUE(notice.NoticeRead());
    EXPECT_EQ(
        VariablesOf("notice").back(),
        json::parse(R"({"conditions":{"storeId":101,"noticeId":7},"data":{"markAsRead":true}})"));

    TProbe missing;
    notice.ReadAsync(kStoreId, 999, false, missing.OnCompleted(), missing.OnError());
    ASSERT_TRUE(missing.Wait());
    EXPECT_EQ(missing.FirstCode(), QStringLiteral("NOT_FOUND_RESOURCE"));
    EXPECT_EQ(notice.GetNoticeId(), 7);
}

TEST_F(NoticesTest, AnUnreachableServerLeavesThePageAsItWas)
{
    TNoticeList list;
    TProbe first;
    list.ReadNoticesUsingCursorAsync(kStoreId, 15, 0, {}, {}, first.OnCompleted(), first.OnError());
    ASSERT_TRUE(first.Wait());
    ASSERT_EQ(list.Count(), 15);
    // The server is switched only after a full page has arrived, so there is something to lose.
    PointAt(DeadBaseUrl());
    TProbe failed;
    list.ReadNoticesUsingCursorAsync(kStoreId, 15, list.Meta().cursorId, {}, {},
                                     failed.OnCompleted(), failed.OnError());
    ASSERT_TRUE(failed.Wait());
    EXPECT_EQ(failed.FirstCode(), QStringLiteral("REQUEST_FAIL"));
    EXPECT_EQ(list.Count(), 15);
    // The cursor survives along with the rows, so a caller can repeat the request for the same
    // page.
    EXPECT_EQ(list.Meta().cursorId, 6);
}
