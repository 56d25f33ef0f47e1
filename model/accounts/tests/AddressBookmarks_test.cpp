/*
 * Runs TAddressBookmarkFile against real files in a temporary directory that each test gets for
 * itself. The helpers read and write raw bytes, so a test can compare what is on disk without
 * going through the class it checks. One test takes a list through Save and Load, one calls
 * Migrate before Load, and one sends damaged texts through Migrate, Load and Save in that order.
 * The fixture captures the log while a test runs, so failure entries can be counted as well.
 */
#include "CapturingLogger.h"
#include "UAddressBookmarks.h"
#include "UAddressSimpleSearches.h"
#include "UConvertUtils.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// The bookmark file of the simple address search: what a save writes (BOM, indent 4, the
// location as decimal texts whatever the desktop's locale), that a load reads it back newest
// first, the rewrite of older files, and that a file that cannot be read is kept aside and never
// replaced by an empty list.

namespace {

using json = nlohmann::ordered_json;

// A file that cannot be opened gives the same empty array as an empty file, so a comparison with
// non-empty text fails in both cases.
QByteArray ReadAll(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE needs a void function and returns from this helper only: a failed open marks the
// test as failed, but the caller carries on. The data is flushed when the QFile goes out of scope,
// before the caller reads the path.
void WriteAll(const QString &APath, const QByteArray &AText)
{
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AText);
}

// Bookmarks made here differ only in sequence number, position and time, so the sequence number is
// what tells them apart in a loaded list. Callers pass the new object straight to AddItem and keep
// no pointer to it.
TAddressSimpleSearch *Bookmark(int AOriginSeq, double ALatitude, double ALongitude, TDateTime AAt)
{
    auto *address = new TAddressSimpleSearch();
    address->SetSiDo(QStringLiteral("서울특별시"));
    address->SetEupMyeonDong(QStringLiteral("삼성동"));
    address->SetAreaCode(QStringLiteral("1168010500"));
    address->SetOriginSeq(AOriginSeq);
    address->SetBuildingName(QStringLiteral("코엑스"));
    address->SetLocation(TCoordinate::Create(ALatitude, ALongitude));
    address->SetAddressType(TPellowAddressType::patAddress);
    address->SetBookmarkedAt(AAt);
    address->SetBuildingTypes({TBuildingType::btBuilding});
    return address;
}

class AddressBookmarks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works in a
        // directory that was not created.
        ASSERT_TRUE(Dir.isValid());
        Path = QDir(Dir.path()).filePath(QStringLiteral("bookmark.json"));
    }
    [[nodiscard]] QStringList KeptAside() const
    {
        // entryList returns bare file names, which is why callers join them with the directory
        // again before they open or remove them.
        return QDir(Dir.path()).entryList({QStringLiteral("bookmark.json.unreadable-*")});
    }

    QTemporaryDir Dir;
    QString Path;
    TScopedCapturingLogger Logs;
};

TEST_F(AddressBookmarks, ASaveWritesBomIndentAndDecimalTextsAndLoadsBackNewestFirst)
{
    // A desktop whose numbers take a decimal comma.
    const QLocale previous;
    // The default locale is shared by the whole process, hence the copy taken before and put back
    // after the save. A number formatted through it would read 37,5116.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TAddressSimpleSearchList list;
    const TDateTime older = TConvertUtil::UnixToDateTime(1767225600000); // 2026-01-01
    const TDateTime newer = TConvertUtil::UnixToDateTime(1772323200000); // 2026-03-01
    // The older bookmark goes in first. The file keeps that order (written[0] is 11), while the
    // load gives 12 first, so the ordering happens on loading.
    list.AddItem(Bookmark(11, 37.5116, 127.0595, older));
    list.AddItem(Bookmark(12, 37.5088, 127.0602, newer));
    const TAddressBookmarkFile file(Path);
    ASSERT_TRUE(file.Save(list));
    QLocale::setDefault(previous);

    const QByteArray text = ReadAll(Path);
    ASSERT_TRUE(text.startsWith("\xEF\xBB\xBF[\n    {\n        \"siDo\""))
        << text.left(40).toStdString();
    // The three bytes skipped are the BOM that was just checked.
    const json written = json::parse(text.mid(3).toStdString());
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0]["location"],
              json::parse(R"({"latitude": "37.5116", "longitude": "127.0595"})"));
    EXPECT_EQ(written[0]["originSeq"], 11);
    EXPECT_TRUE(written[0]["ri"].is_null()); // a field without a value
    EXPECT_EQ(written[0]["buildingTypes"], json::parse(R"(["BUILDING"])"));

    TAddressSimpleSearchList loaded;
    ASSERT_TRUE(file.Load(loaded));
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded[0]->GetOriginSeq(), 12); // newest first
    EXPECT_EQ(loaded[1]->GetLocation(), TCoordinate::Create(37.5116, 127.0595));
    EXPECT_TRUE(
        loaded.IsBookmark(QStringLiteral("1168010500"), 11, TPellowAddressType::patAddress));
    // Area code and sequence number match the saved bookmark here; the address type alone makes
    // the answer false.
    EXPECT_FALSE(loaded.IsBookmark(QStringLiteral("1168010500"), 11, TPellowAddressType::patNone));
    // Written again it is the same file.
    ASSERT_TRUE(file.Save(loaded));
    TAddressSimpleSearchList again;
    ASSERT_TRUE(file.Load(again));
    EXPECT_EQ(again.ToJson(), loaded.ToJson());
    EXPECT_TRUE(KeptAside().isEmpty());
}

