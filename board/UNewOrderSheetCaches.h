#pragma once

// The cache of the new-order sheets in writing, so that a half-written order survives a restart:
// one small file for each sheet worth keeping, "Order_<made at, yyyyMMddHHmmsszzz>.json" in the
// store's folder under the program's "Temps", holding the sheet's JSON (UTF-8 with a byte-order
// mark). A file is replaced through a temporary file, so a failed or interrupted write leaves the
// previous file as it was. Sheets older than 12 hours are dropped with their files.
//
// The files are outside input: read with a size limit and a nesting limit, and a file that does
// not read as a sheet is skipped and left alone. No widgets; GUI thread only (the records are).

#include "UTypes.Base.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TOrder;
class TOrderList;

// A cache file larger than this is not read.
inline constexpr qint64 kMaxSheetCacheFileBytes = 1024 * 1024;
// How long a cached sheet is kept.
inline constexpr double kSheetCacheRetentionHours = 12;

// The file name of a sheet made at ACreatedAt (local time).
[[nodiscard]] QString SheetCacheFileName(TDateTime ACreatedAt);
// A sheet made at ACreatedAt is still restored at ANow.
[[nodiscard]] bool SheetCacheYoungEnough(TDateTime ACreatedAt, TDateTime ANow);
// The bytes of a cache file read into ASheet (cleared first): false, and the sheet empty, when
// they are larger than the limit, nest too deep, are not a JSON object or do not read as an order.
bool ReadSheetCacheBytes(const QByteArray &ABytes, TOrder &ASheet);
// The bytes written for ASheet.
[[nodiscard]] QByteArray SheetCacheBytes(const TOrder &ASheet);

class TNewOrderSheetCache final
{
public:
    // ATempsFolder: the folder of the store folders (empty: the program's "Temps").
    explicit TNewOrderSheetCache(QString ATempsFolder = {});

    [[nodiscard]] QString StoreFolder(int AStoreId) const;

    // Writes ASheet (its creation time and file name set first when it has none yet, ANow being
    // the creation time then; a name another file has is never taken). Throws Exception when the
    // file cannot be written; the previous file stays then.
    void Write(int AStoreId, TOrder &ASheet, TDateTime ANow) const;
    // Deletes the sheet's file (nothing when it has none).
    void Delete(int AStoreId, const TOrder &ASheet) const;

    // Restores the store's cached sheets into ASheets: each young enough file whose name no
    // sheet of the list carries becomes a new sheet (its quote cleared); an older file is deleted
    // with every sheet of the list that carries its name. A file that does not read stays on
    // disk. Returns the number of sheets added.
    int Restore(int AStoreId, TOrderList &ASheets, TDateTime ANow) const;

    // Runs after a file's new text was written and before it replaces the file (tests: an
    // exception thrown here stands for a write cut short).
    std::function<void()> BeforeCommit;

private:
    QString FTempsFolder;
};

// A new empty sheet: a store order of "self", its changes accepted (so that Edited() later
// tells whether the store typed anything). The caller owns it.
[[nodiscard]] std::unique_ptr<TOrder> NewOrderSheet();
