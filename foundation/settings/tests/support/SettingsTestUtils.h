/*
 * Gives settings tests a temporary home folder and a record of the log codes written meanwhile.
 * SetUp redirects the environment and attaches the logger, so it must run before a test builds
 * settings. The environment variables are not put back afterwards, while TearDown detaches the
 * loggers.
 */
#pragma once

#include "ULoggers.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

// Keeps the codes of log entries, for tests.
class TCodeLogger final : public TLoggerBase
{
public:
    [[nodiscard]] std::vector<QString> Codes() const
    {
        // Entries may arrive from other threads, so the list is copied under the lock; Has then
        // searches its copy without holding it.
        std::lock_guard lock(FLock);
        return FCodes;
    }
    [[nodiscard]] bool Has(const QString &ACode) const
    {
        for (const QString &code : Codes()) {
            if (code == ACode)
                return true;
        }
        return false;
    }

protected:
    void WriteEntry(TLogLevel, const QString &ACode, const QString &, const QString &) override
    {
        std::lock_guard lock(FLock);
        FCodes.push_back(ACode);
    }

private:
    mutable std::mutex FLock;
    std::vector<QString> FCodes;
};

// A temporary HOME (and XDG folders) for the test, and a logger that records the codes logged
// meanwhile through the program's logger handler.
class SettingsFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failure here leaves SetUp before the environment is touched, and the test body is not
        // run.
        ASSERT_TRUE(FHome.isValid());
        qputenv("HOME", FHome.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (FHome.path() + QStringLiteral("/.config")).toUtf8());
        qputenv("XDG_DATA_HOME", (FHome.path() + QStringLiteral("/.local/share")).toUtf8());
        SetLoggerConfigurationSource([] { return nlohmann::ordered_json::array(); });
        LoggerHandler().AddLogger(FLog);
    }
    void TearDown() override { LoggerHandler().ClearLoggers(); }

    [[nodiscard]] QString SettingsPath() const
    {
        return FHome.path() + QStringLiteral("/.local/share/Marvento/Dalvenor/appSettings.json");
    }
    void WriteFile(const QString &APath, const QByteArray &ABytes) const
    {
        QDir().mkpath(QFileInfo(APath).absolutePath());
        QFile file(APath);
        // The assertion leaves only this function; the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
    }
    [[nodiscard]] static QByteArray ReadFile(const QString &APath)
    {
        QFile file(APath);
        // A file that cannot be opened reads as empty, just like an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir FHome;
    std::shared_ptr<TCodeLogger> FLog = std::make_shared<TCodeLogger>();
};
