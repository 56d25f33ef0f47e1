#include "UAppSettings.Bases.h"

#include "UConvertUtils.h"
#include "UJsonLimits.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TJson = nlohmann::ordered_json;

std::string Utf8(const QString &AText)
{
    return AText.toStdString();
}

// Splits "a.b.c" into {"a", "b"} and "c"; false for a path without ".".
bool SplitPath(const QString &APath, QStringList &AParents, QString &ALast)
{
    const qsizetype dot = APath.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    AParents = APath.left(dot).split(QLatin1Char('.'));
    ALast = APath.mid(dot + 1);
    return true;
}

// The file's text: a leading signature of a Unicode encoding is recognised and skipped; text
// without one is UTF-8. AValid turns false when the bytes are not valid in their encoding (the
// broken characters are then U+FFFD in the result).
QString DecodeText(const QByteArray &ABytes, bool &AValid)
{
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    qsizetype skip = 0;
    if (ABytes.startsWith("\xEF\xBB\xBF")) {
        skip = 3;
    } else if (ABytes.startsWith("\xFF\xFE")) {
        encoding = QStringConverter::Utf16LE;
        skip = 2;
    } else if (ABytes.startsWith("\xFE\xFF")) {
        encoding = QStringConverter::Utf16BE;
        skip = 2;
    }
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder(QByteArrayView(ABytes).sliced(skip));
    AValid = !decoder.hasError();
    // UTF-16 decoding passes unpaired surrogates through; they are as broken as bad UTF-8.
    if (ReplaceBrokenSurrogates(text))
        AValid = false;
    return text;
}

// The file's bytes, at most ALimit + 1 of them (more means "too large"). Throws on a read error.
QByteArray ReadAtMost(QFile &AFile, qint64 ALimit)
{
    QByteArray bytes;
    char buffer[64 * 1024];
    while (bytes.size() <= ALimit) {
        const qint64 read = AFile.read(buffer, sizeof(buffer));
        if (read < 0)
            throw std::runtime_error(Utf8(AFile.errorString()));
        if (read == 0)
            break;
        bytes.append(buffer, static_cast<qsizetype>(read));
    }
    return bytes;
}

// The file a path names once its symbolic links are followed (the last link's target also when
// that does not exist yet), so that a linked settings file is read, kept aside and written where
// it lies and the link stays. A loop of links gives the path as it is.
QString FollowLinks(const QString &APath)
{
    constexpr int kMaxLinks = 40;
    QFileInfo info(APath);
    for (int i = 0; i < kMaxLinks && info.isSymLink(); ++i) {
        const QFileInfo target(info.symLinkTarget());
        if (!target.isSymLink())
            return target.absoluteFilePath();
        info = target;
    }
    return APath;
}

QString Stamped(const QString &APath, const QString &AMark)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = APath + AMark + stamp;
    for (int i = 1; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++i)
        target = APath + AMark + QStringLiteral("%1-%2").arg(stamp).arg(i);
    return target;
}

// Copies a settings file whose text is damaged, before the damaged characters are replaced.
QString KeepCopy(const QString &APath)
{
    const QString file = FollowLinks(APath);
    const QString target = Stamped(file, QStringLiteral(".invalid-text-"));
    return QFile::copy(file, target) ? target : QString();
}

// A save writes the file beside the settings file first, under a name of its own, and renames it
// over the settings file once it is complete and on disk: two processes that save at once (a
// restart overlapping the old process's last save) never write into one file. A save holds a
// lock on its file until the rename; a load removes the files of saves that hold none (saves
// that were interrupted), also those of the fixed name an earlier version used.
const QString kSavingMark = QStringLiteral(".saving");

