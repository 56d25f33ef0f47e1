#pragma once

// Shared set-up of the history tests: a temporary folder for each test's handlers (none writes
// to the program's data folder), the capturing logger and a pinned clock.

#include "CapturingLogger.h"
#include "USystemTimes.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace history_test {

[[nodiscard]] QByteArray ReadBytes(const QString &APath);
void WriteBytes(const QString &APath, const QByteArray &ABytes);
// The name the program gives a file of this JSON text: the digest of its compact print.
[[nodiscard]] QString DigestFileName(const QByteArray &AJsonText);
// The files of a folder, sorted.
[[nodiscard]] QStringList FileNames(const QString &AFolder);
// Sets a file's modification time (local).
void SetModified(const QString &APath, TDateTime ALocal);

// 2026-12-13 09:30:00.123 in Seoul.
[[nodiscard]] TDateTime PinnedNow();
// PinnedNow() as Unix milliseconds.
inline constexpr long long kPinnedUnixMs = 1797121800123LL;

class HistoryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Log entries written since the test began.
    [[nodiscard]] std::vector<TCapturingLogger::TEntry> NewLogEntries() const;

    QTemporaryDir Temps;
    std::unique_ptr<TScopedLocalClock> Clock;

private:
    static std::unique_ptr<TScopedCapturingLogger> Logs;
    size_t FLogStart = 0;
};

} // namespace history_test
