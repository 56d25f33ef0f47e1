#include "UHistoryHandlers.h"

#include "UConstants.h"
#include "UConvertUtils.h"
#include "UEncryptionUtils.h"
#include "UJsonLimits.h"
#include "UJsonUtils.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.h"
#include "USystemTimes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

namespace {

using json = nlohmann::ordered_json;

const QString kStatusFolderName = QStringLiteral("status");
const QString kAlarmFolderName = QStringLiteral("alarm");
const QString kHistoryFileSuffix = QStringLiteral(".json");
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// Unix milliseconds a date can be written with at all (±100,000,000 days around 1970); a time
// beyond cannot come from this program and would not convert.
constexpr double kMaxUnixMs = 8.64e15;

QString KeyName(const char *AKey)
{
    return QString::fromLatin1(AKey);
}

// The member's JSON value, or null when it is missing.
const json *Member(const json &AObj, const char *AKey)
{
    const auto it = AObj.find(AKey);
    if (it == AObj.end() || it->is_null())
        return nullptr;
    return &*it;
}

QString StringMember(const json &AObj, const char *AKey)
{
    const json *value = Member(AObj, AKey);
    if (!value)
        return {};
    if (!value->is_string())
        throw EHistoryFileError(QStringLiteral("\"%1\" is not a string").arg(KeyName(AKey)));
    return QString::fromStdString(value->get_ref<const std::string &>());
}

// A number written as text ("1234"); 0 when the member is missing.
double NumberTextMember(const json &AObj, const char *AKey)
{
    const QString text = StringMember(AObj, AKey);
    if (!Member(AObj, AKey))
        return 0;
    double value = 0;
    if (!TryStrToFloatC(text, value) || !std::isfinite(value))
        throw EHistoryFileError(QStringLiteral("\"%1\" is not a number").arg(KeyName(AKey)));
    return value;
}

int IntegerTextMember(const json &AObj, const char *AKey)
{
    const QString text = StringMember(AObj, AKey);
    if (!Member(AObj, AKey))
        return 0;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        throw EHistoryFileError(QStringLiteral("\"%1\" is not a whole number").arg(KeyName(AKey)));
    return value;
}

quint32 CardinalMember(const json &AObj, const char *AKey)
{
    const json *value = Member(AObj, AKey);
    if (!value)
        return 0;
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        if (number <= std::numeric_limits<quint32>::max())
            return static_cast<quint32>(number);
    } else if (value->is_number_float()) {
        const double number = value->get<double>();
        if (number >= 0 && number <= std::numeric_limits<quint32>::max()
            && std::floor(number) == number)
            return static_cast<quint32>(number);
    }
    throw EHistoryFileError(
        QStringLiteral("\"%1\" is not a whole number from 0 to 4294967295").arg(KeyName(AKey)));
}

TDateTime CreatedAtOf(const json &AObj)
{
    const json *value = Member(AObj, "created-at");
    if (!value)
        return 0;
    if (!value->is_number())
        throw EHistoryFileError(QStringLiteral("\"created-at\" is not a number"));
    const double ms = value->get<double>();
    if (!std::isfinite(ms) || std::fabs(ms) > kMaxUnixMs)
        throw EHistoryFileError(QStringLiteral("\"created-at\" is out of range"));
    return UnixMsToDateTime(ms);
}

