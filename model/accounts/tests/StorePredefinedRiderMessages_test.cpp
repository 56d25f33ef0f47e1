/*
 * Covers the move of a store's rider messages from a local JSON file to the server, along with the
 * two message lists involved. The migration reads the server's list first. If that has messages,
 * the local file is just deleted; if it is empty, the local messages are uploaded in id order and
 * the file is deleted after that succeeds. A failure at either step keeps the file, so a later run
 * can finish the work. The file and the StoreMessages() list outlive a single test, which is why
 * the fixture clears both before each of its tests.
 */
#include "RecordsTestSupport.h"
#include "UStoreMessages.h"
#include "UStorePredefinedRiderMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace records_test;

namespace {

// The file is closed when the helper returns, so the text is on disk before the caller reads it. A
// failed ASSERT leaves only this helper, not the test that called it.
void WriteStoreMessagesFile(const QByteArray &AText)
{
    const QString path = TStoreMessageList::FilePath();
    // QFile creates a missing file but not its missing folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(AText);
}

// A missing file and an empty one both give an empty array, so tests that care about deletion ask
// QFile::exists instead.
QByteArray ReadStoreMessagesFile()
{
    QFile file(TStoreMessageList::FilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ids stand as 3, 1, 2, so a result in the order 1, 2, 3 can only come from sorting.
const QByteArray kThreeUnordered = R"([
    {"storeMessageId": 3, "storeMessage": "셋"},
    {"storeMessageId": 1, "storeMessage": "하나"},
    {"storeMessageId": 2, "storeMessage": "둘"}
])";

// Keeps the list's own order, so one comparison checks both the values and their sequence.
std::vector<int> SortsOf(const TStorePredefinedRiderMessages &AList)
{
    std::vector<int> sorts;
    for (const auto *message : AList)
        sorts.push_back(message->GetSort());
    return sorts;
}

QStringList ContentsOf(const TStorePredefinedRiderMessages &AList)
{
    QStringList contents;
    for (const auto *message : AList)
        contents.append(message->GetContent());
    return contents;
}

// The outcome of one migration: which of its three callbacks ran.
struct TMigration
{
    // Counters instead of flags, so that a callback running twice shows up as 2.
    int Completed = 0;
    int ReadErrors = 0;
    int MigrateErrors = 0;
    // A non-null marker that is never dereferenced. Completion is expected to pass a null sender,
    // and starting from null would not show whether it did.
    TObject *CompletedSender = reinterpret_cast<TObject *>(1);
    // Filled by either error callback; the counters tell which one it was.
    TGqlErrors Errors;

    // The callbacks capture this object, so it has to stay alive until the migration has ended.
    // Calling Wait before leaving the test sees to that.
    void Run(TStorePredefinedRiderMessages &AMessages, int AStoreId)
    {
        TStorePredefinedRiderMessageHelper::MigrateLocalToServer(
            &AMessages, AStoreId,
            [this](TObject *ASender) {
                ++Completed;
                CompletedSender = ASender;
            },
            [this](TObject *, int, const TGqlErrors &AErrors, const QString &) {
                ++ReadErrors;
                Errors = AErrors;
            },
            [this](TObject *, int, const TGqlErrors &AErrors, const QString &) {
                ++MigrateErrors;
                Errors = AErrors;
            });
    }
    // Returns on the first callback of any kind, so tests check the counters afterwards. A
    // callback that already ran inside Run satisfies it at once.
    bool Wait()
    {
        return ProcessEventsUntil([this] { return Completed + ReadErrors + MigrateErrors > 0; });
    }
};

class StoreMessagesTest : public RecordsServerTest
{
protected:
    void SetUp() override
    {
        RecordsServerTest::SetUp();
        // This list is shared between tests: a failed upload, for example, leaves three messages
        // in it, which would otherwise reach the next test's migration.
        StoreMessages().ClearList();
        QFile::remove(TStoreMessageList::FilePath());
    }
};

TEST(StoreMessageList, ReadsSortedByIdAndFindsById)
{
    UsePrivateAppData();
    // The three leading bytes are a UTF-8 byte order mark, which some editors put before the text.
    // The reader has to skip it, as a JSON parser may refuse it.
    WriteStoreMessagesFile("\xEF\xBB\xBF" + kThreeUnordered);
    TStoreMessageList list;
    list.ReadStoreMessageList();
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0]->GetStoreMessage(), QStringLiteral("하나"));
    EXPECT_EQ(list[2]->GetStoreMessageId(), 3);
    EXPECT_EQ(list.GetStoreMessageById(2)->GetStoreMessage(), QStringLiteral("둘"));
    // An unknown id gives a null pointer, so callers must test the result before using it.
    EXPECT_EQ(list.GetStoreMessageById(9), nullptr);
}

