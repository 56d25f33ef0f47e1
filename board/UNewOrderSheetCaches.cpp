/*
 * Keeps unfinished order sheets as JSON files, one folder for each store, and brings them back
 * into a list. Write names a sheet once and replaces its file on later calls; Restore reads the
 * folder, drops what is too old and adds what the list lacks. The file name is what ties a sheet
 * in memory to its file, so Write, Delete and Restore all depend on it.
 */
#include "UNewOrderSheetCaches.h"

#include "UConstants.h"
#include "UConvertUtils.h"
#include "UJsonLimits.h"
#include "UOrderLists.h"
#include "UOrders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

namespace {

const QByteArray kSheetCacheBom("\xEF\xBB\xBF");

} // namespace

QString SheetCacheFileName(TDateTime ACreatedAt)
{
    // In this format nn stands for minutes and zzz for milliseconds: a sheet made at 14:07:09.042
    // has a name ending in 140709042. The fixed width makes the order of names the order of
    // creation.
    return QStringLiteral("Order_")
           + TConvertUtil::DateTimeToStr(ACreatedAt, QStringLiteral("yyyymmddhhnnsszzz"),
                                         QLatin1Char('/'), QLatin1Char(':'))
           + QStringLiteral(".json");
}

bool SheetCacheYoungEnough(TDateTime ACreatedAt, TDateTime ANow)
{
    // Milliseconds: a day fraction is not exact at the edge.
    const double ageMs = std::round((ANow - ACreatedAt) * kMSecsPerDay);
    // The limit is 43,200,000 ms and is itself still young enough; one millisecond more is not. A
    // creation time later than ANow gives a negative age and passes.
    return ageMs <= kSheetCacheRetentionHours * 3600.0 * 1000.0;
}

bool ReadSheetCacheBytes(const QByteArray &ABytes, TOrder &ASheet)
{
    // Cleared before the checks, so each early return leaves the sheet empty.
    ASheet.Clear();
    if (ABytes.size() > kMaxSheetCacheFileBytes)
        return false;
    QByteArrayView text(ABytes);
    // The mark is optional on reading: its three bytes are skipped when present, as the JSON text
    // starts after them.
    if (text.startsWith(kSheetCacheBom))
        text = text.sliced(kSheetCacheBom.size());
    const nlohmann::ordered_json value =
        ParseBoundedJson(std::string_view(text.data(), static_cast<std::size_t>(text.size())));
    if (value.is_discarded() || !value.is_object())
        return false;
    try {
        if (ASheet.FromJson(value))
            return true;
    } catch (const std::exception &) {
        // Not an order: the sheet stays empty.
    }
    // Reached by a false return as well as by an exception; either may come after some fields were
    // filled in.
    ASheet.Clear();
    return false;
}

