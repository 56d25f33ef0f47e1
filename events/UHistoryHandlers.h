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
// held only while the list is read or changed, never during file work, so the GUI thread never
// waits for a load. Entries are immutable once made and are shared between lists and threads.

#include "UHandOvers.h"
#include "ULifetimes.h"
#include "UTypes.Base.h"
#include "UTypes.Orders.h"
#include "UTypes.Windows.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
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

// One entry: its JSON object, the text and digest made of it, and its time.
class THistoryBase
{
public:
    virtual ~THistoryBase() = default;

    [[nodiscard]] virtual std::unique_ptr<THistoryBase> Clone() const = 0;

    // Local time of writing; 0 when the file had none.
    [[nodiscard]] TDateTime CreatedAt() const { return FCreatedAt; }
    // Lower-case hex SHA-256 of JsonText(): the file's name without ".json".
    [[nodiscard]] const QString &HashValue() const { return FHashValue; }
    [[nodiscard]] const nlohmann::ordered_json &Obj() const { return FObj; }
    // The compact JSON text in UTF-8, as written after the byte-order mark.
    [[nodiscard]] const QByteArray &JsonText() const { return FJsonText; }

protected:
    // Throws EHistoryFileError when "created-at" is there but is no usable time.
    explicit THistoryBase(nlohmann::ordered_json AObj);
    THistoryBase(const THistoryBase &) = default;
    THistoryBase &operator=(const THistoryBase &) = delete;

private:
    TDateTime FCreatedAt = 0;
    QString FHashValue;
    nlohmann::ordered_json FObj;
    QByteArray FJsonText;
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
    virtual ~THistoryHandlerBase() = default;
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
    // Appends a copy of each entry of AHandler, in its order.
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

    // Writes AEntry's file in the store's folder (a failure is logged) and adds the entry to the
    // list in every case.
    void SaveAndAdd(const TEntry &AEntry, int AStoreId);
    // Reads every "<digest>.json" file of the store's folder through AParse; a file that cannot
    // be read, parsed or trusted is logged and skipped. Does not touch the list.
    [[nodiscard]] TScan Scan(int AStoreId, const TParse &AParse) const;

private:
    struct TItem
    {
        TEntry Entry;
        std::uint64_t Sequence = 0; // 0: read by a load
    };

    void Add(std::vector<TEntry> AEntries);
    [[nodiscard]] std::uint64_t NextSequence() const;
    // Every direct subfolder of the temps folder that stands for a store.
    [[nodiscard]] QStringList StoreFolders() const;
    void PurgeFolder(const QString &AFolder, TDateTime ABefore) const;
    static void EmptyFolder(const QString &AFolder);

    const QString FName;
    const QString FTempsFolder;
    const TFileTime FFileTime;

    mutable std::mutex FLock; // guards FList and FNextSequence
    std::vector<TItem> FList;
    std::uint64_t FNextSequence = 1;
};

class TOrderStatusHistoryHandler final : public THistoryHandlerBase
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

    void LoadHistories(int AStoreId) override;
    [[nodiscard]] TScan ScanHistories(int AStoreId) const;

    [[nodiscard]] std::shared_ptr<const TStatusHistory> GetStatusHistory(int AIndex) const;
};

class TAlarmHistoryHandler final : public THistoryHandlerBase
{
public:
    explicit TAlarmHistoryHandler(QString ATempsFolder = {}, TFileTime AFileTime = {});

    // Records one alarm of the store, timed now (SystemNow). Returns the entry that was added.
    TEntry CreateAlarmHistory(int AStoreId, const QString &AAlarmId, const QString &ATitle,
                              const QString &AText, TAlarmType AAlarmType, quint32 AActionMessage,
                              const QString &AIdentifier);

    void LoadHistories(int AStoreId) override;
    [[nodiscard]] TScan ScanHistories(int AStoreId) const;

    [[nodiscard]] std::shared_ptr<const TAlarmHistory> GetAlarmHistory(int AIndex) const;
};

// The two handlers of the process, and the load the notifications window runs.
class THistoryHandlers final
{
public:
    explicit THistoryHandlers(const QString &ATempsFolder = {},
                              const THistoryHandlerBase::TFileTime &AFileTime = {});

    [[nodiscard]] TOrderStatusHistoryHandler &StatusHandler() { return *FStatusHandler; }
    [[nodiscard]] TAlarmHistoryHandler &AlarmHandler() { return *FAlarmHandler; }

    // Both lists emptied (the program closes); the files stay.
    void ClearHistories();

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
    std::shared_ptr<TOrderStatusHistoryHandler> FStatusHandler;
    std::shared_ptr<TAlarmHistoryHandler> FAlarmHandler;
};

// The program's handlers, created thread-safely on first use, in the program's data folder.
[[nodiscard]] THistoryHandlers &HistoryHandlers();