// The compact text of an entry's object, as its file holds it after the byte-order mark.
QByteArray CompactText(const json &AObj)
{
    const std::string text = AObj.dump(-1, ' ', false, json::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Now as the whole Unix milliseconds an entry's "created-at" holds.
qint64 NowUnixMs()
{
    return static_cast<qint64>(DateTimeToUnixMs(SystemNow()));
}

std::string Utf8(const QString &AText)
{
    return AText.toStdString();
}

TDateTime DefaultFileTime(const QFileInfo &AFile)
{
    const QDateTime born = AFile.birthTime();
    return QDateTimeToDateTime(born.isValid() ? born : AFile.lastModified());
}

// A store folder's name: digits only (a store id), short enough to be one.
bool IsStoreFolderName(const QString &AName)
{
    if (AName.isEmpty() || AName.size() > 10)
        return false;
    return std::all_of(AName.begin(), AName.end(),
                       [](QChar AChar) { return AChar >= u'0' && AChar <= u'9'; });
}

void WriteHistoryFile(const QString &APath, const QByteArray &AText)
{
    QSaveFile file(APath);
    if (!file.open(QIODevice::WriteOnly))
        throw EHistoryFileError(file.errorString());
    const QByteArray bytes = QByteArray(kUtf8Bom.data(), qsizetype(kUtf8Bom.size())) + AText;
    if (file.write(bytes) != bytes.size())
        throw EHistoryFileError(file.errorString());
    if (!file.commit())
        throw EHistoryFileError(file.errorString());
}

QByteArray ReadHistoryFile(const QString &APath)
{
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        throw EHistoryFileError(file.errorString());
    QByteArray bytes = file.read(kMaxHistoryFileBytes + qint64(kUtf8Bom.size()) + 1);
    if (file.error() != QFileDevice::NoError)
        throw EHistoryFileError(file.errorString());
    return bytes;
}

// The text of the exception being handled (inside a catch block).
QString CurrentErrorText()
{
    return THandOverPool::CurrentError().Message;
}

} // namespace

// ---------------------------------------------------------------------------------------------

THistoryBase::THistoryBase(nlohmann::ordered_json AObj)
    : FCreatedAt(CreatedAtOf(AObj)), FObj(std::move(AObj)), FJsonText(CompactText(FObj))
{
    FHashValue = EncryptionUtil().GetSha256Hash(QString::fromUtf8(FJsonText));
}

TStatusHistory::TStatusHistory(nlohmann::ordered_json AObj) : THistoryBase(std::move(AObj))
{
    const json &obj = Obj();
    FOrderId = NumberTextMember(obj, "orderId");
    FDeliveryId = NumberTextMember(obj, "deliveryId");
    FOrderAgencyId = StringMember(obj, "orderAgencyId");
    FDeliveryAgencyId = StringMember(obj, "deliveryAgencyId");
    FDeliveryStatus = WireToEnum<TDeliveriesStatus>(StringMember(obj, "deliveryStatus"));
    FTitle = StringMember(obj, "title");
    FText = StringMember(obj, "text");
    FRoadAddress = StringMember(obj, "roadAddress");
    FJibunAddress = StringMember(obj, "jibunAddress");
    FBuildingName = StringMember(obj, "buildingName");
    FDetailAddress = StringMember(obj, "detailAddress");
    FTitleColor = IntegerTextMember(obj, "color");
}

std::unique_ptr<THistoryBase> TStatusHistory::Clone() const
{
    return std::unique_ptr<THistoryBase>(new TStatusHistory(*this));
}

TAlarmHistory::TAlarmHistory(nlohmann::ordered_json AObj) : THistoryBase(std::move(AObj))
{
    const json &obj = Obj();
    FAlarmId = StringMember(obj, "alarm-id");
    // Only "info" makes an information: whatever else is there warns.
    FAlarmType = StringMember(obj, "alarm-type") == EnumToWire(TAlarmType::atInfo)
                     ? TAlarmType::atInfo
                     : TAlarmType::atWarning;
    FTitle = StringMember(obj, "title");
    FText = StringMember(obj, "text");
    FActionMessage = CardinalMember(obj, "action-message");
    FIdentifier = StringMember(obj, "identifier");
}

std::unique_ptr<THistoryBase> TAlarmHistory::Clone() const
{
    return std::unique_ptr<THistoryBase>(new TAlarmHistory(*this));
}

nlohmann::ordered_json ReadHistoryFileObject(const QByteArray &ABytes)
{
    std::string_view text(ABytes.constData(), static_cast<size_t>(ABytes.size()));
    if (text.starts_with(kUtf8Bom))
        text.remove_prefix(kUtf8Bom.size());
    if (static_cast<qint64>(text.size()) > kMaxHistoryFileBytes)
        throw EHistoryFileError(
            QStringLiteral("the file is larger than %1 bytes").arg(kMaxHistoryFileBytes));
    json obj = ParseBoundedJson(text, kMaxHistoryJsonDepth);
    if (obj.is_discarded() || !obj.is_object())
        throw EHistoryFileError(QStringLiteral("the file holds no JSON object"));
    return obj;
}

TDateTime HistoryPurgeLimit(TDateTime ANow)
{
    return std::ceil(ANow - kHistoryKeepDays);
}

// ---------------------------------------------------------------------------------------------

THistoryHandlerBase::THistoryHandlerBase(QString AName, QString ATempsFolder, TFileTime AFileTime)
    : FName(std::move(AName)),
      FTempsFolder(ATempsFolder.isEmpty()
                       ? QDir(ProgramDataPath()).filePath(QStringLiteral("Temps"))
                       : std::move(ATempsFolder)),
      FFileTime(AFileTime ? std::move(AFileTime) : TFileTime(DefaultFileTime))
{
}

QString THistoryHandlerBase::StoreFolder(int AStoreId) const
{
    return QDir(FTempsFolder).filePath(QString::number(AStoreId) + QLatin1Char('/') + FName);
}

int THistoryHandlerBase::Count() const
{
    std::lock_guard lock(FLock);
    return static_cast<int>(FList.size());
}

THistoryHandlerBase::TEntry THistoryHandlerBase::Values(int AIndex) const
{
    std::lock_guard lock(FLock);
    if (AIndex < 0 || AIndex >= static_cast<int>(FList.size()))
        return nullptr;
    return FList[static_cast<size_t>(AIndex)].Entry;
}

std::vector<THistoryHandlerBase::TEntry> THistoryHandlerBase::Histories() const
{
    std::lock_guard lock(FLock);
    std::vector<TEntry> entries;
    entries.reserve(FList.size());
    for (const TItem &item : FList)
        entries.push_back(item.Entry);
    return entries;
}

void THistoryHandlerBase::LoadHistories(int /*AStoreId*/) {}

void THistoryHandlerBase::RemoveHistoriesBefore(int AStoreId, TDateTime ABefore)
{
    PurgeFolder(StoreFolder(AStoreId), ABefore);
}

void THistoryHandlerBase::RemoveHistoriesBefore(TDateTime ABefore)
{
    for (const QString &store : StoreFolders())
        PurgeFolder(QDir(store).filePath(FName), ABefore);
}

void THistoryHandlerBase::RemoveAllHistories(int AStoreId)
{
    ClearHistories();
    EmptyFolder(StoreFolder(AStoreId));
}

void THistoryHandlerBase::RemoveAllHistories()
{
    ClearHistories();
    for (const QString &store : StoreFolders())
        EmptyFolder(QDir(store).filePath(FName));
}

void THistoryHandlerBase::ClearHistories()
{
    std::vector<TItem> old;
    {
        std::lock_guard lock(FLock);
        old.swap(FList);
    }
    // The entries are released here, outside the lock.
}

void THistoryHandlerBase::Merge(const THistoryHandlerBase &AHandler)
{
    // The other list is copied under its own lock first: never both locks at once.
    const std::vector<TEntry> others = AHandler.Histories();
    std::vector<TEntry> copies;
    copies.reserve(others.size());
    for (const TEntry &entry : others)
        copies.push_back(TEntry(entry->Clone()));
    Add(std::move(copies));
}

void THistoryHandlerBase::Sort(bool AAscend)
{
    std::lock_guard lock(FLock);
    std::stable_sort(FList.begin(), FList.end(),
                     [AAscend](const TItem &ALeft, const TItem &ARight) {
                         return AAscend ? ALeft.Entry->CreatedAt() < ARight.Entry->CreatedAt()
                                        : ALeft.Entry->CreatedAt() > ARight.Entry->CreatedAt();
                     });
}

void THistoryHandlerBase::ApplyScan(TScan AScan)
{
    std::vector<TItem> old;
    std::lock_guard lock(FLock);
    std::vector<TItem> list;
    list.reserve(AScan.Entries.size());
    for (TEntry &entry : AScan.Entries)
        list.push_back(TItem{std::move(entry), 0});
    for (TItem &item : FList) {
        if (item.Sequence >= AScan.FirstSequence
            && !AScan.HashValues.contains(item.Entry->HashValue()))
            list.push_back(std::move(item));
    }
    old.swap(FList);
    FList = std::move(list);
}

void THistoryHandlerBase::SaveAndAdd(const TEntry &AEntry, int AStoreId)
{
    const QString folder = StoreFolder(AStoreId);
    const QString path = QDir(folder).filePath(AEntry->HashValue() + kHistoryFileSuffix);
    QString error;
    json metaData;
    {
        // The file is written and the entry added under the lock, so that a load sees both or
        // neither: it either reads the file or keeps the entry, never both (ApplyScan).
        std::lock_guard lock(FLock);
        try {
            if (!QDir().mkpath(folder))
                throw EHistoryFileError(QStringLiteral("the folder cannot be made"));
            WriteHistoryFile(path, AEntry->JsonText());
        } catch (...) {
            error = CurrentErrorText();
            metaData =
                CommonMetaData().MakeMetaData({CommonMetaData().GetCurrentExceptionMetaData(),
                                               CommonMetaData().GetSystemInformation()});
        }
        FList.push_back(TItem{AEntry, FNextSequence++});
    }
    if (!error.isNull())
        LoggerHandler().Warn(
            QStringLiteral("LOCAL_HISTORY_CACHE_SAVE_FAILED"),
            QStringLiteral("Failed to create history cache file(%1) : %2").arg(path, error),
            std::move(metaData));
}

THistoryHandlerBase::TScan THistoryHandlerBase::Scan(int AStoreId, const TParse &AParse) const
{
    TScan scan;
    scan.FirstSequence = NextSequence();
    const QDir folder(StoreFolder(AStoreId));
    if (!folder.exists())
        return scan;
    const QFileInfoList files = folder.entryInfoList({QStringLiteral("*") + kHistoryFileSuffix},
                                                     QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QFileInfo &file : files) {
        try {
            json obj = ReadHistoryFileObject(ReadHistoryFile(file.filePath()));
            TEntry entry = AParse(std::move(obj));
            if (file.fileName() != entry->HashValue() + kHistoryFileSuffix)
                throw EHistoryFileError(QStringLiteral("the content does not match the file name"));
            scan.HashValues.insert(entry->HashValue());
            scan.Entries.push_back(std::move(entry));
        } catch (...) {
            LoggerHandler().Warn(
                QStringLiteral("LOCAL_HISTORY_CACHE_LOAD_FAILED"),
                QStringLiteral("Failed to read %1 history cache file(%2) : %3")
                    .arg(FName, file.fileName(), CurrentErrorText()),
                CommonMetaData().MakeMetaData({CommonMetaData().GetCurrentExceptionMetaData(),
                                               CommonMetaData().GetSystemInformation()}));
        }
    }
    return scan;
}

void THistoryHandlerBase::Add(std::vector<TEntry> AEntries)
{
    std::lock_guard lock(FLock);
    for (TEntry &entry : AEntries)
        FList.push_back(TItem{std::move(entry), FNextSequence++});
}

std::uint64_t THistoryHandlerBase::NextSequence() const
{
    std::lock_guard lock(FLock);
    return FNextSequence;
}

QStringList THistoryHandlerBase::StoreFolders() const
{
    QStringList folders;
    const QFileInfoList entries =
        QDir(FTempsFolder)
            .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        if (IsStoreFolderName(entry.fileName()))
            folders.push_back(entry.filePath());
    }
    return folders;
}

