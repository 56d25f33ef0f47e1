#pragma once

#include "ULoggers.h"

#include <QString>

#include <memory>
#include <mutex>
#include <vector>

// A logger that keeps every entry (level, code, message, data) for a test to inspect.
class TCapturingLogger final : public TLoggerBase
{
public:
    struct TEntry
    {
        TLogLevel Level;
        QString Code;
        QString Message;
        QString Data;
    };
    [[nodiscard]] std::vector<TEntry> Entries() const;
    // One line per entry: code, message, data.
    [[nodiscard]] QString AllText() const;
    [[nodiscard]] int Count(const QString &ACode) const;

protected:
    void WriteEntry(TLogLevel ALevel, const QString &ACode, const QString &AMessage,
                    const QString &AData) override;

private:
    mutable std::mutex FLock;
    std::vector<TEntry> FEntries;
};

// For its lifetime the program's logger handler writes to a capturing logger only (the
// environment's file and server loggers are never configured). Create it before anything logs.
class TScopedCapturingLogger final
{
public:
    TScopedCapturingLogger();
    ~TScopedCapturingLogger();
    [[nodiscard]] TCapturingLogger &Logger() { return *FLogger; }

private:
    std::shared_ptr<TCapturingLogger> FLogger;
};