TEST(StoreMessageList, AnEmptyFileIsFilledWithTheDefaultMessages)
{
    // The file exists but holds no bytes. That is a different case from a broken file, which
    // leaves the list alone and is logged.
    WriteStoreMessagesFile({});
    TStoreMessageList list;
    list.ReadStoreMessageList();
    EXPECT_EQ(list.Count(), 3);
    EXPECT_FALSE(TStoreMessageList::DefaultContent().isEmpty());
    // The defaults are written back to the file as well, not just held in memory.
    EXPECT_EQ(json::parse(ReadStoreMessagesFile().toStdString()).size(), 3u);
}

TEST(StoreMessageList, AFileThatIsNotAMessageArrayIsLoggedAndTheListKept)
{
    TScopedCapturingLogger logs;
    TStoreMessageList list;
    // A good read comes first so that the list has three messages to lose.
    WriteStoreMessagesFile(kThreeUnordered);
    list.ReadStoreMessageList();
    ASSERT_EQ(list.Count(), 3);
    // One text is broken JSON, one is an object where an array is expected, and one is an array
    // whose elements are not objects.
    for (const QByteArray &text :
         {QByteArray("{not json"), QByteArray(R"({"storeMessageId": 1})"), QByteArray("[1, 2]")}) {
        WriteStoreMessagesFile(text);
        list.ReadStoreMessageList();
        EXPECT_EQ(list.Count(), 3) << text.toStdString();
    }
    // One entry for each unusable text; the good read adds none.
    EXPECT_EQ(logs.Logger().Count(QStringLiteral("STOREMESSAGE_READ_FAILED")), 3);
}

TEST(StoreMessageList, SavesIndentedWithEveryFieldAndClearsOnlyTheFile)
{
    TStoreMessageList list;
    ASSERT_TRUE(list.FromJson(
        json::parse(R"([{"storeMessageId": 1, "storeMessage": "하나"}, {"storeMessageId": 2}])")));
    list.SaveStoreMessageList();
    const QByteArray text = ReadStoreMessagesFile();
    // Elements are indented by four spaces and their fields by eight.
    EXPECT_TRUE(text.contains("\n    {\n        \"storeMessageId\": 1,")) << text.toStdString();
    EXPECT_EQ(json::parse(text.toStdString())[1]["storeMessage"], nullptr);
    EXPECT_TRUE(list.ClearLocalData());
    EXPECT_FALSE(QFile::exists(TStoreMessageList::FilePath()));
    // Only the file is gone; the two messages in memory stay usable.
    EXPECT_EQ(list.Count(), 2);
    EXPECT_TRUE(list.ClearLocalData()); // nothing to delete is no failure
}

TEST(StorePredefinedRiderMessages, CreateVariablesNumberTheTextsFromOne)
{
    // Positions become sort numbers starting at 1, not 0. Comparing the dumped text also fixes the
    // order of the keys.
    EXPECT_EQ(QString::fromStdString(TStorePredefinedRiderMessages::CreateVariables(
                                         101, {QStringLiteral("가"), QStringLiteral("나")})
                                         .dump()),
              QStringLiteral(R"({"data":{"storeId":101,"predefinedRiderMessageContentInfos":)"
                             R"([{"content":"가","sort":1},{"content":"나","sort":2}]}})"));
    // With no texts the array is still sent, empty, instead of the key being left out.
    EXPECT_EQ(TStorePredefinedRiderMessages::CreateVariables(101, {}).dump(),
              R"({"data":{"storeId":101,"predefinedRiderMessageContentInfos":[]}})");
}

