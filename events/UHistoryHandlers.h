#pragma once

// The local history of the status popups and alarms the program raised, kept so that the
// notifications window can list the last days even after a restart.
//
// Each entry is one small file in a folder of its store:
//     <program data>/Temps/<store id>/<"status" or "alarm">/<digest>.json
// holding the UTF-8 byte-order mark and the entry's compact JSON text; <digest> is the
// lower-case hex SHA-256 of that text (TEncryptionUtil::GetSha256Hash with its default
// encoding), which also lets the loader reject a damaged or edited file. File names come only
// from digests and store ids, never from a file's content.
//
// Threads: entries are created on the GUI thread; the notifications window purges, loads and
// merges on a worker of the hand-over pool. Each handler guards its list with a lock of its own,
// held only while the list is read or changed, never during a load's file work, so the GUI thread
// never waits for a load. The program's handlers (THistoryHandlers) write the files of new
// entries on a writer thread of their own, in the order the entries were made, so the GUI thread
// never waits for the disk either; a handler made alone writes on the calling thread, under its
// lock. Entries are immutable once made and are shared between lists and threads.

#include "UHandOvers.h"
#include "ULifetimes.h"
#include "UTypes.Base.h"
#include "UTypes.Orders.h"
#include "UTypes.Windows.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QFileInfo;

// Bounds of a history file read from disk: the largest file read, and the deepest nesting of
// its JSON (an entry is one flat object).
inline constexpr qint64 kMaxHistoryFileBytes = 256 * 1024;
inline constexpr int kMaxHistoryJsonDepth = 4;
// Entries older than this many days (from the next midnight) are purged before a load.
inline constexpr int kHistoryKeepDays = 7;

// A history file that cannot be written, read or trusted.
class EHistoryFileError final : public Exception
{
public:
    using Exception::Exception;
    [[nodiscard]] const char *ClassName() const override { return "EHistoryFileError"; }
};

// Writes files one after another on a thread of its own (started with the first write), in the
// order they were posted. It never waits for another thread, so any thread may wait for it:
// Flush returns once every write posted before has ended, and the destructor writes what waits
// before its thread ends (nothing posted is lost at the program's end).
class THistoryFileWriter final
{
public:
    THistoryFileWriter() = default;
    ~THistoryFileWriter();
    THistoryFileWriter(const THistoryFileWriter &) = delete;
    THistoryFileWriter &operator=(const THistoryFileWriter &) = delete;

    // Any thread. AWrite runs on the writer's thread; it catches its own failures.
    void Post(std::function<void()> AWrite);
    // Any thread but the writer's own.
    void Flush();

private:
    void Run();

    std::mutex FLock; // guards every member below but FThread's start
    std::condition_variable FWake;
    std::condition_variable FIdle;
    std::deque<std::function<void()>> FWrites;
    bool FIsWriting = false;
    bool FIsStopping = false;
    std::thread FThread;
};

// One entry: its JSON object, the text and digest made of it, and its time.
// The text and the digest are made once, by the first thread that asks for either: for a new
// entry of the program's handlers that is the file writer's thread, so the thread that makes the
// entry (the GUI thread) neither writes the text out nor hashes it. Any thread may ask. A copy
// takes only the object and the time over and makes its own text and digest when asked.
class THistoryBase
{
public:
    virtual ~THistoryBase() = default;

    [[nodiscard]] virtual std::unique_ptr<THistoryBase> Clone() const = 0;

    // Local time of writing; 0 when the file had none.
    [[nodiscard]] TDateTime CreatedAt() const { return FCreatedAt; }
    // Lower-case hex SHA-256 of JsonText(): the file's name without ".json".
    [[nodiscard]] const QString &HashValue() const { return FileForm().HashValue; }
    [[nodiscard]] const nlohmann::ordered_json &Obj() const { return FObj; }
    // The compact JSON text in UTF-8, as written after the byte-order mark.
    [[nodiscard]] const QByteArray &JsonText() const { return FileForm().JsonText; }
    // True once the text and the digest are made. An entry's file is named by its digest, so
    // no file of an entry for which this is false has been written yet.
    [[nodiscard]] bool HasFileForm() const
    {
        return FIsFileFormMade.load(std::memory_order_acquire);
    }

protected:
    // Throws EHistoryFileError when "created-at" is there but is no usable time.
    explicit THistoryBase(nlohmann::ordered_json AObj);
    THistoryBase(const THistoryBase &AOther);
    THistoryBase &operator=(const THistoryBase &) = delete;

private:
    struct TFileForm
    {
        QByteArray JsonText;
        QString HashValue;
    };
    [[nodiscard]] const TFileForm &FileForm() const;

