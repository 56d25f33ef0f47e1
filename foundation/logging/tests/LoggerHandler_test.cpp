/*
 * Exercises the logger handler: loading loggers from JSON, lookup with its fallback, removal,
 * passing entries on to several loggers, and use from many threads. The suite registers a factory
 * for an in-memory logger that also keeps the newest instance in a global, so a test can fetch it
 * right after AddLogger and read what arrived. A logger that always throws plays the failing one.
 * Tests in the fixture get a fresh handler each, while the last test uses the one shared by the
 * whole process.
 */
#include "ULoggers.h"

#include "support/LogTestUtils.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// The JSON in the loading test repeats this text literally, so both have to change together.
const QString kMemoryNamespace = QStringLiteral("Tests.TMemoryLogger");

// The last memory logger made by the registry, so tests can look into it.
std::shared_ptr<TMemoryLogger> gLastMemoryLogger;

// Added directly as an object, without the registry or Initialize. No namespace or name is given
// to it, which is why the thread test removes it by two empty strings.
class ThrowingLogger final : public TLoggerBase
{
protected:
    void WriteEntry(TLogLevel, const QString &, const QString &, const QString &) override
    {
        throw std::runtime_error("disk on fire");
    }
};

class LoggerHandlerTest : public ::testing::Test
{
protected:
    // Runs once, before the first test of the suite, so the namespace is known to the registry
    // when AddLogger or LoadLoggers asks for it.
    static void SetUpTestSuite()
    {
        RegisterLoggerKind(kMemoryNamespace, [] {
            gLastMemoryLogger = std::make_shared<TMemoryLogger>();
            return gLastMemoryLogger;
        });
    }
    TLoggerHandler FHandler;
};

TEST_F(LoggerHandlerTest, LoadsTheLoggersArrayWithNamesLevelsAndProperties)
{
    QTemporaryDir dir;
    const auto config = nlohmann::ordered_json::parse(R"([
        {"namespace": "Tests.TMemoryLogger", "name": "mem", "level": "LLWARN",
         "properties": {"x": 1}},
        {"namespace": "Tests.TMemoryLogger"},
        {"namespace": "Tests.TMemoryLogger", "name": "odd", "level": "warning"},
        "not an object",
        {"namespace": "No.Such.Logger", "name": "ghost"},
        {"namespace": "ULoggers.LocalFileLoggers.TLocalFileLogger", "name": "file",
         "properties": {"logPath": ")" + dir.path().toStdString()
                                                      + R"("}}
    ])");
    FHandler.LoadLoggers(config);
    // Four of the six entries become loggers: three in memory and one for files. The plain string
    // and the unknown namespace are skipped without stopping the entries after them.
    ASSERT_EQ(FHandler.LoggerCount(), 4);

    // GetLogger hands out the earliest logger of a namespace, so each one is removed by name to
    // reach the next: mem, then unnamedLogger, then odd. The cast is there to reach the members of
    // TLoggerBase. The level "LLWARN" is read regardless of case, and an entry without name or
    // level gets unnamedLogger and llInfo.
    auto first = std::dynamic_pointer_cast<TLoggerBase>(FHandler.GetLogger(kMemoryNamespace));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetName(), QStringLiteral("mem"));
    EXPECT_EQ(first->CurrentLevel(), TLogLevel::llWarn);
    EXPECT_EQ(first->Properties()["x"], 1);

    FHandler.RemoveLogger(kMemoryNamespace, QStringLiteral("mem"));
    auto second = std::dynamic_pointer_cast<TLoggerBase>(FHandler.GetLogger(kMemoryNamespace));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetName(), QStringLiteral("unnamedLogger"));
    EXPECT_EQ(second->CurrentLevel(), TLogLevel::llInfo);

    FHandler.RemoveLogger(kMemoryNamespace, QStringLiteral("unnamedLogger"));
    auto third = std::dynamic_pointer_cast<TLoggerBase>(FHandler.GetLogger(kMemoryNamespace));
    ASSERT_TRUE(third);
    EXPECT_EQ(third->CurrentLevel(), TLogLevel::llInfo); // "warning" names no level
}

TEST_F(LoggerHandlerTest, GetLoggerFallsBackToTheFileLoggerThenToNothing)
{
    EXPECT_EQ(FHandler.GetLogger(kServerLoggerNamespace), nullptr);
    QTemporaryDir dir;
    // A logger of some other kind must not stand in for the missing server logger: the lookup
    // still gives null until a file logger is added.
    FHandler.AddLogger(kMemoryNamespace, QStringLiteral("mem"), TLogLevel::llInfo, nullptr);
    EXPECT_EQ(FHandler.GetLogger(kServerLoggerNamespace), nullptr);
    FHandler.AddLogger(kLocalFileLoggerNamespace, QStringLiteral("file"), TLogLevel::llInfo,
                       {{"logPath", dir.path().toStdString()}});
    auto logger = FHandler.GetLogger(kServerLoggerNamespace);
    ASSERT_TRUE(logger);
    EXPECT_EQ(logger->GetNamespace(), kLocalFileLoggerNamespace);
}

