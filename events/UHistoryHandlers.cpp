/*
 * Keeps delivery status and alarm histories twice: as shared entries in a handler's list, and as
 * JSON files under the store's folder, each named by the SHA-256 of its text. A new entry is
 * listed at once, while its file is posted to a writer thread that both handlers share. A load
 * flushes that writer, purges and parses the folder, then swaps the result in with ApplyScan,
 * where sequence numbers save entries whose files the scan may have missed. THistoryHandlers joins
 * both kinds into one list, newest first, on the calling thread or on a worker.
 */
#include "UHistoryHandlers.h"

#include "UConstants.h"
#include "UConvertUtils.h"
#include "UEncryptionUtils.h"
#include "UJsonLimits.h"
#include "UJsonUtils.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.h"
#include "URecordOperations.h"
#include "USystemTimes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    // A key that holds JSON null counts as missing, so the readers below give both the same
    // default.
    const auto it = AObj.find(AKey);
    if (it == AObj.end() || it->is_null())
        return nullptr;
    return &*it;
}

// A wrong type throws; Scan catches it, logs the file and goes on, so one bad member costs its
// entry and not the load.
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
    // StringMember gives the same empty text for a missing member and an empty string, so presence
    // is asked separately: a missing one is 0, a present one has to parse.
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

// Takes whole numbers in either JSON form: 3 and 3.0 both give 3, while -1, 2.5 and 4294967296
// throw. Text does not count as a number here.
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
    // The same object has to give the same text, as the digest of it names the file: no indent,
    // keys in their stored order. Invalid UTF-8 is replaced, where the default handler would
    // throw.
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
    // A store id is an int, and the largest, 2147483647, has ten digits. The test keeps other
    // folders under the temps folder out of purging and emptying.
    if (AName.isEmpty() || AName.size() > 10)
        return false;
    return std::all_of(AName.begin(), AName.end(),
                       [](QChar AChar) { return AChar >= u'0' && AChar <= u'9'; });
}

// Not the records' ReadLocalFile: that one reads up to 16 MB before a parser sees the text; a
// history file is refused beyond a few hundred kilobytes.
QByteArray ReadHistoryFile(const QString &APath)
{
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        throw EHistoryFileError(file.errorString());
    // One byte beyond the limit and the mark is enough to tell a file that is too large: the mark
    // has 3 bytes, so limit + 4 bytes read leave limit + 1 after it, which ReadHistoryFileObject
    // refuses.
    QByteArray bytes = file.read(kMaxHistoryFileBytes + qint64(kUtf8Bom.size()) + 1);
    if (file.error() != QFileDevice::NoError)
        throw EHistoryFileError(file.errorString());
    return bytes;
}

// The "*.json" files of a history folder; none when the folder is missing.
QFileInfoList HistoryFilesIn(const QString &AFolder)
{
    const QDir folder(AFolder);
    if (!folder.exists())
        return {};
    return folder.entryInfoList({QStringLiteral("*") + kHistoryFileSuffix},
                                QDir::Files | QDir::Hidden, QDir::Unsorted);
}

// The text of the exception being handled (inside a catch block).
QString CurrentErrorText()
{
    return THandOverPool::CurrentError().Message;
}

} // namespace

// ---------------------------------------------------------------------------------------------

THistoryFileWriter::~THistoryFileWriter()
{
    {
        // Set under the lock, or Run could test the flag, miss the change and go to sleep after
        // the notify.
        std::lock_guard lock(FLock);
        FIsStopping = true;
    }
    FWake.notify_all();
    // The thread ends once what waits is written; it waits for nobody.
    if (FThread.joinable())
        FThread.join();
}

// The thread starts with the first write, under the lock, so that two first posts cannot start
// two. Writes run one at a time in the order they were posted; each has to catch its own
// exceptions, as one leaving Run would end the program.
void THistoryFileWriter::Post(std::function<void()> AWrite)
{
    {
        std::lock_guard lock(FLock);
        FWrites.push_back(std::move(AWrite));
        if (!FThread.joinable())
            FThread = std::thread([this] { Run(); });
    }
    FWake.notify_one();
}

// An empty queue is not enough, since the last write has already left it while it runs. A write
// must not call this: it would wait for itself.
void THistoryFileWriter::Flush()
{
    std::unique_lock lock(FLock);
    FIdle.wait(lock, [this] { return FWrites.empty() && !FIsWriting; });
}