    TDateTime FCreatedAt = 0;
    nlohmann::ordered_json FObj;
    // Written once under FFileFormMade, read-only after it.
    mutable std::once_flag FFileFormMade;
    mutable TFileForm FFileForm;
    // Set (release) once FFileForm is whole: a thread that reads true may read FFileForm.
    mutable std::atomic<bool> FIsFileFormMade{false};
};

// A status popup (or an order set to prepared). Members missing from the object read as empty
// or 0; an unknown "deliveryStatus" reads as dsNone. A member of the wrong JSON type, or an id
// or colour text that is no number, throws EHistoryFileError.
class TStatusHistory final : public THistoryBase
{
public:
    explicit TStatusHistory(nlohmann::ordered_json AObj);
    [[nodiscard]] std::unique_ptr<THistoryBase> Clone() const override;

    [[nodiscard]] double OrderId() const { return FOrderId; }
    [[nodiscard]] double DeliveryId() const { return FDeliveryId; }
    [[nodiscard]] const QString &OrderAgencyId() const { return FOrderAgencyId; }
    [[nodiscard]] const QString &DeliveryAgencyId() const { return FDeliveryAgencyId; }
    [[nodiscard]] TDeliveriesStatus DeliveryStatus() const { return FDeliveryStatus; }
    [[nodiscard]] const QString &Title() const { return FTitle; }
    [[nodiscard]] const QString &Text() const { return FText; }
    [[nodiscard]] const QString &RoadAddress() const { return FRoadAddress; }
    [[nodiscard]] const QString &JibunAddress() const { return FJibunAddress; }
    [[nodiscard]] const QString &BuildingName() const { return FBuildingName; }
    [[nodiscard]] const QString &DetailAddress() const { return FDetailAddress; }
    [[nodiscard]] int TitleColor() const { return FTitleColor; }

private:
    TStatusHistory(const TStatusHistory &) = default;

    double FOrderId = 0;
    double FDeliveryId = 0;
    QString FOrderAgencyId;
    QString FDeliveryAgencyId;
    TDeliveriesStatus FDeliveryStatus = TDeliveriesStatus::dsNone;
    QString FTitle;
    QString FText;
    QString FRoadAddress;
    QString FJibunAddress;
    QString FBuildingName;
    QString FDetailAddress;
    int FTitleColor = 0;
};

// An alarm. Members missing from the object read as empty or 0; a missing or unknown
// "alarm-type" reads as atWarning. A member of the wrong JSON type, or an action message that is
// no whole number from 0 to 2^32 - 1, throws EHistoryFileError.
class TAlarmHistory final : public THistoryBase
{
public:
    explicit TAlarmHistory(nlohmann::ordered_json AObj);
    [[nodiscard]] std::unique_ptr<THistoryBase> Clone() const override;

    [[nodiscard]] const QString &AlarmId() const { return FAlarmId; }
    [[nodiscard]] TAlarmType AlarmType() const { return FAlarmType; }
    [[nodiscard]] const QString &Title() const { return FTitle; }
    [[nodiscard]] const QString &Text() const { return FText; }
    [[nodiscard]] quint32 ActionMessage() const { return FActionMessage; }
    [[nodiscard]] const QString &Identifier() const { return FIdentifier; }

private:
    TAlarmHistory(const TAlarmHistory &) = default;

    QString FAlarmId;
    TAlarmType FAlarmType = TAlarmType::atWarning;
    QString FTitle;
    QString FText;
    quint32 FActionMessage = 0;
    QString FIdentifier;
};

// The JSON object of a history file's bytes: a leading byte-order mark skipped, then one JSON
// object within kMaxHistoryFileBytes and kMaxHistoryJsonDepth. Throws EHistoryFileError
// otherwise; the error's text never quotes the file's content. Any thread.
[[nodiscard]] nlohmann::ordered_json ReadHistoryFileObject(const QByteArray &ABytes);

// The first midnight at or after ANow - kHistoryKeepDays: entries whose files were created
// before it are purged.
[[nodiscard]] TDateTime HistoryPurgeLimit(TDateTime ANow);

// One kind of history: its folder name and its list. The list is guarded by the handler's own
// lock; every member may be called from any thread.
class THistoryHandlerBase
{
public:
    using TEntry = std::shared_ptr<const THistoryBase>;
    // The creation time of a file, local; the purge compares it with its limit.
    using TFileTime = std::function<TDateTime(const QFileInfo &)>;

    // AName: the folder of this kind inside a store's folder. ATempsFolder: the folder holding
    // the store folders (empty: "<program data>/Temps"). AFileTime: empty reads the file's birth
    // time, or its last change where the file system keeps no birth time.
    explicit THistoryHandlerBase(QString AName, QString ATempsFolder = {},
                                 TFileTime AFileTime = {});
    // Waits for the files of its entries still being written.
    virtual ~THistoryHandlerBase();
    THistoryHandlerBase(const THistoryHandlerBase &) = delete;
    THistoryHandlerBase &operator=(const THistoryHandlerBase &) = delete;

