/*
 * Gives tests a logger that stores each entry it is asked to write, so they can check afterwards
 * what was logged.
 */
#pragma once

#include "ULoggers.h"

#include <QString>

#include <mutex>
#include <vector>

// A logger that keeps its entries in memory, for tests.
class TMemoryLogger final : public TLoggerBase
{
public:
    struct TEntry
    {
        TLogLevel Level;
        QString Code;
        QString Message;
        QString Data;
    };

    // Returns a copy made under the lock, so a test can read it while other threads go on logging.
    [[nodiscard]] std::vector<TEntry> Entries() const
    {
        std::lock_guard lock(FLock);
        return FEntries;
    }

protected:
    void WriteEntry(TLogLevel ALevel, const QString &ACode, const QString &AMessage,
                    const QString &AData) override
    {
        std::lock_guard lock(FLock);
        FEntries.push_back({ALevel, ACode, AMessage, AData});
    }

private:
    mutable std::mutex FLock;
    std::vector<TEntry> FEntries;
};