void THistoryFileWriter::Run()
{
    std::unique_lock lock(FLock);
    for (;;) {
        // The stop flag alone does not end the loop: as long as the queue holds something, that is
        // written first.
        FWake.wait(lock, [this] { return !FWrites.empty() || FIsStopping; });
        if (FWrites.empty())
            return;
        std::function<void()> write = std::move(FWrites.front());
        FWrites.pop_front();
        FIsWriting = true;
        lock.unlock();
        write();
        // What the write captured is released outside the lock and before the writer counts as
        // idle, so Flush does not return while an entry is still held here.
        write = nullptr;
        lock.lock();
        FIsWriting = false;
        if (FWrites.empty())
            FIdle.notify_all();
    }
}

// ---------------------------------------------------------------------------------------------

THistoryBase::THistoryBase(nlohmann::ordered_json AObj)
    : FCreatedAt(CreatedAtOf(AObj)), FObj(std::move(AObj))
{
}

// The copy makes its own text and digest when first asked, on the thread that asks: it never
// reads the other's, which the file writer may be making right now.
THistoryBase::THistoryBase(const THistoryBase &AOther)
    : FCreatedAt(AOther.FCreatedAt), FObj(AOther.FObj)
{
}

// Text and digest are made together on the first call, and threads that ask meanwhile wait in
// call_once for the same result. The flag is stored last, with release order, so an acquiring
// reader that sees it set also sees both values.
const THistoryBase::TFileForm &THistoryBase::FileForm() const
{
    std::call_once(FFileFormMade, [this] {
        FFileForm.JsonText = CompactText(FObj);
        FFileForm.HashValue = EncryptionUtil().GetSha256Hash(FFileForm.JsonText);
        FIsFileFormMade.store(true, std::memory_order_release);
    });
    return FFileForm;
}

TStatusHistory::TStatusHistory(nlohmann::ordered_json AObj) : THistoryBase(std::move(AObj))
{
    // AObj was moved into the base, so the members are read from there. A member of the wrong type
    // throws out of the constructor, and no half-read entry comes to exist.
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
    // A discarded parse and a valid array or plain value are refused alike, because the entries
    // look up their members by key.
    if (obj.is_discarded() || !obj.is_object())
        throw EHistoryFileError(QStringLiteral("the file holds no JSON object"));
    return obj;
}