    [[nodiscard]] const QString &Name() const { return FName; }
    [[nodiscard]] const QString &TempsFolder() const { return FTempsFolder; }
    // "<temps>/<store id>/<name>".
    [[nodiscard]] QString StoreFolder(int AStoreId) const;

    [[nodiscard]] int Count() const;
    // The entry at AIndex; null outside the list.
    [[nodiscard]] TEntry Values(int AIndex) const;
    [[nodiscard]] TEntry GetHistory(int AIndex) const { return Values(AIndex); }
    // A copy of the list in its order.
    [[nodiscard]] std::vector<TEntry> Histories() const;

    // New entries' files are written by AWriter from now on, off the calling thread (set before
    // the first entry is made).
    void SetFileWriter(std::shared_ptr<THistoryFileWriter> AWriter);
    // Returns once the files of the entries made so far are written (or failed). Any thread.
    void FlushFiles() const;

    // Reads the store's files into the list (nothing here: only the two kinds have files).
    virtual void LoadHistories(int AStoreId);

    // Deletes the store's "*.json" files created before ABefore. Failures are ignored.
    void RemoveHistoriesBefore(int AStoreId, TDateTime ABefore);
    // The same in every store folder (direct subfolders of the temps folder named with digits
    // only; links are not followed).
    void RemoveHistoriesBefore(TDateTime ABefore);
    // Empties the list, deletes everything in the store's folder and makes the folder again.
    void RemoveAllHistories(int AStoreId);
    void RemoveAllHistories();

    // Empties the list; the files stay.
    void ClearHistories();
    // Appends each entry of AHandler, in its order (the entries are immutable: both lists share
    // them).
    void Merge(const THistoryHandlerBase &AHandler);
    // Orders the list by CreatedAt, oldest first when AAscend (equal times keep their order).
    void Sort(bool AAscend);

    // What a load read from a store folder, before it replaces the list.
    struct TScan
    {
        std::uint64_t FirstSequence = 0; // entries added from this number on came after the scan
        std::vector<TEntry> Entries;
        QSet<QString> HashValues; // digests of the files read
    };
    // Replaces the list with the scan's entries, keeping those added since the scan started
    // whose file it did not read: an entry made while a load runs is neither lost nor doubled.
    void ApplyScan(TScan AScan);

protected:
    using TParse = std::function<TEntry(nlohmann::ordered_json)>;

    // Adds AEntry to the list and writes its file in the store's folder (a failure is logged),
    // with the file writer when there is one.
    void SaveAndAdd(const TEntry &AEntry, int AStoreId);
    // Reads every "<digest>.json" file of the store's folder through AParse; a file that cannot
    // be read, parsed or trusted is logged and skipped. A file created before APurgeBefore is
    // deleted instead of read (0: none is). Does not touch the list.
    [[nodiscard]] TScan Scan(int AStoreId, TDateTime APurgeBefore, const TParse &AParse) const;

private:
    struct TItem
    {
        TEntry Entry;
        std::uint64_t Sequence = 0; // 0: read by a load
    };

    void Add(std::vector<TEntry> AEntries);
    // The first sequence a load must keep unless it read the entry's file: the oldest entry whose
    // file is not written yet, else the next entry's.
    [[nodiscard]] std::uint64_t FirstUnreadSequence() const;
    // Writes AEntry's file; a failure is logged.
    void WriteFile(const QString &APath, const TEntry &AEntry) const;
    // Every direct subfolder of the temps folder that stands for a store.
    [[nodiscard]] QStringList StoreFolders() const;
    void PurgeFolder(const QString &AFolder, TDateTime ABefore) const;
    // Deletes AFile when it was created before ABefore; true when it is to go.
    bool PurgeIfBefore(const QFileInfo &AFile, TDateTime ABefore) const;
    static void EmptyFolder(const QString &AFolder);

    const QString FName;
    const QString FTempsFolder;
    const TFileTime FFileTime;

    mutable std::mutex FLock; // guards FList, FNextSequence and FUnwritten
    std::vector<TItem> FList;
    std::uint64_t FNextSequence = 1;
    // The sequences of entries whose file the writer has not written yet, oldest first.
    std::deque<std::uint64_t> FUnwritten;
    std::shared_ptr<THistoryFileWriter> FWriter;
};

