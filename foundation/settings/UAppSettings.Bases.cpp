#include "UAppSettings.Bases.h"

#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <stdexcept>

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
// without one is UTF-8.
QString DecodeText(const QByteArray &ABytes)
{
    if (ABytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(ABytes.mid(3));
    if (ABytes.startsWith("\xFF\xFE") || ABytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(ABytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                             : QStringConverter::Utf16BE);
        return decoder(ABytes.mid(2));
    }
    return QString::fromUtf8(ABytes);
}

// Renames an unreadable settings file so the defaults that replace it do not destroy it.
QString KeepAside(const QString &APath)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = APath + QStringLiteral(".unreadable-") + stamp;
    for (int i = 1; QFile::exists(target); ++i)
        target = APath + QStringLiteral(".unreadable-%1-%2").arg(stamp).arg(i);
    return QFile::rename(APath, target) ? target : QString();
}

QString NumberText(double AValue)
{
    return QString::number(AValue, 'g', 17);
}

} // namespace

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

bool TAppSettingBase::LoadSettingFile(const QString &AFilePath)
{
    std::unique_lock lock(FLock);
    FSettingJson = TJson::object();
    try {
        if (!QFile::exists(AFilePath)) {
            lock.unlock();
            LoggerHandler().Warn(
                QStringLiteral("APPSETTINGS_FILE_NOT_FOUND"),
                QStringLiteral("local setting file (") + AFilePath
                    + QStringLiteral(") doesn'exist. running with default settings."));
            return false;
        }
        QFile file(AFilePath);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(Utf8(file.errorString()));
        const QString text = DecodeText(file.readAll());
        file.close();

        TJson parsed = TJson::parse(Utf8(text), nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object()) {
            const QString keptAs = KeepAside(AFilePath);
            lock.unlock();
            LoggerHandler().Warn(QStringLiteral("APPSETTINGS_FILE_READ_ERROR"),
                                 QStringLiteral("cannot parse local setting file(") + AFilePath
                                     + QStringLiteral("). running with default settings."),
                                 CommonMetaData().MakeMetaData({CommonMetaData().GetStringMetaData(
                                     QStringLiteral("keptAs"), keptAs)}));
            return true;
        }
        FSettingJson = std::move(parsed);
        return true;
    } catch (const std::exception &e) {
        FSettingJson = TJson::object();
        if (lock.owns_lock())
            lock.unlock();
        LoggerHandler().Warn(
            QStringLiteral("APPSETTINGS_FILE_READ_ERROR"),
            QStringLiteral("an error has been occured during load local setting file.")
                + QString::fromUtf8(e.what()),
            CommonMetaData().MakeMetaData({CommonMetaData().GetExceptionMetaData(e)}));
    }
    return false;
}

void TAppSettingBase::SaveSettingFile()
{
    try {
        std::lock_guard lock(FLock);
        QByteArray bytes("\xEF\xBB\xBF");
        bytes += QByteArray::fromStdString(
            FSettingJson.dump(4, ' ', false, nlohmann::json::error_handler_t::replace));
        const QString folder = QFileInfo(FSettingPath).absolutePath();
        if (!QDir().mkpath(folder))
            throw std::runtime_error("cannot create the folder " + Utf8(folder));
        // The file is replaced in one step; a failed write leaves the old file in place.
        QSaveFile file(FSettingPath);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error(Utf8(file.errorString()));
        if (file.write(bytes) != bytes.size()) {
            const std::string error = Utf8(file.errorString());
            file.cancelWriting();
            throw std::runtime_error(error);
        }
        if (!file.commit())
            throw std::runtime_error(Utf8(file.errorString()));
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