TEST_F(LoggerHandlerTest, RemoveLoggerComparesNamespaceAndNameWithCase)
{
    FHandler.AddLogger(kMemoryNamespace, QStringLiteral("mem"), TLogLevel::llInfo, nullptr);
    // The name differs only in case, so nothing may be removed and the count stays 1.
    FHandler.RemoveLogger(kMemoryNamespace, QStringLiteral("MEM"));
    EXPECT_EQ(FHandler.LoggerCount(), 1);
    FHandler.RemoveLogger(kMemoryNamespace, QStringLiteral("mem"));
    EXPECT_EQ(FHandler.LoggerCount(), 0);
}

TEST_F(LoggerHandlerTest, PassesCompactDataTextToEveryLogger)
{
    FHandler.AddLogger(kMemoryNamespace, QStringLiteral("a"), TLogLevel::llTrace, nullptr);
    // Must be taken before the next AddLogger, whose factory call replaces the global.
    auto a = gLastMemoryLogger;
    FHandler.AddLogger(kMemoryNamespace, QStringLiteral("b"), TLogLevel::llError, nullptr);
    auto b = gLastMemoryLogger;
    FHandler.Warn(QStringLiteral("CODE"), QStringLiteral("msg"), {{"text", "가게"}, {"n", 1}});
    FHandler.Error(QStringLiteral("NODATA"), QStringLiteral("msg"));
    ASSERT_EQ(a->Entries().size(), 2u);
    EXPECT_EQ(a->Entries()[0].Level, TLogLevel::llWarn);
    // The data text has no blanks, keeps the keys in the order given and leaves the Korean text
    // unescaped. Logger b, at llError, misses the warning and so holds a single entry.
    EXPECT_EQ(a->Entries()[0].Data, QStringLiteral("{\"text\":\"가게\",\"n\":1}"));
    EXPECT_EQ(a->Entries()[1].Data, QString());
    ASSERT_EQ(b->Entries().size(), 1u);
    EXPECT_EQ(b->Entries()[0].Code, QStringLiteral("NODATA"));
}

TEST_F(LoggerHandlerTest, AFailingLoggerNeitherThrowsNorStopsTheOthers)
{
    // Added ahead of the memory logger, so entries can reach that one only if the handler carries
    // on after the exception.
    FHandler.AddLogger(std::make_shared<ThrowingLogger>());
    FHandler.AddLogger(kMemoryNamespace, QStringLiteral("mem"), TLogLevel::llTrace, nullptr);
    auto memory = gLastMemoryLogger;
    EXPECT_NO_THROW(FHandler.Fatal(QStringLiteral("C"), QStringLiteral("m")));
    // Data that is not valid UTF-8 is replaced, not thrown.
    EXPECT_NO_THROW(FHandler.Warn(QStringLiteral("C"), QStringLiteral("m"),
                                  nlohmann::ordered_json(std::string("\xff\xfe"))));
    // One entry from Fatal and one from Warn: the undecodable data must not cost the warning
    // itself.
    EXPECT_EQ(memory->Entries().size(), 2u);
}

TEST_F(LoggerHandlerTest, EightThreadsLogWhileLoggersComeAndGo)
{
    QTemporaryDir dir;
    FHandler.AddLogger(kMemoryNamespace, QStringLiteral("mem"), TLogLevel::llTrace, nullptr);
    auto memory = gLastMemoryLogger;
    FHandler.AddLogger(kLocalFileLoggerNamespace, QStringLiteral("file"), TLogLevel::llTrace,
                       {{"logPath", dir.path().toStdString()}});
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            // Holds the threads until all eight have been started, so that their logging overlaps
            // with the loggers added and removed below.
            while (!go.load()) {
            }
            for (int i = 0; i < 300; ++i)
                FHandler.Info(QStringLiteral("T"), QString::number(t), {{"i", i}});
        });
    }
    go.store(true);
    for (int i = 0; i < 50; ++i) {
        FHandler.AddLogger(std::make_shared<ThrowingLogger>());
        FHandler.RemoveLogger(QString(), QString());
    }
    for (auto &thread : threads)
        thread.join();
    // The memory logger stays in the list throughout, so it must get each of the 2400 entries
    // exactly once, however often the list changes around it.
    EXPECT_EQ(memory->Entries().size(), 8u * 300u);
}

TEST(LoggerHandlerSingleton, IsCreatedOnceFromConcurrentFirstCalls)
{
    // Set before any thread starts, so the configuration source is in place when the first of them
    // asks for the handler. The empty array names no loggers.
    SetLoggerConfigurationSource([] { return nlohmann::ordered_json::array(); });
    std::vector<std::thread> threads;
    // Sized in advance, so each thread writes its own element without a lock and the vector never
    // moves its storage.
    std::vector<TLoggerHandler *> seen(8, nullptr);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&seen, t] {
            seen[t] = &LoggerHandler();
            LoggerHandler().Warn(QStringLiteral("C"), QStringLiteral("m"));
        });
    for (auto &thread : threads)
        thread.join();
    for (TLoggerHandler *handler : seen)
        EXPECT_EQ(handler, seen[0]);
}

} // namespace
