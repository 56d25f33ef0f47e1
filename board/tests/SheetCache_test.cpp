// The cache of the new-order sheets on a folder of its own: the file's name, the 12-hour edge on
// a given clock, a restore that never adds a sheet twice, a write cut short that leaves the
// previous file whole, and files that are not sheets (or lie elsewhere) left alone.

#include "UConvertUtils.h"
#include "UNewOrderSheetCaches.h"
#include "UOrderLists.h"
#include "UOrders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

constexpr int kCacheStoreId = 101;

TDateTime LocalAt(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond = 0,
                  int AMs = 0)
{
    return QDateTimeToDateTime(
        QDateTime(QDate(AYear, AMonth, ADay), QTime(AHour, AMinute, ASecond, AMs)));
}

std::unique_ptr<TOrder> PhoneSheet(const QString &APhone, TDateTime ACreatedAt)
{
    std::unique_ptr<TOrder> sheet = NewOrderSheet();
    sheet->SetOrdererPhone(APhone);
    sheet->SetCreatedAt(ACreatedAt);
    return sheet;
}

class SheetCache : public ::testing::Test
{
protected:
    [[nodiscard]] QString FileOf(const TOrder &ASheet) const
    {
        return QDir(Cache.StoreFolder(kCacheStoreId)).filePath(ASheet.CacheFileName());
    }
    [[nodiscard]] QString PhoneInFile(const QString &APath) const
    {
        QFile file(APath);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("(no file)");
        TOrder read;
        return ReadSheetCacheBytes(file.readAll(), read) ? read.GetOrdererPhone()
                                                         : QStringLiteral("(not a sheet)");
    }

    QTemporaryDir Temps;
    TNewOrderSheetCache Cache{Temps.path()};
};

TEST_F(SheetCache, AFileIsNamedAfterItsSheetsCreationToTheMillisecond)
{
    EXPECT_EQ(SheetCacheFileName(LocalAt(2026, 3, 14, 9, 5, 7, 89)),
              QStringLiteral("Order_20260314090507089.json"));
    // A sheet without a creation time takes the time of its first save, and keeps its name.
    std::unique_ptr<TOrder> sheet = PhoneSheet(QStringLiteral("01012345678"), 0);
    const TDateTime now = LocalAt(2026, 3, 14, 21, 30);
    Cache.Write(kCacheStoreId, *sheet, now);
    EXPECT_EQ(sheet->GetCreatedAt(), now);
    EXPECT_EQ(sheet->CacheFileName(), QStringLiteral("Order_20260314213000000.json"));
    Cache.Write(kCacheStoreId, *sheet, now + 1);
    EXPECT_EQ(sheet->CacheFileName(), QStringLiteral("Order_20260314213000000.json"));
    EXPECT_EQ(QDir(Cache.StoreFolder(kCacheStoreId)).entryList(QDir::Files).size(), 1);
    // UTF-8 with a byte-order mark.
    QFile file(FileOf(*sheet));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("\xEF\xBB\xBF{"));
}

// Sheets saved in the same millisecond (the calls of a caller-ID box kept together, a reorder
// beside a sheet) each keep a file of their own: none replaces another's, and removing one never
// takes another's file with it.
TEST_F(SheetCache, SheetsSavedInTheSameMillisecondEachKeepTheirOwnFile)
{
    const TDateTime now = LocalAt(2026, 3, 14, 21, 30, 0, 999);
    const std::vector<QString> phones = {
        QStringLiteral("0212345678"), QStringLiteral("01011112222"), QStringLiteral("0311234567")};
    std::vector<std::unique_ptr<TOrder>> made;
    for (const QString &phone : phones) {
        made.push_back(PhoneSheet(phone, 0));
        Cache.Write(kCacheStoreId, *made.back(), now);
    }
    // A sheet that already carries the same creation time takes another name too.
    made.push_back(PhoneSheet(QStringLiteral("01033334444"), now));
    Cache.Write(kCacheStoreId, *made.back(), now);
    for (const auto &sheet : made) {
        SCOPED_TRACE(sheet->GetOrdererPhone().toStdString());
        EXPECT_EQ(PhoneInFile(FileOf(*sheet)), sheet->GetOrdererPhone());
        // The name still tells the creation time it was made from.
        EXPECT_EQ(sheet->CacheFileName(), SheetCacheFileName(sheet->GetCreatedAt()));
    }
    EXPECT_EQ(QDir(Cache.StoreFolder(kCacheStoreId)).entryList(QDir::Files).size(), made.size());

    Cache.Delete(kCacheStoreId, *made[0]);
    TOrderList sheets;
    EXPECT_EQ(Cache.Restore(kCacheStoreId, sheets, now + 1.0 / 24), 3);
    QStringList restored;
    for (const TOrder *sheet : sheets)
        restored << sheet->GetOrdererPhone();
    restored.sort();
    EXPECT_EQ(restored, (QStringList{QStringLiteral("01011112222"), QStringLiteral("01033334444"),
                                     QStringLiteral("0311234567")}));
}