void THistoryHandlerBase::PurgeFolder(const QString &AFolder, TDateTime ABefore) const
{
    const QDir folder(AFolder);
    if (!folder.exists())
        return;
    const QFileInfoList files = folder.entryInfoList({QStringLiteral("*") + kHistoryFileSuffix},
                                                     QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QFileInfo &file : files) {
        if (file.suffix().toLower() != QLatin1String("json"))
            continue;
        if (FFileTime(file) < ABefore)
            QFile::remove(file.filePath());
    }
}

void THistoryHandlerBase::EmptyFolder(const QString &AFolder)
{
    QDir folder(AFolder);
    if (!folder.exists())
        return;
    const QFileInfoList entries = folder.entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        // A link is removed itself, never what it points at.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
    folder.mkpath(QStringLiteral("."));
}

// ---------------------------------------------------------------------------------------------

TOrderStatusHistoryHandler::TOrderStatusHistoryHandler(QString ATempsFolder, TFileTime AFileTime)
    : THistoryHandlerBase(kStatusFolderName, std::move(ATempsFolder), std::move(AFileTime))
{
}

THistoryHandlerBase::TEntry TOrderStatusHistoryHandler::CreateStatusHistory(
    int AStoreId, double AOrderId, double ADeliveryId, const QString &AOrderAgencyId,
    const QString &ADeliveryAgencyId, TDeliveriesStatus ADeliveryStatus, const QString &ATitle,
    const QString &AText, const QString &ARoadAddress, const QString &AJibunAddress,
    const QString &ABuildingName, const QString &ADetailAddress, int ATitleColor)
{
    json obj = json::object();
    obj["created-at"] = NowUnixMs();
    obj["orderId"] = Utf8(FloatToStrGeneral(AOrderId));
    obj["deliveryId"] = Utf8(FloatToStrGeneral(ADeliveryId));
    obj["orderAgencyId"] = Utf8(AOrderAgencyId);
    obj["deliveryAgencyId"] = Utf8(ADeliveryAgencyId);
    obj["deliveryStatus"] = std::string(EnumToWireView(ADeliveryStatus));
    obj["title"] = Utf8(ATitle);
    obj["text"] = Utf8(AText);
    obj["roadAddress"] = Utf8(ARoadAddress);
    obj["jibunAddress"] = Utf8(AJibunAddress);
    obj["buildingName"] = Utf8(ABuildingName);
    obj["detailAddress"] = Utf8(ADetailAddress);
    obj["color"] = Utf8(QString::number(ATitleColor));
    const TEntry entry = std::make_shared<const TStatusHistory>(std::move(obj));
    SaveAndAdd(entry, AStoreId);
    return entry;
}

