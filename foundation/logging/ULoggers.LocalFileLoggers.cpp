/*
 * Writes log entries to one text file per day and clears out old ones. Initialize settles the
 * folder, base name and retention from defaults and properties, then purges; from then on each
 * WriteEntry takes the time once, derives both the file path and the line from it, and appends the
 * line under a lock that all instances share. That lock guards the open file handle, which is kept
 * between entries and replaced through OpenFile when it no longer fits. File names carry the date,
 * and the purge reads a file's age back from its name, so the naming and the purge must change
 * together.
 */
#include "ULoggers.LocalFileLoggers.h"

#include "ULogPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace {

// The process-wide log file lock. Never destroyed, so a thread that logs while the program ends
// still finds it.
std::mutex &LogFileLock()
{
    static auto *lock = new std::mutex();
    return *lock;
}

constexpr char kSignature[] = "\xEF\xBB\xBF";

// AFound tells a missing key from one that holds an empty text. Values that are not strings come
// back as their JSON text, so the number 30 and the string "30" both give "30".
QString PropertyText(const nlohmann::ordered_json &AProperties, const char *AKey, bool &AFound)
{
    AFound = false;
    const auto it = AProperties.find(AKey);
    if (it == AProperties.end())
        return {};
    AFound = true;
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    return QString::fromStdString(it->dump());
}

} // namespace

TLocalFileLogger::TLocalFileLogger() = default;

TLocalFileLogger::~TLocalFileLogger()
{
    // The handle is closed under the same lock that WriteEntry uses for it.
    std::lock_guard lock(LogFileLock());
    FFile.reset();
}

void TLocalFileLogger::SetClock(TLocalClock AClock)
{
    FClock = std::move(AClock);
}

QDateTime TLocalFileLogger::Now() const
{
    return FClock ? FClock() : QDateTime::currentDateTime();
}

QString TLocalFileLogger::DefaultLogPath()
{
    return QDir(LogAppDataPath()).filePath(QStringLiteral("Marvento/Logs"));
}

QString TLocalFileLogger::DefaultInitialFileName()
{
    QString name;
    if (QCoreApplication::instance())
        name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Without an application object there is no program path to ask for, so a fixed name stands
    // in.
    if (name.isEmpty())
        return QStringLiteral("dalvenor");
    const QString suffix = QFileInfo(name).suffix();
    if (!suffix.isEmpty())
        name.remove(QLatin1Char('.') + suffix);
    return name;
}

void TLocalFileLogger::Initialize(const QString &ANamespace, const QString &AName, TLogLevel ALevel,
                                  const nlohmann::ordered_json &AProperties)
{
    TLoggerBase::Initialize(ANamespace, AName, ALevel, AProperties);
    // Defaults go in first, so a property that is absent leaves a usable value, also when
    // Initialize runs again.
    FLogPath = DefaultLogPath();
    FInitialFileName = DefaultInitialFileName();
    FLogRemainDays = 60;

    const auto &properties = Properties();
    bool found = false;
    // The call in the initialiser sets found before the condition tests it. A property that is
    // present but empty still replaces the default.
    if (const QString path = PropertyText(properties, "logPath", found); found)
        FLogPath = ConvertLogPathPlaceholders(path);
    if (const QString name = PropertyText(properties, "initialFileName", found); found)
        FInitialFileName = name;
    if (const QString days = PropertyText(properties, "logRemainDays", found); found) {
        bool ok = false;
        const int value = days.trimmed().toInt(&ok);
        // Text that is no whole number, such as "abc", leaves the default of 60 days.
        if (ok)
            FLogRemainDays = value;
    }
    // Must come last: the purge uses the folder, the name and the retention set above.
    PurgeOldFiles();
}

QString TLocalFileLogger::FilePathFor(const QDateTime &ATime) const
{
    return QDir(FLogPath).filePath(
        QStringLiteral("%1_%2.log")
            .arg(FInitialFileName, ATime.date().toString(QStringLiteral("yyyy-MM-dd"))));
}

namespace {

// The level as a line shows it, upper case and short.
QLatin1String LineLevel(TLogLevel ALevel)
{
    switch (ALevel) {
    case TLogLevel::llTrace:
        return QLatin1String("TRACE");
    case TLogLevel::llDebug:
        return QLatin1String("DEBUG");
    case TLogLevel::llInfo:
        return QLatin1String("INFO");
    case TLogLevel::llWarn:
        return QLatin1String("WARN");
    case TLogLevel::llError:
        return QLatin1String("ERROR");
    case TLogLevel::llFatal:
        return QLatin1String("FATAL");
    case TLogLevel::llReserved:
        break;
    }
    // Reached for llReserved and for any value outside the enumeration.
    return QLatin1String("-");
}

} // namespace

