/*
 * Drives the file logger with a clock the test controls and compares the bytes it leaves on disk:
 * line format, one file per day, level filter, folder creation, defaults, the purge of old files
 * and writes from several threads. The logger's clock reads FNow from the fixture, so a test moves
 * time by assigning that field. The clock has to be set before Initialize, because the purge runs
 * there and measures age against it. Files go to a temporary folder and are found again by prefix
 * and date.
 */
#include "TestCaseNames.h"
#include "ULoggers.LocalFileLoggers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

// The file name prefix given here is the one FileOf and the purge cases spell out, so they have to
// change together. The number of days is passed as text, not as a JSON number.
nlohmann::ordered_json Properties(const QString &APath, int ADays = 60)
{
    return {{"logPath", APath.toStdString()},
            {"initialFileName", "dalvenor"},
            {"logRemainDays", std::to_string(ADays)}};
}

// A file that is missing or cannot be opened reads as empty. A check that some text is absent
// would then pass by itself, so the tests pair it with one for text that must be present.
QByteArray ReadAll(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT leaves only this helper: the calling test is marked as failed but goes on.
void Touch(const QString &APath)
{
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

class FileLoggerTest : public ::testing::Test
{
protected:
    // The clock lambda holds the fixture's pointer and reads FNow at each call, so later changes
    // to FNow reach a logger already made. In turn, the logger must not be used after the fixture
    // is gone.
    std::shared_ptr<TLocalFileLogger> MakeLogger(TLogLevel ALevel = TLogLevel::llTrace,
                                                 int ADays = 60)
    {
        auto logger = std::make_shared<TLocalFileLogger>();
        logger->SetClock([this] { return FNow; });
        logger->Initialize(kLocalFileLoggerNamespace, QStringLiteral("file"), ALevel,
                           Properties(FDir.path(), ADays));
        return logger;
    }

    QString FileOf(const QString &ADate) const
    {
        return QDir(FDir.path()).filePath(QStringLiteral("dalvenor_%1.log").arg(ADate));
    }

    QTemporaryDir FDir;
    // The one-digit month, day, hour, minute and second and the two-digit milliseconds make
    // missing zero padding show: the expected text is 2024-02-03 09:05:07:042.
    QDateTime FNow = QDateTime(QDate(2024, 2, 3), QTime(9, 5, 7, 42));
};

TEST_F(FileLoggerTest, WritesOneLineWithTimeLevelCodeMessageAndTrailingBlankWithoutData)
{
    auto logger = MakeLogger();
    logger->Warn(QStringLiteral("X"), QStringLiteral("m"), QString());
    // The first three bytes are the UTF-8 signature. The blank that parts message from data is
    // written even when the data is empty, which gives "m \r\n".
    EXPECT_EQ(ReadAll(FileOf(QStringLiteral("2024-02-03"))),
              QByteArray("\xEF\xBB\xBF[ 2024-02-03 09:05:07:042 ] WARN X : m \r\n"));
}

// Every line says how serious it is.
TEST_F(FileLoggerTest, EachLineCarriesItsLevel)
{
    auto logger = MakeLogger();
    logger->Trace(QStringLiteral("T"), QStringLiteral("t"), QString());
    logger->Debug(QStringLiteral("D"), QStringLiteral("d"), QString());
    logger->Info(QStringLiteral("I"), QStringLiteral("i"), QString());
    logger->Warn(QStringLiteral("W"), QStringLiteral("w"), QString());
    logger->Error(QStringLiteral("E"), QStringLiteral("e"), QString());
    logger->Fatal(QStringLiteral("F"), QStringLiteral("f"), QString());
    // mid(3) skips the signature. Six lines each ending in a line feed split into seven pieces,
    // the last one empty, which is why the size is compared with levels.size() + 1. Each line
    // keeps its carriage return, so only its start is compared.
    const QList<QByteArray> lines =
        ReadAll(FileOf(QStringLiteral("2024-02-03"))).mid(3).split('\n');
    const QList<QByteArray> levels = {"TRACE", "DEBUG", "INFO", "WARN", "ERROR", "FATAL"};
    ASSERT_EQ(lines.size(), levels.size() + 1);
    for (qsizetype i = 0; i < levels.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith("[ 2024-02-03 09:05:07:042 ] " + levels[i] + " "))
            << lines[i].constData();
}

TEST_F(FileLoggerTest, AppendsDataTextAndWritesUtf8WithOneSignature)
{
    auto logger = MakeLogger();
    logger->Info(QStringLiteral("A"), QStringLiteral("첫째"), QStringLiteral("{\"a\":1}"));
    // Only the seconds move, from 07 to 08, so the second entry lands in the same file, where the
    // signature must not be repeated.
    FNow = FNow.addSecs(1);
    logger->Info(QStringLiteral("B"), QStringLiteral("둘째"), QString());
    const QByteArray text = ReadAll(FileOf(QStringLiteral("2024-02-03")));
    EXPECT_EQ(text, QByteArray("\xEF\xBB\xBF")
                        + QStringLiteral("[ 2024-02-03 09:05:07:042 ] INFO A : 첫째 {\"a\":1}\r\n"
                                         "[ 2024-02-03 09:05:08:042 ] INFO B : 둘째 \r\n")
                              .toUtf8());
}

TEST_F(FileLoggerTest, StartsANewFileWhenTheDayChanges)
{
    auto logger = MakeLogger();
    // The two entries are 2 ms apart across midnight and go through the same logger without a new
    // Initialize, so the day has to be checked when an entry is written. The new file begins with
    // its own signature.
    FNow = QDateTime(QDate(2024, 2, 3), QTime(23, 59, 59, 999));
    logger->Info(QStringLiteral("LATE"), QStringLiteral("m"), QString());
    FNow = QDateTime(QDate(2024, 2, 4), QTime(0, 0, 0, 1));
    logger->Info(QStringLiteral("EARLY"), QStringLiteral("m"), QString());
    EXPECT_TRUE(ReadAll(FileOf(QStringLiteral("2024-02-03"))).contains("LATE"));
    EXPECT_FALSE(ReadAll(FileOf(QStringLiteral("2024-02-03"))).contains("EARLY"));
    EXPECT_TRUE(
        ReadAll(FileOf(QStringLiteral("2024-02-04"))).startsWith("\xEF\xBB\xBF[ 2024-02-04"));
}

TEST_F(FileLoggerTest, DropsEntriesBelowItsLevel)
{
    // The threshold itself passes: a logger at llWarn keeps Warn. Each code equals the name of its
    // level, so the search for INFO would find a stray line by either.
    auto logger = MakeLogger(TLogLevel::llWarn);
    logger->Info(QStringLiteral("INFO"), QStringLiteral("m"), QString());
    logger->Warn(QStringLiteral("WARN"), QStringLiteral("m"), QString());
    logger->Error(QStringLiteral("ERROR"), QStringLiteral("m"), QString());
    logger->Fatal(QStringLiteral("FATAL"), QStringLiteral("m"), QString());
    const QByteArray text = ReadAll(FileOf(QStringLiteral("2024-02-03")));
    EXPECT_FALSE(text.contains("INFO"));
    EXPECT_TRUE(text.contains("WARN"));
    EXPECT_TRUE(text.contains("ERROR"));
    EXPECT_TRUE(text.contains("FATAL"));
}

TEST_F(FileLoggerTest, CreatesMissingFoldersOnFirstEntry)
{
    auto logger = std::make_shared<TLocalFileLogger>();
    logger->SetClock([this] { return FNow; });
    // None of the three folder levels exists yet, so creating just the last one would not be
    // enough. The logger is set up by hand because MakeLogger always uses FDir itself.
    const QString nested = QDir(FDir.path()).filePath(QStringLiteral("a/b/Logs"));
    logger->Initialize(kLocalFileLoggerNamespace, QStringLiteral("file"), TLogLevel::llInfo,
                       Properties(nested));
    logger->Info(QStringLiteral("C"), QStringLiteral("m"), QString());
    EXPECT_TRUE(QFile::exists(QDir(nested).filePath(QStringLiteral("dalvenor_2024-02-03.log"))));
}

TEST_F(FileLoggerTest, AnUnwritableFolderLosesTheEntryWithoutThrowing)
{
    // The log "folder" is a plain file, so the day's file can never be created.
    const QString blocked = QDir(FDir.path()).filePath(QStringLiteral("blocked"));
    Touch(blocked);
    auto logger = std::make_shared<TLocalFileLogger>();
    logger->SetClock([this] { return FNow; });
    // Initialize stands outside the EXPECT_NO_THROW, but an exception from it would fail the test
    // as well, so the purge also has to cope with a path that is no folder.
    logger->Initialize(kLocalFileLoggerNamespace, QStringLiteral("file"), TLogLevel::llInfo,
                       Properties(blocked));
    EXPECT_NO_THROW(logger->Error(QStringLiteral("C"), QStringLiteral("m"), QString()));
}

TEST_F(FileLoggerTest, DefaultsApplyWhenPropertiesAreMissing)
{
    auto logger = std::make_shared<TLocalFileLogger>();
    logger->SetClock([this] { return FNow; });
    logger->Initialize(kLocalFileLoggerNamespace, QStringLiteral("file"), TLogLevel::llInfo,
                       nullptr);
    // Just the end of the default path is compared, since what comes before it may differ between
    // machines and users.
    EXPECT_EQ(logger->LogRemainDays(), 60);
    EXPECT_TRUE(logger->LogPath().endsWith(QStringLiteral("Marvento/Logs")));
    EXPECT_FALSE(logger->InitialFileName().isEmpty());
}

// The purge runs when the logger is initialised, against the injected clock.
struct PurgeCase
{
    const char *FileName;
    // What the logger's clock shows while it is initialised.
    QDateTime Now;
    bool Kept;
};

// Takes WithParamInterface rather than TestWithParam, which would bring in ::testing::Test a
// second time beside the one from FileLoggerTest.
class FileLoggerPurgeTest : public FileLoggerTest, public ::testing::WithParamInterface<PurgeCase>
{
};

TEST_P(FileLoggerPurgeTest, DeletesFilesOlderThanTheRetentionOnly)
{
    const PurgeCase &c = GetParam();
    const QString path = QDir(FDir.path()).filePath(QString::fromLatin1(c.FileName));
    // The file and the clock must both be in place before MakeLogger, whose Initialize does the
    // purge. The file is created during the run, so its own time stamps say nothing about the
    // cases' dates: age has to come from the name. With 60 days, dalvenor_2024-01-01.log survives
    // at exactly 60.5 days and goes one second later. A name with the right prefix and extension
    // but no readable date goes too, while another prefix or extension is left alone however old
    // its date.
    Touch(path);
    FNow = c.Now;
    MakeLogger(TLogLevel::llInfo, 60);
    EXPECT_EQ(QFile::exists(path), c.Kept) << c.FileName;
}

// 2024-01-01 + 60 days = 2024-03-01. Its age passes 60.5 days after noon of that day.
INSTANTIATE_TEST_SUITE_P(
    Retention, FileLoggerPurgeTest,
    ::testing::Values(
        PurgeCase{"dalvenor_2024-01-01.log", QDateTime(QDate(2024, 3, 1), QTime(0, 0)), true},
        PurgeCase{"dalvenor_2024-01-01.log", QDateTime(QDate(2024, 3, 1), QTime(12, 0)), true},
        PurgeCase{"dalvenor_2024-01-01.log", QDateTime(QDate(2024, 3, 1), QTime(12, 0, 1)), false},
        PurgeCase{"dalvenor_2024-01-01.log", QDateTime(QDate(2024, 3, 2), QTime(0, 0)), false},
        PurgeCase{"dalvenor_2024-02-28.log", QDateTime(QDate(2024, 3, 2), QTime(0, 0)), true},
        PurgeCase{"dalvenor_not-a-date.log", QDateTime(QDate(2024, 3, 2), QTime(0, 0)), false},
        PurgeCase{"other_2000-01-01.log", QDateTime(QDate(2024, 3, 2), QTime(0, 0)), true},
        PurgeCase{"dalvenor_2000-01-01.txt", QDateTime(QDate(2024, 3, 2), QTime(0, 0)), true}),
    [](const auto &AInfo) { return CaseName(AInfo.param.FileName, AInfo.index); });

TEST_F(FileLoggerTest, LinesFromEightThreadsNeverInterleave)
{
    // The threads only read FNow, which stays fixed while they run, so the clock needs no lock and
    // every line carries the same time.
    auto logger = MakeLogger();
    constexpr int kThreads = 8;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([logger, t] {
            for (int i = 0; i < kLines; ++i)
                logger->Info(QStringLiteral("T%1").arg(t), QStringLiteral("line %1").arg(i),
                             QStringLiteral("{\"i\":%1}").arg(i));
        });
    }
    for (auto &thread : threads)
        thread.join();
    const QByteArray text = ReadAll(FileOf(QStringLiteral("2024-02-03"))).mid(3);
    const QList<QByteArray> lines = text.split('\n');
    // 8 threads with 200 lines each give 1600 lines, so 1601 pieces. A lost line changes the
    // count, and one cut into by another would break the fixed start or the closing brace checked
    // below.
    ASSERT_EQ(lines.size(), kThreads * kLines + 1); // the last piece is empty
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        ASSERT_TRUE(line.startsWith("[ 2024-02-03 09:05:07:042 ] INFO T")) << line.constData();
        ASSERT_TRUE(line.endsWith("}\r")) << line.constData();
    }
}

} // namespace
