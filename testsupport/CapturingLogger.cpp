/*
 * Log entries are appended to a list under a lock, and the queries work on a copy of that list.
 * The scoped type adds one such logger to the shared handler when constructed and takes it out
 * again when destroyed.
 */
#include "CapturingLogger.h"

#include <nlohmann/json.hpp>

std::vector<TCapturingLogger::TEntry> TCapturingLogger::Entries() const
{
    std::lock_guard lock(FLock);
    return FEntries;
}

QString TCapturingLogger::AllText() const
{
    QString text;
    // Entries locks only while it copies, so other threads can go on logging during this loop.
    for (const auto &entry : Entries())
        text += entry.Code + QLatin1Char(' ') + entry.Message + QLatin1Char(' ') + entry.Data
                + QLatin1Char('\n');
    return text;
}

int TCapturingLogger::Count(const QString &ACode) const
{
    int count = 0;
    for (const auto &entry : Entries())
        count += entry.Code == ACode ? 1 : 0;
    return count;
}

void TCapturingLogger::WriteEntry(TLogLevel ALevel, const QString &ACode, const QString &AMessage,
                                  const QString &AData)
{
    std::lock_guard lock(FLock);
    FEntries.push_back({ALevel, ACode, AMessage, AData});
}

TScopedCapturingLogger::TScopedCapturingLogger() : FLogger(std::make_shared<TCapturingLogger>())
{
    FLogger->Initialize(QStringLiteral("Tests.TCapturingLogger"), QStringLiteral("capture"),
                        TLogLevel::llTrace, nlohmann::ordered_json::object());
    SetLoggerConfigurationSource([] { return nlohmann::ordered_json::array(); });
    LoggerHandler().AddLogger(FLogger);
}

TScopedCapturingLogger::~TScopedCapturingLogger()
{
    // Removal goes by name, so both strings must match those given to Initialize.
    LoggerHandler().RemoveLogger(QStringLiteral("Tests.TCapturingLogger"),
                                 QStringLiteral("capture"));
}