QString TLocalFileLogger::FormatLine(const QDateTime &ATime, TLogLevel ALevel, const QString &ACode,
                                     const QString &AMessage, const QString &AData)
{
    // "[ yyyy-MM-dd HH:mm:ss:zzz ] " written by hand: QDateTime::toString is costly per line.
    const QDate date = ATime.date();
    const QTime time = ATime.time();
    // The stamp takes 28 characters for a four-digit year, as in "[ 2024-03-05 09:07:02:045 ] ",
    // plus the terminator.
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[ %04d-%02d-%02d %02d:%02d:%02d:%03d ] ", date.year(),
                  date.month(), date.day(), time.hour(), time.minute(), time.second(), time.msec());
    const QLatin1String level = LineLevel(ALevel);
    QString line;
    // 30 covers the stamp and 5 the separators: a blank, " : " and another blank. One allocation
    // then serves the whole line.
    line.reserve(30 + level.size() + ACode.size() + AMessage.size() + AData.size() + 5);
    line += QLatin1String(stamp);
    line += level;
    line += QLatin1Char(' ');
    line += ACode;
    line += QLatin1String(" : ");
    line += AMessage;
    line += QLatin1Char(' ');
    line += AData;
    return line;
}

// The caller holds the log file lock. FFile stays empty unless everything succeeds, so after a
// failure the next entry tries to open the file again.
bool TLocalFileLogger::OpenFile(const QString &APath)
{
    FFile.reset();
    auto file = std::make_unique<QFile>(APath);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        // The folder may be missing (first entry, or removed while running).
        QDir().mkpath(QFileInfo(APath).absolutePath());
        if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return false;
    }
    // Only an empty file gets the signature, so a restart on the same day continues the file
    // without a second one in the middle.
    if (file->size() == 0 && file->write(kSignature, 3) != 3)
        return false;
    FFile = std::move(file);
    return true;
}

void TLocalFileLogger::WriteEntry(TLogLevel ALevel, const QString &ACode, const QString &AMessage,
                                  const QString &AData)
{
    try {
        const QDateTime now = Now();
        const QString path = FilePathFor(now);
        // The line is built before the lock is taken, which keeps formatting out of the time other
        // threads wait.
        QByteArray line = FormatLine(now, ALevel, ACode, AMessage, AData).toUtf8();
        // The line end joins the same buffer, so text and line end go out in one write.
        line.append("\r\n");

        std::lock_guard lock(LogFileLock());
        // Reopen when the day changed, or when the file went away under us (looked at no more
        // than once a second: it costs a file system call).
        const auto steady = std::chrono::steady_clock::now();
        bool gone = false;
        // The steady clock keeps this interval right when the wall clock is adjusted.
        if (FFile && steady - FLastExistsCheck >= std::chrono::seconds(1)) {
            FLastExistsCheck = steady;
            gone = !FFile->exists();
        }
        // Comparing full paths catches a new day as well as a changed folder or base name.
        if (!FFile || gone || FFile->fileName() != path) {
            if (!OpenFile(path))
                return;
        }
        if (FFile->write(line) != line.size()) {
            // Try once more on a fresh handle (disk full or file replaced); else the entry is lost.
            if (OpenFile(path))
                FFile->write(line);
        }
    } catch (...) {
        // The entry is lost; logging never reaches its caller with an error.
        ReportLoggingFailure("a log file entry was lost");
    }
}

void TLocalFileLogger::PurgeOldFiles()
{
    try {
        QDir dir(FLogPath);
        if (!dir.exists())
            return;
        const QString prefix = FInitialFileName + QLatin1Char('_');
        const QDateTime now = Now();
        const QStringList names = dir.entryList({prefix + QStringLiteral("*.log")}, QDir::Files);
        for (const QString &name : names) {
            // The name filter ignores case by default, so this drops names such as
            // "shop_2024-03-05.LOG".
            if (!name.endsWith(QStringLiteral(".log")))
                continue;
            QString rest = name;
            rest.remove(prefix);
            rest.remove(QStringLiteral(".log"));
            // With the base name "shop", "shop_2024-03-05.log" has been cut down to "2024-03-05"
            // here.
            QDate date = QDate::fromString(rest, QStringLiteral("yyyy-MM-dd"));
            // Gives an age of over 40,000 days, so a file like "shop_notes.log" goes too under any
            // ordinary retention.
            if (!date.isValid())
                date = QDate(1899, 12, 30);
            // Wall-clock age in days, as the difference of two local date-times.
            const double age = static_cast<double>(date.daysTo(now.date()))
                               + now.time().msecsSinceStartOfDay() / 86400000.0;
            // With 60 days kept, a file of 2024-01-01 has age 60.5 at noon on 2024-03-01, which
            // rounds to 60 and stays; an hour later it rounds to 61 and the file is deleted.
            if (std::nearbyint(age) > FLogRemainDays)
                dir.remove(name);
        }
    } catch (...) {
        ReportLoggingFailure("old log files could not be purged");
    }
}
