/*
 * Upgrades, reads and writes a JSON file of bookmarked addresses on behalf of a
 * TAddressSimpleSearchList. Migrate works on the parsed JSON alone and touches no list, while Load
 * and Save go through the list's FromJson and ToJson. Load does no upgrading itself, so Migrate
 * has to run before it if a file with older keys is to be read under the current ones. Migrate,
 * Load and Save catch standard exceptions from their file and JSON work, log them through
 * WarnBookmarkFailure and answer false.
 */
#include "UAddressBookmarks.h"

#include "UAddressSimpleSearches.h"
#include "UAppSettings.Bases.h"
#include "UConstants.h"
#include "UJsonLimits.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.h"
#include "URecordOperations.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

using json = nlohmann::ordered_json;

const QString kReadFailed = QStringLiteral("BOOKMARK_READ_FAILED");

void WarnBookmarkFailure(const QString &ACode, const QString &AMessage,
                         const std::exception &AException, json AKeptAs = nullptr)
{
    json data = CommonMetaData().MakeMetaData({CommonMetaData().GetExceptionMetaData(AException)});
    // A null AKeptAs means there is nothing to report, and the key is then left out of the log
    // data.
    if (!AKeptAs.is_null())
        data["keptAs"] = std::move(AKeptAs);
    LoggerHandler().Warn(ACode, AMessage + RecordExceptionText(AException), std::move(data));
}

// A sequence number as older files held it (a number, its text, or null) as an integer; 0 for
// anything else.
int SequenceOf(const json &AValue)
{
    if (AValue.is_number_integer() || AValue.is_number_unsigned() || AValue.is_number_float()) {
        const double value = AValue.get<double>();
        // Casting a double outside int's range is undefined, so the range is checked before the
        // cast. 12.9 is cut to 12, while 3000000000 becomes 0.
        if (std::isfinite(value) && value >= std::numeric_limits<int>::min()
            && value <= std::numeric_limits<int>::max())
            return static_cast<int>(value);
        return 0;
    }
    if (AValue.is_string()) {
        bool ok = false;
        // The whole trimmed text has to be a number that fits an int: " 12 " gives 12, "12a" and
        // "" give 0.
        const int value = QString::fromStdString(AValue.get<std::string>()).trimmed().toInt(&ok);
        return ok ? value : 0;
    }
    return 0;
}

json ParsedFile(const QString &APath)
{
    json parsed = ReadBoundedJson(ReadLocalFile(APath).toStdString());
    if (!parsed.is_array())
        throw std::invalid_argument("the bookmark file is not a JSON array");
    return parsed;
}

} // namespace

TAddressBookmarkFile::TAddressBookmarkFile()
    : FPath(QDir(ProgramDataPath()).filePath(QStringLiteral("bookmark.json")))
{
}

TAddressBookmarkFile::TAddressBookmarkFile(QString APath) : FPath(std::move(APath)) {}

bool TAddressBookmarkFile::MigrateJson(json &AFile)
{
    if (!AFile.is_array())
        throw std::invalid_argument("the bookmark file is not a JSON array");
    bool changed = false;
    for (json &entry : AFile) {
        // Entries before a bad one have already been changed when this throws. Migrate then drops
        // its parsed copy without writing it, so the file keeps its old content.
        if (!entry.is_object())
            throw std::invalid_argument("a bookmark is not a JSON object");
        if (entry.contains("seqId")) {
            // The older keys give way to the current ones in their places.
            json renamed = json::object();
            // Copying into a new ordered object keeps the order of the keys.
            // {"seqId":"12","location4326":X} becomes {"originSeq":12,"location":X}. Where an
            // entry holds both names, the older key's value wins whichever comes first: it
            // overwrites a current key already copied, and a current key that comes later is
            // skipped.
            for (auto it = entry.begin(); it != entry.end(); ++it) {
                if (it.key() == "seqId")
                    renamed["originSeq"] = SequenceOf(it.value());
                else if (it.key() == "location4326")
                    renamed["location"] = it.value();
                else if ((it.key() != "originSeq" && it.key() != "location")
                         || !renamed.contains(it.key()))
                    renamed[it.key()] = it.value();
            }
            entry = std::move(renamed);
            changed = true;
        }
        // Catches entries that have the current key but hold it as text, a fraction or null: "7"
        // becomes 7, null becomes 0.
        if (entry.contains("originSeq") && !entry["originSeq"].is_number_integer()) {
            entry["originSeq"] = SequenceOf(entry["originSeq"]);
            changed = true;
        }
    }
    return changed;
}

bool TAddressBookmarkFile::Migrate() const
{
    if (!QFileInfo::exists(FPath))
        return true;
    try {
        json file = ParsedFile(FPath);
        // The file is written only when something changed, so a second run over an upgraded file
        // leaves it alone. The text has the same form as FileText gives.
        if (MigrateJson(file))
            WriteLocalFileAtomically(FPath, QByteArray("\xEF\xBB\xBF") + IndentedJsonText(file));
        return true;
    } catch (const std::exception &e) {
        WarnBookmarkFailure(
            QStringLiteral("BOOKMARK_MIGRATE_FAILED"),
            QStringLiteral("an error has been occured during migrate local bookmark file."), e);
        return false;
    }
}

bool TAddressBookmarkFile::Load(TAddressSimpleSearchList &AList) const
{
    AList.ClearList();
    if (!QFileInfo::exists(FPath)) {
        LoggerHandler().Warn(kReadFailed, QStringLiteral("local bookmark file (") + FPath
                                              + QStringLiteral(") doesn'exist."));
        return false;
    }
    try {
        AList.FromJson(ParsedFile(FPath));
        AList.Sort(QStringLiteral("bookmarkedAt"), false);
        AList.AcceptChanges();
        return true;
    } catch (const std::exception &e) {
        // The failure may have come after some items were added, and callers are promised an empty
        // list.
        AList.ClearList();
        // Kept aside: the next save writes a new file and this one stays for a look.
        const QString keptAs = KeepFileAside(FPath);
        // An empty keptAs adds no name to the log entry; otherwise only the file name is logged,
        // without its folder.
        WarnBookmarkFailure(
            kReadFailed,
            QStringLiteral("an error has been occured during load local bookmark file."), e,
            keptAs.isEmpty() ? json(nullptr) : json(QFileInfo(keptAs).fileName().toStdString()));
        return false;
    }
}

bool TAddressBookmarkFile::Save(const TAddressSimpleSearchList &AList) const
{
    try {
        WriteLocalFileAtomically(FPath, FileText(AList));
        return true;
    } catch (const std::exception &e) {
        WarnBookmarkFailure(QStringLiteral("BOOKMARK_SAVE_FAILED"),
                            QStringLiteral("an error has been occured during save local bookmark "
                                           "file."),
                            e);
        return false;
    }
}

QByteArray TAddressBookmarkFile::FileText(const TAddressSimpleSearchList &AList)
{
    return QByteArray("\xEF\xBB\xBF") + IndentedJsonText(AList.ToJson());
}