// One kind of history with files: its entries are THistory objects.
template <class THistory> class THistoryKindHandler : public THistoryHandlerBase
{
public:
    void LoadHistories(int AStoreId) override;
    // The purge before a load and the load, in one pass over the store's folder: the files
    // created before APurgeBefore are deleted, the others replace the list.
    void PurgeAndLoadHistories(int AStoreId, TDateTime APurgeBefore);
    // What a load reads (files created before APurgeBefore deleted instead, 0: none); does not
    // touch the list.
    [[nodiscard]] TScan ScanHistories(int AStoreId, TDateTime APurgeBefore = 0) const;

protected:
    THistoryKindHandler(QString AName, QString ATempsFolder, TFileTime AFileTime);
    // Makes the entry of AObj, writes its file and adds it (SaveAndAdd); returns it.
    TEntry SaveNewHistory(int AStoreId, nlohmann::ordered_json AObj);
    // The entry at AIndex as its kind; null outside the list.
    [[nodiscard]] std::shared_ptr<const THistory> TypedHistory(int AIndex) const;
};

class TOrderStatusHistoryHandler final : public THistoryKindHandler<TStatusHistory>
{
public:
    explicit TOrderStatusHistoryHandler(QString ATempsFolder = {}, TFileTime AFileTime = {});

    // Records one status popup of the store, timed now (SystemNow); AText is the message
    // followed by its after-message. Returns the entry that was added.
    TEntry CreateStatusHistory(int AStoreId, double AOrderId, double ADeliveryId,
                               const QString &AOrderAgencyId, const QString &ADeliveryAgencyId,
                               TDeliveriesStatus ADeliveryStatus, const QString &ATitle,
                               const QString &AText, const QString &ARoadAddress,
                               const QString &AJibunAddress, const QString &ABuildingName,
                               const QString &ADetailAddress, int ATitleColor);

    [[nodiscard]] std::shared_ptr<const TStatusHistory> GetStatusHistory(int AIndex) const
    {
        return TypedHistory(AIndex);
    }
};

class TAlarmHistoryHandler final : public THistoryKindHandler<TAlarmHistory>
{
public:
    explicit TAlarmHistoryHandler(QString ATempsFolder = {}, TFileTime AFileTime = {});

    // Records one alarm of the store, timed now (SystemNow). Returns the entry that was added.
    TEntry CreateAlarmHistory(int AStoreId, const QString &AAlarmId, const QString &ATitle,
                              const QString &AText, TAlarmType AAlarmType, quint32 AActionMessage,
                              const QString &AIdentifier);

    [[nodiscard]] std::shared_ptr<const TAlarmHistory> GetAlarmHistory(int AIndex) const
    {
        return TypedHistory(AIndex);
    }
};

// The two kinds (made in the handlers' source).
extern template class THistoryKindHandler<TStatusHistory>;
extern template class THistoryKindHandler<TAlarmHistory>;

// The two handlers of the process, and the load the notifications window runs.
class THistoryHandlers final
{
public:
    // AWriter: the thread that writes both kinds' files (empty: a writer of their own).
    explicit THistoryHandlers(const QString &ATempsFolder = {},
                              const THistoryHandlerBase::TFileTime &AFileTime = {},
                              std::shared_ptr<THistoryFileWriter> AWriter = {});

    [[nodiscard]] TOrderStatusHistoryHandler &StatusHandler() { return *FStatusHandler; }
    [[nodiscard]] TAlarmHistoryHandler &AlarmHandler() { return *FAlarmHandler; }

    // Both lists emptied (the program closes); the files stay.
    void ClearHistories();
    // Returns once every file of the entries made so far is written (the program closes).
    void FlushFiles();

    // The notifications list of a store, on the calling thread (a worker): the store's files
    // created before HistoryPurgeLimit(SystemNow()) are deleted, status then alarm; both kinds
    // are loaded; AInto is emptied and gets the status entries, then the alarm entries, sorted
    // newest first.
    void LoadStoreHistories(int AStoreId, THistoryHandlerBase &AInto);
    // The same on a worker of the hand-over pool; ADone or AFailed runs on the GUI thread unless
    // AReceiver is gone by then; AInto gets the whole list there, just before ADone. The work
    // keeps the handlers and AInto alive.
    void LoadStoreHistoriesAsync(int AStoreId, std::shared_ptr<THistoryHandlerBase> AInto,
                                 TLifetimeToken AReceiver, std::function<void()> ADone,
                                 std::function<void(const TWorkError &)> AFailed);

private:
    std::shared_ptr<THistoryFileWriter> FWriter;
    std::shared_ptr<TOrderStatusHistoryHandler> FStatusHandler;
    std::shared_ptr<TAlarmHistoryHandler> FAlarmHandler;
};

// The program's handlers, created thread-safely on first use, in the program's data folder.
[[nodiscard]] THistoryHandlers &HistoryHandlers();