TEST_F(AddressBookmarks, AnOlderFileIsRewrittenWithTheCurrentKeys)
{
    // One record for each form: a text seqId with location4326, an originSeq holding the text
    // "null", and a record that is already current. The input has no BOM, so the one found
    // afterwards was added by the rewrite.
    WriteAll(Path, R"([
  {"siDo": "서울특별시", "seqId": "15", "areaCode": "1168010100", "addressType": "ADDRESS",
   "location4326": {"latitude": "37.5036", "longitude": "127.0367"}, "bookmarkedAt": 1772323200000},
  {"siDo": "서울특별시", "originSeq": "null", "areaCode": "1168010100", "addressType": "ADDRESS"},
  {"siDo": "서울특별시", "originSeq": 7, "areaCode": "1168010100", "addressType": "ADDRESS"}
])");
    const TAddressBookmarkFile file(Path);
    ASSERT_TRUE(file.Migrate());
    const QByteArray text = ReadAll(Path);
    ASSERT_TRUE(text.startsWith("\xEF\xBB\xBF[\n    {")) << text.left(20).toStdString();
    const json migrated = json::parse(text.mid(3).toStdString());
    EXPECT_FALSE(migrated[0].contains("seqId"));
    EXPECT_FALSE(migrated[0].contains("location4326"));
    EXPECT_EQ(migrated[0]["originSeq"], 15);
    // ordered_json iterates in file order, so the entry after siDo is the second key. The text
    // "15" has become the number 15 without moving to the end of the record.
    EXPECT_EQ(std::next(migrated[0].begin())->get<int>(), 15); // where seqId stood
    EXPECT_EQ(migrated[0]["location"]["latitude"], "37.5036");
    EXPECT_EQ(migrated[1]["originSeq"], 0);
    EXPECT_EQ(migrated[2]["originSeq"], 7);

    TAddressSimpleSearchList loaded;
    ASSERT_TRUE(file.Load(loaded));
    ASSERT_EQ(loaded.Count(), 3);
    // Only this record has a bookmarkedAt, so newest first puts it at the front.
    EXPECT_EQ(loaded[0]->GetOriginSeq(), 15);
    EXPECT_EQ(loaded[0]->GetLocation(), TCoordinate::Create(37.5036, 127.0367));
    // A file in the current form is left as it is.
    const QByteArray before = ReadAll(Path);
    // Migrate also returns true when there is nothing to rewrite.
    ASSERT_TRUE(file.Migrate());
    EXPECT_EQ(ReadAll(Path), before);
}

TEST_F(AddressBookmarks, AFileThatCannotBeReadIsKeptAsideAndNeverBecomesAnEmptyList)
{
    const TAddressBookmarkFile file(Path);
    TAddressSimpleSearchList list;
    // No file: no bookmarks, said in the log.
    EXPECT_FALSE(file.Load(list));
    EXPECT_EQ(Logs.Logger().Count(QStringLiteral("BOOKMARK_READ_FAILED")), 1);

    struct TCase
    {
        const char *Name;
        QByteArray Text;
    };
    // The texts fail at different depths: the first breaks off inside a string, the second parses
    // but its root is an object, the third is an array whose elements are numbers.
    const TCase cases[] = {
        {"NotJson", "[{\"siDo\": \"서울"},
        {"NotAnArray", "\xEF\xBB\xBF{\"siDo\": \"서울특별시\"}"},
        {"ABookmarkThatIsNoObject", "[1, 2]"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Files kept from the previous case must go first, or the check for exactly one kept file
        // would count two.
        for (const QString &kept : KeptAside())
            QFile::remove(QDir(Dir.path()).filePath(kept));
        WriteAll(Path, c.Text);
        EXPECT_FALSE(file.Migrate()); // left as it was
        EXPECT_EQ(ReadAll(Path), c.Text);
        // With a bookmark already in the list, the count of 0 shows that a failed load empties the
        // list and does not leave the old entries standing.
        list.AddItem(Bookmark(1, 37.5, 127.0, 0));
        EXPECT_FALSE(file.Load(list));
        EXPECT_EQ(list.Count(), 0);
        // The damaged file is kept aside; the next save writes a new one beside it.
        const QStringList kept = KeptAside();
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(ReadAll(QDir(Dir.path()).filePath(kept.first())), c.Text);
        list.AddItem(Bookmark(2, 37.5, 127.0, 0));
        ASSERT_TRUE(file.Save(list));
        TAddressSimpleSearchList loaded;
        ASSERT_TRUE(file.Load(loaded));
        EXPECT_EQ(loaded.Count(), 1);
        // The save and the load after it must not have touched the kept copy.
        EXPECT_EQ(ReadAll(QDir(Dir.path()).filePath(kept.first())), c.Text);
    }
    // One refused Migrate for each of the three texts; further entries are allowed.
    EXPECT_GE(Logs.Logger().Count(QStringLiteral("BOOKMARK_MIGRATE_FAILED")), 3);
}

} // namespace