TEST(StorePredefinedRiderMessages, ListsSortNumerically)
{
    TStorePredefinedRiderMessages list;
    json array = json::array();
    // Twelve values are needed to tell the two orders apart: compared as text, 10, 11 and 12 would
    // come before 2.
    for (const int sort : {12, 10, 9, 1, 11, 2, 3, 4, 5, 6, 7, 8})
        array.push_back({{"storePredefinedRiderMessageId", sort},
                         {"storeId", 1},
                         {"content", "m"},
                         {"sort", sort}});
    ASSERT_TRUE(list.FromJson(array));
    list.Sort(QStringLiteral("sort"), true);
    EXPECT_EQ(SortsOf(list), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST_F(StoreMessagesTest, WhenTheServerHasMessagesTheMigrationOnlyDeletesTheLocalFile)
{
    WriteStoreMessagesFile(kThreeUnordered);
    TStorePredefinedRiderMessages messages;
    TMigration migration;
    // Store 103 already has messages on the server, which is what turns the migration into a plain
    // deletion.
    migration.Run(messages, 103);
    ASSERT_TRUE(migration.Wait());
    EXPECT_EQ(migration.Completed, 1);
    EXPECT_EQ(migration.CompletedSender, nullptr);
    // The list holds the server's messages; the three local ones are neither merged in nor
    // uploaded.
    EXPECT_EQ(ContentsOf(messages),
              (QStringList{QStringLiteral("음식이 곧 나옵니다"),
                           QStringLiteral("후문으로 와 주세요"), QStringLiteral("조심히 오세요")}));
    EXPECT_FALSE(QFile::exists(TStoreMessageList::FilePath()));
    EXPECT_TRUE(VariablesOf("createStoreDefaultPredefinedRiderMessages").empty());
}

TEST_F(StoreMessagesTest, TheLocalMessagesMoveToTheGivenStoreInIdOrder)
{
    WriteStoreMessagesFile(kThreeUnordered);
    TStorePredefinedRiderMessages messages;
    TMigration migration;
    // No store is current: the migration works for the store it was given.
    ASSERT_EQ(CurrentUser()->CurrentStore(), nullptr);
    migration.Run(messages, kStoreId);
    ASSERT_TRUE(migration.Wait());
    ASSERT_EQ(migration.Completed, 1);
    const auto sent = VariablesOf("createStoreDefaultPredefinedRiderMessages");
    ASSERT_EQ(sent.size(), 1u);
    // The file's order 3, 1, 2 becomes sort 1, 2, 3 by id, so the message with id 1 goes first
    // although it stands second in the file.
    EXPECT_EQ(
        QString::fromStdString(sent[0].dump()),
        QStringLiteral(
            R"({"data":{"storeId":101,"predefinedRiderMessageContentInfos":)"
            R"([{"content":"하나","sort":1},{"content":"둘","sort":2},{"content":"셋","sort":3}]}})"));
    EXPECT_EQ(ContentsOf(messages),
              (QStringList{QStringLiteral("하나"), QStringLiteral("둘"), QStringLiteral("셋")}));
    EXPECT_FALSE(QFile::exists(TStoreMessageList::FilePath()));
}

TEST_F(StoreMessagesTest, WithoutAnyLocalMessagesAnEmptyListIsUploaded)
{
    TStorePredefinedRiderMessages messages;
    TMigration migration;
    // No file exists here, as SetUp removed it. Unlike an empty file, a missing one does not bring
    // in the default messages, so the upload carries an empty array.
    migration.Run(messages, kStoreId);
    ASSERT_TRUE(migration.Wait());
    EXPECT_EQ(migration.Completed, 1);
    const auto sent = VariablesOf("createStoreDefaultPredefinedRiderMessages");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["data"]["predefinedRiderMessageContentInfos"], json::array());
}

TEST_F(StoreMessagesTest, AMigrationThatFailsHalfWayLosesNothingAndTheNextOneFinishes)
{
    WriteStoreMessagesFile(kThreeUnordered);
    // Kept byte for byte, so that rewriting the file with the same messages in another layout
    // would be noticed too.
    const QByteArray before = ReadStoreMessagesFile();

    // The read succeeds, the upload fails.
    FailNext("createStoreDefaultPredefinedRiderMessages");
    TStorePredefinedRiderMessages messages;
    TMigration failed;
    failed.Run(messages, kStoreId);
    ASSERT_TRUE(failed.Wait());
    EXPECT_EQ(failed.MigrateErrors, 1);
    EXPECT_EQ(failed.Completed + failed.ReadErrors, 0);
    EXPECT_EQ(ReadStoreMessagesFile(), before);
    // The upload step had already loaded the local messages into the shared list, and the failure
    // does not empty it again.
    EXPECT_EQ(StoreMessages().Count(), 3);
    // The caller's list does not show messages that the server has not accepted.
    EXPECT_TRUE(messages.IsEmpty());

    // The read itself fails: nothing is sent and the file stays.
    FailNext("storePredefinedRiderMessages");
    TMigration readFailed;
    readFailed.Run(messages, kStoreId);
    ASSERT_TRUE(readFailed.Wait());
    EXPECT_EQ(readFailed.ReadErrors, 1);
    EXPECT_EQ(ReadStoreMessagesFile(), before);

    TMigration retried;
    retried.Run(messages, kStoreId);
    ASSERT_TRUE(retried.Wait());
    EXPECT_EQ(retried.Completed, 1);
    EXPECT_EQ(messages.Count(), 3);
    EXPECT_FALSE(QFile::exists(TStoreMessageList::FilePath()));
    // Two uploads in three runs: the failed one and the retried one. The run whose read failed
    // stopped before sending any.
    EXPECT_EQ(VariablesOf("createStoreDefaultPredefinedRiderMessages").size(), 2u);
}

TEST_F(StoreMessagesTest, WithoutAStoreNothingIsSentOrDeleted)
{
    WriteStoreMessagesFile(kThreeUnordered);
    TStorePredefinedRiderMessages messages;
    TMigration migration;
    migration.Run(messages, 0);
    // No Wait is needed: with store id 0 the error callback runs before Run returns.
    EXPECT_EQ(migration.ReadErrors, 1);
    EXPECT_EQ(migration.Errors.GetError(0).Code, QStringLiteral("CLIENT_EXCEPTION"));
    // The refusal is made on the client, so no GraphQL request reaches the server at all.
    EXPECT_TRUE(Server->Control("requests", {{"path", "/graphql"}}).empty());
    EXPECT_TRUE(QFile::exists(TStoreMessageList::FilePath()));
}

TEST_F(StoreMessagesTest, AnUnreachableServerIsAReadError)
{
    WriteStoreMessagesFile(kThreeUnordered);
    PointAt(DeadBaseUrl());
    TStorePredefinedRiderMessages messages;
    TMigration migration;
    migration.Run(messages, kStoreId);
    ASSERT_TRUE(migration.Wait());
    // The read comes first, so a dead server shows as a read error and the upload is never tried.
    EXPECT_EQ(migration.ReadErrors, 1);
    EXPECT_EQ(migration.Errors.GetError(0).Code, QStringLiteral("REQUEST_FAIL"));
    EXPECT_TRUE(QFile::exists(TStoreMessageList::FilePath()));
}

TEST_F(StoreMessagesTest, UpdatingAMessageChangesTheServerButNotTheRecord)
{
    TStorePredefinedRiderMessages messages;
    TProbe read;
    messages.ReadStorePredefinedRiderMessagesAsync(103, read.OnCompleted(), read.OnError());
    ASSERT_TRUE(read.Wait());
    ASSERT_EQ(messages.Count(), 3);
    TStorePredefinedRiderMessage *first = messages.First();
    TProbe updated;
    first->UpdateStorePredefinedRiderMessageAsync(103, first->GetStorePredefinedRiderMessageId(),
                                                  QStringLiteral("새 문구"), updated.OnCompleted(),
                                                  updated.OnError());
    ASSERT_TRUE(updated.Wait());
    ASSERT_TRUE(updated.Completed);
    // A successful update does not touch the record in memory; the new text only appears after the
    // list is read again.
    EXPECT_EQ(first->GetContent(), QStringLiteral("음식이 곧 나옵니다"));

    TProbe reread;
    messages.ReadStorePredefinedRiderMessagesAsync(103, reread.OnCompleted(), reread.OnError());
    ASSERT_TRUE(reread.Wait());
    EXPECT_EQ(messages.First()->GetContent(), QStringLiteral("새 문구"));

    TProbe refused;
    // Taken again after the reread, so that the pointer belongs to the list as it is now.
    first = messages.First();
    // The message id is an argument and not taken from the record, so an unknown id can be sent
    // from an existing one and is refused.
    first->UpdateStorePredefinedRiderMessageAsync(103, 9999, QStringLiteral("x"),
                                                  refused.OnCompleted(), refused.OnError());
    ASSERT_TRUE(refused.Wait());
    EXPECT_EQ(refused.FirstCode(), QStringLiteral("NOT_FOUND_RESOURCE"));
}

} // namespace
