#pragma once

#include "ULoggers.h"

#include <QDateTime>
#include <QFile>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

// Appends one line per entry to one file a day ("<initialFileName>_yyyy-MM-dd.log", UTF-8 with
// a signature) and deletes files older than the retention when it is initialised.
// Any thread may log; lines never interleave. Write failures lose the entry, never throw.
class TLocalFileLogger final : public TLoggerBase
{
public:
    using TLocalClock = std::function<QDateTime()>;

    TLocalFileLogger();
    ~TLocalFileLogger() override;

    // Local wall clock used for file names, line times and the purge. Set before Initialize.
    void SetClock(TLocalClock AClock);

    void Initialize(const QString &ANamespace, const QString &AName, TLogLevel ALevel,
                    const nlohmann::ordered_json &AProperties) override;

    // Deletes "<initialFileName>_*.log" files whose age in whole days (rounded, ties to even)
    // exceeds the retention. A name that holds no date counts as very old.
    void PurgeOldFiles();

    [[nodiscard]] QString LogPath() const { return FLogPath; }
    [[nodiscard]] QString InitialFileName() const { return FInitialFileName; }
    [[nodiscard]] int LogRemainDays() const { return FLogRemainDays; }
    // Full path of the file that an entry at ATime goes to.
    [[nodiscard]] QString FilePathFor(const QDateTime &ATime) const;

    // One log line without the line end, as written to the file: time, level, code, message
    // and data.
    [[nodiscard]] static QString FormatLine(const QDateTime &ATime, TLogLevel ALevel,
                                            const QString &ACode, const QString &AMessage,
                                            const QString &AData);
    // The default folder: the roaming application-data folder + "/Marvento/Logs".
    [[nodiscard]] static QString DefaultLogPath();
    // The program file's name without its extension.
    [[nodiscard]] static QString DefaultInitialFileName();

protected:
    void WriteEntry(TLogLevel ALevel, const QString &ACode, const QString &AMessage,
                    const QString &AData) override;

private:
    [[nodiscard]] QDateTime Now() const;
    bool OpenFile(const QString &APath);

    QString FLogPath;
    QString FInitialFileName;
    int FLogRemainDays = 60;
    TLocalClock FClock;

    // The day's file stays open between entries (guarded by the process-wide log file lock) and
    // is reopened when the day, or the folder, changes. Every line is written through at once.
    std::unique_ptr<QFile> FFile;
    std::chrono::steady_clock::time_point FLastExistsCheck;
};