void TOrderStatusHistoryHandler::LoadHistories(int AStoreId)
{
    ApplyScan(ScanHistories(AStoreId));
}

THistoryHandlerBase::TScan TOrderStatusHistoryHandler::ScanHistories(int AStoreId) const
{
    return Scan(AStoreId, [](json AObj) -> TEntry {
        return std::make_shared<const TStatusHistory>(std::move(AObj));
    });
}

std::shared_ptr<const TStatusHistory> TOrderStatusHistoryHandler::GetStatusHistory(int AIndex) const
{
    return std::dynamic_pointer_cast<const TStatusHistory>(Values(AIndex));
}

TAlarmHistoryHandler::TAlarmHistoryHandler(QString ATempsFolder, TFileTime AFileTime)
    : THistoryHandlerBase(kAlarmFolderName, std::move(ATempsFolder), std::move(AFileTime))
{
}

THistoryHandlerBase::TEntry TAlarmHistoryHandler::CreateAlarmHistory(
    int AStoreId, const QString &AAlarmId, const QString &ATitle, const QString &AText,
    TAlarmType AAlarmType, quint32 AActionMessage, const QString &AIdentifier)
{
    json obj = json::object();
    obj["alarm-id"] = Utf8(AAlarmId);
    obj["created-at"] = NowUnixMs();
    obj["alarm-type"] = std::string(EnumToWireView(AAlarmType));
    obj["title"] = Utf8(ATitle);
    obj["text"] = Utf8(AText);
    obj["action-message"] = AActionMessage;
    obj["identifier"] = Utf8(AIdentifier);
    const TEntry entry = std::make_shared<const TAlarmHistory>(std::move(obj));
    SaveAndAdd(entry, AStoreId);
    return entry;
}