TEST_F(SheetCache, ASheetIsRestoredOnceForTwelveHoursAndThenDropped)
{
    const TDateTime madeAt = LocalAt(2026, 3, 14, 9, 0);
    std::unique_ptr<TOrder> sheet = PhoneSheet(QStringLiteral("01012345678"), madeAt);
    Cache.Write(kCacheStoreId, *sheet, madeAt);
    const QString path = FileOf(*sheet);
    const TDateTime edge = madeAt + 12.0 / 24.0;

    TOrderList sheets;
    EXPECT_EQ(Cache.Restore(kCacheStoreId, sheets, edge), 1);
    ASSERT_EQ(sheets.Count(), 1);
    EXPECT_EQ(sheets.First()->GetOrdererPhone(), QStringLiteral("01012345678"));
    EXPECT_EQ(sheets.First()->CacheFileName(), sheet->CacheFileName());
    EXPECT_FALSE(sheets.First()->Edited());
    // Restoring again adds nothing: the file's name is known.
    EXPECT_EQ(Cache.Restore(kCacheStoreId, sheets, edge), 0);
    EXPECT_EQ(sheets.Count(), 1);
    EXPECT_TRUE(QFile::exists(path));

    // A millisecond later the sheet is too old: the file goes, and so does the sheet of the list.
    EXPECT_EQ(Cache.Restore(kCacheStoreId, sheets, edge + 1.0 / kMSecsPerDay), 0);
    EXPECT_EQ(sheets.Count(), 0);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(SheetCache, AWriteCutShortLeavesThePreviousFileWhole)
{
    std::unique_ptr<TOrder> sheet =
        PhoneSheet(QStringLiteral("01012345678"), LocalAt(2026, 3, 14, 9, 0));
    Cache.Write(kCacheStoreId, *sheet, 0);
    sheet->SetOrdererPhone(QStringLiteral("01098765432"));
    Cache.BeforeCommit = [] { throw std::runtime_error("the program ends here"); };
    EXPECT_THROW(Cache.Write(kCacheStoreId, *sheet, 0), std::runtime_error);
    EXPECT_EQ(PhoneInFile(FileOf(*sheet)), QStringLiteral("01012345678"));
    EXPECT_EQ(QDir(Cache.StoreFolder(kCacheStoreId)).entryList(QDir::Files).size(), 1);
    // The next write goes through.
    Cache.BeforeCommit = nullptr;
    Cache.Write(kCacheStoreId, *sheet, 0);
    EXPECT_EQ(PhoneInFile(FileOf(*sheet)), QStringLiteral("01098765432"));
}

TEST_F(SheetCache, FilesThatAreNoSheetsAreLeftAlone)
{
    const QDir folder(Cache.StoreFolder(kCacheStoreId));
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    const auto put = [&folder](const char *AName, const QByteArray &ABytes) {
        QFile file(folder.filePath(QLatin1String(AName)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
    };
    put("Order_20260314090000000.json", "{ not json");
    put("Order_20260314090100000.json", QByteArray("[") + QByteArray(600, '[') + "]");
    put("Order_20260314090200000.json", QByteArray(kMaxSheetCacheFileBytes + 1, ' '));
    put("Other_20260314090300000.json",
        SheetCacheBytes(*PhoneSheet(QStringLiteral("0212345678"), LocalAt(2026, 3, 14, 9, 3))));
    put("Order_20260314090400000.json.bak", "{}");
    TOrderList sheets;
    EXPECT_EQ(Cache.Restore(kCacheStoreId, sheets, LocalAt(2026, 3, 14, 10, 0)), 0);
    EXPECT_EQ(sheets.Count(), 0);
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 5);

    // A sheet whose file name was made elsewhere never deletes a file outside the folder.
    const QString outside = QDir(Temps.path()).filePath(QStringLiteral("Order_keep.json"));
    QFile keep(outside);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    std::unique_ptr<TOrder> sheet = NewOrderSheet();
    sheet->SetCacheFileName(QStringLiteral("../Order_keep.json"));
    Cache.Delete(kCacheStoreId, *sheet);
    EXPECT_TRUE(QFile::exists(outside));
}

} // namespace
