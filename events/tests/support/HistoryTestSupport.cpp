/*
 * Gives the history tests file helpers and a fixture that fixes the clock and marks the log. One
 * capturing logger serves a whole suite, so each test records the entry count at its start and
 * NewLogEntries returns what came after.
 */
#include "HistoryTestSupport.h"

#include "UConvertUtils.h"
#include "UEncryptionUtils.h"

#include <QDir>
#include <QFile>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace history_test {

std::unique_ptr<TScopedCapturingLogger> HistoryTest::Logs;

// A file that can't be opened gives the same empty result as an empty file.
QByteArray ReadBytes(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString &APath, const QByteArray &ABytes)
{
    QDir().mkpath(QFileInfo(APath).path());
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << APath.toStdString();
    ASSERT_EQ(file.write(ABytes), ABytes.size());
}

QString DigestFileName(const QByteArray &AJsonText)
{
    // Parsing and dumping drops whitespace but keeps key order, so {"b": 1, "a": 2} is hashed as
    // {"b":1,"a":2}.
    const auto obj = nlohmann::ordered_json::parse(AJsonText.toStdString());
    return EncryptionUtil().GetSha256Hash(QString::fromStdString(obj.dump()))
           + QStringLiteral(".json");
}

QStringList FileNames(const QString &AFolder)
{
    return QDir(AFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

void SetModified(const QString &APath, TDateTime ALocal)
{
    QFile file(APath);
    // ReadWrite keeps the content; WriteOnly alone would truncate it.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << APath.toStdString();
    ASSERT_TRUE(file.setFileTime(DateTimeToQDateTime(ALocal), QFileDevice::FileModificationTime));
}

TDateTime PinnedNow()
{
    return EncodeDateTime(2026, 12, 13, 9, 30, 0, 123);
}

void HistoryTest::SetUpTestSuite()
{
    Logs = std::make_unique<TScopedCapturingLogger>();
}

void HistoryTest::TearDownTestSuite()
{
    Logs.reset();
}

void HistoryTest::SetUp()
{
    ASSERT_TRUE(Temps.isValid());
    SystemTime()->SetTimeSpan(0);
    Clock = std::make_unique<TScopedLocalClock>(PinnedNow());
    // Taken last, so entries logged during set-up don't count as the test's.
    FLogStart = Logs->Logger().Entries().size();
}

void HistoryTest::TearDown()
{
    Clock.reset();
}

std::vector<TCapturingLogger::TEntry> HistoryTest::NewLogEntries() const
{
    const std::vector<TCapturingLogger::TEntry> all = Logs->Logger().Entries();
    // The clamp keeps the start within the vector: with a start of 5 and 3 entries left, the
    // result is empty.
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(FLogStart, all.size())), all.end()};
}

} // namespace history_test