void TAlarmHistoryHandler::LoadHistories(int AStoreId)
{
    ApplyScan(ScanHistories(AStoreId));
}

THistoryHandlerBase::TScan TAlarmHistoryHandler::ScanHistories(int AStoreId) const
{
    return Scan(AStoreId, [](json AObj) -> TEntry {
        return std::make_shared<const TAlarmHistory>(std::move(AObj));
    });
}

std::shared_ptr<const TAlarmHistory> TAlarmHistoryHandler::GetAlarmHistory(int AIndex) const
{
    return std::dynamic_pointer_cast<const TAlarmHistory>(Values(AIndex));
}

// ---------------------------------------------------------------------------------------------

namespace {

void LoadStoreHistoriesWith(TOrderStatusHistoryHandler &AStatus, TAlarmHistoryHandler &AAlarm,
                            int AStoreId, THistoryHandlerBase &AInto)
{
    const TDateTime limit = HistoryPurgeLimit(SystemNow());
    AStatus.RemoveHistoriesBefore(AStoreId, limit);
    AAlarm.RemoveHistoriesBefore(AStoreId, limit);
    AStatus.LoadHistories(AStoreId);
    AAlarm.LoadHistories(AStoreId);
    AInto.ClearHistories();
    AInto.Merge(AStatus);
    AInto.Merge(AAlarm);
    AInto.Sort(false);
}

} // namespace

