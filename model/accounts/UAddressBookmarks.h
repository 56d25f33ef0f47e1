#pragma once

// The store's favourite addresses of the simple address search, kept in "bookmark.json" in the
// program's data folder: a JSON array of address records (newest bookmark first), UTF-8 with a
// byte-order mark, indented by 4, written atomically. A file that cannot be read is renamed
// aside before anything replaces it, so a later save never turns a damaged file into an empty
// list. Files of older versions (the key "seqId" for "originSeq", "location4326" for
// "location", sequence numbers as text) are rewritten in the current form. GUI thread only.

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

class TAddressSimpleSearchList;

class TAddressBookmarkFile final
{
public:
    // "bookmark.json" in the program's data folder.
    TAddressBookmarkFile();
    explicit TAddressBookmarkFile(QString APath);

    [[nodiscard]] const QString &Path() const { return FPath; }

    // Rewrites an older file in the current form; nothing to do (no file, or nothing older in
    // it) is success. False, logged as "BOOKMARK_MIGRATE_FAILED", when the file cannot be read
    // or written: it is left as it was.
    bool Migrate() const;
    // Replaces AList's content with the file's bookmarks, newest first. False, with AList
    // empty, when there is no file ("BOOKMARK_READ_FAILED") or it cannot be read (the same
    // code; the file is kept aside).
    bool Load(TAddressSimpleSearchList &AList) const;
    // Replaces the file with AList. False, logged as "BOOKMARK_SAVE_FAILED", when it cannot be
    // written; the file is then as it was.
    bool Save(const TAddressSimpleSearchList &AList) const;

    // The file's text for AList: the BOM and the array indented by 4.
    [[nodiscard]] static QByteArray FileText(const TAddressSimpleSearchList &AList);
    // Rewrites the older keys of a parsed file in place; true when anything changed. Throws
    // std::invalid_argument when AFile is not an array of objects.
    static bool MigrateJson(nlohmann::ordered_json &AFile);

private:
    QString FPath;
};