QString NewSavingPath(const QString &AFile)
{
    return AFile + kSavingMark + QLatin1Char('-')
           + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool IsSameInode(int AFd, const QString &APath)
{
    struct stat opened
    {
    };
    struct stat named
    {
    };
    return ::fstat(AFd, &opened) == 0 && ::lstat(QFile::encodeName(APath).constData(), &named) == 0
           && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

void RemoveInterruptedSaves(const QString &ASettingPath)
{
    const QFileInfo file(FollowLinks(ASettingPath));
    const QStringList names =
        file.dir().entryList({file.fileName() + kSavingMark + QLatin1Char('*')},
                             QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QString path = file.dir().filePath(name);
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        // A save under way holds its file's lock until it has renamed it.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && IsSameInode(fd, path))
            ::unlink(QFile::encodeName(path).constData());
        ::close(fd);
    }
}

bool IsSameFile(const QString &A, const QString &B)
{
    return QFileInfo(A).absoluteFilePath() == QFileInfo(B).absoluteFilePath();
}

// A log entry decided under the settings lock and written after it is released.
struct TLoadNote
{
    QString Code;
    QString Message;
    std::optional<QString> KeptAs; // the "keptAs" block, when there is one
    std::exception_ptr Error;      // the "exception" block, when there is one
};

QString NumberText(double AValue)
{
    return QString::number(AValue, 'g', 17);
}

} // namespace

QString KeepFileAside(const QString &APath)
{
    // A link moves its file aside and stays; when the file cannot be moved (a device, a file
    // of the system) the link moves aside itself.
    const QString target = FollowLinks(APath);
    for (const QString &file : {target, APath}) {
        const QString aside = Stamped(file, QStringLiteral(".unreadable-"));
        if (QFile::rename(file, aside))
            return aside;
        if (file == APath)
            break;
    }
    return {};
}

TAppSettingBase::TAppSettingBase(QString AName, QString ASettingPath)
    : FName(std::move(AName)), FSettingPath(std::move(ASettingPath))
{
    LoadSettingFile(FSettingPath);
}

TAppSettingBase::~TAppSettingBase() = default;

// --- paths --------------------------------------------------------------------------------------

TJson &TAppSettingBase::ResolveParent(TJson &AObject, const QString &APath)
{
    QStringList parents;
    QString last;
    if (!SplitPath(APath, parents, last))
        return AObject;
    TJson *current = &AObject;
    for (const QString &name : parents) {
        if (!current->is_object())
            throw std::runtime_error("'" + Utf8(name) + "' is not inside an object");
        const std::string key = Utf8(name);
        auto it = current->find(key);
        if (it == current->end()) {
            (*current)[key] = TJson::object();
            it = current->find(key);
        } else if (!it->is_object()) {
            throw std::runtime_error("'" + key + "' is not an object");
        }
        current = &*it;
    }
    return *current;
}

const TJson *TAppSettingBase::Find(const TJson &AObject, const QString &APath)
{
    const TJson *current = &AObject;
    for (const QString &name : APath.split(QLatin1Char('.'))) {
        if (!current->is_object())
            return nullptr;
        const auto it = current->find(Utf8(name));
        if (it == current->end())
            return nullptr;
        current = &*it;
    }
    return current;
}

void TAppSettingBase::RemoveValue(TJson &AObject, const QString &APath)
{
    QStringList parents;
    QString last;
    if (!SplitPath(APath, parents, last))
        return;
    TJson &parent = ResolveParent(AObject, APath);
    parent.erase(Utf8(last));
}

// --- loading and saving -------------------------------------------------------------------------

namespace {

// Fills ADocument from the file; the result as LoadSettingFile's. Throws when the file exists but
// cannot be read. AKeptNowhere turns true when the file did not parse and could not be renamed.
bool ReadSettingFile(const QString &AFilePath, TJson &ADocument, bool &AKeptNowhere,
                     std::vector<TLoadNote> &ANotes)
{
    const QFileInfo info(AFilePath);
    if (!info.exists()) {
        ANotes.push_back({QStringLiteral("APPSETTINGS_FILE_NOT_FOUND"),
                          QStringLiteral("local setting file (") + AFilePath
                              + QStringLiteral(") doesn'exist. running with default settings."),
                          std::nullopt, nullptr});
        return false;
    }
    if (!info.isFile())
        throw std::runtime_error(Utf8(AFilePath) + " is not a file");
    QFile file(AFilePath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(Utf8(file.errorString()));
    const QByteArray bytes = ReadAtMost(file, TAppSettingBase::kMaxSettingFileBytes);
    file.close();
    if (bytes.size() > TAppSettingBase::kMaxSettingFileBytes)
        throw std::runtime_error(
            "the file is larger than "
            + std::to_string(TAppSettingBase::kMaxSettingFileBytes / (1024 * 1024)) + " MB");

    bool isValidText = true;
    TJson parsed = TAppSettingBase::ParseSettingText(bytes, isValidText);
    // The original bytes are kept once: moved aside when the text does not parse (the defaults
    // replace it), else copied before the damaged characters are replaced in the file in use.
    const QString keptAs = parsed.is_discarded() ? KeepFileAside(AFilePath)
                           : !isValidText        ? KeepCopy(AFilePath)
                                                 : QString();
    if (!isValidText)
        ANotes.push_back({QStringLiteral("APPSETTINGS_FILE_INVALID_TEXT"),
                          QStringLiteral("local setting file(") + AFilePath
                              + QStringLiteral(") holds characters that are not valid Unicode; "
                                               "they are replaced by U+FFFD."),
                          keptAs, nullptr});

    if (parsed.is_discarded()) {
        AKeptNowhere = keptAs.isEmpty();
        ANotes.push_back({QStringLiteral("APPSETTINGS_FILE_READ_ERROR"),
                          QStringLiteral("cannot parse local setting file(") + AFilePath
                              + QStringLiteral("). running with default settings."),
                          keptAs, nullptr});
        return true;
    }
    ADocument = std::move(parsed);
    return true;
}

// Opens a new saving file beside AFile, locked; -1 with AError when none can be made.
int OpenSavingFile(const QString &AFile, QString &ATemporary, std::string &AError)
{
    // The settings file's permissions are kept; a new one gets the usual ones.
    struct stat existing
    {
    };
    const bool isReplacing = ::stat(QFile::encodeName(AFile).constData(), &existing) == 0;
    const mode_t mode = isReplacing ? (existing.st_mode & 07777) : 0666;
    constexpr int kAttempts = 3;
    for (int i = 0; i < kAttempts; ++i) {
        ATemporary = NewSavingPath(AFile);
        const QByteArray name = QFile::encodeName(ATemporary);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            AError = std::strerror(errno);
            continue;
        }
        // A load that ran between the open and the lock took the file for an interrupted save's
        // and removed it: another name is tried.
        if (::flock(fd, LOCK_EX) == 0 && IsSameInode(fd, ATemporary)) {
            if (isReplacing)
                (void)::fchmod(fd, mode);
            return fd;
        }
        AError = "the saving file was removed while it was opened";
        ::close(fd);
    }
    return -1;
}

// Writes the bytes beside the file, forces them to disk, then renames them over the file in one
// step: a failure at any point leaves the old file as it was, and the saving file is gone.
void WriteReplacing(const QString &APath, const QByteArray &ABytes)
{
    const QString file = FollowLinks(APath);
    QString temporary;
    std::string error;
    const int fd = OpenSavingFile(file, temporary, error);
    if (fd < 0)
        throw std::runtime_error(error);
    const QByteArray temporaryName = QFile::encodeName(temporary);
    qsizetype done = 0;
    while (done < ABytes.size()) {
        const ssize_t written =
            ::write(fd, ABytes.constData() + done, static_cast<size_t>(ABytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        done += written;
    }
    bool isSaved = done == ABytes.size() && ::fsync(fd) == 0;
    if (!isSaved)
        error = std::strerror(errno);
    // Renamed while it is locked, so that no load takes it for an interrupted save's.
    if (isSaved
        && std::rename(temporaryName.constData(), QFile::encodeName(file).constData()) != 0) {
        isSaved = false;
        error = std::strerror(errno);
    }
    if (!isSaved)
        ::unlink(temporaryName.constData());
    ::close(fd);
    if (!isSaved)
        throw std::runtime_error(error);
}

} // namespace

TAppSettingBase::TJson TAppSettingBase::ParseSettingText(const QByteArray &ABytes, bool &AValidText)
{
    AValidText = true;
    try {
        TJson parsed = ParseBoundedJson(Utf8(DecodeText(ABytes, AValidText)));
        if (parsed.is_object())
            return parsed;
    } catch (const std::exception &) {
        // Out of memory: no document.
    }
    return TJson(TJson::value_t::discarded);
}

QByteArray TAppSettingBase::SettingText(const TJson &ADocument)
{
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += QByteArray::fromStdString(
        ADocument.dump(4, ' ', false, nlohmann::json::error_handler_t::replace));
    return bytes;
}

bool TAppSettingBase::LoadSettingFile(const QString &AFilePath)
{
    std::vector<TLoadNote> notes;
    bool result = false;
    {
        std::lock_guard lock(FLock);
        FSettingJson = TJson::object();
        const bool isOwnFile = IsSameFile(AFilePath, FSettingPath);
        if (isOwnFile)
            FSaveRefused = false;
        try {
            RemoveInterruptedSaves(AFilePath);
            bool keptNowhere = false;
            result = ReadSettingFile(AFilePath, FSettingJson, keptNowhere, notes);
            if (keptNowhere && isOwnFile)
                FSaveRefused = true;
        } catch (const std::exception &e) {
            // The file exists but cannot be read: keep it from the defaults that follow.
            QString keptAs;
            if (QFileInfo(AFilePath).isFile())
                keptAs = KeepFileAside(AFilePath);
            if (keptAs.isEmpty() && isOwnFile)
                FSaveRefused = true;
            FSettingJson = TJson::object();
            notes.push_back(
                {QStringLiteral("APPSETTINGS_FILE_READ_ERROR"),
                 QStringLiteral("an error has been occured during load local setting file.")
                     + QString::fromUtf8(e.what()),
                 keptAs, std::current_exception()});
            result = false;
        }
    }
    for (const TLoadNote &note : notes) {
        std::vector<TLogMetaData> blocks;
        if (note.Error) {
            try {
                std::rethrow_exception(note.Error);
            } catch (const std::exception &e) {
                blocks.push_back(CommonMetaData().GetExceptionMetaData(e));
            }
        }
        if (note.KeptAs)
            blocks.push_back(
                CommonMetaData().GetStringMetaData(QStringLiteral("keptAs"), *note.KeptAs));
        LoggerHandler().Warn(note.Code, note.Message,
                             blocks.empty() ? TJson() : CommonMetaData().MakeMetaData(blocks));
    }
    return result;
}

void TAppSettingBase::SaveSettingFile()
{
    try {
        std::lock_guard lock(FLock);
        if (FSaveRefused)
            throw std::runtime_error("the settings file " + Utf8(FSettingPath)
                                     + " could not be read nor kept aside; it is not overwritten");
        const QByteArray bytes = SettingText(FSettingJson);
        const QString folder = QFileInfo(FSettingPath).absolutePath();
        if (!QDir().mkpath(folder))
            throw std::runtime_error("cannot create the folder " + Utf8(folder));
        WriteReplacing(FSettingPath, bytes);
    } catch (const std::exception &e) {
        LoggerHandler().Warn(
            QStringLiteral("APPSETTING_SAVE_FAILED"),
            QStringLiteral("An error has been occured during save local setting file.")
                + QString::fromUtf8(e.what()),
            CommonMetaData().MakeMetaData({CommonMetaData().GetExceptionMetaData(e)}));
    }
}

// --- reading ------------------------------------------------------------------------------------

std::optional<QString> TAppSettingBase::ValueText(const QString &APath) const
{
    std::lock_guard lock(FLock);
    const TJson *value = Find(FSettingJson, APath);
    if (!value)
        return std::nullopt;
    if (value->is_string())
        return QString::fromStdString(value->get<std::string>());
    if (value->is_object() || value->is_array())
        return QString();
    return QString::fromStdString(value->dump());
}

bool TAppSettingBase::ReadBoolean(const QString &APath, bool ADefault, bool AWriteDefault)
{
    std::lock_guard lock(FLock);
    if (const std::optional<QString> text = ValueText(APath)) {
        if (text->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text->compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        bool ok = false;
        const double number = text->toDouble(&ok);
        if (ok)
            return number != 0;
    }
    if (AWriteDefault)
        WriteBoolean(APath, ADefault);
    return ADefault;
}

double TAppSettingBase::ReadFloat(const QString &APath, double ADefault)
{
    std::lock_guard lock(FLock);
    const std::optional<QString> text = ValueText(APath);
    if (!text) {
        WriteFloat(APath, ADefault);
        return ADefault;
    }
    bool ok = false;
    const double value = text->toDouble(&ok);
    return ok ? value : ADefault;
}

int TAppSettingBase::ReadInteger(const QString &APath, int ADefault)
{
    std::lock_guard lock(FLock);
    const std::optional<QString> text = ValueText(APath);
    if (!text) {
        WriteInteger(APath, ADefault);
        return ADefault;
    }
    bool ok = false;
    const int value = text->toInt(&ok, 10);
    return ok ? value : ADefault;
}

QString TAppSettingBase::ReadString(const QString &APath, const QString &ADefault)
{
    std::lock_guard lock(FLock);
    if (const std::optional<QString> text = ValueText(APath))
        return *text;
    WriteString(APath, ADefault);
    return ADefault;
}

std::optional<TJson> TAppSettingBase::ReadArray(const QString &APath)
{
    std::lock_guard lock(FLock);
    if (const TJson *value = Find(FSettingJson, APath)) {
        if (value->is_array())
            return *value;
        return std::nullopt;
    }
    WriteArray(APath, TJson::array());
    if (const TJson *value = Find(FSettingJson, APath); value && value->is_array())
        return *value;
    return std::nullopt;
}

bool TAppSettingBase::ValueExists(const QString &APath) const
{
    std::lock_guard lock(FLock);
    return Find(FSettingJson, APath) != nullptr;
}

// --- writing ------------------------------------------------------------------------------------

void TAppSettingBase::WriteValue(const QString &APath, TJson AValue, const QString &AValueText,
                                 bool AWithExceptionData)
{
    QStringList parents;
    QString last;
    if (!SplitPath(APath, parents, last))
        return;
    try {
        std::lock_guard lock(FLock);
        TJson &parent = ResolveParent(FSettingJson, APath);
        const std::string key = Utf8(last);
        parent.erase(key);
        parent[key] = std::move(AValue); // appended: a rewritten member moves to the end
    } catch (const std::exception &e) {
        LoggerHandler().Warn(
            QStringLiteral("APPSETTINGS_CHANGE_ERROR"),
            FName + QStringLiteral("환경설정의 값 ") + APath + QStringLiteral("를 ") + AValueText
                + QStringLiteral("(으)로 변경하지 못했습니다. ") + QString::fromUtf8(e.what()),
            AWithExceptionData
                ? CommonMetaData().MakeMetaData({CommonMetaData().GetExceptionMetaData(e)})
                : TJson());
    }
}

void TAppSettingBase::WriteBoolean(const QString &APath, bool AValue)
{
    WriteValue(APath, AValue, AValue ? QStringLiteral("1") : QStringLiteral("0"), true);
}

void TAppSettingBase::WriteFloat(const QString &APath, double AValue)
{
    WriteValue(APath, AValue, NumberText(AValue), true);
}

void TAppSettingBase::WriteInteger(const QString &APath, int AValue)
{
    WriteValue(APath, AValue, QString::number(AValue), true);
}

void TAppSettingBase::WriteString(const QString &APath, const QString &AValue)
{
    WriteValue(APath, Utf8(AValue), AValue, true);
}

void TAppSettingBase::WriteArray(const QString &APath, const TJson &AArray)
{
    WriteValue(APath, AArray,
               QString::fromStdString(
                   AArray.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)),
               false);
}

void TAppSettingBase::RemoveValue(const QString &APath)
{
    try {
        std::lock_guard lock(FLock);
        RemoveValue(FSettingJson, APath);
    } catch (const std::exception &e) {
        LoggerHandler().Warn(
            QStringLiteral("APPSETTINGS_CHANGE_ERROR"),
            FName + QStringLiteral("환경설정의 값 ") + APath
                + QStringLiteral("를 삭제하지 못했습니다. ") + QString::fromUtf8(e.what()),
            CommonMetaData().MakeMetaData({CommonMetaData().GetExceptionMetaData(e)}));
    }
}

TJson TAppSettingBase::ToJson() const
{
    std::lock_guard lock(FLock);
    return FSettingJson;
}

void TAppSettingBase::Update(const std::function<void(TJson &ADocument)> &AUpdate)
{
    std::lock_guard lock(FLock);
    AUpdate(FSettingJson);
}