QByteArray SheetCacheBytes(const TOrder &ASheet)
{
    // With the replace handler, invalid UTF-8 in a text becomes a replacement character instead of
    // making dump throw. The indent of -1 keeps the JSON on one line.
    return kSheetCacheBom
           + QByteArray::fromStdString(ASheet.ToJson().dump(
               -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

TNewOrderSheetCache::TNewOrderSheetCache(QString ATempsFolder)
    : FTempsFolder(ATempsFolder.isEmpty()
                       ? QDir(ProgramDataPath()).filePath(QStringLiteral("Temps"))
                       : std::move(ATempsFolder))
{
}

QString TNewOrderSheetCache::StoreFolder(int AStoreId) const
{
    return QDir(FTempsFolder).filePath(QString::number(AStoreId));
}

void TNewOrderSheetCache::Write(int AStoreId, TOrder &ASheet, TDateTime ANow) const
{
    const QString folder = StoreFolder(AStoreId);
    if (!QDir().mkpath(folder))
        throw Exception(QStringLiteral("cannot make the folder of the store's sheets"));
    // Zero means that the sheet has no creation time yet.
    if (ASheet.GetCreatedAt() == 0)
        ASheet.SetCreatedAt(ANow);
    // A sheet that already has a name keeps it, so writing it again replaces its own file.
    if (ASheet.CacheFileName().isEmpty()) {
        // Sheets saved in one millisecond (the calls of a box kept together) would share a name
        // and replace each other's file: a taken name moves the new sheet on by a millisecond.
        QString name = SheetCacheFileName(ASheet.GetCreatedAt());
        while (QFileInfo::exists(QDir(folder).filePath(name))) {
            // The creation time itself moves, not just the name, so the two still agree: with 042
            // taken, the sheet becomes one of 043.
            ASheet.SetCreatedAt(ASheet.GetCreatedAt() + 1.0 / kMSecsPerDay);
            name = SheetCacheFileName(ASheet.GetCreatedAt());
        }
        ASheet.SetCacheFileName(name);
    }
    const QByteArray bytes = SheetCacheBytes(ASheet);
    // QSaveFile writes to a temporary file until commit; an exception before that drops it and
    // leaves the old file in place. The sheet keeps the name set above, so the next try aims at
    // the same file.
    QSaveFile file(QDir(folder).filePath(ASheet.CacheFileName()));
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("cannot write ") + ASheet.CacheFileName()
                        + QStringLiteral(": ") + file.errorString());
    if (file.write(bytes) != bytes.size())
        throw Exception(QStringLiteral("cannot write ") + ASheet.CacheFileName()
                        + QStringLiteral(": ") + file.errorString());
    if (BeforeCommit)
        BeforeCommit();
    if (!file.commit())
        throw Exception(QStringLiteral("cannot write ") + ASheet.CacheFileName()
                        + QStringLiteral(": ") + file.errorString());
}

void TNewOrderSheetCache::Delete(int AStoreId, const TOrder &ASheet) const
{
    if (ASheet.CacheFileName().isEmpty())
        return;
    // Only a name of the cache's own form is ever deleted: a name read from a file never leads
    // outside the store's folder.
    const QString name = QFileInfo(ASheet.CacheFileName()).fileName();
    // A name with a path, such as ../Order_1.json, differs from its bare file name and is refused
    // here.
    if (name != ASheet.CacheFileName() || !name.startsWith(QLatin1String("Order_")))
        return;
    QFile::remove(QDir(StoreFolder(AStoreId)).filePath(name));
}

int TNewOrderSheetCache::Restore(int AStoreId, TOrderList &ASheets, TDateTime ANow) const
{
    const QDir folder(StoreFolder(AStoreId));
    int added = 0;
    // Sorted by name, so older sheets are added first. A folder that does not exist gives an empty
    // list.
    const QFileInfoList files =
        folder.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QFileInfo &info : files) {
        const QString name = info.fileName();
        // Name filters in Qt ignore case by default, so a file ending in .JSON gets through the
        // filter and is left out here.
        if (!name.startsWith(QLatin1String("Order_"))
            || info.suffix().compare(QLatin1String("json"), Qt::CaseSensitive) != 0)
            continue;
        QFile file(info.filePath());
        if (info.size() > kMaxSheetCacheFileBytes || !file.open(QIODevice::ReadOnly))
            continue;
        TOrder cached;
        // Reads at most one byte over the limit: a file that grew after the size check then yields
        // 1,048,577 bytes and is refused as too large.
        if (!ReadSheetCacheBytes(file.read(kMaxSheetCacheFileBytes + 1), cached))
            continue;
        // Closed before the removal below, since Windows does not delete a file that is open here.
        file.close();
        // The file's own name counts, whatever the text says of it.
        cached.SetCacheFileName(name);
        if (!SheetCacheYoungEnough(cached.GetCreatedAt(), ANow)) {
            // Runs backwards, so that a deletion shifts only items already visited.
            for (int i = ASheets.Count() - 1; i >= 0; --i)
                if (ASheets.GetItem(i)->CacheFileName() == name)
                    ASheets.DeleteItem(ASheets.GetItem(i));
            QFile::remove(info.filePath());
            continue;
        }
        // A sheet already in the list wins over its file, so changes made in memory are not
        // overwritten.
        bool known = false;
        for (const TOrder *sheet : ASheets)
            known = known || sheet->CacheFileName() == name;
        if (known)
            continue;
        std::unique_ptr<TOrder> sheet = NewOrderSheet();
        sheet->FromModel(cached, TAssignOp::aoCopy);
        sheet->SetCacheFileName(name);
        sheet->CurrentDelivery().Clear();
        // The list takes over the ownership of the sheet.
        ASheets.AddItem(sheet.release());
        ++added;
    }
    // Applies to the whole list and runs even when nothing was added.
    ASheets.AcceptChanges();
    return added;
}

std::unique_ptr<TOrder> NewOrderSheet()
{
    auto sheet = std::make_unique<TOrder>();
    sheet->SetOrderType(TOrdersOrderType::ootStoreOrder);
    sheet->SetOrderAgencyId(QStringLiteral("self"));
    // Comes after the type and the agency are set, so that these defaults do not count as edits.
    sheet->AcceptChanges();
    return sheet;
}