THistoryHandlers::THistoryHandlers(const QString &ATempsFolder,
                                   const THistoryHandlerBase::TFileTime &AFileTime)
    : FStatusHandler(std::make_shared<TOrderStatusHistoryHandler>(ATempsFolder, AFileTime)),
      FAlarmHandler(std::make_shared<TAlarmHistoryHandler>(ATempsFolder, AFileTime))
{
}

void THistoryHandlers::ClearHistories()
{
    FStatusHandler->ClearHistories();
    FAlarmHandler->ClearHistories();
}

void THistoryHandlers::LoadStoreHistories(int AStoreId, THistoryHandlerBase &AInto)
{
    LoadStoreHistoriesWith(*FStatusHandler, *FAlarmHandler, AStoreId, AInto);
}

void THistoryHandlers::LoadStoreHistoriesAsync(int AStoreId,
                                               std::shared_ptr<THistoryHandlerBase> AInto,
                                               TLifetimeToken AReceiver,
                                               std::function<void()> ADone,
                                               std::function<void(const TWorkError &)> AFailed)
{
    // The list is made on the worker and handed over whole: the GUI thread, which shows AInto,
    // never sees it emptied or half filled.
    HandOverPool().Run(
        std::move(AReceiver),
        [status = FStatusHandler, alarm = FAlarmHandler, AStoreId] {
            auto loaded = std::make_shared<THistoryHandlerBase>(QStringLiteral("loaded"));
            LoadStoreHistoriesWith(*status, *alarm, AStoreId, *loaded);
            return loaded;
        },
        [into = std::move(AInto),
         done = std::move(ADone)](const std::shared_ptr<THistoryHandlerBase> &ALoaded) {
            into->ClearHistories();
            into->Merge(*ALoaded);
            if (done)
                done();
        },
        [failed = std::move(AFailed)](const TWorkError &AError) {
            if (failed)
                failed(AError);
        });
}

THistoryHandlers &HistoryHandlers()
{
    static THistoryHandlers handlers;
    return handlers;
}