TDateTime HistoryPurgeLimit(TDateTime ANow)
{
    // A TDateTime counts days, so rounding up moves the limit to the next midnight and it stays
    // the same for a whole day. Were the keep time 7 days, a now of 45000.25 would give 44993.25
    // and so 44994.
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

THistoryHandlerBase::~THistoryHandlerBase()
{
    FlushFiles();
}

// Call it before the first entry is saved, as THistoryHandlers does, since FlushFiles waits for
// the current writer alone. Without a writer SaveAndAdd writes the file itself, on the calling
// thread.
void THistoryHandlerBase::SetFileWriter(std::shared_ptr<THistoryFileWriter> AWriter)
{
    std::lock_guard lock(FLock);
    FWriter = std::move(AWriter);
}

void THistoryHandlerBase::FlushFiles() const
{
    std::shared_ptr<THistoryFileWriter> writer;
    {
        // The lock covers copying the pointer and not the wait: a posted write takes FLock once
        // its file is done, so waiting with it held would deadlock.
        std::lock_guard lock(FLock);
        writer = FWriter;
    }
    if (writer)
        writer->Flush();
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

// Null for an index outside the list, which can happen between Count and this call when another
// thread loads or clears. The entry returned lives on after it has left the list.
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

// A plain THistoryHandlerBase collects entries of other handlers and has no kind to parse files
// into, so there is nothing to load.
void THistoryHandlerBase::LoadHistories(int /*AStoreId*/) {}

// Files go and the list stays as it is. Flushing first puts waiting files on disk, where they are
// judged with the rest.
void THistoryHandlerBase::RemoveHistoriesBefore(int AStoreId, TDateTime ABefore)
{
    FlushFiles();
    PurgeFolder(StoreFolder(AStoreId), ABefore);
}

void THistoryHandlerBase::RemoveHistoriesBefore(TDateTime ABefore)
{
    FlushFiles();
    for (const QString &store : StoreFolders())
        PurgeFolder(QDir(store).filePath(FName), ABefore);
}

void THistoryHandlerBase::RemoveAllHistories(int AStoreId)
{
    // The list does not record which store an entry belongs to, so it is emptied whole although
    // one store's files are removed.
    ClearHistories();
    // A file still being written would come back after the folder was emptied.
    FlushFiles();
    EmptyFolder(StoreFolder(AStoreId));
}

void THistoryHandlerBase::RemoveAllHistories()
{
    ClearHistories();
    FlushFiles();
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
    // The other list is taken under its own lock first: never both locks at once.
    Add(AHandler.Histories());
}

// Stable in both directions, so entries of the same time keep the order they were added in.
// Entries added later stand at the end until the next Sort.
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
    // Declared before the lock and so destroyed after it: the replaced entries are released once
    // FLock is free.
    std::vector<TItem> old;
    std::lock_guard lock(FLock);
    std::vector<TItem> list;
    list.reserve(AScan.Entries.size());
    // Entries read from disk get number 0, so a later scan with a FirstSequence above 0 drops them
    // and relies on what the folder holds then.
    for (TEntry &entry : AScan.Entries)
        list.push_back(TItem{std::move(entry), 0});
    // An entry added since the scan began is kept unless the scan read its file. One whose
    // digest is not made yet has no file (its writer makes the digest first, for the file's
    // name): it is kept without hashing it here, under the lock, in the writer's stead.
    for (TItem &item : FList) {
        // With FirstSequence 5, entry 4 goes, since no write of it was still waiting when the
        // folder was listed. Entry 6 stays unless its digest is among those read, which would list
        // it twice.
        if (item.Sequence >= AScan.FirstSequence
            && (!item.Entry->HasFileForm() || !AScan.HashValues.contains(item.Entry->HashValue())))
            list.push_back(std::move(item));
    }
    old.swap(FList);
    FList = std::move(list);
}

// Lists the entry at once and gives it the next number, whether its file is written here or later.
// Entries equal in all members, the millisecond included, have the same digest and so the same
// file.
void THistoryHandlerBase::SaveAndAdd(const TEntry &AEntry, int AStoreId)
{
    // The file's name is the entry's digest: with a writer, the text and the digest are made on
    // its thread.
    const auto pathOf = [this, AStoreId](const TEntry &AOf) {
        return QDir(StoreFolder(AStoreId)).filePath(AOf->HashValue() + kHistoryFileSuffix);
    };
    std::lock_guard lock(FLock);
    const std::uint64_t sequence = FNextSequence++;
    FList.push_back(TItem{AEntry, sequence});
    if (!FWriter) {
        // Written under the lock, so that a load sees both the entry and its file or neither:
        // it either reads the file or keeps the entry, never both (ApplyScan).
        WriteFile(pathOf(AEntry), AEntry);
        return;
    }
    // Until its file is written, a load keeps the entry (FirstUnreadSequence). Posted under the
    // lock, so the writer writes in the order of FUnwritten. The handler outlives the write: its
    // destructor waits for its files.
    FUnwritten.push_back(sequence);
    FWriter->Post([this, pathOf, AEntry] {
        WriteFile(pathOf(AEntry), AEntry);
        // The number leaves after the file is written: dropped earlier, a scan could start above
        // it and find no file, and the entry would vanish from the list. The front is this write's
        // own number, as one thread runs the writes in posting order.
        std::lock_guard written(FLock);
        FUnwritten.pop_front();
    });
}

// A failure is logged and goes no further: the entry stays in the list, and the writer thread
// carries on.
void THistoryHandlerBase::WriteFile(const QString &APath, const TEntry &AEntry) const
{
    try {
        WriteLocalFileAtomically(APath, QByteArray(kUtf8Bom.data(), qsizetype(kUtf8Bom.size()))
                                            + AEntry->JsonText());
    } catch (...) {
        LoggerHandler().Warn(
            QStringLiteral("LOCAL_HISTORY_CACHE_SAVE_FAILED"),
            QStringLiteral("Failed to create history cache file(%1) : %2")
                .arg(APath, CurrentErrorText()),
            CommonMetaData().MakeMetaData({CommonMetaData().GetCurrentExceptionMetaData(),
                                           CommonMetaData().GetSystemInformation()}));
    }
}

THistoryHandlerBase::TScan THistoryHandlerBase::Scan(int AStoreId, TDateTime APurgeBefore,
                                                     const TParse &AParse) const
{
    // What was made before the load began is on disk before the folder is read; an entry made
    // meanwhile is kept by ApplyScan unless its file was read.
    FlushFiles();
    TScan scan;
    // Taken after the flush and before the folder is listed. Taken after the listing, it could
    // pass an entry whose file was written in between, and that entry would be neither read nor
    // kept.
    scan.FirstSequence = FirstUnreadSequence();
    for (const QFileInfo &file : HistoryFilesIn(StoreFolder(AStoreId))) {
        // A limit of 0 purges nothing. An old file is removed without being parsed.
        if (APurgeBefore != 0 && PurgeIfBefore(file, APurgeBefore))
            continue;
        try {
            json obj = ReadHistoryFileObject(ReadHistoryFile(file.filePath()));
            TEntry entry = AParse(std::move(obj));
            // The digest is made anew from the parsed object. It matches because the ordered JSON
            // keeps the keys as they stood and CompactText writes them the same way; a changed
            // value gives another digest, and the file is refused.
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

// Merged entries get fresh numbers, in the order of the vector. Nothing looks for duplicates:
// adding the same entry twice lists it twice.
void THistoryHandlerBase::Add(std::vector<TEntry> AEntries)
{
    std::lock_guard lock(FLock);
    for (TEntry &entry : AEntries)
        FList.push_back(TItem{std::move(entry), FNextSequence++});
}

// Numbers are queued in rising order, so the front is the lowest. With 7 and 8 unwritten and 9
// next, the result is 7; with none unwritten it is 9.
std::uint64_t THistoryHandlerBase::FirstUnreadSequence() const
{
    std::lock_guard lock(FLock);
    return FUnwritten.empty() ? FNextSequence : FUnwritten.front();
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
    for (const QFileInfo &file : HistoryFilesIn(AFolder))
        PurgeIfBefore(file, ABefore);
}

// Goes by the file's time and not by the entry's created-at; a file exactly at the limit stays.
// True says that the file was too old, whatever became of the removal.
bool THistoryHandlerBase::PurgeIfBefore(const QFileInfo &AFile, TDateTime ABefore) const
{
    if (FFileTime(AFile) >= ABefore)
        return false;
    QFile::remove(AFile.filePath());
    return true;
}

// Takes everything, subfolders and hidden files too, not just the JSON files, and leaves the
// folder itself. A missing folder is not created.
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

template <class THistory>
THistoryKindHandler<THistory>::THistoryKindHandler(QString AName, QString ATempsFolder,
                                                   TFileTime AFileTime)
    : THistoryHandlerBase(std::move(AName), std::move(ATempsFolder), std::move(AFileTime))
{
}

template <class THistory> void THistoryKindHandler<THistory>::LoadHistories(int AStoreId)
{
    ApplyScan(ScanHistories(AStoreId));
}

template <class THistory>
void THistoryKindHandler<THistory>::PurgeAndLoadHistories(int AStoreId, TDateTime APurgeBefore)
{
    ApplyScan(ScanHistories(AStoreId, APurgeBefore));
}

template <class THistory>
THistoryHandlerBase::TScan
THistoryKindHandler<THistory>::ScanHistories(int AStoreId, TDateTime APurgeBefore) const
{
    return Scan(AStoreId, APurgeBefore, [](json AObj) -> TEntry {
        return std::make_shared<const THistory>(std::move(AObj));
    });
}

template <class THistory>
THistoryHandlerBase::TEntry THistoryKindHandler<THistory>::SaveNewHistory(int AStoreId, json AObj)
{
    // Built by the same constructor as an entry read from disk, so the object must hold what that
    // constructor can read; if it throws, nothing is listed or written.
    const TEntry entry = std::make_shared<const THistory>(std::move(AObj));
    SaveAndAdd(entry, AStoreId);
    return entry;
}

// Null also when the entry is of the other kind, which Merge can bring into a list.
template <class THistory>
std::shared_ptr<const THistory> THistoryKindHandler<THistory>::TypedHistory(int AIndex) const
{
    return std::dynamic_pointer_cast<const THistory>(Values(AIndex));
}

// The template bodies stand in this source file, so each kind has to be instantiated here for
// other sources to link.
template class THistoryKindHandler<TStatusHistory>;
template class THistoryKindHandler<TAlarmHistory>;

TOrderStatusHistoryHandler::TOrderStatusHistoryHandler(QString ATempsFolder, TFileTime AFileTime)
    : THistoryKindHandler(kStatusFolderName, std::move(ATempsFolder), std::move(AFileTime))
{
}

THistoryHandlerBase::TEntry TOrderStatusHistoryHandler::CreateStatusHistory(
    int AStoreId, double AOrderId, double ADeliveryId, const QString &AOrderAgencyId,
    const QString &ADeliveryAgencyId, TDeliveriesStatus ADeliveryStatus, const QString &ATitle,
    const QString &AText, const QString &ARoadAddress, const QString &AJibunAddress,
    const QString &ABuildingName, const QString &ADetailAddress, int ATitleColor)
{
    // The keys have to match those TStatusHistory reads, and their order belongs to the text the
    // digest is made of.
    json obj = json::object();
    obj["created-at"] = NowUnixMs();
    // Every digit of the ids: the general form keeps fifteen, and an id of sixteen would come
    // back as another order's.
    obj["orderId"] = Utf8(QString::number(AOrderId, 'f', 0));
    obj["deliveryId"] = Utf8(QString::number(ADeliveryId, 'f', 0));
    obj["orderAgencyId"] = Utf8(AOrderAgencyId);
    obj["deliveryAgencyId"] = Utf8(ADeliveryAgencyId);
    obj["deliveryStatus"] = std::string(EnumToWireView(ADeliveryStatus));
    obj["title"] = Utf8(ATitle);
    obj["text"] = Utf8(AText);
    obj["roadAddress"] = Utf8(ARoadAddress);
    obj["jibunAddress"] = Utf8(AJibunAddress);
    obj["buildingName"] = Utf8(ABuildingName);
    obj["detailAddress"] = Utf8(ADetailAddress);
    // Stored as text because IntegerTextMember refuses a JSON number.
    obj["color"] = Utf8(QString::number(ATitleColor));
    return SaveNewHistory(AStoreId, std::move(obj));
}

TAlarmHistoryHandler::TAlarmHistoryHandler(QString ATempsFolder, TFileTime AFileTime)
    : THistoryKindHandler(kAlarmFolderName, std::move(ATempsFolder), std::move(AFileTime))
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
    // A number and not text, as CardinalMember demands.
    obj["action-message"] = AActionMessage;
    obj["identifier"] = Utf8(AIdentifier);
    return SaveNewHistory(AStoreId, std::move(obj));
}

// ---------------------------------------------------------------------------------------------

namespace {

void LoadStoreHistoriesWith(TOrderStatusHistoryHandler &AStatus, TAlarmHistoryHandler &AAlarm,
                            int AStoreId, THistoryHandlerBase &AInto)
{
    // One limit for both kinds, so that a midnight between the two loads cannot give them
    // different ones.
    const TDateTime limit = HistoryPurgeLimit(SystemNow());
    AStatus.PurgeAndLoadHistories(AStoreId, limit);
    AAlarm.PurgeAndLoadHistories(AStoreId, limit);
    // AInto is emptied after both folders have been read, so it keeps its old entries during the
    // slow part. Status entries are merged first, and the stable sort keeps them ahead of alarms
    // of the same time.
    AInto.ClearHistories();
    AInto.Merge(AStatus);
    AInto.Merge(AAlarm);
    AInto.Sort(false);
}

} // namespace

THistoryHandlers::THistoryHandlers(const QString &ATempsFolder,
                                   const THistoryHandlerBase::TFileTime &AFileTime,
                                   std::shared_ptr<THistoryFileWriter> AWriter)
    : FWriter(AWriter ? std::move(AWriter) : std::make_shared<THistoryFileWriter>()),
      FStatusHandler(std::make_shared<TOrderStatusHistoryHandler>(ATempsFolder, AFileTime)),
      FAlarmHandler(std::make_shared<TAlarmHistoryHandler>(ATempsFolder, AFileTime))
{
    // One writer for both kinds: their files are written in the order the entries were made.
    FStatusHandler->SetFileWriter(FWriter);
    FAlarmHandler->SetFileWriter(FWriter);
}

void THistoryHandlers::FlushFiles()
{
    FWriter->Flush();
}

// Empties the lists in memory; the files stay and can come back with the next load.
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
            // The worker holds both handlers by shared pointer, so they outlive the load. The
            // handler made here reads and writes no folder; it just carries the entries.
            auto loaded = std::make_shared<THistoryHandlerBase>(QStringLiteral("loaded"));
            LoadStoreHistoriesWith(*status, *alarm, AStoreId, *loaded);
            return loaded;
        },
        [into = std::move(AInto),
         done = std::move(ADone)](const std::shared_ptr<THistoryHandlerBase> &ALoaded) {
            // AInto is touched here alone, so after a failed load it still shows what it had.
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
    // The first call creates it, and concurrent first calls wait until it is made.
    static THistoryHandlers handlers;
    return handlers;
}
