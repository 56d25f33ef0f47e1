#pragma once

#include "ULifetimes.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// Renames a file that cannot be read (settings, bookmarks) to "<name>.unreadable-<stamp>", so
// the defaults or the empty list that replace it never destroy it; a symbolic link's target
// moves and the link stays. The new name, or empty when the rename failed.
[[nodiscard]] QString KeepFileAside(const QString &APath);

// One JSON settings document, loaded from its file once and written back by SaveSettingFile.
// Values are named by dotted paths ("devices.printer.use-printer"). Reads return a default for a
// missing or unconvertible value and write that default into the document; writes change the
// document in memory only.
//
// Any thread may read and write: the document is guarded by one lock, and every read returns a
// copy. Saving is atomic. The user's file is never lost to the defaults: a file that cannot be
// read or does not parse is kept aside (renamed) first, and when even that fails no save
// overwrites it during this run. A file with text that is not valid Unicode is copied aside and
// reported before its broken characters become U+FFFD. Temporary files that an interrupted save
// left beside the file are removed when it is loaded. Two processes may save one file at once
// (each save writes a file of its own and renames it over the settings file), and a settings
// file that is a symbolic link is read and written where the link leads (the link stays).
class TAppSettingBase
{
public:
    using TJson = nlohmann::ordered_json;

    TAppSettingBase(QString AName, QString ASettingPath);
    virtual ~TAppSettingBase();
    TAppSettingBase(const TAppSettingBase &) = delete;
    TAppSettingBase &operator=(const TAppSettingBase &) = delete;

    [[nodiscard]] const QString &Name() const { return FName; }
    [[nodiscard]] const QString &SettingPath() const { return FSettingPath; }

    // Replaces the document by the file's content. True when the file existed (also when its
    // text did not parse or nested deeper than kMaxJsonDepth: it is then renamed
    // "<file>.unreadable-<time>" and the document starts empty); false when it is missing or
    // could not be read (larger than kMaxSettingFileBytes, a read error, not a plain file), in
    // which case it is renamed the same way and the document starts empty.
    bool LoadSettingFile(const QString &AFilePath);
    // Writes the document to SettingPath (UTF-8 with signature, 4-space indentation), atomically.
    // A failure is logged ("APPSETTING_SAVE_FAILED"), never thrown. Refused (and logged) while a
    // file that could not be read still stands at SettingPath.
    void SaveSettingFile();

    // A settings file larger than this is not read.
    static constexpr qint64 kMaxSettingFileBytes = 16 * 1024 * 1024;

    // The document in a settings file's bytes: a leading Unicode signature chooses the encoding
    // (UTF-8 without one). AValidText turns false when characters are not valid in it (they
    // become U+FFFD). A discarded value (is_discarded()) when the text is not a JSON object or
    // nests deeper than kMaxJsonDepth. Any bytes; never throws.
    [[nodiscard]] static TJson ParseSettingText(const QByteArray &ABytes, bool &AValidText);
    // The bytes SaveSettingFile writes for ADocument.
    [[nodiscard]] static QByteArray SettingText(const TJson &ADocument);

    [[nodiscard]] bool ReadBoolean(const QString &APath, bool ADefault, bool AWriteDefault = true);
    [[nodiscard]] double ReadFloat(const QString &APath, double ADefault);
    [[nodiscard]] int ReadInteger(const QString &APath, int ADefault);
    [[nodiscard]] QString ReadString(const QString &APath, const QString &ADefault);
    // A copy of the array at the path. A missing value becomes an empty array (written); another
    // kind of value gives nothing and stays.
    [[nodiscard]] std::optional<TJson> ReadArray(const QString &APath);
    [[nodiscard]] bool ValueExists(const QString &APath) const;

    void WriteBoolean(const QString &APath, bool AValue);
    void WriteFloat(const QString &APath, double AValue);
    void WriteInteger(const QString &APath, int AValue);
    void WriteString(const QString &APath, const QString &AValue);
    void WriteArray(const QString &APath, const TJson &AArray);
    // Removes the member at the path from the document.
    void RemoveValue(const QString &APath);

    // A copy of the whole document.
    [[nodiscard]] TJson ToJson() const;
    // Runs AUpdate on the document under the lock, so several changes form one step. AUpdate
    // must not call back into this object from another thread.
    void Update(const std::function<void(TJson &ADocument)> &AUpdate);

    // Path helpers on any object (for example a copy of the document).
    // Removes the member at the path below AObject; missing objects on the way are created.
    static void RemoveValue(TJson &AObject, const QString &APath);
    // The object that holds the path's last name below AObject, creating missing objects on the
    // way; throws std::runtime_error when a name on the way holds something other than an object.
    static TJson &ResolveParent(TJson &AObject, const QString &APath);
    // The value at the path, or null when the path leads to none.
    [[nodiscard]] static const TJson *Find(const TJson &AObject, const QString &APath);

    // Expires with this object; records bound to the document hold it.
    [[nodiscard]] TLifetimeToken LifetimeToken() const { return FLifetime.Token(); }

private:
    enum class TValueKind { vkBoolean, vkFloat, vkInteger, vkString, vkArray };
    // Writes under the lock; on failure logs "APPSETTINGS_CHANGE_ERROR" with AValueText.
    void WriteValue(const QString &APath, TJson AValue, const QString &AValueText,
                    bool AWithExceptionData);
    [[nodiscard]] std::optional<QString> ValueText(const QString &APath) const;

    const QString FName;
    const QString FSettingPath;
    mutable std::recursive_mutex FLock;
    TJson FSettingJson = TJson::object();
    // The file at FSettingPath could not be read nor kept aside: saving would destroy it.
    bool FSaveRefused = false;
    TLifetime FLifetime;
};
